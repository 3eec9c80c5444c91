#include "solver/SparseLU.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
Boolean FirstTry = false;  // every step took its first row's pivot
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

// ---- reuse of recorded patterns --------------------------------------------------------
//
// The row chosen at each step depends only on the lists and the steps before
// it; the column depends on the values. A factorisation that took every
// pivot at the first try leaves a record of its start and its steps: on the
// same start the same rows come up again for as long as the values pick the
// same columns, and the same fill-in is made in the same order. The replay
// skips the count lists and the rebuild of the column lists and checks each
// column choice; at the first difference the search takes over, and every
// result is the one the search would give.
//
// A start is the lists as a rebuild of the column lists leaves them, or as
// an earlier factorisation on such a start left them without fill-in: so
// after a rebuild the row lists, entry for entry, are the whole start (the
// column lists follow from them), whatever entries hold them. A record
// without fill-in also knows its entries, and the lists found holding them
// unchanged (SparseListsShape) need no rebuild. A few records are kept: a
// Newton solve starts on lists without fill-in and goes on with the fill-in
// its first factorisation made, and a solve of the same model again starts
// over.

struct TFactorPattern {
  using TIndex = std::uint32_t;
  static constexpr TIndex Divide = ~TIndex{0};
  Boolean Valid = false;
  Integer First = 0, Last = 0;
  // The block and SparseListsShape when the start was last found: while
  // both are the same, so are the lists.
  const BlockRec* Block = nullptr;
  Cardinal Shape = 0;
  Cardinal Used = 0;  // when last recorded or found; the least recent goes first
  // The start's row lists: the column and variable of each entry in order,
  // and the end of each row (by position - First).
  struct TStartEntry {
    SmallInt Col, VarNo;
  };
  std::vector<TStartEntry> Start;
  std::vector<std::uint32_t> StartEnd;
  // Entries of each start column (by position - First).
  std::vector<Integer> StartColLen;
  // The row lists at the end, in order (a record without fill-in: the
  // start's entries; with fill-in: set when a replay made it), and the end
  // of each row.
  std::vector<SparseMatrixPointerType> RowEntries;
  std::vector<std::uint32_t> RowEnd;
  // The fill-in in the order made; Entry is its place among the end's
  // entries (fill-in joins the head of its row).
  struct TFill {
    Integer Row, Col;
    TIndex Entry;
  };
  std::vector<TFill> Fills;
  std::vector<Integer> RowOfStep, ColOfStep;  // by step - First
  // The recorded sequence spelt out over the end's entries, so that a replay
  // runs on a contiguous copy of their values (SpeltWork) instead of walking
  // the lists, and writes the copy back at its end. Spelt at the start of
  // the replay after one that reached the end (a sequence that never
  // repeats, or repeats once, is not worth the tables), over the lists as
  // the steps leave them (the recorded fill-in made first: a spelt replay
  // makes it before its steps), and only when the lists hold no column
  // twice in a row and the operations are not many times the entries; else
  // the replay works in the lists as the search does. Each step has a range
  // of every table (StepX[s] .. StepX[s + 1], s = step - First), in the
  // order of the row lists, so the operations come in the search's order.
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
};

constexpr std::size_t PatternsKept = 4;
TFactorPattern Patterns[PatternsKept];
Cardinal PatternUse = 0;
// The record of the factorisation in hand, when it replayed one.
TFactorPattern* Active = nullptr;
// The values during a spelt replay, as the end's entries of Active.
std::vector<Extended> SpeltWork;
// Entry values before a replay in the lists, as RowEntries, kept as the
// entries hold them: they are only put back.
std::vector<TSparseValue> SavedValues;
// The start's entries found after a rebuild, as TFactorPattern::Start.
std::vector<SparseMatrixPointerType> FoundStart;
// The lists a search from the first step starts on, taken on its first
// walk over them: the start of the record it may leave. Start and Entries
// have room for Room entries, Count of them taken; allocated without being
// cleared, as large as the entries in use.
struct TStartTaken {
  Boolean Valid = false;
  std::size_t Count = 0, Room = 0;
  std::unique_ptr<TFactorPattern::TStartEntry[]> Start;
  std::unique_ptr<SparseMatrixPointerType[]> Entries;
  std::vector<std::uint32_t> End;
  // Room for at least n entries; false when memory runs out.
  Boolean Reserve(std::size_t n) {
    if (n <= Room) return true;
    Start.reset();
    Entries.reset();
    Room = 0;
    Start.reset(new (std::nothrow) TFactorPattern::TStartEntry[n]);
    Entries.reset(new (std::nothrow) SparseMatrixPointerType[n]);
    if (!Start || !Entries) return false;
    Room = n;
    return true;
  }
};
TStartTaken StartTaken;
// Fill-in made by the factorisation in hand, row and column, in order;
// MadeFillInLost when they could not all be noted.
std::vector<std::pair<Integer, Integer>> MadeFillIn;
Boolean MadeFillInLost = false;

