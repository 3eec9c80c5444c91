/*
 * Defines ethylene, propylene, 1-butene and isobutene as Helmholtz-energy fluids on a common
 * table-driven base. Ethylene and propylene pass constant tables built at namespace scope, and
 * they override density estimates whose formulas differ from the base's. The butenes share one
 * class: its protected constructor copies a coefficient set into the object's fields, forms the
 * object's own term tables from them, and only then calls Setup. In all the constructors Setup
 * comes last, since the equation has to be complete before the constants are applied.
 */
#include "properties/fluids/Olefins.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"
#include "properties/fluids/Pentanes.h"

namespace {

// ---- Ethylene ----

HelmholtzResidualModel EthyleneModel() {
  // The four arrays are columns of one table: index i picks coefficient, density power, tau power
  // and exponential power of the same term, so an entry can only be added or removed in all four.
  const Extended N[41] = {
      3.24893703388L,    -10.1727886161L,    7.38660405252L,     -1.56891635862L,   -0.0888451428662L,
      0.0602106814262L,  0.107832458846L,    -0.0200402521069L,  0.00195049141244L, 0.0671800640346L,
      -0.0420045146918L, -0.00162050762577L, 0.000555515679497L, 0.00075836711463L, -0.000287854402074L,
      0.06258987063L,    -0.0641843116L,     -0.1368693752L,     0.517920766L,      -0.3026331319L,
      0.7757213872L,     -2.639890864L,      2.927563554L,       -1.066267599L,     -0.0538047154L,
      0.127792108L,      -0.0745015231L,     -0.01624304356L,    0.1476032429L,     -0.2003910489L,
      0.2926905618L,     -0.1389040901L,     5.913513541L,       -38.0037013L,      96.9194057L,
      -122.6256839L,     77.02379476L,       -19.22684672L,      -0.003800045701L,  0.01118003813L,
      0.002945841426L};
  const int d[41] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 6, 6, 6, 1, 1, 2, 2, 2, 2,
                     2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 8, 8};
  const Extended t[41] = {0.5L, 1,    1.25L, 1.75L, 4, 2, 4, 5, 6, 0.25L, 3,    0.25L, 0.5L, 2.5L,
                          3,    0.5L, 1,     0.5L,  2, 4, 3, 4, 5, 6,     2,    3,     4,    1.5L,
                          0.5L, 1.5L, 4,     5,     1, 2, 3, 4, 5, 6,     0.5L, 1,     5};
  const int c[41] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 2, 2, 2, 4,
                     4, 4, 4, 6, 6, 6, 3, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 2, 2, 2};
  HelmholtzResidualModel m;
  // c = 0 marks a plain power term, for which the exponential factor is switched off. Term 0 is
  // 3.2489 * delta * tau^0.5, while term 15, with c = 3, is 0.0626 * delta * tau^0.5 *
  // exp(-delta^3).
  for (int i = 0; i < 41; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], c[i] > 0 ? 1 : 0, c[i]));
  return m;
}
const HelmholtzResidualModel EthyleneResidual = EthyleneModel();
// The molecule has six atoms and so 3 * 6 - 6 = 12 vibrations, each entered with weight 1. The
// factor 3 on ln(tau) is cp/R - 1 for translation and rotation, 4 - 1. The characteristic
// temperatures are already divided by the critical temperature, hence the scale of 1 at the end.
const HelmholtzIdealModel EthyleneIdeal = PlanckEinsteinIdeal(
    -4.47964237L, 8.68775974L, 3, std::vector<Extended>(12, 1),
    {15.420510584207L, 15.812902955319L, 15.828190969777L, 15.23195840588L, 8.270815822263L, 7.3586309595488L,
     6.8388384679463L, 6.2986619570653L, 5.2132129304837L, 4.8361085738309L, 4.8055325449131L, 4.2092999810161L},
    1);
const AncillaryFit EthylenePSat{
    1, {1.363317303L, -6.373572165L, -0.319726907L, -1.157656259L, -1.899024189L}, {1.5L, 1, 2, 3, 5.5L}, 0, 0, true};
// An empty fit, passed for both saturated densities of ethylene because LiquidEstimate and
// VapourEstimate compute them from their own formulas.
const AncillaryFit Refined{};

// ---- Propylene ----

