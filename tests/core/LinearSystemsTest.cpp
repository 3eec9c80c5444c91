#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/LinearSystems.h"

namespace {

using Matrix = std::vector<std::vector<Extended>>;

// The largest entry sits off the diagonal, so the solve needs row and column
// swaps; the inverse must come back with its columns unscrambled.
TEST(GaussJordanTest, SolvesAndInvertsWithFullPivoting) {
  const Matrix original = {{1, 2, 9}, {4, 1, 0}, {2, 7, 3}};
  const std::vector<Extended> x = {1, -2, 3};
  std::vector<Extended> b(3, 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) b[r] += original[r][c] * x[c];
  Matrix a = original;
  ASSERT_TRUE(GaussJordanSolve(a, b, true));
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(static_cast<double>(b[r]), static_cast<double>(x[r]), 1e-15);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      Extended s = 0;
      for (int k = 0; k < 3; ++k) s += original[r][k] * a[k][c];
      EXPECT_NEAR(static_cast<double>(s), r == c ? 1.0 : 0.0, 1e-15) << r << "," << c;
    }
}

TEST(GaussJordanTest, ReportsSingularSystemsWithoutRaising) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Matrix cases[] = {
      {{1, 2}, {2, 4}},        // dependent rows
      {{0, 0}, {0, 0}},        // all zero
      {{nan, nan}, {nan, nan}},  // no usable pivot at all
  };
  for (const Matrix& m : cases) {
    Matrix a = m;
    std::vector<Extended> b = {1, 2};
    EXPECT_FALSE(GaussJordanSolve(a, b));
  }
}

TEST(LuTest, SolvesScaledSystemAndPatchesZeroPivot) {
  // Rows of very different size: implicit scaling picks the pivot.
  std::vector<std::vector<double>> a = {{2e-6, 1e-6, 0}, {4, 3, 1}, {1, 5, 2}};
  const std::vector<double> x = {1, 2, -1};
  std::vector<double> b(3, 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) b[r] += a[r][c] * x[c];
  std::vector<std::size_t> perm;
  ASSERT_EQ(LuDecompose(a, perm), LuOutcome::Factored);
  LuBackSubstitute(a, perm, b);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(b[r], x[r], 1e-12);

  // Two equal rows: the zero pivot becomes 1e-20 and no failure is reported.
  std::vector<std::vector<double>> twin = {{1, 2}, {1, 2}};
  EXPECT_EQ(LuDecompose(twin, perm), LuOutcome::Factored);
  EXPECT_EQ(twin[1][1], 1e-20);

  std::vector<std::vector<double>> zeroRow = {{1, 2}, {0, 0}};
  EXPECT_EQ(LuDecompose(zeroRow, perm), LuOutcome::Singular);
}

TEST(LuTest, StepCallbackStopsTheFactorisation) {
  std::vector<std::vector<double>> a = {{4, 1, 0}, {1, 4, 1}, {0, 1, 4}};
  std::vector<std::size_t> perm;
  std::vector<std::size_t> seen;
  const auto outcome = LuDecompose(a, perm, [&](std::size_t step) {
    seen.push_back(step);
    return step < 4;  // stop after the first column
  });
  EXPECT_EQ(outcome, LuOutcome::Aborted);
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3, 4}));
}

}  // namespace
