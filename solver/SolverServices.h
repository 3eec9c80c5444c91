// The solver's services that compiling and the solve road after a compile
// reach: one include for the callers outside the solver.
// (BlockEquations, the partition into blocks: solver/Blocking.h.)
#pragma once

#include "solver/Bounds.h"           // ApplyAllVariableBounds
#include "solver/ResidualCheck.h"    // CheckResiduals
#include "solver/SolveDriver.h"      // SolveWithIntegrals
#include "solver/SolvePasses.h"      // SolveOneEquation, SolveEquationsPass
