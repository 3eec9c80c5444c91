#include "core/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/PortableMath.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"

Integer AutoDigits = 4;
DecForm MessageNumberFormat{3, 4};

namespace {

constexpr Extended NotSetMarker = NotSetValue;        // prints as "infinity"
constexpr Extended InfinityValue = DefaultUpperBound; // the value of "INF"
constexpr Extended UndefinedMarker = -ParNotSetValue;  // negated: unassigned in a function
constexpr std::size_t MaxTextLength = 255;
// Beyond this many significant digits the extended value has nothing more to
// show: the rest is padded with zeros.
constexpr int SignificantDigits = 18;
// Decimals asked for beyond this only add zeros and are cut anyway.
constexpr int MaxDecimals = MaxTextLength;

std::string TrimLeft(std::string s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  if (b > 0) s.erase(0, b);
  return s;
}

void CutToMax(std::string& s) {
  if (s.size() > MaxTextLength) s.resize(MaxTextLength);
}

void ReplaceFirstPoint(std::string& s) {
  if (DecimalSeparator == '.') return;
  std::size_t p = s.find('.');
  if (p != std::string::npos) s[p] = DecimalSeparator;
}

// A finite value as decimal digits: Digits[0] stands at 10^Exponent. At
// most 18 digits are ever kept, so they live in the record: a value shown in
// a long listing costs no allocation for them.
struct DecimalDigits {
  bool Negative = false;
  int Count = 0;  // significant digits, no leading zero unless the value is 0
  char Digits[SignificantDigits] = {};
  int Exponent = 0;

  bool IsZero() const {
    for (int i = 0; i < Count; ++i)
      if (Digits[i] != '0') return false;
    return true;
  }
  void SetZero() {
    Digits[0] = '0';
    Count = 1;
    Exponent = 0;
  }
};

DecimalDigits ToDecimal(Extended x) {
  DecimalDigits d;
  unsigned long long digits = 0;
  int exponent = 0;
  if (SignificantDecimalDigits(x, digits, exponent)) {
    d.Negative = std::signbit(x);
    d.Count = SignificantDigits;
    for (int i = SignificantDigits - 1; i >= 0; --i, digits /= 10) d.Digits[i] = static_cast<char>('0' + digits % 10);
    d.Exponent = exponent;
    return d;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, SignificantDigits - 1);
  std::string_view s(buf, r.ptr - buf);
  std::size_t i = 0;
  if (s[i] == '-') { d.Negative = true; ++i; }
  std::size_t e = s.find('e');
  // "inf" or "nan" has no digits to give.
  if (e == std::string_view::npos) {
    d.SetZero();
    return d;
  }
  for (; i < e; ++i)
    if (s[i] != '.' && d.Count < SignificantDigits) d.Digits[d.Count++] = s[i];
  int exp = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  d.Exponent = exp;
  if (d.IsZero()) d.Exponent = 0;
  return d;
}

// Keeps the first n significant digits, a half rounding away from zero.
void RoundToDigits(DecimalDigits& d, int n) {
  if (n >= d.Count) return;
  if (n < 0) {
    d.SetZero();
    return;
  }
  bool up = d.Digits[n] >= '5';
  d.Count = n;
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0) {
      ++d.Digits[i];
    } else {
      // All nines (or nothing kept): the value becomes the next power of ten.
      d.Digits[0] = '1';
      for (int k = 1; k < n; ++k) d.Digits[k] = '0';
      d.Count = n > 0 ? n : 1;
      ++d.Exponent;
    }
  }
  if (d.Count == 0 || d.IsZero()) d.SetZero();
}

char DigitAt(const DecimalDigits& d, int power) {
  int i = d.Exponent - power;
  return (i >= 0 && i < d.Count) ? d.Digits[i] : '0';
}

