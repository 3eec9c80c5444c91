// The evaluator's INTEGRAL and TABLEVALUE on hand-built code: the record
// found by its number, the limits and step registered in the group, the
// Integral table sized, moved limits refused; Parametric cells read.
#include <gtest/gtest.h>

#include <string>

#include "core/StringPool.h"
#include "solver/IntegralRecords.h"
#include "tables/TableStore.h"
#include "tests/solver/EvalTestSupport.h"

namespace {

constexpr Integer FirstNumber = 88881;

class IntegralFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // IntegralStepInfo is global, so the settings found here are put back in TearDown; the tests
    // themselves start from the default ones.
    keptSteps_ = IntegralStepInfo;
    IntegralStepInfo = IntegralStepInfoRec();
    model_.Block().Name = "Main";
    t_ = model_.Var("t", 0);
    // No grouping runs in these tests. Slot 1 is filled by hand to agree with the Group 1 and
    // IndexInGroup 1 that Build gives its record.
    MainBlock->NEqnIntegralVars = 1;
    MainBlock->IntegralInfo[1] = IntegralGroupRec();
    MainBlock->IntegralInfo[1].VarNo = t_;
    MainBlock->IntegralInfo[1].Count = 1;
  }
  void TearDown() override {
    IntegralStepInfo = keptSteps_;
    CloseAllTableStores();
  }

  // y = INTEGRAL(f, t, L, U, step) as compiled: sub-code, integrand, variable,
  // number, limits, step (999 for the four-argument form).
  IntegralRec& Build(CodeBuilder& c, Extended f, Extended lower, Extended upper, Extended step,
                     Integer number = FirstNumber) {
    auto* r = new IntegralRec;
    // The record keeps FirstNumber whatever number the code carries, so passing another number
    // makes the lookup by number fail.
    r->Number = FirstNumber;
    r->VarNo = t_;
    r->Group = 1;
    r->IndexInGroup = 1;
    c.Rec().FirstIntegral = r;
    c.Rec().DoWarning = true;
    c.Const(1).Const(f).El(OpSeparator).Const(t_).El(OpSeparator).Const(number).El(OpSeparator);
    c.Const(lower).El(OpSeparator).Const(upper).El(OpSeparator).Const(step).El(OpSeparator).El(CodeIntegral);
    return *r;
  }
  static IntegralGroupRec& Group() { return MainBlock->IntegralInfo[1]; }

  // The Integral table of the main program, showing group 1 with column t.
  MultipleTableRec& Table() {
    // The 21 rows are only a starting size; the first evaluation sizes the table anew from the
    // step or the output interval.
    MultipleTableRec* table = OpenTableStore(TableKindIntegral)->AddTable("Main", 21, 1);
    table->IntegralInfoNo = 1;
    table->FirstLink->VarNo = t_;
    Group().NTableColumns = 1;
    return *table;
  }

  EvalTestModel model_;
  IntegralStepInfoRec keptSteps_;
  Integer t_ = 0;
};

// The equation's only record has number 88881 while the code asks for 88890, so the search ends
// without a match and the evaluation gives -999.
TEST_F(IntegralFunctionTest, NumberWithoutItsRecordIsImproperNesting) {
  CodeBuilder c;
  Build(c, 2, 0, 1, 0.1L, FirstNumber + 9);  // a tenth INTEGRAL in one equation
  EXPECT_EQ(EvaluateEquation(c.Get(), 0), -999);
  EXPECT_EQ(ErrorNo, 331);
}

