/*
 * Computes gamma, chi-square, error and Bessel functions in extended precision, choosing for each
 * argument between a series, a polynomial fit, a continued fraction and an asymptotic form. Bessel
 * functions of orders 0 and 1 come from fixed polynomials; other real orders go through
 * ComputeJYOfOrder or ComputeIKOfOrder, which return both solutions and their derivatives
 * together. Those two either use Debye's expansion or run recurrences between the wanted order ν
 * and a small order μ. Range failures are reported through SetError and a marker value (-1 or
 * -999) is returned, while overflow is signalled by an infinity with the floating-point flag
 * raised.
 */
#include "solver/SpecialFunctions.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"

namespace {

// 2/π from the rounded π of the language (BuiltInPIValue), as the order-0
// and order-1 Y functions use it.
constexpr Extended TwoOverPiShort = 0.6366197723675394444L;

// Beyond these arguments Γ is outside the extended range (or below its
// smallest value); the product recurrences would only run long to reach
// the same overflow or 0, and for huge arguments x ± 1 == x never ends.
constexpr Extended GammaOverflowArgument = 1760;
// Below this GammaBelowMinusOne returns plain 0, with no floating-point flag raised; above the
// upper limit GammaAboveOne raises the overflow flag.
constexpr Extended GammaUnderflowArgument = -1800;

// The volatile read keeps the multiplication at run time. A product folded into a constant would
// give the infinity without setting FE_OVERFLOW.
Extended RaiseOverflow() {
  volatile Extended big = std::numeric_limits<Extended>::max();
  return big * 2;  // +inf with FE_OVERFLOW, as the recurrence would end
}

// Shared by the order-0 and order-1 functions, each of which passes its own help number (92 to 99)
// and then returns -1.
void SetBesselRangeError(const char* name, Integer helpContext) {
  SetError(226, {name});
  ErrorHelpContext = helpContext;
}

}  // namespace

// ---- gamma ---------------------------------------------------------------------

Extended GammaOfSmallArgument(Extended x) {
  // Power series of 1/Γ(x), coefficients c1..c26.
  static constexpr Extended c[26] = {
      1.0000000000000000L,  0.5772156649015329L,  -0.6558780715202538L, -0.0420026350340952L,
      0.1665386113822915L,  -0.0421977345555443L, -0.0096219715278770L, 0.0072189432466630L,
      -0.0011651675918591L, -0.0002152416741149L, 0.0001280502823882L,  -0.0000201348547807L,
      -0.0000012504934821L, 0.0000011330272320L,  -0.0000002056338417L, 0.0000000061160950L,
      0.0000000050020075L,  -0.0000000011812746L, 0.0000000001043427L,  0.0000000000077823L,
      -0.0000000000036968L, 0.0000000000005100L,  -0.0000000000000206L, -0.0000000000000054L,
      0.0000000000000014L,  0.0000000000000001L};
  // The sum starts at the power x^1, because 1/Γ(x) vanishes at 0. At x = 0 the sum is therefore 0
  // and the division below gives an infinity.
  Extended sum = 0;
  Extended power = 1;
  for (int i = 0; i < 26; ++i) {
    power *= x;
    sum += c[i] * power;
  }
  return 1 / sum;
}

Extended GammaAboveOne(Extended x) {
  if (x > GammaOverflowArgument) return RaiseOverflow();
  Extended a = 1;
  while (x > 1) {
    x -= 1;
    a *= x;
  }
  return a * GammaOfSmallArgument(x);
}

// Steps x up into [-1, 0) by Γ(x) = Γ(x + 1)/x. Since x has already been raised, the divisor is x
// - 1: for -1.5 the loop gives x = -0.5 and a = 1/(-1.5), so the result is Γ(-0.5)/(-1.5), about
// 2.3633.
Extended GammaBelowMinusOne(Extended x) {
  if (x < GammaUnderflowArgument) return 0;
  Extended a = 1;
  while (x < -1) {
    x += 1;
    a /= x - 1;
  }
  return a * GammaOfSmallArgument(x);
}

Extended GammaFunction(Extended x) {
  if (std::fabs(x) < 1) return GammaOfSmallArgument(x);
  if (x > 1) return GammaAboveOne(x);
  // Exactly 1 also arrives here, as it passes neither test above. The loop of GammaBelowMinusOne
  // then does not run and the series is evaluated at 1 directly.
  return GammaBelowMinusOne(x);
}

// ---- chi-square ------------------------------------------------------------------

namespace {

// P(a, x) for a > 0, x > 0 in logarithmic scaling: the series where it
// converges quickly, else 1 - Q from the continued fraction of Q.
Extended RegularisedLowerGamma(Extended a, Extended x) {
  // The logarithm of x^a·e^-x/Γ(a). Its parts can each overflow or underflow for large arguments
  // although their product is moderate, so they are combined before the exponential is taken.
  const Extended logPrefix = a * std::log(x) - x - std::lgamma(a);
  constexpr Extended eps = 1e-19L;
  constexpr Extended tiny = 1e-4000L;
  // The series terms shrink from the start here, since x/(a + 1) is below 1. On the other side b
  // starts at 2 or more, so the first reciprocal of the continued fraction cannot divide by zero.
  if (x < a + 1) {
    Extended ap = a, term = 1 / a, sum = term;
    for (int n = 0; n < 100000; ++n) {
      ap += 1;
      term *= x / ap;
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * eps) break;
    }
    return sum * std::exp(logPrefix);
  }
  // Modified Lentz evaluation of the continued fraction of Q(a, x).
  Extended b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < 100000; ++i) {
    const Extended an = -i * (i - a);
    b += 2;
    d = an * d + b;
    // The modified Lentz method replaces a vanishing denominator by a tiny number, so that the
    // next reciprocal stays finite and the following step cancels its effect.
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const Extended del = d * c;
    h *= del;
    if (std::fabs(del - 1) < eps) break;
  }
  return 1 - std::exp(logPrefix) * h;
}

}  // namespace

