// Calculate > Min/Max and Min/Max Table in the running program: the dialog
// scripted, the run, the Solution window's summary, the progress window's
// min/max grid, and the dialog's rules.
#include <gtest/gtest.h>
#include "support/ListPicks.h"
#include "support/RunningProgramFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>

#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxRoad.h"
#include "analysis/MinMaxRun.h"
#include "analysis/TableSolve.h"
#include "analysis/ui/TMinMaxDlg.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Startup.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "solver/Progress.h"
#include "solver/ui/TProgressDlg.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TSolutionForm.h"
#include "windows/ui/TVarInfoDlg.h"

namespace {

// Works in two ways: some tests script the dialog with dialogs.Expect and run the menu command,
// while others build TMinMaxDlg themselves and call its click handlers. Settings, bounds, error
// number and run flags are program globals that outlive a test, so the settings are reset on both
// sides of it. Tests that build the dialog directly compile first, because its lists and Var()
// both read the compiled model. In scripted runs, control passes from the menu command into the
// queued callback and back, and the results are read from the model or the table afterwards.
class MinMaxCommandsTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this stops the
    // override from going on with a program that did not start.
    if (HasFatalFailure()) return;
    ASSERT_NE(equations, nullptr);
    ResetMinMaxSettings();
    ui.dialogs.clear();
    ui.texts.clear();
  }
  void TearDown() override {
    CalculationInProgress = false;
    MacroRecording = false;
    // The hook set by the macro test captures a local vector by reference. Clearing it here covers
    // a test that left early through an ASSERT; otherwise a later call would write to a vector
    // that no longer exists.
    MacroMemoAddHook = nullptr;
    ReleaseProgressWindow();
    RunningProgramTest::TearDown();
    ResetMinMaxSettings();
  }

  void SetText(const std::string& text) { equations->Editor->SetPlainText(text); }
  static VariableHndl Var(const char* name) { return MainVariableNamed(name); }
  static void Pick(QListWidget* list, const std::vector<std::string>& names) { PickListItems(list, names); }
  // Names come back in row order, not in the order they were clicked, so expected lists are
  // written in list order.
  static std::vector<std::string> Selected(QListWidget* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) names.push_back(list->item(i)->text().toStdString());
    return names;
  }
  // Compiled as Min/Max compiles, with the degrees of freedom stored.
  void Compile(const std::string& text) {
    SetText(text);
    main->RunMenuCommand("ChecKFormat1");
    ASSERT_EQ(ErrorNo, 0);
    // The stored count decides what a directly built dialog offers: one equation in x and y leaves
    // 1, giving "Select 1" and the one-variable searches.
    ASSERT_TRUE(CheckDegreesOfFreedom(false));
  }
};

