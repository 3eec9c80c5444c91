// The File commands of the main window with real documents on disk: New,
// Open, Save, Save As, the save question, the recent-files list, the
// caption, automatic saving and Exit, answered by scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "documents/DefaultsFile.h"
#include "documents/DocumentHost.h"
#include "documents/ModelDocument.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "reports/ui/TReportForm.h"
#include "uikit/TReportEdit.h"
#include "tables/TableStore.h"
#include "uikit/PrintEngine.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace fs = std::filesystem;

namespace {

// The model of examples/Pump.ZOV.
const char* const PumpModel =
    "{Pump: the power a pump needs to lift water}\r"
    "rho = 1000 [kg/m^3]  {density of water}\r"
    "g = 9.81 [m/s^2]\r"
    "H = 25 [m]  {lift}\r"
    "V_dot = 0.02 [m^3/s]  {volume flow}\r"
    "eta = 0.7  {pump efficiency}\r"
    "W_dot = rho*g*H*V_dot/eta";

class FileCommands : public testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs_);
    ProgramFolderWritable = true;
    RecentFiles.clear();
    temp_.MakeFolder("work");
    temp_.MakeFolder("prefs");
  }
  void TearDown() override {
    main_.reset();
    DocumentFileName.clear();  // the program's document goes with it
    SetModalDialogs(nullptr);
    CalculationInProgress = false;
    AbortFlag = false;
    ClearErrorState();
    ResetShellState();
    MacroStart = false;
    MacroRecording = false;
    RecentFiles.clear();
    EXPECT_TRUE(dialogs_.Failures.isEmpty()) << dialogs_.Failures.join("; ").toStdString();
  }
  TZOV_D* Start(QStringList parameters = {}) {
    parameters.prepend("zov");
    main_ = StartProgram(parameters, ProgramStartOptions{false, false});
    PreferencesFileName = temp_.Path("prefs/ZOV.PRF");
    PrefFormatInfo.NFileList = 4;
    PrefFormatInfo.AutoSaveMinutes = 0;
    if (main_) main_->FixFileNameList();
    return main_.get();
  }
  TOwnerDrawMemo* Editor() const { return main_->EquationForm()->Editor; }
  std::string Text() const { return Editor()->PlainText(); }
  // Typing at the end of the text.
  void Type(const std::string& text) {
    QTextCursor cursor(Editor()->document());
    cursor.movePosition(QTextCursor::End);
    Editor()->setTextCursor(cursor);
    Editor()->textCursor().insertText(QStringFromCp1252(text));
  }
  // The name the engine gives a file of the temporary folder.
  std::string Name(const std::string& relative) const { return NameFromNative(temp_.Path(relative)); }
  void AnswerFile(const std::string& relative) {
    dialogs_.FileNames.push_back(relative.empty() ? QString() : QString::fromStdString(temp_.Path(relative)));
  }
  QStringList RecentItems() const {
    QStringList captions;
    for (QAction* a : main_->findChild<QMenu*>("File1")->actions())
      if (a->objectName().startsWith("RecentFile")) captions << a->text();
    return captions;
  }
  // Writes a document through Save As.
  void SaveAs(const std::string& relative) {
    AnswerFile(relative);
    main_->SaveAs1Click();
  }

  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
  std::unique_ptr<TZOV_D> main_;
};

