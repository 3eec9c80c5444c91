// Special functions of the equation language: gamma, the error function and
// its complement, the chi-square distribution and the Bessel functions J, Y,
// I, K of orders 0 and 1 and of any real order.
//
// Plain value functions of extended arguments. A failure sets the global
// error state (core/ErrorState.h) and returns a marker value; overflow,
// division by zero and invalid operations are left to the floating-point
// flags that the guarded evaluation turns into errors 317/318/319.
#pragma once

#include "core/Types.h"

// ---- gamma -------------------------------------------------------------------

// Γ(x). At x = 0 the series is exactly 0 and the result is a division by zero
// (FE_DIVBYZERO). Arguments whose Γ cannot be held in an extended overflow at
// once (FE_OVERFLOW); far-negative arguments give 0.
Extended GammaFunction(Extended x);
// Γ(x) for |x| at most 1 from the power series of 1/Γ.
Extended GammaOfSmallArgument(Extended x);
// Γ(x) for x above 1 by Γ(x) = (x-1)·Γ(x-1) down to the series.
Extended GammaAboveOne(Extended x);
// Γ(x) for x at most -1 by Γ(x) = Γ(x+1)/x up to the series.
Extended GammaBelowMinusOne(Extended x);

// ---- chi-square and error function ---------------------------------------------

// P(χ² ≤ x2) with k degrees of freedom (regularised lower incomplete gamma
// P(k/2, x2/2)); 0 for x2 at most 0.
Extended ChiSquareProbability(Extended x2, Extended k);
Extended ErrorFunction(Extended x);
Extended ErrorFunctionComplement(Extended x);

// ---- Bessel functions of orders 0 and 1 ----------------------------------------
// Outside the allowed range: error 226 ("Bessel_J0" ...) with its help
// context, result -1. J0/J1 accept x from -3 up, I0/I1 from -3.75 up, Y and K
// need x above 0.

Extended BesselJ0(Extended x);
Extended BesselY0(Extended x);
Extended BesselJ1(Extended x);
Extended BesselY1(Extended x);
Extended BesselI0(Extended x);
Extended BesselK0(Extended x);
Extended BesselI1(Extended x);
Extended BesselK1(Extended x);

// c[0] + c[1]·t + ... + c[n]·tⁿ (n + 1 coefficients).
Extended EvaluatePolynomial(Integer n, const Extended* c, Extended t);
// Modulus and phase of the large-argument forms of J and Y (x above 3).
Extended BesselModulus0(Extended x);
Extended BesselPhase0(Extended x);
Extended BesselModulus1(Extended x);
Extended BesselPhase1(Extended x);

// ---- Bessel functions of real order --------------------------------------------
// x must be above 0 (and finite) and ν between 0 and 1E8; otherwise, or when
// an iteration does not converge (x far above 10000), error 741 (%%1
// "Bessel", %%2 "x, ν") and every output -999. Large orders below the turning
// point (x < ν) take the uniform expansion for large orders instead of a
// recurrence of ν steps; there Y and K may lie beyond the extended range and
// come out infinite, without raising the overflow (BESSELY and BESSELK do).

// J_ν(x), Y_ν(x) and their derivatives.
void BesselJYOfOrder(Extended x, Extended nu, Extended& rj, Extended& ry, Extended& rjp,
                     Extended& ryp);
// I_ν(x), K_ν(x) and their derivatives.
void BesselIKOfOrder(Extended x, Extended nu, Extended& ri, Extended& rk, Extended& rip,
                     Extended& rkp);

// The four two-argument functions BESSELJ(ν, x) ... BESSELK(ν, x): order 0
// through the order-0 routines, a positive order through the real-order
// routines, a negative order through the reflection formulas. Errors as the
// routines they call (226 with -1, 741 with -999).
Extended BesselJOfRealOrder(Extended nu, Extended x);
Extended BesselYOfRealOrder(Extended nu, Extended x);
Extended BesselIOfRealOrder(Extended nu, Extended x);
Extended BesselKOfRealOrder(Extended nu, Extended x);
// Steps the Bessel functions of real order have taken in their order
// recurrences, all calls together: tests bound a call's work by it.
inline long long BesselRecurrenceSteps = 0;

// Σ' c[k]·T_k(y) over k < m with y = (2t - a - b)/(b - a); t outside [a, b]:
// error 741 and -999.
Extended ChebyshevEvaluate(Extended a, Extended b, const Extended* c, Integer m, Extended t);
// For |μ| at most 1/2: γ1 = (1/Γ(1-μ) - 1/Γ(1+μ))/(2μ), γ2 = (1/Γ(1-μ) +
// 1/Γ(1+μ))/2, gampl = 1/Γ(1+μ), gammi = 1/Γ(1-μ).
void BesselGammaTerms(Extended mu, Extended& gam1, Extended& gam2, Extended& gampl,
                      Extended& gammi);
// Error 741 naming x and ν.
void ReportBesselArgumentError(Extended x, Extended nu);
