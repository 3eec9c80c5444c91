/*
 * Hands out equal slots from chunks aligned to their own size, each headed by its index, live
 * count and bitmap of free slots. Take clears the lowest set bit in the first chunk with room.
 * Give finds the chunk from the pointer alone, sets the bit again and passes an emptied chunk to
 * Drop, which may keep it as the spare that NewChunk uses first. NewChunk and Drop rely on their
 * caller holding the lock.
 */
#include "core/RecordPool.h"

#include <algorithm>
#include <bit>

struct TRecordChunks::Chunk {
  std::size_t index;  // in chunks_
  std::size_t live;
  std::uint64_t free[16];  // a set bit: the slot is free
};

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
// Must cover every field of Chunk: with 8-byte sizes 16 + 128 = 144, rounded up to 192, which
// keeps the slots aligned.
constexpr std::size_t HeaderBytes = RoundUp(sizeof(std::size_t) * 2 + sizeof(std::uint64_t) * 16, 64);
constexpr std::size_t MaxSlots = 16 * 64;
constexpr std::align_val_t ChunkAlignment{TRecordChunks::ChunkBytes};

}  // namespace

TRecordChunks::TRecordChunks(std::size_t recordBytes)
    : slotBytes_(RoundUp(std::max<std::size_t>(recordBytes, 1), SlotAlignment)),
      slots_(std::min(MaxSlots, (ChunkBytes - HeaderBytes) / slotBytes_)) {}

TRecordChunks::~TRecordChunks() {
  for (Chunk* c : chunks_) ::operator delete(c, ChunkAlignment);
  if (spare_ != nullptr) ::operator delete(spare_, ChunkAlignment);
}

TRecordChunks::Chunk* TRecordChunks::NewChunk() noexcept {
  Chunk* c = spare_;
  spare_ = nullptr;
  if (c == nullptr) c = static_cast<Chunk*>(::operator new(ChunkBytes, ChunkAlignment, std::nothrow));
  if (c == nullptr) return nullptr;
  c->live = 0;
  std::fill(std::begin(c->free), std::end(c->free), 0);
  // Bits from slots_ upward stay clear, so Take cannot hand out room past the chunk's end.
  for (std::size_t s = 0; s < slots_; ++s) c->free[s / 64] |= std::uint64_t(1) << (s % 64);
  return c;
}

void* TRecordChunks::Take() noexcept {
  if (slots_ == 0) return nullptr;
  Lock();
  while (firstFree_ < chunks_.size() && chunks_[firstFree_]->live == slots_) ++firstFree_;
  Chunk* c = nullptr;
  if (firstFree_ < chunks_.size()) {
    c = chunks_[firstFree_];
  } else {
    c = NewChunk();
    if (c != nullptr) {
      try {
        chunks_.push_back(c);
        c->index = chunks_.size() - 1;
      } catch (const std::bad_alloc&) {
        ::operator delete(c, ChunkAlignment);
        c = nullptr;
      }
    }
    if (c == nullptr) {
      Unlock();
      return nullptr;
    }
  }
  // The scan needs no bound: this chunk has live below slots_, so some bit is set.
  std::size_t word = 0;
  while (c->free[word] == 0) ++word;
  const std::size_t bit = static_cast<std::size_t>(std::countr_zero(c->free[word]));
  c->free[word] &= ~(std::uint64_t(1) << bit);
  ++c->live;
  ++live_;
  void* p = reinterpret_cast<char*>(c) + HeaderBytes + (word * 64 + bit) * slotBytes_;
  Unlock();
  return p;
}

void TRecordChunks::Give(void* p) noexcept {
  if (p == nullptr) return;
  Lock();
  // Clearing the low 16 bits gives the header, which holds only because chunks are aligned to
  // ChunkBytes.
  Chunk* c = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(p) & ~(ChunkBytes - 1));
  const std::size_t slot = static_cast<std::size_t>(static_cast<char*>(p) - reinterpret_cast<char*>(c) - HeaderBytes) / slotBytes_;
  c->free[slot / 64] |= std::uint64_t(1) << (slot % 64);
  --c->live;
  --live_;
  firstFree_ = std::min(firstFree_, c->index);
  if (c->live == 0) Drop(c);
  Unlock();
}

void TRecordChunks::Drop(Chunk* c) noexcept {
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c->index));
  // Later chunks moved down one; a stale index would make Give lower firstFree_ wrongly or Drop
  // erase another chunk.
  for (std::size_t k = c->index; k < chunks_.size(); ++k) chunks_[k]->index = k;
  if (spare_ == nullptr)
    spare_ = c;
  else
    ::operator delete(c, ChunkAlignment);
}

std::size_t TRecordChunks::Live() const {
  Lock();
  const std::size_t n = live_;
  Unlock();
  return n;
}

std::size_t TRecordChunks::Chunks() const {
  Lock();
  const std::size_t n = chunks_.size();
  Unlock();
  return n;
}