TEST_F(FileCommands, SaveAsSaveNewAndOpenCarryTheDocumentAndTheCaption) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  Type("x = 2\ry = x + 1");
  EXPECT_FALSE(DocumentUnchanged);

  // Save of an untitled document asks for a name where the user's documents
  // are, never in the program folder.
  AnswerFile("work/Pump.zov");
  main->RunMenuCommand("Save1");
  ASSERT_EQ(dialogs_.FileDialogs.size(), 1u);
  EXPECT_EQ(dialogs_.FileDialogs[0].FilterIndex, 1);
  EXPECT_EQ(dialogs_.FileDialogs[0].DefaultExt, "ZOV");
  EXPECT_TRUE(dialogs_.FileDialogs[0].Filter.startsWith("ZOV file (*.ZOV)|*.ZOV|Library file"));
  EXPECT_FALSE(dialogs_.FileDialogs[0].Folder.isEmpty());
  EXPECT_NE(dialogs_.FileDialogs[0].Folder.toStdString(), NativeSpelling(ProgramFolder));
  const std::string pump = Name("work/Pump.zov");
  EXPECT_EQ(main->FileName, pump);
  ASSERT_TRUE(fs::exists(temp_.Path("work/Pump.zov")));
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_EQ(ApplicationTitle.str(), "Pump");
  EXPECT_EQ(main->windowTitle().toStdString(), "Pump: " + pump);
  EXPECT_EQ(main->Action("Save1")->text().toStdString(), "Save " + pump);
  EXPECT_EQ(RecentFiles, std::vector<std::string>{pump});
  EXPECT_EQ(RecentItems(), QStringList{QString::fromStdString("1. " + pump)});
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();

  // Save of a named document writes it without a dialog.
  Type("\rz = y*2");
  const std::string before = temp_.Read("work/Pump.zov");
  main->RunMenuCommand("SaveButton1");
  EXPECT_EQ(dialogs_.FileDialogs.size(), 1u);
  EXPECT_NE(temp_.Read("work/Pump.zov"), before);
  EXPECT_TRUE(DocumentUnchanged);

  // New: nothing to ask, an empty untitled document.
  main->RunMenuCommand("New1");
  EXPECT_TRUE(ui_.dialogs.empty());
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(main->FileName, "");
  EXPECT_EQ(main->windowTitle(), "ZOV (New)");
  EXPECT_FALSE(Editor()->document()->isModified());

  // Open brings the saved text back under its name.
  AnswerFile("work/Pump.zov");
  main->RunMenuCommand("OpenButton");
  ASSERT_EQ(dialogs_.FileDialogs.size(), 2u);
  EXPECT_EQ(dialogs_.FileDialogs[1].Title, "Open ZOV file");
  EXPECT_TRUE(dialogs_.FileDialogs[1].Filter.startsWith("ZOV (*.ZOV)|*.ZOV|Text (*.TXT)|*.TXT|"));
  EXPECT_EQ(Text(), "x = 2\ry = x + 1\rz = y*2");
  EXPECT_EQ(main->FileName, pump);
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_EQ(main->windowTitle().toStdString(), "Pump: " + pump);
  EXPECT_FALSE(main->EquationForm()->Editor->CanMUndo());
  EXPECT_TRUE(CompiledModelCurrent);  // compiled after opening
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();

  // Save As of a text document starts with the text filter in its folder.
  SaveAs("work/MODEL.TXT");
  main->FileName = Name("work/MODEL.TXT");
  AnswerFile("");
  main->SaveAs1Click();
  ASSERT_EQ(dialogs_.FileDialogs.size(), 4u);
  EXPECT_EQ(dialogs_.FileDialogs[3].FilterIndex, 4);
  EXPECT_EQ(dialogs_.FileDialogs[3].FileName, "MODEL.TXT");
  EXPECT_EQ(dialogs_.FileDialogs[3].Folder.toStdString(), temp_.Path("work"));
  EXPECT_NE(temp_.Read("work/MODEL.TXT").find("y = x + 1"), std::string::npos);
}

// File > Load Library adds the library's routines to what the model can
// call: the equations typed (saved or not), the document's unsaved state and
// the undo steps stay as they were, Save writes the model's equations, and
// Solve calls the library's function.
TEST_F(FileCommands, LoadLibraryKeepsTheTypedEquationsAndTheDocument) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  temp_.Write("work/mylib.lib", "FUNCTION sq(x)\r\nsq := x*x\r\nEND\r\n");
  Type("x + y = 3\ry - x = -1");
  AnswerFile("work/mine.txt");
  main->RunMenuCommand("Save1");
  ASSERT_TRUE(DocumentUnchanged);
  Type("\rz = sq(3) ");  // typed, not saved
  // An edit that Edit > Undo takes back: the blank typed last, cleared.
  ActiveChildWindow = main->EquationForm();
  Editor()->SetSelection(static_cast<Integer>(Text().size()) - 1, 1);
  main->RunMenuCommand("Clear1");
  const std::string typed = Text();
  ASSERT_EQ(typed.back(), ')');
  ASSERT_FALSE(DocumentUnchanged);
  ASSERT_TRUE(Editor()->CanMUndo());

  AnswerFile("work/mylib.lib");
  main->RunMenuCommand("LoadLibrary1");
  ASSERT_EQ(dialogs_.FileDialogs.size(), 2u);
  EXPECT_EQ(dialogs_.FileDialogs[1].Title, "Load Library");
  EXPECT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Text(), typed);
  EXPECT_FALSE(DocumentUnchanged) << "the typed equation is still unsaved";
  EXPECT_EQ(main->FileName, Name("work/mine.txt"));
  // The edits can still be undone, and redone.
  ASSERT_TRUE(Editor()->CanMUndo());
  main->RunMenuCommand("Undo1");
  EXPECT_EQ(Text(), typed + " ");
  main->RunMenuCommand("Redo1");
  EXPECT_EQ(Text(), typed);
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();

  // Save writes the model, every equation of it, over the document.
  main->RunMenuCommand("SaveButton1");
  EXPECT_TRUE(DocumentUnchanged);
  const std::string saved = temp_.Read("work/mine.txt");
  for (const char* equation : {"x + y = 3", "y - x = -1", "z = sq(3)"})
    EXPECT_NE(saved.find(equation), std::string::npos) << equation << " missing from: " << saved;
  EXPECT_EQ(saved.find("FUNCTION"), std::string::npos) << saved;

  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_TRUE(ModelSolved);
  const auto value = [](const char* name) {
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    return k > 0 ? static_cast<double>(MainBlock->Variable[k]->Value) : -1.0;
  };
  EXPECT_NEAR(value("x"), 2, 1e-9);  // x + y = 3, y - x = -1
  EXPECT_NEAR(value("y"), 1, 1e-9);
  EXPECT_NEAR(value("z"), 9, 1e-9);
  EXPECT_EQ(Text(), typed);
  ActiveChildWindow = nullptr;
}

