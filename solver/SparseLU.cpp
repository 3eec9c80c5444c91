#include "solver/SparseLU.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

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
Boolean CleanRun = false;  // every step took its first row's pivot and made no fill-in
Integer LastStepTaken = 0; // of the search or the replay, when it stopped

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

// Entries of row r in columns not pivoted yet, at most CountCap. The count
// stays in Unpivoted, where the pivots and the fill-in keep it.
Integer UnpivotedCount(Integer r) {
  const Integer* stepOfCol = SparseWork.StepOfCol.data();
  Integer count = 0;
  for (SparseMatrixPointerType e = CurrentBlock->RowHead[r]; e; e = e->RowNext)
    if (stepOfCol[e->Col] == 0) ++count;
  SparseWork.Unpivoted[r] = count;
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

bool IsFillIn(SparseMatrixPointerType e) { return e && e->VarNo == 0; }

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

// ---- reuse of the last pattern --------------------------------------------------------
//
// The row chosen at each step depends only on the lists and the steps before
// it; the column depends on the values. A factorisation that took every
// pivot at the first try and made no fill-in left its lists as it found them,
// so on the same lists the same rows come up again for as long as the values
// pick the same columns. The replay skips the count lists and the rebuild of
// the column lists and checks each column choice; at the first difference it
// builds the count lists the search would have had there and lets the
// search go on. Every result is the one the search would give.

struct TFactorPattern {
  Boolean Valid = false;
  Integer First = 0, Last = 0;
  // The block and SparseListsShape when the lists were last found as
  // recorded: while both are the same, so are the lists.
  const BlockRec* Block = nullptr;
  Cardinal Shape = 0;
  std::vector<SparseMatrixPointerType> RowEntries;  // the row lists in order
  // The rows of the column lists' entries in order. With the row lists the
  // same entry for entry, a column can differ from its record by no more
  // than the order of two entries of one row, and the factorisation reads
  // no more of a column's entries than their rows.
  std::vector<Integer> ColRows;
  std::vector<std::uint32_t> RowEnd, ColEnd;  // end of each list, by position - First
  std::vector<Integer> RowOfStep, ColOfStep;  // by step - First
  // Entry values before the replay, as RowEntries, kept as the entries hold
  // them: they are only put back.
  std::vector<TSparseValue> Values;
  // The recorded sequence spelt out over the entries numbered as in
  // RowEntries, so that a replay runs on a contiguous copy of their values
  // (Work) instead of walking the lists, and writes the copy back at its
  // end. Spelt at the start of the replay after one that reached the end:
  // a sequence that never repeats, or repeats once (a solve of three Newton
  // steps), is not worth the tables; and only when the lists hold no column
  // twice in a row and the operations are not many times the entries; else
  // the replay works in the lists as the search does. Each step has a range
  // of every table (StepX[s] .. StepX[s + 1], s = step - First), in the
  // order of the row lists, so the operations come in the search's order.
  using TIndex = std::uint32_t;
  static constexpr TIndex Divide = ~TIndex{0};
  struct TCandidate {  // an entry of the step's row in a column not pivoted before it
    TIndex Entry;
    Integer Col, ColLen;
  };
  // The elimination: for each row below the pivot its multiplier entry
  // (Source Divide: divided by the pivot, then the multiplier), then its
  // updated entries with the pivot row's entry they take the multiple of.
  struct TOp {
    TIndex Target, Source;
  };
  struct TTerm {  // an L (U) entry of the step's row and the step of its column
    Integer Step;
    TIndex Entry;
  };
  Boolean Spelt = false;
  Boolean SpellTried = false;
  Boolean ReplayedToEnd = false;  // a replay on these lists took every step
  std::vector<TCandidate> Candidates;
  std::vector<TOp> Ops;
  std::vector<TIndex> PivotEntry;  // by step - First
  std::vector<TTerm> Lower, Upper;
  std::vector<TIndex> StepCandidates, StepOps, StepLower, StepUpper;
  std::vector<Extended> Work;  // the values during a spelt replay, as RowEntries
  std::vector<TIndex> Slot;  // entry of the row at hand by column, + 1; all 0 between uses
};
TFactorPattern Pattern;

// Where the factorisation in hand stands when it replayed the spelt sequence
// to the end: eliminated in Pattern.Work, or scaled there and written to the
// lists (the substitutions then read Work).
enum class TSpelt { No, Eliminated, Factored };
TSpelt SpeltFactors = TSpelt::No;

void DropSpelling() {
  TFactorPattern& p = Pattern;
  p.Spelt = false;
  for (auto* v : {&p.PivotEntry, &p.StepCandidates, &p.StepOps, &p.StepLower, &p.StepUpper}) v->clear();
  p.Candidates.clear();
  p.Ops.clear();
  p.Lower.clear();
  p.Upper.clear();
}

// Spells out the recorded steps (the step tables of SparseWork complete): the
// rows below step k are those of later steps. False, with nothing kept, when
// a row holds a column twice, a row lacks an entry the elimination updates,
// or the operations grow past their bound.
Boolean SpellElimination(const BlockRec& b, Integer first, Integer last) {
  using TIndex = TFactorPattern::TIndex;
  TFactorPattern& p = Pattern;
  const TSparseWork& w = SparseWork;
  DropSpelling();
  if (p.RowEntries.size() >= TFactorPattern::Divide / 16) return false;
  p.Slot.assign(static_cast<std::size_t>(last) + 1, 0);
  const std::size_t bound = 8 * p.RowEntries.size() + 4096;
  auto rowBegin = [&](Integer r) { return static_cast<TIndex>(r == first ? 0 : p.RowEnd[r - first - 1]); };
  auto mark = [&](std::vector<TIndex>& starts, std::size_t size) { starts.push_back(static_cast<TIndex>(size)); };
  Boolean ok = true;
  for (Integer k = first; k <= last && ok; ++k) {
    mark(p.StepCandidates, p.Candidates.size());
    mark(p.StepOps, p.Ops.size());
    mark(p.StepLower, p.Lower.size());
    mark(p.StepUpper, p.Upper.size());
    const Integer r0 = w.RowOfStep[k], q = w.ColOfStep[k];
    TIndex i = rowBegin(r0);
    TIndex pivot = TFactorPattern::Divide;
    for (SparseMatrixPointerType y = b.RowHead[r0]; y; y = y->RowNext, ++i) {
      const Integer s = w.StepOfCol[y->Col];
      if (s >= k) {
        const std::size_t begin = y->Col == first ? 0 : p.ColEnd[y->Col - first - 1];
        p.Candidates.push_back({i, y->Col, static_cast<Integer>(p.ColEnd[y->Col - first] - begin)});
      }
      if (s < k) p.Lower.push_back({s, i});
      else if (s > k) p.Upper.push_back({s, i});
      else if (pivot == TFactorPattern::Divide) pivot = i;
      else ok = false;  // two pivot entries: the scaling takes the first, the substitution the last
    }
    if (pivot == TFactorPattern::Divide) ok = false;
    p.PivotEntry.push_back(pivot);
    for (SparseMatrixPointerType e = b.ColHead[q]; e && ok; e = e->ColNext) {
      const Integer r = e->Row;
      if (w.StepOfRow[r] <= k) continue;
      TIndex x = rowBegin(r);
      for (SparseMatrixPointerType y = b.RowHead[r]; y; y = y->RowNext, ++x) {
        if (p.Slot[y->Col]) ok = false;
        p.Slot[y->Col] = x + 1;
      }
      const TIndex multiplier = p.Slot[q];
      if (!multiplier) ok = false;
      else p.Ops.push_back({multiplier - 1, TFactorPattern::Divide});
      TIndex source = rowBegin(r0);
      for (SparseMatrixPointerType y = b.RowHead[r0]; y && ok; y = y->RowNext, ++source) {
        if (w.StepOfCol[y->Col] <= k) continue;
        const TIndex updated = p.Slot[y->Col];
        if (!updated || p.Ops.size() >= bound) ok = false;
        else p.Ops.push_back({updated - 1, source});
      }
      for (SparseMatrixPointerType y = b.RowHead[r]; y; y = y->RowNext) p.Slot[y->Col] = 0;
    }
  }
  mark(p.StepCandidates, p.Candidates.size());
  mark(p.StepOps, p.Ops.size());
  mark(p.StepLower, p.Lower.size());
  mark(p.StepUpper, p.Upper.size());
  if (!ok) {
    DropSpelling();
    return false;
  }
  // A spelt replay starts from Work and never restores the values.
  std::vector<TSparseValue>().swap(p.Values);
  p.Work.resize(p.RowEntries.size());
  p.Spelt = true;
  return true;
}

// ChoosePivotColumn and EliminateColumn for step k as spelt out, on Work:
// the same operations on the same values in the same order. The column
// chosen (0 when none); pivot receives its entry.
Integer ChooseSpelt(Integer k, Integer first, TFactorPattern::TIndex& pivot) {
  const TFactorPattern& p = Pattern;
  const Extended* v = p.Work.data();
  const std::size_t step = static_cast<std::size_t>(k - first);
  const TFactorPattern::TCandidate* begin = p.Candidates.data() + p.StepCandidates[step];
  const TFactorPattern::TCandidate* end = p.Candidates.data() + p.StepCandidates[step + 1];
  Extended largest = 0;
  for (const auto* c = begin; c != end; ++c)
    if (std::fabs(v[c->Entry]) >= largest) largest = std::fabs(v[c->Entry]);
  const Extended threshold = 0.1L * largest;
  Integer shortest = 12001;
  Integer column = 0;
  for (const auto* c = begin; c != end; ++c) {
    const Extended magnitude = std::fabs(v[c->Entry]);
    if (magnitude == 0 || magnitude < threshold) continue;
    if (c->ColLen <= shortest) {
      shortest = c->ColLen;
      column = c->Col;
      pivot = c->Entry;
    }
  }
  return column;
}

void EliminateSpelt(Integer k, Integer first, Extended pivot) {
  TFactorPattern& p = Pattern;
  Extended* v = p.Work.data();
  const std::size_t step = static_cast<std::size_t>(k - first);
  const TFactorPattern::TOp* op = p.Ops.data() + p.StepOps[step];
  const TFactorPattern::TOp* const end = p.Ops.data() + p.StepOps[step + 1];
  Extended multiplier = 0;
  for (; op != end; ++op) {
    Extended& t = v[op->Target];
    if (op->Source == TFactorPattern::Divide) {
      t = t / pivot;
      multiplier = t;
    } else {
      t = t - multiplier * v[op->Source];
    }
  }
}

// Work back into the entries.
void WriteBackWork() {
  const TFactorPattern& p = Pattern;
  for (std::size_t i = 0; i < p.RowEntries.size(); ++i) p.RowEntries[i]->Value = p.Work[i];
}

// The lists of first..last are the recorded ones, entry for entry.
Boolean ListsAsRecorded(const BlockRec& b, Integer first, Integer last) {
  TFactorPattern& p = Pattern;
  if (!p.Valid || p.First != first || p.Last != last) return false;
  if (p.Block == &b && p.Shape == SparseListsShape) return true;
  std::size_t i = 0;
  for (Integer r = first; r <= last; ++r) {
    const std::size_t end = p.RowEnd[r - first];
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext, ++i)
      if (i == end || p.RowEntries[i] != e || e->Row != r) return false;
    if (i != end) return false;
  }
  i = 0;
  for (Integer c = first; c <= last; ++c) {
    const std::size_t end = p.ColEnd[c - first];
    for (SparseMatrixPointerType e = b.ColHead[c]; e; e = e->ColNext, ++i)
      if (i == end || p.ColRows[i] != e->Row || e->Col != c) return false;
    if (i != end) return false;
  }
  p.Block = &b;
  p.Shape = SparseListsShape;
  return true;
}

