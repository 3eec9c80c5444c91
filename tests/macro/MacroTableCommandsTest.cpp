// NEWTABLE, ALTERVAL and SOLVETABLE against the engine's table store.
#include <gtest/gtest.h>

#include <cmath>

#include "MacroCommandsFixture.h"
#include "analysis/TableSolve.h"

namespace {

using Lines = std::vector<std::string>;

class MacroTableCommandsTest : public MacroCommandsTest {
 protected:
  void SetUp() override {
    MacroCommandsTest::SetUp();
    SolveText("x^3 + x = P\ry = P*exp(-x/10)");
    ClearErrorState();
  }
  // The current Parametric table's column titles.
  std::string Titles() {
    std::string out;
    for (TDataLink* l = Store(TableKindParametric)->FirstDataLink; l; l = l->Next)
      out += (out.empty() ? "" : " ") + std::string(l->Title.view());
    return out;
  }
  std::string Current() { return std::string(Store(TableKindParametric)->TableName.view()); }
};

TEST_F(MacroTableCommandsTest, NewTableReadsItsCountAndColumns) {
  struct Case {
    const char* statement;
    const char* message;  // empty: no error
    const char* table;    // the current table afterwards, empty: none made
    Integer rows;
    const char* titles;
  } cases[] = {
      {"NEWTABLE", "Error in NEWTABLE command.  Check the format.", "", 0, ""},
      // The name keeps its letter case; the columns take the model's names.
      {"NEWTABLE 'Trial' ROW 5 X Y", "", "Trial", 5, "x y"},
      {"NEWTABLE 'T' ROWS 5 X", "ROWS has not been defined.", "", 0, ""},
      // The line the New Table dialog records.
      {"NewTable 'Rec'  Runs=4 P x ", "", "Rec", 4, "P x"},
      {"NEWTABLE 'T' 5.5 X", "Unrecognized command: NEWTABLE 'T' 5.5 X.", "", 0, ""},
      {"NEWTABLE 'T1' 0 X", "", "", 0, ""},
      {"NEWTABLE 'Big' 2000000 X", "NEWTABLE: the number of runs must lie between 1 and 999999.", "", 0, ""},
  };
  for (const Case& c : cases) {
    CloseAllTableStores();
    Line(c.statement);
    EXPECT_EQ(ErrorNo > 0 ? Message() : std::string(), c.message) << c.statement;
    if (*c.table == 0) {
      EXPECT_EQ(Store(TableKindParametric), nullptr) << c.statement;
      continue;
    }
    ASSERT_NE(Store(TableKindParametric), nullptr) << c.statement;
    EXPECT_EQ(Current(), c.table);
    EXPECT_EQ(TableRows[TableKindParametric], c.rows) << c.statement;
    EXPECT_EQ(Titles(), c.titles) << c.statement;
    EXPECT_EQ(RunRangeLast, c.rows);
  }
}

TEST_F(MacroTableCommandsTest, NewTableCountFromAMacroVariable) {
  Run({"N = 3", "NEWTABLE 'T' N X"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(TableRows[TableKindParametric], 3);
  EXPECT_EQ(LogBody()[1], "Creating Parametric Table 'T' with 3 rows and variables X");
  EXPECT_EQ(changed, (std::vector<Integer>{TableKindParametric}));
}

TEST_F(MacroTableCommandsTest, AlterValFillsWithinTheTable) {
  struct Case {
    const char* statement;
    const char* column;  // X after the statement, rows 1..10
  } cases[] = {
      {"ALTERVAL 'Table 1' X 2..5 FIRST 10 INC 2", "- 10 12 14 16 - - - - -"},
      {"ALTERVAL 'Table 1' X FIRST 1 LAST 10", "1 2 3 4 5 6 7 8 9 10"},
      {"ALTERVAL 'Table 1' X LAST 10", "1 2 3 4 5 6 7 8 9 10"},
      {"ALTERVAL 'table 1' X FIRST Y2 INC 1 3..4", "- - 3 4 - - - - - -"},
      // Rows past the table are not written.
      {"ALTERVAL 'Table 1' X 8..15 FIRST 1 INC 1", "- - - - - - - 1 2 3"},
      {"ALTERVAL 'Table 1' X 0..2 FIRST 5 INC 1", "5 6 - - - - - - - -"},
      // One row takes the first value: no division by zero.
      {"ALTERVAL 'Table 1' X 4..4 FIRST 7 LAST 9", "- - - 7 - - - - - -"},
      {"ALTERVAL 'Table 1' X FIRST 5", "- - - - - - - - - -"},
      {"ALTERVAL 'Table 1' X 12..15 FIRST 1 INC 1", "- - - - - - - - - -"},
      // The line the Alter Values dialog records.
      {"AlterValues  'Table 1'  X  Rows=1..3  First=2 Mult=3", "2 6 18 - - - - - - -"},
      {"AlterValues  'Table 1'  X  Rows=1..3  First=1 Last(log)100", "1 10 100 - - - - - - -"},
      {"AlterValues  'Table 1'  X  Rows=1..3  First=-2 Inc=-1.5", "-2 -3.5 -5 - - - - - - -"},
      {"AlterValues  'Table 1'  X  Rows=1..3  First=+4 Last=-4", "4 0 -4 - - - - - - -"},
  };
  for (const Case& c : cases) {
    CloseAllTableStores();
    Run({"Y2 = 2.7", "NEWTABLE 'Table 1' ROW 10 X Y", c.statement});
    EXPECT_EQ(ErrorNo, 0) << c.statement << ": " << Message();
    EXPECT_EQ(Column(TableKindParametric, 1), c.column) << c.statement;
  }
}

TEST_F(MacroTableCommandsTest, AlterValRefusals) {
  Run({"NEWTABLE 'Table 1' ROW 3 X", "ALTERVAL 'Table 1' X FIRST 1 INC 1", "ALTERVAL 'Table 1' W INC 1"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(LogBody().back(), "Variable W is not in the Parametric table. ALTERVAL 'Table 1' W INC 1");

  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"ALTERVAL 'Table 1' X FIRST abc INC 1", "Unrecognized command: ALTERVAL 'Table 1' X FIRST abc INC 1."},
      {"ALTERVAL 'Table 1' X 1..zz INC 1", "Unrecognized command: ALTERVAL 'Table 1' X 1..zz INC 1."},
      {"ALTERVAL 'Table 1' X FIRST -2x INC 1", "Unrecognized command: ALTERVAL 'Table 1' X FIRST -2x INC 1."},
      {"ALTERVAL 'Table 1' X FIRST -Y INC 1", "Unrecognized command: ALTERVAL 'Table 1' X FIRST -Y INC 1."},
      // A name no table has is never the current table.
      {"ALTERVAL 'Nope' X FIRST 5 INC 1", "Parametric table 'Nope' does not exist."},
      {"ALTERVAL 'Table 1 X CLEAR", "Unmatched quote marks. "},
  };
  for (const Case& c : cases) {
    Line(c.statement);
    EXPECT_EQ(Message(), c.message) << c.statement;
    EXPECT_EQ(Column(TableKindParametric, 1), "1 2 3") << c.statement;
  }
  Line("ALTERVAL 'Table 1' X 2..3 CLEAR");
  EXPECT_EQ(Column(TableKindParametric, 1), "1 - -");
  CloseAllTableStores();
  Line("ALTERVAL 'Table 1' X FIRST 1 INC 1");
  EXPECT_EQ(ErrorNo, 360);
}

// The end-to-end model: x^3 + x = P, y = P*exp(-x/10), P from 1 to 10.
TEST_F(MacroTableCommandsTest, SolveTableSolvesTheChosenRuns) {
  Run({"NEWTABLE 'Table 1' ROW 10 P x y", "ALTERVAL 'Table 1' P FIRST 1 LAST 10",
       "SOLVETABLE 'Table 1' ROWS 1..10"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Cell(TableKindParametric, 2, 2), "1");
  EXPECT_EQ(Cell(TableKindParametric, 10, 2), "2");
  TDataLink* y = Store(TableKindParametric)->theDataLink(3);
  EXPECT_NEAR(static_cast<double>(y->Data[9]), 8.187308, 1e-6);
  EXPECT_EQ(LogBody().back(), "Solving Table 'Table 1'  Runs 1..10");

  struct Case {
    const char* statement;
    const char* solved;  // x of runs 1..5
    const char* log;
  } cases[] = {
      {"SOLVETABLE 'Table 1' 5..2", "- 1 - - -", "Solving Table 'Table 1'  Runs 2..2"},
      {"SOLVETABLE 'Table 1' RUN 2 3", "- 1 1.213412 - -", "Solving Table 'Table 1'  Runs 2..3"},
      {"SolveTable 'Table 1' Rows=4..4", "- - - 1.378797 -", "Solving Table 'Table 1'  Runs 4..4"},
      {"SOLVETABLE 'Table 1' ROWS 0..99", "0.682328 1 1.213412 1.378797 1.51598",
       "Solving Table 'Table 1'  Runs 1..10"},
  };
  for (const Case& c : cases) {
    for (Integer r = 1; r <= 10; ++r) Store(TableKindParametric)->SetmyCell(0, 0, NotSetValue, r, 2, 0);
    Run({c.statement});
    ASSERT_EQ(ErrorNo, 0) << Message();
    std::string x;
    for (Integer r = 1; r <= 5; ++r) x += (r > 1 ? " " : "") + Cell(TableKindParametric, r, 2);
    EXPECT_EQ(x, c.solved) << c.statement;
    EXPECT_EQ(LogBody().back(), c.log) << c.statement;
  }
  // A name no table has: an error naming it, and no table solved.
  for (Integer r = 1; r <= 10; ++r) Store(TableKindParametric)->SetmyCell(0, 0, NotSetValue, r, 2, 0);
  Line("SOLVETABLE 'Table 9' 1..3");
  EXPECT_EQ(Message(), "Parametric table 'Table 9' does not exist.");
  EXPECT_EQ(Column(TableKindParametric, 2), "- - - - - - - - - -");
}

// The Solve Table dialog's choices after the runs: each word sets its option
// as the dialog does and the runs go by it; the form without them leaves the
// options as they were; a word the command does not know, a word twice or a
// value other than Yes or No is refused and solves nothing.
TEST_F(MacroTableCommandsTest, SolveTableTakesTheDialogsChoices) {
  Run({"NEWTABLE 'Table 1' ROW 5 P x y", "ALTERVAL 'Table 1' P FIRST 1 LAST 5"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  struct Held {
    Boolean guesses = UpdateRunGuesses, stop = TableStopOnError, diagram = UseDiagramInput, reverse = RunRangeBackwards;
    ~Held() {
      UpdateRunGuesses = guesses;
      TableStopOnError = stop;
      UseDiagramInput = diagram;
      RunRangeBackwards = reverse;
    }
  } held;
  struct Case {
    const char* statement;
    const char* message;  // empty: solved
    const char* options;  // update guesses, stop on error, Diagram input, reverse afterwards
    const char* solved;   // x of runs 1..5
  } cases[] = {
      {"SolveTable 'Table 1' Rows=2..3 UpdateGuesses=No StopOnError=Yes DiagramInput=No Reverse=Yes", "", "0 1 0 1",
       "- 1 1.213412 - -"},
      // The form without the words keeps the options the last line set.
      {"SOLVETABLE 'Table 1' ROWS 1..2", "", "0 1 0 1", "0.682328 1 - - -"},
      {"solvetable 'Table 1' 4 5 reverse = no diagraminput=YES", "", "0 1 1 0", "- - - 1.378797 1.51598"},
      {"SOLVETABLE 'Table 1' StopOnError=No", "", "0 0 1 0", "0.682328 1 1.213412 1.378797 1.51598"},
      // The runs may stand after the choices or between them.
      {"SOLVETABLE 'Table 1' reverse=YES Rows=2..3 UpdateGuesses=No", "", "0 0 1 1", "- 1 1.213412 - -"},
      {"SOLVETABLE 'Table 1' StopOnError=Yes ROWS 4 5 Reverse=No", "", "0 1 1 0", "- - - 1.378797 1.51598"},
      {"SOLVETABLE 'Table 1' DiagramInput=No 1..2 StopOnError=No", "", "0 0 0 0", "0.682328 1 - - -"},
      {"SOLVETABLE 'Table 1' 1..5 Reverse=Maybe",
       "Unrecognized word in SOLVETABLE command: Maybe (Reverse takes Yes or No).", "0 0 0 0", "- - - - -"},
      {"SOLVETABLE 'Table 1' 1..5 Reverse=Yes Reverse=No",
       "Unrecognized word in SOLVETABLE command: Reverse (given twice).", "0 0 0 0", "- - - - -"},
      {"SOLVETABLE 'Table 1' 1..5 Backwards=Yes", "Unrecognized word in SOLVETABLE command: Backwards.", "0 0 0 0",
       "- - - - -"},
      {"SOLVETABLE 'Table 1' 1..5 UpdateGuesses",
       "Unrecognized word in SOLVETABLE command: UpdateGuesses (UpdateGuesses takes Yes or No).", "0 0 0 0",
       "- - - - -"},
      {"SOLVETABLE 'Table 1' Reverse=No 1..2 Rows=3..4",
       "Unrecognized word in SOLVETABLE command: Rows.", "0 0 0 0", "- - - - -"},
  };
  UpdateRunGuesses = true;
  TableStopOnError = false;
  UseDiagramInput = true;
  RunRangeBackwards = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    for (Integer r = 1; r <= 5; ++r) Store(TableKindParametric)->SetmyCell(0, 0, NotSetValue, r, 2, 0);
    ClearErrorState();
    Line(c.statement);
    EXPECT_EQ(ErrorNo > 0 ? Message() : std::string(), c.message);
    const std::string options = std::to_string(int(UpdateRunGuesses)) + " " + std::to_string(int(TableStopOnError)) +
                                " " + std::to_string(int(UseDiagramInput)) + " " + std::to_string(int(RunRangeBackwards));
    EXPECT_EQ(options, c.options);
    std::string x;
    for (Integer r = 1; r <= 5; ++r) x += (r > 1 ? " " : "") + Cell(TableKindParametric, r, 2);
    EXPECT_EQ(x, c.solved);
  }
  // The recorded line with the choices reads back to the same choices.
  const TableSolveChoices chosen{false, true, false, true};
  const std::string line = SolveTableMacroLine("Table 1", 2, 4, chosen);
  EXPECT_EQ(line, "SolveTable 'Table 1' Rows=2..4 UpdateGuesses=No StopOnError=Yes DiagramInput=No Reverse=Yes");
  ApplyTableSolveChoices(TableSolveChoices{});
  ClearErrorState();
  Line(line);
  EXPECT_EQ(ErrorNo, 0) << Message();
  const TableSolveChoices read = CurrentTableSolveChoices();
  EXPECT_EQ(read.UpdateGuesses, chosen.UpdateGuesses);
  EXPECT_EQ(read.StopOnError, chosen.StopOnError);
  EXPECT_EQ(read.DiagramInput, chosen.DiagramInput);
  EXPECT_EQ(read.Reverse, chosen.Reverse);
}

}  // namespace
