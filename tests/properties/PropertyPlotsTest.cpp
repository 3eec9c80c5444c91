// Property-plot requests of every family: the shared protocol, the ideal
// gases, classic steam and moist air.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/classic/PSYCH.h"
#include "properties/helmholtz/GenEOS.h"
#include "support/PlotRequests.h"
#include "support/PropertyCall.h"

namespace {

class PropertyPlotsTest : public SubstanceObjectTest {
 protected:
  // The remembered state is dropped before and after each test, so that no calculation starts from
  // what another test left behind.
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    ForgetEOSLastState();
  }
  void TearDown() override {
    ForgetEOSLastState();
    SubstanceObjectTest::TearDown();
  }
  PropertyObject* Named(const char* name) { return Make(FindSubstance(name)); }
  // Starts from a fresh record, so choices made earlier, such as a pressure unit, are dropped as
  // well. Conversions that use the active units give English numbers only after this call.
  static void English() {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.Units = UnitType::Eng;
    ActiveUnitInfo.TUnits = TUnitType::CF;
  }
};

// Info counts from 1 and expected from 0. The ASSERT ends just this helper when the counts differ;
// the calling test goes on.
void ExpectInfo(const PlotCurveAnswer& a, const std::vector<Extended>& expected, Extended tol, const char* what) {
  ASSERT_EQ(a.NCode, static_cast<Integer>(expected.size())) << what;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(static_cast<double>(a.Info[static_cast<int>(i + 1)]), static_cast<double>(expected[i]),
                static_cast<double>(tol))
        << what << " Info[" << i + 1 << "]";
}

// ---- protocol ------------------------------------------------------------------------------

TEST_F(PropertyPlotsTest, DefaultsRequestsAnswerTheSameEveryTime) {
  struct Case {
    const char* substance;
    std::vector<Integer> codes;
  };
  const Case cases[] = {
      {"Air", {1, 10, 15, 25, 35, 40, 45}},
      {"Steam", {1, 10, 15, 25, 30, 35, 45, 60}},
      {"AirH2O", {50}},
      {"R134a", {1, 10, 15, 25, 30, 35, 45, 60, 88}},
      {"R134a_mh", {1, 10, 15, 25, 30, 35, 45, 60}},
  };
  for (const Case& c : cases)
    for (Integer code : c.codes) {
      // The first answer comes from an untouched object, the second from one that has already
      // served request 11. Equal answers show that an earlier request leaves nothing behind that
      // changes the defaults.
      const PlotCurveAnswer first = PlotDefaults(Named(c.substance), code);
      PropertyObject* again = Named(c.substance);
      PlotDefaults(again, 11);
      const PlotCurveAnswer second = PlotDefaults(again, code);
      ASSERT_GT(first.NCode, 0) << c.substance << " " << code;
      EXPECT_EQ(first.NCode, second.NCode) << c.substance << " " << code;
      // Goes over the ten entries, not just the first NCode, so the entries beyond the answer must
      // also be finite and repeatable.
      for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(std::isfinite(first.Info[i])) << c.substance << " " << code << " " << i;
        EXPECT_EQ(first.Info[i], second.Info[i]) << c.substance << " " << code << " " << i;
      }
      EXPECT_EQ(first.N, -1) << "a defaults request returns no points";
    }
}

TEST_F(PropertyPlotsTest, CodesAFamilyDoesNotAnswerChangeNothing) {
  struct Case {
    const char* substance;
    Integer code;
  };
  const Case cases[] = {{"R134a_mh", 70}, {"R134a_mh", 88}, {"R134a_mh", 73}, {"Steam", 70}, {"Steam", 89},
                        {"AirH2O", 13},   {"AirH2O", 10},   {"Air", 50},      {"Air", 70},   {"R134a", 50},
                        {"R134a", 65},    {"R134a", 75}};
  for (const Case& c : cases) {
    InfoArray info;
    // Info, the counts and the point lists get recognisable contents, with x and y of different
    // lengths, so a stray write or a cleared list would show.
    for (int i = 1; i <= 10; ++i) info[i] = 0.5L * i;
    Integer nCode = 3, n = 7;
    PlotValues x = {1, 2}, y = {3};
    Named(c.substance)->Plots(c.code, nCode, info, n, x, y);
    EXPECT_EQ(nCode, 3) << c.substance << " " << c.code;
    EXPECT_EQ(n, 7) << c.substance << " " << c.code;
    EXPECT_EQ(x, (PlotValues{1, 2})) << c.substance << " " << c.code;
    EXPECT_EQ(y, (PlotValues{3})) << c.substance << " " << c.code;
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(info[i], 0.5L * i) << c.substance << " " << c.code << " " << i;
  }
}

