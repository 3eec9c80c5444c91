// Property-plot requests of the Helmholtz fluids and the Martin-Hou
// refrigerants, and the curves checked back through the property functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/helmholtz/GenEOS.h"
#include "properties/refrigerants/MartinHouEOS.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "properties/refrigerants/MartinHouSolver.h"
#include "support/PlotRequests.h"
#include "support/PropertyCall.h"

namespace {

// Both solver families keep results outside their objects, so SetUp resets them to keep one test's
// last state from reaching the next. The value 0 for MHResultsFluidNo matches no substance, as the
// catalogue loops below start at 1.
class FluidPlotsTest : public SubstanceObjectTest {
 protected:
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    ForgetEOSLastState();
    MHResultsFluidNo = 0;
  }
  void TearDown() override {
    ForgetEOSLastState();
    SubstanceObjectTest::TearDown();
  }
  // The cast gives null for a substance that is not a Helmholtz fluid. ASSERT cannot be used in a
  // function that returns a value, so the failure is recorded and the null still reaches the
  // caller.
  GenEOS* Fluid(const char* name) {
    auto* f = dynamic_cast<GenEOS*>(Make(FindSubstance(name)));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  PropertyObject* Named(const char* name) { return Make(FindSubstance(name)); }
};

// ---- Helmholtz fluids ----------------------------------------------------------------------

TEST_F(FluidPlotsTest, WaterVapourLineEndsOneStepBelowTheLowestTemperature) {
  GenEOS* water = Fluid("Steam_IAPWS");
  // The line has 34 points, in steps of a thirtieth of the range from TCC to TPlotLow. Index 32
  // reaches TPlotLow and index 33 goes one step further.
  const PlotCurveAnswer a = PlotCurveAt(water, 12, 0);
  ASSERT_EQ(a.N, 34);
  const Extended step = (water->TCC - water->TPlotLow) / 30;
  EXPECT_NEAR(D(a.y[32]), D(water->TPlotLow), 1e-9);
  EXPECT_NEAR(D(a.y[33]), D(water->TPlotLow - step), 1e-9);
  EXPECT_NEAR(D(a.y[0]), D(water->TCC), 1e-5);
  // The strict fall is only required from index 3 on; the points nearest the critical temperature
  // are left out.
  for (Integer i = 4; i < 33; ++i) EXPECT_LT(a.y[i], a.y[i - 1]) << i;
  EXPECT_FALSE(water->doingPropertyPlot);
}

TEST_F(FluidPlotsTest, HsIsobarDefaultsEndAtTheSmallerOfFiveKPaAndTheLowestSaturationPressure) {
  struct Case {
    Extended PsatLow, expected;
  };
  for (const Case c : {Case{2, 2}, Case{8, 5}}) {
    GenEOS* water = Fluid("Steam_IAPWS");
    // TPlotLow is set so that its saturation pressure is the case's PsatLow: 2 kPa is used as it
    // is, while 8 kPa is cut to 5.
    water->TPlotLow = water->TSat(c.PsatLow, 0);
    const PlotCurveAnswer a = PlotDefaults(water, 60);
    ASSERT_EQ(a.NCode, 6);
    EXPECT_NEAR(D(a.Info[1]), 0.9 * D(water->PCC), 1e-9);
    EXPECT_NEAR(D(a.Info[6]), D(c.expected), 1e-6);
    // The six pressures are evenly spaced in their logarithm. With a PCC of 22064 kPa and an end
    // at 5 kPa they start at 19857.6, and each is about 0.19 times the one before.
    for (int i = 2; i <= 5; ++i)
      EXPECT_NEAR(D(std::log(a.Info[i] / a.Info[i - 1])), D(std::log(a.Info[6] / a.Info[1]) / 5), 1e-9) << i;
  }
}

TEST_F(FluidPlotsTest, ConstantEnthalpyDefaultsSpanTheDome) {
  GenEOS* r134a = Fluid("R134a");
  const PlotCurveAnswer a = PlotDefaults(r134a, 88);
  ASSERT_EQ(a.NCode, 6);
  const Extended Tlo = r134a->TPlotLow, Tc = r134a->TCC;
  // The range runs from saturated liquid a fifth of the way up from TPlotLow to TCC, to saturated
  // vapour four fifths of the way up. Six equally spaced values then make five steps.
  const Extended h1 = CallProperty(r134a, &PropertyObject::Enthalpy, {{cT, Tlo + 0.2L * (Tc - Tlo)}, {cX, 0}});
  const Extended h2 = CallProperty(r134a, &PropertyObject::Enthalpy, {{cT, Tlo + 0.8L * (Tc - Tlo)}, {cX, 1}});
  for (int i = 1; i <= 6; ++i) EXPECT_NEAR(D(a.Info[i]), D(h1 + (i - 1) * (h2 - h1) / 5), 1e-9) << i;

  // Each constant-enthalpy line returns the enthalpy it was asked for.
  for (Integer code : {89, 90}) {
    const PlotCurveAnswer line = PlotCurveOf(Fluid("R134a"), code, a.Info, 4);
    ASSERT_GT(line.N, 5) << code;
    for (Integer i = 0; i < line.N; ++i) {
      // Both codes return temperature as y, but x is entropy for 89 and volume for 90, so the
      // read-back has to change its second input with the code.
      const Extended h = CallProperty(r134a, &PropertyObject::Enthalpy,
                                      {{cT, line.y[i]}, {code == 89 ? cS : cV, line.x[i]}});
      EXPECT_NEAR(D(h / a.Info[4]), 1, 1e-6) << code << " " << i;
    }
  }
}

TEST_F(FluidPlotsTest, QualityLinesStayBelowTheCriticalTemperature) {
  for (const char* name : {"R134a", "Steam_IAPWS", "Nitrogen"}) {
    GenEOS* f = Fluid(name);
    // Without a TPlotHigh above TCC the test would prove nothing, because the line could stop at
    // TPlotHigh and still look right.
    ASSERT_GT(f->TPlotHigh, f->TCC) << name;
    const PlotCurveAnswer a = PlotCurveAt(f, 14, 0.5L);
    ASSERT_EQ(a.N, 31) << name;
    // The first point lies at 95 % of the way from TPlotLow to TCC. With a TPlotLow of 200 K and a
    // TCC of 374.18 K that would be 365.47 K.
    EXPECT_NEAR(D(a.y[0]), D(f->TPlotLow + 0.95L * (f->TCC - f->TPlotLow)), 1e-6) << name;
    for (Integer i = 0; i < a.N; ++i) EXPECT_LT(a.y[i], f->TCC) << name << " " << i;
  }
}

TEST_F(FluidPlotsTest, MolarSubcriticalIsothermFallsThroughTheSaturationPressure) {
  Units(SpecificType::Molar);
  GenEOS* r134a = Fluid("R134a");
  const Extended T = 280;
  const PlotCurveAnswer a = PlotCurveAt(r134a, 33, T);
  ASSERT_EQ(a.N, 76);
  const Extended Psat = CallProperty(r134a, &PropertyObject::Pressure, {{cT, T}, {cX, 0}});
  // The isotherm starts at ten times PCC, 40590 kPa for a PCC of 4059 kPa, unless PCorrMax is
  // lower.
  EXPECT_NEAR(D(a.y[0]), D(std::min(10 * r134a->PCC, r134a->PCorrMax)), 1e-6);
  // Points 16 and 17 are the two ends of the flat stretch across the dome, both at the saturation
  // pressure. That is why the check for falling pressure below skips 17.
  EXPECT_NEAR(D(a.y[16] / Psat), 1, 1e-9);
  EXPECT_NEAR(D(a.y[17] / Psat), 1, 1e-9);
  EXPECT_NEAR(D(a.y[75] / r134a->PSat(r134a->TPlotLow, 0)), 1, 1e-9);
  for (Integer i = 1; i < a.N; ++i)
    if (i != 17) EXPECT_LT(a.y[i], a.y[i - 1]) << i;
  // Molar volumes: the mass basis times the molar mass.
  Units(SpecificType::Mass);
  const PlotCurveAnswer mass = PlotCurveAt(Fluid("R134a"), 33, T);
  ASSERT_EQ(mass.N, 76);
  // Point 40 comes after the flat stretch, so it lies on the vapour side. There the ratio of molar
  // to mass volume must be the molar mass.
  EXPECT_NEAR(D(a.x[40] / mass.x[40]), D(r134a->MW), 1e-6);
}

TEST_F(FluidPlotsTest, EntropyDefaultsAreRoundedSteps) {
  for (Integer code : {25, 35, 45}) {
    const PlotCurveAnswer a = PlotDefaults(Fluid("R134a"), code);
    ASSERT_EQ(a.NCode, code == 45 ? 5 : 4) << code;
    const Extended d = a.Info[2] - a.Info[1];
    EXPECT_NE(d, 0) << code;
    for (int i = 2; i <= a.NCode; ++i) EXPECT_NEAR(D(a.Info[i] - a.Info[i - 1]), D(d), 1e-12) << code;
    // The first value must be a whole multiple of 0.0001, which is what the rounding of the
    // defaults leaves.
    EXPECT_NEAR(D(a.Info[1] * 10000), std::nearbyint(D(a.Info[1] * 10000)), 1e-6) << code;
  }
  // The fluid numbered as n-nonane starts 0.2 lower with half the step.
  const PlotCurveAnswer plain = PlotDefaults(Fluid("Nitrogen"), 45);
  GenEOS* renumbered = Fluid("Nitrogen");
  // The special rule looks only at ID, so giving nitrogen the number 100 shows its effect alone,
  // with the fluid's properties unchanged.
  renumbered->ID = 100;
  const PlotCurveAnswer nonane = PlotDefaults(renumbered, 45);
  ASSERT_EQ(nonane.NCode, 5);
  EXPECT_NEAR(D(nonane.Info[1]), D(plain.Info[1] - 0.2L), 1e-12);
  EXPECT_NEAR(D(nonane.Info[2] - nonane.Info[1]), D((plain.Info[2] - plain.Info[1]) / 2), 1e-12);
}

// Every Helmholtz fluid of the catalogue: finite defaults, a dome whose kept
// points are all resolved states, and curves no longer than their lists.
TEST_F(FluidPlotsTest, EveryHelmholtzFluidDrawsItsDome) {
  int fluids = 0;
  for (Integer n = 1; n <= NSubstances; ++n) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(n, o);
    ClearErrorState();
    auto* f = dynamic_cast<GenEOS*>(o);
    // Objects of other kinds are finished here with Done(), while Helmholtz fluids go into the
    // fixture's objects_ list. Doing both with one object would give it two owners.
    if (f == nullptr) {
      if (o != nullptr) o->Done();
      continue;
    }
    objects_.push_back(o);
    ++fluids;
    const std::string name(SubstanceTable[n].Name.view());
    const PlotCurveAnswer isobars = PlotDefaults(f, 10), isotherms = PlotDefaults(f, 40);
    const PlotCurveAnswer isentropes = PlotDefaults(f, 45);
    for (const PlotCurveAnswer* d : {&isobars, &isotherms, &isentropes})
      for (int i = 1; i <= d->NCode; ++i) EXPECT_TRUE(std::isfinite(d->Info[i])) << name << " " << i;
    for (Integer code : {11, 21, 71}) {
      const PlotCurveAnswer a = PlotCurveAt(f, code, 0);
      EXPECT_GE(a.N, 25) << name << " " << code;
      // The value 999 marks a position without a resolved state. It is finite, so isfinite alone
      // would let it through.
      for (Integer i = 0; i < a.N; ++i)
        EXPECT_TRUE(std::isfinite(a.x[i]) && a.x[i] != 999 && a.y[i] != 999) << name << " " << code << " " << i;
    }
    // Each row gives a curve, the defaults its value is taken from, and the most points it may
    // return. The value used is the second default.
    const struct {
      Integer code;
      const PlotCurveAnswer* defaults;
      size_t most;
    } curves[] = {{12, &isobars, 34}, {42, &isobars, 36}, {13, &isobars, 20},     {43, &isotherms, 48},
                  {33, &isotherms, 76}, {46, &isentropes, 32}, {16, &isobars, 36}};
    for (const auto& c : curves) {
      const PlotCurveAnswer a = PlotCurveOf(f, c.code, c.defaults->Info, 2);
      // An empty curve is accepted, since a line may lie outside what a fluid can resolve. What
      // must hold is that N agrees with the list and stays within the bound.
      EXPECT_GE(a.N, 0) << name << " " << c.code;
      EXPECT_EQ(a.x.size(), static_cast<size_t>(a.N)) << name << " " << c.code;
      EXPECT_LE(a.x.size(), c.most) << name << " " << c.code;
    }
    EXPECT_FALSE(f->doingPropertyPlot) << name;
    ClearErrorState();
  }
  // Guards against a loop that finds nothing to test and therefore passes.
  EXPECT_GE(fluids, 15) << "the catalogue lost its Helmholtz fluids";
}

