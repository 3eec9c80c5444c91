// Time to compute the curves of an R134a P-h diagram through the plot
// requests, as the plot dialog asks for them: the defaults, the dome, six
// isotherms, six isentropes and five quality lines on a fresh object.
// Prints min and median per diagram over the runs.
// Usage: zov_bench_property_plot [runs]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchTiming.h"
#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/PropertyCallCodes.h"

namespace {

long DiagramPoints(Integer substance) {
  PropertyObject* o = nullptr;
  CreatePropertyObject(substance, o);
  if (o == nullptr) return -1;
  long points = 0;
  Integer N = 0, nCode = 0;
  PlotValues x, y;
  auto curve = [&](Integer code, InfoArray& info, Integer position) {
    nCode = position;
    N = 0;
    o->Plots(code, nCode, info, N, x, y);
    if (N > 0) points += N;
  };
  InfoArray isotherms, isentropes, dome, quality;
  for (int i = 1; i <= 6; ++i) isotherms[i] = i / 7.0L;
  o->Plots(40, nCode, isotherms, N, x, y);
  // Six isotherms: the four defaults and two above them.
  const Extended dT = isotherms[4] - isotherms[3];
  isotherms[5] = isotherms[4] + dT;
  isotherms[6] = isotherms[5] + dT;
  o->Plots(45, nCode, isentropes, N, x, y);
  isentropes[6] = isentropes[5] + (isentropes[5] - isentropes[4]);
  o->Plots(1, nCode, dome, N, x, y);
  curve(41, dome, 1);
  curve(42, dome, 1);
  for (Integer k = 1; k <= 6; ++k) curve(43, isotherms, k);
  for (Integer k = 1; k <= 6; ++k) curve(46, isentropes, k);
  for (Integer k = 1; k <= 5; ++k) {
    quality[k] = 0.2L * k - 0.1L;
    curve(44, quality, k);
  }
  o->Done();
  ClearErrorState();
  return points;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 30;
  CreateStringPool();
  BuildPropertyTables();
  InstallPropertyLibrary();
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;
  const Integer r134a = FindSubstance("R134a");
  std::vector<double> ms;
  long points = 0;
  for (int r = 0; r < runs; ++r) {
    const auto start = BenchClock::now();
    points = DiagramPoints(r134a);
    ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("R134a P-h diagram (%ld points): min %.2f ms, median %.2f ms over %d runs\n", points, ms.front(),
              ms[ms.size() / 2], runs);
  return points > 0 ? 0 : 1;
}
