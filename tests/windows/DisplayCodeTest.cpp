/*
 * Checks the number that stores how a variable is displayed, along with the colours and texts its
 * parts stand for. Four choices are packed into decimal digits, and the sign of a stored value
 * adds a selection mark. The tests decode and encode these numbers in both directions, then look
 * up the colour tables and the captions, including indexes outside the tables.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "windows/DisplayCode.h"

namespace {

TEST(DisplayCodeTest, DecodesStoredFieldsWithTheirSelectionMark) {
  // The digits from the left are complex style, foreground, background and highlight, so -1304
  // reads as 1, 3, 0, 4 and is selected by its sign. An entry counts as listed when its highlight
  // digit is not 0, which is why -2990 is not.
  struct Case { SmallInt show; Integer cs, fc, bc, hilite; bool selected, listed; };
  const Case cases[] = {
      {-1304, 1, 3, 0, 4, true, true},
      {2344, 2, 3, 4, 4, false, true},
      {1, 0, 0, 0, 1, false, true},
      {0, 0, 0, 0, 0, false, false},
      {-2990, 2, 9, 9, 0, true, false},
      {-1, 0, 0, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    // Starting values that no case expects, and the opposite selection mark, so that an output the
    // decoder leaves unset fails the test.
    Integer fc = -1, bc = -1, hilite = -1, cs = -1;
    Boolean selected = !c.selected;
    DecodeStoredShow(c.show, fc, bc, hilite, cs, selected);
    EXPECT_EQ(cs, c.cs);
    EXPECT_EQ(fc, c.fc);
    EXPECT_EQ(bc, c.bc);
    EXPECT_EQ(hilite, c.hilite);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(ShowIsListed(c.show), c.listed);
    // The plain decoder on the magnitude agrees.
    Integer fc2, bc2, hilite2, cs2;
    DecodeShowValue(std::abs(c.show), fc2, bc2, hilite2, cs2);
    EXPECT_EQ(EncodeShowValue(fc2, bc2, hilite2, cs2), std::abs(c.show));
  }
}

TEST(DisplayCodeTest, EncodeTakesColoursHiliteComplexInThatOrderAndRoundTrips) {
  // The complex style is the last argument but the leading digit: 2*1000 + 9*100 + 9*10 + 4.
  EXPECT_EQ(EncodeShowValue(9, 9, 4, 2), 2994);
  EXPECT_EQ(EncodeShowValue(3, 4, 4, 2), 2344);
  // Runs through all 1500 combinations of the four digits in use, so no field can spill into its
  // neighbour unnoticed.
  for (Integer cs = 0; cs <= 2; ++cs)
    for (Integer fc = 0; fc <= 9; ++fc)
      for (Integer bc = 0; bc <= 9; ++bc)
        for (Integer hi = 0; hi <= 4; ++hi) {
          Integer f, b, h, c;
          DecodeShowValue(EncodeShowValue(fc, bc, hi, cs), f, b, h, c);
          ASSERT_TRUE(f == fc && b == bc && h == hi && c == cs) << cs << fc << bc << hi;
        }
}

TEST(DisplayCodeTest, ColourTablesFallBackToBlackOnWhite) {
  struct Case { Integer index; TColor fg, bg; };
  // Foreground and background have tables of their own: index 1 is blue as text but yellow behind
  // it. Indexes 12 and -1 lie outside and get the same pair as index 0.
  const Case cases[] = {
      {0, MakeTColor(0, 0, 0), MakeTColor(255, 255, 255)},
      {1, MakeTColor(0, 0, 255), MakeTColor(255, 255, 0)},
      {2, MakeTColor(255, 0, 0), MakeTColor(192, 192, 192)},
      {3, MakeTColor(0, 128, 0), MakeTColor(0, 128, 128)},
      {4, MakeTColor(128, 0, 128), MakeTColor(0, 255, 255)},
      {5, MakeTColor(0, 0, 128), MakeTColor(255, 0, 255)},
      {6, MakeTColor(128, 128, 128), MakeTColor(255, 0, 0)},
      {7, MakeTColor(192, 192, 192), MakeTColor(0, 128, 0)},
      {8, MakeTColor(255, 0, 255), MakeTColor(255, 255, 206)},
      {9, MakeTColor(128, 0, 0), MakeTColor(0, 0, 128)},
      {12, clBlack, clWhite},
      {-1, clBlack, clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetFGColor(c.index), c.fg);
    EXPECT_EQ(GetBGColor(c.index), c.bg);
  }
}

TEST(DisplayCodeTest, StyleTextsOfTheFormatDialogs) {
  EXPECT_EQ(HiliteStyleText(0), "Hidden");
  EXPECT_EQ(HiliteStyleText(4), "Box");
  // An index past the last style gives an empty text rather than an error.
  EXPECT_EQ(HiliteStyleText(5), "");
  EXPECT_EQ(ComplexStyleText(1), "Polar (deg)");
  EXPECT_EQ(ComplexStyleMenuText(2), "Polar (radians)");
  EXPECT_EQ(ComplexStyleMenuText(0), "Rectangular");
  EXPECT_EQ(DecFormStyleText(4), "String");
  // The flag changes the name of style 4.
  EXPECT_EQ(DecFormStyleText(4, true), "String Var");
  EXPECT_EQ(DecFormStyleText(3), "Auto format");
  EXPECT_EQ(DecFormStyleText(7), "");
  EXPECT_FALSE(DecFormStyleUsesDigits(3));
  EXPECT_TRUE(DecFormStyleUsesDigits(5));
  // Values of 1 and less become 1 and values of 2 and more become 2, so only two time formats
  // remain; -3 shows as Hr:Min.
  struct Case { SmallInt digits, normal; const char* text; };
  const Case times[] = {{0, 1, "Hr:Min"}, {1, 1, "Hr:Min"}, {2, 2, "Hr:Min:Sec"},
                        {5, 2, "Hr:Min:Sec"}, {-3, 1, "Hr:Min"}};
  for (const Case& c : times) {
    EXPECT_EQ(NormalizeTimeDigits(c.digits), c.normal) << c.digits;
    EXPECT_EQ(TimeDigitsText(c.digits), c.text) << c.digits;
  }
}

}  // namespace
