#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "plots/drawing/PlotPolar.h"

using namespace plottest;

namespace {

constexpr Extended Pi = 3.14159265358979323846L;

class PlotPolarTest : public ::testing::Test {
 protected:
  PlotPolarTest() {
    pass.H0 = 100;
    pass.HMax = 500;
    pass.VMax = 50;
    pass.V0 = 450;
    curve = new PlotInfoRec;
    curve->PlotType = PolarPlot;
    curve->MaxV[1] = 10;
    curve->MajorTicks[0] = 8;
    curve->MajorTicks[1] = 4;
    curve->GridLines[0] = curve->GridLines[1] = true;
    curve->LineNo = 1;
    winfo.FirstPlotInfo = curve;
    pass.WInfo = &winfo;
    pass.Curve = curve;
  }
  ~PlotPolarTest() override { DisposePlotChain(curve); }
  std::vector<std::string> AngleLabels(Integer n) {
    std::vector<std::string> labels;
    for (Integer k = 0; k < n; ++k) labels.push_back(PolarAngleLabel(pass, k * 2 * Pi / n, n));
    return labels;
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
  PlotInfoRec* curve;
};

TEST_F(PlotPolarTest, AngleLabelsInRadiansAndDegrees) {
  pass.Degrees = false;
  EXPECT_EQ(AngleLabels(8),
            (std::vector<std::string>{"0", "p/4", "p/2", "3p/4", "p", "5p/4", "3p/2", "7p/4"}));
  // Clockwise from the top: the top spoke (screen angle pi/2) reads 0 degrees,
  // the right one (screen angle 0) 90.
  pass.Degrees = true;
  curve->ZeroLine[0] = 3;
  EXPECT_EQ(PolarAngleLabel(pass, Pi / 2, 12), "0\xB0");
  EXPECT_EQ(PolarAngleLabel(pass, 0, 12), "90\xB0");
  curve->ZeroLine[0] = 0;
  EXPECT_EQ(PolarAngleLabel(pass, Pi / 6, 12), "30\xB0");
}

TEST_F(PlotPolarTest, PointsTurnWithTheOrientation) {
  // Centre (300, 250), radius 200; rho 10 is the rim.
  pass.Degrees = true;
  EXPECT_EQ(PolarToPixel(pass, 1, 10, 0), 500);
  EXPECT_EQ(PolarToPixel(pass, 2, 10, 90), 50);
  curve->ZeroLine[0] = 1;  // counter-clockwise from the top
  EXPECT_EQ(PolarToPixel(pass, 2, 10, 0), 50);
  curve->ZeroLine[0] = 3;  // clockwise from the top
  EXPECT_EQ(PolarToPixel(pass, 1, 10, 90), 500);
  pass.Degrees = false;
  curve->ZeroLine[0] = 0;
  EXPECT_EQ(PolarToPixel(pass, 2, 5, Pi / 2), 150);
  // No rim radius: no division, the fault pixel.
  curve->MaxV[1] = 0;
  EXPECT_EQ(PolarToPixel(pass, 1, 5, 0), 32600);
}

TEST_F(PlotPolarTest, GridSpokesLabelsAndBadCounts) {
  DrawPolarGrid(pass);
  ASSERT_EQ(canvas.Ellipses.size(), 1u + 3u);  // rim and three grid circles
  EXPECT_EQ(canvas.Ellipses[0], (PlotRect{100, 50, 500, 450}));
  EXPECT_EQ(canvas.Lines.size(), 8u);
  EXPECT_EQ(canvas.Texts.size(), 8u + 4u);
  // Radius labels run right of the centre with Angle 0; the rim label is
  // half a line inside the rim.
  for (std::size_t i = 8; i < canvas.Texts.size(); ++i) EXPECT_GT(canvas.Texts[i].X, 250);

  canvas = {};
  curve->MajorTicks[0] = 0;
  curve->MajorTicks[1] = -2;
  DrawPolarGrid(pass);
  EXPECT_TRUE(canvas.Lines.empty());
  EXPECT_TRUE(canvas.Texts.empty());
}

TEST_F(PlotPolarTest, CopiedPicturesLeaveOutPointsBeyondTheRim) {
  curve->NPts = 3;
  curve->XYData[0] = {0, 45, 90};
  curve->XYData[1] = {5, 20, 5};
  pass.Degrees = true;
  DrawPolarCurve(pass);
  EXPECT_EQ(canvas.Lines.size(), 2u);  // the circle clips on screen
  EXPECT_EQ(canvas.Clip, PlotRect{});
  canvas = {};
  pass.Context.CopyingPicture = true;
  DrawPolarCurve(pass);
  EXPECT_EQ(canvas.Lines.size(), 1u);
}

}  // namespace
