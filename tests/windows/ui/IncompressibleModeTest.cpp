// The incompressible mode of the function information window: the solids
// and liquids having a property, by category, their example call and their
// information window, kept across closing and reopening.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "documents/TableFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/ListWidgetRows.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TFuncInfoDlg.h"
#include "windows/ui/TSolidLiquidInfoDlg.h"

namespace {

// Builds small lookup tables in a temporary program folder, then clicks through the function
// information window and reads its lists, example line and message texts. The fixture copies the
// program folder, the category list and the unit settings, replaces them for the test and puts
// them back afterwards, because they are globals that outlive it. Tables have to be on disk before
// the window is activated, since the window takes its substances from there. Each test goes back
// to the math functions before its last FormDeactivate, so that this is the mode left behind.
class IncompressibleModeTest : public ::testing::Test {
 protected:
  // The old values are copied before anything overwrites them. The program folder can be used here
  // because fixture members are constructed before SetUp runs.
  void SetUp() override {
    CreateMainBlock();
    BuildBuiltInFunctionTable();
    BuildPropertyTables();
    heldProgram_ = ProgramFolder;
    heldCategories_ = IncompressibleCategories;
    heldUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec();
    ProgramFolder = NameFromNative(program.Root());
  }
  // A failed ASSERT leaves a test early, when its scripted dialogs on the stack are already
  // destroyed, so the global pointer to them is cleared before anything else.
  void TearDown() override {
    SetModalDialogs(nullptr);
    CloseAllTableStores();
    DisposeLookupFiles(false);
    DisposeAllModelRecords();
    ProgramFolder = heldProgram_;
    IncompressibleCategories = heldCategories_;
    ActiveUnitInfo = heldUnits_;
    ClearErrorState();
  }
  // Writes a two-row lookup table with one column per title. The text in sub is joined straight to
  // the folder name, so it is either empty or starts with a slash, as in "/Metals".
  void Table(const std::string& sub, const std::string& name, const std::vector<std::string>& titles) {
    const std::string dir = program.MakeFolder("USERLIB/ZOV_System/INCOMPRESSIBLE" + sub);
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, name, 2, static_cast<Integer>(titles.size()));
    ASSERT_NE(t, nullptr);
    TDataLink* link = t->FirstLink;
    // The columns are a linked list walked in step with the titles; the table was set up with
    // titles.size() columns, so the link stays valid for each title.
    for (std::size_t c = 0; c < titles.size(); ++c, link = link->Next) {
      link->Title = titles[c];
      // Column 0 is taken as the temperature: {"T", "k"} gives T = 300, 400 and k = 1, 2.
      link->Data = {c == 0 ? 300.0 : 1.0, c == 0 ? 400.0 : 2.0};
    }
    ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/" + name + ".LKT"), TableKindLookup, false, false, false, false,
                               false));
  }
  TempFolder program{"zov-program-"}, config{"zov-config-"};
  // Members are built in declaration order and destroyed in reverse, so config must stand above
  // configHome and ui above scoped.
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  std::string heldProgram_;
  std::vector<std::string> heldCategories_;
  UnitInfoRec heldUnits_;
};

// Aluminum has a density and a conductivity in the top folder, Copper has just a conductivity in
// Metals. Density must therefore list one name and conductivity two, and the Metals category must
// drop Aluminum again.
TEST_F(IncompressibleModeTest, SolidsHavingTheChosenPropertyAndTheirInformation) {
  Table("", "Aluminum", {"T", "rho", "k"});
  Table("/Metals", "Copper", {"T", "k"});
  IncompressibleCategories = {"All Data", "Metals"};
  std::vector<std::string> shown;
  TScriptedDialogs dialogs;
  dialogs.Expect("SolidLiquidInfoDlg", [&](QDialog& d) {
    // The cast to a reference throws if another kind of dialog opens, so a wrong window cannot
    // pass unnoticed.
    shown.push_back(dynamic_cast<TSolidLiquidInfoDlg&>(d).PropertyName);
    return int(QDialog::Rejected);
  });
  SetModalDialogs(&dialogs);

  TFuncInfoDlg dlg;
  dlg.FormActivate();
  dlg.show();
  ASSERT_TRUE(dlg.IncompressibleRB->isEnabled());
  dlg.ThermoFunctions->click();
  dlg.IncompressibleRB->click();
  EXPECT_EQ(dlg.CurrentButton, 5);
  EXPECT_EQ(dlg.FluidInfo->text(), "Property Info");
  EXPECT_TRUE(dlg.SolidLiqIndex->isVisible());
  PickListRow(dlg.ListBox1, "Density [");
  EXPECT_EQ(ListRows(dlg.ListBox2), (std::vector<std::string>{"Aluminum"}));
  EXPECT_EQ(dlg.Example->text(), "rho1=Density(Aluminum, T=T1)");
  PickListRow(dlg.ListBox1, "Conductivity [");
  EXPECT_EQ(ListRows(dlg.ListBox2), (std::vector<std::string>{"Aluminum", "Copper"}));
  // A property no table has.
  PickListRow(dlg.ListBox1, "Viscosity [");
  // The notice is itself a row of the list, so an empty result cannot be recognised by a row count
  // of zero.
  EXPECT_EQ(ListRows(dlg.ListBox2), (std::vector<std::string>{"*** No information for this property ***"}));
  EXPECT_TRUE(dlg.Example->text().isEmpty());

  // One category: only its folder.
  PickListRow(dlg.ListBox1, "Conductivity [");
  dlg.SolidLiqIndex->setCurrentIndex(1);
  // The list is refilled for the new category through the property list's click handler, called
  // here directly.
  dlg.ListBox1Click();
  EXPECT_EQ(ListRows(dlg.ListBox2), (std::vector<std::string>{"Copper"}));
  EXPECT_EQ(dlg.Example->text(), "k1=Conductivity(Copper, T=T1)");
  dlg.FluidInfo->click();
  // One entry shows that the button opened the window a single time and handed it the substance
  // listed.
  EXPECT_EQ(shown, (std::vector<std::string>{"Copper"}));

  // Away to the real fluids and back: the property chosen is chosen again.
  dlg.ZOVRB->click();
  EXPECT_EQ(dlg.CurrentButton, 2);
  EXPECT_EQ(dlg.FluidInfo->text(), "Fluid Info");
  dlg.IncompressibleRB->click();
  EXPECT_TRUE(dlg.ListBox1->currentItem()->text().startsWith("Conductivity ["));

  // Closed and opened again: the mode and its category.
  dlg.FormDeactivate();
  dlg.FormActivate();
  EXPECT_TRUE(dlg.IncompressibleRB->isChecked());
  EXPECT_EQ(dlg.SolidLiqIndex->currentIndex(), 1);
  EXPECT_EQ(ListRows(dlg.ListBox2), (std::vector<std::string>{"Copper"}));
  dlg.ZOVRB->click();
  dlg.Mathfunctions->click();
  dlg.FormDeactivate();
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join('\n').toStdString();
}

