// The property-plot requests of the ideal gases: default isobars, isotherms,
// constant-volume lines and isentropes, and the points of one line. An ideal
// gas has no dome, so its saturation lines are empty.
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/classic/IdealG.h"
#include "properties/framework/PlotCurve.h"

namespace {

// Answers a plot request by its Code. Some codes fill Info with default line values and set NCode
// to their count. Others read one line value back from Info[NCode] and turn it into point arrays
// of length N. Both directions use the user's units, so a default can be handed straight back as a
// line value. The points come from the class's own property methods, which learn what their inputs
// mean from NIndVar and VarType, so these must be set before each call.
constexpr Integer cT = 1, cP = 2, cS = 5, cV = 6;
constexpr Integer LinePoints = 48;

// The pressure span of the isotherms and isentropes in the user's unit.
void PressureSpan(Extended& low, Extended& high) {
  // The unit system picks a first span and the pressure unit may then replace it: with Pa the
  // result is 10 to 1000000 even under Eng. The low end must stay above zero because some lines
  // space it logarithmically.
  low = 10;
  high = 1000;
  if (ActiveUnitInfo.Units == UnitType::Eng) {
    low = 1;
    high = 100;
  }
  switch (ActiveUnitInfo.PUnits) {
    case PUnitType::baratm: low = 0.1L; high = 10; break;
    case PUnitType::Pa: low = 10; high = 1000000; break;
    case PUnitType::MPa: low = 0.01L; high = 1; break;
    default: break;
  }
}

}  // namespace

