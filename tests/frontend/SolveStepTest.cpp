/*
 * Exercises the step that follows a compile: the fate of the old equation records, the count of
 * equations against variables, the solve or min/max run, the directives that write results and the
 * table of an integral. SolveText goes from text to solution in one call, while CompileOnlyText
 * stops after the compile, so that a test can set flags or lists before it calls
 * SolveAndPostProcess. A scripted host, environment and message recorder take the place of the
 * windows and keep what was asked of them. Much of the state is global, so the fixture resets it
 * on both sides of a test.
 */
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxRoad.h"
#include "compiler/BlockVariables.h"
#include "core/AnalysisSettings.h"
#include "core/IntegralRecords.h"
#include "core/MessageTable.h"
#include "core/ScopedValue.h"
#include "core/Ticks.h"
#include "frontend/MinMaxServices.h"
#include "frontend/SolveStep.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

// A host that records what the solve step asks of the windows and answers as
// the test scripts it.
class SolveHost : public ScriptedHost {
 public:
  void MakeIntegralTable(const IntegralTableRequest& request) override { tables.push_back(request); }
  void UpdateArraysTables(bool show) override { arraysUpdates.push_back(show); }
  void HideArraysTable() override { ++arraysHidden; }
  // The call is recorded before it may fail, so a test can tell a failed export from one that was
  // not asked for. The text goes into ErrorText because the message of error 100 is read from
  // there.
  void DoExportDirectives(const std::vector<std::string>& items) override {
    exported.push_back(items);
    if (exportFails) {
      ErrorText = "export failed";
      SetError(100);
    }
  }
  void DoCopyToLookupDirectives(const std::vector<std::string>& items) override {
    copied.push_back(items);
  }
  void DoSaveLookupDirectives(const std::vector<std::string>& items) override { saved.push_back(items); }
  void ShowResidualsWindow() override { ++residualsShown; }
  void ShowDebugWindow(BlockRec* block, Integer mode) override {
    debugBlock = block;
    debugMode = mode;
  }
  void ShowAndFocusEquations() override { ++equationsFocused; }
  void CloseFormattedEquations() override { ++formattedClosed; }
  void ReleaseAnimationLoop() override { ++loopReleased; }
  int ShowMinMaxDialog() override {
    ++minMaxDialogs;
    return minMaxAnswer;
  }

  std::vector<IntegralTableRequest> tables;
  std::vector<bool> arraysUpdates;
  int arraysHidden = 0;
  std::vector<std::vector<std::string>> exported, copied, saved;
  bool exportFails = false;
  int residualsShown = 0, equationsFocused = 0, formattedClosed = 0, loopReleased = 0;
  BlockRec* debugBlock = nullptr;
  // Starts at -1 because 0 is a mode that the solve step really passes.
  Integer debugMode = -1;
  int minMaxAnswer = mrOK;
  int minMaxDialogs = 0;
};

// Min/max steps in place of the analysis's: the check passes, a run is counted.
int minMaxRuns = 0;
// The lambdas capture nothing, so the count has to be a global, and a test that uses it sets it to
// 0 first.
const TMinMaxServices CountingMinMax{[]() -> Boolean { return true; }, [] { ++minMaxRuns; }};

// Lets a test switch to a distributable program and back; it starts as an ordinary one.
class DistributableEnvironment : public HelpRecordingEnvironment {
 public:
  Boolean DistributableProgram() override { return distributable; }
  bool distributable = false;
};

class SolveStepTest : public CompileDriverFixture {
 protected:
  // The base runs first, so the host and environment set here replace whatever it put in place.
  void SetUp() override {
    CompileDriverFixture::SetUp();
    SetFrontEndHost(&solveHost);
    SetCompileEnvironment(&denv);
    ResetSolveState();
  }
  // A test may have installed a tick source that refers to its own local variable, so the source
  // is removed before anything else. The three directive lists are global and would otherwise
  // carry file names into the next test.
  void TearDown() override {
    SetTickSource(nullptr);
    SetMinMaxServices({});
    ResetSolveState();
    ExportList.clear();
    CopyToLookupList.clear();
    SaveLookupList.clear();
    CompileDriverFixture::TearDown();
  }
  // These flags steer which road the solve step takes or record what it did, so a value left by
  // one test would change the next. SetUp and TearDown both call this.
  static void ResetSolveState() {
    MinMaxMode = false;
    DiagramCalcButtonRun = false;
    DiagramAnimating = false;
    UncertaintyTableActive = false;
    RecompileTiming = false;
    IntegralTableMade = false;
    HideWindows = false;
  }

  // Compiles the text and solves it the way the Solve command does.
  void SolveText(const std::string& text) {
    editor.SetText(text);
    // With CompileOnly off, CompileModel carries on into the solve step.
    CompileOnly = false;
    CompileModel(false, false);
  }

  // Compiles the text without solving; the solve step is then called directly.
  void CompileOnlyText(const std::string& text) {
    CompileText(text);
    // The flag is turned off after the compile, so the solve step called next runs as it would for
    // the Solve command. The assertion below leaves only this helper, not the test that called it.
    CompileOnly = false;
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  }

  SolveHost solveHost;
  DistributableEnvironment denv;
  // Declared before scopedUi, which refers to it: members are destroyed in reverse order, so the
  // scope ends while the recorder still exists.
  RecordingUi ui;
  ScopedUiHost scopedUi{ui};
};

