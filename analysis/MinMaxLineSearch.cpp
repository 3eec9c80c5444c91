// One-dimensional minimisation of the min/max objective: golden section and
// safeguarded parabolic search on an interval, bracketing and minimisation
// along the run's line direction.
#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/MinMaxRun.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "solver/EvalFunctions.h"

namespace {

constexpr Extended GoldenFactor = 0.61803399L;
constexpr Extended GrowthFactor = 1.618034L;
constexpr Extended ParabolicLimit = 100;
constexpr Extended Tiny = 1E-20L;

Boolean SearchMustEnd() { return ErrorNo > 0 || AbortFlag; }

}  // namespace

Extended TMinMaxRun::GoldenSectionSearch(TMinMaxBracket bracket, Extended& xbest) {
  const Extended a = bracket.A.Pos;
  const Extended b = bracket.B.Pos;
  Extended h = std::fabs(a - b) * GoldenFactor;
  Extended x1 = b - h;
  Extended f1 = EvaluateObjective(x1);
  Extended x2 = a + h;
  Extended f2 = EvaluateObjective(x2);
  Extended xl = x1, fl = f1;
  do {
    h *= GoldenFactor;
    if (f1 <= f2) {
      const Extended oldX2 = x2;
      x2 = x1;
      f2 = f1;
      x1 = oldX2 - h;
      f1 = EvaluateObjective(x1);
      xl = x1;
      fl = f1;
    } else {
      const Extended oldX1 = x1;
      x1 = x2;
      f1 = f2;
      x2 = oldX1 + h;
      f2 = EvaluateObjective(x2);
      xl = x2;
      fl = f2;
    }
  } while (!(SearchMustEnd() || h < MinMaxSettings.RelTolerance));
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
      d = GoldenFactor * e;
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
