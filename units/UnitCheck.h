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

// While one lives, the units an automatic setting would give an operand are
// worked out once for each unit text: for a pass over many equations in which
// the units list does not change.
class UnitsToGiveMemo {
 public:
  UnitsToGiveMemo();
  ~UnitsToGiveMemo();
  UnitsToGiveMemo(const UnitsToGiveMemo&) = delete;
  UnitsToGiveMemo& operator=(const UnitsToGiveMemo&) = delete;
};

// While one lives, each equation's check without a suggested fix is kept and
// given again by later passes (the next solve's, the Solution window's, the
// Residuals window's) for as long as the model is not compiled again and
// nothing else the check reads changes: the units of variables, function
// parameters and constants, string values, the unit system, the units list.
// A model of plain arithmetic without any units is clean without a walk.
class UnitCheckPass {
 public:
  UnitCheckPass();
  ~UnitCheckPass();
  UnitCheckPass(const UnitCheckPass&) = delete;
  UnitCheckPass& operator=(const UnitCheckPass&) = delete;
  // The model is plain arithmetic without units: no check can find anything.
  Boolean NothingToFind() const;

 private:
  UnitsToGiveMemo memo_;
};
// Drops the kept checks, for an input no pass can see change (a Lookup
// table's column units).
void ForgetUnitCheckResults();
// Equations walked by the check so far.
Cardinal UnitCheckWalkCount();

// Rewrites line lineNo (from 1) of the Equations window: the first
// occurrence of textB becomes "(textB)*convert(unitsB,unitsA)", or, without
// one, that of textA "(textA)*convert(unitsA,unitsB)".
void InsertConvertInEquation(Integer lineNo, const std::string& textA, const std::string& textB,
                             const std::string& unitsA, const std::string& unitsB);

// Installs the units list loader, CONVERT's factors and the unit checker.
void InstallUnitServices();

// The check of the table functions reads the columns of the tables: lookup
// files, the tabs of the Lookup window and the Parametric table. The tables
// sit above the units and install these at start-up (tables/LookupFiles);
// until then no table is found (error 66).
struct UnitCheckTableServices {
  // The identifier of the table a name stands for (a string variable's text
  // first), as a table function's argument opens it; 0 with the error set
  // when there is none.
  Integer (*TableOfName)(const std::string& name) = nullptr;
  // The table of the identifier exists: a tab of the Lookup window
  // (-1..-1000, 0 its current one), the Parametric table (-1001) or an open
  // lookup file (any other).
  Boolean (*TableExists)(Integer tableID) = nullptr;
  // ColumnNumberFromString of pool string s in that table.
  Extended (*ColumnNumber)(Integer s, Integer tableID) = nullptr;
  // The units of a column of numbers as its table gives them: a file's
  // column units, the units line of a Lookup window column's title, the
  // units of a Parametric column's variable; "" for a column of strings or
  // one that does not exist.
  std::string (*ColumnUnits)(Integer tableID, Integer column) = nullptr;
};
extern UnitCheckTableServices UnitCheckTables;
