/*
 * Checks the text form of a contour plot set-up in both directions: choices are written as a
 * NEWCONTOURPLOT line, read into a request, applied to fresh state and controls, and plotted.
 * Reading and applying fail separately, the first on the wording of the line, the second on names
 * the open tables lack. Both tests work on lookup tables that the fixture builds anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "macro/ContourMacroLines.h"
#include "plots/PlotWindowState.h"
#include "plots/XYZPlotSetup.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"

namespace {

// "Bowl Data" is the second table, so a replay has to find tab 1 by name and cannot pass by
// staying on the first tab.
class ContourMacroLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    ResetXYZSetupMemory();
    TTableStore* store = OpenTableStore(TableKindLookup);
    store->AddTable("Other", 3, 1);
    MultipleTableRec* t = store->AddTable("Bowl Data", 49, 0);
    // The carriage return and unit in the second title test that a two-line heading still leads
    // back to column 1.
    const char* titles[3] = {"px", "py\r[m]", "Height"};
    TDataLink* l[3];
    for (int k = 0; k < 3; ++k) l[k] = store->AppendColumn(t, titles[k], 0);
    for (int r = 0; r < 49; ++r) {
      // A 7 x 7 lattice from -2 to 2 in steps of 2/3, x by the quotient and y by the remainder:
      // row 10 gives u = -4/3, v = 0 and a height of 16/9. Heights run from 0 at row 24 to 8 at
      // the corners.
      const Extended u = -2 + (r / 7) * 4.0L / 6, v = -2 + (r % 7) * 4.0L / 6;
      l[0]->Data[static_cast<std::size_t>(r)] = u;
      l[1]->Data[static_cast<std::size_t>(r)] = v;
      l[2]->Data[static_cast<std::size_t>(r)] = u * u + v * v;
    }
  }
  void TearDown() override {
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    ResetXYZSetupMemory();
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  RecordingUi ui;
  // Must stay below ui, from which it is initialised: members are built in this order and
  // destroyed in reverse.
  ScopedUiHost uiHost{ui};
};

TEST_F(ContourMacroLineTest, RecordedLinesReplayIntoTheSameChoices) {
  for (XYZPlotKind kind :
       {XYZPlotKind::Lines, XYZPlotKind::Bands, XYZPlotKind::Gradient, XYZPlotKind::Surface, XYZPlotKind::Points}) {
    ContourSetupState s;
    s.TN = TableKindLookup;
    s.SelectTab(1);
    ContourSetupControls c;
    c.TableTab = 1;
    c.XItem = 0, c.YItem = 1, c.ZItem = 2;
    c.Kind = kind;
    c.Legend = kind != XYZPlotKind::Lines;
    // 101 is the highest resolution the reader takes, as 102 is refused in the test below; 0 is
    // the lowest.
    c.Resolution = kind == XYZPlotKind::Surface ? 101 : 0;
    c.MinX = c.MinY = "-2", c.MaxX = c.MaxY = "2", c.MinZ = "0.5", c.MaxZ = "8", c.IntervalZ = "0.5";
    // Index 0 is x, 1 is y and 2 is z. The y minimum is left unmarked although it has text, so the
    // replay must bring back MaxChanged[1] but not MinChanged[1].
    s.MinChanged[0] = s.MaxChanged[0] = s.MaxChanged[1] = s.IntChanged[2] = true;
    const std::string line = ContourMacroLine(s, c, "'Bowl Data'");

    ContourMacroRequest r;
    std::string problem;
    ASSERT_TRUE(ReadContourMacroLine(line, r, problem)) << line << ": " << problem;
    ContourSetupState replayed;
    ContourSetupControls rc;
    ASSERT_TRUE(ApplyContourMacroRequest(r, replayed, rc, problem)) << problem;
    EXPECT_EQ(rc.TableTab, 1) << line;
    EXPECT_EQ(rc.XItem, 0);
    EXPECT_EQ(rc.YItem, 1);
    EXPECT_EQ(rc.ZItem, 2);
    EXPECT_EQ(rc.Kind, kind) << line;
    EXPECT_EQ(rc.Legend, c.Legend);
    EXPECT_EQ(rc.Resolution, c.Resolution);
    EXPECT_EQ(rc.MinX, "-2");
    EXPECT_EQ(rc.MaxY, "2");
    EXPECT_EQ(rc.IntervalZ, "0.5");
    EXPECT_TRUE(replayed.MaxChanged[1]);
    EXPECT_FALSE(replayed.MinChanged[1]);
    // The replay makes the plot and, as a macro, records nothing; pressed in
    // the dialog, the same choices record the same line again.
    rc.MinY = "-2", rc.MaxX = "2", rc.MinZ = "0.5", rc.MaxZ = "8";
    rc.LastRow = 49;
    std::vector<std::string> recorded;
    // The hook refers to a local of this loop pass, so it has to be cleared before the pass ends.
    // The checks in between are EXPECTs, which let a failing run still reach the two restoring
    // lines.
    MacroMemoAddHook = [&recorded](const std::string& l) { recorded.push_back(l); };
    const Boolean held = MacroRecording;
    MacroRecording = true;
    EXPECT_TRUE(ContourSetupOk(replayed, rc, ContourSetupHost{}).PlotMade) << line;
    EXPECT_TRUE(recorded.empty()) << line;
    // With the flag cleared, the same choices count as pressed in the dialog. Both runs share one
    // list, so exactly one line is expected in it.
    replayed.MacroRunning = false;
    EXPECT_TRUE(ContourSetupOk(replayed, rc, ContourSetupHost{}).PlotMade) << line;
    MacroRecording = held;
    MacroMemoAddHook = nullptr;
    EXPECT_EQ(recorded, std::vector<std::string>{line});
  }
}

TEST_F(ContourMacroLineTest, MalformedLinesAreRefusedWithTheirFault) {
  struct Case {
    const char* line;
    const char* problem;
  };
  // The expected text quotes the faulty option as it was written. The two resolutions lie just
  // outside the range 0 to 101.
  for (const Case& k : std::vector<Case>{
           {"NEWPLOT  TABLE='Bowl Data'", "not a NEWCONTOURPLOT line"},
           {"NEWCONTOURPLOT  X=px  Y=py  Z=Height", "no TABLE"},
           {"NEWCONTOURPLOT  TABLE='Bowl Data'  TYPE=Cones", "TYPE=Cones"},
           {"NEWCONTOURPLOT  TABLE='Bowl Data'  LEGEND=MAYBE", "LEGEND=MAYBE"},
           {"NEWCONTOURPLOT  TABLE='Bowl Data'  RESOLUTION=102", "RESOLUTION=102"},
           {"NEWCONTOURPLOT  TABLE='Bowl Data'  RESOLUTION=-1", "RESOLUTION=-1"},
           {"NEWCONTOURPLOT  COLOR=2  TABLE='Bowl Data'", "unknown option COLOR=2"},
       }) {
    ContourMacroRequest r;
    std::string problem;
    EXPECT_FALSE(ReadContourMacroLine(k.line, r, problem)) << k.line;
    EXPECT_EQ(problem, k.problem) << k.line;
  }
  // A table or column that is not there.
  ContourMacroRequest r;
  std::string problem;
  ContourSetupState s;
  ContourSetupControls c;
  // Reading succeeds for a table that does not exist, because names are looked up only when the
  // request is applied.
  ASSERT_TRUE(ReadContourMacroLine("NEWCONTOURPLOT  TABLE='Gone'  X=px  Y=py  Z=Height", r, problem));
  EXPECT_FALSE(ApplyContourMacroRequest(r, s, c, problem));
  EXPECT_EQ(problem, "no table named Gone");
  // The lower-case name still finds "Bowl Data": the fault reported is the column, not the table.
  ASSERT_TRUE(ReadContourMacroLine("NEWCONTOURPLOT  TABLE='bowl data'  X=px  Y=pz  Z=Height", r, problem));
  EXPECT_FALSE(ApplyContourMacroRequest(r, s, c, problem));
  EXPECT_EQ(problem, "no column named pz");
}

}  // namespace
