// Typing into cells, the clipboard text both ways, clearing by the shape of
// the selection, the one-step undo and the row commands.
#include "tables/TableEditing.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"

namespace {

// Drives the table editing commands and checks cells, entered flags, titles and the global row and
// column counts. Typed text is first held in a TPendingEdit and reaches the cell when it is
// registered; the other commands change the table directly. Where a command has to ask,
// RecordingUi gives the answers queued in ui.answers and records the question. Undo copies are
// held per table kind outside the fixture, so TearDown disposes them before it closes the stores.
class TableEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    ActiveFormatInfo.ShowSum = false;
  }
  void TearDown() override {
    for (Integer k = 1; k <= NTableKinds; ++k) TableUndoOf(k).DisposeUndo();
    CloseAllTableStores();
    DisposeAllModelRecords();
    ActiveFormatInfo.ShowSum = false;
    // The separators are global, and a test that swaps them may end early, so the usual ones are
    // put back here for the next test.
    DecimalSeparator = '.';
    ThousandsSeparator = ',';
    ClearErrorState();
  }

  // A Parametric table over T [C] and P [kPa] with 1, 2 / 3, 4 entered.
  TTableStore* Parametric(Integer rows = 2) {
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", rows, 0);
    // The variable is created on the spot and its number ties the column to it.
    p->AppendColumn(t, "T", AddMainVariable("T", "C"));
    p->AppendColumn(t, "P", AddMainVariable("P", "kPa"));
    p->SelectTable(1);
    // At most two rows are filled, by (row - 1) * 2 + column: row 2, column 1 gets 3. With more
    // rows asked for, the rest stay unset.
    for (Integer r = 1; r <= std::min<Integer>(rows, 2); ++r)
      for (Integer c = 1; c <= 2; ++c) p->SetmyCell(1, 0, (r - 1) * 2 + c, r, c, 1);
    return p;
  }
  TTableStore* Lookup(Integer rows, Integer cols) {
    MultipleTableSetup(TableKindLookup, "Lookup 1", rows, cols);
    return TableStores[TableKindLookup];
  }
  static Extended Cell(TTableStore* s, Integer row, Integer col) { return s->GetMyCellValue(0, row, col, 2); }
  // TableConst counts from 0 while rows count from 1. Nonzero marks a value that was entered, zero
  // one that was computed or cleared.
  static Boolean Entered(TTableStore* s, Integer row, Integer col) {
    return s->theDataLink(col)->TableConst[row - 1] != 0;
  }
  // Does what typing and leaving a cell do: the text is held in e, then parsed and written. False
  // means that the entry was refused and is still held in e.
  static Boolean Take(TTableStore* s, TPendingEdit& e, Integer row, Integer col, const std::string& text) {
    SetEditText(*s, e, row, col, text);
    return RegisterEdit(*s, e);
  }

  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

TEST_F(TableEditingTest, TypedNumbersAndStrings) {
  TTableStore* p = Parametric(3);
  TPendingEdit e;
  // A blank inside a number is skipped, so "1 500" is read as 1500.
  EXPECT_TRUE(Take(p, e, 3, 1, "1 500"));
  EXPECT_EQ(Cell(p, 3, 1), 1500);
  EXPECT_TRUE(Entered(p, 3, 1));
  EXPECT_FALSE(e.Pending());

  // Both separators are swapped together, so that the comma does not stand for decimals and
  // thousands at once.
  DecimalSeparator = ',';
  ThousandsSeparator = '.';
  EXPECT_TRUE(Take(p, e, 3, 2, "1,5"));
  EXPECT_EQ(Cell(p, 3, 2), 1.5L);
  DecimalSeparator = '.';
  ThousandsSeparator = ',';

  // A refused entry stays pending and comes back for correction.
  EXPECT_FALSE(Take(p, e, 2, 2, "12x"));
  EXPECT_TRUE(e.EditErr);
  EXPECT_TRUE(e.Pending());
  EXPECT_EQ(EditTextOfCell(*p, e, 2, 2), "12x");
  // The refused text has not reached the cell, which keeps its 4.
  EXPECT_EQ(Cell(p, 2, 2), 4);

  // The sum row is never typed into.
  TPendingEdit sum;
  // The table has three runs, so row 4 is the place of the sum row.
  SetEditText(*p, sum, 4, 1, "7");
  EXPECT_FALSE(sum.Pending());

  TTableStore* l = Lookup(2, 1);
  // The flag and format style 4 go together in a string column; here both are set by hand instead
  // of through the column format.
  l->theDataLink(1)->isStrVar = true;
  l->theDataLink(1)->LForm.Style = 4;
  TPendingEdit s;
  // Leading blanks are cut but the trailing one is kept.
  EXPECT_TRUE(Take(l, s, 1, 1, "   two words "));
  EXPECT_EQ(PooledString(static_cast<Integer>(Cell(l, 1, 1))), "two words ");
  // Text of blanks alone leaves the cell unset instead of storing an empty string.
  EXPECT_TRUE(Take(l, s, 1, 1, "   "));
  EXPECT_EQ(Cell(l, 1, 1), NotSetValue);
}

