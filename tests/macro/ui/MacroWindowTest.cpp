// The Macro window in the running program: recording, comments, lock, saving
// and loading macro files, playing, Find, $INCLUDE, and the message dialog.
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include "support/RunningProgramFixture.h"
#include "support/RecordingUi.h"
#include "app/QtMacroHost.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "macro/MacroInterpreter.h"
#include "macro/RecordingGaps.h"
#include "macro/ui/TMacroMessage.h"
#include "macro/ui/TMacroWindow.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "uikit/ModalDialogs.h"
#include "windows/ui/FindDialogs.h"

namespace {

using Lines = std::vector<std::string>;

class MacroWindowTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    if (HasFatalFailure()) return;
    heldFolder_ = GetCurrentFolder();
    SetCurrentFolder(temp.Root());
    SetMacroHost(&host);
    SetProgramMacroHost(&host);
  }
  void TearDown() override {
    main.reset();
    SetProgramMacroHost(nullptr);
    SetMacroHost(nullptr);
    MacroRecording = false;
    MacroRun.FileName.clear();
    MacroRun.WindowFileName.clear();
    SetCurrentFolder(heldFolder_);
    RunningProgramTest::TearDown();
  }
  // File > Open or Create Macro File with name chosen.
  TMacroWindow* OpenMacro(const std::string& name) {
    dialogs.FileNames.push_back(QString::fromStdString(name));
    main->MakeMacro1Click();
    return MacroWindow;
  }
  // The colour the editor shows at a position of a line.
  QColor ColourAt(TMacroWindow* window, int line, int column) {
    const QTextBlock block = window->MacroMemo->document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
      if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
    return QColor();
  }

  TQtMacroHost host;

 private:
  std::string heldFolder_;
};

TEST_F(MacroWindowTest, OpenOrCreateRecordsUntilClosedAndLockStopsRecording) {
  TMacroWindow* window = OpenMacro(temp.Path("test"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(MacroRun.WindowFileName, NameFromNative(temp.Path("test.zmf")));
  EXPECT_TRUE(MacroRecording);
  EXPECT_TRUE(window->Lines().empty());
  EXPECT_TRUE(window->windowTitle().endsWith("test.zmf")) << window->windowTitle().toStdString();
  main->File1Click();
  EXPECT_EQ(main->Action("MakeMacro1")->text(), "Close Macro");
  main->UpdateWindowsMenu();
  EXPECT_TRUE(main->Action("MacroWindow1")->isEnabled());

  // The equations typed are no line of it: its first line says so.
  equations->Editor->SetPlainText("x = 1");
  main->Solve1Click();
  const std::string note = RecordingGapNote(TypedEquationsGap);
  EXPECT_EQ(window->Lines(), (Lines{note, "Solve"}));
  window->LockBClick();
  EXPECT_TRUE(window->Locked());
  main->Solve1Click();
  EXPECT_EQ(window->Lines(), (Lines{note, "Solve"}));
  window->LockBClick();
  main->Solve1Click();
  EXPECT_EQ(window->Lines(), (Lines{note, "Solve", "Solve"}));

  // Close Macro: the window goes (its text saved when the user agrees).
  ui.answers.push_back(mrYes);
  main->MakeMacro1Click();
  EXPECT_EQ(MacroWindow, nullptr);
  EXPECT_FALSE(MacroRecording);
  EXPECT_EQ(ReadFileText(temp.Path("test.zmf")), note + "\r\nSolve\r\nSolve\r\n");
  main->UpdateWindowsMenu();
  EXPECT_FALSE(main->Action("MacroWindow1")->isEnabled());
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

// Open or Create Macro on an existing file opens it as it is: the file dialog
// asks no question whether to replace it.
TEST_F(MacroWindowTest, OpenOrCreateOpensAnExistingFileWithoutAReplaceQuestion) {
  temp.Write("old.zmf", "X = 1\r\nSOLVE\r\n");
  const QString path = QString::fromStdString(temp.Path("old.zmf"));
  TModalDialogs program;
  SetModalDialogs(&program);
  bool chosen = false, asked = false;
  QTimer answer;
  // Looks of the timer at a dialog that stays open once chosen: after many,
  // it is given up (however slowly a busy machine runs the timer).
  int stillOpen = 0;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        asked = true;
        box->done(QMessageBox::Yes);
      } else if (auto* files = qobject_cast<QFileDialog*>(w); files && (!chosen || ++stillOpen > 500)) {
        chosen = true;
        files->selectFile(path);
        // selectFile leaves the name alone while its field has the focus,
        // which the dialog may have got first: the name is typed as well.
        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) name->setText(QFileInfo(path).fileName());
        // Accepted from an event of its own: a question it asks then runs
        // its loop while this timer still looks for it.
        const bool late = stillOpen > 500;
        QTimer::singleShot(0, files, [files, late] {
          if (late) files->reject();
          else static_cast<QDialog*>(files)->accept();
        });
      }
    }
  });
  answer.start(20);
  main->MakeMacro1Click();
  answer.stop();
  SetModalDialogs(&dialogs);
  EXPECT_TRUE(chosen);
  EXPECT_FALSE(asked);
  ASSERT_NE(MacroWindow, nullptr);
  EXPECT_EQ(MacroWindow->Lines(), (Lines{"X = 1", "SOLVE"}));
  EXPECT_EQ(ReadFileText(temp.Path("old.zmf")), "X = 1\r\nSOLVE\r\n");
}

