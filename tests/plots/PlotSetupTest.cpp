#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "compiler/BlockVariables.h"
#include "core/DisplayNames.h"
#include "core/StringPool.h"
#include "plots/PlotWindowState.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"
#include "plots/PlotSetup.h"

namespace {

constexpr Extended E = NotSetValue;

class PlotSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    for (const char* name : {"x", "y", "z", "s$"}) AddVariable(name);
    BlockVariableAt(MainBlock, 4)->isStringVar = true;
    heldWidth = ScreenCharWidth;
    heldHeight = ScreenLineHeight;
    ScreenCharWidth = 7;
    ScreenLineHeight = 15;
    // A Plot window shown by an earlier test leaves its tab bar's height.
    heldTabHeight = PlotTabControlHeight;
    PlotTabControlHeight = 0;
    heldRecording = MacroRecording;
    MacroRecording = true;
    host.AskMissingData = [this](const std::string& argument) {
      questions.push_back(argument);
      return true;
    };
    host.AskYAxisTitle = [this](std::string& title) {
      questions.push_back(title);
      title = "Y values";
      return titleAnswer;
    };
    host.AskAllocateVariable = [this](const std::string& name, const std::string& role) {
      questions.push_back(name + " " + role);
      return true;
    };
    MacroMemoAddHook = [this](const std::string& line) { lines.push_back(line); };
  }
  void TearDown() override {
    ScreenCharWidth = heldWidth;
    ScreenLineHeight = heldHeight;
    PlotTabControlHeight = heldTabHeight;
    MacroRecording = heldRecording;
    MacroMemoAddHook = nullptr;
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  // A table of kind with one column per list of values (rows = the longest);
  // Parametric columns are the variables 1, 2, ...
  MultipleTableRec* Table(Integer kind, const std::string& name, const std::vector<std::vector<Extended>>& columns,
                          const std::vector<std::string>& titles = {}) {
    TTableStore* store = OpenTableStore(kind);
    std::size_t rows = 0;
    for (const auto& c : columns) rows = std::max(rows, c.size());
    MultipleTableRec* t = store->AddTable(name, static_cast<Integer>(rows), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string title = i < titles.size() ? titles[i] : "c" + std::to_string(i + 1);
      TDataLink* l = store->AppendColumn(t, title, kind == TableKindParametric ? static_cast<Integer>(i) + 1 : 0);
      for (std::size_t r = 0; r < columns[i].size(); ++r) l->Data[r] = columns[i][r];
    }
    return t;
  }
  // 'Table 1' of x = 1..10, y = x^2, z = 2x; a new plot ready for it, the
  // controls as the dialog proposes them with two Y columns chosen.
  void NewPlotOfTable1() {
    std::vector<Extended> x, y, z;
    for (int i = 1; i <= 10; ++i) {
      x.push_back(i);
      y.push_back(i * i);
      z.push_back(2 * i);
    }
    Table(TableKindParametric, "Table 1", {x, y, z});
    NewPlot(TableKindParametric);
    c.MinX = "0";
    c.MaxX = "10";
    c.IntervalX = "2";
    c.MinY = "0";
    c.MaxY = "100";
    c.IntervalY = "20";
    c.YItems = {1, 2};
    c.LastRow = 10;
    c.AutoColor = c.AutoSymbol = true;
  }
  void NewPlot(Integer kind) {
    s = PlotSetupState();
    s.TN = kind;
    s.MPRPtr = CreateMPRPtr();
    LoadPlotWorkingCopy(static_cast<Integer>(PlotList.size()));
    ReadExistingScales(s);
    c = PlotSetupControls();
    c.TabName = "Plot " + std::to_string(PlotList.size());
  }
  // An overlay dialog on plot.
  void Overlay(MultiplePlotRec* plot) {
    s = PlotSetupState();
    s.MPRPtr = plot;
    s.isNewPlot = false;
    s.IsOverlay = true;
    ReadExistingScales(s);
    c.TabName = plot->UserCaption.str();
    c.XScaleBoxShown = c.YScaleBoxShown = true;
  }
  const PlotTextRec* Title(const MultiplePlotRec& plot, SmallInt kind) {
    for (const auto& t : plot.PlotTextList)
      if (t->IsAxisTitle == kind) return t.get();
    return nullptr;
  }
  PlotSetupState s;
  PlotSetupControls c;
  PlotSetupHost host;
  Boolean titleAnswer = true;
  std::vector<std::string> questions, lines;
  Integer heldWidth = 0, heldHeight = 0, heldTabHeight = 0;
  Boolean heldRecording = false;
  RecordingUi ui;
  ScopedUiHost uiHost{ui};
};

