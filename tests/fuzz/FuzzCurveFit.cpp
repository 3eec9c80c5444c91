// The CURVEFIT1D argument reader and the fits behind it on whatever an
// equation can pass: the first line is the fit-type text, the second the
// output count, the rest the numeric inputs (X values, then Y values). The
// same points go through the dialog's built-in fits and an own-equation fit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "fuzz/FuzzCore.h"
#include "plots/records/CurveFit.h"
#include "plots/records/CurveFitEngine.h"

namespace fuzz {

// In each seed the third line holds an even count of numbers, the first half X and the second Y:
// "1 2 3 2 4 6" is the points (1,2), (2,4), (3,6).
std::vector<std::string> CurveFitSeeds() {
  return {
      "Linear\n7\n1 2 3 2 4 6\n",
      "Poly2\n8\n0 1 2 3 4 5 6 7 8 9 1.2 2.9 7.1 13.2 20.8 31.1 43 57.2 73.1 90.8\n",
      "POLYNOMIAL8\n19\n1 2 3 4 5 6 7 8 9 10 1 -2 3 -4 5 -6 7 -8 9 -10\n",
      "Exp\n7\n1 2 3 4 5 6 2.7 7.4 20.1 54.6 148.4 403.4\n",
      "power\n2\n1 2 3 4 5 3 12.1 26.9 48.2 75\n",
      "LOGARITHMIC\n7\n1 2 4 8 16 0.2 1.5 2.8 4.3 5.6\n",
      "BIVARIATE\n7\n0 1 2 3 0.1 -0.4 -1.2 -1.4\n",
      "Poly9\n10\n1 2 3 4 5 1 2 3 4 5\n",
      "Linear\n2\n1e99 2 3 1 1e99 3\n",
  };
}

namespace {

bool Finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Covers only what a fit produces; the points in X and Y are not looked at.
bool Finite(const FitState& s) {
  for (Extended a : s.A)
    if (!std::isfinite(a)) return false;
  for (Extended e : s.StdError)
    if (!std::isfinite(e)) return false;
  return std::isfinite(s.Stats.RMS) && std::isfinite(s.Stats.Bias) && std::isfinite(s.Stats.R2);
}

}  // namespace

Result CurveFitTarget(const std::string& bytes) {
  const std::size_t cut1 = bytes.find('\n');
  const std::string type = bytes.substr(0, cut1);
  // Without a line end cut1 is npos, and npos + 1 wraps to 0: the type text would be read again as
  // the rest.
  const std::string rest = cut1 == std::string::npos ? std::string() : bytes.substr(cut1 + 1);
  const std::size_t cut2 = rest.find('\n');
  const std::vector<Extended> count = NumbersIn(rest.substr(0, cut2), 1);
  const std::vector<Extended> numbers =
      cut2 == std::string::npos ? std::vector<Extended>{} : NumbersIn(rest.substr(cut2 + 1), 600);
  // The negated comparison also catches NaN, and the bound comes before the cast because
  // converting a value out of range is undefined. "2.9" gives 2, "-3" stays -3, "1e9" gives 0.
  const Integer nOut = count.empty() || !(std::fabs(count[0]) < 1e6) ? 0 : static_cast<Integer>(count[0]);
  std::vector<double> data;
  // The evaluator passes 1e99 for what it cannot convert.
  for (Extended v : numbers) data.push_back(std::isfinite(static_cast<double>(v)) ? static_cast<double>(v) : 1e99);

  ClearErrorState();
  // The array is held to 0 to 64 elements while nOut is passed on as read, so the two may differ.
  // The -999 fill shows whether a refusal wrote to it.
  std::vector<double> outputs(static_cast<std::size_t>(std::clamp<Integer>(nOut, 0, 64)), -999.0);
  const std::vector<double> before = outputs;
  const bool fitted = FitCurveData(type, outputs, nOut, data);
  if (fitted && ErrorNo != 0) return NonFinite("CURVEFIT1D success with error " + std::to_string(ErrorNo));
  if (fitted && !Finite(outputs)) return NonFinite("CURVEFIT1D output not finite");
  // A refusal must set ErrorNo and leave each output as it was; a success must do neither of the
  // things checked above.
  if (!fitted && (ErrorNo == 0 || outputs != before)) return NonFinite("CURVEFIT1D refusal without error or with outputs");

  // The dialog's fits on the same points.
  const std::size_t n = data.size() / 2;
  FitState s;
  s.X.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
  s.Y.assign(data.begin() + static_cast<std::ptrdiff_t>(n), data.begin() + static_cast<std::ptrdiff_t>(2 * n));
  for (Integer kind = PolynomialFit; kind <= LogarithmicFit; ++kind) {
    // Cleared for each kind so that an error of the previous fit does not carry over. The same s
    // serves all kinds, so its results count only when the fit reports success.
    ClearErrorState();
    s.Kind = kind;
    s.PolyOrder = std::clamp<Integer>(nOut, 0, MaxDialogPolyOrder);
    if (FitBuiltIn(s) && !Finite(s)) return NonFinite("fit of kind " + std::to_string(kind) + " not finite");
  }
  ClearErrorState();
  FitState own;
  own.X = s.X;
  own.Y = s.Y;
  std::vector<UserFitCoefficient> coefficients{{0, 1, -1e6L, 1e6L}, {4, 1, -1e6L, 1e6L}};
  UserFitOptions options;
  options.MaxIt = 10;
  options.AbortRequested = [] { return Boolean(false); };
  std::vector<FitNotice> notices;
  // The exponent is never above 0, so for finite coefficients y is at most a[0] in size and the
  // model itself cannot overflow.
  const UserFitModel model = [](const std::vector<Extended>& a, Extended x, Extended& y) {
    y = a[0] * std::exp(-std::fabs(a[1] * x));
    return Boolean(true);
  };
  if (FitLevenbergMarquardt(own, coefficients, model, options, notices) && !Finite(own))
    return NonFinite("own-equation fit not finite");
  ClearErrorState();
  // Only the CURVEFIT1D result decides between accepted and refused; the other fits may fail
  // without changing it.
  return fitted ? Accepted() : Refused("CURVEFIT1D refused");
}

}  // namespace fuzz
