// The Calculate commands of the main window: Solve, Check/Format, the guess
// and limit commands, and the busy refusal.
#include <gtest/gtest.h>

#include <QHeaderView>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "analysis/AnalysisResults.h"
#include "analysis/ui/TSolveTableDlg.h"
#include "analysis/ui/TUncert.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include <QSpinBox>
#include <QListWidget>
#include "app/ProgramStart.h"
#include "app/QtUiHost.h"
#include "app/TZOV_D.h"
#include "compiler/CompilerState.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "frontend/CompilePass.h"
#include "reports/ui/TFormattedForm.h"
#include "reports/ui/TReportForm.h"
#include "diagram/DiagramRun.h"
#include "uikit/ReportRichText.h"
#include "uikit/TReportEdit.h"
#include "shell/ShellState.h"
#include "solver/Progress.h"
#include "solver/SolverState.h"
#include "solver/ui/TProgressDlg.h"
#include "support/CountingProgressDlg.h"
#include "support/ParametricTables.h"
#include "support/RecordingSolutionCanvas.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "support/WindowSystemInput.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/TDVarInfoDlg.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TSolutionForm.h"
#include "windows/ui/TVarInfoDlg.h"
#include "tests/support/CpuTime.h"

namespace {

// Runs a hook inside each message dialog, as a command arriving from a nested
// event loop would.
class ReentrantUi : public RecordingUi {
 public:
  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons,
                        int helpContext) override {
    if (inside) {
      auto hook = std::move(inside);
      inside = nullptr;
      hook();
    }
    return RecordingUi::ShowMessageDialog(text, type, buttons, helpContext);
  }
  std::function<void()> inside;
};

class CalculateCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs);
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    equations = qobject_cast<TEquationForm*>(WindowTable[1]);
    ASSERT_NE(equations, nullptr);
    ActiveChildWindow = equations;
    ClearErrorState();
    ui.dialogs.clear();
    ui.texts.clear();
  }
  void TearDown() override {
    CalculationInProgress = false;
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    // The tables outlive the program's windows.
    CloseAllTableStores();
    ForgetTableWindows();
    main.reset();
    ActiveChildWindow = nullptr;
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }

  void SetText(const std::string& text) { equations->Editor->SetPlainText(text); }
  VariableHndl Var(const char* name) {
    CurrentBlock = MainBlock;
    Integer k = FindVariable(name);
    return k > 0 ? MainBlock->Variable[k] : nullptr;
  }
  Integer CountText(const std::string& text) const {
    Integer n = 0;
    for (const auto& t : ui.texts) n += t == text;
    return n;
  }

  TempFolder temp;
  ScopedConfigHome config{temp};
  ReentrantUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  std::unique_ptr<TZOV_D> main;
  TEquationForm* equations = nullptr;
};

TEST_F(CalculateCommandsTest, F2SolvesTheModelAndShowsTheSolutionWindow) {
  EXPECT_EQ(main->Action("Solve1")->shortcut(), QKeySequence(Qt::Key_F2));
  SetText("x = 2\ry = x + 3\rz = y * x");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  EXPECT_TRUE(ModelSolved);
  ASSERT_NE(Var("y"), nullptr);
  EXPECT_EQ(Var("y")->Value, 5);
  EXPECT_EQ(Var("z")->Value, 10);
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_FALSE(CalculationInProgress);  // the command cleared what it set
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_EQ(ActiveChildWindow, solution);
  EXPECT_EQ(solution->windowTitle(), "Solution");
  // The calculation was timed, also without a progress window.
  const std::int32_t elapsed = static_cast<std::int32_t>(CalcEndTick - CalcStartTick);
  EXPECT_GE(elapsed, 0);
  EXPECT_LT(elapsed, 60000);

  // Edit > Copy of the active Solution window: the Main tab as text lines.
  main->Edit1Click();
  EXPECT_EQ(main->Action("Copy1")->text(), "Copy Solution");
  EXPECT_TRUE(main->Action("Copy1")->isEnabled());
  EXPECT_FALSE(main->Action("Cut1")->isEnabled());
  main->RunMenuCommand("Copy1");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "Variables in Main\r\nx=2 \r\ny=5 \r\nz=10 \r\n");

  // The tool button runs the same command; the window was hidden while it ran.
  solution->Hide();
  SetText("a = 4\rb = a / 2");
  main->RunMenuCommand("SolveButton1");
  ASSERT_NE(Var("b"), nullptr);
  EXPECT_EQ(Var("b")->Value, 2);
  EXPECT_TRUE(solution->IsVisible);
}

// After a solve the Solution window is the active sub-window and the topmost
// one, over an Equations window maximised or filling the area, with the
// progress window or without, also once the window system has given the
// main window back its activation when the progress window went. Continue is
// double-clicked as the window system delivers it: the click ends the wait
// at once, and the second press, falling where Continue was once the window
// has gone, does not bring the Equations window forward.
TEST_F(CalculateCommandsTest, SolveBringsTheSolutionWindowToTheFront) {
  auto* area = main->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  main->resize(1200, 800);
  main->show();
  main->activateWindow();
  QPoint onContinue;
  bool fellOnEquations = false, secondPress = false;
  QPointer<TProgressDlg> clicked;
  QTimer continuer;
  QObject::connect(&continuer, &QTimer::timeout, [&] {
    auto* view = ProgressDlg ? dynamic_cast<TProgressDlg*>(&ProgressDlg->View()) : nullptr;
    if (!onContinue.isNull() || !view || !view->Continue->isVisible()) return;
    clicked = view;
    onContinue = view->Continue->mapToGlobal(view->Continue->rect().center());
    PostClick(*view, onContinue);
    QTimer::singleShot(100, main.get(), [&] {
      QWidget* beneath = main->childAt(main->mapFromGlobal(onContinue));
      fellOnEquations = beneath != nullptr && equations->isAncestorOf(beneath);
      PostClick(*main, onContinue);
      secondPress = true;
    });
  });
  continuer.start(20);
  SetText("x + y + z = 6\r2*x - y + z = 3\rx + 2*y - z = 2");
  for (bool progress : {false, true}) {
    SetProgressViewFactory(progress ? &TProgressDlg::Create : nullptr);
    // The Solution window of the solve before stays open behind.
    for (bool maximised : {false, true, false}) {
      SCOPED_TRACE(std::string(maximised ? "maximised" : "large") + (progress ? ", progress window" : ""));
      QMdiSubWindow* front = equations->SubWindow();
      ASSERT_NE(front, nullptr);
      if (maximised) {
        front->showMaximized();
      } else {
        front->showNormal();
        front->setGeometry(QRect(QPoint(0, 0), area->viewport()->size()));
      }
      // Clear of the middle, where Continue is: what lies there is Equations.
      if (TSolutionForm* shown = main->SolutionForm(); shown != nullptr && shown->IsVisible && !maximised) {
        shown->SubWindow()->showNormal();
        shown->SubWindow()->setGeometry(0, 0, 200, 150);
      }
      area->setActiveSubWindow(front);
      equations->Editor->setFocus();
      QApplication::processEvents();
      onContinue = QPoint();
      fellOnEquations = secondPress = false;
      clicked = nullptr;
      main->RunMenuCommand("Solve1");
      ASSERT_TRUE(ModelSolved);
      if (progress) {
        ASSERT_FALSE(clicked.isNull());
        EXPECT_TRUE(clicked->HitContinue) << "the wait for Continue ran out";
      }
      main->activateWindow();
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < 300) QApplication::processEvents();
      // The second press comes however late a busy machine runs its timer.
      WaitWhileWorking([&] { return !progress || secondPress; },
                       [] {
                         QApplication::processEvents();
                         QThread::msleep(5);
                       },
                       0, 10);
      if (progress && !maximised) EXPECT_TRUE(fellOnEquations);
      TSolutionForm* solution = main->SolutionForm();
      ASSERT_NE(solution, nullptr);
      EXPECT_TRUE(solution->IsVisible);
      EXPECT_EQ(area->activeSubWindow(), solution->SubWindow());
      EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), solution->SubWindow());
      EXPECT_EQ(ActiveChildWindow, solution);
    }
    ReleaseProgressWindow();
  }
  continuer.stop();
  SetProgressViewFactory(nullptr);
}

