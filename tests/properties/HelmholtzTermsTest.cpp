#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/ErrorState.h"
#include "properties/helmholtz/HelmholtzTerms.h"
#include "properties/fluids/FluidClasses.h"
#include "properties/fluids/FluidTermTables.h"
#include "properties/helmholtz/stm_IAPWS.h"

namespace {

// The check state of the water formulation: 500 K, 838.025 kg/m3.
constexpr Extended Tau = 647.096L / 500;
constexpr Extended Delta = 838.025L / 322;

TEST(HelmholtzTermsTest, WaterMatchesTheCheckTableAtFiveHundredKelvin) {
  const HelmholtzDerivs r = EvaluateResidual(IAPWS95Residual(), Tau, Delta);
  EXPECT_NEAR(r.phi, -3.426932056816L, 1e-11);
  EXPECT_NEAR(r.d, -0.3643666503639L, 1e-11);
  EXPECT_NEAR(r.dd, 0.8560637009746L, 1e-11);
  EXPECT_NEAR(r.t, -5.814034352384L, 1e-11);
  EXPECT_NEAR(r.tt, -2.234407368843L, 1e-11);
  EXPECT_NEAR(r.dt, -1.121769146703L, 1e-11);
  // The ideal part carries the shorter n°1, n°2 of the water class: they
  // move phi° by 9e-10 and phi°_tau by 1.6e-10.
  const HelmholtzDerivs i = EvaluateIdeal(IAPWS95Ideal(), Tau, Delta);
  EXPECT_NEAR(i.phi, 2.047977334796L, 1e-9);
  EXPECT_NEAR(i.d, 0.3842367471137L, 1e-11);
  EXPECT_NEAR(i.dd, -0.1476378778326L, 1e-11);
  EXPECT_NEAR(i.t, 9.046111061752L, 1e-9);
  EXPECT_NEAR(i.tt, -1.932491850131L, 1e-11);
  EXPECT_EQ(i.dt, 0);
}

TEST(HelmholtzTermsTest, WaterClassFlagsPickTheirOutputsOnly) {
  stm_IAPWS water;
  Extended p = 1, d = 1, dd = 1, t = 1, tt = 1, dt = 1;
  water.ARESID(false, true, false, false, false, true, p, d, dd, t, tt, dt, Tau, Delta);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(dd, 0);
  EXPECT_NEAR(d, -0.3643666503639L, 1e-11);
  EXPECT_NEAR(dt, -1.121769146703L, 1e-11);
  water.AIDEAL(false, false, false, true, true, true, p, d, dd, t, tt, dt, Tau, Delta);
  EXPECT_EQ(dt, 0);
  EXPECT_NEAR(t, 9.046111061752L, 1e-9);
}

// Every analytic derivative agrees with a fine central difference of the
// level below, for each term kind, also near delta = 1 where the
// non-analytic terms need care.
TEST(HelmholtzTermsTest, AnalyticDerivativesAgreeWithDifferences) {
  HelmholtzResidualModel m;
  m.Terms = {{0.7L, 1, -0.5L},
             {-0.3L, 2, 1.5L, 1, 2},
             {0.2L, 3, 2, 1.3L, 1, 0.4L, 2},
             {-0.9L, 2, 1, 0, 0, 0, 0, 20, 1, 150, 1.21L}};
  m.NonAnalytic = {{-0.14874640856724L, 3.5L, 0.85L, 0.2L, 28, 700, 0.32L, 0.3L}};
  const Extended h = 1e-6L;
  for (Extended delta : {0.3L, 0.999L, 1.2L, 2.5L}) {
    for (Extended tau : {0.9L, 1.05L, 1.6L}) {
      auto at = [&](Extended t, Extended d) { return EvaluateResidual(m, t, d); };
      const HelmholtzDerivs r = at(tau, delta);
      const HelmholtzDerivs dp = at(tau, delta + h), dm = at(tau, delta - h);
      const HelmholtzDerivs tp = at(tau + h, delta), tm = at(tau - h, delta);
      const Extended scale = 1 + std::fabs(r.dd) + std::fabs(r.tt);
      EXPECT_NEAR(r.d, (dp.phi - dm.phi) / (2 * h), 1e-7L * scale) << tau << " " << delta;
      EXPECT_NEAR(r.dd, (dp.d - dm.d) / (2 * h), 1e-7L * scale) << tau << " " << delta;
      EXPECT_NEAR(r.t, (tp.phi - tm.phi) / (2 * h), 1e-7L * scale) << tau << " " << delta;
      EXPECT_NEAR(r.tt, (tp.t - tm.t) / (2 * h), 1e-7L * scale) << tau << " " << delta;
      EXPECT_NEAR(r.dt, (tp.d - tm.d) / (2 * h), 1e-7L * scale) << tau << " " << delta;
    }
  }
  HelmholtzIdealModel id;
  id.Terms = {{IdealKind::Lead, 1, 2},        {IdealKind::LogTau, 3, 0},  {IdealKind::PowerTau, 0.5L, -1.5L},
              {IdealKind::PlanckEinstein, 0.9L, 3}, {IdealKind::LogSinh, 0.4L, 1.2L}, {IdealKind::LogCosh, 0.6L, 0.8L}};
  const HelmholtzDerivs i = EvaluateIdeal(id, 1.3L, 0.7L);
  const HelmholtzDerivs ip = EvaluateIdeal(id, 1.3L + h, 0.7L), im = EvaluateIdeal(id, 1.3L - h, 0.7L);
  EXPECT_NEAR(i.t, (ip.phi - im.phi) / (2 * h), 1e-7);
  EXPECT_NEAR(i.tt, (ip.t - im.t) / (2 * h), 1e-7);
}

TEST(HelmholtzTermsTest, ZeroDensityIsFinite) {
  const HelmholtzDerivs r = EvaluateResidual(IAPWS95Residual(), 1.2L, 0);
  EXPECT_EQ(r.phi, 0);
  for (Extended v : {r.d, r.dd, r.t, r.tt, r.dt}) EXPECT_TRUE(std::isfinite(v));
  // phi_delta at zero density is the limit of small densities.
  EXPECT_NEAR(r.d, EvaluateResidual(IAPWS95Residual(), 1.2L, 1e-12L).d, 1e-9);
}

// The evaluator keeps each variable's factors and fills only what is asked;
// whatever the order of asking, each value has the bits of the one-pass sum.
TEST(HelmholtzTermsTest, EvaluatorGivesTheOnePassBitsInAnyOrderOfAsking) {
  HelmholtzResidualModel mixedModel;
  mixedModel.Terms = {{0.7L, 1, -0.5L},
                 {-0.3L, 2, 1.5L, 1, 2},
                 {0.2L, 3, 2, 1.3L, 1, 0.4L, 2},
                 {-0.9L, 2, 1, 0, 0, 0, 0, 20, 1, 150, 1.21L},
                 {0.1L, 2, 1, 0, 0, 0, 0, 20, 1, 150, 1.21L},
                 {0.05L, 70, 0.3L, 1, 2}};
  mixedModel.NonAnalytic = {{-0.14874640856724L, 3.5L, 0.85L, 0.2L, 28, 700, 0.32L, 0.3L}};
  const HelmholtzResidualModel& mixed = mixedModel;
  // Factors beside the power table's plain and exponential ones: a negative
  // whole power, a real l, l = 0 (no derivative of the exponential), a zero
  // power with an exponential, and tau factors with exponentials.
  HelmholtzResidualModel edgeModel;
  edgeModel.Terms = {{0.4L, -1, 2},           {-0.2L, 3, 1, 1, 1.5L}, {0.3L, 2, 0.5L, 0.7L, 0},
                     {0.1L, 0, 3, 1, 2},      {-0.6L, 4, -2, 0, 0, 0.8L, 2}, {0.25L, 1, 1.5L, 2, 3, 1.1L, 1}};
  const HelmholtzResidualModel& edges = edgeModel;
  // Points that keep tau or delta from the one before, and the special ones.
  const std::vector<std::pair<Extended, Extended>> points = {
      {1.2L, 0.5L}, {1.2L, 2.1L}, {1.2L, 0}, {0.8L, 0}, {0.8L, 1}, {1, 1}, {1, 2.5L}, {1.2L, 2.5L}, {1.2L, 2.5L}};
  const unsigned orders[][3] = {{NeedD, NeedT | NeedPhi, NeedAll},
                                {NeedPhi, NeedDD, NeedTT | NeedDT},
                                {NeedTT, NeedD, NeedDT},
                                {NeedAll, NeedD, NeedPhi}};
  const Extended HelmholtzDerivs::*fields[6] = {&HelmholtzDerivs::phi, &HelmholtzDerivs::d,  &HelmholtzDerivs::dd,
                                                 &HelmholtzDerivs::t,   &HelmholtzDerivs::tt, &HelmholtzDerivs::dt};
  for (const HelmholtzResidualModel* m : {&IAPWS95Residual(), &R134aResidual(), &CarbonDioxideResidual(), &mixed, &edges}) {
    HelmholtzEvaluator eval(m, &IAPWS95Ideal());
    for (size_t p = 0; p < points.size(); ++p) {
      const auto [tau, delta] = points[p];
      const HelmholtzDerivs want = EvaluateResidual(*m, tau, delta);
      for (unsigned need : orders[p % 4]) {
        const HelmholtzDerivs& got = eval.Residual(tau, delta, need);
        for (int i = 0; i < 6; ++i) {
          if (!(need & (1u << i))) continue;
          EXPECT_EQ(std::memcmp(&(got.*fields[i]), &(want.*fields[i]), 10), 0)
              << "value " << i << " at tau " << tau << " delta " << delta << ": " << got.*fields[i] << " "
              << want.*fields[i];
        }
      }
      // Each value asked alone at a point new to the evaluator: the parts
      // it skips must not change its bits.
      for (int i = 0; i < 6; ++i) {
        HelmholtzEvaluator alone(m, nullptr);
        const HelmholtzDerivs& got = alone.Residual(tau, delta, 1u << i);
        EXPECT_EQ(std::memcmp(&(got.*fields[i]), &(want.*fields[i]), 10), 0)
            << "value " << i << " alone at tau " << tau << " delta " << delta;
      }
      if (delta == 0) continue;
      const HelmholtzDerivs idWant = EvaluateIdeal(IAPWS95Ideal(), tau, delta);
      const HelmholtzDerivs& idGot = eval.Ideal(tau, delta);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(&(idGot.*fields[i]), &(idWant.*fields[i]), 10), 0) << i;
    }
    // Density searches at one temperature after another: phi_delta alone at
    // each new density, the first of each temperature a new tau as well.
    HelmholtzEvaluator search(m, nullptr);
    for (Extended tau : {1.1L, 0.95L, 1.1L})
      for (Extended delta : {0.4L, 0.41L, 1.3L, 2.2L}) {
        const Extended want = EvaluateResidual(*m, tau, delta).d;
        const Extended got = search.Residual(tau, delta, NeedD).d;
        EXPECT_EQ(std::memcmp(&got, &want, 10), 0) << "search at tau " << tau << " delta " << delta;
      }
  }
}