// A document found under another letter case is that file: it is the one a
// plain Save replaces, and no second file of the name asked for appears.
TEST_F(FileCommands, OpenFindingACaseVariantTakesTheFilesName) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  temp_.Write("work/m.txt", "x = 2\r\n");
  main->OpenFileName(Name("work/M.txt"));
  ASSERT_EQ(Text(), "x = 2\r");
  EXPECT_EQ(main->FileName, Name("work/m.txt"));
  EXPECT_EQ(DocumentFileName, Name("work/m.txt"));
  EXPECT_EQ(main->windowTitle().toStdString(), "m.txt: " + Name("work/m.txt"));
  Type("y = x");
  main->RunMenuCommand("SaveButton1");
  EXPECT_FALSE(fs::exists(temp_.Path("work/M.txt")));
  EXPECT_NE(temp_.Read("work/m.txt").find("y = x"), std::string::npos);
}

// What is printed after New is untitled: neither the job nor the offered PDF
// file takes the name of the document that went.
TEST_F(FileCommands, NewForgetsTheNameThePrintOutTakes) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  Type("x = 2");
  SaveAs("work/Pump.zov");
  EXPECT_EQ(OfferedPdfName(), "Pump.pdf");
  // A long path leaves the spooler the file's name alone.
  const std::string path = Name("work/Pump.zov");
  EXPECT_EQ(PrintJobTitle(), path.size() > 72 ? "Pump.zov" : path);

  main->RunMenuCommand("New1");
  EXPECT_EQ(main->FileName, "");
  EXPECT_EQ(OfferedPdfName(), "Untitled.pdf");
  EXPECT_EQ(PrintJobTitle(), "(Untitled)");
}

// Open and Save As start where the user's documents are: the open
// document's folder, else the default document folder, else the working
// folder; never the folder that happens to be current.
TEST_F(FileCommands, FileDialogsStartInTheDocumentOrWorkingFolder) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  const auto heldFolders = PreferenceFolders;
  const std::string heldWorking = WorkingFolder;
  WorkingFolder = NameFromNative(temp_.MakeFolder("working"));
  PreferenceFolders.assign(3, std::string());
  AnswerFile("");
  main->RunMenuCommand("OpenButton");
  PreferenceFolders[0] = NameFromNative(temp_.MakeFolder("docs"));
  AnswerFile("");
  main->RunMenuCommand("OpenButton");
  Type("x = 1");
  SaveAs("work/m.zov");
  AnswerFile("");
  main->RunMenuCommand("OpenButton");
  AnswerFile("");
  main->SaveAs1Click();
  ASSERT_EQ(dialogs_.FileDialogs.size(), 5u);
  EXPECT_EQ(dialogs_.FileDialogs[0].Folder.toStdString(), temp_.Path("working"));
  EXPECT_EQ(dialogs_.FileDialogs[1].Folder.toStdString(), temp_.Path("docs"));
  EXPECT_EQ(dialogs_.FileDialogs[2].Folder.toStdString(), temp_.Path("docs"));  // the first Save As
  EXPECT_EQ(dialogs_.FileDialogs[3].Folder.toStdString(), temp_.Path("work"));
  EXPECT_EQ(dialogs_.FileDialogs[4].Folder.toStdString(), temp_.Path("work"));
  PreferenceFolders = heldFolders;
  WorkingFolder = heldWorking;
}

