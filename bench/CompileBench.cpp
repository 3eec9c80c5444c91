// Speed of compiling whole model texts of 1,000, 5,000 and 10,000 equations
// through the compile driver (as Check does, without the summary): the chain
// x1 = 1, x_i = x_(i-1) + 1, with every tenth line written with some
// arithmetic and a comment, and a blank line now and then. Each size is
// compiled twice: a first compile into empty records and a recompile of the
// unchanged text (equations reused). Prints milliseconds and milliseconds per
// 1,000 equations; the per-1,000 figure should not grow with the size.
// Usage: zov_bench_compile [largest n]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