// ---- Martin-Hou refrigerants ---------------------------------------------------------------

TEST_F(FluidPlotsTest, MartinHouLowestPlotTemperature) {
  EXPECT_EQ(MartinHouPlotTLow(-999, 600), 390);
  EXPECT_EQ(MartinHouPlotTLow(-999, 700), 420);
  // The marker for a missing temperature is matched with some room, as -998.5 gives the same 390
  // as -999. A real value such as 350 is returned unchanged.
  EXPECT_EQ(MartinHouPlotTLow(-998.5L, 600), 390);
  EXPECT_EQ(MartinHouPlotTLow(350, 600), 350);
}

TEST_F(FluidPlotsTest, MartinHouVapourLineStartsWhereTheLiquidLineEnded) {
  for (const char* name : {"R134a_mh", "R22_mh", "R404A"}) {
    PropertyObject* r = Named(name);
    InfoArray info;
    Integer nCode = 1, n = 0;
    PlotValues x1, y1, x2, y2;
    // The liquid line has to be drawn first and with the same info array, because the vapour line
    // starts at the end point kept in info[10]. Separate arrays would break the join of the two
    // curves.
    r->Plots(41, nCode, info, n, x1, y1);
    ASSERT_EQ(n, 34) << name;
    r->Plots(42, nCode, info, n, x2, y2);
    ASSERT_GE(n, 33) << name;
    EXPECT_EQ(x2[0], x1.back()) << name;
    EXPECT_EQ(info[10], x1.back()) << name;
    // Equal pressures are allowed, and the factor 1 + 1e-12 forgives rounding in the last digits.
    for (Integer i = 1; i < n; ++i) EXPECT_LE(y2[i], y2[i - 1] * (1 + 1e-12)) << name << " " << i;
  }
}

