// Inside a distributable program its Files menu opens the entries.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "app/DistributableRun.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// One process plays both sides here: it saves two documents, builds a distributable program file
// from them, reads that file back as the settings of a running distributable, and triggers the
// menu entries this gives. The later steps work on globals that outlive the test, so its last
// lines put them back by hand.
TEST(DistributableFilesMenuTest, OpensTheEntries) {
  TempFolder temp;
  ScopedConfigHome config(temp);
  RecordingUi ui;
  ScopedUiHost host(ui);
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  ProgramFolderWritable = true;
  std::unique_ptr<TZOV_D> main = StartProgram({"zov"}, ProgramStartOptions{false, false});
  ASSERT_NE(main, nullptr);
  TOwnerDrawMemo* editor = main->EquationForm()->Editor;
  // One editor serves both documents: each save writes the text held at that moment, so the text
  // is set before each call.
  editor->SetPlainText("first = 1");
  ASSERT_TRUE(SaveModelDocument(temp.Path("one.zov"), false));
  editor->SetPlainText("second = 2");
  ASSERT_TRUE(SaveModelDocument(temp.Path("two.zov"), false));

  DistributableBuild b;
  // The output is only read back, not executed, so 4000 letters p are enough for the program part.
  b.ProgramFile = temp.Write("prog.bin", std::string(4000, 'p'));
  b.OutputName = temp.Path("app");
  b.Settings.Entries[1].FileName = Cp1252ToUtf16(temp.Path("one.zov"));
  // A "-" becomes a separator but still uses up an entry number and a menu position, so entry 3 is
  // found at items[2].
  b.Settings.Entries[2].FileName = u"-";
  b.Settings.Entries[3].FileName = Cp1252ToUtf16(temp.Path("two.zov"));
  b.Settings.Entries[3].MenuText = u"The second";
  b.Settings.FilesMenuName = u"Models";
  b.Settings.Entries[3].HelpFile = u"../nowhere/help.chm";
  // Entry 3 carries the restrictions, and entry 1 is opened after it to show that they don't
  // stick.
  b.Settings.Entries[3].AllowCalculate() = 0;
  b.Settings.Entries[3].EqnReadOnly() = 1;
  b.Settings.Entries[1].EqnReadOnly() = 0;
  // An uneven size and a single colour let the read-back show swapped sides or lost pixels; BMP
  // keeps the red exact.
  QImage figure(40, 30, QImage::Format_RGB32);
  figure.fill(Qt::red);
  ASSERT_TRUE(figure.save(QString::fromStdString(temp.Path("start.bmp")), "BMP"));
  b.ShowFigure = true;
  b.FigureFile = temp.Path("start.bmp");
  ASSERT_EQ(BuildDistributableProgram(b), DistributableFailure::None);

  // The program as that file would start it.
  const ScopedActiveSettings held;
  ASSERT_TRUE(ReadDefaultsFile("", b.OutputName));
  ASSERT_TRUE(RunningDistributable);
  EXPECT_EQ(DistributableProgramFile, b.OutputName);
  // Comes after the settings are read, because the title and the items are checked against them.
  main->AddDistributableFilesMenu();
  QMenu* files = main->findChild<QMenu*>("DistributableFiles");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->title(), "Models");
  const QList<QAction*> items = files->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "one.zov");
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "The second");
  DocumentUnchanged = true;
  items[2]->trigger();
  EXPECT_EQ(DistributableFileIndex, 3);
  EXPECT_EQ(editor->PlainText(), "second = 2");
  EXPECT_FALSE(main->Action("Calculate1")->isEnabled());
  EXPECT_TRUE(editor->isReadOnly());
  // The Help menu names the entry after its first six items, and the figure
  // comes back from the program file.
  QMenu* help = main->findChild<QMenu*>("Help1");
  ASSERT_NE(help, nullptr);
  // Guards the fixed positions 6 and 7 used below.
  ASSERT_GT(help->actions().size(), 7);
  EXPECT_EQ(help->actions()[6]->text(), "Help for The second");
  EXPECT_EQ(help->actions()[7]->text(), "View startup message");
  const QImage shown = DistributableStartupFigure();
  EXPECT_EQ(shown.size(), QSize(40, 30));
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
  help->actions()[6]->trigger();  // the help file is missing: message 374
  // Searches all recorded texts, so other messages may come before or after this one.
  EXPECT_NE(std::find(ui.texts.begin(), ui.texts.end(), "File " + ResolveHelpPath("../nowhere/help.chm", WorkingFolder) +
                                                           " was not found."),
            ui.texts.end());

  DocumentUnchanged = true;
  items[0]->trigger();
  EXPECT_EQ(editor->PlainText(), "first = 1");
  EXPECT_TRUE(main->Action("Calculate1")->isEnabled());
  EXPECT_FALSE(editor->isReadOnly());
  EXPECT_EQ(help->actions()[6]->text(), "Help for ");  // entry 1 has no menu text
  // Opening a second entry must reuse the help item, not add another.
  EXPECT_EQ(help->findChildren<QAction*>("DistributableHelp").size(), 1);

  RunningDistributable = false;
  DistributableSettingsImage.clear();
  DistributableProgramFile.clear();
  DistributableFileIndex = 1;
  // The window goes first, while the dialogs object it may use is still registered.
  main.reset();
  SetModalDialogs(nullptr);
  ResetShellState();
}

}  // namespace
