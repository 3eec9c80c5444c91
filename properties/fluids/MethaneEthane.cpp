/*
 * Builds methane and ethane on a common Helmholtz fluid base and supplies their saturation curves.
 * Each constructor hands the residual and ideal models to the base, writes the general constants,
 * then the transport coefficients, and calls FinishFluid last. The density methods read TCC and
 * VCC, so the constants must be in place before they run. All curves are sums over theta = 1 -
 * T/TCC; ethane passes its densities on to Improve_rho as starting values, while methane returns
 * its own as they come.
 */
#include <cmath>

#include "core/Numeric.h"
#include "properties/fluids/FluidClasses.h"
#include "properties/fluids/FluidTermTables.h"

namespace {

// The second number of a Planck-Einstein term is a temperature divided by the critical one:
// 3.4004324 * 190.564 gives 648 K. Another critical temperature would mean rescaling these
// numbers. The log term holds 3.0016, the constant part of cp0/R less one.
const HelmholtzIdealModel& MethaneIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 9.91243972L, -6.33270087L},
      {IdealKind::LogTau, 3.0016L, 0},
      {IdealKind::PlanckEinstein, 0.008449L, 3.4004324L},
      {IdealKind::PlanckEinstein, 4.6942L, 10.26951575L},
      {IdealKind::PlanckEinstein, 3.4865L, 20.43932747L},
      {IdealKind::PlanckEinstein, 1.6572L, 29.93744884L},
      {IdealKind::PlanckEinstein, 1.4115L, 79.13351945L},
  }};
  return model;
}

const HelmholtzIdealModel& EthaneIdeal() {
  static const HelmholtzIdealModel model{{
      {IdealKind::Lead, 9.212802589L, -4.68224855L},
      {IdealKind::LogTau, 3.003039265L, 0},
      {IdealKind::PlanckEinstein, 1.117433359L, 1.4091052332L},
      {IdealKind::PlanckEinstein, 3.467773215L, 4.0099170712L},
      {IdealKind::PlanckEinstein, 6.94194464L, 6.5967098342L},
      {IdealKind::PlanckEinstein, 5.970850948L, 13.9798102659L},
  }};
  return model;
}

const FluidConstants MethaneConstants{51,   16.043L, 8.3144L, 190.564L, 4599.2L, 1 / 162.66L, 90.694L, 90.7L,
                                      625,  100000,  100,     300,      90.1L,   188.15L, {0.037555L, 0, 0},
                                      {1.2102L, 1, 1}, 0, 3.758L, 148.6L, 940};
const FluidConstants EthaneConstants{48,  30.07L, 8.3144L, 305.3221L, 4872.2L, 1 / 206.18L, 90.368L, 90.348L,
                                     675, 900000, 100,     400,       90.1L,   303.15L, {0.050666L, 0, 0},
                                     {1.2334L, 1, 1}, 0, 4.443L, 215.7L, 2860};

struct T2Constants {
  Extended Tt, Pt, rhotl, rhotv, sigma, eps_k, C0;
  Extended Fv[4], Ev[7], Et[8], Gt[2], Gi[9];
};

// The target arrays are filled from index 1, so c.Fv[0] lands in f.Fv[1] and slot 0 is left
// untouched. The loop bounds must match the array sizes in T2Constants.
void WriteT2(GenEOST2& f, const T2Constants& c) {
  f.Tt = c.Tt;
  f.Pt = c.Pt;
  f.rhotl = c.rhotl;
  f.rhotv = c.rhotv;
  f.sigma = c.sigma;
  f.eps_k = c.eps_k;
  f.C0 = c.C0;
  for (int i = 0; i < 4; ++i) f.Fv[i + 1] = c.Fv[i];
  for (int i = 0; i < 7; ++i) f.Ev[i + 1] = c.Ev[i];
  for (int i = 0; i < 8; ++i) f.Et[i + 1] = c.Et[i];
  for (int i = 0; i < 2; ++i) f.Gt[i + 1] = c.Gt[i];
  for (int i = 0; i < 9; ++i) f.Gi[i + 1] = c.Gi[i];
}

const T2Constants MethaneTransport{
    90.68L, 0.011744L, 28.147L, 0.015679L, 0.3758L, 148.6L, 0.106925257L,
    {0.16969859271L, -0.013337234608L, 1.4L, 168},
    {-16.20427429L, 427.0589027L, 14.02597278L, -3916.837745L, -0.0347709909L, 21.36542674L, 1436.802482L},
    {0.002325800819L, -0.2477927999L, 38.80593713L, -1.579519146E-7L, 0.003717991328L, -0.9616989434L,
     -0.0301735277L, 0.4298153386L},
    {1.346953698L, -0.3254677753L},
    {-1804475.0507L, 77426.666393L, -1324.165875L, 15.438149595L, -0.051479005257L, 0.00010809172196L,
     -6.5501783437E-8L, -6.7490056171L, 3000}};
