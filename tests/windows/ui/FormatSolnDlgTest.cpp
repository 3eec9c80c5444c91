// The Solution format dialog: the enabling rule of its boxes, the key box by
// origin, and OK applying the chosen colour and hilite to the variable.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "core/Settings.h"
#include "solver/SolverTestSupport.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionState.h"
#include "windows/ui/TFormatSolnDlg.h"

namespace {

// Gives each test a solved two-variable model and a solution state with a single Main tab. The
// dialog works on the variable's number within MainBlock, so the model must be compiled and solved
// before one is opened; a failed check in SetUp skips the test body, but TearDown still ends the
// model.
class FormatSolnDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    solvertest::StartModel();
    solvertest::CompileModel({"speed = 12.5", "time = 3"});
    ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
    solvertest::SolveModel();
    ASSERT_EQ(ErrorNo, 0) << ErrorText.str();
    CurrentBlock = MainBlock;
    state.Tabs = {{"Main", 0}};
    state.TabIndex = 0;
  }
  void TearDown() override { solvertest::EndModel(); }

  // Compares record pointers, not names. Variables count from 1, which leaves 0 free to mean not
  // found; Open checks for it.
  Integer NumberOf(const char* name) {
    VariableRec* v = solvertest::Var(name);
    for (Integer i = 1; i <= MainBlock->NVars; ++i)
      if (MainBlock->Variable[i] == v) return i;
    return 0;
  }

  // State and VarNo must be set before FormActivate, which loads the dialog from them.
  void Open(TFormatSolnDlg& dlg, const char* name) {
    dlg.State = &state;
    dlg.VarNo = NumberOf(name);
    ASSERT_GT(dlg.VarNo, 0);
    dlg.FormActivate();
  }

  TSolutionState state;
};

TEST_F(FormatSolnDlg, HiddenStyleDisablesTheFormatBoxes) {
  TFormatSolnDlg dlg;
  Open(dlg, "speed");
  EXPECT_EQ(dlg.windowTitle(), "Format Selected Variables");
  dlg.SetStyle(1);
  EXPECT_TRUE(dlg.StyleBox->isEnabled());
  EXPECT_TRUE(dlg.DigitBox->isEnabled());
  EXPECT_EQ(dlg.StyleBox->text(), "Fixed decimal");

  // Hilite 0 hides the variable and overrules the style: all three boxes go off although style 1
  // had enabled them. Hilite 3 below brings them back.
  dlg.SetHilite(0);
  EXPECT_EQ(dlg.HiliteBox->text(), "Hidden");
  EXPECT_FALSE(dlg.StyleBox->isEnabled());
  EXPECT_FALSE(dlg.DigitBox->isEnabled());
  EXPECT_FALSE(dlg.ComplexBox->isEnabled());

  dlg.SetHilite(3);
  EXPECT_TRUE(dlg.DigitBox->isEnabled());
  dlg.SetStyle(3);  // automatic: no digits to choose
  EXPECT_TRUE(dlg.StyleBox->isEnabled());
  EXPECT_FALSE(dlg.DigitBox->isEnabled());

  // Seven digits suit a decimal style but not a time, where the digit number picks a layout: it
  // drops to 2, shown as Hr:Min:Sec.
  dlg.SetDigits(7);
  dlg.SetStyle(6);  // time brings the digits into range
  EXPECT_EQ(dlg.Form.Digits, 2);
  EXPECT_EQ(dlg.DigitBox->text(), "Hr:Min:Sec");
}

TEST_F(FormatSolnDlg, KeyBoxOnlyForTheMainOrKeyTabs) {
  {
    TFormatSolnDlg dlg;
    Open(dlg, "time");
    EXPECT_FALSE(dlg.KeyVarBox->isHidden());
    EXPECT_FALSE(dlg.KeyVarBox->isChecked());
  }
  state.Tabs = {{"Main", 0}, {"SUB1", 1}};
  state.TabIndex = 1;
  {
    // The strip is hidden: the window shows the main listing.
    TFormatSolnDlg dlg;
    Open(dlg, "time");
    EXPECT_FALSE(dlg.KeyVarBox->isHidden());
  }
  // The tabs and the index are the same as in the block above; only the visible strip makes SUB1
  // count as the origin.
  state.TabsVisible = true;
  TFormatSolnDlg dlg;
  Open(dlg, "time");
  EXPECT_TRUE(dlg.KeyVarBox->isHidden());
}

TEST_F(FormatSolnDlg, OkAppliesColourAndHilite) {
  VariableRec* speed = solvertest::Var("speed");
  speed->SetExtra(&VariableExtrasRec::Show, -1);  // selected in the window: the dialog clears the mark
  TFormatSolnDlg dlg;
  Open(dlg, "speed");
  EXPECT_EQ(speed->Extras().Show, 1);
  dlg.FGBox->setCurrentIndex(2);
  dlg.BGBox->setCurrentIndex(1);
  dlg.SetHilite(4);
  dlg.UnitsEdit->setText("  m / s ");
  dlg.OKBtn->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  Integer fc, bc, hilite, cs;
  // The sign of Show carries the selection mark, so the absolute value is taken before the colours
  // and hilite are decoded.
  DecodeShowValue(std::abs(Integer(speed->Extras().Show)), fc, bc, hilite, cs);
  EXPECT_EQ(fc, 2);
  EXPECT_EQ(bc, 1);
  EXPECT_EQ(hilite, 4);
  // Outer blanks are trimmed and each inner blank becomes the multiplication dot \xB7, so "  m / s
  // " is stored as m·/·s.
  EXPECT_EQ(speed->Units.str(), "m\xB7/\xB7s");
  EXPECT_FALSE(state.BackupList.empty()) << "the change can be undone";

  // Cancel leaves the variable alone.
  TFormatSolnDlg again;
  Open(again, "speed");
  again.FGBox->setCurrentIndex(5);
  again.CancelBtn->click();
  DecodeShowValue(std::abs(Integer(speed->Extras().Show)), fc, bc, hilite, cs);
  EXPECT_EQ(fc, 2);
}

}  // namespace
