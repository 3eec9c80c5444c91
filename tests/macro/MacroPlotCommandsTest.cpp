/*
 * Runs plot, axis, window and RUN statements through the macro interpreter and checks the
 * resulting records, messages and log. The fixture seeds solved variables and a parametric table,
 * then installs a recording host, so tests read plots from the global PlotList and window or
 * dialog requests from the host. Several tests turn finished records or dialog settings back into
 * macro lines, replay them and compare the two results. Another saves and reopens a document and
 * compares bytes. Plot numbers count from 1 while PlotList counts from 0, and plots stay in the
 * list from one Run to the next, so later checks build on earlier statements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "core/ModelLifecycle.h"
#include "core/Startup.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/PlotSection.h"
#include "documents/TableSection.h"
#include "core/VariableLookup.h"
#include "macro/ContourMacroLines.h"
#include "macro/MacroPlotCommands.h"
#include "macro/MacroPlotHost.h"
#include "macro/MacroPlotShared.h"
#include "macro/MacroTableCommands.h"
#include "plots/ModifyPlot.h"
#include "plots/PlotMacroLines.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "core/PropertyTables.h"
#include "solver/PropertyCallCodes.h"
#include "tables/TableStore.h"
#include "tests/macro/MacroFixture.h"
#include "plots/PropertyPlotModel.h"
#include "plots/XYZPlotSetup.h"
#include "plots/records/CurveFitEngine.h"

namespace {

using Lines = std::vector<std::string>;

// The enum value is used directly as an index, so the names must stand in the order of
// MacroWindow's enumerators and the value must lie between 0 and 12. A new enumerator needs its
// name at the same position, or the recorded calls name the wrong window.
const char* WindowName(MacroWindow w) {
  static const char* const names[] = {"main",       "progress", "equations", "formatted", "solution",
                                      "residuals",  "flow",     "parametric", "lookup",   "arrays",
                                      "integral",   "diagram",  "plot"};
  return names[static_cast<int>(w)];
}

// The plot list as the headless host keeps it; the window calls and the
// axis dialog's requests recorded, programs not started unless asked.
class RecordingPlotHost : public TMacroPlotHost {
 public:
  // Answering true makes the request count as carried out, although no axis changes; the tests
  // look at the stored copy instead.
  Boolean ModifyAxis(const MacroAxisRequest& r) override {
    axis.push_back(r);
    return true;
  }
  Boolean WindowAvailable(MacroWindow) override { return available; }
  // The caption follows after a space, but an empty one adds nothing: a bare window gives "show
  // equations", while a table named Table 1 gives "show parametric TABLE 1" once the macro has
  // upper-cased it.
  void ShowWindow(MacroWindow w, const MacroTabChoice& tab) override {
    calls.push_back(std::string("show ") + WindowName(w) + (tab.Caption.empty() ? "" : " " + tab.Caption));
  }
  void HideWindow(MacroWindow w) override { calls.push_back(std::string("hide ") + WindowName(w)); }
  // CurrentPlotNo is read at the moment of the call, so the recorded number also proves that the
  // command had made the plot current before it asked for the window.
  void ShowPlotWindow() override { calls.push_back("show plot " + std::to_string(CurrentPlotNo)); }
  // The command is noted before anything starts, so even a program that fails to start leaves its
  // entry in runs. Without startForReal the answer is a plain success.
  Boolean RunProgram(const std::string& command) override {
    runs.push_back(command);
    return startForReal ? TMacroPlotHost::RunProgram(command) : true;
  }
  std::vector<MacroAxisRequest> axis;
  Lines calls, runs;
  // Set to false, this stands for a host without windows; SHOW statements must then leave calls
  // empty.
  bool available = true;
  bool startForReal = false;
};

// The plots, the current plot number, the working copy, the X-Y-Z setup and the table stores are
// globals that outlive a test, so they are reset on both sides of each one. A test that needs more
// global state, such as PropPlotMemory, saves and restores it itself.
class MacroPlotTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    ResetXYZSetupMemory();
    SetMacroPlotHost(&plots);
    // The variables must exist before the columns are appended, because VarNo looks up x and y to
    // link the columns to them.
    SolveText("x = 1\ry = x^2\rz = 3");
    // 'Table 1': x = 1..5, y = x^2.
    TTableStore* store = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = store->AddTable("Table 1", 5, 0);
    TDataLink* cx = store->AppendColumn(t, "x", VarNo("x"));
    TDataLink* cy = store->AppendColumn(t, "y", VarNo("y"));
    for (int r = 0; r < 5; ++r) {
      // Row r holds run r + 1, so the last row, r = 4, gets x = 5 and y = 25.
      cx->Data[static_cast<std::size_t>(r)] = r + 1;
      cy->Data[static_cast<std::size_t>(r)] = (r + 1) * (r + 1);
    }
    store->SelectTable(1);
  }
  void TearDown() override {
    // The host is a member of the fixture and dies with it, so the global pointer to it is cleared
    // first.
    SetMacroPlotHost(nullptr);
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    ResetXYZSetupMemory();
    // Curves can hold a link to their table (MTRDataPtr), so the plots are disposed of above
    // before the stores are closed.
    CloseAllTableStores();
    MacroTest::TearDown();
  }
  // The scope object stays alive until the return, so the name is looked up in the main block
  // whatever block was current before.
  static Integer VarNo(const std::string& name) {
    CurrentBlockScope scope(MainBlock);
    return FindVariable(name);
  }
  static Lines Captions() {
    Lines c;
    for (const auto& p : PlotList) c.push_back(p->UserCaption.str());
    return c;
  }
  // The plot number counts from 1 and the index from 0, along the chain of curves. A chain that is
  // too short gives null, which the tests use to ask whether an overlay arrived; the plot itself
  // must exist, since the list is indexed without a check.
  static const PlotInfoRec* Curve(Integer plot, int index = 0) {
    const PlotInfoRec* c = PlotList[static_cast<std::size_t>(plot - 1)]->PlotWInfo.FirstPlotInfo;
    while (c && index-- > 0) c = c->next;
    return c;
  }
  // 'Bowl Data', a Lookup table of 49 points of px, py and Height = px² + py².
  static void BowlTable() {
    TTableStore* store = OpenTableStore(TableKindLookup);
    MultipleTableRec* t = store->AddTable("Bowl Data", 49, 0);
    // The second title carries a further line after the carriage return. Macro lines still name
    // that column py, so the lookup has to manage without the unit.
    const char* titles[3] = {"px", "py\r[m]", "Height"};
    TDataLink* l[3];
    for (int k = 0; k < 3; ++k) l[k] = store->AppendColumn(t, titles[k], 0);
    for (int r = 0; r < 49; ++r) {
      // The 49 rows form a 7 by 7 grid: r / 7 is an integer division that picks u, and r % 7 picks
      // v, both running from -2 to 2 in steps of 2/3. Row 0 is (-2, -2) with Height 8, and row 24
      // is the centre (0, 0) with Height 0, so the heights fill the range 0 to 8 that the contour
      // tests give as ZMIN and ZMAX.
      const Extended u = -2 + (r / 7) * 4.0L / 6, v = -2 + (r % 7) * 4.0L / 6;
      l[0]->Data[static_cast<std::size_t>(r)] = u;
      l[1]->Data[static_cast<std::size_t>(r)] = v;
      l[2]->Data[static_cast<std::size_t>(r)] = u * u + v * v;
    }
    store->SelectTable(1);
  }
  RecordingPlotHost plots;
};

// ---- curves ----

TEST_F(MacroPlotTest, NewPlotDrawsTheNamedColumnsOfTheTable) {
  // The first line gives no runs and so takes the whole table, 1 to 5; the second names no table,
  // yet finds the same one, and cuts the runs to 2..4, which makes 3 points. Table and column
  // names match in either case.
  Run({"NEWPLOT TABLE='table 1' X=x Y=y", "NEWXYPLOT name='Mine' x=X y=Y 2..4 LINE 2 COLOR Red SYMBOLSIZE 12"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Captions(), (Lines{"Plot 1", "Mine"}));
  EXPECT_EQ(CurrentPlotNo, 2);
  const PlotInfoRec* all = Curve(1);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->FirstRun, 1);
  EXPECT_EQ(all->LastRun, 5);
  ASSERT_EQ(all->NPts, 5);
  // The first index picks the axis (0 for x, 1 for y) and the second the point, so this is y at
  // the fifth run, 5² = 25.
  EXPECT_EQ(all->XYData[1][4], 25);
  EXPECT_EQ(all->TableNo, TableKindParametric);
  // The axis limits may be rounded outwards, so the check asks that they enclose the data and not
  // that they equal it.
  EXPECT_LE(all->MinV[1], 1);
  EXPECT_GE(all->MaxV[1], 25);
  const PlotInfoRec* part = Curve(2);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->FirstRun, 2);
  EXPECT_EQ(part->LastRun, 4);
  EXPECT_EQ(part->NPts, 3);
  EXPECT_EQ(part->LineNo, 2);
  EXPECT_EQ(part->ColorNo, 2);
  EXPECT_EQ(part->SymbolSize, 12);
  // The working copy shows the curve it was loaded before.
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo, part);
  // NEWPLOT is logged under the name NEWXYPLOT, with the default caption left out. In the second
  // line the run range shows twice, once as part of the Y text and once on its own, and SYMBOLSIZE
  // does not appear.
  EXPECT_EQ(LogBody(), (Lines{"NEWXYPLOT   TABLE='TABLE 1'  X=x  Y=y",
                              "NEWXYPLOT  NAME='Mine'  X=X  Y=Y 2..4  2..4  LINE=2  COLOR=RED"}));
}

// The lines the new-plot dialog records make the same curves again.
TEST_F(MacroPlotTest, RecordedPlotLinesReplay) {
  // The overlay swaps the axes, uses other runs and goes on the right scale, so a recorded line
  // that lost one of these settings would give a curve that differs from its model.
  Run({"NEWPLOT NAME='Made' TABLE='Table 1' X=x Y=y 2..5 LINE 3 SYMBOL 0 COLOR 4",
       "OVERLAYPLOT NAME='Made' TABLE='Table 1' X=y Y=x 1..3 COLOR Navy RIGHT"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  const std::string lines[2] = {PlotMacroLine(true, "Made again", "'Table 1'", *Curve(1)),
                                PlotMacroLine(false, "Made again", "'Table 1'", *Curve(1, 1))};
  Run({lines[0], lines[1]});
  ASSERT_EQ(ErrorNo, 0) << lines[0] << " / " << lines[1] << ": " << Message();
  // Two captions, not three: the second recorded line must add its curve to 'Made again' instead
  // of opening a plot of its own.
  ASSERT_EQ(Captions(), (Lines{"Made", "Made again"}));
  for (int k = 0; k < 2; ++k) {
    const PlotInfoRec* was = Curve(1, k);
    const PlotInfoRec* again = Curve(2, k);
    ASSERT_NE(again, nullptr) << lines[k];
    EXPECT_EQ(again->AxisVar[0], was->AxisVar[0]) << lines[k];
    EXPECT_EQ(again->AxisVar[1], was->AxisVar[1]) << lines[k];
    EXPECT_EQ(again->FirstRun, was->FirstRun) << lines[k];
    EXPECT_EQ(again->LastRun, was->LastRun) << lines[k];
    EXPECT_EQ(again->LineNo, was->LineNo) << lines[k];
    EXPECT_EQ(again->SymbolNo, was->SymbolNo) << lines[k];
    EXPECT_EQ(again->ColorNo, was->ColorNo) << lines[k];
    EXPECT_EQ(again->YScale, was->YScale) << lines[k];
  }
}

TEST_F(MacroPlotTest, SymbolSizesOutsideFourToEighteenAreKeptOrLimited) {
  // A number written in the statement outside 4 to 18 is ignored and the size stays 6, as 3 and 19
  // show. A value that comes from a variable is limited instead: S = 25 becomes 18 and T = -2
  // becomes 4.
  struct Case {
    const char* value;
    SmallInt size;
  } cases[] = {{"3", 6}, {"19", 6}, {"4", 4}, {"S", 18}, {"T", 4}};
  for (const Case& c : cases) {
    Run({"S = 25", "T = -2", std::string("NEWPLOT X=x Y=y SYMBOLSIZE ") + c.value});
    ASSERT_EQ(ErrorNo, 0) << c.value << ": " << Message();
    // Every pass adds a plot to the list, so the count is also the number of the newest one.
    EXPECT_EQ(Curve(MacroPlotCount())->SymbolSize, c.size) << c.value;
  }
  Run({"NEWPLOT X=x Y=y SYMBOLSIZE Q"});
  EXPECT_EQ(Message(), "Q has not been defined.");
  EXPECT_NE(Curve(MacroPlotCount()), nullptr);  // the curve is made all the same
}

TEST_F(MacroPlotTest, OverlaysGoOnTheNamedPlot) {
  // The first overlay goes to plot 1 although plot 3 was made last, and it makes plot 1 current.
  // That is why the second overlay, whose name matches nothing, lands there as well.
  Run({"NEWPLOT X=x Y=y", "NEWPLOT X=x Y=y", "NEWPLOT X=x Y=y", "OVERLAYPLOT NAME='plot 1' X=x Y=x RIGHT",
       "OVERLAYPLOT 'none' X=y Y=x"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  const PlotInfoRec* right = Curve(1, 1);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->YScale, 2);
  // PlotNo is the curve's place within its plot, here the second, and not the number of the plot.
  EXPECT_EQ(right->PlotNo, 2);
  // A name no plot has overlays the current plot (plot 1 after the first overlay).
  ASSERT_NE(Curve(1, 2), nullptr);
  EXPECT_EQ(Curve(1, 2)->YScale, 1);
  // An overlay on the same scale takes over the axis limits already in use, so the third curve,
  // which has y on its X axis, still starts at the first curve's minimum.
  EXPECT_EQ(Curve(1, 2)->MinV[0], Curve(1)->MinV[0]);
  // A plot number that does not exist is an error, unlike the unknown name above, which falls back
  // to the current plot.
  Run({"OVERLAYPLOT 7 X=x Y=y"});
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_EQ(Message(), "Plot Window 7 does not currently exist.");
}

// The byte 0x81 followed by six hexadecimal digits stands for one character, here 000142 for
// U+0142. The literal is split after \x81 because a hex escape would otherwise swallow the digits
// that follow it.
constexpr const char* UnstorablePlotName =
    "The plot name \"Wykres \x81" "000142\" holds the character U+0142, which a ZOV document cannot hold: its text "
    "takes the characters of code page 1252 only.";

TEST_F(MacroPlotTest, BadOptionsEndTheStatementWithTheirMessage) {
  struct Case {
    const char* line;
    const char* message;
    size_t plots;  // plots left
  } cases[] = {
      {"NEWPLOT X=w Y=y", "w is not in the Parametric table.", 1},
      {"NEWPLOT TABLE='Gone' X=x Y=y", "Table GONE was not found.", 1},
      {"NEWPLOT TABLE=PAR1.5 X=x Y=y", "Unrecognized plot option: NEWPLOT TABLE=PAR1.5 X=x Y=y.", 1},
      {"NEWPLOT TABLE=WHATEVER X=x Y=y", "Unrecognized plot option: NEWPLOT TABLE=WHATEVER X=x Y=y.", 1},
      {"NEWPLOT TABLE=LOOK1 X=x Y=y", "Can not plot because Lookup table does not exist.", 1},
      {"NEWPLOT X=x Y=y A..3", "Unrecognized plot option: .", 1},
      {"RENAMEPLOT 'nothere' 'x'", "Plot 'nothere' was not found.", 0},
      {"DUPLICATEPLOT 'nothere' 'x'", "Plot nothere was not found.", 0},
      // A name the document could not store (as a UTF-8 macro gives it).
      {"NEWPLOT NAME='Wykres \x81" "000142' X=x Y=y", UnstorablePlotName, 0},
      {"RENAMEPLOT 'Plot 1' 'Wykres \x81" "000142'", UnstorablePlotName, 0},
      {"DUPLICATEPLOT 'Plot 1' 'Wykres \x81" "000142'", UnstorablePlotName, 0},
  };
  for (const Case& c : cases) {
    // Starting each case from an empty list lets the plots column count only what the case itself
    // leaves. A wrong X column or table leaves the new plot behind (1), while a name that cannot
    // be stored is refused before a plot is made (0).
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    // The text PLOT followed by a space and a quote occurs in the RENAMEPLOT and DUPLICATEPLOT
    // lines but not in the NEWPLOT ones. Those two commands need an existing plot, so one is made
    // first, and the size check below adds 1 for it.
    if (std::string(c.line).find("PLOT '") != std::string::npos) Run({"NEWPLOT X=x Y=y"});
    Run({c.line, "LOG after"});
    EXPECT_GT(ErrorNo, 0) << c.line;
    EXPECT_EQ(Message(), c.message) << c.line;
    EXPECT_EQ(PlotList.size(), c.plots + (std::string(c.line).find("PLOT '") != std::string::npos)) << c.line;
  }
}

TEST_F(MacroPlotTest, AWrongYColumnLeavesNoPlotAndTheRunGoesOn) {
  // A wrong X column stops the run with a message and leaves a plot; a wrong Y column sets no
  // error, leaves none, and lets the assignment after it run.
  Run({"NEWPLOT X=x Y=w", "X1 = 5"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_TRUE(PlotList.empty());
  EXPECT_EQ(Value("X1"), 5);
}

TEST_F(MacroPlotTest, RenameAndDuplicate) {
  // RENAMEPLOT 2 gives no new name and leaves 'Plot 2' as it was. The last DUPLICATEPLOT takes its
  // source from the string variable C$ and, having no new name either, adds " (copy)" to the
  // caption.
  Run({"NEWPLOT X=x Y=y", "NEWPLOT X=y Y=x", "RENAMEPLOT 'PLOT 1' 'First'", "RENAMEPLOT 2", "DUPLICATEPLOT NAME 'Plot 2' 'Copy'",
       "C$ = 'First'", "DUPLICATEPLOT C$"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Captions(), (Lines{"First", "Plot 2", "Copy", "First (copy)"}));
  EXPECT_EQ(CurrentPlotNo, 4);
  ASSERT_NE(Curve(3), nullptr);
  // The duplicate must own a curve record of its own; sharing one would let a change to either
  // plot show in both.
  EXPECT_NE(Curve(3), Curve(2));
  EXPECT_EQ(Curve(3)->AxisVar[0], Curve(2)->AxisVar[0]);
}

// Captions and table names with a quote in them: the recorded lines double
// it, and every command that reads such a line finds the plot or table again.
TEST_F(MacroPlotTest, RecordedLinesNamingCaptionsWithAQuoteReplay) {
  BowlTable();
  TTableStore* lookup = TableStores[TableKindLookup];
  // The name is kept both in the table record and in the store's TableName, so the two are set
  // together to stay in step.
  lookup->Tables[0]->Name = lookup->TableName = "Bowl's Data";
  TTableStore* parametric = TableStores[TableKindParametric];
  parametric->Tables[0]->Name = parametric->TableName = "Joe's table";
  // The captions put the quote in the middle, around a word and at the very end, where a doubled
  // quote stands next to the closing one. The last adds // and a semicolon, which must also come
  // through as plain text.
  for (const std::string caption : {"Joe's plot", "it's 'mine'", "end'", "a//b; it's"}) {
    SCOPED_TRACE(caption);
    DisposeAllPlotRecords();
    CurrentPlotNo = 0;
    // PAR1 names the table by kind and number, so this first plot does not depend on quoting.
    Run({"NEWPLOT TABLE=PAR1 X=x Y=y"});
    ASSERT_EQ(PlotList.size(), 1u);
    const std::string made = PlotMacroLine(true, caption, MacroQuotedText("Joe's table"), *Curve(1));
    const std::string overlay = PlotMacroLine(false, caption, MacroQuotedText("Joe's table"), *Curve(1));
    Run({made, overlay, ModifyPlotMacroLine(caption, "5", "in", "4", "in")});
    ASSERT_EQ(ErrorNo, 0) << made << ": " << Message();
    ASSERT_EQ(Captions(), (Lines{"Plot 1", caption}));
    ASSERT_NE(Curve(2, 1), nullptr) << overlay;

    // The duplicate the plot window makes, recorded and replayed on the original.
    const Lines recorded = Recorded([] { ASSERT_NE(MakeDuplicate(2, false), nullptr); });
    ASSERT_EQ(recorded.size(), 1u);
    // Dropping the duplicate just made lets the replayed line create it again; the three captions
    // below then prove that the line did the work.
    PlotList.pop_back();
    Run(recorded);
    ASSERT_EQ(ErrorNo, 0) << recorded[0] << ": " << Message();
    EXPECT_EQ(Captions(), (Lines{"Plot 1", caption, caption + " (copy)"}));

    Run({"SHOW PLOT " + MacroQuotedText(caption)});
    EXPECT_EQ(CurrentPlotNo, 2);
    Integer copied = 0;
    // The hook notes the plot number it was given and succeeds for any number above 0. It holds a
    // reference to the local variable, so it is cleared again right after the one command that
    // needs it.
    MacroCommandHooks().Copy = [&copied](const MacroCopyRequest& r) { return (copied = r.Plot) > 0; };
    Run({"COPY PLOTWINDOW " + MacroQuotedText(caption)});
    MacroCommandHooks().Copy = nullptr;
    EXPECT_EQ(copied, 2);
    // The first rename finds its plot by number and only writes a quoted caption; the second has
    // to find the plot by that caption.
    Run({"RENAMEPLOT 1 " + MacroQuotedText(caption + " 1")});
    EXPECT_EQ(Captions()[0], caption + " 1");
    Run({"RENAMEPLOT " + MacroQuotedText(caption + " 1") + " 'Plot 1'"});
    ASSERT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Captions()[0], "Plot 1");
    Run({"DeletePlot " + MacroQuotedText(caption + " (copy)"), "DeletePlot " + MacroQuotedText(caption)});
    ASSERT_EQ(ErrorNo, 0) << Message();
    EXPECT_EQ(Captions(), (Lines{"Plot 1"}));
  }

  ContourSetupState s;
  s.TN = TableKindLookup;
  s.SelectTab(0);
  ContourSetupControls c;
  const std::string contour = ContourMacroLine(s, c, MacroQuotedText("Bowl's Data"));
  const std::size_t before = PlotList.size();
  Run({contour});
  ASSERT_EQ(ErrorNo, 0) << contour << ": " << Message();
  EXPECT_EQ(PlotList.size(), before + 1) << contour;

  // The SHOW PLOT statements above have filled the record, and the check below compares the whole
  // list.
  plots.calls.clear();
  Run({"ShowWindow Parametric " + MacroQuotedText("Joe's table"),
       "Show LookupTable " + MacroQuotedText("Bowl's Data")});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // The host receives the names upper-cased and with the doubled quote reduced to one again.
  EXPECT_EQ(plots.calls, (Lines{"show parametric JOE'S TABLE", "show lookup BOWL'S DATA"}));
  // A lone quote inside a quoted caption is no caption.
  Run({"DeletePlot 'Plot 1''"});
  EXPECT_EQ(ErrorNo, UnmatchedQuotesError);
}

// ---- texts, size, removal ----

TEST_F(MacroPlotTest, AddPlotTextPlacesItByFractionsOfThePlot) {
  Run({"NEWPLOT X=x Y=y", "ADDPLOTTEXT 1 0.5 0.5 'Hello' 12 BOLD Red", "ADDPLOTTEXT 1 left 0.5 'x'",
       "ADDPLOTTEXT 1 0 1 T$"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  const auto& texts = PlotList[0]->PlotTextList;
  const PlotTextRec* hello = nullptr;
  Integer count = 0;
  // The list can hold other texts, so the wanted one is picked by its content and counted, to show
  // that it was added once.
  for (const auto& t : texts)
    if (t->theText.str() == "Hello") hello = t.get(), ++count;
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(count, 1);
  const SmallRect r = PlotWork.PlotWInfo.PlotClipRect;
  EXPECT_EQ(hello->theRect.Left, r.Left + std::lround((r.Right - r.Left) * 0.5));
  // The vertical fraction is measured upwards from the bottom edge, and the text's top then lies a
  // further 12, its size, higher. With Top = 100 and Bottom = 300, a fraction of 0.5 gives 300 -
  // 100 - 12 = 188.
  EXPECT_EQ(hello->theRect.Top, r.Bottom + std::lround((r.Top - r.Bottom) * 0.5) - 12);
  EXPECT_EQ(hello->SizeNo, 12);
  EXPECT_EQ(hello->StyleNo, 1);
  EXPECT_EQ(hello->ColorNo, 2);
  EXPECT_FALSE(hello->Opaque);
  Run({"ADDPLOTTEXT 4 0.5 0.5 'Hello'"});
  EXPECT_EQ(Message(), "Plot Window 4 does not currently exist.");
  // The size must be a whole number: 12 was accepted above, while 1.5 ends the run with an error.
  Run({"ADDPLOTTEXT 1 0.5 0.5 'Hello' 1.5"});
  EXPECT_EQ(ErrorNo, ExplainedError);
}

TEST_F(MacroPlotTest, ModifyPlotSizesTheRectangleInInchesOrCentimetres) {
  Run({"NEWPLOT X=x Y=y", "MODIFYPLOT Name='Plot 1' Width=15 cm Height=4 in GRIDCOLOR=Navy"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // This is a copy, so it stays the reference for the rest of the test while the plot's own
  // rectangle changes.
  SmallRect r = PlotList[0]->PlotWInfo.PlotClipRect;
  // Sizes count 96 units to the inch: 15 cm is 15 / 2.54 * 96 = 566.9, rounded to 567, and 4
  // inches are 384.
  EXPECT_EQ(r.Right - r.Left, std::lround(15 / 2.54 * 96));
  EXPECT_EQ(r.Bottom - r.Top, 4 * 96);
  // HMax and V0 repeat the right and bottom edges and must move with the rectangle.
  EXPECT_EQ(PlotList[0]->HMax, r.Right);
  EXPECT_EQ(PlotList[0]->V0, r.Bottom);
  EXPECT_EQ(PlotList[0]->PlotWInfo.GridLineColorNo, 12);
  // Without NAME the current plot, the first word an option.
  Run({"MODIFYPLOT WIDTH=5 IN"});
  EXPECT_EQ(PlotList[0]->PlotWInfo.PlotClipRect.Right - r.Left, 5 * 96);
  // The width goes back to 15 cm because the checks below compare the right edge with the one held
  // in r.
  Run({"MODIFYPLOT WIDTH=15 CM"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // Only a grid colour: the size stays; white is not a grid colour.
  Run({"MODIFYPLOT NAME 1 GRIDCOLOR=WHITE"});
  EXPECT_EQ(PlotList[0]->PlotWInfo.PlotClipRect.Right, r.Right);
  EXPECT_EQ(PlotList[0]->PlotWInfo.GridLineColorNo, 12);
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {{"MODIFYPLOT NAME='nope' WIDTH=5 IN", "PLOT 'NOPE' is not defined"},
               {"MODIFYPLOT NAME=1 WIDTH=x IN", "Unrecognized Width X"},
               {"MODIFYPLOT NAME=1 HEIGHT=-3 IN", "Unrecognized Height -3"},
               {"MODIFYPLOT NAME=1 HEIGHT=1E6 IN", "Unrecognized Height 1E6"}};
  for (const Case& c : cases) {
    Run({c.line});
    EXPECT_EQ(Message(), c.message) << c.line;
    // A refused size must leave the rectangle as it was, so the right edge is checked after each
    // message.
    EXPECT_EQ(PlotList[0]->PlotWInfo.PlotClipRect.Right, r.Right) << c.line;
  }
}

TEST_F(MacroPlotTest, DeletePlotRemovesTheNamedPlotOrOnlySaysSo) {
  Run({"NEWPLOT X=x Y=y", "NEWPLOT X=y Y=x", "DELETEPLOT 'No such plot'", "DELETEPLOT NAME 'plot 1'",
       "LOG 'DELETEPLOT 1'"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // Once the first plot is gone, 'Plot 2' is plot number 1. It would be deleted too if the text
  // inside the LOG statement were taken for a command.
  EXPECT_EQ(Captions(), (Lines{"Plot 2"}));
  const Lines log = LogBody();
  // A name that matches no plot is reported in the log and does not stop the run, which is why
  // ErrorNo is still 0 here.
  EXPECT_NE(std::find(log.begin(), log.end(), "DELETEPLOT 'NO SUCH PLOT' failed: plot not found"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "DELETEPLOT 'PLOT 1'"), log.end());
}

// ---- axes ----

TEST_F(MacroPlotTest, ModifyAxisReadsItsOptionsIntoTheDialog) {
  // The three statements find their plot in different ways: by name, by number, and by taking the
  // current plot. PLOT 2 makes the second plot current, and the last statement leaves it so.
  Run({"NEWPLOT X=x Y=y", "NEWPLOT X=y Y=x",
       "ModifyAxis X Name='Plot 1' AutoScale Min=0 Max=100 Int=20 Size=10 Style=Bold Color=Navy Log Grids=YES "
       "Format=Fx",
       "MODIFYAXIS Y2 PLOT 2 FORMAT=E GRIDS=ON STYLE=BOLDITALICS", "MODIFYAXIS Y FORMAT=F2 SHOWSCALE OFF"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  ASSERT_EQ(plots.axis.size(), 3u);
  const MacroAxisRequest& a = plots.axis[0];
  EXPECT_EQ(a.Axis, 1);
  EXPECT_TRUE(a.AutoScale);
  EXPECT_EQ(a.Min, "0");
  EXPECT_EQ(a.Max, "100");
  EXPECT_EQ(a.Interval, "20");
  EXPECT_EQ(a.Size, 10);
  // Style=Bold sets bold and also clears italic, so both flags carry a definite value. BOLDITALICS
  // in the second request sets italic.
  EXPECT_EQ(a.Bold, 1);
  EXPECT_EQ(a.Italic, 0);
  EXPECT_EQ(a.Color, 12);
  EXPECT_EQ(a.Linear, 0);
  EXPECT_EQ(a.Grid, 0);  // only ON checks the grid
  EXPECT_EQ(a.Style, 'F');
  EXPECT_EQ(a.Digits, 3);
  EXPECT_EQ(plots.axis[1].Axis, 3);
  EXPECT_EQ(plots.axis[1].Style, 'E');
  EXPECT_EQ(plots.axis[1].Digits, -1);  // the digits stay
  EXPECT_EQ(plots.axis[1].Grid, 1);
  EXPECT_EQ(plots.axis[1].Italic, 1);
  EXPECT_EQ(plots.axis[2].Digits, 2);
  EXPECT_EQ(plots.axis[2].ShowScale, 0);
  EXPECT_EQ(CurrentPlotNo, 2);
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {{"MODIFYAXIS Z", "Unrecognized AXIS=Z"},
               {"MODIFYAXIS X MIN=abc", "Illegal MIN=ABC"},
               {"MODIFYAXIS X INT=", "Illegal INT="},
               {"MODIFYAXIS X PLOT 9", "PLOT 9 is not defined."},
               {"MODIFYAXIS X PLOT 1.5", "PLOT 1.5 is not defined."},
               {"MODIFYAXIS X NAME='none'", "Plot 'NONE' was not found."}};
  for (const Case& c : cases) {
    Run({c.line});
    EXPECT_EQ(Message(), c.message) << c.line;
  }
  // None of the faulty statements may reach the dialog, so the count is still that of the three
  // good ones.
  EXPECT_EQ(plots.axis.size(), 3u);
}

// ---- X-Y-Z plots ----

TEST_F(MacroPlotTest, NewContourPlotMakesTheKindItNames) {
  BowlTable();
  struct Case {
    const char* type;
    Byte plotType;
  } cases[] = {{"ColorBands", BandedPlot}, {"Isometric", ContourPlot}, {"Surface", Plot3D}};
  for (const Case& c : cases) {
    // The three passes use the same caption and none replaces an earlier plot, so the newest is
    // read from the end of the list.
    Run({std::string("NEWCONTOURPLOT NAME='Bowl' TABLE='Bowl Data' X=px Y=py Z=Height TYPE=") + c.type +
         " LEGEND=NO RESOLUTION=101 ZMIN=0 ZMAX=8 ZINT=1"});
    ASSERT_EQ(ErrorNo, 0) << c.type << ": " << Message();
    ASSERT_FALSE(PlotList.empty());
    EXPECT_EQ(PlotList.back()->UserCaption.str(), "Bowl") << c.type;
    ASSERT_NE(PlotList.back()->PlotWInfo.FirstPlotInfo, nullptr);
    EXPECT_EQ(PlotList.back()->PlotWInfo.FirstPlotInfo->PlotType, c.plotType) << c.type;
  }
  // The resolution stays in the X-Y-Z setup memory after the command, which is why the fixture
  // resets that memory around each test.
  EXPECT_EQ(XYZSetupMemory.Resolution, 101);
  struct Bad {
    const char* line;
    const char* message;
  } bad[] = {
      {"NEWCONTOURPLOT TABLE='Bowl Data' X=px Z=Height",
       "NEWCONTOURPLOT needs an X and a Y column (and Z for 3-column data)."},
      {"NEWCONTOURPLOT TABLE='Bowl Data' X=px Y=nope Z=Height", "nope is not in the Lookup table."},
      {"NEWCONTOURPLOT TABLE='Nope' X=px Y=py", "Table Nope was not found."},
      {"NEWCONTOURPLOT TABLE=ARR1 X=px Y=py", "Can not plot because Arrays table does not exist."},
  };
  const std::size_t made = PlotList.size();
  for (const Bad& b : bad) {
    Run({b.line});
    EXPECT_EQ(ErrorNo, ExplainedError) << b.line;
    EXPECT_EQ(Message(), b.message) << b.line;
  }
  // The statements that fail do so before a plot is added, unlike NEWPLOT with a wrong X column.
  EXPECT_EQ(PlotList.size(), made);
}

// What the X-Y-Z dialog records, replayed, makes the same kind of plot.
TEST_F(MacroPlotTest, RecordedContourLinesReplay) {
  BowlTable();
  for (XYZPlotKind kind : {XYZPlotKind::Lines, XYZPlotKind::Bands, XYZPlotKind::Surface, XYZPlotKind::Points}) {
    ContourSetupState s;
    s.TN = TableKindLookup;
    s.SelectTab(0);
    ContourSetupControls c;
    c.Kind = kind;
    c.Resolution = 101;
    const std::string line = ContourMacroLine(s, c, "'Bowl Data'");
    // The plots of earlier kinds remain in the list, so growth by one is what shows that this line
    // made its plot.
    const std::size_t before = PlotList.size();
    Run({line});
    ASSERT_EQ(ErrorNo, 0) << line << ": " << Message();
    ASSERT_EQ(PlotList.size(), before + 1) << line;
    const PlotInfoRec* first = PlotList.back()->PlotWInfo.FirstPlotInfo;
    ASSERT_NE(first, nullptr);
    // Comparing the two truth values checks both directions: a 3-D kind must give Plot3D, and a
    // flat kind must give something else.
    EXPECT_EQ(Is3DKind(kind), first->PlotType == Plot3D) << line;
  }
}

// ---- property plots ----

TEST_F(MacroPlotTest, PropPlotReadsItsWordGroups) {
  // After the fluid and the diagram come two groups, each a count followed by that many values. In
  // 2 100 200 1 0.5 the count 2 takes 100 and 200, and the count 1 takes 0.5. MOLLIER takes effect
  // only when a pressure is given with P=, as the two psychrometric lines show, and the unknown
  // diagram XY gives type -1.
  struct Case {
    const char* line;
    Integer type;
    Lines group1, group2;
    bool quality, mollier;
    const char* pressure;
  } cases[] = {
      {"PROPPLOT R134A PH 2 100 200 1 0.5 DOQLINES", 3, {"100", "200"}, {"0.5"}, true, false, ""},
      {"PROPPLOT AIRH2O PSY 0 0 MOLLIER", 4, {}, {}, false, false, ""},
      {"PROPPLOT AIRH2O PSY 0 0 P=101.3 MOLLIER", 4, {}, {}, false, true, "101.3"},
      {"PROPPLOT STEAM TS 2 1000 100 0", 0, {"1000", "100"}, {}, false, false, ""},
      {"PROPPLOT STEAM XY 0 1 5", -1, {}, {"5"}, false, false, ""},
  };
  for (const Case& c : cases) {
    PropPlotMacroRequest r;
    ASSERT_TRUE(ReadPropPlotStatement(c.line, r)) << c.line;
    EXPECT_TRUE(r.Complete) << c.line;
    EXPECT_EQ(r.Type, c.type) << c.line;
    EXPECT_EQ(r.Group1, c.group1) << c.line;
    EXPECT_EQ(r.Group2, c.group2) << c.line;
    EXPECT_EQ(r.QualityLines, c.quality) << c.line;
    EXPECT_EQ(r.Mollier, c.mollier) << c.line;
    EXPECT_EQ(r.Pressure, c.pressure) << c.line;
  }
  PropPlotMacroRequest r;
  // The count announces two values and the line ends after one. The reader still returns true, and
  // Complete tells the caller that the statement stopped early.
  EXPECT_TRUE(ReadPropPlotStatement("PROPPLOT STEAM TS 2 1000", r));
  EXPECT_FALSE(r.Complete);
  // A statement that ends before the values its counts announce fails.
  for (const char* line : {"PROPPLOT WATER TS 2 100 2000", "PROPPLOT STEAM", "PROPPLOT STEAM TS 0 2 5"}) {
    Run({line});
    EXPECT_EQ(ErrorNo, PropPlotIncompleteError) << line;
    EXPECT_TRUE(PlotList.empty()) << line;
  }
  // Eleven values have no room: refused, nothing plotted.
  for (const char* line : {"PROPPLOT STEAM TS 11 1 2 3 4 5 6 7 8 9 10 11 0", "PROPPLOT STEAM TS 0 12 1",
                           "PROPPLOT STEAM TS 1.5 1 0", "PROPPLOT STEAM TS -1 0"}) {
    // A count that is too large, fractional or negative makes the reader itself return false. The
    // command then reports a different error number from the one for a statement that ends too
    // soon.
    EXPECT_FALSE(ReadPropPlotStatement(line, r)) << line;
    Run({line});
    EXPECT_EQ(ErrorNo, UnrecognizedPlotOptionError) << line;
    EXPECT_TRUE(PlotList.empty()) << line;
  }
}

TEST_F(MacroPlotTest, PropPlotDrawsTheFluidsDiagram) {
  // The property tables and library must be in place before the command runs, since it looks the
  // fluid up by name.
  BuildPropertyTables();
  InstallPropertyLibrary();
  // PROPPLOT leaves its settings in this global memory, so the old contents are kept here and put
  // back at the end.
  const PropertyPlotMemory held = PropPlotMemory;
  Run({"PropPlot Air TS 2 100 1000 1 0.9 ", "PROPPLOT NOSUCHFLUID TS 0 0"});
  EXPECT_EQ(Message(), "Fluid NOSUCHFLUID was not found.");
  // The unknown fluid stops the second statement only after the first has made its plot, so
  // exactly one is left.
  ASSERT_EQ(PlotList.size(), 1u);
  Integer curves = 0;
  for (const PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo; c; c = c->next) ++curves;
  // The statement asks for two values in the first group and one in the second, hence the floor of
  // three curves.
  EXPECT_GE(curves, 3);
  EXPECT_EQ(PropPlotMemory.LastType, PropertyPlotType::TS);
  EXPECT_EQ(PropPlotMemory.Texts1[1], "1000");
  PropPlotMemory = held;
}

// ---- plots in a saved document ----

// Each plot's entry as the document writer gives it.
Lines PlotImages() {
  Lines out;
  for (Integer n = 1; n <= static_cast<Integer>(PlotList.size()); ++n) {
    // A new writer for each plot keeps the entries apart, so a difference can be traced to one
    // plot and to a byte within it.
    BinaryWriter w;
    WritePlot(w, n);
    out.push_back(w.AsString());
  }
  return out;
}

// Equal entries; otherwise the first plot that differs and where.
::testing::AssertionResult SamePlots(const Lines& a, const Lines& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " plots, then " << b.size();
  for (std::size_t n = 0; n < a.size(); ++n) {
    if (a[n] == b[n]) continue;
    // The scan stops at the end of the shorter entry, so when one entry is the beginning of the
    // other the reported byte is the shorter one's size.
    std::size_t at = 0;
    while (at < a[n].size() && at < b[n].size() && a[n][at] == b[n][at]) ++at;
    // The caption comes from the live PlotList, so the comparison has to run while the plots it
    // describes are still loaded.
    return ::testing::AssertionFailure() << "plot " << n + 1 << " (" << PlotList[n]->UserCaption.str() << "): sizes "
                                         << a[n].size() << " and " << b[n].size() << ", first difference at byte " << at;
  }
  return ::testing::AssertionSuccess();
}

// Plots as their commands make them (contour, 3-D, a property plot's
// diagram and an X-Y plot with a fitted curve as the curve-fit dialog adds
// it) saved, reopened and saved again give the same bytes.
TEST_F(MacroPlotTest, MadePlotsSaveReopenAndSaveTheSameBytes) {
  BuildPropertyTables();
  InstallPropertyLibrary();
  const PropertyPlotMemory held = PropPlotMemory;
  BowlTable();
  Run({"NEWCONTOURPLOT NAME='Iso' TABLE='Bowl Data' X=px Y=py Z=Height TYPE=Isometric RESOLUTION=51 ZMIN=0 ZMAX=8 "
       "ZINT=1",
       "NEWCONTOURPLOT NAME='Bowl 3D' TABLE='Bowl Data' X=px Y=py Z=Height TYPE=Surface RESOLUTION=21",
       "PROPPLOT STEAM TS 5 10 100 1000 5000 20000 4 0.01 0.1 1 10 DOQLINES",
       "NEWPLOT NAME='Fitted' TABLE='Table 1' X=x Y=y"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // The later steps rely on this order: plot 3 is the property diagram and plot 4 the X-Y plot
  // that gets the fitted line.
  ASSERT_EQ(PlotList.size(), 4u);
  PropPlotMemory = held;
  Integer propertyCurves = 0;
  for (const PlotInfoRec* c = Curve(3); c; c = c->next) ++propertyCurves;
  // The statement lists 5 + 4 = 9 values, so one curve for each of them would not reach 15; the
  // quality lines and the diagram's own curves have to be there too.
  EXPECT_GE(propertyCurves, 15);

  // The fitted straight line as the dialog adds it: a copy of the data curve
  // over 31 points, its table number marking the fit kind, with a legend.
  FitState fit;
  // A polynomial of order 1 is a straight line. For x = 1..5 and y = x² the means are 3 and 11 and
  // the slope is 60 / 10 = 6, so the intercept is 11 - 18 = -7, as the legend text below says.
  fit.Kind = PolynomialFit;
  fit.PolyOrder = 1;
  fit.X = Curve(4)->XYData[0];
  fit.Y = Curve(4)->XYData[1];
  ASSERT_TRUE(FitBuiltIn(fit));
  MultiplePlotRec& fitted = *PlotList[3];
  auto* c = new PlotInfoRec(*Curve(4));
  // The copy also took over the link to the following curve, so it is cut before the record is
  // appended to the chain.
  c->next = nullptr;
  c->TableNo = static_cast<SmallInt>(c->TableNo - 1000 * fit.Kind);
  c->MTRDataPtr = nullptr;  // drawn from its own points, linked to no table
  c->LinkedTableName.clear();
  c->SymbolNo = 0;
  c->NPts = 31;
  // This replaces the five copied data points, so that both arrays have the length that NPts now
  // gives.
  for (int a = 0; a < 2; ++a) c->XYData[a].assign(31, 0);
  for (int i = 0; i < 31; ++i) {
    // The points spread evenly over the range of the data: i = 0 gives x = 1, i = 15 gives 3 and i
    // = 30 gives 5.
    const Extended x = 1 + i / 30.0L * 4;
    c->XYData[0][static_cast<std::size_t>(i)] = x;
    c->XYData[1][static_cast<std::size_t>(i)] = YPredicted(fit.Kind, fit.PolyOrder, fit.A, x);
  }
  fitted.AppendCurve(c);
  // The number is taken after the append, when the count includes the new curve. The legend below
  // uses it to refer to that curve, so it must be set before the legend is filled in.
  c->PlotNo = static_cast<SmallInt>(fitted.CurveCount());
  auto legend = std::make_unique<PlotTextRec>();
  legend->theText = "y = -7 + 6*x";
  // The text is held in a second field as well, and the two are filled alike.
  legend->theText80 = legend->theText.view();
  legend->theRect = SmallRect{60, 300, 999, 999};
  legend->LegendPlotNo = c->PlotNo;
  legend->Opaque = true;
  fitted.PlotTextList.push_back(std::move(legend));

  const std::string name = folder.Path("Plots.zov");
  struct VersionScope {
    // This member is initialised before the constructor's body runs, so it holds the old version
    // by the time the global is overwritten. The destructor restores it even when a failed ASSERT
    // leaves the test early.
    ShortString<5> held = ProgramVersion;
    VersionScope() { ProgramVersion = "9.341"; }  // as the start-up sets it
    ~VersionScope() { ProgramVersion = held; }
  } version;
  SetCustomColors();  // as the start-up sets them
  auto save = [&] {
    // Both flags are set inside the lambda so that each save starts from the same values, whatever
    // the resets between the saves have done to them.
    IntegralTablesAsked = true;
    SaveIntegralTables = true;
    return SaveModelDocument(name, false);
  };
  ASSERT_TRUE(save()) << Message();
  const std::string first = ReadFileText(name);
  const Lines firstPlots = PlotImages();
  // The first round reads the original save and the second reads the file that the first round
  // wrote, so a change that appears only after a resave is caught as well.
  for (int round = 0; round < 2; ++round) {
    // The plots, tables and model are emptied before the file is read, so what is compared
    // afterwards can come only from the document. The main block is created anew after the model
    // records are disposed of.
    DisposeAllPlotRecords();
    CloseAllTableStores();
    DisposeAllModelRecords();
    CreateMainBlock();
    ResetForNewDocument();
    editor.SetText("");
    ClearErrorState();
    ASSERT_TRUE(ReadModelDocument(false, name)) << Message();
    ASSERT_EQ(PlotList.size(), 4u);
    // Comparing the plots before saving again tells a difference that arises in reading from one
    // that arises in the rest of the file.
    EXPECT_TRUE(SamePlots(firstPlots, PlotImages())) << "round " << round;
    ASSERT_TRUE(save()) << Message();
    const std::string again = ReadFileText(name);
    // The equal sizes are required first because the scan below checks its index against the first
    // file alone.
    ASSERT_EQ(again.size(), first.size()) << "round " << round;
    std::size_t at = 0;
    while (at < first.size() && first[at] == again[at]) ++at;
    EXPECT_EQ(at, first.size()) << "round " << round << ": the saves part at byte " << at;
  }
}

// ---- windows ----

TEST_F(MacroPlotTest, ShowAndHideReachTheWindowsTheyName) {
  Run({"NEWPLOT X=x Y=y", "NEWPLOT X=x Y=y", "NEWPLOT X=x Y=y"});
  // The setup statements may themselves have shown plot windows, and the full list is compared
  // further down.
  plots.calls.clear();
  Run({"SHOW PLOT 'plot 2'"});
  EXPECT_EQ(CurrentPlotNo, 2);
  // The name 'nope' matches no plot, so the second statement shows the current plot again; that is
  // why "show plot 3" stands twice in the expected calls.
  Run({"SHOWWINDOW PLOT 3", "SHOW PLOT 'nope'"});
  EXPECT_EQ(CurrentPlotNo, 3);
  ASSERT_EQ(ErrorNo, 0) << Message();
  // Lines the program records, replayed.
  Run({"ShowWindow EquationWindow", "ShowWindow CompFlow", "ShowWindow Residuals", "ShowWindow Parametric 'Table 1'",
       "Show LookupTable 'x'", "ShowWindow Solution", "ShowWindow Formatted", "Show Diagram", "SHOW DIAGRAM 'Pump'",
       "HIDE COMPUTATIONALFLOW", "HIDEWINDOW PLOT", "SHOW NOTHING"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  // Twelve statements ran in the last group but they give ten calls here: SHOW NOTHING names no
  // window and is passed over without an error.
  EXPECT_EQ(plots.calls, (Lines{"show plot 2", "show plot 3", "show plot 3", "show equations", "show flow",
                                "show residuals", "show parametric TABLE 1", "show solution", "show formatted",
                                "show diagram", "show diagram PUMP", "hide flow", "hide plot"}));
  plots.available = false;
  plots.calls.clear();
  Run({"SHOW SOLUTION Main", "SHOW RESIDUALS"});
  EXPECT_TRUE(plots.calls.empty());
  // SHOWX is no SHOW.
  Run({"SHOWX EQUATIONS"});
  EXPECT_EQ(ErrorNo, UnrecognizedMacroCommandError);
  EXPECT_TRUE(plots.calls.empty());
}

TEST_F(MacroPlotTest, RunWaitsForAProgramAndOpensADocumentAtOnce) {
  namespace fs = std::filesystem;
  // From here the host really starts the programs, since the test is about whether RUN waits for
  // them.
  plots.startForReal = true;
  const std::string done = folder.Path("done.txt");
  // The script writes its file only after a 0.3 second sleep, so finding the text directly after
  // Run shows that RUN waited for the program to end.
  folder.Write("slow.sh", "#!/bin/sh\nsleep 0.3\necho ok > '" + done + "'\n");
  fs::permissions(folder.Path("slow.sh"), fs::perms::owner_all);
  // The desktop's opener: it notes what it was given only once the test has
  // seen RUN return (the file go), so a RUN that waited for it would find
  // the note written. Written aside and renamed, so that the file never
  // shows up empty.
  const std::string opened = folder.Path("opened.txt");
  const std::string go = folder.Path("go");
  folder.MakeFolder("bin");
  // The wait for the go file ends after 1200 sleeps of 0.05 seconds, about a minute, so the script
  // does not linger if the test stops early.
  folder.Write("bin/xdg-open", "#!/bin/sh\nn=0\nwhile [ ! -e '" + go + "' ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n" +
                                   "printf '%s' \"$1\" > '" + opened + ".part'\nmv '" + opened + ".part' '" + opened + "'\n");
  fs::permissions(folder.Path("bin/xdg-open"), fs::perms::owner_all);
  folder.Write("report.txt", "text");
  const std::string heldPath = getenv("PATH") ? getenv("PATH") : "";
  // The test's own folder goes to the front of the search path so that its xdg-open is found
  // before an installed one. The old path is put back below.
  setenv("PATH", (folder.Path("bin") + ":" + heldPath).c_str(), 1);
  Run({"RUN './slow.sh'"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(ReadFileText(done), "ok\n");
  Run({"RUN report.txt"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_FALSE(fs::exists(opened));
  folder.Write("go", "");
  // The opener runs on its own, so its note is polled for: 12000 waits of 10 ms allow about two
  // minutes, twice the time the script itself will wait.
  for (int i = 0; i < 12000 && !fs::exists(opened); ++i) usleep(10000);
  // The opener is given the full path of the document although the statement named it without a
  // folder.
  EXPECT_EQ(ReadFileText(opened), folder.Path("report.txt"));
  setenv("PATH", heldPath.c_str(), 1);
  // The host receives the command text without its outer quotes and with the relative name still
  // as written.
  EXPECT_EQ(plots.runs, (Lines{"./slow.sh", "report.txt"}));
  // Odd quotes, and RUN inside another statement's text.
  Run({"RUN 'slow.sh"});
  EXPECT_EQ(ErrorNo, UnmatchedQuotesError);
  Run({"LOG please RUN this", "RUN"});
  EXPECT_EQ(Message(), "RUN needs a program or a document to open.");
  // The statement with the odd quote, the word RUN inside a LOG text and the empty RUN must not
  // reach the host, so the two earlier commands are still the only ones recorded.
  EXPECT_EQ(plots.runs.size(), 2u);
}

}  // namespace