// Where the factorisation in hand stands when it replayed the spelt sequence
// to the end: eliminated in SpeltWork, or scaled there and written to the
// lists (the substitutions then read SpeltWork).
enum class TSpelt { No, Eliminated, Factored };
TSpelt SpeltFactors = TSpelt::No;

void DropSpelling(TFactorPattern& p) {
  p.Spelt = false;
  for (auto* v : {&p.PivotEntry, &p.StepCandidates, &p.StepOps, &p.StepLower, &p.StepUpper}) v->clear();
  p.Candidates.clear();
  p.Ops.clear();
  p.Lower.clear();
  p.Upper.clear();
}

// Spells out the recorded steps over the lists as they are at the end (the
// step tables of SparseWork complete): the rows below step k are those of
// later steps, and fill-in made after step k lies in columns pivoted after
// it, so the end's lists give each step the entries it met. False, with
// nothing kept, when a row holds a column twice, a row lacks an entry the
// elimination updates, or the operations grow past their bound.
[[gnu::noinline]] Boolean SpellElimination(TFactorPattern& p, const BlockRec& b, Integer first, Integer last) {
  using TIndex = TFactorPattern::TIndex;
  const TSparseWork& w = SparseWork;
  DropSpelling(p);
  const std::size_t entries = p.RowEntries.size();
  if (entries >= TFactorPattern::Divide / 16) return false;
  const auto steps = static_cast<std::size_t>(last - first + 1);
  // The entry of the row at hand by column, valid where stamped with the
  // row's visit: no walk to clear it.
  std::vector<TIndex> slot(static_cast<std::size_t>(last) + 1, 0);
  std::vector<std::uint32_t> stamp(static_cast<std::size_t>(last) + 1, 0);
  std::uint32_t visit = 0;
  // The column lengths the search saw: fill-in counts from its first update.
  std::vector<Integer> colLen = p.StartColLen;
  std::vector<Byte> unmade(entries, 0);
  for (const TFactorPattern::TFill& f : p.Fills) unmade[f.Entry] = 1;
  // The pivot row's entries in columns pivoted later: column and entry.
  std::vector<std::pair<Integer, TIndex>> later;
  const std::size_t bound = 8 * entries + 4096;
  for (auto* v : {&p.StepCandidates, &p.StepOps, &p.StepLower, &p.StepUpper}) v->reserve(steps + 1);
  p.PivotEntry.reserve(steps);
  p.Candidates.reserve(entries);
  p.Lower.reserve(entries);
  p.Upper.reserve(entries);
  p.Ops.reserve(std::min(bound, 2 * entries));
  const Integer* const stepOfCol = w.StepOfCol.data();
  const Integer* const stepOfRow = w.StepOfRow.data();
  const SparseMatrixPointerType* const rowHead = b.RowHead.data();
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
    later.clear();
    for (SparseMatrixPointerType y = rowHead[r0]; y; y = y->RowNext, ++i) {
      const Integer s = stepOfCol[y->Col];
      if (s >= k) p.Candidates.push_back({i, y->Col, colLen[y->Col - first]});
      if (s < k) {
        p.Lower.push_back({s, i});
      } else if (s > k) {
        p.Upper.push_back({s, i});
        later.emplace_back(y->Col, i);
      } else if (pivot == TFactorPattern::Divide) {
        pivot = i;
      } else {
        ok = false;  // two pivot entries: the scaling takes the first, the substitution the last
      }
    }
    if (pivot == TFactorPattern::Divide) ok = false;
    p.PivotEntry.push_back(pivot);
    for (SparseMatrixPointerType e = b.ColHead[q]; e && ok; e = e->ColNext) {
      const Integer r = e->Row;
      if (stepOfRow[r] <= k) continue;
      const std::uint32_t v = ++visit;
      TIndex x = rowBegin(r);
      for (SparseMatrixPointerType y = rowHead[r]; y; y = y->RowNext, ++x) {
        if (stamp[y->Col] == v) ok = false;
        stamp[y->Col] = v;
        slot[y->Col] = x;
      }
      if (stamp[q] != v || unmade[slot[q]]) ok = false;
      else p.Ops.push_back({slot[q], TFactorPattern::Divide});
      for (const auto& [col, source] : later) {
        if (stamp[col] != v || p.Ops.size() >= bound) {
          ok = false;
          break;
        }
        const TIndex updated = slot[col];
        p.Ops.push_back({updated, source});
        if (unmade[updated]) {
          unmade[updated] = 0;
          ++colLen[col - first];
        }
      }
    }
  }
  mark(p.StepCandidates, p.Candidates.size());
  mark(p.StepOps, p.Ops.size());
  mark(p.StepLower, p.Lower.size());
  mark(p.StepUpper, p.Upper.size());
  // Fill-in the steps never updated was not made as recorded.
  if (ok) ok = std::find(unmade.begin(), unmade.end(), Byte{1}) == unmade.end();
  if (!ok) {
    DropSpelling(p);
    return false;
  }
  p.Spelt = true;
  return true;
}

