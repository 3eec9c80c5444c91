/*
 * Checks the conversions between extended values and their texts in both directions: formatting by
 * style, choosing a style and digit count, parsing, and translating separators. Most tests run a
 * table of inputs through one function and compare exact results, because the texts themselves are
 * the contract. The functions read shared settings (decimal mark, grouping flag, automatic digits)
 * and several report through the shared error state, so the fixture resets these around each test.
 * The last tests need no fixture: they hold the digit and power-of-ten helpers against the
 * library's own conversions.
 */
#include "core/NumberFormat.h"
#include "core/PortableMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"

namespace {

// FormatNumber shows this value as "infinity", and TextToValue returns it with ok false when a
// text is no number. It lies just below 1E+3999, the value "inf" reads as, so a failed reading
// stays distinct from a real infinity entry.
constexpr Extended NotSet = 9.99E+3998L;
// Shown as "not defined". Being tiny is not enough for that: the table below expects plain "0" for
// 1E-998.
constexpr Extended Unassigned = -9.99999E-997L;

// Every test starts from the "." mark, thousands separators off and 4
// automatic digits, and leaves them so.
class NumberFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    SetDecimalSeparator('.');
    // SetDecimalSeparator does not touch the document's mark, so it needs its own reset.
    // ConvertDecimalSeparators acts when the two marks differ, and a leftover comma here would
    // make it rewrite text in a later test.
    DocumentDecimalSeparator = '.';
    ActiveFormatInfo.DoThousandsSeparator = false;
    AutoDigits = 4;
    ClearErrorState();
  }
};

// What digits means depends on the style. Styles 0 and 2 count decimals of the mantissa, style 1
// decimals of the value, and style 5 one less than the digits shown (3 gives "15.00E3"). For time,
// 1 gives hours and minutes and 2 adds seconds. Style 3 ignores it and uses AutoDigits.
struct FormatCase {
  Byte style;
  SmallInt digits;
  Extended value;
  const char* text;
};

// The automatic style writes 1E-6 and 1000000 themselves plainly and goes exponential beyond them.
// Halves round away from zero (0.125 to "0.13", -1234.5 to "-1235"), and a negative value that
// rounds to nothing loses its sign. Time carries over as well: 1.2575 hours are 1 hour and 927
// seconds, so "1:15:27", while 1.99999 becomes "2:00".
TEST_F(NumberFormatTest, FormatsByStyle) {
  const FormatCase cases[] = {
      // automatic, 4 digits
      {3, 0, 0, "0"},
      {3, 0, 1, "1"},
      {3, 0, 123.456L, "123.5"},
      {3, 0, 0.5L, "0.5"},
      {3, 0, 2000000, "2.000E+06"},
      {3, 0, 0.0000005L, "5.000E-07"},
      {3, 0, 1000000, "1000000"},
      {3, 0, 1E-6L, "0.000001"},
      {3, 0, -1234.5L, "-1235"},
      {3, 0, 0.05L, "0.05"},
      {3, 0, NotSet, "infinity"},
      {3, 0, 1E+3999L, "infinity"},
      {3, 0, -1E+3999L, "-infinity"},
      {3, 0, Unassigned, "not defined"},
      {3, 0, 1E-998L, "0"},
      // exponential and fixed
      {0, 3, 123456, "1.235E+05"},
      {0, 0, 500000, "5E+05"},
      {2, 2, -0.000123L, "-1.23E-04"},
      {0, 2, 1.5E+123L, "1.50E+123"},
      {0, 2, 0, "0.00E+00"},
      {1, 2, 3.14159L, "3.14"},
      {1, 2, 0.125L, "0.13"},
      {1, 0, 2.5L, "3"},
      {1, 2, -0.001L, "0.00"},
      {1, 3, 9.9996L, "10.000"},
      {1, 2, 1.5E+25L, "15000000000000000000000000.00"},
      // engineering
      {5, 3, 15000, "15.00E3"},
      {5, 3, 0.00012L, "120.0E-6"},
      {5, 3, 150, "150.0E0"},
      {5, 3, 1500, "1.500E+03"},
      {5, 3, -15000, "-15.00E3"},
      // time
      {6, 1, 1.5L, "1:30"},
      {6, 2, 1.2575L, "1:15:27"},
      {6, 1, -0.25L, "-0:15"},
      {6, 1, 1.99999L, "2:00"},
      {6, 0, 1.5L, "1:30"},
      {6, 7, 0.5L, "0:30:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(DecForm{c.style, c.digits}, c.value), c.text)
        << "style " << int(c.style) << " digits " << c.digits << " value " << double(c.value);
  }
  // Checked once for the whole table: the markers and infinities are ordinary output and must not
  // raise an error.
  EXPECT_EQ(ErrorNo, 0);
}

// The 1 in the form has no effect, since style 3 takes the shared count of 6. FormatNumberAuto
// uses its own argument for one text only, and the shared count must read 6 again afterwards.
TEST_F(NumberFormatTest, AutomaticDigitCountIsShared) {
  AutoDigits = 6;
  EXPECT_EQ(FormatNumber(DecForm{3, 1}, 123.456789L), "123.457");
  EXPECT_EQ(FormatNumberAuto(123.456789L, 3), "123");
  EXPECT_EQ(AutoDigits, 6);
}

TEST_F(NumberFormatTest, NaNGivesTextWithoutFault) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  EXPECT_EQ(FormatNumber(DecForm{3, 4}, nan), "NaN");
  EXPECT_EQ(FormatNumber(DecForm{1, 2}, nan), "NaN");
  EXPECT_EQ(ErrorNo, 0);
  // FormatValue itself reports the failed conversion.
  EXPECT_EQ(FormatValue(DecForm{0, 3}, nan), "NaN");
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorText, "Exception");
  // Without this the last check would pass on the 100 left by the NaN case. The value that follows
  // is finite, but far too large to be split into hours and minutes.
  ClearErrorState();
  EXPECT_EQ(FormatValue(DecForm{6, 1}, 1E+30L), "NaN");
  EXPECT_EQ(ErrorNo, 100);
}

