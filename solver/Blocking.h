// The sparse incidence structure of a program block and its partition into
// blocks of simultaneous equations that can be solved one after another.
//
// All routines work on CurrentBlock ("the current program block"). Rows are
// the equations still to be solved (Skip clear) in chain order, columns the
// unknowns (VariableRec::InUse > 0 is the column). The entries live in
// RowHead/ColHead of the block and come from the pool of solver/SparseWork.h.
#pragma once

#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// ---- interface -----------------------------------------------------------------------

// Partitions block, or, given nullptr, every program block whose RowHead
// exists (stopping at the first error), then makes the main block current.
// Error 26 above MaxSolvableUnknowns unknowns, 307 from the component search
// (both shown at once as error alerts), 75 when memory runs out.
void BlockEquations(BlockRec* block);
class TChainOperands;
// While one lives, a partition of block keeps the variable operands of the
// equations it reads in *into (cleared as it starts): the visits after it
// need not read the codes again.
class TKeepPartitionOperands {
 public:
  TKeepPartitionOperands(const BlockRec* block, TChainOperands* into);
  ~TKeepPartitionOperands();
  TKeepPartitionOperands(const TKeepPartitionOperands&) = delete;
  TKeepPartitionOperands& operator=(const TKeepPartitionOperands&) = delete;

 private:
  const BlockRec* heldBlock_;
  TChainOperands* heldInto_;
};
// A partition of the main block kept to be put back. While keeping is on, the
// first BlockEquations(nullptr) that partitions the main block alone, with as
// many rows as unknowns and no call, records what it read and what it gave;
// a later one that finds all it reads as it was (the equations, their code
// and Skip, the unknowns, the marks and links of every variable) puts that
// back instead of working it out again: the entries with both lists in the
// same order, the blocks, the marks of the variables and equations and the
// operands kept for the visits, just as the partition would give them.
// KeepMainPartition forgets any kept before; ForgetMainPartition turns it off.
void KeepMainPartition();
void ForgetMainPartition();
// The operands of the pass that partitioned (kept with TKeepPartitionOperands)
// go to the kept partition, or come back to it from the pass it was put back
// for: the pass calls this once its visits are done.
void ReturnPartitionOperands(TChainOperands& operands);
// Partitions put back since the program started.
extern Cardinal PartitionsRestored;
// Gives every entry of rows 1..max(NVars, NEqns) of block (nullptr: of every
// block) back to the pool and clears those heads; with nullptr the main block
// becomes current. While a nested solve runs (SolveNestingDepth > 1) the
// nullptr form only sets SparseFreePending.
void FreeSparseMatrix(BlockRec* block);
// Rebuilds ColHead and RowHead of positions RowStart..RowStop: column lists in
// ascending row order, row lists in ascending column order; entries whose
// column lies outside the range go back to the pool.
void RebuildColumnLists();
// With p[i] the old position of new position i (i in RowStart..RowStop): the
// list at i becomes the old list p[i] and its entries get Row (Col) = i.
void PermuteRows(const std::vector<Integer>& p);
void PermuteColumns(const std::vector<Integer>& p);
void PermuteRowsAndColumns(const std::vector<Integer>& p);
// A new entry with value 0, prepended to row `row` and column `col`. An entry
// of a variable (varNo not 0) makes eqn the row's equation; with varNo 0 it
// is fill-in and eqn is not kept.
SparseMatrixPointerType NewSparseNode(Integer row, Integer col, Integer varNo, EquationRecHndl eqn);

// ---- steps of the partition (the group may change these signatures) ----------------------

// Partition of CurrentBlock (steps 1-8).
void PartitionBlock();
// Rows and entries from the equation chain.
void BuildSparseStructure();
// Adds variable varNo to row once (DidJCCalc), when it is an unknown. The
// row's equation is BuildSparseStructure's to record.
void AddVariableToRow(Integer row, Integer varNo);
// The COMMON variables an equation reaches through its calls.
void AddCommonVariablesToRow(Integer row, EquationRecHndl eqn);
// A row with an entry on every diagonal position where one exists.
void FindMatching();
// Entries the matchings gave their new row, since the program started: each
// entry of a moved row once a matching, however often the row moved.
extern Cardinal MatchingRenames;
// Swaps rows a and b: their lists, their equations and the rows their entries name.
void SwapRows(Integer a, Integer b);
// Blocks in solution order into StartElem/Blocks and SparseWork.RowOrder.
void FindStrongComponents();
// Drops the entries of each block's rows that lie outside its range.
void SplitIntoBlocks();
