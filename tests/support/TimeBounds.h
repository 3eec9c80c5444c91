// The processor-time budgets of the waits for another process (support/
// CpuTime.h) are set for the optimised build. The sanitizer build
// (scripts/sanitize.sh) does several times the work: its budgets are this
// many times wider. No test bounds work in seconds: tests count it.
#pragma once

#include "core/AddressSanitizer.h"

inline constexpr int TimeBoundFactor = AddressSanitizerBuild ? 4 : 1;
