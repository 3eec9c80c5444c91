// The program's start: the main window with the Equations window, the key
// hook, the idle pass, the exit with its placement file, and a picture of the
// main window for a person to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTextCursor>
#include <QThread>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "analysis/ui/TSolveTableDlg.h"
#include "app/ProgramStart.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include <cmath>
#include <sstream>
#include "app/TZOV_D.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/ServiceState.h"
#include "documents/DefaultsFile.h"
#include "shell/ShellState.h"
#include "shell/WindowPlacement.h"
#include "solver/Progress.h"
#include "solver/SolverState.h"
#include "solver/ui/TProgressDlg.h"
#include "support/CountingProgressDlg.h"
#include "support/ProgramEnvironment.h"
#include "support/RecordingUi.h"
#include "support/ScopedSettings.h"
#include "support/TempFolder.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "tests/support/CpuTime.h"

namespace {

// Types text into a widget as key presses and releases ("\n" is Return).
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    int key = c.toUpper().unicode();
    QString t(c);
    if (c == '\n') {
      key = Qt::Key_Return;
      t = "\r";
    } else if (c == '\t') {
      key = Qt::Key_Tab;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
    QApplication::sendEvent(widget, &release);
  }
}

class ProgramStartFixture : public testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs_);
    ProgramFolderWritable = true;
  }
  void TearDown() override {
    main_.reset();
    SetModalDialogs(nullptr);
    CalculationInProgress = false;
    AbortFlag = false;
    ClearErrorState();
    ResetShellState();
    MacroStart = false;
    EXPECT_TRUE(dialogs_.Failures.isEmpty()) << dialogs_.Failures.join("; ").toStdString();
  }
  TZOV_D* Start(QStringList parameters = {}, int* exitStatus = nullptr) {
    parameters.prepend("zov");
    main_ = StartProgram(parameters, ProgramStartOptions{false, false, exitStatus});
    return main_.get();
  }
  TOwnerDrawMemo* Editor() const { return main_->EquationForm()->Editor; }

  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  RecordingUi ui_;
  ScopedUiHost host_{ui_};
  TScriptedDialogs dialogs_;
  std::unique_ptr<TZOV_D> main_;
};

TEST_F(ProgramStartFixture, ShowsTheMainWindowWithTheEquationsWindowFocused) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(MainForm(), main);
  EXPECT_EQ(WindowHost(), static_cast<TWindowHost*>(main));
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(main->windowTitle(), "ZOV");
  TEquationForm* equations = main->EquationForm();
  ASSERT_NE(equations, nullptr);
  EXPECT_EQ(WindowTable[1], equations);
  // The Solution window is made hidden at start; the windows of the
  // subsystems that are not built stay empty.
  ASSERT_NE(WindowTable[2], nullptr);
  EXPECT_FALSE(WindowTable[2]->IsVisible);
  ASSERT_NE(WindowTable[3], nullptr);
  EXPECT_FALSE(WindowTable[3]->IsVisible);
  ASSERT_NE(WindowTable[14], nullptr);
  EXPECT_FALSE(WindowTable[14]->IsVisible);
  ASSERT_NE(WindowTable[PlotWindowNo], nullptr);
  EXPECT_FALSE(WindowTable[PlotWindowNo]->IsVisible);
  ASSERT_NE(WindowTable[ReportWindowNo], nullptr);
  EXPECT_FALSE(WindowTable[ReportWindowNo]->IsVisible);
  ASSERT_NE(WindowTable[DiagramWindowNo], nullptr);
  EXPECT_FALSE(WindowTable[DiagramWindowNo]->IsVisible);
  ASSERT_NE(WindowTable[5], nullptr);
  EXPECT_FALSE(WindowTable[5]->IsVisible);
  for (Integer i = 4; i < 14; ++i)
    if (i != 5 && i != PlotWindowNo && i != ReportWindowNo && i != DiagramWindowNo)
      EXPECT_EQ(WindowTable[i], nullptr) << i;
  EXPECT_TRUE(equations->IsVisible);
  EXPECT_TRUE(equations->isVisible());
  EXPECT_EQ(equations->windowTitle(), "Equations Window");
  EXPECT_EQ(main->MdiArea()->currentSubWindow(), equations->SubWindow());
  EXPECT_EQ(main->focusWidget(), Editor());
  EXPECT_EQ(Editor()->textCursor().position(), 0);
  EXPECT_NE(main->FindDialog1, nullptr);
  EXPECT_NE(main->ReplaceDialog1, nullptr);
  EXPECT_EQ(EquationEditor() != nullptr, true);
  EXPECT_TRUE(DocumentUnchanged);
  // The Equations window fills the client area.
  const QSize client = main->MdiArea()->viewport()->size();
  EXPECT_GT(equations->SubWindow()->width(), client.width() / 2);
  EXPECT_GT(equations->SubWindow()->height(), client.height() / 2);
  EXPECT_TRUE(ui_.dialogs.empty()) << ui_.texts.front();

  main_.reset();
  EXPECT_EQ(EquationEditor(), nullptr);
  EXPECT_EQ(WindowTable[1], nullptr);
  EXPECT_EQ(MainForm(), nullptr);
  EXPECT_EQ(WindowHost(), nullptr);
}

