// Records of one size kept side by side: the variables and the equations of
// a model. A solve sweeps tens of thousands of them again and again; from the
// general heap they lie scattered among the compile's strings and code, so
// that every record of a sweep is a cache miss (and often a page-table one).
// Here they come from 64 KiB chunks, lowest chunk and lowest slot first, so
// that records made one after another lie one after another and a model made
// again after the last was disposed fills the same few chunks in order. A
// chunk whose records are all gone goes back to the heap (one is kept spare).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "core/AddressSanitizer.h"

class TRecordChunks {
 public:
  static constexpr std::size_t ChunkBytes = std::size_t(1) << 16;
  static constexpr std::size_t SlotAlignment = 64;

  explicit TRecordChunks(std::size_t recordBytes);
  // Frees every chunk: no record of the pool may be used after it.
  ~TRecordChunks();
  TRecordChunks(const TRecordChunks&) = delete;
  TRecordChunks& operator=(const TRecordChunks&) = delete;

  // Room for one record; nullptr when memory runs out.
  void* Take() noexcept;
  // Gives back room Take gave (nullptr: nothing).
  void Give(void* p) noexcept;

  // What the pool holds now (tests count with them).
  std::size_t Live() const;
  std::size_t Chunks() const;
  std::size_t SlotsPerChunk() const { return slots_; }

 private:
  struct Chunk;
  void Lock() const noexcept {
    while (lock_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() const noexcept { lock_.clear(std::memory_order_release); }
  Chunk* NewChunk() noexcept;
  void Drop(Chunk* c) noexcept;

  std::size_t slotBytes_;
  std::size_t slots_;
  std::vector<Chunk*> chunks_;  // in the order they were made
  std::size_t firstFree_ = 0;   // no chunk before this one has a free slot
  Chunk* spare_ = nullptr;
  std::size_t live_ = 0;
  mutable std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
};

// The pool of T's records; under AddressSanitizer records come from the heap,
// so that a use after delete is still caught.
template <class T>
struct TRecordPool {
  static TRecordChunks& Chunks() {
    static_assert(sizeof(T) <= 4096 && alignof(T) <= TRecordChunks::SlotAlignment);
    // Never destroyed: records may outlive the statics of other files.
    static TRecordChunks* chunks = new TRecordChunks(sizeof(T));
    return *chunks;
  }
  static void* Take(std::size_t size) {
    void* p = TakeNoThrow(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  static void* TakeNoThrow(std::size_t size) noexcept {
    if (AddressSanitizerBuild || size != sizeof(T)) return ::operator new(size, std::nothrow);
    return Chunks().Take();
  }
  static void Give(void* p, std::size_t size) noexcept {
    if (AddressSanitizerBuild || size != sizeof(T))
      ::operator delete(p);
    else
      Chunks().Give(p);
  }
};

// The class-specific allocation of a record type that TRecordPool serves.
#define ZOV_POOLED_RECORD(T)                                                                              \
  static void* operator new(std::size_t size) { return TRecordPool<T>::Take(size); }                     \
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                          \
    return TRecordPool<T>::TakeNoThrow(size);                                                            \
  }                                                                                                      \
  static void operator delete(void* p, std::size_t size) noexcept { TRecordPool<T>::Give(p, size); } \
  static void operator delete(void* p, const std::nothrow_t&) noexcept { TRecordPool<T>::Give(p, sizeof(T)); }