// The parabola peaks at x = 2 with y = 5, the values checked after the run. The dialog callback
// runs inside RunMenuCommand, so it and the timer that presses Continue must be in place before
// the command starts.
TEST_F(MinMaxCommandsTest, F4MaximisesAParabolaAndTheSolutionShowsTheSummary) {
  EXPECT_EQ(main->Action("MinMax1")->shortcut(), QKeySequence(Qt::Key_F4));
  std::vector<std::string> recorded;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  SetText("y = 5 - (x-2)^2");
  // Both start at -1, which no later check accepts, so a callback that was never reached shows up
  // as a failure.
  Integer nestedError = -1;
  Integer boundsRows = -1;
  dialogs.Expect("MinMaxDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TMinMaxDlg&>(d);
    // The command holds the busy flag through its dialog.
    ClearErrorState();
    // A solve asked for while the dialog is up must be refused with error 58. The number is kept
    // for the checks after the run, and the error state is cleared again so the refusal does not
    // leak into the optimisation.
    main->Solve1Click();
    nestedError = ErrorNo;
    ClearErrorState();
    EXPECT_EQ(dlg.windowTitle(), "Find Minimum or Maximum");
    EXPECT_TRUE(dlg.TableGroupBox->isHidden());
    EXPECT_EQ(dlg.Select->text(), "Select 1");
    EXPECT_EQ(dlg.Label2->text(), "independent variable");
    Pick(dlg.ListBox1, {"y"});
    Pick(dlg.ListBox2, {"x"});
    dlg.ListBox2Click(0);
    dlg.MaximizeB->setChecked(true);
    dlg.Algorithm1->setChecked(true);
    dlg.Algorithm1Click();
    // The bounds hold the peak at 2, and the guess of 5 is away from it, so the search has to move
    // to pass.
    Var("x")->Lower = 0;
    Var("x")->Upper = 10;
    Var("x")->Guess = 5;
    // Bounds opens the variable information for the chosen variable alone.
    dialogs.Expect("VarInfoDlg", [&](QDialog& v) {
      auto& info = static_cast<TVarInfoDlg&>(v);
      EXPECT_TRUE(info.CalledFromMinMax);
      // Read here because the dialog exists only while the callback runs. One row is expected, as
      // x is the only variable chosen.
      boundsRows = info.Model.RowCount();
      return int(QDialog::Rejected);
    });
    // Opens the variable information inside this call, which is why its expectation is queued just
    // above.
    dlg.BoundsBClick();
    dlg.OKBtnClick();
    // Hands the command whatever OK decided, so entries that OK refuses do not count as accepted.
    return dlg.result();
  });
  // The program's own progress window, its Continue pressed once the run is done.
  SetProgressViewFactory(&TProgressDlg::Create);
  QString completedTitle, completedSummary;
  QTimer continuer;
  // The command does not return until Continue is pressed, so the press has to come from the event
  // loop. The view is looked up again on every tick because there is no window before the run
  // opens it.
  QObject::connect(&continuer, &QTimer::timeout, [&] {
    auto* view = ProgressDlg ? dynamic_cast<TProgressDlg*>(&ProgressDlg->View()) : nullptr;
    if (view && view->Continue->isVisible()) {
      // Title and summary are copied before the click, since the window need not outlive it.
      completedTitle = view->windowTitle();
      completedSummary = view->Summary->text();
      view->Continue->click();
    }
  });
  continuer.start(20);
  main->RunMenuCommand("MinMax1");
  continuer.stop();
  SetProgressViewFactory(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(completedTitle, "Calculations Completed");
  EXPECT_TRUE(completedSummary.endsWith(QString(" - %1 iterations").arg(MinMaxSettings.CallCount))) << completedSummary.toStdString();
  EXPECT_EQ(nestedError, 58);
  EXPECT_EQ(boundsRows, 1);
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_FALSE(MinMaxRunning);
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("y"), nullptr);
  // Near the peak, the error in y is the square of the error in x: x off by 1e-4 moves y by 1e-8,
  // hence the two tolerances.
  EXPECT_NEAR(double(Var("y")->Value), 5.0, 1e-8);
  EXPECT_NEAR(double(Var("x")->Value), 2.0, 1e-4);
  EXPECT_TRUE(MinMaxDone);
  ASSERT_FALSE(recorded.empty());
  // Golden is the macro's word for the first method button when one variable is free. The
  // objective y comes before the varied x.
  EXPECT_EQ(recorded.back(), "MAXIMIZE  /Method=Golden y x");
  TSolutionForm* solution = main->SolutionForm();
  ASSERT_NE(solution, nullptr);
  EXPECT_TRUE(solution->IsVisible);
  EXPECT_EQ(solution->windowTitle(), "Solution");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the iteration count and method open.
  EXPECT_EQ(MinMaxSummaryText().rfind("Maximization of y(x)  ", 0), 0u) << MinMaxSummaryText();
  solution->grab().save(QString::fromStdString(JoinFileName(temp.Root(), "solution.png")));
}

// F4 on a model with nothing left free, refused: the solution on view, its
// Integral table and Windows > Solution stay as they were.
TEST_F(MinMaxCommandsTest, ARefusedMinMaxLeavesTheSolutionAndItsIntegralTable) {
  // The equations determine the whole model, so it solves but has nothing to optimise. The
  // carriage returns separate the equation lines.
  SetText("$IntegralTable t:0.5, y\rdydt = -y\ry = 1 + INTEGRAL(dydt, t, 0, 5)");
  main->RunMenuCommand("Solve1");
  ASSERT_TRUE(ModelSolved);
  const auto integralCells = [] {
    std::vector<Extended> cells;
    TTableStore* store = TableStores[TableKindIntegral];
    // Without a store the list is empty, so the size check fails instead of a null pointer being
    // followed.
    if (!store) return cells;
    // Brings the table list up to date before it is walked. Cells are then gathered column by
    // column, giving a flat copy that can be compared as a whole.
    store->MultipleTableRefresh();
    for (const MultipleTableRec* t : store->Tables)
      for (const TDataLink* l = t->FirstLink; l; l = l->Next)
        for (Integer r = 0; r < t->NR; ++r) cells.push_back(l->Data[static_cast<std::size_t>(r)]);
    return cells;
  };
  const std::vector<Extended> solved = integralCells();
  // Two columns, t and y, with 11 rows each: t runs from 0 to 5 in steps of 0.5.
  ASSERT_EQ(solved.size(), 22u);
  // The last cell must hold a result; otherwise the later comparison could pass on two unfilled
  // tables.
  ASSERT_NE(solved.back(), NotSetValue);
  const Extended y = Var("y")->Value;

  ui.answers = {mrNo};  // no Debug information
  main->RunMenuCommand("MinMax1");
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().text.rfind("The number of degrees of freedom is 0.", 0), 0u) << ui.dialogs.back().text;
  EXPECT_TRUE(ModelSolved);
  // Compared exactly, without a tolerance, because a refused command must not recalculate
  // anything.
  EXPECT_EQ(integralCells(), solved);
  EXPECT_EQ(Var("y")->Value, y);
  // The item's enabled state is worked out afresh before it is read, so the check does not rely on
  // an old menu state.
  main->UpdateWindowsMenu();
  EXPECT_TRUE(main->Action("Solution1")->isEnabled());
}

