// Inversions of the water and steam models and the blend's two-phase
// states, through the property calls, in the units of a new document
// (C, kPa, kJ/kg, kJ/kg-K). Each input is nudged by 1e-9 or the last state
// is forgotten, so that no remembered state answers in place of a solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "properties/classic/SteamCore.h"
#include "properties/classic/SteamState.h"
#include "properties/helmholtz/GenEOS.h"
#include "properties/helmholtz/HelmholtzWork.h"
#include "solver/PropertyCallCodes.h"
#include "support/PropertyCall.h"

namespace {

constexpr Integer kSteam = 26, kSteamIAPWS = 56, kR410A = 45;

class SteamInversionTest : public SubstanceObjectTest {
 protected:
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    ActiveUnitInfo = UnitInfoRec{};
    InstallPropertyLibrary();
    ResetSteamStateCache();
    ForgetEOSLastState();
  }
  void TearDown() override {
    SubstanceObjectTest::TearDown();
    ResetSteamStateCache();
    ForgetEOSLastState();
  }
  static Extended Fresh(PropertyObject* o, PropertyOp op, PropertyInputs in) {
    ClearErrorState();
    ResetSteamStateCache();
    ForgetEOSLastState();
    return CallProperty(o, op, in);
  }
  static std::string Error() { return std::to_string(ErrorNo) + " " + GetMessageText(ErrorNo); }
};

// The classic steam's dense supercritical fluid up to 1000 MPa from its
// temperature and volume, with the properties that resolve (T, v).
TEST_F(SteamInversionTest, ClassicSteamDenseFluidFromTemperatureAndVolume) {
  PropertyObject* steam = Make(kSteam);
  EXPECT_NEAR(Fresh(steam, &PropertyObject::Pressure, {{cT, 426.85L}, {cV, 0.00158L}}), 90270, 1) << Error();
  for (Extended T : {26.85L, 300.0L, 426.85L, 600.0L, 800.0L}) {
    for (Extended P : {20000.0L, 100000.0L, 200000.0L, 500000.0L, 1000000.0L}) {
      SCOPED_TRACE(std::to_string(double(T)) + " C, " + std::to_string(double(P)) + " kPa");
      const Extended v = Fresh(steam, &PropertyObject::Volume, {{cT, T}, {cP, P}});
      ASSERT_EQ(ErrorNo, 0) << Error();
      EXPECT_NEAR(Fresh(steam, &PropertyObject::Pressure, {{cT, T}, {cV, v}}) / P, 1, 1e-5) << Error();
      EXPECT_GT(Fresh(steam, &PropertyObject::CVF, {{cT, T}, {cV, v}}), 0) << Error();
      EXPECT_EQ(ErrorNo, 0);
      EXPECT_GT(Fresh(steam, &PropertyObject::SoundSpeed, {{cT, T}, {cV, v}}), 0) << Error();
      EXPECT_EQ(ErrorNo, 0);
    }
  }
}

}  // namespace
namespace {

// The blend's quality from P and h is the one P and x give the enthalpy of,
// across its glide and up to the dew point, near the critical point too.
TEST_F(SteamInversionTest, BlendQualityFromPressureAndEnthalpy) {
  PropertyObject* r410a = Make(kR410A);
  const Extended TcK = r410a->Tcrit() + 273.15L;
  for (Extended ratio : {0.8L, 0.99L}) {
    const Extended P = Fresh(r410a, &PropertyObject::Pressure, {{cT, ratio * TcK - 273.15L}, {cX, 0.5L}});
    ASSERT_EQ(ErrorNo, 0) << Error();
    for (Extended x : {0.01L, 0.1L, 0.3L, 0.5L, 0.7L, 0.9L, 0.99L, 1.0L}) {
      SCOPED_TRACE(std::to_string(double(ratio)) + " Tc, x = " + std::to_string(double(x)));
      const Extended h = Fresh(r410a, &PropertyObject::Enthalpy, {{cP, P}, {cX, x}});
      const Extended T = CallProperty(r410a, &PropertyObject::Temperature, {{cP, P}, {cX, x}});
      const Extended e = 1 + 1e-9L;
      EXPECT_NEAR(Fresh(r410a, &PropertyObject::Quality, {{cP, P * e}, {cH, h * e}}), x, 1e-6) << Error();
      EXPECT_NEAR(Fresh(r410a, &PropertyObject::Temperature, {{cP, P * e}, {cH, h * e}}), T, 1e-5) << Error();
    }
  }
}

}  // namespace
namespace {

// Liquid water below 0.4 MPa from its energy and entropy. In a liquid the
// pair fixes the temperature only loosely (a nudge of 1e-9 moves it by up
// to 1e-6 K from h and 1e-4 K from u), so the state found must also give
// back the nudged inputs.
TEST_F(SteamInversionTest, WaterLiquidFromEnergyAndEntropy) {
  PropertyObject* water = Make(kSteamIAPWS);
  EXPECT_NEAR(Fresh(water, &PropertyObject::Temperature, {{cH, 112.65368L}, {cS, 0.3930624L}}), 26.85L, 1e-3)
      << Error();
  const Extended e = 1 + 1e-9L;
  for (Extended P : {10.0L, 50.0L, 101.325L, 200.0L, 300.0L, 400.0L}) {
    for (Extended T = 1; T < 100; T += 7) {
      SCOPED_TRACE(std::to_string(double(T)) + " C, " + std::to_string(double(P)) + " kPa");
      const Extended h = Fresh(water, &PropertyObject::Enthalpy, {{cT, T}, {cP, P}});
      const Extended u = Fresh(water, &PropertyObject::IntEnergy, {{cT, T}, {cP, P}});
      const Extended s = Fresh(water, &PropertyObject::Entropy, {{cT, T}, {cP, P}});
      ASSERT_EQ(ErrorNo, 0) << Error();
      struct Pair {
        Integer code;
        Extended energy, tolerance;
      };
      for (const Pair& pair : {Pair{cH, h * e, 1e-5L}, Pair{cU, u * e, 1e-3L}}) {
        const Extended Tback = Fresh(water, &PropertyObject::Temperature, {{pair.code, pair.energy}, {cS, s * e}});
        EXPECT_NEAR(Tback, T, pair.tolerance) << pair.code << " " << Error();
        const Extended v = CallProperty(water, &PropertyObject::Volume, {{pair.code, pair.energy}, {cS, s * e}});
        EXPECT_EQ(ErrorNo, 0) << Error();
        const PropertyOp energy = pair.code == cH ? &PropertyObject::Enthalpy : &PropertyObject::IntEnergy;
        EXPECT_NEAR(Fresh(water, energy, {{cT, Tback}, {cV, v}}), pair.energy, 1e-9L * std::fabs(pair.energy));
        EXPECT_NEAR(Fresh(water, &PropertyObject::Entropy, {{cT, Tback}, {cV, v}}), s * e, 1e-9L);
      }
    }
  }
}

// Cold compressed water from its pressure and entropy: the search in T
// overshoots below any state of the fluid at that pressure and must come back.
TEST_F(SteamInversionTest, ColdWaterFromPressureAndEntropy) {
  PropertyObject* water = Make(kSteamIAPWS);
  EXPECT_NEAR(Fresh(water, &PropertyObject::Temperature, {{cP, 3000}, {cS, 0.0284L}}), 1.85L, 1e-3) << Error();
  for (Extended P : {1000.0L, 3000.0L, 10000.0L, 30000.0L}) {
    for (Extended T : {0.5L, 1.0L, 2.0L, 5.0L, 10.0L}) {
      SCOPED_TRACE(std::to_string(double(T)) + " C, " + std::to_string(double(P)) + " kPa");
      const Extended s = Fresh(water, &PropertyObject::Entropy, {{cT, T}, {cP, P}});
      EXPECT_NEAR(Fresh(water, &PropertyObject::Temperature, {{cP, P * (1 + 1e-9L)}, {cS, s * (1 + 1e-9L)}}), T,
                  1e-5)
          << Error();
    }
  }
}

}  // namespace

