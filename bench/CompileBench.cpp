// Speed of compiling whole model texts of 1,000, 5,000 and 10,000 equations
// through the compile driver (as Check does, without the summary): the chain
// x1 = 1, x_i = x_(i-1) + 1, with every tenth line written with some
// arithmetic and a comment, and a blank line now and then. Each size is
// compiled twice: a first compile into empty records and a recompile of the
// unchanged text (equations reused). Prints milliseconds and milliseconds per
// 1,000 equations; the per-1,000 figure should not grow with the size.
// Then the fin of 11,990 equations (one nonlinear block, so the compile
// solves nothing on the way) through the same driver: min and median of
// five first compiles, the front end's statement handling included.
// Usage: zov_bench_compile [largest n]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCompile.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "frontend/CompileDriver.h"
#include "tests/solver/SolverModels.h"

namespace {

std::string ModelText(int n) {
  std::string text = "{generated chain}\r";
  for (int i = 1; i <= n; ++i) {
    const std::string x = "x" + std::to_string(i);
    const std::string prev = "x" + std::to_string(i - 1);
    if (i == 1)
      text += x + " = 1";
    else if (i % 10 == 0)
      text += x + " = (" + prev + " + 3)*2 - " + prev + " - 5  {the same step}";
    else
      text += x + " = " + prev + " + 1";
    text += "\r";
    if (i % 50 == 0) text += "\r";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int largest = argc > 1 ? std::atoi(argv[1]) : 10000;
  SetDecimalSeparator('.');
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  TMemoryEditorText editor;
  SetEquationEditor(&editor);

  std::printf("%8s %12s %14s %12s %14s\n", "n", "compile ms", "ms per 1000", "again ms",
              "ms per 1000");
  for (int n : {1000, 5000, 10000}) {
    if (n > largest) break;
    CreateMainBlock();
    ResetCompilerState();
    editor.SetText(ModelText(n));
    double first = 0, again = 0;
    if (!TimedCompile(true, first) || !TimedCompile(true, again)) {
      std::printf("%8d compile failed: error %d at line %d: %s\n", n, static_cast<int>(ErrorNo),
                  static_cast<int>(CurrentLineNo), GetMessageText(ErrorNo).c_str());
      return 1;
    }
    std::printf("%8d %12.1f %14.2f %12.1f %14.2f\n", n, first, first * 1000.0 / n, again,
                again * 1000.0 / n);
  }

  std::string fin;
  for (const std::string& line : solvertest::FinModel(11990)) fin += line + "\r";
  std::vector<double> times;
  for (int k = 0; k < 5; ++k) {
    CreateMainBlock();
    ResetCompilerState();
    editor.SetText(fin);
    double ms = 0;
    if (!TimedCompile(true, ms)) {
      std::printf("fin compile failed: error %d\n", static_cast<int>(ErrorNo));
      return 1;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("fin 11990 first compile: min %.1f ms, median %.1f ms\n", times.front(), times[times.size() / 2]);
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
