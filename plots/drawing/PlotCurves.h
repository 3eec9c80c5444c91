// The per-curve pass of an X-Y plot: axes, the line (straight, moving
// average or smoothed), error bars, symbols, border and zero lines, and the
// thinned, ordered points smoothing works on.
#pragma once

#include <vector>

#include "plots/drawing/PlotPass.h"

// The points a smoothed line is made from, in axis space (log10 on a
// logarithmic axis), and the smoothing made from them.
struct CurveWork {
  std::vector<Extended> X, Y;
  // Spline on increasing X: S(x) = Y[i] + t (B[i] + t (C[i] + t D[i])).
  std::vector<Extended> SX, SY, B, C, D;
  std::vector<double> Coefficients;  // polynomial c0..ck
};

// At most one point per 1/SplinePoints of the X range, in increasing X, when
// the curve has more points than that; else all of them in their order.
void ThinCurvePoints(const PlotPass& pass, const PlotInfoRec& curve, CurveWork& work);

// Spline or polynomial set-up; false on a failure (too few points, equal X,
// an arithmetic fault).
Boolean SplineCoefficients(CurveWork& work);
Extended SplineValue(const CurveWork& work, Extended x);
Boolean FitSmoothingPolynomial(CurveWork& work, Integer order);
Extended PolynomialValue(const CurveWork& work, Integer doSpline, Extended x);

// The smoothed line of the pass's curve through SplinePoints evaluations.
void DrawSmoothedLine(PlotPass& pass, const CurveWork& work);

// Everything of the pass's curve, in the fixed order; a failed smoothing is
// switched off in the curve for good.
void DrawCurve(PlotPass& pass);