// The completed progress window waits for Continue only when someone can
// press it: not while an automation request or a command-line macro runs.
TEST_F(CalculateCommandsTest, ABlockSolveWithNobodyAtTheControlsDoesNotWaitForContinue) {
  SetProgressViewFactory(&CountingProgressDlg::Create);
  for (Boolean* flag : {&DDERunning, &MacroStart}) {
    *flag = true;
    SetText("x + y + z = 6\r2*x - y + z = 3\rx + 2*y - z = 2");
    CountingProgressDlg::Waits = 0;
    main->Solve1Click();
    *flag = false;
    EXPECT_LE(ErrorNo, 0);
    EXPECT_TRUE(ModelSolved);
    ASSERT_NE(Var("z"), nullptr);
    EXPECT_NEAR(static_cast<double>(Var("z")->Value), 3, 1e-9);
    EXPECT_EQ(CountingProgressDlg::Waits, 0) << "waited for Continue";
  }
  SetProgressViewFactory(nullptr);
}

TEST_F(CalculateCommandsTest, ASolveThatDoesNotConvergeShowsTheLastIterationValues) {
  const std::string note = "Variables in gray type may not have been correctly evaluated.";
  const TColor gray = GetFGColor(6);
  SetText("y = 2\rx^2 = -y\rz = 1/(x + 1)");
  main->RunMenuCommand("Solve1");
  EXPECT_GT(ErrorNo, 0);
  EXPECT_FALSE(ModelSolved);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->windowTitle(), "Last Iteration Values");
  EXPECT_TRUE(solution->IsVisible);
  // The listing as the window draws it: what the solve could not settle is
  // gray, under the note that says so.
  RecordingCanvas canvas;
  DisplaySolution(solution->State(), canvas, 80);
  const auto* noteLine = canvas.Find(note);
  ASSERT_NE(noteLine, nullptr);
  EXPECT_EQ(noteLine->Color, gray);
  for (const char* name : {"x", "z"}) {
    ASSERT_NE(canvas.Find(name), nullptr) << name;
    EXPECT_EQ(canvas.Find(name)->Color, gray) << name;
  }
  ASSERT_NE(canvas.Find("y"), nullptr);
  EXPECT_NE(canvas.Find("y")->Color, gray);

  // The next good solve is a solution again, all in black.
  ClearErrorState();
  SetText("x = 1");
  main->RunMenuCommand("Solve1");
  EXPECT_EQ(solution->windowTitle(), "Solution");
  RecordingCanvas after;
  DisplaySolution(solution->State(), after, 80);
  EXPECT_EQ(after.Find(note), nullptr);
  ASSERT_NE(after.Find("x"), nullptr);
  EXPECT_NE(after.Find("x")->Color, gray);
}

TEST_F(CalculateCommandsTest, WindowDirectivesShowATabAndHideWindows) {
  // The tables as the directive handlers leave them after a compile.
  SetText("x = 2\ry = x + 3");
  main->RunMenuCommand("Solve1");
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  solution->Hide();
  ShowWindowFlags[1] = true;   // the Solution window ...
  ShowWindowNames[1] = "mai";  // ... on the first tab whose caption begins with it
  main->CheckShowWindow(nullptr);
  EXPECT_EQ(ShowWindowNames[1], "MAI");
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_EQ(solution->State().SelectedTabText(), "Main");

  ShowWindowFlags[1] = false;
  HideWindowFlags[1] = true;
  main->CheckHideWindow();
  EXPECT_FALSE(solution->IsVisible);
  HideWindowFlags[1] = false;
  ShowWindowNames[1].clear();
}

TEST_F(CalculateCommandsTest, WindowDirectivesOfTheModelActWhenTheSolveEnds) {
  SetText("$HIDEWINDOW SOLUTION\rx = 2\ry = x + 3");
  main->RunMenuCommand("Solve1");
  EXPECT_TRUE(ModelSolved);
  ASSERT_NE(Var("y"), nullptr);
  EXPECT_EQ(Var("y")->Value, 5);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  EXPECT_FALSE(solution->IsVisible);

  SetText("$SHOWWINDOW SOLUTION Main\rx = 2\ry = x + 3");
  main->RunMenuCommand("Solve1");
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_EQ(solution->State().SelectedTabText(), "Main");
  EXPECT_TRUE(ui.texts.empty());

  // What the program's host does for the directives at once.
  QtUiHost qt(main.get());
  qt.HideWindow(2);
  EXPECT_FALSE(solution->IsVisible);
  EXPECT_FALSE(qt.DiagramWindowShown());
  const std::array<Integer, 5> heldTabs = ActiveFormatInfo.TabWidth;
  ActiveFormatInfo.TabWidth = {9600, 19200, 28800, 0, 0};
  qt.SetEquationFontInfo();
  EXPECT_EQ(equations->HoldTabWidth, ActiveFormatInfo.TabWidth);
  ActiveFormatInfo.TabWidth = heldTabs;
}

TEST_F(CalculateCommandsTest, AModelWithAnErrorReportsItAtTheFailingStatement) {
  const std::string text = "x = 2\ry = (x + 3\rz = 1";
  SetText(text);
  equations->Editor->SetSelection(0, 0);
  // What the user sees while the box is up: the statement already selected
  // in an editor that paints.
  Integer selStartAtBox = -1, selLengthAtBox = -1;
  bool paintsAtBox = false;
  ui.inside = [&] {
    selStartAtBox = equations->Editor->SelStart();
    selLengthAtBox = equations->Editor->SelLength();
    paintsAtBox = equations->Editor->updatesEnabled() && equations->Editor->isVisible();
  };
  main->RunMenuCommand("Solve1");
  EXPECT_GT(ErrorNo, 0);
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(CalculationInProgress);
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().type, AlertDialogType::Error);
  EXPECT_FALSE(main->SolutionForm()->IsVisible);
  // The failing statement (the second line) is selected, before the box and after.
  const Integer secondLine = Integer(text.find("y ="));
  const Integer thirdLine = Integer(text.find("z ="));
  EXPECT_EQ(selStartAtBox, secondLine);
  EXPECT_GT(selLengthAtBox, 0);
  EXPECT_TRUE(paintsAtBox);
  EXPECT_GE(equations->Editor->SelStart(), secondLine);
  EXPECT_LT(equations->Editor->SelStart(), thirdLine);
  EXPECT_EQ(equations->Editor->PlainText(), text);

  // After the error a corrected model solves.
  ClearErrorState();
  ui.texts.clear();
  SetText("x = 2\ry = (x + 3)");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  EXPECT_EQ(Var("y")->Value, 5);
}