// With nothing chosen in the preferences (the working folder is the program
// folder, as at start) every file dialog starts in the open document's
// folder, else in the folder last chosen in, else in the user's documents
// folder, else at home; a dialog offered the program folder falls back too.
TEST_F(FileCommands, FileDialogsNeverStartInTheProgramFolder) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  const auto heldFolders = PreferenceFolders;
  const std::string heldWorking = WorkingFolder;
  PreferenceFolders.assign(3, std::string());
  WorkingFolder = ProgramFolder;
  ScopedEnvVar home("HOME", temp_.MakeFolder("home"));
  const std::string documents = temp_.MakeFolder("home/Documents");
  const QString program = QString::fromStdString(NativeSpelling(ProgramFolder));
  auto startedIn = [this](size_t n) { return dialogs_.FileDialogs.at(n).Folder.toStdString(); };

  AnswerFile("");
  main->RunMenuCommand("OpenButton");
  EXPECT_EQ(startedIn(0), documents);
  Type("x = 1");
  temp_.MakeFolder("models");
  SaveAs("models/m.zov");  // the second dialog, untitled still
  EXPECT_EQ(startedIn(1), documents);
  // A document's folder serves the dialogs that are not about it too.
  AnswerFile("");
  main->RunMenuCommand("OpenLookupTable1");
  EXPECT_EQ(startedIn(2), temp_.Path("models"));
  // Untitled again: the folder last chosen in.
  main->RunMenuCommand("New1");
  AnswerFile("");
  main->RunMenuCommand("OpenLookupTable1");
  EXPECT_EQ(startedIn(3), temp_.Path("models"));
  AnswerFile("");
  ModalDialogs().OpenFileName(main, "Load", program, "All files|*", "");
  EXPECT_EQ(startedIn(4), temp_.Path("models"));
  // Without a last choice and without a documents folder: home.
  dialogs_.LastFolder.clear();
  std::filesystem::remove(documents);
  AnswerFile("");
  ModalDialogs().SaveFileName(main, "Save", program, "x.txt", "All files|*", "");
  EXPECT_EQ(startedIn(5), temp_.Path("home"));
  ASSERT_EQ(dialogs_.FileDialogs.size(), 6u);
  PreferenceFolders = heldFolders;
  WorkingFolder = heldWorking;
}

// A document too long for the editor is not opened: the empty model in its
// place is untitled, so that no save replaces the document with it.
TEST_F(FileCommands, ADocumentTooLongForTheEditorLeavesAnUntitledModel) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  const std::string text = "x = 1\r\n\"" + std::string(1400000, 'c') + "\"\r\n";
  temp_.Write("big.zov", text);
  AnswerFile("big.zov");
  main->Open1Click();
  EXPECT_EQ(ErrorNo, EditorCapacityError);
  EXPECT_EQ(main->FileName, "");
  ClearErrorState();
  AnswerFile("");  // Save As, cancelled
  main->Save1Click();
  EXPECT_TRUE(temp_.Read("big.zov") == text) << "the document was replaced";
  ClearErrorState();
}

TEST_F(FileCommands, SaveQuestionStopsTheCommandOnCancelAndOnAFailedSave) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  Type("a = 1");

  // Untitled, Cancel: New does nothing, not even the title.
  const std::string title = main->windowTitle().toStdString();
  ui_.answers = {mrCancel};
  main->New1Click();
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_EQ(ui_.dialogs[0].text, "Untitled file has changed. Save?");
  EXPECT_EQ(ui_.dialogs[0].buttons, unsigned(abYes | abNo | abCancel));
  EXPECT_EQ(Text(), "a = 1");
  EXPECT_EQ(main->windowTitle().toStdString(), title);

  // Yes, then Cancel in the Save As dialog: the save did not happen, New stops.
  ui_.dialogs.clear();
  ui_.answers = {mrYes};
  AnswerFile("");
  main->New1Click();
  EXPECT_EQ(Text(), "a = 1");
  EXPECT_FALSE(DocumentUnchanged);

  // A model with an error, named: Yes saves only after the check; No at
  // message 618 writes nothing and Open stops before its dialog.
  SaveAs("m.zov");
  const std::string saved = temp_.Read("m.zov");
  Type("\rb = = 2");
  ui_.dialogs.clear();
  ui_.answers = {mrYes};
  ui_.answer = mrNo;
  main->Open1Click();
  ASSERT_GE(ui_.dialogs.size(), 2u);
  EXPECT_EQ(ui_.dialogs[0].text, "File " + Name("m.zov") + " has changed.  Save?");
  EXPECT_EQ(ui_.texts.back(),
            "An error was encountered while checking the equations.  Continue the Save operation?");
  EXPECT_EQ(ui_.dialogs.back().buttons, unsigned(abYes | abNo));
  EXPECT_EQ(temp_.Read("m.zov"), saved);
  EXPECT_EQ(dialogs_.FileDialogs.size(), 2u);  // the two Save As dialogs, no open dialog
  EXPECT_EQ(Text(), "a = 1\rb = = 2");

  // Save As of that model, declined at 618: the caption already names the
  // new file, which is not written, and the document stays unsaved.
  ui_.dialogs.clear();
  SaveAs("other.zov");
  EXPECT_FALSE(fs::exists(temp_.Path("other.zov")));
  EXPECT_EQ(main->FileName, Name("other.zov"));
  EXPECT_EQ(main->windowTitle().toStdString(), "other: " + Name("other.zov"));
  EXPECT_FALSE(DocumentUnchanged);

  // No: the changes are dropped and New goes ahead.
  ui_.answers = {mrNo};
  ui_.answer = 0;
  main->New1Click();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(main->windowTitle(), "ZOV (New)");
  ClearErrorState();
}

