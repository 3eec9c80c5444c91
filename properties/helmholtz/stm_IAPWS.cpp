/*
 * Computes properties of water and steam from a reduced Helmholtz energy, with separate fitted
 * correlations for saturation, surface tension and transport. SpecHeat and Transport settle the
 * state first, reduce it to tau = TCC / T and delta = rho * VCC, then combine derivatives of the
 * ideal and residual parts. Those derivatives come from one evaluator, eval_, which keeps its
 * recent work, so successive calls at the same point share it. The saturation fits and the surface
 * tension do not use it. Failures go through the global error state, with -999 as the marker for
 * no value.
 */
#include "properties/helmholtz/stm_IAPWS.h"

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"

namespace {

// The specific gas constant of the formulation, for heat capacities and transport.
constexpr Extended WaterR = 0.46151805L;

// Six terms c[i] * theta^e[i], paired by index, with theta = 1 - T / TCC; theta must not be
// negative because most exponents are fractions.
struct Ancillary {
  Extended c[6];
  Extended e[6];
};

const Ancillary LiquidDensity{{1.99274064L, 1.09965342L, -0.510839303L, -1.75493479L, -45.5170352L, -674694.45L},
                              {1.0L / 3, 2.0L / 3, 5.0L / 3, 16.0L / 3, 43.0L / 3, 110.0L / 3}};
const Ancillary VapourDensity{{-2.0315024L, -2.6830294L, -5.38626492L, -17.2991605L, -44.7586581L, -63.9201063L},
                              {1.0L / 3, 2.0L / 3, 4.0L / 3, 3, 37.0L / 6, 71.0L / 6}};
const Ancillary SatPressure{{-7.85951783L, 1.84408259L, -11.7866497L, 22.6807411L, -15.9618719L, 1.80122502L},
                            {1, 1.5L, 3, 3.5L, 4, 7.5L}};

Extended SumOf(const Ancillary& a, Extended theta) {
  Extended s = 0;
  for (int i = 0; i < 6; ++i) s += a.c[i] * RealPower(theta, a.e[i]);
  return s;
}

// The reduced saturation pressure at Tr and its derivative by Tr.
void ReducedSatPressure(Extended Tr, Extended& p, Extended& dp) {
  const Extended theta = 1 - Tr;
  Extended s = 0, ds = 0;
  for (int i = 0; i < 6; ++i) {
    s += SatPressure.c[i] * RealPower(theta, SatPressure.e[i]);
    // ds is the derivative by theta; the sign change from theta = 1 - Tr comes in at dp. The term
    // with exponent 1 takes the factor 1 directly, so theta is not raised to the power 0 when it
    // is 0 itself.
    ds += SatPressure.e[i] * SatPressure.c[i] * (SatPressure.e[i] == 1 ? 1 : RealPower(theta, SatPressure.e[i] - 1));
  }
  // s / Tr is ln p, so the quotient rule gives d(ln p)/dTr = -(ln p + ds) / Tr, and multiplying by
  // p gives dp.
  p = std::exp(s / Tr);
  dp = p * (-(std::log(p) + ds)) / Tr;
}

// Transport tables of the 1985 formulations.
constexpr Extended Tstar = 647.226L, RhoStar = 317.763L, Pstar = 22.115L;
constexpr Extended MuStar = 5.5071e-5L, LambdaStar = 0.4945L;
const Extended ViscosityH[4] = {1, 0.978197L, 0.579829L, -0.202354L};
// Rows go with powers of 1 / Tb - 1, columns with powers of rb - 1; ConductivityB is laid out the
// same way.
const Extended ViscosityB[6][7] = {
    {0.5132047L, 0.2151778L, -0.2818107L, 0.1778064L, -0.0417661L, 0, 0},
    {0.3205656L, 0.7317883L, -1.070786L, 0.460504L, 0, -0.01578386L, 0},
    {0, 1.241044L, -1.263184L, 0.2340379L, 0, 0, 0},
    {0, 1.476783L, 0, -0.4924179L, 0.1600435L, 0, -0.003629481L},
    {-0.7782567L, 0, 0, 0, 0, 0, 0},
    {0.1885447L, 0, 0, 0, 0, 0, 0},
};
const Extended ConductivityL[4] = {1, 6.978267L, 2.599096L, -0.998254L};
const Extended ConductivityB[5][6] = {
    {1.3293046L, -0.40452437L, 0.2440949L, 0.018660751L, -0.12961068L, 0.044809953L},
    {1.7018363L, -2.2156845L, 1.6511057L, -0.76736002L, 0.37283344L, -0.1120316L},
    {5.2246158L, -10.124111L, 4.9874687L, -0.27297694L, -0.43083393L, 0.13333849L},
    {8.7127675L, -9.5000611L, 4.3786606L, -0.91783782L, 0, 0},
    {-1.8525999L, 0.9340469L, 0, 0, 0, 0},
};

template <int Rows, int Cols>
Extended DoubleSum(const Extended (&b)[Rows][Cols], Extended a, Extended c) {
  // ai and cj carry the running powers a^i and c^j, starting at 1, so the first row and column
  // need no power of a zero argument.
  Extended total = 0, ai = 1;
  for (int i = 0; i < Rows; ++i, ai *= a) {
    Extended cj = 1;
    for (int j = 0; j < Cols; ++j, cj *= c) total += b[i][j] * ai * cj;
  }
  return total;
}

std::string Formatted(Extended value, Integer digits) {
  DecForm form;
  form.Style = 3;
  form.Digits = static_cast<SmallInt>(digits);
  return FormatNumber(form, value);
}

}  // namespace

