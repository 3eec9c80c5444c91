#include "core/ConstantArray.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// A shared block keeps its bookkeeping in the six bytes that pad its first
// value (a long double's significant bytes are its first ten): the length
// of the block in two, its users in four. So sharing costs a block nothing
// but its slot in the pool.
constexpr std::size_t LengthAt = 10, UsersAt = 12;
constexpr std::size_t LongestShared = 0xFFFF;

std::size_t LengthOf(const Extended* values) {
  std::uint16_t n;
  std::memcpy(&n, reinterpret_cast<const char*>(values) + LengthAt, sizeof n);
  return n;
}
std::uint32_t UsersOf(const Extended* values) {
  std::uint32_t users;
  std::memcpy(&users, reinterpret_cast<const char*>(values) + UsersAt, sizeof users);
  return users;
}
void SetUsers(Extended* values, std::uint32_t users) {
  std::memcpy(reinterpret_cast<char*>(values) + UsersAt, &users, sizeof users);
}
void SetLength(Extended* values, std::size_t n) {
  const auto length = static_cast<std::uint16_t>(n);
  std::memcpy(reinterpret_cast<char*>(values) + LengthAt, &length, sizeof length);
}

static_assert(sizeof(Extended) == 16);

// Every bit of x moves every bit of the result: the values of a model's
// lines often differ only in the high bits of their mantissas.
std::uint64_t Mixed(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}

std::uint64_t HashOf(const Extended* values, std::size_t n) {
  std::uint64_t h = n;
  for (std::size_t k = 0; k < n; ++k) {
    std::uint64_t mantissa;
    std::uint16_t top;
    std::memcpy(&mantissa, &values[k], 8);
    std::memcpy(&top, reinterpret_cast<const char*>(&values[k]) + 8, 2);
    h = (h ^ mantissa) * 0x9E3779B97F4A7C15ull + top;
  }
  return Mixed(h);
}


// The shared blocks by the hash of their values, found by a linear probe; a
// block that went leaves a marker that probes pass over until the next
// rebuild. A slot holds the block's address with the top bits of its hash
// above it (addresses take 47 bits), so that a probe passes most blocks
// without reading them. Plain fields, so that records freed at the end of
// the program find it still there.
using Slot = std::uintptr_t;
constexpr Slot Empty = 0, Gone = 1;
constexpr int TagShift = 48;
constexpr Slot AddressBits = (Slot{1} << TagShift) - 1;

Slot TagOf(std::uint64_t hash) { return static_cast<Slot>(hash) & ~AddressBits; }
Slot SlotOf(const Extended* p, std::uint64_t hash) { return reinterpret_cast<Slot>(p) | TagOf(hash); }
Extended* BlockOf(Slot s) { return reinterpret_cast<Extended*>(s & AddressBits); }

struct Pool {
  Slot* slots = nullptr;
  std::size_t mask = 0;  // slots - 1, the slots a power of two
  std::size_t count = 0;
  std::size_t gone = 0;
};
constinit Pool pool;

constexpr std::size_t FirstSlots = 256;
// Past this many blocks an array stays its own.
constexpr std::size_t MostShared = std::size_t{1} << 22;
// Below this many unused bytes a copy is dearer than the room it returns.
constexpr std::size_t WorthFitting = 64;

Extended* Find(std::uint64_t hash, const Extended* values, std::size_t n) {
  if (pool.slots == nullptr) return nullptr;
  const Slot tag = TagOf(hash);
  for (std::size_t i = hash & pool.mask;; i = (i + 1) & pool.mask) {
    const Slot s = pool.slots[i];
    if (s == Empty) return nullptr;
    if (s == Gone || (s & ~AddressBits) != tag) continue;
    Extended* p = BlockOf(s);
    if (LengthOf(p) == n && SameValuesBits(p, values, n)) return p;
  }
}

// Puts p in the first free slot of its probe; whether that slot held a marker.
bool Place(Slot* slots, std::size_t mask, std::uint64_t hash, const Extended* p) {
  std::size_t i = hash & mask;
  while (slots[i] != Empty && slots[i] != Gone) i = (i + 1) & mask;
  const bool marker = slots[i] == Gone;
  slots[i] = SlotOf(p, hash);
  return marker;
}

