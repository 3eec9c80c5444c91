#include "solver/SpecialFunctions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "core/ErrorState.h"

namespace {

class SpecialFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  void TearDown() override { ClearErrorState(); }

  static bool RaisedGuardedFlag() {
    return std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID) != 0;
  }
};

constexpr long double Pi = 3.14159265358979323846L;

struct Point {
  long double x;
  long double expected;
};

// ---- gamma ---------------------------------------------------------------------

TEST_F(SpecialFunctionsTest, GammaMatchesTheSeriesValuesAndPublishedTable) {
  // Values of the series itself: Γ(1) of the series is 1 - 4E-16, so
  // integers give (n-1)! times that factor.
  EXPECT_NEAR(GammaFunction(0.5L), 1.7724538509055L, 5e-14L);
  EXPECT_NEAR(GammaFunction(-0.5L), -3.5449077018110L, 5e-14L);
  const long double five = GammaFunction(5);
  EXPECT_NEAR(five, 23.99999999999999L, 5e-15L);
  EXPECT_LT(five, 24.0L);
  EXPECT_NEAR(GammaFunction(1), 0.9999999999999996L, 1e-17L);

  const Point table[] = {{0.1L, 9.51350769867L}, {1.5L, 0.886226925453L},
                         {2.5L, 1.32934038818L}, {3.3L, 2.68343738196L},
                         {-1.5L, 2.36327180121L}, {-2.5L, -0.945308720483L}};
  for (const Point& p : table)
    EXPECT_NEAR(GammaFunction(p.x), p.expected, 1e-11L * std::fabs(p.expected)) << p.x;
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SpecialFunctionsTest, GammaAtZeroIsADivisionByZero) {
  const long double g = GammaFunction(0);
  EXPECT_TRUE(std::isinf(g));
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
}

TEST_F(SpecialFunctionsTest, GammaAtNegativeIntegersIsLargeButFinite) {
  for (long double x : {-1.0L, -3.0L}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double g = GammaFunction(x);
    EXPECT_TRUE(std::isfinite(g)) << x;
    EXPECT_GT(std::fabs(g), 1e15L) << x;
    EXPECT_FALSE(RaisedGuardedFlag()) << x;
  }
}

TEST_F(SpecialFunctionsTest, GammaOfHugeArgumentsEndsAtOnce) {
  // x - 1 == x for these: a step-by-step recurrence would never end.
  EXPECT_TRUE(std::isinf(GammaFunction(1e30L)));
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isinf(GammaFunction(INFINITY)));
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  EXPECT_EQ(GammaFunction(-1e30L), 0.0L);
  EXPECT_EQ(GammaFunction(-INFINITY), 0.0L);
  // Still within range: the ordinary recurrence.
  EXPECT_NEAR(GammaFunction(171) / 7.257415615307999e306L, 1.0L, 1e-14L);
}

// ---- error function ------------------------------------------------------------------

TEST_F(SpecialFunctionsTest, ErrorFunctionPublishedValues) {
  const Point erfTable[] = {{0, 0},
                            {0.5L, 0.520499877813L},
                            {1, 0.84270079295L},
                            {2, 0.995322265019L},
                            {3, 0.999977909503L},
                            {-2, -0.995322265019L},
                            {4, 0.999999984583L}};
  for (const Point& p : erfTable) EXPECT_NEAR(ErrorFunction(p.x), p.expected, 5e-12L) << p.x;
  const Point erfcTable[] = {{4.5L, 1.96616044154e-10L}, {5, 1.53745979443e-12L},
                             {6, 2.15197367125e-17L}, {1, 0.15729920705L}};
  for (const Point& p : erfcTable)
    EXPECT_NEAR(ErrorFunctionComplement(p.x), p.expected, 1e-8L * p.expected) << p.x;
  EXPECT_EQ(ErrorFunction(0), 0.0L);
}

TEST_F(SpecialFunctionsTest, ErrorFunctionSymmetriesAcrossTheSwitchAtFour) {
  const long double c5 = ErrorFunctionComplement(5);
  EXPECT_EQ(ErrorFunction(5), 1 - c5);
  EXPECT_EQ(ErrorFunction(-5), -(1 - c5));
  EXPECT_EQ(ErrorFunctionComplement(-5), 2 - c5);
  EXPECT_EQ(ErrorFunctionComplement(2), 1 - ErrorFunction(2));
  // Series below 4, asymptotic form above: they meet.
  EXPECT_NEAR(ErrorFunction(4), ErrorFunction(4.0000001L), 1e-11L);
  EXPECT_EQ(ErrorFunction(INFINITY), 1.0L);
  EXPECT_FALSE(RaisedGuardedFlag());
}

