#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageTable.h"
#include "properties/HelmholtzFixture.h"
#include "properties/HelmholtzFluidCheck.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidClasses.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/helmholtz/HelmholtzWork.h"
#include "properties/refrigerants/MartinHouData.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "properties/refrigerants/MartinHouSolver.h"

namespace {

class HelmholtzConsistencyTest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    HelmholtzFixture::SetUp();
    RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
  }
};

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
  // 96.45 C at 720.64 kg/m3.
  GenEOS* methanol = Fluid(64);
  EXPECT_NEAR(Call(methanol, &PropertyObject::Pressure, {{cT, 369.6L}, {cV, 1 / 720.64L}}), 4053.8L, 4);
  EXPECT_LT(Call(methanol, &PropertyObject::Quality, {{cT, 369.6L}, {cV, 1 / 720.64L}}), 0);
  EXPECT_EQ(ErrorNo, 0);
}

// Just past the 1e-9 within which a stored state answers: the state is
// computed. P and h move T least (an s of a heavy gas moves it by 4e-6 K).
Extended Nudged(Extended x) { return x + 2e-9L; }

struct ThreeStates {
  Extended T[3], P[3];
};

// A compressed liquid, a vapour well off the saturation line, and a
// supercritical state, inside the range of the equation.
ThreeStates StatesOf(GenEOS* f) {
  ThreeStates st{};
  const Extended Tl = std::max(0.7L * f->TCC, f->Tf + 0.3L * (f->TCC - f->Tf));
  st.T[0] = Tl;
  st.P[0] = std::min(f->PSat(Tl, 0) + 0.5L * f->PCC, 0.5L * f->PCorrMax);
  const Extended Tv = 0.9L * f->TCC;
  st.T[1] = Tv;
  st.P[1] = 0.5L * f->PSat(Tv, 1);
  st.T[2] = std::min(1.2L * f->TCC, f->TCorrMax);
  st.P[2] = std::min(2 * f->PCC, 0.5L * f->PCorrMax);
  return st;
}

TEST_F(HelmholtzConsistencyTest, TemperatureComesBackFromEveryPairOfTheState) {
  static const char* const where[3] = {"liquid", "vapour", "supercritical"};
  for (Integer n : ClassNumbers()) {
    GenEOS* f = Fluid(n);
    ASSERT_NE(f, nullptr) << n;
    SCOPED_TRACE(std::string(HelmholtzClassName(n)));
    const ThreeStates st = StatesOf(f);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(where[k]);
      const Extended T = st.T[k], P = st.P[k];
      const Extended h = Call(f, &PropertyObject::Enthalpy, {{cT, T}, {cP, P}});
      const Extended s = Call(f, &PropertyObject::Entropy, {{cT, T}, {cP, P}});
      ASSERT_EQ(ErrorNo, 0) << double(T) << " K " << double(P) << " kPa";
      const Inputs pairs[3] = {{{cP, Nudged(P)}, {cH, h}}, {{cP, Nudged(P)}, {cS, s}}, {{cH, Nudged(h)}, {cS, s}}};
      static const char* const names[3] = {"P, h", "P, s", "h, s"};
      for (int p = 0; p < 3; ++p) {
        const Extended back = Call(f, &PropertyObject::Temperature, pairs[p]);
        EXPECT_NEAR(back, T, 1e-6L) << names[p] << ", error " << ErrorNo;
        ClearErrorState();
      }
    }
  }
}

TEST_F(HelmholtzConsistencyTest, AnEnergyAndEntropyWithoutAStateFailWithinTheirSearchBounds) {
  for (Integer n : {80, 50}) {
    GenEOS* f = Fluid(n);
    SCOPED_TRACE(std::string(HelmholtzClassName(n)));
    HelmholtzResidualEvaluations = 0;
    EXPECT_EQ(Call(f, &PropertyObject::CVF, {{cH, 152}, {cS, 248}}), -1);
    EXPECT_EQ(ErrorNo, 217);
    // Some 65000 for the first fluid: the searches give up within their bounds.
    EXPECT_LT(HelmholtzResidualEvaluations, 150000);
    ClearErrorState();
    // A state that exists is still found from the same pair.
    const Inputs gas{{cT, 1.1L * f->TCC}, {cP, 0.5L * f->PCC}};
    const Extended h = Call(f, &PropertyObject::Enthalpy, gas), s = Call(f, &PropertyObject::Entropy, gas);
    EXPECT_NEAR(Call(f, &PropertyObject::Temperature, {{cH, h}, {cS, s}}), 1.1L * f->TCC, 1e-6L);
    EXPECT_EQ(ErrorNo, 0);
  }
}

