// The new-plot dialog's engine half: what the dialog offers (the columns,
// rows and proposed limits of the chosen table), the curve made from two
// columns with its axis titles, and the OK command that checks the entries,
// makes one curve per chosen Y column, records the macro lines and adds the
// legend and label texts. The dialog (plots/ui/TPlotSetup) only moves
// control contents in and out; the macro language drives the same state
// without a dialog.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"
#include "plots/records/PlotRecords.h"

struct TDataLink;

// One item of the X or Y list.
struct PlotSetupColumn {
  std::string Name;               // Parametric/Integral: the variable's name; else the title up to its first CR
  std::string Units;              // Parametric/Integral: the variable's units; else the title after its first CR
  Boolean IsText = false;         // a string column
  Integer VarNo = 0;              // Parametric/Integral: the variable number; Lookup/Arrays: the position (1-based)
  const TDataLink* Link = nullptr;  // the column in the table's chain
  DecForm Form;                   // its display format (Parametric: its variable's)
};

// The dialog's state: the opening flags, the chosen table, the curve being
// prepared and the store of the plot's existing scales. Index 0 of the
// two-entry arrays is X (or the first scale), 1 is Y (or the second).
struct PlotSetupState {
  // Opening flags.
  Boolean isBarPlot = false, IsOverlay = false, isPolarPlot = false;
  Boolean isNewPlot = true;
  MultiplePlotRec* MPRPtr = nullptr;  // the plot that receives the curves
  Integer HoldFrontPlot = 0;          // the plot shown at opening, 0 without plots
  Integer StartPlotNo = 1;            // number of the first new curve

  // The table.
  Integer TN = 1;                     // 1 Parametric, 2 Lookup, 3 Arrays, 4 Integral
  Integer TableIDBoxIndex[5] = {};    // the remembered tab per kind (1..4)
  Integer FirstPt = 1, LastPt = 1;    // the proposed rows (as the spin edits show them)
  Integer SpinMin = 1, SpinMax = 1;   // the spin edits' range
  std::vector<PlotSetupColumn> Columns;  // the X and Y lists (both list the same columns)

  // The curve being prepared and the last curve made.
  PlotInfoRec aPlotInfo;
  PlotInfoRec* PlotInfoPtr = nullptr;
  Integer Offset = 0;                 // Arrays: 1 - first array index
  Boolean doPlotDataWarnings = true;  // ask about missing data (cleared by Yes)
  Boolean WantPointIDs = false;       // "Show array indices"
  std::vector<Integer> PointID;       // array index of each point of the last curve
  const TDataLink* StringDataLink[2] = {};
  PlotTextRec* XAxisTextPtr = nullptr;

  // Automatic limits last proposed, per axis (the macro language reads them).
  Extended tMinV[2] = {}, tMaxV[2] = {}, tIntervalV[2] = {};
  Integer MajorTicksMacro = 5;

  // The plot's existing scales: [0] the lower X / left Y, [1] the upper X /
  // right Y.
  Extended XScaleMin[2] = {}, XScaleMax[2] = {}, XScaleInt[2] = {};
  Extended YScaleMin[2] = {}, YScaleMax[2] = {}, YScaleInt[2] = {};
  Integer XScaleTicks[2] = {}, YScaleTicks[2] = {};
  DecForm XScaleForm[2], YScaleForm[2];
  Byte XLogLinear[2] = {}, YLogLinear[2] = {};
  Boolean HasX2Scale = false, HasY2Scale = false;
  Integer YScaleInd = 1;              // 2 while the existing right scale is shown
};

// ---- What the dialog offers ----

// The columns of the current table of kind tn (empty without one).
std::vector<PlotSetupColumn> PlotSetupColumns(Integer tn);
// The proposed first and last rows and the spin range of the kind's current
// table: Parametric the last run range, Lookup and Integral every row,
// Arrays in array indices; trailing rows empty in every column dropped.
void SetRows(PlotSetupState& s);
// Whether a curve over column colNo (1-based position) as X may be smoothed:
// its values strictly monotonic (never for a bar plot).
Boolean OktoSmooth(const PlotSetupState& s, Integer colNo);
// Whether "Show error bars" applies: a Parametric table showing
// uncertainties whose X or first Y column has some.
Boolean ErrorBarsAvailable(const PlotSetupState& s, Integer xItem, Integer firstYItem);
// The colour "Auto" gives the first new curve (the next ones follow it):
// on an overlay the colour after the plot's last curve's.
SmallInt FirstAutoColor(const PlotSetupState& s);
// Reads the plot's curves into the scale store (the overlay's opening) and
// returns the last curve (nullptr without curves); sets StartPlotNo,
// YScaleInd and, from the last curve, TN.
PlotInfoRec* ReadExistingScales(PlotSetupState& s);
// The symbol size of a new bar curve.
inline constexpr Integer BarSymbolSize = 12;
struct AxisScaleProposal {
  Extended Min = 0, Max = 0, Interval = 0;
  Integer MajorTicks = 5, Digits = 0;
  DecForm Form;
  Boolean NoData = false;  // the Min box shows "No data."
};
// The automatic scale of axis (0 X, 1 Y) over the X item or the selected Y
// items (0-based) of the kind's current table, every row: tMinV, tMaxV,
// tIntervalV and MajorTicksMacro follow (tMinV keeps the empty marker when
// there is no data). A bar plot's X scale holds its first and last bars whole.
AxisScaleProposal MinMax(PlotSetupState& s, int axis, const std::vector<Integer>& items, Boolean logarithmic);

