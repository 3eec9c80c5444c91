/*
 * Computes saturation pressures and saturated densities of helium and neon, and the viscosity and
 * conductivity of helium, on top of Helmholtz models given to the base class. Each constructor
 * writes the constants first and calls FinishFluid last. Helium's density fits are starting values
 * passed to Improve_rho, while neon's are returned as computed. Helium sends its own transport
 * formulas through OwnTransport; neon fills the VisCoef and ConCoef tables instead.
 */
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"
#include "properties/fluids/FluidClasses.h"
#include "properties/fluids/FluidTermTables.h"

namespace {

// The model is built on the first call and shared afterwards, so it exists whenever a constructor
// asks for it. The 1.5 is cp0/R - 1 for a monatomic gas, whose cp0/R is 2.5; neon uses the same
// value.
const HelmholtzIdealModel& HeliumIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 13.62841792L, -143.4710219L},
      {IdealKind::LogTau, 1.5L, 0},
  }};
  return model;
}

const HelmholtzIdealModel& NeonIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 10.72380803L, -16.75308709L},
      {IdealKind::LogTau, 1.5L, 0},
  }};
  return model;
}

// The values are matched to the fields by position alone, so a missing or swapped number can still
// compile. The critical density 69.6412374 kg/m3 is 17.399 mol/L x MW, the same 17.399 that rho_f
// and rho_g use.
const FluidConstants HeliumConstants{33,   4.0026L, 8.31431L, 5.1953L, 227.46L, 1 / 69.6412374L, 2.1768L, 2.1768L,
                                     1500, 100000,  2.2L,     10,      2.2L,    5.1L, {0.00070841L, 0, 0},
                                     {1.1145L, 1, 1}, 0, 2.551L, 10.22L, -999};
constexpr Extended NeonMW = 20.179L;
const FluidConstants NeonConstants{55,    NeonMW, 8.3144L, 44.49L, 2680, 1 / (23.88L * NeonMW), 24.562L, 24.56L,
                                   700,   70000,  25,      80,     24.55L, 44.5L,
                                   {0.0082803L, 0.0173278L, -0.0027336L}, {1.25L, 2.25L, 3.25L}, 0, 2.82L, 32.8L,
                                   340};

// The saturated-density fits of helium share a = (T - 5.195301)/(2.1768 - 5.195301).
struct HeliumDensityFit {
  Extended c0, cm[3], cp[4];
};
// Each term vanishes at a = 1, that is at 2.1768 K. There the exponential is 1 and the fits give
// 36.5149 x 4.0026 = 146.15 kg/m3 for the liquid and 0.294059 x 4.0026 = 1.177 kg/m3 for the
// vapour.
Extended HeliumDensitySum(const HeliumDensityFit& f, Extended a) {
  static const Extended em[3] = {-1, -2.0L / 3, -1.0L / 3};
  static const Extended ep[4] = {1.0L / 3, 2.0L / 3, 1, 4.0L / 3};
  Extended b = f.c0 * std::log(a);
  for (int i = 0; i < 3; ++i) b += f.cm[i] * (1 - RealPower(a, em[i]));
  for (int i = 0; i < 4; ++i) b += f.cp[i] * (1 - RealPower(a, ep[i]));
  return b;
}
const HeliumDensityFit HeliumLiquid{-34.34500882L, {0.4501470666L, -6.89546017L, 54.42223002L},
                                    {-97.16273774L, 17.85061367L, 0, 0}};
const HeliumDensityFit HeliumVapour{-561.8979079L, {3.300736785L, -60.31200561L, 612.990156L},
                                    {-2718.577178L, 1285.18502L, -440.6873907L, 71.63145577L}};
constexpr Extended HeliumA0 = 5.195301L, HeliumA1 = 2.1768L;

Extended HeliumF1(Extended L) {
  return -0.135311743L / L + 1.00347841L + 1.20654649L * L - 0.149564551L * L * L + 0.0125208416L * L * L * L;
}

