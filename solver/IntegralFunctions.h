// The evaluator's INTEGRAL (code 251) and TABLEVALUE (code 252). INTEGRAL
// does not integrate by itself: it registers the limits and step of its
// integration group, prepares the Integral table, passes the integrand to its
// integral record and pushes the record's current value; the solve driver
// steps the integration variable (solver/IntegralStepping.h).
#pragma once

#include "solver/EvalFrame.h"

void EvalIntegral(EvalFrame& f);    // 251
void EvalTableValue(EvalFrame& f);  // 252
