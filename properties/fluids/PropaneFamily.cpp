/*
 * Implements propane, n-butane and isobutane with one class whose behaviour is driven by a data
 * record per fluid. The public constructors pick a record and delegate to a common one, which
 * copies the coefficients into 1-based class fields, builds the residual and ideal-gas terms from
 * those fields and then finishes the fluid. Saturation pressure, saturated densities and thermal
 * conductivity read their coefficients from the record later, so the three fluids differ in
 * numbers, in the count of density terms and in whether the liquid density is refined.
 */
#include "properties/fluids/PropaneFamily.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/UnitConversion.h"
#include "properties/fluids/HelmholtzFluid.h"

// The class constants of one fluid: fields it writes and the ancillary and
// conductivity tables it reads.
struct PropaneFamilyData {
  // The records below are filled by position, without field names, so the order of the members
  // here is part of their meaning: a member added in the middle shifts the values after it.
  FluidConstants constants;
  // a_id holds the constant, the tau coefficient, the log tau coefficient and then four
  // Planck-Einstein coefficients, whose exponents are in n_id.
  Extended a_id[7], n_id[4], aa[19];
  Extended Tt, Pt, rhotl, rhotv, sigma, eps_k, C0, Eg;
  Extended Fv[4], Ev[7], Et[8], Gt[2], Gi[9];
  Extended psatN[4], psatE[4];
  // Number of entries in use. The arrays have room for the longest fit; butane and isobutane give
  // five of six vapour terms, and the unused tail is zero.
  int vapourTerms;
  Extended vapourN[6], vapourE[6];
  int liquidTerms;
  Extended liquidN[4], liquidE[4];
  // False only for butane, whose fitted liquid density is returned as it stands.
  bool refineLiquid;
  // Conductivity coefficients: c0 to c2 for the dilute gas, B1 and B2 for the density polynomial,
  // d1 to d3 for the peak near the critical point.
  Extended c0, c1, c2, B1[5], B2[5], d1, d2, d3;
};

namespace {

// The exponents of tau, shared by the three fluids; only the coefficients aa differ. Entry i
// belongs with entry i of Exponents_d and ExponentialPower.
const Extended Exponents_t[19] = {-0.25L, 1.5L, -0.75L, 0, 1.25L, 1.5L, 0.5L, 2.5L, 1.5L, 1.75L,
                                  -0.25L, 3,    3,      4, 2,     -1,   2,    19,   5};
const int32_t Exponents_d[19] = {1, 1, 2, 2, 3, 5, 8, 8, 3, 3, 8, 5, 6, 1, 5, 7, 2, 3, 15};
// The power l of exp(-delta^l) of each term, 0 for none.
const int ExponentialPower[19] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};

const PropaneFamilyData PropaneData{
    {52, 44.09562L, 8.31434L, 369.825L, 4247.09L, 0.004576659038901601831L, 85.48L, 85.48L, 623, 103000, 200, 500, 86,
     369.8L, {0.0551756L, -0.00786L, 0.0021428L}, {1.25L, 2.25L, 3.25L}, 0, 5.118L, 237.1L, 3530},
    {-4.992402L, 4.291476L, 3.021394L, 2.88998L, 4.474243L, 8.139803L, 10.48251L},
    {1.048309L, 3.05317L, 11.4228L, 5.042815L},
    {0.2698378L, -1.339252L, -0.02273858L, 0.2414973L, -0.03321461L, 0.002203323L, 0.00005935588L, -1.137457E-6L,
     -2.379299L, 2.337373L, 0.001242344L, -0.007352787L, 0.001965751L, -0.1402666L, -0.0209336L, -0.0002475221L,
     -0.01482723L, -0.01303038L, 0.0000363467L},
    0, 0, 0, 0, 0.47L, 358.9L, 0.177273976L, 0.39L,
    {0, 0, 1.12L, 359},
    {-14.113294896L, 968.22940153L, 13.686545032L, -12511.628378L, 0.0168910864L, 43.527109444L, 7659.4543472L},
    {0.003113890422L, -0.225755973L, 56.74370999L, -0.00007840963643L, 0.02291785465L, -2.52793989L, -0.06265334654L,
     2.518064809L},
    {1.422605L, -0.179749L},
    {3125245.0099L, -114152.53638L, 1497.165072L, -5.4041204338L, 0.039215452897L, -0.000021738913926L,
     4.8274541303E-9L, 3.1907016349L, 1500},
    {-6.741653L, 1.455497L, -1.312986L, -2.111039L},
    {1, 1.5L, 2.5L, 4.5L},
    6,
    {0.5312985L, -1.702073L, -4.998449L, -12.18881L, -42.75035L, -107.8777L},
    {0.1L, 0.2L, 0.8L, 2.4L, 5.8L, 13.9L},
    4,
    {0.2758388L, 1.810924L, -0.8907309L, 0.1273854L},
    {0.2L, 0.4L, 0.6L, 1.8L},
    true,
    -0.00124778L, 0.00816371L, 0.0199374L,
    {-0.0351152L, 0.17089L, -0.147688L, 0.0519283L, -0.00618662L},
    {0.0469195L, -0.148616L, 0.132457L, -0.0485636L, 0.00660414L},
    0.000366486L, -0.00221696L, 2.64213L};

