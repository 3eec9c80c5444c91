// Speed of the Helmholtz fluids of the catalogue's further groups, from xenon
// to dimethyl carbonate: per fluid,
// (T, rho) evaluations of the pressure and heat capacity terms and state
// resolutions from (T, P). Prints evaluations and calls per second.
// Usage: zov_bench_fluids_b [count]
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/BenchTiming.h"
#include "core/ErrorState.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/helmholtz/GenEOS.h"

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  BuildPropertyTables();
  CreateStringPool();
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;
  const Integer substances[] = {75,  87,  125, 91,  93,  62,  60,  35,  137, 138, 84,  81,  100, 102, 34,  61,  140,
                               141, 90,  64,  139, 107, 128, 110, 88,  89,  68,  78,  65,  104, 79,  67,  83,  80,
                               101, 82,  85,  97,  98,  99,  52,  54,  53,  49,  17,  86,  73,  105, 106, 127, 129,
                               109, 130, 136, 131, 132, 133, 134, 126, 135};
  volatile Extended sink = 0;
  for (Integer n : substances) {
    std::unique_ptr<PropertyObject> o(CreateHelmholtzFluidOtherGroups(n));
    GenEOS& f = dynamic_cast<GenEOS&>(*o);
    auto start = BenchClock::now();
    for (long i = 0; i < count; ++i) {
      const Extended tau = 0.5L + (i % 997) * 0.002L, delta = 0.001L + (i % 991) * 0.003L;
      sink = sink + f.dPhi_res_delta(tau, delta) + f.dPhi_res_delta_delta(tau, delta) +
             f.dPhi_res_tau_tau(tau, delta) + f.dPhi_id_tau_tau(tau, delta) + f.dPhi_res_delta_tau(tau, delta);
    }
    const double evals = PerSecond(count, start);
    const long calls = count / 100 > 0 ? count / 100 : 1;
    start = BenchClock::now();
    for (long i = 0; i < calls; ++i) {
      const Extended T = f.TCC * (0.7L + (i % 100) * 0.01L), P = f.PCC * (0.05L + (i % 37) * 0.05L);
      f.doCalc(2, 3, 1, 2, T, P);
      sink = sink + EOSLastState[3];
    }
    std::printf("%4d  (T, rho): %9.0f evaluations/s  (T, P): %7.0f calls/s (error %d)\n", int(n), evals,
                PerSecond(calls, start), ErrorNo);
    ClearErrorState();
  }
  return 0;
}