// The replay's steps as spelt out, on SpeltWork: ChoosePivotColumn and
// EliminateColumn of each step, the same operations on the same values in
// the same order. The last step taken; differs when it stopped at a column
// the values chose otherwise or a pivot under the tolerance.
Integer SpeltSteps(const TFactorPattern& p, Integer first, Integer last, Extended& lastPivot, Boolean& differs) {
  using TIndex = TFactorPattern::TIndex;
  TSparseWork& w = SparseWork;
  Extended* const v = SpeltWork.data();
  const TFactorPattern::TCandidate* const candidates = p.Candidates.data();
  const TFactorPattern::TOp* const ops = p.Ops.data();
  const TIndex* const stepCandidates = p.StepCandidates.data();
  const TIndex* const stepOps = p.StepOps.data();
  Integer* const stepOfRow = w.StepOfRow.data();
  Integer* const rowOfStep = w.RowOfStep.data();
  Integer* const stepOfCol = w.StepOfCol.data();
  Integer* const colOfStep = w.ColOfStep.data();
  Integer k = first - 1;
  differs = false;
  while (k < last && ErrorNo == 0) {
    PumpCalculationMessages();
    const auto s = static_cast<std::size_t>(k + 1 - first);
    const TFactorPattern::TCandidate* const begin = candidates + stepCandidates[s];
    const TFactorPattern::TCandidate* const end = candidates + stepCandidates[s + 1];
    Extended largest = 0;
    for (const auto* c = begin; c != end; ++c)
      if (std::fabs(v[c->Entry]) >= largest) largest = std::fabs(v[c->Entry]);
    const Extended threshold = 0.1L * largest;
    Integer shortest = 12001;
    Integer column = 0;
    TIndex pivot = 0;
    for (const auto* c = begin; c != end; ++c) {
      const Extended magnitude = std::fabs(v[c->Entry]);
      if (magnitude == 0 || magnitude < threshold) continue;
      if (c->ColLen <= shortest) {
        shortest = c->ColLen;
        column = c->Col;
        pivot = c->Entry;
      }
    }
    const Extended pivotValue = column != 0 ? v[pivot] : 0;
    const Extended magnitude = column != 0 ? std::fabs(pivotValue) : 0;
    if (column != p.ColOfStep[s] || magnitude <= PivotTolerance) {
      differs = true;
      break;
    }
    ++k;
    lastPivot = magnitude;
    const Integer row = p.RowOfStep[s];
    stepOfRow[row] = k;
    rowOfStep[k] = row;
    stepOfCol[column] = k;
    colOfStep[k] = column;
    Extended multiplier = 0;
    for (const TFactorPattern::TOp *op = ops + stepOps[s], *const opsEnd = ops + stepOps[s + 1]; op != opsEnd;
         ++op) {
      Extended& t = v[op->Target];
      if (op->Source == TFactorPattern::Divide) {
        t = t / pivotValue;
        multiplier = t;
      } else {
        t = t - multiplier * v[op->Source];
      }
    }
  }
  return k;
}

