// One compile and solve of a model's lines, phase by phase, shared by the
// solver benches: compile; partition (one partition of the compiled model on
// its own); pass (the single-equation sweeps, their partition included);
// again (the partition before the simultaneous solve, skipped when the pass
// left it as it was); Newton (the solve of the blocks). Total is compile +
// pass + again + Newton, the road of the front end.
#pragma once

#include <cstdint>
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
#include "solver/Blocking.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"
#include "tests/solver/SolverModels.h"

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

// Calls mark(phase) at the end of each phase that ran (a hook for counters).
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
    start = BenchClock::now();
    BlockEquations(nullptr);
    r.ms[Partition] = MsSince(start);
    mark(Partition);
    start = BenchClock::now();
    SolveEquationsPass(true);
    r.ms[Pass] = MsSince(start);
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

inline SolveRun SolveLines(const std::vector<std::string>& lines) {
  return SolveLines(lines, [](Phase) {});
}

}  // namespace bench
