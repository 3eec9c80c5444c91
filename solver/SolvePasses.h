// Single-equation solving: an equation with one unknown left is solved by
// itself with a bracketing secant iteration, marked Skip, numbered with the
// next negative Block and its variable taken out of the unknowns. Sweeps over
// the current block repeat until one solves nothing.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"
#include "solver/SolverServices.h"

// Declared in solver/SolverServices.h (the compiler and the front end call it):
// void SolveOneEquation(EquationRecHndl eqn, Integer& counter, Boolean& solved, Boolean randomStart);

// Sweeps the equations of CurrentBlock, solving each that has one unknown,
// until a sweep solves nothing (up to 8 random retries after error 23 or 51).
// With blockFirst: BlockEquations(nullptr) first (CurrentBlock kept) and the
// bounds of each tried equation applied. Error 58 after an abort.
void SolveEquationsPass(Boolean blockFirst);
