#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "properties/classic/PSYCH.h"
#include "properties/classic/SteamState.h"
#include "properties/framework/PropertyCallCodes.h"
#include "support/PropertyCall.h"
#include "windows/Warnings.h"

namespace {

enum : Integer { cT = 1, cP = 2, cH = 3, cV = 6, cB = 11, cD = 12, cW = 13, cR = 14 };
constexpr auto Call = &CallProperty;
using Op = PropertyOp;
double D(Extended x) { return static_cast<double>(x); }
constexpr Extended P0 = 101.325L;

// Moist air in C, kPa, kJ and mass unless a test changes them.
class PsychTest : public SubstanceObjectTest {
 protected:
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    InstallPropertyLibrary();
    ResetSteamStateCache();
    ActiveUnitInfo.TUnits = TUnitType::CF;
    air_ = Make(2);
  }
  void TearDown() override {
    SubstanceObjectTest::TearDown();
    ResetSteamStateCache();
  }
  static bool Warned(const std::string& part) {
    for (const std::string& line : WarningsList().Lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  PropertyObject* air_ = nullptr;
};

TEST_F(PsychTest, WaterCorrelations) {
  EXPECT_NEAR(D(PsatWater(293.15L)), 2.338804, 5e-7);
  EXPECT_NEAR(D(PsatWater(273.15L)), 0.6112129, 5e-8);
  // 0.61115352 with the coefficient -9.4842024e-13 the published -9.484024e-13 replaces.
  EXPECT_NEAR(D(PsatWater(273.15L - 1e-9L)), 0.6111535, 1e-7);
  // The inverse, also across the kink at the ice point.
  for (Extended T : {250.0L, 273.0L, 273.3L, 300.0L, 350.0L})
    EXPECT_NEAR(D(TsatWater(T + 7, PsatWater(T))), D(T), 1e-5) << D(T);
  ActiveUnitInfo.TUnits = TUnitType::KR;
  EXPECT_NEAR(D(hWater(273.15L)), -333.38, 1e-9);
  EXPECT_NEAR(D(hWater(293.15L)), 4.18689213 * 20, 1e-9);
  // Above 373 K the steam model's saturated liquid.
  EXPECT_NEAR(D(hWater(400)), 532.9, 0.5);
  EXPECT_EQ(ErrorNo, 0);
  Extended pws = 0;
  SatVapor(150, pws);
  EXPECT_TRUE(Warned("down to 190 K"));
}

TEST_F(PsychTest, StatesAtStandardPressure) {
  const struct {
    Extended T, R;
    double W, h, v, dp, wb;
  } rows[] = {{20, 0.5, 0.0072621, 38.5616, 0.840125, 9.2724, 13.7850},
              {30, 0.4, 0.0106034, 57.3066, 0.873397, 14.9358, 20.0665},
              {-10, 0.8, 0.0012789, -6.8855, 0.746979, -12.4896, -10.6488}};
  for (const auto& r : rows) {
    SCOPED_TRACE(D(r.T));
    const auto at = [&](Op op) { return D(Call(air_, op, {{cT, r.T}, {cP, P0}, {cR, r.R}})); };
    EXPECT_NEAR(at(&PropertyObject::AbsHum), r.W, 5e-8);
    EXPECT_NEAR(at(&PropertyObject::Enthalpy), r.h, 5e-5);
    EXPECT_NEAR(at(&PropertyObject::Volume), r.v, 5e-7);
    EXPECT_NEAR(at(&PropertyObject::DewPoint), r.dp, 5e-5);
    EXPECT_NEAR(at(&PropertyObject::WetBulb), r.wb, 5e-5);
    EXPECT_EQ(ErrorNo, 0);
  }
}

TEST_F(PsychTest, EntropyAndTransport) {
  EXPECT_NEAR(D(Call(air_, &PropertyObject::Entropy, {{cT, 20}, {cP, P0}, {cR, 0.5}})), 5.746989, 5e-7);
  PropertyObject* dry = Make(1);
  for (Op op : {&PropertyObject::Viscosity, &PropertyObject::Conductivity}) {
    const Extended y = Call(air_, op, {{cT, 20}, {cP, P0}, {cW, 0}});
    EXPECT_EQ(y, Call(dry, op, {{cT, 20}}));
  }
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
