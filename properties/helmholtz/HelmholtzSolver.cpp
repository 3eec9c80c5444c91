#include "properties/helmholtz/HelmholtzSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/framework/PropertyRandom.h"
#include "properties/helmholtz/GenEOS.h"

bool HelmholtzPlainStateShortcuts = true;

namespace {

// Options of the shared inversion loop.
struct InversionOptions {
  Extended Tolerance = 1e-7L;
  Integer Limit = 50;              // the loop ends when the counter exceeds it
  bool StopOnSmallStep = false;    // also ends (and stops halving) when |X0 - X1| < 1e-7
  bool RevertIfWorse = false;      // a pass that ends worse than it began goes back
  bool HalveOnlyWithoutError = false;
  bool GuardAfterHalving = false;
  // Once within Tolerance, a few more passes go on towards Target while each
  // improves on the last (0: none). The tolerances above are those of the
  // residual; several are loose enough to leave 1e-5 K in the state.
  Extended Target = 0;
};

constexpr int PolishPasses = 6;
// A converging search takes some 60 trials; one that runs on only wanders.
constexpr Integer MaxEvaluations = 200;

struct InversionResult {
  Extended X1 = 0, F1 = 0, X0 = 0, F0 = 0;
};

// The bracketing secant loop on one variable. eval(X) puts a state into the
// record and gives the residual; guard(X0, X1, counter) mends an inadmissible
// step; bad(X1) keeps the halving going. The pass count goes to counter.
template <class Eval, class Guard, class Bad>
InversionResult Invert(Eval&& evalIn, Extended X0, Extended X1, const InversionOptions& o, Integer& counter,
                       Guard&& guard, Bad&& bad) {
  // Every trial counts, the halvings too: a search that cannot converge
  // ends as one that did not.
  Integer evaluations = 0;
  bool spent = false;
  auto eval = [&](Extended x) {
    if (++evaluations > MaxEvaluations) spent = true;
    return evalIn(x);
  };
  Extended F0 = eval(X0);
  Extended F1 = ErrorNo > 0 ? F0 : eval(X1);
  counter = 0;
  SecantStateRec state = StartSecantState(X0, F0);
  Boolean bisecting = false;
  int polished = 0;
  Integer answeredAt = -1;  // the passes an answer took, before any polishing
  const Extended target = o.Target > 0 ? o.Target : o.Tolerance;
  while (ErrorNo <= 0) {
    ++counter;
    const Extended Fbefore = F1, Xbefore = X1;
    const bool polishing = o.Target > 0 && std::fabs(F1) < o.Tolerance;
    if (polishing && answeredAt < 0) answeredAt = counter - 1;
    SecantBisectStep(counter, X1, F1, bisecting, state);
    if (ErrorNo > 0) break;
    X0 = state.XPrev;
    F0 = state.FPrev;
    guard(X0, X1, counter);
    F1 = eval(X1);
    if (polishing) {
      // Already an answer: keep a pass only when it is better.
      if (ErrorNo == CancelledError) break;
      if (ErrorNo > 0 || bad(X1) || !(std::fabs(F1) < std::fabs(Fbefore))) {
        ErrorNo = 0;
        X1 = Xbefore;
        F1 = eval(X1);
        break;
      }
      if (std::fabs(F1) <= target || ++polished >= PolishPasses || spent) break;
      continue;
    }
    for (int k = 1; k < 20 && (std::fabs(F1) > std::fabs(F0) || bad(X1)); ++k) {
      if (spent) break;
      if (o.HalveOnlyWithoutError && ErrorNo > 0) break;
      if (o.StopOnSmallStep && !(std::fabs(X0 - X1) > 1e-7L)) break;
      X1 = X0 + (X1 - X0) / 2;
      if (o.GuardAfterHalving) guard(X0, X1, counter);
      F1 = eval(X1);
    }
    if (o.RevertIfWorse && std::fabs(F1) > std::fabs(Fbefore)) {
      X1 = X0;
      F1 = F0;
    }
    if (counter > o.Limit || ErrorNo > 0) break;
    if (std::fabs(F1) < o.Tolerance && std::fabs(F1) <= target) break;
    if (spent && !(std::fabs(F1) < o.Tolerance)) {
      counter = o.Limit + 1;
      break;
    }
    if (o.StopOnSmallStep && std::fabs(X0 - X1) < 1e-7L) break;
  }
  if (answeredAt >= 0) counter = answeredAt;
  return {X1, F1, X0, F0};
}

auto NoGuard = [](Extended&, Extended&, Integer) {};
auto NeverBad = [](Extended) { return false; };

struct EndStates {
  Extended vf = 0, sf = 0, hf = 0, uf = 0;
  Extended vg = 0, sg = 0, hg = 0, ug = 0;
};

}  // namespace

// The solvers of one resolution: they work on the fluid's constants and
// virtual operations and on the record.
struct EOSSolver {
  GenEOS& F;
  EOSStateRec& r;
  bool molar;
  Extended Rs;  // R / MW, kJ/kg-K
  EndStates e;

  EOSSolver(GenEOS& fluid, EOSStateRec& rec)
      : F(fluid), r(rec), molar(ActiveUnitInfo.Specific == SpecificType::Molar), Rs(fluid.R / fluid.MW) {}

  // Saturated densities already found in this resolution, by temperature:
  // the nested searches come back to the same temperatures again and again,
  // and each costs a refinement on the equation of state.
  struct SaturatedDensity {
    Extended T, rho;
  };
  static constexpr int Remembered = 16;
  SaturatedDensity known[2][Remembered];  // the first knownCount[side] of each side
  int knownCount[2] = {0, 0}, knownNext[2] = {0, 0};

  Extended Saturated(int side, Extended T) {
    for (int k = 0; k < knownCount[side]; ++k)
      if (known[side][k].T == T) return known[side][k].rho;
    const Integer before = ErrorNo;
    const Extended rho = side == 0 ? F.rho_f(T) : F.rho_g(T);
    // A density that came with an error is not one to hand out again.
    if (ErrorNo == before) {
      known[side][knownNext[side]] = {T, rho};
      knownNext[side] = (knownNext[side] + 1) % Remembered;
      knownCount[side] = std::min(knownCount[side] + 1, Remembered);
    }
    return rho;
  }
  // The work of this resolution: states evaluated and the refinement steps
  // of their saturated densities. Past the budget no further state is
  // evaluated and the resolution fails; converging ones stay well below.
  static constexpr std::uint64_t WorkBudget = 60000;
  std::uint64_t states = 0;
  std::uint64_t refinementsAtStart = F.RefinementSteps;
  bool exhausted = false;
  bool Spent() {
    if (!exhausted && ++states + (F.RefinementSteps - refinementsAtStart) > WorkBudget) exhausted = true;
    return exhausted;
  }