TEST_F(PlotSetupTest, ColumnsRowsAndSmoothingOfEachKind) {
  Table(TableKindLookup, "L", {{1, 2, 3, E}, {5, 4, 3, E}, {1, 1, 2, E}}, {"t\r[s]", "v", "w"});
  s.TN = TableKindLookup;
  s.Columns = PlotSetupColumns(TableKindLookup);
  ASSERT_EQ(s.Columns.size(), 3u);
  EXPECT_EQ(s.Columns[0].Name, "t");
  EXPECT_EQ(s.Columns[0].Units, "[s]");
  EXPECT_EQ(s.Columns[1].VarNo, 2);
  // The empty last row is not proposed; the spins cover what is.
  SetRows(s);
  EXPECT_EQ(s.FirstPt, 1);
  EXPECT_EQ(s.LastPt, 3);
  EXPECT_EQ(s.SpinMax, 3);
  // Strictly rising or falling X only.
  Table(TableKindLookup, "M", {{1, 2, 3}, {5, 4, 3}, {1, 1, 2}, {1, 3, 2}});
  for (auto [col, ok] : std::vector<std::pair<Integer, bool>>{{1, true}, {2, true}, {3, false}, {4, false}, {9, true}})
    EXPECT_EQ(OktoSmooth(s, col), ok) << col;
  s.isBarPlot = true;
  EXPECT_FALSE(OktoSmooth(s, 1));

  // Parametric columns are variables: names, the string flag, the last run range.
  MultipleTableRec* p = Table(TableKindParametric, "Table 1", {{1, 2, 3, 4, 5}, {1, 4, 9, 16, 25}, {}, {}});
  p->FirstR = 2;
  p->LastR = 4;
  s.TN = TableKindParametric;
  const std::vector<PlotSetupColumn> pc = PlotSetupColumns(TableKindParametric);
  ASSERT_EQ(pc.size(), 4u);
  EXPECT_EQ(pc[1].Name, "y");
  EXPECT_EQ(pc[1].VarNo, 2);
  EXPECT_TRUE(pc[3].IsText);
  SetRows(s);
  EXPECT_EQ(s.FirstPt, 2);
  EXPECT_EQ(s.LastPt, 4);
  EXPECT_EQ(s.SpinMax, 5);

  // Arrays rows are array indices.
  MultipleTableRec* a = Table(TableKindArrays, "Arrays", {{7, 8, 9}});
  a->MinArrayNumber = 0;
  TableStores[TableKindArrays]->SelectTable(1);
  s.TN = TableKindArrays;
  SetRows(s);
  EXPECT_EQ(s.FirstPt, 0);
  EXPECT_EQ(s.LastPt, 2);
  EXPECT_EQ(s.SpinMin, 0);

  // No table of the kind: nothing to offer.
  EXPECT_TRUE(PlotSetupColumns(TableKindIntegral).empty());
}

