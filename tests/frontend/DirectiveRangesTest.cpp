/*
 * Checks the text readers behind directive ranges: the search for the next separator, the
 * splitting of an index list such as "1..2,5]" into lower and upper bounds, the value of a single
 * bound, and the named integer constants. The readers report trouble through the global ErrorNo,
 * so the tests that look at it clear the error state before each case. Variables that a bound may
 * name are planted in the main block first, because the readers look them up there by name.
 */
#include <string>
#include <vector>

#include "FrontEndFixture.h"
#include "compiler/BlockVariables.h"
#include "frontend/DirectiveRanges.h"

namespace {

using DirectiveRangesTest = FrontEndTest;

// Positions count from 1, and a text without a separator gives its length plus one: "A[1..3]" has
// 7 characters and gives 8, the empty text gives 1.
TEST_F(DirectiveRangesTest, NextSeparatorOutsideBracketsAndQuotes) {
  struct Case {
    char mark;
    const char* text;
    Integer expected;
  } cases[] = {
      {'.', "A[1, 2] B", 8},
      {'.', "A,B", 2},
      {'.', "A[1..3]", 8},
      {'.', "'a b' c", 6},
      {'.', "'a,b',c", 6},
      {'.', "", 1},
      {',', "A;B", 2},
      {',', "A[1;2];B", 7},
  };
  for (const auto& c : cases) {
    // The decimal mark also decides the list separator: under ',' the list is split at ';', so
    // "A[1;2];B" gives 7, the first ';' outside the brackets.
    SetDecimalSeparator(c.mark);
    EXPECT_EQ(FindNextSeparator(c.text), c.expected) << c.text;
  }
}

// Adds a main-block variable; a known value gives it InUse -1.
VariableRec* AddKnown(const char* name, Extended value, SmallInt inUse) {
  Integer n = FindOrAddVariable(name, 0, 0);
  VariableRec* v = MainBlock->Variable[n];
  v->Value = value;
  v->InUse = inUse;
  return v;
}

TEST_F(DirectiveRangesTest, IndexRanges) {
  // Bounds are rounded to the nearest integer, so K reads as 3 and "N#..K]" becomes 3..3.
  AddKnown("K", 2.6L, -1);
  struct Case {
    const char* text;
    std::vector<Integer> low, high;
  } cases[] = {
      {"1..3]", {1}, {3}},
      {"1..2,5]", {1, 5}, {2, 5}},
      {"1..2,4..5]", {1, 4}, {2, 5}},
      {"1..2,4..5,7]", {1, 4, 7}, {2, 5, 7}},
      {"N#..K]", {3}, {3}},
      {" 2 .. 4 ]", {2}, {4}},
      {"1..3", {1}, {3}},          // no closing bracket
      {"1..q]", {1}, {0}},         // a name that is nothing reads as 0
  };
  for (const auto& c : cases) {
    ClearErrorState();
    Integer dims = 0;
    std::vector<Integer> low, high;
    ParseIndexRange(c.text, dims, low, high);
    EXPECT_EQ(ErrorNo, 0) << c.text;
    // A later dimension may be a single index, which serves as both bounds: "1..2,5]" gives low
    // {1, 5} and high {2, 5}. This is an ASSERT because dims drives the indexing below.
    ASSERT_EQ(dims, static_cast<Integer>(c.low.size())) << c.text;
    for (Integer k = 0; k < dims; ++k) {
      EXPECT_EQ(low[k], c.low[k]) << c.text << " dim " << k + 1;
      EXPECT_EQ(high[k], c.high[k]) << c.text << " dim " << k + 1;
    }
  }
}

TEST_F(DirectiveRangesTest, IndexRangeErrors) {
  // InUse 0 marks the 4 as not known, so "1..U]" must fail although a value is stored.
  AddKnown("U", 4, 0);
  struct Case {
    const char* text;
    Integer error;
  } cases[] = {
      {"5]", 3},        // no ".." before the first dimension
      {"1..]", 265},    // empty bound
      {"..3]", 265},
      {"1..U]", 265},   // a variable without a known value
      {"1..3x]", 265},  // not a number
  };
  for (const auto& c : cases) {
    ClearErrorState();
    Integer dims = 0;
    std::vector<Integer> low, high;
    ParseIndexRange(c.text, dims, low, high);
    EXPECT_EQ(ErrorNo, c.error) << c.text;
  }
}

TEST_F(DirectiveRangesTest, BoundValues) {
  AddKnown("KNOWN", -2.5L, -1);
  AddKnown("ABC", 9, 0);
  AddKnown("HUGE", 1e20L, -1);
  struct Case {
    const char* text;
    Integer value, error;
  } cases[] = {
      {" 7 ", 7, 0},
      {"2.5", 3, 0},
      {"n#", 3, 0},        // named constant, any case
      {"KNOWN", -2, 0},    // rounded: a half goes up
      {"nothing", 0, 0},
      {"", 0, 265},
      {"   ", 0, 265},
      {"abc", 0, 265},
      {"HUGE", 0, 265},    // no 32-bit index
      {"1e30", 0, 265},
      {"3x", 0, 265},
  };
  for (const auto& c : cases) {
    ClearErrorState();
    EXPECT_EQ(IndexBoundValue(c.text), c.value) << c.text;
    EXPECT_EQ(ErrorNo, c.error) << c.text;
  }
}

TEST_F(DirectiveRangesTest, NamedConstants) {
  EXPECT_EQ(IntegerConstantValue("N#"), 3);
  EXPECT_EQ(IntegerConstantValue("n#"), 3);
  EXPECT_EQ(IntegerConstantValue("M#"), 32766);
  EXPECT_EQ(IntegerConstantValue("BIG#"), 32766);  // no 32-bit value
}

}  // namespace
