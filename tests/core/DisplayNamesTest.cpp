/*
 * Checks how names, units, colours, fonts and plot shapes are turned into what is drawn. A raw
 * name becomes a short marked-up form with symbol-font letters, and from there other calls measure
 * it, map it to Unicode or prepare it for an entry field. Those tests depend on the subscript
 * option and the separators, so they run in a fixture that sets and restores both. The colour,
 * font and geometry tests mostly pass values in and compare results, and use plain TEST; numbers
 * in them are worked out by hand from the inputs.
 */
#include "core/DisplayNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Separators.h"
#include "core/Settings.h"

// Runs with subscripts shown and the "." separators; restores both.
class DisplayNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ActiveFormatInfo;
    ActiveFormatInfo.ShowSubscripts = true;
    SetDecimalSeparator('.');
  }
  // Character width and line height are put back as well, because the width test changes them
  // through SetCharMetrics and directly.
  void TearDown() override {
    ActiveFormatInfo = saved_;
    SetDecimalSeparator('.');
    ScreenCharWidth = 7;
    ScreenLineHeight = 16;
  }
  FormatInfoRec saved_;
};

namespace {

// The flag starts out true so that a false result proves the function wrote it. The name is taken
// by value because the formatting works in place.
std::string Display(std::string name, bool* greek = nullptr, int maxLength = 255) {
  Boolean flag = true;
  FormatNameForDisplay(name, maxLength, flag);
  if (greek) *greek = flag;
  return name;
}

struct NameCase {
  const char* Raw;
  std::string Shown;
  bool Greek;
};

// The infinity sign as one byte in the symbol font's coding. Being at namespace scope, it outlives
// the table below that keeps a pointer to its characters.
const std::string Inf(1, '\xA5');

}  // namespace

TEST_F(DisplayNamesTest, FormatNameForDisplayTable) {
  // In C++ source "\\." is a backslash and a dot, the mark for an accent over the character before
  // it. All capitals choose the capital Greek letter where there is one, while mixed case such as
  // Omega gives the small one. Delta may run straight into further letters and is then split off
  // with "_@"; omegas shows that other names must end at a delimiter.
  const std::vector<NameCase> cases = {
      {"alpha", "a", true},
      {"ALPHA", "a", true},  // no capital form of its own
      {"DELTA", "D_@", true},
      {"delta", "d_@", true},
      {"Delta", "d_@", true},
      {"DELTAT", "D_@T", true},
      {"deltaP_dot", "d_@P_dot", true},  // suffix marks only follow a split base
      {"DELTA_T", "D_T", true},
      {"Omega_dot", "w\\.", true},
      {"OMEGA", "W", true},
      {"T_1", "T_1", false},
      {"x|PLUS", "x|+", false},
      {"x|minus", "x|-", false},
      {"x|STAR", "x*", false},
      {"q_infinity", "q_" + Inf, false},
      {"x_INFINITY_2", "x_" + Inf + "_2", false},
      {"PI", "PI", false},
      {"OMICRON", "OMICRON", false},
      {"x_dotx", "x_dotx", false},
      {"x_dot_2", "x\\._2", false},
      {"x_DDOT", "x\\:", false},
      {"x_bar", "x\\_", false},
      {"x_tilde", "x\\~", false},
      {"x_hat|2", "x\\^|2", false},
      {"v_dot+w", "v\\.+w", false},
      {"eta", "h", true},
      {"ETA_1", "h_1", true},
      {"THETA", "Q", true},
      {"theta_bar", "q\\_", true},
      {"JTHETA", "J", true},
      {"PHI", "F", true},
      {"psi", "y", true},
      {"PSI", "Y", true},
      {"Sigma", "s", true},
      {"XI", "X", true},
      {"zeta", "z", true},
      {"MU|2", "m|2", true},
      {"X", "X", false},
      {"omegas", "omegas", false},
      {"_x", "_x", false},
      {Inf.c_str(), Inf, true},
  };
  for (const NameCase& c : cases) {
    bool greek = false;
    EXPECT_EQ(Display(c.Raw, &greek), c.Shown) << c.Raw;
    EXPECT_EQ(greek, c.Greek) << c.Raw;
  }
}

