/*
 * Builds two ring hydrocarbons on a shared base that takes a two-branch conductivity fit besides
 * the Helmholtz models. Where a saturation curve does not have the form of an AncillaryFit, the
 * class overrides PSatFit or VapourEstimate and passes a fit without terms in its place. Those
 * overrides read TCC, PCC or VCC, so they need the constants that the constructor gives to Setup.
 */
#include "properties/fluids/Aromatics.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"

namespace {

// Rows n, t, d, l, eta, beta, gamma, eps.
const HelmholtzResidualModel BenzeneResidual = ResidualFromRows({
    {0.03513062L, 1, 4},
    {2.229707L, 0.3L, 1},
    {-3.100459L, 0.744L, 1},
    {-0.5763224L, 1.174L, 2},
    {0.2504179L, 0.68L, 3},
    {-0.7049091L, 2.5L, 1, 2},
    {-0.1393433L, 3.67L, 3, 2},
    {0.8319673L, 1.26L, 2, 1},
    {-0.3310741L, 2.6L, 2, 2},
    {-0.02793578L, 0.95L, 7, 1},
    {0.7087408L, 1, 1, 0, 1.032L, 1.867L, 1.118L, 0.7289L},
    {-0.3723906L, 2.47L, 1, 0, 1.423L, 1.766L, 0.6392L, 0.9074L},
    {-0.06267414L, 3.35L, 3, 0, 1.071L, 1.824L, 0.6536L, 0.7655L},
    {-0.86295L, 0.75L, 3, 0, 14.35L, 297.5L, 1.164L, 0.8711L},
});
// Reduced Planck-Einstein temperatures: the critical temperature 1.
const HelmholtzIdealModel BenzeneIdeal = PlanckEinsteinIdeal(
    2.5560188958L, -0.6740687105L, 2.94645L, {7.36374L, 18.649L, 4.01834L}, {7.323583L, 2.688516L, 1.1209566L}, 1);
const AncillaryFit BenzeneLiquid{1, {1.9600182L, 1.0628812L, -1.585664L, 2.0926704L}, {0.35L, 1, 2, 3}};
// Fills the vapour-pressure slot of both constructors, since both classes override PSatFit.
const AncillaryFit NoFit{};
// The vapour density estimate is returned as it is.
const AncillaryFit Unrefined{1, {}, {}, 0, 0, false, false};
const TwoBranchConductivity BenzeneK{-1.6846L, 1.052L, 562.16L, -0.00565L, 0.0000344935L, 6.9298e-8L};

const Extended TolueneN[12] = {0.96464L, -2.7855L,   0.86712L,  -0.1886L, 0.11804L,   0.00025181L,
                               0.57196L, -0.029287L, -0.43351L, -0.1254L, -0.028207L, 0.014076L};
const HelmholtzResidualModel TolueneResidual = NonPolarShortForm(TolueneN);
const Extended TolueneR = 8.31451L, TolueneTc = 591.75L;
const HelmholtzIdealModel TolueneIdeal =
    PlanckEinsteinIdeal(5591.9473986099999996L / (TolueneR * TolueneTc), 29.29512378L / TolueneR, 3,
                        {1.6994L, 8.0577L, 17.059L, 8.4567L, 8.6423L}, {190, 797, 1619, 3072, 7915}, TolueneTc);
const AncillaryFit TolueneLiquid{
    1.0L / 3, {-0.1122632L, 2.609414L, -1.185613L, 1.507491L}, {0, 1, 2, 3}, 0, 0, false, true, true};
const AncillaryFit TolueneVapour{
    1, {-0.2755946L, -18.44475L, 73.68879L, -277.9159L, 452.463L, -326.3568L}, {0, 1, 2, 3, 4, 5}, 0, 0, false, false};
const TwoBranchConductivity TolueneK{-1.6735L, 0.9773L, 591.79L, -0.00776L, 0.000044905L, 6.4514e-8L};

// The cap keeps 1 - Tr from going negative, where a fractional power has no real value. Above Tc
// the fits therefore stay at their critical value: toluene at 600 K would have 1.014 and gets 1.
Extended ReducedT(Extended T, Extended Tc) { return std::min<Extended>(T / Tc, 1); }

// Per kilomole: the molar value 9.866 kJ/mol.
const TableFluidConstants BenzeneConstants{
    .ID = 125,
    .MW = 78.1118L,
    .R = 8.314472L,
    .TCC = 562.02L,
    .PCC = 4894,
    .VCC = 1 / (3.902L * 78.1118L),
    .Tf = 278.674L,
    .TCorrMin = 278.674L,
    .TCorrMax = 725,
    .PCorrMax = 500000,
    .TPlotLow = 300,
    .TPlotHigh = 600,
    .TSurTenMin = 278.68L,
    .TSurTenMax = 562.16L,
    .SurTenC = {0.07944L, 0, 0},
    .SurTenX = {1.2389L, 2.25L, 3.25L},
    .sigmaLJ = 5.349L,
    .ek = 412.3L,
    .DELTAH_Fusion = 9866,
    .ConCoef = {2, 325, 700, 0, 0, 0, 0, 263, 713, 0, 0, 0, 0},
    .VisCoef = {25, 287, 628, -15100, 25706, -0.89797L, 0, 285, 562, -10.4005L, 1181.5L, 0.014888L, -0.000013713L}};

// The coefficients -0.00776, 0.000044905 and 6.4514e-8 in ConCoef also stand in TolueneK, so a new
// conductivity fit has to be entered in both places.
const TableFluidConstants TolueneConstants{
    .ID = 91,
    .MW = 92.138L,
    .R = TolueneR,
    .TCC = TolueneTc,
    .PCC = 4126.3L,
    .VCC = 0.0034247748210555156L,
    .Tf = 178.18L,
    .TCorrMin = 178.18L,
    .TCorrMax = 700,
    .PCorrMax = 500000,
    .TPlotLow = 250,
    .TPlotHigh = 650,
    .TSurTenMin = 178,
    .TSurTenMax = 591.75L,
    .SurTenC = {0.0689L, 0, 0},
    .SurTenX = {1.29L, 2.25L, 3.25L},
    .DipoleV = 0.36L,
    .sigmaLJ = 2.641L,
    .ek = 809.1L,
    .DELTAH_Fusion = 6636,
    .ConCoef = {2, 350, 800, -0.00776L, 0.000044905L, 6.4514e-8L, 0, 178, 562, -1.6735L, -0.001054156L, 6.665454e-7L,
                0},
    .VisCoef = {25, 270, 600, 178700, 23566, -0.93508L, 0, 200, 592, -8.1649L, 810.68L, 0.010454L, -0.000010488L}};

}  // namespace