// Fixed notation of the digits with the given decimals.
std::string FixedDigitsText(DecimalDigits d, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > MaxDecimals) decimals = MaxDecimals;
  RoundToDigits(d, d.Exponent + 1 + decimals);
  std::string s;
  if (d.Negative && !d.IsZero()) s += '-';
  for (int p = d.Exponent > 0 ? d.Exponent : 0; p >= 0; --p) {
    s += DigitAt(d, p);
    if (s.size() > MaxTextLength) break;
  }
  if (decimals > 0 && s.size() <= MaxTextLength) {
    s += '.';
    for (int p = -1; p >= -decimals; --p) s += DigitAt(d, p);
  }
  CutToMax(s);
  return s;
}

// Fixed notation with the given decimals (the value must be finite).
std::string FixedText(Extended x, int decimals) { return FixedDigitsText(ToDecimal(x), decimals); }

// Exponential notation: one digit, the decimals, "E", sign and at least two
// exponent digits; the decimal exponent after rounding goes to exponentOut.
std::string ExponentialText(Extended x, int decimals, int* exponentOut = nullptr) {
  if (decimals < 0) decimals = 0;
  if (decimals > MaxDecimals) decimals = MaxDecimals;
  DecimalDigits d = ToDecimal(x);
  RoundToDigits(d, 1 + decimals);
  std::string s;
  if (d.Negative && !d.IsZero()) s += '-';
  s += DigitAt(d, d.Exponent);
  if (decimals > 0) {
    s += '.';
    for (int i = 1; i <= decimals; ++i) s += DigitAt(d, d.Exponent - i);
  }
  int e = d.Exponent;
  s += 'E';
  s += e < 0 ? '-' : '+';
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  s += digits;
  if (exponentOut) *exponentOut = e;
  CutToMax(s);
  return s;
}

std::string TwoDigits(Integer n) {
  std::string s = std::to_string(n);
  if (s.size() < 2) s.insert(0, 1, '0');
  return s;
}

// Hours:minutes[:seconds]; false when the hours do not fit a 64-bit integer.
bool TimeText(Extended x, int digits, std::string& out) {
  if (digits < 1) digits = 1;
  if (digits > 2) digits = 2;
  std::string prefix;
  if (x < 0) {
    prefix = "-";
    x = -x;
  }
  if (!(x < 9.2E18L)) return false;  // also a NaN
  long long h = static_cast<long long>(std::trunc(x));
  Integer m = static_cast<Integer>(std::trunc((x - h) * 60));
  Integer s = static_cast<Integer>(RoundValue((x - h - m / 60.0L) * 3600));
  if (s == 60) {
    s = 0;
    ++m;
    if (m == 60) {
      m = 0;
      ++h;
    }
  }
  out = prefix + std::to_string(h) + ":" + TwoDigits(m);
  if (digits == 2) out += ":" + TwoDigits(s);
  return true;
}

// Engineering notation: exponent a multiple of 3; the exponential text stays
// when its exponent already is one. The mantissa x / 10^e is shifted decimal
// digits, not a product that rounds, and its count of decimals comes from
// ln |mantissa| / 2.303 rounded: both the same on every processor.
std::string EngineeringText(Extended x, int decimals) {
  int f = 0;
  std::string s = ExponentialText(x, decimals, &f);
  if (f % 3 == 0) return s;
  int e = 3 * (f / 3);  // the quotient truncates toward zero
  DecimalDigits d = ToDecimal(x);
  if (d.Exponent < e) e -= 3;  // a mantissa below 1 takes the next lower multiple
  d.Exponent -= e;
  static const __float128 ln10 = WideLn(10);
  const __float128 lnMantissa = WideLn(std::fabs(x)) - e * ln10;
  // RoundValue's rule: a half goes up.
  const __float128 q = lnMantissa / (__float128(2303) / 1000) + __float128(1) / 2;
  const long long whole = static_cast<long long>(q);  // truncates toward zero
  const int k = static_cast<int>(q < whole ? whole - 1 : whole);
  int places = decimals - k;
  if (places < 0) places = 0;
  s = TrimText(FixedDigitsText(d, places)) + "E" + std::to_string(e);
  CutToMax(s);
  return s;
}

