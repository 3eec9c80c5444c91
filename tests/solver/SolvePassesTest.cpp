// Equations solved one at a time for their single unknown, and the sweeps
// over a block that repeat until nothing more is solved.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EvalTestSupport.h"
#include "SolverTestSupport.h"
#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "solver/SolvePasses.h"
#include "solver/SolverState.h"
#include "support/WarningRecorder.h"

using namespace solvertest;

namespace {

// Runs SolveEquationsPass over short compiled models, or SolveOneEquation on a single equation,
// and checks what is left on the equation, its variable and the main block. A solved equation gets
// Skip and the next lower negative block number, its variable becomes InUseKnown, and the block's
// counts of equations and unknowns drop by one. That known value is what lets another equation
// with the same variable be solved afterwards. Guesses, bounds and flags are set between compiling
// and the pass, because the variables come from the compiled lines. The model is global, so a test
// that needs a second one calls StartModel again.
class SolvePassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartModel();
    SetCompileEnvironment(&warnings_);
  }
  void TearDown() override {
    // warnings_ is a member of the fixture, so the global pointer to it is taken back before it is
    // destroyed.
    SetCompileEnvironment(nullptr);
    EndModel();
  }

  // The equations of the main block in chain order.
  static std::vector<EquationRecHndl> Equations() {
    std::vector<EquationRecHndl> list;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) list.push_back(e);
    return list;
  }
  // Compiles the lines (which must compile) and sets guesses and bounds.
  static void Model(const std::vector<std::string>& lines) {
    CompileModel(lines);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  }

  WarningRecorder warnings_;
};

// The second equation has two unknowns until the first gives x = 3; then y = 10 - 3 = 7 follows.
// Both leave the block, so its two counts each fall by 2.
TEST_F(SolvePassesTest, SingleEquationsGetTheNextNegativeBlockAndLeaveTheUnknowns) {
  Model({"2*x = 6", "y + x = 10"});
  const Integer eqnsBefore = MainBlock->NEqns;
  const Integer refsBefore = MainBlock->NVarRefNo;
  Var("x")->Guess = 1;
  SolveEquationsPass(false);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);

  std::vector<EquationRecHndl> eqns = Equations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_NEAR(static_cast<double>(Var("x")->Value), 3, 1e-12);
  EXPECT_NEAR(static_cast<double>(Var("y")->Value), 7, 1e-12);
  EXPECT_EQ(eqns[0]->Block, -1);
  EXPECT_EQ(eqns[1]->Block, -2);
  for (EquationRecHndl e : eqns) EXPECT_TRUE(e->Skip);
  EXPECT_EQ(Var("x")->InUse, InUseKnown);
  EXPECT_EQ(Var("y")->InUse, InUseKnown);
  EXPECT_EQ(Var("x")->DebugBlock, -1);
  EXPECT_EQ(MainBlock->NEqns, eqnsBefore - 2);
  EXPECT_EQ(MainBlock->NVarRefNo, refsBefore - 2);
  EXPECT_NEAR(static_cast<double>(eqns[1]->Res), 0, 1e-12);
}