// The corrected line typed over the failing statement's selection takes its
// place and leaves the next line alone; Ctrl+Z takes the typed line back at
// once (a solve starts the undo afresh).
TEST_F(CalculateCommandsTest, TheCorrectedLineTypedOverTheErrorReplacesItAlone) {
  const std::string text = "x = sqrt(4) + 1y\ry = x^2";
  SetText(text);
  main->RunMenuCommand("Solve1");
  ASSERT_GT(ErrorNo, 0);
  TOwnerDrawMemo* editor = equations->Editor;
  EXPECT_EQ(editor->SelStart(), 0);
  EXPECT_EQ(editor->SelLength(), Integer(text.find('\r')));
  ClearErrorState();
  auto key = [editor](int code, Qt::KeyboardModifiers mods, const QString& typed) {
    QKeyEvent press(QEvent::KeyPress, code, mods, typed);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, typed);
    QApplication::sendEvent(editor, &release);
  };
  for (const char c : std::string("x = sqrt(4) + 1"))
    key(c >= 'a' && c <= 'z' ? c - 'a' + Qt::Key_A : c, Qt::NoModifier, QString(QLatin1Char(c)));
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x^2");
  key(Qt::Key_Z, Qt::ControlModifier, QString());
  EXPECT_EQ(editor->PlainText(), text);
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QString());
  EXPECT_EQ(editor->PlainText(), "x = sqrt(4) + 1\ry = x^2");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  EXPECT_EQ(Var("y")->Value, 9);
}

// Showing the formatted equations compiles the model where needed but keeps
// the solution, its values and the commands that need it; the command is
// recorded also when the compile fails and the window stays hidden.
TEST_F(CalculateCommandsTest, FormattedEquationsKeepTheSolutionAvailable) {
  SetText("x = 2\ry = x + 3");
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(ModelSolved);
  std::vector<std::string> macro;
  MacroRecording = true;
  MacroMemoAddHook = [&macro](const std::string& line) { macro.push_back(line); };
  for (const bool recompile : {false, true}) {
    CompiledModelCurrent = !recompile;
    main->FormattedEquations1Click();
    EXPECT_LE(ErrorNo, 0) << recompile;
    EXPECT_TRUE(ModelSolved) << recompile;
    ASSERT_NE(Var("y"), nullptr);
    EXPECT_EQ(Var("y")->Value, 5) << recompile;
    EXPECT_TRUE(FormattedForm()->IsVisible) << recompile;
  }
  main->UpdateCalculateMenu();
  EXPECT_TRUE(main->Action("UpdateGuesses1")->isEnabled());
  EXPECT_EQ(macro, (std::vector<std::string>{"ShowWindow Formatted", "ShowWindow Formatted"}));

  FormattedForm()->Hide();
  SetText("x = (2");
  main->FormattedEquations1Click();
  EXPECT_GT(ErrorNo, 0);
  EXPECT_FALSE(FormattedForm()->IsVisible);
  EXPECT_EQ(macro, (std::vector<std::string>{"ShowWindow Formatted", "ShowWindow Formatted", "ShowWindow Formatted"}));
}

TEST_F(CalculateCommandsTest, CheckShowsTheCompileSummaryWithoutSolving) {
  SetText("x = 2\ry = x + 3\rw = v");
  main->RunMenuCommand("ChecKFormat1");
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(CalculationInProgress);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  std::string summary;
  CompileSummaryText(*MainBlock, 0, summary);
  EXPECT_FALSE(summary.empty());
  EXPECT_EQ(ui.dialogs[0].text, summary);
  EXPECT_NE(summary.find("4"), std::string::npos) << summary;  // four variables
  ASSERT_NE(Var("v"), nullptr);
}

TEST_F(CalculateCommandsTest, EveryCommandIsRefusedWithError58WhileACalculationRuns) {
  using Command = void (TZOV_D::*)();
  const Command commands[] = {&TZOV_D::Solve1Click, &TZOV_D::CheckFormat1Click, &TZOV_D::UpdateGuesses1Click,
                              &TZOV_D::ResetGuesses1Click, &TZOV_D::ResetLimits1Click};
  SetText("x = 2");
  CalculationInProgress = true;
  for (Command c : commands) {
    ClearErrorState();
    (main.get()->*c)();
    EXPECT_EQ(ErrorNo, 58);
  }
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_EQ(MainBlock->NVars, 0);  // nothing was compiled
  CalculationInProgress = false;

  // A Solve arriving from the loop of an alert inside Check is refused, also
  // after an idle pass has run in that loop.
  Integer nestedError = -1;
  Boolean busyInside = false;
  ui.inside = [&] {
    main->Idle();
    busyInside = CalculationInProgress;
    ClearErrorState();
    main->Solve1Click();
    nestedError = ErrorNo;
  };
  main->RunMenuCommand("ChecKFormat1");
  EXPECT_TRUE(busyInside);
  EXPECT_EQ(nestedError, 58);
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_FALSE(ModelSolved);
}