// Keeps the lists and pivot sequence of a clean factorisation; lists already
// recorded are not walked again.
void RecordPattern(const BlockRec& b, Integer first, Integer last, Boolean listsRecorded) {
  TFactorPattern& p = Pattern;
  const TSparseWork& w = SparseWork;
  try {
    if (!listsRecorded) {
      p.Valid = false;
      p.RowEntries.clear();
      p.ColRows.clear();
      p.RowEnd.clear();
      p.ColEnd.clear();
      // Sized at once: doubling would leave up to half of each table unused.
      // The search's column lengths count the entries without a walk (a
      // clean search made none); were they short, the tables would still grow.
      std::size_t entries = 0;
      for (Integer c = first; c <= last; ++c)
        entries += static_cast<std::size_t>(std::max<Integer>(w.ColLen[c], 0));
      if (entries > UINT32_MAX) {
        p.Valid = false;
        return;
      }
      p.RowEntries.reserve(entries);
      p.ColRows.reserve(entries);
      p.RowEnd.reserve(static_cast<std::size_t>(last - first + 1));
      p.ColEnd.reserve(static_cast<std::size_t>(last - first + 1));
      for (Integer r = first; r <= last; ++r) {
        for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) p.RowEntries.push_back(e);
        p.RowEnd.push_back(static_cast<std::uint32_t>(p.RowEntries.size()));
      }
      for (Integer c = first; c <= last; ++c) {
        for (SparseMatrixPointerType e = b.ColHead[c]; e; e = e->ColNext) p.ColRows.push_back(e->Row);
        p.ColEnd.push_back(static_cast<std::uint32_t>(p.ColRows.size()));
      }
      if (p.RowEntries.size() > UINT32_MAX || p.ColRows.size() > UINT32_MAX) return;
      p.First = first;
      p.Last = last;
    }
    p.RowOfStep.assign(w.RowOfStep.begin() + first, w.RowOfStep.begin() + last + 1);
    p.ColOfStep.assign(w.ColOfStep.begin() + first, w.ColOfStep.begin() + last + 1);
    p.Values.reserve(p.RowEntries.size());
  } catch (const std::bad_alloc&) {
    p.Valid = false;  // no reuse: the search works without it
    return;
  }
  DropSpelling();
  SpeltFactors = TSpelt::No;
  p.SpellTried = false;
  p.ReplayedToEnd = false;
  p.Block = &b;
  p.Shape = SparseListsShape;
  p.Valid = true;
}

