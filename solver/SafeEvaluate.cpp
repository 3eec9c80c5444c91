#include "solver/SafeEvaluate.h"

#include <cfenv>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ServiceState.h"
#include "solver/Evaluator.h"

Integer& InJacobian = JacobianEvalDepth;

namespace {
constexpr int WatchedFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}  // namespace

// Clearing and restoring the flag state is costly, so only the watched flags
// are touched, and only when set.
FloatingPointGuard::FloatingPointGuard() : saved_(fetestexcept(WatchedFlags)) {
  if (saved_) feclearexcept(saved_);
}

FloatingPointGuard::~FloatingPointGuard() {
  if (mapped_) {
    // MapToError cleared what was raised since: only the earlier flags return.
    if (saved_) feraiseexcept(saved_);
    return;
  }
  int now = fetestexcept(WatchedFlags);
  if (now != saved_) {
    feclearexcept(now);
    if (saved_) feraiseexcept(saved_);
  }
}

Boolean FloatingPointGuard::MapToError() {
  int raised = fetestexcept(WatchedFlags);
  if (raised) feclearexcept(raised);
  mapped_ = true;
  if (raised == 0 || ErrorNo > 0) return false;
  SetRaisedFlagsError(raised);
  return true;
}

void SetRaisedFlagsError(int raised) {
  // An invalid operation is usually the consequence of an earlier overflow or
  // division by zero, so those name the fault first.
  if (raised & FE_OVERFLOW)
    SetError(OverflowFault);
  else if (raised & FE_DIVBYZERO)
    SetError(DivisionByZeroFault);
  else
    SetError(InvalidOperationError);
}

Extended SafeEvaluate(EquationRecHndl eqn) {
  FloatingPointGuard guard;
  Extended r = EvaluateEquation(eqn, 0);
  if (guard.MapToError()) return 1.0;
  return r;
}