// Covers both halves of the window: the category and function chosen under math, then the fluid
// and property chosen under thermo, each across a FormDeactivate and FormActivate of the same
// window.
TEST_F(IncompressibleModeTest, MathAndThermoPlacesKeptOnReopening) {
  TFuncInfoDlg dlg;
  dlg.FormActivate();
  dlg.show();
  ASSERT_TRUE(dlg.Mathfunctions->isChecked());
  // An exact row count, so a function added to or removed from the opening list changes this
  // number.
  EXPECT_EQ(dlg.ListBox1->count(), 139);
  dlg.ListBox2->setCurrentRow(11);
  ASSERT_EQ(dlg.ListBox2->currentItem()->text(), "String Functions");
  dlg.ListBox1->setCurrentRow(2);
  // The text is copied before closing, so that the check after reopening compares the function
  // itself and not just a row number.
  const QString function = dlg.ListBox1->currentItem()->text();
  dlg.FormDeactivate();
  dlg.FormActivate();
  EXPECT_EQ(dlg.ListBox2->currentRow(), 11);
  ASSERT_NE(dlg.ListBox1->currentItem(), nullptr);
  EXPECT_EQ(dlg.ListBox1->currentItem()->text(), function);

  dlg.ThermoFunctions->click();
  PickListRow(dlg.ListBox2, "R134a");
  PickListRow(dlg.ListBox1, "Quality ");
  EXPECT_EQ(dlg.Example->text(), "x1=Quality(R134a,T=T1,h=h1)");
  dlg.FormDeactivate();
  dlg.FormActivate();
  EXPECT_TRUE(dlg.ThermoFunctions->isChecked());
  EXPECT_EQ(dlg.ListBox2->currentItem()->text(), "R134a");
  EXPECT_EQ(dlg.Example->text(), "x1=Quality(R134a,T=T1,h=h1)");
  dlg.Mathfunctions->click();
  dlg.FormDeactivate();
}

}  // namespace

// Fluid Info shows the fluid's own constants, not a page that says only
// "A real fluid.".
TEST_F(IncompressibleModeTest, FluidInfoShowsWhatTheProgramKnowsOfTheFluid) {
  // The expected texts give temperatures in kelvin, so the unit is set before the window opens;
  // TearDown restores the old settings.
  ActiveUnitInfo.TUnits = TUnitType::KR;
  TFuncInfoDlg dlg;
  dlg.FormActivate();
  dlg.show();
  dlg.ThermoFunctions->click();
  // Each string in lines is a fragment to be found somewhere in the one message. A fragment with
  // line breaks also fixes the order of its lines.
  struct Case {
    const char* fluid;
    std::vector<std::string> lines;
  } cases[] = {
      {"Water", {"Name: Water\nModel: real fluid\nMolar mass: 18.0153 kg/kmol\n", "Triple point: T = 273.16 K"}},
      {"R134a", {"Name: R134a\n", "Critical point: T = 374.18 K, P = 4059 kPa",
                 "Range of the equation: T = 169.85 K to 460 K, P up to 70000 kPa"}},
      {"Air", {"Name: Air\nModel: ideal gas\nMolar mass: 28.9669 kg/kmol"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fluid);
    // Air is looked up among the ideal gases, and nothing switches back to the real fluids, so
    // this case has to come last.
    if (std::string(c.fluid) == "Air") dlg.IdealGasB->click();
    const auto found = dlg.ListBox2->findItems(c.fluid, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    dlg.ListBox2->setCurrentItem(found.first());
    // Without clearing, the messages of the previous fluid would still be counted and texts[0]
    // would be the wrong one.
    ui.texts.clear();
    dlg.FluidInfo->click();
    ASSERT_EQ(ui.texts.size(), 1u);
    for (const std::string& line : c.lines) EXPECT_NE(ui.texts[0].find(line), std::string::npos) << ui.texts[0];
  }
  dlg.Mathfunctions->click();
  dlg.FormDeactivate();
}
