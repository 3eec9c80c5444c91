// Typing into cells, the clipboard text both ways, clearing by the shape of
// the selection, the one-step undo and the row commands.
#include "tables/TableEditing.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"

namespace {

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
    DecimalSeparator = '.';
    ThousandsSeparator = ',';
    ClearErrorState();
  }

  // A Parametric table over T [C] and P [kPa] with 1, 2 / 3, 4 entered.
  TTableStore* Parametric(Integer rows = 2) {
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", rows, 0);
    p->AppendColumn(t, "T", AddMainVariable("T", "C"));
    p->AppendColumn(t, "P", AddMainVariable("P", "kPa"));
    p->SelectTable(1);
    for (Integer r = 1; r <= std::min<Integer>(rows, 2); ++r)
      for (Integer c = 1; c <= 2; ++c) p->SetmyCell(1, 0, (r - 1) * 2 + c, r, c, 1);
    return p;
  }
  TTableStore* Lookup(Integer rows, Integer cols) {
    MultipleTableSetup(TableKindLookup, "Lookup 1", rows, cols);
    return TableStores[TableKindLookup];
  }
  static Extended Cell(TTableStore* s, Integer row, Integer col) { return s->GetMyCellValue(0, row, col, 2); }
  static Boolean Entered(TTableStore* s, Integer row, Integer col) {
    return s->theDataLink(col)->TableConst[row - 1] != 0;
  }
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
  EXPECT_TRUE(Take(p, e, 3, 1, "1 500"));
  EXPECT_EQ(Cell(p, 3, 1), 1500);
  EXPECT_TRUE(Entered(p, 3, 1));
  EXPECT_FALSE(e.Pending());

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
  EXPECT_EQ(Cell(p, 2, 2), 4);

  // The sum row is never typed into.
  TPendingEdit sum;
  SetEditText(*p, sum, 4, 1, "7");
  EXPECT_FALSE(sum.Pending());

  TTableStore* l = Lookup(2, 1);
  l->theDataLink(1)->isStrVar = true;
  l->theDataLink(1)->LForm.Style = 4;
  TPendingEdit s;
  EXPECT_TRUE(Take(l, s, 1, 1, "   two words "));
  EXPECT_EQ(PooledString(static_cast<Integer>(Cell(l, 1, 1))), "two words ");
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
  EXPECT_TRUE(Take(p, e, 3, 1, shown));
  EXPECT_FALSE(Entered(p, 3, 1));
  EXPECT_TRUE(Take(p, e, 3, 1, "2.6"));
  EXPECT_TRUE(Entered(p, 3, 1));
}

TEST_F(TableEditingTest, OneSelectedRowIsEditableTwoAreNot) {
  EXPECT_TRUE(EditingSwitch(TableKindParametric, {1, 2, 2, 2}, false, false, false));
  EXPECT_FALSE(EditingSwitch(TableKindParametric, {1, 2, 1, 3}, false, false, true));
  EXPECT_FALSE(EditingSwitch(TableKindParametric, {1, 2, 2, 2}, true, false, false));
  EXPECT_FALSE(EditingSwitch(TableKindArrays, {1, 2, 2, 2}, false, false, false));
  EXPECT_TRUE(EditingSwitch(TableKindLookup, {1, 2, 2, 2}, false, true, true));
}

TEST_F(TableEditingTest, CopyWithHeadersHasNamesUnitsAndNoFinalLineEnd) {
  TTableStore* p = Parametric();
  EXPECT_EQ(TableCopyText(*p, {1, 1, 2, 2}, true, false), "T\tP\r\n[C]\t[kPa]\r\n1.00\t2.00\r\n3.00\t4.00");
  EXPECT_EQ(TableCopyText(*p, {2, 2, 9, 2}, false, true), "4.00000000000E+00");
  TTableStore* l = Lookup(1, 2);
  l->theDataLink(1)->Title = "m\r[kg]";
  l->SetmyCell(1, 0, 5, 1, 1, 1);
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
  r->TableLink = p->theDataLink(2);
  r->TableColumn = 2;
  TDataLink* before = p->theDataLink(2);
  TablePaste(*p, "10\t20", 1, 1);
  TTableUndo& undo = TableUndoOf(TableKindParametric);
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(undo.Undo(*p));
    EXPECT_EQ(r->TableLink, p->theDataLink(2));
    EXPECT_EQ(r->TableColumn, 2);
  }
  EXPECT_EQ(r->TableLink, before);
  ASSERT_TRUE(undo.Undo(*p));
  EXPECT_EQ(Cell(p, 1, 2), 2);
  undo.DisposeUndo();
  EXPECT_EQ(r->TableLink, p->theDataLink(2));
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
  TDataLink* second = p->theDataLink(2);
  onSecond->TableLink = second;
  onSecond->TableColumn = 2;
  ASSERT_TRUE(p->DeleteColumn(1));
  EXPECT_EQ(onFirst->TableLink, nullptr);
  EXPECT_EQ(onFirst->TableColumn, 0);
  EXPECT_EQ(onSecond->TableLink, second);
  EXPECT_EQ(onSecond->TableColumn, 1);
}

