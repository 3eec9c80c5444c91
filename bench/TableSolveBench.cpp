// Solve Table against Solve: 1000 runs of a 50-equation model (a coupled
// pair and 48 single equations per run) against one Solve of it with the
// input given, compile included. Prints both times and their ratio.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchCompile.h"
#include "BenchTables.h"
#include "analysis/TableSolve.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

namespace {

std::string ModelText() {
  std::string text = "a + b = P\ra*b^2 = 3\r";
  for (int k = 1; k <= 48; ++k)
    text += "x" + std::to_string(k) + "^3 + x" + std::to_string(k) + " = a + " + std::to_string(k) + "\r";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  CreateMainBlock();

  editor.SetText(ModelText() + "P = 5");
  double solveMs = 0;
  if (!TimedCompile(false, solveMs)) {
    std::printf("solve failed: %s\n", GetMessageText(ErrorNo).c_str());
    return 1;
  }

  editor.SetText(ModelText());
  double ignored = 0;
  if (!TimedCompile(true, ignored)) return 1;
  TTableStore* s = BenchParametricTable(runs, {"P", "a", "x48"}, 4, 0.01L);
  if (!s) return 1;
  const auto start = std::chrono::steady_clock::now();
  SolveParametricTable();
  const double tableMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (ErrorNo > 0) {
    std::printf("table failed: %s\n", GetMessageText(ErrorNo).c_str());
    return 1;
  }
  const double perRun = tableMs / runs;
  std::printf("one Solve (compile included) %.3f ms; %d runs %.1f ms, %.3f ms per run; ratio %.3f\n", solveMs,
              runs, tableMs, perRun, perRun / solveMs);
  CloseAllTableStores();
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
