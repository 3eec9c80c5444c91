/*
 * Holds one program-wide set of run flags and counters, plus one replaceable callback for a
 * solution going out of date. Start-up values are written twice, at the definitions and in
 * ResetServiceState, so a change to one must be made in the other. The reset leaves the callback
 * installed and does not call it.
 */
#include "core/ServiceState.h"

#include <utility>

Boolean QuietMode = false;
Boolean CalculationInProgress = false;
Boolean NewTableCompile = false;
Boolean FullClear = false;

Boolean CompiledModelCurrent = false;
Boolean ModelSolved = false;
Boolean LibraryLoading = false;

Integer JacobianEvalDepth = 0;

Integer TableRunNo = 0;
Integer RunRangeFirst = 0;
Integer RunRangeLast = 0;
Boolean RunRangeBackwards = false;
Boolean MinMaxMode = false;
Boolean MinMaxRunning = false;
Boolean UncertaintyRunning = false;
Boolean UseDiagramInput = true;
Boolean DiagramCalculation = false;
Boolean SolutionOutOfDate = false;
Boolean LookupChangedSinceSolve = false;

Boolean MacroRunning = false;
Boolean MacroStart = false;
Boolean DDERunning = false;
Boolean MacroSubscriptMode = false;
std::string MacroLogFile;
Boolean MacroLogOpen = false;

void ResetServiceState() {
  QuietMode = false;
  CalculationInProgress = false;
  NewTableCompile = false;
  FullClear = false;
  CompiledModelCurrent = false;
  ModelSolved = false;
  LibraryLoading = false;
  JacobianEvalDepth = 0;
  TableRunNo = 0;
  RunRangeFirst = 0;
  RunRangeLast = 0;
  RunRangeBackwards = false;
  MinMaxMode = false;
  MinMaxRunning = false;
  UncertaintyRunning = false;
  // Goes back to true, unlike the other flags here.
  UseDiagramInput = true;
  DiagramCalculation = false;
  SolutionOutOfDate = false;
  LookupChangedSinceSolve = false;
  MacroRunning = false;
  MacroStart = false;
  DDERunning = false;
  MacroSubscriptMode = false;
  MacroLogFile.clear();
  MacroLogOpen = false;
}

bool MacroOrRequestRunning() { return MacroRunning || MacroStart || DDERunning; }

namespace {
// Built on first use, so a hook can be installed even from another file's static initialiser.
std::function<void()>& SolutionOutOfDateHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void SetSolutionOutOfDateHook(std::function<void()> hook) { SolutionOutOfDateHook() = std::move(hook); }
void NotifySolutionOutOfDate() {
  // With no hook nothing happens; calling an empty std::function would throw
  // std::bad_function_call.
  if (SolutionOutOfDateHook()) SolutionOutOfDateHook()();
}
