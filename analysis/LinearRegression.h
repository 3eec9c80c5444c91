// Linear regression of one table column on powers of up to nine others and
// their cross terms: the term table and its equation text, the normal
// equations from the cells, their solution and the fit statistics; and what
// the regression dialog shows of them (statistics texts, the predicted
// against measured plot and its square axis scale).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct MultiplePlotRec;
struct PlotInfoRec;

constexpr Integer RegressionMaxVars = 9;
constexpr Integer RegressionMaxOrder = 6;
// The highest term index; reaching it means the form has too many terms.
constexpr Integer RegressionMaxTerm = 101;
constexpr Integer RegressionTerms = RegressionMaxTerm + 1;

// The cell of column (1-based) at a stored row; found false when the table
// has no such column.
using RegressionCellReader = std::function<Extended(Integer column, Integer row, Boolean& found)>;

// The reader of the current table of a kind (1..4); nil without one.
RegressionCellReader TableCellReader(Integer kind);

// The rows a table of the kind offers: first..last shown at first, the boxes
// limited to lowest..highest; Offset turns a row into its stored row. A
// Parametric table offers the runs of its last solution when it has them,
// an Arrays table its array indexes.
struct RegressionRowRange {
  Integer First = 1, Last = 0, Lowest = 1, Highest = 0, Offset = 0;
};
RegressionRowRange RegressionRows(Integer kind);

class TLinearRegression {
 public:
  TLinearRegression();

  // ---- the choices ----
  Integer PolyOrder = 2;                 // 0..6
  Boolean doCrossTerms = false;
  Integer DepVar = 0;                    // 0-based index into ColumnNames
  std::vector<Integer> IndepVar;         // 0-based indexes, in list order; a tenth and later are ignored
  std::vector<std::string> ColumnNames;  // the column list: index + 1 is the column number
  Integer FirstPt = 1, LastPt = 0;       // rows as the user numbers them
  Integer Offset = 0;                    // added to a row to reach the stored row
  RegressionCellReader Cell;
  std::string TableName;                 // names the table in the message of a missing column

  // ---- the model ----
  Integer NCoef = 0;                     // terms 0..NCoef
  Integer IVPower[RegressionTerms][RegressionMaxVars + 1];  // [term][variable 1..9]
  Boolean Exclude[RegressionTerms];
  Extended A[RegressionTerms];
  Extended StdError[RegressionTerms];
  Extended Bias = 0, RMS = 0, R2 = 0;    // R2 in percent; not set when all Y are equal
  std::string Buffer;                    // the equation text

  // The term table and Buffer from the choices. useCoef: the fitted values
  // stand for a0, a1, ... and excluded terms are left out; without it every
  // exclusion is cleared.
  void MakeEqn(Boolean useCoef);
  // The number of independent variables taken (at most nine).
  Integer NIndVar() const;
  // Indicator 0 the dependent column, v the v-th independent one, at row k.
  // A cell not set is error 429 naming row and column, a missing column
  // error 161; both read as -998.
  Extended Value(Integer indicator, Integer k);
  // The product of the term's powers at row k; -999 once an error is set.
  Extended TermValue(Integer term, Integer k);
  Extended YPredicted(Integer k);
  // Fits rows FirstPt..LastPt. False with the error set (418, 429, 161,
  // 384) and the coefficients and statistics as they were.
  Boolean DoFit();
  // Terms 0..NCoef not excluded.
  Integer ActiveTerms() const;
  Integer Points() const { return LastPt - FirstPt + 1; }
};

// The text a fitted coefficient has in the equation: exponential, eight
// decimals (1.25 -> "1.25000000E+00").
std::string RegressionCoefText(Extended value);

// ---- typed entries ----
// The polynomial order from its box: false with the message text (437, 438)
// and order unchanged unless it is a whole number 0..6.
Boolean ReadRegressionOrder(std::string_view text, Integer& order, std::string& message);
// The row range from the First Row and Last Row boxes: whole numbers with
// lowest <= first, first <= last - 2 and last <= highest. On failure field
// is the box to correct (0 first, 1 last: a last row that leaves no three
// rows, or lies beyond the table), message the text, and first and last
// unchanged.
Boolean ReadRegressionRows(std::string_view firstText, std::string_view lastText, Integer lowest, Integer highest,
                           Integer& first, Integer& last, Integer& field, std::string& message);

// ---- the statistics window ----
std::string RegressionPointsText(const TLinearRegression& m);  // "No. points = 8"
std::string RegressionRmsText(const TLinearRegression& m);     // "rms = 8.3271E-03"
std::string RegressionBiasText(const TLinearRegression& m);
std::string RegressionR2Text(const TLinearRegression& m);      // "R^2 = 100.00%"
// A value or standard-error cell: "  *****" for a value not set.
std::string RegressionCellText(Extended value);
// The selected cells as clipboard text: rows joined by CR LF, cells by tab.
std::string RegressionCopyText(const std::vector<std::vector<std::string>>& cells);

// ---- the predicted against measured plot ----
struct RegressionScale {
  Extended Min = 0, Max = 0, Interval = 0;
  Integer Intervals = 5;
  Integer Decimals = 3;
};
// The one scale both axes take for data from dataMin to dataMax.
RegressionScale RegressionAxisScale(Extended dataMin, Extended dataMax);

// Names and units of the dependent column for the plot.
struct RegressionPlotNames {
  std::string Name;        // the dependent column's name
  std::string UnitsLabel;  // "[kPa]", "[]" or empty
};
// The units label of a column: Parametric and Integral the variable's units
// in brackets (an empty pair without units); Lookup and Arrays the title
// after its first carriage return with its own brackets dropped, and no
// label without one.
std::string RegressionUnitsLabel(Integer kind, std::string_view variableUnits, std::string_view title);

// The data curve and, behind it, the line of perfect correlation, appended
// to plot with one scale on both axes, and the two axis titles. False with
// the error set (452 beyond the points a curve holds, or a cell that cannot
// be read) and nothing added.
Boolean AddRegressionPlot(MultiplePlotRec& plot, TLinearRegression& m, const RegressionPlotNames& names);
// The plots make it, and they stand above the analysis: AddRegressionPlot
// runs what they install at start (InstallPlotServices); unset, it refuses
// with an error saying so. Gives the one it replaces.
using RegressionPlotMaker = Boolean (*)(MultiplePlotRec& plot, TLinearRegression& m,
                                       const RegressionPlotNames& names);
RegressionPlotMaker SetRegressionPlotMaker(RegressionPlotMaker make);
