// The distributable-program setup dialog, offscreen: entries filled by
// Browse, reordered and deleted on the third tab, settings files, the build.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <filesystem>

#include "app/TStandAloneDlg.h"
#include "core/ErrorState.h"
#include "documents/DistributableProgram.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"

namespace {

// Runs the dialog against scripted answers in place of real file and message dialogs, with its
// files in a temporary folder.
class StandAloneDlgTest : public testing::Test {
 protected:
  void SetUp() override { SetModalDialogs(&dialogs_); }
  // The scripted dialogs are a member of the fixture, so the global pointer to them is withdrawn
  // before they are destroyed. The last check makes a test fail for a dialog problem that it did
  // not look at itself.
  void TearDown() override {
    SetModalDialogs(nullptr);
    ClearErrorState();
    EXPECT_TRUE(dialogs_.Failures.isEmpty()) << dialogs_.Failures.join("; ").toStdString();
  }
  std::string Path(const std::string& relative) { return temp_.Path(relative); }
  // The front of a document with an empty text: enough for the dialog and the build.
  std::string Document(const std::string& relative) {
    // The first byte, 6, is the length of the text X9.341 that follows it. The hex escape ends
    // there because X is not a hex digit. With the 13 zero bytes the file is 20 bytes long.
    std::string front = std::string("\x06X9.341") + std::string(13, '\0');
    return temp_.Write(relative, front);
  }

