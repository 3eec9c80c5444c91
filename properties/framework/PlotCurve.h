// What the property-plot requests of every substance family share: the even
// and logarithmic spacings, the rounded steps of default entropies, and the
// point collector that fills a curve's two value lists.
#pragma once

#include <cmath>
#include <cstddef>

#include "core/PropertyObject.h"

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
