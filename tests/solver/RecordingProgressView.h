// A progress view for tests: every view RecordingFactory makes writes what it
// was asked to do into Log (reset it at the start of a test).
#pragma once

#include <memory>
#include <vector>

#include "solver/Progress.h"

namespace progresstest {

struct ViewLog {
  Integer made = 0, shows = 0, hides = 0, destroyed = 0;
  std::vector<TProgressTexts> presented;
  std::vector<Cardinal> waits;  // timeouts of WaitForContinue
};
inline ViewLog Log;

class RecordingView : public TProgressView {
 public:
  ~RecordingView() override { ++Log.destroyed; }
  void Show() override {
    visible_ = true;
    ++Log.shows;
  }
  void Hide() override {
    visible_ = false;
    ++Log.hides;
  }
  Boolean IsVisible() override { return visible_; }
  void Present(const TProgressTexts& texts) override { Log.presented.push_back(texts); }
  void WaitForContinue(Cardinal timeoutMs) override { Log.waits.push_back(timeoutMs); }

 private:
  Boolean visible_ = false;
};

inline std::unique_ptr<TProgressView> RecordingFactory() {
  ++Log.made;
  return std::make_unique<RecordingView>();
}

}  // namespace progresstest
