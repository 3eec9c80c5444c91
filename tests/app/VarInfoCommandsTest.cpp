// The Options commands that open the Variable Information and Default Info
// dialogs, in the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QTableWidget>

#include "app/ModalDialogs.h"
#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "windows/ui/TDVarInfoDlg.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TVarInfoDlg.h"

namespace {

// Each test starts the program afresh and queues a handler with Expect for each dialog it will
// open. The handler gets the dialog, works its controls and returns the result code that the
// waiting command sees.
class VarInfoCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModalDialogs(&dialogs);
    // Held before the start, so that TearDown undoes whatever the start or a test puts into the
    // defaults.
    heldDefaults = ActiveDefaultVarInfo;
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    equations = qobject_cast<TEquationForm*>(WindowTable[1]);
    ASSERT_NE(equations, nullptr);
    ActiveChildWindow = equations;
    ClearErrorState();
  }
  void TearDown() override {
    // Failures noted by the scripted dialogs surface only here, joined into one message, so a test
    // need not ask for them itself.
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    ActiveDefaultVarInfo = heldDefaults;
    CalculationInProgress = false;
    main.reset();
    ActiveChildWindow = nullptr;
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  void SetText(const std::string& text) { equations->Editor->SetPlainText(text); }
  // CurrentBlock has to be set before the lookup, because FindVariable receives only the name.
  // Tests compare the result with null before reading from it.
  static VariableHndl Var(const std::string& name) {
    CurrentBlock = MainBlock;
    return BlockVariableAt(MainBlock, FindVariable(name));
  }

  // Each scope object follows the one it is built from and is therefore destroyed before it; main
  // comes later still, but TearDown has already released it.
  TempFolder temp;
  ScopedConfigHome config{temp};
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  DefaultVarArray heldDefaults;
  std::unique_ptr<TZOV_D> main;
  TEquationForm* equations = nullptr;
};

TEST_F(VarInfoCommandsTest, VariableInfoEditsKeysAndArraysAndLooksRight) {
  SetText("T_in = 300\rX[1] = 2*T_in\rX[2] = X[1] + 1\rY = X[2]^2");
  // The model is marked unsolved, so the rows the dialog shows must come from the command
  // compiling the text.
  ModelSolved = false;
  // This runs inside the VariableInformation1Click call below. It uses EXPECT throughout, since a
  // fatal ASSERT cannot be used in a function that returns a value.
  dialogs.Expect("VarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TVarInfoDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Variable Information");
    EXPECT_FALSE(dlg.BlocksBox->isVisible()) << "one block: no entry list";
    EXPECT_EQ(dlg.Table->columnCount(), 10);
    const int y = dlg.Model.FindRow("Y");
    EXPECT_GE(y, 0);
    // Values enter as strings through the edit role, the way a cell editor delivers them; "0" is
    // later read back as the number 0 in Lower.
    dlg.Table->setData(dlg.Table->index(y, vcLower), "0", Qt::EditRole);
    dlg.Table->setData(dlg.Table->index(y, vcUnits), "m^2", Qt::EditRole);
    dlg.Table->setData(dlg.Table->index(y, vcComment), "Area", Qt::EditRole);
    dlg.CellPressed(y, vcKey, Qt::LeftButton);
    // With the elements hidden, the row of X[1] stands for the whole array and shows "X[]". The
    // unit m entered there is expected on X[2] as well, which is checked after the dialog closes.
    dlg.ShowArrayElmtsCB->setChecked(false);
    const int x = dlg.Model.FindRow("X[1]");
    EXPECT_EQ(dlg.Table->data(dlg.Table->index(x, vcName), Qt::DisplayRole).toString(), "X[]");
    dlg.Table->setData(dlg.Table->index(x, vcUnits), "m", Qt::EditRole);
    dlg.Grid->setCurrentIndex(dlg.Table->index(y, vcLower));
    dlg.show();
    // Pending events are handled first so that the window is laid out and painted before its
    // picture is taken. No check depends on the saved picture.
    QApplication::processEvents();
    dlg.grab().save("/tmp/varinfo34_dialog.png");
    dlg.OKBtn->click();
    return dlg.result();
  });
  main->VariableInformation1Click();
  EXPECT_EQ(ErrorNo, 0);
  // An empty queue proves that the handler ran; without this, its checks could be skipped
  // unnoticed.
  EXPECT_TRUE(dialogs.Steps.empty()) << "the dialog was opened";
  ASSERT_NE(Var("Y"), nullptr);
  EXPECT_EQ(Var("Y")->Lower, 0);
  EXPECT_EQ(Var("Y")->Units.str(), "m^2");
  EXPECT_GT(Var("Y")->KeyVarNo, 0);
  // Comments are kept apart from the variable records, in a list that shares the index
  // FindVariable returns.
  EXPECT_EQ(VariableComments.at(static_cast<std::size_t>(FindVariable("Y"))), "Area");
  EXPECT_EQ(Var("X[2]")->Units.str(), "m") << "the array's units reach every element";
  EXPECT_FALSE(DocumentUnchanged);
}

TEST_F(VarInfoCommandsTest, CancelRestoresAndTheEquationsCommandSelectsTheName) {
  SetText("alpha = 1\rbeta = alpha + 1");
  ModelSolved = false;
  dialogs.Expect("VarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TVarInfoDlg&>(d);
    const int b = dlg.Model.FindRow("BETA");
    // The 5 reaches the table before Cancel is clicked, so finding the default bound afterwards
    // shows that the edit was dropped. The name typed as beta is looked up as BETA.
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
  // The selection from 0 to 5 covers the five letters of alpha, which the dialog must then carry
  // as its title.
  dialogs.Expect("FormatSolnDlg", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "alpha");
    return int(QDialog::Rejected);
  });
  equations->VariableInfo1->trigger();
}

TEST_F(VarInfoCommandsTest, DefaultInfoGuessLeadsTheSolveToTheOtherRoot) {
  // The equation has two roots, 2 and -2, so the starting guess decides which one the solve
  // reaches.
  SetText("x^2 = 4");
  dialogs.Expect("DVarInfoDlg", [](QDialog& d) {
    auto& dlg = static_cast<TDVarInfoDlg&>(d);
    // Rows follow the first letter of a name: 'X' - 'A' is 23, counted from 0. Column 0 holds the
    // letter and column 1 the guess.
    EXPECT_EQ(dlg.Grid->item('X' - 'A', 0)->text(), "X");
    dlg.Grid->item('X' - 'A', 1)->setText("-3");
    dlg.OKBtn->click();
    return dlg.result();
  });
  // The default must be accepted before the solve, so that X starts from -3, on the side of the
  // negative root.
  main->DefaultInfo1Click();
  EXPECT_EQ(ActiveDefaultVarInfo['X' - 'A'].Guess, -3);
  main->Solve1Click();
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(Var("X"), nullptr);
  EXPECT_NEAR(static_cast<double>(Var("X")->Value), -2, 1e-6);
}

}  // namespace
