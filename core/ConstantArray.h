// The constants of an equation record: a SlimArray's layout and interface
// (block, size and room in 16 bytes) whose block may be shared. Many lines
// of a model carry the very same constants, so a finished array is handed
// to a pool by Share(), which takes an equal block already there instead of
// keeping another copy. A shared block is never written: reading is through
// const access only, and every change (Edit, push_back, pop_back, resize,
// clear, assignment ...) first makes the array its own again. A shared
// array has no room (capacity() == size()), so a caller that checked for
// room before PushInRoom never reaches a shared block.
//
// A shared block keeps its length and its users where they cost nothing,
// in the bytes that pad its first value (no reader looks at them); the last
// user frees it. Like the records, the pool belongs to one thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "core/Types.h"

// n values each of a and b alike in their ten bytes (the six that pad a
// value are not compared).
bool SameValuesBits(const Extended* a, const Extended* b, std::size_t n);

class ConstantArray {
 public:
  using value_type = Extended;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using const_reference = const Extended&;
  using const_pointer = const Extended*;
  using iterator = const Extended*;
  using const_iterator = const Extended*;

  ConstantArray() noexcept = default;
  ConstantArray(std::initializer_list<Extended> items) { Assign(items.begin(), items.size()); }
  explicit ConstantArray(const std::vector<Extended>& items) { Assign(items.data(), items.size()); }
  // A copy of a shared array shares its block too.
  ConstantArray(const ConstantArray& o) {
    if (o.Shared())
      Join(o);
    else
      Assign(o.p_, o.n_);
  }
  ConstantArray(ConstantArray&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) { o.Forget(); }
  ~ConstantArray() { Drop(); }

  ConstantArray& operator=(const ConstantArray& o) {
    if (this == &o) return *this;
    if (o.Shared()) {
      if (o.p_ == p_) return *this;
      Drop();
      Join(o);
    } else {
      LetGo();
      Assign(o.p_, o.n_);
    }
    return *this;
  }
  ConstantArray& operator=(ConstantArray&& o) noexcept {
    if (this != &o) {
      Drop();
      p_ = o.p_;
      n_ = o.n_;
      cap_ = o.cap_;
      o.Forget();
    }
    return *this;
  }
  ConstantArray& operator=(std::initializer_list<Extended> items) {
    LetGo();
    Assign(items.begin(), items.size());
    return *this;
  }
  ConstantArray& operator=(const std::vector<Extended>& items) {
    LetGo();
    Assign(items.data(), items.size());
    return *this;
  }

  // ---- reading
  size_type size() const noexcept { return n_; }
  size_type capacity() const noexcept { return cap_ & RoomBits; }
  bool empty() const noexcept { return n_ == 0; }
  const Extended* data() const noexcept { return p_; }
  const Extended& operator[](size_type i) const noexcept { return p_[i]; }
  const Extended& front() const noexcept { return p_[0]; }
  const Extended& back() const noexcept { return p_[n_ - 1]; }
  const_iterator begin() const noexcept { return p_; }
  const_iterator end() const noexcept { return p_ + n_; }
  const_iterator cbegin() const noexcept { return p_; }
  const_iterator cend() const noexcept { return p_ + n_; }
  std::vector<Extended> ToVector() const { return std::vector<Extended>(begin(), end()); }
  // Whether the block is in the pool (possibly with this array its only user).
  bool Shared() const noexcept { return (cap_ & SharedBit) != 0; }
  // The start of the allocated block, nil when none: what a census counts.
  const void* Block() const noexcept { return p_; }

