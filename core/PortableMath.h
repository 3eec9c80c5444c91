// Values that come out bit for bit the same on every x86-64 processor. The
// extended library functions (expl, logl, powl ...) run on x87 instructions
// whose last bits differ between processor makes and generations: a digit
// count, a decade or a power of ten that decides what a person sees must not
// be taken from them.
#pragma once

#include "core/Types.h"

// 10^n correctly rounded: 0 below the smallest denormal, infinity above the
// largest extended value.
Extended PowerOfTenValue(Integer n);

// ln x (x > 0) to 113 bits, worked out in software: a decision on which side
// of an irrational edge (e^(2.3025 k), a half decade) a value lies is then
// the same everywhere and wrong only within 1e-33 of the edge.
__float128 WideLn(Extended x);
