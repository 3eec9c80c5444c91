// What the property-plot requests of every substance family share: the even
// and logarithmic spacings, the rounded steps of default entropies, and the
// point collector that fills a curve's two value lists.
#pragma once

#include <cmath>
#include <cstddef>

#include "core/PropertyObject.h"
#include "core/UnitConversion.h"

// A model value in the user's unit, and back.
inline Extended PlotUser(PropertyKind kind, Extended value) {
  ToUserUnits(kind, value);
  return value;
}
inline Extended PlotSI(PropertyKind kind, Extended value) {
  FromUserUnits(kind, value);
  return value;
}

// a + (k/n)(b - a).
inline Extended PlotLin(Extended a, Extended b, Extended k, Extended n) { return a + (k / n) * (b - a); }
// Evenly spaced in the logarithm from a (k = 0) to b (k = n).
inline Extended PlotLog(Extended a, Extended b, Extended k, Extended n) {
  return std::exp(std::log(a) + (k / n) * (std::log(b) - std::log(a)));
}
// Ties to even, as the defaults of every family round.
inline Extended PlotRound(Extended x) { return std::nearbyint(x); }

// Info[1] rounded to one decimal, then n values stepping by a tenth of
// (Info[n] - Info[1]) / n rounded; a zero step falls back to hundredths when
// finer is set.
inline void PlotDecimalSteps(InfoArray& Info, Integer n, bool finer) {
  Info[1] = PlotRound(10 * Info[1]) / 10;
  Extended d = PlotRound(10 * (Info[n] - Info[1]) / n) / 10;
  if (d == 0 && finer) d = PlotRound(100 * (Info[n] - Info[1]) / n) / 100;
  for (Integer i = 1; i < n; ++i) Info[i + 1] = Info[i] + d;
}

// The entropies of the default isentropes of a fluid with a dome, before they
// are rounded (codes 25, 35 and 45). solve(c1, v1, c2, v2) finds one state
// from user-unit inputs, at(code) reads it and UP turns a model pressure into
// the user's; `top` is the fraction of the critical pressure where the vapour
// line of 35 starts and `widen` how far past the vapour volume at Plow it ends.
template <class Solve, class At, class ToUserP>
void PlotIsentropeEntropies(Integer Code, Integer& NCode, InfoArray& Info, Solve&& solve, At&& at, ToUserP&& UP,
                            Extended Pc, Extended Plow, Extended Tcu, Extended top, Extended widen) {
  constexpr Integer cT = 1, cP = 2, cH = 3, cS = 5, cV = 6, cX = 7;
  if (Code == 25) {
    NCode = 4;
    solve(cP, UP(0.5L * Pc), cX, 0.9L);
    Info[1] = at(cS);
    solve(cT, Tcu, cP, UP(0.5L * Pc));
    Info[4] = at(cS);
  } else if (Code == 35) {
    NCode = 4;
    solve(cP, UP(top * Pc), cX, 1);
    Info[1] = at(cS);
    solve(cP, UP(Plow), cX, 1);
    const Extended vg = at(cV);
    solve(cP, UP(Plow), cV, widen * vg);
    Info[4] = at(cS);
  } else {
    // Five vapour states; where the enthalpy falls towards low pressure the
    // lines move along their isobars so they do not crowd.
    NCode = 5;
    Extended Pi[6] = {0, 0, 0, 0, 0, 0};
    Extended h1 = 0, h5 = 0;
    for (Integer i = 1; i <= 5; ++i) {
      Pi[i] = UP(PlotLog(Pc, Plow, i - 0.5L, 5));
      solve(cP, Pi[i], cX, 1);
      Info[i] = at(cS);
      if (i == 1) h1 = at(cH);
      if (i == 5) h5 = at(cH);
    }
    if (h5 < h1)
      for (Integer i = 2; i <= 5; ++i) {
        solve(cP, Pi[i], cH, h1 + ((i - 1) / 5.0L) * (h1 - h5));
        Info[i] = at(cS);
      }
  }
}

// The two value lists of one curve, filled either at fixed positions (stored
// points) or one after another (kept points). Finish trims both to N.
class PlotCurve {
 public:
  PlotCurve(Integer& N, PlotValues& x, PlotValues& y, Integer slots) : n_(N), x_(x), y_(y) {
    x_.assign(static_cast<std::size_t>(slots), 0);
    y_.assign(static_cast<std::size_t>(slots), 0);
    n_ = 0;
  }
  PlotCurve(const PlotCurve&) = delete;
  PlotCurve& operator=(const PlotCurve&) = delete;
  ~PlotCurve() { Finish(); }

  Integer Count() const { return n_; }
  Integer Slots() const { return static_cast<Integer>(x_.size()); }
  // Point pos (1-based); the count covers every position written.
  void Put(Integer pos, Extended X, Extended Y) {
    if (pos < 1 || pos > Slots()) return;
    x_[static_cast<std::size_t>(pos - 1)] = X;
    y_[static_cast<std::size_t>(pos - 1)] = Y;
    if (pos > n_) n_ = pos;
  }
  void Append(Extended X, Extended Y) { Put(n_ + 1, X, Y); }
  void DropLast() {
    if (n_ > 0) --n_;
  }
  Extended X(Integer pos) const { return x_[static_cast<std::size_t>(pos - 1)]; }
  Extended Y(Integer pos) const { return y_[static_cast<std::size_t>(pos - 1)]; }
  void Finish() {
    x_.resize(static_cast<std::size_t>(n_));
    y_.resize(static_cast<std::size_t>(n_));
  }

 private:
  Integer& n_;
  PlotValues& x_;
  PlotValues& y_;
};