TEST_F(FileCommands, BusyCommandsLeaveError58AndChangeNothing) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  Type("a = 1");
  CalculationInProgress = true;
  for (const char* name : {"New1", "Open1", "Save1", "SaveAs1"}) {
    ClearErrorState();
    main->RunMenuCommand(name);
    EXPECT_EQ(ErrorNo, 58) << name;
  }
  ClearErrorState();
  EXPECT_FALSE(main->SaveDocument());
  EXPECT_EQ(ErrorNo, 58);
  CalculationInProgress = false;
  EXPECT_TRUE(ui_.dialogs.empty());
  EXPECT_TRUE(dialogs_.FileDialogs.empty());
  EXPECT_EQ(Text(), "a = 1");
}

// Opening the file first in the list again keeps the menu's items; any
// change of the list, of a caption or of the limit builds them anew, and a
// kept item still opens its entry.
TEST_F(FileCommands, TheRecentItemsStayWhileTheListStaysTheSame) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  for (const char* f : {"e1.txt", "e&2.txt"}) temp_.Write(f, std::string("x = ") + (f[1] == '1' ? "1" : "2"));
  auto items = [main] {
    std::vector<QAction*> list;
    for (QAction* a : main->findChild<QMenu*>("File1")->actions())
      if (a->objectName().startsWith("RecentFile")) list.push_back(a);
    return list;
  };
  main->OpenFileName(Name("e1.txt"));
  main->OpenFileName(Name("e&2.txt"));
  const std::vector<QAction*> first = items();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0]->text().toStdString(), "1. " + Name("e&&2.txt"));

  main->OpenFileName(Name("e&2.txt"));
  EXPECT_EQ(items(), first);
  EXPECT_EQ(main->findChild<QMenu*>("File1")->actions().size(), 18 + 1 + 2);
  items()[1]->trigger();
  EXPECT_EQ(Text(), "x = 1");
  const std::vector<QAction*> moved = items();
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NE(moved[0], first[0]);
  EXPECT_EQ(moved[0]->text().toStdString(), "1. " + Name("e1.txt"));

  // Same length, another name: built anew.
  RecentFiles.back() = Name("e9.txt");
  main->FixFileNameList();
  ASSERT_EQ(items().size(), 2u);
  EXPECT_EQ(items()[0]->text().toStdString(), "1. " + Name("e9.txt"));
  PrefFormatInfo.NFileList = 0;
  main->FixFileNameList();
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(main->findChild<QMenu*>("File1")->actions().size(), 18);
}

