// A failing disk for one scope: every replacing write fails at one step with
// a system error number.
#pragma once

#include "platform/FileIO.h"

class ScopedReplacingWriteFault {
 public:
  ScopedReplacingWriteFault(ReplacingWriteStep step, int error) { SetReplacingWriteFaultForTest(step, error); }
  ~ScopedReplacingWriteFault() { SetReplacingWriteFaultForTest(ReplacingWriteStep::None, 0); }
  ScopedReplacingWriteFault(const ScopedReplacingWriteFault&) = delete;
  ScopedReplacingWriteFault& operator=(const ScopedReplacingWriteFault&) = delete;
};
