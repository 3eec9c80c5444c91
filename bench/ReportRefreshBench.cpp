// The Report window's refresh after a solve: 200 live values in a report of
// 200 lines, every value changed (all redrawn) and none changed (none
// redrawn). Runs offscreen; prints min and median milliseconds of 15 rounds.
#include <QApplication>
#include <QTextCursor>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchTiming.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "uikit/TReportEdit.h"

namespace {

// The times come by value, so sorting them leaves the caller's list in round order. The median is
// the element at size / 2: of 15 rounds, index 7, the eighth smallest. An empty list is not
// allowed, as front() would have nothing to return.
void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-40s min %8.2f ms   median %8.2f ms\n", what, times.front(), times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the QApplication, whose constructor picks the platform plugin; a platform
  // already set in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr Integer Values = 200, Rounds = 15;
  CreateMainBlock();
  for (Integer i = 1; i <= Values; ++i) {
    auto* v = new VariableRec;
    v->Name = "T_" + std::to_string(i);
    v->Units = "K";
    v->DisplayF = DecForm{1, 2};
    v->Value = 300 + i;
    v->InUse = 1;
    const Integer n = MainBlock->NVars + 1;
    // Variables count from 1, so slot n needs a size of n + 1. NVars is raised last because n is
    // derived from it.
    if (MainBlock->Variable.size() <= static_cast<std::size_t>(n)) MainBlock->Variable.resize(n + 1);
    delete MainBlock->Variable[n];
    MainBlock->Variable[n] = v;
    MainBlock->NVars = static_cast<SmallInt>(n);
  }
  TReportEdit edit;
  edit.resize(800, 600);
  for (Integer i = 1; i <= Values; ++i) {
    edit.textCursor().insertText("Temperature of stage " + QString::number(i) + ": ");
    edit.InsertVariableMark(3, i, false);
    edit.textCursor().insertText(" as measured.\n");
  }
  // An untimed refresh first, so that round 1 does not include the first filling of the marks.
  edit.UpdateReportContent();

  std::vector<double> changed, unchanged;
  for (Integer r = 1; r <= Rounds; ++r) {
    for (Integer i = 1; i <= Values; ++i) MainBlock->Variable[i]->Value += 1;
    auto t0 = std::chrono::steady_clock::now();
    edit.UpdateReportContent();
    changed.push_back(MsSince(t0));
    // Checked outside the timed span; a mismatch is printed, but the run goes on and still returns
    // 0.
    if (edit.RedrawnRuns != Values) std::printf("redrawn %d, expected %d\n", edit.RedrawnRuns, Values);
    auto t1 = std::chrono::steady_clock::now();
    edit.UpdateReportContent();
    unchanged.push_back(MsSince(t1));
  }
  Report("refresh, 200 values changed", changed);
  Report("refresh, nothing changed", unchanged);
  return 0;
}
