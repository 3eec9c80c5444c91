/*
 * Turns coefficient lists into the residual and ideal term tables of a fluid, and answers
 * saturation pressure and density from fitted sums. The builders return models by value; a fluid
 * keeps them in static storage and passes them to the constructor, which holds on to them by
 * reference. Setup must follow before a saturation fit is asked, since the fits read TCC, PCC and
 * VCC. Densities run from AncillarySum through an overridable estimate to Improve_rho, pressures
 * end at the fit.
 */
#include "properties/fluids/HelmholtzTableFluid.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"

namespace {

const Extended NonPolarD[12] = {1, 1, 1, 2, 3, 7, 2, 5, 1, 4, 3, 4};
const Extended NonPolarT[12] = {0.25L, 1.125L, 1.5L, 1.375L, 0.25L, 0.875L, 0.625L, 1.75L, 3.625L, 3.625L, 14.5L, 12};
const Extended NonPolarC[12] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3};
const Extended PolarD[12] = {1, 1, 1, 3, 7, 1, 2, 5, 1, 1, 4, 2};
const Extended PolarT[12] = {0.25L, 1.25L, 1.5L, 0.25L, 0.875L, 2.375L, 2, 2.125L, 3.5L, 6.5L, 4.75L, 12.5L};
const Extended PolarC[12] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};

// c is both switch and exponent: with g = 1 an exponent of 0 would not drop the exponential but
// multiply the term by exp(-1).
HelmholtzResidualModel ShortForm(const Extended (&N)[12], const Extended (&d)[12], const Extended (&t)[12],
                                 const Extended (&c)[12]) {
  HelmholtzResidualModel m;
  for (int i = 0; i < 12; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], c[i] > 0 ? 1 : 0, c[i]));
  return m;
}

}  // namespace

// With g = 0 the passed l is discarded and the defaults stay, so a caller may pass one l for a
// whole table.
HelmholtzTerm DeltaExponentialTerm(Extended n, Extended d, Extended t, Extended g, Extended l) {
  HelmholtzTerm term;
  term.n = n;
  term.d = d;
  term.t = t;
  if (g != 0) {
    term.g = g;
    term.l = l;
  }
  return term;
}

// A row lists t before d, while DeltaExponentialTerm takes d before t.
HelmholtzResidualModel ResidualFromRows(std::initializer_list<ResidualTermRow> rows) {
  HelmholtzResidualModel m;
  for (const ResidualTermRow& r : rows) {
    HelmholtzTerm term = DeltaExponentialTerm(r.n, r.d, r.t, r.l > 0 ? 1 : 0, r.l);
    term.alpha = r.eta;
    term.beta = r.beta;
    term.gamma = r.gamma;
    term.eps = r.eps;
    m.Terms.push_back(term);
  }
  return m;
}

HelmholtzResidualModel NonPolarShortForm(const Extended (&N)[12]) {
  return ShortForm(N, NonPolarD, NonPolarT, NonPolarC);
}
HelmholtzResidualModel PolarShortForm(const Extended (&N)[12]) { return ShortForm(N, PolarD, PolarT, PolarC); }

// For the cancelling, N[22..24] must be the negatives of N[0..2]: such a pair equals N tau^t (1 -
// exp(-g delta^2)), which vanishes at delta = 0.
HelmholtzResidualModel FortyTermResidual(const Extended (&N)[40], Extended g) {
  const Extended d[40] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 5, 5, 6, 7,
                          7, 8, 0, 0, 0, 2, 2, 2, 4, 4, 4, 6, 6, 6, 8, 8, 8, 10, 10, 10};
  const Extended t[40] = {3, 4, 5, 0, 0.5L, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 1, 2, 3, 2, 2,
                          3, 3, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 4, 5};
  HelmholtzResidualModel m;
  for (int i = 0; i < 40; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], i >= 22 ? g : 0, 2));
  return m;
}

// v and u must have equal length, as u is read at the indices of v. Pass Tc = 1 when u is already
// divided by the critical temperature.
HelmholtzIdealModel PlanckEinsteinIdeal(Extended a1, Extended a2, Extended c, const std::vector<Extended>& v,
                                        const std::vector<Extended>& u, Extended Tc) {
  HelmholtzIdealModel m;
  m.Terms.push_back({IdealKind::Lead, a2, a1});
  m.Terms.push_back({IdealKind::LogTau, c, 0});
  for (size_t k = 0; k < v.size(); ++k) m.Terms.push_back({IdealKind::PlanckEinstein, v[k], u[k] / Tc});
  return m;
}

// Substituting T = Tc/tau sorts the integrals into constants, a part linear in tau, ln tau and
// powers tau^-k. For c[1] the power term has the factor 1/2 - 1 = -1/2, the half from the enthalpy
// integral and the 1 from the entropy integral.
HelmholtzIdealModel Cp0PolynomialIdeal(const std::vector<Extended>& c, Extended MW, Extended R, Extended Tc,
                                       Extended VCC, Extended T0, Extended P0, Extended h0, Extended s0) {
  // ln(delta T/(delta0 T0)) - 1 + (I1 + h0/MW)/(Rs T) - (I2 + s0/MW)/Rs with
  // I1, I2 the integrals of cp0 and cp0/T from T0, in the kinds of tau.
  const Extended Rs = R / MW;
  const Extended delta0 = P0 * VCC * MW / (R * T0);
  Extended lead =
      std::log(Tc) - std::log(delta0 * T0) - 1 + c[0] / Rs - c[0] / Rs * (std::log(Tc) - std::log(T0)) - s0 / R;
  Extended linear = h0 / (R * Tc);
  HelmholtzIdealModel m;
  for (size_t k = 0; k < c.size(); ++k) {
    linear -= c[k] * std::pow(T0, k + 1) / ((k + 1) * Rs) / Tc;
    // The constant coefficient is covered by lead and the ln tau term, and the lines below would
    // divide by k = 0.
    if (k == 0) continue;
    lead += c[k] * std::pow(T0, k) / (k * Rs);
    m.Terms.push_back(
        {IdealKind::PowerTau, c[k] * std::pow(Tc, k) * (1.0L / (k + 1) - 1.0L / k) / Rs, -static_cast<Extended>(k)});
  }
  m.Terms.push_back({IdealKind::Lead, lead, linear});
  m.Terms.push_back({IdealKind::LogTau, c[0] / Rs - 1, 0});
  return m;
}

