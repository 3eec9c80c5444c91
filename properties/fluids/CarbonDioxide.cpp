/*
 * Models carbon dioxide with a Helmholtz equation, fitted saturation curves and transport
 * formulas. Viscosity and Conductivity get T, density and pressure from GetTrhoP, compute per
 * kilogram in SI-based units and convert the result to user units. Below 445 K the conductivity
 * gains a critical part that needs further property calls: density slopes at two temperatures,
 * SpecHeat and mu. Those slopes change the input description held in the object, so they run under
 * a guard.
 */
#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"
#include "properties/fluids/FluidClasses.h"
#include "properties/fluids/FluidTermTables.h"

namespace {

// LogTau with 2.5 gives a constant cp0 / R of 3.5. The Planck-Einstein exponents are already
// divided by the critical temperature: 3.15163 stands for about 958.5 K.
const HelmholtzIdealModel& CarbonDioxideIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 8.37304456L, -3.70454304L},
      {IdealKind::LogTau, 2.5L, 0},
      {IdealKind::PlanckEinstein, 1.99427042L, 3.15163L},
      {IdealKind::PlanckEinstein, 0.62105248L, 6.1119L},
      {IdealKind::PlanckEinstein, 0.41195293L, 6.77708L},
      {IdealKind::PlanckEinstein, 1.04028922L, 11.32384L},
      {IdealKind::PlanckEinstein, 0.08327678L, 27.08792L},
  }};
  return model;
}

const FluidConstants CarbonDioxideConstants{29,   44.01L, 8.3144L, 304.128L, 7377.3L, 1 / 467.6L, 216.59L,
                                            216.591L, 1100, 800000, 220, 400, 233.15L, 304.1L,
                                            {0.0759675L, -0.0050913L, 0.0039907L}, {1.25L, 2.25L, 3.25L}, 0,
                                            3.941L, 195.2L, 9020};

std::string Kelvin(Extended T) {
  DecForm form;
  form.Style = 3;
  form.Digits = 4;
  return FormatNumber(form, T) + " K";
}

// Reducing values of the two density fits. DensityT lies 0.0002 K above TCC, so 1 - T / DensityT
// is still positive, about 6.6e-7, at T = TCC. At T = DensityT the fits would both return
// DensityRho.
constexpr Extended DensityT = 304.1282L, DensityRho = 467.6L;
constexpr Extended TwoOverPi = 0.6366197723675394444L;

}  // namespace

CarbonDioxide::CarbonDioxide() : HelmholtzFluid(CarbonDioxideResidual(), CarbonDioxideIdeal()) {
  WriteFluidConstants(*this, CarbonDioxideConstants);
  FinishFluid(*this, CarbonDioxideConstants);
}

Extended CarbonDioxide::PSat(Extended T, Extended) {
  static const Extended c[4] = {-7.0602087L, 1.9391218L, -1.6463597L, -3.2995634L};
  static const Extended e[4] = {1, 1.5L, 2, 4};
  return ReducedSaturationPressure(*this, c, e, 4, T);
}

Extended CarbonDioxide::rho_f(Extended T) {
  static const Extended c[4] = {1.9245108L, -0.62385555L, -0.32731127L, 0.39245142L};
  static const Extended e[4] = {0.34L, 0.5L, 1.666666667L, 1.8333333333L};
  return Improve_rho(T, DensityRho * std::exp(AncillarySum(c, e, 4, 1 - T / DensityT)), 0);
}

Extended CarbonDioxide::rho_g(Extended T) {
  static const Extended c[5] = {-1.7074879L, -0.8227467L, -4.6008549L, -10.111178L, -29.742252L};
  static const Extended e[5] = {0.34L, 0.5L, 1, 2.3333333333L, 4.6666666666667L};
  return Improve_rho(T, DensityRho * std::exp(AncillarySum(c, e, 5, 1 - T / DensityT)), 1);
}

