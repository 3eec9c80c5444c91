// A solve of an unchanged model without compiling it again: the same bits as
// a compile's solve, and a compile again whenever anything it reads changed.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string_view>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/Separators.h"
#include "core/Startup.h"
#include "core/Settings.h"
#include "frontend/CompiledModelMemory.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/SparseWork.h"
#include "tests/solver/SolverModels.h"

namespace {

class CompiledModelMemoryTest : public ModelFixture {
 protected:
  void TearDown() override {
    ForgetCompiledModel();
    ActiveStopCriteria = StopCriteriaRec();
    ModelFixture::TearDown();
  }

  // Every result of the solve, byte for byte: each variable's value and
  // state, each equation's residuals and block, the blocks.
  static std::vector<unsigned char> Results() {
    std::vector<unsigned char> bytes;
    auto add = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    for (Integer k = 1; k <= MainBlock->NVars; ++k) {
      const VariableRec& v = *MainBlock->Variable[static_cast<std::size_t>(k)];
      add(&v.Value, 10);
      add(&v.HoldValue, 10);
      add(&v.InUse, sizeof v.InUse);
      add(&v.DebugBlock, sizeof v.DebugBlock);
    }
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) {
      add(&e->Res, 10);
      add(&e->RelRes, 10);
      add(&e->LHS, 10);
      add(&e->Block, sizeof e->Block);
      add(&e->Skip, sizeof e->Skip);
    }
    add(&MainBlock->Blocks, sizeof MainBlock->Blocks);
    add(&MainBlock->NVarRefNo, sizeof MainBlock->NVarRefNo);
    add(&ErrorNo, sizeof ErrorNo);
    add(&ModelSolved, sizeof ModelSolved);
    return bytes;
  }
};

// The model solved once, then compiled and solved again (the reference),
// then solved again from the kept records, twice: the same bytes and the
// same random draws (a singular start restarts from random points), each
// run from the same seed.
TEST_F(CompiledModelMemoryTest, ASparedCompileSolvesToTheSameBits) {
  const std::vector<std::string> withSingles = {"a = 2", "b = a^2 + 1", "x + y^2 = 7*b/5", "x*y = 6",
                                                "z = x + y + a"};
  const std::vector<std::vector<std::string>> models = {
      solvertest::FinModel(40), solvertest::FinModel(30, true), withSingles, solvertest::ChainModel(50),
      {"x + y = 3", "x*y = 2"}, {"u + v = 3", "u + v = 4"}};
  const Cardinal seed = RandomSeed;
  for (const auto& lines : models) {
    SCOPED_TRACE(lines.front());
    RandomSeed = seed;
    Solve(lines);
    ForgetCompiledModel();
    const Integer spared = CompilesSpared;
    RandomSeed = seed;
    Solve(lines);
    EXPECT_EQ(CompilesSpared, spared);
    const std::vector<unsigned char> compiled = Results();
    const Cardinal drawn = RandomSeed;
    for (Integer again = 1; again <= 2; ++again) {
      RandomSeed = seed;
      Solve(lines);
      EXPECT_EQ(CompilesSpared, spared + again);
      EXPECT_EQ(Results(), compiled);
      EXPECT_EQ(RandomSeed, drawn);
    }
  }
}

