#include "solver/Blocking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "platform/Process.h"
#include "solver/Bounds.h"
#include "solver/SolverState.h"
#include "solver/SparseLU.h"
#include "solver/SparseWork.h"

// The partition keeps rows and visit numbers in SmallInt arrays.
static_assert(MaxSolvableUnknowns <= INT16_MAX && SparseMatrixVectorCapacity <= INT16_MAX);

namespace {

void ShowErrorAlert() { ShowAlert(GetMessageText(ErrorNo), 0, true); }

Integer HeadLimit(const BlockRec& b) { return static_cast<Integer>(b.RowHead.size()) - 1; }

// Gives back the entries of rows 1..max(NVars, NEqns) of one block.
void FreeBlockEntries(BlockRec& b) {
  if (b.RowHead.empty()) return;
  ++SparseListsVersion;
  ++SparseListsShape;
  Integer limit = std::min<Integer>(std::max<Integer>(b.NVars, b.NEqns), HeadLimit(b));
  Integer colLimit = std::min<Integer>(limit, static_cast<Integer>(b.ColHead.size()) - 1);
  for (Integer i = 1; i <= limit; ++i) {
    GiveSparseRow(b.RowHead[i]);
    b.RowHead[i] = nullptr;
  }
  // Column lists link the same entries: never leave them pointing into the pool.
  for (Integer i = 1; i <= colLimit; ++i) b.ColHead[i] = nullptr;
}

// Column lists of positions first..last from the row lists, in ascending row
// order; the row lists are left as they are.
void RebuildColumnsOnly(BlockRec& b, Integer first, Integer last) {
  ++SparseListsShape;
  for (Integer c = first; c <= last; ++c) b.ColHead[c] = nullptr;
  for (Integer r = last; r >= first; --r)
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) {
      e->ColNext = b.ColHead[e->Col];
      b.ColHead[e->Col] = e;
    }
}

// Grows the row equations of b to every row of RowHead and row; false
// (error 75) when memory runs out.
[[gnu::noinline, gnu::cold]] bool CoverRowEquations(BlockRec& b, Integer row) {
  try {
    b.RowEqn.resize(std::max(b.RowHead.size(), static_cast<std::size_t>(row) + 1), nullptr);
  } catch (const std::bad_alloc&) {
    SetError(75);
    return false;
  }
  return true;
}

// The row equations of first..last moved as MoveHeads moves the row lists.
// Returns false (error 75) when memory runs out.
bool MoveRowEquations(BlockRec& b, const std::vector<Integer>& p, Integer first, Integer last) {
  std::vector<EquationRecHndl>& eqns = b.RowEqn;
  if (eqns.empty()) return true;
  try {
    const std::vector<EquationRecHndl> was(eqns.begin() + first, eqns.begin() + last + 1);
    for (Integer i = first; i <= last; ++i) {
      const Integer from = p[i];
      eqns[i] = from >= first && from <= last ? was[from - first] : nullptr;
    }
  } catch (const std::bad_alloc&) {
    SetError(75);
    return false;
  }
  return true;
}

void MoveHeads(SparseMatrixVector& heads, const std::vector<Integer>& p, Integer first, Integer last,
               bool rows) {
  std::vector<SparseMatrixPointerType>& copy = SparseWork.Cursor;
  if (rows && !MoveRowEquations(*CurrentBlock, p, first, last)) return;
  ++SparseListsVersion;
  ++SparseListsShape;
  for (Integer i = first; i <= last; ++i) copy[i] = heads[i];
  for (Integer i = first; i <= last; ++i) {
    SparseMatrixPointerType head = copy[p[i]];
    heads[i] = head;
    if (rows) {
      for (SparseMatrixPointerType e = head; e; e = e->RowNext) e->Row = static_cast<SmallInt>(i);
    } else {
      for (SparseMatrixPointerType e = head; e; e = e->ColNext) e->Col = static_cast<SmallInt>(i);
    }
  }
}

const BlockRec* keepOperandsOf = nullptr;
TChainOperands* keptOperands = nullptr;

bool PermutationRangeOk(const BlockRec& b) {
  return b.RowStart >= 1 && b.RowStop <= HeadLimit(b) &&
         b.RowStop < static_cast<Integer>(SparseWork.Cursor.size());
}

}  // namespace

TKeepPartitionOperands::TKeepPartitionOperands(const BlockRec* block, TChainOperands* into)
    : heldBlock_(keepOperandsOf), heldInto_(keptOperands) {
  keepOperandsOf = block;
  keptOperands = into;
}

TKeepPartitionOperands::~TKeepPartitionOperands() {
  keepOperandsOf = heldBlock_;
  keptOperands = heldInto_;
}

namespace {

// NewSparseNode but for the row's equation, which the caller records.
[[gnu::always_inline]] inline SparseMatrixPointerType LinkSparseNode(BlockRec& b, Integer row, Integer col,
                                                                     Integer varNo) {
  SparseMatrixPointerType node = TakeSparseNode(row, col, varNo);
  if (!node) return nullptr;
  node->RowNext = b.RowHead[row];
  b.RowHead[row] = node;
  node->ColNext = b.ColHead[col];
  b.ColHead[col] = node;
  return node;
}

}  // namespace