TEST_F(MacroWindowTest, ClosingTheWindowAsksToSaveAndEndsRecording) {
  TMacroWindow* window = OpenMacro(temp.Path("closed.zmf"));
  ASSERT_NE(window, nullptr);
  window->MacroMemoAdd("X = 1");
  ASSERT_NE(window->SubWindow(), nullptr);
  ui.answers.push_back(mrNo);
  window->SubWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MacroWindow, nullptr);
  EXPECT_FALSE(MacroRecording);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Save macro in file " + NameFromNative(temp.Path("closed.zmf")) + "?");
  EXPECT_FALSE(std::filesystem::exists(temp.Path("closed.zmf")));
  // Recording goes nowhere now.
  RecordMacroLine("Solve");
}

TEST_F(MacroWindowTest, LeavingAsksForTheMacroBeforeAnythingClosesAndCancelKeepsAll) {
  TMacroWindow* window = OpenMacro(temp.Path("lm.zmf"));
  ASSERT_NE(window, nullptr);
  window->MacroMemo->insertPlainText("x = 1");  // typed
  equations->Editor->setPlainText("y = 2");
  DocumentUnchanged = false;
  const std::string question = "Save macro in file " + NameFromNative(temp.Path("lm.zmf")) + "?";

  // The document's No, then the macro's Cancel (Escape): nothing closes.
  ui.answers = {mrNo, mrCancel};
  main->Exit1Click();
  EXPECT_FALSE(main->DidMenuExit);
  ASSERT_EQ(ui.dialogs.size(), 2u);
  EXPECT_EQ(ui.dialogs[1].text, question);
  EXPECT_EQ(ui.dialogs[1].buttons, unsigned(abYes | abNo | abCancel));
  ASSERT_EQ(MacroWindow, window);
  EXPECT_EQ(window->Lines(), Lines{"x = 1"});
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(equations->Editor->PlainText(), "y = 2");
  EXPECT_FALSE(DocumentUnchanged);
  // The session's end asks the same, and Cancel keeps it from ending.
  ui.answers = {mrNo, mrCancel};
  EXPECT_FALSE(main->WMQueryEndSession());
  EXPECT_TRUE(window->Modified());

  // Yes saves the macro while the program is still whole; closing asks no more.
  ui.dialogs.clear();
  ui.answers = {mrNo, mrYes};
  main->Exit1Click();
  EXPECT_TRUE(main->DidMenuExit);
  EXPECT_EQ(ReadFileText(temp.Path("lm.zmf")), "x = 1\r\n");
  main.reset();
  EXPECT_EQ(ui.dialogs.size(), 2u);
}