// ---- chi-square -------------------------------------------------------------------------

TEST_F(SpecialFunctionsTest, ChiSquareValues) {
  EXPECT_NEAR(ChiSquareProbability(3.84L, 1), 0.94996L, 5e-6L);
  EXPECT_EQ(ChiSquareProbability(0, 3), 0.0L);
  EXPECT_EQ(ChiSquareProbability(-2, 3), 0.0L);
  // P(x2 | 1) = erf(√(x2/2)); P(x2 | 2) = 1 - e^(-x2/2); P(x2 | 4) = 1 - e^(-x2/2)(1 + x2/2).
  EXPECT_NEAR(ChiSquareProbability(1, 1), 0.682689492137L, 1e-11L);
  EXPECT_NEAR(ChiSquareProbability(2, 2), 1 - std::exp(-1.0L), 1e-14L);
  EXPECT_NEAR(ChiSquareProbability(10, 4), 1 - 6 * std::exp(-5.0L), 1e-14L);
  EXPECT_NEAR(ChiSquareProbability(1000, 1000), 0.505947146171L, 1e-10L);
}

TEST_F(SpecialFunctionsTest, ChiSquareStaysRightWhereAFixedSeriesWouldBeCutShort) {
  // With x2 far above k the first 201 terms are still growing: a cut series
  // gives about 0.56 for (400, 1) and 1E-9 for (600, 1).
  for (long double x2 : {400.0L, 600.0L, 1e5L}) {
    EXPECT_NEAR(ChiSquareProbability(x2, 1), 1.0L, 1e-15L) << x2;
    EXPECT_NEAR(ChiSquareProbability(x2, 10), 1.0L, 1e-15L) << x2;
  }
  // Even k has a closed form: Q = e^(-x) Σ_{j<k/2} x^j/j!, x = x2/2.
  const long double x2 = 2300, k = 2000, x = x2 / 2;
  long double q = 0;
  for (int j = 0; j < k / 2; ++j) q += std::exp(j * std::log(x) - x - std::lgamma(j + 1.0L));
  EXPECT_NEAR(ChiSquareProbability(x2, k), 1 - q, 1e-13L);
  EXPECT_GT(q, 1e-7L);  // a case where the answer is not simply 1
  // The abandoned fixed-series attempt overflows here; no flag may remain.
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_NEAR(ChiSquareProbability(20000, 10000), 1.0L, 1e-15L);
  EXPECT_FALSE(RaisedGuardedFlag());
}

// ---- Bessel functions of orders 0 and 1 ----------------------------------------------------

struct BesselPoint {
  long double x, j0, j1, y0, y1;
};

TEST_F(SpecialFunctionsTest, BesselJYOrderZeroAndOnePublishedTable) {
  const BesselPoint table[] = {
      {0.1L, 0.99750156207L, 0.049937526036L, -1.5342386514L, -6.4589510947L},
      {1, 0.76519768656L, 0.44005058574L, 0.088256964216L, -0.7812128213L},
      {2, 0.22389077914L, 0.57672480776L, 0.51037567265L, -0.10703243154L},
      {5, -0.17759677131L, -0.32757913759L, -0.30851762525L, 0.14786314339L},
      {10, -0.24593576445L, 0.043472746169L, 0.055671167284L, 0.24901542421L}};
  for (const BesselPoint& p : table) {
    EXPECT_NEAR(BesselJ0(p.x), p.j0, 5e-8L) << p.x;
    EXPECT_NEAR(BesselJ1(p.x), p.j1, 5e-8L) << p.x;
    EXPECT_NEAR(BesselY0(p.x), p.y0, 5e-8L) << p.x;
    // The polynomial for x·Y1 holds to 1.1E-7; divided by x it grows at small x.
    EXPECT_NEAR(BesselY1(p.x), p.y1, p.x < 1 ? 4e-7L : 1.2e-7L) << p.x;
  }
  EXPECT_EQ(ErrorNo, 0);
}