SparseMatrixPointerType NewSparseNode(Integer row, Integer col, Integer varNo, EquationRecHndl eqn) {
  BlockRec& b = *CurrentBlock;
  if (varNo != 0) {
    if (static_cast<std::size_t>(row) >= b.RowEqn.size() && !CoverRowEquations(b, row)) return nullptr;
    b.RowEqn[static_cast<std::size_t>(row)] = eqn;
  }
  return LinkSparseNode(b, row, col, varNo);
}

void FreeSparseMatrix(BlockRec* block) {
  if (block) {
    FreeBlockEntries(*block);
    return;
  }
  // A nested solve must not free the lists its caller is walking: the
  // outermost solve frees them when it ends.
  if (SolveNestingDepth > 1) {
    SparseFreePending = true;
    return;
  }
  for (BlockRec* b : BlockList)
    if (b) FreeBlockEntries(*b);
  CurrentBlock = MainBlock;
}

void RebuildColumnLists() {
  BlockRec& b = *CurrentBlock;
  if (b.RowHead.empty()) return;
  Integer first = std::max<Integer>(b.RowStart, 1);
  Integer last = std::min<Integer>(b.RowStop, HeadLimit(b));
  if (first > last) return;
  // Lists this rebuild left, unchanged since (no entry made, given back or
  // relinked), are as it would leave them again: a factorisation right
  // after the partition finds them so.
  struct TRebuilt {
    const BlockRec* Block = nullptr;
    Integer First = 0, Last = 0;
    Cardinal Shape = 0;
  };
  static TRebuilt rebuilt;
  if (rebuilt.Block == &b && rebuilt.First == first && rebuilt.Last == last && rebuilt.Shape == SparseListsShape)
    return;
  ++SparseListsShape;
  for (Integer c = first; c <= last; ++c) b.ColHead[c] = nullptr;
  for (Integer r = last; r >= first; --r) {
    for (SparseMatrixPointerType e = b.RowHead[r]; e;) {
      SparseMatrixPointerType next = e->RowNext;
      if (e->Col >= first && e->Col <= last) {
        e->ColNext = b.ColHead[e->Col];
        b.ColHead[e->Col] = e;
      } else {
        // Dropped from the row lists below: back to the pool.
        GiveSparseNode(e);
      }
      e = next;
    }
  }
  for (Integer r = first; r <= last; ++r) b.RowHead[r] = nullptr;
  for (Integer c = last; c >= first; --c)
    for (SparseMatrixPointerType e = b.ColHead[c]; e; e = e->ColNext) {
      e->RowNext = b.RowHead[e->Row];
      b.RowHead[e->Row] = e;
    }
  rebuilt = {&b, first, last, SparseListsShape};
}

void PermuteRows(const std::vector<Integer>& p) {
  BlockRec& b = *CurrentBlock;
  if (!PermutationRangeOk(b)) return;
  MoveHeads(b.RowHead, p, b.RowStart, b.RowStop, true);
}

void PermuteColumns(const std::vector<Integer>& p) {
  BlockRec& b = *CurrentBlock;
  if (!PermutationRangeOk(b)) return;
  MoveHeads(b.ColHead, p, b.RowStart, b.RowStop, false);
}

void PermuteRowsAndColumns(const std::vector<Integer>& p) {
  PermuteRows(p);
  PermuteColumns(p);
}

// ---- partition -------------------------------------------------------------------------

namespace {

// Enters unknown v (variable varNo, not yet in the row) into row.
inline void EnterUnknown(BlockRec& b, Integer row, Integer varNo, VariableRec& v) {
  // A column beyond the unknowns would lie outside every work array.
  if (v.InUse > b.N) return;
  if (!LinkSparseNode(b, row, v.InUse, varNo)) return;
  v.DidJCCalc = true;
  v.DebugUse = 9;
  SparseWork.RowVars.push_back(varNo);
}

}  // namespace

void AddVariableToRow(Integer row, Integer varNo) {
  BlockRec& b = *CurrentBlock;
  if (varNo < 1 || varNo > b.NVars) return;
  VariableRec* v = b.Variable[varNo];
  if (!v || v->DidJCCalc || v->InUse <= 0) return;
  EnterUnknown(b, row, varNo, *v);
}

void AddCommonVariablesToRow(Integer row, EquationRecHndl eqn) {
  BlockRec& b = *CurrentBlock;
  for (FunctionRefHndl ref = eqn->FirstFuncRefHndl; ref; ref = ref->next) {
    Integer f = ref->theFuncNo;
    if (f <= 0 || f > MaxFunctions || !FunctionTable[f] || !FunctionTable[f]->HasCommon) continue;
    for (ParRecHndl par = FunctionTable[f]->FirstParHndl; par; par = par->next)
      if (par->ParVarNo < 0) AddVariableToRow(row, -par->ParVarNo);
  }
  if (CurrentBlock != MainBlock || eqn->CallBlockNo <= 0) return;
  if (eqn->CallBlockNo >= static_cast<Integer>(BlockList.size())) return;
  BlockRec* called = BlockList[eqn->CallBlockNo];
  if (!called) return;
  for (SmallInt vn : called->CommonVarList) {
    if (vn < 1 || vn > called->NVars || !called->Variable[vn]) continue;
    Integer a = called->Variable[vn]->Extras().CommonVarNo;
    if (a <= 0 || a > b.NVars || !b.Variable[a]) continue;
    if (b.Variable[a]->Value != NotComputedValue) AddVariableToRow(row, a);
  }
}

