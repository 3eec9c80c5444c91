// Incompressible solids and liquids: the property functions answered from
// table files, on small fixture tables and on the shipped folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/Warnings.h"
#include "documents/TableFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "properties/solids/SolidLiquid.h"
#include "solver/PropertyCallCodes.h"
#include "support/PropertyCall.h"
#include "support/TempFolder.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

namespace {

// Marks a table cell without a value in the fixture tables below.
const Extended Empty = NotSetValue;

// Substance 1000 objects over an incompressible folder: a temporary one the
// tests fill, or the shipped one.
class SolidLiquidTest : public SubstanceObjectTest {
 protected:
  // Saves the globals that the tests redirect or refill, before the first of them is changed.
  // CreateMainBlock comes before any table is built.
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    InstallPropertyCallHandlers();
    CreateMainBlock();
    heldProgram_ = ProgramFolder;
    heldFolders_ = LibraryFolders;
    heldNames_ = IncompressibleFluidNames;
    heldCategories_ = IncompressibleCategories;
    heldAutoDigits_ = AutoDigits;
    // Numbers in the expected messages have four significant digits: 943.61 K is written as 943.6
    // K.
    AutoDigits = 4;
    // Library lookups now go to the temporary folder, which is empty until Table writes into it or
    // UseShippedFolder points elsewhere.
    ProgramFolder = NameFromNative(program.Root());
  }
  // Open tables and cached lookup files go first, then the base class and the model records; the
  // saved globals are put back after that. Clearing the error state last also removes an error
  // raised during the teardown itself.
  void TearDown() override {
    CloseAllTableStores();
    DisposeLookupFiles(false);
    SubstanceObjectTest::TearDown();
    DisposeAllModelRecords();
    ProgramFolder = heldProgram_;
    LibraryFolders = heldFolders_;
    IncompressibleFluidNames = heldNames_;
    IncompressibleCategories = heldCategories_;
    AutoDigits = heldAutoDigits_;
    ClearErrorState();
  }

  // A table file in the Metals folder: one column per title, its cells by row.
  void Table(const std::string& name, const std::vector<std::string>& titles,
             const std::vector<std::vector<Extended>>& columns) {
    const std::string dir = program.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE/METALS");
    // The first column sets the row count, and the cells are read below without a bounds check. So
    // there must be at least one column, and no other column may be shorter than the first.
    const Integer rows = static_cast<Integer>(columns[0].size());
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, name, rows, static_cast<Integer>(titles.size()));
    // A failed ASSERT leaves only this helper; the calling test runs on without the table.
    ASSERT_NE(t, nullptr);
    // The columns form a linked list in title order, so the link advances together with c.
    TDataLink* link = t->FirstLink;
    for (std::size_t c = 0; c < titles.size(); ++c, link = link->Next) {
      link->Title = titles[c];
      for (Integer r = 0; r < rows; ++r) link->Data[r] = columns[c][static_cast<std::size_t>(r)];
    }
    ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/" + name + ".LKT"), TableKindLookup, false, false, false,
                               false, false));
    // Closes the table built in memory once it is saved, so that the tests work from the file.
    CloseAllTableStores();
  }
  // Loads the names at once, because Substance loads them only when the list is empty and would
  // otherwise keep using a list that is already there.
  void UseShippedFolder() {
    ProgramFolder = NameFromNative(ZOV_DATA_DIR);
    LoadIncompressibleTables();
  }
  // The object of the named substance as the compiler leaves it.
  PropertyObject* Substance(const std::string& name) {
    // A table added after the first load is not noticed here; such tests call
    // LoadIncompressibleTables themselves.
    if (IncompressibleFluidNames.empty()) LoadIncompressibleTables();
    PropertyObject* o = Make(SolidLiquidSubstanceNo);
    // ExternalStrNo counts from 1, so the name at index 0 gets 1. The loop does not stop at a
    // match: of two equal names the later one wins.
    for (std::size_t i = 0; i < IncompressibleFluidNames.size(); ++i)
      if (IncompressibleFluidNames[i] == name) o->ExternalStrNo = static_cast<Integer>(i) + 1;
    // An unknown name is reported as a failure, but the object is still returned and the test
    // continues.
    EXPECT_GT(o->ExternalStrNo, 0) << name;
    return o;
  }
  // Calls a method directly instead of through CallProperty, so the input count and the conversion
  // flag are set by hand. With inputs = 1 the first slot, which is index 1, is coded as a
  // temperature to show that an argument is refused; its value is not set.
  static Extended Constant(PropertyObject* o, Extended (PropertyObject::*op)(), Integer inputs = 0) {
    o->NIndVar = inputs;
    if (inputs > 0) o->VarType[1] = cT;
    PropertyUnitConversionOn = true;
    return (o->*op)();
  }
  // Functions with a text result return an index into the string pool as a number.
  static std::string Text(Extended poolIndex) { return PooledString(static_cast<Integer>(poolIndex)); }
  static std::vector<std::string> Warnings() { return WarningsList().Lines; }
  // Builds the text from the current ErrorNo, so it must be read before Reset or another call
  // changes it.
  static std::string Message() { return GetMessageText(ErrorNo); }
  // Clears warnings as well as the error, so that a test can count the warnings given since this
  // point.
  void Reset() {
    ClearErrorState();
    WarningsList().SetupForWarnings();
  }

  TempFolder program{"zov-program-"};
  std::string heldProgram_;
  // Copies of the global lists, not references: loading tables overwrites the originals.
  std::vector<std::string> heldFolders_, heldNames_, heldCategories_;
  Integer heldAutoDigits_ = 4;
};