TEST_F(PlotSetupTest, ProposedLimitsComeFromEveryRowOfTheChosenColumns) {
  Table(TableKindParametric, "Table 1", {{0.3, 50, 97}, {-3.2, 41, 0}, {E, E, E}});
  s.TN = TableKindParametric;
  SetRows(s);
  AxisScaleProposal x = MinMax(s, 0, {0}, false);
  EXPECT_EQ(x.Min, 0);
  EXPECT_EQ(x.Max, 100);
  EXPECT_EQ(x.MajorTicks, 5);
  EXPECT_EQ(s.tIntervalV[0], 20);
  AxisScaleProposal y = MinMax(s, 1, {1}, false);
  EXPECT_EQ(y.Min, -10);
  EXPECT_EQ(y.Max, 50);
  EXPECT_EQ(y.MajorTicks, 6);
  EXPECT_EQ(s.tMinV[1], -10);
  EXPECT_EQ(s.MajorTicksMacro, 6);
  EXPECT_EQ(s.tIntervalV[1], 10);
  // Several Y columns: the range of all of them.
  y = MinMax(s, 1, {1, 0}, false);
  EXPECT_LE(y.Min, -3.2L);
  EXPECT_EQ(y.Max, 100);
  // A log axis in decades; an empty column is "No data." and keeps the marker.
  EXPECT_NEAR(static_cast<double>(MinMax(s, 0, {0}, true).Min), 0.1, 1e-12);
  EXPECT_TRUE(MinMax(s, 1, {2}, false).NoData);
  EXPECT_EQ(s.tMinV[1], E);
  // A polar radius starts at 0.
  s.isPolarPlot = true;
  EXPECT_EQ(MinMax(s, 1, {0}, false).Min, 0);
}

// A bar stands centred on its point, half as wide as size / 18 of the plot
// width over the points: the proposed X scale of a bar plot holds the
// first and last bars whole; an X-Y plot's scale stays tight.
TEST_F(PlotSetupTest, ABarPlotsXScaleHoldsItsFirstAndLastBars) {
  const std::vector<std::vector<Extended>> cases = {
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4}, {2010, 2012, 2014, 2016, 2018, 2020}, {5}};
  for (const auto& x : cases) {
    SCOPED_TRACE(x.size());
    CloseAllTableStores();
    Table(TableKindParametric, "Table 1", {x, x});
    s.TN = TableKindParametric;
    SetRows(s);
    s.isBarPlot = false;
    const AxisScaleProposal tight = MinMax(s, 0, {0}, false);
    s.isBarPlot = true;
    const AxisScaleProposal p = MinMax(s, 0, {0}, false);
    const Extended half = BarSymbolSize / 18.0L * (p.Max - p.Min) / (2.0L * static_cast<Extended>(x.size()));
    EXPECT_LE(p.Min, x.front() - half);
    EXPECT_GE(p.Max, x.back() + half);
    EXPECT_EQ(s.tMaxV[0], p.Max);
    EXPECT_NEAR(static_cast<double>(p.Interval * p.MajorTicks), static_cast<double>(p.Max - p.Min), 1e-9);
    if (x.size() == 10) EXPECT_EQ(tight.Max, 10);
  }
}

TEST_F(PlotSetupTest, ExistingScalesOfAnOverlay) {
  MultiplePlotRec* plot = CreateMPRPtr();
  auto add = [plot](SmallInt xScale, SmallInt yScale, Extended yMax, Byte style) {
    auto* c = new PlotInfoRec;
    c->XScale = xScale;
    c->YScale = yScale;
    c->MaxV[0] = 10;
    c->MaxV[1] = yMax;
    c->MajorTicks[1] = 4;
    c->Style[1] = style;
    c->PlotDigits[1] = 2;
    c->TableNo = TableKindLookup;
    plot->AppendCurve(c);
    return c;
  };
  add(1, 1, 100, 1);
  add(1, 2, 5, 4);
  PlotInfoRec* last = add(1, 2, 7, 0);
  s.MPRPtr = plot;
  EXPECT_EQ(ReadExistingScales(s), last);
  EXPECT_EQ(s.StartPlotNo, 4);
  EXPECT_EQ(s.TN, TableKindLookup);
  EXPECT_FALSE(s.HasX2Scale);
  EXPECT_TRUE(s.HasY2Scale);
  EXPECT_EQ(s.YScaleInd, 2);
  EXPECT_EQ(s.YScaleMax[0], 100);
  EXPECT_EQ(s.YScaleMax[1], 5);  // the first curve on the right scale holds it
  EXPECT_EQ(s.YScaleForm[0].Style, 1);
  EXPECT_EQ(s.YScaleForm[1].Style, 3);  // a text style reads as automatic
  EXPECT_EQ(s.YScaleTicks[1], 4);
}