// Probability that a chi-square variable with k degrees of freedom is at most x2, which is P(k/2,
// x2/2). With x2 = 2 and k = 2 the sum is 1 + 1/2 + 1/6 + ... = e - 1, the factor before it is
// e^-1, and the result is 1 - 1/e, about 0.632. Zero, negative and NaN x2 give 0.
Extended ChiSquareProbability(Extended x2, Extended k) {
  if (!(x2 > 0)) return 0;
  // The fixed 201-term series only holds while its terms have died out; a
  // large x2 (against k) would leave it truncated and the result far too
  // small, or overflow the power. Then the same probability comes from a
  // scaled evaluation, without the flags of the abandoned attempt.
  std::fexcept_t flags;
  // Saved before any arithmetic of the first attempt, so that the fallback can put back the flags
  // exactly as the caller left them.
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const Extended root = std::sqrt(std::fabs(x2));
  Extended s = 1;
  Extended product = 1;
  Extended term = 0;
  for (int i = 1; i <= 201; ++i) {
    // The product runs (k + 2)(k + 4)...(k + 2i), and root^(2i) is x2^i, so each term is x2^i over
    // that product.
    product *= k + 2 * i;
    term = RealPower(root, 2 * i) / product;
    s += term;
  }
  const Extended a = RealPower(x2 / 2, k / 2);
  const Extended result = a * std::exp(-x2 / 2) / GammaFunction((k + 2) / 2) * s;
  // The last term must have dropped below 1e-18 of the sum. Only then does stopping after the
  // fixed number of terms leave no visible remainder.
  const bool converged = std::isfinite(s) && std::fabs(term) <= s * 1e-18L;
  // The fallback needs a positive first parameter, so for k of 0 or below the series result is
  // returned even when it has not converged.
  if (k > 0 && (!converged || !std::isfinite(result))) {
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return RegularisedLowerGamma(k / 2, x2 / 2);
  }
  return result;
}

// ---- error function ----------------------------------------------------------------

Extended ErrorFunction(Extended x) {
  if (std::isnan(x)) return x;
  const Extended ax = std::fabs(x);
  // ErrorFunction and ErrorFunctionComplement call each other, and the shared limit 4 ends the
  // recursion: beyond it the complement uses its own expansion, up to it this function uses the
  // power series. Changing the limit in one function only could make them call each other without
  // end.
  if (ax > 4) {
    const Extended a = ErrorFunctionComplement(ax);
    return x >= 0 ? 1 - a : -(1 - a);
  }
  // The alternating series needs more terms as |x| grows: 15 below 1, then rising linearly, for
  // example 30 at |x| = 2 and 60 at |x| = 4.
  const int n = ax < 1 ? 15 : static_cast<int>(RoundValue(15 + 45 * (ax - 1) / 3));
  const Extended x2 = x * x;
  Extended power = x;
  Extended factorial = 1;
  Extended s = x;
  for (int k = 1; k <= n; ++k) {
    power *= -x2;
    factorial *= k;
    s += power / (factorial * (2 * k + 1));
  }
  return s * 2 / std::sqrt(BuiltInPIValue);
}

Extended ErrorFunctionComplement(Extended x) {
  if (std::isnan(x)) return x;
  // Reflection erfc(-x) = 2 - erfc(x) brings large negative arguments to the positive side, where
  // the expansion below holds.
  if (x < -4) return 2 - ErrorFunctionComplement(-x);
  if (x <= 4) return 1 - ErrorFunction(x);
  const Extended twoX2 = 2 * x * x;
  Extended t = 1;
  Extended s = 1;
  // Asymptotic series, which would diverge if continued for ever. With x above 4, 2x² exceeds 32
  // while the largest factor used is 2·15 - 1 = 29, so the terms still shrink up to the last one
  // taken.
  for (int i = 1; i <= 15; ++i) {
    t = -t * (2 * i - 1) / twoX2;
    s += t;
  }
  return std::exp(-x * x) * s / (x * std::sqrt(BuiltInPIValue));
}

// ---- Bessel functions of orders 0 and 1 --------------------------------------------

Extended EvaluatePolynomial(Integer n, const Extended* c, Extended t) {
  // Horner's scheme from the highest coefficient down. c must hold n + 1 entries, c[0] to c[n].
  Extended sum = c[n];
  for (Integer i = n - 1; i >= 0; --i) sum = sum * t + c[i];
  return sum;
}

// Amplitude of both J0 and Y0 for x > 3, before the division by √x. BesselPhase0 supplies the
// angle: J0 takes its cosine and Y0 its sine. The polynomial variable 3/x stays below 1 there.
Extended BesselModulus0(Extended x) {
  const Extended c[7] = {0.79788456L, -0.00000077L, -0.00552740L, -0.00009512L,
                         0.00137237L, -0.00072805L, 0.00014476L};
  return EvaluatePolynomial(6, c, 3 / x);
}

Extended BesselPhase0(Extended x) {
  const Extended c[7] = {-0.78539816L, -0.04166397L, -0.00003954L, 0.00262573L,
                         -0.00054125L, -0.00029333L, 0.00013558L};
  return x + EvaluatePolynomial(6, c, 3 / x);
}

Extended BesselModulus1(Extended x) {
  const Extended c[7] = {0.79788456L, 0.00000156L, 0.01659667L, 0.00017105L,
                         -0.00249511L, 0.00113653L, -0.00020033L};
  return EvaluatePolynomial(6, c, 3 / x);
}

