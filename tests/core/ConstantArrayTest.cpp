#include "core/ConstantArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<Extended>;

ConstantArray SharedOf(const Values& v) {
  ConstantArray a(v);
  a.Share();
  return a;
}

// The values as they are stored, padding aside.
std::string BitsOf(const ConstantArray& a) {
  std::string s;
  for (const Extended& x : a) s.append(reinterpret_cast<const char*>(&x), 10);
  return s;
}
std::string BitsOf(const Values& v) {
  std::string s;
  for (const Extended& x : v) s.append(reinterpret_cast<const char*>(&x), 10);
  return s;
}

class ConstantArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { before_ = ConstantArray::SharedBlocks(); }
  // Nothing a test made is left in the pool.
  void TearDown() override { EXPECT_EQ(ConstantArray::SharedBlocks(), before_); }
  std::size_t before_ = 0;
};

TEST_F(ConstantArrayTest, EqualBitsShareOneBlockAndNothingElseDoes) {
  const Values fin{2, 0.0004L, 300, 1E-12L, 4, 300, 4};
  ConstantArray a = SharedOf(fin), b = SharedOf(fin);
  EXPECT_TRUE(a.Shared());
  EXPECT_EQ(a.data(), b.data());
  EXPECT_EQ(ConstantArray::SharedBlocks(), before_ + 1);
  EXPECT_EQ(a.capacity(), a.size());  // no room, so no push in place

  // Equal values that are not the same bits, and one array the start of another.
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const std::vector<std::pair<Values, Values>> apart = {
      {{0.0L}, {-0.0L}}, {{1, 2}, {1, 2, 3}}, {{nan}, {-nan}}, {{1, 2}, {2, 1}}};
  for (const auto& [x, y] : apart) {
    ConstantArray p = SharedOf(x), q = SharedOf(y);
    EXPECT_NE(p.data(), q.data()) << BitsOf(x).size() << " " << BitsOf(y).size();
    EXPECT_EQ(BitsOf(p), BitsOf(x));
    EXPECT_EQ(BitsOf(q), BitsOf(y));
  }

  // The six bytes after a value's ten are no part of it.
  Values padded{1.5L, 2.5L};
  std::memset(reinterpret_cast<char*>(&padded[1]) + 10, 0xA5, 6);
  ConstantArray c = SharedOf({1.5L, 2.5L}), d = SharedOf(padded);
  EXPECT_EQ(c.data(), d.data());

  // Nothing to share in an empty array.
  ConstantArray none;
  EXPECT_FALSE(none.Share());
  EXPECT_FALSE(none.Shared());
}

// Each change made to one of two arrays sharing a block: the other keeps
// its values, and the changed one holds what a vector would.
TEST_F(ConstantArrayTest, AChangeToOneSharerLeavesTheOther) {
  struct Change {
    const char* name;
    std::function<void(ConstantArray&)> array;
    std::function<void(Values&)> vector;
  };
  auto both = [](const char* name, auto f) {
    return Change{name, [f](ConstantArray& a) { f(a); }, [f](Values& v) { f(v); }};
  };
  const std::vector<Change> changes = {
      {"Edit", [](ConstantArray& a) { a.Edit()[1] = -7; }, [](Values& v) { v[1] = -7; }},
      both("push_back", [](auto& x) { x.push_back(9); }),
      both("pop_back", [](auto& x) { x.pop_back(); }),
      both("clear and push", [](auto& x) {
        x.clear();
        x.push_back(5);
      }),
      both("resize down and push", [](auto& x) {
        x.resize(1);
        x.push_back(6);
      }),
      both("resize up", [](auto& x) { x.resize(6, 0.5L); }),
      both("assign", [](auto& x) { x.assign(2, 8); }),
      both("reserve and push", [](auto& x) {
        x.reserve(10);
        x.push_back(4);
      }),
      both("shrink and push", [](auto& x) {
        x.shrink_to_fit();
        x.push_back(3);
      }),
      both("from a list", [](auto& x) { x = {7, 7}; }),
      {"from a vector", [](ConstantArray& a) { a = Values{3, 1}; }, [](Values& v) { v = Values{3, 1}; }},
      {"from another shared", [](ConstantArray& a) { a = SharedOf({6, 6, 6}); },
       [](Values& v) { v = Values{6, 6, 6}; }},
      {"from an own array", [](ConstantArray& a) { a = ConstantArray{4}; }, [](Values& v) { v = Values{4}; }},
      {"room checked, then pushed", [](ConstantArray& a) {
         if (a.size() < a.capacity())
           a.PushInRoom(1);
         else
           a.push_back(1);
       },
       [](Values& v) { v.push_back(1); }},
  };
  const Values start{2, 0.0004L, 300, 1E-12L};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    // The other sharer made first or last, and a copy that joined the block.
    ConstantArray other = SharedOf(start);
    ConstantArray changed = SharedOf(start);
    const ConstantArray copy(changed);
    ASSERT_EQ(changed.data(), other.data());
    ASSERT_EQ(copy.data(), other.data());
    Values expected = start;
    c.array(changed);
    c.vector(expected);
    EXPECT_EQ(BitsOf(changed), BitsOf(expected));
    EXPECT_EQ(BitsOf(other), BitsOf(start));
    EXPECT_EQ(BitsOf(copy), BitsOf(start));
    EXPECT_EQ(other.data(), copy.data());
    // What is shared later finds the block with the values as they were.
    const ConstantArray later = SharedOf(start);
    EXPECT_EQ(later.data(), other.data());
  }
}

