// File > New in the running program after a document with every kind of
// record was solved and optimised: nothing of that model may be reachable
// once the command returns.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "analysis/AnalysisResults.h"
#include "analysis/ui/TMinMaxDlg.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "frontend/Comments.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "windows/SolutionState.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TResidualForm.h"
#include "windows/ui/TSolutionForm.h"

namespace {

// A user function that warns, an integral with its table, arrays with their
// table, a key variable and one free variable for the optimisation.
const char* const Model =
    "{every kind of record}\r"
    "$ARRAYS ON\r"
    "FUNCTION f(a)\r"
    "  CALL WARNING('a is large XXXF1', a)\r"
    "  f := a*a\r"
    "END\r"
    "k = 0.5\r"
    "y = 1 + INTEGRAL(dydt, t, 0, 1, 0.1)\r"
    "dydt = -k*y\r"
    "$INTEGRALTABLE t y\r"
    "b[1] = 2\r"
    "b[2] = b[1]*3\r"
    "z = f(x) - 4*x";

// Drives one long scenario: fill the program with a solved and optimised model, run New, and check
// that the records are gone. Var looks names up in the main block and MinimiseZ runs the scripted
// Min/Max dialog, both as steps towards that state. The heart of the test is a table of named
// conditions evaluated twice, first expected false and then true. The scenario ends by solving a
// fresh document, which must work without anything from the old one.
class NewDocumentTest : public RunningProgramTest {
 protected:
  static VariableRec* Var(const char* name) {
    // The lookup is made with the main block current, whichever block the program was last working
    // in.
    CurrentBlock = MainBlock;
    const Integer k = FindVariable(name);
    // An index of 0 or less means the name was not found. Callers then get null, which the test
    // checks for w after New.
    return k > 0 ? MainBlock->Variable[k] : nullptr;
  }
  static void Pick(QListWidget* list, const char* name) {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == name) {
        list->item(i)->setSelected(true);
        list->setCurrentRow(i);
      }
  }
  // Minimises z over x through Calculate > Min/Max and its dialog.
  void MinimiseZ() {
    // Queued before the menu command, which opens the dialog and runs this callback before it
    // returns.
    dialogs.Expect("MinMaxDlg", [&](QDialog& d) {
      auto& dlg = static_cast<TMinMaxDlg&>(d);
      Pick(dlg.ListBox1, "z");
      Pick(dlg.ListBox2, "x");
      dlg.ListBox2Click(0);
      dlg.Algorithm1->setChecked(true);
      dlg.Algorithm1Click();
      // Since f squares its argument, z is x^2 - 4x, with its minimum at x = 2. The bounds hold
      // that point and the guess of 5 lies away from it.
      Var("x")->Lower = 0;
      Var("x")->Upper = 10;
      Var("x")->Guess = 5;
      dlg.OKBtnClick();
      return dlg.result();
    });
    main->RunMenuCommand("MinMax1");
  }
  void TearDown() override {
    // The hook refers to a vector local to the test, so it must not remain set after the test
    // ends.
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    RunningProgramTest::TearDown();
  }
};

