/*
 * Builds R134a, R22_ha, R32 and R152a from Helmholtz models, constants, transport coefficients and
 * saturation fits. Each constructor gives the base its residual and ideal models, then runs
 * WriteFluidConstants, WriteT4 and FinishFluid in that order. The PSat methods return -999 for a
 * temperature that SaturationTemperatureInvalid rejects. Saturated densities start from a fit that
 * Improve_rho then receives, except the R152a vapour, whose fit is the result itself. R134a also
 * remembers its last saturation values and has its own viscosity correlation.
 */
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"
#include "properties/fluids/FluidClasses.h"
#include "properties/fluids/FluidTermTables.h"
#include "core/ExpKernel.h"

namespace {

// The model is a function-local static, built on the first call. The constructors can therefore
// ask for it at any time, without depending on the order in which units initialise their globals,
// and the reference stays valid until the program ends.
const HelmholtzIdealModel& R134aIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -1.019535L, 9.047135L},
      {IdealKind::LogTau, -1.629789L, 0},
      {IdealKind::PowerTau, -9.723916L, -0.5L},
      {IdealKind::PowerTau, -3.92717L, -0.75L},
  }};
  return model;
}

const HelmholtzIdealModel& R22Ideal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -11.88291821L, 8.09245192L},
      {IdealKind::LogTau, 3.00671581L, 0},
      {IdealKind::PlanckEinstein, 2.22706659L, 1.55580861L},
      {IdealKind::PlanckEinstein, 1.87129085L, 2.82862148L},
      {IdealKind::PlanckEinstein, 3.9321463L, 4.82421333L},
      {IdealKind::PlanckEinstein, 1.10074668L, 11.392964L},
  }};
  return model;
}

const HelmholtzIdealModel& R32Ideal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -8.258096L, 6.353098L},
      {IdealKind::LogTau, 3.004486L, 0},
      {IdealKind::PlanckEinstein, 1.160761L, 2.2718538L},
      {IdealKind::PlanckEinstein, 2.645151L, 11.914421L},
      {IdealKind::PlanckEinstein, 5.794987L, 5.1415638L},
      {IdealKind::PlanckEinstein, 1.129475L, 32.768217L},
  }};
  return model;
}

const HelmholtzIdealModel& R152aIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, -5.969835L, 7.421932L},
      {IdealKind::LogTau, 0.0434935L, 0},
      {IdealKind::PowerTau, -5.56713L, -1},
      {IdealKind::PowerTau, 0.436101L, -2},
      {IdealKind::PowerTau, -0.0196281L, -3},
  }};
  return model;
}

const FluidConstants R134aConstants{47,  102.032L, 8.3144L, 374.1799L, 4059, 1.0L / 508, 168.85L, 169.85L,
                                    460, 70000,    220,     500,       170,  374.1L, {0.06015L, 0, 0},
                                    {1.2596L, 1, 1}, 2.06L, 4.689L, 299.36L, -999};
const FluidConstants R22Constants{57,       86.4686L, 8.31451L, 369.28L, 4988.5L, 1.0L / 520, 115.73L, 116,
                                  550.001L, 200000,   200,      500,     116,     369.28L, {0.061918L, 0, 0},
                                  {1.2348L, 1, 1}, 1.4L, 4.666L, 284.7L, 4120};
const FluidConstants R32Constants{37,  52.024L, 8.3144L, 351.255L, 5784,    1.0L / 424, 136.34L, 136.34L,
                                  435, 70000,   140,     400,      136.34L, 351.255L, {0.07216L, 0, 0},
                                  {1.252L, 1, 1}, 2, 4.098L, 289.65L, 4059};
const FluidConstants R152aConstants{58,      66.051L, 8.314471L, 386.41L, 4519.8L, 1.0L / 368, 154.56L, 213,
                                    433.01L, 20000,   225,       425,     213,     386.41L, {0.059L, 0, 0},
                                    {1.221L, 1, 1}, 2.3L, 4.611L, 354.8L, -999};

// Counts from 0, while the GenEOST4 fields it feeds count from 1. As an aggregate it fills short
// brace lists with zeros, so an empty list stands for 13 zeros.
struct T4Arrays {
  Extended VisCoef[13], ConCoef[13], vo[3], co[2];
};

// Moves each value up one slot: a.VisCoef[0] goes to f.VisCoef[1] and a.VisCoef[12] to
// f.VisCoef[13]. Slot 0 is left untouched.
void WriteT4(GenEOST4& f, const T4Arrays& a) {
  for (int i = 0; i < 13; ++i) {
    f.VisCoef[i + 1] = a.VisCoef[i];
    f.ConCoef[i + 1] = a.ConCoef[i];
  }
  for (int i = 0; i < 3; ++i) f.vo[i + 1] = a.vo[i];
  for (int i = 0; i < 2; ++i) f.co[i + 1] = a.co[i];
}


}  // namespace