struct ModifiedPoint {
  long double x, i0, i1, k0, k1;
};

TEST_F(SpecialFunctionsTest, BesselIKOrderZeroAndOnePublishedTable) {
  const ModifiedPoint table[] = {
      {0.1L, 1.0025015629L, 0.050062526047L, 2.4270690247L, 9.8538447809L},
      {1, 1.2660658778L, 0.56515910399L, 0.42102443824L, 0.6019072302L},
      {2, 2.2795853023L, 1.5906368546L, 0.11389387275L, 0.13986588182L},
      {5, 27.239871824L, 24.335642142L, 0.003691098334L, 0.0040446134455L}};
  for (const ModifiedPoint& p : table) {
    EXPECT_NEAR(BesselI0(p.x) / p.i0, 1, 5e-7L) << p.x;
    EXPECT_NEAR(BesselI1(p.x) / p.i1, 1, 5e-7L) << p.x;
    EXPECT_NEAR(BesselK0(p.x) / p.k0, 1, 2e-7L) << p.x;
    EXPECT_NEAR(BesselK1(p.x) / p.k1, 1, 2e-7L) << p.x;
  }
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SpecialFunctionsTest, BesselOrderZeroAndOneSymmetryAndSwitchPoints) {
  EXPECT_EQ(BesselJ0(0), 1.0L);
  EXPECT_EQ(BesselJ0(-2), BesselJ0(2));
  EXPECT_EQ(BesselJ1(-2), -BesselJ1(2));
  EXPECT_EQ(BesselI0(-3), BesselI0(3));
  EXPECT_EQ(BesselI1(-3), -BesselI1(3));
  // The polynomial and the large-argument forms meet at the switch points.
  const long double below = 3, above = 3.0000001L;
  EXPECT_NEAR(BesselJ0(below), BesselJ0(above), 2e-7L);
  EXPECT_NEAR(BesselY1(below), BesselY1(above), 2e-7L);
  EXPECT_NEAR(BesselI1(3.75L) / BesselI1(3.7500001L), 1, 5e-7L);
  EXPECT_NEAR(BesselK0(2) / BesselK0(2.0000001L), 1, 5e-7L);
  EXPECT_EQ(BesselK0(20000), 0.0L);
  EXPECT_EQ(BesselK1(20000), 0.0L);
  EXPECT_EQ(ErrorNo, 0);
}

struct RangeCase {
  long double (*fn)(long double);
  long double x;
  const char* name;
  int helpContext;
};

TEST_F(SpecialFunctionsTest, BesselOrderZeroAndOneOutsideTheirRange) {
  const RangeCase cases[] = {
      {BesselJ0, -4, "Bessel_J0", 94},     {BesselJ1, -3.01L, "Bessel_J1", 95},
      {BesselY0, 0, "Bessel_Y0", 98},      {BesselY1, -1, "Bessel_Y1", 99},
      {BesselI0, -3.76L, "Bessel_I0", 92}, {BesselI1, -4, "Bessel_I1", 93},
      {BesselK0, 0, "Bessel_K0", 96},      {BesselK1, -2, "Bessel_K1", 97}};
  for (const RangeCase& c : cases) {
    ClearErrorState();
    EXPECT_EQ(c.fn(c.x), -1.0L) << c.name;
    EXPECT_EQ(ErrorNo, 226) << c.name;
    EXPECT_EQ(ErrorArgs[1].str(), c.name);
    EXPECT_EQ(ErrorHelpContext, c.helpContext) << c.name;
  }
}

TEST_F(SpecialFunctionsTest, BesselIOfVeryLargeArguments) {
  // I1 reaches the guarded exponential's limit; I0 divides by its 0.
  BesselI1(20000);
  EXPECT_EQ(ErrorNo, 323);
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isinf(BesselI0(20000)));
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
}

// ---- Bessel functions of real order --------------------------------------------------------

