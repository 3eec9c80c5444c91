// The function catalogue on the shipped incompressible folder: its
// categories, the substances having each property and what the information
// window shows of a real table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "properties/framework/PropertyFactory.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "windows/FunctionCatalogue.h"

using namespace funcinfo;

namespace {

// Runs the catalogue against the tables under ZOV_DATA_DIR, so the expected lists and counts must
// be changed along with those tables. Loading replaces global lists and the program folder, which
// are therefore saved first and put back after the test.
class ShippedSolidCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    heldUnits_ = ActiveUnitInfo;
    // Starts from default units, so that the temperatures and unit texts do not depend on what an
    // earlier test left.
    ActiveUnitInfo = UnitInfoRec();
    heldProgram_ = ProgramFolder;
    heldCategories_ = IncompressibleCategories;
    heldNames_ = IncompressibleFluidNames;
    heldLibraryFolders_ = LibraryFolders;
    // The folder has to be set before the load, which looks for the tables beneath it.
    ProgramFolder = NameFromNative(ZOV_DATA_DIR);
    LoadIncompressibleTables();
  }
  // Tables, lookup files and the model are released before the saved globals return.
  void TearDown() override {
    CloseAllTableStores();
    DisposeLookupFiles(false);
    DisposeAllModelRecords();
    ActiveUnitInfo = heldUnits_;
    ProgramFolder = heldProgram_;
    IncompressibleCategories = heldCategories_;
    IncompressibleFluidNames = heldNames_;
    LibraryFolders = heldLibraryFolders_;
    ClearErrorState();
  }
  // Gives the index that SolidsHavingProperty takes as its category, or -1 for an unknown name.
  // Index 0 is "All Data", which is why the calls for the whole folder pass 0.
  static Integer Category(const std::string& name) {
    for (std::size_t i = 0; i < IncompressibleCategories.size(); ++i)
      if (IncompressibleCategories[i] == name) return static_cast<Integer>(i);
    return -1;
  }

  UnitInfoRec heldUnits_;
  std::string heldProgram_;
  std::vector<std::string> heldCategories_, heldNames_, heldLibraryFolders_;
};

