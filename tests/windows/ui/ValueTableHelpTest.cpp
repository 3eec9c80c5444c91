// The value tables and picture groups of the function information window:
// the table's help, a second click on the group shown, and reopening.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/StringPool.h"
#include "documents/TableFiles.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TFuncInfoDlg.h"

namespace {

// The window finds its catalogues under ProgramFolder, which SetUp points at an empty temporary
// folder, so a test sees just the files it writes there itself.
class ValueTableHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    heldProgram_ = ProgramFolder;
    heldWorking_ = WorkingFolder;
    ProgramFolder = NameFromNative(program.Root());
    WorkingFolder = ProgramFolder;
  }
  void TearDown() override {
    // The dialog script is a local of the test, and a failed ASSERT leaves the test before its own
    // reset. Clearing the pointer here keeps a destroyed script from staying installed.
    SetModalDialogs(nullptr);
    ProgramFolder = heldProgram_;
    WorkingFolder = heldWorking_;
    CloseAllTableStores();
    DisposeLookupFiles(false);
    DisposeAllModelRecords();
    ClearErrorState();
  }
  // The order of these members matters: configHome takes config and scoped takes ui, so config and
  // ui must be built before them and destroyed after them.
  TempFolder program{"zov-program-"}, config{"zov-config-"};
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  std::string heldProgram_, heldWorking_;
};

TEST_F(ValueTableHelpTest, HelpNamedAfterTheCaptionAndTheGroupKeptAsLeft) {
  const std::string dir = program.MakeFolder("USERLIB/Walls");
  // Two rows and three columns; the columns hang in a chain from FirstLink through Next, and each
  // gets two values below.
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "RV", 2, 3);
  ASSERT_NE(t, nullptr);
  TDataLink* link = t->FirstLink;
  link->Title = "Material";
  link->isStrVar = true;
  link->LForm.Style = 4;
  // A string column stores the handles of interned strings as numbers, so the texts must go
  // through InternString first.
  link->Data = {static_cast<Extended>(InternString("Brick")), static_cast<Extended>(InternString("Wood"))};
  link->Next->Title = "R\r[m^2-K/W]";
  link->Next->Data = {1, 2};
  link->Next->Next->Title = "Thickness";
  link->Next->Next->Data = {10, 20};
  ASSERT_TRUE(SaveLookupFile(NameFromNative(dir + "/RV.LKT"), TableKindLookup, false, false, false, false, false));
  program.Write("USERLIB/Walls/Walls.TOC", "Rvalue\r\n1\r\n\r\n\r\n\r\n\r\nRV.LKT\r\n1\r\n2\r\n3\r\n");
  program.Write("USERLIB/Walls/RV.CHM", "");
  // Both help files exist, one named after the caption and one after the lookup file, so the
  // checks below show which name wins.
  program.Write("USERLIB/Walls/Rvalue.chm", "");
  // Pins sorts before Walls in the box, so Walls is item 1. Its two entries, Pin and Rod, give the
  // picture scroll bar the positions 0 and 1.
  program.Write("USERLIB/Walls/Pins.TOC", "Pins\r\n-1\r\na\r\nb\r\nc\r\nd\r\n"
                                          "Pin|P.LIB|P.HTM|p.bmp|x=Pin(L)\r\nRod|P.LIB|P.HTM|p.bmp|x=Rod(L)\r\n");

  std::vector<std::string> files, routines;
  TScriptedDialogs dialogs;
  // One expectation for the help button and one for the index button. Each notes what the dialog
  // was opened with and rejects it.
  for (int i = 0; i < 2; ++i)
    dialogs.Expect("AddHelpDlg", [&](QDialog& d) {
      auto& help = dynamic_cast<TAddHelpDlg&>(d);
      files.push_back(help.FileName);
      routines.push_back(help.FuncName);
      return int(QDialog::Rejected);
    });
  SetModalDialogs(&dialogs);

  TFuncInfoDlg dlg;
  dlg.show();
  dlg.FormActivate();
  dlg.HeatTransferRB->click();
  ASSERT_EQ(dlg.PicLibBox->itemText(1), "Walls");
  dlg.PicLibBox->setCurrentIndex(1);
  // The test runs the change handler itself instead of counting on a signal from a selection made
  // in code.
  dlg.PicLibBox1Change();
  ASSERT_TRUE(dlg.ListFuncHelp->isVisible());
  // No state index here: its label goes with its field.
  for (QLabel* label : dlg.findChildren<QLabel*>())
    if (label->text() == "Index") EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(dlg.GridList->rowCount(), 2);
  dlg.ListFuncHelp->click();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], dir + "/Rvalue.chm");  // the caption's file, not the lookup file's
  EXPECT_EQ(routines[0], "Walls");
  ASSERT_TRUE(dlg.IndexBtn->isVisible());
  dlg.IndexBtn->click();  // the same help
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1], dir + "/Rvalue.chm");

  // A second click on the group shown leaves the catalogue chosen.
  dlg.HeatTransferRB->click();
  EXPECT_EQ(dlg.PicLibBox->currentText(), "Walls");
  EXPECT_TRUE(dlg.GridGroup->isVisible());

  // Reopened, the window shows the group as it was left.
  dlg.PicLibBox->setCurrentIndex(0);
  dlg.PicLibBox1Change();
  // Position 1 is the second entry, Rod. Leaving the first one makes a reset to the start visible
  // after reopening.
  dlg.PicLibScroll->setValue(1);
  ASSERT_EQ(dlg.PicGroup->title(), "Rod");
  dlg.FormDeactivate();
  dlg.FormActivate();
  EXPECT_TRUE(dlg.HeatTransferRB->isChecked());
  EXPECT_EQ(dlg.CurrentButton, 6);
  EXPECT_EQ(dlg.PicGroup->title(), "Rod");
  EXPECT_TRUE(dlg.PicLibBox->isVisible());
  dlg.Mathfunctions->click();  // the next window opens in the math mode again
  dlg.FormDeactivate();
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join('\n').toStdString();
}

}  // namespace
