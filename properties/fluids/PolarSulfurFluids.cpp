/*
 * Defines acetone, nitrous oxide, sulfur dioxide and hydrogen sulfide as coefficient sets for a
 * shared Helmholtz-energy base class. Small builders turn the coefficient lists into residual
 * models, ideal-gas models and saturation fits held at namespace scope; each constructor passes
 * its set to the base and then calls Setup with the constants. The first three fluids share the
 * 12-coefficient polar form and the same two kinds of saturation fit, while H2S has its own
 * 23-term form, its own exponents and its own liquid density estimate. The models are filled at
 * program start and must exist before a fluid is constructed.
 */
#include "properties/fluids/PolarSulfurFluids.h"

#include <cmath>

namespace {

// The short-form saturation pressure: no 1/Tr, a term b6/theta; at and above
// TCC the critical pressure.
AncillaryFit ShortFormPSat(Extended b1, Extended b2, Extended b3, Extended b4, Extended b5, Extended b6) {
  // b6 comes last, apart from the power terms, because it multiplies 1/theta. It is tiny: for
  // acetone at theta = 0.3 it adds under 1e-6 to a sum of -3.018, which gives 0.0489 of PCC, about
  // 230 kPa. It grows without bound as theta goes to 0, so the sum cannot be used at TCC itself.
  return AncillaryFit{1, {b1, b2, b3, b4, b5}, {1, 1.5L, 2, 3.5L, 5.5L}, 0, b6};
}
// Sums in powers of theta^(1/3).
AncillaryFit CubeRootFit(std::vector<Extended> c, std::vector<Extended> k) {
  // c and k pair up by position and need the same length. They are taken by value so that they can
  // be moved into the fit.
  return AncillaryFit{1.0L / 3, std::move(c), std::move(k)};
}

// ---- Acetone ----
const Extended AcetoneN[12] = {0.90041L,  -2.1267L, -0.083409L, 0.065683L, 0.00016527L, -0.039663L,
                               0.72085L,  0.0092318L, -0.17217L, -0.14961L, -0.076124L,  -0.018166L};
const HelmholtzResidualModel AcetoneResidual = PolarShortForm(AcetoneN);
// Each coefficient pairs with the characteristic temperature, in kelvins, at the same position,
// and these are not sorted: 11.012 goes with 1576 K. The last argument repeats TCC, so a change of
// TCC in the constructor has to be made here too.
const HelmholtzIdealModel AcetoneIdeal =
    PlanckEinsteinIdeal(7.1422719708L, -9.4883659997L, 3, {3.7072L, 7.0675L, 11.012L}, {310, 3480, 1576}, 508.1L);
const AncillaryFit AcetonePSat = ShortFormPSat(-9.749559L, 15.43842L, -30.72368L, 15.6914L, -72.81602L, 1.990941e-7L);
const AncillaryFit AcetoneLiquid =
    CubeRootFit({2.015342L, 0.1718567L, 1.322591L, -2.794928L, 2.591093L}, {1, 2, 4, 8, 10});
const AncillaryFit AcetoneVapour = CubeRootFit(
    {-2.651191L, 26.70135L, -118.1185L, 2585.906L, -7690.54L, 8435.292L, -3313.765L}, {1, 3, 4, 7, 8, 9, 10});

// ---- NitrousOxide ----
const Extended NitrousOxideN[12] = {0.88045L,  -2.4235L,    0.38237L,  0.068917L,    0.00020367L, 0.13122L,
                                    0.46032L,  -0.0036985L, -0.23263L, -0.00042859L, -0.04281L,   -0.023038L};
const HelmholtzResidualModel NitrousOxideResidual = PolarShortForm(NitrousOxideN);
// The 2.5 is cp0/R - 1 for a linear molecule without vibration, 3.5 - 1. The other three fluids
// have bent or larger molecules and use 3, from 4 - 1.
const HelmholtzIdealModel NitrousOxideIdeal =
    PlanckEinsteinIdeal(4.3120475243L, -4.4262736272L, 2.5L, {2.1769L, 1.6145L, 0.48393L}, {879, 2372, 5447}, 309.52L);
const AncillaryFit NitrousOxidePSat =
    ShortFormPSat(-6.94181631L, 2.79254597L, -9.61833807L, -9.80540767L, -31.2497524L, 7.16390377e-11L);
const AncillaryFit NitrousOxideLiquid = CubeRootFit({1.81553617L, 0.0864002646L, 0.829691425L}, {1, 2, 3});
const AncillaryFit NitrousOxideVapour = CubeRootFit(
    {-0.218043305L, -24.5847101L, 124.64788L, -335.052623L, 424.739621L, -217.490929L}, {1, 2, 3, 4, 5, 6});

// ---- SulfurDioxide ----
const Extended SulfurDioxideN[12] = {0.93061L, -1.9528L,   -0.17467L, 0.061524L, 0.00017711L, 0.21615L,
                                     0.51353L, 0.010419L, -0.25286L, -0.05472L, -0.059856L,  -0.016523L};
const HelmholtzResidualModel SulfurDioxideResidual = PolarShortForm(SulfurDioxideN);
// A function is used because the model needs one more term than PlanckEinsteinIdeal provides.
HelmholtzIdealModel SulfurDioxideIdealModel() {
  HelmholtzIdealModel m =
      PlanckEinsteinIdeal(4.4777967379L, -4.5328346436L, 3, {1.062L, 1.9401L}, {775, 1851}, 430.64L);
  // A heat-capacity term 0.000072453 T.
  m.Terms.push_back({IdealKind::PowerTau, -0.000072453L * 430.64L / 2, -1});
  return m;
}
const HelmholtzIdealModel SulfurDioxideIdeal = SulfurDioxideIdealModel();
const AncillaryFit SulfurDioxidePSat =
    ShortFormPSat(-7.84550975L, 5.70342692L, -15.0744334L, -3.69890771L, -48.2761325L, -3.49204084e-7L);
const AncillaryFit SulfurDioxideLiquid = CubeRootFit(
    {1.72285936L, 0.932654572L, 0.00189605975L, 0.496432544L, -0.275984797L}, {1, 2, 4, 8, 10});
const AncillaryFit SulfurDioxideVapour =
    CubeRootFit({-1.74833502L, -14.3611932L, 16.0965334L, 211.672493L, -1071.28268L, 1619.75676L, -819.046556L},
                {1, 3, 4, 7, 8, 9, 10});

// ---- H2S ----
HelmholtzResidualModel H2SModel() {
  // The four tables below are parallel: entry i of N, d, t and c together describes term i, so an
  // insertion or a reordering has to touch all four.
  const Extended N[23] = {0.154578L,      -1.717693L,     -1.595211L,     2.046589L,      -1.690358L,
                          0.9483623L,     -0.06800772L,   0.004372273L,   0.00003788552L, -0.0000368098L,
                          0.000008710726L, 0.6886876L,    2.751922L,      -1.492558L,     0.9202832L,
                          -0.2103469L,    0.001084359L,   0.03754723L,    -0.05885793L,   -0.02329265L,
                          -0.00012726L,   -0.01336824L,   0.01053057L};
  const int d[23] = {1, 1, 1, 2, 2, 2, 3, 4, 8, 9, 10, 1, 1, 1, 2, 5, 1, 4, 4, 3, 8, 2, 3};
  const Extended t[23] = {0.241L, 0.705L, 1,     0.626L, 1.12L, 1.63L, 0.21L, 3.08L, 0.827L, 3.05L, 3.05L, 0.11L,
                          1.07L,  1.95L,  0.142L, 2.13L, 4.92L, 1.75L, 3.97L, 11.8L, 10,     9.83L, 14.2L};
  // The power of delta inside the exponential: none for the first 11 terms, then 1 for five, 2 for
  // three, 3 for two and 4 for the last two.
  const int c[23] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4};
  HelmholtzResidualModel m;
  // g is 1 where there is an exponential and 0 elsewhere, which turns the factor exp(-g delta^c)
  // into 1 for the polynomial terms.
  for (int i = 0; i < 23; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], c[i] > 0 ? 1 : 0, c[i]));
  return m;
}
const HelmholtzResidualModel H2SResidual = H2SModel();
// The characteristic temperatures are already divided by TCC, hence the 1 in the last place:
// 4.506266 stands for about 1682.5 K. Passing TCC here would divide them twice.
const HelmholtzIdealModel H2SIdeal =
    PlanckEinsteinIdeal(-3.20986L, 7.881037L, 3, {0.9767422L, 2.151898L}, {4.506266L, 10.15526L}, 1);