TEST_F(SolvePassesTest, RootsFoundFromGuessAndBounds) {
  struct Case {
    const char* line;
    Extended guess, lower, upper, root;
  };
  // The bounds choose between the roots of x^2 = 4: 0 to 10 gives 2, -10 to 0 gives -2. The last
  // case is flat near its root, with a slope of only 4 * 0.1^3 = 0.004 at 0.1, so a small residual
  // alone says little about how close x is.
  const Case cases[] = {
      {"x^2 = 4", 1, 0, 10, 2},
      {"x^2 = 4", 1, -10, 0, -2},  // the guess is moved onto the upper bound first
      {"x^3 - 2*x = 5", 1, DefaultLowerBound, DefaultUpperBound, 2.0945514815423265915L},
      {"x*x*x*x = 0.0001", 3, 0, DefaultUpperBound, 0.1L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    StartModel();
    Model({c.line});
    VariableRec* x = Var("x");
    x->Guess = c.guess;
    x->Lower = c.lower;
    x->Upper = c.upper;
    SolveEquationsPass(false);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_TRUE(MainBlock->FirstEqnHndl->Skip);
    EXPECT_NEAR(static_cast<double>(x->Value), static_cast<double>(c.root), 1e-6);
  }
}

// In chain order the first equation still has two unknowns and is passed over, then 2*y = 4 gives
// y = 2. Only a repeated sweep can come back for x = 5 - 2 = 3.
TEST_F(SolvePassesTest, TwoUnknownsWaitForTheNextSweep) {
  Model({"x + y = 5", "2*y = 4"});
  SolveEquationsPass(false);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::vector<EquationRecHndl> eqns = Equations();
  EXPECT_EQ(eqns[1]->Block, -1);  // solved in the first sweep
  EXPECT_EQ(eqns[0]->Block, -2);  // in the second, once y was known
  EXPECT_NEAR(static_cast<double>(Var("x")->Value), 3, 1e-12);
}

TEST_F(SolvePassesTest, NumberingContinuesAfterEquationsSolvedBefore) {
  Model({"q = 5", "2*x = 6", "3*y = 6"});
  std::vector<EquationRecHndl> eqns = Equations();
  ASSERT_EQ(eqns[0]->Block, NeverSolveSinglyBlock);  // settled by the compiler
  // An earlier pass solved the second equation as block -3.
  Boolean solved = false;
  // The counter holds the last number given out, so -2 makes this equation block -3.
  Integer counter = -2;
  SolveOneEquation(eqns[1], counter, solved, false);
  ASSERT_TRUE(solved);
  EXPECT_EQ(counter, -3);
  EXPECT_EQ(eqns[1]->Block, -3);
  SolveEquationsPass(false);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The pass is not given the counter, so it has to go on from the numbers already in use. The
  // marker on the first equation must not be taken for one of them.
  EXPECT_EQ(eqns[2]->Block, -4);
  EXPECT_EQ(eqns[0]->Block, NeverSolveSinglyBlock);
}

TEST_F(SolvePassesTest, HandBuiltAssignmentIsSolvedAsBlockMinusOne) {
  // x = 3 written directly (the compiler would settle it as a constant).
  CodeBuilder code;
  // Postfix order: both operands come first, then the operator that joins them.
  code.Var(1).Const(3).Op(OpEquals);
  VariableRec* x = new VariableRec;
  x->Name = "X";
  x->SetKey("X");
  x->Guess = 1;
  x->InUse = 1;
  MainBlock->NVars = 1;
  // The slot must match the number in code.Var(1), and VarRefNo lists the same number as an
  // unknown.
  MainBlock->Variable[1] = x;
  MainBlock->NVarRefNo = 1;
  MainBlock->VarRefNo[1] = 1;
  // The solve lowers NEqns and NVarRefNo by one each, so both start at 1 and must end at 0.
  MainBlock->NEqns = 1;

  Integer counter = 0;
  Boolean solved = false;
  SolveOneEquation(code.Get(), counter, solved, false);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(solved);
  EXPECT_EQ(code.Rec().Block, -1);
  EXPECT_EQ(counter, -1);
  // Compared exactly: the assignment has to give 3 itself, not a value near it.
  EXPECT_EQ(x->Value, 3);
  EXPECT_EQ(x->InUse, InUseKnown);
  EXPECT_EQ(MainBlock->NVarRefNo, 0);
  EXPECT_EQ(MainBlock->NEqns, 0);
  EXPECT_EQ(MainBlock->LastEqnHndl, code.Get());
  EXPECT_EQ(WarningEquation, code.Get());
}

TEST_F(SolvePassesTest, EquationsThatCannotBeSolvedAloneAreLeftAlone) {
  // A linked guess waits for the simultaneous solution.
  Model({"2*x = 6", "z = 1"});
  // 2*x = 6 would otherwise be solved in the first sweep, so this link is all that holds it back.
  Var("x")->GuessVarNo = static_cast<SmallInt>(FindVariable("z"));
  SolveEquationsPass(false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(MainBlock->FirstEqnHndl->Skip);
  EXPECT_GT(Var("x")->InUse, 0);
}

// The search needs two different values of x, and bounds of 5 and 5 allow only one. The equation
// stays unsolved either way; ReportFixedBounds decides whether that is error 585 or passes
// silently to the later solution.
TEST_F(SolvePassesTest, EqualBoundsLeaveNoRoomForASecondPoint) {
  for (Boolean report : {false, true}) {
    SCOPED_TRACE(report);
    StartModel();
    Model({"2*x = 6"});
    Var("x")->Lower = 5;
    Var("x")->Upper = 5;
    ReportFixedBounds = report;
    SolveEquationsPass(false);
    EXPECT_FALSE(MainBlock->FirstEqnHndl->Skip);
    EXPECT_GT(Var("x")->InUse, 0);
    if (report) {
      EXPECT_EQ(ErrorNo, 585);
      EXPECT_NE(GetMessageText(ErrorNo).find("bounds of x are set to the same value"), std::string::npos)
          << GetMessageText(ErrorNo);
    } else {
      EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    }
  }
}

TEST_F(SolvePassesTest, FlatResidualWidensTheSecondPoint) {
  // Below 2^36 a change of x is lost against 2^100: the residual is flat (and
  // small, so the jump to -f/2 stays flat too) until the second point has
  // moved out by factors of 1000. The root 2^40 lies beyond the plateau.
  Model({"((2^100 + x) - 2^100)*2^(-80) = 2^(-40)"});
  // From here x has to travel about twelve decimal orders: a distance of 1 multiplied by 1000 four
  // times is 1E12, well past 2^36 (about 6.9E10) and close to 2^40 (about 1.1E12).
  Var("x")->Guess = 1;
  SolveEquationsPass(false);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(MainBlock->FirstEqnHndl->Skip);
  // Any x that rounds to 2^40 next to 2^100 is a root.
  EXPECT_NEAR(static_cast<double>(Var("x")->Value), std::ldexp(1.0, 40), std::ldexp(1.0, 36));
  // The relative residual is the one to test. The absolute one is only 2^(-40), about 9E-13, even
  // at the guess, where x is nowhere near a root.
  EXPECT_LT(std::fabs(MainBlock->FirstEqnHndl->RelRes), 1e-6L);
}

TEST_F(SolvePassesTest, ErrorsNameTheEquationOrTheVariable) {
  // All variables known.
  Model({"2*x = 6", "x + 1 = 4"});
  // The first equation gives x = 3, and the second even holds for it, but with no unknown left to
  // solve for it is still error 22.
  SolveEquationsPass(false);
  EXPECT_EQ(ErrorNo, 22);
  EXPECT_EQ(ErrorArgs[1].str(), Equations()[1]->PEqn);
  EXPECT_NE(GetMessageText(22).find("resets the value of previously-defined variable.  The equation is: "),
            std::string::npos);
  EXPECT_EQ(MainBlock->LastEqnHndl, Equations()[1]);

  // No root: the random restarts do not help either.
  StartModel();
  Model({"x^2 = -1"});
  SolveEquationsPass(false);
  EXPECT_EQ(ErrorNo, 23);
  // Error 23 names the variable, while error 22 above carries the text of the equation.
  EXPECT_EQ(ErrorArgs[1].str(), "x");
  EXPECT_EQ(ErrorHelpContext, 389);
  EXPECT_TRUE(SolutionFailed);
  EXPECT_FALSE(MainBlock->FirstEqnHndl->Skip);
  EXPECT_EQ(MainBlock->LastEqnHndl, MainBlock->FirstEqnHndl);

  // No variable at all.
  ClearErrorState();
  CodeBuilder constant;
  constant.Const(1).Const(1).Op(OpEquals);
  Integer counter = 0;
  // Starts true, so the check below proves that the call itself sets it to false.
  Boolean solved = true;
  SolveOneEquation(constant.Get(), counter, solved, false);
  EXPECT_FALSE(solved);
  EXPECT_EQ(ErrorNo, 21);
  EXPECT_EQ(counter, 0);
}

// The counter must be -4 again after the failure, so that the next equation solved becomes -5 and
// the numbering has no gap.
TEST_F(SolvePassesTest, FailedSolveGivesItsBlockNumberBack) {
  Model({"x^2 = -1"});
  Integer counter = -4;
  Boolean solved = true;
  SolveOneEquation(MainBlock->FirstEqnHndl, counter, solved, false);
  EXPECT_FALSE(solved);
  EXPECT_EQ(ErrorNo, 23);
  EXPECT_EQ(counter, -4);
}

// The abort is seen before an equation is tried, which is why LastEqnHndl is still null. Unlike a
// failed solve, it reports error 58.
TEST_F(SolvePassesTest, AbortEndsThePassWithError58) {
  Model({"2*x = 6"});
  AbortFlag = true;
  SolveEquationsPass(false);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  EXPECT_FALSE(MainBlock->FirstEqnHndl->Skip);
}

TEST_F(SolvePassesTest, PassClearsAnEarlierErrorAndKeepsTheLargestRelativeResidual) {
  Model({"2*x = 6", "y*y = 2"});
  // An error left over from before must not stop the pass or be reported as its result.
  SetError(57);
  SolveEquationsPass(false);
  ASSERT_EQ(ErrorNo, 0);
  Extended largest = 0;
  for (EquationRecHndl e : Equations())
    if (std::fabs(e->RelRes) > std::fabs(largest)) largest = e->RelRes;
  // The largest is chosen by size but kept with its sign, so a negative residual must appear as
  // negative in MaxRes.
  EXPECT_EQ(MainBlock->MaxRes, largest);
  EXPECT_NEAR(static_cast<double>(Var("y")->Value), std::sqrt(2.0), 1e-9);
}

// Each equation could be solved alone but is held back for its own reason: the block marker, a
// function call while such calls are deferred, or a call block number. Holding them back is no
// error.
TEST_F(SolvePassesTest, SkippedKindsOfEquationsAreNotTried) {
  Model({"2*x = 6", "3*y = 6", "4*z = 8"});
  std::vector<EquationRecHndl> eqns = Equations();
  eqns[0]->Block = NeverSolveSinglyBlock;
  eqns[1]->CallsFunction = true;
  DeferFunctionCalls = true;
  eqns[2]->CallBlockNo = 1;
  SolveEquationsPass(false);
  EXPECT_EQ(ErrorNo, 0);
  for (EquationRecHndl e : eqns) EXPECT_FALSE(e->Skip);
  // CallsFunction stays set on the second equation, so it is the deferral, not the call, that held
  // it back. The marker on the first is left in place and still keeps it out.
  DeferFunctionCalls = false;
  eqns[2]->CallBlockNo = 0;
  SolveEquationsPass(false);
  EXPECT_TRUE(eqns[1]->Skip);
  EXPECT_TRUE(eqns[2]->Skip);
  EXPECT_FALSE(eqns[0]->Skip);
}

}  // namespace