// Expects kappa in 1/MPa, dPdT in MPa/K, rho in kg/m3 and T in K. THCond is written only for kind
// 1 or 3; for other kinds the caller's value stays.
void WaterTransportCore(Integer kind, Extended kappa, Extended dPdT, Extended rho, Extended T, Extended& Vis,
                        Extended& THCond) {
  const Extended Tb = T / Tstar, rb = rho / RhoStar;
  const Extended chi = rb * rb * kappa * Pstar;
  Extended denom = 0;
  // IntegerPower takes the exponent first: this divides by Tb^i.
  for (int i = 0; i < 4; ++i) denom += ViscosityH[i] / IntegerPower(i, Tb);
  const Extended mu0 = std::sqrt(Tb) / denom;
  const Extended mu1 = std::exp(rb * DoubleSum(ViscosityB, 1 / Tb - 1, rb - 1));
  Extended mub = mu0 * mu1;
  // The near-critical factor applies from about 645.3 K to 652.5 K. At chi = 21.93, chi^0.0263 is
  // about 1.0846 and 0.922 times that is 1, so the correction sets in without a jump at that
  // threshold.
  if (Tb >= 0.997L && Tb <= 1.0082L && rb - 1 >= -0.245L && rb - 1 <= 0.29L && chi >= 21.93L)
    mub *= 0.922L * RealPower(chi, 0.0263L);
  Vis = mub * MuStar;
  if (kind != 1 && kind != 3) return;
  Extended lden = 0;
  for (int i = 0; i < 4; ++i) lden += ConductivityL[i] / IntegerPower(i, Tb);
  const Extended lambda01 = std::sqrt(Tb) / lden * std::exp(rb * DoubleSum(ConductivityB, 1 / Tb - 1, rb - 1));
  Extended lambda2 = 0;
  if (rb < 3) {
    const Extended E = -18.66L * (Tb - 1) * (Tb - 1) - IntegerPower(4, rb - 1);
    // exp(-600) is about 1e-261, so lambda2 stays 0 below it. At rb = 1 this happens from Tb of
    // about 6.67, near 4300 K.
    if (E >= -600) {
      const Extended dPb = dPdT * Tstar / Pstar;
      // A negative slope is cut to 0 here because f is squared below and would otherwise turn it
      // into a positive enhancement.
      const Extended f = Tb / rb * std::max<Extended>(dPb, 0);
      lambda2 = 0.0013848L / mub * f * f * RealPower(std::fabs(chi), 0.4678L) * std::sqrt(rb) * std::exp(E);
    }
  }
  THCond = (lambda01 + lambda2) * LambdaStar;
}

