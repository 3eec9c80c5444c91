// Solver tests on models compiled line by line into the main block with the
// equation compiler (the generated models: tests/solver/SolverModels.h), and
// the solve road the front end takes after a compile.
#pragma once

#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Startup.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "solver/Blocking.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"
#include "support/CompilerFixture.h"
#include "tests/solver/SolverModels.h"

namespace solvertest {

// A fresh main block and compiler, the default settings of a solve.
inline void StartModel() {
  StartCompilerModel();
  CompilePassNo = 2;
  TableRunNo = 0;
  ResetSolverState();
  CalcStartTick = GetTickCount();  // the time limit of the stop criteria counts from here
  AbortFlag = false;
  ActiveStopCriteria = StopCriteriaRec();
  ActiveFormatInfo.DontEnhanceConvergence = false;
  // The random restarts of a failed solve take the same points whatever ran before.
  RandomSeed = 0;
}

inline void EndModel() {
  EndCompilerModel();
  ClearSparseNodePool();
  AbortFlag = false;
  TableRunNo = 0;
}

// Compiles the lines into the main block; stops at the first error (ErrorNo
// is then set).
inline void CompileModel(const std::vector<std::string>& lines) {
  Integer lineNo = 1;
  for (const std::string& line : lines) {
    CompileOneLine(line, lineNo++);
    if (ErrorNo != 0) return;
  }
}

// The variable of the main block with that name; nullptr when none.
inline VariableRec* Var(const std::string& name) { return MainVariable(name); }

// What the front end runs after a compile: single equations first, then the
// bounds, the partition, the simultaneous solution and the residual check.
// Stops at the first error.
inline void SolveModel() {
  SolveEquationsPass(true);
  if (ErrorNo > 0) return;
  const Boolean kept = LastPassKeptPartition();
  ApplyAllVariableBounds();
  if (ErrorNo > 0) return;
  if (!kept) BlockEquations(nullptr);
  if (ErrorNo > 0) return;
  TableRunNo = 0;
  SolveWithIntegrals();
  if (ErrorNo > 0) return;
  CheckResiduals(true);
}

}  // namespace solvertest
