/*
 * Builds the equation-of-state tables for xenon and krypton and hands them to the table-driven
 * base class. For each gas, twelve coefficients become the residual Helmholtz model, two constants
 * and a fixed logarithmic term become the ideal part, and three fits describe saturation pressure,
 * liquid and vapour. The constructors pass these shared constant tables to HelmholtzTableFluid and
 * then call Setup with the gas's own constants. Definitions run from top to bottom, so a
 * coefficient array and the helper that reads it must stay above the model made from them.
 */
#include "properties/fluids/NobleGases.h"

namespace {

// The two arguments only shift the zero points of entropy and enthalpy: a constant and a term
// linear in tau vanish from the second tau derivative, so heat capacities do not depend on them.
HelmholtzIdealModel MonatomicIdeal(Extended lead, Extended linear) {
  HelmholtzIdealModel m;
  m.Terms.push_back({IdealKind::Lead, lead, linear});
  // A single atom has no rotation or vibration, so its ideal cv is 1.5 R. The term 1.5 ln(tau)
  // gives just that: -tau^2 * (-1.5 / tau^2) = 1.5.
  m.Terms.push_back({IdealKind::LogTau, 1.5L, 0});
  return m;
}

// The exponents are not listed here but come with NonPolarShortForm, so a coefficient is tied to
// its term by position alone. Reordering the array still compiles but gives another equation.
const Extended XenonN[12] = {0.83115L, -2.3553L,   0.53904L,  0.014382L,  0.066309L,  0.00019649L,
                             0.14996L, -0.035319L, -0.15929L, -0.027521L, -0.023305L, 0.0086941L};
const HelmholtzResidualModel XenonResidual = NonPolarShortForm(XenonN);
const HelmholtzIdealModel XenonIdeal = MonatomicIdeal(-3.8227178129L, 3.8416395351L);
// Coefficients and exponents pair by position, so both lists must keep the same length, four here.
const AncillaryFit XenonPSat{
    1, {-5.988397L, 1.358585L, -0.9018093L, 2.9115811050032609709e-8L}, {1, 1.5L, 2.5L, 12}, 0, 0, true};
const AncillaryFit XenonLiquid{
    1.0L / 3, {1.45719734554L, 1.41168578505L, -2.60949660778L, 2.53925455832L}, {1, 2, 4, 5}, 0, 0, false, true, true};
const AncillaryFit XenonVapour{
    1.0L / 3, {-1.59929593442L, -2.04441765307L, -7.61503847209L, -31.0289854685L}, {1, 2, 5, 15}, 0, 0, false, true,
    true};

const Extended KryptonN[12] = {0.83561L, -2.3725L,   0.54567L,  0.014361L,  0.066502L,  0.0001931L,
                               0.16818L, -0.033133L, -0.15008L, -0.022897L, -0.021454L, 0.0069397L};
const HelmholtzResidualModel KryptonResidual = NonPolarShortForm(KryptonN);
const HelmholtzIdealModel KryptonIdeal = MonatomicIdeal(-3.7506412806L, 3.7798018435L);
const AncillaryFit KryptonPSat{0.5L, {-5.87105900208L, 1.0481128586L, -1.27764011027L}, {2, 3, 7}, 0, 0, true};
const AncillaryFit KryptonLiquid{
    1.0L / 3,
    {3.30638956777L, -20.3292732437L, 101.969323909L, -252.378968606L, 340.264193236L, -238.228172321L, 68.1255405159L},
    {1, 2, 3, 4, 5, 6, 7},
    0,
    0,
    false,
    true,
    true};
// Unlike xenon's vapour fit, this one has a nonzero value right after the exponents. The fields
// are filled by position, so it must stay between the exponent list and the following 0.
const AncillaryFit KryptonVapour{
    1.0L / 3,
    {4443.17984502L, 335.9229618L, 507.449481798L, 2574.5157926L, 2776.81285153L, 2818.62116515L},
    {3, 4, 6, 7, 13, 24},
    4540.55481275L,
    0,
    false,
    true,
    true};

// VCC is a specific volume, formed from the molar critical density: 8.4 mol/L * 131.293 g/mol =
// 1102.86 kg/m3, so VCC is about 0.000907 m3/kg. A change to MW has to be made in both places.
const TableFluidConstants XenonConstants{.ID = 75,
                                    .MW = 131.293L,
                                    .R = 8.314472L,
                                    .TCC = 289.733L,
                                    .PCC = 5842,
                                    .VCC = 1 / (8.4L * 131.293L),
                                    .Tf = 161.4L,
                                    .TCorrMin = 161.4L,
                                    .TCorrMax = 750,
                                    .PCorrMax = 700000,
                                    .TPlotLow = 170,
                                    .TPlotHigh = 350,
                                    .TSurTenMin = 161.36L,
                                    .TSurTenMax = 289.74L,
                                    .SurTenC = {0.0491907L, 0.0132643L, -0.0104283L},
                                    .SurTenX = {1.25L, 2.25L, 3.25L},
                                    .sigmaLJ = 4.047L,
                                    .ek = 231,
                                    .DELTAH_Fusion = 1810,
                                    .ConCoef = {2, 200, 1500, 0.0004123846L, 0.00001816733L, -3.145182e-9L, 0, 161.4L,
                                                289.7L, 0.04499357L, 0.0008901592L, -0.000006047207L, 9.560814e-9L},
                                    .VisCoef = {21, 120, 1500, 1167022, 78269.1L, -15.88055L, 0, 161.4L, 289.7L,
                                                3461.359L, -33.81501L, 0.121319L, -0.0001553879L}};

const TableFluidConstants KryptonConstants{.ID = 87,
                                      .MW = 83.798L,
                                      .R = 8.314472L,
                                      .TCC = 209.48L,
                                      .PCC = 5525,
                                      .VCC = 1 / (10.85L * 83.798L),
                                      .Tf = 115.77L,
                                      .TCorrMin = 115.77L,
                                      .TCorrMax = 750,
                                      .PCorrMax = 200000,
                                      .TPlotLow = 120,
                                      .TPlotHigh = 300,
                                      .TSurTenMin = 115.77L,
                                      .TSurTenMax = 209.43L,
                                      .SurTenC = {0.0120211L, -0.156265L, 0.3954992L},
                                      .SurTenX = {1.25L, 2.25L, 3.25L},
                                      .sigmaLJ = 3.655L,
                                      .ek = 178.9L,
                                      .ConCoef = {2, 115, 800, -0.0001686677L, 0.00003522889L, -1.218648e-8L, 0,
                                                  115.77L, 209.4L, 0.2269489L, -0.001054156L, 6.665454e-7L, 0},
                                      .VisCoef = {21, 115, 800, -380353, 94391.28L, -32.48272L, 0, 115.77L, 209.4L,
                                                  4034.584L, -59.6445L, 0.3129836L, -0.0005681389L}};

}  // namespace

// The constants are those of the short equations; the saturation fits,
// surface tension and transport data are the fluids' own.
XENON::XENON() : HelmholtzTableFluid(XenonResidual, &XenonIdeal, XenonPSat, XenonLiquid, XenonVapour) {
  // Runs in the body because the base constructor must first have received the models and fits.
  Setup(XenonConstants);
}

KRYPTON::KRYPTON() : HelmholtzTableFluid(KryptonResidual, &KryptonIdeal, KryptonPSat, KryptonLiquid, KryptonVapour) {
  Setup(KryptonConstants);
}
