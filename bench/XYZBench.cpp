// X-Y-Z plot work: tracing 20 contour levels through a 101 x 101 grid, and
// gridding 10,000 scattered points at the set-up's default resolution
// (position 15): thinned, then by the radial basis function and by the
// bi-quadratic fit. Prints the minimum and median of the rounds in
// milliseconds.
// Usage: zov_bench_xyz [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "BenchTiming.h"
#include "plots/XYZCurves.h"
#include "plots/XYZGridding.h"

namespace {

Extended Wavy(Extended x, Extended y) { return std::sin(3 * x) * std::cos(2 * y) + 0.3L * x * y; }

// Runs work in the calling thread, so what it stores through its captures is left from the last
// round for the code that follows. At least one round is needed for front(); with an even count
// the median is the upper of the two middle times.
template <typename F>
void Time(const char* name, int rounds, F&& work) {
  std::vector<double> ms;
  for (int r = 0; r < rounds; ++r) {
    const auto start = BenchClock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s min %9.1f ms   median %9.1f ms\n", name, ms.front(), ms[ms.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

  // 100 intervals of 0.04 make 101 nodes a side, hence the inclusive loops below.
  XYZGrid grid = EvenXYZGrid(100, 100, -2, 2, -2, 2);
  for (Integer i = 0; i <= 100; ++i)
    for (Integer j = 0; j <= 100; ++j)
      grid.Z[grid.Node(i, j)] = Wavy(grid.X[static_cast<std::size_t>(i)], grid.Y[static_cast<std::size_t>(j)]);
  PlotInfoRec prototype;
  prototype.MinV[0] = prototype.MinV[1] = -2;
  prototype.MaxV[0] = prototype.MaxV[1] = 2;
  std::size_t curves = 0;
  // From -1.9 to 1.9 in steps of 0.2 gives 3.8 / 0.2 + 1 = 20 levels.
  Time("trace 101 x 101 grid, 20 levels", rounds, [&] {
    curves = TraceContourLevels(grid, {-1.9L, 1.9L, 0.2L}, prototype).size();
  });
  std::printf("  (%zu level curves)\n", curves);

  // The fixed seed gives the same points on every run of a build, so its timings can be compared.
  std::mt19937 random(53);
  std::uniform_real_distribution<double> spread(-2, 2);
  XYZSamples scattered;
  for (int k = 0; k < 10000; ++k) {
    const Extended x = spread(random), y = spread(random);
    scattered.X.push_back(x);
    scattered.Y.push_back(y);
    scattered.Z.push_back(Wavy(x, y));
  }
  const XYZAxisRange range{-2, 2, -2, 2};
  const Integer nodes = GridNodeCount(15);
  XYZSamples thinned;
  // Each round starts from a fresh copy, because thinning works in place and a second round would
  // otherwise get points already thinned. The time of the copy is included.
  Time("thin 10,000 points", rounds, [&] {
    thinned = scattered;
    ThinSamplePoints(thinned, nodes, range);
  });
  // nodes counts intervals, so a side has nodes + 1 grid points.
  std::printf("  (%zu points kept, %d x %d nodes)\n", thinned.X.size(), nodes + 1, nodes + 1);
  XYZColourRange colours;
  XYZGrid out;
  // Timed once whatever the rounds argument says, so minimum and median are the same figure. The
  // fit gets its own copy, which keeps the thinned points as they are for the polynomial after it.
  Time("radial basis function, thinned points", 1, [&] {
    XYZSamples s = thinned;
    RbfGrid(s, range, nodes, SmoothingSigma(0), false, colours, out);
  });
  Time("bi-quadratic polynomial, thinned points", 1,
       [&] { BiQuadraticGrid(thinned, range, nodes, false, colours, out); });
  return 0;
}
