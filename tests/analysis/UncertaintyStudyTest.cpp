// Uncertainty propagation around a solution: central differences, the
// root-sum-square, relative uncertainties, bounds and the refusals.
#include "analysis/UncertaintyStudy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "analysis/AnalysisResults.h"
#include "analysis/UncertaintyFixture.h"
#include "core/AnalysisSettings.h"
#include "core/Ticks.h"
#include "solver/SolverState.h"

namespace {

class UncertaintyStudyTest : public UncertaintyFixture {
 protected:
  // The study of the calculated names over the measured names.
  void Study(const std::vector<std::string>& calculated, const std::vector<std::string>& measured) {
    UncertaintySettingsRec& s = UncertaintySettings;
    s.NCalculated = Integer(calculated.size());
    s.NMeasured = Integer(measured.size());
    for (std::size_t i = 0; i < calculated.size(); ++i) s.CalculatedVarNos[i + 1] = SmallInt(No(calculated[i]));
    for (std::size_t k = 0; k < measured.size(); ++k) s.MeasuredVarNos[k + 1] = No(measured[k]);
    RunUncertaintyStudy();
  }
  static void SetUncertainty(const std::string& name, Extended u, bool relative) {
    VariableHndl v = MainVariable(name);
    v->SetExtra(&VariableExtrasRec::Uncertainty, u);
    v->SetExtra(&VariableExtrasRec::RelativeUC, relative);
  }
};

TEST_F(UncertaintyStudyTest, AreaFromLengthAndWidth) {
  // Solved first, as the command does before its dialog.
  Solve("A = L*W\rL = 2\rW = 3");
  ASSERT_EQ(ErrorNo, 0);
  SetUncertainty("L", 0.01L, false);
  SetUncertainty("W", 0.02L, true);
  Study({"A"}, {"L", "W"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(double(MainVariable("A")->Extras().Uncertainty), std::sqrt(0.0153), 1e-9);
  EXPECT_FALSE(MainVariable("A")->Extras().RelativeUC);
  EXPECT_EQ(MainVariable("A")->Value, 6.0L);
  EXPECT_EQ(MainVariable("L")->Value, 2.0L);
  EXPECT_NEAR(double(UncertaintyResults.Partial[1][1]), 3.0, 1e-9);
  EXPECT_NEAR(double(UncertaintyResults.Partial[1][2]), 2.0, 1e-9);
}

// A model that reads a result's uncertainty is solved once more after the
// study, so that it sees the uncertainty just found.
TEST_F(UncertaintyStudyTest, UncertaintyOfIsSolvedAgainWithTheResult) {
  Solve("A = L*W\rL = 2\rW = 3\rUA = UNCERTAINTYOF(A)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  SetUncertainty("L", 0.01L, false);
  SetUncertainty("W", 0.02L, true);
  Study({"A"}, {"L", "W"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(double(MainVariable("A")->Extras().Uncertainty), std::sqrt(0.0153), 1e-9);
  EXPECT_NEAR(double(MainVariable("UA")->Value), std::sqrt(0.0153), 1e-9);
  EXPECT_EQ(MainVariable("A")->Value, 6.0L);
}

TEST_F(UncertaintyStudyTest, LinearModelAndRelativeUncertainty) {
  // Relative 0.01 at 50: U = 0.5, so the points are 50.25 and 49.75.
  CompileText("Y = a*X\ra = -4\rX = 50");
  SetUncertainty("X", 0.01L, true);
  Study({"Y"}, {"X"});
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(double(MainVariable("Y")->Extras().Uncertainty), 4 * 0.5, 1e-9);
  EXPECT_NEAR(double(UncertaintyResults.Partial[1][1]), -4.0, 1e-9);
  EXPECT_NEAR(double(MainVariable("Y")->Value), -200.0, 1e-9);
}

// A result that one equation computes from given values follows the measured
// variable wherever its equation stands; a red variable moved to the measured
// list is held at its perturbed values instead of being computed again.
TEST_F(UncertaintyStudyTest, ResultOfGivenValuesFollowsTheMeasuredVariable) {
  struct Case {
    const char* model;
    const char* calculated;
    const char* measured;
    bool movedRed;
    Extended partial;
  } cases[] = {
      {"X = 3\rY = 2*X", "Y", "X", false, 2},
      {"Y = 2*X\rX = 3", "Y", "X", false, 2},
      {"X = 3\rY = 2*X\rZ = Y + X", "Z", "X", false, 3},
      {"X = 3\rY = 2*X\rZ = 5*Y", "Z", "Y", true, 5},
  };
  for (const Case& c : cases) {
    for (bool solvedFirst : {false, true}) {
      ResetUncertaintySettings();
      ResetAnalysisResults();
      if (solvedFirst)
        Solve(c.model);
      else
        CompileText(c.model);
      ASSERT_EQ(ErrorNo, 0) << c.model;
      if (c.movedRed) MainVariable(c.measured)->SetExtra(&VariableExtrasRec::UCXTra, 1);
      SetUncertainty(c.measured, 0.1L, false);
      Study({c.calculated}, {c.measured});
      ASSERT_EQ(ErrorNo, 0) << c.model << ": " << GetMessageText(ErrorNo);
      EXPECT_NEAR(double(UncertaintyResults.Partial[1][1]), double(c.partial), 1e-9) << c.model << solvedFirst;
      EXPECT_NEAR(double(MainVariable(c.calculated)->Extras().Uncertainty), double(c.partial) * 0.1, 1e-9) << c.model;
      EXPECT_EQ(MainVariable("X")->Value, 3.0L) << c.model;
    }
  }
}

TEST_F(UncertaintyStudyTest, BothPointsOnOneBoundWarnOncePerMeasuredVariable) {
  CompileText("Y = a*X\rZ = 2*X\ra = 3\rX = 1");
  MainVariable("X")->Lower = 1;
  MainVariable("X")->Upper = 1;
  SetUncertainty("X", 0.2L, false);
  ui.texts.clear();
  Study({"Y", "Z"}, {"X"});
  int warnings = 0;
  for (const std::string& t : ui.texts)
    if (t.find("is constrained by the lower or upper bound") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(UncertaintyResults.Partial[1][1], 0.0L);
  EXPECT_EQ(UncertaintyResults.Partial[2][1], 0.0L);
}

TEST_F(UncertaintyStudyTest, UnspecifiedUncertaintyIsRefusedNamingTheVariable) {
  CompileText("A = L*W\rL = 2\rW = 3");
  SetUncertainty("L", 0.01L, false);
  ui.texts.clear();
  Study({"A"}, {"L", "W"});
  EXPECT_EQ(ErrorNo, 712);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back().substr(0, 3), "W: ");
  EXPECT_GE(MainVariable("A")->Extras().Uncertainty, NotSetValue);
}

// The calculation time shown after a study is the study's: its compile
// restarts the clock, and the end tick of the solve before it is long past.
TEST_F(UncertaintyStudyTest, CalculationTimeOfAStudyIsItsOwn) {
  Cardinal now = 1000;
  SetTickSource([&now] { return now += 3; });
  Solve("A = L*W\rL = 2\rW = 3");
  ASSERT_EQ(ErrorNo, 0);
  now += 42000;  // the user reads the solution, then starts the study
  SetUncertainty("L", 0.01L, false);
  SetUncertainty("W", 0.02L, true);
  Study({"A"}, {"L", "W"});
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const Cardinal started = CalcStartTick, ended = CalcEndTick;
  SetTickSource(nullptr);
  EXPECT_GE(started, 43000u);
  EXPECT_GE(static_cast<std::int32_t>(ended - started), 0) << started << " " << ended;
  EXPECT_LT(ended - started, 10000u) << started << " " << ended;
}

}  // namespace
