#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "properties/HelmholtzFixture.h"
#include "properties/HelmholtzFluidCheck.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/fluids/HelmholtzTableFluid.h"
#include "properties/HelmholtzFluidCheck.h"

namespace {

const FluidCheck Checks[] = {
#include "properties/HelmholtzFluidChecks.inc"
};

class HelmholtzFluidsTest : public HelmholtzFixture {};

TEST_F(HelmholtzFluidsTest, EachFluidMatchesItsIndependentEvaluation) {
  // Helium's fits are the loosest: +0.8 % in PSat, +3.3 % in rho'' at 0.95 TCC.
  for (const FluidCheck& c : Checks) ExpectMatchesIndependentEvaluation(Fluid(c.No), c);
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
  RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
  // Through the factory every class of the catalogue now answers.
  for (Integer n = 1; n < 150; ++n) {
    if (HelmholtzClassName(n).empty()) continue;
    PropertyObject* fluid = nullptr;
    CreatePropertyObject(n, fluid);
    ASSERT_NE(fluid, nullptr) << n;
    objects_.push_back(fluid);
    EXPECT_NE(dynamic_cast<GenEOS*>(fluid), nullptr) << n << " " << HelmholtzClassName(n);
  }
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
  const HelmholtzResidualModel np = NonPolarShortForm(toluene);
  EXPECT_NEAR(ShortFormPressure(np, 92.138L, 8.31451L, 591.75L, 291.99L, 591.75L, 291.99L) / 4126.4786L, 1, 6e-8);
  EXPECT_NEAR(ShortFormPressure(np, 92.138L, 8.31451L, 591.75L, 291.99L, 700, 58.398L) / 3089.6254L, 1, 6e-8);
  const Extended acetone[12] = {0.90041L,   -2.1267L, -0.083409L, 0.065683L,  0.00016527L, -0.039663L,
                                0.72085L,   0.0092318L, -0.17217L, -0.14961L, -0.076124L,  -0.018166L};
  const HelmholtzResidualModel p = PolarShortForm(acetone);
  const Extended rhoc = 4.7L * 58.07914L;
  EXPECT_NEAR(ShortFormPressure(p, 58.07914L, 8.314472L, 508.1L, rhoc, 508.1L, rhoc) / 4692.4159L, 1, 6e-8);
  EXPECT_NEAR(ShortFormPressure(p, 58.07914L, 8.314472L, 508.1L, rhoc, 550, 54.594L) / 3311.2357L, 1, 6e-8);
}

}  // namespace
