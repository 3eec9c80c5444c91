// The count of unit problems the Solution window shows for a solved model
// with a subprogram: each equation is checked with the variables of its own
// block, and laying the window out again (a maximised window) counts the same.
#include <gtest/gtest.h>

#include "SolvedModelFixture.h"
#include "compiler/CompilerState.h"
#include "core/ScopedValue.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "support/RecordingSolutionCanvas.h"
#include "units/UnitCheck.h"
#include "units/UnitConversionFactor.h"
#include "units/UnitsFixture.h"
#include "windows/SolutionLayout.h"

namespace {

class SolutionUnitCountTest : public SolvedModelTest {
 protected:
  void SetUp() override {
    SolvedModelTest::SetUp();
    InstallUnitServices();
    LoadShippedUnits();
  }
  void TearDown() override {
    ConversionFactorSource = nullptr;
    InstallUnitChecker(nullptr);
    SettingsServices.LoadUnitsFile = nullptr;
    FreeUnitsList();
    SolvedModelTest::TearDown();
  }
  static void SetUnits(BlockRec* block, const std::string& name, const std::string& units) {
    CurrentBlockScope scope(block);
    VariableRec* v = BlockVariableAt(block, FindVariable(name));
    ASSERT_NE(v, nullptr) << name;
    v->Units = units;
  }
  std::string UnitLine(Integer width) {
    RecordingCanvas canvas;
    DisplaySolution(state_, canvas, width);
    for (const char* text : {"No unit problems were detected.", "1 potential unit problem was detected.",
                             "2 potential unit problems were detected."})
      if (canvas.Find(text)) return text;
    return "none";
  }
  TSolutionState state_;
};

TEST_F(SolutionUnitCountTest, EachBlockIsCheckedWithItsOwnVariables) {
  ActiveFormatInfo.AutoCheckUnits = true;
  ActiveFormatInfo.ShowLocal = true;
  SolveText("SUBPROGRAM sp(a, b : c)\rc = a*b\rEND\rt = 1\rCALL sp(p, q : r)\rp = 2\rq = 3");
  ASSERT_EQ(ErrorNo, 0);
  BlockRec* sp = nullptr;
  for (BlockRec* b : BlockList)
    if (b && b != MainBlock && b->Name.str() == "sp") sp = b;
  ASSERT_NE(sp, nullptr);
  for (auto [name, units] : {std::pair{"t", "s"}, {"p", "m"}, {"q", "m"}, {"r", "m^2"}}) SetUnits(MainBlock, name, units);
  for (auto [name, units] : {std::pair{"a", "m"}, {"b", "m"}, {"c", "m^2"}}) SetUnits(sp, name, units);
  CurrentBlock = MainBlock;
  state_.ScreenCharWidth = 7;
  state_.ScreenCharHeight = 13;
  BuildSolutionTabs(state_);
  EXPECT_EQ(UnitLine(80), "No unit problems were detected.");
  EXPECT_EQ(UnitLine(200), "No unit problems were detected.");

  // A real problem of the subprogram's output: its equation and the CALL.
  SetUnits(sp, "c", "m^3");
  BuildSolutionTabs(state_);
  EXPECT_EQ(UnitLine(80), "2 potential unit problems were detected.");
  EXPECT_EQ(UnitLine(200), "2 potential unit problems were detected.");
}

// A solve a person watches suggests the units itself: the Diagram and the
// Report, which draw before any Solution window, show them too.
TEST_F(SolutionUnitCountTest, ASolveSuggestsUnitsBeforeAnyWindowDraws) {
  ActiveFormatInfo.AutoCheckUnits = true;
  const ScopedValue<Boolean> suggest(ActiveFormatInfo.DoAutoSetUnits, true);
  ASSERT_TRUE(Ui().PersonCanAnswer());
  SolveText("W_dot = 3 [kW]*2\rP = 4");
  ASSERT_EQ(ErrorNo, 0);
  CurrentBlockScope scope(MainBlock);
  const VariableRec* w = BlockVariableAt(MainBlock, FindVariable("W_dot"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Units.str(), "kW");
  EXPECT_TRUE(w->AutoSetUnits);
}

}  // namespace
