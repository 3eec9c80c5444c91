// Newton iteration of the blocks: forward-difference derivatives, residuals,
// the step control, the stop criteria, the retries after a singular matrix
// and after too many iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/Evaluator.h"
#include "solver/Newton.h"
#include "solver/Progress.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "solver/SparseWork.h"
#include "support/WarningRecorder.h"

namespace {

// Code 205 evaluates TestFunction of the value on top of the stack.
constexpr Integer TestFunctionCode = 205;
// The function behind code 205, replaced by each test that needs it. Many tests assign lambdas
// that capture their local variables by reference, so it must not be called once such a test body
// has returned.
std::function<Extended(Extended)> TestFunction;
Integer TestFunctionCalls = 0;
// Works in place on the top of the stack, so the stack depth stays the same. The counter goes up
// before the function runs, so a function that reads TestFunctionCalls already sees its own call
// counted.
void ApplyTestFunction(EvalFrame& f) {
  ++TestFunctionCalls;
  f.S[f.sp] = TestFunction(f.S[f.sp]);
}

class NewtonTest : public ::testing::Test {
 protected:
  // The global format and stop criteria are saved before anything changes them, because they
  // outlive a test. Every test then starts from an empty main block, default criteria, convergence
  // enhancement on and warnings shown.
  void SetUp() override {
    savedFormat_ = ActiveFormatInfo;
    savedStop_ = ActiveStopCriteria;
    CreateMainBlock();
    ClearErrorState();
    ResetSolverState();
    AbortFlag = false;
    ActiveStopCriteria = StopCriteriaRec();
    ActiveFormatInfo.DontEnhanceConvergence = false;
    ActiveFormatInfo.ShowWarnings = true;
    ActiveUnitInfo.RDConv = 1;
    CalcStartTick = GetTickCount();
    TestFunctionCalls = 0;
    SetEvalCodeHandler(TestFunctionCode, ApplyTestFunction);
    SetCompileEnvironment(&warnings_);
    // StepVector is a raw pointer into this vector, so the vector must not be resized while a test
    // runs. Rows are numbered from 1, which leaves room for rows 1 to 63.
    steps_.assign(64, 0);
    StepVector = steps_.data();
  }
  // Takes down whatever SetUp or a test installed. The function and the tick source may refer to
  // locals of the finished test body, and StepVector and the compile environment point into this
  // fixture, so all of these links are cut before the fixture is destroyed.
  void TearDown() override {
    SetEvalCodeHandler(TestFunctionCode, nullptr);
    TestFunction = nullptr;
    SetCompileEnvironment(nullptr);
    SetTickSource({});
    ReleaseProgressWindow();
    MinMaxRunning = false;
    StepVector = nullptr;
    DisposeAllModelRecords();
    ClearSparseNodePool();
    ClearErrorState();
    ActiveStopCriteria = savedStop_;
    ActiveFormatInfo = savedFormat_;
    CurrentEquation = nullptr;
  }

