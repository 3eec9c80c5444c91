/*
 * Evaluates a pressure-explicit equation of state, its derivatives, the saturation curves and the
 * enthalpy and entropy that follow from it, for the fluid whose coefficients sit in shared
 * globals. Those must be loaded before a call, since nothing here loads them. MHVolume inverts
 * MHPressure by Newton steps with MHdPdv, after comparing the pressure with the saturation curve
 * to decide between liquid and vapour. Enthalpy and entropy take a volume already solved, so a
 * caller goes from T and P to v and then to the caloric values.
 */
#include "properties/refrigerants/MartinHouEOS.h"

#include <cmath>
#include <limits>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Numeric.h"

static_assert(std::numeric_limits<long double>::digits == 64, "the model computes in 80-bit extended");

double MHCoeffs[66] = {};
Integer MHFluidNo = 0;
MHStateRec MHState;
bool MHVolumeWasEstimate = false;
long long MHVolumeNewtonSteps = 0;

namespace {

constexpr Extended Ln10 = 2.302585093L;
constexpr Extended NotAvailable = -999;

// Index map as used below: 1-7 liquid density, 8-13 vapour pressure, 14 gas constant, 15 volume
// shift, 16-30 the groups, 31-33 the exponential terms, 34-40 caloric constants, 41-43 critical
// point, 45 blend flag, 48-52 dew curve, 56-61 latent heat of blends.
inline Extended Q(int i) { return MHCoeffs[i]; }
inline Extended Tc() { return Q(42); }
inline Extended Pc() { return Q(41); }
inline Extended vc() { return Q(43); }
inline Extended Rgas() { return Q(14); }

Extended W(Extended v) {
  Extended w = v - Q(15);
  // The floor keeps 1/w finite when v reaches Q(15) or falls below it. A NaN passes both tests,
  // and VolumeNewton stops on it.
  if (w < 1e-5L) w = 1e-5L;
  if (w > 1e12L) w = 1e12L;
  return w;
}

// A_i + B_i T + C_i E of group i = 2..6.
Extended Group(int i, Extended T, Extended E) {
  const int k = 16 + 3 * (i - 2);
  return Q(k) + Q(k + 1) * T + Q(k + 2) * E;
}

Extended ExpTerm(Extended T) { return std::exp(-Q(31) * T / Tc()); }

// The sixth-term integral (1/alpha)(1/l - c' ln(1 + 1/(c' l))); 0 outside its limit or with c' = 0.
Extended I6(Extended v, Extended limit) {
  const Extended av = Q(32) * v;
  // av is also 0 when Q(32) is 0, so this test guards the division by Q(32) below.
  if (av == 0 || std::fabs(av) > limit || Q(33) == 0) return 0;
  const Extended l = std::exp(av);
  const Extended lc = Q(33) * SafeLn(1 + 1 / (Q(33) * l));
  return (1 / Q(32)) * (1 / l - lc);
}

int VapourForm() {
  if (MHFluidNo < 9) return 0;   // A
  if (MHFluidNo == 28) return 2; // C
  return 1;                      // B
}

// Steps of one Newton search of the vapour root; a search that needs more failed.
constexpr int VolumeNewtonSteps = 50;

// One Newton search of the vapour root from the start compressibility z0; the
// step count, above VolumeNewtonSteps when it failed.
int VolumeNewton(Extended T, Extended P, Extended z0, Extended& v) {
  const Extended Zc = Pc() * vc() / (Rgas() * Tc());
  if (P <= 0) P = 1;
  v = Rgas() * T * z0 / P;
  const Extended vStart = v;
  const Extended tol = P > 1 ? 2e-5L * P : 1e-5L * vStart;
  int counter = 0;
  Extended res = 0;
  do {
    CheckUserAbort();
    res = MHPressure(v, T) - P;
    ++counter;
    ++MHVolumeNewtonSteps;
    // A NaN (a broken coefficient or input) makes every later step NaN too.
    if (std::isnan(res)) return VolumeNewtonSteps + 1;
    const Extended slope = MHdPdv(v, T);
    Extended dv = res / slope;
    Extended vn = v - dv;
    // Halves a step that would leave positive volumes: from v = 0.02 with dv = 0.05 it tries
    // -0.03, then -0.005, then accepts 0.0075.
    while (vn < 1e-6L && v > 0 && dv > 1e-10L) {
      dv /= 2;
      vn = v - dv;
    }
    const Extended Z = P * vn / (Rgas() * T);
    // Holds the search on the vapour side: an iterate below 0.9 Zc goes back to the volume at Zc.
    if (Z < 0.9L * Zc) vn = Zc * Rgas() * T / P;
    v = vn;
    // A converged point where pressure rises with volume is no stable root. The search restarts at
    // 0.9 of its first volume, and res is set above tol so the loop goes on.
    if ((std::fabs(res) < tol && slope > 0) || Z < 0.05L) {
      v = 0.9L * vStart;
      res = 1 + tol;
    }
  } while (!(std::fabs(res) < tol) && counter <= VolumeNewtonSteps && !AbortFlag);
  return counter;
}

}  // namespace

