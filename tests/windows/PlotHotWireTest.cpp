/*
 * Checks that plotted curves stay in step with the table they were drawn from. The fixture links
 * one curve to a parametric table and loads the plot into the global PlotWork; the tests then
 * change the table or the curve and call CheckHotWire, which reloads points, rescales automatic
 * axes and refreshes integral texts and point labels. Its result tells whether anything changed,
 * and the new values are read from the curve itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "plots/PlotWindowState.h"
#include "tables/TableStore.h"
#include "windows/PlotHotWire.h"

namespace {

// The raw pointers are only for reaching the records. The plot takes the curve and the store holds
// the table, so the tests do not delete them one by one.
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
      // Runs count from 1 and Data from 0; y becomes 1, 4, 9.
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
    // These differ from the table's 1, 4, 9 on purpose, so that the first check has something to
    // reload.
    curve->XYData[1] = {0, 0, 0};
    curve->MinV[0] = 0;
    curve->MaxV[0] = 10;
    curve->MinV[1] = 0;
    curve->MaxV[1] = 10;
    plot->AppendCurve(curve);
    // The working copy is loaded last, once the curve is complete and part of the plot.
    LoadPlotWorkingCopy(1);
  }
  void TearDown() override {
    // Plots go before the tables, since the curve points at a table record.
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
  EXPECT_EQ(curve->XYData[1][0], 1);

  // The left Y axis follows the data with automatic scaling.
  PlotWork.PlotWInfo.AutoAxisScaling[2] = true;
  // The largest value fits the new scale exactly: 9 intervals of 20 make 180.
  y->Data = {0, 90, 180};
  EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
  EXPECT_EQ(curve->MinV[1], 0);
  EXPECT_EQ(curve->MaxV[1], 180);
  EXPECT_EQ(curve->MajorTicks[1], 9);
  EXPECT_EQ(curve->Interval[1], 20);
}

TEST_F(PlotHotWireTest, AllRowsCurvesGrowAndOddRangesAreLeftAlone) {
  curve->PlotAllRowsinTable = true;
  store->SelectTable(1);
  // A fourth filled row: the curve takes it.
  ASSERT_TRUE(store->InsertDeleteRows(3, 1));
  // The columns are fetched again because the row was inserted after the fixture stored its
  // pointers.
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
  EXPECT_FALSE(CheckHotWire(PlotWork, false).Changed);
  EXPECT_EQ(curve->XYData[1], held);
}

TEST_F(PlotHotWireTest, ATableThatLeftItsListIsFoundByNameNeverRead) {
  // This first check stores the table's name in the curve, the only link left once the record is
  // gone.
  CheckHotWire(PlotWork, false);
  EXPECT_EQ(curve->LinkedTableName, "Table 1");
  // The table goes and comes back as a new record with the same name.
  MultipleTableRec* again = store->AddTable("TABLE 1", 3, 0);
  TDataLink* x2 = store->AppendColumn(again, "x", 1);
  TDataLink* y2 = store->AppendColumn(again, "y", 2);
  x2->Data = {1, 2, 3};
  y2->Data = {7, 7, 7};
  store->Tables.erase(store->Tables.begin());
  // Erasing took the table off the list; this owner now frees it. The curve's MTRDataPtr then
  // points at freed memory, so the check may compare it with the list but not follow it. The name
  // matches without regard to case.
  TableRecPtr gone(table);
  gone.reset();
  EXPECT_TRUE(CheckHotWire(PlotWork, false).Changed);
  EXPECT_EQ(curve->MTRDataPtr, again);
  EXPECT_EQ(curve->PlotTableID, 1);
  EXPECT_EQ(curve->XYData[1], (std::vector<Extended>{7, 7, 7}));
}

TEST_F(PlotHotWireTest, IntegralTextsAndPointLabels) {
  PlotInfoRec c;
  c.NPts = 5;
  c.XYData[0] = {0, 0.5L, 1, 1.5L, 2};
  c.XYData[1] = {0, 0.25L, 1, 2.25L, 4};
  // The points lie on x^2 from 0 to 2, with the exact area 8/3. Straight lines between them would
  // give 2.75.
  EXPECT_EQ(CurveIntegralText(c), "2.667");
  c.NPts = 4;
  c.XYData[0] = {0, 1, 2, 3};
  c.XYData[1] = {0, 1, 8, 27};
  // Three intervals of x^3 must also come out exact, 81/4; straight lines would give 22.5.
  EXPECT_EQ(CurveIntegralText(c), "20.25");
  c.NPts = 1;
  EXPECT_EQ(CurveIntegralText(c), "0");

  curve->XYData[0] = {0, 0.5L, 1};
  curve->XYData[1] = {0, 0.25L, 1};
  // With the link off, the points set above are not overwritten from the table.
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
  // Only the number is replaced; the "A=" in front and the unit behind it stay. The area under x^2
  // from 0 to 1 is 1/3.
  EXPECT_EQ(plot->PlotTextList[0]->theText.view(), "A= 0.3333 [m]");
  EXPECT_TRUE(r.Changed);
  const SmallRect& placed = plot->PlotTextList[1]->theRect;
  // Point 2 has x = 0.5 on an axis from 0 to 10, which is 0.05 of the plot's width from H0.
  const Integer px = PlotWork.H0 + static_cast<Integer>(std::lround(0.05 * (PlotWork.HMax - PlotWork.H0)));
  EXPECT_EQ(placed.Left, px + 6);
  EXPECT_EQ(placed.Right, 999);
}

}  // namespace
