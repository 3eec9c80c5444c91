// The solver's services that compiling reaches before the model is solved.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Solves at once an equation that has a single unknown left, while the model
// is compiled. counter is the caller's running block number: decremented
// before each solve, its value becomes the solved equation's Block. solved
// tells whether the equation was solved (Skip set, its variable known);
// randomStart asks for a random first guess. A failure is not a compile error.
void SolveOneEquation(EquationRecHndl eqn, Integer& counter, Boolean& solved, Boolean randomStart);

// ---- the solve road after a compile ------------------------------------------------------
// (BlockEquations, the partition into blocks: solver/Blocking.h.)

// Sweeps the equations of the current block, solving every equation that has
// a single unknown left until a sweep solves nothing; blockFirst partitions
// the model first. Leaves ErrorNo set when an equation cannot be solved.
void SolveEquationsPass(Boolean blockFirst);
// Solves the blocked equations of the current block (stepping integration
// variables when there are integrals) with the progress window; ModelSolved
// on success, ErrorNo 57, 19 or another message on failure.
void SolveWithIntegrals();
// Checks every equation's residual against the stop criteria after a
// solution: quiet only leaves error 54 set, otherwise the message is shown.
void CheckResiduals(Boolean quiet);
// Applies the bounds of every variable in use of every block in use.
void ApplyAllVariableBounds();
// Regroups the integral records of the current block's equations by
// integration variable (groups 1..15 of IntegralInfo); groupCount receives
// the number of groups (callers pass the block's NEqnIntegralVars). Returns
// the number of integral records; errors 315, 316 past 15 variables.
Integer GroupIntegrals(Integer& groupCount);
