/*
 * Checks how unit strings and variable names become script markup, and where legend entries and
 * array index labels are placed in pixels. In the markup a backslash with u or d opens a raised or
 * lowered run, and a lone backslash closes it. The placement test runs on a small plot whose
 * scales make the pixel positions easy to work out.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "diagram/records/PlotObjects.h"
#include "plots/CurveTitles.h"

namespace {

TEST(CurveTitles, UnitsBecomeScriptMarkupEndedAtSeparators) {
  struct Case {
    const char* units;
    const char* markup;
  };
  // A separator such as a slash, minus or bracket closes an open run, but the end of the string
  // does not: m^3 gets no final backslash.
  const Case cases[] = {{"m^2/s", "m\\u2\\/s"},     {"kJ/kg-K", "kJ/kg-K"},   {"W/m^2-K", "W/m\\u2\\-K"},
                        {"m^3", "m\\u3"},           {"x_a^2 y", "x\\da\\u2\\ y"}, {"[s^-1]", "[s\\u-1\\]"}};
  for (const Case& c : cases) EXPECT_EQ(UnitsMarkup(c.units), c.markup) << c.units;
}

TEST(CurveTitles, NamesInTheirDisplayForm) {
  // The format settings are shared by the whole program, so the old value is kept and put back.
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

TEST(CurveTitles, LegendEntriesAndArrayIndexLabels) {
  MultiplePlotRec plot;
  plot.H0 = 100;
  plot.HMax = 600;
  plot.V0 = 400;
  plot.VMax = 50;
  plot.PlotWInfo.AxisSizeNo[1] = 12;
  PlotInfoRec c;
  c.PlotNo = 2;
  c.AxisName[1] = "y";
  c.NPts = 3;
  c.XYData[0] = {0, 5, 10};
  c.XYData[1] = {0, 5, 10};
  c.MaxV[0] = c.MaxV[1] = 10;
  PlotTextRec* legend = AddLegendText(plot, c);
  EXPECT_EQ(legend->theText.view(), "y");
  // The sample line left of the text starts 30 pixels inside the plot.
  EXPECT_EQ(legend->theRect, (SmallRect{100 + 30 + 45, 50 + 36, 999, 999}));
  EXPECT_EQ(legend->LegendPlotNo, 2);
  EXPECT_TRUE(legend->Opaque);

  const std::vector<Integer> ids = {7, 8, 9};
  AddArrayIndexLabels(plot, c, &ids, 1);
  ASSERT_EQ(plot.PlotTextList.size(), 4u);
  const PlotTextRec& middle = *plot.PlotTextList[2];
  // Text 0 is the legend, so index 2 is the label of the second point. That point lies halfway
  // along both axes, at 100 + 250 = 350 across and 400 - 175 = 225 down.
  EXPECT_EQ(middle.theText.view(), "8");
  EXPECT_EQ(middle.theRect.Left, 350 + 6);
  EXPECT_EQ(middle.theRect.Top, 225 - 10);
  EXPECT_EQ(middle.LegendPlotNo, -2);
  EXPECT_EQ(middle.PointNo, 2);
  EXPECT_EQ(middle.SizeNo, 9);
  // Without ids the first index counts up; a log axis with a value <= 0
  // puts its label at the fault pixel.
  c.LogLinear[1] = 1;
  // A log axis needs a positive lower limit. The first point still has y = 0, which has no
  // logarithm.
  c.MinV[1] = 1;
  AddArrayIndexLabels(plot, c, nullptr, 0);
  EXPECT_EQ(plot.PlotTextList[4]->theText.view(), "0");
  EXPECT_EQ(plot.PlotTextList[4]->theRect.Top, 32600 - 10);
}

}  // namespace