Extended CarbonDioxide::mu(Extended T, Extended rho) {
  // Leaving the range raises a warning but does not stop the calculation.
  if (T < 200 || T > 1500) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(137, {"200 K <= T <= 1500 K", Kelvin(T), " for the viscosity of CarbonDioxide"}));
  }
  static const Extended a[5] = {0.235156L, -0.491266L, 0.05211155L, 0.05347906L, -0.01537102L};
  const Extended Ts = T / 251.196L, lnT = std::log(Ts);
  Extended s = 0, p = 1;
  for (int i = 0; i < 5; ++i, p *= lnT) s += a[i] * p;
  // Dilute-gas part in micropascal seconds, about 15.0 at 300 K. deta, in the same unit, takes rho
  // in kg/m3 and vanishes at zero density; the return line converts the sum to Pa s.
  const Extended eta0 = 1.00697L * std::sqrt(T) / std::exp(s);
  const Extended r2 = rho * rho, r6 = r2 * r2 * r2, r8 = r6 * r2;
  const Extended deta = 0.004071119L * rho + 0.00007198037L * r2 + 2.411697E-17L * r6 / (Ts * Ts * Ts) +
                        2.971072E-23L * r8 - 1.6278880000000000001E-23L * r8 / Ts;
  return (eta0 + deta) * 1e-6L;
}

Extended CarbonDioxide::Viscosity(const PropInfoItems& Value) {
  Extended T = 0, rho = 0, P = 0;
  GetTrhoP("Viscosity", Value, T, rho, P);
  if (Checking || ErrorNo > 0) return -999;
  // On a molar basis the density arrives per kilomole, while mu expects kg/m3.
  if (Molar()) rho *= MW;
  if (P > 300000) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(140, {"P <= 300 MPa", "", ""}));
  }
  Extended eta = mu(T, rho);
  ToUserUnits(pkViscosity, eta);
  return Delivered(eta, "Viscosity");
}

// Central difference of density over pressure at constant T, in kg/m3 per MPa. At P = 10000 kPa it
// solves the states at 10001 and 9999 kPa and divides by 0.002 MPa. It overwrites NIndVar and
// VarType, so the caller has to protect them; on failure X is left unset and ErrorNo tells why.
bool CarbonDioxide::DensitySlope(Extended T, Extended P, Extended& X) {
  Extended rho[2];
  const Extended factor[2] = {1.0001L, 0.9999L};
  for (int k = 0; k < 2; ++k) {
    PropInfoItems in;
    NIndVar = 2;
    VarType[1] = 1;
    VarType[2] = 2;
    Extended Tu = T, Pu = P * factor[k];
    // GetTrhoP reads its inputs in user units, so T and P are converted back before the call.
    ToUserUnits(1, Tu);
    ToUserUnits(2, Pu);
    in[1] = Tu;
    in[2] = Pu;
    Extended Tk, Pk;
    GetTrhoP("Conductivity", in, Tk, rho[k], Pk);
    if (ErrorNo > 0) return false;
    if (Molar()) rho[k] *= MW;
  }
  X = (rho[0] - rho[1]) / (P / 1000 * (1.0001L - 0.9999L));
  return true;
}

