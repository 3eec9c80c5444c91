#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

// The four corners of a text written at (x, y) in the recording canvas's
// metrics, turned counter-clockwise by degrees about that point.
std::vector<std::pair<double, double>> TextCorners(double x, double y, std::size_t length, double degrees) {
  const double a = degrees * 3.14159265358979 / 180, w = 7.0 * static_cast<double>(length), h = 13;
  const double dx = std::cos(a), dy = -std::sin(a), downX = std::sin(a), downY = std::cos(a);
  return {{x, y}, {x + w * dx, y + w * dy}, {x + h * downX, y + h * downY},
          {x + w * dx + h * downX, y + w * dy + h * downY}};
}

// Two convex quadrilaterals overlap unless an edge of one separates them.
bool Overlap(const std::vector<std::pair<double, double>>& p, const std::vector<std::pair<double, double>>& q) {
  for (const auto* shape : {&p, &q}) {
    const auto& c = *shape;
    // Corners 0-1-3-2 go round the rectangle.
    const int order[] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) {
      const auto& a = c[order[k]];
      const auto& b = c[order[(k + 1) % 4]];
      const double nx = -(b.second - a.second), ny = b.first - a.first;
      double pMin = 1e300, pMax = -1e300, qMin = 1e300, qMax = -1e300;
      for (const auto& v : p) pMin = std::min(pMin, v.first * nx + v.second * ny), pMax = std::max(pMax, v.first * nx + v.second * ny);
      for (const auto& v : q) qMin = std::min(qMin, v.first * nx + v.second * ny), qMax = std::max(qMax, v.first * nx + v.second * ny);
      if (pMax <= qMin || qMax <= pMin) return false;
    }
  }
  return true;
}

// The radial title, placed along the labelled ray at half the radius, lies
// clear of every radius label, whatever the ray's angle and the labels' length.
TEST_F(PlotPolarTest, TheRadialTitleStandsClearOfTheRadiusLabels) {
  MultiplePlotRec plot;
  pass.Plot = &plot;
  for (const Extended rim : {10.0L, 10000.0L})
    for (const SmallInt b : {0, 30, 60, 89, -20}) {
      SCOPED_TRACE(std::to_string(b) + " " + std::to_string(static_cast<double>(rim)));
      plot.PlotTextList.clear();
      auto title = std::make_unique<PlotTextRec>();
      title->theText = "Radius";
      title->SizeNo = 12;
      title->isPolarLabel = true;
      PlotTextRec& t = *title;
      plot.PlotTextList.push_back(std::move(title));
      winfo.Angle[2] = b;
      curve->MaxV[1] = rim;
      canvas = {};
      DrawPolarGrid(pass);
      ASSERT_TRUE(t.PolarMoved);
      // The radius labels are the last four texts, turned by b - 90 degrees.
      ASSERT_GE(canvas.Texts.size(), 4u);
      const std::string text = t.theText.str();
      const double titleAngle = t.Orientation == Vertical ? 90 : t.Orientation == Inclined ? t.Angle : 0;
      const double y = t.Orientation == Vertical ? t.theRect.Top + 7.0 * static_cast<double>(text.size()) : t.theRect.Top;
      const double x = t.Orientation == Inclined && t.Angle < 0 ? t.theRect.Left + 13 : t.theRect.Left;
      const auto titleBox = TextCorners(x, y, text.size(), titleAngle);
      for (std::size_t i = canvas.Texts.size() - 4; i < canvas.Texts.size(); ++i) {
        const WrittenText& label = canvas.Texts[i];
        EXPECT_EQ(label.Font.Escapement, (b - 90) * 10);
        EXPECT_FALSE(Overlap(titleBox, TextCorners(label.X, label.Y, label.Text.size(), label.Font.Escapement / 10.0)))
            << label.Text;
      }
      // Near the ray still: within two label lengths of it.
      const Integer cx = 300, cy = 250;
      const double across = std::fabs((x - cx) * std::sin(b * 3.14159265358979 / 180) + (y - cy) * std::cos(b * 3.14159265358979 / 180));
      EXPECT_LT(across, 80);
    }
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
