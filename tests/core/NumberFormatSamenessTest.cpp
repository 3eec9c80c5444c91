// The number texts against a plain reference formatter: digits kept in
// strings and the format's logarithms taken in extended precision. Every
// value of a wide table, in every style, digit count and number setting,
// must give the same bytes.
#include "core/NumberFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"

namespace plain_format {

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
  return s.substr(b);
}

void CutToMax(std::string& s) {
  if (s.size() > MaxTextLength) s.resize(MaxTextLength);
}

void ReplaceFirstPoint(std::string& s) {
  if (DecimalSeparator == '.') return;
  std::size_t p = s.find('.');
  if (p != std::string::npos) s[p] = DecimalSeparator;
}

// A finite value as decimal digits: Digits[0] stands at 10^Exponent.
struct DecimalDigits {
  bool Negative = false;
  std::string Digits;  // significant digits, no leading zero unless the value is 0
  int Exponent = 0;

  bool IsZero() const { return Digits.find_first_not_of('0') == std::string::npos; }
};

DecimalDigits ToDecimal(Extended x) {
  DecimalDigits d;
  unsigned long long digits = 0;
  int exponent = 0;
  if (SignificantDecimalDigits(x, digits, exponent)) {
    d.Negative = std::signbit(x);
    d.Digits.resize(SignificantDigits);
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
  for (; i < e; ++i)
    if (s[i] != '.') d.Digits += s[i];
  int exp = 0;
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  d.Exponent = exp;
  if (d.IsZero()) d.Exponent = 0;
  return d;
}

// Keeps the first n significant digits, a half rounding away from zero.
void RoundToDigits(DecimalDigits& d, int n) {
  if (n >= static_cast<int>(d.Digits.size())) return;
  if (n < 0) {
    d.Digits = "0";
    d.Exponent = 0;
    return;
  }
  bool up = d.Digits[n] >= '5';
  d.Digits.resize(n);
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i >= 0) {
      ++d.Digits[i];
    } else {
      // All nines (or nothing kept): the value becomes the next power of ten.
      d.Digits = "1" + std::string(n > 0 ? n - 1 : 0, '0');
      ++d.Exponent;
    }
  }
  if (d.Digits.empty() || d.IsZero()) {
    d.Digits = "0";
    d.Exponent = 0;
  }
}

char DigitAt(const DecimalDigits& d, int power) {
  int i = d.Exponent - power;
  return (i >= 0 && i < static_cast<int>(d.Digits.size())) ? d.Digits[i] : '0';
}

// Fixed notation with the given decimals (the value must be finite).
std::string FixedText(Extended x, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > MaxDecimals) decimals = MaxDecimals;
  DecimalDigits d = ToDecimal(x);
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
// when its exponent already is one.
std::string EngineeringText(Extended x, int decimals) {
  int f = 0;
  std::string s = ExponentialText(x, decimals, &f);
  if (f % 3 == 0) return s;
  int q = f / 3;  // truncates toward zero
  int e = 3 * q;
  Extended g = x * std::pow(10.0L, static_cast<Extended>(-3 * q));
  if (std::fabs(g) < 1) {
    g = 1000 * g;
    e -= 3;
  }
  int k = static_cast<int>(RoundValue(std::log(std::fabs(g)) / 2.303L));
  int places = decimals - k;
  if (places < 0) places = 0;
  s = TrimText(FixedText(g, places)) + "E" + std::to_string(e);
  CutToMax(s);
  return s;
}


// 10^n: the exact powers from a table (what pow gives for them, without its
// cost), the others from pow.
Extended PowerOfTen(Integer n) {
  static const auto exact = [] {
    std::array<Extended, 28> p{};  // 5^27 still fits the 64-bit mantissa
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  if (n >= 0 && static_cast<std::size_t>(n) < exact.size()) return exact[static_cast<std::size_t>(n)];
  return std::pow(10.0L, static_cast<Extended>(n));
}

// Decimals that show n significant digits of the magnitude ax (> 0). Outside
// 0..n the magnitude decides; a small one keeps the estimate, or with
// capSmall takes n + 1.
Integer DecimalsFor(Integer n, Extended ax, bool capSmall) {
  Extended t = std::trunc(n - std::log(ax) / 2.3025L);
  Integer d = (std::isfinite(t) && std::fabs(t) < 32767) ? static_cast<Integer>(t) : 0;
  if (d < 0 || d > n) {
    if (ax > PowerOfTen(n))
      d = 0;
    else if (ax > PowerOfTen(n - 1))
      d = n;
    else if (capSmall)
      d = n + 1;
  }
  return d;
}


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
  return InsertThousandsSeparators(s);
}

