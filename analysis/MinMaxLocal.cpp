// The local multi-variable min/max methods: Nelder-Mead simplex, direct
// search along a direction set and variable metric with numerical gradients.
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/MinMaxRun.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "solver/EvalFunctions.h"

namespace {

using Matrix = std::vector<MinMaxVector>;  // rows 1..20 of entries 1..20

// Moves the coordinates into the bounds; true when one changed.
Boolean ClampPointToBounds(const TMinMaxModel& model, Integer n, MinMaxVector& p) {
  Boolean changed = false;
  for (Integer i = 1; i <= n; ++i) {
    const Extended lower = model.IndepLower(i);
    const Extended upper = model.IndepUpper(i);
    if (p[i] < lower) {
      p[i] = lower;
      changed = true;
    } else if (p[i] > upper) {
      p[i] = upper;
      changed = true;
    }
  }
  return changed;
}

// The start point of a line method: a variable at exactly 0 starts inside its bounds.
void StartPoint(const TMinMaxModel& model, Integer n, MinMaxVector& base) {
  for (Integer i = 1; i <= n; ++i) {
    const Extended v = model.IndepValue(i);
    base[i] = v == 0 ? 0.34L * model.IndepLower(i) + 0.66L * model.IndepUpper(i) : v;
  }
}

}  // namespace

void TMinMaxRun::FinishAtBestPoint(Integer n) {
  for (Integer i = 1; i <= n; ++i) Model.SetIndepValue(i, MinMaxBestPoint[i]);
  const Boolean abort = AbortFlag;
  AbortFlag = false;
  if (abort) Model.SetCursor(MinMaxCursor::ArrowHourglass);
  const MinMaxVector best = MinMaxBestPoint;
  EvaluateObjectiveVector(best);
  AbortFlag = abort;
}

// ---- Nelder-Mead ------------------------------------------------------------------------

void TMinMaxRun::NelderMeadMethod(Integer n) {
  MinMaxSettings.CallCount = 0;
  NelderMeadSearch(n, false, MinMaxSettings.MaxCalls);
}

void TMinMaxRun::NelderMeadFinish(Integer n, Integer callLimit) { NelderMeadSearch(n, true, callLimit); }