  Extended RhoF(Extended T) { return Saturated(0, T); }
  Extended RhoG(Extended T) { return Saturated(1, T); }

  // ---- states plainly off the dome ----
  // The fluid's unrefined saturated densities tell most states from the
  // mixture without refining the saturated densities. A refined liquid
  // density is at least the critical one (or the estimate), a refined vapour
  // density at most, so the bounds on those sides hold for any refinement;
  // on the vapour side the margin covers the estimate. Only temperatures
  // from the fluid's lowest to 0.95 TCC qualify: near the critical point the
  // estimates are poor, and at both ends a refinement may restart from a
  // random density, whose draw a skipped refinement would leave to the next.
  static constexpr Extended PlainMargin = 0.2L;  // of the saturated vapour density
  static constexpr Extended PlainTr = 0.95L;
  Extended estT = -1, estL = 0, estV = 0;
  bool estOk = false;
  bool Estimates(Extended T, Extended& rhoL, Extended& rhoV) {
    if (T != estT) {
      estT = T;
      estOk = HelmholtzPlainStateShortcuts && T >= F.TCorrMin && T > 0 && T <= PlainTr * F.TCC &&
              F.SaturatedDensityEstimates(T, estL, estV) && estL > 1 / F.VCC && estV > 0 && std::isfinite(estL) &&
              std::isfinite(estV);
    }
    rhoL = estL;
    rhoV = estV;
    return estOk;
  }
  // Vapour at T and v, plainly less dense than saturated vapour (v well
  // beyond its volume).
  bool PlainlyVapour(Extended T, Extended v) {
    if (!(v > F.VCC * (1 + 1e-6L))) return false;
    Extended rhoL, rhoV;
    return Estimates(T, rhoL, rhoV) && v * rhoV > 1 + PlainMargin;
  }
  // Liquid at v below the refined saturated-liquid volume vf and denser than
  // any refined saturated vapour.
  bool PlainlyLiquid(Extended T, Extended v, Extended vf) {
    if (!(v > 0) || !(v < vf * (1 - 1e-6L))) return false;
    Extended rhoL, rhoV;
    return Estimates(T, rhoL, rhoV) && v * std::max(rhoV, 1 / F.VCC) * (1 + 1e-6L) < 1;
  }

  // Evaluations of the equation of state in this resolution. Every search
  // is bounded, but the nested ones multiply their bounds; past the budget
  // each evaluation fails at once, so a hopeless call ends quickly. The
  // budget is far above what a resolution that succeeds needs.
  static constexpr long EvaluationBudget = 4000;
  long evaluations = 0;
  bool OverBudget() {
    if (++evaluations <= EvaluationBudget) return false;
    if (ErrorNo <= 0) SetError(217);
    return true;
  }

  Extended Basis(Extended v) const { return molar ? v / F.MW : v; }

  // A value for a message: user's units and basis, a blank and the units.
  std::string Arg(Integer kind, Extended v) const { return F.PropertyArg(kind, v); }

  // Error 217 naming both inputs; a user abort stays what it is.
  void Fail(const char* l1, Integer k1, Extended v1, const char* l2, Integer k2, Extended v2) {
    if (ErrorNo == CancelledError) return;
    SetError(217, {l1, Arg(k1, v1), l2, Arg(k2, v2)});
  }

  void SetSatPressureArgs() {
    ErrorArgs[1] = Arg(2, r.P);
    ErrorArgs[2] = Arg(1, r.T);
  }

  // ---- shared evaluation ----

  void CaloricFromTauDelta(Extended& u, Extended& h, Extended& s, Extended T, Extended P, Extended tau,
                           Extended delta) {
    const Extended v = F.VCC / delta;
    if (tau > 1000) {
      Fail("T", 1, T, "v", 6, v);
      u = h = s = -999;
      return;
    }
    u = (F.dPhi_id_tau(tau, delta) + F.dPhi_res_tau(tau, delta)) * Rs * T * tau;
    h = P * v + u;
    const Extended a = (F.Phi_id(tau, delta) + F.phi_res(tau, delta)) * Rs * T;
    s = (u - a) / T;
  }

  void StateFromTauDelta(Extended& T, Extended& P, Extended& v, Extended& s, Extended& h, Extended& u,
                         Extended tau, Extended delta) {
    P = s = h = u = -999;
    T = F.TCC / tau;
    v = F.VCC / delta;
    if (Spent() || OverBudget()) {
      if (ErrorNo <= 0) SetError(217);
      return;
    }
    if (T < F.TCC && !PlainlyVapour(T, v)) {
      Extended vf = 1 / RhoF(T);
      if (std::fabs(v - vf) / vf < 1e-9L) {
        if (v < 0) v = std::fabs(v);
        P = F.PSat(T, 0);
        CaloricFromTauDelta(u, h, s, T, P, tau, F.VCC / v);
        return;
      }
      const bool liquid = PlainlyLiquid(T, v, vf);
      const Extended vg = liquid ? 0 : 1 / RhoG(T);
      if (!liquid && std::fabs(v - vg) / vg < 1e-9L) {
        P = F.PSat(T, 1);
        CaloricFromTauDelta(u, h, s, T, P, tau, F.VCC / v);
        return;
      }
      if (!liquid && vf <= v && v <= vg) {
        const Extended q = vf < vg ? (v - vf) / (vg - vf) : 1;
        P = F.isBlend ? F.PDew(T) : F.PSat(T, q);
        if (vf < 0) vf = std::fabs(vf);
        Extended uf, hf, sf, ug, hg, sg;
        CaloricFromTauDelta(uf, hf, sf, T, P, tau, F.VCC / vf);
        if (ErrorNo > 0) return;
        CaloricFromTauDelta(ug, hg, sg, T, P, tau, F.VCC / vg);
        u = (1 - q) * uf + q * ug;
        s = (1 - q) * sf + q * sg;
        h = u + P * v;
        return;
      }
    }
    P = (1 + delta * F.ResidualDelta(tau, delta)) * Rs * T / v;
    CaloricFromTauDelta(u, h, s, T, P, tau, delta);
  }

  void StateIntoRecord(Extended tau, Extended delta) { StateFromTauDelta(r.T, r.P, r.v, r.s, r.h, r.u, tau, delta); }

  // Saturated liquid and vapour at T (each end's T into a scratch place, P into the record).
  void EndsAtT(Extended T, Extended tau) { EndsAt(T, T, tau, tau, r.P); }

