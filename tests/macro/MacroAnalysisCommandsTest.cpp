// MINIMIZE, MAXIMIZE and their TABLE forms, and UNCERTAINTY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MacroCommandsFixture.h"
#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxRoad.h"
#include "analysis/UncertaintyChoice.h"
#include "core/AnalysisSettings.h"

namespace {

class MacroAnalysisCommandsTest : public MacroCommandsTest {
 protected:
  void SetUp() override {
    MacroCommandsTest::SetUp();
    held_ = MinMaxSettings;
    RegisterAnalysisWithFrontEnd();
  }
  void TearDown() override {
    MinMaxSettings = held_;
    MacroCommandsTest::TearDown();
  }

 private:
  MinMaxSettingsRec held_;
};

TEST_F(MacroAnalysisCommandsTest, MinimizeFindsTheMinimum) {
  SolveText("Z = (X - 2)^2 + 1");
  ClearErrorState();
  Run({"VARINFO X GUESS=1 LOWER=0 UPPER=5", "MINIMIZE /Method=Golden Z X"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MinMaxSettings.Method, 1);
  EXPECT_EQ(MinMaxSettings.Maximize, 0);
  EXPECT_EQ(MinMaxSettings.IndepCount, 1);
  EXPECT_NEAR(static_cast<double>(MainVariable("X")->Value), 2.0, 1e-3);
  EXPECT_NEAR(static_cast<double>(MainVariable("Z")->Value), 1.0, 1e-6);
}

// What reading a text file leaves behind (the new text, not compiled, the
// old model's variables) is compiled before the names are looked up, as a
// document or a CHECK before the command would have it.
TEST_F(MacroAnalysisCommandsTest, MinimizeAfterATextFileWasRead) {
  SolveText("A = 1");
  editor.SetText("F = (X - 2)^2 + 1");
  CompiledModelCurrent = false;
  ClearErrorState();
  Run({"VARINFO X LOWER=-1e10 UPPER=1e10", "MINIMIZE /Method=Golden F X"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_NEAR(static_cast<double>(MainVariable("X")->Value), 2.0, 1e-3);
  EXPECT_NEAR(static_cast<double>(MainVariable("F")->Value), 1.0, 1e-6);
}

// As the dialog, the command refuses a search over a variable without
// bounds; with them it runs.
TEST_F(MacroAnalysisCommandsTest, MinimizeWithoutBoundsIsRefused) {
  SolveText("Z = (X - 2)^2 + 1");
  for (const char* bounds : {"VARINFO X GUESS=1", "VARINFO X LOWER=0", "VARINFO X UPPER=5"}) {
    VariableRec* x = MainVariable("X");
    x->Lower = DefaultLowerBound;
    x->Upper = DefaultUpperBound;
    const Extended before = x->Value;
    ClearErrorState();
    Run({bounds, "MINIMIZE /Method=Golden Z X"});
    EXPECT_EQ(Message(), "The lower and upper bounds of each independent variable must be set.") << bounds;
    EXPECT_EQ(MainVariable("X")->Value, before) << bounds;
  }
}

TEST_F(MacroAnalysisCommandsTest, MinMaxRefusals) {
  SolveText("Z = (X - 2)^2 + (Y - 1)^2");
  ClearErrorState();
  // The method word with two variables is the direct search (code 1).
  Run({"VARINFO X LOWER=0 UPPER=5", "VARINFO Y LOWER=0 UPPER=5", "MAXIMIZE /Method=Golden Z X Y"});
  EXPECT_EQ(MinMaxSettings.Method, 1);
  EXPECT_EQ(MinMaxSettings.Maximize, 1);
  EXPECT_EQ(MinMaxSettings.IndepCount, 2);
  std::string many = "MINIMIZE Z";
  for (int i = 0; i < 21; ++i) many += " X";
  struct Case {
    std::string statement;
    const char* message;
  } cases[] = {
      {"MINIMIZE NOSUCHVAR X", "Variable NOSUCHVAR does not exist."},
      {"MINIMIZE Z X NOPE", "Variable NOPE does not exist."},
      {"MINIMIZETABLE /Table='Table 9' Z X", "Parametric table Table 9 does not exist."},
      {many, "The min/max search takes at most 20 independent variables; this command names 21."},
  };
  MinMaxSettings.Method = 4;
  MinMaxSettings.IndepCount = 2;
  for (const Case& c : cases) {
    Line(c.statement);
    EXPECT_EQ(Message(), c.message) << c.statement;
    EXPECT_EQ(MinMaxSettings.IndepCount, 2) << c.statement;
    EXPECT_EQ(MinMaxSettings.Method, 4) << c.statement;
  }
}

// A method word the command does not know keeps the current method, which
// runs; the log says which.
TEST_F(MacroAnalysisCommandsTest, AnUnknownMethodWordKeepsTheCurrentMethod) {
  SolveText("Z = (X - 2)^2 + (Y - 1)^2");
  ClearErrorState();
  MinMaxSettings.Method = 4;
  Run({"VARINFO X GUESS=4 LOWER=0 UPPER=5", "VARINFO Y GUESS=4 LOWER=0 UPPER=5", "MINIMIZE /Method=Simplex Z X Y"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MinMaxSettings.Method, 4);
  EXPECT_EQ(MinMaxSettings.IndepCount, 2);
  EXPECT_NEAR(static_cast<double>(MainVariable("X")->Value), 2.0, 1e-2);
  EXPECT_NEAR(static_cast<double>(MainVariable("Y")->Value), 1.0, 1e-2);
  const std::vector<std::string> log = LogBody();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "The min/max method 'Simplex' is unknown: the current method, /Method=NelderMead, runs."),
            log.end())
      << ::testing::PrintToString(log);
}

TEST_F(MacroAnalysisCommandsTest, UncertaintyChoosesAndPropagates) {
  SolveText("Y = a*X\ra = -4\rX = 50");
  ClearErrorState();
  Run({"UNCERTAINTY Y, X=R0.01"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  VariableRec* x = MainVariable("X");
  EXPECT_TRUE(x->Extras().RelativeUC);
  EXPECT_EQ(x->Extras().Uncertainty, 0.01L);
  EXPECT_NEAR(static_cast<double>(MainVariable("Y")->Extras().Uncertainty), 2.0, 1e-6);
  Run({"UNCERTAINTY Y X 0.1"});
  EXPECT_FALSE(x->Extras().RelativeUC);
  EXPECT_EQ(x->Extras().Uncertainty, 0.1L);
  // The line the Uncertainty dialog records plays the same study.
  x->SetExtra(&VariableExtrasRec::RelativeUC, true);
  x->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
  const std::string line = UncertaintyMacroLine();
  x->SetExtra(&VariableExtrasRec::RelativeUC, false);
  x->SetExtra(&VariableExtrasRec::Uncertainty, 5);
  Run({line});
  ASSERT_EQ(ErrorNo, 0) << line << ": " << Message();
  EXPECT_TRUE(x->Extras().RelativeUC) << line;
  EXPECT_EQ(x->Extras().Uncertainty, 0.01L) << line;
  EXPECT_NEAR(static_cast<double>(MainVariable("Y")->Extras().Uncertainty), 2.0, 1e-6) << line;
  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"UNCERTAINTY X=AB", "Attempt to set X to B in the Uncertainty Macro command failed."},
      {"UNCERTAINTY Y, W=0.1", "Variable W does not exist."},
  };
  for (const Case& c : cases) {
    Line(c.statement);
    EXPECT_EQ(Message(), c.message) << c.statement;
  }
}

// The choice is stored and run as the dialog's OK does, and refused as it
// refuses, but as the macro's errors: nothing is run after one.
TEST_F(MacroAnalysisCommandsTest, UncertaintyRefusalsAreMacroErrors) {
  std::string model = "s$ = 'text'\rx = 2";
  std::string fifty = "UNCERTAINTY";
  for (int i = 1; i <= 51; ++i) {
    model += "\rc" + std::to_string(i) + " = x*" + std::to_string(i);
    fifty += " C" + std::to_string(i);
  }
  SolveText(model);
  ClearErrorState();
  struct Case {
    std::string statement;
    Integer error;
    const char* message;
  } cases[] = {
      {"UNCERTAINTY C1, S$=0.1", 677,
       "Variable S$ can not be specified as an uncertainty variable in the uncertainty analysis"},
      {fifty + " X=0.1", 711, "Uncertainty analysis is limited to a maximum of 50 calculated variables."},
      // The not-set value is no uncertainty. No one can give it now: the
      // question is answered No and the study refuses it.
      {"UNCERTAINTY C1, X=1E+4000", 712, nullptr},
  };
  for (const Case& c : cases) {
    MainVariable("c1")->SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
    DoingUncertainty = false;
    ui.dialogs.clear();
    Line(c.statement);
    EXPECT_EQ(ErrorNo, c.error) << c.statement;
    if (c.message) EXPECT_EQ(Message(), c.message) << c.statement;
    EXPECT_EQ(MainVariable("c1")->Extras().Uncertainty, NotSetValue) << c.statement;
    EXPECT_FALSE(DoingUncertainty) << c.statement;
    for (const RecordingUi::Dialog& d : ui.dialogs) EXPECT_EQ(d.buttons & abYes, 0u) << d.text;
  }
}

// A variable the macro set is given, as to SOLVE: the study runs on it. A
// variable nobody set leaves the model free, and the command fails.
TEST_F(MacroAnalysisCommandsTest, UncertaintyTakesMacroVariablesAsGiven) {
  SolveText("x^3 + x = P\ry = P*exp(-x/10)");
  ClearErrorState();
  // Played unattended, as from the command line.
  struct Unattended {
    Unattended() { MacroStart = QuietMode = true; }
    ~Unattended() { MacroStart = QuietMode = false; }
  } unattended;
  Run({"P = 2", "UNCERTAINTY y, P=A0.1"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_TRUE(DoingUncertainty);
  EXPECT_NEAR(static_cast<double>(Value("x")), 1, 1e-9);
  // dy/dP = exp(-x/10) * (1 - P/10 * dx/dP), dx/dP = 1/(3x^2 + 1)
  EXPECT_NEAR(static_cast<double>(MainVariable("y")->Extras().Uncertainty), 0.1 * std::exp(-0.1) * 0.95, 1e-6);
  EXPECT_EQ(LogBody().back(), "UNCERTAINTY y, P=A0.1");

  SolveText("y = 2*x + z\rz = 1");
  ClearErrorState();
  Run({"UNCERTAINTY y, z=0.1"});
  EXPECT_EQ(Message(), "There are 2 equations and 3 variables.  The problem is underspecified and cannot be solved.");
  EXPECT_FALSE(DoingUncertainty);
}

// An earlier study may have named a variable as the uncertainty of a list
// place; the command's own number is the one used.
TEST_F(MacroAnalysisCommandsTest, UncertaintyUsesTheNumberGivenNotAVariableNamedEarlier) {
  SolveText("Y = a*X\ra = -4\rX = 50\ru = 7");
  ClearErrorState();
  CurrentBlock = MainBlock;
  UncertaintySettings.UncertaintyFromVar[1] = SmallInt(FindVariable("u"));
  Run({"UNCERTAINTY Y, X=0.1"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(UncertaintySettings.UncertaintyFromVar[1], 0);
  EXPECT_NEAR(static_cast<double>(MainVariable("Y")->Extras().Uncertainty), 0.4, 1e-9);
}

}  // namespace