TEST_F(NewDocumentTest, NothingOfTheOldModelIsReachableAfterFileNew) {
  equations->Editor->SetPlainText(Model);
  main->RunMenuCommand("ChecKFormat1");
  // Only a positive ErrorNo counts as a failure here; zero and negative values pass.
  ASSERT_LE(ErrorNo, 0) << ErrorText.str();
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 2, 2), nullptr);
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Data", 2, 2), nullptr);
  // Gives both new tables their windows, so the table-window condition has something to lose when
  // New runs.
  main->SyncTableWindows(TableKindParametric, true);
  main->SyncTableWindows(TableKindLookup, true);
  // The key variable is entered by hand in all the places that record it: the extra field of z,
  // the list and the counter.
  Var("z")->SetExtra(&VariableExtrasRec::KeyVarNo, 1);
  KeyVariableList.Count = 1;
  KeyVariableList.VarNo[1] = FindVariable("z");
  KeyVariableCounter = 1;
  MinimiseZ();
  ASSERT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_LE(ErrorNo, 0) << ErrorText.str();
  // Confirms that the optimisation reached x = 2, so the min/max conditions below start from a
  // real result.
  ASSERT_NEAR(double(Var("x")->Value), 2.0, 1e-3);
  main->Residuals1Click();  // without Ctrl: the Computational Flow window
  // The document is named and has an automatic-save copy beside it.
  dialogs.FileNames.push_back(QString::fromStdString(temp.Path("old.zov")));
  // The name queued just above answers the file dialog that this command opens.
  main->SaveAs1Click();
  // The copy is written by hand and its name handed to the main window, so the test need not wait
  // for an automatic save.
  temp.Write("~old.zov", "copy");
  main->AutoSaveFileName = NameFromNative(temp.Path("~old.zov"));

  // The pointers are taken before New, so the later conditions look at the same window objects
  // that showed the old model.
  TSolutionForm* solution = main->SolutionForm();
  TResidualForm* residuals = main->ResidualForm();
  TCompFlowForm* flow = main->FlowForm();
  ASSERT_NE(solution, nullptr);
  ASSERT_NE(residuals, nullptr);
  ASSERT_NE(flow, nullptr);
  residuals->Show();
  // Marks the document as edited, which makes New ask about saving; the queued No answers that
  // question.
  DocumentUnchanged = false;  // edited since the save
  // Each row: what must be empty once New has run; it is not empty now.
  const std::vector<std::pair<const char*, std::function<bool()>>> empty = {
      {"Parametric table", [] { return TableStores[TableKindParametric] == nullptr; }},
      {"Lookup table", [] { return TableStores[TableKindLookup] == nullptr; }},
      {"Arrays table", [] { return TableStores[TableKindArrays] == nullptr; }},
      {"Integral table", [] { return TableStores[TableKindIntegral] == nullptr; }},
      {"table windows",
       [] {
         // Table kinds count from 1, and a single remaining window is enough to fail the
         // condition.
         for (Integer kind = 1; kind <= NTableKinds; ++kind)
           if (WindowTable[TableKindToWindowType(kind)] != nullptr) return false;
         return true;
       }},
      {"warnings list", [] { return !WarningList || WarningList->empty(); }},
      {"min/max settings", [] { return MinMaxSettings.ObjectiveVar == 0 && MinMaxSettings.IndepCount == 0; }},
      {"min/max result", [] { return !MinMaxDone; }},
      {"integral records",
       [] { return MainBlock->NEqnIntegralVars == 0 && MainBlock->FirstEqnHndl == nullptr; }},
      {"variables", [] { return MainBlock->NVars == 0 && MainBlock->NAlphaVar == 0; }},
      {"user functions", [] { return NFunctions == 0; }},
      {"key variables", [] { return KeyVariableList.Count == 0 && KeyVariableCounter == 0; }},
      {"variable comments", [] { return VariableComments.empty(); }},
      {"solution window",
       [&] {
         // The window counts as cleared only when it is hidden and its tabs, backup list,
         // selection and both boxes are all empty.
         const TSolutionState& s = solution->State();
         return !solution->IsVisible && s.Tabs.empty() && s.BackupList.empty() && s.LastParHndl == nullptr &&
                s.LastSelVarNo == 0 && RectIsEmpty(s.WarningBox) && RectIsEmpty(s.ArraysBox);
       }},
      {"residuals window",
       [&] {
         return !residuals->IsVisible && residuals->LineCount() == 0 &&
                residuals->ResDisplay()->toPlainText().isEmpty();
       }},
      {"computational flow window",
       [&] { return !flow->IsVisible && flow->TreeView1->topLevelItemCount() == 0; }},
      {"comment records", [] { return FirstComment == nullptr; }},
      {"equations text", [&] { return equations->Editor->PlainText().empty(); }},
      {"file name and caption",
       [&] { return main->FileName.empty() && main->windowTitle() == "ZOV (New)"; }},
      {"Save item", [&] { return main->Action("Save1")->text() == "Save"; }},
      {"automatic-save copy",
       [&] { return main->AutoSaveFileName.empty() && !std::filesystem::exists(temp.Path("~old.zov")); }},
      {"unsaved changes", [] { return DocumentUnchanged; }},
  };
  // Without this pass, a condition that was already true would also hold after New and prove
  // nothing. The message names the row that was never filled.
  for (const auto& [what, isEmpty] : empty) EXPECT_FALSE(isEmpty()) << what << " is empty before New";

  std::vector<std::string> recorded;
  // Recording starts only now, so the earlier commands leave no lines and the list must hold
  // exactly "NEW".
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { recorded.push_back(line); };
  ui.answers = {mrNo};  // the save question: the changes are dropped
  main->RunMenuCommand("New1");
  for (const auto& [what, isEmpty] : empty) EXPECT_TRUE(isEmpty()) << what;
  EXPECT_EQ(recorded, std::vector<std::string>{"NEW"});
  EXPECT_TRUE(equations->IsVisible);
  // Clearing the text must not itself count as an edit, or the new document would start out
  // modified.
  EXPECT_FALSE(equations->Editor->document()->isModified());

  // The new document compiles and solves on its own.
  equations->Editor->SetPlainText("w = 3");
  main->RunMenuCommand("Solve1");
  EXPECT_LE(ErrorNo, 0);
  ASSERT_NE(Var("w"), nullptr);
  EXPECT_EQ(Var("w")->Value, 3);
  // Only w may exist. A variable surviving from the old model would raise the count above 1.
  EXPECT_EQ(MainBlock->NVars, 1);
}

}  // namespace
