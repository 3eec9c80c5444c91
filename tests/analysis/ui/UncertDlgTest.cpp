// The uncertainty dialogs over a compiled model: the lists and the OK rule,
// the refusals of the collection, and the grid of measured uncertainties.
#include "analysis/ui/TUncert.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "analysis/AnalysisResults.h"
#include "analysis/UncertaintyChoice.h"
#include "analysis/UncertaintyFixture.h"
#include "core/AnalysisSettings.h"
#include "macro/MacroInterpreter.h"
#include "uikit/ModalDialogs.h"

namespace {

// Drives the uncertainty dialogs without a person at the screen. A test compiles or solves a small
// model, gives its variables uncertainties, selects names in the two lists and calls the dialog's
// handlers directly. Results are read back from global state: the extras of the model's variables,
// DoingUncertainty, UncertaintySettings and the table store. Messages land in ui.texts and
// questions take their replies from ui.answers, so a reply must be queued before the call that
// asks. Nested dialogs are answered by a TScriptedDialogs, installed before the call and removed
// before it goes out of scope.
class UncertDlgTest : public UncertaintyFixture {
 protected:
  // Sets the state of every item, so a call replaces the earlier selection, and an empty names
  // clears it. A name that is not in the list is passed over without a failure.
  static void Select(QListWidget* list, const std::vector<std::string>& names) {
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setSelected(std::find(names.begin(), names.end(), list->item(i)->text().toStdString()) !=
                                 names.end());
  }
  // Searches all texts gathered so far, so a message from an earlier step matches too unless
  // ui.texts was cleared in between.
  bool Shown(const std::string& part) const {
    for (const std::string& t : ui.texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(UncertDlgTest, OkNeedsBothListsAndRunsTheStudy) {
  CompileText("A = L*W\rL = 2\rW = 3");
  ASSERT_EQ(ErrorNo, 0);
  MainVariable("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
  MainVariable("W")->SetExtra(&VariableExtrasRec::Uncertainty, 0.02L);
  // Makes the 0.02 a fraction of the value: 2% of W = 3 is 0.06.
  MainVariable("W")->SetExtra(&VariableExtrasRec::RelativeUC, true);
  TUncert dlg(nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Determine Propagation of Uncertainty");
  EXPECT_FALSE(dlg.OKButton()->isEnabled());
  Select(dlg.ListBox1(), {"A"});
  EXPECT_FALSE(dlg.OKButton()->isEnabled());
  Select(dlg.ListBox2(), {"L", "W"});
  EXPECT_TRUE(dlg.OKButton()->isEnabled());
  dlg.OKClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // The contributions add in quadrature: dA/dL = W = 3 gives 3*0.01 = 0.03, dA/dW = L = 2 gives
  // 2*0.06 = 0.12, and 0.0009 + 0.0144 = 0.0153.
  EXPECT_NEAR(double(MainVariable("A")->Extras().Uncertainty), std::sqrt(0.0153), 1e-9);
  EXPECT_TRUE(DoingUncertainty);
  // The letter before each number carries the RelativeUC flag: A for absolute, R for relative.
  EXPECT_EQ(UncertaintyMacroLine(), "UNCERTAINTY A, L=A0.01, W=R0.02");
}

TEST_F(UncertDlgTest, TooManyCalculatedKeepTheDialogOpen) {
  // Results that the compile cannot settle: x is given after them.
  std::string text;
  // 51 results is the smallest count above the limit of 50.
  for (int i = 1; i <= 51; ++i) text += "c" + std::to_string(i) + " = x*" + std::to_string(i) + "\r";
  text += "x = 2";
  CompileText(text);
  ASSERT_EQ(ErrorNo, 0);
  MainVariable("x")->SetExtra(&VariableExtrasRec::Uncertainty, 0.1L);
  TUncert dlg(nullptr);
  dlg.ListBox1()->selectAll();
  Select(dlg.ListBox2(), {"x"});
  // Makes sure that the refusal below comes from the count and not from a list that came out
  // shorter.
  ASSERT_EQ(dlg.ListBox1()->selectedItems().size(), 51);
  dlg.OKClick();
  EXPECT_TRUE(Shown("limited to a maximum of 50 calculated variables"));
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  // The refusal comes before any result is written.
  EXPECT_EQ(MainVariable("c1")->Extras().Uncertainty, NotSetValue);
}

TEST_F(UncertDlgTest, UnspecifiedUncertaintyAnsweredNoIsRefusedByTheStudy) {
  CompileText("A = L*W\rL = 2\rW = 3");
  // L is left without an uncertainty on purpose, which is what raises the question.
  TUncert dlg(nullptr);
  Select(dlg.ListBox1(), {"A"});
  Select(dlg.ListBox2(), {"L"});
  // Must be queued before OKClick, which asks the question and takes this reply within the call.
  ui.answers.push_back(mrNo);
  dlg.OKClick();
  EXPECT_TRUE(Shown("must be specified"));
  EXPECT_TRUE(Shown("L: "));
  // A value at or above NotSetValue counts as no result.
  EXPECT_GE(MainVariable("A")->Extras().Uncertainty, NotSetValue);
}

// Yes opens the grid over the dialog, which stays open with nothing run;
// OK once the uncertainty is given runs the study.
TEST_F(UncertDlgTest, UnspecifiedUncertaintyAnsweredYesOpensTheGridFirst) {
  CompileText("A = L*W\rL = 2\rW = 3");
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  // The script stands in for the person: it fills the first row, which is L as the only measured
  // variable, and presses the grid's own OK. The returned result is what the caller gets as the
  // dialog's answer.
  dialogs.Expect("MeasuredUncertainties", [](QDialog& d) {
    auto& grid = static_cast<TMeasuredUncertainties&>(d);
    grid.Grid()->item(0, UncertaintyAbsoluteColumn)->setText("0.5");
    grid.OKClick();
    return grid.result();
  });
  TUncert dlg(nullptr);
  Select(dlg.ListBox1(), {"A"});
  Select(dlg.ListBox2(), {"L"});
  ui.answers.push_back(mrYes);
  dlg.OKClick();
  // Done before the checks, since a failing ASSERT leaves the test at once and would keep a
  // pointer to the local dialogs installed.
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_FALSE(ui.dialogs.empty());
  // Masking with both flags and comparing with both shows that Yes and No were each offered; other
  // buttons are not ruled out.
  EXPECT_EQ(ui.dialogs.front().buttons & (abYes | abNo), abYes | abNo);
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_GE(MainVariable("A")->Extras().Uncertainty, NotSetValue);
  EXPECT_EQ(MainVariable("L")->Extras().Uncertainty, 0.5L);
  // The lists were rebuilt from the stored choice: OK runs it as it stands.
  dlg.OKClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // dA/dL = W = 3, so 3*0.5 = 1.5.
  EXPECT_NEAR(double(MainVariable("A")->Extras().Uncertainty), 1.5, 1e-9);
}

// "Set uncertainties" keeps the results chosen beside the measured
// variables, so OK runs the study at once; so it does on a model with arrays
// while their Arrays table is asked for.
TEST_F(UncertDlgTest, SettingTheUncertaintiesKeepsTheResultsChosen) {
  // Without this setting no Arrays table would be asked for and the test would not cover that
  // case.
  ASSERT_TRUE(ActiveFormatInfo.UseArrayWindow);
  Solve("a[1]=2\ra[2]=a[1]*3\rm=2 [kg/s]\rQ=m*a[2]");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_TRUE(CompileForUncertaintyChoice());
  TScriptedDialogs dialogs;
  SetModalDialogs(&dialogs);
  dialogs.Expect("MeasuredUncertainties", [](QDialog& d) {
    auto& grid = static_cast<TMeasuredUncertainties&>(d);
    grid.Grid()->item(0, UncertaintyAbsoluteColumn)->setText("0.1");
    grid.OKClick();
    return grid.result();
  });
  TUncert dlg(nullptr);
  Select(dlg.ListBox1(), {"Q"});
  Select(dlg.ListBox2(), {"m"});
  dlg.SetUncertB()->click();
  SetModalDialogs(nullptr);
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  // Opening the grid must not lose the selection in either list; the count is asserted first
  // because front() needs an item.
  ASSERT_EQ(dlg.ListBox1()->selectedItems().size(), 1);
  EXPECT_EQ(dlg.ListBox1()->selectedItems().front()->text(), "Q");
  ASSERT_EQ(dlg.ListBox2()->selectedItems().size(), 1);
  EXPECT_EQ(dlg.ListBox2()->selectedItems().front()->text(), "m");
  EXPECT_TRUE(dlg.OKButton()->isEnabled());
  dlg.OKClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(DoingUncertainty);
  // a[2] = 2*3 = 6, so Q = 2*6 = 12 and its uncertainty is 6*0.1 = 0.6.
  EXPECT_NEAR(double(MainVariable("Q")->Extras().Uncertainty), 0.6, 1e-9);
  EXPECT_NEAR(double(MainVariable("Q")->Value), 12, 1e-9);
}

// The UNCERTAINTY line the dialog's choice records plays the same study: the
// same stored lists, marks and uncertainties, the same derivatives.
TEST_F(UncertDlgTest, MacroLineReachesTheStateOfTheDialog) {
  struct Uncertainty {
    const char* name;
    Extended u;
    bool relative;
  };
  // One model with the choice to make in the dialog. Between them the cases cover absolute and
  // relative uncertainties, two results at once, and a variable that the model calculates but the
  // study treats as measured.
  struct Case {
    const char* model;
    std::vector<std::string> calculated;
    std::vector<Uncertainty> measured;
    std::vector<std::string> moved;  // red variables moved to the measured list first
  } cases[] = {
      {"A = L*W\rL = 2\rW = 3", {"A"}, {{"L", 0.01L, false}, {"W", 0.02L, true}}, {}},
      {"A = L*W\rP = 2*(L + W)\rL = 2\rW = 3", {"A", "P"}, {{"W", 0.1L, false}}, {}},
      {"y = x^2 + c\rx = 4\rc = 1", {"y"}, {{"x", 0.5L, true}, {"c", 0.25L, false}}, {}},
      {"X = 3\rY = 2*X\rZ = 5*Y", {"Z"}, {{"X", 0.2L, false}, {"Y", 0.1L, false}}, {"Y"}},
  };
  // A copy of the globals that a study leaves behind, so that the run by dialog can be compared
  // after the run by macro has overwritten them.
  struct State {
    std::vector<Integer> calculated, measured;
    std::vector<SmallInt> positions, marks;
    std::vector<Extended> values, uncertainties;
    std::vector<bool> relative;
    std::vector<Extended> partials;
    bool doing = false;
  };
  const auto state = [] {
    State st;
    const UncertaintySettingsRec& s = UncertaintySettings;
    // The lists of the settings and the variables of the block count from 1.
    for (Integer i = 1; i <= s.NCalculated; ++i) st.calculated.push_back(s.CalculatedVarNos[i]);
    for (Integer k = 1; k <= s.NMeasured; ++k) st.measured.push_back(s.MeasuredVarNos[k]);
    for (Integer n = 1; n <= MainBlock->NVars; ++n) {
      VariableHndl v = BlockVariableAt(MainBlock, n);
      st.positions.push_back(v->Extras().UncertaintyPos);
      st.marks.push_back(v->Extras().UCXTra);
      st.values.push_back(v->Value);
      st.uncertainties.push_back(v->Extras().Uncertainty);
      st.relative.push_back(v->Extras().RelativeUC);
    }
    // Flattened result by result: with A and P over W alone the order is Partial[1][1],
    // Partial[2][1].
    for (Integer i = 1; i <= s.NCalculated; ++i)
      for (Integer k = 1; k <= s.NMeasured; ++k) st.partials.push_back(UncertaintyResults.Partial[i][k]);
    st.doing = DoingUncertainty;
    return st;
  };
  for (const Case& c : cases) {
    Solve(c.model);
    ASSERT_EQ(ErrorNo, 0) << c.model;
    ASSERT_TRUE(CompileForUncertaintyChoice()) << c.model;
    for (const Uncertainty& m : c.measured) {
      MainVariable(m.name)->SetExtra(&VariableExtrasRec::Uncertainty, m.u);
      MainVariable(m.name)->SetExtra(&VariableExtrasRec::RelativeUC, m.relative);
    }
    std::string line;
    State byDialog;
    {
      TUncert dlg(nullptr);
      Select(dlg.ListBox1(), c.moved);
      // Acts on the selection in the first list, so the names to move are selected just before,
      // and the results only afterwards. In the last case Y moves over and can then be selected as
      // measured beside X.
      if (!c.moved.empty()) dlg.IncludeBtnClick();
      Select(dlg.ListBox1(), c.calculated);
      std::vector<std::string> measured;
      for (const Uncertainty& m : c.measured) measured.push_back(m.name);
      Select(dlg.ListBox2(), measured);
      dlg.OKClick();
      ASSERT_EQ(dlg.result(), QDialog::Accepted) << c.model;
      // The line and the state are taken while the dialog still exists and before the second solve
      // and the resets below clear what they are read from.
      line = UncertaintyMacroLine();
      byDialog = state();
    }
    // The macro starts from the same solved model with nothing stored.
    Solve(c.model);
    // Without these resets the comparison could pass on what the dialog left behind, even if the
    // macro line did nothing.
    ResetUncertaintySettings();
    ResetAnalysisResults();
    DoingUncertainty = false;
    ClearErrorState();
    RunMacroLine(line, false);
    ASSERT_EQ(ErrorNo, 0) << line << ": " << GetMessageText(ErrorNo);
    const State byMacro = state();
    EXPECT_EQ(byMacro.calculated, byDialog.calculated) << line;
    EXPECT_EQ(byMacro.measured, byDialog.measured) << line;
    EXPECT_EQ(byMacro.positions, byDialog.positions) << line;
    EXPECT_EQ(byMacro.marks, byDialog.marks) << line;
    // The two solves start from different guesses: equal to rounding.
    const auto near = [&](const std::vector<Extended>& a, const std::vector<Extended>& b, const char* what) {
      // Leaves only the lambda when it fails, which keeps the loop from indexing past the shorter
      // vector; the remaining comparisons still run.
      ASSERT_EQ(a.size(), b.size()) << what << " " << line;
      for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(double(a[i]), double(b[i]), 1e-12 * (1 + std::fabs(double(b[i])))) << what << i << " " << line;
    };
    near(byMacro.values, byDialog.values, "value ");
    near(byMacro.uncertainties, byDialog.uncertainties, "uncertainty ");
    near(byMacro.partials, byDialog.partials, "partial ");
    EXPECT_EQ(byMacro.relative, byDialog.relative) << line;
    EXPECT_TRUE(byMacro.doing) << line;
    EXPECT_TRUE(byDialog.doing) << line;
  }
}

TEST_F(UncertDlgTest, GridScrollsAboveSevenRowsAndRefusesBadEntries) {
  std::string text = "Y = 0";
  // Builds Y = 0 + m1 + ... + m8, followed by one line for each value, m1 = 1 up to m8 = 8.
  for (int i = 1; i <= 8; ++i) text += " + m" + std::to_string(i);
  for (int i = 1; i <= 8; ++i) text += "\rm" + std::to_string(i) + " = " + std::to_string(i);
  Solve(text);
  ASSERT_EQ(ErrorNo, 0);
  // Both sides of the limit: 7 rows show no permanent scroll bar, 8 rows do.
  for (Integer rows : {7, 8}) {
    std::vector<MeasuredChoice> chosen;
    // The second member is the row, counted from 0, while k counts from 1.
    for (Integer k = 1; k <= rows; ++k) chosen.push_back({FindVariable("m" + std::to_string(k)), k - 1});
    ASSERT_TRUE(StoreMeasuredChoice(chosen));
    TMeasuredUncertainties grid(nullptr);
    EXPECT_EQ(grid.Grid()->rowCount(), rows);
    EXPECT_EQ(grid.Grid()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, rows > 7) << rows;
    EXPECT_EQ(grid.Grid()->item(0, UncertaintyAbsoluteColumn)->text(), "unspecified");
  }
  // Shows the choice stored by the last pass, so it has 8 rows with m1 in row 0.
  TMeasuredUncertainties grid(nullptr);
  grid.Grid()->item(0, UncertaintyAbsoluteColumn)->setText("0");
  EXPECT_FALSE(grid.CheckEntry());
  EXPECT_TRUE(Shown("must be greater than zero"));
  grid.Grid()->item(0, UncertaintyAbsoluteColumn)->setText("-0.5");
  EXPECT_FALSE(grid.CheckEntry());
  // A negative entry is turned down with a different message from that for zero.
  EXPECT_TRUE(Shown("Unrecognized variable: -0.5"));
  grid.Grid()->item(0, UncertaintyAbsoluteColumn)->setText("0.25");
  EXPECT_TRUE(grid.CheckEntry());
  // CheckEntry writes to the variable at once, before OK, which is why cancelling has something to
  // undo.
  EXPECT_EQ(MainVariable("m1")->Extras().Uncertainty, 0.25L);
  // Cancel gives every measured variable its uncertainty back.
  grid.reject();
  EXPECT_EQ(MainVariable("m1")->Extras().Uncertainty, NotSetValue);
}

// OK on the grid while a measured variable has no uncertainty keeps the grid
// open on its row and says which variables lack one.
TEST_F(UncertDlgTest, GridOkNamesTheVariablesWithoutAnUncertainty) {
  Solve("Y = m1 + m2 + m3\rm1 = 1\rm2 = 2\rm3 = 3");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_TRUE(StoreMeasuredChoice({{FindVariable("m1"), 0}, {FindVariable("m2"), 1}, {FindVariable("m3"), 2}}));
  MainVariable("m2")->SetExtra(&VariableExtrasRec::Uncertainty, 0.1L);
  // Only whether unspecified is empty matters: a name leaves m3 unset, an empty text gives it 0.2.
  // The other member is how the message must begin.
  const struct {
    const char* unspecified;
    const char* names;
  } cases[] = {{"m3", "The uncertainties of m1 and m3 are unspecified."}, {"", "The uncertainty of m1 is unspecified."}};
  for (const auto& c : cases) {
    MainVariable("m3")->SetExtra(&VariableExtrasRec::Uncertainty, *c.unspecified ? NotSetValue : 0.2L);
    TMeasuredUncertainties grid(nullptr);
    // Lets the size check below count the messages of this pass alone.
    ui.texts.clear();
    grid.OKClick();
    EXPECT_NE(grid.result(), QDialog::Accepted) << c.names;
    ASSERT_EQ(ui.texts.size(), 1u) << c.names;
    EXPECT_TRUE(ui.texts[0].starts_with(c.names)) << ui.texts[0];
  }
  // m2 and m3 keep the values set above, so m1 was the last one lacking an uncertainty.
  MainVariable("m1")->SetExtra(&VariableExtrasRec::Uncertainty, 0.3L);
  TMeasuredUncertainties grid(nullptr);
  ui.texts.clear();
  grid.OKClick();
  EXPECT_EQ(grid.result(), QDialog::Accepted);
  EXPECT_TRUE(ui.texts.empty());
}

// Typing into the grid: the entry is taken when it ends (Enter, Tab, a click
// on another cell) and the grid is rebuilt only after its editor is gone, so
// Qt has no editor of another view to warn about.
TEST_F(UncertDlgTest, GridTakesTypedEntriesWithoutEditorWarnings) {
  Solve("Y = m1 + m2\rm1 = 1\rm2 = 2");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_TRUE(StoreMeasuredChoice({{FindVariable("m1"), 0}, {FindVariable("m2"), 1}}));
  // Static because a Qt message handler is a plain function pointer, so the lambda cannot capture
  // a local. Being static it also outlives the test, hence the clear.
  static QStringList warnings;
  warnings.clear();
  // While this handler is installed, messages that do not mention an editor are dropped.
  const QtMessageHandler held = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains("editor")) warnings << text;
  });
  {
    TMeasuredUncertainties dlg(nullptr);
    dlg.show();
    // Lets the window come up before the typing below, which finds its target through the
    // application's focus widget.
    QApplication::processEvents();
    QTableWidget* grid = dlg.Grid();
    const auto key = [](QWidget* w, int k, const QString& text = {}) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
      QApplication::sendEvent(w, &release);
    };
    // Opens the cell's editor and types into it, leaving the entry unfinished so that the caller
    // chooses how it ends. The editor must have the focus: if the grid still held it, the keys
    // would go to the grid.
    const auto type = [&](int row, const QString& text) {
      grid->setFocus();
      grid->setCurrentCell(row, UncertaintyAbsoluteColumn);
      grid->editItem(grid->item(row, UncertaintyAbsoluteColumn));
      QWidget* editor = QApplication::focusWidget();
      ASSERT_NE(editor, nullptr);
      ASSERT_NE(editor, grid);
      // For digits and the point the Qt key code equals the character code.
      for (QChar c : text) key(editor, c.unicode(), QString(c));
    };
    type(0, "0.5");
    key(QApplication::focusWidget(), Qt::Key_Return);
    // Gives the rebuild that waits for the editor to go its chance to run before the state is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(MainVariable("m1")->Extras().Uncertainty, 0.5L);
    // Enter goes down the column, not to the OK button.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), UncertaintyAbsoluteColumn);
    EXPECT_TRUE(dlg.isVisible());
    type(1, "0.25");
    key(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(MainVariable("m2")->Extras().Uncertainty, 0.25L);
    type(0, "0.75");
    // Moving the current cell stands for the click on another cell.
    grid->setCurrentCell(1, UncertaintyAbsoluteColumn);
    QApplication::processEvents();
    EXPECT_EQ(MainVariable("m1")->Extras().Uncertainty, 0.75L);
    EXPECT_EQ(grid->item(0, UncertaintyAbsoluteColumn)->text().toStdString(), "0.75");
    // A refused entry keeps the cell current until it is corrected.
    type(1, "0");
    grid->setCurrentCell(0, UncertaintyAbsoluteColumn);
    QApplication::processEvents();
    EXPECT_TRUE(Shown("must be greater than zero"));
    EXPECT_EQ(grid->currentRow(), 1);
    type(1, "0.125");
    key(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(MainVariable("m2")->Extras().Uncertainty, 0.125L);
    dlg.reject();
  }
  // Restored only after the block has destroyed the dialog, so warnings raised during its
  // destruction are caught as well.
  qInstallMessageHandler(held);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join("; ").toStdString();
}

TEST_F(UncertDlgTest, TableModeChoosesTheTableAndItsRuns) {
  CompileText("A = L*W\rW = 3");
  ASSERT_EQ(ErrorNo, 0);
  TTableStore* s = OpenTableStore(TableKindParametric);
  for (const char* name : {"Table 1", "Table 2"}) {
    MultipleTableRec* t = MultipleTableSetup(TableKindParametric, name, 6, 2);
    ASSERT_NE(t, nullptr);
    // Relies on the table just set up being the current one. L goes in the first data column and A
    // in the second; the model gives L no value of its own.
    s->FirstDataLink->VarNo = No("L");
    s->FirstDataLink->Next->VarNo = No("A");
    for (Integer r = 1; r <= 6; ++r) s->SetmyCell(s->MultipleTableID, 0, r, r, 1, 1);
  }
  // Only Table 2 gets the range 2 to 4, so these numbers in the spin boxes show that the dialog
  // followed the choice.
  s->Table(2)->FirstR = 2;
  s->Table(2)->LastR = 4;
  s->SelectTable(1);
  TUncert dlg(nullptr, true);
  // The dialog is not shown here, so isVisible would be false in any case; isVisibleTo tells
  // whether the box would appear along with it.
  ASSERT_TRUE(dlg.TableIDBox()->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.TableIDBox()->isEnabled());
  EXPECT_EQ(dlg.TableIDBox()->currentText(), "Table 1");
  dlg.TableIDBox()->setCurrentIndex(1);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it. Index 1 is the second table.
  emit dlg.TableIDBox()->activated(1);
  EXPECT_EQ(s->MultipleTableID, 2);
  EXPECT_EQ(dlg.SpinFirst()->value(), 2);
  EXPECT_EQ(dlg.SpinLast()->value(), 4);

  // The table chosen is the one prepared for the runs.
  MainVariable("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
  Select(dlg.ListBox1(), {"A"});
  Select(dlg.ListBox2(), {"L"});
  dlg.OKClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(RunRangeFirst, 2);
  EXPECT_EQ(RunRangeLast, 4);
  // The link after the first is the column of A. Table 1 staying empty shows that only the chosen
  // table was prepared.
  EXPECT_FALSE(s->Table(2)->FirstLink->Next->UncertData.empty());
  EXPECT_TRUE(s->Table(1)->FirstLink->Next->UncertData.empty());
  // The run range is global and would otherwise carry over into later tests.
  RunRangeFirst = RunRangeLast = 0;
}

TEST_F(UncertDlgTest, ModelModeHasNoTableChoice) {
  CompileText("A = L*W\rL = 2\rW = 3");
  TUncert dlg(nullptr);
  EXPECT_FALSE(dlg.TableIDBox()->isVisibleTo(&dlg));
}

TEST_F(UncertDlgTest, ClosingForgetsTheMarksAndKeepsTheHeight) {
  CompileText("A = L*W\rL = 2\rW = 3");
  // The height is global too; it is put back at the end of the test.
  const int held = UncertaintyDialogHeight;
  {
    TUncert dlg(nullptr);
    // Sizes are given for 96 dpi. At 120 dpi the scale is 1.25, so 620 becomes 775 and the height
    // of 300 becomes 375.
    const double scale = dlg.logicalDpiY() / 96.0;
    EXPECT_EQ(dlg.width(), int(std::lround(620 * scale)));
    EXPECT_EQ(dlg.maximumHeight(), int(std::lround(505 * scale)));
    // Marks of either sign are set directly, so that the check after closing covers both.
    MainVariable("L")->SetExtra(&VariableExtrasRec::UCXTra, 1);
    MainVariable("A")->SetExtra(&VariableExtrasRec::UCXTra, -2);
    dlg.resize(dlg.width(), int(std::lround(300 * scale)));
    dlg.reject();
  }
  EXPECT_EQ(MainVariable("L")->Extras().UCXTra, 0);
  EXPECT_EQ(MainVariable("A")->Extras().UCXTra, 0);
  // Kept in 96 dpi units, so the number is the same on every screen: 375 pixels at a scale of 1.25
  // are stored as 300.
  EXPECT_EQ(UncertaintyDialogHeight, 300);
  UncertaintyDialogHeight = held;
}

}  // namespace
