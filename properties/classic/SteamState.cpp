#include "properties/classic/SteamState.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/classic/SteamCore.h"

Extended SteamStateCache[SteamStateCacheSize + 1] = {0, 999, 999, 999, 999, 999, 999, 999, 0, 0, 0, 0, 0};

namespace {

constexpr Extended MW = SteamMolarMass;
constexpr Extended CriticalT = 647.134L;      // phase text, T-P check, T pairs
constexpr Extended CriticalP = 22064;         // kPa: phase text, P-x
constexpr Extended PairCriticalP = 22050;     // kPa: the P pairs
constexpr Extended TXCriticalT = 647.134001L;
constexpr Extended Tolerance = 1e-7L;
constexpr Integer SyntaxHelp = 129;
enum : Integer { cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7 };

bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }

// The unit system of the cached state: entries 1..7 are in its units, so a
// state of other units is never reused, however the units were changed.
UnitInfoRec cachedUnits;

// The working record of one resolution. Values in SI per kg.
struct SteamStateRec {
  Extended Val1 = 0, Val2 = 0;
  Integer Code1 = 0, Code2 = 0;
  Extended T = 0, P = 0, h = 0, u = 0, s = 0, v = 0, x = 0;
  Boolean isIce = false;
  Integer step = 0;

  Extended& ByCode(Integer code) {
    switch (code) {
      case cT: return T;
      case cP: return P;
      case cH: return h;
      case cU: return u;
      case cS: return s;
      case cV: return v;
      default: return x;
    }
  }
};

// An input of the energy, entropy or volume kind on a per-kg basis.
Extended PerKg(Extended value) { return Molar() ? value / MW : value; }

// Saturated liquid (ice below 273.15 K) and vapour at T.
struct SatRec {
  Extended P = 0, vf = 0, vg = 0, uf = 0, ug = 0, hf = 0, hg = 0, sf = 0, sg = 0;
  Extended F(Integer code) const {
    switch (code) {
      case cH: return hf;
      case cU: return uf;
      case cS: return sf;
      default: return vf;
    }
  }
  Extended G(Integer code) const {
    switch (code) {
      case cH: return hg;
      case cU: return ug;
      case cS: return sg;
      default: return vg;
    }
  }
};

// Evaluations of the equation of state in the running resolution. Every
// search is bounded, but the nested ones multiply their bounds; past the
// budget each evaluation fails at once, so a hopeless call ends quickly.
// The budget is twice what the hardest resolution seen to succeed needs.
constexpr long EvaluationBudget = 1000;
long evaluations = 0;
bool OverBudget() {
  if (++evaluations <= EvaluationBudget) return false;
  if (ErrorNo <= 0) SetError(210);
  return true;
}

void Sat(SteamStateRec& rec, Extended T, SatRec& s) {
  if (OverBudget()) {
    s = SatRec{SteamFailValue, SteamFailValue, SteamFailValue, SteamFailValue, SteamFailValue,
               SteamFailValue, SteamFailValue, SteamFailValue, SteamFailValue};
    rec.P = s.P;
    return;
  }
  SteamSaturationProperties(T, s.P, s.vf, s.vg, s.sg, s.sf, s.hg, s.hf, s.ug, s.uf);
  rec.P = s.P;
}

void TP(SteamStateRec& rec, Extended T, Extended P) {
  if (OverBudget()) {
    rec.u = rec.h = rec.s = rec.v = SteamFailValue;
    return;
  }
  SteamPropertiesTP(T, P, rec.u, rec.h, rec.s, rec.x, rec.v);
}

// The two-phase state of quality x at the saturation state s; u follows
// from h unless fromU, when h follows from u.
void TwoPhase(SteamStateRec& rec, const SatRec& s, Extended x, bool fromU = false) {
  rec.x = x;
  rec.v = s.vf + x * (s.vg - s.vf);
  rec.s = s.sf + x * (s.sg - s.sf);
  if (fromU) {
    rec.u = s.uf + x * (s.ug - s.uf);
    rec.h = rec.u + rec.P * rec.v;
  } else {
    rec.h = s.hf + x * (s.hg - s.hf);
    rec.u = rec.h - rec.P * rec.v;
  }
}

