// The X-Y-Z plot set-up's engine half: what the dialog offers (the table
// tabs, the x, y and z lists, the rows, the automatic scale of each axis,
// the 2-D table block) and the OK command that checks the entries, reads
// and grids the data, makes the contour, band or 3-D curves with their
// titles and records the macro line. The dialog (plots/ui/TContourSetup)
// only moves control contents in and out; every message and question goes
// through the core alerts or the host callbacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"
#include "plots/CurveTitles.h"  // FixedVarName: a variable name as an axis title shows it
#include "plots/PlotSetup.h"
#include "plots/XYZCurves.h"
#include "plots/records/PlotRecords.h"

// The plot kinds of the dialog's radio buttons, in their order.
enum class XYZPlotKind : int { Lines = 0, Bands = 1, Gradient = 2, Surface = 3, Points = 4 };

inline constexpr Boolean IsBandKind(XYZPlotKind k) { return k == XYZPlotKind::Bands || k == XYZPlotKind::Gradient; }
inline constexpr Boolean Is3DKind(XYZPlotKind k) { return k == XYZPlotKind::Surface || k == XYZPlotKind::Points; }

// Axes of the set-up: 0 x, 1 y, 2 z, 3 colour (a 3-D surface's colour column).
enum XYZAxisIndex : int { XYZAxisX = 0, XYZAxisY = 1, XYZAxisZ = 2, XYZAxisColour = 3 };

// The z list's column for 2-D table data.
inline constexpr Integer XYZTwoDColumn = -99;

// The gridding methods of the method list, in its order.
enum class XYZMethod : int { RadialBasis = 0, BiQuadratic = 1 };

// The resolution track bar's maximum.
inline constexpr int XYZResolutionMax = 101;

// One column of the x, y and z lists: the X-Y plot set-up's column item
// (name without units, string flag, variable or column number, format).
using XYZColumn = PlotSetupColumn;

// Program-wide kind flags: the macro command that makes X-Y-Z plots sets
// them too, and the plot window reads the two 3-D ones. At most one is set.
struct XYZKindFlags {
  Boolean Banded = false, Surface3D = false, Points3D = false;
};
extern XYZKindFlags XYZPlotKindFlags;
void SetXYZKindFlags(XYZPlotKind kind);

// What the set-up remembers between uses (program-wide, not saved).
struct XYZRememberedSettings {
  Boolean Has = false;             // a plot was made since start-up
  Integer Smoothing = 0;           // track bar position 0..5
  Integer Resolution = 15;         // track bar position 0..101
  Boolean Legend = false;
  Boolean TwoD = false;            // "2-D table data" was chosen
  Integer TableKind = 0;           // 1..4, 0 none
  Integer ListX = -1, ListY = -1, ListZ = -1;  // list indexes, -1 none
  Integer Method = 0;              // XYZMethod
  Integer TableTab = 0;            // tab index of the table kind
};
extern XYZRememberedSettings XYZSetupMemory;
// Back to the start-up state (the flags too).
void ResetXYZSetupMemory();

// What the Minimum, Maximum and Interval edits of one axis show.
struct XYZScaleTexts {
  std::string Min, Max, Interval;
  Boolean NoData = false;           // Min shows message 425 "No data."
  Boolean MinMaxEnabled = true;     // false for the overlaid 3-D point set's ranges
  Integer Digits = 3;               // what the digit panel shows (x and y)
  Integer MajorTicks = 5;
};

// What the dialog shows after activation (FormActivate's engine half).
struct ContourActivation {
  XYZPlotKind Kind = XYZPlotKind::Lines;
  Boolean KindFixed = false;         // overlay: the kind group is disabled
  Boolean Legend = false;
  Integer Method = 0, Resolution = 15, Smoothing = 0;
  Boolean TwoD = false;
  Integer TableTab = 0;              // 0-based
  Integer Item[3] = {0, 1, 2};       // x, y, z list selections (-1 none)
  XYZScaleTexts Scale[3];            // x, y, z edits
  std::string TabName, Description;
  Boolean PrintDescription = false;
};

// The dialog's state. Index 0..3 of the four-entry arrays: x, y, z, colour.
struct ContourSetupState {
  // Opening flags (set by the caller before activation).
  Boolean isUpdate = false, isOverlay = false;
  Boolean inActivate = false;        // while the dialog is being filled
  Boolean doPlotDataWarnings = true; // ask about missing data (cleared by Yes)
  Boolean MacroRunning = false;      // a macro drives the dialog: no 436, no missing-data question, no line recorded

