#pragma once
// The slot of each variable name in a block's name hash (core/VariableLookup.cpp
// keeps it): open addressing over one array, so that entering a name
// allocates nothing of its own. The names are keys of at most 30 characters.

#include <cstdint>
#include <cstring>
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
      if (e.tag == Tag(h) && e.slot != Erased && NameOf(e) == key) return e.slot;
    }
  }

  // Enters key at slot; replaces the slot it had when replace, else keeps it.
  void Put(std::string_view key, SmallInt slot, bool replace) {
    if ((used_ + 1) * 2 > entries_.size() || names_.size() + key.size() > 2 * liveBytes_ + 4096) Grow();
    const std::uint32_t h = Hash(key);
    std::size_t free = entries_.size();
    std::size_t i = h & Mask();
    for (;; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.slot == Empty) break;
      if (e.slot == Erased) {
        if (free == entries_.size()) free = i;
      } else if (e.tag == Tag(h) && NameOf(e) == key) {
        if (replace) e.slot = slot;
        return;
      }
    }
    if (free != entries_.size()) {
      // An erased entry is taken over: the entries in use never grow by a name that left.
      Entry& e = entries_[free];
      if (key.size() > e.length) e.name = Append(key);
      else if (!key.empty()) std::memcpy(names_.data() + e.name, key.data(), key.size());
      e.tag = Tag(h);
      e.length = static_cast<std::uint8_t>(key.size());
      e.slot = slot;
      liveBytes_ += key.size();
      return;
    }
    entries_[i] = Entry{Append(key), slot, static_cast<std::uint8_t>(key.size()), Tag(h)};
    ++used_;
    liveBytes_ += key.size();
  }

  // Changes whenever a key may have lost its slot or changed it (an erase or a
  // clear; entering a new key changes no other key's slot). No two indexes,
  // nor one index before and after such a change, share a stamp: a look-up
  // remembered under a stamp stays true while the stamp is unchanged.
  std::uint64_t Stamp() const { return stamp_; }

  void Erase(std::string_view key) {
    stamp_ = NextStamp();
    if (entries_.empty()) return;
    const std::uint32_t h = Hash(key);
    for (std::size_t i = h & Mask();; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.slot == Empty) return;
      if (e.tag == Tag(h) && e.slot != Erased && NameOf(e) == key) {
        e.slot = Erased;
        liveBytes_ -= e.length;
        return;
      }
    }
  }

  void Clear() {
    stamp_ = NextStamp();
    entries_.clear();
    names_.clear();
    used_ = 0;
    liveBytes_ = 0;
  }

  // Bytes held on the heap.
  std::size_t HeapBytes() const { return entries_.capacity() * sizeof(Entry) + names_.capacity(); }

 private:
  static constexpr SmallInt Erased = -1;  // slots themselves are 1 and above
  static constexpr SmallInt Empty = -32768;
  // Eight bytes an entry: the key's characters, 30 at most, stand in one
  // array beside the table (a block can hold 16,000 names), and eight bits of
  // the hash spare most probes a look at them.
  struct Entry {
    std::uint32_t name = 0;     // offset in names_
    SmallInt slot = Empty;
    std::uint8_t length = 0;
    std::uint8_t tag = 0;
  };
  static std::uint8_t Tag(std::uint32_t h) { return static_cast<std::uint8_t>(h >> 24); }

  static std::uint64_t NextStamp() {
    static std::uint64_t last = 0;
    return ++last;
  }

  // Eight bytes at a time: names are short, a byte at a time cost more than
  // the probe.
  static std::uint32_t Hash(std::string_view key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, key.data() + i, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    if (i < key.size()) {
      std::uint64_t w = 0;
      std::memcpy(&w, key.data() + i, key.size() - i);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  std::size_t Mask() const { return entries_.size() - 1; }
  std::string_view NameOf(const Entry& e) const { return std::string_view(names_.data() + e.name, e.length); }
  std::uint32_t Append(std::string_view key) {
    const std::uint32_t at = static_cast<std::uint32_t>(names_.size());
    // A half more each time, not twice: the characters are most of the room.
    if (names_.size() + key.size() > names_.capacity()) names_.reserve(names_.size() + names_.size() / 2 + 256);
    names_.insert(names_.end(), key.begin(), key.end());
    return at;
  }

  // Room for twice the live keys, without the erased entries and the
  // characters of names that left.
  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    std::vector<char> oldNames;
    oldNames.swap(names_);
    std::size_t live = 0;
    for (const Entry& e : old)
      if (e.slot != Empty && e.slot != Erased) ++live;
    std::size_t size = 64;
    while (size < 2 * (live + 1)) size *= 2;
    entries_.assign(size, Entry{});
    names_.reserve(liveBytes_ + liveBytes_ / 4 + 256);
    used_ = live;
    for (const Entry& e : old) {
      if (e.slot == Empty || e.slot == Erased) continue;
      const std::string_view key(oldNames.data() + e.name, e.length);
      std::size_t i = Hash(key) & Mask();
      while (entries_[i].slot != Empty) i = (i + 1) & Mask();
      entries_[i] = Entry{Append(key), e.slot, e.length, e.tag};
    }
  }

  std::vector<Entry> entries_;
  std::vector<char> names_;     // the keys' characters, those of erased keys included
  std::size_t used_ = 0;        // entries not empty (erased ones included)
  std::size_t liveBytes_ = 0;   // characters of the keys not erased
  std::uint64_t stamp_ = NextStamp();
};
