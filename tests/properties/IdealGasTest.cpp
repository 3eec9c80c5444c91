/*
 * Checks the built-in ideal gas classes, air and a set of species, through the general property
 * calls and in places through the IdealG integrals directly. Inputs travel as pairs of a variable
 * code and a value, so one table can mix calls of one and two inputs. The results are held against
 * fixed values, against the object's own inverse calls, against the NASA Glenn polynomials read
 * from a data file and against an included table of transport values. A test that changes between
 * mass and molar units makes new objects after the change. Errors and warnings are global and are
 * read after the calls that should, or should not, raise them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/classic/IdealGasSpecies.h"
#include "properties/classic/NASADatConverter.h"
#include "properties/framework/PropertyFactory.h"
#include "support/PropertyCall.h"
#include "support/TempFolder.h"

namespace {

using Op = PropertyOp;
using Inputs = PropertyInputs;
Extended Call(PropertyObject* o, Op op, Inputs inputs) { return CallProperty(o, op, inputs); }

using IdealGasTest = SubstanceObjectTest;

// One row of a value table. For a rounded expected value the tolerance is half a unit of its last
// digit: 1046.31016 has five decimals, so 5e-6.
struct ValueCase {
  const char* what;
  Op op;
  std::vector<std::pair<Integer, Extended>> inputs;
  Extended expected, tolerance;
};

// Same as Call, for inputs held in a table row instead of written out at the call.
Extended CallV(PropertyObject* o, Op op, const std::vector<std::pair<Integer, Extended>>& inputs) {
  return CallPropertyList(o, op, inputs);
}

TEST_F(IdealGasTest, AirOnTheMassBasis) {
  PropertyObject* air = Make(1);
  // The rows hang together: cv is cp - R/M = 1.004706 - 0.287029 = 0.717677, the sound speed is
  // the root of 1.39994 * 287.029 * 300, or 347.199 m/s, and Prandtl is mu cp / k = 0.7276. A
  // change to cp therefore moves several of them. The volume is R T / P with T/P = 3, and Z must
  // be exactly 1.
  const ValueCase cases[] = {
      {"h(300)", &PropertyObject::Enthalpy, {{cT, 300}}, 300.43L, 5e-6L},
      {"h(1000)", &PropertyObject::Enthalpy, {{cT, 1000}}, 1046.31016L, 5e-6L},
      {"h(2500)", &PropertyObject::Enthalpy, {{cT, 2500}}, 2883.24706L, 5e-6L},
      {"s(300)", &PropertyObject::Entropy, {{cT, 300}, {cP, 101.325L}}, 5.7016L, 5e-5L},
      {"s(1000)", &PropertyObject::Entropy, {{cT, 1000}, {cP, 101.325L}}, 6.966999L, 5e-7L},
      {"cp(300)", &PropertyObject::SpecHeat, {{cT, 300}}, 1.004706L, 5e-7L},
      {"cp(1000)", &PropertyObject::SpecHeat, {{cT, 1000}}, 1.140825L, 5e-7L},
      {"cv(300)", &PropertyObject::CVF, {{cT, 300}}, 0.717677L, 5e-7L},
      {"w(300)", &PropertyObject::SoundSpeed, {{cT, 300}}, 347.199L, 5e-4L},
      {"mu(300)", &PropertyObject::Viscosity, {{cT, 300}}, 1.85739E-5L, 5e-11L},
      {"k(300)", &PropertyObject::Conductivity, {{cT, 300}}, 0.0256476L, 5e-8L},
      {"Pr(300)", &PropertyObject::Prandtl, {{cT, 300}}, 0.72760L, 5e-6L},
      {"v(300, 100)", &PropertyObject::Volume, {{cT, 300}, {cP, 100}}, 8.31434L / 28.9669L * 3, 1e-15L},
      {"Z", &PropertyObject::Compressibility, {{cT, 300}, {cP, 100}}, 1, 0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(CallV(air, c.op, c.inputs), c.expected, c.tolerance);
    EXPECT_EQ(ErrorNo, 0);
  }
  EXPECT_TRUE(WarningsList().Lines.empty());
}

TEST_F(IdealGasTest, AirOnTheMolarBasis) {
  // This value is taken on the mass basis, before the units change, to be scaled by the molar mass
  // below.
  const Extended cpMass = Call(Make(1), &PropertyObject::SpecHeat, {{cT, 300}});
  Units(SpecificType::Molar);
  PropertyObject* air = Make(1);
  // This is the mass value times the molar mass: 300.43 * 28.9669 = 8702.525767.
  EXPECT_NEAR(Call(air, &PropertyObject::Enthalpy, {{cT, 300}}), 8702.525767L, 1e-9);
  EXPECT_NEAR(Call(air, &PropertyObject::SpecHeat, {{cT, 300}}), 28.9669L * cpMass, 1e-9);
  EXPECT_NEAR(Call(air, &PropertyObject::Entropy, {{cT, 300}, {cP, 101.325L}}), 165.157677L, 1e-9);

  // An object made while an error is pending still gets its reference state.
  SetError(58);
  PropertyObject* late = Make(1);
  // Making the object must neither clear nor replace the error that was already pending.
  EXPECT_EQ(ErrorNo, 58);
  ClearErrorState();
  EXPECT_NEAR(Call(late, &PropertyObject::Enthalpy, {{cT, 300}}), 8702.525767L, 1e-9);
}

TEST_F(IdealGasTest, AirIsContinuousAndItsInversesMeetTheirStates) {
  PropertyObject* air = Make(1);
  // The two points are 2e-9 K apart. With a cp near 1.2 kJ/kg-K the enthalpy itself changes by
  // about 2.4e-9, so a tolerance of 1e-8 leaves no room for a jump between the pieces at 2000 K.
  const Extended below = Call(air, &PropertyObject::Enthalpy, {{cT, 2000 - 1e-9L}});
  const Extended above = Call(air, &PropertyObject::Enthalpy, {{cT, 2000 + 1e-9L}});
  EXPECT_NEAR(below, above, 1e-8);
  EXPECT_NEAR(Call(air, &PropertyObject::Entropy, {{cT, 300 - 1e-9L}, {cP, 100}}),
              Call(air, &PropertyObject::Entropy, {{cT, 300 + 1e-9L}, {cP, 100}}), 1e-10);

  // h(1000) is 1046.3101624: the nine digits given stand 2.1e-6 K below 1000 K.
  const Extended h1000 = Call(air, &PropertyObject::Enthalpy, {{cT, 1000}});
  EXPECT_NEAR(Call(air, &PropertyObject::Temperature, {{cH, h1000}}), 1000, 1e-7);
  EXPECT_NEAR(Call(air, &PropertyObject::Temperature, {{cH, 1046.31016L}}), 1000, 5e-6);
  const Extended u = Call(air, &PropertyObject::IntEnergy, {{cT, 700}});
  EXPECT_NEAR(Call(air, &PropertyObject::Temperature, {{cU, u}}), 700, 1e-6);

  // One state, 800 K and 500 kPa with v = 0.287029 * 800 / 500 = 0.45925 m3/kg, is described by
  // its entropy and volume and then recovered from different pairs. From s and v neither T nor P
  // is known at the start, so these calls test the solution hardest.
  const Extended s = Call(air, &PropertyObject::Entropy, {{cT, 800}, {cP, 500}});
  const Extended v = Call(air, &PropertyObject::Volume, {{cT, 800}, {cP, 500}});
  EXPECT_NEAR(Call(air, &PropertyObject::Temperature, {{cP, 500}, {cS, s}}), 800, 1e-6);
  EXPECT_NEAR(Call(air, &PropertyObject::Temperature, {{cS, s}, {cV, v}}), 800, 1e-6);
  EXPECT_NEAR(Call(air, &PropertyObject::Pressure, {{cT, 800}, {cS, s}}), 500, 1e-6);
  EXPECT_NEAR(Call(air, &PropertyObject::Pressure, {{cS, s}, {cV, v}}), 500, 1e-6);
  EXPECT_NEAR(Call(air, &PropertyObject::Volume, {{cP, 500}, {cS, s}}), v, 1e-9);
  EXPECT_NEAR(Call(air, &PropertyObject::Enthalpy, {{cP, 500}, {cS, s}}),
              Call(air, &PropertyObject::Enthalpy, {{cT, 800}}), 1e-6);
  EXPECT_NEAR(Call(air, &PropertyObject::Entropy, {{cH, Call(air, &PropertyObject::Enthalpy, {{cT, 800}})}, {cV, v}}), s,
              1e-8);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(IdealGasTest, AirRefusesWhatAnIdealGasCannotAnswer) {
  struct ErrorCase {
    const char* what;
    Op op;
    std::vector<std::pair<Integer, Extended>> inputs;
    Integer error;
    // An empty text means that the first error argument is not compared for this case.
    const char* arg;
  } cases[] = {
      {"Enthalpy(T, P)", &PropertyObject::Enthalpy, {{cT, 300}, {cP, 100}}, 102, ""},
      {"Enthalpy(P)", &PropertyObject::Enthalpy, {{cP, 100}}, 109, ""},
      {"Temperature(P)", &PropertyObject::Temperature, {{cP, 100}}, 104, "pressure"},
      {"Quality", &PropertyObject::Quality, {{cT, 300}, {cP, 100}}, 103, ""},
      {"Enthalpy(T < 0)", &PropertyObject::Enthalpy, {{cT, -1}}, 143, ""},
      {"IntEnergy(T < 0)", &PropertyObject::IntEnergy, {{cT, -1}}, 143, ""},
      {"SpecHeat(T < 0)", &PropertyObject::SpecHeat, {{cT, -1}}, 143, ""},
      {"Entropy(T)", &PropertyObject::Entropy, {{cT, 300}}, 107, ""},
      {"Pressure(T)", &PropertyObject::Pressure, {{cT, 300}}, 201, ""},
      {"Pressure(T, v = 0)", &PropertyObject::Pressure, {{cT, 300}, {cV, 0}}, 318, ""},
      {"Pressure(s, v = 0)", &PropertyObject::Pressure, {{cS, 6}, {cV, 0}}, 318, ""},
      {"Entropy(T, v = 0)", &PropertyObject::Entropy, {{cT, 300}, {cV, 0}}, 318, ""},
      {"Volume(T, P = 0)", &PropertyObject::Volume, {{cT, 300}, {cP, 0}}, 318, ""},
      {"SurfaceTension", &PropertyObject::SurfaceTension, {{cT, 300}}, 216, "Surface tension"},
      {"Viscosity(T, P)", &PropertyObject::Viscosity, {{cT, 300}, {cP, 100}}, 136, "ideal gas viscosity"},
  };
  PropertyObject* air = Make(1);
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without clearing, the number left by the case before could pass for the result of this one.
    ClearErrorState();
    CallV(air, c.op, c.inputs);
    EXPECT_EQ(ErrorNo, c.error);
    if (*c.arg) EXPECT_EQ(ErrorArgs[1].str(), c.arg);
  }
  ClearErrorState();
  // Air has no critical data here: the call returns -999 and the error names the missing kind.
  EXPECT_EQ(air->Tcrit(), -999);
  EXPECT_EQ(ErrorNo, 334);
  EXPECT_EQ(ErrorArgs[1].str(), "Critical");
  ClearErrorState();
  // Phase answers with a number that stands for a pooled string, which has to be looked up to get
  // the text.
  EXPECT_EQ(PooledString(static_cast<Integer>(Call(air, &PropertyObject::Phase, {{cT, 300}, {cP, 100}}))), "ideal gas");

  // Out of its range the viscosity still answers, with one warning.
  const Extended mu = Call(air, &PropertyObject::Viscosity, {{cT, 2500}});
  EXPECT_GT(mu, 5e-5);
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_NE(WarningsList().Lines[0].find("Temperature is out of range for Viscosity of Air."), std::string::npos);
}

TEST_F(IdealGasTest, SpeciesOnTheMolarBasis) {
  Units(SpecificType::Molar);
  PropertyObject* n2 = Make(12);
  EXPECT_NEAR(Call(n2, &PropertyObject::Enthalpy, {{cT, 1000}}), 21463.916L, 5e-4);
  EXPECT_NEAR(Call(n2, &PropertyObject::Entropy, {{cT, 1000}, {cP, 100}}), 228.17095L, 5e-6);
  EXPECT_NEAR(Call(n2, &PropertyObject::SpecHeat, {{cT, 300}}), 29.06919L, 5e-6);
  // Its two integrals come from two fits: cp = T ds/dT lies below dh/dT.
  auto* gas = static_cast<IdealG*>(n2);
  // A central difference over 0.002 K. The two cp values are only 0.0139 kJ/kmol-K apart, so the
  // tolerance of 5e-4 keeps them distinct and would show if one integral were replaced by the
  // other's fit.
  EXPECT_NEAR(300 * (gas->IntCpDTdt(300.001L) - gas->IntCpDTdt(299.999L)) / 0.002L, 29.0553L, 5e-4);
  EXPECT_NEAR((gas->IntCpdt(300.001L) - gas->IntCpdt(299.999L)) / 0.002L, 29.0692L, 5e-4);

  struct Transport {
    Integer substance;
    Extended mu, k;
  } transport[] = {{12, 1.7679E-5L, 0.02581L}, {14, 2.0678E-5L, 0.026851L}};
  for (const Transport& t : transport) {
    PropertyObject* g = Make(t.substance);
    EXPECT_NEAR(Call(g, &PropertyObject::Viscosity, {{cT, 300}}), t.mu, 5e-10);
    EXPECT_NEAR(Call(g, &PropertyObject::Conductivity, {{cT, 300}}), t.k, 5e-6);
  }
  // The record's critical volume is per kg.
  EXPECT_NEAR(n2->vcrit(), 0.003193809L * 28.013L, 1e-12);
  EXPECT_NEAR(n2->Tcrit(), 126.193L, 1e-12);
  EXPECT_NEAR(n2->Pcrit(), 3397.8L, 1e-9);
  EXPECT_NEAR(n2->Ttriple(), 63.151L, 1e-12);
  // The integral is not zero at 298.15 K: it carries methane's heat of formation. On the mass
  // basis the same constant is divided by 16.043, giving about -4649.72 kJ/kg.
  EXPECT_NEAR(static_cast<IdealG*>(Make(4))->IntCpdt(298.15L), -74595.4L, 1e-7);
  Units(SpecificType::Mass);
  EXPECT_NEAR(static_cast<IdealG*>(Make(4))->IntCpdt(298.15L), -74595.4L / 16.043L, 1e-9);
  EXPECT_NEAR(Make(12)->vcrit(), 0.003193809L, 1e-15);
  EXPECT_EQ(ErrorNo, 0);
}

// On the mass basis s(T, p2) - s(T, p1) = -(R/M) ln(p2/p1): the class's
// molar mass against the standard atomic weights' sum.
TEST_F(IdealGasTest, EntropyAcrossPressureUsesThePublishedMolarMass) {
  struct Species {
    Integer substance;
    Extended M;
  } species[] = {{4, 16.043L}, {8, 28.010L}, {9, 44.009L}, {12, 28.014L}, {14, 31.999L}, {66, 28.054L}, {69, 26.038L}};
  Units(SpecificType::Mass);
  for (const Species& sp : species) {
    PropertyObject* gas = Make(sp.substance);
    const Extended R = 8.314462618L;
    // Both states are at 400 K, so the temperature part cancels whatever cp the class uses. For
    // nitrogen the difference is -0.296797 * ln 5, about -0.4777 kJ/kg-K.
    const Extended ds = Call(gas, &PropertyObject::Entropy, {{cT, 400}, {cP, 500}}) -
                        Call(gas, &PropertyObject::Entropy, {{cT, 400}, {cP, 100}});
    // The allowance of 1e-4 covers small differences in the constants: a gas constant of 8.31434
    // would shift the ratio by 1.5e-5, and a molar mass of 28.013 in place of 28.014 by 3.6e-5.
    EXPECT_NEAR(ds / (-R / sp.M * std::log(5.0L)), 1, 1e-4) << sp.substance;
  }
}

// The built-in species against the published NASA Glenn polynomials, taken
// with R = 8.31451 kJ/kmol-K.
TEST_F(IdealGasTest, SpeciesAgreeWithThePublishedPolynomials) {
  std::vector<NASARec> gases;
  std::string error;
  ASSERT_TRUE(ReadNASAThermoGases(ReadFileText(std::string(ZOV_SOURCE_DIR) + "/scripts/data/nasa9-thermo.inp"), gases, error))
      << error;
  // Finds the gas by name and evaluates cp, h and s from the coefficients of the range that holds
  // T, per kmol. An unknown name gives false and leaves the three results unset, so they may be
  // used only after a name is known to be found.
  auto published = [&](const std::string& name, Extended T, Extended& cp, Extended& h, Extended& s) {
    for (const NASARec& r : gases) {
      if (r.Name != name) continue;
      // A temperature equal to a limit belongs to the range above it. The next line falls back to
      // the last range when the gas has fewer, so a gas with a single range uses k = 0 at any
      // temperature.
      int k = T < r.TMax[0] ? 0 : (T < r.TMax[1] ? 1 : 2);
      if (k >= r.NRanges) k = r.NRanges - 1;
      const double* a = r.A[k];
      const double* b = r.B[k];
      const Extended R = 8.31451L;
      cp = R * (a[0] / (T * T) + a[1] / T + a[2] + a[3] * T + a[4] * T * T + a[5] * T * T * T + a[6] * T * T * T * T);
      // The last term, b[0]/T, becomes the constant R b[0] once multiplied by R T. It sets the
      // zero of enthalpy and drops out of the differences compared below.
      h = R * T * (-a[0] / (T * T) + a[1] * std::log(T) / T + a[2] + a[3] * T / 2 + a[4] * T * T / 3 +
                   a[5] * T * T * T / 4 + a[6] * T * T * T * T / 5 + b[0] / T);
      s = R * (-a[0] / (2 * T * T) - a[1] / T + a[2] * std::log(T) + a[3] * T + a[4] * T * T / 2 +
               a[5] * T * T * T / 3 + a[6] * T * T * T * T / 4 + b[1]);
      return true;
    }
    return false;
  };
  struct Species {
    Integer substance;
    const char* name;
  } species[] = {
      {4, "CH4"},  {5, "C2H6"},  {6, "C3H8"},  {7, "C4H10,n-butane"}, {8, "CO"},   {9, "CO2"},
      {10, "H2"},  {11, "H2O"},  {12, "N2"},   {13, "NO2"},  {14, "O2"},  {25, "SO2"},
      {27, "NO"},  {66, "C2H4"}, {69, "C2H2"}, {70, "C8H18,n-octane"}, {71, "C6H14,n-hexane"},
      {72, "C2H5OH"}, {92, "C5H12,n-pentane"}, {94, "He"}, {96, "Ar"}, {103, "CH3OH"},
  };
  Units(SpecificType::Molar);
  for (const Species& sp : species) {
    PropertyObject* gas = Make(sp.substance);
    Extended cp0, h0, s0;
    ASSERT_TRUE(published(sp.name, 298.15L, cp0, h0, s0)) << sp.name;
    // Enthalpies are compared as rises from 298.15 K, so the class and the polynomials need not
    // share a zero.
    const Extended ours0 = Call(gas, &PropertyObject::Enthalpy, {{cT, 298.15L}});
    // The entropy of each class is compared at its own reference pressure.
    for (Extended T : {300.0L, 1000.0L}) {
      SCOPED_TRACE(std::string(sp.name) + " at " + std::to_string(double(T)));
      Extended cp, h, s;
      // The result is not checked because the same name was already found at 298.15 K.
      published(sp.name, T, cp, h, s);
      // The pentane polynomial lies 2.4 % above the data at 300 K.
      const Extended cpTolerance = sp.substance == 92 && T < 400 ? 0.025L : 0.01L;
      EXPECT_NEAR(Call(gas, &PropertyObject::SpecHeat, {{cT, T}}) / cp, 1, cpTolerance);
      // At 300 K the rise covers only 1.85 K and its ratio would merely repeat the cp check, so
      // only the 1000 K point is compared.
      if (T > 400) EXPECT_NEAR((Call(gas, &PropertyObject::Enthalpy, {{cT, T}}) - ours0) / (h - h0), 1, 0.005);
      const Extended pRef = static_cast<IdealG*>(gas)->PRef;
      EXPECT_NEAR(Call(gas, &PropertyObject::Entropy, {{cT, T}, {cP, pRef}}) / s, 1, 0.0005);
    }
  }
  // CH4 at 300 K: 36.002 against the published 35.760.
  Extended cp, h, s;
  published("CH4", 300, cp, h, s);
  EXPECT_NEAR(cp, 35.760L, 5e-4);
  // objects_ keeps the order of making, so its first entry is methane only as long as CH4 heads
  // the species list. The object was made on the molar basis, which is still in force here. Its cp
  // lies 0.7 % above the published one, inside the 1 % allowed above.
  EXPECT_NEAR(Call(objects_[0], &PropertyObject::SpecHeat, {{cT, 300}}), 36.002L, 5e-4);

  // Air per kg: h(1000) - h(300) against the published value of the data's air.
  Units(SpecificType::Mass);
  PropertyObject* air = Make(1);
  const Extended ours = Call(air, &PropertyObject::Enthalpy, {{cT, 1000}}) - Call(air, &PropertyObject::Enthalpy, {{cT, 300}});
  Extended h1, h2;
  published("Air", 1000, cp, h2, s);
  published("Air", 300, cp, h1, s);
  // This follows from the air table values: 1046.31016 - 300.43 = 745.88016.
  EXPECT_NEAR(ours, 745.880L, 5e-4);
  // The polynomial is per kmol of the data's own air, so it is divided by 28.96 and not by the
  // class's 28.9669. The other molar mass would move the result by about 0.18 kJ/kg, far beyond
  // the tolerance.
  EXPECT_NEAR((h2 - h1) / 28.96L, 746.155L, 5e-3);
}

// One gas at one temperature with two references: the source value and the value of the fitted
// formula. The two percentages limit how far the result may lie from the source.
struct TransportCheck {
  const char* gas;
  Integer substance;
  Extended T, muSource, kSource, muFit, kFit;
  double muDevPercent, kDevPercent;
};

TEST_F(IdealGasTest, TransportOfTheEighteenGasesMeetsItsCheckValues) {
  const TransportCheck checks[] = {
#include "IdealGasTransportChecks.inc"
  };
  for (const TransportCheck& c : checks) {
    SCOPED_TRACE(std::string(c.gas) + " at " + std::to_string(double(c.T)));
    PropertyObject* gas = Make(c.substance);
    const Extended mu = Call(gas, &PropertyObject::Viscosity, {{cT, c.T}});
    const Extended k = Call(gas, &PropertyObject::Conductivity, {{cT, c.T}});
    ASSERT_EQ(ErrorNo, 0);
    // The fitted values are met almost to the last digit given, so a mistyped coefficient shows
    // here even when it would stay within the wider limits against the source.
    EXPECT_NEAR(mu / c.muFit, 1, 2e-9);
    EXPECT_NEAR(k / c.kFit, 1, 2e-9);
    // The largest deviations are given to 0.001 %.
    EXPECT_LE(std::fabs(mu / c.muSource - 1), c.muDevPercent / 100 + 6e-6);
    // A percentage rounded to 0.001 % can be 0.0005 % too low, which is 5e-6 as a fraction; 6e-6
    // covers that with a little to spare. A limit of 1.234 % thus becomes 0.012346.
    EXPECT_LE(std::fabs(k / c.kSource - 1), c.kDevPercent / 100 + 6e-6);
  }
  // The check points must lie inside the stated transport ranges, since a point outside would
  // leave a warning.
  EXPECT_TRUE(WarningsList().Lines.empty());
}

TEST_F(IdealGasTest, RangeWarningsOfTheSpecies) {
  PropertyObject* ethane = Make(5);
  // The limits themselves belong to the range: 200 K and 2000 K pass silently, while 199.8 K
  // warns.
  for (Extended T : {200.0L, 2000.0L}) Call(ethane, &PropertyObject::Enthalpy, {{cT, T}});
  EXPECT_TRUE(WarningsList().Lines.empty());
  Call(ethane, &PropertyObject::Enthalpy, {{cT, 199.8L}});
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_EQ(WarningsList().Lines[0], "C2H6" + GetMessageText(146) + "200 K < T < 2000 K.");

  // The second group warns below its range even while validating.
  WarningsList().SetupForWarnings();
  // IntCpdt is called directly so that Checking stays as set here. With the flag on, 4000 K leaves
  // no warning but 150 K still adds one.
  auto* n2 = static_cast<IdealG*>(Make(12));
  n2->Checking = true;
  n2->IntCpdt(4000);
  EXPECT_TRUE(WarningsList().Lines.empty());
  n2->IntCpdt(150);
  EXPECT_EQ(WarningsList().Lines.size(), 1u);
  n2->Checking = false;
}

}  // namespace
