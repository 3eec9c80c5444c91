// The curve-fit engine against exact least squares (rational arithmetic), its
// refusals, and the own-equation fit with a model given as a callback.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "plots/records/CurveFitEngine.h"

namespace {

const std::vector<Extended> QX{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<Extended> QY{1.2, 2.9, 7.1, 13.2, 20.8, 31.1, 43.0, 57.2, 73.1, 90.8};

void ExpectRelative(Extended actual, double expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(static_cast<double>(actual), expected, tolerance * std::fabs(expected)) << what;
}

FitState Points(Integer kind, Integer order, std::vector<Extended> x, std::vector<Extended> y) {
  FitState s;
  s.Kind = kind;
  s.PolyOrder = order;
  s.X = std::move(x);
  s.Y = std::move(y);
  return s;
}

class CurveFitEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorState(); }
  void TearDown() override { ClearErrorState(); }
};

TEST_F(CurveFitEngineTest, PolynomialsMatchExactLeastSquares) {
  struct Case {
    Integer order;
    std::vector<double> a;
    double r2, rms;  // 0: not checked
  };
  const Case cases[] = {
      {1, {-10.90545455, 9.987878788}, 93.99042465, 7.646436198},
      {2, {1.071818182, 1.004924242, 0.9981060606}, 99.99760188, 0.1527470125},
      {3, {1.172167832, 0.8213480963, 1.051864802, -0.003982128982}, 0, 0},
  };
  for (const Case& c : cases) {
    FitState s = Points(PolynomialFit, c.order, QX, QY);
    ASSERT_TRUE(FitBuiltIn(s)) << c.order;
    ASSERT_EQ(s.A.size(), c.a.size());
    for (std::size_t k = 0; k < c.a.size(); ++k)
      ExpectRelative(s.A[k], c.a[k], 1e-8, "order " + std::to_string(c.order) + " a" + std::to_string(k));
    if (c.r2 != 0) ExpectRelative(s.Stats.R2, c.r2, 1e-8, "R2");
    if (c.rms != 0) ExpectRelative(s.Stats.RMS, c.rms, 1e-8, "rms");
    EXPECT_NEAR(static_cast<double>(s.Stats.Bias), 0, 1e-12);
    EXPECT_FALSE(s.Stats.R2Undefined);
    EXPECT_EQ(s.ROrderA[c.a.size() - 1], static_cast<Integer>(c.a.size() - 1));
    EXPECT_EQ(s.ROrderA[c.a.size()], -1);
  }
  FitState s = Points(PolynomialFit, 2, QX, QY);
  ASSERT_TRUE(FitBuiltIn(s));
  const double se[] = {0.120097, 0.0621458, 0.00664746};
  for (std::size_t k = 0; k < 3; ++k) ExpectRelative(s.StdError[k], se[k], 5e-6, "stderr a" + std::to_string(k));
  // The inverse of the normal matrix is left for the standard errors.
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(static_cast<double>(std::sqrt(s.MX[k][k]) * s.Stats.RMS), static_cast<double>(s.StdError[k]), 1e-15);
}

TEST_F(CurveFitEngineTest, TransformedKindsFitTheirLogs) {
  struct Case {
    Integer kind;
    std::vector<Extended> x, y;
    double a0, a1;
  };
  const Case cases[] = {
      {ExponentialFit, {1, 2, 3, 4, 5, 6}, {2.7, 7.4, 20.1, 54.6, 148.4, 403.4}, 0.996428067, 1.000799781},
      {PowerFit, {1, 2, 3, 4, 5}, {3.0, 12.1, 26.9, 48.2, 75.0}, 3.006917288, 1.999421553},
      {LogarithmicFit, {1, 2, 4, 8, 16}, {0.2, 1.5, 2.8, 4.3, 5.6}, 0.16, 1.962065256},
  };
  for (const Case& c : cases) {
    FitState s = Points(c.kind, 6, c.x, c.y);
    ASSERT_TRUE(FitBuiltIn(s)) << c.kind;
    ASSERT_EQ(s.NPars, 2);
    ExpectRelative(s.A[0], c.a0, 1e-8, "kind " + std::to_string(c.kind) + " a0");
    ExpectRelative(s.A[1], c.a1, 1e-8, "kind " + std::to_string(c.kind) + " a1");
    if (c.kind == ExponentialFit) {
      ExpectRelative(s.Stats.R2, 99.9998093, 1e-8, "R2 of the logs");
      ExpectRelative(s.Stats.RMSln, 0.0025855525, 1e-7, "RMSln");
      // a1 takes its standard error from the logs.
      EXPECT_NEAR(static_cast<double>(s.StdError[1]), static_cast<double>(std::sqrt(s.MX[1][1]) * s.Stats.RMSln),
                  1e-15);
    }
  }
  // The power function is 0 where x^a1 has no real logarithm.
  const std::vector<Extended> a{3, 2};
  EXPECT_EQ(YPredicted(PowerFit, 1, a, 0), 0);
  EXPECT_EQ(YPredicted(PowerFit, 1, a, -2), 0);
  EXPECT_NEAR(static_cast<double>(YPredicted(PowerFit, 1, a, 2)), 12, 1e-15);
}

