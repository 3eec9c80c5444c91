/*
 * Describes carbon monoxide, sulfur hexafluoride and ethanol almost wholly as data for a
 * table-driven Helmholtz fluid. For each fluid, constants at namespace scope hold a residual
 * model, an ideal-gas model and three saturation fits, for pressure, liquid density and vapour
 * density. The constructor passes these five to the base class and then calls Setup with the
 * scalar constants and transport coefficients. The ideal models are already reduced with the
 * critical temperature and volume, so those values must agree with the ones given to Setup.
 */
#include "properties/fluids/MonoxideSF6Ethanol.h"

#include <cmath>

namespace {

// ---- CarbonMonoxide ----
const Extended CarbonMonoxideN[40] = {
    -17.2096587419L,    -3.52587374754L,    0.464676374273L,     1.154329895L,      -2.5329131347L,
    1.71207329605L,     -1.605078802L,      0.0959218184634L,    -0.0282508936457L, 0.55275630753L,
    -1.35534293566L,    6.23269136678L,     0.0153303374625L,    0.071568593971L,   -0.0613955346596L,
    -0.000764694337181L, -0.0381073679928L, -0.267885090951L,    0.0280009893044L,  -0.00393677578401L,
    0.0286062461922L,   -0.00408503531555L, 17.2096587419L,      3.52587374754L,    -0.464676374273L,
    12.7558323746L,     2.81088731689L,     -0.464676373837L,    3.79591453245L,    1.40544365712L,
    -0.168541832724L,   0.957601845354L,    0.248955844623L,     -0.0561806108551L, 0.0534589321097L,
    0.0622389610974L,   0.00511501336085L,  0.0207792309235L,    -0.000242503669185L, 0.00102300267121L};
// Coefficients 23 to 25 are the first three with their signs reversed. They belong together, so a
// change to one has to be carried over to its partner.
const HelmholtzResidualModel CarbonMonoxideResidual = FortyTermResidual(CarbonMonoxideN, 1);
// The molar mass is the standard atomic weights' sum. cp0 (kJ/kg-K) follows
// the NASA Glenn nine-coefficient polynomial within 6e-4 from 200 to 1000 K
// and the rigid rotor's 3.5 R below.
constexpr Extended COMW = 28.0101L, COR = 8.31431L, COTc = 132.8L;
// The six coefficients multiply rising powers of T, from the zeroth to the fifth. At 300 K they
// add up to about 1.0403 kJ/kg-K, just above the rigid rotor's 3.5 * 8.31431 / 28.0101 = 1.0389.
// The critical volume repeats the expression used in Setup, 1 / (10.85 * 28.0101), a density of
// 303.9 kg/m3.
const HelmholtzIdealModel CarbonMonoxideIdeal =
    Cp0PolynomialIdeal({1.03176312L, 1.59372121e-4L, -1.11511177e-6L, 3.00356983e-9L, -2.72335305e-12L,
                        8.27596750e-16L},
                       COMW, COR, COTc,
                       1 / (10.85L * COMW), 298.15L, 101.325L, 8141.65L, 197.3312L);
// The first value is a step that multiplies the listed powers: with 0.5, the entries 2, 3 and 13
// mean theta^1, theta^1.5 and theta^6.5. The density fits use a step of one third in the same way.
const AncillaryFit CarbonMonoxidePSat{0.5L,
                                      {-6.27000552237L, 1.799270908L, -1.16588167897L, -9.27630581077L,
                                       186.20242319L},
                                      {2, 3, 4, 13, 25},
                                      0,
                                      0,
                                      true};
const AncillaryFit CarbonMonoxideLiquid{
    1.0L / 3,
    {-2.93727295676L, 38.0209920513L, -92.2665713853L, 329.828706832L, -479.216543175L, 212.98817665L},
    {1, 2, 3, 5, 6, 7}};
const AncillaryFit CarbonMonoxideVapour{
    1.0L / 3, {405.315805386L, -666.27003194L, 439.241025441L}, {4, 5, 6}, 96.8831781938L};

// ---- SF6 ----
const Extended SF6N[12] = {1.2279403L,   -3.3035623L,   1.2094019L,  -0.12316L,      0.11044657L,   0.00032952153L,
                           0.27017629L,  -0.062910351L, -0.3182889L, -0.099557419L, -0.036909694L, 0.019136427L};
const HelmholtzResidualModel SF6Residual = NonPolarShortForm(SF6N);
constexpr Extended SF6MW = 146.054L, SF6R = 8.31451L, SF6Tc = 318.7232L, SF6VCC = 0.0013474365020548406656L;
// cp0/R = a0 plus Planck-Einstein terms, with the mass-based enthalpy and
// entropy h0, s0 of the ideal gas at T0 and 101.325 kPa.
HelmholtzIdealModel SF6IdealModel() {
  constexpr Extended a0 = 3.9837756784L, T0 = 273.15L, h0 = -37.09666672L, s0 = -0.19148923L;
  // Reduced density of the ideal gas at the reference state: 101.325 * 146.054 / (8.31451 *
  // 273.15) is 6.516 kg/m3, and times the critical volume it gives 0.00878.
  const Extended delta0 = SF6VCC * 101.325L * SF6MW / (SF6R * T0);
  // The constants follow from writing the reduced Helmholtz energy as h/(R T) - 1 - s/R, with a0
  // alone as heat capacity. Whatever depends on neither tau nor delta is collected here. The
  // log(T0) and log(SF6Tc) parts come from turning ln(T/T0) into ln(tau).
  const Extended lead = (1 - a0) * std::log(SF6Tc) + a0 * std::log(T0) - std::log(delta0 * T0) -
                        s0 * SF6MW / SF6R - 1 + a0;
  // The factor of tau: h0 * MW / R is -651.6 K and a0 * T0 is 1088.2 K, so the result is -1739.8 /
  // 318.7232, about -5.459.
  const Extended linear = (h0 * SF6MW / SF6R - a0 * T0) / SF6Tc;
  // The ln(tau) coefficient is a0 - 1 because the Helmholtz energy takes the heat capacity at
  // constant volume, which is R lower than cp0. The characteristic temperatures are given in
  // kelvin, so SF6Tc goes along to reduce them.
  return PlanckEinsteinIdeal(linear, lead, a0 - 1, {2.2181851L, -10.9213373L, 3.31024979L, 17.5189671L, 2.89035238L},
                             {1114.38L, 925.64L, 499.26L, 884.9L, 1363.93L}, SF6Tc);
}
const HelmholtzIdealModel SF6Ideal = SF6IdealModel();
const AncillaryFit SF6PSat{0.5L,
                           {-7.13417624571L, 2.30267603313L, -2.67465005324L, 1.76644904503L, -4.88929171474L,
                            -16.9230818417L, 92.9281453623L},
                           {2, 3, 4, 5, 8, 13, 15},
                           0,
                           0,
                           true};
const AncillaryFit SF6Liquid{1.0L / 3,
                             {2.27145196243L, -5.11437526135L, 22.4450926729L, -37.9404480648L, 24.0640235055L,
                              -4.64501351788L, -28.1529996663L},
                             {1, 2, 3, 4, 5, 10, 20}};
const AncillaryFit SF6Vapour{
    1.0L / 3, {-1.81388687647L, -1.80982173953L, -7.3243316212L, 4.85166253058L, -21.4379599036L}, {1, 2, 4, 6, 9}};

// ---- Ethanol ----
HelmholtzResidualModel EthanolModel() {
  const Extended N[23] = {11.4008942201L,      -39.5227128302L,    41.306340837L,      -18.8892923721L,
                          4.7231031414L,       -0.00778322827052L, 0.171707850032L,    -1.53758307602L,
                          1.42405508571L,      0.13273209705L,     -0.114231649761L,   0.00000327686088736L,
                          0.000495699527725L,  -0.0000701090149558L, -0.00000225019381648L, -0.255406026981L,
                          -0.0632036870646L,   -0.0314882729522L,  0.0256187828185L,   -0.0308694499382L,
                          0.00722046283076L,   0.00299286406225L,  0.000972795913095L};
  const Extended d[23] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 6, 7, 8, 8, 1, 3, 3, 6, 7, 8, 2, 7};
  const Extended t[23] = {-0.5L, 0, 0.5L, 1.5L, 2, 5, -0.5L, 1, 2, 0, 2.5L, 6, 2, 2, 4, 5, 3, 7, 5.5L, 4, 1, 22, 23};
  HelmholtzResidualModel m;
  for (int i = 0; i < 23; ++i) {
    // Terms 0 to 14 are plain powers, 15 to 20 carry exp(-delta^2), and 21 and 22 carry
    // exp(-delta^4). The fourth argument switches the exponential on: term 16 becomes -0.0632 *
    // delta^3 * tau^3 * exp(-delta^2), while term 0 keeps a zero factor and stays 11.4 * delta *
    // tau^-0.5. Reordering the arrays would need new limits here.
    const Extended l = i < 15 ? 0 : i < 21 ? 2 : 4;
    m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], l > 0 ? 1 : 0, l));
  }
  return m;
}
const HelmholtzResidualModel EthanolResidual = EthanolModel();
constexpr Extended EthanolMW = 46.06904L, EthanolR = 8.314472L;
// The polynomial is given as cp0/R, so each coefficient is multiplied by R/MW to reach kJ/kg-K. At
// 300 K the sum is 8.506, and times 0.18048 that is 1.535 kJ/kg-K.
const HelmholtzIdealModel EthanolIdeal = Cp0PolynomialIdeal(
    {3.534987L * EthanolR / EthanolMW, 0.0139187L * EthanolR / EthanolMW, 0.00001366488L * EthanolR / EthanolMW,
     -1.609845e-8L * EthanolR / EthanolMW},
    EthanolMW, EthanolR, 513.9L, 1 / (5.991L * EthanolMW), 273.15L, 1, 45800, 180);
