/*
 * Defines R23, R123 and R125: term tables and saturation fits for the Helmholtz base classes, plus
 * their own transport correlations. The constructors pass the tables to the base and call Setup.
 * R23 computes its ideal part in Ideal instead of from a table, and R123 computes its own vapour
 * density estimate. The transport methods share one path: TransportFrame yields temperature and
 * specific volume or makes them return -999, the correlation gives an SI value, ToUserUnits
 * converts it in place, and Delivered returns it.
 */
#include "properties/fluids/RefrigerantsR23.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"

namespace {

// Fills the first member of the model, its Terms, and leaves the second empty.
HelmholtzResidualModel TermTable(std::initializer_list<HelmholtzTerm> terms) { return HelmholtzResidualModel{terms, {}}; }
// The tables list n, t, d, while DeltaExponentialTerm takes n, d, t, so the helpers swap the last
// two. The two zeros switch the exponential factor off.
HelmholtzTerm Power(Extended n, Extended t, Extended d) { return DeltaExponentialTerm(n, d, t, 0, 0); }
HelmholtzTerm Exponential(Extended n, Extended t, Extended d, Extended c) { return DeltaExponentialTerm(n, d, t, 1, c); }

// ---- R23
const HelmholtzResidualModel R23Residual = TermTable({
    Power(0.350093635099L, -0.14L, 1),          Power(-1.31185838205L, 1.49L, 1),
    Power(-0.254118065769L, 2.41L, 1),          Power(0.104275296122L, 0.05L, 2),
    Power(-0.205326997924L, 1.59L, 2),          Power(0.25604099375L, 2.04L, 2),
    Power(0.0118078220087L, -0.27L, 3),         Power(0.000532850915621L, 2.76L, 4),
    Power(0.000956700157221L, -0.06L, 6),       Power(-1.18990410423E-6L, 3.25L, 8),
    Exponential(-0.180609172794L, 5.36L, 1, 2), Exponential(0.138077199166L, 5.28L, 2, 2),
    Exponential(0.0507828500811L, 4.23L, 2, 2), Exponential(0.0439772083175L, 3.35L, 3, 2),
    Exponential(-0.0723557234469L, 6.93L, 3, 2), Exponential(0.00256500006055L, 8.48L, 6, 2),
    Exponential(0.0263213487134L, 6.01L, 6, 2), Exponential(0.0139266509424L, 3.34L, 7, 2),
    Exponential(-0.0105325247813L, 7.1L, 7, 2), Exponential(0.001364756715L, 5.46L, 10, 2),
    Exponential(-0.00592653649931L, 16.06L, 2, 4), Exponential(-0.0644925101471L, 19.37L, 3, 4),
    Exponential(-0.022763518671L, 10.81L, 4, 4), Exponential(0.122367812706L, 22.79L, 4, 4),
    Exponential(0.0318153208563L, 34.95L, 5, 4), Exponential(0.0146725272055L, 9.94L, 5, 4),
    Exponential(-0.0923639585566L, 29.16L, 5, 4),
});
// The exponents are multiples of the leading 0.5, so 2, 3, 4, 18 and 19 stand for theta to the
// powers 1, 1.5, 2, 9 and 9.5.
const AncillaryFit R23PSat{0.5L,
                           {-7.59491161941L, 3.45842471619L, -3.60176406935L, -150.169057312L, 174.72744916L},
                           {2, 3, 4, 18, 19},
                           0,
                           0,
                           true};
const AncillaryFit R23Liquid{
    1.0L / 3, {1.90560450477L, -2.61966653422L, 14.7887984695L, -22.1876621201L, 11.2876339094L}, {1, 2, 3, 4, 5}};
const AncillaryFit R23Vapour{1.0L / 3,
                             {-2.26918215108L, 0.873632889936L, -7.29149185458L, -33.7977378746L, 5561.74851072L,
                              -18183.5762711L, 20267.5983245L, -7725.32259479L},
                             {1, 2, 3, 10, 18, 19, 20, 21}};

// ---- R123: the first three terms are n tau^t (exp(-delta^2) - 1).
HelmholtzResidualModel MakeR123Residual() {
  HelmholtzResidualModel m;
  // Each pass pushes two terms with opposite coefficients and d = 0. At delta = 0 they cancel,
  // since exp(0) - 1 is 0; either one alone would leave n tau^t in the energy of a gas at zero
  // density.
  for (auto [n, t] : {std::pair{-8.275297947394L, 3.0L}, {0.858640316032L, 4.0L}, {-0.06233747097571L, 5.0L}}) {
    m.Terms.push_back(Exponential(n, t, 0, 2));
    m.Terms.push_back(Power(-n, t, 0));
  }
  // Rows are n, t, d, the argument order of Power.
  const Extended power[19][3] = {
      {-0.8349993318414L, 0, 1},   {-0.5330748036676L, 0.5L, 1}, {2.522760355829L, 1, 1},
      {-2.123352956341L, 2, 1},    {-0.3243768323151L, 3, 1},    {1.396905242519L, 0, 2},
      {-1.815018094838L, 1, 2},    {-0.3986926950947L, 2, 2},    {-1.228306178439L, 3, 2},
      {-0.2359169391129L, 0, 3},   {-0.05031941160479L, 1, 3},   {0.2620370227347L, 2, 3},
      {0.1479764505839L, 1, 4},    {0.05166614246743L, 2, 5},    {0.06283323398742L, 3, 5},
      {-0.04411694711849L, 2, 6},  {0.006804179685408L, 2, 7},   {-0.005637746030165L, 3, 7},
      {0.0006915849685774L, 3, 8}};
  for (const auto& p : power) m.Terms.push_back(Power(p[0], p[1], p[2]));
  // Same row order, but each of these terms carries exp(-delta^2). With the 6 paired and 19 power
  // terms, the model has 40.
  const Extended expo[15][3] = {
      {-5.04615646973L, 3, 2},      {-0.01720355084844L, 4, 2},  {-0.06233747097571L, 5, 2},
      {-1.619932205936L, 3, 4},     {-0.008601775424222L, 4, 4}, {0.06390733706309L, 5, 4},
      {-0.2125633622893L, 3, 6},    {-0.1127615215095L, 4, 6},   {0.0213024456877L, 5, 6},
      {-0.02793136221301L, 3, 8},   {-0.02819038037737L, 4, 8},  {0.01891274755152L, 5, 8},
      {0.00479751474075L, 3, 10},   {-0.01233801484092L, 4, 10}, {0.003782549510305L, 5, 10}};
  for (const auto& e : expo) m.Terms.push_back(Exponential(e[0], e[1], e[2], 2));
  return m;
}
const HelmholtzResidualModel R123Residual = MakeR123Residual();
const HelmholtzIdealModel R123Ideal{{{IdealKind::Lead, -13.25901969L, 10.96546316L},
                                     {IdealKind::LogTau, 1.04600632L, 0},
                                     {IdealKind::PowerTau, -11.11598236L, -1},
                                     {IdealKind::PowerTau, 1.94307929L, -2},
                                     {IdealKind::PowerTau, -0.22430514L, -3}}};
const AncillaryFit R123PSat{
    0.5L, {-7.44755268L, 2.22205828L, -1.90007722L, -3.19471827L, -1.29982316L}, {2, 3, 4, 8, 13}, 0, 0, true};
// The leading 1 means the exponents are used as written, which the 0.355 needs because it is no
// multiple of a third.
const AncillaryFit R123Liquid{
    1, {2.03212541L, 0.615138615L, -0.78309375L, 0.953698023L}, {0.355L, 2.0L / 3, 1, 4.0L / 3}};
// Stands in for the vapour fit of R123, which overrides VapourEstimate.
const AncillaryFit NoFit{};

// ---- R125: the 18-term set for the Helmholtz energy and every derivative,
// so that pressure, enthalpy and entropy rest on one equation.
const HelmholtzResidualModel R125Residual = TermTable({
    Power(0.12439224L, -0.5L, 1),          Power(0.27922179L, 0, 2),
    Power(-1.1822597L, 1.5L, 2),           Power(0.23616512L, 1.5L, 3),
    Power(-0.01157181L, 3, 2),             Exponential(-2.147964L, 1, 1, 1),
    Exponential(1.225177L, 0.5L, 1, 1),    Exponential(0.3391211L, 2.75L, 3, 1),
    Exponential(-0.1667058L, 4, 1, 2),     Exponential(-0.298138L, 3, 1, 1),
    Exponential(-0.0733275L, 4, 2, 2),     Exponential(-0.01995426L, 23, 3, 3),
    Exponential(0.01260026L, 14, 4, 3),    Exponential(-0.0637878L, 3, 4, 2),
    Exponential(0.0001271747L, -1, 10, 1), Exponential(-0.0006322995L, 2, 8, 1),
    Exponential(5.026962E-6L, 1.25L, 12, 1), Exponential(6.83311E-6L, 0.25L, 15, 2),
});
const HelmholtzIdealModel R125Ideal{{{IdealKind::Lead, 13.79478971L, 9.231669075L},
                                     {IdealKind::PowerTau, -27.87317349L, 0.25L},
                                     {IdealKind::LogTau, 11.990267052L, 0},
                                     {IdealKind::PlanckEinstein, 7.028445731L, 4.907126427L},
                                     {IdealKind::PlanckEinstein, 4.58663536L, 2.080818176L}}};
const AncillaryFit R125PSat{0.5L, {-7.532934L, 1.834267L, -2.852399L, -2.046637L}, {2, 3, 5, 10}, 0, 0, true};
const AncillaryFit R125Liquid{1.0L / 3, {1.830735L, 0.777434L, 6.326761L, -6.639433L}, {1, 2, 13, 14}};
// The vapour fit is exp of the sum: no leading 1.
const AncillaryFit R125Vapour{1.0L / 3, {-1.966809L, -9.466522L, 6.888984L, -17.805099L, -57.623197L}, {1, 3, 4, 7, 18}};

// The three tables here name no ConCoef or VisCoef, which keep their defaults, because these
// fluids override both transport methods. The named members must stay in the order in which the
// struct declares them.
const TableFluidConstants R23Constants{
    .ID = 49, .MW = 70.014L, .R = 8.31451L, .TCC = 299.2793L, .PCC = 4827.3L, .VCC = 0.001901491339657693529L,
    .Tf = 118.02L, .TCorrMin = 118.02L, .TCorrMax = 475, .PCorrMax = 120000, .TPlotLow = 160, .TPlotHigh = 400,
    .TSurTenMin = 118.02L, .TSurTenMax = 299.2793L, .SurTenC = {0.06562L, 0, 0}, .SurTenX = {1.29L, 1, 1},
    .DipoleV = 1.6L, .sigmaLJ = 4.278L, .ek = 243.9L, .DELTAH_Fusion = 4060};
const TableFluidConstants R123Constants{
    .ID = 17, .MW = 152.93L, .R = 8.31451L, .TCC = 456.831L, .PCC = 3668, .VCC = 1.0L / 550, .Tf = 166,
    .TCorrMin = 166, .TCorrMax = 525, .PCorrMax = 40000, .TPlotLow = 200, .TPlotHigh = 500, .TSurTenMin = 166,
    .TSurTenMax = 456.831L, .SurTenC = {0.05602L, 0, 0}, .SurTenX = {1.235L, 1, 1}, .DipoleV = 1.356L,
    .sigmaLJ = 5.909L, .ek = 275.2L, .DELTAH_Fusion = -999};
const TableFluidConstants R125Constants{
    .ID = 73, .MW = 120.022L, .R = 8.314472L, .TCC = 339.165L, .PCC = 3617.5L, .VCC = 1.0L / 568, .Tf = 172.52L,
    .TCorrMin = 172.52L, .TCorrMax = 500, .PCorrMax = 70000, .TPlotLow = 200, .TPlotHigh = 400,
    .TSurTenMin = 172.52L, .TSurTenMax = 339.165L, .SurTenC = {0.0526L, 0, 0}, .SurTenX = {1.24L, 1, 1},
    .DipoleV = 1.5L, .sigmaLJ = 5.235L, .ek = 237.1L, .DELTAH_Fusion = -999};

std::string KelvinText(Extended T) {
  DecForm form;
  form.Style = 3;
  form.Digits = 4;
  return FormatNumber(form, T) + " K";
}

// A transport form that would divide by zero at this density.
Extended NoValue(const char* property) {
  // Sets error 142 with the property's name, and returns -999 so that a caller can end with a
  // single return statement.
  SetError(142, {property});
  return -999;
}

}  // namespace

