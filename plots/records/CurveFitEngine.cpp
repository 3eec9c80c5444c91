/*
 * Fits curves by least squares, directly for the built-in kinds and by iteration for a user
 * equation. The direct path sums the normal equations, solves them, and derives statistics and
 * standard errors from the solution; exponential, power and logarithmic fits become straight lines
 * by taking logs first. The iterative path repeats damped steps from guess values and uses the
 * same solver and statistics. FitState carries data and results between the stages, and its MX
 * changes meaning on the way: it holds the normal matrix before solving and the solver's result
 * after, which the standard errors need. Failures return false and are described in the global
 * error state.
 */
#include "plots/records/CurveFitEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "core/ErrorState.h"
#include "core/LinearSystems.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"

namespace {

constexpr Integer MaxFitOrder = 12;  // the normal matrix holds 13 coefficients

// The text is assigned after SetError so that it replaces whatever text that call leaves.
void RefuseWithText(const std::string& text) {
  SetError(ExplainedError);
  ErrorText = text;
}

// x^k by repeated multiplication, so that 0^0 = 1.
Extended IntegerPower(Extended x, Integer k) {
  Extended p = 1;
  for (Integer i = 0; i < k; ++i) p *= x;
  return p;
}

// The log of a value that a fit keeps positive; an underflow to 0 stays finite.
Extended PositiveLn(Extended v) { return std::log(v > 0 ? v : LDBL_TRUE_MIN); }

// The other kinds are straight lines in their transformed variables, hence order 1 and two
// coefficients.
Integer FitOrder(const FitState& s) { return s.Kind == PolynomialFit ? s.PolyOrder : 1; }

// The abscissa the normal equations of a kind use: x, or ln x for the power
// and logarithmic fits.
Extended FitAbscissa(Integer kind, Extended x) {
  return kind == PowerFit || kind == LogarithmicFit ? std::log(x) : x;
}

// A snapshot of the global error state, taken on construction. It lets later calls to a user model
// run without losing the error that is to be reported.
struct SavedErrorState {
  Integer No = ErrorNo;
  MessageString Text = ErrorText;
  std::array<MessageString, MaxErrorArgs + 1> Args;
  SavedErrorState() { std::copy(std::begin(ErrorArgs), std::end(ErrorArgs), Args.begin()); }
  void Restore() const {
    ErrorNo = No;
    ErrorText = Text;
    std::copy(Args.begin(), Args.end(), std::begin(ErrorArgs));
  }
};

Boolean AllFinite(const std::vector<Extended>& v) {
  return std::all_of(v.begin(), v.end(), [](Extended e) { return std::isfinite(e); });
}

}  // namespace

// Repeated abscissae add no information: x = 1, 1, 2 has two distinct values, too few for the
// three coefficients of a parabola. The values are compared after the log, as the equations use
// them.
Boolean EnoughDistinctAbscissae(Integer kind, const std::vector<Extended>& x, Integer nPars) {
  std::set<Extended> seen;
  for (Extended v : x) {
    const Extended u = FitAbscissa(kind, v);
    // Must come before the insertion, since a NaN would break the ordering the set relies on. The
    // log of zero or of a negative x also ends here.
    if (!std::isfinite(u)) return false;
    seen.insert(u);
  }
  return static_cast<Integer>(seen.size()) >= nPars;
}

Boolean CheckFitPointCount(Integer nPoints, Integer nPars) {
  // Two points are required even for a polynomial of order 0, which has a single coefficient.
  const Integer needed = std::max<Integer>(2, nPars);
  if (nPoints >= needed) return true;
  RefuseWithText("A minimum of " + std::to_string(needed) + " data points are required.");
  return false;
}