// Unlike the three fits made by ShortFormPSat, this one has no 1/theta term and sets the flag for
// the factor 1/Tr.
const AncillaryFit H2SPSat{1, {-6.423889L, 1.699405L, -1.211219L, -2.217591L}, {1, 1.5L, 2, 4.5L}, 0, 0, true};
const AncillaryFit H2SLiquid{1, {2.122841L, -0.8907727L, 0.1148276L}, {0.354L, 0.5L, 2.5L}};
// The fractions need their long double numerators; 5 / 6 in integers would be 0 and turn the term
// into a constant.
const AncillaryFit H2SVapour{1,
                             {-2.001663L, -3.339645L, -0.6781599L, -13.33131L, -3.988066L, -75.23041L},
                             {0.354L, 5.0L / 6, 1.5L, 2.5L, 25.0L / 6, 47.0L / 6}};

}  // namespace

Acetone::Acetone() : HelmholtzTableFluid(AcetoneResidual, &AcetoneIdeal, AcetonePSat, AcetoneLiquid, AcetoneVapour) {
  // The designated fields must stay in the order in which the struct declares them. VCC is the
  // inverse of the molar critical density times MW: 4.7 * 58.07914 is about 273.0 kg/m3.
  Setup({.ID = 107,
         .MW = 58.07914L,
         .R = 8.314472L,
         .TCC = 508.1L,
         .PCC = 4700,
         .VCC = 1 / (4.7L * 58.07914L),
         .Tf = 178.5L,
         .TCorrMin = 178.5L,
         .TCorrMax = 550,
         .PCorrMax = 700000,
         .TPlotLow = 280,
         .TPlotHigh = 510,
         .TSurTenMin = 178.5L,
         .TSurTenMax = 508.1L,
         .SurTenC = {0.0622L, 0, 0},
         .SurTenX = {1.124L, 1.76L, 2.26L},
         .DipoleV = 2.88L,
         .sigmaLJ = 4.6L,
         .ek = 560.2L,
         .DELTAH_Fusion = 5691,
         .ConCoef = {2.1L, 273, 572, -0.00084L, 0.0000087475L, 0.00000010678L, 0, 178.5L, 483, -1.3857L, 0.7643L, 508.2L,
                     0},
         .VisCoef = {25, 298, 650, -405499.99999999999997L, 26654.999999999999998L, -0.56936L, 0, 223, 508.1L,
                     -10.2126L, 903.05L, 0.018385L, -0.000020353L}});
}

