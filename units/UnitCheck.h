// The unit check of one equation. The checker itself belongs to the units
// subsystem, which installs it; until then no check runs and callers that
// report unit problems leave their report out rather than claim the units
// are consistent.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

#include <string>

// Checks the units of one equation (funcNo 0 for a block equation) and leaves
// the result in its UnitsOK (0 consistent, above 0 a problem); ErrorNo 0 when
// consistent, else the problem's message. Without an installed checker:
// error 100 saying so, UnitsOK untouched.
void CheckUnits(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean sw);

using UnitCheckHandler = void (*)(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean sw);
void InstallUnitChecker(UnitCheckHandler handler);
// A checker is installed.
Boolean UnitCheckAvailable();

// The check itself: walks the equation's code with a stack of operand units
// and leaves the first inconsistency in the error state (0 when none, or
// when the equation is not checked). helpContext is attached to the unit
// messages; suggestFix lets a factor mismatch rewrite the equation's line
// with a CONVERT. Does not store UnitsOK.
void CheckEquationUnits(EquationRec& equation, Integer helpContext, Integer funcNo, Boolean suggestFix);

// A compound unit string in canonical form: (kJ/kg)*(kg) -> "kJ", kg/kg -> "-".
std::string SimplifyUnitString(const std::string& units);
// The one name of the units list an engineer would write for a compound
// unit text (kg-m^2/s^3 -> W, kJ/s -> kW, kN/m^2 -> kPa): same dimensions
// and the same size, in SI only a 1000-step of the coherent unit. The text
// itself when the list has no such name or the text is one name already.
std::string NamedUnitFor(const std::string& units);

// Rewrites line lineNo (from 1) of the Equations window: the first
// occurrence of textB becomes "(textB)*convert(unitsB,unitsA)", or, without
// one, that of textA "(textA)*convert(unitsA,unitsB)".
void InsertConvertInEquation(Integer lineNo, const std::string& textA, const std::string& textB,
                             const std::string& unitsA, const std::string& unitsB);

// Installs the units list loader, CONVERT's factors and the unit checker.
void InstallUnitServices();

// The check of the table functions reads the units of lookup-file columns.
// The files belong to the tables, which sit above the units and install these
// at start-up (tables/LookupFiles); until then no table is found (error 66).
struct LookupFileRec;
struct UnitCheckTableServices {
  // The open lookup file whose identifier is tableID; nil when none.
  LookupFileRec* (*FileOfTable)(Integer tableID) = nullptr;
  // ColumnNumberFromString of pool string s in the file.
  Extended (*ColumnNumber)(Integer s, LookupFileRec* file) = nullptr;
  // The units of a column of numbers as the file gives them; "" for a
  // column of strings or one that does not exist.
  std::string (*ColumnUnits)(LookupFileRec* file, Integer column) = nullptr;
};
extern UnitCheckTableServices UnitCheckTables;
