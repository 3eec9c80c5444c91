// The processor time of the fuzz targets over their seeded inputs (the inputs
// tests/fuzz/FuzzTest.cpp runs), and each target's slowest input: a reader
// that turned slow on damaged input shows here.
//   zov_bench_fuzz [inputs per target] [target...]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fuzz;
  const int inputs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
  PrepareProcess();
  std::printf("%-26s %8s %10s %12s\n", "target", "inputs", "total ms", "slowest ms");
  for (const Target& t : Targets()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), t.Name) == wanted.end()) continue;
    double total = 0, slowest = 0;
    int slowestIndex = 0;
    for (int i = 0; i < inputs; ++i) {
      const std::string bytes = MakeInput(t, 1, static_cast<std::uint64_t>(i));
      const double start = CpuSeconds();
      (void)RunTarget(t, bytes);
      const double spent = CpuSeconds() - start;
      total += spent;
      if (spent > slowest) {
        slowest = spent;
        slowestIndex = i;
      }
    }
    std::printf("%-26s %8d %10.1f %9.1f (#%d)\n", t.Name.c_str(), inputs, total * 1000, slowest * 1000,
                slowestIndex);
    std::fflush(stdout);
  }
  return 0;
}
