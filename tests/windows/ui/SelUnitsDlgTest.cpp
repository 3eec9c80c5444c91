/*
 * Drives the unit list dialog and compares the globals behind it: the list, its file name, and the
 * modified and default flags. The dialog shows a sorted copy, so additions and removals reach the
 * global list on leaving with Exit, while Cancel drops them. Saving and loading also change the
 * file name and the flags. Answers for the input and file dialogs are queued in the fixture before
 * the click that uses them up.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "compiler/BlockVariables.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/SystemFiles.h"
#include "platform/FileNames.h"
#include "support/TempFolder.h"
#include "windows/ui/EquationEditFixture.h"
#include "uikit/TSelUnitsDlg.h"

namespace {

using List = std::vector<std::string>;

class SelUnitsDlgTest : public EquationEditFixture {
 protected:
  void SetUp() override {
    EquationEditFixture::SetUp();
    // The list is deliberately out of order: a result of {"m", "kg"} proves it untouched, a sorted
    // one proves that the dialog wrote it back.
    UnitStringList = {"m", "kg"};
    UnitStringListFile = "SI_DefaultUnits.unt";
    UnitStringListModified = false;
    UnitStringListIsDefault = true;
    CreateMainBlock();
  }
  void TearDown() override {
    CreateMainBlock();
    EquationEditFixture::TearDown();
  }
};

TEST_F(SelUnitsDlgTest, CancelKeepsTheListAsItWas) {
  TSelUnitsDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), "SI_DefaultUnits.unt");
  EXPECT_FALSE(dlg.ExitBtn->isEnabled());
  ASSERT_EQ(dlg.ListBox->count(), 2);
  EXPECT_EQ(dlg.ListBox->item(0)->text(), "kg");  // sorted

  dialogs.Inputs.push_back("kg");  // already there
  dlg.AddBtn->click();
  EXPECT_EQ(dlg.ListBox->count(), 2);
  EXPECT_FALSE(dlg.ExitBtn->isEnabled());
  dialogs.Inputs.push_back(" kPa ");
  dlg.AddBtn->click();
  EXPECT_EQ(dlg.ListBox->count(), 3);
  EXPECT_TRUE(dlg.ExitBtn->isEnabled());
  dlg.ClearBtn->click();
  EXPECT_EQ(dlg.ListBox->count(), 0);
  dlg.CancelBtn->click();
  EXPECT_EQ(UnitStringList, (List{"m", "kg"}));
  EXPECT_FALSE(UnitStringListModified);
}

TEST_F(SelUnitsDlgTest, ExitKeepsTheChangesAndMarksTheListModified) {
  {
    TSelUnitsDlg dlg;
    dialogs.Inputs.push_back("kg");
    dlg.AddBtn->click();
    dlg.ExitBtn->click();  // disabled: nothing changed yet
    EXPECT_EQ(dlg.result(), 0);
    dialogs.Inputs.push_back("kPa");
    dlg.AddBtn->click();
    // Sorting ignores case, giving kg, kPa, m. By character codes kPa would come first and row 1
    // would be kg.
    dlg.ListBox->setCurrentRow(1);  // "kPa"
    dlg.RemoveBtn->click();
    dialogs.Inputs.push_back("J");
    dlg.AddBtn->click();
    dlg.ExitBtn->click();
    // Leaving through Exit gives 4, which tells it apart from Paste, where the result is Accepted
    // and Units holds the chosen unit.
    EXPECT_EQ(dlg.result(), 4);
    EXPECT_TRUE(dlg.Units.empty());
  }
  EXPECT_EQ(UnitStringList, (List{"J", "kg", "m"}));
  EXPECT_TRUE(UnitStringListModified);
}

TEST_F(SelUnitsDlgTest, MergeAddsTheModelsUnitsAndMarksModified) {
  AddVariable("T");
  // A variable without units adds no row, but merging enables Exit all the same.
  MainBlock->Variable[MainBlock->NVars]->Units = "";
  {
    TSelUnitsDlg dlg;
    dlg.MergeBtn->click();
    EXPECT_EQ(dlg.ListBox->count(), 2);
    EXPECT_TRUE(dlg.ExitBtn->isEnabled());
    dlg.ListBox->setCurrentRow(1);
    dlg.PasteBtn->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.Units, "m");
  }
  EXPECT_TRUE(UnitStringListModified);
  // Blanks around a variable's units are dropped: " psia " is listed as "psia".
  MainBlock->Variable[MainBlock->NVars]->Units = " psia ";
  {
    TSelUnitsDlg dlg;
    dlg.MergeBtn->click();
    dlg.ExitBtn->click();
  }
  EXPECT_EQ(UnitStringList, (List{"kg", "m", "psia"}));
}

TEST_F(SelUnitsDlgTest, SaveAndLoadAUnitFile) {
  TempFolder folder;
  ScopedConfigHome config(folder);
  const std::string file = folder.Path("mine.unt");
  {
    TSelUnitsDlg dlg;
    dialogs.Inputs.push_back("kPa");
    dlg.AddBtn->click();
    dialogs.FileNames.push_back(QString::fromStdString(file));
    dlg.SaveBtn->click();
    EXPECT_EQ(dlg.result(), 4);
  }
  EXPECT_EQ(ReadFileText(file), "kg\nkPa\nm\n");
  EXPECT_EQ(UnitStringListFile, NameFromNative(file));
  // The file now holds the same list, so nothing is left unsaved although a unit was added.
  EXPECT_FALSE(UnitStringListModified);
  EXPECT_FALSE(UnitStringListIsDefault);
  EXPECT_EQ(UnitStringList, (List{"kg", "kPa", "m"}));

  WriteFileText(folder.Path("other.unt"), "psia\nbar\n");
  // Set back to true so that the false found at the end can come only from loading.
  UnitStringListIsDefault = true;
  {
    TSelUnitsDlg dlg;
    dialogs.FileNames.push_back(QString::fromStdString(folder.Path("other.unt")));
    dlg.LoadBtn->click();
    EXPECT_EQ(dlg.ListBox->count(), 2);
    EXPECT_EQ(dlg.ListBox->item(0)->text(), "bar");
    EXPECT_TRUE(dlg.ExitBtn->isEnabled());
    EXPECT_EQ(dlg.windowTitle().toStdString(), NameFromNative(folder.Path("other.unt")));
    dialogs.FileNames.push_back(QString());  // file dialog cancelled: nothing changes
    dlg.LoadBtn->click();
    EXPECT_EQ(dlg.ListBox->count(), 2);
    dlg.CancelBtn->click();
  }
  // The second file dialog took the dialog's (sorted) list along.
  EXPECT_EQ(UnitStringList, (List{"bar", "psia"}));
  EXPECT_FALSE(UnitStringListIsDefault);
  EXPECT_FALSE(UnitStringListModified);
  // By now the folder of the unit files has been added to the library folders.
  EXPECT_NE(std::find(LibraryFolders.begin(), LibraryFolders.end(), NameFromNative(folder.Root())),
            LibraryFolders.end());
}

}  // namespace
