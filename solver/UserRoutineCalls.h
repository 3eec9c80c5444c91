// The evaluator's handler of code 208, the call of a user FUNCTION or
// PROCEDURE, and the steps it is made of.
#pragma once

#include <string>
#include <string_view>

#include "core/Globals.h"
#include "core/Types.h"
#include "solver/EvalFrame.h"

// Code 208 (installed in the evaluator): stack from the top down the routine
// number, for a procedure the output wanted, then the argument values.
void EvalUserRoutineCall(EvalFrame& f);
// The routine the frame's next function reference names: number when it
// still names that routine, else the routine found by name (error 379 and 0
// when none). The reference takes the number and the cursor moves on.
Integer ResolveFunctionNumber(Integer number, EvalFrame& frame);
// Position of output k among the routine's outputs when array outputs have
// other sizes in the call than in the header; k when a record is missing.
Integer OutputParameterIndex(Integer k, const FunctionRec& f, const FunctionRefRec* call,
                             const FunctionRefRec* header);