TEST_F(TableEditingTest, RetypingTheShownTextKeepsAComputedCell) {
  TTableStore* p = Parametric(3);
  p->SetmyCell(1, 0, 2.5, 3, 1, 0);  // computed
  ASSERT_FALSE(Entered(p, 3, 1));
  TPendingEdit e;
  const std::string shown = EditTextOfCell(*p, e, 3, 1);
  ASSERT_FALSE(shown.empty());
  // The text equals what the cell already shows, so it is accepted without setting the entered
  // flag. Otherwise just stepping through a computed cell would turn its result into an input.
  EXPECT_TRUE(Take(p, e, 3, 1, shown));
  EXPECT_FALSE(Entered(p, 3, 1));
  EXPECT_TRUE(Take(p, e, 3, 1, "2.6"));
  EXPECT_TRUE(Entered(p, 3, 1));
}

TEST_F(TableEditingTest, OneSelectedRowIsEditableTwoAreNot) {
  // The selection is left, top, right, bottom: this one covers columns 1 to 2 of row 2, the next
  // one rows 2 to 3.
  EXPECT_TRUE(EditingSwitch(TableKindParametric, {1, 2, 2, 2}, false, false, false));
  EXPECT_FALSE(EditingSwitch(TableKindParametric, {1, 2, 1, 3}, false, false, true));
  // The same single row as in the first check; the first flag alone turns editing off.
  EXPECT_FALSE(EditingSwitch(TableKindParametric, {1, 2, 2, 2}, true, false, false));
  // An Arrays table is not editable, even with one row selected and no flag set.
  EXPECT_FALSE(EditingSwitch(TableKindArrays, {1, 2, 2, 2}, false, false, false));
  EXPECT_TRUE(EditingSwitch(TableKindLookup, {1, 2, 2, 2}, false, true, true));
}

TEST_F(TableEditingTest, CopyWithHeadersHasNamesUnitsAndNoFinalLineEnd) {
  TTableStore* p = Parametric();
  EXPECT_EQ(TableCopyText(*p, {1, 1, 2, 2}, true, false), "T\tP\r\n[C]\t[kPa]\r\n1.00\t2.00\r\n3.00\t4.00");
  // The right edge 9 is cut to the two columns present, which leaves one cell. The last argument
  // asks for full precision instead of the column's display format.
  EXPECT_EQ(TableCopyText(*p, {2, 2, 9, 2}, false, true), "4.00000000000E+00");
  TTableStore* l = Lookup(1, 2);
  l->theDataLink(1)->Title = "m\r[kg]";
  l->SetmyCell(1, 0, 5, 1, 1, 1);
  // A column without a unit and an unset cell give empty fields, but their tabs stay, so the
  // columns still line up when pasted.
  EXPECT_EQ(TableCopyText(*l, {1, 1, 2, 1}, true, false), "m\tColumn2\r\n[kg]\t\r\n5\t");
}

// A table integral follows its column through undo and redo, and never
// keeps a column that the undo copy owns (freed at the next edit).
TEST_F(TableEditingTest, UndoPointsTableIntegralsAtTheColumnsInUse) {
  TTableStore* p = Parametric();
  auto* e = new EquationRec;
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = e;
  e->FirstIntegral = new IntegralRec;
  IntegralRec* r = e->FirstIntegral;
  r->TableIntegral = true;
  // The integral refers to its column twice, by pointer and by position, and both have to stay in
  // step with the table.
  r->TableLink = p->theDataLink(2);
  r->TableColumn = 2;
  TDataLink* before = p->theDataLink(2);
  // The paste leaves an undo copy behind, which the steps below swap with the table's columns.
  TablePaste(*p, "10\t20", 1, 1);
  TTableUndo& undo = TableUndoOf(TableKindParametric);
  // The first pass brings the old columns in, the second puts the pasted ones back; after each the
  // integral must point at the columns now in the table.
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(undo.Undo(*p));
    EXPECT_EQ(r->TableLink, p->theDataLink(2));
    EXPECT_EQ(r->TableColumn, 2);
  }
  // After two swaps the original column record is in use again, not a new one with the same
  // contents.
  EXPECT_EQ(r->TableLink, before);
  // The third swap puts the columns from before the paste into the table and hands the record in
  // "before" to the undo copy.
  ASSERT_TRUE(undo.Undo(*p));
  EXPECT_EQ(Cell(p, 1, 2), 2);
  undo.DisposeUndo();
  EXPECT_EQ(r->TableLink, p->theDataLink(2));
  // DisposeUndo has freed the columns that were out of use, so reading through the link is valid
  // only if it moved to the table's own column.
  EXPECT_EQ(r->TableLink->Column, 2);
}

