#include "core/MessageTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageTableTest, IdsStrictlyIncreaseAndStayInTheTableRanges) {
  const int n = MessageTableCount();
  ASSERT_GT(n, 0);
  int previous = 0;
  for (int i = 0; i < n; ++i) {
    const int id = MessageTableIdAt(i);
    EXPECT_GT(id, previous) << "at index " << i;  // also rules out an id with two texts
    const bool inRange = (id >= 1 && id <= 912) || (id >= 1001 && id <= 1051) ||
                         (id >= 1101 && id <= 1132);
    EXPECT_TRUE(inRange) << id;
    EXPECT_NE(MessageTableText(id), nullptr) << id;
    previous = id;
  }
  EXPECT_EQ(MessageTableIdAt(-1), 0);
  EXPECT_EQ(MessageTableIdAt(n), 0);
}

TEST(MessageTableTest, TextsAreStoredExactly) {
  struct Case {
    int id;
    const char* text;
  };
  // Double spaces, leading and trailing blanks, typos and placeholders are
  // part of the texts.
  const Case cases[] = {
      {1, "This equation has unmatched parentheses."},
      {6, "Evaluation of this equation resulted in a logarithm of a number less than or "
          "equal to zero.  Try setting variable limits with the Variable Information "
          "command. "},
      {9, "There is a syntax error in this equation.  This error can occur if: 1) there is "
          "a space in a variable name; 2) the equation is missing an operator such as a *;  "
          "or 3) if a function referred to in the equation is undefined."},
      {17, "Unmatched comment delimeters. "},
      {47, " Show Debug information?"},
      {57, "The problem failed to converge after %%3 iterations while solving equations in "
           "Block %%1. %%2 The %%4 Window may provide useful information.  Show %%4 Window?"},
      {58, "Calculations cancelled by user."},
      {75, "There is not enough memory to complete this process.  Sorry..."},
      {100, "100"},
      {127, "The Enthalpy function for AIRH2O psychrometric calculations requires pressure "
            "(P), temperature (T) or specific volume (v), and relative humidity (R) (or "
            "humidty ratio (w) or wetbulb(B) or dewpoint(D)) as arguments."},
      {164, "The format of the Lookup command is: Lookup('Table or File Name', Row, Col).  If "
            "the first parameter is not provided, the first Lookup Table will be used."},
      {204, "P (%%1) is the saturation pressure corresponding to the given temperature (%%2).  "
            "Properties cannot be determined from this information."},
      {266, "An implementation limit of of three dimensional arrays is imposed for variables "
            "in $Common, $Export and other directives."},
      {370, "An illegal character was encountered in position %%1 of the string %%2 while "
            "reading %%3."},
      {389, "Unexpected I/O error: number %%1"},
      {420, "Distributable file name must have a .EXE extension."},
      {478, ".  Continue plotting all remaining data?"},
      {501, "Save "},
      {517, "&Copy"},
      {583, "Variable %%1 does not exist.  Do you want to allocate variable %%1 to be the %%2 "
            "for this scale?  (If so, be sure to set %%1 to a value in the Equations window.)"},
      {664, "the page range.  Use a comma, or space to separate page numbers and a hyphen to "
            "specify a range, e.g. 1,3,6-9"},
      {702, "A $ENDDOLAST directive was encounted without a matching $DoLast Directive."},
      {772, "MaxCalls exceeded in %%1."},
      {785, ""},
      {810, "A polyline or polygon object has a maximum of 500 points."},
      {912, "An optimum within the specified tolerance was not found within the specified "
            "number of function evaluations."},
      {1132, "done"},
  };
  for (const Case& c : cases) {
    const char* stored = MessageTableText(c.id);
    ASSERT_NE(stored, nullptr) << c.id;
    EXPECT_EQ(std::string(stored), std::string(c.text)) << c.id;
  }
}

TEST(MessageTableTest, NonAsciiCharactersAreCodePage1252Bytes) {
  const char* text = MessageTableText(122);
  ASSERT_NE(text, nullptr);
  const std::string s(text);
  // The degree sign is the single byte 0xB0, and the byte after it is the "C"
  // that follows it in the text.
  const std::size_t p = s.find('\xB0');
  ASSERT_NE(p, std::string::npos);
  EXPECT_EQ(s.substr(p - 3, 6), "100\xB0" "C.");
  EXPECT_EQ(s, "The psychrometric routines in ZOV are accurate for temperatures up to 100\xB0"
               "C.  The specified state has exceeded this limit.");
}

TEST(MessageTableTest, IdsWithoutTextGiveNull) {
  for (int id : {0, -1, 900, 822, 695, 913, 1000, 1052, 1100, 1133, 999999}) {
    EXPECT_EQ(MessageTableText(id), nullptr) << id;
  }
}

}  // namespace
