/*
 * Walks the equation chains of the main block and the called subprograms, judging the residuals
 * already stored there without evaluating anything again. The first failure ends the walk. Because
 * the alert path clears the error number, ResidualCheckFailed carries the verdict on until
 * SolveFailed consumes it.
 */
#include "solver/ResidualCheck.h"

#include <cmath>

#include "compiler/CompileEnvironment.h"
#include "core/UiHost.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "solver/SolverState.h"

void (*ShowDebugWindowForBlock)(BlockRec* block) = nullptr;

namespace {

constexpr int ErrorAlertKind = 0;
constexpr int YesNoErrorAlertKind = 3;

Boolean IsChecked(const BlockRec& block) {
  if (&block == MainBlock) return true;
  return block.isSubProgram && block.inUse && block.CallNo > 0 && !block.isPrivate;
}

// One test is enough: with tolerance 1E-6, a relative residual of 0.5 still passes when the
// absolute one is at most 1E-9, and so does a Res still at NotSetValue.
Boolean Passes(const EquationRec& e, Extended tolerance) {
  return std::fabs(e.RelRes) <= tolerance || e.Res == NotSetValue || std::fabs(e.Res) <= tolerance / 1000;
}

}  // namespace

void CheckResiduals(Boolean quiet) {
  const Extended tolerance = ActiveStopCriteria.ResidTol;
  ResidualCheckFailed = false;
  for (BlockRec* block : BlockList) {
    if (!block || !IsChecked(*block)) continue;
    for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn) {
      if (AbortFlag) return;
      // Set before the test, so that after a failure it names the offending equation.
      block->LastEqnHndl = e;
      if (Passes(*e, tolerance)) continue;

      SetError(ConstrainedEquationError);
      ResidualCheckFailed = true;
      if (quiet) return;
      // The offer of more information is put only to a person who can take it.
      if (CompileEnv().DistributableProgram() || !Ui().PersonCanAnswer(Asking::Person)) {
        ShowAlert(GetMessageText(ConstrainedEquationError), ErrorAlertKind, true);
      } else {
        const std::string text = GetMessageText(ConstrainedEquationError) + GetMessageText(MoreInformationQuestion);
        if (ShowAlert(text, YesNoErrorAlertKind, true) == mrYes && ShowDebugWindowForBlock)
          ShowDebugWindowForBlock(block);
      }
      SolutionConverged = false;
      ErrorNo = 0;
      ErrorHelpContext = 0;
      return;
    }
  }
}

bool SolveFailedWith(Integer errorNo) { return errorNo > 0 || ResidualCheckFailed; }

bool SolveFailed() {
  // An error already pending is kept; only a failure whose number was cleared is raised again.
  if (ErrorNo <= 0 && ResidualCheckFailed) SetError(ConstrainedEquationError);
  // Read once: a later run that solves nothing must not fail on it.
  ResidualCheckFailed = false;
  return ErrorNo > 0;
}
