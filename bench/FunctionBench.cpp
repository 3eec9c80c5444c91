// Speed of models that call a user function: 1,000 chained equations
// x_i = advance(x_(i-1)), advance a FUNCTION of five statements (assignments and an
// IF). Prints the compile time (as Check does), the time of compiling and
// solving (as Solve does), how many calls the evaluator made, how many ran
// the body and how many the result cache answered.
// Usage: zov_bench_function [n]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchCompile.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "solver/Evaluator.h"
#include "solver/SolverState.h"
#include "solver/UserRoutineCalls.h"

namespace {

long Calls = 0;
void CountingCall(EvalFrame& f) {
  ++Calls;
  EvalUserRoutineCall(f);
}

std::string ModelText(int n) {
  std::string text =
      "FUNCTION advance(a)\r  b := a + 1\r  c := b * 2\r  IF (c > 1E6) THEN c := c / 2\r  d := c - a\r"
      "  advance := d/2 + a/2\rEND\rx1 = 1\r";
  for (int i = 2; i <= n; ++i)
    text += "x" + std::to_string(i) + " = advance(x" + std::to_string(i - 1) + ")\r";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  SetEvalCodeHandler(CodeUserFunction, CountingCall);

  CreateMainBlock();
  ResetCompilerState();
  editor.SetText(ModelText(n));
  double check = 0, solve = 0;
  if (!TimedCompile(true, check) || !TimedCompile(false, solve)) {
    std::printf("failed: error %d at line %d: %s\n", static_cast<int>(ErrorNo), static_cast<int>(CurrentLineNo),
                GetMessageText(ErrorNo).c_str());
    return 1;
  }
  long bodies = 0;
  for (Integer k = 1; k <= NFunctions; ++k)
    if (FunctionTable[k]) bodies += FunctionTable[k]->CallCounter;
  CurrentBlock = MainBlock;
  const Integer last = FindVariable("x" + std::to_string(n));
  std::printf("%d equations: check %.1f ms, solve %.1f ms; %ld calls, %ld bodies run, %ld cache hits; x%d = %.6g\n",
              n, check, solve, Calls, bodies, Calls - bodies, n,
              last > 0 ? static_cast<double>(MainBlock->Variable[last]->Value) : -1.0);
  SetEvalCodeHandler(CodeUserFunction, EvalUserRoutineCall);
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