  // ---- writing: each makes the array its own first
  // The values to change in place.
  std::span<Extended> Edit() {
    if (Shared()) Unshare(n_);
    return {p_, n_};
  }
  void push_back(Extended value) {
    if (n_ >= capacity()) MakeRoom(Grown(1));
    p_[n_++] = value;
  }
  // push_back where the caller checked for room (a shared array has none).
  void PushInRoom(Extended value) noexcept { p_[n_++] = value; }
  void pop_back() {
    if (Shared()) Unshare(n_);
    --n_;
  }
  // Keeps the room of an own block; a shared one is let go.
  void clear() noexcept {
    if (Shared())
      LetGo();
    else
      n_ = 0;
  }
  void reserve(size_type n) {
    if (n > capacity()) MakeRoom(n);
  }
  void resize(size_type n) { resize(n, Extended{}); }
  void resize(size_type n, Extended value) {
    if (n == n_) return;
    if (n > capacity())
      MakeRoom(std::max(n, Grown(n - n_)));
    else if (Shared())
      Unshare(n_);
    if (n > n_) std::fill(p_ + n_, p_ + n, value);
    n_ = static_cast<std::uint32_t>(n);
  }
  void assign(size_type n, Extended value) {
    clear();
    if (n > capacity()) MakeRoom(n);
    std::fill(p_, p_ + n, value);
    n_ = static_cast<std::uint32_t>(n);
  }
  // Gives the room of an own block beyond the size back.
  void shrink_to_fit() {
    if (Shared() || n_ == cap_) return;
    if (n_ == 0) {
      std::free(p_);
      Forget();
      return;
    }
    Resize(n_);
  }
  void swap(ConstantArray& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    std::swap(cap_, o.cap_);
  }

  // Hands the finished array to the pool: an equal block there (the same
  // bits, the same length) is taken and this one freed, or this one goes
  // in. Returns whether the values moved. An array that cannot go in (out
  // of memory, the pool full) stays its own, with its room given back as a
  // finished array's.
  bool Share() noexcept;
  // The blocks in the pool now.
  static std::size_t SharedBlocks() noexcept;

  friend bool operator==(const ConstantArray& a, const ConstantArray& b) noexcept {
    return Same(a, b.data(), b.size());
  }
  friend bool operator==(const ConstantArray& a, const std::vector<Extended>& b) noexcept {
    return Same(a, b.data(), b.size());
  }

 private:
  static constexpr std::uint32_t SharedBit = 0x80000000u;
  static constexpr std::uint32_t RoomBits = ~SharedBit;

  static bool Same(const ConstantArray& a, const Extended* b, size_type n) noexcept {
    return a.n_ == n && std::equal(a.begin(), a.end(), b);
  }

  void Forget() noexcept {
    p_ = nullptr;
    n_ = 0;
    cap_ = 0;
  }
  // Frees or leaves the block; the fields are left as they were.
  void Drop() noexcept {
    if (Shared())
      Leave();
    else
      std::free(p_);
  }
  // Leaves a shared block, keeping the own one.
  void LetGo() noexcept {
    if (!Shared()) return;
    Leave();
    Forget();
  }
  void Join(const ConstantArray& o) noexcept;  // shares o's block; the fields are overwritten
  void Leave() noexcept;                       // one user fewer of the shared block
  // Makes the shared values own, with room for at least n.
  void Unshare(size_type n);
  void MakeRoom(size_type n) {
    if (Shared())
      Unshare(n);
    else
      Resize(n);
  }
  size_type Grown(size_type k) const {
    const size_type n = static_cast<size_type>(n_) + std::max<size_type>(n_, k);
    if (n > RoomBits) throw std::bad_alloc();
    return n;
  }
  // Moves an own block's contents to a block of exactly n elements (n >= size).
  void Resize(size_type n) {
    if (n > RoomBits) throw std::bad_alloc();
    void* q = std::realloc(p_, n * sizeof(Extended));
    if (q == nullptr) throw std::bad_alloc();
    p_ = static_cast<Extended*>(q);
    cap_ = static_cast<std::uint32_t>(n);
  }
  // Copies into an own block (the array is not shared).
  void Assign(const Extended* items, size_type n) {
    if (n > cap_) {
      if (n > RoomBits) throw std::bad_alloc();
      void* q = std::malloc(n * sizeof(Extended));
      if (q == nullptr) throw std::bad_alloc();
      std::free(p_);
      p_ = static_cast<Extended*>(q);
      cap_ = static_cast<std::uint32_t>(n);
    }
    if (n != 0) std::memmove(p_, items, n * sizeof(Extended));
    n_ = static_cast<std::uint32_t>(n);
  }

  Extended* p_ = nullptr;
  std::uint32_t n_ = 0;
  std::uint32_t cap_ = 0;  // the room, and SharedBit for a block of the pool
};
