/*
 * Defines the globals through which a solve, its callers and the result windows share outcomes,
 * and keeps two of them consistent with the outside world. A hook on freed equations clears the
 * warning pointer, and the pump's tick and clock are set together whenever messages are processed
 * or noted as processed.
 */
#include "solver/SolverState.h"

#include "core/ModelLifecycle.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "solver/SafeEvaluate.h"

Boolean SolutionConverged = false;
Boolean ResidualCheckFailed = false;
Boolean SolutionFailed = false;
Integer FirstNotConvergedBlock = 0;
Boolean BlockConverged = false;

Extended DerivativeThreshold = DefaultDerivativeThreshold;
Integer SolvingBlockNo = 0;
Extended LastPivotMagnitude = 0;
Integer LastPivotBlockNo = 0;
Extended* StepVector = nullptr;

Integer SolveNestingDepth = 0;
Boolean SparseFreePending = false;

Boolean UncertaintyTableActive = false;
std::uint64_t RowEvaluations = 0;
Boolean DeferFunctionCalls = false;
Boolean ReportFixedBounds = false;
Boolean IntegralTableKeepFlag = false;
Cardinal CalcStartTick = 0;
Cardinal CalcEndTick = 0;
DecForm WorkNumberFormat{0, 5};
Boolean HideWindows = false;
Boolean MacroDisplayOff = false;
Boolean DiagramAnimation = false;
Integer DiagramAnimationInterval = 8;
EquationRecHndl WarningEquation = nullptr;

namespace {
// Compares addresses only, so freeing some other equation leaves the attribution alone, while
// freeing this one cannot leave a dangling pointer.
void ForgetWarningEquation(const EquationRec* eqn) {
  if (WarningEquation == eqn) WarningEquation = nullptr;
}
// The comma expression makes the registration run during static initialisation.
[[maybe_unused]] const bool WarningEquationRegistered =
    (RegisterFreedEquationHook(ForgetWarningEquation), true);
}  // namespace

Cardinal LastMessagePumpTick = 0;

TMessagePumpClock MessagePumpClock;

void PumpDueMessages(Cardinal now) {
  // Both times are stored before messages run, so a calculation started by a handler measures its
  // interval from this run.
  MessagePumpClock.Seen = now;
  LastMessagePumpTick = now;
  // Painting and timers must not leave floating-point flags that the next
  // evaluation would report as its own fault.
  FloatingPointGuard guard;
  Ui().ProcessPendingMessages();
}

void NoteMessagesPumped() {
  LastMessagePumpTick = GetTickCount();
  MessagePumpClock.Seen = LastMessagePumpTick;
}

Boolean MayNotBeEvaluated(Integer debugBlock) {
  if (FirstNotConvergedBlock > 0) return debugBlock >= FirstNotConvergedBlock;
  // With -4, blocks -4, -5 and every positive one give true; -3 and 0 give false. With +3, only 3
  // and above do.
  if (FirstNotConvergedBlock < 0) return debugBlock > 0 || debugBlock <= FirstNotConvergedBlock;
  return false;
}

void ResetSolverState() {
  SolutionConverged = false;
  ResidualCheckFailed = false;
  SolutionFailed = false;
  FirstNotConvergedBlock = 0;
  BlockConverged = false;
  DerivativeThreshold = DefaultDerivativeThreshold;
  SolvingBlockNo = 0;
  LastPivotMagnitude = 0;
  LastPivotBlockNo = 0;
  // Only forgets the pointer; the storage belongs to the solve driver, so no solve may be running
  // here.
  StepVector = nullptr;
  SolveNestingDepth = 0;
  SparseFreePending = false;
  UncertaintyTableActive = false;
  DeferFunctionCalls = false;
  ReportFixedBounds = false;
  IntegralTableKeepFlag = false;
  CalcStartTick = 0;
  CalcEndTick = 0;
  WorkNumberFormat = DecForm{0, 5};
  HideWindows = false;
  MacroDisplayOff = false;
  DiagramAnimation = false;
  DiagramAnimationInterval = 8;
  WarningEquation = nullptr;
  LastMessagePumpTick = 0;
}
