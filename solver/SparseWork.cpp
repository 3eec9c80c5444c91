#include "solver/SparseWork.h"

#include <algorithm>
#include <functional>
#include <new>

#include "core/ErrorState.h"

TSparseNodePool SparseNodePool;
Cardinal SparseListsVersion = 0;
Cardinal SparseListsShape = 0;
TSparseWork SparseWork;

SparseMatrixPointerType TakeSparseNode(Integer row, Integer col, Integer varNo, EquationRecHndl eqn) {
  ++SparseListsShape;
  SparseMatrixPointerType node = SparseNodePool.FreeList;
  if (node) {
    SparseNodePool.FreeList = node->RowNext;
    --SparseNodePool.FreeCount;
  } else {
    node = new (std::nothrow) SparseMatrixRecordType;
    if (!node) {
      SetError(75);
      return nullptr;
    }
  }
  node->Row = row;
  node->Col = col;
  node->Value = 0;
  node->RowNext = nullptr;
  node->ColNext = nullptr;
  node->VarNo = varNo;
  node->EqnHndl = eqn;
  return node;
}

void GiveSparseNode(SparseMatrixPointerType node) {
  if (!node) return;
  ++SparseListsShape;
  node->ColNext = nullptr;
  node->EqnHndl = nullptr;
  node->RowNext = SparseNodePool.FreeList;
  SparseNodePool.FreeList = node;
  ++SparseNodePool.FreeCount;
}

void GiveSparseRow(SparseMatrixPointerType head) {
  while (head) {
    SparseMatrixPointerType next = head->RowNext;
    GiveSparseNode(head);
    head = next;
  }
}

void ClearSparseNodePool() {
  SparseMatrixPointerType p = SparseNodePool.FreeList;
  while (p) {
    SparseMatrixPointerType next = p->RowNext;
    delete p;
    p = next;
  }
  SparseNodePool.FreeList = nullptr;
  SparseNodePool.FreeCount = 0;
}

void OrderSparseNodePool() {
  std::vector<SparseMatrixPointerType> nodes;
  try {
    nodes.reserve(SparseNodePool.FreeCount);
  } catch (const std::bad_alloc&) {
    return;  // the order is no matter of correctness
  }
  for (SparseMatrixPointerType p = SparseNodePool.FreeList; p; p = p->RowNext) nodes.push_back(p);
  std::sort(nodes.begin(), nodes.end(), std::less<>());
  SparseMatrixPointerType head = nullptr;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    (*it)->RowNext = head;
    head = *it;
  }
  SparseNodePool.FreeList = head;
}

namespace {
template <class T>
void Grow(std::vector<T>& v, std::size_t size) {
  if (v.size() < size) v.resize(size, T{});
}
}  // namespace

Boolean TSparseWork::Reserve(Integer n) {
  if (n < 0) n = 0;
  auto size = static_cast<std::size_t>(n) + 1;
  try {
    Grow(RowOrder, size);
    Grow(Stack, size);
    Grow(Path, size);
    Grow(Label, size);
    Grow(Low, size);
    Grow(Assigned, size);
    Grow(Cursor, size);
    Grow(SearchCol, size);
    Grow(SearchNext, size);
    Grow(SearchRow, size);
    Grow(HeadCopy, size);
    Grow(StepOfRow, size);
    Grow(RowOfStep, size);
    Grow(StepOfCol, size);
    Grow(ColOfStep, size);
    Grow(RowCount, size);
    Grow(CountHead, size + 3);
    Grow(CountNext, size);
    Grow(CountPrev, size);
    Grow(InCountList, size);
    Grow(ColLen, size);
    Grow(PivotOfRow, size);
    Grow(W, size);
    Grow(EntryOfCol, size);
    Grow(Scratch, size);
    // Lists filled by push_back: capacity only.
    VisitedCols.reserve(size);
    RowVars.reserve(size);
  } catch (const std::bad_alloc&) {
    SetError(75);
    return false;
  } catch (const std::length_error&) {
    SetError(75);
    return false;
  }
  return true;
}
