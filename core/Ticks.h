// Millisecond tick source of the abort poll, the beep throttle and timings;
// tests replace it with a clock of their own.
#pragma once

#include <functional>

#include "core/Types.h"

// The program's one clock for elapsed times: milliseconds of the steady
// (monotonic) clock, which no change of the wall-clock time moves back.
Cardinal GetTickCount();
// Installs a tick source; an empty function restores the steady clock.
void SetTickSource(std::function<Cardinal()> source);

// Every elapsed time is taken with these. Milliseconds from start to end:
// the unsigned distance, right across the count's wrap; 0 when end lies
// before start (an end tick left from an earlier run, a start set later),
// never a negative distance wrapped to some 49 days.
Cardinal TicksBetween(Cardinal start, Cardinal end);
// Milliseconds from start to now.
Cardinal TicksSince(Cardinal start);
// The distance of two ticks either way: for throttles and grace periods,
// which a tick taken from another tick source must never stall.
Cardinal TicksApart(Cardinal a, Cardinal b);
// True when tick lies before reference (by less than half the count's range).
bool TickBefore(Cardinal tick, Cardinal reference);

// Reads the tick count on only every stride-th call: the stride doubles (up
// to 256) while readings come less than a millisecond apart and falls back
// to 1 after a gap of more than 16 ms, so that a throttle on tick distances
// runs late by no more than a few milliseconds while the calls are quick.
class TTickStride {
 public:
  // True, with now set, when this call read the count. Inline: throttles
  // call it once per equation evaluation.
  bool Read(Cardinal& now) { return --left_ > 0 ? false : ReadCount(now); }
  // Read in two halves, for a caller that keeps only the quick one inline:
  // Skip is true where Read would not read; where it is false, ReadNow does
  // the rest of that Read.
  bool Skip() { return --left_ > 0; }
  bool ReadNow(Cardinal& now) { return ReadCount(now); }
  // The next call reads.
  void Restart() {
    left_ = 0;
    stride_ = 1;
  }

 private:
  bool ReadCount(Cardinal& now);
  Cardinal last_ = 0;
  int stride_ = 1;
  int left_ = 0;
};

// The clock of something done at most every so many milliseconds and asked
// at every call: it reads the count only every so many calls, and a tick of
// the last run set from outside makes the next call read.
struct TIntervalClock {
  TTickStride Stride;
  Cardinal Seen = 0;  // the tick of the last run as last seen
  // True, with now set, when interval ms have passed since last, the tick of
  // the last run.
  bool Due(Cardinal last, Cardinal interval, Cardinal& now) {
    if (last != Seen) {
      Stride.Restart();
      Seen = last;
    }
    return Stride.Read(now) && TicksApart(last, now) >= interval;
  }
  // Due in two halves likewise: Quiet is true where Due would be false
  // without reading the count; where it is false, DueNow does the rest.
  bool Quiet(Cardinal last) { return last == Seen && Stride.Skip(); }
  bool DueNow(Cardinal last, Cardinal interval, Cardinal& now) {
    if (last != Seen) return Due(last, interval, now);
    return Stride.ReadNow(now) && TicksApart(last, now) >= interval;
  }
};