void TMinMaxRun::NelderMeadSearch(Integer n, Boolean local, Integer callLimit) {
  std::vector<MinMaxVector> p(static_cast<std::size_t>(n + 1));
  std::vector<Extended> y(static_cast<std::size_t>(n + 1));
  for (Integer i = 1; i <= n; ++i) p[0][i] = Model.IndepValue(i);
  for (Integer j = 1; j <= n; ++j)
    for (Integer i = 1; i <= n; ++i) {
      const Extended lower = Model.IndepLower(i);
      p[j][i] = local ? p[0][i] : lower + RandomUniform() * (Model.IndepUpper(i) - lower);
    }
  // A local start evaluates only the first point: its simplex is built below
  // as a new start's is, small and along the variables.
  for (Integer j = 0; j <= (local ? 0 : n); ++j) y[j] = EvaluateObjectiveVector(p[j]);

  Integer ilo = 0, ihi = 0, nlo = 0, nhi = 0;
  auto findExtremes = [&]() {
    ilo = 0;
    ihi = 0;
    for (Integer j = 1; j <= n; ++j) {
      if (y[j] < y[ilo]) ilo = j;
      if (y[j] > y[ihi]) ihi = j;
    }
    nlo = ihi;
    nhi = ilo;
    for (Integer j = 0; j <= n; ++j) {
      if (j != ilo && y[j] < y[nlo]) nlo = j;
      if (j != ihi && y[j] > y[nhi]) nhi = j;
    }
  };
  if (local) y = std::vector<Extended>(static_cast<std::size_t>(n + 1), y[0]);
  findExtremes();
  const Extended tol = MinMaxSettings.RelTolerance;
  // The spread is judged against the simplex as it now stands: a scale taken
  // once from the start simplex, spread over wide bounds, would accept a
  // simplex far from the optimum.
  auto scale = [&]() { return std::fabs(y[ihi]) >= tol ? std::fabs(y[ihi]) : Extended(1); };
  // A new start (below) asks a tenth of the spread: a simplex may meet the
  // tolerance while all its points lie above the optimum by about as much.
  Extended spread = tol;
  auto converged = [&]() { return !(y[ihi] > y[ilo] + spread * scale()); };

  MinMaxVector c{}, r{}, e{}, k{};
  Extended yr = 0;
  auto accept = [&]() {
    p[ihi] = r;
    y[ihi] = yr;
  };
  // A simplex whose spread meets the tolerance may have flattened short of
  // the optimum: it starts again from its best point, along the variables,
  // until a new start gains nothing.
  auto restart = [&]() {
    const MinMaxVector best = p[ilo];
    const Extended yBest = y[ilo];
    MinMaxVector extent{};
    for (Integer j = 0; j <= n; ++j)
      for (Integer i = 1; i <= n; ++i) extent[i] = std::max(extent[i], std::fabs(p[j][i] - best[i]));
    p[0] = best;
    y[0] = yBest;
    for (Integer j = 1; j <= n; ++j) {
      p[j] = best;
      // At least the distance over which the tolerance can tell values apart.
      const Extended step = std::max(extent[j], std::sqrt(tol) * std::max<Extended>(std::fabs(best[j]), 1));
      p[j][j] = best[j] + step <= Model.IndepUpper(j) ? best[j] + step : best[j] - step;
      y[j] = EvaluateObjectiveVector(p[j]);
    }
    findExtremes();
  };
  if (local) restart();
  Extended startBest = y[ilo];
  // Each start makes at least 5n evaluations.
  Integer passStart = local ? MinMaxSettings.CallCount : 0;
  for (Integer starts = 1;; ++starts) {
    while (((!converged() && MinMaxSettings.CallCount < callLimit) ||
            MinMaxSettings.CallCount < passStart + 5 * n) &&
           !AbortFlag) {
      // A model without unknowns is never solved, so the count would not move.
      if (!Model.HasUnknowns()) break;
      if (ErrorNo > 0 && !MinMaxSettings.StopIfError) ErrorNo = 0;

      // Reflect the worst point through the centroid of the others.
      for (Integer i = 1; i <= n; ++i) {
        Extended sum = 0;
        for (Integer j = 0; j <= n; ++j) sum += p[j][i];
        c[i] = (sum - p[ihi][i]) / n;
        r[i] = 2 * c[i] - p[ihi][i];
      }
      if (ClampPointToBounds(Model, n, r)) {
        Extended t = 2;
        for (Integer i = 1; i <= n; ++i) {
          const Extended ratio = c[i] != 0 ? (r[i] + p[ihi][i]) / c[i] : 2;
          t = std::min(t, ratio);
        }
        for (Integer i = 1; i <= n; ++i) r[i] = t * c[i] - p[ihi][i];
      }
      yr = EvaluateObjectiveVector(r);

      if (yr < y[nhi]) {
        if (yr > y[nlo]) {
          accept();
        } else {
          for (Integer i = 1; i <= n; ++i) e[i] = 2 * r[i] - c[i];
          if (ClampPointToBounds(Model, n, e)) {
            Extended t = 2;
            for (Integer i = 1; i <= n; ++i) {
              const Extended ratio = r[i] != 0 ? (e[i] + c[i]) / r[i] : 2;
              t = std::min(t, ratio);
            }
            for (Integer i = 1; i <= n; ++i) e[i] = t * r[i] - c[i];
          }
          const Extended ye = EvaluateObjectiveVector(e);
          if (ye < y[nlo]) {
            p[ihi] = e;
            y[ihi] = ye;
          } else {
            accept();
          }
        }
      } else {
        if (yr < y[ihi]) accept();
        for (Integer i = 1; i <= n; ++i) k[i] = (p[ihi][i] + c[i]) / 2;
        const Extended yk = EvaluateObjectiveVector(k);
        if (yk < y[ihi]) {
          p[ihi] = k;
          y[ihi] = yk;
        } else {
          for (Integer j = 0; j <= n; ++j) {
            if (j == ilo) continue;
            for (Integer i = 1; i <= n; ++i) p[j][i] = (p[j][i] + p[ilo][i]) / 2;
            y[j] = EvaluateObjectiveVector(p[j]);
          }
        }
      }
      findExtremes();
      if (ErrorNo > 0 && MinMaxSettings.StopIfError) break;
    }
    const Boolean gained = starts == 1 || y[ilo] < startBest;
    if (!gained || starts > 20 || !converged() || ErrorNo > 0 || AbortFlag || !Model.HasUnknowns() ||
        MinMaxSettings.CallCount + 5 * n > callLimit)
      break;
    startBest = y[ilo];
    spread = tol / 10;
    passStart = MinMaxSettings.CallCount;
    restart();
  }
  spread = tol;
  const Boolean outOfCalls = !converged() && MinMaxSettings.CallCount >= callLimit;
  FinishAtBestPoint(n);
  // Stopped by the call limit short of the tolerance: the driver's question
  // (or, unattended, its error), never the simplex's best point as an optimum.
  if (outOfCalls && ErrorNo <= 0 && !AbortFlag && Model.HasUnknowns()) SetError(OptimumCallLimitError);
}