// Overwrites Checking, PropertyUnitConversionOn, NIndVar and VarType without restoring them. An
// unknown Code leaves all the output arguments as they were.
void IdealG::Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
                   PlotValues& theYData) {
  Checking = false;
  // Every answer is in the user's units, whatever an earlier caller left.
  PropertyUnitConversionOn = true;
  PropInfoItems v;
  auto use = [this](Integer c1, Integer c2) {
    NIndVar = 2;
    VarType[1] = c1;
    VarType[2] = c2;
  };
  // VarType[i] describes v[i], so codes and values must be passed in the same order. The call
  // through a member pointer is still virtual, so a derived gas uses its own overrides.
  auto call2 = [&](Extended (IdealG::*op)(const PropInfoItems&), Integer c1, Extended v1, Integer c2, Extended v2) {
    use(c1, c2);
    v[1] = v1;
    v[2] = v2;
    return (this->*op)(v);
  };
  // Leaves NIndVar at 1; the next two-input call has to go through call2, which sets it back to 2.
  auto enthalpyOfT = [&](Extended T) {
    NIndVar = 1;
    VarType[1] = cT;
    v[1] = T;
    return Enthalpy(v);
  };
  // Without this, an error at one point would still be set when the next point is calculated.
  auto clearPoint = [] {
    ErrorNo = 0;
    ErrorHelpContext = 0;
  };
  auto temperatureAt = [this](Integer i, bool fromHigh) {
    return PlotUser(pkTemperature, fromHigh ? PlotLin(THigh, TLow, i - 1, LinePoints - 1)
                                            : PlotLin(TLow, THigh, i - 1, LinePoints - 1));
  };
  // The line's value; a position outside 1..10 reads as 0, never past Info.
  const Extended lineValue = NCode >= 1 && NCode <= 10 ? Info[NCode] : 0;
  auto startLine = [&] {
    theXData.assign(LinePoints, 0);
    theYData.assign(LinePoints, 0);
    N = LinePoints;
  };

  switch (Code) {
    case 1:
      NCode = 4;
      Info[1] = MW;
      Info[2] = Info[3] = Info[4] = 0;
      return;
    case 10:
    case 20:
    case 60: {
      NCode = 4;
      const Extended p[4] = {100, 200, 500, 1000};
      for (int i = 1; i <= 4; ++i) Info[i] = PlotUser(pkPressure, p[i - 1]);
      return;
    }
    case 30:
    case 40:
      NCode = 6;
      // Interpolates in K and converts afterwards: a span of 200 to 1200 K gives 200, 400, up to
      // 1200 K.
      for (int k = 0; k <= 5; ++k) Info[k + 1] = PlotUser(pkTemperature, TLow + k * 0.2L * (THigh - TLow));
      return;
    case 15: {
      NCode = 6;
      // By P v = R T the cold, high-pressure corner has the smallest volume and the hot,
      // low-pressure corner the largest. With THigh five times TLow they differ by a factor of
      // 500, hence the logarithmic spacing.
      const Extended vFirst = call2(&IdealG::Volume, cT, PlotUser(pkTemperature, TLow), cP, PlotUser(pkPressure, 1000));
      const Extended vLast = call2(&IdealG::Volume, cT, PlotUser(pkTemperature, THigh), cP, PlotUser(pkPressure, 10));
      for (int k = 0; k <= 5; ++k) Info[k + 1] = PlotLog(vFirst, vLast, k, 5);
      return;
    }
    case 25: {
      NCode = 6;
      const Extended sa = call2(&IdealG::Entropy, cT, PlotUser(pkTemperature, TLow), cV, PlotUser(pkVolume, 1000));
      const Extended sb = call2(&IdealG::Entropy, cT, PlotUser(pkTemperature, THigh), cV, PlotUser(pkVolume, 0.001L));
      // Starts a twelfth of the way from sa to sb, rounded to tenths: sa = 5 and sb = 7.4 give
      // first 5.2, step 0.4 and values up to 7.2. If sb is below sa, the step is negative and the
      // values descend.
      const Extended first = std::nearbyint(10 * (sa + (sb - sa) * 0.5L / 6)) / 10;
      Extended step = std::nearbyint(10 * (sb - first) / 6) / 10;
      if (step == 0) step = std::nearbyint(100 * (sb - first)) / 100;
      for (int k = 0; k <= 5; ++k) Info[k + 1] = first + k * step;
      return;
    }
    case 35:
    case 45: {
      NCode = 6;
      const Extended Tl = PlotUser(pkTemperature, TLow), Th = PlotUser(pkTemperature, THigh);
      const Extended sa = call2(&IdealG::Entropy, cT, Tl, cP, PlotUser(pkPressure, 500));
      Extended sb = call2(&IdealG::Entropy, cT, Th, cP, PlotUser(pkPressure, 1000));
      // Entropy rises as pressure falls, so the lower pressure lifts the hot end when it came out
      // below the cold one.
      if (sa > sb) sb = call2(&IdealG::Entropy, cT, Th, cP, PlotUser(pkPressure, 100));
      const Extended first = std::nearbyint(10 * (sa + 1.5L / 6 * (sb - sa))) / 10;
      Extended step = std::nearbyint(10 * (sb - sa) / 6) / 10;
      if (step == 0) step = sb - sa;
      for (int k = 0; k <= 5; ++k) Info[k + 1] = first + k * step;
      return;
    }
    case 11: case 12: case 21: case 22: case 31: case 32: case 41: case 42: case 61: case 62:
      N = 0;
      theXData.clear();
      theYData.clear();
      return;
    case 13:
    case 23:
    case 63: {
      const Extended P = lineValue;
      startLine();
      for (Integer i = 1; i <= LinePoints; ++i) {
        CheckUserAbort();
        const Extended T = temperatureAt(i, false);
        theXData[i - 1] = call2(Code == 23 ? &IdealG::Volume : &IdealG::Entropy, cT, T, cP, P);
        theYData[i - 1] = Code == 63 ? enthalpyOfT(T) : T;
      }
      return;
    }
    case 16:
    case 26: {
      const Extended value = lineValue;
      startLine();
      for (Integer i = 1; i <= LinePoints; ++i) {
        CheckUserAbort();
        clearPoint();
        // Runs from THigh at the first point down to TLow at the last.
        const Extended T = temperatureAt(i, true);
        theXData[i - 1] = Code == 16 ? call2(&IdealG::Entropy, cV, value, cT, T) : call2(&IdealG::Volume, cS, value, cT, T);
        theYData[i - 1] = T;
      }
      return;
    }
    case 33:
    case 43: {
      const Extended T = lineValue;
      Extended lo = 0, hi = 0;
      PressureSpan(lo, hi);
      startLine();
      for (Integer i = 1; i <= LinePoints; ++i) {
        CheckUserAbort();
        clearPoint();
        if (Code == 33) {
          const Extended P = PlotLog(lo, hi, i - 1, LinePoints - 1);
          theXData[i - 1] = call2(&IdealG::Volume, cT, T, cP, P);
          theYData[i - 1] = P;
        } else {
          // Enthalpy depends on T alone, so x is the same at each point and the isotherm is a
          // vertical line.
          theXData[i - 1] = enthalpyOfT(T);
          theYData[i - 1] = PlotLin(lo, hi, i - 1, LinePoints - 1);
        }
      }
      return;
    }
    case 36:
    case 46: {
      const Extended s = lineValue;
      Extended lo = 0, hi = 0;
      PressureSpan(lo, hi);
      startLine();
      // From here N counts the points kept and is also the next free index, so rejected points
      // leave no gaps.
      N = 0;
      for (Integer i = 1; i <= LinePoints; ++i) {
        CheckUserAbort();
        clearPoint();
        const Extended P =
            Code == 46 ? PlotLog(lo, hi, i - 1, LinePoints - 1) : PlotLin(lo, hi, i - 1, LinePoints - 1);
        const Extended X = call2(Code == 46 ? &IdealG::Enthalpy : &IdealG::Volume, cS, s, cP, P);
        Extended T = call2(&IdealG::Temperature, cS, s, cP, P);
        // Converts T in place to K, the unit of TLow and THigh; a reading of 25 °C must become
        // 298.15 before the comparison.
        FromUserUnits(pkTemperature, T);
        if (ErrorNo == 0 && T >= TLow && T <= THigh) {
          theXData[N] = X;
          theYData[N] = P;
          ++N;
        }
      }
      // Cuts off the unused zeros; both arrays end up empty if no point lies within the
      // temperature span.
      theXData.resize(N);
      theYData.resize(N);
      return;
    }
    default:
      return;
  }
}