  TempFolder temp_;
  // ui_ must come before host_, which takes hold of it on construction and has to let go first.
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
};

TEST_F(StandAloneDlgTest, StartsWithTheDocumentAsFirstEntry) {
  const std::string doc = Document("work/Pump.zov");
  TStandAloneDlg dialog(doc);
  EXPECT_EQ(dialog.windowTitle(), "Distributable Program Setup");
  // The program name is proposed from the document's path with the extension dropped, and the menu
  // text from the bare file name. Entries are counted from 1, and the stored name carries the
  // extension in capitals although the document was given as Pump.zov.
  EXPECT_EQ(dialog.EXEName->text().toStdString(), Path("work/Pump"));
  EXPECT_EQ(dialog.Settings.Entries[1].FileName, Cp1252ToUtf16(Path("work/Pump.ZOV")));
  EXPECT_EQ(dialog.MN1->text(), "Pump");
  EXPECT_EQ(dialog.TXBMenuName->text(), "Distributable Files");
  EXPECT_EQ(dialog.Splash[0]->text(), "This is a special purpose version of ZOV");
  EXPECT_TRUE(DialogActive);
  EXPECT_TRUE(dialog.CB[0]->isChecked());
  EXPECT_FALSE(dialog.CB[4]->isChecked());
  // CB[5] depends on CB[4]: it is disabled while that box is clear and becomes available as soon
  // as it is checked.
  EXPECT_FALSE(dialog.CB[5]->isEnabled());
  dialog.CB[4]->setChecked(true);
  EXPECT_TRUE(dialog.CB[5]->isEnabled());

  // A screenshot for the eye.
  dialog.resize(760, 560);
  dialog.show();
  QApplication::processEvents();
  const QImage shot = dialog.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  // The picture is kept only when the environment variable names a folder; otherwise the test just
  // checks that the dialog can be drawn.
  if (const char* out = getenv("ZOV_SCREENSHOT_DIR")) shot.save(QString(out) + "/StandAloneDlg.png");
}

TEST_F(StandAloneDlgTest, BrowseFillsConsecutiveEntriesAndTheThirdTabReorders) {
  TStandAloneDlg dialog("");
  dialog.show();
  const std::string a = Document("m/A.zov"), b = Document("m/B.zov"), c = Document("m/C.zov");
  dialog.FileSpin->setValue(4);
  // Called directly in place of moving the focus into the field; Browse has to be enabled after
  // it.
  dialog.FN1Enter(dialog.FN1);
  ASSERT_TRUE(dialog.Browse->isEnabled());
  // One string with names separated by line feeds stands for a single file dialog in which several
  // files were chosen. With the spin box at 4 they fill entries 4, 5 and 6, and the spin box stays
  // where it was.
  dialogs_.FileNames.push_back(QString::fromStdString(a + "\n" + b + "\n" + c));
  dialog.BrowseClick();
  EXPECT_EQ(dialog.FileSpin->value(), 4);
  EXPECT_EQ(dialog.FN1->text().toStdString(), a);
  EXPECT_EQ(dialog.Settings.Entries[4].MenuText, u"A");
  EXPECT_EQ(dialog.Settings.Entries[5].MenuText, u"B");
  EXPECT_EQ(dialog.Settings.Entries[6].FileName, Cp1252ToUtf16(c));
  EXPECT_TRUE(dialog.Settings.Entries[7].FileName.empty());

  // Third tab: the listed entries; delete the first, move the last up.
  dialog.Notebook->setCurrentIndex(2);
  // Entries 1 to 3 are still empty and are left out, so row 0 of the list is entry 4.
  ASSERT_EQ(dialog.ListBox->count(), 3);
  EXPECT_EQ(dialog.ListBox->item(0)->text(), "A");
  dialog.ListBox->setCurrentRow(0);
  dialog.DeleteBtnClick();
  // After the deletion the list is B, C, so row 1 is C. takeItem hands the item over to the caller
  // until insertItem gives it back to the list.
  QListWidgetItem* last = dialog.ListBox->takeItem(1);
  dialog.ListBox->insertItem(0, last);
  // Leaving the third tab writes the list back from entry 1 without gaps: C, B, and nothing from 3
  // to 100. The spin box returns to 1.
  dialog.Notebook->setCurrentIndex(0);
  EXPECT_EQ(dialog.Settings.Entries[1].MenuText, u"C");
  EXPECT_EQ(dialog.Settings.Entries[2].MenuText, u"B");
  for (int i = 3; i <= 100; ++i) ASSERT_TRUE(dialog.Settings.Entries[i].FileName.empty()) << i;
  EXPECT_EQ(dialog.FileSpin->value(), 1);
}

TEST_F(StandAloneDlgTest, SettingsFileRoundTripAndBuild) {
  const std::string doc = Document("w/Model.zov");
  TStandAloneDlg dialog(doc);
  dialog.ShowMessageCB->setChecked(true);
  dialog.StartupMessage->setPlainText("Welcome");
  dialog.TXBMenuName->setText("Models");
  dialog.EXEName->setText(QString::fromStdString(Path("w/out/Model.exe")));
  ASSERT_TRUE(dialog.SaveMdiFile(Path("w/Setup.MDI")));
  EXPECT_EQ(std::filesystem::file_size(Path("w/Setup.MDI")), MdiFileSize);

  // A second dialog, started without a document, does the loading, so the values found in it can
  // only have come from the file.
  TStandAloneDlg other("");
  ASSERT_TRUE(other.LoadMdiFile(Path("w/Setup.MDI")));
  EXPECT_EQ(other.EXEName->text().toStdString(), Path("w/out/Model.exe"));
  EXPECT_TRUE(other.ShowMessageCB->isChecked());
  EXPECT_EQ(other.StartupMessage->toPlainText(), "Welcome");
  EXPECT_EQ(other.TXBMenuName->text(), "Models");
  EXPECT_EQ(other.FN1->text().toStdString(), Path("w/Model.ZOV"));
  EXPECT_EQ(other.Settings.Entries[1].MenuText, u"Model");

  // A short settings file is refused with a message and changes nothing.
  temp_.Write("w/Short.MDI", "\x0B//UNICODE10");
  EXPECT_FALSE(other.LoadMdiFile(Path("w/Short.MDI")));
  EXPECT_EQ(ErrorNo, 801);
  EXPECT_EQ(other.TXBMenuName->text(), "Models");
  // Cleared so that the 420 expected below cannot be mixed up with this error.
  ClearErrorState();

  // The build: a wrong extension keeps the dialog open; then the notice and the file.
  other.ProgramFile = temp_.Write("prog.bin", std::string(777, 'p'));
  other.EXEName->setText(QString::fromStdString(Path("w/out/Model.ex")));
  other.OKBtnClick();
  EXPECT_EQ(ErrorNo, 420);
  // The extension is refused before anything is written: not even the output folder has been made.
  EXPECT_FALSE(std::filesystem::exists(Path("w/out")));
  other.EXEName->setText(QString::fromStdString(Path("w/Model")));
  // The answer has to be scripted before the click, because the notice opens while OKBtnClick is
  // still running.
  dialogs_.Expect("StdAloneMsgDlg", [](QDialog&) { return int(QDialog::Accepted); });
  other.OKBtnClick();
  EXPECT_EQ(other.result(), QDialog::Accepted) << ErrorNo;
  EXPECT_TRUE(std::filesystem::exists(Path("w/Model")));
  // A name without an extension is accepted and used as typed; no .EXE is added to it.
  EXPECT_FALSE(std::filesystem::exists(Path("w/Model.EXE")));
}

// Names typed in the fields are the files used, also with characters code
// page 1252 lacks: the document and the figure read, the program written.
TEST_F(StandAloneDlgTest, NamesTypedOutsideTheCodePageAreTheFilesUsed) {
  // The name is spelled as UTF-8 bytes. The d is written \x64 because a plain d after \xB3 would
  // be read as one more hex digit of that escape.
  const std::string folder = "\xC5\x82\xC3\xB3\x64\xC5\xBA";  // łódź
  const std::string doc = Document(folder + "/M.zov");
  const std::string figure = temp_.Write(folder + "/f.jpg", std::string(64, 'j'));
  TStandAloneDlg dialog("");
  dialog.ProgramFile = temp_.Write("prog.bin", std::string(777, 'p'));
  dialog.FileSpin->setValue(1);
  dialog.FN1->setText(QString::fromStdString(doc));
  dialog.ShowFigureCB->setChecked(true);
  dialog.FigureNameEdit->setText(QString::fromStdString(figure));
  dialog.EXEName->setText(QString::fromStdString(Path(folder + "/Prog")));
  dialogs_.Expect("StdAloneMsgDlg", [](QDialog&) { return int(QDialog::Accepted); });
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << ErrorNo;
  // The result must be larger than the 777 bytes of the program and the 64 of the figure together,
  // so both fit in it with room for the document.
  EXPECT_GT(std::filesystem::file_size(Path(folder + "/Prog")), 777u + 64u);
  // Code page 1252 has ó but neither ł nor ź. A name that had passed through it would have
  // question marks in their place, and this is the folder it would lead to.
  EXPECT_FALSE(std::filesystem::exists(Path("?\xC3\xB3\x64?")));
}

// The notice: the eight lines, chosen files copied into UserLib beside the program.
TEST_F(StandAloneDlgTest, NoticeCopiesCheckedFilesBesideTheProgram) {
  TStdAloneMsgDlg notice(Path("out/App.EXE"));
  EXPECT_EQ(notice.windowTitle(), "Notice!");
  // Seven line feeds separate eight lines.
  EXPECT_EQ(notice.Memo->toPlainText().count('\n'), 7);
  EXPECT_TRUE(notice.Memo->toPlainText().contains("External libary files"));
  const std::string lib = temp_.Write("libs/tool.so", "library bytes");
  const std::string other = temp_.Write("libs/skip.so", "not chosen");
  // The program's user-library folders come first, unchecked.
  const int folders = notice.FileList->count();
  for (int i = 0; i < folders; ++i) EXPECT_EQ(notice.FileList->item(i)->checkState(), Qt::Unchecked);
  dialogs_.FileNames.push_back(QString::fromStdString(lib + "\n" + other));
  notice.IncludeBtnClick();
  ASSERT_EQ(notice.FileList->count(), folders + 2);
  // Only the second file is unchecked. The first is copied without being touched, so files added
  // through Include start out checked.
  notice.FileList->item(folders + 1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(notice.OKClick());
  EXPECT_EQ(temp_.Read("out/UserLib/tool.so"), "library bytes");
  EXPECT_FALSE(std::filesystem::exists(Path("out/UserLib/skip.so")));
  // The list holds the paths of the copies beside the program, not those the files were chosen
  // from.
  EXPECT_EQ(notice.StandAloneFileList, QStringList{QString::fromStdString(Path("out/UserLib/tool.so"))});
}

}  // namespace
