// Models for solver tests and benchmarks, compiled line by line into the main
// block with the equation compiler, and the solve road the front end takes
// after a compile.
#pragma once

#include <cmath>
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
  ApplyAllVariableBounds();
  if (ErrorNo > 0) return;
  BlockEquations(nullptr);
  if (ErrorNo > 0) return;
  TableRunNo = 0;
  SolveWithIntegrals();
  if (ErrorNo > 0) return;
  CheckResiduals(true);
}

// ---- generated models ------------------------------------------------------------------

inline std::string X(int i) { return "x" + std::to_string(i); }

// 2*x1 = 4, then x_i = x_(i-1) + 1: every equation has one unknown once the
// one before it is solved; x_i = i + 1.
inline std::vector<std::string> ChainModel(int n) {
  std::vector<std::string> lines{"2*x1 = 4"};
  for (int i = 2; i <= n; ++i) lines.push_back(X(i) + " = " + X(i - 1) + " + 1");
  return lines;
}

// x_i + 0.1*x_(i+1)^2 = 1.4 around a ring (x_(n+1) is x_1): one block of n
// coupled nonlinear equations. Every x_i = RingSolution().
inline std::vector<std::string> RingModel(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(X(i) + " + 0.1*" + X(i % n + 1) + "^2 = 1.4");
  return lines;
}
inline long double RingSolution() { return (-1 + std::sqrt(1 + 4 * 0.1L * 1.4L)) / (2 * 0.1L); }

// 4*x_i + 0.1*x_i^2 - 0.5*(x_(i-2) + x_(i-1) + x_(i+1) + x_(i+2)) = 1, the
// neighbours that exist: one banded nonlinear block of n equations.
inline std::vector<std::string> BandedModel(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) {
    std::string line = "4*" + X(i) + " + 0.1*" + X(i) + "^2 - 0.5*(0";
    for (int j = i - 2; j <= i + 2; ++j)
      if (j != i && j >= 1 && j <= n) line += " + " + X(j);
    lines.push_back(line + ") = 1");
  }
  return lines;
}

}  // namespace solvertest