// Fills MX, B, NPars and ROrderA for the kinds that are linear in their coefficients. The user and
// bivariate kinds succeed without touching them, so their callers must supply a matrix themselves.
Boolean BuildLinearFitEquations(FitState& s) {
  const Integer kind = s.Kind;
  if (kind == UserEquationFit || kind == BivariateFit) return true;
  // The range test relies on the built-in kinds being numbered consecutively from PolynomialFit to
  // LogarithmicFit.
  if (kind < PolynomialFit || kind > LogarithmicFit) {
    RefuseWithText("Unknown curve fit type " + std::to_string(kind) + ".");
    return false;
  }
  const Integer order = FitOrder(s);
  if (order < 0 || order > MaxFitOrder) {
    RefuseWithText("The order of the polynomial must lie between 0 and " + std::to_string(MaxFitOrder) + ".");
    return false;
  }
  const std::size_t n = std::min(s.X.size(), s.Y.size());
  for (std::size_t k = 0; k < n; ++k) {
    const bool xLogged = kind == PowerFit || kind == LogarithmicFit;
    const bool yLogged = kind == ExponentialFit || kind == PowerFit;
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // All points are checked before the matrix is changed.
    if ((xLogged && !(s.X[k] > 0)) || (yLogged && !(s.Y[k] > 0))) {
      SetError(NegativeBaseError);
      return false;
    }
  }
  const std::size_t p = static_cast<std::size_t>(order) + 1;
  s.NPars = static_cast<Integer>(p);
  s.MX.assign(p, std::vector<Extended>(p, 0));
  s.B.assign(p, 0);
  s.ROrderA.fill(-1);
  for (std::size_t i = 0; i < p && i < s.ROrderA.size(); ++i) s.ROrderA[i] = static_cast<Integer>(i);
  // MX[i][j] is the sum of u^(i+j), so powers up to 2p - 2 are enough. For a line through (1,2),
  // (2,4), (3,6) the rows of MX are 3, 6 and 6, 14, and B is 12, 28, which gives a0 = 0 and a1 =
  // 2.
  std::vector<Extended> powers(2 * p - 1);
  for (std::size_t k = 0; k < n; ++k) {
    const Extended u = FitAbscissa(kind, s.X[k]);
    // Taking ln y makes the first unknown ln a0 for the exponential and power fits;
    // SolveFitEquations turns it back into a0.
    const Extended v = kind == ExponentialFit || kind == PowerFit ? std::log(s.Y[k]) : s.Y[k];
    for (std::size_t e = 0; e < powers.size(); ++e) powers[e] = IntegerPower(u, static_cast<Integer>(e));
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t j = 0; j < p; ++j) s.MX[i][j] += powers[i + j];
      s.B[i] += powers[i] * v;
    }
  }
  return true;
}

// Solves the leading n by n part of m for right-hand side b. On success m is overwritten with the
// matrix the elimination leaves and x with the solution; on failure both keep their values. b is
// taken by value because the elimination works in place.
Boolean SolveFitEquations(Integer kind, FitMatrix& m, Integer n, std::vector<Extended>& x, std::vector<Extended> b) {
  const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  bool shaped = size > 0 && m.size() >= size && b.size() >= size;
  for (std::size_t i = 0; shaped && i < size; ++i) shaped = m[i].size() >= size;
  if (!shaped) {
    SetError(SingularityError);
    return false;
  }
  FitMatrix work(size, std::vector<Extended>(size));
  for (std::size_t i = 0; i < size; ++i)
    for (std::size_t j = 0; j < size; ++j) work[i][j] = m[i][j];
  b.resize(size);
  const bool solved = GaussJordanSolve(work, b, true);
  // Done before the finiteness test, so that an a0 too large for exp is refused as well.
  if (solved && (kind == ExponentialFit || kind == PowerFit)) b[0] = std::exp(b[0]);
  if (!solved || !AllFinite(b)) {
    SetError(SingularityError);
    return false;
  }
  for (std::size_t i = 0; i < size; ++i)
    for (std::size_t j = 0; j < size; ++j) m[i][j] = work[i][j];
  // x is never shortened, so elements beyond the n solved ones survive.
  if (x.size() < size) x.resize(size);
  std::copy(b.begin(), b.end(), x.begin());
  return true;
}

// Evaluates a built-in curve at x. Coefficients missing from a count as 0, and power and
// logarithmic curves return 0 where x is not positive, as the log does not exist there.
Extended YPredicted(Integer kind, Integer order, const std::vector<Extended>& a, Extended x) {
  const auto coef = [&](std::size_t k) { return k < a.size() ? a[k] : Extended(0); };
  switch (kind) {
    case PolynomialFit:
    case BivariateFit: {
      Extended sum = coef(0);
      for (Integer k = 1; k <= order; ++k) sum += coef(static_cast<std::size_t>(k)) * IntegerPower(x, k);
      return sum;
    }
    case ExponentialFit:
      return coef(0) * std::exp(coef(1) * x);
    case PowerFit:
      return x > 0 ? coef(0) * std::exp(coef(1) * std::log(x)) : 0;
    case LogarithmicFit:
      return x > 0 ? coef(0) + coef(1) * std::log(x) : 0;
    default:
      return 0;
  }
}