TEST_F(PlotSetupTest, MinorTicksDivideTheIntervalIntoOneDigitSteps) {
  struct Case {
    Extended interval;
    Integer major, minor;
  };
  for (const Case& c : {Case{20, 5, 4}, Case{3, 5, 5}, Case{10, 5, 4}, Case{0.02, 8, 1}, Case{0.7, 5, 6},
                        Case{0.13, 3, 1}})
    EXPECT_EQ(MinorTicksFor(c.interval, c.major), c.minor) << c.interval;
}

// A name typed for a new plot is the name its recorded lines give, so that a
// replay names the plot so and its overlay lines find it.
TEST_F(PlotSetupTest, ANewPlotsRecordedLinesCarryTheNameTypedForIt) {
  NewPlotOfTable1();
  c.TabName = "Pump power";
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done) << (ui.texts.empty() ? "" : ui.texts.back());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("NewPlot Name='Pump power' ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("OverlayPlot Name='Pump power' ")) << lines[1];
  EXPECT_EQ(s.MPRPtr->UserCaption.str(), "Pump power");
}

TEST_F(PlotSetupTest, OkMakesACurvePerYColumnWithItsMacroLineAndTitles) {
  NewPlotOfTable1();
  const PlotSetupOkResult r = PlotSetupOk(s, c, host);
  ASSERT_TRUE(r.Done) << (ui.texts.empty() ? "" : ui.texts.back());
  EXPECT_EQ(r.CurvesMade, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "NewPlot Name='Plot 1' Table='Table 1'  X=x  Y=y  Rows=1..10  Line=1  Symbol=1  Color=0");
  EXPECT_EQ(lines[1], "OverlayPlot Name='Plot 1' Table='Table 1'  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=Blue");
  // The Y title of several columns is asked after the curves.
  ASSERT_EQ(questions, (std::vector<std::string>{"y,  z"}));
  MultiplePlotRec& plot = *s.MPRPtr;
  const PlotInfoRec* first = plot.PlotWInfo.FirstPlotInfo;
  ASSERT_TRUE(first && first->next && !first->next->next);
  EXPECT_EQ(first->XYData[1][9], 100);
  EXPECT_EQ(first->next->PlotNo, 2);
  EXPECT_EQ(first->next->MaxV[1], 100);  // shares the first curve's scale
  EXPECT_EQ(first->MajorTicks[1], 5);
  EXPECT_EQ(first->MinorTicks[1], 4);
  EXPECT_EQ(first->MTRDataPtr, TableStores[TableKindParametric]->Table(1));
  EXPECT_EQ(first->LinkedTableName, "Table 1");
  // One X title below the plot, one Y title left of it, none for the second curve.
  const SmallRect& area = plot.PlotWInfo.PlotClipRect;
  const PlotTextRec* xTitle = Title(plot, 1);
  const PlotTextRec* yTitle = Title(plot, 2);
  ASSERT_TRUE(xTitle && yTitle);
  EXPECT_EQ(plot.PlotTextList.size(), 2u);
  EXPECT_EQ(xTitle->theText.str(), "x  \\");
  EXPECT_GT(xTitle->theRect.Top, area.Bottom);
  EXPECT_EQ(yTitle->theText.str(), "Y values");
  EXPECT_EQ(yTitle->Orientation, Vertical);
  EXPECT_LT(yTitle->theRect.Left, area.Left);
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo, first);  // the window stores the same chain back

  // An overlay on a new right scale: its line ends in RIGHT, its Y title is
  // right of the plot.
  plot.UserCaption = "Squares";
  Overlay(&plot);
  EXPECT_EQ(s.StartPlotNo, 3);
  c.YItems = {2};
  c.YScaleChoice = 1;
  c.MaxY = "15";
  c.IntervalY = "3";
  c.AutoColor = c.AutoSymbol = false;
  c.ColorItem = 3;
  c.SymbolItem = 4;
  lines.clear();
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "OverlayPlot Name='Squares' Table='Table 1'  X=x  Y=z  Rows=1..10  Line=1  Symbol=4  Color=Green  RIGHT");
  const PlotInfoRec* third = first->next->next;
  ASSERT_TRUE(third);
  EXPECT_EQ(third->YScale, 2);
  EXPECT_EQ(third->MaxV[1], 15);
  EXPECT_EQ(third->MinorTicks[1], 5);
  EXPECT_EQ(third->MaxV[0], 10);  // on the lower X scale it keeps the plot's X limits
  const PlotTextRec* rightTitle = Title(plot, 3);
  ASSERT_TRUE(rightTitle);
  EXPECT_GT(rightTitle->theRect.Left, area.Right);
}

