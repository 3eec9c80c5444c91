/*
 * Holds the data of three hydrogen fluids and the calculations the shared base lacks. Two of them
 * share a fourteen-term residual and density fits that sum directly to reduced density. Deuterium
 * has a forty-term residual and no ideal table: its ideal part is integrated from a heat capacity
 * given in three temperature ranges, on each call. The tables are static and passed by reference
 * to the constructors, whose Setup call supplies the TCC and VCC that the fits and the ideal part
 * read.
 */
#include "properties/fluids/Hydrogens.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/UnitConversion.h"

namespace {

// n delta^d tau^t exp(-eta (delta - eps)^2 - beta (tau - gamma)^2)
HelmholtzTerm GaussianTerm(Extended n, Extended d, Extended t, Extended eta, Extended eps, Extended beta,
                           Extended gamma) {
  // g = 0 leaves out the exp(-g delta^l) factor, so the bell is the sole damping of the term.
  HelmholtzTerm term = DeltaExponentialTerm(n, d, t, 0, 0);
  term.alpha = eta;
  term.eps = eps;
  term.beta = beta;
  term.gamma = gamma;
  return term;
}

// N, d and t run over all fourteen terms, the four bell arrays over the last five alone: entry 0
// of eta belongs to term 9. Initialisers are positional, so eps comes before beta.
struct HydrogenTable {
  Extended N[14], d[14], t[14];
  Extended eta[5], eps[5], beta[5], gamma[5];
};

HelmholtzResidualModel HydrogenModel(const HydrogenTable& h) {
  HelmholtzResidualModel m;
  // The order is fixed by the tables: seven power terms, two with exp(-delta), five bells.
  for (int i = 0; i < 7; ++i) m.Terms.push_back(DeltaExponentialTerm(h.N[i], h.d[i], h.t[i], 0, 0));
  for (int i = 7; i < 9; ++i) m.Terms.push_back(DeltaExponentialTerm(h.N[i], h.d[i], h.t[i], 1, 1));
  for (int i = 9; i < 14; ++i) {
    const int g = i - 9;
    m.Terms.push_back(GaussianTerm(h.N[i], h.d[i], h.t[i], h.eta[g], h.eps[g], h.beta[g], h.gamma[g]));
  }
  return m;
}

const HelmholtzResidualModel HydrogenResidual = HydrogenModel(
    {{-6.93643L, 0.01L, 2.1101L, 4.52059L, 0.732564L, -1.34086L, 0.130985L, -0.777414L, 0.351944L, -0.0211716L,
      0.0226312L, 0.032187L, -0.0231752L, 0.0557346L},
     {1, 4, 1, 1, 2, 2, 3, 1, 3, 2, 1, 3, 1, 1},
     {0.6844L, 1, 0.989L, 0.489L, 0.803L, 1.1444L, 1.409L, 1.754L, 1.311L, 4.187L, 5.646L, 0.791L, 7.249L, 2.986L},
     {1.685L, 0.489L, 0.103L, 2.506L, 1.607L},
     {1.506L, 0.156L, 1.736L, 0.67L, 1.662L},
     {0.171L, 0.2245L, 0.1304L, 0.2785L, 0.3967L},
     {0.7164L, 1.3444L, 1.4517L, 0.7204L, 1.5445L}});
const HelmholtzResidualModel ParaHydrogenResidual = HydrogenModel(
    {{-7.33375L, 0.01L, 2.60375L, 4.66279L, 0.68239L, -1.47078L, 0.135801L, -1.05327L, 0.328239L, -0.0577833L,
      0.0449743L, 0.0703464L, -0.0401766L, 0.11951L},
     {1, 4, 1, 1, 2, 2, 3, 1, 3, 2, 1, 3, 1, 1},
     {0.6855L, 1, 1, 0.489L, 0.774L, 1.133L, 1.386L, 1.619L, 1.162L, 3.96L, 5.276L, 0.99L, 6.791L, 3.19L},
     {1.7437L, 0.5516L, 0.0634L, 2.1341L, 1.777L},
     {1.5487L, 0.1785L, 1.28L, 0.6319L, 1.7104L},
     {0.194L, 0.2019L, 0.0301L, 0.2383L, 0.3253L},
     {0.8048L, 1.5248L, 0.6648L, 0.6832L, 1.493L}});

// The last argument is 1 because the u values are already divided by the critical temperature:
// 16.0205 * 33.145 K = 531.0 K. A different TCC in Setup would need new u values here.
const HelmholtzIdealModel HydrogenIdeal = PlanckEinsteinIdeal(
    1.888076782L, -1.4579856475L, 1.5L, {1.616L, -0.4117L, -0.792L, 0.758L, 1.217L},
    {16.0205159149L, 22.6580178006L, 60.0090511389L, 74.9434303817L, 206.9392065168L}, 1);
const HelmholtzIdealModel ParaHydrogenIdeal =
    PlanckEinsteinIdeal(1.884521239L, -1.4485891134L, 1.5L,
                        {4.30256L, 13.0289L, -47.7365L, 50.0013L, -18.6261L, 0.993973L, 0.536078L},
                        {15.1496751472L, 25.0925982148L, 29.4735563787L, 35.4059141417L, 40.724998482L,
                         163.7925799988L, 309.2173173842L},
                        1);

// PCC exp(Tc/T sum N theta^t); PCC at and above TCC.
const AncillaryFit HydrogenPSat{1, {-4.89789L, 0.988558L, 0.349689L, 0.499356L}, {1, 1.5L, 2, 2.85L}, 0, 0, true};
const AncillaryFit ParaHydrogenPSat{1, {-4.87767L, 1.03359L, 0.82668L, -0.129412L}, {1, 1.5L, 2.65L, 7.4L}, 0, 0, true};
// Gives coefficient i the power theta^(i/3). The exponents are made before c is moved from, as the
// loop reads its size. Refinement is off, so the fitted density is the result.
AncillaryFit PlainSum(std::vector<Extended> c) {
  std::vector<Extended> k;
  for (size_t i = 0; i < c.size(); ++i) k.push_back(static_cast<Extended>(i));
  AncillaryFit fit{1.0L / 3, std::move(c), std::move(k)};
  fit.refine = false;
  return fit;
}
// At TCC the constant alone remains: 0.973225562 * 15.508 * 2.01594 = 30.43 kg/m3.
const AncillaryFit HydrogenLiquid =
    PlainSum({0.973225562L, 1.09127083L, 4.04453506L, -12.3837358L, 20.5053534L, -16.4671914L, 4.9783632L});
const AncillaryFit HydrogenVapour =
    PlainSum({1.02510517L, -1.06608177L, -4.1552886L, 14.7014337L, -26.5006503L, 24.9283518L, -8.93667121L});
const AncillaryFit ParaHydrogenLiquid =
    PlainSum({0.928519585L, 1.84356238L, -0.726958163L, 1.80896997L, -1.14218534L});
const AncillaryFit ParaHydrogenVapour =
    PlainSum({1.05271881L, -1.64036754L, 0.0755177589L, -0.255238129L, 0.861219545L});

// ---- Deuterium ----

const Extended DeuteriumN[40] = {
      -1375.91106518L,    1.11292576928L,    -0.127793487455L,  0.0101995916346L,  1.8848287615L,
      -3.42522058721L,    0.359866167305L,   0.637303161574L,   0.0533740295088L,  -0.184894423373L,
      0.0146869585552L,   364.219215029L,    -0.00399672142999L, 0.171541157222L,  0.30120044976L,
      -0.00747894945728L, -0.171798352545L,  -20.199046709L,    0.073097574924L,   -0.00796849780469L,
      2.54581736637L,     -0.39512614839L,   1375.91106518L,    -1.11292576928L,   0.127793487455L,
      1012.03236472L,     -2.73676090815L,   0.127778754813L,   331.255732862L,    -1.36822270066L,
      0.419737687885L,    71.151923485L,     -0.293844998675L,  0.139896432842L,   8.07600310186L,
      -0.0734527807061L,  -0.00152106366889L, 1.15515241634L,   -0.0161573650194L, -0.000304177662685L};
// N[22..24] repeat N[0..2] with opposite sign, as the form needs: the tau^3 pair is -1375.91 tau^3
// (1 - exp(-0.99988472 delta^2)).
const HelmholtzResidualModel DeuteriumResidual = FortyTermResidual(DeuteriumN, 0.99988472L);
const AncillaryFit DeuteriumPSat{0.5L,
                                 {-66.1943778897L, 483.586319533L, -2050.27583195L, 5150.28645896L, -7560.46936499L,
                                  6040.47259215L, -2049.12156427L, 58.6139169416L},
                                 {3, 4, 5, 6, 7, 8, 9, 15},
                                 0,
                                 0,
                                 true};
AncillaryFit Unrefined(AncillaryFit fit) {
  fit.refine = false;
  return fit;
}
// The last number is the factor of ln Tr. There is no constant, so the base form (1 + S) / VCC
// gives the critical density, 17.327 * 4.0282 = 69.80 kg/m3, at TCC.
const AncillaryFit DeuteriumLiquid = Unrefined({1.0L / 3,
                                                {-132.074177432L, 100.591087645L, -9098.16255971L, 24297.9433071L,
                                                 -35382.3197337L, 22238.1111413L, -5728.51019997L, -1243.66899921L},
                                                {2, 3, 4, 5, 6, 7, 9, 23},
                                                -1654.4756131L});
const AncillaryFit DeuteriumVapour = Unrefined(
    {1.0L / 3, {-1.90520013096L, -6.94715084644L, -697.947256978L, 750.455022888L}, {1, 4, 23, 24}});

// cp0/R of deuterium in one temperature range: powers T^-3..T^3 and an
// Einstein term with 3000 K.
struct Cp0Range {
  Extended a[7];  // a_-3 .. a_3
  Extended E;
};
// Valid up to 40 K, from 40 to 140 K and above. These bounds are written again in
// DeuteriumIntegrals and Deuterium::Ideal and must be changed together.
const Cp0Range DeuteriumCp0[3] = {
    {{-366.2677L, 189.289L, -35.64L, 5.675028L, -0.1390138L, 0.00267895L, -0.00001410305L}, 0},
    {{-756283, 76717.1L, -2999.595L, 58.28115L, -0.5012545L, 0.002252036L, -0.000003974849L}, -4285.262L},
    {{-1057520, 33924.78L, -351.6268L, 5.208463L, -0.004153L, 0.000004758919L, -1.654519e-9L}, -0.07855977L}};
constexpr Extended EinsteinT = 3000;

// Index k + 3 maps the power to the array, so a[3] is the constant. Skipping the Einstein term for
// E = 0 also avoids forming exp(3000/T) in the coldest range.
Extended Cp0(const Cp0Range& r, Extended T) {
  Extended A = 0;
  for (int k = -3; k <= 3; ++k) A += r.a[k + 3] * IntegerPower(k, T);
  if (r.E != 0) {
    const Extended u = EinsteinT / T, e = std::exp(u);
    A += r.E * u * u * e / ((e - 1) * (e - 1));
  }
  return A;
}
// Antiderivatives of cp0/R and cp0/(R T) within one range.
Extended EnthalpyIntegral(const Cp0Range& r, Extended T) {
  // The T^-1 term integrates to a logarithm and is left out of the loop, where it would divide by
  // 0.
  Extended H = r.a[2] * std::log(T);
  for (int k = -3; k <= 3; ++k)
    if (k != -1) H += r.a[k + 3] * IntegerPower(k + 1, T) / (k + 1);
  // Its T derivative is E u^2 e^u / (e^u - 1)^2 with u = 3000/T, the Einstein term of Cp0.
  if (r.E != 0) H += r.E * EinsteinT / std::expm1(EinsteinT / T);
  return H;
}
Extended EntropyIntegral(const Cp0Range& r, Extended T) {
  // After division by T it is the constant a[3] that gives the logarithm, so here k = 0 leaves the
  // loop.
  Extended S = r.a[3] * std::log(T);
  for (int k = -3; k <= 3; ++k)
    if (k != 0) S += r.a[k + 3] * IntegerPower(k, T) / k;
  if (r.E != 0) {
    const Extended u = EinsteinT / T;
    S += r.E * (u * std::exp(u) / std::expm1(u) - std::log(std::expm1(u)));
  }
  return S;
}
// The integrals from the range bounds on: each bound belongs to the lower range.
void DeuteriumIntegrals(Extended T, Extended& H, Extended& S) {
  const Extended bounds[2] = {40, 140};
  H = EnthalpyIntegral(DeuteriumCp0[0], std::min(T, bounds[0]));
  // The first range enters as a bare antiderivative with no lower bound; subtracting the logarithm
  // at 298.15 K turns its ln T into ln(T/298.15). The h0 and s0 in Deuterium::Ideal go with this
  // choice of constants.
  S = EntropyIntegral(DeuteriumCp0[0], std::min(T, bounds[0])) - DeuteriumCp0[0].a[3] * std::log(298.15L);
  // Upper ranges add differences, so the unrelated constants of their antiderivatives drop out and
  // H and S stay continuous at the bounds. At T = 100 the result is range 0 at 40, plus range 1 at
  // 100 less range 1 at 40; the next pass stops because 100 <= 140.
  for (int r = 1; r < 3; ++r) {
    const Extended lo = bounds[r - 1];
    if (T <= lo) break;
    const Extended hi = r == 1 ? std::min(T, bounds[1]) : T;
    H += EnthalpyIntegral(DeuteriumCp0[r], hi) - EnthalpyIntegral(DeuteriumCp0[r], lo);
    S += EntropyIntegral(DeuteriumCp0[r], hi) - EntropyIntegral(DeuteriumCp0[r], lo);
  }
}

}  // namespace