TEST_F(TableEditingTest, DeletingAColumnLeavesNoTableIntegralOnIt) {
  TTableStore* p = Parametric();
  auto* e = new EquationRec;
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = e;
  e->FirstIntegral = new IntegralRec;
  e->FirstIntegral->next = new IntegralRec;
  IntegralRec* onFirst = e->FirstIntegral;
  IntegralRec* onSecond = e->FirstIntegral->next;
  for (IntegralRec* r : {onFirst, onSecond}) r->TableIntegral = true;
  onFirst->TableLink = p->theDataLink(1);
  onFirst->TableColumn = 1;
  // Kept to show that the second column stays the same record and just changes its position.
  TDataLink* second = p->theDataLink(2);
  onSecond->TableLink = second;
  onSecond->TableColumn = 2;
  ASSERT_TRUE(p->DeleteColumn(1));
  // The integral on the deleted column loses both pointer and position, so nothing refers to the
  // freed record.
  EXPECT_EQ(onFirst->TableLink, nullptr);
  EXPECT_EQ(onFirst->TableColumn, 0);
  EXPECT_EQ(onSecond->TableLink, second);
  // Column 2 has become column 1; the pointer stays and the position follows.
  EXPECT_EQ(onSecond->TableColumn, 1);
}

TEST_F(TableEditingTest, PasteFillsABlockAndUndoSwapsBackAndForth) {
  TTableStore* p = Parametric();
  // Tabs part the columns and line ends the rows; the block starts at the row and column given
  // last.
  TablePaste(*p, "10\t20\r\n30\t40", 1, 1);
  EXPECT_EQ(Cell(p, 1, 1), 10);
  EXPECT_EQ(Cell(p, 2, 2), 40);
  EXPECT_TRUE(Entered(p, 2, 2));
  ASSERT_TRUE(TableUndoOf(TableKindParametric).Undo(*p));
  EXPECT_EQ(Cell(p, 1, 1), 1);
  EXPECT_EQ(Cell(p, 2, 2), 4);
  // Undo exchanges table and copy, so a second call works as redo.
  ASSERT_TRUE(TableUndoOf(TableKindParametric).Undo(*p));
  EXPECT_EQ(Cell(p, 2, 2), 40);

  // Blanks separate numbers when the text holds no tab.
  TablePaste(*p, "5 6\n7 8\n", 1, 1);
  EXPECT_EQ(Cell(p, 1, 2), 6);
  EXPECT_EQ(Cell(p, 2, 1), 7);
  // A third column is dropped silently in a Parametric table.
  TablePaste(*p, "1\t2\t3\r\n4\t5\t6", 1, 1);
  EXPECT_EQ(Cell(p, 2, 1), 4);
  EXPECT_EQ(TableCols[TableKindParametric], 2);
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(TableEditingTest, PasteQuestionsGrowOrStop) {
  TTableStore* l = Lookup(1, 2);
  // One answer for the missing column and one for the missing row, asked in that order.
  ui.answers = {mrYes, mrYes};
  TablePaste(*l, "1\t2\t3\r\n4\t5\t6", 1, 1);
  ASSERT_EQ(ui.texts.size(), 2u);
  EXPECT_NE(ui.texts[0].find("columns"), std::string::npos);
  EXPECT_NE(ui.texts[1].find("rows"), std::string::npos);
  EXPECT_EQ(TableCols[TableKindLookup], 3);
  EXPECT_EQ(TableRows[TableKindLookup], 2);
  EXPECT_EQ(l->theDataLink(3)->Title.str(), "Column3");
  EXPECT_EQ(Cell(l, 2, 3), 6);

  ui.texts.clear();
  // Yes turns the column into a string column and lets the paste go on; the cell then holds a pool
  // index.
  ui.answers = {mrYes};
  TablePaste(*l, "abc", 1, 2);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("'abc' in row 1 column 2"), std::string::npos);
  EXPECT_TRUE(l->theDataLink(2)->isStrVar);
  EXPECT_EQ(PooledString(static_cast<Integer>(Cell(l, 1, 2))), "abc");

  ui.texts.clear();
  ui.answers = {mrNo};
  // The 7 is written before the question about x comes up and stays after No. The refused cell
  // held 4 from the first paste and ends up unset.
  TablePaste(*l, "7\r\nx", 1, 1);
  EXPECT_EQ(Cell(l, 1, 1), 7);
  EXPECT_EQ(Cell(l, 2, 1), NotSetValue);
  EXPECT_FALSE(l->theDataLink(1)->isStrVar);
}