// ---- R23

R23::R23() : HalogenRefrigerant(R23Residual, nullptr, R23PSat, R23Liquid, R23Vapour) {
  // The base received nullptr for its ideal model because Ideal below computes that part. The flag
  // is set first, so Setup already runs with it.
  belowCriticalAtTCC_ = true;
  Setup(R23Constants);
}

// The ideal gas with cp0 = c0 + c1 tau + ... + c4 tau^4 (kJ/kg-K) and h0, s0
// at 273.15 K and 1 kPa: phi0 = ln(delta tau0/(q tau)) + h0 tau/(R TCC) -
// s0/R - 1 - m tau A + m B, m = MW/R, with tau A' = B', so that
// phi0_tau = -1/tau + h0/(R TCC) - m A and phi0_tautau = 1/tau^2 - m A'.
HelmholtzDerivs R23::Ideal(Extended tau, Extended delta) {
  constexpr Extended c0 = 1.787316L, c1 = -1.921431L, c2 = 1.158205L, c3 = -0.3272369L, c4 = 0.03550747L;
  constexpr Extended h0 = 26632.36993L, s0 = 178.8420355L, T0 = 273.15L;
  // t0 is tau at the reference temperature, about 1.0957. q is the reduced density of the ideal
  // gas at 273.15 K and 1 kPa, about 5.86E-5, and it ties the logarithm in phi to the reference
  // state of s0.
  const Extended t0 = TCC / T0, q = VCC * MW / (R * T0), m = MW / R;
  // A is the integral of cp0 / tau^2 and B that of cp0 / tau, both from t0, so both are 0 at the
  // reference temperature. The coefficients enter A, B and dA alike; a new power of tau must be
  // added to all three or the derivatives no longer match phi.
  const Extended A = -c0 * (1 / tau - 1 / t0) + c1 * std::log(tau / t0) + c2 * (tau - t0) +
                     c3 / 2 * (tau * tau - t0 * t0) + c4 / 3 * (tau * tau * tau - t0 * t0 * t0);
  const Extended B = c0 * std::log(tau / t0) + c1 * (tau - t0) + c2 / 2 * (tau * tau - t0 * t0) +
                     c3 / 3 * (tau * tau * tau - t0 * t0 * t0) + c4 / 4 * (tau * tau * tau * tau - t0 * t0 * t0 * t0);
  const Extended dA = c0 / (tau * tau) + c1 / tau + c2 + c3 * tau + c4 * tau * tau;
  HelmholtzDerivs r;
  r.phi = std::log(delta * t0 / (q * tau)) + h0 * tau / (R * TCC) - s0 / R - 1 - m * tau * A + m * B;
  // Density enters phi only through ln(delta), so these two derivatives are free of tau and the
  // mixed derivative has no contribution.
  r.d = 1 / delta;
  r.dd = -1 / (delta * delta);
  r.t = -1 / tau + h0 / (R * TCC) - m * A;
  r.tt = 1 / (tau * tau) - m * dA;
  return r;
}