bool IsNumberChar(char c) { return NumberChars.find(c) != std::string::npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At most this many significant digits fit an unsigned 64-bit integer, and so
// the 64-bit significand, exactly.
constexpr int ExactDigits = 19;

}  // namespace

namespace {

// The platform's decimal conversion: optional sign, digits with an optional
// ".", optional exponent. Returns 0, or the 1-based position where it fails.
Integer ConvertDecimalText(std::string_view s, Extended& value) {
  const std::size_t n = s.size();
  if (n == 0) return 1;
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  const std::size_t mantissaStart = i;
  std::size_t mantissaDigits = 0;
  int firstNonZero = -1, pointAt = -1, index = 0;
  // The significant digits as an integer while they fit it exactly.
  unsigned long long significand = 0;
  int significantDigits = 0;
  for (; i < n; ++i) {
    if (IsDigit(s[i])) {
      if (firstNonZero < 0 && s[i] != '0') firstNonZero = index;
      if (firstNonZero >= 0 && ++significantDigits <= ExactDigits)
        significand = significand * 10 + static_cast<unsigned>(s[i] - '0');
      ++mantissaDigits;
      ++index;
    } else if (s[i] == '.' && pointAt < 0) {
      pointAt = index;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return static_cast<Integer>(i < n ? i + 1 : n + 1);
  const std::size_t mantissaEnd = i;
  long exponent = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    std::size_t expDigits = 0;
    for (; i < n && IsDigit(s[i]); ++i, ++expDigits)
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
    if (expDigits == 0) return static_cast<Integer>(i < n ? i + 1 : n + 1);
    if (expNegative) exponent = -exponent;
  }
  if (i < n) return static_cast<Integer>(i + 1);

  // Exact integer and exact power of ten: one multiplication or division is
  // the correctly rounded value, the one the converter gives.
  if (significantDigits <= ExactDigits && exponent > -100000 && exponent < 100000) {
    Extended v = 0;
    if (ExactDecimalValue(significand, exponent - (pointAt < 0 ? 0 : index - pointAt), v)) {
      value = negative ? -v : v;
      return 0;
    }
  }

  // The converter takes no "+" sign and no empty integer or fraction part.
  std::string t;
  if (negative) t += '-';
  std::string_view mantissa = s.substr(mantissaStart, mantissaEnd - mantissaStart);
  if (mantissa.front() == '.') t += '0';
  if (mantissa.back() == '.') mantissa.remove_suffix(1);
  t += mantissa;
  if (mantissaEnd < n) t += s.substr(mantissaEnd);
  Extended v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the leading digit: underflow reads as 0.
    int integerDigits = pointAt < 0 ? index : pointAt;
    long magnitude = exponent + integerDigits - firstNonZero;
    if (firstNonZero < 0 || magnitude < 0) {
      v = negative ? -0.0L : 0.0L;
    } else {
      return static_cast<Integer>(n);
    }
  } else if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
    return static_cast<Integer>(n);
  }
  value = v;
  return 0;
}

// hours:minutes[:seconds][[units]]; a minus sign on the hours holds for the
// whole time, so that the text of FormatValue's time style reads back.
Integer ParseTimeText(const std::string& text, Extended& value) {
  std::string t = text;
  std::size_t bracket = t.find('[');
  if (bracket != std::string::npos) t.resize(bracket);
  std::size_t colon1 = t.find(':');
  if (colon1 == std::string::npos) return 1;
  std::string hoursText = t.substr(0, colon1);
  std::string rest = t.substr(colon1 + 1);
  std::size_t colon2 = rest.find(':');
  std::string minutesText = colon2 == std::string::npos ? rest : rest.substr(0, colon2);
  Integer hours = 0, minutes = 0, seconds = 0;
  if (!TryShortStrToInt(hoursText, hours)) return static_cast<Integer>(colon1 + 1);
  if (!TryShortStrToInt(minutesText, minutes))
    return static_cast<Integer>(colon2 == std::string::npos ? (rest.empty() ? 1 : rest.size())
                                                            : colon2 + 1);
  if (colon2 != std::string::npos && !TryShortStrToInt(rest.substr(colon2 + 1), seconds)) return 1;
  bool negative = TrimText(hoursText).rfind('-', 0) == 0;
  Extended h = negative ? -static_cast<Extended>(hours) : static_cast<Extended>(hours);
  Extended v = h + minutes / 60.0L + seconds / 3600.0L;
  value = negative ? -v : v;
  return 0;
}

