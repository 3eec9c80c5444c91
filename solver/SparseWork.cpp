#include "solver/SparseWork.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>

#include "core/ErrorState.h"

TSparseNodePool SparseNodePool;
Cardinal SparseListsVersion = 0;
Cardinal SparseListsShape = 0;
TSparseWork SparseWork;

namespace {

// The memory entries are cut from. Never destroyed: a block that outlives
// the pool at program end still gives its entries back into it.
struct TSlabs {
  static constexpr std::size_t FirstSize = 512, LargestSize = 16384;  // entries
  struct TSlab {
    SparseMatrixPointerType Begin;
    std::size_t Size;
  };
  std::vector<TSlab> List;
  std::size_t Used = 0;  // entries cut from the last slab
  std::size_t Cut = 0;   // entries cut from all of them
};
TSlabs& Slabs() {
  static TSlabs* slabs = new TSlabs;
  return *slabs;
}

constexpr std::align_val_t NodeAlignment{alignof(SparseMatrixRecordType)};

// The next entry of the last slab, with a new slab when it is used up;
// nullptr when memory runs out.
SparseMatrixPointerType CutSparseNode() {
  TSlabs& s = Slabs();
  if (s.List.empty() || s.Used == s.List.back().Size) {
    const std::size_t size = s.List.empty() ? TSlabs::FirstSize : std::min(2 * s.List.back().Size, TSlabs::LargestSize);
    try {
      s.List.reserve(s.List.size() + 1);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    // Raw memory: a page is touched when its first entry is cut, not before.
    void* memory = ::operator new(size * sizeof(SparseMatrixRecordType), NodeAlignment, std::nothrow);
    if (!memory) return nullptr;
    s.List.push_back({static_cast<SparseMatrixPointerType>(memory), size});
    s.Used = 0;
  }
  ++s.Cut;
  return new (s.List.back().Begin + s.Used++) SparseMatrixRecordType;
}

Boolean InSlab(SparseMatrixPointerType node) {
  const auto at = reinterpret_cast<std::uintptr_t>(node);
  for (const TSlabs::TSlab& slab : Slabs().List)
    if (at >= reinterpret_cast<std::uintptr_t>(slab.Begin) &&
        at < reinterpret_cast<std::uintptr_t>(slab.Begin + slab.Size))
      return true;
  return false;
}

[[maybe_unused]] const bool ReleaseHookSet = (ReleaseSparseNodeHook = GiveSparseNode, true);

}  // namespace

SparseMatrixPointerType TakeSparseNode(Integer row, Integer col, Integer varNo, EquationRecHndl eqn) {
  ++SparseListsShape;
  SparseMatrixPointerType node = SparseNodePool.FreeList;
  if (node) {
    SparseNodePool.FreeList = node->RowNext;
    --SparseNodePool.FreeCount;
  } else {
    node = CutSparseNode();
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
  SparseMatrixPointerType ours = nullptr;
  std::size_t free = 0;
  for (SparseMatrixPointerType p = SparseNodePool.FreeList; p;) {
    SparseMatrixPointerType next = p->RowNext;
    if (InSlab(p)) {
      p->RowNext = ours;
      ours = p;
      ++free;
    } else {
      delete p;
    }
    p = next;
  }
  TSlabs& s = Slabs();
  if (free == s.Cut) {
    for (const TSlabs::TSlab& slab : s.List) ::operator delete(slab.Begin, NodeAlignment);
    std::vector<TSlabs::TSlab>().swap(s.List);
    s.Used = 0;
    s.Cut = 0;
    ours = nullptr;
    free = 0;
  }
  SparseNodePool.FreeList = ours;
  SparseNodePool.FreeCount = free;
}

std::size_t SparseNodesCut() { return Slabs().Cut; }

namespace {

// Puts distinct entries in address order. The pool of a large block holds
// tens of thousands, given back after every solve: a radix sort of their
// offsets from the lowest, eleven bits a pass, takes two or three passes where
// a comparison sort takes fifteen rounds of comparisons.
void SortByAddress(std::vector<SparseMatrixPointerType>& nodes) {
  constexpr std::size_t SmallEnough = 256;
  constexpr unsigned DigitBits = 11, MostPasses = 4;
  if (nodes.size() < SmallEnough) {
    std::sort(nodes.begin(), nodes.end(), std::less<>());
    return;
  }
  auto address = [](SparseMatrixPointerType p) { return reinterpret_cast<std::uintptr_t>(p); };
  std::uintptr_t lowest = address(nodes.front()), highest = lowest;
  for (SparseMatrixPointerType p : nodes) {
    lowest = std::min(lowest, address(p));
    highest = std::max(highest, address(p));
  }
  constexpr unsigned Shift = std::countr_zero(alignof(SparseMatrixRecordType));
  const std::uintptr_t span = (highest - lowest) >> Shift;
  const unsigned passes = (static_cast<unsigned>(std::bit_width(span)) + DigitBits - 1) / DigitBits;
  if (passes > MostPasses) {
    std::sort(nodes.begin(), nodes.end(), std::less<>());
    return;
  }
  std::vector<SparseMatrixPointerType> other(nodes.size());
  std::vector<std::size_t> count(std::size_t(1) << DigitBits);
  for (unsigned pass = 0; pass < passes; ++pass) {
    const unsigned at = Shift + pass * DigitBits;
    auto digit = [&](SparseMatrixPointerType p) {
      return static_cast<std::size_t>(((address(p) - lowest) >> at) & ((std::uintptr_t(1) << DigitBits) - 1));
    };
    std::fill(count.begin(), count.end(), 0);
    for (SparseMatrixPointerType p : nodes) ++count[digit(p)];
    std::size_t start = 0;
    for (std::size_t& c : count) {
      const std::size_t n = c;
      c = start;
      start += n;
    }
    for (SparseMatrixPointerType p : nodes) other[count[digit(p)]++] = p;
    nodes.swap(other);
  }
}

}  // namespace

void OrderSparseNodePool() {
  std::vector<SparseMatrixPointerType> nodes;
  try {
    nodes.reserve(SparseNodePool.FreeCount);
    for (SparseMatrixPointerType p = SparseNodePool.FreeList; p; p = p->RowNext) nodes.push_back(p);
    SortByAddress(nodes);
  } catch (const std::bad_alloc&) {
    return;  // the order is no matter of correctness
  }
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

// Runs grow; memory that cannot be had is error 75.
template <class GrowAll>
Boolean GrownOrError(GrowAll growAll) {
  try {
    growAll();
  } catch (const std::bad_alloc&) {
    SetError(75);
    return false;
  } catch (const std::length_error&) {
    SetError(75);
    return false;
  }
  return true;
}

}  // namespace

Boolean TSparseWork::ReservePartition(Integer n) {
  if (n < 0) n = 0;
  auto size = static_cast<std::size_t>(n) + 1;
  return GrownOrError([&] {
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
    // Lists filled by push_back: capacity only.
    VisitedCols.reserve(size);
    RowVars.reserve(size);
  });
}

Boolean TSparseWork::Reserve(Integer n) {
  if (!ReservePartition(n)) return false;
  if (n < 0) n = 0;
  auto size = static_cast<std::size_t>(n) + 1;
  return GrownOrError([&] {
    Grow(StepOfRow, size);
    Grow(RowOfStep, size);
    Grow(StepOfCol, size);
    Grow(ColOfStep, size);
    Grow(RowCount, size);
    Grow(Unpivoted, size);
    Grow(CountHead, size + 3);
    Grow(CountNext, size);
    Grow(CountPrev, size);
    Grow(InCountList, size);
    Grow(ColLen, size);
    Grow(PivotOfRow, size);
    Grow(W, size);
    Grow(EntryOfCol, size);
    Grow(Scratch, size);
  });
}
