/*
 * Defines thirteen fluids almost wholly as data and creates them by substance number. For each
 * fluid there is a residual model, an ideal-gas model, fits for saturation pressure and densities,
 * and a table of constants. A small class passes the first parts to HelmholtzTableFluid and then
 * calls Setup with the constants; a few classes override a density estimate where their fit has
 * another form. The tables are namespace-scope objects built from one another in the order
 * written, so a definition must stay below what it uses, and fluids should be created only after
 * static initialisation.
 */
#include "properties/fluids/FluidGroupE.h"

#include <cmath>
#include <initializer_list>

#include "core/Numeric.h"
#include "properties/fluids/HelmholtzTableFluid.h"

namespace {

// The exponents shared by the saturation fits of several of these fluids.
const std::vector<Extended> PSatPowers{1, 1.5L, 2.5L, 5};
// Coefficients pair with these powers by position, and the order is not ascending: the first
// coefficient of a liquid list belongs to the power 12, the second to 0.33. Sorting this list
// would silently break the fits that use it.
const std::vector<Extended> LiquidPowers{12, 0.33L, 0.5L, 1.5L, 2.5L};
// The same holds here: the second coefficient of a vapour list goes with 13.9, which is why it can
// be large, such as -175.0645 for R161, and still add little at small theta.
const std::vector<Extended> VapourPowers{0.1L, 13.9L, 0.2L, 2.4L, 5.8L, 0.8L};

// N needs four coefficients, one for each entry of PSatPowers. N is moved, while the powers are
// copied from the shared list.
AncillaryFit ReducedPSat(std::vector<Extended> N) { return {1, std::move(N), PSatPowers, 0, 0, true}; }
// Sets the last flag to false, so that the density comes straight from the estimate. Fits written
// with plain braces, such as R1234zeLiquid, leave that flag at its default. The step scales the
// powers: 1/3 with k = 2 means theta^(2/3).
AncillaryFit Unrefined(Extended step, std::vector<Extended> c, std::vector<Extended> k) {
  return {step, std::move(c), std::move(k), 0, 0, false, false};
}

// The cp0-polynomial ideal part with a molar cp0 (kJ/kmol-K).
HelmholtzIdealModel MolarCp0Ideal(std::vector<Extended> c, Extended MW, Extended R, Extended Tc, Extended VCC,
                                  Extended T0, Extended P0, Extended h0, Extended s0) {
  // Division by kg/kmol turns kJ/kmol-K into kJ/kg-K; for siloxane 1 the first coefficient becomes
  // 51.894 / 162.37752 = 0.3196. The list is a copy, so the caller's numbers stay molar. h0 and s0
  // are passed on unscaled, in molar units.
  for (Extended& x : c) x /= MW;
  return Cp0PolynomialIdeal(c, MW, R, Tc, VCC, T0, P0, h0, s0);
}

// The decimal logarithm of 1000 as the liquid-viscosity correlations take it:
// their constant converts mPa-s to Pa-s.
const Extended Log1000 = std::log(1000.0L) / 2.3025851L;

// ---- Siloxanes ------------------------------------------------------------

const Extended Siloxane1MW = 162.37752L, Siloxane2MW = 296.61576L, Siloxane3MW = 236.531L;
// In kJ/kmol-K. With pressures in kPa and MW in kg/kmol, P MW / (R T) comes out directly in kg/m3.
const Extended SiloxaneR = 8.314472L;
const Extended Siloxane1Tc = 518.69997204L, Siloxane2Tc = 586.49127187L, Siloxane3Tc = 564.09L;
const Extended Siloxane1VCC = 1 / (1.87467076L * Siloxane1MW), Siloxane2VCC = 1 / (1.03512231L * Siloxane2MW);
// Subtracting about 3 from a decimal logarithm divides the viscosity by 1000: -3.3863 becomes
// -6.3863. The second constant serves siloxane 2 and is repeated in the table of siloxane 3.
const Extended SiloxaneL1 = -3.3863L - Log1000, SiloxaneL2 = 4.9229L - Log1000;

// Only the twelve coefficients differ between the siloxanes. The exponents come from
// NonPolarShortForm, so the order of the numbers must follow the terms of that form.
const Extended Siloxane1N[12] = {1.01686012L,   -2.19713029L, 0.75443188L,   -0.68003426L,
                                 0.19082162L,   0.0010530133L, 0.6284595L,    0.030903042L,
                                 -0.83948727L,  -0.20262381L,  -0.035131597L, 0.025902341L};
const Extended Siloxane2N[12] = {1.05392408L,  -2.22981918L,  0.77573923L,   -0.6937405L,
                                 0.18721557L,  0.0004219333L, 0.70301835L,   0.047851888L,
                                 -0.8025348L,  -0.18968872L,  -0.022211781L, 0.0060103354L};
const Extended Siloxane3N[12] = {1.19735372L,  -2.40380622L,   0.3256564L,    -0.19971259L,
                                 0.11206277L,  0.00015893999L, 0.51234323L,   -0.020660361L,
                                 -0.38978114L, -0.1186931L,    -0.037203537L, 0.018359984L};
const HelmholtzResidualModel Siloxane1Residual = NonPolarShortForm(Siloxane1N);
const HelmholtzResidualModel Siloxane2Residual = NonPolarShortForm(Siloxane2N);
const HelmholtzResidualModel Siloxane3Residual = NonPolarShortForm(Siloxane3N);

// Enthalpy h0 at 298.15 K; the reference density is the critical one, so P0
// makes delta0 = 1 and the R T0 of the pressure-volume work joins h0.
const HelmholtzIdealModel Siloxane1Ideal =
    MolarCp0Ideal({51.894L, 0.74134L, -0.000416L, 7e-8L}, Siloxane1MW, SiloxaneR, Siloxane1Tc, Siloxane1VCC,
                  298.15L, SiloxaneR * 298.15L / (Siloxane1VCC * Siloxane1MW),
                  34955.425L + SiloxaneR * 298.15L, 0);
const HelmholtzIdealModel Siloxane2Ideal =
    MolarCp0Ideal({-18.256L, 1.4272L, -0.0009902L, 3e-7L}, Siloxane2MW, SiloxaneR, Siloxane2Tc, Siloxane2VCC,
                  298.15L, SiloxaneR * 298.15L / (Siloxane2VCC * Siloxane2MW),
                  53051.78943L + SiloxaneR * 298.15L, 0);
// Unlike the other two, this one has five cp0 coefficients and an ordinary low-pressure reference
// state, 273 K and 1 kPa, so nothing is added to h0. The density there is 236.531 / (8.314472 *
// 273) = 0.104 kg/m3, and delta0 is about 0.0004 instead of 1.
const HelmholtzIdealModel Siloxane3Ideal =
    MolarCp0Ideal({298.0991L, -0.939L, 0.00561135L, -8.296264e-6L, 4.180745e-9L}, Siloxane3MW, SiloxaneR,
                  Siloxane3Tc, 0.003895L, 273, 1, -18514.59542447L, -35.150068L);

const AncillaryFit Siloxane1PSat = ReducedPSat({-7.338L, -0.3093L, 0.20125L, -13.455L});
const AncillaryFit Siloxane2PSat = ReducedPSat({-8.8952L, 2.5694L, -6.3275L, -3.5483L});
const AncillaryFit Siloxane3PSat = ReducedPSat({-8.6693L, 2.2965L, -4.4658L, -8.4529L});
// Holds no coefficients, as RackettSiloxane computes its liquid estimate without a sum. Only the
// default flags count: they let the estimate be refined.
const AncillaryFit Refined{};
// Also without coefficients, but with refinement off: Siloxane_3 uses the value of its own liquid
// formula as it stands.
const AncillaryFit AsEstimated = Unrefined(1, {}, {});
const AncillaryFit Siloxane1Vapour = Unrefined(1.0L / 3, {0.0635963184L, 2.08101298L, -3.93000721L, 7.73584312L, -5.33303712L}, {0, 1, 2, 3, 4});
// Compressibility factors, not densities. The power 0 gives the constant term, which alone remains
// at the critical temperature: 0.2636, close to PCC VCC MW / (R TCC) = 0.2639 of siloxane 2.
const AncillaryFit Siloxane23Vapour = Unrefined(1.0L / 3, {0.263617923L, 0.478724446L, 1.22938282L, 0.722332185L, -1.97796875L}, {0, 1, 2, 3, 4});

// The named fields must keep the order in which TableFluidConstants declares them, or the code
// does not compile. -999 stands for a value that is not available. In ConCoef and VisCoef the
// first number selects the form of the correlation; two groups follow, each a temperature range
// and four coefficients, the second group being the liquid's. The coefficients mean something only
// together with the form number, so change them as a set.
const TableFluidConstants Siloxane1Constants{
    .ID = 105, .MW = Siloxane1MW, .R = SiloxaneR, .TCC = Siloxane1Tc, .PCC = 1939.39L, .VCC = Siloxane1VCC,
    .Tf = 204.93L, .TCorrMin = 273, .TCorrMax = 673, .PCorrMax = 30000, .TPlotLow = 300, .TPlotHigh = 600,
    .TSurTenMin = 204.93L, .TSurTenMax = Siloxane1Tc, .SurTenC = {0.04566L, 0, 0}, .SurTenX = {1.272L, 2, 1},
    .DipoleV = 0.66L, .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = 11920,
    .ConCoef = {2.1L, 374, 1000, -0.00955L, 0.000066223L, 1.588e-8L, 0, 205, 492, -1.7621L, 0.9977L, Siloxane1Tc, 0},
    .VisCoef = {25, 205, 1000, -688000, 25931, -3.8932L, 0, 240, 519, SiloxaneL1, 574.18L, 0.0067648L, -9.7088e-6L}};
// The correlation range starts at 290.26 K, just above Tf, and the surface tension range a little
// higher, at 290.8 K. These limits are separate fields, so a change to Tf does not move them.
const TableFluidConstants Siloxane2Constants{
    .ID = 106, .MW = Siloxane2MW, .R = SiloxaneR, .TCC = Siloxane2Tc, .PCC = 1332, .VCC = Siloxane2VCC,
    .Tf = 290.25L, .TCorrMin = 290.26L, .TCorrMax = 673, .PCorrMax = 30000, .TPlotLow = 300, .TPlotHigh = 600,
    .TSurTenMin = 290.8L, .TSurTenMax = Siloxane2Tc, .SurTenC = {0.04293L, 0, 0}, .SurTenX = {1.2097L, 2, 1},
    .DipoleV = 0.66L, .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = 18000,
    .ConCoef = {2.1L, 448, 1000, -0.01415L, 0.000067033L, 3.7115e-9L, 0, 290.25L, 557, -1.8019L, 1.0388L, Siloxane2Tc,
                0},
    .VisCoef = {25, 290.8L, 1000, -856100, 24239, -3.2718L, 0, 290.25L, Siloxane2Tc, SiloxaneL2, -349.36L, -0.013404L,
                6.271e-6L}};
// No surface tension and no transport data.
const TableFluidConstants Siloxane3Constants{
    .ID = 127, .MW = Siloxane3MW, .R = SiloxaneR, .TCC = Siloxane3Tc, .PCC = 1415, .VCC = 0.003895L,
    .Tf = 187.2L, .TCorrMin = 273, .TCorrMax = 673, .PCorrMax = 30000, .TPlotLow = 300, .TPlotHigh = 600,
    .TSurTenMin = -999, .TSurTenMax = -999, .SurTenC = {0.04293L, 0, 0}, .SurTenX = {1.2097L, 2, 1},
    .DipoleV = 1.079L, .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = 18000,
    .ConCoef = {2.1L, -999, -999, -0.01415L, 0.000067033L, 3.7115e-9L, 0, -999, -999, -1.8019L, 1.0388L, Siloxane3Tc,
                0},
    .VisCoef = {25, -999, -999, -856100, 24239, -3.2718L, 0, -999, -999, SiloxaneL2, -349.36L, -0.013404L,
                6.271e-6L}};

// The vapour density from the saturation pressure and a compressibility
// factor fitted in theta^(1/3).
class SiloxaneFluid : public HelmholtzTableFluid {
 protected:
  // The compressibility fit takes the place of the vapour density fit in the base class, so
  // vapour_ holds Z here. A class derived from this one must keep the override below or bring its
  // own. The ideal part is handed on by address, so pass a lasting object, never a temporary.
  SiloxaneFluid(const HelmholtzResidualModel& res, const HelmholtzIdealModel& ideal, const AncillaryFit& psat,
                const AncillaryFit& liquid, const AncillaryFit& compressibility)
      : HelmholtzTableFluid(res, &ideal, psat, liquid, compressibility) {}
  // Solves P = Z rho R T / MW for rho, taking P from the fluid's own saturation fit. For
  // Siloxane_2 at TCC, with P = 1332 kPa and Z = 0.2636, this gives about 307.3 kg/m3, beside
  // 307.0 from 1/VCC.
  Extended VapourEstimate(Extended T) override {
    const Extended Z = AncillarySum(vapour_, T, TCC);
    return PSat(T, 1) * MW / (Z * R * T);
  }
};

// A Rackett liquid density, refined.
class RackettSiloxane : public SiloxaneFluid {
 protected:
  using SiloxaneFluid::SiloxaneFluid;
  Extended LiquidEstimate(Extended T) override {
    // The critical compressibility factor is computed from the constants rather than stored, so it
    // stays consistent with PCC, VCC and TCC. Siloxane 1 gives 1939.39 / (1.87467 * 8.314472 *
    // 518.7) = 0.2399.
    const Extended Zc = VCC * MW * PCC / (R * TCC);
    // At TCC the inner power is 0, so Zc^0 = 1 and the density is 1/VCC. At 300 K siloxane 1 has 1
    // - T/TCC = 0.4216, an exponent of 0.781 and a density of about 929 kg/m3, which is a starting
    // value. The inner power goes through RealPower because its base turns negative above TCC,
    // where std::pow with 2/7 would give NaN.
    return 1 / (VCC * std::pow(Zc, RealPower(1 - T / TCC, 2.0L / 7)));
  }
};

class Siloxane_1 : public RackettSiloxane {
 public:
  // Setup runs in the constructor body, after the base has received the models and fits. The
  // dynamic type is then already Siloxane_1, so a virtual call made there would reach the
  // estimates of this class and its bases.
  Siloxane_1() : RackettSiloxane(Siloxane1Residual, Siloxane1Ideal, Siloxane1PSat, Refined, Siloxane1Vapour) {
    Setup(Siloxane1Constants);
  }
};

class Siloxane_2 : public RackettSiloxane {
 public:
  Siloxane_2() : RackettSiloxane(Siloxane2Residual, Siloxane2Ideal, Siloxane2PSat, Refined, Siloxane23Vapour) {
    Setup(Siloxane2Constants);
  }
};

// Derives from SiloxaneFluid directly: it shares the vapour density from Z but replaces the
// Rackett form with a liquid fit that has constants of its own.
class Siloxane_3 : public SiloxaneFluid {
 public:
  Siloxane_3() : SiloxaneFluid(Siloxane3Residual, Siloxane3Ideal, Siloxane3PSat, AsEstimated, Siloxane23Vapour) {
    Setup(Siloxane3Constants);
  }

