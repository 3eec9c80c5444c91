#include "frontend/libraries/ExternalRoutines.h"

ExternalFunctionRec* ExternalFunctionList = nullptr;
Integer ExternalFunctionCount = 0;
ExternalProcedureRec* ExternalProcedureList = nullptr;
