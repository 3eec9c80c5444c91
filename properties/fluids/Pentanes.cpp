/*
 * Supplies pentane, isopentane, neopentane and isohexane as sets of fitted coefficients on top of
 * shared Helmholtz-energy base classes. The namespace-scope objects hold the residual models,
 * ideal-gas models, saturation fits and constants; each constructor hands its fluid's models and
 * fits to the base class and then calls Setup with the constants. Pentane alone passes no
 * ideal-gas model and computes that part in Ideal, from its R, MW, TCC and VCC. The models and
 * fits are filled at program start, so no fluid here may be constructed before they are.
 */
#include "properties/fluids/Pentanes.h"

#include <cmath>

namespace {

// ---- Pentane ----

const Extended PentaneN[12] = {1.0968643098001L,   -2.9988888298061L,    0.99516886799212L,  -0.16170708558539L,
                               0.11334460072775L,  0.00026760595150748L, 0.40979881986931L,  -0.040876423083075L,
                               -0.38169482469447L, -0.10931956843993L,   -0.03207322332799L, 0.016877016216975L};
const HelmholtzResidualModel PentaneResidual = NonPolarShortForm(PentaneN);
const AncillaryFit PentanePSat{0.5L,
                               {-6.49204390961L, -95.7804465304L, 2780.31360207L, -73028.8680457L, 300469.345073L,
                                -553408.429369L, 506976.550422L, -189589.90573L, 16261.451717L, -10814.7045756L},
                               {2, 5, 7, 9, 10, 11, 12, 13, 20, 22},
                               0,
                               0,
                               true};
// Here the scale is 1/3, so the exponents 1 and 16 mean theta^(1/3) and theta^(16/3). The L suffix
// matters: an integer 1 / 3 would be 0.
const AncillaryFit PentaneLiquid{
    1.0L / 3,
    {1.87156863635L, 1.59275854699L, -12.7044183715L, 41.4344456971L, -11.331430985L, -215.412132748L, 526.082346685L,
     -532.127187873L, 213.669612087L, -13.6345463222L, 3.25992802876L},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16},
    -0.111379516893L};
const AncillaryFit PentaneVapour{1.0L / 3,
                                 {-1.03648697132L, -9.16553054154L, -32.5473499798L, -175446.922021L, 778552.393173L,
                                  -1311034.49551L, 990848.673674L, -283211.887557L},
                                 {1, 2, 4, 20, 21, 22, 23, 24},
                                 -22.5108825956L};
// Coefficients of tau^0 to tau^4, lowest first, in kJ/(kg K). Ideal uses them for cp0 and, divided
// by the integration factors, for both of its integrals.
const Extended PentaneCp0[5] = {6.212948L, -6.301861L, 3.180197L, -0.748372L, 0.06696589L};

// ---- IsoPentane ----

const Extended IsoPentaneN[22] = {
    -1.43819012123L, 1.38298276836L,  -0.203328695121L, 0.619304204378L,  -3.11353942178L, 3.16914412369L,
    -2.18812895934L, 0.211230723299L, 0.765790344231L,  -0.851773312153L, 0.706192861166L, -0.165802139239L,
    0.078135654275L, 0.106516957202L, -0.205642736936L, 0.0360787537633L, 1.43819012123L,  -1.38298276836L,
    0.203328695121L, -2.13463476736L, 5.47491842897L,   -3.35666356499L};
// IsoPentaneN[16] to [18] are the negatives of [0] to [2]. Those six terms have no power of delta
// and the same powers of tau in pairs, so at delta = 0, where exp(-g delta^2) is 1, they cancel
// and the residual part vanishes. Changing one value of a pair alone would break the ideal-gas
// limit.
const HelmholtzResidualModel IsoPentaneResidual = IntegerExponentForm(IsoPentaneN, 1.002528L);