HelmholtzResidualModel PropyleneModel() {
  // Three groups make up the equation: A for the terms in exp(-delta^2) - 1, B for plain powers,
  // and C for powers times exp(-delta^2). Together they yield 2 * 3 + 15 + 11 = 32 terms.
  const Extended A[3] = {-0.63192268146L, -0.102655250604L, 0.0070798923L};
  const Extended B[15] = {0.18624829L,  -1.292611017L,   -0.05410160974L, 0.5069017035L,     -1.0606146125L,
                          0.763136083L, -0.0850733053L,  0.438262575L,    0.02316495716L,    0.025503741325L,
                          -0.57327581L, -0.01141334722L, 0.2502895522L,   -0.0468392547833L, 0.00325228355714L};
  const int Bd[15] = {1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 5, 6, 7};
  const int Bt[15] = {1, 2, 3, 0, 1, 2, 2, 3, 0, 1, 3, -1, 3, 3, 3};
  const Extended C[11] = {-0.63192268146L,   -0.102655250604L,  -0.11049992895L,   -0.31596134073L,
                          -0.051327625302L,  -0.04918627871L,   -0.017109208434L,  -0.01492467645L,
                          -0.0042773021085L, -0.0008554604217L, -0.00014257673695L};
  const int Cd[11] = {2, 2, 2, 4, 4, 6, 6, 8, 8, 10, 12};
  const int Ct[11] = {3, 4, 5, 3, 4, 3, 4, 3, 4, 4, 4};
  HelmholtzResidualModel m;
  // The last argument chooses between an exponential and a plain power term; the fixed 2 is the
  // power of delta inside the exponential and has no effect when the switch is 0.
  auto add = [&m](Extended n, Extended d, Extended t, bool exponential) {
    m.Terms.push_back(DeltaExponentialTerm(n, d, t, exponential ? 1 : 0, 2));
  };
  // tau^t (exp(-delta^2) - 1): an exponential and a power term.
  for (int i = 0; i < 3; ++i) {
    // Both halves carry no power of delta, so neither vanishes at zero density alone. Their sum
    // does: for i = 0 it is -0.6319 tau^3 + 0.6319 tau^3 = 0. The residual part must be zero for
    // the ideal gas, so the pair has to keep equal and opposite coefficients.
    add(A[i], 0, 3 + i, true);
    add(-A[i], 0, 3 + i, false);
  }
  for (int i = 0; i < 15; ++i) add(B[i], Bd[i], Bt[i], false);
  for (int i = 0; i < 11; ++i) add(C[i], Cd[i], Ct[i], true);
  return m;
}
const HelmholtzResidualModel PropyleneResidual = PropyleneModel();
HelmholtzIdealModel PropyleneIdealModel() {
  // One Planck-Einstein term with a negative weight cannot carry the heat capacity alone; the
  // powers of tau added below complete it.
  HelmholtzIdealModel m = PlanckEinsteinIdeal(-3.948176L, 14.2649076L, -0.34408619L, {-4.703242L}, {1.6844944L}, 1);
  const Extended c[5] = {-8.1082769999989L, 0.81634388333326L, -0.06848788999998L, 0.0029157403999959L,
                         -0.012626259499984L};
  const Extended k[5] = {-1, -2, -3, -4, 2};
  // A term c tau^k adds -c k (k - 1) tau^k to the ideal heat capacity over R. For k = -1 that is
  // 8.1083 * 2 / tau, or about 16.22 T / TCC, so negative powers of tau act as rising powers of
  // temperature.
  for (int i = 0; i < 5; ++i) m.Terms.push_back({IdealKind::PowerTau, c[i], k[i]});
  return m;
}
const HelmholtzIdealModel PropyleneIdeal = PropyleneIdealModel();
const AncillaryFit PropylenePSat{0.5L, {0.9576459287L, -6.553517503L, -4.747026377L, 1.931420851L}, {3, 2, 8, 9}, 0, 0,
                                 true};
// exp of the sum, not 1 plus it.
const AncillaryFit PropyleneLiquid{
    1.0L / 3,
    {-6.74466759L, 104.1706604L, -361.0992136L, 570.3992324L, -439.5392123L, 135.5081768L, -1.323118818L},
    {1.5L, 2, 2.5L, 3, 3.5L, 4, 6.5L}};
// The value after the exponents is a further coefficient slot, which the saturation pressure fits
// leave at 0. The flags are left at their defaults, as in the liquid fit.
const AncillaryFit PropyleneVapour{1.0L / 3,
                                   {-1.45595914978L, 21.80914996L, -13.1075005899L, -39.1454518373L, -113.910069526L},
                                   {1, 4, 5, 20, 50},
                                   14.1732778102L};

// ---- the butenes ----

