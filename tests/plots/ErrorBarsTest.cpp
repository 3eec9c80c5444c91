// Error-bar half-widths from a constant, a fraction of each value and a
// table column, and the choice the curve keeps for the dialog.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "plots/ErrorBars.h"

namespace {

PlotInfoRec Curve(std::vector<Extended> x, std::vector<Extended> y, SmallInt firstRun = 1) {
  PlotInfoRec c;
  c.NPts = static_cast<SmallInt>(x.size());
  c.XYData[0] = std::move(x);
  c.XYData[1] = std::move(y);
  c.FirstRun = firstRun;
  return c;
}

TEST(ErrorBarsTest, ConstantAndRelativeSidesFillTheirOwnArrayAndRememberTheChoice) {
  PlotInfoRec c = Curve({1, 2}, {-2, 3});
  SetRelativeErrorBars(c, 2, ErrorBarSide::Upper, 0.1);
  EXPECT_EQ(c.Uncertainty[1].size(), 2u);
  EXPECT_NEAR(c.Uncertainty[1][0], 0.2, 1e-15);  // the size of the bar, never negative
  EXPECT_NEAR(c.Uncertainty[1][1], 0.3, 1e-15);
  EXPECT_EQ(c.ErrorBarButtonNo[1], ErrorBarRelative);
  EXPECT_EQ(c.UncertValueConst[1], 0.1);

  SetAbsoluteErrorBars(c, 2, ErrorBarSide::Lower, 0.5);
  EXPECT_EQ(c.MUncertainty[1], (std::vector<Extended>{0.5, 0.5}));
  EXPECT_EQ(c.ErrorBarButtonNo[3], ErrorBarAbsolute);
  EXPECT_EQ(c.UncertValueConst[3], 0.5);
  // The X axis and the upper Y side are left as they were.
  EXPECT_TRUE(c.Uncertainty[0].empty());
  EXPECT_TRUE(c.MUncertainty[0].empty());
  EXPECT_EQ(c.ErrorBarButtonNo[0], 0);
  EXPECT_NEAR(c.Uncertainty[1][1], 0.3, 1e-15);

  // X axis, relative to the X values.
  SetRelativeErrorBars(c, 1, ErrorBarSide::Upper, -2);
  EXPECT_EQ(c.Uncertainty[0], (std::vector<Extended>{2, 4}));
  EXPECT_EQ(c.ErrorBarButtonNo[0], ErrorBarRelative);
}

TEST(ErrorBarsTest, StoredKindsOutsideOneToThreeShowAsAbsolute) {
  PlotInfoRec c;
  const SmallInt stored[] = {0, 1, 2, 3, -2, 7};
  const SmallInt shown[] = {1, 1, 2, 3, 1, 1};
  for (std::size_t i = 0; i < std::size(stored); ++i) {
    c.ErrorBarButtonNo[3] = stored[i];
    EXPECT_EQ(ShownErrorBarKind(c, 2, ErrorBarSide::Lower), shown[i]) << stored[i];
  }
}

// A curve from run FirstRun on reads rows FirstRun, FirstRun + 1, ...: only
// the rows from there on are available to it.
TEST(ErrorBarsTest, ColumnBarsReadTheCurvesRunsAndCountOnlyTheRowsFromItsFirstRun) {
  struct Case {
    Integer rows, firstRun, available;
  };
  const Case cases[] = {{8, 1, 8}, {12, 3, 10}, {10, 3, 8}, {2, 5, 0}, {8, 0, 8}};
  for (const Case& k : cases) EXPECT_EQ(ErrorBarRowsAvailable(k.rows, k.firstRun), k.available) << k.rows << " " << k.firstRun;

  // 10 points from run 3 of a 10-row column: rows 3..10, and 0 for the last two points.
  PlotInfoRec c = Curve(std::vector<Extended>(10, 1), std::vector<Extended>(10, 1), 3);
  std::vector<Integer> asked;
  StartColumnErrorBars(c, 1, ErrorBarSide::Upper, {2, 1, 4});
  FillColumnErrorBars(c, 1, ErrorBarSide::Upper, 10, [&](Integer row) -> std::optional<Extended> {
    asked.push_back(row);
    if (row == 5) return std::nullopt;  // a cell without a value
    return row * 10.0;
  });
  EXPECT_EQ(asked, (std::vector<Integer>{3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(c.Uncertainty[0], (std::vector<Extended>{30, 40, 0, 60, 70, 80, 90, 100, 0, 0}));
  EXPECT_EQ(c.ErrorBarButtonNo[0], ErrorBarColumn);
  EXPECT_EQ(c.ErrorBarTableNo[0], 2);
  EXPECT_EQ(c.ErrorBarTableIDNo[0], 1);
  EXPECT_EQ(c.ErrorBarColumnNo[0], 4);
  EXPECT_EQ(c.ErrorBarColumnNo[2], 4);

  // The lower side keeps its own column and leaves the upper side's alone.
  StartColumnErrorBars(c, 1, ErrorBarSide::Lower, {1, 2, 3});
  EXPECT_EQ(c.ErrorBarColumnNo[0], 4);
  EXPECT_EQ(c.ErrorBarColumnNo[2], 3);
  EXPECT_EQ(c.MUncertainty[0], std::vector<Extended>(10, 0));
}

}  // namespace
