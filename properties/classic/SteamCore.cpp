/*
 * Computes properties of water, steam and ice from a Helmholtz function of temperature and
 * density, split into a base, a residual and an ideal-gas part. SteamStateFunctions adds the parts
 * into dimensionless U, H and S, which the two state routines at the end scale by R T or R.
 * Density is found first, by iterating on pressure; saturation is found by adjusting pressure
 * until both phases have equal Gibbs functions. Inside, T is in K, pressure in MPa and density in
 * g/cm3, while the state routines exchange pressure in kPa and volume in m3/kg. The coefficient
 * table must exist before any equation runs, and file-level caches hold the latest results.
 */
#include "properties/classic/SteamCore.h"

#include <cmath>
#include <memory>

#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"

// Plain pointer through which the equations reach the coefficients. When InitSteamConstants
// creates the record, ownedConstants holds it and this only refers to it.
SteamConstantsRec* SteamConstants = nullptr;

namespace {

constexpr Extended R = SteamGasConstant;
constexpr Extended T0 = 647.073L;
constexpr Extended p0 = 0.101325L;
// Marks an empty cache; it is no possible absolute temperature, so a real T cannot match it.
constexpr Extended NotCached = -999;
// Above this the saturated densities come from the near-critical forms.
constexpr Extended NearCriticalT = 646.3L;
constexpr Extended TopSaturationT = 647.1421L;
constexpr Extended FreezingT = 273.15L;

std::unique_ptr<SteamConstantsRec> ownedConstants;

// Coefficients b and B of the base function and their temperature derivatives, valid for the
// single temperature stored in T.
struct BaseCache {
  Extended T = NotCached;
  Extended b = 0, B = 0, dbdT = 0, dBdT = 0;
} base;

struct IdealCache {
  Extended T = NotCached;
  Extended U = 0, S = 0;
} ideal;

// The last saturation state found without density guesses: a function of T
// alone, asked for again by the state routines of one resolution.
struct SaturationMemo {
  Extended T = NotCached;
  Extended P = 0, rhoL = 0, rhoV = 0;
} saturation;

// Holds one evaluation only. Both T and rho must match, so alternating between liquid and vapour
// density at one temperature recomputes each time.
struct ResidualCache {
  Extended T = NotCached, rho = NotCached;
  SteamResidualResult r;
} residual;

const SteamConstantsRec& K() { return *SteamConstants; }

}  // namespace

