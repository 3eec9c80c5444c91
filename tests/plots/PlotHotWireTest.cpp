/*
 * Checks that curves linked to a table follow it. CheckHotWire compares the linked columns with
 * the points a curve holds, loads them again where they differ, rescales the automatic axes, and
 * renews integral texts and point labels; its result tells what changed. It works through the
 * global working copy, which is loaded once the plot has its curves. When columns of a Lookup or
 * Arrays table are moved, inserted or deleted, the curves' column positions change at once, and
 * the next check has to find the same data there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "plots/AxisScaling.h"
#include "plots/PlotHotWire.h"
#include "plots/PlotServices.h"
#include "plots/PlotWindowState.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"

namespace {

// One parametric table with the rows 1, 2, 3 and their squares, and one curve linked to it.
class PlotHotWireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    store = OpenTableStore(TableKindParametric);
    table = store->AddTable("Table 1", 3, 0);
    x = store->AppendColumn(table, "x", 1);
    y = store->AppendColumn(table, "y", 2);
    for (Integer r = 1; r <= 3; ++r) {
      x->Data[static_cast<std::size_t>(r - 1)] = r;
      y->Data[static_cast<std::size_t>(r - 1)] = r * r;
    }
    plot = CreateMPRPtr();
    curve = new PlotInfoRec;
    curve->PlotNo = 1;
    curve->XScale = curve->YScale = 1;
    curve->TableNo = TableKindParametric;
    curve->MTRDataPtr = table;
    curve->AxisVar[0] = 1;
    curve->AxisVar[1] = 2;
    curve->HotWire = true;
    curve->FirstRun = 1;
    curve->LastRun = 3;
    curve->NPts = 3;
    curve->XYData[0] = {1, 2, 3};
    // The curve starts with zeros where the table holds 1, 4, 9, so the first check finds a
    // difference and has to load.
    curve->XYData[1] = {0, 0, 0};
    curve->MinV[0] = 0;
    curve->MaxV[0] = 10;
    curve->MinV[1] = 0;
    curve->MaxV[1] = 10;
    plot->AppendCurve(curve);
    LoadPlotWorkingCopy(1);
  }
  // The plots go before the tables, so no curve is left with a pointer to a table that is gone.
  void TearDown() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  TTableStore* store = nullptr;
  MultipleTableRec* table = nullptr;
  TDataLink *x = nullptr, *y = nullptr;
  MultiplePlotRec* plot = nullptr;
  PlotInfoRec* curve = nullptr;
};

TEST_F(PlotHotWireTest, LinkedCurvesReloadAndAutomaticAxesRescale) {
  CheckHotWireResult r = CheckHotWire(PlotWork, false);
  EXPECT_TRUE(r.Changed);
  EXPECT_EQ(curve->XYData[1], (std::vector<Extended>{1, 4, 9}));
  EXPECT_FALSE(CheckHotWire(PlotWork, false).Changed);  // nothing new
  // While printing nothing of the data changes.
  y->Data[0] = 5;
  EXPECT_FALSE(CheckHotWire(PlotWork, true).Changed);
  // The table holds 5 here, but the curve still shows the 1 from the last load.
  EXPECT_EQ(curve->XYData[1][0], 1);

  // The left Y axis follows the data with automatic scaling.
  PlotWork.PlotWInfo.AutoAxisScaling[2] = true;
  y->Data = {0, 90, 180};
  EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
  // The data 0 to 180 give 9 intervals of 20, and the old limits 0 and 10 are replaced.
  EXPECT_EQ(curve->MinV[1], 0);
  EXPECT_EQ(curve->MaxV[1], 180);
  EXPECT_EQ(curve->MajorTicks[1], 9);
  EXPECT_EQ(curve->Interval[1], 20);
}

// A bar curve's automatic X axis holds its first and last bars whole; an
// X-Y curve's keeps to its points.
TEST_F(PlotHotWireTest, ABarCurvesAutomaticXAxisHoldsItsEndBars) {
  PlotWork.PlotWInfo.AutoAxisScaling[1] = true;  // lower X
  const struct {
    SmallInt symbol;
    bool bars;
  } cases[] = {{16, true}, {21, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    curve->SymbolNo = c.symbol;
    curve->SymbolSize = 12;
    x->Data = {10, 20, 30};
    // This load of other values makes the step back to 1, 2, 3 a change in every case. Otherwise
    // the later cases would find the data already loaded and the axis would not be rescaled.
    CheckHotWire(PlotWork, false);
    x->Data = {1, 2, 3};
    EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
    // Half a bar's width in axis units: each of the 3 points has a third of the axis, and a bar of
    // size 12 fills 12/18 of that. On an axis 4 units long this is 2/3 * 4 / 6 = 0.44. It uses the
    // final limits, because a longer axis also makes the bars wider.
    const Extended half = 12 / 18.0L * (curve->MaxV[0] - curve->MinV[0]) / (2 * 3);
    if (c.bars) {
      EXPECT_LE(curve->MinV[0], 1 - half);
      EXPECT_GE(curve->MaxV[0], 3 + half);
    } else {
      Extended min = 1, max = 3;
      Integer ticks = curve->MajorTicks[0];
      // For a curve without bars the expected limits come from rescaling the bare points 1 to 3.
      ASSERT_TRUE(RescaleAxis(false, min, max, ticks));
      EXPECT_EQ(curve->MinV[0], min);
      EXPECT_EQ(curve->MaxV[0], max);
    }
    // The intervals together must cover the axis exactly, also after it was widened for the bars.
    EXPECT_NEAR(static_cast<double>(curve->Interval[0] * curve->MajorTicks[0]),
                static_cast<double>(curve->MaxV[0] - curve->MinV[0]), 1e-9);
  }
}

TEST_F(PlotHotWireTest, AllRowsCurvesGrowAndOddRangesAreLeftAlone) {
  curve->PlotAllRowsinTable = true;
  // Rows are inserted into the selected table, so the selection comes first.
  store->SelectTable(1);
  // A fourth filled row: the curve takes it.
  ASSERT_TRUE(store->InsertDeleteRows(3, 1));
  // The column pointers are fetched again from the table after the insertion, before the new
  // fourth row is filled through them.
  x = table->FirstLink;
  y = x->Next;
  x->Data[3] = 4;
  y->Data[3] = 16;
  EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
  EXPECT_EQ(curve->NPts, 4);
  EXPECT_EQ(curve->LastRun, 4);
  EXPECT_EQ(curve->XYData[1].back(), 16);
  // One usable row only: the arrays stay.
  for (Integer r = 2; r <= 4; ++r) y->Data[static_cast<std::size_t>(r - 1)] = NotSetValue;
  CheckHotWire(PlotWork, false);
  EXPECT_EQ(curve->NPts, 4);
  // A LastRun beyond the table's rows: untouched.
  curve->PlotAllRowsinTable = false;
  curve->LastRun = 9;
  const std::vector<Extended> held = curve->XYData[1];
  // The table has 4 rows, so a range up to row 9 cannot be read; the curve keeps its points and
  // reports no change.
  EXPECT_FALSE(CheckHotWire(PlotWork, false).Changed);
  EXPECT_EQ(curve->XYData[1], held);
}

TEST_F(PlotHotWireTest, ATableThatLeftItsListIsFoundByNameNeverRead) {
  CheckHotWire(PlotWork, false);
  // The check has stored the table's name in the curve. That is the only way back to the table
  // once its record is gone, so this check must come before the removal.
  EXPECT_EQ(curve->LinkedTableName, "Table 1");
  // The table goes and comes back as a new record with the same name.
  MultipleTableRec* again = store->AddTable("TABLE 1", 3, 0);
  TDataLink* x2 = store->AppendColumn(again, "x", 1);
  TDataLink* y2 = store->AppendColumn(again, "y", 2);
  x2->Data = {1, 2, 3};
  y2->Data = {7, 7, 7};
  // The record first leaves the list and is then freed through its owner type. From here on the
  // curve's table pointer leads to freed memory, so the check may compare it with the list but
  // must not read through it.
  store->Tables.erase(store->Tables.begin());
  TableRecPtr gone(table);
  gone.reset();
  EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
  EXPECT_EQ(curve->MTRDataPtr, again);
  // The new record has moved up to the first place in the list.
  EXPECT_EQ(curve->PlotTableID, 1);
  EXPECT_EQ(curve->XYData[1], (std::vector<Extended>{7, 7, 7}));
}

TEST_F(PlotHotWireTest, IntegralTextsAndPointLabels) {
  PlotInfoRec c;
  c.NPts = 5;
  c.XYData[0] = {0, 0.5L, 1, 1.5L, 2};
  c.XYData[1] = {0, 0.25L, 1, 2.25L, 4};
  // The points lie on y = x * x, whose integral from 0 to 2 is 8/3. Joining them by straight lines
  // would give 2.75, so the rule has to follow the curve between the points.
  EXPECT_EQ(CurveIntegralText(c), "2.667");
  c.NPts = 4;
  c.XYData[0] = {0, 1, 2, 3};
  c.XYData[1] = {0, 1, 8, 27};
  // Four points make three intervals, an odd number. The cube from 0 to 3 still gives the exact
  // 81/4, where straight lines would give 22.5.
  EXPECT_EQ(CurveIntegralText(c), "20.25");
  c.NPts = 1;
  EXPECT_EQ(CurveIntegralText(c), "0");

  curve->XYData[0] = {0, 0.5L, 1};
  curve->XYData[1] = {0, 0.25L, 1};
  // With the link off, the points set here are not overwritten from the table.
  curve->HotWire = false;
  auto integral = std::make_unique<PlotTextRec>();
  integral->theText = "A= 0 [m]";
  integral->VarNo = -1;
  plot->PlotTextList.push_back(std::move(integral));
  auto label = std::make_unique<PlotTextRec>();
  label->LegendPlotNo = -1;
  label->PointNo = 2;
  plot->PlotTextList.push_back(std::move(label));
  const CheckHotWireResult r = CheckHotWire(PlotWork, false);
  EXPECT_TRUE(r.TextsChanged);
  // Only the number is replaced; the name before it and the unit after it stay. The points on x *
  // x from 0 to 1 give 1/3.
  EXPECT_EQ(plot->PlotTextList[0]->theText.view(), "A= 0.3333 [m]");
  EXPECT_TRUE(r.Changed);
  const SmallRect& placed = plot->PlotTextList[1]->theRect;
  // Point 2 has x = 0.5 on an axis from 0 to 10, which is 0.05 of its length. The label starts 6
  // pixels to the right of that point.
  const Integer px = PlotWork.H0 + static_cast<Integer>(std::lround(0.05 * (PlotWork.HMax - PlotWork.H0)));
  EXPECT_EQ(placed.Left, px + 6);
  EXPECT_EQ(placed.Right, 999);
}

// Lookup and Arrays curves with columns named by position.
class PositionLinkedCurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlotServices();
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    plot = CreateMPRPtr();
  }
  void TearDown() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  // A table of the kind with columns a, b, c: row r holds r, 10 r, 100 r.
  MultipleTableRec* MakeTable(Integer kind, const std::string& name) {
    TTableStore* store = OpenTableStore(kind);
    MultipleTableRec* t = store->AddTable(name, 3, 0);
    const std::string titles[3] = {"a", "b", "c"};
    Extended scale = 1;
    for (int k = 0; k < 3; ++k, scale *= 10) {
      TDataLink* l = store->AppendColumn(t, kind == TableKindArrays ? "A[" + std::to_string(k + 1) + "]" : titles[k], k + 1);
      for (Integer r = 1; r <= 3; ++r) l->Data[static_cast<std::size_t>(r - 1)] = r * scale;
    }
    // The newest table is left selected, so a test that makes several has to select the one it
    // wants to change.
    store->SelectTable(static_cast<Integer>(store->Tables.size()));
    return t;
  }
  // The plot takes the new curve. Its points start as zeros, so a check has to load them before
  // they can be compared, and its axis names are taken from the columns at the given positions.
  PlotInfoRec* AddCurve(Integer kind, MultipleTableRec* t, SmallInt xCol, SmallInt yCol) {
    auto* c = new PlotInfoRec;
    c->PlotNo = static_cast<SmallInt>(plot->CurveCount() + 1);
    c->XScale = c->YScale = 1;
    c->TableNo = static_cast<SmallInt>(kind);
    c->MTRDataPtr = t;
    c->AxisVar[0] = xCol;
    c->AxisVar[1] = yCol;
    for (int i = 0; i < 2; ++i) c->AxisName[i] = ColumnTitleName(t->FirstLink ? NthColumn(t, i == 0 ? xCol : yCol) : nullptr).str();
    c->HotWire = true;
    c->FirstRun = 1;
    c->LastRun = 3;
    c->NPts = 3;
    c->XYData[0] = c->XYData[1] = {0, 0, 0};
    plot->AppendCurve(c);
    return c;
  }
  // Searches by the column's present position, not by its first number VarNo, and returns null
  // when no column has that position.
  static const TDataLink* NthColumn(const MultipleTableRec* t, Integer n) {
    for (const TDataLink* l = t->FirstLink; l; l = l->Next)
      if (l->Column == n) return l;
    return nullptr;
  }
  MultiplePlotRec* plot = nullptr;
};

TEST_F(PositionLinkedCurvesTest, LookupColumnsAreFoundByPositionNotByTheirFirstNumber) {
  MultipleTableRec* t = MakeTable(TableKindLookup, "Lookup 1");
  // Deleting the first column leaves b and c at positions 1, 2 with their
  // first numbers 2, 3.
  ASSERT_TRUE(TableStores[TableKindLookup]->DeleteColumn(1));
  // Makes sure that position and first number really differ; if they were equal, the test could
  // not tell which of them the lookup uses.
  ASSERT_NE(t->FirstLink->VarNo, t->FirstLink->Column);
  PlotInfoRec* c = AddCurve(TableKindLookup, t, 1, 2);
  LoadPlotWorkingCopy(1);
  EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
  // Positions 1 and 2 now hold b and c. A search by first number would take b for position 2 and
  // find nothing for 1.
  EXPECT_EQ(c->XYData[0], (std::vector<Extended>{10, 20, 30}));
  EXPECT_EQ(c->XYData[1], (std::vector<Extended>{100, 200, 300}));
}

TEST_F(PositionLinkedCurvesTest, MovingAColumnKeepsEachCurveOnItsData) {
  MultipleTableRec* lookup = MakeTable(TableKindLookup, "Lookup 1");
  MultipleTableRec* other = MakeTable(TableKindLookup, "Lookup 2");
  MultipleTableRec* arrays = MakeTable(TableKindArrays, "Arrays");
  PlotInfoRec* ab = AddCurve(TableKindLookup, lookup, 1, 2);
  PlotInfoRec* ca = AddCurve(TableKindLookup, lookup, 3, 1);
  PlotInfoRec* untouched = AddCurve(TableKindLookup, other, 1, 2);
  PlotInfoRec* arrayCurve = AddCurve(TableKindArrays, arrays, 1, 2);
  LoadPlotWorkingCopy(1);
  CheckHotWire(PlotWork, false);
  // The points as loaded before the move. After it they must be the same, although the column
  // positions have changed.
  const std::vector<Extended> before[4][2] = {{ab->XYData[0], ab->XYData[1]},
                                              {ca->XYData[0], ca->XYData[1]},
                                              {untouched->XYData[0], untouched->XYData[1]},
                                              {arrayCurve->XYData[0], arrayCurve->XYData[1]}};
  ASSERT_EQ(ab->XYData[1], (std::vector<Extended>{10, 20, 30}));

  // Column 2 before column 1 in the first Lookup table, and in the Arrays table.
  TTableStore* store = TableStores[TableKindLookup];
  // Making the second Lookup table left that one selected, and the move works on the selected
  // table.
  store->SelectTable(1);
  Reorder(*store, 2, 1);
  Reorder(*TableStores[TableKindArrays], 2, 1);
  // The order a, b, c becomes b, a, c, so positions 1 and 2 trade places and 3 stays: the curve on
  // a and b goes from 1, 2 to 2, 1, and the curve on c and a from 3, 1 to 3, 2.
  EXPECT_EQ(ab->AxisVar[0], 2);
  EXPECT_EQ(ab->AxisVar[1], 1);
  EXPECT_EQ(ca->AxisVar[0], 3);
  EXPECT_EQ(ca->AxisVar[1], 2);
  EXPECT_EQ(untouched->AxisVar[0], 1);  // another table: as it was
  EXPECT_EQ(arrayCurve->AxisVar[0], 2);
  EXPECT_EQ(arrayCurve->AxisName[0].view(), "A[1]");

  CheckHotWire(PlotWork, false);
  const PlotInfoRec* curves[4] = {ab, ca, untouched, arrayCurve};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(curves[k]->XYData[i], before[k][i]) << "curve " << k << " axis " << i;

  // The Arrays window's sort puts the columns back in name order.
  SortArraysColumns(*TableStores[TableKindArrays]);
  // The sort turns A[2], A[1], A[3] into A[1], A[2], A[3], and the curve's positions follow back
  // to 1 and 2.
  EXPECT_EQ(arrayCurve->AxisVar[0], 1);
  EXPECT_EQ(arrayCurve->AxisVar[1], 2);
}

}  // namespace

namespace {

TEST_F(PositionLinkedCurvesTest, InsertedAndDeletedColumnsKeepEachCurveOnItsData) {
  MultipleTableRec* t = MakeTable(TableKindLookup, "Lookup 1");
  PlotInfoRec* bc = AddCurve(TableKindLookup, t, 2, 3);
  PlotInfoRec* ab = AddCurve(TableKindLookup, t, 1, 2);
  LoadPlotWorkingCopy(1);
  CheckHotWire(PlotWork, false);
  const std::vector<Extended> bcY = bc->XYData[1], abX = ab->XYData[0];
  TTableStore* store = TableStores[TableKindLookup];

  // Two new columns after a: b and c move to 4 and 5.
  std::string name;
  ASSERT_TRUE(store->InsertLookupColumn(1, 2, name));
  // The order is now a, two new columns, b, c. Position 1 lies before the insertion and does not
  // move.
  EXPECT_EQ(bc->AxisVar[0], 4);
  EXPECT_EQ(bc->AxisVar[1], 5);
  EXPECT_EQ(ab->AxisVar[1], 4);
  CheckHotWire(PlotWork, false);
  EXPECT_EQ(bc->XYData[1], bcY);

  // Removing the two again, then column a: the curve on a keeps its points.
  ASSERT_TRUE(store->InsertLookupColumn(1, -2, name));
  EXPECT_EQ(bc->AxisVar[0], 2);
  ASSERT_TRUE(store->DeleteColumn(1));
  EXPECT_EQ(bc->AxisVar[0], 1);
  EXPECT_EQ(bc->AxisVar[1], 2);
  // Position 0 means that the curve's column is gone. The next check has nothing to load for this
  // axis and leaves the points as they were.
  EXPECT_EQ(ab->AxisVar[0], 0);
  CheckHotWire(PlotWork, false);
  EXPECT_EQ(bc->XYData[1], bcY);
  EXPECT_EQ(ab->XYData[0], abX);
}

}  // namespace
