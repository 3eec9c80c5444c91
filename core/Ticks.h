// Millisecond tick source of the abort poll, the beep throttle and timings;
// tests replace it with a clock of their own.
#pragma once

#include <functional>

#include "core/Types.h"

Cardinal GetTickCount();
// Installs a tick source; an empty function restores the steady clock.
void SetTickSource(std::function<Cardinal()> source);

// Reads the tick count on only every stride-th call: the stride doubles (up
// to 256) while readings come less than a millisecond apart and falls back
// to 1 after a gap of more than 16 ms, so that a throttle on tick distances
// runs late by no more than a few milliseconds while the calls are quick.
class TTickStride {
 public:
  // True, with now set, when this call read the count.
  bool Read(Cardinal& now);
  // The next call reads.
  void Restart() {
    left_ = 0;
    stride_ = 1;
  }

 private:
  Cardinal last_ = 0;
  int stride_ = 1;
  int left_ = 0;
};
