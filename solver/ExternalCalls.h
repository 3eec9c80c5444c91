// The evaluator's side of calls of external library routines: codes 255
// (an external function) and 254 (an external procedure).
#pragma once

#include <string>

#include "solver/EvalFrame.h"

void EvalExternalFunction(EvalFrame& f);
void EvalExternalProcedure(EvalFrame& f);

// The number a call's result slot gets when the routine failed.
constexpr Extended ExternalFailureValue = -999;

// The calling text external routine d reports about itself (mode -1):
// functions 1..n, then procedures. On a failure inside the routine, failed
// is set and ErrorText holds the message to show.
std::string ExternalRoutineExample(Integer d, Boolean& failed);
