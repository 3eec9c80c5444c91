// Arithmetic on complex values given as (real part, imaginary part) pairs of
// extended values. Each routine writes both results through re and im.
#pragma once

#include "core/Types.h"

// a * b.
void ComplexMultiply(Extended& re, Extended& im, Extended aRe, Extended aIm, Extended bRe,
                     Extended bIm);
// a / b; b = 0 gives -100 in both parts and error 4.
void ComplexDivide(Extended& re, Extended& im, Extended aRe, Extended aIm, Extended bRe,
                   Extended bIm);
// e^z (no overflow guard).
void ComplexExp(Extended& re, Extended& im, Extended zRe, Extended zIm);
// Principal logarithm (angle in (-pi, pi], the negative real axis giving +pi);
// z = 0 gives 0 in both parts and error 6.
void ComplexLn(Extended& re, Extended& im, Extended zRe, Extended zIm);
// Principal square root.
void ComplexSqrt(Extended& re, Extended& im, Extended zRe, Extended zIm);
void ComplexSin(Extended& re, Extended& im, Extended zRe, Extended zIm);
void ComplexCos(Extended& re, Extended& im, Extended zRe, Extended zIm);