struct SearchRules {
  Integer halvingLimit = 20;
  bool halveOnEqual = false;
  Integer minSteps = 0;  // convergence counts only after more steps than this
  Extended tolerance = Tolerance;
  std::function<Extended(Extended x, Extended previous, Integer counter)> bound;
};

// The common search: X such that residual(X) vanishes, from X0 and X1. X and the residual at X are returned;
// rec.step is the outer step counter.
Extended SteamSecantSearch(SteamStateRec& rec, Extended X0, Extended X1, const std::function<Extended(Extended)>& residual,
                           const SearchRules& rules, Extended& X) {
  rec.step = 0;
  const Extended r0 = residual(X0);
  X = X0;
  if (ErrorNo > 0) return r0;
  SecantStateRec bracket = StartSecantState(X0, r0);
  X = X1;
  Extended r = residual(X);
  Boolean bisecting = false;
  while (!(std::fabs(r) < rules.tolerance && rec.step > rules.minSteps) && rec.step <= 20 && ErrorNo <= 0) {
    ++rec.step;
    SecantBisectStep(rec.step, X, r, bisecting, bracket);
    if (rules.bound) X = rules.bound(X, bracket.XPrev, rec.step);
    r = residual(X);
    const Extended previous = std::fabs(bracket.FPrev);
    for (Integer halving = 1; ErrorNo <= 0 && halving < rules.halvingLimit &&
                              (rules.halveOnEqual ? std::fabs(r) >= previous : std::fabs(r) > previous);
         ++halving) {
      X = (X + bracket.XPrev) / 2;
      r = residual(X);
    }
  }
  return r;
}

// A volume below 1 m3/kg is searched to the same relative accuracy as 1
// m3/kg: the absolute 1e-7 would leave a liquid's temperature 0.1 K out.
Extended VolumeTolerance(Extended v) { return Tolerance * std::min(1.0L, std::fabs(v)); }

// ---- direct pair routines ----------------------------------------------------------------

Extended NearFreezing(Extended T, Boolean isIce) {
  if (std::fabs(T - 273.15L) < 1e-6L) return isIce ? 273.149999L : 273.150001L;
  return T;
}

std::string StateArgument(Integer code, Extended value) {
  if (Molar() && code >= cH && code <= cV) value *= MW;
  ToUserUnits(code, value);
  return FormatNumber(MessageNumberFormat, value) + " " + PropertyUnitsText(code);
}

void SteamSolveTP(SteamStateRec& rec) {
  rec.T = NearFreezing(rec.Val1, rec.isIce);
  rec.P = rec.Val2;
  // The correlation is within 0.2 % of the saturation pressure: a pressure
  // further from it cannot be the saturation pressure.
  const bool nearSaturation =
      rec.T < CriticalT && std::fabs(rec.P / (1000 * SteamSaturationPressure(rec.T)) - 1) < 0.02L;
  if (nearSaturation) {
    Extended Ps, rL, rV;
    SteamSaturationAtT(rec.T, 0, 0, Ps, rL, rV);
    Ps *= 1000;
    if (std::fabs(rec.P - Ps) / Ps < 1e-6L) SetError(204, {StateArgument(cP, rec.P), StateArgument(cT, rec.T)});
  }
  if (rec.P < 0) {
    SetError(144);
    return;
  }
  const Integer pending = ErrorNo;
  TP(rec, rec.T, rec.P);
  if (pending > 0) ErrorNo = pending;
}