// One call on a shipped table: its value (or error) and the warning it gives.
struct ShippedCase {
  const char* substance;
  PropertyOp op;
  // The order is part of the case: some cases give the same inputs in swapped positions and expect
  // the same value.
  std::vector<std::pair<Integer, Extended>> inputs;
  double expected;    // when error is 0
  double tolerance;
  Integer error;      // expected error, 0 for none
  const char* text;   // the warning (error 0) or message, "" for no warning
};

TEST_F(SolidLiquidTest, ShippedTablesAnswerTheTemperatureFunctions) {
  UseShippedFolder();
  const std::string clamp = "The temperature supplied to determine the ";
  // Out-of-range input is treated in two ways. Directly tabulated properties take the value at the
  // nearest limit, while u and s are extrapolated: Aluminum entropy at 150 K is the value at 200 K
  // plus cp * ln(150 / 200), -0.3390 - 0.2275 = -0.5666.
  const ShippedCase cases[] = {
      {"Copper_OFHC", &PropertyObject::SpecHeat, {{cT, 295}}, 0.38912695, 1e-8, 0, ""},
      {"Copper_OFHC", &PropertyObject::SpecHeat, {{cT, 4}}, 9.94409e-05, 1e-12, 0, ""},
      {"Copper_OFHC", &PropertyObject::SpecHeat, {{cT, 1358}}, 0.5168496, 1e-9, 0, ""},
      {"Copper_OFHC", &PropertyObject::CVF, {{cT, 295}}, 0.38912695, 1e-8, 0, ""},
      {"Copper_OFHC", &PropertyObject::Conductivity, {{cT, 77}}, 547.1997, 1e-4, 0, ""},
      {"Copper_OFHC", &PropertyObject::Conductivity, {{cT, 500}}, 396.324, 1e-9, 0,
       "The temperature supplied to determine the thermal conductivity of Copper_OFHC is 500 K.  The allowable "
       "range is 4 K to 300 K.  The temperature has been set to 300 K."},
      // The input coded T is the temperature, in either position.
      {"Copper_OFHC", &PropertyObject::Conductivity, {{cP, 100}, {cT, 77}}, 547.1997, 1e-4, 0, ""},
      {"Copper_OFHC", &PropertyObject::Conductivity, {{cP, 100}}, 0, 0, 831,
       "The Conductivity function for Copper_OFHC accepts only temperature (T) as an input."},
      {"Copper_OFHC", &PropertyObject::SpecHeat, {{cP, 100}}, 0, 0, 831,
       "The Cp, Cv, or SpecHeat function for Copper_OFHC accepts only temperature (T) as an input."},
      {"Copper_OFHC", &PropertyObject::SpecHeat, {{cT, 300}, {cP, 100}}, 0, 0, 831, ""},
      // Empty end cells narrow one column's range, not the others'.
      {"Seawater_35", &PropertyObject::P_sat, {{cT, 273.5}}, 0.638305, 1e-9, 0,
       "The temperature supplied to determine the saturation pressure of Seawater_35 is 273.5 K.  The allowable "
       "range is 274 K to 393.2 K.  The temperature has been set to 274 K."},
      {"Seawater_35", &PropertyObject::Volume, {{cT, 273.5}}, 1 / 1028.036, 1e-9, 0, ""},
      {"Seawater_35", &PropertyObject::Volume, {{cT, 298.15}}, 1 / 1023.5229, 1e-10, 0, ""},
      {"Aluminum_6061_T6", &PropertyObject::VolExpCoef, {{cT, 300}}, 6.787035E-05, 1e-12, 0, ""},
      {"Aluminum_6061_T6", &PropertyObject::YoungsModulus, {{cT, 300}}, 70.46962, 1e-5, 0,
       "The temperature supplied to determine the Youngs Modulus of Aluminum_6061_T6 is 300 K.  The allowable "
       "range is 4 K to 290 K.  The temperature has been set to 290 K."},
      {"Therminol_66", &PropertyObject::VolExpCoef, {{cT, 350}}, 0, 0, 833,
       "Data for Volumetric expansion coefficient do not exist for Therminol_66."},
      {"Therminol_66", &PropertyObject::Prandtl, {{cT, 350}}, 101.66894, 1e-5, 0, ""},
      {"Aluminum", &PropertyObject::Volume, {{cT, 300}}, 0, 0, 833, "Data for Density do not exist for Aluminum."},
      {"Aluminum", &PropertyObject::Enthalpy, {{cT, 300}, {cP, 100}}, 0, 0, 833,
       "Data for Density do not exist for Aluminum."},
      // u beyond the range: u(Tmax) + cp (T - Tmax), cp clamped to its own range.
      {"Aluminum", &PropertyObject::IntEnergy, {{cT, 943.61}}, 685.16585, 1e-5, 0,
       "The temperature supplied to determine the specific internal energy of Aluminum is 943.6 K.  The allowable "
       "range is 200 K to 933.6 K.  The value has been extrapolated."},
      {"Aluminum", &PropertyObject::Entropy, {{cT, 150}}, -0.3390375 + 0.7909165 * std::log(150.0 / 200), 1e-9, 0,
       "The temperature supplied to determine the specific entropy of Aluminum is 150 K.  The allowable range is "
       "200 K to 933.6 K.  The value has been extrapolated."},
      {"EG_Water_50", &PropertyObject::Enthalpy, {{cT, 300}, {cP, 200}}, 6.3727006, 1e-7, 0, ""},
      {"EG_Water_50", &PropertyObject::Enthalpy, {{cP, 200}, {cT, 300}}, 6.3727006, 1e-7, 0, ""},
      {"EG_Water_50", &PropertyObject::Enthalpy, {{cT, 300}}, 0, 0, 832,
       "The Enthalpy function for EG_Water_50 requires temperature (T) and pressure (P) as inputs."},
  };
  for (const ShippedCase& c : cases) {
    // Each case starts without errors or warnings, since the checks below also demand that none
    // are present.
    Reset();
    const std::string what = std::string(c.substance) + " " + std::to_string(c.inputs.size()) + " inputs, " +
                             std::to_string(D(c.inputs[0].second));
    PropertyObject* o = Substance(c.substance);
    const Extended v = CallPropertyList(o, c.op, c.inputs);
    EXPECT_EQ(ErrorNo, c.error) << what << ": " << Message();
    // An error case ends here: the result must be -999, the message is compared only if the case
    // gives one, and the wrong-argument error 831 must also set its help topic.
    if (c.error != 0) {
      EXPECT_EQ(D(v), -999) << what;
      if (*c.text) EXPECT_EQ(Message(), c.text) << what;
      if (c.error == 831) EXPECT_EQ(ErrorHelpContext, 397) << what;
      continue;
    }
    EXPECT_NEAR(D(v), c.expected, c.tolerance) << what;
    if (*c.text) {
      // Has to stop the test, because back() on an empty list is undefined.
      ASSERT_FALSE(Warnings().empty()) << what;
      EXPECT_EQ(Warnings().back(), c.text) << what;
    } else {
      EXPECT_TRUE(Warnings().empty()) << what << ": " << (Warnings().empty() ? "" : Warnings()[0]);
    }
  }
}