// With y = a - (x-2)^2, every run peaks at x = 2 and y equals that run's a, so the three runs must
// end at y = 10, 20 and 30.
TEST_F(MinMaxCommandsTest, MinMaxTableOptimisesEveryChosenRun) {
  SetText("y = a - (x-2)^2");
  // No parametric table exists yet, so the command must refuse with its message. The table is
  // built only after this.
  main->MinMaxTable1Click();
  EXPECT_TRUE(Shown("A Parametric table must exist to use this command."));
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 3), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  TDataLink* link = store->FirstDataLink;
  // Columns are bound in the order a, x, y, so theDataLink(2) below is x and theDataLink(3) is y.
  for (const char* n : {"a", "x", "y"}) {
    link->VarNo = FindVariable(n);
    link = link->Next;
  }
  // Fills a with 10, 20 and 30. Runs count from 1 here, while a column's Data counts from 0, hence
  // the r - 1 in the checks.
  for (Integer r = 1; r <= 3; ++r) store->SetmyCell(store->MultipleTableID, 0, 10 * r, r, 1, 1);
  RunRangeFirst = 1;
  RunRangeLast = 3;
  dialogs.Expect("MinMaxDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TMinMaxDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Minimize or Maximize Table Table 1");
    EXPECT_FALSE(dlg.TableGroupBox->isHidden());
    dlg.SpinFirst->setValue(1);
    // Deliberately past the table's three rows, so that the range has to be cut back to 3.
    dlg.SpinLast->setValue(9);
    Pick(dlg.ListBox1, {"y"});
    Pick(dlg.ListBox2, {"x"});
    dlg.MaximizeB->setChecked(true);
    Var("x")->Lower = 0;
    Var("x")->Upper = 10;
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("MinMaxTable1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(RunRangeLast, 3) << "cut to the table's rows";
  EXPECT_FALSE(CalculationInProgress);
  EXPECT_FALSE(MinMaxRunning);
  for (Integer r = 1; r <= 3; ++r) {
    EXPECT_NEAR(double(store->theDataLink(2)->Data[r - 1]), 2.0, 1e-4) << r;
    EXPECT_NEAR(double(store->theDataLink(3)->Data[r - 1]), 10.0 * r, 1e-8) << r;
  }
  EXPECT_FALSE(Shown("potential unit problems"));
}

// Min/Max Table checks the units after the runs without being asked.
TEST_F(MinMaxCommandsTest, MinMaxTableReportsUnitProblemsAfterTheRuns) {
  SetText("y = a - (x-2)^2");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 2, 3), nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  TDataLink* link = store->FirstDataLink;
  for (const char* n : {"a", "x", "y"}) {
    link->VarNo = FindVariable(n);
    link = link->Next;
  }
  for (Integer r = 1; r <= 2; ++r) store->SetmyCell(store->MultipleTableID, 0, 10 * r, r, 1, 1);
  // The units cannot agree: a is in s, the squared term in m^2 and y in m.
  Var("a")->Units = "s";
  Var("x")->Units = "m";
  Var("y")->Units = "m";
  const Boolean heldAutoCheck = ActiveFormatInfo.AutoCheckUnits;
  // The old value is restored at the end. Only EXPECTs stand in between, which do not leave the
  // test, so the restoring line is reached.
  ActiveFormatInfo.AutoCheckUnits = true;
  dialogs.Expect("MinMaxDlg", [&](QDialog& d) {
    auto& dlg = static_cast<TMinMaxDlg&>(d);
    Pick(dlg.ListBox1, {"y"});
    Pick(dlg.ListBox2, {"x"});
    dlg.MaximizeB->setChecked(true);
    Var("x")->Lower = 0;
    Var("x")->Upper = 10;
    dlg.OKBtnClick();
    return dlg.result();
  });
  main->RunMenuCommand("MinMaxTable1");
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  // Data[1] is run 2, the last one, so the unit report came in addition to finished runs and not
  // instead of them.
  EXPECT_NEAR(double(store->theDataLink(2)->Data[1]), 2.0, 1e-4);
  EXPECT_TRUE(Shown("One or more potential unit problems were detected."));
  ActiveFormatInfo.AutoCheckUnits = heldAutoCheck;
}