const ButeneData Butene1Data{-0.00101126L,
                             2.3869174L,
                             3.9197L,
                             {274, 951, 2127, 5752},
                             {2.9406L, 6.5395L, 14.535L, 5.8971L},
                             {0.78084L, -2.8258L, 0.99403L, 0.017951L, 0.088889L, 0.00024673L, 0.22846L, -0.074009L,
                              -0.22913L, -0.062334L, -0.025385L, 0.01104L},
                             {0.1373067L, -10.30516L, 9.838019L, -11.247L, 6.224628L, 1.359148L},
                             {2.060048L, 1.405101L, 0.9041566L, 0.3611366L, -0.03052004L},
                             {2.139592L, -67.72021L, -4.1984L, -14.13511L, -52.62415L, -3.524763L}};
const ButeneData IsobuteneData{-0.12737888L,
                               2.3125128L,
                               4,
                               {399, 1270, 2005, 4017},
                               {4.8924L, 7.832L, 7.2867L, 8.7293L},
                               {0.77111L, -2.7971L, 1.0118L, 0.02073L, 0.085086L, 0.00021968L, 0.20633L, -0.078843L,
                                -0.23726L, -0.080211L, -0.027001L, 0.013072L},
                               {-0.07825571L, -4.734515L, -4.645976L, 7.65221L, -24.15978L, 39.62113L},
                               {27.1537L, 2.353455L, -0.6724812L, 3.088867L, -3.285697L},
                               {0.6401383L, -478.5125L, -1.957165L, -15.0178L, -35.67538L, -4.580696L}};
// Exponents shared by both butenes, which differ only in the coefficients a. Entry 6 with
// 1-butene's a[7] gives 0.22846 * delta^2 * tau^0.75 * exp(-delta).
const Extended ButeneD[12] = {1, 1, 1, 2, 3, 7, 2, 5, 1, 4, 3, 4};
const Extended ButeneT[12] = {0.12L, 1.3L, 1.74L, 2.1L, 0.28L, 0.69L, 0.75L, 2, 4.4L, 4.7L, 15, 14};
const Extended ButeneC[12] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3};

// The two are isomers, so MW is common to both, while the critical point, melting point and
// transport fits depend on iso.
TableFluidConstants ButeneConstants(bool iso) {
  TableFluidConstants c;
  c.ID = iso ? 141 : 140;
  c.MW = 56.107L;
  c.R = 8.314472L;
  c.TCC = iso ? 418.09L : 419.29L;
  c.PCC = iso ? 4009.8L : 4005.1L;
  // Needs MW to be set already. For 1-butene 4.24 * 56.107 = 237.89 kg/m3, so VCC is about 0.0042
  // m3/kg.
  c.VCC = 1 / ((iso ? 4.17L : 4.24L) * c.MW);
  c.Tf = iso ? 132.4L : 87.8L;
  // Copies Tf, as TSurTenMin and TSurTenMax below copy Tf and TCC, so these assignments must come
  // after the fluid's own values are chosen.
  c.TCorrMin = c.Tf;
  c.TCorrMax = 525;
  c.PCorrMax = 50000;
  c.TPlotLow = 220;
  c.TPlotHigh = 500;
  c.TSurTenMin = c.Tf;
  c.TSurTenMax = c.TCC;
  c.SurTenC[0] = iso ? 0.05544L : 0.056L;
  c.SurTenX[0] = iso ? 1.2453L : 1.2341L;
  c.SurTenX[1] = 1.76L;
  c.SurTenX[2] = 2.26L;
  c.DipoleV = iso ? 0.5L : 0.34L;
  c.sigmaLJ = iso ? 5.026L : 5;
  c.ek = iso ? 332 : 332.95L;
  c.DELTAH_Fusion = iso ? 5931 : 3848;
  if (iso) {
    c.ConCoef = {2.1L, 250, 850, -0.00327L, 0.000030146L, 1.2529e-7L, 0, 132.4L, 397, -1.4902L, 0.8491L, 417.9L, 0};
    c.VisCoef = {25, 175, 1000, -863000, 32415, -7.1963L, 0, 240, 418.09L, -8.119L, 341.26L, 0.019893L, -0.000031057L};
  } else {
    c.ConCoef = {2.1L, 220, 800, -0.00293L, 0.000030205L, 1.0192e-7L, 0, 87.8L, 400, -1.6539L, 0.9786L, 419.59L, 0};
    c.VisCoef = {25, 175, 800, -914300, 31562, -8.4164L, 0, 160, 419.29L, -7.9218L, 495.03L, 0.01439L, -0.000020853L};
  }
  return c;
}