const AncillaryFit EthanolPSat{
    1, {-8.27075196981L, -0.0514770863682L, -5.49245388577L, 5.64828891406L}, {1, 0.5L, 3, 5.5L}, 0, 0, true};
const AncillaryFit EthanolLiquid{
    1.0L / 3, {2.22194636037L, -0.0469267553094L, 10.3035666311L, -17.2304684516L, 8.23564165285L}, {1, 3, 5, 6, 8}};
AncillaryFit EthanolVapourFit() {
  AncillaryFit fit{1.0L / 3, {-8.35647816638L, -2.38721859682L, -39.6946441837L, -9.99133502692L}, {2, 5, 10, 16}};
  // Of the fits here, this alone clears refine; the others keep the default of the struct.
  fit.refine = false;
  return fit;
}
const AncillaryFit EthanolVapour = EthanolVapourFit();

}  // namespace

CarbonMonoxide::CarbonMonoxide()
    : HelmholtzTableFluid(CarbonMonoxideResidual, &CarbonMonoxideIdeal, CarbonMonoxidePSat, CarbonMonoxideLiquid,
                          CarbonMonoxideVapour) {
  // Designated initialisers must follow the order in which the struct declares its fields, so a
  // new entry has to go in its proper place. VCC is a volume per mass, which is why the molar
  // density 10.85 is multiplied by the molar mass.
  Setup({.ID = 67,
         .MW = COMW,
         .R = COR,
         .TCC = COTc,
         .PCC = 3493.5L,
         .VCC = 1 / (10.85L * COMW),
         .Tf = 68.127L,
         .TCorrMin = 68.127L,
         .TCorrMax = 1000,
         .PCorrMax = 30000,
         .TPlotLow = 75,
         .TPlotHigh = 225,
         .TSurTenMin = 68.1271L,
         .TSurTenMax = 132.8L,
         .SurTenC = {0.0350998L, -0.0093076L, -0.0017393L},
         .SurTenX = {1.25L, 2.25L, 3.25L},
         .DipoleV = 0.1L,
         .sigmaLJ = 3.69L,
         .ek = 91.7L,
         .DELTAH_Fusion = 830,
         .ConCoef = {2, 70, 1000, 0.0001137922L, 0.0001090438L, -8.111346e-8L, 3.391962e-11L, 70, 130, 0.275452L,
                     -0.001566155L, -0.000001149184L, 0},
         .VisCoef = {21, 70, 1000, 273744.5L, 71908.55L, -53.26172L, 0.02160956L, 70, 130, 2095.326L, -51.0894L,
                     0.4480442L, -0.001354604L}});
}