// ---- reuse list -------------------------------------------------------------------------

EquationRecHndl AppendEquation(BlockRec& block, const std::string& text) {
  EquationRecHndl e = new EquationRec;
  e->PEqn = text;
  // In an empty chain the new record becomes the head as well; in either case it becomes the tail,
  // so both ends stay right for the next append.
  if (block.LastEqnHndl)
    block.LastEqnHndl->NextEqn = e;
  else
    block.FirstEqnHndl = e;
  block.LastEqnHndl = e;
  return e;
}

// A null head gives an empty list, which the tests use to compare an emptied chain.
std::vector<std::string> Texts(EquationRecHndl head) {
  std::vector<std::string> texts;
  for (EquationRecHndl e = head; e; e = e->NextEqn) texts.push_back(e->PEqn);
  return texts;
}

TEST_F(SolveStepTest, PrepareReuseListDropsTildeRecordsAndKeepsTheRest) {
  // The tilde records stand at the head, in the middle, at the tail and alone, so the relinking is
  // tried at every place. The empty text is a record like the others and stays.
  const std::vector<std::string> chain[] = {
      {"~a", "b", "", "~c", "d", "~e"},
      {"~only"},
      {"a", "b"},
  };
  const std::vector<std::string> kept[] = {{"b", "", "d"}, {}, {"a", "b"}};
  for (int k = 0; k < 3; ++k) {
    // A new main block for each round, so the chain holds only this round's records.
    CreateMainBlock();
    for (const std::string& text : chain[k]) AppendEquation(*MainBlock, text);
    PrepareReuseList();
    EXPECT_EQ(Texts(ReuseList), kept[k]) << k;
    // The block's chain is built afresh by the pass.
    EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr) << k;
    EXPECT_EQ(MainBlock->LastEqnHndl, nullptr) << k;
    // Frees the list before the next round puts its own in ReuseList.
    DisposeReuseList();
    EXPECT_EQ(ReuseList, nullptr);
  }
}

TEST_F(SolveStepTest, DisposeReuseListClearsABlockHeadThatIsTheList) {
  AppendEquation(*MainBlock, "a");
  AppendEquation(*MainBlock, "b");
  PrepareReuseList();
  // Makes the block and the reuse list share the same two records. Once the list is freed, the
  // block's head and tail would point at freed memory, so the dispose has to clear them as well.
  MainBlock->FirstEqnHndl = ReuseList;
  MainBlock->LastEqnHndl = ReuseList->NextEqn;
  DisposeReuseList();
  EXPECT_EQ(ReuseList, nullptr);
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
}

TEST_F(SolveStepTest, ListLeftByAFailedPassIsFreedOnce) {
  CompileText("x+y=3\rx-y=1");
  ASSERT_EQ(ErrorNo, 0);
  // The pass stops at its first statement, before any equation: the old
  // records stay on the list, the block has none.
  ClearErrorState();
  CompileText("$INCLUDE missing.txt\rx+y=3");
  ASSERT_GT(ErrorNo, 0);
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  // The two equations of the first compile, still waiting on the list.
  EXPECT_EQ(Texts(ReuseList).size(), 2u);
  // Clearing the model does not touch them; the next pass frees them.
  ClearCompiledModel(1);
  ClearErrorState();
  // Compiling the same text as at first shows that the leftover list does no harm: the pass ends
  // with an empty list and two equations in the block.
  CompileText("x+y=3\rx-y=1");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(ReuseList, nullptr);
  EXPECT_EQ(MainEquations().size(), 2u);
}

TEST_F(SolveStepTest, DisposeReuseListLeavesANewChainAlone) {
  AppendEquation(*MainBlock, "old");
  PrepareReuseList();
  // A compile made a new chain in the meantime.
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = nullptr;
  // The block's head is now a record that is not on the list. Only a head that is the list itself
  // may be cleared, so this chain must come through untouched.
  EquationRecHndl fresh = AppendEquation(*MainBlock, "new");
  DisposeReuseList();
  EXPECT_EQ(ReuseList, nullptr);
  EXPECT_EQ(MainBlock->FirstEqnHndl, fresh);
  EXPECT_EQ(Texts(MainBlock->FirstEqnHndl), std::vector<std::string>{"new"});
}

TEST_F(SolveStepTest, DisposeInlineChunksFreesTheChain) {
  // The chunks are allocated one by one because the dispose frees them one by one.
  FirstSavedChunk = new TextChunkRec{"a", new TextChunkRec{"b", nullptr}};
  DisposeInlineChunks();
  EXPECT_EQ(FirstSavedChunk, nullptr);
  DisposeInlineChunks();  // an empty chain is fine
  EXPECT_EQ(FirstSavedChunk, nullptr);
}

TEST_F(SolveStepTest, UnchangedEquationsAreReusedByTheNextCompile) {
  CompileText("x+y=3\rx-y=1");
  ASSERT_EQ(ErrorNo, 0);
  // Handles are kept, not texts: the comparison after the second compile shows that the very same
  // records are in use, not equal new ones.
  const std::vector<EquationRecHndl> first = MainEquations();
  ASSERT_EQ(first.size(), 2u);
  CompileText("x+y=3\rx-y=1");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainEquations(), first);
  EXPECT_EQ(ReuseList, nullptr);
}

