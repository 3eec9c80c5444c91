/*
 * Works out complex arithmetic on separate real and imaginary parts, and levels the evaluator's
 * two stacks before complex arguments are read. Sine and cosine combine two exponentials, while
 * logarithm and square root go through polar form. Operands come by value, so a caller may name
 * the same variables as operands and results.
 */
#include "solver/ComplexArithmetic.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Numeric.h"
#include "solver/EvalFrame.h"

void AlignComplexStacks(EvalFrame& f) {
  while (f.isp < f.sp) {
    // More real values than imaginary slots: the imaginary stack is full.
    if (f.isp >= EvalImagStackTop) {
      // An error that is already pending is kept rather than replaced.
      if (ErrorNo <= 0) SetError(StackOverflowError);
      return;
    }
    f.I[++f.isp] = 0;
  }
  while (f.sp < f.isp) f.S[++f.sp] = 0;
}

void ComplexMultiply(Extended& re, Extended& im, Extended aRe, Extended aIm, Extended bRe,
                     Extended bIm) {
  Extended r = aRe * bRe - aIm * bIm;
  Extended i = aRe * bIm + aIm * bRe;
  re = r;
  im = i;
}

void ComplexDivide(Extended& re, Extended& im, Extended aRe, Extended aIm, Extended bRe,
                   Extended bIm) {
  // Squared modulus of b. (1 + 2i) / (3 + 4i) has d = 25 and gives 11/25 = 0.44 and 2/25 = 0.08.
  Extended d = bRe * bRe + bIm * bIm;
  if (d == 0) {
    re = -100;
    im = -100;
    SetError(DivisionByZeroError);
    return;
  }
  Extended r = (bRe * aRe + bIm * aIm) / d;
  Extended i = (bRe * aIm - aRe * bIm) / d;
  re = r;
  im = i;
}

void ComplexExp(Extended& re, Extended& im, Extended zRe, Extended zIm) {
  Extended m = std::exp(zRe);
  Extended r = m * std::cos(zIm);
  Extended i = m * std::sin(zIm);
  re = r;
  im = i;
}

void ComplexLn(Extended& re, Extended& im, Extended zRe, Extended zIm) {
  Extended r, theta;
  RectToPolar(zRe, zIm, r, theta);
  if (r > 0) {
    re = std::log(r);
    im = theta;
    return;
  }
  SetError(LogOfNonPositiveError);
  re = 0;
  im = 0;
}

void ComplexSqrt(Extended& re, Extended& im, Extended zRe, Extended zIm) {
  Extended r, theta;
  RectToPolar(zRe, zIm, r, theta);
  Extended s = std::sqrt(r);
  // Halving the angle picks the principal root: -4 has r = 4 and theta = pi, which gives about 0 +
  // 2i.
  re = s * std::cos(theta / 2);
  im = s * std::sin(theta / 2);
}

void ComplexSin(Extended& re, Extended& im, Extended zRe, Extended zIm) {
  // (e^(iz) - e^(-iz)) / 2i
  Extended pRe, pIm, nRe, nIm;
  // i z has the parts (-zIm, zRe), hence the swapped arguments.
  ComplexExp(pRe, pIm, -zIm, zRe);
  ComplexExp(nRe, nIm, zIm, -zRe);
  ComplexDivide(re, im, pRe - nRe, pIm - nIm, 0, 2);
}

void ComplexCos(Extended& re, Extended& im, Extended zRe, Extended zIm) {
  // (e^(iz) + e^(-iz)) / 2
  Extended pRe, pIm, nRe, nIm;
  ComplexExp(pRe, pIm, -zIm, zRe);
  ComplexExp(nRe, nIm, zIm, -zRe);
  re = (pRe + nRe) / 2;
  im = (pIm + nIm) / 2;
}
