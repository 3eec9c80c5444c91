#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "compiler/BlockVariables.h"
#include "plots/PlotWindowState.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"
#include "windows/PlotSetup.h"

namespace {

constexpr Extended E = NotSetValue;

class PlotSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    for (const char* name : {"x", "y", "z", "s$"}) AddVariable(name);
    BlockVariableAt(MainBlock, 4)->isStringVar = true;
  }
  void TearDown() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  // A table of kind with one column per list of values (rows = the longest);
  // Parametric columns are the variables 1, 2, ...
  MultipleTableRec* Table(Integer kind, const std::string& name, const std::vector<std::vector<Extended>>& columns,
                          const std::vector<std::string>& titles = {}) {
    TTableStore* store = OpenTableStore(kind);
    std::size_t rows = 0;
    for (const auto& c : columns) rows = std::max(rows, c.size());
    MultipleTableRec* t = store->AddTable(name, static_cast<Integer>(rows), 0);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string title = i < titles.size() ? titles[i] : "c" + std::to_string(i + 1);
      TDataLink* l = store->AppendColumn(t, title, kind == TableKindParametric ? static_cast<Integer>(i) + 1 : 0);
      for (std::size_t r = 0; r < columns[i].size(); ++r) l->Data[r] = columns[i][r];
    }
    return t;
  }
  PlotSetupState s;
  RecordingUi ui;
  ScopedUiHost uiHost{ui};
};

TEST_F(PlotSetupTest, ColumnsRowsAndSmoothingOfEachKind) {
  Table(TableKindLookup, "L", {{1, 2, 3, E}, {5, 4, 3, E}, {1, 1, 2, E}}, {"t\r[s]", "v", "w"});
  s.TN = TableKindLookup;
  s.Columns = PlotSetupColumns(TableKindLookup);
  ASSERT_EQ(s.Columns.size(), 3u);
  EXPECT_EQ(s.Columns[0].Name, "t");
  EXPECT_EQ(s.Columns[0].Units, "[s]");
  EXPECT_EQ(s.Columns[1].VarNo, 2);
  // The empty last row is not proposed; the spins cover what is.
  SetRows(s);
  EXPECT_EQ(s.FirstPt, 1);
  EXPECT_EQ(s.LastPt, 3);
  EXPECT_EQ(s.SpinMax, 3);
  // Strictly rising or falling X only.
  Table(TableKindLookup, "M", {{1, 2, 3}, {5, 4, 3}, {1, 1, 2}, {1, 3, 2}});
  for (auto [col, ok] : std::vector<std::pair<Integer, bool>>{{1, true}, {2, true}, {3, false}, {4, false}, {9, true}})
    EXPECT_EQ(OktoSmooth(s, col), ok) << col;
  s.isBarPlot = true;
  EXPECT_FALSE(OktoSmooth(s, 1));

  // Parametric columns are variables: names, the string flag, the last run range.
  MultipleTableRec* p = Table(TableKindParametric, "Table 1", {{1, 2, 3, 4, 5}, {1, 4, 9, 16, 25}, {}, {}});
  p->FirstR = 2;
  p->LastR = 4;
  s.TN = TableKindParametric;
  const std::vector<PlotSetupColumn> pc = PlotSetupColumns(TableKindParametric);
  ASSERT_EQ(pc.size(), 4u);
  EXPECT_EQ(pc[1].Name, "y");
  EXPECT_EQ(pc[1].VarNo, 2);
  EXPECT_TRUE(pc[3].IsText);
  SetRows(s);
  EXPECT_EQ(s.FirstPt, 2);
  EXPECT_EQ(s.LastPt, 4);
  EXPECT_EQ(s.SpinMax, 5);

  // Arrays rows are array indices.
  MultipleTableRec* a = Table(TableKindArrays, "Arrays", {{7, 8, 9}});
  a->MinArrayNumber = 0;
  TableStores[TableKindArrays]->SelectTable(1);
  s.TN = TableKindArrays;
  SetRows(s);
  EXPECT_EQ(s.FirstPt, 0);
  EXPECT_EQ(s.LastPt, 2);
  EXPECT_EQ(s.SpinMin, 0);

  // No table of the kind: nothing to offer.
  EXPECT_TRUE(PlotSetupColumns(TableKindIntegral).empty());
}

