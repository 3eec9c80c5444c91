// The fill rules of Alter Values and their writing into a column.
#include "tables/ColumnFill.h"

#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"

namespace {

// Checks column fills at two levels: the arithmetic that turns a rule into a list of values, and
// the writing of such values into the cells of Parametric tables. The arithmetic tests need no
// table, since the step is derived from the rule first and the values then follow from rule and
// step. The table tests build stores on the global model and close them again at their end,
// because stores, model records and settings outlive a test. Cells carry a mark for entered or
// computed, and much of what is checked is how a fill sets that mark and empties computed
// neighbours.
std::vector<Extended> Fill(IncType inc, FillPattern pattern, Integer every, Extended first, Extended second,
                           Integer f, Integer l) {
  const TFillRule rule{inc, pattern, every, first, second, f, l};
  Extended step = 0;
  EXPECT_EQ(FillStep(rule, step), FillReject::None);
  return FillValues(rule, step);
}

void ExpectNear(const std::vector<Extended>& got, const std::vector<Extended>& want) {
  // Unequal lengths end the helper here, so the loop cannot index past the shorter list.
  ASSERT_EQ(got.size(), want.size());
  // The tolerance grows with the expected value: 1e-9 at 0, about 1e-5 at 10000.
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(double(got[i]), double(want[i]), 1e-9 * (1 + std::abs(double(want[i])))) << i;
}

TEST(ColumnFillTest, StepRulesAndPatterns) {
  ExpectNear(Fill(LastValue, FillPattern::None, 10, 0, 100, 1, 5), {0, 25, 50, 75, 100});
  // Four intervals lead from 1 to 10000, so the step is the ratio 10000^(1/4) = 10.
  ExpectNear(Fill(LastValuelog, FillPattern::None, 10, 1, 10000, 1, 5), {1, 10, 100, 1000, 10000});
  ExpectNear(Fill(Increment, FillPattern::None, 10, 1, 2, 1, 3), {1, 3, 5});
  ExpectNear(Fill(Multiplier, FillPattern::None, 10, 1, 2, 1, 3), {1, 2, 4});
  // The last value is reached within each group of 3 rows, so the step is 10 / (3 - 1) = 5 and row
  // 4 starts again at 0.
  ExpectNear(Fill(LastValue, FillPattern::Repeat, 3, 0, 10, 1, 7), {0, 5, 10, 0, 5, 10, 0});
  // Each value is held for 2 rows: 6 rows make 3 groups, and the step is 10 / (3 - 1) = 5.
  ExpectNear(Fill(LastValue, FillPattern::Apply, 2, 0, 10, 1, 6), {0, 0, 5, 5, 10, 10});
  // A single row has no interval to divide by; it takes the first value and the 9 goes unused.
  ExpectNear(Fill(LastValue, FillPattern::None, 10, 7, 9, 4, 4), {7});
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2.
  EXPECT_EQ(RoundHalfEven(5, 2), 2);
  EXPECT_EQ(RoundHalfEven(7, 2), 4);
  EXPECT_EQ(RoundHalfEven(3, 2), 2);
}

TEST(ColumnFillTest, RefusedFields) {
  // A logarithmic fill needs a first and last value above zero and, unlike the linear one, more
  // than one row.
  struct Case {
    TFillRule rule;
    FillReject want;
  } cases[] = {
      {{LastValuelog, FillPattern::None, 10, 0, 10, 1, 5}, FillReject::FirstValue},
      {{LastValuelog, FillPattern::None, 10, 1, 0, 1, 5}, FillReject::IncOrLast},
      {{LastValuelog, FillPattern::None, 10, -1, 10, 1, 5}, FillReject::FirstValue},
      {{LastValuelog, FillPattern::None, 10, 1, 10, 3, 3}, FillReject::LastRow},
  };
  for (const Case& c : cases) {
    Extended step = 0;
    EXPECT_EQ(FillStep(c.rule, step), c.want);
  }
  EXPECT_EQ(AddRowsQuestion(TableKindParametric, 10, "Table 1"),
            "Confirmation: Add 10 rows to Parametric Table:Table 1?");
  EXPECT_EQ(AlterValuesMacroLine("Table 1", "x", 1, 5, "First=0 Last=100"),
            "AlterValues  'Table 1'  x  Rows=1..5  First=0 Last=100");
}

TEST(ColumnFillTest, WritingGrowsTheTableAndEmptiesComputedCells) {
  CreateMainBlock();
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 3, 0);
  p->AppendColumn(t, "x", AddMainVariable("x", ""));
  p->AppendColumn(t, "y", AddMainVariable("y", ""));
  p->SelectTable(1);
  for (Integer r = 1; r <= 3; ++r) p->SetmyCell(1, 0, 50 + r, r, 2, 0);
  // Three values from row 2 on need rows 2 to 4, so the table of 3 rows has to grow by one.
  ASSERT_TRUE(WriteColumnValues(TableKindParametric, 1, 2, {7, 8, 9}));
  EXPECT_EQ(TableRows[TableKindParametric], 4);
  EXPECT_EQ(p->GetMyCellValue(0, 4, 1, 2), 9);
  // TableConst counts from 0, so index 3 is row 4.
  EXPECT_EQ(p->theDataLink(1)->TableConst[3], 1);
  // Row 1 lies above the written rows and keeps its computed 51.
  EXPECT_EQ(p->GetMyCellValue(0, 1, 2, 2), 51);
  EXPECT_EQ(p->GetMyCellValue(0, 2, 2, 2), NotSetValue);
  ClearColumnRows(TableKindParametric, 1, 3, 99);
  EXPECT_EQ(p->GetMyCellValue(0, 3, 1, 2), NotSetValue);
  EXPECT_EQ(p->theDataLink(1)->TableConst[2], 0);
  EXPECT_EQ(p->GetMyCellValue(0, 2, 1, 2), 7);
  CloseAllTableStores();
  DisposeAllModelRecords();
  ClearErrorState();
}