Extended AncillarySum(const AncillaryFit& fit, Extended T, Extended Tc) {
  const Extended Tr = std::min<Extended>(T / Tc, 1);
  const Extended theta = 1 - Tr;
  if (fit.inverseTheta != 0 && theta < 1e-6L) return 0;
  Extended s = fit.lnTr != 0 ? fit.lnTr * std::log(Tr) : 0;
  // A constant is added directly, so RealPower is not asked for 0^0 at theta = 0. With step 1/3
  // and k = 2 the power is theta^(2/3).
  for (size_t i = 0; i < fit.c.size(); ++i)
    s += fit.k[i] == 0 ? fit.c[i] : fit.c[i] * RealPower(theta, fit.k[i] * fit.step);
  if (fit.inverseTheta != 0) s += fit.inverseTheta / theta;
  return s;
}

HelmholtzTableFluid::HelmholtzTableFluid(const HelmholtzResidualModel& res, const HelmholtzIdealModel* ideal,
                                         const AncillaryFit& psat, const AncillaryFit& liquid,
                                         const AncillaryFit& vapour)
    : GenEOST1(false), psat_(psat), liquid_(liquid), vapour_(vapour), eval_(&res, ideal) {}

// Call it from the constructor body of the concrete fluid, so that any virtual call made during
// the reference shift reaches that class's overrides.
void HelmholtzTableFluid::Setup(const TableFluidConstants& c) {
  ID = c.ID;
  isBlend = false;
  R = c.R;
  TCC = c.TCC;
  Tf = c.Tf;
  DipoleV = c.DipoleV;
  DELTAH_Fusion = c.DELTAH_Fusion;
  TPlotLow = c.TPlotLow;
  TPlotHigh = c.TPlotHigh;
  TCorrMin = c.TCorrMin;
  TCorrMax = c.TCorrMax;
  PCorrMax = c.PCorrMax;
  PCC = c.PCC;
  VCC = c.VCC;
  MW = c.MW;
  // The member arrays are filled from index 1: element 0 of the list lands in ConCoef[1].
  for (size_t i = 0; i < c.ConCoef.size() && i < 13; ++i) ConCoef[i + 1] = c.ConCoef[i];
  for (size_t i = 0; i < c.VisCoef.size() && i < 13; ++i) VisCoef[i + 1] = c.VisCoef[i];
  TSurTenMin = c.TSurTenMin;
  TSurTenMax = c.TSurTenMax;
  for (int i = 0; i < 3; ++i) {
    SurTenC[i] = c.SurTenC[i];
    SurTenX[i] = c.SurTenX[i];
  }
  ShiftReference();
  ek = c.ek;
  sigmaLJ = c.sigmaLJ;
}

// Above TCC both uses of Tr are held at 1, so a fit without constant terms gives exactly PCC.
Extended HelmholtzTableFluid::PSatFit(Extended T) {
  const Extended s = AncillarySum(psat_, T, TCC);
  return PCC * std::exp(psat_.divideByTr ? s / std::min<Extended>(T / TCC, 1) : s);
}

Extended HelmholtzTableFluid::LiquidEstimate(Extended T) { return (1 + AncillarySum(liquid_, T, TCC)) / VCC; }
Extended HelmholtzTableFluid::VapourEstimate(Extended T) { return std::exp(AncillarySum(vapour_, T, TCC)) / VCC; }

Extended HelmholtzTableFluid::PSat(Extended T, Extended) {
  if (T <= 0) {
    SetError(4);
    return -999;
  }
  return PSatFit(T);
}

Extended HelmholtzTableFluid::rho_f(Extended T) {
  const Extended rho = LiquidEstimate(T);
  // The second test catches a fit that has dropped to the critical density at a T further from
  // TCC.
  if (liquid_.criticalFloor && (std::fabs(T - TCC) <= 0.00001L || rho <= 1 / VCC)) return 1 / VCC;
  return liquid_.refine ? Improve_rho(T, rho, 0) : rho;
}

Extended HelmholtzTableFluid::rho_g(Extended T) {
  if (vapour_.criticalFloor && std::fabs(T - TCC) <= 0.00001L) return 1 / VCC;
  const Extended rho = VapourEstimate(T);
  return vapour_.refine ? Improve_rho(T, rho, 1) : rho;
}

Extended TwoBranchConductivityFluid::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  // RealPower gives 0 once 1 - T/Tstar is not positive, so from Tstar on the first branch stays at
  // 10^A.
  Extended k = x <= 0.999L ? std::pow(10.0L, k_.A + k_.B * RealPower(1 - T / k_.Tstar, 2.0L / 7))
                           : k_.C0 + k_.C1 * T + k_.C2 * T * T;
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkConductivity, k);
  NIndVar = 2;
  return Delivered(k, "Conductivity");
}