TEST_F(DisplayNamesTest, FormatNameForDisplayCutsAndHonoursTheOption) {
  // The limit applies to the finished text: alpha_dot_2 becomes a five-character form and its
  // first three remain. Cutting the raw name first would have left "alp".
  EXPECT_EQ(Display("alpha_dot_2", nullptr, 3), "a\\.");
  String255 s("DELTAT");
  Boolean greek = false;
  FormatNameForDisplay(s, 30, greek);
  EXPECT_EQ(s, "D_@T");
  EXPECT_TRUE(greek);

  // With the option off the text comes back untouched, and the Greek flag is actively cleared, not
  // left as it was.
  ActiveFormatInfo.ShowSubscripts = false;
  for (const char* raw : {"alpha", "DELTA", "x_dot", "q_infinity"}) {
    bool g = true;
    EXPECT_EQ(Display(raw, &g), raw);
    EXPECT_FALSE(g);
  }
  // Text left alone keeps characters outside cp1252.
  std::u16string w = u"alpha\u4e2d";
  // The flag is still true from the call on DELTAT above, so the expectation after this also
  // proves that the wide version clears it.
  FormatNameForDisplayW(w, greek);
  EXPECT_EQ(w, u"alpha\u4e2d");
  EXPECT_FALSE(greek);
}

TEST_F(DisplayNamesTest, FormatNameForDisplayWideGoesThroughTheShortForm) {
  std::u16string w = u"Omega_dot";
  Boolean greek = false;
  FormatNameForDisplayW(w, greek);
  EXPECT_EQ(w, u"w\\.");
  EXPECT_TRUE(greek);
}

TEST_F(DisplayNamesTest, KeywordNeedsADelimiterUnderTheCommaSeparator) {
  // The delimiters that may end a keyword follow the decimal separator: with a decimal comma the
  // semicolon ends x_dot, and the comma no longer does.
  SetDecimalSeparator(',');
  EXPECT_EQ(Display("x_dot;y"), "x\\.;y");
  EXPECT_EQ(Display("x_dot,y"), "x_dot,y");  // "," is the decimal mark now
}

TEST_F(DisplayNamesTest, ReplacePrimeSuffixes) {
  struct Case {
    const char* Raw;
    const char* Shown;
  };
  const Case cases[] = {
      {"x_prime", "x'"},
      {"x_DPRIME", "x''"},
      {"x_tprime", "x'''"},
      {"x_prime+y_dprime", "x'+y''"},
      {"x_prime[2]", "x_prime[2]"},  // an array element keeps its suffix
      {"x_primes", "x_primes"},
      {"x_prime_1", "x_prime_1"},    // "_" is no delimiter
  };
  for (const Case& c : cases) {
    std::string s = c.Raw;
    ReplacePrimeSuffixes(s, 255);
    EXPECT_EQ(s, c.Shown) << c.Raw;
  }
  String255 s("abc_prime");
  // With room for three characters the name fills the limit and the prime mark is left off.
  ReplacePrimeSuffixes(s, 3);
  EXPECT_EQ(s, "abc");
}

TEST_F(DisplayNamesTest, NameDisplayWidthSkipsMarkupOutsideQuotes) {
  // Ten pixels per character make the expected widths readable as character counts times ten. In
  // the quoted example the two quotes, a, _, b and the final c count, six in all, while the
  // underscore outside the quotes does not.
  ScreenCharWidth = 10;
  EXPECT_EQ(NameDisplayWidth("x_1"), 20);
  EXPECT_EQ(NameDisplayWidth("x_\\."), 20);       // "_" and "\" skipped, "." counts
  EXPECT_EQ(NameDisplayWidth("D_@T"), 20);
  EXPECT_EQ(NameDisplayWidth("_x"), 20);          // the first character always counts
  EXPECT_EQ(NameDisplayWidth("'a_b'_c"), 60);     // the quoted "_" counts
  EXPECT_EQ(NameDisplayWidth(""), 0);
  ActiveFormatInfo.ShowSubscripts = false;
  // With subscripts off the markup characters are shown as they are, so all four count.
  EXPECT_EQ(NameDisplayWidth("x_\\."), 40);

  // Metrics are scaled from 96 to the given pixels per inch: 8 * 120 / 96 = 10 and 20 * 120 / 96 =
  // 25.
  SetCharMetrics(8, 20, 120);
  EXPECT_EQ(ScreenCharWidth, 10);
  EXPECT_EQ(ScreenLineHeight, 25);
}

