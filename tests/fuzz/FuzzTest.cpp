// Every fuzz target over a few thousand seeded inputs: no crash, no hang, no
// non-finite success. A crash or hang ends the test executable with the
// STOP line of FuzzGuard.h naming the input; scripts/fuzz.sh runs the same
// targets for as long as wanted.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "fuzz/FuzzCore.h"
#include "fuzz/FuzzGuard.h"

namespace {

using namespace fuzz;

constexpr std::uint64_t SuiteSeed = 1;

// Processor seconds after which an input counts as a hang: no bound on the
// readers' speed (bench/FuzzBench.cpp times them), only far beyond the
// slowest input of any target on any machine. A model's calculation ends
// after a count of its steps (FuzzModel.cpp).
constexpr double HangSeconds = 60;

// Inputs per target: the slow readers get fewer.
int InputsFor(const std::string& name) {
  static const std::map<std::string, int> fewer = {
      {"model", 600}, {"model-gen", 600}, {"document", 1500}, {"document-text", 1000}, {"document-library", 1000},
      {"text-export", 1000}, {"compressed", 1500}, {"janaf", 1000}, {"nasa-dat", 1500}, {"nasa-text", 1500},
      {"martinhou-text", 1000}, {"lookup-lkt", 300}, {"solid-liquid", 300}, {"lookup-text", 1500}, {"lookup-csv", 1500},
      {"xyz-setup-entries", 600},
      {"property-plot", 600},
      {"macro", 1500},
      {"macro-table-commands", 600},
      {"macro-uncertainty", 600},
      {"formatted-builder", 600}, {"formatted-builder-gen", 600},
      {"curve-fit-equation", 1000}};
  auto found = fewer.find(name);
  return found == fewer.end() ? 3000 : found->second;
}

class FuzzTarget : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzTarget, SeededInputsEndAcceptedOrRefused) {
  const Target* target = FindTarget(GetParam());
  ASSERT_NE(target, nullptr);
  PrepareProcess();
  InstallGuard(target->Name, SuiteSeed, "");
  const int inputs = InputsFor(target->Name);
  int accepted = 0, refused = 0;
  for (int i = 0; i < inputs; ++i) {
    const std::string bytes = MakeInput(*target, SuiteSeed, static_cast<std::uint64_t>(i));
    Arm(static_cast<std::uint64_t>(i), bytes, HangSeconds);
    const Result r = RunTarget(*target, bytes);
    Disarm();
    ASSERT_NE(r.What, Outcome::NonFinite) << target->Name << " input " << i << ": " << r.Note;
    (r.What == Outcome::Accepted ? accepted : refused)++;
  }
  RecordProperty("accepted", accepted);
  RecordProperty("refused", refused);
  // The corpus itself is read (the first inputs are the seeds unchanged).
  if (!target->Generate) EXPECT_GT(accepted, 0);
}

}  // namespace

namespace fuzz {
Result RunModel(const std::string& text);
}

namespace {

using namespace fuzz;

// A calculation that never ends by itself is stopped after a count of its
// steps, not of seconds: it ends (else the guard reports a hang), and the
// same way each time and on every machine.
TEST(FuzzModel, EndlessCalculationIsStoppedAfterItsSteps) {
  PrepareProcess();
  const std::string model = "FUNCTION f(a)\r  i := 0\r  REPEAT\r    i := i + a\r  UNTIL (i < 0)\r  f := i\rEND\rx = f(1)\r";
  InstallGuard("model", 0, "");
  Arm(0, model, HangSeconds);
  const Result first = RunModel(model), second = RunModel(model);
  Disarm();
  EXPECT_NE(first.What, Outcome::NonFinite) << first.Note;
  EXPECT_EQ(first.What, second.What);
  EXPECT_EQ(first.Note, second.Note);
}

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const Target& t : Targets()) names.push_back(t.Name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzTarget, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) name += c == '-' ? '_' : c;
                           return name;
                         });

// libFuzzer reads the seeds from files in processes of other scratch folders:
// a seed that held this process's folder would meet only the refusal path
// there. Named by the placeholder, they reach a named copy in any process.
TEST(FuzzCutWriteMark, SeedsNameNoFolderOfTheirProcessAndReachANamedCopy) {
  PrepareProcess();
  const Target* target = FindTarget("cut-write-mark");
  ASSERT_NE(target, nullptr);
  int accepted = 0;
  for (const std::string& seed : target->Seeds()) {
    EXPECT_EQ(seed.find(ScratchFolder()), std::string::npos);
    const Result r = RunTarget(*target, seed);
    EXPECT_NE(r.What, Outcome::NonFinite) << r.Note;
    accepted += r.What == Outcome::Accepted;
  }
  // GONE.ZOV lay in a folder of none of the names left: never reached.
  EXPECT_GE(accepted, 3) << "the mark's two and the attribute's one";
}

// The mutator is a function of (seed, index): a finding is reproduced from
// its numbers alone. Different indexes give different inputs.
TEST(FuzzMutator, InputsAreAFunctionOfSeedAndIndex) {
  const Target* target = FindTarget("lookup-text");
  ASSERT_NE(target, nullptr);
  std::set<std::string> distinct;
  for (std::uint64_t i = 0; i < 200; ++i) {
    const std::string a = MakeInput(*target, 7, i);
    EXPECT_EQ(a, MakeInput(*target, 7, i)) << i;
    distinct.insert(a);
  }
  EXPECT_GT(distinct.size(), 150u);
}

}  // namespace