// Both infinity values, the program's 1E+3999 and the processor's own, must end as words, since
// neither has digits to print. The export text differs: it writes "-Inf", padded with blanks on
// the left.
TEST_F(NumberFormatTest, FormatValueMarksTheInfinityValue) {
  EXPECT_EQ(FormatValue(DecForm{0, 3}, 1E+3999L), "infinity");
  EXPECT_EQ(FormatValue(DecForm{1, 3}, -1E+3999L), "-infinity");
  // The standard form has no digits of them to write either.
  const Extended inf = std::numeric_limits<Extended>::infinity();
  EXPECT_EQ(StandardFormText(inf), "infinity");
  EXPECT_EQ(StandardFormText(-inf), "-infinity");
  EXPECT_EQ(StandardFormText(std::numeric_limits<Extended>::quiet_NaN()), "NaN");
  EXPECT_EQ(ExportNumberText(-inf), "                -Inf");
}

TEST_F(NumberFormatTest, StringStyleShowsPooledString) {
  CreateStringPool();
  const Integer index = InternString("hello");
  EXPECT_EQ(FormatNumber(DecForm{4, 0}, index), "hello");
  EXPECT_EQ(FormatNumber(DecForm{4, 0}, index + 0.4L), "hello");
  EXPECT_EQ(FormatNumber(DecForm{4, 0}, 0), "??");
  EXPECT_EQ(FormatNumber(DecForm{4, 0}, -3), "??");
  EXPECT_EQ(FormatNumber(DecForm{4, 0}, index + 100), "??");
}

