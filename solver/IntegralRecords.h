// The stepping of the integral records of INTEGRAL calls. The records are
// made and grouped by integration variable with core/IntegralRecords.h; the
// solve driver regroups them at the start of a solve and commits each solved
// point through StepIntegralsOf. Records are freed with their equation.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// As GroupIntegrals at the start of a solve: no error 315 (a seventeenth
// group is error 316), and each group's FirstBlock..LastBlock widened to the
// Block of the equations of its records. A group of several integrals whose
// block range overlaps another group's is error 369.
void GroupIntegralsForSolve();
// Every integral of CurrentBlock over variable varNo (table integrals passed
// over) starts again: integral, previous integrand, difference and steps 0,
// step 1.
void ResetIntegralsOf(Integer varNo);
// The integral's value at the current point: the accumulated integral plus
// the trapezoid from the last committed point. A table integral steps over
// the runs of the Parametric table (errors 43 and 71 give -999). Over a
// variable an exact 0 reads 1E-999 outside a Jacobian evaluation.
Extended IntegralRecordValue(IntegralRec& r);
// The group of CurrentBlock whose integration variable is varNo; 0 (and
// found false) when none.
Integer GroupOfVariable(const IntegralRec& r, Integer varNo, Boolean& found);
// Commits the current point of one integral: one trapezoid, then the step
// doubling (and Richardson extrapolation) of $INTEGRALAUTOSTEP.
void StepIntegral(IntegralRec& r);
// StepIntegral of every integral of CurrentBlock over varNo, in equation order.
void StepIntegralsOf(Integer varNo);
// The limits of the INTEGRAL call whose code ends before element count + 1 of
// code: a limit that reads an unknown solved in the current block or a later
// one is error 484. Nothing is checked for an equation without warnings.
void IntegralLimitCheck(Integer count, const EquationRec& eqn, const BlockRec& block);