TEST(DisplayNamesSymbols, SymbolLettersMapToUnicodeGreek) {
  EXPECT_EQ(SymbolCharToUnicode('a'), U'\u03B1');
  EXPECT_EQ(SymbolCharToUnicode('D'), U'\u0394');
  EXPECT_EQ(SymbolCharToUnicode('d'), U'\u03B4');
  EXPECT_EQ(SymbolCharToUnicode('w'), U'\u03C9');
  EXPECT_EQ(SymbolCharToUnicode('W'), U'\u03A9');
  EXPECT_EQ(SymbolCharToUnicode('q'), U'\u03B8');
  EXPECT_EQ(SymbolCharToUnicode('h'), U'\u03B7');
  EXPECT_EQ(SymbolCharToUnicode('\xA5'), U'\u221E');
  EXPECT_EQ(SymbolCharToUnicode('1'), U'1');
  EXPECT_EQ(SymbolTextToUtf16("Dp\xA5"), u"\u0394\u03C0\u221E");
  // Every letter a Greek name can give is a Greek letter in Unicode.
  for (int no = 1; no <= 26; ++no) {
    // Letter numbers without a Greek name are passed over. For the rest, 96 + no and 64 + no give
    // the small and capital Latin letter, and the result must lie in Unicode's Greek block; a
    // capital is checked only where the letter is said to have one.
    if (GreekLetterName(no).empty()) continue;
    char32_t small = SymbolCharToUnicode(static_cast<char>(96 + no));
    EXPECT_TRUE(small >= 0x0370 && small <= 0x03FF) << no;
    if (GreekLetterHasCapital(no)) {
      char32_t cap = SymbolCharToUnicode(static_cast<char>(64 + no));
      EXPECT_TRUE(cap >= 0x0370 && cap <= 0x03FF) << no;
    }
  }
}

TEST(DisplayNamesColors, ColorNumbersInBlueGreenRedOrder) {
  // Hex digits read blue, green, red from the left, so 0xFF0000 is blue and 0x0000FF is red. Both
  // 0 and 17 are black, as is a negative number.
  const TColor expected[18] = {0x000000, 0xFF0000, 0x0000FF, 0x008000, 0x800080, 0x000080,
                               0x00FFFF, 0x00FF00, 0x008080, 0xFFFF00, 0x808080, 0xFF00FF,
                               0x800000, 0x808000, 0xC0C0C0, 0x4080FF, 0xFFFFFF, 0x000000};
  for (int n = 0; n <= 17; ++n) {
    EXPECT_EQ(ColorOfIndex(n), expected[n]) << n;
    EXPECT_EQ(RGBOfColorIndex(n), expected[n]) << n;
  }
  EXPECT_EQ(ColorOfIndex(-1), clBlack);
  // 1 is blue, 2 red; 15 orange is red 255, green 128, blue 64.
  EXPECT_EQ(TColorToRgb(ColorOfIndex(1)), 0x0000FFu);
  EXPECT_EQ(TColorToRgb(ColorOfIndex(2)), 0xFF0000u);
  EXPECT_EQ(TColorRed(ColorOfIndex(15)), 255);
  EXPECT_EQ(TColorGreen(ColorOfIndex(15)), 128);
  EXPECT_EQ(TColorBlue(ColorOfIndex(15)), 64);

  // The three channels weigh differently: pure red gives 77, which is 0.3 * 255 = 76.5 rounded up,
  // and pure green gives 153, which is 0.6 * 255. White must come out as white, so the weights add
  // up to one.
  EXPECT_EQ(GrayLevelOfColor(MakeTColor(255, 0, 0)), MakeTColor(77, 77, 77));
  EXPECT_EQ(GrayLevelOfColor(MakeTColor(0, 255, 0)), MakeTColor(153, 153, 153));
  EXPECT_EQ(GrayLevelOfColor(clWhite), clWhite);
}

