// Whole solves of models solved again from the same guesses: the lists are
// made anew, like the first solve's, so every factorisation replays the one
// the first solve recorded on them, fill-in and all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "solver/SparseLU.h"

using namespace solvertest;

namespace {

struct TSolveRun {
  std::uint64_t bits = 0;
  Integer iterations = 0;
  Cardinal searchSteps = 0;  // of the pivot search
  Integer replays = 0;
};

// Solves the model a few times, each from the guesses given; the pattern
// reuse on or off throughout.
std::vector<TSolveRun> SolveRepeatedly(const std::vector<std::string>& lines, const std::vector<std::string>& unknowns,
                                 Extended guess, int solves, bool reuse) {
  ReuseFactorPattern = reuse;
  ForgetFactorPattern();
  StartModel();
  CompileModel(lines);
  EXPECT_EQ(ErrorNo, 0);
  std::vector<TSolveRun> runs;
  for (int solve = 0; solve < solves; ++solve) {
    for (const std::string& name : unknowns)
      if (VariableRec* v = Var(name)) v->Value = guess;
    const Cardinal steps = FactorSearchSteps;
    const Integer replays = FactorPatternReplays;
    RandomSeed = 0;
    SolveModel();
    EXPECT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
    runs.push_back({SolutionBits(), MainBlock->Iteration, FactorSearchSteps - steps, FactorPatternReplays - replays});
  }
  EndModel();
  ReuseFactorPattern = true;
  ForgetFactorPattern();
  return runs;
}

std::vector<std::string> Names(const std::string& prefix, int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

// The fin's first factorisation makes fill-in, the next ones start on the
// lists with it. Solved again, no pivot is searched, and every solve gives
// the bits of solves that search every pivot.
TEST(FactorReplaySolveTest, TheFinSolvedAgainSearchesNoPivot) {
  constexpr int N = 400;
  const std::vector<TSolveRun> reused = SolveRepeatedly(FinModel(N), Names("T", N), 350, 3, true);
  const std::vector<TSolveRun> searched = SolveRepeatedly(FinModel(N), Names("T", N), 350, 3, false);
  ASSERT_EQ(reused.size(), searched.size());
  for (std::size_t k = 0; k < reused.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(reused[k].bits, searched[k].bits);
    EXPECT_EQ(reused[k].iterations, searched[k].iterations);
    EXPECT_EQ(searched[k].replays, 0);
  }
  EXPECT_GT(reused[0].iterations, 2);
  EXPECT_GE(reused[0].searchSteps, 2u * N);  // the first two factorisations search
  for (std::size_t k = 1; k < reused.size(); ++k) {
    EXPECT_EQ(reused[k].searchSteps, 0u);
    EXPECT_GT(reused[k].replays, reused[0].replays);
  }
}

// Models whose blocks are small and many, or whose Newton steps move the
// pivots: whatever each solve replays, it gives the bits of searching.
TEST(FactorReplaySolveTest, OtherModelsSolvedAgainKeepTheirBits) {
  struct Model {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> unknowns;
    Extended guess;
  };
  std::vector<std::string> circles, circleNames;
  for (int g = 1; g <= 8; ++g) {
    const std::string a = "a" + std::to_string(g), b = "b" + std::to_string(g);
    circles.push_back(a + "^2 + " + b + "^2 = 25 + " + std::to_string(g) + "/10");
    circles.push_back(a + "*" + b + " = 12");
    circleNames.insert(circleNames.end(), {a, b});
  }
  const Model models[] = {{"fin with arrays", FinModel(150, true), {}, 0},
                          {"banded", BandedModel(300), {}, 0},
                          {"circles", circles, circleNames, 2}};
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    const std::vector<TSolveRun> reused = SolveRepeatedly(m.lines, m.unknowns, m.guess, 2, true);
    const std::vector<TSolveRun> searched = SolveRepeatedly(m.lines, m.unknowns, m.guess, 2, false);
    for (std::size_t k = 0; k < reused.size(); ++k) {
      EXPECT_EQ(reused[k].bits, searched[k].bits) << k;
      EXPECT_EQ(reused[k].iterations, searched[k].iterations) << k;
    }
  }
}

}  // namespace