// Creates the record on the first call and refills the same one on later calls, so pointers to it
// stay valid.
void InitSteamConstants() {
  if (SteamConstants == nullptr) {
    ownedConstants = std::make_unique<SteamConstantsRec>();
    SteamConstants = ownedConstants.get();
  }
  SteamConstantsRec& c = *SteamConstants;
  const Extended Ti[4] = {640, 640, 641.6L, 270};
  const Extended rhoi[4] = {0.319L, 0.319L, 0.319L, 1.55L};
  const Extended betai[4] = {20000, 20000, 40000, 25};
  const Extended alphai[4] = {34, 40, 30, 1050};
  const Extended b[10] = {0.7478629L, -0.3540782L, 0, 0, 0.007159876L, 0, -0.003528426L, 0, 0, 0};
  const Extended B[10] = {1.1278334L, 0, -0.5944001L, -5.010996L, 0, 0.63684256L, 0, 0, 0, 0};
  // Entries 0 to 35 go with the polynomial terms, with exponents from k and l at the same index.
  // The last four are local terms near the points given by rhoi and Ti, so g[36 + j] belongs with
  // index j of those arrays.
  const Extended g[40] = {
      -530.62968529023L, 2274.4901424408L,  787.79333020687L,  -69.830527374994L, 17863.832875422L,
      -39514.731563338L, 33803.884280753L,  -13855.050202703L, -256374.3661326L,  482125.75981415L,
      -341830.1696966L,  122231.56417448L,  1179743.3655832L,  -2173481.0110373L, 1082995.216862L,
      -254419.98064049L, -3137777.4947767L, 5291191.0757704L,  -1380257.7177877L, -251099.14369001L,
      4656182.6115608L,  -7275277.3275387L, 417742.46148294L,  1401635.8244614L,  -3155523.1392127L,
      4792966.6384584L,  409126.64781209L,  -1362636.9388386L, 696252.20862664L,  -1083490.0096447L,
      -227228.27401688L, 383654.8600066L,   6883.3257944332L,  21757.245522644L,  -2662.794482977L,
      -70730.418082074L, -0.225L,           -1.68L,            0.055L,            -93.0L};
  const Integer k[40] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                         5, 5, 5, 5, 6, 6, 6, 6, 8, 8, 8, 8, 2, 2, 0, 4, 2, 2, 2, 4};
  const Integer l[40] = {2, 3, 5, 7, 2, 3, 5, 7, 2, 3, 5, 7, 2, 3, 5, 7, 2, 3, 5, 7,
                         2, 3, 5, 7, 2, 3, 5, 7, 2, 3, 5, 7, 1, 4, 4, 4, 0, 2, 0, 0};
  const Extended C[18] = {19.730271018L,      20.9662681977L,     -0.483429455355L,    6.05743189245L,
                          22.56023885L,       -9.87532442L,       -4.3135538513L,      0.458155781L,
                          -0.047754901883L,   0.0041238460633L,   -0.00027929052852L,  1.4481695261E-5L,
                          -5.6473658748E-7L,  1.6200446E-8L,      -3.303822796E-10L,   4.51916067368E-12L,
                          -3.70734122708E-14L, 1.37546068238E-16L};
  const Extended a[8] = {-7.8889166L, 2.5514255L, -6.716169L, 33.239495L,
                         -105.38479L, 174.35319L, -148.39348L, 48.631602L};
  for (int i = 0; i < 4; ++i) {
    c.Ti[i] = Ti[i];
    c.rhoi[i] = rhoi[i];
    c.betai[i] = betai[i];
    c.alphai[i] = alphai[i];
  }
  for (int i = 0; i < 10; ++i) {
    c.b[i] = b[i];
    c.B[i] = B[i];
  }
  for (int i = 0; i < 40; ++i) {
    c.g[i] = g[i];
    c.k[i] = k[i];
    c.l[i] = l[i];
  }
  for (int i = 0; i < 18; ++i) c.C[i] = C[i];
  for (int i = 0; i < 8; ++i) c.a[i] = a[i];
  // Coefficients computed from the previous table contents must not be reused after a refill.
  base.T = NotCached;
}

void EnsureSteamConstants() {
  if (SteamConstants == nullptr) InitSteamConstants();
}

// Empties the three equation caches by resetting their keys. The saturation memo is separate and
// keeps its entry.
void InvalidateSteamEquationCaches() {
  base.T = NotCached;
  ideal.T = NotCached;
  residual.T = NotCached;
  residual.rho = NotCached;
}

// ---- the three parts of the Helmholtz function ------------------------------------------------

void SteamBaseCoefficients(Extended T) {
  // The comparison is exact on purpose of reuse: one state evaluates the base function many times
  // at an unchanged T while only density moves.
  if (T == base.T) return;
  const SteamConstantsRec& c = K();
  const Extended x = T0 / T;
  Extended b = c.b[0] + c.b[1] * SafeLn(T / T0);
  Extended B = c.B[0];
  Extended dbdT = c.b[1] / T, dBdT = 0;
  Extended xp = 1;
  // j runs over powers 1 to 8 of x = T0/T, stored at index j - 1. Since x^n has the temperature
  // derivative -n x^n / T, the same power serves both the sums and the derivatives.
  for (int j = 3; j <= 10; ++j) {
    xp *= x;  // x^(j-2)
    b += c.b[j - 1] * xp;
    B += c.B[j - 1] * xp;
    dbdT -= (j - 2) * c.b[j - 1] * xp / T;
    dBdT -= (j - 2) * c.B[j - 1] * xp / T;
  }
  base.T = T;
  base.b = b;
  base.B = B;
  base.dbdT = dbdT;
  base.dBdT = dBdT;
}

