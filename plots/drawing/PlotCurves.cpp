/*
 * Draws one curve with its axes, line, error bars, symbols and border. DrawCurve leads: for a
 * smoothed curve it fills a CurveWork with thinned points, prepares spline or polynomial
 * coefficients in it, and hands it to DrawCurveLine, which picks the renderer for the plot type.
 * The coefficients must be prepared before SplineValue or PolynomialValue is asked for a point.
 * Work values are already logarithms on a log axis, so all smoothing happens in the space that is
 * seen on the plot.
 */
#include "plots/drawing/PlotCurves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "plots/drawing/PlotAxes.h"
#include "plots/drawing/PlotContours.h"
#include "plots/drawing/PlotCoordinates.h"
#include "plots/drawing/PlotLines.h"
#include "plots/records/CurveFit.h"

namespace {

// Upper bound of the work arrays. AppendWorkPoint drops points beyond it silently, and
// ThinCurvePoints limits its buckets to it so that one point per bucket always fits.
constexpr std::size_t WorkCapacity = 206;


// i is 1-based and must lie within both data arrays, as it is not checked here.
void AppendWorkPoint(const PlotInfoRec& c, Integer i, CurveWork& work) {
  if (work.X.size() >= WorkCapacity) return;
  const Extended x = c.XYData[0][static_cast<std::size_t>(i - 1)];
  const Extended y = c.XYData[1][static_cast<std::size_t>(i - 1)];
  work.X.push_back(c.LogLinear[0] == 1 ? PlotLog10(x) : x);
  work.Y.push_back(c.LogLinear[1] == 1 ? PlotLog10(y) : y);
}


Boolean AllFinite(const std::vector<Extended>& values) {
  return std::all_of(values.begin(), values.end(), [](Extended v) { return std::isfinite(v); });
}

// DoSpline 1 is the cubic spline, 2..240 a moving average and 241 upwards a polynomial of order
// 256 - DoSpline, so 253 asks for a cubic.
Boolean Smoothed(int doSpline) { return doSpline == 1 || doSpline >= 241; }

// Sets up the smoothing of the work points; false when it cannot be made.
Boolean PrepareSmoothing(CurveWork& work, int doSpline) {
  if (doSpline == 1) return SplineCoefficients(work);
  return FitSmoothingPolynomial(work, 256 - doSpline);
}

void DrawCurveLine(PlotPass& pass, const CurveWork* work) {
  PlotInfoRec& c = *pass.Curve;
  const Boolean copying = CopyingOrPreview(pass);
  // The canvas clips only when not copying. In the other mode DrawSmoothedLine cuts its segments
  // to the plot by calculation.
  if (!copying) pass.Canvas.ClipRect(PlotClipRectOf(pass));
  const int color = CurveColorNo(pass, c.ColorNo);
  const Integer n = HeldPoints(c);
  // n > 0 also guards the reads of the first point below.
  if (c.LineNo >= 1 && c.LineNo <= 16 && n > 0) {
    SetPlotPen(pass.Context, pass.Canvas, c.LineNo, color);
    const Integer x1 = ValueToPixel(pass, 1, c.XYData[0][0]), y1 = ValueToPixel(pass, 2, c.XYData[1][0]);
    pass.Canvas.MoveTo(x1, y1);
    switch (c.PlotType) {
      case Plot3D:
        break;  // the 3-D view draws it
      case BandedPlot:
        DrawBandedPlot(pass);
        break;
      case ContourPlot:
        DrawContourLines(pass);
        break;
      default:
        if (Smoothed(c.DoSpline) && work)
          DrawSmoothedLine(pass, *work);
        else if (c.DoSpline >= 2 && c.DoSpline <= 240)
          DrawMovingAverageLine(pass, x1, y1, c.DoSpline);
        else
          DrawStraightLine(pass, x1, y1);
        break;
    }
  }
  // Stands outside the line test so that the clip set above is lifted even when no line was drawn.
  if (!copying) pass.Canvas.NoClip();
}

}  // namespace