// The constant coefficient is -3π/4, the phase shift of order 1, against -π/4 in BesselPhase0.
Extended BesselPhase1(Extended x) {
  const Extended c[7] = {-2.35619449L, 0.12499612L, 0.00005650L, -0.00637879L,
                         0.00074348L, 0.00079824L, -0.00029166L};
  return x + EvaluatePolynomial(6, c, 3 / x);
}

// The polynomial runs in (x/3)², so it is even and also serves -3 ≤ x < 0. The modulus and phase
// form needs √x, which is why x below -3 is an error.
Extended BesselJ0(Extended x) {
  if (x < -3) {
    SetBesselRangeError("Bessel_J0", 94);
    return -1;
  }
  if (x <= 3) {
    const Extended c[7] = {1.0L,        -2.2499997L, 1.2656208L, -0.3163866L,
                           0.0444479L,  -0.0039444L, 0.0002100L};
    const Extended t = x / 3;
    return EvaluatePolynomial(6, c, t * t);
  }
  return BesselModulus0(x) / std::sqrt(x) * std::cos(BesselPhase0(x));
}

Extended BesselY0(Extended x) {
  if (!(x > 0)) {
    SetBesselRangeError("Bessel_Y0", 98);
    return -1;
  }
  if (x <= 3) {
    const Extended c[7] = {0.36746691L,  0.60559366L, -0.74350384L, 0.25300117L,
                           -0.04261214L, 0.00427916L, -0.00024846L};
    const Extended t = x / 3;
    // The logarithmic singularity at 0 is split off and only the smooth rest is fitted. BesselJ0
    // is called with x ≤ 3, so it stays on its polynomial branch and cannot report an error.
    return TwoOverPiShort * std::log(x / 2) * BesselJ0(x) + EvaluatePolynomial(6, c, t * t);
  }
  return BesselModulus0(x) / std::sqrt(x) * std::sin(BesselPhase0(x));
}

Extended BesselJ1(Extended x) {
  if (x < -3) {
    SetBesselRangeError("Bessel_J1", 95);
    return -1;
  }
  if (x <= 3) {
    const Extended c[7] = {0.5L,         -0.56249985L, 0.21093573L, -0.03954289L,
                           0.00443319L,  -0.00031761L, 0.00001109L};
    const Extended t = x / 3;
    // The factor x outside the even polynomial makes the result odd, as J1 must be, and gives
    // exactly 0 at x = 0.
    return x * EvaluatePolynomial(6, c, t * t);
  }
  return BesselModulus1(x) / std::sqrt(x) * std::cos(BesselPhase1(x));
}

Extended BesselY1(Extended x) {
  if (!(x > 0)) {
    SetBesselRangeError("Bessel_Y1", 99);
    return -1;
  }
  if (x <= 3) {
    const Extended c[7] = {-0.6366198L, 0.2212091L,  2.1682709L, -1.3164827L,
                           0.3123951L,  -0.0400976L, 0.0027873L};
    const Extended t = x / 3;
    // The polynomial is fitted to x·Y1(x), which stays finite near 0; the final division brings
    // back the 1/x pole.
    return (TwoOverPiShort * x * std::log(x / 2) * BesselJ1(x) + EvaluatePolynomial(6, c, t * t)) /
           x;
  }
  return BesselModulus1(x) / std::sqrt(x) * std::sin(BesselPhase1(x));
}

Extended BesselI0(Extended x) {
  if (x < -3.75L) {
    SetBesselRangeError("Bessel_I0", 92);
    return -1;
  }
  if (x <= 3.75L) {
    const Extended c[7] = {1.0L,       3.5156229L, 3.0899424L, 1.2067492L,
                           0.2659732L, 0.0360768L, 0.0045813L};
    const Extended t = x / 3.75L;
    return EvaluatePolynomial(6, c, t * t);
  }
  const Extended c[9] = {0.39894228L,  0.01328592L, 0.00225319L,  -0.00157565L, 0.00916281L,
                         -0.02057706L, 0.02635537L, -0.01647633L, 0.00392377L};
  // Dividing by e^-x supplies the growth e^x of I0; BesselI1 multiplies by e^x instead.
  return EvaluatePolynomial(8, c, 3.75L / x) / (std::sqrt(x) * ExpWithOverflowCheck(-x));
}

Extended BesselK0(Extended x) {
  if (!(x > 0)) {
    SetBesselRangeError("Bessel_K0", 96);
    return -1;
  }
  if (x <= 2) {
    const Extended c[7] = {-0.57721566L, 0.42278420L, 0.23069756L, 0.03488590L,
                           0.00262698L,  0.00010750L, 0.00000740L};
    const Extended t = x / 2;
    return -std::log(x / 2) * BesselI0(x) + EvaluatePolynomial(6, c, t * t);
  }
  // K0 falls like e^-x, so it is taken as 0 from here on. This also keeps e^x in the divisor below
  // within the extended range, which ends near x = 11356.
  if (x > 10000) return 0;
  const Extended c[7] = {1.25331414L,  -0.07832358L, 0.02189568L, -0.01062446L,
                         0.00587872L,  -0.00251540L, 0.00053208L};
  return EvaluatePolynomial(6, c, 2 / x) / (std::sqrt(x) * ExpWithOverflowCheck(x));
}

Extended BesselI1(Extended x) {
  if (x < -3.75L) {
    SetBesselRangeError("Bessel_I1", 93);
    return -1;
  }
  if (x <= 3.75L) {
    const Extended c[7] = {0.5L,        0.87890594L, 0.51498869L, 0.15084934L,
                           0.02658733L, 0.00301532L, 0.00032411L};
    const Extended t = x / 3.75L;
    return x * EvaluatePolynomial(6, c, t * t);
  }
  const Extended c[9] = {0.39894228L,  -0.03988024L, -0.00362018L, 0.00163801L, -0.01031555L,
                         0.02282967L,  -0.02895312L, 0.01787654L,  -0.00420059L};
  return EvaluatePolynomial(8, c, 3.75L / x) / std::sqrt(x) * ExpWithOverflowCheck(x);
}