// The evaluator holds pointers to the two models, so they must outlive this object. residualEval_
// points at the same eval_, so both routes share its kept work.
stm_IAPWS::stm_IAPWS() : GenEOST1(false), eval_(&IAPWS95Residual(), &IAPWS95Ideal()) {
  residualEval_ = &eval_;
  ID = 56;
  R = 8.3144L;
  TCC = 647.096L;
  Tf = 273.16L;
  TPlotLow = 300;
  TPlotHigh = 900;
  TCorrMin = 273.149L;
  TCorrMax = 5000;
  PCorrMax = 1000000;
  PCC = 22064;
  VCC = 1.0L / 322;
  MW = 18.015268L;
  isBlend = false;
  ShiftReference();
  Tf = 273.16L;
  DipoleV = 1.8L;
  DELTAH_Fusion = 6010;
  ek = 809.1L;
  sigmaLJ = 2.641L;
}

// ---- reduced Helmholtz energy -----------------------------------------------------------------

namespace {

// The outputs a caller asked for; every other output 0.
void Pick(const HelmholtzDerivs& d, const bool (&asked)[6], Extended* const (&out)[6]) {
  const Extended values[6] = {d.phi, d.d, d.dd, d.t, d.tt, d.dt};
  // Unasked outputs must be zeroed: the evaluator vouches only for the values requested, and the
  // others may belong to an earlier point.
  for (int i = 0; i < 6; ++i) *out[i] = asked[i] ? values[i] : 0;
}

}  // namespace

void stm_IAPWS::AIDEAL(bool LPHI, bool LPHID, bool LPHIDD, bool LPHIT, bool LPHITT, bool, Extended& PHI,
                       Extended& PHID, Extended& PHIDD, Extended& PHIT, Extended& PHITT, Extended& PHIDT, Extended TAU,
                       Extended DEL) {
  // The ideal part has no mixed derivative.
  Pick(eval_.Ideal(TAU, DEL), {LPHI, LPHID, LPHIDD, LPHIT, LPHITT, false}, {&PHI, &PHID, &PHIDD, &PHIT, &PHITT, &PHIDT});
}

void stm_IAPWS::ARESID(bool LPHI, bool LPHID, bool LPHIDD, bool LPHIT, bool LPHITT, bool LPHIDT, Extended& PHI,
                       Extended& PHID, Extended& PHIDD, Extended& PHIT, Extended& PHITT, Extended& PHIDT, Extended TAU,
                       Extended DEL) {
  // Passing only the bits asked for lets the evaluator skip the other derivatives.
  const unsigned need = (LPHI ? NeedPhi : 0) | (LPHID ? NeedD : 0) | (LPHIDD ? NeedDD : 0) | (LPHIT ? NeedT : 0) |
                        (LPHITT ? NeedTT : 0) | (LPHIDT ? NeedDT : 0);
  Pick(eval_.Residual(TAU, DEL, need), {LPHI, LPHID, LPHIDD, LPHIT, LPHITT, LPHIDT},
       {&PHI, &PHID, &PHIDD, &PHIT, &PHITT, &PHIDT});
}

// Passing false spares the second tau derivative, which only dPhi_id_tau_tau reads.
Extended stm_IAPWS::Phi_id(Extended tau, Extended delta) { return eval_.Ideal(tau, delta, false).phi; }
Extended stm_IAPWS::dPhi_id_tau(Extended tau, Extended delta) { return eval_.Ideal(tau, delta, false).t; }
Extended stm_IAPWS::dPhi_id_tau_tau(Extended tau, Extended delta) { return eval_.Ideal(tau, delta).tt; }
Extended stm_IAPWS::phi_res(Extended tau, Extended delta) { return eval_.Residual(tau, delta, NeedPhi).phi; }
// NeedD alone is the request that can take the evaluator's short Search path when tau stays and
// delta changes; adding another bit here would lose it.
Extended stm_IAPWS::dPhi_res_delta(Extended tau, Extended delta) { return eval_.Residual(tau, delta, NeedD).d; }
Extended stm_IAPWS::dPhi_res_delta_delta(Extended tau, Extended delta) { return eval_.Residual(tau, delta, NeedDD).dd; }
Extended stm_IAPWS::dPhi_res_delta_tau(Extended tau, Extended delta) { return eval_.Residual(tau, delta, NeedDT).dt; }
Extended stm_IAPWS::dPhi_res_tau(Extended tau, Extended delta) { return eval_.Residual(tau, delta, NeedT).t; }
Extended stm_IAPWS::dPhi_res_tau_tau(Extended tau, Extended delta) { return eval_.Residual(tau, delta, NeedTT).tt; }

