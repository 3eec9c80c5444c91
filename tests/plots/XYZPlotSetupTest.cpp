/*
 * Drives the contour and 3-D plot setup dialog without a window and checks the plot records,
 * messages and macro lines that come out. A typical test stores a small table, calls Open to
 * activate a fresh dialog state and copy its proposed texts into the controls, edits those
 * controls, and calls Ok, which hands state, controls and host hooks to ContourSetupOk. Results
 * are read from PlotList and from the lists the hooks fill. Tables, plots and the remembered setup
 * are global, so the fixture resets them between tests; within a test they carry over from one
 * Open to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/VariableLookup.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetup.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"

namespace {

// Marks a table cell that holds no value; the missing-data test writes it over real data.
constexpr Extended E = NotSetValue;

class XYZPlotSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    ResetXYZSetupMemory();
    for (const char* name : {"x", "y", "z", "c"}) AddVariable(name);
    // Recording is switched on so that a made plot sends its macro line to the hook below. The
    // earlier setting is kept and put back in TearDown, since the flag is global.
    heldRecording = MacroRecording;
    MacroRecording = true;
    // The answer is read from missingAnswer at the time of the question, so a test can change it
    // between two calls of Ok.
    host.AskMissingData = [this](const std::string& text) {
      questions.push_back(text);
      return missingAnswer;
    };
    MacroMemoAddHook = [this](const std::string& line) { lines.push_back(line); };
    host.RejectEntry = [this](ContourSetupField f) { rejected.push_back(f); };
  }
  void TearDown() override {
    MacroRecording = heldRecording;
    // The hook is global and holds the address of this fixture, so it must be gone before the
    // fixture is destroyed.
    MacroMemoAddHook = nullptr;
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    ResetXYZSetupMemory();
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  // A table of kind with one column per list of values; Parametric columns
  // are the variables 1, 2, ...
  void Table(Integer kind, const std::string& name, const std::vector<std::vector<Extended>>& columns,
             const std::vector<std::string>& titles = {}) {
    TTableStore* store = OpenTableStore(kind);
    std::size_t rows = 0;
    // The longest column sets the row count; a shorter one is filled from the top and its
    // remaining rows are not written here. {12 values}, {1}, {1}, {1} therefore makes a table of
    // 12 rows and 4 columns.
    for (const auto& col : columns) rows = std::max(rows, col.size());
    MultipleTableRec* t = store->AddTable(name, static_cast<Integer>(rows), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string title = i < titles.size() ? titles[i] : "c" + std::to_string(i + 1);
      TDataLink* l = store->AppendColumn(t, title, kind == TableKindParametric ? static_cast<Integer>(i) + 1 : 0);
      for (std::size_t r = 0; r < columns[i].size(); ++r) l->Data[r] = columns[i][r];
    }
  }
  // A Lookup table of 3-column data: x, y on an n x n lattice over
  // [-2, 2]^2 and z = x^2 + y^2.
  void BowlColumns(int n) {
    std::vector<Extended> x, y, z;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        // The long double factor keeps the division from being done in integers. For n = 5 the
        // values are -2, -1, 0, 1, 2; n must be at least 2, or the divisor is zero.
        const Extended u = -2 + 4.0L * i / (n - 1), v = -2 + 4.0L * j / (n - 1);
        x.push_back(u);
        y.push_back(v);
        z.push_back(u * u + v * v);
      }
    Table(TableKindLookup, "Bowl", {x, y, z}, {"x", "y", "z"});
  }
  // A Lookup 2-D block of n columns x n rows of z = x^2 + y^2 over [-2, 2]^2.
  void BowlBlock(int n) {
    std::vector<std::vector<Extended>> columns(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const Extended u = -2 + 4.0L * i / (n - 1), v = -2 + 4.0L * j / (n - 1);
        // The column index gives x and the row index gives y, so a cell's place in the block
        // stands for its coordinates and the table itself holds z alone.
        columns[static_cast<std::size_t>(i)].push_back(u * u + v * v);
      }
    Table(TableKindLookup, "Block", columns);
  }
  // The dialog opened for a new plot of the kind's table, the controls as
  // it proposes them.
  void Open(Integer kind) {
    s = ContourSetupState();
    // The table kind has to be in the remembered setup before Activate runs, because the fresh
    // state carries no choice of its own. The rest of the memory is left alone, so choices from an
    // earlier plot in the same test can still show up in the proposals.
    XYZSetupMemory.TableKind = kind;
    const ContourActivation a = s.Activate();
    // The controls restart from their defaults, so edits from an earlier pass of a loop do not
    // leak into the next one. Activation results that are not copied below, such as the kind and
    // the columns, must be set by the test if it needs other than the defaults.
    c = ContourSetupControls();
    c.TabName = a.TabName;
    c.FirstRow = s.FirstPt;
    c.LastRow = s.LastPt;
    c.MinX = a.Scale[0].Min;
    c.MaxX = a.Scale[0].Max;
    c.IntervalX = a.Scale[0].Interval;
    c.MinY = a.Scale[1].Min;
    c.MaxY = a.Scale[1].Max;
    c.IntervalY = a.Scale[1].Interval;
    c.MinZ = a.Scale[2].Min;
    c.MaxZ = a.Scale[2].Max;
    c.IntervalZ = a.Scale[2].Interval;
  }
  ContourSetupOkResult Ok() { return ContourSetupOk(s, c, host); }
  // Searches the messages shown since the list was last cleared for a piece of text. Loops clear
  // ui.texts before each case, as an old message would otherwise satisfy the check.
  Boolean Said(const std::string& piece) const {
    for (const std::string& t : ui.texts)
      if (t.find(piece) != std::string::npos) return true;
    return false;
  }
  static Integer Curves(const MultiplePlotRec& plot) { return plot.CurveCount(); }

  ContourSetupState s;
  ContourSetupControls c;
  ContourSetupHost host;
  Boolean missingAnswer = true;
  std::vector<std::string> questions, lines;
  std::vector<ContourSetupField> rejected;
  Boolean heldRecording = false;
  RecordingUi ui;
  ScopedUiHost uiHost{ui};
};

TEST_F(XYZPlotSetupTest, AutomaticScalesOfAColumn) {
  // x 0.13..9.7, y 3..700, z constant, and a string column.
  Table(TableKindLookup, "L", {{0.13, 5, 9.7}, {3, 40, 700}, {2.5, 2.5, 2.5}}, {"a\r[m]", "b", "k"});
  Open(TableKindLookup);
  ASSERT_EQ(s.Columns.size(), 3u);
  // The first title is stored as "a", a carriage return and "[m]"; the list shows just the part
  // before the break.
  EXPECT_EQ(s.ListItems(XYZAxisX), (std::vector<std::string>{"a", "b", "k"}));

  DecForm form;
  Integer digits = 0, ticks = 0;
  Extended lo = 0, hi = 0;
  // The data run from 0.13 to 9.7 and are widened to round limits: 0 to 10 in 5 steps, which makes
  // the interval 10 / 5 = 2.
  s.ScaleMinMax(XYZAxisX, 0, form, digits, ticks, hi, lo);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(digits, 1);
  const XYZScaleTexts x = s.MinMax(XYZAxisX);
  EXPECT_EQ(x.Interval, "2");
  EXPECT_EQ(s.MajorTicksMacro, 5);

  // On a log axis the limits move out to whole powers of ten, so 3..700 becomes 1..1000.
  s.LogY = true;
  s.ScaleMinMax(XYZAxisY, 1, form, digits, ticks, hi, lo);
  EXPECT_NEAR(static_cast<double>(lo), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(hi), 1000, 1e-9);
  EXPECT_EQ(digits, 0);
  // Log spacing is for x and y only.
  s.ScaleMinMax(XYZAxisZ, 1, form, digits, ticks, hi, lo);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 700);

  // The third column is constant at 2.5, so its range has no width, yet a usable tick count must
  // come back. Setting ticks to 0 first shows that the 5 is written by this call and not left from
  // the x axis.
  ticks = 0;
  s.ScaleMinMax(XYZAxisZ, 2, form, digits, ticks, hi, lo);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(digits, 4);
  EXPECT_EQ(form.Style, 1);

  // A column the table does not have, or none chosen, reads as no data.
  for (Integer item : {7, -1}) {
    // The table has columns 0 to 2, so 7 lies past the end and -1 stands for no choice.
    s.Item[XYZAxisZ] = item;
    const XYZScaleTexts none = s.MinMax(XYZAxisZ);
    EXPECT_TRUE(none.NoData) << item;
    EXPECT_EQ(none.Min, "No data.");
  }
}

TEST_F(XYZPlotSetupTest, TwoDTableDataScalesByColumnsAndRows) {
  Table(TableKindLookup, "L", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1}, {1}, {1}});
  Open(TableKindLookup);
  // For 2-D data the axes count places, not values: x runs over the 4 columns and y over the 12
  // rows. The numbers stored in the cells play no part in these limits.
  const XYZScaleTexts x = s.TwoDScale(XYZAxisX), y = s.TwoDScale(XYZAxisY);
  EXPECT_EQ(x.Min, "1");
  EXPECT_EQ(x.Max, "4");
  EXPECT_EQ(x.Interval, "1");
  EXPECT_EQ(y.Min, "1");
  EXPECT_EQ(y.Max, "12");
  EXPECT_EQ(y.Interval, "1");
  EXPECT_EQ(s.LastCol, 4);
  EXPECT_EQ(s.tMinV[XYZAxisX], 1);
  EXPECT_EQ(s.tMaxV[XYZAxisX], 4);
  EXPECT_EQ(s.tMaxV[XYZAxisY], 12);
}

TEST_F(XYZPlotSetupTest, LevelLimitsPerKind) {
  struct Case {
    XYZPlotKind kind;
    Extended interval, floor;
  };
  // A floor of 0 means that the interval is accepted. Over 0..10, lines at 0.1 would need about
  // 100 levels and are held to 10 / 49 = 0.204, while 0.25 needs about 40 and passes. Bands pass
  // at 0.1. The gradient at 0.02 would need about 500 and is held to 10 / 249 = 0.040, and the
  // surface is not limited even at 0.001.
  for (const Case& k : std::vector<Case>{{XYZPlotKind::Lines, 0.1L, 10.0L / 49},
                                         {XYZPlotKind::Lines, 0.25L, 0},
                                         {XYZPlotKind::Bands, 0.1L, 0},
                                         {XYZPlotKind::Gradient, 0.02L, 10.0L / 249},
                                         {XYZPlotKind::Surface, 0.001L, 0}})
    EXPECT_NEAR(static_cast<double>(ContourIntervalFloor(k.kind, 0, 10, k.interval)), static_cast<double>(k.floor),
                1e-15)
        << static_cast<int>(k.kind) << " " << static_cast<double>(k.interval);
}

TEST_F(XYZPlotSetupTest, MacroLineNamesTheKindAndTheEditedLimits) {
  BowlColumns(5);
  Open(TableKindLookup);
  c.Kind = XYZPlotKind::Surface;
  c.Legend = true;
  // The controls already hold proposed limits, but none of them appears in the line because no
  // limit is marked as changed. This keeps automatic scales automatic when the macro is played on
  // other data.
  EXPECT_EQ(ContourMacroLine(s, c, "'Bowl'"),
            "NEWCONTOURPLOT  TABLE='Bowl'  X=x  Y=y  Z=z  TYPE=Surface  LEGEND=YES  RESOLUTION=15");
  c.Kind = XYZPlotKind::Points;
  c.Legend = false;
  c.Resolution = 101;
  EXPECT_NE(ContourMacroLine(s, c, "'Bowl'").find("  TYPE=Points  LEGEND=NO  RESOLUTION=101"), std::string::npos);
  c.Kind = XYZPlotKind::Bands;
  c.Resolution = 15;
  c.MaxY = "2.5";
  // The flag goes with the edited text: YMAX is now written, while the untouched limits still stay
  // out.
  s.MaxChanged[XYZAxisY] = true;
  EXPECT_EQ(ContourMacroLine(s, c, "'Bowl'"),
            "NEWCONTOURPLOT  TABLE='Bowl'  X=x  Y=y  Z=z  TYPE=ColorBands  LEGEND=NO  RESOLUTION=15  YMAX=2.5");
  // 2-D table data names no z column.
  c.TwoD = true;
  EXPECT_NE(ContourMacroLine(s, c, "'Bowl'").find("  Z=  TYPE="), std::string::npos);
}

TEST_F(XYZPlotSetupTest, IsometricLinesOfAKnownFunctionLieOnItsCircles) {
  BowlBlock(21);
  Open(TableKindLookup);
  c.TwoD = true;
  c.FirstRow2D = "1";
  c.LastRow2D = "21";
  c.FirstCol2D = "1";
  c.LastCol2D = "21";
  c.MinX = c.MinY = "-2";
  c.MaxX = c.MaxY = "2";
  // Levels 1 and 2 of z = x^2 + y^2 are circles of radius 1 and the square root of 2, so exactly
  // two curves must come out.
  c.MinZ = "1";
  c.MaxZ = "2";
  c.IntervalZ = "1";
  // The bi-quadratic method reproduces this function at the grid nodes, so the radius tolerance of
  // 0.005 further down does not have to make room for a fitting error.
  c.Method = static_cast<Integer>(XYZMethod::BiQuadratic);
  c.Legend = true;
  const ContourSetupOkResult r = Ok();
  ASSERT_TRUE(r.Done);
  ASSERT_TRUE(r.PlotMade);
  ASSERT_EQ(PlotList.size(), 1u);
  const MultiplePlotRec& plot = *PlotList[0];
  ASSERT_EQ(Curves(plot), 2);
  const Extended radius[2] = {1, std::sqrt(2.0L)};
  int level = 0;
  // The curves are chained in rising level order, which lets the counter pick the expected radius;
  // PlotNo counts from 1, hence level + 1.
  for (const PlotInfoRec* curve = plot.PlotWInfo.FirstPlotInfo; curve; curve = curve->next, ++level) {
    EXPECT_EQ(curve->PlotType, ContourPlot);
    EXPECT_EQ(curve->PlotNo, level + 1);
    ASSERT_GE(curve->NPts, 3);
    for (SmallInt k = 0; k < curve->NPts; ++k) {
      const Extended px = curve->XYData[0][static_cast<std::size_t>(k)],
                     py = curve->XYData[1][static_cast<std::size_t>(k)];
      EXPECT_NEAR(static_cast<double>(std::hypot(px, py)), static_cast<double>(radius[level]), 0.005) << level;
    }
  }
  // A label per level, and the 2-D titles.
  Integer labels = 0, titles = 0;
  for (const auto& t : plot.PlotTextList) {
    // Opaque is what sets the level labels apart from the other texts in the list, so they can be
    // counted without knowing their wording.
    if (t->Opaque) ++labels;
    if (t->theText.str() == "Column" || t->theText.str() == "Row") ++titles;
  }
  EXPECT_EQ(labels, 2);
  EXPECT_EQ(titles, 2);
  EXPECT_EQ(plot.UserCaption.str(), "Plot 1");
  EXPECT_TRUE(XYZSetupMemory.TwoD);
}

// A macro may ask for levels far finer than its data: the plot keeps the
// lowest levels its point budget allows and says that the others were left
// out; a plot whose levels all fit says nothing.
TEST_F(XYZPlotSetupTest, LevelsLeftOutByThePointBudgetAreAnnounced) {
  BowlBlock(21);
  struct Case {
    const char* interval;
    Boolean leftOut;
  };
  for (const Case& k : std::vector<Case>{{"0.5", false}, {"1E-6", true}}) {
    DisposeAllPlotRecords();
    ui.texts.clear();
    Open(TableKindLookup);
    // A running macro is treated differently from a person at the dialog: too fine an interval is
    // not refused, but the plot is made with fewer levels. From 1 to 7 a step of 0.5 asks for 13
    // levels, while 1E-6 asks for about six million.
    s.MacroRunning = true;
    c.TwoD = true;
    c.FirstRow2D = c.FirstCol2D = "1";
    c.LastRow2D = c.LastCol2D = "21";
    c.MinX = c.MinY = "-2";
    c.MaxX = c.MaxY = "2";
    c.MinZ = "1";
    c.MaxZ = "7";
    c.IntervalZ = k.interval;
    c.Method = static_cast<Integer>(XYZMethod::BiQuadratic);
    const ContourSetupOkResult r = Ok();
    ASSERT_TRUE(r.PlotMade) << k.interval;
    EXPECT_EQ(Said("were left out of the contour plot"), k.leftOut) << k.interval;
    // The range named in the message ends at the top level, 7, which shows that the lowest levels
    // were kept.
    if (k.leftOut) EXPECT_TRUE(Said(" to 7 were left out")) << ui.texts.front();
  }
}

TEST_F(XYZPlotSetupTest, TwoDBlockOfTwentyCellsIsEnough) {
  Table(TableKindLookup, "L", {{1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6, 7}, {3, 4, 5, 6, 7, 8}, {4, 5, 6, 7, 8, 9}});
  struct Case {
    const char *lastCol, *lastRow;
    Boolean made;
  };
  // The limit is on cells, not on rows or columns: 4 x 5 = 20 is enough and 3 x 6 = 18 is not.
  for (const Case& k : std::vector<Case>{{"4", "5", true}, {"3", "6", false}}) {
    ui.texts.clear();
    Open(TableKindLookup);
    c.TwoD = true;
    c.Kind = XYZPlotKind::Bands;
    c.FirstCol2D = "1";
    c.LastCol2D = k.lastCol;
    c.FirstRow2D = "1";
    c.LastRow2D = k.lastRow;
    // The axis limits are column and row numbers here: 4 columns and 6 rows. The cell value is
    // column + row - 1, so z runs from 1 to 4 + 6 - 1 = 9.
    c.MinX = c.MinY = "1";
    c.MaxX = "4";
    c.MaxY = "6";
    c.MinZ = "1";
    c.MaxZ = "9";
    c.IntervalZ = "1";
    // A plot made by the first case stays in the list, so the second case compares against the
    // count just before its own Ok.
    const size_t before = PlotList.size();
    const ContourSetupOkResult r = Ok();
    EXPECT_EQ(r.PlotMade, k.made) << k.lastCol;
    EXPECT_EQ(PlotList.size(), before + (k.made ? 1 : 0));
    EXPECT_EQ(Said("There is not enough data to prepare the contour plot."), !k.made);
    if (!k.made) EXPECT_FALSE(r.Done);
  }
}

TEST_F(XYZPlotSetupTest, EveryFailureTakesBackThePlotAndKeepsTheDialogOpen) {
  BowlColumns(11);
  struct Case {
    const char* what;
    void (*edit)(ContourSetupControls&);
    ContourSetupField focus;
    const char* message;
  };
  // Each case spoils one entry of an otherwise valid dialog. The table has 11 x 11 = 121 rows, so
  // first row 500 lies beyond it. Levels from 0 to 10 at 0.1 meet the floor 10 / 49 = 0.2041. In
  // the last case the lattice step is 0.4, so the window 1.9..2 holds the single corner point (2,
  // 2); that is a failure of the fit and not of an entry, hence no field to focus.
  const std::vector<Case> cases{
      {"x minimum not a number", [](ContourSetupControls& k) { k.MinX = "two"; }, ContourSetupField::MinX,
       "Illegal input for X Minimum"},
      {"y maximum not above minimum", [](ContourSetupControls& k) { k.MaxY = "-3"; }, ContourSetupField::MaxY,
       "Y Maximum"},
      {"log x from 0", [](ContourSetupControls& k) { k.LogX = true, k.MinX = "0"; }, ContourSetupField::MinX,
       "X Minimum"},
      {"first row beyond the table", [](ContourSetupControls& k) { k.FirstRow = 500; }, ContourSetupField::FirstRow,
       "First Row"},
      {"last row before the first", [](ContourSetupControls& k) { k.FirstRow = 5, k.LastRow = 3; },
       ContourSetupField::LastRow, "Last Row"},
      {"too many levels", [](ContourSetupControls& k) { k.MinZ = "0", k.MaxZ = "10", k.IntervalZ = "0.1"; },
       ContourSetupField::IntervalZ, "the lower limit for the interval is 0.2041"},
      {"zero interval", [](ContourSetupControls& k) { k.IntervalZ = "0"; }, ContourSetupField::IntervalZ, "Z Interval"},
      {"too few points for the fit",
       [](ContourSetupControls& k) { k.Method = 1, k.MinX = "1.9", k.MaxX = "2", k.MinY = "1.9", k.MaxY = "2"; },
       ContourSetupField::None, "Singularity encountered while preparing the plot"},
  };
  for (const Case& k : cases) {
    ui.texts.clear();
    rejected.clear();
    Open(TableKindLookup);
    k.edit(c);
    const ContourSetupOkResult r = Ok();
    EXPECT_FALSE(r.Done) << k.what;
    EXPECT_TRUE(r.PlotRemoved) << k.what;
    EXPECT_EQ(r.Focus, k.focus) << k.what;
    EXPECT_TRUE(PlotList.empty()) << k.what;
    EXPECT_TRUE(Said(k.message)) << k.what;
    // The hook must have been called exactly once and for the field that Ok also returns, so the
    // two reports cannot drift apart.
    if (k.focus != ContourSetupField::None) EXPECT_EQ(rejected, std::vector<ContourSetupField>{k.focus}) << k.what;
  }
  // An Abort of the gridding shows nothing and takes the plot back too.
  ui.texts.clear();
  Open(TableKindLookup);
  // Returning true asks the gridding to stop, here at the first report of 20 percent or more.
  host.Progress = [](int percent) { return percent >= 20; };
  const ContourSetupOkResult r = Ok();
  EXPECT_FALSE(r.Done);
  EXPECT_TRUE(PlotList.empty());
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(XYZPlotSetupTest, MissingDataIsAskedAboutOncePerDialog) {
  BowlColumns(7);
  TTableStore* store = TableStores[TableKindLookup];
  // The links run x, y, z, so this blanks z in row 4, and the next line blanks x in row 10. With
  // two gaps in the data, a single question shows that asking stops after the first Yes.
  store->FirstDataLink->Next->Next->Data[3] = E;
  store->FirstDataLink->Data[9] = E;
  Open(TableKindLookup);
  c.Kind = XYZPlotKind::Bands;
  const ContourSetupOkResult yes = Ok();
  EXPECT_TRUE(yes.PlotMade);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("Missing data in row 4 for z"), std::string::npos);
  EXPECT_NE(questions[0].find("Continue plotting all remaining data?"), std::string::npos);
  EXPECT_FALSE(s.doPlotDataWarnings);
  // Answered Yes: no more questions while the dialog is open.
  c.TabName = "again";
  EXPECT_TRUE(Ok().PlotMade);
  EXPECT_EQ(questions.size(), 1u);
  // A new showing asks again; No makes no plot and keeps the dialog open.
  const size_t plots = PlotList.size();
  Open(TableKindLookup);
  // Open has built a new state, so the earlier Yes no longer counts and the question comes up
  // again.
  missingAnswer = false;
  const ContourSetupOkResult no = Ok();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_FALSE(no.Done);
  EXPECT_EQ(PlotList.size(), plots);
}

TEST_F(XYZPlotSetupTest, AnUpdateFillsTheFirstCurveInPlace) {
  BowlColumns(9);
  Open(TableKindLookup);
  c.Kind = XYZPlotKind::Bands;
  ASSERT_TRUE(Ok().PlotMade);
  MultiplePlotRec* plot = PlotList[0].get();
  PlotInfoRec* first = plot->PlotWInfo.FirstPlotInfo;
  ASSERT_EQ(first->PlotType, BandedPlot);
  first->XYData[1][12] = 7;  // a band drawing setting the user changed
  // Slot 5 of the y array holds the level interval, as the check for 0.5 after the update shows.
  const Extended levelsBefore = first->XYData[1][5];

  // The update is set up by hand instead of through Open, because the state must know its target
  // plot before Activate reads the kind and columns back from it. The controls keep what the first
  // plot used.
  s = ContourSetupState();
  s.isUpdate = true;
  s.MPRPtr = plot;
  const ContourActivation a = s.Activate();
  EXPECT_EQ(a.Kind, XYZPlotKind::Bands);
  EXPECT_EQ(a.Item[2], 2);
  c.Kind = XYZPlotKind::Gradient;
  c.IntervalZ = "0.5";
  const ContourSetupOkResult r = Ok();
  ASSERT_TRUE(r.Done);
  ASSERT_EQ(PlotList.size(), 1u);
  // The address must be the same: the curve is refilled and not replaced, so settings kept in it,
  // such as slot 12, survive the update.
  EXPECT_EQ(plot->PlotWInfo.FirstPlotInfo, first);
  EXPECT_EQ(Curves(*plot), 1);
  EXPECT_EQ(first->XYData[1][5], 0.5L);
  EXPECT_NE(first->XYData[1][5], levelsBefore);
  EXPECT_EQ(first->XYData[1][11], 5);  // gradient: the band setting's sign turns
  EXPECT_EQ(first->XYData[1][12], 7);
  // A failed update leaves the curve as it was.
  s.isUpdate = true;
  s.MPRPtr = plot;
  // The bad entry is refused before the curve is touched, so the interval from the last good
  // update is still there.
  c.MinX = "x";
  EXPECT_FALSE(Ok().Done);
  EXPECT_EQ(plot->PlotWInfo.FirstPlotInfo, first);
  EXPECT_EQ(first->XYData[1][5], 0.5L);

  // Level lines updated into colour bands leave one curve.
  Open(TableKindLookup);
  // These limits ask for the levels 1 to 6, which gives a chain of several curves. Colour bands
  // need one, so the update has to drop the others.
  c.MinZ = "1", c.MaxZ = "6", c.IntervalZ = "1";
  ASSERT_TRUE(Ok().PlotMade);
  MultiplePlotRec* lines = PlotList.back().get();
  ASSERT_GT(Curves(*lines), 1);
  s = ContourSetupState();
  s.isUpdate = true;
  s.MPRPtr = lines;
  s.Activate();
  c.Kind = XYZPlotKind::Bands;
  ASSERT_TRUE(Ok().PlotMade);
  EXPECT_EQ(Curves(*lines), 1);
  EXPECT_EQ(lines->PlotWInfo.FirstPlotInfo->PlotType, BandedPlot);
}

TEST_F(XYZPlotSetupTest, ThreeDPlotsCarryTheirViewAndTitles) {
  BowlColumns(9);
  Open(TableKindLookup);
  c.Kind = XYZPlotKind::Surface;
  c.Legend = true;
  const ContourSetupOkResult r = Ok();
  ASSERT_TRUE(r.PlotMade);
  const MultiplePlotRec& plot = *PlotList[0];
  const PlotInfoRec& curve = *plot.PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(curve.PlotType, Plot3D);
  EXPECT_EQ(curve.YScale, 1);
  EXPECT_EQ(plot.PlotWInfo.ExtraInt[3], 150);  // focal length
  EXPECT_EQ(plot.PlotWInfo.ExtraInt[0], -500);
  EXPECT_EQ(plot.PlotWInfo.ExtraB[0], 1);
  EXPECT_FALSE(plot.PlotWInfo.BandedLegend);
  EXPECT_EQ(curve.XYData[0][4], 1);  // legend
  std::vector<std::string> texts;
  for (const auto& t : plot.PlotTextList) texts.push_back(t->theText.str());
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("x-axis: "), std::string::npos);
  EXPECT_NE(texts[2].find("z-axis: "), std::string::npos);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("  TYPE=Surface  LEGEND=YES"), std::string::npos);

  // A separate colour column: stored as chosen, named in a "color:" title,
  // and its values (x here, -2..2) go into the y array scaled to 0..1.
  Open(TableKindLookup);
  c.Kind = XYZPlotKind::Surface;
  c.Legend = true;
  // Columns are counted from 0 in the controls but from 1 in the curve, so choice 0 is stored as
  // number 1.
  c.ColourItem = 0;
  ASSERT_TRUE(Ok().PlotMade);
  const MultiplePlotRec& coloured = *PlotList.back();
  const PlotInfoRec& cc = *coloured.PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(cc.ContourColorVarNo, 1);
  EXPECT_EQ(cc.ContourColorVarName.str(), "x");
  EXPECT_NE(coloured.PlotTextList.back()->theText.str().find("color: -2 < x < 2"), std::string::npos);
  // Node data start at index 20, after the header slots. At x = -2 the colour is (-2 + 2) / 4 = 0,
  // and the height there is 4 + 4 = 8, which scales to 8 / 8 = 1.
  EXPECT_NEAR(static_cast<double>(cc.XYData[1][20]), 0, 1e-6);  // node (0, 0): x = -2
  EXPECT_NEAR(static_cast<double>(cc.XYData[0][20]), 1, 1e-6);  // its height 8 of 0..8

  // A point set on log axes scales the logarithms of its data by the
  // logarithms of its limits: x = 1, 10, 100 over 1..100 give -1, 0, +1.
  Table(TableKindLookup, "P", {{1, 10, 100, 10}, {1, 1, 1, 1}, {0, 1, 2, 3}});
  Open(TableKindLookup);
  // The table is chosen in the state as well as in the controls, and the two must agree; tabs
  // count from 0, so 1 is the second table.
  s.SelectTab(1);
  c.TableTab = 1;
  c.Kind = XYZPlotKind::Points;
  c.LogX = true;
  c.MinX = "1";
  c.MaxX = "100";
  c.MinY = "0";
  c.MaxY = "2";
  c.MinZ = "0";
  c.MaxZ = "2";
  c.LastRow = 4;
  ASSERT_TRUE(Ok().PlotMade);
  const PlotInfoRec& points = *PlotList.back()->PlotWInfo.FirstPlotInfo;
  EXPECT_EQ(points.YScale, 2);
  // Of the four rows the last has z = 3, above the limit of 2, and is left out. Three points
  // remain and take two entries each after the 20 header slots.
  ASSERT_EQ(points.NPts, 20 + 2 * 3);
  EXPECT_NEAR(static_cast<double>(points.XYData[0][20]), -1, 1e-12);
  // x = 10 has logarithm 1 in a range of 0 to 2, so it lands at 2 * 1 / 2 - 1 = 0.
  EXPECT_NEAR(static_cast<double>(points.XYData[0][21]), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(points.XYData[0][22]), 1, 1e-12);

  // Overlaid on that plot, a point set lies in its axes: the header's
  // logarithmic range, whatever the disabled edits hold.
  MultiplePlotRec* pointPlot = PlotList.back().get();
  s = ContourSetupState();
  s.isOverlay = true;
  s.MPRPtr = pointPlot;
  const ContourActivation a = s.Activate();
  EXPECT_EQ(a.Kind, XYZPlotKind::Points);
  // An overlay has to share the axes of the plot beneath it, so the limits cannot be edited.
  EXPECT_FALSE(a.Scale[0].MinMaxEnabled);
  s.SelectTab(1);
  c.MinX = a.Scale[0].Min;
  c.MaxX = a.Scale[0].Max;
  ASSERT_TRUE(Ok().PlotMade);
  ASSERT_EQ(Curves(*pointPlot), 2);
  const PlotInfoRec& overlaid = *pointPlot->PlotWInfo.FirstPlotInfo->next;
  EXPECT_EQ(overlaid.PlotNo, 2);
  ASSERT_EQ(overlaid.NPts, 20 + 2 * 3);
  EXPECT_NEAR(static_cast<double>(overlaid.XYData[0][20]), -1, 1e-12);
  EXPECT_NEAR(static_cast<double>(overlaid.XYData[0][22]), 1, 1e-12);
}

TEST_F(XYZPlotSetupTest, TypedEntriesAreReadStrictly) {
  struct Case {
    const char* text;
    bool number, row;
  };
  // A number may have blanks around it, a sign and an exponent, but must not be empty, a word or
  // too large to hold. A row must also be a whole number of at least 1, and 100000 is already too
  // large.
  for (const Case& k : std::vector<Case>{{"12", true, true},
                                         {" 3 ", true, true},
                                         {"-1.5E2", true, false},
                                         {"0", true, false},
                                         {"100000", true, false},
                                         {"", false, false},
                                         {"1e99999", false, false},
                                         {"abc", false, false},
                                         {"2.5", true, false}}) {
    Extended v = 0;
    Integer n = 0;
    EXPECT_EQ(ReadContourNumber(k.text, v), k.number) << k.text;
    EXPECT_EQ(ReadContourRow(k.text, n), k.row) << k.text;
  }
}

}  // namespace

namespace {

TEST_F(XYZPlotSetupTest, TheNextOpeningStartsFromTheLastPlotsChoices) {
  BowlColumns(7);
  Table(TableKindLookup, "Second", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}}, {"p", "q", "r", "s"});
  Open(TableKindLookup);
  s.SelectTab(1);
  c.TableTab = 1;
  // Choices that differ from the defaults are used on purpose: if the failed attempt were
  // remembered, the table, columns and method checked at the end would come out wrong.
  c.XItem = 3, c.YItem = 0, c.ZItem = 1;
  c.MinX = "0", c.MaxX = "2", c.MinY = "1", c.MaxY = "3", c.MinZ = "4", c.MaxZ = "6", c.IntervalZ = "1";
  c.LastRow = 3;
  c.Method = 1, c.Resolution = 40, c.Smoothing = 3, c.Legend = true;
  c.Kind = XYZPlotKind::Bands;
  // Three points are too few for the bi-quadratic fit; choices count only
  // once a plot is made.
  EXPECT_FALSE(Ok().PlotMade);
  EXPECT_TRUE(Said("Singularity encountered while preparing the plot"));
  EXPECT_FALSE(XYZSetupMemory.Has);
  c.XItem = 0, c.YItem = 1, c.ZItem = 2;
  c.TableTab = 0;
  // Back on the first table, whose 7 x 7 lattice has 49 rows.
  c.LastRow = 49;
  c.MinX = c.MinY = "-2", c.MaxX = c.MaxY = "2", c.MinZ = "0", c.MaxZ = "8";
  c.Method = 0;
  s.SelectTab(0);
  ASSERT_TRUE(Ok().PlotMade);
  s = ContourSetupState();
  // The fresh state gets its proposals from the remembered setup. Table 0 and method 0 come from
  // the plot that was made, not from the attempt that failed before it.
  const ContourActivation a = s.Activate();
  EXPECT_EQ(a.TableTab, 0);
  EXPECT_EQ(a.Method, 0);
  EXPECT_EQ(a.Resolution, 40);
  EXPECT_EQ(a.Smoothing, 3);
  EXPECT_TRUE(a.Legend);
  EXPECT_EQ(a.Item[0], 0);
  EXPECT_EQ(a.Item[2], 2);
  // One plot exists, so the next is number 2; the failed attempt has not used up a number.
  EXPECT_EQ(a.TabName, "Plot 2");
}

}  // namespace