TEST(DisplayNamesColors, CustomColors) {
  // Emptied first because the list is a global that may already hold entries.
  CustomColors.clear();
  SetCustomColors();
  // These lines are not simply the numbered colours written out: D, for instance, is 408000 where
  // colour 3 is 008000, and M and N stand in the opposite order to colours 12 and 13.
  const std::vector<std::string> expected = {
      "ColorA=000000", "ColorB=FF0000", "ColorC=0000FF", "ColorD=408000",
      "ColorE=800080", "ColorF=004080", "ColorG=00FFFF", "ColorH=00FF00",
      "ColorI=008080", "ColorJ=FFFF80", "ColorK=808080", "ColorL=FF80FF",
      "ColorM=C0C0C0", "ColorN=800000", "ColorO=808040", "ColorP=4080FF"};
  EXPECT_EQ(CustomColors, expected);

  // Starts at a value that is none of the colours, so the comparison proves the parser stored its
  // result.
  TColor c = -1;
  ASSERT_TRUE(ParseCustomColorLine(CustomColors[1], c));
  EXPECT_EQ(c, ColorOfIndex(1));  // blue, as colour number 1
  ASSERT_TRUE(ParseCustomColorLine("ColorP=4080FF", c));
  EXPECT_EQ(c, ColorOfIndex(15));
  // The parser wants the exact prefix, one letter, and six hex digits. These lines break that in
  // turn: nothing at all, no digits, a digit that is not hex, one digit too many, a misspelt
  // prefix, and two letters.
  for (const char* bad : {"", "ColorA=", "ColorA=12345G", "ColorA=1234567", "ColourA=000000",
                          "ColorAB=00"})
    EXPECT_FALSE(ParseCustomColorLine(bad, c)) << bad;
}

