// What a whole model's solve reports: a residual that vanished only in the
// rounding of its terms is no solution, and complex-mode loop limits are the
// real parts of their variables; a complex block's bits do not depend on
// how its Jacobian takes a row's columns.
#include <cstring>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/MessageTable.h"
#include "core/ScopedValue.h"
#include "core/Startup.h"
#include "solver/Newton.h"

namespace {

class SolveOutcomeTest : public ModelFixture {};

TEST_F(SolveOutcomeTest, AResidualLostInTheRoundingOfItsTermsIsNoSolution) {
  const std::vector<std::vector<std::string>> absorbed = {
      {"x = x + 1"},
      {"3*x = 3*x - 2"},
      {"y = 5", "x + y = x"},
  };
  for (const std::vector<std::string>& model : absorbed) {
    SCOPED_TRACE(model.back());
    Solve(model);
    EXPECT_EQ(ErrorNo, NotConvergedSinglyError) << Message();
    EXPECT_NE(Message().find("variable x"), std::string::npos) << Message();
  }

  // The same in a block: the variables grow until the 1 is too small to count.
  Solve({"x = y + 1", "y = x"});
  EXPECT_GT(ErrorNo, 0) << "x = " << Value("x");
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_NE(ui.texts.back().find("Block 1"), std::string::npos) << ui.texts.back();
  EXPECT_FALSE(SolutionConverged);

  // Roots far from the guess, roots of flat equations and roots on a step
  // stay solutions.
  struct Converges {
    std::vector<std::string> model;
    double x;
  };
  const std::vector<Converges> solved = {
      {{"x = 1E25"}, 1e25},
      {{"x^2 = 4E40"}, 2e20},
      {{"1E-30*x = 1"}, 1e30},
      {{"x - 1E-12*x^2 = 1E-3"}, 1e-3},
      {{"tanh(x) = 1"}, NAN},
      {{"trunc(x) = 3"}, NAN},
  };
  for (const Converges& c : solved) {
    SCOPED_TRACE(c.model.back());
    Solve(c.model);
    ASSERT_EQ(ErrorNo, 0) << Message();
    if (!std::isnan(c.x)) EXPECT_NEAR(Value("x") / c.x, 1, 1e-6);
  }
  EXPECT_GE(Value("x"), 3);
  EXPECT_LT(Value("x"), 4);
}

TEST_F(SolveOutcomeTest, ComplexLoopLimitsAreTheRealPartsOfTheirVariables) {
  const std::vector<std::vector<std::string>> models = {
      {"$COMPLEX ON j", "N = 3", "DUPLICATE i=1,N", "a[i] = i^2 + i*j", "END", "s = SUM(a[i], i=1, N)"},
      {"$COMPLEX ON j", "N = 3", "DUPLICATE i=1,3", "a[i] = i^2 + i*j", "END", "s = SUM(a[k], k=1, N)"},
      {"$COMPLEX ON j", "M = -1", "N = 3", "DUPLICATE i=1,-M*N", "a[i] = i^2 + i*j", "END", "s = SUM(a[i], i=1, 3)"},
  };
  for (const std::vector<std::string>& model : models) {
    SCOPED_TRACE(model[2] + " / " + model.back());
    Solve(model);
    ASSERT_EQ(ErrorNo, 0) << Message();
    EXPECT_NEAR(Value("s_r"), 14, 1e-12);
    EXPECT_NEAR(Value("s_i"), 6, 1e-12);
    EXPECT_EQ(Value("N_r"), 3);
    EXPECT_EQ(Value("N_i"), 0);
  }
}

// A complex block evaluates its rows from their postfix code: its Jacobian
// gives the same bits with the columns of a row taken in one pass or one by
// one, solved again from the same start.
TEST_F(SolveOutcomeTest, AComplexBlockGivesTheSameBitsWithTheColumnsInOnePassOrOneByOne) {
  const std::vector<std::string> model = {"$COMPLEX ON i", "w + z = 3 + 2*i", "w*z = 1 + 3*i"};
  const Cardinal seed = RandomSeed;
  auto values = [&](Boolean onePass) {
    ScopedValue<Boolean> columns(JacobianColumnsInOnePass, onePass);
    // The same random draws, should a singular start restart.
    RandomSeed = seed;
    Solve(model);
    EXPECT_EQ(ErrorNo, 0) << Message() << (ui.texts.empty() ? "" : ui.texts.back());
    std::vector<std::string> bits;
    for (Integer v = 1; v <= MainBlock->NVars; ++v)
      if (const VariableRec* var = MainBlock->Variable[static_cast<std::size_t>(v)]) {
        char text[10];
        std::memcpy(text, &var->Value, 10);
        bits.emplace_back(var->Name.str() + std::string(text, 10));
      }
    return bits;
  };
  const std::vector<std::string> onePass = values(true);
  EXPECT_GE(onePass.size(), 4u);
  EXPECT_EQ(values(false), onePass);
}

}  // namespace
