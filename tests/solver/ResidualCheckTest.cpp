// The residual check after a solve: which equations pass, which program
// blocks are checked, and what the quiet and the interactive forms leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "solver/ResidualCheck.h"
#include "solver/SolverState.h"

namespace {

// Checks CheckResiduals against equation chains built by hand with their residuals already filled
// in, so nothing is solved and a test picks the outcome through the two numbers it gives
// AddEquation. The results are read from globals: ErrorNo, SolutionConverged and the LastEqnHndl
// of the block. A host that records each dialog and returns a preset answer, and a hook that
// records the block offered for the Debug window, let the interactive form run without a screen.
// Since this state is shared, tests that loop over cases rebuild the main block before each one.
class AnsweringHost : public UiHost {
 public:
  int ShowMessageDialog(const std::string& text, AlertDialogType type, unsigned buttons, int) override {
    Texts.push_back(text);
    Buttons.push_back(buttons);
    // Only a dialog with a Yes button is a question and gets Answer. Any other returns mrOK, even
    // when a test has set Answer to mrYes.
    return (buttons & abYes) ? Answer : mrOK;
  }
  int Answer = mrNo;
  std::vector<std::string> Texts;
  std::vector<unsigned> Buttons;
};

class DistributableEnvironment : public TCompileEnvironment {
 public:
  Boolean DistributableProgram() override { return true; }
};

// RecordDebugWindow is a free function with no fixture to write to, so its results are kept here
// and SetUp resets them.
BlockRec* DebugWindowBlock = nullptr;
int DebugWindowOffers = 0;
void RecordDebugWindow(BlockRec* block) {
  DebugWindowBlock = block;
  ++DebugWindowOffers;
}

// The two spaces at the end count: the interactive form puts its question directly after them.
const std::string ConstrainedText =
    "One or more equations are constrained and could not be solved to the specified tolerance.  Changing the "
    "guess values for the constrained variables may help.  ";

class ResidualCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    ResetSolverState();
    AbortFlag = false;
    QuietMode = false;
    // The limits in the cases below, 1E-6 relative and 1E-9 absolute, follow from the ResidTol of
    // these default criteria.
    ActiveStopCriteria = StopCriteriaRec();
    // Starts true, so that a test can see whether the check cleared it.
    SolutionConverged = true;
    DebugWindowBlock = nullptr;
    DebugWindowOffers = 0;
    ShowDebugWindowForBlock = RecordDebugWindow;
    SetUiHost(&host_);
  }
  void TearDown() override {
    ShowDebugWindowForBlock = nullptr;
    // host_ dies with the fixture, so the global pointer to it must go first.
    SetUiHost(nullptr);
    SetCompileEnvironment(nullptr);
    DisposeAllModelRecords();
    ClearErrorState();
    AbortFlag = false;
  }

  // Appends an equation with the given residuals to block's chain.
  static EquationRecHndl AddEquation(BlockRec& block, Extended relRes, Extended res) {
    auto* e = new EquationRec;
    e->RelRes = relRes;
    e->Res = res;
    if (!block.FirstEqnHndl) {
      block.FirstEqnHndl = e;
    } else {
      // Appending at the end keeps the chain in the order of the calls, which the tests for the
      // first failing equation rely on.
      EquationRecHndl last = block.FirstEqnHndl;
      while (last->NextEqn) last = last->NextEqn;
      last->NextEqn = e;
    }
    ++block.NEqns;
    return e;
  }
  // Makes a block that meets the conditions for being checked; a test then changes single fields
  // to break one of them.
  static BlockRec& Subprogram(const std::string& name) {
    BlockRec* b = NewBlockRec();
    b->Name = name;
    b->isSubProgram = true;
    b->inUse = true;
    b->CallNo = 1;
    return *b;
  }

  AnsweringHost host_;
};

// Either residual is enough to pass. With 2E-6 and 5 both limits are exceeded and error 54
// follows; with 1 and an unset Res the relative residual is far too large, yet the equation
// passes.
TEST_F(ResidualCheckTest, AnEquationPassesOnTheRelativeResidualTheAbsoluteOneOrAnUnsetOne) {
  struct Case {
    Extended relRes, res;
    Boolean passes;
  };
  const Case cases[] = {
      {1E-3L, 1E-10L, true},         // |Res| <= ResidTol / 1000
      {1E-3L, 1E-9L, true},
      {1E-3L, 2E-9L, false},
      {-1E-3L, -2E-9L, false},
      {1E-6L, 5, true},              // |RelRes| <= ResidTol
      {-1E-6L, 5, true},
      {2E-6L, 5, false},
      {NotSetValue, NotSetValue, true},
      {1, NotSetValue, true},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    // Without a new main block, a failing equation from an earlier case would stay in the chain
    // and fail the later ones.
    DisposeAllModelRecords();
    CreateMainBlock();
    AddEquation(*MainBlock, c.relRes, c.res);
    CheckResiduals(true);
    EXPECT_EQ(ErrorNo, c.passes ? 0 : 54) << static_cast<double>(c.relRes) << " " << static_cast<double>(c.res);
  }
}

