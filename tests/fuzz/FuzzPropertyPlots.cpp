// The property-plot requests over isoline values as a user may type them:
// the input is numbers (substance choice, request code, position, the ten
// Info values, the unit system), and the request runs on a fresh object.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "fuzz/FuzzCore.h"
#include "properties/framework/PropertyFactory.h"

namespace fuzz {

std::vector<std::string> PropertyPlotSeeds() {
  return {
      "0 13 1 100 0 0 0 0 0 0 0 0 0 0",        // air isobar
      "1 43 2 300 450 0 0 0 0 0 0 0 0 0",      // steam isotherm
      "2 53 1 15 0 0 0 0 0 0 0 40 101.3 0",    // moist-air wet-bulb line
      "3 46 3 1 1.2 1.5 0 0 0 0 0 0 0 1",      // R134a isentrope, English
      "4 33 1 500 0 0 0 0 0 0 0 0 0 0",        // Martin-Hou isotherm
      "3 89 1 250 0 0 0 0 0 0 0 0 0 0",        // R134a constant enthalpy
      "4 42 1 0 0 0 0 0 0 0 0 0 120 0",        // Martin-Hou vapour line from Info[10]
      "1 16 1 0.01 0 0 0 0 0 0 0 0 0 0",       // steam constant volume
  };
}

Result PropertyPlotTarget(const std::string& bytes) {
  static const char* const substances[] = {"Air", "Steam", "AirH2O", "R134a", "R134a_mh", "Steam_IAPWS"};
  const std::vector<long double> n = NumbersIn(bytes, 16);
  auto at = [&](std::size_t i) { return i < n.size() && std::isfinite(n[i]) ? n[i] : 0.0L; };
  auto whole = [&](std::size_t i, long double lo, long double hi) {
    return static_cast<Integer>(std::fmin(std::fmax(std::trunc(at(i)), lo), hi));
  };
  const char* name = substances[whole(0, 0, 5)];
  const Integer code = whole(1, -5, 100);
  Integer nCode = whole(2, -3, 13);
  InfoArray info;
  bool finiteInput = true;
  for (int i = 1; i <= 10; ++i) {
    info[i] = 2 + i < static_cast<int>(n.size()) ? n[static_cast<std::size_t>(2 + i)] : 0;
    finiteInput = finiteInput && std::isfinite(info[i]);
  }
  ActiveUnitInfo = UnitInfoRec{};
  if (whole(13, 0, 1) == 1) ActiveUnitInfo.Units = UnitType::Eng;
  PropertyUnitConversionOn = true;
  ClearErrorState();

  PropertyObject* o = nullptr;
  CreatePropertyObject(FindSubstance(name), o);
  if (o == nullptr) return Refused("no object");
  Integer N = -1;
  PlotValues x = {7}, y = {7};
  o->Plots(code, nCode, info, N, x, y);
  o->Done();
  ClearErrorState();
  ActiveUnitInfo = UnitInfoRec{};
  if (N == -1) return x.size() == 1 && y.size() == 1 ? Refused("not a curve request") : NonFinite("lists changed");
  if (N < 0 || N > 76 || x.size() != static_cast<std::size_t>(N) || y.size() != x.size())
    return NonFinite("N " + std::to_string(N) + " for " + std::to_string(x.size()) + " values");
  if (finiteInput)
    for (Integer i = 0; i < N; ++i)
      if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
        return NonFinite(std::string(name) + " code " + std::to_string(code) + " point " + std::to_string(i + 1));
  return Accepted();
}

}  // namespace fuzz
