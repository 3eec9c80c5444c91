// Array elements set in whole models: string elements from string
// expressions, and range assignments whose value list falls short.
#include <string>

#include "TableModelFixture.h"
#include "core/ErrorState.h"
#include "core/Messages.h"

namespace {

using ArrayElementModelTest = TableModelFixture;

// An element of a string array is a string variable: it takes a string
// function, another element or a quoted string, and refuses a number.
TEST_F(ArrayElementModelTest, StringElementsTakeAnyStringExpression) {
  struct Case {
    const char* model;
    const char* name;
    const char* solved;
  } cases[] = {
      {"W$[1] = 'a'\rW$[2] = CHR$(98)", "W$[2]", "b"},
      {"W$[1] = 'a'\rW$[2] = W$[1]", "W$[2]", "a"},
      {"W$[1,2] = UPPERCASE$('q')", "W$[1,2]", "Q"},
      {"V$[1] = 'a'\rDUPLICATE i=2,4\rV$[i] = CONCAT$(V$[i-1], CHR$(96+i))\rEND", "V$[4]", "abcd"},
      {"Z$ = CHR$(90)", "Z$", "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    ClearErrorState();
    Solve(c.model);
    ASSERT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
    ASSERT_NE(Var(c.name), nullptr);
    EXPECT_EQ(Text(c.name), c.solved);
  }
  for (const char* model : {"W$[2] = 3", "W$[1] = 'a'\rx = W$[1]", "W$[1] = 'a'\rW$[2] = W$[1] + 'b'"}) {
    SCOPED_TRACE(model);
    ClearErrorState();
    Solve(model);
    EXPECT_GT(ErrorNo, 0);
  }
  ClearErrorState();
}

// Too few values is said as such, wherever the line stands in the model,
// and the values a bound found later in the text asks for still suffice.
TEST_F(ArrayElementModelTest, RangeAssignmentShortOfValuesSaysHowMany) {
  for (const char* model : {"Q[1..3] = [1, 2]", "x = 1\rQ[1..3] = [1, 2]\ry = 2", "Q[1..n] = [1, 2]\rn = 3"}) {
    SCOPED_TRACE(model);
    ClearErrorState();
    Solve(model);
    EXPECT_EQ(ErrorNo, 751) << GetMessageText(ErrorNo);
    EXPECT_EQ(ErrorArgs[1].str(), "3");
    EXPECT_EQ(ErrorArgs[3].str(), "2");
  }
  ClearErrorState();
  Solve("Q[1..n] = [1, 2]\rn = 2\ry = Q[1] + Q[2]");
  ASSERT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Value("y"), 3);
  ClearErrorState();
}

}  // namespace
