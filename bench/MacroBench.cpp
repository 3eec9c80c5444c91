// Speed of the macro interpreter: a REPEAT loop of 10,000 assignments
// (N = N + 1 until N reaches 10,000; per turn an assignment, the UNTIL test
// and its jump) run as a macro, with the log written as a run writes it and
// with logging off. Prints the minimum and median of the runs in
// milliseconds and statements per second.
// Usage: zov_bench_macro [runs [turns]]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCompile.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "macro/MacroInterpreter.h"
#include "platform/FileNames.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int turns = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  CreateMainBlock();
  editor.SetText("z = 2");
  CompileModel(false, false);

  char pattern[] = "/tmp/zov-macro-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  const std::string source = folder + "/loop.zmf";
  // Statements per turn: the assignment, the IF of the UNTIL, the GOTO.
  const double statements = 3.0 * turns;

  std::printf("%-10s %10s %10s %16s\n", "log", "min ms", "median ms", "statements/s");
  for (const bool logged : {true, false}) {
    std::vector<std::string> lines = {logged ? "LOGFILENAME loop.log" : "LOGFILENAME", "N = 0", "REPEAT",
                                      "N = N + 1", "UNTIL N >= " + std::to_string(turns)};
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
      const auto start = std::chrono::steady_clock::now();
      RunMacroText(lines, source);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (ErrorNo > 0) {
        std::printf("run failed: %s\n", ErrorText.str().c_str());
        return 1;
      }
    }
    const double best = *std::min_element(ms.begin(), ms.end());
    std::printf("%-10s %10.1f %10.1f %16.0f\n", logged ? "on" : "off", best, Median(ms),
                statements / (Median(ms) / 1000.0));
  }
  std::filesystem::remove_all(folder);
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
