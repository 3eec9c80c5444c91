// One compile and solve of a model's lines, phase by phase, shared by the
// solver benches, along the road of the front end's Solve: compile; pass (the
// single-equation sweeps with the partition they start with); again (the
// partition before the simultaneous solve, skipped when the pass left it as it
// was); Newton (the solve of the blocks). Partition is the share of the pass
// its partition took, reported on its own but already inside pass. Total is
// compile + pass + again + Newton, what a Solve costs.
//
// The partition inside the pass is timed by wrapping BlockEquations at link
// time: an executable including this header links with
// --wrap=_Z14BlockEquationsP8BlockRec (bench/CMakeLists.txt).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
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
#include "platform/FileIO.h"
#include "solver/Blocking.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"
#include "tests/solver/SolverModels.h"

namespace bench {

// While the pass runs: called when its partition ends, with the partition's time.
inline void (*partitionEnded)(void* context, double ms) = nullptr;
inline void* partitionContext = nullptr;

}  // namespace bench

extern "C" void __real__Z14BlockEquationsP8BlockRec(BlockRec* block);
extern "C" __attribute__((used)) inline void __wrap__Z14BlockEquationsP8BlockRec(BlockRec* block) {
  const auto start = BenchClock::now();
  __real__Z14BlockEquationsP8BlockRec(block);
  if (bench::partitionEnded) bench::partitionEnded(bench::partitionContext, MsSince(start));
}

namespace bench {

enum Phase { Compile, Partition, Pass, Again, Newton, Total, Phases };
inline const char* const PhaseNames[Phases] = {"compile", "partition", "pass", "again", "Newton", "total"};

struct SolveRun {
  double ms[Phases] = {};
  Integer unknowns = 0, blocks = 0, iterations = 0, error = 0;
  Extended firstValue = 0;
  std::uint64_t bits = 0;
};

inline void StartModel() {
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

inline void EndModel() {
  DisposeAllModelRecords();
  ClearSparseNodePool();
  ClearErrorState();
}

// Calls mark(phase) at the end of each phase that ran (a hook for counters);
// mark(Partition) comes inside the pass, so what mark(Pass) sees since the
// last mark is the pass without its partition.
template <class Mark>
SolveRun SolveLines(const std::vector<std::string>& lines, Mark mark) {
  SolveRun r;
  StartModel();
  auto start = BenchClock::now();
  Integer lineNo = 1;
  for (const std::string& line : lines) {
    std::string text = line;
    CompileLine(text, 1, 0, lineNo++);
    if (ErrorNo != 0) break;
  }
  r.ms[Compile] = MsSince(start);
  mark(Compile);
  r.unknowns = MainBlock->NVarRefNo;
  if (ErrorNo == 0) {
    // The pass partitions first: that share is marked (and timed) apart.
    struct Inside {
      SolveRun& run;
      Mark& mark;
    } inside{r, mark};
    partitionContext = &inside;
    partitionEnded = [](void* context, double ms) {
      Inside& in = *static_cast<Inside*>(context);
      in.run.ms[Partition] += ms;
      in.mark(Partition);
    };
    start = BenchClock::now();
    SolveEquationsPass(true);
    r.ms[Pass] = MsSince(start);
    partitionEnded = nullptr;
    partitionContext = nullptr;
    mark(Pass);
  }
  const Boolean kept = LastPassKeptPartition();
  if (ErrorNo <= 0 && MainBlock->NVarRefNo > 0) {
    ApplyAllVariableBounds();
    start = BenchClock::now();
    if (!kept) BlockEquations(nullptr);
    r.ms[Again] = MsSince(start);
    mark(Again);
    r.blocks = MainBlock->Blocks;
    if (ErrorNo <= 0) {
      CalcStartTick = GetTickCount();
      start = BenchClock::now();
      SolveWithIntegrals();
      r.ms[Newton] = MsSince(start);
      mark(Newton);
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

// A model file's text and its lines (a line end is "\n" or "\r\n"); false,
// with a message, when it cannot be read.
inline bool ReadModelLines(const char* path, std::string& text, std::vector<std::string>& lines) {
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  if (!ReadRegularFile(path, data, code, 64u << 20)) {
    std::fprintf(stderr, "cannot read %s (%d)\n", path, code);
    return false;
  }
  text.assign(data.begin(), data.end());
  lines.clear();
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

inline SolveRun SolveLines(const std::vector<std::string>& lines) {
  return SolveLines(lines, [](Phase) {});
}

}  // namespace bench