// ---- R134a ----------------------------------------------------------------------------------

R134a::R134a() : HelmholtzFluid(R134aResidual(), R134aIdeal()) {
  WriteFluidConstants(*this, R134aConstants);
  // The viscosity list is empty because Viscosity is overridden and takes its values from
  // ViscositySI, not from VisCoef.
  WriteT4(*this, {{},
                  {2, 230, 475, -0.024142L, 0.00017633L, -1.6387E-7L, -6.7929E-13L, 230, 375, 0.17091L, 0.00015035L,
                   -2.274E-6L, 2.8021E-9L},
                  {50.74L, -7.48L, 0},
                  {1.74L, 0.74L}});
  FinishFluid(*this, R134aConstants);
}

Extended R134a::PSat(Extended T, Extended) {
  if (SaturationTemperatureInvalid(T)) return -999;
  // A repeated call at exactly the same T returns the remembered pressure. The value also depends
  // on PCC, so it holds only while PCC keeps the value it had when psat_ was computed.
  if (T == psatT_) return psat_;
  // The fit is built on 374.18 K, not on TCC, and IntegerPower(4, a) is a^4. At T = 299.344, x is
  // 0.8 and a is 0.2: the bracket is about -1.418, divided by x it is -1.772, and the pressure is
  // 4059 * 0.1699, about 690. At 374.18 K the exponent is 0 and the result is PCC.
  const Extended x = T / 374.18L, a = 1 - x;
  psat_ = PCC * KernelExp((2.311791L * RealPower(a, 1.5L) - 7.686556L * a - 2.039554L * a * a -
                           3.583758L * IntegerPower(4, a)) /
                          x);
  psatT_ = T;
  return psat_;
}

namespace {

// The base 1 - T / 374.18 is bound once and then raised to each exponent. The coefficients carry
// the density unit, so nothing is divided by VCC; at 374.18 K the estimate is 518.2.
Extended R134aLiquidEstimate(Extended T) {
  const RealPowersOf a(1 - T / 374.18L);
  return 518.2L + 884.13L * a(1.0L / 3) + 485.84L * a(2.0L / 3) + 193.29L * a(10.0L / 3);
}

// The absolute value keeps the fractional powers real above 374.18 K, where 1 - T / 374.18 turns
// negative. At that temperature the estimate is 516.86.
Extended R134aVapourEstimate(Extended T) {
  const RealPowersOf a(std::fabs(1 - T / 374.18L));
  return 516.86L * KernelExp(-2.837294L * a(1.0L / 3) - 7.875988L * a(2.0L / 3) + 4.478586L * a(0.5L) -
                             14.140125L * a(2.25L) - 52.361297L * a(5.5L));
}

}  // namespace

// Remembers one temperature, so that rho_f and SaturatedDensityEstimates at the same T share a
// single evaluation. The estimate depends on T alone, so no other change can make the stored value
// stale. VapourEstimate works the same way with its own pair of fields.
Extended R134a::LiquidEstimate(Extended T) {
  if (T != liquidT_) {
    liquid_ = R134aLiquidEstimate(T);
    liquidT_ = T;
  }
  return liquid_;
}

Extended R134a::VapourEstimate(Extended T) {
  if (T != vapourT_) {
    vapour_ = R134aVapourEstimate(T);
    vapourT_ = T;
  }
  return vapour_;
}

Extended R134a::rho_f(Extended T) { return Improve_rho(T, LiquidEstimate(T), 0); }

Extended R134a::rho_g(Extended T) { return Improve_rho(T, VapourEstimate(T), 1); }

// Hands out the fits as they are, without Improve_rho, and sets both outputs before it returns
// true.
bool R134a::SaturatedDensityEstimates(Extended T, Extended& rhoL, Extended& rhoV) {
  rhoL = LiquidEstimate(T);
  rhoV = VapourEstimate(T);
  return true;
}

Extended R134a::Viscosity(const PropInfoItems& Value) {
  return OwnTransport(Value, true, [this](Extended T, Extended rho) { return ViscositySI(T, rho); });
}

