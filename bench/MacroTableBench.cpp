// Cost of the macro layer over the table commands: NEWTABLE, ALTERVAL and
// SOLVETABLE of a 1,000-run table of the cubic x^3 + x = P (y = P exp(-x/10))
// run as a macro, against the same engine calls made directly (a new
// Parametric table, the column filled, the table solved). Prints the minimum
// and median of each in milliseconds and the overhead per statement.
// Usage: zov_bench_macro_table [runs [rows]]
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCompile.h"
#include "analysis/TableSolve.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "macro/MacroInterpreter.h"
#include "solver/SolverState.h"
#include "tables/ColumnFill.h"
#include "tables/ParametricTables.h"
#include "tables/TableStore.h"

namespace {

// Takes its own copy to sort, so the caller's times keep their order. An even count gives the
// upper of the two middle values: of 4 times it is the third. The vector must not be empty, which
// holds because at least one run is made.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// x of the last run: the cubic's root for P = 10 is 2.
bool Solved(const char* what) {
  // P, x and y are the table's columns in that order on both routes, so the link after the first
  // holds x. A new column order in either route has to be followed here.
  const TTableStore* s = TableStores[TableKindParametric];
  const TDataLink* x = s && s->FirstDataLink ? s->FirstDataLink->Next : nullptr;
  Integer rows = 0, cols = 0;
  if (s) s->MultipleTableRowsCols(0, rows, cols);
  // A missing table, or a column shorter than the rows claimed, leaves 0 here, which then fails
  // the comparison with 2.
  const Extended last = x && rows > 0 && x->Data.size() >= static_cast<std::size_t>(rows)
                            ? x->Data[static_cast<std::size_t>(rows - 1)]
                            : 0;
  // 2^3 + 2 = 10, so the last run must give 2 when P was filled up to 10.
  if (x && std::fabs(static_cast<double>(last) - 2) < 1e-6) return true;
  std::printf("%s: the table was not solved (x of the last run %g)\n", what, static_cast<double>(last));
  return false;
}

// Tested before Solved at both calls, so an engine error is reported with its own message rather
// than as an unsolved table.
bool Failed(const char* what) {
  if (ErrorNo <= 0) return false;
  std::printf("%s failed: %s\n", what, GetMessageText(ErrorNo).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // Two rows at least, since P has to be 1 in the first run and 10 in the last.
  const int rows = argc > 2 ? std::max(2, std::atoi(argv[2])) : 1000;
  TMemoryEditorText editor;
  StartHeadlessEngine(editor);
  CreateMainBlock();
  editor.SetText("x^3 + x = P\ry = P*exp(-x/10)");
  double ignored = 0;
  if (!TimedCompile(true, ignored)) return 1;

  char pattern[] = "/tmp/zov-macro-table-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string folder = pattern;
  const std::string n = std::to_string(rows);
  // LOGFILENAME without a name turns the log off, so that writing it does not count as macro time.
  const std::vector<std::string> lines = {"LOGFILENAME", "NEWTABLE 'Table 1' ROW " + n + " P x y",
                                          "ALTERVAL 'Table 1' P FIRST 1 LAST 10",
                                          "SOLVETABLE 'Table 1' ROWS 1.." + n};
  std::vector<double> macro, direct;
  for (int r = 0; r < runs; ++r) {
    // Each route starts without tables; the closing stays outside the timed span.
    CloseAllTableStores();
    auto start = std::chrono::steady_clock::now();
    RunMacroText(lines, folder + "/table.zmf");
    macro.push_back(MsSince(start));
    if (Failed("macro") || !Solved("macro")) return 1;

    CloseAllTableStores();
    ClearErrorState();
    start = std::chrono::steady_clock::now();
    // The clock is already running, so finding the three variables counts towards the direct
    // figure.
    CurrentBlock = MainBlock;
    TableVarNo.clear();
    for (const char* name : {"P", "x", "y"}) TableVarNo.push_back(static_cast<SmallInt>(FindVariable(name)));
    // Must equal the number of entries just pushed to TableVarNo.
    NTableVarNo = 3;
    if (!NewParametricTable(rows, "Table 1")) return 1;
    TTablesAlter alter;
    // Makes Second the value of the last run, as LAST 10 does in the macro, and not a step or the
    // value of run 2.
    alter.Inc = LastValue;
    alter.First = 1;
    alter.Second = 10;
    alter.FirstRun = 1;
    alter.LastRun = rows;
    alter.Title = "P";
    AlterParametricTables({1}, alter);
    RunRangeFirst = 1;
    RunRangeLast = rows;
    SolveChosenTables({1}, {});
    direct.push_back(MsSince(start));
    if (Failed("engine") || !Solved("engine")) return 1;
  }
  // Medians of 12.0 and 11.4 ms give 0.2 ms per table command. The LOGFILENAME line is not counted
  // in the 3, and noise can turn a small difference negative.
  const double overhead = (Median(macro) - Median(direct)) / 3;
  std::printf("%d rows        %10s %10s\n", rows, "min ms", "median ms");
  std::printf("macro          %10.2f %10.2f\n", *std::min_element(macro.begin(), macro.end()), Median(macro));
  std::printf("engine calls   %10.2f %10.2f\n", *std::min_element(direct.begin(), direct.end()), Median(direct));
  std::printf("macro layer per statement (median difference / 3): %.3f ms\n", overhead);
  std::filesystem::remove_all(folder);
  CloseAllTableStores();
  // The editor is a local of main, so the engine lets go of it before it is destroyed.
  SetEquationEditor(nullptr);
  DisposeAllModelRecords();
  return 0;
}
