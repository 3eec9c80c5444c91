// Lines the windows and dialogs record, made by their own recorders, played
// back: each leaves the state the recording command left.
#include <gtest/gtest.h>

#include "MacroCommandsFixture.h"
#include "analysis/MinMaxRoad.h"
#include "analysis/TableSolve.h"
#include "core/AnalysisSettings.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "documents/TableFiles.h"
#include "macro/MacroArguments.h"
#include "shell/OptionsRules.h"
#include "tables/ColumnFill.h"
#include "tables/ParametricTables.h"
#include "tables/TableEditing.h"
#include "windows/DefaultVarInfo.h"
#include "windows/EditingRules.h"

namespace {

using Lines = std::vector<std::string>;

// Runs recorded macro lines against a small solved model. The lines write the stop criteria,
// units, min/max and default variable settings, which are globals, so the fixture copies all four
// before each test and puts them back afterwards; a test may change them freely without affecting
// the next one.
class MacroReplayTest : public MacroCommandsTest {
 protected:
  void SetUp() override {
    MacroCommandsTest::SetUp();
    heldStop_ = ActiveStopCriteria;
    heldUnits_ = ActiveUnitInfo;
    heldMinMax_ = MinMaxSettings;
    heldDefaults_ = ActiveDefaultVarInfo;
    // Two equations in three unknowns leave P open, so a table column has to supply it. The tests
    // count on round answers: P = 2 gives x = 1 (1 + 1), and P = 10 gives x = 2 (8 + 2).
    SolveText("x^3 + x = P\ry = P*exp(-x/10)");
    // Replay expects ErrorNo to be 0 after its line, so nothing from this solve may be left
    // standing.
    ClearErrorState();
  }
  void TearDown() override {
    ActiveStopCriteria = heldStop_;
    ActiveUnitInfo = heldUnits_;
    MinMaxSettings = heldMinMax_;
    ActiveDefaultVarInfo = heldDefaults_;
    MacroCommandsTest::TearDown();
  }
  // Adds the name when it is missing, so a misspelt name in a test makes a new variable instead of
  // failing.
  Integer No(const std::string& name) { return FindOrAddMacroVariable(name); }
  // For lines that must succeed. A failure is reported with the line and its message, but the test
  // goes on; lines expected to fail go through Line and check ErrorNo themselves.
  void Replay(const std::string& line) {
    Line(line);
    EXPECT_EQ(ErrorNo, 0) << line << ": " << Message();
  }

