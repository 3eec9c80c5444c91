/*
 * Checks SlimArray by giving it and a std::vector the same edits and comparing them after each
 * one, capacity included. The edits in a list build on each other, so their order decides which
 * growth and shrink cases are reached. A separate test follows the memory block through copies,
 * moves and a swap, where a vector comparison would not show who owns it.
 */
#include "core/SlimArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

namespace {

// One edit, done alike to the array and to a vector.
template <class T>
struct Edit {
  std::string name;
  // Two functions are kept because the containers are unrelated types and a std::function has one
  // fixed signature.
  std::function<void(SlimArray<T>&)> slim;
  std::function<void(std::vector<T>&)> vec;
};

// Takes one generic lambda and wraps it once for each container. T appears in no argument, so
// callers must name it. The lambda is captured by value because the wrappers outlive this call.
template <class T, class F>
Edit<T> Both(std::string name, F f) {
  return {std::move(name), [f](SlimArray<T>& a) { f(a); }, [f](std::vector<T>& v) { f(v); }};
}

// Contents, size and room after each edit are the vector's: the room too,
// since a model's memory follows from it.
template <class T>
void ExpectLikeVector(const std::vector<Edit<T>>& edits) {
  SlimArray<T> a;
  std::vector<T> v;
  for (const Edit<T>& e : edits) {
    SCOPED_TRACE(e.name);
    e.slim(a);
    e.vec(v);
    // An assertion rather than an expectation: once the sizes differ, the remaining edits would
    // index different elements and report noise.
    ASSERT_EQ(a.size(), v.size());
    EXPECT_EQ(a.capacity(), v.capacity());
    EXPECT_EQ(a.empty(), v.empty());
    EXPECT_TRUE(a == v);
    EXPECT_EQ(a.ToVector(), v);
    // Compares whether a block exists, not its address, which necessarily differs.
    EXPECT_EQ(a.data() == nullptr, v.data() == nullptr);
  }
}

TEST(SlimArray, EditsLeaveWhatAVectorHolds) {
  using E = Edit<Integer>;
  const std::vector<E> edits = {
      Both<Integer>("push to nothing", [](auto& x) { x.push_back(7); }),
      Both<Integer>("push twice more", [](auto& x) {
        x.push_back(-1);
        x.push_back(3);
      }),
      Both<Integer>("insert a range in the middle", [](auto& x) {
        const std::vector<Integer> r{10, 11, 12, 13, 14};
        // Growth must follow the vector's rule. With one that doubles, three pushes give room for
        // 1, 2 and 4; five more elements on top of 3 exceed twice the size, so the room becomes
        // exactly 8.
        x.insert(x.begin() + 1, r.begin(), r.end());
      }),
      Both<Integer>("insert one at the front", [](auto& x) { x.insert(x.begin(), 99); }),
      Both<Integer>("insert its own elements at the end", [](auto& x) {
        // The old size is kept because each insert changes size(). At this point it is 9, so the
        // elements repeated are those at 6, 7 and 8.
        const auto n = x.size();
        for (std::size_t i = 0; i < 3; ++i) x.insert(x.end(), x[i + n - 3]);
      }),
      Both<Integer>("insert nothing", [](auto& x) { x.insert(x.begin(), x.begin(), x.begin()); }),
      Both<Integer>("resize down", [](auto& x) { x.resize(4); }),
      Both<Integer>("resize up with zeros", [](auto& x) { x.resize(9); }),
      Both<Integer>("resize far up with a value", [](auto& x) { x.resize(40, -5); }),
      Both<Integer>("pop", [](auto& x) { x.pop_back(); }),
      Both<Integer>("write through back and []", [](auto& x) {
        x.back() = 123;
        x[0] = x[1] + 1;
      }),
      Both<Integer>("shrink", [](auto& x) { x.shrink_to_fit(); }),
      Both<Integer>("reserve beyond", [](auto& x) { x.reserve(100); }),
      Both<Integer>("reserve below keeps the room", [](auto& x) { x.reserve(2); }),
      Both<Integer>("clear keeps the room", [](auto& x) { x.clear(); }),
      Both<Integer>("push after clear", [](auto& x) { x.push_back(5); }),
      Both<Integer>("assign fewer", [](auto& x) { x.assign(3, 0); }),
      Both<Integer>("assign more than the room", [](auto& x) { x.assign(250, 1); }),
      Both<Integer>("clear and shrink frees", [](auto& x) {
        x.clear();
        x.shrink_to_fit();
      }),
      Both<Integer>("list", [](auto& x) { x = {1, 2, 3}; }),
      Both<Integer>("empty list keeps the room", [](auto& x) { x = {}; }),
  };
  ExpectLikeVector(edits);
}

TEST(SlimArray, HoldsLongDoublesAlike) {
  // tiny and huge are outside the range of double, so passing through a double anywhere would turn
  // them into zero and infinity.
  const Extended third = 1.0L / 3.0L, tiny = 1e-4000L, huge = 9.99E+3998L;
  ExpectLikeVector<Extended>({
      Both<Extended>("push", [=](auto& x) {
        for (Extended v : {third, tiny, huge, -0.0L}) x.push_back(v);
      }),
      Both<Extended>("grow past the room", [=](auto& x) {
        for (int i = 0; i < 20; ++i) x.push_back(third * i);
      }),
      Both<Extended>("shrink", [](auto& x) { x.shrink_to_fit(); }),
      Both<Extended>("insert at the front", [=](auto& x) { x.insert(x.begin(), huge); }),
  });
}

TEST(SlimArray, CopiesAreDeepAndMovesTakeTheBlock) {
  SlimArray<Integer> a{1, 2, 3, 4, 5};
  a.reserve(50);
  SlimArray<Integer> copy(a);
  EXPECT_EQ(copy.capacity(), 5u);  // as a vector's copy: exactly the size
  EXPECT_NE(copy.data(), a.data());
  copy[0] = 42;
  EXPECT_EQ(a[0], 1);

  SlimArray<Integer> assigned;
  assigned = a;
  EXPECT_TRUE(assigned == a);
  assigned = assigned;  // itself: unchanged
  EXPECT_TRUE(assigned == a);
  SlimArray<Integer> big(std::vector<Integer>(30, 8));
  const Integer* bigBlock = big.data();
  // The source has 5 elements and the target room for at least 30, so no new block is needed.
  big = a;  // fits in its room: the block stays
  EXPECT_EQ(big.data(), bigBlock);
  EXPECT_TRUE(big == a);

  const Integer* block = a.data();
  SlimArray<Integer> moved(std::move(a));
  EXPECT_EQ(moved.data(), block);
  EXPECT_EQ(moved.capacity(), 50u);
  // Reading the source after the move is deliberate: it must be empty, without room and without a
  // block, so that it neither frees the block a second time nor refuses the later assignment.
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_EQ(a.data(), nullptr);
  a = std::move(moved);
  EXPECT_EQ(a.data(), block);
  EXPECT_TRUE(a == (std::vector<Integer>{1, 2, 3, 4, 5}));
  // One case is a shorter prefix and the next differs in the last element alone, so equality has
  // to look at both length and contents.
  EXPECT_FALSE(a == (std::vector<Integer>{1, 2, 3, 4}));
  EXPECT_FALSE(a == (std::vector<Integer>{1, 2, 3, 4, 6}));

  SlimArray<Integer> other{9};
  a.swap(other);
  EXPECT_TRUE(a == (std::vector<Integer>{9}));
  // The swap exchanges blocks instead of elements, so the old address is now reached through the
  // other array.
  EXPECT_EQ(other.data(), block);
  EXPECT_EQ(other.size(), 5u);
}

// A vector is usually three pointers, 24 bytes on a 64-bit platform, and 16 is two thirds of that.
// A further data member would break this.
TEST(SlimArray, TakesTwoThirdsOfAVector) { EXPECT_EQ(sizeof(SlimArray<Extended>), 16u); }

}  // namespace
