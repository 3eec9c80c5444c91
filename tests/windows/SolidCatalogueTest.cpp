// The solid and liquid properties of the function catalogue: the property
// records and the scan of the table files for the substances having one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "documents/TableFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "windows/FunctionCatalogue.h"

using namespace funcinfo;

namespace {

// Uses a temporary folder as the program folder, so the scans find just the tables that a test has
// written there. The global units, folder and categories are saved in SetUp and restored in
// TearDown.
class SolidCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    SetDecimalSeparator('.');
    savedUnits_ = ActiveUnitInfo;
    // Default units give the kg, kJ and C texts that the first checks expect.
    ActiveUnitInfo = UnitInfoRec();
    savedProgram_ = ProgramFolder;
    savedCategories_ = IncompressibleCategories;
    ProgramFolder = NameFromNative(folder.Root());
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeLookupFiles(false);
    DisposeAllModelRecords();
    ActiveUnitInfo = savedUnits_;
    ProgramFolder = savedProgram_;
    IncompressibleCategories = savedCategories_;
    ClearErrorState();
  }

  // A table file of columns named names (each a full column of values) in
  // the incompressible folder or one of its category folders.
  void Table(const std::string& sub, const std::string& name, const std::vector<std::string>& names,
             const std::vector<std::vector<Extended>>& columns, const std::vector<std::size_t>& textColumns = {}) {
    // An empty sub puts the file directly in the incompressible folder, outside the categories.
    const std::string dir = folder.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE" + (sub.empty() ? "" : "/" + sub));
    // The first column sets the row count, so the others must hold at least as many values.
    const Integer rows = static_cast<Integer>(columns[0].size());
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, name, rows, static_cast<Integer>(names.size()));
    // A failing ASSERT in this helper returns from the helper alone; the calling test goes on.
    ASSERT_NE(t, nullptr);
    TDataLink* link = t->FirstLink;
    for (std::size_t c = 0; c < names.size(); ++c, link = link->Next) {
      link->Title = names[c];
      for (Integer r = 0; r < rows; ++r) link->Data[r] = columns[c][static_cast<std::size_t>(r)];
      // textColumns holds column indexes counted from 0.
      if (std::find(textColumns.begin(), textColumns.end(), c) != textColumns.end()) {
        // The cells of a text column hold interned strings as numbers; the flag and the style mark
        // them as text before the table is saved.
        link->isStrVar = true;
        link->LForm.Style = 4;
      }
    }
    ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/" + name + ".LKT"), TableKindLookup, false, false, false,
                               false, false));
  }

  TempFolder folder;
  RecordingUi ui;
  // Declared after ui, so the host is released before the object it refers to.
  ScopedUiHost scoped{ui};
  UnitInfoRec savedUnits_;
  std::string savedProgram_;
  std::vector<std::string> savedCategories_;
};

TEST_F(SolidCatalogueTest, PropertyRecordsFollowTheUnitSystem) {
  auto rows = BuildSolidPropertyRecords();
  ASSERT_EQ(rows.size(), 31u);
  // Captures rows by reference, so after a rebuild the same lambda searches the new records. A
  // missing name gives an empty record, whose fields then fail the comparison.
  auto find = [&](const std::string& name) {
    for (const auto& r : rows)
      if (r.Name == name) return r;
    return SolidPropertyRec();
  };
  EXPECT_EQ(SolidPropertyRowText(find("Density")), "Density [kg/m^3]");
  EXPECT_EQ(find("Density").ColumnName, "rho");
  EXPECT_EQ(find("Density").NArgs, 1);
  EXPECT_EQ(find("SpecHeat").Units, "kJ/kg-K");
  EXPECT_EQ(find("TotalThermalExp").ColumnName, "DELTAL\\L_293");
  EXPECT_EQ(find("P_crit").ColumnName, "CONSTANTS[7]");
  EXPECT_EQ(find("P_crit").Units, "kPa");
  EXPECT_EQ(find("FreezingPt").Units, "C");

  ActiveUnitInfo.EUnits = EnergyType::Joule;
  ActiveUnitInfo.Specific = SpecificType::Molar;
  // The unit texts are fixed when the records are built, so they are built anew after each change
  // of units.
  rows = BuildSolidPropertyRecords();
  EXPECT_EQ(find("SpecHeat").Units, "J/kmol-K");
  // Molar is still set from the step before, hence lbmol rather than a mass unit. KR means K in
  // the default system and R in this one.
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.TUnits = TUnitType::KR;
  rows = BuildSolidPropertyRecords();
  EXPECT_EQ(find("Density").Units, "lbmol/ft^3");
  EXPECT_EQ(find("T_crit").Units, "R");
}