Extended BesselK1(Extended x) {
  if (!(x > 0)) {
    SetBesselRangeError("Bessel_K1", 97);
    return -1;
  }
  if (x <= 2) {
    const Extended c[7] = {1.0L,         0.15443144L,  -0.67278579L, -0.18156897L,
                           -0.01919402L, -0.00110404L, -0.00004686L};
    const Extended t = x / 2;
    // As in BesselY1, x times the function is what the polynomial fits. BesselI1 gets x ≤ 2 here
    // and so stays on its own polynomial branch.
    return (x * std::log(x / 2) * BesselI1(x) + EvaluatePolynomial(6, c, t * t)) / x;
  }
  if (x > 10000) return 0;
  const Extended c[7] = {1.25331414L, 0.23498619L,  -0.03655620L, 0.01504268L,
                         -0.00780353L, 0.00325614L, -0.00068245L};
  return EvaluatePolynomial(6, c, 2 / x) / (std::sqrt(x) * ExpWithOverflowCheck(x));
}

// ---- Bessel functions of real order ---------------------------------------------------

namespace {

// Relative change at which the iterations of the real-order routines stop, and the size below
// which quotients such as sin(t)/t are replaced by their limit 1.
constexpr Extended Eps = 1E-16L;
// Stands in for vanishing denominators in the continued fractions, and is also the arbitrary
// starting size of the downward recurrences, which is divided out again at the end.
constexpr Extended FpMin = 1E-30L;
constexpr int MaxIterations = 10000;
// Below this x Temme's series supplies the values at order μ; from here on the second continued
// fraction does, as it converges too slowly for small x.
constexpr Extended XMin = 2;
constexpr Extended Pi = 3.141592653589793L;
// The downward recurrence runs about ν steps; beyond this order it would only
// spin for seconds toward an overflow (and ν no longer fits an integer).
constexpr Extended MaxOrder = 1E8L;

// Every output of the real-order routines starts as this marker.
constexpr Extended Unset = -999;

// The comparisons are written negated so that a NaN in either argument counts as bad too. An
// infinite order is caught by the upper bound.
bool BadOrderArguments(Extended x, Extended nu) {
  return !(x > 0) || !(nu >= 0) || std::isinf(x) || nu > MaxOrder;
}

// ---- large orders below the turning point (x < ν) ----
// The recurrences take about ν - x steps (ν for I and K): 1E8 of them are
// seconds. Where P = ν·tanh³α (x = ν·sech α) reaches DebyeMinimum, Debye's
// uniform expansion with three correction terms is exact to 1E-17 of the
// value, and the recurrence it replaces would have taken above 2E5 steps.
constexpr Extended DebyeMinimum = 30000;
// Below this exponent the value is under the smallest extended real: 0.
constexpr Extended LeastExponent = -11300;

// The correction polynomials u1..u3 and v1..v3 of the expansion.
Extended DebyeSum(const Extended (&k)[3], Extended nu, Extended sign) {
  // The odd terms change sign between the two solutions of a pair: sign is 1 for J and I, -1 for Y
  // and K.
  return 1 + sign * k[0] / nu + k[1] / (nu * nu) + sign * k[2] / (nu * nu * nu);
}
void DebyeU(Extended t, Extended (&u)[3]) {
  const Extended t2 = t * t;
  u[0] = t * (3 - 5 * t2) / 24;
  u[1] = t2 * (81 + t2 * (-462 + 385 * t2)) / 1152;
  u[2] = t2 * t * (30375 + t2 * (-369603 + t2 * (765765 - 425425 * t2))) / 414720;
}
void DebyeV(Extended t, Extended (&v)[3]) {
  const Extended t2 = t * t;
  v[0] = t * (-9 + 7 * t2) / 24;
  v[1] = t2 * (-135 + t2 * (594 - 455 * t2)) / 1152;
  v[2] = t2 * t * (-42525 + t2 * (451737 + t2 * (-883575 + 475475 * t2))) / 414720;
}

// e^e, or 0 (no underflow) when e is below the extended range.
Extended SmallExp(Extended e) { return e < LeastExponent ? 0 : std::exp(e); }
// e^e, or +inf when e is above it; quietly, as the caller may want only the
// small function of the pair (the two-argument functions raise the overflow).
Extended LargeExp(Extended e) { return e > -LeastExponent ? std::numeric_limits<Extended>::infinity() : std::exp(e); }

// tanh α for x = ν·sech α; 0 when x is not below ν.
Extended DebyeTanh(Extended x, Extended nu) {
  // Equals √(1 - (x/ν)²), with the difference of squares factored so that digits survive when x is
  // close to ν. For x = 3, ν = 5 it gives √(2·8)/5 = 0.8.
  return x < nu ? std::sqrt((nu - x) * (nu + x)) / nu : 0;
}

// For ν = 1E6 and x = 6E5, t is 0.8 and ν·t³ is 512000, so the expansion is used. For ν = 10 and x
// = 6 it is only 5.12 and the recurrence runs. A t of 0, for x at or above ν, never fits.
bool DebyeFitsJY(Extended x, Extended nu) {
  const Extended t = DebyeTanh(x, nu);
  return t > 0 && nu * t * t * t >= DebyeMinimum;
}

void DebyeJY(Extended x, Extended nu, Extended& rj, Extended& ry, Extended& rjp, Extended& ryp) {
  const Extended t = DebyeTanh(x, nu);
  // α - tanh α = atanh t - t; near the turning point by its series, where
  // the difference would lose the digits the exponent ν·(α - tanh α) needs.
  Extended g;
  if (t < 0.5L) {
    const Extended t2 = t * t;
    Extended power = t * t2;
    g = 0;
    // Sums t³/3 + t⁵/5 + ... until a term no longer matters. The first test passes because g is 0
    // and t is positive, which DebyeFitsJY has established.
    for (int k = 3; power / k > g * 1E-21L; k += 2, power *= t2) g += power / k;
  } else {
    g = std::atanh(t) - t;
  }
  const Extended e = -nu * g;
  Extended u[3], v[3];
  DebyeU(1 / t, u);
  DebyeV(1 / t, v);
  const Extended small = SmallExp(e);
  const Extended large = LargeExp(-e);
  // Equals cosh α, the factor that turns the amplitude of the functions into that of their
  // derivatives with respect to x.
  const Extended ratio = nu / x;
  rj = small / std::sqrt(2 * Pi * nu * t) * DebyeSum(u, nu, 1);
  rjp = ratio * std::sqrt(t / (2 * Pi * nu)) * small * DebyeSum(v, nu, 1);
  ry = -large / std::sqrt(Pi * nu * t / 2) * DebyeSum(u, nu, -1);
  ryp = ratio * std::sqrt(2 * t / (Pi * nu)) * large * DebyeSum(v, nu, -1);
}

bool DebyeFitsIK(Extended x, Extended nu) { return x < nu && nu >= DebyeMinimum; }

void DebyeIK(Extended x, Extended nu, Extended& ri, Extended& rk, Extended& rip, Extended& rkp) {
  const Extended z = x / nu;
  const Extended root = std::sqrt(1 + z * z);
  const Extended eta = root + std::log(z / (1 + root));
  Extended u[3], v[3];
  DebyeU(1 / root, u);
  DebyeV(1 / root, v);
  const Extended small = SmallExp(nu * eta);
  const Extended large = LargeExp(-nu * eta);
  const Extended quarter = std::sqrt(root);
  ri = small / (std::sqrt(2 * Pi * nu) * quarter) * DebyeSum(u, nu, 1);
  rip = quarter * small / (std::sqrt(2 * Pi * nu) * z) * DebyeSum(v, nu, 1);
  rk = std::sqrt(Pi / (2 * nu)) * large / quarter * DebyeSum(u, nu, -1);
  rkp = -std::sqrt(Pi / (2 * nu)) * quarter * large / z * DebyeSum(v, nu, -1);
}

}  // namespace