std::string FormatNumber(const DecForm& form, Extended value) {
  if (std::isnan(value)) return "NaN";
  if (value >= NotSetMarker) return "infinity";
  if (value <= -NotSetMarker) return "-infinity";
  if (std::fabs(value) < UndefinedMarker) value = 0;
  if (form.Style != 3) return plain_format::FormatValue(form, value);
  if (value == -UndefinedMarker) return "not defined";
  DecForm chosen = form;
  plain_format::ChooseAutoFormat(chosen, AutoDigits, value);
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
  s = TrimLeft(s);
  if (!s.empty() && s.back() == '.') s.pop_back();
  ReplaceFirstPoint(s);
  return InsertThousandsSeparators(s);
}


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


}  // namespace plain_format

namespace {

// Values at every magnitude the formats tell apart, and at the edges where a
// choice turns: powers of ten and their neighbours, the magnitudes where the
// count of decimals changes (e^(2.3025 k)), halves that round up, runs of
// nines that carry, the exponential bounds of the automatic style, zero of
// both signs and the markers.
std::vector<Extended> TableOfValues() {
  std::vector<Extended> values = {0.0L, -0.0L, 1, 0.5L, 0.05L, 9.9995L, 99.995L, 0.99995L, 999999.5L, 1E6L, 1E-6L,
                                  1E-8L, 123456789.0L, 1E17L, 1E18L, 1E21L, 1E-21L, 1E-22L, 1E300L, 1E-300L,
                                  1E-320L, 1E4000L, 3.14159265358979323846L, 352.1234567L, 300, 400, 0.0004L,
                                  NotSetValue, -NotSetValue, DefaultUpperBound, -DefaultUpperBound,
                                  -ParNotSetValue, ParNotSetValue, ParNotSetValue / 2};
  for (int k = -60; k <= 60; ++k) {
    const Extended p = std::pow(10.0L, static_cast<Extended>(k));
    const Extended turn = std::exp(2.3025L * k);
    for (const Extended x : {p, turn})
      for (const Extended y : {x, std::nextafter(x, 0.0L), std::nextafter(x, 1E4000L), x * (1 + 1E-12L),
                               x * (1 - 1E-12L), x * (1 + 1E-7L), x * (1 - 1E-7L), x * 9.9995L, x * 4.5L})
        values.push_back(y);
  }
  std::mt19937_64 random(2026);
  for (int i = 0; i < 1500; ++i) {
    const Extended mantissa = std::ldexp(static_cast<Extended>(random() | (1ULL << 63)), -64);
    values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 200) - 100));
    values.push_back(static_cast<Extended>(random() % 2000000) / 1000 + 0.0005L);
  }
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
  return values;
}

class NumberFormatSameness : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    SetDecimalSeparator('.');
    ActiveFormatInfo.DoThousandsSeparator = false;
    AutoDigits = 4;
    ClearErrorState();
  }
};

TEST_F(NumberFormatSameness, EveryStyleGivesTheReferenceText) {
  const std::vector<Extended> values = TableOfValues();
  const std::vector<SmallInt> digitCounts = {0, 1, 2, 3, 4, 6, 9, 15, 17, 18, 19, 25};
  long compared = 0;
  for (const char mark : {'.', ','})
    for (const bool grouped : {false, true}) {
      SetDecimalSeparator(mark);
      ActiveFormatInfo.DoThousandsSeparator = grouped;
      for (const Byte style : {Byte(0), Byte(1), Byte(3), Byte(5)})
        for (const SmallInt digits : digitCounts) {
          // The automatic style takes its digits from the shared setting.
          if (style == 3) AutoDigits = digits == 0 ? 1 : digits;
          const DecForm form{style, digits};
          for (const Extended v : values) {
            ASSERT_EQ(FormatNumber(form, v), plain_format::FormatNumber(form, v))
                << "style " << int(style) << " digits " << digits << " value " << static_cast<double>(v)
                << " mark " << mark << " grouped " << grouped;
            ++compared;
          }
          AutoDigits = 4;
        }
    }
  EXPECT_GT(compared, 1000000);
}

TEST_F(NumberFormatSameness, ChosenFormatsAndStandardFormsAreTheReferenceOnes) {
  for (const Extended v : TableOfValues()) {
    if (std::isnan(v) || std::fabs(v) >= NotSetValue) continue;
    for (const Integer digits : {1, 2, 3, 4, 5, 8, 12}) {
      DecForm a, b, c, d;
      ChooseAutoFormat(a, digits, v);
      plain_format::ChooseAutoFormat(b, digits, v);
      ChooseFixedFormat(c, digits, v);
      plain_format::ChooseFixedFormat(d, digits, v);
      ASSERT_EQ(a, b) << digits << " " << static_cast<double>(v);
      ASSERT_EQ(c, d) << digits << " " << static_cast<double>(v);
    }
    if (std::isinf(v)) continue;
    ASSERT_EQ(StandardFormText(v), plain_format::ExponentForm(v, 15)) << static_cast<double>(v);
    ASSERT_EQ(ExportNumberText(v), plain_format::ExponentForm(v, 12)) << static_cast<double>(v);
  }
}

}  // namespace
