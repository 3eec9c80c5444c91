// The records of the plot subsystem: one plot per tab of the plot window
// (MultiplePlotRec), its settings (PlotWInfoRec), its curve chain
// (PlotInfoRec, linked by next from PlotWInfo.FirstPlotInfo), its text items
// (PlotTextRec) and graphic objects (PlotObjectRec). PlotList owns them all.
//
// The model document stores these records packed, field by field; the sizes
// below are those stored images. Pointer fields of the stored images become
// owned arrays here: an empty array is a nil pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"
#include "diagram/records/PlotObjects.h"

struct MultipleTableRec;
struct PlotObjectRec;

inline constexpr Integer PlotInfoRecSize = 524;
inline constexpr Integer OldPlotInfoRecSize = 180;     // files before 5.5
inline constexpr Integer PlotTextRecFileSize = 152;
inline constexpr Integer OldPlotTextRecFileSize = 122;  // files before 5.5
inline constexpr Integer PlotWInfoRecSize = 447;
inline constexpr Integer PlotWInfoRecFileSize = 423;    // without MinMaxVarNo
inline constexpr Integer OldPlotWInfoRecFileSize = 79;  // files before 5.5

enum PlotTypeInd : Byte {
  Both = 0, Lines = 1, Symbols = 2, Bars = 3, ContourPlot = 4, BandedPlot = 5, Plot3D = 6,
  Constructing = 7, PolarPlot = 8
};
enum OrientationType : Byte { Horizontal = 0, Vertical = 1, Inclined = 2 };

// UndoTypeInd bits
inline constexpr Byte UPlotText = 1, UPlotObjects = 2, UPlotPlots = 4, UPlotWInfo = 8;
// UnitSet bits
inline constexpr Byte PlotUnitsDefined = 1, SIPlot = 2, CPlot = 4, MassPlot = 8, kPPlot = 16,
                      PaPlot = 32, MPaPlot = 64;

// The button-face system colour of a new plot's tab.
inline constexpr TColor PlotTabButtonFace = static_cast<TColor>(0xFF00000F);

// One curve. Index 0 is X, 1 is Y in the two-entry arrays; the four-entry
// error-bar arrays hold X upper, Y upper, X lower, Y lower.
struct PlotInfoRec {
  SmallInt NPts = 0;
  std::vector<Extended> XYData[2];          // NPts values each while NPts > 0
  Byte PlotType = Both;
  Byte DoSpline = 0;
  Byte LogLinear[2] = {};
  Boolean GridLines[2] = {};
  Extended MinV[2] = {};
  Extended MaxV[2] = {};
  SmallInt FirstRun = 0, LastRun = 0;
  SmallInt AxisVar[2] = {};
  SmallInt MajorTicks[2] = {};
  VariableString AxisName[2];
  Extended ConstValue = 0;                  // stored as a 6-byte real
  Byte CanSmooth = 0;
  Boolean Ticksat239[2] = {};
  Boolean DoUncertainty[2] = {};
  std::vector<Extended> Uncertainty[2];     // empty: none
  SmallInt TableNo = 0;
  SmallInt YScale = 0;
  SmallInt PlotNo = 0;
  SmallInt PlotDigits[2] = {};
  Byte Style[2] = {};
  SmallInt MinorTicks[2] = {};
  SmallInt SymbolSize = 0, SymbolShowEvery = 0;
  SmallInt LineNo = 0, SymbolNo = 0, ColorNo = 0;
  Boolean HotWire = false;
  SmallInt ZeroLine[2] = {};
  PlotInfoRec* next = nullptr;              // not owned: the plot owns the chain
  Integer PlotTableID = 0;
  Boolean PlotAllRowsinTable = false;
  Boolean IdenticalUpperandLowerUncertainty = false;
  Byte ExtraB[14] = {};
  MultipleTableRec* MTRDataPtr = nullptr;   // not owned; only compared until found in its list
  // The linked table as last found (not stored): its name and serial, so a
  // table that left its list is found again by name, never read.
  std::string LinkedTableName;
  Cardinal LinkedTableSerial = 0;
  SmallInt XScale = 0;
  SmallInt ContourVarNo = 0;
  Extended Interval[2] = {};
  SmallInt ContourColorVarNo = 0;
  SmallInt AnimateOrder = 0;
  SmallInt ErrorBarButtonNo[4] = {};
  std::vector<Extended> MUncertainty[2];    // empty: none
  SmallInt ErrorBarTableNo[4] = {};
  SmallInt ErrorBarColumnNo[4] = {};
  VariableString ContourVarAxisName;
  VariableString ContourColorVarName;
  Extended UncertValueConst[4] = {};
  SmallInt ErrorBarTableIDNo[4] = {};
  UnitString AxisUnits[2];
  Byte XtraString[84] = {};
};