// ---- degrees of freedom ---------------------------------------------------------------------

TEST_F(SolveStepTest, ModelSettledWhileCompilingIsSolvedWithoutTheSolver) {
  SolveText("x=1; y=2");
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(ModelSolved);
  EXPECT_TRUE(CompiledModelCurrent);
  // Both equations were settled during the compile, so no unknown is left for the solver and the
  // degrees of freedom come to 0 minus 0.
  EXPECT_EQ(MainBlock->NVarRefNo, 0);
  EXPECT_EQ(DegreesOfFreedom, 0);
  EXPECT_EQ(Var("y")->Value, 2);
  // The windows were arranged after the solution.
  EXPECT_EQ(solveHost.arraysUpdates, std::vector<bool>{true});
  EXPECT_EQ(solveHost.equationsFocused, 1);
  EXPECT_TRUE(denv.ReportedErrors.empty());
}

TEST_F(SolveStepTest, SquareModelIsSolved) {
  // The first two equations form a pair that gives x = 2 and y = 1. The third then reads z^2 = 4,
  // and the root expected is the positive one.
  SolveText("x+y=3\rx-y=1\rz^2=x+2");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(ModelSolved);
  EXPECT_NEAR(static_cast<double>(Var("x")->Value), 2.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(Var("y")->Value), 1.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(Var("z")->Value), 2.0, 1e-6);
  EXPECT_TRUE(denv.ReportedErrors.empty());
}

TEST_F(SolveStepTest, LargeModelsSolveFromTheirText) {
  // A chain of 1,000 equations, each settled by the one before it.
  std::string chain = "x1 = 1\r";
  // Equation i adds 1 to the value before it, so xi = i and the last is 1000.
  for (int i = 2; i <= 1000; ++i)
    chain += "x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " + 1\r";
  SolveText(chain);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_NEAR(static_cast<double>(Var("x1000")->Value), 1000.0, 1e-9);

  // A coupled ring of 100 equations forms one block.
  std::string ring;
  for (int i = 1; i <= 100; ++i) {
    // The remainder closes the ring: equation 99 refers to y100 and equation 100 back to y1.
    // Without that link the equations could be solved one after another from the end.
    std::string next = std::to_string(i % 100 + 1);
    ring += "y" + std::to_string(i) + " + 0.5*y" + next + "^3 = " + std::to_string(i) + "\r";
  }
  SolveText(ring);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  for (int i = 1; i <= 100; ++i) {
    // The solution has no simple closed form, so the values are put back into the equations;
    // equation i must again give i.
    Extended yi = Var("y" + std::to_string(i))->Value;
    Extended yn = Var("y" + std::to_string(i % 100 + 1))->Value;
    EXPECT_NEAR(static_cast<double>(yi + 0.5L * yn * yn * yn), i, 1e-6) << i;
  }
}

TEST_F(SolveStepTest, UnsolvableModelEndsInAMessage) {
  SolveText("x^2 = -1");
  EXPECT_GT(ErrorNo, 0);
  EXPECT_FALSE(GetMessageText(ErrorNo).empty());
  EXPECT_FALSE(ModelSolved);
}

TEST_F(SolveStepTest, UnderspecifiedModelOffersTheDebugWindow) {
  // Two equations in x, y and z leave one degree of freedom.
  const std::string model = "x+y=z\rx-y=2*z";
  const std::string summary =
      "There are 2 equations and 3 variables.  The problem is underspecified and cannot be solved.";

  // No (the headless answer): the compiled model is discarded.
  SolveText(model);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(CompiledModelCurrent);
  EXPECT_EQ(DegreesOfFreedom, 1);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  // The dialog joins the summary to message 47. The quiet run further down gives the summary
  // alone.
  EXPECT_EQ(ui.dialogs[0].text, summary + GetMessageText(47));
  EXPECT_EQ(ui.dialogs[0].buttons, static_cast<unsigned>(abYes | abNo));
  // Discarding the model also empties the main block's chain.
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  EXPECT_EQ(solveHost.debugBlock, nullptr);

  // Yes: the Debug window on the main block, no error.
  ClearErrorState();
  // Cleared so that what follows belongs to the second run only.
  ui.dialogs.clear();
  ui.answer = mrYes;
  SolveText(model);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_FALSE(ModelSolved);
  EXPECT_TRUE(DebugMismatchShown);
  EXPECT_EQ(solveHost.debugBlock, MainBlock);
  EXPECT_EQ(solveHost.debugMode, 0);
}

TEST_F(SolveStepTest, QuietModeReturnsTheMismatchAsError100) {
  // Nobody can be asked in quiet mode, so the summary becomes the text of error 100 and no dialog
  // appears. The compiled model is discarded, as after the answer No.
  QuietMode = true;
  SolveText("x+y=z\rx-y=2*z");
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100),
            "There are 2 equations and 3 variables.  The problem is underspecified and cannot be solved.");
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(CompiledModelCurrent);
}