namespace {

// Asks memory for the records of the variables the code of eqn reads.
void PrefetchOperandVariables(const BlockRec& b, const EquationRec& eqn) {
  const Integer* code = eqn.PolArray.data();
  const Integer nCode = std::min<Integer>(eqn.NPols, static_cast<Integer>(eqn.PolArray.size()));
  for (Integer p = 0; p + 1 < nCode; ++p) {
    if (code[p] != CodeVariable) continue;
    const Integer v = code[++p];
    if (v >= 1 && v <= b.NVars) __builtin_prefetch(b.Variable[v]);
  }
}

// The pool, work arrays and factor pattern a New leaves, untouched by a
// model since.
bool sparseRoomLeft = false;

}  // namespace

void BuildSparseStructure() {
  BlockRec& b = *CurrentBlock;
  // A model has the room now: an idle program no longer gives it up.
  sparseRoomLeft = false;
  ++SparseListsVersion;
  ++SparseListsShape;
  const Integer n = b.N;
  for (Integer i = 1; i <= n; ++i) {
    // Nothing else holds these entries: give them back rather than lose them.
    GiveSparseRow(b.RowHead[i]);
    b.RowHead[i] = nullptr;
    b.ColHead[i] = nullptr;
    b.LSWR[i] = false;
    SparseWork.Assigned[i] = 0;
  }
  const Integer nRef = std::min<Integer>(b.NVarRefNo, static_cast<Integer>(b.VarRefNo.size()) - 1);
  std::vector<Integer>& rowVars = SparseWork.RowVars;
  rowVars.clear();

  TChainOperands* keep = keepOperandsOf == &b ? keptOperands : nullptr;
  if (keep) keep->Clear(std::max<Integer>(n, b.NEqns));

  // Every row's equation is recorded once, not with each of its entries.
  if (b.RowEqn.size() < b.RowHead.size() && !CoverRowEquations(b, 0)) return;
  Integer row = 0;
  Integer pos = -1;  // in the chain
  EquationLookahead ahead(b.FirstEqnHndl);
  // Two equations ahead their code has come: ask for their variables too.
  const EquationRec* operandsAhead = b.FirstEqnHndl;
  for (int k = 0; k < 2 && operandsAhead; ++k) operandsAhead = operandsAhead->NextEqn;
  for (EquationRecHndl eqn = b.FirstEqnHndl; eqn; eqn = eqn->NextEqn) {
    CheckUserAbort();
    CurrentEquation = eqn;
    ++pos;
    ahead.Step();
    if (operandsAhead) {
      PrefetchOperandVariables(b, *operandsAhead);
      operandsAhead = operandsAhead->NextEqn;
    }
    if (eqn->Skip) continue;
    ++row;
    if (row > HeadLimit(b)) {
      SetError(26);
      return;
    }
    if (row > n) {
      GiveSparseRow(b.RowHead[row]);
      b.RowHead[row] = nullptr;
      if (row >= static_cast<Integer>(SparseWork.Assigned.size()) && !SparseWork.ReservePartition(row)) return;
      SparseWork.Assigned[row] = 0;
    }
    b.RowEqn[static_cast<std::size_t>(row)] = eqn;
    // The unknowns enter each row once. Only the first row clears the marks
    // of them all; after it only those the previous row set are left set.
    if (row == 1) {
      for (Integer k = 1; k <= nRef; ++k) {
        Integer v = b.VarRefNo[k];
        if (v >= 1 && v <= b.NVars && b.Variable[v]) b.Variable[v]->DidJCCalc = false;
      }
    } else {
      for (Integer v : rowVars) {
        VariableRec* var = b.Variable[v];
        Integer pos = var->InUse;
        if (pos >= 1 && pos <= nRef && b.VarRefNo[pos] == v) var->DidJCCalc = false;
      }
    }
    rowVars.clear();
    if (keep) keep->Start(*eqn, pos);

    const CodeArray& code = eqn->PolArray;
    const Integer nCode = std::min<Integer>(eqn->NPols, static_cast<Integer>(code.size()));
    for (Integer p = 0; p < nCode; ++p) {
      Integer el = code[p];
      // Constants and operators, nearly all of the code, are above the codes looked for.
      if (el > CodeVariable) continue;
      if (el == CodeBindingStart) break;
      if (el == CodeVariable || el == CodeImagVariable) {
        if (++p >= nCode) break;
        Integer v = code[p];
        if (keep) keep->Add(v, el == CodeImagVariable);
        VariableRec* rec = v >= 1 && v <= b.NVars ? b.Variable[v] : nullptr;
        // A variable already in the row, or no unknown, is no entry.
        if (rec && !rec->DidJCCalc && rec->InUse > 0) EnterUnknown(b, row, v, *rec);
        if (rec) {
          const VariableRec& var = *rec;
          if (var.GuessVarNo > 0) AddVariableToRow(row, var.GuessVarNo);
          if (var.LowerVarNo > 0) AddVariableToRow(row, var.LowerVarNo);
          if (var.UpperVarNo > 0) AddVariableToRow(row, var.UpperVarNo);
        }
      } else if (el == CodeLocal || el == CodeGoto || el == CodeNamedConstant) {
        ++p;  // the operand is no element of its own
      } else if (el == CodeTableRun && keep) {
        keep->TableRun();
      }
    }
    // Only a call reaches variables the code does not show.
    if (eqn->FirstFuncRefHndl || eqn->CallBlockNo > 0) AddCommonVariablesToRow(row, eqn);
    if (ErrorNo == 75) return;
  }
}

