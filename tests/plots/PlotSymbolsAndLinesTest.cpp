#include <gtest/gtest.h>

#include <vector>

#include "RecordingPlotCanvas.h"
#include "core/Globals.h"
#include "plots/drawing/PlotLines.h"
#include "plots/drawing/PlotSymbols.h"

using namespace plottest;

namespace {

class PlotSymbolsTest : public ::testing::Test {
 protected:
  void Draw(int symbolNo, int colorNo = 2, Integer size = 6, Integer n = 1, PlotRect rect = {0, 0, 100, 100},
            Integer base = 80) {
    DrawPlotSymbol(context, canvas, 50, 40, symbolNo, colorNo, size, n, rect, base);
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
};

TEST_F(PlotSymbolsTest, ShapesSizesAndHalos) {
  Draw(1);  // open circle, one pixel below the centre
  ASSERT_EQ(canvas.Ellipses.size(), 1u);
  EXPECT_EQ(canvas.Ellipses[0], (PlotRect{47, 38, 53, 44}));
  EXPECT_EQ(canvas.Brush().Color, clWhite);
  EXPECT_EQ(canvas.Pen().Color, ColorOfIndex(2));

  // Scale 3, size 6: half size 9, a white halo 3 device pixels wide.
  canvas = {};
  context.DeviceScale = 3;
  Draw(9);
  ASSERT_EQ(canvas.Polygons.size(), 2u);
  EXPECT_EQ(canvas.Polygons[0][0], (PlotPoint{50 - 12, 40 - 12}));
  EXPECT_EQ(canvas.Polygons[1][0], (PlotPoint{50 - 9, 40 - 9}));
  EXPECT_EQ(canvas.Brush().Color, ColorOfIndex(2));

  // Numbers above 21 wrap; size 1 is a one-pixel symbol.
  context.DeviceScale = 1;
  RecordingPlotCanvas one, wrapped;
  DrawPlotSymbol(context, one, 5, 5, 1, 2, 1, 1, {}, 0);
  DrawPlotSymbol(context, wrapped, 5, 5, 22, 2, 1, 1, {}, 0);
  EXPECT_EQ(one.Ellipses, wrapped.Ellipses);
  EXPECT_EQ(one.Ellipses[0], (PlotRect{5, 6, 5, 6}));
  RecordingPlotCanvas cross;
  DrawPlotSymbol(context, cross, 5, 5, 36, 2, 6, 1, {}, 0);
  ASSERT_EQ(cross.Lines.size(), 2u);
  EXPECT_EQ(cross.Lines[0].From, (PlotPoint{2, 2}));
  EXPECT_EQ(cross.Lines[0].To, (PlotPoint{9, 9}));

  canvas = {};
  Draw(0);
  Draw(-3);
  EXPECT_TRUE(canvas.Ellipses.empty() && canvas.Polygons.empty() && canvas.Lines.empty());
  EXPECT_EQ(PlotSymbolName(18), "diagonal bar (NE)");
  EXPECT_EQ(PlotSymbolName(22), "");
}

TEST_F(PlotSymbolsTest, PrintingWithoutColourIsBlackButTheRunMarker) {
  context.Printing = true;
  context.PrintColor = false;
  Draw(8, 5);
  EXPECT_EQ(canvas.Pen().Color, clBlack);
  EXPECT_EQ(canvas.Brush().Color, clBlack);
  canvas = {};
  Draw(RunMarkerSymbol, 7, 18);
  ASSERT_EQ(canvas.Ellipses.size(), 1u);
  EXPECT_EQ(canvas.Ellipses[0], (PlotRect{46, 37, 54, 45}));  // half size 4, size ignored
  EXPECT_EQ(canvas.Brush().Color, ColorOfIndex(2));
}

TEST_F(PlotSymbolsTest, BarsShareThePlotWidthAndStayInsideIt) {
  // 10 bars on a 200-pixel plot touch at size 18: half width 10.
  canvas.SetBrush({clWhite, PlotBrushStyle::Clear});
  Draw(18, 2, 18, 10, {0, 0, 200, 100}, 80);
  ASSERT_EQ(canvas.Polygons.size(), 1u);
  EXPECT_EQ(canvas.Polygons[0], (std::vector<PlotPoint>{{40, 40}, {60, 40}, {60, 80}, {40, 80}}));
  EXPECT_EQ(canvas.Brush().Style, PlotBrushStyle::Clear);  // restored
  // A base above the top or below the bottom is cut at the edge.
  canvas = {};
  Draw(16, 2, 9, 10, {0, 10, 200, 100}, -500);
  EXPECT_EQ(canvas.Polygons[0][2], (PlotPoint{55, 10}));
  canvas = {};
  Draw(16, 2, 9, 10, {0, 10, 200, 100}, 900);
  EXPECT_EQ(canvas.Polygons[0][2], (PlotPoint{55, 100}));
  // A list item: the box fills the rectangle less a pixel at top and bottom.
  canvas = {};
  Draw(17, 2, 9, -1, {3, 4, 30, 20}, 0);
  EXPECT_EQ(canvas.Polygons[0], (std::vector<PlotPoint>{{3, 5}, {30, 5}, {30, 19}, {3, 19}}));
}

class PlotLinesTest : public ::testing::Test {
 protected:
  PlotLinesTest() {
    winfo.PlotClipRect = {100, 50, 600, 400};
    pass.H0 = 100;
    pass.HMax = 600;
    pass.V0 = 400;
    pass.VMax = 50;
    pass.WInfo = &winfo;
    pass.Curve = &curve;
    curve.MinV[0] = 0;
    curve.MaxV[0] = 10;
    curve.MinV[1] = 0;
    curve.MaxV[1] = 10;
    curve.LineNo = 1;
    curve.SymbolShowEvery = 1;
  }
  void Points(std::vector<Extended> x, std::vector<Extended> y) {
    curve.NPts = static_cast<SmallInt>(x.size());
    curve.XYData[0] = std::move(x);
    curve.XYData[1] = std::move(y);
  }
  void Line() {
    DrawStraightLine(pass, ValueToPixel(pass, 1, curve.XYData[0][0]), ValueToPixel(pass, 2, curve.XYData[1][0]));
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
  PlotInfoRec curve;
};

TEST_F(PlotLinesTest, StraightAndAveragedLines) {
  Points({0, 5, 10}, {0, 10, 0});
  Line();
  ASSERT_EQ(canvas.Lines.size(), 2u);
  EXPECT_EQ(canvas.Lines[0].From, (PlotPoint{100, 400}));
  EXPECT_EQ(canvas.Lines[0].To, (PlotPoint{350, 50}));
  // DoSpline 2 averages nothing; 3 takes one neighbour each side, half weight.
  RecordingPlotCanvas plain;
  PlotPass other(plain, context);
  other.H0 = 100, other.HMax = 600, other.V0 = 400, other.VMax = 50, other.WInfo = &winfo, other.Curve = &curve;
  DrawMovingAverageLine(other, 100, 400, 2);
  ASSERT_EQ(plain.Lines.size(), 2u);
  EXPECT_EQ(plain.Lines[0].To, canvas.Lines[0].To);
  plain.Lines.clear();
  DrawMovingAverageLine(other, 100, 400, 3);
  EXPECT_EQ(plain.Lines[0].To, (PlotPoint{350, 400 - 175}));  // (0/2 + 10 + 0/2) / 2 = 5

  // A dashed curve of short segments keeps one pattern along its length.
  canvas.Lines.clear();
  curve.LineNo = 4;
  std::vector<Extended> xs, ys;
  for (int i = 0; i <= 20; ++i) {
    xs.push_back(i * 0.02L);  // one pixel apart
    ys.push_back(0);
  }
  Points(xs, ys);
  Line();
  Integer inked = 0;
  for (const Stroke& s : canvas.Lines) inked += s.To.X - s.From.X;
  EXPECT_EQ(inked, 12 + 4);  // 20 pixels: a 12 dash, a 4 gap, 4 of the next dash
}

TEST_F(PlotLinesTest, CopyingClipsSegmentsAndDropsThoseWithBothEndsOutside) {
  context.CopyingPicture = true;
  pass.Context = context;
  Points({-5, 5, 15}, {5, 5, 20});
  Line();
  // -5..5 is clipped at the left edge; 5..15 leaves at the right edge; the
  // next segment would have both ends outside.
  ASSERT_EQ(canvas.Lines.size(), 2u);
  EXPECT_EQ(canvas.Lines[0].From, (PlotPoint{100, 225}));
  EXPECT_EQ(canvas.Lines[0].To, (PlotPoint{350, 225}));
  canvas.Lines.clear();
  Points({-5, 15}, {5, 5});  // crosses the whole plot, both ends outside
  Line();
  EXPECT_TRUE(canvas.Lines.empty());
  canvas.Lines.clear();
  context.CopyingPicture = false;
  pass.Context = context;
  Line();
  EXPECT_EQ(canvas.Lines.size(), 1u);  // on screen the clip region does it
}

TEST_F(PlotLinesTest, SymbolsAndErrorBarsAtEveryNthPoint) {
  std::vector<Extended> xs, ys;
  for (int i = 0; i < 10; ++i) {
    xs.push_back(i + 0.5L);
    ys.push_back(5);
  }
  Points(xs, ys);
  curve.SymbolNo = 2;
  curve.SymbolSize = 6;
  curve.SymbolShowEvery = 3;
  DrawCurveSymbols(pass);
  ASSERT_EQ(canvas.Polygons.size(), 4u);  // points 1, 4, 7, 10
  EXPECT_EQ(canvas.Polygons[1][0].X + 3, ValueToPixel(pass, 1, 3.5L));
  EXPECT_EQ(canvas.Clip, PlotRect{});  // the clip is lifted again

  // Y error bars: a not-set minus value makes the bar one-sided.
  curve.DoUncertainty[1] = true;
  curve.Uncertainty[1].assign(10, 1);
  curve.MUncertainty[1].assign(10, NotSetValue);
  DrawErrorBars(pass);
  ASSERT_EQ(canvas.Lines.size(), 12u);
  const Stroke& bar = canvas.Lines[0];
  EXPECT_EQ(bar.From.Y, ValueToPixel(pass, 2, 6));
  EXPECT_EQ(bar.To.Y, ValueToPixel(pass, 2, 5));
  curve.IdenticalUpperandLowerUncertainty = true;
  canvas.Lines.clear();
  DrawErrorBars(pass);
  EXPECT_EQ(canvas.Lines[0].To.Y, ValueToPixel(pass, 2, 4));
}

// The automatic limits put the first and last points on the axes: each
// gets its whole symbol on the screen, in print and in pictures.
TEST_F(PlotLinesTest, PointsOnTheAxisLimitsGetWholeSymbols) {
  // Remembers the clip in force when each circle or bar is drawn.
  struct ClipAtEllipse : RecordingPlotCanvas {
    void Ellipse(const PlotRect& r) override {
      RecordingPlotCanvas::Ellipse(r);
      Clips.push_back(Clip);
    }
    void Polygon(const std::vector<PlotPoint>& points) override {
      RecordingPlotCanvas::Polygon(points);
      Clips.push_back(Clip);
    }
    std::vector<PlotRect> Clips;
  };
  Points({0, 5, 10, 10, 0, 10.5L}, {0, 5, 10, 0, 10, 5});  // four corners, the middle; one beyond the axis
  curve.SymbolNo = 1;
  curve.SymbolSize = 6;
  struct Case {
    const char* label;
    Boolean copying, printing, preview;
  };
  for (const Case& k : {Case{"screen", false, false, false}, Case{"picture", true, false, false},
                        Case{"print", false, true, false}, Case{"preview", false, true, true}}) {
    for (Extended scale : {1.0L, 4.0L}) {
      ClipAtEllipse drawn;
      PlotDrawContext on;
      on.CopyingPicture = k.copying;
      on.Printing = k.printing;
      on.Preview = k.preview;
      on.DeviceScale = scale;
      PlotPass symbols{drawn, on};
      symbols.H0 = pass.H0, symbols.HMax = pass.HMax, symbols.V0 = pass.V0, symbols.VMax = pass.VMax;
      symbols.WInfo = &winfo, symbols.Curve = &curve;
      DrawCurveSymbols(symbols);
      ASSERT_EQ(drawn.Ellipses.size(), 5u) << k.label << " at scale " << static_cast<double>(scale);
      for (std::size_t i = 0; i < drawn.Ellipses.size(); ++i) {
        const PlotRect& e = drawn.Ellipses[i];
        const PlotRect& clip = drawn.Clips[i];
        if (clip == PlotRect{}) continue;  // nothing clipped
        EXPECT_TRUE(clip.Left <= e.Left && e.Right <= clip.Right && clip.Top <= e.Top && e.Bottom <= clip.Bottom)
            << k.label << " at scale " << static_cast<double>(scale) << ": symbol " << i << " is cut";
      }
      EXPECT_EQ(drawn.Clip, PlotRect{}) << k.label;
    }
  }

  // Bars too, kept inside the plot on the screen.
  ClipAtEllipse bars;
  PlotPass barPass{bars, context};
  barPass.H0 = pass.H0, barPass.HMax = pass.HMax, barPass.V0 = pass.V0, barPass.VMax = pass.VMax;
  barPass.WInfo = &winfo, barPass.Curve = &curve;
  curve.SymbolNo = 17;
  DrawCurveSymbols(barPass);
  ASSERT_EQ(bars.Polygons.size(), 5u);
  for (const PlotRect& clip : bars.Clips) EXPECT_EQ(clip, (PlotRect{100, 50, 600, 400}));
}

TEST_F(PlotLinesTest, BorderAndZeroLines) {
  DrawPlotBorder(pass);
  ASSERT_EQ(canvas.Lines.size(), 4u);
  EXPECT_EQ(canvas.Pen().Width, 1);
  winfo.BorderPenThick = true;
  DrawPlotBorder(pass);
  EXPECT_EQ(canvas.Pen().Width, 2);

  canvas.Lines.clear();
  curve.ZeroLine[0] = curve.ZeroLine[1] = true;
  curve.MinV[0] = -5;
  DrawZeroLines(pass);
  ASSERT_EQ(canvas.Lines.size(), 2u);
  EXPECT_EQ(canvas.Lines[0].From.X, ValueToPixel(pass, 1, 0));
  canvas.Lines.clear();
  curve.MinV[0] = 1;  // 0 lies outside the X range
  DrawZeroLines(pass);
  EXPECT_EQ(canvas.Lines.size(), 1u);
}

}  // namespace