TEST_F(MacroWindowTest, CommentsToggleAndShowBlueUnlessLocked) {
  TMacroWindow* window = OpenMacro(temp.Path("c.zmf"));
  ASSERT_NE(window, nullptr);
  window->SetLines({"X = 1", "//Y = 2", "Z = 3 // note"});
  QTextCursor cursor(window->MacroMemo->document());
  cursor.setPosition(2);
  cursor.setPosition(9, QTextCursor::KeepAnchor);  // into the second line
  window->MacroMemo->setTextCursor(cursor);
  window->doMacroCommentClick();
  EXPECT_EQ(window->Lines(), (Lines{"//X = 1", "Y = 2", "Z = 3 // note"}));
  window->MacroMemo->undo();
  EXPECT_EQ(window->Lines(), (Lines{"X = 1", "//Y = 2", "Z = 3 // note"}));

  EXPECT_EQ(ColourAt(window, 1, 0), QColor(0, 0, 255));
  EXPECT_EQ(ColourAt(window, 2, 7), QColor(0, 0, 255));
  EXPECT_FALSE(ColourAt(window, 2, 2).isValid());  // the statement keeps the editor's colour
  window->SetLocked(true);
  EXPECT_EQ(ColourAt(window, 2, 2), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(ColourAt(window, 1, 0), QColor(0x80, 0x80, 0x80));
}

TEST_F(MacroWindowTest, LockedSaveWritesTheWindowLinesAndLoadingHonoursThem) {
  TMacroWindow* window = OpenMacro(temp.Path("m.zmf"));
  ASSERT_NE(window, nullptr);
  window->SetLines({"X = 1 // one", "SOLVE"});
  window->SetLocked(true);
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("saved.zmf")));
  window->SaveBClick();
  const std::string bytes = ReadFileText(temp.Path("saved.zmf"));
  const Lines lines = SplitTextLines(bytes);
  ASSERT_EQ(lines.size(), 4u) << bytes;
  EXPECT_EQ(lines[0], "//LOCKED");
  EXPECT_TRUE(lines[1].starts_with("//WINDOWSIZE ")) << lines[1];
  EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), (Lines{"X = 1 // one", "SOLVE"}));
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "SOLVE\r\n");
  EXPECT_EQ(window->Lines(), (Lines{"X = 1 // one", "SOLVE"}));
  EXPECT_FALSE(window->Modified());
  EXPECT_EQ(MacroRun.WindowFileName, NameFromNative(temp.Path("saved.zmf")));

  // Loading: locked, placed and sized, and neither line in the text.
  temp.Write("placed.zmf", "//LOCKED\r\n//WINDOWSIZE 20 30 400 120\r\nY = 2\r\n");
  MacroRun.WindowFileName = temp.Path("placed.zmf");
  main->CreateMacroWindow();
  window = MacroWindow;
  ASSERT_NE(window, nullptr);
  window->LoadMacroFile(temp.Path("placed.zmf"));
  EXPECT_TRUE(window->Locked());
  EXPECT_EQ(window->Lines(), (Lines{"Y = 2"}));
  ASSERT_NE(window->SubWindow(), nullptr);
  EXPECT_EQ(window->SubWindow()->pos(), QPoint(20, 30));
  EXPECT_EQ(window->size(), QSize(400, 120));
  EXPECT_FALSE(window->Modified());
}

// A macro file the window opened it saves back byte for byte: one it wrote
// in UTF-8 (its code page 1252 bytes would read as UTF-8, or a file name
// holds a character the code page lacks) as well as one in code page 1252.
TEST_F(MacroWindowTest, AnOpenedMacroFileSavesBackItsBytes) {
  const struct {
    const char* what;
    std::string bytes;
    std::string line;  // its first line in the window, as the engine holds it
  } files[] = {
      {"UTF-8 for a held text", "\xEF\xBB\xBFT$ = '\xC3\x83\xC2\xA9'\r\n", "T$ = '\xC3\xA9'"},
      {"a name outside the code page", "\xEF\xBB\xBFSAVE 'm\xC5\x82odel.zov'\r\n",
       "SAVE '" + NameFromNative("m\xC5\x82odel.zov") + "'"},
      {"code page 1252", "T$ = '\xE9'\r\n", "T$ = '\xE9'"},
  };
  TMacroWindow* window = OpenMacro(temp.Path("first.zmf"));
  ASSERT_NE(window, nullptr);
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    temp.Write("opened.zmf", f.bytes);
    window->SetLines({});
    window->LoadMacroFile(temp.Path("opened.zmf"));
    EXPECT_EQ(window->Lines(), (Lines{f.line}));
    ASSERT_TRUE(window->SaveIt(temp.Path("saved.zmf")));
    // Byte for byte but for a mark, which is not written again.
    const std::string unmarked = f.bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? f.bytes.substr(3) : f.bytes;
    EXPECT_EQ(ReadFileText(temp.Path("saved.zmf")), unmarked);
  }
}