  // The table.
  Integer TN = 1;                    // 1 Parametric, 2 Lookup, 3 Arrays, 4 Integral; 0 none
  Integer TableIDBoxIndex[5] = {};   // the last tab index per kind (1..4)
  std::vector<XYZColumn> Columns;    // the lists' columns of the current table
  Boolean is2D = false;              // "2-D table data"
  Integer FirstPt = 1, LastPt = 1;   // the rows shown (3-column data)
  Integer SpinMin = 1, SpinMax = 1;  // the spin edits' range (1 - Offset .. rows - Offset)
  Integer Offset = 0;                // Arrays: 1 - first array index
  Integer FirstCol = 1, LastCol = 1; // the 2-D block's columns
  Integer MaxPts = 0;                // the table's rows

  // The chosen list items (0-based, -1 none) and the plot kind as the dialog
  // shows them; MinMax reads them.
  Integer Item[4] = {0, 1, 2, -1};
  XYZPlotKind Kind = XYZPlotKind::Lines;
  Boolean LogX = false, LogY = false;
  // The x and y style and digit panels' captions ("A", "F" or "E"; "0".."9").
  std::string StyleCaption[2] = {"A", "A"}, DigitCaption[2] = {"3", "3"};
  Boolean ChoosingColor = false;     // the z list shows a 3-D surface's colour column
  Integer ZAxisValueItemIndex = -1, ZAxisColorItemIndex = -1;

  // Automatic scale per axis; tMinV holds the not-set value for no data.
  Extended tMinV[4] = {}, tMaxV[4] = {};
  Integer MajorTicksMacro = 5;
  // Edited by the user: they decide the macro line's scale options (x, y, z).
  Boolean MinChanged[3] = {}, MaxChanged[3] = {}, IntChanged[3] = {};

  // The plot.
  MultiplePlotRec* MPRPtr = nullptr; // the plot that receives the curves
  Integer HoldFrontPlot = 0;         // the plot current before OK, 0 without
  PlotInfoRec aPlotInfo;             // the template of a new curve
  PlotInfoRec* PlotInfoPtr = nullptr;  // the curve being filled

  // ---- What the dialog offers ----

  // Fills the state for a new plot, an overlay or an update (isUpdate and
  // isOverlay set; MPRPtr the current plot for those two) and tells what the
  // controls show.
  ContourActivation Activate();

  // The kind's tables: fills Columns from its current tab (nothing for 0).
  void FillColumns();
  // Makes tab index (0-based) the kind's current table, remembers it, and
  // refills Columns and the rows; the changed flags are cleared.
  void SelectTab(Integer index);
  // The rows by kind (Parametric the run range, Arrays in array indices,
  // others every row), the spin range, FirstCol and LastCol.
  void SetRows();
  // The names of the list of axis 0..2; without a table the y list holds
  // the main block's variables in alphabetical order.
  std::vector<std::string> ListItems(int axis) const;
  // Whether item of the lists is a string column (cannot be chosen).
  Boolean ItemIsText(Integer item) const;
  // The automatic scale of the axis (XYZAxisX..XYZAxisColour) over its chosen
  // item (or every column for 2-D data), as the edits show it; tMinV, tMaxV
  // and MajorTicksMacro follow. During an update's activation the format is
  // automatic with 3 digits and the stored scale stays.
  XYZScaleTexts MinMax(int axis);
  // The nice scale of one column (col, 0-based list index; XYZTwoDColumn for
  // every column of a 2-D table): form, Digits and MajorTicks out, MaxV and
  // MinV in (the scale kept when no data is read) and out.
  void ScaleMinMax(int axis, Integer col, DecForm& form, Integer& digits, Integer& majorTicks, Extended& maxV,
                   Extended& minV) const;
  // The x (axis 0) or y (axis 1) scale of 2-D table data: 1 .. columns or
  // rows, interval count div 10 (at least 1); the axis's automatic scale
  // (tMinV, tMaxV) follows.
  XYZScaleTexts TwoDScale(int axis);
};

// The tab captions of the table kind, and whether the tab list is shown
// (Parametric and Lookup always, Integral with two tabs or more).
std::vector<std::string> XYZTableTabs(Integer tn);
Boolean XYZTableTabsShown(Integer tn);

// ---- The OK command ----