TEST_F(PropertyPlotsTest, ACurveOfFailingPointsHasNoPoints) {
  struct Case {
    const char* substance;
    Integer code;
    Extended value;
  };
  // Qualities outside 0..1 fail at every point; so does an isentrope far
  // below every state of the span.
  const Case cases[] = {{"Steam", 14, 3},   {"Steam", 44, -2},      {"R134a", 14, 3},
                        {"R134a", 64, 2},   {"R134a_mh", 24, 3},    {"R134a_mh", 44, 2},
                        {"Air", 46, -500}};
  for (const Case& c : cases) {
    const PlotCurveAnswer a = PlotCurveAt(Named(c.substance), c.code, c.value);
    // A curve request that finds no point answers 0, unlike the -1 of a defaults request.
    EXPECT_EQ(a.N, 0) << c.substance << " " << c.code;
    EXPECT_TRUE(a.x.empty() && a.y.empty()) << c.substance << " " << c.code;
  }
}

// The same states in SI (K, kPa) and English units (F, psia): each English
// point converted back to SI matches the SI point.
TEST_F(PropertyPlotsTest, TsPointsInSIAndEnglishUnitsAreTheSameStates) {
  struct Case {
    const char* substance;
    Integer code;
    Extended kPa;
  };
  const Case cases[] = {{"Air", 13, 300},   {"Steam", 13, 1000},   {"Steam", 13, 30000}, {"R134a", 13, 500},
                        {"R134a", 14, 0.3L}, {"Steam_IAPWS", 13, 2000}, {"R134a_mh", 13, 300}, {"Steam", 11, 0}};
  for (const Case& c : cases) {
    // Code 14 takes a quality, which has no unit, so its value goes unconverted into both
    // requests.
    const bool quality = c.code == 14;
    // The older model converts through its own English factors: its points
    // are compared in English units, the others in SI.
    const bool older = std::string(c.substance).ends_with("_mh");
    Units(SpecificType::Mass);
    PlotCurveAnswer si = PlotCurveAt(Named(c.substance), c.code, c.kPa);
    Extended value = c.kPa;
    if (!quality && older) ToEnglishUnits(pkPressure, value, 0);
    if (older)
      for (Integer i = 0; i < si.N; ++i) {
        // Runs while the SI units are still active, since si holds SI numbers. The Fahrenheit
        // temperatures pass through the same call after the switch, and the two must then agree.
        ToEnglishUnits(pkEntropy, si.x[i], 0);
        ToEnglishUnits(pkTemperature, si.y[i], 0);
      }
    English();
    // Has to follow English(), because it converts to whatever units are active.
    if (!quality && !older) ToUserUnits(pkPressure, value);
    const PlotCurveAnswer en = PlotCurveAt(Named(c.substance), c.code, value);
    // A minimum number of points keeps the comparison below from passing on an empty curve.
    ASSERT_GT(si.N, 2) << c.substance;
    ASSERT_EQ(si.N, en.N) << c.substance;
    for (Integer i = 0; i < si.N; ++i) {
      Extended s = en.x[i], T = en.y[i];
      if (older) {
        ToEnglishUnits(pkTemperature, T, 0);
      } else {
        FromUserUnits(pkEntropy, s);
        FromUserUnits(pkTemperature, T);
      }
      EXPECT_NEAR(static_cast<double>(s / si.x[i]), 1.0, 1e-9) << c.substance << " " << c.code << " point " << i + 1;
      EXPECT_NEAR(static_cast<double>(T / si.y[i]), 1.0, 1e-9) << c.substance << " " << c.code << " point " << i + 1;
    }
  }
}

// ---- ideal gases ---------------------------------------------------------------------------

TEST_F(PropertyPlotsTest, IdealGasDefaultIsobarsInThePressureUnit) {
  ExpectInfo(PlotDefaults(Make(1), 10), {100, 200, 500, 1000}, 1e-12L, "kPa");
  ActiveUnitInfo.PUnits = PUnitType::baratm;
  // 100 kPa is 1 bar, so these are the same four isobars expressed in the active unit.
  ExpectInfo(PlotDefaults(Make(1), 10), {1, 2, 5, 10}, 1e-12L, "bar");
  ExpectInfo(PlotDefaults(Make(1), 60), {1, 2, 5, 10}, 1e-12L, "bar, h-s");
}

