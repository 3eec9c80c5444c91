// The names the formatted equations show for compiled function codes: the
// compiler has turned every built-in call into a code (and a sub-code for a
// family), so the typeset form names each call the one way the program
// writes it, whatever the user typed (LOG10 shows as "log").
#pragma once

#include <string_view>

#include "core/Types.h"

namespace formatted {

// Shown name of a one-argument function code without sub-code (225-230,
// 235-240); "" for any other code.
std::string_view PlainFunctionName(Integer code);
// Shown name of a family member: 200 Bessel, 202 complex parts, 247 one
// argument, 249 two arguments, 250 three arguments, 233 lists (5 the
// product of an array range); "" when the
// family has no such member (the builder then reports error 9).
std::string_view FamilyFunctionName(Integer code, Integer subCode);

// Property functions with conditions (209-223 but 217): the shown name, the
// sub-code used only by 214, 216, 218 and 223; "" for an unknown pair.
std::string_view PropertyFunctionName(Integer code, Integer subCode);
// Whether the property function has a sub-code operand.
Boolean PropertyFunctionHasSubCode(Integer code);
// Property names drawn with the symbol font (rho, omega, beta, alpha, epsilon).
Boolean PropertyNameIsGreek(std::string_view name);
// Substance properties (code 217) by sub-code 1-13; "" otherwise.
std::string_view SubstancePropertyName(Integer subCode);
// The letter of an independent-variable code (1 "T", 2 "P" ... 102 "C"); 0
// when the code has none.
char IndependentVariableLetter(Integer code);

// INTERPOLATE / DIFFERENTIATE (code 241) by sub-code 1-6, table statistics
// (code 243) by sub-code 1-10 and 101; "" otherwise.
std::string_view InterpolateName(Integer subCode);
std::string_view TableStatisticName(Integer subCode);

}  // namespace formatted