// A curve with few enough points is copied as it is. Otherwise the X range is split into equal
// buckets and the first point found in each is kept, which also puts the points in rising X order.
// With SplinePoints = 200 and a range of 0 to 10, x = 2.5 falls in bucket 51.
void ThinCurvePoints(const PlotPass& pass, const PlotInfoRec& c, CurveWork& work) {
  work = {};
  const Integer n = HeldPoints(c);
  if (n <= pass.SplinePoints) {
    for (Integer i = 1; i <= n; ++i) AppendWorkPoint(c, i, work);
    return;
  }
  const auto& xs = c.XYData[0];
  Extended lo = *std::min_element(xs.begin(), xs.begin() + n);
  Extended hi = *std::max_element(xs.begin(), xs.begin() + n);
  // When all X are equal the axis limits stand in, since the bucket formula divides by hi - lo.
  if (hi <= lo) {
    lo = c.MinV[0];
    hi = c.MaxV[0];
  }
  if (lo < c.MinV[0]) lo = c.MinV[0];
  if (hi < c.MaxV[0]) hi = c.MaxV[0];
  const Integer buckets = std::clamp<Integer>(pass.ThinBuckets, 1, static_cast<Integer>(WorkCapacity));
  // Point numbers start at 1, so 0 can mark an empty bucket; slot 0 itself is unused.
  std::vector<Integer> first(static_cast<std::size_t>(buckets) + 1, 0);
  for (Integer i = 1; i <= n; ++i) {
    const Integer b = RoundOrZero(pass.SplinePoints * (xs[static_cast<std::size_t>(i - 1)] - lo) / (hi - lo)) + 1;
    if (b >= 1 && b <= buckets && first[static_cast<std::size_t>(b)] == 0) first[static_cast<std::size_t>(b)] = i;
  }
  for (Integer b = 1; b <= buckets; ++b)
    if (first[static_cast<std::size_t>(b)] != 0) AppendWorkPoint(c, first[static_cast<std::size_t>(b)], work);
}

// Finds B, C and D so that between two knots the curve is Y + t(B + t(C + tD)), with t the
// distance from the left knot. A tridiagonal system makes slope and curvature continuous; its end
// rows take their third derivative from the cubic through the four outermost points. Equal
// neighbouring X values or coefficients that are not finite return false. The points (0,0), (1,1),
// (2,4) give B = 0, C = 1, D = 0 at the first knot, which is x squared.
Boolean SplineCoefficients(CurveWork& w) {
  const std::size_t n = w.X.size();
  if (n < 2) return false;
  // The routines see increasing X: decreasing points are taken backwards.
  w.SX = w.X;
  w.SY = w.Y;
  // Only the first two points decide the direction, so the rest must run the same way. X and Y
  // keep their order; just the SX and SY copies are turned.
  if (w.SX[0] > w.SX[1]) {
    std::reverse(w.SX.begin(), w.SX.end());
    std::reverse(w.SY.begin(), w.SY.end());
  }
  // 1-based as the method is written.
  std::vector<Extended> X(n + 1), Y(n + 1), B(n + 1), C(n + 1), D(n + 1);
  for (std::size_t i = 1; i <= n; ++i) {
    X[i] = w.SX[i - 1];
    Y[i] = w.SY[i - 1];
  }
  if (n == 2) {
    if (X[2] == X[1]) return false;
    // Two points give a straight line, with C and D left at 0.
    B[1] = B[2] = (Y[2] - Y[1]) / (X[2] - X[1]);
  } else {
    // Until the system is solved, D holds the interval widths, B the diagonal and C the right-hand
    // sides.
    D[1] = X[2] - X[1];
    if (D[1] == 0) return false;
    C[2] = (Y[2] - Y[1]) / D[1];
    for (std::size_t i = 2; i <= n - 1; ++i) {
      D[i] = X[i + 1] - X[i];
      if (D[i] == 0) return false;
      B[i] = 2 * (D[i - 1] + D[i]);
      C[i + 1] = (Y[i + 1] - Y[i]) / D[i];
      C[i] = C[i + 1] - C[i];
    }
    B[1] = -D[1];
    B[n] = -D[n - 1];
    C[1] = C[n] = 0;
    // With three points the end values stay 0, which makes C constant and the curve a single
    // parabola.
    if (n > 3) {
      C[1] = C[3] / (X[4] - X[2]) - C[2] / (X[3] - X[1]);
      C[n] = C[n - 1] / (X[n] - X[n - 2]) - C[n - 2] / (X[n - 1] - X[n - 3]);
      C[1] = C[1] * D[1] * D[1] / (X[4] - X[1]);
      C[n] = -C[n] * D[n - 1] * D[n - 1] / (X[n] - X[n - 3]);
    }
    // Forward elimination; each row needs the finished row before it.
    for (std::size_t i = 2; i <= n; ++i) {
      const Extended q = D[i - 1] / B[i - 1];
      B[i] = B[i] - q * D[i - 1];
      C[i] = C[i] - q * C[i - 1];
    }
    C[n] = C[n] / B[n];
    // Back substitution has to run downwards, because each C needs the solved one after it.
    for (std::size_t i = n - 1; i >= 1; --i) C[i] = (C[i] - D[i] * C[i + 1]) / B[i];
    // Taken before the loop, which overwrites D[n - 1] and C[n - 1]. Inside the loop C[i] is
    // tripled last for the same reason: B[i] and D[i] need it unscaled.
    B[n] = (Y[n] - Y[n - 1]) / D[n - 1] + D[n - 1] * (C[n - 1] + 2 * C[n]);
    for (std::size_t i = 1; i <= n - 1; ++i) {
      B[i] = (Y[i + 1] - Y[i]) / D[i] - D[i] * (C[i + 1] + 2 * C[i]);
      D[i] = (C[i + 1] - C[i]) / D[i];
      C[i] = 3 * C[i];
    }
    C[n] = 3 * C[n];
    D[n] = D[n - 1];
  }
  w.B.assign(B.begin() + 1, B.end());
  w.C.assign(C.begin() + 1, C.end());
  w.D.assign(D.begin() + 1, D.end());
  return AllFinite(w.B) && AllFinite(w.C) && AllFinite(w.D);
}