TEST(DisplayNamesFonts, FontNumbersSizesAndSubstitutes) {
  const char* names[] = {"Arial",    "Arial",            "Times New Roman",   "Courier New",
                         "Symbol",   "Century SchoolBk", "Bookman Old Style", "MS Sans Serif",
                         "Symbol"};
  for (int n = 0; n <= 8; ++n) {
    // Preset so that a number without a font can be recognised: 9 leaves the name as it was
    // instead of clearing it.
    std::string name = "keep";
    FontNameOfIndex(n, name);
    EXPECT_EQ(name, names[n]) << n;
  }
  std::string name = "keep";
  FontNameOfIndex(9, name);
  EXPECT_EQ(name, "keep");

  // Windows faces map to metric-compatible Linux families, ignoring case, and a family without an
  // entry is returned unchanged.
  EXPECT_EQ(SubstituteFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(SubstituteFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(SubstituteFontFamily("COURIER NEW"), "Liberation Mono");
  EXPECT_EQ(SubstituteFontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(SubstituteFontFamily("DejaVu Sans"), "DejaVu Sans");
  EXPECT_TRUE(FontFaceIsSymbol("Symbol"));
  EXPECT_FALSE(FontFaceIsSymbol("Arial"));

  // 1 8, 3 10, 4 11, 5 12, 6 14, other 9 points, at 96 and 300 pixels per inch.
  const int sizes[] = {0, 1, 2, 3, 4, 5, 6, 7};
  // A height is points * pixels per inch / 72, rounded and made negative: 8 points at 96 is 10.67,
  // hence -11, and 9 points at 300 is 37.5, hence -38. In Windows font calls a negative height
  // means the character height without internal leading.
  const int at96[] = {-12, -11, -12, -13, -15, -16, -19, -12};
  const int at300[] = {-38, -33, -38, -42, -46, -50, -58, -38};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(FontHeightOfSizeIndex(sizes[i], 96), at96[i]) << sizes[i];
    EXPECT_EQ(FontHeightOfSizeIndex(sizes[i], 300), at300[i]) << sizes[i];
  }
}

TEST(DisplayNamesFonts, StyleBitsRoundTrip) {
  for (int bits = 0; bits < 8; ++bits) {
    SmallInt style = -1;
    // Bold is worth 1, italic 2 and underline 4, so the eight combinations are the numbers 0 to 7.
    // Encoding must overwrite the preset -1, and decoding must give back the same three flags.
    EncodeFontStyle(style, bits & 1, bits & 2, bits & 4);
    EXPECT_EQ(style, bits);
    Boolean b, i, u;
    DecodeFontStyle(style, b, i, u);
    EXPECT_EQ(b, (bits & 1) != 0);
    EXPECT_EQ(i, (bits & 2) != 0);
    EXPECT_EQ(u, (bits & 4) != 0);
  }
  // All three start as true, so the result shows that decoding the symbol style writes false into
  // them.
  Boolean b = true, i = true, u = true;
  DecodeFontStyle(SymbolFontStyle, b, i, u);
  EXPECT_FALSE(b || i || u);
}

TEST(DisplayNamesFonts, PlotFontSpec) {
  // Screen, scale 1: rounded height, colour of the number.
  PlotFontSpec s = ComputePlotFontSpec(2, 12, 1.0L, 0, 0, 2, 1, false, false, false);
  EXPECT_EQ(s.FaceName, "Times New Roman");
  EXPECT_EQ(s.Height, -12);
  EXPECT_EQ(s.Weight, 700);
  EXPECT_FALSE(s.TransparentBackground);
  EXPECT_EQ(s.TextColor, ColorOfIndex(2));

  // Printing without colour: 98 % height, transparent, black; vertical.
  s = ComputePlotFontSpec(1, 12, 2.0L, 0, 1, 2, 6, true, false, false);
  // 12 * 2 * 0.98 is 23.52 and gives -23, so the reduced height is cut off and not rounded. The
  // colour number 2 is ignored because printing was asked for without colour.
  EXPECT_EQ(s.Height, -23);
  EXPECT_TRUE(s.TransparentBackground);
  EXPECT_EQ(s.TextColor, clBlack);
  // Escapement counts tenths of a degree, so vertical text has 900 and an angle of 30 has 300
  // further down. Style 6 is italic 2 plus underline 4, without bold.
  EXPECT_EQ(s.Escapement, 900);
  EXPECT_TRUE(s.Italic && s.Underline && !s.Bold);

  // Style 8 asks for the plain symbol face; italic symbol text gets spacing.
  s = ComputePlotFontSpec(1, 10, 1.0L, 30, 2, 0, SymbolFontStyle, false, false, false);
  EXPECT_EQ(s.FaceName, "Symbol");
  EXPECT_EQ(s.Escapement, 300);
  EXPECT_FALSE(s.Bold || s.Italic || s.Underline);
  EXPECT_EQ(s.CharacterExtra, 0);
  // The extra spacing for italic symbol text follows the scale: 2 at a scale of 4.5, and still 1
  // at a scale of 1.
  s = ComputePlotFontSpec(8, 10, 4.5L, 0, 0, 0, 2, false, false, false);
  EXPECT_EQ(s.CharacterExtra, 2);
  s = ComputePlotFontSpec(8, 10, 1.0L, 0, 0, 0, 2, false, false, false);
  EXPECT_EQ(s.CharacterExtra, 1);

  // Canvas target: 98 %, no underline, white brush, colour with the option.
  s = ComputePlotFontSpec(0, 10, 1.0L, 0, 0, 3, 7, false, true, true);
  EXPECT_EQ(s.Height, -9);
  // Style 7 includes the underline bit, so it is the canvas target that drops the underline. The
  // height is 10 * 0.98 = 9.8, cut to 9.
  EXPECT_FALSE(s.Underline);
  EXPECT_TRUE(s.SolidWhiteBrush);
  EXPECT_FALSE(s.TransparentBackground);
  EXPECT_EQ(s.TextColor, ColorOfIndex(3));
}

TEST(DisplayNamesGeometry, SmallRectsHoldTheirRange) {
  SmallRect r;
  SetSmallRect(r, 1, 2, 3, 4);
  EXPECT_EQ(r, (SmallRect{1, 2, 3, 4}));
  OffsetSmallRect(r, 10, -20);
  EXPECT_EQ(r, (SmallRect{11, -18, 13, -16}));
  // Three of the four edges lie outside the 16-bit range. They must stop at 32767 or -32768, since
  // a plain conversion would wrap 40000 round to a negative edge; -5 fits and passes through.
  TRect big{-5, 40000, 70000, -40000};
  RectToSmallRect(big, r);
  EXPECT_EQ(r, (SmallRect{-5, 32767, 32767, -32768}));
  // Offsetting holds the limit too: 32767 + 10 stays 32767.
  OffsetSmallRect(r, 10, 0);
  EXPECT_EQ(r.Right, 32767);
  TRect back;
  SmallRectToRect(SmallRect{7, 8, 9, 10}, back);
  EXPECT_EQ(back, (TRect{7, 8, 9, 10}));
  EXPECT_EQ(PlotObjectRecFileSize(), 115);
}

TEST(DisplayNamesGeometry, UpdatePolyBounds) {
  SmallRect r{1, 2, 3, 4};
  const TPoint one[] = {{50, 60}};
  // A single point does not make a polygon, so the old rectangle must survive.
  UpdatePolyBounds(r, 1, one);
  EXPECT_EQ(r, (SmallRect{1, 2, 3, 4}));
  const TPoint pts[] = {{10, 40}, {-5, 20}, {30, 70}};
  // The bounds start from the points and not from the old rectangle, otherwise the top would still
  // be 2 instead of 20.
  UpdatePolyBounds(r, 3, pts);
  EXPECT_EQ(r, (SmallRect{-5, 20, 30, 70}));
}

TEST(DisplayNamesGeometry, PointInPolygon) {
  // A concave "U": the notch between x 10 and 20 above y 10 is outside.
  const TPoint u[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 0}, {30, 0}, {30, 30}, {0, 30}};
  SmallRect r;
  // The rectangle has to be computed before the point tests, which take it as an argument and turn
  // down points outside it. Here it is 0, 0, 30, 30, and it also fits the closed copy further
  // down.
  UpdatePolyBounds(r, 8, u);
  struct Case {
    TPoint P;
    bool Inside;
  };
  const Case cases[] = {
      {{5, 5}, true},   {{15, 5}, false},  {{25, 5}, true},  {{15, 20}, true},
      {{29, 29}, true}, {{30, 15}, false},  // right edge of the rectangle is outside
      {{-1, 5}, false}, {{15, 31}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PointInPolygon(c.P, r, 8, u), c.Inside) << c.P.X << "," << c.P.Y;

  // A closed copy (last point equal to the first) gives the same answers, and
  // nothing is written behind the points.
  const TPoint closed[] = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 0},
                           {30, 0}, {30, 30}, {0, 30}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PointInPolygon(c.P, r, 9, closed), c.Inside);

  EXPECT_FALSE(PointInPolygon({5, 5}, r, 0, u));
  // The side test has two answers only: a point exactly on the line counts as -1, together with
  // one side.
  EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, 5}), 1);
  EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, -5}), -1);
  EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, 0}), -1);  // on the line
  EXPECT_TRUE(SegmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  EXPECT_FALSE(SegmentsCross({0, 0}, {10, 0}, {0, 5}, {10, 5}));
  // Large coordinates do not overflow the side test.
  const TPoint far[] = {{-1000000, -1000000}, {1000000, -1000000}, {0, 1000000}};
  // The ray to the right meets the triangle's right edge at x 500000 and misses the left one, so
  // one crossing makes the count odd. Products of such spans reach 2000000 * 1000000, far beyond
  // 32 bits.
  EXPECT_TRUE(RayCrossingsOdd({0, 0}, {1000050, 0}, 3, far));
}