TEST_F(SolveStepTest, ReportPassErrorUsesTheLastEquationOfTheBlock) {
  EquationRecHndl e = AppendEquation(*MainBlock, "x=1");
  e->SelBeg = 5;
  e->SelEnd = 9;
  e->LineNo = 3;
  SetError(23);
  ReportPassError();
  ASSERT_EQ(denv.ReportedErrors.size(), 1u);
  EXPECT_EQ(denv.ReportedErrors[0].Id, 23);
  EXPECT_EQ(denv.ReportedErrors[0].Start, 5);
  EXPECT_EQ(denv.ReportedErrors[0].Stop, 9);
  EXPECT_EQ(denv.ReportedErrors[0].LineNo, 3);

  // A fresh main block has no equation to point at. The error is still reported, with a place of 0
  // throughout.
  CreateMainBlock();
  ReportPassError();
  ASSERT_EQ(denv.ReportedErrors.size(), 2u);
  EXPECT_EQ(denv.ReportedErrors[1].Start, 0);
  EXPECT_EQ(denv.ReportedErrors[1].Stop, 0);
  EXPECT_EQ(denv.ReportedErrors[1].LineNo, 0);
}

TEST_F(SolveStepTest, FailedSolveIsReportedAndStaysTheOutcome) {
  // The count of equations and variables is right and a = 1 is fine, so the failure comes from the
  // solver: x^2 = -1 has no real root.
  SolveText("a=1\rx^2=-a");
  EXPECT_GT(ErrorNo, 0);
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(CompiledModelCurrent);
  ASSERT_EQ(denv.ReportedErrors.size(), 1u);
  // Reported at the equation that failed: line 2, its characters.
  EXPECT_EQ(denv.ReportedErrors[0].Id, ErrorNo);
  EXPECT_EQ(denv.ReportedErrors[0].LineNo, 2);
  // Characters count from 1 and the line break counts as one: a=1 and the break take 1 to 4, so
  // the second equation starts at 5.
  EXPECT_EQ(denv.ReportedErrors[0].Start, 5);
}

TEST_F(SolveStepTest, InconsistentModelOffersTheResidualsWindow) {
  // Two equations in two variables pass the count, so the contradiction is found only while
  // solving.
  const std::string inconsistent = "x+y=3\rx+y=4";

  SolveText(inconsistent);
  ASSERT_EQ(ErrorNo, 58) << GetMessageText(ErrorNo);
  ASSERT_FALSE(ui.dialogs.empty());
  // A copy, because the list of dialogs is cleared further down.
  const RecordingUi::Dialog offer = ui.dialogs.back();
  // The mask compares only the Yes, No and OK buttons and leaves any other bits of the value out.
  EXPECT_EQ(offer.buttons & (abYes | abNo | abOK), static_cast<unsigned>(abYes | abNo));
  EXPECT_EQ(offer.text.rfind("An inconsistency has been encountered in Block 1.", 0), 0u);
  EXPECT_NE(offer.text.find("Window?"), std::string::npos);
  EXPECT_EQ(solveHost.residualsShown, 0);
  EXPECT_FALSE(SecondPassRequested);
  EXPECT_FALSE(ModelSolved);

  ClearErrorState();
  ui.dialogs.clear();
  ui.answer = mrYes;
  SolveText(inconsistent);
  // Looking at the residuals does not turn the failure into a success; the outcome is the same as
  // after No.
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(solveHost.residualsShown, 1);

  // A distributable program has no Residuals window: the offer is cut off.
  ClearErrorState();
  ui.dialogs.clear();
  denv.distributable = true;
  SolveText(inconsistent);
  EXPECT_EQ(ErrorNo, 58);
  ASSERT_FALSE(ui.dialogs.empty());
  EXPECT_EQ(ui.dialogs.back().buttons, static_cast<unsigned>(abOK));
  EXPECT_EQ(ui.dialogs.back().text,
            "An inconsistency has been encountered in Block 1. Possible causes are improper "
            "problem formulation or inappropriate guess values and/or limits.  ");
  // Still the one showing from the run before; the distributable program added none.
  EXPECT_EQ(solveHost.residualsShown, 1);
}

// The directives that write results ($EXPORT, $COPYTOLOOKUP, $SAVELOOKUP,
// $SAVETABLE) wait for a solve that succeeded: after a failure they would
// write guesses over the files of earlier good results.
TEST_F(SolveStepTest, ResultDirectivesRunOnlyAfterASolveThatSucceeded) {
  // The failures come by different ways: a contradiction, a mismatch in the count and equations
  // without a root. Where a window is offered, both answers are tried, since opening the window
  // must not count as a solution.
  const struct {
    const char* what;
    const char* model;
    int answer;  // to the offer of the Residuals or the Debug window
    bool solved;
  } cases[] = {
      {"inconsistent", "x+y=3\rx+y=4", mrNo, false},
      {"inconsistent, Residuals shown", "x+y=3\rx+y=4", mrYes, false},
      {"underspecified", "x+y=z\rx-y=2*z", mrNo, false},
      {"underspecified, Debug shown", "x+y=z\rx-y=2*z", mrYes, false},
      {"no root", "a=1\rx^2=-a", mrNo, false},
      {"residual check", "exp(x) = -1", mrNo, false},
      {"solved", "x+y=3\rx-y=1", mrNo, true},
  };
  for (const auto& c : cases) {
    CompileOnlyText(c.model);
    // The lists are filled by hand after the compile, in place of directives in the text, so the
    // models stay short.
    ExportList = {"out.txt x y"};
    CopyToLookupList = {"x"};
    SaveLookupList = {"lookup.lkt"};
    // Emptied for each case, so the sizes below are the calls of this case alone.
    solveHost.exported.clear();
    solveHost.copied.clear();
    solveHost.saved.clear();
    ui.answer = c.answer;
    SolveAndPostProcess();
    const std::size_t runs = c.solved ? 1 : 0;
    EXPECT_EQ(solveHost.exported.size(), runs) << c.what;
    EXPECT_EQ(solveHost.copied.size(), runs) << c.what;
    EXPECT_EQ(solveHost.saved.size(), runs) << c.what;
    // The error of a failed case must not reach the next compile, which asserts that ErrorNo is 0.
    ClearErrorState();
  }
}

