// Time to build a whole R134a P-h property plot as the dialog's OK does: the
// dome, six isotherms, six isentropes and the quality lines made into curve
// records, the axes scaled, the lines labelled and the plot titled.
// Prints min and median over the runs.
// Usage: zov_bench_property_plot_build [runs]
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
#include "plots/PlotWindowState.h"
#include "plots/PropertyPlotBuild.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/PropertyCallCodes.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  CreateStringPool();
  BuildPropertyTables();
  InstallPropertyLibrary();
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;
  PropertyPlotRequest base;
  base.SubstanceNo = FindSubstance("R134a");
  base.Kind = SubstanceHelmholtz;
  base.Name = "R134a";
  base.Type = PropertyPlotType::PH;
  base.SubTypeID = 2;
  base.QualityLines = true;
  // The fluid's own default isotherms and isentropes, continued to six.
  {
    PropertyObject* o = nullptr;
    CreatePropertyObject(base.SubstanceNo, o);
    if (o == nullptr) return 1;
    Integer n = 0, N = 0;
    PlotValues x, y;
    for (int i = 1; i <= 6; ++i) base.Values.Info[i] = base.Values.InfoS[i] = i / 7.0L;
    o->Plots(40, n, base.Values.Info, N, x, y);
    for (Integer i = std::max<Integer>(n, 2) + 1; i <= 6; ++i)
      base.Values.Info[i] = 2 * base.Values.Info[i - 1] - base.Values.Info[i - 2];
    o->Plots(45, n, base.Values.InfoS, N, x, y);
    for (Integer i = std::max<Integer>(n, 2) + 1; i <= 6; ++i)
      base.Values.InfoS[i] = 2 * base.Values.InfoS[i - 1] - base.Values.InfoS[i - 2];
    o->Done();
    ClearErrorState();
  }
  for (Integer i = 1; i <= 6; ++i) {
    base.Values.Ticked1[static_cast<std::size_t>(i - 1)] = true;
    base.Values.SIndex[static_cast<std::size_t>(i)] = i;
  }
  base.Values.NS = 6;
  base.Ticked2.fill(true);
  const PropertyPlotBuildHost host;
  std::vector<double> ms;
  Integer curves = 0;
  for (int r = 0; r < runs; ++r) {
    PropertyPlotRequest request = base;
    const auto start = BenchClock::now();
    const PropertyPlotBuildResult made = BuildPropertyPlot(request, host);
    ms.push_back(MsSince(start));
    curves = made.Made ? made.Curves : 0;
    DisposeAllPlotRecords();
    ClearPlotWorkingCopy();
    CurrentPlotNo = 0;
    ClearErrorState();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("isotherms %.1f..%.1f K, isentropes %.3f..%.3f kJ/kg-K\n", static_cast<double>(base.Values.Info[1]),
              static_cast<double>(base.Values.Info[6]), static_cast<double>(base.Values.InfoS[1]),
              static_cast<double>(base.Values.InfoS[6]));
  std::printf("R134a P-h plot build (%d curves): min %.2f ms, median %.2f ms over %d runs\n", curves, ms.front(),
              ms[ms.size() / 2], runs);
  return curves > 0 ? 0 : 1;
}