 protected:
  // 561.9 K belongs to this liquid fit; above it the fit's constant remains.
  Extended LiquidEstimate(Extended T) override {
    // At 300 K the inner term is 0.4661^0.3448 = 0.7686, the exponent 1.7686 and the density 92.34
    // / 0.1132 = about 816 kg/m3. From 561.9 K upward the exponent is 1 and the result stays at
    // 92.34 / 0.2917 = 316.6 kg/m3. That is not 1/VCC, so the estimate does not meet the critical
    // density.
    return MW * 0.3904L / std::pow(0.2917L, 1 + RealPower(1 - T / 561.9L, 0.3448L));
  }
};

// ---- R1234yf, R1234ze, R143m, R161 ------------------------------------------

const HelmholtzResidualModel R1234yfResidual = ResidualFromRows({
    {0.04592563L, 1, 4}, {1.546958L, 0.32L, 1}, {-2.355237L, 0.929L, 1}, {-0.4827835L, 0.94L, 2},
    {0.1758022L, 0.38L, 3}, {-1.210006L, 2.28L, 1, 2}, {-0.6177084L, 1.76L, 3, 2}, {0.6805262L, 0.97L, 2, 1},
    {-0.6968555L, 2.44L, 2, 2}, {-0.02695779L, 1.05L, 7, 1},
    {1.389966L, 1.4L, 1, 0, 1.02L, 1.42L, 1.13L, 0.712L},
    {-0.4777136L, 3, 1, 0, 1.336L, 2.31L, 0.67L, 0.91L},
    // eta 1.055: with 1.005 the saturation pressure falls 2.5 to 3.5 % below
    // the fluid's own vapour-pressure fit and p(TCC, 1/VCC) 2.3 % below PCC.
    {-0.1975184L, 3.5L, 3, 0, 1.055L, 0.89L, 0.46L, 0.677L},
    {-1.147646L, 1, 3, 0, 5.84L, 80, 1.28L, 0.718L},
    {0.0003428541L, 3.5L, 2, 0, 16.2L, 108, 1.2L, 1.64L},
});
// A row lists n, t, d, l, eta, beta, gamma, eps, and trailing zeros may be left out. Three numbers
// make a plain power term, and a fourth, l, adds the factor exp(-delta^l). Here five power terms
// are followed by twelve damped ones, without Gaussian terms. A t of 0, as in the eighth row,
// means that the term does not depend on temperature.
const HelmholtzResidualModel R1234zeResidual = ResidualFromRows({
    {8.5579765L, 0.66886L, 1}, {-9.4701332L, 0.83393L, 1}, {-0.25013623L, 1.6982L, 1}, {0.1378987L, 1.803L, 2},
    {0.012177113L, 0.36657L, 5}, {-0.14227996L, 3.8666L, 1, 1}, {0.10096648L, 1.0194L, 3, 1},
    {0.017504319L, 0, 5, 1}, {-0.017627303L, 1.1655L, 7, 1}, {-0.01470512L, 8.3101L, 1, 2},
    {0.37202269L, 6.1459L, 2, 2}, {-0.30138266L, 8.3495L, 2, 2}, {-0.092927274L, 6.0422L, 3, 2},
    {0.087051177L, 7.444L, 4, 2}, {0.01811377L, 15.433L, 2, 3}, {-0.016018424L, 21.543L, 3, 3},
    {0.005380986L, 15.499L, 5, 3},
});
// Row by row the same d and l as for R1234ze; only n and t differ.
const HelmholtzResidualModel R143mResidual = ResidualFromRows({
    {7.7715884L, 0.682L, 1}, {-8.704257L, 0.851L, 1}, {-0.28095049L, 1.84L, 1}, {0.14540153L, 1.87L, 2},
    {0.0092291277L, 0.353L, 5}, {-0.2141651L, 3.92L, 1, 1}, {0.099475155L, 1.14L, 3, 1},
    {0.023247135L, 0.104L, 5, 1}, {-0.012873573L, 1.19L, 7, 1}, {-0.057366549L, 6.58L, 1, 2},
    {0.3650465L, 6.73L, 2, 2}, {-0.25433763L, 7.99L, 2, 2}, {-0.090896436L, 7.31L, 3, 2},
    {0.083503619L, 7.45L, 4, 2}, {0.015477603L, 16.5L, 2, 3}, {-0.016641941L, 24.8L, 3, 3},
    {0.0052410163L, 10.5L, 5, 3},
});
// Five power terms, five with exp(-delta^l) and five Gaussian terms. The Gaussian rows carry an
// explicit 0 for l, because eta must be the fifth number of the row.
const HelmholtzResidualModel R161Residual = ResidualFromRows({
    {1.511L, 0.37L, 1}, {-2.3L, 0.97L, 1}, {-0.457L, 1.14L, 2}, {0.1683L, 0.744L, 3}, {0.04133L, 1, 4},
    {0.62187L, 1.26L, 2, 1}, {-0.0265L, 1, 7, 1}, {-1.03L, 1.8L, 1, 2}, {-0.285L, 3, 2, 2}, {-0.476L, 2.25L, 3, 2},
    {0.82L, 1, 1, 0, 0.96L, 2.7L, 0.9L, 0.683L}, {-0.3532L, 1.2L, 1, 0, 1.35L, 5.2L, 0.69L, 0.892L},
    {-0.116L, 5.3L, 3, 0, 1.26L, 3.9L, 0.67L, 0.785L}, {-0.0220583L, 1, 3, 0, 1.23L, 4.7L, 0.67L, 1.33L},
    {-1.63148L, 4, 3, 0, 16.8L, 413, 1.15L, 0.86L},
});

// The arguments are the factor of tau, the constant, the factor of ln tau, the v_k, the u_k and
// the temperature that scales the u_k. The third is v0 - 1, so 4.944 stands for 5.944. The u_k are
// in kelvins here, hence 367.85; R1234ze gives reduced u_k and so passes 1. Its factor of tau
// becomes -30.1327 + 4.5902 + 33.9213 = 8.3788 once the c u terms are added.
const HelmholtzIdealModel R1234yfIdeal =
    PlanckEinsteinIdeal(8.042605L, -12.837928L, 4.944L, {7.549L, 1.537L, 2.03L, 7.455L}, {718, 877, 4465, 1755}, 367.85L);
// c ln(exp(u tau) - 1) = c u tau + c ln(1 - exp(-u tau)).
const HelmholtzIdealModel R1234zeIdeal =
    PlanckEinsteinIdeal(-30.1326538L + 6.07536L * 0.75554L + 9.95795L * 3.40645L, -10.8724711L, 3,
                        {6.07536L, 9.95795L}, {0.75554L, 3.40645L}, 1);
// Named because the ideal part and the constants table both need them and must agree. The suffix
// in 465.0L matters: 1 / 465 in integers would be 0.
const Extended R143mMW = 100.04L, R143mR = 8.314472L, R143mTc = 377.921L, R143mVCC = 1 / 465.0L;
// Molar input throughout: the reference enthalpy and entropy are in kJ/kmol and kJ/kmol-K, and
// belong to 273.15 K and 256.64 kPa. For scale, 40617.6 / 100.04 is about 406 kJ/kg.
const HelmholtzIdealModel R143mIdeal = MolarCp0Ideal({20.37L, 0.2918L, -0.000195L, 4.65e-8L}, R143mMW, R143mR,
                                                     R143mTc, R143mVCC, 273.15L, 256.64L, 40617.6L, 174.758L);
const HelmholtzIdealModel R161Ideal =
    PlanckEinsteinIdeal(5.4788L, -6.9187L, 3, {2.059L, 9.253L, 6.088L}, {420, 1548, 3882}, 375.25L);

// Written with plain braces because its five powers differ from PSatPowers and because it fills
// the fifth field, which ReducedPSat sets to 0.
const AncillaryFit R1234yfPSat{1, {-7.486921L, 2.569836L, -9.835193L, -12.58742L, -32.23909L},
                               {1, 1.5L, 2, 3.5L, 5.5L}, 0, 2.427001e-7L};
const AncillaryFit R1234yfLiquid = Unrefined(1.0L / 3, {1.821411L, 0.5624936L, 0.34175L}, {1, 2, 3});
const AncillaryFit R1234yfVapour = Unrefined(
    1.0L / 3, {-0.3848769L, -24.50556L, 127.2274L, -351.1099L, 453.4633L, -235.7507L}, {1, 2, 3, 4, 5, 6});
const AncillaryFit R1234zePSat = ReducedPSat({-7.47787L, 1.36548L, -1.49704L, -6.72434L});
// Not made with Unrefined, unlike the other liquid fits of this group. With the step of 1/3 the
// last two powers are 4/3 and 3.
const AncillaryFit R1234zeLiquid{1.0L / 3, {2.08011L, -1.33802L, 5.87549L, -5.33744L, 3.55692L}, {1, 2, 3, 4, 9}};
// X - 1 of the vapour volume fit.
const AncillaryFit R1234zeVapour =
    Unrefined(1, {-334.427147L, -1379.04315L, 40.6826691L, 16615.5417L, -15840.9125L, 1447.40761L, -10357.521L,
                  3238856.51L, -995.4007L, 12304.0182L},
              {0.5L, 1, 1.0L / 3, 2.0L / 3, 2.0L / 3, 4.0L / 3, 5.5L, 11, 2.25L, 4.5L});
const AncillaryFit R143mPSat = ReducedPSat({-7.44314L, 1.69164L, -2.27778L, -4.094L});
const AncillaryFit R143mLiquid = Unrefined(1, {1.20552L, 1.33568L, 0.0981486L, 0.248917L}, {0.33L, 0.5L, 1.5L, 2.5L});
const AncillaryFit R143mVapour =
    Unrefined(1, {-3.02576L, -6.97239L, -20.2601L, -53.4441L}, {0.38L, 1.24L, 3.2L, 6.9L});
const AncillaryFit R161PSat = ReducedPSat({-7.139065L, 1.731613L, -1.95318L, -2.698969L});
const AncillaryFit R161Liquid = Unrefined(1, {3.187771L, 0.7545749L, 2.178787L, -1.025124L, 0.814193L}, LiquidPowers);
const AncillaryFit R161Vapour =
    Unrefined(1, {0.7151876L, -175.0645L, -2.07965L, -13.45005L, -45.74117L, -5.078172L}, VapourPowers);

// R is 8.3144 here and 8.314472 for some other fluids. It is a constant of the fluid's own table
// and enters the pressures computed from it, so do not replace these values with one common
// constant.
const TableFluidConstants R1234yfConstants{
    .ID = 129, .MW = 114.04159L, .R = 8.3144L, .TCC = 367.85L, .PCC = 3382.2L, .VCC = 1 / 475.55L, .Tf = 220,
    .TCorrMin = 220, .TCorrMax = 410, .PCorrMax = 30000, .TPlotLow = 240, .TPlotHigh = 400, .TSurTenMin = 243,
    .TSurTenMax = 367.85L, .SurTenC = {0.05983L, 0, 0}, .SurTenX = {1.37L, 1, 1}, .DipoleV = -999,
    .sigmaLJ = 5.017L, .ek = 292.11L, .DELTAH_Fusion = -999,
    .ConCoef = {2, 230, 700, -0.000692493L, 0.0000123122L, 8.17251e-8L, 1.85759e-15L, 230, 360, 0.0882285L,
                0.000268174L, -1.1579e-6L, 0},
    .VisCoef = {21, 230, 700, -115375, 40727.9L, -0.52096L, -0.00654044L, 230, 360, 5123.41L, -42.3339L, 0.123076L,
                -0.000123798L}};
// 486.0L keeps the division in floating point. VCC also scales the vapour estimate of this class,
// so a change here shifts that estimate too.
const TableFluidConstants R1234zeConstants{
    .ID = 109, .MW = 114.04L, .R = 8.3144L, .TCC = 382.51L, .PCC = 3632, .VCC = 1 / 486.0L, .Tf = 168.62L,
    .TCorrMin = 240, .TCorrMax = 420, .PCorrMax = 15000, .TPlotLow = 240, .TPlotHigh = 400, .TSurTenMin = 170,
    .TSurTenMax = 382.51L, .SurTenC = {0.06015L, 0, 0}, .SurTenX = {1.2596L, 1, 1}, .DipoleV = -999,
    .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = -999,
    .ConCoef = {2, 170, 400, -0.005930128L, 0.00004907161L, 1.149314e-15L, 0, 170, 382, 0.1698094L, -0.0002322437L,
                -2.948661e-7L, 0},
    .VisCoef = {22, 170, 400, -416170, 50684, -0.085507L, 0, 170, 382, -2706, 2235060, -604533000, 5.86701e10L}};
// No triple point: Ttriple reports that no value is available.
const TableFluidConstants R143mConstants{
    .ID = 130, .MW = R143mMW, .R = R143mR, .TCC = R143mTc, .PCC = 3635, .VCC = R143mVCC, .Tf = -999,
    .TCorrMin = 240, .TCorrMax = 420, .PCorrMax = 7200, .TPlotLow = 240, .TPlotHigh = 400, .TSurTenMin = 240,
    .TSurTenMax = R143mTc, .SurTenC = {0.06015L, 0, 0}, .SurTenX = {1.2596L, 1, 1}, .DipoleV = -999,
    .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = -999,
    .ConCoef = {2, 240, 450, -0.02312232L, 0.0001672565L, -1.543407e-7L, 0, 240, R143mTc, 0.0804L, 0.00047L,
                -1.56465e-6L, 0},
    .VisCoef = {21, 240, 450, -60589.96L, 38622.22L, -4.991085L, 0, 240, R143mTc, 2128.03L, -10.34724L, 0.01292202L,
                0}};
// TSurTenMin, -1, is greater than TSurTenMax, -999, so no temperature lies between the two limits.
// The molar mass appears twice, in MW and in VCC, and both have to change together; the critical
// density is 6.28 * 48.0595 = 301.8 kg/m3.
const TableFluidConstants R161Constants{
    .ID = 136, .MW = 48.0595L, .R = 8.314472L, .TCC = 375.25L, .PCC = 5010, .VCC = 1 / (6.28L * 48.0595L),
    .Tf = 130, .TCorrMin = 130, .TCorrMax = 450, .PCorrMax = 5000, .TPlotLow = 180, .TPlotHigh = 430,
    .TSurTenMin = -1, .TSurTenMax = -999, .SurTenC = {0.05413L, 0, 0}, .SurTenX = {1.117L, 2.25L, 3.25L},
    .DipoleV = -999, .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = -999,
    .ConCoef = {2.1L, 273, 1500, -0.00772L, 0.000067262L, 1.6128e-8L, 0, 130, 357, -1.5942L, 0.997L, 375.31L, 0},
    .VisCoef = {25, 235, 1000, -456900, 39509, -9.5177L, 0, 130, 375.25L, -8.4713L, 484.51L, 0.018733L,
                -0.000029742L}};

class R1234yf : public HelmholtzTableFluid {
 public:
  R1234yf() : HelmholtzTableFluid(R1234yfResidual, &R1234yfIdeal, R1234yfPSat, R1234yfLiquid, R1234yfVapour) {
    Setup(R1234yfConstants);
  }
};

// Needs its own vapour estimate because vapour_ holds the relative volume minus 1. At TCC the
// powers of theta are 0, so the volume is VCC and the density 486 kg/m3.
class R1234ze : public HelmholtzTableFluid {
 public:
  R1234ze() : HelmholtzTableFluid(R1234zeResidual, &R1234zeIdeal, R1234zePSat, R1234zeLiquid, R1234zeVapour) {
    Setup(R1234zeConstants);
  }