  void EndsAt(Extended Tf, Extended Tg, Extended tauF, Extended tauG, Extended& P) {
    Extended Tscratch;
    e.vf = 1 / RhoF(Tf);
    StateFromTauDelta(Tscratch, P, e.vf, e.sf, e.hf, e.uf, tauF, F.VCC / e.vf);
    e.vg = 1 / RhoG(Tg);
    StateFromTauDelta(Tscratch, P, e.vg, e.sg, e.hg, e.ug, tauG, F.VCC / e.vg);
  }

  static Extended Of(Integer code, Extended h, Extended u, Extended s, Extended v) {
    switch (code) {
      case 3: return h;
      case 4: return u;
      case 5: return s;
      default: return v;
    }
  }
  Extended& Field(Integer code) {
    switch (code) {
      case 3: return r.h;
      case 4: return r.u;
      case 5: return r.s;
      default: return r.v;
    }
  }
  static const char* Letter(Integer code) {
    static const char* letters[] = {"", "T", "P", "h", "u", "s", "v", "x"};
    return code >= 1 && code <= 7 ? letters[code] : "";
  }

  // The two-phase state at the record's T and P with quality x, Y of code
  // given; the others by the lever rule or h = u + P v.
  void Lever(Integer code, Extended x) {
    r.v = e.vf + x * (e.vg - e.vf);
    switch (code) {
      case 3:
        r.s = e.sf + x * (e.sg - e.sf);
        r.u = r.h - r.P * r.v;
        break;
      case 4:
        r.s = e.sf + x * (e.sg - e.sf);
        r.h = r.u + r.P * r.v;
        break;
      case 5:
        r.u = e.uf + x * (e.ug - e.uf);
        r.h = r.u + r.P * r.v;
        break;
      default:  // v given
        r.u = e.uf + x * (e.ug - e.uf);
        r.s = e.sf + x * (e.sg - e.sf);
        r.h = r.u + r.P * r.v;
        break;
    }
    r.x = x;
  }

  // ---- temperature pairs ----

  Integer DensityForTP(Extended T, Extended P) {
    Extended tau = F.TCC / T;
    if (tau == 1) tau = 0.999999L;
    auto G = [&](Extended d) {
      if (OverBudget()) return Extended(0);
      return (1 + d * F.ResidualDelta(tau, d)) * Rs * T * d / F.VCC - P;
    };
    Extended d0 = F.VCC / r.v, G0 = G(d0);
    Extended d1 = 0.98L * d0, G1 = G(d1);
    Integer counter = 1;
    for (;;) {
      ++counter;
      if (G1 == G0) {
        SetSatPressureArgs();
        SetError(204);
        if (counter > 3 && std::fabs(G1) < 1e-5L) {
          ErrorNo = 0;
          r.v = F.VCC / d1;
        }
        break;
      }
      Extended step = G1 * (d1 - d0) / (G1 - G0);
      Extended d = d1 - step;
      for (int k = 0; k < 20 && d < 0; ++k) {
        step /= 2;
        d = d1 - step;
      }
      if (d < 0) d = F.VCC / (0.7L * Rs * T / P);
      r.v = F.VCC / d;
      d0 = d1;
      G0 = G1;
      if (d > 0) G1 = G(d);
      if (std::fabs(G1) > std::fabs(G0) || d < 0) {
        for (int k = 1; k <= 12; ++k) {
          d = d0 - step / std::ldexp(1.0L, k);
          r.v = F.VCC / d;
          if (d > 0) G1 = G(d);
          if (std::fabs(G1) < std::fabs(G0) && d > 0) break;
        }
      }
      d1 = d;
      if (std::fabs(G1) < 1e-7L || counter > 50 || ErrorNo > 0) break;
    }
    return counter;
  }

  void SolveTP() {
    const Extended T = r.Value1;
    if (T <= 0) {
      SetError(143);
      return;
    }
    const Extended P = r.Value2;
    if (P <= 0) {
      SetError(144);
      return;
    }
    r.T = T;
    r.P = P;
    Extended z = 0.91L;
    if (P / F.PCC > 10) z = 1 + 0.1L * std::exp(-0.36L * T / F.TCC) * (P / F.PCC - 10);
    Integer counter = 0;
    if (T < F.TCC) {
      const Extended Ps = F.PSat(T, 1);
      if (std::fabs(P - Ps) / Ps < 1e-7L) {
        SetSatPressureArgs();
        SetError(204);
        return;
      }
      if (P > Ps) {
        r.v = 0.99L / RhoF(T);
        counter = DensityForTP(T, P);
        if (r.v > 1 / RhoF(T) && P < F.PCC) {
          r.v = 0.99999L / RhoF(T);
          counter = 0;
        }
      } else {
        const Extended zs[3] = {z, 0.7L, 0.5L};
        Extended Z = 0;
        for (int k = 0; k < 3; ++k) {
          r.v = zs[k] * Rs * T / P;
          counter = DensityForTP(T, P);
          Z = P * r.v * F.MW / (F.R * T);
          if (Z >= 0.2L) break;
        }
        if (Z < 0.2L) {
          SetSatPressureArgs();
          SetError(204);
          return;
        }
      }
    } else {
      r.v = z * Rs * T / P;
      counter = DensityForTP(T, P);
    }
    bool fallback = false;
    if (counter >= 50 || ErrorNo > 0) {
      if (ErrorNo == CancelledError) return;
      bool found = false;
      for (int tenths = 9; tenths >= 4 && !found; --tenths) {
        ErrorNo = 0;
        r.v = tenths / 10.0L * Rs * T / P;
        counter = DensityForTP(T, P);
        found = ErrorNo <= 0 && counter < 50;
        if (ErrorNo == CancelledError) return;
      }
      if (!found) {
        Fail("T", 1, T, "P", 2, P);
        return;
      }
      fallback = true;
    }
    StateIntoRecord(F.TCC / T, F.VCC / r.v);
    r.P = r.Value2;
    if (fallback)
      r.x = r.v < F.VCC ? -100 : 100;
    else
      r.x = r.v < F.VCC && T < F.TCC && r.P != F.PCC ? -100 : 100;
  }