// Bisects for the last knot not above x, then evaluates that piece. An x before the first knot
// extends the first piece and one past the end extends the last. For knots 0, 1, 2 on x squared, x
// = 1.5 picks knot 1 with t = 0.5 and gives 1 + 0.5 * (2 + 0.5 * 1) = 2.25.
Extended SplineValue(const CurveWork& w, Extended x) {
  const std::size_t n = w.SX.size();
  if (n == 0 || w.B.size() != n) return 0;
  std::size_t i = 1, j = n + 1;
  while (j > i + 1) {
    const std::size_t k = (i + j) / 2;
    if (x < w.SX[k - 1])
      j = k;
    else
      i = k;
  }
  const Extended t = x - w.SX[i - 1];
  return w.SY[i - 1] + t * (w.B[i - 1] + t * (w.C[i - 1] + t * w.D[i - 1]));
}

Boolean FitSmoothingPolynomial(CurveWork& w, Integer order) {
  const Integer n = static_cast<Integer>(w.X.size());
  if (n < 1) return false;
  // n points determine at most order n - 1, so a request for order 6 with three points becomes a
  // parabola.
  const Integer k = std::min(order, n - 1);
  // Remembered so that a failed fit clears only its own error and an earlier one stays reported.
  const Integer pending = ErrorNo;
  std::vector<double> data;
  // The fit receives all X values first, then all Y values.
  for (Extended x : w.X) data.push_back(static_cast<double>(x));
  for (Extended y : w.Y) data.push_back(static_cast<double>(y));
  w.Coefficients.assign(static_cast<std::size_t>(k) + 1, 0);
  // CURVEFIT1D fits orders 1..8 (it reads only the last digit of the order);
  // a curve that cannot be fitted is drawn unsmoothed, with no error left
  // behind by the drawing.
  if (k > 8) return false;
  if (k == 0) {
    // Order 0 is outside what the fit accepts; its least-squares answer is simply the mean of Y.
    Extended sum = 0;
    for (Extended y : w.Y) sum += y;
    w.Coefficients[0] = static_cast<double>(sum / n);
  } else if (!FitCurveData("POLY" + std::to_string(k), w.Coefficients, k + 1, data)) {
    if (pending == 0) ClearErrorState();
    return false;
  }
  return std::all_of(w.Coefficients.begin(), w.Coefficients.end(), [](double v) { return std::isfinite(v); });
}

Extended PolynomialValue(const CurveWork& w, Integer doSpline, Extended x) {
  const Integer n = static_cast<Integer>(w.X.size());
  // Repeats the cap used in the fit and also stays within the stored coefficients; with none
  // stored the loop does not run and the result is 0.
  const Integer k = std::min<Integer>({256 - doSpline, n - 1, static_cast<Integer>(w.Coefficients.size()) - 1});
  Extended sum = 0;
  for (Integer j = 0; j <= k; ++j) {
    // x^j by repeated squaring.
    Extended power = 1, base = x;
    for (Integer e = j; e > 0; e >>= 1) {
      // For j = 5 the set bits pick x and x^4, whose product is x^5.
      if (e & 1) power *= base;
      base *= base;
    }
    sum += w.Coefficients[static_cast<std::size_t>(j)] * power;
  }
  return sum;
}