// ---- saturation -----------------------------------------------------------------------------------

Extended stm_IAPWS::rho_f(Extended T) { return (1 + SumOf(LiquidDensity, 1 - T / TCC)) / VCC; }
// At T = TCC theta is 0, and both density fits meet at 1 / VCC = 322 kg/m3. This one fits the
// logarithm of the density, the liquid one the density itself.
Extended stm_IAPWS::rho_g(Extended T) { return std::exp(SumOf(VapourDensity, 1 - T / TCC)) / VCC; }
Extended stm_IAPWS::PSat(Extended T, Extended) { return PCC * std::exp(TCC / T * SumOf(SatPressure, 1 - T / TCC)); }

// Inverts the SatPressure fit by Newton steps. Q serves only the error arguments.
Extended stm_IAPWS::TSat(Extended P, Extended Q) {
  const Extended pr = P / PCC;
  const Extended c = 2.302585L * std::log(pr) + 7.1226152L;
  Extended Tr = (((3e-5L * c + 3.837e-4L) * c + 0.00368L) * c + 0.042887L) * c + 0.57602L;
  Tr = std::min<Extended>(std::max<Extended>(Tr, 0.422L), 0.9996L);
  bool converged = false;
  for (Integer count = 0; count <= 200; ++count) {
    Extended p, dp;
    ReducedSatPressure(Tr, p, dp);
    if (std::fabs((p - pr) / pr) < 8e-6L) {
      converged = count < 200;
      break;
    }
    // g is d(ln p)/d(1/Tr). Stepping in these variables suits the curve, since ln p is nearly
    // linear in 1/Tr.
    const Extended g = -Tr * Tr * dp / p;
    Tr = 1 / (1 / Tr + (std::log(pr) - std::log(p)) / g);
    // Keeps theta positive for the fractional powers. At 0.999999, ln p is about -7.86e-6, just
    // inside the 8e-6 tolerance, so P = PCC still converges; clearly higher pressures stay here
    // until the loop runs out.
    if (Tr >= 1) Tr = 0.999999L;
  }
  if (!converged) {
    SetError(217, {"P", PropertyArg(2, P), "x", PropertyArg(7, Q)});
    // After a failure the method returns TCC, not -999, so callers must look at the error state.
    Tr = 1;
  }
  return Tr * TCC;
}

// ---- heat capacities, surface tension, transport --------------------------------------------------

namespace {

// A result that is not a finite number is an error naming the property, never a value.
Extended Finite(Extended value, const char* property) {
  // With an error already set the value passes through unchanged, which keeps the first error.
  if (ErrorNo > 0 || std::isfinite(value)) return value;
  ErrorText = std::string("The ") + property + " of Steam_IAPWS is not a finite number for these inputs.";
  SetError(ExplainedError);
  return -999;
}

}  // namespace

// Also stores Cv in CV, on which CVF relies.
Extended stm_IAPWS::SpecHeat(const PropInfoItems& Value) {
  if (Checking) return -999;
  CalcFrom(Value, EnergyDepVar());
  if (ErrorNo > 0) return -999;
  if (TwoPhaseGuard("SpecHeat", 139)) return -999;
  Extended T, rho;
  StoredTRho(T, rho);
  const Extended delta = rho * VCC, tau = TCC / T;
  Extended i0, i1, i2, i3, ittId, i5;
  AIDEAL(false, false, false, false, true, false, i0, i1, i2, i3, ittId, i5, tau, delta);
  Extended r0, rd, rdd, r3, rtt, rdt;
  ARESID(false, true, true, false, true, true, r0, rd, rdd, r3, rtt, rdt, tau, delta);
  const Extended cvR = -tau * tau * (ittId + rtt);
  const Extended a = 1 + delta * rd - delta * tau * rdt;
  // The fraction is (cp - cv) / R. With the residual derivatives at 0 it is 1, the ideal-gas
  // difference.
  const Extended cpR = cvR + a * a / (1 + 2 * delta * rd + delta * delta * rdd);
  Extended cv = cvR * WaterR, cp = cpR * WaterR;
  // WaterR is per kilogram, so the molar basis needs MW before the unit conversion.
  if (Molar()) {
    cv *= MW;
    cp *= MW;
  }
  ToUserUnits(5, cv);
  ToUserUnits(5, cp);
  CV = Finite(cv, "Cv");
  return Finite(cp, "SpecHeat");
}