  // An unknown of block: InUse is its position in VarRefNo.
  static Integer Unknown(const std::string& name, Extended value, BlockRec& block = *MainBlock) {
    // Unknowns are numbered from 1 in order of creation. The returned number is both the index
    // into Variable and the operand that follows CodeVariable in an equation's code. The value
    // given here also becomes the guess.
    Integer n = ++block.NVars;
    auto* v = new VariableRec;
    v->Name = name;
    v->SetKey(name);
    v->Value = value;
    v->Guess = value;
    v->InUse = ++block.NVarRefNo;
    block.VarRefNo[static_cast<std::size_t>(block.NVarRefNo)] = static_cast<SmallInt>(n);
    block.Variable[static_cast<std::size_t>(n)] = v;
    return n;
  }
  static VariableRec& Var(Integer n, BlockRec& block = *MainBlock) {
    return *block.Variable[static_cast<std::size_t>(n)];
  }
  // An equation appended to block's chain: its code, with -1 taking the
  // constants in order.
  static EquationRecHndl Equation(std::vector<Integer> code, std::vector<Extended> constants = {},
                                  BlockRec& block = *MainBlock) {
    // NPols and NCons must match the lengths of their arrays, and every constant needs an entry in
    // ConUnitsArray, here 0. They are therefore derived from the vectors instead of being passed
    // in.
    auto* e = new EquationRec;
    e->PolArray = std::move(code);
    e->NPols = static_cast<Integer>(e->PolArray.size());
    e->ConArray = std::move(constants);
    e->ConUnitsArray.assign(e->ConArray.size(), 0);
    e->NCons = static_cast<Integer>(e->ConArray.size());
    if (!block.FirstEqnHndl) {
      block.FirstEqnHndl = e;
    } else {
      // The new record goes to the end, so the chain keeps the order in which a test writes its
      // equations.
      EquationRecHndl last = block.FirstEqnHndl;
      while (last->NextEqn) last = last->NextEqn;
      last->NextEqn = e;
    }
    ++block.NEqns;
    return e;
  }
  // x*x + c = 0
  static EquationRecHndl SquarePlus(Integer x, Extended c) {
    // The constants are consumed in code order: c is added on the left side, and 0 is the right
    // side. With c = -4 and x = 3 the residual is 9 - 4 - 0 = 5.
    return Equation({CodeVariable, x, CodeVariable, x, OpMultiply, CodeConstant, OpAdd, CodeConstant, OpEquals},
                    {c, 0});
  }
  // TestFunction(x) = 0
  static EquationRecHndl TestFunctionOf(Integer x) {
    return Equation({CodeVariable, x, TestFunctionCode, CodeConstant, OpEquals}, {0});
  }
  // TestFunction(x) = 3e-10: values this small keep a derivative of 1e-22
  // visible in the residual's last digits, while the relative residual
  // (residual over the left side) stays large.
  static EquationRecHndl SmallScaleEquation(Integer x) {
    return Equation({CodeVariable, x, TestFunctionCode, CodeConstant, OpEquals}, {3E-10L});
  }
  // A single row and column holding eqn's entry for x, as the blocking leaves it.
  static void OneByOne(EquationRecHndl eqn, Integer x) {
    // Sets up by hand the row range and matrix entry that BlockEquations would produce, so a test
    // can call ComputeResiduals, ApplyStep and StepControl one at a time without a full solve.
    MainBlock->RowStart = MainBlock->RowStop = 1;
    MainBlock->N = 1;
    NewSparseNode(1, 1, x, eqn);
  }
  // Blocks the equations and then solves all of the blocks. A failed assertion here leaves only
  // this helper, not the test that called it, so the checks after the call still run.
  static void BlockAndSolve() {
    BlockEquations(MainBlock);
    ASSERT_EQ(ErrorNo, 0);
    // The clock is restarted after the blocking, so the elapsed time counts from the start of the
    // solve.
    CalcStartTick = GetTickCount();
    SolveBlocks(-1, 32766);
  }

