#include "solver/SolverServices.h"

// Until the single-equation solver is built, no equation is solved while
// compiling: the compiled model keeps it for the simultaneous solution, which
// gives the same result later. The solver replaces this definition.
void SolveOneEquation(EquationRecHndl eqn, Integer& counter, Boolean& solved, Boolean randomStart) {
  solved = false;
}
