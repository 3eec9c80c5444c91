#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "plots/drawing/PlotContours.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotCurves.h"

using namespace plottest;

namespace {

// Keeps the brush colour every polygon and rectangle was filled with.
class FillRecorder : public RecordingPlotCanvas {
 public:
  void Polygon(const std::vector<PlotPoint>& points) override {
    RecordingPlotCanvas::Polygon(points);
    PolygonFills.push_back(brush_.Color);
  }
  void Rectangle(const PlotRect& r) override {
    RecordingPlotCanvas::Rectangle(r);
    RectangleFills.push_back(brush_.Color);
  }
  std::vector<TColor> PolygonFills, RectangleFills;
};

Extended Area(const std::vector<PlotPoint>& p) {
  Extended twice = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const PlotPoint& a = p[k];
    const PlotPoint& b = p[(k + 1) % p.size()];
    twice += static_cast<Extended>(a.X) * b.Y - static_cast<Extended>(b.X) * a.Y;
  }
  return std::fabs(twice) / 2;
}

constexpr TColor Blue = MakeTColor(0, 0, 255), Red = MakeTColor(255, 0, 0);

// Plot rectangle 100..600 x 50..400 for 0..10 on both axes.
class PlotContoursTest : public ::testing::Test {
 protected:
  PlotContoursTest() {
    winfo.PlotClipRect = {100, 50, 600, 400};
    winfo.BandedLegend = true;
    pass.H0 = 100;
    pass.HMax = 600;
    pass.V0 = 400;
    pass.VMax = 50;
    pass.WInfo = &winfo;
    curve = new PlotInfoRec;
    winfo.FirstPlotInfo = curve;
    pass.Curve = curve;
    curve->PlotNo = 1;
    curve->PlotType = BandedPlot;
    curve->XScale = curve->YScale = 1;
    curve->MaxV[0] = curve->MaxV[1] = 10;
    curve->LineNo = 1;
    curve->Style[0] = curve->Style[1] = 2;
  }
  ~PlotContoursTest() override { DisposePlotChain(curve); }

  // An nx x ny grid over 0..10 x 0..10; z lists the nodes column by column
  // (i outer). header holds Y elements 4 on (Zmin, Zmax, I, selectors).
  void Grid(Integer nx, Integer ny, std::vector<Extended> z, std::vector<Extended> header) {
    std::vector<Extended> xs{static_cast<Extended>(nx), 0, 10};
    xs.insert(xs.end(), z.begin(), z.end());
    std::vector<Extended> ys{static_cast<Extended>(ny), 0, 10};
    ys.insert(ys.end(), header.begin(), header.end());
    const std::size_t n = std::max<std::size_t>(xs.size(), 16);
    xs.resize(n);
    ys.resize(n);
    curve->NPts = static_cast<SmallInt>(n);
    curve->XYData[0] = xs;
    curve->XYData[1] = ys;
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> t;
    for (const WrittenText& w : canvas.Texts) t.push_back(w.Text);
    return t;
  }

  FillRecorder canvas;
  PlotDrawContext context;
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
  PlotInfoRec* curve;
};