Extended CarbonDioxide::Conductivity(const PropInfoItems& Value) {
  Extended T = 0, rho = 0, P = 0;
  GetTrhoP("Conductivity", Value, T, rho, P);
  if (Checking || ErrorNo > 0) return -999;
  if (Molar()) rho *= MW;
  // Has to be read before DensitySlope solves other states. On the saturation line the pressure
  // moves 1 percent into the single phase, up for liquid and down for vapour, so that the 0.01
  // percent steps of the slope do not straddle the phase change.
  const Extended x = EOSLastState[7];
  if (x >= 0 && x <= 0.001L) P *= 1.01L;
  if (x >= 0.999L && x <= 1) P *= 0.99L;
  if (T < 200 || T > 1000) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(137, {"200 K <= T <= 1000 K", Kelvin(T), " for the conductivity of CarbonDioxide"}));
  }
  if (P / 1000 > 100) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    Warn(MessageTextWith(140, {"P <= 100 MPa", "", ""}));
  }
  static const Extended c[5] = {0.02387869L, 4.350794L, -10.33404L, 7.98159L, -1.940558L};
  static const Extended b[8] = {0.4226159L, 0.6280115L, -0.5387661L, 0.6735941L, 0, 0, -0.4362677L, 0.2255388L};
  Extended sum = 0;
  // The powers of T / 100 run from 1 down to -3 as i goes from 1 to 5.
  for (int i = 1; i <= 5; ++i) sum += c[i - 1] * IntegerPower(2 - i, T / 100);
  const Extended cint = 1 + std::exp(-183.5L / T) * sum;
  const Extended r2 = 0.4L * cint;
  const Extended Ts = T / 251.196L;
  Extended G = 0;
  for (int i = 0; i < 8; ++i) G += b[i] / IntegerPower(i, Ts);
  const Extended lambda0 = 0.475598L * std::sqrt(T) * (1 + r2) / G;
  const Extended dlambda =
      0.02447164L * rho + 0.00008705605L * rho * rho - 6.54795E-8L * rho * rho * rho + 6.594919E-11L * IntegerPower(4, rho);
  // Critical enhancement; none from 445 K.
  Extended lambdac = 0;
  constexpr Extended rhoc = 467.69L, factor = 7.3721L, Tref = 450, xi0 = 1.5E-10L, Gamma = 0.052L, nu = 0.63L,
                     gamma = 1.2415L, qD = 2500000000.0L, TLimit = 445;
  if (T < TLimit) {
    Extended XT = 0, XRef = 0;
    {
      // The inner block ends the guard's lifetime before SpecHeat reads the caller's own inputs in
      // Value.
      AuxiliaryStates guard(*this);
      if (!DensitySlope(T, P, XT) || !DensitySlope(Tref, P, XRef)) return -999;
    }
    // Reduced compressibility at T less that at 450 K scaled by Tref / T. The slopes are per MPa,
    // so factor has to be in MPa as well. A result of zero or less means no enhancement and keeps
    // the fractional power below defined.
    const Extended chi = factor / (rhoc * rhoc * TCC) * rho * T * XT - factor / (rhoc * rhoc * TCC) * rho * Tref * XRef * Tref / T;
    if (chi > 0) {
      // Correlation length in metres: chi = 0.052 gives xi = 1.5e-10 and q = 0.375.
      const Extended xi = xi0 * RealPower(chi / Gamma, nu / gamma);
      const Extended q = qD * xi;
      const Extended Omega0 = TwoOverPi * (1 - std::exp(-1 / ((q * rhoc / rho) * (q * rhoc / rho) / 3 + 1 / q)));
      Extended cp = SpecHeat(Value);
      if (ErrorNo > 0) return -999;
      FromUserUnits(5, cp);
      if (Molar()) cp /= MW;
      // cv from the internal energy at constant density over 0.1 K.
      const Extended dT = x < 0 ? -0.1L : 0.1L;
      const Extended delta = rho * VCC;
      // Internal energy per kilogram: u = R T tau dPhi/dtau, and T tau is TCC. Holding delta fixed
      // makes the difference quotient a heat capacity at constant volume, for either sign of dT.
      auto u = [&](Extended Tk) {
        const Extended tau = TCC / Tk;
        return (R / MW) * TCC * (dPhi_id_tau(tau, delta) + dPhi_res_tau(tau, delta));
      };
      const Extended cv = (u(T + dT) - u(T)) / dT;
      const Extended eta = mu(T, rho) * 1e6L;
      const Extended Omega = TwoOverPi * ((cp - cv) / cp * std::atan(q) + cv / cp * q);
      // The 1e12 collects three conversions: 1e3 for cp from kJ to J, 1e6 for eta in micropascal
      // seconds and 1e3 for a result in mW/m-K. The other constant in the denominator is 6 pi.
      lambdac = rho * T * 1.39446862E-23L * cp * 1e12L / (eta * 18.84955592154L * xi) * (Omega - Omega0);
    }
  }
  // The three parts are in mW/m-K, hence the division to reach W/m-K.
  Extended k = (lambda0 + dlambda + lambdac) / 1000;
  ToUserUnits(pkConductivity, k);
  NIndVar = 2;
  return Delivered(k, "Conductivity");
}