// T-h, T-u, T-s, T-v: the pressure at T that gives the property y.
void SteamSolveTY(SteamStateRec& rec, Integer code) {
  rec.T = rec.Val1;
  const Extended y = PerKg(rec.Val2);
  Extended P0 = 500;
  if (rec.T <= CriticalT) {
    SatRec s;
    Sat(rec, rec.T, s);
    // An error of the saturation state (out of range) passes through as it is.
    if (ErrorNo > 0) return;
    const Extended yf = s.F(code), yg = s.G(code);
    if (yf <= y && y <= yg) {
      TwoPhase(rec, s, (y - yf) / (yg - yf), code == cU);
      rec.ByCode(code) = y;
      return;
    }
    if (code == cH && y < yf) {
      SetError(210);
      return;
    }
    P0 = y > yg ? 0.9L * s.P : 5 * s.P;
  }
  // A volume is searched as a relative density: the density is nearly
  // linear in P, while v ~ 1/P takes a secant from 500 kPa too many steps to
  // reach a dense fluid at high pressure.
  auto residual = [&](Extended P) {
    TP(rec, rec.T, P);
    if (code == cV) return 1 - y / rec.v;
    return y - rec.ByCode(code);
  };
  SearchRules rules;
  if (code == cV) {
    rules.minSteps = 3;
    rules.tolerance = Tolerance;
  }
  Extended P;
  SteamSecantSearch(rec, P0, 1.01L * P0, residual, rules, P);
  if (ErrorNo > 0) return;
  if (rec.step < 20) {
    rec.P = P;
    rec.ByCode(code) = y;
  } else {
    SetError(210);
  }
}

void SteamSolveTX(SteamStateRec& rec) {
  if (rec.Val1 > TXCriticalT) {
    SetError(209);
    return;
  }
  rec.T = NearFreezing(rec.Val1, rec.isIce);
  const Extended x = rec.Val2;
  if (x < 0 || x > 1) {
    SetError(211);
    return;
  }
  SatRec s;
  Sat(rec, rec.T, s);
  if (ErrorNo > 0) return;
  TwoPhase(rec, s, x);
  if (std::fabs(rec.Val1 - 273.15L) < 1e-6L) rec.T = 273.15L;
}

std::mt19937& RestartGenerator() {
  static std::mt19937 generator(20260101u);
  return generator;
}

// P-h, P-u, P-s, P-v: the temperature at P that gives the property y.
void SteamSolvePY(SteamStateRec& rec, Integer code) {
  if (code == cH) ErrorNo = 0;
  rec.P = rec.Val1;
  const Extended P = rec.P;
  const Extended y = PerKg(rec.Val2);
  Extended T0 = 400;
  SatRec s;
  Extended Tsat = 0;
  if (P < PairCriticalP) {
    Tsat = SteamSaturationTemperature(P);
    if (ErrorNo > 0) return;
    Sat(rec, Tsat, s);
    if (ErrorNo > 0) return;
    const Extended yf = s.F(code), yg = s.G(code);
    const bool inside = code == cH ? 0.99999L * yf <= y && y <= yg : yf <= y && y <= yg;
    if (inside) {
      rec.T = Tsat;
      rec.P = P;
      TwoPhase(rec, s, (y - yf) / (yg - yf), code == cU);
      rec.ByCode(code) = y;
      return;
    }
    T0 = y > yg ? 1.1L * Tsat : 0.95L * Tsat;
  }
  auto residual = [&](Extended T) {
    rec.T = T;
    TP(rec, T, P);
    return y - rec.ByCode(code);
  };
  SearchRules rules;
  if (code == cV) rules.tolerance = VolumeTolerance(y);
  if (code == cV)
    rules.bound = [](Extended T, Extended previous, Integer) {
      if (T < 0) {
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        return previous + 19 * static_cast<Extended>(uniform(RestartGenerator()));
      }
      return T;
    };
  Extended T;
  const Extended r = SteamSecantSearch(rec, T0, 1.01L * T0, residual, rules, T);
  rec.P = P;
  if (ErrorNo > 0) return;
  const bool liquidNear = code == cH && rec.step >= 20 && rec.x < 0 && std::fabs(r) < 1e-4L;
  if (rec.step < 20 || liquidNear) {
    rec.T = T;
    rec.ByCode(code) = y;
    return;
  }
  if (code == cV && Tsat > 0 && y > s.vg && std::fabs(y - s.vg) < 1e-6L) {
    rec.T = Tsat;
    rec.x = 1;
    rec.v = y;
    rec.h = s.hg;
    rec.s = s.sg;
    rec.u = rec.h - P * rec.v;
    return;
  }
  SetError(210);
}

