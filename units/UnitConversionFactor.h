// Unit strings: a text such as kJ/kg-K, ft^3/min or (m/s)^2 read against the
// units list into a factor to SI and dimensions, and the conversion factor
// between two unit strings with a check that their dimensions agree.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"
#include "units/UnitsList.h"

// The parser's own minus sign inside unit texts.
inline constexpr char UnitMinusChar = '\xC0';

// Factor to SI of the whole string (its first 30 characters after comments
// are removed); its dimensions go to dims. Errors go to the error state, and
// factor and dimensions then mean nothing.
Extended ParseUnitString(std::string_view text, UnitDims& dims);

// factor: a value in fromUnits times factor is the value in toUnits;
// factorText its text. Does nothing while an error is set. Enclosing "[...]"
// and quotes are removed (343 on unmatched quotes); dimensions that still
// differ after the search direction was flipped are 352 (help 181) with
// factor 1 and text "1".
void GetConversionFactor(std::string_view fromUnits, std::string_view toUnits, Extended& factor,
                         String255& factorText);

// Dimensions agree at every index but 5 (angles).
Boolean SameDimensions(const UnitDims& a, const UnitDims& b);
// "(L-M/T^2)", "()" for none, "(/L)".
std::string FormatDimensions(const UnitDims& dims);
// 1000 -> "1000", 0.3048 -> "0.3048", 3600000 -> "3.6E06".
std::string FormatFactor(Extended x);
// Every "*" but the first and last character becomes "-", except ")*(".
void StarToDash(std::string& text);
// Without an enclosing "[" ... "]".
std::string StripUnitBrackets(std::string_view text);

// The conversion factor between two unit texts for CONVERT; returns "" on
// success, else a text naming what failed (with the error number set). Unset
// until InstallUnitServices runs: the evaluator then refuses CONVERT.
extern std::string (*ConversionFactorSource)(const std::string& fromUnits,
                                             const std::string& toUnits, Extended& factor);
