// Speed of compiling and solving generated models, each run several times
// (min and median of every phase):
//   fin      T_(i-1) - 2*T_i + T_(i+1) = m2h2*(T_i - Tinf) with a radiation
//            term: one tridiagonal nonlinear block of n equations (also
//            written with an array, T[i]);
//   reversed the chain x_i = x_(i+1) + 1 written against its dependency
//            order (anchor last): n single equations for the solve passes
//            (like fin, at 1000, 4000 and 11990 up to the largest n);
//   chain    x1 = 2, x_i = x_(i-1) + 1: every equation is solved by itself
//            while it is compiled;
//   banded   4*x_i + 0.1*x_i^2 - 0.5*(x_(i-2) + ... + x_(i+2)) = 1.
// Phases: compile; partition (one partition of the compiled model on its
// own); pass (the single-equation sweeps, their partition included); again
// (the partition before the simultaneous solve, skipped when the pass left
// it as it was); Newton (the solve of the blocks). Total is compile + pass +
// again + Newton, the road of the front end. Prints; asserts nothing.
// "bits" is a fingerprint of the value bytes of every variable and of every
// equation's residuals after the first run: two builds that print the same
// one reached the same solution bit for bit.
// Usage: zov_bench_solver [runs [largest n [model]]] (model: fin, fin[],
// reversed, chain, banded; all when not given)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSolve.h"

namespace {

using bench::Newton;
using bench::PhaseNames;
using bench::Phases;
using Run = bench::SolveRun;

Run RunOnce(const std::vector<std::string>& lines) { return bench::SolveLines(lines); }

void Bench(const char* name, const std::vector<std::string>& lines, int runs) {
  std::vector<Run> all;
  for (int k = 0; k < runs; ++k) all.push_back(RunOnce(lines));
  const Run& one = all.front();
  std::printf("%-9s n %5zu  unknowns %5d  blocks %5d  iterations %2d", name, lines.size(), one.unknowns, one.blocks,
              one.iterations);
  if (one.error != 0) std::printf("  error %d", one.error);
  std::printf("  first %.10Lg  bits %016llx\n", one.firstValue, static_cast<unsigned long long>(one.bits));
  std::vector<double> perUnknown;
  for (int p = 0; p < Phases; ++p) {
    std::vector<double> v;
    for (const Run& r : all) v.push_back(r.ms[p]);
    std::sort(v.begin(), v.end());
    std::printf("    %-9s min %9.2f  median %9.2f ms\n", PhaseNames[p], v.front(), v[v.size() / 2]);
    if (p == Newton && one.iterations > 0 && one.blocks == 1) {
      const double scale = 1000.0 / (static_cast<double>(one.unknowns) * one.iterations);
      std::printf("    %-9s min %9.3f  median %9.3f us per unknown per iteration\n", "", v.front() * scale,
                  v[v.size() / 2] * scale);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int largest = argc > 2 ? std::atoi(argv[2]) : 11990;
  const std::string only = argc > 3 ? argv[3] : "";
  auto wanted = [&only](const char* name) { return only.empty() || only == name; };
  if (wanted("fin"))
    for (int n : {1000, 4000, 11990})
      if (n <= largest) Bench("fin", solvertest::FinModel(n), runs);
  if (wanted("fin[]")) Bench("fin T[i]", solvertest::FinModel(largest, true), runs);
  if (wanted("reversed"))
    for (int n : {1000, 4000, 11990})
      if (n <= largest) Bench("reversed", solvertest::ReversedChainModel(n), runs);
  if (wanted("chain")) Bench("chain", solvertest::ChainModel(largest), runs);
  if (wanted("banded")) Bench("banded", solvertest::BandedModel(largest), runs);
  return 0;
}
