// The marks of the translator's working text and the form it gives an
// equation, and the ten bytes of an extended value, as the compiler tests
// compare them.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "core/Separators.h"
#include "core/Types.h"

inline const std::string Neg = "\xC0";
inline const std::string End(1, EndOfExpressionMark);

// The translator's form of an equation.
inline std::string Form(const std::string& left, const std::string& right) {
  return "(" + left + ")=(" + right + ")" + End;
}

// Sign/exponent and significand, so that a test shows which bits differ.
inline std::string Bits(Extended v) {
  unsigned char b[10];
  std::memcpy(b, &v, sizeof b);
  char text[24];
  std::snprintf(text, sizeof text, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", b[9], b[8], b[7], b[6], b[5], b[4],
                b[3], b[2], b[1], b[0]);
  return text;
}