TEST_F(IntegralFunctionTest, FirstEvaluationRegistersLimitsAndStep) {
  struct Case {
    const char* what;
    Extended fixed, step, expectedStep;
    Boolean automatic;
  };
  // The range is 0..10, so a fraction of 0.01 makes the step 0.1. A negative fixed fraction counts
  // as not given, and the step then comes from the maximum fraction, 0.0005 * 10 = 0.005. A step
  // other than 0 is taken as it is and leaves the step control off.
  const Case cases[] = {
      {"given step", -0.004L, 0.5L, 0.5L, false},
      {"step 0 with FIXED", 0.01L, 0, 10 * 0.01L, true},
      {"step 0 without FIXED: MAX", -0.004L, 0, 10 * 0.0005L, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IntegralStepInfo.IntegralFixedStep = k.fixed;
    // An emptied group makes each case a first evaluation; limits left by the case before would
    // otherwise still stand in it.
    Group() = IntegralGroupRec();
    Group().VarNo = t_;
    Group().Count = 1;
    CodeBuilder c;
    IntegralRec& r = Build(c, 2, 0, 10, k.step);
    // The integral is still exactly 0 here, which is returned as the tiny value 1E-999 and not as
    // 0.
    EXPECT_EQ(EvaluateEquation(c.Get(), 0), 1E-999L);  // nothing committed yet
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(Group().Start, 0);
    EXPECT_EQ(Group().Stop, 10);
    EXPECT_EQ(Group().RecordedStop, 10);
    EXPECT_NEAR(Group().Step, k.expectedStep, 1e-18L);
    EXPECT_EQ(Group().Automatic, k.automatic);
    EXPECT_EQ(r.StepControl, k.automatic);
    EXPECT_EQ(r.CurIntegrand, 2);
  }
}

TEST_F(IntegralFunctionTest, IntegralTableRowsFromTheStepOrTheOutputInterval) {
  struct Case {
    const char* what;
    Extended step, interval;
    Integer rows;
    Extended expectedInterval;
  };
  // Over 0..1 a step of 0.1 gives 10 intervals and so 11 rows. An interval of 0.3 gives rows at 0,
  // 0.3, 0.6 and 0.9 and one more for the end, 5 in all; 0.25 divides the range evenly and also
  // needs 5. The automatic step has no fixed number of points, so the table gets 1000 rows, which
  // are 999 intervals.
  const Case cases[] = {
      {"automatic step", 0, 0, 1000, 1.0L / 999},
      {"given step", 0.1L, 0, 11, 0.1L},
      {"interval 0.3", 0.1L, 0.3L, 5, 0.3L},
      {"interval 0.25", 0.1L, 0.25L, 5, 0.25L},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The table of the last case already has its new size, so the store is closed and Table adds
    // one of 21 rows again.
    CloseAllTableStores();
    Group() = IntegralGroupRec();
    Group().VarNo = t_;
    Group().Count = 1;
    Group().OutputInterval = k.interval;
    MultipleTableRec& table = Table();
    CodeBuilder c;
    Build(c, 2, 0, 1, k.step);
    EvaluateEquation(c.Get(), 0);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_TRUE(Group().TablePrepared);
    EXPECT_EQ(table.NR, k.rows);
    // Each column holds one element more than the table has rows.
    EXPECT_EQ(table.FirstLink->Data.size(), static_cast<std::size_t>(k.rows) + 1);
    EXPECT_EQ(table.FirstLink->Data[0], 0);  // the variable's value at the start
    EXPECT_EQ(table.FirstLink->Data[1], NotSetValue);
    EXPECT_NEAR(Group().OutputInterval, k.expectedInterval, 1e-18L);
    // Without a given interval a row is written at each step; the interval that is then filled in
    // from the step or the row count does not change this.
    EXPECT_EQ(Group().OutputEveryStep, k.interval == 0);
  }
}

// The given interval is positive but the range runs down from 10 to 0. The row count comes from
// its size, 10 / 1 + 1 = 11, and its sign is turned to -1 to follow the integration.
TEST_F(IntegralFunctionTest, OutputIntervalTakesTheDirectionOfTheIntegration) {
  Group().OutputInterval = 1;  // $INTEGRALTABLE t:1 over 10..0
  MultipleTableRec& table = Table();
  CodeBuilder c;
  Build(c, 2, 10, 0, -0.5L);
  EvaluateEquation(c.Get(), 0);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(table.NR, 11);
  EXPECT_EQ(Group().OutputInterval, -1);
}

TEST_F(IntegralFunctionTest, LimitsMayNotMoveAfterTheFirstPoint) {
  struct Case {
    Extended upper;
    Integer count;
    Extended previous;
    Integer error;
  };
  // The change is measured against the size of the limit: 10 may move by less than 0.0001. Beyond
  // that the error depends on the group, 484 for a single integral and 332 when two share the
  // variable. In the last case the limit moves by a tenth and is still accepted, because
  // PreviousValue already equals the old Stop of 10.
  const Case cases[] = {
      {10 * (1 + 0.5e-5L), 1, 0, 0},  // under 1E-5 of its size
      {10 * (1 + 2e-5L), 1, 0, 484},
      {10 * (1 + 2e-5L), 2, 0, 332},
      {11, 1, 10, 0},  // the stepping has reached the end
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.error);
    ClearErrorState();
    // These fields stand in for what a first evaluation would have registered, so that the limits
    // in the code have something to differ from.
    Group().Start = 0;
    Group().Stop = 10;
    Group().Step = 0.1L;
    Group().Count = k.count;
    Group().PreviousValue = k.previous;
    CodeBuilder c;
    IntegralRec& r = Build(c, 2, 0, k.upper, 0.1L);
    // One committed point takes the record past its start; with Steps at 0 the new limits would be
    // registered and not compared.
    r.Steps = 1;
    EvaluateEquation(c.Get(), 0);
    EXPECT_EQ(ErrorNo, k.error);
  }
}

