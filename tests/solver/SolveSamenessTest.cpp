// Pinned outcomes of whole solves of generated models: the block of every
// equation (negative for equations solved by themselves, in the order they
// were solved), the blocks, the Newton iterations and the solution. The
// pinned figures were taken before the partition, the solve passes and the
// Newton loop were made faster; they must not move.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "solver/SolverState.h"

using namespace solvertest;

namespace {

struct Outcome {
  std::uint64_t blocksOfEquations = 0;  // fingerprint of every equation's Block
  Integer blocks = 0;
  Integer iterations = 0;
  Integer lowestSingle = 0;  // the last single-equation counter
  std::vector<double> values;  // of the variables named in the case
};

std::uint64_t Fingerprint(const std::vector<Integer>& list) {
  std::uint64_t h = 1469598103934665603ULL;
  for (Integer v : list) {
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    h *= 1099511628211ULL;
  }
  return h;
}

Outcome Solve(const std::vector<std::string>& lines, const std::vector<std::string>& names) {
  Outcome o;
  StartModel();
  CompileModel(lines);
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  SolveModel();
  EXPECT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::vector<Integer> blocks;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) {
    blocks.push_back(e->Block);
    o.lowestSingle = std::min(o.lowestSingle, e->Block);
  }
  o.blocksOfEquations = Fingerprint(blocks);
  o.blocks = MainBlock->Blocks;
  o.iterations = MainBlock->Iteration;
  for (const std::string& name : names) {
    VariableRec* v = Var(name);
    o.values.push_back(v ? static_cast<double>(v->Value) : NAN);
  }
  EndModel();
  return o;
}

// The chain x_i = x_(i-1) + 1 with its equations in a shuffled order: the
// single-equation sweeps take several rounds.
std::vector<std::string> ShuffledChainModel(int n, unsigned seed) {
  std::vector<std::string> lines = ReversedChainModel(n);
  std::mt19937 gen(seed);
  std::shuffle(lines.begin(), lines.end(), gen);
  return lines;
}

// Small groups written in scrambled order: single equations the sweeps
// solve, and two- and three-equation blocks that hang on them.
std::vector<std::string> MixedModel(int groups, unsigned seed) {
  std::vector<std::string> lines;
  for (int g = 1; g <= groups; ++g) {
    const std::string a = "a" + std::to_string(g), b = "b" + std::to_string(g), c = "c" + std::to_string(g);
    const std::string prev = g == 1 ? std::string("1") : "a" + std::to_string(g - 1);
    switch (g % 3) {
      case 0:
        lines.push_back(a + " = " + std::to_string(g) + "/2");
        lines.push_back(b + " = 2*" + a);
        lines.push_back(c + " = " + b + " - " + a);
        break;
      case 1:
        lines.push_back(a + " + " + b + " = " + prev + " + 3");
        lines.push_back(a + " - " + b + "^2/10 = 1");
        lines.push_back(c + "^3 = " + a + " + " + b);
        break;
      default:
        lines.push_back(a + " + " + b + " + " + c + " = 3*" + prev);
        lines.push_back(a + " - " + b + " = 0.1*" + c);
        lines.push_back(c + " = " + a + "*" + b + "/10");
        break;
    }
  }
  std::mt19937 gen(seed);
  std::shuffle(lines.begin(), lines.end(), gen);
  return lines;
}

struct Case {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> names;
  Outcome expected;
};

void Expect(const Case& c) {
  SCOPED_TRACE(c.name);
  const Outcome o = Solve(c.lines, c.names);
  EXPECT_EQ(o.blocksOfEquations, c.expected.blocksOfEquations);
  EXPECT_EQ(o.blocks, c.expected.blocks);
  EXPECT_EQ(o.iterations, c.expected.iterations);
  EXPECT_EQ(o.lowestSingle, c.expected.lowestSingle);
  ASSERT_EQ(o.values.size(), c.expected.values.size());
  for (std::size_t k = 0; k < o.values.size(); ++k)
    EXPECT_NEAR(o.values[k], c.expected.values[k], 1e-9 * std::max(1.0, std::fabs(c.expected.values[k]))) << c.names[k];
}

class SolveSamenessTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetSolverState(); }
};

TEST_F(SolveSamenessTest, FinModelsKeepTheirBlockIterationsAndSolution) {
  Expect({"fin 1000", FinModel(1000), {"T1", "T250", "T1000"}, {5959387327707394507ULL, 1, 9, 0, {397.68250251103831, 300.34414654167563, 300.00000003136898}}});
  // The tail of the long fin sits at the ambient temperature: its relative
  // residuals are rounding noise of +-1, which steers the step halvings. T^4
  // by multiplication in place of exp(4 ln T) moved that noise: 21 iterations
  // became 22, to the same solution.
  Expect({"fin 3000", FinModel(3000), {"T1", "T1500", "T3000"}, {3344513320401931611ULL, 1, 22, 0, {397.68250251159787, 300.00000001589297, 300.00000001589279}}});
}

TEST_F(SolveSamenessTest, SingleEquationSolvesKeepTheirOrder) {
  Expect({"reversed chain", ReversedChainModel(3000), {"x1", "x1500", "x3000"}, {2574902011202400131ULL, 0, 1, -3000, {3001, 1502, 2}}});
  Expect({"shuffled chain", ShuffledChainModel(2000, 7), {"x1", "x999", "x2000"}, {8700081397918147385ULL, 0, 1, -2000, {2001, 1003, 2}}});
  Expect({"forward chain", ChainModel(2000), {"x1", "x2000"}, {17241020312886269363ULL, 0, 1, -2000, {2, 2001}}});
}

TEST_F(SolveSamenessTest, BlockNumbersOfMixedAndBandedModelsStay) {
  Expect({"mixed", MixedModel(60, 3), {"a1", "b2", "c3", "a60", "c59"}, {6398736573450201103ULL, 60, 6, -60, {1.5838012811910935, 2.1225431092113447, 1.5, 30, 23.954961210951513}}});
  Expect({"banded", BandedModel(800), {"x1", "x400", "x800"}, {14322236088284858403ULL, 1, 3, 0, {0.35514431006731978, 0.48808848170526653, 0.35514431006731978}}});
  Expect({"ring", RingModel(300), {"x1", "x300"}, {3838835854998714591ULL, 1, 3, 0, {1.2449979984007205, 1.2449979984007205}}});
}

}  // namespace
