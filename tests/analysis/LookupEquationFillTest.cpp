// Lookup columns computed from "#n" equations, and the TRACE table.
#include "analysis/LookupEquationFill.h"

#include <gtest/gtest.h>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"
#include "tables/TraceTable.h"
#include "tests/support/CompilerFixture.h"

namespace {

// Each test gets a fresh lookup table and works on it through the global TableStores and the
// global main block. Those outlive a test, so TearDown closes the tables and drops the trace
// records before the base fixture goes.
class LookupEquationFillTest : public CompilerFixture {
 protected:
  void SetUp() override {
    CompilerFixture::SetUp();
    // Lookup 1: column 1 holds 1..5, columns 2 and 3 empty.
    ASSERT_TRUE(MultipleTableSetup(TableKindLookup, "Lookup 1", 5, 3));
    for (Integer r = 1; r <= 5; ++r) Store()->SetmyCell(0, 0, r, r, 1, 1);
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeTraceRecords();
    CompilerFixture::TearDown();
  }
  static TTableStore* Store() { return TableStores[TableKindLookup]; }
  static Extended Cell(Integer r, Integer c) { return Store()->GetMyCellValue(0, r, c, 2); }
  // The main block as the fill found it: no variable, no equation added.
  void ExpectBlockUntouched(Integer nVars) {
    EXPECT_EQ(MainBlock->NVars, nVars);
    // FindVariable answers 0 for a name it does not know, so this catches a leftover @TABLEFILL
    // even if the variable count happens to agree.
    EXPECT_EQ(FindVariable("@TABLEFILL"), 0);
    EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  }
};

TEST_F(LookupEquationFillTest, RewritesColumnReferencesIntoLookupCalls) {
  std::string out;
  ASSERT_TRUE(EquationToLookupCalls("#1 * 2", "Lookup 1", 3, out));
  // A bare #1 reads the row being filled, so CurrentRowMark stands as the row argument. The spaces
  // of the equation are dropped.
  EXPECT_EQ(out, std::string("LOOKUP('Lookup 1',") + CurrentRowMark + ",1)*2");
  ASSERT_TRUE(EquationToLookupCalls("#1[#r-1]+#3", "T", 3, out));
  EXPECT_EQ(out, std::string("LOOKUP('T',") + CurrentRowMark + "-1,1)+LOOKUP('T'," + CurrentRowMark + ",3)");
  ASSERT_TRUE(EquationToLookupCalls("#2[#1[2]]", "T", 3, out));
  // Row expressions nest: the inner #1[2] becomes a complete LOOKUP call, which then serves as the
  // row of the outer one.
  EXPECT_EQ(out, "LOOKUP('T',LOOKUP('T',2,1),2)");
  // In turn: a column above the 3 passed in, column 0, no number at all, and a bracket left open.
  for (const char* bad : {"#4*2", "#0", "#*2", "#1[2"}) {
    // Without this the 802 of the case before would satisfy the check below.
    ClearErrorState();
    EXPECT_FALSE(EquationToLookupCalls(bad, "T", 3, out)) << bad;
    EXPECT_EQ(ErrorNo, 802) << bad;
  }
  EXPECT_EQ(GetMessageText(802), "A column number must follow the # symbol and it must be between 1 and 3.");
}

TEST_F(LookupEquationFillTest, FillsRowByRowAndLeavesNoVariableBehind) {
  const Integer nVars = MainBlock->NVars;
  ASSERT_TRUE(FillColumnFromEquation(2, 1, 5, "#1*2")) << GetMessageText(ErrorNo);
  for (Integer r = 1; r <= 5; ++r) EXPECT_EQ(Cell(r, 2), 2 * r) << r;
  EXPECT_EQ(Store()->theDataLink(2)->TableConst[0], 1);
  ExpectBlockUntouched(nVars);

  // The previous row of column 1; a right side of 0 stores 0.
  ASSERT_TRUE(FillColumnFromEquation(3, 2, 5, "#1[#R-1]")) << GetMessageText(ErrorNo);
  // Row 2 takes row 1 of column 1, which is 1, and row 5 takes 4. The fill starts at row 2 because
  // row 1 has no row above it.
  for (Integer r = 2; r <= 5; ++r) EXPECT_EQ(Cell(r, 3), r - 1) << r;
  EXPECT_EQ(Cell(1, 3), NotSetValue);
  ASSERT_TRUE(FillColumnFromEquation(3, 1, 1, "#1*0"));
  EXPECT_EQ(Cell(1, 3), 0);
  ExpectBlockUntouched(nVars);
}

TEST_F(LookupEquationFillTest, ErrorsStopTheFillAndStillRemoveTheVariables) {
  const Integer nVars = MainBlock->NVars;
  EXPECT_FALSE(FillColumnFromEquation(2, 1, 5, "#1*zz+yy"));
  EXPECT_EQ(ErrorNo, 804);
  // Both zz and yy are unknown; the message names the first one met.
  EXPECT_EQ(GetMessageText(804), "Variable zz is not defined and cannot be used in the equation.");
  EXPECT_EQ(Cell(1, 2), NotSetValue);
  ExpectBlockUntouched(nVars);

  EXPECT_FALSE(FillColumnFromEquation(2, 1, 5, "#9"));
  EXPECT_EQ(ErrorNo, 802);

  // A compile error, and a division by zero in row 4: rows before it keep
  // their values.
  EXPECT_FALSE(FillColumnFromEquation(2, 1, 5, "#1*(2"));
  EXPECT_GT(ErrorNo, 0);
  ExpectBlockUntouched(nVars);
  EXPECT_FALSE(FillColumnFromEquation(2, 3, 5, "#1/(#R-4)"));
  EXPECT_GT(ErrorNo, 0);
  // Row 3 gives 3 / (3 - 4) = -3 and is stored before row 4 divides by 4 - 4 = 0.
  EXPECT_EQ(Cell(3, 2), -3);
  EXPECT_EQ(Cell(4, 2), NotSetValue);
  ExpectBlockUntouched(nVars);

  // A model variable without a value.
  FindOrAddVariable("q", 0, 0);
  EXPECT_FALSE(FillColumnFromEquation(2, 1, 5, "#1*q"));
  EXPECT_EQ(ErrorNo, 321);
  EXPECT_EQ(GetMessageText(321), "The value of variable q has not been defined.");
  // The one extra variable is q, which the test added itself; a fill removes its own variable and
  // leaves the model's alone.
  ExpectBlockUntouched(nVars + 1);
}

TEST_F(LookupEquationFillTest, TraceTableFromTheHistoriesReplacesTheLastOne) {
  // x solved in block 3 over 5 iterations (the guess and 5 values); y in
  // block 1 over 2.
  const Integer x = FindOrAddVariable("x", 0, 0);
  const Integer y = FindOrAddVariable("y", 0, 0);
  TracedCount = 2;
  // Traced variables count from 1, so entry 0 is a filler, as is the first of the three histories.
  TracedVarNos = {0, x, y};
  TraceHistory.assign(3, Extendedarray(1001, 0));
  const Extended xs[] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 6; ++i) TraceHistory[1][i + 1] = xs[i];
  // Entry 0 packs two numbers: the whole part is one more than the count of stored values, the
  // fraction times 10000 is the block. Six values in block 3 give 7.0003.
  TraceHistory[1][0] = 7 + 3.0L / 10000;
  TraceHistory[2][1] = 10;
  TraceHistory[2][2] = 20;
  TraceHistory[2][3] = 30;
  TraceHistory[2][0] = 4 + 1.0L / 10000;
  ASSERT_TRUE(MakeTraceTable());
  TTableStore* s = Store();
  ASSERT_EQ(s->Tables.size(), 2u);
  EXPECT_EQ(s->TableName.str(), "TRACE");
  // The longest history sets the rows; the columns are the iteration number and one for each
  // traced variable.
  EXPECT_EQ(TableRows[TableKindLookup], 6);
  EXPECT_EQ(TableCols[TableKindLookup], 3);
  EXPECT_EQ(s->theDataLink(1)->Title.str(), "Iteration");
  EXPECT_EQ(s->theDataLink(2)->Title.str(), "x\rBlk 3");
  EXPECT_EQ(s->theDataLink(3)->Title.str(), "y\rBlk 1");
  for (Integer r = 1; r <= 6; ++r) {
    EXPECT_EQ(Cell(r, 1), r);
    EXPECT_EQ(Cell(r, 2), xs[r - 1]);
    // y has three values, so its rows 4 to 6 stay unset and are not padded with 0.
    EXPECT_EQ(Cell(r, 3), r <= 3 ? 10.0L * r : NotSetValue) << r;
  }
  // The next solve: one row each, the old TRACE gone.
  TraceHistory[1][0] = 2 + 2.0L / 10000;
  TraceHistory[2][0] = 2 + 2.0L / 10000;
  ASSERT_TRUE(MakeTraceTable());
  ASSERT_EQ(Store()->Tables.size(), 2u);
  EXPECT_EQ(Store()->Tables[0]->Name.str(), "Lookup 1");
  EXPECT_EQ(TableRows[TableKindLookup], 1);
  EXPECT_EQ(Store()->theDataLink(2)->Title.str(), "x\rBlk 2");

  // TRACE alone in the window is replaced too; nothing traced, nothing made.
  Store()->DeleteSingleTable(1);
  ASSERT_TRUE(MakeTraceTable());
  // Had the old TRACE been kept, there would be two tables now.
  EXPECT_EQ(Store()->Tables.size(), 1u);
  DisposeTraceRecords();
  EXPECT_FALSE(MakeTraceTable());
}

}  // namespace