// trunc(n - ln(ax) / divisor) worked out in double precision, which is the
// extended one's integer wherever the quotient lies clear of an integer (the
// two differ by far less than the margin); false near one, and for
// magnitudes a double cannot hold, where the caller reckons in extended.
bool QuickTrunc(Integer n, Extended ax, double divisor, Extended& t) {
  if (!(ax > 1E-300L && ax < 1E300L)) return false;
  const double q = n - std::log(static_cast<double>(ax)) / divisor;
  if (std::fabs(q - std::round(q)) < 1E-6) return false;
  t = std::trunc(q);
  return true;
}

// Decimals that show n significant digits of the magnitude ax (> 0). Outside
// 0..n the magnitude decides; a small one keeps the estimate, or with
// capSmall takes n + 1.
Integer DecimalsFor(Integer n, Extended ax, bool capSmall) {
  Extended t = 0;
  if (!QuickTrunc(n, ax, 2.3025, t)) {
    // Next to an edge e^(2.3025 k) the extended logarithm's last bit, which
    // differs between processors, would decide.
    const __float128 q = n - WideLn(ax) / (__float128(23025) / 10000);
    // An infinite or huge quotient (infinity, a count of digits out of all
    // reason) takes no decimals of its own, as below.
    t = q > -32767 && q < 32767 ? static_cast<Extended>(static_cast<long long>(q)) : 0;
  }
  Integer d = (std::isfinite(t) && std::fabs(t) < 32767) ? static_cast<Integer>(t) : 0;
  if (d < 0 || d > n) {
    if (ax > PowerOfTenValue(n))
      d = 0;
    else if (ax > PowerOfTenValue(n - 1))
      d = n;
    else if (capSmall)
      d = n + 1;
  }
  return d;
}

}  // namespace

void ChooseAutoFormat(DecForm& form, Integer digits, Extended value) {
  const Integer n = digits;
  form.Style = 1;
  form.Digits = 1;
  if (value == 0) {
    form.Digits = 2;
    return;
  }
  const Extended ax = std::fabs(value);
  if (ax < 1E-6L) {
    form.Style = 0;
    form.Digits = static_cast<SmallInt>(n - 1);
    return;
  }
  form.Digits = static_cast<SmallInt>(DecimalsFor(n, ax, false));
  if (ax > 1E+6L) {
    form.Style = 0;
    form.Digits = static_cast<SmallInt>(n - 1);
  }
}

void ChooseFixedFormat(DecForm& form, Integer digits, Extended value) {
  const Integer n = digits;
  form.Style = 1;
  form.Digits = 1;
  if (value == 0) {
    form.Digits = 2;
    return;
  }
  const Extended ax = std::fabs(value);
  if (ax < 1E-8L) {
    form.Style = 0;
    form.Digits = 3;
    return;
  }
  form.Digits = static_cast<SmallInt>(DecimalsFor(n, ax, true));
}

std::string FormatValue(const DecForm& form, Extended value) {
  const int d = form.Digits;
  if (form.Style == 4) {
    Integer index = 0;
    if (!std::isnan(value)) {
      Extended v = RoundValue(value);
      if (v >= 0 && v <= StringPoolCount()) index = static_cast<Integer>(v);
    }
    return PooledString(index);
  }
  std::string s;
  bool converted = true;
  if (form.Style == 6) {
    if (TimeText(value, d, s)) return s;
    converted = false;
  } else if (std::isnan(value)) {
    converted = false;
  } else if (std::isinf(value) || std::fabs(value) == InfinityValue) {
    s = value < 0 ? "-infinity" : "infinity";
  } else if (form.Style == 1) {
    s = TrimLeft(FixedText(value, d));
  } else if (form.Style == 5) {
    s = EngineeringText(value, d);
  } else {
    s = TrimLeft(ExponentialText(value, d));
  }
  if (!converted) {
    s = "NaN";
    SetError(100);
    ErrorText = "Exception";
  }
  ReplaceFirstPoint(s);
  if (!ActiveFormatInfo.DoThousandsSeparator) return s;
  return InsertThousandsSeparators(s);
}