// F6: the study runs from its dialog, which holds the command; a Solve that
// arrives meanwhile is refused, and the study is recorded as a macro line.
TEST_F(CalculateCommandsTest, UncertaintyPropagationHoldsTheCommandThroughItsDialog) {
  EXPECT_EQ(main->Action("UncertaintyPropagation1")->shortcut(), QKeySequence(Qt::Key_F6));
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  SetText("A = L*W\rL = 2\rW = 3");
  Integer nestedError = -1;
  dialogs.Expect("Uncert", [&](QDialog& d) {
    auto& dlg = static_cast<TUncert&>(d);
    main->Idle();
    ClearErrorState();
    main->Solve1Click();
    nestedError = ErrorNo;
    ClearErrorState();
    Var("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
    Var("W")->SetExtra(&VariableExtrasRec::Uncertainty, 0.02L);
    Var("W")->SetExtra(&VariableExtrasRec::RelativeUC, true);
    for (QListWidget* list : {dlg.ListBox1(), dlg.ListBox2()}) list->selectAll();
    dlg.OKClick();
    return dlg.result();
  });
  main->RunMenuCommand("UncertaintyPropagation1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(nestedError, 58);
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_NEAR(double(Var("A")->Extras().Uncertainty), std::sqrt(0.0153), 1e-9);
  EXPECT_EQ(Var("A")->Value, 6);
  EXPECT_TRUE(DoingUncertainty);
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back(), "UNCERTAINTY A, L=A0.01, W=R0.02");
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_EQ(solution->windowTitle(), "Solution");
}

// Escape closes the uncertainty dialog, from its list as from anywhere in it,
// and leaves the solved model as it was: its values, its Solution window.
TEST_F(CalculateCommandsTest, EscapeClosesTheUncertaintyDialog) {
  SetText("A = L*W\rL = 2\rW = 3");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_TRUE(solution && solution->IsVisible);
  bool closed = false;
  dialogs.Expect("Uncert", [&](QDialog& d) {
    auto& dlg = static_cast<TUncert&>(d);
    dlg.show();
    dlg.ListBox1()->setFocus();
    QApplication::processEvents();
    QWidget* target = dlg.focusWidget() != nullptr ? dlg.focusWidget() : &dlg;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &escape);
    closed = !dlg.isVisible();
    return dlg.result();
  });
  main->RunMenuCommand("UncertaintyPropagation1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(ModelSolved);
  EXPECT_EQ(Var("A")->Value, 6);
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_FALSE(DoingUncertainty);
}

// Escape as the window system delivers it (to the dialog's window first,
// then to its focus widget) closes each dialog a command opens while it holds
// the busy flag, and a Yes/No question shown meanwhile answers No; none of
// them takes it for an abort of a calculation.
TEST_F(CalculateCommandsTest, EscapeFromTheWindowSystemClosesTheDialogsOfABusyCommand) {
  // The dialog's result, -1 when Escape left it open.
  auto escape = [](QDialog& d) -> int {
    d.show();
    d.activateWindow();
    QApplication::processEvents();
    QWindow* window = d.windowHandle();
    QTimer::singleShot(0, &d, [window] {
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    QTimer::singleShot(2000, &d, [&d] { d.done(-1); });
    return d.exec();
  };
  struct Case {
    const char* label;
    const char* model;
    std::vector<const char*> columns;  // of a Parametric table, none when empty
    const char* dialog;
    const char* command;
  };
  const Case cases[] = {
      {"Solve Table", "y = x + P", {"P", "x", "y"}, "SolveTableDlg", "SolveTable1"},
      {"Min/Max", "y = 5 - (x-2)^2", {}, "MinMaxDlg", "MinMax1"},
      {"Min/Max Table", "y = a - (x-2)^2", {"a", "y"}, "MinMaxDlg", "MinMaxTable1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetText(c.model);
    main->RunMenuCommand("ChecKFormat1");
    ASSERT_EQ(ErrorNo, 0);
    CloseAllTableStores();
    if (!c.columns.empty()) {
      ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, Integer(c.columns.size())), nullptr);
      TTableStore* store = TableStores[TableKindParametric];
      TDataLink* link = store->FirstDataLink;
      CurrentBlock = MainBlock;
      for (const char* name : c.columns) {
        link->VarNo = FindVariable(name);
        link = link->Next;
      }
      for (Integer r = 1; r <= 3; ++r) store->SetmyCell(store->MultipleTableID, 0, r, r, 1, 1);
    }
    int result = -2;
    dialogs.Expect(c.dialog, [&](QDialog& d) { return result = escape(d); });
    AbortFlag = false;
    main->RunMenuCommand(c.command);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(AbortFlag);
    EXPECT_NE(ErrorNo, 58);
    EXPECT_FALSE(CalculationInProgress);
  }

  QtUiHost host(main.get());
  int answer = 0;
  {
    CommandGuard command;
    QTimer::singleShot(0, main.get(), [&] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        QTimer::singleShot(2000, box, [box] { box->done(-1); });
        QCoreApplication::postEvent(box->windowHandle(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      }
    });
    answer = host.ShowMessageDialog("Go on?", AlertDialogType::Confirmation, abYes | abNo, 0);
  }
  EXPECT_EQ(answer, mrNo);
  EXPECT_FALSE(AbortFlag);
  CalculationInProgress = false;
}

// F7: without a table it leaves everything alone; with one, each chosen run
// gets the ± of its results, and the columns are widened to show them.
TEST_F(CalculateCommandsTest, UncertaintyPropagationTableFillsTheUncertaintyColumns) {
  SetText("A = L*W\rW = 3");
  main->UncertaintyPropagationTable1Click();
  EXPECT_TRUE(dialogs.Failures.isEmpty());
  EXPECT_EQ(ErrorNo, 0);
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(Var("L"), nullptr);
  TTableStore* store = ParametricTableOf({"L", "A"}, 2, 1);
  ASSERT_NE(store, nullptr);
  Var("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.1L);
  Var("W")->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
  ui.texts.clear();
  dialogs.Expect("Uncert", [&](QDialog& d) {
    auto& dlg = static_cast<TUncert&>(d);
    EXPECT_EQ(dlg.ListBox1()->count(), 1);  // A, computed in the first run
    for (QListWidget* list : {dlg.ListBox1(), dlg.ListBox2()}) list->selectAll();
    dlg.OKClick();
    return dlg.result();
  });
  main->RunMenuCommand("UncertaintyPropagationTable1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_FALSE(UncertaintyTableActive);
  TDataLink* a = store->FirstDataLink->Next;
  ASSERT_GE(a->UncertData.size(), 2u);
  for (Integer r = 1; r <= 2; ++r) {
    EXPECT_EQ(a->Data[r - 1], 3 * r);
    EXPECT_NEAR(double(a->UncertData[r - 1]), std::sqrt(0.09 + double(r * r) * 0.0001), 1e-9) << r;
  }
  EXPECT_EQ(a->ColWidth, 121);
  EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
}

// F3: the dialog solves the table; with its unit box ticked the units of the
// solved model are checked after the table.
TEST_F(CalculateCommandsTest, SolveTableChecksTheUnitsWhenAsked) {
  SetText("y = x + P");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(Var("P"), nullptr);
  TTableStore* store = ParametricTableOf({"P", "x", "y"}, 3, 1);
  ASSERT_NE(store, nullptr);
  for (Integer r = 1; r <= 3; ++r) store->SetmyCell(store->MultipleTableID, 0, 10, r, 2, 1);
  Var("x")->Units = "m";
  Var("y")->Units = "m";
  Var("P")->Units = "s";
  ActiveFormatInfo.AutoCheckUnits = true;
  for (bool ticked : {false, true}) {
    ui.texts.clear();
    dialogs.Expect("SolveTableDlg", [&](QDialog& d) {
      auto& dlg = static_cast<TSolveTableDlg&>(d);
      EXPECT_TRUE(dlg.ShowUnitWarningsCB()->isEnabled());
      dlg.ShowUnitWarningsCB()->setChecked(ticked);
      dlg.OKBtnClick();
      return dlg.result();
    });
    main->RunMenuCommand("SolveTable1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    EXPECT_EQ(store->FirstDataLink->Next->Next->Data[2], 13);
    EXPECT_EQ(CountText("One or more potential unit problems were detected.  The equations having these problems "
                        "can be identified by selecting Check Units (Calculate menu)."),
              ticked ? 1 : 0);
  }
  EXPECT_FALSE(CalculationInProgress);
}

// A table whose every entering run fails (its column is set by an equation
// too): the report says why, and the Solution and Check Units windows open
// before it are back afterwards, behind the table; the suggested units of
// the column heads stay.
TEST_F(CalculateCommandsTest, FailedSolveTableKeepsTheResultWindows) {
  SetText("T_w_in = 300 [K]\rq = 5 [W/K]*(T_w_in - 280 [K])");
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(ModelSolved);
  main->RunMenuCommand("CheckUnits");
  QApplication::processEvents();
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  ASSERT_NE(main->DebugForm(), nullptr);
  ASSERT_TRUE(solution->IsVisible);
  ASSERT_TRUE(main->DebugForm()->IsVisible);
  ASSERT_EQ(Var("q")->Units.str(), "W");

  ASSERT_NE(ParametricTableOf({"T_w_in", "q"}, 3, 301), nullptr);
  ui.texts.clear();
  dialogs.Expect("SolveTableDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TSolveTableDlg&>(d);
    dlg.ShowUnitWarningsCB()->setChecked(false);
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("SolveTable1");
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(CountText("Run 1: T_w_in is previously set to a value in the Equations window or the Diagram window."
                      "\n\nOne or more errors occurred in runs 1 2 3 of Table 1."),
            1);
  EXPECT_EQ(main->SolutionForm(), solution);
  EXPECT_TRUE(solution->IsVisible);
  ASSERT_NE(main->DebugForm(), nullptr);
  EXPECT_TRUE(main->DebugForm()->IsVisible);
  EXPECT_EQ(main->DebugForm()->State().Mode, ChkUnitsMode);
  auto* table = qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(TableKindParametric)]);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsVisible);
  EXPECT_EQ(ActiveChildWindow, table);
  EXPECT_EQ(Var("q")->Units.str(), "W");

  // Cancelled: nothing changes on view either.
  dialogs.Expect("SolveTableDlg", [](QDialog&) { return int(QDialog::Rejected); });
  main->RunMenuCommand("SolveTable1");
  QApplication::processEvents();
  EXPECT_TRUE(solution->IsVisible);
  ASSERT_NE(main->DebugForm(), nullptr);
  EXPECT_TRUE(main->DebugForm()->IsVisible);
  EXPECT_FALSE(CalculationInProgress);
}

// A refused entry still in a cell keeps Solve Table from starting; once
// corrected it is one of the inputs.
TEST_F(CalculateCommandsTest, SolveTableTakesTheCellBeingEdited) {
  SetText("y = 2*P");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(Var("P"), nullptr);
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 2, 2), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  store->FirstDataLink->VarNo = FindVariable("P");
  store->FirstDataLink->Next->VarNo = FindVariable("y");
  store->SetmyCell(store->MultipleTableID, 0, 1, 1, 1, 1);
  store->SetmyCell(store->MultipleTableID, 0, 1, 2, 1, 1);
  main->SyncTableWindows(TableKindParametric, true);
  auto* form = qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(TableKindParametric)]);
  ASSERT_NE(form, nullptr);
  TTableModel* model = form->Model();
  EXPECT_FALSE(model->setData(model->index(1, 0), "abc", Qt::EditRole));
  main->RunMenuCommand("SolveTable1");  // no dialog is expected
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_GE(store->FirstDataLink->Next->Data[0], NotSetValue);
  EXPECT_FALSE(CalculationInProgress);

  SetEditText(*store, model->Edit, 2, 1, "4");
  dialogs.Expect("SolveTableDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TSolveTableDlg&>(d);
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("SolveTable1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(store->FirstDataLink->Data[1], 4);
  EXPECT_EQ(store->FirstDataLink->Next->Data[1], 8);
  EXPECT_EQ(store->FirstDataLink->Next->Data[0], 2);
  EXPECT_TRUE(form->isVisible());

  // Cancelled, the hidden table window stays hidden.
  form->hide();
  dialogs.Expect("SolveTableDlg", [](QDialog&) { return int(QDialog::Rejected); });
  main->RunMenuCommand("SolveTable1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_FALSE(form->isVisible());
}

// A cell typed into a Lookup table the solution read marks that solution out
// of date at once, as a table run does: the Solution window's caption says
// so, the Diagram's outputs and the Report's value go gray; the next Solve
// shows the new value as current.
TEST_F(CalculateCommandsTest, ALookupCellTypedAfterASolveMarksTheSolutionOutOfDate) {
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Lookup 1", 2, 1), nullptr);
  TTableStore* store = TableStores[TableKindLookup];
  store->SetmyCell(store->MultipleTableID, 0, 30, 1, 1, 1);
  main->SyncTableWindows(TableKindLookup, true);
  SetText("zz = LOOKUP('Lookup 1',1,1)");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0);
  ASSERT_EQ(Var("zz")->Value, 30);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_TRUE(solution != nullptr && solution->IsVisible);
  EXPECT_EQ(solution->windowTitle(), "Solution");
  TReportForm* report = ReportForm();
  ASSERT_NE(report, nullptr);
  report->Show();
  report->Editor->InsertVariableMark(1, FindVariable("zz"), false);
  report->Editor->UpdateReportContent();
  const auto valueFormat = [report] {
    QTextCursor c(report->Editor->document());
    c.setPosition(report->Editor->document()->toPlainText().indexOf("30") + 1);
    return c.charFormat();
  };
  EXPECT_FALSE(valueFormat().boolProperty(report::OutOfDateProperty));
  SolutionValid = true;
  EXPECT_TRUE(DiagramSolutionValid());

  auto* form = qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(TableKindLookup)]);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->Model()->setData(form->Model()->index(0, 0), "40", Qt::EditRole));
  EXPECT_EQ(store->FirstDataLink->Data[0], 40);
  EXPECT_TRUE(ModelSolved);
  EXPECT_EQ(Var("zz")->Value, 30);
  EXPECT_NE(solution->windowTitle().indexOf("out of date"), -1) << solution->windowTitle().toStdString();
  EXPECT_FALSE(DiagramSolutionValid());
  EXPECT_TRUE(valueFormat().boolProperty(report::OutOfDateProperty));

  main->RunMenuCommand("Solve1");
  EXPECT_EQ(Var("zz")->Value, 40);
  EXPECT_EQ(solution->windowTitle(), "Solution");
  EXPECT_FALSE(SolutionShownOutOfDate());
  SolutionValid = false;
}