TEST_F(PropertyPlotsTest, IdealGasIsobarRunsOverTheGasRange) {
  PropertyObject* air = Make(1);
  const PlotCurveAnswer a = PlotCurveAt(air, 13, 100);
  ASSERT_EQ(a.N, 48);
  EXPECT_NEAR(static_cast<double>(a.y.front()), 273.15, 1e-12);
  EXPECT_NEAR(static_cast<double>(a.y.back()), 3000, 1e-9);
  // At constant pressure entropy rises with temperature, so x must grow strictly while y runs up
  // from 273.15 K to 3000 K.
  for (Integer i = 1; i < a.N; ++i) EXPECT_GT(a.x[i], a.x[i - 1]) << i;
  EXPECT_NEAR(static_cast<double>(a.x[0]),
              static_cast<double>(CallProperty(air, &PropertyObject::Entropy, {{cT, 273.15L}, {cP, 100}})), 1e-12);
  // These codes ask for saturation lines, which an ideal gas does not have. The request is
  // answered, but with no points.
  for (Integer code : {11, 12, 21, 32, 41, 62}) {
    const PlotCurveAnswer dome = PlotCurveAt(air, code, 100);
    EXPECT_EQ(dome.N, 0) << code;
    EXPECT_TRUE(dome.x.empty()) << code;
  }
}

TEST_F(PropertyPlotsTest, IdealGasIsothermPressureSpans) {
  struct Case {
    PUnitType unit;
    Integer code;
    Extended lo, hi;
    bool logarithmic;
  };
  const Case cases[] = {{PUnitType::kP, 33, 10, 1000, true},  {PUnitType::kP, 43, 10, 1000, false},
                        {PUnitType::MPa, 33, 0.01L, 1, true}, {PUnitType::MPa, 43, 0.01L, 1, false},
                        {PUnitType::Pa, 33, 10, 1e6L, true}};
  for (const Case& c : cases) {
    ActiveUnitInfo.PUnits = c.unit;
    const PlotCurveAnswer a = PlotCurveAt(Make(1), c.code, 500);
    ASSERT_EQ(a.N, 48) << c.code;
    EXPECT_NEAR(static_cast<double>(a.y.front() / c.lo), 1, 1e-12) << c.code;
    EXPECT_NEAR(static_cast<double>(a.y.back() / c.hi), 1, 1e-12) << c.code;
    // With 48 points the middle lies between indices 23 and 24. Linear spacing from 10 to 1000
    // gives a mean of 505. Logarithmic spacing centres on sqrt(10 x 1000) = 100, but the mean of
    // two neighbours lies slightly above it, about 100.1, hence the wider limit.
    const Extended middle = c.logarithmic ? std::sqrt(c.lo * c.hi) : (c.lo + c.hi) / 2;
    EXPECT_NEAR(static_cast<double>((a.y[23] + a.y[24]) / 2 / middle), 1, c.logarithmic ? 0.05 : 1e-12) << c.code;
    if (c.code == 43) EXPECT_EQ(a.x.front(), a.x.back()) << "h of an ideal gas does not depend on P";
  }
}

TEST_F(PropertyPlotsTest, IdealGasIsentropeKeepsOnlyPointsInsideTheRange) {
  PropertyObject* air = Make(1);
  // s(1000 K, 10 kPa): at 1000 kPa this isentrope lies far above 1000 K but
  // inside 3000 K, at 10 kPa exactly 1000 K; s(350 K, 10 kPa) leaves the
  // range below 273.15 K at the low pressures.
  const Extended s = CallProperty(air, &PropertyObject::Entropy, {{cT, 350}, {cP, 1000}});
  // Along this isentrope the temperature falls with pressure from 350 K at 1000 kPa. With R/cp
  // near 0.286 it passes 273.15 K at roughly 420 kPa, so the points below that pressure have to be
  // left out.
  const PlotCurveAnswer a = PlotCurveAt(air, 46, s);
  ASSERT_GT(a.N, 0);
  ASSERT_LT(a.N, 48);
  for (Integer i = 0; i < a.N; ++i) {
    // y holds the pressure, so the temperature can be found again from s and P. It must lie in the
    // gas range, and its enthalpy must equal x.
    const Extended T = CallProperty(air, &PropertyObject::Temperature, {{cS, s}, {cP, a.y[i]}});
    EXPECT_GE(T, 273.15L) << i;
    EXPECT_LE(T, 3000) << i;
    EXPECT_NEAR(static_cast<double>(a.x[i]),
                static_cast<double>(CallProperty(air, &PropertyObject::Enthalpy, {{cT, T}})), 1e-9)
        << i;
  }
}

