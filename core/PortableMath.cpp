#include "core/PortableMath.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/NumberFormat.h"

// From libquadmath, declared here so that no compiler needs its header.
extern "C" __float128 logq(__float128);

namespace {

// Beyond these 10^n rounds to infinity or to zero.
constexpr Integer LargestPower = 4932;
constexpr Integer SmallestPower = -4951;

}  // namespace

Extended PowerOfTenValue(Integer n) {
  if (n >= 0 && n <= ExactPowers) return PowersOfTen[n];
  // An exact power divided once: correctly rounded.
  if (n < 0 && n >= -ExactPowers) return 1 / PowersOfTen[-n];
  if (n > LargestPower) return std::numeric_limits<Extended>::infinity();
  if (n < SmallestPower) return 0;
  // The C library's decimal reader works in whole numbers and rounds
  // correctly; no point in the text, so the locale cannot matter.
  char text[16];
  std::snprintf(text, sizeof text, "1e%d", static_cast<int>(n));
  const int held = errno;
  const Extended v = std::strtold(text, nullptr);
  errno = held;
  return v;
}

__float128 WideLn(Extended x) { return logq(static_cast<__float128>(x)); }
