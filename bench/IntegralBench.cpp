// Speed of integration: a damped oscillator stepped over 10,000 fixed steps
// (x'' = -x - 0.1 x', written as two integrals over t), solved as the Solve
// command does, without and with an Integral table written every 0.01.
// Prints the total milliseconds and the microseconds per step over the
// first and the last 1,000 steps; the two should stay about equal (no step
// may cost more as the integration goes on).
// Usage: zov_bench_integral [steps]
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "solver/Evaluator.h"
#include "solver/IntegralFunctions.h"
#include "tables/TableStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// The moment each point was committed, by the number of committed points of
// the first integral of the model.
std::vector<Clock::time_point> Committed;
const IntegralRec* Watched = nullptr;

void TimedIntegral(EvalFrame& f) {
  EvalIntegral(f);
  if (!Watched && f.Eqn && f.Eqn->FirstIntegral) Watched = f.Eqn->FirstIntegral;
  if (Watched && Watched->Steps > static_cast<Integer>(Committed.size())) Committed.push_back(Clock::now());
}

std::string ModelText(int steps, bool table) {
  const std::string limits = "t, 0, " + std::to_string(steps / 100) + ", 0.01)";
  std::string text = "x = 1 + INTEGRAL(v, " + limits + "\r";
  text += "v = INTEGRAL(a, " + limits + "\r";
  text += "a = -x - 0.1*v\r";
  if (table) text += "$INTEGRALTABLE t:0.01 x, v\r";
  return text;
}

double MicrosecondsPerStep(std::size_t from, std::size_t to) {
  if (to >= Committed.size() || from >= to) return 0;
  return std::chrono::duration<double, std::micro>(Committed[to] - Committed[from]).count() /
         static_cast<double>(to - from);
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(2000, std::atoi(argv[1])) : 10000;
  SetDecimalSeparator('.');
  SetFallbackDefaultVarInfo();
  BuildBuiltInFunctionTable();
  TMemoryEditorText editor;
  SetEquationEditor(&editor);
  SetEvalCodeHandler(CodeIntegral, TimedIntegral);

  std::printf("%-16s %8s %10s %18s %18s %10s %10s\n", "", "points", "total ms", "first 1000 us/step",
              "last 1000 us/step", "x at end", "table rows");
  for (bool table : {false, true}) {
    CreateMainBlock();
    ResetCompilerState();
    CloseAllTableStores();
    Committed.clear();
    Watched = nullptr;
    editor.SetText(ModelText(steps, table));
    ClearErrorState();
    CompileOnly = false;
    const auto start = Clock::now();
    CompileModel(false, true);
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ErrorNo > 0) {
      std::printf("solve failed: error %d: %s\n", static_cast<int>(ErrorNo), GetMessageText(ErrorNo).c_str());
      return 1;
    }
    const std::size_t n = Committed.size();
    CurrentBlock = MainBlock;
    VariableHndl x = BlockVariableAt(MainBlock, FindVariable("x"));
    const TTableStore* store = TableStores[TableKindIntegral];
    const Integer rows = store && !store->Tables.empty() ? store->Tables[0]->NR : 0;
    // The last point is committed after the last evaluation: it is not timed.
    std::printf("%-16s %8zu %10.1f %18.2f %18.2f %10.6f %10d\n", table ? "Integral table" : "no table", n + 1,
                total, MicrosecondsPerStep(1, 1001), MicrosecondsPerStep(n - 1001, n - 1),
                x ? static_cast<double>(x->Value) : 0.0, static_cast<int>(rows));
  }
  SetEvalCodeHandler(CodeIntegral, EvalIntegral);
  SetEquationEditor(nullptr);
  CloseAllTableStores();
  DisposeAllModelRecords();
  return 0;
}
