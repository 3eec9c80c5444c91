/*
 * Turns the smallest and largest value of some data into axis limits on round numbers or whole
 * decades, with a count of major divisions. ScaleMinMax starts from raw cells and also settles the
 * label format; RescaleAxis starts from two limits and replaces them in place. On a linear axis
 * both widen the limits to multiples of a step, then cut end divisions that hold no data. Their
 * cutting differs: data from 0 to 1200 end at 1600 in the first and at 1200 in the second. The
 * logarithmic arithmetic is written out in both, so a change to one has to be repeated in the
 * other.
 */
#include "plots/AxisScaling.h"

#include <cmath>

#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "plots/drawing/PlotCoordinates.h"

namespace {

constexpr Extended InfinityMarker = 1E+3999L;
constexpr int LoopLimit = 20000;  // decades or steps: far beyond any real range

// Every caller's e is whole: exact, the same on every processor.
Extended PowerOfTen(Extended e) { return PlotPower(10, e); }

Extended Sign(Extended x) { return x >= 0 ? 1 : -1; }

}  // namespace

// Looks for a count that divides the range evenly: 12 steps give 6, while 8 steps are scaled to 80
// and give 8. With 11 steps nothing from 9 down to 3 divides, so the result is 5, as it is for a
// zero, negative or non-finite ratio.
Integer ScaleTickCount(Extended min, Extended max, Extended h) {
  Extended x = (max - min) / h;
  if (!std::isfinite(x) || x <= 0) return 5;
  for (int i = 0; x < 10 && i < LoopLimit; ++i) x *= 10;
  for (Integer n = 9; n >= 3; --n)
    if (std::fabs(RoundHalfEven(x / n) * n - x) < 1E-6L) return n;
  return 5;
}

AxisScale ScaleMinMax(const std::vector<Extended>& values, Boolean logarithmic, DecForm form) {
  AxisScale s;
  // Starting at the marker lets columns without a usable cell leave minV equal to it, which the
  // no-data test below relies on.
  Extended minV = NotSetValue, maxV = -NotSetValue;
  for (Extended v : values) {
    if (v == NotSetValue || std::isnan(v)) continue;
    if (v < minV) minV = v;
    if (v > maxV) maxV = v;
  }
  if (form.Style == 3) ChooseAutoFormat(form, 4, maxV);
  const Extended m0 = minV, M0 = maxV;
  s.Form = form;
  s.Min = minV;
  s.Max = maxV;
  if (std::fabs(minV) == NotSetValue || (logarithmic && !(M0 > 0))) {
    // A log axis needs a positive largest value; without one there is no
    // decade to show, as without data.
    ChooseFixedFormat(s.Form, 4, minV);
    s.Digits = 4;
    s.Min = NotSetValue;
    s.NoData = true;
    return s;
  }
  // The tolerance is absolute: values that spread over less than 1E-6 count as constant whatever
  // their size, and Min and Max stay at the data without being widened.
  if (std::fabs(minV - maxV) < 1E-6L) {
    s.MajorTicks = 5;
    ChooseFixedFormat(s.Form, 4, minV);
    s.Form.Style = 0;
    s.Digits = 4;
    return s;
  }
  if (logarithmic) {
    s.MajorTicks = 5;
    if (!(minV > 0)) minV = 1E-6L;
    // A minimum of 20 has the logarithm 1.3, rounded up to 2, less 1: the limit is 10. A maximum
    // of 300 first gives 10000, and the loops, which compare with the saved extremes, bring it
    // down to 1000.
    const Extended t = std::log10(minV);
    minV = PowerOfTen(Sign(t) * std::trunc(std::fabs(t) + 0.99L) - 1);
    const Extended u = std::log10(maxV) + 1;
    maxV = PowerOfTen(Sign(u) * std::trunc(std::fabs(u) + 0.99L));
    for (int i = 0; minV > m0 && minV > 1E-99L && i < LoopLimit; ++i) minV /= 10;
    for (int i = 0; minV < m0 / 10 && i < LoopLimit; ++i) minV *= 10;
    for (int i = 0; maxV > 10 * M0 && i < LoopLimit; ++i) maxV /= 10;
    for (int i = 0; maxV < M0 && i < LoopLimit; ++i) maxV *= 10;
    s.Min = minV;
    s.Max = maxV;
    s.Digits = 0;
    return s;
  }
  const Extended r = maxV - minV;
  Extended h = 1;
  Integer ticks = 5;
  // A difference that cannot be used as a range leaves the limits at the data's own extremes.
  if (r == NotSetValue || r == InfinityMarker || !(r > 0) || !std::isfinite(r)) {
    s.MajorTicks = 5;
    return s;
  }
  const Extended e = std::trunc(std::log10(r));
  h = PowerOfTen(e);
  // The exponent was cut toward zero, so below 1 the power of ten can exceed the range: 0.3 gives
  // h = 1, halved here to 0.5.
  if (h / 5 > r)
    h /= 5;
  else if (h / 2 > r)
    h /= 2;
  minV = std::trunc(minV / h) * h;
  // trunc goes toward zero, so a negative minimum can land above its data: -7 with h = 10 gives 0,
  // and one step down encloses it at -10.
  for (int i = 0; minV > m0 && i < LoopLimit; ++i) minV -= h;
  maxV = std::trunc((0.99L * h + maxV) / h) * h;
  // Adding 0.99 h is just short of rounding up: 100.05 with h = 10 gives 100 and needs this step
  // to 110.
  for (int i = 0; maxV < M0 && i < LoopLimit; ++i) maxV += h;
  ticks = ScaleTickCount(minV, maxV, h);
  s.Digits = 3;
  Extended c = RoundHalfEven(std::log10((maxV - minV) / ticks));
  // An interval of 20 needs no decimals; 0.2 rounds to the exponent -1 and gets 2.
  c = c > 0 ? 0 : 1 - c;
  if (std::fabs(e) < 5) s.Digits = static_cast<Integer>(c);
  if (ticks < 5) ticks *= 2;
  // Removing one division leaves the interval unchanged. Data 0..1200 arrive as 0..2000 in 5
  // divisions of 400; the top one is empty, so 0..1600 in 4 remains, doubled below to 8 divisions
  // of 200.
  while (ticks >= 5 && maxV - M0 > (maxV - minV) / ticks) {
    maxV -= (maxV - minV) / ticks;
    --ticks;
  }
  if (ticks < 5) ticks *= 2;
  while (ticks >= 5 && std::fabs(minV - m0) > (maxV - minV) / ticks) {
    minV += (maxV - minV) / ticks;
    --ticks;
  }
  s.Min = minV;
  s.Max = maxV;
  s.MajorTicks = ScaleTickCount(minV, maxV, h);
  return s;
}

