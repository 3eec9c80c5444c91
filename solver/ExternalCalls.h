// The evaluator's side of calls of external library routines: codes 255
// (an external function) and 254 (an external procedure).
#pragma once

#include "solver/EvalFrame.h"

void EvalExternalFunction(EvalFrame& f);
void EvalExternalProcedure(EvalFrame& f);

// The number a call's result slot gets when the routine failed.
constexpr Extended ExternalFailureValue = -999;