  // Installed as the compile environment in SetUp; it collects the warnings that a solve adds.
  WarningRecorder warnings_;
  std::vector<Extended> steps_;
  FormatInfoRec savedFormat_;
  StopCriteriaRec savedStop_;
};

// The step is 1e-5 times the value and takes its sign: 1000 gives 0.01 and -2 gives -2e-5. At
// zero, or below the threshold, it is the fixed 1e-5. At the upper bound 10 the step of 1e-4 turns
// negative so that the trial point stays inside the limits.
TEST_F(NewtonTest, DerivativeStepIsRelativeAbsoluteOrTowardTheInside) {
  struct Case {
    const char* what;
    Extended x0, lower, upper, threshold;
    Extended step;  // the perturbation the derivative must show
  };
  const Case cases[] = {
      {"zero", 0, DefaultLowerBound, DefaultUpperBound, 1E-100L, 1E-5L},
      {"thousand", 1000, DefaultLowerBound, DefaultUpperBound, 1E-100L, 0.01L},
      {"negative", -2, DefaultLowerBound, DefaultUpperBound, 1E-100L, -2E-5L},
      {"at the upper bound", 10, 0, 10, 1E-100L, -1E-4L},
      {"below a raised threshold", 1E-7L, DefaultLowerBound, DefaultUpperBound, 1E-6L, 1E-5L},
  };
  for (const Case& c : cases) {
    DisposeAllModelRecords();
    CreateMainBlock();
    ClearErrorState();
    DerivativeThreshold = c.threshold;
    Integer x = Unknown("X", c.x0);
    Var(x).Lower = c.lower;
    Var(x).Upper = c.upper;
    EquationRecHndl e = SquarePlus(x, 0);
    // PartialDerivative takes the stored residual as the base of its difference and does not
    // evaluate it again, so Res must be current for the present value.
    e->Res = SafeEvaluate(e);
    // d(x^2) by a forward difference is 2 x0 + h.
    Extended d = PartialDerivative(x, e);
    // Subtracting 2 x0 leaves the step itself: at 1000 the derivative is 2000.01, which leaves
    // 0.01. The tolerance is a millionth of the step, so a wrong sign or size fails.
    EXPECT_NEAR(static_cast<double>(d - 2 * c.x0), static_cast<double>(c.step),
                std::fabs(static_cast<double>(c.step)) * 1E-6)
        << c.what;
    // Compared exactly: the value must be put back from a saved copy, since adding and subtracting
    // the step could leave a rounding error.
    EXPECT_EQ(Var(x).Value, c.x0) << c.what;
    EXPECT_EQ(ErrorNo, 0) << c.what;
  }
}

// With both limits at 3 no trial point exists, and the result is 1 instead of the true slope 6.
// The string variable does not occur in the equation at all, so a computed difference would be 0;
// the 1 shows that none is taken.
TEST_F(NewtonTest, DerivativeWithoutRoomToMoveOrOfAStringIsOne) {
  Integer x = Unknown("X", 3);
  Var(x).Lower = Var(x).Upper = 3;
  EquationRecHndl e = SquarePlus(x, 0);
  e->Res = SafeEvaluate(e);
  EXPECT_EQ(PartialDerivative(x, e), 1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var(x).Value, 3);

  Integer s = Unknown("S$", 7);
  Var(s).isStringVar = true;
  EXPECT_EQ(PartialDerivative(s, e), 1);
}

TEST_F(NewtonTest, FlatResidualEnlargesTheStepUpToSixTimes) {
  struct Case {
    const char* what;
    std::function<Extended(Extended)> g;
    Extended rightSide;
    Boolean integral;
    Extended derivative;
    Integer evaluations;  // by the derivative
  };
  const Case cases[] = {
      // 0.5 + 5e-6 * 10^5 reaches the step of floor at 1.
      {"found on the fifth", [](Extended v) { return std::floor(v); }, 7, false, 2, 6},
      {"never found", [](Extended v) { return std::floor(v / 1000); }, 7, false, 0, 7},
      {"equation with an integral", [](Extended v) { return std::floor(v); }, 7, true, 0, 1},
      {"residual already zero", [](Extended v) { return std::floor(v); }, 0, false, 0, 1},
  };
  for (const Case& c : cases) {
    DisposeAllModelRecords();
    CreateMainBlock();
    ClearErrorState();
    TestFunction = c.g;
    Integer x = Unknown("X", 0.5L);
    EquationRecHndl e = Equation({CodeVariable, x, TestFunctionCode, CodeConstant, OpEquals}, {c.rightSide});
    // The mere presence of an integral record turns the enlargement off; its contents are left at
    // their defaults.
    if (c.integral) e->FirstIntegral = new IntegralRec;
    e->Res = SafeEvaluate(e);
    // The base residual above cost one call. Resetting the counter leaves only the calls made by
    // the derivative.
    TestFunctionCalls = 0;
    Extended d = PartialDerivative(x, e);
    EXPECT_NEAR(static_cast<double>(d), static_cast<double>(c.derivative), 1E-9) << c.what;
    EXPECT_EQ(TestFunctionCalls, c.evaluations) << c.what;
    EXPECT_EQ(Var(x).Value, 0.5L) << c.what;
  }
}

TEST_F(NewtonTest, FailedEvaluationGivesMinus999AndRestoresTheValue) {
  Integer x = Unknown("X", 2);
  // The trial point from 2 is 2 + 2e-5, exactly this pole. The base value 1 / (2 - 2.00002) is
  // finite, so only the perturbed evaluation divides by zero.
  const Extended pole = 2 * 1.00001L;
  // 1 / (x - pole) = 0 fails at the trial point.
  EquationRecHndl e = Equation(
      {CodeConstant, CodeVariable, x, CodeConstant, OpSubtract, OpDivide, CodeConstant, OpEquals}, {1, pole, 0});
  e->Res = SafeEvaluate(e);
  ASSERT_EQ(ErrorNo, 0);
  // -999 marks the failure, and the error number stays set for the caller to see. The unknown must
  // still return to 2, or later evaluations would start from the trial point.
  EXPECT_EQ(PartialDerivative(x, e), -999);
  EXPECT_GT(ErrorNo, 0);
  EXPECT_EQ(Var(x).Value, 2);
}

// At x = 2, y = 3 both residuals are zero, yet the derivatives are still needed. The entry without
// an equation stands for fill-in: it has no derivative to compute and must be cleared for every
// new Jacobian.
TEST_F(NewtonTest, JacobianFillsEveryEntryAndFillInGetsZero) {
  Integer x = Unknown("X", 2);
  Integer y = Unknown("Y", 3);
  // x*y = 6 and x + y = 5
  EquationRecHndl e1 =
      Equation({CodeVariable, x, CodeVariable, y, OpMultiply, CodeConstant, OpEquals}, {6});
  EquationRecHndl e2 = Equation({CodeVariable, x, CodeVariable, y, OpAdd, CodeConstant, OpEquals}, {5});
  MainBlock->RowStart = 1;
  MainBlock->RowStop = 2;
  SparseMatrixPointerType a = NewSparseNode(1, 1, x, e1);
  SparseMatrixPointerType b = NewSparseNode(1, 2, y, e1);
  SparseMatrixPointerType c = NewSparseNode(2, 1, x, e2);
  SparseMatrixPointerType fill = NewSparseNode(2, 2, 0, nullptr);
  // A value that cannot be the result, so the 0 checked below proves that the entry was written.
  fill->Value = 123;
  // The residuals must come first, because the derivatives are differences from the stored Res of
  // each equation.
  ComputeResiduals(true);
  ASSERT_EQ(ErrorNo, 0);
  ComputeJacobian();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_NEAR(static_cast<double>(a->Value), 3, 1E-9);  // d(xy)/dx = y
  EXPECT_NEAR(static_cast<double>(b->Value), 2, 1E-9);
  EXPECT_NEAR(static_cast<double>(c->Value), 1, 1E-9);
  EXPECT_EQ(fill->Value, 0);
  EXPECT_EQ(InJacobian, 0);
  EXPECT_EQ(Var(x).Value, 2);
  EXPECT_EQ(Var(y).Value, 3);
}

// The perturbed evaluation for the first entry frees the row that ComputeJacobian is walking. It
// must then stop without following the link to the second entry; a derivative for y would have
// called the function a second time.
TEST_F(NewtonTest, JacobianStopsWhenAnEvaluationFreedItsRows) {
  Integer x = Unknown("X", 2);
  Integer y = Unknown("Y", 3);
  // An evaluation that solves a failing subprogram may free the entry lists.
  TestFunction = [](Extended v) {
    // Does nothing during the residual sweep, where InJacobian is zero, so the entries still exist
    // when the Jacobian starts.
    if (InJacobian > 0) FreeSparseMatrix(MainBlock);
    return v;
  };
  EquationRecHndl e = Equation({CodeVariable, x, TestFunctionCode, CodeVariable, y, OpAdd, CodeConstant, OpEquals},
                               {1});
  MainBlock->RowStart = MainBlock->RowStop = 1;
  NewSparseNode(1, 1, x, e);
  NewSparseNode(1, 2, y, e);
  ComputeResiduals(true);
  TestFunctionCalls = 0;
  ComputeJacobian();
  EXPECT_EQ(TestFunctionCalls, 1);
  EXPECT_EQ(MainBlock->RowHead[1], nullptr);
  EXPECT_EQ(InJacobian, 0);
}

// The rows' equations are taken from the entry lists once per block solve;
// lists freed by an evaluation in a later sweep leave the rows after it
// without an equation all the same.
TEST_F(NewtonTest, ASweepAfterAnEvaluationFreedTheRowsFindsNoEquation) {
  Integer x = Unknown("X", 2);
  Integer y = Unknown("Y", 3);
  // The first residual sweep after the Jacobian frees the lists.
  TestFunction = [](Extended v) {
    // The first sweep is call 1 and frees nothing; the Jacobian's call is excluded by InJacobian.
    // The next sweep is call 3 and frees the lists while row 1 is evaluated, so row 2 is the one
    // found without an equation.
    if (InJacobian == 0 && TestFunctionCalls >= 2) FreeSparseMatrix(MainBlock);
    return v;
  };
  EquationRecHndl e1 = Equation({CodeVariable, x, TestFunctionCode, CodeConstant, OpEquals}, {1});
  EquationRecHndl e2 = Equation({CodeVariable, y, CodeConstant, OpEquals}, {2});
  MainBlock->RowStart = 1;
  MainBlock->RowStop = 2;
  NewSparseNode(1, 1, x, e1);
  NewSparseNode(2, 2, y, e2);
  IterateBlock(1);
  EXPECT_EQ(ErrorNo, InconsistentSetError);
  EXPECT_EQ(MainBlock->RowHead[1], nullptr);
  EXPECT_GE(TestFunctionCalls, 3);
}

// The residuals are 9 - 4 = 5 and 1 - 8 = -7. The largest is chosen by magnitude but reported with
// its sign, and each row's residual is also stored in StepVector.
TEST_F(NewtonTest, ResidualsFindTheLargestRelativeResidualAndReportARowWithoutEquation) {
  Integer x = Unknown("X", 3);
  Integer y = Unknown("Y", 1);
  EquationRecHndl e1 = SquarePlus(x, -4);  // residual 5
  EquationRecHndl e2 = Equation({CodeVariable, y, CodeConstant, OpSubtract, CodeConstant, OpEquals}, {8, 0});
  MainBlock->RowStart = 1;
  MainBlock->RowStop = 2;
  NewSparseNode(1, 1, x, e1);
  NewSparseNode(2, 2, y, e2);
  ComputeResiduals(true);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainBlock->MaxRes, -7);  // kept with its sign
  EXPECT_EQ(StepVector[1], 5);
  EXPECT_EQ(StepVector[2], -7);

