/*
 * Models fluorine, methanol and carbonyl sulfide as table fluids by feeding coefficients to a
 * shared Helmholtz base class. The residual and ideal models, saturation fits and constants are
 * namespace constants, built during static initialisation, so a fluid object must not be created
 * before that has run. The constructors hand these models and fits to the base and then call Setup
 * with the constants. Where a fluid's curve has a different form from the common fit, its class
 * computes it in a method of its own, and these methods read TCC, PCC, VCC and MW.
 */
#include "properties/fluids/FluorineMethanol.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "properties/fluids/Pentanes.h"

namespace {

// ---- Fluorine ----

HelmholtzResidualModel FluorineModel() {
  // The four arrays run in parallel: index 28 gives -5.479e-10 * delta^4 * tau^30 with n = 2.
  // Reordering one means reordering all.
  const Extended N[31] = {1.51144749736L,      -2.98666288409L,  3.29644905098L,    -2.98458624201L,
                          -2.28688966459L,     -1.094921934L,    3.04775277572L,    0.115689564208L,
                          -1.16100171627L,     0.295656394476L,  0.0711482542928L,  -0.00171363832155L,
                          0.000665317955515L,  5.06026676251L,   -6.2926843544L,    6.17784808739L,
                          -1.55366191788L,     -2.87170687343L,  3.17214480494L,    -2.67969025215L,
                          2.71865479252L,      -1.07191065039L,  1.26597342291L,    -0.706244695489L,
                          0.268707888826L,     0.0527251190274L, 0.0544411481926L,  0.000228949994105L,
                          -5.47908264304e-10L, -0.096427322495L, 0.000368084486225L};
  const int d[31] = {1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 8, 9, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 7, 8, 12, 4, 6, 6};
  const Extended t[31] = {0, 0.5L, 1.5L, 2, 0.5L, 1, 0.5L, 2, 0.5L, 1, 0, 0.5L, 0,  1,  3, 4,
                          5, 1,    4,    5, 1,    3, 5,    4, 4,    1, 1, 5,    30, 20, 25};
  const int n[31] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3};
  // The density factor in the exponent is n * scale * delta^2, with scale about 1.0781. The first
  // 13 terms have n = 0, which turns the exponential into 1 and leaves plain polynomials, although
  // the delta power 2 is still passed.
  const Extended scale = 1.0383171848L * 1.0383171848L;
  HelmholtzResidualModel m;
  for (int i = 0; i < 31; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], n[i] * scale, 2));
  return m;
}
const HelmholtzResidualModel FluorineResidual = FluorineModel();
HelmholtzIdealModel FluorineIdealModel() {
  // The closing 1 leaves the exponent 8.9057501 as it is, since it is already divided by the
  // critical temperature.
  HelmholtzIdealModel m = PlanckEinsteinIdeal(-6.70601406L, 10.00615128L, 2.5011231L, {1.012767L}, {8.9057501L}, 1);
  // The powers of tau, here -4, -3 and 2, have no place among the arguments of
  // PlanckEinsteinIdeal, so they are appended to its result.
  m.Terms.push_back({IdealKind::PowerTau, 0.0000030717001L, -4});
  m.Terms.push_back({IdealKind::PowerTau, -0.000052985762L, -3});
  m.Terms.push_back({IdealKind::PowerTau, 0.000036884682L, 2});
  return m;
}
const HelmholtzIdealModel FluorineIdeal = FluorineIdealModel();
// Carries no coefficients. It fills the slots whose curve the class computes itself: PSatFit of
// fluorine and methanol, and LiquidEstimate of fluorine.
const AncillaryFit Refined{};
// Also without coefficients, but with both closing flags switched off; fluorine's vapour slot
// takes it, beside VapourEstimate.
const AncillaryFit Unrefined{1, {}, {}, 0, 0, false, false};

// ---- Methanol ----

