// Numbers to text and text to numbers: display formats (DecForm), the
// automatic choice between fixed and exponential notation, engineering and
// time notation, string values, thousands separators and the decimal comma;
// parsing with the decimal comma, thousands separators, hh:mm:ss and "INF";
// conversion of a model text between point and comma notation.
#pragma once

#include <string>
#include <string_view>

#include "core/Settings.h"
#include "core/Types.h"

// x rounded to the nearest integer, a half to the even neighbour, whatever
// rounding mode the floating-point unit is in.
Extended RoundHalfEven(Extended x);

// The first 18 significant decimal digits of a finite x, rounded to nearest
// (a tie to even) from its exact binary value, as digits (10^17 <= digits <
// 10^18) times 10^(exponent - 17); false (nothing set) where x lies outside
// the magnitudes this reckons in integers (about 1E-21 to 1E17, and zero).
bool SignificantDecimalDigits(Extended x, unsigned long long& digits, int& exponent);

// Significant digits of the automatic style (style 3). The main window sets it
// to 4; callers that need another count change it around one call (see
// FormatNumberAuto).
extern Integer AutoDigits;
// The format of numbers inside messages, warnings and PRINT output.
extern DecForm MessageNumberFormat;

// The value as text by the format; the markers give "infinity", "-infinity"
// and, in the automatic style, "not defined"; a NaN gives "NaN".
std::string FormatNumber(const DecForm& form, Extended value);
// FormatNumber without thousands separators.
std::string FormatNumberPlain(const DecForm& form, Extended value);
// FormatNumber in the automatic style with the given significant digits.
std::string FormatNumberAuto(Extended value, Integer digits);
// The value as text by style (no automatic style, no marker tests). A value
// that cannot be converted gives "NaN" with error 100 "Exception".
std::string FormatValue(const DecForm& form, Extended value);

// Sets style 1 (fixed) or 0 (exponential) and the digits that show the value
// with the given significant digits.
void ChooseAutoFormat(DecForm& form, Integer digits, Extended value);
// As ChooseAutoFormat, for axis labels, scales and bounds.
void ChooseFixedFormat(DecForm& form, Integer digits, Extended value);

// Groups the integer part by three when the active format asks for it.
std::string InsertThousandsSeparators(std::string_view text);
// Deletes every thousands-separator character.
std::string RemoveThousandsSeparators(std::string_view text);

// Strict integer conversion (optional sign, decimal digits, 32-bit range),
// after removing thousands separators when they are shown. False, and value
// untouched, for any other text.
bool TryShortStrToInt(std::string_view text, Integer& value);
// The same, 0 for text that is not an integer.
Integer ShortStrToInt(std::string_view text);

// Reads a number written with the current decimal mark, thousands separators
// or as hours:minutes[:seconds]; errorPos is 0 on success, else the 1-based
// position of the first character that does not fit (value is then 0).
void ParseNumberText(std::string_view text, Extended& value, Integer& errorPos);
// ParseNumberText; value is left unchanged on failure.
bool TryParseNumber(std::string_view text, Extended& value);
// A decimal number written with "." whatever the current decimal mark
// (optional sign, digits, optional exponent); false, value untouched, for any
// other text.
bool TryParsePointNumber(std::string_view text, Extended& value);
// TryParsePointNumber; under the comma decimal mark the first "," is read as
// the point.
bool TryParseMarkedNumber(std::string_view text, Extended& value);
// The value in the 23-character standard form: sign or blank, one digit, ".",
// 14 digits, "E", the exponent's sign and four exponent digits.
std::string StandardFormText(Extended value);
// The 20-character field of text exports and table blocks: the same form with
// 12 digits; NaN right-aligned as "Nan", infinities as "+Inf" and "-Inf".
std::string ExportNumberText(Extended value);
// Reads such a field (blanks around it allowed, "Nan", "+Inf", "-Inf" or a
// number written with "."); false, value untouched, for any other text.
bool TryParseExportNumber(std::string_view text, Extended& value);
// The number of a typed text ("INF" and "-INF" included); the not-set value
// and ok false when it is not a number.
Extended TextToValue(std::string_view text, bool& ok);
// Powers of ten an extended value holds exactly (5^27 < 2^64).
inline constexpr int ExactPowers = 27;
inline constexpr Extended PowersOfTen[ExactPowers + 1] = {
    1E0L,  1E1L,  1E2L,  1E3L,  1E4L,  1E5L,  1E6L,  1E7L,  1E8L,  1E9L,  1E10L, 1E11L, 1E12L, 1E13L,
    1E14L, 1E15L, 1E16L, 1E17L, 1E18L, 1E19L, 1E20L, 1E21L, 1E22L, 1E23L, 1E24L, 1E25L, 1E26L, 1E27L};
// significand * 10^scale when both are exact in an extended value (at most
// 19 significant digits, |scale| at most 27): one correctly rounded
// multiplication or division, the value every decimal reader gives for the
// text. False, value untouched, otherwise. Inline: the compiler's number
// reader calls it for nearly every constant.
inline bool ExactDecimalValue(unsigned long long significand, long scale, Extended& value) {
  if (scale < -ExactPowers || scale > ExactPowers) return false;
  if (significand >= 10000000000000000000ull) return false;  // more than 19 digits
  const Extended v = static_cast<Extended>(significand);
  value = scale >= 0 ? v * PowersOfTen[scale] : v / PowersOfTen[-scale];
  return true;
}
// The number rounded to the nearest integer; 0 and false when not a number.
void TextToInt(std::string_view text, Integer& value, bool& ok);

// Decimal text of n cut to maxLength characters.
std::string IntToShortStr(Integer n, Integer maxLength);
std::wstring IntToWideStr(Integer n);

// Without thousands separators, when the text holds only number characters
// and thousands separators; otherwise unchanged.
std::string CleanNumberText(std::string_view text);
// The first "." becomes "," when the decimal mark is ",".
std::string ToLocalDecimal(std::string_view text);
// True when the separator at the 1-based position stands between parts of a
// number.
bool IsDecimalCommaAt(Integer pos, std::string_view text);
// Rewrites a model text from DocumentDecimalSeparator notation into the
// current one (decimal marks, argument and statement separators).
void ConvertDecimalSeparators(std::string& text);

// The checks of a numeric entry field, on the field's text. Check kinds:
// 1 value > lower, 2 value >= lower, 3 and 6 lower <= value <= upper,
// 4 value <= upper, 5 lower < value < upper, 65 lower <= value < upper, other
// kinds nothing; a negative kind always fails. A bad entry plays the error
// sound and gives value 0 and false. (Focusing and selecting the field is
// left to the window.)
bool ReadNumberFromText(std::string_view text, Integer checkKind, Extended lower, Extended upper,
                        Extended& value);
