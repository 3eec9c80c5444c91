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
//        zov_bench_helmholtz dump file [all]   every state of a grid of (T,P),
//          (P,h), (P,s) and (P,u) calls of several fluids (all: of every
//          fluid of the catalogue), bit for bit, to compare two builds.
//        zov_bench_helmholtz states [rounds] [TP|Ph|Ps]   R134a calls at a fixed
//          set of states (liquid, vapour, supercritical; (P,h) and (P,s) also
//          two-phase),
//          the last state forgotten before each; instructions per call are
//          the callgrind count of n rounds less that of 0 rounds, over n
//          times the states.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/fluids/FluidCatalogue.h"
#include "core/Messages.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/framework/PropertyRandom.h"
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
    {"R134a (P,s)", "R134a", &PropertyObject::Temperature, 2, 5, 100, 6000, 0.9L, 2},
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

// One line per call: inputs, error and message, and the state's bytes.
void DumpCall(std::FILE* out, GenEOS* f, Integer in1, Extended v1, Integer in2, Extended v2) {
  ForgetEOSLastState();
  ClearErrorState();
  Integer wanted = 1;
  while (wanted == in1 || wanted == in2) ++wanted;
  f->doCalc(2, wanted, in1, in2, v1, v2);
  std::fprintf(out, "%d %ld %.21Lg %ld %.21Lg e%d", static_cast<int>(f->ID), static_cast<long>(in1), v1, static_cast<long>(in2), v2,
               static_cast<int>(ErrorNo));
  if (ErrorNo > 0) std::fprintf(out, " [%s]", GetMessageText(ErrorNo).c_str());
  for (int k = 1; k <= 7; ++k) {
    unsigned char b[10];
    std::memcpy(b, &EOSLastState[k], 10);
    std::fputc(' ', out);
    for (unsigned char c : b) std::fprintf(out, "%02x", c);
  }
  std::fputc('\n', out);
  ClearErrorState();
}

int Dump(const char* file, bool every) {
  InstallPropertyLibrary();
  std::FILE* out = std::fopen(file, "w");
  if (out == nullptr) return 1;
  SeedPropertyRandom(17);
  long calls = 0;
  // Water, R134a, Ethylene, Methanol, CarbonMonoxide and a few more.
  std::vector<Integer> fluids = {56, 47, 34, 64, 67, 1, 12, 25};
  if (every) {
    fluids.clear();
    for (Integer n = 1; n < 150; ++n) fluids.push_back(n);
  }
  for (Integer n : fluids) {
    PropertyObject* o = nullptr;
    CreatePropertyObject(n, o);
    auto* f = dynamic_cast<GenEOS*>(o);
    if (f == nullptr) {
      delete o;
      continue;
    }
    enum : Integer { cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cX = 7 };
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 30; ++j, ++calls)
        DumpCall(out, f, cT, f->TCC * (0.5L + i * 0.04L), cP, f->PCC * (0.002L + j * j * 0.003L));
    for (Extended pr : {0.002L, 0.02L, 0.1L, 0.3L, 0.6L, 0.9L, 0.98L, 0.999L, 1.2L, 3.0L}) {
      const Extended P = pr * f->PCC;
      for (Integer code : {cH, cS, cU}) {
        Extended lo, hi;
        ForgetEOSLastState();
        ClearErrorState();
        if (pr < 1) {
          f->doCalc(2, code, cP, cX, P, 0);
          lo = EOSLastState[code];
          f->doCalc(2, code, cP, cX, P, 1);
          hi = EOSLastState[code];
        } else {
          f->doCalc(2, code, cT, cP, f->TCC * 0.7L, P);
          lo = EOSLastState[code];
          f->doCalc(2, code, cT, cP, f->TCC * 1.5L, P);
          hi = EOSLastState[code];
        }
        if (ErrorNo > 0) {
          ClearErrorState();
          continue;
        }
        const Extended gap = hi - lo;
        for (int k = -40; k <= 140; ++k, ++calls) DumpCall(out, f, cP, P, code, lo + gap * (k / 100.0L));
        for (Extended e : {-1e-3L, -1e-6L, 1e-6L, 1e-3L}) {
          DumpCall(out, f, cP, P, code, lo + gap * e);
          DumpCall(out, f, cP, P, code, hi + gap * e);
          calls += 2;
        }
      }
    }
    o->Done();
  }
  std::fclose(out);
  std::printf("%ld calls\n", calls);
  return 0;
}