// R is 8.31434 here and for propylene but 8.314472 for the butenes. The gas constant belongs to
// the fitted equation, and replacing it with a common value would shift the computed pressures.
// VCC corresponds to about 214.16 kg/m3.
const TableFluidConstants EthyleneConstants{.ID = 34,
                                       .MW = 28.054L,
                                       .R = 8.31434L,
                                       .TCC = 282.3452L,
                                       .PCC = 5040.1L,
                                       .VCC = 0.00466931369437425584L,
                                       .Tf = 103.99L,
                                       .TCorrMin = 104,
                                       .TCorrMax = 450,
                                       .PCorrMax = 260000,
                                       .TPlotLow = 160,
                                       .TPlotHigh = 400,
                                       .TSurTenMin = 104,
                                       .TSurTenMax = 282.34L,
                                       .SurTenC = {0.0534828L, -0.0132207L, 0.0199706L},
                                       .SurTenX = {1.25L, 2.25L, 3.25L},
                                       .sigmaLJ = 4.163L,
                                       .ek = 224.7L,
                                       .DELTAH_Fusion = 3350,
                                       .ConCoef = {2, 169, 475, -0.0009231946L, 0.00002687541L, 1.487888e-7L, 0, 104,
                                                   270, 0.3715454L, -0.001095929L, 6.832366e-8L, 0},
                                       .VisCoef = {21, 169, 475, -1373599, 45071.27L, -20.15093L, 0, 110, 270, 3111.31L,
                                                   -39.82256L, 0.1774713L, -0.0002671139L}};

// The correlation starts at 100 K, above Tf at 87.95 K, and the surface tension range starts there
// too. With its second and third coefficients at 0, the surface tension fit has one term, so the
// exponents of 1 beside them are only fillers.
const TableFluidConstants PropyleneConstants{.ID = 61,
                                        .MW = 42.0804L,
                                        .R = 8.31434L,
                                        .TCC = 365.5699L,
                                        .PCC = 4664.6L,
                                        .VCC = 0.0044765161960355972567L,
                                        .Tf = 87.95L,
                                        .TCorrMin = 100,
                                        .TCorrMax = 600,
                                        .PCorrMax = 200000,
                                        .TPlotLow = 150,
                                        .TPlotHigh = 450,
                                        .TSurTenMin = 100,
                                        .TSurTenMax = 365.5699L,
                                        .SurTenC = {0.052169L, 0, 0},
                                        .SurTenX = {1.1847L, 1, 1},
                                        .DipoleV = 0.4L,
                                        .sigmaLJ = 4.678L,
                                        .ek = 298.9L,
                                        .DELTAH_Fusion = 3000,
                                        .ConCoef = {2, 200, 600, -0.009336824L, 0.00006184987L, 8.439854e-8L, 0, 100,
                                                    360, 0.2813954L, -0.0007749675L, 0.000001266735L, -1.902468e-9L},
                                        .VisCoef = {22, 225, 575, -1122706, 36131.15L, -11.43829L, 0, 100, 325,
                                                    196.2013L, -96733.38L, 14849900, 1304392000}};

}  // namespace

// Setup is called from this body and not from the base constructor because virtual calls made
// during base construction would not reach Ethylene's overrides.
Ethylene::Ethylene() : HelmholtzTableFluid(EthyleneResidual, &EthyleneIdeal, EthylenePSat, Refined, Refined) {
  Setup(EthyleneConstants);
}

Extended Ethylene::LiquidEstimate(Extended T) {
  const Extended b = TCC / T - 1;
  // At and above TCC the fit's 1/epsilon term has no value: the critical density.
  if (b <= 0) return 1 / VCC;
  // The fit runs in powers of the cube root of tau - 1, so e4 * e4 is (tau - 1)^(8/3) and the last
  // term, e^0.975, is (tau - 1)^0.325.
  const Extended e = std::cbrt(b);
  const Extended e2 = e * e, e4 = e2 * e2;
  // The sum is the density relative to the critical one, and dividing by VCC makes it a density.
  // At about 280.1 K, b = 0.008 and e = 0.2, the sum is about 1.349 and the result about 289
  // kg/m3.
  return (1 - 2.973241426e-6L / e - 1.759597892L * e + 1.297770957L * e2 - 1.735448063L * e4 + 0.9422348274L * e4 * e -
          0.04226244872L * e4 * e4 + 3.131180969L * RealPower(e, 0.975L)) /
         VCC;
}