std::string FormatNumber(const DecForm& form, Extended value) {
  if (std::isnan(value)) return "NaN";
  if (value >= NotSetMarker) return "infinity";
  if (value <= -NotSetMarker) return "-infinity";
  if (std::fabs(value) < UndefinedMarker) value = 0;
  if (form.Style != 3) return FormatValue(form, value);
  if (value == -UndefinedMarker) return "not defined";
  DecForm chosen = form;
  ChooseAutoFormat(chosen, AutoDigits, value);
  std::string s;
  if (chosen.Style == 1) {
    s = FixedText(value, chosen.Digits);
    if (chosen.Digits > 0) {
      std::size_t last = s.find_last_not_of('0');
      s.resize(last == std::string::npos ? 0 : last + 1);
    }
  } else {
    s = ExponentialText(value, chosen.Digits);
  }
  s = TrimLeft(std::move(s));
  if (!s.empty() && s.back() == '.') s.pop_back();
  ReplaceFirstPoint(s);
  if (!ActiveFormatInfo.DoThousandsSeparator) return s;
  return InsertThousandsSeparators(s);
}

std::string FormatNumberPlain(const DecForm& form, Extended value) {
  const Boolean held = ActiveFormatInfo.DoThousandsSeparator;
  ActiveFormatInfo.DoThousandsSeparator = false;
  std::string s = FormatNumber(form, value);
  ActiveFormatInfo.DoThousandsSeparator = held;
  return s;
}

std::string FormatNumberAuto(Extended value, Integer digits) {
  const Integer held = AutoDigits;
  AutoDigits = digits;
  std::string s = FormatNumber(DecForm{3, static_cast<SmallInt>(digits)}, value);
  AutoDigits = held;
  return s;
}

std::string InsertThousandsSeparators(std::string_view text) {
  std::string s(text);
  if (!ActiveFormatInfo.DoThousandsSeparator) return s;
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if ((s[i] & 0xDF) == 'I' && (s[i + 1] & 0xDF) == 'N' && (s[i + 2] & 0xDF) == 'F') return s;
  std::size_t end = s.find(DecimalSeparator);
  if (end == std::string::npos) end = s.size();
  std::size_t e = s.find('E');
  if (e != std::string::npos && e < end) end = e;
  std::size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (end <= start) return s;
  std::string grouped;
  const std::size_t count = end - start;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) grouped += ThousandsSeparator;
    grouped += s[start + i];
  }
  std::string out = s.substr(0, start) + grouped + s.substr(end);
  CutToMax(out);
  return out;
}

std::string RemoveThousandsSeparators(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ThousandsSeparator) s += c;
  return s;
}