TEST_F(ShippedSolidCatalogueTest, CategoriesAndSubstancesOfTheShippedFolder) {
  EXPECT_FALSE(IncompressibleFolder().empty());
  EXPECT_EQ(IncompressibleCategories,
            (std::vector<std::string>{"All Data", "Aqueous Solutions", "Heat Transfer fluids",
                                      "Liquid Metals and salts", "Metals", "Organic Liquids"}));
  EXPECT_EQ(IncompressibleFluidNames.size(), 20u);
  // FLUIDTYPE$ matches each substance, so its count must equal that of the loaded names.
  EXPECT_EQ(SolidsHavingProperty("FLUIDTYPE$", 0).size(), 20u);

  // The category folders are found whatever the case of their names.
  const std::vector<std::string> metals{"Aluminum", "Aluminum_6061_T6", "Copper_OFHC", "Iron", "Nickel",
                                        "Stainless_Steel_304", "Stainless_Steel_316", "Titanium"};
  EXPECT_EQ(SolidsHavingProperty("c", Category("Metals")), metals);
  EXPECT_EQ(SolidsHavingProperty("rho", Category("Heat Transfer fluids")),
            (std::vector<std::string>{"Paratherm_NF", "Syltherm_800", "Therminol_66"}));
  EXPECT_EQ(SolidsHavingProperty("Pv", Category("Liquid Metals and salts")),
            (std::vector<std::string>{"Lead_Bismuth_Eutectic", "Sodium_Liquid"}));
  // No solid has a density; only the tables with a molar mass have row 1 set.
  const std::vector<std::string> liquids = SolidsHavingProperty("rho", 0);
  EXPECT_EQ(liquids.size(), 11u);
  EXPECT_EQ(liquids.front(), "Dodecane_Liquid");
  EXPECT_EQ(SolidsHavingProperty("CONSTANTS[1]", 0),
            (std::vector<std::string>{"Aluminum", "Copper_OFHC", "Dodecane_Liquid", "Iron", "Nickel", "Sodium_Liquid",
                                      "Titanium"}));
  EXPECT_EQ(SolidsHavingProperty("E", 0),
            (std::vector<std::string>{"Aluminum_6061_T6", "Stainless_Steel_304", "Stainless_Steel_316"}));
  EXPECT_TRUE(SolidsHavingProperty("Reference", 0).size() == 20u);
  // No table has beta; the four alloys with alpha answer VolExpCoef as 3 alpha.
  const std::vector<std::string> alloys{"Aluminum_6061_T6", "Inconel_718", "Stainless_Steel_304",
                                        "Stainless_Steel_316"};
  EXPECT_EQ(SolidsHavingProperty("beta", 0), alloys);
  // The same four names answer for alpha and for beta, which shows that beta is derived from
  // alpha. The heat transfer fluids have neither, so the next check finds none.
  EXPECT_EQ(SolidsHavingProperty("alpha", Category("Metals")), alloys);
  EXPECT_TRUE(SolidsHavingProperty("beta", Category("Heat Transfer fluids")).empty());
  // The function name is the text before the unit, and the column name and suffix form the result
  // variable: "rho" and "1" give rho1, with T1 as the argument.
  EXPECT_EQ(SolidExample("Density [kg/m^3]", "rho", 1, liquids.front(), "1", ','),
            "rho1=Density(Dodecane_Liquid, T=T1)");
  EXPECT_EQ(SolidExample("Density [kg/m^3]", "rho", 1, "Aluminum", "1", ','), "rho1=Density(Aluminum, T=T1)");
  // Scanning the tables must leave no error behind.
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(ShippedSolidCatalogueTest, CopperListsItsPropertiesRangesAndSources) {
  ActiveUnitInfo.TUnits = TUnitType::KR;
  SolidInfo info = LoadSolidLiquidInfo("Copper_OFHC");
  ASSERT_TRUE(info.Found);
  ASSERT_TRUE(info.HasReferenceData);
  std::vector<std::string> rows;
  // Joining the four fields with bars lets one comparison cover the content and order of the rows.
  for (const SolidInfoRow& r : info.Rows) rows.push_back(r.Property + "|" + r.Function + "|" + r.Lower + "|" + r.Upper);
  // The limits are found column by column: conductivity ends at 300 although the table itself goes
  // on to 1358.
  EXPECT_EQ(rows, (std::vector<std::string>{"Specific Heat|SpecificHeat or Cp or Cv|4|1358",
                                            "Thermal Conductivity|Conductivity|4|300",
                                            "Specific Internal Energy|IntEnergy|4|1358",
                                            "Specific Entropy|Entropy|4|1358"}));
  // The limits are converted while loading, so the table is loaded again: 4 K is -269.15 C, shown
  // as -269.1, and 300 K is 26.85 C. The lower-case name must find the same table.
  ActiveUnitInfo.TUnits = TUnitType::CF;
  info = LoadSolidLiquidInfo("copper_ofhc");
  ASSERT_EQ(info.Rows.size(), 4u);
  EXPECT_EQ(info.Rows[1].Lower, "-269.1");
  EXPECT_EQ(info.Rows[1].Upper, "26.85");

  std::vector<std::string> lines;
  // A leading asterisk marks bold lines, so the text and its weight are compared together.
  for (const SheetLine& l : SolidReferenceSheet(info)) lines.push_back((l.Bold ? "*" : "") + l.Text);
  // Compares the start of a line only, as the reference texts may run on.
  const auto has = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("*c to 300 K: NIST cryogenic", 0), 0u) << lines[0];
  for (const char* heading : {"*Reference for Specific Heat data:", "*Reference for Thermal Conductivity data:",
                              "*Reference for Specific Internal Energy data:", "*Reference for Specific Entropy data:"})
    EXPECT_TRUE(has(heading)) << heading;
  EXPECT_TRUE(has("k: NIST OFHC copper conductivity equation for RRR = 100"));
  EXPECT_TRUE(has("k depends strongly on purity"));  // a note after the properties

  // Every shipped table lists its property columns, none of them CONSTANTS.
  for (const std::string& name : IncompressibleFluidNames) {
    // Names the substance in a failure message, since the same checks run for the whole list.
    SCOPED_TRACE(name);
    const SolidInfo s = LoadSolidLiquidInfo(name);
    ASSERT_TRUE(s.Found);
    EXPECT_TRUE(s.HasReferenceData);
    ASSERT_FALSE(s.Rows.empty());
    for (const SolidInfoRow& r : s.Rows) {
      EXPECT_NE(r.ColumnName, "CONSTANTS");
      // A column without a known property would have an empty Function, so this also catches a
      // misspelt column title in a shipped table.
      EXPECT_FALSE(r.Function.empty()) << r.ColumnName;
    }
  }
}

}  // namespace