Extended MHPressure(Extended v, Extended T) {
  const Extended w = W(v), E = ExpTerm(T);
  Extended P = Rgas() * T / w;
  Extended wi = w;
  for (int i = 2; i <= 5; ++i) {
    wi *= w;
    P += Group(i, T, E) / wi;
  }
  const Extended av = Q(32) * v;
  if (av != 0 && std::fabs(av) <= 30) {
    const Extended l = std::exp(av);
    P += Group(6, T, E) / (l * (1 + Q(33) * l));
  }
  return P;
}

Extended MHdPdv(Extended v, Extended T) {
  const Extended w = W(v), E = ExpTerm(T);
  Extended d = -Rgas() * T / (w * w);
  Extended wi = w * w;
  for (int i = 2; i <= 5; ++i) {
    wi *= w;
    // w^-i differentiates to -i w^-(i+1), hence wi starts one power higher than in MHPressure.
    d -= i * Group(i, T, E) / wi;
  }
  const Extended av = Q(32) * v;
  if (av != 0 && std::fabs(av) <= 25) {
    const Extended l = std::exp(av), c = Q(33);
    const Extended den = l + c * l * l;
    d += Group(6, T, E) * (-(Q(32) * l + 2 * Q(32) * c * l * l) / (den * den));
  }
  return d;
}

Extended MHdPdT(Extended v, Extended T) {
  const Extended w = W(v), E = ExpTerm(T), kt = Q(31) / Tc();
  Extended d = Rgas() / w;
  Extended wi = w;
  for (int i = 2; i <= 5; ++i) {
    wi *= w;
    const int k = 16 + 3 * (i - 2);
    d += (Q(k + 1) - Q(k + 2) * kt * E) / wi;
  }
  const Extended av = Q(32) * v;
  if (av != 0 && std::fabs(av) <= 30) {
    const Extended l = std::exp(av);
    d += (Q(29) - Q(30) * kt * E) / (l * (1 + Q(33) * l));
  }
  return d;
}

Extended MHSatPressure(Extended T) {
  if (T <= 0 || T > 20000) {
    SetError(210);
    return NotAvailable;
  }
  const Extended tau = 1 - T / Tc();
  switch (VapourForm()) {
    case 0: {
      Extended L = Q(8) + Q(9) / T + Q(10) * std::log10(T) + Q(11) * T;
      // log10(Q(13) - T) exists only below Q(13); at or above it the term is left out.
      if (Q(13) - T > 0) L += Q(12) * ((Q(13) - T) / T) * std::log10(Q(13) - T);
      return SafeExp(Ln10 * L);
    }
    case 2:
      return Pc() * std::exp((Q(8) * tau + Q(9) * RealPower(tau, 1.5L) + Q(10) * RealPower(tau, 2.5L) +
                              Q(11) * IntegerPower(5, tau)) /
                             (T / Tc()));
    default:
      return SafeExp(Q(8) / T + Q(9) + Q(10) * T + Q(11) * RealPower(tau, 1.5L) + Q(12) * T * T);
  }
}