Cardinal MatchingRenames = 0;

namespace {

// The rows as the matching moves them. Its swaps move row lists and row
// equations at once; the entries learn their new rows once, as the matching
// ends: meanwhile the row an entry names is found at PosOf of it.
struct TMatchingRows {
  std::vector<Integer> PosOf;     // by the row an entry names: its position now
  std::vector<Integer> NamedAt;   // by position: the row its entries name
  Integer Highest = 0;            // no position above it has moved

  // Positions 0..rows, each naming its own row (as between matchings).
  Boolean Reserve(Integer rows) {
    const auto size = static_cast<std::size_t>(rows) + 1;
    const std::size_t had = PosOf.size();
    if (had >= size) return true;
    try {
      PosOf.resize(size);
      NamedAt.resize(size);
    } catch (const std::bad_alloc&) {
      SetError(75);
      return false;
    }
    for (std::size_t r = had; r < size; ++r) PosOf[r] = NamedAt[r] = static_cast<Integer>(r);
    return true;
  }
  Integer At(SparseMatrixPointerType e) const { return PosOf[static_cast<std::size_t>(e->Row)]; }
  void Swap(BlockRec& blk, Integer a, Integer b) {
    if (a == b) return;
    ++SparseListsVersion;
    ++SparseListsShape;
    std::swap(blk.RowHead[a], blk.RowHead[b]);
    if (!blk.RowEqn.empty()) std::swap(blk.RowEqn[a], blk.RowEqn[b]);
    const Integer namedA = NamedAt[static_cast<std::size_t>(a)], namedB = NamedAt[static_cast<std::size_t>(b)];
    NamedAt[static_cast<std::size_t>(a)] = namedB;
    NamedAt[static_cast<std::size_t>(b)] = namedA;
    PosOf[static_cast<std::size_t>(namedB)] = a;
    PosOf[static_cast<std::size_t>(namedA)] = b;
    Highest = std::max(Highest, std::max(a, b));
  }
  // Every moved row's entries name their position; each position names its
  // own row again.
  void Settle(BlockRec& blk) {
    for (Integer r = 1; r <= Highest; ++r) {
      const auto k = static_cast<std::size_t>(r);
      if (NamedAt[k] != r)
        for (SparseMatrixPointerType e = blk.RowHead[r]; e; e = e->RowNext) {
          e->Row = static_cast<SmallInt>(r);
          ++MatchingRenames;
        }
    }
    for (Integer r = 1; r <= Highest; ++r) {
      const auto k = static_cast<std::size_t>(r);
      PosOf[k] = NamedAt[k] = r;
    }
    Highest = 0;
  }
};
TMatchingRows& MatchingRows = *new TMatchingRows();

// A row for column col, unassigned rows first, else by moving the rows
// assigned along a path of columns; the row found comes to position j.
Boolean FindAugmentingPath(BlockRec& b, TMatchingRows& m, Integer col, Integer j) {
  TSparseWork& w = SparseWork;
  // Depth-first search kept on explicit arrays; it visits entries and swaps
  // rows in the order of the recursive formulation.
  Integer depth = 0;
  Integer c = col;
  for (;;) {
    // Enter column c.
    b.LSWR[c] = 1;
    w.VisitedCols.push_back(c);
    Integer cheapRow = 0;
    for (SparseMatrixPointerType e = b.ColHead[c]; e; e = e->ColNext)
      if (const Integer r = m.At(e); !w.Assigned[r]) {
        cheapRow = r;
        break;
      }
    if (cheapRow) {
      m.Swap(b, cheapRow, j);
      for (Integer d = depth; d >= 1; --d) m.Swap(b, w.Path[d], j);
      return true;
    }
    ++depth;
    w.Cursor[depth] = b.ColHead[c];
    // Find the next column to enter, backing up while a column is exhausted.
    for (;;) {
      SparseMatrixPointerType e = w.Cursor[depth];
      while (e && b.LSWR[m.At(e)]) e = e->ColNext;
      if (e) {
        w.Cursor[depth] = e->ColNext;
        c = m.At(e);
        w.Path[depth] = static_cast<SmallInt>(c);
        break;
      }
      if (--depth == 0) return false;
    }
  }
}

}  // namespace

void SwapRows(Integer a, Integer b) {
  if (a == b) return;
  BlockRec& blk = *CurrentBlock;
  ++SparseListsVersion;
  ++SparseListsShape;
  std::swap(blk.RowHead[a], blk.RowHead[b]);
  // Once made, the table covers every row of RowHead.
  if (!blk.RowEqn.empty()) std::swap(blk.RowEqn[a], blk.RowEqn[b]);
  for (SparseMatrixPointerType e = blk.RowHead[a]; e; e = e->RowNext) e->Row = static_cast<SmallInt>(a);
  for (SparseMatrixPointerType e = blk.RowHead[b]; e; e = e->RowNext) e->Row = static_cast<SmallInt>(b);
}

void FindMatching() {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  TMatchingRows& m = MatchingRows;
  if (!m.Reserve(HeadLimit(b))) return;
  for (Integer j = b.RowStart; j <= b.RowStop; ++j) {
    w.VisitedCols.clear();
    if (FindAugmentingPath(b, m, j, j)) w.Assigned[j] = 1;
    for (Integer c : w.VisitedCols) b.LSWR[c] = 0;
  }
  w.VisitedCols.clear();
  m.Settle(b);
}