// Puts back the values the replay started from.
void RestoreValues() {
  const TFactorPattern& p = Pattern;
  for (std::size_t i = 0; i < p.RowEntries.size(); ++i)
    p.RowEntries[i]->Value = p.Values[i];
}

// Replays the recorded pivot sequence over the current values. False at the
// first step whose column the values would choose differently: done is then
// the last step taken (its elimination made) and lastPivot its pivot's
// magnitude, and the search can take over from there. A spelt replay leaves
// the entries as they were and its values in Work.
Boolean ReplayPattern(BlockRec& b, Integer first, Integer last, Integer& done, Extended& lastPivot) {
  TFactorPattern& p = Pattern;
  TSparseWork& w = SparseWork;
  if (p.ReplayedToEnd && !p.SpellTried) {
    // The recorded steps, complete, as the spelling reads them; the replay
    // sets them again step by step.
    p.SpellTried = true;
    for (Integer k = first; k <= last; ++k) {
      const Integer row = p.RowOfStep[k - first], column = p.ColOfStep[k - first];
      w.RowOfStep[k] = row;
      w.ColOfStep[k] = column;
      w.StepOfRow[row] = k;
      w.StepOfCol[column] = k;
    }
    try {
      SpellElimination(b, first, last);
    } catch (const std::bad_alloc&) {
      DropSpelling();  // the replay works in the lists as the search does
    }
    for (Integer i = first; i <= last; ++i) {
      w.RowOfStep[i] = 0;
      w.ColOfStep[i] = 0;
    }
  }
  const Boolean spelt = p.Spelt;
  if (spelt) {
    p.Work.resize(p.RowEntries.size());
    for (std::size_t i = 0; i < p.RowEntries.size(); ++i) p.Work[i] = p.RowEntries[i]->Value;
  } else {
    p.Values.resize(p.RowEntries.size());
    for (std::size_t i = 0; i < p.RowEntries.size(); ++i)
      p.Values[i] = p.RowEntries[i]->Value;
  }
  for (Integer i = first; i <= last; ++i) {
    w.StepOfRow[i] = 0;
    w.StepOfCol[i] = 0;
    const std::size_t begin = i == first ? 0 : p.ColEnd[i - first - 1];
    w.ColLen[i] = static_cast<Integer>(p.ColEnd[i - first] - begin);
  }
  FillIns = 0;
  lastPivot = 0;
  Integer k = first - 1;
  while (k < last && ErrorNo == 0) {
    PumpCalculationMessages();
    const Integer row = p.RowOfStep[k + 1 - first];
    Integer column = 0;
    Extended pivotValue = 0;
    if (spelt) {
      TFactorPattern::TIndex entry = 0;
      column = ChooseSpelt(k + 1, first, entry);
      if (column != 0) pivotValue = p.Work[entry];
    } else {
      SparseMatrixPointerType pivot = nullptr;
      column = ChoosePivotColumn(row, pivot);
      if (column != 0) pivotValue = pivot->Value;
    }
    const Extended magnitude = column != 0 ? std::fabs(pivotValue) : 0;
    if (column != p.ColOfStep[k + 1 - first] || magnitude <= PivotTolerance) {
      done = k;
      return false;
    }
    ++k;
    lastPivot = magnitude;
    w.StepOfRow[row] = k;
    w.RowOfStep[k] = row;
    w.StepOfCol[column] = k;
    w.ColOfStep[k] = column;
    if (spelt) EliminateSpelt(k, first, pivotValue);
    else EliminateColumn(row, column, pivotValue);
  }
  done = k;
  LastStepTaken = k;
  // The recorded run made no fill-in, so neither can this one; should the
  // lists have grown all the same, they are no longer the recorded ones.
  if (FillIns != 0) p.Valid = false;
  LastPivotMagnitude = lastPivot;
  LastPivotBlockNo = SolvingBlockNo;
  if (spelt) {
    if (k == last && ErrorNo == 0) SpeltFactors = TSpelt::Eliminated;
    else WriteBackWork();
  }
  if (k == last) {
    ++FactorPatternReplays;
    p.ReplayedToEnd = true;
  }
  return true;
}

}  // namespace

