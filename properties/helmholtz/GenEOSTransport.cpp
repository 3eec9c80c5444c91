/*
 * Computes viscosity and thermal conductivity for Helmholtz fluids with several interchangeable
 * models. Where a model exists, the operation first lets TransportFrame resolve the state and
 * returns -999 if that fails, then works in SI from T, v and x, converts to the user's units and
 * passes the result through Delivered. GenEOST1 uses a liquid fit, or a dilute-gas fit plus a
 * dense-gas term; GenEOST4 shares its gas side but takes the liquid from free-volume formulas.
 * GenEOST2 adds density-dependent parts to a dilute-gas value, and GenEOST3 only reports an error.
 */
#include "properties/helmholtz/GenEOSTransport.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"

namespace {

// The dense-gas corrections in their continuous published forms. The forms
// these models were first written with used a natural-exponential viscosity
// branch, a slope of 1.005 in the free-volume models, a subtracted 2.016 and
// the opposite sign of the high-density viscosity correction; each jumps at a
// branch limit (a factor of 3.6 at rho_r 0.9), so a solve could stall there.
struct DenseGasForm {
  Extended ViscosityBase;    // base of both powers in the 0.9 < rho_r <= 2.6 branch
  Extended ViscositySlope;   // slope in rho_r of that branch
  Extended HighDensityD;     // D = HighDensityD (rho_r^3 - 10.65)^2 above rho_r 2.2, subtracted
  Extended ConductivityShift;  // added to exp(1.155 rho_r) in the 2.0 < rho_r <= 2.8 branch
};
constexpr DenseGasForm Dense{10, 0.1005L, 4.75e-4L, 2.016L};

// Liquid conductivity of helium, W/m-K, from 2.2 K in steps of 0.1 K.
const Extended HeliumLiquidK[30] = {0.0148L, 0.0155L, 0.0160L, 0.0165L, 0.0168L, 0.0171L, 0.0174L, 0.0176L,
                                    0.0178L, 0.0180L, 0.0182L, 0.0184L, 0.0186L, 0.0188L, 0.0190L, 0.0191L,
                                    0.0192L, 0.0194L, 0.0195L, 0.0196L, 0.0196L, 0.0197L, 0.0197L, 0.0199L,
                                    0.0200L, 0.0202L, 0.0205L, 0.0210L, 0.0222L, 0.0263L};
constexpr Integer HeliumID = 33;

const Extended CollisionG[9] = {-3.0328138281L, 16.918880086L, -37.189364917L, 41.288861858L, -24.61592114L,
                                8.948843096L,   -1.8739245042L, 0.209661014L,  -0.009657044L};
const Extended FreeVolumeB[8] = {1.0945L, -9.26324L, 71.0385L, -301.9012L, 797.69L, -1221.977L, 987.5574L, -319.4636L};
const Extended FreeVolumeK[5] = {1.0655L, -3.538L, 12.12L, -12.469L, 4.562L};

Extended Series(const Extended* c, int n, Extended X) {
  Extended s = 0, p = 1;
  for (int i = 0; i < n; ++i, p *= X) s += c[i] * p;
  return s;
}

// One number packs two choices: the tens select the gas form and the units the liquid form, so 23
// means gas form 2 and liquid form 3.
Integer ViscosityGasModel(Extended selector) { return static_cast<Integer>(std::nearbyint(selector / 10)); }
Integer ViscosityLiquidModel(Extended selector) {
  return static_cast<Integer>(std::nearbyint(selector - 10 * ViscosityGasModel(selector)));
}
Integer ConductivityGasModel(Extended selector) { return static_cast<Integer>(std::nearbyint(selector)); }
// Here the liquid form is the first decimal: 2.1 means gas form 2 and liquid form 1. Rounding
// absorbs the inexact binary fraction.
Integer ConductivityLiquidModel(Extended selector) {
  return static_cast<Integer>(std::nearbyint((selector - std::trunc(selector)) * 10));
}

}  // namespace

