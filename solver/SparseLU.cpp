#include "solver/SparseLU.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "solver/Blocking.h"
#include "solver/Progress.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"

namespace {

// State of the factorisation in progress.
Integer RowsInLists = 0;   // rows now in a count list
Integer LowestCount = 0;   // no count list below it holds a row
Integer FillIns = 0;       // fill-in entries made
Integer CountCap = 0;      // counts are capped at RowStop

void ListRemove(Integer r) {
  TSparseWork& w = SparseWork;
  if (!w.InCountList[r]) return;
  Integer prev = w.CountPrev[r], next = w.CountNext[r];
  if (prev) w.CountNext[prev] = next;
  else w.CountHead[w.RowCount[r]] = next;
  if (next) w.CountPrev[next] = prev;
  w.InCountList[r] = 0;
  --RowsInLists;
}

void ListInsertHead(Integer r, Integer count) {
  TSparseWork& w = SparseWork;
  w.RowCount[r] = count;
  Integer next = w.CountHead[count];
  w.CountPrev[r] = 0;
  w.CountNext[r] = next;
  if (next) w.CountPrev[next] = r;
  w.CountHead[count] = r;
  w.InCountList[r] = 1;
  ++RowsInLists;
  if (count > w.HighestCountUsed) w.HighestCountUsed = count;
  if (count < LowestCount) LowestCount = count;
}

// Entries of row r in columns not pivoted yet, at most CountCap.
Integer UnpivotedCount(Integer r) {
  const TSparseWork& w = SparseWork;
  Integer count = 0;
  for (SparseMatrixPointerType e = CurrentBlock->RowHead[r]; e; e = e->RowNext)
    if (w.StepOfCol[e->Col] == 0) ++count;
  return std::min(count, CountCap);
}

// " in NAME" outside the main program.
std::string InBlockName() {
  if (CurrentBlock == MainBlock) return std::string();
  return " in " + CurrentBlock->Name.str();
}

void SetInconsistencyError() {
  std::string block = std::to_string(CurrentBlock->Block) + InBlockName();
  SetError(19, {block, "Computational Flow"});
  ErrorHelpContext = 362;
}

void SetSingularError() {
  std::string where = CurrentBlock == MainBlock ? std::string(" ") : InBlockName();
  SetError(55, {where});
  ErrorHelpContext = 362;
}

bool IsFillIn(SparseMatrixPointerType e) { return e && e->VarNo == 0 && e->EqnHndl == nullptr; }

// Gives each row (column) without a step the free steps in increasing order,
// then fills the step -> row (column) table from the row (column) -> step one.
void CompletePermutation(std::vector<Integer>& stepOf, std::vector<Integer>& ofStep, Integer first,
                         Integer last) {
  Integer s = first;
  for (Integer i = first; i <= last; ++i) {
    if (stepOf[i] != 0) continue;
    while (s <= last && ofStep[s] != 0) ++s;
    if (s > last) break;
    stepOf[i] = s++;
  }
  for (Integer i = first; i <= last; ++i) ofStep[i] = 0;
  for (Integer i = first; i <= last; ++i)
    if (stepOf[i] >= first && stepOf[i] <= last) ofStep[stepOf[i]] = i;
}

}  // namespace

SparseMatrixPointerType NewFillInNode(Integer row, Integer col) {
  SparseMatrixPointerType node = NewSparseNode(row, col, 0, nullptr);
  if (node) ++SparseWork.ColLen[col];
  return node;
}

Integer TakeSparsestRow() {
  TSparseWork& w = SparseWork;
  if (RowsInLists <= 0) return 0;
  while (LowestCount <= w.HighestCountUsed && w.CountHead[LowestCount] == 0) ++LowestCount;
  if (LowestCount > w.HighestCountUsed) return 0;
  Integer r = w.CountHead[LowestCount];
  ListRemove(r);
  return r;
}

Integer ChoosePivotColumn(Integer row, SparseMatrixPointerType& pivot) {
  const TSparseWork& w = SparseWork;
  pivot = nullptr;
  Extended largest = 0;
  for (SparseMatrixPointerType e = CurrentBlock->RowHead[row]; e; e = e->RowNext)
    if (w.StepOfCol[e->Col] == 0 && std::fabs(e->Value) >= largest) largest = std::fabs(e->Value);
  const Extended threshold = 0.1L * largest;
  Integer shortest = 12001;
  Integer column = 0;
  for (SparseMatrixPointerType e = CurrentBlock->RowHead[row]; e; e = e->RowNext) {
    if (w.StepOfCol[e->Col] != 0) continue;
    Extended magnitude = std::fabs(e->Value);
    // An exact zero can never be a pivot: a row of zeros has no column.
    if (magnitude == 0 || magnitude < threshold) continue;
    Integer length = w.ColLen[e->Col];
    if (length <= shortest) {
      shortest = length;
      column = e->Col;
      pivot = e;
    }
  }
  return column;
}