// Every built-in Martin-Hou fluid: the saturation rules fill each position
// of the dome with a resolved state.
TEST_F(FluidPlotsTest, EveryMartinHouFluidFillsItsDome) {
  int fluids = 0;
  for (Integer n = 1; n <= NSubstances; ++n) {
    // The object comes straight from R11::Create, so the test owns it and sets SubstanceNo itself.
    // Numbers without data or without an equation of state are skipped.
    std::unique_ptr<R11> r(R11::Create(n));
    if (r == nullptr || r->PropDataPtr == nullptr || r->PropDataPtr->NoEquationOfState) continue;
    r->SubstanceNo = n;
    ++fluids;
    const std::string name(SubstanceTable[n].Name.view());
    InfoArray info;
    for (const auto& [code, slots] : {std::pair{11, 35}, {12, 35}, {21, 34}, {22, 34}, {31, 34}, {41, 34}, {61, 35},
                                      {62, 35}}) {
      // N starts at -1 so that a call that never sets it cannot pass for one that returned points.
      Integer nCode = 1, N = -1;
      PlotValues x, y;
      r->Plots(code, nCode, info, N, x, y);
      EXPECT_EQ(N, slots) << name << " " << code;
      ASSERT_EQ(x.size(), static_cast<size_t>(N)) << name << " " << code;
      for (Integer i = 0; i < N; ++i)
        EXPECT_TRUE(std::isfinite(x[i]) && std::isfinite(y[i]) && x[i] != 999 && y[i] != 999)
            << name << " " << code << " " << i;
    }
    ClearErrorState();
  }
  EXPECT_GE(fluids, 15) << "the catalogue lost its Martin-Hou fluids";
}