 protected:
  // The vapour fit is one of the specific volume.
  Extended VapourEstimate(Extended T) override { return 1 / (VCC * (1 + AncillarySum(vapour_, T, TCC))); }
};

class R143m : public HelmholtzTableFluid {
 public:
  R143m() : HelmholtzTableFluid(R143mResidual, &R143mIdeal, R143mPSat, R143mLiquid, R143mVapour) {
    Setup(R143mConstants);
  }
};

class R161 : public HelmholtzTableFluid {
 public:
  R161() : HelmholtzTableFluid(R161Residual, &R161Ideal, R161PSat, R161Liquid, R161Vapour) { Setup(R161Constants); }
};

// ---- Xylenes and ethylbenzene ----------------------------------------------

// The equation of one member of the family: the family's evaluators read the
// member's tables.
struct XyleneData {
  // The members are filled by position, without names. liquid and vapour have the same type, so
  // swapping them in a table would still compile.
  const HelmholtzResidualModel residual;
  // The fluid receives the address of this member, so XyleneData objects must outlive the fluids
  // made from them; the namespace-scope tables do.
  const HelmholtzIdealModel ideal;
  const AncillaryFit psat, liquid, vapour;
  const TableFluidConstants constants;
};

// Terms 1-7 power, 8-12 exp(-delta^l) with l = 2, 2, 1, 2, 1, 13-16 Gaussian.
HelmholtzResidualModel XyleneResidual(const Extended (&n)[16], const Extended (&t)[16], const Extended (&d)[16],
                                      const Extended (&eta)[4], const Extended (&beta)[4],
                                      const Extended (&gamma)[4], const Extended (&eps)[4]) {
  // Indexed from term 8, which is i = 7: term 10, with i = 9, gets l[2] = 1.
  const Extended l[5] = {2, 2, 1, 2, 1};
  HelmholtzResidualModel m;
  // The parameters are arrays of fixed size. A list with too many numbers does not compile, but a
  // short one is filled up with zeros unnoticed, so count the entries when editing. For o-xylene,
  // i = 7 gives n = -1.0909408, t = 2.766, d = 1, l = 2.
  for (int i = 0; i < 16; ++i) {
    ResidualTermRow r{n[i], t[i], d[i]};
    if (i >= 7 && i < 12) r.l = l[i - 7];
    // The last four terms take their shape numbers from i - 12: term 13 of o-xylene gets eta
    // 1.1723, beta 2.442, gamma 1.2655 and eps 0.552. Their l stays 0.
    if (i >= 12) {
      r.eta = eta[i - 12];
      r.beta = beta[i - 12];
      r.gamma = gamma[i - 12];
      r.eps = eps[i - 12];
    }
    // Each row is converted alone and its single term appended, which keeps the order of the
    // terms. Only Terms is taken over; other members of m keep their defaults.
    HelmholtzResidualModel one = ResidualFromRows({r});
    m.Terms.push_back(one.Terms[0]);
  }
  return m;
}

const Extended XyleneMW = 106.165L, XyleneR = 8.314472L;
// Each of these enters the ideal part, the constants and the transport coefficients of its fluid,
// so a change belongs here and not in the tables.
const Extended OXyleneTc = 630.259L, PXyleneTc = 616.168L, EthylbenzeneTc = 617.12L, MXyleneTc = 616.89L;

// Fills in what the family shares: the molar mass, R, a plot limit of 700 K, a lower correlation
// limit equal to Tf, and a surface tension that ends at Tc with one term. rhoc is in mol/dm3:
// 2.6845 * 106.165 = 285 kg/m3, so VCC is 0.003509. Many neighbouring parameters are plain
// numbers, so the compiler does not notice two that are exchanged.
TableFluidConstants XyleneConstants(Integer id, Extended Tc, Extended PCC, Extended rhoc, Extended Tf, Extended TCorrMax,
                               Extended PCorrMax, Extended TPlotLow, Extended TSurTenMin, Extended SurTenC0,
                               Extended SurTenX0, Extended dipole, Extended sigma, Extended ek, Extended fusion,
                               std::vector<Extended> con, std::vector<Extended> vis) {
  return {.ID = id, .MW = XyleneMW, .R = XyleneR, .TCC = Tc, .PCC = PCC, .VCC = 1 / (rhoc * XyleneMW), .Tf = Tf,
          .TCorrMin = Tf, .TCorrMax = TCorrMax, .PCorrMax = PCorrMax, .TPlotLow = TPlotLow, .TPlotHigh = 700,
          .TSurTenMin = TSurTenMin, .TSurTenMax = Tc, .SurTenC = {SurTenC0, 0, 0}, .SurTenX = {SurTenX0, 1, 1},
          .DipoleV = dipole, .sigmaLJ = sigma, .ek = ek, .DELTAH_Fusion = fusion, .ConCoef = std::move(con),
          .VisCoef = std::move(vis)};
}

// Ideal part: ln delta + a1 + a2 tau + (v0 - 1) ln tau + sum v_k ln(1 - exp(-u_k/T)).
const XyleneData OXylene{
    XyleneResidual({0.0036765156L, -0.13918171L, 0.014104203L, 1.5398899L, -2.3600925L, -0.44359159L, 0.19596977L,
                    -1.0909408L, -0.21890801L, 1.1179223L, -0.93563815L, -0.018102996L, 1.4172368L, -0.57134695L,
                    -0.081944041L, -40.682878L},
                   {1, 0.6L, 0.91L, 0.3L, 0.895L, 1.167L, 0.435L, 2.766L, 3.8L, 1.31L, 3, 0.77L, 1.41L, 4.8L,
                    1.856L, 2},
                   {5, 1, 4, 1, 1, 2, 3, 1, 3, 2, 2, 7, 1, 1, 3, 3}, {1.1723L, 1.095L, 1.6166L, 20.4L},
                   {2.442L, 1.342L, 3, 450}, {1.2655L, 0.3959L, 0.7789L, 1.162L}, {0.552L, 0.728L, 0.498L, 0.894L}),
    // v4 10.93886: 19.93886 would put cp0 above the limit of all modes excited.
    PlanckEinsteinIdeal(-0.91282993L, 10.137376L, 3.748798L - 1, {4.754892L, 6.915052L, 25.84813L, 10.93886L},
                        {225, 627, 1726, 4941}, OXyleneTc),
    ReducedPSat({-7.6923L, 2.03118L, -2.714803L, -2.938038L}),
    Unrefined(1, {-8.345032L, 0.6025182L, 2.492648L, -1.402329L, 1.578491L}, LiquidPowers),
    Unrefined(1, {0.6141833L, -45.42527L, -1.710523L, -13.32963L, -59.78212L, -6.104771L}, VapourPowers),
    XyleneConstants(131, OXyleneTc, 3737.5L, 2.6845L, 248, 700, 70000, 280, 250, 0.0662L, 1.2596L, 0.45L, -999, -999,
                    13600, {2.1L, 400, 825, -0.00979L, 0.000074087L, 1.8418e-8L, 0, 248, 600, -1.7372L, 1.0282L,
                            OXyleneTc, 0},
                    {25, 248, 1000, -1976300, 28022, -5.9293L, 0, 265, 630, -10.8805L, 1250, 0.016116L,
                     -0.000013993L})};

// Uses the same d list as o-xylene and ethylbenzene, with n and t of its own. In the ideal part
// -0.52477835 is the factor of tau and 5.9815241 the constant, in the order that
// PlanckEinsteinIdeal expects. Writing 5.2430504L - 1 keeps v0 itself readable.
const XyleneData PXylene{
    XyleneResidual({0.0010786811L, -0.103161822L, 0.0421544125L, 1.47865376L, -2.4266L, -0.46575193L, 0.190290995L,
                    -1.06376565L, -0.209934069L, 1.25159879L, -0.951328356L, -0.0269980032L, 1.3710318L,
                    -0.494160616L, -0.0724317468L, -3.69464746L},
                   {1, 0.83L, 0.83L, 0.281L, 0.932L, 1.1L, 0.443L, 2.62L, 2.5L, 1.2L, 3, 0.778L, 1.13L, 4.5L, 2.2L, 2},
                   {5, 1, 4, 1, 1, 2, 3, 1, 3, 2, 2, 7, 1, 1, 3, 3}, {1.179L, 1.065L, 1.764L, 13.675L},
                   {2.445L, 1.483L, 4.971L, 413}, {1.267L, 0.4242L, 0.864L, 1.1465L},
                   {0.54944L, 0.7234L, 0.4926L, 0.8459L}),
    PlanckEinsteinIdeal(-0.52477835L, 5.9815241L, 5.2430504L - 1, {5.2291378L, 19.549862L, 16.656178L, 5.939091L},
                        {414, 1256, 2649, 6681}, PXyleneTc),
    ReducedPSat({-7.850404L, 2.218323L, -2.762186L, -3.172874L}),
    Unrefined(1, {-7.844477L, 1.217126L, 1.356925L, -0.1571197L, 0.5390365L}, LiquidPowers),
    Unrefined(1, {1.143307L, 91.71092L, -2.675329L, -14.64195L, -57.90842L, -5.321212L}, VapourPowers),
    XyleneConstants(133, PXyleneTc, 3531.5L, 2.69392L, 286.4L, 700, 200000, 290, 180, 0.0625L, 1.225L, 0, 4.428L, 490,
                    9200, {2.1L, 400, 825, -0.0087L, 0.000047349L, 5.8829e-8L, 0, 286, 585, -1.7354L, 1.0254L,
                           PXyleneTc, 0},
                    {25, 286, 1000, -1722600, 25098, -2.8232L, 0, 288, PXyleneTc, -12.4655L, 1440, 0.01991L,
                     -0.000016994L})};

// The fourth ideal term is a filler with v = 0. Its u is 1 and not 0, because ln(1 - exp(0)) is
// minus infinity, and 0 times that would be NaN.
const XyleneData Ethylbenzene{
    XyleneResidual({0.0018109418L, -0.076824284L, 0.041823789L, 1.5059649L, -2.4122441L, -0.47788846L, 0.18814732L,
                    -1.0657412L, -0.20797007L, 1.1222031L, -0.99300799L, -0.027300984L, 1.3757894L, -0.44477155L,
                    -0.07769742L, -2.16719L},
                   {1, 1, 0.92L, 0.27L, 0.962L, 1.033L, 0.513L, 2.31L, 3.21L, 1.26L, 2.29L, 1, 0.6L, 3.6L, 2.1L, 0.5L},
                   {5, 1, 4, 1, 1, 2, 3, 1, 3, 2, 2, 7, 1, 1, 3, 3}, {1.178L, 1.07L, 1.775L, 15.45L},
                   {2.437L, 1.488L, 4, 418.6L}, {1.2667L, 0.4237L, 0.8573L, 1.15L},
                   {0.5494L, 0.7235L, 0.493L, 0.8566L}),
    PlanckEinsteinIdeal(-0.52414353L, 5.70409L, 5.2557889L - 1, {9.7329909L, 11.201832L, 25.440749L, 0},
                        {585, 4420, 1673, 1}, EthylbenzeneTc),
    ReducedPSat({-7.815898L, 2.491897L, -3.278066L, -2.629457L}),
    Unrefined(1, {-17.66248L, 1.435384L, 0.9804764L, 0.02871542L, 0.5237585L}, LiquidPowers),
    Unrefined(1, {0.7386942L, 111.9659L, -2.146268L, -14.44333L, -58.39452L, -5.369413L}, VapourPowers),
    XyleneConstants(132, EthylbenzeneTc, 3622.4L, 2.741016L, 178.2L, 700, 60000, 280, 180, 0.06575L, 1.2596L, 0.24L,
                    -999, -999, 9200,
                    {2.1L, 400, 825, -0.00797L, 0.000040572L, 6.7289e-8L, 0, 178, 586, -1.7498L, 1.0437L,
                     EthylbenzeneTc, 0},
                    {25, 409, 1000, -426700, 24735, -5.4264L, 0, 210, EthylbenzeneTc, -8.2585L, 830.65L, 0.010784L,
                     -0.000010618L})};

// Fifteen terms: 1-6 power, 7-11 exp(-delta^l), 12-15 Gaussian.
const XyleneData MXylene{
    ResidualFromRows({{1.2791017E-5L, 1, 8}, {0.041063111L, 0.91L, 4}, {1.505996L, 0.231L, 1}, {-2.3095875L, 0.772L, 1},
              {-0.46969L, 1.205L, 2}, {0.171031L, 0.323L, 3}, {-1.001728L, 2.7L, 1, 2}, {-0.3945766L, 3.11L, 3, 2},
              {0.6970578L, 0.768L, 2, 1}, {-0.3002876L, 4.1L, 2, 2}, {-0.024311L, 0.818L, 7, 1},
              {0.815488L, 2, 1, 0, 1.0244L, 1.66L, 1.1013L, 0.713L},
              {-0.330647L, 2.9L, 1, 0, 1.3788L, 1.9354L, 0.6515L, 0.9169L},
              {-0.123393L, 3.83L, 3, 0, 0.9806L, 1.0323L, 0.4975L, 0.6897L},
              {-0.54661L, 0.5L, 3, 0, 6.3563L, 78, 1.26L, 0.7245L}}),
    PlanckEinsteinIdeal(-0.45975624L, 12.652887L, 2.169909L - 1, {4.44312L, 2.862794L, 24.83298L, 16.26077L},
                        {160, 190, 1333, 3496}, MXyleneTc),
    ReducedPSat({-8.820394L, 5.856725L, -9.464749L, 8.46599L}),
    Unrefined(1, {1.802233L, 1.488427L, 1.000431L, 0.2844473L, 0.08462287L}, LiquidPowers),
    Unrefined(1, {0.5607647L, -125.9737L, -1.845056L, -14.66573L, -56.20071L, -5.682031L}, VapourPowers),
    // Critical density 2.665 mol/dm3 (the equation gives PCC there; 2.6665
    // puts p(TCC, 1/VCC) 0.06 % above it); no enthalpy of fusion.
    XyleneConstants(134, MXyleneTc, 3534.6L, 2.665L, 225.3L, 700, 200000, 280, 225, 0.06484L, 1.2596L, 0.3L, 5.433L,
                    502, 0,
                    {2.1L, 400, 825, -0.00375L, 0.000029995L, 7.4603e-8L, 0, 225, 600, -1.7286L, 1.0193L, MXyleneTc,
                     0},
                    {25, 250, 1000, -2162000, 27820, -6.0531L, 0, 225, MXyleneTc, -9.0517L, 924.6L, 0.012583L,
                     -0.00001185L})};

// Serves as both the fluid o-xylene and the base of the other three, which differ from it only in
// the table they pass. A type test for o_xylene therefore also succeeds for them.
class o_xylene : public HelmholtzTableFluid {
 public:
  o_xylene() : o_xylene(OXylene) {}

