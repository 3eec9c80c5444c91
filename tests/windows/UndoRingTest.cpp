#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/UndoRing.h"

namespace {

// A pane whose "rich text" is its text and a format tag, so that a restore
// can be seen to bring both back.
class FakePane : public TUndoPane {
 public:
  std::string Text;
  std::string Format = "plain";
  Integer First = 0, Start = 0, Length = 0;
  bool FailSave = false, FailLoad = false;
  int Suspended = 0;

  Boolean SaveRichText(std::string& out) override {
    if (FailSave) return false;
    out = Format + "|" + Text;
    return true;
  }
  Boolean LoadRichText(const std::string& data) override {
    if (FailLoad) return false;
    auto bar = data.find('|');
    if (bar == std::string::npos) return false;
    Format = data.substr(0, bar);
    Text = data.substr(bar + 1);
    return true;
  }
  Integer FirstVisibleLine() const override { return First; }
  void ScrollLines(Integer lines) override { First += lines; }
  Integer SelStart() const override { return Start; }
  Integer SelLength() const override { return Length; }
  void SetSelection(Integer start, Integer length) override {
    Start = start;
    Length = length;
  }
  void SuspendUpdates(Boolean on) override { Suspended += on ? 1 : -1; }
};

class UndoRingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateUndoRing(16)); }
  void TearDown() override { FreeUndoRing(); }

  // Stores a snapshot of the pane's present text, then types the next text.
  void Snapshot(const std::string& now, const std::string& next) {
    pane.Text = now;
    ASSERT_TRUE(SaveUndoSnapshot(pane));
    pane.Text = next;
  }

  FakePane pane;
};

TEST_F(UndoRingTest, UndoAndRedoWalkTheThreeTexts) {
  Snapshot("S0", "S1");
  Snapshot("S1", "S2");

  struct Step {
    Integer direction;  // 1 undo, 0 redo
    const char* text;
    bool canUndo, canRedo;
  };
  const Step steps[] = {
      {1, "S1", true, true},   // stores S2 first
      {1, "S0", false, false},  // back at the start: neither is offered
      {0, "S1", true, false},  // redo called nevertheless (the menu test stays off here)
      {0, "S2", true, false},
      {0, "S2", true, false},  // nothing further to redo
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    EXPECT_TRUE(RestoreUndoSnapshot(pane, s.direction));
    EXPECT_EQ(pane.Text, s.text);
    EXPECT_EQ(CanMUndo(), s.canUndo);
    EXPECT_EQ(CanMRedo(), s.canRedo);
  }
  EXPECT_EQ(pane.Suspended, 0);
}

TEST_F(UndoRingTest, UndoAfterRedoStepsBackFromTheShownText) {
  Snapshot("S0", "S1");
  Snapshot("S1", "S2");
  RestoreUndoSnapshot(pane, 1);  // S1
  RestoreUndoSnapshot(pane, 1);  // S0
  RestoreUndoSnapshot(pane, 0);  // S1
  ASSERT_EQ(pane.Text, "S1");
  RestoreUndoSnapshot(pane, 1);
  EXPECT_EQ(pane.Text, "S0");
  RestoreUndoSnapshot(pane, 0);
  RestoreUndoSnapshot(pane, 0);
  ASSERT_EQ(pane.Text, "S2");
  RestoreUndoSnapshot(pane, 1);
  EXPECT_EQ(pane.Text, "S1");
  // Never past the oldest snapshot into a slot that holds none.
  RestoreUndoSnapshot(pane, 1);
  RestoreUndoSnapshot(pane, 1);
  RestoreUndoSnapshot(pane, 1);
  EXPECT_EQ(pane.Text, "S0");
}