struct PlotTextRec {
  ShortString<80> theText80;
  SmallRect theRect;
  Integer HF = 0;                 // font handle while drawing
  SmallRect myCopyRect;
  SmallInt LegendPlotNo = 0;
  SmallInt ColorNo = 0, SizeNo = 0, FontNo = 0;
  Single MarkIt = 0;
  SmallInt StyleNo = 0;
  Boolean Opaque = false, Box = false;
  Byte Orientation = Horizontal;
  SmallInt Angle = 0;
  Boolean Selected = false, AlignB = false;
  Boolean isAppend = false;       // stored pieces only
  Boolean isPolarLabel = false, PolarMoved = false;
  Boolean ExtraBPT[2] = {};
  Boolean ShowVarName = false, ShowVarUnits = false, AutoVarUpdate = false;
  SmallInt VarNo = 0;
  SmallInt IsAxisTitle = 0;
  SmallInt HoldWidth = 0;
  SmallInt AnimateOrder = 0;
  SmallInt PointNo = 0;
  Integer ExtraI[2] = {};
  SmallInt PointOffsetX = 0, PointOffsetY = 0;
  String255 theText;
};

// Plot axes 0..3: upper X, lower X, left Y, right Y.
struct PlotWInfoRec {
  SmallRect PlotClipRect;
  SmallInt XDotsinInch = 0, YDotsinInch = 0;
  SmallInt SubstanceNo = 0;
  Boolean AutoAxisScaling[4] = {};
  SmallInt PlotWindowBackgroundColor = 0;
  SmallInt AxisColorNo[4] = {};
  SmallInt AxisStyleNo[4] = {};
  SmallInt AxisFontNo[4] = {};
  SmallInt AxisSizeNo[4] = {};
  SmallInt BorderColorNo = 0;
  Boolean BorderPenThick = false;
  SmallInt TickWidth = 0, MajorTickSize = 0, MinorTickSize = 0;
  SmallInt GridLineNo = 0, GridLineColorNo = 0;
  SmallInt ToolBar_Left = 0, ToolBar_Top = 0;
  Byte UnitSettings = 0;
  Boolean ShowDescriptionHint = false, PrintDescription = false, UnUsed = false;
  PlotInfoRec* FirstPlotInfo = nullptr;   // head of the curve chain
  Boolean BandedLegend = false, ShowToolBar = false;
  Boolean PrintSelected = false, HoldPrintSelected = false;
  String255 Description;
  Integer ID = 0;
  Byte ExtraB[11] = {};
  Boolean ReverseScale[4] = {};
  Byte Animate = 0;
  SmallInt PlotWindowHeight = 0, PlotWindowWidth = 0;
  SmallInt ShiftAxis[4] = {};
  Integer ExtraInt[7] = {};
  SmallInt ScaleAxisBy[4] = {};
  SmallInt Angle[4] = {};
  SmallInt AnimateInterval = 0, AnimatePanelLeft = 0, AnimatePanelTop = 0;
  TColor TabColor = 0;
  SmallInt MinMaxVarNo[12] = {};          // entry n at index n - 1
};

// One plot; owns its curve chain, its text items and objects.
struct MultiplePlotRec {
  MultiplePlotRec() = default;
  ~MultiplePlotRec();
  MultiplePlotRec(const MultiplePlotRec&) = delete;
  MultiplePlotRec& operator=(const MultiplePlotRec&) = delete;

  SmallInt H0 = 0, HMax = 0, V0 = 0, VMax = 0;
  PlotWInfoRec PlotWInfo;
  PlotWInfoRec UndoPlotWInfo;
  Integer PlotWindowNo = 0;
  PlotTextRec* SelectedText = nullptr;
  PlotTextRec* FirstSelectedText = nullptr;
  std::vector<std::unique_ptr<PlotTextRec>> PlotTextList;
  std::vector<std::unique_ptr<PlotTextRec>> UndoTextList;
  std::vector<std::unique_ptr<PlotObjectRec>> PlotObjectList;
  std::vector<std::unique_ptr<PlotObjectRec>> UndoObjectList;
  Integer AxisHF[4] = {};
  Integer oldRight = 0, oldBottom = 0;
  Integer FirstSelected = -1;
  Byte FirstSelectedType = pNone;
  Integer unUsed = 0;
  ShortString<80> UserCaption;
  Byte UndoType = 0;
  PlotInfoRec* UndoPlotPtr = nullptr;     // owned undo chain
  Boolean PrintSelected = false, HoldPrintSelected = false;
  Integer SelectedTextNo = -1;
  Integer mx = 0, my = 0;
  String255 ExtraS;
  SmallInt MinMaxVarNo[12] = {};

  // Appends curve c (owned from now on) at the end of the chain.
  void AppendCurve(PlotInfoRec* c);
  Integer CurveCount() const;
};

// Every plot, in tab order: plot n is PlotList[n - 1].
extern std::vector<std::unique_ptr<MultiplePlotRec>> PlotList;

// Frees a curve chain.
void DisposePlotChain(PlotInfoRec* first);
// A new plot with the settings of a new tab ("Plot " + its number), at the
// end of PlotList: its area below the tab strip, a square for a polar plot.
MultiplePlotRec* CreateMPRPtr(Boolean polar = false);
// Removes plot n (1-based); the others move up and are renumbered.
void DeletePlot(Integer n);
// Frees every plot.
void DisposeAllPlotRecords();
// Height of the plot window's tab strip; set by the window (0 without one).
// Plots of old documents are moved down by it.
extern Integer PlotTabControlHeight;
// The plot area of a new plot.
SmallRect DefaultPlotClipRect();