// Returns the compressibility factor Z and the dimensionless U and S of the base part. y is the
// reduced density b rho / 4; x = 1 - y appears in denominators and in a logarithm, so the formula
// needs y below 1 and a positive density.
SteamBaseResult SteamBaseFunction(Extended T, Extended rho) {
  SteamBaseCoefficients(T);
  SteamBaseResult r;
  const Extended y = rho * base.b / 4;
  const Extended x = 1 - y;
  const Extended poly = 1 + 11 * y + 44.333333333333L * y * y;
  const Extended extra = 4 * (base.B / base.b - 3.5L);
  r.y = y;
  r.Z = poly / (x * x * x) + y * extra;
  r.dZdy = 3 * poly / (x * x * x * x) + (11 + 88.666666666666L * y) / (x * x * x) + extra;
  const Extended A = -SafeLn(x) - 43.333333333333L / x + 28.16666667L / (x * x) + y * extra + 15.166666667L +
                     SafeLn(rho * R * T / p0);
  r.U = -T * base.dbdT * (r.Z - 1 - rho * base.B) / base.b - T * rho * base.dBdT;
  // A is the Helmholtz function divided by R T, and A = U - S in these dimensionless terms, so the
  // entropy follows without a separate derivative.
  r.S = r.U - A;
  return r;
}

// Sums the residual Helmholtz function A together with its first and second density derivatives
// and its temperature derivative, then forms pressure, slope, entropy and energy from them. The
// evaluation counter moves only when the cache does not answer.
SteamResidualResult SteamResidualFunction(Extended rho, Extended T) {
  if (rho == residual.rho && T == residual.T) return residual.r;
  ++SteamResidualEvaluations;
  const SteamConstantsRec& c = K();
  const Extended e = SafeExp(-rho);
  const Extended q = 1 - e;
  const Extended theta = T0 / T;
  Extended A = 0, Ar = 0, Arr = 0, AT = 0;
  for (int i = 0; i < 36; ++i) {
    const Integer k = c.k[i];
    const Integer l1 = c.l[i] - 1;
    const Extended th = IntegerPower(l1, theta);
    const Extended qk = IntegerPower(k, q);
    // The term carries q to the power k + 1. Its density derivative brings down k + 1, which
    // cancels the divisor, and leaves a factor e because dq/drho = e.
    const Extended term = c.g[i] / (k + 1) * th * qk * q;
    A += term;
    AT -= l1 * term / T;
    Ar += c.g[i] * th * qk * e;
    // For k = 0 the first part of the second derivative vanishes; the test also avoids raising q
    // to the power -1.
    Arr += c.g[i] * th * ((k > 0 ? k * IntegerPower(k - 1, q) * e * e : 0) - qk * e);
  }
  for (int i = 36; i < 40; ++i) {
    // A zero coefficient ends the local terms, so any entries after it are not evaluated either.
    if (c.g[i] == 0) break;
    const int j = i - 36;
    const Integer k = c.k[i], l = c.l[i];
    Extended d = rho / c.rhoi[j] - 1;
    // The derivatives below divide by d and d squared. At rho = 0.319 with rhoi = 0.319, d would
    // be 0 and is moved to 1E-10.
    if (std::fabs(d) < 1E-10L) d = 1E-10L;
    const Extended tau = T / c.Ti[j] - 1;
    const Extended f = IntegerPower(l, d) * SafeExp(-c.alphai[j] * IntegerPower(k, d) - c.betai[j] * tau * tau);
    // m is the derivative of ln f with respect to d, and mm is the second derivative of f divided
    // by f. Dividing by rhoi once or twice turns them into derivatives with respect to density.
    const Extended m = l / d - k * c.alphai[j] * IntegerPower(k - 1, d);
    const Extended mm = m * m - l / (d * d) - k * (k - 1) * c.alphai[j] * IntegerPower(k - 2, d);
    A += c.g[i] * f;
    Ar += c.g[i] * f * m / c.rhoi[j];
    Arr += c.g[i] * f * mm / (c.rhoi[j] * c.rhoi[j]);
    AT += c.g[i] * f * (-2 * c.betai[j] * tau / c.Ti[j]);
  }
  SteamResidualResult r;
  // Pressure is rho squared times the density derivative of A; the next line is its product-rule
  // derivative.
  r.P = rho * rho * Ar;
  r.dPdrho = 2 * rho * Ar + rho * rho * Arr;
  r.S = -AT / R;
  r.U = A / (R * T) + r.S;
  residual.rho = rho;
  residual.T = T;
  residual.r = r;
  return r;
}

