#include "core/EvalContext.h"

Integer EvalFunctionNo = 0;
EquationRecHndl CurrentEquation = nullptr;
Integer CurrentFunctionNo = 0;
Integer PixelsPerInch = 96;