HelmholtzResidualModel MethanolModel() {
  // N, d, t and c run in parallel. The first 17 entries have c = 0 and are polynomials; the others
  // are damped by exp(-(ds delta)^c) with c of 2, 4 or 6.
  const Extended N[36] = {-2.80062505988L,      12.5636372418L,       -13.0310563173L,   3.2659313406L,
                          -4.11425343805L,      3.46397741254L,       -0.083644396759L,  -0.369240098923L,
                          0.00313180842152L,    0.603201474111L,      -0.231158593638L,  0.106114844945L,
                          -0.0792228164995L,    -0.0000422419150975L, 0.00758196739214L, -0.0000244617434701L,
                          0.00000115080328802L, -12.5099747447L,      27.0392835391L,    -21.2070717086L,
                          6.3279947227L,        14.3687921636L,       -28.7450766617L,   18.5397216068L,
                          -3.88720372879L,      -4.16602487963L,      5.29665875982L,    0.509360272812L,
                          -3.30257604839L,      -0.311045210826L,     0.273460830583L,   0.518916583979L,
                          -0.00227570803104L,   0.0211658196182L,     -0.0114335123221L, 0.00249860798459L};
  const int d[36] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 1,
                     1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 5, 5, 5, 6, 9, 6, 6, 4};
  const int t[36] = {0, 1, 2, 3, 1, 2, 3, 4, 6, 0, 3, 4, 0, 7, 1, 6, 7,  1,
                     2, 3, 4, 1, 2, 3, 5, 1, 2, 1, 2, 4, 5, 2, 5, 9, 14, 19};
  const int c[36] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2,
                     2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 6};
  // Factors that rescale delta and tau inside the exponentials. The powers delta^d and tau^t in
  // front are used unscaled.
  const Extended ds = 1.00863030999L, ts = 0.998480657603L;
  HelmholtzResidualModel m;
  // For c = 0 the factor must be 0: pow(ds, 0) would be 1, and exp(-1) would shrink each
  // polynomial term to 37 percent. For c = 2 it is about 1.0173, for c = 4 about 1.0350.
  for (int i = 0; i < 36; ++i)
    m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], c[i] > 0 ? std::pow(ds, c[i]) : 0, c[i]));
  // N delta^d exp(alpha ts tau - beta - (gamma ds delta)^m).
  struct Row {
    Extended n;
    int d;
    Extended alpha, beta, gamma;
    int m;
  };
  const Row rows[8] = {{-8.19291988442L, 1, 3.9L, 6, 2, 2},   {0.478601004557L, 1, 3.9L, 6, 2, 3},
                       {-0.444161392885L, 1, 3.9L, 6, 3, 2},  {0.17962181041L, 1, 3.9L, 6, 3, 4},
                       {-0.687602278259L, 1, 3.9L, 6, 4, 2},  {2.40459848295L, 3, 23.1L, 25, 3, 3},
                       {-6.88463987466L, 3, 23.1L, 25, 4, 2}, {1.13992982501L, 3, 23.1L, 25, 4, 4}};
  for (const Row& r : rows) {
    // exp(-beta) is constant, so it is folded into the coefficient: the first row becomes -8.1929
    // * exp(-6), about -0.0203, with a density factor of (2 ds)^2, about 4.069.
    HelmholtzTerm term = DeltaExponentialTerm(r.n * std::exp(-r.beta), r.d, 0, std::pow(r.gamma * ds, r.m), r.m);
    // h is subtracted in the exponent, so the minus sign here yields the growing +alpha ts tau,
    // 3.894 tau for the first row. With m = 1 it is linear in tau.
    term.h = -r.alpha * ts;
    term.m = 1;
    m.Terms.push_back(term);
  }
  return m;
}
const HelmholtzResidualModel MethanolResidual = MethanolModel();
// Weights and exponents pair up by position, seven of each, and some weights are negative. The
// exponents are already reduced, hence the closing 1.
const HelmholtzIdealModel MethanolIdeal = PlanckEinsteinIdeal(
    -2.39910683L, 7.41125248L, 2.9007911885L,
    {10.9926773951L, 18.3368299465L, -16.3660043791L, -6.22323476219L, 2.80353628228L, 1.07780989422L, 0.9696569702L},
    {4.11978538315L, 3.26499998052L, 3.76946349682L, 2.93149354474L, 8.22555789084L, 10.3162789084L, 0.532489267209L},
    1);