TEST_F(SolidLiquidTest, ShippedConstantsPhaseAndMolarBasis) {
  UseShippedFolder();
  PropertyObject* cu = Substance("Copper_OFHC");
  EXPECT_NEAR(D(Constant(cu, &PropertyObject::MolarMass)), 63.546, 1e-12);
  // One argument is too many for a constant, even if it is a temperature.
  EXPECT_EQ(D(Constant(cu, &PropertyObject::MolarMass, 1)), -999);
  EXPECT_EQ(Message(), "The MolarMass function for Copper_OFHC expects no arguments (other than the substance name).");
  EXPECT_EQ(ErrorHelpContext, 397);
  Reset();
  // A constant the table lacks gives -999 and its own message, while Dodecane_Liquid below does
  // have the value.
  EXPECT_EQ(D(Constant(Substance("Aluminum"), &PropertyObject::Tcrit)), -999);
  EXPECT_EQ(Message(), "Data for T_crit do not exist for Aluminum.");
  Reset();
  EXPECT_NEAR(D(Constant(Substance("Dodecane_Liquid"), &PropertyObject::Tcrit)), 658.1, 1e-9);
  PropertyObject* al = Substance("Aluminum");
  EXPECT_NEAR(D(CallProperty(al, &PropertyObject::FreezingPt, {})), 933.61, 1e-9);
  EXPECT_EQ(Text(CallProperty(al, &PropertyObject::Phase, {})), "incompressible solid");
  EXPECT_EQ(Text(CallProperty(Substance("Therminol_66"), &PropertyObject::Phase, {})), "incompressible liquid");
  // -1 is a regular answer here and differs from the error value -999; ErrorNo is still 0 at the
  // check below.
  EXPECT_EQ(D(Constant(al, &PropertyObject::isIdealGas)), -1);
  // The existing object follows the new unit without being made again: 933.61 K becomes 933.61 -
  // 273.15 = 660.46 C.
  ActiveUnitInfo.TUnits = TUnitType::CF;
  EXPECT_NEAR(D(CallProperty(al, &PropertyObject::FreezingPt, {})), 660.46, 1e-9);
  EXPECT_EQ(ErrorNo, 0);

  Units(SpecificType::Molar);
  // Copper has a molar mass, so the mass value is multiplied by it: 0.3894 kJ/kg-K * 63.546 =
  // 24.745 kJ/kmol-K. The 300 is kelvin again after the Units call.
  EXPECT_NEAR(D(CallProperty(cu, &PropertyObject::SpecHeat, {{cT, 300}})), 24.744908, 1e-6);
  // The steel table has specific heat data but no molar mass, so the conversion fails rather than
  // the lookup.
  EXPECT_EQ(D(CallProperty(Substance("Stainless_Steel_304"), &PropertyObject::SpecHeat, {{cT, 300}})), -999);
  EXPECT_EQ(Message(),
            "Molarmass is not available for Stainless_Steel_304, so properties cannot be returned on a molar basis.");
}