// Referred to 298.15 K and 1 kPa with h = s = 0 there.
const HelmholtzIdealModel IsoPentaneIdeal =
    Cp0PolynomialIdeal({0.396504L, 0.00260678L, 0.0000093677L, -1.58286e-8L, 7.6525e-12L}, 72.151L, 8.3143L, 460.39L,
                       1 / (3.2709179L * 72.151L), 298.15L, 1, 0, 0);
const AncillaryFit IsoPentanePSat{0.5L,
                                  {-7.05084088145L, 13.1569225959L, -44.3831555075L, 3332.00114538L, -20456.1959397L,
                                   56554.0391613L, -81832.5740509L, 53959.6306659L, -13674.7202823L, 2632.17330724L},
                                  {2, 4, 5, 8, 9, 10, 11, 12, 14, 18},
                                  0,
                                  0,
                                  true};
const AncillaryFit IsoPentaneLiquid{1.0L / 3,
                                    {1.21520300566L, 10.583303741L, -68.5828002418L, 261.054092108L, -612.644500572L,
                                     909.251771093L, -828.868009201L, 422.091499548L, -91.2897146176L},
                                    {1, 2, 3, 4, 5, 6, 7, 8, 9}};
const AncillaryFit IsoPentaneVapour{1.0L / 3,
                                    {-1.24393642618L, -7.13920605269L, 455.458477129L, -204.573386562L, 866.582232068L,
                                     -942.094876467L, 640.051972871L, 132.104992806L, 208.24072385L},
                                    {1, 2, 3, 5, 6, 7, 8, 13, 20},
                                    439.162715913L};
// The last three values appear again as the fourth to sixth entries of ConCoef in
// IsoPentaneConstants, so a change has to be made in both places.
const TwoBranchConductivity IsoPentaneK{-1.6824L, 0.9955L, 460.43L, -0.00389L, 0.000031816L, 1.0396e-7L};

// ---- neopentane and isohexane: the fits shared with carbonyl sulfide ----

const Extended NeopentaneN[12] = {1.1136L,  -3.1792L,   1.1411L,   -0.10467L,  0.11754L,   0.00034058L,
                                  0.29553L, -0.074765L, -0.31474L, -0.099401L, -0.039569L, 0.023177L};
const Extended IsohexaneN[12] = {1.1027L,  -2.9699L,   1.0295L,   -0.21238L, 0.11897L,   0.00027738L,
                                 0.40103L, -0.034238L, -0.43584L, -0.11693L, -0.019262L, 0.0080783L};
const HelmholtzResidualModel NeopentaneResidual = NonPolarShortForm(NeopentaneN);
const HelmholtzResidualModel IsohexaneResidual = NonPolarShortForm(IsohexaneN);
// 433.74 K repeats TCC of NeopentaneConstants, and the characteristic temperatures 710 to 7787 K
// pair with the coefficients before them by position.
const HelmholtzIdealModel NeopentaneIdeal = PlanckEinsteinIdeal(
    1.6071746358L, 0.8702452614L, 3, {14.422L, 12.868L, 17.247L, 12.663L}, {710, 1725, 3280, 7787}, 433.74L);
const HelmholtzIdealModel IsohexaneIdeal = PlanckEinsteinIdeal(
    -0.3128629679L, 6.9259123919L, 3, {7.9127L, 16.871L, 19.257L, 14.075L}, {325, 1150, 2397, 5893}, 497.7L);

}  // namespace

// Pairs each N[i] with fixed powers of delta and tau. Only the coefficients and g belong to the
// fluid; the order of N must follow the two tables below.
HelmholtzResidualModel IntegerExponentForm(const Extended (&N)[22], Extended g) {
  // Read the two tables in columns: term 5, for example, is N[5] * delta * tau^2, and term 11 is
  // N[11] * delta^3 with no power of tau.
  const int d[22] = {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 0, 0, 0, 2, 2, 2};
  const int t[22] = {3, 4, 5, 0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 0, 1, 1, 3, 4, 5, 3, 4, 5};
  HelmholtzResidualModel m;
  // Terms 0 to 15 get g = 0, which makes the exponential 1, so the trailing power 2 has no effect
  // on them. Terms 16 to 21 get the fluid's g.
  for (int i = 0; i < 22; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], i >= 16 ? g : 0, 2));
  return m;
}

