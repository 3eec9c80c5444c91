// Storage shared by the blocking and the sparse factorisation: the pool of
// Jacobian entries and the work arrays of one partition or one linear solve.
//
// Pool: a freed entry goes onto the free list (chained through RowNext) and
// the next entry made takes it, so a solve allocates only when the structure
// grows. New entries are cut, one after another, from blocks of memory that
// double in size up to a bound: no allocation per entry, no allocator header
// beside each one, and the entries of a row made together lie together. A
// block's destructor hands the entries its row lists still hold back to the
// pool (ReleaseSparseNodeHook, core/Globals.h). The solver never deletes
// entries itself: it gives them back to the pool.
//
// Work arrays: sized once for the largest program block seen (they only
// grow), so nothing is allocated per block or per factorisation. Every user
// clears only the positions it works on (1..N of a partition, RowStart..RowStop
// of a factorisation) and leaves the dense vector W all zero when it is done.
// No solver routine that uses them evaluates equations, so a nested solve
// never runs while they are in use; they are not reentrant.
#pragma once

#include <cstddef>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// Changes whenever entry lists are made, freed or permuted (not when fill-in
// joins them or they are relinked in another order): what a reader took from
// the lists still holds while it stays the same.
extern Cardinal SparseListsVersion;
// Changes whenever an entry is made or given back or lists are relinked:
// lists seen at one value are the same lists, entry for entry, while it
// stays the same.
extern Cardinal SparseListsShape;

struct TSparseNodePool {
  SparseMatrixPointerType FreeList = nullptr;  // chained through RowNext
  std::size_t FreeCount = 0;
};
extern TSparseNodePool SparseNodePool;

// TakeSparseNode with the free list empty: an entry cut from the slabs.
SparseMatrixPointerType CutAndTakeSparseNode(Integer row, Integer col, Integer varNo);
// An entry from the pool (or new): Value 0, no links, the given fields.
// Inline: a solve takes tens of thousands, nearly all from the free list.
inline SparseMatrixPointerType TakeSparseNode(Integer row, Integer col, Integer varNo) {
  SparseMatrixPointerType node = SparseNodePool.FreeList;
  if (!node) return CutAndTakeSparseNode(row, col, varNo);
  ++SparseListsShape;
  SparseNodePool.FreeList = node->RowNext;
  --SparseNodePool.FreeCount;
  node->Value = 0;
  node->RowNext = nullptr;
  node->ColNext = nullptr;
  node->Row = static_cast<SmallInt>(row);
  node->Col = static_cast<SmallInt>(col);
  node->VarNo = static_cast<SmallInt>(varNo);
  return node;
}
// The equation of row of block b as recorded with its entries (nullptr when
// none is): meaningful while the row holds an entry that is no fill-in.
inline EquationRecHndl SparseRowEquation(const BlockRec& b, Integer row) {
  const auto r = static_cast<std::size_t>(row);
  return r < b.RowEqn.size() ? b.RowEqn[r] : nullptr;
}
// The equation of entry e of block b: its row's; nullptr for fill-in.
inline EquationRecHndl SparseEntryEquation(const BlockRec& b, SparseMatrixPointerType e) {
  return e->VarNo != 0 ? SparseRowEquation(b, e->Row) : nullptr;
}
// Gives one entry back to the pool.
void GiveSparseNode(SparseMatrixPointerType node);
// Gives back a whole row chain (through RowNext).
void GiveSparseRow(SparseMatrixPointerType head);
// Releases the pool's memory when no entry is in use; else keeps the free
// list. Entries made elsewhere (new) that were given back are deleted.
void ClearSparseNodePool();
// Entries cut from the pool's memory and not released since (free or in use).
std::size_t SparseNodesCut();
// Puts the free list in address order: entries given back in the scattered
// order of a solve would otherwise scatter the rows of the next one over the
// memory and slow every sweep over them.
void OrderSparseNodePool();

// Positions are 1-based; slot 0 is unused unless said otherwise.
struct TSparseWork {
  // ---- partition (blocking) ----
  std::vector<Integer> RowOrder;      // row permutation: new position -> old row
  // Component search; Path is also the matching's row entered at each depth.
  // Rows and visit numbers stay within MaxSolvableUnknowns.
  std::vector<SmallInt> Stack, Path, Label, Low;
  std::vector<Byte> Assigned;         // row position has its matching
  // The steps of a partition run one after another, so one array serves
  // each of them: the component search's next entry of each row, the
  // matching's next entry of the column at each depth, the list heads while
  // a permutation moves them.
  std::vector<SparseMatrixPointerType> Cursor;
  std::vector<Integer> VisitedCols;   // columns pushed by the current augmenting-path search (a list)
  std::vector<Integer> RowVars;       // variables entered into the row being built (a list)

  // ---- linear solve ----
  std::vector<Integer> StepOfRow, RowOfStep, StepOfCol, ColOfStep;  // 0 = not pivoted
  std::vector<Integer> RowCount;      // unpivoted entries of each row (capped)
  std::vector<Integer> Unpivoted;     // the same, not capped, kept up to date during a factorisation
  std::vector<Integer> CountHead;     // first row of each count value, index 0..; 0 = empty
  std::vector<Integer> CountNext, CountPrev;  // doubly linked count lists, per row
  std::vector<Byte> InCountList;      // the row is in a count list now
  std::vector<Integer> ColLen;        // entries of each column list
  std::vector<SparseMatrixPointerType> PivotOfRow;  // pivot entry of each row during a solve
  Integer HighestCountUsed = -1;      // heads 0..this must be cleared after a factorisation
  std::vector<Extended> W;            // dense work vector by column; all zero between uses; see ReserveDense
  std::vector<SparseMatrixPointerType> EntryOfCol;  // entry of the row being eliminated, by column; all null between uses
  std::vector<Extended> Scratch;      // permuted copy of a right-hand side

  // Grows every array but W to cover positions 0..n (count heads 0..n + 3);
  // new slots are zero. Never shrinks. Sets error 75 and returns false when
  // memory runs out.
  Boolean Reserve(Integer n);
  // Grows W to the positions of the other arrays (error 75 and false when
  // memory runs out): only a row that holds a column twice needs it, and
  // nearly no block has one.
  Boolean ReserveDense();
  // The same for the partition's arrays only: a model whose blocks all have
  // one unknown never factorises, and a large one would carry the linear
  // solve's arrays for nothing.
  Boolean ReservePartition(Integer n);
};
extern TSparseWork SparseWork;
