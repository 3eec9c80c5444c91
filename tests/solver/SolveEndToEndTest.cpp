// Models compiled line by line and solved the way the front end solves them:
// single equations first, then the partition into blocks, the Newton
// iteration of each block, and the residual check; and the solve driver's own
// duties (the progress window, the step vector, freeing the entries).
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RecordingProgressView.h"
#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "platform/Process.h"
#include "solver/Blocking.h"
#include "solver/Progress.h"
#include "solver/SolveDriver.h"
#include "solver/SolverState.h"
#include "solver/SparseLU.h"
#include "support/RecordingUi.h"

using namespace solvertest;

namespace {

using namespace progresstest;

class SolveEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartModel();
    Log = ViewLog();
    SetProgressViewFactory(RecordingFactory);
  }
  void TearDown() override {
    ReleaseProgressWindow();
    SetProgressViewFactory(nullptr);
    MinMaxRunning = false;
    UncertaintyRunning = false;
    EndModel();
    ResetSolverState();
  }

  // A person at the screen, who could press Continue.
  RecordingUi person;
  ScopedUiHost screen{person};

  static void Model(const std::vector<std::string>& lines) {
    CompileModel(lines);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  }
  static double Value(const std::string& name) {
    VariableRec* v = Var(name);
    EXPECT_NE(v, nullptr) << name;
    return v ? static_cast<double>(v->Value) : NAN;
  }
  static Integer EntriesLeft(const BlockRec& block) {
    Integer n = 0;
    for (SparseMatrixPointerType head : block.RowHead)
      for (SparseMatrixPointerType e = head; e; e = e->RowNext) ++n;
    return n;
  }
};

TEST_F(SolveEndToEndTest, ThreeEquationNonlinearSystemFindsTheRootNearItsGuesses) {
  struct Case {
    Extended guessX, guessY;
    double x, y;
  };
  const Case cases[] = {{2.5L, 4.5L, 3, 4}, {5, 2, 4, 3}, {-2, -5, -3, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.guessX));
    StartModel();
    Log = ViewLog();
    Model({"x^2 + y^2 = 25", "x*y = 12", "z = x + y"});
    Var("x")->Guess = c.guessX;
    Var("y")->Guess = c.guessY;
    SolveModel();
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(Value("x"), c.x, 1e-6);
    EXPECT_NEAR(Value("y"), c.y, 1e-6);
    EXPECT_NEAR(Value("z"), c.x + c.y, 1e-6);
    EXPECT_TRUE(SolutionConverged);
    EXPECT_EQ(MainBlock->Blocks, 2);  // x and y together, then z
    std::vector<EquationRecHndl> eqns = MainEquations();
    EXPECT_EQ(eqns[0]->Block, 1);
    EXPECT_EQ(eqns[1]->Block, 1);
    EXPECT_EQ(eqns[2]->Block, 2);
    EXPECT_EQ(CurrentBlock, MainBlock);
    EXPECT_EQ(EntriesLeft(*MainBlock), 0);
    EXPECT_EQ(ProgressDlg, nullptr);
    ASSERT_FALSE(Log.presented.empty());
    EXPECT_EQ(Log.presented.back().Summary, "3 equations in 2 blocks");
    EXPECT_EQ(Log.presented.back().Caption, "Calculations Completed");
    EXPECT_EQ(Log.waits.size(), 1u);
    EXPECT_EQ(Log.destroyed, 1);
  }
}

TEST_F(SolveEndToEndTest, ChainOfAThousandSingleEquationsIsSolvedByThePasses) {
  const int n = 1000;
  Model(ChainModel(n));
  SolveModel();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(eqns[i - 1]->Block, -i) << i;
    ASSERT_TRUE(eqns[i - 1]->Skip);
    ASSERT_NEAR(Value(X(i)), i + 1, 1e-9) << i;
  }
  EXPECT_EQ(MainBlock->NVarRefNo, 0);
  EXPECT_EQ(MainBlock->NEqns, 0);
  EXPECT_EQ(MainBlock->Blocks, 0);
  ASSERT_FALSE(Log.presented.empty());
  EXPECT_EQ(Log.presented.back().Summary, "1000 equations in 1 block ");
}