  // T with h, u or s.
  void SolveTY(Integer code) {
    const Extended T = r.Value1;
    const Extended Y = Basis(r.Value2);
    Field(code) = Y;
    const Extended tau = F.TCC / T;
    r.T = T;
    Extended rho0, x;
    if (T <= F.TCC) {
      EndsAtT(T, tau);
      const Extended Yf = Of(code, e.hf, e.uf, e.sf, e.vf), Yg = Of(code, e.hg, e.ug, e.sg, e.vg);
      if (Yf <= Y && Y <= Yg) {
        Field(code) = Y;
        Lever(code, (Y - Yf) / (Yg - Yf));
        return;
      }
      if (Y > Yg) {
        rho0 = code == 3 ? 1 / (0.9L * e.vg) : 0.9L / e.vg;
        x = 100;
      } else {
        rho0 = 1 / e.vf;
        x = -100;
      }
    } else {
      r.P = F.PCC;
      rho0 = 1 / (Rs * T / F.PCC);
      x = 100;
    }
    InversionOptions o;
    o.Tolerance = code == 4 ? (std::fabs(Y) > 100 ? 1e-7L * std::fabs(Y) : 1e-6L) : 1e-7L;
    Extended lastF = 0;
    auto eval = [&](Extended rho) {
      if (code == 5 && F.VCC * rho <= 0) return lastF;
      StateIntoRecord(tau, F.VCC * rho);
      lastF = Y - Field(code);
      return lastF;
    };
    auto guard = [&](Extended& X0, Extended& X1, Integer) {
      if (code != 5 && X1 < 0) X1 = X0 / 2;
    };
    Invert(eval, rho0, 1.01L * rho0, o, r.Iter, guard, [](Extended rho) { return rho < 0; });
    if (ErrorNo > 0 || r.Iter > 50) {
      Fail("T", 1, T, Letter(code), code, Y);
      return;
    }
    r.x = x;
  }

  void SolveTv() {
    const Extended T = r.Value1;
    const Extended v = Basis(r.Value2);
    const Extended tau = F.TCC / T;
    r.T = T;
    // At TCC the saturated ends coincide: the critical isotherm is one phase.
    if (T < F.TCC) {
      EndsAtT(T, tau);
      if (e.vf <= v && v <= e.vg) {
        Lever(6, (v - e.vf) / (e.vg - e.vf));
        r.v = v;
        return;
      }
      StateIntoRecord(tau, F.VCC / v);
      r.x = v <= e.vg ? -100 : 100;
    } else {
      StateIntoRecord(tau, F.VCC / v);
      r.x = 100;
    }
  }

  static bool QualityOk(Extended& x) {
    if (x > -1e-6L && x < 0) x = 0;
    if (x < 0 || x > 1) {
      SetError(211);
      return false;
    }
    return true;
  }

  void SolveTx() {
    const Extended T = r.Value1;
    if (T <= 0) {
      SetError(4);
      return;
    }
    if (T > F.TCC) {
      SetError(209);
      return;
    }
    Extended x = r.Value2;
    if (!QualityOk(x)) return;
    const Extended tau = F.TCC / T;
    r.T = T;
    EndsAtT(T, tau);
    if (std::fabs(e.hf - e.hg) < 1e-6L) {
      const Extended T2 = std::min(1.0001L * T, F.TCC);
      Extended Tscratch;
      e.vg = 1 / RhoG(T2);
      StateFromTauDelta(Tscratch, r.P, e.vg, e.sg, e.hg, e.ug, tau, F.VCC / e.vg);
    }
    r.P = F.PSat(T, x);
    r.h = e.hf + x * (e.hg - e.hf);
    r.s = e.sf + x * (e.sg - e.sf);
    r.v = e.vf + x * (e.vg - e.vf);
    r.u = r.h - r.P * r.v;
    r.x = x;
  }

  // ---- pressure pairs ----

  // Saturation temperatures and end states at the input pressure Pin.
  Extended Tsf = 0, Tsg = 0;
  // With the value Y of code given, the end states are left out when Y lies
  // plainly beyond them (side 1 vapour, -1 liquid; 0 when they are built).
  int EndsAtP(Extended Pin, Integer code, Extended Y) {
    Tsf = F.TSat(Pin, 0);
    if (ErrorNo > 0) return 0;
    Tsg = F.isBlend ? F.TSat(Pin, 1) : Tsf;
    const int side = F.isBlend ? 0 : PlainSide(code, Y);
    if (side == 0) {
      EndsAt(Tsf, Tsg, F.TCC / Tsf, F.TCC / Tsg, r.P);
    } else {
      // The two end states count against the budgets as if evaluated.
      evaluations += 2;
      states += 2;
    }
    r.P = Pin;
    return side;
  }

  // Y of code at Tsf against the ends from the estimated saturated
  // densities: beyond them by a tenth of their difference is plainly one
  // phase (the refined ends lie far closer to the estimated ones).
  static constexpr Extended EndMargin = 0.1L;
  int PlainSide(Integer code, Extended Y) {
    Extended rhoL, rhoV;
    if (!Estimates(Tsf, rhoL, rhoV)) return 0;
    const Extended tau = F.TCC / Tsf;
    auto end = [&](Extended rho, Extended Q) -> Extended {
      const Extended delta = F.VCC * rho;
      const Extended u = (F.dPhi_id_tau(tau, delta) + F.dPhi_res_tau(tau, delta)) * Rs * Tsf * tau;
      if (code == 3) return F.PSat(Tsf, Q) / rho + u;
      if (code == 4) return u;
      return (u - (F.Phi_id(tau, delta) + F.phi_res(tau, delta)) * Rs * Tsf) / Tsf;
    };
    const Extended Yf = end(rhoL, 0), Yg = end(rhoV, 1), gap = Yg - Yf;
    if (!(gap > 0) || !std::isfinite(gap)) return 0;
    if (Y > Yg + EndMargin * gap) return 1;
    if (Y < Yf - EndMargin * gap) return -1;
    return 0;
  }

  static constexpr Extended EndSlack = 1e-9L;  // of the saturated ends' difference
  static constexpr Extended NearEnd = 1e-3L;   // the same, for a search held on its side
  static constexpr Extended BridgeWidth = 10;   // of the gap between an end and the surface

  // The single phase at Pin on the end's side of the line with enthalpy
  // target, followed from the end's density by secant steps on T (h rises
  // with T along the isobar); the state into the record, or false.
  bool SideStateForH(bool vapour, Extended Pin, Extended target) {
    const Extended Tline = vapour ? Tsg : Tsf, dir = vapour ? 1 : -1;
    Extended vPrev = vapour ? e.vg : e.vf;
    auto hAt = [&](Extended T, Extended& h) {
      r.v = vPrev;
      DensityForTP(T, Pin);
      if (ErrorNo > 0) {
        if (ErrorNo != CancelledError) ErrorNo = 0;
        return false;
      }
      if (!(std::fabs(r.v / vPrev - 1) < 0.01L)) return false;
      vPrev = r.v;
      Extended u, s;
      CaloricFromTauDelta(u, h, s, T, Pin, F.TCC / T, F.VCC / r.v);
      if (ErrorNo > 0) {
        if (ErrorNo != CancelledError) ErrorNo = 0;
        return false;
      }
      r.T = T;
      r.P = Pin;
      r.h = h;
      r.u = u;
      r.s = s;
      return std::isfinite(h) && std::isfinite(s);
    };
    Extended T0 = Tline, h0 = 0, T1 = Tline * (1 + dir * 1e-5L), h1 = 0;
    if (!hAt(T0, h0) || !hAt(T1, h1)) return false;
    for (int k = 0; k < 40; ++k) {
      if (std::fabs(target - h1) <= 1e-11L * std::max<Extended>(1, std::fabs(target))) return dir * (T1 - Tline) > 0;
      if (h1 == h0) return false;
      Extended T2 = T1 + (target - h1) * (T1 - T0) / (h1 - h0);
      if (!(dir * (T2 - Tline) > 0)) T2 = Tline + (T1 - Tline) / 2;
      T0 = T1;
      h0 = h1;
      T1 = T2;
      if (!hAt(T1, h1)) return false;
    }
    return false;
  }