// Compares the curve with the data. For y = 1, 3, 2 at x = 1, 2, 3 the fitted line gives 1.5, 2,
// 2.5: the bias is 0, the squared differences sum to 1.5, the rms error is 0.707 with divisor N
// and 0.866 with N - 1, and R squared is 0.5 / 2 = 25 percent.
FitStatistics ComputeFitStatistics(Integer kind, const std::vector<Extended>& x, const std::vector<Extended>& y,
                                   const std::function<Extended(Extended)>& predicted, RmsDivisor divisor) {
  FitStatistics st;
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0) return st;
  const Extended count = static_cast<Extended>(n);
  // At least 1, so that a single point with divisor N - 1 does not divide by zero.
  const Extended spread = std::max<Extended>(divisor == RmsDivisor::N ? count : count - 1, 1);
  const bool logs = kind == ExponentialFit || kind == PowerFit;
  std::vector<Extended> fit(n);
  Extended sumDiff = 0, sumSq = 0, sumLnSq = 0, mean = 0;
  for (std::size_t k = 0; k < n; ++k) {
    fit[k] = predicted(x[k]);
    // Predicted minus measured, so a positive bias means the curve lies too high on average.
    const Extended d = fit[k] - y[k];
    sumDiff += d;
    sumSq += d * d;
    if (logs) {
      const Extended dl = PositiveLn(fit[k]) - PositiveLn(y[k]);
      sumLnSq += dl * dl;
      mean += PositiveLn(y[k]);
    } else {
      mean += y[k];
    }
  }
  st.Bias = sumDiff / count;
  st.RMS = std::sqrt(sumSq / spread);
  if (logs) st.RMSln = std::sqrt(sumLnSq / spread);
  mean /= count;
  // User equations get no R squared; their R2 keeps its initial value.
  if (kind == UserEquationFit) return st;
  Extended ssReg = 0, ssTot = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const Extended f = logs ? PositiveLn(fit[k]) : fit[k];
    const Extended v = logs ? PositiveLn(y[k]) : y[k];
    ssReg += (f - mean) * (f - mean);
    ssTot += (v - mean) * (v - mean);
  }
  const Extended ratio = ssTot > 0 ? ssReg / ssTot : 0;
  if (!(ssTot > 0) || !std::isfinite(ratio)) {
    // Nothing to explain: a fit reproduces a constant exactly.
    st.R2 = 100;
    st.R2Undefined = true;
  } else {
    // Capped because rounding, or a bivariate line steeper than the least-squares one, can push
    // the ratio above 1.
    st.R2 = 100 * std::min<Extended>(ratio, 1);
  }
  return st;
}

// Expects mx as SolveFitEquations leaves it, not the normal matrix. Each error is the root of a
// diagonal element times the scatter; the exponent of an exponential or power fit uses the scatter
// of ln y, since it was fitted in logs.
std::vector<Extended> FitStandardErrors(Integer kind, const FitMatrix& mx, const FitStatistics& stats) {
  std::vector<Extended> se(mx.size(), 0);
  for (std::size_t i = 0; i < mx.size(); ++i) {
    const Extended d = i < mx[i].size() ? mx[i][i] : 0;
    const Extended spread = (kind == ExponentialFit || kind == PowerFit) && i == 1 ? stats.RMSln : stats.RMS;
    // A diagonal element that rounding has made slightly negative counts as 0 instead of giving
    // NaN.
    se[i] = std::sqrt(std::max<Extended>(d, 0)) * spread;
  }
  return se;
}

