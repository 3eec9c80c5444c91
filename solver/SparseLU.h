// LU factorisation of one block's sparse Jacobian, in place in its entry
// lists, and the solution of J·d = r.
//
// The block is the diagonal range RowStart..RowStop of CurrentBlock. After a
// factorisation an entry in a column pivoted before its row holds the L
// multiplier, the pivot entry the reciprocal pivot, and an entry in a column
// pivoted after its row the U entry divided by the row's pivot. Fill-in
// entries (VarNo 0) stay in the lists for the next Newton step.
// Work arrays come from SparseWork (solver/SparseWork.h): nothing is
// allocated per factorisation.
//
// Newton steps factorise the same lists again and again, and a solve of the
// same model again builds the same lists. A factorisation on the start of
// a recorded one (each pivot taken at the first try) replays its pivot
// sequence, with its fill-in, while the values choose the same columns and
// searches afresh where they do not; the results are the same bits either
// way.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// ---- interface -----------------------------------------------------------------------

// Factorises the current range and solves: rhs[i] (i = RowStart..RowStop)
// holds the residual of row i on entry and the correction of column i on
// return. The rows and columns keep their numbers. Errors 19, 55 (the
// factorisation), 75 (memory); on an error rhs is unchanged.
void SparseSolve(Extended* rhs);
// The factorisation proper over rows first..last; records LastPivotMagnitude
// and LastPivotBlockNo (solver/SolverState.h).
void SparseFactor(Integer first, Integer last);

// Off: every factorisation searches its pivots afresh and records nothing
// (tests compare the two).
extern Boolean ReuseFactorPattern;
// Factorisations that replayed the recorded pivot sequence to the end.
extern Integer FactorPatternReplays;
// Steps the pivot search took (tests count the work a replay spares).
extern Cardinal FactorSearchSteps;  // wraps
// Drops the recorded pattern; the next factorisation searches afresh.
void ForgetFactorPattern();

// ---- steps (the group may change these signatures) -------------------------------------

// Column lists (unless the recorded ones are still in place), cleared index
// arrays, the replay of the recorded pattern or SparseFactor, then the
// completed permutations and ScaleFactors.
void FactorBlock();
// Head row of the lowest non-empty count list, taken out of it; 0 when none.
Integer TakeSparsestRow();
// The pivot column of row (0 when none): among its unpivoted nonzero entries
// of magnitude at least 0.1 of the largest, the one whose column list is
// shortest (ties: the later entry of the row). pivot receives its entry.
Integer ChoosePivotColumn(Integer row, SparseMatrixPointerType& pivot);
// Eliminates column q below pivot row r, creating fill-in as needed.
void EliminateColumn(Integer r, Integer q, Extended pivot);
SparseMatrixPointerType NewFillInNode(Integer row, Integer col);
// Recounts and relinks the unpivoted rows of column q within first..last.
void UpdateRowCounts(Integer q, Integer first, Integer last);
void ScaleFactors();
// x is indexed by step; the lists keep their numbering and are read through
// the step tables of the last factorisation.
void ForwardSubstitute(Extended* x);
void BackSubstitute(Extended* x);
