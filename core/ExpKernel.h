// e^x on long double to the bit of std::exp, without the C library's
// error-reporting wrapper where the library exports its kernel: the wrapper
// only sets errno on a range error, which nothing reads, and the
// equation-of-state searches take several exponentials per evaluation.
#pragma once

#include <atomic>
#include <cmath>

#include "core/Types.h"

using ExpFunction = long double (*)(long double);
// The function KernelExp calls: at first one that looks the kernel up.
extern std::atomic<ExpFunction> ExpKernelFunction;

inline Extended KernelExp(Extended x) { return ExpKernelFunction.load(std::memory_order_relaxed)(x); }
// True when KernelExp is the library's kernel rather than std::exp.
bool ExpKernelFromLibrary();