// Gives the dimensionless ideal-gas energy and entropy, which depend on T alone. G is the Gibbs
// function over R T and u the enthalpy over R T, so U is u - 1 and S comes out as u - G.
void SteamIdealGasPart(Extended T, Extended& U, Extended& S) {
  if (T != ideal.T) {
    const SteamConstantsRec& c = K();
    const Extended tau = T / 100;
    const Extended L = SafeLn(tau);
    Extended G = -(c.C[0] / tau + c.C[1]) * L;
    Extended u = (1 - L) * c.C[0] / tau + c.C[1];
    // The exponent i - 6 runs from -3 at i = 3 to 12 at i = 18, and is also the factor that
    // differentiation brings down.
    for (int i = 3; i <= 18; ++i) {
      const Extended p = IntegerPower(i - 6, tau);
      G -= c.C[i - 1] * p;
      u += (i - 6) * c.C[i - 1] * p;
    }
    ideal.T = T;
    ideal.U = u - 1;
    ideal.S = ideal.U - (G - 1);
  }
  U = ideal.U;
  S = ideal.S;
}

void SteamStateFunctions(Extended T, Extended rho, Extended& U, Extended& H, Extended& S) {
  Extended Uid, Sid;
  SteamIdealGasPart(T, Uid, Sid);
  const SteamResidualResult res = SteamResidualFunction(rho, T);
  const SteamBaseResult bs = SteamBaseFunction(T, rho);
  // The last term is an energy constant: multiplied by R T later, it shifts u and h by the same
  // amount at every temperature. The constant subtracted from S does the same for entropy.
  U = bs.U + res.U + Uid + 4328.455039L / T;
  // Adds the total compressibility factor P / (rho R T) to U: the residual part contributes its
  // pressure, the base part its Z.
  H = res.P / (rho * R * T) + bs.Z + U;
  S = bs.S + res.S + Sid - 7.6180802L;
}

// Solves for the density at T and P by damped Newton steps. The guess decides which root is
// approached, so callers start from a liquid-like or a vapour-like value. It is taken by value, so
// the same variable may serve as guess and result. dPdrho returns the slope at the last density
// evaluated.
void SteamDensityFromTP(Extended T, Extended rhoGuess, Extended P, Extended& rho, Extended& dPdrho) {
  rho = rhoGuess;
  if (rho <= 0) rho = 1E-8L;
  if (rho > 1.9L) rho = 1.9L;
  // The test is relative in pressure and looser for dense states, where a tiny density change
  // moves the pressure strongly: a guess of 0.8 gives 1E-6, 0.5 gives 1E-7 and 0.01 gives 1E-8.
  const Extended tolerance = rhoGuess > 0.7L ? 1E-6L : (rhoGuess > 0.3L ? 1E-7L : 1E-8L);
  dPdrho = 0;
  for (int pass = 1; pass <= 31; ++pass) {
    const SteamResidualResult res = SteamResidualFunction(rho, T);
    const SteamBaseResult bs = SteamBaseFunction(T, rho);
    dPdrho = R * T * (bs.y * bs.dZdy + bs.Z) + res.dPdrho;
    // A slope of zero or less is an unstable density between the phases, where a Newton step would
    // mislead. For the first ten passes the density moves 2 % outward instead, down from a
    // vapour-like guess and up from a liquid-like one.
    if (dPdrho <= 0 && pass <= 10) {
      rho *= rhoGuess < 0.2967L ? 0.98L : 1.02L;
      continue;
    }
    const Extended Pr = rho * R * T * bs.Z + res.P;
    if (std::fabs(1 - Pr / P) < tolerance) return;
    // The slope is enlarged by 10 % and kept at 0.1 or more, and the step is limited to 0.1 g/cm3.
    // With 1 MPa missing and a slope of 2, the step 1 / 2.2 = 0.45 is cut to 0.1.
    Extended step = (P - Pr) / std::max(1.1L * dPdrho, 0.1L);
    if (std::fabs(step) > 0.1L) step = step > 0 ? 0.1L : -0.1L;
    rho += step;
    if (rho <= 0) rho = 1E-8L;
  }
}

// ---- saturation line ----------------------------------------------------------------------------

Extended IceSublimationPressure(Extended T) {
  return SafeExp(-5674.5359L / T - 0.51523057L - 0.009677843L * T + 6.2215701E-7L * T * T +
                 2.0747825E-9L * T * T * T - 9.484024E-13L * T * T * T * T + 4.1635019L * SafeLn(T));
}

