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

std::uintptr_t Address(SparseMatrixPointerType p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

// The free entries cut from slabs are marked in a bitmap of the slabs' slots
// (a bit an entry) and read back slab by slab in address order: no copy of
// the list and no sort, whose scratch would be touched at the end of every
// solve. Entries made elsewhere, few, are sorted and merged in.
void OrderSparseNodePool() {
  const TSlabs& s = Slabs();
  struct TRange {
    std::uintptr_t Begin, End;
    std::size_t FirstBit;
    std::size_t Size;
  };
  std::vector<TRange> ranges;
  std::vector<std::uint64_t> marks;
  std::vector<SparseMatrixPointerType> foreign;
  try {
    ranges.reserve(s.List.size());
    std::size_t bits = 0;
    for (const TSlabs::TSlab& slab : s.List) {
      ranges.push_back({Address(slab.Begin), Address(slab.Begin + slab.Size), bits, slab.Size});
      bits += (slab.Size + 63) / 64 * 64;
    }
    std::sort(ranges.begin(), ranges.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
    marks.assign(bits / 64, 0);
    const TRange* last = ranges.empty() ? nullptr : ranges.data();
    for (SparseMatrixPointerType p = SparseNodePool.FreeList; p; p = p->RowNext) {
      const std::uintptr_t at = Address(p);
      // Entries given back together mostly share a slab.
      if (!last || at < last->Begin || at >= last->End) {
        auto it = std::upper_bound(ranges.begin(), ranges.end(), at,
                                   [](std::uintptr_t a, const TRange& r) { return a < r.Begin; });
        last = it != ranges.begin() && at < (it - 1)->End ? &*(it - 1) : nullptr;
      }
      if (!last) {
        foreign.push_back(p);
        continue;
      }
      const std::size_t bit = last->FirstBit + (at - last->Begin) / sizeof(SparseMatrixRecordType);
      marks[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    std::sort(foreign.begin(), foreign.end(), std::less<>());
  } catch (const std::bad_alloc&) {
    return;  // the order is no matter of correctness
  }
  SparseMatrixPointerType head = nullptr;
  SparseMatrixPointerType* tail = &head;
  auto append = [&](SparseMatrixPointerType p) {
    *tail = p;
    tail = &p->RowNext;
  };
  std::size_t f = 0;
  for (const TRange& r : ranges) {
    const auto begin = reinterpret_cast<SparseMatrixPointerType>(r.Begin);
    while (f < foreign.size() && Address(foreign[f]) < r.Begin) append(foreign[f++]);
    for (std::size_t word = 0; word < (r.Size + 63) / 64; ++word) {
      for (std::uint64_t m = marks[r.FirstBit / 64 + word]; m != 0; m &= m - 1)
        append(begin + word * 64 + static_cast<std::size_t>(std::countr_zero(m)));
    }
  }
  while (f < foreign.size()) append(foreign[f++]);
  *tail = nullptr;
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
    // A list filled by push_back: capacity only. RowVars holds one row's
    // variables and grows to the widest row by itself.
    VisitedCols.reserve(size);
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
    Grow(EntryOfCol, size);
    Grow(Scratch, size);
  });
}

Boolean TSparseWork::ReserveDense() {
  if (W.size() >= StepOfCol.size()) return true;
  return GrownOrError([&] { Grow(W, StepOfCol.size()); });
}
