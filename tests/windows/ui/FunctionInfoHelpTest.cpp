// Help of the function information window for a built-in function
// documented in a file of its own.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/SystemFiles.h"
#include "platform/FileNames.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TFuncInfoDlg.h"

namespace {

// Points the program and working folders at a temporary folder and restores them afterwards. The
// members are built in order of declaration, so config must precede configHome and ui must precede
// scoped, each of which holds on to the one before.
class FunctionInfoHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    BuildBuiltInFunctionTable();
    BuildPropertyTables();
    heldProgram_ = ProgramFolder;
    heldWorking_ = WorkingFolder;
    ProgramFolder = NameFromNative(program.Root());
    WorkingFolder = ProgramFolder;
    BuildBuiltInFunctionTable();  // its help files lie below the program folder
  }
  void TearDown() override {
    // An ASSERT that fails leaves the test at once, before its own reset, and the global pointer
    // would then outlive the local TScriptedDialogs it refers to.
    SetModalDialogs(nullptr);
    DisposeAllModelRecords();
    ProgramFolder = heldProgram_;
    WorkingFolder = heldWorking_;
    ClearErrorState();
  }
  TempFolder program{"zov-program-"}, config{"zov-config-"};
  ScopedConfigHome configHome{config};
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  std::string heldProgram_, heldWorking_;
};

TEST_F(FunctionInfoHelpTest, ABuiltInFunctionWithAHelpFileOfItsOwn) {
  std::vector<std::string> files, routines;
  TScriptedDialogs dialogs;
  // The help dialog is caught as it opens: its file and routine names are copied out, and the
  // script then rejects it.
  dialogs.Expect("AddHelpDlg", [&](QDialog& d) {
    auto& help = dynamic_cast<TAddHelpDlg&>(d);
    files.push_back(help.FileName);
    routines.push_back(help.FuncName);
    return int(QDialog::Rejected);
  });
  SetModalDialogs(&dialogs);

  TFuncInfoDlg dlg;
  dlg.FormActivate();
  dlg.show();
  const auto found = dlg.ListBox1->findItems("PWF", Qt::MatchExactly);
  ASSERT_FALSE(found.isEmpty());
  dlg.ListBox1->setCurrentItem(found.first());
  EXPECT_EQ(dlg.Example->text(), "P=PWF(Periods,Interest,Discount)");
  dlg.HelpBtn->click();
  ASSERT_EQ(files.size(), 1u);
  // No such file is written to the temporary folder; what is checked is the path handed to the
  // help dialog, built from the program folder set in SetUp.
  EXPECT_EQ(files[0], ProgramFolder + "\\Userlib\\ZOV_SYSTEM\\PWF.htm");
  EXPECT_EQ(routines[0], "PWF");
  dlg.FormDeactivate();
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join('\n').toStdString();
}

}  // namespace
