/*
 * Checks the lists a function browser offers and the example call it builds from the user's
 * choices. Rows of functions and substances come from the built-in and property tables,
 * BuildIPBoxes picks the input properties for a function and fluid type, and ThermoExample joins
 * the selected codes into text. The tables must be built first, and the units shown in rows depend
 * on the global ActiveUnitInfo. The fixture therefore builds the tables, starts from default units
 * and restores the old ones.
 */
#include "windows/FunctionCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/BuiltInFunctions.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/Folders.h"
#include "platform/FileNames.h"
#include "tests/support/NASAFixture.h"
#include "tests/support/TempFolder.h"

using namespace funcinfo;

namespace {

class FunctionCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildBuiltInFunctionTable();
    BuildPropertyTables();
    saved_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec();
  }
  void TearDown() override { ActiveUnitInfo = saved_; }

  // Property functions are numbered from 1 and a slot may be null, hence the test before the name
  // is read. An unknown name gives 0.
  static Integer Fn(const char* name) {
    for (Integer k = 1; k <= NPropertyFunctions; ++k)
      if (PropertyFunctions[k] && PropertyFunctions[k]->Name.view() == name) return k;
    return 0;
  }
  // Units are cut off, so the expected lists hold in any unit system.
  static std::vector<std::string> Texts(const std::vector<Integer>& codes) {
    std::vector<std::string> t;
    for (Integer c : codes) t.push_back(CutUnits(IPEntryText(c)));
    return t;
  }
  // The example with the boxes' current choices, as the window builds it.
  static std::string Example(Group g, const std::string& substance, const char* fn, const IPBoxes& b,
                             const std::string& index, char sep = ',') {
    // For "EG (Ethylene Glycol-Water)" the lookup uses "EG", the part before " (". A name without
    // that mark is used whole, because substr with npos runs to the end.
    ThermoChoice c;
    c.G = g;
    c.Substance = substance;
    // A brine row reads "name (long name)".
    c.FluidType = FluidTypeOf(g, FindSubstance(substance.substr(0, substance.find(" ("))));
    c.Function = Fn(fn);
    // A code is copied just for a visible box with a selection; otherwise it keeps the default
    // that ThermoChoice gives it. A disabled box still counts, which T_sat relies on.
    if (b.Box1Visible && b.Sel1 >= 0) c.Code1 = b.Box1[b.Sel1];
    if (b.Box2Visible && b.Sel2 >= 0) c.Code2 = b.Box2[b.Sel2];
    c.Index = index;
    return ThermoExample(c, sep);
  }
  UnitInfoRec saved_;
};

TEST_F(FunctionCatalogueTest, MathListsFollowTheCategories) {
  // Category 0 stands for the whole list.
  EXPECT_EQ(MathFunctionRows(0).size(), 139u);
  const auto cats = CategoryRows();
  ASSERT_EQ(cats.size(), 16u);
  EXPECT_EQ(cats[11].Text, "String Functions");
  // A function with two categories is listed under each of them.
  for (Integer i = 1; i <= NBuiltInFunctions; ++i) {
    const auto* f = BuiltInFunctions[i];
    if (f->Category2 == 0) continue;
    for (Integer c : {f->Category, f->Category2}) {
      const auto rows = MathFunctionRows(c);
      EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.Number == i; }))
          << f->UCName.view() << " under " << c;
    }
  }
  const auto all = MathFunctionRows(0);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const Row& a, const Row& b) { return a.Text < b.Text; }));
  EXPECT_EQ(MathExample(1, ','), "x=abs(Value)");
}

TEST_F(FunctionCatalogueTest, PropertyRowsCarryTheUnitsOfTheUnitSystem) {
  // The rows are fetched anew on each call because the units are part of their text. The blank
  // after "Entropy" keeps longer names with the same beginning from matching.
  auto entropyRow = [] {
    for (const Row& r : PropertyRows(Group::RealFluids))
      if (r.Text.rfind("Entropy ", 0) == 0) return r.Text;
    return std::string();
  };
  EXPECT_EQ(entropyRow(), "Entropy [kJ/kg-K]");
  ActiveUnitInfo.EUnits = EnergyType::Joule;
  ActiveUnitInfo.Specific = SpecificType::Molar;
  EXPECT_EQ(entropyRow(), "Entropy  [J/kgmol-K]");
  // Starts again from defaults, so the joule and molar settings do not carry over into the checks
  // of the English units.
  ActiveUnitInfo = UnitInfoRec();
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.TUnits = TUnitType::KR;
  ActiveUnitInfo.PUnits = PUnitType::baratm;
  EXPECT_EQ(PropFuncUnits(2), "[R]");
  EXPECT_EQ(PropFuncUnits(3), "[atm]");
  EXPECT_EQ(PropFuncUnits(27), "");
  // Moist-air properties only in the AirH2O group.
  const auto air = PropertyRows(Group::AirH2O);
  EXPECT_TRUE(std::any_of(air.begin(), air.end(), [](const Row& r) { return r.Number == 15; }));
  const auto real = PropertyRows(Group::RealFluids);
  EXPECT_FALSE(std::any_of(real.begin(), real.end(), [](const Row& r) { return r.Number == 15; }));
  const auto brines = SubstanceRows(Group::Brines);
  EXPECT_TRUE(std::any_of(brines.begin(), brines.end(),
                          [](const Row& r) { return r.Text == "EG (Ethylene Glycol-Water)"; }));
}