TEST_F(MacroWindowTest, PlayRunsTheTextAndQuitThereOnlyLogs) {
  TMacroWindow* window = OpenMacro(temp.Path("p.zmf"));
  ASSERT_NE(window, nullptr);
  equations->Editor->SetPlainText("z = 2*Y");
  window->SetLines({"LOGFILENAME " + temp.Path("play.log"), "Y = 4", "QUIT", "SOLVE", "SAVESOL out.txt"});
  window->PlayB->setChecked(true);
  window->PlayBClick();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(host.ExitRequested);
  EXPECT_NE(MainForm(), nullptr);
  const std::string log = ReadFileText(temp.Path("play.log"));
  EXPECT_NE(log.find("Quitting"), std::string::npos) << log;
  EXPECT_NE(ReadFileText(temp.Path("out.txt")).find("z=8"), std::string::npos);
  // Afterwards: recording again, the Play button up, nothing playing.
  EXPECT_TRUE(MacroRecording);
  EXPECT_FALSE(MacroRunning);
  EXPECT_FALSE(window->PlayB->isChecked());

  // An error is shown and its line selected.
  window->SetLines({"X = 1", "MYCMD"});
  ui.dialogs.clear();
  window->PlayBClick();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Unrecognized command: MYCMD.");
  EXPECT_EQ(window->MacroMemo->textCursor().selectedText(), "MYCMD");
}

// Playing a macro that stops on an error changes nothing of it: leaving the
// program, its document saved on the way, asks nothing about the macro, and
// the exit's save is no line of it.
TEST_F(MacroWindowTest, AMacroOnlyPlayedIsNotAskedToBeSavedOnExit) {
  const std::string text = "X = 1\r\nMYCMD\r\nSOLVE\r\n";
  temp.Write("played.zmf", text);
  equations->Editor->SetPlainText("z = 2*Y");
  TMacroWindow* window = OpenMacro(temp.Path("played.zmf"));
  ASSERT_NE(window, nullptr);
  window->PlayBClick();
  QApplication::processEvents();
  ASSERT_EQ(ErrorNo, UnrecognizedMacroCommandError);
  ClearErrorState();
  ui.dialogs.clear();
  // The document's question: Yes, saved as m.zov.
  ui.answers = {mrYes, mrYes};
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("m.zov")));
  main->Exit1Click();
  EXPECT_EQ(window->Lines(), (Lines{"X = 1", "MYCMD", "SOLVE"}));
  main.reset();
  ASSERT_EQ(ui.dialogs.size(), 1u) << ui.dialogs.back().text;
  EXPECT_EQ(ui.dialogs[0].text, "Untitled file has changed. Save?");
  EXPECT_EQ(ReadFileText(temp.Path("played.zmf")), text);
  EXPECT_NE(temp.Read("m.zov").find("z = 2*Y"), std::string::npos);
}

// A save that fails in a played macro is told once: the run's message names
// the file and why, and the write itself shows nothing more.
TEST_F(MacroWindowTest, AFailedSaveIsShownOnce) {
  TMacroWindow* window = OpenMacro(temp.Path("f.zmf"));
  ASSERT_NE(window, nullptr);
  equations->Editor->SetPlainText("z = 2");
  const std::string missing = temp.Path("nosuch/model.zov");
  window->SetLines({"SAVE " + missing});
  ui.dialogs.clear();
  window->PlayBClick();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, missing + " was not saved: its folder does not exist.");
}

// The window's own Save that fails says why, as SAVE says it: a missing
// folder is no full disk.
TEST_F(MacroWindowTest, AFailedWindowSaveSaysWhy) {
  TMacroWindow* window = OpenMacro(temp.Path("w.zmf"));
  ASSERT_NE(window, nullptr);
  window->SetLines({"SOLVE"});
  const std::string missing = temp.Path("nosuch/saved.zmf");
  dialogs.FileNames.push_back(QString::fromStdString(missing));
  ui.dialogs.clear();
  window->SaveBClick();
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, NameFromNative(missing) + " was not saved: its folder does not exist.");
}