// Table 1 over (x, y) and Table 2 over (y, x), five runs each: x entered
// 1..5 (Table 2: 101..105), y computed.
TTableStore* TwoTables(Integer& x, Integer& y) {
  CreateMainBlock();
  // Stays on after the return; the calling test switches it off at its end.
  ActiveFormatInfo.ShowSum = true;
  x = AddMainVariable("x", "");
  y = AddMainVariable("y", "");
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t1 = p->AddTable("Table 1", 5, 0);
  p->AppendColumn(t1, "x", x);
  p->AppendColumn(t1, "y", y);
  MultipleTableRec* t2 = p->AddTable("Table 2", 5, 0);
  p->AppendColumn(t2, "y", y);
  p->AppendColumn(t2, "x", x);
  for (Integer id : {1, 2}) {
    p->SelectTable(id);
    p->NExtraRows = 1;
    // x is column 1 in Table 1 and column 2 in Table 2; cy is the other of the two.
    const Integer cx = id == 1 ? 1 : 2, cy = 3 - cx;
    for (Integer r = 1; r <= 5; ++r) {
      p->SetmyCell(id, 1, (id == 1 ? 0 : 100) + r, r, cx, 1);
      p->SetmyCell(id, 1, 50 + r, r, cy, 0);
    }
  }
  p->SelectTable(1);
  return p;
}

// Leaves the table selected, which the theDataLink reads after a call rely on.
Extended CellOf(TTableStore* p, Integer id, Integer r, Integer c) {
  p->SelectTable(id);
  return p->GetMyCellValue(0, r, c, 2);
}

TEST(ColumnFillTest, SeveralTablesFillTheirOwnColumnOfThatTitleAndCancelRestoresAll) {
  Integer x = 0, y = 0;
  TTableStore* p = TwoTables(x, y);
  TParametricColumnCopies copies;
  copies.Make();
  TTablesAlter a;
  // Runs 1 to 4 go from 10 to 40 in steps of 30 / 3 = 10, hence 10 * r below.
  a.Inc = LastValue;
  a.First = 10;
  a.Second = 40;
  a.FirstRun = 1;
  a.LastRun = 4;
  a.Title = "x";
  ASSERT_EQ(AlterParametricTables({1, 2}, a), FillReject::None);
  EXPECT_EQ(p->MultipleTableID, 1);
  for (Integer id : {1, 2}) {
    const Integer cx = id == 1 ? 1 : 2, cy = 3 - cx;
    for (Integer r = 1; r <= 4; ++r) {
      EXPECT_EQ(CellOf(p, id, r, cx), 10 * r) << id << " " << r;
      EXPECT_EQ(p->theDataLink(cx)->TableConst[r - 1], 1);
      EXPECT_EQ(CellOf(p, id, r, cy), NotSetValue) << id << " " << r;
    }
    EXPECT_EQ(CellOf(p, id, 5, cy), 55);
    // 10 + 20 + 30 + 40 = 100, plus run 5, which the fill left at 5 or 105.
    EXPECT_EQ(CellOf(p, id, 6, cx), 100 + (id == 1 ? 5 : 105));  // the sum row
  }
  copies.Restore();
  for (Integer id : {1, 2}) {
    const Integer cx = id == 1 ? 1 : 2, cy = 3 - cx;
    for (Integer r = 1; r <= 5; ++r) {
      EXPECT_EQ(CellOf(p, id, r, cx), (id == 1 ? 0 : 100) + r);
      EXPECT_EQ(CellOf(p, id, r, cy), 50 + r);
    }
  }

  // Clearing a computed column leaves the runs' other cells; clearing the
  // entered one empties the runs.
  a.Clear = true;
  a.Title = "y";
  a.LastRun = 99;  // cut to the runs
  ASSERT_EQ(AlterParametricTables({2}, a), FillReject::None);
  EXPECT_EQ(CellOf(p, 2, 3, 1), NotSetValue);
  EXPECT_EQ(CellOf(p, 2, 3, 2), 103);
  EXPECT_EQ(CellOf(p, 1, 3, 2), 53);
  a.Title = "x";
  a.FirstRun = 5;
  a.LastRun = 5;
  ASSERT_EQ(AlterParametricTables({1}, a), FillReject::None);
  EXPECT_EQ(CellOf(p, 1, 5, 1), NotSetValue);
  EXPECT_EQ(p->theDataLink(1)->TableConst[4], 0);
  EXPECT_EQ(CellOf(p, 1, 5, 2), NotSetValue);

  // Refused ranges: past the last run, and a log fill of one run.
  a.Clear = false;
  a.FirstRun = 6;
  a.LastRun = 9;
  // A first run past the end is refused, whereas a last run past it was only cut above.
  EXPECT_EQ(AlterParametricTables({1, 2}, a), FillReject::LastRow);
  a.Inc = LastValuelog;
  a.FirstRun = a.LastRun = 2;
  EXPECT_EQ(AlterParametricTables({1}, a), FillReject::LastRow);
  a.LastRun = 3;
  a.First = -1;
  EXPECT_EQ(AlterParametricTables({1}, a), FillReject::FirstValue);
  // Run 2 still holds its entered 2: the refused fills wrote nothing.
  EXPECT_EQ(CellOf(p, 1, 2, 1), 2);

  CloseAllTableStores();
  DisposeAllModelRecords();
  ActiveFormatInfo.ShowSum = false;
}

}  // namespace