// The fits of neopentane, isohexane and carbonyl sulfide: p1..p4, q1..q5, r1..r6.
AncillaryFit ShortPSat(const Extended (&p)[4]) { return {1, {p[0], p[1], p[2], p[3]}, {1, 1.5L, 2.5L, 5}, 0, 0, true}; }
// The exponents are not in ascending order: q[0] goes with theta^12 and matters only far below
// TCC. For neopentane at theta = 0.3 it adds 485.6439 * 0.3^12, about 0.0003. Sorting either list
// alone would mismatch the pairs.
AncillaryFit ShortLiquid(const Extended (&q)[5]) {
  return {1, {q[0], q[1], q[2], q[3], q[4]}, {12, 0.33L, 0.5L, 1.5L, 2.5L}, 0, 0, false, false};
}
// Here r[1] goes with theta^13.9 and r[5] with theta^0.8, so the order of the coefficients is
// again part of the fit. A braced list with too few values still compiles, leaving the last
// coefficients zero.
AncillaryFit ShortVapour(const Extended (&r)[6]) {
  return {1, {r[0], r[1], r[2], r[3], r[4], r[5]}, {0.1L, 13.9L, 0.2L, 2.4L, 5.8L, 0.8L}, 0, 0, false, false};
}

namespace {
// At theta = 0.3, about 303.6 K, the terms add up to -1.928; divided by Tr = 0.7 that is -2.754,
// and exp gives 0.0637 of PCC, about 203 kPa.
const AncillaryFit NeopentanePSat = ShortPSat({-6.985228L, 1.685782L, -2.100779L, -2.381124L});
const AncillaryFit NeopentaneLiquid = ShortLiquid({485.6439L, 1.335738L, 0.8646004L, 0.7140856L, -0.7576371L});
const AncillaryFit NeopentaneVapour =
    ShortVapour({0.5225443L, 961.2087L, -1.757107L, -12.89505L, -50.53724L, -5.099012L});
const AncillaryFit IsohexanePSat = ShortPSat({-7.488134L, 1.933808L, -2.577446L, -2.838486L});
const AncillaryFit IsohexaneLiquid = ShortLiquid({0.4153045L, 1.468561L, 1.008419L, 0.04709262L, 0.3450363L});
const AncillaryFit IsohexaneVapour =
    ShortVapour({2.07581L, -127.1087L, -3.968742L, -15.33236L, -50.43554L, -4.322969L});

// R belongs to the fit and differs between these fluids, so it must not be replaced by one common
// value. VCC is the critical volume in m3/kg, here the inverse of 232 kg/m3. DipoleV is not listed
// and so keeps its default. ConCoef and VisCoef each hold a leading number and two blocks of lower
// temperature, upper temperature and four coefficients.
const TableFluidConstants PentaneConstants{.ID = 35,
                                      .MW = 72.147L,
                                      .R = 8.315952424L,
                                      .TCC = 469.69L,
                                      .PCC = 3364,
                                      .VCC = 1.0L / 232,
                                      .Tf = 143.47L,
                                      .TCorrMin = 177,
                                      .TCorrMax = 590,
                                      .PCorrMax = 55000,
                                      .TPlotLow = 200,
                                      .TPlotHigh = 500,
                                      .TSurTenMin = 144,
                                      .TSurTenMax = 469,
                                      .SurTenC = {0.0562267L, -0.0037496L, -0.0029861L},
                                      .SurTenX = {1.25L, 2.25L, 3.25L},
                                      .sigmaLJ = 5.784L,
                                      .ek = 341.1L,
                                      .DELTAH_Fusion = 8420,
                                      .ConCoef = {2, 290, 600, -0.004740728L, 0.00003174056L, 1.066017e-7L, 0, 144, 470,
                                                  0.2127936L, -0.0002958655L, -8.424014e-8L, 0},
                                      .VisCoef = {21, 290, 1000, -1815619, 31842.51L, -10.88013L, 0, 177, 470,
                                                  5969.232L, -46.79928L, 0.1258519L, -0.0001136323L}};

// TCC, MW, R and VCC are also written out in the call that builds IsoPentaneIdeal and must stay
// equal to these. The molar critical density 3.2709179 kmol/m3 times MW gives 236.0 kg/m3, whose
// inverse is VCC.
const TableFluidConstants IsoPentaneConstants{
    .ID = 60,
    .MW = 72.151L,
    .R = 8.3143L,
    .TCC = 460.39L,
    .PCC = 3369.6L,
    .VCC = 1 / (3.2709179L * 72.151L),
    .Tf = 112.65L,
    .TCorrMin = 200,
    .TCorrMax = 600,
    .PCorrMax = 10000,
    .TPlotLow = 273,
    .TPlotHigh = 500,
    .TSurTenMin = (200),
    .TSurTenMax = (460.39L),
    .SurTenC = {0.055101L, 0, 0},
    .SurTenX = {1.0955L, 1, 1},
    .sigmaLJ = 5.623L,
    .ek = 341.1L,
    .DELTAH_Fusion = 5150,
    .ConCoef = {2, 200, 600, -0.00389L, 0.000031816L, 1.0396e-7L, 0, 200, 450, 0.3715454L, -0.001095929L, 6.832366e-8L,
                0},
    .VisCoef = {25, 273, 600, -84200, 26759, -6.8487L, 0, 210, 460, -8.8108L, 706.56L, 0.014826L, -0.000018547L}};

const TableFluidConstants NeopentaneConstants{
    .ID = 137,
    .MW = 72.15L,
    .R = 8.314472L,
    .TCC = 433.74L,
    .PCC = 3196,
    .VCC = 1 / (3.27L * 72.15L),
    .Tf = 256.6L,
    .TCorrMin = 256.6L,
    .TCorrMax = 550,
    .PCorrMax = 200000,
    .TPlotLow = 280,
    .TPlotHigh = 470,
    .TSurTenMin = 256.6L,
    .TSurTenMax = 433.74L,
    .SurTenC = {0.047906L, 0, 0},
    .SurTenX = {1.2745L, 1.76L, 2.26L},
    .sigmaLJ = 6.44L,
    .ek = 191,
    .DELTAH_Fusion = 3146,
    .ConCoef = {2.1L, 270, 425, 0.00071L, -0.0000081028L, 1.8759e-7L, 0, 256.6L, 412, -1.7534L, 1.0306L, 433.78L, 0},
    .VisCoef = {25, 290, 600, 804100, 23255, -4.7189L, 0, 256.6L, 433.74L, -7.6261L, 785.69L, 0.00687757L,
                -0.0000081947L}};

// The critical density is 2.715 * 86.17536, about 233.97 kg/m3. TCC must stay equal to the 497.7 K
// passed to IsohexaneIdeal.
const TableFluidConstants IsohexaneConstants{
    .ID = 138,
    .MW = 86.17536L,
    .R = 8.314472L,
    .TCC = 497.7L,
    .PCC = 3040,
    .VCC = 1 / (2.715L * 86.17536L),
    .Tf = 119.6L,
    .TCorrMin = 119.6L,
    .TCorrMax = 550,
    .PCorrMax = 1000000,
    .TPlotLow = 240,
    .TPlotHigh = 550,
    .TSurTenMin = 119.6L,
    .TSurTenMax = 497.7L,
    .SurTenC = {0.050054L, 0, 0},
    .SurTenX = {1.1892L, 1.76L, 2.26L},
    .sigmaLJ = 5.799L,
    .ek = 395.2L,
    .DELTAH_Fusion = 6268,
    .ConCoef = {2.1L, 330, 1000, -0.02517L, 0.0001182L, 9.7793e-9L, 0, 119.6L, 473, -1.7102L, 0.9861L, 497.5L, 0},
    .VisCoef = {25, 119.6L, 550, -215520.6L, 24217.37L, -1.106478L, 0, 258, 498, -8.1822L, 670.47L, 0.012528L,
                -0.000015278L}};

}  // namespace

