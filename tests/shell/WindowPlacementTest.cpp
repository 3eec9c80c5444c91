#include <gtest/gtest.h>

#include "core/Folders.h"
#include "core/ServiceState.h"
#include "documents/DefaultsFile.h"
#include "shell/WindowPlacement.h"
#include "support/TempFolder.h"

namespace {

bool Same(const PlacementRec& a, const PlacementRec& b) {
  return a.State == b.State && a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

TEST(WindowPlacement, ParseReadsTheSecondLineAndIgnoresEmptySizes) {
  auto p = ParsePlacementText("1\r\n0 10 20 800 600\r\n");
  ASSERT_TRUE(p);
  EXPECT_TRUE(Same(*p, PlacementRec{0, 10, 20, 800, 600}));
  EXPECT_TRUE(Same(*ParsePlacementText("7\n1 -5 -6 300 200"), PlacementRec{1, -5, -6, 300, 200}));
  for (const char* bad : {"", "1", "1\r\n", "1\r\n0 10 20 0 600", "1\r\n0 10 20 800 -1", "1\r\n0 10 20 800",
                          "1\r\nzero 10 20 800 600"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParsePlacementText(bad));
  }
  const PlacementRec r{2, -3, 4, 640, 480};
  EXPECT_EQ(PlacementText(r), "1\r\n2 -3 4 640 480\r\n");
  EXPECT_TRUE(Same(*ParsePlacementText(PlacementText(r)), r));
}

TEST(WindowPlacement, ClampKeepsTheWindowOnItsMonitor) {
  const ScreenRect monitor{0, 0, 1280, 1024};
  struct Case {
    PlacementRec in, out;
  };
  const Case cases[] = {
      {{0, 100, 50, 800, 600}, {0, 100, 50, 800, 600}},
      {{0, -40, 50, 800, 600}, {0, 0, 50, 800, 600}},      // left of the monitor
      {{0, 1500, 50, 400, 300}, {0, 0, 50, 400, 300}},     // beyond its right edge
      {{0, 100, 50, 1600, 600}, {0, 0, 50, 1280, 600}},    // wider than the monitor
      {{0, 100, 500, 800, 700}, {0, 100, 0, 800, 944}},    // lower edge below the monitor
      {{0, 100, -260, 800, 600}, {0, 100, 0, 800, 600}},   // title bar above the monitor
  };
  for (const Case& c : cases) {
    PlacementRec got = ClampPlacementToMonitor(c.in, monitor);
    EXPECT_TRUE(Same(got, c.out)) << got.Left << " " << got.Top << " " << got.Width << " " << got.Height;
  }
  // A second monitor to the right keeps the window on it.
  PlacementRec second = ClampPlacementToMonitor({0, 1300, 0, 2000, 500}, ScreenRect{1280, 0, 1920, 1080});
  EXPECT_TRUE(Same(second, PlacementRec{0, 1280, 0, 1920, 500}));
}

TEST(WindowPlacement, FirstStartTakesFourFifthsOfTheMonitorCentred) {
  EXPECT_TRUE(Same(FirstStartPlacement({0, 0, 1600, 1000}), PlacementRec{0, 160, 100, 1280, 800}));
  // A second monitor, its free area below a panel.
  EXPECT_TRUE(Same(FirstStartPlacement({1600, 40, 1920, 1040}), PlacementRec{0, 1600 + 192, 40 + 104, 1536, 832}));
  // A small monitor: the window's own size as far as the monitor holds it.
  EXPECT_TRUE(Same(FirstStartPlacement({0, 0, 800, 600}, 1000, 560), PlacementRec{0, 0, 20, 800, 560}));
}

TEST(WindowPlacement, ChildWindowsCascadeInsideTheClient) {
  // Each shown window one caption lower and further right; none piles on another.
  for (Integer i = 0; i < 4; ++i) {
    const ScreenRect r = CascadeChildRect(i, 24, 500, 400, 1200, 800);
    EXPECT_EQ(r.Left, 24 * i);
    EXPECT_EQ(r.Top, 24 * i);
    EXPECT_EQ(r.Width, 500);
    EXPECT_EQ(r.Height, 400);
  }
  struct Case {
    Integer index, width, height, clientWidth, clientHeight;
  };
  const Case cases[] = {
      {1, 2000, 1500, 1200, 800},  // larger than the client
      {0, 0, 0, 900, 600},         // no size of its own
      {50, 500, 400, 1200, 800},   // the cascade starts over
      {3, 500, 400, 60, 40},       // a tiny client
      {-2, 500, 400, 1200, 800},
  };
  for (const Case& c : cases) {
    const ScreenRect r = CascadeChildRect(c.index, 24, c.width, c.height, c.clientWidth, c.clientHeight);
    EXPECT_GE(r.Left, 0) << c.index;
    EXPECT_GE(r.Top, 0) << c.index;
    EXPECT_GE(r.Width, 1) << c.index;
    EXPECT_GE(r.Height, 1) << c.index;
    EXPECT_LE(r.Left + r.Width, std::max<Integer>(c.clientWidth, 1)) << c.index;
    EXPECT_LE(r.Top + r.Height, std::max<Integer>(c.clientHeight, 1)) << c.index;
  }
  const ScreenRect own = CascadeChildRect(0, 24, 0, 0, 900, 600);
  EXPECT_EQ(own.Width, 600);
  EXPECT_EQ(own.Height, 400);
}

TEST(WindowPlacement, ChildCornerLimitsOnlyTheLowerAndRightEdges) {
  Integer left = 950, top = 700;
  ClampChildCorner(left, top, 1000, 600);
  EXPECT_EQ(left, 904);
  EXPECT_EQ(top, 528);
  left = -20;
  top = -10;
  ClampChildCorner(left, top, 1000, 600);
  EXPECT_EQ(left, -20);
  EXPECT_EQ(top, -10);
}

class PlacementFile : public testing::Test {
 protected:
  void SetUp() override {
    heldFolder_ = ProgramFolder;
    ProgramFolder = temp_.MakeFolder("program");
    ProgramFolderWritable = true;
    MacroStart = false;
  }
  void TearDown() override {
    ProgramFolder = heldFolder_;
    MacroStart = false;
  }
  TempFolder temp_;
  ScopedConfigHome config_{temp_};
  std::string heldFolder_;
};

TEST_F(PlacementFile, ExitWritesReadsAndDeletes) {
  UpdatePlacementFileAtExit(PlacementRec{0, 5, 6, 700, 500});
  EXPECT_EQ(temp_.Read("config/zov/ZOV.ini"), "1\r\n0 5 6 700 500\r\n");
  auto read = ReadPlacementFile();
  ASSERT_TRUE(read);
  EXPECT_TRUE(Same(*read, PlacementRec{0, 5, 6, 700, 500}));

  // A maximised window (or a hidden or unattended start) leaves no file.
  UpdatePlacementFileAtExit(std::nullopt);
  EXPECT_FALSE(ReadPlacementFile());

  // A file shipped in the program folder goes too.
  temp_.Write("program/ZOV.ini", "1\r\n0 1 2 300 300\r\n");
  EXPECT_TRUE(ReadPlacementFile());
  UpdatePlacementFileAtExit(std::nullopt);
  EXPECT_FALSE(ReadPlacementFile());
}

TEST_F(PlacementFile, NothingHappensUnattendedOrWithoutWriteAccess) {
  UpdatePlacementFileAtExit(PlacementRec{0, 5, 6, 700, 500});
  MacroStart = true;
  UpdatePlacementFileAtExit(std::nullopt);
  EXPECT_TRUE(ReadPlacementFile());
  MacroStart = false;
  ProgramFolderWritable = false;
  UpdatePlacementFileAtExit(PlacementRec{0, 9, 9, 300, 300});
  EXPECT_EQ(ReadPlacementFile()->Left, 5);
}

}  // namespace