// A density search fills only the first delta derivatives at each new
// density; the values asked there afterwards (a state at the density the
// search ended on) have the one-pass bits, also at densities whose powers
// overflow, at zero and below it.
TEST(HelmholtzTermsTest, ValuesAfterASearchHaveTheOnePassBits) {
  const Extended HelmholtzDerivs::*fields[6] = {&HelmholtzDerivs::phi, &HelmholtzDerivs::d,  &HelmholtzDerivs::dd,
                                                 &HelmholtzDerivs::t,   &HelmholtzDerivs::tt, &HelmholtzDerivs::dt};
  HelmholtzResidualModel tableModel;  // power and exponential terms only, from the power table
  tableModel.Terms = {{0.5L, 1, 0}, {-0.2L, 3, 1.5L}, {0.1L, 0, 2}, {0.3L, 2, 1, 1, 1}, {-0.05L, 4, 2, 1, 3}};
  HelmholtzResidualModel powerModel;  // no exponential to hide an infinite power's slope
  powerModel.Terms = {{0.5L, 1, 0}, {-0.2L, 3, 1.5L}};
  const std::vector<Extended> deltas = {0.3L, 2.7L, 1e-300L, 1e400L, 1e1000L, 1e2000L, 0, -0.6L};
  const HelmholtzResidualModel* models[] = {&R134aResidual(), &CarbonDioxideResidual(), &tableModel, &powerModel};
  for (const HelmholtzResidualModel* m : models) {
    HelmholtzEvaluator eval(m, nullptr);
    const Extended tau = 1.3L;
    eval.Residual(tau, 0.9L, NeedD);  // the search's first density: its tau filled
    for (Extended delta : deltas) {
      const HelmholtzDerivs want = EvaluateResidual(*m, tau, delta);
      eval.Residual(tau, delta, NeedD);
      for (unsigned need : {unsigned(NeedD), NeedPhi | NeedT, unsigned(NeedTT), NeedDD | NeedDT}) {
        const HelmholtzDerivs& got = eval.Residual(tau, delta, need);
        for (int i = 0; i < 6; ++i) {
          if (!(need & (1u << i))) continue;
          EXPECT_EQ(std::memcmp(&(got.*fields[i]), &(want.*fields[i]), 10), 0)
              << "value " << i << " at delta " << delta << ": " << got.*fields[i] << " " << want.*fields[i];
        }
      }
    }
  }
}