Extended MHDewPressure(Extended T) {
  if (T <= 0 || T > 10000) {
    SetError(210);
    return NotAvailable;
  }
  const Extended tau = 1 - T / Tc();
  return SafeExp(Q(48) / T + Q(49) + Q(50) * T + Q(51) * RealPower(tau, 1.5L) + Q(52) * T * T);
}

Extended MHSatTemperature(Extended P) {
  ErrorNo = 0;
  Extended T1 = 0.75L * Tc();
  Extended r1 = P - MHSatPressure(T1);
  const Extended direction = r1 > 0 ? 1 : -1;
  Extended T2 = T1, r2 = r1;
  const Extended top = Tc() - 0.01L;
  for (;;) {
    T2 += direction * 0.02L * Tc();
    if (T2 > Tc()) T2 = top;
    r2 = P - MHSatPressure(T2);
    // r1 stays the residual at 0.75 Tc, so the bracket spans the whole walk.
    if (SignOfValue(r1) != SignOfValue(r2)) break;
    // Capped just below Tc the walk can go no further up: no saturation there.
    if (T2 == top || T2 < 0) {
      SetError(210);
      return top;
    }
  }
  int counter = 0;
  Extended T = T1, r = 0;
  do {
    // False position: residuals 40 at T1 = 500 and -10 at T2 = 520 give T = 516.
    T = T1 - r1 * (T2 - T1) / (r2 - r1);
    r = P - MHSatPressure(T);
    ++counter;
    if (SignOfValue(r) != SignOfValue(r1)) {
      T2 = T;
      r2 = r;
    } else {
      T1 = T;
      r1 = r;
    }
  } while (!(std::fabs(r) < 0.1L) && counter <= 50);
  if (counter > 50) SetError(210);
  return T;
}

Extended MHSatLiquidDensity(Extended T) {
  // Held at 1e-6 from Tc upward, so the roots stay defined; t13 is then 0.01.
  const Extended t = MaxExtended(1 - T / Tc(), 1e-6L);
  const Extended t13 = RealPower(t, 1.0L / 3.0L);
  const Extended t23 = t13 * t13;
  return Q(1) + Q(2) * t13 + Q(3) * t23 + Q(4) * t + Q(5) * t23 * t23 + Q(6) * SafeSqrt(t) + Q(7) * t * t;
}

Extended MHVolume(Extended T, Extended P) {
  MHVolumeWasEstimate = false;
  const Extended vf = 1 / MHSatLiquidDensity(T);
  // At saturation itself P does not exceed the curve by the margin, so the vapour root is
  // returned.
  if (P - MHSatPressure(T) > 1e-5L && T < Tc()) return vf;
  Extended v = 0;
  int steps = VolumeNewton(T, P, 1.0L, v);
  if (ErrorNo <= 0 && steps > VolumeNewtonSteps) steps = VolumeNewton(T, P, 0.4L, v);
  if (steps > VolumeNewtonSteps) {
    MHVolumeWasEstimate = true;
    // Within 5% of Tc the estimate passes without an error; farther off it is returned together
    // with error 210.
    if (std::fabs(T / Tc() - 1) > 0.05L) SetError(210);
    return (Pc() / P) * vc() * (T / Tc());
  }
  return v;
}