namespace {

// The division count of a rescaled axis; constant data get a range first.
Integer ChooseMajorTicks(Extended& min, Extended& max, Extended step) {
  // Zero is widened by 1 each way, other constants by a tenth of their value. The count is then
  // taken from a nominal width of 2, which gives 5 divisions when step is 1: a constant 50 becomes
  // 45..55.
  Extended b = (max - min) / step;
  if (b == 0) {
    if (std::fabs(min) <= 1E-15L) {
      min -= 1;
      max += 1;
    } else if (min > 0) {
      min *= 0.9L;
      max *= 1.1L;
    } else {
      // A negative value: 1.1 v .. 0.9 v, so the minimum stays below.
      min *= 1.1L;
      max *= 0.9L;
    }
    b = 2 / step;
  }
  return ScaleTickCount(0, b, 1);
}

}  // namespace

Boolean RescaleAxis(Boolean logarithmic, Extended& min, Extended& max, Integer& ticks) {
  const Extended origMin = min, origMax = max;
  if (logarithmic) {
    if (!(origMax > 0) || !std::isfinite(origMax)) return false;
    ticks = 5;
    Extended lo = min > 0 ? min : 1E-6L;
    const Extended e = std::log10(lo);
    lo = PowerOfTen(Sign(e) * std::trunc(std::fabs(e) + 0.99L) - 1);
    const Extended f = std::log10(max) + 1;
    Extended hi = PowerOfTen(Sign(f) * std::trunc(std::fabs(f) + 0.99L));
    for (int i = 0; lo > origMin && lo > 1E-99L && i < LoopLimit; ++i) lo /= 10;
    for (int i = 0; lo < origMin / 10 && i < LoopLimit; ++i) lo *= 10;
    for (int i = 0; hi > origMax * 10 && i < LoopLimit; ++i) hi /= 10;
    for (int i = 0; hi < origMax && i < LoopLimit; ++i) hi *= 10;
    min = lo;
    max = hi;
    return true;
  }
  Extended step = 1;
  const Extended d = max - min;
  if (d == NotSetValue || d == InfinityMarker || !(d > 0) || !std::isfinite(d)) {
    ticks = ChooseMajorTicks(min, max, step);
    return true;
  }
  step = PowerOfTen(std::trunc(std::log10(d)));
  if (d < step / 5)
    step /= 5;
  else if (d < step / 2)
    step /= 2;
  min = std::trunc(min / step) * step;
  for (int i = 0; min > origMin && i < LoopLimit; ++i) min -= step;
  max = std::trunc((max + 0.99L * step) / step) * step;
  for (int i = 0; max < origMax && i < LoopLimit; ++i) max += step;
  ticks = ChooseMajorTicks(min, max, step);
  // Empty end divisions go, a pass at a time, until none is left.
  for (int pass = 0; pass < 100; ++pass) {
    Boolean changed = false;
    Integer n = ticks;
    // Five divisions are split into ten so that smaller empty ends can go. Data 0..1200, widened
    // to 0..2000, shrink by 200 a pass until the maximum is 1200.
    if (n == 5) {
      n = ticks = 10;
      changed = true;
    }
    if (n < 1) break;
    const Extended t = min + (n - 1) * (max - min) / n;
    if (origMax <= t + t * 1E-12L) {
      max = t;
      if (--n < 5) n *= 2;
      ticks = n;
      changed = true;
    }
    const Extended u = min + (max - min) / n;
    if (origMin >= u - u * 1E-12L) {
      min = u;
      if (--n < 5) n *= 2;
      ticks = n;
      changed = true;
    }
    if (!changed) break;
  }
  // The loop's count served only the trimming; the final one is chosen afresh for the trimmed
  // range, 6 for 0..1200.
  ticks = ChooseMajorTicks(min, max, step);
  return true;
}

Boolean IsBarSymbol(int symbolNo) {
  // Symbol numbers repeat every 21, so 37 is treated as 16 and is a bar; zero and negative numbers
  // are not.
  const int k = symbolNo > 0 ? (symbolNo - 1) % 21 + 1 : symbolNo;
  return k >= 16 && k <= 21;
}

Extended BarHalfWidth(Extended range, Integer n, Integer size) {
  // A range of 100 with 10 points and size 18 gives 5, so a full bar is 10 wide, the spacing of
  // the points.
  return n > 0 ? size / 18.0L * range / (2.0L * n) : 0;
}