// Density part of the exponent, with r in g/cm3. It has no constant term, so at zero density only
// HeliumF1 remains.
Extended HeliumF2(Extended rho, Extended T) {
  const Extended L = std::log(T), r = rho / 1000;
  const Extended B1 = -47.5295259L / L + 87.6799309L - 42.0741589L * L + 8.33128289L * L * L - 0.589252385L * L * L * L;
  const Extended B2 = 547.309267L / L - 904.870586L + 431.404928L * L - 81.450485L * L * L + 5.37008433L * L * L * L;
  const Extended B3 =
      -1684.39324L / L + 3331.0863L - 1632.19172L * L + 308.804413L * L * L - 20.2936367L * L * L * L;
  return B1 * r + B2 * r * r + B3 * r * r * r;
}

// Low- and high-temperature viscosity, Pa-s.
Extended HeliumE(Extended rho, Extended T) { return std::exp(HeliumF1(std::log(T)) + HeliumF2(rho, T)) * 1e-7L; }
// Adds the density effect, a difference of two low-temperature exponentials, to a dilute-gas term.
// Tp stops at 300 K for that difference only; the dilute term uses the real T. As rho falls to
// 1e-6 the difference vanishes, leaving 1.99e-5 Pa-s at 300 K.
Extended HeliumH(Extended rho, Extended T) {
  const Extended Tp = std::min<Extended>(T, 300);
  const Extended F1 = HeliumF1(std::log(Tp));
  return (196 * RealPower(T, 0.71938L) * std::exp(12.451L / T - 295.67L / (T * T) - 4.1249L) +
          std::exp(F1 + HeliumF2(rho, Tp)) - std::exp(F1 + HeliumF2(1e-6L, Tp))) *
         1e-7L;
}

}  // namespace

Helium::Helium() : HelmholtzFluid(HeliumResidual(), HeliumIdeal()) {
  WriteFluidConstants(*this, HeliumConstants);
  FinishFluid(*this, HeliumConstants);
}

// Helium has no point where solid, liquid and vapour meet, so this reports an error and returns
// -999.
Extended Helium::Ttriple() {
  SetError(334, {"Triple point"});
  return -999;
}

Extended Helium::PSat(Extended T, Extended) {
  static const Extended a[10] = {-30.93285L,    392.47361L, -2328.04587L, 8111.30347L, -17809.80901L,
                                 25766.52747L, -24601.4L,  14944.65142L, -5240.36518L, 807.93168L};
  if (SaturationTemperatureInvalid(T)) return -999;
  const Extended x = T / TCC;
  Extended s = 0;
  // The powers run from -1 to 8, hence the index shift. At TCC the ten coefficients add to
  // 12.33474, and exp of that is 227460 Pa; the division by 1000 gives the 227.46 kPa of PCC.
  for (int i = -1; i <= 8; ++i) s += a[i + 1] * IntegerPower(i, x);
  return std::exp(14.53333L * RealPower(1 - x, 1.9L) + s) / 1000;
}

Extended Helium::rho_f(Extended T) {
  // At and above 5.195301 K the fit's logarithm has no argument: the critical density.
  const Extended a = std::max<Extended>((T - HeliumA0) / (HeliumA1 - HeliumA0), 1e-6L);
  // At the floor of 1e-6 the 1/a term drives the sum far below zero, so the exponential vanishes
  // and 17.399 MW is left.
  return Improve_rho(T, (17.399L + 19.1159L * std::exp(HeliumDensitySum(HeliumLiquid, a))) * MW, 0);
}

Extended Helium::rho_g(Extended T) {
  const Extended a = std::max<Extended>((T - HeliumA0) / (HeliumA1 - HeliumA0), 1e-6L);
  return Improve_rho(T, (17.399L + (0.294059L - 17.399L) * std::exp(HeliumDensitySum(HeliumVapour, a))) * MW, 1);
}

Extended Helium::ViscositySI(Extended T, Extended rho) {
  if (T <= 100) return HeliumE(rho, T);
  // Blends between fixed end values, each formula held at its own limit, so the result is
  // continuous at 100 K and 120 K. At 105 K, w is 0.25.
  if (T < 120) {
    const Extended w = (T - 100) / (120 - 100);
    return HeliumE(rho, 100) * (1 - w) + HeliumH(rho, 120) * w;
  }
  return HeliumH(rho, T);
}