void SteamSolvePX(SteamStateRec& rec) {
  const Extended P = rec.Val1, x = rec.Val2;
  if (P > CriticalP) {
    SetError(209);
    return;
  }
  if (x < 0 || x > 1) {
    SetError(211);
    return;
  }
  rec.T = SteamSaturationTemperature(P);
  if (ErrorNo == 209) {
    rec.T = CriticalT;
    ErrorNo = 0;
  }
  if (ErrorNo <= 0) {
    SatRec s;
    Sat(rec, rec.T, s);
    rec.P = P;
    if (ErrorNo <= 0) {
      TwoPhase(rec, s, x);
      return;
    }
  }
  rec.x = 0;
  rec.T = rec.h = rec.s = rec.v = rec.u = -999;
}

// ---- searches along the saturation line ----------------------------------------------------

// h-x, u-x, s-x: the saturation temperature at which quality x gives y.
void SteamSolveYX(SteamStateRec& rec, Integer code) {
  const Extended y = PerKg(rec.Val1);
  const Extended x = rec.Val2;
  if (x < 0 || x > 1) {
    SetError(211);
    return;
  }
  SatRec s;
  auto residual = [&](Extended T) {
    if (code == cS) ErrorNo = 0;
    Sat(rec, T, s);
    return y - (s.F(code) + x * (s.G(code) - s.F(code)));
  };
  Extended T1 = 505;
  if (code == cS) {
    const Extended r500 = residual(500);
    const Integer e500 = ErrorNo;
    const Extended r505 = residual(505);
    if (e500 > 0 || ErrorNo > 0) {
      if (ErrorNo <= 0) ErrorNo = e500;
      rec.T = 999;
      return;
    }
    if (std::fabs(r505) > std::fabs(r500)) T1 = 495;
  }
  SearchRules rules;
  rules.halveOnEqual = code == cS;
  if (code == cH)
    rules.bound = [](Extended T, Extended previous, Integer counter) {
      if (T < 100) return previous / 2;
      if (T > CriticalT) return previous + (CriticalT - previous) / (counter + 1);
      return T;
    };
  else
    rules.bound = [](Extended T, Extended, Integer) { return T > CriticalT ? CriticalT : T; };
  Extended T;
  SteamSecantSearch(rec, 500, T1, residual, rules, T);
  if (code == cS && ErrorNo > 0) {
    rec.T = 999;
    return;
  }
  const bool below = code == cU ? T <= CriticalT : T < CriticalT;
  if (rec.step < 20 && below && ErrorNo <= 0) {
    rec.T = T;  // the last trial was at T: s is its saturation state
    TwoPhase(rec, s, x, code == cU);
    ErrorNo = 0;
  } else if (ErrorNo != CancelledError) {
    SetError(210);
  }
}

Extended VXStartTemperature(Extended v, Extended x, Boolean isIce) {
  if (isIce) return 250;
  if (x <= 0) return 350;
  constexpr Extended Rg = 0.00046151988756211394L;
  auto r = [&](Extended T) { return 1 - (v / x) * SteamSaturationPressure(T) / (Rg * T); };
  SecantStateRec bracket = StartSecantState(350, r(350));
  Extended T = 355, f = r(T);
  Boolean bisecting = false;
  for (Integer i = 1; i <= 15 && std::fabs(f) >= 1e-4L && ErrorNo <= 0; ++i) {
    SecantBisectStep(i, T, f, bisecting, bracket);
    if (T < 273.15L) T = 273.15L + 0.1L * i;
    if (T > CriticalT) T = CriticalT - 0.1L * i;
    f = r(T);
  }
  return T;
}

