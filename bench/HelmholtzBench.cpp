// Speed of the water formulation on the Helmholtz framework: (T, rho)
// evaluations of the residual part with all its derivatives, and state
// resolutions by doCalc for (T, P) and (P, h) with the last-state cache
// defeated. Prints evaluations and calls per second; then the same per
// fluid of the catalogue: (T, rho) evaluations of p, cv and the residual
// derivatives, and doCalc (T, P) calls in the gas.
// Usage: zov_bench_helmholtz [count]
//        zov_bench_helmholtz calls [n] [case]   state calls of water and R134a
//          through the property operations, inputs changing on every call
//          (case: a title prefix such as "water (P,h)"; all when absent).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchTiming.h"
#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"
#include "properties/helmholtz/HelmholtzTerms.h"
#include "properties/helmholtz/stm_IAPWS.h"
#include "solver/PropertyCallCodes.h"

namespace {

struct StateCase {
  const char* title;
  const char* fluid;
  Extended (PropertyObject::*op)(const PropInfoItems&);
  Integer c1, c2;
  Extended lo1, hi1, lo2, hi2;  // inputs sweep these ranges, never repeating
};

// Water and R134a over liquid, vapour, supercritical and (for h and s)
// two-phase states; K, kPa, kJ/kg.
const StateCase StateCases[] = {
    {"water (T,P)", "Steam_IAPWS", &PropertyObject::Enthalpy, 1, 2, 300, 900, 100, 30000},
    {"water (P,h)", "Steam_IAPWS", &PropertyObject::Temperature, 2, 3, 100, 30000, 100, 3600},
    {"water (P,s)", "Steam_IAPWS", &PropertyObject::Temperature, 2, 5, 100, 30000, 0.5L, 8},
    {"R134a (T,P)", "R134a", &PropertyObject::Enthalpy, 1, 2, 240, 450, 100, 6000},
    {"R134a (P,h)", "R134a", &PropertyObject::Temperature, 2, 3, 100, 6000, -20, 380},
};

int StateCalls(long calls, const char* only) {
  InstallPropertyLibrary();
  std::printf("%-14s %12s %8s %16s\n", "call", "calls/s", "failed", "checksum");
  for (const StateCase& c : StateCases) {
    if (only != nullptr && std::string(c.title).rfind(only, 0) != 0) continue;
    PropertyObject* obj = nullptr;
    CreatePropertyObject(FindSubstance(c.fluid), obj);
    if (obj == nullptr) return 1;
    obj->NIndVar = 2;
    obj->VarType[1] = c.c1;
    obj->VarType[2] = c.c2;
    PropInfoItems v;
    Extended sum = 0;
    long failed = 0;
    const auto start = BenchClock::now();
    for (long i = 0; i < calls; ++i) {
      // Two irrational strides: every call a new pair, spread over the plane.
      const Extended a = std::fmod(0.5L + i * 0.6180339887498949L, 1.0L);
      const Extended b = std::fmod(0.5L + i * 0.7548776662466927L, 1.0L);
      v[1] = c.lo1 + (c.hi1 - c.lo1) * a;
      v[2] = c.lo2 + (c.hi2 - c.lo2) * b;
      ClearErrorState();
      PropertyUnitConversionOn = true;
      const Extended y = (obj->*c.op)(v);
      if (ErrorNo > 0)
        ++failed;
      else
        sum += y;
    }
    std::printf("%-14s %12.0f %8ld %16.10Lg\n", c.title, PerSecond(calls, start), failed, sum / calls);
    obj->Done();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "calls") {
    BuildPropertyTables();
    CreateStringPool();
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    return StateCalls(argc > 2 ? std::atol(argv[2]) : 2000, argc > 3 ? argv[3] : nullptr);
  }
  const long count = argc > 1 ? std::atol(argv[1]) : 200000;
  BuildPropertyTables();
  CreateStringPool();
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;

  // (T, rho) evaluations over a grid of liquid, vapour and dense states.
  const HelmholtzResidualModel& model = IAPWS95Residual();
  volatile Extended sink = 0;
  auto start = BenchClock::now();
  for (long i = 0; i < count; ++i) {
    const Extended T = 300 + (i % 600);
    const Extended rho = 0.5L + (i % 997);
    const HelmholtzDerivs d = EvaluateResidual(model, 647.096L / T, rho / 322);
    sink = sink + d.phi + d.d + d.dd + d.t + d.tt + d.dt;
  }
  std::printf("residual part with all derivatives: %.0f evaluations/s\n", PerSecond(count, start));

  stm_IAPWS water;
  const long calls = count / 100 > 0 ? count / 100 : 1;
  // (T, P): never cached; (P, h): the cache forgotten before every call.
  start = BenchClock::now();
  for (long i = 0; i < calls; ++i) {
    const Extended T = 300 + (i % 500), P = 100 + 97 * (i % 300);
    water.doCalc(2, 3, 1, 2, T, P);
    sink = sink + EOSLastState[3];
  }
  std::printf("doCalc (T, P): %.0f calls/s (error %d)\n", PerSecond(calls, start), ErrorNo);
  ClearErrorState();
  start = BenchClock::now();
  for (long i = 0; i < calls; ++i) {
    ForgetEOSLastState();
    const Extended P = 100 + 97 * (i % 300), h = 200 + 11 * (i % 300);
    water.doCalc(2, 1, 2, 3, P, h);
    sink = sink + EOSLastState[1];
  }
  std::printf("doCalc (P, h): %.0f calls/s (error %d)\n", PerSecond(calls, start), ErrorNo);
  ClearErrorState();

  for (Integer n = 1; n < 150; ++n) {
    auto* fluid = dynamic_cast<GenEOS*>(CreateHelmholtzFluid(n));
    if (fluid == nullptr || fluid->ID != n) {
      delete fluid;
      continue;
    }
    start = BenchClock::now();
    for (long i = 0; i < calls * 10; ++i) {
      const Extended tau = 0.5L + (i % 100) * 0.01L, delta = 0.01L + (i % 97) * 0.03L;
      sink = sink + fluid->dPhi_res_delta(tau, delta) + fluid->dPhi_res_delta_delta(tau, delta) +
             fluid->dPhi_res_tau_tau(tau, delta) + fluid->dPhi_id_tau_tau(tau, delta) +
             fluid->dPhi_res_delta_tau(tau, delta);
    }
    const double evals = PerSecond(calls * 10, start);
    start = BenchClock::now();
    for (long i = 0; i < calls; ++i) {
      const Extended T = fluid->TCC * (1.1L + (i % 50) * 0.01L), P = fluid->PCC * (0.1L + (i % 40) * 0.01L);
      fluid->doCalc(2, 3, 1, 2, T, P);
      sink = sink + EOSLastState[3];
    }
    std::printf("%-22s %10.0f (T, rho) evaluations/s %8.0f (T, P) calls/s (error %d)\n",
                std::string(HelmholtzClassName(n)).c_str(), evals, PerSecond(calls, start), ErrorNo);
    ClearErrorState();
    delete fluid;
  }
  return 0;
}