// ---- GenEOST1 -----------------------------------------------------------------------------------

void GenEOST1::RangeWarning(Extended lo, Extended hi, Extended T) {
  DecForm form;
  form.Style = 3;
  form.Digits = 3;
  if (HelpContext > 0) ErrorHelpContext = HelpContext;
  Warn(MessageTextWith(137, {FormatNumber(form, lo) + " < T [K] < " + FormatNumber(form, hi),
                             FormatNumber(form, T) + " K", ""}));
}

// A negative lower limit c[2] marks a fluid without this fit, which is an error. A temperature
// outside c[2]..c[3] only draws a warning, and the fit is then extrapolated.
bool GenEOST1::DiluteFitUsable(const Extended* c, Extended T, Integer missingError, const char* what) {
  if (c[2] < 0) {
    SetError(missingError, {what});
    return false;
  }
  if (T < c[2] || T > c[3]) RangeWarning(c[2], c[3], T);
  return true;
}

// Stricter than the dilute check: outside c[8]..c[9] the fit is not used and the caller returns 1.
// The sign of c[8] tells a range warning from a missing fit, error 215.
bool GenEOST1::LiquidFitInRange(const Extended* c, Extended T, const char* what) {
  if (T >= c[8] && T <= c[9]) return true;
  if (c[8] >= 0)
    RangeWarning(c[8], c[9], T);
  else
    SetError(215, {what});
  return false;
}

// In VisCoef, [1] is the selector, [2] and [3] the gas limits, [4..7] the gas coefficients, [8]
// and [9] the liquid limits and [10..13] the liquid coefficients. ConCoef follows the same layout.
Extended GenEOST1::DiluteViscosity(Extended T) {
  const Extended* c = VisCoef;
  if (!DiluteFitUsable(c, T, 215, "Viscosity")) return 1;
  switch (ViscosityGasModel(c[1])) {
    case 1: return 1e-12L * std::sqrt(T) / (c[5] / T + c[4] + c[6] / (T * T));
    case 2: return 1e-12L * (c[4] + c[5] * T + c[6] * T * T + c[7] * T * T * T);
    case 5: return c[4] + c[5] * std::sqrt(T) + c[6] * T + c[7] * T * std::sqrt(T);
    default: return 1;
  }
}

Extended GenEOST1::LiquidViscosity(Extended T) {
  const Extended* c = VisCoef;
  if (!LiquidFitInRange(c, T, "Viscosity")) return 1;
  switch (ViscosityLiquidModel(c[1])) {
    case 2: return 1e-6L * (c[10] + c[11] / T + c[12] / (T * T) + c[13] / (T * T * T));
    case 3: return 0.001L * std::exp(c[10] + c[11] / T + c[12] * T + c[13] * T * T);
    case 4: return c[10] * RealPower(T, c[11]);
    case 5: return std::pow(10.0L, c[10] + c[11] / T + c[12] * T + c[13] * T * T);
    default: return 1e-6L * (c[10] + c[11] * T + c[12] * T * T + c[13] * T * T * T);
  }
}