Extended MHEnthalpy(Extended T, Extended v, Extended P) {
  if (T <= 0) {
    SetError(210);
    return NotAvailable;
  }
  const Extended w = W(v), E = ExpTerm(T), i6 = I6(v, 30);
  const Extended w2 = w * w, w3 = w2 * w, w4 = w3 * w;
  // Q(34) to Q(38) describe cv at zero density, since P v is added whole on the next line.
  Extended h = Q(34) * T + Q(35) * T * T / 2 + Q(36) * T * T * T / 3 + Q(37) * T * T * T * T / 4 - Q(38) / T;
  h += MHJ * P * v;
  h += MHJ * (Q(16) / w + Q(19) / (2 * w2) + Q(22) / (3 * w3) + Q(25) / (4 * w4) + Q(28) * i6);
  // The B coefficients cancel in P - T dP/dT, so the A and C ones remain, C with the factor 1 +
  // Q(31) T/Tc from the exponential.
  h += MHJ * (Q(18) / w + Q(21) / (2 * w2) + Q(24) / (3 * w3) + Q(27) / (4 * w4) + Q(30) * i6) * (1 + Q(31) * T / Tc()) * E;
  return h + Q(39);
}

Extended MHEntropy(Extended v, Extended T) {
  if (T <= 0) {
    SetError(210);
    return NotAvailable;
  }
  const Extended w = W(v), E = ExpTerm(T), i6 = I6(v, 18);
  const Extended w2 = w * w, w3 = w2 * w, w4 = w3 * w;
  Extended s = Q(34) * SafeLn(T) + Q(35) * T + Q(36) * T * T / 2 + Q(37) * T * T * T / 3 - Q(38) / (2 * T * T);
  s += MHJ * Rgas() * SafeLn(w);
  s -= MHJ * (Q(17) / w + Q(20) / (2 * w2) + Q(23) / (3 * w3) + Q(26) / (4 * w4) + Q(29) * i6);
  s += MHJ * (Q(31) / Tc()) * E * (Q(18) / w + Q(21) / (2 * w2) + Q(24) / (3 * w3) + Q(27) / (4 * w4) + Q(30) * i6);
  return s + Q(40);
}

Extended MHLatentHeat(Extended P, Extended vf, Extended vg, Extended T) {
  const Extended tau = 1 - T / Tc();
  if (std::lround(Q(45)) > 0 && std::fabs(T - Tc()) > 1) {
    const Extended y = RealPower(tau, 1.0L / 3.0L) - Q(56);
    const Extended hfg = Q(57) + Q(58) * y + Q(59) * y * y + Q(60) * y * y * y + Q(61) * y * y * y * y;
    return hfg < 0 ? 0 : hfg;
  }
  Extended g = 0;
  switch (VapourForm()) {
    case 0: {
      const Extended F = Q(13) - T > 0 ? Q(13) * std::log(Q(13) - T) / Ln10 : 0;
      g = -Ln10 * (Q(9) + Q(12) * F) / (T * T) + (Q(10) - Q(12)) / T + Ln10 * Q(11);
      break;
    }
    case 2: {
      const Extended t = tau > 0 ? tau : 0;
      g = -(Q(8) + 1.5L * Q(9) * std::sqrt(t) + 2.5L * Q(10) * RealPower(t, 1.5L) + 5 * Q(11) * IntegerPower(4, t)) / T -
          Tc() * (Q(8) * t + Q(9) * RealPower(t, 1.5L) + Q(10) * RealPower(t, 2.5L) + Q(11) * IntegerPower(5, t)) /
              (T * T);
      break;
    }
    default: {
      const Extended t = tau > 0 ? tau : 1e-6L;
      g = -Q(8) / (T * T) + Q(10) - 1.5L * Q(11) * std::sqrt(t) / Tc() + 2 * Q(12) * T;
      break;
    }
  }
  // Clapeyron relation: g is d(ln P)/dT of the matching form in MHSatPressure, so P g is the
  // slope. A change to a form there needs the same change here.
  return MHJ * T * (vg - vf) * P * g;
}

Extended MHStateIntEnergy() { return MHState.h - MHState.P * MHState.v * MHJu; }