TEST_F(SolidLiquidTest, ShippedValuesFollowTheUnitSystem) {
  UseShippedFolder();
  PropertyObject* steel = Substance("Stainless_Steel_304");
  PropertyObject* oil = Substance("Therminol_66");
  // The SI results are kept as the reference for the same states in other units.
  const Extended kSI = CallProperty(steel, &PropertyObject::Conductivity, {{cT, 300}});
  const Extended cSI = CallProperty(steel, &PropertyObject::SpecHeat, {{cT, 300}});
  const Extended prSI = CallProperty(oil, &PropertyObject::Prandtl, {{cT, 350}});
  ActiveUnitInfo.EUnits = EnergyType::Joule;
  // Specific heat grows by 1000 from kJ to J, while the Prandtl number in the next check is
  // dimensionless and must not move.
  EXPECT_NEAR(D(CallProperty(steel, &PropertyObject::SpecHeat, {{cT, 300}})), D(1000 * cSI), 1e-9);
  EXPECT_NEAR(D(CallProperty(oil, &PropertyObject::Prandtl, {{cT, 350}})), D(prSI), 1e-9);
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.TUnits = TUnitType::CF;
  // 80.33 F is 300 K; Btu/hr-ft-R.
  EXPECT_NEAR(D(CallProperty(steel, &PropertyObject::Conductivity, {{cT, 80.33}})), D(kSI) * 0.5777893, D(kSI) * 1e-4);
  // (170.33 + 459.67) / 1.8 = 350 K, the state of the SI reference.
  EXPECT_NEAR(D(CallProperty(oil, &PropertyObject::Prandtl, {{cT, 170.33}})), D(prSI), D(prSI) * 1e-3);
  // 80.33 F falls on the upper limit of 300 K, so the conversion must not push it over the edge
  // and raise a warning.
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(ErrorNo, 0);
  // The warning speaks the user's units.
  CallProperty(steel, &PropertyObject::Conductivity, {{cT, 100}});
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("is 100 F.  The allowable range is -452.5 F to 80.33 F."), std::string::npos)
      << Warnings()[0];
}