 protected:
  // Setup is called once, from here, for the whole family. While it runs, the object is still an
  // o_xylene, so an override added to a derived class would not yet be reached by virtual calls
  // from Setup.
  explicit o_xylene(const XyleneData& data)
      : HelmholtzTableFluid(data.residual, &data.ideal, data.psat, data.liquid, data.vapour) {
    Setup(data.constants);
  }
};

class p_xylene : public o_xylene {
 public:
  p_xylene() : o_xylene(PXylene) {}
};

class ethylbenzene : public o_xylene {
 public:
  ethylbenzene() : o_xylene(Ethylbenzene) {}
};

class m_xylene : public o_xylene {
 public:
  m_xylene() : o_xylene(MXylene) {}
};

// ---- Dimethyl ether and dimethyl carbonate ----------------------------------

const HelmholtzResidualModel DimethylEtherResidual = ResidualFromRows({
    {0.029814139L, 1, 4}, {1.43517L, 0.4366L, 1}, {-2.64964L, 1.011L, 1}, {-0.29515532L, 1.137L, 2},
    {0.17035607L, 0.45L, 3}, {-0.94642918L, 2.83L, 1, 2}, {-0.099250514L, 1.5L, 3, 2}, {1.1264071L, 1.235L, 2, 1},
    {-0.76936548L, 2.675L, 2, 2}, {-0.020717696L, 0.7272L, 7, 1}, {0.24527037L, 1.816L, 1, 1},
    {1.1863438L, 1.783L, 1, 0, 0.965336L, 1.28719L, 1.27772L, 0.672698L},
    {-0.49398368L, 3.779L, 1, 0, 1.50858L, 0.806235L, 0.43075L, 0.924246L},
    {-0.16388716L, 3.282L, 3, 0, 0.963855L, 0.777942L, 0.429607L, 0.750815L},
    {-0.027583584L, 1.059L, 3, 0, 9.72643L, 197.681L, 1.13849L, 0.800022L},
});
// Six power terms, six with exp(-delta^l) and six Gaussian terms.
const HelmholtzResidualModel DimethylCarbonateResidual = ResidualFromRows({
    {0.000526832L, 1, 5}, {1.353396L, 0.227L, 1}, {-2.649283L, 1.05L, 1}, {-0.2785412L, 1.06L, 2},
    {0.1742554L, 0.5L, 3}, {0.031606252L, 0.78L, 4}, {0.399866L, 1.3L, 1, 1}, {1.178144L, 1.347L, 2, 1},
    {-0.0235281L, 0.706L, 7, 1}, {-1.015L, 2, 1, 2}, {-0.7880436L, 2.5L, 2, 2}, {-0.12696L, 4.262L, 3, 2},
    {1.2198L, 1, 1, 0, 0.9667L, 1.24L, 1.2827L, 0.6734L}, {-0.4883L, 2.124L, 1, 0, 1.5154L, 0.821L, 0.4317L, 0.9239L},
    {-0.0033293L, 0.4L, 2, 0, 1.0591L, 15.45L, 1.1217L, 0.8636L},
    {-0.0035387L, 3.5L, 2, 0, 1.6642L, 2.21L, 1.1871L, 1.0507L},
    {-0.51172L, 0.5L, 3, 0, 12.4856L, 437, 1.1243L, 0.8482L}, {-0.16882L, 2.7L, 3, 0, 0.9662L, 0.743L, 0.4203L, 0.7522L},
});
const HelmholtzIdealModel DimethylEtherIdeal = PlanckEinsteinIdeal(
    3.171094L, -1.980968L, 3.039L, {2.641L, 2.123L, 8.992L, 6.191L}, {361, 974, 1916, 4150}, 400.378L);
// 9.28421 is v0, reduced by 1 for the factor of ln tau. The u_k are in kelvins and are scaled by
// 557.38, which must equal TCC in the constants below.
const HelmholtzIdealModel DimethylCarbonateIdeal =
    PlanckEinsteinIdeal(-0.1709449L, 4.9916462L, 9.28421L - 1, {1.48525L, 0.822585L, 16.2453L, 1.15925L},
                        {21, 1340, 1672, 7395}, 557.38L);

const AncillaryFit DimethylEtherPSat = ReducedPSat({-7.112782L, 1.971239L, -2.276083L, -2.215774L});
// Has powers of its own, so LiquidPowers does not apply. They are powers of theta itself, as the
// step is 1.
const AncillaryFit DimethylEtherLiquid =
    Unrefined(1, {7.884834L, -10.516328L, 5.39142L, 0.40489L}, {0.54L, 0.74L, 0.95L, 11.43L});
// Here the step is 1/3, so the powers of theta are 0.489, 1.4, 8/3, 17/3 and 12.
const AncillaryFit DimethylEtherVapour = Unrefined(1.0L / 3, {-4.136444L, -4.302025L, -12.03214L, -39.527936L, -89.47686L},
                                                   {1.467L, 4.2L, 8, 17, 36});
const AncillaryFit DimethylCarbonatePSat = ReducedPSat({-8.238487L, 2.984734L, -3.670426L, -2.94917L});
// The large first coefficient belongs to theta^12. At 300 K theta is 0.4618 and theta^12 about
// 0.000094, so the term adds only about -0.042; near the critical point it vanishes.
const AncillaryFit DimethylCarbonateLiquid =
    Unrefined(1, {-444.3985L, 0.06784436L, 3.578357L, -4.463568L, 6.317438L}, LiquidPowers);
// -1060.622 goes with the power 13.9 and adds about -0.023 at 300 K.
const AncillaryFit DimethylCarbonateVapour =
    Unrefined(1, {2.106637L, -1060.622L, -4.35004L, -17.97589L, -44.83314L, -3.73304L}, VapourPowers);

// PCC 5336.8 kPa, the equation's own critical pressure (5366.8 puts the
// vapour-pressure fit 0.5 % above the equation's saturation pressure).
const TableFluidConstants DimethylEtherConstants{
    .ID = 126, .MW = 46.06844L, .R = 8.314472L, .TCC = 400.378L, .PCC = 5336.8L, .VCC = 1 / (5.94L * 46.06844L),
    .Tf = 131.65L, .TCorrMin = 131.65L, .TCorrMax = 525, .PCorrMax = 40000, .TPlotLow = 280, .TPlotHigh = 480,
    .TSurTenMin = 131.65L, .TSurTenMax = 400.378L, .SurTenC = {0.06096L, 0, 0}, .SurTenX = {1.2286L, 1.76L, 2.26L},
    .DipoleV = 1.3L, .sigmaLJ = 4.307L, .ek = 395, .DELTAH_Fusion = 4937,
    .ConCoef = {2.1L, 273, 1500, -0.0315L, 0.00015032L, 1.3879e-9L, 0, 131.65L, 483, -1.5099L, 0.9936L, 400.1L, 0},
    .VisCoef = {25, 216, 373, -427600, 30262, 6.3528L, 0, 132, 400.378L, -10.4844L, 583.92L, 0.027815L,
                -0.000040433L}};
// The one table here whose surface tension has three nonzero coefficients, so all three exponents
// count; in the others the second and third coefficients are 0. The critical density of 4 kmol/m3
// gives 360.3 kg/m3. The liquid viscosity range ends at 450 K, well below TCC.
const TableFluidConstants DimethylCarbonateConstants{
    .ID = 135, .MW = 90.0779L, .R = 8.314472L, .TCC = 557.38L, .PCC = 4908.8L, .VCC = 1 / (4 * 90.0779L),
    .Tf = 277.06L, .TCorrMin = 277.06L, .TCorrMax = 600, .PCorrMax = 60000, .TPlotLow = 280, .TPlotHigh = 600,
    .TSurTenMin = 277.06L, .TSurTenMax = 557.38L, .SurTenC = {0.0377616L, 0.1472082L, -0.1491519L},
    .SurTenX = {1.25L, 2.25L, 3.25L}, .DipoleV = -999, .sigmaLJ = -999, .ek = -999, .DELTAH_Fusion = -999,
    .ConCoef = {2, 277.06L, 600, -0.006681992L, 0.0000489536L, 0, 0, 277.06L, 557.38L, 0.414023L, -0.001627701L,
                3.670667e-6L, -3.509395e-9L},
    .VisCoef = {20, 277.06L, 600, -88620.12L, 25585.23L, -2.362957L, 0, 277.06L, 450, 12619.87L, -89.71234L,
                0.2201886L, -0.0001834299L}};

class DimethylEther : public HelmholtzTableFluid {
 public:
  DimethylEther()
      : HelmholtzTableFluid(DimethylEtherResidual, &DimethylEtherIdeal, DimethylEtherPSat, DimethylEtherLiquid,
                            DimethylEtherVapour) {
    Setup(DimethylEtherConstants);
  }
};

class dimethylcarbonate : public HelmholtzTableFluid {
 public:
  dimethylcarbonate()
      : HelmholtzTableFluid(DimethylCarbonateResidual, &DimethylCarbonateIdeal, DimethylCarbonatePSat,
                            DimethylCarbonateLiquid, DimethylCarbonateVapour) {
    Setup(DimethylCarbonateConstants);
  }
};

}  // namespace

// The one entry to the classes above, which are local to this unit. Each case number equals the ID
// in the constants of the class it creates, and the two must be kept equal. The caller receives
// the new object; an unlisted number gives nullptr, and a failed allocation leaves as an
// exception.
PropertyObject* CreateHelmholtzFluidGroupE(Integer substanceNo) {
  switch (substanceNo) {
    case 105:
      return new Siloxane_1();
    case 106:
      return new Siloxane_2();
    case 127:
      return new Siloxane_3();
    case 129:
      return new R1234yf();
    case 109:
      return new R1234ze();
    case 130:
      return new R143m();
    case 136:
      return new R161();
    case 131:
      return new o_xylene();
    case 132:
      return new ethylbenzene();
    case 133:
      return new p_xylene();
    case 134:
      return new m_xylene();
    case 126:
      return new DimethylEther();
    case 135:
      return new dimethylcarbonate();
    default:
      return nullptr;
  }
}