Extended R23::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  // In this unit the flag is true in the viscosity methods and false in the conductivity methods.
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  constexpr Extended rhoStar = 32.174L, e = 1.3163L;
  // Multiplying v by MW gives a molar density, the unit of rhoStar: 32.174 corresponds to about
  // 2253 kg/m3.
  const Extended rho = 1 / (v * MW);
  // rhoStar - rho is a divisor below, and 1 - rho / rhoStar is raised to a fractional power, so
  // the form has no value from rhoStar upwards.
  if (rho >= rhoStar) return NoValue("Viscosity");
  const Extended L = std::log(T / 243.91L);
  // A quartic in L, evaluated from the inside out. At T = 243.91, L is 0 and omega is
  // exp(0.4425728), about 1.557.
  const Extended omega = std::exp(0.4425728L + L * (-0.5138403L + L * (0.1547566L + L * (-0.02821844L + L * 0.001578286L))));
  const Extended eta0 =
      0.3125L * std::sqrt(MW * 1.380658E-23L * T / 1.891910135811252183E27L) * 1E24L / (0.42781L * 0.42781L * omega);
  const Extended etaD = 0.1832L * std::sqrt(T) * rhoStar * rhoStar / (rhoStar - rho) *
                        std::exp(771.23L * rho / ((rhoStar - rho) * 8.31451L * T));
  // Blends the dilute and dense parts. At zero density the weights are 1 and 0, which leaves eta0;
  // at half of rhoStar both are 0.5^1.3163, about 0.40, so they need not add up to 1. The factor
  // 1e-6 turns micro-Pa-s into Pa-s.
  Extended eta = (eta0 * RealPower(1 - rho / rhoStar, e) + etaD * RealPower(rho / rhoStar, e)) * 1e-6L;
  ToUserUnits(pkViscosity, eta);
  return Delivered(eta, "Viscosity");
}

