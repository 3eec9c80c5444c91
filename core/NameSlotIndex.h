#pragma once
// The slot of each variable name in a block's name hash (core/VariableLookup.cpp
// keeps it): open addressing over one array, so that entering a name
// allocates nothing of its own. The names are keys of at most 30 characters.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Types.h"

class NameSlotIndex {
 public:
  // The slot of key; 0 when it has none.
  SmallInt Find(std::string_view key) const {
    if (entries_.empty()) return 0;
    const std::uint32_t h = Hash(key);
    for (std::size_t i = h & Mask();; i = (i + 1) & Mask()) {
      const Entry& e = entries_[i];
      if (e.slot == Empty) return 0;
      if (e.slot != Erased && e.hash == h && e.key == key) return e.slot;
    }
  }

  // Enters key at slot; replaces the slot it had when replace, else keeps it.
  void Put(std::string_view key, SmallInt slot, bool replace) {
    if ((used_ + 1) * 2 > entries_.size()) Grow();
    const std::uint32_t h = Hash(key);
    std::size_t free = entries_.size();
    std::size_t i = h & Mask();
    for (;; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.slot == Empty) break;
      if (e.slot == Erased) {
        if (free == entries_.size()) free = i;
      } else if (e.hash == h && e.key == key) {
        if (replace) e.slot = slot;
        return;
      }
    }
    if (free == entries_.size()) {
      free = i;
      ++used_;
    }
    entries_[free] = Entry{h, slot, VariableString(key)};
  }

  void Erase(std::string_view key) {
    if (entries_.empty()) return;
    const std::uint32_t h = Hash(key);
    for (std::size_t i = h & Mask();; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.slot == Empty) return;
      if (e.slot != Erased && e.hash == h && e.key == key) {
        e.slot = Erased;
        return;
      }
    }
  }

  void Clear() {
    entries_.clear();
    used_ = 0;
  }

 private:
  static constexpr SmallInt Empty = 0, Erased = -1;  // slots themselves are 1 and above
  struct Entry {
    std::uint32_t hash = 0;
    SmallInt slot = Empty;
    VariableString key;
  };

  static std::uint32_t Hash(std::string_view key) {
    std::uint32_t h = 2166136261u;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h ^ (h >> 15);
  }
  std::size_t Mask() const { return entries_.size() - 1; }

  // Twice the room, without the erased entries.
  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    std::size_t size = 64;
    while (size < 4 * (used_ + 1)) size *= 2;
    entries_.assign(size, Entry{});
    used_ = 0;
    for (const Entry& e : old) {
      if (e.slot == Empty || e.slot == Erased) continue;
      std::size_t i = e.hash & Mask();
      while (entries_[i].slot != Empty) i = (i + 1) & Mask();
      entries_[i] = e;
      ++used_;
    }
  }

  std::vector<Entry> entries_;
  std::size_t used_ = 0;  // entries not empty (erased ones included)
};