// Everything a partition of the main block leaves, entry by entry and list
// by list: the lists, the rows' equations, the blocks, the marks of every
// variable and equation, the operands kept for the visits.
std::vector<long long> PartitionLeft(TChainOperands& operands) {
  const BlockRec& b = *MainBlock;
  std::vector<long long> left = {ErrorNo, b.Blocks, b.RowStart, b.RowStop, b.N, CurrentBlock == &b};
  const Integer n = b.NVarRefNo;
  for (Integer r = 1; r <= n; ++r) {
    left.push_back(-r);
    left.push_back(reinterpret_cast<std::intptr_t>(b.RowEqn[static_cast<std::size_t>(r)]));
    left.push_back(b.LSWR[r]);
    left.push_back(SparseWork.RowOrder[r]);
    left.push_back(SparseWork.Assigned[r]);
    for (SparseMatrixPointerType e = b.RowHead[r]; e; e = e->RowNext) {
      unsigned char value[TSparseValue::Size];
      std::memcpy(value, &e->Value, sizeof value);
      left.insert(left.end(), {e->Row, e->Col, e->VarNo});
      left.insert(left.end(), value, value + sizeof value);
    }
    for (SparseMatrixPointerType e = b.ColHead[r]; e; e = e->ColNext) left.insert(left.end(), {e->Row, e->Col});
  }
  for (Integer k = 0; k <= b.Blocks; ++k) left.push_back(b.StartElem[k]);
  for (Integer k = 1; k <= b.NVars; ++k) {
    const VariableRec& v = *b.Variable[static_cast<std::size_t>(k)];
    left.insert(left.end(), {v.InUse, v.DidJCCalc, v.DebugUse, v.DebugBlock, v.Extra});
  }
  Integer pos = 0;
  for (EquationRecHndl e = b.FirstEqnHndl; e; e = e->NextEqn, ++pos) {
    left.insert(left.end(), {e->Block, e->Skip});
    TOperandView view;
    if (!operands.Find(*e, pos, view)) continue;
    left.insert(left.end(), {pos, view.count, view.tableRunAt});
    left.insert(left.end(), view.vars, view.vars + view.count);
  }
  left.push_back(reinterpret_cast<std::intptr_t>(CurrentEquation));
  return left;
}

// The partition a compile's solve worked out, kept with the compiled
// records, put back for a solve of the same records: what a fresh partition
// of them gives, to the bit, on models of several blocks, of equations solved
// by themselves, of arrays, and whose solve fails. A spared compile's solve
// puts it back once and works none out.
TEST_F(CompiledModelMemoryTest, AKeptPartitionIsWhatAFreshOneGives) {
  const std::vector<std::vector<std::string>> models = {
      {"x + y = 3", "x - y = 1", "z*w = x + 1", "z + w = y + 4", "p = z + w + q", "q*p = 3"},
      {"a = 2", "b = a^2 + 1", "x + y^2 = 7*b/5", "x*y = 6", "z = x + y + a"},
      solvertest::FinModel(30, true),
      {"u + v = 3", "u + v = 4"},
  };
  for (const auto& lines : models) {
    SCOPED_TRACE(lines.front());
    Solve(lines);
    const Cardinal restored = PartitionsRestored;
    Solve(lines);
    const Cardinal spared = PartitionsRestored;
    EXPECT_EQ(spared, restored + 1);

    // The same records as the compile left them, partitioned both ways.
    auto partition = [&](Boolean keep, const std::function<void()>& change = [] {}) {
      EXPECT_TRUE(RestoreCompiledModel(false, false));
      change();
      if (!keep) ForgetMainPartition();
      ClearErrorState();
      CurrentBlock = MainBlock;
      TChainOperands operands;
      {
        TKeepPartitionOperands keeping(MainBlock, &operands);
        BlockEquations(nullptr);
      }
      return PartitionLeft(operands);
    };
    const std::vector<long long> put = partition(true);
    EXPECT_EQ(PartitionsRestored, spared + 1);
    const std::vector<long long> fresh = partition(false);
    EXPECT_EQ(PartitionsRestored, spared + 1);
    EXPECT_EQ(put, fresh);
    EXPECT_GT(fresh.size(), 20u);

    // Anything it reads changed, it is worked out again.
    const VariableHndl first = MainBlock->Variable[static_cast<std::size_t>(MainBlock->VarRefNo[1])];
    const SmallInt link = MainBlock->VarRefNo[MainBlock->NVarRefNo];
    auto linked = [&] { first->GuessVarNo = link; };
    const std::vector<long long> worked = partition(true, linked);
    EXPECT_EQ(PartitionsRestored, spared + 1);
    first->GuessVarNo = 0;
    const std::vector<long long> alsoWorked = partition(false, linked);
    EXPECT_EQ(worked, alsoWorked);
    // (Two unknowns that every equation holds: the link adds no entry.)
    if (MainBlock->NVarRefNo > 2) EXPECT_NE(worked, fresh);
    first->GuessVarNo = 0;
    ForgetCompiledModel();
  }
}