Boolean ReuseFactorPattern = true;
Integer FactorPatternReplays = 0;

void ForgetFactorPattern() {
  Pattern = TFactorPattern();
  SpeltFactors = TSpelt::No;
}

SparseMatrixPointerType NewFillInNode(Integer row, Integer col) {
  SparseMatrixPointerType node = NewSparseNode(row, col, 0, nullptr);
  if (node) {
    ++SparseWork.ColLen[col];
    ++SparseWork.Unpivoted[row];
  }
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
  const Integer* stepOfCol = SparseWork.StepOfCol.data();
  const Integer* colLen = SparseWork.ColLen.data();
  const SparseMatrixPointerType head = CurrentBlock->RowHead[row];
  pivot = nullptr;
  Extended largest = 0;
  for (SparseMatrixPointerType e = head; e; e = e->RowNext)
    if (stepOfCol[e->Col] == 0 && std::fabs(e->Value) >= largest) largest = std::fabs(e->Value);
  const Extended threshold = 0.1L * largest;
  Integer shortest = 12001;
  Integer column = 0;
  for (SparseMatrixPointerType e = head; e; e = e->RowNext) {
    if (stepOfCol[e->Col] != 0) continue;
    Extended magnitude = std::fabs(e->Value);
    // An exact zero can never be a pivot: a row of zeros has no column.
    if (magnitude == 0 || magnitude < threshold) continue;
    Integer length = colLen[e->Col];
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
  // Fill-in joins the lists of other rows and columns and no array moves.
  SparseMatrixPointerType* const slot = w.EntryOfCol.data();
  const Integer* const stepOfRow = w.StepOfRow.data();
  const Integer* const stepOfCol = w.StepOfCol.data();
  // In locals, like the tables: a value's store would have the compiler
  // fetch the heads again for every row.
  SparseMatrixPointerType* const rowHead = b.RowHead.data();
  const SparseMatrixPointerType pivotRow = rowHead[r0];
  for (SparseMatrixPointerType e = b.ColHead[q]; e; e = e->ColNext) {
    Integer r = e->Row;
    if (stepOfRow[r] != 0) continue;
    bool twice = false;
    for (SparseMatrixPointerType x = rowHead[r]; x; x = x->RowNext) {
      if (slot[x->Col]) twice = true;
      slot[x->Col] = x;
    }
    bool failed = false;
    if (!twice && slot[q]) {
      // Each column once: its entry is updated where it stands.
      SparseMatrixPointerType m = slot[q];
      m->Value = m->Value / pivot;
      const Extended multiplier = m->Value;
      for (SparseMatrixPointerType y = pivotRow; y; y = y->RowNext) {
        Integer l = y->Col;
        if (stepOfCol[l] != 0) continue;
        SparseMatrixPointerType u = slot[l];
        if (!u) {
          u = NewFillInNode(r, l);  // value 0
          if (!u) {
            failed = true;
            break;
          }
          slot[l] = u;
          ++FillIns;
        }
        u->Value = u->Value - multiplier * y->Value;
      }
      for (SparseMatrixPointerType x = rowHead[r]; x; x = x->RowNext) slot[x->Col] = nullptr;
    } else if (!w.ReserveDense()) {
      for (SparseMatrixPointerType x = rowHead[r]; x; x = x->RowNext) slot[x->Col] = nullptr;
      failed = true;
    } else {
      // A column held twice: the row is worked on as one value per column
      // (the last entry's), which every entry of the column then receives.
      Extended* const W = w.W.data();
      for (SparseMatrixPointerType x = rowHead[r]; x; x = x->RowNext) W[x->Col] = x->Value;
      W[q] = W[q] / pivot;
      const Extended multiplier = W[q];
      for (SparseMatrixPointerType y = pivotRow; y; y = y->RowNext) {
        Integer l = y->Col;
        if (stepOfCol[l] != 0) continue;
        if (!slot[l]) {
          slot[l] = NewFillInNode(r, l);
          if (!slot[l]) {
            failed = true;
            break;
          }
          W[l] = 0;
          ++FillIns;
        }
        W[l] = W[l] - multiplier * y->Value;
      }
      for (SparseMatrixPointerType x = rowHead[r]; x; x = x->RowNext) {
        slot[x->Col] = nullptr;
        x->Value = W[x->Col];
        W[x->Col] = 0;
      }
    }
    if (failed) return;
  }
}

void UpdateRowCounts(Integer q, Integer first, Integer last) {
  TSparseWork& w = SparseWork;
  Integer* const unpivoted = w.Unpivoted.data();
  const Integer* const stepOfRow = w.StepOfRow.data();
  // Column q has just been pivoted: each of its entries leaves its row's
  // count, which then needs no walk along the row. A row met twice here is
  // relinked twice, the second time with its final count at the head of its
  // list, where relinking after all the counts would also have put it.
  for (SparseMatrixPointerType e = CurrentBlock->ColHead[q]; e; e = e->ColNext) {
    const Integer r = e->Row;
    if (r < first || r > last) continue;
    --unpivoted[r];
    if (stepOfRow[r] != 0) continue;
    ListRemove(r);
    ListInsertHead(r, std::min(unpivoted[r], CountCap));
  }
}

namespace {

// Every row of first..last at the head of the list of its count; counted
// says Unpivoted already holds the counts.
void StartCountLists(Integer first, Integer last, Boolean counted = false) {
  CountCap = CurrentBlock->RowStop;
  RowsInLists = 0;
  LowestCount = CountCap + 4;
  for (Integer r = first; r <= last; ++r)
    ListInsertHead(r, counted ? std::min(SparseWork.Unpivoted[r], CountCap) : UnpivotedCount(r));
}

void EmptyCountLists(Integer first, Integer last) {
  TSparseWork& w = SparseWork;
  for (Integer c = 0; c <= w.HighestCountUsed; ++c) w.CountHead[c] = 0;
  w.HighestCountUsed = -1;
  for (Integer r = first; r <= last; ++r) w.InCountList[r] = 0;
  RowsInLists = 0;
}

// The magnitude a pivot is judged by. A pivot the elimination formed is
// measured against the largest of the terms that formed it (a multiplier of
// its row times the entry of an earlier pivot row): small only because the
// rows differ in scale (x = 2e20*y beside y = 3 + 0*x), it counts as its
// terms' own size; made small by terms that cancel, it stays small. Only
// below unit size, so that no pivot ever counts for less than it is; an
// entry no elimination touched counts as it is.
Extended JudgedPivot(Integer row, Integer column, Extended magnitude) {
  if (magnitude > PivotTolerance) return magnitude;
  const TSparseWork& w = SparseWork;
  const SparseMatrixPointerType* const rowHead = CurrentBlock->RowHead.data();
  Extended largest = 0;
  for (SparseMatrixPointerType e = rowHead[row]; e; e = e->RowNext) {
    const Integer step = w.StepOfCol[e->Col];
    if (step == 0 || e->Value == 0) continue;
    for (SparseMatrixPointerType u = rowHead[w.RowOfStep[step]]; u; u = u->RowNext)
      if (u->Col == column) largest = std::max(largest, std::fabs(e->Value) * std::fabs(u->Value));
  }
  if (largest == 0) return magnitude;
  const Extended scale = std::max(largest, magnitude);
  return scale < 1 ? magnitude / scale : magnitude;
}

// The pivot search from step k + 1 on; steps up to k are taken, lastPivot
// is the magnitude of the last pivot examined.
void SearchSteps(Integer first, Integer last, Integer k, Extended lastPivot) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  const Integer rowStop = b.RowStop;
  // Rows and columns both number RowStop.
  const Integer steps = std::min(last, rowStop);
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
        magnitude = JudgedPivot(row, column, std::fabs(pivot->Value));
        // A replay takes only pivots that count as they are.
        if (magnitude != std::fabs(pivot->Value)) CleanRun = false;
        lastPivot = magnitude;
      }
    } while ((column == 0 || magnitude <= PivotTolerance) && RowsInLists > 0 && tries < rowStop);
    if (tries != 1 || column == 0 || magnitude <= PivotTolerance) CleanRun = false;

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
        b.LastEqnHndl = atK ? SparseEntryEquation(b, atK) : nullptr;
        SetInconsistencyError();
      }
    } else {
      b.LastEqnHndl = atK ? SparseEntryEquation(b, atK) : nullptr;
      if (b.RowStart == b.RowStop) SetSingularError();
      else SetInconsistencyError();
    }
  }

  CleanRun = CleanRun && k == last && FillIns == 0 && ErrorNo == 0;
  LastStepTaken = k;
  LastPivotMagnitude = lastPivot;
  LastPivotBlockNo = SolvingBlockNo;
  // Leave every count list empty for the next factorisation.
  EmptyCountLists(first, last);
}