TEST_F(TableEditingTest, PasteFillsABlockAndUndoSwapsBackAndForth) {
  TTableStore* p = Parametric();
  TablePaste(*p, "10\t20\r\n30\t40", 1, 1);
  EXPECT_EQ(Cell(p, 1, 1), 10);
  EXPECT_EQ(Cell(p, 2, 2), 40);
  EXPECT_TRUE(Entered(p, 2, 2));
  ASSERT_TRUE(TableUndoOf(TableKindParametric).Undo(*p));
  EXPECT_EQ(Cell(p, 1, 1), 1);
  EXPECT_EQ(Cell(p, 2, 2), 4);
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
  ui.answers = {mrYes};
  TablePaste(*l, "abc", 1, 2);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find("'abc' in row 1 column 2"), std::string::npos);
  EXPECT_TRUE(l->theDataLink(2)->isStrVar);
  EXPECT_EQ(PooledString(static_cast<Integer>(Cell(l, 1, 2))), "abc");

  ui.texts.clear();
  ui.answers = {mrNo};
  TablePaste(*l, "7\r\nx", 1, 1);
  EXPECT_EQ(Cell(l, 1, 1), 7);
  EXPECT_EQ(Cell(l, 2, 1), NotSetValue);
  EXPECT_FALSE(l->theDataLink(1)->isStrVar);
}

TEST_F(TableEditingTest, PasteSpecialSetsNamesAndUnits) {
  TTableStore* l = Lookup(2, 2);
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
  ui.answers = {mrOK};
  EXPECT_EQ(ClearTableSelection(TableKindParametric, {1, 1, 2, 2}), TableClearResult::TableDeleted);
  EXPECT_EQ(TableStores[TableKindParametric], nullptr);
  EXPECT_EQ(TableRows[TableKindParametric], -10);

  TTableStore* l = Lookup(3, 3);
  EXPECT_EQ(ClearTableSelection(TableKindLookup, {2, 1, 2, 3}), TableClearResult::Columns);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(l->theDataLink(2)->Title.str(), "Column3");
  EXPECT_TRUE(TableUndoOf(TableKindLookup).Undo(*l));
  EXPECT_EQ(TableCols[TableKindLookup], 3);

  MultipleTableSetup(TableKindArrays, "Main", 2, 2);
  EXPECT_EQ(ClearTableSelection(TableKindArrays, {1, 1, 1, 1}), TableClearResult::NotAllowed);
}

TEST_F(TableEditingTest, ClearRunsKeepsEnteredFlagsAndSumFollowsEveryTable) {
  TTableStore* p = Parametric();
  ClearTableRows(*p, 1, 1);
  EXPECT_EQ(Cell(p, 1, 1), NotSetValue);
  EXPECT_TRUE(Entered(p, 1, 1));
  MultipleTableRec* second = p->AddTable("Table 2", 2, 0);
  p->AppendColumn(second, "T", 1);
  p->SelectTable(1);
  ToggleTableSum(*p);
  EXPECT_TRUE(ActiveFormatInfo.ShowSum);
  EXPECT_EQ(p->NExtraRows, 1);
  EXPECT_EQ(p->Table(2)->NExtra, 1);
  EXPECT_EQ(Cell(p, 3, 2), 4);  // run 1 was cleared
  ToggleTableSum(*p);
  EXPECT_EQ(p->Table(1)->NExtra, 0);
  EXPECT_EQ(p->Table(2)->NExtra, 0);
  EXPECT_EQ(p->MultipleTableID, 1);
}

}  // namespace