// Only the digits before the decimal mark or the exponent are grouped, so "12345E+05" becomes
// "12,345E+05", and texts without digits pass unchanged.
TEST_F(NumberFormatTest, ThousandsSeparators) {
  ActiveFormatInfo.DoThousandsSeparator = true;
  const std::pair<const char*, const char*> cases[] = {
      {"123", "123"},          {"-123", "-123"},        {"1234", "1,234"},
      {"-1234", "-1,234"},     {"1234567.25", "1,234,567.25"}, {"1.234E+05", "1.234E+05"},
      {"12345E+05", "12,345E+05"}, {"-INF", "-INF"},    {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(InsertThousandsSeparators(in), out) << in;
  EXPECT_EQ(FormatNumber(DecForm{3, 0}, 1234), "1,234");
  EXPECT_EQ(FormatNumberPlain(DecForm{3, 0}, 1234), "1234");
  // FormatNumberPlain leaves out the groups for one text, and the shared flag must still be on
  // when it returns.
  EXPECT_TRUE(ActiveFormatInfo.DoThousandsSeparator);
  EXPECT_EQ(FormatNumber(DecForm{6, 1}, 1234.5L), "1234:30");  // time has no groups
  ActiveFormatInfo.DoThousandsSeparator = false;
  EXPECT_EQ(InsertThousandsSeparators("1234567"), "1234567");
  // Removal works with grouping switched off and does not ask whether the marks stand at multiples
  // of three.
  EXPECT_EQ(RemoveThousandsSeparators("1,234,5"), "12345");
}

// With a decimal comma the point becomes the group mark. So "1.235" below is the number 1235,
// which is 1234.5 rounded to four digits. ToLocalDecimal changes just the first point it meets.
TEST_F(NumberFormatTest, DecimalComma) {
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatNumber(DecForm{3, 0}, 0.5L), "0,5");
  EXPECT_EQ(FormatNumber(DecForm{0, 2}, 1234.5L), "1,23E+03");
  EXPECT_EQ(FormatNumber(DecForm{5, 3}, 15000), "15,00E3");
  ActiveFormatInfo.DoThousandsSeparator = true;
  EXPECT_EQ(FormatNumber(DecForm{3, 0}, 1234.5L), "1.235");
  EXPECT_EQ(FormatNumber(DecForm{1, 2}, 1234567.25L), "1.234.567,25");
  EXPECT_EQ(ToLocalDecimal("1.5.2"), "1,5.2");
  SetDecimalSeparator('.');
  EXPECT_EQ(ToLocalDecimal("1.5"), "1.5");
}

// The expected decimals follow 4 - ln|v|/2.3025, cut to a whole number and never below 0. For
// 123.456 that is 4 - 2.09 = 1.91, so 1; for 50000 it is -0.7, so 0. Zero has no logarithm and
// gets 2 decimals in the fixed style.
TEST_F(NumberFormatTest, ChoosesFormats) {
  struct Case { Extended value; Byte autoStyle; SmallInt autoDigits; Byte fixedStyle; SmallInt fixedDigits; };
  const Case cases[] = {
      {0, 1, 2, 1, 2},
      {123.456L, 1, 1, 1, 1},
      {5E-7L, 0, 3, 1, 5},  // 4 - ln(5E-7)/2.3025 = 10.3: fixed gives n+1
      {5E-9L, 0, 3, 0, 3},
      {2000000, 0, 3, 1, 0},
      {50000, 1, 0, 1, 0},
      {0.05L, 1, 5, 1, 5},
  };
  for (const auto& c : cases) {
    DecForm a, f;
    ChooseAutoFormat(a, 4, c.value);
    ChooseFixedFormat(f, 4, c.value);
    EXPECT_EQ(a.Style, c.autoStyle) << double(c.value);
    EXPECT_EQ(a.Digits, c.autoDigits) << double(c.value);
    EXPECT_EQ(f.Style, c.fixedStyle) << double(c.value);
    EXPECT_EQ(f.Digits, c.fixedDigits) << double(c.value);
  }
}

// Time fields add up as hours, minutes and seconds: "1:30:36" is 1 + 30/60 + 36/3600 = 1.51. The
// sign covers the whole time, so "-0:15" is -0.25 although its hours are zero. An exponent too
// small for the type reads as 0, one too large is refused.
TEST_F(NumberFormatTest, ParsesNumbersAndTimes) {
  struct Case { const char* text; Extended value; bool ok; };
  const Case cases[] = {
      {"2:30", 2.5L, true},
      {"1:30:36", 1.51L, true},
      {"12:00[hr]", 12, true},
      {"-1:30", -1.5L, true},
      {"-0:15", -0.25L, true},
      {"  1.5e3 ", 1500, true},
      {"-.5", -0.5L, true},
      {"+2.", 2, true},
      {"1,234.5", 1234.5L, true},
      {"1E-5000", 0, true},
      {"abc", 0, false},
      {"", 0, false},
      {"1.5x", 0, false},
      {"1E", 0, false},
      {"1E99999", 0, false},
      {"2:x", 0, false},
      {"a:30", 0, false},
      {"1:2:b", 0, false},
  };
  for (const auto& c : cases) {
    // Neither start value is a valid outcome, so a function that leaves pos alone fails the check.
    // On failure v is not looked at, because only pos tells whether it counts.
    Extended v = 99;
    Integer pos = -1;
    ParseNumberText(c.text, v, pos);
    EXPECT_EQ(pos == 0, c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(double(v), double(c.value), 1E-12) << c.text;
    }
  }
  Extended v = 0;
  Integer pos = 0;
  ParseNumberText("1.5x", v, pos);
  // For a plain number pos is the 1-based place of the first bad character. For times it is no
  // offset into the whole text: the "b" of "1:2:b" stands fifth, yet pos is 1.
  EXPECT_EQ(pos, 4);
  ParseNumberText("a:30", v, pos);
  EXPECT_EQ(pos, 2);
  ParseNumberText("1:2:b", v, pos);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(ErrorNo, 0);
}

// The values are whole quarters of an hour, so hours and minutes lose nothing and the round trip
// can be exact.
TEST_F(NumberFormatTest, FormattedTimeReadsBack) {
  for (Extended x : {1.5L, -0.25L, -2.75L, 13.25L}) {
    Extended v = 0;
    ASSERT_TRUE(TryParseNumber(FormatNumber(DecForm{6, 1}, x), v)) << double(x);
    EXPECT_NEAR(double(v), double(x), 1E-12);
  }
}

// A caller may therefore preset a default. ReadNumberFromText behaves differently and sets its
// value to 0 on failure.
TEST_F(NumberFormatTest, TryParseNumberKeepsValueOnFailure) {
  Extended v = 7;
  EXPECT_FALSE(TryParseNumber("x", v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(TryParseNumber("8", v));
  EXPECT_EQ(v, 8);
}

// Blanks are dropped even inside a number, and "inf" is taken in either case. A minus belongs at
// the start or after the exponent letter, so "1-2" is refused and not calculated. With a decimal
// comma, points are group marks: "1.234,5" is 1234.5.
TEST_F(NumberFormatTest, TextToValue) {
  bool ok = false;
  EXPECT_EQ(TextToValue("inf", ok), 1E+3999L);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToValue(" -Inf ", ok), -1E+3999L);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToValue("abc", ok), NotSet);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TextToValue(" 1 234.5 ", ok), 1234.5L);
  EXPECT_TRUE(ok);
  // Plain number texts, the compiler's everyday fare.
  EXPECT_EQ(TextToValue("400", ok), 400);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToValue("1e-12", ok), 1E-12L);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToValue("2.", ok), 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToValue("1E", ok), NotSet);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TextToValue("1-2", ok), NotSet);
  EXPECT_FALSE(ok);
  SetDecimalSeparator(',');
  EXPECT_EQ(TextToValue("5,", ok), 5);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextToValue("1.234,5", ok), 1234.5L);
  EXPECT_TRUE(ok);
}