TEST_F(SpecialFunctionsTest, RealOrderMatchesClosedFormsOfHalfIntegerOrder) {
  // J_1/2 = s·sin x, Y_1/2 = -s·cos x, J_3/2 = s·(sin x/x - cos x),
  // I_1/2 = s·sinh x, K_1/2 = √(π/(2x))·e^-x, with s = √(2/(πx)).
  // Points on both sides of x = 2 (series and continued fraction).
  for (long double x : {0.05L, 0.7L, 1.9L, 2.0L, 3.5L, 12.0L, 60.0L}) {
    const long double s = std::sqrt(2 / (Pi * x));
    long double j, y, jp, yp, i, k, ip, kp;
    BesselJYOfOrder(x, 0.5L, j, y, jp, yp);
    EXPECT_NEAR(j, s * std::sin(x), 1e-15L) << x;
    EXPECT_NEAR(y, -s * std::cos(x), 1e-14L * (1 + std::fabs(y))) << x;
    BesselJYOfOrder(x, 1.5L, j, y, jp, yp);
    EXPECT_NEAR(j, s * (std::sin(x) / x - std::cos(x)), 1e-15L) << x;
    BesselIKOfOrder(x, 0.5L, i, k, ip, kp);
    EXPECT_NEAR(i / (s * std::sinh(x)), 1, 1e-14L) << x;
    EXPECT_NEAR(k / (std::sqrt(Pi / (2 * x)) * std::exp(-x)), 1, 1e-14L) << x;
  }
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SpecialFunctionsTest, RealOrderIntegerOrdersAndDerivatives) {
  long double j, y, jp, yp, i, k, ip, kp;
  BesselJYOfOrder(1, 2, j, y, jp, yp);
  EXPECT_NEAR(j, 0.11490348493L, 1e-11L);
  EXPECT_NEAR(y, -1.6506826068L, 1e-10L);
  BesselJYOfOrder(10, 5, j, y, jp, yp);
  EXPECT_NEAR(j, -0.23406152819L, 1e-11L);
  EXPECT_NEAR(y, 0.13540304769L, 1e-11L);
  BesselIKOfOrder(1, 2, i, k, ip, kp);
  EXPECT_NEAR(i, 0.13574766977L, 1e-11L);
  EXPECT_NEAR(k, 1.6248388986L, 1e-10L);
  BesselIKOfOrder(10, 5, i, k, ip, kp);
  EXPECT_NEAR(i / 777.1882864L, 1, 1e-9L);
  EXPECT_NEAR(k / 5.7541849985e-5L, 1, 1e-9L);
  // Order 0: J0' = -J1, Y0' = -Y1, I0' = I1, K0' = -K1.
  BesselJYOfOrder(1, 0, j, y, jp, yp);
  EXPECT_NEAR(j, 0.76519768656L, 1e-11L);
  EXPECT_NEAR(jp, -0.44005058574L, 1e-11L);
  EXPECT_NEAR(yp, 0.7812128213L, 1e-10L);
  BesselIKOfOrder(1, 0, i, k, ip, kp);
  EXPECT_NEAR(ip, 0.56515910399L, 1e-11L);
  EXPECT_NEAR(kp, -0.6019072302L, 1e-10L);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SpecialFunctionsTest, TwoArgumentFunctionsByOrder) {
  for (long double x : {0.4L, 2.5L, 7.0L}) {
    EXPECT_EQ(BesselJOfRealOrder(0, x), BesselJ0(x));
    EXPECT_EQ(BesselYOfRealOrder(0, x), BesselY0(x));
    EXPECT_EQ(BesselIOfRealOrder(0, x), BesselI0(x));
    EXPECT_EQ(BesselKOfRealOrder(0, x), BesselK0(x));
    EXPECT_NEAR(BesselJOfRealOrder(0.5L, x), std::sqrt(2 / (Pi * x)) * std::sin(x), 1e-15L);
    // cos(π) = -1 and sin(π) ≈ 0 with the rounded π.
    EXPECT_NEAR(BesselJOfRealOrder(-1, x), -BesselJOfRealOrder(1, x), 1e-12L);
    EXPECT_NEAR(BesselYOfRealOrder(-1, x), -BesselYOfRealOrder(1, x), 1e-12L);
    // Y_-1/2 = J_1/2, I_-1/2 = s·cosh x, K_-ν = K_ν.
    EXPECT_NEAR(BesselYOfRealOrder(-0.5L, x), BesselJOfRealOrder(0.5L, x), 1e-12L);
    EXPECT_NEAR(BesselIOfRealOrder(-0.5L, x) / (std::sqrt(2 / (Pi * x)) * std::cosh(x)), 1,
                1e-12L);
    EXPECT_EQ(BesselKOfRealOrder(-2.3L, x), BesselKOfRealOrder(2.3L, x));
  }
  EXPECT_EQ(ErrorNo, 0);
}