TEST_F(FunctionCatalogueTest, RealFluidBoxesAndExamples) {
  IPBoxes b = BuildIPBoxes(Fn("Enthalpy"), 2, Group::RealFluids);
  EXPECT_EQ(Texts(b.Box1), (std::vector<std::string>{"Temperature", "Pressure", "Spec. volume", "Spec. int. energy",
                                                      "Spec. entropy", "Quality"}));
  EXPECT_EQ(b.Box2, b.Box1);
  EXPECT_EQ(b.Sel1, 0);
  EXPECT_EQ(b.Sel2, 1);
  // The index is added to the result and to the value of each input, not to the function or the
  // fluid. An empty index leaves the bare names.
  EXPECT_EQ(Example(Group::RealFluids, "R134a", "Enthalpy", b, "1"), "h1=Enthalpy(R134a,T=T1,P=P1)");
  EXPECT_EQ(Example(Group::RealFluids, "R134a", "Enthalpy", b, "1", ';'), "h1=Enthalpy(R134a;T=T1;P=P1)");
  EXPECT_EQ(Example(Group::RealFluids, "R134a", "Enthalpy", b, ""), "h=Enthalpy(R134a,T=T,P=P)");

  // Picking box 2's entry in box 1 moves box 2 on; from its last entry to its first.
  b.Sel1 = 1;
  IPBox1Changed(b, Fn("Enthalpy"));
  EXPECT_EQ(b.Sel2, 2);
  b.Sel2 = 5;
  b.Sel1 = 5;
  IPBox1Changed(b, Fn("Enthalpy"));
  EXPECT_EQ(b.Sel2, 0);
  // Sel1 is still 5 from above, so this is the same clash seen from box 2, and now box 1 has to
  // give way.
  b.Sel2 = 5;
  IPBox2Changed(b);
  EXPECT_EQ(b.Sel1, 0);

  const IPBoxes q = BuildIPBoxes(Fn("Quality"), 2, Group::RealFluids);
  EXPECT_EQ(Texts(q.Box2), (std::vector<std::string>{"Temperature", "Spec. volume", "Spec. int. energy",
                                                      "Spec. enthalpy", "Spec. entropy"}));
  // Quality is not offered as its own input, and the second box starts on enthalpy instead of
  // pressure.
  EXPECT_EQ(Example(Group::RealFluids, "R134a", "Quality", q, "1"), "x1=Quality(R134a,T=T1,h=h1)");

  const IPBoxes t = BuildIPBoxes(Fn("T_sat"), 2, Group::RealFluids);
  EXPECT_TRUE(t.Box1Visible);
  // T_sat needs one input, so box 1 shows it without letting the user change it, and the example
  // still takes P from there.
  EXPECT_FALSE(t.Box1Enabled);
  EXPECT_FALSE(t.Box2Visible);
  EXPECT_EQ(Example(Group::RealFluids, "R134a", "T_sat", t, "1"), "T_sat1=T_sat(R134a,P=P1)");
}

