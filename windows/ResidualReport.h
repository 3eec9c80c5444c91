// The rows of the Residuals window: every equation of every program block with
// its block number, residuals, unit mark, call count and text, in the order the
// solver solved the blocks. Rows carry the markers below; the window turns them
// into bold and red text on screen and into print fonts on paper.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

constexpr char ResBoldOn = '\x01';
constexpr char ResBoldOff = '\x02';
constexpr char ResRedOn = '\x03';
constexpr char ResRedOff = '\x04';
// Extra of a variable not yet shown bold in any row.
constexpr SmallInt NotShownYet = 32766;

enum class ResidualLineColor { Black, Blue, Red };

struct ResidualLine {
  std::string Text;          // fields separated by tabs, with the markers
  ResidualLineColor Color = ResidualLineColor::Black;
  EquationRecHndl Eqn = nullptr;   // the equation of a row; nil for other lines
  BlockRec* Block = nullptr;
};

struct ResidualReport {
  std::vector<ResidualLine> Lines;
  Boolean HasIntegral = false;   // a red integration variable was shown
  Boolean ShowsUnits = false;    // the Units column is present
};

// The residual column text of value (absolute: a blank or "-" before it).
std::string ResidualText(Extended value, Boolean absolute);

// Composes the whole report. Marks every variable not yet shown and, with the
// Units column, checks every equation's units again. cancelled is asked before
// each row (a cancelled print preview ends the listing). Printed, the notes
// below the main program are left out.
ResidualReport BuildResidualReport(Boolean printing = false, const std::function<bool()>& cancelled = {});

// Prints the report into the current job of the print engine: one row a
// line, the fields at their print columns, the markers as print fonts.
void PrintResidualReport();

// The print columns (in characters) of a row's tab-separated fields.
std::vector<std::pair<Integer, std::string>> ResidualPrintFields(const std::string& row);