// Coefficients and powers pair up by position, so both lists must keep the same length, here and
// in the vapour fit.
const AncillaryFit MethanolLiquid{
    1.0L / 3, {1.8145364L, 1.2703194L, -1.0182657L, 2.756272L, -1.8958692L}, {1, 2, 4, 11, 13}};
const AncillaryFit MethanolVapour{1.0L / 3,
                                  {-9.74320519L, 62.7207077L, -711.162934L, -12873.2378L, 9540.90636L, -80622.9292L,
                                   89038.0974L, -26882.7787L, 15339.2797L, -13918.6128L, -8774.28382L, 9258.53159L},
                                  {0.5L, 1, 2, 3.5L, 4.5L, 7.5L, 8, 10.5L, 15, 18, 45, 63},
                                  -7361.56195L};

// ---- carbonyl sulfide ----

const Extended CarbonylSulfideN[12] = {0.94374L, -2.5348L,   0.59058L,  -0.021488L, 0.082083L,  0.00024689L,
                                       0.21226L, -0.041251L, -0.22333L, -0.050828L, -0.028333L, 0.016983L};
// Just the twelve coefficients are passed; the powers belonging to them come from
// NonPolarShortForm, so their order must stay as it is.
const HelmholtzResidualModel CarbonylSulfideResidual = NonPolarShortForm(CarbonylSulfideN);
// Unlike the other two fluids, the exponents are temperatures in kelvin, so the critical
// temperature goes along to reduce them: 768 / 378.77 is about 2.03.
const HelmholtzIdealModel CarbonylSulfideIdeal = PlanckEinsteinIdeal(
    3.7349245016L, -3.6587449805L, 2.5L, {2.1651L, 0.93456L, 1.0623L, 0.34269L}, {768, 1363, 3175, 12829}, 378.77L);
const AncillaryFit CarbonylSulfidePSat = ShortPSat({-6.519399L, 1.569714L, -1.345895L, -2.07816L});
const AncillaryFit CarbonylSulfideLiquid = ShortLiquid({0.922357L, 0.9445931L, 1.416177L, -0.005754686L, 0.2440624L});
const AncillaryFit CarbonylSulfideVapour =
    ShortVapour({0.7428009L, -599.5839L, -2.033498L, -11.18721L, -38.69324L, -4.667124L});

// The cap at 1 keeps 1 - Tr and 1 / Tr - 1 from going negative above the critical point, where the
// roots in the fits would fail. Methanol at 600 K thus gets Tr = 1 and a saturation pressure of
// PCC.
Extended ReducedT(Extended T, Extended Tc) { return std::min<Extended>(T / Tc, 1); }

// Pressures are in kPa and VCC is the reciprocal of the critical density in kg/m3.
// Fluorine::Viscosity repeats sigmaLJ and ek as literals, so a change here has to be made there
// too.
const TableFluidConstants FluorineConstants{.ID = 90,
                                       .MW = 37.99681L,
                                       .R = 8.31448L,
                                       .TCC = 144.414L,
                                       .PCC = 5239.52L,
                                       .VCC = 1.0L / 592.864L,
                                       .Tf = 53.481L,
                                       .TCorrMin = 53.481L,
                                       .TCorrMax = 300,
                                       .PCorrMax = 20000,
                                       .TPlotLow = 60,
                                       .TPlotHigh = 200,
                                       .TSurTenMin = 53.481L,
                                       .TSurTenMax = 144.414L,
                                       .SurTenC = {0.0409L, 0, 0},
                                       .SurTenX = {1.26L, 0, 0},
                                       .sigmaLJ = 3.357L,
                                       .ek = 112.6L,
                                       .DELTAH_Fusion = 510};