Extended GenEOST1::DenseViscosityTerm(Extended rhor, bool polarForm, bool warnOnly) {
  // Dividing by 100 turns kPa into bar. The returned term is in micropoise, which is why callers
  // scale Pa-s by 1e7 before adding it.
  const Extended xi = RealPower(TCC, 1.0L / 6) / (std::sqrt(MW) * RealPower(PCC / 100, 2.0L / 3));
  if (polarForm && DipoleV > 0 && DipoleV < 0.1L) {
    const Extended p = 1.023L + 0.23364L * rhor + 0.58533L * rhor * rhor - 0.40758L * rhor * rhor * rhor +
                       0.093324L * rhor * rhor * rhor * rhor;
    // At zero density the polynomial gives 1.023^4, about 1.095, which would leave a correction
    // for a dilute gas; q = 1 makes it vanish below 0.1.
    const Extended q = rhor < 0.1L ? 1 : p * p * p * p;
    return (q - 1) / xi;
  }
  const bool beyond = rhor > 2.6L;
  // Beyond 2.6 the term is held at its value there. The caller's warnOnly decides whether error
  // 140 accompanies the warning.
  const Extended r = beyond ? 2.6L : rhor;
  Extended term;
  if (r <= 0.1L) {
    term = 1.656L * RealPower(r, 1.111L) / xi;
  } else if (r <= 0.9L) {
    term = 0.0607L * RealPower(9.045L * r + 0.63L, 1.739L) / xi;
  } else {
    const Extended c = r * r * r - 10.65L;
    // D is almost zero where it sets in, because 2.2^3 = 10.648, so the limit causes no visible
    // jump. The lower limit joins too: at 0.9 the branch above and this one both give about 2.65 /
    // xi.
    const Extended D = r <= 2.2L ? 0 : Dense.HighDensityD * c * c;
    const Extended a = 0.6439L - Dense.ViscositySlope * r - D;
    term = std::pow(Dense.ViscosityBase, 4 - std::pow(Dense.ViscosityBase, a)) / xi;
  }
  if (beyond) {
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    const std::string text = MessageTextWith(140, {"reduced density < 2.6", "", ""});
    if (!warnOnly) SetError(140, {"reduced density < 2.6", "", ""});
    Warn(text);
  }
  return term;
}

Extended GenEOST1::DiluteConductivity(Extended T, Integer missingError) {
  const Extended* c = ConCoef;
  if (!DiluteFitUsable(c, T, missingError, "Conductivity")) return 1;
  switch (ConductivityGasModel(c[1])) {
    case 1: return std::sqrt(T) / (c[5] / T + c[4] + c[6] / (T * T));
    case 2: return c[4] + c[5] * T + c[6] * T * T + c[7] * T * T * T;
    default: return 1;
  }
}

Extended GenEOST1::LiquidConductivity(Extended T) {
  const Extended* c = ConCoef;
  if (!LiquidFitInRange(c, T, "Conductivity")) return 1;
  if (ID == HeliumID) {
    // Finds the table interval and interpolates linearly. At 3.05 K, i is 9, so the result is
    // 0.0178 + 0.0002 * 0.05 / 0.1 = 0.0179. From 5.1 K upwards the last entry is held.
    const Integer i = static_cast<Integer>(std::trunc((T - 2.2L) / 2.9L * 29)) + 1;
    if (i >= 30) return HeliumLiquidK[29];
    if (i < 1) return HeliumLiquidK[0];
    return HeliumLiquidK[i - 1] + (HeliumLiquidK[i] - HeliumLiquidK[i - 1]) * (T - (2.2L + (i - 1) * 0.1L)) / 0.1L;
  }
  if (ConductivityLiquidModel(c[1]) == 1) return std::pow(10.0L, c[10] + c[11] * RealPower(1 - T / c[12], 2.0L / 7));
  return c[10] + c[11] * T + c[12] * T * T + c[13] * T * T * T;
}

Extended GenEOST1::DenseConductivityTerm(Extended rhor) {
  // R is per kmol, so dividing by MW matches the per-kg critical volume and makes Zc
  // dimensionless.
  const Extended Zc = PCC * VCC / ((R / MW) * TCC);
  const Extended g = std::sqrt(MW) * IntegerPower(5, Zc) * RealPower(TCC, 1.0L / 6) / RealPower(PCC / 100, 2.0L / 3);
  if (rhor <= 0.5L) return (std::exp(0.535L * rhor) - 1) * 5.8576e-5L / g;
  if (rhor <= 2.0L) return (std::exp(0.67L * rhor) - 1.069L) * 5.48104e-5L / g;
  // At a reduced density of 2.0 this branch and the one before both give about 15.1e-5 / g. Above
  // 2.8 there is no form, hence error 141.
  if (rhor <= 2.8L) return (std::exp(1.155L * rhor) + Dense.ConductivityShift) * 1.2451584e-5L / g;
  SetError(141);
  return 0;
}