// Orders in the millions used to run a recurrence of ν steps (seconds each).
// Below the turning point the expansion for large orders takes over: it must
// join the recurrence where they meet, keep the Wronskians, and stay quick.
TEST_F(SpecialFunctionsTest, LargeOrdersAreQuickAndJoinTheRecurrence) {
  BesselRecurrenceSteps = 0;
  EXPECT_EQ(BesselJOfRealOrder(9e7L, 3), 0);
  EXPECT_EQ(BesselIOfRealOrder(9e7L, 3), 0);
  EXPECT_FALSE(RaisedGuardedFlag());
  // Not a step per unit of order (9e7 each way).
  EXPECT_LT(BesselRecurrenceSteps, 100000);
  // Y and K are beyond the extended range there: an overflow.
  EXPECT_TRUE(std::isinf(BesselYOfRealOrder(9e7L, 3)));
  EXPECT_TRUE(RaisedGuardedFlag());
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isinf(BesselKOfRealOrder(9e7L, 3)));
  EXPECT_TRUE(RaisedGuardedFlag());
  std::feclearexcept(FE_ALL_EXCEPT);

  // Either side of the switch, one unit of x apart (ν = 1E8, ν·tanh³α ≈ 30000):
  // ln J and ln(-Y) change by the integral of J'/J and Y'/Y. The recurrence's
  // own error after its 2E5 steps is near 1E-8.
  const long double nu = 1e8L;
  const long double t = std::cbrt(30000.05L / nu);
  const long double xd = nu * std::sqrt(1 - t * t);
  const long double xr = xd + 1;
  long double jd, yd, jpd, ypd, jr, yr, jpr, ypr;
  BesselJYOfOrder(xd, nu, jd, yd, jpd, ypd);
  BesselJYOfOrder(xr, nu, jr, yr, jpr, ypr);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_GT(jd, 0);
  EXPECT_NEAR(std::log(jr) - std::log(jd), (jpd / jd + jpr / jr) / 2, 2e-8L);
  EXPECT_NEAR(std::log(-yr) - std::log(-yd), (ypd / yd + ypr / yr) / 2, 2e-8L);
  // J·Y' - J'·Y = 2/(πx), and J(ν-1) + J(ν+1) = (2ν/x)·J(ν) (to the precision
  // of the exponent, some 1E4 in size).
  EXPECT_NEAR((jd * ypd - jpd * yd) * Pi * xd / 2, 1, 1e-15L);
  long double j[3], y[3], jp[3], yp[3];
  for (int n = 0; n < 3; ++n) BesselJYOfOrder(xd - 10, nu - 2 + n, j[n], y[n], jp[n], yp[n]);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR((j[0] + j[2]) / (2 * (nu - 1) / (xd - 10) * j[1]), 1, 1e-14L);
  EXPECT_NEAR((y[0] + y[2]) / (2 * (nu - 1) / (xd - 10) * y[1]), 1, 1e-14L);

  // I and K: I(ν-1) - I(ν+1) = (2ν/x)·I(ν), K(ν+1) - K(ν-1) = (2ν/x)·K(ν),
  // I·K' - I'·K = -1/x, where I is within the extended range.
  const long double x = 20000;
  long double i[3], k[3], ip[3], kp[3];
  for (int n = 0; n < 3; ++n) BesselIKOfOrder(x, 30000 + n, i[n], k[n], ip[n], kp[n]);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_GT(i[1], 0);
  EXPECT_NEAR((i[0] - i[2]) / (2 * 30001 / x * i[1]), 1, 1e-14L);
  EXPECT_NEAR((k[2] - k[0]) / (2 * 30001 / x * k[1]), 1, 1e-14L);
  EXPECT_NEAR((i[1] * kp[1] - ip[1] * k[1]) * x, -1, 1e-15L);
  EXPECT_FALSE(RaisedGuardedFlag());
}