NitrousOxide::NitrousOxide()
    : HelmholtzTableFluid(NitrousOxideResidual, &NitrousOxideIdeal, NitrousOxidePSat, NitrousOxideLiquid,
                          NitrousOxideVapour) {
  // TCC also appears in NitrousOxideIdeal and must agree with it.
  Setup({.ID = 128,
         .MW = 44.0128L,
         .R = 8.314472L,
         .TCC = 309.52L,
         .PCC = 7245,
         .VCC = 1 / (10.27L * 44.0128L),
         .Tf = 182.33L,
         .TCorrMin = 182.33L,
         .TCorrMax = 525,
         .PCorrMax = 50000,
         .TPlotLow = 200,
         .TPlotHigh = 350,
         .TSurTenMin = 182.33L,
         .TSurTenMax = 309.52L,
         .SurTenC = {0.07137L, 0, 0},
         .SurTenX = {1.2062L, 1.76L, 2.26L},
         .DipoleV = 0.18L,
         .sigmaLJ = 3.828L,
         .ek = 234.2L,
         .DELTAH_Fusion = 6540,
         .ConCoef = {2, 182, 1000, -0.00603L, 0.000079837L, -2.2582e-9L, 0, 182.33L, 280, 0.2539L, 0.000054127L,
                     -0.0000021713L, 0},
         .VisCoef = {25, 182, 1000, -568000, 55599.999999999999996L, -15.200000000000000001L, 0, 171, 309.52L,
                     -2.5267L, 21.8L, -0.004923L, -0.000004274L}});
}