// ---- The curve ----

// Texts and answers the engine needs from the window.
struct PlotSetupHost {
  // Message 429's question (argument as ReadCurvePoints builds it): true to go on.
  std::function<Boolean(const std::string& argument)> AskMissingData;
  // The Y-axis title of several columns: true with the (edited) text, false on Cancel.
  std::function<Boolean(std::string& title)> AskYAxisTitle;
  // Message 583: true to allocate the variable.
  std::function<Boolean(const std::string& name, const std::string& role)> AskAllocateVariable;
  // The label spacing of a text X column: true with the rows to skip, false on Cancel.
  std::function<Boolean(Integer& skip)> AskLabelSkip;
  // The width in pixels of a label drawn in the "Axis Labels" font, size
  // and style (unscaled: the engine takes 9/10 of it).
  std::function<Integer(const std::string& text)> LabelTextWidth;
};

// Makes the curve aPlotInfo describes in plot: the points, the table link,
// and the axis titles of a first curve or a new second scale. False, with the
// message shown and the curve withdrawn.
Boolean NewPlotLine(PlotSetupState& s, MultiplePlotRec& plot, const PlotSetupHost& host);

// ---- The OK command ----

// The contents of the dialog's controls when OK is pressed.
struct PlotSetupControls {
  std::string TabName, Description;
  Boolean PrintDescription = false;
  Integer XItem = 0;                   // 0-based
  std::vector<Integer> YItems;         // 0-based, list order
  Integer XScaleChoice = 0, YScaleChoice = 0;  // 0 lower/left, 1 upper/right
  Boolean XScaleBoxShown = false, YScaleBoxShown = false;
  std::string MinX, MaxX, IntervalX, MinY, MaxY, IntervalY;
  Boolean MinXEnabled = true, MaxXEnabled = true, IntervalXShown = true, IntervalXEnabled = true;
  Boolean MinYEnabled = true, MaxYEnabled = true, IntervalYShown = true, IntervalYEnabled = true;
  Boolean LogX = false, LogY = false, GridX = true, GridY = true;
  std::string XStyle = "A", XDigits = "3", YStyle = "A", YDigits = "3";  // the style and digits captions
  Integer Segments = 12;               // polar
  Boolean Radians = false;             // polar: "rad"
  Integer FirstRow = 1, LastRow = 1;   // the spin edits (as shown)
  Boolean SplineChecked = false, SplineEnabled = false;
  Boolean AutoUpdate = false, Legend = false, ShowArrayIndices = false, ErrorBars = false;
  Integer LineItem = 1, SymbolItem = 0, BarItem = 1, ColorItem = 0;
  Boolean AutoSymbol = false, AutoColor = false;
  Boolean AxisLabelsShown = false, AxisLabelsEnabled = false;  // the "Axis Labels" group
  Integer LabelFont = 0, LabelSize = 12, LabelStyle = 0, LabelOrientation = 0;  // item indices
};

// Which control gets the focus when the dialog stays open.
enum class PlotSetupField { None, FirstRow, LastRow, MinX, MaxX, IntervalX, MinY, MaxY, IntervalY };

struct PlotSetupOkResult {
  Boolean Done = false;                // the dialog closes with OK
  PlotSetupField Focus = PlotSetupField::None;
  Integer CurvesMade = 0;
};

// The OK command: every check before the first curve, then one curve per Y
// item; the macro lines when recording; legends, the Y title of several
// columns, text labels, the plot's caption and description.
PlotSetupOkResult PlotSetupOk(PlotSetupState& s, const PlotSetupControls& c, const PlotSetupHost& host);

// ---- Pieces the macro language and the tests use ----

// Minor ticks of an interval divided into majorTicks: 1, or m - 1 for the
// first m of 9..3 whose interval / m has one significant digit.
Integer MinorTicksFor(Extended interval, Integer majorTicks);
