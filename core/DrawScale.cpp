/*
 * Holds the shared drawing factor and turns scaled lengths into Integers, both public functions
 * going through one clamped rounding.
 */
#include "core/DrawScale.h"

#include <cmath>
#include <limits>

Extended DrawScale = 1.0L;

namespace {
Integer RoundEvenClamped(Extended v) {
  // NaN would fail both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  constexpr Extended lo = std::numeric_limits<Integer>::min();
  constexpr Extended hi = std::numeric_limits<Integer>::max();
  if (v <= lo) return std::numeric_limits<Integer>::min();
  if (v >= hi) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(std::nearbyint(v));  // default mode: halves to even
}
}  // namespace

Integer DrawScaleRounded() {
  const Integer s = RoundEvenClamped(DrawScale);
  return s < 1 ? 1 : s;
}

Integer Scaled(Extended v) { return RoundEvenClamped(v * DrawScale); }