// "Auto" on an overlay starts at the colour the dialog proposes, the one
// after the last curve's, whatever the number of curves.
TEST_F(PlotSetupTest, AnAutoColourOverlayTakesTheColourAfterTheLastCurves) {
  NewPlotOfTable1();
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  MultiplePlotRec& plot = *s.MPRPtr;
  PlotInfoRec* last = plot.PlotWInfo.FirstPlotInfo->next;
  ASSERT_EQ(last->ColorNo, 1);
  const struct {
    SmallInt lastColor, proposed;
  } cases[] = {{6, 7}, {15, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lastColor);
    last->ColorNo = k.lastColor;
    Overlay(&plot);
    EXPECT_EQ(FirstAutoColor(s), k.proposed);
    c.YItems = {1};
    c.AutoColor = true;
    ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
    while (last->next) last = last->next;
    EXPECT_EQ(last->ColorNo, k.proposed);
  }
}

TEST_F(PlotSetupTest, CancelOfTheYTitleKeepsTheDialogOpenAsItWas) {
  NewPlotOfTable1();
  titleAnswer = false;
  const PlotSetupOkResult r = PlotSetupOk(s, c, host);
  EXPECT_FALSE(r.Done);
  EXPECT_FALSE(s.IsOverlay);
  EXPECT_EQ(s.MPRPtr->CurveCount(), 2);  // the curves made stay
  // OK again makes the plot afresh from its first curve.
  titleAnswer = true;
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  EXPECT_EQ(s.MPRPtr->CurveCount(), 2);
  EXPECT_EQ(s.MPRPtr->PlotTextList.size(), 2u);  // one X and one Y title, not two of each
}

TEST_F(PlotSetupTest, MissingCellsAreAskedOnceAndDropTheirRow) {
  Table(TableKindLookup, "L", {{1, 2, 3, 4, 5}, {10, 20, E, 40, 50}, {E, 2, 3, 4, 5}}, {"t", "v", "w"});
  NewPlot(TableKindLookup);
  c.MinX = c.MinY = "0";
  c.MaxX = "5";
  c.MaxY = "50";
  c.IntervalX = "1";
  c.IntervalY = "10";
  c.YItems = {1, 2};
  c.LastRow = 5;
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  const PlotInfoRec* curve = s.MPRPtr->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(curve->NPts, 4);
  EXPECT_EQ(curve->XYData[0], (std::vector<Extended>{1, 2, 4, 5}));
  EXPECT_EQ(curve->XYData[1], (std::vector<Extended>{10, 20, 40, 50}));
  EXPECT_EQ(curve->AxisVar[1], 2);  // a Lookup column by its position
  // Yes holds while the dialog is open: w's empty row 1 is not asked about.
  EXPECT_EQ(curve->next->NPts, 4);
  EXPECT_EQ(curve->next->XYData[0], (std::vector<Extended>{2, 3, 4, 5}));
  EXPECT_EQ(questions, (std::vector<std::string>{"3 for v.  Continue plotting all remaining data?", "v,  w"}));
  EXPECT_FALSE(s.doPlotDataWarnings);
}

