#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plots/PlotReadout.h"
#include "plots/XYZCurves.h"
#include "plots/drawing/PlotContours.h"

namespace {

// An n x n cell grid over [0, n]^2 with every node at z.
XYZGrid FlatGrid(Integer n, Extended z) {
  XYZGrid g = EvenXYZGrid(n, n, 0, n, 0, n);
  for (Extended& v : g.Z) v = z;
  return g;
}

XYZGrid Paraboloid() {
  XYZGrid g = EvenXYZGrid(20, 20, -2, 2, -2, 2);
  for (Integer i = 0; i <= 20; ++i)
    for (Integer j = 0; j <= 20; ++j) g.Z[g.Node(i, j)] = g.X[i] * g.X[i] + g.Y[j] * g.Y[j];
  return g;
}

TEST(XYZCurvesTest, FlatGridAtTheLevelGivesASegmentPerTriangleUpToTheCapacity) {
  struct Case {
    Integer N, Points;
  };
  // 2 N^2 triangles of 2 points each, at most 2 (N+1)^2 + 1 points (pairs only).
  for (const Case c : {Case{1, 4}, Case{2, 16}, Case{4, 50}, Case{10, 242}}) {
    SCOPED_TRACE(c.N);
    PlotInfoRec curve;
    EXPECT_EQ(TraceContourLevel(FlatGrid(c.N, 3), 3, curve), c.Points);
    ASSERT_EQ(curve.NPts, c.Points);
    ASSERT_EQ(curve.XYData[0].size(), static_cast<std::size_t>(c.Points));
    ASSERT_EQ(curve.XYData[1].size(), static_cast<std::size_t>(c.Points));
    // Each segment runs from a triangle's first corner to its second.
    EXPECT_EQ(curve.XYData[0][0], 0);
    EXPECT_EQ(curve.XYData[1][0], 0);
    EXPECT_EQ(curve.XYData[0][1], 1);
    EXPECT_EQ(curve.XYData[1][1], 0);
    EXPECT_EQ(curve.XYData[0][3], 0);
    EXPECT_EQ(curve.XYData[1][3], 1);
  }
}

TEST(XYZCurvesTest, LevelsOfTheParaboloidLieOnTheirCircles) {
  const XYZGrid g = Paraboloid();
  for (const Extended level : {1.0L, 2.0L}) {
    SCOPED_TRACE(static_cast<double>(level));
    PlotInfoRec curve;
    const Integer n = TraceContourLevel(g, level, curve);
    ASSERT_GE(n, 40);
    EXPECT_EQ(n % 2, 0);
    // Crossings interpolate linearly along edges of at most 0.2 sqrt(2): on
    // the convex z they fall inside the circle, r^2 short by at most a
    // quarter of the squared edge (0.02); the radius misses by under 0.0102.
    for (Integer k = 0; k < n; ++k) {
      const Extended r2 = curve.XYData[0][k] * curve.XYData[0][k] + curve.XYData[1][k] * curve.XYData[1][k];
      EXPECT_LE(r2, level + 1e-15L) << k;
      EXPECT_GE(r2, level - 0.02L - 1e-15L) << k;
      EXPECT_NEAR(std::sqrt(r2), std::sqrt(level), 0.0102) << k;
    }
  }
}

TEST(XYZCurvesTest, CrossingsAtCornerValuesAndMissingNodes) {
  // One cell, corners (0,0)=0, (1,0)=1, (1,1)=2, (0,1)=1.
  XYZGrid g = EvenXYZGrid(1, 1, 0, 1, 0, 1);
  g.Z = {0, 1, 1, 2};
  PlotInfoRec curve;
  ASSERT_EQ(TraceContourLevel(g, 1, curve), 4);
  // Both triangles: from the middle of the diagonal to the corner at the level.
  const Extended expected[4][2] = {{0.5, 0.5}, {1, 0}, {0.5, 0.5}, {0, 1}};
  for (Integer k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(curve.XYData[0][k], expected[k][0]) << k;
    EXPECT_DOUBLE_EQ(curve.XYData[1][k], expected[k][1]) << k;
  }
  // Two corners at the level: the crossing of their edge is the first one.
  g.Z = {0, 1, 1, 1};
  ASSERT_EQ(TraceContourLevel(g, 1, curve), 4);
  EXPECT_EQ(curve.XYData[0][1], 1);
  EXPECT_EQ(curve.XYData[1][1], 0);
  // A triangle touching a missing node is passed over; the other is traced.
  g.Z = {0, 1, XYZMissingValue, 2};
  ASSERT_EQ(TraceContourLevel(g, 1, curve), 2);
  EXPECT_DOUBLE_EQ(curve.XYData[0][0], 0.5);
  EXPECT_DOUBLE_EQ(curve.XYData[1][0], 0.5);
}

TEST(XYZCurvesTest, LevelsOutsideTheDataUseNoCurveNumber) {
  const XYZGrid g = Paraboloid();  // z from 0 to 8
  PlotInfoRec prototype;
  prototype.PlotType = ContourPlot;
  prototype.ColorNo = 7;
  const auto curves = TraceContourLevels(g, {-3.5L, 12, 3}, prototype);
  // -3.5, -0.5 and 8.5, 11.5 lie outside.
  ASSERT_EQ(curves.size(), 2u);
  const Extended levels[2] = {2.5L, 5.5L};
  for (std::size_t k = 0; k < curves.size(); ++k) {
    const PlotInfoRec& c = *curves[k].Curve;
    EXPECT_EQ(curves[k].Level, levels[k]);
    EXPECT_EQ(c.PlotNo, static_cast<SmallInt>(k + 1));
    EXPECT_EQ(c.ColorNo, 7);
    EXPECT_EQ(c.PlotType, ContourPlot);
    EXPECT_EQ(c.next, nullptr);
    EXPECT_GE(c.NPts, 3);
  }
  EXPECT_TRUE(TraceContourLevels(g, {1, 2, 0}, prototype).empty());
  EXPECT_TRUE(TraceContourLevels(g, {1, 2, -1}, prototype).empty());
  // Levels far below the data are passed over; 0 touches the lowest node.
  const auto from = TraceContourLevels(g, {-1e9L, 2.5L, 1}, prototype);
  ASSERT_EQ(from.size(), 3u);
  for (std::size_t k = 0; k < from.size(); ++k) {
    EXPECT_EQ(from[k].Level, static_cast<Extended>(k));
    EXPECT_EQ(from[k].Curve->PlotNo, static_cast<SmallInt>(k + 1));
  }
}

// An interval far finer than the data ends once the curves hold the budget
// of points, the lowest levels first, instead of tracing level after level
// until the memory is gone.
TEST(XYZCurvesTest, AFineIntervalEndsAtThePointBudget) {
  // A coarse grid: short curves, so the budget, not the limit on the number
  // of curves, ends them.
  XYZGrid g = EvenXYZGrid(12, 12, -2, 2, -2, 2);
  for (Integer i = 0; i <= 12; ++i)
    for (Integer j = 0; j <= 12; ++j) g.Z[g.Node(i, j)] = g.X[i] * g.X[i] + g.Y[j] * g.Y[j];
  PlotInfoRec prototype;
  ContourLevelsLeftOut leftOut;
  const auto curves = TraceContourLevels(g, {0.5L, 8, 1e-6L}, prototype, &leftOut);
  ASSERT_FALSE(curves.empty());
  std::size_t points = 0, longest = 0;
  for (const ContourCurve& c : curves) {
    points += static_cast<std::size_t>(c.Curve->NPts);
    longest = std::max(longest, static_cast<std::size_t>(c.Curve->NPts));
  }
  EXPECT_GE(points, ContourPointBudget);
  EXPECT_LT(points, ContourPointBudget + longest);
  EXPECT_EQ(curves.front().Level, 0.5L);
  EXPECT_LT(curves.back().Level, 0.6L);
  // The caller learns where the plot stops.
  EXPECT_TRUE(leftOut.Any);
  EXPECT_GT(leftOut.First, curves.back().Level);
  EXPECT_LT(leftOut.First, 0.6L);
}

// The memory follows the points kept, not the grid: every level of a fine
// grid holds arrays of its own points, and a prototype that carries points
// (an update's old curve) lends each level its settings only.
TEST(XYZCurvesTest, LevelsHoldTheirPointsAndNoMore) {
  XYZGrid g = EvenXYZGrid(120, 120, -2, 2, -2, 2);
  for (Integer i = 0; i <= 120; ++i)
    for (Integer j = 0; j <= 120; ++j) g.Z[g.Node(i, j)] = g.X[i] * g.X[i] + g.Y[j] * g.Y[j];
  g.Z[g.Node(60, 82)] = XYZMissingValue;  // on the level 0.538
  PlotInfoRec prototype;
  prototype.ColorNo = 5;
  prototype.NPts = 30000;
  prototype.XYData[0].assign(30000, 1);
  prototype.XYData[1].assign(30000, 1);
  ContourLevelsLeftOut leftOut;
  const auto curves = TraceContourLevels(g, {0.5L, 0.6L, 0.001L}, prototype, &leftOut);
  ASSERT_GT(curves.size(), 90u);
  EXPECT_FALSE(leftOut.Any);
  std::size_t held = 0, points = 0;
  for (const ContourCurve& c : curves) {
    EXPECT_EQ(c.Curve->ColorNo, 5);
    // The same segments as the level traced alone.
    PlotInfoRec alone;
    TraceContourLevel(g, c.Level, alone);
    EXPECT_EQ(c.Curve->XYData[0], alone.XYData[0]);
    EXPECT_EQ(c.Curve->XYData[1], alone.XYData[1]);
    for (const auto& a : c.Curve->XYData) {
      EXPECT_EQ(a.size(), static_cast<std::size_t>(c.Curve->NPts));
      held += a.capacity();
    }
    points += static_cast<std::size_t>(c.Curve->NPts);
  }
  EXPECT_EQ(held, 2 * points);
}

TEST(XYZCurvesTest, LabelSitsAtTheMiddlePointRaisedByHalfTheTextSize) {
  PlotInfoRec traced;
  traced.MinV[0] = 0;
  traced.MaxV[0] = 10;
  traced.MinV[1] = 0;
  traced.MaxV[1] = 4;
  traced.NPts = 6;
  traced.XYData[0] = {0, 1, 2.5, 3, 4, 5};
  traced.XYData[1] = {0, 0, 1, 2, 3, 4};
  const LabelFrame frame{100, 600, 400, 50, 3, 10};
  PlotTextRec label;
  ASSERT_TRUE(MakeContourLabel(traced, 1.5, frame, label));
  EXPECT_EQ(std::string(label.theText.view()), "1.5");
  // Point 3 of 6: (2.5, 1).
  EXPECT_EQ(label.theRect.Left, 100 + 125);
  EXPECT_EQ(label.theRect.Top, 400 - 88 - 6);  // round(-87.5) is -88
  EXPECT_EQ(label.theRect.Right, 999);
  EXPECT_EQ(label.theRect.Bottom, 999);
  EXPECT_TRUE(label.Opaque);
  EXPECT_EQ(label.FontNo, 3);
  EXPECT_EQ(label.SizeNo, 9);
  traced.NPts = 1;
  EXPECT_FALSE(MakeContourLabel(traced, 1.5, frame, label));
}

// A 6 x 6 cell grid with z = i + 10 j over [0, 6] x [10, 22].
XYZGrid NumberedGrid() {
  XYZGrid g = EvenXYZGrid(6, 6, 0, 6, 10, 22);
  for (Integer i = 0; i <= 6; ++i)
    for (Integer j = 0; j <= 6; ++j) g.Z[g.Node(i, j)] = i + 10 * j;
  return g;
}

PlotInfoRec WithRanges() {
  PlotInfoRec c;
  c.MinV[0] = 0;
  c.MaxV[0] = 6;
  c.MinV[1] = 10;
  c.MaxV[1] = 22;
  return c;
}

TEST(XYZCurvesTest, BandedCurveReadsBackAsWritten) {
  const XYZGrid g = NumberedGrid();
  BandChoices choices;
  choices.Levels = {0, 60, 10};
  choices.AxisVar[0] = 1;
  choices.AxisVar[1] = 2;
  choices.AxisVar[2] = 3;
  choices.AxisVar[3] = 4;
  for (const Boolean gradient : {false, true}) {
    SCOPED_TRACE(gradient);
    PlotInfoRec curve = WithRanges();
    choices.Gradient = gradient;
    ASSERT_TRUE(MakeBandedCurve(g, choices, curve));
    EXPECT_EQ(curve.NPts, 49 + 3);
    BandGrid read;
    ASSERT_TRUE(ReadBandGrid(curve, read));
    EXPECT_EQ(read.NX, 6);
    EXPECT_EQ(read.NY, 6);
    EXPECT_EQ(read.XMin, 0);
    EXPECT_EQ(read.XMax, 6);
    EXPECT_EQ(read.YMin, 10);
    EXPECT_EQ(read.YMax, 22);
    EXPECT_EQ(read.ZMin, 0);
    EXPECT_EQ(read.ZMax, 60);
    EXPECT_EQ(read.Interval, 10);
    for (Integer i = 0; i <= 6; ++i)
      for (Integer j = 0; j <= 6; ++j) EXPECT_EQ(read.Z(i, j), i + 10 * j);
    const Extended settings[] = {1, 1, 2, 3, 4, gradient ? 5.0L : -5.0L, 10, 60, 3, 1};
    for (Integer e = 7; e <= 16; ++e) EXPECT_EQ(BandSelector(curve, e), settings[e - 7]) << e;
  }
}

TEST(XYZCurvesTest, UpdatingABandPlotKeepsItsSettingsAndFlipsOnlyTheSign) {
  const XYZGrid g = NumberedGrid();
  BandChoices choices;
  choices.Levels = {0, 60, 10};
  PlotInfoRec curve = WithRanges();
  ASSERT_TRUE(MakeBandedCurve(g, choices, curve));
  const Extended edited[] = {0, 0, 0, 0, 0, -7, 11, 90, 4, 0};
  for (Integer e = 7; e <= 16; ++e) curve.XYData[1][e - 1] = edited[e - 7];
  choices.Gradient = true;
  ASSERT_TRUE(MakeBandedCurve(g, choices, curve, &curve));
  const Extended expected[] = {0, 0, 0, 0, 0, 7, 11, 90, 4, 0};
  for (Integer e = 7; e <= 16; ++e) EXPECT_EQ(BandSelector(curve, e), expected[e - 7]) << e;
  choices.Gradient = false;
  ASSERT_TRUE(MakeBandedCurve(g, choices, curve, &curve));
  EXPECT_EQ(BandSelector(curve, 12), -7);

  ContourDialogChoices stored{2, 5, 6, 7}, read;
  EXPECT_FALSE(ReadContourDialogChoices(curve, read));
  StoreContourDialogChoices(curve, stored);
  ASSERT_TRUE(ReadContourDialogChoices(curve, read));
  EXPECT_EQ(BandSelector(curve, 21), 999);
  EXPECT_EQ(read.TableTab, 2);
  EXPECT_EQ(read.ListX, 5);
  EXPECT_EQ(read.ListY, 6);
  EXPECT_EQ(read.ListZ, 7);
}

TEST(XYZCurvesTest, GridsTheBandLayoutCannotHoldAreRefused) {
  BandChoices choices;
  choices.Levels = {0, 1, 1};
  PlotInfoRec curve = WithRanges();
  // 2 x 2 nodes cannot hold the 25 settings; 200 x 200 exceed 16-bit NPts.
  EXPECT_FALSE(MakeBandedCurve(EvenXYZGrid(1, 1, 0, 1, 0, 1), choices, curve));
  EXPECT_FALSE(MakeBandedCurve(EvenXYZGrid(199, 199, 0, 1, 0, 1), choices, curve));
  XYZGrid broken = NumberedGrid();
  broken.Z.pop_back();
  EXPECT_FALSE(MakeBandedCurve(broken, choices, curve));
  EXPECT_EQ(curve.NPts, 0);
}

TEST(XYZCurvesTest, SurfaceCurveReadsBackAsWritten) {
  XYZGrid g = NumberedGrid();
  Curve3DChoices choices;
  choices.Levels = {0, 80, 5};
  choices.ZVar = choices.ColourVar = 3;
  choices.ColourMin = -1;
  choices.ColourMax = 9;
  PlotInfoRec curve = WithRanges();
  curve.AxisName[0] = "x";
  curve.AxisName[1] = "y";
  curve.ContourVarAxisName = "z";
  curve.ContourColorVarName = "z";
  ASSERT_TRUE(Make3DSurfaceCurve(g, choices, curve));
  ASSERT_EQ(curve.NPts, 49 + 20);
  const auto& xs = curve.XYData[0];
  const auto& ys = curve.XYData[1];
  const Extended header[11][2] = {{6, 6}, {0, 10}, {6, 22}, {0, 80}, {0, 5}, {3, 1},
                                  {4, 1}, {8, 1},  {-1, -1}, {1, 1}, {-1, 9}};
  for (Integer e = 1; e <= 20; ++e) {
    EXPECT_EQ(xs[e - 1], e <= 11 ? header[e - 1][0] : 0) << e;
    EXPECT_EQ(ys[e - 1], e <= 11 ? header[e - 1][1] : 0) << e;
  }
  // Without its own colour column the height is stored twice.
  EXPECT_DOUBLE_EQ(xs[20 + g.Node(2, 3)], 32.0L / 80);
  EXPECT_DOUBLE_EQ(ys[20 + g.Node(2, 3)], 32.0L / 80);
  // The read-out of node (2, 3) gives back its height.
  EXPECT_EQ(SurfaceCoordinates(curve, 2.0L / 6, 3.0L / 6), "at x=2 and y=16,   z=32");

  g.Colour.assign(g.Z.size(), 0.25L);
  choices.ColourVar = 4;
  ASSERT_TRUE(Make3DSurfaceCurve(g, choices, curve));
  EXPECT_EQ(curve.XYData[1][20 + g.Node(2, 3)], 0.25L);
  EXPECT_DOUBLE_EQ(curve.XYData[0][20 + g.Node(2, 3)], 32.0L / 80);

  const View3DSettings view = ViewSettingsOf3DCurve(curve, true);
  EXPECT_FALSE(view.BandedLegend);
  EXPECT_TRUE(view.ShowLegend);
  EXPECT_EQ(view.Camera[0], 3.0f);
  EXPECT_EQ(view.Camera[1], 4.0f);
  EXPECT_EQ(view.Camera[2], 8.0f);
  for (const Extended s : view.Scaling) EXPECT_EQ(s, 1);
  EXPECT_EQ(view.XSampling[0], -1);
  EXPECT_EQ(view.XSampling[1], 1);
  EXPECT_EQ(view.YSampling[0], -1);
  EXPECT_EQ(view.YSampling[1], 1);
}

TEST(XYZCurvesTest, PointSetKeepsThePointsInsideItsRanges) {
  const AxisRange ranges[3] = {{0, 10}, {0, 4}, {-1, 1}};
  const std::vector<XYZPoint> points = {
      {0, 0, -1}, {5, 2, 0}, {10, 4, 1}, {11, 2, 0}, {5, -0.1L, 0}, {5, 2, 1.5L}, {2.5L, 1, 0.5L}};
  Curve3DChoices choices;
  choices.Levels = {-1, 1, 0.5L};
  PlotInfoRec curve = WithRanges();
  ASSERT_EQ(Make3DPointCurve(points, ranges, choices, curve), 4);
  ASSERT_EQ(curve.NPts, 20 + 2 * 4);
  EXPECT_EQ(curve.XYData[0][0], 2);
  EXPECT_EQ(curve.XYData[1][0], 2);
  const Extended kept[4][3] = {{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}, {-0.5L, -0.5L, 0.5L}};
  for (Integer k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(curve.XYData[0][20 + k], kept[k][0]) << k;
    EXPECT_DOUBLE_EQ(curve.XYData[1][20 + k], kept[k][1]) << k;
    EXPECT_DOUBLE_EQ(curve.XYData[0][24 + k], kept[k][2]) << k;
  }
  // An empty range keeps nothing.
  const AxisRange flat[3] = {{0, 10}, {0, 4}, {1, 1}};
  EXPECT_EQ(Make3DPointCurve(points, flat, choices, curve), 0);
  EXPECT_EQ(curve.NPts, 20);
  // On a logarithmic axis the values are logarithms: 10 on 1..100 is the middle.
  const AxisRange logX[3] = {{1, 100, true}, {0, 4}, {-1, 1}};
  ASSERT_EQ(Make3DPointCurve({{1, 2, 0}, {3, 2, 0}}, logX, choices, curve), 1);
  EXPECT_DOUBLE_EQ(curve.XYData[0][20], 0);
  // More points than 16-bit NPts can count leave the curve as it was.
  const std::vector<XYZPoint> many(16374, XYZPoint{5, 2, 0});
  EXPECT_EQ(Make3DPointCurve(many, ranges, choices, curve), -1);
  EXPECT_EQ(curve.NPts, 22);
  EXPECT_EQ(Make3DPointCurve({many.begin(), many.end() - 1}, ranges, choices, curve), 16373);
  EXPECT_EQ(curve.NPts, 32766);
}

}  // namespace