TEST_F(CalculateCommandsTest, UpdateAndResetGuessesChangeTheGuesses) {
  SetText("x = 2\ry = x + 3");
  main->RunMenuCommand("Solve1");
  ASSERT_NE(Var("y"), nullptr);
  const Extended firstGuess = Var("y")->Guess;
  ASSERT_NE(firstGuess, 5);

  // No to the question: nothing changes.
  ui.texts.clear();
  ui.answers = {mrNo};
  main->RunMenuCommand("UpdateGuesses1");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0],
            "This command will set the guess values of all variables to the most recent calculated values.  "
            "Continue?");
  EXPECT_EQ(Var("y")->Guess, firstGuess);

  ui.answers = {mrYes};
  main->RunMenuCommand("UpdateGuesses1");
  EXPECT_EQ(Var("y")->Guess, 5);

  ui.texts.clear();
  ui.answers = {mrYes};
  main->RunMenuCommand("ResetGuesses1");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0],
            "This command will reset the guess values of all variables back to their default values.  Is this "
            "what you wish to do?");
  EXPECT_EQ(Var("y")->Guess, firstGuess);

  // Limits: the question names them; Yes puts the defaults back.
  Var("y")->Lower = 1;
  Var("y")->Upper = 9;
  ui.texts.clear();
  ui.answers = {mrYes};
  main->RunMenuCommand("ResetLimits1");
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("reset the limits of all"), std::string::npos);
  EXPECT_EQ(Var("y")->Lower, DefaultLowerBound);
  EXPECT_EQ(Var("y")->Upper, DefaultUpperBound);

  // Recorded as macro lines: Update and Reset Guesses, not Reset Limits.
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  ui.answer = mrYes;
  for (const char* name : {"Solve1", "UpdateGuesses1", "ResetGuesses1", "ResetLimits1"}) main->RunMenuCommand(name);
  EXPECT_EQ(recorded, (std::vector<std::string>{"Solve", "UpdateGuesses", "ResetGuesses"}));
}