// ---- classic steam -------------------------------------------------------------------------

TEST_F(PropertyPlotsTest, SteamDefaults) {
  PropertyObject* steam = Make(26);
  // The four pressures fall in equal ratios from 0.9 x 22064 = 19857.6 kPa to 1 kPa. Each is the
  // one before divided by about 27.08, which gives roughly 733 and 27.1 in between.
  const PlotCurveAnswer p = PlotDefaults(steam, 60);
  ASSERT_EQ(p.NCode, 4);
  EXPECT_NEAR(static_cast<double>(p.Info[1]), 0.9 * 22064, 1e-9);
  EXPECT_NEAR(static_cast<double>(p.Info[4]), 1.0, 1e-12);
  const Extended ratio = p.Info[2] / p.Info[1];
  EXPECT_NEAR(static_cast<double>(p.Info[3] / p.Info[2]), static_cast<double>(ratio), 1e-12);
  EXPECT_NEAR(static_cast<double>(p.Info[4] / p.Info[3]), static_cast<double>(ratio), 1e-12);
  ExpectInfo(PlotDefaults(steam, 25), {5.0L, 5.4L, 5.8L, 6.2L}, 1e-12L, "25");
  ExpectInfo(PlotDefaults(steam, 35), {5.0L, 6.1L, 7.2L, 8.3L}, 1e-12L, "35");
  // Saturation temperatures of pressures falling with the dialog's fractions.
  const PlotCurveAnswer t = PlotDefaults(steam, 30);
  ASSERT_EQ(t.NCode, 4);
  for (int i = 1; i <= 4; ++i) {
    // Seven equal ratios would lead from 22064 down to 0.62 kPa, of which the first four are used.
    // For i = 1 the pressure is about 4940 kPa.
    const Extended P = 22064 * std::pow(0.62L / 22064, i / 7.0L);
    EXPECT_NEAR(static_cast<double>(t.Info[i]),
                static_cast<double>(CallProperty(steam, &PropertyObject::Temperature, {{cP, P}, {cX, 0}})), 1e-3)
        << i;
  }
}

TEST_F(PropertyPlotsTest, SteamDomeClosesAtTheCriticalPoint) {
  PropertyObject* steam = Make(26);
  const PlotCurveAnswer liquid = PlotCurveAt(steam, 21, 0), vapour = PlotCurveAt(steam, 22, 0);
  ASSERT_EQ(liquid.N, 13);
  ASSERT_EQ(vapour.N, 13);
  // These are 12, 3 and 0 K below the critical temperature of 647.134 K. The liquid line climbs to
  // it at its end and the vapour line starts from it, so the two halves meet in one point.
  const Extended top[3] = {635.134L, 644.134L, 647.134L};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(static_cast<double>(liquid.y[10 + i]), static_cast<double>(top[i]), 1e-9) << i;
    EXPECT_NEAR(static_cast<double>(vapour.y[2 - i]), static_cast<double>(top[i]), 1e-9) << i;
  }
  EXPECT_NEAR(static_cast<double>(liquid.y[0]), 273.16, 1e-9);
  EXPECT_NEAR(static_cast<double>(vapour.y[12]), 273.16, 1e-9);

  const PlotCurveAnswer ts = PlotCurveAt(steam, 11, 0);
  // This request returns the dome as one curve, with the critical point last.
  ASSERT_EQ(ts.N, 18);
  EXPECT_NEAR(static_cast<double>(ts.x[17]), 4.4298, 1e-12);
  EXPECT_NEAR(static_cast<double>(ts.y[17]), 647.134, 1e-12);
  Units(SpecificType::Molar);
  const PlotCurveAnswer molar = PlotCurveAt(Make(26), 11, 0);
  ASSERT_EQ(molar.N, 18);
  // Molar entropy is the mass value times the molar mass: 4.4298 x 18.015268 is about 79.80.
  // Temperatures are not affected.
  EXPECT_NEAR(static_cast<double>(molar.x[17]), 4.4298 * 18.015268, 1e-9);
  EXPECT_NEAR(static_cast<double>(molar.x[14] / ts.x[14]), 18.015268, 1e-9) << "the fixed entropy steps too";
}