Extended R134a::ViscositySI(Extended T, Extended rho) {
  // Reduced with the correlation's own critical density of 511.9, not with 1/VCC. Outside 0 to
  // 2.97 the method sets error 100 and returns 0, not the -999 that PSat uses.
  const Extended dv = rho / 511.9L;
  if (dv > 2.97L || dv < 0) {
    DecForm form;
    form.Style = 3;
    form.Digits = 4;
    ErrorText = "The R134a viscosity correlation is valid for critical densities between 0 and 2.97. The critical "
                "density for this state is " +
                FormatNumber(form, dv);
    SetError(100);
    return 0;
  }
  // The dilute-gas part. At T = 299.363, lnT is 0 and S is exp(0.355404), about 1.427, which gives
  // eta0 of about 0.0119 mPa-s.
  const Extended Ts = T / 299.363L, lnT = std::log(Ts);
  const Extended S = std::exp(0.355404L - 0.464337L * lnT + 0.0257353L * lnT * lnT);
  const Extended eta0 = 2.1357E-5L * std::sqrt(MW * T) / (0.468932L * 0.468932L * S);
  const Extended Tr = T / TCC;
  // The reduced density at which the term 1 / (delta0 - dv) would become infinite. At Tr = 1 it is
  // about 3.13, beyond the limit of 2.97 checked above.
  const Extended delta0 = 3.16369563558749L / (1 - 0.08901733752064137L * Tr + 0.1000352946668359L * Tr * Tr);
  // Subtracting 0.2147633195397038 / delta0 at the end makes the whole contribution 0 at dv = 0,
  // so a gas of vanishing density keeps the viscosity eta0. The two uses of that coefficient must
  // stay equal.
  const Extended deta = -0.02069007192080741L * dv +
                        dv * dv *
                            (0.01396014148308975L / std::sqrt(Tr) + 0.0003560295489828222L / IntegerPower(6, Tr) +
                             0.002111018162451597L * Tr * Tr - 0.004564350196734897L * Tr * Tr) -
                        0.00351593274583689L * dv * dv * dv + 0.2147633195397038L / (delta0 - dv) -
                        0.2147633195397038L / delta0;
  // Both parts are in mPa-s; the division gives Pa-s.
  return (eta0 + deta) / 1000;
}

// ---- R22_ha, R32, R152a -----------------------------------------------------------------------

R22_ha::R22_ha() : HelmholtzFluid(R22Residual(), R22Ideal()) {
  WriteFluidConstants(*this, R22Constants);
  WriteT4(*this, {{11, 220, 440, 6.1943E-7L, 0.000239551L, -0.00760574L, 0, 170, 360, 5765.2L, -53.815L, 0.17657L,
                   -0.00019663L},
                  {2, 220, 645, -0.007L, 0.00006L, 0, 0, 144, 340, 0.23530925L, -0.000495L, 0, 0},
                  {51.8L, -38.31L, 22.85L},
                  {1.62L, 0.44L}});
  FinishFluid(*this, R22Constants);
}

Extended R22_ha::PSat(Extended T, Extended) {
  // Coefficients and exponents pair up by position and need no sorting: 2.13594632671 belongs to
  // 1.5 and -7.12505905806 to 1.
  static const Extended c[5] = {2.13594632671L, -7.12505905806L, -1.85470171486L, -3.18937899429L, 7.65063249703L};
  static const Extended e[5] = {1.5L, 1, 2, 4.5L, 12.5L};
  if (SaturationTemperatureInvalid(T)) return -999;
  const Extended x = T / TCC;
  return PCC * std::exp(AncillarySum(c, e, 5, 1 - x) / x);
}

Extended R22_ha::rho_f(Extended T) {
  static const Extended c[5] = {1.66782802662L, 1.10000518217L, -0.625414021491L, 0.573361957841L, 0.20527063112L};
  static const Extended e[5] = {1.0L / 3, 2.0L / 3, 1, 4.0L / 3, 13.0L / 3};
  return Improve_rho(T, (1 + AncillarySum(c, e, 5, 1 - T / TCC)) / VCC, 0);
}

Extended R22_ha::rho_g(Extended T) {
  // The logarithm added below nearly cancels the term 90.55 theta, so the two must be changed
  // together. At x = 0.99 they are about -0.931 and 0.906, leaving only -0.025.
  static const Extended c[7] = {-1.69481229867L, -2.25856327934L, 90.5505883904L, 33.6728099593L,
                                13.5492947722L,  38.956980898L,   17.6998069847L};
  static const Extended e[7] = {1.0L / 3, 2.0L / 3, 1, 2, 7.0L / 3, 11.0L / 3, 8};
  const Extended x = T / TCC;
  return Improve_rho(T, std::exp(AncillarySum(c, e, 7, 1 - x) + 92.6025375349L * std::log(x)) / VCC, 1);
}

