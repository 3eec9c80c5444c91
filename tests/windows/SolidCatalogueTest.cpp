// The solid and liquid properties of the function catalogue: the property
// records and the scan of the table files for the substances having one.
#include <gtest/gtest.h>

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
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableFiles.h"
#include "tables/TableStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "windows/FunctionCatalogue.h"

using namespace funcinfo;

namespace {

class SolidCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    SetDecimalSeparator('.');
    savedUnits_ = ActiveUnitInfo;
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
             const std::vector<std::vector<Extended>>& columns) {
    const std::string dir = folder.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE" + (sub.empty() ? "" : "/" + sub));
    const Integer rows = static_cast<Integer>(columns[0].size());
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, name, rows, static_cast<Integer>(names.size()));
    ASSERT_NE(t, nullptr);
    TDataLink* link = t->FirstLink;
    for (std::size_t c = 0; c < names.size(); ++c, link = link->Next) {
      link->Title = names[c];
      for (Integer r = 0; r < rows; ++r) link->Data[r] = columns[c][static_cast<std::size_t>(r)];
    }
    ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/" + name + ".LKT"), TableKindLookup, false, false, false,
                               false, false));
  }

  TempFolder folder;
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  UnitInfoRec savedUnits_;
  std::string savedProgram_;
  std::vector<std::string> savedCategories_;
};

TEST_F(SolidCatalogueTest, PropertyRecordsFollowTheUnitSystem) {
  auto rows = BuildSolidPropertyRecords();
  ASSERT_EQ(rows.size(), 31u);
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
  rows = BuildSolidPropertyRecords();
  EXPECT_EQ(find("SpecHeat").Units, "J/kmol-K");
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.TUnits = TUnitType::KR;
  rows = BuildSolidPropertyRecords();
  EXPECT_EQ(find("Density").Units, "lbmol/ft^3");
  EXPECT_EQ(find("T_crit").Units, "R");
}

TEST_F(SolidCatalogueTest, SubstancesHavingAColumnOrASetConstant) {
  const Extended unset = NotSetValue;
  Table("", "Aluminum", {"T", "rho\r[kg/m^3]", "CONSTANTS"}, {{300, 400, 500}, {2702, 2690, 2680}, {26.98, 933, 0}});
  Table("Metals", "Copper", {"T", "k", "CONSTANTS"}, {{300, 400}, {401, 393}, {63.5, unset}});
  Table("Metals", "Tin", {"T", "CONSTANTS"}, {{300}, {118.7}});
  IncompressibleCategories = {"All Data", "Metals"};
  // A file the reader cannot read has no columns.
  std::filesystem::create_directories(folder.Path("USERLIB/ZOV_System/INCOMPRESSIBLE"));
  WriteFileText(folder.Path("USERLIB/ZOV_System/INCOMPRESSIBLE/Broken.LKT"), "not a table");

  EXPECT_EQ(SolidsHavingProperty("rho", 0), (std::vector<std::string>{"Aluminum"}));
  EXPECT_EQ(SolidsHavingProperty("K", 0), (std::vector<std::string>{"Copper"}));
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[2]", 0), (std::vector<std::string>{"Aluminum"}));
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[1]", 0), (std::vector<std::string>{"Aluminum", "Copper", "Tin"}));
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[1]", 1), (std::vector<std::string>{"Copper", "Tin"}));
  EXPECT_EQ(SolidsHavingProperty("FLUIDTYPE$", 0), (std::vector<std::string>{"Aluminum", "Broken", "Copper", "Tin"}));
  EXPECT_EQ(ErrorNo, 0);

  EXPECT_EQ(SolidExample("Density [kg/m^3]", "rho", 1, "Aluminum", "1", ','), "rho1=Density(Aluminum, T=T1)");
}

}  // namespace
