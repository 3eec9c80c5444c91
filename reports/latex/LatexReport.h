// The LaTeX report of a model: one .tex document holding the Diagram window
// as a picture, the equations, the solution, the tables, the plots as
// pictures and the text of the Report window, in that order.
//
// The writer works on plain records that the user interface fills from the
// model (the solution tabs, tables and plots live on higher floors); it
// applies the rules of what is shown and how, so that everything it writes is
// decided here. Pictures are written through the functions it is given.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"
#include "reports/latex/LatexSettings.h"

namespace latex {

// One variable of a solution table (a block variable, key variable, module
// local or function parameter).
struct LatexReportEntry {
  std::string Name;
  Extended Value = 0;
  Extended HoldValue = 0;  // shown instead of Value when Value is the unknown marker -9999
  DecForm DisplayF;
  std::string Units;
  Integer Show = 1;  // packed display code; 0 hidden
  Boolean IsString = false;
  std::string StringValue;       // the text of a string variable
  std::string Uncertainty;       // "\pm ..." of the variable, empty for none
  std::string KeyDescription;    // key variables
  Extended UncertaintyValue = 0; // uncertainty results: the variable's own uncertainty
  Boolean RelativeUncertainty = false;
};

// One measured variable X of a calculated variable Y.
struct LatexUncertaintyTerm {
  LatexReportEntry X;
  Extended Partial = 0;  // dY/dX
};
struct LatexUncertaintyResult {
  LatexReportEntry Y;
  std::vector<LatexUncertaintyTerm> Terms;
};

enum class LatexVariablesKind { Block, KeyVariables, Uncertainty, Module, Function };

// One tab of the Solution window as a longtable.
struct LatexVariablesTable {
  LatexVariablesKind Kind = LatexVariablesKind::Block;
  std::string BlockName;   // subprogram, module, function or procedure name; empty for Main
  Boolean Procedure = false;
  Integer Instance = 0;    // module call number
  std::string CallStatement;
  // Block: the block's variables in alphabetical order (hidden ones too);
  // module: its locals under their local names; function: its parameters.
  std::vector<LatexReportEntry> Items;
  std::vector<LatexUncertaintyResult> Uncertainty;
};

struct LatexSolution {
  Integer TabCount = 1;  // tabs of the Solution window
  Boolean ShowLocal = false;
  Boolean UseArrayWindow = false;
  std::vector<LatexVariablesTable> Tables;  // the selected tabs in order
};

struct LatexTableColumn {
  std::string Title;     // name, a carriage return and the units in brackets
  std::string VarUnits;  // Parametric: the units of the column's variable
  std::string AutoUnits; // Arrays: units the column's variable took automatically
  std::vector<std::string> Cells;  // text of rows 1.. (the sum row last); " " for an empty cell
  std::vector<Boolean> Entered;    // Parametric: the cell was entered
  Integer BackColour = 0;
};

struct LatexTable {
  Integer Kind = 1;  // 1 Parametric, 2 Lookup, 3 Arrays, 4 Integral
  std::string Name, Description;
  Integer Rows = 0;         // NR
  Boolean SumRow = false;   // Parametric with a sum row after the rows
  Integer FirstRowNumber = 1;
  std::vector<LatexTableColumn> Columns;
  std::vector<Integer> RowColours;  // row r at [r - 1]; may be shorter
};

struct LatexPlot {
  Integer Number = 1;  // from 1, in the plot window's order
  std::string Caption;
  std::string Description;  // empty unless it is to be printed
};

// What the report holds, read from the model.
struct LatexReportContent {
  std::string Equations;  // the equations text, lines ended by CR LF
  Boolean HasDiagram = false;
  Boolean HasSolution = false;
  LatexSolution Solution;
  std::vector<LatexTable> Tables;  // selected tables by kind: Arrays, Parametric, Integral, Lookup
  std::vector<LatexPlot> Plots;    // selected plots
  std::string ReportText;          // plain text of the Report window with its marks
  std::array<Integer, 2> PrintHiliteTable{0, 0};    // entered, calculated: 1 bold, 2 italic
  std::array<Integer, 2> HiliteTableColorNo{0, 0};  // entered, calculated
  // Write a picture file (native path) with the JPEG quality in colour or
  // grey; false when it could not be written.
  std::function<bool(Integer plotNumber, const std::string& native, Integer quality, Boolean colour)> WritePlot;
  std::function<bool(const std::string& native, Integer quality, Boolean colour)> WriteDiagram;
};

struct LatexReportOptions {
  LatexSettings Settings;  // file name, title, page, columns, widths, colour
  Boolean Diagram = true, Equations = true, Solution = true, Report = true;
};

struct LatexReportResult {
  std::int32_t IoCode = 0;            // 0, or why the .tex file could not be written
  std::string TexNative;
  std::vector<std::string> Pictures;  // native paths of the picture files written
  std::string DiagramPicture;
};

// Writes the report to the options' .tex file through a temporary file
// renamed over it; the folder of the file is made when missing (one level).
// The current folder is as it was afterwards.
LatexReportResult LatexReport(const LatexReportOptions& options, const LatexReportContent& content);

// The text of the report; pictures are written into pictureFolder (native).
std::string LatexReportText(const LatexReportOptions& options, const LatexReportContent& content,
                            const std::string& pictureFolder, LatexReportResult& result);

// The section writers, appending lines ended by "\n".
void WriteSolutionSection(std::string& out, const LatexSolution& solution, const LatexSettings& s);
void WriteVariablesTable(std::string& out, const LatexVariablesTable& table, const LatexSolution& solution,
                         const LatexSettings& s);
// prefix + name + "=" + value + " \rm" + units + suffix, without a line end.
std::string VariableEntryText(const LatexReportEntry& e, Boolean color);
std::string EntryUnitsText(const std::string& units, Boolean color);
void WriteTable(std::string& out, const LatexTable& table, const LatexReportContent& content,
                const LatexSettings& s);
// The report text converted (without its heading).
std::string ReportTextToLaTeX(std::string_view text);
// "my-model.tex" -> "mymodel" + suffix: the picture file names.
std::string PictureFileName(std::string_view texName, std::string_view suffix);
// The picture width: the text and its unit when the text is a number, else "6in".
std::string PictureWidth(const std::string& width, const std::string& units);

}  // namespace latex
