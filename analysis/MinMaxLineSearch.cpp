// One-dimensional minimisation of the min/max objective: golden section and
// safeguarded parabolic search on an interval, bracketing and minimisation
// along the run's line direction.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "analysis/MinMaxRun.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "solver/EvalFunctions.h"

namespace {

// (sqrt(5) - 1) / 2 to the last bit: a factor rounded to eight digits lets the
// probes of a long search drift off the interval they are meant to split.
constexpr Extended GoldenFactor = 0.618033988749894848204586834365638118L;
// The golden steps of the parabolic search start from its interval's ends
// each time; they keep their factor.
constexpr Extended BrentGoldenFactor = 0.61803399L;
constexpr Extended GrowthFactor = 1.618034L;
// Bounds wider than this many times the scale of the guess are searched from
// a bracket grown around the guess, not by probes spread over the bounds.
constexpr Extended WideBoundsFactor = 1E6L;
constexpr Extended ParabolicLimit = 100;
constexpr Extended Tiny = 1E-20L;

Boolean SearchMustEnd() { return ErrorNo > 0 || AbortFlag; }

// The step can no longer move a point that lies this far from zero.
Boolean StepUnresolved(Extended h, Extended x) { return !(h > 8 * LDBL_EPSILON * std::fabs(x)); }

}  // namespace

Extended TMinMaxRun::GoldenSectionSearch(TMinMaxBracket bracket, Extended& xbest) {
  // The probes are placed from the ends of the interval each time, so that
  // rounding never accumulates from one step into the next.
  Extended lo = std::min(bracket.A.Pos, bracket.B.Pos);
  Extended hi = std::max(bracket.A.Pos, bracket.B.Pos);
  Extended h = (hi - lo) * GoldenFactor;
  Extended x1 = hi - h;
  Extended f1 = EvaluateObjective(x1);
  Extended x2 = lo + h;
  Extended f2 = EvaluateObjective(x2);
  Extended xl = x1, fl = f1;
  do {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      h = (hi - lo) * GoldenFactor;
      x1 = hi - h;
      f1 = EvaluateObjective(x1);
      xl = x1;
      fl = f1;
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      h = (hi - lo) * GoldenFactor;
      x2 = lo + h;
      f2 = EvaluateObjective(x2);
      xl = x2;
      fl = f2;
    }
  } while (!(SearchMustEnd() || h < MinMaxSettings.RelTolerance || StepUnresolved(h, xl)));
  if (f2 < fl) {
    xl = x2;
    fl = f2;
  }
  if (f1 < fl) {
    xl = x1;
    fl = f1;
  }
  xbest = xl;
  EvaluateObjective(xbest);
  return fl;
}

Boolean TMinMaxRun::WideOneVariableBounds(Extended a, Extended b, Extended c) {
  return b - a > WideBoundsFactor * std::max<Extended>(std::fabs(c), 1);
}

void TMinMaxRun::BracketAroundGuess(Extended& a, Extended& b, Extended& c) {
  c = std::clamp(c, a, b);
  const Extended fc = EvaluateObjective(c);
  const Extended step = std::max<Extended>(std::fabs(c), 1) * GoldenFactor;
  Extended x = std::min(c + step, b);
  Extended fx = EvaluateObjective(x);
  Extended dir = 1;
  if (!(fx < fc)) {
    const Extended back = std::max(c - step, a);
    if (!(EvaluateObjective(back) < fc)) {
      a = back;
      b = x;
      return;
    }
    x = back;
    dir = -1;
  }
  // Downhill from c the steps grow until the objective rises again (a failed
  // solve counts as rising) or a bound is reached; x is the lowest point.
  Extended prev = c;
  Extended next = x;
  while (!SearchMustEnd() && x != a && x != b) {
    next = std::clamp(x + dir * GrowthFactor * std::fabs(x - prev), a, b);
    const Extended fnext = EvaluateObjective(next);
    if (!(fnext < fx)) break;
    prev = x;
    x = next;
    fx = fnext;
  }
  c = x;
  a = std::min(prev, next);
  b = std::max(prev, next);
}

Extended TMinMaxRun::QuadraticSearch(TMinMaxBracket bracket, Extended& xmin) {
  const Extended endA = bracket.A.Pos;
  const Extended endB = bracket.B.Pos;
  Extended a = std::min(endA, endB);
  Extended b = std::max(endA, endB);
  Extended x = bracket.C.Pos;
  Extended fx = EvaluateObjective(x);
  Extended w = x, fw = fx, v = x, fv = fx;
  Extended e = 0, d = 0;
  const Extended tol = MinMaxSettings.RelTolerance;
  for (;;) {
    const Extended xm = (a + b) / 2;
    const Extended tol1 = tol * std::fabs(x) + Tiny;
    const Extended tol2 = 2 * tol1;
    if (std::fabs(x - xm) <= tol2 - (b - a) / 2) break;
    Boolean golden = true;
    if (std::fabs(e) > tol1) {
      const Extended r = (x - w) * (fx - fv);
      Extended q = (x - v) * (fx - fw);
      Extended p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      if (!(std::fabs(p) >= std::fabs(q * e / 2) || p <= q * (a - x) || p >= q * (b - x))) {
        d = p / q;
        const Extended u = x + d;
        if (u - a < tol2 || b - u < tol2) d = SignOfExt(tol1, xm - x);
        golden = false;
      }
    }
    if (golden) {
      e = x < xm ? b - x : a - x;
      d = BrentGoldenFactor * e;
    }
    const Extended u = std::fabs(d) >= tol1 ? x + d : x + SignOfExt(tol1, d);
    const Extended fu = EvaluateObjective(u);
    if (SearchMustEnd()) break;
    if (fu < fx) {
      if (u >= x) a = x; else b = x;
      v = w; fv = fw;
      w = x; fw = fx;
      x = u; fx = fu;
    } else {
      if (u < x) a = u; else b = u;
      if (fu <= fw || w == x) {
        v = w; fv = fw;
        w = u; fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u; fv = fu;
      }
    }
    if (LineStepConverged(d)) break;
  }
  Extended result = EvaluateObjective(x);
  xmin = x;
  const Extended fA = EvaluateObjective(endA);
  if (fA < fx) {
    x = endA; fx = fA; result = fA; xmin = endA;
  }
  const Extended fB = EvaluateObjective(endB);
  if (fB < fx) {
    x = endB; fx = fB; result = fB; xmin = endB;
  }
  EvaluateObjective(xmin);
  return result;
}

