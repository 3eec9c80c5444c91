// The unit check of one equation. The checker itself belongs to the units
// subsystem, which installs it; until then no check runs and callers that
// report unit problems leave their report out rather than claim the units
// are consistent.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Checks the units of one equation (funcNo 0 for a block equation) and leaves
// the result in its UnitsOK (0 consistent, above 0 a problem); ErrorNo 0 when
// consistent, else the problem's message. Without an installed checker:
// error 100 saying so, UnitsOK untouched.
void CheckUnits(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean sw);

using UnitCheckHandler = void (*)(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean sw);
void InstallUnitChecker(UnitCheckHandler handler);
// A checker is installed.
Boolean UnitCheckAvailable();