// Runs SpecHeat for its side effect on CV, then puts its own name in the error arguments, where
// SpecHeat would have left its name.
Extended stm_IAPWS::CVF(const PropInfoItems& Value) {
  SpecHeat(Value);
  ErrorArgs[1] = "Cv";
  return ErrorNo > 0 || Checking ? -999 : CV;
}

Extended stm_IAPWS::SurfaceTension(const PropInfoItems& Value) {
  if (NIndVar != 1 || VarType[1] != 1) {
    SetError(136, {"SurfaceTension"});
    return -999;
  }
  Extended T = Value[1];
  FromUserUnits(1, T);
  // Out of range only warns; the calculation goes on.
  if (T < TCorrMin || T > TCC) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(137, {"273.15 K < T < 647.09 K", Formatted(T, 3) + " K",
                               " for the surface tension of Steam_IAPWS"}));
  }
  const Extended t = (0.999686L - T / 647.27L) / 0.999686L;
  // t reaches 0 at about 647.07 K, slightly below TCC. From there the tension is 0, which avoids a
  // fractional power of a negative number.
  Extended sigma = t <= 0 ? 0 : 0.2358L * RealPower(t, 1.256L) * (1 - 0.625L * t);
  ToUserUnits(pkSurfaceTension, sigma);
  return Finite(sigma, "SurfaceTension");
}

// Both outputs start at -999 and keep it on an early return, in checking mode or after an error.
void stm_IAPWS::Transport(const PropInfoItems& Value, Extended& Vis, Extended& THCond, const char* asked) {
  Vis = THCond = -999;
  if (Checking) return;
  Extended T = 0, rho = 0, P = 0;
  GetTrhoP(asked, Value, T, rho, P);
  if (ErrorNo > 0) return;
  if (P > 10000000) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(140, {"P <= 10000 MPa", "", ""}));
  }
  // The reduction by VCC and the transport formulas need mass density.
  if (Molar()) rho *= MW;
  const Extended delta = rho * VCC, tau = TCC / T;
  Extended r0, rd, rdd, r3, r4, rdt;
  ARESID(false, true, true, false, false, true, r0, rd, rdd, r3, r4, rdt, tau, delta);
  // The denominator is rho * dP/drho in kPa; the 1000 turns its inverse into 1/MPa, as the 0.001
  // below turns kPa/K into MPa/K.
  const Extended kappa = 1000 / (rho * WaterR * T * (1 + 2 * delta * rd + delta * delta * rdd));
  const Extended dPdT = rho * WaterR * (1 + delta * rd - delta * tau * rdt) * 0.001L;
  WaterTransportCore(3, kappa, dPdT, rho, T, Vis, THCond);
}

Extended stm_IAPWS::TransportResult(const PropInfoItems& Value, bool viscosity) {
  Extended vis, k;
  Transport(Value, vis, k, viscosity ? "Viscosity" : "Conductivity");
  Extended result = viscosity ? vis : k;
  // The marker is tested before the conversion, which could change -999 into an ordinary-looking
  // value.
  if (ErrorNo > 0 || result == -999) return -999;
  ToUserUnits(viscosity ? pkViscosity : pkConductivity, result);
  return Finite(result, viscosity ? "Viscosity" : "Conductivity");
}

Extended stm_IAPWS::Viscosity(const PropInfoItems& Value) { return TransportResult(Value, true); }
Extended stm_IAPWS::Conductivity(const PropInfoItems& Value) { return TransportResult(Value, false); }
