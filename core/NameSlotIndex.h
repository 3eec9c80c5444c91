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
  // The most keys an index holds at once, and the longest key: a key beyond
  // either is not entered (a block has 16,000 slots and keys of 30).
  static constexpr std::size_t MaxKeys = 32768;
  static constexpr std::size_t MaxLength = 63;

  // The slot of key; 0 when it has none.
  SmallInt Find(std::string_view key) const {
    if (entries_.empty() || key.size() > MaxLength) return 0;
    const std::uint16_t bits = Bits(key);
    for (std::size_t i = Home(bits);; i = (i + 1) & Mask()) {
      const Entry& e = entries_[i];
      if (e.slot == Empty) return 0;
      if (e.bits == bits && e.slot != Erased && Same(e, key)) return e.slot;
    }
  }

  // Enters key at slot; replaces the slot it had when replace, else keeps it.
  void Put(std::string_view key, SmallInt slot, bool replace) {
    if (key.size() > MaxLength) return;
    if (((used_ + 1) * 4 > entries_.size() * 3 || NamesCluttered(key.size())) && !Grow() && used_ + 1 >= entries_.size())
      return;
    const std::uint16_t bits = Bits(key);
    std::size_t free = entries_.size();
    std::size_t i = Home(bits);
    for (;; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.slot == Empty) break;
      if (e.slot == Erased) {
        if (free == entries_.size()) free = i;
      } else if (e.bits == bits && Same(e, key)) {
        if (replace) e.slot = slot;
        return;
      }
    }
    liveBytes_ += key.size();
    if (free != entries_.size()) {
      // An erased entry is taken over: the entries in use never grow by a name that left.
      Entry& e = entries_[free];
      if (key.size() <= Length(e)) {
        if (!key.empty()) std::memcpy(names_.data() + Offset(e), key.data(), key.size());
        e.name = Offset(e) << LengthBits | static_cast<std::uint32_t>(key.size());
      } else {
        e.name = Append(key);
      }
      e.bits = bits;
      e.slot = slot;
      return;
    }
    entries_[i] = Entry{Append(key), bits, slot};
    ++used_;
  }

  // Changes whenever a key may have lost its slot or changed it (an erase or a
  // clear; entering a new key changes no other key's slot). No two indexes,
  // nor one index before and after such a change, share a stamp: a look-up
  // remembered under a stamp stays true while the stamp is unchanged.
  std::uint64_t Stamp() const { return stamp_; }

  void Erase(std::string_view key) {
    stamp_ = NextStamp();
    if (entries_.empty() || key.size() > MaxLength) return;
    const std::uint16_t bits = Bits(key);
    for (std::size_t i = Home(bits);; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.slot == Empty) return;
      if (e.bits == bits && e.slot != Erased && Same(e, key)) {
        e.slot = Erased;
        liveBytes_ -= Length(e);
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
    shift_ = 16;
  }

  // Bytes held on the heap.
  std::size_t HeapBytes() const { return entries_.capacity() * sizeof(Entry) + names_.capacity(); }

 private:
  static constexpr SmallInt Erased = -1;  // slots themselves are 1 and above
  static constexpr SmallInt Empty = -32768;
  static constexpr unsigned LengthBits = 6;
  // Eight bytes an entry: the key's characters stand in one array beside the
  // table, and sixteen bits of its hash, compared before any character, also
  // give its home, so that growing the table hashes no key again.
  struct Entry {
    std::uint32_t name = 0;     // offset in names_ << LengthBits | length
    std::uint16_t bits = 0;     // high half of the key's hash
    SmallInt slot = Empty;
  };
  static std::uint32_t Offset(const Entry& e) { return e.name >> LengthBits; }
  static std::size_t Length(const Entry& e) { return e.name & ((1u << LengthBits) - 1); }

  static std::uint64_t NextStamp() {
    static std::uint64_t last = 0;
    return ++last;
  }

  // Eight bytes at a time: names are short, a byte at a time cost more than
  // the probe.
  static std::uint16_t Bits(std::string_view key) {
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
    return static_cast<std::uint16_t>(h >> 48);
  }
  // The top bits of the bits mixed once more: keys of one home differ in the
  // low bits, which the comparison then still tells apart.
  std::size_t Home(std::uint16_t bits) const {
    return static_cast<std::uint16_t>(bits * 40503u) >> shift_;
  }
  std::size_t Mask() const { return entries_.size() - 1; }
  bool Same(const Entry& e, std::string_view key) const {
    return Length(e) == key.size() && std::memcmp(names_.data() + Offset(e), key.data(), key.size()) == 0;
  }
  std::uint32_t Append(std::string_view key) {
    const std::uint32_t at = static_cast<std::uint32_t>(names_.size());
    // A half more each time, not twice: the characters are most of the room.
    if (names_.size() + key.size() > names_.capacity()) names_.reserve(names_.size() + names_.size() / 2 + 256);
    names_.insert(names_.end(), key.begin(), key.end());
    return at << LengthBits | static_cast<std::uint32_t>(key.size());
  }
  // Characters of names that left fill more than an eighth of the room.
  bool NamesCluttered(std::size_t more) const {
    return names_.size() + more > names_.capacity() && names_.size() > liveBytes_ + liveBytes_ / 8 + 256;
  }

  // The live keys again, without the erased entries and the characters of
  // names that left, at most three quarters full with room for a few
  // hundred more (the table keeps its size while names only come and go);
  // false when the index holds MaxKeys.
  bool Grow() {
    std::size_t live = 0;
    for (const Entry& e : entries_)
      if (e.slot != Empty && e.slot != Erased) ++live;
    if (live >= MaxKeys) return false;
    std::size_t size = 64;
    unsigned shift = 10;
    while ((live + 1 + size / 64) * 4 > size * 3) size *= 2, --shift;
    std::vector<Entry> old(size);
    old.swap(entries_);
    std::vector<char> oldNames;
    oldNames.swap(names_);
    names_.reserve(liveBytes_ + liveBytes_ / 8 + 256);
    shift_ = shift;
    used_ = live;
    for (const Entry& e : old) {
      if (e.slot == Empty || e.slot == Erased) continue;
      std::size_t i = Home(e.bits);
      while (entries_[i].slot != Empty) i = (i + 1) & Mask();
      const std::size_t length = Length(e);
      const std::uint32_t at = static_cast<std::uint32_t>(names_.size());
      names_.insert(names_.end(), oldNames.data() + Offset(e), oldNames.data() + Offset(e) + length);
      entries_[i] = Entry{at << LengthBits | static_cast<std::uint32_t>(length), e.bits, e.slot};
    }
    return true;
  }

  std::vector<Entry> entries_;
  std::vector<char> names_;     // the keys' characters, those of erased keys included
  std::size_t used_ = 0;        // entries not empty (erased ones included)
  std::size_t liveBytes_ = 0;   // characters of the keys not erased
  unsigned shift_ = 16;         // 16 less log2 of the table's size
  std::uint64_t stamp_ = NextStamp();
};