TEST_F(UndoRingTest, TwentySnapshotsAllowFifteenUndoSteps) {
  for (int i = 0; i < 20; ++i) Snapshot("T" + std::to_string(i), "T" + std::to_string(i + 1));
  ASSERT_EQ(pane.Text, "T20");
  std::vector<std::string> seen;
  for (int i = 0; i < 18; ++i) {
    ASSERT_TRUE(RestoreUndoSnapshot(pane, 1));
    seen.push_back(pane.Text);
  }
  // T19 .. T5: fifteen steps; then the text stays.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(seen[i], "T" + std::to_string(19 - i)) << i;
  EXPECT_EQ(seen[15], "T5");
  EXPECT_EQ(seen[17], "T5");
  // Redo walks forward again across the ring's end (slot 15 to slot 0).
  for (int i = 6; i <= 20; ++i) {
    ASSERT_TRUE(RestoreUndoSnapshot(pane, 0));
    EXPECT_EQ(pane.Text, "T" + std::to_string(i));
  }
  RestoreUndoSnapshot(pane, 0);
  EXPECT_EQ(pane.Text, "T20");
}

TEST_F(UndoRingTest, AnEditAfterUndoEndsTheRedoChain) {
  Snapshot("S0", "S1");
  Snapshot("S1", "S2");
  RestoreUndoSnapshot(pane, 1);
  ASSERT_TRUE(CanMRedo());
  Snapshot("S1", "S1 typed");
  EXPECT_FALSE(CanMRedo());
  EXPECT_TRUE(RestoreUndoSnapshot(pane, 0));
  EXPECT_EQ(pane.Text, "S1 typed");
  // Redo with nothing undone changes nothing either.
  EXPECT_TRUE(RestoreUndoSnapshot(pane, 0));
  EXPECT_EQ(pane.Text, "S1 typed");
}

TEST_F(UndoRingTest, RestoreBringsBackFormatScrollAndSelection) {
  pane.Text = "x = 1";
  pane.Format = "comment";
  pane.First = 7;
  pane.SetSelection(2, 3);
  ASSERT_TRUE(SaveUndoSnapshot(pane));
  pane.Text = "x = 12";
  pane.Format = "plain";
  pane.First = 40;
  pane.SetSelection(6, 0);
  ASSERT_TRUE(RestoreUndoSnapshot(pane, 1));
  EXPECT_EQ(pane.Text, "x = 1");
  EXPECT_EQ(pane.Format, "comment");
  EXPECT_EQ(pane.First, 7);
  EXPECT_EQ(pane.Start, 2);
  EXPECT_EQ(pane.Length, 3);
  ASSERT_TRUE(RestoreUndoSnapshot(pane, 0));
  EXPECT_EQ(pane.Text, "x = 12");
  EXPECT_EQ(pane.First, 40);
  EXPECT_EQ(pane.Start, 6);
}

TEST_F(UndoRingTest, RestartEmptiesTheRing) {
  Snapshot("S0", "S1");
  ASSERT_TRUE(CanMUndo());
  EXPECT_TRUE(FreeUndoRing());
  EXPECT_EQ(UndoRing.SnapshotCount, -1);
  EXPECT_FALSE(SaveUndoSnapshot(pane));
  EXPECT_FALSE(RestoreUndoSnapshot(pane, 1));
  ASSERT_TRUE(CreateUndoRing(16));
  EXPECT_FALSE(CanMUndo());
  EXPECT_FALSE(CanMRedo());
  // An undo in an empty ring only stores the present text.
  EXPECT_TRUE(RestoreUndoSnapshot(pane, 1));
  EXPECT_EQ(pane.Text, "S1");
}

TEST_F(UndoRingTest, StreamingFailuresLeaveTextAndRingAsTheyWere) {
  Snapshot("S0", "S1");
  UndoRingState before = UndoRing;
  pane.FailSave = true;
  EXPECT_FALSE(SaveUndoSnapshot(pane));
  EXPECT_EQ(UndoRing.Head, before.Head);
  EXPECT_EQ(UndoRing.SnapshotCount, before.SnapshotCount);
  EXPECT_EQ(UndoRing.Streams, before.Streams);
  EXPECT_FALSE(RestoreUndoSnapshot(pane, 1));  // its first snapshot fails
  pane.FailSave = false;

  pane.FailLoad = true;
  EXPECT_FALSE(RestoreUndoSnapshot(pane, 1));
  EXPECT_EQ(pane.Text, "S1");
  EXPECT_EQ(pane.Suspended, 0);  // updates resumed
  pane.FailLoad = false;
  EXPECT_TRUE(RestoreUndoSnapshot(pane, 1));
  EXPECT_EQ(pane.Text, "S0");
}

}  // namespace
