#include "properties/helmholtz/ExpKernel.h"

#include <cmath>

#if defined(__GLIBC__) && defined(__x86_64__)
#include <dlfcn.h>
#endif

namespace exp_kernel {
namespace {

long double Wrapped(long double x) { return std::exp(x); }

// glibc's expl calls this kernel and then only tests the result for a range
// error; the kernel stays exported under its former finite-math name.
Function Lookup() {
#if defined(__GLIBC__) && defined(__x86_64__)
  if (void* f = dlvsym(RTLD_DEFAULT, "__expl_finite", "GLIBC_2.15")) return reinterpret_cast<Function>(f);
#endif
  return Wrapped;
}

long double First(long double x) {
  const Function f = Lookup();
  Exp.store(f, std::memory_order_relaxed);
  return f(x);
}

}  // namespace

// Constant-initialised: a call from another file's static initialisation
// finds it set.
std::atomic<Function> Exp{First};

}  // namespace exp_kernel

bool ExpKernelFromLibrary() {
  KernelExp(0);
  return exp_kernel::Exp.load() != exp_kernel::Wrapped;
}
