// The data-source changes of the modify-plot dialog: carried out by an
// apply, dropped when not carried out, undone by Cancel.
#include <gtest/gtest.h>

#include <vector>

#include "core/ModelLifecycle.h"
#include "plots/PlotDataSources.h"
#include "tables/TableStore.h"

namespace {

class PlotDataSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    store = OpenTableStore(TableKindParametric);
    table = store->AddTable("Table 1", 4, 0);
    TDataLink* x = store->AppendColumn(table, "x", 1);
    TDataLink* y = store->AppendColumn(table, "y", 2);
    TDataLink* z = store->AppendColumn(table, "z", 3);
    for (Integer r = 1; r <= 4; ++r) {
      x->Data[static_cast<std::size_t>(r - 1)] = r;
      y->Data[static_cast<std::size_t>(r - 1)] = 10 * r;
      z->Data[static_cast<std::size_t>(r - 1)] = 100 * r;
    }
    store->SelectTable(1);
    curve.TableNo = TableKindParametric;
    curve.MTRDataPtr = table;
    curve.PlotTableID = 1;
    curve.AxisVar[0] = 1;
    curve.AxisVar[1] = 2;
    curve.AxisName[0] = "x";
    curve.AxisName[1] = "y";
    curve.FirstRun = 1;
    curve.LastRun = 3;
    curve.NPts = 3;
    curve.XYData[0] = {1, 2, 3};
    curve.XYData[1] = {10, 20, 30};
    curve.HotWire = true;
    curve.Uncertainty[1] = {1, 1, 1};
    curve.DoUncertainty[1] = true;
    curve.ErrorBarButtonNo[1] = 2;
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  // The "Data" dialog's answer: rows first..last, Y column yVar.
  HotWirePropFields Choice(Integer first, Integer last, SmallInt yVar) const {
    HotWirePropFields f;
    f.TN = TableKindParametric;
    f.TableID = 1;
    f.MTRDataPtr = table;
    f.FromRowI = first;
    f.ToRowI = last;
    f.AxisVar[0] = 1;
    f.AxisVar[1] = yVar;
    f.AxisName[0] = "x";
    f.AxisName[1] = yVar == 3 ? "z" : "y";
    return f;
  }

  TTableStore* store = nullptr;
  MultipleTableRec* table = nullptr;
  PlotInfoRec curve;
};

// The error bars go whenever the rows moved, even with the same point count.
TEST_F(PlotDataSourcesTest, ReloadDropsErrorBarsWhenTheRowsMove) {
  struct Case {
    Integer first, last;
    SmallInt yVar;
    std::vector<Extended> y;
    bool barsKept;
  };
  const Case cases[] = {
      {1, 3, 3, {100, 200, 300}, true},
      {2, 4, 2, {20, 30, 40}, false},
      {1, 2, 2, {10, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first * 10 + c.last);
    PlotInfoRec saved = curve;
    PlotDataSourceChanges changes;
    changes.Record(curve, curve, Choice(c.first, c.last, c.yVar));
    EXPECT_EQ(curve.XYData[1], saved.XYData[1]);  // nothing read before the apply
    EXPECT_EQ(changes.Fix(curve, curve, 1), DataSourceFix::Done);
    EXPECT_EQ(curve.XYData[1], c.y);
    EXPECT_EQ(curve.NPts, static_cast<SmallInt>(c.y.size()));
    EXPECT_EQ(curve.AxisVar[1], c.yVar);
    EXPECT_EQ(!curve.Uncertainty[1].empty(), c.barsKept);
    EXPECT_EQ(curve.DoUncertainty[1], c.barsKept);
    EXPECT_EQ(curve.ErrorBarButtonNo[1], c.barsKept ? 2 : 0);
    curve = saved;
  }
}

// Cancel after a reload gives the curve its old columns, rows and data.
TEST_F(PlotDataSourcesTest, CancelAfterReloadRestoresColumnsAndData) {
  PlotDataSourceChanges changes;
  changes.Record(curve, curve, Choice(2, 4, 3));
  changes.Record(curve, curve, Choice(2, 4, 3));  // a second choice keeps the first saved state
  ASSERT_EQ(changes.List.size(), 1u);
  changes.Fix(curve, curve, 1);
  ASSERT_EQ(curve.XYData[1], (std::vector<Extended>{200, 300, 400}));
  changes.Cancel();
  EXPECT_TRUE(changes.List.empty());
  EXPECT_EQ(curve.AxisVar[1], 2);
  EXPECT_EQ(curve.AxisName[1].str(), "y");
  EXPECT_EQ(curve.FirstRun, 1);
  EXPECT_EQ(curve.LastRun, 3);
  EXPECT_EQ(curve.NPts, 3);
  EXPECT_EQ(curve.XYData[0], (std::vector<Extended>{1, 2, 3}));
  EXPECT_EQ(curve.XYData[1], (std::vector<Extended>{10, 20, 30}));
}

// Leaving a curve: a change not carried out is dropped, a carried-out one stays.
TEST_F(PlotDataSourcesTest, RevertDropsOnlyChangesNotCarriedOut) {
  PlotInfoRec other = curve;
  PlotDataSourceChanges changes;
  changes.Record(curve, curve, Choice(2, 4, 3));
  changes.Record(other, curve, Choice(2, 4, 3));
  // The other curve keeps its own columns and follows table and rows only.
  EXPECT_EQ(changes.List[1].NewAxisVar[1], 2);
  changes.Fix(curve, curve, 2);
  changes.Revert();
  EXPECT_TRUE(changes.List.empty());
  EXPECT_EQ(curve.XYData[1], (std::vector<Extended>{200, 300, 400}));
  EXPECT_EQ(other.FirstRun, 1);
  EXPECT_EQ(other.LastRun, 3);
  EXPECT_EQ(other.XYData[1], (std::vector<Extended>{10, 20, 30}));
}

// A column the table no longer has: the curve stops following its table.
TEST_F(PlotDataSourcesTest, MissingColumnSwitchesAutomaticUpdateOff) {
  PlotDataSourceChanges changes;
  changes.Record(curve, curve, Choice(1, 3, 9));
  EXPECT_EQ(changes.Fix(curve, curve, 1), DataSourceFix::ColumnMissing);
  EXPECT_FALSE(curve.HotWire);
  EXPECT_EQ(curve.XYData[1], (std::vector<Extended>{10, 20, 30}));
}

}  // namespace
