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
