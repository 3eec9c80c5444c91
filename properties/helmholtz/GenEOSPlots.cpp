// The property-plot requests of every Helmholtz fluid (water on the Helmholtz
// framework included): defaults and the points of the dome, isobars,
// isotherms and the lines of constant quality, volume, entropy and enthalpy,
// each point from doCalc in the user's units.
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/UnitConversion.h"
#include "properties/framework/PlotCurve.h"
#include "properties/helmholtz/GenEOS.h"

namespace {

// The codes serve both as doCalc input selectors and as indices into EOSLastState, so at(cV) reads
// the volume at entry 6.
constexpr Integer cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7;
constexpr Integer NonaneID = 100;

// The abscissa and ordinate codes of a curve request.
void AxesOf(Integer code, Integer& x, Integer& y) {
  // The tens digit picks the diagram, so 23 and 25 both plot v against T. Codes 89 and 90 would
  // divide to 8 and 9 and land in the default h-T pair, hence the explicit mapping to s-T and v-T.
  switch (code == 89 ? 1 : code == 90 ? 2 : code / 10) {
    case 1: x = cS; y = cT; break;
    case 2: x = cV; y = cT; break;
    case 3: x = cV; y = cP; break;
    case 4: x = cH; y = cP; break;
    case 6: x = cS; y = cH; break;
    default: x = cH; y = cT; break;
  }
}

// For a code outside this list, 65 for instance, Plots returns before it touches a flag or an
// output; a new case there stays unreachable until its code is added here.
bool Answered(Integer code) {
  switch (code) {
    case 1: case 10: case 11: case 12: case 13: case 14: case 15: case 16:
    case 20: case 21: case 22: case 23: case 24: case 25: case 26:
    case 30: case 31: case 32: case 33: case 34: case 35: case 36:
    case 40: case 41: case 42: case 43: case 44: case 45: case 46:
    case 60: case 61: case 62: case 63: case 64:
    case 70: case 71: case 72: case 73: case 74: case 76:
    case 88: case 89: case 90:
      return true;
    default:
      return false;
  }
}

// Raised for the length of one request: doCalc then skips range checks and
// the phase text.
class PlotFrame {
 public:
  explicit PlotFrame(GenEOS& f) : f_(f) { f_.doingPropertyPlot = true; }
  // Runs on each return path of Plots, early ones included. It sets false rather than an earlier
  // value, so frames must not be nested.
  ~PlotFrame() { f_.doingPropertyPlot = false; }
  PlotFrame(const PlotFrame&) = delete;
  PlotFrame& operator=(const PlotFrame&) = delete;

 private:
  GenEOS& f_;
};

}  // namespace

