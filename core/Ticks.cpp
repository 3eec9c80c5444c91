/*
 * Supplies the tick count, from an installed source or the steady clock, and the distance
 * arithmetic that the stride reader uses to decide how often to read it.
 */
#include "core/Ticks.h"

#include <chrono>
#include <cstdint>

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

bool TickBefore(Cardinal tick, Cardinal reference) {
  // The signed view of the unsigned difference carries across the wrap: tick 0xFFFFFFF0 and
  // reference 0x10 differ by 32, so tick lies before.
  return static_cast<std::int32_t>(reference - tick) > 0;
}

Cardinal TicksBetween(Cardinal start, Cardinal end) { return TickBefore(end, start) ? 0 : end - start; }

Cardinal TicksSince(Cardinal start) { return TicksBetween(start, GetTickCount()); }

Cardinal TicksApart(Cardinal a, Cardinal b) { return TickBefore(a, b) ? b - a : a - b; }

bool TTickStride::ReadCount(Cardinal& now) {
  now = GetTickCount();
  const Cardinal gap = TicksApart(last_, now);
  last_ = now;
  if (gap == 0) {
    if (stride_ < 256) stride_ *= 2;
  } else if (gap > 16) {
    stride_ = 1;
  }
  left_ = stride_;
  return true;
}