TEST_F(PropertyPlotsTest, SteamIsotherms) {
  PropertyObject* steam = Make(26);
  const PlotCurveAnswer pv = PlotCurveAt(steam, 33, 450);
  ASSERT_EQ(pv.N, 47);
  EXPECT_NEAR(static_cast<double>(pv.y[0]), 81500, 1e-6);
  // Points 0 to 15 are compressed liquid with falling pressure. Points 16 and 17 share the
  // saturation pressure, once as liquid and once as vapour, and the rest runs down through the
  // vapour to 0.62 kPa.
  for (int i = 1; i < 16; ++i) EXPECT_LT(pv.y[i], pv.y[i - 1]) << i;
  const Extended Psat = CallProperty(steam, &PropertyObject::Pressure, {{cT, 450}, {cX, 0}});
  EXPECT_NEAR(static_cast<double>(pv.y[16] / Psat), 1, 1e-9);
  EXPECT_NEAR(static_cast<double>(pv.y[17] / Psat), 1, 1e-9);
  EXPECT_GT(pv.x[17], 100 * pv.x[16]) << "liquid, then vapour";
  EXPECT_LT(pv.y[18], Psat);
  EXPECT_NEAR(static_cast<double>(pv.y[46]), 0.62, 1e-12);

  // 700 K is above the critical temperature, so there is no saturation step in this curve.
  const PlotCurveAnswer ph = PlotCurveAt(steam, 43, 700);
  ASSERT_GT(ph.N, 20);
  // The first point lies one of 27 equal ratios below 32416 kPa, at about 21680 kPa, and not on
  // that limit itself.
  EXPECT_NEAR(static_cast<double>(ph.y[0]), static_cast<double>(std::exp(std::log(32416.0L) + std::log(0.62L / 32416) / 27)),
              1e-6);
  EXPECT_LT(ph.y[0], 32416);
}

// ---- moist air -----------------------------------------------------------------------------

TEST_F(PropertyPlotsTest, PsychrometricDefaults) {
  ActiveUnitInfo.TUnits = TUnitType::CF;
  PropertyObject* air = Named("AirH2O");
  const PlotCurveAnswer si = PlotDefaults(air, 50);
  // The first six entries are the wet-bulb temperatures of the chart. Entries 8 and 9 are its
  // temperature edges and entry 10 the pressure; the lines below are drawn from the same array.
  ExpectInfo(si, {10, 15, 20, 25, 30, 35}, 1e-9L, "SI");
  EXPECT_NEAR(static_cast<double>(si.Info[8]), 0, 1e-9);
  EXPECT_NEAR(static_cast<double>(si.Info[9]), 40, 1e-9);
  EXPECT_NEAR(static_cast<double>(si.Info[10]), 101.3, 1e-12);
  EXPECT_EQ(si.N, -1);

  English();
  const PlotCurveAnswer en = PlotDefaults(Named("AirH2O"), 50);
  ExpectInfo(en, {39.93L, 49.93L, 59.93L, 69.93L, 79.93L, 89.93L}, 0.005L, "English");
  EXPECT_NEAR(static_cast<double>(en.Info[8]), 29.93, 0.005);
  EXPECT_NEAR(static_cast<double>(en.Info[9]), 100.0, 0.005);
  Extended P = 101.3L;
  // Converts with the active units, so it gives the English pressure only because English() came
  // first.
  ToUserUnits(pkPressure, P);
  EXPECT_NEAR(static_cast<double>(en.Info[10]), static_cast<double>(P), 1e-12);
}

