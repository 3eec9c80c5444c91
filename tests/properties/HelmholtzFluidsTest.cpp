#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "properties/HelmholtzFixture.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroupB.h"
#include "properties/fluids/ShortForm.h"
#include "support/PhaseEquilibrium.h"

namespace {

// Independent evaluations of each fluid's equation: the critical pressure of
// the equation, a dense liquid (state 1) and a gas (state 2) with T, rho, p,
// cv, cp, w, viscosity and conductivity (0: not given), the h and s
// differences, and the equal-area saturation at 0.8 and 0.95 TCC.
struct FluidState {
  Extended T, rho, p, cv, cp, w, eta, lambda;
};
struct SaturationState {
  Extended T, p, rhoL, rhoV;
};
struct FluidCheck {
  Integer No;
  const char* Name;
  Extended pc;
  FluidState s1, s2;
  Extended dh, ds;
  SaturationState sat[2];
};

// The file prints eight significant digits.
constexpr Extended PrintedDigits = 6e-8L;

const FluidCheck Checks[] = {
#include "properties/HelmholtzFluidChecks.inc"
};

class HelmholtzFluidsTest : public HelmholtzFixture {
 protected:
  GenEOS* Fluid(Integer n) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(n, o);
    objects_.push_back(o);
    return dynamic_cast<GenEOS*>(o);
  }
  static Extended Rel(Extended a, Extended b) { return std::fabs(a / b - 1); }
};

TEST_F(HelmholtzFluidsTest, EachFluidMatchesItsIndependentEvaluation) {
  for (const FluidCheck& c : Checks) {
    SCOPED_TRACE(c.Name);
    GenEOS* f = Fluid(c.No);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(HelmholtzClassName(c.No), c.Name);
    const Inputs crit{{cT, f->TCC}, {cV, f->VCC}};
    const Extended pc = Call(f, &PropertyObject::Pressure, crit);
    EXPECT_LT(Rel(pc, c.pc), PrintedDigits);
    std::printf("%-14s P(TCC, 1/VCC) %.2f kPa, PCC %.2f kPa (%+.3f %%)\n", c.Name, double(pc), double(f->PCC),
                double(100 * (pc / f->PCC - 1)));
    Extended h[2], s[2];
    int k = 0;
    for (const FluidState& st : {c.s1, c.s2}) {
      SCOPED_TRACE(k == 0 ? "liquid" : "gas");
      const Inputs in{{cT, st.T}, {cV, 1 / st.rho}};
      const Extended p = Call(f, &PropertyObject::Pressure, in);
      // A liquid's pressure is compared as its compressibility factor.
      EXPECT_LT(std::fabs(p - st.p) * f->MW / (st.rho * f->R * st.T), PrintedDigits) << double(p);
      EXPECT_LT(Rel(Call(f, &PropertyObject::CVF, in), st.cv), 1e-6L);
      EXPECT_LT(Rel(Call(f, &PropertyObject::SpecHeat, in), st.cp), 1e-6L);
      EXPECT_LT(Rel(Call(f, &PropertyObject::SoundSpeed, in), st.w), 1e-6L);
      if (st.eta != 0) EXPECT_LT(Rel(Call(f, &PropertyObject::Viscosity, in), st.eta), 2e-6L);
      if (st.lambda != 0) EXPECT_LT(Rel(Call(f, &PropertyObject::Conductivity, in), st.lambda), 1e-5L);
      h[k] = Call(f, &PropertyObject::Enthalpy, in);
      s[k] = Call(f, &PropertyObject::Entropy, in);
      EXPECT_EQ(ErrorNo, 0);
      ++k;
    }
    EXPECT_LT(Rel(h[1] - h[0], c.dh), 1e-6L);
    EXPECT_LT(Rel(s[1] - s[0], c.ds), 1e-6L);
    for (const SaturationState& sat : c.sat) {
      if (sat.T == 0) continue;  // a pseudo-pure fluid has no equal-area saturation
      SCOPED_TRACE(std::to_string(double(sat.T)) + " K");
      const PhaseEquilibrium eq = SolvePhaseEquilibrium(*f, sat.T, f->rho_f(sat.T), f->rho_g(sat.T));
      EXPECT_TRUE(eq.Converged);
      EXPECT_LT(Rel(eq.P, sat.p), 1e-6L);
      EXPECT_LT(Rel(eq.rhoL, sat.rhoL), 1e-6L);
      EXPECT_LT(Rel(eq.rhoV, sat.rhoV), 1e-6L);
      // The program's own saturation comes from the ancillaries.
      const Extended dp = f->PSat(sat.T, 0) / sat.p - 1, dv = f->rho_g(sat.T) / sat.rhoV - 1;
      std::printf("%-14s %9.4f K  PSat %+.4f %%  rho'' %+.4f %%\n", c.Name, double(sat.T), double(100 * dp),
                  double(100 * dv));
      // Helium's fits are the loosest: +0.8 % in PSat, +3.3 % in rho'' at 0.95 TCC.
      EXPECT_LT(std::fabs(dp), 0.01L);
      EXPECT_LT(std::fabs(dv), 0.035L);
    }
    EXPECT_EQ(ErrorNo, 0);
    ClearErrorState();
  }
}