// The ideal part keeps tt until asked: phi and t first, tt later at the
// same tau or with the residual's ln tau already taken, each to the bits
// of the one-pass sum, for every kind of term.
TEST(HelmholtzTermsTest, IdealSecondDerivativeAskedLaterHasTheOnePassBits) {
  HelmholtzIdealModel id;
  id.Terms = {{IdealKind::Lead, 1, 2},        {IdealKind::LogTau, 3, 0},  {IdealKind::PowerTau, 0.5L, -1.5L},
              {IdealKind::PlanckEinstein, 0.9L, 3}, {IdealKind::LogSinh, 0.4L, 1.2L}, {IdealKind::LogCosh, 0.6L, 0.8L},
              {IdealKind::PowerTau, -2, 0.25L}};
  HelmholtzResidualModel res;
  res.Terms = {{0.7L, 1, -0.5L}, {0.2L, 2, 1.25L}};
  for (const HelmholtzIdealModel* m : {static_cast<const HelmholtzIdealModel*>(&id), &IAPWS95Ideal()}) {
    HelmholtzEvaluator eval(&res, m);
    for (Extended tau : {1.3L, 0.7L, 0.7L, 2.5L}) {
      const Extended delta = 0.8L;
      const HelmholtzDerivs want = EvaluateIdeal(*m, tau, delta);
      eval.Residual(tau, delta, NeedT);  // ln tau taken on the residual's side
      const HelmholtzDerivs first = eval.Ideal(tau, delta, false);
      EXPECT_EQ(std::memcmp(&first.phi, &want.phi, 10), 0) << tau;
      EXPECT_EQ(std::memcmp(&first.t, &want.t, 10), 0) << tau;
      const HelmholtzDerivs& later = eval.Ideal(tau, delta);
      EXPECT_EQ(std::memcmp(&later.tt, &want.tt, 10), 0) << tau;
      EXPECT_EQ(std::memcmp(&later.phi, &want.phi, 10), 0) << tau;
      const HelmholtzDerivs& again = eval.Ideal(tau, 1.1L, false);
      const HelmholtzDerivs other = EvaluateIdeal(*m, tau, 1.1L);
      EXPECT_EQ(std::memcmp(&again.tt, &other.tt, 10), 0) << tau;
      EXPECT_EQ(std::memcmp(&again.phi, &other.phi, 10), 0) << tau;
    }
  }
}

