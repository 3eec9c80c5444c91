/*
 * Checks the numeric helpers: rounding, guarded elementary functions, powers, signs, polar
 * conversion, the secant and bisection step, the table run range and the modifier keys. Guarded
 * functions answer bad input with a harmless value and an error number in the shared error state,
 * so the fixture clears that state around each test. The solver step keeps its history in a state
 * record that the caller passes from call to call.
 */
#include "core/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/UiHost.h"
#include "support/RecordingUi.h"

namespace {

const Extended Pi = 3.14159265358979323846264338327950288L;

class NumericTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorState(); }
  void TearDown() override { ClearErrorState(); }
};

// Halves go towards plus infinity, so -2.5 gives -2 and not -3. 1E20 must come back unchanged,
// which rules out a detour through a 64-bit integer.
TEST_F(NumericTest, RoundValueTakesHalvesUp) {
  const std::pair<Extended, Extended> cases[] = {
      {2.5L, 3},   {3.5L, 4},   {-2.5L, -2}, {-3.5L, -3}, {0.49L, 0}, {-0.5L, 0},
      {-2.6L, -3}, {2.4L, 2},   {0, 0},      {1E20L, 1E20L}, {-7, -7},
  };
  for (const auto& [x, r] : cases) EXPECT_EQ(RoundValue(x), r) << double(x);
}

TEST_F(NumericTest, GuardedFunctions) {
  // Against the library's own exp of the same run, not the compiler's
  // correctly rounded constant: processors differ in the last bit.
  volatile Extended largest = 10000;
  EXPECT_EQ(ExpWithOverflowCheck(10000), std::exp(largest));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ExpWithOverflowCheck(-10000.001L), 0);
  EXPECT_EQ(ErrorNo, 0);
  // Past the limit of 10000 the result is 1 with an error, while far below it the exponential is
  // simply 0 without one. The error argument carries the exponent rounded to a whole number.
  EXPECT_EQ(ExpWithOverflowCheck(10000.5L), 1);
  EXPECT_EQ(ErrorNo, 323);
  EXPECT_EQ(ErrorArgs[1], "10001");
  ClearErrorState();

  EXPECT_EQ(SafeLn(0), 1);
  EXPECT_EQ(ErrorNo, 6);
  ClearErrorState();
  EXPECT_NEAR(double(SafeLn(std::exp(2.0L))), 2.0, 1E-15);
  EXPECT_EQ(SafeSqrt(-4), 1);
  EXPECT_EQ(ErrorNo, 8);
  ClearErrorState();
  EXPECT_EQ(SafeSqrt(16), 4);
  EXPECT_EQ(SafeExp(20000), 1);
  EXPECT_EQ(ErrorNo, 317);
  ClearErrorState();
  EXPECT_EQ(SafeExp(0), 1);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(NumericTest, Powers) {
  EXPECT_EQ(RealPower(0, 2), 0);
  EXPECT_EQ(RealPower(-8, 1.0L / 3), 0);
  EXPECT_NEAR(double(RealPower(8, 1.0L / 3)), 2.0, 1E-15);
  EXPECT_EQ(ErrorNo, 0);
  // The exponent comes first and the base second: this is 4^-2 = 1/16. The huge exponents further
  // down must still give exact results, and the smallest Integer cannot simply be negated.
  EXPECT_EQ(IntegerPower(-2, 4), 0.0625L);
  EXPECT_EQ(IntegerPower(0, 7), 1);
  EXPECT_EQ(IntegerPower(3, -2), -8);
  EXPECT_EQ(IntegerPower(2000000000, 1), 1);
  EXPECT_EQ(IntegerPower(std::numeric_limits<Integer>::min(), 1), 1);
  EXPECT_EQ(IntegerPower(2001, -1), -1);
  EXPECT_NEAR(double(Log10Ext(1000)), 3.0, 1E-6);
}

// Zero counts as positive in both sign functions; callers never get 0 back for it.
TEST_F(NumericTest, Signs) {
  EXPECT_EQ(IntSign(-3), -1);
  EXPECT_EQ(IntSign(0), 1);
  EXPECT_EQ(SignOfValue(0), 1);
  EXPECT_EQ(SignOfValue(-1E-30L), -1);
  EXPECT_EQ(SignOfValueExt(-2), -1.0L);
  EXPECT_EQ(MinExtended(1, 2), 1);
  EXPECT_EQ(MaxExtended(1, 2), 2);
  Integer a = 1, b = 2;
  SwapIntegers(a, b);
  EXPECT_EQ(a, 2);
  SmallInt c = 3, d = 4;
  SwapSmallInts(c, d);
  EXPECT_EQ(c, 4);
}

