/*
 * Defines the shared evaluation state, starting with no equation and 96 pixels per inch.
 */
#include "core/EvalContext.h"

Integer EvalFunctionNo = 0;
EquationRecHndl CurrentEquation = nullptr;
Integer PixelsPerInch = 96;
