/*
 * Holds one replaceable solver pointer; the getter returns null until one is installed.
 */
#include "compiler/CompileHooks.h"

namespace {

SingleEquationSolver SingleSolve = nullptr;

}  // namespace

void SetSingleEquationSolver(SingleEquationSolver solver) { SingleSolve = solver; }

SingleEquationSolver InstalledSingleEquationSolver() { return SingleSolve; }