bool GenEOST1::FittedFrame(const PropInfoItems& Value, bool viscosity, Extended& T, Extended& v, Extended& x,
                           Extended& rhor) {
  if (!TransportFrame(Value, viscosity, T, v, x)) return false;
  rhor = VCC / v;
  // The saturation pressure is evaluated below the critical point, as the
  // fits were made with it; its value is not used.
  if (T <= TCC) PSat(T, 0);
  return true;
}

bool GenEOST1::VapourConductivity(Extended T, Extended rhor, Integer missingError, Extended& k) {
  k = DiluteConductivity(T, missingError);
  // Only an error 141 newly raised by the dense term makes the result false; an error from the
  // dilute fit leaves k usable by this test. Callers answer false with -1.
  const Integer before = ErrorNo;
  k += DenseConductivityTerm(rhor);
  return !(ErrorNo == 141 && before != 141);
}

Extended GenEOST1::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x, rhor;
  if (!FittedFrame(Value, true, T, v, x, rhor)) return -999;
  Extended value;
  // The extra test on T sends supercritical states to the gas branch whatever their x;
  // Conductivity below decides by x alone.
  if (x <= 0.99L && T <= TCC)
    value = LiquidViscosity(T) * 1e7L;
  else
    value = DiluteViscosity(T) * 1e7L + DenseViscosityTerm(rhor, true, false);
  Extended mu = value / 1e7L;
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

Extended GenEOST1::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x, rhor;
  if (!FittedFrame(Value, false, T, v, x, rhor)) return -999;
  Extended k;
  if (x < 0.99L) {
    k = LiquidConductivity(T);
  } else {
    if (!VapourConductivity(T, rhor, 142, k)) return -1;
  }
  ToUserUnits(pkConductivity, k);
  return Delivered(k, "Conductivity");
}

// ---- GenEOST4 -----------------------------------------------------------------------------------

Extended GenEOST4::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x, rhor;
  if (!FittedFrame(Value, true, T, v, x, rhor)) return -999;
  Extended value;
  if (x <= 0.99L) {
    // V is the molar volume in m3/mol and the factor 1e-6 brings the fitted volume from cm3/mol to
    // the same unit, so X is a dimensionless ratio.
    const Extended V = v * MW / 1000, Tr = T / TCC;
    const Extended X = (vo[1] + vo[2] * Tr + vo[3] * Tr * Tr) * 1e-6L / V;
    const Extended f = Series(FreeVolumeB, 8, X);
    const Extended dmu = std::pow(10.0L, f) / (RealPower(V, 2.0L / 3) * 6.035e8L) * std::sqrt(T * MW / 1000 * R);
    value = dmu * 1e7L;
  } else {
    const Integer gas = ViscosityGasModel(VisCoef[1]);
    const Extended mu0 = gas == 1 || gas == 2 ? DiluteViscosity(T) : 1;
    value = mu0 * 1e7L + DenseViscosityTerm(rhor, false, true);
  }
  Extended mu = value / 1e7L;
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