TEST_F(SolveStepTest, ExportErrorIsShownAndStopsTheLaterDirectives) {
  CompileOnlyText("x+y=3\rx-y=1");
  ExportList = {"out.txt x y"};
  CopyToLookupList = {"x"};
  SaveLookupList = {"lookup.lkt"};
  // The export is the first of the three directives to run, so its failure shows whether the other
  // two are held back.
  solveHost.exportFails = true;
  SolveAndPostProcess();
  // The solution stands; the failed directive is the outcome.
  EXPECT_TRUE(ModelSolved);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_TRUE(solveHost.copied.empty());
  EXPECT_TRUE(solveHost.saved.empty());
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), "export failed");
  // The Arrays table was updated, then hidden for the error.
  EXPECT_EQ(solveHost.arraysUpdates.size(), 1u);
  EXPECT_GE(solveHost.arraysHidden, 1);
}

TEST_F(SolveStepTest, SolveStartIncludesTheCompileTimeUnlessRecompiling) {
  CompileOnlyText("x+y=3\rx-y=1");
  Cardinal now = 5000;
  // The clock reads now by reference, so the test moves time by assigning to it. TearDown removes
  // the source, since now is gone by then.
  SetTickSource([&now] { return now; });
  CompileStartTick = 1000;
  CompileEndTick = 1500;
  HideWindows = true;  // no progress window restarts the clock
  SolveAndPostProcess();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The compile took 1500 - 1000 = 500 ticks. The start is set back by that much from the current
  // 5000, which gives 4500.
  EXPECT_EQ(SolveStartTick, 4500u);
  EXPECT_EQ(CalcStartTick, 4500u);

  // While recompiling, the start already set must stay. A fresh calculation at 9000 would give
  // 8500 instead.
  RecompileTiming = true;
  now = 9000;
  SolveAndPostProcess();
  EXPECT_EQ(SolveStartTick, 4500u);
  EXPECT_EQ(CalcStartTick, 4500u);
}

TEST_F(SolveStepTest, CalculateButtonAndUncertaintyTableSolveNothing) {
  for (int k = 0; k < 2; ++k) {
    CompileOnlyText("x+y=3\rx-y=1");
    ExportList = {"out.txt x"};
    solveHost.exported.clear();
    // One flag per round, so each is shown to stop the solve without the other.
    DiagramCalcButtonRun = k == 0;
    UncertaintyTableActive = k == 1;
    SolveAndPostProcess();
    EXPECT_EQ(ErrorNo, 0) << k;
    EXPECT_FALSE(ModelSolved) << k;
    EXPECT_TRUE(solveHost.exported.empty()) << k;
    // The model's solution is x = 2, so any other value shows that the solver did not run.
    EXPECT_NE(static_cast<double>(Var("x")->Value), 2.0) << k;
  }
}

TEST_F(SolveStepTest, MinMaxRoad) {
  // One degree of freedom: the min/max dialog decides.
  SetMinMaxServices(CountingMinMax);
  // The count is global, so it is set to 0 before the first run.
  minMaxRuns = 0;
  MinMaxMode = true;
  // Two equations in x, y and z leave one degree of freedom, which min/max needs where an ordinary
  // solve would refuse the model.
  CompileOnlyText("y=(x-2)^2+z\rz=1");
  SolveAndPostProcess();
  EXPECT_EQ(DegreesOfFreedom, 1);
  EXPECT_EQ(solveHost.minMaxDialogs, 1);
  EXPECT_EQ(minMaxRuns, 1);
  EXPECT_TRUE(ModelSolved);

  // Cancel counts as a dialog but not as a run, and it withdraws the solved state left by the run
  // above.
  solveHost.minMaxAnswer = mrCancel;
  SolveAndPostProcess();
  EXPECT_EQ(solveHost.minMaxDialogs, 2);
  EXPECT_EQ(minMaxRuns, 1);
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(ValuesComputed);

  // Without the dialog the stored setup must name as many variables.
  denv.distributable = true;
  // One independent variable for one degree of freedom fits, so the run goes ahead without a
  // dialog.
  MinMaxSettings.IndepCount = 1;
  SolveAndPostProcess();
  EXPECT_EQ(solveHost.minMaxDialogs, 2);
  EXPECT_EQ(minMaxRuns, 2);
  // Two variables for one degree of freedom do not fit: the run is refused with a message that
  // gives the number needed.
  MinMaxSettings.IndepCount = 2;
  ui.texts.clear();
  SolveAndPostProcess();
  EXPECT_EQ(minMaxRuns, 2);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0], "Select 1 independent variable");
  EXPECT_FALSE(ModelSolved);

  // Without the analysis's steps min/max cannot run, and says so.
  SetMinMaxServices({});
  // The empty services give the step nothing to run, and the outcome is error 100 with the model
  // unsolved.
  SolveAndPostProcess();
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_FALSE(ModelSolved);
  ClearErrorState();

  // With them the headless host runs the stored setup on the model.
  RegisterAnalysisWithFrontEnd();
  SetFrontEndHost(nullptr);
  // FindVariable looks in the current block, so the main block must be current before the numbers
  // of y and x are taken.
  CurrentBlock = MainBlock;
  MinMaxSettings.ObjectiveVar = static_cast<SmallInt>(FindVariable("y"));
  MinMaxSettings.IndepCount = 1;
  // The independent variables are numbered from 1.
  MinMaxSettings.IndepVars[1] = static_cast<SmallInt>(FindVariable("x"));
  MinMaxSettings.Method = 1;
  MinMaxSettings.Maximize = false;
  VariableHndl x = MainVariable("x");
  x->Lower = 0;
  x->Upper = 5;
  // The guess lies inside the bounds 0 to 5 but away from the answer, so the search has to move.
  // With z = 1 the smallest y is 1, reached at x = 2.
  x->Guess = 4;
  SolveAndPostProcess();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(ModelSolved);
  EXPECT_NEAR(double(MainVariable("y")->Value), 1.0, 1e-8);
  // Looser than the check on y because the curve is flat at its minimum: an error of 1E-4 in x
  // changes y by only its square, 1E-8.
  EXPECT_NEAR(double(x->Value), 2.0, 1e-4);
  // The setup and the done flag are global, so they are put back for the tests that follow.
  ResetMinMaxSettings();
  MinMaxDone = false;
}

