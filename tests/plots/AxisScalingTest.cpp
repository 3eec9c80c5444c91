#include <gtest/gtest.h>

#include <vector>

#include "core/Globals.h"
#include "plots/AxisScaling.h"

namespace {

TEST(AxisScaling, RoundLimitsDivisionsAndDigits) {
  struct Case {
    Extended low, high;
    Boolean log;
    double min, max;
    Integer ticks, digits;
  };
  const Case cases[] = {
      {0.3L, 97, false, 0, 100, 5, 0},      {-3.2L, 41, false, -10, 50, 6, 0},
      {12, 13.7L, false, 12, 14, 5, 1},     {0.05L, 0.2L, false, 0.04, 0.2, 8, 2},
      {100, 1000, false, 100, 1000, 9, 0},  {0.3L, 97, true, 0.1, 100, 5, 0},
      {200, 500, true, 100, 1000, 5, 0},    {100, 1000, true, 10, 10000, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.low) << ".." << static_cast<double>(c.high)
                                    << (c.log ? " log" : ""));
    const AxisScale s = ScaleMinMax({c.high, c.low, (c.low + c.high) / 2}, c.log, DecForm{1, 2});
    EXPECT_FALSE(s.NoData);
    EXPECT_NEAR(static_cast<double>(s.Min), c.min, 1e-9 * (1 + std::abs(c.min)));
    EXPECT_NEAR(static_cast<double>(s.Max), c.max, 1e-9 * (1 + std::abs(c.max)));
    EXPECT_EQ(s.MajorTicks, c.ticks);
    EXPECT_EQ(s.Digits, c.digits);
  }
}

TEST(AxisScaling, NoDataConstantDataAndAxesWithoutAnAnswer) {
  const AxisScale empty = ScaleMinMax({NotSetValue, NotSetValue}, false, DecForm{3, 3});
  EXPECT_TRUE(empty.NoData);
  EXPECT_EQ(empty.Min, NotSetValue);
  const AxisScale constant = ScaleMinMax({5, 5, NotSetValue}, false, DecForm{1, 2});
  EXPECT_FALSE(constant.NoData);
  EXPECT_EQ(constant.Min, 5);
  EXPECT_EQ(constant.Max, 5);
  EXPECT_EQ(constant.Form.Style, 0);
  // A log axis over values none of which is above 0 has no decade.
  EXPECT_TRUE(ScaleMinMax({-3, -1}, true, DecForm{1, 2}).NoData);
  // A log axis from -1 to 50: the minimum goes down to 1E-99 and no further.
  const AxisScale fromNegative = ScaleMinMax({-1, 50}, true, DecForm{1, 2});
  EXPECT_LE(fromNegative.Min, 1E-99L);
  EXPECT_GT(fromNegative.Min, 1E-101L);
  EXPECT_EQ(fromNegative.Max, 100);
  // The infinity marker takes part: the range has no step, 5 divisions.
  EXPECT_EQ(ScaleMinMax({0, 1E+3999L}, false, DecForm{1, 2}).MajorTicks, 5);
  EXPECT_EQ(ScaleTickCount(0, 1, 0), 5);
}

TEST(AxisScaling, RescaledAxesFollowTheirData) {
  struct Case {
    Extended low, high;
    double min, max;
    Integer ticks;
  };
  const Case cases[] = {
      {0.13L, 0.87L, 0.1, 0.9, 8}, {5, 5, 4.5, 5.5, 5}, {1E-16L, 1E-16L, -1, 1, 5}, {-5, -5, -5.5, -4.5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.low));
    Extended min = c.low, max = c.high;
    Integer ticks = 0;
    ASSERT_TRUE(RescaleAxis(false, min, max, ticks));
    EXPECT_NEAR(static_cast<double>(min), c.min, 1e-9);
    EXPECT_NEAR(static_cast<double>(max), c.max, 1e-9);
    EXPECT_LT(min, max);
    EXPECT_EQ(ticks, c.ticks);
  }
  Extended min = 0.3L, max = 97;
  Integer ticks = 0;
  ASSERT_TRUE(RescaleAxis(true, min, max, ticks));
  EXPECT_NEAR(static_cast<double>(min), 0.1, 1e-12);
  EXPECT_NEAR(static_cast<double>(max), 100, 1e-9);
  // A log axis without a positive maximum keeps what it had.
  min = -3;
  max = -1;
  ticks = 7;
  EXPECT_FALSE(RescaleAxis(true, min, max, ticks));
  EXPECT_EQ(min, -3);
  EXPECT_EQ(ticks, 7);
}

}  // namespace
