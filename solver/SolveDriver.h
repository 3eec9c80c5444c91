// The solve of the blocked equations of CurrentBlock: the step vector, the
// progress window's life, the blocks in order, and at the end the summary,
// the wait for Continue and the release of the sparse structure. A block
// with integrals is stepped (solver/IntegralStepping.h).
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Solves CurrentBlock (BlockEquations has partitioned it). Errors 26, 75, the
// errors of the blocks and of the integration. Top-level solves
// free every block's entries at the end; a nested solve defers that to the
// outermost one.
void SolveWithIntegrals();
// MaxRes of CurrentBlock := the Res of largest magnitude of its equations.
void ProgramMaxResidual();