  // The enthalpy of the single phase at the saturation temperature and Pin,
  // on the side of the end (its density found from the end's); false when
  // the density search leaves that side or fails.
  bool SurfaceEnthalpyAtLine(bool vapour, Extended Pin, Extended& h) {
    const Extended T = vapour ? Tsg : Tsf, vEnd = vapour ? e.vg : e.vf;
    if (!(vEnd > 0)) return false;
    r.v = vEnd;
    DensityForTP(T, Pin);
    if (ErrorNo > 0) {
      if (ErrorNo != CancelledError) ErrorNo = 0;
      return false;
    }
    if (!(std::fabs(r.v / vEnd - 1) < 0.01L)) return false;
    Extended u, s;
    CaloricFromTauDelta(u, h, s, T, Pin, F.TCC / T, F.VCC / r.v);
    if (ErrorNo > 0) {
      if (ErrorNo != CancelledError) ErrorNo = 0;
      return false;
    }
    return std::isfinite(h);
  }

  // The temperature iteration at the input pressure for h (3), u (4) or s (5).
  // An enthalpy search keeps its trials on the side of the saturation
  // temperature it started on (side 1 vapour, -1 liquid, 0 none): across
  // it the trial is the other phase, or a metastable one, whose enthalpy
  // can end the search on the wrong side of the line.
  void TemperatureForP(Integer code, Extended Pin, Extended Y, Extended Tstart, int keepSide = 0) {
    InversionOptions o;
    Integer localCounter = 0;
    Integer& counter = code == 4 ? r.Iter : localCounter;
    // An entropy search overshoots far below a cold liquid's temperature,
    // where the fluid has no state at P: such a trial counts as a step too
    // far, and the halving brings it back (a few of them only).
    int failedTrials = 0;
    bool evaluated = false;
    auto eval = [&](Extended T) {
      r.Value1 = T;
      r.Value2 = Pin;
      SolveTP();
      if (code == 5 && evaluated && ErrorNo > 0 && ErrorNo != CancelledError && ErrorNo != 204 &&
          ++failedTrials <= 20) {
        ErrorNo = 0;
        return 1e30L;
      }
      evaluated = true;
      return Y - Field(code);
    };
    auto guard = [&](Extended& X0, Extended& X1, Integer) {
      if (code == 3 && X1 < 0) X1 = Tstart + 100 * PropertyRandomUnit();
      if (code != 3) return;
      if (keepSide > 0 && X1 < Tsg && X0 >= Tsg) X1 = Tsg + (X0 - Tsg) / 2;
      if (keepSide < 0 && X1 > Tsf && X0 <= Tsf) X1 = Tsf - (Tsf - X0) / 2;
    };
    if (code == 3) {
      o.StopOnSmallStep = true;
      o.GuardAfterHalving = true;
    }
    if (code == 5) {
      o.RevertIfWorse = true;
      o.Target = 1e-12L;
    }
    const InversionResult res = Invert(eval, Tstart, 1.01L * Tstart, o, counter, guard, NeverBad);
    bool ok = counter < 50;
    if (code == 5) {
      ok = ok && ErrorNo <= 0;
      if (!ok && ErrorNo != CancelledError && std::fabs(Y) > 1 && std::fabs(res.F1 / Y) < 0.001L) {
        ok = true;
        ErrorNo = 0;
      }
    }
    if (ok) {
      r.T = res.X1;
      return;
    }
    Fail("P", 2, Pin, Letter(code), code, Y);
    if (code == 5 && ErrorNo == 217 && std::fabs(res.F1) < 0.001L) {
      r.T = res.X1;
      const std::string text = GetMessageText(217);
      ErrorNo = 0;
      if (r.x >= 0) AddWarning(text);
    }
  }