// The sum is already the reduced density, so neither the 1 + S nor the exp(S) of the base applies.
Extended HydrogenIsotope::LiquidEstimate(Extended T) { return AncillarySum(liquid_, T, TCC) / VCC; }
Extended HydrogenIsotope::VapourEstimate(Extended T) { return AncillarySum(vapour_, T, TCC) / VCC; }

Hydrogen::Hydrogen()
    : HydrogenIsotope(HydrogenResidual, &HydrogenIdeal, HydrogenPSat, HydrogenLiquid, HydrogenVapour) {
  Setup({.ID = 65,
         .MW = 2.01594L,
         .R = 8.31434L,
         .TCC = 33.145L,
         .PCC = 1296.4L,
         .VCC = 1 / (15.508L * 2.01594L),
         .Tf = 13.957L,
         .TCorrMin = 13.957L,
         .TCorrMax = 1000,
         .PCorrMax = 2000000,
         .TPlotLow = 15,
         .TPlotHigh = 50,
         .TSurTenMin = 13.95L,
         .TSurTenMax = 33.2L,
         .SurTenC = {0.0064906L, 0.00051694L, -0.0026287L},
         .SurTenX = {1.25L, 2.25L, 3.25L},
         .sigmaLJ = 2.827L,
         .ek = 59.7L,
         .DELTAH_Fusion = 120,
         .ConCoef = {2, 14, 1000, 0.005538174L, 0.0006360428L, -2.058751e-7L, 0, 14, 32, -0.2258847L, 0.03837044L,
                     -0.001454693L, 0.00001755615L},
         .VisCoef = {21, 18, 1000, 749528.5L, 35234.07L, -29.31211L, 0.01363444L, 14, 32, 111.494L, -10.5763L,
                     0.3761205L, -0.004680285L}});
}