Boolean FitBuiltIn(FitState& s) {
  // Worked on a copy: a refused or singular fit leaves nothing of itself.
  FitState w = s;
  w.A.clear();
  w.StdError.clear();
  w.Stats = FitStatistics{};
  w.Iters = 0;
  if (w.Kind < PolynomialFit || w.Kind > LogarithmicFit) {
    RefuseWithText("Unknown curve fit type " + std::to_string(w.Kind) + ".");
    return false;
  }
  const Integer order = FitOrder(w);
  const Integer n = static_cast<Integer>(std::min(w.X.size(), w.Y.size()));
  // The point count is tested first so that too few points are reported before a value that cannot
  // be logged.
  if (!CheckFitPointCount(n, order + 1) || !BuildLinearFitEquations(w)) return false;
  if (!EnoughDistinctAbscissae(w.Kind, w.X, w.NPars)) {
    SetError(SingularityError);
    return false;
  }
  if (!SolveFitEquations(w.Kind, w.MX, w.NPars, w.A, w.B)) return false;
  w.Stats = ComputeFitStatistics(
      w.Kind, w.X, w.Y, [&](Extended x) { return YPredicted(w.Kind, order, w.A, x); }, RmsDivisor::NMinusOne);
  w.StdError = FitStandardErrors(w.Kind, w.MX, w.Stats);
  // Data so far apart that the fit's values overflow have no usable answer.
  if (!AllFinite(w.StdError) || !std::isfinite(w.Stats.RMS) || !std::isfinite(w.Stats.Bias) ||
      !std::isfinite(w.Stats.RMSln) || !std::isfinite(w.Stats.R2)) {
    SetError(SingularityError);
    return false;
  }
  // The caller's state is replaced here in one move, after every check has passed.
  s = std::move(w);
  return true;
}

namespace {

// The working state of one Levenberg-Marquardt fit.
class LevenbergMarquardt {
 public:
  // Sizes the work arrays to the number of coefficients. The state, coefficients and model are
  // held by reference and must outlive this object, and s.A must hold the guesses before the first
  // Step.
  LevenbergMarquardt(FitState& s, const std::vector<UserFitCoefficient>& coefficients, const UserFitModel& model)
      : s_(s), coef_(coefficients), model_(model), np_(coefficients.size()) {
    alpha_.assign(np_, std::vector<Extended>(np_, 0));
    trial_ = alpha_;
    beta_.assign(np_, 0);
    da_.assign(np_, 0);
    atry_.assign(np_, 0);
    cur_.assign(np_, 0);
    d_.assign(np_, 0);
  }

  // v held within the bounds of coefficient j; true when it sits on one.
  bool Clamp(std::size_t j, Extended& v) const {
    if (v <= coef_[j].Lower) {
      v = coef_[j].Lower;
      return true;
    }
    if (v >= coef_[j].Upper) {
      v = coef_[j].Upper;
      return true;
    }
    return false;
  }

  // chi^2, the curvature matrix and the gradient at a; false with the error
  // state set when the model cannot be evaluated somewhere.
  bool Curvature(const std::vector<Extended>& a, FitMatrix& alpha, std::vector<Extended>& beta, Extended& chi2) {
    // Derivatives varies the coefficients in cur_, so a itself stays unchanged.
    cur_ = a;
    for (auto& row : alpha) std::fill(row.begin(), row.end(), 0);
    std::fill(beta.begin(), beta.end(), 0);
    chi2 = 0;
    for (std::size_t i = 0; i < s_.X.size() && i < s_.Y.size(); ++i) {
      Extended yHat = 0;
      if (!Derivatives(s_.X[i], yHat)) return false;
      const Extended r = s_.Y[i] - yHat;
      for (std::size_t j = 0; j < np_; ++j) {
        // The matrix is symmetric, so the lower triangle is summed and mirrored after the loop.
        for (std::size_t k = 0; k <= j; ++k) alpha[j][k] += d_[j] * d_[k];
        beta[j] += r * d_[j];
      }
      chi2 += r * r;
    }
    for (std::size_t j = 1; j < np_; ++j)
      for (std::size_t k = 0; k < j; ++k) alpha[k][j] = alpha[j][k];
    // An overflowing sum also counts as a failure, even though the model reported no error; Step
    // allows for that.
    return std::isfinite(chi2);
  }