TEST_F(FileCommands, RecentFilesKeepTheNewestFirstWithinTheLimit) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  PrefFormatInfo.NFileList = 3;
  for (const char* f : {"d1.txt", "d2.txt", "d3.txt", "d4.txt"}) temp_.Write(f, std::string("x = ") + f[1]);
  for (const char* f : {"d1.txt", "d2.txt", "d3.txt", "d4.txt"}) main->OpenFileName(Name(f));
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{Name("d2.txt"), Name("d3.txt"), Name("d4.txt")}));
  EXPECT_EQ(RecentItems(), (QStringList{QString::fromStdString("1. " + Name("d4.txt")),
                                        QString::fromStdString("2. " + Name("d3.txt")),
                                        QString::fromStdString("3. " + Name("d2.txt"))}));
  // The File menu: 18 fixed items, a separator, the list.
  EXPECT_EQ(main->findChild<QMenu*>("File1")->actions().size(), 18 + 1 + 3);

  // An item opens its entry, which moves to the top.
  for (QAction* a : main->findChild<QMenu*>("File1")->actions())
    if (a->objectName() == "RecentFile3") a->trigger();
  EXPECT_EQ(main->FileName, Name("d2.txt"));
  EXPECT_EQ(Text(), "x = 2");
  EXPECT_EQ(RecentItems().front().toStdString(), "1. " + Name("d2.txt"));

  // A name of three characters is read but not listed.
  const std::string folder = GetCurrentFolder();
  SetCurrentFolder(temp_.Root());
  temp_.Write("x.t", "q = 1");
  main->OpenFileName("x.t");
  SetCurrentFolder(folder);
  EXPECT_EQ(Text(), "q = 1");
  EXPECT_EQ(RecentFiles.size(), 3u);
  EXPECT_EQ(std::count(RecentFiles.begin(), RecentFiles.end(), "x.t"), 0);

  // An entry whose file is gone: message 515 and the entry leaves the list.
  fs::remove(temp_.Path("d3.txt"));
  ui_.dialogs.clear();
  main->OpenFileItem(0);  // d3, the oldest
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_EQ(ui_.dialogs[0].text, Name("d3.txt") + " no longer exists");
  EXPECT_EQ(ui_.dialogs[0].type, AlertDialogType::Warning);
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{Name("d4.txt"), Name("d2.txt")}));
  EXPECT_EQ(RecentItems().size(), 2);
  EXPECT_EQ(Text(), "q = 1");

  // A file that cannot be read leaves the document, its name and the list alone.
  ui_.dialogs.clear();
  main->OpenFileName(Name("missing.zov"));
  ASSERT_FALSE(ui_.dialogs.empty());
  EXPECT_EQ(ui_.dialogs[0].text, Name("missing.zov") + " was not found.");
  EXPECT_EQ(main->FileName, "x.t");
  EXPECT_EQ(Text(), "q = 1");
  EXPECT_EQ(RecentFiles.size(), 2u);
  ClearErrorState();

  // Save As of a listed name leaves the list as it is.
  SaveAs("d2.txt");
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{Name("d4.txt"), Name("d2.txt")}));

  // No list at all: only the fixed items.
  PrefFormatInfo.NFileList = 0;
  main->FixFileNameList();
  EXPECT_EQ(main->findChild<QMenu*>("File1")->actions().size(), 18);
}

