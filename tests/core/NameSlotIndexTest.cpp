#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "core/NameSlotIndex.h"

namespace {

// The index against a standard map under a seeded mix of the block hash's
// uses: entering names (keeping or replacing a slot), erasing and clearing,
// on names alike in all but a digit (the home-slot formula's worst case)
// and of every length up to 30, through several growths.
TEST(NameSlotIndexTest, AgreesWithAMapUnderMixedUse) {
  std::mt19937 random(4711);
  auto name = [&random](int k) {
    std::string s = k % 3 == 0 ? "X" : (k % 3 == 1 ? "T[" : "A_LONG_NAME_OF_THIRTY_CHARS_");
    s += std::to_string(random() % 5000);
    if (k % 3 == 1) s += "]";
    return s.substr(0, 30);
  };
  NameSlotIndex index;
  std::unordered_map<std::string, SmallInt> model;
  for (int step = 0; step < 60000; ++step) {
    const std::string key = name(static_cast<int>(random() % 3));
    const SmallInt slot = static_cast<SmallInt>(1 + random() % 16000);
    switch (random() % 8) {
      case 0:
      case 1:
        index.Erase(key);
        model.erase(key);
        break;
      case 2:
        index.Put(key, slot, true);
        model.insert_or_assign(key, slot);
        break;
      default:
        index.Put(key, slot, false);
        model.emplace(key, slot);
        break;
    }
    if (step == 30000) {
      index.Clear();
      model.clear();
    }
    const auto it = model.find(key);
    ASSERT_EQ(index.Find(key), it == model.end() ? 0 : it->second) << key << " at step " << step;
  }
  for (int k = 0; k < 5000; ++k) {
    for (const std::string& key : {"X" + std::to_string(k), "T[" + std::to_string(k) + "]"}) {
      const auto it = model.find(key);
      ASSERT_EQ(index.Find(key), it == model.end() ? 0 : it->second) << key;
    }
  }
  EXPECT_EQ(index.Find(""), 0);
}

// The stamp moves with every erase and clear, stays while names are only
// entered, and no two indexes share one.
TEST(NameSlotIndexTest, StampMovesWhenANameLeavesOrTheIndexIsCleared) {
  NameSlotIndex index;
  NameSlotIndex other;
  EXPECT_NE(index.Stamp(), other.Stamp());
  const std::uint64_t made = index.Stamp();
  index.Put("X", 1, false);
  index.Put("Y", 2, false);
  index.Put("X", 3, true);
  EXPECT_EQ(index.Stamp(), made);
  index.Erase("X");
  const std::uint64_t erased = index.Stamp();
  EXPECT_NE(erased, made);
  index.Clear();
  EXPECT_NE(index.Stamp(), erased);
  EXPECT_NE(index.Stamp(), made);
  EXPECT_NE(index.Stamp(), other.Stamp());
}

// Names that come and go again and again, renamed every time, hold no more
// room than those alive; a big block's index stays small.
TEST(NameSlotIndexTest, RoomFollowsTheLiveNames) {
  NameSlotIndex index;
  for (int k = 1; k <= 12000; ++k) index.Put("T[" + std::to_string(k) + "]", static_cast<SmallInt>(k), false);
  const std::size_t full = index.HeapBytes();
  EXPECT_LE(full, 12000u * 32);
  EXPECT_LE(full, 12000u * 20);
  for (int round = 0; round < 200000; ++round) {
    const std::string gone = "VARIABLE_NAME_" + std::to_string(round);
    index.Put(gone, 12001, false);
    index.Erase(gone);
  }
  EXPECT_LE(index.HeapBytes(), full + 8192);
  for (int k = 1; k <= 12000; k += 997) ASSERT_EQ(index.Find("T[" + std::to_string(k) + "]"), k);
  EXPECT_EQ(index.Find("VARIABLE_NAME_7"), 0);
}

// The longest key is entered and found; a longer one is neither, and its
// look-up does not find the key it begins with.
TEST(NameSlotIndexTest, KeysUpToTheLongestAreEntered) {
  NameSlotIndex index;
  const std::string longest(NameSlotIndex::MaxLength, 'K');
  const struct {
    std::string key;
    SmallInt found;
  } cases[] = {{"", 1}, {"A", 2}, {std::string(30, 'Z'), 3}, {longest, 4}, {longest + "K", 0}};
  for (const auto& c : cases) index.Put(c.key, c.found != 0 ? c.found : 9, false);
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.key), c.found) << c.key.size();
  index.Erase(longest + "K");
  EXPECT_EQ(index.Find(longest), 4);
}

}  // namespace