// The transport equations keep their own sigma and eps_k: 0.44011 and 240 here, against 4.443 and
// 215.7 in EthaneConstants. Even allowing for the factor of ten in sigma they differ, so neither
// set can replace the other.
const T2Constants EthaneTransport{
    90.348L, 1.1308E-6L, 21.68L, 1.5154E-6L, 0.44011L, 240, 0.146388493L,
    {2.102436247L, -1.065920192L, 1.4L, 305.33L},
    {-19.03481042L, 1799.260494L, 15.61316986L, -14972.21136L, 0.1130374601L, -21.86440756L, 8235.954037L},
    {0.002863803648L, -0.459858003L, 77.72750057L, 0.00000138460594L, 0.018740040714L, -3.009947821L,
     -0.04225741011L, 1.028764297L},
    {1.545691277L, -0.5086287855L},
    {-693414.06909L, 31534.834135L, -610.3375287L, 9.9507922459L, -0.028657877948L, 0.000090922897821L,
     -5.2750109915E-8L, -14.243593411L, 3000}};

}  // namespace

Methane::Methane() : HelmholtzFluid(MethaneResidual(), MethaneIdeal()) {
  WriteFluidConstants(*this, MethaneConstants);
  WriteT2(*this, MethaneTransport);
  FinishFluid(*this, MethaneConstants);
}

Extended Methane::PSat(Extended T, Extended) {
  static const Extended c[4] = {-6.036219L, 1.409353L, -0.4945199L, -1.443048L};
  static const Extended e[4] = {1, 1.5L, 2, 4.5L};
  return ReducedSaturationPressure(*this, c, e, 4, T);
}

Extended Methane::rho_f(Extended T) {
  static const Extended c[3] = {1.9906389L, -0.78756197L, 0.036976723L};
  static const Extended e[3] = {0.354L, 0.5L, 2.5L};
  // Above TCC theta is negative and its fractional powers have no real value, so the critical
  // density 162.66 is returned. At 100 K theta is 0.4752, the sum 0.9926 and the density 162.66 *
  // exp(0.9926), about 438.9 kg/m3.
  if (T >= TCC) return 1 / VCC;
  return std::exp(AncillarySum(c, e, 3, 1 - T / TCC)) / VCC;
}

Extended Methane::rho_g(Extended T) {
  static const Extended c[6] = {-1.880284L, -2.8526531L, -3.000648L, -5.251169L, -13.191859L, -37.553961L};
  static const Extended e[6] = {0.354L, 5.0L / 6, 1.5L, 2.5L, 25.0L / 6, 47.0L / 6};
  return std::exp(AncillarySum(c, e, 6, 1 - T / TCC)) / VCC;
}

Ethane::Ethane() : HelmholtzFluid(EthaneResidual(), EthaneIdeal()) {
  WriteFluidConstants(*this, EthaneConstants);
  WriteT2(*this, EthaneTransport);
  FinishFluid(*this, EthaneConstants);
}

Extended Ethane::PSat(Extended T, Extended) {
  static const Extended c[5] = {-6.48647577L, 1.47010078L, -1.66261122L, 3.57898378L, -4.79105705L};
  static const Extended e[5] = {1, 1.5L, 2.5L, 3.5L, 4};
  return ReducedSaturationPressure(*this, c, e, 5, T);
}

Extended Ethane::rho_f(Extended T) {
  static const Extended c[4] = {1.56138026L, -0.381552776L, 0.078537204L, 0.0370315089L};
  static const Extended e[4] = {0.329L, 2.0L / 3, 4.0L / 3, 19.0L / 6};
  return Improve_rho(T, std::exp(AncillarySum(c, e, 4, 1 - T / TCC)) / VCC, 0);
}

Extended Ethane::rho_g(Extended T) {
  static const Extended c[6] = {-1.89879145L, -3.65459262L, 0.850562745L, 0.363965487L, -1.50005943L, -2.26690389L};
  static const Extended e[6] = {0.346L, 5.0L / 6, 1, 2, 3, 5};
  // The vapour sum is multiplied by TCC/T before the exponential, unlike the liquid one, so
  // coefficients cannot move between the two forms. The last argument tells the phases apart: 0
  // for liquid, 1 for vapour.
  return Improve_rho(T, std::exp(TCC / T * AncillarySum(c, e, 6, 1 - T / TCC)) / VCC, 1);
}
