// The incompressible mode of the function information window and the
// information window of one substance on the shipped solid and liquid tables.
// With ZOV_SHOT_DIR set, both windows are saved there as pictures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "properties/framework/PropertyFactory.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/ListWidgetRows.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TFuncInfoDlg.h"
#include "windows/ui/TSolidLiquidInfoDlg.h"

namespace {

// Runs the incompressible mode and the window of one substance on the real data folder, so the
// expected names, counts and limits depend on the tables kept there. The fixture loads those
// tables into globals, having first copied the ones it restores afterwards. One test walks the
// categories and properties of the function information window, the other opens the copper window
// and its reference sheet. Shot saves a picture of a window when the environment variable is set
// and does nothing otherwise; a picture that cannot be written fails the test.
void Shot(QWidget& w, const char* name) {
  if (const char* dir = std::getenv("ZOV_SHOT_DIR")) EXPECT_TRUE(w.grab().save(QString(dir) + "/" + name));
}

class ShippedIncompressibleModeTest : public ::testing::Test {
 protected:
  // Loading comes last because it reads from the program folder set just before it. The
  // categories, fluid names and library folders are copied ahead of that, so TearDown can undo
  // what loading changes.
  void SetUp() override {
    CreateMainBlock();
    BuildBuiltInFunctionTable();
    BuildPropertyTables();
    heldProgram_ = ProgramFolder;
    heldCategories_ = IncompressibleCategories;
    heldNames_ = IncompressibleFluidNames;
    heldLibraryFolders_ = LibraryFolders;
    heldUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec();
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ProgramFolder = NameFromNative(ZOV_DATA_DIR);
    LoadIncompressibleTables();
  }
  // The dialog script is detached first, as it lives on the stack of a test that may have ended
  // early.
  void TearDown() override {
    SetModalDialogs(nullptr);
    CloseAllTableStores();
    DisposeLookupFiles(false);
    DisposeAllModelRecords();
    ProgramFolder = heldProgram_;
    IncompressibleCategories = heldCategories_;
    IncompressibleFluidNames = heldNames_;
    LibraryFolders = heldLibraryFolders_;
    ActiveUnitInfo = heldUnits_;
    ClearErrorState();
  }
  // The folder must be declared before the scope that uses it, so that it is destroyed after it.
  TempFolder config{"zov-config-"};
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  std::string heldProgram_;
  std::vector<std::string> heldCategories_, heldNames_, heldLibraryFolders_;
  UnitInfoRec heldUnits_;
};

// Goes from all data to one category. The counts and first names below are those of the data
// folder, so a substance added there can change them.
TEST_F(ShippedIncompressibleModeTest, ModeListsTheShippedSubstancesByCategory) {
  TFuncInfoDlg dlg;
  dlg.FormActivate();
  dlg.show();
  ASSERT_TRUE(dlg.IncompressibleRB->isEnabled());
  dlg.ThermoFunctions->click();
  dlg.IncompressibleRB->click();
  ASSERT_EQ(dlg.CurrentButton, 5);
  std::vector<std::string> categories;
  for (int i = 0; i < dlg.SolidLiqIndex->count(); ++i) categories.push_back(dlg.SolidLiqIndex->itemText(i).toStdString());
  // "All Data" leads the list, which makes Metals index 4 further down.
  EXPECT_EQ(categories, (std::vector<std::string>{"All Data", "Aqueous Solutions", "Heat Transfer fluids",
                                                  "Liquid Metals and salts", "Metals", "Organic Liquids"}));

  // No solid has a density: the liquids are offered, the first in the example.
  PickListRow(dlg.ListBox1, "Density [");
  const std::vector<std::string> liquids = ListRows(dlg.ListBox2);
  EXPECT_EQ(liquids.size(), 11u);
  EXPECT_EQ(dlg.Example->text(), "rho1=Density(Dodecane_Liquid, T=T1)");

  // The volumetric expansion coefficient of the alloys that give the linear one.
  PickListRow(dlg.ListBox1, "VolExpCoef [");
  // Four rows here against eleven for density: the list is drawn up anew for each property.
  EXPECT_EQ(ListRows(dlg.ListBox2).size(), 4u);
  EXPECT_EQ(dlg.Example->text(), "beta1=VolExpCoef(Aluminum_6061_T6, T=T1)");

  dlg.SolidLiqIndex->setCurrentIndex(4);  // Metals
  PickListRow(dlg.ListBox1, "Conductivity [");
  // Refills the substances for the category set above; the property row alone may already have
  // been the current one.
  dlg.ListBox1Click();
  EXPECT_EQ(ListRows(dlg.ListBox2), (std::vector<std::string>{"Aluminum_6061_T6", "Copper_OFHC", "Inconel_718",
                                                          "Stainless_Steel_304", "Stainless_Steel_316"}));
  // Taking the first match relies on Copper_OFHC being listed, which the check above has just
  // compared.
  dlg.ListBox2->setCurrentItem(dlg.ListBox2->findItems("Copper_OFHC", Qt::MatchExactly).first());
  // The example follows the selected row: without the selection it would name Aluminum_6061_T6,
  // the first of the list.
  EXPECT_EQ(dlg.Example->text(), "k1=Conductivity(Copper_OFHC, T=T1)");
  Shot(dlg, "s68-solids-incompressible-mode.png");
  dlg.ZOVRB->click();
  dlg.Mathfunctions->click();
  dlg.FormDeactivate();
}

// Reads the grid as text, then follows the References button into the help window.
TEST_F(ShippedIncompressibleModeTest, CopperWindowShowsItsPropertiesAndRanges) {
  TSolidLiquidInfoDlg dlg;
  // The name has to be set before the window is shown, because its title and rows are filled in
  // for that substance.
  dlg.PropertyName = "Copper_OFHC";
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Property Information for Copper_OFHC");
  // Stops the test on a wrong row count, since the loop below would otherwise use cells that do
  // not exist.
  ASSERT_EQ(dlg.myGrid->rowCount(), 4);
  std::vector<std::string> rows;
  for (int r = 0; r < 4; ++r) {
    std::string row;
    // Joins the four cells of a row with bars, so that a whole row is compared at once, for
    // example "Thermal Conductivity|Conductivity|4|300".
    for (int c = 0; c < 4; ++c) row += (c ? "|" : "") + dlg.myGrid->item(r, c)->text().toStdString();
    rows.push_back(row);
  }
  // The limits belong to the single property and not to the substance: conductivity ends at 300,
  // the other three at 1358.
  EXPECT_EQ(rows, (std::vector<std::string>{"Specific Heat|SpecificHeat or Cp or Cv|4|1358",
                                            "Thermal Conductivity|Conductivity|4|300",
                                            "Specific Internal Energy|IntEnergy|4|1358",
                                            "Specific Entropy|Entropy|4|1358"}));
  EXPECT_TRUE(dlg.Info.HasReferenceData);
  Shot(dlg, "s68-solids-copper-window.png");

  // References: the sources of the table, in the help window.
  QString sheet;
  TScriptedDialogs dialogs;
  dialogs.Expect("AddHelpDlg", [&](QDialog& d) {
    // The text is copied inside the handler, while the help window is certain to exist.
    sheet = dynamic_cast<TAddHelpDlg&>(d).HelpMemo->toPlainText();
    Shot(d, "s68-solids-copper-references.png");
    return int(QDialog::Rejected);
  });
  SetModalDialogs(&dialogs);
  dlg.ReferenceBtn->click();
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join('\n').toStdString();
  // The general source comes first, without a heading; the source of a single property follows
  // under a heading that names it.
  EXPECT_TRUE(sheet.startsWith("c to 300 K: NIST cryogenic material property fit")) << sheet.toStdString();
  EXPECT_TRUE(sheet.contains("Reference for Thermal Conductivity data:\nk: NIST OFHC copper conductivity equation"))
      << sheet.toStdString();
}

}  // namespace
