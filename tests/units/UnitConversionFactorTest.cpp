/*
 * Checks how a unit string such as ft^3/min becomes a factor and a set of dimension exponents, and
 * how two such strings become one conversion factor with its printed text. All but the formatting
 * cases run on the shipped units list, which the fixture loads afresh for each test. Errors travel
 * through the shared ErrorNo, and a conversion does nothing while it is set, so the tests clear it
 * before going on. SearchFromTail is shared too: it picks the end of the list from which a name is
 * looked up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "units/UnitConversionFactor.h"
#include "units/UnitsFixture.h"

namespace {

using UnitStrings = ShippedUnits;

// Index 1 is length, 2 mass, 3 time and 4 temperature, so {1, 3}, {3, -1} is a volume per time.
// Indexes not listed keep the value UnitDims starts with.
UnitDims Dims(std::initializer_list<std::pair<int, Extended>> items) {
  UnitDims d;
  for (auto [i, e] : items) d[i] = e;
  return d;
}

TEST_F(UnitStrings, ParsedFactorsAndDimensions) {
  struct Case {
    const char* text;
    Extended factor;
    UnitDims dims;
  };
  const Extended ft = 0.3048L;
  const Case cases[] = {
      {"kJ/kg-K", 1000, Dims({{1, 2}, {3, -2}, {4, -1}})},
      {"kJ/(kg-K)", 1000, Dims({{1, 2}, {3, -2}, {4, -1}})},
      {"kJ/kg*K", 1000, Dims({{1, 2}, {3, -2}, {4, -1}})},
      {"W/m^2-K", 1, Dims({{2, 1}, {3, -3}, {4, -1}})},
      {"ft^3/min", ft * ft * ft / 60, Dims({{1, 3}, {3, -1}})},
      {"(m/s)^2", 1, Dims({{1, 2}, {3, -2}})},
      {"m^(1/2)", 1, Dims({{1, 0.5L}})},
      {"m^(1/3)", 1, Dims({{1, 0.33333L}})},
      {"1/s", 1, Dims({{3, -1}})},
      {"kg-m-2", 1, Dims({{2, 1}, {1, -2}})},
      {"m2", 1, Dims({{1, 2}})},
      {"K^-1", 1, Dims({{4, -1}})},
      {"in.H2O", 249.08891L, Dims({{1, -1}, {2, 1}, {3, -2}})},
      {"mmH2O", 9.80665L, Dims({{1, -1}, {2, 1}, {3, -2}})},
      {"(ft/s)/(ft^3/lbm)", 0.45359237L / (ft * ft), Dims({{1, -2}, {2, 1}, {3, -1}})},
      {"kgs", 1, Dims({{2, 1}})},
      {"", 1, UnitDims()},
      {"m {a comment}", 1, Dims({{1, 1}})},
      {"m-kg-s-m-kg-s-m-kg-s-m-kg-s-kg-kg", 1, Dims({{1, 4}, {2, 5}, {3, 4}})},  // first 30 characters
  };
  // What follows a slash divides, so in kJ/kg-K both kg and K go below the line and the mass
  // cancels out. The longest text is cut after four "m-kg-s-" runs (28 characters) and one more
  // "kg", which gives mass the exponent 5 where the whole text would give 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorState();
    UnitDims d;
    Extended f = ParseUnitString(c.text, d);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(static_cast<double>(f), static_cast<double>(c.factor), 1E-12 * static_cast<double>(c.factor));
    // The tolerance is tight enough to tell 0.33333 from 1/3: the exponent of m^(1/3) has to be
    // the five-digit value.
    for (int i = 1; i <= 9; ++i) EXPECT_NEAR(static_cast<double>(d[i]), static_cast<double>(c.dims[i]), 1E-15) << i;
  }
}

TEST_F(UnitStrings, MalformedStringsSetTheirMessages) {
  struct Case {
    const char* text;
    Integer error;
    const char* message;
  };
  const Case cases[] = {
      {"10/s", 349, "10/s is not a recognized unit specification."},
      {"a/b/c", 348, nullptr},
      {"m/s/s", 348, nullptr},
      {"(m/s", 351, nullptr},
      {"m^(x)", 3, nullptr},
      {"furlongz", 346, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorState();
    UnitDims d;
    ParseUnitString(c.text, d);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.message) EXPECT_EQ(GetMessageText(ErrorNo), c.message);
  }
  // (a/b)/(c/d) passes the division count; the names then are unknown.
  ClearErrorState();
  UnitDims d;
  ParseUnitString("(m/s)/(kg/J)", d);
  EXPECT_EQ(ErrorNo, 0);
}

// The factor is that of the first string over that of the second: m to ft is 1/0.3048 =
// 3.280839895, printed as 3.2808399.
TEST_F(UnitStrings, ConversionFactorsAndTheirTexts) {
  struct Case {
    const char* from;
    const char* to;
    Extended factor;
    const char* text;
  };
  const Case cases[] = {
      {"ft", "m", 0.3048L, "0.3048"},
      {"m", "ft", 1 / 0.3048L, "3.2808399"},
      {"psi", "kPa", 6.89475729316836L, "6.89475729"},
      {"kJ/kg-K", "Btu/lb_m-R", 1 / 4.1868L, "0.238845897"},
      {"[kJ]", "'J'", 1000, "1000"},
      {"deg", "-", 3.14159265358979323846L / 180, "0.017453293"},
      {"minute", "rad", 3.14159265358979323846L / 10800, "2.90888E-04"},
      {"ft^3/min", "m^3/s", 4.719474432E-4L, "4.71947E-04"},
      {"kWh", "J", 3600000, "3.6E06"},
      {"mm", "km", 1E-6L, "1E-06"},
      {"acre", "ft^2", 43560, "43560"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    ClearErrorState();
    // A conversion may flip the direction and leave it flipped; without this reset a case would
    // depend on the one before it.
    SearchFromTail = false;
    Extended f = 0;
    String255 text;
    GetConversionFactor(c.from, c.to, f, text);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(static_cast<double>(f), static_cast<double>(c.factor), 1E-14 * static_cast<double>(c.factor));
    EXPECT_EQ(text.str(), c.text);
  }
}

TEST_F(UnitStrings, AmbiguousNamesFlipTheSearchDirection) {
  Extended f = 0;
  String255 text;
  GetConversionFactor("ton", "kW", f, text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(f), 3.5168528420666667, 1E-12);
  EXPECT_TRUE(SearchFromTail);
  // This call starts from the tail, where ton is a power and cannot become kg, so the search turns
  // back to the head and finds the mass.
  GetConversionFactor("ton", "kg", f, text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(f), 907.18474, 1E-9);
  EXPECT_FALSE(SearchFromTail);
}

TEST_F(UnitStrings, DifferentDimensionsAreInconsistent) {
  // The presets 5 and "x" tell the two outcomes apart: a mismatch overwrites both outputs with 1,
  // a pending error leaves them as they are.
  Extended f = 5;
  String255 text = "x";
  GetConversionFactor("m", "kg", f, text);
  EXPECT_EQ(ErrorNo, 352);
  EXPECT_EQ(ErrorHelpContext, 181);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(text.str(), "1");
  EXPECT_EQ(GetMessageText(352), "Inconsistent units. m has dimensions of (L) and kg has dimensions of (M).");

  // Nothing happens while an error is set.
  f = 5;
  text = "x";
  GetConversionFactor("ft", "m", f, text);
  EXPECT_EQ(f, 5);
  EXPECT_EQ(text.str(), "x");

  ClearErrorState();
  GetConversionFactor("'m", "ft", f, text);
  EXPECT_EQ(ErrorNo, 343);
}

TEST(UnitTexts, FactorAndDimensionTexts) {
  EXPECT_EQ(FormatFactor(1000), "1000");
  EXPECT_EQ(FormatFactor(0.3048L), "0.3048");
  EXPECT_EQ(FormatFactor(1), "1");
  EXPECT_EQ(FormatFactor(3600000), "3.6E06");
  EXPECT_EQ(FormatDimensions(Dims({{1, 1}, {2, 1}, {3, -2}})), "(L-M/T^2)");
  EXPECT_EQ(FormatDimensions(UnitDims()), "()");
  EXPECT_EQ(FormatDimensions(Dims({{1, -1}})), "(/L)");
}

}  // namespace