  ComputeResiduals(false);
  MainBlock->RowStop = 3;  // row 3 has no entry
  MainBlock->Block = 4;
  // Cleared so that the 5 checked at the end can only come from the sweep that fails: row 1 is
  // still evaluated before row 3 raises the error.
  StepVector[1] = 0;
  ComputeResiduals(true);
  EXPECT_EQ(ErrorNo, 322);
  EXPECT_EQ(ErrorHelpContext, 362);
  // The row has no equation, so none may be left recorded as the last one evaluated.
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  EXPECT_EQ(GetMessageText(322),
            "An inconsistency has been encountered in the equation set.  The problem may be ill-defined.  Check the "
            "equations and guess values in block 4.");
  EXPECT_EQ(StepVector[1], 5);
}

TEST_F(NewtonTest, StepControlHalvesBackWhileTheResidualGrows) {
  // g(x) = 0 with g = x*x + 1 (the relative residual is then the residual)
  // from 0.1: the Newton step to -4.95 makes the residual grow, and so does
  // every halfway point, so all seven halvings are made; they converge on two
  // thirds of the step.
  TestFunction = [](Extended v) { return v * v + 1; };
  Integer x = Unknown("X", 0.1L);
  EquationRecHndl e = TestFunctionOf(x);
  OneByOne(e, x);
  ComputeResiduals(true);
  // Newton's new value is x0 - (x0^2 + 1) / (2 x0) = (x0^2 - 1) / (2 x0) = -4.95, so the step s is
  // -5.05.
  const Extended x0 = 0.1L, s = (x0 * x0 - 1) / (2 * x0) - x0;
  MainBlock->MaxChange = 0;
  ApplyStep(1, x, x0, x0 + s);
  StepControl();
  Extended expected = x0;
  Extended step = s;
  // Adds the full step and then seven corrections, each half of the one before and in the opposite
  // direction: -4.95, -2.425, -3.6875 and so on to about -3.2535. The sum is s times 0.664, and
  // the last correction, |s| / 128 or about 0.0395, is the reported MaxChange.
  for (int k = 0; k < 8; ++k) {
    expected += step;
    step *= -0.5L;
  }
  EXPECT_NEAR(static_cast<double>(Var(x).Value), static_cast<double>(expected), 1E-12);
  EXPECT_NEAR(static_cast<double>(MainBlock->MaxChange), std::fabs(static_cast<double>(s)) / 128, 1E-12);
  EXPECT_EQ(MainBlock->MaxChangeVarNo, x);
  EXPECT_EQ(StepVector[1], e->Res);  // the next right-hand side
  EXPECT_NEAR(static_cast<double>(e->Res), static_cast<double>(expected * expected + 1), 1E-9);
}