TEST_F(SpecialFunctionsTest, RealOrderArgumentErrors) {
  long double j, y, jp, yp;
  BesselJYOfOrder(0, 1, j, y, jp, yp);
  EXPECT_EQ(ErrorNo, 741);
  EXPECT_EQ(ErrorArgs[1].str(), "Bessel");
  EXPECT_EQ(ErrorArgs[2].str(), "0, 1");
  EXPECT_EQ(j, -999.0L);
  EXPECT_EQ(y, -999.0L);
  EXPECT_EQ(jp, -999.0L);
  EXPECT_EQ(yp, -999.0L);

  ClearErrorState();
  EXPECT_EQ(BesselJOfRealOrder(1, 0), -999.0L);
  EXPECT_EQ(ErrorNo, 741);

  // Bad order, NaN, an order beyond any recurrence, an argument the
  // continued fractions do not reach within their iterations.
  struct Bad {
    long double x, nu;
  };
  const Bad bad[] = {{1, -0.5L}, {-1, 1}, {NAN, 1}, {1, NAN}, {1, 1e12L}, {INFINITY, 1},
                     {1e7L, 0.5L}};
  for (const Bad& b : bad) {
    long double i, k, ip, kp;
    ClearErrorState();
    BesselIKOfOrder(b.x, b.nu, i, k, ip, kp);
    EXPECT_EQ(ErrorNo, 741) << b.x << " " << b.nu;
    EXPECT_EQ(i, -999.0L);
    ClearErrorState();
    BesselJYOfOrder(b.x, b.nu, j, y, jp, yp);
    EXPECT_EQ(ErrorNo, 741) << b.x << " " << b.nu;
    EXPECT_EQ(j, -999.0L);
  }
  // A negative order of the two-argument form is a valid order: its error
  // comes from the argument and keeps the marker.
  ClearErrorState();
  EXPECT_EQ(BesselIOfRealOrder(-1.5L, 0), -999.0L);
  EXPECT_EQ(ErrorNo, 741);
  ClearErrorState();
  EXPECT_EQ(BesselJOfRealOrder(0, -4), -1.0L);
  EXPECT_EQ(ErrorNo, 226);
}

TEST_F(SpecialFunctionsTest, ChebyshevAndGammaTerms) {
  const long double c[3] = {2, 3, 4};  // 1 + 3y + 4(2y² - 1)
  EXPECT_NEAR(ChebyshevEvaluate(-1, 1, c, 3, 0.5L), 1 + 1.5L + 4 * (0.5L - 1), 1e-18L);
  EXPECT_NEAR(ChebyshevEvaluate(0, 4, c, 3, 3), 1 + 1.5L + 4 * (0.5L - 1), 1e-18L);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ChebyshevEvaluate(-1, 1, c, 3, 1.5L), -999.0L);
  EXPECT_EQ(ErrorNo, 741);
  ClearErrorState();

  for (long double mu : {-0.5L, -0.2L, 0.0L, 0.3L, 0.5L}) {
    long double g1, g2, gp, gm;
    BesselGammaTerms(mu, g1, g2, gp, gm);
    EXPECT_NEAR(gp, 1 / std::tgamma(1 + mu), 1e-15L) << mu;
    EXPECT_NEAR(gm, 1 / std::tgamma(1 - mu), 1e-15L) << mu;
    EXPECT_NEAR(g2, (gp + gm) / 2, 1e-18L);
  }
  long double g1, g2, gp, gm;
  BesselGammaTerms(0, g1, g2, gp, gm);
  EXPECT_NEAR(g1, -0.5772156649015329L, 1e-15L);  // -Euler's constant
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SpecialFunctionsTest, PolynomialAndLargeArgumentForms) {
  const long double c[4] = {1, -2, 0.5L, 3};
  EXPECT_EQ(EvaluatePolynomial(3, c, 2), 1 - 4 + 2 + 24);
  EXPECT_EQ(EvaluatePolynomial(0, c, 7), 1);
  // Leading terms of the modulus and phase as t = 3/x goes to 0.
  EXPECT_NEAR(BesselModulus0(3e9L), 0.79788456L, 1e-14L);
  EXPECT_NEAR(BesselModulus1(3e9L), 0.79788456L, 1e-14L);
  EXPECT_NEAR(BesselPhase0(3e6L) - 3e6L, -0.78539816L - 0.04166397L * 1e-6L, 1e-9L);
  EXPECT_NEAR(BesselPhase1(3e6L) - 3e6L, -2.35619449L + 0.12499612L * 1e-6L, 1e-9L);
}

}  // namespace