// SpeltWork back into the entries.
void WriteBackWork(const TFactorPattern& p) {
  for (std::size_t i = 0; i < p.RowEntries.size(); ++i) p.RowEntries[i]->Value = SpeltWork[i];
}

// A record without fill-in whose entries the lists of first..last are, as
// they were found: nullptr when none.
TFactorPattern* ListsAsRecorded(const BlockRec& b, Integer first, Integer last) {
  for (TFactorPattern& p : Patterns)
    if (p.Valid && p.Fills.empty() && p.First == first && p.Last == last && p.Block == &b &&
        p.Shape == SparseListsShape)
      return &p;
  return nullptr;
}

// The record whose start the lists of first..last are, right after a
// rebuild of the column lists: nullptr when none. FoundStart receives the
// entries; a record without fill-in takes them as its own.
[[gnu::noinline]] TFactorPattern* RebuiltListsRecorded(const BlockRec& b, Integer first, Integer last) {
  for (TFactorPattern& p : Patterns) {
    if (!p.Valid || p.First != first || p.Last != last) continue;
    try {
      FoundStart.resize(p.Start.size());
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    std::size_t i = 0;
    Boolean same = true;
    for (Integer r = first; r <= last && same; ++r) {
      const std::size_t end = p.StartEnd[r - first];
      for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext, ++i) {
        if (i == end || p.Start[i].Col != e->Col || p.Start[i].VarNo != e->VarNo) {
          same = false;
          break;
        }
        FoundStart[i] = e;
      }
      if (i != end) same = false;
    }
    if (!same) continue;
    if (p.Fills.empty()) p.RowEntries.swap(FoundStart);
    p.Block = &b;
    p.Shape = SparseListsShape;
    return &p;
  }
  return nullptr;
}

// The slot a new record goes to: the record of its start, else an empty one,
// else the least recently used.
TFactorPattern& SlotForRecord(TFactorPattern* start) {
  if (start) return *start;
  TFactorPattern* slot = &Patterns[0];
  for (TFactorPattern& p : Patterns) {
    if (!p.Valid) return p;
    if (p.Used < slot->Used) slot = &p;
  }
  return *slot;
}

// Keeps the start and pivot sequence of a factorisation that took every
// pivot at the first try: the start as the search took it on its first
// walk (StartTaken), or, for a search that went on from a replay of p, p's
// own; the fill-in as made. startShape is SparseListsShape at the start.
[[gnu::noinline]] void RecordPattern(TFactorPattern& p, const BlockRec& b, Integer first, Integer last,
                                     Cardinal startShape, Boolean taken) {
  const TSparseWork& w = SparseWork;
  const auto n = static_cast<std::size_t>(last - first + 1);
  const Boolean fillIn = !MadeFillIn.empty();
  p.Valid = false;
  if (MadeFillInLost || (taken && (!StartTaken.Valid || StartTaken.End.size() != n))) return;
  try {
    if (taken) {
      // Copied: the room stays for the next search.
      const TStartTaken& t = StartTaken;
      p.Start.assign(t.Start.get(), t.Start.get() + t.Count);
      if (!fillIn) p.RowEntries.assign(t.Entries.get(), t.Entries.get() + t.Count);
      p.StartEnd = t.End;
      StartTaken.Valid = false;
    } else if (p.First != first || p.Last != last) {
      return;
    }
    const std::size_t starts = p.Start.size();
    if (starts + MadeFillIn.size() > UINT32_MAX) return;
    // The end's rows: each row's fill-in, then its start entries. A record
    // with fill-in has its end's entries set when a replay makes it.
    p.RowEnd.resize(n);
    std::fill(p.RowEnd.begin(), p.RowEnd.end(), 0);
    for (const auto& [row, col] : MadeFillIn) ++p.RowEnd[row - first];
    std::uint32_t made = 0;
    for (std::size_t r = 0; r < n; ++r) {
      made += p.RowEnd[r];
      p.RowEnd[r] = p.StartEnd[r] + made;
    }
    if (fillIn) p.RowEntries.resize(starts + MadeFillIn.size());
    p.StartColLen.assign(w.ColLen.begin() + first, w.ColLen.begin() + last + 1);
    p.Fills.resize(MadeFillIn.size());
    if (fillIn) {
      // Made last in its row, a fill-in is first in it: numbered from the
      // row's last fill-in backwards.
      std::vector<std::uint32_t> next(n);
      for (std::size_t r = 0; r < n; ++r)
        next[r] = p.RowEnd[r] - (p.StartEnd[r] - (r == 0 ? 0 : p.StartEnd[r - 1]));
      TFactorPattern::TFill* fill = p.Fills.data();
      for (const auto& [row, col] : MadeFillIn) {
        *fill++ = {row, col, --next[row - first]};
        --p.StartColLen[col - first];
      }
    }
    p.First = first;
    p.Last = last;
    p.RowOfStep.assign(w.RowOfStep.begin() + first, w.RowOfStep.begin() + last + 1);
    p.ColOfStep.assign(w.ColOfStep.begin() + first, w.ColOfStep.begin() + last + 1);
  } catch (const std::bad_alloc&) {
    DropSpelling(p);
    return;  // no reuse: the search works without it
  }
  DropSpelling(p);
  p.SpellTried = false;
  SpeltFactors = TSpelt::No;
  p.ReplayedToEnd = false;
  p.Block = &b;
  p.Shape = startShape;
  p.Used = ++PatternUse;
  p.Valid = true;
}

