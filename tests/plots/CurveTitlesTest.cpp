#include <gtest/gtest.h>

#include "core/Settings.h"
#include "plots/CurveTitles.h"

namespace {

TEST(CurveTitles, UnitsBecomeScriptMarkupEndedAtSeparators) {
  struct Case {
    const char* units;
    const char* markup;
  };
  const Case cases[] = {{"m^2/s", "m\\u2\\/s"},     {"kJ/kg-K", "kJ/kg-K"},   {"W/m^2-K", "W/m\\u2\\-K"},
                        {"m^3", "m\\u3"},           {"x_a^2 y", "x\\da\\u2\\ y"}, {"[s^-1]", "[s\\u-1\\]"}};
  for (const Case& c : cases) EXPECT_EQ(UnitsMarkup(c.units), c.markup) << c.units;
}

TEST(CurveTitles, NamesInTheirDisplayForm) {
  const Boolean held = ActiveFormatInfo.ShowSubscripts;
  ActiveFormatInfo.ShowSubscripts = true;
  EXPECT_EQ(FixedVarName("T_1"), "T_1");
  EXPECT_EQ(FixedVarName("alpha").substr(0, 2), "\\s");
  ActiveFormatInfo.ShowSubscripts = false;
  EXPECT_EQ(FixedVarName("alpha_1"), "alpha_1");
  ActiveFormatInfo.ShowSubscripts = held;
  EXPECT_EQ(TitleNameMarkup(std::string("x_") + '\xA5'), "x_\\s\xA5");
  EXPECT_EQ(TitleNameMarkup("x_y"), "x_y");
}

}  // namespace
