// Guarded elementary functions with the program's error numbers and fallback
// results, the rounding and sign rules of the equation language, the secant
// step with bisection that inverts the property equations, complex
// conversions and a few small helpers.
#pragma once

#include "core/Types.h"

// exp(exponent * ln base) for a positive base; 0 otherwise (no error).
Extended RealPower(Extended base, Extended exponent);
// RealPower of one base for several exponents, the logarithm taken once.
class RealPowersOf {
 public:
  explicit RealPowersOf(Extended base);
  Extended operator()(Extended exponent) const;

 private:
  bool positive_;
  Extended ln_;
};
// ln x; for x <= 0 error 6 and 1.
Extended SafeLn(Extended x);
// exp x for -10000 <= x <= 10000; 0 below; above error 323 and 1.
Extended ExpWithOverflowCheck(Extended x);
// Square root; for x < 0 error 8 and 1.
Extended SafeSqrt(Extended x);
// exp x; on overflow error 317 and 1.
Extended SafeExp(Extended x);
// x raised to the integer power n.
Extended IntegerPower(Integer n, Extended x);
// ln x / 2.3025851, unguarded.
Extended Log10Ext(Extended x);
Extended MinExtended(Extended a, Extended b);
Extended MaxExtended(Extended a, Extended b);
// -1 for a negative n, else 1.
Integer IntSign(Integer n);
// 1 for a value of 0 or more, else -1.
Integer SignOfValue(Extended x);
Extended SignOfValueExt(Extended x);
Extended IntToExtended(Integer n);
// The nearest integer; a half goes to the integer above (2.5 -> 3, -2.5 -> -2).
Extended RoundValue(Extended x);
// The nearest integer of v within the 32-bit range (NaN gives the lowest
// integer: an index that names nothing).
Integer RoundIndex(Extended v);

// Magnitude and angle (radians) of re + i im; the angle -pi is given as +pi.
void RectToPolar(Extended re, Extended im, Extended& magnitude, Extended& angle);
void PolarToRect(Extended magnitude, Extended angle, Extended& re, Extended& im);

// State of one inversion by SecantBisectStep, kept by the caller between steps:
// the last points of negative and of positive residual (a residual of 0 means
// "none") and the previous point.
struct SecantStateRec {
  Extended XNeg = -9.99E+3998L, FNeg = 0;
  Extended XPos = 9.99E+3998L, FPos = 0;
  Extended XPrev = 0, FPrev = 0;
};
// An empty bracket with (x0, f0) as the previous point.
SecantStateRec StartSecantState(Extended x0, Extended f0);
// One step: from the point (x, f) to the next estimate in x. Secant steps
// while they stay inside the bracket of sign changes, bisection otherwise.
// Polls for a user abort.
void SecantBisectStep(Integer iteration, Extended& x, Extended& f, Boolean& bisecting,
                      SecantStateRec& state);

// Whether a Parametric-table run belongs to the range being solved.
Boolean IsTableRunInRange(Integer runNo);

void SwapIntegers(Integer& a, Integer& b);
void SwapSmallInts(SmallInt& a, SmallInt& b);

// Key state of the modifier keys.
Boolean IsAltKeyDown();
Boolean IsCtrlKeyDown();
Boolean IsShiftKeyDown();