void FindStrongComponents() {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  const Integer n = b.N;
  b.Blocks = 0;
  if (n <= 0) return;
  // Depth-first search from row 1, then from the lowest row not reached,
  // following each row's entries in list order. Order[r]: the visit number
  // of row r (0 not visited, -1 placed in a block); Low[r]: the lowest visit
  // number reachable from r through rows still on the stack. A row whose
  // Low equals its own number closes a block: itself first, then the stack
  // above it from the top down.
  std::vector<SmallInt>& order = w.Label;
  std::vector<SmallInt>& low = w.Low;
  std::vector<SmallInt>& S = w.Stack;
  std::vector<SmallInt>& P = w.Path;
  for (Integer r = 1; r <= n; ++r) {
    order[r] = 0;
    w.Cursor[r] = b.RowHead[r];
  }
  Integer h = 0, k = 0, i = 0, a = 0, visits = 0;
  Integer lowestFree = 1;  // rows below it have all been visited
  auto enter = [&](Integer r) {
    order[r] = low[r] = static_cast<SmallInt>(++visits);
    S[++h] = static_cast<SmallInt>(r);
    P[++k] = static_cast<SmallInt>(r);
    a = r;
  };
  enter(1);
  while (i != n) {
    SparseMatrixPointerType e = w.Cursor[a];
    if (e) {
      w.Cursor[a] = e->RowNext;
      const Integer c = e->Col;
      if (c == a || c < 1 || c > n) continue;
      if (order[c] == 0)
        enter(c);
      else if (order[c] > 0 && order[c] < low[a])
        low[a] = order[c];
      continue;
    }
    if (low[a] == order[a]) {
      ++b.Blocks;
      w.RowOrder[++i] = a;
      order[a] = -1;
      while (h >= 1 && S[h] != a) {
        w.RowOrder[++i] = S[h];
        order[S[h]] = -1;
        --h;
      }
      if (h < 1) {
        SetError(307);
        return;
      }
      b.StartElem[b.Blocks] = static_cast<SmallInt>(i);
      --h;
    }
    --k;
    if (k < 0) {
      SetError(307);
      return;
    }
    if (k > 0) {
      const Integer parent = P[k];
      if (low[a] < low[parent]) low[parent] = low[a];
      a = parent;
    }
    if (h == 0 && i < n) {
      while (lowestFree <= n && order[lowestFree] != 0) ++lowestFree;
      if (lowestFree > n) {
        SetError(307);
        return;
      }
      k = 0;
      enter(lowestFree);
    }
  }
}

void SplitIntoBlocks() {
  BlockRec& b = *CurrentBlock;
  for (Integer blk = 1; blk <= b.Blocks; ++blk) {
    b.RowStart = static_cast<SmallInt>(blk == 1 ? 1 : b.StartElem[blk - 1] + 1);
    b.RowStop = b.StartElem[blk];
    b.N = b.RowStop - b.RowStart + 1;
    for (Integer r = b.RowStart; r <= b.RowStop; ++r) {
      SparseMatrixPointerType* link = &b.RowHead[r];
      while (*link) {
        SparseMatrixPointerType e = *link;
        if (e->Col < b.RowStart || e->Col > b.RowStop) {
          *link = e->RowNext;
          GiveSparseNode(e);
        } else {
          link = &e->RowNext;
        }
      }
    }
  }
  b.N = b.NVarRefNo;
}

namespace {

// While a partition is recorded: the equations given their block, in order.
std::vector<std::pair<EquationRecHndl, Integer>>* blocksGiven = nullptr;

}  // namespace

void PartitionBlock() {
  BlockRec& b = *CurrentBlock;
  if (b.RowHead.empty() || b.ColHead.empty()) return;
  const Integer n = b.NVarRefNo;
  if (n > MaxSolvableUnknowns || n > HeadLimit(b) || n >= static_cast<Integer>(b.LSWR.size()) ||
      n >= static_cast<Integer>(b.StartElem.size())) {
    SetError(26);
    ShowErrorAlert();
    return;
  }
  if (!SparseWork.ReservePartition(n)) {
    ShowErrorAlert();
    return;
  }
  b.N = n;
  b.RowStart = 1;
  b.RowStop = static_cast<SmallInt>(n);

  BuildSparseStructure();
  if (ErrorNo != 0) {
    ShowErrorAlert();
    return;
  }
  FindMatching();
  FindStrongComponents();
  if (ErrorNo != 0) {
    ShowErrorAlert();
    return;
  }

  // Every equation gets its block, every unknown the first block that uses
  // it (the block that solves it).
  b.StartElem[0] = 0;
  for (Integer v = 1; v <= b.NVars; ++v)
    if (b.Variable[v]) b.Variable[v]->Extra = 0;
  for (Integer blk = 1; blk <= b.Blocks; ++blk) {
    for (Integer pos = b.StartElem[blk - 1] + 1; pos <= b.StartElem[blk]; ++pos) {
      const Integer row = SparseWork.RowOrder[pos];
      const EquationRecHndl eqn = SparseRowEquation(b, row);
      if (blocksGiven && eqn && b.RowHead[row]) blocksGiven->emplace_back(eqn, blk);
      for (SparseMatrixPointerType e = b.RowHead[row]; e; e = e->RowNext) {
        if (eqn && e->VarNo != 0) eqn->Block = blk;
        if (e->VarNo >= 1 && e->VarNo <= b.NVars && b.Variable[e->VarNo]) {
          VariableRec& v = *b.Variable[e->VarNo];
          if (v.Extra <= 0) {
            v.Extra = static_cast<SmallInt>(blk);
            v.DebugBlock = static_cast<SmallInt>(blk);
          }
        }
      }
    }
  }

  PermuteRowsAndColumns(SparseWork.RowOrder);

  // One block keeps every entry (each column is an unknown): the relink
  // below is all a split would come to.
  if (b.NEqns == b.NVarRefNo && b.Blocks > 1) {
    SplitIntoBlocks();
    // The split left column lists through dropped entries; relink them all
    // (each column keeps only rows of its own block now).
    RebuildColumnsOnly(b, 1, n);
  }
  RebuildColumnLists();
}