bool TryShortStrToInt(std::string_view text, Integer& value) {
  std::string s = ActiveFormatInfo.DoThousandsSeparator ? RemoveThousandsSeparators(text)
                                                        : std::string(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<Integer>::max() || v < std::numeric_limits<Integer>::min()) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer ShortStrToInt(std::string_view text) {
  Integer v = 0;
  return TryShortStrToInt(text, v) ? v : 0;
}

void ParseNumberText(std::string_view text, Extended& value, Integer& errorPos) {
  std::string s = RemoveThousandsSeparators(text);
  if (DecimalSeparator != '.') {
    std::size_t p = s.find(DecimalSeparator);
    if (p != std::string::npos) s[p] = '.';
  }
  s = TrimText(s);
  Extended v = 0;
  errorPos = ConvertDecimalText(s, v);
  if (errorPos != 0 && s.find(':') != std::string::npos) {
    Integer timePos = ParseTimeText(s, v);
    errorPos = timePos;
  }
  value = errorPos == 0 ? v : 0;
}

bool TryParseNumber(std::string_view text, Extended& value) {
  Extended v = 0;
  Integer pos = 0;
  ParseNumberText(text, v, pos);
  if (pos != 0) return false;
  value = v;
  return true;
}

bool TryParsePointNumber(std::string_view text, Extended& value) {
  Extended v = 0;
  if (ConvertDecimalText(text, v) != 0) return false;
  value = v;
  return true;
}

bool TryParseMarkedNumber(std::string_view text, Extended& value) {
  std::string s(text);
  if (DecimalSeparator == ',') {
    const std::size_t comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
  }
  return TryParsePointNumber(s, value);
}

namespace {

// Sign or blank, one digit, ".", digits - 1 digits, "E", sign, four exponent digits.
std::string ExponentForm(Extended value, int digits) {
  DecimalDigits d = ToDecimal(value);
  RoundToDigits(d, digits);
  std::string s(1, d.Negative && !d.IsZero() ? '-' : ' ');
  s += DigitAt(d, d.Exponent);
  s += '.';
  for (int i = 1; i < digits; ++i) s += DigitAt(d, d.Exponent - i);
  const int e = d.Exponent;
  std::string exponent = std::to_string(e < 0 ? -e : e);
  if (exponent.size() < 4) exponent.insert(0, 4 - exponent.size(), '0');
  s += 'E';
  s += e < 0 ? '-' : '+';
  s += exponent;
  return s;
}

}  // namespace

std::string StandardFormText(Extended value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-infinity" : "infinity";
  return ExponentForm(value, 15);
}

namespace {

// The largest value of twelve digits an Extended holds.
constexpr Extended LargestExportField = 1.18973149535E4932L;

}  // namespace

std::string ExportNumberText(Extended value) {
  constexpr std::size_t width = 20;
  std::string special;
  if (std::isnan(value)) special = "Nan";
  else if (std::isinf(value)) special = value < 0 ? "-Inf" : "+Inf";
  if (!special.empty()) return std::string(width - special.size(), ' ') + special;
  // Twelve digits of a value near the largest would round past it: the
  // largest field below is written instead, so the value reads back.
  if (std::fabs(value) > LargestExportField) value = value < 0 ? -LargestExportField : LargestExportField;
  return ExponentForm(value, 12);
}

bool TryParseExportNumber(std::string_view text, Extended& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text == "Nan" || text == "NAN" || text == "nan") {
    value = std::numeric_limits<Extended>::quiet_NaN();
    return true;
  }
  if (text == "+Inf" || text == "Inf" || text == "-Inf") {
    value = text[0] == '-' ? -std::numeric_limits<Extended>::infinity() : std::numeric_limits<Extended>::infinity();
    return true;
  }
  if (TryParsePointNumber(text, value)) return true;
  // Earlier versions rounded such a value up past the largest: it is the largest.
  if (text == "1.18973149536E+4932" || text == "-1.18973149536E+4932") {
    value = text[0] == '-' ? -std::numeric_limits<Extended>::max() : std::numeric_limits<Extended>::max();
    return true;
  }
  return false;
}

namespace {

// Text of digits, '.', 'E', 'e', '+' and '-' only, with neither separator of
// the settings other than a '.' decimal point: the cleaning below would leave
// it as it is (but for a point at its end).
bool PlainNumberText(std::string_view text) {
  if (text.empty() || DecimalSeparator != '.') return false;
  for (char c : text)
    if (c == ThousandsSeparator || !(IsDigit(c) || c == '.' || c == 'E' || c == 'e' || c == '+' || c == '-'))
      return false;
  return true;
}

}  // namespace

