#include "solver/Blocking.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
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
SparseMatrixPointerType LinkSparseNode(BlockRec& b, Integer row, Integer col, Integer varNo) {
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

void AddVariableToRow(Integer row, Integer varNo) {
  BlockRec& b = *CurrentBlock;
  if (varNo < 1 || varNo > b.NVars) return;
  VariableRec* v = b.Variable[varNo];
  if (!v || v->DidJCCalc || v->InUse <= 0) return;
  // A column beyond the unknowns would lie outside every work array.
  if (v->InUse > b.N) return;
  if (!LinkSparseNode(b, row, v->InUse, varNo)) return;
  v->DidJCCalc = true;
  v->DebugUse = 9;
  SparseWork.RowVars.push_back(varNo);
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

}  // namespace

void BuildSparseStructure() {
  BlockRec& b = *CurrentBlock;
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
        const VariableRec* rec = v >= 1 && v <= b.NVars ? b.Variable[v] : nullptr;
        // A variable already in the row, or no unknown, is no entry: no call.
        if (rec && !rec->DidJCCalc && rec->InUse > 0) AddVariableToRow(row, v);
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
    AddCommonVariablesToRow(row, eqn);
    if (ErrorNo == 75) return;
  }
}

Boolean FindAugmentingPath(Integer col, Integer j) {
  BlockRec& b = *CurrentBlock;
  TSparseWork& w = SparseWork;
  // Depth-first search kept on explicit arrays; it visits entries and swaps
  // rows in the order of the recursive formulation.
  Integer depth = 0;
  Integer c = col;
  for (;;) {
    // Enter column c.
    b.LSWR[c] = true;
    w.VisitedCols.push_back(c);
    Integer cheapRow = 0;
    for (SparseMatrixPointerType e = b.ColHead[c]; e; e = e->ColNext)
      if (!w.Assigned[e->Row]) {
        cheapRow = e->Row;
        break;
      }
    if (cheapRow) {
      SwapRows(cheapRow, j);
      for (Integer d = depth; d >= 1; --d) SwapRows(w.Path[d], j);
      return true;
    }
    ++depth;
    w.Cursor[depth] = b.ColHead[c];
    // Find the next column to enter, backing up while a column is exhausted.
    for (;;) {
      SparseMatrixPointerType e = w.Cursor[depth];
      while (e && b.LSWR[e->Row]) e = e->ColNext;
      if (e) {
        w.Cursor[depth] = e->ColNext;
        w.Path[depth] = static_cast<SmallInt>(e->Row);
        c = e->Row;
        break;
      }
      if (--depth == 0) return false;
    }
  }
}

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
  for (Integer j = b.RowStart; j <= b.RowStop; ++j) {
    w.VisitedCols.clear();
    if (FindAugmentingPath(j, j)) w.Assigned[j] = 1;
    for (Integer c : w.VisitedCols) b.LSWR[c] = false;
  }
  w.VisitedCols.clear();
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

  if (b.NEqns == b.NVarRefNo) {
    SplitIntoBlocks();
    // The split left column lists through dropped entries; relink them all
    // (each column keeps only rows of its own block now).
    RebuildColumnsOnly(b, 1, n);
  }
  RebuildColumnLists();
}

void BlockEquations(BlockRec* block) {
  if (block) CurrentBlock = block;
  if (!CurrentBlock) return;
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
  for (BlockRec* b : BlockList) {
    if (!b || b->RowHead.empty()) continue;
    CurrentBlock = b;
    PartitionBlock();
    if (ErrorNo != 0) break;
  }
  CurrentBlock = MainBlock;
}

namespace {
// The pool and work arrays sized by the last model go with it: a large model
// would otherwise hold its matrices' memory through every later document.
// The recorded factor pattern names pooled entries, so it goes first.
void FreeSparseMatricesOfDocument() {
  FreeSparseMatrix(nullptr);
  ForgetFactorPattern();
  ClearSparseNodePool();
  SparseWork = TSparseWork();
}
[[maybe_unused]] const bool SparseMatricesResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::SparseMatrices, FreeSparseMatricesOfDocument), true);
}  // namespace