// Puts back the values the replay started from.
void RestoreValues(const TFactorPattern& p) {
  for (std::size_t i = 0; i < p.RowEntries.size(); ++i) p.RowEntries[i]->Value = SavedValues[i];
}

// Takes back the fill-in a replay made (MadeFillIn), newest first (each is
// at the head of its row and column then), and, after a replay in the
// lists, the start's values.
void TakeBackReplay(BlockRec& b, Boolean values) {
  for (auto made = MadeFillIn.rbegin(); made != MadeFillIn.rend(); ++made) {
    const SparseMatrixPointerType node = b.RowHead[made->first];
    b.RowHead[made->first] = node->RowNext;
    b.ColHead[made->second] = node->ColNext;
    GiveSparseNode(node);
  }
  MadeFillIn.clear();
  FillIns = 0;
  if (values)
    for (std::size_t i = 0; i < FoundStart.size(); ++i) FoundStart[i]->Value = SavedValues[i];
}

// Makes a record's fill-in, in the order the search made it, and sets its
// end's entries: those of the start (FoundStart) after the fill-in of each
// row. False on error 75, with what was made taken back.
[[gnu::noinline]] Boolean MakeRecordedFillIn(TFactorPattern& p, BlockRec& b, Integer first, Integer last) {
  std::size_t s = 0;
  for (Integer r = first; r <= last; ++r) {
    const std::size_t begin = r == first ? 0 : p.RowEnd[r - first - 1];
    const std::size_t startBegin = r == first ? 0 : p.StartEnd[r - first - 1];
    const std::size_t made = p.RowEnd[r - first] - begin - (p.StartEnd[r - first] - startBegin);
    for (std::size_t i = begin + made; i < p.RowEnd[r - first]; ++i) p.RowEntries[i] = FoundStart[s++];
  }
  MadeFillIn.clear();
  for (const TFactorPattern::TFill& f : p.Fills) {
    SparseMatrixPointerType node = NewSparseNode(f.Row, f.Col, 0, nullptr);
    if (!node) {
      TakeBackReplay(b, false);
      return false;
    }
    p.RowEntries[f.Entry] = node;
    MadeFillIn.emplace_back(f.Row, f.Col);  // room reserved by the caller
  }
  return true;
}

enum class TReplay {
  Done,       // every step replayed
  Stopped,    // stopped where the values chose another column: the search goes on from there
  Abandoned,  // stopped with nothing changed: the search starts over
};