TEST_F(PlotSetupTest, ALogAxisRefusesZeroAndTheFailedCurveIsWithdrawn) {
  NewPlotOfTable1();
  TableStores[TableKindParametric]->FirstDataLink->Next->Data[2] = 0;  // y in row 3
  c.YItems = {1};
  c.LogY = true;
  c.MinY = "1";
  c.IntervalYShown = false;
  PlotSetupOkResult r = PlotSetupOk(s, c, host);
  EXPECT_FALSE(r.Done);
  EXPECT_EQ(ui.texts.back(), "Log of zero or negative number in row 3");
  const PlotInfoRec* first = s.MPRPtr->PlotWInfo.FirstPlotInfo;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->NPts, 0);
  EXPECT_TRUE(s.MPRPtr->PlotTextList.empty());
  // Linear again, the curve is made in place of the withdrawn one.
  c.LogY = false;
  c.IntervalYShown = true;
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  EXPECT_EQ(s.MPRPtr->CurveCount(), 1);
  EXPECT_EQ(s.MPRPtr->PlotWInfo.FirstPlotInfo->NPts, 10);
}

TEST_F(PlotSetupTest, BadEntriesStopWithAMessageAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(PlotSetupControls&)> change;
    PlotSetupField focus;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"first row 0", [](PlotSetupControls& c) { c.FirstRow = 0; }, PlotSetupField::FirstRow,
       "The value of First Run must be between 1 and 10."},
      {"first row beyond", [](PlotSetupControls& c) { c.FirstRow = 11; }, PlotSetupField::FirstRow,
       "The value of First Run must be between 1 and 10."},
      {"last before first", [](PlotSetupControls& c) { c.FirstRow = 5, c.LastRow = 4; }, PlotSetupField::LastRow,
       "The value of Last Run must be between 5 and 10."},
      {"too many rows", [](PlotSetupControls& c) { c.LastRow = 40000; }, PlotSetupField::LastRow,
       "A maximum of 32766 plots can be plotted for any single plot line."},
      {"minimum not a number", [](PlotSetupControls& c) { c.MinX = "1..2"; }, PlotSetupField::MinX,
       "Illegal input for X Minimum."},
      {"no variable name", [](PlotSetupControls& c) { c.MinX = "a+b"; }, PlotSetupField::MinX,
       "Illegal input for X Minimum."},
      {"empty minimum", [](PlotSetupControls& c) { c.MinY = ""; }, PlotSetupField::MinY,
       "Illegal input for Y Minimum."},
      {"maximum not above minimum", [](PlotSetupControls& c) { c.MaxX = "0"; }, PlotSetupField::MaxX,
       "Illegal input for X Maximum."},
      {"log Y minimum 0", [](PlotSetupControls& c) { c.LogY = true; }, PlotSetupField::MinY,
       "Illegal input for Y Minimum."},
      {"interval 0", [](PlotSetupControls& c) { c.IntervalX = "0"; }, PlotSetupField::IntervalX,
       "Illegal input for X Interval."},
      {"interval beyond the range", [](PlotSetupControls& c) { c.IntervalY = "200"; }, PlotSetupField::IntervalY,
       "Illegal input for Y Interval."},
      {"interval not a number", [](PlotSetupControls& c) { c.IntervalY = "2x"; }, PlotSetupField::IntervalY,
       "Illegal input for Y Interval."},
      {"interval too small", [](PlotSetupControls& c) { c.IntervalX = "1e-9"; }, PlotSetupField::IntervalX,
       "The interval is too small.  For the specified range, the lower limit for the interval is 0.01."},
  };
  for (const Case& k : cases) {
    NewPlotOfTable1();
    k.change(c);
    ui.texts.clear();
    const PlotSetupOkResult r = PlotSetupOk(s, c, host);
    EXPECT_FALSE(r.Done) << k.what;
    EXPECT_EQ(r.Focus, k.focus) << k.what;
    ASSERT_FALSE(ui.texts.empty()) << k.what;
    EXPECT_EQ(ui.texts.back(), k.message) << k.what;
    EXPECT_EQ(s.MPRPtr->CurveCount(), 0) << k.what;
    EXPECT_TRUE(s.MPRPtr->PlotTextList.empty()) << k.what;
    EXPECT_TRUE(lines.empty()) << k.what;
    EXPECT_TRUE(questions.empty()) << k.what;
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CloseAllTableStores();
  }
}

