// The clock of the benches and a rate from a start time.
#pragma once

#include <chrono>

using BenchClock = std::chrono::steady_clock;

inline double PerSecond(long n, BenchClock::time_point start) {
  return n / std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Milliseconds since start.
inline double MsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}