// Liquid, vapour and supercritical R134a (K, kPa); (P,h) and (P,s) take the
// enthalpy and entropy of each and one two-phase state.
struct FixedState {
  const char* phase;
  Extended T, P;
};
const FixedState FixedStates[] = {
    {"liquid", 250, 1000}, {"vapour", 300, 200}, {"supercritical", 420, 6000}, {"liquid, near Tc", 360, 3000}};

int FixedStateCalls(long rounds, const char* only) {
  InstallPropertyLibrary();
  PropertyObject* obj = nullptr;
  CreatePropertyObject(FindSubstance("R134a"), obj);
  if (obj == nullptr) return 1;
  obj->NIndVar = 2;
  auto call = [&](Integer c1, Integer c2, Extended v1, Extended v2, Extended (PropertyObject::*op)(const PropInfoItems&)) {
    obj->VarType[1] = c1;
    obj->VarType[2] = c2;
    PropInfoItems v;
    v[1] = v1;
    v[2] = v2;
    ForgetEOSLastState();
    ClearErrorState();
    PropertyUnitConversionOn = true;
    const Extended y = (obj->*op)(v);
    return ErrorNo > 0 ? Extended(-999) : y;
  };
  const std::string o = only == nullptr ? "" : only;
  const bool tp = o.empty() || o == "TP", ph = o.empty() || o == "Ph", ps = o.empty() || o == "Ps";
  Extended h[5], s[5];
  for (int k = 0; k < 4; ++k) {
    h[k] = call(1, 2, FixedStates[k].T, FixedStates[k].P, &PropertyObject::Enthalpy);
    s[k] = call(1, 2, FixedStates[k].T, FixedStates[k].P, &PropertyObject::Entropy);
  }
  h[4] = (call(2, 7, 500, 0, &PropertyObject::Enthalpy) + call(2, 7, 500, 1, &PropertyObject::Enthalpy)) / 2;
  s[4] = (call(2, 7, 500, 0, &PropertyObject::Entropy) + call(2, 7, 500, 1, &PropertyObject::Entropy)) / 2;
  Extended sum = 0;
  for (long i = 0; i < rounds; ++i) {
    for (int k = 0; k < 4; ++k)
      if (tp) sum += call(1, 2, FixedStates[k].T, FixedStates[k].P, &PropertyObject::Enthalpy);
    for (int k = 0; k < 5; ++k) {
      if (ph) sum += call(2, 3, k < 4 ? FixedStates[k].P : 500, h[k], &PropertyObject::Temperature);
      if (ps) sum += call(2, 5, k < 4 ? FixedStates[k].P : 500, s[k], &PropertyObject::Temperature);
    }
  }
  for (int k = 0; k < 4; ++k)
    std::printf("%-16s T %.3Lf K  P %.1Lf kPa  h %.12Lg kJ/kg\n", FixedStates[k].phase, FixedStates[k].T,
                FixedStates[k].P, h[k]);
  std::printf("two-phase        P 500 kPa  h %.12Lg kJ/kg\n", h[4]);
  std::printf("checksum %.15Lg\n", sum);
  obj->Done();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "dump") {
    BuildPropertyTables();
    CreateStringPool();
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    return Dump(argv[2], argc > 3 && std::string(argv[3]) == "all");
  }
  if (argc > 1 && std::string(argv[1]) == "states") {
    BuildPropertyTables();
    CreateStringPool();
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    return FixedStateCalls(argc > 2 ? std::atol(argv[2]) : 100, argc > 3 ? argv[3] : nullptr);
  }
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