// The clamped value 2.1 has a residual of only 0.41 against 2.56 at the start, but a step cut off
// by a limit is halved all the same. At 1.65 the residual is -1.2775, still smaller in size than
// 2.56, so the halving ends there.
TEST_F(NewtonTest, StepControlHalvesAClampedStepOnceTheResidualFalls) {
  // x*x - 4 = 0 from 1.2: the step to 2.2667 is clamped at 2.1; one halving
  // reaches 1.65, where the residual is below the old one.
  Integer x = Unknown("X", 1.2L);
  Var(x).Upper = 2.1L;
  EquationRecHndl e = SquarePlus(x, -4);
  OneByOne(e, x);
  ComputeResiduals(true);
  MainBlock->MaxChange = 0;
  ApplyStep(1, x, 1.2L, 1.2L + 1.0666666666666667L);
  EXPECT_EQ(Var(x).Value, 2.1L);
  StepControl();
  EXPECT_NEAR(static_cast<double>(Var(x).Value), 1.65, 1E-12);

  // No halving when the residual was already within the tolerance.
  Var(x).Value = 2;
  ComputeResiduals(true);
  // The residual at 2 is exactly zero, so the clamped 2.1 stays although it raises the residual to
  // 0.41.
  ApplyStep(1, x, 2, 2.5L);
  StepControl();
  EXPECT_EQ(Var(x).Value, 2.1L);
}

