// Newton iteration of the blocks of CurrentBlock: residuals, a forward
// difference Jacobian in the block's entry lists, the sparse linear solve,
// steps kept inside the bounds, step control, the stop criteria, random
// restarts after a singular matrix and the retry without convergence
// enhancement.
//
// The step vector is StepVector (solver/SolverState.h), set by the solve
// driver. SafeEvaluate and InJacobian are in solver/SafeEvaluate.h.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// ---- interface -----------------------------------------------------------------------

// Iterates every block numbered first..last (all: -1..32766) from FirstBlock
// on; one retry with DontEnhanceConvergence after error 57, restored after.
void SolveBlocks(Integer first, Integer last);
// Newton iteration of block blockNo, whose range RowStart..RowStop is set.
// Errors 57, 50, 51, 53, 322 and those of the evaluator and the linear solve.
void IterateBlock(Integer blockNo);
// Evaluates the equation of every row of the range into Res and MaxRes; with
// store also into StepVector. Error 322 for a row without an equation.
void ComputeResiduals(Boolean store);
// Value of every entry of the range (fill-in entries 0); runs the message pump
// after each entry; stops when its own row list was freed meanwhile.
void ComputeJacobian();
// On: the columns of a compact row are taken in one pass (the same bits);
// off: each is evaluated by itself (tests compare the two).
extern Boolean JacobianColumnsInOnePass;
// Columns taken in one pass so far (tests count the work with it).
extern Cardinal OnePassColumns;
// Forward-difference derivative of eqn's residual (its Res is f0) with
// respect to variable varNo; the variable's value is restored. -999 with the
// error set when the evaluation fails.
Extended PartialDerivative(Integer varNo, EquationRecHndl eqn);

// ---- steps (the group may change these signatures) -------------------------------------

// Clamps value into varNo's bounds, stores it, and records in StepVector[col]
// the change from oldValue; keeps MaxChange / MaxChangeVarNo and the
// iteration's clamped flag.
void ApplyStep(Integer col, Integer varNo, Extended oldValue, Extended value);
// Backs the step off by halves while the residual grows or a value was clamped.
void StepControl();
// After error 19: up to 11 solves from random points of the bounds or guesses.
void RandomRestarts();