Extended TextToValue(std::string_view text, bool& ok) {
  if (PlainNumberText(text)) {
    // The common case without the copies of the general road.
    Extended v = 0;
    if (text.back() == '.') {
      std::string s(text);
      s += '0';
      ok = ConvertDecimalText(s, v) == 0;
    } else {
      ok = ConvertDecimalText(text, v) == 0;
    }
    return ok ? v : NotSetMarker;
  }
  std::string s;
  for (char c : RemoveThousandsSeparators(TrimText(text)))
    if (c != ' ') s += c;
  if (!s.empty() && s.back() == DecimalSeparator) s += '0';
  s = AsciiUpperText(s);
  ok = true;
  if (s.rfind("INF", 0) == 0) return InfinityValue;
  if (s.rfind("-INF", 0) == 0) return -InfinityValue;
  Extended v = 0;
  if (TryParseNumber(s, v)) return v;
  ok = false;
  return NotSetMarker;
}

void TextToInt(std::string_view text, Integer& value, bool& ok) {
  Extended v = 0;
  Integer pos = 0;
  ParseNumberText(text, v, pos);
  value = 0;
  ok = false;
  if (pos != 0) return;
  Extended r = RoundValue(v);
  if (!(r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max())) return;
  value = static_cast<Integer>(r);
  ok = true;
}

std::string IntToShortStr(Integer n, Integer maxLength) {
  std::string s = std::to_string(n);
  if (maxLength < 0) maxLength = 0;
  if (s.size() > static_cast<std::size_t>(maxLength)) s.resize(maxLength);
  return s;
}

std::wstring IntToWideStr(Integer n) { return std::to_wstring(n); }

std::string CleanNumberText(std::string_view text) {
  for (char c : text)
    if (c != ThousandsSeparator && !IsNumberChar(c)) return std::string(text);
  return RemoveThousandsSeparators(text);
}

std::string ToLocalDecimal(std::string_view text) {
  std::string s(text);
  if (DecimalSeparator == ',') ReplaceFirstPoint(s);
  return s;
}

bool IsDecimalCommaAt(Integer pos, std::string_view text) {
  const Integer n = static_cast<Integer>(text.size());
  if (pos > 1 && pos - 1 <= n) {
    char c = text[pos - 2];
    if (!(IsDigit(c) || c == '+' || c == '-')) return false;
  }
  if (pos >= 1 && pos < n) {
    char c = text[pos];
    if (!(IsDigit(c) || c == 'E' || c == '+' || c == '-')) return false;
  }
  return true;
}

void ConvertDecimalSeparators(std::string& text) {
  if (DecimalSeparator == DocumentDecimalSeparator) return;
  text = TrimText(text);
  if (text.empty()) return;
  // Each character is looked at once, in the original text, so that nothing is
  // converted twice.
  const std::string original = text;
  for (std::size_t i = 0; i < original.size(); ++i) {
    const char c = original[i];
    const Integer pos = static_cast<Integer>(i + 1);
    if (DecimalSeparator == '.') {
      if (c == ',') text[i] = IsDecimalCommaAt(pos, original) ? '.' : ',';
      else if (c == ';') text[i] = ',';
      else if (c == ':') text[i] = ';';
    } else {
      if (c == ';') text[i] = ':';
      else if (c == ',') text[i] = ';';
      else if (c == '.') text[i] = IsDecimalCommaAt(pos, original) ? ',' : '.';
    }
  }
}

bool ReadNumberFromText(std::string_view text, Integer checkKind, Extended lower, Extended upper,
                        Extended& value) {
  const std::string entry = text.empty() ? std::string(" ") : std::string(text);
  Extended v = 0;
  Integer pos = 0;
  ParseNumberText(entry, v, pos);
  bool bad = checkKind < 0 || pos != 0;
  if (!bad) {
    switch (checkKind) {
      case 1: bad = !(v > lower); break;
      case 2: bad = !(v >= lower); break;
      case 3:
      case 6: bad = !(lower <= v && v <= upper); break;
      case 4: bad = !(v <= upper); break;
      case 5: bad = !(lower < v && v < upper); break;
      case 65: bad = !(lower <= v && v < upper); break;
      default: break;
    }
  }
  if (bad) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    value = 0;
    return false;
  }
  value = v;
  return true;
}

