// The program's progress window, counting the waits for Continue it makes
// while shown: a wait that should not happen shows in the count, however long
// a busy machine takes over the solve.
#pragma once

#include <memory>

#include "solver/ui/TProgressDlg.h"

class CountingProgressDlg : public TProgressDlg {
 public:
  static inline int Waits = 0;
  static std::unique_ptr<TProgressView> Create() { return std::make_unique<CountingProgressDlg>(); }
  void WaitForContinue(Cardinal timeoutMs) override {
    if (isVisible()) ++Waits;
    TProgressDlg::WaitForContinue(timeoutMs);
  }
};
