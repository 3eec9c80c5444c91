// The property-plot requests of the classic steam model: water's fixed
// constants and range, the dome closed by fixed points at the critical point,
// and every other point from SolveSteamState.
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/classic/SteamCore.h"
#include "properties/classic/SteamNBS.h"
#include "properties/classic/SteamState.h"
#include "properties/framework/PlotCurve.h"

namespace {

// These codes serve both as the input indicators of SolveSteamState and as the indices of its
// results in SteamStateCache, so they must match that file's numbering.
constexpr Integer cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7;

// SI values per kg: K, kPa and m3/kg. They agree with the limits in SolveSteamState, which rejects
// a quality input above 647.134001 K or 22064 kPa.
constexpr Extended Ttp = 273.16L, Plo = 0.62L, Tc = 647.134L, Pc = 22064, vc = 0.0031059L;
constexpr Extended sc = 4.4298L, hc = 2100.0L, Ptop = 81500;
// 647.134 + 0.8 * 373.974 = 946.31 K, the hot end of the isobars and constant-volume lines.
constexpr Extended Thi = Tc + 0.8L * (Tc - Ttp);
// 647.134 - 0.05 * 373.974 = 628.44 K, just far enough below the critical point to have distinct
// saturated states.
constexpr Extended T95 = Tc - 0.05L * (Tc - Ttp);

// A fixed entropy or enthalpy of water in the user's unit and basis.
Extended UserEnergy(PropertyKind kind, Extended value) {
  value = PlotUser(kind, value);
  // The fixed values are per kg, so a molar basis needs the molar mass as well, just as
  // SolveSteamState applies it to what it caches.
  return ActiveUnitInfo.Specific == SpecificType::Molar ? value * SteamMolarMass : value;
}

}  // namespace