// Where nobody can answer, a paste that would ask stops there and fails with
// the question's statement, leaving the table as it was.
TEST_F(TableEditingTest, UnattendedPasteFailsWhereItWouldAsk) {
  ui.showsWindows = false;
  struct Case {
    const char* text;
    Integer cols;
    const char* message;
  } cases[] = {
      // A copy with headers pasted into numbers.
      {"x\ty\r\n\r\n1\t1", 2,
       "A non-numeric character was encountered while attempting to paste 'x' in row 1 column 1.  Nobody can "
       "answer its question here, so the paste stopped there."},
      {"7\r\n8\r\n9", 2,
       "The number of rows of data on the clipboard is greater than the number of rows in the table.  Nobody can "
       "answer its question here, so the paste stopped there."},
      {"7\t8\t9", 2,
       "The number of columns of data on the clipboard is greater than the number of columns in the table.  Nobody "
       "can answer its question here, so the paste stopped there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorState();
    // The undo copy goes before its store, in the same order as in TearDown, so that each case
    // starts with a new table.
    TableUndoOf(TableKindLookup).DisposeUndo();
    CloseAllTableStores();
    TTableStore* l = Lookup(2, c.cols);
    TablePaste(*l, c.text, 1, 1);
    EXPECT_EQ(ErrorNo, ExplainedError);
    EXPECT_EQ(ErrorText.str(), c.message);
    EXPECT_TRUE(ui.texts.empty()) << "nobody is asked";
    EXPECT_EQ(TableRows[TableKindLookup], 2);
    EXPECT_EQ(TableCols[TableKindLookup], c.cols);
    EXPECT_FALSE(l->theDataLink(1)->isStrVar);
    // In the second case 7 and 8 would have fitted into the two rows, yet neither may be left
    // behind.
    for (Integer r = 1; r <= 2; ++r)
      for (Integer col = 1; col <= c.cols; ++col) EXPECT_EQ(Cell(l, r, col), NotSetValue) << r << " " << col;
  }
  ClearErrorState();
}

TEST_F(TableEditingTest, PasteSpecialSetsNamesAndUnits) {
  TTableStore* l = Lookup(2, 2);
  // The last argument says that the first two lines hold names and units, so the numbers of the
  // third line land in row 1. Units come with or without brackets.
  TablePaste(*l, "m\tV\r\n[kg]\tm3\r\n1\t2", 1, 1, 2);
  EXPECT_EQ(l->theDataLink(1)->Title.str(), "m\r[kg]");
  EXPECT_EQ(l->theDataLink(2)->Title.str(), "V\r[m3]");
  EXPECT_EQ(Cell(l, 1, 2), 2);
}

TEST_F(TableEditingTest, ClearByShapeOfTheSelection) {
  TTableStore* p = Parametric(5);
  // Part of rows and columns: emptied, not entered.
  EXPECT_EQ(ClearTableSelection(TableKindParametric, {1, 1, 1, 1}), TableClearResult::Cells);
  EXPECT_EQ(Cell(p, 1, 1), NotSetValue);
  EXPECT_FALSE(Entered(p, 1, 1));
  // Whole rows 2..4: deleted.
  p->SetmyCell(1, 0, 55, 5, 1, 1);
  EXPECT_EQ(ClearTableSelection(TableKindParametric, {1, 2, 2, 4}), TableClearResult::Rows);
  EXPECT_EQ(TableRows[TableKindParametric], 2);
  EXPECT_EQ(Cell(p, 2, 1), 55);
  EXPECT_EQ(p->Table(1)->LastR, 2);
  // Every cell: asks 392; Cancel keeps the table, OK deletes it.
  ui.answers = {mrCancel};
  EXPECT_EQ(ClearTableSelection(TableKindParametric, {1, 1, 2, 2}), TableClearResult::Kept);
  EXPECT_EQ(ui.texts.back(), "Delete existing Parametric table?");
  // Asked so that a typed Return keeps the table (Cancel is the default).
  EXPECT_TRUE(ui.dialogs.back().destructive);
  ui.answers = {mrOK};
  EXPECT_EQ(ClearTableSelection(TableKindParametric, {1, 1, 2, 2}), TableClearResult::TableDeleted);
  EXPECT_EQ(TableStores[TableKindParametric], nullptr);
  // The row count of a kind without any table is -10, not 0.
  EXPECT_EQ(TableRows[TableKindParametric], -10);

  TTableStore* l = Lookup(3, 3);
  // Column 2 over all three rows: a whole column of a Lookup table is removed, not just emptied.
  EXPECT_EQ(ClearTableSelection(TableKindLookup, {2, 1, 2, 3}), TableClearResult::Columns);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  // The column that moves up keeps its title, although it names the old position.
  EXPECT_EQ(l->theDataLink(2)->Title.str(), "Column3");
  EXPECT_TRUE(TableUndoOf(TableKindLookup).Undo(*l));
  EXPECT_EQ(TableCols[TableKindLookup], 3);

  MultipleTableSetup(TableKindArrays, "Main", 2, 2);
  // Cells of an Arrays table cannot be cleared, not even a single one.
  EXPECT_EQ(ClearTableSelection(TableKindArrays, {1, 1, 1, 1}), TableClearResult::NotAllowed);
}

TEST_F(TableEditingTest, ClearRunsKeepsEnteredFlagsAndSumFollowsEveryTable) {
  TTableStore* p = Parametric();
  ClearTableRows(*p, 1, 1);
  EXPECT_EQ(Cell(p, 1, 1), NotSetValue);
  // Clearing a run empties the values but leaves the flags, unlike clearing selected cells, which
  // resets them.
  EXPECT_TRUE(Entered(p, 1, 1));
  // A second table that is not the current one, to show that the sum row is switched in both.
  MultipleTableRec* second = p->AddTable("Table 2", 2, 0);
  p->AppendColumn(second, "T", 1);
  p->SelectTable(1);
  ToggleTableSum(*p);
  EXPECT_TRUE(ActiveFormatInfo.ShowSum);
  EXPECT_EQ(p->NExtraRows, 1);
  EXPECT_EQ(p->Table(2)->NExtra, 1);
  // The sum row follows the two runs as row 3. In column 2 the unset cell is skipped, which leaves
  // the 4 of run 2.
  EXPECT_EQ(Cell(p, 3, 2), 4);  // run 1 was cleared
  ToggleTableSum(*p);
  EXPECT_EQ(p->Table(1)->NExtra, 0);
  EXPECT_EQ(p->Table(2)->NExtra, 0);
  EXPECT_EQ(p->MultipleTableID, 1);
}

}  // namespace

