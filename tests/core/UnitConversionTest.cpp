/*
 * Checks the conversion of property values between the user's unit settings, SI and a fixed
 * English set, and the texts that name the units. The tests write a unit record to the global
 * ActiveUnitInfo, which the functions read, then pass a property kind number and a value that is
 * changed in place. Expected values come from exact definitions for the SI route and from rounded
 * factors for the English one. The two routes therefore differ slightly and are tested apart.
 * Failures such as a negative absolute temperature show up in the global ErrorNo, not in a return
 * value.
 */
#include "core/UnitConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Settings.h"

namespace {

// The last three settings have defaults, so a case names only what matters to it.
UnitInfoRec Units(UnitType u, TUnitType t, PUnitType p, EnergyType e = EnergyType::kJoule,
                  SpecificType s = SpecificType::Mass, TrigType trig = TrigType::Degrees) {
  UnitInfoRec r;
  r.Units = u;
  r.TUnits = t;
  r.PUnits = p;
  r.EUnits = e;
  r.Specific = s;
  r.Trig = trig;
  return r;
}

// One setting stands for a pair of units, and the system picks between them: CF is C under SI and
// F under Eng, KR is K or R, kP is kPa or psia, and baratm is bar or atm.
const UnitInfoRec SIDefault = Units(UnitType::SI, TUnitType::CF, PUnitType::kP);
const UnitInfoRec SIJoule = Units(UnitType::SI, TUnitType::CF, PUnitType::kP, EnergyType::Joule);
const UnitInfoRec EngF = Units(UnitType::Eng, TUnitType::CF, PUnitType::kP);

// lbf/in² in kPa, by the exact definitions.
constexpr Extended kPaPerPsia = 0.45359237L * 9.80665L / (0.0254L * 0.0254L) / 1000;

// The bound is relative above 1 and absolute up to 1. A purely relative one would have no width
// for an expected 0, as when 491.67 R becomes 0 C. A NaN result fails, because its comparison is
// false.
bool Near(Extended a, Extended b) {
  Extended scale = std::fabs(b) > 1 ? std::fabs(b) : 1;
  return std::fabs(a - b) <= 1e-15L * scale;
}

class UnitConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both settings are globals that the tests overwrite freely; TearDown puts them back even
    // after a failed check, so the order of the tests does not matter.
    saved_ = ActiveUnitInfo;
    savedOn_ = PropertyUnitConversionOn;
    PropertyUnitConversionOn = true;
    ClearErrorState();
  }
  void TearDown() override {
    ActiveUnitInfo = saved_;
    PropertyUnitConversionOn = savedOn_;
    ClearErrorState();
  }
  UnitInfoRec saved_;
  Boolean savedOn_ = true;
};

// One value taken in one direction under one unit system; the label names the case when it fails.
struct UserCase {
  const char* label;
  UnitInfoRec units;
  PropertyKind kind;
  bool toUser;  // ToUserUnits, else FromUserUnits
  Extended in;
  Extended expected;
};