// The first two equations share x and y and form one block; z follows from them in a second. The
// pair also has the root x = 3, y = 4 and the two negative ones, so the guesses 4.5 and 2.5 decide
// which is found.
TEST_F(NewtonTest, CoupledNonlinearSystemConvergesToTheRootNearTheGuesses) {
  Integer x = Unknown("X", 4.5L);
  Integer y = Unknown("Y", 2.5L);
  Integer z = Unknown("Z", 1);
  // x*x + y*y = 25, x*y = 12, z = x + y
  Equation({CodeVariable, x, CodeVariable, x, OpMultiply, CodeVariable, y, CodeVariable, y, OpMultiply, OpAdd,
            CodeConstant, OpEquals},
           {25});
  Equation({CodeVariable, x, CodeVariable, y, OpMultiply, CodeConstant, OpEquals}, {12});
  Equation({CodeVariable, z, CodeVariable, x, CodeVariable, y, OpAdd, OpEquals});
  BlockAndSolve();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(SolutionConverged);
  EXPECT_FALSE(SolutionFailed);
  EXPECT_EQ(MainBlock->Blocks, 2);
  EXPECT_NEAR(static_cast<double>(Var(x).Value), 4, 1E-7);
  EXPECT_NEAR(static_cast<double>(Var(y).Value), 3, 1E-7);
  EXPECT_NEAR(static_cast<double>(Var(z).Value), 7, 1E-7);
  EXPECT_EQ(MainBlock->Block, 2);
}

// Runs once in the main program and once in a subprogram, where the message adds the subprogram's
// name to the block number. The function v*v + 1 never falls below 1, so every attempt uses up its
// iterations.
TEST_F(NewtonTest, NoConvergenceWithinTheIterationsIsError57AfterARetryWithoutEnhancement) {
  struct Case {
    Boolean inSubprogram;
    const char* blockText;
  };
  for (const Case& c : {Case{false, "1"}, Case{true, "1 in PUMP"}}) {
    DisposeAllModelRecords();
    CreateMainBlock();
    ClearErrorState();
    SolutionFailed = false;
    if (c.inSubprogram) {
      BlockRec* sub = NewBlockRec();
      sub->Name = "PUMP";
      sub->inUse = true;
      sub->isSubProgram = true;
      AllocateSolverArrays(*sub);
      CurrentBlock = sub;
    }
    BlockRec& block = *CurrentBlock;
    std::set<Boolean> enhancementOff;
    TestFunction = [&enhancementOff](Extended v) {
      // Notes the setting in force at each evaluation. Finding both values afterwards proves that
      // the block was tried with the enhancement and again without it; the flag must be back to
      // false at the end.
      enhancementOff.insert(ActiveFormatInfo.DontEnhanceConvergence);
      return v * v + 1;  // no real root
    };
    Integer x = Unknown("X", 0.5L, block);
    Equation({CodeVariable, x, TestFunctionCode, CodeConstant, OpEquals}, {0}, block);
    BlockEquations(&block);
    ASSERT_EQ(ErrorNo, 0);
    SolveBlocks(-1, 32766);

    EXPECT_EQ(ErrorNo, 57);
    EXPECT_EQ(ErrorHelpContext, 418);
    EXPECT_GT(block.Iteration, 250);
    EXPECT_EQ(GetMessageText(57),
              std::string("The problem failed to converge after 250 iterations while solving equations in Block ") +
                  c.blockText +
                  ". Possible causes are improper problem formulation or inappropriate guess values and/or "
                  "limits. The Computational Flow Window may provide useful information.  Show Computational Flow "
                  "Window?");
    EXPECT_EQ(enhancementOff, (std::set<Boolean>{false, true}));
    EXPECT_FALSE(ActiveFormatInfo.DontEnhanceConvergence);
    EXPECT_TRUE(SolutionFailed);
    EXPECT_FALSE(SolutionConverged);
  }
}

