#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "properties/HelmholtzFixture.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroups.h"

namespace {

class HelmholtzConsistencyTest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    HelmholtzFixture::SetUp();
    RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
  }
  GenEOS* Fluid(Integer n) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(n, o);
    objects_.push_back(o);
    return dynamic_cast<GenEOS*>(o);
  }
};

Extended RelativeDeviation(Extended a, Extended b) { return std::fabs(a / b - 1); }

// The pressure the equation of state gives at (T, rho).
Extended EquationPressure(GenEOS* f, Extended T, Extended rho) {
  const Extended delta = rho * f->VCC;
  return (1 + delta * f->dPhi_res_delta(f->TCC / T, delta)) * f->R / f->MW * T * rho;
}

// The numbers of every Helmholtz class (one number per class).
std::vector<Integer> ClassNumbers() {
  std::vector<Integer> numbers;
  for (Integer n = 1; n < 150; ++n)
    if (!HelmholtzClassName(n).empty() && HelmholtzFluidID(n) == n) numbers.push_back(n);
  return numbers;
}

// Classes whose ancillary densities are returned as estimates: 'l' the
// liquid, 'v' the vapour, 'b' both. Hexane keeps its vapour estimate where
// the refinement would move it by 5 % or more.
char UnrefinedSides(Integer n) {
  static const std::pair<Integer, char> table[] = {
      {31, 'b'},  {74, 'b'},  {51, 'b'},  {55, 'b'},  {65, 'b'},  {104, 'b'}, {79, 'b'},  {137, 'b'},
      {138, 'b'}, {139, 'b'}, {140, 'b'}, {141, 'b'}, {129, 'b'}, {130, 'b'}, {136, 'b'}, {131, 'b'},
      {132, 'b'}, {133, 'b'}, {134, 'b'}, {126, 'b'}, {135, 'b'}, {127, 'b'}, {59, 'l'},  {54, 'l'},
      {58, 'v'},  {125, 'v'}, {91, 'v'},  {93, 'v'},  {90, 'v'},  {89, 'v'},  {80, 'v'},  {85, 'v'},
      {105, 'v'}, {106, 'v'}, {109, 'v'}, {68, 'v'}};
  for (const auto& [number, sides] : table)
    if (number == n) return sides;
  return 0;
}

TEST_F(HelmholtzConsistencyTest, RefinedSaturatedDensitiesSatisfyTheEquationAtTheSaturationPressure) {
  for (Integer n : ClassNumbers()) {
    GenEOS* f = Fluid(n);
    ASSERT_NE(f, nullptr) << n;
    SCOPED_TRACE(std::string(HelmholtzClassName(n)));
    const char unrefined = UnrefinedSides(n);
    for (Extended r : {0.6L, 0.8L, 0.95L, 0.99L}) {
      const Extended T = r * f->TCC;
      if (T < f->Tf || T < f->TCorrMin) continue;
      SCOPED_TRACE(double(r));
      if (unrefined != 'l' && unrefined != 'b')
        EXPECT_LT(RelativeDeviation(EquationPressure(f, T, f->rho_f(T)), f->PSat(T, 0)), 1e-3L);
      if (unrefined != 'v' && unrefined != 'b')
        EXPECT_LT(RelativeDeviation(EquationPressure(f, T, f->rho_g(T)), f->PSat(T, 1)), 1e-3L);
    }
    EXPECT_EQ(ErrorNo, 0);
    ClearErrorState();
  }
}

TEST_F(HelmholtzConsistencyTest, QualityFromPressureAndEnthalpyRoundTripsNearTheCriticalPoint) {
  for (Integer n : ClassNumbers()) {
    GenEOS* f = Fluid(n);
    ASSERT_NE(f, nullptr) << n;
    if (f->isBlend) continue;  // its bubble and dew ends lie at different temperatures
    SCOPED_TRACE(std::string(HelmholtzClassName(n)));
    const Extended T = 0.99L * f->TCC;
    for (Extended x : {0.1L, 0.5L, 0.9L}) {
      const Extended P = Call(f, &PropertyObject::Pressure, {{cT, T}, {cX, x}});
      const Extended h = Call(f, &PropertyObject::Enthalpy, {{cT, T}, {cX, x}});
      ASSERT_EQ(ErrorNo, 0);
      // Moved off the stored state, so that the answer is computed.
      const Extended back =
          Call(f, &PropertyObject::Quality, {{cP, P * (1 + 1e-9L)}, {cH, h + 1e-9L * std::fabs(h)}});
      EXPECT_NEAR(back, x, 1e-6L) << double(x);
      EXPECT_EQ(ErrorNo, 0);
      ClearErrorState();
    }
  }
}

TEST_F(HelmholtzConsistencyTest, CompressedLiquidIsNotReadAsAMixture) {
  GenEOS* methanol = Fluid(64);
  EXPECT_NEAR(Call(methanol, &PropertyObject::Pressure, {{cT, 369.6L}, {cV, 1 / 720.64L}}), 4053.8L, 4);
  EXPECT_LT(Call(methanol, &PropertyObject::Quality, {{cT, 369.6L}, {cV, 1 / 720.64L}}), 0);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
