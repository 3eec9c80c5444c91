/*
 * Supplies the equation-of-state tables and the saturation-pressure method for six halogenated
 * refrigerants. A constructor hands its fluid's residual model, ideal-gas model and three
 * saturation fits to the base class, then calls Setup with the constants. R116 passes a null ideal
 * model and computes that part in R116::Ideal instead. The tables are initialised in the order
 * written, so a coefficient array must stand above the model built from it. Pressures are in kPa,
 * temperatures in K and VCC in m3/kg.
 */
#include "properties/fluids/HalogenRefrigerants.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"

namespace {

// exp(sum b_i theta^e_i) with e = 1, 1.5, 2, 3.5, 5.5.
AncillaryFit ShortFormPSat(std::vector<Extended> b, bool divideByTr = false) {
  // The exponents are stored as multiples of 0.5, so 7 means theta^3.5, and b must hold its five
  // values in that order. With divideByTr set, PSatFit divides the sum by T/TCC before taking the
  // exponential.
  return AncillaryFit{0.5L, std::move(b), {2, 3, 4, 7, 11}, 0, 0, divideByTr};
}
// Here the exponents are multiples of 1/3: k = 8 stands for theta^(8/3). c and k pair up by
// position, so they need the same length.
AncillaryFit CubeRootFit(std::vector<Extended> c, std::vector<Extended> k, bool refine = true) {
  return AncillaryFit{1.0L / 3, std::move(c), std::move(k), 0, 0, false, refine};
}
// Serves R143a and R116, whose equations are listed term by term; the other four fluids give
// twelve coefficients to PolarShortForm.
HelmholtzResidualModel ExponentTable(const std::vector<HelmholtzTerm>& terms) { return HelmholtzResidualModel{terms, {}}; }

// ---- R142b
const Extended R142bN[12] = {1.0038L,  -2.7662L, 0.42921L, 0.081363L,  0.00024174L, 0.48246L,
                             0.75542L, -0.00743L, -0.4146L, -0.016558L, -0.10644L,   -0.021704L};
// PolarShortForm receives coefficients only, so a value's position in the array decides which term
// it belongs to. Reordering R142bN would change the equation without any error.
const HelmholtzResidualModel R142bResidual = PolarShortForm(R142bN);
// The last argument repeats TCC from R142bConstants and reduces the temperatures listed before it,
// as in 473 / 410.26 = 1.153. The two copies of TCC must change together; the same holds for R218,
// R245fa and R41.
const HelmholtzIdealModel R142bIdeal = PlanckEinsteinIdeal(8.3160183265L, -12.6016527149L, 3,
                                                           {5.0385L, 6.8356L, 4.0591L, 2.8136L}, {473, 1256, 2497, 6840},
                                                           410.26L);
// Worked example at T = 328.208 K, where theta = 0.2: the five terms are -1.8113, 1.2406, -1.1203,
// 0.0495 and -0.0097. They add to -1.6512, and 4055 exp(-1.6512) gives about 778 kPa.
const AncillaryFit R142bPSat = ShortFormPSat({-9.05663337L, 13.8699319L, -28.0063659L, 13.830129L, -67.6472643L});
const AncillaryFit R142bLiquid =
    CubeRootFit({1.91407884L, 0.336516822L, 0.718768166L, -1.17082294L, 1.27676618L}, {1, 2, 4, 8, 10});
const AncillaryFit R142bVapour = CubeRootFit(
    {-2.04993481L, 5.49227335L, -53.2678122L, 1663.95777L, -5274.75136L, 6083.96512L, -2494.059L}, {1, 3, 4, 7, 8, 9, 10});

// ---- R143a
const HelmholtzResidualModel R143aResidual = ExponentTable({
    DeltaExponentialTerm(7.7736443L, 1, 0.67L, 0, 0),      DeltaExponentialTerm(-8.70185L, 1, 0.833L, 0, 0),
    DeltaExponentialTerm(-0.27779799L, 1, 1.7L, 0, 0),     DeltaExponentialTerm(0.1460922L, 2, 1.82L, 0, 0),
    DeltaExponentialTerm(0.0089581616L, 5, 0.35L, 0, 0),   DeltaExponentialTerm(-0.20552116L, 1, 3.9L, 1, 1),
    DeltaExponentialTerm(0.10653258L, 3, 0.95L, 1, 1),     DeltaExponentialTerm(0.023270816L, 5, 0, 1, 1),
    DeltaExponentialTerm(-0.013247542L, 7, 1.19L, 1, 1),   DeltaExponentialTerm(-0.04279387L, 1, 7.2L, 1, 2),
    DeltaExponentialTerm(0.36221685L, 2, 5.9L, 1, 2),      DeltaExponentialTerm(-0.25671899L, 2, 7.65L, 1, 2),
    DeltaExponentialTerm(-0.092326113L, 3, 7.5L, 1, 2),    DeltaExponentialTerm(0.083774837L, 4, 7.45L, 1, 2),
    DeltaExponentialTerm(0.017128445L, 2, 15.5L, 1, 3),    DeltaExponentialTerm(-0.01725611L, 3, 22, 1, 3),
    DeltaExponentialTerm(0.0049080492L, 5, 19, 1, 3),
});
// The Planck-Einstein temperatures are already reduced here: 5.1784408 x 345.857 K = 1791 K and
// 2.3795962 x 345.857 K = 823 K. They hold only with the TCC of R143aConstants, so a different TCC
// means recomputing them.
const HelmholtzIdealModel R143aIdeal{{{IdealKind::Lead, 5.903087L, 7.307253L},
                                      {IdealKind::LogTau, -1, 0},
                                      {IdealKind::PowerTau, -16.59105L, -0.33L},
                                      {IdealKind::PlanckEinstein, 4.4402L, 5.1784408L},
                                      {IdealKind::PlanckEinstein, 3.7515L, 2.3795962L}}};
// The true flag marks a fit of (T/TCC) ln(p/PCC). At T/TCC = 0.8 the sum is -1.3555; divided by
// 0.8 it is -1.6944, which gives about 691 kPa. Without the division the result would be about 970
// kPa.
const AncillaryFit R143aPSat = ShortFormPSat({-7.3526L, 1.9162L, -1.2203L, -2.0532L, -1.7354L}, true);
const AncillaryFit R143aLiquid = CubeRootFit({1.795L, 0.8709L, 0.3116L}, {1, 2, 8});
// Exponents as the fit gives them, not exact thirds.
const AncillaryFit R143aVapour{1, {-3.072L, -8.061L, -23.74L, -61.37L}, {0.39L, 1.333333L, 3.66666667L, 7.6666667L}};

// ---- R116
const HelmholtzResidualModel R116Residual = ExponentTable({
    DeltaExponentialTerm(2.1775273L, 1, 0.25L, 0, 0),     DeltaExponentialTerm(-5.5052198L, 1, 1, 0, 0),
    DeltaExponentialTerm(-1.3675742L, 1, 3, 0, 0),        DeltaExponentialTerm(-0.81284229L, 1, 4, 0, 0),
    DeltaExponentialTerm(-0.40207525L, 2, 0.25L, 0, 0),   DeltaExponentialTerm(2.5890073L, 2, 1, 0, 0),
    DeltaExponentialTerm(1.4500537L, 2, 3.5L, 0, 0),      DeltaExponentialTerm(-1.0445036L, 3, 1.5L, 0, 0),
    DeltaExponentialTerm(0.98965288L, 3, 2.5L, 0, 0),     DeltaExponentialTerm(-0.86794888L, 4, 3, 0, 0),
    DeltaExponentialTerm(0.28240917L, 5, 3, 0, 0),        DeltaExponentialTerm(0.04515422L, 6, 1, 0, 0),
    DeltaExponentialTerm(-0.030294024L, 6, 3, 0, 0),      DeltaExponentialTerm(-0.017668398L, 7, 1, 0, 0),
    DeltaExponentialTerm(0.0020592774L, 8, 1, 0, 0),      DeltaExponentialTerm(4.2059839L, 1, 2, 1, 1),
    DeltaExponentialTerm(0.2150038L, 1, 5, 1, 2),         DeltaExponentialTerm(-0.16449561L, 4, 2, 1, 2),
    DeltaExponentialTerm(-0.12396086L, 4, 4, 1, 2),       DeltaExponentialTerm(0.15814552L, 5, 8, 1, 3),
    DeltaExponentialTerm(-0.14362345L, 5, 10, 1, 3),      DeltaExponentialTerm(0.018637877L, 8, 10, 1, 3),
    DeltaExponentialTerm(0.016342835L, 4, 18, 1, 4),
});
const AncillaryFit R116PSat{1,
                            {-7.15981111L, -46.8130016L, 17154.7725L, -160157.514L, 604197.585L, -1055775.12L, 708009.241L},
                            {1, 3, 6, 7, 8, 9, 10}};
// Large coefficients of alternating sign nearly cancel: at theta = 1 the nine values add to only
// 77.4, though one of them exceeds 237000. Shortening their digits would therefore shift the
// density noticeably.
const AncillaryFit R116Liquid = CubeRootFit({78.3785283L, -1249.47655L, 10064.8926L, -46309.788L, 129659.802L,
                                             -225321.504L, 237730.944L, -139631.455L, 35055.6405L},
                                            {2, 3, 4, 5, 6, 7, 8, 9, 10});
// The closing false clears refine, which CubeRootFit otherwise sets; no other fit built by that
// helper here does so.
const AncillaryFit R116Vapour = CubeRootFit(
    {-1.7827806L, -16.571944L, 29.2216954L, -292.660238L, 581.605573L, -343.629641L}, {1, 3, 4, 7, 8, 9}, false);

// ---- R218
const Extended R218N[12] = {1.327L,   -3.8433L,  0.922L,    0.1136L,    0.00036195L, 1.1001L,
                            1.1896L,  -0.025147L, -0.65923L, -0.027969L, -0.1833L,    -0.02163L};
const HelmholtzResidualModel R218Residual = PolarShortForm(R218N);
const HelmholtzIdealModel R218Ideal =
    PlanckEinsteinIdeal(11.4531412796L, -15.6587335175L, 3, {7.2198L, 7.2692L, 11.599L}, {326, 595, 1489}, 345.02L);
const AncillaryFit R218PSat = ShortFormPSat({-9.53251972L, 14.2142445L, -28.8935771L, 12.2172709L, -71.9950504L});
const AncillaryFit R218Liquid = CubeRootFit({1.72024049L, 0.846300289L, -0.266688522L, 0.785255547L}, {1, 2, 8, 10});
const AncillaryFit R218Vapour = CubeRootFit(
    {-0.509927194L, -62.4842084L, 147.38358L, -1217.04969L, 2260.87318L, -1195.86921L}, {1, 3, 4, 7, 8, 9});

// ---- R245fa
const Extended R245faN[12] = {1.2904L,  -3.2154L,  0.50693L,  0.093148L, 0.00027638L, 0.71458L,
                              0.87252L, -0.015077L, -0.40645L, -0.11701L, -0.13062L,   -0.022952L};
const HelmholtzResidualModel R245faResidual = PolarShortForm(R245faN);
const HelmholtzIdealModel R245faIdeal =
    PlanckEinsteinIdeal(9.87236538L, -13.4283638514L, 3, {5.5728L, 10.385L, 12.554L}, {222, 1010, 2450}, 427.16L);
const AncillaryFit R245faPSat = ShortFormPSat({-8.89701512L, 9.36744232L, -22.1492126L, 2.5154218L, -66.9346266L});
const AncillaryFit R245faLiquid =
    CubeRootFit({1.90188888L, 0.646323779L, 0.841887683L, -0.495482635L}, {1, 2, 8, 10});
const AncillaryFit R245faVapour = CubeRootFit(
    {-1.13344714L, -46.502507L, 108.243849L, -962.47329L, 1827.93199L, -994.152881L}, {1, 3, 4, 7, 8, 9});

// ---- R41
const Extended R41N[12] = {0.85316L, -2.6366L,    0.69129L,   0.054681L,  0.00012796L, -0.37093L,
                           0.3392L,  -0.0017413L, -0.095417L, -0.078852L, -0.030729L,  -0.011497L};
const HelmholtzResidualModel R41Residual = PolarShortForm(R41N);
// The heat-capacity term 0.00016937 T adds -(0.00016937 TCC / 2) / tau.
HelmholtzIdealModel MakeR41Ideal() {
  HelmholtzIdealModel m =
      PlanckEinsteinIdeal(4.2527951258L, -4.867644116L, 3, {5.6936L, 2.9351L}, {1841, 4232}, 317.28L);
  // The ideal heat capacity depends on -tau^2 times the second tau derivative. For a / tau that
  // product is -2a / tau, which must equal 0.00016937 TCC / tau, hence the halving and the minus
  // sign: a = -0.026869.
  m.Terms.push_back({IdealKind::PowerTau, -0.00016937L * 317.28L / 2, -1});
  return m;
}
const HelmholtzIdealModel R41Ideal = MakeR41Ideal();
const AncillaryFit R41PSat = ShortFormPSat({-7.8675378L, 7.09581799L, -17.1739286L, 2.62165558L, -49.3748584L});
const AncillaryFit R41Liquid =
    CubeRootFit({1.59940896L, 1.26785128L, -0.41465468L, 1.17341833L, -0.753048817L}, {1, 2, 4, 8, 10});
const AncillaryFit R41Vapour = CubeRootFit(
    {-1.54483135L, -30.5165631L, 68.2098311L, -648.168867L, 1249.42594L, -688.413902L}, {1, 3, 4, 7, 8, 9});

const TableFluidConstants R142bConstants{
    .ID = 101, .MW = 100.4953L, .R = 8.314472L, .TCC = 410.26L, .PCC = 4055, .VCC = 0.0022421524663677130045L,
    .Tf = 142.72L, .TCorrMin = 142.72L, .TCorrMax = 470, .PCorrMax = 60000, .TPlotLow = 200, .TPlotHigh = 360,
    .TSurTenMin = 142.72L, .TSurTenMax = 410.26L, .SurTenC = {0.05513L, 0, 0}, .SurTenX = {1.214L, 1.76L, 2.26L},
    .DipoleV = 2.14L, .sigmaLJ = 5.362L, .ek = 278.2L, .DELTAH_Fusion = -999,
    .ConCoef = {2.1L, 260, 1000, -0.00972L, 0.000062984L, 0.000000025156L, 0, 142.72L, 390, -1.7037L, 0.9591L, 410.2L, 0},
    .VisCoef = {25, 260, 1000, -645000, 43456, -9.8180000000000000005L, 0, 260, 1000, -19.8159L, 1511.5L, 0.061839L,
                -0.000080549L}};

// TCC of the published equation: the class's 345.847 K misses its pressure at the critical density.
const TableFluidConstants R143aConstants{
    .ID = 82, .MW = 84.041L, .R = 8.314472L, .TCC = 345.857L, .PCC = 3761, .VCC = 1 / (5.12845L * 84.041L),
    .Tf = 161.34L, .TCorrMin = 161.34L, .TCorrMax = 650, .PCorrMax = 50000, .TPlotLow = 250, .TPlotHigh = 450,
    .TSurTenMin = 161.34L, .TSurTenMax = 345.847L, .SurTenC = {0.045672L, 0.080337L, -0.138843L},
    .SurTenX = {1.26L, 1.76L, 2.26L}, .DipoleV = 2.32L, .sigmaLJ = 5.028L, .ek = 266.9L, .DELTAH_Fusion = -999,
    .ConCoef = {2, 200, 650, 0.00084879L, -0.00000067991L, 0.00000020283L, -1.6333e-10L, 170, 340, 0.2430172L,
                -0.0007623015L, 6.103059e-7L, 0},
    .VisCoef = {20, 200, 650, -847340, 46035, -17.585L, 0.0022519L, 170, 340, 7107.177L, -70.11214L, 0.2391205L,
                -0.000276805L}};

// VCC comes from a molar density: 4.5069198 mol/L x 138.01 g/mol = 622.0 kg/m3, then the
// reciprocal. R is 8.31451 here but 8.314472 for the other five fluids; it belongs with this
// equation's coefficients and should not be unified.
const TableFluidConstants R116Constants{
    .ID = 85, .MW = 138.01L, .R = 8.31451L, .TCC = 293.03L, .PCC = 3042, .VCC = 1 / (4.5069198L * 138.01L),
    .Tf = 176, .TCorrMin = 176, .TCorrMax = 425, .PCorrMax = 50000, .TPlotLow = 200, .TPlotHigh = 400,
    .TSurTenMin = 161.34L, .TSurTenMax = 293.03L, .SurTenC = {0.05059375L, -0.0119435L, 0}, .SurTenX = {1.29L, 2, 1},
    .DipoleV = 0, .sigmaLJ = 5.249L, .ek = 226.2L, .DELTAH_Fusion = 0,
    .ConCoef = {2, 190, 1000, -0.003205172L, 0.00004586545L, 3.762123e-8L, 0, 180, 280, 0.159L, -0.000414L, 0, 0},
    .VisCoef = {21, 170, 1000, -533591.2L, 54628.54L, -14.79029L, 0, -1, -1, 22461, -168.69L, 0.45696L, -0.0004157L}};

// VCC is written out as a number: its reciprocal is 627.99 kg/m3, or 3.34 mol/L x 188.02 g/mol, so
// it must be recomputed if MW changes. The correlation limit of 130 K lies above Tf.
const TableFluidConstants R218Constants{
    .ID = 97, .MW = 188.02L, .R = 8.314472L, .TCC = 345.02L, .PCC = 2640, .VCC = 0.0015924074015096022166L,
    .Tf = 125.45L, .TCorrMin = 130, .TCorrMax = 440, .PCorrMax = 20000, .TPlotLow = 150, .TPlotHigh = 400,
    .TSurTenMin = 130, .TSurTenMax = 345.02L, .SurTenC = {0.04307L, 0, 0}, .SurTenX = {1.22L, 2, 1},
    .DipoleV = 0.14L, .sigmaLJ = 5.8L, .ek = 266.35L, .DELTAH_Fusion = -999,
    .ConCoef = {2, 135, 440, 0.0004535948L, -0.000003304371L, 1.754332e-7L, -9.606942e-11L, 130, 345.02L,
                0.07908078L, 0.00026005L, -0.00000197793L, 2.41147e-9L},
    .VisCoef = {25, 135, 440, -673398.4L, 47035.21L, -9.829984L, 0, 135, 345.02L, -10.9508L, 755.9635L, 0.03067484L,
                -0.00005087555L}};

const TableFluidConstants R245faConstants{
    .ID = 98, .MW = 134.048L, .R = 8.314472L, .TCC = 427.16L, .PCC = 3651, .VCC = 0.0019376840799875988218L,
    .Tf = 171.05L, .TCorrMin = 175, .TCorrMax = 440, .PCorrMax = 200000, .TPlotLow = 180, .TPlotHigh = 400,
    .TSurTenMin = 171.05L, .TSurTenMax = 427.16L, .SurTenC = {0.054784L, 0.050456L, -0.063002L},
    .SurTenX = {1.26L, 1.76L, 2.26L}, .DipoleV = 1.549L, .sigmaLJ = 5.529L, .ek = 329.72L, .DELTAH_Fusion = -999,
    .ConCoef = {2, 260, 500, -0.005803138L, 0.00005498727L, 3.626765e-8L, 0, 270, 420, 0.1839456L, -0.0003899407L,
                0.000000151503L, 0},
    .VisCoef = {21, 260, 500, -1512010, 41657.75L, -9.394057L, 0, 270, 425, 10139.07L, -73.88164L, 0.1860789L,
                -0.000160211L}};

const TableFluidConstants R41Constants{
    .ID = 99, .MW = 34.03292L, .R = 8.314472L, .TCC = 317.28L, .PCC = 5897, .VCC = 0.0031594578370351647655L,
    .Tf = 129.82L, .TCorrMin = 129.82L, .TCorrMax = 425, .PCorrMax = 70000, .TPlotLow = 140, .TPlotHigh = 400,
    .TSurTenMin = 129.82L, .TSurTenMax = 317.28L, .SurTenC = {0.0633L, 0, 0}, .SurTenX = {1.26L, 1.76L, 2.26L},
    .DipoleV = 1.85L, .sigmaLJ = 4.123L, .ek = 244.88L, .DELTAH_Fusion = -999,
    .ConCoef = {2.1L, 129.82L, 1000, -0.00436L, 0.000063911L, -3.4987e-9L, 0, 129.82L, 317.28L, -1.2953L, 0.9173L,
                317.7L, 0},
    .VisCoef = {25, 129.82L, 1000, -90100, 47265, -12.197L, 0, 129.82L, 317.28L, -10.1229000000000000006L, 504.87L,
                0.030365L, -0.000054345L}};

}  // namespace