 private:
  StopCriteriaRec heldStop_;
  UnitInfoRec heldUnits_;
  MinMaxSettingsRec heldMinMax_;
  DefaultVarArray heldDefaults_;
};

TEST_F(MacroReplayTest, TableLinesReplay) {
  Replay(NewTableMacroLine("Rec", 10, {No("P"), No("x"), No("y")}));
  ASSERT_NE(Store(TableKindParametric), nullptr);
  EXPECT_EQ(TableRows[TableKindParametric], 10);
  EXPECT_EQ(TableCols[TableKindParametric], 3);
  // Ten rows from 1 to 10 make a step of (10 - 1) / 9 = 1, so each row's P equals its row number.
  Replay(AlterValuesMacroLine("Rec", "P", 1, 10, "First=1 Last=10"));
  EXPECT_EQ(Column(TableKindParametric, 1), "1 2 3 4 5 6 7 8 9 10");
  // The table is found although its name is given here in capitals. Row 1 is left out of the
  // solve, which is why its x still shows "-" below.
  Replay(SolveTableMacroLine("REC", 2, 10));
  EXPECT_EQ(Cell(TableKindParametric, 2, 2), "1");
  EXPECT_EQ(Cell(TableKindParametric, 10, 2), "2");
  EXPECT_EQ(Cell(TableKindParametric, 1, 2), "-");

  Replay(NewLookupMacroLine("Steel", 10, 3));
  EXPECT_EQ(TableRows[TableKindLookup], 10);
  EXPECT_EQ(TableCols[TableKindLookup], 3);
  // The second number of the pair is how many rows go in: 10 + 3 = 13.
  Replay(InsertLookupRowsMacroLine("Steel", {2, 3}));
  EXPECT_EQ(TableRows[TableKindLookup], 13);
  folder.Write("My Data.csv", "1,2\r\n3,4\r\n");
  // The path has a blank and no quotes, so it must be read to the end of the line. The table takes
  // the file's name without its extension and becomes the current one.
  Replay("OpenLookup " + folder.Path("My Data.csv"));
  EXPECT_EQ(std::string(Store(TableKindLookup)->TableName.view()), "My Data");
  Replay("InsertLookupColumn 'Steel' 1 'New 2'");
  // TableCols reports the current table, and that is "My Data" after the open. SelectTable counts
  // from 1, so this goes back to "Steel", whose 3 columns have become 4.
  Store(TableKindLookup)->SelectTable(1);
  EXPECT_EQ(TableCols[TableKindLookup], 4);
  Replay("DeleteLookup 'Steel'");
  EXPECT_EQ(Store(TableKindLookup)->Tables.size(), 1u);
  Replay("DELETELOOKUP 'My Data'");
  // Deleting the last table of a kind takes its store away too.
  EXPECT_EQ(Store(TableKindLookup), nullptr);

  std::vector<std::string> copies;
  // Each request is flattened to "kind:top,left,bottom,right|start,end" so that the three copies
  // can be compared in one go, in the order they came.
  MacroCommandHooks().Copy = [&](const MacroCopyRequest& r) {
    copies.push_back(std::to_string(static_cast<int>(r.Kind)) + ":" + std::to_string(r.Top) + "," +
                     std::to_string(r.Left) + "," + std::to_string(r.Bottom) + "," + std::to_string(r.Right) + "|" +
                     std::to_string(r.SelStart) + "," + std::to_string(r.SelEnd));
    return true;
  };
  MacroCommandHooks().EquationsText = [] { return std::string("a = 1\r\nbcdefg = 2\r\nx = a + bcdefg\r\n"); };
  Replay("Copy ParametricTable 'REC' R2 C1 R4 C3");
  // 7, 19 and 35 are the offsets just past each line break of the text the EquationsText hook
  // returns: 5 + 2, then 10 + 2 and 14 + 2 more. The selection 7 to 24 therefore runs from the
  // start of the second line to five characters into the third. Change the text and these offsets
  // together.
  Replay(CopyMacroLine(7, 24, {7, 19, 35}));
  Replay("COPY SolutionWindow");
  EXPECT_EQ(copies, (Lines{"0:2,1,4,3|0,0", "1:1,1,1,1|7,24", "2:1,1,1,1|0,0"}));
}

// Table names with a quote in them: the recorded lines double it, and each
// command reading such a line finds the table again.
TEST_F(MacroReplayTest, LinesNamingTablesWithAQuoteReplay) {
  Lines copies;
  MacroCommandHooks().Copy = [&](const MacroCopyRequest& r) {
    copies.push_back(std::to_string(r.TableKind) + ":" + std::to_string(r.Top) + "," + std::to_string(r.Bottom));
    return true;
  };
  // A quote within the name, quotes that also end it, and one that begins it, where the doubled
  // quote meets the one that opens or closes the quoted text.
  for (const std::string name : {"Joe's", "it's 'ours'", "'lead"}) {
    SCOPED_TRACE(name);
    // Each name starts without tables, so the sizes and table numbers below hold on every pass.
    CloseAllTableStores();
    copies.clear();
    Replay(NewTableMacroLine(name, 4, {No("P"), No("x"), No("y")}));
    ASSERT_NE(Store(TableKindParametric), nullptr);
    const std::string upper = AsciiUpperText(name);
    // The table is made under the name recorded, letter case and all.
    EXPECT_EQ(Store(TableKindParametric)->TableName.str(), name);
    Replay(InsertParametricRowsMacroLine(upper, {4, 2}));
    EXPECT_EQ(TableRows[TableKindParametric], 6);
    // Equal first and last values put 10 in all six rows, so every solved row has x = 2.
    Replay(AlterValuesMacroLine(upper, "P", 1, 6, "First=10 Last=10"));
    EXPECT_EQ(Column(TableKindParametric, 1), "10 10 10 10 10 10");
    Replay(SolveTableMacroLine(upper, 2, 6));
    EXPECT_EQ(Column(TableKindParametric, 2), "- 2 2 2 2 2");
    MinMaxCommandWords words;
    // This line is only parsed, not run: the name must come out with its quotes single again.
    ASSERT_TRUE(ParseMinMaxCommand(MinMaxCommandLine(true, upper), words));
    EXPECT_EQ(words.TableName, upper);

    // The cell edit and the copy the table window make, recorded and replayed.
    const Lines recorded = Recorded([this] {
      Store(TableKindParametric)->SetmyCell(1, 0, 7, 3, 1, 1);
      TableCopyText(*Store(TableKindParametric), {1, 2, 3, 4}, false, false);
    });
    ASSERT_EQ(recorded.size(), 2u);
    // Overwrites the 7, so that finding it again proves the replayed line wrote it.
    Store(TableKindParametric)->SetmyCell(1, 0, 0, 3, 1, 1);
    for (const std::string& line : recorded) Replay(line);
    EXPECT_EQ(Cell(TableKindParametric, 3, 1), "7");
    EXPECT_EQ(copies, (Lines{"1:2,4"}));

    Replay(NewLookupMacroLine(name, 3, 2));
    Replay(NewLookupMacroLine("Other", 3, 2));
    Replay(InsertLookupRowsMacroLine(name, {1, 2}));
    Store(TableKindLookup)->SelectTable(1);
    EXPECT_EQ(TableRows[TableKindLookup], 5);
    Replay("InsertLookupColumn " + MacroQuotedText(name) + " 1 'New 2'");
    Store(TableKindLookup)->SelectTable(1);
    EXPECT_EQ(TableCols[TableKindLookup], 3);
    const Lines deletions = DeleteTables(TableKindLookup, {1});
    ASSERT_EQ(deletions.size(), 1u);
    // The deletion has already taken the table away, so one of the same name is made again for the
    // recorded line to delete. It must pick that one and leave "Other".
    Replay(NewLookupMacroLine(name, 3, 2));
    ASSERT_EQ(Store(TableKindLookup)->Tables.size(), 2u);
    Replay(deletions[0]);
    ASSERT_EQ(Store(TableKindLookup)->Tables.size(), 1u);
    EXPECT_EQ(Store(TableKindLookup)->Tables[0]->Name.str(), "Other");
  }
  // A lone quote inside a quoted name names no table.
  Line("SolveTable 'Joe's' Rows=1..2");
  EXPECT_EQ(ErrorNo, UnmatchedQuotesError);
}

// Names holding a comment's "//", either list separator, a bracket or a
// quote, and units holding a quote: each recorded line, played in a run,
// reaches the same table, cell or unit, with either decimal separator.
TEST_F(MacroReplayTest, RecordedNamesWithCommentMarksAndSeparatorsReplay) {
  const std::string name = "a//b, c;] Joe's";
  // A failed ASSERT returns from the test at once; the destructor still puts the point back, so
  // the comma cannot reach later tests.
  struct PointAgain {
    ~PointAgain() { SetDecimalSeparator('.'); }
  } pointAgain;
  for (const char decimal : {'.', ','}) {
    SCOPED_TRACE(std::string(1, decimal));
    SetDecimalSeparator(decimal);
    CloseAllTableStores();
    Run({NewTableMacroLine(name, 4, {No("P"), No("x"), No("y")}), NewTableMacroLine("Other", 2, {No("P")})});
    ASSERT_EQ(ErrorNo, 0) << Message();
    TTableStore* store = Store(TableKindParametric);
    ASSERT_EQ(store->Tables.size(), 2u);
    EXPECT_EQ(store->Tables[0]->Name.str(), name);
    // A cell of the named table edited while the other one is current.
    const Lines recorded = Recorded([store] { store->SetmyCell(1, 0, 7.5, 3, 2, 1); });
    ASSERT_EQ(recorded.size(), 1u);
    // Blanks the cell first, so the 7.5 below can only come from the replayed line.
    store->SetmyCell(1, 0, NotSetValue, 3, 2, 1);
    Run(recorded);
    EXPECT_EQ(ErrorNo, 0) << recorded[0] << ": " << Message();
    store->SelectTable(1);
    EXPECT_EQ(Cell(TableKindParametric, 3, 2), "7.5") << recorded[0];
    // The run with the replayed cell: its x makes the model whole.
    Run({"SolveTable " + MacroQuotedText(name) + " Rows=3..3 // solved"});
    EXPECT_EQ(ErrorNo, 0) << Message();
  }
  SetDecimalSeparator('.');

  // Units with a quote, as the Default Information dialog records them.
  TDefaultVarInfoModel defaults;
  defaults.Activate();
  defaults.SetEditText('T' - 'A', 6, "it's//x");
  const Lines recorded = Recorded([&defaults] { ASSERT_TRUE(defaults.Apply()); });
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], "DEFVARINFO T  UNITS='it''s//x'");
  // Changes the units after recording, so the replay has something to restore.
  ActiveDefaultVarInfo['T' - 'A'].Units = "K";
  Run(recorded);
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(ActiveDefaultVarInfo['T' - 'A'].Units.str(), "it's//x");
  // VARINFO puts units in capitals, where DEFVARINFO above kept their case.
  Run({"VARINFO x UNITS='it''s' // in capitals"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MainVariable("x")->Units.str(), "IT'S");
}