// The contents of the dialog's controls when OK is pressed.
struct ContourSetupControls {
  std::string TabName, Description;
  Boolean PrintDescription = false;
  Integer TableTab = 0;                       // 0-based
  Integer XItem = 0, YItem = 1, ZItem = 2;    // 0-based list indexes (z the z column, not the colour)
  Integer ColourItem = -1;                    // a 3-D surface's colour column, -1 none chosen
  Boolean TwoD = false;
  Integer FirstRow = 1, LastRow = 1;          // the spin edits (3-column data)
  std::string FirstRow2D = "1", LastRow2D = "20", FirstCol2D = "1", LastCol2D = "20";
  std::string MinX = "0", MaxX = "1", IntervalX = ".1";
  std::string MinY = "0", MaxY = "1", IntervalY = ".1";
  std::string MinZ = "0", MaxZ = "1", IntervalZ = ".1";
  Boolean LogX = false, LogY = false, GridX = true, GridY = true;
  std::string XStyle = "A", XDigits = "3", YStyle = "A", YDigits = "3";  // the panels' captions
  XYZPlotKind Kind = XYZPlotKind::Lines;
  Boolean Legend = false;
  Integer Method = 0;                         // XYZMethod
  Integer Resolution = 15;                    // 0..ResolutionMax
  Integer ResolutionMax = XYZResolutionMax;
  Integer Smoothing = 0;                      // 0..5
  // 3-D point style.
  Integer ColorItem = 0, LineItem = 0, SymbolItem = 1, SymbolSize = 8;
  Boolean SplineEnabled = false;
};

// Which control gets the focus when the dialog stays open.
enum class ContourSetupField {
  None, FirstRow, LastRow, FirstRow2D, LastRow2D, FirstCol2D, LastCol2D,
  MinX, MaxX, IntervalX, MinY, MaxY, IntervalY, MinZ, MaxZ, IntervalZ
};

// Texts, questions and window actions the engine needs from the window.
struct ContourSetupHost {
  // Message 429 + 478 (the whole text): true to go on with the remaining data.
  std::function<Boolean(const std::string& text)> AskMissingData;
  // Gridding progress 0..100; true when the user pressed Abort.
  std::function<Boolean(int percent)> Progress;
  // The progress panel shown (true) or hidden.
  std::function<void(Boolean shown)> ShowProgress;
  // A bad entry: the control to focus with its text selected (the error
  // sound has played).
  std::function<void(ContourSetupField field)> RejectEntry;
  // The width in pixels of a y-axis tick label text (AxisLabelWidth);
  // without it, characters of ScreenCharWidth.
  std::function<Integer(const std::string& text)> LabelTextWidth;
  // The plot window: a new plot at the end of the list (its tab made
  // current); removing plot n (1-based); storing the working copy into
  // plot n; showing plot n in front. Without them the plot list is used
  // directly.
  std::function<MultiplePlotRec*()> CreatePlot;
  std::function<void(Integer plotNo)> DisposePlot;
  std::function<void(Integer plotNo)> StorePlot;
  std::function<void(Integer plotNo)> ShowPlot;
};

struct ContourSetupOkResult {
  Boolean Done = false;              // the dialog closes
  ContourSetupField Focus = ContourSetupField::None;  // the control to focus when it stays open
  Boolean PlotMade = false;          // a plot (or its update or overlay) is shown
  Boolean PlotRemoved = false;       // the plot this press made was removed again
  Integer PlotNo = 0;                // the plot shown (1-based), 0 without
  Integer Curves = 0;                // curves made
};

// The OK command (every check, the template, the macro line, reading,
// gridding, curves, titles, remembered settings).
ContourSetupOkResult ContourSetupOk(ContourSetupState& s, const ContourSetupControls& c,
                                    const ContourSetupHost& host);

// ---- Pieces the macro language, the dialog and the tests use ----

// The NEWCONTOURPLOT line of the controls (table as the macro names it).
std::string ContourMacroLine(const ContourSetupState& s, const ContourSetupControls& c, std::string_view tableName);

// The warning of a contour plot whose point budget left out the levels from
// first to last.
std::string ContourLevelsLeftOutText(Extended first, Extended last);

// The largest number of levels the kind allows (0: no limit).
Integer ContourLevelLimit(XYZPlotKind kind);
// The interval message 436 proposes when first..last at interval gives more
// levels than the kind allows; 0 when it does not.
Extended ContourIntervalFloor(XYZPlotKind kind, Extended first, Extended last, Extended interval);

// A typed number of a range, level or resolution entry: false for no number
// (or not finite).
Boolean ReadContourNumber(std::string_view text, Extended& value);
// A typed row or column entry of the 2-D block: false for no whole number
// within 1..99999.
Boolean ReadContourRow(std::string_view text, Integer& value);

// The 3-D view of a new 3-D plot stored as the plot window restores it on a
// tab change: the record's ExtraB and ExtraInt (and the working copy's while
// the plot is the one shown).
void Store3DViewSettings(MultiplePlotRec& plot, const View3DSettings& view);