// Scales PCC by the exponential of the fluid's psat_ fit. T is expected to be positive, since Tr
// can be a divisor.
Extended HalogenRefrigerant::PSatFit(Extended T) {
  // Above TCC theta would turn negative and its fractional powers would have no real value, so Tr
  // is held at 0.999999. At exactly TCC the flag decides between that value and Tr = 1.
  const Extended Tr = T > TCC || (belowCriticalAtTCC_ && T >= TCC) ? 0.999999L : T / TCC;
  // The temperature is rebuilt from Tr so that the cap reaches the sum: for R142b at 450 K the fit
  // is evaluated at 410.25959 K, not at 450 K.
  const Extended s = AncillarySum(psat_, Tr * TCC, TCC);
  return PCC * SafeExp(psat_.divideByTr ? s / Tr : s);
}

R142b::R142b() : HalogenRefrigerant(R142bResidual, &R142bIdeal, R142bPSat, R142bLiquid, R142bVapour) {
  Setup(R142bConstants);
}
R143a::R143a() : HalogenRefrigerant(R143aResidual, &R143aIdeal, R143aPSat, R143aLiquid, R143aVapour) {
  Setup(R143aConstants);
}
// Setup is called in this body, when the object is already an R116, so a virtual call made from it
// reaches R116::Ideal. From a base-class constructor the same call would not, and the ideal model
// passed here is null.
R116::R116() : HalogenRefrigerant(R116Residual, nullptr, R116PSat, R116Liquid, R116Vapour) { Setup(R116Constants); }
R218::R218() : HalogenRefrigerant(R218Residual, &R218Ideal, R218PSat, R218Liquid, R218Vapour) {
  Setup(R218Constants);
}
R245fa::R245fa() : HalogenRefrigerant(R245faResidual, &R245faIdeal, R245faPSat, R245faLiquid, R245faVapour) {
  Setup(R245faConstants);
}
R41::R41() : HalogenRefrigerant(R41Residual, &R41Ideal, R41PSat, R41Liquid, R41Vapour) { Setup(R41Constants); }