TEST_F(CurveFitEngineTest, OrderZeroIsTheMeanAndConstantDataHaveNoR2) {
  FitState s = Points(PolynomialFit, 0, {1, 2, 3, 4}, {1, 3, 2, 6});
  ASSERT_TRUE(FitBuiltIn(s));
  ASSERT_EQ(s.A.size(), 1u);
  EXPECT_NEAR(static_cast<double>(s.A[0]), 3, 1e-15);
  EXPECT_EQ(s.Stats.R2, 0);
  EXPECT_FALSE(s.Stats.R2Undefined);

  for (Integer kind : {PolynomialFit, ExponentialFit, LogarithmicFit}) {
    FitState flat = Points(kind, 1, {1, 2, 3}, {4, 4, 4});
    ASSERT_TRUE(FitBuiltIn(flat)) << kind;
    EXPECT_TRUE(flat.Stats.R2Undefined) << kind;
    EXPECT_TRUE(std::isfinite(flat.Stats.R2)) << kind;
  }
}

TEST_F(CurveFitEngineTest, RefusedFitsLeaveTheLastResult) {
  FitState s = Points(PolynomialFit, 1, QX, QY);
  ASSERT_TRUE(FitBuiltIn(s));
  const std::vector<Extended> fitted = s.A;
  const Extended r2 = s.Stats.R2;
  struct Case {
    Integer kind, order;
    std::vector<Extended> x, y;
    Integer error;
    std::string text;
  };
  const Case cases[] = {
      {PolynomialFit, 1, {2, 2, 2}, {1, 2, 3}, 384, "Singularity encountered."},
      {PolynomialFit, 2, {0.1, 0.1, 0.3, 0.3}, {1, 2, 3, 4}, 384, "Singularity encountered."},
      {ExponentialFit, 1, {1, 2, 3}, {1, 0, 3}, 5, ""},
      // ln a0 fitted beyond what a0 can hold
      {ExponentialFit, 1, {1, 1 + 1e-9L}, {1e300L, 1e-300L}, 384, "Singularity encountered."},
      {PowerFit, 1, {0, 2, 3}, {1, 2, 3}, 5, ""},
      {LogarithmicFit, 1, {1, -2, 3}, {1, 2, 3}, 5, ""},
      {PolynomialFit, 0, {1}, {1}, 100, "A minimum of 2 data points are required."},
      {PolynomialFit, 3, {1, 2, 3}, {1, 2, 3}, 100, "A minimum of 4 data points are required."},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    FitState failed = s;
    failed.Kind = c.kind;
    failed.PolyOrder = c.order;
    failed.X = c.x;
    failed.Y = c.y;
    EXPECT_FALSE(FitBuiltIn(failed)) << c.text;
    EXPECT_EQ(ErrorNo, c.error) << c.text;
    if (!c.text.empty()) EXPECT_EQ(GetMessageText(ErrorNo), c.text);
    EXPECT_EQ(failed.A, fitted) << c.text;
    EXPECT_EQ(failed.Stats.R2, r2) << c.text;
  }
}

// The quadratic Y = a0 + a1*X + a2*X^2 as the compiled equation would give it.
Boolean Quadratic(const std::vector<Extended>& a, Extended x, Extended& y) {
  y = a[0] + a[1] * x + a[2] * x * x;
  return true;
}

std::vector<UserFitCoefficient> Coefficients(std::vector<Integer> numbers, Extended guess = 1) {
  std::vector<UserFitCoefficient> c;
  for (Integer n : numbers) c.push_back({n, guess, -1e99L, 1e99L});
  return c;
}

TEST_F(CurveFitEngineTest, OwnEquationReachesTheLinearFit) {
  FitState s = Points(UserEquationFit, 0, QX, QY);
  std::vector<FitNotice> notices;
  ASSERT_TRUE(FitLevenbergMarquardt(s, Coefficients({0, 1, 2}), Quadratic, {}, notices)) << GetMessageText(ErrorNo);
  const double a[] = {1.071818182, 1.004924242, 0.9981060606};
  for (std::size_t k = 0; k < 3; ++k) ExpectRelative(s.A[k], a[k], 1e-4, "a" + std::to_string(k));
  EXPECT_TRUE(notices.empty());
  EXPECT_GT(s.Iters, 0);
  EXPECT_EQ(s.Stats.R2, -1);
  ExpectRelative(s.Stats.RMS, 0.1527470125, 1e-4, "rms");
  EXPECT_EQ(s.ROrderA[2], 2);
  EXPECT_EQ(s.ROrderA[3], -1);
  ASSERT_EQ(s.StdError.size(), 3u);
  for (Extended e : s.StdError) EXPECT_TRUE(std::isfinite(e) && e > 0);
}