  void SolvePY(Integer code) {
    const Extended Pin = r.Value1;
    const Extended Y = Basis(r.Value2);
    r.P = Pin;
    Field(code) = Y;
    Extended x = 100;
    if (Pin < F.PCC) {
      if (code == 3) ErrorNo = 0;
      const int side = EndsAtP(Pin, code, Y);
      if (code == 3 && ErrorNo > 0) return;
      const Extended Yf = Of(code, e.hf, e.uf, e.sf, 0), Yg = Of(code, e.hg, e.ug, e.sg, 0);
      // The water ends come from ancillary equations, a little off the
      // single-phase surface: a value that differs from an end by rounding
      // only (units, reference offsets, the lever rule of P and x) is that
      // end, not a single-phase state across the small gap.
      const Extended slack = EndSlack * (Yg - Yf);
      if (side == 0 && Yf - slack <= Y && Y <= Yg + slack) {
        const Extended q = std::clamp<Extended>((Y - Yf) / (Yg - Yf), 0, 1);
        r.T = (1 - q) * Tsf + q * Tsg;
        r.P = Pin;
        Field(code) = Y;
        Lever(code, q);
        return;
      }
      const bool vapour = side == 0 ? Y > Yg : side > 0;
      const Extended start = code == 5 && vapour ? 1.1L * Tsg : (vapour ? 1.1L : 0.95L) * Tsf;
      auto search = [&](int keepSide, Extended target) {
        TemperatureForP(code, Pin, target, start, keepSide);
        if (code == 3 && ErrorNo == 217) {
          ErrorNo = 0;
          TemperatureForP(code, Pin, target, vapour ? F.TSat(Pin, 1) + 0.001L : F.TSat(Pin, 0) - 0.001L, keepSide);
        }
      };
      // Just beyond an end the enthalpy search is held on its side of the
      // line. It either meets h there or ends at the line, when h lies
      // between the end and the single-phase surface (the water ends come
      // from ancillary equations): that state is the saturated end. A held
      // search that does neither is not an answer: the free one decides.
      const bool nearEnd = code == 3 && side == 0 && std::fabs(Y - (vapour ? Yg : Yf)) <= NearEnd * (Yg - Yf);
      bool atLine = false;
      if (nearEnd) {
        // Where the single-phase surface at the line lies inside the end
        // (vapour below hg, liquid above hf), the states just beyond the end
        // would start a little way off the line: the target bridges that
        // gap over a short width, so the temperature leaves the line
        // continuously.
        const Extended Yend = vapour ? Yg : Yf, dir = vapour ? 1 : -1;
        Extended target = Y, hLine = 0;
        bool done = false;
        if (SurfaceEnthalpyAtLine(vapour, Pin, hLine)) {
          const Extended gap = Yend - hLine, width = BridgeWidth * std::fabs(gap);
          if (dir * gap > 0 && std::fabs(Y - Yend) < width) target = Y - gap * (1 - std::fabs(Y - Yend) / width);
          if (dir * (target - hLine) <= 0) {
            atLine = done = true;
          } else if (SideStateForH(vapour, Pin, target)) {
            r.h = Y;
            r.u = Y - r.P * r.v;
            done = true;
          }
        }
        bool met = done;
        if (!done) {
          search(vapour ? 1 : -1, target);
          met = ErrorNo <= 0 && std::fabs(target - r.h) <= 1e-6L * std::max<Extended>(1, std::fabs(target));
          atLine = !met && (ErrorNo == 204 || (ErrorNo <= 0 && std::fabs(r.T / (vapour ? Tsg : Tsf) - 1) < 1e-7L));
          if (met && target != Y) {
            r.h = Y;
            r.u = Y - r.P * r.v;
          }
        }
        if (!met && !atLine && ErrorNo != CancelledError) {
          ErrorNo = 0;
          search(0, Y);
        }
      } else {
        search(0, Y);
      }
      x = vapour ? 100 : -100;
      if (code == 3 && (ErrorNo == 204 || atLine)) {
        // The trial reached the saturation line: the saturated end with the given h.
        if (side != 0) {
          Extended Pscratch;
          EndsAt(Tsf, Tsg, F.TCC / Tsf, F.TCC / Tsg, Pscratch);
        }
        r.P = Pin;
        Extended q = (Y - e.hf) / (e.hg - e.hf);
        q = std::clamp<Extended>(q, 0, 1);
        r.T = (1 - q) * F.TSat(Pin, 0) + q * Tsg;
        r.h = Y;
        Lever(3, q);
        ErrorNo = 0;
        return;
      }
    } else if (code == 5) {
      TemperatureForP(code, Pin, Y, F.TCC);
      if (ErrorNo > 0 && ErrorNo != CancelledError) {
        ErrorNo = 0;
        r.P = Pin;
        r.s = Y;
        TemperatureForP(code, Pin, Y, F.TCC >= 300 ? 2 * F.TCC : 300);
      }
    } else {
      TemperatureForP(code, Pin, Y, F.TCC);
    }
    if (ErrorNo <= 0) r.x = x;
  }

  void SolvePx() {
    const Extended P = r.Value1;
    if (P > F.PCC) {
      SetError(209);
      return;
    }
    Extended x = r.Value2;
    if (!QualityOk(x)) return;
    const Extended T = F.TSat(P, x);
    if (T < F.TCorrMin || T > F.TCorrMax) {
      DecForm form;
      form.Style = 3;
      form.Digits = 4;
      if (F.HelpContext > 0) ErrorHelpContext = F.HelpContext;
      SetError(139, {FormatNumber(form, T) + " K", FormatNumber(form, P) + " kPa",
                     FormatNumber(form, F.TCorrMin) + " < T [K] < " + FormatNumber(form, F.TCorrMax)});
      return;
    }
    const Extended tau = F.TCC / T;
    Extended Pscratch;
    EndsAt(T, T, tau, tau, Pscratch);
    r.T = T;
    r.P = P;
    r.h = e.hf + x * (e.hg - e.hf);
    r.s = e.sf + x * (e.sg - e.sf);
    r.v = e.vf + x * (e.vg - e.vf);
    r.u = r.h - P * r.v;
    r.x = x;
  }

  // The quality marker of a state found at the record's T.
  void MarkQuality(Extended v) {
    r.x = 100;
    if (r.T <= F.TCC) {
      const Extended vf = 1 / RhoF(r.T), vg = 1 / RhoG(r.T);
      if (v < vf)
        r.x = -100;
      else if (v <= vg)
        r.x = (v - vf) / (vg - vf);
    }
  }

  void SolvePv() {
    const Extended Pin = r.Value1;
    const Extended v = Basis(r.Value2);
    const Extended delta = F.VCC / v;
    r.P = Pin;
    Extended Tl = 0, Pl = 0;
    auto eval = [&](Extended tau) {
      StateFromTauDelta(Tl, Pl, r.v, r.s, r.h, r.u, tau, delta);
      return Pin - Pl;
    };
    auto guard = [](Extended& X0, Extended& X1, Integer) {
      for (int k = 0; k < 19 && X1 < 0; ++k) X1 = X0 + (X1 - X0) / 2;
    };
    InversionOptions o;
    o.Tolerance = 1e-5L;
    const Extended tau0 = F.TCC / (0.9L * F.TCC);
    const InversionResult res =
        Invert(eval, tau0, 1.01L * tau0, o, r.Iter, guard, [](Extended tau) { return tau < 0; });
    if (r.Iter <= 49 && ErrorNo <= 0) {
      r.T = F.TCC / res.X1;
      r.P = Pin;
    } else {
      if (ErrorNo == CancelledError) return;
      bool found = false;
      if (Tl <= F.TCC && Pin <= F.PCC) {
        ErrorNo = 0;
        r.Value1 = Pin;
        r.Value2 = 1;
        SolvePx();
        if (ErrorNo <= 0 && std::fabs(v - r.v) < 0.001L * v) {
          found = true;
          if (v > r.v) {
            const Extended T = r.T * v / r.v;
            StateIntoRecord(F.TCC / T, F.VCC / v);
            r.P = Pin;
          }
        } else {
          ErrorNo = 0;
          r.Value2 = 0;
          SolvePx();
          found = ErrorNo <= 0 && std::fabs(v - r.v) < 0.001L * v;
        }
      }
      if (!found) {
        ErrorNo = 0;
        Fail("P", 2, Pin, "v", 6, v);
        return;
      }
    }
    MarkQuality(v);
  }

  // ---- other pairs ----