TEST_F(MinMaxCommandsTest, OneDegreeOfFreedomOffersTheTwoOneVariableSearches) {
  Compile("y = 5 - (x-2)^2");
  // With one free variable the fourth method has no visible button, so the dialog must settle on
  // one that is offered. The checks expect the second.
  MinMaxSettings.Method = 4;
  TMinMaxDlg dlg(nullptr, false);
  EXPECT_EQ(dlg.Algorithm1->text(), "Golden Section search");
  EXPECT_EQ(dlg.Algorithm2->text(), "Quadratic approximations");
  for (QRadioButton* r : {dlg.Algorithm3, dlg.Algorithm4, dlg.Algorithm5}) EXPECT_TRUE(r->isHidden());
  EXPECT_TRUE(dlg.Algorithm2->isChecked());
  EXPECT_EQ(dlg.TolV->text(), "1.000E-04");
  // The objective cannot also be varied.
  Pick(dlg.ListBox2, {"x"});
  dlg.ListBox2Click(0);
  // x was already picked as the varied variable. Choosing it as the objective must remove it from
  // the other list.
  Pick(dlg.ListBox1, {"x"});
  dlg.ListBox1Click();
  EXPECT_TRUE(Selected(dlg.ListBox2).empty());
}

TEST_F(MinMaxCommandsTest, ArrayElementsAreShownOnlyWhenAsked) {
  Compile("y = 5 - (X[3]-2)^2");
  MinMaxSettings.ShowArrays1 = true;
  TMinMaxDlg dlg(nullptr, false);
  EXPECT_EQ(dlg.ListBox1->count(), 2);
  Pick(dlg.ListBox1, {"y"});
  // In Qt, setChecked does not emit clicked(), so the test calls the click handler itself after
  // changing the box.
  dlg.ShowArrays1CB->setChecked(false);
  dlg.ShowArrays1CBClick();
  ASSERT_EQ(dlg.ListBox1->count(), 1);
  // Refilling the list must keep y as the current choice although X[3] has gone.
  EXPECT_EQ(dlg.ListBox1->currentItem()->text(), "y");
  // This time the selected item is the one being hidden. The list drops to y alone and returns to
  // two entries when arrays are shown again.
  Pick(dlg.ListBox2, {"X[3]"});
  dlg.ShowArrays2CB->setChecked(false);
  dlg.ShowArrays2CBClick();
  EXPECT_EQ(dlg.ListBox2->count(), 1);
  dlg.ShowArrays2CB->setChecked(true);
  dlg.ShowArrays2CBClick();
  EXPECT_EQ(dlg.ListBox2->count(), 2);

  // Hiding the arrays of a model of arrays alone leaves nothing to choose.
  Compile("X[1] = 5 - (X[2]-2)^2");
  MinMaxSettings.ShowArrays1 = true;
  TMinMaxDlg arrays(nullptr, false);
  EXPECT_EQ(arrays.ListBox1->count(), 2);
  ui.texts.clear();
  arrays.ShowArrays1CB->setChecked(false);
  arrays.ShowArrays1CBClick();
  EXPECT_EQ(arrays.ListBox1->count(), 0);
  EXPECT_TRUE(Shown("There are no free variables to optimize."));
}

