// The road to a min/max run: the degrees-of-freedom check, the choices the
// Min/Max dialog offers and checks, and the macro line it records. The run
// itself is analysis/MinMaxRun.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Types.h"

// Columns of the current Parametric table entered in the run whose variable
// the model uses.
Integer CountTableInputs(Integer run);
// True when a min/max run may start; otherwise the error has been shown
// (ShowMinMaxError) and MinMaxMode is cleared. Stores the degrees of freedom
// in MinMaxSettings.DegreesOfFreedom (and DegreesOfFreedom). Leaves the main
// block's equations blocked.
Boolean CheckDegreesOfFreedom(Boolean forTable);
// Installs the degrees-of-freedom check (not for a table) and RunMinMax as
// the min/max steps of the solve road (frontend/MinMaxServices.h). Called
// where the engine is set up, before any compile.
void RegisterAnalysisWithFrontEnd();
// The pending error with " Show Debug information?" in a Yes/No error box;
// Yes opens the Debug window on the main block. Clears MinMaxMode and the
// error.
void ShowMinMaxError();

// ---- the dialog's lists ----------------------------------------------------------

// The variables the dialog offers (main-block numbers, sorted by upper-case
// name): the unknowns not fixed by a square block of two or more equations;
// in table mode the Parametric table's columns of such variables whose cell
// in RunRangeFirst is not entered.
std::vector<Integer> MinMaxCandidates(Boolean tableMode);
// A module variable "@n\x" shown with the block's name in place of "@n".
std::string DisplayVarName(const std::string& name);

// "Select n independent variable" with "s" for more than one.
std::string SelectIndependentText(Integer degreesOfFreedom);

// Every chosen variable has bounds (linked or set, the lower at or below the
// upper when neither is linked). While they do, a guess outside them becomes
// their midpoint.
Boolean CheckBoundsSet(const std::vector<Integer>& varNos);
// Message 240 without its question, where nobody can answer it (a macro).
std::string BoundsNotSetStatement();

// The option that names the method code for that many independent
// variables, as the commands write it ("/Method=Golden", "/DIRECT").
std::string MinMaxMethodOption(Integer method, Integer independents);
// The recorded command of the current settings: MINIMIZE, MAXIMIZE or their
// TABLE forms, the method, the table and rows in table mode, the objective
// and the independent variables (at most 255 characters).
std::string MinMaxCommandLine(Boolean tableMode, const std::string& tableName);

// The words of a MINIMIZE, MAXIMIZE, MINIMIZETABLE or MAXIMIZETABLE command:
// options ("/Method=word", "/DIRECT", "/Table='name'", "/Rows=a..b") may stand
// anywhere; the first other word is the objective, the rest the independent
// variables. Keywords and option words are matched without regard to case;
// names are kept as written.
struct MinMaxCommandWords {
  Boolean Maximize = false;
  Boolean Table = false;
  Integer Method = 0;  // 0: the stored method stays
  std::optional<std::string> UnknownMethod;  // a "/Method=" word that names no method, as written
  Boolean HasTableName = false;
  std::string TableName;
  Boolean HasRows = false;
  Integer FirstRun = 1, LastRun = 1;  // as written, rounded; see ClampCommandRows
  std::string Objective;
  std::vector<std::string> Independents;
};
// False when the statement's first word is none of the four keywords.
Boolean ParseMinMaxCommand(const std::string& statement, MinMaxCommandWords& words);
// The written run range fitted to a table of `rows` rows: each end into
// 1..rows, the first lowered to the last when above it.
void ClampCommandRows(Integer rows, Integer& first, Integer& last);

// The genetic controls' slider positions and values.
Integer IndividualsSliderPosition(Integer individuals);  // 4..9
Integer GenerationsSliderPosition(Integer generations);  // smallest p >= 1 with 8 * 2^p >= n