// The only user of a block that changes it takes the block out of the pool:
// an array shared later with the old values does not find it.
TEST_F(ConstantArrayTest, TheOnlyUserTakesItsBlockBack) {
  ConstantArray a = SharedOf({1, 2, 3});
  const std::size_t pooled = ConstantArray::SharedBlocks();
  a.Edit()[0] = 10;
  EXPECT_FALSE(a.Shared());
  EXPECT_EQ(ConstantArray::SharedBlocks(), pooled - 1);
  const ConstantArray b = SharedOf({1, 2, 3});
  EXPECT_NE(b.data(), a.data());
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(a[0], 10);
  a.push_back(4);
  EXPECT_EQ(a.ToVector(), (Values{10, 2, 3, 4}));
}

// Seeded random work on a handful of arrays, with a vector beside each:
// every array holds its vector's bits after every step, and each block in
// the pool is counted once.
TEST_F(ConstantArrayTest, RandomWorkKeepsEveryArraysValues) {
  constexpr int Arrays = 12, Steps = 20000;
  std::mt19937 random(20261215);
  std::vector<ConstantArray> arrays(Arrays);
  std::vector<Values> shadows(Arrays);
  // Few distinct values, so that many arrays come out equal.
  auto value = [&] { return static_cast<Extended>(random() % 3) * 0.25L; };
  for (int step = 0; step < Steps; ++step) {
    const std::size_t i = random() % Arrays, j = random() % Arrays;
    ConstantArray& a = arrays[i];
    Values& v = shadows[i];
    switch (random() % 10) {
      case 0:
        if (v.size() < 6) {
          a.push_back(value());
          v.push_back(a.back());
        }
        break;
      case 1:
        if (!v.empty()) {
          a.pop_back();
          v.pop_back();
        }
        break;
      case 2:
        if (!v.empty()) {
          const std::size_t k = random() % v.size();
          const Extended x = value();
          a.Edit()[k] = x;
          v[k] = x;
        }
        break;
      case 3:
      case 4:
        a.Share();
        break;
      case 5:
        a = arrays[j];
        v = shadows[j];
        break;
      case 6: {
        const std::size_t n = random() % 4;
        a.resize(n, 1);
        v.resize(n, 1);
        break;
      }
      case 7:
        a.clear();
        v.clear();
        break;
      case 8: {
        ConstantArray moved(std::move(arrays[j]));
        arrays[j] = ConstantArray(moved);
        break;
      }
      default:
        a.swap(arrays[j]);
        v.swap(shadows[j]);
        break;
    }
    for (int k = 0; k < Arrays; ++k) ASSERT_EQ(BitsOf(arrays[k]), BitsOf(shadows[k])) << "step " << step << " array " << k;
  }
  std::vector<const void*> blocks;
  for (const ConstantArray& a : arrays)
    if (a.Shared() && std::find(blocks.begin(), blocks.end(), a.Block()) == blocks.end()) blocks.push_back(a.Block());
  EXPECT_EQ(ConstantArray::SharedBlocks(), before_ + blocks.size());
}

// Enough distinct blocks to grow the pool several times, let go of in
// another order than they came.
TEST_F(ConstantArrayTest, ManyBlocksComeAndGo) {
  std::vector<std::unique_ptr<ConstantArray>> arrays;
  for (int i = 0; i < 5000; ++i) {
    arrays.push_back(std::make_unique<ConstantArray>(Values{static_cast<Extended>(i % 2000), 0.5L}));
    arrays.back()->Share();
  }
  EXPECT_EQ(ConstantArray::SharedBlocks(), before_ + 2000);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ((*arrays[i])[0], static_cast<Extended>(i % 2000));
  std::mt19937 random(7);
  std::shuffle(arrays.begin(), arrays.end(), random);
  arrays.resize(2500);
  for (const auto& a : arrays) EXPECT_EQ(a->size(), 2u);
}

}  // namespace