// The null second argument stands where the other fluids pass an ideal-gas model; the override of
// Ideal takes its place.
Pentane::Pentane() : HelmholtzTableFluid(PentaneResidual, nullptr, PentanePSat, PentaneLiquid, PentaneVapour) {
  Setup(PentaneConstants);
}

// Integrates cp0 from the reference state to tau and returns the ideal-gas Helmholtz energy over
// Rs*T with its derivatives. Both arguments must be positive, since it takes their logarithms and
// divides by them.
HelmholtzDerivs Pentane::Ideal(Extended tau, Extended delta) {
  const Extended* c = PentaneCp0;
  const Extended Rs = R / MW;
  // tau0 = 469.69 / 273.15, about 1.7195.
  const Extended tau0 = TCC / 273.15L;
  // The ideal-gas density at the reference state, about 3.218 kg/m3, over the critical 232 kg/m3
  // gives 0.01387.
  const Extended delta0 = 101.325L * VCC * MW / (R * 273.15L);
  // Enthalpy and entropy at the reference state, in kJ/kg and kJ/(kg K). At tau0 and delta0 both
  // integrals are zero, so the energy below yields exactly these two values; changing them moves
  // the zero points but not cp0.
  const Extended h0 = 328.016907988L, s0 = 1.046156071L;
  Extended cp0 = 0;
  // Horner's scheme from the highest coefficient down gives c[0] + c[1]*tau + ... + c[4]*tau^4.
  for (int k = 4; k >= 0; --k) cp0 = cp0 * tau + c[k];
  // A is the integral of cp0/tau^2 from tau0 to tau, taken term by term; it carries the enthalpy
  // part.
  const Extended A = -c[0] * (1 / tau - 1 / tau0) + c[1] * std::log(tau / tau0) + c[2] * (tau - tau0) +
                     c[3] / 2 * (tau * tau - tau0 * tau0) + c[4] / 3 * (std::pow(tau, 3) - std::pow(tau0, 3));
  // B is the integral of cp0/tau over the same interval and carries the entropy part.
  const Extended B = c[0] * std::log(tau / tau0) + c[1] * (tau - tau0) + c[2] / 2 * (tau * tau - tau0 * tau0) +
                     c[3] / 3 * (std::pow(tau, 3) - std::pow(tau0, 3)) +
                     c[4] / 4 * (std::pow(tau, 4) - std::pow(tau0, 4));
  HelmholtzDerivs r;
  r.phi = std::log(delta * tau0 / (delta0 * tau)) + h0 * tau / (Rs * TCC) - s0 / Rs - 1 - tau * A / Rs + B / Rs;
  r.d = 1 / delta;
  r.dd = -1 / (delta * delta);
  // Differentiating -tau*A + B also yields -cp0/tau and +cp0/tau, which cancel, so only A remains
  // here.
  r.t = -1 / tau + h0 / (Rs * TCC) - A / Rs;
  r.tt = (1 - cp0 / Rs) / (tau * tau);
  return r;
}

IsoPentane::IsoPentane()
    : TwoBranchConductivityFluid(IsoPentaneResidual, &IsoPentaneIdeal, IsoPentanePSat, IsoPentaneLiquid,
                                 IsoPentaneVapour, IsoPentaneK) {
  Setup(IsoPentaneConstants);
}

neopentane::neopentane()
    : HelmholtzTableFluid(NeopentaneResidual, &NeopentaneIdeal, NeopentanePSat, NeopentaneLiquid, NeopentaneVapour) {
  Setup(NeopentaneConstants);
}

isohexane::isohexane()
    : HelmholtzTableFluid(IsohexaneResidual, &IsohexaneIdeal, IsohexanePSat, IsohexaneLiquid, IsohexaneVapour) {
  Setup(IsohexaneConstants);
}