// ---- a partition kept ------------------------------------------------------------------

Cardinal PartitionsRestored = 0;

namespace {

// What the partition reads of a variable.
struct TVariableRead {
  VariableHndl Rec;
  SmallInt InUse, DebugUse, GuessVarNo, LowerVarNo, UpperVarNo;
  Boolean DidJCCalc;
  bool operator==(const TVariableRead&) const = default;
};
// What it reads of an equation of the chain (the code itself does not change
// while the records live).
struct TEquationRead {
  EquationRecHndl Eqn;
  const Integer* Code;
  Integer NPols;
  std::size_t CodeSize;
  Boolean Skip;
  bool operator==(const TEquationRead&) const = default;
};
// What it gives a variable.
struct TVariableGiven {
  SmallInt DebugUse, DebugBlock, Extra;
  Boolean DidJCCalc;
};
struct TEntryGiven {
  SmallInt Row, Col, VarNo;
};

struct TKeptPartition {
  bool On = false, Held = false;
  // Read.
  Integer NVars = 0, NVarRefNo = 0, NEqns = 0;
  std::vector<SmallInt> VarRefNo;        // 1..NVarRefNo
  std::vector<TVariableRead> Variables;  // 1..NVars
  std::vector<TEquationRead> Equations;  // in chain order
  // Given.
  SmallInt Blocks = 0, RowStart = 0, RowStop = 0;
  Integer N = 0;
  std::vector<SmallInt> StartElem;         // 0..Blocks
  std::vector<EquationRecHndl> RowEqn;     // 1..n
  std::vector<Integer> RowOrder;           // 1..n
  std::vector<Byte> Assigned;              // 1..n
  std::vector<TVariableGiven> Given;       // 1..NVars
  std::vector<std::pair<EquationRecHndl, Integer>> EquationBlocks;
  std::vector<TEntryGiven> Entries;        // row by row, each row in list order
  std::vector<Integer> RowEnd;             // 0..n: where the entries of row r end
  // The operands kept for the visits; out while a pass reads them.
  TChainOperands Operands;
  bool HasOperands = false, OperandsOut = false;
  EquationRecHndl LastEquation = nullptr;

  void Drop() { Held = HasOperands = OperandsOut = false; }
};

// Never destroyed: equations freed as the program ends still tell it.
TKeptPartition& KeptPartition = *new TKeptPartition();

TVariableRead ReadOf(const VariableHndl v) {
  if (!v) return {};
  return {v, v->InUse, v->DebugUse, v->GuessVarNo, v->LowerVarNo, v->UpperVarNo, v->DidJCCalc};
}
TEquationRead ReadOf(const EquationRecHndl e) { return {e, e->PolArray.data(), e->NPols, e->PolArray.size(), e->Skip}; }

// All the value's bytes zero, as in a fresh entry.
bool ZeroValue(SparseMatrixPointerType e) {
  static_assert(TSparseValue::Size >= 10);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&e->Value);
  std::uint64_t low = 0;
  std::uint16_t high = 0;
  std::memcpy(&low, bytes, sizeof low);
  std::memcpy(&high, bytes + sizeof low, sizeof high);
  return (low | high) == 0;
}

// The main block alone, square: what a kept partition can stand for.
BlockRec* KeepableMain() {
  BlockRec* main = MainBlock;
  if (!main || BlockList.size() != 1 || BlockList.front() != main || main->RowHead.empty() || ErrorNo != 0)
    return nullptr;
  if (main->NVarRefNo < 1 || main->NEqns != main->NVarRefNo ||
      static_cast<std::size_t>(main->NVars) >= main->Variable.size() ||
      static_cast<std::size_t>(main->NVarRefNo) >= main->VarRefNo.size())
    return nullptr;
  return main;
}