TEST_F(ProgramStartFixture, TypedModelReachesTheEngineWithItsPositions) {
  ASSERT_NE(Start(), nullptr);
  TypeText(Editor(), "x = (a+1)\t[b]\ny = 2");
  TEquationEditorText* text = EquationEditor();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Text(), "x = (a+1)\t[b]\ry = 2");
  EXPECT_EQ(text->LineCount(), 2);
  EXPECT_EQ(text->LineStart(1), 14);
  EXPECT_EQ(text->LineFromChar(13), 0);  // the line break belongs to its line
  EXPECT_EQ(text->LineFromChar(14), 1);
  EXPECT_EQ(text->GetLine(0), "x = (a+1)\t[b]");
  EXPECT_EQ(text->GetLine(1), "y = 2");
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(ProgramStartFixture, CommandLineRequestsThatNeedLaterSubsystemsSaySo) {
  int status = 0;
  // A /SOLVE start has nobody to answer: it reports on standard error.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Start({"/SOLVE", "model.zov"}, &status), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(ui_.texts.empty()) << ui_.texts.front();
  // The document is missing: the reader says so, once.
  const std::size_t missing = said.find("model.zov was not found.");
  EXPECT_NE(missing, std::string::npos) << said;
  EXPECT_EQ(said.find("model.zov was not found.", missing + 1), std::string::npos) << said;
  EXPECT_EQ(said.find("Unexpected I/O error"), std::string::npos) << said;
  // Nothing is solved in place of the missing document.
  EXPECT_EQ(said.find("not available"), std::string::npos) << said;
  EXPECT_EQ(temp_.Read("config/zov/ZOV.ini"), "");  // started hidden: no placement written
  ui_.texts.clear();

  TZOV_D* main = Start({"/HIDE"});
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isMinimized());
  EXPECT_TRUE(ui_.texts.empty());
}

// A model too long for the editor is not opened: the start says so, and the
// person who started the program keeps it with an untitled empty model, so
// that no save replaces the document.
TEST_F(ProgramStartFixture, AModelTooLongForTheEditorLeavesAnUntitledModel) {
  const std::string text = "x = 1\r\n\"" + std::string(1400000, 'c') + "\"\r\n";
  const std::string model = temp_.Write("big.zov", text);
  int status = 0;
  TZOV_D* main = Start({QString::fromStdString(model)}, &status);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(ui_.texts.empty());
  EXPECT_NE(ui_.texts.back().find("This operation exceeds the 1310720 maximum character limit of the editor."),
            std::string::npos)
      << ui_.texts.back();
  EXPECT_TRUE(main->FileName.empty()) << main->FileName;
  EXPECT_TRUE(Editor()->toPlainText().isEmpty());
  EXPECT_TRUE(temp_.Read("big.zov") == text) << "the document was replaced";
}

// A /SOLVE start has nobody to press Continue: the progress window stays
// hidden and the solve of a block does not wait for it.
TEST_F(ProgramStartFixture, SolveStartOfABlockModelDoesNotWaitForContinue) {
  const std::string model = temp_.Write("block.txt", "x + y + z = 6\r\n2*x - y + z = 3\r\nx + 2*y - z = 2\r\n");
  SetProgressViewFactory(&CountingProgressDlg::Create);
  CountingProgressDlg::Waits = 0;
  EXPECT_EQ(Start({"/SOLVE", QString::fromStdString(model)}), nullptr);
  EXPECT_EQ(CountingProgressDlg::Waits, 0);
  EXPECT_TRUE(HideWindows);
  EXPECT_TRUE(ui_.texts.empty()) << ui_.texts.front();
  SetProgressViewFactory(nullptr);
  HideWindows = false;
}