// Replays the recorded pivot sequence over the current values. Stopped at
// the first step whose column the values would choose differently: done is
// then the last step taken (its elimination made) and lastPivot its pivot's
// magnitude. A spelt replay leaves the entries as they were and its values
// in SpeltWork. A replay of a record with fill-in stops Abandoned, its
// fill-in and values taken back; spelt, it makes the fill-in first.
[[gnu::noinline]] TReplay ReplayPattern(TFactorPattern& p, BlockRec& b, Integer first, Integer last,
                                        Integer& done, Extended& lastPivot) {
  TSparseWork& w = SparseWork;
  const Boolean fillIn = !p.Fills.empty();
  done = first - 1;
  try {
    // Room for the fill-in, so that every piece of it is noted and can be
    // taken back.
    MadeFillIn.reserve(p.Fills.size());
  } catch (const std::bad_alloc&) {
    return TReplay::Abandoned;
  }
  Boolean made = false;  // the recorded fill-in, before the steps
  if (p.ReplayedToEnd && !p.SpellTried) {
    // The recorded steps, complete, as the spelling reads them, over the
    // lists as the steps leave them; the replay sets the steps again one
    // by one.
    p.SpellTried = true;
    if (fillIn && !MakeRecordedFillIn(p, b, first, last)) return TReplay::Abandoned;
    made = fillIn;
    for (Integer k = first; k <= last; ++k) {
      const Integer row = p.RowOfStep[k - first], column = p.ColOfStep[k - first];
      w.RowOfStep[k] = row;
      w.ColOfStep[k] = column;
      w.StepOfRow[row] = k;
      w.StepOfCol[column] = k;
    }
    try {
      SpellElimination(p, b, first, last);
    } catch (const std::bad_alloc&) {
      DropSpelling(p);  // the replay works in the lists as the search does
    }
    for (Integer i = first; i <= last; ++i) {
      w.RowOfStep[i] = 0;
      w.ColOfStep[i] = 0;
    }
    if (!p.Spelt && made) {
      TakeBackReplay(b, false);
      made = false;
    }
  }
  const Boolean spelt = p.Spelt;
  if (spelt && fillIn && !made) {
    if (!MakeRecordedFillIn(p, b, first, last)) return TReplay::Abandoned;
    made = true;
  }
  const std::size_t entries = p.RowEntries.size();
  try {
    if (spelt) SpeltWork.resize(entries);
    else SavedValues.resize(fillIn ? FoundStart.size() : entries);
  } catch (const std::bad_alloc&) {
    if (made) TakeBackReplay(b, false);
    return TReplay::Abandoned;
  }
  // A spelt record's fill-in is made by now, with value 0.
  if (spelt) {
    for (std::size_t i = 0; i < entries; ++i) SpeltWork[i] = p.RowEntries[i]->Value;
  } else if (fillIn) {
    for (std::size_t i = 0; i < FoundStart.size(); ++i) SavedValues[i] = FoundStart[i]->Value;
  } else {
    for (std::size_t i = 0; i < entries; ++i) SavedValues[i] = p.RowEntries[i]->Value;
  }
  for (Integer i = first; i <= last; ++i) {
    w.StepOfRow[i] = 0;
    w.StepOfCol[i] = 0;
    w.ColLen[i] = p.StartColLen[i - first];
  }
  FillIns = 0;
  lastPivot = 0;
  Integer k = first - 1;
  Boolean differs = false;
  if (spelt) {
    k = SpeltSteps(p, first, last, lastPivot, differs);
  } else {
    while (k < last && ErrorNo == 0) {
      PumpCalculationMessages();
      const Integer row = p.RowOfStep[k + 1 - first];
      SparseMatrixPointerType pivot = nullptr;
      const Integer column = ChoosePivotColumn(row, pivot);
      const Extended pivotValue = column != 0 ? Extended{pivot->Value} : 0;
      const Extended magnitude = column != 0 ? std::fabs(pivotValue) : 0;
      if (column != p.ColOfStep[k + 1 - first] || magnitude <= PivotTolerance) {
        differs = true;
        break;
      }
      ++k;
      lastPivot = magnitude;
      w.StepOfRow[row] = k;
      w.RowOfStep[k] = row;
      w.StepOfCol[column] = k;
      w.ColOfStep[k] = column;
      EliminateColumn(row, column, pivotValue);
    }
  }
  if (differs) {
    if (!fillIn) {
      done = k;
      return TReplay::Stopped;
    }
    TakeBackReplay(b, !spelt);
    done = first - 1;
    return TReplay::Abandoned;
  }
  done = k;
  LastStepTaken = k;
  // A recorded run makes its own fill-in on its start and no more; should
  // it have made other, the lists are no longer the recorded ones.
  if (MadeFillIn.size() != p.Fills.size()) p.Valid = false;
  MadeFillIn.clear();
  LastPivotMagnitude = lastPivot;
  LastPivotBlockNo = SolvingBlockNo;
  if (spelt) {
    if (k == last && ErrorNo == 0) SpeltFactors = TSpelt::Eliminated;
    else WriteBackWork(p);
  }
  if (k == last) {
    ++FactorPatternReplays;
    p.ReplayedToEnd = true;
  }
  p.Used = ++PatternUse;
  return TReplay::Done;
}
}  // namespace

