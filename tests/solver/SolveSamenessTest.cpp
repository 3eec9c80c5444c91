// Pinned outcomes of whole solves of generated models: the block of every
// equation (negative for equations solved by themselves, in the order they
// were solved), the blocks, the Newton iterations and the solution, to the
// bit (the values of every variable, residual and left side). The
// pinned figures were taken before the partition, the solve passes and the
// Newton loop were made faster; they must not move.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Startup.h"
#include "solver/SolverState.h"
#include "solver/SparseLU.h"
#include "solver/SparseWork.h"

using namespace solvertest;

namespace {

struct Outcome {
  std::uint64_t blocksOfEquations = 0;  // fingerprint of every equation's Block
  Integer blocks = 0;
  Integer iterations = 0;
  Integer lowestSingle = 0;  // the last single-equation counter
  std::vector<double> values;  // of the variables named in the case
  std::uint64_t bits = 0;      // SolutionBits()
};

std::uint64_t Fingerprint(const std::vector<Integer>& list) {
  std::uint64_t h = 1469598103934665603ULL;
  for (Integer v : list) {
    h ^= static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    h *= 1099511628211ULL;
  }
  return h;
}

// prepare runs between the compile and the solve (guesses and bounds).
Outcome Solve(const std::vector<std::string>& lines, const std::vector<std::string>& names,
              const std::function<void()>& prepare = {}) {
  Outcome o;
  StartModel();
  CompileModel(lines);
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  if (prepare) prepare();
  RandomSeed = 0;  // the random restarts of a singular block take the same points whatever ran before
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
  o.bits = SolutionBits();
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

// a_g^2 + b_g^2 = 25 + g/10, a_g*b_g = 12: small blocks whose Newton steps
// from poor guesses overshoot.
std::vector<std::string> CirclesModel(int groups, const std::string& first = {}) {
  std::vector<std::string> lines;
  if (!first.empty()) lines.push_back(first);
  for (int g = 1; g <= groups; ++g) {
    const std::string a = "a" + std::to_string(g), b = "b" + std::to_string(g);
    lines.push_back(a + "^2 + " + b + "^2 = 25 + " + std::to_string(g) + "/10");
    lines.push_back(a + "*" + b + " = 12");
  }
  return lines;
}

// CirclesModel with a third unknown in each block, c_g = b_g + 2.5 (a_g*b_g
// = 12 + (c_g - 5.5)/100), for a bound that moves with the iterations.
std::vector<std::string> LinkedCirclesModel(int groups) {
  std::vector<std::string> lines;
  for (int g = 1; g <= groups; ++g) {
    const std::string a = "a" + std::to_string(g), b = "b" + std::to_string(g), c = "c" + std::to_string(g);
    lines.push_back(a + "^2 + " + b + "^2 = 25 + " + std::to_string(g) + "/10");
    lines.push_back(a + "*" + b + " = 12 + (" + c + " - 5.5)/100");
    lines.push_back(c + " = " + b + " + 2.5");
  }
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
  EXPECT_EQ(o.bits, c.expected.bits);
}

class SolveSamenessTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetSolverState(); }
};

TEST_F(SolveSamenessTest, FinModelsKeepTheirBlockIterationsAndSolution) {
  Expect({"fin 1000", FinModel(1000), {"T1", "T250", "T1000"}, {5959387327707394507ULL, 1, 9, 0, {397.68250251103831, 300.34414654167563, 300.00000003136898}, 0x2753f7809d6922d4ULL}});
  // The tail of the long fin sits at the ambient temperature: its relative
  // residuals are rounding noise of +-1, which steers the step halvings. T^4
  // by multiplication in place of exp(4 ln T) moved that noise: 21 iterations
  // became 22, to the same solution.
  Expect({"fin 3000", FinModel(3000), {"T1", "T1500", "T3000"}, {3344513320401931611ULL, 1, 22, 0, {397.68250251159787, 300.00000001589297, 300.00000001589279}, 0x1f731dc9786944d9ULL}});
}

TEST_F(SolveSamenessTest, SingleEquationSolvesKeepTheirOrder) {
  Expect({"reversed chain", ReversedChainModel(3000), {"x1", "x1500", "x3000"}, {2574902011202400131ULL, 0, 1, -3000, {3001, 1502, 2}, 0xd98aecbf8b069702ULL}});
  Expect({"shuffled chain", ShuffledChainModel(2000, 7), {"x1", "x999", "x2000"}, {8700081397918147385ULL, 0, 1, -2000, {2001, 1003, 2}, 0x83ca796427e65c2ULL}});
  Expect({"forward chain", ChainModel(2000), {"x1", "x2000"}, {17241020312886269363ULL, 0, 1, -2000, {2, 2001}, 0xb879b307e4ee2e52ULL}});
}