// /SOLVETABLE: the Solve Table dialog of the document's table, its solve
// with the document's directives, then the end without a save question.
TEST_F(ProgramStartFixture, SolveTableStartSolvesTheDocumentsTableAndEnds) {
  const char* const model = "x^3 + x = P\ry = P*exp(-x/10)";
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  Editor()->SetPlainText(std::string(model) + "\r$SAVETABLE PARAMETRIC 'OUT.CSV' /N");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 10, 3), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  CurrentBlock = MainBlock;
  TDataLink* link = store->FirstDataLink;
  for (const char* name : {"P", "x", "y"}) {
    link->VarNo = FindVariable(name);
    link->Title = name;
    link = link->Next;
  }
  for (Integer r = 1; r <= 10; ++r) store->SetmyCell(store->MultipleTableID, 0, r, r, 1, 1);
  const std::string document = temp_.Path("m.zov");
  ASSERT_TRUE(WriteModelDocument(document, false));
  main_.reset();
  CloseAllTableStores();
  ui_.texts.clear();

  // Nobody is there to answer the Solve Table dialog: the start takes its
  // choices as it opens (a dialog shown would be a failure of the script).
  int status = -1;
  EXPECT_EQ(Start({"/SOLVETABLE", QString::fromStdString(document)}, &status), nullptr);
  EXPECT_EQ(status, 0);
  // No question about saving the solved document, nor any other message.
  EXPECT_TRUE(ui_.texts.empty()) << ui_.texts.front();
  std::vector<std::string> lines;
  {
    std::istringstream in(temp_.Read("OUT.CSV"));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line.back() == '\r') line.pop_back(), lines.push_back(line);
      else lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_NE(lines[0].find('P'), std::string::npos);
  EXPECT_NE(lines[0].find('y'), std::string::npos);
  // Each run equals a direct solve with its P given, to the digits the
  // column's format writes.
  for (Integer r : {1, 7, 10}) {
    CloseAllTableStores();
    ASSERT_NE(Start(), nullptr);
    Editor()->SetPlainText(std::string(model) + "\rP = " + std::to_string(r));
    main_->RunMenuCommand("Solve1");
    ASSERT_EQ(ErrorNo, 0);
    CurrentBlock = MainBlock;
    const Extended y = MainBlock->Variable[FindVariable("y")]->Value;
    std::istringstream row(lines[static_cast<std::size_t>(r)]);
    std::vector<double> cells;
    for (std::string cell; std::getline(row, cell, ListSeparator);) cells.push_back(std::stod(cell));
    ASSERT_EQ(cells.size(), 3u) << lines[static_cast<std::size_t>(r)];
    EXPECT_EQ(cells[0], r);
    EXPECT_NEAR(cells[2], double(y), 5.0001e-4) << r;
    main_.reset();
  }
}

// A run nobody attends leaves the person's preferences file as it was: the
// step settings its model put in force are no choice of the person's. The
// person's own exit still writes what the person changed.
TEST_F(ProgramStartFixture, UnattendedRunsLeaveThePreferencesFileAsItWas) {
  const ScopedActiveSettings settings;
  const ScopedValue<FormatInfoRec> preferences(PrefFormatInfo, PrefFormatInfo);
  ASSERT_NE(Start(), nullptr);
  main_->Exit1Click();
  main_.reset();
  const std::string before = temp_.Read("config/zov/ZOV.PRF");
  ASSERT_FALSE(before.empty());

  // A document whose model sets the integration steps, with a table to solve.
  ASSERT_NE(Start(), nullptr);
  Editor()->SetPlainText("$IntegralAutoStep VARY=1 MIN=1000 MAX=100000\rx = 2*P");
  main_->RunMenuCommand("ChecKFormat1");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 2), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  CurrentBlock = MainBlock;
  store->FirstDataLink->VarNo = FindVariable("P");
  store->FirstDataLink->Next->VarNo = FindVariable("x");
  for (Integer r = 1; r <= 3; ++r) store->SetmyCell(store->MultipleTableID, 0, r, r, 1, 1);
  const std::string document = temp_.Path("s2.zov");
  ASSERT_TRUE(WriteModelDocument(document, false));
  main_.reset();
  CloseAllTableStores();

  const std::string model = temp_.Write("s2.txt", "$IntegralAutoStep VARY=1 MIN=1000 MAX=100000\r\nx = 2*P\r\nP = 2\r\n");
  for (const auto& [road, file] : {std::pair{"/SOLVE", model}, std::pair{"/SOLVETABLE", document}}) {
    int status = -1;
    EXPECT_EQ(Start({road, QString::fromStdString(file)}, &status), nullptr);
    EXPECT_EQ(status, 0) << road;
    EXPECT_EQ(temp_.Read("config/zov/ZOV.PRF"), before) << road;
    CloseAllTableStores();
  }

  ASSERT_NE(Start(), nullptr);
  ASSERT_NE(PrefFormatInfo.AutoSaveMinutes, 17);
  PrefFormatInfo.AutoSaveMinutes = 17;
  main_->Exit1Click();
  main_.reset();
  EXPECT_NE(temp_.Read("config/zov/ZOV.PRF"), before);
  PrefFormatInfo.AutoSaveMinutes = 0;
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(PrefFormatInfo.AutoSaveMinutes, 17);
}