  // Sets yHat to the model's value at x and d_ to its slope in each coefficient, by difference
  // quotients. A coefficient of 2 is tried at 1.99 and 2.01; near zero, where a relative step
  // would vanish, the step is 1e-6 either way. For a negative coefficient lo exceeds hi, but both
  // differences change sign and the quotient holds.
  bool Derivatives(Extended x, Extended& yHat) {
    if (!model_(cur_, x, yHat)) return false;
    for (std::size_t j = 0; j < np_; ++j) {
      const Extended a = cur_[j];
      Extended lo, hi;
      if (std::fabs(a) > 1e-6L) {
        lo = a * 0.995L;
        hi = a * 1.005L;
      } else {
        lo = a - 1e-6L;
        hi = a + 1e-6L;
      }
      // Keeps the model within its bounds; for a coefficient sitting on a bound the difference
      // becomes one-sided.
      Clamp(j, lo);
      Clamp(j, hi);
      Extended yLo = 0, yHi = 0;
      cur_[j] = lo;
      const bool okLo = model_(cur_, x, yLo);
      cur_[j] = hi;
      const bool okHi = okLo && model_(cur_, x, yHi);
      // Restored before the failure test, so that cur_ is intact on either way out.
      cur_[j] = a;
      if (!okHi) return false;
      // Equal bounds pin the coefficient: any slope serves.
      d_[j] = hi == lo ? 1 : (yHi - yLo) / (hi - lo);
    }
    return true;
  }

  // One step; false with the error state set on a failure that ends the fit.
  bool Step(bool final, std::vector<FitNotice>& notices) {
    // A negative lambda_ marks the first call, which evaluates the guesses and then goes on to
    // take a step.
    if (lambda_ < 0) {
      lambda_ = 0.001L;
      if (!Curvature(s_.A, alpha_, beta_, chi2_)) {
        if (ErrorNo == 0) RefuseWithText("The equation cannot be evaluated with the guess values.");
        return false;
      }
      oldChi2_ = chi2_;
      atry_ = s_.A;
    }
    trial_ = alpha_;
    // Damping: a small lambda_ gives nearly the full Gauss-Newton step, a large one a short step
    // down the gradient.
    for (std::size_t j = 0; j < np_; ++j) trial_[j][j] *= 1 + lambda_;
    if (!SolveFitEquations(UserEquationFit, trial_, static_cast<Integer>(np_), da_, beta_)) return false;
    // The final call moves no coefficient. It reports the first one found on a bound, if there is
    // one, and stores the solved matrix for the standard errors.
    if (final) {
      for (std::size_t j = 0; j < np_; ++j) {
        Extended v = s_.A[j];
        if (!Clamp(j, v)) continue;
        FitNotice notice;
        notice.Number = BoundConstrainedWarning;
        notice.Args = {"A" + std::to_string(coef_[j].Number), FormatCoefficient(coef_[j].Number, s_.A[j])};
        notices.push_back(std::move(notice));
        break;
      }
      s_.MX = trial_;
      return true;
    }
    for (std::size_t j = 0; j < np_; ++j) {
      atry_[j] = s_.A[j] + da_[j];
      Clamp(j, atry_[j]);
      da_[j] = atry_[j] - s_.A[j];
    }
    Extended chi2 = 0;
    // A trial the model cannot evaluate is a failed step, not a failed fit.
    const bool evaluated = Curvature(atry_, trial_, da_, chi2);
    // The error must be cleared, or the caller's loop would take it as the end of the fit.
    if (!evaluated) ClearErrorState();
    // A better trial is adopted with its matrix and gradient, which Curvature left in trial_ and
    // da_, and the damping falls tenfold. Otherwise alpha_ and beta_ stay as they were, so the
    // next call retries from the same point with a shorter step.
    if (evaluated && chi2 < oldChi2_) {
      lambda_ *= 0.1L;
      oldChi2_ = chi2;
      chi2_ = chi2;
      alpha_ = trial_;
      beta_ = da_;
      s_.A = atry_;
    } else {
      lambda_ *= 10;
      chi2_ = oldChi2_;
    }
    return true;
  }

  std::function<std::string(Integer, Extended)> FormatValue;
  // Chi^2 of the coefficients last accepted; the fitting loop compares it before and after a step
  // to judge convergence.
  Extended chi2_ = 0;

 private:
  std::string FormatCoefficient(Integer number, Extended v) const {
    return FormatValue ? FormatValue(number, v) : FormatNumberAuto(v, 6);
  }

