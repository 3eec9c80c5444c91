// Speed of models built from DUPLICATE loops and modules: a 1,000-fold
// DUPLICATE fin (T[i-1] - 2*T[i] + T[i+1] = m2*(T[i] - Tinf)) and a
// three-equation module called 200 times in a chain. Prints the first compile
// (as Check does), a recompile of the unchanged text, and compile plus solve
// (as Solve does).
// Usage: zov_bench_blocks [fin elements] [module calls]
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
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "solver/SolverState.h"

namespace {

std::string ModelText(int n, int calls) {
  std::string text = "MODULE stage(Tin, q : Tout)\r  cp = 4.18\r  dT = q/cp\r  Tout = Tin + dT\rEND\r";
  text += "N = " + std::to_string(n) + "\rm2 = 0.0004\rTinf = 20\rT[0] = 100\r";
  text += "DUPLICATE i=1,N\r  T[i-1] - 2*T[i] + T[i+1] = m2*(T[i] - Tinf)\rEND\rT[N+1] = T[N]\r";
  text += "S0 = 10\r";
  for (int k = 1; k <= calls; ++k)
    text += "CALL stage(S" + std::to_string(k - 1) + ", 4.18 : S" + std::to_string(k) + ")\r";
  return text;
}

double Value(const std::string& name) {
  CurrentBlock = MainBlock;
  const Integer k = FindVariable(name);
  return k > 0 ? static_cast<double>(MainBlock->Variable[k]->Value) : -1.0;
}

int EquationCount() {
  int count = 0;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int calls = argc > 2 ? std::atoi(argv[2]) : 200;
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);

  CreateMainBlock();
  ResetCompilerState();
  editor.SetText(ModelText(n, calls));
  double first = 0, again = 0, solve = 0;
  if (!TimedCompile(true, first) || !TimedCompile(true, again) || !TimedCompile(false, solve)) {
    std::printf("failed: error %d at line %d: %s\n", static_cast<int>(ErrorNo), static_cast<int>(CurrentLineNo),
                GetMessageText(ErrorNo).c_str());
    return 1;
  }
  std::printf("fin of %d elements and %d module calls (%d equations): first compile %.1f ms, recompile %.1f ms, "
              "compile and solve %.1f ms; T[%d] = %.6g, S%d = %.6g\n",
              n, calls, EquationCount(), first, again, solve, n, Value("T[" + std::to_string(n) + "]"),
              calls, Value("S" + std::to_string(calls)));
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
