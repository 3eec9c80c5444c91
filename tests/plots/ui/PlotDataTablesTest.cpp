// Get Data: plot curves as new two-column Lookup tables named by the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "core/ModelLifecycle.h"
#include "plots/ui/PlotDataTables.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/WindowHost.h"

namespace {

class PlotDataTablesTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CloseAllTableStores();
    main->SyncTableWindows(TableKindLookup, false);
    RunningProgramTest::TearDown();
  }

  static PlotInfoRec Curve(std::vector<Extended> x, std::vector<Extended> y, const char* xName, const char* yName) {
    PlotInfoRec c;
    c.NPts = static_cast<SmallInt>(x.size());
    c.XYData[0] = std::move(x);
    c.XYData[1] = std::move(y);
    c.AxisName[0] = xName;
    c.AxisName[1] = yName;
    return c;
  }

  // Name, column titles and cells (row by row, X then Y) of Lookup table id.
  struct Dump {
    std::string name, xTitle, yTitle;
    std::vector<Extended> cells;
  };
  static Dump TableDump(Integer id) {
    Dump d;
    const MultipleTableRec* t = TableStores[TableKindLookup]->Table(id);
    if (!t || !t->FirstLink || !t->FirstLink->Next) return d;
    TableStores[TableKindLookup]->MultipleTableRefresh();
    const TDataLink* x = t->FirstLink;
    const TDataLink* y = x->Next;
    d.name = t->Name.str();
    d.xTitle = x->Title.str();
    d.yTitle = y->Title.str();
    for (Integer r = 1; r <= t->NR; ++r) {
      d.cells.push_back(x->Data[static_cast<std::size_t>(r - 1)]);
      d.cells.push_back(y->Data[static_cast<std::size_t>(r - 1)]);
    }
    return d;
  }

  std::size_t Sounds() const { return ui.played.size() + static_cast<std::size_t>(ui.beeps); }
};

TEST_F(PlotDataTablesTest, EachNamedCurveBecomesATableTheLastCurveFirst) {
  const PlotInfoRec a = Curve({1, 2, 3}, {10, 20, 30}, " ", "P");
  const PlotInfoRec b = Curve({5}, {6}, "s", "");
  DocumentUnchanged = true;
  dialogs.Inputs = {"  Second", "First"};
  EXPECT_TRUE(DumpPlotCurvesToTables(main.get(), {&a, &b}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  TTableStore* store = TableStores[TableKindLookup];
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->Tables.size(), 2u);
  const Dump second = TableDump(1), first = TableDump(2);
  EXPECT_EQ(second.name, "Second");
  EXPECT_EQ(second.xTitle, "s");
  EXPECT_EQ(second.yTitle, "Y");  // no name: the axis letter
  EXPECT_EQ(second.cells, (std::vector<Extended>{5, 6}));
  EXPECT_EQ(first.name, "First");
  EXPECT_EQ(first.xTitle, "X");
  EXPECT_EQ(first.yTitle, "P");
  EXPECT_EQ(first.cells, (std::vector<Extended>{1, 10, 2, 20, 3, 30}));
  EXPECT_EQ(store->MultipleTableID, 2);
  EXPECT_FALSE(DocumentUnchanged);
  auto* window = qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(TableKindLookup)]);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible);
  EXPECT_EQ(window->TabCaptions(), (std::vector<std::string>{"Second", "First"}));
}

// A taken name (any case) is refused with the input-error sound and the
// other curves still go; an empty or cancelled name skips its curve; a
// missing curve ends the export.
TEST_F(PlotDataTablesTest, TakenEmptyAndCancelledNamesSkipTheirCurve) {
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Taken", 2, 2), nullptr);
  main->SyncTableWindows(TableKindLookup, false);
  const PlotInfoRec a = Curve({1}, {2}, "x", "y"), b = Curve({3}, {4}, "x", "y"), c = Curve({5}, {6}, "x", "y");
  const std::size_t sounds = Sounds();
  dialogs.Inputs = {"TAKEN", "", "Fresh"};
  EXPECT_TRUE(DumpPlotCurvesToTables(main.get(), {&a, &b, &c}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  EXPECT_GT(Sounds(), sounds);
  ASSERT_EQ(TableStores[TableKindLookup]->Tables.size(), 2u);
  EXPECT_EQ(TableDump(2).name, "Fresh");
  EXPECT_EQ(TableDump(2).cells, (std::vector<Extended>{1, 2}));

  // No name given: nothing exported, the caller's dialog stays.
  dialogs.Inputs = {"   ", ""};
  EXPECT_FALSE(DumpPlotCurvesToTables(main.get(), {&a, &b}));
  EXPECT_EQ(TableStores[TableKindLookup]->Tables.size(), 2u);

  // The walk from the last curve stops at a missing one.
  dialogs.Inputs = {"Last"};
  EXPECT_TRUE(DumpPlotCurvesToTables(main.get(), {&a, nullptr, &c}));
  EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  ASSERT_EQ(TableStores[TableKindLookup]->Tables.size(), 3u);
  EXPECT_EQ(TableDump(3).cells, (std::vector<Extended>{5, 6}));
}

}  // namespace