TEST_F(PropertyPlotsTest, PsychrometricLines) {
  PropertyObject* air = Named("AirH2O");
  PlotCurveAnswer chart = PlotDefaults(air, 50);
  const PlotCurveAnswer sat = PlotCurveOf(air, 51, chart.Info, 1);
  ASSERT_EQ(sat.N, 19);
  for (Integer i = 1; i < sat.N; ++i) {
    // 19 points make 18 equal steps across the chart from 0 to 40, about 2.22 each.
    EXPECT_NEAR(static_cast<double>(sat.x[i] - sat.x[i - 1]), 40.0 / 18, 1e-9) << i;
    EXPECT_GT(sat.y[i], sat.y[i - 1]) << i;
  }
  InfoArray half = chart.Info;
  // Entry 1 normally holds a wet-bulb temperature and here carries the relative humidity. Working
  // on a copy keeps chart.Info intact for the wet-bulb lines below.
  half[1] = 0.5L;
  const PlotCurveAnswer rh = PlotCurveOf(air, 52, half, 1);
  ASSERT_EQ(rh.N, 19);
  for (Integer i = 0; i < rh.N; ++i) {
    ASSERT_EQ(rh.x[i], sat.x[i]);
    // Feeds the humidity of each point back in under input code 13 and must get the requested 0.5
    // again.
    const Extended R =
        CallProperty(air, &PropertyObject::RelHum, {{cT, rh.x[i]}, {cP, 101.3L}, {13, rh.y[i]}});
    EXPECT_NEAR(static_cast<double>(R), 0.5, 1e-6) << i;
  }

  for (int k = 1; k <= 6; ++k) {
    // The last argument selects the entry of Info the line is drawn for, so the first point must
    // lie at exactly that temperature.
    const PlotCurveAnswer wb = PlotCurveOf(air, 53, chart.Info, k);
    ASSERT_GE(wb.N, 2) << k;
    ASSERT_LE(wb.N, 12) << k;
    EXPECT_EQ(wb.x[0], chart.Info[k]);
    EXPECT_NEAR(static_cast<double>(wb.y[0]), static_cast<double>(sat.y[0] * 0 + CallProperty(air, &PropertyObject::AbsHum, {{cT, chart.Info[k]}, {cP, 101.3L}, {cR, 1}})), 1e-12);
    EXPECT_NEAR(static_cast<double>(wb.y[1] / wb.y[0]), 1, 1e-9) << "saturated at the wet bulb, twice";
    // Starts at 2 because the first two points are equal. From there on the air gets drier as it
    // gets warmer along the line.
    for (Integer i = 2; i < wb.N; ++i) EXPECT_LT(wb.y[i], wb.y[i - 1]) << k << " " << i;
    // The bound i + 1 < N leaves out the last point, which may lie beyond the limit of 10 above
    // the upper edge, here 50.
    for (Integer i = 0; i + 1 < wb.N; ++i) EXPECT_LE(wb.x[i], chart.Info[9] + 10) << "only the last passes the edge";
  }
}

// Moist air that cannot resolve a state at half saturation.
class FailingAtHalf : public PSYCH {
 public:
  // Looks for a relative humidity of exactly 0.5 among the inputs and fails there with error 210;
  // other states go to the normal calculation. The exact comparison can match because 0.5 has no
  // rounding error in binary.
  Extended Temperature(const PropInfoItems& Value) override {
    for (int i = 1; i <= NIndVar; ++i)
      if (VarType[i] == cR && Value[i] == 0.5L) {
        SetError(210);
        return -999;
      }
    return PSYCH::Temperature(Value);
  }
};

TEST_F(PropertyPlotsTest, PsychrometricVolumeLineEndsAtItsFirstFailure) {
  FailingAtHalf air;
  PlotCurveAnswer chart = PlotDefaults(&air, 50);
  // Entry 7 carries the volume of the line, and the 7 in the request picks it.
  chart.Info[7] = 0.85L;
  const PlotCurveAnswer a = PlotCurveOf(&air, 56, chart.Info, 7);
  // The points run from a relative humidity of 1 downwards in steps of 0.1. The sixth would be 0.5
  // and fails, which leaves the five for 1, 0.9, 0.8, 0.7 and 0.6.
  EXPECT_EQ(a.N, 5);
  EXPECT_GT(ErrorNo, 0) << "the failure stays for the dialog";
  ClearErrorState();
  for (Integer i = 0; i < a.N; ++i) {
    const Extended R = 1 - i / 10.0L;
    const Extended v = CallProperty(Named("AirH2O"), &PropertyObject::Volume, {{cT, a.x[i]}, {cP, 101.3L}, {cR, R}});
    EXPECT_NEAR(static_cast<double>(v), 0.85, 1e-4) << i;
  }
  PSYCH plain;
  // Without the failure the line goes on to a relative humidity of 0, which makes 11 points and
  // shows that the 5 above came from the error.
  EXPECT_EQ(PlotCurveOf(&plain, 56, chart.Info, 7).N, 11);
}

}  // namespace