TEST_F(SolidCatalogueTest, SubstancesHavingAColumnOrASetConstant) {
  const Extended unset = NotSetValue;
  // The title holds the name and unit separated by a return; the search for "rho" must match the
  // name part alone.
  Table("", "Aluminum", {"T", "rho\r[kg/m^3]", "CONSTANTS"}, {{300, 400, 500}, {2702, 2690, 2680}, {26.98, 933, 0}});
  // Copper has an unset second constant and Tin has no second row, so CONSTANTS[2] finds Aluminum
  // alone, with its 933.
  Table("Metals", "Copper", {"T", "k", "CONSTANTS"}, {{300, 400}, {401, 393}, {63.5, unset}});
  Table("Metals", "Tin", {"T", "CONSTANTS"}, {{300}, {118.7}});
  // The position in this list is the category number: 0 searches everything, 1 the Metals folder,
  // which leaves out Aluminum below.
  IncompressibleCategories = {"All Data", "Metals"};
  // A file the reader cannot read has no columns.
  std::filesystem::create_directories(folder.Path("USERLIB/ZOV_System/INCOMPRESSIBLE"));
  WriteFileText(folder.Path("USERLIB/ZOV_System/INCOMPRESSIBLE/Broken.LKT"), "not a table");

  EXPECT_EQ(SolidsHavingProperty("rho", 0), (std::vector<std::string>{"Aluminum"}));
  // The column is titled "k", so this also shows that case is ignored.
  EXPECT_EQ(SolidsHavingProperty("K", 0), (std::vector<std::string>{"Copper"}));
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[2]", 0), (std::vector<std::string>{"Aluminum"}));
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[1]", 0), (std::vector<std::string>{"Aluminum", "Copper", "Tin"}));
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[1]", 1), (std::vector<std::string>{"Copper", "Tin"}));
  // This query needs no column, so even the unreadable file is listed by name.
  EXPECT_EQ(SolidsHavingProperty("FLUIDTYPE$", 0), (std::vector<std::string>{"Aluminum", "Broken", "Copper", "Tin"}));
  EXPECT_EQ(ErrorNo, 0);

  EXPECT_EQ(SolidExample("Density [kg/m^3]", "rho", 1, "Aluminum", "1", ','), "rho1=Density(Aluminum, T=T1)");
}

// ---- the information window of one substance ----

TEST_F(SolidCatalogueTest, SubstanceInformationRangesAndReferences) {
  const Extended u = NotSetValue;
  const std::string dir = folder.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE/Metals");
  const std::vector<std::string> names = {"T", "k\r[W/m-K]", "rho", "CP", "c", "mu", "Reference", "Extra"};
  const std::vector<std::vector<Extended>> values = {
      {200, 293.15, 300, 350, 400, 450, 500, 550},
      {u, u, 15, 16, 17, 18, 19, u},
      {u, 7900, u, u, u, u, u, u},
      {1, 2, 3, 4, 5, 6, 7, 8},
      {u, u, u, u, u, u, u, u},
      {u, u, 1e-3, 2e-3, 3e-3, u, u, u},
      {},
      {1, 2, 3, 4, 5, 6, 7, 8}};
  // Row 1 is the general source and the following rows belong to the columns of the same number:
  // row 2 is for k, the second column. Row 7 is that of the Reference column itself and counts as
  // a note.
  const std::vector<std::string> references = {"Handbook, 1990::  page 12", "Conductivity survey", "", "", "", "", "Also seen", ""};
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Steel", 8, static_cast<Integer>(names.size()));
  ASSERT_NE(t, nullptr);
  TDataLink* link = t->FirstLink;
  for (std::size_t c = 0; c < names.size(); ++c, link = link->Next) {
    link->Title = names[c];
    for (Integer r = 0; r < 8; ++r) {
      const auto i = static_cast<std::size_t>(r);
      // This branch must come first, because the Reference entry in values is empty and cannot be
      // indexed.
      if (names[c] == "Reference")
        link->Data[i] = references[i].empty() ? NotSetValue : InternString(references[i]);
      else
        link->Data[i] = values[c][i];
    }
    if (names[c] == "Reference") {
      link->isStrVar = true;
      link->LForm.Style = 4;
    }
  }
  ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/Steel.LKT"), TableKindLookup, false, false, false, false, false));

  ActiveUnitInfo.TUnits = TUnitType::KR;
  // The file is Steel.LKT; the name is found whatever its case.
  SolidInfo info = LoadSolidLiquidInfo("STEEL");
  ASSERT_TRUE(info.Found);
  EXPECT_TRUE(info.HasReferenceData);
  ASSERT_EQ(info.Rows.size(), 5u);  // the columns after the references are not listed
  // Reads info by reference, so it shows the newly loaded table after the assignment further down.
  const auto row = [&](std::size_t i) {
    const SolidInfoRow& r = info.Rows[i];
    return r.Property + "|" + r.Function + "|" + r.Lower + "|" + r.Upper;
  };
  EXPECT_EQ(TemperatureUnitLetter(), "K");
  // The range covers the rows in which k is set, the third to the seventh, so 300 to 500 and not
  // the table's 200 to 550.
  EXPECT_EQ(row(0), "Thermal Conductivity|Conductivity|300|500");
  // The one density stands at 293.15 K, and the words "Room" and "Temperature" fill the two limit
  // fields.
  EXPECT_EQ(row(1), "Density|Density|Room|Temperature");
  EXPECT_EQ(row(2), "||200|550");  // a column of no known property
  // A column with no value is still listed, with "No" and "Data" as its limits.
  EXPECT_EQ(row(3), "Specific Heat|SpecificHeat or Cp or Cv|No|Data");
  EXPECT_EQ(row(4), "Viscosity|Viscosity|300|400");
  // The file keeps its kelvins; loading converts them to 300 * 1.8 = 540 and 400 * 1.8 = 720.
  ActiveUnitInfo.Units = UnitType::Eng;
  info = LoadSolidLiquidInfo("Steel");
  EXPECT_EQ(TemperatureUnitLetter(), "R");
  EXPECT_EQ(row(4), "Viscosity|Viscosity|540|720");

  const std::vector<SheetLine> sheet = SolidReferenceSheet(info);
  std::vector<std::string> lines;
  for (const SheetLine& l : sheet) lines.push_back((l.Bold ? "*" : "") + l.Text);
  // The double colon splits a source into a bold title, which keeps one colon, and a plain line
  // without the leading blanks. The note in row 7 gets no heading.
  EXPECT_EQ(lines, (std::vector<std::string>{"*Handbook, 1990:", "page 12", "",
                                             "*Reference for Thermal Conductivity data:", "Conductivity survey", "",
                                             "Also seen"}));

  EXPECT_FALSE(LoadSolidLiquidInfo("Brass").Found);
}