Extended Helium::ConductivitySI(Extended T, Extended rho) {
  const Extended T13 = std::cbrt(T), T23 = T13 * T13;
  const Extended lambda0 = 0.0027870034L * RealPower(T, 0.7034007057L) *
                           std::exp(3.739232544L / T - 26.20316969L / (T * T) + 59.82252246L / (T * T * T) -
                                    49.26397634L / (T * T * T * T));
  Extended lambdae = rho * (0.000186297053L - 7.275964435E-7L * T - 0.0001427549651L * T13 + 0.00003290833592L * T23) +
                     rho * rho * rho * (-5.213335363E-8L + 4.492659933E-8L * T13 - 5.924416513E-9L * T23);
  // The logarithm has no value at zero density, but rho^2 ln(rho) tends to zero there, so skipping
  // the term gives the right limit.
  if (rho > 0)
    lambdae += rho * rho * std::log(rho / 68) *
               (0.000007087321137L - 0.000006013335678L * T13 + 8.067145814E-7L * T23 + 3.995125013E-7L / T);
  return lambda0 + lambdae;
}

Extended Helium::Viscosity(const PropInfoItems& Value) { return OwnTransport(Value, true, ViscositySI); }
Extended Helium::Conductivity(const PropInfoItems& Value) { return OwnTransport(Value, false, ConductivitySI); }

NEON::NEON() : HelmholtzFluid(NeonResidual(), NeonIdeal()) {
  WriteFluidConstants(*this, NeonConstants);
  // The tables are filled from index 1, and before FinishFluid is called.
  for (int i = 0; i < 13; ++i) {
    static const Extended vis[13] = {21, 27, 1000, 1522462, 132953.6L, -121.0937L, 0.05751615L,
                                     25, 44, 932.9838L, -56.47833L, 1.265551L, -0.01027686L};
    static const Extended con[13] = {2,  27, 1000, 0.002920369L, 0.000201711L, -1.797972E-7L, 8.466614E-11L,
                                     26, 44, 0.4158779L, -0.02383733L, 0.0006923518L, -7.78127E-6L};
    VisCoef[i + 1] = vis[i];
    ConCoef[i + 1] = con[i];
  }
  FinishFluid(*this, NeonConstants);
}

Extended NEON::Phi_id(Extended tau, Extended delta) {
  // A zero density takes ln(1E-6) in place of the logarithm's pole.
  return HelmholtzFluid::Phi_id(tau, delta > 0 ? delta : 1e-6L);
}

Extended NEON::PSat(Extended T, Extended) {
  if (SaturationTemperatureInvalid(T)) return -999;
  const Extended x = T / TCC, sx = std::sqrt(x);
  // Terms in the thousands cancel almost fully: at TCC they add to -0.0036, which gives about 2670
  // kPa. Every digit of the coefficients counts.
  return PCC * std::exp(7038.592L + 340.0876L / x + 9463.633L * x - 4382.367L * x * sx + 845.6158L * x * x -
                        10888.39L * sx - 2417.175L / sx);
}

Extended NEON::rho_f(Extended T) {
  // Divided by T here but by TCC in rho_g: at 30 K the two values are 0.483 and 0.326. Both reach
  // zero at TCC, where the density becomes 1 / VCC.
  const Extended a = (TCC - T) / T;
  return (1 + 92.56541069L * a - 35.57640388L * RealPower(a, 5.0L / 3) + 3.4966718474L * a * a * a +
          86.52011555L * std::log(T / TCC) + 1.216513966L * RealPower(a, 0.325L)) /
         VCC;
}

Extended NEON::rho_g(Extended T) {
  const Extended a = (TCC - T) / TCC;
  return 1 / (VCC * std::exp(0.00001698759L - 739.0727L * RealPower(a, 0.325L) - 123.7462L * RealPower(a, 1.5L) +
                             77.38572L * a * a - 114.1601L * RealPower(a, 0.5L) + 818.8142L * RealPower(a, 1.0L / 3) +
                             101.4785L * a));
}
