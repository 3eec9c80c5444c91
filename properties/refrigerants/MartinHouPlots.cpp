// The property-plot requests of the Martin-Hou refrigerants, blends and user
// fluids. The recipes work in the model's English units and convert each
// input; saturation lines walk down from a state that fails until one
// resolves, within a bound.
#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/UnitConversion.h"
#include "properties/framework/PlotCurve.h"
#include "properties/refrigerants/MartinHouEOS.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "properties/refrigerants/MartinHouSolver.h"

namespace {

constexpr Integer cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7;

bool Answered(Integer code) {
  if (code == 1) return true;
  const Integer k = code / 10, j = code % 10;
  if (k < 1 || k > 6 || k == 5) return false;
  if (j == 5) return k == 1 || k == 2 || k == 3 || k == 4;
  if (j == 6) return k == 1 || k == 2 || k == 3 || k == 4;
  return j <= 4;
}

void AxesOf(Integer code, Integer& x, Integer& y) {
  switch (code / 10) {
    case 1: x = cS; y = cT; break;
    case 2: x = cV; y = cT; break;
    case 3: x = cV; y = cP; break;
    case 4: x = cH; y = cP; break;
    default: x = cS; y = cH; break;
  }
}

// A pending warning goes with the request; a positive error number stays.
struct ClearWarningOnReturn {
  ~ClearWarningOnReturn() {
    if (ErrorNo < 0) {
      ErrorNo = 0;
      ErrorHelpContext = 0;
    }
  }
};

}  // namespace

MartinHouSaturationWork MartinHouSaturationSolves;

Extended MartinHouPlotTLow(Extended TPlotMin, Extended Tc) {
  if (std::fabs(TPlotMin + 999) > 1) return TPlotMin;
  return std::min<Extended>(420, 0.65L * Tc);
}

