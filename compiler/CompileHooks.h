// What the compiler has the floors above it do while it compiles. The solver
// sits above the compiler, so its single-equation solve comes in as a function
// pointer, which the compile pass installs before it compiles
// (frontend/CompilePass.cpp).
#pragma once

#include "core/Types.h"

struct EquationRec;

// Solves one equation at once (the solver's SolveOneEquation): counter is the
// running block number, solved the outcome, randomStart a start from random
// guesses.
using SingleEquationSolver = void (*)(EquationRec* eqn, Integer& counter, Boolean& solved, Boolean randomStart);

// Installs the solve that settles single-unknown equations of subprograms and
// modules while they compile; without one they are left to the solve passes.
void SetSingleEquationSolver(SingleEquationSolver solver);
SingleEquationSolver InstalledSingleEquationSolver();
