/*
 * Turns a fit type text and a flat array of points into a row of results: coefficients, rms error,
 * bias, R squared and standard errors. The text is read into a kind and an order, the engine
 * builds and solves the normal equations held in a FitState, and the statistics are then taken
 * from the solution. The bivariate fit finds its coefficients here and uses the engine's solver
 * for the matrix behind its standard errors. Problems are reported through the global error state,
 * and the outputs are written last.
 */
#include "plots/records/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "plots/records/CurveFitEngine.h"

namespace {

constexpr std::size_t MaxTypeLength = 255;
// Lower than the limit of the engine itself, which accepts orders up to 12.
constexpr Integer MaxProcedureOrder = 8;

std::string UpperText(std::string_view text) {
  std::string s(text.substr(0, std::min(text.size(), MaxTypeLength)));
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

struct FitType {
  Integer Kind = 0;    // 0: not recognised
  Integer Order = -1;  // -1: none read
};

// The fit type of the text; an order is read also from a "POLY" text whose
// last digit is out of range (the point count is checked against it first).
FitType ReadFitType(std::string_view text) {
  const std::string s = UpperText(text);
  if (s == "LINEAR") return {PolynomialFit, 1};
  if (s == "BIVARIATE") return {BivariateFit, 1};
  if (s.compare(0, 4, "POLY") == 0 && s.size() >= 4) {
    const char last = s.back();
    if (last < '0' || last > '9') return {};
    const Integer order = last - '0';
    // POLY9 gives kind 0 but order 9, so with 5 points the caller reports that 10 are needed, and
    // with 10 or more that the type is unknown.
    return {order >= 1 && order <= MaxProcedureOrder ? PolynomialFit : 0, order};
  }
  if (s == "EXPONENTIAL" || s == "EXP") return {ExponentialFit, 1};
  if (s == "POWER") return {PowerFit, 1};
  if (s == "LOG" || s == "LOGARITHMIC") return {LogarithmicFit, 1};
  return {};
}

// The bivariate line: of the two lines through the centroid that are
// stationary in the sum of squared perpendicular distances, the one whose
// slope has the sign of the covariance is the minimum.
Boolean FitBivariate(const std::vector<Extended>& x, const std::vector<Extended>& y, std::vector<Extended>& a) {
  const Extended n = static_cast<Extended>(x.size());
  Extended sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    sx += x[k];
    sy += y[k];
    sxx += x[k] * x[k];
    syy += y[k] * y[k];
    sxy += x[k] * y[k];
  }
  const Extended xm = sx / n, ym = sy / n;
  const Extended cov = sxy - n * xm * ym;
  // Zero covariance, as when all y are equal, would make the division for b meaningless, so no
  // slope can be chosen.
  if (cov == 0 || !std::isfinite(cov)) {
    SetError(SingularityError);
    return false;
  }
  // For (0,0), (1,2), (2,4) the centred sums of squares are 2 for x and 8 for y and cov is 4, so b
  // = -0.75, root = 1.25 and the slope is root - b = 2.
  const Extended b = ((syy - n * ym * ym) - (sxx - n * xm * xm)) / (-cov) / 2;
  const Extended root = std::sqrt(b * b + 1);
  // sqrt(b^2 + 1) - b and -b - sqrt(b^2 + 1) without cancellation.
  const Extended slope = cov > 0 ? (b > 0 ? 1 / (root + b) : root - b) : (b < 0 ? -1 / (root - b) : -b - root);
  a = {ym - slope * xm, slope};
  return true;
}

}  // namespace

Boolean FitCurveData(std::string_view type, std::vector<double>& outputs, Integer nOut,
                     const std::vector<double>& data) {
  if (data.size() % 2 != 0) {
    SetError(CurveFitInputCountError);
    return false;
  }
  const std::size_t count = data.size() / 2;
  FitState s;
  s.X.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count));
  s.Y.assign(data.begin() + static_cast<std::ptrdiff_t>(count), data.end());
  const Integer n = static_cast<Integer>(count);

  const FitType ft = ReadFitType(type);
  const Integer nPars = ft.Order + 1;
  Integer error = 0;
  // The error is held back in a variable because too few points, tested below, takes precedence
  // over an unknown type or a bad output count. LINEAR has 2 coefficients and so takes 2 to 7
  // outputs.
  if (ft.Kind == 0) {
    error = UnknownFitTypeError;
  } else if (nOut < nPars || nOut > 2 * nPars + 3) {
    error = CurveFitOutputCountError;
  } else {
    s.Kind = ft.Kind;
    s.PolyOrder = ft.Order;
    if (n >= nPars && !BuildLinearFitEquations(s)) error = ErrorNo;
  }
  if (ft.Order >= 0 && n < nPars) {
    SetError(TooFewDataPointsError, {std::to_string(nPars), std::to_string(n)});
    return false;
  }
  if (error == UnknownFitTypeError) SetError(error, {std::string(type.substr(0, std::min(type.size(), MaxTypeLength)))});
  if (error == CurveFitOutputCountError) {
    const std::string p = std::to_string(nPars);
    SetError(error, {p + " to " + std::to_string(2 * nPars + 3), p});
  }
  if (error != 0) return false;

  if (!EnoughDistinctAbscissae(ft.Kind, s.X, nPars)) {
    SetError(SingularityError);
    return false;
  }
  std::vector<Extended> a;
  if (ft.Kind == BivariateFit) {
    s.NPars = 2;
    // BuildLinearFitEquations leaves the bivariate kind without a matrix, so the normal matrix of
    // a straight line is summed here.
    s.MX = {{0, 0}, {0, 0}};
    for (Extended x : s.X) {
      s.MX[0][0] += 1;
      s.MX[0][1] += x;
      s.MX[1][1] += x * x;
    }
    s.MX[1][0] = s.MX[0][1];
    std::vector<Extended> scratch;
    // The solution for the zero right-hand side is thrown away; the solver is called for the
    // matrix it leaves in s.MX, which FitStandardErrors reads.
    if (!FitBivariate(s.X, s.Y, a) || !SolveFitEquations(BivariateFit, s.MX, 2, scratch, {0, 0})) return false;
  } else {
    s.PolyOrder = ft.Order;
    if (!SolveFitEquations(ft.Kind, s.MX, nPars, a, s.B)) return false;
  }
  const FitStatistics st = ComputeFitStatistics(
      ft.Kind, s.X, s.Y, [&](Extended x) { return YPredicted(ft.Kind, ft.Order, a, x); }, RmsDivisor::N);
  const std::vector<Extended> se = FitStandardErrors(ft.Kind, s.MX, st);

  std::vector<Extended> results(a.begin(), a.begin() + nPars);
  results.insert(results.end(), {st.RMS, st.Bias, st.R2});
  results.insert(results.end(), se.begin(), se.end());
  // The full row holds 2 * nPars + 3 values, the highest nOut accepted above, so this can shorten
  // the row but not pad it.
  results.resize(static_cast<std::size_t>(nOut));
  // Converted and checked in a separate vector, so that an overflow in a late value leaves outputs
  // untouched.
  std::vector<double> values(results.size());
  for (std::size_t k = 0; k < results.size(); ++k) {
    values[k] = static_cast<double>(results[k]);
    // A fit that overflows what an output can hold has no usable answer.
    if (!std::isfinite(values[k])) {
      SetError(SingularityError);
      return false;
    }
  }
  if (outputs.size() < values.size()) outputs.resize(values.size(), -999.0);
  std::copy(values.begin(), values.end(), outputs.begin());
  return true;
}