TEST_F(MacroReplayTest, SettingsLinesReplay) {
  StopCriteriaRec stop;
  stop.Iterations = 123;
  stop.Time = 45;
  stop.ResidTol = 1E-7L;
  stop.VarChangeTol = 1E-11L;
  Replay(StopCritMacroLine(stop));
  EXPECT_EQ(ActiveStopCriteria.Iterations, 123);
  EXPECT_EQ(ActiveStopCriteria.Time, 45);
  // The tolerance comes back through its written digits, so it is compared by closeness.
  EXPECT_NEAR(static_cast<double>(ActiveStopCriteria.ResidTol), 1E-7, 1E-12);

  // The infinite bound is written as 1E+3999, far beyond a double's range, so the literals need
  // their L suffix.
  Replay("DEFVARINFO T  GUESS=" + FormatNumberAuto(5, 3) + "  LOWER=" + FormatNumberAuto(-1E+3999L, 3) +
         "  UPPER=" + FormatNumberAuto(250, 3) + "   DISPLAY=F2  UNITS='kPa'");
  const DefaultVarInfoRec& t = ActiveDefaultVarInfo['T' - 'A'];
  EXPECT_EQ(t.Guess, 5);
  EXPECT_EQ(t.Lower, -1E+3999L);
  EXPECT_EQ(t.Upper, 250);
  EXPECT_EQ(t.Units.str(), "kPa");
  Replay("VARINFO  x   GUESS=2 LOWER=-1.000E+3999 UPPER=10 DISPLAY=F3 UNITS='kJ/kg'");
  VariableRec* x = MainVariable("x");
  EXPECT_EQ(x->Guess, 2);
  EXPECT_EQ(x->Lower, -1E+3999L);
  EXPECT_EQ(x->Units.str(), "KJ/KG");

  MinMaxSettings.Maximize = 1;
  MinMaxSettings.Method = 4;
  MinMaxSettings.ObjectiveVar = static_cast<SmallInt>(No("y"));
  MinMaxSettings.IndepCount = 2;
  MinMaxSettings.IndepVars[1] = static_cast<SmallInt>(No("x"));
  MinMaxSettings.IndepVars[2] = static_cast<SmallInt>(No("P"));
  // The line is built from MinMaxSettings, so it must be made before the reset below; after that
  // reset, the values checked can come only from the line.
  const std::string line = MinMaxCommandLine(false, "");
  // The dialog records the line once every variable has its bounds.
  for (const char* name : {"x", "P"}) {
    MainVariable(name)->Lower = 0;
    MainVariable(name)->Upper = 10;
  }
  MinMaxSettings = MinMaxSettingsRec();
  Line(line);
  EXPECT_EQ(MinMaxSettings.Maximize, 1) << line;
  EXPECT_EQ(MinMaxSettings.Method, 4) << line;
  EXPECT_EQ(MinMaxSettings.ObjectiveVar, No("y")) << line;
  EXPECT_EQ(MinMaxSettings.IndepCount, 2) << line;
  EXPECT_EQ(MinMaxSettings.IndepVars[2], No("P")) << line;
}