// The document counts as changed after a command that changed what it saves
// (new or reset guesses and limits, a solved table), not after one the user
// cancelled or one that found nothing to change.
TEST_F(CalculateCommandsTest, TheChangedMarkFollowsWhatACommandChanged) {
  SetText("A = L*W\rW = 3\rL = 2");
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(ModelSolved);
  SetText("A = L*W\rW = 3");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(Var("L"), nullptr);
  ASSERT_NE(ParametricTableOf({"L", "A"}, 2, 1), nullptr);
  Var("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.1L);
  auto okTable = [](QDialog& d) {
    auto& dlg = static_cast<TSolveTableDlg&>(d);
    dlg.OKBtnClick();
    return dlg.result();
  };
  auto okUncertainty = [](QDialog& d) {
    auto& dlg = static_cast<TUncert&>(d);
    for (QListWidget* list : {dlg.ListBox1(), dlg.ListBox2()}) list->selectAll();
    dlg.OKClick();
    return dlg.result();
  };
  auto cancel = [](QDialog&) { return int(QDialog::Rejected); };
  struct Case {
    const char* command;
    const char* dialog;  // nullptr: the question answered by answer
    std::function<int(QDialog&)> run;
    int answer;
    bool changed;
    std::function<void()> before = nullptr;
  };
  auto boundW = [this] { Var("W")->Upper = 1e30L; };
  const Case cases[] = {
      {"UpdateGuesses1", nullptr, nullptr, mrNo, false},
      {"UpdateGuesses1", nullptr, nullptr, mrYes, true},
      // The guesses are the solved values now; a second reset finds nothing to change.
      {"ResetGuesses1", nullptr, nullptr, mrNo, false},
      {"ResetGuesses1", nullptr, nullptr, mrYes, true},
      {"ResetGuesses1", nullptr, nullptr, mrYes, false},
      {"ResetLimits1", nullptr, nullptr, mrNo, false, boundW},
      {"ResetLimits1", nullptr, nullptr, mrYes, true},
      {"ResetLimits1", nullptr, nullptr, mrYes, false},
      {"SolveTable1", "SolveTableDlg", cancel, 0, false},
      {"SolveTable1", "SolveTableDlg", okTable, 0, true},
      {"UncertaintyPropagationTable1", "Uncert", cancel, 0, false},
      {"UncertaintyPropagationTable1", "Uncert", okUncertainty, 0, true},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.command) + (c.changed ? " done" : " declined or idle");
    if (c.before) c.before();
    DocumentUnchanged = true;
    ui.answers.clear();
    if (c.dialog != nullptr) dialogs.Expect(c.dialog, c.run);
    else ui.answers.push_back(c.answer);
    const std::size_t asked = ui.dialogs.size();
    main->RunMenuCommand(c.command);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << label << ": " << dialogs.Failures.join("; ").toStdString();
    EXPECT_EQ(DocumentUnchanged, !c.changed) << label;
    // Each question here overwrites what the user set: Return keeps it.
    if (c.dialog == nullptr && ui.dialogs.size() > asked) EXPECT_TRUE(ui.dialogs.back().destructive) << label;
  }
}

TEST_F(CalculateCommandsTest, SolvedFunctionShowsItsLocalsOnItsOwnTab) {
  SetText("FUNCTION fact(n)\r  f := 1\r  i := 0\r  REPEAT\r    i := i + 1\r    f := f * i\r"
          "  UNTIL (i >= n)\r  fact := f\rEND\ry = fact(5)");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0) << ui.texts.size();
  EXPECT_EQ(Var("y")->Value, 120);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  const std::vector<std::string> tabs = solution->TabCaptions();
  const auto at = std::find(tabs.begin(), tabs.end(), "fact");
  ASSERT_NE(at, tabs.end()) << tabs.size();
  solution->SelectTab(Integer(at - tabs.begin()));
  ActiveChildWindow = solution;
  main->Edit1Click();
  main->RunMenuCommand("Copy1");
  const std::string copied = QApplication::clipboard()->text().toStdString();
  for (const char* line : {"f=120", "i=5", "n=5"}) EXPECT_NE(copied.find(line), std::string::npos) << copied;
}

// The texts the Solution window draws.
class TextCanvas : public TSolutionCanvas {
 public:
  void SelectFont(SolutionFont) override {}
  void SetFontStyle(Boolean, Boolean) override {}
  Integer FontPoints() const override { return 10; }
  Integer TextWidth(std::string_view t) override { return 7 * Integer(t.size()); }
  Integer TextHeight(std::string_view) override { return 13; }
  void SetTextColor(TColor) override {}
  void SetTextBackground(Boolean, TColor) override {}
  void TextOut(Integer, Integer, std::string_view t) override { texts += std::string(t) + "\n"; }
  void FillRect(const TRect&, TColor) override {}
  void FrameRect(const TRect&, TColor) override {}
  void Line(Integer, Integer, Integer, Integer, TColor) override {}
  void FillEllipse(const TRect&, TColor) override {}
  void InvertRect(const TRect&) override {}
  Integer ClipRight() const override { return 2000; }
  std::string texts;
};

TEST_F(CalculateCommandsTest, SolvedBlocksShowTheSubprogramAndEveryModuleInstance) {
  SetText("MODULE sq(y : z)\r  z = y^2\rEND\rSUBPROGRAM root(c : x)\r  x^2 = c\rEND\r"
          "CALL sq(3 : b)\rCALL sq(4 : d)\rCALL root(2 : r)");
  main->RunMenuCommand("Solve1");
  ASSERT_LE(ErrorNo, 0) << ui.texts.size();
  EXPECT_NEAR(Var("d")->Value, 16, 1e-12);
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  const std::vector<std::string> tabs = solution->TabCaptions();
  auto drawTab = [&](const std::string& caption) {
    const auto at = std::find(tabs.begin(), tabs.end(), caption);
    EXPECT_NE(at, tabs.end()) << caption;
    if (at == tabs.end()) return std::string();
    solution->SelectTab(Integer(at - tabs.begin()));
    TextCanvas canvas;
    DisplaySolution(solution->State(), canvas, 1000);
    return canvas.texts;
  };
  const std::string root = drawTab("root");
  EXPECT_NE(root.find("Local variables in Subprogram root (1 call, "), std::string::npos) << root;
  EXPECT_NE(root.find(" sec)"), std::string::npos) << root;
  const std::string sq = drawTab("sq");
  for (const char* line : {"Module sq\\1  (CALL sq(3:b))", "Module sq\\2  (CALL sq(4:d))"})
    EXPECT_NE(sq.find(line), std::string::npos) << line << "\n" << sq;
}

TEST_F(CalculateCommandsTest, AnErrorInAFunctionStatementSelectsThatStatement) {
  const std::string text = "FUNCTION g(x)\r  y := 1/(x - 2)\r  g := y\rEND\rz = g(2)";
  SetText(text);
  main->RunMenuCommand("Solve1");
  EXPECT_EQ(ErrorNo, 4);
  EXPECT_FALSE(ModelSolved);
  const Integer statement = Integer(text.find("\r  y :=")) + 1;
  EXPECT_GE(equations->Editor->SelStart(), statement);
  EXPECT_LT(equations->Editor->SelStart(), Integer(text.find("g := y")));
}

// ---- Options: variable information and defaults ----------------------------------