const PropaneFamilyData ButaneData{
    {54, 58.1222L, 8.314472L, 425.125L, 3796, 0.0043890449438202247193L, 134.87L, 134.87L, 589, 69000, 200, 500,
     134.9L, 425.16L, {0.0550822L, -0.0025019L, -0.0037758L}, {1.25L, 2.25L, 3.25L}, 0, 4.687L, 531.4L, 4660},
    {-5.404217L, 4.91136L, 3.240207L, 5.513671L, 7.38845L, 10.25063L, 11.06101L},
    {0.7705025L, 3.10278L, 9.735094L, 4.385458L},
    {0.2952054L, -1.32636L, -0.002031317L, 0.2240301L, -0.03635425L, 0.001905841L, 0.00007409154L, -1.401175E-6L,
     -2.492172L, 2.38692L, 0.001424009L, -0.009393388L, 0.00261659L, -0.1977323L, -0.03809534L, 0.001523948L,
     -0.02391345L, -0.009535229L, 0.00003928384L},
    134.86L, 6.7358E-7L, 12.65L, 6.0072E-7L, 0.503103L, 440, 0.20352457L, 0.32L,
    {1.630521851L, 0, 1.4L, 425.16L},
    {-27.24386845L, 801.2766611L, 25.03978646L, -13097.04275L, -0.08313305258L, 66.36975027L, 9849.317662L},
    {0.004024170074L, 1.561435847L, -600.4381127L, -0.0007547260841L, -0.02069676662L, 93.82534978L, -0.1711371457L,
     36.47724935L},
    {1.530992335L, -0.2114511021L},
    {388023.10194L, -154442.9689L, 2845.5082239L, -13.491511376L, 0.066142595353L, -0.000024307965028L,
     1.5044248429E-10L, -8.3933423467L, 3000},
    {-7.246998L, 2.899084L, -2.506508L, -2.460527L},
    {1, 1.5L, 2, 4.5L},
    5,
    {-1.903334L, -4.860578L, -11.11094L, -28.93348L, -73.96275L},
    {0.33L, 0.9L, 2.4L, 4.9L, 10},
    3,
    {1.378063L, -0.4003577L, 0.3561708L},
    {0.3L, 1.3L, 1.7L},
    false,
    0.00162676L, 0.000975703L, 0.0289887L,
    {-0.0318363L, 0.184389L, -0.167L, 0.0591397L, -0.00706492L},
    {0.0444132L, -0.16625L, 0.152511L, -0.055227L, 0.00723562L},
    0.00044993L, 0.0131751L, 2.66169L};