TEST_F(MinMaxCommandsTest, AFourthSelectionOfThreeDeselectsTheFirstAboveIt) {
  // Five variables and two equations leave three free, so the dialog asks for three and offers the
  // multi-variable methods.
  Compile("f = a + b + c\rg = a - b");
  TMinMaxDlg dlg(nullptr, false);
  EXPECT_EQ(dlg.Select->text(), "Select 3");
  EXPECT_EQ(dlg.Algorithm1->text(), "Direct search method");
  Pick(dlg.ListBox1, {"f"});
  // a b c f g in the list: select b, c, g, then a.
  for (int row : {1, 2, 4, 0}) {
    // Rows 1, 2 and 4 fill the quota of three with b, c and g. Selecting a at row 0 makes four, so
    // its click drops b, the first selected row after it, leaving a, c and g.
    dlg.ListBox2->item(row)->setSelected(true);
    dlg.ListBox2Click(row);
  }
  EXPECT_EQ(Selected(dlg.ListBox2), (std::vector<std::string>{"a", "c", "g"}));
  EXPECT_EQ(MinMaxSettings.IndepCount, 3);
}

TEST_F(MinMaxCommandsTest, OkChecksBoundsCountsAndEntries) {
  Compile("f = (x-1)^2 + 2*(y+0.5)^2 + 3");
  {
    TMinMaxDlg dlg(nullptr, false);
    Pick(dlg.ListBox1, {"f"});
    // Only one of the two required variables is chosen, so the count must be refused before the
    // bounds come into question.
    Pick(dlg.ListBox2, {"x"});
    dlg.OKBtnClick();
    EXPECT_TRUE(Shown("Select 2 independent variables"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    Pick(dlg.ListBox2, {"x", "y"});
    // Answers the "Set bounds?" question with No, so OK gives up and the dialog is not accepted.
    ui.answers = {mrNo};
    ui.texts.clear();
    dlg.OKBtnClick();
    EXPECT_TRUE(Shown("The lower and upper bounds of each independent variable must be set.  Set bounds?"));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(MinMaxMode);
    for (const char* n : {"x", "y"}) {
      Var(n)->Lower = -2;
      Var(n)->Upper = 2;
      // The guess of 7 lies outside -2 to 2. An accepted OK must replace it with the midpoint, (-2
      // + 2) / 2 = 0.
      Var(n)->Guess = 7;
    }
    for (const char* bad : {"abc", "0", "-5"}) {
      dlg.MaxItV->setText(bad);
      // Clears any selection first, so selected text afterwards can only come from OK marking the
      // refused entry.
      dlg.MaxItV->deselect();
      dlg.OKBtnClick();
      EXPECT_NE(dlg.result(), QDialog::Accepted) << bad;
      EXPECT_TRUE(dlg.MaxItV->hasSelectedText()) << bad;
    }
    dlg.MaxItV->setText("100000");
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The full limit is kept in MaxCalls, while MaxCallsWord stops at 65534. Both 100000 and 70000
    // lie above that cap.
    EXPECT_EQ(MinMaxSettings.MaxCalls, 100000);
    EXPECT_EQ(MinMaxSettings.MaxCallsWord, 65534);
    dlg.MaxItV->setText("70000");
    dlg.OKBtnClick();
    EXPECT_TRUE(MinMaxMode);
    EXPECT_EQ(Var("x")->Guess, 0) << "outside its bounds: their midpoint";
  }
  // The settings outlive the dialog, and the next one must fill its fields and selections from
  // them.
  EXPECT_EQ(MinMaxSettings.MaxCalls, 70000);
  EXPECT_EQ(MinMaxSettings.MaxCallsWord, 65534);
  {
    TMinMaxDlg dlg(nullptr, false);
    EXPECT_EQ(dlg.MaxItV->text(), "70000");
    EXPECT_EQ(Selected(dlg.ListBox2), (std::vector<std::string>{"x", "y"}));
    // The genetic method: 300 individuals refused, 33 kept as typed.
    dlg.Algorithm3->setChecked(true);
    dlg.Algorithm3Click();
    dlg.IndPanelClick();
    dlg.IndEdit->setText("300");
    dlg.OKBtnClick();
    // A refusal leaves the dialog usable, so the same object can go on to accept 33.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.IndEdit->setText("33");
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  // The negative sign marks a number that was typed rather than set with the slider. The next
  // dialog reads it back as 33 in the edit box.
  EXPECT_EQ(MinMaxSettings.Individuals, -33);
  EXPECT_EQ(MinMaxSettings.Method, 3);
  TMinMaxDlg again(nullptr, false);
  EXPECT_FALSE(again.IndEdit->isHidden());
  EXPECT_EQ(again.IndEdit->text(), "33");
  // Leaving the genetic method offers the stored call limit.
  again.Algorithm1->setChecked(true);
  again.Algorithm1Click();
  EXPECT_EQ(again.MaxItV->text(), "70000");
  EXPECT_TRUE(again.IndEdit->isHidden());
  // Coming back, the typed number is still there in place of the slider.
  again.Algorithm3->setChecked(true);
  again.Algorithm3Click();
  EXPECT_FALSE(again.IndEdit->isHidden());
  EXPECT_TRUE(again.IndividualsTB->isHidden());
  EXPECT_EQ(again.IndEdit->text(), "33");
  EXPECT_FALSE(again.GenerationsTB->isHidden());
}

// Bounds left crossed in the variable information are reported and the
// dialog opens again until they are sound.
TEST_F(MinMaxCommandsTest, CrossedBoundsReopenTheVariableInformation) {
  Compile("y = 5 - (x-2)^2");
  TMinMaxDlg dlg(nullptr, false);
  Pick(dlg.ListBox1, {"y"});
  Pick(dlg.ListBox2, {"x"});
  dlg.ListBox2Click(0);
  int opened = 0;
  auto edit = [&](Extended lower, Extended upper) {
    // The bounds are captured by value because edit has returned, and its parameters are gone, by
    // the time the handler runs. The counter lives in the test and is captured by reference.
    return [&, lower, upper](QDialog& v) {
      ++opened;
      EXPECT_TRUE(static_cast<TVarInfoDlg&>(v).CalledFromMinMax);
      Var("x")->Lower = lower;
      Var("x")->Upper = upper;
      return int(QDialog::Accepted);
    };
  };
  // Expectations are used in the order queued: first the crossed pair 5 and 1, then the sound pair
  // 1 and 5 that lets the loop end.
  dialogs.Expect("VarInfoDlg", edit(5, 1));
  dialogs.Expect("VarInfoDlg", edit(1, 5));
  ui.texts.clear();
  dlg.BoundsBClick();
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(Shown("The lower bound for x must be set to a value that is lower than the upper bound."));
  // The message about the bounds must not leave an error behind once they have been corrected.
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var("x")->Lower, 1);
}

TEST_F(MinMaxCommandsTest, AnEmptyObjectiveListIsRefusedAndALogThatCannotBeMadeIsSaid) {
  Compile("y = 5 - (x-2)^2");
  MainBlock->NVarRefNo = 0;  // nothing left to offer
  {
    TMinMaxDlg dlg(nullptr, false);
    EXPECT_EQ(dlg.ListBox1->count(), 0);
    ui.texts.clear();
    dlg.OKBtnClick();
    EXPECT_TRUE(Shown("There are no free variables to optimize."));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
  }
  // A log that cannot be made is said and the run goes on without it; one
  // whose name holds a character code page 1252 lacks is made under the
  // name typed, and shown so again.
  const struct {
    const char* name;
    bool made;
  } logs[] = {{"no/such/folder/run.log", false}, {"\xC5\x82og.txt", true}};  // łog.txt
  for (const auto& log : logs) {
    SCOPED_TRACE(log.name);
    Compile("y = 5 - (x-2)^2");
    Var("x")->Lower = 0;
    Var("x")->Upper = 10;
    TMinMaxDlg dlg(nullptr, false);
    Pick(dlg.ListBox1, {"y"});
    Pick(dlg.ListBox2, {"x"});
    dlg.LogFileCB->setCheckState(Qt::Checked);
    dlg.LogFileCBClick();
    EXPECT_EQ(dlg.LogFileCB->text(), "Log all points");
    dlg.LogFileNameEdit->setText(QString::fromStdString(JoinFileName(temp.Root(), log.name)));
    // Emptied just before OK, so any dialog recorded afterwards was raised by it.
    ui.dialogs.clear();
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The missing folder gives a message, no log mode, no open log and no file, yet OK still
    // accepts. The second name gives the opposite on all four.
    EXPECT_EQ(ui.dialogs.empty(), log.made);
    EXPECT_EQ(MinMaxSettings.LogMode != 0, log.made);
    EXPECT_EQ(MinMaxLogIsOpen(), log.made);
    // OK leaves the log open for the run that would follow. None follows here, so the test closes
    // it before the next pass.
    CloseMinMaxLog();
    EXPECT_EQ(std::filesystem::exists(temp.Path(log.name)), log.made);
  }
  // This is the name that a lossy conversion to the code page would have produced.
  EXPECT_FALSE(std::filesystem::exists(temp.Path("?og.txt")));
  TMinMaxDlg again(nullptr, false);
  EXPECT_EQ(again.LogFileNameEdit->text().toStdString(), JoinFileName(temp.Root(), "\xC5\x82og.txt"));
}

// The progress window of a run: the caption, the best value, the grid of the
// independent variables and the generation row of the genetic method.
TEST_F(MinMaxCommandsTest, TheProgressWindowShowsTheIndependentVariablesAndTheGeneration) {
  // No optimisation runs here. The test fills in the state a run would hold and checks only how
  // the window presents it.
  Compile("f = (x-1)^2 + 2*(y+0.5)^2 + 3");
  MinMaxSettings.ObjectiveVar = static_cast<SmallInt>(FindVariable("f"));
  MinMaxSettings.IndepCount = 2;
  // Entries of IndepVars count from 1, as do those of MinMaxBestPoint below.
  MinMaxSettings.IndepVars[1] = static_cast<SmallInt>(FindVariable("x"));
  MinMaxSettings.IndepVars[2] = static_cast<SmallInt>(FindVariable("y"));
  MinMaxSettings.Maximize = false;
  MinMaxSettings.Method = 3;
  MinMaxSettings.CallCount = 17;
  Var("x")->Value = 0.9L;
  Var("y")->Value = -0.4L;
  MinMaxSign = 1;
  // The bowl is 3 at the point stored below, so showing 3.25 proves that the window takes the
  // stored best value instead of evaluating the model.
  MinMaxBest = 3.25L;
  MinMaxBestPoint[1] = 1;
  MinMaxBestPoint[2] = -0.5L;
  MinMaxGeneration = 4;
  // Set only while the window opens, so that it takes its min/max form, then switched off because
  // no run is under way.
  MinMaxRunning = true;
  SetProgressViewFactory(&TProgressDlg::Create);
  OpenProgressWindow(true);
  MinMaxRunning = false;
  ASSERT_NE(ProgressDlg, nullptr);
  ProgressDlg->BarMaximum = 16;
  ProgressDlg->BarPosition = 5;
  // The bar values were assigned after the window opened, and no event loop runs before the
  // checks, so the drawing is forced.
  ProgressDlg->ForceDraw();
  auto* view = dynamic_cast<TProgressDlg*>(&ProgressDlg->View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), "Minimization of f");
  EXPECT_EQ(view->MinMaxVar->text(), "f = ");
  EXPECT_EQ(view->MinMaxVal->text(), "3.25 ");
  EXPECT_EQ(view->FuncCallsV->text(), "17 ");
  // Two rows for x and y plus one for the generation number.
  ASSERT_EQ(view->Grid->rowCount(), 3);
  ASSERT_EQ(view->Grid->columnCount(), 3);
  EXPECT_EQ(view->GridLabel1->text(), "Independent Variable");
  EXPECT_EQ(view->Gridlabel3->text(), "Best value");
  EXPECT_EQ(view->Grid->item(0, 0)->text(), "x");
  EXPECT_EQ(view->Grid->item(1, 2)->text(), "-0.5");
  EXPECT_EQ(view->Grid->item(2, 0)->text(), "Generation Number");
  EXPECT_EQ(view->Grid->item(2, 1)->text(), "5");
  EXPECT_EQ(view->Grid->item(2, 2)->text(), "4");
  EXPECT_FALSE(view->ProgressBar1->isHidden());
  EXPECT_EQ(view->ProgressBar1->value(), 5);
  view->grab().save(QString::fromStdString(JoinFileName(temp.Root(), "progress.png")));
  // WaitEvent blocks until Continue is pressed, so the click is scheduled first. Passing the view
  // as context cancels it if the view is destroyed.
  QTimer::singleShot(20, view, [view] { view->Continue->click(); });
  ProgressDlg->WaitEvent();
  // The expected ending is 16 characters long, so this compares exactly the tail of the summary.
  EXPECT_EQ(view->Summary->text().toStdString().substr(view->Summary->text().size() - 16), " - 17 iterations");
  ReleaseProgressWindow();
  SetProgressViewFactory(nullptr);
}

// Each multi-variable method through the dialog on a bowl with its minimum
// inside the bounds: the model ends at the minimum and the Solution window
// names the method.
TEST_F(MinMaxCommandsTest, EveryMultiVariableMethodMinimisesABowlThroughTheDialog) {
  // The words keep their leading spaces, because they are joined directly to "iterations:" when
  // the whole summary is compared below.
  struct Case { int method; const char* words; };
  const Case cases[] = {{1, "  Direct Search method"}, {2, " Variable Metric method"},
                        {3, "  Genetic method (16 individuals, 64 generations)"},
                        {4, "  Nelder-Mead method"}, {5, "  DIRECT method"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    SetText("y = (x1-1)^2 + (x2-2)^2 + 3");
    // Fixed again for each case, so the genetic method does not depend on the random numbers used
    // by earlier ones.
    RandomSeed = 11;
    dialogs.Expect("MinMaxDlg", [&](QDialog& d) {
      auto& dlg = static_cast<TMinMaxDlg&>(d);
      EXPECT_EQ(dlg.Select->text(), "Select 2");
      Pick(dlg.ListBox1, {"y"});
      Pick(dlg.ListBox2, {"x1", "x2"});
      dlg.ListBox2Click(0);
      dlg.MinimizeB->setChecked(true);
      QRadioButton* b[] = {dlg.Algorithm1, dlg.Algorithm2, dlg.Algorithm3, dlg.Algorithm4, dlg.Algorithm5};
      // Method numbers count from 1 and the button array from 0.
      b[c.method - 1]->setChecked(true);
      if (c.method == 3) {
        dlg.Algorithm3Click();
        // The sliders hold positions, not the numbers themselves: position 4 stands for 16
        // individuals and position 3 for 64 generations, as the summary confirms.
        dlg.IndividualsTB->setValue(4);
        dlg.GenerationsTB->setValue(3);
      } else {
        dlg.Algorithm1Click();
        dlg.MaxItV->setText("2000");
        dlg.TolV->setText("1E-6");
      }
      for (const char* n : {"x1", "x2"}) {
        // The bounds hold the minimum at (1, 2), and both guesses start at 4, away from it.
        Var(n)->Lower = 0;
        Var(n)->Upper = 5;
        Var(n)->Guess = 4;
      }
      // Pictures are saved only when this environment variable names a folder; the checks do not
      // depend on them.
      if (std::getenv("MINMAX_PICS"))
        dlg.grab().save(QString("%1/dialog%2.png").arg(std::getenv("MINMAX_PICS")).arg(c.method));
      dlg.OKBtnClick();
      return dlg.result();
    });
    SetProgressViewFactory(&TProgressDlg::Create);
    QTimer continuer;
    QObject::connect(&continuer, &QTimer::timeout, [&] {
      auto* view = ProgressDlg ? dynamic_cast<TProgressDlg*>(&ProgressDlg->View()) : nullptr;
      if (view && view->Continue->isVisible()) {
        if (std::getenv("MINMAX_PICS"))
          view->grab().save(QString("%1/progress%2.png").arg(std::getenv("MINMAX_PICS")).arg(c.method));
        view->Continue->click();
      }
    });
    continuer.start(20);
    main->RunMenuCommand("MinMax1");
    continuer.stop();
    SetProgressViewFactory(nullptr);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    EXPECT_EQ(ErrorNo, 0);
    ASSERT_NE(Var("y"), nullptr);
    // Nelder-Mead and DIRECT stop on the spread of values and the box size.
    const double tol = c.method <= 2 ? 1e-3 : 1e-2;
    // On this bowl the error in y is the sum of the squared errors in x1 and x2, so its tolerance
    // is the square of theirs: 1e-6 or 1e-4.
    EXPECT_NEAR(double(Var("y")->Value), 3.0, tol * tol);
    EXPECT_NEAR(double(Var("x1")->Value), 1.0, tol);
    EXPECT_NEAR(double(Var("x2")->Value), 2.0, tol);
    // The slider defaults, 16 individuals and 64 generations: 1104 solves,
    // then the method's final one and the driver's, then the local finish's.
    if (c.method == 3) {
      EXPECT_EQ(MinMaxSettings.GenerationsDone, 64);
      // Strictly more than the 1106 solves accounted for, so the local finish must have added at
      // least one.
      EXPECT_GT(MinMaxSettings.CallCount, 1104 + 2);
    }
    const std::string summary = MinMaxSummaryText();
    EXPECT_EQ(summary, "Minimization of y(x1,x2)  " + std::to_string(MinMaxSettings.CallCount) +
                           " iterations:" + c.words);
    TSolutionForm* solution = main->SolutionForm();
    ASSERT_NE(solution, nullptr);
    if (std::getenv("MINMAX_PICS"))
      solution->grab().save(QString("%1/solution%2.png").arg(std::getenv("MINMAX_PICS")).arg(c.method));
  }
}

}  // namespace