TEST_F(MacroReplayTest, PrintLibraryAndMergeLinesReplay) {
  Replay(PrintSetupMacroLine("PDF", true, 2));
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups[0].Printer, "PDF");
  EXPECT_TRUE(setups[0].Landscape);
  EXPECT_EQ(setups[0].Copies, 2);
  Replay(PrintSetupMacroLine("Joe's 'office'", false, 1));
  ASSERT_EQ(setups.size(), 2u);
  EXPECT_EQ(setups[1].Printer, "Joe's 'office'");
  // PLOT2 and Int need a second plot and an integral table to refer to.
  for (int i = 0; i < 2; ++i) PlotList.push_back(std::make_unique<MultiplePlotRec>());
  MultipleTableSetup(TableKindIntegral, "Integral", 2, 1);
  Replay("PRINT  Equ PLOT2 Int");
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(jobs[0].Items.size(), 3u);
  EXPECT_EQ(jobs[0].Items[1].Number, 2);
  EXPECT_EQ(jobs[0].Items[2].TableKind, TableKindIntegral);

  std::vector<std::string> done;
  MacroCommandHooks().LoadLibrary = [&](const std::string& path) { done.push_back("lib " + path); };
  MacroCommandHooks().Merge = [&](const std::string& path, Integer caret) {
    done.push_back("merge " + path + " " + std::to_string(caret));
    return true;
  };
  folder.Write("my lib.lib", "");
  folder.Write("part.zov", "y = 3\r\n");
  folder.Write("it's part.zov", "y = 3\r\n");
  Replay("LoadLib my lib.lib");
  // The name goes out through the recorder and must reach the hook unchanged, with the caret
  // position beside it.
  Replay(MergeMacroLine("part.zov", 17));
  Replay(MergeMacroLine("it's part.zov", 2));
  EXPECT_EQ(done, (Lines{"lib my lib.lib", "merge part.zov 17", "merge it's part.zov 2"}));
}

}  // namespace
