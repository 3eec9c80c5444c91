// The psychrometric-chart requests of moist air: the chart defaults and the
// saturation, relative-humidity, wet-bulb and volume lines, each point from
// the object's own three-input operations; a line stops at its first failure.
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/classic/PSYCH.h"
#include "properties/framework/PlotCurve.h"

namespace {

constexpr Integer cT = 1, cP = 2, cV = 6, cB = 11, cR = 14;

}  // namespace

void PSYCH::Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
                  PlotValues& theYData) {
  Checking = false;
  if (Code != 50 && Code != 51 && Code != 52 && Code != 53 && Code != 56) return;
  PropertyUnitConversionOn = true;
  PropInfoItems v;
  // Sets the object's own input codes together with the values in v, so that the operations called
  // with v see a matching set. It has to run before the first operation at each point, and the
  // codes stay changed when Plots returns.
  auto inputs = [&](Integer c1, Extended v1, Integer c2, Extended v2, Integer c3, Extended v3) {
    NIndVar = 3;
    VarType[1] = c1;
    VarType[2] = c2;
    VarType[3] = c3;
    v[1] = v1;
    v[2] = v2;
    v[3] = v3;
  };
  auto failed = [] { return ErrorNo > 0; };

  if (Code == 50) {
    NCode = 6;
    const bool english = ActiveUnitInfo.Units == UnitType::Eng;
    TLow = english ? 272.0L : 273.15L;
    THigh = english ? 310.92777L : 313.15L;
    // Six temperatures in equal steps: in SI, i = 6 gives 283.15 + 25 = 308.15 K before conversion
    // to user units.
    for (Integer i = 1; i <= 6; ++i)
      Info[i] = PlotUser(pkTemperature, english ? 277.5555L + 5.5555555L * (i - 1) : 283.15L + 5 * (i - 1));
    Info[8] = PlotUser(pkTemperature, TLow);
    Info[9] = PlotUser(pkTemperature, THigh);
    Info[10] = PlotUser(pkPressure, 101.3L);
    return;
  }

  // An error left by an earlier call would otherwise make failed() end the line at its first
  // point.
  ErrorNo = 0;
  const Extended P = Info[10];
  if (Code == 51 || Code == 52) {
    PlotCurve c(N, theXData, theYData, 19);
    const Extended R = Code == 51 ? 1 : Info[1];
    TLow = PlotSI(pkTemperature, Info[8]);
    THigh = PlotSI(pkTemperature, Info[9]);
    for (Integer i = 1; i <= 19; ++i) {
      CheckUserAbort();
      const Extended T = PlotUser(pkTemperature, PlotLin(TLow, THigh, i - 1, 18));
      inputs(cT, T, cP, P, cR, R);
      const Extended w = AbsHum(v);
      if (failed()) return;
      c.Append(T, w);
    }
    return;
  }

  // NCode selects which Info entry holds the line's constant value; outside 1 to 10 the value
  // falls back to 0.
  const Extended value = NCode >= 1 && NCode <= 10 ? Info[NCode] : 0;
  PlotCurve c(N, theXData, theYData, 12);
  if (Code == 53) {
    const Extended B = value;
    // At saturation the dry-bulb and wet-bulb temperatures coincide, so the line's first point
    // comes directly from R = 1 and T = B, without solving for T.
    inputs(cR, 1, cT, B, cP, P);
    c.Append(B, AbsHum(v));
    for (Integer i = 1; i <= 11 && !failed(); ++i) {
      CheckUserAbort();
      const Extended R = 1 - (i - 1) / 10.0L;
      inputs(cR, R, cB, B, cP, P);
      const Extended T = Temperature(v);
      Extended w = 0;
      if (!failed()) w = AbsHum(v);
      c.Append(T, w);
      // Ends the line once it has run more than 10 user degrees past the chart's upper
      // temperature; the point that crossed is kept.
      if (T > Info[9] + 10) break;
    }
    // A failed last point is not part of the line.
    if (failed()) c.DropLast();
    return;
  }
  // 56: constant specific volume.
  for (Integer i = 1; i <= 11; ++i) {
    CheckUserAbort();
    // R falls from 1 to 0 in tenths: i = 4 gives 0.7 and i = 11 gives 0.
    const Extended R = 1 - (i - 1) / 10.0L;
    inputs(cR, R, cV, value, cP, P);
    const Extended T = Temperature(v);
    if (failed()) return;
    const Extended w = AbsHum(v);
    if (failed()) return;
    c.Append(T, w);
  }
}
