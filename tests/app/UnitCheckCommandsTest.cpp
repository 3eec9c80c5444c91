// The unit lines of the Solution window after a Solve, its Check Units
// button, Calculate > Check Units and Options > Unit Conversion Info.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <memory>
#include <string>

#include "app/ProgramStart.h"
#include "app/TZOV_D.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "uikit/ModalDialogs.h"
#include "units/UnitsList.h"
#include "windows/SolutionActions.h"
#include "windows/SolutionCanvas.h"
#include "windows/SolutionLayout.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TSolutionForm.h"

namespace {

// Records the texts a layout writes.
class TextCanvas : public TSolutionCanvas {
 public:
  // Entries stand in drawing order, one for each TextOut call, so a message is found only if the
  // layout writes it whole in a single call.
  std::vector<std::string> Texts;
  void SelectFont(SolutionFont) override {}
  void SetFontStyle(Boolean, Boolean) override {}
  Integer FontPoints() const override { return 10; }
  // Text sizes are fixed numbers, so the layout does not depend on the fonts of the machine: "x =
  // 2" has five characters and measures 35.
  Integer TextWidth(std::string_view t) override { return 7 * Integer(t.size()); }
  Integer TextHeight(std::string_view) override { return 13; }
  void SetTextColor(TColor) override {}
  void SetTextBackground(Boolean, TColor) override {}
  void TextOut(Integer, Integer, std::string_view t) override { Texts.emplace_back(t); }
  void FillRect(const TRect&, TColor) override {}
  void FrameRect(const TRect&, TColor) override {}
  void Line(Integer, Integer, Integer, Integer, TColor) override {}
  void FillEllipse(const TRect&, TColor) override {}
  void InvertRect(const TRect&) override {}
  Integer ClipRight() const override { return 1000; }
  bool Has(const std::string& s) const { return std::find(Texts.begin(), Texts.end(), s) != Texts.end(); }
};

class UnitCheckCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scripted dialogs are installed before the program starts, so they are already in place
    // for anything the start asks.
    SetModalDialogs(&dialogs);
    main = StartProgram(QStringList{"zov"}, ProgramStartOptions{false, false});
    ASSERT_NE(main, nullptr);
    equations = qobject_cast<TEquationForm*>(WindowTable[1]);
    ASSERT_NE(equations, nullptr);
    ActiveChildWindow = equations;
    heldFormat = ActiveFormatInfo;
    // The tests set units by hand and read the outcome of the automatic check, so these switches
    // get known values whatever the start left in them.
    ActiveFormatInfo.AutoCheckUnits = true;
    ActiveFormatInfo.DoAutoSetUnits = false;
    ActiveFormatInfo.ShowLocal = false;
    ClearErrorState();
    ui.texts.clear();
  }
  // These globals outlive the fixture; an exclusion left in UnitCheckExcludedTexts would reach the
  // next test. The program is destroyed while the dialogs are still installed, and only then is
  // their pointer withdrawn.
  void TearDown() override {
    ActiveFormatInfo = heldFormat;
    UnitCheckExcludedTexts.clear();
    main.reset();
    ActiveChildWindow = nullptr;
    SetModalDialogs(nullptr);
    ClearErrorState();
    ResetShellState();
  }
  // FindVariable is given only a name, so the block is chosen through CurrentBlock, which stays
  // changed afterwards. An index of 0 or less gives null, and the tests use the result unchecked,
  // so the name must exist in the compiled model.
  VariableHndl Var(const char* name) {
    CurrentBlock = MainBlock;
    Integer k = FindVariable(name);
    return k > 0 ? MainBlock->Variable[k] : nullptr;
  }
  // Every call starts with an empty canvas, so its texts come from this layout alone. The tests
  // read ChkUnitsVisible after calling it, since the layout decides whether the button is shown.
  TextCanvas Layout() {
    TextCanvas canvas;
    TSolutionForm* solution = main->SolutionForm();
    DisplaySolution(solution->State(), canvas, 600);
    return canvas;
  }
  void Solve(const std::string& text) {
    equations->Editor->SetPlainText(text);
    main->RunMenuCommand("Solve1");
    ASSERT_LE(ErrorNo, 0);
  }

  // Order matters here: config is built from temp and uiScope from ui, and members are destroyed
  // in reverse, so each scope ends before the object it refers to.
  TempFolder temp;
  ScopedConfigHome config{temp};
  RecordingUi ui;
  ScopedUiHost uiScope{ui};
  TScriptedDialogs dialogs;
  std::unique_ptr<TZOV_D> main;
  TEquationForm* equations = nullptr;
  FormatInfoRec heldFormat;
};