TEST_F(ProgramStartFixture, EscAbortsOnlyWhileBusyAndTheKeypadFollowsTheSeparator) {
  ASSERT_NE(Start(), nullptr);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(Editor(), &esc);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(AbortFlag);

  CalculationInProgress = true;
  QApplication::sendEvent(Editor(), &esc);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(AbortFlag);
  CalculationInProgress = false;
  ClearErrorState();

  // A dialog that wants the keys to itself: the hook leaves them alone.
  DialogActive = true;
  CalculationInProgress = true;
  QApplication::sendEvent(Editor(), &esc);
  EXPECT_EQ(ErrorNo, 0);
  DialogActive = false;
  CalculationInProgress = false;

  const char held = DecimalSeparator;
  DecimalSeparator = ',';
  QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, ".");
  QApplication::sendEvent(Editor(), &point);
  DecimalSeparator = '.';
  QApplication::sendEvent(Editor(), &point);
  DecimalSeparator = held;
  EXPECT_EQ(EquationEditor()->Text(), ",.");
}

TEST_F(ProgramStartFixture, IdleClearsTheCalculatingFlagOnlyOutsideEveryCommand) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  {
    CommandGuard command;
    main->Idle();
    EXPECT_TRUE(CalculationInProgress);  // a modal loop inside a running command
  }
  main->Idle();
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_EQ(ActiveChildWindow, main->EquationForm());

  // The edit buttons follow the selection of the Equations window.
  TypeText(Editor(), "abc");
  QTextCursor cursor = Editor()->textCursor();
  cursor.setPosition(0);
  Editor()->setTextCursor(cursor);
  main->Idle();
  if (QAction* cut = main->Action("Cutbutton1")) EXPECT_FALSE(cut->isEnabled());
  if (QAction* save = main->Action("SaveButton1")) EXPECT_TRUE(save->isEnabled());  // edited
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  Editor()->setTextCursor(cursor);
  main->Idle();
  if (QAction* cut = main->Action("Cutbutton1")) EXPECT_TRUE(cut->isEnabled());
  if (QAction* copy = main->Action("CopyButton1")) EXPECT_TRUE(copy->isEnabled());
  if (QAction* hilite = main->Action("doHiliteBtn")) EXPECT_TRUE(hilite->isEnabled());
}

// Counts the timer events the application delivers.
class TimerEventCounter : public QObject {
 public:
  int count = 0;
  QStringList receivers;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Timer) {
      ++count;
      QString name = QString::fromLatin1(watched->metaObject()->className());
      if (watched->parent() != nullptr) name += QString(" of ") + watched->parent()->metaObject()->className();
      if (auto* timer = qobject_cast<QTimer*>(watched)) name += QString(" every %1 ms").arg(timer->interval());
      receivers << name;
    }
    return false;
  }
};

// The idle program waits without waking: after an edit the idle pass runs,
// and then no timer fires until something happens.
TEST_F(ProgramStartFixture, TheIdleProgramWakesOnlyForEvents) {
  const int flashTime = QApplication::cursorFlashTime();
  ui_.showsWindows = false;
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  TypeText(Editor(), "x = 1");
  auto wait = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  wait(300);  // the passes the edit asked for
  TimerEventCounter counter;
  qApp->installEventFilter(&counter);
  wait(1500);
  qApp->removeEventFilter(&counter);
  // The wait's own timer and the idle pass or two its start asks for; an
  // idle pass every 100 ms woke the program 15 times.
  EXPECT_LE(counter.count, 4) << counter.receivers.join(", ").toStdString();
  QApplication::setCursorFlashTime(flashTime);
}