TEST_F(SolidCatalogueTest, WideTablesListEveryColumn) {
  std::vector<std::string> names = {"T"};
  std::vector<std::vector<Extended>> columns = {{300, 310}};
  // Together with T the table has 41 columns; T is not listed, so P40 is at index 39.
  for (int c = 1; c <= 40; ++c) {
    names.push_back("P" + std::to_string(c));
    columns.push_back({1, 2});
  }
  Table("", "Wide", names, columns);
  const SolidInfo info = LoadSolidLiquidInfo("Wide");
  ASSERT_EQ(info.Rows.size(), 40u);
  EXPECT_EQ(info.Rows[39].ColumnName, "P40");
  // The values lie at 300 and 310 K, a span that is reported as room temperature and not as two
  // limits.
  EXPECT_EQ(info.Rows[39].Lower, "Room");
  EXPECT_FALSE(info.HasReferenceData);
  // Without a Reference column there is nothing to print, so the sheet has no lines at all.
  EXPECT_TRUE(SolidReferenceSheet(info).empty());
}

TEST_F(SolidCatalogueTest, TheLastReferenceColumnHoldsTheSourcesAndAnEarlierOneIsListed) {
  const Extended u = NotSetValue;
  // Turns a text into the number that a text cell stores.
  const auto text = [](const char* s) { return static_cast<Extended>(InternString(s)); };
  Table("", "Glass", {"T", "k", "Reference notes", "Reference", "rho"},
        {{300, 350, 400, 450},
         {1.1, 1.2, u, u},
         {text("n1"), text("n2"), u, u},
         {text("Main source"), text("k survey"), text("Lab note::  bench test"), u},
         {2500, 2490, 2480, 2470}},
        {2, 3});
  // Two titles begin with "Reference"; the sources must come from the fourth column and the third
  // must be treated as ordinary data.
  const SolidInfo info = LoadSolidLiquidInfo("Glass");
  ASSERT_TRUE(info.HasReferenceData);
  ASSERT_EQ(info.Rows.size(), 2u);  // k and the earlier notes column; rho comes after the references
  EXPECT_EQ(info.Rows[1].ColumnName, "Reference notes");
  std::vector<std::string> lines;
  for (const SheetLine& l : SolidReferenceSheet(info)) lines.push_back((l.Bold ? "*" : "") + l.Text);
  // "Main source" has no double colon and stays one bold line, while "Lab note" is split in two.
  EXPECT_EQ(lines, (std::vector<std::string>{"*Main source", "", "*Reference for Thermal Conductivity data:",
                                             "k survey", "", "*Additional data:", "Lab note:", "bench test", ""}));
}

}  // namespace
