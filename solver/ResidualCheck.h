// The check after a solve that every equation of the main block and of the
// called subprograms meets the residual tolerance.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Checks the equations; the first that fails sets error 54,
// ResidualCheckFailed and its block's LastEqnHndl. quiet: return with the
// error set. Otherwise the message is shown (with the offer of the Debug
// window outside a distributable program), SolutionConverged cleared and the
// error cleared.
void CheckResiduals(Boolean quiet);

// The one verdict of the solve that just ended: true when it failed. A
// final residual check that failed fails it although its alert cleared the
// error: the check's error is then pending again, so that every caller reads
// the failure from the error state. Each solve's check is read once.
bool SolveFailed();
// The same verdict of a solve whose error number was errorNo, leaving the
// error state as it is.
bool SolveFailedWith(Integer errorNo);

// Opens the Debug window in mode 1 on block and brings it to the front;
// installed by the windows subsystem, nullptr until then (the offer is then
// not followed).
extern void (*ShowDebugWindowForBlock)(BlockRec* block);
