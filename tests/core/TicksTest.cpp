// The one clock of every elapsed time: it never runs back, and a distance
// from a later start is no time at all rather than a wrapped negative.
#include "core/Ticks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(TicksTest, TheClockNeverRunsBackAndMovesOn) {
  SetTickSource(nullptr);
  const Cardinal first = GetTickCount();
  Cardinal last = first;
  for (int i = 0; i < 200000; ++i) {
    const Cardinal now = GetTickCount();
    ASSERT_FALSE(TickBefore(now, last)) << last << " then " << now;
    last = now;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(TicksSince(first), 20u);
  EXPECT_LT(TicksSince(first), 60000u);
}

TEST(TicksTest, DistancesAreNeverNegative) {
  struct Case {
    Cardinal start, end, ms;
  };
  const Case cases[] = {
      {1000, 1500, 500},
      {1500, 1000, 0},                // an end left from an earlier run
      {43051, 1048, 0},               // the study's start after the last solve's end
      {0xFFFFFF00u, 0x00000100u, 0x200},  // across the count's wrap
      {7, 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksBetween(c.start, c.end), c.ms) << c.start << " to " << c.end;
    EXPECT_EQ(TickBefore(c.end, c.start), c.ms == 0 && c.end != c.start) << c.start << " to " << c.end;
  }

  EXPECT_EQ(TicksApart(1500, 1000), 500u);
  EXPECT_EQ(TicksApart(0x00000100u, 0xFFFFFF00u), 0x200u);

  Cardinal now = 5000;
  SetTickSource([&now] { return now; });
  EXPECT_EQ(TicksSince(4000), 1000u);
  EXPECT_EQ(TicksSince(6000), 0u);
  SetTickSource(nullptr);
}

// An interval clock asked in two halves (Quiet inline, DueNow where it is
// not quiet) answers as Due does, reads the count as often, and keeps the
// same stride: over ticks that stand still, creep and jump, with the tick of
// the last run set from outside now and then.
TEST(TicksTest, AClockAskedInTwoHalvesAnswersAsDue) {
  Cardinal tick = 1000;
  int reads = 0;
  SetTickSource([&] {
    ++reads;
    return tick;
  });
  TIntervalClock whole, halves;
  Cardinal lastWhole = tick, lastHalves = tick;
  int readsWhole = 0, readsHalves = 0, dues = 0;
  for (int call = 0; call < 5000; ++call) {
    if (call % 7 == 0) ++tick;           // a millisecond now and then
    if (call % 1000 == 999) tick += 40;  // a gap that resets the stride
    if (call % 1500 == 0) lastWhole = lastHalves = tick;  // the run's tick set from outside
    Cardinal nowWhole = 0, nowHalves = 0;
    reads = 0;
    const bool dueWhole = whole.Due(lastWhole, 250, nowWhole);
    readsWhole += reads;
    reads = 0;
    const bool dueHalves = !halves.Quiet(lastHalves) && halves.DueNow(lastHalves, 250, nowHalves);
    readsHalves += reads;
    ASSERT_EQ(dueHalves, dueWhole) << call;
    ASSERT_EQ(nowHalves, nowWhole) << call;
    if (dueWhole) {
      ++dues;
      lastWhole = lastHalves = nowWhole;
    }
  }
  EXPECT_GE(dues, 2);
  EXPECT_EQ(readsHalves, readsWhole);
  EXPECT_LT(readsWhole, 2500);  // the stride spared readings
  SetTickSource(nullptr);
}

}  // namespace