// The message of the line a run failed on stays in the window's status line
// until the next Play, whatever the log holds.
TEST_F(MacroWindowTest, AFailingLineShowsItsMessageInTheWindow) {
  TMacroWindow* window = OpenMacro(temp.Path("s.zmf"));
  ASSERT_NE(window, nullptr);
  window->resize(600, 150);
  equations->Editor->SetPlainText("x = y +");
  const struct {
    Lines lines;
    const char* status;
  } cases[] = {
      {{"LOGFILENAME " + temp.Path("s.log"), "SOLVE", "Y = 3"}, "Line 2: There is a syntax error in this equation."},
      {{"X = 1", "MYCMD"}, "Line 2: Unrecognized command: MYCMD."},
      {{"X = 1"}, ""},
  };
  for (const auto& c : cases) {
    window->SetLines(c.lines);
    window->PlayBClick();
    EXPECT_EQ(window->StatusLine->text().toStdString(), c.status);
    EXPECT_EQ(window->StatusLine->isVisibleTo(window), *c.status != 0) << c.status;
    if (*c.status) EXPECT_LE(window->MacroMemo->geometry().bottom(), window->StatusLine->geometry().top());
  }
}

TEST_F(MacroWindowTest, FindSearchesTheMacroWindow) {
  TMacroWindow* window = OpenMacro(temp.Path("f.zmf"));
  ASSERT_NE(window, nullptr);
  window->SetLines({"X = 1", "SOLVE", "Y = 2 // solve again"});
  ActiveChildWindow = window;
  dialogs.Expect("FindDialog", [](QDialog& dialog) {
    auto& find = static_cast<TFindDialog&>(dialog);
    find.FindWhat->setText("solve");
    find.FindNextClick();
    return int(QDialog::Accepted);
  });
  main->Find1Click();
  QTextCursor cursor = window->MacroMemo->textCursor();
  EXPECT_EQ(cursor.selectedText(), "SOLVE");
  EXPECT_EQ(cursor.selectionStart(), 6);
  // Find Next goes on to the next match, then finds no more.
  main->Next1Click();
  EXPECT_EQ(window->MacroMemo->textCursor().selectionStart(), 21);
  main->Next1Click();
  EXPECT_EQ(window->MacroMemo->textCursor().selectionStart(), 21);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(MacroWindowTest, IncludedMacroFileShowsInTheMacroWindow) {
  temp.Write("run.zmf", "//WINDOWSIZE 0 0 300 90\r\nX = 1\r\nSOLVE\r\n");
  equations->Editor->SetPlainText("$INCLUDE run.zmf\rx = 1");
  main->Solve1Click();
  ASSERT_NE(MacroWindow, nullptr);
  EXPECT_EQ(MacroWindow->Lines(), (Lines{"X = 1", "SOLVE"}));
  EXPECT_TRUE(MacroRecording);
  EXPECT_TRUE(SameTextNoCase(ExtractFileName(MacroRun.WindowFileName), "run.zmf"));
  // The same file again leaves the window as it is.
  TMacroWindow* first = MacroWindow;
  first->MacroMemoAdd("Z = 3");
  main->Solve1Click();
  EXPECT_EQ(MacroWindow, first);
}

TEST_F(MacroWindowTest, MessageDialogButtons) {
  dialogs.Expect("MacroMessage", [](QDialog& dialog) {
    auto& message = static_cast<TMacroMessage&>(dialog);
    EXPECT_EQ(message.windowTitle(), "Message from Macro");
    EXPECT_EQ(message.Button1->text(), "Yes");
    EXPECT_EQ(message.Button2->text(), "No");
    EXPECT_FALSE(message.Button3->isVisibleTo(&message));
    EXPECT_EQ(message.aMessage->toPlainText(), "Continue?");
    message.Button2->click();
    return message.result();
  });
  EXPECT_EQ(host.MessageDialog("Continue?", {"Yes", "No", ""}), 2);

  // One button sits in the middle.
  dialogs.Expect("MacroMessage", [](QDialog& dialog) {
    auto& message = static_cast<TMacroMessage&>(dialog);
    EXPECT_FALSE(message.Button2->isVisibleTo(&message));
    EXPECT_EQ(message.Button1->x(), message.Button3->x());
    message.Button1->click();
    return message.result();
  });
  EXPECT_EQ(host.MessageDialog("Finished, see www.example.com", {"Done", "", ""}), 1);
  // Where nobody sees the program the interpreter answers itself: no box opens.
  {
    RecordingUi offscreen;
    offscreen.showsWindows = false;
    ScopedUiHost screen(offscreen);
    RunMacroLine("X = MESSAGEDIALOG([Yes, No], Continue?)", false);
    EXPECT_EQ(offscreen.asked, 0);
  }
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

}  // namespace
