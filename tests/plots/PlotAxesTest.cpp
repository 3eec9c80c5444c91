#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "core/NumberFormat.h"
#include "plots/drawing/PlotAxes.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotCoordinates.h"

using namespace plottest;

namespace {

class PlotAxesTest : public ::testing::Test {
 protected:
  PlotAxesTest() {
    pass.H0 = 100;
    pass.HMax = 600;
    pass.V0 = 400;
    pass.VMax = 50;
    winfo.MajorTickSize = 6;
    winfo.MinorTickSize = 3;
    for (int p = 0; p < 4; ++p) winfo.AxisSizeNo[p] = 12;
    curve = new PlotInfoRec;
    curve->PlotNo = 1;
    curve->XScale = curve->YScale = 1;
    for (int a = 0; a < 2; ++a) {
      curve->Style[a] = 3;
      curve->PlotDigits[a] = 3;
      curve->MinV[a] = 0;
      curve->MaxV[a] = 1;
    }
    winfo.FirstPlotInfo = curve;
    pass.WInfo = &winfo;
    pass.Curve = curve;
    AutoDigits = 4;
  }
  ~PlotAxesTest() override { DisposePlotChain(curve); }

  std::vector<std::string> Labels() const {
    std::vector<std::string> texts;
    for (const WrittenText& t : canvas.Texts) texts.push_back(t.Text);
    return texts;
  }
  // Tick values of curve axis a until done.
  std::vector<Extended> Ticks(int a) {
    std::vector<Extended> values;
    Extended v = 0;
    for (Integer k = 1; k <= 100; ++k) {
      const TickStep t = NextTickValue(pass, a, k, v);
      if (t.NoScale) break;
      v = t.Next;
      values.push_back(v);
      if (t.Done) break;
    }
    return values;
  }

  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
  PlotInfoRec* curve;
};

TEST_F(PlotAxesTest, LinearTicksDefaultTheirIntervalAndStartOnAWholeMultiple) {
  DrawXAxisPass(pass);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
  EXPECT_DOUBLE_EQ(static_cast<double>(curve->Interval[0]), 0.2);  // kept in the curve

  // 0.05..1 by 0.2 is no whole number of intervals: the first tick is at 0,
  // left of the axis, and is not drawn.
  canvas.Texts.clear();
  curve->MinV[0] = 0.05L;
  curve->Interval[0] = 0.2L;
  const std::vector<Extended> ticks = Ticks(1);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks[0], 0);
  DrawXAxisPass(pass);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"0.2", "0.4", "0.6", "0.8", "1"}));

  // A value of 3E-17 on an automatic axis with interval 0.5 shows "0".
  curve->MinV[0] = 3E-17L;
  curve->MaxV[0] = 1 + 3E-17L;
  curve->Interval[0] = 0.5L;
  const TickStep first = NextTickValue(pass, 1, 1, 0);
  EXPECT_EQ(first.Label, "0");
  EXPECT_EQ(first.Next, 0);
}

TEST_F(PlotAxesTest, AnAxisWithoutRangeDrawsNoTicksAndNoLabels) {
  curve->MinV[0] = curve->MaxV[0] = 2;
  DrawXAxisPass(pass);
  EXPECT_TRUE(canvas.Texts.empty());
  EXPECT_TRUE(canvas.Lines.empty());
  // A negative interval cannot run the pass away.
  curve->MinV[0] = 0;
  curve->MaxV[0] = 1;
  curve->Interval[0] = -0.1L;
  DrawXAxisPass(pass);
  EXPECT_LE(canvas.Lines.size(), 2u * 1001u);
}

TEST_F(PlotAxesTest, LogarithmicTicksAndTheirLabels) {
  curve->LogLinear[0] = 1;
  curve->MinV[0] = 1;
  curve->MaxV[0] = 1000;
  curve->Style[0] = 1;
  curve->PlotDigits[0] = 0;
  // Each decade's tick is its power of ten to the bit: a last tick a bit
  // short of the axis's end would be drawn twice.
  for (int e = -40; e <= 40; ++e)
    EXPECT_EQ(PlotPower(10, e), std::strtold(("1e" + std::to_string(e)).c_str(), nullptr)) << e;
  std::vector<Extended> decades = Ticks(1);
  ASSERT_EQ(decades.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(static_cast<double>(decades[i]), std::pow(10.0, i), 1e-9);

  curve->Ticksat239[0] = true;
  const std::vector<Extended> all = Ticks(1);
  ASSERT_EQ(all.size(), 28u);  // 1..9, 10..90, 100..900, 1000
  EXPECT_NEAR(static_cast<double>(all[1]), 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(all[10]), 20, 1e-9);
  DrawXAxisPass(pass);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "10", "100", "1000"}));

  // One decade: 2 and 5 are labelled too.
  canvas.Texts.clear();
  curve->MaxV[0] = 10;
  DrawXAxisPass(pass);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "5", "10"}));
}