TEST_F(TableEditingTest, RowChangePlans) {
  struct Case {
    Boolean insert;
    // The last two fields are the plan: the change begins after row "after", and "count" is
    // positive for rows to insert, negative for rows to delete.
    Integer where, afterRow, nRows, rows, after, count;
  } cases[] = {
      {true, RowPlaceTop, 9, 3, 5, 0, 3},       {true, RowPlaceBottom, 9, 2, 5, 5, 2},
      {true, RowPlaceAfter, 9, 1, 5, 5, 1},     {false, RowPlaceBottom, 0, 10, 4, 0, -4},
      {false, RowPlaceAfter, 4, 3, 5, 4, -1},   {false, RowPlaceBottom, 0, 2, 5, 3, -2},
      {false, RowPlaceAfter, -3, 2, 5, 0, -2},  {false, RowPlaceAfter, 5, 2, 5, 5, 0},
  };
  for (const Case& c : cases) {
    // The plan is cut to the rows that exist: deleting 3 after row 4 of 5 gives -1, deleting 10
    // from the bottom of 4 gives -4, and inserting after row 9 of 5 begins after row 5. Top and
    // bottom ignore afterRow.
    const TRowChange r = PlanRowChange(c.insert, c.where, c.afterRow, c.nRows, c.rows);
    EXPECT_EQ(r.After, c.after) << c.where << " " << c.afterRow << " " << c.nRows;
    EXPECT_EQ(r.Count, c.count) << c.where << " " << c.afterRow << " " << c.nRows;
  }
}