TEST_F(ProgramStartFixture, CaptionFollowsTitleAndDocument) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  ApplicationTitle = "ZOV(2)";
  main->setCaption();
  EXPECT_EQ(main->windowTitle(), "ZOV(2)");
  main->FileName = "/home/u/PUMP.ZOV";
  main->setCaption();
  EXPECT_EQ(main->windowTitle(), "ZOV(2): /home/u/PUMP.ZOV");
  EXPECT_EQ(main->LastCaption, "ZOV(2): /home/u/PUMP.ZOV");
  // One blank between the parts, none doubled.
  const Boolean complex = ActiveFormatInfo.doComplex;
  ActiveFormatInfo.doComplex = true;
  main->setCaption();
  ActiveFormatInfo.doComplex = complex;
  EXPECT_EQ(main->windowTitle(), "ZOV(2): /home/u/PUMP.ZOV - (Complex Mode)");
}

TEST_F(ProgramStartFixture, ExitWritesThePlacementAndTheNextStartReadsIt) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  main->showNormal();
  main->move(10, 20);
  main->resize(760, 500);  // inside the 800 x 600 screen of the tests
  main->Exit1Click();
  EXPECT_TRUE(main->DidMenuExit);
  EXPECT_FALSE(main->isVisible());
  auto placement = ParsePlacementText(temp_.Read("config/zov/ZOV.ini"));
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->State, 0);
  EXPECT_EQ(placement->Left, 10);
  EXPECT_EQ(placement->Top, 20);
  EXPECT_EQ(placement->Width, 760);
  EXPECT_EQ(placement->Height, 500);

  main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->pos(), QPoint(10, 20));
  EXPECT_EQ(main->size(), QSize(760, 500));
  // A maximised window leaves no file behind.
  main->showMaximized();
  main->close();  // the close box goes through Exit1Click
  EXPECT_TRUE(main->DidMenuExit);
  EXPECT_EQ(temp_.Read("config/zov/ZOV.ini"), "");
}

// The window a user left is the window the next start shows, however often
// the program starts; a window left above the screen comes back onto it.
TEST_F(ProgramStartFixture, PlacementSurvivesStartsAndExitsAndAWindowAboveTheScreenComesBack) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  main->showNormal();
  main->move(30, 40);
  main->resize(700, 450);
  const QRect frame = main->frameGeometry(), client = main->geometry();
  main->Exit1Click();
  const std::string written = temp_.Read("config/zov/ZOV.ini");
  for (int cycle = 1; cycle <= 5; ++cycle) {
    SCOPED_TRACE(cycle);
    main = Start();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->frameGeometry(), frame);
    EXPECT_EQ(main->geometry(), client);
    // File > Exit and the frame's close box alike.
    if (cycle % 2 == 1)
      main->Exit1Click();
    else
      main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(temp_.Read("config/zov/ZOV.ini"), written);
  }
  // Minimised at exit: the normal placement is kept.
  main = Start();
  ASSERT_NE(main, nullptr);
  main->showMinimized();
  main->Exit1Click();
  auto minimised = ParsePlacementText(temp_.Read("config/zov/ZOV.ini"));
  ASSERT_TRUE(minimised);
  EXPECT_EQ(QPoint(minimised->Left, minimised->Top), frame.topLeft());
  EXPECT_EQ(QSize(minimised->Width, minimised->Height), client.size());

  temp_.Write("config/zov/ZOV.ini", "1\r\n0 30 -300 700 450\r\n");
  main = Start();
  ASSERT_NE(main, nullptr);
  const QRect screen = main->screen()->availableGeometry();
  EXPECT_GE(main->frameGeometry().top(), screen.top());
  EXPECT_TRUE(screen.contains(main->frameGeometry().topLeft()));
  EXPECT_EQ(main->size(), QSize(700, 450));
}