// The count is exact, so adding or removing a unit in the loaded list means changing this number
// too.
TEST_F(UnitCheckCommandsTest, TheUnitsFileIsLoadedAtStart) { EXPECT_EQ(UnitsList.size(), 230u); }

TEST_F(UnitCheckCommandsTest, AConsistentModelSaysSoOnlyWithTheAutomaticCheck) {
  Solve("x = 2 [m]\ry = x + 1 [m]");
  Var("x")->Units = "m";
  Var("y")->Units = "m";
  // The units were written straight into the variables after the solve, so the earlier check is
  // cleared before the next layout.
  ClearUnitsCheck();
  EXPECT_TRUE(Layout().Has("No unit problems were detected."));
  EXPECT_FALSE(main->SolutionForm()->State().ChkUnitsVisible);

  // Nothing but the switch changes between the two layouts, so the missing message is due to it
  // alone.
  ActiveFormatInfo.AutoCheckUnits = false;
  EXPECT_FALSE(Layout().Has("No unit problems were detected."));
}

TEST_F(UnitCheckCommandsTest, AProblemShowsTheButtonThatChecksTheUnits) {
  // Only y = x is at odds, with m on one side and ft on the other. The plain 2 in x = 2 does not
  // count, hence one problem and the singular wording.
  Solve("x = 2\ry = x");
  Var("x")->Units = "m";
  Var("y")->Units = "ft";
  ClearUnitsCheck();
  TSolutionForm* solution = main->SolutionForm();
  EXPECT_TRUE(Layout().Has("1 potential unit problem was detected."));
  EXPECT_TRUE(solution->State().ChkUnitsVisible);

  solution->ChkUnitsButton->click();
  TDebugForm* debug = main->DebugForm();
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->State().Mode, ChkUnitsMode);
  EXPECT_TRUE(debug->isVisible());

  // Excluded from the check, the equation passes after the next Solve.
  ui.texts.clear();
  // The excluded text has no spaces although the equation was typed as "y = x".
  UnitCheckExcludedTexts = {"y=x"};
  main->RunMenuCommand("Solve1");
  // Setting the conflicting units again after the second solve ensures that the clean result comes
  // from the exclusion and not from lost units.
  Var("x")->Units = "m";
  Var("y")->Units = "ft";
  ClearUnitsCheck();
  EXPECT_TRUE(Layout().Has("No unit problems were detected."));
}

TEST_F(UnitCheckCommandsTest, CheckUnitsCompilesAModelWithoutASolution) {
  // The second line breaks off after the plus sign, so the compile must fail with a positive
  // ErrorNo.
  equations->Editor->SetPlainText("x = 2\ry = x +");
  main->RunMenuCommand("CheckUnits");
  EXPECT_GT(ErrorNo, 0);  // the compile reported its error; no window follows
  ClearErrorState();
  ui.texts.clear();
  equations->Editor->SetPlainText("x = 2\ry = x");
  main->RunMenuCommand("CheckUnits");
  EXPECT_LE(ErrorNo, 0);
  // The command compiles the text without solving it, yet the debug window still opens in its unit
  // check mode.
  EXPECT_FALSE(ModelSolved);
  ASSERT_NE(main->DebugForm(), nullptr);
  EXPECT_EQ(main->DebugForm()->State().Mode, ChkUnitsMode);
}

}  // namespace