Extended ChebyshevEvaluate(Extended a, Extended b, const Extended* c, Integer m, Extended t) {
  // The product is positive only when t lies outside a..b; the end points themselves are accepted.
  if ((t - a) * (t - b) > 0) {
    SetError(741, {"Chebyshev", FormatNumberAuto(t, 4)});
    return -999;
  }
  const Extended y = (2 * t - a - b) / (b - a);
  const Extended y2 = 2 * y;
  Extended d = 0, dd = 0;
  // Clenshaw's recurrence sums the series from the highest coefficient down without forming the
  // Chebyshev polynomials. c holds m coefficients, and c[0] enters at half weight in the last
  // step, outside the loop.
  for (Integer j = m - 1; j >= 1; --j) {
    const Extended sv = d;
    d = y2 * d - dd + c[j];
    dd = sv;
  }
  return y * d - dd + c[0] / 2;
}

// Supplies the gamma function terms of Temme's series for |μ| ≤ 1/2: gampl is 1/Γ(1 + μ) and gammi
// is 1/Γ(1 - μ). Both are built from gam1 and gam2, so no division by μ is needed and μ = 0 causes
// no trouble.
void BesselGammaTerms(Extended mu, Extended& gam1, Extended& gam2, Extended& gampl,
                      Extended& gammi) {
  static constexpr Extended c1[7] = {-1.142022680371168e0L, 6.5165112670737e-3L,
                                     3.087090173086e-4L,    -3.4706269649e-6L,
                                     6.9437664e-9L,         3.67795e-11L,
                                     -1.356e-13L};
  static constexpr Extended c2[8] = {1.843740587300905e0L, -7.68528408447867e-2L,
                                     1.2719271366546e-3L,  -4.9717367042e-6L,
                                     -3.31261198e-8L,      2.423096e-10L,
                                     -1.702e-13L,          -1.49e-15L};
  // Maps μ² from 0..1/4 onto the Chebyshev interval: μ = 0 gives -1 and μ = ±1/2 gives 1. A larger
  // |μ| would be reported as error 741 by ChebyshevEvaluate.
  const Extended xx = 8 * mu * mu - 1;
  gam1 = ChebyshevEvaluate(-1, 1, c1, 7, xx);
  gam2 = ChebyshevEvaluate(-1, 1, c2, 8, xx);
  gampl = gam2 - mu * gam1;
  gammi = gam2 + mu * gam1;
}

void ReportBesselArgumentError(Extended x, Extended nu) {
  const std::string args = FormatNumberAuto(x, 4) + ", " + FormatNumberAuto(nu, 4);
  SetError(741, {"Bessel", args});
}