// Correlated saturation pressure in MPa, with separate forms for ice, for up to 314 K and for
// higher temperatures. It supplies the starting pressure that SteamSaturationAtT refines.
Extended SteamSaturationPressure(Extended T) {
  if (T < FreezingT) return IceSublimationPressure(T) / 1000;
  if (T <= 314) return 0.1L * SafeExp(6.3573118L - 8858.843L / T + 607.56335L * std::pow(T, -0.6L));
  const SteamConstantsRec& c = K();
  const Extended tau = T / 647.1422L;
  // The absolute value keeps the fractional powers defined for T slightly above 647.1422 K.
  const Extended w = std::fabs(1 - tau);
  Extended sum = 0;
  for (int i = 1; i <= 8; ++i) sum += c.a[i - 1] * std::pow(w, (i + 1) / 2.0L);
  return 22.064L * SafeExp(sum / tau);
}

// T times dPsat/dT, from the high-range form at any T. It divides by w, so T must not equal
// 647.1422 K; SteamSaturationTemperature caps T just below that.
Extended SteamTdPsatdT(Extended T) {
  const SteamConstantsRec& c = K();
  const Extended tau = T / 647.1422L;
  const Extended w = std::fabs(1 - tau);
  Extended sum = 0, dsum = 0;
  for (int i = 1; i <= 8; ++i) {
    const Extended p = std::pow(w, (i + 1) / 2.0L);
    sum += c.a[i - 1] * p;
    dsum += c.a[i - 1] * p / w * (0.5L - 0.5L * i - 1 / tau);
  }
  return 22.064L * SafeExp(sum / tau) * dsum;
}

// Ice properties from PkPa in kPa, returning Ps in MPa. Enthalpy and entropy are taken at the
// sublimation pressure; only the volume and the P v term of u follow the given pressure.
void IceProperties(Extended PkPa, Extended T, Extended& Ps, Extended& v, Extended& s, Extended& h, Extended& u) {
  const Extended vz = 0.001070003L - 2.49936E-8L * T + 3.71611E-10L * T * T;
  Ps = SteamSaturationPressure(T);
  Extended P = PkPa / 1000;
  // A pressure below the sublimation pressure is raised to it, so the compression term never turns
  // into an expansion.
  if (P < Ps) P = Ps;
  v = vz * (1 - (0.0165L * T + 8.875L) * 1E-5L * (P - Ps));
  h = IceEnthalpy(Ps, T);
  s = IceEntropy(Ps, T);
  u = h - 1000 * P * v;
}

Extended IceEnthalpy(Extended Ps, Extended T) {
  return 0.274292L * T - 647.595L + 0.002910583L * T * T + 1.083437E-6L * T * T * T + 1.07L * Ps;
}

Extended IceEntropy(Extended Ps, Extended T) {
  return 0.274292L * SafeLn(T) + 1.625155E-6L * T * T + 0.00582198L * T - 4.470727L +
         (7.43288E-10L * T - 2.49936E-8L) * (101.325L - 1000 * Ps);
}

// Returns both saturated densities and dG, the liquid minus vapour Gibbs function over R T, which
// is zero at equilibrium. The near-critical and ice branches use direct formulas and leave dG at
// 0, so the caller keeps its correlated pressure there. Nonzero densities on entry serve as
// starting guesses.
void SteamSaturationResidual(Extended T, Extended P, Extended& rhoL, Extended& rhoV, Extended& dG) {
  dG = 0;
  if (T > NearCriticalT) {
    // Keeps th positive, as the fractional powers need.
    if (T > TopSaturationT) T = TopSaturationT;
    const Extended th = 1 - T / 647.1422L;
    rhoL = 0.32055176L + 1.3981L * std::pow(th, 0.43822L);
    rhoV = 0.32356942L - 1.29490281L * std::pow(th, 0.4282L);
    return;
  }
  if (T < FreezingT) {
    Extended Ps, v, s, h, u;
    IceProperties(P * 1000, T, Ps, v, s, h, u);
    rhoL = 0.001L / v;
    Extended factor = 1.0002355L + 0.000144734666L * T - 7.96709959E-7L * T * T - 6.5253931E-8L * T * T * T;
    factor = std::min(std::max(factor, 0.997L), 1.0001L);
    rhoV = Ps / (R * T) * factor;  // g/cm3 from MPa
    return;
  }
  Extended dP;
  // Without a guess the liquid starts from a straight line, 0.99 g/cm3 at 300 K, and the vapour
  // from the ideal-gas density.
  SteamDensityFromTP(T, rhoL > 0 ? rhoL : 1.11L - 0.0004L * T, P, rhoL, dP);
  SteamDensityFromTP(T, rhoV > 0 ? rhoV : P / (R * T), P, rhoV, dP);
  if (rhoV < 5E-7L) rhoV = 5E-7L;
  Extended U, H, S;
  SteamStateFunctions(T, rhoL, U, H, S);
  const Extended gL = H - S;
  SteamStateFunctions(T, rhoV, U, H, S);
  dG = gL - (H - S);
}