TEST(DisplayNamesGeometry, ArrowHeadOnAHorizontalLine) {
  // w 2, scale 1.5: L = round(9) = 9, H = round(3) = 3.
  TPoint left, notch, right;
  // The tip is the second point. L = 3 * 2 * 1.5 = 9 puts the base at 100 - 9 = 91, and H = 3 sets
  // the corners at 50 - 3 and 50 + 3.
  ArrowHeadPoints({0, 50}, {100, 50}, 2, 1.5L, left, notch, right);
  EXPECT_EQ(left, (TPoint{91, 47}));
  EXPECT_EQ(right, (TPoint{91, 53}));
  EXPECT_EQ(notch, (TPoint{96, 50}));  // L / 2 truncated
  // Pointing left, the head lies to the right of the tip.
  ArrowHeadPoints({100, 50}, {0, 50}, 2, 1.5L, left, notch, right);
  EXPECT_EQ(left.X, 9);
  EXPECT_EQ(right.X, 9);
  EXPECT_EQ(notch, (TPoint{4, 50}));
  // Vertical: the axes exchanged; a pen width below 1 counts as 1.
  ArrowHeadPoints({10, 0}, {10, 100}, 0, 1.0L, left, notch, right);
  // L is 3 and H is 1 at width and scale 1, so the base lies at 100 - 3 = 97 and the corners are 2
  // apart. The absolute difference leaves open which corner is called left.
  EXPECT_EQ(left.Y, 97);
  EXPECT_EQ(right.Y, 97);
  EXPECT_EQ(std::abs(left.X - right.X), 2);
  EXPECT_EQ(notch, (TPoint{10, 99}));
  // Diagonal at 45 degrees, w 1, scale 10: L 30, H 10; notch at 0.7 L.
  ArrowHeadPoints({0, 0}, {100, 100}, 1, 10.0L, left, notch, right);
  // Along the diagonal a length counts 0.7071 per axis. The notch is 21 back from the tip, 100 -
  // 14.85 = 85; the base is at 100 - 21.21 = 78.79, and the corners are 7.07 to either side, which
  // rounds to 86 and 72.
  EXPECT_EQ(notch, (TPoint{85, 85}));
  EXPECT_EQ(left, (TPoint{86, 72}));
  EXPECT_EQ(right, (TPoint{72, 86}));
}