// The built-in Martin-Hou fluids (substance numbers); HFE-7500 (111) has no
// equation of state, only constants and a vapour-pressure curve.
const Integer MartinHouFluids[] = {15, 16, 18, 20, 21, 22, 23, 24, 19, 3, 32, 38, 44, 45, 46, 63, 76, 95, 108};

TEST_F(HelmholtzConsistencyTest, MartinHouTemperatureComesBackFromEveryPairOfTheState) {
  MHResultsFluidNo = 0;
  static const char* const where[3] = {"liquid", "vapour", "supercritical"};
  for (Integer n : MartinHouFluids) {
    std::unique_ptr<R11> f(R11::Create(n));
    ASSERT_NE(f, nullptr) << n;
    f->SubstanceNo = n;
    SCOPED_TRACE(MartinHouFluidName(f->RefNo) + " (" + std::to_string(n) + ")");
    const Extended Tc = f->Tcrit(), Pc = f->Pcrit();
    // Bubble and dew pressures (the blends' differ).
    auto Psat = [&](Extended T, Extended x) { return Call(f.get(), &PropertyObject::Pressure, {{cT, T}, {cX, x}}); };
    const Extended T[3] = {0.7L * Tc, 0.9L * Tc, 1.2L * Tc};
    const Extended P[3] = {Psat(T[0], 0) + 0.3L * Pc, 0.5L * Psat(T[1], 1), 1.5L * Pc};
    ASSERT_EQ(ErrorNo, 0);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(where[k]);
      const Extended h = Call(f.get(), &PropertyObject::Enthalpy, {{cT, T[k]}, {cP, P[k]}});
      const Extended s = Call(f.get(), &PropertyObject::Entropy, {{cT, T[k]}, {cP, P[k]}});
      ASSERT_EQ(ErrorNo, 0) << double(T[k]) << " K " << double(P[k]) << " kPa";
      const Inputs pairs[3] = {
          {{cP, Nudged(P[k])}, {cH, h}}, {{cP, Nudged(P[k])}, {cS, s}}, {{cH, Nudged(h)}, {cS, s}}};
      static const char* const names[3] = {"P, h", "P, s", "h, s"};
      for (int p = 0; p < 3; ++p) {
        const Extended back = Call(f.get(), &PropertyObject::Temperature, pairs[p]);
        EXPECT_NEAR(back, T[k], 1e-6L) << names[p] << ", error " << ErrorNo;
        ClearErrorState();
      }
    }
  }
  MHResultsFluidNo = 0;
}

// Nitrogen whose caloric derivatives are not numbers.
class NotANumberNitrogen : public Nitrogen {
 public:
  Extended dPhi_res_tau(Extended, Extended) override { return std::numeric_limits<Extended>::quiet_NaN(); }
  Extended dPhi_id_tau_tau(Extended, Extended) override { return std::numeric_limits<Extended>::infinity(); }
};

TEST_F(HelmholtzConsistencyTest, AResultThatIsNotANumberIsAnErrorNamingTheFluid) {
  auto* f = new NotANumberNitrogen();
  objects_.push_back(f);
  const Inputs gas{{cT, 300}, {cP, 100}};
  // Cv and the sound speed keep their own failure values.
  const std::pair<Op, Extended> ops[] = {{&PropertyObject::Enthalpy, -999}, {&PropertyObject::Entropy, -999},
                                         {&PropertyObject::IntEnergy, -999}, {&PropertyObject::SpecHeat, -999},
                                         {&PropertyObject::CVF, -1},         {&PropertyObject::SoundSpeed, -99}};
  for (const auto& [op, failed] : ops) {
    ClearErrorState();
    ForgetEOSLastState();
    const Extended value = Call(f, op, gas);
    // Refused where it is found: by the state's resolution, else on delivery.
    ASSERT_GT(ErrorNo, 0);
    if (ErrorNo == ConvertFailedError) EXPECT_EQ(value, failed);
    EXPECT_NE(GetMessageText(ErrorNo).find("Nitrogen"), std::string::npos) << GetMessageText(ErrorNo);
  }
  // A state whose caloric values are not numbers is refused as a whole:
  // its pressure, a number, is not handed out either.
  ClearErrorState();
  Call(f, &PropertyObject::Pressure, {{cT, 300}, {cV, 1}});
  EXPECT_GT(ErrorNo, 0);
  EXPECT_NE(GetMessageText(ErrorNo).find("Nitrogen"), std::string::npos) << GetMessageText(ErrorNo);
}

}  // namespace
