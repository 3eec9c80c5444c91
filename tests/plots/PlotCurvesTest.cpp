/*
 * Checks how a stored curve becomes strokes: its points are thinned into a CurveWork, a spline or
 * polynomial is fitted there, and the line runs through evaluations of the fit or straight from
 * point to point. The evaluation functions read what the fit left in the CurveWork, so fitting has
 * to come first. Drawing can also write back to the curve record, as when a failed spline switches
 * smoothing off. Tests of whole curves judge the strokes, colours and polygons on a recording
 * canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RecordingPlotCanvas.h"
#include "core/ErrorState.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotCurves.h"
#include "plots/records/CurveFit.h"

using namespace plottest;

namespace {

class PlotCurvesTest : public ::testing::Test {
 protected:
  PlotCurvesTest() {
    winfo.PlotClipRect = {100, 50, 600, 400};
    winfo.MajorTickSize = 6;
    pass.H0 = 100;
    pass.HMax = 600;
    pass.V0 = 400;
    pass.VMax = 50;
    pass.WInfo = &winfo;
    // Allocated on the heap because the destructor releases it through DisposePlotChain; winfo and
    // pass point to the same record.
    curve = new PlotInfoRec;
    winfo.FirstPlotInfo = curve;
    pass.Curve = curve;
    curve->PlotNo = 1;
    curve->XScale = curve->YScale = 1;
    curve->MinV[0] = curve->MinV[1] = 0;
    curve->MaxV[0] = curve->MaxV[1] = 10;
    curve->LineNo = 1;
    curve->ColorNo = 2;
    curve->SymbolShowEvery = 1;
    curve->SymbolSize = 6;
    curve->Style[0] = curve->Style[1] = 2;  // no labels: the tests look at lines
  }
  ~PlotCurvesTest() override { DisposePlotChain(curve); }
  void Points(std::vector<Extended> x, std::vector<Extended> y) {
    // The count must be read before x is moved from. It follows x alone, so y needs the same
    // length.
    curve->NPts = static_cast<SmallInt>(x.size());
    curve->XYData[0] = std::move(x);
    curve->XYData[1] = std::move(y);
  }
  // Strokes drawn in the curve's colour (not border, axes or ticks).
  std::vector<Stroke> CurveStrokes() const {
    std::vector<Stroke> found;
    for (const Stroke& s : canvas.Lines)
      if (s.Pen.Color == ColorOfIndex(2)) found.push_back(s);
    return found;
  }
  RecordingPlotCanvas canvas;
  PlotDrawContext context;
  PlotPass pass{canvas, context};
  PlotWInfoRec winfo;
  PlotInfoRec* curve;
};

TEST_F(PlotCurvesTest, ThinningKeepsOnePointPerBucketInIncreasingX) {
  std::vector<Extended> xs, ys;
  for (int i = 0; i < 10000; ++i) {
    // 7919 shares no factor with 10000, so the remainders hit each of 0..9999 once: 10000 distinct
    // X values from 0 to 9.999.
    xs.push_back(10.0L * ((i * 7919) % 10000) / 10000);  // shuffled
    ys.push_back(i);
  }
  Points(xs, ys);
  CurveWork work;
  ThinCurvePoints(pass, *curve, work);
  EXPECT_LE(work.X.size(), 201u);
  EXPECT_GT(work.X.size(), 190u);
  for (std::size_t i = 1; i < work.X.size(); ++i) EXPECT_LT(work.X[i - 1], work.X[i]);

  // Few points are all kept, in their stored order; log axes in log10.
  xs.assign({5, 1, 3});
  ys.assign({100, 10, 1000});
  Points(xs, ys);
  curve->LogLinear[1] = 1;
  ThinCurvePoints(pass, *curve, work);
  EXPECT_EQ(work.X, (std::vector<Extended>{5, 1, 3}));
  EXPECT_NEAR(static_cast<double>(work.Y[0]), 2, 1e-6);
}

TEST_F(PlotCurvesTest, SplinesThroughFewPointsAndEitherDirection) {
  CurveWork line;
  line.X = {0, 2};
  line.Y = {1, 5};
  ASSERT_TRUE(SplineCoefficients(line));
  // Two points give a straight line of slope 2, so x 1 yields 1 + 2 = 3 and x 3, beyond the last
  // point, yields 7.
  EXPECT_NEAR(static_cast<double>(SplineValue(line, 1)), 3, 1e-12);
  EXPECT_NEAR(static_cast<double>(SplineValue(line, 3)), 7, 1e-12);  // extended

  CurveWork parabola;
  parabola.X = {0, 1, 3};
  parabola.Y = {0, 1, 9};  // y = x^2
  ASSERT_TRUE(SplineCoefficients(parabola));
  for (Extended x : {0.5L, 2.0L, 2.5L}) EXPECT_NEAR(static_cast<double>(SplineValue(parabola, x)), double(x * x), 1e-12);

  // Both hold the same five points in opposite order. The comparison is exact, so not even the
  // rounding may depend on the direction.
  CurveWork up, down;
  up.X = {0, 1, 2, 4, 5};
  up.Y = {1, 3, 2, 5, 4};
  down.X = {5, 4, 2, 1, 0};
  down.Y = {4, 5, 2, 3, 1};
  ASSERT_TRUE(SplineCoefficients(up));
  ASSERT_TRUE(SplineCoefficients(down));
  for (Extended x : {0.3L, 1.7L, 3.1L, 4.9L})
    EXPECT_EQ(SplineValue(up, x), SplineValue(down, x));

  CurveWork equalX;
  equalX.X = {0, 1, 1, 2};
  equalX.Y = {0, 1, 2, 3};
  // Two points at X 1 leave an interval of width zero, for which no slope exists.
  EXPECT_FALSE(SplineCoefficients(equalX));
  CurveWork one;
  one.X = {1};
  one.Y = {1};
  EXPECT_FALSE(SplineCoefficients(one));
}

TEST_F(PlotCurvesTest, AFailedSplineIsSwitchedOffForGoodAndDrawnStraight) {
  Points({0, 5, 5, 10}, {0, 5, 6, 10});
  curve->DoSpline = 1;
  curve->CanSmooth = 1;
  DrawCurve(pass);
  // The flags are cleared in the curve record itself, so later drawings start with smoothing off.
  EXPECT_EQ(curve->DoSpline, 0);
  EXPECT_EQ(curve->CanSmooth, 0);
  EXPECT_EQ(CurveStrokes().size(), 3u);  // the straight segments
}

TEST_F(PlotCurvesTest, SmoothedLinesAreDrawnThroughTheirEvaluationPoints) {
  Points({0, 5, 10}, {0, 10, 0});
  curve->DoSpline = 1;
  DrawCurve(pass);
  EXPECT_EQ(CurveStrokes().size(), 199u);  // 200 evaluations
  // Dotted: the odd evaluations only, each segment through the dash routine.
  canvas.Lines.clear();
  curve->LineNo = 2;
  CurveWork work;
  ThinCurvePoints(pass, *curve, work);
  ASSERT_TRUE(SplineCoefficients(work));
  RecordingPlotCanvas counted;
  // A second pass on its own canvas records the smoothed line alone, without border or axes.
  PlotPass other(counted, context);
  other.H0 = 100, other.HMax = 600, other.V0 = 400, other.VMax = 50, other.WInfo = &winfo, other.Curve = curve;
  DrawSmoothedLine(other, work);
  Integer ends = 0;  // the last stroke of each segment ends on an evaluation point
  for (const Stroke& s : counted.Lines)
    for (int i = 1; i <= 200; i += 2) {
      // Rebuilds the evaluation points: 199 steps span 0..10, at 50 pixels per X unit and 35 per Y
      // unit, negative because rows count downwards. The break counts each stroke once.
      const Extended x = 10.0L / 199 * (i - 1);
      if (s.To.X == 100 + RoundOrZero(50 * x) && s.To.Y == 400 + RoundOrZero(-35 * SplineValue(work, x))) {
        ++ends;
        break;
      }
    }
  EXPECT_GE(ends, 60);
  EXPECT_EQ(counted.Lines.front().From, (PlotPoint{100, 400}));
}

TEST_F(PlotCurvesTest, PolynomialFitsAndTheirErrors) {
  // Poly fit of order 8 on 5 points fits order 4: through every point.
  CurveWork work;
  work.X = {0, 1, 2, 3, 4};
  work.Y = {1, 0, 5, -2, 7};
  ASSERT_TRUE(FitSmoothingPolynomial(work, 8));
  EXPECT_EQ(work.Coefficients.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(static_cast<double>(PolynomialValue(work, 248, work.X[i])), double(work.Y[i]), 1e-8);
  // Order 0 is the mean; above order 8 (and on equal X) the curve stays
  // unsmoothed and the drawing leaves no error behind.
  ClearErrorState();
  ASSERT_TRUE(FitSmoothingPolynomial(work, 0));
  // The mean is (1 + 0 + 5 - 2 + 7) / 5 = 2.2.
  EXPECT_EQ(work.Coefficients, (std::vector<double>{2.2}));
  CurveWork many;
  for (int i = 0; i < 12; ++i) {
    many.X.push_back(i);
    many.Y.push_back(i * i);
  }
  // Twelve points would be enough for the ten coefficients of order 9, so it is the order limit
  // that refuses here.
  EXPECT_FALSE(FitSmoothingPolynomial(many, 9));
  many.X.assign(12, 3);
  EXPECT_FALSE(FitSmoothingPolynomial(many, 2));
  EXPECT_EQ(ErrorNo, 0);

  // A known quadratic comes back with its statistics.
  std::vector<double> data, c;
  // The data is one flat list, first the X values and then as many Y values.
  for (int i = 0; i < 6; ++i) data.push_back(i);
  for (int i = 0; i < 6; ++i) data.push_back(2 - 3.0 * i + 0.5 * i * i);
  ASSERT_TRUE(FitCurveData("POLY2", c, 9, data));
  EXPECT_NEAR(c[0], 2, 1e-10);
  EXPECT_NEAR(c[1], -3, 1e-10);
  EXPECT_NEAR(c[2], 0.5, 1e-10);
  EXPECT_NEAR(c[3], 0, 1e-10);  // rms
  EXPECT_NEAR(c[5], 100, 1e-8);  // R squared, percent

  std::vector<double> kept{7, 7};
  ClearErrorState();
  // Three numbers cannot be split evenly into X and Y. The error state is cleared before each call
  // so that the code found belongs to that call, and a failed fit must leave the old coefficients
  // in place.
  EXPECT_FALSE(FitCurveData("POLY1", kept, 2, {1, 2, 3}));
  EXPECT_EQ(ErrorNo, 725);
  ClearErrorState();
  EXPECT_FALSE(FitCurveData("POLY3", kept, 4, {1, 2, 3, 4}));
  EXPECT_EQ(ErrorNo, 418);
  EXPECT_EQ(kept, (std::vector<double>{7, 7}));
  ClearErrorState();
  EXPECT_FALSE(FitCurveData("SPLINE", kept, 2, {1, 2, 3, 4}));
  EXPECT_EQ(ErrorNo, 721);
  EXPECT_EQ(kept, (std::vector<double>{7, 7}));
}

TEST_F(PlotCurvesTest, LineAndSymbolChoicesColourAndEmptyRanges) {
  Points({1, 2, 3}, {1, 2, 3});
  curve->LineNo = 0;
  curve->SymbolNo = 5;
  DrawCurve(pass);
  EXPECT_TRUE(CurveStrokes().empty());
  // One symbol per point, because SymbolShowEvery is 1.
  EXPECT_EQ(canvas.Polygons.size(), 3u);

  // Assigning in place empties the recording while the pass goes on drawing to the same object.
  canvas = {};
  curve->LineNo = 17;
  curve->SymbolNo = 0;
  DrawCurve(pass);
  EXPECT_TRUE(CurveStrokes().empty());

  canvas = {};
  curve->LineNo = 1;
  context.Printing = true;
  context.PrintColor = false;
  pass.Context = context;
  DrawCurve(pass);
  // CurveStrokes searches by colour, so an empty result means recoloured here, not missing; the
  // checks below show that black lines were drawn.
  EXPECT_TRUE(CurveStrokes().empty());
  EXPECT_FALSE(canvas.Lines.empty());
  for (const Stroke& s : canvas.Lines) EXPECT_EQ(s.Pen.Color, clBlack);

  // An X range of 0..0 draws nothing of the curve.
  canvas = {};
  curve->MinV[0] = curve->MaxV[0] = 0;
  DrawCurve(pass);
  // Looks at all lines, because printing without colour is still on and CurveStrokes would find
  // nothing even if the curve were drawn.
  EXPECT_TRUE(canvas.Lines.empty());
}

}  // namespace