void SteamSaturationAtT(Extended T, Extended rhoLGuess, Extended rhoVGuess, Extended& P, Extended& rhoL,
                        Extended& rhoV) {
  // Only a request without guesses and without a pending error may read or write the memo, so a
  // failed state is not stored.
  const bool memo = rhoLGuess == 0 && rhoVGuess == 0 && ErrorNo <= 0;
  if (memo && T == saturation.T) {
    P = saturation.P;
    rhoL = saturation.rhoL;
    rhoV = saturation.rhoV;
    return;
  }
  P = SteamSaturationPressure(T);
  rhoL = rhoLGuess;
  rhoV = rhoVGuess;
  int passes = 0;
  for (;;) {
    ++passes;
    Extended dG;
    SteamSaturationResidual(T, P, rhoL, rhoV, dG);
    if (T < FreezingT && dG == 0) break;
    const Extended dv = 1 / rhoV - 1 / rhoL;
    // The derivative of dG with respect to P is the liquid minus vapour volume over R T, which
    // makes this a Newton step. When the two volumes nearly coincide the step is zero instead of a
    // division by almost nothing.
    const Extended dP = std::fabs(dv) <= 1E-6L ? 0 : dG * R * T / dv;
    P += dP;
    if (std::fabs(dG) < 1E-6L || passes >= 26 || ErrorNo > 0) break;
  }
  if (passes > 25) SetError(210);
  if (memo && ErrorNo <= 0) saturation = {T, P, rhoL, rhoV};
}

// Finds T for pressures in MPa below the range of the main solver, by secant steps from 268.15 and
// 266.15 K. Equal residuals leave T unchanged to avoid dividing by zero; running out of steps sets
// error 210.
Extended SteamLowPressureTsat(Extended P) {
  Extended Ta = 268.15L, Tb = 266.15L;
  Extended fa = SteamSaturationPressure(Ta) - P;
  for (int step = 1; step <= 21; ++step) {
    const Extended fb = SteamSaturationPressure(Tb) - P;
    if (ErrorNo > 0) return Tb;
    const Extended next = fb == fa ? Tb : Tb - fb * (Tb - Ta) / (fb - fa);
    if (std::fabs(fb) < 1E-6L) return next;
    Ta = Tb;
    fa = fb;
    Tb = next;
  }
  SetError(210);
  return Tb;
}

Extended SteamSaturationTemperature(Extended PkPa) {
  const Extended P = PkPa / 1000;
  if (P < 0) {
    SetError(208);
    return SteamFailValue;
  }
  if (P < 0.0006109L) return SteamLowPressureTsat(P);
  if (P > 22.064L) {
    SetError(209);
    return SteamFailValue;
  }
  // Adding ln 10 turns ln P in MPa into ln P in bar. At 0.1 MPa, L is practically 0 and the
  // starting temperature is 372.83 K.
  const Extended L = SafeLn(P) + 2.302585L;
  Extended T = 372.83L + L * (22.7589L + L * (2.3819L + L * (0.24834L + 0.0193855L * L)));
  for (int pass = 1; pass <= 12 && ErrorNo <= 0; ++pass) {
    // The limits keep T out of the ice branch and below the point where the slope formula divides
    // by zero.
    T = std::min(std::max(T, FreezingT), TopSaturationT);
    Extended Ps, rL, rV;
    SteamSaturationAtT(T, 0, 0, Ps, rL, rV);
    if (std::fabs(1 - Ps / P) < 1E-5L) break;
    // Dividing by T dP/dT gives the relative Newton correction, so T is scaled rather than
    // shifted.
    T *= 1 + (P - Ps) / SteamTdPsatdT(T);
  }
  return ErrorNo > 0 ? SteamFailValue : T;
}

// ---- the two state routines ------------------------------------------------------------------