// The chain passes, fails and fails again, so LastEqnHndl shows that the check stops at the first
// failure. The quiet form leaves error 54 for its caller and does not touch SolutionConverged.
TEST_F(ResidualCheckTest, QuietCheckLeavesErrorAndNamesTheFirstFailingEquation) {
  AddEquation(*MainBlock, 0, 0);
  EquationRecHndl first = AddEquation(*MainBlock, 1, 1);
  AddEquation(*MainBlock, 1, 1);
  CheckResiduals(true);
  EXPECT_EQ(ErrorNo, 54);
  EXPECT_EQ(GetMessageText(54), ConstrainedText);
  EXPECT_EQ(MainBlock->LastEqnHndl, first);
  EXPECT_TRUE(SolutionConverged);
  EXPECT_TRUE(host_.Texts.empty());
  EXPECT_EQ(DebugWindowOffers, 0);
}

TEST_F(ResidualCheckTest, OnlyMainAndCalledPublicSubprogramsAreChecked) {
  struct Case {
    const char* what;
    Boolean isSubProgram, inUse, isPrivate;
    SmallInt callNo;
    Boolean checked;
  };
  // Each row after the first differs from it in one condition, so a wrong result points to that
  // condition.
  const Case cases[] = {
      {"called subprogram", true, true, false, 1, true},
      {"private", true, true, true, 1, false},
      {"never called", true, true, false, 0, false},
      {"not in use", true, false, false, 1, false},
      {"not a subprogram", false, true, false, 1, false},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    DisposeAllModelRecords();
    CreateMainBlock();
    // The main block passes, so an error can come only from the subprogram.
    AddEquation(*MainBlock, 0, 0);
    BlockRec& sub = Subprogram("SUB");
    sub.isSubProgram = c.isSubProgram;
    sub.inUse = c.inUse;
    sub.isPrivate = c.isPrivate;
    sub.CallNo = c.callNo;
    EquationRecHndl failing = AddEquation(sub, 1, 1);
    CheckResiduals(true);
    EXPECT_EQ(ErrorNo, c.checked ? 54 : 0) << c.what;
    if (c.checked) EXPECT_EQ(sub.LastEqnHndl, failing);
  }
}

TEST_F(ResidualCheckTest, InteractiveCheckAsksClearsTheErrorAndMarksTheSolutionUnconverged) {
  struct Case {
    int answer;
    int offers;
  };
  for (const Case& c : {Case{mrNo, 0}, Case{mrYes, 1}}) {
    host_.Texts.clear();
    host_.Buttons.clear();
    DebugWindowOffers = 0;
    DebugWindowBlock = nullptr;
    SolutionConverged = true;
    DisposeAllModelRecords();
    CreateMainBlock();
    AddEquation(*MainBlock, 0, 0);
    BlockRec& sub = Subprogram("SUB");
    AddEquation(sub, 0, 0);
    EquationRecHndl failing = AddEquation(sub, 1, 1);
    EquationRecHndl notChecked = AddEquation(sub, 1, 1);
    host_.Answer = c.answer;

    CheckResiduals(false);

    // Once the user has been told, the error is cleared, and SolutionConverged is what still tells
    // later code about the failure.
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(ErrorHelpContext, 0);
    EXPECT_FALSE(SolutionConverged);
    EXPECT_EQ(sub.LastEqnHndl, failing);
    EXPECT_NE(sub.LastEqnHndl, notChecked);
    ASSERT_EQ(host_.Texts.size(), 1u);
    EXPECT_EQ(host_.Texts[0], ConstrainedText + "Would you like more information?");
    EXPECT_EQ(host_.Buttons[0] & (abYes | abNo), abYes | abNo);
    EXPECT_EQ(DebugWindowOffers, c.offers);
    // The window is offered for the block that holds the failing equation, not for the main block.
    if (c.offers) EXPECT_EQ(DebugWindowBlock, &sub);
  }
}

TEST_F(ResidualCheckTest, DistributableProgramOnlyReportsAndQuietModeAnswersNo) {
  DistributableEnvironment env;
  SetCompileEnvironment(&env);
  // With Yes as the preset answer, a question asked by mistake would show up as a Debug window
  // offer.
  host_.Answer = mrYes;
  AddEquation(*MainBlock, 1, 1);
  CheckResiduals(false);
  ASSERT_EQ(host_.Texts.size(), 1u);
  EXPECT_EQ(host_.Texts[0], ConstrainedText);
  EXPECT_EQ(host_.Buttons[0] & abYes, 0u);
  EXPECT_EQ(DebugWindowOffers, 0);
  EXPECT_FALSE(SolutionConverged);
  EXPECT_EQ(ErrorNo, 0);

  SetCompileEnvironment(nullptr);
  QuietMode = true;  // nobody can answer: no Debug window
  SolutionConverged = true;
  CheckResiduals(false);
  // Still the one text from the first half: quiet mode adds no dialog, but the error is cleared
  // and the solution marked unconverged all the same.
  EXPECT_EQ(host_.Texts.size(), 1u);
  EXPECT_EQ(DebugWindowOffers, 0);
  EXPECT_FALSE(SolutionConverged);
  EXPECT_EQ(ErrorNo, 0);
  QuietMode = false;
}

// The equation would fail, but the abort comes first. SolutionConverged staying true therefore
// says nothing about the residuals here.
TEST_F(ResidualCheckTest, AnAbortEndsTheCheckWithoutAMessage) {
  AddEquation(*MainBlock, 1, 1);
  AbortFlag = true;
  CheckResiduals(false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(SolutionConverged);
  EXPECT_TRUE(host_.Texts.empty());
}

}  // namespace