void R11::Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
                PlotValues& theYData) {
  if (!Answered(Code) || PropDataPtr == nullptr) return;
  ClearWarningOnReturn clearWarning;
  MakeCurrent();
  Checking = false;
  PropertyUnitConversionOn = true;

  const double* QQ = PropDataPtr->QQ;
  const Extended Tc = QQ[42], Pc = QQ[41];
  const Extended TLow = MartinHouPlotTLow(TPlotMin, Tc);
  const Extended Plow = PPlotMin > 0 ? PPlotMin : std::min<Extended>(MHSatPressure(TLow), 14.7L);
  auto U = [this](PropertyKind kind, Extended english) {
    FromEnglishUnits(kind, english, MW);
    return english;
  };
  auto UT = [&](Extended R) { return U(pkTemperature, R); };
  auto UP = [&](Extended psia) { return U(pkPressure, psia); };
  const Extended Pcu = UP(Pc), Tcu = UT(Tc), vcu = U(pkVolume, QQ[43]);
  constexpr Integer m = 32;
  auto TR = [&](Extended k) { return PlotLin(TLow, Tc, k, m); };
  auto PR = [&](Extended k) { return k >= m ? 0.998L * Pc : PlotLog(Plow, Pc, k, m); };

  auto solve = [this](Integer c1, Extended v1, Integer c2, Extended v2) {
    ErrorNo = 0;
    ErrorHelpContext = 0;
    NIndVar = 2;
    SolveMartinHouState(SubstanceNo, false, isBlend, MW, PPlotMax, 2, cU, c1, c2, v1, v2);
    return ErrorNo;
  };
  auto at = [](Integer code) { return MHResults[code]; };

  switch (Code) {
    case 1:
      NCode = 4;
      Info[1] = MW;
      Info[2] = Tcu;
      Info[3] = Pcu;
      Info[4] = QQ[41] * QQ[43] / (QQ[42] * QQ[14]);
      return;
    case 10:
    case 20:
      NCode = 4;
      for (Integer i = 1; i <= 4; ++i) Info[i] = UP(MHSatPressure(Tc - (Tc - TLow) * i / 4));
      return;
    case 60:
      NCode = 6;
      Info[1] = UP(0.9L * Pc);
      Info[6] = UP(std::min<Extended>(1, MHSatPressure(TLow)));
      for (Integer i = 2; i <= 5; ++i) Info[i] = PlotLog(Info[1], Info[6], i - 1, 5);
      return;
    case 15:
      NCode = 6;
      solve(cT, UT(TLow), cX, 0.01L);
      Info[1] = at(cV);
      solve(cT, UT(TLow), cX, 1);
      Info[6] = at(cV);
      for (Integer i = 1; i <= 5; ++i) Info[i] = PlotLog(Info[1], Info[6], i, 6);
      Checking = false;
      return;
    case 30:
    case 40:
      NCode = 4;
      for (Integer i = 1; i <= 4; ++i) {
        const Extended P = Pc * std::pow(Plow / Pc, Info[i]);
        Info[i] = UT(std::fabs(P - Pc) < 1 ? Tc : MHSatTemperature(P));
      }
      return;
    case 25:
    case 35:
    case 45: {
      PlotIsentropeEntropies(Code, NCode, Info, solve, at, UP, Pc, Plow, Tcu, 0.9L, 1.2L);
      PlotDecimalSteps(Info, NCode, true);
      return;
    }
    default:
      break;
  }

  Integer xCode = 0, yCode = 0;
  AxesOf(Code, xCode, yCode);
  auto keep = [&](PlotCurve& c, bool ok) {
    if (ok) c.Append(at(xCode), at(yCode));
  };
  // The T-rule (code cT, value in R) and the P-rule (cP, psia): lowered by 1
  // or 5 of the user's unit after each failure, at most
  // MartinHouSaturationTries times and never to an absolute zero; a point
  // given up is left out.
  auto rule = [&](Integer code, Extended english, Extended x) {
    MartinHouSaturationWork& work = MartinHouSaturationSolves;
    ++work.Points;
    Extended u = U(code == cT ? pkTemperature : pkPressure, english);
    for (Integer attempt = 0; attempt < MartinHouSaturationTries; ++attempt) {
      CheckUserAbort();
      ++work.Solves;
      work.MostForOnePoint = std::max(work.MostForOnePoint, attempt + 1);
      if (solve(code, u, cX, x) <= 0) return true;
      u -= code == cT ? 1 : 5;
      Extended absolute = u;
      FromUserUnits(code == cT ? pkTemperature : pkPressure, absolute);
      if (absolute <= 0) break;
    }
    return false;
  };
  auto ruled = [&](PlotCurve& c, Integer code, Extended english, Extended x) { keep(c, rule(code, english, x)); };
  const Extended V = NCode >= 1 && NCode <= 10 ? Info[NCode] : 0;
  const Extended blendStep = isBlend ? 1 : 0;

  switch (Code) {
    case 11:
    case 61: {
      PlotCurve c(N, theXData, theYData, 35);
      const Extended Tm = (TLow + Tc) / 2;
      for (Integer i = 1; i <= 32; ++i) ruled(c, cT, Code == 11 ? TR(i - 1) : PlotLin(Tm, Tc, i, 35), 0);
      ruled(c, cT, TLow + 0.96L * (Tc - TLow), 0);
      ruled(c, cT, TLow + 0.98L * (Tc - TLow), 0);
      ruled(c, cT, Tc - 0.001L - blendStep, 0);
      return;
    }
    case 12:
    case 62: {
      PlotCurve c(N, theXData, theYData, 35);
      const Extended Tfirst = Tc - 0.0001L - blendStep;
      ruled(c, cT, Tfirst, 0);
      if (Code == 12) {
        const Extended Y1 = c.Count() > 0 ? c.Y(1) : UT(Tfirst);
        const Extended Y2 = rule(cT, TR(31), 1) ? at(cT) : UT(TR(31));
        for (Integer i = 2; i <= 3; ++i) {
          Extended T = Y1 + 0.25L * (i - 1) * (Y2 - Y1);
          ToEnglishUnits(pkTemperature, T, MW);
          ruled(c, cT, T, 1);
        }
      } else {
        ruled(c, cT, Tfirst, 1);
        ruled(c, cT, Tfirst - 0.001L, 1);
      }
      for (Integer i = 4; i <= 35; ++i) ruled(c, cT, TR(35 - i), 1);
      return;
    }
    case 21: {
      PlotCurve c(N, theXData, theYData, 34);
      for (Integer i = 1; i <= 32; ++i) ruled(c, cT, TR(i - 1), 0);
      ruled(c, cT, 0.99L * Tc, 0);
      c.Append(vcu, Tcu);
      return;
    }
    case 22: {
      PlotCurve c(N, theXData, theYData, 34);
      c.Append(vcu, Tcu);
      if (rule(cT, TR(31), 1)) {
        const Extended vj = at(cV), Tj = at(cT);
        if (solve(cV, (vj + vcu) / 2, cX, 1) <= 0)
          c.Append(at(cV), std::min(at(cT), Tcu));
        else
          c.Append(vj, Tj);
      }
      for (Integer i = 3; i <= 34; ++i) ruled(c, cT, TR(34 - i), 1);
      return;
    }
    case 31:
    case 41: {
      PlotCurve c(N, theXData, theYData, 34);
      for (Integer i = 1; i <= 32; ++i) ruled(c, cP, PR(i - 1), 0);
      ruled(c, cP, 0.985L * Pc, 0);
      if (Code == 31) {
        c.Append(vcu, Pcu);
      } else if (rule(cP, 0.995L * Pc, 1)) {
        c.Append(at(cH), at(cP));
        Info[10] = at(cH);
      }
      return;
    }
    case 32:
    case 42: {
      PlotCurve c(N, theXData, theYData, 35);
      const Extended X1 = Code == 32 ? vcu : Info[10];
      c.Append(X1, Pcu);
      if (rule(cP, PR(31), 1)) {
        const Extended X2 = at(xCode), P2 = at(cP);
        for (Integer j = 1; j <= 2; ++j) {
          CheckUserAbort();
          const Extended Xt = X1 - (j / 3.0L) * (X1 - X2);
          if (Code == 32) {
            if (solve(cV, Xt, cX, 1) <= 0) c.Append(at(cV), std::min(at(cP), Pcu));
            continue;
          }
          const Extended step = 0.1L * (Pcu - P2);
          Extended P = 0.9999L * Pcu;
          bool ok = false;
          for (Integer k = 0; k < 100; ++k) {
            ok = solve(cP, P, cX, 1) <= 0;
            if ((ok && at(cH) > Xt) || !(step > 0)) break;
            P -= step;
            if (P <= P2) break;
          }
          if (ok) c.Append(at(cH), at(cP));
        }
      }
      for (Integer i = 1; i <= 32; ++i) ruled(c, cP, PR(32 - i), 1);
      return;
    }
    case 13:
    case 23:
    case 63: {
      PlotCurve c(N, theXData, theYData, 32);
      if (V <= Pcu && Code != 63) {
        CheckUserAbort();
        solve(cP, V, cX, 0);
        c.Put(1, at(xCode), at(yCode));
        solve(cP, V, cX, 1);
        c.Put(2, at(xCode), at(yCode));
        if (Code == 13) {
          const Extended sg = at(cS);
          solve(cP, 0.9L * Pcu, cT, UT(Tc + 0.3L * (Tc - TLow)));
          Extended shi = at(cS);
          solve(cT, UT(TLow), cX, 1);
          shi = std::max(shi, at(cS));
          for (Integer i = 3; i <= 32; ++i) {
            CheckUserAbort();
            solve(cP, V, cS, PlotLin(sg, shi, i - 2, 30));
            c.Put(i, at(xCode), at(yCode));
          }
        } else {
          const Extended T2 = at(cT), Thi = UT(Tc + 0.25L * (Tc - TLow));
          for (Integer i = 3; i <= 32; ++i) {
            CheckUserAbort();
            solve(cP, V, cT, PlotLin(T2, Thi, i - 2, 30));
            c.Put(i, at(xCode), at(yCode));
          }
        }
        return;
      }
      if (Code == 23) {
        for (Integer i = 1; i <= 32; ++i) {
          CheckUserAbort();
          const Extended T = Tc + 5 + ((32 - i) / 31.0L) * 0.25L * (Tc - TLow);
          keep(c, solve(cP, V, cT, UT(T)) <= 0);
        }
        return;
      }
      Extended sa = 0, x = 1;
      if (Code == 13 || V > Pcu) {
        rule(cT, Tc - 0.0001L, 1);
        sa = at(cS);
      } else {
        solve(cP, V, cX, 0.4L);
        sa = at(cS);
        x = 0.4L;
      }
      rule(cT, TLow, x);
      Extended sb = at(cS);
      solve(cP, V, cT, UT(Tc + 0.25L * (Tc - TLow)));
      if (ErrorNo <= 0) sb = std::max(sb, at(cS));
      for (Integer i = 1; i <= 32; ++i) {
        CheckUserAbort();
        keep(c, solve(cP, V, cS, PlotLin(sb, sa, i - 1, 32)) == 0);
      }
      return;
    }
    case 33:
    case 43: {
      PlotCurve c(N, theXData, theYData, 40);
      Extended TR_ = V;
      ToEnglishUnits(pkTemperature, TR_, MW);
      const Extended PlowU = UP(Plow);
      if (TR_ <= Tc) {
        solve(cT, V, cX, 0);
        Extended Pf = at(cP);
        const Extended Ptop = PPlotMax > 0 ? UP(PPlotMax) : 2.5L * Pcu;
        for (Integer i = 1; i <= 16; ++i) {
          CheckUserAbort();
          solve(cT, V, cP, PlotLog(Ptop, Pf, i - 1, 16));
          c.Put(i, at(xCode), at(yCode));
        }
        solve(cT, V, cX, 0);
        c.Put(17, at(xCode), at(yCode));
        solve(cT, V, cX, 1);
        c.Put(18, at(xCode), at(yCode));
        if (isBlend) Pf = at(cP);
        for (Integer i = 19; i <= 40; ++i) {
          CheckUserAbort();
          const Extended f = i == 19 ? 0.3L / 21 : (i - 19) / 21.0L;
          solve(cT, V, cP, PlotLog(Pf, PlowU, f, 1));
          c.Put(i, at(xCode), at(yCode));
        }
        return;
      }
      rule(cP, Pc - 1, 1);
      const Extended Xhi = at(xCode);
      rule(cP, Plow, 1);
      const Extended Xlo = at(xCode);
      for (Integer i = 1; i <= 40; ++i) {
        CheckUserAbort();
        const Integer e = Code == 43 ? solve(cT, V, cP, UP(PlotLog(Plow, Pc, 1.2L * (40 - i), 39)))
                                     : solve(cT, V, cV, PlotLog(Xlo, Xhi, 40 - i, 39));
        keep(c, e == 0);
      }
      return;
    }
    case 14:
    case 24:
    case 64:
    case 34:
    case 44: {
      const bool wide = Code == 34 || Code == 44;
      PlotCurve c(N, theXData, theYData, wide ? 42 : 33);
      const Extended Pm = std::min<Extended>(1, MHSatPressure(TLow));
      for (Integer i = 0; i <= (wide ? 41 : 32); ++i) {
        CheckUserAbort();
        Integer e = 0;
        if (Code == 14 || Code == 24)
          e = solve(cT, UT(PlotLin(0.95L * Tc, TLow, i, 32)), cX, V);
        else if (Code == 64)
          e = solve(cP, UP(PlotLog(0.9L * Pc, Pm, i, 32)), cX, V);
        else
          e = solve(cP, UP(PlotLog(Plow + 0.9L * (Pc - Plow), Plow, i, 41)), cX, V);
        keep(c, e == 0);
      }
      return;
    }
    case 26:
    case 36:
    case 46: {
      PlotCurve c(N, theXData, theYData, 43);
      const Extended Ptop = PPlotMax > 0 ? PPlotMax : 2.5L * Pc;
      for (Integer i = 0; i <= 41; ++i) {
        CheckUserAbort();
        keep(c, solve(cP, UP(PlotLog(Ptop, Plow, i, 41)), cS, V) == 0);
      }
      return;
    }
    case 16: {
      PlotCurve c(N, theXData, theYData, 32);
      const Extended Thi = std::fabs(TPlotMax + 999) <= 1 ? 1.25L * Tc : TPlotMax;
      if (solve(cV, V, cX, 1) == 0) {
        Extended Ts = at(cT);
        ToEnglishUnits(pkTemperature, Ts, MW);
        for (Integer i = 1; i <= 16; ++i) {
          CheckUserAbort();
          keep(c, solve(cT, UT(PlotLin(Thi, Ts, i - 1, 15)), cV, V) == 0);
        }
        for (Integer i = 1; i <= 16; ++i) {
          CheckUserAbort();
          keep(c, solve(cT, UT(PlotLin(Ts, TLow, i, 16)), cV, V) == 0);
        }
      } else {
        for (Integer i = 1; i <= 32; ++i) {
          CheckUserAbort();
          keep(c, solve(cT, UT(PlotLin(1.25L * Tc, TLow, i, 32)), cV, V) == 0);
        }
      }
      return;
    }
    default:
      return;
  }
}