SF6::SF6() : HelmholtzTableFluid(SF6Residual, &SF6Ideal, SF6PSat, SF6Liquid, SF6Vapour) {
  // DipoleV is left out, since the symmetric molecule has no dipole moment. The two zeros in
  // SurTenC switch off their terms, so the exponents 2.25 and 3.25 have no effect.
  Setup({.ID = 83,
         .MW = SF6MW,
         .R = SF6R,
         .TCC = SF6Tc,
         .PCC = 3755,
         .VCC = SF6VCC,
         .Tf = 222.38L,
         .TCorrMin = 222.38L,
         .TCorrMax = 750,
         .PCorrMax = 60000,
         .TPlotLow = 250,
         .TPlotHigh = 400,
         .TSurTenMin = 222.38L,
         .TSurTenMax = 318.7232L,
         .SurTenC = {0.05488L, 0, 0},
         .SurTenX = {1.289L, 2.25L, 3.25L},
         .sigmaLJ = 4.112L,
         .ek = 222.1L,
         .DELTAH_Fusion = 5024,
         .ConCoef = {2, 200, 750, -0.01069246L, 0.00008470728L, -2.070267e-8L, 0, 240, 318.7232L, 0.1467608L,
                     -0.0003531605L, 1.684377e-8L, 0},
         .VisCoef = {21, 222.38L, 750, 1165862, 52887.51L, -14.59768L, 0, 230, 318.7232L, 9701.674L, -93.95634L,
                     0.3165734L, -0.0003667276L}});
}

