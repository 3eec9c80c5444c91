// CURVEFIT1D: fit-type texts, the output layout and the refusals that leave
// the caller's outputs alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "plots/records/CurveFit.h"

namespace {

class CurveFitProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorState(); }
  void TearDown() override { ClearErrorState(); }
};

std::vector<double> Join(std::vector<double> x, const std::vector<double>& y) {
  x.insert(x.end(), y.begin(), y.end());
  return x;
}

TEST_F(CurveFitProcedureTest, OutputsFollowTheCoefficients) {
  const std::vector<double> line = Join({1, 2, 3}, {2, 4, 6});
  std::vector<double> out(7, -999);
  ASSERT_TRUE(FitCurveData("Linear", out, 7, line));
  const double expected[] = {0, 2, 0, 0, 100, 0, 0};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(out[k], expected[k], 1e-12) << "output " << k + 1;

  // Outputs past the count asked for keep what the caller put there.
  std::vector<double> two(4, -999);
  ASSERT_TRUE(FitCurveData("lInEaR", two, 2, line));
  EXPECT_NEAR(two[1], 2, 1e-15);
  EXPECT_EQ(two[2], -999);

  // The rms divides by N here, and R2 of a transformed fit is of the logs.
  std::vector<double> poly(8, -999);
  const std::vector<double> q =
      Join({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1.2, 2.9, 7.1, 13.2, 20.8, 31.1, 43.0, 57.2, 73.1, 90.8});
  ASSERT_TRUE(FitCurveData("POLYNOMIAL2", poly, 6, q));
  EXPECT_NEAR(poly[0], 1.071818182, 1e-8);
  EXPECT_NEAR(poly[3], 0.1449085396, 1e-9);
  EXPECT_NEAR(poly[5], 99.99760188, 1e-6);
  std::vector<double> e(2);
  ASSERT_TRUE(FitCurveData("EXPONENTIAL", e, 2, Join({1, 2, 3, 4, 5, 6}, {2.7, 7.4, 20.1, 54.6, 148.4, 403.4})));
  EXPECT_NEAR(e[0], 0.996428067, 1e-8);
  EXPECT_NEAR(e[1], 1.000799781, 1e-8);
}

TEST_F(CurveFitProcedureTest, BivariateTakesTheSlopeOfTheCovariance) {
  struct Case {
    std::vector<double> data;
    double a0, a1;
  };
  const Case cases[] = {
      {Join({1, 2, 3}, {2, 4, 6}), 0, 2},
      {Join({1, 2, 3}, {5, 3, 1}), 7, -2},
      {Join({0, 1, 2, 3}, {0.1, -0.4, -1.2, -1.4}), 0.1, -0.5},
  };
  for (const Case& c : cases) {
    std::vector<double> out(2);
    ASSERT_TRUE(FitCurveData("BIVARIATE", out, 2, c.data));
    EXPECT_GT(out[1] * c.a1, 0) << "slope sign " << c.a1;
  }
  std::vector<double> exact(2);
  ASSERT_TRUE(FitCurveData("bivariate", exact, 2, Join({1, 2, 3}, {5, 3, 1})));
  EXPECT_NEAR(exact[0], 7, 1e-12);
  EXPECT_NEAR(exact[1], -2, 1e-12);
  // No covariance: no line to choose.
  std::vector<double> out(2, -999);
  EXPECT_FALSE(FitCurveData("BIVARIATE", out, 2, Join({1, 2, 3}, {1, 3, 1})));
  EXPECT_EQ(ErrorNo, 384);
  EXPECT_EQ(out, (std::vector<double>{-999, -999}));
}

TEST_F(CurveFitProcedureTest, RefusalsNameTheirCause) {
  const std::vector<double> ten = Join({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const std::vector<double> five = Join({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
  struct Case {
    std::string type;
    std::vector<double> data;
    Integer nOut;
    Integer error;
    std::string text;
  };
  const Case cases[] = {
      {"Poly2", Join({1, 2}, {1, 2}), 3, 418, "You can not fit 3 coefficients to 2 data points."},
      {"POLY", ten, 2, 721, "POLY is not a recognized fit type."},
      {"poly9", ten, 10, 721, "poly9 is not a recognized fit type."},
      {"POLY9", five, 10, 418, "You can not fit 10 coefficients to 5 data points."},
      {"Poly0", ten, 1, 721, "Poly0 is not a recognized fit type."},
      {" Linear", ten, 2, 721, " Linear is not a recognized fit type."},
      {"Linear", ten, 8, 722, "The CurveFit1D Procedure expects 2 to 7 outputs.  The outputs are the 2 fitted"},
      {"Linear", ten, 1, 722, "The CurveFit1D Procedure expects 2 to 7 outputs."},
      {"Linear", {1, 2, 3, 4, 5, 1, 2, 3, 4}, 2, 725, "The number of independent variables is not the same"},
      {"Exp", Join({1, 2, 3}, {1, 0, 3}), 2, 5, "This equation attempts to raise a negative number"},
      {"Log", Join({1, 0, 3}, {1, 2, 3}), 2, 5, ""},
      {"Power", Join({-1, 2, 3}, {1, 2, 3}), 2, 5, ""},
      {"Linear", Join({2, 2, 2}, {1, 2, 3}), 2, 384, "Singularity encountered."},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    std::vector<double> out(static_cast<std::size_t>(c.nOut), -999);
    EXPECT_FALSE(FitCurveData(c.type, out, c.nOut, c.data)) << c.type;
    EXPECT_EQ(ErrorNo, c.error) << c.type;
    EXPECT_EQ(GetMessageText(ErrorNo).rfind(c.text, 0), 0u) << GetMessageText(ErrorNo);
    EXPECT_EQ(out, std::vector<double>(static_cast<std::size_t>(c.nOut), -999)) << c.type;
  }
  std::vector<double> out(5);
  EXPECT_TRUE(FitCurveData("POLYNOMIAL4", out, 5, ten));
}

}  // namespace
