// The Integral table written by the integration: rows at every point or at
// the output interval, interpolated from the last row written.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "solver/IntegralTable.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

// Sets up group 1 over t and an Integral table with the columns t and y that shows this group. The
// tests choose range and output mode, size the table and then feed points in the order an
// integration would reach them.
class IntegralTableRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    t_ = FindOrAddVariable("t", 1, 1);
    y_ = FindOrAddVariable("y", 1, 1);
    IntegralGroupRec& g = Group();
    g.VarNo = t_;
    MainBlock->NEqnIntegralVars = 1;
    TTableStore* store = OpenTableStore(TableKindIntegral);
    table_ = store->AddTable("MAIN", 21, 2);  // the tab is found whatever its case
    table_->IntegralInfoNo = 1;
    table_->FirstLink->VarNo = t_;
    table_->FirstLink->Next->VarNo = y_;
  }
  void TearDown() override {
    CloseAllTableStores();
    // The animation switch and the hook are global; they are reset here so that no later test
    // animates into the recorder below.
    DiagramAnimation = false;
    AnimationStepHook = nullptr;
    ClearErrorState();
    DisposeAllModelRecords();
  }

  static IntegralGroupRec& Group() { return MainBlock->IntegralInfo[1]; }
  // A row for every point of 0..1, the table sized for rows.
  bool EveryStepOverUnitRange(Integer rows) {
    IntegralGroupRec& g = Group();
    g.Start = 0;
    g.Stop = 1;
    g.OutputEveryStep = true;
    return SizeIntegralTable(*table_, rows);
  }
  void Set(Integer v, Extended x) { MainBlock->Variable[static_cast<std::size_t>(v)]->Value = x; }
  // t and y = t^2 at the point, then its rows.
  void Point(Extended t) {
    // Both variables must be set before the row is written, since the cells are filled from the
    // variables' current values.
    Set(t_, t);
    Set(y_, t * t);
    WriteIntegralTableRow(1, t);
  }
  // Columns count from 1 and row r lies at index r - 1. Only the rows written so far are read, so
  // the unset cells behind them stay out.
  std::vector<Extended> Column(int c) const {
    std::vector<Extended> out;
    const TDataLink* l = table_->FirstLink;
    for (int k = 1; k < c; ++k) l = l->Next;
    for (Integer r = 1; r <= Group().RowsWritten; ++r) out.push_back(l->Data[static_cast<std::size_t>(r - 1)]);
    return out;
  }

  Integer t_ = 0, y_ = 0;
  MultipleTableRec* table_ = nullptr;
};

void ExpectNear(const std::vector<Extended>& got, const std::vector<Extended>& want, Extended tol) {
  // Ends the helper when the sizes differ, before the loop could read past the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tol) << "row " << k + 1;
}

TEST_F(IntegralTableRowsTest, OutputIntervalRowsInterpolateFromTheLastRowWritten) {
  IntegralGroupRec& g = Group();
  g.Start = 0;
  g.Stop = 1;
  g.OutputInterval = 0.25L;
  ASSERT_TRUE(SizeIntegralTable(*table_, 5));
  // The rows at 0.25, 0.5 and 0.75 fall between points. The one at 0.25 is 0.09 * 0.25 / 0.3 =
  // 0.075. The one at 0.5 runs from that row to the point (0.6, 0.36): 0.075 + 0.285 * 0.25 / 0.35
  // = 0.27857. The row at 0.75 starts from there in turn and ends at (0.9, 0.81), giving 0.61071.
  for (Extended t : {0.0L, 0.3L, 0.6L, 0.9L, 1.0L}) Point(t);
  EXPECT_EQ(g.RowsWritten, 5);
  ExpectNear(Column(1), {0, 0.25L, 0.5L, 0.75L, 1}, 1e-15L);
  ExpectNear(Column(2), {0, 0.075L, 0.2785714L, 0.6107143L, 1}, 5e-8L);
}

TEST_F(IntegralTableRowsTest, EveryStepAddsARowAndARedoneIntervalOverwritesIt) {
  // Three rows are too few on purpose: the point at 0.25 replaces the row of 0.5, and the point at
  // 1 then needs a fourth row. The table grows by 1000 rows at once.
  ASSERT_TRUE(EveryStepOverUnitRange(3));
  Point(0);
  Point(0.5L);
  Point(0.25L);  // the interval is redone in half steps
  Point(0.5L);
  Point(1);
  ExpectNear(Column(1), {0, 0.25L, 0.5L, 1}, 0);
  // Rows past the table's end enlarge it, every column alike.
  EXPECT_EQ(table_->NR, 1003);
  EXPECT_EQ(table_->FirstLink->Data.size(), 1004u);
  EXPECT_EQ(table_->FirstLink->Next->Data.size(), 1004u);
}