Boolean ReuseFactorPattern = true;
Integer FactorPatternReplays = 0;
Cardinal FactorSearchSteps = 0;

void ForgetFactorPattern() {
  for (TFactorPattern& p : Patterns) p = TFactorPattern();
  Active = nullptr;
  SpeltFactors = TSpelt::No;
  std::vector<Extended>().swap(SpeltWork);
  std::vector<TSparseValue>().swap(SavedValues);
  std::vector<SparseMatrixPointerType>().swap(FoundStart);
  std::vector<std::pair<Integer, Integer>>().swap(MadeFillIn);
  StartTaken = TStartTaken();
}

SparseMatrixPointerType NewFillInNode(Integer row, Integer col) {
  SparseMatrixPointerType node = NewSparseNode(row, col, 0, nullptr);
  if (node) {
    ++SparseWork.ColLen[col];
    ++SparseWork.Unpivoted[row];
    try {
      MadeFillIn.emplace_back(row, col);
    } catch (const std::bad_alloc&) {
      MadeFillInLost = true;  // the run is not recorded
    }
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
    ++FactorSearchSteps;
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
        if (magnitude != std::fabs(pivot->Value)) FirstTry = false;
        lastPivot = magnitude;
      }
    } while ((column == 0 || magnitude <= PivotTolerance) && RowsInLists > 0 && tries < rowStop);
    if (tries != 1 || column == 0 || magnitude <= PivotTolerance) FirstTry = false;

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

  FirstTry = FirstTry && k == last && ErrorNo == 0;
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
  FirstTry = true;
  MadeFillIn.clear();
  MadeFillInLost = false;
  for (Integer i = first; i <= last; ++i) {
    w.StepOfRow[i] = 0;
    w.StepOfCol[i] = 0;
    w.ColLen[i] = 0;
  }
  // The column lengths and the rows' counts in one walk, which takes the
  // start for a record too.
  const Integer* stepOfCol = w.StepOfCol.data();
  TStartTaken& taken = StartTaken;
  taken.Valid = false;
  if (ReuseFactorPattern) {
    try {
      taken.End.resize(static_cast<std::size_t>(last - first + 1));
      // The block's entries are among those in use; written in place: a
      // push would reload the vector after every store.
      const std::size_t room = SparseNodesCut() - SparseNodePool.FreeCount;
      if (!taken.Reserve(room)) throw std::bad_alloc();
      TFactorPattern::TStartEntry* const start = taken.Start.get();
      SparseMatrixPointerType* const entries = taken.Entries.get();
      std::size_t i = 0;
      for (Integer r = first; r <= last; ++r) {
        Integer count = 0;
        for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext, ++i) {
          ++w.ColLen[e->Col];
          if (stepOfCol[e->Col] == 0) ++count;
          if (i < room) {
            start[i] = {e->Col, e->VarNo};
            entries[i] = e;
          }
        }
        w.Unpivoted[r] = count;
        taken.End[r - first] = static_cast<std::uint32_t>(i);
      }
      taken.Count = i;
      // Entries made elsewhere (new) are not counted: then no record.
      taken.Valid = i <= room;
    } catch (const std::bad_alloc&) {
      // Counted again without taking the start: no record.
      for (Integer i = first; i <= last; ++i) w.ColLen[i] = 0;
    }
  }
  if (!taken.Valid) {
    for (Integer r = first; r <= last; ++r) {
      Integer count = 0;
      for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) {
        ++w.ColLen[e->Col];
        if (stepOfCol[e->Col] == 0) ++count;
      }
      w.Unpivoted[r] = count;
    }
  }
  StartCountLists(first, last, true);
  SearchSteps(first, last, first - 1, 0);
}

