/*
 * Pins down the text rules behind word movement, double-click selection and the search for an
 * unmatched parenthesis in equation text. IsWordBreakDelimiter decides which characters end a
 * word, and the offsets expected from EquationWordBreakProc and EquationWordAt agree with that
 * set, so a change to it is likely to move results in the later tests too. Offsets count from 0,
 * and the tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "windows/EquationWordBreak.h"

namespace {

TEST(EquationWordBreak, DelimiterSet) {
  // The NUL is appended as a char, since a literal handed to std::string would end at its first
  // NUL.
  const std::string delimiters = std::string("+-*/^<> ()=:;\"\t\n\r,'") + '\0';
  for (char c : delimiters) EXPECT_TRUE(IsWordBreakDelimiter(c)) << int(static_cast<unsigned char>(c));
  for (char c : std::string("[]_.$&!{}abcXYZ019@#\x80\xE9")) EXPECT_FALSE(IsWordBreakDelimiter(c)) << c;
  // The test looks at the low 8 bits only.
  EXPECT_TRUE(IsWordBreakDelimiter(static_cast<char>(0x2B)));
}

// For wbIsDelimiter and wbClassify, expected is 1 or 0 for the character at i. For the moving
// codes it is an offset, which may equal the text length, as in the step from 7 to 8.
struct ProcCase {
  const char* text;
  Integer i, code;
  bool ctrl;
  Integer expected;
};

TEST(EquationWordBreak, ProcedureCodes) {
  // "X[i]+A,B": X0 [1 i2 ]3 +4 A5 ,6 B7
  const ProcCase cases[] = {
      {"X[i]+A,B", 4, wbIsDelimiter, false, 1},
      {"X[i]+A,B", 1, wbIsDelimiter, false, 0},
      {"X[i]+A,B", 6, wbClassify, false, 1},
      {"X[i]+A,B", 2, wbClassify, false, 0},
      // Left: back to the first character after a delimiter; a word that
      // runs to the start of the text starts at 0.
      {"X[i]+A,B", 3, wbLeft, false, 0},
      {"X[i]+A,B", 7, wbLeft, false, 7},
      {"X[i]+A,B", 6, wbLeftBreak, false, 5},
      {"+A", 2, wbLeft, false, 1},
      {"X[i]+A,B", 0, wbLeft, false, 0},
      // Right: up to the next delimiter.
      {"X[i]+A,B", 0, wbRight, false, 4},
      {"X[i]+A,B", 5, wbRightBreak, false, 6},
      {"X[i]+A,B", 7, wbRight, false, 8},
      // Move word left.
      {"X[i]+A,B", 8, wbMoveWordLeft, false, 7},
      {"X[i]+A,B", 5, wbMoveWordLeft, false, 0},
      {"X[i]+A,B", 7, wbMoveWordLeft, false, 5},
      {"A\r\rB", 3, wbMoveWordLeft, false, 0},
      // Move word right, with and without Ctrl.
      {"X[i]+A,B", 0, wbMoveWordRight, true, 5},
      {"X[i]+A,B", 0, wbMoveWordRight, false, 4},
      {"X[i]+A,B", 5, wbMoveWordRight, true, 7},
      {"X[i]+A,B", 7, wbMoveWordRight, true, 8},
      {"A\r\r B", 1, wbMoveWordRight, true, 5},
      {"A=B\r\rC", 0, wbMoveWordRight, true, 2},
      {"AB\r\rC", 0, wbMoveWordRight, true, 4},
      // Unknown codes.
      {"X[i]+A,B", 3, 8, false, 0},
      {"X[i]+A,B", 3, 99, false, 0},
  };
  for (const ProcCase& c : cases)
    EXPECT_EQ(EquationWordBreakProc(c.text, c.i, c.code, c.ctrl), c.expected)
        << "\"" << c.text << "\" i=" << c.i << " code=" << c.code << " ctrl=" << c.ctrl;
}

// Brackets belong to a word but a comma ends it, so in "Y = X[1,2]" position 5 gives 4..7, the
// text "X[1", and position 8 gives 8..10, the text "2]". End is exclusive. A position on a
// delimiter or at the end of the text gives an empty range.
TEST(EquationWordBreak, DoubleClickWord) {
  struct Case {
    const char* text;
    Integer pos, start, end;
  } cases[] = {
      {"X[i]+A,B", 0, 0, 4},  {"X[i]+A,B", 2, 0, 4},  {"X[i]+A,B", 3, 0, 4},
      {"X[i]+A,B", 5, 5, 6},  {"X[i]+A,B", 7, 7, 8},  {"X[i]+A,B", 4, 4, 4},
      {"X[i]+A,B", 6, 6, 6},  {"Y = X[1,2]", 5, 4, 7}, {"Y = X[1,2]", 8, 8, 10},
      {"T_in = 25", 2, 0, 4},  {"a b", 1, 1, 1},         {"abc", 3, 3, 3},
  };
  for (const Case& c : cases) {
    const WordRange r = EquationWordAt(c.text, c.pos);
    EXPECT_EQ(r.Start, c.start) << c.text << " @" << c.pos;
    EXPECT_EQ(r.End, c.end) << c.text << " @" << c.pos;
  }
}

// A surplus closing parenthesis is reported ahead of a later open one: "(a))(" gives 3, not 4.
// When just open ones are left over, the last of them counts, so 300 in a row give 299. The long
// lines nest deeper than 255, which a depth kept in one byte would not survive.
TEST(EquationWordBreak, UnmatchedParenthesis) {
  struct Case {
    std::string line;
    Integer expected;
  } cases[] = {
      {"((a)", 0},           {"a) + b)", 1},       {"(a)(b)", -1},
      {"", -1},              {"x = 1", -1},        {"f(x, (y)", 1},
      {"(a))(", 3},          {")", 0},             {"y = (a + (b*c)", 4},
      {std::string(300, '(') + std::string(299, ')'), 0},
      {std::string(300, '('), 299},
      {std::string(300, '(') + std::string(301, ')'), 600},
  };
  for (const Case& c : cases) EXPECT_EQ(FindUnmatchedParen(c.line), c.expected) << c.line.substr(0, 20);
}

}  // namespace
