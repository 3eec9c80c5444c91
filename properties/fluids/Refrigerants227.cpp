/*
 * Supplies R227ea and RC318 with the models, saturation fits and constants that
 * HelmholtzTableFluid works from. Each constructor passes the models and fits to the base and then
 * calls Setup with its constants. RC318 relies on fit tables for its vapour pressure and both
 * densities, while R227ea has a table for the liquid only and overrides PSatFit and VapourEstimate
 * with its own polynomials.
 */
#include "properties/fluids/Refrigerants227.h"

#include <algorithm>
#include <cmath>

#include "properties/fluids/Pentanes.h"

namespace {

// Holds coefficients only; PolarShortForm supplies the exponents, so a value's position decides
// which term it belongs to.
const Extended R227eaN[12] = {1.2217L,  -3.1716L,   0.59736L, 0.087591L,  0.00024901L, 0.61371L,
                              0.84383L, -0.018377L, -0.4565L, -0.035079L, -0.13829L,   -0.018791L};
const HelmholtzResidualModel R227eaResidual = PolarShortForm(R227eaN);
const Extended R227eaR = 8.314472L, R227eaTc = 375.95L;
// Dividing by R Tc and by R makes the two integration constants dimensionless, about 1.336 and
// 3.214. R227eaR and R227eaTc must be defined above this line, because objects in one unit are
// initialised from top to bottom.
const HelmholtzIdealModel R227eaIdeal = PlanckEinsteinIdeal(4175.660199L / (R227eaR * R227eaTc), 26.723725L / R227eaR,
                                                            3, {5.2417L, 12.419L, 6.5306L}, {254, 804, 1958}, R227eaTc);
const AncillaryFit NoFit{};
// The listed exponents are multiples of the first value: with 1/3, the entry 2 means theta^(2/3).
const AncillaryFit R227eaLiquid{1.0L / 3,
                                {0.000005L, 2.543521L, -2.136544L, 4.390753L, 0.5796867L, -7.129518L, 4.914721L},
                                {0, 1, 2, 3, 4, 5, 6},
                                0,
                                0,
                                false,
                                true,
                                true};
// Left empty because R227ea overrides VapourEstimate.
const AncillaryFit R227eaVapour{1, {}, {}, 0, 0, false, false};

// Entries 17 to 19 repeat the first three with the opposite sign, so a change to one of a pair
// needs the same change to the other.
const Extended RC318N[22] = {-1.04729119796L,  1.38034128822L,    -0.333625769594L, 1.09415569278L,   -2.68265237178L,
                             1.73403063905L,   -1.63611246876L,   0.304834499143L,  0.102771551787L,  -0.0232367895587L,
                             0.166151957803L,  -0.0250103914479L, 0.0935680977639L, 0.0431929127445L, -0.133439845861L,
                             0.0255416632165L, 1.04729119796L,    -1.38034128822L,  0.333625769594L,  -0.510485781618L,
                             1.81840728111L,   -1.3853089397L};
const HelmholtzResidualModel RC318Residual = IntegerExponentForm(RC318N, 0.99943992L);
const Extended RC318MW = 200.04L;
// The molar critical density 3.09938 times RC318MW is 620 kg/m3, so the volume passed here is
// 1/620. It equals VCC in RC318Constants, and 8.31451 and 388.38 recur there as R and TCC; keep
// them in step.
const HelmholtzIdealModel RC318Ideal =
    Cp0PolynomialIdeal({0.121L, 0.002903L, -0.0000025327L, 7.7191e-10L}, RC318MW, 8.31451L, 388.38L,
                       1 / (3.09938L * RC318MW), 273.15L, 1, 63304.96671L, 325.3113813L);
const AncillaryFit RC318PSat{0.5L, {-7.736884L, 2.043795L, -1.577618L, -3.893301L}, {2, 3, 4, 7}, 0, 0, true};
const AncillaryFit RC318Liquid{1.0L / 3, {1.832747L, 0.7432422L, 0.5716629L}, {1, 2, 9}};
const AncillaryFit RC318Vapour{1.0L / 3, {-2.043095L, 21.80264L, -98.95039L, 168.1172L, -112.7954L}, {0, 1, 2, 3, 4}};

// No temperature range: its transport is never available.
const TableFluidConstants R227eaConstants{
    .ID = 93,
    .MW = 170.02886L,
    .R = R227eaR,
    .TCC = R227eaTc,
    .PCC = 2999,
    .VCC = 1 / (3.37L * 170.02886L),
    .Tf = 146.35L,
    .TCorrMin = 146.35L,
    .TCorrMax = 475,
    .PCorrMax = 60000,
    .TPlotLow = 250,
    .TPlotHigh = 400,
    .TSurTenMin = 146.35L,
    .TSurTenMax = 375.95L,
    .SurTenC = {0.048731L, 0.016959L, -0.023732L},
    .SurTenX = {1.26L, 1.76L, 2.26L},
    .DipoleV = 1.456L,
    .sigmaLJ = 5.747L,
    .ek = 289.3L,
    .DELTAH_Fusion = -999,
    .ConCoef = {2, -1, -1, -0.00776L, 0.000044905L, 6.4514e-8L, 0, -1, -1, -1.6735L, -0.001054156L, 6.665454e-7L, 0},
    .VisCoef = {25, -1, -1, 178700, 23566, -0.93508L, 0, -1, -1, -8.1649L, 810.68L, 0.010454L, -0.000010488L}};

const TableFluidConstants RC318Constants{
    .ID = 62,
    .MW = RC318MW,
    .R = 8.31451L,
    .TCC = 388.38L,
    .PCC = 2777.5L,
    .VCC = 1 / (3.09938L * RC318MW),
    .Tf = 233.35L,
    .TCorrMin = 233.5L,
    .TCorrMax = 623,
    .PCorrMax = 60000,
    .TPlotLow = 260,
    .TPlotHigh = 450,
    .TSurTenMin = 233.5L,
    .TSurTenMax = 388.38L,
    .SurTenC = {0.047095L, 0, 0},
    .SurTenX = {1.1725L, 1, 1},
    .DipoleV = 0.14L,
    .sigmaLJ = 5.947L,
    .ek = 299.76L,
    .DELTAH_Fusion = 2770,
    .ConCoef = {2, 233, 575, -0.00830294L, 0.00006877231L, 0, 0, 230, 360, 0.1404283L, -0.0001724551L, -2.612388e-7L,
                0},
    .VisCoef = {21, 232, 575, 246032.9L, 37866.96L, 0, 0, 290, 375, 4024.914L, -19.95172L, 0.02521645L, 0}};

}  // namespace