TEST_F(CalculateCommandsTest, VariableInfoEditsKeysAndArraysAndLooksRight) {
  SetText("T_in = 300\rX[1] = 2*T_in\rX[2] = X[1] + 1\rY = X[2]^2");
  ModelSolved = false;
  dialogs.Expect("VarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TVarInfoDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Variable Information");
    EXPECT_FALSE(dlg.BlocksBox->isVisible()) << "one block: no entry list";
    EXPECT_EQ(dlg.Table->columnCount(), 10);
    const int y = dlg.Model.FindRow("Y");
    EXPECT_GE(y, 0);
    dlg.Table->setData(dlg.Table->index(y, vcLower), "0", Qt::EditRole);
    dlg.Table->setData(dlg.Table->index(y, vcUnits), "m^2", Qt::EditRole);
    dlg.Table->setData(dlg.Table->index(y, vcComment), "Area", Qt::EditRole);
    dlg.CellPressed(y, vcKey, Qt::LeftButton);
    dlg.ShowArrayElmtsCB->setChecked(false);
    const int x = dlg.Model.FindRow("X[1]");
    EXPECT_EQ(dlg.Table->data(dlg.Table->index(x, vcName), Qt::DisplayRole).toString(), "X[]");
    dlg.Table->setData(dlg.Table->index(x, vcUnits), "m", Qt::EditRole);
    dlg.Grid->setCurrentIndex(dlg.Table->index(y, vcLower));
    dlg.show();
    QApplication::processEvents();
    dlg.grab().save("/tmp/varinfo34_dialog.png");
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->VariableInformation1Click();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(dialogs.Steps.empty()) << "the dialog was opened";
  ASSERT_NE(Var("Y"), nullptr);
  EXPECT_EQ(Var("Y")->Lower, 0);
  EXPECT_EQ(Var("Y")->Units.str(), "m^2");
  EXPECT_GT(Var("Y")->Extras().KeyVarNo, 0);
  EXPECT_EQ(VariableComments.at(static_cast<std::size_t>(FindVariable("Y"))), "Area");
  EXPECT_EQ(Var("X[2]")->Units.str(), "m") << "the array's units reach every element";
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(CalculateCommandsTest, VariableInfoPrintAppliesClosesAndWritesThePdfItIsGiven) {
  SetText("alpha = 1\rbeta = alpha + 1");
  ModelSolved = false;
  const std::string pdf = temp.Path("vars.pdf");
  const std::string unwritable = temp.Path("no such folder/vars.pdf");
  // Cancelled file name, a file that cannot be opened, a real file.
  for (const std::string& name : {std::string(), unwritable, pdf}) {
    dialogs.FileNames.push_back(QString::fromStdString(name));
    dialogs.Expect("VarInfoDlg", [](QDialog& d) {
      auto& dlg = static_cast<TVarInfoDlg&>(d);
      dlg.Table->setData(dlg.Table->index(dlg.Model.FindRow("BETA"), vcUpper), "5", Qt::EditRole);
      dlg.PrintBtn->click();
      return dlg.result();
    });
    ui.texts.clear();
    main->VariableInformation1Click();
    EXPECT_TRUE(dialogs.Steps.empty()) << name;
    ASSERT_NE(Var("BETA"), nullptr);
    EXPECT_EQ(Var("BETA")->Upper, 5) << "Print applies the changes first";
    EXPECT_EQ(ui.texts.size(), name == unwritable ? 1u : 0u) << name;
  }
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.read(5), "%PDF-");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(unwritable)));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
}

TEST_F(CalculateCommandsTest, CancelRestoresAndTheEquationsCommandSelectsTheName) {
  SetText("alpha = 1\rbeta = alpha + 1");
  ModelSolved = false;
  dialogs.Expect("VarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TVarInfoDlg&>(d);
    const int b = dlg.Model.FindRow("BETA");
    dlg.Table->setData(dlg.Table->index(b, vcUpper), "5", Qt::EditRole);
    dlg.CancelBtn->click();
    return dlg.result();
  });
  main->VariableInformation1Click();
  ASSERT_NE(Var("BETA"), nullptr);
  EXPECT_EQ(Var("BETA")->Upper, DefaultUpperBound);

  // With nothing selected the Equations window's command opens the dialog too.
  equations->Editor->SetSelection(0, 0);
  dialogs.Expect("VarInfoDlg", [](QDialog& d) { return int(QDialog::Rejected); });
  equations->VariableInfo1->trigger();
  // With a variable selected it opens that variable's format dialog.
  equations->Editor->SetSelection(0, 5);
  dialogs.Expect("FormatSolnDlg", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "alpha");
    return int(QDialog::Rejected);
  });
  equations->VariableInfo1->trigger();
}

TEST_F(CalculateCommandsTest, DefaultInfoGuessLeadsTheSolveToTheOtherRoot) {
  const DefaultVarArray heldDefaults = ActiveDefaultVarInfo;
  SetText("x^2 = 4");
  dialogs.Expect("DVarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TDVarInfoDlg&>(d);
    EXPECT_EQ(dlg.Grid->item('X' - 'A', 0)->text(), "X");
    dlg.Grid->item('X' - 'A', 1)->setText("-3");
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->DefaultInfo1Click();
  EXPECT_EQ(ActiveDefaultVarInfo['X' - 'A'].Guess, -3);
  main->Solve1Click();
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("X"), nullptr);
  EXPECT_NEAR(static_cast<double>(Var("X")->Value), -2, 1e-6);
  ActiveDefaultVarInfo = heldDefaults;
}

// Typing into the grids of the two variable information dialogs: each
// grid ends its editor through its own view, so Qt has no editor of another
// view to warn about, and the entries are taken.
TEST_F(CalculateCommandsTest, VariableInfoGridsTakeTypedEntriesWithoutEditorWarnings) {
  const DefaultVarArray heldDefaults = ActiveDefaultVarInfo;
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler held = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains("editor")) warnings << text;
  });
  const auto key = [](QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
  };
  // Opens the cell's editor, types the text over it and ends with endKey.
  const auto type = [&](QAbstractItemView* grid, const QModelIndex& index, const QString& text, int endKey) {
    grid->setFocus();
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (QChar c : text) key(editor, c.unicode(), QString(c));
    key(editor, endKey);
    QApplication::processEvents();
  };
  SetText("T_in = 300\rY = 2*T_in");
  ModelSolved = false;
  dialogs.Expect("VarInfoDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TVarInfoDlg&>(d);
    dlg.show();
    QApplication::processEvents();
    const int y = dlg.Model.FindRow("Y"), t = dlg.Model.FindRow("T_IN");
    type(dlg.Grid, dlg.Table->index(y, vcLower), "1", Qt::Key_Return);
    type(dlg.Grid, dlg.Table->index(y, vcUpper), "9", Qt::Key_Tab);
    // Enter above the last row goes on to the row below.
    EXPECT_LT(t, y);
    type(dlg.Grid, dlg.Table->index(t, vcUpper), "400", Qt::Key_Return);
    EXPECT_EQ(dlg.Grid->currentIndex(), dlg.Table->index(t + 1, vcUpper));
    EXPECT_EQ(dlg.Table->data(dlg.Table->index(t, vcUpper), Qt::DisplayRole).toDouble(), 400);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Table->data(dlg.Table->index(y, vcLower), Qt::DisplayRole).toDouble(), 1);
    EXPECT_EQ(dlg.Table->data(dlg.Table->index(y, vcUpper), Qt::DisplayRole).toDouble(), 9);
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->VariableInformation1Click();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_NE(Var("Y"), nullptr);
  EXPECT_EQ(Var("Y")->Lower, 1);
  EXPECT_EQ(Var("Y")->Upper, 9);
  EXPECT_EQ(Var("T_in")->Upper, 400);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
  warnings.clear();

  dialogs.Expect("DVarInfoDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TDVarInfoDlg&>(d);
    dlg.show();
    QApplication::processEvents();
    QAbstractItemModel* m = dlg.Grid->model();
    type(dlg.Grid, m->index('X' - 'A', 1), "-3", Qt::Key_Return);
    // Enter goes down the column, it does not press OK.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Grid->currentIndex(), m->index('Y' - 'A', 1));
    type(dlg.Grid, m->index('X' - 'A', 2), "-10", Qt::Key_Tab);
    // A refused entry: the cell is held until it is corrected.
    type(dlg.Grid, m->index('Y' - 'A', 1), "abc", Qt::Key_Tab);
    type(dlg.Grid, m->index('Y' - 'A', 1), "4", Qt::Key_Return);
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->DefaultInfo1Click();
  EXPECT_EQ(ActiveDefaultVarInfo['X' - 'A'].Guess, -3);
  EXPECT_EQ(ActiveDefaultVarInfo['X' - 'A'].Lower, -10);
  EXPECT_EQ(ActiveDefaultVarInfo['Y' - 'A'].Guess, 4);
  qInstallMessageHandler(held);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
  ActiveDefaultVarInfo = heldDefaults;
}