namespace {

// J, Y and derivatives; false after an error (outputs left at the marker).
bool ComputeJYOfOrder(Extended x, Extended nu, Extended& rj, Extended& ry, Extended& rjp,
                     Extended& ryp) {
  // Set before the first check, so every early return leaves the marker in all four outputs.
  rj = ry = rjp = ryp = Unset;
  if (BadOrderArguments(x, nu)) {
    ReportBesselArgumentError(x, nu);
    return false;
  }
  if (DebyeFitsJY(x, nu)) {
    DebyeJY(x, nu, rj, ry, rjp, ryp);
    return true;
  }
  // Picks how many orders to step down. For x < 2 it rounds ν, so |μ| ≤ 1/2 as Temme's series
  // needs: ν = 2.7 gives nl = 3 and μ = -0.3. Otherwise μ only has to fall below x, out of the
  // region where J decays: ν = 10.2 and x = 4 give nl = 7 and μ = 3.2.
  const Extended steps = x < XMin ? nu + 0.5L : nu - x + 1.5L;
  const long nl = steps > 0 ? static_cast<long>(steps) : 0;
  const Extended xmu = nu - nl;
  const Extended xmu2 = xmu * xmu;
  const Extended xi = 1 / x;
  const Extended xi2 = 2 * xi;
  // The Wronskian J·Y' - Y·J' = 2/(πx). It is the one relation that fixes the absolute size of J,
  // since the recurrence yields only ratios.
  const Extended w = xi2 / Pi;

  // CF1: J'_ν/J_ν by the modified Lentz method; isign tracks the sign of J.
  int isign = 1;
  Extended h = nu * xi;
  if (h < FpMin) h = FpMin;
  Extended b = xi2 * nu;
  Extended d = 0;
  Extended c = h;
  int i;
  for (i = 1; i <= MaxIterations; ++i) {
    b += xi2;
    d = b - d;
    if (std::fabs(d) < FpMin) d = FpMin;
    c = b - 1 / c;
    if (std::fabs(c) < FpMin) c = FpMin;
    d = 1 / d;
    const Extended del = c * d;
    h *= del;
    // Each negative denominator means one sign change of J, so the parity collected here gives the
    // unnormalised start value its right sign.
    if (d < 0) isign = -isign;
    if (std::fabs(del - 1) < Eps) break;
  }
  if (i > MaxIterations) {
    ReportBesselArgumentError(x, nu);
    return false;
  }

  // Downward recurrence from ν to μ with an unnormalised start.
  Extended rjl = isign * FpMin;
  Extended rjpl = h * rjl;
  // The start values at order ν are kept: once J at μ is known, the same scale factor turns them
  // into the results.
  const Extended rjl1 = rjl;
  const Extended rjp1 = rjpl;
  Extended fact = nu * xi;
  BesselRecurrenceSteps += 2 * nl;  // down here and up again for Y
  for (long l = nl; l >= 1; --l) {
    const Extended rjtemp = fact * rjl + rjpl;
    // fact must be lowered between the two lines. J at the next lower order uses ν/x, while its
    // derivative uses (ν - 1)/x.
    fact -= xi;
    rjpl = fact * rjtemp - rjl;
    rjl = rjtemp;
  }
  if (rjl == 0) rjl = Eps;
  const Extended f = rjpl / rjl;

  // Both branches below must deliver J and Y at order μ and Y at order μ + 1 (ry1). The scaling
  // and the upward recurrence after them rely on nothing else.
  Extended rjmu, rymu, rymup, ry1;
  if (x < XMin) {
    // Temme's series for Y_μ and Y_μ+1.
    const Extended x2 = x / 2;
    const Extended pimu = Pi * xmu;
    // πμ/sin(πμ), with its limit 1 near μ = 0, where the quotient would be 0/0. fact2 and fact3
    // are guarded in the same way.
    fact = std::fabs(pimu) < Eps ? 1 : pimu / std::sin(pimu);
    d = -std::log(x2);
    Extended e = xmu * d;
    const Extended fact2 = std::fabs(e) < Eps ? 1 : std::sinh(e) / e;
    Extended gam1, gam2, gampl, gammi;
    // Remembers whether error 741 was already standing, so that only one raised by
    // BesselGammaTerms ends this computation.
    const Integer errorBefore = ErrorNo;
    BesselGammaTerms(xmu, gam1, gam2, gampl, gammi);
    if (ErrorNo == 741 && errorBefore != 741) {
      ReportBesselArgumentError(x, nu);
      return false;
    }
    Extended ff = 2 / Pi * fact * (gam1 * std::cosh(e) + gam2 * fact2 * d);
    e = std::exp(e);
    Extended p = e / (gampl * Pi);
    Extended q = 1 / (e * Pi * gammi);
    const Extended pimu2 = pimu / 2;
    const Extended fact3 = std::fabs(pimu2) < Eps ? 1 : std::sin(pimu2) / pimu2;
    const Extended r = Pi * pimu2 * fact3 * fact3;
    c = 1;
    d = -x2 * x2;
    Extended sum = ff + r * q;
    Extended sum1 = p;
    // c carries (-x²/4)^i/i!. sum collects the series of -Y at μ, and sum1 that of Y at μ + 1 up
    // to the factor -2/x applied after the loop.
    for (i = 1; i <= MaxIterations; ++i) {
      ff = (i * ff + p + q) / (static_cast<Extended>(i) * i - xmu2);
      c *= d / i;
      p /= i - xmu;
      q /= i + xmu;
      const Extended del = c * (ff + r * q);
      sum += del;
      const Extended del1 = c * p - i * del;
      sum1 += del1;
      if (std::fabs(del) < (1 + std::fabs(sum)) * Eps) break;
    }
    if (i > MaxIterations) {
      ReportBesselArgumentError(x, nu);
      return false;
    }
    rymu = -sum;
    ry1 = -sum1 * xi2;
    rymup = xmu * xi * rymu - ry1;
    // The Wronskian solved for J, with J' replaced by f·J.
    rjmu = w / (rymup - f * rymu);
  } else {
    // Steed's CF2: p + iq by the modified Lentz method.
    Extended a = 0.25L - xmu2;
    Extended p = -0.5L * xi;
    Extended q = 1;
    const Extended br = 2 * x;
    Extended bi = 2;
    fact = a * xi / (p * p + q * q);
    Extended cr = br + q * fact;
    Extended ci = bi + p * fact;
    Extended den = br * br + bi * bi;
    Extended dr = br / den;
    Extended di = -bi / den;
    Extended dlr = cr * dr - ci * di;
    Extended dli = cr * di + ci * dr;
    Extended temp = p * dlr - q * dli;
    q = p * dli + q * dlr;
    p = temp;
    for (i = 2; i <= MaxIterations; ++i) {
      // Moves a from (i - 3/2)² - μ² to (i - 1/2)² - μ²: 1/4, then 9/4, then 25/4, each less μ².
      a += 2 * (i - 1);
      bi += 2;
      dr = a * dr + br;
      di = a * di + bi;
      if (std::fabs(dr) + std::fabs(di) < FpMin) dr = FpMin;
      fact = a / (cr * cr + ci * ci);
      cr = br + cr * fact;
      ci = bi - ci * fact;
      if (std::fabs(cr) + std::fabs(ci) < FpMin) cr = FpMin;
      den = dr * dr + di * di;
      dr /= den;
      di /= -den;
      dlr = cr * dr - ci * di;
      dli = cr * di + ci * dr;
      temp = p * dlr - q * dli;
      q = p * dli + q * dlr;
      p = temp;
      if (std::fabs(dlr - 1) + std::fabs(dli) < Eps) break;
    }
    if (i > MaxIterations) {
      ReportBesselArgumentError(x, nu);
      return false;
    }
    // The ratio Y/J at μ, found by matching p + iq = (J' + iY')/(J + iY) with the real ratio f =
    // J'/J from the first continued fraction.
    const Extended gam = (p - f) / q;
    rjmu = std::sqrt(w / ((p - f) * gam + q));
    // The square root loses the sign of J, so it is taken from the recurrence value, whose sign
    // goes back to isign.
    rjmu = std::copysign(rjmu, rjl);
    rymu = rjmu * gam;
    rymup = rymu * (p + q / gam);
    ry1 = xmu * xi * rymu - rymup;
  }

  fact = rjmu / rjl;
  rj = rjl1 * fact;
  rjp = rjp1 * fact;
  // Y is carried upward because it grows in that direction and rounding errors stay relatively
  // small. J decays there and would be swamped, which is why it was carried downward instead.
  // After the loop rymu holds order ν and ry1 order ν + 1.
  for (long k = 1; k <= nl; ++k) {
    const Extended rytemp = (xmu + k) * xi2 * ry1 - rymu;
    rymu = ry1;
    ry1 = rytemp;
  }
  ry = rymu;
  // Y' at ν is (ν/x)·Y at ν less Y at ν + 1, which is why the recurrence keeps one order beyond
  // the wanted one.
  ryp = nu * xi * rymu - ry1;
  return true;
}

}  // namespace