TEST_F(IntegralTableRowsTest, OutputIntervalAgainstTheDirectionStaysInsideTheRange) {
  // $INTEGRALTABLE t:1 over 10..0.
  IntegralGroupRec& g = Group();
  g.Start = 10;
  g.Stop = 0;
  g.OutputInterval = 1;
  ASSERT_TRUE(SizeIntegralTable(*table_, 11));
  // Half steps give 21 points for 11 rows, so every second point falls on a row and the ones
  // between add none.
  for (Extended t = 10; t >= -0.01L; t -= 0.5L) Point(t);
  const std::vector<Extended> ts = Column(1);
  ASSERT_EQ(ts.size(), 11u);
  for (std::size_t k = 0; k < ts.size(); ++k) EXPECT_NEAR(ts[k], 10 - static_cast<Extended>(k), 1e-15L);
  // Rows between points are interpolated in this direction too.
  EXPECT_NEAR(Column(2)[1], 81, 1e-12L);
}

TEST_F(IntegralTableRowsTest, NothingIsWrittenInAJacobianOrForAnotherGroup) {
  ASSERT_TRUE(EveryStepOverUnitRange(3));
  const IntegralGroupRec& g = Group();
  // The table now shows group 2, so a point of group 1 finds no table to write to.
  table_->IntegralInfoNo = 2;
  Point(0);
  EXPECT_EQ(g.RowsWritten, 0);
  table_->IntegralInfoNo = 1;
  {
    // InJacobian is a counter and not a switch, so it is raised and lowered by one around the
    // call.
    ++InJacobian;
    Point(0);
    --InJacobian;
  }
  EXPECT_EQ(g.RowsWritten, 0);
  // The same point is written once neither obstacle is left, which shows that the two calls before
  // were refused for those reasons alone.
  Point(0);
  EXPECT_EQ(g.RowsWritten, 1);
}

TEST_F(IntegralTableRowsTest, EnlargingKeepsCellsAndLeavesNewOnesEmpty) {
  ASSERT_TRUE(SizeIntegralTable(*table_, 2));
  Set(t_, 4);
  table_->FirstLink->Data[1] = 7;
  // EnlargeIntegralTable takes no argument, so the table to enlarge is selected in its store
  // first.
  TableStores[TableKindIntegral]->SelectTable(table_->ID);
  EnlargeIntegralTable();
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(table_->NR, 1002);
  for (const TDataLink* l = table_->FirstLink; l; l = l->Next) {
    EXPECT_EQ(l->Data.size(), 1003u);
    EXPECT_EQ(l->TableConst.size(), 1003u);
    // The last element of the 1003 is new and has the mark 0, while the old cell at index 1 keeps
    // both its value 7 and its mark 1.
    EXPECT_EQ(l->Data[1002], NotSetValue);
    EXPECT_EQ(l->TableConst[1002], 0);
  }
  EXPECT_EQ(table_->FirstLink->Data[1], 7);
  EXPECT_EQ(table_->FirstLink->TableConst[1], 1);
}

// The hook is a plain function that cannot carry state, so the steps it is told of are collected
// in a variable outside the test.
std::vector<std::pair<Integer, Extended>> Animated;
void RecordStep(Integer row, Extended x, Integer) { Animated.emplace_back(row, x); }

TEST_F(IntegralTableRowsTest, AnimationPaceAndStride) {
  struct Case {
    Integer interval, delay, stride;
  };
  // (5 - 2.49 log10(100 n / 12)) * 500 - 228, then strides of 2^(n - 8).
  for (const Case& c : {Case{1, 1126, 1}, Case{7, 73, 1}, Case{8, 1, 1}, Case{10, 1, 4}, Case{12, 1, 16},
                        Case{0, 1, 1}, Case{13, 1, 1}}) {
    Integer delay = 0, stride = 0;
    // For interval 1 the formula gives 1125.6, rounded to 1126. At 8 the delay is down to 1 and
    // the speed grows by skipping rows instead: 10 gives a stride of 4 and 12 one of 16. The
    // values 0 and 13 lie outside 1 to 12 and are treated like 8.
    AnimationPace(c.interval, delay, stride);
    EXPECT_EQ(delay, c.delay) << c.interval;
    EXPECT_EQ(stride, c.stride) << c.interval;
  }
  Animated.clear();
  AnimationStepHook = RecordStep;
  // Interval 9 means a stride of 2^(9 - 8) = 2, so four rows bring two calls of the hook.
  DiagramAnimationInterval = 9;
  AnimateIntegrationStep(1, 0.5L);
  EXPECT_TRUE(Animated.empty());  // animation mode off
  DiagramAnimation = true;
  for (Integer row = 1; row <= 4; ++row) AnimateIntegrationStep(row, row / 10.0L);
  EXPECT_EQ(Animated.size(), 2u);  // every second row
  // An interval out of range is set back to 8 in the global setting itself, not just for this
  // step.
  DiagramAnimationInterval = 40;
  AnimateIntegrationStep(5, 0.5L);
  EXPECT_EQ(DiagramAnimationInterval, 8);
}

}  // namespace
