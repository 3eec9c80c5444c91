// Options > Function Info in a distributable program: the code of a library
// routine is offered only where the document shows its equations.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <string>

#include "support/RunningProgramFixture.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "windows/LibraryManagerList.h"
#include "windows/ui/TFuncInfoDlg.h"

namespace {

// Runs the Function Info dialog inside the fixture's running program and checks two effects of a
// loaded library: whether View is enabled for its routine, and whether its help file reaches the
// main menu. The tests write a library and a list naming it into the temporary folder, register a
// handler per expected dialog, then open the dialog by menu command, so the checks run inside the
// handlers. The distributable state lives in globals that the first test changes while the dialog
// is open.
class FunctionInfoCodeTest : public RunningProgramTest {
 protected:
  // The globals outlive a test, so they are reset here, where an early end of the test body cannot
  // skip it; the base teardown comes last.
  void TearDown() override {
    RunningDistributable = false;
    DistributableSettingsImage.clear();
    RunningProgramTest::TearDown();
  }
};

TEST_F(FunctionInfoCodeTest, ViewCodeFollowsTheDocumentInADistributable) {
  const std::string lib = temp.Write("libs/Tools.LIB", "FUNCTION twice(x)\r  twice := 2*x\rEND\r");
  // The list holds the library's path followed by Y, which marks it for loading.
  temp.Write("config/zov/USERLIB/LibraryManager.txt", NameFromNative(lib) + " Y\r\n");
  ASSERT_TRUE(ApplyLibraryList());
  DistributableSettings s;
  dialogs.Expect("FuncInfoDlg", [&](QDialog& d) {
    auto& f = static_cast<TFuncInfoDlg&>(d);
    f.Userlibrary->click();
    QTreeWidgetItem* routine = nullptr;
    for (QTreeWidgetItemIterator it(f.Outline1); *it; ++it)
      if ((*it)->text(0) == "twice") routine = *it;
    EXPECT_NE(routine, nullptr);
    // An ASSERT macro returns void and cannot stand in a lambda that returns int, so a missing
    // routine leaves by hand before it is used.
    if (!routine) return int(QDialog::Rejected);
    f.Outline1->setCurrentItem(routine);
    EXPECT_TRUE(f.View->isEnabled());
    EXPECT_EQ(f.Example->text(), "twice(x)");

    // The document hides its equations: no code either, whatever the item.
    s.Entries[1].EqnVisible() = 0;
    // The program reads the encoded image, not s, so a change to an entry has no effect until it
    // is encoded again.
    DistributableSettingsImage = EncodeDistributableSettings(s);
    // Index 1 selects the entry whose EqnVisible was just set.
    DistributableFileIndex = 1;
    RunningDistributable = true;
    // Selecting the item that is already current signals no change, so the selection goes to
    // another item and back to have the View button worked out again.
    f.Outline1->setCurrentItem(f.Outline1->topLevelItem(0));
    f.Outline1->setCurrentItem(routine);
    EXPECT_FALSE(f.View->isEnabled());
    // It shows them: the code may be viewed.
    s.Entries[1].EqnVisible() = 1;
    DistributableSettingsImage = EncodeDistributableSettings(s);
    f.Outline1->setCurrentItem(f.Outline1->topLevelItem(0));
    EXPECT_TRUE(f.View->isEnabled());
    RunningDistributable = false;
    f.Mathfunctions->click();
    return int(QDialog::Rejected);
  });
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
}

TEST_F(FunctionInfoCodeTest, AutoLoadListsTheHelpOfTheLibrariesItLoads) {
  const std::string lib = temp.Write("libs/Tools.LIB", "FUNCTION twice(x)\r  twice := 2*x\rEND\r");
  temp.Write("libs/Tools.CHM", "help");
  temp.Write("config/zov/USERLIB/LibraryManager.txt", NameFromNative(lib) + " Y\r\n");
  dialogs.Expect("FuncInfoDlg", [](QDialog& d) {
    static_cast<TFuncInfoDlg&>(d).AutoLoadBtn->click();
    return int(QDialog::Rejected);
  });
  // The click in the first handler opens this second dialog, so both handlers must be registered
  // before the menu command runs.
  dialogs.Expect("LibMangDlg", [](QDialog&) { return int(QDialog::Accepted); });
  main->RunMenuCommand("FunctionInfo1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("\n").toStdString();
  QAction* item = main->Action("HelpforExternalLibraries1");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  ASSERT_NE(item->menu(), nullptr);
  QStringList captions;
  for (const QAction* a : item->menu()->actions()) captions << a->text();
  // Tools.CHM lies beside Tools.LIB, and its name without the extension is the caption.
  EXPECT_TRUE(captions.contains("Tools")) << captions.join(",").toStdString();
}

}  // namespace
