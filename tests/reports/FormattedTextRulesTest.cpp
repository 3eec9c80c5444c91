// The device-free text rules of the formatted equations: base sizes, the
// font a style code selects, the number and units texts, and the name
// decorations.
#include <gtest/gtest.h>

#include <string>

#include "core/Globals.h"
#include "core/Separators.h"
#include "reports/formatted/FormattedNames.h"
#include "reports/formatted/FormattedTextRules.h"

using namespace formatted;

namespace {

// The marks are held as strings because adding a single char to a literal such as "m" would move
// the pointer and not join text.
const std::string Sup(1, MarkSuperStart);
const std::string SupEnd(1, MarkSuperEnd);

}  // namespace

// The sizes go through two steps, setting to points and points to pixels, and the screen rows
// check them together.
TEST(FormattedTextRules, BaseFontSizesFollowTheSettings) {
  struct Case {
    Integer Setting, Pixels;
  } screen[] = {{0, 13}, {1, 12}, {3, 16}, {4, 18}, {5, 21}, {6, 24}};
  // The second argument is the current size, used only for an unknown setting. With 99 a wrong
  // fall back would give a pixel count far from the expected one.
  for (const Case& c : screen) EXPECT_EQ(FontPixelsOfPoints(ScreenFontPoints(c.Setting, 99)), c.Pixels) << c.Setting;
  EXPECT_EQ(ScreenFontPoints(7, 11), 11) << "an unknown screen setting keeps the current size";
  EXPECT_EQ(PrintFontPoints(1), 8);
  EXPECT_EQ(PrintFontPoints(6), 14);
  // A print setting outside the known ones falls back to 9 points, whereas the screen rule keeps
  // the current size.
  EXPECT_EQ(PrintFontPoints(-1), 9);
  // The pixel size is capped, so a very large point size ends at MaxFontSize.
  EXPECT_EQ(FontPixelsOfPoints(72), MaxFontSize);
}

// Sizes are held between 6 and 28: 5 becomes 6, 30 becomes 28 and 13 passes unchanged. Style 1 is
// bold, 2 italic, 5 symbol and 55 bold symbol.
TEST(FormattedTextRules, TextSizeStyleClampsAndPicksTheFont) {
  EXPECT_EQ(TextSizeStyle(5, 0).Size, 6);
  EXPECT_EQ(TextSizeStyle(30, 0).Size, 28);
  EXPECT_EQ(TextSizeStyle(13, 0).Size, 13);
  const FontChoice bold = TextSizeStyle(13, 1);
  EXPECT_TRUE(bold.Bold);
  EXPECT_FALSE(bold.Symbol);
  EXPECT_TRUE(TextSizeStyle(13, 2).Italic);
  const FontChoice greek = TextSizeStyle(13, 5);
  EXPECT_TRUE(greek.Symbol);
  EXPECT_FALSE(greek.Bold);
  const FontChoice greekBold = TextSizeStyle(13, 55);
  EXPECT_TRUE(greekBold.Symbol && greekBold.Bold);
  // Sharing one cache style would let a font made for one of the two be used for the other.
  EXPECT_NE(greekBold.CacheStyle, greek.CacheStyle) << "bold symbol has cache entries of its own";
  // Style 4 lies next to the symbol style 5 but must not select the symbol font. It sets
  // KeepStyle.
  const FontChoice label = TextSizeStyle(13, 4);
  EXPECT_FALSE(label.Symbol);
  EXPECT_TRUE(label.KeepStyle);
}