const PropaneFamilyData IsobutaneData{
    {53, 58.1222L, 8.314472L, 407.817L, 3640, 0.004457122481725797825L, 113.56L, 113.56L, 575, 35000, 200, 500,
     113.54L, 408, {0.0500587L, 0.0040246L, -0.00334L}, {1.25L, 2.25L, 3.25L}, 0.1L, 5.278L, 330.1L, 4540},
    {-6.026745L, 5.035251L, 3.059347L, 4.940314L, 4.090139L, 9.739581L, 15.68832L},
    {0.9508183L, 2.383449L, 10.38655L, 4.347095L},
    {0.2892737L, -1.34257L, -0.007976713L, 0.2025793L, -0.04241612L, 0.002617971L, 0.00005068955L, -1.144596E-6L,
     -1.930153L, 1.982609L, 0.002076533L, -0.004958752L, 0.001377372L, -0.1582662L, -0.04961892L, 0.000945103L,
     -0.03037276L, -0.01382675L, 0.00008876254L},
    113.56L, 1.9481E-8L, 12.755L, 2.0634E-8L, 0.509217L, 418, 0.203525266L, 0.25L,
    {1.687838652L, 0, 1.4L, 407.85L},
    {-20.55498053L, 1357.076181L, 18.93774336L, -18222.77344L, -0.004599387773L, 63.05247065L, 12822.53921L},
    {0.004307008989L, -1.509010974L, 469.3712392L, -0.0003554280979L, 0.1841552874L, -38.92338766L, -0.09354624917L,
     7.11433059L},
    {1.449797353L, -0.1685643887L},
    {17027919.006L, -472697.24737L, 4730.1406581L, -17.231723278L, 0.058491344291L, 8.9440351886E-6L,
     -1.8274599197E-8L, -19.283021962L, 3000},
    {-6.995565L, 1.754758L, -1.833831L, -2.19197L},
    {1, 1.5L, 2.5L, 4.5L},
    5,
    {-1.523942L, -4.792479L, -9.282003L, -26.37251L, -85.56735L},
    {0.33L, 0.8L, 2.3L, 4.4L, 10},
    3,
    {1.60562L, -2.374095L, 2.098763L},
    {0.33L, 1, 1.1L},
    true,
    -0.00237901L, 0.0106601L, 0.0215811L,
    {-0.0369057L, 0.162553L, -0.139673L, 0.0488324L, -0.00584727L},
    {0.0472225L, -0.149071L, 0.131292L, -0.0475446L, 0.00631879L},
    0.000621767L, 0.00782794L, 2.7343L};

}  // namespace

Propane::Propane() : Propane(PropaneData) {}
n_butane::n_butane() : Propane(ButaneData) {}
Isobutane::Isobutane() : Propane(IsobutaneData) {}

// eval_ is given the addresses of residual_ and ideal_ while these are still without terms; the
// terms are added further down, before the fluid is finished.
Propane::Propane(const PropaneFamilyData& data) : GenEOST2(false), data_(data), eval_(&residual_, &ideal_) {
  residualEval_ = &eval_;
  // The class fields count from 1, the record from 0.
  for (int i = 0; i < 7; ++i) a_id[i + 1] = data.a_id[i];
  // The exponents are stored from index 4, so that n_id[i] stands beside the a_id[i] it belongs
  // to.
  for (int i = 0; i < 4; ++i) n_id[i + 4] = data.n_id[i];
  for (int i = 0; i < 19; ++i) {
    aa[i + 1] = data.aa[i];
    ta[i + 1] = Exponents_t[i];
    d[i + 1] = Exponents_d[i];
  }
  // The evaluators read the fields as written.
  for (int i = 1; i <= 19; ++i) {
    HelmholtzTerm term;
    term.n = aa[i];
    term.t = ta[i];
    term.d = d[i];
    // Terms without an exponential leave g and l at their defaults. The table index is i - 1
    // because the loop follows the 1-based fields.
    if (ExponentialPower[i - 1] > 0) {
      term.g = 1;
      term.l = ExponentialPower[i - 1];
    }
    residual_.Terms.push_back(term);
  }
  // The ideal part starts with a constant, a term in tau and a multiple of log tau; the four
  // Planck-Einstein terms follow.
  ideal_.Terms = {{IdealKind::Lead, a_id[1], a_id[2]}, {IdealKind::LogTau, a_id[3], 0}};
  for (int i = 4; i <= 7; ++i) ideal_.Terms.push_back({IdealKind::PlanckEinstein, a_id[i], n_id[i]});

  WriteFluidConstants(*this, data.constants);
  Tt = data.Tt;
  Pt = data.Pt;
  rhotl = data.rhotl;
  rhotv = data.rhotv;
  sigma = data.sigma;
  eps_k = data.eps_k;
  C0 = data.C0;
  Eg = data.Eg;
  for (int i = 0; i < 4; ++i) Fv[i + 1] = data.Fv[i];
  for (int i = 0; i < 7; ++i) Ev[i + 1] = data.Ev[i];
  for (int i = 0; i < 8; ++i) Et[i + 1] = data.Et[i];
  for (int i = 0; i < 2; ++i) Gt[i + 1] = data.Gt[i];
  for (int i = 0; i < 9; ++i) Gi[i + 1] = data.Gi[i];
  // Comes last because it receives the fluid itself, which by now has its constants, coefficients
  // and terms.
  FinishFluid(*this, data.constants);
}