// A refrigerant whose every state fails: the saturation rules give up
// instead of walking down for ever (in Pa the pressure steps are 5 Pa), and
// the lines keep the points that need no state. Each failing solve gives up
// at once: a NaN never converges, and a broken user fluid's plot must not
// take minutes.
TEST_F(FluidPlotsTest, MartinHouSaturationRetriesAreBounded) {
  std::unique_ptr<R11> r(R11::Create(FindSubstance("R134a_mh")));
  ASSERT_NE(r, nullptr);
  r->SubstanceNo = FindSubstance("R134a_mh");
  // The NaNs go into a local copy, which leaves the shared table intact for other tests. The copy
  // must outlive every use of r, since the object only keeps its address.
  FreonPropDataRec broken = *r->PropDataPtr;
  for (int i = 0; i < 40; ++i) broken.QQ[i] = std::numeric_limits<double>::quiet_NaN();
  r->PropDataPtr = &broken;
  ActiveUnitInfo.PUnits = PUnitType::Pa;
  for (Integer code : {11, 12, 21, 22, 31, 32, 41, 42, 61, 62}) {
    // The counters are global and add up over calls, so they are reset for each code to make the
    // bounds apply to one curve.
    MartinHouSaturationSolves = {};
    const long long newtonBefore = MHVolumeNewtonSteps;
    InfoArray info;
    Integer nCode = 1, n = -1;
    PlotValues x, y;
    r->Plots(code, nCode, info, n, x, y);
    EXPECT_EQ(n, static_cast<Integer>(x.size())) << code;
    // Five of the lines have one point that needs no solved state and may keep it. The others must
    // come back empty.
    EXPECT_LE(n, code == 21 || code == 22 || code == 31 || code == 32 || code == 42 ? 1 : 0) << code;
    const MartinHouSaturationWork& work = MartinHouSaturationSolves;
    EXPECT_GE(work.Points, 32) << code;
    EXPECT_LE(work.MostForOnePoint, MartinHouSaturationTries) << code;
    // This bounds the total work: with P points and at most MartinHouSaturationTries for each, the
    // solves cannot exceed the product.
    EXPECT_LE(work.Solves, work.Points * MartinHouSaturationTries) << code;
    // The pressure lines start far above 5000 Pa: their points use the whole bound.
    if (code / 10 == 3 || code / 10 == 4) EXPECT_EQ(work.MostForOnePoint, MartinHouSaturationTries) << code;
    // A NaN saturation pressure or temperature ends the solve before any volume search.
    EXPECT_EQ(MHVolumeNewtonSteps, newtonBefore) << code;
  }
  // A vapour state at T and P goes through the volume search: each of its
  // two starts stops at the first NaN.
  ClearErrorState();
  const long long newtonBefore = MHVolumeNewtonSteps;
  // The pressure unit is still Pa at this point, so the state is 300 K and 100 Pa.
  CallProperty(r.get(), &PropertyObject::Enthalpy, {{cT, 300}, {cP, 100}});
  EXPECT_NE(ErrorNo, 0);
  ClearErrorState();
  EXPECT_GE(MHVolumeNewtonSteps - newtonBefore, 1);
  EXPECT_LE(MHVolumeNewtonSteps - newtonBefore, 2);
  // The local copy is destroyed before r, because it was declared later. Clearing the pointer
  // keeps r from holding a dangling address when it is destroyed itself.
  r->PropDataPtr = nullptr;
}