// ---- direct search ----------------------------------------------------------------------

void TMinMaxRun::DirectSearchMethod(Integer n) {
  StartPoint(Model, n, Base);
  Matrix d(static_cast<std::size_t>(n + 1));  // d[j] is direction j
  auto resetDirections = [&]() {
    for (Integer j = 1; j <= n; ++j) {
      d[j].fill(0);
      d[j][j] = 1;
    }
  };
  resetDirections();
  Direction = d[n];
  Extended fret = EvaluateObjective(0);
  Integer k = 0;
  while (ErrorNo <= 0 && !AbortFlag) {
    if (++k > n + 1) {
      k = 1;
      resetDirections();
    }
    const MinMaxVector p0 = Base;
    for (Integer j = 1; j <= n; ++j) {
      Direction = d[n + 1 - j];
      LineMinimize(n, fret);
    }
    Direction = d[n];
    LineMinimize(n, fret);
    MinMaxVector s{};
    Extended sum = 0;
    for (Integer i = 1; i <= n; ++i) {
      s[i] = Base[i] - p0[i];
      sum += s[i] * s[i];
    }
    const Extended norm = sum == 0 ? 1 : std::sqrt(sum);
    for (Integer i = 1; i <= n; ++i) s[i] /= norm;
    for (Integer j = 1; j < n; ++j) d[j] = d[j + 1];
    d[n] = s;
    // Converged when the whole sweep moved no coordinate by more than the
    // relative tolerance: norm times the unit S is that move. Testing norm
    // against the last line step instead multiplies two lengths, and a sweep
    // whose last line barely moves ended the run far from the optimum.
    Direction = s;
    if (LineStepConverged(norm)) {
      // Directions replaced by steps along a curved valley may no longer span
      // every variable: a still sweep proves the optimum only along the unit
      // directions, so the others get one more sweep from those first.
      if (k > 1) {
        k = n + 1;
        continue;
      }
      fret = EvaluateObjectiveVector(Base);
      break;
    }
  }
  FinishAtBestPoint(n);
}

// ---- variable metric --------------------------------------------------------------------

Extended TMinMaxRun::PerturbedValue(Extended upper, Extended lower, Extended h, Extended v) const {
  Extended x = std::fabs(v) > 1E-10L ? (1 + h) * v : h;
  if (x < lower)
    x = lower + 1E-20L;
  else if (x > upper)
    x = upper - 1E-20L;
  return x;
}

