// Solve Table over whole models: each run solved with its entered cells as
// inputs, results stored, failed and constrained runs reported, guesses kept.
#include "analysis/TableSolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "analysis/UncertaintyStudy.h"
#include "core/AnalysisSettings.h"
#include "core/MessageTable.h"
#include "core/RunOutcome.h"
#include "core/ScopedValue.h"
#include "frontend/CompilePass.h"
#include "core/ServiceState.h"
#include "core/Ticks.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/TableDirectives.h"
#include "frontend/TableModelFixture.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "solver/Progress.h"
#include "solver/SolverState.h"
#include "units/UnitCheck.h"
#include "units/UnitConversionFactor.h"
#include "units/UnitsFixture.h"
#include "windows/ErrorReport.h"
#include "tests/support/ReplacingWriteFault.h"

namespace {

class TableSolveTest : public TableModelFixture {
 protected:
  void SetUp() override {
    TableModelFixture::SetUp();
    HideWindows = true;
    UpdateRunGuesses = true;
    TableStopOnError = false;
    RunRangeBackwards = false;
    // Solved to the last digits, a run and a direct solve agree whatever
    // guesses they start from.
    heldStop_ = ActiveStopCriteria;
    ActiveStopCriteria.ResidTol = 1E-16L;
    ActiveStopCriteria.VarChangeTol = 1E-16L;
    heldFolder_ = CurrentFolderNative();
    ASSERT_TRUE(SetCurrentFolderNative(folder.Root()));
  }
  void TearDown() override {
    RemoveErrorReport();
    DiagramLists.TextList.clear();
    DiagramVisible = DiagramInputsRequested = false;
    UseDiagramInput = true;
    SolveTableDialogOpen = false;
    SelectedTableCount = 0;
    SetCurrentFolderNative(heldFolder_);
    ActiveStopCriteria = heldStop_;
    HideWindows = false;
    RunRangeFirst = RunRangeLast = 0;
    RunRangeBackwards = false;
    TableStopOnError = false;
    CompileDriverFixture::ResetDriverState();
    TableModelFixture::TearDown();
  }
  static Integer VarNo(const std::string& name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
  // A table of runs rows over the named variables (the model is compiled
  // first so that they exist).
  void MakeTable(const std::string& model, Integer runs, const std::vector<std::string>& names) {
    CompileText(model);
    ASSERT_EQ(ErrorNo, 0);
    MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", runs, Integer(names.size()));
    ASSERT_NE(t, nullptr);
    TTableStore* s = TableStores[TableKindParametric];
    TDataLink* link = s->FirstDataLink;
    for (const std::string& n : names) {
      link->VarNo = VarNo(n);
      ASSERT_GT(link->VarNo, 0) << n;
      link->Title = n;
      link = link->Next;
    }
    RunRangeFirst = 1;
    RunRangeLast = runs;
  }
  static void Enter(Integer column, Integer run, Extended value) {
    TTableStore* s = TableStores[TableKindParametric];
    s->SetmyCell(s->MultipleTableID, 0, value, run, column, 1);
  }
  static Extended Cell(Integer column, Integer run) {
    return TableStores[TableKindParametric]->theDataLink(column)->Data[run - 1];
  }
  static bool Empty(Integer column, Integer run) { return Cell(column, run) >= NotSetValue; }
  StopCriteriaRec heldStop_;
  std::string heldFolder_;
};

const char* const CubicModel = "x^3 + x = P\ry = P*exp(-x/10)";

TEST_F(TableSolveTest, HundredRunsEqualDirectSolves) {
  MakeTable(CubicModel, 100, {"P", "x", "y"});
  for (Integer r = 1; r <= 100; ++r) Enter(1, r, r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(LastTableRunLists().Failed, "");
  EXPECT_EQ(LastTableRunLists().Solved, 100);
  std::vector<std::pair<Extended, Extended>> table;
  for (Integer r = 1; r <= 100; ++r) table.emplace_back(Cell(2, r), Cell(3, r));
  for (Integer r : {1, 2, 37, 64, 100}) {
    CloseAllTableStores();
    Solve(std::string(CubicModel) + "\rP = " + std::to_string(r));
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_NEAR(double(table[r - 1].first), double(Value("x")), 1e-12 * std::fabs(double(Value("x")))) << r;
    EXPECT_NEAR(double(table[r - 1].second), double(Value("y")), 1e-12 * std::fabs(double(Value("y")))) << r;
  }
}

TEST_F(TableSolveTest, ColumnSetByEquationFailsEachEnteringRun) {
  MakeTable("x^3 + x = P\rP = 3", 6, {"P", "x"});
  Enter(1, 2, 5);
  Enter(1, 5, 7);
  SolveParametricTable();
  EXPECT_EQ(LastTableRunLists().Failed, "2 5 ");
  ASSERT_FALSE(env.ReportedErrors.empty());
  EXPECT_EQ(env.ReportedErrors.back().Id, 335);
  EXPECT_NE(ui.texts.back().find("One or more errors occurred in runs 2 5 of Table 1."), std::string::npos);
  EXPECT_TRUE(Empty(2, 2));
  EXPECT_TRUE(Empty(2, 5));
  EXPECT_NEAR(double(Cell(2, 1) * Cell(2, 1) * Cell(2, 1) + Cell(2, 1)), 3.0, 1e-9);

  // Stopping at the first failure leaves the later runs empty.
  env.ReportedErrors.clear();
  TableStopOnError = true;
  SolveParametricTable();
  EXPECT_EQ(LastTableRunLists().Solved, 2);
  ASSERT_FALSE(env.ReportedErrors.empty());
  // The error that ends the table names the run it ended.
  EXPECT_EQ(env.ReportedErrors.back().Id, ExplainedError);
  EXPECT_EQ(ErrorText.str(), "Run 2: " + MessageTextWith(44, {"P"}));
  EXPECT_FALSE(Empty(2, 1));
  EXPECT_TRUE(Empty(2, 3));
}

// A run whose equations solved together fail, in a table that stops at an
// error: a person is offered the Residuals window and the table counts as
// cancelled; a macro or a run nobody attends ends with the run's failure.
TEST_F(TableSolveTest, ARunFailingInAnUnattendedTableIsTheFailureNotACancel) {
  MakeTable("x + y = P\rx^2 + y^2 = P - 10", 3, {"P", "x", "y"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, 3 + r);
  TableStopOnError = true;
  for (Boolean* road : {&MacroStart, &DDERunning, &MacroRunning}) {
    ScopedValue<Boolean> unattended(*road, true);
    SolveParametricTable();
    EXPECT_EQ(ErrorNo, ExplainedError) << GetMessageText(ErrorNo);
    const std::string text = GetMessageText(ErrorNo);
    EXPECT_EQ(text.rfind("Run 1: ", 0), 0u) << text;
    EXPECT_NE(text.find("Block 1. Possible causes are improper problem formulation"), std::string::npos) << text;
    EXPECT_EQ(text.find("Window"), std::string::npos) << text;
    EXPECT_TRUE(Empty(2, 2));
    ClearErrorState();
  }
}

TEST_F(TableSolveTest, OneRunForwardsAndBackwardsAndGuessesKept) {
  MakeTable(CubicModel, 5, {"P", "x", "y"});
  for (Integer r = 1; r <= 5; ++r) Enter(1, r, 10 * r);
  VariableHndl x = Var("x");
  x->Guess = 0.5;
  for (Boolean backwards : {false, true}) {
    RunRangeFirst = RunRangeLast = 3;
    RunRangeBackwards = backwards;
    SolveParametricTable();
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_EQ(LastTableRunLists().Solved, 1);
    EXPECT_FALSE(Empty(2, 3));
    EXPECT_TRUE(Empty(2, 2));
    EXPECT_TRUE(Empty(2, 4));
    EXPECT_EQ(Var("x")->Guess, 0.5L);
  }
}

TEST_F(TableSolveTest, SameEnteredPatternBlocksOnce) {
  // x and y are solved together.
  MakeTable("x + y = P\rx*y^2 = 3", 5, {"P", "x", "y"});
  for (Integer r = 1; r <= 5; ++r) Enter(1, r, 3 + r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(LastTableRunLists().Blocked, 1);
  for (Integer r = 1; r <= 5; ++r) {
    EXPECT_NEAR(double(Cell(2, r) + Cell(3, r)), double(3 + r), 1e-12);
    EXPECT_NEAR(double(Cell(2, r) * Cell(3, r) * Cell(3, r)), 3.0, 1e-12);
  }
  // Run 4 enters x in place of P: every run is partitioned again.
  TableStores[TableKindParametric]->SetmyCell(1, 0, NotSetValue, 4, 1, 1);
  Enter(2, 4, 3);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(LastTableRunLists().Blocked, 4);
  EXPECT_NEAR(double(Cell(3, 4)), 1.0, 1e-12);
  EXPECT_NEAR(double(Cell(1, 4)), 4.0, 1e-12);
}

TEST_F(TableSolveTest, ExportWritesPerRunOrOnce) {
  const struct {
    const char* flag;
    int lines;
  } cases[] = {{"", 5}, {"/F ", 1}, {"/L ", 1}};
  for (const auto& c : cases) {
    const std::string file = std::string("OUT") + (c.flag[0] ? c.flag[1] : 'A') + ".CSV";
    MakeTable(std::string(CubicModel) + "\r$EXPORT " + c.flag + "'" + file + "' P, x", 5, {"P", "x"});
    for (Integer r = 1; r <= 5; ++r) Enter(1, r, r);
    SolveParametricTable();
    ASSERT_EQ(ErrorNo, 0) << c.flag;
    std::istringstream in(folder.Read(file));
    std::string line, last;
    int lines = 0;
    while (std::getline(in, line)) ++lines, last = line;
    EXPECT_EQ(lines, c.lines) << c.flag;
    // The one line of /F is written at the last run.
    if (c.lines == 1 && c.flag[1] == 'F') EXPECT_EQ(last.substr(0, 14), "5.00000000E+00") << c.flag;
    CloseAllTableStores();
  }
}

// The files a table's runs write are written as every text is: a character
// the code page lacks makes them UTF-8, and an append onto a code page 1252
// file writes it anew in UTF-8 throughout.
TEST_F(TableSolveTest, RunExportsReadBackAsWritten) {
  folder.Write("S2.CSV", "'\xE9'\r\n");
  MakeTable(std::string(CubicModel) + "\rs$ = '" + NameFromUtf8("\xC5\x82") +
                "'\r$EXPORT 'S.CSV' s$\r$EXPORT /A 'S2.CSV' s$\r$EXPORT 'E.CSV' x:F1",
            3, {"P", "x"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, 2);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  const std::string line = "'\xC5\x82'\r\n";
  EXPECT_EQ(folder.Read("S.CSV"), line + line + line);
  EXPECT_EQ(folder.Read("S2.CSV"), "'\xC3\xA9'\r\n" + line + line + line);
  EXPECT_EQ(folder.Read("E.CSV"), "1.0\r\n1.0\r\n1.0\r\n");
}

// The run number as the row: run r fills row r of the Lookup column.
TEST_F(TableSolveTest, CopyToLookupFillsTheRowOfEachRun) {
  MakeTable(std::string(CubicModel) + "\rr = TABLERUN#\r$COPYTOLOOKUP /T Results X r x", 5, {"P", "x"});
  for (Integer r = 1; r <= 5; ++r) Enter(1, r, r * r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  TTableStore* lookup = TableStores[TableKindLookup];
  ASSERT_NE(lookup, nullptr);
  const TDataLink* column = lookup->theDataLink(1);
  ASSERT_NE(column, nullptr);
  for (Integer r = 1; r <= 5; ++r) EXPECT_EQ(column->Data[r - 1], Cell(2, r)) << r;
  EXPECT_GE(column->Data[5], NotSetValue);
}

// The Arrays table is saved after every run and once more at the end.
TEST_F(TableSolveTest, ArraysTableSavedAfterEveryRun) {
  MakeTable("$ARRAY ON\rX[1] = P\rX[2] = 2*P\r$SAVETABLE ARRAYS 'A.CSV' /A", 3, {"P"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, 10 * r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::istringstream in(folder.Read("A.CSV"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two rows (X[1], X[2]) per save: three runs and the end.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[0].find("10"), std::string::npos);
  EXPECT_NE(lines[5].find("60"), std::string::npos);
  EXPECT_NE(lines[7].find("60"), std::string::npos);
}

// Lower-case designations and options work as upper-case ones; the files keep
// the names as typed.
TEST_F(TableSolveTest, TableRunDirectivesKeepTheFileNamesAsTyped) {
  folder.MakeFolder("Run Out");
  MakeTable("$ARRAY ON\rX[1] = P\rX[2] = 2*P\r$SAVETABLE arrays 'Run Out/Saved.csv' /a\r"
            "$EXPORT /f 'Run Out/End.Csv' P",
            3, {"P"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, 10 * r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::istringstream in(folder.Read("Run Out/Saved.csv"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Each run saves its own arrays.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_NE(lines[0].find("10"), std::string::npos);
  EXPECT_NE(lines[3].find("40"), std::string::npos);
  EXPECT_EQ(folder.Read("Run Out/End.Csv"), "3.00000000E+01\r\n");
}

TEST_F(TableSolveTest, ParametricTableSavedOnceAfterTheRuns) {
  MakeTable(std::string(CubicModel) + "\r$SAVETABLE PARAMETRIC 'P.CSV' /N", 4, {"P", "x"});
  for (Integer r = 1; r <= 4; ++r) Enter(1, r, r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  std::istringstream in(folder.Read("P.CSV"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The names, then every run with its computed x.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find('x'), std::string::npos);
  EXPECT_NE(lines[4].find("4"), std::string::npos);
  EXPECT_LT(Cell(2, 4), NotSetValue);
}

// A run that fails, by the model's own ERROR statement too, keeps its
// computed cells empty and has the directives write nothing of its own; the
// other runs write theirs: the export file holds the solved runs' lines
// (started anew at the first of them, whichever way the table is solved), an
// appending export adds them to what the file held, and the table is saved
// at the end with the failed run's cells empty, a "?" asking for its file.
// The report still names the failed run.
TEST_F(TableSolveTest, AFailedRunLeavesItsCellsEmptyAndTheOtherRunsWriteTheirResults) {
  const std::string model =
      "FUNCTION f(P)\r  IF (P < 0) THEN CALL ERROR('P is XXXA1', P)\r  f := P + 0.001\rEND\r"
      "y = f(P)\r$EXPORT 'RUNS.CSV' P y\r$EXPORT /A 'LOG.CSV' P\r$SAVETABLE PARAMETRIC 'TAB.CSV'\r"
      "$SAVETABLE PARAMETRIC ?";
  for (const Boolean backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "backwards" : "forwards");
    folder.Write("RUNS.CSV", "earlier\r\nlines\r\n");
    folder.Write("LOG.CSV", "earlier\r\n");
    std::filesystem::remove(folder.Path("TAB.CSV"));
    MakeTable(model, 3, {"P", "y"});
    RunRangeBackwards = backwards;
    // The failing run is the first solved either way.
    const Integer failing = backwards ? 3 : 1;
    for (Integer r = 1; r <= 3; ++r) Enter(1, r, r == failing ? -1 : r);
    ui.texts.clear();
    ui.fileDialogs.clear();
    SolveParametricTable();
    EXPECT_EQ(LastTableRunLists().Failed, std::to_string(failing) + " ");
    ASSERT_FALSE(ui.texts.empty());
    EXPECT_NE(ui.texts.back().find("One or more errors occurred in runs " + std::to_string(failing) + " of Table 1."),
              std::string::npos)
        << ui.texts.back();
    EXPECT_TRUE(Empty(2, failing));
    for (Integer r = 1; r <= 3; ++r)
      if (r != failing) EXPECT_NEAR(double(Cell(2, r)), r + 0.001, 1e-12) << r;

    const std::string first = "2.00000000E+00,2.00100000E+00\r\n";
    const std::string second = backwards ? "1.00000000E+00,1.00100000E+00\r\n" : "3.00000000E+00,3.00100000E+00\r\n";
    EXPECT_EQ(folder.Read("RUNS.CSV"), first + second);
    EXPECT_EQ(folder.Read("LOG.CSV"), "earlier\r\n" + first.substr(0, 14) + "\r\n" + second.substr(0, 14) + "\r\n");
    std::istringstream saved(folder.Read("TAB.CSV"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(saved, row);) rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u) << folder.Read("TAB.CSV");
    for (Integer r = 1; r <= 3; ++r) {
      const std::string& row = rows[static_cast<std::size_t>(r - 1)];
      const std::string computed = row.substr(row.find_first_of(",;\t") + 1);
      if (r == failing)
        EXPECT_EQ(computed.find_first_of("0123456789"), std::string::npos) << row;
      else
        EXPECT_NE(computed.find(std::to_string(r) + ".001"), std::string::npos) << row;
    }
    EXPECT_EQ(ui.fileDialogs.size(), 1u);
    ClearErrorState();
    CloseAllTableStores();
  }
}

// A run reads what the runs before it wrote: each run's compile reads the
// Lookup file the runs before it exported to.
TEST_F(TableSolveTest, ARunReadsTheFilesTheRunsBeforeItWrote) {
  folder.Write("CHAIN.CSV", "0,0\r\n");
  MakeTable("$IF TableRun#>0\r$ENDIF\r$OPENLOOKUP 'CHAIN.CSV' T$\rx = P + 10*NLOOKUPROWS(T$)\r"
            "$EXPORT 'CHAIN.CSV' P x",
            3, {"P", "x"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Run 1 reads the one line before the table and starts the file anew; run
  // 2 reads run 1's line, run 3 the lines of runs 1 and 2.
  EXPECT_EQ(Cell(2, 1), 11);
  EXPECT_EQ(Cell(2, 2), 12);
  EXPECT_EQ(Cell(2, 3), 23);
  EXPECT_EQ(folder.Read("CHAIN.CSV"),
            "1.00000000E+00,1.10000000E+01\r\n2.00000000E+00,1.20000000E+01\r\n3.00000000E+00,2.30000000E+01\r\n");
}

// A macro's number for a variable a column of the table gives: each run
// solves with its own cell, a run that enters none with the macro's number,
// and after the table the variable has the macro's number again.
TEST_F(TableSolveTest, EachRunSolvesWithItsOwnCellOverAMacrosNumber) {
  MakeTable("x^2 = P\r$SAVETABLE PARAMETRIC 'T.CSV'", 5, {"P", "x"});
  const Integer p = VarNo("P");
  VariableHndl v = Var("P");
  v->Value = v->HoldValue = 4;
  v->InUse = InUseSetOutside;
  MacroSetVariables.push_back({"P", p});
  const ScopedValue<Boolean> quiet(QuietMode, true);
  const Extended entered[] = {1, -1, 9, 16};
  for (Integer r = 1; r <= 4; ++r) Enter(1, r, entered[r - 1]);
  SolveParametricTable();
  EXPECT_EQ(LastTableRunLists().Failed, "2 ");
  EXPECT_NEAR(double(Cell(2, 1)), 1, 1e-12);
  EXPECT_TRUE(Empty(2, 2));
  EXPECT_NEAR(double(Cell(2, 3)), 3, 1e-12);
  EXPECT_NEAR(double(Cell(2, 4)), 4, 1e-12);
  EXPECT_NEAR(double(Cell(2, 5)), 2, 1e-12);
  EXPECT_EQ(folder.Read("T.CSV"), "1,1\r\n-1,\r\n9,3\r\n16,4\r\n4,2\r\n");
  EXPECT_EQ(Var("P")->Value, 4);
  ClearErrorState();
  CompileText("x^2 = P");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Var("P")->InUse, InUseSetOutside);
  EXPECT_EQ(Var("P")->Value, 4);
}

// An export that cannot write ends the table at its line, the runs before it
// kept; a save entry that cannot be read is a warning, and the table and its
// other files are written.
TEST_F(TableSolveTest, AnExportThatCannotWriteEndsTheTableAtItsLine) {
  const std::string model = "y = 2*P\r\r$EXPORT 'RUNS.CSV' P y\r";
  MakeTable(model, 2, {"P", "y"});
  for (Integer r = 1; r <= 2; ++r) Enter(1, r, r);
  {
    const ScopedReplacingWriteFault fault(ReplacingWriteStep::Write, ENOSPC);
    SolveParametricTable();
  }
  ASSERT_EQ(ErrorNo, NotSavedError) << GetMessageText(ErrorNo);
  EXPECT_EQ(GetMessageText(ErrorNo).rfind("RUNS.CSV was not saved: ", 0), 0u) << GetMessageText(ErrorNo);
  EXPECT_EQ(RunOutcome().ErrorLine(ErrorNo), 3);
  EXPECT_EQ(LastTableRunLists().Solved, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("RUNS.CSV")));
  ClearErrorState();
  CloseAllTableStores();

  CompileEnv().Warnings.clear();
  MakeTable(model + "$SAVETABLE 'Table 1' 'TAB.CSV'\r$SAVETABLE PARAMETRIC 'P.CSV'", 2, {"P", "y"});
  for (Integer r = 1; r <= 2; ++r) Enter(1, r, r);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(Warned("Error encountered while trying to compile $SAVETABLE 'TABLE 1' 'TAB.CSV'."));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("TAB.CSV")));
  EXPECT_EQ(folder.Read("RUNS.CSV"), "1.00000000E+00,2.00000000E+00\r\n2.00000000E+00,4.00000000E+00\r\n");
  EXPECT_EQ(folder.Read("P.CSV"), "1,2\r\n2,4\r\n");
}

// Uncertainty per run: the ± of A equals the model-mode result at the run's
// L and W, the sum row holds the root-sum-square, and a measured variable
// whose uncertainty names another variable reads the run's cell of it.
class UncertaintyTableTest : public TableSolveTest {
 protected:
  void TearDown() override {
    UncertaintyTableActive = false;
    ResetUncertaintySettings();
    TableSolveTest::TearDown();
  }
  void Study(Integer first, Integer last) {
    UncertaintySettingsRec& u = UncertaintySettings;
    u.NCalculated = 1;
    u.CalculatedVarNos[1] = SmallInt(VarNo("A"));
    u.NMeasured = 2;
    u.MeasuredVarNos[1] = VarNo("L");
    u.MeasuredVarNos[2] = VarNo("W");
    MainVariable("L")->SetExtra(&VariableExtrasRec::Uncertainty, 0.01L);
    MainVariable("L")->SetExtra(&VariableExtrasRec::UncertaintyPos, 1);
    MainVariable("W")->SetExtra(&VariableExtrasRec::Uncertainty, 0.02L);
    MainVariable("W")->SetExtra(&VariableExtrasRec::RelativeUC, true);
    MainVariable("W")->SetExtra(&VariableExtrasRec::UncertaintyPos, 2);
    PrepareUncertaintyTable(first, last);
    UncertaintyTableActive = true;
    SolveParametricTable();
    UncertaintyTableActive = false;
  }
  static Extended U(Integer column, Integer run) {
    return TableStores[TableKindParametric]->theDataLink(column)->UncertData[run - 1];
  }
};

TEST_F(UncertaintyTableTest, EachRunEqualsTheModelModeStudy) {
  MakeTable("A = L*W", 3, {"L", "W", "A"});
  for (Integer r = 1; r <= 3; ++r) {
    Enter(1, r, r + 1);
    Enter(2, r, 3 * r);
  }
  const bool heldSum = ActiveFormatInfo.ShowSum;
  ActiveFormatInfo.ShowSum = true;
  Study(1, 3);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(LastTableRunLists().Failed, "");
  Extended squares = 0;
  for (Integer r = 1; r <= 3; ++r) {
    const Extended L = r + 1, W = 3 * r;
    const Extended expected = std::sqrt(double((W * 0.01L) * (W * 0.01L) + (L * 0.02L * W) * (L * 0.02L * W)));
    EXPECT_NEAR(double(U(3, r)), double(expected), 1e-9) << r;
    EXPECT_EQ(Cell(3, r), L * W) << r;  // the nominal result is stored
    EXPECT_NEAR(double(U(1, r)), 0.01, 1e-15);
    EXPECT_NEAR(double(U(2, r)), double(0.02L * W), 1e-13);
    squares += U(3, r) * U(3, r);
  }
  TableStores[TableKindParametric]->FillSumAvg(3);
  EXPECT_NEAR(double(TableStores[TableKindParametric]->theDataLink(3)->SumUncertainty), std::sqrt(double(squares)),
              1e-9);
  ActiveFormatInfo.ShowSum = heldSum;
  EXPECT_TRUE(TableStores[TableKindParametric]->ShowUncertainty);

  // Solve Table afterwards drops the ± that no longer fit the runs.
  Enter(1, 1, 7);
  SolveChosenTables({1}, nullptr);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Cell(3, 1), 21);
  EXPECT_FALSE(TableStores[TableKindParametric]->ShowUncertainty);
  EXPECT_TRUE(TableStores[TableKindParametric]->theDataLink(3)->UncertData.empty());
}

TEST_F(UncertaintyTableTest, ABandOverABoundFailsItsRunAndTheModelGivesTheUncertainty) {
  MakeTable("A = L*W\rW = 2\rD = 0.5", 3, {"L", "A", "D"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, r);
  MainVariable("L")->Lower = 1;
  // W's uncertainty comes from D: its value in the model, a table cell where entered.
  UncertaintySettings.UncertaintyFromVar[2] = SmallInt(VarNo("D"));
  Study(1, 3);
  EXPECT_EQ(LastTableRunLists().Failed, "1 ");
  EXPECT_TRUE(Empty(2, 1));
  for (Integer r = 2; r <= 3; ++r) {
    const Extended expected = std::sqrt(double((2 * 0.01L) * (2 * 0.01L) + (r * 0.5L * 2) * (r * 0.5L * 2)));
    EXPECT_NEAR(double(U(2, r)), double(expected), 1e-9) << r;
  }
}

TEST_F(UncertaintyTableTest, AnUncertaintyEnteredInTheRunIsTheOneUsed) {
  MakeTable("A = L*W + 0*D\rW = 2", 2, {"L", "A", "D"});
  for (Integer r = 1; r <= 2; ++r) {
    Enter(1, r, r + 1);
    Enter(3, r, 0.25L * r);
  }
  UncertaintySettings.UncertaintyFromVar[2] = SmallInt(VarNo("D"));
  Study(1, 2);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(LastTableRunLists().Failed, "");
  for (Integer r = 1; r <= 2; ++r) {
    const Extended dW = (r + 1) * (0.25L * r * 2);
    EXPECT_NEAR(double(U(2, r)), std::sqrt(double((2 * 0.01L) * (2 * 0.01L) + dW * dW)), 1e-9) << r;
  }
}

// One progress window for all the runs, shown unless the windows are
// hidden, and gone after the table.
TEST_F(TableSolveTest, OneProgressWindowForAllTheRuns) {
  class WatchingHost : public ScriptedHost {
   public:
    void DoExportDirectives(const std::vector<std::string>& items) override {
      windows.push_back(ProgressDlg);
      if (ProgressDlg) {
        captions.push_back(ProgressDlg->Caption);
        shown.push_back(ProgressDlg->IsVisible());
      }
    }
    std::vector<const void*> windows;
    std::vector<std::string> captions;
    std::vector<bool> shown;
  } watching;
  SetFrontEndHost(&watching);
  MakeTable(std::string(CubicModel) + "\r$EXPORT 'E.CSV' P, x", 3, {"P", "x"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, r);
  HideWindows = false;
  SolveParametricTable();
  HideWindows = true;
  SetFrontEndHost(&host);
  ASSERT_EQ(watching.windows.size(), 3u);
  EXPECT_NE(watching.windows[0], nullptr);
  EXPECT_EQ(watching.windows[2], watching.windows[0]);
  EXPECT_EQ(watching.captions, std::vector<std::string>(3, "Table Solution Progress"));
  EXPECT_EQ(watching.shown, std::vector<bool>(3, true));
  EXPECT_EQ(ProgressDlg, nullptr);
}

TEST_F(TableSolveTest, AbortAfterARunKeepsTheFinishedRunsOnly) {
  // The abort arrives while run 37 carries out its directives.
  class AbortingHost : public ScriptedHost {
   public:
    void DoExportDirectives(const std::vector<std::string>& items) override {
      TFrontEndHost::DoExportDirectives(items);
      if (TableRunNo == 37) AbortFlag = true;
    }
  } aborting;
  SetFrontEndHost(&aborting);
  MakeTable(std::string(CubicModel) + "\r$EXPORT 'E.CSV' P, x", 100, {"P", "x", "y"});
  for (Integer r = 1; r <= 100; ++r) Enter(1, r, r);
  SolveParametricTable();
  SetFrontEndHost(&host);
  EXPECT_EQ(LastTableRunLists().Solved, 37);
  EXPECT_FALSE(Empty(2, 37));
  EXPECT_FALSE(Empty(3, 1));
  EXPECT_TRUE(Empty(2, 38));
  EXPECT_TRUE(Empty(3, 100));
  EXPECT_EQ(Cell(1, 100), 100);  // entered cells stay
  // The export file is as the last run's write left it.
  std::istringstream exported(folder.Read("E.CSV"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(exported, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 37u);
  EXPECT_EQ(lines.back().substr(0, 15), "3.70000000E+01,");
  AbortFlag = false;
}

TEST_F(TableSolveTest, TableIntegralAccumulatesOverTheRuns) {
  // The trapezoid rule is exact for a linear integrand: y = t^2.
  // The table exists before the model integrates over its column.
  MakeTable("y = t", 5, {"t", "y"});
  editor.SetText("y = INTEGRAL(2*t, t)");
  for (Integer r = 1; r <= 5; ++r) Enter(1, r, r - 1);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(LastTableRunLists().Failed, "");
  for (Integer r = 1; r <= 5; ++r) EXPECT_NEAR(double(Cell(2, r)), double((r - 1) * (r - 1)), 1e-12) << r;
  // Solved again, the integral starts from nothing.
  SolveParametricTable();
  EXPECT_NEAR(double(Cell(2, 5)), 16.0, 1e-12);

  // An uneven column: steps of the table's own spacing.
  CloseAllTableStores();
  MakeTable("y = t", 3, {"t", "y"});
  editor.SetText("y = INTEGRAL(3*t^2, t)");
  Enter(1, 1, 0);
  Enter(1, 2, 1);
  Enter(1, 3, 3);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(double(Cell(2, 2)), 1.5, 1e-12);           // (0 + 3)/2 * 1
  EXPECT_NEAR(double(Cell(2, 3)), 1.5 + 30.0, 1e-12);    // (3 + 27)/2 * 2
}

TEST_F(TableSolveTest, IntegralTableHoldsTheLastRunsIntegration) {
  const char* const model = "v = INTEGRAL(g, t, 0, 2, 0.1)\rx = INTEGRAL(v, t, 0, 2, 0.1)\r$INTEGRALTABLE t:0.5 v, x";
  MakeTable(model, 3, {"g", "v", "x"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, r);
  // A table left from an earlier solve does not survive the table solve.
  OpenTableStore(TableKindIntegral)->AddTable("Stale", 4, 1);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(LastTableRunLists().Failed, "");
  EXPECT_NEAR(double(Cell(2, 2)), 4.0, 1e-9);
  EXPECT_NEAR(double(Cell(3, 3)), 6.0, 1e-9);
  const TTableStore* store = TableStores[TableKindIntegral];
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->Tables.size(), 1u);
  const MultipleTableRec* table = store->Tables[0];
  EXPECT_EQ(table->Name.str(), "Main");
  // g = 3 in the last run: v = 3t, x = 1.5t^2 at every half unit of t.
  ASSERT_EQ(table->NR, 5);
  const TDataLink* t = table->FirstLink;
  ASSERT_TRUE(t && t->Next && t->Next->Next);
  for (Integer r = 1; r <= 5; ++r) {
    const double tv = 0.5 * (r - 1);
    EXPECT_NEAR(double(t->Data[r - 1]), tv, 1e-9) << r;
    EXPECT_NEAR(double(t->Next->Data[r - 1]), 3 * tv, 1e-9) << r;
    EXPECT_NEAR(double(t->Next->Next->Data[r - 1]), 1.5 * tv * tv, 1e-9) << r;
  }

  // Without the directive no Integral table is left behind.
  editor.SetText("v = INTEGRAL(g, t, 0, 2, 0.1)\rx = INTEGRAL(v, t, 0, 2, 0.1)");
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(TableStores[TableKindIntegral], nullptr);
}

TEST_F(TableSolveTest, TableIntegralWithoutItsColumnSolvesNothing) {
  MakeTable("y = t", 3, {"y"});
  editor.SetText("y = INTEGRAL(2*t, t)");
  CompileOnly = true;
  CompileModel(false, false);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(FindIntegralColumn(VarNo("t")), 0);
  EXPECT_EQ(ErrorNo, 71);
  ClearErrorState();
  EXPECT_EQ(FindIntegralColumn(VarNo("y")), 1);
  env.ReportedErrors.clear();
  SolveParametricTable();
  ASSERT_FALSE(env.ReportedErrors.empty());
  EXPECT_EQ(env.ReportedErrors.back().Id, 71);
  EXPECT_EQ(LastTableRunLists().Solved, 0);
  EXPECT_TRUE(Empty(1, 1));
}

TEST_F(TableSolveTest, ComplexInputEnteredByItsRealPartAndItsImaginaryCell) {
  MakeTable("$COMPLEX ON\rZ = 2*X", 2, {"X_r", "X_i", "Z_r", "Z_i"});
  Enter(1, 1, 3);   // run 1: X = 3
  Enter(1, 2, 3);   // run 2: X = 3 + 4i
  Enter(2, 2, 4);
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(LastTableRunLists().Failed, "");
  EXPECT_NEAR(double(Cell(3, 1)), 6.0, 1e-12);
  EXPECT_NEAR(double(Cell(4, 1)), 0.0, 1e-12);
  EXPECT_NEAR(double(Cell(3, 2)), 6.0, 1e-12);
  EXPECT_NEAR(double(Cell(4, 2)), 8.0, 1e-12);
}

// Runs held at a bound are listed by the end report, the good ones not.
TEST_F(TableSolveTest, ConstrainedRunsAreListed) {
  MakeTable("x^3 + x = P", 4, {"P", "x"});
  for (Integer r = 1; r <= 4; ++r) Enter(1, r, r == 2 || r == 4 ? 30 : 2);
  MainVariable("x")->Upper = 2;
  env.ReportedErrors.clear();
  SolveParametricTable();
  EXPECT_EQ(LastTableRunLists().Constrained, "2 4 ");
  EXPECT_EQ(LastTableRunLists().Failed, "");
  ASSERT_FALSE(env.ReportedErrors.empty());
  EXPECT_EQ(env.ReportedErrors.back().Id, 46);
  EXPECT_NE(ui.texts.back().find("One or more equations in run(s) 2 4  of Table 1 were constrained and thereby not "
                                 "solved to within the specified tolerance."),
            std::string::npos)
      << ui.texts.back();
  EXPECT_NEAR(double(Cell(2, 1)), 1.0, 1e-9);
  EXPECT_NEAR(double(Cell(2, 2)), 2.0, 1e-9);
}

// A run with fewer inputs than the model needs ends the table with the
// summary of that run and the offer of the Debug window; an entered
// integration variable fails its run only.
TEST_F(TableSolveTest, RunWithoutEnoughInputsEndsTheTable) {
  MakeTable("x^3 + x = P", 3, {"P", "x"});
  Enter(1, 1, 2);
  Enter(1, 3, 10);
  ui.texts.clear();
  SolveParametricTable();
  EXPECT_EQ(LastTableRunLists().Solved, 2);
  EXPECT_FALSE(ModelSolved);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back().rfind("Error in Run 2: ", 0), 0u) << ui.texts.back();
  EXPECT_NE(ui.texts.back().find(" Show Debug information?"), std::string::npos) << ui.texts.back();
  EXPECT_NEAR(double(Cell(2, 1)), 1.0, 1e-9);
  EXPECT_TRUE(Empty(2, 3));

  CloseAllTableStores();
  MakeTable("y = INTEGRAL(2*t, t, 0, 1, 0.1)", 2, {"t", "y"});
  Enter(1, 2, 0.5);
  env.ReportedErrors.clear();
  SolveParametricTable();
  EXPECT_EQ(LastTableRunLists().Failed, "2 ");
  EXPECT_NEAR(double(Cell(2, 1)), 1.0, 1e-9);
}

// Nobody can take up the offer of the Debug window: the run's summary is the
// table's error.
TEST_F(TableSolveTest, RunWithoutEnoughInputsEndsInItsSummaryWhereNobodyCanAnswer) {
  MakeTable("x^3 + x = P", 3, {"P", "x"});
  Enter(1, 1, 2);
  Enter(1, 3, 10);
  ui.showsWindows = false;
  SolveParametricTable();
  EXPECT_EQ(ErrorNo, ExplainedError);
  EXPECT_EQ(ErrorText.str().rfind("Error in Run 2: ", 0), 0u) << ErrorText.str();
  EXPECT_EQ(ui.asked, 0);
  EXPECT_FALSE(ModelSolved);
}

TEST_F(TableSolveTest, EndReportFollowsTheDialogsChoices) {
  MakeTable("x^3 + x = P\rP = 3", 3, {"P", "x"});
  Enter(1, 2, 5);
  const struct {
    Boolean dialog, stop;
    Integer tables;
    bool shown;
  } cases[] = {{false, false, 0, true}, {true, false, 1, true}, {true, false, 2, false}};
  for (const auto& c : cases) {
    SolveTableDialogOpen = c.dialog;
    SelectedTableCount = c.tables;
    env.ReportedErrors.clear();
    env.Warnings.clear();
    SolveParametricTable();
    EXPECT_EQ(LastTableRunLists().Failed, "2 ");
    EXPECT_EQ(!env.ReportedErrors.empty() && env.ReportedErrors.back().Id == 335, c.shown) << c.tables;
    if (!c.shown) {
      ASSERT_FALSE(env.Warnings.empty());
      EXPECT_NE(env.Warnings.back().find("One or more errors occurred in runs 2 "), std::string::npos);
    }
  }
  SolveTableDialogOpen = false;
  SelectedTableCount = 0;
}

// Every run fails the same way: the end report says why, with the first
// failed run's own message, both in the alert and in the warnings window.
TEST_F(TableSolveTest, EndReportShowsTheFirstFailedRunsMessage) {
  MakeTable("T_w_in = 300\rq = 5*(T_w_in - 280)", 4, {"T_w_in", "q"});
  for (Integer r = 2; r <= 4; ++r) Enter(1, r, 300 + r);
  const std::string first = "Run 2: T_w_in is previously set to a value in the Equations window or the Diagram window.";
  const std::string summary = "One or more errors occurred in runs 2 3 4 of Table 1.";
  for (Integer tables : {1, 2}) {
    SolveTableDialogOpen = true;
    SelectedTableCount = tables;
    ui.texts.clear();
    env.ReportedErrors.clear();
    env.Warnings.clear();
    SolveParametricTable();
    EXPECT_EQ(LastTableRunLists().Failed, "2 3 4 ");
    EXPECT_EQ(LastTableRunLists().FirstFailure, first);
    if (tables == 1) {
      ASSERT_EQ(ui.texts.size(), 1u);
      EXPECT_EQ(ui.texts[0], first + "\n\n" + summary);
    } else {
      EXPECT_TRUE(ui.texts.empty());
      EXPECT_EQ(env.Warnings, (std::vector<std::string>{first, summary}));
    }
  }
  SolveTableDialogOpen = false;
  SelectedTableCount = 0;
}

// A Diagram input of a column's variable: without "Use input from Diagram"
// the column gives every run its value; with it the table says once, before
// its runs, that the column's values win, and every run takes them.
TEST_F(TableSolveTest, DiagramInputOfAColumnFollowsTheDialogsChoice) {
  MakeTable("q = 1000*V_dot", 3, {"V_dot", "q"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, 0.01 * r);
  auto input = std::make_unique<DiagramTextRec>();
  input->TextType = inputvar;
  input->VarNo = static_cast<SmallInt>(VarNo("V_dot"));
  DiagramLists.TextList.push_back(std::move(input));
  MainVariable("V_dot")->HoldValue = 0.02L;
  MainVariable("V_dot")->Value = 0.02L;
  DiagramVisible = true;
  DiagramInputsRequested = true;
  InstallErrorReport(nullptr);
  SolveTableDialogOpen = true;
  SelectedTableCount = 1;
  for (Boolean use : {false, true}) {
    UseDiagramInput = use;
    ui.texts.clear();
    SolveParametricTable();
    if (!use) {
      EXPECT_EQ(LastTableRunLists().Failed, "");
      EXPECT_TRUE(ui.texts.empty());
      for (Integer r = 1; r <= 3; ++r) EXPECT_NEAR(double(Cell(2, r)), 10.0 * r, 1e-9) << r;
      // The runs gave V_dot their values; the Diagram's input is the user's again.
      EXPECT_EQ(MainVariable("V_dot")->Value, 0.02L);
    } else {
      EXPECT_EQ(LastTableRunLists().Failed, "");
      ASSERT_EQ(ui.texts.size(), 1u);
      EXPECT_EQ(ui.texts[0], "V_dot is set both by a column of Parametric table 'Table 1' and by the Diagram's "
                             "input: the runs take the table's values. Untick \"Use input from Diagram\" in the "
                             "Solve Table dialog to leave the Diagram's inputs out of table runs.");
      for (Integer r = 1; r <= 3; ++r) EXPECT_NEAR(double(Cell(2, r)), 10.0 * r, 1e-9) << r;
      EXPECT_EQ(MainVariable("V_dot")->Value, 0.02L);
    }
  }
}

// A plain solve beside a Parametric table: the table's columns give it
// nothing, so its summary does not count them; the Diagram's input does.
TEST_F(TableSolveTest, APlainSolveCountsNoColumnOfTheTable) {
  MakeTable("W = 2*V", 3, {"V", "W"});
  for (Integer r = 1; r <= 3; ++r) Enter(1, r, 0.02 * r);
  auto input = std::make_unique<DiagramTextRec>();
  input->TextType = inputvar;
  input->VarNo = static_cast<SmallInt>(VarNo("V"));
  DiagramLists.TextList.push_back(std::move(input));
  MainVariable("V")->Value = 0.0293L;
  DiagramVisible = true;
  DiagramInputsRequested = true;
  UseDiagramInput = false;
  Solve("W = 2*V");
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back().find("Parametric"), std::string::npos) << ui.texts.back();
  EXPECT_NE(ui.texts.back().find("There is one equation and 2 variables."), std::string::npos) << ui.texts.back();
  EXPECT_EQ(ui.texts.back().find("overspecified"), std::string::npos) << ui.texts.back();

  ui.texts.clear();
  ClearErrorState();
  UseDiagramInput = true;
  MainVariable("V")->Value = 0.0293L;
  Solve("W = 2*V");
  EXPECT_TRUE(ui.texts.empty()) << ui.texts.front();
  EXPECT_NEAR(double(Value("W")), 0.0586, 1e-15);
}

// The compile for the table drops the units the unit check suggested; they
// are back after the runs, failed or not, for the column heads to show.
TEST_F(TableSolveTest, SuggestedUnitsStayAfterTheTable) {
  const FormatInfoRec heldFormat = ActiveFormatInfo;
  ActiveFormatInfo.AutoCheckUnits = true;
  ActiveFormatInfo.DoAutoSetUnits = true;
  InstallUnitServices();
  LoadShippedUnits();
  MakeTable("T_w_in = 300 [K]\rq = 5 [W/K]*(T_w_in - 280 [K])", 3, {"T_w_in", "q"});
  for (bool failing : {false, true}) {
    Enter(1, 2, failing ? 310 : NotSetValue);
    if (!failing) TableStores[TableKindParametric]->theDataLink(1)->TableConst[1] = 0;
    SolveParametricTable();
    EXPECT_EQ(LastTableRunLists().Failed, failing ? "2 " : "") << failing;
    VariableHndl q = Var("q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Units.str(), "W") << failing;
    EXPECT_TRUE(q->AutoSetUnits) << failing;
    EXPECT_EQ(ErrorNo, 0);
  }
  ConversionFactorSource = nullptr;
  InstallUnitChecker(nullptr);
  SettingsServices.LoadUnitsFile = nullptr;
  FreeUnitsList();
  ActiveFormatInfo = heldFormat;
}

// The table played by the Diagram window: a fake of its controls counts the
// frames and a clock of the test's own measures the waits.
class TableAnimationTest : public TableSolveTest {
 protected:
  class AnimationHost : public ScriptedHost {
   public:
    bool AnimationStopDown() override { return stopAfter >= 0 && Integer(frames.size()) >= stopAfter; }
    bool AnimationStepDown() override { return step; }
    void DrawAnimationFrame(Integer run) override {
      frames.push_back(run);
      drawnAt.push_back(*clock);
    }
    void ShowAnimationCounter(Integer n) override { passes.push_back(n); }
    void ProcessAnimationMessages() override { ++*clock; }
    std::vector<Integer> frames, passes;
    std::vector<Cardinal> drawnAt;
    Integer stopAfter = -1;
    bool step = false;
    Cardinal* clock = nullptr;
  };
  void SetUp() override {
    TableSolveTest::SetUp();
    animation.clock = &now;
    SetTickSource([this] { return now; });
    SetFrontEndHost(&animation);
  }
  void TearDown() override {
    SetFrontEndHost(&host);
    SetTickSource({});
    AnimationLoop = false;
    DiagramAnimating = false;
    DiagramAnimationInterval = 8;
    AbortFlag = false;
    TableSolveTest::TearDown();
  }
  void Play(Integer runs, Integer first, Integer last) {
    MakeTable(CubicModel, runs, {"P", "x"});
    for (Integer r = 1; r <= runs; ++r) Enter(1, r, r);
    MultipleTableRec* t = TableStores[TableKindParametric]->Table(1);
    t->FirstR = first;
    t->LastR = last;
    animation.frames.clear();
    animation.drawnAt.clear();
    animation.passes.clear();
    AnimateParametricTable(1);
  }
  Cardinal now = 1000;
  AnimationHost animation;
};

TEST_F(TableAnimationTest, DelaysBySpeedAndFramesShown) {
  const Integer delays[] = {1126, 751, 532, 376, 255, 157, 73};
  for (Integer speed = 1; speed <= 7; ++speed) {
    Integer delay = 0, stride = 0;
    TableAnimationPace(speed, 100, delay, stride);
    EXPECT_EQ(delay, delays[speed - 1]) << speed;
    EXPECT_EQ(stride, 1);
  }
  DiagramAnimationInterval = 4;
  Play(3, 1, 3);
  ASSERT_EQ(animation.frames, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(animation.drawnAt[1] - animation.drawnAt[0], 376u);
  EXPECT_EQ(animation.drawnAt[2] - animation.drawnAt[1], 376u);
  EXPECT_NEAR(double(Cell(2, 3) * Cell(2, 3) * Cell(2, 3) + Cell(2, 3)), 3.0, 1e-9);
  EXPECT_FALSE(DiagramAnimating);

  // The step button down: no waiting between the frames.
  animation.step = true;
  CloseAllTableStores();
  Play(3, 1, 3);
  EXPECT_EQ(animation.drawnAt[2] - animation.drawnAt[1], 1u);
  animation.step = false;

  // Speed 12: every 16th of 100 runs; of 40 runs only the last.
  DiagramAnimationInterval = 12;
  CloseAllTableStores();
  Play(100, 1, 100);
  EXPECT_EQ(animation.frames, (std::vector<Integer>{16, 32, 48, 64, 80, 96}));
  EXPECT_LT(Cell(2, 100), NotSetValue);  // every run is solved all the same
  CloseAllTableStores();
  Play(40, 1, 40);
  EXPECT_EQ(animation.frames, (std::vector<Integer>{40}));
}

TEST_F(TableAnimationTest, LoopPlaysTheRangeUntilStopped) {
  DiagramAnimationInterval = 8;
  AnimationLoop = true;
  animation.stopAfter = 6;
  Play(6, 3, 5);
  EXPECT_EQ(animation.frames, (std::vector<Integer>{3, 4, 5, 3, 4, 5, 3}));
  EXPECT_EQ(animation.passes, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(Empty(2, 6));

  RunRangeBackwards = true;
  CloseAllTableStores();
  AbortFlag = false;
  Play(6, 3, 5);
  EXPECT_EQ(animation.frames, (std::vector<Integer>{5, 4, 3, 5, 4, 3, 5}));
}

TEST_F(UncertaintyTableTest, AnUnspecifiedUncertaintyIsRefusedBeforeTheRuns) {
  MakeTable("A = L*W\rW = 3", 2, {"L", "A"});
  for (Integer r = 1; r <= 2; ++r) Enter(1, r, r);
  UncertaintySettingsRec& u = UncertaintySettings;
  u.NCalculated = 1;
  u.CalculatedVarNos[1] = SmallInt(VarNo("A"));
  u.NMeasured = 1;
  u.MeasuredVarNos[1] = VarNo("L");
  MainVariable("L")->SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
  PrepareUncertaintyTable(1, 2);
  EXPECT_EQ(ErrorNo, 712);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back().substr(0, 3), "L: ");
  EXPECT_TRUE(TableStores[TableKindParametric]->theDataLink(2)->UncertData.empty());
  ClearErrorState();
}

}  // namespace
