// A solve of an unchanged model without compiling it again: the same bits as
// a compile's solve, and a compile again whenever anything it reads changed.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "core/Separators.h"
#include "core/Startup.h"
#include "core/Settings.h"
#include "frontend/CompiledModelMemory.h"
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

}  // namespace