  FitState& s_;
  const std::vector<UserFitCoefficient>& coef_;
  const UserFitModel& model_;
  std::size_t np_;
  Extended lambda_ = -1;
  Extended oldChi2_ = 0;
  FitMatrix alpha_, trial_;
  std::vector<Extended> beta_, da_, atry_, cur_, d_;
};

}  // namespace

// Works on s directly, so unlike FitBuiltIn a failed fit leaves the coefficients reached and their
// statistics. ErrorNo must be 0 on entry, since the loop and the final verdict read a nonzero
// value as a failure of this fit.
Boolean FitLevenbergMarquardt(FitState& s, const std::vector<UserFitCoefficient>& coefficients,
                              const UserFitModel& model, const UserFitOptions& options,
                              std::vector<FitNotice>& notices) {
  s.Kind = UserEquationFit;
  s.Iters = 0;
  s.Stats = FitStatistics{};
  s.StdError.clear();
  s.A.clear();
  s.ROrderA.fill(-1);
  const Integer np = static_cast<Integer>(coefficients.size());
  s.NPars = np;
  if (np < 1 || np > MaxUserCoefficients || !model) {
    RefuseWithText("The equation must use at least one of the coefficients a0 to a9.");
    return false;
  }
  // Maps each position in A to the number of its coefficient, which need not be the same when the
  // equation skips some.
  for (Integer j = 0; j < np; ++j) s.ROrderA[static_cast<std::size_t>(j)] = coefficients[static_cast<std::size_t>(j)].Number;
  const Integer n = static_cast<Integer>(std::min(s.X.size(), s.Y.size()));
  if (!CheckFitPointCount(n, np)) return false;
  // Stays zero until the final step succeeds, so the standard errors of a failed fit come from a
  // zero matrix.
  s.MX.assign(static_cast<std::size_t>(np), std::vector<Extended>(static_cast<std::size_t>(np), 0));
  for (const UserFitCoefficient& c : coefficients) s.A.push_back(c.Guess);

  LevenbergMarquardt lm(s, coefficients, model);
  lm.FormatValue = options.FormatValue;
  const Integer maxIt = std::max<Integer>(options.MaxIt, 2);
  Integer t = 0;
  if (lm.Step(false, notices)) {
    Integer c = 0;
    bool done = false;
    do {
      ++t;
      const Extended before = lm.chi2_;
      if (!lm.Step(false, notices)) break;
      const Extended after = lm.chi2_;
      // A small improvement counts up and any other step counts down. The third small one in a row
      // ends the fit; with two coefficients, so does the fifth other step in a row, when c falls
      // from 0 to -5.
      if (after < before && before - after <= options.Tol * after) {
        if (c >= 2) done = true;
        c = std::max(c, 0) + 1;
      } else if (--c < -2 * np) {
        done = true;
      }
      if (options.AbortRequested) {
        if (options.AbortRequested()) SetError(CancelledError);
      } else {
        AbortIfRequested();
      }
    } while (!done && t <= maxIt && ErrorNo == 0);
  }
  // The loop can run once more than maxIt: with a limit of 2, t may end at 3, and that excess
  // triggers the warning at the end.
  s.Iters = t;
  const bool failed = ErrorNo != 0;
  if (!failed) lm.Step(true, notices);
  // The statistics of the coefficients reached, also after a failure; the
  // fit's own error is the one to report.
  const Integer errorNo = ErrorNo;
  const SavedErrorState saved;
  bool evaluated = true;
  s.Stats = ComputeFitStatistics(
      UserEquationFit, s.X, s.Y,
      [&](Extended x) {
        Extended y = 0;
        // After one failed evaluation the model is not called again, and the remaining points
        // count as 0.
        if (evaluated && !model(s.A, x, y)) evaluated = false;
        return y;
      },
      RmsDivisor::NMinusOne);
  if (errorNo != 0) {
    saved.Restore();
  } else if (!evaluated) {
    // The statistics are not usable here, so the standard errors are zeros, one for each
    // coefficient.
    s.StdError.assign(static_cast<std::size_t>(np), 0);
    return false;
  }
  s.StdError = FitStandardErrors(UserEquationFit, s.MX, s.Stats);
  if (errorNo != 0) return false;
  if (t > maxIt) notices.push_back(FitNotice{MaxIterationsExceeded, {}});
  return true;
}