void BesselJYOfOrder(Extended x, Extended nu, Extended& rj, Extended& ry, Extended& rjp,
                     Extended& ryp) {
  ComputeJYOfOrder(x, nu, rj, ry, rjp, ryp);
}

namespace {

bool ComputeIKOfOrder(Extended x, Extended nu, Extended& ri, Extended& rk, Extended& rip,
                     Extended& rkp) {
  ri = rk = rip = rkp = Unset;
  if (BadOrderArguments(x, nu)) {
    ReportBesselArgumentError(x, nu);
    return false;
  }
  if (DebyeFitsIK(x, nu)) {
    DebyeIK(x, nu, ri, rk, rip, rkp);
    return true;
  }
  const long nl = static_cast<long>(nu + 0.5L);
  const Extended xmu = nu - nl;
  const Extended xmu2 = xmu * xmu;
  const Extended xi = 1 / x;
  const Extended xi2 = 2 * xi;

  // CF1: I'_ν/I_ν.
  Extended h = nu * xi;
  if (h < FpMin) h = FpMin;
  Extended b = xi2 * nu;
  Extended d = 0;
  Extended c = h;
  int i;
  for (i = 1; i <= MaxIterations; ++i) {
    // All terms are positive, so the denominators cannot vanish and neither the tiny replacements
    // nor a sign count are needed.
    b += xi2;
    d = 1 / (b + d);
    c = b + 1 / c;
    const Extended del = c * d;
    h *= del;
    if (std::fabs(del - 1) < Eps) break;
  }
  if (i > MaxIterations) {
    ReportBesselArgumentError(x, nu);
    return false;
  }

  Extended ril = FpMin;
  Extended ripl = h * ril;
  const Extended ril1 = ril;
  const Extended rip1 = ripl;
  Extended fact = nu * xi;
  BesselRecurrenceSteps += 2 * nl;  // down here and up again for K
  for (long l = nl; l >= 1; --l) {
    const Extended ritemp = fact * ril + ripl;
    fact -= xi;
    ripl = fact * ritemp + ril;
    ril = ritemp;
  }
  const Extended f = ripl / ril;

  Extended rkmu, rk1;
  if (x < XMin) {
    // Temme's series for K_μ and K_μ+1.
    const Extended x2 = x / 2;
    const Extended pimu = Pi * xmu;
    fact = std::fabs(pimu) < Eps ? 1 : pimu / std::sin(pimu);
    d = -std::log(x2);
    Extended e = xmu * d;
    const Extended fact2 = std::fabs(e) < Eps ? 1 : std::sinh(e) / e;
    Extended gam1, gam2, gampl, gammi;
    const Integer errorBefore = ErrorNo;
    BesselGammaTerms(xmu, gam1, gam2, gampl, gammi);
    if (ErrorNo == 741 && errorBefore != 741) {
      ReportBesselArgumentError(x, nu);
      return false;
    }
    Extended ff = fact * (gam1 * std::cosh(e) + gam2 * fact2 * d);
    Extended sum = ff;
    e = std::exp(e);
    Extended p = 0.5L * e / gampl;
    Extended q = 0.5L / (e * gammi);
    c = 1;
    d = x2 * x2;
    Extended sum1 = p;
    for (i = 1; i <= MaxIterations; ++i) {
      ff = (i * ff + p + q) / (static_cast<Extended>(i) * i - xmu2);
      c *= d / i;
      p /= i - xmu;
      q /= i + xmu;
      const Extended del = c * ff;
      sum += del;
      // The term for K at μ + 1. The sum still lacks the factor 2/x, which is applied to rk1 after
      // the loop.
      const Extended del1 = c * (p - i * ff);
      sum1 += del1;
      if (std::fabs(del) < std::fabs(sum) * Eps) break;
    }
    if (i > MaxIterations) {
      ReportBesselArgumentError(x, nu);
      return false;
    }
    rkmu = sum;
    rk1 = sum1 * xi2;
  } else {
    // Steed's CF2 with Temme's normalisation sum.
    b = 2 * (1 + x);
    d = 1 / b;
    Extended delh = d;
    h = d;
    Extended q1 = 0;
    Extended q2 = 1;
    // For half-integer orders μ is -1/2 and a1 is 0. The correction sum s then stays 1, the loop
    // ends at its first pass, and K is the closed form √(π/(2x))·e^-x.
    const Extended a1 = 0.25L - xmu2;
    Extended q = a1;
    c = a1;
    Extended a = -a1;
    Extended s = 1 + q * delh;
    for (i = 2; i <= MaxIterations; ++i) {
      a -= 2 * (i - 1);
      c = -a * c / i;
      const Extended qnew = (q1 - b * q2) / a;
      q1 = q2;
      q2 = qnew;
      q += c * qnew;
      b += 2;
      d = 1 / (b + a * d);
      delh = (b * d - 1) * delh;
      h += delh;
      const Extended dels = q * delh;
      s += dels;
      if (std::fabs(dels / s) < Eps) break;
    }
    if (i > MaxIterations) {
      ReportBesselArgumentError(x, nu);
      return false;
    }
    h = a1 * h;
    rkmu = std::sqrt(Pi / (2 * x)) * std::exp(-x) / s;
    rk1 = rkmu * (xmu + x + 0.5L - h) * xi;
  }

  const Extended rkmup = xmu * xi * rkmu - rk1;
  const Extended rimu = xi / (f * rkmu - rkmup);
  ri = (rimu * ril1) / ril;
  rip = (rimu * rip1) / ril;
  // K grows with the order, so the upward direction is the stable one. With nl = 0 the loop is
  // skipped and rkmu is already the value at ν.
  for (long k = 1; k <= nl; ++k) {
    const Extended rktemp = (xmu + k) * xi2 * rk1 + rkmu;
    rkmu = rk1;
    rk1 = rktemp;
  }
  rk = rkmu;
  rkp = nu * xi * rkmu - rk1;
  return true;
}

}  // namespace

