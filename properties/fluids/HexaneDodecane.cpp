/*
 * Supplies the coefficient tables, saturation fits and constants of three hydrocarbons, with a
 * viscosity and a conductivity correlation for the first. The tables are built once as static
 * constants; the constructors pass them to the base by reference and then call Setup. From there
 * the base evaluates everything except the density and transport methods overridden here. The
 * critical temperature and volume used to build an ideal part have to equal the TCC and VCC given
 * to Setup, because tau and delta are formed with those.
 */
#include "properties/fluids/HexaneDodecane.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"

namespace {

// All five arrays need at least n entries. g is a separate column because it is not 1 in every
// table: hexane uses 0.42752599.
HelmholtzResidualModel TermTable(int n, const Extended* N, const Extended* d, const Extended* t, const Extended* g,
                                 const Extended* l) {
  HelmholtzResidualModel m;
  for (int i = 0; i < n; ++i) m.Terms.push_back(DeltaExponentialTerm(N[i], d[i], t[i], g[i], l[i]));
  return m;
}

// ---- n_dodecane ----
HelmholtzResidualModel DodecaneModel() {
  const Extended N[12] = {1.38031L,   -2.85352L,  0.288897L,  -0.165993L, 0.0923993L,  0.000282772L,
                          0.956627L,  0.0353076L, -0.445008L, -0.118911L, -0.0366475L, 0.0184223L};
  const Extended d[12] = {1, 1, 1, 2, 3, 7, 2, 5, 1, 4, 3, 4};
  // d and l match the nonpolar short form, but these tau exponents are the fluid's own, so
  // NonPolarShortForm cannot build this table.
  const Extended t[12] = {0.32L, 1.23L, 1.5L, 1.4L, 0.07L, 0.8L, 2.16L, 1.1L, 4.1L, 5.6L, 14.5L, 12};
  const Extended g[12] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  const Extended l[12] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3};
  return TermTable(12, N, d, t, g, l);
}
const HelmholtzResidualModel DodecaneResidual = DodecaneModel();
// The third argument is the constant part of cp0/R less 1, the 1 coming from the ln T of the
// ideal-gas density term. The u values are in K and get divided by the critical temperature:
// 1280/658.1 = 1.945.
const HelmholtzIdealModel DodecaneIdeal = PlanckEinsteinIdeal(-0.261482703L, -5.26408884L, 23.085L - 1,
                                                              {37.776L, 29.369L, 12.461L, 7.7733L},
                                                              {1280, 2399, 5700, 13869}, 658.1L);
// At and above TCC: PCC exp(0.08482288).
const AncillaryFit DodecanePSat{0.5L,
                                {0.08482288L, -1.589759L, 1.867645L, -31.99315L, 51.8547L, -34.92149L},
                                {0, 1, 2, 3, 4, 5},
                                0,
                                0,
                                true};
// These coefficients sum to a density in kg/m3, not to S of a reduced fit: at TCC the estimate is
// 217.9131. They work only with the LiquidEstimate override.
const AncillaryFit DodecaneLiquid{1.0L / 3, {217.9131L, 523.2632L, -39.63661L, 230.4463L}, {0, 1, 2, 3}};
AncillaryFit DodecaneVapourFit() {
  AncillaryFit fit{1.0L / 3, {0.9424839L, -16.4278L, 71.87494L, -96.47689L, 128.289L}, {0, 1, 2, 3, 4}, 66.10872L};
  fit.refine = false;
  return fit;
}
const AncillaryFit DodecaneVapour = DodecaneVapourFit();

// ---- Hexane ----
HelmholtzResidualModel HexaneModel() {
  const Extended N[13] = {2.61128818398L,    0.45139678077L,   -0.783362300734L, -1.08785843809L,   0.124906986929L,
                          -0.0155020819852L, 0.42399441457L,   -0.636532521368L, -0.0524764104726L, 0.0120405133154L,
                          0.000992632580157L, -2.61128818398L, -0.558196781075L};
  // Terms 0 and 11 carry opposite N with d = 0 and t = 3. Together they give 2.611 tau^3 (1 -
  // exp(-k delta^2)), which is 0 at delta = 0, so changing one coefficient alone leaves a residual
  // in the ideal-gas limit.
  const Extended d[13] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 5, 5, 0, 2};
  const Extended t[13] = {3, 0, 1, 3, 4, 5, 0, 1, 2, 1, 2, 3, 3};
  const Extended k = 0.42752599L;
  const Extended g[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, k, k};
  const Extended l[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
  return TermTable(13, N, d, t, g, l);
}
const HelmholtzResidualModel HexaneResidual = HexaneModel();
constexpr Extended HexaneMW = 86.172L, HexaneR = 8.315952424L;
// The numbers are a polynomial for cp0/R; R/MW turns them into the kJ/kg-K the builder expects. At
// 298.15 K the polynomial gives about 17.15, hence a cp0 of about 1.66 kJ/kg-K.
const HelmholtzIdealModel HexaneIdeal = Cp0PolynomialIdeal(
    {14.98189L * HexaneR / HexaneMW, -0.06297024L * HexaneR / HexaneMW, 0.0003703404L * HexaneR / HexaneMW,
     -5.289704e-7L * HexaneR / HexaneMW, 2.589765e-10L * HexaneR / HexaneMW},
    HexaneMW, HexaneR, 507.85L, 1 / (2.715922819L * HexaneMW), 298.15L, 101.325L, 31286.953L, 91.449L);