// phi0 = ln(delta T/(delta0 T0)) - 1 + H/T - S with H and S the integrals of
// cp0/R from 273.15 K and 1 kPa; d/dtau gives -1/tau + H/(T tau) and
// d2/dtau2 (1 - cp0/R)/tau^2.
HelmholtzDerivs R116::Ideal(Extended tau, Extended delta) {
  // Coefficients of cp0/R by power of T: c0 is the constant, cm1 to cm3 go with 1/T to 1/T^3, and
  // c2 and c3 with T^2 and T^3. There is no term linear in T.
  constexpr Extended c0 = 27.4009901L, cm1 = -6559.250418L, cm2 = 787904.9649L, cm3 = -34166787.86L;
  constexpr Extended c2 = -0.0000026057376855L, c3 = 9.7501305219e-10L;
  // invT0 must remain the reciprocal of T0: H and S are differences that vanish at T0 only if the
  // two agree.
  constexpr Extended T0 = 273.15L, invT0 = 0.0036609921288669229363L;
  const Extended T = TCC / tau, invT = 1 / T;
  // Reduced density of the ideal gas at T0 and 1 kPa. The pressure of 1 is not written: MW / (R
  // T0) = 0.06077 kg/m3, and times VCC this is 9.77e-5.
  const Extended delta0 = VCC * MW / (R * T0);
  const Extended H = c0 * (T - T0) + cm1 * std::log(T / T0) - cm2 * (invT - invT0) -
                     cm3 * (invT * invT - invT0 * invT0) / 2 + c2 * (T * T * T - T0 * T0 * T0) / 3 +
                     c3 * (T * T * T * T - T0 * T0 * T0 * T0) / 4;
  // S integrates cp0/(R T), so each power of T is one lower than in H. The constant term gives the
  // logarithm here, while in H it is the 1/T term that does.
  const Extended S = c0 * std::log(T / T0) - cm1 * (invT - invT0) - cm2 * (invT * invT - invT0 * invT0) / 2 -
                     cm3 * (invT * invT * invT - invT0 * invT0 * invT0) / 3 + c2 * (T * T - T0 * T0) / 2 +
                     c3 * (T * T * T - T0 * T0 * T0) / 3;
  // Must use the same coefficients as H and S, or r.tt would no longer be the derivative of r.t.
  // At 273.15 K cp is 12.10 and tau 1.0728, so r.tt is -9.64.
  const Extended cp = c0 + invT * (cm1 + invT * (cm2 + invT * cm3)) + T * T * (c2 + c3 * T);
  HelmholtzDerivs r;
  // delta must be positive, for the logarithm and for the divisions below. At T0 and delta0 the
  // logarithm, H and S are all zero and phi is -1.
  r.phi = std::log(delta * T / (delta0 * T0)) - 1 + H / T - S;
  r.d = 1 / delta;
  r.dd = -1 / (delta * delta);
  // The cp0 parts of H/T and S cancel on differentiation, leaving -H/T^2 per kelvin; with dT/dtau
  // = -T/tau that becomes H/(T tau). Since delta and tau appear in separate terms, no mixed
  // derivative is set.
  r.t = -1 / tau + H / (T * tau);
  r.tt = (1 - cp) / (tau * tau);
  return r;
}
