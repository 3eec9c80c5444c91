#include "solver/SolveDriver.h"

#include <cmath>
#include <new>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/PrintFiles.h"
#include "core/ServiceState.h"
#include "solver/Blocking.h"
#include "solver/Evaluator.h"
#include "solver/IntegralStepping.h"
#include "solver/Newton.h"
#include "solver/Progress.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"

namespace {

// One solve driver running: the nesting count and the caller's step vector
// are put back on every way out, so a subprogram solved inside a caller's
// Jacobian leaves the caller's iteration as it was.
class DriverScope {
 public:
  DriverScope() : savedStepVector_(StepVector) { ++SolveNestingDepth; }
  ~DriverScope() {
    StepVector = savedStepVector_;
    --SolveNestingDepth;
  }
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
  Boolean Outermost() const { return SolveNestingDepth == 1; }

 private:
  Extended* savedStepVector_;
};

Boolean HasIntegrals(const BlockRec& block) {
  if (block.NEqnIntegralVars > 0) return true;
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
    if (e->FirstIntegral) return true;
  return false;
}

// Neither a table run nor an analysis tool owns the calculation.
Boolean StandaloneSolve() { return TableRunNo < 1 && !MinMaxRunning && !UncertaintyRunning; }

// Every block's entries go back to the pool. The main program becomes
// current, unless keepCurrent (after an error the failing program block stays
// current for the message and the Debug window).
void FreeAllEntries(Boolean keepCurrent) {
  BlockRec* current = CurrentBlock;
  FreeSparseMatrix(nullptr);
  CurrentBlock = keepCurrent ? current : MainBlock;
}

}  // namespace

void SolveWithIntegrals() {
  DerivativeThreshold = DefaultDerivativeThreshold;
  if (ErrorNo > 0) return;
  BlockRec* block = CurrentBlock;
  if (!block) return;
  DriverScope scope;
  // What the functions print in the solve is written whole at its end.
  const TPrintFilesHold printed;
  // Flags left raised by whatever ran before (the user interface) are put
  // aside for the whole solve: each guarded evaluation then finds none to
  // set aside and restore, which would otherwise cost it two more calls.
  FloatingPointGuard earlierFlags;
  NegativeErrorEquation = nullptr;

  if (block->NVarRefNo >= MaxSolvableUnknowns + 1) {
    SetError(TooManyEquationsError);
    return;
  }

  std::vector<Extended> steps;
  try {
    steps.assign(static_cast<std::size_t>(block->NVarRefNo) + 1, 0);
  } catch (const std::bad_alloc&) {
    SetError(OutOfMemoryError);
    ShowAlert(GetMessageText(OutOfMemoryError), 0, true);
    return;
  }
  StepVector = steps.data();
  if (block->Tag == 0 && scope.Outermost()) FirstNotConvergedBlock = 0;

  WorkNumberFormat = DecForm{0, 5};

  const Boolean ownWindow = block->Tag == 0 && StandaloneSolve();
  if (ownWindow && !ProgressDlg) OpenProgressWindow(!(MacroDisplayOff || HideWindows || DiagramAnimation));

  if (HasIntegrals(*block)) {
    SolveBlocksWithIntegrals();
  } else {
    if (ProgressDlg) ProgressDlg->Integrating = false;
    SolveBlocks(-1, 32766);
  }

  if (!AbortFlag && ErrorNo <= 0 && ownWindow && ProgressDlg) {
    ProgressDlg->ShowIt = true;
    ProgressDlg->AllDone = true;
    ProgramMaxResidual();
    ProgressDlg->Draw();
    ProgressDlg->WaitEvent();
  }

  Boolean freed = false;
  if ((block->Tag == 0 || ErrorNo > 0) && StandaloneSolve()) {
    ReleaseProgressWindow();
    // A nested solve only marks the entries: its caller may be walking them.
    FreeAllEntries(ErrorNo > 0);
    freed = scope.Outermost();
  }
  // The outermost solve frees what nested solves could not.
  if (scope.Outermost()) {
    if (SparseFreePending && !freed) FreeAllEntries(true);
    SparseFreePending = false;
    // The next solve takes its entries in address order again.
    OrderSparseNodePool();
  }
}

void ProgramMaxResidual() {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  Extended largest = 0;
  for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn)
    if (std::fabs(e->Res) > std::fabs(largest)) largest = e->Res;
  block->MaxRes = largest;
}