void SteamSaturationProperties(Extended T, Extended& P, Extended& vf, Extended& vg, Extended& sg, Extended& sf,
                               Extended& hg, Extended& hf, Extended& ug, Extended& uf) {
  // On failure all nine outputs get the same fail value, so no partly computed state reaches the
  // caller.
  auto fail = [&] { P = vf = vg = sg = sf = hg = hf = ug = uf = SteamFailValue; };
  if (T < 100) {
    DecForm form;
    form.Style = 3;
    form.Digits = 4;
    SetError(137, {">173 K", FormatNumber(form, T), ". Try setting guess values or limits"});
    fail();
    return;
  }
  if (T > TopSaturationT) {
    SetError(209);
    fail();
    return;
  }
  InvalidateSteamEquationCaches();
  Extended Pm, rhoL, rhoV;
  SteamSaturationAtT(T, 0, 0, Pm, rhoL, rhoV);
  if (ErrorNo > 0) {
    fail();
    return;
  }
  // One saturated phase from its density, refined below the near-critical range.
  auto phase = [&](Extended rho, Extended& v, Extended& u, Extended& h, Extended& s) {
    Extended U, H, S, dP;
    // Above the near-critical limit the fitted density is used as it stands, since the pressure
    // slope there is too flat for a reliable solution.
    if (T <= NearCriticalT) SteamDensityFromTP(T, rho, Pm, rho, dP);
    SteamStateFunctions(T, rho, U, H, S);
    v = 0.001L / rho;
    u = R * T * U;
    h = R * T * H;
    s = R * S;
  };
  if (T < FreezingT) {
    Extended Ps;
    // Below freezing, the liquid-side outputs vf, sf, hf and uf describe ice.
    IceProperties(1, T, Ps, vf, sf, hf, uf);
  } else {
    phase(rhoL, vf, uf, hf, sf);
  }
  phase(rhoV, vg, ug, hg, sg);
  P = Pm * 1000;
  // A value that is not a number is a failed state, never a result.
  for (Extended x : {P, vf, vg, sg, sf, hg, hf, ug, uf}) {
    if (!std::isfinite(x)) {
      SetError(209);
      fail();
      return;
    }
  }
  if (ErrorNo > 0) fail();
}

void SteamPropertiesTP(Extended T, Extended PkPa, Extended& u, Extended& h, Extended& s, Extended& phase,
                       Extended& v) {
  InvalidateSteamEquationCaches();
  const Extended P = PkPa / 1000;
  SteamBaseCoefficients(T);
  // This large default sends the state to the vapour branch when the saturation calculation is
  // skipped, as for clearly vapour states and for temperatures at or above the top of the
  // saturation line.
  Extended Ps = 20000;
  Extended rhoL = 0, rhoV = 0;
  const bool iceWithoutSaturation = T < FreezingT && P >= 20000;
  // Well below the vapour-pressure correlation (within 0.2 % of the
  // saturation pressure everywhere) the state is vapour whatever the exact
  // saturation pressure: the vapour side needs nothing else of it.
  const bool clearlyVapour = T < TopSaturationT && P < 0.98L * SteamSaturationPressure(T);
  if (T < TopSaturationT && !iceWithoutSaturation && !clearlyVapour) SteamSaturationAtT(T, 0, 0, Ps, rhoL, rhoV);
  if (ErrorNo > 0) {
    u = h = s = phase = 0;
    v = 0;
    return;
  }
  Extended guess;
  if (P <= Ps && !iceWithoutSaturation) {
    phase = 100;
    // Using 0.4 in place of the gas constant starts slightly denser than an ideal gas: 0.1 MPa at
    // 400 K gives 0.000625 g/cm3.
    guess = P / (0.4L * T);
  } else {
    phase = -100;
    guess = rhoL;
    if (T < FreezingT) {
      Extended Pi;
      IceProperties(PkPa, T, Pi, v, s, h, u);
      return;
    }
  }
  Extended rho, dP;
  SteamDensityFromTP(T, guess, P, rho, dP);
  // The second solution starts from the first result, so its tolerance and search direction suit
  // the density actually found rather than the rough guess.
  SteamDensityFromTP(T, rho, P, rho, dP);
  Extended U, H, S;
  SteamStateFunctions(T, rho, U, H, S);
  v = 0.001L / rho;
  u = R * T * U;
  h = R * T * H;
  s = R * S;
  if (ErrorNo > 0) u = h = s = phase = 0;
}