// Gives no viscosity coefficients, since Viscosity is overridden; conductivity still uses the
// generic form.
ParaHydrogen::ParaHydrogen()
    : HydrogenIsotope(ParaHydrogenResidual, &ParaHydrogenIdeal, ParaHydrogenPSat, ParaHydrogenLiquid,
                      ParaHydrogenVapour) {
  Setup({.ID = 104,
         .MW = 2.01594L,
         .R = 8.314472L,
         .TCC = 32.938L,
         .PCC = 1285.8L,
         .VCC = 1 / (15.538L * 2.01594L),
         .Tf = 13.8033L,
         .TCorrMin = 13.8033L,
         .TCorrMax = 1000,
         .PCorrMax = 2000000,
         .TPlotLow = 15,
         .TPlotHigh = 50,
         .TSurTenMin = 13.8L,
         .TSurTenMax = 32.97L,
         .SurTenC = {0.005328L, 0, 0},
         .SurTenX = {1.065L, 2.25L, 3.25L},
         .sigmaLJ = 2.827L,
         .ek = 59.7L,
         .DELTAH_Fusion = 120,
         .ConCoef = {2, -1, -1, 0.005538174L, 0.0006360428L, -2.058751e-7L, 0, -1, -1, -0.2258847L, 0.03837044L,
                     -0.001454693L, 0.00001755615L}});
}