TEST_F(NumberFormatTest, IntegerConversions) {
  Integer n = 5;
  EXPECT_TRUE(TryShortStrToInt("-42", n));
  EXPECT_EQ(n, -42);
  EXPECT_TRUE(TryShortStrToInt("2147483647", n));
  EXPECT_TRUE(TryShortStrToInt("-2147483648", n));
  EXPECT_EQ(n, std::numeric_limits<Integer>::min());
  for (const char* bad : {"", "-", "1.0", " 1", "2147483648", "1,000", "0x10"}) {
    // Set again for each text, so that an overwritten result shows at once.
    n = 5;
    EXPECT_FALSE(TryShortStrToInt(bad, n)) << bad;
    EXPECT_EQ(n, 5);
  }
  EXPECT_EQ(ShortStrToInt("x"), 0);
  ActiveFormatInfo.DoThousandsSeparator = true;
  EXPECT_EQ(ShortStrToInt("1,000"), 1000);

  bool ok = false;
  // TextToInt accepts decimals and rounds halves upwards, so 2.5 gives 3 but -2.5 gives -2. Values
  // beyond the Integer range fail with 0.
  TextToInt("2.5", n, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, 3);
  TextToInt("-2.5", n, ok);
  EXPECT_EQ(n, -2);
  TextToInt("1E20", n, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(n, 0);
  TextToInt("q", n, ok);
  EXPECT_FALSE(ok);

  // The second argument limits the characters, sign included, and simply cuts off the rest: the
  // result is no longer the same number.
  EXPECT_EQ(IntToShortStr(-12345, 3), "-12");
  EXPECT_EQ(IntToShortStr(7, 10), "7");
  EXPECT_EQ(IntToWideStr(-5), L"-5");
}

// Group marks go only when the text as a whole is a number. The comma in "f(1,2)" separates
// arguments and must stay.
TEST_F(NumberFormatTest, CleanNumberText) {
  EXPECT_EQ(CleanNumberText("1,234.5E+3"), "1234.5E+3");
  EXPECT_EQ(CleanNumberText("f(1,2)"), "f(1,2)");
}

// Conversion runs from the document's notation to the current setting. Towards the comma, a
// decimal point becomes a comma, the comma between arguments a semicolon, and the semicolon
// between statements a colon; the other direction undoes this.
TEST_F(NumberFormatTest, ConvertsModelTextBetweenNotations) {
  SetDecimalSeparator(',');
  std::string text = "f(1.5, x); y=2";
  ConvertDecimalSeparators(text);
  EXPECT_EQ(text, "f(1,5; x): y=2");

  SetDecimalSeparator('.');
  DocumentDecimalSeparator = ',';
  // The comma in "x,y" follows a letter, so it is no decimal comma and stays. Converting also
  // trims blanks and the line end, whereas the case of equal notations further down keeps its
  // blanks.
  text = "  f(1,5; x,y): y=2,5E-3 \r\n";
  ConvertDecimalSeparators(text);
  EXPECT_EQ(text, "f(1.5, x,y); y=2.5E-3");

  // Nothing happens when the notations agree.
  DocumentDecimalSeparator = '.';
  text = " a=1,5; ";
  ConvertDecimalSeparators(text);
  EXPECT_EQ(text, " a=1,5; ");
}

// Positions count from 1. The comma is decimal when a digit or the start of the text precedes it
// and a digit, an E or the end follows it.
TEST_F(NumberFormatTest, DecimalCommaPosition) {
  EXPECT_TRUE(IsDecimalCommaAt(2, "1,5"));
  EXPECT_TRUE(IsDecimalCommaAt(2, "1,E"));
  EXPECT_TRUE(IsDecimalCommaAt(1, ",5"));
  EXPECT_TRUE(IsDecimalCommaAt(2, "1,"));
  EXPECT_FALSE(IsDecimalCommaAt(2, "x,5"));
  EXPECT_FALSE(IsDecimalCommaAt(2, "1, "));
}

// The kind selects the check against the bounds 0 and 10. Kind 3 accepts the upper bound itself
// and kind 65 refuses it, kinds 1 and 5 refuse 0, and kind 7 lets 99 through.
TEST_F(NumberFormatTest, ReadsCheckedEntries) {
  struct Case { const char* text; Integer kind; bool ok; };
  const Case cases[] = {
      {"5", 1, true},   {"0", 1, false},  {"0", 2, true},   {"10", 3, true},
      {"11", 6, false}, {"11", 4, false}, {"0", 5, false},  {"10", 65, false},
      {"0", 65, true},  {"99", 7, true},  {"5", -1, false}, {"", 0, false},
      {"x", 0, false},  {"1:30", 2, true},
  };
  for (const auto& c : cases) {
    Extended v = 42;
    EXPECT_EQ(ReadNumberFromText(c.text, c.kind, 0, 10, v), c.ok) << c.text << " kind " << c.kind;
    if (!c.ok) {
      EXPECT_EQ(v, 0);
    }
  }
}

// Decimal texts of every length of mantissa and a range of exponents read
// exactly as the platform's correctly rounded conversion reads them.
TEST_F(NumberFormatTest, DecimalTextsReadAsThePlatformReadsThem) {
  // A fixed seed gives the same texts in every run, so a failing one can be found again.
  std::mt19937_64 random(20261213);
  for (int k = 0; k < 60000; ++k) {
    std::string text;
    const int digits = 1 + static_cast<int>(random() % 26);
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
    // The point goes after at least one digit and may land at the very end, where the next line
    // adds a zero.
    if (random() % 2) text.insert(1 + random() % digits, ".");
    if (text.back() == '.') text += '0';
    if (random() % 3) {
      // One exponent in four is drawn from -5000 to 5000, which reaches past both ends of the
      // type's range.
      const long range = random() % 4 == 0 ? 5000 : 40;
      text += random() % 2 ? 'E' : 'e';
      text += std::to_string(static_cast<long>(random() % (2 * range + 1)) - range);
    }
    Extended expected = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
    // The library reports overflow and underflow as errors and then leaves no value to compare
    // with.
    if (r.ec != std::errc()) continue;
    bool ok = false;
    Extended got = TextToValue(text, ok);
    ASSERT_TRUE(ok) << text;
    // An extended value has 10 meaningful bytes and the rest of its storage is padding, so a
    // longer comparison could fail at random. Comparing bytes also tells -0 from 0, which == does
    // not.
    ASSERT_EQ(std::memcmp(&got, &expected, 10), 0) << text;
    got = TextToValue("-" + text, ok);
    expected = -expected;
    ASSERT_EQ(std::memcmp(&got, &expected, 10), 0) << "-" << text;
  }
}

}  // namespace