  void SolveHvUv(bool energyU, bool userVolume) {
    const Integer code = energyU ? 4 : 3;
    const Extended Y = Basis(r.Value1);
    const Extended v = userVolume ? Basis(r.Value2) : r.Value2;
    const Extended delta = F.VCC / v;
    if (delta < 0) {
      DecForm form;
      form.Style = 3;
      form.Digits = 4;
      SetError(115, {"specific volume", FormatValue(form, v)});
      return;
    }
    InversionOptions o;
    o.Tolerance = std::fabs(Y) > 100 ? 1e-7L * std::fabs(Y) : 5e-6L;
    o.Target = 1e-12L * std::max<Extended>(std::fabs(Y), 1);
    o.Limit = 200;
    o.HalveOnlyWithoutError = true;
    auto eval = [&](Extended tau) {
      StateIntoRecord(tau, delta);
      return Y - Field(code);
    };
    auto guard = [](Extended& X0, Extended& X1, Integer) {
      if (X1 < 0) X1 = X0 / 2;
    };
    const Extended tau0 = 5.0L / 7.0L;
    const InversionResult res = Invert(eval, tau0, 1.05L * tau0, o, r.Iter, guard, NeverBad);
    if (ErrorNo > 0 || r.Iter > 200) Fail(Letter(code), code, Y, "v", 6, v);
    MarkQuality(v);
    if (ErrorNo == 217 && r.x > 0 && r.x < 0.5L && Y != 0 && std::fabs(res.F1 / Y) < 1e-6L) ErrorNo = 0;
  }

  // Newton steps on (T, ln delta) for the energy Y of code and the entropy
  // s from (T0, v0); true, with the state in the record, when both are met.
  // The Jacobian is by differences, so the steps also cross into the
  // saturated mixture, whose properties at (T, v) follow the lever rule.
  bool NewtonEnergyEntropy(Integer code, Extended Y, Extended s, Extended T0, Extended v0) {
    const Extended hScale = Rs * F.TCC, sScale = Rs;
    auto eval = [&](Extended T, Extended ld, Extended& fy, Extended& fs) {
      if (!(T > 0) || !std::isfinite(ld)) return false;
      StateIntoRecord(F.TCC / T, std::exp(ld));
      if (ErrorNo > 0) {
        if (ErrorNo != CancelledError) ErrorNo = 0;
        return false;
      }
      fy = (Field(code) - Y) / hScale;
      fs = (r.s - s) / sScale;
      return std::isfinite(fy) && std::isfinite(fs);
    };
    Extended T = T0, ld = std::log(F.VCC / v0), fy = 0, fs = 0;
    if (!eval(T, ld, fy, fs)) return false;
    for (int pass = 0; pass < 40 && ErrorNo != CancelledError; ++pass) {
      if (std::fabs(fy) < 1e-12L && std::fabs(fs) < 1e-12L) {
        StateIntoRecord(F.TCC / T, std::exp(ld));
        return ErrorNo <= 0;
      }
      const Extended dT = 1e-7L * T, dld = 1e-7L;
      Extended ay, as, by, bs;
      if (!eval(T + dT, ld, ay, as) || !eval(T, ld + dld, by, bs)) return false;
      const Extended j11 = (ay - fy) / dT, j21 = (as - fs) / dT;
      const Extended j12 = (by - fy) / dld, j22 = (bs - fs) / dld;
      const Extended det = j11 * j22 - j12 * j21;
      if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
      Extended stepT = -(fy * j22 - j12 * fs) / det;
      Extended stepD = -(j11 * fs - fy * j21) / det;
      // Long steps leave the region the start was picked from.
      const Extended shrink = std::max({Extended(1), std::fabs(stepT) / (0.1L * T), std::fabs(stepD) / 0.5L});
      stepT /= shrink;
      stepD /= shrink;
      const Extended norm = std::hypot(fy, fs);
      bool moved = false;
      for (int k = 0; k < 12 && !moved; ++k, stepT /= 2, stepD /= 2) {
        Extended ny, ns;
        if (eval(T + stepT, ld + stepD, ny, ns) && std::hypot(ny, ns) < norm) {
          T += stepT;
          ld += stepD;
          fy = ny;
          fs = ns;
          moved = true;
        }
      }
      if (!moved) return false;
    }
    return false;
  }

  // Starts for the Newton steps: saturated liquid (a little compressed) and
  // saturated vapour (a little superheated) at temperatures across the dome,
  // and hot gas; the two nearest the given (Y, s) are tried.
  bool SolveHsUsByNewton(Integer code, Extended Y, Extended s) {
    struct Start {
      Extended T, v, d;
    };
    const Extended hScale = Rs * F.TCC, sScale = Rs;
    Start best[2] = {{0, 0, 1e300L}, {0, 0, 1e300L}};
    auto consider = [&](Extended T, Extended v, Extended y, Extended sv) {
      if (!std::isfinite(y) || !std::isfinite(sv) || !(v > 0)) return;
      const Extended d = std::hypot((y - Y) / hScale, (sv - s) / sScale);
      if (d < best[0].d) {
        best[1] = best[0];
        best[0] = {T, v, d};
      } else if (d < best[1].d) {
        best[1] = {T, v, d};
      }
    };
    const Extended Tlow = std::max(F.TCorrMin, 0.3L * F.TCC);
    for (int k = 0; k < 12 && ErrorNo <= 0; ++k) {
      const Extended T = Tlow + (0.999L * F.TCC - Tlow) * k / 11;
      const Extended tau = F.TCC / T;
      for (Extended v : {0.999L / F.rho_f(T), 1.001L / F.rho_g(T)}) {
        StateIntoRecord(tau, F.VCC / v);
        consider(T, v, Field(code), r.s);
      }
    }
    for (Extended factor : {1.2L, 2.0L, 4.0L}) {
      const Extended T = factor * F.TCC;
      for (Extended v : {F.VCC / 2, F.VCC, 10 * F.VCC}) {
        StateIntoRecord(F.TCC / T, F.VCC / v);
        consider(T, v, Field(code), r.s);
      }
    }
    if (ErrorNo > 0) {
      if (ErrorNo != CancelledError) ErrorNo = 0;
      return false;
    }
    for (const Start& start : best) {
      if (!(start.d < 1e300L)) continue;
      if (NewtonEnergyEntropy(code, Y, s, start.T, start.v)) {
        Field(code) = Y;
        r.s = s;
        MarkQuality(r.v);
        return true;
      }
      if (ErrorNo == CancelledError) return false;
    }
    return false;
  }