// A small table: an inner empty cell, a column with one value, the phase flag.
class SolidLiquidFixtureTest : public SolidLiquidTest {
 protected:
  // The base class must run first, because Table writes into the folder and model it prepares.
  void SetUp() override {
    SolidLiquidTest::SetUp();
    // Titles may carry a unit after a carriage return, as here, or stand alone as in Melt. The
    // third CONSTANTS cell is the phase flag: 0.4 here makes a solid, 0.6 in Melt a liquid.
    Table("Plate", {"T\r[K]", "C\r[kJ/kg-K]", "k", "CONSTANTS"},
          {{100, 200, 300, 400}, {1, Empty, 5, 7}, {Empty, 50, Empty, Empty}, {Empty, Empty, 0.4, Empty}});
    Table("Melt", {"T", "beta", "CONSTANTS"}, {{100, 200, 300}, {3e-4, 6e-4, 9e-4}, {50, Empty, 0.6}});
  }
};

TEST_F(SolidLiquidFixtureTest, EmptyCellsAreSkippedAndOneValueServesNearItsTemperature) {
  PropertyObject* plate = Substance("Plate");
  const struct {
    Extended T, c;
  } heat[] = {{100, 1}, {150, 2}, {200, 3}, {250, 4}, {300, 5}, {350, 6}, {400, 7}};
  // The empty cell at 200 K is skipped and the line runs from 100 K to 300 K: at 150 K, 1 + (5 -
  // 1) * 50 / 200 = 2, and at 200 K itself 3.
  for (const auto& h : heat) EXPECT_NEAR(D(CallProperty(plate, &PropertyObject::SpecHeat, {{cT, h.T}})), D(h.c), 1e-12) << D(h.T);
  EXPECT_TRUE(Warnings().empty());

  // The one conductivity value belongs to 200 K. An input 0.05 K away gets it silently, one 50 K
  // away gets the same value with a warning.
  EXPECT_EQ(D(CallProperty(plate, &PropertyObject::Conductivity, {{cT, 200.05}})), 50);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(D(CallProperty(plate, &PropertyObject::Conductivity, {{cT, 250}})), 50);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            "The temperature supplied to determine the thermal conductivity of Plate is 250 K.  Data are only "
            "available at 200 K.  The temperature has been set to 200 K.");
  EXPECT_EQ(ErrorNo, 0);

  // While the compiler checks a call nothing is warned and u is not computed.
  Reset();
  plate->Checking = true;
  CallProperty(plate, &PropertyObject::Conductivity, {{cT, 250}});
  // -999 comes back without an error number, so during checking the value alone does not signal a
  // failure.
  EXPECT_EQ(D(CallProperty(plate, &PropertyObject::IntEnergy, {{cT, 250}})), -999);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SolidLiquidFixtureTest, PhaseFlagExpansionFallbackAndMissingData) {
  PropertyObject* plate = Substance("Plate");
  PropertyObject* melt = Substance("Melt");
  EXPECT_EQ(Text(CallProperty(plate, &PropertyObject::Phase, {})), "incompressible solid");
  EXPECT_EQ(Text(CallProperty(melt, &PropertyObject::Phase, {})), "incompressible liquid");
  // beta is the volumetric coefficient: at 150 K it interpolates to 4.5e-4, and the linear one is
  // a third of that, 1.5e-4.
  EXPECT_NEAR(D(CallProperty(melt, &PropertyObject::LinearExpCoef, {{cT, 150}})), 1.5e-4, 1e-15);
  EXPECT_NEAR(D(CallProperty(melt, &PropertyObject::VolExpCoef, {{cT, 150}})), 4.5e-4, 1e-15);
  EXPECT_EQ(ErrorNo, 0);

  const struct {
    PropertyObject* o;
    PropertyOp op;
    const char* message;
  } missing[] = {
      {plate, &PropertyObject::VolExpCoef, "Data for Volumetric expansion coefficient do not exist for Plate."},
      {plate, &PropertyObject::LinearExpCoef, "Data for Linear expansion coefficient do not exist for Plate."},
      {plate, &PropertyObject::Viscosity, "Data for Viscosity do not exist for Plate."},
      {plate, &PropertyObject::FreezingPt, "Data for FreezingPt do not exist for Plate."},
      {melt, &PropertyObject::Enthalpy, "Data for Specific enthalpy do not exist for Melt."},
  };
  for (const auto& m : missing) {
    Reset();
    // Each function gets the inputs it accepts, T and P for enthalpy and none for the freezing
    // point. Otherwise an argument error would hide the missing-data error 833.
    const bool enthalpy = m.op == &PropertyObject::Enthalpy;
    const Extended v = enthalpy ? CallProperty(m.o, m.op, {{cT, 150}, {cP, 100}})
                       : m.op == &PropertyObject::FreezingPt ? CallProperty(m.o, m.op, {})
                                                             : CallProperty(m.o, m.op, {{cT, 150}});
    EXPECT_EQ(D(v), -999) << m.message;
    EXPECT_EQ(ErrorNo, 833) << m.message;
    EXPECT_EQ(Message(), m.message);
  }
  Reset();
  EXPECT_EQ(D(Constant(plate, &PropertyObject::MolarMass)), -999);
  EXPECT_EQ(Message(), "Data for MolarMass do not exist for Plate.");
  Reset();
  // Plate has no molar mass, so its specific heat now fails with 834, while the expansion
  // coefficient of Melt is per kelvin and keeps its value.
  Units(SpecificType::Molar);
  EXPECT_EQ(D(CallProperty(plate, &PropertyObject::SpecHeat, {{cT, 150}})), -999);
  EXPECT_EQ(ErrorNo, 834);
  Reset();
  EXPECT_NEAR(D(CallProperty(melt, &PropertyObject::VolExpCoef, {{cT, 150}})), 4.5e-4, 1e-15);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SolidLiquidFixtureTest, DamagedOrMissingTablesEndInAMessage) {
  // The title Temp is not taken as the temperature column T.
  Table("NoT", {"Temp", "c"}, {{100, 200}, {1, 2}});
  Table("Falling", {"T", "c"}, {{300, 200, 100}, {1, 2, 3}});
  // The names were not read again when the two tables were added, so the list is renewed here.
  // Ghost is appended afterwards to get a name without a file.
  LoadIncompressibleTables();
  IncompressibleFluidNames.push_back("Ghost");
  const std::string plateFile = program.Path("USERLIB/ZOV_System/INCOMPRESSIBLE/METALS/Plate.LKT");
  // The intact bytes serve twice: as the source of the truncated versions and to restore the file
  // at the end.
  const std::string good = ReadFileText(plateFile);
  const struct {
    const char* name;
    Integer error;
    const char* message;
  } cases[] = {
      {"NoT", 833, "Data for Temperature do not exist for NoT."},
      {"Falling", 100, "The temperatures in Falling.LKT do not rise from row to row (row 2)."},
      {"Ghost", 354, "A Lookup table or file with name Ghost.LKT was not found."},
  };
  for (const auto& c : cases) {
    Reset();
    // Substance succeeds for all three, since it needs just the name; the fault shows up when the
    // property call reads the table.
    EXPECT_EQ(D(CallProperty(Substance(c.name), &PropertyObject::SpecHeat, {{cT, 150}})), -999) << c.name;
    EXPECT_EQ(ErrorNo, c.error) << c.name;
    EXPECT_EQ(Message(), c.message);
  }

  // A truncated or overwritten file: a message, no record of it kept, and the
  // other tables answer as before; the mended file answers again.
  PropertyObject* plate = Substance("Plate");
  PropertyObject* melt = Substance("Melt");
  // The file is cut in half, cut to its first 40 bytes, and replaced by plain text.
  for (const std::string& bad : {good.substr(0, good.size() / 2), good.substr(0, 40), std::string("not a table")}) {
    Reset();
    // Drops the lookup files already read, so that the next call has to read the damaged file
    // instead of an earlier good copy.
    DisposeLookupFiles(false);
    WriteFileText(plateFile, bad);
    EXPECT_EQ(D(CallProperty(plate, &PropertyObject::SpecHeat, {{cT, 150}})), -999) << bad.size();
    EXPECT_EQ(Message(), "The table file Plate.LKT of Plate could not be read: it is damaged or is no table file.");
    // Walks the list of loaded files: the failed read must not leave an entry that a later call
    // could take for a good table.
    for (LookupFileRec* r = LookupFileList; r; r = r->next)
      EXPECT_EQ(r->theFileName.view().find("Plate"), std::string::npos);
    Reset();
    EXPECT_NEAR(D(CallProperty(melt, &PropertyObject::LinearExpCoef, {{cT, 150}})), 1.5e-4, 1e-15);
    EXPECT_EQ(ErrorNo, 0);
  }
  WriteFileText(plateFile, good);
  // Again the cached files are dropped, so the value 2 comes from the restored file.
  DisposeLookupFiles(false);
  EXPECT_NEAR(D(CallProperty(plate, &PropertyObject::SpecHeat, {{cT, 150}})), 2, 1e-12);
  EXPECT_EQ(ErrorNo, 0);
}