TEST(DisplayNamesGeometry, ArrowHeadStyles) {
  const TPoint tail{0, 0}, tip{60, 0};
  ArrowHeadShape s = ComputeArrowHead(tail, tip, 1, 1.0L, 1);
  EXPECT_EQ(s.Style, ArrowHeadType::Filled);
  // The tip comes first, then the two base corners. Style 2 has the same number of points and
  // differs in being filled white.
  EXPECT_EQ(s.Polygon, (std::vector<TPoint>{{60, 0}, {57, -1}, {57, 1}}));
  EXPECT_FALSE(s.FillWhite);
  s = ComputeArrowHead(tail, tip, 1, 1.0L, 2);
  EXPECT_EQ(s.Polygon.size(), 3u);
  EXPECT_TRUE(s.FillWhite);
  // Style 3 is a dot centred on the tip with no polygon; its radius 4 is the width 2 times the
  // scale 2.
  s = ComputeArrowHead(tail, tip, 2, 2.0L, 3);
  EXPECT_TRUE(s.Polygon.empty());
  EXPECT_EQ(s.DotCentre, tip);
  EXPECT_EQ(s.DotRadius, 4);
  s = ComputeArrowHead(tail, tip, 1, 1.0L, 4);
  // Style 4 adds the notch between the two corners, at 60 - 3 / 2 = 59 with the division cut off.
  // The order matters, since it gives the barbed outline when the points are joined.
  EXPECT_EQ(s.Polygon, (std::vector<TPoint>{{60, 0}, {57, -1}, {59, 0}, {57, 1}}));
  // An unknown style draws nothing: no polygon and a radius of 0.
  for (int style : {0, 5, -1}) {
    s = ComputeArrowHead(tail, tip, 1, 1.0L, style);
    EXPECT_TRUE(s.Polygon.empty() && s.DotRadius == 0) << style;
  }
}

TEST(DisplayNamesGeometry, Accents) {
  // A narrow lower-case character: the bar is widened to round(5 s) and lowered.
  AccentLine bar = OverbarGeometry("x", 100, 2.0L, 4, 20);
  EXPECT_EQ(bar.PenWidth, 1);
  EXPECT_EQ(bar.Points, (std::vector<TPoint>{{97, 22}, {110, 22}}));
  // A capital of width 8 keeps its bar as it is, from 100 to 108 and at the given height, without
  // the widening and lowering used for the narrow x.
  bar = OverbarGeometry("X", 100, 1.0L, 8, 20);
  EXPECT_EQ(bar.Points, (std::vector<TPoint>{{100, 20}, {108, 20}}));

  AccentLine hat = HatAccentGeometry("A", 100, 2.0L, 20, 30, 25);
  // u 2, d 10, start 100 + (4 * 2) / 2 = 104.
  EXPECT_EQ(hat.Points, (std::vector<TPoint>{{104, 30}, {110, 25}, {117, 31}}));
  hat = HatAccentGeometry("a", 100, 0.2L, 20, 30, 25);  // tiny scale: unit held at 1
  EXPECT_EQ(hat.Points.front(), (TPoint{107, 31}));
}