// Floating-point flags some earlier code left raised are no fault of the
// solve, and they are still raised after it.
TEST_F(SolveEndToEndTest, FlagsRaisedBeforeTheSolveAreNeitherReportedNorLost) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_DIVBYZERO | FE_INVALID);
  Model({"x^2 + y^2 = 25", "x*y = 12", "z = 1/(x - y)", "w = 2*z"});
  Var("x")->Guess = 5;
  Var("y")->Guess = 2;
  SolveModel();
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("z"), 1, 1e-9);
  EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
  EXPECT_NE(std::fetestexcept(FE_INVALID), 0);
  std::feclearexcept(FE_ALL_EXCEPT);

  // A fault of the model's own arithmetic is still reported.
  StartModel();
  Model({"a^2 = 4", "b = a - 2 + c", "c*b = 1", "d = 1/(b - b)"});
  Var("a")->Guess = 3;
  SolveModel();
  EXPECT_GT(ErrorNo, 0);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(SolveEndToEndTest, CoupledHundredEquationsFormOneBlockAndConverge) {
  const int n = 100;
  Model(RingModel(n));
  SolveModel();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(MainBlock->Blocks, 1);
  for (EquationRecHndl e : MainEquations()) EXPECT_EQ(e->Block, 1);
  for (int i = 1; i <= n; ++i) ASSERT_NEAR(Value(X(i)), static_cast<double>(RingSolution()), 1e-9) << i;
  EXPECT_TRUE(SolutionConverged);
  EXPECT_LT(std::fabs(MainBlock->MaxRes), ActiveStopCriteria.ResidTol);
}

TEST_F(SolveEndToEndTest, UnsolvableModelsEndInAMessage) {
  // No real root for a single equation: the pass gives up.
  Model({"x^2 = -1"});
  SolveModel();
  EXPECT_EQ(ErrorNo, 23);
  EXPECT_NE(GetMessageText(ErrorNo).find("variable x"), std::string::npos) << GetMessageText(ErrorNo);

  // Coupled equations that contradict each other, or have no real solution:
  // the block is named in the message.
  const std::vector<std::vector<std::string>> coupled = {
      {"x + y = 1", "x + y = 2"},
      {"x^2 + y^2 = -1", "x = 2*y"},
  };
  for (const std::vector<std::string>& lines : coupled) {
    SCOPED_TRACE(lines[0]);
    StartModel();
    Log = ViewLog();
    Model(lines);
    SolveModel();
    EXPECT_TRUE(ErrorNo == 19 || ErrorNo == 55 || ErrorNo == 53 || ErrorNo == 57 || ErrorNo == 51)
        << ErrorNo << ": " << GetMessageText(ErrorNo);
    EXPECT_NE(GetMessageText(ErrorNo).find("Block 1"), std::string::npos) << GetMessageText(ErrorNo);
    EXPECT_FALSE(SolutionConverged);
    EXPECT_EQ(CurrentBlock, MainBlock);
    EXPECT_EQ(EntriesLeft(*MainBlock), 0);
    EXPECT_EQ(ProgressDlg, nullptr);
    EXPECT_EQ(Log.waits.size(), 0u);  // no Continue after a failure
  }
}

TEST_F(SolveEndToEndTest, ModelsTheDriverRefusesBeforeSolving) {
  Model({"x + y = 3", "x - y = 1"});
  BlockEquations(nullptr);
  ASSERT_EQ(ErrorNo, 0);

  const SmallInt unknowns = MainBlock->NVarRefNo;
  MainBlock->NVarRefNo = MaxSolvableUnknowns + 1;
  SolveWithIntegrals();
  EXPECT_EQ(ErrorNo, 26);
  MainBlock->NVarRefNo = unknowns;

  // A pending error stops the driver at once.
  SolveWithIntegrals();
  EXPECT_EQ(ErrorNo, 26);
  EXPECT_EQ(Log.made, 0);
  EXPECT_EQ(SolveNestingDepth, 0);

  ClearErrorState();
  SolveWithIntegrals();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(Value("x"), 2, 1e-9);
  EXPECT_NEAR(Value("y"), 1, 1e-9);
}