// Cells a long double holds but whose arithmetic overflows: an overflow
// message, never an infinite property.
TEST_F(SolidLiquidFixtureTest, HugeCellsEndInTheOverflowMessage) {
  // Needs a long double with the 80-bit range, whose maximum is about 1.19e4932. Interpolating c
  // or beta forms the difference 1.1e4932 + 1.1e4932, which exceeds it, and the volume 1 / 1e-4940
  // does so too.
  Table("Huge", {"T", "c", "k", "mu", "rho", "beta"},
        {{100, 200},
         {-1.1e4932L, 1.1e4932L},
         {1e-4900L, 1e-4900L},
         {1e4900L, 1e4900L},
         {1e-4940L, 1e-4940L},
         {-1.1e4932L, 1.1e4932L}});
  LoadIncompressibleTables();
  PropertyObject* huge = Substance("Huge");
  // Prandtl is asked at 100 K, a table row, so its overflow comes from the product mu * c / k and
  // not from interpolating c.
  const struct {
    PropertyOp op;
    Extended T;
  } cases[] = {
      {&PropertyObject::SpecHeat, 150},      {&PropertyObject::Prandtl, 100},
      {&PropertyObject::Volume, 150},        {&PropertyObject::VolExpCoef, 150},
      {&PropertyObject::LinearExpCoef, 150},
  };
  for (const auto& c : cases) {
    Reset();
    EXPECT_EQ(D(CallProperty(huge, c.op, {{cT, c.T}})), -999) << D(c.T);
    // The overflow must end as an error number with -999, so an infinite value cannot pass into
    // later calculations.
    EXPECT_EQ(ErrorNo, 319) << D(c.T);
    EXPECT_EQ(Message(), "This statement produced a numerical overflow exception.");
  }
  // A huge cell whose arithmetic stays in range still answers.
  Reset();
  // Both cells are equal, so the interpolated result must match them exactly, however small they
  // are.
  EXPECT_EQ(CallProperty(huge, &PropertyObject::Conductivity, {{cT, 150}}), 1e-4900L);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