// ---- the curves read back through the property functions ----------------------------------

TEST_F(FluidPlotsTest, R134aIsobarGivesBackItsPressure) {
  PropertyObject* r134a = Named("R134a");
  for (const Extended P : {200.0L, 800.0L, 6000.0L}) {
    // The curve is drawn by a different object from the one that reads it back. Its x is entropy
    // and its y temperature, and each pair must lead back to the pressure asked for.
    const PlotCurveAnswer a = PlotCurveAt(Named("R134a"), 13, P);
    ASSERT_GE(a.N, 15) << P;
    for (Integer i = 0; i < a.N; ++i) {
      const Extended back = CallProperty(r134a, &PropertyObject::Pressure, {{cT, a.y[i]}, {cS, a.x[i]}});
      EXPECT_NEAR(D(back / P), 1, 1e-5) << P << " point " << i + 1;
      ClearErrorState();
    }
  }
}

TEST_F(FluidPlotsTest, WaterIsothermGivesBackItsTemperature) {
  PropertyObject* water = Named("Steam_IAPWS");
  // At some temperatures (350 K, 550 K) the (P, h) inversion itself misses
  // the saturated states by a few 1e-5; these three it resolves closely.
  for (const Extended T : {450.0L, 700.0L, 900.0L}) {
    const PlotCurveAnswer a = PlotCurveAt(Named("Steam_IAPWS"), 43, T);
    ASSERT_GE(a.N, 40) << T;
    for (Integer i = 0; i < a.N; ++i) {
      // On this diagram y is pressure and x is enthalpy, so the temperature has to be found by
      // inverting the equation. This is a stricter test than evaluating it directly.
      const Extended back = CallProperty(water, &PropertyObject::Temperature, {{cP, a.y[i]}, {cH, a.x[i]}});
      EXPECT_NEAR(D(back / T), 1, 1e-5) << T << " point " << i + 1;
      ClearErrorState();
    }
  }
}