const AncillaryFit HexanePSat{0.5L,
                              {-8.35955469293L, 6.72656762496L, -13.704280473L, 12.0770395265L, -9.07486800833L,
                               -107.553828218L},
                              {2, 3, 4, 5, 8, 26},
                              0,
                              0,
                              true};
// The base adds 1 to the sum, so the leading coefficient is entered less 1: the estimate at TCC is
// 0.788251033 / VCC, before refinement.
const AncillaryFit HexaneLiquid{1.0L / 3, {0.788251033L - 1, 3.28936075L, -2.48167821L, 2.2676225L}, {0, 1, 2, 3}};
const AncillaryFit HexaneVapour{1.0L / 3,
                                {-13.9741253403L, -32.5619125064L, -39.5259820129L, -114.576263027L},
                                {2, 5, 13, 24},
                                -19.4685887152L};

// ---- Cyclohexane ----
HelmholtzResidualModel CyclohexaneModel() {
  const Extended N[26] = {0.8425412659L,    -3.138388327L,  1.679072631L,   -0.153819249L,   0.1984911143L,
                          -0.144532594L,    0.0003746346428L, -0.6427428062L, 0.2280757615L, -1.868116802L,
                          -1.028243711L,    0.5821457418L,  -0.255891152L,  0.01276844113L,  -0.005158613166L,
                          0.06334794755L,   -0.06014686589L, 0.0001861479616L, 0.0001745721652L, 0.4439056828L,
                          -0.6264920642L,   2.132589969L,   -0.003620300991L, 0.2534453992L, 0.01669144715L,
                          0.003985052291L};
  const Extended d[26] = {1, 1, 1, 2, 3, 3, 7, 1, 1, 2, 3, 3, 5, 8, 10, 3, 4, 6, 6, 1, 1, 2, 2, 4, 4, 8};
  const Extended t[26] = {0, 1.5L, 2.5L, 1.5L, 1, 2.5L, 2, 5, 6, 5.5L, 3, 7, 6, 6.5L, 5.5L, 11, 11, 0.5L, 3,
                          0.5L, 1, 4, 4, 1.5L, 2, 0.5L};
  // Power terms are not grouped at the front here: entries 17 and 18 also have l = 0. That is why
  // g is derived from l entry by entry.
  const Extended l[26] = {0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 0, 0, 3, 3, 2, 6, 2, 4, 2};
  Extended g[26];
  for (int i = 0; i < 26; ++i) g[i] = l[i] > 0 ? 1 : 0;
  return TermTable(26, N, d, t, g, l);
}
const HelmholtzResidualModel CyclohexaneResidual = CyclohexaneModel();
constexpr Extended CyclohexaneMW = 84.1608L, CyclohexaneR = 8.31434L;
const HelmholtzIdealModel CyclohexaneIdeal = Cp0PolynomialIdeal(
    {-6.235388L * CyclohexaneR / CyclohexaneMW, 0.07168427L * CyclohexaneR / CyclohexaneMW,
     -0.00002700306L * CyclohexaneR / CyclohexaneMW},
    CyclohexaneMW, CyclohexaneR, 553.64L, 1 / (3.2438L * CyclohexaneMW), 279.47L, 101.325L, 33884.7421195L,
    96.6115664L);
const AncillaryFit CyclohexanePSat{
    1, {-6.905101L, 1.080827L, -3.723156L, 0.9915958L, -8.507266L}, {1, 1.5L, 3.5L, 7, 10.5L}, 0, 0, true};
