// Single-equation solving: an equation with one unknown left is solved by
// itself with a bracketing secant iteration, marked Skip, numbered with the
// next negative Block and its variable taken out of the unknowns. Sweeps over
// the current block repeat until one solves nothing.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Solves at once an equation that has a single unknown left, while the model
// is compiled. counter is the caller's running block number: decremented
// before each solve, its value becomes the solved equation's Block. solved
// tells whether the equation was solved (Skip set, its variable known);
// randomStart asks for a random first guess. A failure is not a compile error.
void SolveOneEquation(EquationRecHndl eqn, Integer& counter, Boolean& solved, Boolean randomStart);

// Sweeps the equations of CurrentBlock, solving each that has one unknown,
// until a sweep solves nothing (up to 8 random retries after error 23 or 51).
// With blockFirst: BlockEquations(nullptr) first (CurrentBlock kept) and the
// bounds of each tried equation applied. Error 58 after an abort.
void SolveEquationsPass(Boolean blockFirst);
// True when the last SolveEquationsPass(true) partitioned the main block and
// then tried no equation: the partition still holds for the simultaneous
// solve that follows (bounds applied in between change no structure).
Boolean LastPassKeptPartition();