// The second argument is unused; the fit depends on temperature alone and has four terms in each
// of the records.
Extended Propane::PSat(Extended T, Extended) {
  return ReducedSaturationPressure(*this, data_.psatN, data_.psatE, 4, T);
}

// The fit gives the logarithm of the reduced density. For propane at Tr = 0.8 the sum is 0.8191,
// exp gives 2.268, and times the critical 218.5 kg/m3 that is about 495.7 kg/m3. At TCC the sum is
// zero and the estimate is the critical density.
Extended Propane::rho_f(Extended T) {
  const Extended estimate =
      std::exp(AncillarySum(data_.liquidN, data_.liquidE, data_.liquidTerms, 1 - T / TCC)) / VCC;
  return data_.refineLiquid ? Improve_rho(T, estimate, 0) : estimate;
}

Extended Propane::rho_g(Extended T) {
  const Extended estimate =
      std::exp(AncillarySum(data_.vapourN, data_.vapourE, data_.vapourTerms, 1 - T / TCC)) / VCC;
  // The vapour estimate is refined for each of the three fluids, whatever refineLiquid says. The
  // last argument tells the phases apart: 1 here, 0 for the liquid.
  return Improve_rho(T, estimate, 1);
}

// Adds a dilute-gas part, a density polynomial and, from the critical density upwards, a peak
// around the critical temperature. Returns -999 when the state cannot be resolved or the peak has
// no finite positive value.
Extended Propane::Conductivity(const PropInfoItems& Value) {
  Extended T, v, x;
  if (!TransportFrame(Value, false, T, v, x)) return -999;
  const Extended rhoR = VCC / v, Tr = T / TCC;
  // For propane at Tr = 1 this part is -0.00124778 + 0.00816371 + 0.0199374 = 0.02685 W/(m K).
  Extended k = data_.c0 + data_.c1 * Tr + data_.c2 * Tr * Tr;
  Extended power = 1;
  for (int i = 0; i < 5; ++i) {
    // Multiplying before use makes the first pass rhoR^1 and the last rhoR^5, so the sum fades out
    // at low density and leaves the dilute-gas part.
    power *= rhoR;
    k += (data_.B1[i] + data_.B2[i] * Tr) * power;
  }
  if (rhoR >= 1) {
    // A negative d2 (propane) would make the term negative, and infinite where
    // the denominator vanishes: no conductivity there.
    const Extended denominator = std::fabs(Tr - 1) + data_.d2;
    // For propane, d2 = -0.00221696 makes this true within about 0.82 K of TCC, roughly 369.0 to
    // 370.6 K. Butane and isobutane have a positive d2 and do not get here.
    if (denominator <= 0) {
      SetError(142, {"Conductivity"});
      return -999;
    }
    // Measures the distance from the critical density. At rhoR = 1 the exponential is 1; for
    // propane at rhoR = 2 it has dropped to exp(-6.98), about 0.0009.
    const Extended e = data_.d3 * (rhoR - 1);
    k += data_.d1 / denominator * std::exp(-e * e);
  }
  // The conversion has to follow the whole sum, since the coefficients hold only in the
  // correlation's own units.
  ToUserUnits(pkConductivity, k);
  NIndVar = 2;
  return Delivered(k, "Conductivity");
}
