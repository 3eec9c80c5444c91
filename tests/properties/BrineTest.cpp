/*
 * Checks the property objects for brines, solutions of a solute in water, through calls that pass
 * an operation and a list of coded inputs. The fixture makes an object by substance number, and
 * each test compares its results with fixed numbers, with the object's own regression coefficients
 * or with a numerical integral. Units, error number and warning list are global state shared by
 * the calls. A test therefore switches units just before the call they apply to, and clears errors
 * or warnings before a check that must not see earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "core/Warnings.h"
#include "properties/classic/BrineClasses.h"
#include "support/PropertyCall.h"

namespace {

constexpr auto Call = &CallProperty;
using Op = PropertyOp;

// Brines in C, kPa, kJ and mass unless a test changes them.
class BrineTest : public SubstanceObjectTest {
 protected:
  // The base set-up runs first, so that Celsius is chosen on top of whatever units it leaves.
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    ActiveUnitInfo.TUnits = TUnitType::CF;
  }
  // Gives access to the coefficients and limits that the general property interface lacks. A
  // failed cast is recorded and null is returned, since a fatal assertion cannot be used in a
  // function that returns a value.
  BrineObject* Brine(Integer n) {
    auto* b = dynamic_cast<BrineObject*>(Make(n));
    EXPECT_NE(b, nullptr) << n;
    return b;
  }
  // Searches every collected line for part of a message, so a warning from an earlier call in the
  // same test counts too.
  static bool Warned(const std::string& part) {
    for (const std::string& line : WarningsList().Lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

// At Tm and xm the deviations from the mean point are zero, so only the constant coefficient is
// left of the regression. That is why the comparison can be exact.
TEST_F(BrineTest, FactoryMakesThe13Solutions) {
  const struct {
    Integer n;
    const char* name;
    double MWB;
  } rows[] = {{112, "EG", 62.07},     {113, "PG", 76.09},      {114, "EA", 46.07},     {115, "MA", 32.04},
              {116, "GLYC", 92.094},  {117, "NH3W", 17.031},   {118, "K2CO3", 138.205}, {119, "CACL2", 110.98},
              {120, "MGCL2", 95.211}, {121, "NACL", 58.44},    {122, "KAC", 98.15},    {123, "KFO", 84.115},
              {124, "LICL", 42.394}};
  for (const auto& r : rows) {
    BrineObject* b = Brine(r.n);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->SubstanceNo, r.n);
    EXPECT_EQ(b->Name.str(), r.name);
    EXPECT_EQ(D(b->isIdealGas()), -2);
    // Pure solute: the solute's molar mass.
    EXPECT_NEAR(D(Call(b, &PropertyObject::MolarMass_soln, {{cC, 100}})), r.MWB, 1e-12) << r.name;
    // The mean point reproduces row 0 of every set.
    EXPECT_EQ(b->Regress(b->C_density, b->Tm, b->xm), b->C_density[0]) << r.name;
  }
  // Every coefficient of NaCl whose term the correlation leaves out is zero.
  BrineObject* nacl = Brine(121);
  for (int k : {3, 7, 11, 14, 16, 17})
    EXPECT_EQ(nacl->C_density[k] + nacl->C_spHeat[k] + nacl->C_viscosity[k], 0) << k;
}

// The mean density is 1034, so the volume is 1/1034. The same specific heat reads 3737 in joules
// and 3.737 in kilojoules, and CVF gives the same number as SpecHeat.
TEST_F(BrineTest, MeanPointOfEthyleneGlycol) {
  PropertyObject* eg = Make(112);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Volume, {{cT, 31.728L}, {cC, 30.8462L}})), 1.0 / 1034, 1e-15);
  ActiveUnitInfo.EUnits = EnergyType::Joule;
  EXPECT_NEAR(D(Call(eg, &PropertyObject::SpecHeat, {{cT, 31.728L}, {cC, 30.8462L}})), 3737, 1e-9);
  ActiveUnitInfo.EUnits = EnergyType::kJoule;
  EXPECT_NEAR(D(Call(eg, &PropertyObject::SpecHeat, {{cT, 31.728L}, {cC, 30.8462L}})), 3.737, 1e-12);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::CVF, {{cT, 31.728L}, {cC, 30.8462L}})), 3.737, 1e-12);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(BrineTest, EthyleneGlycol30PercentAtZero) {
  PropertyObject* eg = Make(112);
  // The reference value is a density, so the volume is inverted before comparing.
  const Extended v = Call(eg, &PropertyObject::Volume, {{cT, 0}, {cC, 30}});
  EXPECT_NEAR(D(1 / v), 1044.9718, 5e-5);
  ActiveUnitInfo.EUnits = EnergyType::Joule;
  EXPECT_NEAR(D(Call(eg, &PropertyObject::SpecHeat, {{cT, 0}, {cC, 30}})), 3658.089, 5e-4);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Conductivity, {{cT, 0}, {cC, 30}})), 0.44592, 5e-6);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Viscosity, {{cT, 0}, {cC, 30}})), 0.00429759, 5e-9);
  // cp mu / k with cp in J/(kg K).
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Prandtl, {{cT, 0}, {cC, 30}})), 3658.089 * 0.00429759 / 0.44592, 1e-3);
  // The Prandtl number has no dimension, so it must stay at about 35.255 when the energy unit
  // changes, although the specific heat itself shrinks by 1000.
  ActiveUnitInfo.EUnits = EnergyType::kJoule;
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Prandtl, {{cT, 0}, {cC, 30}})), 3658.089 * 0.00429759 / 0.44592, 1e-3);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(WarningsList().Lines.empty());
}

TEST_F(BrineTest, FreezingPointDependsOnTheConcentrationOnly) {
  const struct {
    Integer n;
    Extended C;
    double Tf;
  } rows[] = {{112, 30, -14.5758}, {121, 20, -16.4561}, {119, 25, -29.0463}};
  for (const auto& r : rows) {
    // Starts an empty list for each brine; otherwise the 816 warning provoked for the previous one
    // would fail the check below.
    WarningsList().SetupForWarnings();
    PropertyObject* b = Make(r.n);
    EXPECT_NEAR(D(Call(b, &PropertyObject::FreezingPt, {{cC, r.C}})), r.Tf, 5e-5) << r.n;
    EXPECT_FALSE(Warned(GetMessageText(816)));
    // A temperature input changes nothing but a warning.
    EXPECT_NEAR(D(Call(b, &PropertyObject::FreezingPt, {{cT, 80}, {cC, r.C}})), r.Tf, 5e-5) << r.n;
    EXPECT_TRUE(Warned(GetMessageText(816)));
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ActiveUnitInfo.Units = UnitType::Eng;
    // KR with English units means Rankine: -14.5758 C becomes 1.8 * -14.5758 + 491.67 = 465.4336.
    // The tolerance is doubled because the factor 1.8 also stretches the rounding of the table
    // value.
    EXPECT_NEAR(D(Call(b, &PropertyObject::FreezingPt, {{cC, r.C}})), 1.8 * r.Tf + 491.67, 1e-4) << r.n;
    ActiveUnitInfo.Units = UnitType::SI;
    EXPECT_NEAR(D(Call(b, &PropertyObject::FreezingPt, {{cC, r.C}})), r.Tf + 273.15, 5e-5) << r.n;
    // Back to Celsius, which the first calls of the next row expect.
    ActiveUnitInfo.TUnits = TUnitType::CF;
  }
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(BrineTest, EnergyAndEntropyAreTheIntegralsOfTheSpecificHeatFromTLow) {
  for (Integer n : {112, 121, 124}) {
    BrineObject* b = Brine(n);
    // Three percent off the mean concentration, so that the concentration terms of the fit take
    // part in the integrals.
    const Extended x = b->xm + 3;
    // Zero at T_low; there the enthalpy is P v.
    EXPECT_EQ(D(Call(b, &PropertyObject::IntEnergy, {{cT, b->T_low}, {cC, x}})), 0);
    EXPECT_NEAR(D(Call(b, &PropertyObject::Entropy, {{cT, b->T_low}, {cC, x}})), 0, 1e-15);
    const Extended v0 = Call(b, &PropertyObject::Volume, {{cT, b->T_low}, {cC, x}});
    // kPa times m3/kg is already kJ/kg, so 500 * v0 needs no factor.
    EXPECT_NEAR(D(Call(b, &PropertyObject::Enthalpy, {{cT, b->T_low}, {cC, x}, {cP, 500}})), D(500 * v0), 1e-15);
    // Against a fine trapezoid rule of cp dT and cp/theta dT up to 30 C.
    const int steps = 20000;
    const Extended T1 = 30, dT = (T1 - b->T_low) / steps;
    Extended u = 0, s = 0;
    for (int i = 0; i < steps; ++i) {
      const Extended ta = b->T_low + i * dT, tb = ta + dT;
      // Regress gives the specific heat in joules whatever the active units, hence the division by
      // 1000 before the sums are compared.
      const Extended ca = b->Regress(b->C_spHeat, ta, x), cb = b->Regress(b->C_spHeat, tb, x);
      u += (ca + cb) / 2 * dT;
      // The entropy integrand divides by absolute temperature, so each end of the step is shifted
      // by 273.15.
      s += (ca / (ta + 273.15L) + cb / (tb + 273.15L)) / 2 * dT;
    }
    EXPECT_NEAR(D(Call(b, &PropertyObject::IntEnergy, {{cT, T1}, {cC, x}})), D(u / 1000), 1e-6) << n;
    EXPECT_NEAR(D(Call(b, &PropertyObject::Entropy, {{cT, T1}, {cC, x}})), D(s / 1000), 1e-8) << n;
    EXPECT_EQ(ErrorNo, 0) << n;
  }
}

TEST_F(BrineTest, EnthalpyTakesThePressureInAnyPosition) {
  PropertyObject* eg = Make(112);
  const Extended h = Call(eg, &PropertyObject::Enthalpy, {{cT, 20}, {cC, 30}, {cP, 300}});
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Call(eg, &PropertyObject::Enthalpy, {{cP, 300}, {cT, 20}, {cC, 30}}), h);
  EXPECT_EQ(Call(eg, &PropertyObject::Enthalpy, {{cT, 20}, {cP, 300}, {cC, 30}}), h);
  EXPECT_EQ(ErrorNo, 0);
  // A pressure the property does not use is no reason for a warning.
  Call(eg, &PropertyObject::Volume, {{cT, 20}, {cC, 30}, {cP, 300}});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(WarningsList().Lines.empty());
  // Without a pressure.
  EXPECT_EQ(D(Call(eg, &PropertyObject::Enthalpy, {{cT, 20}, {cC, 30}})), -999);
  EXPECT_EQ(ErrorNo, 758);
}

TEST_F(BrineTest, MolarBasis) {
  PropertyObject* eg = Make(112);
  // 100 g of solution hold 30/62.07 = 0.4833 mol of glycol and 70/18.015268 = 3.8856 mol of water,
  // so one mole weighs 100/4.3689 = 22.889 g.
  const Extended M = 100 / (30 / 62.07L + 70 / 18.015268L);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::MolarMass_soln, {{cC, 30}})), 22.88896, 5e-6);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::MolarMass_soln, {{cC, 0}})), 18.015268, 1e-12);
  const Extended v = Call(eg, &PropertyObject::Volume, {{cT, 10}, {cC, 30}});
  const Extended k = Call(eg, &PropertyObject::Conductivity, {{cT, 10}, {cC, 30}});
  const Extended mu = Call(eg, &PropertyObject::Viscosity, {{cT, 10}, {cC, 30}});
  const Extended h = Call(eg, &PropertyObject::Enthalpy, {{cT, 10}, {cC, 30}, {cP, 200}});
  const Extended pr = Call(eg, &PropertyObject::Prandtl, {{cT, 10}, {cC, 30}});
  // The values above had to be read on the mass basis first. From here volume and enthalpy grow by
  // M, while conductivity and viscosity stay exactly equal.
  ActiveUnitInfo.Specific = SpecificType::Molar;
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Volume, {{cT, 10}, {cC, 30}})), D(v * M), 1e-15);
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Enthalpy, {{cT, 10}, {cC, 30}, {cP, 200}})), D(h * M), 1e-10);
  EXPECT_EQ(Call(eg, &PropertyObject::Conductivity, {{cT, 10}, {cC, 30}}), k);
  EXPECT_EQ(Call(eg, &PropertyObject::Viscosity, {{cT, 10}, {cC, 30}}), mu);
  // Must come before the Prandtl call, which is the one that leaves warning 814.
  EXPECT_FALSE(Warned(GetMessageText(814)));
  EXPECT_NEAR(D(Call(eg, &PropertyObject::Prandtl, {{cT, 10}, {cC, 30}})), D(pr), 1e-9);
  EXPECT_TRUE(Warned(GetMessageText(814)));
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(BrineTest, InputErrorsAndRanges) {
  // A concentration out of range gives error 149 and -999. A missing one gives 756, with -99 from
  // Volume and Viscosity but -999 from IntEnergy and Entropy. Where codes is 1 the C column is not
  // used.
  const struct {
    Integer n;
    Op op;
    Extended T, C;
    int codes;  // 1: T only, 2: T and C
    Integer error;
    double result;
  } rows[] = {
      {121, &PropertyObject::Volume, 20, 24, 2, 149, -999},
      {121, &PropertyObject::Volume, 20, 0, 1, 756, -99},
      {121, &PropertyObject::Viscosity, 20, 0, 1, 756, -99},
      {121, &PropertyObject::IntEnergy, 20, 0, 1, 756, -999},
      {121, &PropertyObject::Entropy, 20, -1, 2, 149, -999},
  };
  for (const auto& r : rows) {
    ClearErrorState();
    PropertyObject* b = Make(r.n);
    const Extended v = r.codes == 1 ? Call(b, r.op, {{cT, r.T}}) : Call(b, r.op, {{cT, r.T}, {cC, r.C}});
    EXPECT_EQ(ErrorNo, r.error);
    EXPECT_EQ(D(v), r.result);
  }
  ClearErrorState();
  EXPECT_EQ(D(Call(Make(112), &PropertyObject::MolarMass_soln, {{cC, 101}})), -999);
  EXPECT_EQ(ErrorNo, 759);
  ClearErrorState();
  EXPECT_EQ(D(Call(Make(112), &PropertyObject::MolarMass_soln, {{cT, 10}})), -999);
  EXPECT_EQ(ErrorNo, 756);
  ClearErrorState();
  // The range of NaCl in the message.
  Call(Make(121), &PropertyObject::Volume, {{cT, 20}, {cC, 24}});
  // Rebuilds the message from the arguments the failed call left behind, so it has to run before
  // the error state is cleared.
  EXPECT_NE(MessageTextWith(149, {ErrorArgs[1].view(), ErrorArgs[2].view(), ErrorArgs[3].view()})
                .find("for the Density of NACL"),
            std::string::npos);
  ClearErrorState();
  // Out of the temperature range: a warning, and the extrapolated value.
  BrineObject* nh3 = Brine(117);
  const Extended mu = Call(nh3, &PropertyObject::Viscosity, {{cT, 35}, {cC, 20}});
  EXPECT_EQ(ErrorNo, 0);
  // The viscosity fit yields a natural logarithm, so the expected value is its exponential times
  // 0.001. Unlike a concentration out of range, a temperature out of range still returns a result
  // and sets no error.
  EXPECT_NEAR(D(mu), D(0.001L * std::exp(nh3->Regress(nh3->C_viscosity, 35, 20))), 1e-15);
  EXPECT_TRUE(Warned("for the Viscosity of NH3W"));
  EXPECT_TRUE(Warned(" C to "));
}

TEST_F(BrineTest, CheckingCallsComputeNothing) {
  PropertyObject* eg = Make(112);
  // With Checking set, a concentration of 99 raises no error, and each call returns its
  // placeholder: -99 for Volume and FreezingPt, -999 for Enthalpy.
  eg->Checking = true;
  EXPECT_EQ(D(Call(eg, &PropertyObject::Volume, {{cT, 20}, {cC, 99}})), -99);
  EXPECT_EQ(D(Call(eg, &PropertyObject::Enthalpy, {{cT, 20}, {cC, 99}, {cP, 100}})), -999);
  EXPECT_EQ(D(Call(eg, &PropertyObject::FreezingPt, {{cC, 99}})), -99);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
