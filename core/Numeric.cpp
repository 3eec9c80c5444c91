/*
 * Wraps the math library so that several functions give a fixed fallback, in some cases after
 * SetError, for arguments they cannot take. A root search runs on state the caller holds:
 * StartSecantState seeds it, then each SecantBisectStep takes a point with its residual and leaves
 * the next estimate in x, to be evaluated before the following call. The rounding, sign, polar and
 * key helpers keep no state.
 */
#include "core/Numeric.h"
#include "core/Settings.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "core/ErrorState.h"
#include "core/ExpKernel.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/UiHost.h"

Extended RealPower(Extended base, Extended exponent) {
  if (!(base > 0)) return 0;
  return KernelExp(exponent * std::log(base));
}

RealPowersOf::RealPowersOf(Extended base) : positive_(base > 0), ln_(base > 0 ? std::log(base) : 0) {}

Extended RealPowersOf::operator()(Extended exponent) const { return positive_ ? KernelExp(exponent * ln_) : 0; }

Extended SafeLn(Extended x) {
  if (x > 0) return std::log(x);
  SetError(6);
  return 1;
}

Extended ExpWithOverflowCheck(Extended x) {
  // e^10000 is about 8.8E4342, still inside the extended range, so the library call below cannot
  // overflow; NaN fails both tests and passes through.
  if (x > 10000) {
    SetError(323, {FormatNumberAuto(x, 4)});
    return 1;
  }
  if (x < -10000) return 0;
  return std::exp(x);
}

Extended SafeSqrt(Extended x) {
  if (x >= 0) return std::sqrt(x);
  SetError(8);
  return 1;
}

Extended SafeExp(Extended x) {
  Extended r = std::exp(x);
  if (std::isinf(r) || (std::isnan(r) && !std::isnan(x))) {
    SetError(317);
    return 1;
  }
  return r;
}

Extended IntegerPower(Integer n, Extended x) {
  // Repeated multiplication as the language defines it; very large powers go by
  // squaring so that a huge n cannot stall the caller.
  long long count = n < 0 ? -static_cast<long long>(n) : n;
  Extended p = 1;
  if (count <= 1024) {
    for (long long i = 0; i < count; ++i) p = n > 0 ? p * x : p / x;
    return p;
  }
  Extended base = n > 0 ? x : 1 / x;
  // A count of 1025 is binary 10000000001, so p collects base and base^1024 in eleven rounds
  // instead of 1025 multiplications.
  while (count > 0) {
    if (count & 1) p *= base;
    base *= base;
    count >>= 1;
  }
  return p;
}

Extended Log10Ext(Extended x) { return std::log(x) / 2.3025851L; }

Extended MinExtended(Extended a, Extended b) { return a < b ? a : b; }
Extended MaxExtended(Extended a, Extended b) { return a > b ? a : b; }

Integer IntSign(Integer n) { return n < 0 ? -1 : 1; }
Integer SignOfValue(Extended x) { return x >= 0 ? 1 : -1; }
Extended SignOfValueExt(Extended x) { return x >= 0 ? 1.0L : -1.0L; }
Extended IntToExtended(Integer n) { return static_cast<Extended>(n); }

Extended RoundValue(Extended x) {
  Extended t = std::trunc(x);
  Extended frac = x - t;
  if (x > 0) return frac >= 0.5L ? t + 1 : t;
  return frac >= -0.5L ? t : t - 1;
}

void RectToPolar(Extended re, Extended im, Extended& magnitude, Extended& angle) {
  magnitude = std::hypot(re, im);
  angle = std::atan2(im, re);
  if (angle < -AnglePi + 1E-7L) angle = std::fabs(angle);
}

void PolarToRect(Extended magnitude, Extended angle, Extended& re, Extended& im) {
  re = magnitude * std::cos(angle);
  im = magnitude * std::sin(angle);
}

SecantStateRec StartSecantState(Extended x0, Extended f0) {
  SecantStateRec s;
  s.XPrev = x0;
  s.FPrev = f0;
  return s;
}

void SecantBisectStep(Integer iteration, Extended& x, Extended& f, Boolean& bisecting,
                      SecantStateRec& state) {
  Extended candidate = x;
  CheckUserAbort();

  if (iteration == 1) {
    bisecting = false;
    state.FNeg = 0;
    state.FPos = 0;
  } else if (bisecting) {
    // A bisected point whose residual is larger in size than the stored one of its sign means the
    // bracket is not closing in, so both ends are dropped and collected afresh from this point.
    if ((f > 0 && f > state.FPos) || (f <= 0 && f < state.FNeg)) {
      state.FNeg = 0;
      state.FPos = 0;
    }
  }

  if (f < 0) {
    state.XNeg = x;
    state.FNeg = f;
  } else {
    state.XPos = x;
    state.FPos = f;
  }

  const bool bracketed = state.FPos > 0 && state.FNeg < 0;
  Extended t = -1;
  if (x != state.XPrev && f != state.FPrev) {
    Extended slope = (f - state.FPrev) / (x - state.XPrev);
    candidate = x - f / slope;
    bisecting = false;
    // t is the distance from XPos as a share of the bracket: XPos 4, XNeg 0 and candidate 1 give
    // 0.75, and a value outside 0 to 1 rejects the step. Without a bracket, 0.5 lets the secant
    // step through.
    t = bracketed ? (state.XPos - candidate) / (state.XPos - state.XNeg) : 0.5L;
  }

  // A step that cannot be taken (NaN included) bisects.
  if (!(t >= 0 && t <= 1)) {
    bisecting = true;
    candidate = bracketed ? (state.XPos + state.XNeg) / 2 : x;
    if (!(std::fabs(candidate) <= 1E+3999L)) candidate = x;
    // Only a stored positive point can be the better end.
    if (state.FPos > 0 && state.FPos < std::fabs(state.FNeg)) {
      // The end with the smaller residual becomes the previous point, so the next secant line runs
      // from it to the midpoint.
      x = state.XPos;
      f = state.FPos;
    } else if (state.FNeg != 0) {
      x = state.XNeg;
      f = state.FNeg;
    }
  }

  // Saved before x is overwritten: on return f belongs to XPrev, not to the new x.
  state.XPrev = x;
  state.FPrev = f;
  x = candidate;
}

Boolean IsTableRunInRange(Integer runNo) {
  if (WindowTable[4] == nullptr) return false;  // the Parametric table
  // Run 0 is no table run: a plain solve beside a Parametric table.
  if (runNo < 1) return false;
  if (RunRangeBackwards) return runNo >= RunRangeFirst;
  return runNo < RunRangeLast;
}

void SwapIntegers(Integer& a, Integer& b) { std::swap(a, b); }
void SwapSmallInts(SmallInt& a, SmallInt& b) { std::swap(a, b); }

Boolean IsAltKeyDown() { return Ui().AltKeyDown(); }
Boolean IsCtrlKeyDown() { return Ui().CtrlKeyDown(); }
Boolean IsShiftKeyDown() { return Ui().ShiftKeyDown(); }

Integer RoundIndex(Extended v) {
  Extended r = RoundValue(v);
  // The negated comparison also catches NaN; both limits come before the cast because converting
  // an out-of-range value is undefined.
  if (!(r >= -2147483648.0L)) return std::numeric_limits<Integer>::min();
  if (r > 2147483647.0L) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(r);
}
