// The processor-time bounds of tests (support/CpuTime.h) are set for the
// optimised build. The sanitizer build (scripts/sanitize.sh) does several
// times the work: its bounds are this many times wider.
#pragma once

#include "core/AddressSanitizer.h"

inline constexpr int TimeBoundFactor = AddressSanitizerBuild ? 4 : 1;
