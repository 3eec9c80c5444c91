#include "core/Ticks.h"

#include <chrono>

namespace {
std::function<Cardinal()>& Source() {
  static std::function<Cardinal()> source;
  return source;
}
}  // namespace

Cardinal GetTickCount() {
  if (Source()) return Source()();
  using namespace std::chrono;
  return static_cast<Cardinal>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickSource(std::function<Cardinal()> source) { Source() = std::move(source); }

bool TTickStride::Read(Cardinal& now) {
  if (--left_ > 0) return false;
  now = GetTickCount();
  const Cardinal gap = now - last_;
  last_ = now;
  if (gap == 0) {
    if (stride_ < 256) stride_ *= 2;
  } else if (gap > 16) {
    stride_ = 1;
  }
  left_ = stride_;
  return true;
}