void TMinMaxRun::ObjectiveGradient(MinMaxVector& g) {
  for (Integer i = 1; i <= N; ++i) {
    const Extended lower = Model.IndepLower(i);
    const Extended upper = Model.IndepUpper(i);
    Model.SetIndepValue(i, std::clamp(Base[i], std::min(lower, upper), std::max(lower, upper)));
  }
  auto solvedValue = [&]() {
    if (ErrorNo <= 0 && Model.HasUnknowns()) SolveForObjective();
    const Extended f = Model.ObjectiveValue() * MinMaxSign;
    Model.ResetIterationCounter();
    return f;
  };
  for (Integer i = 1; i <= N; ++i) {
    const Extended v = Model.IndepValue(i);
    const Extended lower = Model.IndepLower(i);
    const Extended upper = Model.IndepUpper(i);
    const Extended xm = PerturbedValue(upper, lower, -1E-4L, v);
    Model.SetIndepValue(i, xm);
    const Extended fm = solvedValue();
    const Extended xp = PerturbedValue(upper, lower, 1E-4L, v);
    Model.SetIndepValue(i, xp);
    const Extended fp = solvedValue();
    g[i] = xm != xp ? (fm - fp) / (xm - xp) : 0;
    Model.SetIndepValue(i, v);
  }
}

void TMinMaxRun::VariableMetricMethod(Integer n) {
  Extended fret = 0;
  StartPoint(Model, n, Base);
  Extended fp = EvaluateObjectiveVector(Base);
  MinMaxVector g{}, dg{}, hdg{};
  ObjectiveGradient(g);
  Matrix h(static_cast<std::size_t>(n + 1));
  Integer its = 0;
  auto resetInverseHessian = [&]() {
    for (Integer i = 1; i <= n; ++i) {
      h[i].fill(0);
      h[i][i] = 1;
    }
    its = 0;
  };
  resetInverseHessian();
  for (Integer i = 1; i <= n; ++i) Direction[i] = -g[i];
  while (ErrorNo <= 0 && !AbortFlag) {
    ++its;
    LineMinimize(n, fret);
    const MinMaxVector& xi = Direction;
    if (2 * std::fabs(fret - fp) <= 1E-7L * (std::fabs(fret) + std::fabs(fp) + 1E-15L)) break;
    dg = g;
    ObjectiveGradient(g);
    for (Integer i = 1; i <= n; ++i) dg[i] = g[i] - dg[i];
    for (Integer i = 1; i <= n; ++i) {
      hdg[i] = 0;
      for (Integer j = 1; j <= n; ++j) hdg[i] += h[i][j] * dg[j];
    }
    Extended fac = 0, fae = 0;
    for (Integer i = 1; i <= n; ++i) {
      fac += dg[i] * xi[i];
      fae += dg[i] * hdg[i];
    }
    if (std::fabs(fac) < 1E-30L) {
      fac = 1E-6L;
      its = n + 1;
    }
    fac = 1 / fac;
    if (std::fabs(fae) < 1E-30L) {
      fae = 1E-6L;
      its = n + 1;
    }
    const Extended fad = 1 / fae;
    for (Integer i = 1; i <= n; ++i) dg[i] = fac * xi[i] - fad * hdg[i];
    if (its > n && fret < fp) {
      resetInverseHessian();
    } else {
      for (Integer i = 1; i <= n; ++i)
        for (Integer j = 1; j <= n; ++j)
          h[i][j] += fac * xi[i] * xi[j] - fad * hdg[i] * hdg[j] + fae * dg[i] * dg[j];
    }
    fp = fret;
    for (Integer i = 1; i <= n; ++i) {
      Extended sum = 0;
      for (Integer j = 1; j <= n; ++j) sum += h[i][j] * g[j];
      Direction[i] = -sum;
    }
  }
  FinishAtBestPoint(n);
}