// The older no-unit-check comment: line numbers each ended by a blank; the
// first item that is no number or names no equation ends the list.
TEST_F(FileCommands, OlderNoUnitCheckCommentIsTakenOutAndApplied) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  temp_.Write("old.txt", "x = 2\ry = x + 1\rz = y");
  main->OpenFileName(Name("old.txt"));
  ASSERT_TRUE(CompiledModelCurrent);
  struct Case {
    const char* comment;
    std::vector<Integer> unchecked;
  };
  const Case cases[] = {
      {"{$NC$2 }", {2}},
      {"{$NC$ 1  3 }", {1, 3}},
      {"{$NC$1 z 3 }", {1}},
      {"{$NC$9 2 }", {}},
      {"{$NC$3}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    for (EquationRec* e = MainBlock->FirstEqnHndl; e != nullptr; e = e->NextEqn) e->DoCheckUnits = true;
    Type(std::string("\r") + c.comment);
    main->FixNoUnitCheckInfo();
    EXPECT_EQ(Text(), "x = 2\ry = x + 1\rz = y\r");
    EXPECT_TRUE(DocumentUnchanged);
    EXPECT_EQ(Editor()->SelStart(), 0);
    std::vector<Integer> unchecked;
    for (EquationRec* e = MainBlock->FirstEqnHndl; e != nullptr; e = e->NextEqn)
      if (!e->DoCheckUnits) unchecked.push_back(e->LineNo);
    EXPECT_EQ(unchecked, c.unchecked);
    QTextCursor cursor(Editor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
  }
}

TEST_F(FileCommands, AutomaticSavingWritesTheCopyBesideAndNeverMarksTheDocumentSaved) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);

  PrefFormatInfo.AutoSaveMinutes = 5;
  main->StartAutoSaveTimer();
  ASSERT_NE(main->AutoSaveTimer, nullptr);
  EXPECT_TRUE(main->AutoSaveTimer->isActive());
  EXPECT_EQ(main->AutoSaveTimer->interval(), 5 * 60000);

  // Untitled: the prompt; Save File As cancelled shows it again; Disable stops.
  Type("a = 1");
  int prompts = 0;
  dialogs_.Expect("AutoSaveDlg", [&](QDialog& d) {
    ++prompts;
    EXPECT_EQ(d.windowTitle(), "Message from  AutoSave");
    return int(QDialog::Accepted);
  });
  AnswerFile("");
  dialogs_.Expect("AutoSaveDlg", [&](QDialog&) {
    ++prompts;
    return int(QDialog::Rejected);
  });
  main->AutoSaveTimerTimer();
  EXPECT_EQ(prompts, 2);
  EXPECT_FALSE(main->AutoSaveTimer->isActive());
  EXPECT_EQ(main->FileName, "");

  // Untitled, named through the prompt: the timer runs again.
  dialogs_.Expect("AutoSaveDlg", [](QDialog&) { return int(QDialog::Accepted); });
  AnswerFile("work/PUMP.ZOV");
  Type(" ");
  main->AutoSaveTimerTimer();
  EXPECT_EQ(main->FileName, Name("work/PUMP.ZOV"));
  EXPECT_TRUE(main->AutoSaveTimer->isActive());

  // Titled and edited: the copy "~PUMP.ZOV" beside it; the document file,
  // its saved state and the selection stay.
  Type("\rb = 2");
  Editor()->SetSelection(2, 3);
  const std::string document = temp_.Read("work/PUMP.ZOV");
  main->AutoSaveTimerTimer();
  EXPECT_EQ(main->AutoSaveFileName, Name("work/~PUMP.ZOV"));
  ASSERT_TRUE(fs::exists(temp_.Path("work/~PUMP.ZOV")));
  EXPECT_EQ(temp_.Read("work/PUMP.ZOV"), document);
  EXPECT_NE(temp_.Read("work/~PUMP.ZOV"), document);
  EXPECT_FALSE(DocumentUnchanged);
  EXPECT_EQ(Editor()->SelStart(), 2);
  EXPECT_EQ(Editor()->SelLength(), 3);

  // Nothing typed since, or a macro being recorded: no copy.
  fs::remove(temp_.Path("work/~PUMP.ZOV"));
  Editor()->document()->setModified(false);
  main->AutoSaveTimerTimer();
  EXPECT_FALSE(fs::exists(temp_.Path("work/~PUMP.ZOV")));
  Type(" ");
  MacroRecording = true;
  main->AutoSaveTimerTimer();
  EXPECT_FALSE(fs::exists(temp_.Path("work/~PUMP.ZOV")));
  MacroRecording = false;

  // Opening another document deletes the copy.
  main->AutoSaveTimerTimer();
  ASSERT_TRUE(fs::exists(temp_.Path("work/~PUMP.ZOV")));
  temp_.Write("next.txt", "c = 3");
  main->OpenFileName(Name("next.txt"));
  EXPECT_FALSE(fs::exists(temp_.Path("work/~PUMP.ZOV")));
  EXPECT_EQ(main->AutoSaveFileName, "");
  EXPECT_TRUE(dialogs_.Steps.empty());
}

// A text model keeps the equations only: before one is written for a
// document holding more, the person hears what would go and may save a
// document instead; Cancel writes nothing and keeps the name.
TEST_F(FileCommands, SavingATextModelOfADocumentHoldingMoreAsksFirst) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  Type("y = 2 * x\rx = 1");
  ASSERT_NE(OpenTableStore(TableKindLookup)->AddTable("Lk", 2, 2), nullptr);
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  report->Editor->insertPlainText("Pump sizing");

  ui_.answers = {mrCancel};
  AnswerFile("x.txt");
  EXPECT_FALSE(main->SaveDocumentAs());
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_EQ(ui_.dialogs[0].text,
            "x.txt is a text model: it holds the equations only, and the Lookup table Lk and the Report would not "
            "be kept.  Save as a ZOV document instead?");
  EXPECT_EQ(ui_.dialogs[0].buttons, unsigned(abYes | abNo | abCancel));
  EXPECT_FALSE(fs::exists(temp_.Path("x.txt")));
  EXPECT_EQ(main->FileName, "");

  // No: written as asked.
  ui_.answers = {mrNo};
  AnswerFile("x.txt");
  EXPECT_TRUE(main->SaveDocumentAs());
  EXPECT_TRUE(fs::exists(temp_.Path("x.txt")));
  EXPECT_EQ(main->FileName, Name("x.txt"));

  // Ctrl+S of the text model (and Yes on leaving): Yes saves a document instead.
  Type("\rz = 3");
  ui_.answers = {mrYes};
  AnswerFile("x.zov");
  EXPECT_TRUE(main->SaveDocument());
  EXPECT_EQ(ui_.dialogs.size(), 3u);
  EXPECT_TRUE(fs::exists(temp_.Path("x.zov")));
  EXPECT_EQ(main->FileName, Name("x.zov"));
  EXPECT_EQ(ReadFileText(temp_.Path("x.txt")).find("z = 3"), std::string::npos);

  // The equations alone are written without a word.
  CloseTableStore(TableKindLookup);
  report->Editor->clear();
  AnswerFile("y.txt");
  EXPECT_TRUE(main->SaveDocumentAs());
  EXPECT_EQ(ui_.dialogs.size(), 3u);
  EXPECT_TRUE(fs::exists(temp_.Path("y.txt")));
}