// The huge tolerance accepts the change at once, so only the minimum iteration count holds the
// stop back until 9. The residual of x*x + 1 is at least 1, so the block counts as converged on
// the change alone, and that brings the warning.
TEST_F(NewtonTest, ChangeCriterionStopsNoEarlierThanTheNinthIterationAndWarnsWhenResidualIsLarge) {
  ActiveStopCriteria.VarChangeTol = 1E10L;
  Integer x = Unknown("X", 0.5L);
  SquarePlus(x, 1);
  BlockAndSolve();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(BlockConverged);
  EXPECT_TRUE(SolutionConverged);
  EXPECT_EQ(MainBlock->Iteration, 9);
  ASSERT_EQ(warnings_.Added.size(), 1u);
  const std::string& w = warnings_.Added[0];
  EXPECT_EQ(w.rfind("The change in the value of X (", 0), 0u) << w;
  EXPECT_NE(w.find(") is small relative to the value of the Change in Variables Stop Criteria ("), std::string::npos)
      << w;

  // Without warnings shown, none is added.
  warnings_.Added.clear();
  ActiveFormatInfo.ShowWarnings = false;
  // The unknown goes back to its starting value so that the second solve repeats the same nine
  // iterations; the blocking is still valid and is not redone.
  Var(x).Value = 0.5L;
  SolveBlocks(-1, 32766);
  EXPECT_EQ(MainBlock->Iteration, 9);
  EXPECT_TRUE(warnings_.Added.empty());
}

// From 1 the iterates run about 2.5, 2.05, 2.0006, so the residual test succeeds well before
// iteration 9. The change criterion is met as well, but it does not cause the stop and adds no
// warning.
TEST_F(NewtonTest, ConvergenceOnTheResidualGivesNoWarningEvenForATinyChange) {
  ActiveStopCriteria.VarChangeTol = 1E10L;
  Integer x = Unknown("X", 1);
  SquarePlus(x, -4);
  BlockAndSolve();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_LT(MainBlock->Iteration, 9);
  EXPECT_LT(std::fabs(MainBlock->MaxRes), ActiveStopCriteria.ResidTol);
  EXPECT_NEAR(static_cast<double>(Var(x).Value), 2, 1E-6);
  EXPECT_TRUE(warnings_.Added.empty());
}

TEST_F(NewtonTest, SingularMatrixIsRetriedFromRandomPointsWithARaisedThreshold) {
  // g(x) = 1e-10 x^3 / 9, whose Jacobian the test makes singular in
  // iterations 1 and 4: there the perturbed value moves by 1e-22 per unit.
  Extended lastX = 0, lastG = 0;
  std::vector<std::pair<Integer, Extended>> thresholds;  // (iteration, threshold) of every evaluation
  TestFunction = [&](Extended v) {
    const Integer it = MainBlock->Iteration;
    thresholds.emplace_back(it, DerivativeThreshold);
    // Continues from the last normal evaluation, which is the base point, so the difference
    // quotient is 1e-22 whatever the step. Elsewhere the cubic applies, with its root at 3, where
    // 1e-10 * 27 / 9 = 3e-10.
    if (InJacobian > 0 && (it == 1 || it == 4)) return lastG + 1E-22L * (v - lastX);
    lastX = v;
    lastG = 1E-10L * v * v * v / 9;
    return lastG;
  };
  Integer x = Unknown("X", 1);
  SmallScaleEquation(x);
  BlockAndSolve();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(SolutionConverged);
  EXPECT_NEAR(static_cast<double>(Var(x).Value), 3, 1E-5);
  // Iteration 2 follows the first singular matrix and must use 1e-16; iterations from 5 on follow
  // the second and must use 1e-6. A set with one member means the threshold did not change within
  // those iterations.
  std::set<Extended> duringFirstRetry, duringSecondRetry;
  for (const auto& [it, threshold] : thresholds) {
    if (it == 2) duringFirstRetry.insert(threshold);
    if (it >= 5) duringSecondRetry.insert(threshold);
  }
  EXPECT_EQ(duringFirstRetry, (std::set<Extended>{1E-16L}));
  EXPECT_EQ(duringSecondRetry, (std::set<Extended>{1E-6L}));
}

// The slope is 1e-22 at every point, so no random restart can escape the singular matrix. The
// retries run out, error 19 remains and the threshold ends at 1e-16.
TEST_F(NewtonTest, BlockSingularEverywhereKeepsError19AfterTheRestarts) {
  Integer x = Unknown("X", 1);
  TestFunction = [](Extended v) { return 1E-10L + 1E-22L * v; };
  SmallScaleEquation(x);
  BlockAndSolve();
  EXPECT_EQ(ErrorNo, 19);
  EXPECT_EQ(DerivativeThreshold, 1E-16L);
  EXPECT_TRUE(SolutionFailed);
  EXPECT_FALSE(SolutionConverged);
}