// Without a constant term the sum is 0 at TCC and the estimate is the critical density, 3.2438 *
// 84.1608 = 273.0 kg/m3.
const AncillaryFit CyclohexaneLiquid{
    1.0L / 3, {1.744987527L, 0.6809805909L, 0.4994644939L, -0.8916325138L}, {1, 2, 7, 20}};
const AncillaryFit CyclohexaneVapour{
    1.0L / 3, {0.4657794656L, -8.407267114L, 6.351041449L, -25.81512773L, -65.13864581L}, {1, 2, 5, 8, 22}};

}  // namespace

// No generic transport arrays are passed, as both transport methods are overridden. The designated
// initialisers must keep the field order of TableFluidConstants.
n_dodecane::n_dodecane()
    : HelmholtzTableFluid(DodecaneResidual, &DodecaneIdeal, DodecanePSat, DodecaneLiquid, DodecaneVapour) {
  Setup({.ID = 89,
         .MW = 170.33484L,
         .R = 8.314472L,
         .TCC = 658.1L,
         .PCC = 1817,
         .VCC = 0.75187969924812030076L / 170.33484L,
         .Tf = 263.6L,
         .TCorrMin = 263.6L,
         .TCorrMax = 800,
         .PCorrMax = 700000,
         .TPlotLow = 270,
         .TPlotHigh = 700,
         .TSurTenMin = 263.6L,
         .TSurTenMax = 658.1L,
         .SurTenC = {0.0351971L, 0.0629282L, -0.0556479L},
         .SurTenX = {1.25L, 2.25L, 3.25L},
         .sigmaLJ = 7.356L,
         .ek = 522.6L,
         .DELTAH_Fusion = 36820});
}

// Being virtual, this also serves SaturatedDensityEstimates, so both paths see the same unit.
Extended n_dodecane::LiquidEstimate(Extended T) { return AncillarySum(liquid_, T, TCC); }

// ErrorNo is left as it stands; the caller gets a usable density and can still see the error.
Extended n_dodecane::rho_f(Extended T) {
  const Extended estimate = LiquidEstimate(T);
  const Extended rho = Improve_rho(T, estimate, 0);
  return ErrorNo != 0 ? estimate : rho;
}

// Adds a dilute-gas part, a correction linear in density and a residual that is 0 at zero density,
// then converts the sum to Pa-s before the unit conversion.
Extended n_dodecane::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  const Extended rhom = 1 / (v * MW);  // kmol/m3
  // Dilute gas (uPa s) and the initial-density term.
  const Extended Ts = T / 522.592L, lnTs = std::log(Ts);
  const Extended omega = std::exp(0.382987L - 0.56105L * lnTs + 0.0313962L * lnTs * lnTs);
  const Extended sigma = 0.735639L;
  // At T = 522.592 K the logarithm is 0, omega is exp(0.382987) = 1.467 and mu0 comes to about
  // 8.03 uPa s.
  const Extended mu0 = 0.021357L * std::sqrt(MW * T) / (sigma * sigma * omega);
  const Extended b[8] = {219.73999L, -1015.3226L, 2471.0125L, -3375.1717L,
                         2491.6597L, -787.26086L, 14.085455L, -0.34664158L};
  const Extended e[8] = {-0.25L, -0.5L, -0.75L, -1, -1.25L, -1.5L, -2.5L, -5.5L};
  Extended Bs = -19.572881L;
  for (int i = 0; i < 8; ++i) Bs += b[i] * RealPower(Ts, e[i]);
  // In m3/kmol, to pair with rhom. It can be negative: at Ts = 1 the sum Bs is about -1.18, so the
  // density term lowers mu1 below mu0 there.
  const Extended Beta = sigma * sigma * 0.44301188405429999998L * Bs;
  const Extended mu1 = mu0 * (1 + Beta * rhom);
  // Residual (mPa s).
  const Extended Tr = T / TCC, delta = rhom * VCC * MW;
  const Extended delta0 = 2.32661L + 2.23089L * std::sqrt(Tr);
  const Extended d2 = delta * delta, d3 = d2 * delta;
  // The last bracket has a pole at delta = delta0, so the form holds for delta below delta0, which
  // is 4.55750 at the critical temperature. Subtracting 1/delta0 makes the bracket 0 at delta = 0.
  const Extended dmu = -0.0471703L * d2 / Tr + 0.0298429L * d2 / (Tr * Tr) + 0.00827816L * d3 / Tr -
                       0.0134156L * d3 / (Tr * Tr) + 0.503109L * delta * (1 / (delta0 - delta) - 1 / delta0);
  // uPa s plus mPa s times 1000, then to Pa-s.
  Extended mu = (mu1 + 1000 * dmu) / 1000000;
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