TEST_F(CurveFitEngineTest, OwnEquationLimitsBoundsAndAbort) {
  // The iteration limit ends the loop after MaxIt + 1 iterations.
  FitState s = Points(UserEquationFit, 0, QX, QY);
  std::vector<FitNotice> notices;
  UserFitOptions options;
  options.MaxIt = 2;
  ASSERT_TRUE(FitLevenbergMarquardt(s, Coefficients({0, 1, 2}, 100), Quadratic, options, notices));
  EXPECT_EQ(s.Iters, 3);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Number, 415);

  // A coefficient held on its bound is named by its own number.
  FitState line = Points(UserEquationFit, 0, {1, 2, 3, 4}, {10, 20, 30, 40});
  auto bounded = Coefficients({0, 3});
  bounded[1].Upper = 5;
  notices.clear();
  const UserFitModel model = [](const std::vector<Extended>& a, Extended x, Extended& y) {
    y = a[0] + a[1] * x;
    return Boolean(true);
  };
  ASSERT_TRUE(FitLevenbergMarquardt(line, bounded, model, {}, notices));
  EXPECT_EQ(line.A[1], 5);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Number, 596);
  ASSERT_EQ(notices[0].Args.size(), 2u);
  EXPECT_EQ(notices[0].Args[0], "A3");
  EXPECT_EQ(MessageTextWith(596, {notices[0].Args[0], notices[0].Args[1]}).rfind("The value of A3 (5", 0), 0u);

  // Esc: error 58 after the first iteration, the coefficients reached kept.
  FitState stopped = Points(UserEquationFit, 0, QX, QY);
  options = {};
  options.AbortRequested = [] { return Boolean(true); };
  notices.clear();
  EXPECT_FALSE(FitLevenbergMarquardt(stopped, Coefficients({0, 1, 2}), Quadratic, options, notices));
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(stopped.Iters, 1);
  EXPECT_EQ(stopped.A.size(), 3u);
  EXPECT_TRUE(notices.empty());

  // A model that cannot be evaluated at the guesses fails with its own error.
  ClearErrorState();
  FitState broken = Points(UserEquationFit, 0, QX, QY);
  const UserFitModel failing = [](const std::vector<Extended>&, Extended, Extended&) {
    SetError(4);
    return Boolean(false);
  };
  EXPECT_FALSE(FitLevenbergMarquardt(broken, Coefficients({0}), failing, {}, notices));
  EXPECT_EQ(ErrorNo, 4);
}

TEST_F(CurveFitEngineTest, DerivativeStepsFollowTheCoefficientSize) {
  // The first model calls take a = (0, 2): a0 moves by 1e-6, a1 by 0.5 %.
  std::set<Extended> a0Values, a1Values;
  int calls = 0;
  const UserFitModel model = [&](const std::vector<Extended>& a, Extended x, Extended& y) {
    if (++calls <= 5) {
      a0Values.insert(a[0]);
      a1Values.insert(a[1]);
    }
    y = a[0] + a[1] * x;
    return Boolean(true);
  };
  std::vector<UserFitCoefficient> c = Coefficients({0, 1});
  c[0].Guess = 0;
  c[1].Guess = 2;
  FitState s = Points(UserEquationFit, 0, {1, 2, 3}, {3, 5, 7});
  std::vector<FitNotice> notices;
  ASSERT_TRUE(FitLevenbergMarquardt(s, c, model, {}, notices));
  EXPECT_EQ(a0Values, (std::set<Extended>{-1e-6L, 0, 1e-6L}));
  EXPECT_EQ(a1Values, (std::set<Extended>{2 * 0.995L, 2, 2 * 1.005L}));

  // Equal bounds pin a coefficient without a division by zero.
  c[0].Lower = c[0].Upper = 0;
  FitState pinned = Points(UserEquationFit, 0, {1, 2, 3}, {3, 5, 7});
  notices.clear();
  ASSERT_TRUE(FitLevenbergMarquardt(pinned, c, model, {}, notices));
  EXPECT_EQ(pinned.A[0], 0);
  EXPECT_TRUE(std::isfinite(pinned.A[1]));
}

}  // namespace