TEST_F(CalculateCommandsTest, VariableInfoErrorCellAndExpressionsAndKeys) {
  SetText("T_in = 300\rX = 2*T_in + Y\rY = X/3");
  ModelSolved = false;
  dialogs.Expect("VarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TVarInfoDlg&>(d);
    const int x = dlg.Model.FindRow("X"), y = dlg.Model.FindRow("Y");
    dlg.Grid->setCurrentIndex(dlg.Table->index(x, vcGuess));
    dlg.Table->setData(dlg.Table->index(x, vcGuess), "Z+1", Qt::EditRole);
    EXPECT_EQ(dlg.Model.ErrCol, vcGuess);
    // Leaving the cell by the keyboard: refused once, the cell comes back.
    dlg.Grid->setCurrentIndex(dlg.Table->index(y, vcGuess));
    QApplication::processEvents();
    EXPECT_EQ(dlg.Grid->currentIndex(), dlg.Table->index(x, vcGuess));
    EXPECT_EQ(dlg.Model.ErrCol, -1);
    // Tab from the upper bound goes on to the units.
    dlg.Grid->setCurrentIndex(dlg.Table->index(y, vcUpper));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(dlg.Grid, &tab);
    EXPECT_EQ(dlg.Grid->currentIndex().column(), int(vcUnits));
    // An expression is taken at OK.
    dlg.Table->setData(dlg.Table->index(x, vcGuess), "2*T_in", Qt::EditRole);
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->VariableInformation1Click();
  EXPECT_TRUE(dialogs.Steps.empty());
  ASSERT_NE(Var("X"), nullptr);
  EXPECT_EQ(Var("X")->GuessVarNo, FindVariable("@1_X"));
  EXPECT_EQ(MainBlock->VarInfoEqnList, (std::vector<std::string>{"@1_X=2*T_in"}));
  EXPECT_EQ(FindVariable("Z"), 0);
  main->Solve1Click();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(Var("Y")->Value), 300, 1e-6);
}

}  // namespace

// The Solution window is never a bare title bar: a first show gets its
// designed client size, and no later size (a drag, Cascade, Restore, a new
// solve) goes below its minimum.
TEST_F(CalculateCommandsTest, SolutionWindowOpensAtItsClientSizeAndNeverShrinksBelowItsMinimum) {
  SetText("x = 2\ry = x + 3");
  main->RunMenuCommand("Solve1");
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  ASSERT_TRUE(solution->IsVisible);
  EXPECT_EQ(solution->size(), QSize(427, 273));
  // In the top right corner, clear of the equations' line starts.
  const QWidget* client = main->MdiArea()->viewport();
  EXPECT_EQ(solution->SubWindow()->geometry().topRight(), QPoint(client->width() - 1, 0));
  const QSize minimum = solution->minimumSize();
  EXPECT_GE(minimum.width(), 150);
  EXPECT_GE(minimum.height(), 80);
  auto atLeastMinimum = [&](const char* when) {
    EXPECT_GE(solution->width(), minimum.width()) << when;
    EXPECT_GE(solution->height(), minimum.height()) << when;
  };
  solution->SubWindow()->resize(20, 10);
  atLeastMinimum("dragged small");
  main->RunMenuCommand("Cascade1");
  atLeastMinimum("after Cascade");
  solution->SubWindow()->showMinimized();
  solution->SubWindow()->showNormal();
  atLeastMinimum("restored");
  main->RunMenuCommand("Solve1");
  atLeastMinimum("next solve");
  // Cascade moves the Equations window but keeps its size.
  const QSize equationsSize = equations->SubWindow()->size();
  main->RunMenuCommand("Cascade1");
  EXPECT_EQ(equations->SubWindow()->size(), equationsSize);
}

// The variable hint of a selection comes and goes by itself; a tooltip of
// another widget (a tool button's) is left alone.
TEST_F(CalculateCommandsTest, VariableHintHidesOnlyItself) {
  // A tooltip goes a moment after it is told to: its timers are due after
  // the half second, however late a busy machine gets there.
  auto settle = [] {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
  };
  const std::string text = "x = 2\ry = x + 3";
  SetText(text);
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(ModelSolved);
  main->MdiArea()->setActiveSubWindow(equations->SubWindow());
  TOwnerDrawMemo* editor = equations->Editor;
  editor->SetSelection(Integer(text.find('+')), 3);  // "+ 3": no variable's name
  settle();
  QToolTip::showText(QPoint(100, 100), "Open a document", main.get());
  ASSERT_TRUE(QToolTip::isVisible());
  settle();
  ASSERT_TRUE(QToolTip::isVisible());
  main->Idle();
  settle();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "Open a document");

  editor->SetSelection(0, 1);  // "x"
  main->Idle();
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "x=2 ");
  editor->SetSelection(1, 0);
  main->Idle();
  settle();
  EXPECT_FALSE(QToolTip::isVisible());
}

namespace {

// The Integral table window after a solve of y' = -k*y over 0..5 with rows
// every 0.5: eleven rows in model and view, y at 0.5 in the second.
void ExpectIntegralTableWindow(TZOV_D* main, const char* yAtHalf) {
  EXPECT_LE(ErrorNo, 0);
  TTableForm* form = TableFormOf(main, TableKindIntegral);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Model()->rowCount(), 11);
  EXPECT_EQ(form->Grid()->verticalHeader()->count(), 11);
  EXPECT_EQ(form->Model()->data(form->Model()->index(1, 0), Qt::DisplayRole).toString(), "0.5");
  EXPECT_EQ(form->Model()->data(form->Model()->index(1, 1), Qt::DisplayRole).toString(), yAtHalf);
}

// The first solve of a model with an Integral table fills the table's window.
TEST_F(CalculateCommandsTest, FirstSolveFillsTheIntegralTableWindow) {
  SetText("$IntegralTable t:0.5, y\rdydt = -y\ry = 1 + INTEGRAL(dydt, t, 0, 5)");
  main->RunMenuCommand("Solve1");
  ExpectIntegralTableWindow(main.get(), "0.6065");
}

// An animated solve leaves the other windows alone, but the Integral table the
// compile remade (with 21 rows not set) shows the rows the solve wrote: before,
// its view kept the 21 blank rows while the table held 11.
TEST_F(CalculateCommandsTest, AnimatedSolveFillsTheIntegralTableWindow) {
  SetText("$IntegralTable t:0.5, y\rdydt = -y\ry = 1 + INTEGRAL(dydt, t, 0, 5)");
  main->RunMenuCommand("Solve1");
  main->RunMenuCommand("IntegralTable1");
  SetText("$IntegralTable t:0.5, y\rdydt = -2*y\ry = 1 + INTEGRAL(dydt, t, 0, 5)");
  DiagramAnimation = true;
  main->RunMenuCommand("Solve1");
  DiagramAnimation = false;
  ExpectIntegralTableWindow(main.get(), "0.3679");
}

}  // namespace
