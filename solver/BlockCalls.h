// The evaluator's handler of code 253, the call of a SUBPROGRAM or MODULE
// block, which solves the block inside the caller's evaluation.
#pragma once

#include "core/Types.h"
#include "solver/EvalFrame.h"

// Code 253 (installed in the evaluator): stack from the top down the output
// wanted, then the inputs; the block is the equation's CallBlockNo. The
// caller's current block, step vector, routine number and solve state are
// put back on every way out; after an error inside a subprogram the
// subprogram stays current (KeepFailingBlockCurrent) so that the report
// shows it.
void EvalBlockCall(EvalFrame& f);
// Run after every call: the table directives of the current table run.
extern void (*BlockCallTableHook)();
// Applies the current block's $INTEGRALTABLE settings (its Integral table).
extern void (*BlockIntegralTableHook)();
// Whether a failing subprogram stays the current block after its call.
extern Boolean KeepFailingBlockCurrent;