Extended Ethylene::VapourEstimate(Extended T) {
  // Both clamps act at and above TCC: b becomes 0 and Tr becomes 1, so the exponent is 0 and the
  // result exactly 1 / VCC. Without them a negative b would be raised to fractional powers. No
  // early return is needed, as no term divides by b.
  const Extended b = std::max<Extended>(TCC / T - 1, 0);
  const Extended Tr = std::min<Extended>(T / TCC, 1);
  // This fit gives the logarithm of the reduced density, unlike the liquid one. For b = 0.008 the
  // exponent is about -0.410 and the reduced density about 0.66, against 1.349 for the liquid.
  return std::exp(-1.722832379L * RealPower(b, 1.0L / 3) + 19.03195837L * b + 30.38649257L * RealPower(b, 4.0L / 3) -
                  41.14655232L * RealPower(b, 5.0L / 3) + 12.75383046L * RealPower(b, 7.0L / 3) -
                  3.767668608L * RealPower(b, 8.0L / 3) + 31.80542637L * std::log(Tr)) /
         VCC;
}

Propylene::Propylene()
    : HelmholtzTableFluid(PropyleneResidual, &PropyleneIdeal, PropylenePSat, PropyleneLiquid, PropyleneVapour) {
  Setup(PropyleneConstants);
}

// The fit's sum is the logarithm of the reduced density, so a sum of 0 gives the critical density
// 1 / VCC.
Extended Propylene::LiquidEstimate(Extended T) { return std::exp(AncillarySum(PropyleneLiquid, T, TCC)) / VCC; }

Butene1::Butene1() : Butene1(ButeneConstants(false), Butene1Data) {}

// The base constructor runs before the members it is given are constructed, so at that point it
// can take their addresses but must not read them. The body then fills the same objects in place,
// which keeps those addresses valid.
Butene1::Butene1(const TableFluidConstants& c, const ButeneData& d)
    : HelmholtzTableFluid(residual_, &ideal_, psatFit_, liquidFit_, vapourFit_) {
  // The equation is in place before the reference state is computed.
  a1 = d.a1;
  a2 = d.a2;
  c0 = d.c0;
  // The fields count from 1 and the data from 0, so u[1] takes d.u[0], 274 for 1-butene; element 0
  // of the field arrays stays 0.
  for (int k = 1; k <= 4; ++k) {
    u[k] = d.u[k - 1];
    v[k] = d.v[k - 1];
  }
  for (int i = 1; i <= 12; ++i) a[i] = d.a[i - 1];
  for (int i = 1; i <= 6; ++i) {
    NP[i] = d.NP[i - 1];
    Ng[i] = d.Ng[i - 1];
  }
  // Has its own loop because the liquid fit has five coefficients, while NP and Ng have six.
  for (int i = 1; i <= 5; ++i) Nf[i] = d.Nf[i - 1];
  // The terms take copies of the coefficients, so writing to the public fields after construction
  // does not change the equation.
  for (int i = 0; i < 12; ++i)
    residual_.Terms.push_back(
        DeltaExponentialTerm(a[i + 1], ButeneD[i], ButeneT[i], ButeneC[i] > 0 ? 1 : 0, ButeneC[i]));
  // a2 goes in ahead of a1. c0 is the constant part of cp/R, and ln(tau) needs the cv part, so
  // 3.9197 becomes 2.9197. The u are in kelvin, so TCC is passed as the scale: 274 / 419.29 is
  // about 0.653. Ethylene and propylene pass 1 there.
  ideal_ = PlanckEinsteinIdeal(a2, a1, c0 - 1, {v[1], v[2], v[3], v[4]}, {u[1], u[2], u[3], u[4]}, c.TCC);
  psatFit_ = {1, {NP[1], NP[2], NP[3], NP[4], NP[5], NP[6]}, {0.2L, 1, 1.5L, 2.5L, 5, 8}, 0, 0, true};
  liquidFit_ = ShortLiquid({Nf[1], Nf[2], Nf[3], Nf[4], Nf[5]});
  vapourFit_ = ShortVapour({Ng[1], Ng[2], Ng[3], Ng[4], Ng[5], Ng[6]});
  // Must stay last, after the residual, ideal and saturation tables are filled.
  Setup(c);
}

// Passes its own data straight to the protected constructor, so 1-butene's coefficients are never
// loaded. Setup runs while the object is still a Butene1, so an override added to Isobutene would
// not be reached from there.
Isobutene::Isobutene() : Butene1(ButeneConstants(true), IsobuteneData) {}