Boolean TMinMaxRun::LineStepConverged(Extended d) const {
  const Extended tol = MinMaxSettings.RelTolerance;
  if (N == 1) return std::fabs(tol * Bracket.C.Pos) >= std::fabs(d);
  for (Integer i = 1; i <= N; ++i) {
    const Extended limit = std::fabs(tol * Base[i]);
    if (std::fabs(d * Direction[i]) > limit && limit > 1E-30L) return false;
  }
  return true;
}

Extended TMinMaxRun::ClipLineStep(Extended step, Extended origin) const {
  const Extended t = step + origin;
  for (Integer i = 1; i <= N; ++i) {
    // A coordinate the line does not move along cannot be brought back by t.
    if (Direction[i] == 0) continue;
    const Extended p = t * Direction[i] + Base[i];
    const Extended lower = Model.IndepLower(i);
    const Extended upper = Model.IndepUpper(i);
    if (!(p >= lower)) return (lower - Base[i]) / Direction[i];
    if (p > upper) return (upper - Base[i]) / Direction[i];
  }
  return t;
}

void TMinMaxRun::BracketMinimum(TMinMaxBracket& bracket) {
  Extended a = ClipLineStep(bracket.A.Pos, 0);
  Extended b = ClipLineStep(bracket.B.Pos, 0);
  if (a == b) b = a + RandomUniform();
  Extended fa = EvaluateObjective(a);
  Extended fb = EvaluateObjective(b);
  if (fb > fa) {
    std::swap(a, b);
    std::swap(fa, fb);
  }
  Extended c = ClipLineStep(GrowthFactor * (b - a), b);
  Extended fc = EvaluateObjective(c);
  Extended u = 0, fu = 0;
  while (fc <= fb && ErrorNo <= 0 && !AbortFlag) {
    const Extended r = (b - a) * (fb - fc);
    const Extended q = (b - c) * (fb - fa);
    Extended den = std::fabs(q - r) > Tiny ? std::fabs(q - r) : Tiny;
    if (q - r < 0) den = -den;
    u = ClipLineStep(-((b - c) * q - (b - a) * r) / (2 * den), b);
    const Extended ulim = ClipLineStep(ParabolicLimit * (c - b), b);
    if ((b - u) * (u - c) > 0) {
      fu = EvaluateObjective(u);
      if (fu < fc) {
        a = b; fa = fb;
        b = u; fb = fu;
        break;
      }
      if (fu > fb) {
        c = u; fc = fu;
        break;
      }
      u = ClipLineStep(GrowthFactor * (c - b), c);
      fu = EvaluateObjective(u);
    } else if ((c - u) * (u - ulim) > 0) {
      fu = EvaluateObjective(u);
      if (fu < fc) {
        b = c; fb = fc;
        c = u; fc = fu;
        u = ClipLineStep(GrowthFactor * (c - b), c);
        fu = EvaluateObjective(u);
      }
    } else if ((u - ulim) * (ulim - c) >= 0) {
      if (ulim == b || ulim == c) break;
      u = ulim;
      fu = EvaluateObjective(u);
    } else {
      u = ClipLineStep(GrowthFactor * (c - b), c);
      fu = EvaluateObjective(u);
    }
    a = b; fa = fb;
    b = c; fb = fc;
    c = u; fc = fu;
  }
  if (a > b) {
    std::swap(a, b);
    std::swap(fa, fb);
  }
  if (b < c) {
    std::swap(b, c);
    std::swap(fb, fc);
  }
  if (a > c) {
    std::swap(a, c);
    std::swap(fa, fc);
  }
  if (a < 0 && 0 < b) {
    c = 0;
    fc = MinMaxBest;
  } else {
    c = (a + b) / 2;
  }
  bracket.A = {a, fa};
  bracket.B = {b, fb};
  bracket.C = {c, fc};
  bracket.U = {u, fu};
}

void TMinMaxRun::LineMinimize(Integer n, Extended& fret) {
  Extended s = 0;
  for (Integer i = 1; i <= n; ++i) s += Direction[i] * Direction[i];
  if (s > 0) {
    TMinMaxBracket bracket;
    bracket.A.Pos = 0;
    bracket.B.Pos = 1 / std::sqrt(s);
    BracketMinimum(bracket);
    Extended xmin = 0;
    fret = QuadraticSearch(bracket, xmin);
    for (Integer i = 1; i <= n; ++i) {
      Direction[i] = xmin * Direction[i];
      Base[i] += Direction[i];
      const Extended lower = Model.IndepLower(i);
      const Extended upper = Model.IndepUpper(i);
      if (Base[i] < lower) Base[i] = lower;
      if (Base[i] > upper) Base[i] = upper;
    }
  } else {
    fret = MinMaxBest + 1;
  }
}