TEST_F(PlotSetupTest, ALimitNamingAnUnknownVariableAllocatesIt) {
  NewPlotOfTable1();
  c.MinX = " xlo ";
  c.YItems = {1};
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  EXPECT_EQ(questions.front(), "xlo minimum");
  const Integer varNo = FindVariable("xlo");
  ASSERT_GT(varNo, 0);
  EXPECT_EQ(BlockVariableAt(MainBlock, varNo)->Value, -9999);
  EXPECT_EQ(s.MPRPtr->PlotWInfo.MinMaxVarNo[3], varNo);  // the lower X minimum
  EXPECT_EQ(s.MPRPtr->PlotWInfo.FirstPlotInfo->MinV[0], 0.01L);
  // No: the entry is read as a number, which it is not.
  // A later entry that fails leaves the plot's axes unbound.
  NewPlotOfTable1();
  c.MinY = "ylo";
  c.IntervalY = "0";
  EXPECT_FALSE(PlotSetupOk(s, c, host).Done);
  for (SmallInt bound : s.MPRPtr->PlotWInfo.MinMaxVarNo) EXPECT_EQ(bound, 0);
  // No: the entry is read as a number, which it is not.
  host.AskAllocateVariable = [](const std::string&, const std::string&) { return false; };
  NewPlotOfTable1();
  c.MaxY = "ymax";
  const PlotSetupOkResult r = PlotSetupOk(s, c, host);
  EXPECT_FALSE(r.Done);
  EXPECT_EQ(r.Focus, PlotSetupField::MaxY);
  EXPECT_EQ(FindVariable("ymax"), 0);
}