// Works in two stages: the first switch answers requests for default values through Info and NCode
// and returns, the second computes curve points. For a curve, Info[NCode] brings in the value held
// constant, already in user units, while the limits below are SI and pass through UT or UP on
// their way into solve.
void GenEOS::Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
                   PlotValues& theYData) {
  if (!Answered(Code)) return;
  PlotFrame frame(*this);
  Checking = false;
  PropertyUnitConversionOn = true;

  const Extended Tlo = TPlotLow, Tc = TCC, Pc = PCC, Thigh = TPlotHigh;
  const Extended Ps0 = PSat(Tlo, 0);
  auto UT = [](Extended T) { return PlotUser(pkTemperature, T); };
  auto UP = [](Extended P) { return PlotUser(pkPressure, P); };
  const Extended Pcu = UP(Pc), Tcu = UT(Tc);

  // One state from two user-unit inputs; the error number it leaves.
  auto solve = [this](Integer c1, Extended v1, Integer c2, Extended v2) {
    // The error is cleared for each state, so one failed point does not condemn those after it;
    // the caller judges the returned number. Tests with <= 0 let a negative number through, tests
    // with == 0 do not.
    ErrorNo = 0;
    ErrorHelpContext = 0;
    doCalc(2, cU, c1, c2, v1, v2);
    return ErrorNo;
  };
  // Reads shared storage that the next solve overwrites, so a value needed later must be copied
  // out first, as sg and vg are.
  auto at = [](Integer code) { return EOSLastState[code]; };

  switch (Code) {
    case 1:
      NCode = 4;
      Info[1] = MW;
      Info[2] = Tcu;
      Info[3] = Pcu;
      Info[4] = PlotUser(pkVolume, VCC) * (Molar() ? MW : 1);
      return;
    case 10:
    case 20:
    case 70:
      NCode = 4;
      // Saturation pressures at the midpoints of four equal temperature steps below Tc: i = 1 lies
      // 12.5 percent of the way down to Tlo, i = 4 at 87.5 percent.
      for (Integer i = 1; i <= 4; ++i) Info[i] = UP(PSat(Tc - (Tc - Tlo) * (i - 0.5L) / 4, 0));
      return;
    case 60:
      NCode = 6;
      Info[1] = UP(0.9L * Pc);
      Info[6] = UP(std::min<Extended>(5, Ps0));
      for (Integer i = 2; i <= 5; ++i) Info[i] = PlotLog(Info[1], Info[6], i - 1, 5);
      return;
    case 15:
      NCode = 6;
      solve(cT, UT(Tlo), cX, 0);
      Info[1] = at(cV);
      solve(cT, UT(Tlo), cX, 1);
      Info[6] = at(cV);
      for (Integer i = 1; i <= 5; ++i) Info[i] = PlotLog(Info[1], Info[6], i, 6);
      return;
    case 88: {
      NCode = 6;
      solve(cT, UT(Tlo + 0.2L * (Tc - Tlo)), cX, 0);
      const Extended h1 = at(cH);
      solve(cT, UT(Tlo + 0.8L * (Tc - Tlo)), cX, 1);
      const Extended h2 = at(cH);
      for (Integer i = 1; i <= 6; ++i) Info[i] = PlotLin(h1, h2, i - 1, 5);
      return;
    }
    case 30:
    case 40:
      NCode = 4;
      // On entry Info[1..4] must hold exponents, which are replaced by saturation temperatures: 0
      // stands for the pressure Pc, 1 for Ps0 and 0.5 for their geometric mean.
      for (Integer i = 1; i <= 4; ++i) Info[i] = UT(TSat(Pc * std::pow(Ps0 / Pc, Info[i]), 0));
      return;
    case 25:
    case 35:
    case 45: {
      PlotIsentropeEntropies(Code, NCode, Info, solve, at, UP, Pc, Ps0, Tcu, 0.95L, 1.4L);
      const Integer n = NCode;
      Extended d = 0, scale = 1;
      // Finds the coarsest decimal rounding that leaves a nonzero step: a raw step of 0.03 gives 0
      // at scale 10 and 0.03 at scale 100, where the loop ends. Info[1] is later rounded with that
      // same scale.
      for (Integer k = 1; k <= 4 && d == 0; ++k) {
        scale = std::pow(10.0L, static_cast<Extended>(k));
        d = PlotRound(scale * (Info[n] - Info[1]) / n) / scale;
      }
      if (Code == 45 && ID == NonaneID) {
        Info[1] -= 0.2L;
        d /= 2;
      }
      Info[1] = PlotRound(scale * Info[1]) / scale;
      for (Integer i = 1; i < n; ++i) Info[i + 1] = Info[i] + d;
      return;
    }
    default:
      break;
  }

  Integer xCode = 0, yCode = 0;
  AxesOf(Code, xCode, yCode);
  // put writes at a fixed position whatever solve returned; keep appends just the accepted states,
  // so a curve built with it can end up shorter than its size.
  auto put = [&](PlotCurve& c, Integer pos) { c.Put(pos, at(xCode), at(yCode)); };
  auto keep = [&](PlotCurve& c, bool ok) {
    if (ok) c.Append(at(xCode), at(yCode));
  };
  const Extended V = NCode >= 1 && NCode <= 10 ? Info[NCode] : 0;
  const Extended Ptop = std::min(10 * Pc, PCorrMax);

  switch (Code) {
    case 11:
    case 61: {
      PlotCurve c(N, theXData, theYData, 35);
      const Extended Tm = (Tlo + Tc) / 2;
      Extended Tl = 0;
      for (Integer i = 1; i <= 35; ++i) {
        CheckUserAbort();
        Extended T = 0;
        // The last five points close in on Tc, where density changes fastest with temperature.
        // With Tlo 200 K and Tc 500 K, code 11 reaches Tl = 490 K, then takes 495, 497.5, 499,
        // 499.8 and 1e-6 K below Tc.
        if (i <= 30) {
          T = Code == 11 ? PlotLin(Tlo, Tc, i - 1, 30) : PlotLin(Tm, Tc, i, 35);
          Tl = T;
        } else {
          static const Extended f[4] = {0.5L, 0.75L, 0.9L, 0.98L};
          T = i <= 34 ? Tl + f[i - 31] * (Tc - Tl) : Tc - 1e-6L;
        }
        keep(c, solve(cT, UT(T), cX, 0) <= 0);
      }
      return;
    }
    case 12:
    case 62: {
      PlotCurve c(N, theXData, theYData, 34);
      for (Integer i = 1; i <= 34; ++i) {
        CheckUserAbort();
        Extended T = 0;
        if (i == 1) T = Tc - 1e-6L;
        else if (i == 2) T = Tlo + 0.998L * (Tc - Tlo);
        else if (i == 3) T = Tlo + 0.99L * (Tc - Tlo);
        else T = PlotLin(Tlo, Tc, 33 - i, 30);
        // The first point is taken as saturated liquid, the state with which codes 11 and 61 end,
        // so the two halves of the dome meet.
        solve(cT, UT(T), cX, i == 1 ? 0 : 1);
        put(c, i);
      }
      return;
    }
    case 21:
    case 71:
    case 22:
    case 72: {
      PlotCurve c(N, theXData, theYData, 36);
      const Extended T29 = PlotLin(Tlo, Tc, 29, 30);
      const bool liquid = Code % 10 == 1;
      for (Integer i = 1; i <= 36; ++i) {
        CheckUserAbort();
        Extended T = 0, x = liquid ? 0 : 1;
        if (liquid) {
          // From point 31 the distance to Tc shrinks with a square: 25/36 of Tc - T29, then 16/36,
          // down to the bare 1e-6 K offset at 36. The vapour branch mirrors this from the critical
          // end.
          T = i <= 30 ? PlotLin(Tlo, Tc, i - 1, 30) : Tc - ((i - 36) * (i - 36) / 36.0L) * (Tc - T29) - 1e-6L;
        } else if (i <= 6) {
          T = Tc - ((i - 1) * (i - 1) / 36.0L) * (Tc - T29) - 1e-6L;
          if (i == 1) x = 0;
        } else {
          T = PlotLin(Tlo, Tc, 30 - (i - 6), 30);
        }
        keep(c, solve(cT, UT(T), cX, x) <= 0);
      }
      return;
    }
    case 31:
    case 41:
    case 32:
    case 42: {
      PlotCurve c(N, theXData, theYData, 36);
      const Extended P29 = PlotLog(Ps0, Pc, 29, 30);
      const bool liquid = Code % 10 == 1;
      for (Integer i = 1; i <= 36; ++i) {
        CheckUserAbort();
        Extended P = 0, x = liquid ? 0 : 1;
        if (liquid) {
          P = i <= 30 ? PlotLog(Ps0, Pc, i - 1, 30) : Pc - 1e-6L - ((i - 36) * (i - 36) / 25.0L) * (Pc - P29);
        } else if (i <= 6) {
          P = Pc - 1e-6L - ((i - 1) * (i - 1) / 25.0L) * (Pc - P29);
          if (i == 1) x = 0;
        } else {
          P = PlotLog(Ps0, Pc, 30 - (i - 6), 30);
        }
        solve(cP, UP(P), cX, x);
        put(c, i);
      }
      return;
    }
    case 13:
    case 63:
    case 73: {
      PlotCurve c(N, theXData, theYData, 20);
      // Below the critical pressure two saturated states are enough for the stretch through the
      // dome; entropy steps then cover the superheated part up to Thigh.
      if (V <= Pcu && Code != 63) {
        CheckUserAbort();
        solve(cP, V, cX, 0);
        put(c, 1);
        solve(cP, V, cX, 1);
        put(c, 2);
        const Extended sg = at(cS);
        solve(cT, UT(Thigh), cP, V);
        const Extended shi = at(cS);
        for (Integer i = 3; i <= 20; ++i) {
          CheckUserAbort();
          keep(c, solve(cP, V, cS, PlotLin(sg, shi, i - 2, 18)) <= 0);
        }
        return;
      }
      Extended sa = 0;
      if (V > Pcu || Code != 63) {
        Extended T0 = Thigh - 0.05L * (Thigh - Tlo);
        // A saturated state needs a temperature below Tc. With Tlo 200, Tc 500 and Thigh 1000 K,
        // T0 is first 960 K and becomes 500 - 0.35 * 300 = 395 K.
        if (T0 > Tc) T0 = Tc - 0.35L * (Tc - Tlo);
        solve(cT, UT(T0), cX, 0);
        sa = at(cS);
      } else {
        if (solve(cP, V, cX, 0.4L) > 0) return;
        sa = at(cS);
      }
      solve(cT, UT(Thigh), cP, V);
      const Extended sb = at(cS);
      for (Integer i = 1; i <= 20; ++i) {
        CheckUserAbort();
        keep(c, solve(cP, V, cS, sb + ((i - 1) / 19.0L) * (sa - sb) * 1.001L) == 0);
      }
      return;
    }
    case 23: {
      PlotCurve c(N, theXData, theYData, 30);
      if (V <= Pcu) {
        CheckUserAbort();
        solve(cP, V, cX, 0);
        put(c, 1);
        solve(cP, V, cX, 1);
        put(c, 2);
        const Extended vg = at(cV);
        solve(cT, UT(Thigh), cP, V);
        const Extended vhi = at(cV);
        for (Integer i = 3; i <= 30; ++i) {
          CheckUserAbort();
          keep(c, solve(cP, V, cV, PlotLin(vg, vhi, i - 2, 28)) == 0);
        }
        return;
      }
      solve(cT, UT(Tc - 0.05L * (Tc - Tlo)), cX, 0);
      const Extended va = at(cV);
      solve(cT, UT(Thigh), cP, V);
      const Extended vb = at(cV);
      for (Integer i = 1; i <= 30; ++i) {
        CheckUserAbort();
        keep(c, solve(cP, V, cV, vb + ((i - 1) / 29.0L) * (va - vb) * 1.001L) == 0);
      }
      return;
    }
    case 33: {
      PlotCurve c(N, theXData, theYData, 76);
      if (V <= Tcu) {
        solve(cT, V, cX, 0);
        const Extended Ps = PlotSI(pkPressure, at(cP));
        // Stops at 15/16 of the way to Ps, since T and P do not fix a state at saturation; points
        // 17 and 18 are solved from quality.
        for (Integer i = 1; i <= 16; ++i) {
          CheckUserAbort();
          solve(cT, V, cP, UP(PlotLog(Ptop, Ps, i - 1, 16)));
          put(c, i);
        }
        solve(cT, V, cX, 0);
        put(c, 17);
        solve(cT, V, cX, 1);
        put(c, 18);
        const Extended Pg = PlotSI(pkPressure, at(cP));
        for (Integer i = 19; i <= 76; ++i) {
          CheckUserAbort();
          // An f of 0 would fall on the saturation pressure again, so the first vapour point sits
          // 0.3 of a step below it. Point 76 reaches Ps0.
          const Extended f = i == 19 ? 0.3L / 57 : (i - 19) / 57.0L;
          solve(cT, V, cP, UP(PlotLog(Pg, Ps0, f, 1)));
          put(c, i);
        }
        return;
      }
      solve(cP, UP(Pc - 10), cX, 1);
      const Extended vtop = at(cV);
      solve(cP, UP(Ps0), cX, 1);
      const Extended vbot = at(cV);
      for (Integer i = 1; i <= 76; ++i) {
        CheckUserAbort();
        keep(c, solve(cT, V, cV, PlotLog(vbot, vtop, 76 - i, 75)) == 0);
      }
      return;
    }
    case 43: {
      ErrorNo = 0;
      // doCalc skips its range checks during a plot request, so the temperature is checked here;
      // outside the range the curve comes back empty with ErrorNo set.
      CheckRange(1, PlotSI(pkTemperature, V));
      if (ErrorNo > 0) {
        N = 0;
        theXData.clear();
        theYData.clear();
        return;
      }
      if (V <= Tcu) {
        PlotCurve c(N, theXData, theYData, 46);
        solve(cT, V, cX, 0);
        const Extended Pf = PlotSI(pkPressure, at(cP));
        Extended Pg = Pf;
        if (isBlend) {
          solve(cT, V, cX, 1);
          Pg = PlotSI(pkPressure, at(cP));
        }
        for (Integer i = 1; i <= 16; ++i) {
          CheckUserAbort();
          keep(c, solve(cT, V, cP, UP(PlotLog(Ptop, Pf, i - 1, 16))) <= 0);
        }
        // Rejected liquid points leave no gap: the saturated states follow the last kept one and
        // the vapour part fills up to 46. With 16 kept they take 17 and 18, and j starts at 19
        // with span 27.
        const Integer kept = c.Count();
        solve(cT, V, cX, 0);
        put(c, kept + 1);
        solve(cT, V, cX, 1);
        put(c, kept + 2);
        const Extended span = 46 - (kept + 3);
        for (Integer j = kept + 3; j <= 46; ++j) {
          CheckUserAbort();
          const Extended f = j == kept + 3 ? 0.3L / span : (j - (kept + 3)) / span;
          solve(cT, V, cP, UP(PlotLog(Pg, Ps0, f, 1)));
          put(c, j);
        }
        return;
      }
      PlotCurve c(N, theXData, theYData, 48);
      for (Integer i = 1; i <= 48; ++i) {
        CheckUserAbort();
        keep(c, solve(cT, V, cP, UP(PlotLog(Ptop, Ps0, i, 48))) == 0);
      }
      return;
    }
    case 14:
    case 24:
    case 64:
    case 74:
    case 34:
    case 44: {
      PlotCurve c(N, theXData, theYData, 31);
      // Quality lines stop short of the critical point, where liquid and vapour coincide: at 95
      // percent of the temperature span here, near 0.9 Pc for the pressure-stepped codes.
      const Extended T0 = Tlo + 0.95L * (Tc - Tlo);
      for (Integer i = 0; i <= 30; ++i) {
        CheckUserAbort();
        Integer e = 0;
        if (Code == 14 || Code == 24)
          e = solve(cT, UT(PlotLin(T0, Tlo, i, 30)), cX, V);
        else if (Code == 64 || Code == 74)
          e = solve(cP, UP(PlotLog(0.9L * Pc, Ps0, i, 30)), cX, V);
        else
          e = solve(cP, UP(PlotLog(Ps0 + 0.9L * (Pc - Ps0), Ps0, i, 30)), cX, V);
        keep(c, e == 0);
      }
      return;
    }
    case 26:
    case 36:
    case 46:
    case 76: {
      PlotCurve c(N, theXData, theYData, 32);
      for (Integer i = 0; i <= 30; ++i) {
        CheckUserAbort();
        const bool ok = solve(cP, UP(PlotLog(4 * Pc, Ps0, i, 30)), cS, V) == 0;
        // The temperature is tested only after a successful solve, since otherwise the stored one
        // need not belong to this point.
        keep(c, ok && PlotSI(pkTemperature, at(cT)) <= Thigh);
      }
      return;
    }
    case 16: {
      PlotCurve c(N, theXData, theYData, 36);
      // Looks for the temperature at which V is the saturated-vapour volume. If found, 18 points
      // go to each side, and the 18th is solved from v and x = 1 to lie on the dome itself;
      // otherwise 36 temperatures span the range.
      if (solve(cV, V, cX, 1) == 0) {
        const Extended Ts = PlotSI(pkTemperature, at(cT));
        for (Integer i = 1; i <= 18; ++i) {
          const Integer e = i < 18 ? solve(cT, UT(PlotLin(Thigh, Ts, i - 1, 17)), cV, V) : solve(cV, V, cX, 1);
          keep(c, e == 0);
        }
        for (Integer i = 1; i <= 18; ++i) keep(c, solve(cT, UT(PlotLin(Ts, Tlo, i, 18)), cV, V) == 0);
      } else {
        for (Integer i = 1; i <= 36; ++i) keep(c, solve(cT, UT(PlotLin(Thigh, Tlo, i, 36)), cV, V) == 0);
      }
      return;
    }
    case 89:
    case 90: {
      PlotCurve c(N, theXData, theYData, 31);
      const Extended Ttop = (Tc + Thigh) / 2;
      solve(cT, UT(Tlo), cX, 0);
      // Saturated liquid at Tlo marks the left edge: states not beyond it in s or v are dropped,
      // as are those with a negative stored quality.
      const Extended Xref = at(xCode);
      for (Integer i = 0; i <= 30; ++i) {
        CheckUserAbort();
        const bool ok = solve(cT, UT(PlotLin(Ttop, Tlo, i, 30)), cH, V) == 0;
        // The enthalpy must come back as asked: a state off the line is dropped.
        const bool onLine = std::fabs(at(cH) - V) <= 1e-9L * std::max<Extended>(1, std::fabs(V));
        keep(c, ok && at(cX) >= 0 && at(xCode) > Xref && onLine);
      }
      return;
    }
    default:
      return;
  }
}