TEST_F(TableEditingTest, InsertAndDeleteRunsAndRowsOverSeveralTables) {
  TTableStore* p = Parametric(5);
  // Runs 3 to 5 get 30, 40 and 50 as computed values, so that moved rows can be told apart by
  // value and by flag.
  for (Integer r = 3; r <= 5; ++r) p->SetmyCell(1, 0, 10.0L * r, r, 1, 0);
  // After row 0 means in front of the first run.
  Integer after = 0;
  std::vector<TRowChangeDone> done = InsertDeleteTableRows(TableKindParametric, {1}, true, RowPlaceAfter, after, 3);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(TableRows[TableKindParametric], 8);
  EXPECT_EQ(p->Table(1)->LastR, 8);
  // Inserted runs are unset and not entered, unlike the Lookup rows further down.
  for (Integer r = 1; r <= 3; ++r) {
    EXPECT_EQ(Cell(p, r, 1), NotSetValue);
    EXPECT_FALSE(Entered(p, r, 1));
  }
  EXPECT_EQ(Cell(p, 4, 1), 1);
  EXPECT_TRUE(Entered(p, 4, 1));
  // Old run 5 is now run 8 and has kept its computed state.
  EXPECT_EQ(Cell(p, 8, 1), 50);
  EXPECT_FALSE(Entered(p, 8, 1));

  // Lookup rows come in entered; a second table has its own row count.
  TTableStore* l = Lookup(5, 2);
  MultipleTableSetup(TableKindLookup, "Lookup 2", 4, 1);
  after = 4;
  done = InsertDeleteTableRows(TableKindLookup, {1, 2}, true, RowPlaceAfter, after, 2);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(InsertLookupRowsMacroLine(done[0].TableName, done[0].Change), "InsertLookupRows 'Lookup 1' 4 2");
  // The table set up last is current, so the global count is that of "Lookup 2": 4 + 2. "Lookup 1"
  // shows its 5 + 2 once it is selected.
  EXPECT_EQ(TableRows[TableKindLookup], 6);
  EXPECT_TRUE(Entered(l, 5, 1));
  l->SelectTable(1);
  EXPECT_EQ(TableRows[TableKindLookup], 7);

  // Three after row 4 of 6 deletes rows 5 and 6 only.
  l->SelectTable(2);
  after = 4;
  InsertDeleteTableRows(TableKindLookup, {2}, false, RowPlaceAfter, after, 3);
  EXPECT_EQ(TableRows[TableKindLookup], 4);

  // Ten from the bottom of every row asks 416: Cancel keeps the table and ends the loop.
  ui.answers = {mrCancel};
  // "Lookup 1" has 7 rows, so ten from the bottom means all of them. One dialog in total shows
  // that the second table was not asked about.
  done = InsertDeleteTableRows(TableKindLookup, {1, 2}, false, RowPlaceBottom, after, 10);
  EXPECT_TRUE(done.empty());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "This action will delete the table.  Continue?");
  EXPECT_TRUE(ui.dialogs[0].destructive);
  EXPECT_EQ(l->Tables.size(), 2u);
  ui.answers = {mrOK};
  done = InsertDeleteTableRows(TableKindLookup, {1, 2}, false, RowPlaceBottom, after, 10);
  // Just the deletion of the first table is reported; "Lookup 2" survives and becomes the current
  // table.
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].TableDeleted);
  EXPECT_EQ(l->Tables.size(), 1u);
  EXPECT_EQ(l->TableName.str(), "Lookup 2");
}

TEST_F(TableEditingTest, RowMenuPresetsOfferTheSelectedRows) {
  struct Case {
    Boolean insert;
    // The first three numbers are the selection and the row count, the last three the preset
    // expected.
    Integer top, bottom, rows, where, row, nRows;
  } cases[] = {
      {true, 3, 4, 8, RowPlaceAfter, 3, 2},  {false, 3, 4, 8, RowPlaceAfter, 2, 2},
      {false, 1, 2, 8, RowPlaceTop, 1, 2},   {true, 1, 1, 8, RowPlaceTop, 1, 1},
      {false, 6, 8, 8, RowPlaceBottom, 5, 3}, {true, 1, 8, 8, RowPlaceBottom, 1, 8},
  };
  for (const Case& c : cases) {
    // Deleting rows 3 to 4 presets "after row 2", since the rows to go follow that row, while
    // inserting there presets "after row 3". A selection from row 1 gives the top and one down to
    // the last row the bottom, which wins when all rows are selected.
    const TRowDialogPreset p = PresetRowDialog(c.insert, c.top, c.bottom, c.rows);
    EXPECT_EQ(p.Where, c.where) << c.top << ".." << c.bottom;
    EXPECT_EQ(p.Row, c.row) << c.top << ".." << c.bottom;
    EXPECT_EQ(p.NRows, c.nRows) << c.top << ".." << c.bottom;
  }
  // The preset deletes exactly the selected rows.
  const TRowDialogPreset p = PresetRowDialog(false, 3, 4, 8);
  const TRowChange c = PlanRowChange(false, p.Where, p.Row, p.NRows, 8);
  EXPECT_EQ(c.After, 2);
  EXPECT_EQ(c.Count, -2);
}