TEST(DisplayNamesGeometry, LineStyleSamples) {
  const TRect r{0, 0, 40, 13};
  // Style 0 stands for no line: the sample has a place for the word and no segments, and it is not
  // filled white.
  LineSample s = LineStyleSampleOf(0, r, true, 17);
  EXPECT_FALSE(s.FillWhite);
  EXPECT_TRUE(s.ShowNone);
  EXPECT_EQ(s.NoneAt, (TPoint{10, 0}));
  EXPECT_TRUE(s.Segments.empty());

  s = LineStyleSampleOf(3, r, true, 17);
  EXPECT_TRUE(s.FillWhite && s.FrameBlack);
  EXPECT_EQ(s.PenWidth, 2);
  // The line lies at half the height, 13 / 2 cut to 6, and runs from 5 inside the left edge to 5
  // inside the right one.
  EXPECT_EQ(s.Y, 6);
  EXPECT_EQ(s.Segments, (std::vector<std::pair<Integer, Integer>>{{5, 35}}));

  s = LineStyleSampleOf(2, r, false, 0);
  EXPECT_FALSE(s.FrameBlack);
  // Dashes of 5 with gaps of 3 start every 8 pixels. The next would start at 37, beyond the right
  // end at 35, so there are four.
  EXPECT_EQ(s.Segments,
            (std::vector<std::pair<Integer, Integer>>{{5, 10}, {13, 18}, {21, 26}, {29, 34}}));
  s = LineStyleSampleOf(6, r, false, 0);
  EXPECT_EQ(s.PenWidth, 2);
  EXPECT_EQ(s.Segments, (std::vector<std::pair<Integer, Integer>>{{5, 17}, {21, 33}}));
  s = LineStyleSampleOf(7, r, false, 0);
  // A long dash of 12 alternates with a short one of 4, with gaps of 4. The last long dash would
  // reach 41 and is cut at 35.
  EXPECT_EQ(s.Segments, (std::vector<std::pair<Integer, Integer>>{{5, 17}, {21, 25}, {29, 35}}));
  s = LineStyleSampleOf(9, r, false, 0);
  EXPECT_TRUE(s.FillWhite);
  EXPECT_TRUE(s.Segments.empty());
}

TEST(DisplayNamesMarkup, UnitsExponentMarks) {
  // A number after a unit letter is an exponent and gets a caret, with its minus sign if it has
  // one. In kJ/kg-K the minus is followed by a letter and is only a separator, so nothing is
  // added. Existing carets are not doubled, and "**" is turned into one.
  const std::pair<const char*, const char*> cases[] = {
      {"[m2]", "[m^2]"},         {"[s-1]", "[s^-1]"},     {"[m2/s2]", "[m2/s^2]"},
      {"[kg/m^3]", "[kg/m^3]"},  {"[m**2]", "[m^2]"},     {"[kJ/kg-K]", "[kJ/kg-K]"},
      {"[m2 K]", "[m^2 K]"},     {"[W/m2-K]", "[W/m^2-K]"}, {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UnitsWithExponentMarks(in), out) << in;
}

TEST_F(DisplayNamesTest, EntryNameMarkup) {
  Boolean greek = false;
  // An array index is shown as a subscript, with the brackets gone and the comma between two
  // indices kept.
  EXPECT_EQ(EntryNameMarkup("T[3]", greek), "T_3");
  EXPECT_EQ(EntryNameMarkup("T[3,4]", greek), "T_3,4");
  EXPECT_EQ(EntryNameMarkup("x_dot", greek), "x_.");
  // An accent with subscripts: no empty subscript (shown as a stray
  // separator) between them; consecutive subscripts keep theirs.
  EXPECT_EQ(EntryNameMarkup("m_dot_w", greek), "m_.w");
  EXPECT_EQ(EntryNameMarkup("m_dot_w_in", greek), "m_.w_in");
  // The second underscore is the bar accent itself, not a separator: the accent is introduced by
  // "_" here, and the separator before s is dropped.
  EXPECT_EQ(EntryNameMarkup("V_bar_s", greek), "V__s");
  EXPECT_EQ(EntryNameMarkup("x_1_2", greek), "x_1_2");
  EXPECT_FALSE(greek);
  EntryNameMarkup("alpha", greek);
  EXPECT_TRUE(greek);
  ActiveFormatInfo.ShowSubscripts = false;
  EXPECT_EQ(EntryNameMarkup("x_dot", greek), "x_dot");
}