// The count lists as the search had them after steps first..done of a
// replay, which took the recorded rows and columns: the same list
// operations on the same lists, without the eliminations, which the replay
// made. False (lists empty, steps cleared) should a row come up that the
// replay did not take.
Boolean ResumeCountLists(Integer first, Integer last, Integer done) {
  TSparseWork& w = SparseWork;
  for (Integer i = first; i <= last; ++i) {
    w.StepOfRow[i] = 0;
    w.StepOfCol[i] = 0;
  }
  StartCountLists(first, last);
  for (Integer j = first; j <= done; ++j) {
    const Integer row = TakeSparsestRow(), column = w.ColOfStep[j];
    if (row != w.RowOfStep[j]) {
      EmptyCountLists(first, last);
      for (Integer i = first; i <= last; ++i) {
        w.StepOfRow[i] = 0;
        w.StepOfCol[i] = 0;
        w.RowOfStep[i] = 0;
        w.ColOfStep[i] = 0;
      }
      return false;
    }
    w.StepOfRow[row] = j;
    w.StepOfCol[column] = j;
    UpdateRowCounts(column, first, last);
  }
  return true;
}

}  // namespace

void SparseFactor(Integer first, Integer last) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  FillIns = 0;
  CleanRun = true;
  for (Integer i = first; i <= last; ++i) {
    w.StepOfRow[i] = 0;
    w.StepOfCol[i] = 0;
    w.ColLen[i] = 0;
  }
  // The column lengths and the rows' counts in one walk.
  const Integer* stepOfCol = w.StepOfCol.data();
  for (Integer r = first; r <= last; ++r) {
    Integer count = 0;
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) {
      ++w.ColLen[e->Col];
      if (stepOfCol[e->Col] == 0) ++count;
    }
    w.Unpivoted[r] = count;
  }
  StartCountLists(first, last, true);
  SearchSteps(first, last, first - 1, 0);
}