// Setup is called from this body and not from the base constructor, so a virtual call made during
// it already reaches the overrides of this class.
Benzene::Benzene()
    : TwoBranchConductivityFluid(BenzeneResidual, &BenzeneIdeal, NoFit, BenzeneLiquid, Unrefined, BenzeneK) {
  Setup(BenzeneConstants);
}

Extended Benzene::PSatFit(Extended T) {
  const Extended Tr = ReducedT(T, TCC);
  const Extended a = RealPower(1 - Tr, 1.7L);
  // The fit is in bar and the 100 turns it into kPa. At Tr = 1 the a terms vanish and the exponent
  // is about 3.893, giving about 4906 kPa against a PCC of 4894. The cube of a amounts to a power
  // of 5.1.
  return 100 * std::exp(25.5317789L - 23.9127765L * Tr + 20.35674L * Tr * Tr - 6.94750698L * Tr * Tr * Tr +
                        4.81585526L * a + 2.66217588L * a * a * a - 11.1351192L / Tr);
}

Extended Benzene::VapourEstimate(Extended T) {
  const Extended t3 = RealPower(1 - ReducedT(T, TCC), 1.0L / 3);
  // Polynomial in the cube root of 1 - Tr, scaled by the critical density. At the critical point
  // t3 is 0 and 1.0055 * 304.8 leaves about 306.5 kg/m3.
  return (1.00553982L + t3 * (-1.50808299L + t3 * (-2.19833L + t3 * (4.61085813L - 1.83314981L * t3)))) / VCC;
}

Toluene::Toluene()
    : TwoBranchConductivityFluid(TolueneResidual, &TolueneIdeal, NoFit, TolueneLiquid, TolueneVapour, TolueneK) {
  Setup(TolueneConstants);
}

Extended Toluene::PSatFit(Extended T) {
  const Extended Tr = ReducedT(T, TCC);
  // Dividing the nested cubic by Tr turns its constant into the 1 / Tr term. At Tr = 1 the
  // exponent is about 0.005, so the curve ends about half a percent above PCC.
  return PCC * std::exp((-10.09271L + Tr * (19.189L + Tr * (-15.36683L + 6.275659L * Tr))) / Tr);
}