TEST_F(PlotSetupTest, ArraysRowsAreArrayIndices) {
  MultipleTableRec* a = Table(TableKindArrays, "Arrays", {{1, 2, 3}, {4, 5, 6}}, {"X[i]", "Y[i]"});
  a->MinArrayNumber = 0;
  TableStores[TableKindArrays]->SelectTable(1);
  NewPlot(TableKindArrays);
  SetRows(s);
  c.FirstRow = s.FirstPt;
  c.LastRow = s.LastPt;
  EXPECT_EQ(c.FirstRow, 0);
  EXPECT_EQ(c.LastRow, 2);
  c.MinX = c.MinY = "0";
  c.MaxX = c.MaxY = "10";
  c.IntervalX = c.IntervalY = "2";
  c.YItems = {1};
  c.ShowArrayIndices = true;
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  const PlotInfoRec* curve = s.MPRPtr->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(curve->FirstRun, 1);
  EXPECT_EQ(curve->LastRun, 3);
  EXPECT_EQ(curve->XYData[1], (std::vector<Extended>{4, 5, 6}));
  EXPECT_EQ(lines[0], "NewPlot Name='Plot 1' Table=ARR1  X=X[i]  Y=Y[i]  Rows=1..3  Line=1  Symbol=0  Color=0");
  // The point labels show the array indices.
  std::vector<std::string> labels;
  for (const auto& t : s.MPRPtr->PlotTextList)
    if (t->LegendPlotNo < 0) labels.push_back(t->theText.str());
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(PlotSetupTest, AColumnTheTableLacksIsReportedAndWithdrawn) {
  NewPlotOfTable1();
  s.aPlotInfo.FirstRun = 1;
  s.aPlotInfo.LastRun = 10;
  s.aPlotInfo.AxisVar[0] = 1;
  s.aPlotInfo.AxisVar[1] = 4;  // s$ is not in the table
  EXPECT_FALSE(NewPlotLine(s, *s.MPRPtr, host));
  EXPECT_EQ(ui.texts.back(), "The column named s$ in the Parametric Table named Table 1 was not found.");
  EXPECT_EQ(s.MPRPtr->PlotWInfo.FirstPlotInfo->NPts, 0);
}

TEST_F(PlotSetupTest, ANewUpperScaleTitleMovesThePlotDown) {
  NewPlotOfTable1();
  c.YItems = {1};
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  MultiplePlotRec& plot = *s.MPRPtr;
  const SmallInt top = plot.PlotWInfo.PlotClipRect.Top;
  ASSERT_LT(top - 15 * 9 / 5, 30);
  Overlay(&plot);
  c.XScaleChoice = 1;
  c.YItems = {2};
  c.MinX = "0";
  c.MaxX = "20";
  c.IntervalX = "5";
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  const PlotTextRec* upper = Title(plot, 4);
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->theRect.Top, 30);
  EXPECT_EQ(plot.PlotWInfo.PlotClipRect.Top, top + 30 - (top - 15 * 9 / 5));
  EXPECT_EQ(s.PlotInfoPtr->XScale, 2);
  EXPECT_EQ(s.PlotInfoPtr->MaxV[0], 20);
  EXPECT_TRUE(s.HasX2Scale);
}

TEST_F(PlotSetupTest, ATextXColumnGetsRowLabelsBelowThePlot) {
  MultipleTableRec* t = Table(TableKindLookup, "L", {{0, 0, 0, 0}, {1, 2, 3, 4}}, {"name", "v"});
  TDataLink* names = t->FirstLink;
  names->isStrVar = true;
  const char* texts[] = {"a", "bb", "", "dddd"};
  for (int i = 0; i < 4; ++i) names->Data[static_cast<std::size_t>(i)] = *texts[i] ? InternString(texts[i]) : E;
  NewPlot(TableKindLookup);
  c.MinY = "0";
  c.MaxY = "5";
  c.IntervalY = "1";
  c.YItems = {1};
  c.FirstRow = 2;
  c.LastRow = 4;
  c.AxisLabelsShown = c.AxisLabelsEnabled = true;
  host.LabelTextWidth = [](const std::string& text) { return static_cast<Integer>(text.size()) * 100; };
  std::vector<Integer> proposed;
  host.AskLabelSkip = [&proposed](Integer& skip) {
    proposed.push_back(skip);
    skip = 0;
    return true;
  };
  ASSERT_TRUE(PlotSetupOk(s, c, host).Done);
  const PlotInfoRec* curve = s.MPRPtr->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(curve->XYData[0], (std::vector<Extended>{2, 3, 4}));  // at their rows
  EXPECT_EQ(curve->MinV[0], 1.5L);
  EXPECT_EQ(curve->MaxV[0], 4.5L);
  EXPECT_EQ(curve->Style[0], 4);
  // Labels 360 + 7 wide over 3 rows of a 535-pixel plot: the skip proposed is 2.
  EXPECT_EQ(proposed, (std::vector<Integer>{2}));
  std::vector<std::string> labels;
  for (const auto& text : s.MPRPtr->PlotTextList)
    if (text->IsAxisTitle == 0) labels.push_back(text->theText.str());
  EXPECT_EQ(labels, (std::vector<std::string>{"bb", "dddd"}));
  // Cancel of the spacing keeps the dialog open.
  host.AskLabelSkip = [](Integer&) { return false; };
  Overlay(s.MPRPtr);
  s.isNewPlot = true;
  EXPECT_FALSE(PlotSetupOk(s, c, host).Done);
}

}  // namespace
