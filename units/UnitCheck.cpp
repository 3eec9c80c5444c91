/*
 * Forwards unit checks to the one handler installed at run time; installing nullptr makes them
 * unavailable again.
 */
#include "units/UnitCheck.h"

#include "core/ErrorState.h"
#include "core/MessageTable.h"

namespace {
UnitCheckHandler installedChecker = nullptr;
}  // namespace

void InstallUnitChecker(UnitCheckHandler handler) { installedChecker = handler; }

Boolean UnitCheckAvailable() { return installedChecker != nullptr; }

void CheckUnits(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean sw) {
  // Without a handler the equation stays untouched and the caller finds ExplainedError set.
  if (!installedChecker) {
    ErrorText = "The unit check cannot be evaluated: this part of ZOV is not available.";
    SetError(ExplainedError);
    return;
  }
  installedChecker(equation, helpContext, funcNo, sw);
}
