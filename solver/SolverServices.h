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