TEST_F(FunctionCatalogueTest, MoistAirBrineAndIdealGasForms) {
  IPBoxes b = BuildIPBoxes(Fn("HumRat"), 3, Group::AirH2O);
  EXPECT_EQ(Texts(b.Box1), (std::vector<std::string>{"Temperature", "Spec. enthalpy", "Wetbulb", "Dewpoint",
                                                      "Rel. humidity"}));
  // Sel2 is a position in the list, not a property code, so the place of code 11, relative
  // humidity, has to be looked up.
  b.Sel2 = static_cast<int>(std::find(b.Box2.begin(), b.Box2.end(), 11) - b.Box2.begin());
  // Pressure is not among the choices for moist air; the example adds it as a third input, and it
  // reads P1 even with index 2.
  EXPECT_EQ(Example(Group::AirH2O, "AirH2O", "HumRat", b, "2"), "omega2=HumRat(AirH2O,T=T2,r=rh2,P=P1)");

  const IPBoxes brine = BuildIPBoxes(Fn("Enthalpy"), 102, Group::Brines);
  // Brines offer no choice: temperature, concentration and pressure come in a fixed order, and the
  // freezing point takes the concentration alone.
  EXPECT_FALSE(brine.GroupVisible);
  EXPECT_EQ(Example(Group::Brines, "EG (Ethylene Glycol-Water)", "Enthalpy", brine, "1"),
            "h1=Enthalpy(EG,T=T1,C=C1,P=P1)");
  EXPECT_EQ(Example(Group::Brines, "EG (Ethylene Glycol-Water)", "Enthalpy", brine, "1", ';'),
            "h1=Enthalpy(EG;T=T1;C=C1;P=P1)");
  EXPECT_EQ(Example(Group::Brines, "EG (Ethylene Glycol-Water)", "FreezingPt", brine, "1"),
            "T_F1=FreezingPt(EG,C=C1)");

  const IPBoxes ig = BuildIPBoxes(Fn("Enthalpy"), 1, Group::IdealGases);
  EXPECT_FALSE(ig.GroupVisible);
  // Ideal gas enthalpy depends on temperature alone, while entropy needs the pressure as well.
  EXPECT_EQ(Example(Group::IdealGases, "Air", "Enthalpy", ig, "1"), "h1=Enthalpy(Air,T=T1)");
  EXPECT_EQ(Example(Group::IdealGases, "n-C4H10", "Entropy", ig, "1", ';'),
            "s1=Entropy('n-C4H10';T=T1;P=P1)");
  // A name with a hyphen would read as a subtraction, so it is quoted, and one that already has
  // quotes does not get a second pair.
  EXPECT_EQ(Example(Group::IdealGases, "'n-C4H10'", "MolarMass", ig, ""), "MW=MolarMass('n-C4H10')");
}

TEST_F(FunctionCatalogueTest, SolidExampleForm) {
  // The third argument is the number of inputs: 1 gives T, 2 gives T and P. Here a blank follows
  // each separator, unlike in the fluid examples, and a name containing a blank is quoted.
  EXPECT_EQ(SolidExample("Density [kg/m3]", "rho", 1, "Aluminum", "1", ','), "rho1=Density(Aluminum, T=T1)");
  EXPECT_EQ(SolidExample("Density [kg/m3]", "rho", 2, "Stainless 304", "", ';'),
            "rho=Density('Stainless 304'; T=T; P=P)");
  EXPECT_EQ(SolidExample("Density [kg/m3]", "rho", 1, "", "1", ','), "no example available");
  // The row that says there is no information is not a substance, so it yields an empty text,
  // whereas an empty name yields the message above.
  EXPECT_EQ(SolidExample("Density [kg/m3]", "rho", 1, "*** No information for this property ***", "1", ','), "");
}

TEST_F(FunctionCatalogueTest, NASAGroupListsTheRecordsOfItsFile) {
  TempFolder program{"zov-program-"};
  const std::string held = ProgramFolder;
  // The substance list is read from below ProgramFolder, so pointing it at an empty temporary
  // folder keeps an installed data file out of the test.
  ProgramFolder = NameFromNative(program.Root());
  EXPECT_TRUE(SubstanceRows(Group::NASA).empty());  // no file: nothing listed
  program.Write("USERLIB/ZOV_System/NASA.DAT", NASAFixtureFile({"CH4", "C2H4-OXIDE"}));
  // The file is found now although the call before found none, so an empty result must not be
  // remembered. CH4 is record 1 and C2H4-OXIDE record 2; sorting by name puts record 2 first, and
  // the number stays with its row.
  const std::vector<Row> rows = SubstanceRows(Group::NASA);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Text, "C2H4-OXIDE");  // sorted, each with its record number
  EXPECT_EQ(rows[0].Number, 2);
  EXPECT_EQ(rows[1].Number, 1);
  EXPECT_EQ(FluidTypeOf(Group::NASA, rows[0].Number), 1);
  const IPBoxes none = BuildIPBoxes(Fn("Enthalpy"), 1, Group::NASA);
  EXPECT_FALSE(none.GroupVisible);
  // Fluid type 1 makes these records behave like ideal gases: no input boxes, and temperature as
  // the single input for enthalpy.
  EXPECT_EQ(Example(Group::NASA, rows[0].Text, "Enthalpy", none, "1"), "h1=Enthalpy('C2H4-OXIDE',T=T1)");
  ProgramFolder = held;
}

}  // namespace