Extended R23::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  // Same blend as for the viscosity, but with its own limiting density and exponent; the two sets
  // are not interchangeable.
  constexpr Extended rhoStar = 68.345L, e = 0.94215L;
  const Extended rho = 1 / (v * MW);
  if (rho >= rhoStar) return NoValue("Conductivity");
  // In mW/m-K: at 300 K it is 13.561, which the factor 0.001 below turns into 0.01356 W/m-K.
  const Extended k0 = -2.537L + 0.05366L * T;
  const Extended kD = 0.14914L * std::sqrt(T) * rhoStar * rhoStar / (rhoStar - rho) *
                      std::exp(2508.58L * rho / ((rhoStar - rho) * 8.31451L * T));
  Extended k = (k0 * RealPower(1 - rho / rhoStar, e) + kD * RealPower(rho / rhoStar, e)) * 0.001L;
  ToUserUnits(pkConductivity, k);
  NIndVar = 2;
  return Delivered(k, "Conductivity");
}

// ---- R123

R123::R123() : HelmholtzTableFluid(R123Residual, &R123Ideal, R123PSat, R123Liquid, NoFit) { Setup(R123Constants); }

Extended R123::VapourEstimate(Extended T) {
  // Capping Tr at 1 keeps theta from going negative before it is raised to 0.355.
  const Extended Tr = std::min<Extended>(T / TCC, 1), theta = 1 - Tr;
  const Extended Zc = PCC * VCC * MW / (R * TCC);
  const Extended X =
      1 + RealPower(theta, 0.355L) * (19.3645723L + Tr * (-61.8013768L + Tr * (68.0458573L - 26.4760176L * Tr)));
  const Extended Ps = PSat(T, 0);
  // Joins two limits. Well below TCC, Ps / PCC tends to 0 and Z to 1, the ideal gas. At TCC, X and
  // the pressure ratio are 1, so Z equals Zc, about 0.2685, and the returned density is 1/VCC =
  // 550.
  const Extended Z = 1 + (Zc - 1) * X * (Ps / PCC) / Tr;
  return Ps * MW / (Z * R * T);
}

