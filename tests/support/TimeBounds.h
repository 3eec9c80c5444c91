// The processor-time bounds of tests (support/CpuTime.h) are set for the
// optimised build. The sanitizer build (scripts/sanitize.sh) does several
// times the work: its bounds are this many times wider.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int TimeBoundFactor = 4;
#else
inline constexpr int TimeBoundFactor = 1;
#endif
