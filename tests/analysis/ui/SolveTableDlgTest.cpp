// The Solve Table dialog over a compiled model: the table list, the run
// fields, the options it sets and the macro line of its solve.
#include "analysis/ui/TSolveTableDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "analysis/TableSolve.h"
#include "core/ModelLifecycle.h"
#include "frontend/TableModelFixture.h"
#include "uikit/TTableChoiceBox.h"

namespace {

// Drives TSolveTableDlg without showing it, over parametric tables for x^3 + x = P. AddTable looks
// up P and x by name, so the model is compiled before it, and the dialog is built over the
// finished tables. A click on OK solves the runs; the tests then read x from the table through X
// and the macro lines from recorded. Options such as AllTablesSelected and RunRangeBackwards are
// globals that outlive the dialog, which lets a second dialog show the earlier choice and makes
// the cleanup necessary.
class SolveTableDlgTest : public TableModelFixture {
 protected:
  void SetUp() override {
    TableModelFixture::SetUp();
    HideWindows = true;
    MacroRecording = true;
    // The hook holds this fixture's address, so TearDown must remove it before the object is gone.
    MacroMemoAddHook = [this](const std::string& line) { recorded.push_back(line); };
    AllTablesSelected = false;
  }
  void TearDown() override {
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    HideWindows = false;
    AllTablesSelected = false;
    RunRangeBackwards = false;
    TableModelFixture::TearDown();
  }
  // A table of runs rows over P and x with P = 1..runs entered.
  void AddTable(const std::string& name, Integer runs) {
    MultipleTableRec* t = MultipleTableSetup(TableKindParametric, name, runs, 2);
    ASSERT_NE(t, nullptr);
    TTableStore* s = TableStores[TableKindParametric];
    CurrentBlock = MainBlock;
    s->FirstDataLink->VarNo = FindVariable("P");
    s->FirstDataLink->Title = "P";
    s->FirstDataLink->Next->VarNo = FindVariable("x");
    s->FirstDataLink->Next->Title = "x";
    for (Integer r = 1; r <= runs; ++r) s->SetmyCell(s->MultipleTableID, 0, r, r, 1, 1);
    t->FirstR = 1;
    t->LastR = runs;
    s->MultipleTableRefresh();
  }
  // Tables and runs count from 1 and Data from 0. A result of NotSetValue or more means that the
  // run has not been solved.
  static Extended X(Integer table, Integer run) {
    MultipleTableRec* t = TableStores[TableKindParametric]->Table(table);
    return t->FirstLink->Next->Data[run - 1];
  }
  std::vector<std::string> recorded;
};

TEST_F(SolveTableDlgTest, OneTableSolvesItsRunsAndRecordsTheLine) {
  CompileText("x^3 + x = P");
  AddTable("Table 1", 12);
  recorded.clear();  // the entered cells recorded their own lines
  TSolveTableDlg dlg(nullptr);
  EXPECT_FALSE(dlg.TableIDBox()->isEnabled());
  EXPECT_TRUE(dlg.SpinFirst()->isEnabled());
  dlg.SpinLast()->setValue(10);
  dlg.BackwardsCB()->setChecked(true);
  dlg.OKBtnClick();
  EXPECT_TRUE(RunRangeBackwards);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], "SolveTable 'Table 1' Rows=1..10 UpdateGuesses=Yes StopOnError=No DiagramInput=Yes Reverse=Yes");
  // Run 10 has P = 10, whose real root is x = 2: 8 + 2 = 10. Run 11 lies past the chosen last run
  // and stays empty.
  EXPECT_NEAR(double(X(1, 10) * X(1, 10) * X(1, 10) + X(1, 10)), 10.0, 1e-5);
  EXPECT_GE(X(1, 11), NotSetValue);
}

