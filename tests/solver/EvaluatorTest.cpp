/*
 * Checks the postfix evaluator in two ways. EvaluatorTest writes code element by element on a
 * hand-built model and compares the returned value, the error state and the scale and relative
 * residual left in the equation record. CompiledEquationTest starts from source text: it compiles
 * a line, gives the variables values and evaluates the result. An equation returns left side minus
 * right side, sometimes scaled, while a bare expression returns its own value. Several tests
 * install temporary handlers for spare codes or change process-wide globals, and they have to put
 * these back because later tests run in the same process.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/EvalContext.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "solver/EvalTestSupport.h"
#include "solver/Evaluator.h"
#include "solver/SafeEvaluate.h"
#include "support/CompilerFixture.h"
#include "tables/TableStore.h"

namespace {

// GoogleTest builds a new fixture for each test, so variables are numbered from 1 again and
// functions registered by one test are gone in the next.
class EvaluatorTest : public ::testing::Test {
 protected:
  EvalTestModel model;
};

// ---- residual, LHS and relative residual -------------------------------------------------

TEST_F(EvaluatorTest, ResidualLhsAndRelativeResidual) {
  struct Case {
    const char* what;
    Extended left1, left2;  // values of the two variables
    bool sum;               // left1 + left2 = 0, else left1 = left2
    Extended residual, lhs, relRes;
  };
  // LHS holds the scale and RelRes normally the residual divided by it: 3 = 1 gives 2/1 = 2. When
  // the right side is 0 the first addend is the scale, so 4 + (-1) gives 3/4 = 0.75. Near-zero
  // scales avoid huge quotients: with -1E-25 the residual 1 is kept instead of becoming -1E25. In
  // the last row the ratio would be about 1E-15, but the difference itself, about 1E-40, is
  // wanted.
  const Case cases[] = {
      {"a = b", 3, 1, false, 2, 1, 2},
      {"x + y = 0 takes the first addend as the scale", 4, -1, true, 3, 4, 0.75},
      {"a residual equal to the scale is its own relative residual", -2, -1, false, -1, -1, -1},
      {"a negative tiny scale", 1, -1E-25L, false, 1, -1E-25L, 1},
      {"a positive tiny scale with a large ratio", 2E-25L, 1E-25L, false, 1E-25L, 1E-25L, 1},
      {"a positive tiny scale with a small ratio", 1E-25L + 1E-40L, 1E-25L, false,
       (1E-25L + 1E-40L) - 1E-25L, 1E-25L, (1E-25L + 1E-40L) - 1E-25L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorState();
    // Each pass adds two more variables under the same names. That does no harm here, because the
    // code refers to them by number.
    Integer a = model.Var("A", c.left1), b = model.Var("B", c.left2);
    CodeBuilder code;
    if (c.sum)
      code.Var(a).Var(b).Op(OpAdd).Const(0).Op(OpEquals);
    else
      code.Var(a).Var(b).Op(OpEquals);
    Extended r = EvaluateEquation(code.Get(), 0);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(r, c.residual);
    EXPECT_EQ(code.Rec().LHS, c.lhs);
    EXPECT_EQ(code.Rec().RelRes, c.relRes);
  }
}

TEST_F(EvaluatorTest, CalculatorExpressionGivesTheZeroRightSideMarker) {
  Integer x = model.Var("X", 4), y = model.Var("Y", -1);
  CodeBuilder code;
  code.Var(x).Var(y).Op(OpAdd).Const(0).Op(OpEquals);
  CalculatorExpression = true;
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 3);
  CalculatorExpression = false;
  // Sign and exponent 3FFF, mantissa 80000000009ACFAD.
  unsigned char bytes[10];
  // Only the ten bytes of the 80-bit format are compared: eight of mantissa, then two of sign and
  // exponent. The marker is about 1.1E-12 above 1, so a loose comparison could not tell it from 1.
  std::memcpy(bytes, &code.Rec().LHS, 10);
  uint64_t mantissa;
  uint16_t exponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&exponent, bytes + 8, 2);
  EXPECT_EQ(mantissa, 0x80000000009ACFADull);
  EXPECT_EQ(exponent, 0x3FFF);
}

TEST_F(EvaluatorTest, DivisionBeforeTheEqualSignScalesTheResidualInTheMainProgramOnly) {
  Integer a = model.Var("A", 5), b = model.Var("B", 6), c = model.Var("C", 2);
  CodeBuilder code;
  // The code is a = b/c with the division directly before the equal sign. Multiplying by the
  // divisor turns the residual 5 - 3 = 2 into 4 and the scale 3 into 6.
  code.Var(a).Var(b).Var(c).Op(OpDivide).Op(OpEquals);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), (5 - 3) * 2);
  EXPECT_EQ(code.Rec().LHS, 3 * 2);

  ActiveFormatInfo.DontEnhanceConvergence = true;
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 2);
  EXPECT_EQ(code.Rec().LHS, 3);
  // Scaling is allowed again before the function case, so the unscaled 2 found there comes from
  // running inside a function and not from this setting.
  ActiveFormatInfo.DontEnhanceConvergence = false;

  // The same equation as a function statement on locals.
  model.Function(1, "F", {"F", "A", "B", "C"});
  EvalTestModel::Local(1, 1).Value = 5;
  EvalTestModel::Local(1, 2).Value = 6;
  EvalTestModel::Local(1, 3).Value = 2;
  CodeBuilder local;
  local.Local(1).Local(2).Local(3).Op(OpDivide).Op(OpEquals);
  EXPECT_EQ(EvaluateEquation(local.Get(), 1), 2);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(EvaluatorTest, ExpressionWithoutEqualSignReturnsItsValue) {
  Integer a = model.Var("A", 2.5);
  CodeBuilder code;
  code.Var(a).Const(4).Op(OpMultiply).Op(OpNegate);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), -10);
  EXPECT_EQ(code.Rec().LHS, 0);  // untouched
  // Without an equal sign there is no scale to divide by, so RelRes takes the value -(2.5 * 4) =
  // -10 itself.
  EXPECT_EQ(code.Rec().RelRes, -10);
  EXPECT_EQ(code.Rec().CountUse, 1);
  EXPECT_EQ(code.Rec().IterationNo, 1);
  // The evaluator has to leave no block marked as being evaluated once it returns.
  EXPECT_EQ(EvaluatedBlockNo, NoEvaluatedBlock);
}

// ---- operators ---------------------------------------------------------------------------

TEST_F(EvaluatorTest, PowerOperator) {
  struct Case {
    Extended base, exponent;
    Integer error;
    Extended result;
  };
  // A negative base needs a whole exponent: -8 to the 1/3 is error 5, while -2 to the -2 is 0.25.
  // The exponent 3E10 is whole but beyond 32 bits and gives error 317. Extended reaches about
  // 1.2E4932, so 1E80 to the 64, or 1E5120, overflows while 1E4480 still fits.
  const Case cases[] = {
      {-8, 1.0L / 3, 5, -999}, {-2, 3, 0, -8}, {-2, -2, 0, 0.25}, {0, 0, 0, 1},
      {0, -1, 4, 1.0},         {0, 2, 0, 0},   {2, 10, 0, 1024},  {-1, 3E10L, 317, 1.0},
      // Small integer powers of a positive base multiply; huge results still
      // overflow into error 317.
      {300.5L, 4, 0, 300.5L * 300.5L * 300.5L * 300.5L}, {1.5L, -3, 0, 1 / 1.5L / 1.5L / 1.5L},
      {1E80L, 64, 317, 1.0}, {1E70L, 64, 0, 1E4480L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (double)c.base << " ^ " << (double)c.exponent);
    ClearErrorState();
    CodeBuilder code;
    code.Const(c.base).Const(c.exponent).Op(OpPower);
    Extended r = EvaluateEquation(code.Get(), 0);
    EXPECT_EQ(ErrorNo, c.error);
    // Zero is compared directly because the other branch divides by the expected result. That
    // branch uses the ratio since 1E4480 is too large for a double, whereas a ratio near 1
    // converts well.
    if (c.error == 0 && c.result == 0)
      EXPECT_EQ(r, 0);
    else if (c.error == 0)
      EXPECT_NEAR((double)(r / c.result), 1.0, 1E-15);
    else
      EXPECT_EQ(r, c.result);
    if (c.error == 4 || c.error == 5) {
      EXPECT_EQ(ErrorHelpContext, 388);
    }
  }
}

TEST_F(EvaluatorTest, SyntaxErrorsEndTheEvaluationAndNameTheEquation) {
  Integer a = model.Var("A", 1);
  struct Case {
    const char* what;
    std::vector<Integer> tail;  // after one pushed variable
    Integer error;
  };
  // Variable 1 is A, the first variable of the fresh block. The stack must end with one value, and
  // an equal sign needs exactly one value on each side. An element that needs a number after it
  // fails if the code ends first.
  const Case cases[] = {
      {"operator with one operand", {OpMultiply}, 9},
      {"two values left", {CodeVariable, 1}, 9},
      {"two equal signs", {CodeVariable, 1, OpEquals, CodeVariable, 1, OpEquals}, 13},
      {"operand element missing", {CodeVariable}, 9},
      {"variable beyond the block", {CodeVariable, 999, OpAdd}, 9},
      {"constant beyond the table", {CodeConstant, OpAdd}, 9},
      {"equal sign with one operand", {CodeVariable, 1, OpSubtract, OpEquals}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorState();
    // Cleared for each case so that the check below proves this evaluation, and not an earlier
    // one, recorded the equation.
    model.Block().LastEqnHndl = nullptr;
    CodeBuilder code;
    code.Var(a);
    for (Integer el : c.tail) code.El(el);
    EXPECT_EQ(EvaluateEquation(code.Get(), 0), 1.0);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(model.Block().LastEqnHndl, code.Get());
  }
}

TEST_F(EvaluatorTest, DivisionByZeroIsErrorFour) {
  Integer a = model.Var("A", 1), z = model.Var("Z", 0);
  CodeBuilder code;
  code.Var(a).Var(a).Var(z).Op(OpDivide).Op(OpEquals);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 1.0);
  EXPECT_EQ(ErrorNo, 4);
  EXPECT_EQ(ErrorHelpContext, 388);
}

// ---- push and control codes -----------------------------------------------------------------

TEST_F(EvaluatorTest, StackHoldsTwoThousandTenValues) {
  Integer a = model.Var("A", 1);
  CodeBuilder full;
  // EvalStackTop pushes of 1 followed by one fewer additions fill the stack completely and reduce
  // it to a single value, the number of pushes.
  for (int i = 0; i < EvalStackTop; ++i) full.Var(a);
  for (int i = 1; i < EvalStackTop; ++i) full.Op(OpAdd);
  EXPECT_EQ(EvaluateEquation(full.Get(), 0), EvalStackTop);
  EXPECT_EQ(ErrorNo, 0);

  // The 2011th push of a variable ends the loop (result 1.0), of a constant
  // returns -999 at once.
  CodeBuilder variables;
  // The loop bound includes EvalStackTop, which makes one push too many.
  for (int i = 0; i <= EvalStackTop; ++i) variables.Var(a);
  EXPECT_EQ(EvaluateEquation(variables.Get(), 0), 1.0);
  EXPECT_EQ(ErrorNo, 267);
  EXPECT_EQ(ErrorHelpContext, 231);

  ClearErrorState();
  CodeBuilder constants;
  for (int i = 0; i <= EvalStackTop; ++i) constants.Const(i);
  EXPECT_EQ(EvaluateEquation(constants.Get(), 0), -999);
  EXPECT_EQ(ErrorNo, 267);
}

TEST_F(EvaluatorTest, AngleSuffixesFollowTheUnitSystem) {
  struct Case {
    Integer code;
    bool radians;
    Extended result;
  };
  // A suffix converts only when it differs from the unit system: 180 marked as degrees becomes pi
  // under radians but stays 180 under degrees.
  const Case cases[] = {
      {CodeDegrees, true, AnglePi},
      {CodeDegrees, false, 180},
      {CodeRadians, false, 180 / DegreesRDConv},
      {CodeRadians, true, 180},
  };
  for (const Case& c : cases) {
    ActiveUnitInfo.Trig = c.radians ? TrigType::Radians : TrigType::Degrees;
    // Must follow the change of Trig, because the conversion reads the stored factor.
    SetRDConvFromTrig(ActiveUnitInfo);
    CodeBuilder code;
    code.Const(180).Op(c.code);
    EXPECT_NEAR((double)EvaluateEquation(code.Get(), 0), (double)c.result, 1E-12);
  }
}

TEST_F(EvaluatorTest, GlobalsPushedByTheirCodes) {
  TableRunNo = 7;
  LoopIndex = 3;
  PixelsPerInch = 120;
  CodeBuilder code;
  code.El(CodeTableRun).El(CodeLoopCount).Op(OpMultiply).El(CodePixelsPerInch).Op(OpAdd);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 7 * 3 + 120);
  // EvalTestModel does not restore these three globals, so the test does it by hand.
  TableRunNo = 0;
  LoopIndex = 0;
  PixelsPerInch = 96;

  CodeBuilder name;  // no Parametric table: TABLENAME$ is 0
  name.El(CodeTableName);
  EXPECT_EQ(EvaluateEquation(name.Get(), 0), 0);
  // With the Parametric window: the name of its current table.
  ASSERT_NE(OpenTableStore(TableKindParametric)->AddTable("TRIAL", 2, 1), nullptr);
  const Extended named = EvaluateEquation(name.Get(), 0);
  // The stores can be closed before the check because the value is an index into the string pool,
  // not a pointer into the table.
  CloseAllTableStores();
  EXPECT_EQ(PooledString(static_cast<Integer>(named)), "TRIAL");
}

TEST_F(EvaluatorTest, BindingSectionEndsTheCode) {
  CodeBuilder code;
  // The 6 and the addition after the binding mark are never reached. If they ran, the result would
  // be 11.
  code.Const(5).El(CodeBindingStart).Const(6).Op(OpAdd);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 5);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(EvaluatorTest, NoOperationCodesAreSkipped) {
  CodeBuilder code;
  // If one of the skipped codes pushed or popped a value, the final addition would not give 2 + 3
  // = 5. Code 205 is skipped only while no handler is installed for it, which is why tests that
  // borrow it remove theirs.
  code.Const(2).El(0).El(-11).El(-20).El(-40).Const(3).El(OpSeparator).El(197).El(205).Op(OpAdd);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 5);
  EXPECT_EQ(ErrorNo, 0);
}

// ---- function locals and $COMMON ------------------------------------------------------------

TEST_F(EvaluatorTest, UnsetLocalReadIsErrorThirtySevenButTheTargetMayBeUnset) {
  model.Function(1, "G", {"G", "X", "Y"});
  EvalTestModel::Local(1, 1).Value = 2;
  CodeBuilder assign;  // G := X * 3, G still unassigned
  assign.Local(0).Local(1).Const(3).Op(OpMultiply).Op(OpEquals);
  Extended v = EvaluateEquation(assign.Get(), 1);
  EXPECT_EQ(ErrorNo, 0);
  // The target is read as its unset marker without an error, so the residual is that marker minus
  // 2 * 3.
  EXPECT_EQ(v, ParNotSetValue - 6);

  CodeBuilder read;  // G := Y + 1 with Y unassigned
  read.Local(0).Local(2).Const(1).Op(OpAdd).Op(OpEquals);
  EXPECT_EQ(EvaluateEquation(read.Get(), 1), 1.0);
  EXPECT_EQ(ErrorNo, 37);
  EXPECT_EQ(ErrorArgs[1].str(), "Y");
  EXPECT_EQ(ErrorHelpContext, 147);

  ClearErrorState();
  // The same failing read now reports help topic 148 instead of 147, because a routine with
  // outputs counts as a procedure.
  FunctionTable[1]->NOuts = 1;  // a procedure
  EvaluateEquation(read.Get(), 1);
  EXPECT_EQ(ErrorHelpContext, 148);
}

TEST_F(EvaluatorTest, CommonVariableMustBeUsedByTheMainProgram) {
  Integer m = model.Var("M", 8);
  model.Function(1, "H", {"H"});
  CodeBuilder code;
  // A negative local number refers to a main-block variable: -m reads M while the code runs in
  // function 1.
  code.Local(0).Local(-m).Op(OpEquals);
  EvaluateEquation(code.Get(), 1);
  EXPECT_EQ(ErrorNo, 0);

  // The variable still exists and still holds 8. Only its use mark is gone, and that alone makes
  // the read fail.
  model.Block().Variable[m]->InUse = 0;
  EXPECT_EQ(EvaluateEquation(code.Get(), 1), 1.0);
  EXPECT_EQ(ErrorNo, 333);
  EXPECT_EQ(ErrorArgs[1].str(), "M");
}

// ---- soft errors, handlers, nesting ------------------------------------------------------------

void SetSoftError(EvalFrame& f) { ErrorNo = -12; }

TEST_F(EvaluatorTest, NegativeErrorIsRememberedAndClearedWhenItsEquationRunsAgain) {
  // Gives the otherwise skipped code 205 a handler that sets a negative error number. Negative
  // numbers do not stop the evaluation, so the pushed 1 is still returned.
  SetEvalCodeHandler(205, SetSoftError);
  CodeBuilder soft;
  soft.Const(1).El(205);
  CodeBuilder plain;
  plain.Const(2);

  EXPECT_EQ(EvaluateEquation(soft.Get(), 0), 1);
  EXPECT_EQ(ErrorNo, -12);
  EXPECT_EQ(NegativeErrorEquation, soft.Get());

  EXPECT_EQ(EvaluateEquation(plain.Get(), 0), 2);  // does not stop on it
  EXPECT_EQ(ErrorNo, -12);
  EXPECT_EQ(NegativeErrorEquation, soft.Get());

  // Without this the second run would set the error again and hide that it was cleared at the
  // start.
  SetEvalCodeHandler(205, nullptr);
  EvaluateEquation(soft.Get(), 0);  // the same equation: cleared at its start
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(NegativeErrorEquation, nullptr);
}

TEST_F(EvaluatorTest, CodesOfMissingSubsystemsGiveANumberedError) {
  for (Integer code : {215}) {
    SCOPED_TRACE(code);
    ClearErrorState();
    CodeBuilder c;
    c.Const(1).Const(2).El(code);
    EXPECT_EQ(EvaluateEquation(c.Get(), 0), -999);
    EXPECT_EQ(ErrorNo, 100);
    EXPECT_FALSE(ErrorText.empty());
  }
}

TEST_F(EvaluatorTest, UserRoutineCallWithoutItsReferenceNamesNoRoutine) {
  CodeBuilder c;
  c.Const(1).Const(2).El(CodeUserFunction);
  // The result here is positive 999, unlike the -999 that other failing calls return.
  EXPECT_EQ(EvaluateEquation(c.Get(), 0), 999);
  EXPECT_EQ(ErrorNo, 379);
}

// A handler receives only the frame, so the equation to re-enter and the depth reached travel
// through globals.
EquationRecHndl RecursiveEquation = nullptr;
Integer DeepestLevel = 0;
void Recurse(EvalFrame& f) {
  DeepestLevel = std::max(DeepestLevel, EvaluationNestingDepth());
  // The inner result is dropped. The failure at the deepest level reaches the outer ones through
  // ErrorNo.
  EvaluateEquation(RecursiveEquation, 0);
}

TEST_F(EvaluatorTest, RunawayRecursionStopsWithAnErrorInsteadOfCrashing) {
  SetEvalCodeHandler(206, Recurse);
  CodeBuilder code;
  code.Const(1).El(206);
  RecursiveEquation = code.Get();
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 1.0);
  SetEvalCodeHandler(206, nullptr);
  EXPECT_EQ(ErrorNo, 38);
  // The handler still runs at the maximum depth, and the evaluation it starts from there is the
  // one refused with error 38.
  EXPECT_EQ(DeepestLevel, MaxEvaluationNesting);
  // The depth count has to unwind fully even after an error, or later evaluations would start with
  // fewer levels left.
  EXPECT_EQ(EvaluationNestingDepth(), 0);

  // The stacks of every level are reused afterwards.
  ClearErrorState();
  CodeBuilder plain;
  plain.Const(4);
  EXPECT_EQ(EvaluateEquation(plain.Get(), 0), 4);
}

TEST_F(EvaluatorTest, UserAbortStopsTheEvaluation) {
  AbortFlag = true;
  // AbortFlag is looked at only when a poll is due, and a single constant could finish before that
  // without this step.
  LastAbortPollTick = GetTickCount() - 1000;  // the poll is due
  CodeBuilder code;
  code.Const(4);
  EXPECT_EQ(EvaluateEquation(code.Get(), 0), 1.0);
  EXPECT_EQ(ErrorNo, 58);
  AbortFlag = false;
}

// ---- traceback ------------------------------------------------------------------------------------

TEST_F(EvaluatorTest, TracebackFollowsCallsAndReturns) {
  // The list must exist before entries can be noted. Its front is the most recent entry.
  WarningList = std::make_unique<std::deque<TracebackRec>>();
  BlockRec* main = &model.Block();
  EquationRec e1, e2, e3;
  model.Function(2, "P", {"P"});
  NoteTraceback(main, 0, 1, &e1);
  NoteTraceback(main, 0, 1, &e2);  // head matches: only the equation changes
  ASSERT_EQ(WarningList->size(), 1u);
  EXPECT_EQ(WarningList->front().Eqn, &e2);

  NoteTraceback(main, 2, 5, &e3);  // into function 2
  ASSERT_EQ(WarningList->size(), 2u);
  EXPECT_EQ(WarningList->front().FuncNo, 2);
  EXPECT_EQ(WarningList->front().CallCount, 5);

  // Returning to the block drops the function entry and updates the block entry beneath it, so the
  // list shrinks to one.
  NoteTraceback(main, 0, 1, &e1);  // back in the block: the function entry goes
  ASSERT_EQ(WarningList->size(), 1u);
  EXPECT_EQ(WarningList->front().Eqn, &e1);

  // One entry is already present, so 200 pushes make 201. The limit is tested before a push: at
  // 200 the entry is still added, and at 201 the list is emptied first.
  for (int i = 0; i < 200; ++i) PushTraceback(main, 3, i, &e1);
  EXPECT_EQ(WarningList->size(), 201u);
  PushTraceback(main, 3, 0, &e1);  // more than 200: emptied first
  EXPECT_EQ(WarningList->size(), 1u);
  // The entries point to the local equation records, so the list is released while these still
  // exist.
  WarningList.reset();
}

// ---- guarded evaluation ------------------------------------------------------------------------------

volatile Extended Zero = 0;
// Zero is volatile so that the division happens at run time and raises the hardware flag instead
// of being folded by the compiler.
void DivideByZero(EvalFrame& f) { f.S[f.sp] = 1 / Zero; }
// The square root of -1 raises the invalid-operation flag.
void InvalidOperation(EvalFrame& f) { f.S[f.sp] = std::sqrt(Zero - 1); }

TEST_F(EvaluatorTest, SafeEvaluateTurnsFloatingPointFaultsIntoErrors) {
  SetEvalCodeHandler(205, DivideByZero);
  SetEvalCodeHandler(206, InvalidOperation);
  struct Case {
    const char* what;
    CodeBuilder code;
    Integer error;
  };
  // CodeBuilder owns its record through a unique_ptr and cannot be copied, so the cases are filled
  // in place.
  Case cases[3];
  cases[0].what = "overflow";
  // The product 1E8000 is beyond the extended range, so a plain multiplication overflows without a
  // handler.
  cases[0].code.Const(1E4000L).Const(1E4000L).Op(OpMultiply);
  cases[0].error = 319;
  cases[1].what = "division by zero";
  cases[1].code.Const(1).El(205);
  cases[1].error = 318;
  cases[2].what = "invalid operation";
  cases[2].code.Const(1).El(206);
  cases[2].error = 317;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorState();
    std::feclearexcept(FE_ALL_EXCEPT);
    // Inexact serves as the caller's own flag. It must survive SafeEvaluate, while the fault
    // raised inside must not leak out.
    std::feraiseexcept(FE_INEXACT);
    EXPECT_EQ(SafeEvaluate(c.code.Get()), 1.0);
    EXPECT_EQ(ErrorNo, c.error);
    // The caller's flags are as they were.
    EXPECT_TRUE(std::fetestexcept(FE_INEXACT));
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID));
  }
  SetEvalCodeHandler(205, nullptr);
  SetEvalCodeHandler(206, nullptr);

  // A fault flagged before the evaluation is not its fault, and stays flagged.
  ClearErrorState();
  std::feclearexcept(FE_ALL_EXCEPT);
  // Raised before a harmless power, 2^3, to show that only faults arising during the evaluation
  // become errors.
  std::feraiseexcept(FE_INVALID);
  CodeBuilder fine;
  fine.Const(2).Const(3).Op(OpPower);
  EXPECT_NEAR((double)SafeEvaluate(fine.Get()), 8, 1E-15);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(std::fetestexcept(FE_INVALID));
  // The flags belong to the thread, so the one raised here is removed before other tests run.
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(EvaluatorTest, JacobianScopeCountsNesting) {
  EXPECT_EQ(InJacobian, 0);
  {
    JacobianEvaluationScope outer;
    JacobianEvaluationScope inner;
    // Each scope adds one to both counters and takes it back when destroyed, so an inner scope
    // ending does not end the outer one.
    EXPECT_EQ(InJacobian, 2);
    EXPECT_EQ(JacobianEvalDepth, 2);
  }
  EXPECT_EQ(InJacobian, 0);
}

TEST_F(EvaluatorTest, CheckedIntegerConversions) {
  struct Case {
    Extended v;
    bool ok32, ok64;
    Integer n32;
  };
  // The range test applies after truncation toward zero: 2147483647.9 still fits as 2147483647,
  // while 2147483648 fits only in 64 bits. 9.3E18 exceeds even the 64-bit limit of about 9.22E18.
  // A failed 32-bit conversion stores 0.
  const Case cases[] = {
      {-2.7L, true, true, -2},
      {2147483647.9L, true, true, 2147483647},
      {-2147483648.5L, true, true, -2147483647 - 1},
      {2147483648.0L, false, true, 0},
      {9.3E18L, false, false, 0},
      {std::numeric_limits<Extended>::quiet_NaN(), false, false, 0},
      {std::numeric_limits<Extended>::infinity(), false, false, 0},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Integer n32;
    int64_t n64;
    EXPECT_EQ(TruncToInt32(c.v, n32), c.ok32);
    EXPECT_EQ(n32, c.n32);
    EXPECT_EQ(TruncToInt64(c.v, n64), c.ok64);
    // One failure is enough: in the fourth row the 64-bit conversion succeeds but leaves the error
    // of the 32-bit one in place.
    EXPECT_EQ(ErrorNo, c.ok32 && c.ok64 ? 0 : 317);
  }
}

}  // namespace

// ---- compiled equations: the code the compiler writes evaluates as written ----------------------

namespace {

class CompiledEquationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    CompilePassNo = 2;
    ActiveFormatInfo.DontEnhanceConvergence = false;
  }
  void TearDown() override {
    // These globals may still point to an equation of the model, so they are cleared before the
    // model is ended.
    CurrentEquation = nullptr;
    NegativeErrorEquation = nullptr;
    LoopIndex = 0;
    TableRunNo = 0;
    EndCompilerModel();
  }
};

TEST_F(CompiledEquationTest, ResidualsOfCompiledEquations) {
  struct Case {
    std::string text;
    std::vector<std::pair<const char*, Extended>> values;
    Extended residual;
  };
  // Each residual is left minus right, worked by hand. Powers group from the left: 2^3^2 is 8^2 =
  // 64, so 60 gives -4. A leading minus binds more weakly than a power: 0 - (-9) = 9. The sum over
  // x[k]^2 is 14, so the right side is 27 and the residual -7. MOD(7, 3) = 1 plus the IF value 3
  // gives -4.
  const Case cases[] = {
      {"a = b+c*d^2", {{"a", 50}, {"b", 1}, {"c", 2}, {"d", 4}}, 50 - 33},
      {"a-b = c/d*e", {{"a", 10}, {"b", 4}, {"c", 6}, {"d", 3}, {"e", 2}}, 2},
      {"a = 2^3^2", {{"a", 60}}, -4},
      {"y = -b^2", {{"y", 0}, {"b", 3}}, 9},
      {"x = (2+3)[m]", {{"x", 7}}, 2},
      {"z = a/b", {{"z", 1}, {"a", 6}, {"b", 3}}, (1 - 2) * 3},  // scaled by the divisor
      {"q = LOOP# + TABLERUN#", {{"q", 0}}, -5},
      {"p = PRODUCT(i, i=1,4)", {{"p", 30}}, 6},
      {"s = 2*SUM(x[k]^2, k=1,3) - 1", {{"s", 20}, {"x[1]", 1}, {"x[2]", 2}, {"x[3]", 3}}, -7},
      // exactly one of each pair of unit-system keys holds
      {"u = UNITSYSTEM('SI') + UNITSYSTEM('Eng') + UNITSYSTEM('deg') + UNITSYSTEM('rad')", {{"u", 2}}, 0},
      {"a = ROUND(x)", {{"a", 0}, {"x", 2.6L}}, -3},
      {"y = SIN(x) + 2*PI", {{"y", 7}, {"x", 0}}, 7 - 2 * 3.14159265359L},
      {"m = MAX(a, b, c) - MIN(a, b)", {{"m", 0}, {"a", 4}, {"b", -2}, {"c", 3}}, -6},
      {"s = SUM(X[1..4]) + AVERAGE(X[2..3])", {{"s", 0}, {"X[1]", 1}, {"X[2]", 2}, {"X[3]", 4}, {"X[4]", 8}}, -18},
      {"p = PRODUCT(X[1..3])", {{"p", 0}, {"X[1]", 2}, {"X[2]", 3}, {"X[3]", 4}}, -24},
      {"r = MOD(a, b) + IF(a, b, 1, 2, 3)", {{"r", 0}, {"a", 7}, {"b", 3}}, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new block for each case keeps names such as a and b from carrying values over.
    CreateMainBlock();
    CurrentEqnHndl = nullptr;
    ClearErrorState();
    EquationRecHndl e = CompileOneLine(c.text);
    // An ASSERT failure ends the whole test, so the cases after a line that does not compile are
    // not run.
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    ASSERT_NE(e, nullptr);
    for (const auto& [name, value] : c.values) {
      // Compiling the line is what creates the variables, so values can be given only afterwards.
      // Lookup uses the upper-case name, and array elements such as X[1] are found like other
      // variables.
      Integer v = FindVariable(UpperCaseName(name));
      ASSERT_GT(v, 0) << name;
      MainBlock->Variable[v]->Value = value;
    }
    // The row with LOOP# and TABLERUN# relies on these: 0 - (2 + 3) = -5.
    LoopIndex = 2;
    TableRunNo = 3;
    // The compiled variable numbers refer to the main block, so it has to be the current one
    // during evaluation.
    CurrentBlock = MainBlock;
    EXPECT_NEAR((double)EvaluateEquation(e, 0), (double)c.residual, 1E-12);  // powers go by exp and ln
    EXPECT_EQ(ErrorNo, 0);
    LoopIndex = 0;
    TableRunNo = 0;
  }
}

}  // namespace
