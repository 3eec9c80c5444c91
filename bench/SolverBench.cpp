// Speed of compiling and solving generated models of 1,000, 4,000 and
// 12,000 equations:
//   chain    x1 = 2, x_i = x_(i-1) + 1: every equation is solved by itself
//            while it is compiled;
//   1-blocks the same chain written backwards (its anchor last), partitioned
//            and solved as one Newton block per equation without the
//            single-equation sweeps;
//   banded   4*x_i + 0.1*x_i^2 - 0.5*(x_(i-2) + x_(i-1) + x_(i+1) + x_(i+2)) = 1,
//            one nonlinear block of n equations (a discretised fin);
//   fin      T_(i-1) - 2*T_i + T_(i+1) = m2h2*(T_i - Tinf) with a radiation
//            term, one tridiagonal nonlinear block.
// Prints milliseconds per phase and per Newton iteration; asserts nothing.
// Usage: zov_bench_solver [largest n]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

using solvertest::BandedModel;
using solvertest::ChainModel;
using solvertest::X;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each line has two unknowns while it is compiled; the anchor comes last.
std::vector<std::string> BackwardChainModel(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i < n; ++i) lines.push_back(X(i) + " = " + X(i + 1) + " + 1");
  lines.push_back("2*" + X(n) + " = 4");
  return lines;
}

// A pin fin with convection and radiation, base at 400, tip insulated:
// T_i for i = 1..n, T_0 the base.
std::vector<std::string> FinModel(int n) {
  auto t = [](int i) { return "T" + std::to_string(i); };
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    std::string left = i == 1 ? std::string("400") : t(i - 1);
    std::string right = i == n ? t(n - 1) : t(i + 1);
    lines.push_back(left + " - 2*" + t(i) + " + " + right + " = 0.0004*(" + t(i) + " - 300) + 1E-12*(" + t(i) +
                    "^4 - 300^4)");
  }
  return lines;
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

struct Timings {
  double compile = 0, pass = 0, blocking = 0, solve = 0;
  Integer blocks = 0, iterations = 0, unknowns = 0;
  Integer error = 0;
  Extended firstValue = 0;  // value of the first variable of the model
};

// withPass: the front end's road (single-equation sweeps first); without
// it the equations left after compiling go to the partition as they are.
Timings Run(const std::vector<std::string>& lines, bool withPass) {
  Timings t;
  StartModel();
  auto start = Clock::now();
  Integer lineNo = 1;
  for (const std::string& line : lines) {
    std::string text = line;
    CompileLine(text, 1, 0, lineNo++);
    if (ErrorNo != 0) break;
  }
  t.compile = MsSince(start);
  if (ErrorNo == 0 && withPass) {
    start = Clock::now();
    SolveEquationsPass(true);
    t.pass = MsSince(start);
  }
  if (ErrorNo <= 0) {
    ApplyAllVariableBounds();
    start = Clock::now();
    BlockEquations(nullptr);
    t.blocking = MsSince(start);
  }
  t.unknowns = MainBlock->NVarRefNo;
  t.blocks = MainBlock->Blocks;
  if (ErrorNo <= 0) {
    CalcStartTick = GetTickCount();
    start = Clock::now();
    SolveWithIntegrals();
    t.solve = MsSince(start);
    t.iterations = MainBlock->Iteration;
  }
  t.error = ErrorNo;
  if (MainBlock->NVars >= 1) t.firstValue = MainBlock->Variable[1]->Value;
  EndModel();
  return t;
}

void Print(const char* name, int n, const Timings& t) {
  std::printf("%-9s %6d  compile %9.1f  pass %8.1f  blocking %7.1f  solve %9.1f ms  unknowns %5d  blocks %5d",
              name, n, t.compile, t.pass, t.blocking, t.solve, t.unknowns, t.blocks);
  if (t.blocks == 1 && t.iterations > 0)
    std::printf("  iterations %3d  %8.3f ms/iteration", t.iterations, t.solve / t.iterations);
  else if (t.blocks > 1)
    std::printf("  %8.4f ms/block", t.solve / t.blocks);
  std::printf("  first %.6Lg", t.firstValue);
  if (t.error != 0) std::printf("  error %d", t.error);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int largest = argc > 1 ? std::atoi(argv[1]) : MaxSolvableUnknowns;
  for (int n : {1000, 4000, 12000}) {
    if (n > largest) break;
    Print("chain", n, Run(ChainModel(n), true));
    Print("1-blocks", n, Run(BackwardChainModel(n), false));
    Print("banded", n, Run(BandedModel(n), true));
    Print("fin", n, Run(FinModel(n), true));
  }
  return 0;
}