void ScaleFactors() {
  BlockRec& b = *CurrentBlock;
  const TSparseWork& w = SparseWork;
  if (SpeltFactors == TSpelt::Eliminated) {
    // The loop below on SpeltWork: each step's row scaled by its pivot.
    const TFactorPattern& p = *Active;
    Extended* v = SpeltWork.data();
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
    WriteBackWork(p);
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
  const Boolean reuse = ReuseFactorPattern && ErrorNo == 0;
  SpeltFactors = TSpelt::No;
  Active = nullptr;
  // Recorded lists are as the rebuild leaves them, so it would change nothing.
  TFactorPattern* start = reuse ? ListsAsRecorded(b, first, last) : nullptr;
  if (!start) {
    RebuildColumnLists();
    if (reuse) start = RebuiltListsRecorded(b, first, last);
  }
  const Cardinal startShape = SparseListsShape;
  // SparseFactor clears StepOfRow and StepOfCol itself.
  for (Integer i = first; i <= last; ++i) {
    w.RowOfStep[i] = 0;
    w.ColOfStep[i] = 0;
    w.InCountList[i] = 0;
  }
  FillIns = 0;
  MadeFillIn.clear();
  MadeFillInLost = false;
  Integer done = first - 1;
  Extended lastPivot = 0;
  LastStepTaken = done;
  const TReplay replay = start ? ReplayPattern(*start, b, first, last, done, lastPivot) : TReplay::Abandoned;
  if (replay == TReplay::Done) {
    Active = start;
  } else {
    // A spelt replay left the entries as they were.
    const Boolean spelt = start && start->Spelt;
    // The start is a recorded one, or the lists as the rebuild left them.
    Boolean recordable = true;
    Boolean searchedFromStart = false;  // else the search went on from a replay
    if (replay == TReplay::Stopped && ResumeCountLists(first, last, done)) {
      if (spelt) WriteBackWork(*start);
      // Steps up to done were the recorded ones: taken at the first try.
      FirstTry = true;
      SearchSteps(first, last, done, lastPivot);
    } else {
      if (replay == TReplay::Stopped && !spelt) RestoreValues(*start);
      // Fill-in a replay made stays in the lists the search starts on.
      if (FillIns != 0) recordable = false;
      SparseFactor(first, last);
      searchedFromStart = true;
    }
    if (ReuseFactorPattern) {
      if (FirstTry && recordable && ErrorNo == 0) {
        RecordPattern(SlotForRecord(start), b, first, last, startShape, searchedFromStart);
      } else if (start) {
        start->Valid = false;
      }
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
    const TFactorPattern& p = *Active;
    const Extended* v = SpeltWork.data();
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
  // Tables in locals: a store through the pivot table could reach them.
  const Integer* const rowOfStep = w.RowOfStep.data();
  const Integer* const stepOfCol = w.StepOfCol.data();
  const SparseMatrixPointerType* const rowHead = b.RowHead.data();
  SparseMatrixPointerType* const pivotOfRow = w.PivotOfRow.data();
  for (Integer i = b.RowStart, last = b.RowStop; i <= last; ++i) {
    SparseMatrixPointerType pivot = nullptr;
    Extended value = x[i];
    for (SparseMatrixPointerType e = rowHead[rowOfStep[i]]; e; e = e->RowNext) {
      const Integer s = stepOfCol[e->Col];
      if (s < i) value = value - x[s] * e->Value;
      else if (s == i) pivot = e;
    }
    pivotOfRow[i] = pivot;
    x[i] = value;
  }
}

void BackSubstitute(Extended* x) {
  BlockRec& b = *CurrentBlock;
  const TSparseWork& w = SparseWork;
  if (SpeltFactors == TSpelt::Factored) {
    const TFactorPattern& p = *Active;
    const Extended* v = SpeltWork.data();
    for (Integer i = b.RowStop; i >= b.RowStart; --i) {
      const std::size_t step = static_cast<std::size_t>(i - b.RowStart);
      Extended value = x[i];
      for (std::size_t t = p.StepUpper[step], end = p.StepUpper[step + 1]; t < end; ++t)
        value = value - x[p.Upper[t].Step] * v[p.Upper[t].Entry];
      x[i] = value;
    }
    return;
  }
  const Integer* const rowOfStep = w.RowOfStep.data();
  const Integer* const stepOfCol = w.StepOfCol.data();
  const SparseMatrixPointerType* const rowHead = b.RowHead.data();
  for (Integer i = b.RowStop, first = b.RowStart; i >= first; --i) {
    Extended value = x[i];
    for (SparseMatrixPointerType e = rowHead[rowOfStep[i]]; e; e = e->RowNext) {
      const Integer s = stepOfCol[e->Col];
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