TEST_F(UnitConversionTest, ConvertsBetweenUserUnitsAndSI) {
  // The SI side holds pressure in kPa and energy in kJ, so 1 bar becomes 100 and 1000 J/kg becomes
  // 1. Modulus and stress have scales of their own: 1E6 kPa is 1 GPa, and 1 ksi is 1000 psia, so 1
  // / kPaPerPsia ksi is 1 MPa. With J chosen, entropy is multiplied by 1000 but kind 8 is left as
  // it is, which the caller must allow for.
  const std::vector<UserCase> cases = {
      {"SI C to K", SIDefault, 1, false, 25, 298.15L},
      {"SI kPa unchanged", SIDefault, 2, false, 100, 100},
      {"SI kJ unchanged", SIDefault, 3, false, 10, 10},
      {"Eng F to K", EngF, 1, false, 32, 273.15L},
      {"K to Eng F", EngF, 1, true, 273.15L, 32},
      {"Eng dew point is a temperature", EngF, 12, true, 273.15L, 32},
      {"SI J entropy", SIJoule, 5, true, 1, 1000},
      {"SI J specific heat left to caller", SIJoule, 8, true, 1, 1},
      {"SI J enthalpy from user", SIJoule, 3, false, 1000, 1},
      {"ohm-m to ohm-ft", Units(UnitType::Eng, TUnitType::CF, PUnitType::kP), 21, true, 1,
       1 / 0.3048L},
      {"SI K unchanged", Units(UnitType::SI, TUnitType::KR, PUnitType::kP), 1, false, 300, 300},
      {"Eng R to K", Units(UnitType::Eng, TUnitType::KR, PUnitType::kP), 1, false, 540, 300},
      {"bar to kPa", Units(UnitType::SI, TUnitType::CF, PUnitType::baratm), 2, false, 1, 100},
      {"Pa to kPa", Units(UnitType::SI, TUnitType::CF, PUnitType::Pa), 2, false, 1000, 1},
      {"kPa to MPa", Units(UnitType::SI, TUnitType::CF, PUnitType::MPa), 2, true, 1000, 1},
      {"atm to kPa", Units(UnitType::Eng, TUnitType::CF, PUnitType::baratm), 2, false, 1, 101.325L},
      {"kPa to psia", EngF, 2, true, kPaPerPsia, 1},
      {"Eng MPa setting is psia", Units(UnitType::Eng, TUnitType::CF, PUnitType::MPa), 2, false, 1,
       kPaPerPsia},
      {"Btu/lb to kJ/kg", EngF, 3, false, 1, 2.326L},
      {"viscosity to lb/ft-hr", EngF, 9, true, 1, 3600 * 0.3048L / 0.45359237L},
      {"conductivity to Btu/hr-ft-R", EngF, 10, true, 1, 3600 * 0.3048L / (1.8L * 1055.05585262L)},
      {"density to lb/ft3", EngF, 15, true, 1, 0.3048L * 0.3048L * 0.3048L / 0.45359237L},
      {"modulus psia to GPa", EngF, 23, false, 1E6L / kPaPerPsia, 1},
      {"stress ksi to MPa", EngF, 24, false, 1 / kPaPerPsia, 1},
      {"quality never converted", EngF, 7, true, 0.5L, 0.5L},
      {"unknown kind never converted", EngF, 20, false, 7, 7},
      {"negative kind never converted", EngF, -1, false, 7, 7},
  };
  for (const UserCase& c : cases) {
    ActiveUnitInfo = c.units;
    // The conversion overwrites its argument, so it gets a copy of the input.
    Extended v = c.in;
    if (c.toUser)
      ToUserUnits(c.kind, v);
    else
      FromUserUnits(c.kind, v);
    EXPECT_TRUE(Near(v, c.expected)) << c.label << ": got " << static_cast<double>(v);
  }
  // Nothing clears the error state inside the loop, so this one check covers the whole table.
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(UnitConversionTest, FromUserUnitsIsTheInverseOfToUserUnitsForEveryKind) {
  const std::vector<UnitInfoRec> systems = {
      SIDefault, SIJoule, EngF,
      Units(UnitType::SI, TUnitType::KR, PUnitType::Pa, EnergyType::Joule, SpecificType::Molar),
      Units(UnitType::SI, TUnitType::CF, PUnitType::MPa),
      Units(UnitType::Eng, TUnitType::KR, PUnitType::baratm)};
  for (const UnitInfoRec& u : systems) {
    ActiveUnitInfo = u;
    // The range runs past the known kinds on purpose: kinds that are not converted must be left
    // alone in both directions. A round trip shows only that the two functions undo each other; a
    // factor wrong in both would pass here, and the table of the test before is what pins the
    // values.
    for (PropertyKind kind = -2; kind <= 25; ++kind) {
      Extended v = 123.456L;
      ToUserUnits(kind, v);
      FromUserUnits(kind, v);
      EXPECT_TRUE(Near(v, 123.456L)) << "kind " << kind << " system " << UnitSystemText();
    }
  }
}

TEST_F(UnitConversionTest, SwitchOffLeavesUserConversionsButNotEnglishOnes) {
  ActiveUnitInfo = SIDefault;
  // With the switch off, 300 stays 300 and 5 stays 5, although C and bar are set. ToEnglishUnits
  // converts all the same: 100 x 1.8 + 32 + 459.67 = 671.67.
  PropertyUnitConversionOn = false;
  Extended t = 300;
  ToUserUnits(1, t);
  EXPECT_EQ(t, 300);
  Extended p = 5;
  ActiveUnitInfo.PUnits = PUnitType::baratm;
  FromUserUnits(2, p);
  EXPECT_EQ(p, 5);
  Extended tr = 100;  // C to R ignores the switch
  ToEnglishUnits(1, tr, 1);
  EXPECT_TRUE(Near(tr, 671.67L));
  {
    // Turned on first, since the switch is still off from above and the check inside the block
    // would then prove nothing. The object holds the switch off while it lives, and it is on again
    // once the block ends.
    PropertyUnitConversionOn = true;
    PropertyUnitConversionOff off;
    EXPECT_FALSE(PropertyUnitConversionOn);
  }
  EXPECT_TRUE(PropertyUnitConversionOn);
}

// Molar mass is 1 where it plays no part, and error is the ErrorNo expected, 0 for none.
struct EnglishCase {
  const char* label;
  UnitInfoRec units;
  PropertyKind kind;
  Extended in;
  Extended molarMass;
  Extended expected;
  Integer error;
};

TEST_F(UnitConversionTest, ToEnglishUnitsConvertsAndRejectsNegativeAbsoluteValues) {
  const UnitInfoRec siK = Units(UnitType::SI, TUnitType::KR, PUnitType::kP);
  const UnitInfoRec engR = Units(UnitType::Eng, TUnitType::KR, PUnitType::kP);
  const UnitInfoRec siMolarJ =
      Units(UnitType::SI, TUnitType::CF, PUnitType::kP, EnergyType::Joule, SpecificType::Molar);
  // Kind 1 gives absolute R and kind -1 gives F. So 25 C is 45 + 32 + 459.67 = 536.67 R, and 0 K
  // is -459.67 F without an error, as absolute zero itself is allowed. Molar values are divided by
  // the molar mass first: 18000 J/kmol at 18 is 1 kJ/kg, hence 0.42992 Btu/lb.
  const std::vector<EnglishCase> cases = {
      {"C to R", SIDefault, 1, 25, 1, 536.67L, 0},
      {"C to R below zero", SIDefault, 1, -300, 1, 1.8L * -300 + 32 + 459.67L, 143},
      {"K to R", siK, 1, 100, 1, 180, 0},
      {"F to R", EngF, 1, 32, 1, 491.67L, 0},
      {"R stays R", engR, 1, 10, 1, 10, 0},
      {"C to F", SIDefault, -1, 100, 1, 212, 0},
      {"K to F", siK, -1, 0, 1, -459.67L, 0},
      {"R to F below absolute zero", engR, -1, -1, 1, -460.67L, 143},
      {"negative pressure", SIDefault, 2, -1, 1, -0.145084L, 144},
      {"kPa to psia", SIDefault, 2, 100, 1, 14.5084L, 0},
      {"bar to psia", Units(UnitType::SI, TUnitType::CF, PUnitType::baratm), 2, 1, 1, 14.5084L, 0},
      {"Pa to psia", Units(UnitType::SI, TUnitType::CF, PUnitType::Pa), 2, 1, 1, 0.000145084L, 0},
      {"MPa to psia", Units(UnitType::SI, TUnitType::CF, PUnitType::MPa), 2, 1, 1, 145.084L, 0},
      {"atm to psia", Units(UnitType::Eng, TUnitType::CF, PUnitType::baratm), 2, 1, 1, 14.697L, 0},
      {"Eng MPa setting is psia", Units(UnitType::Eng, TUnitType::CF, PUnitType::MPa), 2, 3, 1, 3,
       0},
      {"kJ/kg to Btu/lb", SIDefault, 3, 1, 1, 0.42992L, 0},
      {"J/kmol to Btu/lb", siMolarJ, 4, 18000, 18, 0.42992L, 0},
      {"J/kmol-K to Btu/lb-R", siMolarJ, 5, 18000, 18, 0.238846L, 0},
      {"m3/kg to ft3/lb", SIDefault, 6, 1, 1, 16.01846L, 0},
      {"Eng molar volume", Units(UnitType::Eng, TUnitType::CF, PUnitType::kP, EnergyType::kJoule,
                                 SpecificType::Molar),
       6, 36, 18, 2, 0},
      {"m/s to ft/s", SIDefault, 18, 0.3048L, 1, 1, 0},
      {"viscosity not converted", SIDefault, 9, 7, 1, 7, 0},
  };
  for (const EnglishCase& c : cases) {
    // An error left by one case would otherwise be counted against the next.
    ClearErrorState();
    ActiveUnitInfo = c.units;
    Extended v = c.in;
    ToEnglishUnits(c.kind, v, c.molarMass);
    // The value is checked in the error cases too: -300 C still becomes -48.33 R, with error 143
    // set beside it.
    EXPECT_TRUE(Near(v, c.expected)) << c.label << ": got " << static_cast<double>(v);
    EXPECT_EQ(ErrorNo, c.error) << c.label;
  }
}

TEST_F(UnitConversionTest, EnglishPairRoundTripsButPressureDiffersFromTheSIRoute) {
  const std::vector<UnitInfoRec> systems = {
      SIDefault, SIJoule,
      Units(UnitType::SI, TUnitType::KR, PUnitType::MPa, EnergyType::Joule, SpecificType::Molar),
      Units(UnitType::Eng, TUnitType::KR, PUnitType::baratm, EnergyType::kJoule,
            SpecificType::Molar),
      EngF};
  for (const UnitInfoRec& u : systems) {
    ActiveUnitInfo = u;
    // Viscosity, kind 9, is left out because it is no round trip: ToEnglishUnits does not convert
    // it, while FromEnglishUnits takes it as an SI value and does.
    for (PropertyKind kind : {1, -1, 2, 3, 4, 5, 6, 18}) {
      Extended v = 345.678L;
      ToEnglishUnits(kind, v, 28.97L);
      // The way back needs the same molar mass, or molar values would return scaled by the ratio
      // of the two.
      FromEnglishUnits(kind, v, 28.97L);
      EXPECT_TRUE(Near(v, 345.678L)) << "kind " << kind << " system " << UnitSystemText();
    }
  }
  EXPECT_EQ(ErrorNo, 0);

  // 100 kPa through the English pair against 100 kPa through SI to psia.
  ActiveUnitInfo = SIDefault;
  // The English route uses the rounded 0.145084 psia per kPa and gives 14.5084, where the exact
  // definitions give about 14.5038. That is 3.2e-4 apart, between the two bounds. The lower bound
  // matters as much as the upper: giving both routes one factor would fail here. A value must go
  // back by the route it came, or it shifts by about 0.03 percent.
  Extended direct = 100;
  ToEnglishUnits(2, direct, 1);
  Extended viaSI = 100 / kPaPerPsia;
  EXPECT_GT(std::fabs(direct - viaSI) / viaSI, 2e-4L);
  EXPECT_LT(std::fabs(direct - viaSI) / viaSI, 4e-4L);
}

TEST_F(UnitConversionTest, FromEnglishUnitsTransportKindsDependOnTheSign) {
  struct Case {
    UnitInfoRec units;
    PropertyKind kind;
    Extended in, expected;
  };
  // For kinds 9 and 10 the sign tells where the value comes from: positive is SI, negative is
  // English, and the result is in the user's units. For temperature it tells the scale instead, R
  // for 1 and F for -1. The factors 2419.1 and 0.5778 are rounded and must be met as written,
  // since Near would reject the exact ones.
  const std::vector<Case> cases = {
      {EngF, 9, 1, 2419.1L},          // SI value, English user
      {SIDefault, 9, 1, 1},           // SI value, SI user
      {SIDefault, -9, 2419.1L, 1},    // English value, SI user
      {EngF, -9, 5, 5},               // English value, English user
      {EngF, 10, 1, 0.5778L},         // the shorter factor of the English models
      {SIDefault, -10, 0.5778L, 1},
      {SIDefault, 1, 491.67L, 0},     // R to C
      {Units(UnitType::SI, TUnitType::KR, PUnitType::kP), -1, 32, 273.15L},  // F to K
  };
  for (const Case& c : cases) {
    ActiveUnitInfo = c.units;
    Extended v = c.in;
    FromEnglishUnits(c.kind, v, 1);
    EXPECT_TRUE(Near(v, c.expected)) << "kind " << c.kind << ": got " << static_cast<double>(v);
  }
}

TEST_F(UnitConversionTest, UnitTextsFollowTheUnitSystem) {
  struct Case {
    UnitInfoRec units;
    PropertyKind kind;
    const char* text;
  };
  const UnitInfoRec engMPa = Units(UnitType::Eng, TUnitType::CF, PUnitType::MPa);
  const UnitInfoRec siMolarJ = Units(UnitType::SI, TUnitType::KR, PUnitType::Pa, EnergyType::Joule,
                                     SpecificType::Molar, TrigType::Radians);
  const UnitInfoRec engMolarR = Units(UnitType::Eng, TUnitType::KR, PUnitType::kP,
                                      EnergyType::kJoule, SpecificType::Molar);
  // Dimensionless kinds such as 7 and 14 give "-", while kinds without a unit text, such as 20 and
  // -1, give an empty string. The molar setting changes density as well as energy and volume:
  // kmol/m^3 instead of a mass.
  const std::vector<Case> cases = {
      {SIDefault, 1, "C"},          {SIDefault, 11, "C"},         {siMolarJ, 12, "K"},
      {EngF, 1, "F"},               {engMolarR, 1, "R"},          {SIDefault, 2, "kPa"},
      {siMolarJ, 2, "Pa"},          {EngF, 2, "psia"},            {engMPa, 2, "atm"},
      {SIDefault, 3, "kJ/kg"},      {siMolarJ, 4, "J/kmol"},      {EngF, 3, "Btu/lb_m"},
      {engMolarR, 4, "Btu/lbmol"},  {SIDefault, 5, "kJ/kg-K"},    {siMolarJ, 5, "J/kmol-K"},
      {engMolarR, 5, "Btu/lbmol-R"}, {SIDefault, 6, "m^3/kg"},    {engMolarR, 6, "ft^3/lbmol"},
      {EngF, 7, "-"},               {SIDefault, 8, ""},           {EngF, 9, "lb_m/ft-hr"},
      {SIDefault, 10, "W/m-K"},     {EngF, 14, "-"},              {siMolarJ, 15, "kmol/m^3"},
      {EngF, 15, "lb_m/ft^3"},      {EngF, 16, "lb_f/ft"},        {SIDefault, 17, "kg/kmol"},
      {EngF, 18, "ft/s"},           {SIDefault, 19, "degrees"},   {siMolarJ, 19, "radians"},
      {EngF, 21, "ohm-ft"},         {SIDefault, 22, "1/K"},       {EngF, 23, "psia"},
      {SIDefault, 23, "GPa"},       {EngF, 24, "ksi"},            {SIDefault, 102, "%"},
      {SIDefault, 20, ""},          {SIDefault, -1, ""},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo = c.units;
    EXPECT_EQ(PropertyUnitsText(c.kind), c.text) << "kind " << c.kind;
  }
}

TEST_F(UnitConversionTest, UnitSystemTextDescribesTheSettings) {
  struct Case {
    UnitInfoRec units;
    const char* text;
  };
  // A default record is the plain SI system. The energy word appears only under SI, so the Eng
  // case with Joule set reads "Eng R atm molar Rad" with no J in it.
  const std::vector<Case> cases = {
      {UnitInfoRec{}, "SI C kPa kJ mass Deg"},
      {EngF, "Eng F psia mass Deg"},
      {Units(UnitType::Eng, TUnitType::CF, PUnitType::MPa), "Eng F MPa mass Deg"},
      {Units(UnitType::Eng, TUnitType::KR, PUnitType::baratm, EnergyType::Joule,
             SpecificType::Molar, TrigType::Radians),
       "Eng R atm molar Rad"},
      {Units(UnitType::SI, TUnitType::KR, PUnitType::baratm, EnergyType::Joule,
             SpecificType::Molar, TrigType::Radians),
       "SI K bar J molar Rad"},
      {Units(UnitType::SI, TUnitType::CF, PUnitType::Pa), "SI C Pa kJ mass Deg"},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo = c.units;
    EXPECT_EQ(UnitSystemText(), c.text);
  }
}

}  // namespace