void EliminateColumn(Integer r0, Integer q, Extended pivot) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  for (SparseMatrixPointerType e = b.ColHead[q]; e; e = e->ColNext) {
    Integer r = e->Row;
    if (w.StepOfRow[r] != 0) continue;
    for (SparseMatrixPointerType x = b.RowHead[r]; x; x = x->RowNext) {
      w.W[x->Col] = x->Value;
      b.LSWR[x->Col] = true;
    }
    w.W[q] = w.W[q] / pivot;
    bool failed = false;
    for (SparseMatrixPointerType y = b.RowHead[r0]; y; y = y->RowNext) {
      Integer l = y->Col;
      if (w.StepOfCol[l] != 0) continue;
      if (!b.LSWR[l]) {
        if (!NewFillInNode(r, l)) {
          failed = true;
          break;
        }
        b.LSWR[l] = true;
        w.W[l] = 0;
        ++FillIns;
      }
      w.W[l] = w.W[l] - w.W[q] * y->Value;
    }
    for (SparseMatrixPointerType x = b.RowHead[r]; x; x = x->RowNext) {
      b.LSWR[x->Col] = false;
      x->Value = w.W[x->Col];
      w.W[x->Col] = 0;
    }
    if (failed) return;
  }
}

void UpdateRowCounts(Integer q, Integer first, Integer last) {
  const TSparseWork& w = SparseWork;
  for (SparseMatrixPointerType e = CurrentBlock->ColHead[q]; e; e = e->ColNext) {
    Integer r = e->Row;
    if (w.StepOfRow[r] != 0 || r < first || r > last) continue;
    ListRemove(r);
    ListInsertHead(r, UnpivotedCount(r));
  }
}

void SparseFactor(Integer first, Integer last) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  const Integer rowStop = b.RowStop;
  CountCap = rowStop;
  RowsInLists = 0;
  LowestCount = rowStop + 4;
  FillIns = 0;
  Extended lastPivot = 0;

  for (Integer i = first; i <= last; ++i) {
    w.StepOfRow[i] = 0;
    w.StepOfCol[i] = 0;
    w.ColLen[i] = 0;
  }
  for (Integer r = first; r <= last; ++r)
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) ++w.ColLen[e->Col];
  for (Integer r = first; r <= last; ++r) ListInsertHead(r, UnpivotedCount(r));

  // Rows and columns both number RowStop.
  const Integer steps = std::min(last, rowStop);
  Integer k = first - 1;
  while (k < steps && ErrorNo == 0) {
    PumpCalculationMessages();
    ++k;
    Integer row = 0, column = 0;
    SparseMatrixPointerType pivot = nullptr;
    Extended magnitude = 0;
    Integer tries = 0;
    do {
      ++tries;
      row = TakeSparsestRow();
      if (row == 0) {
        column = 0;
        break;
      }
      column = ChoosePivotColumn(row, pivot);
      if (column == 0) {
        w.RowCount[row] += 3;
        if (w.RowCount[row] >= first && w.RowCount[row] <= last) ListInsertHead(row, w.RowCount[row]);
      } else {
        magnitude = std::fabs(pivot->Value);
        lastPivot = magnitude;
      }
    } while ((column == 0 || magnitude <= PivotTolerance) && RowsInLists > 0 && tries < rowStop);

    SparseMatrixPointerType atK = b.RowHead[k];
    if (column != 0) {
      w.StepOfRow[row] = k;
      w.RowOfStep[k] = row;
      w.StepOfCol[column] = k;
      w.ColOfStep[k] = column;
      if (magnitude > PivotTolerance || (magnitude != 0 && IsFillIn(atK))) {
        EliminateColumn(row, column, pivot->Value);
        UpdateRowCounts(column, first, last);
      } else {
        b.LastEqnHndl = atK ? atK->EqnHndl : nullptr;
        SetInconsistencyError();
      }
    } else {
      b.LastEqnHndl = atK ? atK->EqnHndl : nullptr;
      if (b.RowStart == b.RowStop) SetSingularError();
      else SetInconsistencyError();
    }
  }

  LastPivotMagnitude = lastPivot;
  LastPivotBlockNo = SolvingBlockNo;
  // Leave every count list empty for the next factorisation.
  for (Integer c = 0; c <= w.HighestCountUsed; ++c) w.CountHead[c] = 0;
  w.HighestCountUsed = -1;
  for (Integer r = first; r <= last; ++r) w.InCountList[r] = 0;
  RowsInLists = 0;
}

