// e^x on long double to the bit of std::exp, without the C library's
// error-reporting wrapper where the library exports its kernel: the wrapper
// only sets errno on a range error, which nothing here reads, and the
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

// RealPower and RealPowersOf of core/Numeric.h, to the same bits.
inline Extended KernelRealPower(Extended base, Extended exponent) {
  if (!(base > 0)) return 0;
  return KernelExp(exponent * std::log(base));
}

class KernelPowersOf {
 public:
  explicit KernelPowersOf(Extended base) : positive_(base > 0), ln_(base > 0 ? std::log(base) : 0) {}
  Extended operator()(Extended exponent) const { return positive_ ? KernelExp(exponent * ln_) : 0; }

 private:
  bool positive_;
  Extended ln_;
};