TEST_F(FileCommands, ExitAsksToSaveWritesThePreferencesAndDeletesTheCopy) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  SaveAs("e.zov");
  Type("q = 1");
  PrefFormatInfo.AutoSaveMinutes = 1;
  main->StartAutoSaveTimer();
  main->AutoSaveTimerTimer();
  ASSERT_TRUE(fs::exists(temp_.Path("~e.zov")));

  // Cancel, by the menu and by the close box: the program goes on.
  ui_.answers = {mrCancel, mrCancel};
  main->RunMenuCommand("Exit1");
  EXPECT_FALSE(main->DidMenuExit);
  EXPECT_TRUE(main->isVisible());
  main->close();
  EXPECT_FALSE(main->DidMenuExit);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(ui_.dialogs.size(), 2u);
  EXPECT_EQ(Text(), "q = 1");

  // No: the program ends, the copy goes, the preferences keep the recent files.
  ui_.answers = {mrNo};
  main->Exit1Click();
  EXPECT_TRUE(main->DidMenuExit);
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(fs::exists(temp_.Path("~e.zov")));
  EXPECT_EQ(temp_.Read("e.zov").find("q = 1"), std::string::npos);
  ASSERT_TRUE(fs::exists(temp_.Path("prefs/ZOV.PRF")));
  RecentFiles.clear();
  ASSERT_TRUE(ReadPreferences(temp_.Path("prefs/ZOV.PRF")));
  EXPECT_EQ(RecentFiles, std::vector<std::string>{Name("e.zov")});
}

TEST_F(FileCommands, CommandLineDocumentOpensAtStart) {
  temp_.Write("start/Model.txt", "w = 4");
  TZOV_D* main = Start({QString::fromStdString(temp_.Path("start/Model.txt"))});
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Text(), "w = 4");
  EXPECT_EQ(main->FileName, Name("start/Model.txt"));
  EXPECT_EQ(main->windowTitle().toStdString(), "Model.txt: " + Name("start/Model.txt"));
  EXPECT_TRUE(DocumentUnchanged);
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();
}

// The example model is what the program writes when the model is typed and
// saved; it opens without a message.
std::string WriteExampleModel(TZOV_D& main, TScriptedDialogs& dialogs, const std::string& native) {
  TDocumentHost fresh;  // no window records of earlier documents
  SetDocumentHost(&fresh);
  main.New1Click();
  main.EquationForm()->Editor->SetPlainText(PumpModel);
  dialogs.FileNames.push_back(QString::fromStdString(native));
  main.SaveAs1Click();
  SetDocumentHost(nullptr);
  return ReadFileText(native);
}

TEST_F(FileCommands, ExampleModelIsWhatTheWriterMakesAndOpens) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  const std::string example = std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV";
  const std::string written = WriteExampleModel(*main, dialogs_, temp_.Path("Pump.ZOV"));
  EXPECT_EQ(ReadFileText(example), written) << "run the disabled test RegenerateExampleModel";
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();

  main->New1Click();
  main->OpenFileName(NameFromNative(example));
  EXPECT_EQ(Text(), PumpModel);
  EXPECT_TRUE(CompiledModelCurrent);
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();
}

// Run with --gtest_also_run_disabled_tests to write examples/Pump.ZOV afresh.
TEST_F(FileCommands, DISABLED_RegenerateExampleModel) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  const std::string written = WriteExampleModel(*main, dialogs_, temp_.Path("Pump.ZOV"));
  ASSERT_FALSE(written.empty());
  WriteFileText(std::string(ZOV_SOURCE_DIR) + "/examples/Pump.ZOV", written);
}

}  // namespace