namespace {

// Inputs no state has: every search gives up within its bounds, the nested
// ones too: the call fails after a bounded number of evaluations of the
// equation of state.
TEST_F(SteamInversionTest, HopelessInputsFailQuickly) {
  struct Case {
    Integer substance;
    Integer code1;
    Extended value1;
    Integer code2;
    Extended value2;
    long long most;  // evaluations: half as many again as the call takes
  };
  const Case cases[] = {
      {kSteam, cS, 1e6L, cV, 0.5L, 110000},        {kSteam, cS, 1e6L, cV, 1, 110000},
      {kSteam, cH, -273.15L, cV, -300, 24000},     {kSteam, cU, 1e-30L, cV, -300, 24000},
      {kSteamIAPWS, cH, -273.15L, cS, 1, 20000},   {kSteamIAPWS, cU, -10000, cS, 3000, 16000},
      {kSteamIAPWS, cH, 100, cS, 10000, 16000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.substance) + ": " + std::to_string(c.code1) + "=" + std::to_string(double(c.value1)) +
                 ", " + std::to_string(c.code2) + "=" + std::to_string(double(c.value2)));
    PropertyObject* o = Make(c.substance);
    SteamResidualEvaluations = HelmholtzResidualEvaluations = 0;
    Fresh(o, &PropertyObject::Temperature, {{c.code1, c.value1}, {c.code2, c.value2}});
    EXPECT_GT(ErrorNo, 0);
    // Tight enough that a search running past its step limit shows.
    EXPECT_LE(SteamResidualEvaluations + HelmholtzResidualEvaluations, c.most);
  }
}

// A state of infinite or undefined properties is an error naming the
// substance and the inputs, never a value.
TEST_F(SteamInversionTest, NonFiniteStatesAreErrorsNamingTheSubstance) {
  PropertyObject* water = Make(kSteamIAPWS);
  struct Case {
    PropertyOp op;
    Integer code1;
    Extended value1;
    Integer code2;
    Extended value2;
    const char* inputs;
  };
  const Case cases[] = {
      {&PropertyObject::Enthalpy, cT, 1e30L, cP, 3000, "P=3000 kPa"},
      {&PropertyObject::Volume, cT, 1e30L, cP, 100, "P=100 kPa"},
      {&PropertyObject::Pressure, cT, 100, cV, 0, "v=0 m^3/kg"},
      {&PropertyObject::Enthalpy, cT, 26.85L, cV, 0, "T=26.85 C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    const Extended value = Fresh(water, c.op, {{c.code1, c.value1}, {c.code2, c.value2}});
    EXPECT_EQ(ErrorNo, ExplainedError) << value;
    const std::string text = GetMessageText(ErrorNo);
    EXPECT_NE(text.find("Steam_IAPWS"), std::string::npos) << text;
    EXPECT_NE(text.find(c.inputs), std::string::npos) << text;
  }
}

}  // namespace
