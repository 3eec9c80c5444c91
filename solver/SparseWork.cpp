#include "solver/SparseWork.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>

#include "core/ErrorState.h"

TSparseNodePool SparseNodePool;
Cardinal SparseListsVersion = 0;
Cardinal SparseListsShape = 0;
TSparseWork SparseWork;

namespace {

// The memory entries are cut from. Never destroyed: a block that outlives
// the pool at program end still gives its entries back into it.
struct TSlabs {
  // Entries. Larger slabs would leave more of the last one unused: of
  // 16384, up to half a megabyte, a third of the room of a chain of 12,000
  // single equations.
  static constexpr std::size_t FirstSize = 512, LargestSize = 4096;
  struct TSlab {
    SparseMatrixPointerType Begin;
    std::size_t Size;
  };
  std::vector<TSlab> List;
  std::size_t Used = 0;  // entries cut from the last slab
  std::size_t Cut = 0;   // entries cut from all of them
};
[[gnu::always_inline]] inline TSlabs& Slabs() {
  static TSlabs* slabs = new TSlabs;
  return *slabs;
}

constexpr std::align_val_t NodeAlignment{alignof(SparseMatrixRecordType)};

// A new last slab; false when memory runs out. Apart from the cutting: one
// call in thousands.
[[gnu::noinline]] bool AddSlab(TSlabs& s) {
  const std::size_t size = s.List.empty() ? TSlabs::FirstSize : std::min(2 * s.List.back().Size, TSlabs::LargestSize);
  try {
    s.List.reserve(s.List.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Raw memory: a page is touched when its first entry is cut, not before.
  void* memory = ::operator new(size * sizeof(SparseMatrixRecordType), NodeAlignment, std::nothrow);
  if (!memory) return false;
  s.List.push_back({static_cast<SparseMatrixPointerType>(memory), size});
  s.Used = 0;
  return true;
}

// The next entry of the last slab, with a new slab when it is used up;
// nullptr when memory runs out.
SparseMatrixPointerType CutSparseNode() {
  TSlabs& s = Slabs();
  if ((s.List.empty() || s.Used == s.List.back().Size) && !AddSlab(s)) return nullptr;
  ++s.Cut;
  return new (s.List.back().Begin + s.Used++) SparseMatrixRecordType;
}

std::uintptr_t Address(SparseMatrixPointerType p) { return reinterpret_cast<std::uintptr_t>(p); }

// The slabs in address order, each with the first of its bits in a bitmap
// of all their slots; Find tells the slab of an entry.
class TSlabIndex {
 public:
  struct TRange {
    std::uintptr_t Begin, End;
    std::size_t FirstBit;
    std::size_t Size;
  };
  // Throws bad_alloc.
  TSlabIndex() {
    const TSlabs& s = Slabs();
    ranges_.reserve(s.List.size());
    for (const TSlabs::TSlab& slab : s.List) {
      ranges_.push_back({Address(slab.Begin), Address(slab.Begin + slab.Size), bits_, slab.Size});
      bits_ += (slab.Size + 63) / 64 * 64;
    }
    std::sort(ranges_.begin(), ranges_.end(), [](const TRange& a, const TRange& b) { return a.Begin < b.Begin; });
  }
  const std::vector<TRange>& Ranges() const { return ranges_; }
  std::size_t Bits() const { return bits_; }
  // The slab of node; nullptr when it was not cut from one.
  const TRange* Find(SparseMatrixPointerType node) {
    const std::uintptr_t at = Address(node);
    // Entries given back together mostly share a slab.
    if (last_ && at >= last_->Begin && at < last_->End) return last_;
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), at,
                               [](std::uintptr_t a, const TRange& r) { return a < r.Begin; });
    if (it == ranges_.begin() || at >= (it - 1)->End) return nullptr;
    last_ = &*(it - 1);
    return last_;
  }

 private:
  std::vector<TRange> ranges_;
  std::size_t bits_ = 0;
  const TRange* last_ = nullptr;
};

// Without memory for the index: slab by slab.
Boolean InSlab(SparseMatrixPointerType node) {
  const auto at = Address(node);
  for (const TSlabs::TSlab& slab : Slabs().List)
    if (at >= Address(slab.Begin) && at < Address(slab.Begin + slab.Size)) return true;
  return false;
}

[[maybe_unused]] const bool ReleaseHookSet = (ReleaseSparseNodeHook = GiveSparseNode, true);

}  // namespace

SparseMatrixPointerType CutAndTakeSparseNode(Integer row, Integer col, Integer varNo) {
  ++SparseListsShape;
  SparseMatrixPointerType node = CutSparseNode();
  if (!node) {
    SetError(75);
    return nullptr;
  }
  node->Row = static_cast<SmallInt>(row);
  node->Col = static_cast<SmallInt>(col);
  node->VarNo = static_cast<SmallInt>(varNo);
  return node;
}

void GiveSparseNode(SparseMatrixPointerType node) {
  if (!node) return;
  ++SparseListsShape;
  node->ColNext = nullptr;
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
  std::optional<TSlabIndex> index;
  try {
    index.emplace();
  } catch (const std::bad_alloc&) {
  }
  for (SparseMatrixPointerType p = SparseNodePool.FreeList; p;) {
    SparseMatrixPointerType next = p->RowNext;
    if (index ? index->Find(p) != nullptr : InSlab(p)) {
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

// The free entries cut from slabs are marked in a bitmap of the slabs' slots
// (a bit an entry) and read back slab by slab in address order: no copy of
// the list and no sort, whose scratch would be touched at the end of every
// solve. Entries made elsewhere, few, are sorted and merged in.
void OrderSparseNodePool() {
  std::optional<TSlabIndex> index;
  std::vector<std::uint64_t> marks;
  std::vector<SparseMatrixPointerType> foreign;
  try {
    index.emplace();
    marks.assign(index->Bits() / 64, 0);
    for (SparseMatrixPointerType p = SparseNodePool.FreeList; p; p = p->RowNext) {
      const TSlabIndex::TRange* slab = index->Find(p);
      if (!slab) {
        foreign.push_back(p);
        continue;
      }
      // A pointer difference divides exactly: cheaper than by an entry's size.
      const std::size_t bit =
          slab->FirstBit + static_cast<std::size_t>(p - reinterpret_cast<SparseMatrixPointerType>(slab->Begin));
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
  for (const TSlabIndex::TRange& r : index->Ranges()) {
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
