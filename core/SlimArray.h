// A growable array of trivially copyable elements held in 16 bytes (its
// block, its size and its room as 32-bit counts) where a std::vector takes
// 24: every equation record holds four of them. It offers what its users
// need of the vector's interface, with the vector's meaning: the same
// growth by doubling, data() nil while nothing was ever stored, clear()
// keeping the room. Out of memory throws std::bad_alloc, as the vector.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <class T>
class SlimArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");
  static_assert(alignof(T) <= alignof(std::max_align_t), "blocks come from malloc");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  SlimArray() noexcept = default;
  SlimArray(std::initializer_list<T> items) { Assign(items.begin(), items.size()); }
  explicit SlimArray(const std::vector<T>& items) { Assign(items.data(), items.size()); }
  SlimArray(const SlimArray& o) { Assign(o.p_, o.n_); }
  SlimArray(SlimArray&& o) noexcept : p_(o.p_), n_(o.n_), cap_(o.cap_) { o.Forget(); }
  ~SlimArray() { std::free(p_); }

  SlimArray& operator=(const SlimArray& o) {
    if (this != &o) Assign(o.p_, o.n_);
    return *this;
  }
  SlimArray& operator=(SlimArray&& o) noexcept {
    if (this != &o) {
      std::free(p_);
      p_ = o.p_;
      n_ = o.n_;
      cap_ = o.cap_;
      o.Forget();
    }
    return *this;
  }
  SlimArray& operator=(std::initializer_list<T> items) {
    Assign(items.begin(), items.size());
    return *this;
  }
  SlimArray& operator=(const std::vector<T>& items) {
    Assign(items.data(), items.size());
    return *this;
  }

  size_type size() const noexcept { return n_; }
  size_type capacity() const noexcept { return cap_; }
  bool empty() const noexcept { return n_ == 0; }
  T* data() noexcept { return p_; }
  const T* data() const noexcept { return p_; }
  T& operator[](size_type i) noexcept { return p_[i]; }
  const T& operator[](size_type i) const noexcept { return p_[i]; }
  T& front() noexcept { return p_[0]; }
  const T& front() const noexcept { return p_[0]; }
  T& back() noexcept { return p_[n_ - 1]; }
  const T& back() const noexcept { return p_[n_ - 1]; }
  iterator begin() noexcept { return p_; }
  iterator end() noexcept { return p_ + n_; }
  const_iterator begin() const noexcept { return p_; }
  const_iterator end() const noexcept { return p_ + n_; }
  const_iterator cbegin() const noexcept { return p_; }
  const_iterator cend() const noexcept { return p_ + n_; }

  void swap(SlimArray& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(n_, o.n_);
    std::swap(cap_, o.cap_);
  }

  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

  void push_back(T value) {
    if (n_ == cap_) Resize(Grown(1));
    p_[n_++] = value;
  }
  // push_back where the caller knows there is room.
  void PushInRoom(T value) noexcept { p_[n_++] = value; }
  void pop_back() noexcept { --n_; }
  void clear() noexcept { n_ = 0; }
  void reserve(size_type n) {
    if (n > cap_) Resize(n);
  }
  void resize(size_type n) { resize(n, T{}); }
  void resize(size_type n, T value) {
    if (n > n_) {
      if (n > cap_) Resize(Grown(n - n_));
      std::fill(p_ + n_, p_ + n, value);
    }
    n_ = static_cast<std::uint32_t>(n);
  }
  void assign(size_type n, T value) {
    clear();
    if (n > cap_) Resize(n);
    std::fill(p_, p_ + n, value);
    n_ = static_cast<std::uint32_t>(n);
  }
  // Gives the room beyond the size back; the block shrinks where it lies.
  void shrink_to_fit() {
    if (n_ == cap_) return;
    if (n_ == 0) {
      std::free(p_);
      Forget();
      return;
    }
    Resize(n_);
  }

  iterator insert(const_iterator pos, T value) { return insert(pos, &value, &value + 1); }
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    const size_type at = static_cast<size_type>(pos - p_);
    // A copy first: the items may lie in this array's own block.
    const std::vector<T> items(first, last);
    const size_type k = items.size();
    if (k == 0) return p_ + at;
    if (n_ + k > cap_) Resize(Grown(k));
    std::memmove(p_ + at + k, p_ + at, (n_ - at) * sizeof(T));
    std::memcpy(p_ + at, items.data(), k * sizeof(T));
    n_ += static_cast<std::uint32_t>(k);
    return p_ + at;
  }

  friend bool operator==(const SlimArray& a, const SlimArray& b) noexcept { return Same(a, b.data(), b.size()); }
  friend bool operator==(const SlimArray& a, const std::vector<T>& b) noexcept { return Same(a, b.data(), b.size()); }

 private:
  static bool Same(const SlimArray& a, const T* b, size_type n) noexcept { return a.n_ == n && std::equal(a.begin(), a.end(), b); }

  void Forget() noexcept {
    p_ = nullptr;
    n_ = 0;
    cap_ = 0;
  }
  // The room a growth by k elements takes: as a vector's, at least double.
  size_type Grown(size_type k) const {
    const size_type n = static_cast<size_type>(n_) + std::max<size_type>(n_, k);
    if (n > UINT32_MAX) throw std::bad_alloc();
    return n;
  }
  // Moves the contents to a block of exactly n elements (n >= size).
  void Resize(size_type n) {
    if (n > UINT32_MAX) throw std::bad_alloc();
    void* q = std::realloc(p_, n * sizeof(T));
    if (q == nullptr) throw std::bad_alloc();
    p_ = static_cast<T*>(q);
    cap_ = static_cast<std::uint32_t>(n);
  }
  void Assign(const T* items, size_type n) {
    if (n > cap_) {
      // Exactly the size, as a vector's copy, without moving the old contents.
      if (n > UINT32_MAX) throw std::bad_alloc();
      void* q = std::malloc(n * sizeof(T));
      if (q == nullptr) throw std::bad_alloc();
      std::free(p_);
      p_ = static_cast<T*>(q);
      cap_ = static_cast<std::uint32_t>(n);
    }
    if (n != 0) std::memmove(p_, items, n * sizeof(T));
    n_ = static_cast<std::uint32_t>(n);
  }

  T* p_ = nullptr;
  std::uint32_t n_ = 0;
  std::uint32_t cap_ = 0;
};