Extended n_dodecane::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  NIndVar = 2;
  const Extended rhor = VCC / v;  // rho_m / rho_c,m
  const Extended Tr = T / TCC;
  // At Tr = 1 the four coefficients add up to 0.0410 W/m-K.
  const Extended k0 = 0.00436343L - 0.0264054L * Tr + 0.0922394L * Tr * Tr - 0.0291756L * Tr * Tr * Tr;
  const Extended B1[3] = {0.0693347L, -0.0331695L, 0.00676165L};
  const Extended B2[3] = {-0.0280792L, 0.00173922L, 0.00309558L};
  Extended dk = 0;
  // IntegerPower takes the exponent first, unlike RealPower. The powers start at 1, so dk vanishes
  // at zero density.
  for (int i = 0; i < 3; ++i) dk += (B1[i] + B2[i] * Tr) * IntegerPower(i + 1, rhor);
  Extended k = k0 + dk;
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkConductivity, k);
  return Delivered(k, "Conductivity");
}

// Transport comes from the parent's generic forms, so both coefficient lists are given with all 13
// elements; their positions carry the meaning.
Hexane::Hexane() : HelmholtzTableFluid(HexaneResidual, &HexaneIdeal, HexanePSat, HexaneLiquid, HexaneVapour) {
  Setup({.ID = 68,
         .MW = HexaneMW,
         .R = HexaneR,
         .TCC = 507.85L,
         .PCC = 3058,
         .VCC = 1 / (2.715922819L * HexaneMW),
         .Tf = 177.83L,
         .TCorrMin = 222.04L,
         .TCorrMax = 644,
         .PCorrMax = 55000,
         .TPlotLow = 250,
         .TPlotHigh = 550,
         .TSurTenMin = 177.83L,
         .TSurTenMax = 507.85L,
         .SurTenC = {0.0522937L, 0.0061685L, -0.0035869L},
         .SurTenX = {1.25L, 2.25L, 3.25L},
         .sigmaLJ = 5.949L,
         .ek = 399.3L,
         .DELTAH_Fusion = 13100,
         .ConCoef = {2, 222, 644, -0.005009562L, 0.00003464424L, 8.988663e-8L, 0, 222, 505, 0.2700711L,
                     -0.0007038558L, 9.127346e-7L, -5.91038e-10L},
         .VisCoef = {21, 222.01L, 644, -534829.9L, 24729.61L, -3.438549L, 0, 222, 505, 5970.291L, -41.38045L,
                     0.09860561L, -0.00007923934L}});
}

Extended Hexane::rho_g(Extended T) {
  const Extended estimate = VapourEstimate(T);
  const Extended rho = Improve_rho(T, estimate, 1);
  // A large move suggests the refinement has left the vapour root near the fit. With an estimate
  // of 10, a refined 9.6 is taken and a refined 9.4 is dropped. The divisor is positive because
  // the estimate is an exponential over VCC.
  return std::fabs(estimate - rho) / estimate >= 0.05L ? estimate : rho;
}

// Overrides nothing: densities, pressure and transport all follow the base with these tables.
Cyclohexane::Cyclohexane()
    : HelmholtzTableFluid(CyclohexaneResidual, &CyclohexaneIdeal, CyclohexanePSat, CyclohexaneLiquid,
                          CyclohexaneVapour) {
  Setup({.ID = 78,
         .MW = CyclohexaneMW,
         .R = CyclohexaneR,
         .TCC = 553.64L,
         .PCC = 4075,
         .VCC = 1 / (3.2438L * CyclohexaneMW),
         .Tf = 279.47L,
         .TCorrMin = 279.4699L,
         .TCorrMax = 700,
         .PCorrMax = 80000,
         .TPlotLow = 280,
         .TPlotHigh = 650,
         .TSurTenMin = 279.47L,
         .TSurTenMax = 553.64L,
         .SurTenC = {0.0653L, 0, 0},
         .SurTenX = {1.26L, 1, 1},
         .DipoleV = 0.3L,
         .sigmaLJ = 6.182L,
         .ek = 297.1L,
         .DELTAH_Fusion = 2630,
         .ConCoef = {2, 273, 1070, -0.008614L, 0.00001863L, 0.0000001704L, -7.249e-11L, 267, 527, 0.1626L,
                     -0.00009513L, -0.0000001382L, 0},
         .VisCoef = {23, 273.15L, 1273.15L, -470500, 26320, -4.41L, 0, 279.47L, 553.64L, -4.398L, 1380, -0.00155L,
                     0.000001157L}});
}