// Numbers show at most five significant digits, so 12345678 becomes 1.2346E7. Small size alone
// does not force an exponent: -2.5E-5 is written out as -0.000025, while 1.5E-7 keeps its power. A
// power of ten has no plus sign and no padding zeros.
TEST(FormattedTextRules, ConstantNumberText) {
  struct Case {
    Extended Value;
    const char* Text;
  } cases[] = {
      {15000000.0L, "1.5E7"}, {1.5E-7L, "1.5E-7"}, {-2.5E-5L, "-0.000025"},
      {0.25L, "0.25"},        {3.1416L, "3.1416"}, {12345678.0L, "1.2346E7"},
      {2.0E9L, "2E9"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted::FormatConstantForDisplay(c.Value), c.Text) << static_cast<double>(c.Value);
}

// The minus mark of the display text comes back as an ordinary hyphen, and a plus sign is dropped,
// so "2E+9" gives "9". A text without an E, or with nothing after it, is refused.
TEST(FormattedTextRules, ExponentNumbersSplitIntoMantissaAndPower) {
  std::string mantissa, exponent;
  ASSERT_TRUE(SplitExponentNumber(std::string("1.5E") + MarkMinusSign + "7", mantissa, exponent));
  EXPECT_EQ(mantissa, "1.5");
  EXPECT_EQ(exponent, "-7");
  ASSERT_TRUE(SplitExponentNumber("2E+9", mantissa, exponent));
  EXPECT_EQ(exponent, "9");
  EXPECT_FALSE(SplitExponentNumber("250", mantissa, exponent));
  EXPECT_FALSE(SplitExponentNumber("1.5E", mantissa, exponent));
}

// Digits are raised after "^" and also at the end of a unit, so the 2 of "kg-m2" is raised but
// that of "m2s" is not, as a letter follows. A hyphen is raised only in front of digits: "s-1" is
// a power, "kg-m" a product. Brackets round a plain number are dropped, those round a fraction
// stay.
TEST(FormattedTextRules, UnitsTextRaisesExponents) {
  // The setting is a global. It is kept and put back so that the test leaves it as it was.
  const bool saved = ActiveFormatInfo.ShowSubscripts;
  struct Case {
    const char* Units;
    std::string Shown;
  } cases[] = {
      {"m^2/s", "m" + Sup + "2" + SupEnd + "/s"},
      {"kg-m2", "kg-m" + Sup + "2" + SupEnd},
      {"m^(1/2)", "m" + Sup + "(1/2)" + SupEnd},
      {"m^(3)", "m" + Sup + "3" + SupEnd},
      {"[m2]", "m" + Sup + "2" + SupEnd},
      {"s-1", "s" + Sup + "-1" + SupEnd},
      {"kg-m", "kg-m"},
      {"m2s", "m2s"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted::FormatUnitsForDisplay(c.Units, true), c.Shown) << c.Units;
  EXPECT_EQ(formatted::FormatUnitsForDisplay("[kg-m2]", false), "kg-m2") << "without subscripts only the brackets go";
  ActiveFormatInfo.ShowSubscripts = saved;
}

TEST(FormattedTextRules, ConstantUnitsShowOhmAsOmegaInBlueBrackets) {
  const std::string shown = ConstantUnitsMarkup("ohm", true);
  // Only the W is in the symbol font. The leading blank and both brackets are in blue.
  EXPECT_EQ(shown, std::string{MarkBlueOn} + " [" + MarkSymbolOn + "W" + MarkSymbolOff + "]" + MarkBlueOff);
  // Without units there is no text at all, not an empty pair of brackets.
  EXPECT_EQ(ConstantUnitsMarkup("", true), "");
  EXPECT_EQ(ConstantUnitsMarkup("m2", true), std::string{MarkBlueOn} + " [m" + Sup + "2" + SupEnd + "]" + MarkBlueOff);
}

// The plus ending is recognised in either case, but only at the very end of the name, so "X|PLUSY"
// stays as it is. A closing "_@" is removed.
TEST(FormattedTextRules, NameDecorations) {
  EXPECT_EQ(NameTextToDraw("X|PLUS"), "X|+");
  EXPECT_EQ(NameTextToDraw("X|plus"), "X|+");
  EXPECT_EQ(NameTextToDraw("X_@"), "X");
  EXPECT_EQ(NameTextToDraw("X|PLUSY"), "X|PLUSY");

  // One dot stands midway between 10 and 20, at 15. The radius is a tenth of the font size times
  // the resolution over 96, rounded: 13 / 10 gives 1.
  const AccentDots one = DotAccentGeometry(false, 10, 20, 5, 13, 96);
  ASSERT_EQ(one.CentreX.size(), 1u);
  EXPECT_EQ(one.CentreX[0], 15);
  EXPECT_EQ(one.Radius, 1);
  const AccentDots two = DotAccentGeometry(true, 10, 20, 5, 24, 192);
  ASSERT_EQ(two.CentreX.size(), 2u);
  EXPECT_EQ(two.Radius, 5) << "round(2 * 24 / 10)";
  // With a radius of 5 the dots are 20 apart, at 5 and 25, so they reach beyond a narrow name on
  // both sides.
  EXPECT_EQ(two.CentreX[1] - two.CentreX[0], 4 * two.Radius);
  EXPECT_EQ(two.CentreX[0] + two.CentreX[1], 30) << "centred over the name";

  // The display form of X_dot carries one dot accent, X_ddot two, X|PLUS a raised plus.
  const NameLayout dot = LayoutDisplayName("X\\.", 13, false, false, false, true, 15, 1, ',');
  ASSERT_EQ(dot.Accents.size(), 1u);
  EXPECT_EQ(dot.Accents[0].Kind, '.');
  ASSERT_EQ(dot.Runs.size(), 1u);
  EXPECT_EQ(dot.Runs[0].Text, "X");
  const NameLayout ddot = LayoutDisplayName("X\\:", 13, false, false, false, true, 15, 1, ',');
  ASSERT_EQ(ddot.Accents.size(), 1u);
  EXPECT_EQ(ddot.Accents[0].Kind, ':');
  const NameLayout plus = LayoutDisplayName("X|PLUS", 13, false, false, false, true, 15, 1, ',');
  ASSERT_EQ(plus.Runs.size(), 2u);
  EXPECT_EQ(plus.Runs[1].Text, "+");
  EXPECT_TRUE(plus.Runs[1].Raised);
  // Offsets grow downwards: a raised run has a negative Dy, a subscript a positive one.
  EXPECT_LT(plus.Runs[1].Dy, 0) << "raised above the base line";
  EXPECT_LT(plus.Runs[1].Size, 13);
}

// The underscore only splits the name and is not drawn. The subscript run is smaller, 10 for a
// name of size 13.
TEST(FormattedTextRules, NameSubscriptsSplitIntoRuns) {
  const NameLayout t1 = LayoutDisplayName("T_1", 13, false, false, false, true, 15, 1, ',');
  ASSERT_EQ(t1.Runs.size(), 2u);
  EXPECT_EQ(t1.Runs[1].Text, "1");
  EXPECT_TRUE(t1.Runs[1].Subscript);
  EXPECT_GT(t1.Runs[1].Dy, 0);
  EXPECT_EQ(t1.Runs[1].Size, 10);
  // Subscripts off: one run at one size, the underscore drawn.
  const NameLayout plain = LayoutDisplayName("T_1", 13, false, false, false, false, 15, 1, ',');
  ASSERT_EQ(plain.Runs.size(), 1u);
  EXPECT_EQ(plain.Runs[0].Text, "T_1");
  // A second subscript part is joined by the list separator; a Greek first part uses the symbol font.
  const NameLayout two = LayoutDisplayName("X_a_b", 13, false, true, false, true, 15, 1, ';');
  ASSERT_GE(two.Runs.size(), 3u);
  EXPECT_TRUE(two.Runs[1].Symbol);
  EXPECT_EQ(two.Runs[1].Text, "a;");
  EXPECT_EQ(two.Runs[2].Text, "b");
  EXPECT_FALSE(two.Runs[2].Symbol);
}

// Names are found by call code, and for families by a second number for the member. An empty text
// means an unknown code. The known numbers have gaps: in family 233 members 5 and 9 have names but
// 6 has none, so a range check could not replace the lookup.
TEST(FormattedNames, FunctionAndPropertyNames) {
  EXPECT_EQ(PlainFunctionName(226), "log");
  EXPECT_EQ(PlainFunctionName(240), "tanh");
  EXPECT_EQ(PlainFunctionName(231), "");
  EXPECT_EQ(FamilyFunctionName(247, 15), "GAMMA");
  EXPECT_EQ(FamilyFunctionName(247, 7), "") << "a sub-code the compiler never makes is unknown";
  EXPECT_EQ(FamilyFunctionName(247, 36), "");
  EXPECT_EQ(FamilyFunctionName(249, 14), "K");
  EXPECT_EQ(FamilyFunctionName(249, 9), "");
  EXPECT_EQ(FamilyFunctionName(233, 9), "Print");
  EXPECT_EQ(FamilyFunctionName(233, 5), "Product");
  EXPECT_EQ(FamilyFunctionName(233, 6), "");
  EXPECT_EQ(FamilyFunctionName(200, 8), "Y_1");
  EXPECT_EQ(PropertyFunctionName(214, 2), "r");
  EXPECT_EQ(PropertyFunctionName(216, 8), "Cp");
  EXPECT_EQ(PropertyFunctionName(216, 14), "");
  EXPECT_EQ(PropertyFunctionName(223, 11), "MolarMass_soln");
  // Names such as "r" are letters of the symbol font, so the caller must ask here whether to
  // switch fonts.
  EXPECT_TRUE(PropertyNameIsGreek("r"));
  EXPECT_FALSE(PropertyNameIsGreek("h"));
  EXPECT_EQ(SubstancePropertyName(13), "NormalBoilingPt");
  EXPECT_EQ(IndependentVariableLetter(3), 'h');
  EXPECT_EQ(IndependentVariableLetter(102), 'C');
  // This lookup returns a single character, so unknown is 0 and not an empty text.
  EXPECT_EQ(IndependentVariableLetter(15), 0);
  EXPECT_EQ(InterpolateName(6), "Differentiate");
  EXPECT_EQ(TableStatisticName(101), "Probability");
  EXPECT_EQ(TableStatisticName(11), "");
}