// The surface tension range ends at 512.6 K, a little below the TCC of 513.38 K that the equation
// of state uses.
const TableFluidConstants MethanolConstants{
    .ID = 64,
    .MW = 32.04216L,
    .R = 8.31448L,
    .TCC = 513.38L,
    .PCC = 8103.5L,
    .VCC = 1.0L / 281.496L,
    .Tf = 175.61L,
    .TCorrMin = 175.61L,
    .TCorrMax = 570,
    .PCorrMax = 800000,
    .TPlotLow = 200,
    .TPlotHigh = 550,
    .TSurTenMin = 176,
    .TSurTenMax = 512.6L,
    .SurTenC = {0.1226257L, -0.1994044L, 0.1533744L},
    .SurTenX = {1.25L, 2.25L, 3.25L},
    .DipoleV = 1.7L,
    .sigmaLJ = 3.626L,
    .ek = 481.8L,
    .DELTAH_Fusion = 3180,
    .ConCoef = {2, 280, 600, 0.0256L, -0.000149L, 4.864e-7L, -2.76e-10L, 290, 350, 0.2207L, -0.000075L, 0, 0},
    .VisCoef = {21, 0, 0, 246032.9L, 37866.96L, 0, 0, -999, 350, 0, -0.000075L, 0.02521645L, 0}};

// The critical density is known per mole, so VCC multiplies 7.41 by the molar mass first: 1 /
// 445.16, about 0.002246 m3/kg.
const TableFluidConstants CarbonylSulfideConstants{.ID = 139,
                                              .MW = 60.0751L,
                                              .R = 8.314472L,
                                              .TCC = 378.77L,
                                              .PCC = 6370,
                                              .VCC = 1 / (7.41L * 60.0751L),
                                              .Tf = 134.3L,
                                              .TCorrMin = 134.3L,
                                              .TCorrMax = 550,
                                              .PCorrMax = 50000,
                                              .TPlotLow = 220,
                                              .TPlotHigh = 600,
                                              .TSurTenMin = 134.3L,
                                              .TSurTenMax = 378.77L,
                                              .SurTenC = {0.07596L, 0, 0},
                                              .SurTenX = {1.466L, 1.76L, 2.26L},
                                              .DipoleV = 0.71L,
                                              .sigmaLJ = 4.13L,
                                              .ek = 336,
                                              .DELTAH_Fusion = 4728,
                                              .ConCoef = {2.1L, 220, 1300, -0.00452L, 0.000063569L, -5.6376e-9L, 0,
                                                          134.3L, 378.77L, -1.5784L, 0.9882L, 378.77L, 0},
                                              .VisCoef = {25, 134.3L, 1000, -1149000, 49840, -9.9991L, 0, 134.3L,
                                                          378.77L, -5.7939L, 309.12L, 0.0070546L, -0.000013233L}};

}  // namespace

// The three fits go in the order saturation pressure, liquid, vapour.
Fluorine::Fluorine() : HelmholtzTableFluid(FluorineResidual, &FluorineIdeal, Refined, Refined, Unrefined) {
  Setup(FluorineConstants);
}

// ln(P / PCC) is a cubic in Tr divided by Tr. At and above TCC the cubic sums to -0.0013, which
// gives about 5232.7 kPa.
Extended Fluorine::PSatFit(Extended T) {
  const Extended Tr = ReducedT(T, TCC);
  return PCC * std::exp((-6.886775L + Tr * (10.70305L + Tr * (-6.727561L + 2.909978L * Tr))) / Tr);
}

// Density in kg/m3 as a cubic in the cube root of 1 - Tr: 592.4 at the critical point, about 1588
// at Tr = 0.5.
Extended Fluorine::LiquidEstimate(Extended T) {
  const Extended t3 = RealPower(1 - ReducedT(T, TCC), 1.0L / 3);
  return 592.3652L + t3 * (780.1789L + t3 * (591.2238L + 8.702063L * t3));
}

// The polynomial gives the logarithm of the density, so the estimate stays positive however thin
// the vapour gets: about 1.09 kg/m3 at Tr = 0.5.
Extended Fluorine::VapourEstimate(Extended T) {
  const Extended Tr = ReducedT(T, TCC);
  const Extended t3 = RealPower(1 - Tr, 1.0L / 3);
  return std::exp((6.390446L + t3 * (-2.577222L + t3 * (1.677335L - 10.72073L * t3))) / Tr);
}