TEST_F(PlotSetupTest, ProposedLimitsComeFromEveryRowOfTheChosenColumns) {
  Table(TableKindParametric, "Table 1", {{0.3, 50, 97}, {-3.2, 41, 0}, {E, E, E}});
  s.TN = TableKindParametric;
  SetRows(s);
  AxisScaleProposal x = MinMax(s, 0, {0}, false);
  EXPECT_EQ(x.Min, 0);
  EXPECT_EQ(x.Max, 100);
  EXPECT_EQ(x.MajorTicks, 5);
  EXPECT_EQ(s.tIntervalV[0], 20);
  AxisScaleProposal y = MinMax(s, 1, {1}, false);
  EXPECT_EQ(y.Min, -10);
  EXPECT_EQ(y.Max, 50);
  EXPECT_EQ(y.MajorTicks, 6);
  EXPECT_EQ(s.tMinV[1], -10);
  EXPECT_EQ(s.MajorTicksMacro, 6);
  EXPECT_EQ(s.tIntervalV[1], 10);
  // Several Y columns: the range of all of them.
  y = MinMax(s, 1, {1, 0}, false);
  EXPECT_LE(y.Min, -3.2L);
  EXPECT_EQ(y.Max, 100);
  // A log axis in decades; an empty column is "No data." and keeps the marker.
  EXPECT_NEAR(static_cast<double>(MinMax(s, 0, {0}, true).Min), 0.1, 1e-12);
  EXPECT_TRUE(MinMax(s, 1, {2}, false).NoData);
  EXPECT_EQ(s.tMinV[1], E);
  // A polar radius starts at 0.
  s.isPolarPlot = true;
  EXPECT_EQ(MinMax(s, 1, {0}, false).Min, 0);
}

TEST_F(PlotSetupTest, ExistingScalesOfAnOverlay) {
  MultiplePlotRec* plot = CreateMPRPtr();
  auto add = [plot](SmallInt xScale, SmallInt yScale, Extended yMax, Byte style) {
    auto* c = new PlotInfoRec;
    c->XScale = xScale;
    c->YScale = yScale;
    c->MaxV[0] = 10;
    c->MaxV[1] = yMax;
    c->MajorTicks[1] = 4;
    c->Style[1] = style;
    c->PlotDigits[1] = 2;
    c->TableNo = TableKindLookup;
    plot->AppendCurve(c);
    return c;
  };
  add(1, 1, 100, 1);
  add(1, 2, 5, 4);
  PlotInfoRec* last = add(1, 2, 7, 0);
  s.MPRPtr = plot;
  EXPECT_EQ(ReadExistingScales(s), last);
  EXPECT_EQ(s.StartPlotNo, 4);
  EXPECT_EQ(s.TN, TableKindLookup);
  EXPECT_FALSE(s.HasX2Scale);
  EXPECT_TRUE(s.HasY2Scale);
  EXPECT_EQ(s.YScaleInd, 2);
  EXPECT_EQ(s.YScaleMax[0], 100);
  EXPECT_EQ(s.YScaleMax[1], 5);  // the first curve on the right scale holds it
  EXPECT_EQ(s.YScaleForm[0].Style, 1);
  EXPECT_EQ(s.YScaleForm[1].Style, 3);  // a text style reads as automatic
  EXPECT_EQ(s.YScaleTicks[1], 4);
}

TEST_F(PlotSetupTest, MinorTicksDivideTheIntervalIntoOneDigitSteps) {
  struct Case {
    Extended interval;
    Integer major, minor;
  };
  for (const Case& c : {Case{20, 5, 4}, Case{3, 5, 5}, Case{10, 5, 4}, Case{0.02, 8, 1}, Case{0.7, 5, 6},
                        Case{0.13, 3, 1}})
    EXPECT_EQ(MinorTicksFor(c.interval, c.major), c.minor) << c.interval;
}

}  // namespace