TEST_F(PlotAxesTest, ScaledAxesShowTheirValuesOverThePowerOfTen) {
  curve->MaxV[0] = 5000;
  curve->Interval[0] = 1000;
  winfo.ScaleAxisBy[1] = 3;
  DrawXAxisPass(pass);
  // First the factor: "x 10" and a raised 3 under the axis's right end, then
  // the labels 0..5.
  std::vector<std::string> labels = Labels();
  ASSERT_EQ(labels.size(), 5u + 6u);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 5),
            (std::vector<std::string>{"x", " ", "1", "0", "3"}));
  EXPECT_EQ(std::vector<std::string>(labels.begin() + 5, labels.end()),
            (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_LT(canvas.Texts[4].Y, canvas.Texts[3].Y);
  EXPECT_GT(canvas.Texts[4].Font.Height, canvas.Texts[3].Font.Height);
  EXPECT_GT(canvas.Texts[0].Y, pass.V0);
  EXPECT_LT(canvas.Texts[0].X, pass.HMax);

  // Too near the top of the window, the label moves the whole plot down.
  canvas = {};
  winfo.ScaleAxisBy[1] = 0;
  winfo.ScaleAxisBy[2] = 2;
  pass.VMax = 25;
  // Drawn in the Plot window, the working copy moves down by the label's height.
  ClearPlotWorkingCopy();
  PlotWork.PlotWInfo.PlotClipRect = {100, 25, 600, 400};
  pass.MovesPlot = true;
  DrawYAxisPass(pass);
  EXPECT_EQ(PlotWork.PlotWInfo.PlotClipRect, (SmallRect{100, 38, 600, 413}));
  EXPECT_EQ(PlotWork.VMax, 38);
  EXPECT_TRUE(pass.ForceRedraw);
  ClearPlotWorkingCopy();
}

TEST_F(PlotAxesTest, ExponentialLabelsAreMantissaTimesTenAndARaisedExponent) {
  curve->Style[0] = 0;  // exponential
  curve->PlotDigits[0] = 1;
  curve->MinV[0] = 1E5L;
  curve->MaxV[0] = 2E5L;
  curve->Interval[0] = 1E5L;
  DrawXAxisPass(pass);
  ASSERT_GE(canvas.Texts.size(), 4u);
  EXPECT_EQ(canvas.Texts[0].Text, "1.0");
  EXPECT_EQ(canvas.Texts[1].Text, "x");
  EXPECT_EQ(canvas.Texts[2].Text, "10");
  EXPECT_EQ(canvas.Texts[3].Text, "5");
  EXPECT_LT(canvas.Texts[3].Y, canvas.Texts[2].Y);  // raised
  EXPECT_LT(canvas.Texts[1].Font.Height, 0);
  EXPECT_GT(canvas.Texts[1].Font.Height, canvas.Texts[2].Font.Height);  // smaller

  // On a log axis "1E+05" is "10" and the raised 5 alone.
  canvas.Texts.clear();
  curve->LogLinear[0] = 1;
  curve->MinV[0] = 1E5L;
  curve->MaxV[0] = 1E7L;
  curve->PlotDigits[0] = 0;
  DrawXAxisPass(pass);
  ASSERT_GE(canvas.Texts.size(), 2u);
  EXPECT_EQ(canvas.Texts[0].Text, "10");
  EXPECT_EQ(canvas.Texts[1].Text, "5");
}

TEST_F(PlotAxesTest, TicksGridLinesAndMinorTicks) {
  // Lower X without an upper axis: ticks up from the bottom and down from
  // the top, four minor ticks between.
  curve->MinorTicks[0] = 4;
  curve->Interval[0] = 0.5L;
  DrawXAxisPass(pass);
  Integer up = 0, down = 0, minor = 0;
  for (const Stroke& s : canvas.Lines) {
    if (s.From.Y == 400 && s.To.Y == 394) ++up;
    if (s.From.Y == 50 && s.To.Y == 56) ++down;
    if (s.From.Y == 400 && s.To.Y == 397) ++minor;
  }
  EXPECT_EQ(up, 3);
  EXPECT_EQ(down, 3);
  EXPECT_EQ(minor, 8);

  // Grid lines replace the inward ticks and are drawn masked.
  canvas.Lines.clear();
  curve->MinorTicks[0] = 0;
  curve->GridLines[0] = true;
  DrawXAxisPass(pass);
  ASSERT_EQ(canvas.Lines.size(), 1u);  // 0 and 1 lie on the border: only 0.5
  EXPECT_EQ(canvas.Lines[0].From, (PlotPoint{350, 50}));
  EXPECT_EQ(canvas.Lines[0].To, (PlotPoint{350, 399}));
  EXPECT_EQ(canvas.Lines[0].Pen.Mode, PlotPenMode::Mask);
  EXPECT_EQ(canvas.Pen().Mode, PlotPenMode::Copy);

  // Y: labels right-justified left of the axis, no two closer than 10 rows.
  canvas.Texts.clear();
  curve->Interval[1] = 0.01L;
  DrawYAxisPass(pass);
  for (std::size_t i = 1; i < canvas.Texts.size(); ++i)
    EXPECT_GT(canvas.Texts[i - 1].Y - canvas.Texts[i].Y, 10);
  EXPECT_FALSE(canvas.Texts.empty());
}

}  // namespace

namespace {

// More minor ticks than pixels draw every pixel's mark once, not thousands
// of times over.
TEST_F(PlotAxesTest, MinorTicksBeyondThePixelsDrawEachPixelOnce) {
  curve->Interval[0] = 0.5L;
  auto minorXs = [this](SmallInt count) {
    canvas.Lines.clear();
    curve->MinorTicks[0] = count;
    DrawXAxisPass(pass);
    std::vector<Integer> xs;
    for (const Stroke& s : canvas.Lines)
      if (s.From.Y == 400 && s.To.Y == 397) xs.push_back(s.From.X);
    return xs;
  };
  const std::vector<Integer> many = minorXs(32000), enough = minorXs(600);
  EXPECT_EQ(many, enough);
  EXPECT_LE(many.size(), 500u);
}

}  // namespace