void ScaleFactors() {
  BlockRec& b = *CurrentBlock;
  const TSparseWork& w = SparseWork;
  if (SpeltFactors == TSpelt::Eliminated) {
    // The loop below on Work: each step's row scaled by its pivot.
    TFactorPattern& p = Pattern;
    Extended* v = p.Work.data();
    const std::size_t steps = p.PivotEntry.size();
    for (std::size_t step = 0, u = 0; step < steps; ++step) {
      Extended& pivot = v[p.PivotEntry[step]];
      const Extended reciprocal = 1.0L / pivot;
      pivot = reciprocal;
      for (const std::size_t end = p.StepUpper[step + 1]; u < end; ++u) {
        Extended& e = v[p.Upper[u].Entry];
        e = e * reciprocal;
      }
    }
    WriteBackWork();
    SpeltFactors = TSpelt::Factored;
    return;
  }
  // Tables in locals: the compiler reloads what a value's store might
  // reach in memory.
  const Integer first = b.RowStart, last = b.RowStop;
  const Integer* const rowOfStep = w.RowOfStep.data();
  const Integer* const stepOfRow = w.StepOfRow.data();
  const Integer* const stepOfCol = w.StepOfCol.data();
  const SparseMatrixPointerType* const rowHead = b.RowHead.data();
  for (Integer i = first; i <= last; ++i) {
    Integer r = rowOfStep[i];
    if (r < first || r > last) continue;
    Integer step = stepOfRow[r];
    SparseMatrixPointerType pivotEntry = nullptr;
    for (SparseMatrixPointerType e = rowHead[r]; e; e = e->RowNext)
      if (stepOfCol[e->Col] == step) {
        pivotEntry = e;
        break;
      }
    if (!pivotEntry) continue;
    Extended reciprocal = 1.0L / pivotEntry->Value;
    pivotEntry->Value = reciprocal;
    for (SparseMatrixPointerType e = rowHead[r]; e; e = e->RowNext)
      if (stepOfCol[e->Col] > step) e->Value = e->Value * reciprocal;
  }
}