R227ea::R227ea() : HelmholtzTableFluid(R227eaResidual, &R227eaIdeal, NoFit, R227eaLiquid, R227eaVapour) {
  // In the constructor body the object is already an R227ea, so virtual calls made from Setup
  // reach the overrides below.
  Setup(R227eaConstants);
}

Extended R227ea::PSatFit(Extended T) {
  // Capping Tr at 1 holds the pressure constant above TCC. There the polynomial sums to -0.00352,
  // so the fit ends at about 2988.5, just under PCC = 2999.
  const Extended Tr = std::min<Extended>(T / TCC, 1);
  const Extended s = -11.74548L + Tr * (24.58263L + Tr * (-23.77246L + Tr * (13.35308L - 2.42129L * Tr)));
  return std::min(PCC, PCC * std::exp(s / Tr));
}

Extended R227ea::VapourEstimate(Extended T) {
  const Extended theta = 1 - std::min<Extended>(T / TCC, 1);
  const Extended g[5] = {-21.95695L, 102.6547L, -390.5813L, 639.6224L, -447.9868L};
  Extended s = 0;
  // Each pass adds a coefficient and then multiplies by theta, giving g[0] theta + g[1] theta^2 +
  // ... + g[4] theta^5. With no constant term, s is 0 at and above TCC and the estimate is
  // exp(6.178812), about 482 kg/m3.
  for (int i = 4; i >= 0; --i) s = (s + g[i]) * theta;
  return std::exp(6.178812L + s);
}

RC318::RC318() : HelmholtzTableFluid(RC318Residual, &RC318Ideal, RC318PSat, RC318Liquid, RC318Vapour) {
  Setup(RC318Constants);
}