TEST(BandColors, ScalesRunFromBlueToRed) {
  struct Case {
    Integer v;
    Boolean rainbow;
    TColor expected;
  } cases[] = {
      {0, false, Blue},
      {255, false, Red},
      {128, false, MakeTColor(128, 0, 127)},  // violet between
      {255, true, Red},
      {170, true, MakeTColor(255, 255, 0)},  // yellow
      {85, true, MakeTColor(0, 255, 0)},     // green
      {0, true, Blue},
      {200, true, MakeTColor(255, 165, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BandColor(c.v, c.rainbow), c.expected) << c.v << (c.rainbow ? " rainbow" : "");
}

TEST_F(PlotContoursTest, ZeroToHundredByTenMakesTwelveBandsAndTheirLegend) {
  Grid(1, 1, {0, 100, 50, 100}, {0, 100, 10});
  BandGrid grid;
  ASSERT_TRUE(ReadBandGrid(*curve, grid));
  EXPECT_EQ(grid.NB, 10);
  EXPECT_EQ(BandOfValue(grid, -1), 0);
  EXPECT_EQ(BandOfValue(grid, 0), 1);
  EXPECT_EQ(BandOfValue(grid, 99.9L), 10);
  EXPECT_EQ(BandOfValue(grid, 100), 11);

  DrawBandLegend(pass, grid);
  // Twelve boxes of round(0.95 * 350 / 12) = 28 pixels beside the plot, red
  // band above Zmax on top, blue band below Zmin at the bottom.
  ASSERT_EQ(canvas.Rectangles.size(), 12u);
  EXPECT_EQ(canvas.Rectangles.front(), (PlotRect{620, 50, 640, 78}));
  EXPECT_EQ(canvas.RectangleFills.front(), Red);
  EXPECT_EQ(canvas.RectangleFills[1], Red);  // band nb also takes the top value
  EXPECT_EQ(canvas.RectangleFills[6], MakeTColor(128, 0, 127));  // band 5 of 10
  EXPECT_EQ(canvas.RectangleFills.back(), Blue);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}));
  // Each label left-justified, centred on the boundary below its band.
  EXPECT_EQ(canvas.Texts.front().X, 650);
  EXPECT_EQ(canvas.Texts.front().Y, 78 - 13 / 2);
  EXPECT_EQ(pass.Extent.Right, 680);
}

TEST_F(PlotContoursTest, LowPlotShowsOnlyTopMiddleAndBottomLabels) {
  Grid(1, 1, {0, 100, 50, 100}, {0, 100, 10});
  BandGrid grid;
  ASSERT_TRUE(ReadBandGrid(*curve, grid));
  pass.VMax = pass.V0 - 227;  // one pixel below 19 x 12
  DrawBandLegend(pass, grid);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"100", "50", "0"}));
  canvas.Texts.clear();
  pass.VMax = pass.V0 - 228;
  DrawBandLegend(pass, grid);
  EXPECT_EQ(Labels().size(), 11u);
}

TEST_F(PlotContoursTest, GridsOutsideTheLevelsFillInTheEndColours) {
  struct Case {
    std::vector<Extended> z;
    TColor fill;
  } cases[] = {
      {{-5, -1, -3, -2}, Blue},
      {{0, 0, 0, 0}, Blue},  // at Zmin: still below the first band's inside
      {{101, 500, 120, 1e6}, Red},
      {{100, 100, 100, 100}, Red},
  };
  for (const Case& c : cases) {
    canvas.Polygons.clear();
    canvas.PolygonFills.clear();
    Grid(1, 1, c.z, {0, 100, 10});
    BandGrid grid;
    ASSERT_TRUE(ReadBandGrid(*curve, grid));
    DrawColorBands(pass, grid);
    ASSERT_EQ(canvas.Polygons.size(), 2u) << c.z[0];
    for (TColor f : canvas.PolygonFills) EXPECT_EQ(f, c.fill) << c.z[0];
    EXPECT_EQ(canvas.Pen().Color, c.fill);  // the pen is left in the band colour
  }
}

