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
      if (e.key == NoKey) return 0;
      if (e.hash == h) {
        const Key& k = keys_[e.key];
        if (k.slot != Erased && k.name == key) return k.slot;
      }
    }
  }

  // Enters key at slot; replaces the slot it had when replace, else keeps it.
  void Put(std::string_view key, SmallInt slot, bool replace) {
    if ((keys_.size() + 1) * 2 > entries_.size()) Grow();
    const std::uint32_t h = Hash(key);
    std::size_t free = entries_.size();
    std::size_t i = h & Mask();
    for (;; i = (i + 1) & Mask()) {
      Entry& e = entries_[i];
      if (e.key == NoKey) break;
      Key& k = keys_[e.key];
      if (k.slot == Erased) {
        if (free == entries_.size()) free = i;
      } else if (e.hash == h && k.name == key) {
        if (replace) k.slot = slot;
        return;
      }
    }
    if (free != entries_.size()) {
      // An erased entry's key is taken over, so that the keys never outnumber the entries in use.
      entries_[free].hash = h;
      keys_[entries_[free].key] = Key{VariableString(key), slot};
      return;
    }
    entries_[i] = Entry{h, static_cast<std::uint32_t>(keys_.size())};
    keys_.push_back(Key{VariableString(key), slot});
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
      const Entry& e = entries_[i];
      if (e.key == NoKey) return;
      if (e.hash != h) continue;
      Key& k = keys_[e.key];
      if (k.slot != Erased && k.name == key) {
        k.slot = Erased;
        return;
      }
    }
  }

  void Clear() {
    stamp_ = NextStamp();
    entries_.clear();
    keys_.clear();
  }

 private:
  static constexpr SmallInt Erased = -1;  // slots themselves are 1 and above
  static constexpr std::uint32_t NoKey = ~std::uint32_t{0};
  // The table holds hashes and key numbers only; the keys, 30 characters
  // at most, stand once each in keys_ (a block can hold 16,000 names).
  struct Entry {
    std::uint32_t hash = 0;
    std::uint32_t key = NoKey;  // in keys_
  };
  struct Key {
    VariableString name;
    SmallInt slot = Erased;
  };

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

  // Twice the room, without the erased entries.
  void Grow() {
    std::vector<Entry> old;
    old.swap(entries_);
    std::vector<Key> oldKeys;
    oldKeys.swap(keys_);
    std::size_t live = 0;
    for (const Key& k : oldKeys)
      if (k.slot != Erased) ++live;
    std::size_t size = 64;
    while (size < 4 * (live + 1)) size *= 2;
    entries_.assign(size, Entry{});
    keys_.reserve(live);
    for (const Entry& e : old) {
      if (e.key == NoKey || oldKeys[e.key].slot == Erased) continue;
      std::size_t i = e.hash & Mask();
      while (entries_[i].key != NoKey) i = (i + 1) & Mask();
      entries_[i] = Entry{e.hash, static_cast<std::uint32_t>(keys_.size())};
      keys_.push_back(oldKeys[e.key]);
    }
  }

  std::vector<Entry> entries_;
  std::vector<Key> keys_;  // one per entry in use (erased ones included)
  std::uint64_t stamp_ = NextStamp();
};
