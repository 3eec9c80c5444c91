#include "core/ExpKernel.h"

#include <cmath>

#if defined(__GLIBC__) && defined(__x86_64__)
#include <dlfcn.h>
#endif

namespace {

long double WrappedExp(long double x) { return std::exp(x); }

// glibc's expl calls this kernel and then only tests the result for a range
// error; the kernel stays exported under its former finite-math name.
ExpFunction LookUpExpKernel() {
#if defined(__GLIBC__) && defined(__x86_64__)
  if (void* f = dlvsym(RTLD_DEFAULT, "__expl_finite", "GLIBC_2.15")) return reinterpret_cast<ExpFunction>(f);
#endif
  return WrappedExp;
}

long double FirstExp(long double x) {
  const ExpFunction f = LookUpExpKernel();
  ExpKernelFunction.store(f, std::memory_order_relaxed);
  return f(x);
}

}  // namespace

// Constant-initialised: a call from another file's static initialisation
// finds it set.
std::atomic<ExpFunction> ExpKernelFunction{FirstExp};

bool ExpKernelFromLibrary() {
  KernelExp(0);
  return ExpKernelFunction.load() != WrappedExp;
}
