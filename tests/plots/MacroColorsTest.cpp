/*
 * Checks that colour numbers 1 to 16 and their names convert both ways, and what unknown input
 * gives.
 */
#include <gtest/gtest.h>

#include "plots/MacroColors.h"

namespace {

TEST(MacroColors, NamesAndNumbersBothWays) {
  EXPECT_EQ(ColorNumberToName(1), "Blue");
  EXPECT_EQ(ColorNumberToName(15), "ltGray");
  EXPECT_EQ(ColorNumberToName(16), "White");
  for (Integer n : {0, -1, 17, 99}) EXPECT_EQ(ColorNumberToName(n), "Black") << n;
  for (Integer n = 1; n <= 16; ++n) EXPECT_EQ(ColorNameToNumber(ColorNumberToName(n)), n);
  EXPECT_EQ(ColorNameToNumber("navy"), 12);
  EXPECT_EQ(ColorNameToNumber("LTGRAY"), 15);
  EXPECT_EQ(ColorNameToNumber("7"), 7);
  EXPECT_EQ(ColorNameToNumber("7x"), 0);
  EXPECT_EQ(ColorNameToNumber("pink"), 0);
  EXPECT_EQ(ColorNameToNumber(""), 0);
  // Black is the answer for numbers out of range, so it does not convert back.
  EXPECT_EQ(ColorNameToNumber("Black"), 0);
}

}  // namespace