TEST_F(SolveTableDlgTest, AllTablesDisableTheRunsAndSolveEachOverItsRange) {
  CompileText("x^3 + x = P");
  AddTable("Table 1", 4);
  AddTable("Table 2", 3);
  // The second table now covers runs 2 to 3 only, so its run 1 must stay unsolved below.
  TableStores[TableKindParametric]->Table(2)->FirstR = 2;
  recorded.clear();
  {
    TSolveTableDlg dlg(nullptr);
    EXPECT_TRUE(dlg.TableIDBox()->isEnabled());
    // Entry 0 stands for all tables; each then uses its own range, so the run fields are greyed.
    dlg.TableIDBox()->Pick(0, false);
    EXPECT_FALSE(dlg.SpinFirst()->isEnabled());
    EXPECT_FALSE(dlg.SpinLast()->isEnabled());
    dlg.OKBtnClick();
  }
  EXPECT_EQ(recorded, (std::vector<std::string>{"SolveTable 'Table 1' Rows=1..4 UpdateGuesses=Yes StopOnError=No DiagramInput=Yes Reverse=No", "SolveTable 'Table 2' Rows=2..3 UpdateGuesses=Yes StopOnError=No DiagramInput=Yes Reverse=No"}));
  EXPECT_LT(X(1, 1), NotSetValue);
  EXPECT_GE(X(2, 1), NotSetValue);
  EXPECT_LT(X(2, 3), NotSetValue);
  // Reopened, the dialog has all tables chosen again.
  TSolveTableDlg again(nullptr);
  EXPECT_EQ(again.TableIDBox()->Picked(), (std::vector<bool>{true, true}));
}