// Samples the smoothed curve at evenly spaced X and joins the samples. When copying, each segment
// is clipped and drawn at once; otherwise the samples are collected and drawn afterwards under the
// canvas clip. One DashState serves the whole line, so the pattern runs on across samples.
void DrawSmoothedLine(PlotPass& pass, const CurveWork& w) {
  const PlotInfoRec& c = *pass.Curve;
  if (w.X.empty()) return;
  auto range = [&](int a, Extended& lo, Extended& hi) {
    lo = c.LogLinear[a] == 1 ? PlotLog10(c.MinV[a]) : c.MinV[a];
    hi = c.LogLinear[a] == 1 ? PlotLog10(c.MaxV[a]) : c.MaxV[a];
  };
  Extended xlo, xhi, ylo, yhi;
  range(0, xlo, xhi);
  range(1, ylo, yhi);
  Integer h0 = pass.H0, hmax = pass.HMax, v0 = pass.V0, vmax = pass.VMax;
  // The axis reversal of ValueToPixel is repeated here, because that function would take the
  // logarithm of these work values a second time.
  if (pass.WInfo && pass.WInfo->ReverseScale[c.XScale == 2 ? 0 : 1]) std::swap(h0, hmax);
  if (pass.WInfo && pass.WInfo->ReverseScale[c.YScale == 2 ? 3 : 2]) std::swap(v0, vmax);
  auto px = [&](Extended v) { return h0 + RoundOrZero((hmax - h0) * (v - xlo) / (xhi - xlo)); };
  auto py = [&](Extended v) { return v0 + RoundOrZero((vmax - v0) * (v - ylo) / (yhi - ylo)); };
  const Boolean spline = c.DoSpline == 1;
  auto value = [&](Extended x) { return spline ? SplineValue(w, x) : PolynomialValue(w, c.DoSpline, x); };

  const std::size_t n = w.X.size();
  const Extended x1 = w.X[0], xn = w.X[n - 1];
  // A spline passes through its first point, so that value is used directly; a polynomial need
  // not, so it is evaluated.
  std::vector<PlotPoint> points{{px(x1), py(spline ? w.Y[0] : value(x1))}};
  const Boolean copying = CopyingOrPreview(pass);
  const Boolean plain = PlainLineKind(c.LineNo);
  DashState dash;
  PlotRect clip = PlotClipRectOf(pass);
  clip = {clip.Left - 1, clip.Top - 1, clip.Right + 1, clip.Bottom + 1};
  const Integer m = pass.SplinePoints;
  for (Integer i = 2; i <= m; ++i) {
    if (c.LineNo == 2 && i % 2 == 0) continue;
    const Extended x = x1 + (xn - x1) / (m - 1) * (i - 1);
    points.push_back({px(x), py(value(x))});
    if (!copying) continue;
    PlotPoint a = points[points.size() - 2], b = points.back();
    if (!ClipSegmentToPlot(pass, clip, a, b)) {
      points.pop_back();
      continue;
    }
    pass.Canvas.MoveTo(a.X, a.Y);
    if (plain)
      pass.Canvas.LineTo(b.X, b.Y);
    else
      DrawDottedLine(pass.Canvas, a, b, dash, pass.Context.DeviceScale);
  }
  if (copying) return;
  pass.Canvas.MoveTo(points[0].X, points[0].Y);
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (plain) {
      pass.Canvas.LineTo(points[i].X, points[i].Y);
    } else {
      pass.Canvas.MoveTo(points[i - 1].X, points[i - 1].Y);
      DrawDottedLine(pass.Canvas, points[i - 1], points[i], dash, pass.Context.DeviceScale);
    }
  }
}

void DrawCurve(PlotPass& pass) {
  PlotInfoRec& c = *pass.Curve;
  CurveWork work;
  Boolean haveWork = false;
  if (Smoothed(c.DoSpline)) {
    ThinCurvePoints(pass, c, work);
    haveWork = PrepareSmoothing(work, c.DoSpline);
    if (!haveWork) {
      // The curve record itself is changed, so DrawCurveLine and later passes draw this curve
      // unsmoothed.
      c.DoSpline = 0;
      c.CanSmooth = 0;
    }
  }
  // X limits that are both 0 leave no axis to draw on, so the pass ends before anything is drawn.
  if (c.MinV[0] == 0 && c.MaxV[0] == 0) return;
  // The decades are set before the axis passes run; limits 1 and 1000 give 3.
  for (int a = 0; a < 2; ++a)
    if (c.LogLinear[a] == 1) pass.NDecades[a] = RoundOrZero(PlotLog10(c.MaxV[a]) - PlotLog10(c.MinV[a]));
  DrawXAxisPass(pass);
  DrawYAxisPass(pass);
  DrawCurveLine(pass, haveWork ? &work : nullptr);
  DrawErrorBars(pass);
  // The pen may still hold the curve's line kind and colour, so it is set back to solid before the
  // symbols, and again after the border for the zero lines.
  SetPlotPen(pass.Context, pass.Canvas, 1, pass.GlobalColor);
  if (c.SymbolNo > 0) DrawCurveSymbols(pass);
  DrawPlotBorder(pass);
  SetPlotPen(pass.Context, pass.Canvas, 1, pass.GlobalColor);
  DrawZeroLines(pass);
}
