// Speed of compiling and solving generated models, each run several times
// (min and median of every phase):
//   fin      T_(i-1) - 2*T_i + T_(i+1) = m2h2*(T_i - Tinf) with a radiation
//            term: one tridiagonal nonlinear block of n equations (also
//            written with an array, T[i]);
//   reversed the chain x_i = x_(i+1) + 1 written against its dependency
//            order (anchor last): n single equations for the solve passes
//            (like fin, at 1000, 4000 and 11990 up to the largest n);
//   chain    x1 = 2, x_i = x_(i-1) + 1: every equation is solved by itself
//            while it is compiled;
//   banded   4*x_i + 0.1*x_i^2 - 0.5*(x_(i-2) + ... + x_(i+2)) = 1.
// Phases: compile; partition (one partition of the compiled model on its
// own); pass (the single-equation sweeps, their partition included); again
// (the partition before the simultaneous solve, skipped when the pass left
// it as it was); Newton (the solve of the blocks). Total is compile + pass +
// again + Newton, the road of the front end. Prints; asserts nothing.
// "bits" is a fingerprint of the value bytes of every variable and of every
// equation's residuals after the first run: two builds that print the same
// one reached the same solution bit for bit.
// Usage: zov_bench_solver [runs [largest n [model]]] (model: fin, fin[],
// reversed, chain, banded; all when not given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "solver/Blocking.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"
#include "tests/solver/SolverModels.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void StartModel() {
  CreateMainBlock();
  ResetCompilerState();
  ClearErrorState();
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  SetDecimalSeparator('.');
  CompilePassNo = 2;
  TableRunNo = 0;
  ResetSolverState();
  AbortFlag = false;
  QuietMode = true;
  ActiveStopCriteria = StopCriteriaRec();
  ActiveFormatInfo.DontEnhanceConvergence = false;
}

void EndModel() {
  DisposeAllModelRecords();
  ClearSparseNodePool();
  ClearErrorState();
}

enum Phase { Compile, Partition, Pass, Again, Newton, Total, Phases };
const char* const PhaseNames[Phases] = {"compile", "partition", "pass", "again", "Newton", "total"};

struct Run {
  double ms[Phases] = {};
  Integer unknowns = 0, blocks = 0, iterations = 0, error = 0;
  Extended firstValue = 0;
  std::uint64_t bits = 0;
};

Run RunOnce(const std::vector<std::string>& lines) {
  Run r;
  StartModel();
  auto start = Clock::now();
  Integer lineNo = 1;
  for (const std::string& line : lines) {
    std::string text = line;
    CompileLine(text, 1, 0, lineNo++);
    if (ErrorNo != 0) break;
  }
  r.ms[Compile] = MsSince(start);
  r.unknowns = MainBlock->NVarRefNo;
  if (ErrorNo == 0) {
    start = Clock::now();
    BlockEquations(nullptr);
    r.ms[Partition] = MsSince(start);
    start = Clock::now();
    SolveEquationsPass(true);
    r.ms[Pass] = MsSince(start);
  }
  const Boolean kept = LastPassKeptPartition();
  if (ErrorNo <= 0 && MainBlock->NVarRefNo > 0) {
    ApplyAllVariableBounds();
    start = Clock::now();
    if (!kept) BlockEquations(nullptr);
    r.ms[Again] = MsSince(start);
    r.blocks = MainBlock->Blocks;
    if (ErrorNo <= 0) {
      CalcStartTick = GetTickCount();
      start = Clock::now();
      SolveWithIntegrals();
      r.ms[Newton] = MsSince(start);
      r.iterations = MainBlock->Iteration;
    }
  }
  r.ms[Total] = r.ms[Compile] + r.ms[Pass] + r.ms[Again] + r.ms[Newton];
  r.error = ErrorNo;
  if (MainBlock->NVars >= 1) r.firstValue = MainBlock->Variable[1]->Value;
  r.bits = solvertest::SolutionBits();
  EndModel();
  return r;
}

void Bench(const char* name, const std::vector<std::string>& lines, int runs) {
  std::vector<Run> all;
  for (int k = 0; k < runs; ++k) all.push_back(RunOnce(lines));
  const Run& one = all.front();
  std::printf("%-9s n %5zu  unknowns %5d  blocks %5d  iterations %2d", name, lines.size(), one.unknowns, one.blocks,
              one.iterations);
  if (one.error != 0) std::printf("  error %d", one.error);
  std::printf("  first %.10Lg  bits %016llx\n", one.firstValue, static_cast<unsigned long long>(one.bits));
  std::vector<double> perUnknown;
  for (int p = 0; p < Phases; ++p) {
    std::vector<double> v;
    for (const Run& r : all) v.push_back(r.ms[p]);
    std::sort(v.begin(), v.end());
    std::printf("    %-9s min %9.2f  median %9.2f ms\n", PhaseNames[p], v.front(), v[v.size() / 2]);
    if (p == Newton && one.iterations > 0 && one.blocks == 1) {
      const double scale = 1000.0 / (static_cast<double>(one.unknowns) * one.iterations);
      std::printf("    %-9s min %9.3f  median %9.3f us per unknown per iteration\n", "", v.front() * scale,
                  v[v.size() / 2] * scale);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int largest = argc > 2 ? std::atoi(argv[2]) : 11990;
  const std::string only = argc > 3 ? argv[3] : "";
  auto wanted = [&only](const char* name) { return only.empty() || only == name; };
  if (wanted("fin"))
    for (int n : {1000, 4000, 11990})
      if (n <= largest) Bench("fin", solvertest::FinModel(n), runs);
  if (wanted("fin[]")) Bench("fin T[i]", solvertest::FinModel(largest, true), runs);
  if (wanted("reversed"))
    for (int n : {1000, 4000, 11990})
      if (n <= largest) Bench("reversed", solvertest::ReversedChainModel(n), runs);
  if (wanted("chain")) Bench("chain", solvertest::ChainModel(largest), runs);
  if (wanted("banded")) Bench("banded", solvertest::BandedModel(largest), runs);
  return 0;
}
