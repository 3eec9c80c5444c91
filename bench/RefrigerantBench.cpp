// Speed of state calls of a Martin-Hou refrigerant (R22_mh, SI C kPa kJ):
// Enthalpy(T, P) of the vapour, Temperature(P, h) and Temperature(P, s) of
// vapour and two-phase states, with inputs changing on every call so that
// the last-state cache never answers. Prints calls per second.
// Usage: zov_bench_refrigerants [calls]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/PropertyCallCodes.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* title;
  Extended (PropertyObject::*op)(const PropInfoItems&);
  Integer c1, c2;
  Extended v1, v2;  // the second input moves by up to 1 % over the run
};

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 20000;
  CreateStringPool();
  BuildPropertyTables();
  InstallPropertyLibrary();
  ActiveUnitInfo = UnitInfoRec{};
  const Integer r22 = FindSubstance("R22_mh");

  const Case cases[] = {
      {"(T,P) vapour h", &PropertyObject::Enthalpy, 1, 2, 60, 800},
      {"(P,h) vapour T", &PropertyObject::Temperature, 2, 3, 800, 280},
      {"(P,h) two-phase T", &PropertyObject::Temperature, 2, 3, 800, 180},
      {"(P,s) vapour T", &PropertyObject::Temperature, 2, 5, 800, 0.98L},
      {"(P,s) two-phase T", &PropertyObject::Temperature, 2, 5, 800, 0.6L},
  };
  std::printf("%-20s %14s\n", "R22_mh call", "calls/s");
  for (const Case& c : cases) {
    PropertyObject* obj = nullptr;
    CreatePropertyObject(r22, obj);
    if (obj == nullptr) return 1;
    obj->NIndVar = 2;
    obj->VarType[1] = c.c1;
    obj->VarType[2] = c.c2;
    PropInfoItems v;
    v[1] = c.v1;
    Extended sum = 0;
    long failed = 0;
    const auto start = Clock::now();
    for (long i = 0; i < calls; ++i) {
      v[2] = c.v2 * (1 + 0.01L * static_cast<Extended>(i) / calls);
      ClearErrorState();
      sum += (obj->*c.op)(v);
      if (ErrorNo > 0) ++failed;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-20s %14.0f   (failed %ld, checksum %.6Lg)\n", c.title, calls / seconds, failed, sum / calls);
    obj->Done();
  }
  return 0;
}