TEST_F(NumericTest, ComplexConversions) {
  Extended m = 0, a = 0;
  RectToPolar(-1, 0, m, a);
  EXPECT_EQ(m, 1);
  EXPECT_NEAR(double(a), double(Pi), 1E-15);
  // Just below the negative real axis the usual arctangent gives -Pi. The angle has to be +Pi
  // here, so that a rounding error in the imaginary part does not flip it.
  RectToPolar(-1, -1E-30L, m, a);
  EXPECT_GT(a, 0);
  EXPECT_NEAR(double(a), double(Pi), 1E-15);
  RectToPolar(0, -2, m, a);
  EXPECT_EQ(m, 2);
  EXPECT_NEAR(double(a), -double(Pi) / 2, 1E-15);
  Extended re = 0, im = 0;
  PolarToRect(2, Pi / 2, re, im);
  EXPECT_NEAR(double(re), 0, 1E-15);
  EXPECT_NEAR(double(im), 2, 1E-15);
}

// Inverts f(x) = x^3 - 10 from a poor start, as the property models do.
TEST_F(NumericTest, SecantBisectionConverges) {
  auto f = [](Extended x) { return x * x * x - 10; };
  Extended x0 = 10;
  SecantStateRec state = StartSecantState(x0, f(x0));
  Extended x = 9;
  Boolean bisecting = false;
  int it = 0;
  Extended r = f(x);
  // The residual must belong to the current x, so it is worked out again after each step. The
  // limit of 100 turns a failure to converge into a failed check and not an endless loop.
  while (std::fabs(r) >= 1E-12L && it < 100) {
    ++it;
    SecantBisectStep(it, x, r, bisecting, state);
    r = f(x);
  }
  EXPECT_LT(it, 100);
  EXPECT_NEAR(double(x), std::cbrt(10.0), 1E-12);
}

TEST_F(NumericTest, SecantBisectsWhenTheSecantLeavesTheBracket) {
  SecantStateRec state = StartSecantState(0, -1);
  state.XNeg = 0;
  state.FNeg = -1;
  state.XPos = 4;
  state.FPos = 3;
  Boolean bisecting = true;
  // (1, -0.5) with the previous point (0, -1): the secant lands at 2; inside.
  Extended x = 1, f = -0.5L;
  // The slope from (0, -1) to (1, -0.5) is 0.5, so the secant gives 1 + 0.5/0.5 = 2, inside the
  // bracket from 0 to 4.
  SecantBisectStep(2, x, f, bisecting, state);
  EXPECT_EQ(x, 2);
  EXPECT_FALSE(bisecting);
  // No change of x: bisection of the bracket [1, 4], the better end kept as
  // the previous point.
  x = 1;
  f = -0.5L;
  // Equal x values leave no slope to use. The negative end moves up to 1, and the middle of 1 and
  // 4 is 2.5. The end at 1 is kept because 0.5 is nearer to zero than 3.
  state.XPrev = 1;
  SecantBisectStep(3, x, f, bisecting, state);
  EXPECT_TRUE(bisecting);
  EXPECT_EQ(x, 2.5L);
  EXPECT_EQ(state.XPrev, 1);
  EXPECT_EQ(state.FPrev, -0.5L);
}

TEST_F(NumericTest, SecantWithoutBracketKeepsTheCurrentPoint) {
  // Nothing stored on the positive side: the stale positive point is not taken.
  SecantStateRec state = StartSecantState(5, -2);
  Boolean bisecting = false;
  Extended x = 5, f = -1;  // x did not change: no secant
  SecantBisectStep(1, x, f, bisecting, state);
  EXPECT_TRUE(bisecting);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(state.XPrev, 5);
  EXPECT_EQ(state.FPrev, -1);
}

TEST_F(NumericTest, TableRunRange) {
  // These are program-wide globals that the fixture does not restore, so the test puts them back
  // itself at the end.
  TGForm* const held = WindowTable[4];
  const Integer first = RunRangeFirst, last = RunRangeLast;
  const Boolean backwards = RunRangeBackwards;
  WindowTable[4] = nullptr;
  RunRangeLast = 10;
  RunRangeBackwards = false;
  EXPECT_FALSE(IsTableRunInRange(3));
  int anyForm = 0;
  WindowTable[4] = reinterpret_cast<TGForm*>(&anyForm);  // never dereferenced
  EXPECT_TRUE(IsTableRunInRange(3));
  // Running forwards, the last run is excluded; running backwards, the first run, 5, is included.
  EXPECT_FALSE(IsTableRunInRange(10));
  // Outside a table solve the run is 0: a plain solve is in no range.
  EXPECT_FALSE(IsTableRunInRange(0));
  RunRangeBackwards = true;
  RunRangeFirst = 5;
  EXPECT_TRUE(IsTableRunInRange(5));
  EXPECT_FALSE(IsTableRunInRange(4));
  WindowTable[4] = held;
  RunRangeFirst = first;
  RunRangeLast = last;
  RunRangeBackwards = backwards;
}

TEST_F(NumericTest, ModifierKeysComeFromTheHost) {
  RecordingUi keys;
  keys.ctrl = keys.alt = true;
  // The keys are set as pressed, but without an installed host they must read as up.
  EXPECT_FALSE(IsCtrlKeyDown());
  {
    ScopedUiHost install(keys);
    EXPECT_TRUE(IsCtrlKeyDown());
    EXPECT_FALSE(IsShiftKeyDown());
    EXPECT_TRUE(IsAltKeyDown());
  }
}

}  // namespace
