#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/TextLineList.h"

namespace {

// The list against a vector of strings under a seeded mix of what its users
// do: setting lines (past the end too, to empty, to longer and shorter text,
// to another line of itself), growing and cutting, appending, assigning.
TEST(TextLineListTest, AgreesWithAVectorUnderMixedUse) {
  std::mt19937 random(90210);
  const auto text = [&random]() {
    const std::size_t n = random() % 4 == 0 ? 0 : 1 + random() % 40;
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += static_cast<char>('a' + random() % 26);
    return s;
  };
  TextLineList list;
  std::vector<std::string> model;
  for (int step = 0; step < 40000; ++step) {
    const std::size_t at = random() % 300;
    switch (random() % 12) {
      case 0:
        list.resize(at);
        model.resize(at);
        break;
      case 1:
        list.emplace_back();
        model.emplace_back();
        break;
      case 2: {
        const std::string t = text();
        list.push_back(t);
        model.push_back(t);
        break;
      }
      case 3:
        if (!model.empty()) {
          const std::size_t from = random() % model.size();
          list[at % model.size()] = list[from];
          model[at % model.size()] = model[from];
        }
        break;
      case 4:
        if (step % 97 == 0) {
          const std::string t = text();
          list.assign(at % 20, t);
          model.assign(at % 20, t);
        } else if (step % 89 == 0) {
          list = model;
        }
        break;
      default: {
        const std::string t = text();
        list.Set(at, t);
        if (model.size() <= at) model.resize(at + 1);
        model[at] = t;
        break;
      }
    }
    ASSERT_EQ(list.size(), model.size()) << "step " << step;
    if (!model.empty()) {
      const std::size_t k = random() % model.size();
      ASSERT_EQ(list.at(k), model[k]) << "step " << step;
    }
  }
  EXPECT_EQ(list, model);
  EXPECT_EQ(std::vector<std::string>(list), model);
  EXPECT_THROW(list.at(list.size()), std::out_of_range);
}

// Empty lines at the end, as a big model has one for each variable, take
// no room; lines set again and again hold no more than what they say now.
TEST(TextLineListTest, RoomFollowsTheTextNotTheLines) {
  TextLineList list;
  for (int k = 0; k < 12000; ++k) list.emplace_back();
  list.resize(16000);
  EXPECT_EQ(list.size(), 16000u);
  EXPECT_EQ(list.HeapBytes(), 0u);
  EXPECT_EQ(list[15999], "");

  list[10] = "the inlet temperature";
  for (int round = 0; round < 100000; ++round) list[10 + round % 3] = "comment number " + std::to_string(round);
  EXPECT_EQ(list[10], "comment number 99999");
  EXPECT_EQ(list[11], "comment number 99997");
  EXPECT_LE(list.HeapBytes(), 2048u);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.HeapBytes(), 0u);
}

}  // namespace