void FactorBlock() {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  const Integer first = b.RowStart, last = b.RowStop;
  // Recorded lists are as the rebuild leaves them, so it would change nothing.
  const Boolean recorded = ReuseFactorPattern && ErrorNo == 0 && ListsAsRecorded(b, first, last);
  SpeltFactors = TSpelt::No;
  if (!recorded) RebuildColumnLists();
  // SparseFactor clears StepOfRow and StepOfCol itself.
  for (Integer i = first; i <= last; ++i) {
    w.RowOfStep[i] = 0;
    w.ColOfStep[i] = 0;
    w.InCountList[i] = 0;
  }
  Integer done = first - 1;
  Extended lastPivot = 0;
  LastStepTaken = done;
  if (!recorded || !ReplayPattern(b, first, last, done, lastPivot)) {
    // A spelt replay left the entries as they were.
    const Boolean spelt = recorded && Pattern.Spelt;
    if (recorded && ResumeCountLists(first, last, done)) {
      if (spelt) WriteBackWork();
      // Steps up to done were the recorded ones: taken at the first try.
      CleanRun = true;
      SearchSteps(first, last, done, lastPivot);
    } else {
      if (recorded && !spelt) RestoreValues();
      SparseFactor(first, last);
    }
    if (ReuseFactorPattern) {
      if (CleanRun) RecordPattern(b, first, last, recorded);
      else Pattern.Valid = false;
    }
  }
  if (ErrorNo != 0) return;
  // Every step taken, each with a row and a column of its own: the step
  // tables already are complete permutations.
  if (LastStepTaken != last) {
    CompletePermutation(w.StepOfRow, w.RowOfStep, first, last);
    CompletePermutation(w.StepOfCol, w.ColOfStep, first, last);
  }
  ScaleFactors();
}