TEST_F(SolveSamenessTest, BlockNumbersOfMixedAndBandedModelsStay) {
  Expect({"mixed", MixedModel(60, 3), {"a1", "b2", "c3", "a60", "c59"}, {6398736573450201103ULL, 60, 6, -60, {1.5838012811910935, 2.1225431092113447, 1.5, 30, 23.954961210951513}, 0x2ca708fda9f21992ULL}});
  Expect({"banded", BandedModel(800), {"x1", "x400", "x800"}, {14322236088284858403ULL, 1, 3, 0, {0.35514431006731978, 0.48808848170526653, 0.35514431006731978}, 0xe1ef657e3d2a3604ULL}});
  Expect({"ring", RingModel(300), {"x1", "x300"}, {3838835854998714591ULL, 1, 3, 0, {1.2449979984007205, 1.2449979984007205}, 0x573097b947385a2fULL}});
}

// Blocks whose Newton steps run into bounds, fixed or taken from another
// variable: the clamps steer the step halvings, so every bit of the solution
// is pinned as well as the iterations.
TEST_F(SolveSamenessTest, BlocksWithBoundsTheStepsHitKeepEveryBit) {
  struct BoundedCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void()> prepare;
    Integer iterations;
    std::uint64_t bits;
  };
  const BoundedCase cases[] = {
      {"fixed bounds", CirclesModel(30),
       [] {
         for (int g = 1; g <= 30; ++g) {
           VariableRec* a = Var("A" + std::to_string(g));
           VariableRec* b = Var("B" + std::to_string(g));
           a->Guess = 0.1L * g;
           b->Guess = 0.2L;
           a->Lower = b->Lower = 0.05L;
           a->Upper = b->Upper = 6;
         }
       },
       5, 0x689842c72e4a1b30ULL},
      {"upper bound of another variable", CirclesModel(30, "amax = 4.7"),
       [] {
         const Integer amax = FindVariable("AMAX");
         for (int g = 1; g <= 30; ++g) {
           VariableRec* a = Var("A" + std::to_string(g));
           a->Guess = 0.1L * g;
           a->UpperVarNo = static_cast<SmallInt>(amax);
           Var("B" + std::to_string(g))->Guess = 0.5L;
         }
       },
       4, 0xaac454720b0801daULL},
      {"bound of a variable of the block", LinkedCirclesModel(30),
       [] {
         for (int g = 1; g <= 30; ++g) {
           VariableRec* a = Var("A" + std::to_string(g));
           a->Guess = 0.1L * g;
           a->UpperVarNo = static_cast<SmallInt>(FindVariable("C" + std::to_string(g)));
           Var("B" + std::to_string(g))->Guess = 0.5L;
         }
       },
       8, 0xd7838c123387a3b6ULL},
  };
  for (const BoundedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Solve(c.lines, {}, c.prepare);
    EXPECT_EQ(o.iterations, c.iterations);
    EXPECT_EQ(o.bits, c.bits);
  }
}

// The entries, work arrays and recorded factor pattern a solve leaves for
// the next are sized by the largest block seen and reused: a model solved
// after larger and different ones, in any order, must give what it gives
// alone, with all of them made anew.
TEST_F(SolveSamenessTest, ModelsSolvedAfterOthersGiveTheirOwnOutcome) {
  struct Model {
    const char* name;
    std::vector<std::string> lines;
  };
  const Model models[] = {{"ring", RingModel(60)},        {"fin", FinModel(400)},
                          {"mixed", MixedModel(20, 5)},   {"banded", BandedModel(900)},
                          {"circles", CirclesModel(12)},  {"fin with arrays", FinModel(250, true)}};
  std::vector<Outcome> first;
  for (const Model& m : models) {
    SparseWork = TSparseWork();
    ForgetFactorPattern();
    first.push_back(Solve(m.lines, {}));
  }
  for (const std::size_t k : {5, 3, 0, 1, 4, 2, 3, 1, 0, 5}) {
    SCOPED_TRACE(models[k].name);
    const Outcome o = Solve(models[k].lines, {});
    EXPECT_EQ(o.blocksOfEquations, first[k].blocksOfEquations);
    EXPECT_EQ(o.blocks, first[k].blocks);
    EXPECT_EQ(o.iterations, first[k].iterations);
    EXPECT_EQ(o.bits, first[k].bits);
  }
}

}  // namespace