TEST_F(SolveStepTest, IntegrationVariableIsNotAnUnknown) {
  // t appears only as the variable of integration. Counting it as an unknown would give three
  // variables for two equations.
  SolveText("dydt=2*t\ry=INTEGRAL(dydt,t,0,1)");
  // t is stepped: two equations in dydt and y.
  EXPECT_EQ(DegreesOfFreedom, 0);
  Integer t = 0;
  {
    // The lookup works on the current block, and the solve may have left another one current.
    CurrentBlock = MainBlock;
    t = FindVariable("t");
  }
  ASSERT_GT(t, 0);
  // VarRefNo lists the unknowns from 1 to NVarRefNo; the number of t must not be among them.
  for (Integer p = 1; p <= MainBlock->NVarRefNo; ++p) EXPECT_NE(MainBlock->VarRefNo[p], t);
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 1);
}

// ---- $INTEGRALTABLE -------------------------------------------------------------------------

class IntegralTableTest : public SolveStepTest {
 protected:
  // Builds by hand what a compile would leave behind, variables, equations and integral records,
  // so that the directive can be tested without solving.
  void SetUp() override {
    SolveStepTest::SetUp();
    // Set before any variable is added or looked up, since the lookups go by the current block.
    CurrentBlock = MainBlock;
    for (const char* name : {"t", "x", "y", "dt", "r"}) Add(name);
    Variable("x").Units = "m";
    Variable("y").SetExtra(&VariableExtrasRec::IntegralColWidth, 100);
    // A width of 300 is out of range and one of 100 is not; the tests check that the first falls
    // back to 0 and the second is kept.
    Variable("r").SetExtra(&VariableExtrasRec::IntegralColWidth, 300);
    // Two integrals over t, one over r.
    EquationRecHndl e1 = AppendEquation(*MainBlock, "x=integral(1,t,0,1)");
    EquationRecHndl e2 = AppendEquation(*MainBlock, "y=integral(x,t,0,1)+integral(1,r,0,1)");
    // Records with the same variable fall into one group, so the two over t make group 1 and the
    // one over r makes group 2. The second equation carries two records in a chain.
    e1->FirstIntegral = Integral("t");
    e2->FirstIntegral = Integral("t");
    e2->FirstIntegral->next = Integral("r");
  }

  Integer Add(const std::string& name) {
    const Integer no = FindOrAddVariable(name, 0, 0);
    EXPECT_GT(no, 0) << name;
    return no;
  }
  // The name must already exist in the current block, which has to be the main block, because the
  // number found there is used as an index into MainBlock.
  VariableRec& Variable(const std::string& name) { return *MainBlock->Variable[FindVariable(name)]; }
  IntegralRecPtr Integral(const std::string& variable) {
    IntegralRecPtr r = CreateIntegralRecord();
    r->VarNo = FindVariable(variable);
    return r;
  }
  void Setup(const std::string& directive) {
    // The directive is read from the block, not passed as an argument, so its text is stored there
    // first.
    MainBlock->IntegralTableS = directive;
    SetupIntegralTable();
  }
  // Looks at the latest request only and gives an empty list when no table was asked for.
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    if (solveHost.tables.empty()) return titles;
    for (const IntegralTableColumn& c : solveHost.tables.back().Columns) titles.push_back(c.Title);
    return titles;
  }
};

