#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Numeric.h"
#include "core/ExpKernel.h"

namespace {

// Read at run time, so that the compiler folds no library call.
Extended Opaque(Extended x) {
  volatile Extended v = x;
  return v;
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Arguments of every kind: the range edges (overflow, subnormal results,
// underflow to zero), signed zeros, infinities, NaN, and a sweep over the
// magnitudes the equation-of-state terms take.
std::vector<Extended> Arguments() {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  std::vector<Extended> x = {0.0L,     -0.0L,     1e-4950L, -1e-4950L, 1e-30L,    -1e-30L,  0.5L,     -0.5L,
                             1,        -1,        700,      -700,      -745.2L,   11356.5L, 11357.3L, 11400,
                             -11355,   -11355.2L, -11399.5L, -11401,   -11500,    1e6L,     -1e6L,    inf,
                             -inf,     std::numeric_limits<Extended>::quiet_NaN(),
                             std::numeric_limits<Extended>::max(), -std::numeric_limits<Extended>::max()};
  for (int k = -2000; k <= 2000; ++k) x.push_back(k * 0.0137L + k * k * 1e-5L);
  for (int k = 1; k <= 300; ++k) x.push_back(-std::pow(Extended(k) / 60, Extended(k % 4 + 1)));
  return x;
}

TEST(ExpKernelTest, GivesTheBitsOfTheLibraryExponential) {
  for (Extended a : Arguments()) {
    const Extended x = Opaque(a);
    EXPECT_TRUE(SameBits(KernelExp(x), std::exp(x))) << static_cast<double>(a);
  }
}

// The core powers take the kernel: the bits of the plain formula still.
TEST(ExpKernelTest, PowersGiveTheBitsOfTheLibraryFormula) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended bases[] = {0.0L, -0.0L, -2, 1e-300L, 0.05L, 0.5L, 1, 1.7L, 374.18L, 1e300L, nan};
  const Extended exponents[] = {0, 1.0L / 3, 2.0L / 3, 0.5L, 1.5L, 2.25L, 10.0L / 3, 5.5L, -0.75L, -40};
  for (Extended b : bases) {
    const Extended base = Opaque(b);
    const RealPowersOf powers(base);
    for (Extended e : exponents) {
      const Extended exponent = Opaque(e);
      const Extended formula = base > 0 ? std::exp(exponent * std::log(base)) : 0;
      EXPECT_TRUE(SameBits(powers(exponent), formula)) << static_cast<double>(b) << " " << static_cast<double>(e);
      EXPECT_TRUE(SameBits(RealPower(base, exponent), formula)) << static_cast<double>(b) << " " << static_cast<double>(e);
    }
  }
}

#if defined(__GLIBC__) && defined(__x86_64__)
// Falling back to the wrapped function would keep the bits and lose the
// speed: nothing else would notice.
TEST(ExpKernelTest, TakesTheLibraryKernelOnGlibc) { EXPECT_TRUE(ExpKernelFromLibrary()); }
#endif

}  // namespace