// Outside 253-425 K the forms still answer, with a warning.
void R123::WarnOutsideRange(Extended T, const char* what) {
  // Both ends count as inside, so exactly 253 K or 425 K gives no warning.
  if (T >= 253 && T <= 425) return;
  // A help context that is not positive leaves ErrorHelpContext as it was.
  if (HelpContext > 0) ErrorHelpContext = HelpContext;
  Warn(MessageTextWith(137, {"253 K <= T <= 425 K", KelvinText(T), what}));
}

Extended R123::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  // In kg/m3 here, not molar as for R23 and R125.
  const Extended rho = 1 / v;
  // At this density the last term of the correlation would divide by zero. The test comes before
  // the range warning, so a call without a value gives the error alone.
  if (rho == 1828.263L) return NoValue("Viscosity");
  WarnOutsideRange(T, " for the viscosity of R123");
  // The constant -176.284867... is -322295.1 / 1828.263, so it cancels the last term at rho = 0
  // and only the temperature polynomial remains, about 10.86 micro-Pa-s at 300 K. The three
  // numbers must be changed together.
  const Extended eta = (-2.273638L + 0.05099859L * T - 0.00002402786L * T * T) +
                       (-0.02226486L + 0.00005550623L * T) * rho +
                       (-176.28486711156983431L + rho * (-0.1009812L + rho * (0.00006161902L - 8.84048E-8L * rho)) -
                        322295.1L / (rho - 1828.263L));
  Extended result = eta * 1e-6L;
  ToUserUnits(pkViscosity, result);
  return Delivered(result, "Viscosity");
}