TEST_F(TableEditingTest, InsertAndDeleteLookupColumns) {
  struct Case {
    Boolean insert;
    Integer where, afterCol, nCols, cols, after, count;
  } cases[] = {
      {true, RowPlaceAfter, 2, 1, 4, 2, 1},   {true, RowPlaceAfter, 10, 1, 4, 4, 6},
      {false, RowPlaceAfter, 3, 5, 4, 3, -1}, {false, RowPlaceBottom, 0, 2, 4, 2, -2},
      {true, RowPlaceBottom, 0, 2, 4, 4, 2},  {false, RowPlaceAfter, 10, 1, 4, 4, 0},
  };
  for (const Case& c : cases) {
    // Unlike rows, columns inserted past the end fill the gap: after column 10 of 4 gives 6 new
    // ones and a total of 10. Deleting is cut to what exists, so 5 after column 3 of 4 takes one.
    const TRowChange r = PlanColumnChange(c.insert, c.where, c.afterCol, c.nCols, c.cols);
    EXPECT_EQ(r.After, c.after) << c.afterCol << " " << c.nCols;
    EXPECT_EQ(r.Count, c.count) << c.afterCol << " " << c.nCols;
  }

  TTableStore* l = Lookup(3, 4);
  std::string macro;
  EXPECT_EQ(InsertDeleteLookupColumns(true, RowPlaceAfter, 2, 1, macro), ColumnChangeResult::Done);
  EXPECT_EQ(macro, "InsertLookupColumn 'Lookup 1' 2 'New 3'");
  // A new column is titled by the position at which it comes in.
  EXPECT_EQ(l->theDataLink(3)->Title.str(), "New 3");
  EXPECT_EQ(TableCols[TableKindLookup], 5);
  // Five columns are present, so five are added to reach column 10, although one was asked for.
  EXPECT_EQ(InsertDeleteLookupColumns(true, RowPlaceAfter, 10, 1, macro), ColumnChangeResult::Done);
  EXPECT_EQ(TableCols[TableKindLookup], 10);
  EXPECT_EQ(l->theDataLink(6)->Title.str(), "New 6");
  EXPECT_EQ(l->theDataLink(10)->Title.str(), "New 10");
  EXPECT_EQ(InsertDeleteLookupColumns(false, RowPlaceAfter, 3, 5, macro), ColumnChangeResult::Done);
  // The macro text is emptied by a deletion; the line of the earlier insertion must not linger.
  EXPECT_TRUE(macro.empty());
  EXPECT_EQ(TableCols[TableKindLookup], 5);
  // Columns 4 to 8 are gone, and old column 9 stands fourth under its old title.
  EXPECT_EQ(l->theDataLink(4)->Title.str(), "New 9");

  // Past the column limit: 417 and the table as it was.
  EXPECT_EQ(InsertDeleteLookupColumns(true, RowPlaceAfter, 3, 999, macro), ColumnChangeResult::Failed);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "There is an upper limit of 1000 columns for a Lookup Table.");
  EXPECT_EQ(TableCols[TableKindLookup], 5);

  ui.answers = {mrCancel};
  // Nine from the top of five covers every column, which counts as deleting the table and is asked
  // first.
  EXPECT_EQ(InsertDeleteLookupColumns(false, RowPlaceTop, 0, 9, macro), ColumnChangeResult::TableKept);
  EXPECT_EQ(ui.dialogs.back().text, "This action will delete the table.  Continue?");
  ui.answers = {mrOK};
  EXPECT_EQ(InsertDeleteLookupColumns(false, RowPlaceTop, 0, 9, macro), ColumnChangeResult::TableDeleted);
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
}