// A dilute-gas part depending on T alone plus a dense part scaled by exp(L/T). The factors 1e-7
// bring both to Pa-s: at 20 K mu0 is about 10.85e-7 Pa-s.
Extended ParaHydrogen::Viscosity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, true, T, v, x)) return -999;
  const Extended rho = 0.001L / v;  // g/cm3
  const Extended mu0 = 8.5558L * RealPower(T, 1.5L) / (T + 19.55L) * (T + 650.39L) / (T + 1175.9L) * 1e-7L;
  // Equal to rho times an exponential, so it fades to 0 with the density; the logarithm needs rho
  // > 0.
  const Extended mu1 = std::exp(std::log(rho) + 5.7694L + 65 * RealPower(rho, 1.5L) - 6e-6L * std::exp(127.2L * rho)) * 1e-7L;
  const Extended r = rho / 0.07L;
  // At rho = 0.07 the two powers of r cancel and L is practically 10; towards zero density L goes
  // to 10 - 17.63 = -7.63. IntegerPower takes the exponent first, RealPower the base.
  const Extended L = 10 + 7.2L * (IntegerPower(6, r) - RealPower(r, 1.5L)) - 17.63L * std::exp(-58.75L * r * r * r);
  Extended mu = mu0 + mu1 * std::exp(L / T);
  if (ErrorNo > 0) return -999;
  ToUserUnits(pkViscosity, mu);
  return Delivered(mu, "Viscosity");
}

