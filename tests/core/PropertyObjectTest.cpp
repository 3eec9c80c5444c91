/*
 * Pins what a substance answers when it does not provide a property: the base class operations
 * return -999 and report through the shared ErrorNo and ErrorArgs. A table lists each such
 * operation with its argument text, error number and pattern, and one test runs it through a plain
 * call, a probing call (Checking set) and a call over a pending error. Further tests cover
 * defaults that answer without an error, the start values of a new object, and a subclass used
 * through base pointers in a linked chain that is released with Done.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"

namespace {

class PropertyObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorState(); }
  void TearDown() override { ClearErrorState(); }
};

// How a default operation treats the error state.
enum class Pattern {
  A,  // argument text always; the error only when not probing and none is pending
  B,  // nothing at all when probing or over a pending error
  H   // argument text and error 118 in every case
};

// One row for each operation. The name serves only to label failures, while the call hides whether
// the operation takes a state, so a single loop can treat both kinds alike.
struct DefaultCase {
  const char* name;
  std::function<Extended(PropertyObject&, const PropInfoItems&)> call;
  const char* argText;  // nullptr: ErrorArgs[1] is left alone
  Integer error;
  Pattern pattern;
};

// Both macros yield the same signature; this one ignores the state. The argument is pasted as a
// member name, so the call goes through the object like any other.
#define NOARG(op) [](PropertyObject& o, const PropInfoItems&) { return o.op(); }
#define WITHARG(op) [](PropertyObject& o, const PropInfoItems& v) { return o.op(v); }

// The argument texts are compared character by character and often differ from the operation's
// name, as with "Critical temperature" for Tcrit. Take them from the class when adding a row, not
// from the name. A row with nullptr expects the previous text to survive.
const DefaultCase kDefaults[] = {
    {"MolarMass", NOARG(MolarMass), nullptr, 119, Pattern::A},
    {"Tcrit", NOARG(Tcrit), "Critical temperature", 215, Pattern::A},
    {"Pcrit", NOARG(Pcrit), "Critical pressure", 215, Pattern::A},
    {"vcrit", NOARG(vcrit), "Critical volume", 215, Pattern::A},
    {"diPoleF", NOARG(diPoleF), "Dipole", 215, Pattern::A},
    {"Temperature", WITHARG(Temperature), "Temperature", 215, Pattern::A},
    {"Pressure", WITHARG(Pressure), "Pressure", 215, Pattern::A},
    {"Enthalpy", WITHARG(Enthalpy), "Enthalpy", 215, Pattern::A},
    {"IntEnergy", WITHARG(IntEnergy), "IntEnergy", 215, Pattern::A},
    {"Entropy", WITHARG(Entropy), "Entropy", 215, Pattern::A},
    {"Volume", WITHARG(Volume), "Volume", 215, Pattern::A},
    {"Quality", WITHARG(Quality), "Quality", 215, Pattern::A},
    {"SpecHeat", WITHARG(SpecHeat), "SpecHeat", 215, Pattern::A},
    {"CVF", WITHARG(CVF), "CVF", 215, Pattern::A},
    {"Viscosity", WITHARG(Viscosity), "Viscosity", 215, Pattern::A},
    {"Conductivity", WITHARG(Conductivity), "Conductivity", 215, Pattern::A},
    {"WetBulb", WITHARG(WetBulb), "Wetbulb", 118, Pattern::H},
    {"DewPoint", WITHARG(DewPoint), "DewPoint", 118, Pattern::H},
    {"AbsHum", WITHARG(AbsHum), "AbsSum", 118, Pattern::H},
    {"RelHum", WITHARG(RelHum), "RelHum", 118, Pattern::H},
    {"Prandtl", WITHARG(Prandtl), "Prandtl", 215, Pattern::A},
    {"SoundSpeed", WITHARG(SoundSpeed), "SoundSpeed", 215, Pattern::A},
    {"SurfaceTension", WITHARG(SurfaceTension), "Surface tension", 215, Pattern::A},
    {"VolExpCoef", WITHARG(VolExpCoef), "VolExpCoef", 215, Pattern::A},
    {"aCentricFactor", NOARG(aCentricFactor), nullptr, 215, Pattern::A},
    {"Fugacity", WITHARG(Fugacity), "Fugacity", 215, Pattern::A},
    {"Ttriple", NOARG(Ttriple), "Triple point temperature", 215, Pattern::A},
    {"T_sat", WITHARG(T_sat), "T_sat", 118, Pattern::A},
    {"P_sat", WITHARG(P_sat), "P_sat", 118, Pattern::A},
    {"enthalpyoffusion", NOARG(enthalpyoffusion), "Enthalpy_Fusion", 215, Pattern::A},
    {"LJ_ek", NOARG(LJ_ek), "Lennard Jones potentials", 215, Pattern::A},
    {"LJ_sigma", NOARG(LJ_sigma), "Lennard Jones potentials", 215, Pattern::A},
    {"FreezingPt", WITHARG(FreezingPt), "FreezingPt", 215, Pattern::B},
    {"ElectricalResistivity", WITHARG(ElectricalResistivity), "ElectcricalResistitivity", 215, Pattern::B},
    {"LinearExpCoef", WITHARG(LinearExpCoef), "LinearExpCoef", 215, Pattern::B},
    {"TotalThermalExp", WITHARG(TotalThermalExp), "LinearExpansionTotalThermalExp", 215, Pattern::B},
    {"YoungsModulus", WITHARG(YoungsModulus), "YoungsModulus", 215, Pattern::B},
    {"PoissonsRatio", WITHARG(PoissonsRatio), "PoissonsRatio", 215, Pattern::B},
    {"UltimateStress", WITHARG(UltimateStress), "UltimateStress", 215, Pattern::B},
    {"YieldStress", WITHARG(YieldStress), "YieldStress", 215, Pattern::B},
    {"Emissivity", WITHARG(Emissivity), "Emissivity", 215, Pattern::B},
    {"NormalBoilingPt", NOARG(NormalBoilingPt), "NormalBoilingPt", 215, Pattern::B},
    {"Enthalpy_vaporization", WITHARG(Enthalpy_vaporization), "Enthalpy_vaporization", 215, Pattern::B},
    {"MolarMass_soln", WITHARG(MolarMass_soln), "MolarMass_soln", 215, Pattern::B},
    {"IsentropicExponent", WITHARG(IsentropicExponent), "IsentropicExponent", 215, Pattern::B},
};

TEST_F(PropertyObjectTest, DefaultOperationsReportUnavailableAndReturnMinus999) {
  const PropInfoItems value{300, 100, 0};
  // A text no operation writes, so "left alone" can be told from "cleared" as well as from "set".
  const char* kMarker = "untouched";
  // Differs from all error numbers in the table (118, 119, 215), so an overwritten pending error
  // is noticed.
  const Integer kPending = 7;
  for (const DefaultCase& c : kDefaults) {
    SCOPED_TRACE(c.name);
    PropertyObject obj;
    const std::string text = c.argText ? c.argText : kMarker;

    // Plain call: the argument text and the error.
    ClearErrorState();
    // Set after clearing, so that the reset cannot wipe the marker before the call.
    ErrorArgs[1] = kMarker;
    EXPECT_EQ(c.call(obj, value), -999);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ErrorArgs[1], text);

    // Probing.
    ClearErrorState();
    ErrorArgs[1] = kMarker;
    // Probing asks whether a property is available. The return value stays -999, and only the
    // reporting depends on the pattern.
    obj.Checking = true;
    EXPECT_EQ(c.call(obj, value), -999);
    switch (c.pattern) {
      case Pattern::A: EXPECT_EQ(ErrorNo, 0); EXPECT_EQ(ErrorArgs[1], text); break;
      case Pattern::B: EXPECT_EQ(ErrorNo, 0); EXPECT_EQ(ErrorArgs[1], kMarker); break;
      case Pattern::H: EXPECT_EQ(ErrorNo, 118); EXPECT_EQ(ErrorArgs[1], text); break;
    }
    // Switched off again, so that the last round differs from the first only in the pending error.
    obj.Checking = false;

    // Over a pending error.
    ClearErrorState();
    ErrorNo = kPending;
    ErrorArgs[1] = kMarker;
    EXPECT_EQ(c.call(obj, value), -999);
    switch (c.pattern) {
      case Pattern::A: EXPECT_EQ(ErrorNo, kPending); EXPECT_EQ(ErrorArgs[1], text); break;
      case Pattern::B: EXPECT_EQ(ErrorNo, kPending); EXPECT_EQ(ErrorArgs[1], kMarker); break;
      // Pattern H overwrites the pending 7, while the other two keep the first error.
      case Pattern::H: EXPECT_EQ(ErrorNo, 118); EXPECT_EQ(ErrorArgs[1], text); break;
    }
  }
}

// The text alone is therefore no sign of an error: after a probe it may name an operation although
// ErrorNo is 0.
TEST_F(PropertyObjectTest, ProbedTemperatureSetsTextButNoError) {
  PropertyObject obj;
  obj.Checking = true;
  EXPECT_EQ(obj.Temperature(PropInfoItems{}), -999);
  EXPECT_EQ(ErrorArgs[1], "Temperature");
  EXPECT_EQ(ErrorNo, 0);
}

// The order matters: Enthalpy leaves 215 first, and WetBulb then replaces both the number and the
// text. With the calls swapped, 118 would stay, because Enthalpy respects a pending error.
TEST_F(PropertyObjectTest, WetBulbReplacesPending215By118) {
  PropertyObject obj;
  EXPECT_EQ(obj.Enthalpy(PropInfoItems{}), -999);
  ASSERT_EQ(ErrorNo, 215);
  EXPECT_EQ(obj.WetBulb(PropInfoItems{}), -999);
  EXPECT_EQ(ErrorNo, 118);
  EXPECT_EQ(ErrorArgs[1], "Wetbulb");
}

// These three have usable defaults: ideal gas, phase 0 and a compressibility of 1. Probing makes
// no difference, and neither the number nor the text may be touched.
TEST_F(PropertyObjectTest, IdealGasPhaseAndCompressibilityAnswerWithoutError) {
  PropertyObject obj;
  const PropInfoItems v{1, 2, 3};
  for (bool checking : {false, true}) {
    obj.Checking = checking;
    EXPECT_EQ(obj.isIdealGas(), 1);
    EXPECT_EQ(obj.Phase(v), 0);
    EXPECT_EQ(obj.Compressibility(v), 1);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_TRUE(ErrorArgs[1].empty());
  }
}

TEST_F(PropertyObjectTest, NewObjectIsPlainSubstanceZero) {
  PropertyObject obj;
  EXPECT_EQ(obj.CodeCharNo, 0);
  EXPECT_EQ(obj.SubstanceNo, 0);
  EXPECT_EQ(obj.HelpContext, 0);
  EXPECT_EQ(obj.ExternalStrNo, 0);
  EXPECT_FALSE(obj.Checking);
  EXPECT_EQ(obj.NIndVar, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(obj.VarType[i], 0);
  EXPECT_EQ(obj.NextObject, nullptr);
  EXPECT_EQ(obj.DELTAH_Fusion, 0);
}

TEST_F(PropertyObjectTest, DefaultPlotsZeroesInfoOnly) {
  PropertyObject obj;
  InfoArray info;
  // Filled with nonzero values first, since otherwise the zeroing could not be seen. The counts
  // and point lists are passed by reference as well and must come back as they were.
  for (int i = 1; i <= 10; ++i) info[i] = i;
  Integer nCode = 4, n = 9;
  PlotValues x = {1, 2}, y = {3, 4};
  obj.Plots(13, nCode, info, n, x, y);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(info[i], 0) << i;
  EXPECT_EQ(nCode, 4);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(x, (PlotValues{1, 2}));
  EXPECT_EQ(y, (PlotValues{3, 4}));
  EXPECT_EQ(ErrorNo, 0);
}

// A substance that answers one operation and frees a resource on release.
class OneProperty : public PropertyObject {
 public:
  // The flag belongs to the caller and must outlive the object, because the destructor writes to
  // it.
  explicit OneProperty(bool* released) : released_(released) { SubstanceNo = 26; }
  ~OneProperty() override { *released_ = true; }
  // The state counts from 1, so {10, 1, 0} gives 10 * 2 + 1 = 21.
  Extended Enthalpy(const PropInfoItems& Value) override { return Value[1] * 2 + Value[2]; }

 private:
  bool* released_;
};

// A base pointer must reach the override, and operations the subclass leaves out must still report
// as unavailable. The flag finally shows that release reaches the subclass's destructor.
TEST_F(PropertyObjectTest, SubclassSlotIsCalledThroughTheBaseAndChainIsWalkable) {
  bool released = false;
  PropertyObject* first = new OneProperty(&released);
  PropertyObject* second = new PropertyObject();
  first->NextObject = second;

  PropInfoItems v{10, 1, 0};
  EXPECT_EQ(first->Enthalpy(v), 21);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(first->Entropy(v), -999);  // not overridden: the default still reports
  EXPECT_EQ(ErrorNo, 215);

  int count = 0;
  for (PropertyObject* p = first; p; p = p->NextObject) ++count;
  EXPECT_EQ(count, 2);

  while (first) {
    // The link is read before Done, which destroys the object; reading it afterwards would touch
    // freed memory. Each object releases only itself, so the caller has to walk the chain.
    PropertyObject* next = first->NextObject;
    first->Done();
    first = next;
  }
  EXPECT_TRUE(released);
}

}  // namespace
