#include "windows/CalculatorEngine.h"

#include <gtest/gtest.h>

#include <string>

#include "SolvedModelFixture.h"
#include "compiler/BlockVariables.h"
#include "core/NumberFormat.h"

namespace {

class CalculatorEngineTest : public SolvedModelTest {
 protected:
  void SolveText(const std::string& text) {
    SolvedModelTest::SolveText(text);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  }
  std::string Value(const std::string& line, Integer lineNo = 1) {
    CalculatorOutcome out = calc.Evaluate(line, lineNo);
    EXPECT_EQ(out.What, CalculatorOutcome::Value) << line;
    return out.Text;
  }
  TCalculatorEngine calc;
};

TEST_F(CalculatorEngineTest, ExpressionsFormatsAndTheLastResult) {
  SolveText("i = 3\rX[1] = 10\rX[2] = 20\rX[3] = 30");
  EXPECT_EQ(Value("?1,000+1"), "1001.000000");
  EXPECT_EQ(Value("?max(1,2)"), "2.000000");
  EXPECT_EQ(Value("?0.5"), "0.500000");
  EXPECT_EQ(Value("?X[i]"), "30.000000");
  EXPECT_EQ(Value("?i*2"), "6.000000");
  EXPECT_EQ(Value("?%*2"), "12.000000");
  EXPECT_EQ(calc.LastResult, "12.000000");
  // Outside 1E-6 .. 1E6: the general format.
  EXPECT_EQ(Value("?1e7"), FormatNumber(DecForm{}, 1e7L));
  EXPECT_EQ(Value("?0"), FormatNumber(DecForm{}, 0));
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(CalculatorEngineTest, AssignmentsCommandsAndRefusals) {
  SolveText("x = 4");
  const Integer held = MainBlock->NVars;
  auto chainLength = [] {
    Integer n = 0;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) ++n;
    return n;
  };
  const Integer equations = chainLength();
  EXPECT_EQ(calc.Evaluate("a=2", 2).What, CalculatorOutcome::Assigned);
  EXPECT_EQ(Value("?a+1"), "3.000000");
  EXPECT_EQ(calc.Evaluate("a=a*5", 3).What, CalculatorOutcome::Assigned);
  EXPECT_EQ(Value("?a"), "10.000000");
  // The model's variables cannot be redefined.
  EXPECT_EQ(calc.Evaluate("x=5", 4).What, CalculatorOutcome::Refused);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "x is an existing ZOV variable and its value cannot be redefined.");
  EXPECT_EQ(MainVariable("x")->Value, 4);
  // An undefined name.
  EXPECT_EQ(calc.Evaluate("?zz+1", 5).What, CalculatorOutcome::Refused);
  EXPECT_EQ(ui.dialogs.back().text, MessageTextWith(321, {"zz"}));
  // Commands in any case, and message 584.
  EXPECT_EQ(calc.Evaluate("solve", 6).What, CalculatorOutcome::Solve);
  EXPECT_EQ(calc.Evaluate("Clear", 6).What, CalculatorOutcome::Clear);
  EXPECT_EQ(calc.Evaluate("EXIT", 6).What, CalculatorOutcome::Exit);
  EXPECT_EQ(calc.Evaluate("abc", 6).What, CalculatorOutcome::Refused);
  EXPECT_EQ(ui.dialogs.back().text, MessageTextWith(584, {"abc"}));
  // The model's equations are untouched by the calculator's lines.
  EXPECT_EQ(chainLength(), equations);

  RemoveCalculatorVariables(held);
  EXPECT_EQ(MainVariable("a"), nullptr);
  EXPECT_EQ(MainVariable("zz"), nullptr);
  EXPECT_NE(MainVariable("x"), nullptr);
  EXPECT_EQ(MainBlock->NVars, held);
}

// Compiled, not solved (a document just opened and saved, or changed and
// checked): the model's values wait for the next calculation, and a line
// reads the values they had, as the Report and the Diagram show them.
TEST_F(CalculatorEngineTest, BeforeTheFirstCalculationLinesReadTheStoredValues) {
  SolveText("a + b = 3\ra - b = 1\rW_dot = 6551.5*a*b");
  editor.SetText("a + b = 3\ra - b = 1\rW_dot = 6551.5*a*b\rc^3 + c = W_dot");
  CompileOnly = true;
  CompileModel(false, false);
  CompileOnly = false;
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(MainVariable("W_dot")->Value, NotComputedValue);
  // As solved: within the solver's tolerance of 13103.
  const Extended stored = MainVariable("W_dot")->HoldValue;
  ASSERT_NEAR(static_cast<double>(stored), 13103, 1e-3);

  EXPECT_EQ(Value("?W_dot/1000"), FormatNumber(DecForm{1, 6}, stored / 1000));
  EXPECT_EQ(calc.Evaluate("w2=2*W_dot", 3).What, CalculatorOutcome::Assigned);
  EXPECT_EQ(Value("?w2"), FormatNumber(DecForm{1, 6}, 2 * stored));
  // Only lent: the solver still finds them unknown.
  EXPECT_EQ(MainVariable("W_dot")->Value, NotComputedValue);
  EXPECT_TRUE(ui.dialogs.empty());

  // A variable never calculated has no value to show: said, not made up.
  for (const char* line : {"?c + 1", "w3=c*2"}) {
    EXPECT_EQ(calc.Evaluate(line, 4).What, CalculatorOutcome::Refused) << line;
    ASSERT_FALSE(ui.dialogs.empty()) << line;
    EXPECT_EQ(ui.dialogs.back().text, "c has not been calculated yet.  Solve the model first.");
  }
  const VariableRec* w3 = MainVariable("w3");
  EXPECT_TRUE(!w3 || w3->InUse == 0);
}

TEST_F(CalculatorEngineTest, VariablesOfAnEarlierActivationAreRemovedToo) {
  SolveText("x = 4");
  EXPECT_EQ(calc.Evaluate("a=2", 1).What, CalculatorOutcome::Assigned);
  // A second activation raises the count the window holds.
  const Integer second = MainBlock->NVars;
  EXPECT_EQ(calc.Evaluate("b=3", 2).What, CalculatorOutcome::Assigned);
  RemoveCalculatorVariables(second);
  EXPECT_EQ(MainVariable("a"), nullptr);
  EXPECT_EQ(MainVariable("b"), nullptr);
  EXPECT_NE(MainVariable("x"), nullptr);
  // A model variable added after a calculator one is kept; the calculator's
  // stops counting as defined.
  EXPECT_EQ(calc.Evaluate("c=3", 3).What, CalculatorOutcome::Assigned);
  CurrentBlock = MainBlock;
  AddVariable("later");
  MainVariable("later")->InUse = -1;
  RemoveCalculatorVariables(MainBlock->NVars);
  EXPECT_NE(MainVariable("later"), nullptr);
  ASSERT_NE(MainVariable("c"), nullptr);
  EXPECT_EQ(MainVariable("c")->InUse, 0);
}

}  // namespace