TEST_F(TableEditingTest, SortRowsByOneColumn) {
  TTableStore* p = Parametric(5);
  const Extended keys[] = {9, 3, 1, 2, 0};
  for (Integer r = 1; r <= 5; ++r) {
    p->SetmyCell(1, 0, keys[r - 1], r, 1, 0);
    p->SetmyCell(1, 0, 100 + r, r, 2, 0);
    // One flag per column, in different rows: on key 3 in column 1, and in column 2 on the row
    // with key 1.
    p->theDataLink(1)->TableConst[r - 1] = r == 2;
    p->theDataLink(2)->TableConst[r - 1] = r == 3;
  }
  // Sorts rows 2 to 4 in ascending order, moving whole rows. Keys 3, 1, 2 become 1, 2, 3 and
  // column 2 follows as 103, 104, 102; rows 1 and 5 lie outside the range and stay.
  ASSERT_TRUE(SortTableRows(TableKindParametric, 1, 2, 4, false, true));
  const Extended sorted[] = {9, 1, 2, 3, 0}, follow[] = {101, 103, 104, 102, 105};
  for (Integer r = 1; r <= 5; ++r) {
    EXPECT_EQ(Cell(p, r, 1), sorted[r - 1]) << r;
    EXPECT_EQ(Cell(p, r, 2), follow[r - 1]) << r;
  }
  EXPECT_TRUE(Entered(p, 4, 1));   // the entered 3 moved with it
  EXPECT_TRUE(Entered(p, 2, 2));   // and so did its row's flag

  // Descending over a range past the end is cut to the rows; the key alone moves.
  ASSERT_TRUE(SortTableRows(TableKindParametric, 1, 0, 99, true, false));
  const Extended down[] = {9, 3, 2, 1, 0};
  for (Integer r = 1; r <= 5; ++r) {
    EXPECT_EQ(Cell(p, r, 1), down[r - 1]) << r;
    EXPECT_EQ(Cell(p, r, 2), follow[r - 1]) << r;
  }
  // Cut to the table, the range 5 to 9 holds a single row, so there is nothing to sort.
  EXPECT_FALSE(SortTableRows(TableKindParametric, 1, 5, 9, false, true));

  // Equal keys: descending is the exact reverse of ascending.
  std::vector<Extended> v = {2, 1, 2, 1, 2, 1};
  std::vector<Integer> up = {1, 2, 3, 4, 5, 6};
  // The second vector is carried along with the values, so it tells where each of them came from.
  HeapSortWithIndex(v, up);
  EXPECT_EQ(v, (std::vector<Extended>{1, 1, 1, 2, 2, 2}));
  TTableStore* l = Lookup(6, 2);
  for (Integer r = 1; r <= 6; ++r) {
    l->SetmyCell(1, 0, r % 2 ? 2 : 1, r, 1, 1);
    // Column 2 records the original row, which makes the order among equal keys visible.
    l->SetmyCell(1, 0, r, r, 2, 1);
  }
  SortTableRows(TableKindLookup, 1, 1, 6, false, true);
  std::vector<Extended> asc, desc;
  for (Integer r = 1; r <= 6; ++r) asc.push_back(Cell(l, r, 2));
  for (Integer r = 1; r <= 6; ++r) {
    // The first sort moved the rows, so the starting order is written again before the descending
    // one.
    l->SetmyCell(1, 0, r % 2 ? 2 : 1, r, 1, 1);
    l->SetmyCell(1, 0, r, r, 2, 1);
  }
  SortTableRows(TableKindLookup, 1, 1, 6, true, true);
  // Read from the bottom up, so that an exact reversal compares equal to the ascending list.
  for (Integer r = 6; r >= 1; --r) desc.push_back(Cell(l, r, 2));
  EXPECT_EQ(asc, desc);

  // Strings by their texts, not by pool index.
  TDataLink* s = l->theDataLink(2);
  s->isStrVar = true;
  s->LForm.Style = 4;
  const char* words[] = {"pear", "apple", "fig", "kiwi", "date", "banana"};
  // Interned from the last word to the first, an order that is not alphabetical either, so sorting
  // by pool index would not pass for sorting by text.
  for (Integer r = 6; r >= 1; --r) l->SetmyCell(1, 0, InternString(words[r - 1]), r, 2, 1);
  SortTableRows(TableKindLookup, 2, 1, 6, false, false);
  std::vector<std::string> texts;
  for (Integer r = 1; r <= 6; ++r) texts.push_back(PooledString(static_cast<Integer>(Cell(l, r, 2))));
  EXPECT_EQ(texts, (std::vector<std::string>{"apple", "banana", "date", "fig", "kiwi", "pear"}));
}

TEST_F(TableEditingTest, DeleteTablesLastPositionFirst) {
  EXPECT_EQ(DeleteTablesCaption(TableKindParametric, 1), "Delete 1 Parametric  table");
  EXPECT_EQ(DeleteTablesCaption(TableKindLookup, 2), "Delete 2 Lookup  tables");
  EXPECT_EQ(DeleteTablesCaption(TableKindLookup, 0), "Delete 0 Lookup  tables");
  for (const char* name : {"A", "B", "C"}) MultipleTableSetup(TableKindLookup, name, 2, 1);
  TTableStore* l = TableStores[TableKindLookup];
  l->SelectTable(3);
  // Position 3 goes first because deleting "A" first would move "C" to position 2 and leave 3
  // pointing at nothing. The macro lines come in the order of deletion.
  EXPECT_EQ(DeleteTables(TableKindLookup, {1, 3}), (std::vector<std::string>{"DELETELOOKUP 'C'", "DELETELOOKUP 'A'"}));
  ASSERT_EQ(l->Tables.size(), 1u);
  EXPECT_EQ(l->TableName.str(), "B");
  EXPECT_EQ(DeleteTables(TableKindLookup, {1}).size(), 1u);
  // Deleting the last table also removes the store of that kind, so l must not be used from here
  // on.
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(TableRows[TableKindLookup], -10);
}