// R134a remembers its last saturation pressure and estimated saturated
// densities: going back to a temperature gives the bits a new object
// gives, and a temperature at or below zero is refused each time.
TEST(HelmholtzTermsTest, R134aRememberedSaturationValuesAreThoseOfTheirTemperature) {
  R134a kept;
  for (Extended T : {250.0L, 300.0L, 250.0L, 360.0L, 360.0L, 300.0L}) {
    R134a fresh;
    const Extended p = kept.PSat(T, 0), pFresh = fresh.PSat(T, 1);
    EXPECT_EQ(std::memcmp(&p, &pFresh, 10), 0) << T;
    Extended l, v, lFresh, vFresh;
    ASSERT_TRUE(kept.SaturatedDensityEstimates(T, l, v));
    ASSERT_TRUE(fresh.SaturatedDensityEstimates(T, lFresh, vFresh));
    EXPECT_EQ(std::memcmp(&l, &lFresh, 10), 0) << T;
    EXPECT_EQ(std::memcmp(&v, &vFresh, 10), 0) << T;
    const Extended rf = kept.rho_f(T), rfFresh = R134a().rho_f(T);
    EXPECT_EQ(std::memcmp(&rf, &rfFresh, 10), 0) << T;
  }
  for (Extended T : {0.0L, -5.0L}) {
    ClearErrorState();
    EXPECT_EQ(kept.PSat(T, 0), -999);
    EXPECT_EQ(ErrorNo, 4);
  }
  ClearErrorState();
}

}  // namespace