TEST_F(HelmholtzFluidsTest, CatalogueAnswersEveryClassNumberAndTheAliases) {
  // The four fluids listed under two names keep one number for cache and reference.
  const Integer aliases[4][2] = {{41, 50}, {43, 29}, {39, 52}, {40, 54}};
  for (const auto& a : aliases) {
    EXPECT_EQ(HelmholtzFluidID(a[0]), a[1]);
    EXPECT_EQ(HelmholtzFluidID(a[1]), a[1]);
    EXPECT_EQ(HelmholtzClassName(a[0]), HelmholtzClassName(a[1]));
  }
  int classes = 0;
  for (Integer n = 1; n < 150; ++n)
    if (!HelmholtzClassName(n).empty() && HelmholtzFluidID(n) == n) ++classes;
  EXPECT_EQ(classes, 74);
  EXPECT_TRUE(HelmholtzClassName(1).empty());
  EXPECT_TRUE(HelmholtzClassName(56).empty());
}

PropertyObject* FurtherFluid(Integer n) { return n == 75 ? new PropertyObject() : nullptr; }

TEST_F(HelmholtzFluidsTest, ClassesBuiltElsewhereComeFromTheRegisteredMaker) {
  // Without a maker a class not built here is not available.
  RegisterHelmholtzFluidFactory(nullptr);
  EXPECT_EQ(CreateHelmholtzFluid(75), nullptr);
  EXPECT_EQ(CreateHelmholtzFluid(52), nullptr);
  RegisterHelmholtzFluidFactory(FurtherFluid);
  PropertyObject* xenon = CreateHelmholtzFluid(75);
  EXPECT_NE(xenon, nullptr);
  delete xenon;
  EXPECT_EQ(CreateHelmholtzFluid(52), nullptr);
  // Numbers outside the catalogue never reach the maker; own classes come first.
  EXPECT_EQ(CreateHelmholtzFluid(1), nullptr);
  PropertyObject* nitrogen = CreateHelmholtzFluid(28);
  EXPECT_NE(dynamic_cast<GenEOS*>(nitrogen), nullptr);
  delete nitrogen;
  RegisterHelmholtzFluidFactory(CreateHelmholtzFluidGroupB);
  // Through the factory an unbuilt class answers "not available".
  PropertyObject* propane = nullptr;
  CreatePropertyObject(52, propane);
  ASSERT_NE(propane, nullptr);
  objects_.push_back(propane);
  EXPECT_EQ(Call(propane, &PropertyObject::Pressure, {{cT, 300}, {cV, 0.1L}}), -999);
  EXPECT_GT(ErrorNo, 0);
  ClearErrorState();
}

}  // namespace

namespace {

// p = rho R T / M (1 + delta d phi_r / d delta) of a short form, kPa.
Extended ShortFormPressure(const HelmholtzResidualModel& m, Extended MW, Extended R, Extended TCC, Extended rhoc,
                           Extended T, Extended rho) {
  const Extended delta = rho / rhoc;
  return rho * R / MW * T * (1 + delta * EvaluateResidual(m, TCC / T, delta).d);
}

TEST(ShortForms, BothVariantsReproducePublishedEquations) {
  // Toluene (non-polar) and acetone (polar) at their critical and gas states.
  const Extended toluene[12] = {0.96464L, -2.7855L,   0.86712L,  -0.1886L,  0.11804L,   0.00025181L,
                                0.57196L, -0.029287L, -0.43351L, -0.1254L,  -0.028207L, 0.014076L};
  const HelmholtzResidualModel np = ShortFormResidual(ShortFormKind::NonPolar, toluene);
  EXPECT_NEAR(ShortFormPressure(np, 92.138L, 8.31451L, 591.75L, 291.99L, 591.75L, 291.99L) / 4126.4786L, 1, 6e-8);
  EXPECT_NEAR(ShortFormPressure(np, 92.138L, 8.31451L, 591.75L, 291.99L, 700, 58.398L) / 3089.6254L, 1, 6e-8);
  const Extended acetone[12] = {0.90041L,   -2.1267L, -0.083409L, 0.065683L,  0.00016527L, -0.039663L,
                                0.72085L,   0.0092318L, -0.17217L, -0.14961L, -0.076124L,  -0.018166L};
  const HelmholtzResidualModel p = ShortFormResidual(ShortFormKind::Polar, acetone);
  const Extended rhoc = 4.7L * 58.07914L;
  EXPECT_NEAR(ShortFormPressure(p, 58.07914L, 8.314472L, 508.1L, rhoc, 508.1L, rhoc) / 4692.4159L, 1, 6e-8);
  EXPECT_NEAR(ShortFormPressure(p, 58.07914L, 8.314472L, 508.1L, rhoc, 550, 54.594L) / 3311.2357L, 1, 6e-8);
}

}  // namespace