namespace {

// A 192-bit number, low limb first: m * 10^k for k up to 38.
struct Limbs192 {
  unsigned long long Limb[3];
};

Limbs192 Multiply(unsigned long long m, unsigned __int128 p) {
  using Wide = unsigned __int128;
  const Wide low = static_cast<Wide>(m) * static_cast<unsigned long long>(p);
  const Wide high = static_cast<Wide>(m) * static_cast<unsigned long long>(p >> 64);
  const Wide middle = (low >> 64) + static_cast<unsigned long long>(high);
  return {{static_cast<unsigned long long>(low), static_cast<unsigned long long>(middle),
           static_cast<unsigned long long>(high >> 64) + static_cast<unsigned long long>(middle >> 64)}};
}

// w >> s (0 < s < 192) when it fits 64 bits; false when it does not.
bool ShiftedDown(const Limbs192& w, int s, unsigned long long& out) {
  const int limbs = s / 64, bits = s % 64;
  unsigned long long part[3] = {0, 0, 0};
  for (int i = 0; i + limbs < 3; ++i) {
    part[i] = w.Limb[i + limbs] >> bits;
    if (bits != 0 && i + limbs + 1 < 3) part[i] |= w.Limb[i + limbs + 1] << (64 - bits);
  }
  out = part[0];
  return part[1] == 0 && part[2] == 0;
}

bool BitSet(const Limbs192& w, int i) { return ((w.Limb[i / 64] >> (i % 64)) & 1) != 0; }

// Any of bits 0 .. i-1 set.
bool AnyBitBelow(const Limbs192& w, int i) {
  for (int l = 0; l < i / 64; ++l)
    if (w.Limb[l] != 0) return true;
  const int bits = i % 64;
  return bits != 0 && (w.Limb[i / 64] & ((1ULL << bits) - 1)) != 0;
}

}  // namespace

bool SignificantDecimalDigits(Extended x, unsigned long long& digits, int& exponent) {
  // x = m * 2^-shift exactly; the digits are m * 10^k / 2^shift rounded, in
  // integers of 192 bits while 10^k stays below 2^128.
  if (!std::isfinite(x) || x == 0) return false;
  int binaryExponent = 0;
  const Extended fraction = std::frexp(std::fabs(x), &binaryExponent);
  const unsigned long long m = static_cast<unsigned long long>(std::ldexp(fraction, 64));
  const int shift = 64 - binaryExponent;
  if (shift <= 0 || shift >= 192) return false;
  constexpr unsigned long long least = 100000000000000000ULL, bound = 10 * least;
  static const auto powers = [] {
    std::array<unsigned __int128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  // The first power of ten to try: the double logarithm gives the extended
  // one's floor except next to a power of ten.
  const double quick = std::log10(static_cast<double>(std::fabs(x)));
  const int magnitude = std::fabs(quick - std::round(quick)) > 1E-6
                            ? static_cast<int>(std::floor(quick))
                            : static_cast<int>(std::floor(std::log10(std::fabs(x))));
  int k = (SignificantDigits - 1) - magnitude;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (k < 0 || k >= static_cast<int>(powers.size())) return false;
    const Limbs192 scaled = Multiply(m, powers[static_cast<std::size_t>(k)]);
    unsigned long long q = 0;
    if (!ShiftedDown(scaled, shift, q) || q >= bound) {
      --k;
      continue;
    }
    if (q < least) {
      ++k;
      continue;
    }
    // A half rounds to the even neighbour.
    if (BitSet(scaled, shift - 1) && (AnyBitBelow(scaled, shift - 1) || (q & 1) != 0)) ++q;
    int e = SignificantDigits - 1 - k;
    if (q == bound) {
      q = least;
      ++e;
    }
    digits = q;
    exponent = e;
    return true;
  }
  return false;
}

Extended RoundHalfEven(Extended x) {
  if (!std::isfinite(x)) return x;
  const Extended down = std::floor(x);
  const Extended rest = x - down;
  if (rest > 0.5L) return down + 1;
  if (rest < 0.5L) return down;
  return std::fmod(down, 2.0L) == 0 ? down : down + 1;
}