bool StartRecordingPartition() {
  TKeptPartition& k = KeptPartition;
  if (!k.On || k.Held) return false;
  BlockRec* main = KeepableMain();
  if (!main) return false;
  const BlockRec& b = *main;
  k.NVars = b.NVars;
  k.NVarRefNo = b.NVarRefNo;
  k.NEqns = b.NEqns;
  k.VarRefNo.assign(b.VarRefNo.begin() + 1, b.VarRefNo.begin() + b.NVarRefNo + 1);
  k.Variables.clear();
  k.Variables.reserve(static_cast<std::size_t>(b.NVars));
  for (Integer v = 1; v <= b.NVars; ++v) k.Variables.push_back(ReadOf(b.Variable[static_cast<std::size_t>(v)]));
  k.Equations.clear();
  // About as many equations as unknowns.
  k.Equations.reserve(static_cast<std::size_t>(b.NEqns));
  Integer rows = 0;
  for (EquationRecHndl e = b.FirstEqnHndl; e; e = e->NextEqn) {
    // A call reaches variables of other records.
    if (e->FirstFuncRefHndl || e->CallBlockNo > 0) return false;
    k.Equations.push_back(ReadOf(e));
    if (!e->Skip) ++rows;
  }
  k.EquationBlocks.clear();
  if (rows != b.NVarRefNo) return false;
  blocksGiven = &k.EquationBlocks;
  return true;
}

void FinishRecordingPartition() {
  blocksGiven = nullptr;
  TKeptPartition& k = KeptPartition;
  const BlockRec& b = *MainBlock;
  const Integer n = k.NVarRefNo;
  if (ErrorNo != 0 || b.N != n || b.Blocks < 1 || static_cast<std::size_t>(b.Blocks) >= b.StartElem.size() ||
      static_cast<std::size_t>(n) >= b.RowEqn.size())
    return;
  k.Blocks = b.Blocks;
  k.RowStart = b.RowStart;
  k.RowStop = b.RowStop;
  k.N = b.N;
  k.StartElem.assign(b.StartElem.begin(), b.StartElem.begin() + b.Blocks + 1);
  k.RowEqn.assign(b.RowEqn.begin() + 1, b.RowEqn.begin() + n + 1);
  k.RowOrder.assign(SparseWork.RowOrder.begin() + 1, SparseWork.RowOrder.begin() + n + 1);
  k.Assigned.assign(SparseWork.Assigned.begin() + 1, SparseWork.Assigned.begin() + n + 1);
  k.Given.clear();
  k.Given.reserve(static_cast<std::size_t>(b.NVars));
  for (Integer v = 1; v <= b.NVars; ++v) {
    const VariableRec* var = b.Variable[static_cast<std::size_t>(v)];
    k.Given.push_back(var ? TVariableGiven{var->DebugUse, var->DebugBlock, var->Extra, var->DidJCCalc}
                          : TVariableGiven{});
  }
  k.Entries.clear();
  k.RowEnd.assign(1, 0);
  for (Integer r = 1; r <= n; ++r) {
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) {
      if (!ZeroValue(e)) return;
      k.Entries.push_back({e->Row, e->Col, e->VarNo});
    }
    k.RowEnd.push_back(static_cast<Integer>(k.Entries.size()));
  }
  // Each column runs down the rows, as the partition relinks them: a
  // restore links them so from the rows.
  std::size_t listed = 0;
  for (Integer c = 1; c <= n; ++c) {
    Integer above = 0;
    for (SparseMatrixPointerType e = b.ColHead[c]; e; e = e->ColNext, ++listed) {
      if (e->Col != c || e->Row <= above) return;
      above = e->Row;
    }
  }
  if (listed != k.Entries.size()) return;
  // The pass's operands come over once its visits are done.
  k.HasOperands = false;
  k.OperandsOut = keepOperandsOf == &b && keptOperands;
  k.LastEquation = CurrentEquation;
  k.Held = true;
}