R32::R32() : HelmholtzFluid(R32Residual(), R32Ideal()) {
  WriteFluidConstants(*this, R32Constants);
  WriteT4(*this, {{21, 190, 350, 575246.411L, 35421.9975L, 26.7145938L, -0.0503600143L, 190, 350, 1886.35923L,
                   -12.218996L, 0.0268708601L, -0.00001910348L},
                  {2, 190, 350, 0.00229059183L, 7.2935466E-6L, 1.26162096E-7L, -5.80680852E-11L, 190, 350,
                   0.233370166L, 0.00172824123L, -0.0000118118087L, 1.6325071E-8L},
                  {33.07L, -18.61L, 9.26L},
                  {1.75L, 0.44L}});
  FinishFluid(*this, R32Constants);
}

Extended R32::PSat(Extended T, Extended) {
  // This fit has its own end point: at 351.255 K it returns 5781.16, not PCC.
  static const Extended c[4] = {1.6886L, -7.44892L, -1.908L, -2.81L};
  static const Extended e[4] = {1.5L, 1, 2.5L, 5};
  if (SaturationTemperatureInvalid(T)) return -999;
  const Extended x = T / 351.255L;
  return 5781.16L * std::exp(AncillarySum(c, e, 4, 1 - x) / x);
}

Extended R32::rho_f(Extended T) {
  // These coefficients are in kg/m3 and are added to the critical density 424, unlike the reduced
  // fits that are divided by VCC.
  static const Extended c[4] = {434.55L, 1296.53L, -777.49L, 366.84L};
  static const Extended e[4] = {0.25L, 2.0L / 3, 1, 5.0L / 3};
  return Improve_rho(T, 424 + AncillarySum(c, e, 4, 1 - T / 351.255L), 0);
}

Extended R32::rho_g(Extended T) {
  static const Extended c[4] = {-1.969L, -2.0222L, -6.7409L, -27.479L};
  static const Extended e[4] = {1.0L / 3, 2.0L / 3, 4.0L / 3, 11.0L / 3};
  // At 220 K and below the estimate is the ideal-gas density at the vapour pressure. At 220 K PSat
  // gives about 93.8 kPa, so the estimate is 93.8 * 52.024 / (8.314471 * 220), about 2.67 kg/m3.
  const Extended estimate = T > 220 ? 424 * std::exp(AncillarySum(c, e, 4, 1 - T / 351.255L))
                                    : PSat(T, 0) * MW / (8.314471L * T);
  return Improve_rho(T, estimate, 1);
}

R152a::R152a() : HelmholtzFluid(R152aResidual(), R152aIdeal()) {
  WriteFluidConstants(*this, R152aConstants);
  WriteT4(*this, {{21, 160, 440, -469100, 35962, 0, 0, 180, 370, 14593, -138, 0.44063L, -0.0004698L},
                  {2, 160, 440, -0.014942L, 0.00009733L, 0, 0, 160, 440, 0.27878L, -0.00075896L, 5.8688E-7L, 0},
                  {47.63L, -16.91L, 5.67L},
                  {1.65L, 0.75L}});
  FinishFluid(*this, R152aConstants);
}

Extended R152a::PSat(Extended T, Extended) {
  // The huge last coefficient multiplies theta^36, so it matters only far below TCC: it adds about
  // 0.002 to the sum at theta = 0.5 but about 1.5 at theta = 0.6.
  static const Extended c[6] = {-7.45327148L, 2.15316333L, -1.65433092L, -2.95084968L, -208.908493L, 149204765};
  static const Extended e[6] = {1, 1.5L, 2, 4, 15.5L, 36};
  if (SaturationTemperatureInvalid(T)) return -999;
  const Extended x = T / TCC;
  return PCC * std::exp(AncillarySum(c, e, 6, 1 - x) / x);
}

Extended R152a::rho_f(Extended T) {
  static const Extended c[7] = {45.3931906L, -490.92384L, 4905.17957L, -11257.9389L,
                                9146.18119L, -3891.76428L, 1547.38314L};
  static const Extended e[7] = {4.0L / 6, 1, 8.0L / 6, 9.0L / 6, 10.0L / 6, 2, 13.0L / 6};
  return Improve_rho(T, (1 + AncillarySum(c, e, 7, 1 - T / TCC)) / VCC, 0);
}

Extended R152a::rho_g(Extended T) {
  static const Extended c[7] = {-20.2698333L, -326.308568L, 480.243917L, -350.558489L,
                                -128.120129L, -1289618.49L, 1565212.8L};
  static const Extended e[7] = {2.0L / 3, 4.0L / 3, 5.0L / 3, 2, 16.0L / 3, 59.0L / 3, 20};
  // No Improve_rho follows, so callers get the accuracy of this fit. At TCC the sum, the logarithm
  // and the 0.325 power are all 0, which leaves 1/VCC = 368.
  const Extended theta = 1 - T / TCC;
  return std::exp(AncillarySum(c, e, 7, theta) + 107.600725L * std::log(TCC / T) -
                  0.655407892L * RealPower(theta, 0.325L)) /
         VCC;
}
