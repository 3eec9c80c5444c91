// The fin of zov_bench_solver solved by an outside Newton solver with a band
// linear solver (KINSOL, double precision, difference-quotient band
// Jacobian, no line search, the same start of 1 for every temperature): the
// yardstick of the fin's compile + solve. Built only where the library is
// installed (Debian: libsundials-dev); not part of the test suite.
// Interleave it with the solver bench for a side-by-side:
//   for k in 1 2 3 4 5 6 7; do zov_bench_solver 1 11990 fin; zov_bench_kinsol 1 11990; done
// Usage: zov_bench_kinsol [runs [n]]
#include <kinsol/kinsol.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_band.h>
#include <sunmatrix/sunmatrix_band.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchTiming.h"

namespace {

// Residual of element i (0-based) as the model writes it: left - 2 T + right
// - (0.0004 (T - 300) + 1E-12 (T^4 - 300^4)), base 400, tip insulated.
int FinResidual(N_Vector y, N_Vector f, void*) {
  const sunindextype n = N_VGetLength(y);
  const double* t = N_VGetArrayPointer(y);
  double* r = N_VGetArrayPointer(f);
  for (sunindextype i = 0; i < n; ++i) {
    const double left = i == 0 ? 400.0 : t[i - 1];
    const double right = i == n - 1 ? t[n - 2] : t[i + 1];
    const double ti = t[i];
    r[i] = left - 2 * ti + right - (0.0004 * (ti - 300) + 1E-12 * (std::pow(ti, 4) - std::pow(300.0, 4)));
  }
  return 0;
}

struct Result {
  double ms = 0;
  long iterations = 0;
  long residualSweeps = 0;  // whole residual vectors: the Newton's own and the band Jacobian's
  double first = 0;
  int flag = 0;
};

Result SolveOnce(sunindextype n) {
  Result out;
  SUNContext context = nullptr;
  if (SUNContext_Create(nullptr, &context) != 0) {
    out.flag = -1;
    return out;
  }
  const auto start = BenchClock::now();
  N_Vector y = N_VNew_Serial(n, context);
  N_Vector scale = N_VNew_Serial(n, context);
  N_VConst(1.0, y);
  N_VConst(1.0, scale);
  SUNMatrix jacobian = SUNBandMatrix(n, 1, 1, context);
  SUNLinearSolver solver = SUNLinSol_Band(y, jacobian, context);
  void* memory = KINCreate(context);
  KINInit(memory, FinResidual, y);
  KINSetLinearSolver(memory, solver, jacobian);
  KINSetFuncNormTol(memory, 1E-10);
  KINSetScaledStepTol(memory, 1E-12);
  KINSetMaxSetupCalls(memory, 1);  // a fresh Jacobian every iteration, as a plain Newton
  out.flag = KINSol(memory, y, KIN_NONE, scale, scale);
  KINGetNumNonlinSolvIters(memory, &out.iterations);
  long own = 0, jacobianSweeps = 0;
  KINGetNumFuncEvals(memory, &own);
  KINGetNumLinFuncEvals(memory, &jacobianSweeps);
  out.residualSweeps = own + jacobianSweeps;
  out.first = N_VGetArrayPointer(y)[0];
  KINFree(&memory);
  SUNLinSolFree(solver);
  SUNMatDestroy(jacobian);
  N_VDestroy(scale);
  N_VDestroy(y);
  out.ms = MsSince(start);
  SUNContext_Free(&context);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int n = argc > 2 ? std::max(2, std::atoi(argv[2])) : 11990;
  std::vector<double> times;
  Result last;
  for (int k = 0; k < runs; ++k) {
    last = SolveOnce(n);
    times.push_back(last.ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("kinsol band fin n %d  flag %d  iterations %ld  residual sweeps %ld  first %.10g\n", n, last.flag,
              last.iterations, last.residualSweeps, last.first);
  std::printf("    solve     min %9.2f  median %9.2f ms\n", times.front(), times[times.size() / 2]);
  return last.flag < 0 ? 1 : 0;
}