// The null ideal model makes the Ideal override essential: all three ideal-part methods of the
// base go through it. Setup runs in this body, where the override is already in force.
Deuterium::Deuterium()
    : HelmholtzTableFluid(DeuteriumResidual, nullptr, DeuteriumPSat, DeuteriumLiquid, DeuteriumVapour) {
  Setup({.ID = 79,
         .MW = 4.0282L,
         .R = 8.31431L,
         .TCC = 38.34L,
         .PCC = 1665.3L,
         .VCC = 1 / (17.327L * 4.0282L),
         .Tf = 18.71L,
         .TCorrMin = 18.71L,
         .TCorrMax = 423,
         .PCorrMax = 320000,
         .TPlotLow = 20,
         .TPlotHigh = 60,
         .TSurTenMin = -1,
         .TSurTenMax = 38.34L,
         .SurTenC = {0.0653L, 0, 0},
         .SurTenX = {1.26L, 1, 1},
         .sigmaLJ = 2.948L,
         .ek = 39.3L,
         .DELTAH_Fusion = 199,
         .ConCoef = {2, 20, 1400, 0.0113405656L, 0.000482506821L, -2.91987133e-7L, 1.12418701e-10L, 20, 24,
                     0.001656079L, -0.0000485095L, 0.000001480077L, 0},
         .VisCoef = {23, -1, -1, -470500, 26320, -4.41L, 0, -1, -2, -4.398L, 1380, -0.00155L, 0.000001157L}});
}

HelmholtzDerivs Deuterium::Ideal(Extended tau, Extended delta) {
  // phi = ln(delta T/(delta0 T0)) + h0/(R T) - s0/R - 1 + H/T - S, with
  // d phi/d tau = -G/tau, G = 1 - (h0/R + H)/T, and d2 phi/d tau2 = (1 - cp0/R)/tau^2.
  constexpr Extended T0 = 298.15L, h0 = 847.29L, s0 = 196.176029L;
  const Extended T = TCC / tau;
  // Ideal-gas density at 298.15 K and 100 kPa, divided by the critical density.
  const Extended delta0 = VCC * 100 * MW / (R * T0);
  Extended H, S;
  DeuteriumIntegrals(T, H, S);
  // A bound belongs to the lower range, as in DeuteriumIntegrals; otherwise cp0 and its integrals
  // would come from different ranges at exactly 40 or 140 K.
  const Cp0Range& range = DeuteriumCp0[T <= 40 ? 0 : T <= 140 ? 1 : 2];
  HelmholtzDerivs p;
  p.phi = std::log(delta * T / (delta0 * T0)) + h0 / (R * T) - s0 / R - 1 + H / T - S;
  p.d = 1 / delta;
  p.dd = -1 / (delta * delta);
  // The heat capacity drops out of the first derivative, because dH/dT / T equals dS/dT; it
  // returns in the second, the one place where Cp0 is needed.
  p.t = -(1 - (h0 / R + H) / T) / tau;
  p.tt = (1 - Cp0(range, T)) / (tau * tau);
  return p;
}