namespace {

// The 18 significant digits as the library's exact conversion gives them.
bool LibraryDigits(Extended x, unsigned long long& digits, int& exponent) {
  char buf[64];
  // One digit before the point and 17 after it make 18. For 0.1 the text is
  // "1.00000000000000000e-01", which gives the digits 100000000000000000 and the exponent -1. The
  // sign is dropped, since the digits are compared as a magnitude.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
  std::string text(buf, r.ptr);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  if (!mantissa.empty() && mantissa[0] == '-') mantissa.erase(0, 1);
  digits = std::stoull(mantissa);
  exponent = std::stoi(text.substr(e + 1));
  return true;
}

}  // namespace

// The integer reckoning of the digits every number text starts from gives
// the library's exact conversion, ties and carries included, or stands back.
TEST(SignificantDecimalDigits, SameAsTheLibrarysExactConversion) {
  std::mt19937_64 random(47);
  std::vector<Extended> values = {1, 0.1L, 0.01L, 0.5L, 300, 400, 1E17L, 9.99999999999999999E16L, 0.0004L, 1E-12L, 1E-21L,
                                  99999999999999999.5L, 123456789012345678.5L, 123456789012345677.5L,
                                  0.0099999999999999999L, 2.5L, 1E-3L, 1E18L, 1E300L, 1E-300L};
  for (int i = 0; i < 100000; ++i) {
    // Random mantissas at magnitudes around and beyond the range, exact halves
    // of large integers (ties), and short decimals.
    const Extended mantissa = std::ldexp(static_cast<Extended>(random() | (1ULL << 63)), -64);
    values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 160) - 100));
    // An 18-digit integer plus a half lies exactly between two 18-digit results. It needs at most
    // 61 bits, so the sum is exact in the 64-bit mantissa.
    values.push_back(static_cast<Extended>(random() % 900000000000000000ULL + 100000000000000000ULL) + 0.5L);
    values.push_back(static_cast<Extended>(random() % 1000000) / 1000);
    // A tie below 1: (2q + 1)/2 * 10^-j with 5^j dividing 2q + 1 is t / 2^(j+1).
    const int j = 1 + static_cast<int>(random() % 8);
    unsigned long long five = 1;
    for (int i = 0; i < j; ++i) five *= 5;
    // The last bit is set because 5^j t has to be the odd number 2q + 1, and the range gives q its
    // 18 digits. With j = 1, t = 40000000000000001 yields 10000000000000000.25, halfway between
    // two 18-digit decimals.
    const unsigned long long t = (200000000000000000ULL / five + random() % (1800000000000000000ULL / five)) | 1;
    values.push_back(std::ldexp(static_cast<Extended>(t), -(j + 1)));
  }
  int taken = 0;
  for (const Extended v : values)
    for (const Extended x : {v, -v}) {
      unsigned long long digits = 0, expected = 0;
      int exponent = 0, expectedExponent = 0;
      if (!SignificantDecimalDigits(x, digits, exponent)) {
        // Standing back is allowed only outside 1E-20 to 1E16; otherwise a function that always
        // refuses would pass.
        EXPECT_FALSE(std::fabs(x) > 1E-20L && std::fabs(x) < 1E16L) << "stood back at " << static_cast<double>(x);
        continue;
      }
      ++taken;
      LibraryDigits(x, expected, expectedExponent);
      ASSERT_EQ(digits, expected) << static_cast<double>(x);
      ASSERT_EQ(exponent, expectedExponent) << static_cast<double>(x);
    }
  // Guards against a test that compares hardly anything: four values a round, in both signs, make
  // about 800000 tries.
  EXPECT_GT(taken, 300000);
  unsigned long long digits = 0;
  int exponent = 0;
  for (const Extended x : {Extended(0), std::numeric_limits<Extended>::infinity(), std::numeric_limits<Extended>::quiet_NaN()})
    EXPECT_FALSE(SignificantDecimalDigits(x, digits, exponent));
}

