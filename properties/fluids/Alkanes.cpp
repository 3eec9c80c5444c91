/*
 * Supplies the equation-of-state data for four straight-chain hydrocarbons and builds a fluid
 * object from it. A constructor hands its base class a residual model, a pointer to an ideal-gas
 * model and three saturation fits, then passes a constants record to Setup; the calculations are
 * inherited. HyperbolicIdeal turns sinh and cosh heat-capacity data into Helmholtz terms for
 * heptane and octane, while nonane and decane go through PlanckEinsteinIdeal. The models are
 * namespace-scope objects filled at program start, so a fluid is to be constructed only after
 * static initialisation has finished.
 */
#include "properties/fluids/Alkanes.h"

#include <cmath>

namespace {

// cp0 = Rs (B0 + B1 (x1/sinh x1)^2 + B2 (x2/cosh x2)^2 + B3 (x3/sinh x3)^2),
// x_j = C_j/T, with the reference constants h0 (kJ/kg) and s0 (kJ/kg-K) and
// the density of 101.325 kPa and 273.15 K in the logarithm.
HelmholtzIdealModel HyperbolicIdeal(const Extended (&B)[4], const Extended (&C)[3], Extended h0, Extended s0,
                                    Extended MW, Extended R, Extended Tc, Extended VCC) {
  // Gas constant per kilogram in kJ/kg-K, to match h0 and s0. For heptane 8.31451 / 100.202 is
  // about 0.08298.
  const Extended Rs = R / MW;
  // Ideal-gas density P MW / (R T) at the reference state times the critical volume, which is the
  // reduced density there. For heptane MW cancels against VCC: 0.04461 kmol/m3 / 2.315323 is about
  // 0.01927.
  const Extended delta0 = 101.325L * VCC * MW / (R * 273.15L);
  HelmholtzIdealModel m;
  // These two numbers fix the zero points of entropy and enthalpy. They leave the heat capacity
  // alone, as a constant and a term linear in tau vanish in the second tau derivative. The B[0]
  // parts come from integrating the constant share of cp0.
  m.Terms.push_back({IdealKind::Lead,
                     std::log(Tc) - std::log(delta0 * 273.15L) - s0 / Rs - 1 + B[0] - B[0] * std::log(Tc),
                     h0 / (Rs * Tc)});
  // cp0 / Rs is 1 minus tau squared times the second tau derivative of the ideal terms, so B[0] -
  // 1 is needed here: with B[0] = 4 this term gives 3 and the 1 completes it.
  m.Terms.push_back({IdealKind::LogTau, B[0] - 1, 0});
  m.Terms.push_back({IdealKind::LogSinh, B[1], C[0] / Tc});
  // The sign turns for cosh alone: the second derivative of ln sinh is negative and that of ln
  // cosh positive, so -B[2] yields the positive B2 share of cp0. Dividing C by Tc makes x_j a
  // multiple of tau, for heptane 836.195 / 540.13 or about 1.548.
  m.Terms.push_back({IdealKind::LogCosh, -B[2], C[1] / Tc});
  m.Terms.push_back({IdealKind::LogSinh, B[3], C[2] / Tc});
  return m;
}

const Extended HeptaneMW = 100.202L, HeptaneR = 8.31451L, HeptaneTc = 540.13L;
// Critical volume in m3/kg from a density in kmol/m3: 2.315323 * 100.202 is about 232.0 kg/m3, so
// VCC is about 0.00431. The ideal model and the constants record share it, which keeps delta the
// same in both.
const Extended HeptaneVCC = 1 / (2.315323L * HeptaneMW);
// Order carries the meaning: NonPolarShortForm receives nothing but these twelve numbers, so the
// powers of tau and delta belong to the position. A value left out would compile and become a
// trailing zero.
const Extended HeptaneN[12] = {1.0543748L,  -2.6500682L,     0.81730048L,  -0.30451391L, 0.12253869L,    0.00027266473L,
                               0.49865826L, -0.00071432815L, -0.54236896L, -0.13801822L, -0.0061595287L, 0.0004860251L};
const HelmholtzResidualModel HeptaneResidual = NonPolarShortForm(HeptaneN);
const HelmholtzIdealModel HeptaneIdeal =
    HyperbolicIdeal({4, 13.7266L, 30.4707L, 43.5561L}, {169.789L, 836.195L, 1760.46L}, -4372.69646518L, -3.55179166L,
                    HeptaneMW, HeptaneR, HeptaneTc, HeptaneVCC);
// Coefficients and exponents pair up by position, ten of each here, so a term has to be added to
// or removed from both lists together.
const AncillaryFit HeptanePSat{0.5L,
                               {-6.37119688002L, -17.5806424579L, 131.746888849L, -538.17742893L, 1371.95327589L,
                                -2208.54557025L, 2103.38181155L, -964.052878201L, 118.621183564L, -6.22728283612L},
                               {2, 3, 4, 5, 6, 7, 8, 9, 11, 24},
                               0,
                               0,
                               true};
const AncillaryFit HeptaneLiquid{1.0L / 3,
                                 {8.07737729715L, -61.0415288339L, 254.902894424L, -555.809008053L, 677.321321684L,
                                  -438.810354259L, 118.724343223L, -3.59356361374L, 3.5427592401L},
                                 {1, 2, 3, 4, 5, 6, 7, 23, 24}};
const AncillaryFit HeptaneVapour{1.0L / 3,
                                 {-4.47713400585L, -901.328036589L, 1929.16029121L, -1631.16760296L, 903.848403773L,
                                  -8177.21112079L, 92576.3678247L, -397846.401542L, 485018.917193L, -172626.252549L},
                                 {1, 4, 5, 6, 10, 16, 20, 22, 23, 24},
                                 -157.539643798L};

const Extended OctaneMW = 114.231L, OctaneR = 8.31451L, OctaneTc = 569.32L, OctaneVCC = 0.004261275L;
const Extended OctaneN[12] = {1.0722545L,  -2.4632951L,  0.65386674L,  -0.36324974L, 0.1271327L,     0.00030713573L,
                              0.52656857L, 0.019362863L, -0.58939427L, -0.14069964L, -0.0078966331L, 0.0033036598L};
const HelmholtzResidualModel OctaneResidual = NonPolarShortForm(OctaneN);
const HelmholtzIdealModel OctaneIdeal =
    HyperbolicIdeal({4, 15.6865L, 33.8029L, 48.1731L}, {158.922L, 815.064L, 1693.07L}, -4042.290524L, -3.431584L,
                    OctaneMW, OctaneR, OctaneTc, OctaneVCC);
const AncillaryFit OctanePSat{0.5L,
                              {-5.4024663921L, -39.8959957748L, 305.339826023L, -1256.73832349L, 2977.9746337L,
                               -3538.82333283L, 5330.83552744L, -5149.29617419L, 1695.83750537L, -363.875953356L},
                              {2, 3, 4, 5, 6, 7, 9, 10, 12, 15},
                              0,
                              0,
                              true};
const AncillaryFit OctaneLiquid{1.0L / 3,
                                {10.4952152529L, -133.51095695L, 832.344177257L, -2745.6392648L, 5288.05447812L,
                                 -6002.63604856L, 3742.16702536L, -993.029819486L, 5.53446336085L},
                                {1, 2, 3, 4, 5, 6, 7, 8, 17}};
const AncillaryFit OctaneVapour{1.0L / 3,
                                {-8.0726842229L, 73.4875031371L, 719.3013621L, -547.214223873L, 941.262564557L,
                                 -614.44863185L, 321.198430672L, -1086.0446908L, 1165.2941121L},
                                {1, 2, 4, 5, 8, 9, 15, 23, 24},
                                349.616386832L};

const Extended NonaneN[12] = {1.1151L,  -2.702L,   0.83416L,  -0.38828L, 0.1376L,    0.00028185L,
                              0.62037L, 0.015847L, -0.61726L, -0.15043L, -0.012982L, 0.0044325L};
const HelmholtzResidualModel NonaneResidual = NonPolarShortForm(NonaneN);
// The Planck-Einstein temperatures stand in kelvin and the last argument reduces them: 1221 /
// 594.55 is about 2.054. That argument has to equal TCC in NonaneConstants, or tau would mean two
// different things.
const HelmholtzIdealModel NonaneIdeal = PlanckEinsteinIdeal(
    -8.2418318753L, 10.7927224829L, 16.349L, {24.926L, 24.842L, 11.188L, 17.483L}, {1221, 2244, 5008, 11724}, 594.55L);
const AncillaryFit NonanePSat{
    1, {-10.505866L, 16.4018404L, -33.0326185L, 14.2890695L, -84.9033086L}, {1, 1.5L, 2, 3.5L, 5.5L}};
const AncillaryFit NonaneLiquid{
    1.0L / 3, {1.84984016L, 1.17937792L, -0.943843618L, 2.65187124L, -1.75748577L}, {1, 2, 4, 8, 10}};
const AncillaryFit NonaneVapour{
    1.0L / 3,
    {-1.98692695L, 3.4049584L, -60.2893991L, 2091.97237L, -6659.17106L, 7695.99634L, -3160.29828L},
    {1, 3, 4, 7, 8, 9, 10}};

const Extended DecaneN[12] = {1.0461L,  -2.4807L,  0.74372L,  -0.52579L, 0.15315L,   0.00032865L,
                              0.84178L, 0.055424L, -0.73555L, -0.18507L, -0.020775L, 0.012335L};
const HelmholtzResidualModel DecaneResidual = NonPolarShortForm(DecaneN);
const HelmholtzIdealModel DecaneIdeal = PlanckEinsteinIdeal(
    -10.5265128286L, 13.9361966549L, 18.109L, {25.685L, 28.233L, 12.417L, 10.035L}, {1193, 2140, 4763, 10862}, 617.7L);
const AncillaryFit DecanePSat{1,
                              {-10.0765252L, 12.4452132L, -26.9833021L, 5.35033766L, -78.3154369L},
                              {1, 1.5L, 2, 3.5L, 5.5L},
                              0,
                              0.0000336718932L};
const AncillaryFit DecaneLiquid{
    1.0L / 3, {1.94371187L, 0.658780948L, 0.242165984L, -0.309148898L, 0.730010872L}, {1, 2, 4, 8, 10}};
const AncillaryFit DecaneVapour{
    1.0L / 3,
    {-1.91626389L, -3.88155641L, -35.0787501L, 1550.52827L, -5097.62599L, 6052.53168L, -2553.66477L},
    {1, 3, 4, 7, 8, 9, 10}};

// Kept as published for this fluid, though about a tenth of the usual value.
const TableFluidConstants HeptaneConstants{
    .ID = 84,
    .MW = HeptaneMW,
    .R = HeptaneR,
    .TCC = HeptaneTc,
    .PCC = 2727,
    .VCC = HeptaneVCC,
    .Tf = 182.55L,
    .TCorrMin = 182.55L,
    .TCorrMax = 750,
    .PCorrMax = 100000,
    .TPlotLow = 250,
    .TPlotHigh = 650,
    .TSurTenMin = 182.55L,
    .TSurTenMax = 540.13L,
    .SurTenC = {0.0541778L, -0.00075856L, 0.0039897L},
    .SurTenX = {1.25L, 2.25L, 3.25L},
    .sigmaLJ = 6.495L,
    .ek = 400,
    .DELTAH_Fusion = 1420,
    .ConCoef = {2, 360, 750, -0.006142557L, 0.00003281095L, 9.209193e-8L, 0, 260, 540.13L, 0.2149324L, -0.0003352265L,
                1.432996e-7L, 0},
    .VisCoef = {24, 250, 600, 1395821, 15126.57L, 3.280525L, 0, 230, 500, 97111.35L, -3.384031L, 0, 0}};

// Designated initialisers have to follow the declaration order of the struct, and a field left
// out, such as DipoleV, takes its default. Pressures are in kPa, so PCorrMax is 100 MPa; this VCC
// means a critical density near 234.7 kg/m3.
const TableFluidConstants OctaneConstants{
    .ID = 81,
    .MW = OctaneMW,
    .R = OctaneR,
    .TCC = OctaneTc,
    .PCC = 2497,
    .VCC = OctaneVCC,
    .Tf = 216.37L,
    .TCorrMin = 216.37L,
    .TCorrMax = 750,
    .PCorrMax = 100000,
    .TPlotLow = 250,
    .TPlotHigh = 600,
    .TSurTenMin = 216.37L,
    .TSurTenMax = 568.8L,
    .SurTenC = {0.0565399L, -0.0104928L, 0.0084723L},
    .SurTenX = {1.25L, 2.25L, 3.25L},
    .sigmaLJ = 6.362L,
    .ek = 452.1L,
    .DELTAH_Fusion = 20700,
    .ConCoef = {2, 300, 650, -0.001479339L, 0.00001368949L, 1.01889e-7L, 0, 200, 525, 0.232786L, -0.000436273L,
                2.82978e-7L, 0},
    .VisCoef = {24, 250, 750, 332857, 17628.6L, 0, 0, 216, 500, 1043040, -3.73551L, 0, 0}};

// ConCoef and VisCoef are positional, so zero coefficients have to stay as place holders. TCorrMin
// lies slightly above Tf here, while the other three alkanes use one value for both.
const TableFluidConstants NonaneConstants{
    .ID = 100,
    .MW = 128.2551L,
    .R = 8.314472L,
    .TCC = 594.55L,
    .PCC = 2281,
    .VCC = 0.0043077453260963211854L,
    .Tf = 219.7L,
    .TCorrMin = 220,
    .TCorrMax = 600,
    .PCorrMax = 800000,
    .TPlotLow = 240,
    .TPlotHigh = 540,
    .TSurTenMin = 219.7L,
    .TSurTenMax = 594.55L,
    .SurTenC = {0.0539L, 0, 0},
    .SurTenX = {1.26L, 1.76L, 2.26L},
    .sigmaLJ = 6.638L,
    .ek = 472.1L,
    .DELTAH_Fusion = 15468,
    .ConCoef = {2.1L, 449, 678, -0.00655L, 0.000032637L, 7.715e-8L, 0, 219.7L, 594.55L, -1.7865L, 1.1033L, 595.65L, 0},
    .VisCoef = {25, 273, 773, -680200, 18688, 0.034929L, 0, 220, 594, -9.0742L, 968.61L, 0.012677L, -0.000012675L}};

const TableFluidConstants DecaneConstants{
    .ID = 102,
    .MW = 142.28168L,
    .R = 8.314472L,
    .TCC = 617.7L,
    .PCC = 2103,
    .VCC = 0.004285591840233136196L,
    .Tf = 243.5L,
    .TCorrMin = 243.5L,
    .TCorrMax = 675,
    .PCorrMax = 800000,
    .TPlotLow = 280,
    .TPlotHigh = 650,
    .TSurTenMin = 243.5L,
    .TSurTenMax = 617.7L,
    .SurTenC = {0.0536L, 0, 0},
    .SurTenX = {1.26L, 1.76L, 2.26L},
    .sigmaLJ = 6.86L,
    .ek = 490.5L,
    .DELTAH_Fusion = 28715,
    .ConCoef = {2.1L, 449, 678, -0.00113L, 0.000008109L, 9.6092e-8L, 0, 243.5L, 617.7L, -1.7768L, 1.0839L, 637, 0},
    .VisCoef = {25, 278, 783, -729700, 18506, 0.48008L, 0, 243, 617.7L, -9.0716L, 1017.7L, 0.012247L, -0.000011892L}};

}  // namespace

// The base is complete before the body runs, so Setup works on an object that already has its
// models. HeptaneIdeal goes in by address, and its static storage keeps that pointer good until
// the program ends.
n_heptane::n_heptane()
    : HelmholtzTableFluid(HeptaneResidual, &HeptaneIdeal, HeptanePSat, HeptaneLiquid, HeptaneVapour) {
  Setup(HeptaneConstants);
}

n_octane::n_octane() : HelmholtzTableFluid(OctaneResidual, &OctaneIdeal, OctanePSat, OctaneLiquid, OctaneVapour) {
  Setup(OctaneConstants);
}

n_nonane::n_nonane() : HelmholtzTableFluid(NonaneResidual, &NonaneIdeal, NonanePSat, NonaneLiquid, NonaneVapour) {
  Setup(NonaneConstants);
}

n_decane::n_decane() : HelmholtzTableFluid(DecaneResidual, &DecaneIdeal, DecanePSat, DecaneLiquid, DecaneVapour) {
  Setup(DecaneConstants);
}