TEST_F(IntegralFunctionTest, LimitReadingAnUnknownOfThisOrALaterBlockIsRefused) {
  const Integer b = model_.Var("b", 1);
  struct Case {
    Integer debugBlock;
    Boolean warnings;
    Integer error;
  };
  MainBlock->Block = 2;
  // Block 2 is being solved. A limit whose variable belongs to block 2 or 3 is not known yet and
  // gives 484, while one from block 1 is already solved and passes. With DoWarning off the same
  // limit from block 2 is let through.
  for (const Case& k : {Case{2, true, 484}, Case{3, true, 484}, Case{1, true, 0}, Case{2, false, 0}}) {
    SCOPED_TRACE(k.debugBlock);
    ClearErrorState();
    MainBlock->Variable[static_cast<std::size_t>(b)]->DebugBlock = static_cast<SmallInt>(k.debugBlock);
    // INTEGRAL(2, t, 0, b, 0.1): the upper limit is variable b.
    CodeBuilder c;
    // Build takes constant limits only, so the record and the code are put together here, with
    // variable b in the place of the upper limit.
    auto* r = new IntegralRec;
    r->Number = FirstNumber;
    r->VarNo = t_;
    r->IndexInGroup = 1;
    c.Rec().FirstIntegral = r;
    c.Rec().DoWarning = k.warnings;
    c.Const(1).Const(2).El(OpSeparator).Const(t_).El(OpSeparator).Const(FirstNumber).El(OpSeparator);
    c.Const(0).El(OpSeparator).Var(b).El(OpSeparator).Const(0.1L).El(OpSeparator).El(CodeIntegral);
    EvaluateEquation(c.Get(), 0);
    EXPECT_EQ(ErrorNo, k.error);
  }
}

// ---- TABLEVALUE -----------------------------------------------------------------------------

class TableValueTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTableStores(); }

  // The error state is cleared first, so what a test reads after the call belongs to that call
  // alone. The column may be a plain number or one of the coded names, which begin above 32766.
  Extended Call(const std::string& table, Extended row, Extended column) {
    ClearErrorState();
    CodeBuilder c;
    c.Str(InternString(table)).Const(row).El(OpSeparator).Const(column).El(OpSeparator).El(CodeTableValue);
    return EvaluateEquation(c.Get(), 0);
  }
  // Table 1 of 3 runs: columns a, b, c; cell (2, 3) holds 42; (3, 3) is empty.
  void MakeTable() {
    a_ = model_.Var("A", 0);
    b_ = model_.Var("B", 0);
    c_ = model_.Var("C", 0);
    TTableStore* store = OpenTableStore(TableKindParametric);
    MultipleTableRec* table = store->AddTable("Table 1", 3, 3);
    Integer v[] = {a_, b_, c_};
    Integer k = 0;
    // The links are walked in column order, which gives column 1 to A, column 2 to B and column 3
    // to C; the lookups by name depend on these numbers.
    for (TDataLink* l = table->FirstLink; l; l = l->Next) l->VarNo = v[k++];
    store->SelectTable(table->ID);
    // Row and column are the fourth and fifth arguments: 42 goes to row 2, column 3, and 7 to row
    // 1, column 1. Cell (3, 3) is left unset on purpose for the empty cell case.
    store->SetmyCell(0, 0, 42, 2, 3, 1);
    store->SetmyCell(0, 0, 7, 1, 1, 1);
  }

  EvalTestModel model_;
  Integer a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(TableValueTest, CellsAndTheirErrors) {
  // No Parametric table exists before MakeTable, which is an error of its own, 304, and differs
  // from the 646 for a wrong name among existing tables.
  Call("Table 1", 2, 3);
  EXPECT_EQ(ErrorNo, 304);
  EXPECT_EQ(ErrorArgs[1].str(), "Parametric");
  EXPECT_EQ(ErrorHelpContext, 6);

  MakeTable();
  EXPECT_EQ(Call("Table 1", 2, 3), 42);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Call("table 1", 1.4L, 1), 7);  // the name without regard to case, the row rounded
  EXPECT_EQ(ErrorNo, 0);
  // A column by name: the pool index of its name above 32766.
  EXPECT_EQ(Call("Table 1", 2, 32766 + InternString("c")), 42);
  EXPECT_EQ(ErrorNo, 0);
  // ... or held by a string variable (above 65532).
  const Integer s = model_.Var("S$", InternString("C"));
  EXPECT_EQ(Call("Table 1", 2, 65532 + s), 42);
  EXPECT_EQ(ErrorNo, 0);

  struct Case {
    const char* table;
    Extended row, column;
    Integer error;
    const char* arg1;
    const char* arg2;
  };
  // The table has rows 1 to 3 and columns 1 to 3, so rows 0 and 4 and column 4 lie just outside.
  // The row is checked against its range with 77, the column with 78, and a cell inside both
  // ranges but without a value gives 79. The two column errors differ in the capital of their
  // second argument, which the comparison is sensitive to.
  const Case cases[] = {
      {"Table 1", 3, 3, 79, "", ""},
      {"Table 1", 0, 3, 77, "0", ""},
      {"Table 1", 4, 3, 77, "4", ""},
      {"Table 1", 2, 4, 78, "TableValue", "Parametric table"},
      {"Table 1", 2, 32766 + 0, 78, "TableValue", "Parametric Table"},
      {"Table 2", 2, 3, 646, "Table 2", "Parametric"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.error) + " " + k.arg1);
    Call(k.table, k.row, k.column);
    EXPECT_EQ(ErrorNo, k.error);
    // An empty expected argument means that the case does not check it.
    if (*k.arg1) EXPECT_EQ(ErrorArgs[1].str(), k.arg1);
    if (*k.arg2) EXPECT_EQ(ErrorArgs[2].str(), k.arg2);
  }
  // An unknown column name matches no column.
  Call("Table 1", 2, 32766 + InternString("nothing"));
  EXPECT_EQ(ErrorNo, 78);
  EXPECT_EQ(ErrorArgs[2].str(), "Parametric table");
  EXPECT_EQ(ErrorHelpContext, 124);
}

}  // namespace
