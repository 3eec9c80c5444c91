// Least-squares fits of one variable: polynomials, exponential, power and
// logarithmic functions by linear least squares (the last three on logs), a
// straight line with errors in both variables, and a user's own equation by
// Levenberg-Marquardt with bounded coefficients. The curve-fit dialog and the
// CURVEFIT1D procedure share these routines; none of them shows a message or
// plays a sound: failures are left in the error state, notices in the result.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

enum FitKind : Integer {
  PolynomialFit = 1,
  ExponentialFit = 2,  // y = a0 * exp(a1 * x)
  PowerFit = 3,        // y = a0 * x^a1, 0 for x <= 0
  LogarithmicFit = 4,  // y = a0 + a1 * ln x
  UserEquationFit = 5,
  BivariateFit = 6,  // straight line by perpendicular distances
};

constexpr Integer MaxDialogPolyOrder = 6;
constexpr Integer MaxUserCoefficients = 10;  // a0 .. a9

using FitMatrix = std::vector<std::vector<Extended>>;

enum class RmsDivisor { NMinusOne, N };  // the dialog divides by N - 1, CURVEFIT1D by N

struct FitStatistics {
  Extended Bias = 0;
  Extended RMS = 0;
  Extended RMSln = 0;  // rms of the logs, exponential and power fits only
  Extended R2 = -1;    // percent; -1 when not computed (own equation)
  // All Y equal (no spread to explain): R2 says nothing (CURVEFIT1D gives
  // 100, the fit being exact); the dialog shows "*****".
  Boolean R2Undefined = false;
};

// One fit of the dialog. X and Y are 0-based here (point k of the chosen range
// is X[k - 1]); the caller fills X, Y, Kind and PolyOrder.
struct FitState {
  Integer Kind = PolynomialFit;
  Integer PolyOrder = 1;
  std::vector<Extended> X, Y;

  Integer NPars = 0;
  std::vector<Extended> A;  // a0 .. a(NPars - 1) by fit index
  std::vector<Extended> B;  // right-hand side of the normal equations
  // NPars x NPars: the normal matrix, its inverse after the solve; for an own
  // equation the inverse of the last trial matrix (the covariance).
  FitMatrix MX;
  // ROrderA[k]: the coefficient number n of a<n> held by fit index k, -1 unused.
  std::array<Integer, MaxUserCoefficients> ROrderA{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::vector<Extended> StdError;  // by fit index
  FitStatistics Stats;
  Integer Iters = 0;  // own equation: iterations used
};

// Something to tell the user that does not make the fit fail: 415 (iteration
// limit, information) or 596 (a coefficient on a bound, warning) with its
// argument texts. Number 0: nothing.
struct FitNotice {
  Integer Number = 0;
  std::vector<std::string> Args;
};

// The user's own equation Y = f(X). Evaluate gets the coefficients by fit
// index and an X and gives Y; false with the error state set when the
// equation cannot be evaluated there.
using UserFitModel = std::function<Boolean(const std::vector<Extended>& a, Extended x, Extended& y)>;

struct UserFitCoefficient {
  Integer Number = 0;  // n of a<n>, 0..9
  Extended Guess = 1;
  Extended Lower = -1e99L;
  Extended Upper = 1e99L;
};

struct UserFitOptions {
  Integer MaxIt = 100;  // at least 2
  Extended Tol = 1e-4L;
  // Polled once per iteration; true stops the fit with error 58. Unset: the
  // program's abort flag (AbortIfRequested).
  std::function<Boolean()> AbortRequested;
  // The value of coefficient a<number> as message 596 shows it. Unset: the
  // automatic number format.
  std::function<std::string(Integer number, Extended value)> FormatValue;
};

// "A minimum of n data points are required." when fewer than two points or
// fewer points than coefficients: error 100 with that text; true when enough.
Boolean CheckFitPointCount(Integer nPoints, Integer nPars);

// Fewer distinct abscissae (x, or ln x for kinds 3 and 4) than coefficients
// leave the normal matrix singular, which rounding can hide from the pivot
// test; an abscissa that is not a finite number counts as too few as well.
Boolean EnoughDistinctAbscissae(Integer kind, const std::vector<Extended>& x, Integer nPars);

// Normal equations of kinds 1..4 from s.X, s.Y into s.MX, s.B, s.ROrderA and
// s.NPars. A value that must be logged and is not positive: error 5, false,
// nothing built. Kind 5 and 6 build nothing here (true).
Boolean BuildLinearFitEquations(FitState& s);

// Solves the n x n system m * x = b with the one Gauss-Jordan of the program,
// leaves the inverse of m in m, then turns the fitted ln a0 into a0 for kinds
// 2 and 3. Singular: error 384, false, x and m unchanged.
Boolean SolveFitEquations(Integer kind, FitMatrix& m, Integer n, std::vector<Extended>& x, std::vector<Extended> b);

// The fitted function of kinds 1..4 and 6 at x; order is the polynomial order
// (kinds 1 and 6; 1 for the others). The power and logarithmic functions are
// 0 for x <= 0; any other kind: 0.
Extended YPredicted(Integer kind, Integer order, const std::vector<Extended>& a, Extended x);

// Bias, rms, rms of the logs and R2 of the fit whose values predicted(x) gives
// (kind 5 leaves R2 at -1). Y values without spread set R2Undefined rather
// than dividing by zero.
FitStatistics ComputeFitStatistics(Integer kind, const std::vector<Extended>& x, const std::vector<Extended>& y,
                                   const std::function<Extended(Extended)>& predicted, RmsDivisor divisor);

// sqrt(MX[i][i]) * RMS for every coefficient; RMSln for a1 of kinds 2 and 3.
std::vector<Extended> FitStandardErrors(Integer kind, const FitMatrix& mx, const FitStatistics& stats);

// The built-in fit of the dialog (kinds 1..4): point count, normal equations,
// solve, statistics with N - 1, standard errors. False with the error state
// set (100 "A minimum of ...", 5, 384); s is then unchanged.
Boolean FitBuiltIn(FitState& s);

// The own-equation fit: Levenberg-Marquardt from the guesses with numerical
// derivatives, each coefficient kept within its bounds. Sets s.Kind = 5,
// s.NPars, s.ROrderA, s.A (the coefficients reached, also after a failure),
// s.MX, s.Iters, s.Stats (with N - 1; R2 -1) and s.StdError. False with the
// error state set: 384 (singular step), 58 (aborted), an evaluation error of
// the model, 100 "A minimum of ...". notices get, in the order to show them,
// 596 "A<n>" for the first coefficient that ends on a bound and 415 when the
// iteration limit ended the loop; none after a failure.
Boolean FitLevenbergMarquardt(FitState& s, const std::vector<UserFitCoefficient>& coefficients,
                              const UserFitModel& model, const UserFitOptions& options,
                              std::vector<FitNotice>& notices);