SulfurDioxide::SulfurDioxide()
    : HelmholtzTableFluid(SulfurDioxideResidual, &SulfurDioxideIdeal, SulfurDioxidePSat, SulfurDioxideLiquid,
                          SulfurDioxideVapour) {
  // TCC = 430.64 K occurs twice more in SulfurDioxideIdealModel, as the reducing temperature and
  // inside the extra heat-capacity term; the three must be changed together.
  Setup({.ID = 110,
         .MW = 64.0638L,
         .R = 8.314472L,
         .TCC = 430.64L,
         .PCC = 7884,
         .VCC = 1 / (8.195L * 64.0638L),
         .Tf = 197.7L,
         .TCorrMin = 197.7L,
         .TCorrMax = 525,
         .PCorrMax = 35000,
         .TPlotLow = 250,
         .TPlotHigh = 460,
         .TSurTenMin = 197.7L,
         .TSurTenMax = 430.64L,
         .SurTenC = {0.0872L, 0, 0},
         .SurTenX = {1.181L, 1.76L, 2.26L},
         .DipoleV = 1.63L,
         .sigmaLJ = 4.11L,
         .ek = 335.4L,
         .DELTAH_Fusion = 7402,
         .ConCoef = {2, 198, 1000, -0.00394L, 0.000044847L, 2.1066e-9L, 0, 197.7L, 400, 0.3822L, -0.0006254L,
                     -5.6891e-19L, 0},
         .VisCoef = {25, 200, 1000, -1110300, 50200, -10.8L, 0, 200, 430.64L, -5.67L, 406.7L, 0.006141L,
                     -0.00001254L}});
}

H2S::H2S() : HelmholtzTableFluid(H2SResidual, &H2SIdeal, H2SPSat, H2SLiquid, H2SVapour) {
  // The heat of fusion is given per kilogram and multiplied by MW to match the molar values of the
  // other fluids: 69.7 * 34.082 is about 2375.5 kJ/kmol.
  Setup({.ID = 88,
         .MW = 34.082L,
         .R = 8.314472L,
         .TCC = 373.37L,
         .PCC = 8962.91L,
         .VCC = 1 / (10.2L * 34.082L),
         .Tf = 187.67L,
         .TCorrMin = 187.67L,
         .TCorrMax = 760,
         .PCorrMax = 170000,
         .TPlotLow = 250,
         .TPlotHigh = 450,
         .TSurTenMin = -999,
         .TSurTenMax = -999,
         .SurTenC = {0.05059375L, -0.0119435L, 0},
         .SurTenX = {1.29L, 2, 1},
         .DipoleV = 0.9L,
         .sigmaLJ = 2.641L,
         .ek = 301.1L,
         .DELTAH_Fusion = 69.7L * 34.082L,
         .ConCoef = {2, 213, 600, -0.009621652L, 0.00008894781L, -3.275404e-8L, 0, -1, -1, -0.70761L, 0.0085924L,
                     -0.000021619L, 0.000000020466L},
         .VisCoef = {21, 250, 500, 26663857, -173562.7L, 566.6686L, -0.4819088L, 190, 350, 6125.917L, -56.81032L,
                     0.1810235L, -0.0001946164L}});
}

// H2SLiquid is fitted to the logarithm of the reduced density, so the sum must go through exp. At
// Tr = 0.7 the sum is 0.904, and exp gives 2.469 times the critical 347.6 kg/m3, about 858 kg/m3;
// 1 plus the sum would give only about 662. At TCC the sum is zero and the result is the critical
// density 1/VCC.
Extended H2S::LiquidEstimate(Extended T) { return std::exp(AncillarySum(liquid_, T, TCC)) / VCC; }