// Usage questions need no display: with none to reach, any attempt at a
// window would end the process with a failure.
TEST(ProgramCommandLine, HelpPrintsUsageAndExitsWithoutAWindow) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  const struct {
    QStringList args;
    int exitCode;
    bool onStdout;
  } cases[] = {{{"--help"}, 0, true}, {{"-h", "a.zov"}, 0, true}, {{"--no-such-option"}, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess zov;
    zov.setProcessEnvironment(env);
    zov.start(ZOV_EXECUTABLE, c.args);
    ASSERT_TRUE(WaitForProgramEnd(zov, 20));
    EXPECT_EQ(zov.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zov.exitCode(), c.exitCode);
    const QString out = QString::fromLocal8Bit(c.onStdout ? zov.readAllStandardOutput() : zov.readAllStandardError());
    for (const char* word : {"usage: zov", "/SOLVE", "/NOSPLASH", "--send", "--copy", "--timeout"})
      EXPECT_TRUE(out.contains(word)) << word << " missing from:\n" << out.toStdString();
  }
}

// A picture of the started main window for a person to judge: legible editor
// font, menus with their captions, tool buttons with images.
TEST_F(ProgramStartFixture, ScreenshotOfTheMainWindow) {
  TZOV_D* main = Start();
  ASSERT_NE(main, nullptr);
  main->showNormal();
  main->resize(1000, 700);
  main->RestorePlacement();
  TypeText(Editor(), "{Pump model}\nW_dot = m_dot * (h2 - h1)\nh1 = 100 [kJ/kg]\n\"inlet\"\n");
  QApplication::processEvents();

  QStringList titles;
  for (QAction* a : main->menuBar()->actions()) {
    if (!a->isSeparator()) titles << a->text().remove('&');
  }
  EXPECT_EQ(titles, (QStringList{"File", "Edit", "Search", "Options", "Calculate", "Tables", "Plots", "Windows",
                                 "Help"}));

  const QByteArray dir = qgetenv("ZOV_SCREENSHOT_DIR");
  const QString folder = dir.isEmpty() ? QString::fromStdString(temp_.Root()) : QString::fromLocal8Bit(dir);
  QDir().mkpath(folder);
  const QString path = folder + "/main-window.png";
  QImage picture = main->grab().toImage();
  EXPECT_EQ(picture.width(), main->width());
  EXPECT_TRUE(picture.save(path));
}

namespace {
int idleRuns = 0;
void CountIdleRun() { ++idleRuns; }
}  // namespace

// A task for the idle loop waits while a calculation's pump takes what is
// waiting, and runs once the loop waits for input.
TEST(RunWhenIdle, WaitsForTheLoopToWaitAndRunsOnce) {
  idleRuns = 0;
  RunWhenIdle(&CountIdleRun);
  for (int k = 0; k < 5; ++k) QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  EXPECT_EQ(idleRuns, 0);
  QEventLoop loop;
  QTimer::singleShot(30, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(idleRuns, 1);
  QTimer::singleShot(30, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(idleRuns, 1);
}

// Runs the loop until the task has run, however late a busy machine runs
// its timer.
void WaitUntilIdleRun(QEventLoop& loop) {
  WaitWhileWorking([] { return idleRuns != 0; },
                   [&loop] {
                     QTimer::singleShot(10, &loop, &QEventLoop::quit);
                     loop.exec();
                   },
                   0, 10, 20, 5);
}

// Posted again before its quiet time ran out, the task waits anew, and runs
// once.
TEST(RunWhenQuiet, EachPostStartsTheWaitAnew) {
  idleRuns = 0;
  QElapsedTimer clock;
  clock.start();
  RunWhenQuiet(&CountIdleRun, 150);
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  RunWhenQuiet(&CountIdleRun, 150);
  WaitUntilIdleRun(loop);
  EXPECT_EQ(idleRuns, 1);
  // Timers may fire a little early (coarse timers by up to 5 %): waiting
  // from the first post alone would end near 150 ms, from the second near 250.
  EXPECT_GE(clock.elapsed(), 200);
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(idleRuns, 1);
}

// Posted again when its quiet time has run out but the loop has not waited
// yet (a calculation's pump took the timer), the task waits its whole quiet
// time again rather than run at the loop's next wait.
TEST(RunWhenQuiet, APostAfterTheQuietTimeRanOutStartsTheWaitAnew) {
  idleRuns = 0;
  RunWhenQuiet(&CountIdleRun, 20);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60) {
    QThread::msleep(5);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  }
  EXPECT_EQ(idleRuns, 0);
  RunWhenQuiet(&CountIdleRun, 300);
  clock.restart();
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(idleRuns, 0) << "ran " << clock.elapsed() << " ms after the second post";
  WaitUntilIdleRun(loop);
  EXPECT_EQ(idleRuns, 1);
  EXPECT_GE(clock.elapsed(), 280);
}

}  // namespace