// Works in two stages: the first switch answers requests that only fill Info and returns, and the
// second traces one curve, taking its parameter from Info[NCode].
void SteamNBS::Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
                     PlotValues& theYData) {
  // With Checking set, SolveSteamState returns before resolving anything, and each point would be
  // read from an old state.
  Checking = false;
  PropertyUnitConversionOn = true;
  const std::string name = SubstanceName();
  // One state from two user-unit inputs; true when it resolved without any error.
  auto solve = [&](Integer c1, Extended v1, Integer c2, Extended v2) {
    // On a cache hit SolveSteamState restores the ErrorNo it was entered with, so an error left by
    // an earlier point would make a good one count as failed.
    ErrorNo = 0;
    ErrorHelpContext = 0;
    // The output code must differ from both inputs or error 203 results; u fits because no request
    // here uses it as an input.
    SolveSteamState(Checking, isIce, 2, cU, c1, c2, v1, v2, name);
    return ErrorNo == 0;
  };
  auto at = [](Integer code) { return SteamStateCache[code]; };
  const Extended Pcu = PlotUser(pkPressure, Pc), Tcu = PlotUser(pkTemperature, Tc);
  auto TS = [](Extended k, Extended m) { return PlotUser(pkTemperature, PlotLin(Ttp, Tc, k, m)); };
  auto PS = [](Extended k, Extended m) { return PlotUser(pkPressure, PlotLog(Plo, Pc, k, m)); };

  switch (Code) {
    case 1:
      NCode = 4;
      Info[1] = 18;
      Info[2] = Tcu;
      Info[3] = Pcu;
      Info[4] = PlotUser(pkVolume, vc);
      return;
    case 10:
    case 20:
      NCode = 4;
      // Info holds fractions on entry and pressures on return. A fraction of 0.1 means 37.4 K
      // below critical, 609.74 K, and the saturation pressure there replaces it.
      for (Integer i = 1; i <= 4; ++i)
        Info[i] = PlotUser(pkPressure, 1000 * SteamSaturationPressure(Tc - (Tc - Ttp) * Info[i]));
      return;
    case 60:
      NCode = 4;
      Info[1] = PlotUser(pkPressure, 0.9L * Pc);
      Info[4] = PlotUser(pkPressure, 1.0L);
      for (Integer i = 2; i <= 3; ++i) Info[i] = PlotLog(Info[1], Info[4], i - 1, 3);
      return;
    case 15:
      NCode = 6;
      solve(cT, PlotUser(pkTemperature, Ttp), cX, 0);
      Info[1] = at(cV);
      solve(cT, PlotUser(pkTemperature, Ttp), cX, 1);
      Info[6] = at(cV);
      for (Integer i = 1; i <= 5; ++i) Info[i] = PlotLog(Info[1], Info[6], i, 6);
      return;
    case 30:
    case 40:
      NCode = 4;
      // Info holds exponents on entry: 0 gives Pc, 1 gives Plo, and 0.5 gives their geometric
      // mean, about 117 kPa. The saturation temperature there replaces each.
      for (Integer i = 1; i <= 4; ++i)
        Info[i] = PlotUser(pkTemperature, SteamSaturationTemperature(Pc * std::pow(Plo / Pc, Info[i])));
      return;
    case 25:
    case 35:
      NCode = 4;
      Info[1] = UserEnergy(pkEntropy, 5.0L);
      Info[4] = UserEnergy(pkEntropy, Code == 25 ? 6.5L : 9.5L);
      PlotDecimalSteps(Info, NCode, false);
      return;
    case 45:
      NCode = 6;
      for (Integer i = 1; i <= 6; ++i) {
        // The half step puts the six pressures in the middle of their logarithmic intervals, clear
        // of both Pc and Plo.
        solve(cP, PlotUser(pkPressure, PlotLog(Pc, Plo, i - 0.5L, 6)), cX, 1);
        Info[i] = at(cS);
      }
      PlotDecimalSteps(Info, NCode, false);
      return;
    default:
      break;
  }

  // The tens digit of Code picks the diagram: 1 is T-s, 2 is T-v, 3 is P-v, 4 is P-h and 6 is h-s.
  const Integer xOut = Code == 21 || Code == 22 || Code == 23 || Code == 24 || Code == 26 || Code / 10 == 3
                           ? cV
                           : (Code / 10 == 4 ? cH : cS);
  const Integer yOut = Code / 10 == 6 ? cH : (Code / 10 == 3 || Code / 10 == 4 ? cP : cT);
  auto point = [&] { return std::pair<Extended, Extended>(at(xOut), at(yOut)); };
  auto put = [&](PlotCurve& c, Integer pos) {
    // Takes whatever the cache holds: a failed resolution fills it with 999, and that is what gets
    // stored. Use keep where points may fail.
    const auto [x, y] = point();
    c.Put(pos, x, y);
  };
  auto keep = [&](PlotCurve& c, bool ok) {
    if (!ok) return;
    const auto [x, y] = point();
    c.Append(x, y);
  };
  const Extended scu = UserEnergy(pkEntropy, sc);
  // Used only by the T-s and h-s domes, so x is the entropy. The fixed point closes the dome
  // without a search at the critical point.
  auto critical = [&](PlotCurve& c, Integer pos) {
    c.Put(pos, scu, Code / 10 == 6 ? UserEnergy(pkEnthalpy, hc) : Tcu);
  };
  // In user units, as the first switch left it.
  const Extended V = (NCode >= 1 && NCode <= 10) ? Info[NCode] : 0;
  // Isobar V from the dome: saturated liquid and vapour, then `steps` states
  // stepping `code` from the vapour to the top temperature.
  auto fromDome = [&](PlotCurve& c, Integer code, Integer steps) {
    CheckUserAbort();
    solve(cP, V, cX, 0);
    put(c, 1);
    solve(cP, V, cX, 1);
    put(c, 2);
    // Must be read before the next solve overwrites the cache.
    const Extended a = at(code);
    solve(cT, PlotUser(pkTemperature, Thi), cP, V);
    const Extended b = at(code);
    // The first step is already past the saturated vapour, so point 2 is not repeated, and the
    // last one lands on the top temperature.
    for (Integer i = 3; i <= steps + 2; ++i) {
      CheckUserAbort();
      solve(cP, V, code, PlotLin(a, b, i - 2, steps));
      put(c, i);
    }
  };
  // Isobar V from the top temperature down to just past the state solved
  // last; the points that do not resolve are left out.
  auto fromTop = [&](PlotCurve& c, Integer code, Integer points) {
    // The caller must have just solved the end state, because it is picked up from the cache here.
    const Extended a = at(code);
    solve(cT, PlotUser(pkTemperature, Thi), cP, V);
    const Extended b = at(code);
    for (Integer i = 1; i <= points; ++i) {
      CheckUserAbort();
      // The factor 1.001 carries the last point 0.1 % of the span beyond the end state.
      keep(c, solve(cP, V, code, b + ((i - 1) / static_cast<Extended>(points - 1)) * (a - b) * 1.001L));
    }
  };

  switch (Code) {
    case 11:
    case 61: {
      PlotCurve c(N, theXData, theYData, 18);
      const Extended Tm = (Ttp + Tc) / 2;
      for (Integer i = 1; i <= 14; ++i) {
        CheckUserAbort();
        solve(cT, Code == 11 ? TS(i - 1, 14) : PlotUser(pkTemperature, PlotLin(Tm, Tc, i, 14)), cX, 0);
        put(c, i);
      }
      for (Integer i = 15; i <= 17; ++i) {
        CheckUserAbort();
        // The dome is flat in T near its top, so steps in entropy spread the points better: 3.98,
        // 4.13 and 4.28 kJ/kg-K.
        solve(cS, UserEnergy(pkEntropy, sc + 0.15L * (i - 18)), cX, 0);
        put(c, i);
      }
      critical(c, 18);
      return;
    }
    case 12:
    case 62: {
      PlotCurve c(N, theXData, theYData, 14);
      critical(c, 1);
      for (Integer i = 2; i <= 4; ++i) {
        CheckUserAbort();
        solve(cS, UserEnergy(pkEntropy, sc + 0.2L * (i - 1)), cX, 1);
        put(c, i);
      }
      for (Integer i = 5; i <= 14; ++i) {
        CheckUserAbort();
        solve(cT, TS(14 - i, 10), cX, 1);
        put(c, i);
      }
      return;
    }
    case 21:
    case 22: {
      PlotCurve c(N, theXData, theYData, 13);
      const Extended q = Code == 21 ? 0 : 1;
      for (Integer i = 1; i <= 13; ++i) {
        CheckUserAbort();
        Extended T = 0;
        // Quadratic steps crowd the points towards the critical point: i = 11, 12 and 13 give
        // 635.134, 644.134 and 647.134 K. Code 22 runs the same pattern downwards, so the two
        // branches join there.
        if (Code == 21)
          T = i <= 10 ? TS(i - 1, 10) : PlotUser(pkTemperature, 647.134L - 3.0L * (i - 13) * (i - 13));
        else
          T = i <= 3 ? PlotUser(pkTemperature, 647.134L - 3.0L * (i - 1) * (i - 1)) : TS(13 - i, 10);
        solve(cT, T, cX, q);
        put(c, i);
      }
      return;
    }
    case 31:
    case 41:
    case 32:
    case 42: {
      PlotCurve c(N, theXData, theYData, 24);
      const bool liquid = Code % 10 == 1;
      for (Integer i = 1; i <= 24; ++i) {
        CheckUserAbort();
        Extended P = 0;
        // The same crowding in pressure: i = 21 to 24 give 16664, 19664, 21464 and 22064 kPa.
        if (liquid)
          P = i <= 20 ? PS(i - 1, 20) : PlotUser(pkPressure, 22064.0L - 600.0L * (i - 24) * (i - 24));
        else
          P = i <= 4 ? PlotUser(pkPressure, 22064.0L - 600.0L * (i - 1) * (i - 1)) : PS(24 - i, 20);
        solve(cP, P, cX, liquid ? 0 : 1);
        put(c, i);
      }
      return;
    }
    case 13:
    case 63: {
      PlotCurve c(N, theXData, theYData, 22);
      if (Code == 13 && V <= Pcu) {
        fromDome(c, cS, 20);
        return;
      }
      // Above critical pressure there is no dome to start from, so the saturated liquid at T95
      // sets the cold end. A subcritical h-s isobar ends inside the dome, at quality 0.4.
      if (V > Pcu)
        solve(cT, PlotUser(pkTemperature, T95), cX, 0);
      else
        solve(cP, V, cX, 0.4L);
      fromTop(c, cS, 22);
      return;
    }
    case 23: {
      PlotCurve c(N, theXData, theYData, 12);
      if (V <= Pcu) {
        fromDome(c, cV, 10);
        return;
      }
      solve(cT, PlotUser(pkTemperature, T95), cX, 0);
      fromTop(c, cV, 12);
      return;
    }
    case 33:
    case 43: {
      const Integer last = Code == 33 ? 47 : 27;
      const Extended tail = Code == 33 ? 28 : 8;
      PlotCurve c(N, theXData, theYData, last);
      if (V <= Tcu) {
        solve(cT, V, cX, 0);
        // The cached pressure is in user units, while Ptop and Plo are in kPa.
        const Extended Ps = PlotSI(pkPressure, at(cP));
        for (Integer i = 1; i <= 16; ++i) {
          CheckUserAbort();
          solve(cT, V, cP, PlotUser(pkPressure, PlotLog(Ptop, Ps, i - 1, 16)));
          put(c, i);
        }
        // A T-P pair at saturation raises error 204, so both ends of the two-phase line are
        // resolved by quality.
        solve(cT, V, cX, 0);
        put(c, 17);
        solve(cT, V, cX, 1);
        put(c, 18);
        for (Integer i = 19; i <= last; ++i) {
          CheckUserAbort();
          // The first vapour point sits only 0.3 of a step from the dome, to follow the curve as
          // it leaves; the last has f = 1, which is Plo.
          const Extended f = i == 19 ? 0.3L / tail : (i - 19) / tail;
          solve(cT, V, cP, PlotUser(pkPressure, PlotLog(Ps, Plo, f, 1)));
          put(c, i);
        }
        return;
      }
      if (Code == 33) {
        // Volumes of saturated vapour at 22054 kPa and at Plo bound the supercritical isotherm,
        // which is then stepped by volume instead of pressure.
        solve(cP, PlotUser(pkPressure, Pc - 10), cX, 1);
        const Extended vtop = at(cV);
        solve(cP, PlotUser(pkPressure, Plo), cX, 1);
        const Extended vbot = at(cV);
        for (Integer i = 1; i <= 47; ++i) {
          CheckUserAbort();
          keep(c, solve(cT, V, cV, PlotLog(vbot, vtop, 47 - i, 46)));
        }
      } else {
        for (Integer i = 1; i <= 27; ++i) {
          CheckUserAbort();
          keep(c, solve(cT, V, cP, PlotUser(pkPressure, PlotLog(32416, Plo, i, 27))));
        }
      }
      return;
    }
    case 14:
    case 24:
    case 64:
    case 34:
    case 44: {
      PlotCurve c(N, theXData, theYData, 22);
      // Quality lines start short of the critical point, where liquid and vapour merge, and run
      // down to the low end.
      for (Integer i = 0; i <= 21; ++i) {
        CheckUserAbort();
        bool ok = false;
        if (Code == 14 || Code == 24)
          ok = solve(cT, PlotUser(pkTemperature, PlotLin(T95, Ttp, i, 21)), cX, V);
        else if (Code == 64)
          ok = solve(cP, PlotUser(pkPressure, PlotLog(0.9L * Pc, 1.0L, i, 21)), cX, V);
        else
          ok = solve(cP, PlotUser(pkPressure, PlotLog(Plo + 0.9L * (Pc - Plo), Plo, i, 21)), cX, V);
        keep(c, ok);
      }
      return;
    }
    case 26:
    case 36:
    case 46: {
      PlotCurve c(N, theXData, theYData, 23);
      for (Integer i = 0; i <= 21; ++i) {
        CheckUserAbort();
        if (Code == 26)
          keep(c, solve(cT, PlotUser(pkTemperature, PlotLin(920, 300, i, 21)), cS, V));
        else
          keep(c, solve(cP, PlotUser(pkPressure, PlotLog(Ptop, Plo, i, 21)), cS, V));
      }
      return;
    }
    case 16: {
      PlotCurve c(N, theXData, theYData, 24);
      // If a saturated vapour has this volume, the line is split at its temperature so that the
      // kink at the dome is itself a point; otherwise 24 steps cover the whole range.
      if (solve(cV, V, cX, 1)) {
        Extended Ts = at(cT);
        // PlotLin mixes this temperature with Thi and Ttp, so it has to be back in K first.
        FromUserUnits(pkTemperature, Ts);
        for (Integer i = 1; i <= 12; ++i) keep(c, solve(cT, PlotUser(pkTemperature, PlotLin(Thi, Ts, i - 1, 11)), cV, V));
        for (Integer i = 1; i <= 12; ++i) keep(c, solve(cT, PlotUser(pkTemperature, PlotLin(Ts, Ttp, i, 12)), cV, V));
      } else {
        for (Integer i = 1; i <= 24; ++i) keep(c, solve(cT, PlotUser(pkTemperature, PlotLin(Thi, Ttp, i, 24)), cV, V));
      }
      return;
    }
    default:
      return;
  }
}