// The substitutions run in step order over the unpermuted lists: entry e of
// the row of step i stands where the permuted matrix has column
// StepOfCol[e->Col]. Renumbering every entry there and back would cost four
// sweeps over the lists per solve for the same arithmetic.
void ForwardSubstitute(Extended* x) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  if (SpeltFactors == TSpelt::Factored) {
    const TFactorPattern& p = Pattern;
    const Extended* v = p.Work.data();
    std::size_t t = 0;
    for (Integer i = b.RowStart; i <= b.RowStop; ++i) {
      const std::size_t step = static_cast<std::size_t>(i - b.RowStart);
      w.PivotOfRow[i] = p.RowEntries[p.PivotEntry[step]];
      Extended value = x[i];
      for (const std::size_t end = p.StepLower[step + 1]; t < end; ++t)
        value = value - x[p.Lower[t].Step] * v[p.Lower[t].Entry];
      x[i] = value;
    }
    return;
  }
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
  if (SpeltFactors == TSpelt::Factored) {
    const TFactorPattern& p = Pattern;
    const Extended* v = p.Work.data();
    for (Integer i = b.RowStop; i >= b.RowStart; --i) {
      const std::size_t step = static_cast<std::size_t>(i - b.RowStart);
      Extended value = x[i];
      for (std::size_t t = p.StepUpper[step], end = p.StepUpper[step + 1]; t < end; ++t)
        value = value - x[p.Upper[t].Step] * v[p.Upper[t].Entry];
      x[i] = value;
    }
    return;
  }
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