// Room for one block more, at most three slots in four taken; false when
// there is none to be had.
bool Ready() {
  if (pool.count >= MostShared) return false;
  const std::size_t size = pool.mask + 1;
  if (pool.slots != nullptr && (pool.count + pool.gone + 1) * 4 <= size * 3) return true;
  const std::size_t wanted = pool.slots == nullptr ? FirstSlots : (pool.count + 1) * 2 > size ? size * 2 : size;
  auto* slots = static_cast<Slot*>(std::calloc(wanted, sizeof(Slot)));
  if (slots == nullptr) return pool.slots != nullptr && (pool.count + pool.gone + 1) < size;
  if (pool.slots != nullptr) {
    for (std::size_t i = 0; i < size; ++i)
      if (const Slot s = pool.slots[i]; s != Empty && s != Gone) {
        const Extended* p = BlockOf(s);
        Place(slots, wanted - 1, HashOf(p, LengthOf(p)), p);
      }
    std::free(pool.slots);
  }
  pool.slots = slots;
  pool.mask = wanted - 1;
  pool.gone = 0;
  return true;
}

void Remove(const Extended* p) {
  const std::uint64_t hash = HashOf(p, LengthOf(p));
  const Slot mine = SlotOf(p, hash);
  std::size_t i = hash & pool.mask;
  while (pool.slots[i] != mine) i = (i + 1) & pool.mask;
  pool.slots[i] = Gone;
  ++pool.gone;
  if (--pool.count == 0) {
    std::free(pool.slots);
    pool = Pool{};
  }
}

}  // namespace

bool SameValuesBits(const Extended* a, const Extended* b, std::size_t n) {
  static_assert(sizeof(Extended) == 16);
  // The value's 10 bytes, not the 6 that pad it.
  const __m128i value = _mm_set_epi32(0, 0xffff, -1, -1);
  __m128i differ = _mm_setzero_si128();
  for (std::size_t k = 0; k < n; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    differ = _mm_or_si128(differ, _mm_and_si128(_mm_xor_si128(x, y), value));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xffff;
}

bool ConstantArray::Share() noexcept {
  if (Shared() || n_ == 0) return false;
  const std::uint64_t hash = HashOf(p_, n_);
  if (Extended* found = Find(hash, p_, n_)) {
    std::free(p_);
    p_ = found;
    cap_ = n_ | SharedBit;
    SetUsers(found, UsersOf(found) + 1);
    return true;
  }
  Extended* const before = p_;
  if ((cap_ - n_) * sizeof(Extended) >= WorthFitting) {
    if (void* q = std::realloc(p_, n_ * sizeof(Extended))) {
      p_ = static_cast<Extended*>(q);
      cap_ = n_;
    }
  }
  if (n_ <= LongestShared && (reinterpret_cast<Slot>(p_) & ~AddressBits) == 0 && Ready()) {
    SetLength(p_, n_);
    SetUsers(p_, 1);
    if (Place(pool.slots, pool.mask, hash, p_)) --pool.gone;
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
  SetUsers(p_, UsersOf(p_) + 1);
}

void ConstantArray::Leave() noexcept {
  const std::uint32_t users = UsersOf(p_) - 1;
  if (users != 0) {
    SetUsers(p_, users);
    return;
  }
  Remove(p_);
  std::free(p_);
}

void ConstantArray::Unshare(size_type n) {
  const std::uint32_t users = UsersOf(p_);
  if (users == 1) {
    // The only user takes the block back.
    Remove(p_);
    cap_ = n_;
    if (n > cap_) Resize(n);
    return;
  }
  const size_type room = std::max<size_type>(n, n_);
  if (room > RoomBits) throw std::bad_alloc();
  void* q = std::malloc(room * sizeof(Extended));
  if (q == nullptr) throw std::bad_alloc();
  std::memcpy(q, p_, n_ * sizeof(Extended));
  SetUsers(p_, users - 1);
  p_ = static_cast<Extended*>(q);
  cap_ = static_cast<std::uint32_t>(room);
}