void SteamSolveVX(SteamStateRec& rec) {
  const Extended vUser = rec.Val1;
  const Extended v = PerKg(vUser);
  const Extended x = rec.Val2;
  if (x < 0 || x > 1) {
    SetError(211);
    return;
  }
  const Extended T0 = VXStartTemperature(vUser, x, rec.isIce);
  Extended T1 = 1.01L * T0;
  if (T1 > CriticalT) T1 = 647.133L;
  SatRec s;
  auto residual = [&](Extended T) {
    Sat(rec, T, s);
    return v - (s.vf + x * (s.vg - s.vf));
  };
  SearchRules rules;
  rules.halvingLimit = 10;
  rules.tolerance = VolumeTolerance(v);
  rules.bound = [](Extended T, Extended, Integer counter) {
    return T > CriticalT ? CriticalT - 0.001L / counter : T;
  };
  Extended T;
  SteamSecantSearch(rec, T0, T1, residual, rules, T);
  if (ErrorNo > 0) return;
  if (rec.step < 20 && T <= CriticalT) {
    rec.T = T;
    TwoPhase(rec, s, x);
    rec.v = v;
  } else {
    SetError(210);
  }
}

// ---- pressure searches around a pressure pair ----------------------------------------------

// The state of (P, y) by a pressure-pair routine; the record's Val1/Val2
// are set for it.
void ResolveAtPressure(SteamStateRec& rec, Extended P, Integer code, Extended yUser) {
  rec.Val1 = P;
  rec.Val2 = yUser;
  rec.Code1 = cP;
  rec.Code2 = code;
  const Integer step = rec.step;
  SteamSolvePY(rec, code);
  rec.step = step;
}

// The pressure search around a pressure pair: at each trial pressure the
// pair (P, inner) is resolved and target compared with its given value.
// inner and target are given in user basis (SI units). Used for h-s, u-s
// (inner h or u, target s), h-v, u-v (inner v, target h or u) and s-v.
void SteamNestedPressureSearch(SteamStateRec& rec, Integer innerCode, Extended innerUser, Integer target,
                               Extended targetUser) {
  const Extended y = PerKg(targetUser);
  const bool sv = innerCode == cV && target == cS;
  SteamStateRec inner = rec;
  auto residual = [&](Extended P) {
    ResolveAtPressure(inner, P, innerCode, innerUser);
    if (sv && ErrorNo == 210) {
      // The saturated vapour of the given volume, then the pair again there.
      ErrorNo = 0;
      SteamStateRec vx = inner;
      vx.Val1 = innerUser;
      vx.Val2 = 1;
      SteamSolveVX(vx);
      if (ErrorNo <= 0) ResolveAtPressure(inner, vx.P, cV, innerUser);
    }
    return y - inner.ByCode(target);
  };
  SearchRules rules;
  rules.bound = [](Extended P, Extended, Integer) { return P < 0.001L ? 0.001L : P; };
  if (innerCode == cV && !sv) rules.halvingLimit = 10;
  Extended P;
  const Extended r = SteamSecantSearch(inner, 100, 105, residual, rules, P);
  bool accepted = ErrorNo <= 0;
  if (!sv) accepted = accepted && (inner.step <= 20 || (innerCode == cV && std::fabs(r) < 5e-5L * std::fabs(y)));
  if (accepted) {
    rec = inner;
    return;
  }
  rec.ByCode(innerCode) = PerKg(innerUser);
  rec.ByCode(target) = y;
  SetError(210);
}