TEST_F(PlotContoursTest, TrianglesAreCutAtEveryLevelTheySpan) {
  // Lower triangle (0,0) 5, (1,0) 25, (1,1) 35 spans bands 1..4; the upper
  // one (0,0) 5, (0,1) 5, (1,1) 35 the same four.
  Grid(1, 1, {5, 5, 25, 35}, {0, 100, 10});
  BandGrid grid;
  ASSERT_TRUE(ReadBandGrid(*curve, grid));
  DrawColorBands(pass, grid);
  ASSERT_EQ(canvas.Polygons.size(), 8u);
  Extended lower = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(canvas.PolygonFills[k], BandFillColor(pass, grid, static_cast<Integer>(k) + 1));
    EXPECT_GE(canvas.Polygons[k].size(), 3u);
    EXPECT_LE(canvas.Polygons[k].size(), 5u);
    lower += Area(canvas.Polygons[k]);
  }
  // The slices tile the triangle (500 x 350 pixels / 2).
  EXPECT_NEAR(static_cast<double>(lower), 87500, 600);
  // The band 2 slice ends at z 20: half way along the long edge from
  // (100,400) to (600,50), three quarters of the way to (600,400).
  const std::vector<PlotPoint>& second = canvas.Polygons[1];
  for (const PlotPoint p : {PlotPoint{350, 225}, PlotPoint{475, 400}}) {
    bool found = false;
    for (const PlotPoint q : second) found = found || (std::abs(q.X - p.X) <= 1 && std::abs(q.Y - p.Y) <= 1);
    EXPECT_TRUE(found) << p.X << "," << p.Y;
  }

  // One band: one piece per triangle.
  canvas.Polygons.clear();
  Grid(1, 1, {41, 42, 43, 49}, {0, 100, 10});
  ASSERT_TRUE(ReadBandGrid(*curve, grid));
  DrawColorBands(pass, grid);
  EXPECT_EQ(canvas.Polygons.size(), 2u);
}

TEST_F(PlotContoursTest, PrintingWithoutColourUsesGreySteps) {
  Grid(1, 1, {0, 100, 50, 100}, {0, 100, 10});
  BandGrid grid;
  ASSERT_TRUE(ReadBandGrid(*curve, grid));
  pass.Context.Printing = true;
  pass.Context.PrintColor = false;
  EXPECT_EQ(BandFillColor(pass, grid, 0), clBlack);
  EXPECT_EQ(BandFillColor(pass, grid, 1), MakeTColor(1, 1, 1));
  EXPECT_EQ(BandFillColor(pass, grid, 6), MakeTColor(128, 128, 128));
  EXPECT_EQ(BandFillColor(pass, grid, 11), clWhite);
  pass.Context.PrintColor = true;
  EXPECT_EQ(BandFillColor(pass, grid, 0), Blue);
}

TEST_F(PlotContoursTest, ArrowsPointDownTheSlopeAndFlatCellsGetCircles) {
  // Slopes 1 and 3 along X (z = x, then steeper), none along Y; arrows in
  // every cell, length scale 60, head 3, no bands under them.
  Grid(2, 1, {0, 0, 5, 5, 20, 20}, {0, 100, 10, 0, 0, 0, 0, 0, 1, 0, 60, 3, 0});
  DrawBandedPlot(pass);
  EXPECT_TRUE(canvas.Rectangles.empty());  // no legend without bands
  // The gentlest cell gets the circle (radius h), the steepest the longest
  // arrow: w = round(60 / 1414 * 1000) = 42, pointing to smaller x.
  ASSERT_EQ(canvas.Ellipses.size(), 1u);
  EXPECT_EQ(canvas.Ellipses[0], (PlotRect{222, 222, 228, 228}));
  ASSERT_EQ(canvas.Lines.size(), 1u);
  EXPECT_EQ(canvas.Lines[0].From, (PlotPoint{517, 225}));
  EXPECT_EQ(canvas.Lines[0].To, (PlotPoint{433, 225}));
  EXPECT_EQ(canvas.Lines[0].Pen.Color, clBlack);
  ASSERT_EQ(canvas.Polygons.size(), 1u);  // the head, at the "to" end
  EXPECT_EQ(canvas.Polygons[0].front(), (PlotPoint{433, 225}));
  EXPECT_EQ(canvas.PolygonFills[0], clBlack);

  // A flat grid: a circle in every arrow cell; spacing 2 takes every second.
  for (const Extended spacing : {1.0L, 2.0L}) {
    canvas.Ellipses.clear();
    canvas.Lines.clear();
    Grid(3, 3, std::vector<Extended>(16, 7), {0, 100, 10, 0, 0, 0, 0, 0, spacing, 0, 60, 3, 0});
    DrawBandedPlot(pass);
    EXPECT_EQ(canvas.Ellipses.size(), spacing == 1 ? 9u : 4u);
    EXPECT_TRUE(canvas.Lines.empty());
  }
}

