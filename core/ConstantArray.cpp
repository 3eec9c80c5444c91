#include "core/ConstantArray.h"

#include <cstring>

namespace {

// The element after a shared block's values: its users and its link in the
// pool's chain of the same hash slot.
struct Tail {
  Tail* next;
  std::uint32_t users;
  std::uint32_t n;  // the values before it
};
static_assert(sizeof(Tail) <= sizeof(Extended) && alignof(Tail) <= alignof(Extended));

// A hash of the chains of shared blocks. Plain fields, so that records
// freed at the end of the program find it still there.
struct Pool {
  Tail** slots = nullptr;
  std::size_t mask = 0;  // slots - 1, a power of two less one
  std::size_t count = 0;
};
constinit Pool pool;

constexpr std::size_t FirstSlots = 256;
// Past this many blocks an array stays its own.
constexpr std::size_t MostShared = std::size_t{1} << 22;
// Below this many unused bytes a copy is dearer than the room it returns.
constexpr std::size_t WorthFitting = 64;
// A long double's significant bytes; the rest of its 16 are padding.
constexpr std::size_t ValueBytes = 10;

Tail* TailOf(const Extended* values, std::size_t n) {
  return reinterpret_cast<Tail*>(const_cast<Extended*>(values + n));
}
Extended* ValuesOf(Tail* t) { return reinterpret_cast<Extended*>(t) - t->n; }

std::uint64_t HashOf(const Extended* values, std::size_t n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint64_t mantissa;
    std::uint16_t top;
    std::memcpy(&mantissa, &values[k], 8);
    std::memcpy(&top, reinterpret_cast<const char*>(&values[k]) + 8, 2);
    h = (h ^ mantissa) * 0xFF51AFD7ED558CCDull;
    h = (h ^ top ^ (h >> 29)) * 0xC4CEB9FE1A85EC53ull;
  }
  return h ^ (h >> 32);
}

bool SameBits(const Extended* a, const Extended* b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (std::memcmp(&a[k], &b[k], ValueBytes) != 0) return false;
  return true;
}

Tail* Find(std::uint64_t hash, const Extended* values, std::size_t n) {
  if (pool.slots == nullptr) return nullptr;
  for (Tail* t = pool.slots[hash & pool.mask]; t != nullptr; t = t->next)
    if (t->n == n && SameBits(ValuesOf(t), values, n)) return t;
  return nullptr;
}

// Room for one block more; false when there is none to be had.
bool Ready() {
  if (pool.count >= MostShared) return false;
  if (pool.slots != nullptr && pool.count <= pool.mask) return true;
  const std::size_t size = pool.slots == nullptr ? FirstSlots : (pool.mask + 1) * 2;
  auto* slots = static_cast<Tail**>(std::calloc(size, sizeof(Tail*)));
  if (slots == nullptr) return pool.slots != nullptr;  // longer chains then
  if (pool.slots != nullptr) {
    for (std::size_t s = 0; s <= pool.mask; ++s)
      for (Tail* t = pool.slots[s]; t != nullptr;) {
        Tail* next = t->next;
        Tail*& head = slots[HashOf(ValuesOf(t), t->n) & (size - 1)];
        t->next = head;
        head = t;
        t = next;
      }
    std::free(pool.slots);
  }
  pool.slots = slots;
  pool.mask = size - 1;
  return true;
}

void Unlink(Tail* t) {
  Tail** link = &pool.slots[HashOf(ValuesOf(t), t->n) & pool.mask];
  while (*link != t) link = &(*link)->next;
  *link = t->next;
  if (--pool.count == 0) {
    std::free(pool.slots);
    pool = Pool{};
  }
}

}  // namespace

bool ConstantArray::Share() noexcept {
  if (Shared() || n_ == 0) return false;
  const std::uint64_t hash = HashOf(p_, n_);
  if (Tail* t = Find(hash, p_, n_)) {
    std::free(p_);
    p_ = ValuesOf(t);
    cap_ = n_ | SharedBit;
    ++t->users;
    return true;
  }
  const std::size_t want = static_cast<std::size_t>(n_) + 1;
  Extended* const before = p_;
  const bool ready = Ready();
  if (!ready || cap_ < want || (cap_ - want) * sizeof(Extended) >= WorthFitting) {
    const std::size_t room = ready ? want : n_;
    if (cap_ != room && (room > cap_ || (cap_ - room) * sizeof(Extended) >= WorthFitting)) {
      void* q = std::realloc(p_, room * sizeof(Extended));
      if (q == nullptr) return false;
      p_ = static_cast<Extended*>(q);
      cap_ = static_cast<std::uint32_t>(room);
    }
  }
  if (ready && cap_ >= want) {
    Tail* t = TailOf(p_, n_);
    Tail*& head = pool.slots[hash & pool.mask];
    t->next = head;
    t->users = 1;
    t->n = n_;
    head = t;
    ++pool.count;
    cap_ = n_ | SharedBit;
  }
  return p_ != before;
}

std::size_t ConstantArray::SharedBlocks() noexcept { return pool.count; }

void ConstantArray::Join(const ConstantArray& o) noexcept {
  p_ = o.p_;
  n_ = o.n_;
  cap_ = o.cap_;
  ++TailOf(p_, n_)->users;
}

void ConstantArray::Leave() noexcept {
  Tail* t = TailOf(p_, n_);
  if (--t->users != 0) return;
  Unlink(t);
  std::free(p_);
}

void ConstantArray::Unshare(size_type n) {
  Tail* t = TailOf(p_, n_);
  if (t->users == 1) {
    // The only user takes the block back; its tail becomes room.
    Unlink(t);
    cap_ = n_ + 1;
    if (n > cap_) Resize(n);
    return;
  }
  const size_type room = std::max<size_type>(n, n_);
  if (room > RoomBits) throw std::bad_alloc();
  void* q = std::malloc(room * sizeof(Extended));
  if (q == nullptr) throw std::bad_alloc();
  std::memcpy(q, p_, n_ * sizeof(Extended));
  --t->users;
  p_ = static_cast<Extended*>(q);
  cap_ = static_cast<std::uint32_t>(room);
}