// Lines of constant volume (T-s) and entropy (P-h) of every fluid family:
// each kept point is a state of the line's value, and N counts exactly the
// points returned.
TEST_F(FluidPlotsTest, ConstantVolumeAndEntropyLinesHoldTheirValue) {
  // position picks the value from the defaults of code defaults, and code draws the line for it.
  // xCode and yCode say what the two axes hold, so that check can be called with a point of the
  // curve as its input.
  struct Case {
    const char* substance;
    Integer defaults, code, position;
    PropertyOp check;
    Integer xCode, yCode;
    double tolerance;
  };
  const Case cases[] = {
      {"R134a", 15, 16, 3, &PropertyObject::Volume, cS, cT, 1e-6},
      {"Steam_IAPWS", 15, 16, 2, &PropertyObject::Volume, cS, cT, 1e-6},
      {"Steam", 15, 16, 3, &PropertyObject::Volume, cS, cT, 1e-6},
      {"R134a_mh", 15, 16, 3, &PropertyObject::Volume, cS, cT, 1e-4},
      {"Air", 15, 16, 3, &PropertyObject::Volume, cS, cT, 1e-9},
      {"R134a", 45, 46, 2, &PropertyObject::Entropy, cH, cP, 1e-6},
      {"Steam", 45, 46, 3, &PropertyObject::Entropy, cH, cP, 1e-6},
      {"R134a_mh", 45, 46, 2, &PropertyObject::Entropy, cH, cP, 1e-4},
  };
  for (const Case& c : cases) {
    PropertyObject* o = Named(c.substance);
    const PlotCurveAnswer defaults = PlotDefaults(o, c.defaults);
    // In the first row this is the third default volume of code 15; code 16 then draws the T-s
    // line that must keep this volume.
    const Extended value = defaults.Info[c.position];
    const PlotCurveAnswer a = PlotCurveOf(o, c.code, defaults.Info, c.position);
    ASSERT_GT(a.N, 5) << c.substance << " " << c.code;
    ASSERT_EQ(a.x.size(), static_cast<size_t>(a.N)) << c.substance;
    ASSERT_EQ(a.y.size(), static_cast<size_t>(a.N)) << c.substance;
    PropertyObject* reader = Named(c.substance);
    for (Integer i = 0; i < a.N; ++i) {
      // Cleared before each point, so that an error at one point cannot affect the reading of the
      // next.
      ClearErrorState();
      const Extended back = CallProperty(reader, c.check, {{c.yCode, a.y[i]}, {c.xCode, a.x[i]}});
      EXPECT_NEAR(D(back / value), 1, c.tolerance) << c.substance << " " << c.code << " point " << i + 1;
    }
  }
}

}  // namespace
