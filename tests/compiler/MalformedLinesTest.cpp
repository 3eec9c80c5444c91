/*
 * Feeds the line compiler broken, extreme and random text and checks that each line ends either in
 * an error with a message or in a record whose counts and code are consistent. One list holds
 * handwritten lines, lines with high bytes, lines of about 10,000 characters and 3,000 random
 * ones. It runs first as main program text and then as the body of a function, each time followed
 * by a sample in complex mode. Lines share a model for up to 200 entries, so a line also meets the
 * variables and records left by those before it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "support/CompilerFixture.h"

namespace {

class MalformedLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    CompilePassNo = 2;
  }
  void TearDown() override {
    SetCompileEnvironment(nullptr);
    EndCompilerModel();
  }

  // A fresh main program, or the body of a user function F.
  void NewModel(bool inFunction) {
    ResetCompilerState();
    // Set again after the reset, so that every batch compiles in the same pass as the first.
    CompilePassNo = 2;
    CreateMainBlock();
    CurrentEqnHndl = nullptr;
    if (inFunction) {
      // The function of the previous batch is removed first, so that F is entered afresh with no
      // locals left over.
      DisposeFunctionEntry(1);
      EnterUserFunctionF();
    }
  }

  // The line ends in a message that exists, or in a record the evaluator can
  // take: complete arrays, a code that ends in "=", a GOTO, or a label alone.
  void ExpectErrorOrGoodRecord(const std::string& line) {
    const EquationRecHndl before = CurrentEqnHndl;
    const Integer equationsBefore = MainBlock->NEqns;
    // CompileLine gets a copy, so line still holds the original text for the failure messages.
    std::string text = line;
    ClearErrorState();
    CompileLine(text, 1, 0, 1);

    if (ErrorNo != 0) {
      EXPECT_GT(ErrorNo, 0) << Printable(line);
      EXPECT_FALSE(GetMessageText(ErrorNo).empty()) << ErrorNo << " " << Printable(line);
      return;
    }
    EXPECT_EQ(PendingFuncRefs, nullptr) << Printable(line);
    const EquationRecHndl e = CurrentEqnHndl;
    // No new record was made, as with a blank line. That is acceptable only if the equation count
    // did not move either.
    if (e == before) {
      EXPECT_EQ(MainBlock->NEqns, equationsBefore) << Printable(line);
      return;
    }
    ASSERT_NE(e, nullptr) << Printable(line);
    EXPECT_EQ(static_cast<size_t>(e->NPols), e->PolArray.size()) << Printable(line);
    EXPECT_EQ(static_cast<size_t>(e->NCons), e->ConArray.size()) << Printable(line);
    EXPECT_TRUE(e->ConUnitsArray.empty() || e->ConArray.size() == e->ConUnitsArray.size()) << Printable(line);
    EXPECT_EQ(static_cast<size_t>(e->NStrs), e->StrArray.size()) << Printable(line);
    // The three shapes match what the compiler builds: -4 with a target for GOTO and RETURN, no
    // code but a label for "30:", and otherwise code closed by 7.
    const bool gotoStatement = e->NPols == 2 && e->PolArray[0] == -4;
    const bool labelAlone = e->NPols == 0 && e->Extras().EqnLabel != 0;
    const bool equation = e->NPols >= 3 && e->PolArray.back() == 7;
    EXPECT_TRUE(gotoStatement || labelAlone || equation) << Printable(line);
  }

  static std::string Printable(const std::string& line) {
    std::string out;
    // The bytes are read as unsigned because a plain char from 0x80 up may be negative and would
    // print as a longer hex number. Only the first 80 bytes are shown, which keeps a failure on a
    // very long line readable.
    for (unsigned char c : line.substr(0, 80)) {
      if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out;
  }

  TCompileEnvironment env_;
};

TEST_F(MalformedLinesTest, EveryLineEndsInAMessageOrAGoodRecord) {
  // Strings with a zero byte are given an explicit length, since a plain literal would end at that
  // byte: "x = \0" has 5 characters and "x = a\0b" has 7.
  std::vector<std::string> lines = {
      // parentheses and brackets
      "x = (a+b", "x = a+b)", ")x = a(", "x = )(", "x = ((a)", "x = []", "x = a[", "x = a]", "x = a[1",
      "x = a[[1]]", "x[1]] = 2", "x = a[1]]", "x = a[1][2]", "x = (", "(", ")", "[", "]", "x = f(,)",
      "x = f(a,,b)", "x = (,)",
      // operators and signs
      "x = 3 +* 4", "= 5", "x =", "x == y", "x = y,", "x = ,y", "x = +", "x = -", "-", "+ = +",
      "x = a^^b", "x = a//b", "x = 2*(-)", "x = --", "x = (--a)", "x := 1", "x = a:", ":",
      // numbers, units, strings and names
      "x = 1e", "x = 1e+", "x = 1:30:", "x = 2[m", "x = 2[m]]", "x = [m]", "x = 1.2.3", "x = .", "x = ..",
      "x = #", "x = $", "x = @", "@ = 1", "x = a#b", "x = a@", "x = 'a' + 'b'", "x$ = 3", "x = ''",
      "x = '", "x = 1..2", "x = a..b", "x = \"comment\"", "x = TABLENAME$", "TABLENAME$ = 'a'",
      "x = LOOP#(2)", "LOOP# = 1", "x = g#", "x = sum(", "x = CONVERT(", "x = PI(",
      // subscripts and array ranges
      "X[1..] = [1]", "X[..3] = [1]", "X[3..1] = [1]", "X[1..3] = 1", "X[1..3] = [", "X[1..3] = [1,2,3",
      "X[1..1000000000] = [1]", "X[-5..-3] = [1,2,3]", "x = y[1..3]", "X[a] = 1", "X[2/0] = 1",
      "X[1,2 = 3", "X[1;2] = 3", "X[' '] = 1", "X[$] = 1",
      // statements in the main program
      "CALL", "CALL x", "CALL (", "CALL f(", "IF x THEN y = 1", "GOTO 10", "RETURN", "20: x = 1",
      // stray characters
      "x = a ? b", "x = a ! b", "x = a & b", "x = a | b", "x = a ~ b", "x = a { b }", "x = a } b",
      "x = a\tb", "x = a\x01 b", "x = a\rb", std::string("\0", 1), std::string("x = \0", 5),
      std::string("x = a\0b", 7),
  };
  // Bytes of the upper half where a name or an operator is expected.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string c(1, static_cast<char>(b));
    lines.push_back("x = " + c);
    lines.push_back("x = " + c + "(2)");
    lines.push_back("x = 1 " + c + " 2");
    lines.push_back(c + " = 2");
    lines.push_back("x = a" + c);
    lines.push_back("x[" + c + "] = 1");
  }
  // Lines of 10,000 characters.
  std::string sum = "x = a0";
  // The names repeat after a49, so the line is long in terms but needs only fifty variables
  // besides x.
  for (int i = 1; sum.size() < 10000; ++i) sum += "+a" + std::to_string(i % 50);
  lines.push_back(sum);
  // Three kinds of depth and length: balanced nesting of 4998 levels, nesting that is never
  // closed, and single names, strings or subscripts that fill the whole line.
  lines.push_back("x = " + std::string(4998, '(') + "1" + std::string(4998, ')'));
  lines.push_back("x = " + std::string(9996, '('));
  lines.push_back("x = " + std::string(9996, 'q'));
  lines.push_back(std::string(9996, 'q') + " = 1");
  lines.push_back("x = '" + std::string(9994, 'q') + "'");
  lines.push_back("x = X[" + std::string(9994, '1') + "]");
  lines.push_back(std::string(10000, '-'));

  // Random lines from a fixed seed: half from the characters of equations,
  // half from any byte.
  std::mt19937 random(20240611);
  const std::string alphabet = "abcxyzXY12390.+-*/^()=[],:;'\"$#@!&%~_ <>\xC0\xC1\xC2\xC5\xD0\xE9\xB7";
  for (int i = 0; i < 3000; ++i) {
    std::uniform_int_distribution<int> length(1, 40);
    std::string line;
    const int n = length(random);
    for (int k = 0; k < n; ++k) {
      if (i % 2 == 0)
        line += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
      else
        line += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    // Most random lines have an equal sign to get past the first checks.
    if (i % 3 != 0) line = "v = " + line;
    lines.push_back(line);
  }

  for (bool inFunction : {false, true}) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // A new model every 200 lines keeps variables from piling up to the block limit, where error
      // 70 would hide what the lines themselves do.
      if (i % 200 == 0) NewModel(inFunction);
      ExpectErrorOrGoodRecord(lines[i]);
      // Stops at the first bad line, because the state it leaves could make the following ones
      // fail too.
      if (HasFailure()) return;
    }
    // Every seventh line is compiled again in complex mode, on top of the model left by the last
    // batch. The flag does not reach the function round, which begins with NewModel.
    MainBlock->doComplex = true;
    for (size_t i = 0; i < lines.size(); i += 7) ExpectErrorOrGoodRecord(lines[i]);
    if (HasFailure()) return;
  }
}

}  // namespace
