/*
 * Writes small gas data files into a temporary folder, registers them as substances and checks the
 * ideal gas objects made from them. IdgBody gives the text after the title, Register turns a file
 * into a substance number, Make turns that number into an object, and Call asks the object for a
 * property. Expected values are integrals worked out by hand or a cp formula set against
 * differences of the object's own integrals. Other tests spoil, delete or reformat the file and
 * read the shared error state, which is why it is cleared between steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/classic/JANAFFile.h"
#include "properties/framework/PropertyFactory.h"
#include "support/LineEnds.h"
#include "support/TempFolder.h"

namespace {

// The lines of an .IDG file after the title: molar mass, Tn, the cp range,
// ten coefficient lines, the reference state, transport and critical data.
std::string IdgBody(double tn, const std::vector<std::pair<double, double>>& terms) {
  std::string s = "20 molar mass\n" + std::to_string(tn) + "\n200\n1500\n";
  for (std::size_t i = 0; i < 10; ++i) {
    // Unused coefficient lines are written as zero pairs, since the lines after them are found by
    // position.
    const auto t = i < terms.size() ? terms[i] : std::pair<double, double>{0, 0};
    s += std::to_string(t.first) + " " + std::to_string(t.second) + "\n";
  }
  s += "300\n100\n1000\n150\n";                      // Tref, PRef, hRef, sRef
  s += "0\n0\n200\n1000\n1e-5\n5e-8\n0\n0\n0\n0\n";  // forms, viscosity range and coefficients
  s += "200\n1000\n0.01\n5e-5\n0\n0\n0\n0\n";        // conductivity range and coefficients
  s += "400 5000\n0.2 0.3\n";                       // Tc, Pc, vc, omega
  return s;
}

class IdealGasFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPropertyTables();
    ClearErrorState();
    // The unit settings are global, so they are kept here and put back in TearDown for the tests
    // that follow.
    keptUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ActiveUnitInfo.Specific = SpecificType::Molar;
    WarningsList().SetupForWarnings();
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the objects are finished while
    // the temporary folder still exists.
    for (PropertyObject* o : objects_) o->Done();
    ActiveUnitInfo = keptUnits_;
    PropertyUnitConversionOn = true;
    ClearErrorState();
  }
  Integer Register(const std::string& file, const std::string& text) {
    const Integer n = AddSubstanceFile(temp_.Write(file, text));
    EXPECT_GT(n, 0);
    return n;
  }
  IdealG* Make(Integer n) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(n, o);
    EXPECT_NE(o, nullptr);
    objects_.push_back(o);
    return dynamic_cast<IdealG*>(o);
  }
  // A negative P means that temperature is the only input: NIndVar becomes 1 and the second slot,
  // though filled, is not counted.
  static Extended Call(PropertyObject* o, Extended (PropertyObject::*op)(const PropInfoItems&), Extended T,
                       Extended P = -1) {
    PropInfoItems v;
    v[1] = T;
    v[2] = P;
    o->NIndVar = P < 0 ? 1 : 2;
    o->VarType[1] = 1;
    o->VarType[2] = 2;
    PropertyUnitConversionOn = true;
    return (o->*op)(v);
  }
  TempFolder temp_;
  UnitInfoRec keptUnits_;
  std::vector<PropertyObject*> objects_;
};

TEST_F(IdealGasFileTest, PowerTermsOfExponentsMinusOneAndZeroIntegrateToLogarithms) {
  // cp = 30 + 5 (T/300)^-1 + 2 (T/300), kJ/kmol-K.
  const Integer n = Register("POWERGAS.IDG", "PowerGas\n" + IdgBody(300, {{30, 0}, {5, -1}, {2, 1}}));
  IdealG* gas = Make(n);
  ASSERT_NE(gas, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(Call(gas, &PropertyObject::Enthalpy, 300), 1000, 1e-9);
  EXPECT_NEAR(Call(gas, &PropertyObject::Entropy, 300, 100), 150, 1e-9);
  const Extended T1 = 400, T2 = 900;
  // The constant term gives 30 * 500 = 15000, the exponent -1 gives 1500 ln(2.25) = 1216.4 and the
  // exponent 1 gives 2166.7, together about 18383 kJ/kmol. In the entropy, where cp is divided by
  // T, it is the constant term that turns into a logarithm.
  const Extended dh = 30 * (T2 - T1) + 5 * 300 * std::log(T2 / T1) + 2 * (T2 * T2 - T1 * T1) / 600;
  const Extended ds = 30 * std::log(T2 / T1) + 5 * 300 * (1 / T1 - 1 / T2) + 2 * (T2 - T1) / 300;
  EXPECT_NEAR(Call(gas, &PropertyObject::Enthalpy, T2) - Call(gas, &PropertyObject::Enthalpy, T1), dh, 1e-8);
  // Both entropies are taken at 100 kPa, so the pressure part cancels and only the integral of
  // cp/T is left.
  EXPECT_NEAR(Call(gas, &PropertyObject::Entropy, T2, 100) - Call(gas, &PropertyObject::Entropy, T1, 100), ds, 1e-10);

  // Transport and critical data come from the file.
  EXPECT_NEAR(Call(gas, &PropertyObject::Viscosity, 500), 1e-5 + 5e-8 * 500, 1e-15);
  EXPECT_NEAR(Call(gas, &PropertyObject::Conductivity, 500), 0.01 + 5e-5 * 500, 1e-12);
  EXPECT_NEAR(gas->Tcrit(), 400, 1e-12);
  EXPECT_NEAR(gas->aCentricFactor(), 0.3, 1e-12);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(WarningsList().Lines.empty());
  // 1600 K lies above the file's upper limit of 1500 K, while the calls before stayed inside the
  // range and left no warning.
  Call(gas, &PropertyObject::Enthalpy, 1600);
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_EQ(WarningsList().Lines[0], "PowerGas" + GetMessageText(146) + "200<T<1500 K.  " + GetMessageText(626));
}

TEST_F(IdealGasFileTest, HyperbolicForm) {
  const double c[5] = {33363, 26790, 2610.5, 8896, 1169};
  // A Tn of -1 selects the hyperbolic form, which reads its five constants from the first number
  // of the first five coefficient lines.
  const Integer n = Register("HYPERGAS.IDG", "HyperGas\n" + IdgBody(-1, {{c[0], 0}, {c[1], 0}, {c[2], 0}, {c[3], 0}, {c[4], 0}}));
  IdealG* gas = Make(n);
  ASSERT_EQ(ErrorNo, 0);
  for (Extended T : {300.0L, 600.0L, 1200.0L}) {
    const Extended x = c[2] / T, y = c[4] / T;
    // The constants are per kmol in J, hence the division by 1000. At 300 K, x is 8.70 and y is
    // 3.90, which gives a cp of about 33.59 kJ/kmol-K.
    const Extended cp = (c[0] + c[1] * std::pow(x / std::sinh(x), 2) + c[3] * std::pow(y / std::cosh(y), 2)) / 1000;
    const Extended d = 1e-3L;
    // The slope of IntCpdt must be cp and the slope of IntCpDTdt must be cp/T, so a slip in either
    // integral shows without knowing its constant.
    EXPECT_NEAR((gas->IntCpdt(T + d) - gas->IntCpdt(T - d)) / (2 * d), cp, 1e-6);
    EXPECT_NEAR(T * (gas->IntCpDTdt(T + d) - gas->IntCpDTdt(T - d)) / (2 * d), cp, 1e-6);
  }
  EXPECT_NEAR(Call(gas, &PropertyObject::Enthalpy, 300), 1000, 1e-9);
}

TEST_F(IdealGasFileTest, TwoObjectsReadTheFileOnceAndCommentLinesAreSkipped) {
  const std::string text = "// made by hand\n// second note\nCommented\n" + IdgBody(300, {{29, 0}});
  const Integer n = Register("COMMENTED.IDG", text);
  EXPECT_EQ(SubstanceTable[n].Name, "Commented");
  IdealG* first = Make(n);
  ASSERT_EQ(ErrorNo, 0);
  // With the file gone, the second object can only work from data kept after the first read. Its
  // results are compared for equality because the coefficients are the same.
  std::filesystem::remove(temp_.Path("COMMENTED.IDG"));
  IdealG* second = Make(n);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Call(second, &PropertyObject::Enthalpy, 700), Call(first, &PropertyObject::Enthalpy, 700));
  EXPECT_NEAR(Call(first, &PropertyObject::Enthalpy, 700) - 1000, 29 * 400, 1e-8);
}

TEST_F(IdealGasFileTest, ReadErrorsAreKeptAndNothingIsComputedFromZeros) {
  std::string bad = "BadGas\n" + IdgBody(300, {{29, 0}});
  bad.replace(bad.find("200\n1500"), 3, "abc");  // line 4
  const Integer badNo = Register("BADGAS.IDG", bad);
  const Integer goneNo = Register("GONEGAS.IDG", "GoneGas\n" + IdgBody(300, {{29, 0}}));
  // The file has to exist while it is registered; deleting it afterwards moves the failure to the
  // making of the object.
  std::filesystem::remove(temp_.Path("GONEGAS.IDG"));

  IdealG* badGas = Make(badNo);
  EXPECT_EQ(ErrorNo, 336);
  EXPECT_EQ(GetMessageText(336), "Error in reading BadGas on line 4.");
  // A failed read leaves nothing in the cache that a later object could take for good data.
  EXPECT_EQ(SubstanceTable[badNo].Cache, nullptr);
  ClearErrorState();
  // Clearing the global error does not make the object usable: the next property call reports the
  // read error again.
  Call(badGas, &PropertyObject::Enthalpy, 500);
  EXPECT_EQ(ErrorNo, 336);

  ClearErrorState();
  IdealG* goneGas = Make(goneNo);
  EXPECT_EQ(ErrorNo, 355);
  ClearErrorState();
  Call(goneGas, &PropertyObject::Entropy, 500, 100);
  EXPECT_EQ(ErrorNo, 355);
}

// A file of any line ends reads alike, also the name the library scan takes.
TEST_F(IdealGasFileTest, LfCrLfAndCrLineEndsReadAlike) {
  int k = 0;
  for (const LineEnd& e : LineEnds) {
    SCOPED_TRACE(e.What);
    const std::string text =
        WithLineEnds("// note\nEndGas" + std::to_string(k) + "\n" + IdgBody(300, {{29, 0}}), "\n", e.End);
    const Integer n = Register("ENDGAS" + std::to_string(k) + ".IDG", text);
    // The counter moves on only here, after the gas name and file name were built from it, so each
    // line end gets a file and a name of its own.
    EXPECT_EQ(SubstanceTable[n].Name.str(), "EndGas" + std::to_string(k++));
    IdealG* gas = Make(n);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_NEAR(Call(gas, &PropertyObject::Enthalpy, 700) - 1000, 29 * 400, 1e-8);
    // The critical temperature stands near the end of the file, so a line split wrongly anywhere
    // before it would show here.
    EXPECT_NEAR(gas->Tcrit(), 400, 1e-12);
  }
}

// Values that cannot stand for what they are read as stop the read on their
// line; a result that is still no number is an error naming the gas.
TEST_F(IdealGasFileTest, ValuesThatCannotBeAGasAreRefused) {
  const struct {
    const char* what;
    const char* from;
    const char* to;
    const char* line;
  } cases[] = {
      {"no molar mass", "20 molar mass\n", "0\n", "2"},
      {"Tn of zero divides the power form", "300.000000\n200\n", "0\n200\n", "3"},
      {"range upside down", "200\n1500\n", "200\n100\n", "5"},
      {"no reference pressure", "300\n100\n1000\n150\n", "300\n0\n1000\n150\n", "17"},
      {"an endless value", "20 molar mass\n", "1e99999\n", "2"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "Refused" + std::to_string(k) + "\n" + IdgBody(300, {{29, 0}});
    // Without this check a pattern that is no longer in the text would make replace throw instead
    // of naming the case.
    ASSERT_NE(text.find(c.from), std::string::npos);
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    const Integer n = Register("REFUSED" + std::to_string(k++) + ".IDG", text);
    ClearErrorState();
    IdealG* gas = Make(n);
    EXPECT_EQ(ErrorNo, 336);
    EXPECT_EQ(std::string(ErrorArgs[2]), c.line);
    ClearErrorState();
    Call(gas, &PropertyObject::Enthalpy, 500);
    EXPECT_EQ(ErrorNo, 336);
  }

  // The hyperbolic form with a zero characteristic temperature is 0/0.
  const Integer n = Register("ZEROGAS.IDG", "ZeroGas\n" + IdgBody(-1, {{30000, 0}, {20000, 0}, {0, 0}, {0, 0}, {1000, 0}}));
  ClearErrorState();
  IdealG* gas = Make(n);  // its reference state is already no number
  // The first pass checks the error left by Make, the second the one left by the Enthalpy call of
  // the first pass. That call must return a finite number even though it reports the error.
  for (int use = 0; use < 2; ++use) {
    EXPECT_EQ(ErrorNo, 100);
    EXPECT_NE(GetMessageText(100).find("Enthalpy of ZeroGas is not a finite number"), std::string::npos)
        << GetMessageText(100);
    ClearErrorState();
    EXPECT_TRUE(std::isfinite(Call(gas, &PropertyObject::Enthalpy, 500)));
  }
}

}  // namespace