// True when the kept partition was put back (or, memory running out while
// it was, error 75 shown as the partition shows it).
bool RestoreKeptPartition() {
  TKeptPartition& k = KeptPartition;
  if (!k.On || !k.Held) return false;
  BlockRec* main = KeepableMain();
  if (!main) return false;
  BlockRec& b = *main;
  const Integer n = k.NVarRefNo;
  if (b.NVars != k.NVars || b.NVarRefNo != n || b.NEqns != k.NEqns) return false;
  if (!std::equal(k.VarRefNo.begin(), k.VarRefNo.end(), b.VarRefNo.begin() + 1)) return false;
  for (Integer v = 1; v <= b.NVars; ++v)
    if (!(ReadOf(b.Variable[static_cast<std::size_t>(v)]) == k.Variables[static_cast<std::size_t>(v - 1)]))
      return false;
  {
    std::size_t i = 0;
    for (EquationRecHndl e = b.FirstEqnHndl; e; e = e->NextEqn, ++i)
      if (i >= k.Equations.size() || !(ReadOf(e) == k.Equations[i])) return false;
    if (i != k.Equations.size()) return false;
  }
  const bool keepOperands = keepOperandsOf == &b && keptOperands;
  if ((keepOperands && (!k.HasOperands || k.OperandsOut)) || n > HeadLimit(b) ||
      static_cast<std::size_t>(n) >= b.ColHead.size() ||
      static_cast<std::size_t>(n) >= b.LSWR.size() || static_cast<std::size_t>(k.Blocks) >= b.StartElem.size())
    return false;
  try {
    if (b.RowEqn.size() < b.RowHead.size()) b.RowEqn.resize(b.RowHead.size(), nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!SparseWork.ReservePartition(n)) {
    ShowErrorAlert();
    CurrentBlock = main;
    return true;
  }

  ++SparseListsVersion;
  ++SparseListsShape;
  for (Integer i = 1; i <= n; ++i) {
    GiveSparseRow(b.RowHead[i]);
    b.RowHead[i] = nullptr;
    b.ColHead[i] = nullptr;
  }
  for (Integer r = 1; r <= n; ++r) {
    SparseMatrixPointerType* tail = &b.RowHead[r];
    for (Integer e = k.RowEnd[static_cast<std::size_t>(r) - 1]; e < k.RowEnd[static_cast<std::size_t>(r)]; ++e) {
      const TEntryGiven& g = k.Entries[static_cast<std::size_t>(e)];
      SparseMatrixPointerType node = TakeSparseNode(g.Row, g.Col, g.VarNo);
      if (!node) {
        for (Integer i = 1; i <= r; ++i) {
          GiveSparseRow(b.RowHead[i]);
          b.RowHead[i] = nullptr;
        }
        ShowErrorAlert();
        CurrentBlock = main;
        return true;
      }
      *tail = node;
      tail = &node->RowNext;
    }
  }
  RebuildColumnsOnly(b, 1, n);
  for (Integer i = 1; i <= n; ++i) {
    b.LSWR[i] = false;
    b.RowEqn[static_cast<std::size_t>(i)] = k.RowEqn[static_cast<std::size_t>(i - 1)];
    SparseWork.RowOrder[i] = k.RowOrder[static_cast<std::size_t>(i - 1)];
    SparseWork.Assigned[i] = k.Assigned[static_cast<std::size_t>(i - 1)];
  }
  std::copy(k.StartElem.begin(), k.StartElem.end(), b.StartElem.begin());
  b.Blocks = k.Blocks;
  b.RowStart = k.RowStart;
  b.RowStop = k.RowStop;
  b.N = k.N;
  for (Integer v = 1; v <= b.NVars; ++v) {
    VariableRec* var = b.Variable[static_cast<std::size_t>(v)];
    if (!var) continue;
    const TVariableGiven& g = k.Given[static_cast<std::size_t>(v - 1)];
    var->DebugUse = g.DebugUse;
    var->DebugBlock = g.DebugBlock;
    var->Extra = g.Extra;
    var->DidJCCalc = g.DidJCCalc;
  }
  for (const auto& [eqn, blk] : k.EquationBlocks) eqn->Block = blk;
  if (keepOperands) {
    std::swap(*keptOperands, k.Operands);
    k.OperandsOut = true;
  }
  CurrentEquation = k.LastEquation;
  CurrentBlock = main;
  ++PartitionsRestored;
  return true;
}

// The records the kept partition names are going.
void ForgetPartitionOnFreedEquation(const EquationRec*) { KeptPartition.Drop(); }
[[maybe_unused]] const bool PartitionHookRegistered =
    (RegisterFreedEquationHook(ForgetPartitionOnFreedEquation), true);

}  // namespace

void KeepMainPartition() {
  KeptPartition.Drop();
  KeptPartition.On = true;
}

void ReturnPartitionOperands(TChainOperands& operands) {
  TKeptPartition& k = KeptPartition;
  if (!k.OperandsOut) return;
  std::swap(operands, k.Operands);
  k.OperandsOut = false;
  k.HasOperands = k.Held;
}

void ForgetMainPartition() {
  KeptPartition.Drop();
  KeptPartition.On = false;
}

void BlockEquations(BlockRec* block) {
  if (block) CurrentBlock = block;
  if (!CurrentBlock) return;
  const bool mainCurrent = CurrentBlock == MainBlock;
  BlockRec& cur = *CurrentBlock;
  if (cur.NVarRefNo > MaxSolvableUnknowns) {
    SetError(26);
    ShowErrorAlert();
    return;
  }
  for (Integer v = 1; v <= cur.NVars; ++v)
    if (cur.Variable[v]) cur.Variable[v]->DebugBlock = 0;
  if (block) {
    FreeSparseMatrix(block);
    PartitionBlock();
    return;
  }
  FreeSparseMatrix(nullptr);
  // Only with the main block current are all the marks it leaves its own.
  if (mainCurrent && RestoreKeptPartition()) return;
  const bool recording = mainCurrent && StartRecordingPartition();
  for (BlockRec* b : BlockList) {
    if (!b || b->RowHead.empty()) continue;
    CurrentBlock = b;
    PartitionBlock();
    if (ErrorNo != 0) break;
  }
  CurrentBlock = MainBlock;
  if (recording) FinishRecordingPartition();
}

namespace {
// The pool and work arrays sized by the last model go with it: a large model
// would otherwise hold its matrices' memory through every later document.
// The recorded factor pattern names pooled entries, so it goes first.
void GiveUpLeftSparseRoom() {
  if (!sparseRoomLeft) return;
  sparseRoomLeft = false;
  ForgetFactorPattern();
  ClearSparseNodePool();
  SparseWork = TSparseWork();
  MatchingRows = TMatchingRows();
}

// A New leaves the room to the next model, which is often the same one run
// again (a script's RUN after RUN): it takes the pool as it is and its
// factorisation replays the recorded pattern. Left unused until the program
// has been idle a while, the room goes then.
void FreeSparseMatricesOfDocument() {
  KeptPartition = TKeptPartition();
  FreeSparseMatrix(nullptr);
  sparseRoomLeft = true;
}
[[maybe_unused]] const bool SparseMatricesResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::SparseMatrices, FreeSparseMatricesOfDocument),
     AddTrimTask(&GiveUpLeftSparseRoom), true);
}  // namespace
