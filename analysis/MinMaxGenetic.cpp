// The genetic min/max method: decimal-digit genes, rank roulette, one- or
// two-point crossover, digit mutation with a rate adapted to the spread of
// the population, full replacement with elitism. It maximises the scaled
// objective over the unit box.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "analysis/MinMaxRun.h"
#include "core/ErrorState.h"
#include "solver/EvalFunctions.h"

namespace {

constexpr Integer GeneticMaxIndividuals = 256;
constexpr Integer GeneticMaxDigits = 6;

struct GeneticSettings {
  Integer np = 100, ngen = 500, nd = 6;
  Extended pcross = 0.85L;
  Integer mode = 2;
  Extended pmut = 0.005L, pmutmn = 0.0005L, pmutmx = 0.25L, fdif = 1;
  Integer plan = 1, elitism = 1, verbosity = 0;
};

Extended GeneticRandom() { return RandomUniform(); }

Integer RoundToInteger(Extended x) {
  const Extended r = RoundHalfEven(x);
  if (!(r > -2147483647.0L)) return -2147483647;
  if (r > 2147483647.0L) return 2147483647;
  return static_cast<Integer>(r);
}

GeneticSettings SetGeneticControl(const GeneticControlVector& c) {
  const Extended defaults[13] = {0, 100, 500, 6, 0.85L, 2, 0.005L, 0.0005L, 0.25L, 1, 1, 1, 0};
  Extended v[13];
  for (int i = 1; i <= 12; ++i) v[i] = c[i] < 0 ? defaults[i] : c[i];
  GeneticSettings g;
  g.np = RoundToInteger(v[1]);
  g.ngen = RoundToInteger(v[2]);
  g.nd = RoundToInteger(v[3]);
  g.pcross = v[4];
  g.mode = RoundToInteger(v[5]);
  g.pmut = v[6];
  g.pmutmn = v[7];
  g.pmutmx = v[8];
  g.fdif = v[9];
  g.plan = RoundToInteger(v[10]);
  g.elitism = RoundToInteger(v[11]);
  g.verbosity = RoundToInteger(v[12]);
  return g;
}

// ifit: individual numbers by ascending fitness; jfit: rank, 1 the fittest.
void RankPopulation(Integer np, const std::vector<Extended>& fitness, std::vector<Integer>& ifit,
                    std::vector<Integer>& jfit) {
  std::iota(ifit.begin() + 1, ifit.begin() + np + 1, 1);
  // An undefined fitness ranks below every number.
  auto key = [&](Integer i) { return std::isnan(fitness[i]) ? -INFINITY : fitness[i]; };
  std::stable_sort(ifit.begin() + 1, ifit.begin() + np + 1, [&](Integer a, Integer b) { return key(a) < key(b); });
  for (Integer i = 1; i <= np; ++i) jfit[ifit[i]] = np - i + 1;
}

Integer SelectParent(Integer np, const std::vector<Integer>& jfit, Extended fdif) {
  const Extended dice = GeneticRandom() * np * (np + 1);
  Extended rtfit = 0;
  for (Integer i = 1; i <= np; ++i) {
    rtfit += (np + 1) + fdif * (np + 1 - 2 * jfit[i]);
    if (rtfit >= dice) return i;
  }
  return np;
}

void EncodeGenes(Integer n, Integer nd, const MinMaxVector& ph, std::vector<Integer>& gn) {
  const Extended scale = std::pow(10.0L, static_cast<Extended>(nd));
  for (Integer k = 1; k <= n; ++k) {
    Extended x = ph[k];
    if (!(x >= 0)) x = 0;  // the digits code numbers from 0 up
    if (x > 10) x = 10;
    long long ip = static_cast<long long>(RoundHalfEven(x * scale));
    for (Integer j = nd; j >= 1; --j) {
      gn[(k - 1) * nd + j] = static_cast<Integer>(ip % 10);
      ip /= 10;
    }
  }
}

void DecodeGenes(Integer n, Integer nd, const std::vector<Integer>& gn, MinMaxVector& ph) {
  const Extended scale = std::pow(10.0L, static_cast<Extended>(-nd));
  for (Integer k = 1; k <= n; ++k) {
    long long ip = 0;
    for (Integer j = 1; j <= nd; ++j) ip = 10 * ip + gn[(k - 1) * nd + j];
    ph[k] = ip * scale;
  }
}

void CrossGenes(Integer n, Integer nd, Extended pcross, std::vector<Integer>& gn1, std::vector<Integer>& gn2) {
  if (!(pcross > GeneticRandom())) return;
  const Integer len = n * nd;
  Integer ispl = RoundToInteger(GeneticRandom() * len) + 1;
  Integer ispl2;
  if (GeneticRandom() < 0.5L) {
    ispl2 = len;
  } else {
    ispl2 = RoundToInteger(GeneticRandom() * len) + 1;
    if (ispl2 < ispl) std::swap(ispl, ispl2);
  }
  // A cut point drawn one past the string exchanges nothing beyond it.
  ispl2 = std::min(ispl2, len);
  for (Integer i = ispl; i <= ispl2; ++i) std::swap(gn1[i], gn2[i]);
}

void MutateGenes(Integer n, Integer nd, Extended pmut, std::vector<Integer>& gn) {
  for (Integer i = 1; i <= n * nd; ++i)
    if (pmut > GeneticRandom()) gn[i] = RoundToInteger(GeneticRandom() * 10);
}

}  // namespace

