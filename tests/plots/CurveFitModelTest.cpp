#include "plots/CurveFitModel.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "core/Messages.h"
#include "windows/SolvedModelFixture.h"

namespace {

class CurveFitModelTest : public SolvedModelTest {
 protected:
  void SetUp() override {
    SolvedModelTest::SetUp();
    SolveText("T = 3\rq = 2*T");
    ASSERT_EQ(ErrorNo, 0);
    held_ = MainBlock->NVars;
  }
  // The main block holds exactly the model's variables, with their values.
  void ExpectModelUntouched() {
    EXPECT_EQ(MainBlock->NVars, held_);
    EXPECT_EQ(MainVariable("T")->Value, 3);
    EXPECT_EQ(MainVariable("q")->Value, 6);
  }
  Integer held_ = 0;
};

TEST_F(CurveFitModelTest, CoefficientNamesAreMarkedOnlyWhereTheyStandAlone) {
  const struct {
    const char* text;
    const char* marked;
  } cases[] = {
      {"  Y = a0 + a1*X  ", "Y = a0! + a1!*X"},
      {"Y=A2*exp(a3*X)", "Y=A2!*exp(a3!*X)"},
      {"Y=a10+ba1+a1b+xa1", "Y=a10+ba1+a1b+xa1"},
      {"Y=(a9)^a0", "Y=(a9!)^a0!"},
      {"a", "a"},
      {"a1", "a1!"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkCoefficientNames(c.text), c.marked) << c.text;
}

TEST_F(CurveFitModelTest, EvaluatesTheOwnEquationAndLeavesTheModelAsItWas) {
  {
    TFitEquationModel model;
    ASSERT_TRUE(model.Compile("Y = a0 + a2*X + a5*X^2", "X", "Y")) << (ui.texts.empty() ? "" : ui.texts.back());
    ASSERT_EQ(model.Coefficients().NPars, 3);
    EXPECT_EQ(model.Coefficients().ROrderA[0], 0);
    EXPECT_EQ(model.Coefficients().ROrderA[1], 2);
    EXPECT_EQ(model.Coefficients().ROrderA[2], 5);
    EXPECT_EQ(model.Coefficients().ROrderA[3], -1);
    const Extended a[] = {1, 2, 3};
    Extended y = 0;
    ASSERT_TRUE(model.Value(2, a, y));
    EXPECT_DOUBLE_EQ(static_cast<double>(y), 17.0);
  }
  ExpectModelUntouched();
  // A model variable as X, and Y written on the right.
  {
    TFitEquationModel model;
    ASSERT_TRUE(model.Compile("a0*exp(a1*t) = Y", "T", "Y"));
    const Extended a[] = {2, 0.5};
    Extended y = 0;
    ASSERT_TRUE(model.Value(2, a, y));
    EXPECT_NEAR(static_cast<double>(y), 2 * std::exp(1.0), 1e-12);
  }
  ExpectModelUntouched();
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(CurveFitModelTest, RefusedEquationsNameTheirFaultAndLeaveNothingBehind) {
  const struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"Y = a0 + a1*X + b", MessageTextWith(594, {"b"})},
      {"Y = a0 + a1*q", MessageTextWith(594, {"q"})},
      {"Y = a0 + a1", MessageTextWith(591, {"X"})},
      {"Z = a0 + a1*X", MessageTextWith(594, {"Z"})},
      {"a0 + a1*X = 2", MessageTextWith(592, {"Y", "X"})},
      {"Y + 1 = a0 + a1*X", MessageTextWith(592, {"Y", "X"})},
      {"Y = 2*X", MessageTextWith(593, {})},
      {"Y = a0 + (", ""},  // a compile error, reported by the compiler's message
  };
  for (const auto& c : cases) {
    ui.dialogs.clear();
    TFitEquationModel model;
    EXPECT_FALSE(model.Compile(c.text, "X", "Y")) << c.text;
    EXPECT_FALSE(model.Compiled());
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.text;
    if (!c.message.empty()) EXPECT_EQ(ui.dialogs[0].text, c.message) << c.text;
    ExpectModelUntouched();
  }
}

}  // namespace