void BesselIKOfOrder(Extended x, Extended nu, Extended& ri, Extended& rk, Extended& rip,
                     Extended& rkp) {
  ComputeIKOfOrder(x, nu, ri, rk, rip, rkp);
}

// ---- the two-argument functions ------------------------------------------------------

namespace {

// J and Y (or I and K) of order μ; false after an error, leaving the markers.
bool JYOfOrder(Extended x, Extended mu, Extended& j, Extended& y) {
  Extended jp, yp;
  return ComputeJYOfOrder(x, mu, j, y, jp, yp);
}

bool IKOfOrder(Extended x, Extended mu, Extended& i, Extended& k) {
  Extended ip, kp;
  return ComputeIKOfOrder(x, mu, i, k, ip, kp);
}

}  // namespace

// Takes the order first and x second, the reverse of the helpers it calls. Order 0 goes to
// BesselJ0, which also accepts x from -3 to 0; other orders need x > 0, and a failed call returns
// the marker -999.
Extended BesselJOfRealOrder(Extended nu, Extended x) {
  if (nu == 0) return BesselJ0(x);
  Extended j, y;
  if (nu > 0) {
    JYOfOrder(x, nu, j, y);
    return j;
  }
  const Extended mu = std::fabs(nu);
  if (!JYOfOrder(x, mu, j, y)) return j;
  // Reflection from order μ to -μ, which is why both J and Y are computed. For ν = -1 the cosine
  // is -1 and the sine practically 0, giving -J1.
  return std::cos(mu * BuiltInPIValue) * j - std::sin(mu * BuiltInPIValue) * y;
}

Extended BesselYOfRealOrder(Extended nu, Extended x) {
  if (nu == 0) return BesselY0(x);
  Extended j, y;
  if (nu > 0) {
    JYOfOrder(x, nu, j, y);
    // Y tends to minus infinity for small x or large order. The infinity from the Debye branch was
    // made quietly, so the overflow flag is raised here, where Y is the value actually wanted.
    return std::isinf(y) ? -RaiseOverflow() : y;
  }
  const Extended mu = std::fabs(nu);
  if (!JYOfOrder(x, mu, j, y)) return y;
  return std::sin(mu * BuiltInPIValue) * j + std::cos(mu * BuiltInPIValue) * y;
}

Extended BesselIOfRealOrder(Extended nu, Extended x) {
  if (nu == 0) return BesselI0(x);
  Extended i, k;
  if (nu > 0) {
    IKOfOrder(x, nu, i, k);
    return i;
  }
  const Extended mu = std::fabs(nu);
  if (!IKOfOrder(x, mu, i, k)) return i;
  return i + 0.63661977236753944L * std::sin(mu * BuiltInPIValue) * k;
}

// K is even in its order, so |ν| is enough and no reflection is needed. After an error k is the
// finite marker -999, which passes the overflow test and is returned.
Extended BesselKOfRealOrder(Extended nu, Extended x) {
  if (nu == 0) return BesselK0(x);
  Extended i, k;
  IKOfOrder(x, std::fabs(nu), i, k);
  return std::isinf(k) ? RaiseOverflow() : k;
}