  void SolveHsUs(bool energyU) {
    const Integer code = energyU ? 4 : 3;
    const Extended Y = Basis(r.Value1);
    const Extended s = Basis(r.Value2);
    const Extended given = r.Value1;
    if (SolveHsUsByNewton(code, Y, s)) return;
    if (ErrorNo == CancelledError) return;
    // A trial volume without an energy solution (far denser than any state of
    // that energy) counts as inadmissible: the step is halved back, so that a
    // start between the saturated ends can still reach a compressed liquid.
    // A few such trials only: each costs a whole failed energy search.
    constexpr int MaxFailedTrials = 8;
    bool failed = false;
    int failures = 0;
    auto eval = [&](Extended v) {
      r.Value1 = given;
      r.Value2 = v;
      SolveHvUv(energyU, false);
      failed = ErrorNo > 0 && ErrorNo != CancelledError;
      if (failed && ++failures <= MaxFailedTrials) {
        ErrorNo = 0;
        return 1e30L;
      }
      return s - r.s;
    };
    auto guard = [](Extended& X0, Extended& X1, Integer) {
      if (X1 < 0) X1 = X0 / 2;
    };
    InversionOptions o;
    o.Target = 1e-12L;
    Integer counter = 0;
    const Extended va = F.VCC / 2;
    Invert(eval, va, 1.05L * va, o, counter, guard, [&](Extended) { return failed; });
    if (ErrorNo > 0 || counter > 50 || failed) Fail(Letter(code), code, Y, "s", 5, s);
  }

  void SolveSv() {
    const Extended s = Basis(r.Value1);
    const Extended v = Basis(r.Value2);
    const Extended delta = F.VCC / v;
    auto eval = [&](Extended tau) {
      StateIntoRecord(tau, delta);
      return r.s - s;
    };
    auto guard = [](Extended& X0, Extended& X1, Integer) {
      if (X1 < 0) X1 = X0 / 2;
    };
    InversionOptions o;
    Invert(eval, 1.4L, 1.05L * 1.4L, o, r.Iter, guard, NeverBad);
    MarkQuality(v);
    if (ErrorNo > 0 || r.Iter > 50) Fail("v", 6, v, "s", 5, s);
  }

  void SolveYx(Integer code) {
    const Extended Y = Basis(r.Value1);
    Field(code) = Y;
    Extended x = r.Value2;
    if (!QualityOk(x)) return;
    r.x = x;
    auto mixture = [&](Extended T) -> Extended {
      const Extended tau = F.TCC / T;
      Extended Tscratch;
      e.vf = 1 / RhoF(T);
      if (code == 3 && e.vf < 0) {
        SetError(217, {"h", Arg(3, r.h), "x", Arg(7, x)});
        return -999;
      }
      StateFromTauDelta(Tscratch, r.P, e.vf, e.sf, e.hf, e.uf, tau, F.VCC / e.vf);
      e.vg = 1 / RhoG(T);
      StateFromTauDelta(Tscratch, r.P, e.vg, e.sg, e.hg, e.ug, tau, F.VCC / e.vg);
      return Of(code, e.hf, e.uf, e.sf, e.vf) + x * (Of(code, e.hg, e.ug, e.sg, e.vg) - Of(code, e.hf, e.uf, e.sf, e.vf));
    };
    auto eval = [&](Extended T) { return Y - mixture(T); };
    auto guard = [&](Extended& X0, Extended& X1, Integer counter) {
      if (code == 6) {
        if (X1 < F.TCorrMin) X1 = (X0 + F.TCorrMin) / 2;
      } else if (X1 < 0) {
        X1 = X0 / 2;
      }
      if (X1 > F.TCC) X1 = X0 + (F.TCC - X0) / (counter + 1);
      if (code == 6 && X1 < F.TCorrMin) X1 = X0 + (F.TCC - X0) / (counter + 1);
    };
    InversionOptions o;
    const Extended T0 = 0.7L * F.TCC;
    const InversionResult res = Invert(eval, T0, 1.01L * T0, o, r.Iter, guard, NeverBad);
    const bool ok = r.Iter < 50 && res.X1 < F.TCC && (code != 3 || ErrorNo <= 0) && ErrorNo != CancelledError;
    if (ok) {
      ErrorNo = 0;
      r.T = res.X1;
      Field(code) = Y;
      Lever(code, x);
      return;
    }
    Fail(Letter(code), code, Y, "x", 7, x);
  }

  // A state that is not finite is an error naming the fluid and the inputs
  // (in the user's units, as given), never a result.
  void RefuseNonFinite(Integer In1, Integer In2, Extended given1, Extended given2) {
    // At the critical point the saturated ends coincide and the lever rule
    // gives no quality: the state is a single phase.
    if (!std::isfinite(r.x)) r.x = 100;
    for (Extended value : {r.T, r.P, r.v, r.u, r.h, r.s}) {
      if (std::isfinite(value)) continue;
      auto input = [&](Integer code, Extended v) {
        if (code == 7) return FormatNumber(MessageNumberFormat, v);
        return Arg(code, code >= 3 && code <= 6 ? Basis(v) : v);
      };
      const Integer n = F.ID;
      const std::string name =
          n > 0 && n < static_cast<Integer>(SubstanceTable.size()) ? SubstanceTable[n].Name.str() : std::string("fluid");
      ErrorText = "The properties of " + name + " are not finite numbers for " + Letter(In1) + "=" + input(In1, given1) +
                  " and " + Letter(In2) + "=" + input(In2, given2) + ".";
      SetError(ExplainedError);
      return;
    }
  }

  void Solve(Integer In1, Integer In2) {
    const Extended v1 = r.Value1, v2 = r.Value2;
    Dispatch(In1, In2);
    if (exhausted && ErrorNo != CancelledError) {
      ErrorNo = 0;
      auto given = [&](Integer code, Extended v) { return code >= 3 && code <= 6 ? Basis(v) : v; };
      Fail(Letter(In1), In1, given(In1, v1), Letter(In2), In2, given(In2, v2));
    }
  }

  void Dispatch(Integer In1, Integer In2) {
    switch (In1 * 10 + In2) {
      case 12: SolveTP(); break;
      case 13: SolveTY(3); break;
      case 14: SolveTY(4); break;
      case 15: SolveTY(5); break;
      case 16: SolveTv(); break;
      case 17: SolveTx(); break;
      case 23: SolvePY(3); break;
      case 24: SolvePY(4); break;
      case 25: SolvePY(5); break;
      case 26: SolvePv(); break;
      case 27: SolvePx(); break;
      case 34: SetError(212); break;
      case 35: SolveHsUs(false); break;
      case 45: SolveHsUs(true); break;
      case 36: SolveHvUv(false, true); break;
      case 46: SolveHvUv(true, true); break;
      case 37: SolveYx(3); break;
      case 47: SolveYx(4); break;
      case 56: SolveSv(); break;
      case 57: SolveYx(5); break;
      case 67: SolveYx(6); break;
      default: SetError(28); break;
    }
  }
};

void SolveEOSPair(GenEOS& fluid, EOSStateRec& rec, Integer In1, Integer In2) {
  const Extended given1 = rec.Value1, given2 = rec.Value2;
  EOSSolver solver(fluid, rec);
  solver.Solve(In1, In2);
  if (ErrorNo <= 0) solver.RefuseNonFinite(In1, In2, given1, given2);
}
