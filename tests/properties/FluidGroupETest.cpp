/*
 * Checks another group of Helmholtz-energy fluids, with the fixture registering a factory that
 * asks group B before group E. Reference values come from an included table and are compared by a
 * shared helper whose tolerances can be widened for single fluids. The remaining tests cover
 * object creation, critical constants, the saturation fits at and above the critical temperature,
 * and the errors given for constants a fluid does not have. ErrorNo is cleared after each expected
 * error so that the next check starts clean.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "properties/HelmholtzFixture.h"
#include "properties/HelmholtzFluidCheck.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/fluids/FluidGroupB.h"
#include "properties/fluids/FluidGroupE.h"

namespace {

// The included file supplies the rows of the initializer, so it has to hold only entries that fit
// FluidCheck.
const FluidCheck GroupEChecks[] = {
#include "properties/FluidGroupEChecks.inc"
};

const Integer GroupE[] = {105, 106, 127, 129, 109, 130, 136, 131, 132, 133, 134, 126, 135};

PropertyObject* GroupsBAndE(Integer n) {
  PropertyObject* o = CreateHelmholtzFluidGroupB(n);
  return o != nullptr ? o : CreateHelmholtzFluidGroupE(n);
}

class FluidGroupETest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    HelmholtzFixture::SetUp();
    RegisterHelmholtzFluidFactory(GroupsBAndE);
  }
  void TearDown() override {
    HelmholtzFixture::TearDown();
    RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
  }
};

TEST_F(FluidGroupETest, EachFluidMatchesItsIndependentEvaluation) {
  for (const FluidCheck& c : GroupEChecks) {
    // Made anew for each fluid, so a tolerance widened for one does not carry over to the next.
    CheckTolerances tol;
    if (c.No == 105) {
      // The siloxane's fits: +1.6 % in PSat and +3.7 % in rho'' at 0.95 TCC.
      tol.PSat = 0.02L;
      tol.rhoV = 0.04L;
    } else if (c.No == 134) {
      // Its PSat fit is good to 2 %.
      tol.PSat = 0.02L;
    } else if (c.No == 135) {
      tol.liquidZ = 2.5e-7L;
    }
    ExpectMatchesIndependentEvaluation(Fluid(c.No), c, tol);
  }
}

TEST_F(FluidGroupETest, OnlyItsOwnNumbersMakeObjects) {
  // Number 52 is group D's propane, and 128 is the one gap in the numbers 126 to 136, so a simple
  // range test in the factory would fail here.
  for (Integer n : {0, -1, 35, 52, 128, 137}) EXPECT_EQ(CreateHelmholtzFluidGroupE(n), nullptr) << n;
  for (Integer n : GroupE) {
    GenEOS* f = Fluid(n);
    ASSERT_NE(f, nullptr) << n;
    EXPECT_EQ(f->ID, n);
  }
}

TEST_F(FluidGroupETest, CriticalDensitiesAndPressures) {
  struct Case {
    Integer no;
    Extended VCC, PCC;
  };
  const Case cases[] = {
      {105, 0.00328510L, 1939.39L},
      {136, 0.00331330L, 5010},
      {126, 1 / (5.94L * 46.06844L), 5336.8L},
      {135, 1 / (4 * 90.0779L), 4908.8L},
      {134, 1 / (2.665L * 106.165L), 3534.6L},
  };
  for (const Case& c : cases) {
    // For numbers 105 and 136 the volume is known to eight decimals, so half a unit of the last
    // one, 5e-9, is allowed. The others are worked out from molar density and molar mass: 5.94
    // mol/L times 46.06844 g/mol is 273.65 kg/m3.
    GenEOS* f = Fluid(c.no);
    // Siloxane_1 and R161 to the printed digits.
    EXPECT_NEAR(f->VCC, c.VCC, c.no == 105 || c.no == 136 ? 5e-9 : 1e-18) << c.no;
    EXPECT_EQ(f->PCC, c.PCC) << c.no;
  }
  // The equation at the critical point against the class's PCC.
  const Extended pR1234yf = Call(Fluid(129), &PropertyObject::Pressure, {{cT, 367.85L}, {cV, 1 / 475.55L}});
  EXPECT_NEAR(pR1234yf, 3382.19L, 0.005L);
  GenEOS* dme = Fluid(126);
  // The equation gives 5336.66 kPa where the class's PCC is 5336.8 kPa. The two differ by about
  // 0.14 kPa, so the equation is compared with its own value and not with PCC.
  EXPECT_NEAR(Call(dme, &PropertyObject::Pressure, {{cT, dme->TCC}, {cV, dme->VCC}}), 5336.66L, 0.01L);
}

TEST_F(FluidGroupETest, AncillariesAtAndAboveTheCriticalTemperature) {
  for (Integer n : GroupE) {
    GenEOS* f = Fluid(n);
    SCOPED_TRACE(n);
    EXPECT_NEAR(f->PSat(f->TCC, 0), f->PCC, 1e-9L * f->PCC);
    // The fits in sqrt(theta) and cube roots stay real above the critical temperature.
    for (Extended r : {1.0000001L, 1.1L, 2.0L}) {
      // Just past TCC and far beyond it the fits must neither return NaN nor a pressure above PCC.
      const Extended T = r * f->TCC;
      const Extended p = f->PSat(T, 0), rl = f->rho_f(T), rv = f->rho_g(T);
      EXPECT_TRUE(std::isfinite(p) && p > 0 && p <= f->PCC) << double(p);
      EXPECT_TRUE(std::isfinite(rl) && rl > 0) << double(rl);
      EXPECT_TRUE(std::isfinite(rv) && rv > 0) << double(rv);
    }
    EXPECT_EQ(ErrorNo, 0);
  }
  // This liquid fit has its own temperature: above 561.9 K its constant is left.
  GenEOS* mdm = Fluid(127);
  // At 563 K the ratio to 561.9 K is already above 1, so only the constant part remains. The next
  // line pins its value, 316.564 kg/m3.
  EXPECT_NEAR(mdm->rho_f(563), 236.531L * 0.3904L / 0.2917L, 1e-9);
  EXPECT_NEAR(mdm->rho_f(563), 316.564L, 0.001L);
  // Unrefined estimates at TCC are the critical density.
  for (Integer n : {129, 130, 136, 131, 126, 135}) {
    GenEOS* f = Fluid(n);
    EXPECT_NEAR(f->rho_f(f->TCC) * f->VCC, 1, 1e-15) << n;
    EXPECT_NEAR(f->rho_g(f->TCC) * f->VCC, 1, 1e-15) << n;
  }
}

TEST_F(FluidGroupETest, SaturationPressureAtZeroKelvinIsAnError) {
  for (Integer n : {131, 132, 133, 134, 105, 126}) {
    GenEOS* f = Fluid(n);
    EXPECT_EQ(f->PSat(0, 0), -999) << n;
    EXPECT_EQ(ErrorNo, 4) << n;
    ClearErrorState();
  }
}

TEST_F(FluidGroupETest, ConstantsNotAvailableAreErrors) {
  // No triple point: an error, not -999 K as a temperature.
  PropertyObject* r143m = Fluid(130);
  // The error number is the real signal here, since -999 alone could be taken for a value.
  EXPECT_EQ(r143m->Ttriple(), -999);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  EXPECT_EQ(Fluid(134)->enthalpyoffusion(), -999);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  EXPECT_EQ(Call(Fluid(127), &PropertyObject::SurfaceTension, {{cT, 400}}), -999);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  // Enthalpies of fusion per kilomole.
  SI(SpecificType::Molar);
  // The unit system was switched to a molar basis just above. On a mass basis these values would
  // come out divided by the molar mass.
  const std::pair<Integer, Extended> fusion[] = {{105, 11920}, {106, 18000}, {127, 18000},
                                                 {131, 13600}, {133, 9200},  {132, 9200}};
  for (const auto& [n, h] : fusion) EXPECT_NEAR(Fluid(n)->enthalpyoffusion(), h, 1e-9) << n;
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
