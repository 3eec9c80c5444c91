/*
 * Runs equation lines through CheckAndRewriteEquation and its helper steps and compares the
 * rewritten text, the error number and the traces left in shared state. An accepted line comes out
 * as two framed sides with settled signs and an end byte; quoted text is masked during the check
 * and put back afterwards. The operand readers are tested apart: they start at a position counted
 * from 1, leave it on the operand's last character and append to CurrentEqnHndl. Errors, position
 * correction and record are globals, so loops reset what the next case depends on.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "support/CompilerFixture.h"
#include "support/TranslatorText.h"

namespace {

class EquationTextTest : public ::testing::Test {
 protected:
  // The record must exist before a test body runs: the operand readers append constants, strings
  // and code to it, and the double-minus fold writes into its PEqn.
  void SetUp() override {
    StartCompilerModel(false);
    SetCompileEnvironment(&env_);
    CurrentEqnHndl = new EquationRec;
  }
  // The environment is unhooked here because env_ dies with the fixture and a registered pointer
  // to it would dangle. The decimal mark goes back to "." since some tests set a comma, which
  // changes how numbers and separators are read.
  void TearDown() override {
    DisposeEquation(CurrentEqnHndl);
    SetCompileEnvironment(nullptr);
    SetDecimalSeparator('.');
    EndCompilerModel();
  }

  // Takes the line by value because the checker rewrites it in place, so the caller's text can
  // still label a failure. ErrorNo has to be read separately.
  std::string Check(std::string line) {
    CheckAndRewriteEquation(line);
    return line;
  }

  TCompileEnvironment env_;
};

// A minus without a left operand becomes Neg, while neighbouring signs fold into one: "a+-b" gives
// "a-b". The empty argument in "f(a%,)" is filled with 1 because the name before it ends in "%";
// the plain "f(a,)" is an error.
TEST_F(EquationTextTest, RewritesIntoTheTranslatorForm) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"x=y", Form("x", "y")},
      {"x=-y", Form("x", Neg + "y")},
      {"-x=y", Form(Neg + "x", "y")},
      {"x=2*(-y)", Form("x", "2*(" + Neg + "y)")},
      {"x=f(a,-b)", Form("x", "f(a," + Neg + "b)")},
      {"x=a+-b", Form("x", "a-b")},
      {"x=a-+b", Form("x", "a-b")},
      {"x=a++b", Form("x", "a+b")},
      // Later pairs are folded after "+-", so this one stays two signs.
      {"x=a-+-b", Form("x", "a-" + Neg + "b")},
      {"x=a**2", Form("x", "a^2")},
      // Only the translator rejects a sign after "/" or "^".
      {"x=2/-3", Form("x", "2/" + Neg + "3")},
      {"x=2^-3", Form("x", "2^" + Neg + "3")},
      // The exponent sign of a number is no unary sign.
      {"x=1.5e-3", Form("x", "1.5e-3")},
      {"x=2e+3", Form("x", "2e+3")},
      // An "=" inside parentheses is no equal sign.
      {"x=f(y=2)", Form("x", "f(y=2)")},
      {"x=y  \t\r", Form("x", "y")},
      {"x=f(a%,)", Form("x", "f(a%,1)")},
      {"x=f(a%,-)", Form("x", "f(a%," + Neg + ")")},
      {"x=(2+3)[m]", Form("x", "((2+3)*1[m])")},
      {"x=(y)[m]", Form("x", "(y)[m]")},
      {"G1.HIDE", Form("G1.HIDE", "1")},
      {"g[2].show", Form("G.HIDE[2]", "0")},
      {"s$='a=b--c'", Form("s$", "'a=b--c'")},
      {"s$=''", Form("s$", "''")},
      {"s$='x'", Form("s$", "'x'")},
      {"s$=a$", Form("s$", "a$")},
      {"s$=COPY$(a$,1,2)", Form("s$", "COPY$(a$,1,2)")},
      {"'abc'=s$", Form("'abc'", "s$")},
      {"x=5[$/kg]", Form("x", "5[$/kg]")},
      {"x=CONVERT($/kg,$/lb)", Form("x", "CONVERT($/kg,$/lb)")},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    EXPECT_EQ(Check(c.in), c.out) << c.in;
    EXPECT_EQ(ErrorNo, 0) << c.in;
  }
  // A double minus would warn, but the one in "s$='a=b--c'" is quoted and the two in "a-+-b" have
  // a plus between them.
  EXPECT_TRUE(env_.Warnings.empty());
}

// Unary signs on either side, in every place they may stand, few or many:
// each minus becomes the mark where it stands, each plus goes and moves the
// position correction back by one.
TEST_F(EquationTextTest, UnarySignsAnywhereInTheSides) {
  // Builds "f(b,-a0,-a1,...,-a19)" and its expected form, so that twenty unary signs stand in one
  // side; the cases use it on the left and on the right.
  std::string manyIn = "f(b", manyOut = "f(b";
  for (int k = 0; k < 20; ++k) {
    manyIn += ",-a" + std::to_string(k);
    manyOut += "," + Neg + "a" + std::to_string(k);
  }
  manyIn += ")";
  manyOut += ")";
  struct Case {
    std::string in, out;
    Integer dropped;
  } cases[] = {
      {"y*(-a)=-b^(-2)", Form("y*(" + Neg + "a)", Neg + "b^(" + Neg + "2)"), 0},
      {"g(1,-2)=h(3,-4)/-5", Form("g(1," + Neg + "2)", "h(3," + Neg + "4)/" + Neg + "5"), 0},
      {"x=" + manyIn, Form("x", manyOut), 0},
      {manyIn + "=x^-2", Form(manyOut, "x^" + Neg + "2"), 0},
      {"x=+y", Form("x", "y"), 1},
      {"x*(+2)=(+y)-(-z)", Form("x*(2)", "(y)-(" + Neg + "z)"), 2},
      {"x=f(a,+b,-c)", Form("x", "f(a,b," + Neg + "c)"), 1},
      {"s$=COPY$(a$,-1,2)", Form("s$", "COPY$(a$," + Neg + "1,2)"), 0},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    // The checker moves this value rather than setting it, so it starts at 0 to measure one line.
    PositionCorrection = 0;
    EXPECT_EQ(Check(c.in), c.out) << c.in;
    EXPECT_EQ(PositionCorrection, -c.dropped) << c.in;
  }
}

// Error 3 covers an operator or separator without its operand and a ")" too many, 1 a parenthesis
// left open, 12 a missing equal sign, 13 a second one and 76 unequal brackets. "x=(y" is 1, but
// "x=(" is 3, as nothing follows the parenthesis.
TEST_F(EquationTextTest, RejectsMalformedEquationsWithTheirNumbers) {
  struct Case {
    std::string in;
    Integer error;
  } cases[] = {
      {"x=y-", 3},         {"x=y*", 3},          {"x=(", 3},        {"x=(a+b)(c)", 3},
      {"x=2*-3", 3},       {"x=a*+b", 3},        {"x=f()", 3},      {"x=*y", 3},
      {"x=/y", 3},         {"x=y^+2", 3},        {"x=f(a,)", 3},    {",)=x", 3},
      {"x=f(a,,b)", 3},    {"x=f(a,:b)", 3},     {"x=(a*)", 3},     {"x=(*a)", 3},
      {"x=(a/)", 3},       {"x=(/a)", 3},        {"x=(a+)", 3},     {"x=(a-)", 3},
      {"x=(a^)", 3},       {"x+=y", 3},          {"x^=y", 3},       {"=y", 3},
      {"-=y", 3},          {"x=y)", 3},          {"x)=(y", 3},      {"x=(y", 1},
      {"x=((y)", 1},       {"x=y=z", 13},        {"x=a[2", 76},     {"x=a]2", 76},
      {"ab", 12},          {"a+b", 12},          {"", 12},          {"   ", 12},
      // The end byte may only come from the checker itself.
      {"\xC1=2", 3},       {"x=1\xC1+5", 3},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Check(c.in);
    EXPECT_EQ(ErrorNo, c.error) << c.in;
  }
}

// Parentheses, brackets and equal signs met in one scan with the operator
// pairs: the first fault of the line names the error, brackets count apart
// from parentheses (an "=" inside brackets is at depth 0), and what passes
// is framed with its unary signs settled.
TEST_F(EquationTextTest, DepthBracketsAndEqualSignInOneScan) {
  // Brackets are judged by their total, so "a]1[" passes and "a[1]]" is 76. "(x=y)" is 12 because
  // its "=" sits at depth 1 and does not count. "x=a)+(b[1" is 3 because the ")" falls below depth
  // 0 before the open bracket can matter. In "x=a^=y" the second equal sign decides, giving 13,
  // whereas "x^=y" is 3.
  struct Case {
    std::string in;
    Integer error;
    std::string out;  // when no error
  } cases[] = {
      {"x=a[1]+b[2,3]", 0, Form("x", "a[1]+b[2,3]")},
      {"x=a[b[1]]*(c[2])", 0, Form("x", "a[b[1]]*(c[2])")},
      {"[x]=-[y]", 0, Form("[x]", Neg + "[y]")},
      {"x=(a[1)]", 0, Form("x", "(a[1)]")},
      {"x=a]1[", 0, Form("x", "a]1[")},
      {"(x)=(-y)-(+z)", 0, Form("(x)", "(" + Neg + "y)-(z)")},
      {"x=f(y=2)[m]", 0, Form("x", "f(y=2)[m]")},
      {"x=[a=b]", 13, ""},
      {"x=y)=(z", 3, ""},
      {")x=y", 3, ""},
      {"x=y(", 3, ""},
      {"(x=y)", 12, ""},
      {"x=a[1]]", 76, ""},
      {"x=a[[1]", 76, ""},
      {"x=(a[1]", 1, ""},
      {"x=a)+(b[1", 3, ""},
      {"x=-=y", 13, ""},
      {"x=a^=y", 13, ""},
      {"x=-(a)=y", 13, ""},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    const std::string out = Check(c.in);
    EXPECT_EQ(ErrorNo, c.error) << c.in;
    if (c.error == 0) EXPECT_EQ(out, c.out) << c.in;
  }
}

// An IF line without an equal sign has its own error, 244, as long as no function is being
// compiled. With CurrentFunctionNo at 1 the same text gets 12, the general error for a missing
// equal sign.
TEST_F(EquationTextTest, IfWithoutEqualSignOnlyInsideFunctions) {
  Check("if a<1");
  EXPECT_EQ(ErrorNo, 244);
  EXPECT_EQ(ErrorHelpContext, 150);

  ClearErrorState();
  CurrentFunctionNo = 1;
  Check("if a<1");
  EXPECT_EQ(ErrorNo, 12);
}

TEST_F(EquationTextTest, DoubleMinusWarnsAndMarksTheRecord) {
  // Check passes the line alone, so the record's text is set by hand to show the "~" put in front
  // of it. The line itself goes from "x=--y" over "x=+y" to "x=y".
  CurrentEqnHndl->PEqn = "x=--y";
  EXPECT_EQ(Check("x=--y"), Form("x", "y"));
  EXPECT_EQ(ErrorNo, 0);
  // An ASSERT, because the next check indexes Warnings[0], which an empty list does not have.
  ASSERT_EQ(env_.Warnings.size(), 1u);
  EXPECT_EQ(env_.Warnings[0],
            "The two sequential negative signs have been replaced with a plus sign in x=--y.");
  EXPECT_EQ(CurrentEqnHndl->PEqn, "~x=--y");
  // The unary plus left by the fold is dropped and counted.
  EXPECT_EQ(PositionCorrection, -1);
}

TEST_F(EquationTextTest, UnaryPlusMovesThePositionCorrection) {
  PositionCorrection = 0;
  EXPECT_EQ(Check("+x=+y*(+z)"), Form("x", "y*(z)"));
  EXPECT_EQ(PositionCorrection, -3);
}

// 246 is for a string variable on the left whose right side is no plain string, even "(a$)" in
// parentheses. 245 is for a string in a numeric place or beside an operator, such as "x=a$" or
// "s$=a$+b$".
TEST_F(EquationTextTest, StringChecks) {
  struct Case {
    std::string in;
    Integer error;
  } cases[] = {
      {"s$=x+1", 246},        {"s$=(a$)", 246},   {"s$=x", 246},
      {"x='abc'", 245},       {"x=a$", 245},      {"x=a$[2]", 245},
      {"s$=a$+b$", 245},      {"s$=a$^2", 245},   {"x=2*a$-1", 245},
      {"x=b*a$/2", 245},      {"'a'=x", 245},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Check(c.in);
    EXPECT_EQ(ErrorNo, c.error) << c.in;
    EXPECT_EQ(ErrorHelpContext, 190) << c.in;
  }

  // The equation that passes a string argument of a CALL may take anything.
  ClearErrorState();
  StringArgumentFlag = true;
  EXPECT_EQ(Check("s$=x"), Form("s$", "x"));
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(EquationTextTest, StringConstantsForStringElementsAndLookup) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"s$[2]='abc'", Form("s$[2]", "'abc'")},
      {"LOOKUP$('T',1,2)='abc'", Form("LOOKUP$('T',1,2)", "'abc'")},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    EXPECT_EQ(Check(c.in), c.out) << c.in;
    EXPECT_EQ(ErrorNo, 0) << c.in;
  }
  // LOOKUP$ gives a string, which a numeric side cannot take.
  Check("x=LOOKUP$('T',1,2)");
  EXPECT_EQ(ErrorNo, 245);
}

// The content holds "--", "*-", an open parenthesis, a stray bracket and the byte \xC1, each of
// which would warn or fail outside quotes.
TEST_F(EquationTextTest, QuotedTextIsNeverInspected) {
  // Operators, "=", parentheses and brackets inside quotes are content.
  EXPECT_EQ(Check("s$='(a=--b*-]\xC1'"), Form("s$", "'(a=--b*-]\xC1'"));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(env_.Warnings.empty());
  // Entry 0 is the line itself and stays; the quoted content behind it was taken out again when
  // the text was restored.
  EXPECT_EQ(QuotedStrings.size(), 1u);
}

TEST_F(EquationTextTest, UnmatchedQuoteNamesTheLine) {
  Check("s$='abc");
  EXPECT_EQ(ErrorNo, 343);
  EXPECT_EQ(ErrorArgs[1], "in s$='abc");
  EXPECT_EQ(GetMessageText(343), "Unmatched quote marks. in s$='abc");
}

// A string is masked as \x05, one "&" per character and \x05, which keeps the length: 'x=1' turns
// into \x05&&&\x05. The empty string is stored as \x01 and masked with one "&", so it makes the
// line one character longer. Since "&" also occurs inside '&y' and between 'abc' and 'def', it
// cannot identify a mask by itself.
TEST_F(EquationTextTest, MaskAndRestoreRoundTrip) {
  const std::string original = "a='x=1'+'',b='&y','abc'&'def'";
  std::string line = original;
  MaskQuotedStrings(line);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(line, "a=\x05&&&\x05+\x05&\x05,b=\x05&&\x05,\x05&&&\x05&\x05&&&\x05");
  ASSERT_EQ(QuotedStrings.size(), 6u);
  EXPECT_EQ(QuotedStrings[0], original);
  EXPECT_EQ(QuotedStrings[2], "\x01");
  EXPECT_EQ(QuotedStrings[3], "&y");

  // Restored directly from the masks ...
  std::string direct = line;
  RestoreQuotedStrings(direct);
  EXPECT_EQ(direct, original);
  // Contents are used up as they are put back, so the line must be masked again before the second
  // restore.
  EXPECT_EQ(QuotedStrings.size(), 1u);

  // ... and after the marks became quotes, as the checker leaves them.
  MaskQuotedStrings(line = original);
  for (char& c : line)
    if (c == '\x05') c = '\'';
  RestoreQuotedStrings(line);
  EXPECT_EQ(line, original);
}

// A text without masks stays as it is and uses up no contents, so the line and its one string are
// still listed. Masking then starts the list afresh; otherwise "z=" would get the old 'a' instead
// of 'bc'.
TEST_F(EquationTextTest, RestoreStopsWhenNoMaskIsLeft) {
  std::string line = "x='a'";
  MaskQuotedStrings(line);
  std::string other = "y=2";
  RestoreQuotedStrings(other);
  EXPECT_EQ(other, "y=2");
  EXPECT_EQ(QuotedStrings.size(), 2u);
  // A new masking never restores contents of an earlier line.
  line = "z='bc'";
  MaskQuotedStrings(line);
  RestoreQuotedStrings(line);
  EXPECT_EQ(line, "z='bc'");
}

// The shorthand is completed to an assignment, 1 for HIDE and 0 for SHOW, and a subscript moves
// behind the attribute. equalPos is where the added "=" stands, counted from 1, or 0 if none was
// added. The 31-character name is cut to 30; with ".Hide" that makes 35, so its "=" is at 36.
TEST_F(EquationTextTest, HideShowShorthand) {
  struct Case {
    std::string in, out;
    Integer equalPos;
  } cases[] = {
      {"G1.HIDE", "G1.HIDE=1", 8},
      {"g1.hide", "g1.hide=1", 8},
      {"x[3].Hide", "X.HIDE[3]=1", 10},
      {"G1.SHOW", "G1.Hide=0", 8},
      {"g[2].show", "G.HIDE[2]=0", 10},
      {"abcdefghijklmnopqrstuvwxyz12345.SHOW", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234.Hide=0", 36},
      {"x.HIDE=2", "x.HIDE=2", 0},
      {"xy", "xy", 0},
  };
  for (const Case& c : cases) {
    std::string line = c.in;
    Integer equalPos = 0;
    HideShowShorthand(line, equalPos);
    EXPECT_EQ(line, c.out) << c.in;
    EXPECT_EQ(equalPos, c.equalPos) << c.in;
  }
}

// A group of numbers followed by units is multiplied by a 1 that carries them, and outer
// parentheses hold the product together when more text follows. A letter inside the group leaves
// it alone, even the E of "(1E3)[m]", and so does a missing parenthesis or bracket.
TEST_F(EquationTextTest, GroupUnitsAttachToAFactorOne) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"(2+3)[m]", "((2+3)*1[m])"},
      {"x=2*(3)[m]+1", "x=2*((3)*1[m])+1"},
      {"((1+2)*3)[kJ/kg]", "(((1+2)*3)*1[kJ/kg])"},
      {"(y)[m]", "(y)[m]"},
      {"(1E3)[m]", "(1E3)[m]"},
      {"(y)[k]+(2)[m]", "(y)[k]+((2)*1[m])"},
      // The last group decides whether the line is taken over.
      {"(2)[m]+(y)[k]", "(2)[m]+(y)[k]"},
      {"(2)[m", "(2)[m"},
      {"(2)[m]+(3)[k", "(2)[m]+(3)[k"},
      {"2)[m]", "2)[m]"},
      {")[", ")["},
  };
  for (const Case& c : cases) {
    std::string line = c.in;
    RewriteGroupUnits(line);
    EXPECT_EQ(line, c.out) << c.in;
  }
}

// start and endPos count from 1; endPos is the token's last character, units or angle suffix
// included. opCode belongs to the character after it and is 0 at the end of the text. In
// "2.5[kPa]*x" the "]" is character 8, and "*" happens to have code 8 too.
struct NumberCase {
  std::string text;
  Integer start;
  Extended value;
  std::string units;
  Integer endPos, opCode, angleCode;
};

TEST_F(EquationTextTest, ReadsNumberTokens) {
  const NumberCase cases[] = {
      {"(x)=(1.5e-3)" + End, 6, 1.5e-3L, "", 11, 2, 0},
      {"2.5[kPa]*x", 1, 2.5L, "kPa", 8, 8, 0},
      {"3[m/s^2]+1", 1, 3, "m/s^2", 8, 5, 0},
      {"1:30+x", 1, 1.5L, "", 4, 5, 0},
      {"2E+3,", 1, 2000, "", 4, 4, 0},
      {"7", 1, 7, "", 1, 0, 0},
      {"30rad)", 1, 30, "", 5, 2, CodeRadians},
      {"1e2[meter]", 1, 100, "meter", 10, 0, 0},
  };
  for (const NumberCase& c : cases) {
    // The readers append, so a new record is needed for NCons to be 1 and entry 0 to be this
    // case's constant.
    DisposeEquation(CurrentEqnHndl);
    CurrentEqnHndl = new EquationRec;
    ClearErrorState();
    // op starts at -1, which no case expects, so a read that left it unset would show.
    Integer pos = c.start, op = -1;
    ReadNumberOperand(c.text, pos, op);
    ASSERT_EQ(ErrorNo, 0) << c.text;
    EXPECT_EQ(pos, c.endPos) << c.text;
    EXPECT_EQ(op, c.opCode) << c.text;
    ASSERT_EQ(CurrentEqnHndl->NCons, 1) << c.text;
    EXPECT_DOUBLE_EQ(static_cast<double>(CurrentEqnHndl->ConArray[0]), static_cast<double>(c.value))
        << c.text;
    EXPECT_EQ(UnitsOfConstant(*CurrentEqnHndl, 0), c.units.empty() ? 0 : InternString(c.units)) << c.text;
    // The code holds one entry for the constant and, after a suffix such as "rad", the angle entry
    // behind it. The number itself stays in ConArray as typed, 30 for "30rad".
    BigInt code{CodeConstant};
    if (c.angleCode) code.push_back(c.angleCode);
    EXPECT_EQ(CurrentEqnHndl->PolArray, code) << c.text;
  }
}

// Without doComplex the "d" of "deg" is a stray letter after the number, so the read fails and
// stores nothing. With it the suffix is taken, in capitals too, and the 30 is kept unconverted
// with CodeDegrees behind it.
TEST_F(EquationTextTest, DegreesOnlyInComplexMode) {
  Integer pos = 1, op = 0;
  ReadNumberOperand("30deg", pos, op);
  EXPECT_EQ(ErrorNo, 376);
  EXPECT_EQ(ErrorArgs[1], "d");
  EXPECT_EQ(CurrentEqnHndl->NCons, 0);

  ClearErrorState();
  CurrentBlock->doComplex = true;
  pos = 1;
  ReadNumberOperand("30DEG)", pos, op);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(pos, 5);
  ASSERT_EQ(CurrentEqnHndl->NCons, 1);
  EXPECT_EQ(CurrentEqnHndl->ConArray[0], 30);
  EXPECT_EQ(CurrentEqnHndl->PolArray, (BigInt{CodeConstant, CodeDegrees}));
}

// 376 is for a character that cannot follow a number; its arguments are that character and the
// text up to it. 2 is for a token that cannot be converted or a bracket left open, with the token
// as argument.
TEST_F(EquationTextTest, BadNumberTokens) {
  struct Case {
    std::string text;
    Integer error;
    std::string arg1, arg2;
  } cases[] = {
      {"2x+1", 376, "x", "2x"},
      {"1..2", 2, "1..2", ""},
      {"1:7x", 2, "1:7x", ""},
      {"5[m", 2, "5[m", ""},
      {"5[m]x", 376, "x", "5[m]x"},
      {"2\x80", 376, "\x80", "2\x80"},
      {"1E", 2, "1E", ""},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Integer pos = 1, op = 0;
    ReadNumberOperand(c.text, pos, op);
    EXPECT_EQ(ErrorNo, c.error) << c.text;
    EXPECT_EQ(ErrorArgs[1], c.arg1) << c.text;
    if (!c.arg2.empty()) {
      EXPECT_EQ(ErrorArgs[2], c.arg2) << c.text;
    }
    EXPECT_LE(pos, static_cast<Integer>(c.text.size()));
  }
  // One record serves the whole table, so this single check shows that no refused token left a
  // constant behind.
  EXPECT_EQ(CurrentEqnHndl->NCons, 0);

  // A position outside the text is an error, never an access outside it.
  for (Integer start : {0, -4, 5}) {
    ClearErrorState();
    Integer pos = start, op = 0;
    ReadNumberOperand("12", pos, op);
    EXPECT_NE(ErrorNo, 0) << start;
  }
}

TEST_F(EquationTextTest, ReadsStringOperands) {
  // Position 7 is the opening quote and 12 the closing one, where the reader stops. The content
  // goes into the string pool without its quotes, its handle into StrArray and CodeString into the
  // code.
  const std::string text = "(s$)=('ab c')" + End;
  Integer pos = 7;
  ReadStringOperand(text, pos);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(pos, 12);
  ASSERT_EQ(CurrentEqnHndl->NStrs, 1);
  EXPECT_EQ(PooledString(CurrentEqnHndl->StrArray[0]), "ab c");
  EXPECT_EQ(CurrentEqnHndl->PolArray, BigInt{CodeString});

  // The empty string and strings in argument lists and relations.
  struct Case {
    std::string text;
    Integer start;
    std::string content;
  } good[] = {{"f('',1)", 3, ""}, {"f(1,'x')", 5, "x"}, {"a<'x'>", 3, "x"}, {"'x'", 1, "x"}};
  for (const Case& c : good) {
    ClearErrorState();
    Integer p = c.start;
    ReadStringOperand(c.text, p);
    EXPECT_EQ(ErrorNo, 0) << c.text;
    // Strings of the earlier reads are still in the record, so the newest is taken from the back.
    EXPECT_EQ(PooledString(CurrentEqnHndl->StrArray.back()), c.content) << c.text;
  }
}

TEST_F(EquationTextTest, StringOperandMustStandAlone) {
  struct Case {
    std::string text;
    Integer start;
  } cases[] = {{"(x)=(2*'a')", 8}, {"(x)=('a'+1)", 6}, {"(x)=('abc", 6}, {"abc", 2}, {"'a'", 0}, {"'a'", 9}};
  for (const Case& c : cases) {
    ClearErrorState();
    Integer pos = c.start;
    ReadStringOperand(c.text, pos);
    EXPECT_EQ(ErrorNo, 245) << c.text;
    EXPECT_EQ(ErrorHelpContext, 190) << c.text;
  }
  EXPECT_EQ(CurrentEqnHndl->NStrs, 0);
}

// With a decimal comma the arguments are separated by ";", so "1,5" is one number and ";;" an
// empty argument. The semicolon then gets code 4, the one the comma has under a decimal point.
TEST_F(EquationTextTest, CommaDecimalMarkUsesTheSemicolonSeparator) {
  SetDecimalSeparator(',');
  EXPECT_EQ(Check("x=f(a;-b)+1,5"), Form("x", "f(a;" + Neg + "b)+1,5"));
  EXPECT_EQ(ErrorNo, 0);
  ClearErrorState();
  Check("x=f(a;;b)");
  EXPECT_EQ(ErrorNo, 3);

  ClearErrorState();
  Integer pos = 1, op = 0;
  ReadNumberOperand("1,5;2", pos, op);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(op, 4);
  EXPECT_DOUBLE_EQ(static_cast<double>(CurrentEqnHndl->ConArray[0]), 1.5);
}

// Malformed lines of any kind end in a numbered error or a well-formed text.
TEST_F(EquationTextTest, MalformedTextNeverBreaksTheChecker) {
  std::string longLine = "x=" + std::string(10000, '(') + "y";
  std::string longSum = "x=";
  for (int i = 0; i < 2500; ++i) longSum += "a--";
  longSum += "b";
  const std::string lines[] = {
      longLine,
      longSum,
      "x=" + std::string(9998, '-') + "y",
      "x=" + std::string(5000, '\'') + "'",
      std::string(10000, '='),
      "x=\x80\xFF\xC1\xC0)(",
      std::string("\0\0=\0", 4),
      "x=y)[m]",
      "x=((2)[m]]",
      "x=%,)",
      ")=(",
      "=",
      "'",
      ".hide",
      ".SHOW[",
      "[].show",
  };
  for (const std::string& in : lines) {
    ClearErrorState();
    std::string line = in;
    CheckAndRewriteEquation(line);
    if (ErrorNo == 0) {
      // Six is the length of the emptiest frame, "()=()" and the end byte; front() and back()
      // below need a text that is not empty.
      ASSERT_GE(line.size(), 6u) << in.substr(0, 40);
      EXPECT_EQ(line.front(), '(');
      EXPECT_EQ(line.back(), End[0]);
    }
  }
  // The long double-minus line folds to a sum of plain terms.
  ClearErrorState();
  std::string line = longSum;
  CheckAndRewriteEquation(line);
  EXPECT_EQ(ErrorNo, 0);
  // Each of the 2500 "--" stands between two operands and becomes a plus, so no minus is left to
  // find.
  EXPECT_EQ(line.find('-'), std::string::npos);
}

// A line whose buffer has no room for the framing is framed in the buffer
// kept from an earlier text: the same text as framed in a roomy one, with
// nothing of what the kept buffer held before, whatever it was handed.
TEST_F(EquationTextTest, LinesWithoutRoomAreFramedAlike) {
  const std::string lines[] = {
      "x=y",
      "x=a+b*c",         // fits the string's own room: no kept buffer asked
      "abcdef=ghijk",    // 12: the own room holds 15
      "X[11990]=X[11989]*1.001+0.5/11990",
      "x=-y+2*(-z)",
      std::string(40, 'a') + "=b",
      "x=" + std::string(5000, 'y'),
      "s$='a b'",
      "x=a--b",
  };
  // The buffers handed back in between: empty, small, larger than any line
  // here (and more than is kept), and one filled with a text of its own.
  std::string handed[] = {std::string(), std::string(20, '#'), std::string(300, '#'), std::string(9000, '#'),
                          std::string(5100, '#')};
  handed[2].reserve(600);
  for (int round = 0; round < 3; ++round) {
    for (std::size_t k = 0; k < std::size(lines); ++k) {
      SCOPED_TRACE(lines[k].substr(0, 40));
      ClearErrorState();
      std::string roomy = lines[k];
      roomy.reserve(lines[k].size() + 64);
      CheckAndRewriteEquation(roomy);
      const Integer roomyError = ErrorNo;

      // The index moves on by one per round, so in three rounds a line meets three different
      // buffers of the five.
      std::string handedBack = handed[(k + static_cast<std::size_t>(round)) % std::size(handed)];
      // Must come before the tight run, which may draw on the kept buffer; a "#" in the result
      // would be old content showing through.
      KeepSpareLineBuffer(handedBack);
      ClearErrorState();
      std::string tight = lines[k];
      tight.shrink_to_fit();
      CheckAndRewriteEquation(tight);
      EXPECT_EQ(ErrorNo, roomyError);
      EXPECT_EQ(tight, roomy);
    }
  }
}

}  // namespace

namespace {

// bits is the sign and exponent in four hex digits, a colon and the 64-bit mantissa. 300 is
// 1.171875 * 2^8, so its exponent is 3fff + 8 = 4007 and its mantissa starts with 96.
struct BitsCase {
  char mark;
  const char* text;
  const char* bits;  // or the error number as text
};

}  // namespace

// The constant a number operand gives, to the last bit, under both decimal
// marks: rounding, the extremes of the exponent, long mantissas.
TEST_F(EquationTextTest, NumberOperandsKeepEveryBit) {
  // 18446744073709551615 is 2^64 - 1 and just fills the mantissa; two more rounds to 2^64.
  // 9007199254740993 is 2^53 + 1, which a 64-bit double could not hold. 1.2E4932 exceeds the
  // largest value and is error 2, while 1E-4940, below the smallest normal number, becomes 0
  // without an error. With a zero mantissa even 0E99999 is 0.
  const BitsCase cases[] = {
      {'.', "0.1", "3ffb:cccccccccccccccd"},
      {'.', "0.3", "3ffd:999999999999999a"},
      {'.', "0.0004", "3ff3:d1b71758e219652c"},
      {'.', "1E-12", "3fd7:8cbccc096f5088cc"},
      {'.', "1e-12", "3fd7:8cbccc096f5088cc"},
      {'.', "300", "4007:9600000000000000"},
      {'.', "0", "0000:0000000000000000"},
      {'.', "0.0", "0000:0000000000000000"},
      {'.', "00001.5000", "3fff:c000000000000000"},
      {'.', ".5", "3ffe:8000000000000000"},
      {'.', "2.", "4000:8000000000000000"},
      {'.', "2.E3", "4009:fa00000000000000"},
      {'.', "1e+27", "4058:cecb8f27f4200f3a"},
      {'.', "7e27", "405b:b4f21d42f59c0d53"},
      {'.', "7e28", "405e:e22ea493b30310a7"},
      {'.', "7e-27", "3fa8:8aa637809fa46e7f"},
      {'.', "7e-28", "3fa4:ddd6bf3432a0b0cc"},
      {'.', "123456789012345", "402d:e0910c1bbef20000"},
      {'.', "1.23456789012345", "3fff:9e06521462cee6f4"},
      {'.', "1234567890123456789", "403b:891087a3ef4c08a8"},
      {'.', "9999999999999999999", "403e:8ac7230489e7ffff"},
      {'.', "18446744073709551615", "403e:ffffffffffffffff"},
      {'.', "18446744073709551617", "403f:8000000000000000"},
      {'.', "1234567890123456789012345", "404f:82b7079b53221ef1"},
      {'.', "0.1234567890123456789012345", "3ffb:fcd6e9ba37b2f8e2"},
      {'.', "1.234567890123456789012345E-300", "3c1a:d3a7f0e0f448418f"},
      {'.', "3.14159265358979323846264338327950288", "4000:c90fdaa22168c235"},
      {'.', "9007199254740993", "4034:8000000000000400"},
      {'.', "0.000000000000000000001", "3fb9:971da05074da7bef"},
      {'.', "4.9406564584124654E-324", "3bcc:ffffffffffffff64"},
      {'.', "1.7976931348623157E308", "43fe:fffffffffffff7ac"},
      {'.', "1E4932", "7ffe:d72cb2a95c7ef6cd"},
      {'.', "1.18973149535723176502E4932", "7ffe:ffffffffffffffff"},
      {'.', "1.2E4932", "2"},
      {'.', "1E4999", "2"},
      {'.', "3.3621031431120935063E-4932", "0001:8000000000000000"},
      {'.', "1E-4940", "0000:0000000000000000"},
      {'.', "1E-4951", "0000:0000000000000000"},
      {'.', "1E-4999", "0000:0000000000000000"},
      {'.', "0E99999", "0000:0000000000000000"},
      {'.', "1E99999", "2"},
      {'.', "1E-100001", "0000:0000000000000000"},
      {'.', "0.00000000000000000000000000001E29", "3fff:8000000000000000"},
      {'.', "1E", "376"},
      {'.', "1E+", "2"},
      {'.', "1..2", "2"},
      {'.', "1.2.3", "2"},
      {'.', "1E5E3", "2"},
      {'.', "1:30", "3fff:c000000000000000"},
      {'.', "12:30:15", "4002:c811111111111111"},
      {',', "1,5", "3fff:c000000000000000"},
      {',', "0,1", "3ffb:cccccccccccccccd"},
      {',', "1,5E-3", "3ff5:c49ba5e353f7ced9"},
      {',', ",5", "3ffe:8000000000000000"},
      {',', "2,", "4000:8000000000000000"},
      {',', "1,2345678901234567890123E10", "4020:b7f7070d4f03290a"},
      {',', "1E-4999", "0000:0000000000000000"},
      {',', "1.5", "376"},
      {',', "1,,5", "2"},
  };
  for (const BitsCase& c : cases) {
    SetDecimalSeparator(c.mark);
    DisposeEquation(CurrentEqnHndl);
    CurrentEqnHndl = new EquationRec;
    ClearErrorState();
    // The added "+x" gives the reader an operator to stop at, but it can also join a bad token:
    // "1E" is read as "1E+x", where the plus belongs to the exponent and x is the stray character,
    // hence 376.
    const std::string text = std::string(c.text) + "+x";
    Integer pos = 1, op = 0;
    ReadNumberOperand(text, pos, op);
    // "no constant" matches no row, so a read that neither stores a constant nor reports an error
    // fails.
    const std::string got = ErrorNo != 0 ? std::to_string(ErrorNo)
                            : CurrentEqnHndl->NCons == 1 ? Bits(CurrentEqnHndl->ConArray[0])
                                                         : "no constant";
    EXPECT_EQ(got, c.bits) << c.mark << " " << c.text;
    if (ErrorNo == 0) {
      EXPECT_EQ(pos, static_cast<Integer>(std::strlen(c.text))) << c.text;
      EXPECT_EQ(op, 5) << c.text;
    }
  }
}

// Numbers of digits, a point and an exponent, in every spelling the reader
// takes in one pass and many it hands on: each reads as the converter reads
// its text (every bit), ends where the text goes on and names the operator
// that follows; a text the converter refuses is error 2.
TEST_F(EquationTextTest, PlainNumbersReadAsTheConverterReadsThem) {
  std::uint64_t state = 20261214;
  // Gives 0 to n - 1 for n above 0. It takes the upper 31 bits of the state, as the low bits of
  // such a generator repeat after short periods.
  auto below = [&state](unsigned n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state >> 33) % n);
  };
  const char* const tails[] = {"+x", "*2", ")", "", "^2", "=y", ",1", "-3", "/4"};
  for (int round = 0; round < 4000; ++round) {
    std::string token;
    const unsigned digits = below(24);
    // With 3 digits this is 0 to 5: 0 to 2 puts the point before that digit, 3 puts it at the end,
    // 4 and 5 leave it out.
    const unsigned point = below(digits + 3);  // beyond the digits: no point
    for (unsigned k = 0; k < digits; ++k) {
      if (k == point) token += '.';
      token += below(3) == 0 ? '0' : static_cast<char>('0' + below(10));
    }
    if (point == digits) token += '.';
    if (token.empty()) token = "0";
    if (below(2) == 0) {
      token += below(2) == 0 ? 'E' : 'e';
      const unsigned sign = below(3);
      if (sign == 1) token += '+';
      if (sign == 2) token += '-';
      // Up to five digits, so a bare exponent letter and exponents far outside the type's range
      // both occur.
      const unsigned expDigits = below(6);
      for (unsigned k = 0; k < expDigits; ++k) token += static_cast<char>('0' + below(10));
    }
    std::string tail = tails[below(sizeof tails / sizeof tails[0])];
    // A sign right after the exponent letter would belong to the number.
    if ((token.back() == 'E' || token.back() == 'e') && (tail[0] == '+' || tail[0] == '-')) tail = ")";

    bool ok = false;
    // The converter sees the token alone and serves as the reference; the reader has to find the
    // token's end by itself.
    const Extended expected = TextToValue(token, ok);
    DisposeEquation(CurrentEqnHndl);
    CurrentEqnHndl = new EquationRec;
    ClearErrorState();
    Integer pos = 1, op = -1;
    ReadNumberOperand(token + tail, pos, op);
    if (!ok) {
      EXPECT_NE(ErrorNo, 0) << token;
      continue;
    }
    ASSERT_EQ(ErrorNo, 0) << token;
    ASSERT_EQ(CurrentEqnHndl->NCons, 1) << token;
    EXPECT_EQ(Bits(CurrentEqnHndl->ConArray[0]), Bits(expected)) << token;
    EXPECT_EQ(UnitsOfConstant(*CurrentEqnHndl, 0), 0) << token;
    EXPECT_EQ(CurrentEqnHndl->PolArray, BigInt{CodeConstant}) << token;
    EXPECT_EQ(pos, static_cast<Integer>(token.size())) << token;
    EXPECT_EQ(op, tail.empty() ? 0 : OperatorCodeOfChar(tail[0])) << token << tail;
  }
}