TEST_F(SolveEndToEndTest, ProgressWindowOnlyForAStandaloneSolveOfTheMainProgram) {
  struct Case {
    const char* what;
    Boolean* flag;
    Integer tableRun;
    Integer made;
    Boolean shown;
    Integer waits;
  };
  const Case cases[] = {
      {"shown", nullptr, 0, 1, true, 1},
      {"batch", &HideWindows, 0, 1, false, 0},
      {"macro", &MacroDisplayOff, 0, 1, false, 0},
      {"animation", &DiagramAnimation, 0, 1, true, 1},  // shown with the summary
      {"table run", nullptr, 1, 0, false, 0},
      {"min/max", &MinMaxRunning, 0, 0, false, 0},
      {"uncertainty", &UncertaintyRunning, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartModel();
    Log = ViewLog();
    Model({"x + y = 3", "x - y = 1"});
    BlockEquations(nullptr);
    if (c.flag) *c.flag = true;
    TableRunNo = c.tableRun;
    SolveWithIntegrals();
    if (c.flag) *c.flag = false;
    TableRunNo = 0;
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(Log.made, c.made);
    EXPECT_EQ(Log.shows > 0, c.shown);
    EXPECT_EQ(Log.waits.size(), static_cast<std::size_t>(c.waits));
    EXPECT_EQ(ProgressDlg, nullptr);
    ReleaseProgressWindow();
  }
}

TEST_F(SolveEndToEndTest, CompletedWindowShowsTheLargestResidualOfTheProgram) {
  Model({"x + y = 3", "x - y = 1"});
  std::vector<EquationRecHndl> eqns = MainEquations();
  eqns[0]->Res = -3;
  eqns[1]->Res = 2;
  ProgramMaxResidual();
  EXPECT_EQ(MainBlock->MaxRes, -3);
}

TEST_F(SolveEndToEndTest, SubprogramSolveKeepsItsBlockCurrentAfterAFailure) {
  BlockRec* sub = NewBlockRec();
  sub->Name = "Sub";
  sub->UCName = "SUB";
  sub->inUse = true;
  sub->isSubProgram = true;
  AllocateSolverArrays(*sub);
  CurrentBlock = sub;
  CompileModel({"a^2 + b^2 = -1", "a = b"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_GT(sub->NVarRefNo, 0);
  BlockEquations(sub);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  CurrentBlock = sub;
  SolveWithIntegrals();
  EXPECT_GT(ErrorNo, 0);
  EXPECT_EQ(CurrentBlock, sub);
  EXPECT_EQ(EntriesLeft(*sub), 0);
  EXPECT_EQ(Log.made, 0);  // a subprogram shows no window of its own
}

TEST_F(SolveEndToEndTest, NestedFailureLeavesTheCallersEntriesToTheOutermostSolve) {
  Model({"x^2 + y^2 = -1", "x = 2*y"});
  BlockEquations(nullptr);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_GT(EntriesLeft(*MainBlock), 0);

  // Solved from inside a caller's iteration: the failure must not free the
  // entries the caller is walking, nor lose the caller's step vector.
  Extended callersSteps[4] = {};
  StepVector = callersSteps;
  SolveNestingDepth = 1;
  SolveWithIntegrals();
  EXPECT_GT(ErrorNo, 0);
  EXPECT_EQ(SolveNestingDepth, 1);
  EXPECT_EQ(StepVector, callersSteps);
  EXPECT_TRUE(SparseFreePending);
  EXPECT_GT(EntriesLeft(*MainBlock), 0);

  // The outermost solve frees them when it ends, even when it would keep
  // its own (a table run does).
  SolveNestingDepth = 0;
  StepVector = nullptr;
  StartModel();
  SparseFreePending = false;
  Model({"x + y = 3", "x - y = 1"});
  BlockEquations(nullptr);
  ASSERT_GT(EntriesLeft(*MainBlock), 0);
  TableRunNo = 1;
  SolveWithIntegrals();
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_GT(EntriesLeft(*MainBlock), 0);  // kept for the next run
  SparseFreePending = true;
  SolveWithIntegrals();
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(EntriesLeft(*MainBlock), 0);
  EXPECT_FALSE(SparseFreePending);
  EXPECT_EQ(StepVector, nullptr);
  EXPECT_EQ(SolveNestingDepth, 0);
}

// A new document leaves the solver's pool, work arrays and factor pattern
// to the next model: the same model run again replays its factorisation and
// finds the same values. Left unused until the program is idle, they go then,
// so that a large model does not hold that memory afterwards; a model that
// took them keeps them.
TEST_F(SolveEndToEndTest, NewDocumentLeavesTheSolversRoomUntilIdle) {
  auto solveFin = [] {
    Model(FinModel(300));
    SolveModel();
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    std::vector<long double> values;
    for (int i = 1; i <= 300; ++i) values.push_back(Var("T" + std::to_string(i))->Value);
    return values;
  };
  auto released = [] {
    return SparseNodePool.FreeCount == 0 && SparseNodePool.FreeList == nullptr && SparseNodesCut() == 0u &&
           SparseWork.RowOrder.capacity() == 0u && SparseWork.W.capacity() == 0u;
  };
  const std::vector<long double> first = solveFin();
  RunDocumentResetHooks(DocumentResetStep::SparseMatrices);
  EXPECT_GT(SparseNodePool.FreeCount, 0);
  EXPECT_FALSE(SparseWork.RowOrder.empty());
  EndModel();
  StartModel();
  const Integer replays = FactorPatternReplays;
  EXPECT_EQ(solveFin(), first);
  EXPECT_GT(FactorPatternReplays, replays);

  // Idle with a model holding the room: it stays.
  ReturnFreedMemory();
  EXPECT_FALSE(released());
  EXPECT_GT(SparseNodesCut(), 0u);
  EndModel();
  StartModel();
  EXPECT_EQ(solveFin(), first);

  // Idle after a New: it goes, and the next model starts afresh.
  RunDocumentResetHooks(DocumentResetStep::SparseMatrices);
  ReturnFreedMemory();
  EXPECT_TRUE(released());
  EndModel();
  StartModel();
  EXPECT_EQ(solveFin(), first);
}

}  // namespace

// A well-posed system solves whatever the scale of its coefficients; a
// singular or inconsistent one is reported so at every scale.
TEST_F(SolveEndToEndTest, WellPosedSystemsSolveWhateverTheirScale) {
  for (const char* c : {"1", "1e15", "1e20", "1.5e20", "2e20", "1e50", "1e100", "1e300"}) {
    SCOPED_TRACE(c);
    const std::string C = c;
    const long double scale = std::strtold(c, nullptr);
    struct Case {
      std::vector<std::string> lines;
      Integer error;
    };
    const Case cases[] = {{{"x = " + C + "*y", "y = 3 + 0*x"}, 0},
                          {{"x = " + C + "*y", "x = " + C + "*y + 1"}, InconsistencyError},
                          {{"x = " + C + "*y", "2*x = 2*" + C + "*y"}, InconsistencyError}};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.lines[1]);
      StartModel();
      Log = ViewLog();
      Model(k.lines);
      SolveModel();
      EXPECT_EQ(ErrorNo, k.error) << GetMessageText(ErrorNo);
      if (k.error == 0) {
        EXPECT_NEAR(Value("y"), 3, 1e-12);
        EXPECT_NEAR(static_cast<double>(Var("x")->Value / scale), 3, 1e-12);
      }
      EndModel();
    }
  }
  // One equation from the default guess, solved alone.
  for (const char* root : {"1e15", "1.5e20", "1e50", "1e100"}) {
    SCOPED_TRACE(root);
    StartModel();
    Log = ViewLog();
    Model({std::string("x^3 = ") + root + "^3"});
    SolveModel();
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_NEAR(static_cast<double>(Var("x")->Value / std::strtold(root, nullptr)), 1, 1e-6);
    EndModel();
  }
}
