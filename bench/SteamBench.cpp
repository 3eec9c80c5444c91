// Speed of the classic steam model: resolutions per second from (T, P) and
// from (P, h), with inputs that change on every call (every call resolves)
// and with the same inputs repeated (answered from the last state).
// Usage: zov_bench_steam [calls]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/PropertyCallCodes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* title;
  Integer code1, code2;
  Extended v1, v2, step1;  // step1: change of the first input per call on a miss
  Extended (PropertyObject::*op)(const PropInfoItems&);
};

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 20000;
  BuildPropertyTables();
  CreateStringPool();
  InstallPropertyLibrary();
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.TUnits = TUnitType::KR;
  PropertyObject* obj = nullptr;
  CreatePropertyObject(26, obj);
  if (obj == nullptr) return 1;

  const Case cases[] = {
      {"vapour h(T, P)", 1, 2, 500, 1000, 1e-4L, &PropertyObject::Enthalpy},
      {"liquid h(T, P)", 1, 2, 300, 101.325L, 1e-4L, &PropertyObject::Enthalpy},
      {"vapour T(P, h)", 2, 3, 1000, 2889.98735L, 1e-4L, &PropertyObject::Temperature},
      {"two-phase T(P, h)", 2, 3, 1000, 2000, 1e-4L, &PropertyObject::Temperature},
  };
  std::printf("%-20s %18s %18s\n", "resolution", "misses per second", "hits per second");
  for (const Case& c : cases) {
    obj->NIndVar = 2;
    obj->VarType[1] = c.code1;
    obj->VarType[2] = c.code2;
    PropInfoItems v;
    v[2] = c.v2;
    double rate[2];
    volatile Extended sink = 0;
    for (int hits = 0; hits < 2; ++hits) {
      const long n = hits ? calls * 100 : calls;
      const Clock::time_point start = Clock::now();
      for (long k = 0; k < n; ++k) {
        v[1] = hits ? c.v1 : c.v1 + c.step1 * static_cast<Extended>(k % 1000);
        PropertyUnitConversionOn = true;
        sink = sink + (obj->*c.op)(v);
      }
      rate[hits] = n / std::chrono::duration<double>(Clock::now() - start).count();
      if (ErrorNo > 0) {
        std::printf("%s: %s\n", c.title, GetMessageText(ErrorNo).c_str());
        return 1;
      }
    }
    std::printf("%-20s %18.0f %18.0f\n", c.title, rate[0], rate[1]);
  }
  obj->Done();
  return 0;
}