TEST_F(NewtonTest, TimeLimitEndsTheIterationWithError50) {
  ActiveStopCriteria.Time = 0;
  Cardinal now = 1000000;
  // Each reading moves the clock on by 700 ms, so with a limit of zero the time is exceeded in the
  // first iteration, independent of the speed of the machine.
  SetTickSource([&now] { return now += 700; });
  Integer x = Unknown("X", 0.5L);
  SquarePlus(x, 1);
  BlockEquations(MainBlock);
  // Read again from the new source; the start tick taken in SetUp came from the system clock and
  // cannot be compared with it.
  CalcStartTick = GetTickCount();
  SolveBlocks(-1, 32766);
  EXPECT_EQ(ErrorNo, 50);
  EXPECT_EQ(MainBlock->Iteration, 1);
  EXPECT_TRUE(SolutionFailed);
}

// The equation for x*y comes first in the chain, but it needs x, so it becomes block 2. A skipped
// block leaves its unknown at 1: without block 1, y is 6 / 1 = 6; without block 2, y stays 1.
TEST_F(NewtonTest, OnlyTheBlocksOfTheRangeFromFirstBlockOnAreIterated) {
  // Block 1 solves x*x = 4, block 2 x*y = 6.
  Integer x = Unknown("X", 1);
  Integer y = Unknown("Y", 1);
  Equation({CodeVariable, x, CodeVariable, y, OpMultiply, CodeConstant, OpEquals}, {6});
  SquarePlus(x, -4);
  BlockEquations(MainBlock);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(MainBlock->Blocks, 2);
  struct Case {
    Integer first, last, firstBlock;
    Extended x, y;
  };
  const Case cases[] = {
      {-1, 32766, 0, 2, 3},
      {2, 2, 0, 1, 6},
      {-1, 32766, 2, 1, 6},
      {1, 1, 0, 2, 1},
  };
  for (const Case& c : cases) {
    Var(x).Value = 1;
    Var(y).Value = 1;
    MainBlock->FirstBlock = static_cast<SmallInt>(c.firstBlock);
    SolveBlocks(c.first, c.last);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_NEAR(static_cast<double>(Var(x).Value), static_cast<double>(c.x), 1E-5) << c.first << " " << c.last;
    EXPECT_NEAR(static_cast<double>(Var(y).Value), static_cast<double>(c.y), 1E-5) << c.first << " " << c.last;
    // Holds even when only block 1 is iterated, so the row range is moved on for skipped blocks
    // too.
    EXPECT_EQ(MainBlock->RowStart, 2);  // the range of the last block
    EXPECT_EQ(MainBlock->RowStop, 2);
  }
}

// The stale figures 17, 5 and 5 must be replaced, or a program without blocks would report those
// of an earlier solve.
TEST_F(NewtonTest, ProgramBlockWithoutBlocksReportsOneIteration) {
  MainBlock->Blocks = 0;
  MainBlock->Iteration = 17;
  MainBlock->MaxRes = 5;
  MainBlock->MaxChange = 5;
  SolveBlocks(-1, 32766);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainBlock->Iteration, 1);
  EXPECT_EQ(MainBlock->MaxRes, 0);
  EXPECT_EQ(MainBlock->MaxChange, 0);
}

TEST_F(NewtonTest, ProgressWindowIsDrawnAtTheStartUnlessIntegratingOrSolvingForAnother) {
  struct Case {
    const char* what;
    Boolean integrating, minMax;
    SmallInt tag;
    Integer drawings;
  };
  const Case cases[] = {
      {"own solve", false, false, 0, 1},
      {"integrating", true, false, 0, 0},
      {"Min/Max run", false, true, 0, 0},
      {"solved for a caller", false, false, 1, 0},
  };
  Integer x = Unknown("X", 1);
  SquarePlus(x, -4);
  BlockEquations(MainBlock);
  ASSERT_EQ(ErrorNo, 0);
  for (const Case& c : cases) {
    // A new window for each case brings a new view, so the drawings are counted from zero.
    ReleaseProgressWindow();
    OpenProgressWindow(false);
    ProgressDlg->Integrating = c.integrating;
    MinMaxRunning = c.minMax;
    MainBlock->Tag = c.tag;
    // The cast is unchecked and relies on the headless view being the one made when no view
    // factory is set.
    auto& view = static_cast<THeadlessProgressView&>(ProgressDlg->View());
    // Back to the guess, so that each case has iterations to do and does not start at the root
    // left by the previous one.
    Var(x).Value = 1;
    SolveBlocks(-1, 32766);
    EXPECT_EQ(ErrorNo, 0) << c.what;
    EXPECT_EQ(view.Presented, c.drawings) << c.what;
    EXPECT_FALSE(ProgressDlg->ShowIt) << c.what;
  }
  MainBlock->Tag = 0;
}

}  // namespace