Ethanol::Ethanol() : HelmholtzTableFluid(EthanolResidual, &EthanolIdeal, EthanolPSat, EthanolLiquid, EthanolVapour) {
  // The correlation range starts at 249.9 K, far above the melting point of 159.1 K, whereas the
  // two values coincide for the other two fluids. The plot limits 250 and 650 lie just inside the
  // range.
  Setup({.ID = 80,
         .MW = EthanolMW,
         .R = EthanolR,
         .TCC = 513.9L,
         .PCC = 6148,
         .VCC = 1 / (5.991L * EthanolMW),
         .Tf = 159.1L,
         .TCorrMin = 249.9L,
         .TCorrMax = 650.1L,
         .PCorrMax = 280000,
         .TPlotLow = 250,
         .TPlotHigh = 650,
         .TSurTenMin = 159,
         .TSurTenMax = 513.9L,
         .SurTenC = {0.1114452L, -0.1460229L, 0.0895703L},
         .SurTenX = {1.25L, 2.25L, 3.25L},
         .DipoleV = 1.7L,
         .sigmaLJ = 4.53L,
         .ek = 362.6L,
         .DELTAH_Fusion = 5020,
         .ConCoef = {2.1L, 351, 991, -0.00556L, 0.00004362L, 0.000000085033L, 0, 159, 450, -1.3172L, 0.6987L, 516.25L,
                     0},
         .VisCoef = {25, 200, 1000, 149900, 30741, -4.4479L, 0, 240, 5160, -9.4406L, 1117.6L, 0.013721L,
                     -0.000015465L}});
}