void TMinMaxRun::GeneticMethod(Integer n, const GeneticControlVector& control, MinMaxVector& u, Integer& endCode,
                               Extended& fbest) {
  GeneticSettings c = SetGeneticControl(control);
  endCode = 0;
  if (Model.ProgressExists()) Model.ProgressSetBarMaximum(c.ngen);
  // No individual at all leaves nothing to rank or return.
  if (n > MinMaxIndependentListSize || c.np > GeneticMaxIndividuals || c.nd > GeneticMaxDigits || c.np < 1 ||
      c.nd < 1) {
    ErrorText = " Number of parameters, population, or genes too large";
    SetError(100);
    endCode = -1;
    return;
  }
  const Integer np = c.np;
  std::vector<MinMaxVector> ph(static_cast<std::size_t>(np + 1)), newph(static_cast<std::size_t>(np + 1));
  std::vector<Extended> fitness(static_cast<std::size_t>(np + 1), 0);
  std::vector<Integer> ifit(static_cast<std::size_t>(np + 1), 0), jfit(static_cast<std::size_t>(np + 1), 0);
  std::vector<Integer> gn1(static_cast<std::size_t>(n * c.nd + 1), 0), gn2(gn1.size(), 0);

  // Initial population: the current point and random members.
  // Generation 0 before the first line is logged, not after.
  MinMaxGeneration = 0;
  for (Integer k = 1; k <= n; ++k) ph[1][k] = u[k];
  fitness[1] = EvaluateObjectiveScaled(ph[1]);
  Integer filled = 1;
  for (Integer i = 2; i <= np && ErrorNo <= 0; ++i) {
    for (Integer k = 1; k <= n; ++k) ph[i][k] = GeneticRandom();
    fitness[i] = EvaluateObjectiveScaled(ph[i]);
    filled = i;
  }
  // Cut short by an error: the rest are random and rank last, unevaluated.
  for (Integer i = filled + 1; i <= np; ++i) {
    for (Integer k = 1; k <= n; ++k) ph[i][k] = GeneticRandom();
    fitness[i] = -MinMaxNotSet;
  }
  RankPopulation(np, fitness, ifit, jfit);

  Extended pmut = c.pmut;
  Integer done = 0;
  for (Integer ig = 1; ig <= c.ngen && !StopFlag; ++ig) {
    MinMaxGeneration = ig;
    Model.ProgressSetBarPosition(ig);
    for (Integer p = 1; p <= np / 2; ++p) {
      const Integer ip1 = SelectParent(np, jfit, c.fdif);
      Integer ip2 = SelectParent(np, jfit, c.fdif);
      while (ip2 == ip1) ip2 = SelectParent(np, jfit, c.fdif);
      EncodeGenes(n, c.nd, ph[ip1], gn1);
      EncodeGenes(n, c.nd, ph[ip2], gn2);
      CrossGenes(n, c.nd, c.pcross, gn1, gn2);
      MutateGenes(n, c.nd, pmut, gn1);
      MutateGenes(n, c.nd, pmut, gn2);
      DecodeGenes(n, c.nd, gn1, newph[2 * p - 1]);
      DecodeGenes(n, c.nd, gn2, newph[2 * p]);
    }
    // An odd population's last slot gets no offspring: it keeps its member.
    if (np % 2 == 1) newph[np] = ph[np];

    // Replace the generation, keeping the best individual.
    const Extended f = EvaluateObjectiveScaled(newph[1]);
    if (fitness[ifit[np]] > f) newph[1] = ph[ifit[np]];
    for (Integer i = 1; i <= np; ++i) {
      ph[i] = newph[i];
      fitness[i] = EvaluateObjectiveScaled(ph[i]);
    }
    RankPopulation(np, fitness, ifit, jfit);

    // Adapt the mutation rate to the spread between the best and the median.
    const Extended b = fitness[ifit[np]];
    const Extended m = fitness[ifit[std::max<Integer>(1, np / 2)]];
    if (b + m != 0) {
      const Extended rdif = std::fabs(b - m) / (b + m);
      if (rdif <= 0.05L)
        pmut = std::min(c.pmutmx, 1.5L * pmut);
      else if (rdif >= 0.25L)
        pmut = std::max(c.pmutmn, pmut / 1.5L);
    }
    done = ig;
  }
  u = ph[ifit[np]];
  fbest = fitness[ifit[np]];
  MinMaxSettings.GenerationsDone = done;
  if (ErrorNo <= 0) EvaluateObjectiveScaled(u);
}