Extended R123::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  const Extended rho = 1 / v;
  WarnOutsideRange(T, " for the thermal conductivity of R123");
  // The bracket is in mW/m-K. The density part has no constant term, so at rho = 0 only the line
  // in T is left: 10.363 at 300 K, or 0.01036 W/m-K.
  Extended k =
      (-4.656772L + 0.05006573L * T + rho * (0.02722289L + rho * (-0.00002581605L + 2.626926E-8L * rho))) * 0.001L;
  ToUserUnits(pkConductivity, k);
  NIndVar = 2;
  return Delivered(k, "Conductivity");
}

// ---- R125

R125::R125() : HelmholtzTableFluid(R125Residual, &R125Ideal, R125PSat, R125Liquid, R125Vapour) {
  Setup(R125Constants);
}

Extended R125::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  // Two measures of density are needed: rho is molar, while delta is relative to the critical
  // density and equals 1 at the critical volume.
  const Extended rho = 1 / (v * MW), delta = VCC / v;
  // The dilute-gas part uses its own 250 K and 0.515, not the ek and sigmaLJ of R125Constants, so
  // a change to that table does not reach it. At 250 K omega is about 1.593 and eta0 about 1.09E-5
  // Pa-s.
  const Extended Ts = T / 250;
  const Extended omega =
      1.16145L / RealPower(Ts, 0.14874L) + 0.52487L * std::exp(-0.7732L * Ts) + 2.16178L * std::exp(-2.43787L * Ts);
  const Extended eta0 = 2.669579E-8L * std::sqrt(MW * T) / (0.515L * 0.515L * omega);
  const Extended a = -25584.315L, b = -21.39703L;
  // Subtracting 1 from the exponential makes the dense part vanish at rho = 0, where both inner
  // terms are 0, so eta falls back to eta0. The factor 1E-7 already gives Pa-s, hence no scaling
  // before ToUserUnits.
  const Extended dEta =
      1E-7L * std::exp(-16.674402L + 2216.9228L / T) *
      (std::exp(RealPower(rho, 0.1L) * (17.25737L + a / RealPower(T, 1.5L)) +
                std::sqrt(rho) * (delta - 1) * (0.05567505L + b / T + 24667.515L / (T * T))) -
       1);
  Extended eta = eta0 + dEta;
  ToUserUnits(pkViscosity, eta);
  return Delivered(eta, "Viscosity");
}

Extended R125::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  const Extended rho = 1 / (v * MW);
  // A quartic in molar density, nested, with coefficients that depend on T. At rho = 0 the first
  // bracket alone remains, about 0.01393 at 300 K; it is already in W/m-K, so the factor 0.001
  // used for R23 and R123 must not be added.
  Extended k = (-0.00200919L + 0.0000330401L * T + 6.69723E-8L * T * T) +
               rho * ((0.000423907L + 2.8267E-6L * T) +
                      rho * ((0.00138085L - 1.87798E-6L * T) +
                             rho * ((-0.000171205L + 1.71075E-7L * T) + rho * (7.21695E-6L + 8.19274E-11L * T))));
  ToUserUnits(pkConductivity, k);
  NIndVar = 2;
  return Delivered(k, "Conductivity");
}