Extended Fluorine::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  // T, v and x are uninitialised until TransportFrame fills them, so a false return has to end the
  // method before they are read.
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  // Liquid and two-phase states are refused, while x = 1 passes; Conductivity refuses that value
  // as well.
  if (x < 1) {
    SetError(215, {"Liquid viscosity"});
    return -999;
  }
  // Reduced density on either basis.
  const Extended rhor = VCC / v;
  const Extended Ts = T / 112.6L;
  // Collision integral of the Lennard-Jones gas, about 1.074 at 300 K, where Ts is 2.664. It leads
  // to a dilute-gas mu0 of about 235 micropoise.
  const Extended omega =
      1.16145L / RealPower(Ts, 0.14874L) + 0.52487L / std::exp(0.7732L * Ts) + 2.16178L / std::exp(2.43787L * Ts);
  const Extended mu0 = 26.69L * std::sqrt(MW * T) / (3.357L * 3.357L * omega);
  // The dense-gas excess is (X^4 - 1) / xi. At the critical density X is 1.5277, which adds about
  // 166 micropoise to mu0.
  const Extended X = 1.023L + rhor * (0.23364L + rhor * (0.58533L + rhor * (-0.40758L + 0.093324L * rhor)));
  // This correlation wants the critical pressure in atmospheres, hence the division of the kPa
  // value by 101.3.
  const Extended xi = std::pow(TCC, 1.0L / 6) / (std::sqrt(MW) * std::pow(PCC / 101.3L, 2.0L / 3));
  // Both parts are in micropoise; 1e-7 turns the sum into Pa s, which must happen before the
  // conversion to user units.
  Extended mu = (mu0 + (IntegerPower(4, X) - 1) / xi) * 1e-7L;
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

Extended Fluorine::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  NIndVar = 2;
  if (x <= 1) {
    SetError(142, {"Conductivity"});
    return -999;
  }
  // A function of temperature alone, so density has no effect on the result: 300 K gives about
  // 0.0266 W/(m K).
  Extended k = -0.0003162393L + 0.0000971888L * T - 2.502347e-8L * T * T;
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkConductivity, k);
  return Delivered(k, "Conductivity");
}

Methanol::Methanol() : HelmholtzTableFluid(MethanolResidual, &MethanolIdeal, Refined, MethanolLiquid, MethanolVapour) {
  Setup(MethanolConstants);
}

// Tr * a^2 equals 1 - Tr, so the exponent vanishes at TCC and the curve ends exactly at PCC. At
// 337.6 K it gives about 99 kPa.
Extended Methanol::PSatFit(Extended T) {
  const Extended Tr = ReducedT(T, TCC);
  const Extended a = std::sqrt(1 / Tr - 1);
  const Extended a2 = a * a;
  return PCC * std::exp(Tr * a2 * (-8.8738823L + a * (2.3698322L + a * (-10.852598L - 0.12446396L * a))));
}

Extended Methanol::Viscosity(const PropInfoItems& Value) {
  Extended T = 0, rho = 0, P = 0;
  if (Checking) return -999;
  GetTrhoP("Viscosity", Value, T, rho, P);
  // Error 214 is let through here because the next test replaces it with error 142; other errors
  // return unchanged.
  if (ErrorNo > 0 && ErrorNo != 214) return -999;
  if (ErrorNo == 214 || EOSLastState[7] > 0) {
    // The pending 214 is cleared first so that 142 is the error the caller finds.
    ClearErrorState();
    SetError(142, {"Viscosity"});
    return -999;
  }
  // B is in kPa, like P, and the pressure factor is 1 at 101.3 kPa, leaving the pure temperature
  // curve. At 298.15 K x is 0, B is 79500 and mu about 5.46e-4 Pa s; 10000 kPa raises that by
  // about 5 percent.
  const Extended x = (T - 298.15L) / 25;
  const Extended B = 1000 * (79.5L + 38.5L * x), E = 0.441L + 0.239L * x;
  Extended mu = 8.203e-6L * std::exp(1251.4L / T) * std::pow((B + P) / (B + 101.3L), E);
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

// All three saturation curves come from coefficient fits, so this class needs no curve methods of
// its own here.
carbonylSulfide::carbonylSulfide()
    : HelmholtzTableFluid(CarbonylSulfideResidual, &CarbonylSulfideIdeal, CarbonylSulfidePSat, CarbonylSulfideLiquid,
                          CarbonylSulfideVapour) {
  Setup(CarbonylSulfideConstants);
}