TEST_F(IntegralTableTest, StepAndColumnsMakeTheTable) {
  Setup("t:0.5 x, y");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(solveHost.tables.size(), 1u);
  const IntegralTableRequest& table = solveHost.tables[0];
  EXPECT_EQ(table.BlockName, "Main");
  EXPECT_EQ(table.GroupNo, 1);
  EXPECT_EQ(table.Rows, 21);
  // The integration variable always leads, though the list does not name it. A unit follows the
  // name after a line break, so x in m becomes two lines and y stays one.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"t", "x\rm", "y"}));
  EXPECT_EQ(table.Columns[2].Width, 100);
  // No width was set for x, and 0 stands for that.
  EXPECT_EQ(table.Columns[1].Width, 0);
  const IntegralGroupRec& group = MainBlock->IntegralInfo[1];
  // The count covers the listed variables x and y only. The integration variable sits apart at
  // index 0 of the numbers, so the table has one column more than this.
  EXPECT_EQ(group.NTableColumns, 2);
  EXPECT_EQ(group.OutputInterval, 0.5L);
  EXPECT_EQ(group.TableColumnVarNos[0], FindVariable("t"));
  EXPECT_TRUE(IntegralTableMade);
  EXPECT_TRUE(ui.dialogs.empty());

  // The second integration variable, no step, a width out of range.
  Setup("r y r");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(solveHost.tables.size(), 2u);
  EXPECT_EQ(solveHost.tables[1].GroupNo, 2);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"r", "y", "r"}));
  EXPECT_EQ(solveHost.tables[1].Columns[2].Width, 0);
  // A directive without a step leaves the output interval at 0.
  EXPECT_EQ(MainBlock->IntegralInfo[2].OutputInterval, 0.0L);
}

TEST_F(IntegralTableTest, StepFromAVariable) {
  Variable("dt").Value = 0.25;
  // Marks dt as a variable whose value can be used. With InUse at 2, as in the next test, a
  // variable is refused as a step.
  Variable("dt").InUse = -1;
  Setup("t:dt x");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainBlock->IntegralInfo[1].OutputInterval, 0.25L);
  ASSERT_EQ(solveHost.tables.size(), 1u);
}

TEST_F(IntegralTableTest, IllegalStepIsRejected) {
  struct Case {
    const char* directive;
    const char* shown;
  };
  // The second text is what the message shows. In "t: x" the x is taken for the step, since it is
  // the first word after the colon; where no word follows, a question mark stands in.
  const Case cases[] = {{"t: x", "x"}, {"t:", "?"}, {"t:, x", "?"}, {"t:1q x", "1q"}, {"t:y x", "y"}};
  Variable("y").InUse = 2;  // an unknown gives no step
  for (const Case& c : cases) {
    ui.dialogs.clear();
    Setup(c.directive);
    EXPECT_EQ(ErrorNo, 0) << c.directive;  // answered with OK
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.directive;
    EXPECT_EQ(ui.dialogs[0].text, std::string(c.shown) +
                                      " is not a legal integration table output increment.  "
                                      "An Integral Table will not be created.")
        << c.directive;
    // A bad step leaves the directive's text on the block, unlike a wrong integration variable,
    // which clears it.
    EXPECT_EQ(MainBlock->IntegralTableS, c.directive);
  }
  EXPECT_TRUE(solveHost.tables.empty());
}

TEST_F(IntegralTableTest, ExpressionColumnIsASyntaxError) {
  // A column must be a variable or an array range. The sum stops the whole directive, so the good
  // column x does not make a table either.
  Setup("t:1 x, a+b");
  EXPECT_EQ(ErrorNo, 58);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_NE(ui.dialogs[0].text.find("Syntax error in the $IntegralTable"), std::string::npos);
  EXPECT_NE(ui.dialogs[0].text.find(GetMessageText(617)), std::string::npos);
  EXPECT_EQ(ui.dialogs[0].help, 318);
  EXPECT_TRUE(solveHost.tables.empty());
}

TEST_F(IntegralTableTest, MissingColumnsAndEmptyLists) {
  // Cancel (the headless answer) stops the table.
  Setup("t:1 q, x");
  EXPECT_EQ(ErrorNo, 58);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text,
            "Variable q was not found.  This variable will not be included in the Integral Table.");
  EXPECT_TRUE(solveHost.tables.empty());

  // OK leaves the column out.
  ClearErrorState();
  ui.answer = mrOK;
  Setup("t:1 q, x");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"t", "x\rm"}));

  // No column at all.
  ui.dialogs.clear();
  // A step with no column after it is a syntax error, even though OK is the answer at this point.
  Setup("t:1");
  EXPECT_EQ(ErrorNo, 58);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text, "Syntax error in the $IntegralTable directive.\nForm: $IntegralTable t:step, vars");
}

// Where nobody is shown why, the directive's error is the outcome, not a
// cancel.
TEST_F(IntegralTableTest, AnUnattendedRunEndsWithTheDirectivesError) {
  struct Case {
    const char* directive;
    std::string error;
  } cases[] = {
      {"t:1 x, a+b", "Syntax error in the $IntegralTable  " + GetMessageText(617) +
                         " directive.\nForm: $IntegralTable t:step, vars"},
      {"t:1", "Syntax error in the $IntegralTable directive.\nForm: $IntegralTable t:step, vars"},
  };
  for (const Case& c : cases) {
    // Set inside the loop, so the old value returns at the end of each round. With MacroStart on,
    // the same directives that opened a dialog above must end in an error that carries the text.
    ScopedValue<Boolean> unattended(MacroStart, true);
    ui.dialogs.clear();
    Setup(c.directive);
    EXPECT_EQ(ErrorNo, ExplainedError) << c.directive;
    EXPECT_EQ(GetMessageText(ErrorNo), c.error) << c.directive;
    EXPECT_TRUE(ui.dialogs.empty()) << c.directive;
    EXPECT_TRUE(solveHost.tables.empty());
    ClearErrorState();
  }
}

