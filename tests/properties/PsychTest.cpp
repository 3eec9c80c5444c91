/*
 * Checks the moist-air property functions against fixed numbers, against each other and against
 * their error and warning rules. A test passes a pointer to a property method and a list of input
 * code and value pairs through CallPsych to the humid-air object, then reads the returned value,
 * ErrorNo and the warning list. Units, error number, warnings and the steam state cache are
 * global, so the tests that change the unit system or the mass basis make a new object after the
 * change, and a new error number is expected after clearing the old one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "core/Warnings.h"
#include "properties/classic/PSYCH.h"
#include "properties/classic/SteamState.h"
#include "solver/PropertyCallCodes.h"
#include "support/PropertyCall.h"

namespace {

constexpr auto CallPsych = &CallProperty;
using Op = PropertyOp;
constexpr Extended P0 = 101.325L;

// Moist air in C, kPa, kJ and mass unless a test changes them.
class PsychTest : public SubstanceObjectTest {
 protected:
  // The library is installed and the units are set before Make, so air_ is created under Celsius.
  // The cache is cleared here and in TearDown, which keeps steam states from passing between
  // tests.
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    InstallPropertyLibrary();
    ResetSteamStateCache();
    // With SI units 20 now means 20 C; under UnitType::Eng the same CF setting reads 68 as 68 F.
    ActiveUnitInfo.TUnits = TUnitType::CF;
    air_ = Make(2);
  }
  void TearDown() override {
    SubstanceObjectTest::TearDown();
    ResetSteamStateCache();
  }
  // Looks for a part of a line in the whole list, so a warning raised earlier in the same test
  // also counts as found.
  static bool Warned(const std::string& part) {
    for (const std::string& line : WarningsList().Lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  PropertyObject* air_ = nullptr;
};

TEST_F(PsychTest, WaterCorrelations) {
  EXPECT_NEAR(D(PsatWater(293.15L)), 2.338804, 5e-7);
  // The ice point itself belongs to the liquid branch. The next check, 1e-9 K lower, gets the ice
  // value 0.6111535, so the curve jumps by about 6e-5 kPa here.
  EXPECT_NEAR(D(PsatWater(273.15L)), 0.6112129, 5e-8);
  // 0.61115352 with the coefficient -9.4842024e-13 the published -9.484024e-13 replaces.
  EXPECT_NEAR(D(PsatWater(273.15L - 1e-9L)), 0.6111535, 1e-7);
  // The inverse, also across the kink at the ice point.
  for (Extended T : {250.0L, 273.0L, 273.3L, 300.0L, 350.0L})
    EXPECT_NEAR(D(TsatWater(T + 7, PsatWater(T))), D(T), 1e-5) << D(T);
  // hWater reads its argument in the active temperature unit, so kelvin is selected before the
  // calls below.
  ActiveUnitInfo.TUnits = TUnitType::KR;
  // At exactly 273.15 K hWater gives the enthalpy of ice, although PsatWater counts that point as
  // liquid.
  EXPECT_NEAR(D(hWater(273.15L)), -333.38, 1e-9);
  // The liquid line starts from zero at 0 C: 293.15 - 273.15 = 20 K gives 83.738 kJ/kg.
  EXPECT_NEAR(D(hWater(293.15L)), 4.18689213 * 20, 1e-9);
  // Above 373 K the steam model's saturated liquid.
  EXPECT_NEAR(D(hWater(400)), 532.9, 0.5);
  EXPECT_EQ(ErrorNo, 0);
  Extended pws = 0;
  // 150 K lies below the 190 K limit; the call is made for its warning and the returned enthalpy
  // is dropped.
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
    const auto at = [&](Op op) { return D(CallPsych(air_, op, {{cT, r.T}, {cP, P0}, {cR, r.R}})); };
    // The tolerances are half a unit in the last digit of the table, so each listed digit counts:
    // W has seven decimals and may be off by 5e-8.
    EXPECT_NEAR(at(&PropertyObject::AbsHum), r.W, 5e-8);
    EXPECT_NEAR(at(&PropertyObject::Enthalpy), r.h, 5e-5);
    EXPECT_NEAR(at(&PropertyObject::Volume), r.v, 5e-7);
    EXPECT_NEAR(at(&PropertyObject::DewPoint), r.dp, 5e-5);
    EXPECT_NEAR(at(&PropertyObject::WetBulb), r.wb, 5e-5);
    EXPECT_EQ(ErrorNo, 0);
  }
}

TEST_F(PsychTest, EnglishUnitsGiveTheSameState) {
  ActiveUnitInfo.Units = UnitType::Eng;
  PropertyObject* e = Make(2);
  // 68 F and 14.696 psi are 20 C and 101.325 kPa, the first row of the SI table, so the expected
  // values are that row converted: the wet bulb is 13.7850 * 1.8 + 32 = 56.813 F.
  const auto at = [&](Op op) { return D(CallPsych(e, op, {{cT, 68}, {cP, 14.696}, {cR, 0.5}})); };
  EXPECT_NEAR(at(&PropertyObject::AbsHum), 0.0072621, 2e-7);
  EXPECT_NEAR(at(&PropertyObject::WetBulb), 13.7850 * 1.8 + 32, 2e-3);
  EXPECT_NEAR(at(&PropertyObject::DewPoint), 9.2724 * 1.8 + 32, 2e-3);
  EXPECT_NEAR(at(&PropertyObject::Volume), 0.840125 * 16.01846, 2e-4);
  EXPECT_NEAR(at(&PropertyObject::Entropy), 5.746989 / 4.1868, 2e-5);
  // Zero at 0 F: 0.24 Btu/lb-F of air over 68 F plus the vapour.
  EXPECT_NEAR(at(&PropertyObject::Enthalpy), 0.2403 * 68 + 0.0072621 * (1061 + 0.444 * 68), 0.05);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(PsychTest, EntropyAndTransport) {
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::Entropy, {{cT, 20}, {cP, P0}, {cR, 0.5}})), 5.746989, 5e-7);
  PropertyObject* dry = Make(1);
  for (Op op : {&PropertyObject::Viscosity, &PropertyObject::Conductivity}) {
    // With W = 0 the vapour share vanishes, and the result must equal the dry-air object's
    // exactly, without a tolerance.
    const Extended y = CallPsych(air_, op, {{cT, 20}, {cP, P0}, {cW, 0}});
    EXPECT_EQ(y, CallPsych(dry, op, {{cT, 20}}));
    // Humid air mixes in the vapour: a small change.
    const Extended humid = CallPsych(air_, op, {{cT, 20}, {cP, P0}, {cR, 0.5}});
    // Together the two checks require that the vapour has an effect and that it stays below 1 %.
    EXPECT_NE(humid, y);
    EXPECT_NEAR(D(humid / y), 1, 0.01);
  }
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(PsychTest, SaturatedAir) {
  // HumRat takes R = 1 as 0.999; Enthalpy does not.
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::AbsHum, {{cT, 20}, {cP, P0}, {cR, 1}})), 0.0146808, 5e-8);
  // Enthalpy is hAir + W * hg, so W can be taken back out of it. For R = 1 that gives 0.62198 *
  // 2.338804 / (101.325 - 2.338804) = 0.0146959, against 0.0146808 from AbsHum with 0.999.
  const Extended h = CallPsych(air_, &PropertyObject::Enthalpy, {{cT, 20}, {cP, P0}, {cR, 1}});
  Extended pws = 0;
  const Extended hg = SatVapor(20, pws);
  EXPECT_NEAR(D((h - hAir(20)) / hg), 0.0146959, 5e-8);
  // Within 0.5 % of the published saturation humidity ratio 0.014758 (no enhancement factor here).
  EXPECT_NEAR(D(WSat(20, P0)) / 0.014758, 1, 0.005);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(PsychTest, RoundTrips) {
  const Extended T = 25, R = 0.6;
  const auto at = [&](Op op) { return CallPsych(air_, op, {{cT, T}, {cP, P0}, {cR, R}}); };
  // The enthalpy term is multiplied by zero, so W is the humidity ratio alone as long as that
  // enthalpy is finite.
  const Extended W = CallPsych(air_, &PropertyObject::Enthalpy, {{cT, T}, {cP, P0}, {cR, R}}) * 0 +
                     CallPsych(air_, &PropertyObject::AbsHum, {{cT, T}, {cP, P0}, {cR, R}});
  const Extended h = at(&PropertyObject::Enthalpy), v = at(&PropertyObject::Volume);
  const Extended B = at(&PropertyObject::WetBulb), Dp = at(&PropertyObject::DewPoint);
  // Stops here on an error, because the values above are the inputs of all the inverse calls
  // below.
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::Temperature, {{cH, h}, {cP, P0}, {cR, R}})), D(T), 1e-6);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::Temperature, {{cV, v}, {cP, P0}, {cW, W}})), D(T), 1e-3);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::Temperature, {{cB, B}, {cP, P0}, {cW, W}})), D(T), 1e-3);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::RelHum, {{cT, T}, {cP, P0}, {cW, W}})), D(R), 1e-9);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::RelHum, {{cT, T}, {cP, P0}, {cD, Dp}})), D(R), 1e-6);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::AbsHum, {{cT, T}, {cP, P0}, {cB, B}})), D(W), 1e-8);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::AbsHum, {{cT, T}, {cP, P0}, {cD, Dp}})), D(W), 1e-8);
  // The resolved state behind the volume from other input sets.
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::Volume, {{cH, h}, {cP, P0}, {cW, W}})), D(v), 1e-8);
  // W, P and R leave the temperature open, so it has to be solved before the volume can be found.
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::Volume, {{cW, W}, {cP, P0}, {cR, R}})), D(v), 1e-8);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::WetBulb, {{cH, h}, {cP, P0}, {cR, R}})), D(B), 1e-5);
  // Specific heats of moist air, in both input styles.
  const Extended cp = CallPsych(air_, &PropertyObject::SpecHeat, {{cT, T}, {cP, P0}, {cR, R}});
  // W is about 0.0119 here, so dry air and vapour add up to roughly 1.006 + 0.022 = 1.028 kJ/kg-K.
  EXPECT_NEAR(D(cp), 1.006 + D(W) * 1.86, 0.01);
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::SpecHeat, {{cH, h}, {cP, P0}, {cR, R}})), D(cp), 1e-4);
  const Extended cv = CallPsych(air_, &PropertyObject::CVF, {{cT, T}, {cP, P0}, {cR, R}});
  // For ideal gases cp - cv is the gas constant, here that of dry air plus the vapour's share per
  // kg of dry air.
  EXPECT_NEAR(D(cp - cv), 0.287 * (1 + D(W) / 0.62198), 0.005);
  const Extended u = CallPsych(air_, &PropertyObject::IntEnergy, {{cT, T}, {cP, P0}, {cR, R}});
  // h - u = P v needs no factor, since kPa times m3/kg is kJ/kg.
  EXPECT_NEAR(D(h - u), D(P0 * v), 1e-9);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(PsychTest, DewPointAndWetBulbNeverExceedTheDryBulb) {
  for (int T = 0; T <= 50; T += 10)
    for (int k = 1; k <= 10; ++k) {
      const Extended R = k / 10.0L;
      const Extended dp = CallPsych(air_, &PropertyObject::DewPoint, {{cT, T}, {cP, P0}, {cR, R}});
      const Extended wb = CallPsych(air_, &PropertyObject::WetBulb, {{cT, T}, {cP, P0}, {cR, R}});
      ASSERT_EQ(ErrorNo, 0) << T << " " << k;
      // At R = 1 the three temperatures nearly meet, so this is where the order is most easily
      // broken. The bounds against T are exact; dew point against wet bulb gets 1e-6 of slack.
      EXPECT_LE(dp, T);
      EXPECT_LE(wb, T);
      EXPECT_LE(dp, wb + 1e-6L);
    }
}

TEST_F(PsychTest, Errors) {
  const struct {
    Op op;
    Integer c1;
    Extended v1;
    Integer c2;
    Extended v2;
    Integer c3;
    Extended v3;
    Integer error;
  } rows[] = {
      {&PropertyObject::AbsHum, cT, 20, cP, P0, cR, 1.0000002L, 128},
      {&PropertyObject::AbsHum, cT, 20, cP, P0, cW, 0.01L, 123},
      {&PropertyObject::Enthalpy, cT, 20, cP, P0, cW, -0.001L, 135},
      {&PropertyObject::RelHum, cT, 20, cP, P0, cR, 0.5, 203},
      {&PropertyObject::Enthalpy, cT, 120, cP, P0, cR, 1, 132},
      {&PropertyObject::Volume, cT, 20, cP, P0, cH, 40, 133},
      {&PropertyObject::Temperature, cT, 20, cP, P0, cR, 0.5, 129},
      {&PropertyObject::IntEnergy, cB, 15, cP, P0, cR, 0.5, 131},
      {&PropertyObject::Entropy, cT, 20, cP, P0, 5, 7, 133},
  };
  for (const auto& r : rows) {
    // ErrorNo still holds the previous row's number, which could otherwise pass for this row's
    // result.
    ClearErrorState();
    CallPsych(air_, r.op, {{r.c1, r.v1}, {r.c2, r.v2}, {r.c3, r.v3}});
    EXPECT_EQ(ErrorNo, r.error) << r.error;
  }
  // Two inputs: each operation's own message.
  const struct {
    Op op;
    Integer error;
  } two[] = {{&PropertyObject::AbsHum, 123},   {&PropertyObject::RelHum, 124},     {&PropertyObject::DewPoint, 125},
             {&PropertyObject::WetBulb, 126},  {&PropertyObject::Enthalpy, 127},   {&PropertyObject::Temperature, 129},
             {&PropertyObject::IntEnergy, 131}, {&PropertyObject::Entropy, 133},
             {&PropertyObject::Volume, 133}};
  for (const auto& r : two) {
    ClearErrorState();
    CallPsych(air_, r.op, {{cT, 20}, {cP, P0}});
    EXPECT_EQ(ErrorNo, r.error) << r.error;
  }
  ClearErrorState();
  // The upper limit for R has a small margin: 1.0000001 is accepted and gives the same W as R = 1,
  // while 1.0000002 in the rows above ends in error 128.
  EXPECT_NEAR(D(CallPsych(air_, &PropertyObject::AbsHum, {{cT, 20}, {cP, P0}, {cR, 1.0000001L}})), 0.0146808, 5e-8);
  EXPECT_EQ(ErrorNo, 0);
  // The value is returned even though the call also sets error 337, so both are checked and the
  // error is cleared afterwards.
  EXPECT_EQ(D(air_->MolarMass()), 28.967);
  EXPECT_EQ(ErrorNo, 337);
  ClearErrorState();
  EXPECT_EQ(D(CallPsych(air_, &PropertyObject::Pressure, {{cT, 20}, {cH, 40}, {cR, 0.5}})), -1);
  EXPECT_EQ(ErrorNo, 134);
  ClearErrorState();
  // Range warnings.
  CallPsych(air_, &PropertyObject::Enthalpy, {{cT, -100}, {cP, P0}, {cR, 0.5}});
  EXPECT_TRUE(Warned("down to 190 K"));
  // Beyond the steam model's saturation line the liquid correlation, with a warning.
  EXPECT_NEAR(D(hWater(700 - 273.15L)), 4.18689213 * 426.85, 1e-9);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(Warned("up to 100"));
  // The checking call computes nothing.
  ClearErrorState();
  // Under Checking both calls return the placeholder 1 and leave ErrorNo at 0; the flag stays on
  // the object until it is reset below.
  air_->Checking = true;
  EXPECT_EQ(D(CallPsych(air_, &PropertyObject::Volume, {{cT, 20}, {cP, P0}, {cR, 0.5}})), 1);
  EXPECT_EQ(D(CallPsych(air_, &PropertyObject::Enthalpy, {{cT, 20}, {cP, P0}, {cR, 0.5}})), 1);
  EXPECT_EQ(ErrorNo, 0);
  air_->Checking = false;
}

TEST_F(PsychTest, MolarBasisIsPerKmolOfDryAir) {
  const Extended W = CallPsych(air_, &PropertyObject::AbsHum, {{cT, 20}, {cP, P0}, {cR, 0.5}});
  const Extended h = CallPsych(air_, &PropertyObject::Enthalpy, {{cT, 20}, {cP, P0}, {cR, 0.5}});
  const Extended v = CallPsych(air_, &PropertyObject::Volume, {{cT, 20}, {cP, P0}, {cR, 0.5}});
  const Extended s = CallPsych(air_, &PropertyObject::Entropy, {{cT, 20}, {cP, P0}, {cR, 0.5}});
  const Extended wb = CallPsych(air_, &PropertyObject::WetBulb, {{cT, 20}, {cP, P0}, {cR, 0.5}});
  // The mass-based values above must be taken before this switch, since they are the reference for
  // the molar ones.
  ActiveUnitInfo.Specific = SpecificType::Molar;
  PropertyObject* molar = Make(2);
  const auto at = [&](Op op) { return CallPsych(molar, op, {{cT, 20}, {cP, P0}, {cR, 0.5}}); };
  // W keeps its mass ratio on the molar basis and is not scaled.
  EXPECT_NEAR(D(at(&PropertyObject::AbsHum)), D(W), 1e-12);
  // The vapour term's molar factor 1.6077687... stands for a dry-air molar mass of 28.9645.
  EXPECT_NEAR(D(at(&PropertyObject::Enthalpy) / 28.9669L), D(h), 0.002);
  // Volume scales by 28.9669 alone, hence the tight bound. In the enthalpy above, the vapour part
  // of about 18.4 kJ/kg is scaled by 28.9645 instead, which shifts the result by about 0.0015 and
  // explains its 0.002.
  EXPECT_NEAR(D(at(&PropertyObject::Volume) / 28.9669L), D(v), 1e-9);
  // Entropy per kmol of dry air: the vapour term scales like the air term.
  EXPECT_NEAR(D(at(&PropertyObject::Entropy) / 28.9669L), D(s), 2e-4);
  EXPECT_NEAR(D(at(&PropertyObject::WetBulb)), D(wb), 5e-4);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