TEST_F(PlotContoursTest, SelectorsChooseBandsArrowsAndLegend) {
  struct Case {
    Extended arrows, under;
    Boolean legend;
    Boolean bands, drawsArrows, drawsLegend;
  } cases[] = {
      {0, 0, true, true, false, true},     // bands and legend only
      {-5, 1, false, true, false, false},  // a stored negative spacing: arrows off
      {1, 1, true, true, true, true},
      {1, 0, true, false, true, false},
  };
  for (const Case& c : cases) {
    canvas = FillRecorder();
    winfo.BandedLegend = c.legend;
    Grid(1, 1, {5, 15, 25, 45}, {0, 100, 10, 0, 0, 0, 0, 0, c.arrows, 0, 60, 3, c.under});
    DrawBandedPlot(pass);
    const Boolean bands = canvas.PolygonFills.size() > 1 && canvas.PolygonFills[0] != clBlack;
    EXPECT_EQ(bands, c.bands) << c.arrows << " " << c.under;
    EXPECT_EQ(!canvas.Lines.empty() || !canvas.Ellipses.empty(), c.drawsArrows) << c.arrows;
    EXPECT_EQ(!canvas.Texts.empty(), c.drawsLegend) << c.arrows << " " << c.legend;
  }
}

TEST_F(PlotContoursTest, DamagedGridsDrawNothing) {
  struct Case {
    const char* what;
    Integer nx, ny;
    std::size_t values;  // node values stored
    Extended zmin, zmax, interval;
  } cases[] = {
      {"zero interval", 2, 2, 9, 0, 100, 0},
      {"negative interval", 2, 2, 9, 0, 100, -10},
      {"no cells along X", 0, 2, 9, 0, 100, 10},
      {"no cells along Y", 2, 0, 9, 0, 100, 10},
      {"one value short", 2, 2, 8, 0, 100, 10},
      {"level not a number", 2, 2, 9, NAN, 100, 10},
      {"interval not a number", 2, 2, 9, 0, 100, NAN},
  };
  for (const Case& c : cases) {
    canvas = FillRecorder();
    Grid(c.nx, c.ny, std::vector<Extended>(c.values, 50), {c.zmin, c.zmax, c.interval, 0, 0, 0, 0, 0, 1, 0, 60, 3, 1});
    curve->NPts = static_cast<SmallInt>(3 + c.values);  // the arrays stay longer
    DrawBandedPlot(pass);
    EXPECT_TRUE(canvas.Polygons.empty()) << c.what;
    EXPECT_TRUE(canvas.Rectangles.empty()) << c.what;
    EXPECT_TRUE(canvas.Ellipses.empty()) << c.what;
    EXPECT_TRUE(canvas.Texts.empty()) << c.what;
  }
}

TEST_F(PlotContoursTest, StoredCurvesDrawThroughTheCurvePass) {
  // A band curve drawn as any curve is: bands inside, border on top.
  Grid(1, 1, {5, 5, 25, 35}, {0, 100, 10});
  DrawCurve(pass);
  EXPECT_EQ(canvas.Polygons.size(), 8u);
  EXPECT_EQ(canvas.Rectangles.size(), 12u);

  // Contour segments: points 1-2 and 3-4; an odd last point is no segment.
  canvas = FillRecorder();
  curve->PlotType = ContourPlot;
  curve->ColorNo = 2;
  curve->ContourColorVarNo = -1;
  curve->NPts = 5;
  curve->XYData[0] = {0, 10, 5, 5, 1};
  curve->XYData[1] = {0, 10, 0, 10, 1};
  DrawCurve(pass);
  std::vector<Stroke> red;
  for (const Stroke& s : canvas.Lines)
    if (s.Pen.Color == ColorOfIndex(2)) red.push_back(s);
  ASSERT_EQ(red.size(), 2u);
  EXPECT_EQ(red[0].From, (PlotPoint{100, 400}));
  EXPECT_EQ(red[0].To, (PlotPoint{600, 50}));
  EXPECT_EQ(red[1].From, (PlotPoint{350, 400}));
  EXPECT_EQ(red[1].To, (PlotPoint{350, 50}));
}

}  // namespace