// The pair routines, by the pair they resolve.
void SteamSolveTH(SteamStateRec& rec) { SteamSolveTY(rec, cH); }
void SteamSolveTU(SteamStateRec& rec) { SteamSolveTY(rec, cU); }
void SteamSolveTS(SteamStateRec& rec) { SteamSolveTY(rec, cS); }
void SteamSolveTV(SteamStateRec& rec) { SteamSolveTY(rec, cV); }
void SteamSolvePH(SteamStateRec& rec) { SteamSolvePY(rec, cH); }
void SteamSolvePU(SteamStateRec& rec) { SteamSolvePY(rec, cU); }
void SteamSolvePS(SteamStateRec& rec) { SteamSolvePY(rec, cS); }
void SteamSolvePV(SteamStateRec& rec) { SteamSolvePY(rec, cV); }
void SteamSolveHU(SteamStateRec&) { SetError(212); }
void SteamSolveHX(SteamStateRec& rec) { SteamSolveYX(rec, cH); }
void SteamSolveUX(SteamStateRec& rec) { SteamSolveYX(rec, cU); }
void SteamSolveSX(SteamStateRec& rec) { SteamSolveYX(rec, cS); }
// h-s and u-s: pressure searches around P-h and P-u, on s.
void SteamSolveHS(SteamStateRec& rec) { SteamNestedPressureSearch(rec, rec.Code1, rec.Val1, cS, rec.Val2); }
// h-v and u-v: around P-v, on h or u.
void SteamSolveHV(SteamStateRec& rec) { SteamNestedPressureSearch(rec, cV, rec.Val2, rec.Code1, rec.Val1); }
// s-v: around P-v, on s.
void SteamSolveSV(SteamStateRec& rec) { SteamNestedPressureSearch(rec, cV, rec.Val2, cS, rec.Val1); }

using PairRoutine = void (*)(SteamStateRec&);
// By the ordered codes 1..7 (T, P, h, u, s, v, x); [a][b] with a < b.
constexpr PairRoutine PairRoutines[8][8] = {
    {},
    {nullptr, nullptr, SteamSolveTP, SteamSolveTH, SteamSolveTU, SteamSolveTS, SteamSolveTV, SteamSolveTX},
    {nullptr, nullptr, nullptr, SteamSolvePH, SteamSolvePU, SteamSolvePS, SteamSolvePV, SteamSolvePX},
    {nullptr, nullptr, nullptr, nullptr, SteamSolveHU, SteamSolveHS, SteamSolveHV, SteamSolveHX},
    {nullptr, nullptr, nullptr, nullptr, nullptr, SteamSolveHS, SteamSolveHV, SteamSolveUX},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, SteamSolveSV, SteamSolveSX},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, SteamSolveVX},
    {}};

void Dispatch(SteamStateRec& rec) { PairRoutines[rec.Code1][rec.Code2](rec); }

bool ConvergenceToTolerancePair(Integer a, Integer b) { return b != cX && !(a == cH && b == cU); }

const char* const Letters[] = {"", "T", "P", "h", "u", "s", "v", "x"};

}  // namespace

Extended FiniteSteamResult(Extended value, std::string_view substance, std::string_view property) {
  if (ErrorNo > 0 || std::isfinite(value)) return value;
  ErrorText = "The " + std::string(property) + " of " + std::string(substance) + " is not a finite number for these inputs.";
  SetError(ExplainedError);
  return -999;
}