TEST_F(IntegralTableTest, OnlyAnIntegrationVariableGetsATable) {
  // x is the result of an integral but none runs over it, so no group fits. The directive's text
  // is cleared as well.
  Setup("x:1 y");
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text,
            "x must be an integration variable in the equation-based integral. An Integral Table "
            "will not be created.");
  EXPECT_TRUE(MainBlock->IntegralTableS.empty());
  EXPECT_TRUE(solveHost.tables.empty());
}

TEST_F(IntegralTableTest, ArrayRangesBecomeColumns) {
  for (const char* name : {"X[1]", "X[2]", "X[3]", "Y[1,1]", "Y[1,2]", "Y[2,1]", "Y[2,2]"}) Add(name);
  // The last index runs fastest, so Y[1,2] comes before Y[2,1]. Spaces inside the brackets are
  // dropped, and a column named twice appears twice.
  Setup("t:1 X[1..3] Y[1..2,1..2], X[ 2 ]");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"t", "X[1]", "X[2]", "X[3]", "Y[1,1]", "Y[1,2]",
                                                "Y[2,1]", "Y[2,2]", "X[2]"}));

  // Directive and expected error number, kept as text and turned back by stoi. The first has four
  // index ranges, the second a range without brackets.
  const char* errors[][2] = {{"t:1 X[1..2,1..2,1..2,1..2]", "266"}, {"t:1 X1..3", "3"}};
  for (auto& c : errors) {
    ClearErrorState();
    Setup(c[0]);
    EXPECT_EQ(ErrorNo, std::stoi(c[1])) << c[0];
  }
}

TEST_F(IntegralTableTest, ColumnLimitIsAThousand) {
  // One variable more than the limit.
  for (int i = 1; i <= 1001; ++i) Add("V[" + std::to_string(i) + "]");
  // Cancel ends the directive.
  Setup("t:1 V[1..1001]");
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(solveHost.tables.empty());
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text,
            "There is an upper limit of 1000 columns in the Integral table.  Remaining variables "
            "will not be included.");

  // OK keeps the first thousand; the rest is not asked about again.
  ClearErrorState();
  ui.dialogs.clear();
  ui.answer = mrOK;
  // The first range fills the table, so x and the range after it are passed over. Most names in
  // that last range do not exist; asking about them one by one would bring millions of dialogs.
  Setup("t:1 V[1..1001], x, V[1..5000000]");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(ui.dialogs.size(), 1u);
  ASSERT_EQ(solveHost.tables.size(), 1u);
  // The limit counts the listed variables, so t comes on top of the thousand.
  ASSERT_EQ(solveHost.tables[0].Columns.size(), 1001u);
  EXPECT_EQ(solveHost.tables[0].Columns.back().Title, "V[1000]");
}

TEST_F(IntegralTableTest, BlockMustBeTheMainProgramOrASubprogram) {
  // A module is neither the main program nor a subprogram: its directive is passed over without a
  // message or a table.
  BlockRec* module = FindOrAddBlock("MyModule");
  module->IntegralTableS = "t:1 x";
  // The table is set up for the current block, so the module is made current. The main block is
  // put back afterwards, since the setting is global.
  CurrentBlock = module;
  SetupIntegralTable();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_TRUE(solveHost.tables.empty());
  CurrentBlock = MainBlock;
}

TEST_F(IntegralTableTest, TableIsBuiltInTheIntegralStoreAndReplacedByName) {
  // Without the test's host the headless one takes the request and builds a real table in the
  // store.
  SetFrontEndHost(nullptr);
  Setup("t:0.5 x, y");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(IntegralTableMade);
  TTableStore* store = TableStores[TableKindIntegral];
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(FrontEndHost().IntegralTableWindowExists());
  ASSERT_EQ(store->Tables.size(), 1u);
  // Valid only until the second Setup, which replaces the table, so the later checks go through
  // the store again.
  const MultipleTableRec* table = store->Tables[0];
  EXPECT_EQ(table->Name.str(), "Main");
  EXPECT_EQ(table->IntegralInfoNo, 1);
  EXPECT_EQ(table->NR, 21);
  EXPECT_EQ(table->NC, 3);
  std::vector<std::string> titles;
  std::vector<Integer> vars;
  // The columns are a linked list in the order of the request, with titles and variable numbers
  // side by side.
  for (const TDataLink* l = table->FirstLink; l; l = l->Next) {
    titles.push_back(l->Title.str());
    vars.push_back(l->VarNo);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"t", "x\rm", "y"}));
  EXPECT_EQ(vars, (std::vector<Integer>{FindVariable("t"), FindVariable("x"), FindVariable("y")}));
  EXPECT_EQ(table->FirstLink->Next->Next->ColWidth, 100);

  // Made again (another compile): the block's table is replaced, not added.
  Setup("r y");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(store->Tables.size(), 1u);
  // The new table runs over r and so belongs to group 2. The block's name decides what is
  // replaced, not the integration variable.
  EXPECT_EQ(store->Tables[0]->IntegralInfoNo, 2);
  EXPECT_EQ(store->Tables[0]->NC, 2);
  // The store is global, so it is closed here and the next test starts without the table.
  CloseAllTableStores();
}


}  // namespace