// Whatever the compile reads, changed, makes it compile again; a model that
// reads anything besides its text is always compiled.
TEST_F(CompiledModelMemoryTest, AChangeOfWhatTheCompileReadsCompilesAgain) {
  const std::vector<std::string> model = {"x^2 + y^2 = 25", "x*y = 12"};
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes = {
      {"a guess", [] { MainVariable("x")->Guess = 5; }},
      {"a bound", [] { MainVariable("y")->Upper = 100; }},
      {"units", [] { MainVariable("y")->Units = "m"; }},
      {"a stop criterion", [] { ActiveStopCriteria.ResidTol = 1E-8L; }},
      {"a display setting", [] { ActiveFormatInfo.ShowWarnings = !ActiveFormatInfo.ShowWarnings; }},
      {"the text", [this] { editor.SetText(Join({"x^2 + y^2 = 25", "x*y = 12", ""})); }},
      {"a macro's variable", [] { MacroSetVariables.push_back({"X", 1}); }},
  };
  const FormatInfoRec heldFormat = ActiveFormatInfo;
  // Unchanged, it is spared.
  Solve(model);
  Solve(model);
  const Integer unchanged = CompilesSpared;
  Solve(model);
  ASSERT_EQ(CompilesSpared, unchanged + 1);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Solve(model);
    ASSERT_EQ(ErrorNo, 0) << Message();
    const Integer spared = CompilesSpared;
    c.make();
    CompileOnly = false;
    CompileModel(false, false);
    EXPECT_EQ(CompilesSpared, spared);
    ActiveStopCriteria = StopCriteriaRec();
    ActiveFormatInfo = heldFormat;
    MacroSetVariables.clear();
  }
  for (const std::vector<std::string>& reads : std::vector<std::vector<std::string>>{
           {"x = sin(1)"}, {"$SAVETABLE Parametric 't.csv'", "x = 1"}, {"x = 1 \"a comment\""}}) {
    SCOPED_TRACE(reads.front());
    Solve(reads);
    const Integer spared = CompilesSpared;
    Solve(reads);
    EXPECT_EQ(CompilesSpared, spared);
  }
}

// Which texts are plain: arithmetic alone. Labelled cases, then random
// texts of the characters that matter against a look at every character.
TEST_F(CompiledModelMemoryTest, APlainTextIsArithmeticOnVariablesAndNumbersAlone) {
  const std::vector<std::pair<std::string, Boolean>> cases = {
      {"x = 2*(y + 1)", true},       {"(x) = 1", true},           {"x[2] = -(3)", true},
      {"x = sin(1)", false},         {"x = f \t (2)", false},    {"a[1](2) = 3", false},
      {"x_(1) = 2", false},          {"$UNITSYSTEM SI", false},   {"x = 1 \"note\"", false},
      {"x = 1 {note}", false},       {"y$ = 'a'", false},         {"x = 1 // \\", false},
      {"", true},                    {"\r(\r  (2", true},        {"x = 1\r( 2) = y", true},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(PlainModelText(text), plain) << text;

  auto lookAtEach = [](const std::string& text) {
    char last = '=';
    for (const char c : text) {
      if (std::string_view("$'\"{}\\").find(c) != std::string_view::npos) return false;
      if (c == '(' && (std::isalnum(static_cast<unsigned char>(last)) || last == '_' || last == ']')) return false;
      if (c != ' ' && c != '\t') last = c;
    }
    return true;
  };
  std::mt19937 random(7);
  const std::string alphabet = "x1_] \t(=+\r$'\"{}\\\xE9";
  Integer plainOnes = 0;
  for (int k = 0; k < 4000; ++k) {
    std::string text(random() % 12, ' ');
    // Mostly the harmless characters, so that plain texts come too.
    for (char& c : text) c = alphabet[random() % (random() % 4 == 0 ? alphabet.size() : 9)];
    EXPECT_EQ(PlainModelText(text), lookAtEach(text)) << text;
    plainOnes += lookAtEach(text);
  }
  EXPECT_GT(plainOnes, 400);
}

}  // namespace