void SolveSteamState(Boolean Checking, Boolean isIce, Integer NIndVar, Integer OutCode, Integer Code1, Integer Code2,
                     Extended Val1, Extended Val2, std::string_view substance) {
  const Integer entryError = ErrorNo;
  ErrorNo = 0;
  if (NIndVar != 2) {
    SetError(Code1 == 0 ? 28 : 201);
    ErrorHelpContext = SyntaxHelp;
    return;
  }
  if (Code1 == Code2) {
    SetError(202);
    return;
  }
  if (OutCode == Code1 || OutCode == Code2) {
    SetError(203);
    ErrorHelpContext = SyntaxHelp;
    return;
  }
  // An indicator this model has no routine for must not leave the last
  // state standing as its answer.
  if (Code1 < 1 || Code1 > 7 || Code2 < 1 || Code2 > 7) {
    SetError(28);
    ErrorHelpContext = SyntaxHelp;
    return;
  }
  if (Checking) return;
  if (Code2 < Code1) {
    std::swap(Code1, Code2);
    std::swap(Val1, Val2);
  }

  Extended* const c = SteamStateCache;
  if (c[10] < 0 && ActiveUnitInfo == cachedUnits && static_cast<Integer>(std::lround(static_cast<double>(c[11]))) == (isIce ? 1 : 0) &&
      std::fabs(Val1 - c[Code1]) < 1e-9L && std::fabs(Val2 - c[Code2]) < 1e-9L &&
      (Code1 > cP || Code2 > cP || std::fabs(c[7]) > 1)) {
    ErrorNo = entryError;
    return;
  }

  SteamStateRec rec;
  rec.Code1 = Code1;
  rec.Code2 = Code2;
  rec.Val1 = Val1;
  rec.Val2 = Val2;
  FromUserUnits(Code1, rec.Val1);
  FromUserUnits(Code2, rec.Val2);
  rec.isIce = isIce;
  const Extended given1 = rec.Val1, given2 = rec.Val2;
  evaluations = 0;
  Dispatch(rec);
  rec.Val1 = given1;
  rec.Val2 = given2;
  if (ErrorNo <= 0) {
    for (Extended value : {rec.T, rec.P, rec.h, rec.u, rec.s, rec.v, rec.x}) {
      if (std::isfinite(value)) continue;
      auto input = [](Integer code, Extended value) {
        if (code == cX) return FormatNumber(MessageNumberFormat, value);
        return StateArgument(code, code >= cH ? PerKg(value) : value);
      };
      ErrorText = "The properties of " + std::string(substance) + " are not finite numbers for " + Letters[Code1] +
                  "=" + input(Code1, rec.Val1) + " and " + Letters[Code2] + "=" + input(Code2, rec.Val2) + ".";
      SetError(ExplainedError);
      break;
    }
  }

  if (ErrorNo == 210 && ConvergenceToTolerancePair(Code1, Code2)) {
    // The message names the given inputs, not the last trial of the search.
    auto given = [](Integer code, Extended value) { return code >= cH && code <= cV ? PerKg(value) : value; };
    SetError(217, {Letters[Code1], StateArgument(Code1, given(Code1, rec.Val1)), Letters[Code2],
                   StateArgument(Code2, given(Code2, rec.Val2))});
  }
  if (ErrorNo > 0) {
    for (int i = 1; i <= 11; ++i) c[i] = 999;
    return;
  }
  const char* phase = "superheated";
  if (rec.P > CriticalP && rec.T > CriticalT) phase = "supercritical";
  if (rec.x < 100) phase = "saturated";
  if (rec.x < 0) phase = "liquid";
  c[12] = InternString(phase);
  Extended values[7] = {rec.T, rec.P, rec.h, rec.u, rec.s, rec.v, rec.x};
  for (int k = 1; k <= 6; ++k) {
    ToUserUnits(k, values[k - 1]);
    if (Molar() && k >= cH) values[k - 1] *= MW;
  }
  for (int k = 1; k <= 7; ++k) c[k] = values[k - 1];
  c[10] = -1;
  c[11] = isIce ? 1 : 0;
  cachedUnits = ActiveUnitInfo;
}

void ResetSteamStateCache() {
  for (int i = 1; i <= 7; ++i) SteamStateCache[i] = 999;
  SteamStateCache[10] = 0;
}

namespace {
void ResetOnClear(Integer) { ResetSteamStateCache(); }
}  // namespace

void InstallSteamStateCacheResets() {
  RegisterClearCompiledModelHook(ResetOnClear);
  RegisterDocumentResetHook(DocumentResetStep::PropertyInputs, ResetSteamStateCache);
  AddSteamCacheResetter(ResetSteamStateCache);
}