// The formats and the plot axes take their powers of ten from here: the
// C library reads "1e<n>" as exactly these, on every processor, from
// the exact table through the divisions to the ends of the range.
TEST(PowersOfTen, EveryPowerIsTheCorrectlyRoundedDecimal) {
  // Repeated multiplication is exact as long as 5^n fits the 64-bit mantissa, which holds up to n
  // = 27, so the table can be compared with ==.
  Extended p = 1;
  for (int n = 0; n <= ExactPowers; ++n, p *= 10) EXPECT_EQ(PowersOfTen[n], p) << n;
  for (const Integer n : {-4951, -4950, -4932, -1000, -65, -64, -28, -27, -26, -5, -1, 0, 1, 27, 28, 29, 64, 65,
                          300, 1000, 4931, 4932}) {
    const Extended read = std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
    EXPECT_EQ(PowerOfTenValue(n), read) << n;
  }
  EXPECT_EQ(PowerOfTenValue(-1), 0.1L);
  EXPECT_EQ(PowerOfTenValue(-4952), 0);
  EXPECT_EQ(PowerOfTenValue(4933), std::numeric_limits<Extended>::infinity());
  // The smallest Integer has no positive counterpart, so simply negating n would overflow here.
  EXPECT_EQ(PowerOfTenValue(std::numeric_limits<Integer>::min()), 0);
  EXPECT_EQ(PowerOfTenValue(std::numeric_limits<Integer>::max()), std::numeric_limits<Extended>::infinity());
}

// A value without digits (a plot's unset limit, a fuzzed file's infinity)
// takes no decimals of its own, whatever the count of digits asked for.
TEST(ChooseFormat, ValuesWithoutDigitsTakeNoDecimals) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  // The large counts would not fit a 16-bit number, so a digit count taken over unchecked would
  // show up as something other than 0.
  for (const Integer digits : {0, 4, 40000, std::numeric_limits<Integer>::max()})
    for (const Extended v : {inf, -inf, std::numeric_limits<Extended>::quiet_NaN()}) {
      DecForm fixed, automatic;
      ChooseFixedFormat(fixed, digits, v);
      EXPECT_EQ(fixed.Style, 1) << digits;
      EXPECT_EQ(fixed.Digits, 0) << digits;
      ChooseAutoFormat(automatic, digits, v);
      // Infinity lies beyond the bound where the automatic style turns exponential. NaN lies on
      // neither side of any bound and stays fixed.
      EXPECT_EQ(automatic.Style, std::isnan(v) ? 1 : 0) << digits;
    }
}