void ScaleFactors() {
  BlockRec& b = *CurrentBlock;
  const TSparseWork& w = SparseWork;
  for (Integer i = b.RowStart; i <= b.RowStop; ++i) {
    Integer r = w.RowOfStep[i];
    if (r < b.RowStart || r > b.RowStop) continue;
    Integer step = w.StepOfRow[r];
    SparseMatrixPointerType pivotEntry = nullptr;
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext)
      if (w.StepOfCol[e->Col] == step) {
        pivotEntry = e;
        break;
      }
    if (!pivotEntry) continue;
    Extended reciprocal = 1.0L / pivotEntry->Value;
    pivotEntry->Value = reciprocal;
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext)
      if (w.StepOfCol[e->Col] > step) e->Value = e->Value * reciprocal;
  }
}

void FactorBlock() {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  RebuildColumnLists();
  const Integer first = b.RowStart, last = b.RowStop;
  // SparseFactor clears StepOfRow and StepOfCol itself.
  for (Integer i = first; i <= last; ++i) {
    w.RowOfStep[i] = 0;
    w.ColOfStep[i] = 0;
    w.InCountList[i] = 0;
    b.LSWR[i] = false;
  }
  SparseFactor(first, last);
  if (ErrorNo != 0) return;
  CompletePermutation(w.StepOfRow, w.RowOfStep, first, last);
  CompletePermutation(w.StepOfCol, w.ColOfStep, first, last);
  ScaleFactors();
}

// The substitutions run in step order over the unpermuted lists: entry e of
// the row of step i stands where the permuted matrix has column
// StepOfCol[e->Col]. Renumbering every entry there and back would cost four
// sweeps over the lists per solve for the same arithmetic.
void ForwardSubstitute(Extended* x) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  for (Integer i = b.RowStart; i <= b.RowStop; ++i) {
    w.PivotOfRow[i] = nullptr;
    Extended value = x[i];
    for (SparseMatrixPointerType e = b.RowHead[w.RowOfStep[i]]; e; e = e->RowNext) {
      const Integer s = w.StepOfCol[e->Col];
      if (s < i) value = value - x[s] * e->Value;
      else if (s == i) w.PivotOfRow[i] = e;
    }
    x[i] = value;
  }
}

void BackSubstitute(Extended* x) {
  BlockRec& b = *CurrentBlock;
  const TSparseWork& w = SparseWork;
  for (Integer i = b.RowStop; i >= b.RowStart; --i) {
    Extended value = x[i];
    for (SparseMatrixPointerType e = b.RowHead[w.RowOfStep[i]]; e; e = e->RowNext) {
      const Integer s = w.StepOfCol[e->Col];
      if (s > i) value = value - x[s] * e->Value;
    }
    x[i] = value;
  }
}

void SparseSolve(Extended* rhs) {
  if (!CurrentBlock) return;
  BlockRec& b = *CurrentBlock;
  const Integer first = b.RowStart, last = b.RowStop;
  if (b.RowHead.empty() || first < 1 || first > last || last >= static_cast<Integer>(b.RowHead.size()) ||
      last >= static_cast<Integer>(b.LSWR.size()))
    return;
  TSparseWork& w = SparseWork;
  if (!w.Reserve(std::max<Integer>(b.NVarRefNo, last))) {
    ShowAlert(GetMessageText(75), 0, true);
    if (!MinMaxRunning) ReleaseProgressWindow();
    return;
  }
  CheckUserAbort();
  FactorBlock();
  // On a failed factorisation the right-hand side stays.
  if (ErrorNo != 0) return;

  CheckUserAbort();
  Extended* x = w.Scratch.data();
  for (Integer i = first; i <= last; ++i) x[i] = rhs[w.RowOfStep[i]];
  ForwardSubstitute(x);
  if (ErrorNo == 0) {
    CheckUserAbort();
    for (Integer i = first; i <= last; ++i)
      if (w.PivotOfRow[i]) x[i] = x[i] * w.PivotOfRow[i]->Value;
    CheckUserAbort();
    BackSubstitute(x);
    CheckUserAbort();
  }
  if (ErrorNo == 0)
    for (Integer c = first; c <= last; ++c) rhs[c] = x[w.StepOfCol[c]];
}
