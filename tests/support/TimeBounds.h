// Time bounds of tests are set for the optimised build. The sanitizer build
// (scripts/sanitize.sh) runs several times slower, on a machine that is often
// busy with the rest of the suite: its bounds are this many times wider.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int TimeBoundFactor = 4;
#else
inline constexpr int TimeBoundFactor = 1;
#endif