TEST_F(SolveTableDlgTest, RunVariablesGiveTheRunsAndAreKeptWithTheTable) {
  CompileText("x^3 + x = P\rN1 = 3\rN2 = 5\rN0 = 0");
  AddTable("Table 1", 8);
  recorded.clear();
  auto choose = [](QComboBox* list, const char* name) { list->setCurrentIndex(list->findText(name)); };
  {
    TSolveTableDlg dlg(nullptr);
    // Only what the model does not solve for can give a run.
    EXPECT_EQ(dlg.FirstVarList()->findText("x"), -1);
    ASSERT_GE(dlg.FirstVarList()->findText("N1"), 0);
    // Index 1 takes the run from a variable instead of the spin box.
    dlg.FirstRunVar()->setCurrentIndex(1);
    choose(dlg.FirstVarList(), "N1");
    dlg.LastRunVar()->setCurrentIndex(1);
    choose(dlg.LastVarList(), "N2");
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  // The values of N1 and N2, 3 and 5, become the rows of the line; runs 2 and 6 on either side
  // stay unsolved.
  EXPECT_EQ(recorded, (std::vector<std::string>{"SolveTable 'Table 1' Rows=3..5 UpdateGuesses=Yes StopOnError=No DiagramInput=Yes Reverse=No"}));
  EXPECT_GE(X(1, 2), NotSetValue);
  EXPECT_LT(X(1, 3), NotSetValue);
  EXPECT_LT(X(1, 5), NotSetValue);
  EXPECT_GE(X(1, 6), NotSetValue);
  MultipleTableRec* t = TableStores[TableKindParametric]->Table(1);
  CurrentBlock = MainBlock;
  EXPECT_EQ(t->FirstRunVarNo, FindVariable("N1"));
  EXPECT_EQ(t->LastRunVarNo, FindVariable("N2"));

  // Reopened, the dialog shows the table's run variables.
  TSolveTableDlg again(nullptr);
  EXPECT_EQ(again.FirstRunVar()->currentIndex(), 1);
  EXPECT_EQ(again.FirstVarList()->currentText(), "N1");
  EXPECT_EQ(again.LastVarList()->currentText(), "N2");
  // isVisibleTo asks whether the field would show with its dialog; isVisible would be false here
  // anyway, since the dialog was never shown.
  EXPECT_FALSE(again.SpinFirst()->isVisibleTo(&again));
}

TEST_F(SolveTableDlgTest, RunVariableOutOfRangeAsksAndGoesOnWithTheDefault) {
  CompileText("x^3 + x = P\rN0 = 0");
  AddTable("Table 1", 4);
  recorded.clear();
  {
    // No: the dialog stays open and nothing is solved.
    ui.answers = {mrNo};
    TSolveTableDlg dlg(nullptr);
    dlg.FirstRunVar()->setCurrentIndex(1);
    dlg.FirstVarList()->setCurrentIndex(dlg.FirstVarList()->findText("N0"));
    // N0 is 0 and the table has runs 1 to 4, so OK asks; the answer No leaves the dialog open for
    // the second try.
    dlg.OKBtnClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_FALSE(ui.texts.empty());
    EXPECT_EQ(ui.texts.back(),
              "The value of N0 must be between 1 and 4.  Its current value is 0.  Continue with default value?");
    EXPECT_TRUE(recorded.empty());
    EXPECT_GE(X(1, 1), NotSetValue);
    // Yes: run 1 it is.
    ui.answers = {mrYes};
    // The same dialog is clicked again with N0 still chosen. The default replaces its value for
    // this solve, which gives rows 1 to 4.
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(recorded, (std::vector<std::string>{"SolveTable 'Table 1' Rows=1..4 UpdateGuesses=Yes StopOnError=No DiagramInput=Yes Reverse=No"}));
  EXPECT_LT(X(1, 1), NotSetValue);
}

TEST_F(SolveTableDlgTest, UnitBoxFollowsTheUnitCheckSetting) {
  CompileText("x^3 + x = P");
  AddTable("Table 1", 2);
  // The setting is global, so the test holds the old value and puts it back at its end.
  const Boolean held = ActiveFormatInfo.AutoCheckUnits;
  ActiveFormatInfo.AutoCheckUnits = false;
  {
    TSolveTableDlg dlg(nullptr);
    EXPECT_FALSE(dlg.ShowUnitWarningsCB()->isEnabled());
    EXPECT_FALSE(dlg.ShowUnitWarningsCB()->isChecked());
  }
  ActiveFormatInfo.AutoCheckUnits = true;
  ShowUnitWarnings = true;
  {
    TSolveTableDlg dlg(nullptr);
    EXPECT_TRUE(SolveTableDialogOpen);
    EXPECT_TRUE(dlg.ShowUnitWarningsCB()->isEnabled());
    EXPECT_TRUE(dlg.ShowUnitWarningsCB()->isChecked());
    // The box is enabled this time, so OK carries its state over to ShowUnitWarnings.
    dlg.ShowUnitWarningsCB()->setChecked(false);
    dlg.OKBtnClick();
  }
  EXPECT_FALSE(ShowUnitWarnings);
  EXPECT_FALSE(SolveTableDialogOpen);
  ActiveFormatInfo.AutoCheckUnits = held;
  ShowUnitWarnings = true;
}

// A greyed box is no choice: before the Diagram has an input (or with the
// unit check off) OK leaves its option as it was; a new document starts
// with "Use input from Diagram" on.
TEST_F(SolveTableDlgTest, AGreyedBoxLeavesItsOptionAlone) {
  CompileText("x^3 + x = P");
  AddTable("Table 1", 2);
  const Boolean heldUnits = ActiveFormatInfo.AutoCheckUnits;
  ActiveFormatInfo.AutoCheckUnits = false;
  // Both options start on while their boxes show unchecked or greyed, so an OK that copied greyed
  // boxes could turn them off and be noticed.
  UseDiagramInput = true;
  ShowUnitWarnings = true;
  {
    TSolveTableDlg dlg(nullptr);
    EXPECT_FALSE(dlg.UseDiagramW()->isEnabled());
    EXPECT_FALSE(dlg.UseDiagramW()->isChecked());
    EXPECT_FALSE(dlg.ShowUnitWarningsCB()->isEnabled());
    dlg.OKBtnClick();
  }
  EXPECT_TRUE(UseDiagramInput);
  EXPECT_TRUE(ShowUnitWarnings);
  // Run 2 has a result, so OK did solve the table and did not just return early.
  EXPECT_LT(X(1, 2), NotSetValue);

  // Switched off first, so that the reset step has something to turn on.
  UseDiagramInput = false;
  RunDocumentResetHooks(DocumentResetStep::AnalysisResults);
  EXPECT_TRUE(UseDiagramInput);
  ActiveFormatInfo.AutoCheckUnits = heldUnits;
}

}  // namespace
