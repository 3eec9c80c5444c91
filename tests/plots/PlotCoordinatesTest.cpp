/*
 * Checks the helpers that turn data values into pixels, line numbers into pens and long strokes
 * into dashes, along with text placement and colour vectors. The fixture sets up one plot area and
 * one curve; the tests change limits, scales or drawing flags on them, then look at the returned
 * number or at what the canvas recorded. Settings stay in force until the end of a test, so flags
 * set early still hold further down. Dash phase travels separately, in a DashState that the caller
 * passes from one segment to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordingPlotCanvas.h"
#include "core/Settings.h"
#include "plots/drawing/PlotCoordinates.h"

using namespace plottest;

namespace {

// The plot area is 500 pixels wide and 350 high. V0 is larger than VMax because pixel rows count
// downwards, so a growing Y value gives a shrinking pixel.
class PlotCoordinatesTest : public ::testing::Test {
 protected:
  PlotCoordinatesTest() {
    pass.H0 = 100;
    pass.HMax = 600;
    pass.V0 = 400;
    pass.VMax = 50;
    pass.WInfo = &winfo;
    pass.Curve = &curve;
    curve.MinV[0] = 0;
    curve.MaxV[0] = 10;
    curve.MinV[1] = -1;
    curve.MaxV[1] = 1;
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  // Initialized from canvas and context, so both must stay declared above it.
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
  PlotInfoRec curve;
};

// The axis argument counts from 1, while MinV and MaxV count from 0. A value is placed by its
// share of the range: 5 of 0..10 is one half, so 100 + 0.5 * 500 = 350.
TEST_F(PlotCoordinatesTest, ValuesMapToTheirAxisPixels) {
  EXPECT_EQ(ValueToPixel(pass, 1, 0), 100);
  EXPECT_EQ(ValueToPixel(pass, 1, 10), 600);
  EXPECT_EQ(ValueToPixel(pass, 1, 5), 350);
  EXPECT_EQ(ValueToPixel(pass, 2, -1), 400);
  EXPECT_EQ(ValueToPixel(pass, 2, 1), 50);
  // 0.1 of a pixel span of 5 is 0.5: ties go to the even neighbour.
  pass.HMax = 105;
  EXPECT_EQ(ValueToPixel(pass, 1, 1), 100);
  EXPECT_EQ(ValueToPixel(pass, 1, 3), 102);  // 1.5 -> 2
  pass.HMax = 600;

  // Reversed lower X axis: the minimum sits at HMax. The right Y axis has
  // its own flag.
  winfo.ReverseScale[1] = true;
  EXPECT_EQ(ValueToPixel(pass, 1, 0), 600);
  EXPECT_EQ(ValueToPixel(pass, 1, 10), 100);
  curve.XScale = 2;  // the upper axis is not reversed
  EXPECT_EQ(ValueToPixel(pass, 1, 0), 100);
  winfo.ReverseScale[3] = true;
  // Flag 3 has no effect until the curve moves to the right axis with YScale 2; then the minimum
  // jumps from V0 to VMax.
  EXPECT_EQ(ValueToPixel(pass, 2, -1), 400);
  curve.YScale = 2;
  EXPECT_EQ(ValueToPixel(pass, 2, -1), 50);
}

TEST_F(PlotCoordinatesTest, FaultsMapTo32600AndEverythingIsClamped) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended inf = std::numeric_limits<Extended>::infinity();
  curve.MaxV[0] = curve.MinV[0] = 3;  // no range
  EXPECT_EQ(ValueToPixel(pass, 1, 3), 32600);
  EXPECT_EQ(ValueToPixel(pass, 1, 4), 32600);
  curve.MaxV[0] = 10;
  EXPECT_EQ(ValueToPixel(pass, 1, nan), 32600);
  EXPECT_EQ(ValueToPixel(pass, 1, inf), 32600);
  EXPECT_EQ(ValueToPixel(pass, 1, 1e30L), 32600);   // overflows single precision
  // Unclamped this would be about 5e7. Faults and values far to the right share 32600, so the
  // result alone cannot tell them apart.
  EXPECT_EQ(ValueToPixel(pass, 1, 1e6L), 32600);    // far right: clamped
  EXPECT_EQ(ValueToPixel(pass, 1, -1e6L), -32600);  // far left: clamped
  // A log axis given a value that is not positive takes 1e-9: far below.
  curve.LogLinear[1] = 1;
  curve.MinV[1] = 1;
  curve.MaxV[1] = 1000;
  // The limits are 0 and 3 in log10, so 10 lies one third of the way up: 350 / 3 = 116.67, rounded
  // to 117.
  EXPECT_EQ(ValueToPixel(pass, 2, 10), 400 - 117);
  EXPECT_EQ(ValueToPixel(pass, 2, 0), 400 + 1050);  // log10 1e-9 = -9: three ranges below
  EXPECT_EQ(ValueToPixel(pass, 2, -5), ValueToPixel(pass, 2, 0));
  pass.Curve = nullptr;
  EXPECT_EQ(ValueToPixel(pass, 1, 1), 32600);
}

TEST(PlotRounding, OneGuardedRoadFromRealsToIntegers) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended inf = std::numeric_limits<Extended>::infinity();
  struct Case {
    Extended value;
    Integer pixel, orZero;
  };
  // ClampedPixel pins its result to -32600..32600 and turns NaN into 32600. RoundOrZero keeps
  // 40000 as it is but returns 0 for NaN, the infinities and 1e12.
  const Case cases[] = {{0.5L, 0, 0},          {1.5L, 2, 2},          {2.5L, 2, 2},      {-0.5L, 0, 0},
                        {-1.5L, -2, -2},       {2.4999L, 2, 2},       {nan, 32600, 0},   {inf, 32600, 0},
                        {-inf, -32600, 0},     {40000, 32600, 40000}, {1e12L, 32600, 0}, {-1e12L, -32600, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(ClampedPixel(c.value), c.pixel);
    EXPECT_EQ(RoundOrZero(c.value), c.orZero);
  }
  EXPECT_NEAR(static_cast<double>(PlotPower(10, 3)), 1000, 1e-9);
  EXPECT_EQ(PlotPower(0, 3), 0);
  // A base that is not positive gives 0, so -2 squared is 0 here and not 4.
  EXPECT_EQ(PlotPower(-2, 2), 0);
  EXPECT_NEAR(static_cast<double>(PlotLog10(0)), -9, 1e-6);
}

TEST_F(PlotCoordinatesTest, PlotValueReadsOnlyWhatIsThere) {
  curve.XYData[0] = {1, 2, 3};
  curve.XYData[1] = {4, 5};
  EXPECT_EQ(PlotValue(1, 3, &curve), 3);
  EXPECT_EQ(PlotValue(2, 1, &curve), 4);
  // Positions count from 1, and Y holds only two values. A position, axis or curve that does not
  // exist reads as 0, which looks the same as a stored zero.
  EXPECT_EQ(PlotValue(2, 3, &curve), 0);
  EXPECT_EQ(PlotValue(1, 0, &curve), 0);
  EXPECT_EQ(PlotValue(3, 1, &curve), 0);
  EXPECT_EQ(PlotValue(1, 1, nullptr), 0);
}

TEST_F(PlotCoordinatesTest, PensFollowLineKindScaleAndColourRules) {
  struct Case {
    Extended scale;
    int lineNo;
    PlotPenStyle style;
    Integer width;
    Boolean whiteBrush;
  };
  const Case cases[] = {
      {1, 1, PlotPenStyle::Solid, 1, false},    {1, 3, PlotPenStyle::Solid, 2, false},
      {3, 1, PlotPenStyle::Solid, 2, false},    {3, 3, PlotPenStyle::Solid, 5, false},
      {0.5L, 1, PlotPenStyle::Solid, 1, false}, {0.5L, 3, PlotPenStyle::Solid, 2, false},
      {1, 2, PlotPenStyle::Dot, 1, true},       {1, 4, PlotPenStyle::Dash, 1, true},
      {3, 5, PlotPenStyle::Dot, 5, true},       {3, 6, PlotPenStyle::Dash, 5, true},
      {1, 7, PlotPenStyle::DashDot, 1, true},   {3, 8, PlotPenStyle::DashDot, 5, true},
      {3, 15, PlotPenStyle::Solid, 2, false},   {3, 16, PlotPenStyle::Dot, 2, true},
      {1, 16, PlotPenStyle::Dot, 0, true},      {1, 15, PlotPenStyle::Solid, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << static_cast<double>(c.scale) << " line " << c.lineNo);
    canvas.SetPen({});
    // This colour marks an untouched brush, so that a kept brush can be told from one set to
    // white.
    canvas.SetBrush({0x123456, PlotBrushStyle::Solid});
    context.DeviceScale = c.scale;
    SetPlotPen(context, canvas, c.lineNo, 2);
    EXPECT_EQ(canvas.Pen().Style, c.style);
    EXPECT_EQ(canvas.Pen().Width, c.width);
    EXPECT_EQ(canvas.Pen().Color, ColorOfIndex(2));
    EXPECT_EQ(canvas.Brush().Color, c.whiteBrush ? clWhite : 0x123456);
  }
  // Kind 0 and 9..14 keep the style.
  canvas.SetPen({clBlack, 1, PlotPenStyle::Dash, PlotPenMode::Mask});
  SetPlotPen(context, canvas, 11, 2);
  EXPECT_EQ(canvas.Pen().Style, PlotPenStyle::Dash);
  EXPECT_EQ(canvas.Pen().Mode, PlotPenMode::Mask);
  // Printing or copying without colour draws black.
  context.Printing = true;
  context.PrintColor = false;
  SetPlotPen(context, canvas, 1, 2);
  EXPECT_EQ(canvas.Pen().Color, clBlack);
  context.Printing = false;
  context.CopyingPicture = true;
  context.CopyPlotInColor = false;
  SetPlotPen(context, canvas, 1, 2);
  EXPECT_EQ(canvas.Pen().Color, clBlack);
  context.CopyPlotInColor = true;
  // PrintColor is still false here, but with Printing off only CopyPlotInColor decides.
  SetPlotPen(context, canvas, 1, 2);
  EXPECT_EQ(canvas.Pen().Color, ColorOfIndex(2));
}

TEST_F(PlotCoordinatesTest, DashPatternsAndTheirPhaseAcrossSegments) {
  struct Case {
    PlotPenStyle style;
    Extended scale;
    std::vector<Integer> runs;  // dash, gap, dash, ...
  };
  // The runs end with the last dash: dots fill 5+3+5+3+5+3+5 = 29 of the 30 pixels, and the one
  // left over belongs to a gap that draws no stroke.
  const Case cases[] = {
      {PlotPenStyle::Dot, 1, {5, 3, 5, 3, 5, 3, 5}},
      {PlotPenStyle::Dash, 1, {12, 4, 12}},
      {PlotPenStyle::DashDot, 1, {4, 4, 12, 4, 4}},  // short first, gaps of 4
      {PlotPenStyle::Dot, 2, {10, 6, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    canvas.Lines.clear();
    canvas.SetPen({clBlack, 1, c.style, PlotPenMode::Copy});
    DashState dash;
    DrawDottedLine(canvas, {0, 0}, {30, 0}, dash, c.scale);
    EXPECT_EQ(canvas.HorizontalRuns(), c.runs);
    EXPECT_EQ(canvas.Pen().Style, c.style);  // the pen's style is kept
    // Each dash is a stroke of its own and must be solid, or a patterned pen would break it up a
    // second time.
    for (const Stroke& s : canvas.Lines) EXPECT_EQ(s.Pen.Style, PlotPenStyle::Solid);
  }

  // A dash cut by the segment's end goes on in the next segment.
  canvas.Lines.clear();
  canvas.SetPen({clBlack, 1, PlotPenStyle::Dash, PlotPenMode::Copy});
  DashState carried;
  DrawDottedLine(canvas, {0, 0}, {20, 0}, carried, 1);
  EXPECT_TRUE(carried.IsSolid);
  // 20 pixels hold a dash of 12, a gap of 4 and 4 pixels of the next dash, which leaves 8 to draw.
  // The 0 in the runs below is the empty gap where the segments join.
  EXPECT_EQ(carried.Finish, 8);
  DrawDottedLine(canvas, {20, 0}, {40, 0}, carried, 1);
  EXPECT_EQ(canvas.HorizontalRuns(), (std::vector<Integer>{12, 4, 4, 0, 8, 4, 8}));

  // A polyline of 2-pixel segments still shows 5 on / 3 off along its length.
  canvas.Lines.clear();
  canvas.SetPen({clBlack, 1, PlotPenStyle::Dot, PlotPenMode::Copy});
  DashState dash;
  for (Integer x = 0; x < 64; x += 2) DrawDottedLine(canvas, {x, 0}, {x + 2, 0}, dash, 1);
  // A stroke counts from From.X up to but not including To.X, so strokes that meet do not overlap.
  std::vector<bool> inked(64, false);
  for (const Stroke& s : canvas.Lines)
    for (Integer x = s.From.X; x < s.To.X; ++x) inked[static_cast<std::size_t>(x)] = true;
  for (Integer x = 0; x < 64; ++x) EXPECT_EQ(inked[static_cast<std::size_t>(x)], x % 8 < 5) << x;

  // A zero-length segment draws nothing and keeps the phase.
  canvas.Lines.clear();
  const DashState before = dash;
  DrawDottedLine(canvas, {5, 5}, {5, 5}, dash, 1);
  EXPECT_TRUE(canvas.Lines.empty());
  EXPECT_EQ(dash.Finish, before.Finish);
  EXPECT_EQ(dash.IsSolid, before.IsSolid);
}

TEST_F(PlotCoordinatesTest, TinyOrBadScalesStillEndTheDashLoop) {
  canvas.SetPen({clBlack, 1, PlotPenStyle::Dot, PlotPenMode::Copy});
  // At 0.01 a 5-pixel dash shrinks to 0.05 pixel, and the other scales give no forward step at
  // all. The loop must still reach the end, with no more strokes than the line has pixels.
  for (Extended scale : {0.01L, 0.0L, -1.0L, std::numeric_limits<Extended>::quiet_NaN()}) {
    canvas.Lines.clear();
    DashState dash;
    DrawDottedLine(canvas, {0, 0}, {1000, 0}, dash, scale);
    EXPECT_FALSE(canvas.Lines.empty());
    EXPECT_LE(canvas.Lines.size(), 1000u);
  }
}

TEST_F(PlotCoordinatesTest, JustifiedTextAndTheExtentBox) {
  SetTextJustify(pass, 2, 2);
  OutTextxyP(pass, 100, 100, "abcd", true);  // 28 + 4 wide, 13 high
  ASSERT_EQ(canvas.Texts.size(), 1u);
  // Centring subtracts half the size: 32 / 2 = 16 across and 13 / 2 = 6 down. Code 3 subtracts all
  // of it, so the 18 pixels of "ab" start at 82.
  EXPECT_EQ(canvas.Texts[0].X, 84);
  EXPECT_EQ(canvas.Texts[0].Y, 94);
  EXPECT_TRUE(canvas.Texts[0].Opaque);
  SetTextJustify(pass, 3, 3);
  OutTextxyP(pass, 100, 100, "ab", false);
  EXPECT_EQ(canvas.Texts[1].X, 82);
  EXPECT_EQ(canvas.Texts[1].Y, 87);
  SetTextJustify(pass, 9, 0);  // other values act like 1
  OutTextxyP(pass, 100, 100, "ab", false);
  EXPECT_EQ(canvas.Texts[2].X, 100);
  EXPECT_EQ(canvas.Texts[2].Y, 100);
  EXPECT_EQ(TextWidthP(canvas, ""), 0);
  EXPECT_EQ(TextHeightP(canvas, ""), 0);

  pass.Extent = {100, 50, 600, 400};
  // The first point pushes out the left and bottom edges, the second the right and top. While
  // printing the box stays put; otherwise (0, 0) would pull left and top to 0.
  FillPlotMinMax(pass, 75, 425);
  FillPlotMinMax(pass, 700, 10);
  EXPECT_EQ(pass.Extent, (PlotRect{75, 10, 700, 425}));
  pass.Context.Printing = true;
  FillPlotMinMax(pass, 0, 0);
  EXPECT_EQ(pass.Extent, (PlotRect{75, 10, 700, 425}));
}

TEST(PlotColours, ColourVectorsOfTheThreeDView) {
  EXPECT_EQ(ColorVectorOfIndex(3), (std::array<float, 4>{0, 0.5f, 0, 1}));
  EXPECT_EQ(ColorVectorOfIndex(16), (std::array<float, 4>{1, 1, 1, 1}));
  // Indexes just outside the table take entry 0.
  EXPECT_EQ(ColorVectorOfIndex(17), ColorVectorOfIndex(0));
  EXPECT_EQ(ColorVectorOfIndex(-1), ColorVectorOfIndex(0));
}

}  // namespace
