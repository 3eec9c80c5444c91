/*
 * Checks that SetDecimalSeparator rewrites a group of global characters and character strings
 * together, for a decimal point and for a decimal comma. The tests call it and then read the
 * globals directly. As those are shared, the fixture sets the point again after each test, so the
 * comma does not leak into the next one.
 */
#include "core/Separators.h"

#include <gtest/gtest.h>

namespace {

struct Column {
  std::string op, delim, delim2, number, digits;
  char list, statement, thousands, mark;
};

Column Current() {
  return {OperatorString, DelimiterChars, DelimiterChars2, NumberChars, DigitChars,
          ListSeparator,  StatementSeparator, ThousandsSeparator, DecimalSeparator};
}

class SeparatorsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDecimalSeparator('.'); }
};

TEST_F(SeparatorsTest, PointColumn) {
  SetDecimalSeparator('.');
  EXPECT_EQ(OperatorString, "\xC1)(,+-=*/\xC0^:");
  EXPECT_EQ(DelimiterChars, " =+-*/^(){},:;[]\xC0\r\"");
  EXPECT_EQ(DelimiterChars.size(), 19u);
  EXPECT_EQ(DelimiterChars2, " =+-*/^(){},:;\xC0\r\"");
  EXPECT_EQ(DelimiterChars2.size(), 17u);
  EXPECT_EQ(NumberChars, "0123456789.E+-");
  EXPECT_EQ(DigitChars, "0123456789.");
  EXPECT_EQ(ListSeparator, ',');
  EXPECT_EQ(StatementSeparator, ';');
  EXPECT_EQ(ThousandsSeparator, ',');
  EXPECT_EQ(UpperCaseAlphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // Operator codes are positions.
  EXPECT_EQ(OperatorString.find('^') + 1, 11u);
  // Codes count from 1 while find counts from 0, so the mark found at index 9 is operator 10.
  EXPECT_EQ(OperatorString.find(UnaryMinusMark) + 1, 10u);
  EXPECT_EQ(OperatorString.find(EndOfExpressionMark) + 1, 1u);
}

TEST_F(SeparatorsTest, CommaColumn) {
  EXPECT_TRUE(SetDecimalSeparator(','));
  EXPECT_EQ(DecimalSeparator, ',');
  EXPECT_EQ(OperatorString[3], ';');   // operator 4
  EXPECT_EQ(OperatorString[11], ':');  // operator 12
  EXPECT_EQ(OperatorString.find(','), std::string::npos);
  // The run ",:;" of the point column turns into ";::" here, because the statement separator
  // becomes a colon beside the one already there; the length stays 19.
  EXPECT_EQ(DelimiterChars, " =+-*/^(){};::[]\xC0\r\"");
  EXPECT_EQ(DelimiterChars.find(','), std::string::npos);
  EXPECT_NE(DelimiterChars.find(';'), std::string::npos);
  EXPECT_NE(DelimiterChars.find(':'), std::string::npos);
  EXPECT_EQ(DelimiterChars2, " =+-*/^(){},:;\xC0\r\"");
  EXPECT_EQ(NumberChars, "0123456789,E+-");
  EXPECT_EQ(DigitChars, "0123456789,");
  EXPECT_EQ(ListSeparator, ';');
  EXPECT_EQ(StatementSeparator, ':');
  EXPECT_EQ(ThousandsSeparator, '.');
}

TEST_F(SeparatorsTest, SwitchingBackGivesThePointColumnExactly) {
  SetDecimalSeparator('.');
  const Column point = Current();
  SetDecimalSeparator(',');
  // The repeated call shows that the result depends on the mark given, not on the column before
  // it.
  SetDecimalSeparator(',');
  SetDecimalSeparator('.');
  const Column back = Current();
  EXPECT_EQ(back.op, point.op);
  EXPECT_EQ(back.delim, point.delim);
  EXPECT_EQ(back.delim2, point.delim2);
  EXPECT_EQ(back.number, point.number);
  EXPECT_EQ(back.digits, point.digits);
  EXPECT_EQ(back.list, point.list);
  EXPECT_EQ(back.statement, point.statement);
  EXPECT_EQ(back.thousands, point.thousands);
  EXPECT_EQ(back.mark, '.');
}

TEST_F(SeparatorsTest, OtherMarksBecomeComma) {
  // False reports the refused mark, yet the call still switches to the comma column.
  EXPECT_FALSE(SetDecimalSeparator('\''));
  EXPECT_EQ(DecimalSeparator, ',');
  EXPECT_EQ(ListSeparator, ';');
}

}  // namespace
