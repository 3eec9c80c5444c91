/*
 * Runs short postfix programs through EvaluateEquation to check conditions, IF, Bessel and complex
 * functions, CONVERT, and the ERROR and WARNING statements. Helpers write the operands and then
 * the call code, and the tests compare the returned value with the global error state. A failure
 * shows twice: ErrorNo is set, and the result is a fixed value such as -999 or 1.0 that depends on
 * the error. Since the error state outlives an evaluation, ClearErrorState has to run before a
 * check that follows a failure. The trig setting and the block's complex mode steer some results,
 * so tests set them before evaluating.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compiler/CompileEnvironment.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/StringPool.h"
#include "solver/EvalTestSupport.h"
#include "support/KeptWarnings.h"
#include "units/UnitConversionFactor.h"

namespace {

constexpr double EvalTol = 1E-12;

class EvalStatementsTest : public ::testing::Test {
 protected:
  // The value of a family call whose constant operands are given in order,
  // the sub-code first.
  Extended Call(Integer code, std::initializer_list<Extended> operands) {
    // A separator follows the second operand and those after it: {1, 2, 10} becomes 1, 2,
    // separator, 10, separator, code. A single operand gets none.
    CodeBuilder c;
    int n = 0;
    for (Extended v : operands) {
      c.Const(v);
      if (++n >= 2) c.Op(OpSeparator);
    }
    c.Op(code);
    return EvaluateEquation(c.Get(), 0);
  }
  EvalTestModel model;
};

// ---- 199: conditions ---------------------------------------------------------------------

TEST_F(EvalStatementsTest, RelationsOfConditions) {
  struct Case {
    Integer relation;
    Extended a, b, result;
  };
  // Equality is tolerant: a difference of 1E-11 counts as equal, one of 1E-4 does not. The logical
  // relations take operands near 1 as true, so 0.9 AND 1.2 gives 1.
  const Case cases[] = {
      {RelLess, 1, 2, 1},          {RelLess, 2, 2, 0},          {RelGreater, 3, 2, 1},
      {RelLessEqual, 2, 2, 1},     {RelGreaterEqual, 1, 2, 0},  {RelEqual, 1, 1.00000000001L, 1},
      {RelEqual, 0, 1E-11L, 1},    {RelEqual, 1, 1.0001L, 0},   {RelNotEqual, 1, 1.00000000001L, 0},
      {RelNotEqual, 1, 1.0001L, 1}, {RelAnd, 1, 0, 0},          {RelAnd, 1, 1, 1},
      {RelOr, 0, 1, 1},            {RelOr, 0, 0, 0},            {RelAnd, 0.9L, 1.2L, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.relation << " " << (double)c.a << " " << (double)c.b);
    ClearErrorState();
    EXPECT_EQ(Call(CodeRelation, {Extended(c.relation), c.a, c.b}), c.result);
    EXPECT_EQ(ErrorNo, 0);
  }
}

TEST_F(EvalStatementsTest, ConditionErrors) {
  // AND does not treat every non-zero operand as true: 2 is rejected with error 380.
  EXPECT_EQ(Call(CodeRelation, {RelAnd, 2, 1}), -999);
  EXPECT_EQ(ErrorNo, 380);
  EXPECT_EQ(ErrorHelpContext, 176);

  ClearErrorState();
  EXPECT_EQ(Call(CodeRelation, {1, 2}), -999);
  EXPECT_EQ(ErrorNo, 89);
  EXPECT_EQ(ErrorHelpContext, 150);

  ClearErrorState();  // an unknown relation stores nothing
  // The 9 returned is the sub-code itself, still in the place where a known relation would have
  // put its answer.
  EXPECT_EQ(Call(CodeRelation, {9, 1, 2}), 9);
  EXPECT_EQ(ErrorNo, 0);
}

// ---- 204: IF ---------------------------------------------------------------------------------

TEST_F(EvalStatementsTest, IfChoosesByComparingItsFirstTwoArguments) {
  // The first two arguments select one of the last three: 1 < 2 gives 10, 2 = 2 gives 20 and 3 > 2
  // gives 30. With only four arguments the call ends in error 9.
  EXPECT_EQ(Call(CodeIf, {1, 2, 10, 20, 30}), 10);
  EXPECT_EQ(Call(CodeIf, {2, 2, 10, 20, 30}), 20);
  EXPECT_EQ(Call(CodeIf, {3, 2, 10, 20, 30}), 30);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Call(CodeIf, {1, 2, 10, 20}), 1.0);
  EXPECT_EQ(ErrorNo, 9);
}

// ---- 200: Bessel functions -----------------------------------------------------------------------

TEST_F(EvalStatementsTest, BesselDispatch) {
  struct Case {
    Integer sub;
    Extended x, result;
  };
  // 2.404825557695773 is the first positive zero of J0, so sub-code 3 has to give 1 at x = 0 and 0
  // at this point.
  const Case cases[] = {{1, 0, 1}, {2, 0, 0}, {3, 0, 1}, {4, 0, 0}, {3, 2.404825557695773L, 0}};
  for (const Case& c : cases) {
    ClearErrorState();
    EXPECT_NEAR((double)Call(CodeBessel, {Extended(c.sub), c.x}), (double)c.result, 1E-7);
    EXPECT_EQ(ErrorNo, 0);
  }
  ClearErrorState();
  Call(CodeBessel, {3, -4});
  EXPECT_EQ(ErrorNo, 226);

  ClearErrorState();
  EXPECT_EQ(Call(CodeBessel, {9, 1}), 1.0);
  EXPECT_EQ(ErrorNo, 9);

  ClearErrorState();
  // The block belongs to this test's own model, so the flag needs no reset afterwards.
  model.Block().doComplex = true;
  EXPECT_EQ(Call(CodeBessel, {3, 1}), -999);
  EXPECT_EQ(ErrorNo, 261);
  EXPECT_EQ(ErrorArgs[1].str(), "Bessel functions are ");
}

// ---- 202, 203: complex-number functions -------------------------------------------------------

class ComplexFunctionsTest : public EvalStatementsTest {
 protected:
  ComplexFunctionsTest() { model.Block().doComplex = true; }
  // sub-code, then re + im*i, then the code; both parts of the result.
  std::pair<double, double> Complex(Integer code, Integer sub, Extended re, Extended im) {
    // Constants are real, so the complex operand is built on the stack: sub, re, im, i becomes
    // sub, re, im*i and then sub, re + im*i.
    CodeBuilder c;
    c.Const(sub).Const(re).Const(im).I().Op(OpMultiply).Op(OpAdd).Op(OpSeparator).Op(code);
    // EType selects which part of the complex result is returned, so the same code runs once for
    // each part.
    c.Rec().EType = realPart;
    double r = (double)EvaluateEquation(c.Get(), 0);
    c.Rec().EType = imagPart;
    double i = (double)EvaluateEquation(c.Get(), 0);
    return {r, i};
  }
};

TEST_F(ComplexFunctionsTest, RealImagMagnitudeAngleConjCis) {
  const double pi = 3.14159265358979;
  struct Case {
    Integer sub;
    bool degrees;
    Extended re, im;
    double wantRe, wantIm;
  };
  // Sub-code 4 follows the trig setting, giving pi or 180 for -1, while 5 gives 90 even in radian
  // mode and 6 gives pi/2 even in degree mode. Sub-code 2 keeps its answer on the imaginary axis:
  // 1+2i gives 2i.
  const Case cases[] = {
      {1, false, 1, 2, 1, 0},        {2, false, 1, 2, 0, 2},       {3, false, 3, 4, 5, 0},
      {4, false, -1, 0, pi, 0},      {4, true, -1, 0, 180, 0},     {5, false, 0, 1, 90, 0},
      {6, true, 0, 1, pi / 2, 0},    {7, false, 1, 2, 1, -2},      {8, true, 90, 0, 0, 1},
      {8, false, pi / 2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sub-code " << c.sub << (c.degrees ? " degrees" : " radians"));
    ActiveUnitInfo.Trig = c.degrees ? TrigType::Degrees : TrigType::Radians;
    // The conversion factor is stored apart from Trig and would keep the previous case's value if
    // it were not set again.
    SetRDConvFromTrig(ActiveUnitInfo);
    ClearErrorState();
    auto [re, im] = Complex(CodeComplexFamily, c.sub, c.re, c.im);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_NEAR(re, c.wantRe, 1E-9);
    EXPECT_NEAR(im, c.wantIm, 1E-9);
  }
}

TEST_F(ComplexFunctionsTest, PolarToRect) {
  ActiveUnitInfo.Trig = TrigType::Degrees;
  SetRDConvFromTrig(ActiveUnitInfo);
  CodeBuilder c;  // POLARTORECT(2, 90)
  // The leading 1 is the sub-code. Magnitude 2 at 90 degrees is 0 + 2i, which the two evaluations
  // check part by part.
  c.Const(1).Const(2).Const(90).Op(OpSeparator).Op(CodePolarToRect);
  c.Rec().EType = realPart;
  EXPECT_NEAR((double)EvaluateEquation(c.Get(), 0), 0, 1E-10);
  c.Rec().EType = imagPart;
  EXPECT_NEAR((double)EvaluateEquation(c.Get(), 0), 2, 1E-10);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(EvalStatementsTest, ComplexFunctionsNeedComplexMode) {
  EXPECT_EQ(Call(CodeComplexFamily, {1, 2}), -999);
  EXPECT_EQ(ErrorNo, 262);
  EXPECT_EQ(ErrorHelpContext, 207);
  ClearErrorState();
  EXPECT_EQ(Call(CodePolarToRect, {1, 2, 3}), -999);
  EXPECT_EQ(ErrorNo, 262);
  EXPECT_EQ(ErrorHelpContext, 0);
}

// ---- 201: CONVERT -------------------------------------------------------------------------------------

std::string FakeFactor(const std::string& from, const std::string& to, Extended& factor) {
  // Success is an empty string with the factor filled in. For other pairs the caller is expected
  // to replace error 352 with 326 and keep the returned text as ErrorArgs[1].
  if (from == "km" && to == "m") {
    factor = 1000;
    return "";
  }
  SetError(352);
  return "CONVERT(" + from + "," + to + ")";
}

TEST_F(EvalStatementsTest, ConvertAsksTheUnitsForTheFactor) {
  // CONVERT receives its unit names as pool indices, passed like ordinary numeric constants.
  Integer km = InternString("km"), m = InternString("m"), kg = InternString("kg");
  EXPECT_EQ(Call(CodeConvert, {0, Extended(km), Extended(m)}), -999);  // no units list yet
  EXPECT_EQ(ErrorNo, 100);

  ConversionFactorSource = FakeFactor;
  ClearErrorState();
  EXPECT_EQ(Call(CodeConvert, {0, Extended(km), Extended(m)}), 1000);
  EXPECT_EQ(ErrorNo, 0);
  // An index raised by 216006 still names the same pooled string.
  EXPECT_EQ(Call(CodeConvert, {0, Extended(km) + 216006, Extended(m)}), 1000);
  EXPECT_EQ(Call(CodeConvert, {0, Extended(km), Extended(kg)}), 1.0);
  EXPECT_EQ(ErrorNo, 326);
  EXPECT_EQ(ErrorArgs[1].str(), "CONVERT(km,kg)");
  // The source is global, and the first check of this test relies on finding none.
  ConversionFactorSource = nullptr;
}

// ---- 198: ERROR and WARNING ---------------------------------------------------------------------------

class ErrorStatementTest : public EvalStatementsTest {
 protected:
  // Local 0, the result F, stays unassigned, and local 1, P, holds 2.5.
  ErrorStatementTest() {
    model.Function(1, "F", {"F", "P"}).NOuts = 0;
    EvalTestModel::Local(1, 1).Value = 2.5;
  }
  // ERROR := ERROR(text, P) (or WARNING) as the statement of function 1;
  // withValue false leaves the value out.
  Extended Run(Integer sub, Integer textIndex, bool withValue = true) {
    CodeBuilder c;
    c.Local(0).Const(sub).Const(textIndex);
    c.Op(OpSeparator);
    if (withValue) c.Local(1).Op(OpSeparator);
    c.Op(CodeErrorWarning).Op(OpEquals);
    return EvaluateEquation(c.Get(), 1);
  }
  ScopedKeptWarnings keptWarnings_;
};

TEST_F(ErrorStatementTest, PlaceholderIsReplacedByTheValue) {
  // The letter after XXX selects the first DecForm field (A is 3, F is 1, E is 0) and the digit
  // fills the second. A missing digit means 3, and a bare XXX acts like XXXA3.
  DecForm auto3{3, 3}, fixed2{1, 2}, exp4{0, 4};
  struct Case {
    const char* text;
    std::string want;
  };
  const Case cases[] = {
      {"P is XXXA3 here", "P is " + FormatNumber(auto3, 2.5) + " here"},
      {"P is xxxf2 here", "P is " + FormatNumber(fixed2, 2.5) + " here"},
      {"P is XXXE4", "P is " + FormatNumber(exp4, 2.5)},
      {"P is XXXF", "P is " + FormatNumber(DecForm{1, 3}, 2.5)},
      {"P is XXX units", "P is " + FormatNumber(auto3, 2.5) + " units"},
      {"no placeholder", "no placeholder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorState();
    EXPECT_EQ(Run(1, InternString(c.text)), 1.0);
    EXPECT_EQ(ErrorNo, 100);
    EXPECT_EQ(ErrorText.str(), c.want);
    EXPECT_EQ(ErrorStatementFlag, 1);
    EXPECT_EQ(GetMessageText(ErrorNo), c.want);
  }
}

TEST_F(ErrorStatementTest, StringPlaceholderShowsThePooledText) {
  EvalTestModel::Local(1, 1).Value = InternString("pump");
  EXPECT_EQ(Run(1, InternString("Bad XXXS value")), 1.0);
  EXPECT_EQ(ErrorText.str(), "Bad pump value");
  ClearErrorState();
  EvalTestModel::Local(1, 1).Value = InternString("valve") + 216006;
  // The colon after XXX$ disappears together with the placeholder.
  Run(1, InternString("Bad XXX$: stop"));
  EXPECT_EQ(ErrorText.str(), "Bad valve stop");
}

TEST_F(ErrorStatementTest, ErrorWithoutTextNamesTheValueAndTheRoutine) {
  // Text index 0 means no text, so message 236 is used, with the value and the routine filled in.
  EXPECT_EQ(Run(1, 0), 1.0);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorArgs[2].str(), "FUNCTION F");
  EXPECT_EQ(ErrorText.str(), GetMessageText(236) + " ");
  EXPECT_NE(ErrorText.str().find(FormatValue(DecForm{0, 4}, 2.5)), std::string::npos);
}

TEST_F(ErrorStatementTest, EmptyErrorTextCancelsSilently) {
  EXPECT_EQ(Run(1, InternString(""), false), 1.0);
  // Error 58 is also the number a user abort gives.
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(ErrorText.empty());
}

TEST_F(ErrorStatementTest, WarningGoesToTheWarningsAndTheCalculationContinues) {
  FunctionTable[1]->Warned = false;
  Extended v = Run(20, InternString("P is XXXA3"));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(ErrorText.empty());
  // F is unassigned and the call leaves its sub-code 20 as its value, so left minus right is the
  // unset marker less 20.
  EXPECT_EQ(v, ParNotSetValue - 20);  // the statement's own value
  // A failed ASSERT ends the test, which keeps the next line from reading element 0 of an empty
  // list.
  ASSERT_EQ(CompileEnv().Warnings.size(), 1u);
  EXPECT_EQ(CompileEnv().Warnings[0], "P is " + FormatNumber(DecForm{3, 3}, 2.5));
  EXPECT_TRUE(FunctionTable[1]->Warned);

  // Without text there is nothing to warn about.
  EXPECT_EQ(Run(20, InternString(""), false), ParNotSetValue - 20);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CompileEnv().Warnings.size(), 1u);
}

}  // namespace