Extended GenEOST4::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x, rhor;
  if (!FittedFrame(Value, false, T, v, x, rhor)) return -999;
  // Saturated vapour is moved to 1.01 so that the x > 1 test below picks the gas branch. The
  // shared state changes with it, so later readers of EOSLastState[7] see 1.01.
  if (x >= 0.999L) {
    EOSLastState[7] = 1.01L;
    x = 1.01L;
  }
  Extended k;
  if (x > 1) {
    if (!VapourConductivity(T, rhor, 215, k)) return -1;
  } else if (co[1] == -999) {
    SetError(142, {"Conductivity"});
    k = 1;
  } else {
    const Extended V = v * MW / 1000, Tr = T / TCC;
    const Extended X = (vo[1] + vo[2] * Tr + vo[3] * Tr * Tr) * 1e-6L / V;
    const Extended f = Series(FreeVolumeK, 5, X);
    k = ((Tr - 1) * co[2] + co[1]) * std::pow(10.0L, f) / (RealPower(V, 2.0L / 3) * 1.936e7L) /
        std::sqrt(MW / 1000 / (T * R));
  }
  ToUserUnits(pkConductivity, k);
  return Delivered(k, "Conductivity");
}

// ---- GenEOST2 -----------------------------------------------------------------------------------

Extended GenEOST2::DiluteViscosity(Extended T) const {
  const Extended x = eps_k / T;
  Extended sum = 0;
  // The exponents fall from 1 at i = 1 through 0 at i = 4 to -5/3 at i = 9; the sum is the
  // reciprocal of the collision integral.
  for (int i = 1; i <= 9; ++i) sum += CollisionG[i - 1] * RealPower(x, (4.0L - i) / 3);
  const Extended omega = 1 / sum;
  return std::sqrt(T) * C0 / (omega * sigma * sigma);
}

Extended GenEOST2::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  const Extended rho = 1 / (v * MW);
  const Extended eta0 = DiluteViscosity(T);
  const Extended l = Fv[3] - std::log(T / Fv[4]);
  const Extended eta1 = Fv[1] + Fv[2] * l * l;
  const Extended rhoc = 1 / (VCC * MW);
  const Extended H = Ev[1] + Ev[2] / T;
  // Subtracting exp(H) makes this part vanish at zero density, where the density terms in the
  // first exponent are zero, so the viscosity tends to eta0.
  const Extended deta = std::exp(H + RealPower(rho, 0.1L) * (Ev[3] + Ev[4] * RealPower(T, -1.5L)) +
                                 std::sqrt(rho) * (rho - rhoc) / rhoc * (Ev[5] + Ev[6] / T + Ev[7] / (T * T))) -
                        std::exp(H);
  Extended mu = (eta0 + eta1 * rho + deta) * 1e-6L;
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

Extended GenEOST2::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  const Extended rho = 1 / (v * MW);
  const Extended u = Gi[9] / T;
  Extended sum = 0;
  for (int i = 1; i <= 7; ++i) sum += Gi[i] * RealPower(T, i - 4.0L);
  const Extended eu = std::exp(u);
  const Extended cp0 = R * (sum + Gi[8] * u * u * eu / ((eu - 1) * (eu - 1)));
  const Extended eta0 = DiluteViscosity(T);
  // With cp0 = 2.5 R the first product vanishes and the monatomic 3.75 R remains. The factor 0.001
  // combines eta0 in micropascal-seconds with R in kJ/kmol-K to give W/m-K.
  const Extended lambda0 = ((cp0 - 2.5L * R) * (Gt[2] * eps_k / T + Gt[1]) + 3.75L * R) * eta0 * 0.001L / MW;
  const Extended L1 = Et[1] + Et[2] / T + Et[3] / (T * T);
  const Extended L2 = Et[4] + Et[5] / T + Et[6] / (T * T);
  const Extended L3 = Et[7] + Et[8] / T;
  Extended k = lambda0 + (L2 * rho + L1) * rho / (L3 * rho + 1);
  ToUserUnits(pkConductivity, k);
  return Delivered(k, "Conductivity");
}

// ---- GenEOST3 -----------------------------------------------------------------------------------

Extended GenEOST3::Viscosity(const PropInfoItems&) {
  SetError(215, {"Viscosity"});
  return -1;
}

Extended GenEOST3::Conductivity(const PropInfoItems&) {
  SetError(215, {"Conductivity"});
  return -1;
}
