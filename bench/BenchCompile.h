// Timing one compile of the editor's text through the compile driver, shared
// by the benchmarks.
#pragma once

#include <chrono>

#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "frontend/CompileDriver.h"
#include "solver/SolverState.h"

// Compiles (compileOnly: as Check does; else as Solve does) and stores the
// milliseconds taken; false after an error.
inline bool TimedCompile(bool compileOnly, double& ms) {
  ClearErrorState();
  CompileOnly = compileOnly;
  const auto start = std::chrono::steady_clock::now();
  CompileModel(false, false);
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return ErrorNo <= 0;
}

// The engine as a hidden, quiet program with the text in editor: the decimal
// point, the fallback variable defaults and the built-in functions.
inline void StartHeadlessEngine(TMemoryEditorText& editor) {
  SetDecimalSeparator('.');
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  SetEquationEditor(&editor);
  HideWindows = true;
  QuietMode = true;
}
