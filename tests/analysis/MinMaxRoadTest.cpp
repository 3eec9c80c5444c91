// Min/Max on whole models: the degrees-of-freedom check and its messages,
// runs through the solve road and the table loop, the macro road without
// independent variables, the recorded command line and the log of a table.
#include "analysis/MinMaxRoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxDriver.h"
#include "analysis/MinMaxRun.h"
#include "analysis/TableSolve.h"
#include "core/AnalysisSettings.h"
#include "core/Ticks.h"
#include "frontend/TableModelFixture.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "solver/SolverState.h"
#include "windows/SolutionLayout.h"

namespace {

// The dialog's part: a scripted setup and OK.
class MinMaxHost : public ScriptedHost {
 public:
  // Setup runs here rather than before the solve because Choose and Bounds look variables up by
  // name, and the names exist once the model has been compiled. The dialog count lets a test show
  // that a refused model never got this far.
  int ShowMinMaxDialog() override {
    ++dialogs;
    if (setup) setup();
    MinMaxMode = true;
    return mrOK;
  }
  // Keeps the block it was handed, so a test can tell that the window was asked for and for which
  // block.
  void ShowDebugWindow(BlockRec* block, Integer mode) override { debugBlock = block; }
  std::function<void()> setup;
  int dialogs = 0;
  BlockRec* debugBlock = nullptr;
};

// Tests take one of two ways. MinMaxSolve goes through the whole solve, with mmHost.setup filling
// in the dialog after compilation. The others compile with CompileText, fill MinMaxSettings
// themselves and call the check, the table loop or the parser directly. Both ways work on global
// settings, results and flags, so SetUp and TearDown put these back around each test.
class MinMaxRoadTest : public TableModelFixture {
 protected:
  void SetUp() override {
    TableModelFixture::SetUp();
    SetFrontEndHost(&mmHost);
    RegisterAnalysisWithFrontEnd();
    HideWindows = true;
    ResetMinMaxSettings();
    ResetAnalysisResults();
    MinMaxMode = false;
    // The current folder belongs to the whole process. It is remembered before the test folder
    // replaces it, so that TearDown can go back.
    heldFolder_ = CurrentFolderNative();
    ASSERT_TRUE(SetCurrentFolderNative(folder.Root()));
  }
  void TearDown() override {
    // The current folder leaves the test folder before the base class tears down its part.
    SetCurrentFolderNative(heldFolder_);
    // A test that stops at a failed assertion can leave the log open, and the next test must not
    // inherit it.
    if (MinMaxLogIsOpen()) CloseMinMaxLog();
    ResetMinMaxSettings();
    ResetAnalysisResults();
    MinMaxMode = MinMaxRunning = false;
    HideWindows = false;
    RunRangeFirst = RunRangeLast = 0;
    TableStopOnError = false;
    TableModelFixture::TearDown();
  }
  // FindVariable is given a name and no block, so the current block is set to the main block
  // first. It stays set after the call.
  static Integer VarNo(const std::string& name) {
    CurrentBlock = MainBlock;
    return FindVariable(name);
  }
  // Objective and independent variables of the stored setup.
  static void Choose(const std::string& objective, const std::vector<std::string>& indep, bool maximize,
                     Integer method) {
    MinMaxSettingsRec& m = MinMaxSettings;
    m.ObjectiveVar = static_cast<SmallInt>(VarNo(objective));
    m.IndepCount = static_cast<SmallInt>(indep.size());
    // IndepVars counts from 1, so the first name goes to element 1. Elements beyond IndepCount
    // keep what they held; the count decides how many are in use.
    for (std::size_t k = 0; k < indep.size(); ++k) m.IndepVars[k + 1] = static_cast<SmallInt>(VarNo(indep[k]));
    m.Maximize = maximize;
    m.Method = static_cast<SmallInt>(method);
  }
  // A failed ASSERT_NE leaves this function but not the caller, so after an unknown name the test
  // carries on with a recorded failure.
  static void Bounds(const std::string& name, Extended lower, Extended upper, Extended guess) {
    VariableHndl v = MainVariable(name);
    ASSERT_NE(v, nullptr);
    v->Lower = lower;
    v->Upper = upper;
    v->Guess = guess;
  }
  // Solves the model the way Calculate > Min/Max does.
  void MinMaxSolve(const std::string& model) {
    // With CompileOnly off, CompileModel goes on from compiling to solving. MinMaxMode asks for
    // the optimisation, and MinMaxRunning is held for the length of the call and dropped
    // afterwards whatever the outcome, so callers judge the result by ErrorNo, ModelSolved and
    // MinMaxDone.
    editor.SetText(model);
    CompileOnly = false;
    MinMaxMode = true;
    MinMaxRunning = true;
    CompileModel(false, false);
    MinMaxRunning = false;
  }

  MinMaxHost mmHost;
  std::string heldFolder_;
};

// Largest value 5 at x = 2. Two variables and one equation leave one degree of freedom.
const char* const Parabola = "y = 5 - (x-2)^2";

// ---- degrees of freedom ------------------------------------------------------------------

TEST_F(MinMaxRoadTest, TooFewOrTooManyDegreesOfFreedomAreRefusedWithTheDebugOffer) {
  // One equation in y and a1 to a21 has 22 variables, which leaves 21 degrees of freedom, one more
  // than the limit.
  std::string sum21 = "y = a1";
  for (int k = 2; k <= 21; ++k) sum21 += " + a" + std::to_string(k);
  struct Case {
    std::string model;
    std::string text;
  };
  // The first model has two equations for x and y, so nothing is free. The last is just as square
  // in g and z, but because g is used through $COMMON the message carries an extra sentence about
  // such variables.
  const Case cases[] = {
      {"x = 2\ry = x^2", "The number of degrees of freedom is 0.  Optimization is not possible. Show Debug information?"},
      {sum21, "The number of degrees of freedom is 21.  The maximum degrees of freedom is 20. Show Debug information?"},
      {"FUNCTION w(m)\r  $COMMON g\r  w := m*g\rEND\rg = 9.8\rz = w(2)",
       "The number of degrees of freedom is 0.  Optimization is not possible.  Note that variables in $COMMON can "
       "not be used as optimization variables. Show Debug information?"},
  };
  for (const Case& c : cases) {
    CompileText(c.model);
    ASSERT_EQ(ErrorNo, 0) << c.model;
    ui.dialogs.clear();
    ui.answers = {mrYes};
    mmHost.debugBlock = nullptr;
    // Switched on beforehand so that the check below proves the refusal itself switches it off.
    MinMaxMode = true;
    EXPECT_FALSE(CheckDegreesOfFreedom(false)) << c.model;
    ASSERT_EQ(ui.dialogs.size(), 1u) << c.model;
    EXPECT_EQ(ui.dialogs[0].text, c.text);
    EXPECT_EQ(ui.dialogs[0].type, AlertDialogType::Error);
    EXPECT_FALSE(MinMaxMode);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(mmHost.debugBlock, MainBlock) << "Yes opens the Debug window";
  }
  // The same through Calculate > Min/Max: no dialog, no run, no solution.
  ui.answers = {mrNo};
  // The degrees of freedom are checked before the dialog is shown, so the host's count stays at 0
  // and no setup is needed.
  MinMaxSolve("x = 2\ry = x^2");
  EXPECT_EQ(mmHost.dialogs, 0);
  EXPECT_FALSE(ModelSolved);
  EXPECT_FALSE(MinMaxDone);
}

TEST_F(MinMaxRoadTest, OneFreeVariableMayBeOptimised) {
  CompileText(Parabola);
  ui.dialogs.clear();
  EXPECT_TRUE(CheckDegreesOfFreedom(false));
  EXPECT_TRUE(ui.dialogs.empty());
  EXPECT_EQ(MinMaxSettings.DegreesOfFreedom, 1);
  // Both variables are offered, since either can serve as the objective or as the independent
  // variable.
  const std::vector<Integer> candidates = MinMaxCandidates(false);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(MainBlock->Variable[candidates[0]]->Name.str(), "x");
  EXPECT_EQ(MainBlock->Variable[candidates[1]]->Name.str(), "y");
}

// The first two equations determine a and b by themselves, so varying them is pointless and they
// are left out. Five variables less three equations leaves 2 degrees of freedom, to be chosen
// among x, y and z of the last equation.
TEST_F(MinMaxRoadTest, SquareBlocksAreNoCandidates) {
  CompileText("a + b = 3\ra - b^2 = 1\ry = a*x + z");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_TRUE(CheckDegreesOfFreedom(false));
  EXPECT_EQ(MinMaxSettings.DegreesOfFreedom, 2);
  std::vector<std::string> names;
  for (Integer n : MinMaxCandidates(false)) names.push_back(MainBlock->Variable[n]->Name.str());
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
}

// ---- runs --------------------------------------------------------------------------------

TEST_F(MinMaxRoadTest, MaximumOfAParabolaThroughTheSolveRoad) {
  // With a single independent variable, method 1 is the golden section and method 2 the quadratic
  // approximations, as the summary text below confirms.
  for (Integer method : {1, 2}) {
    ResetAnalysisResults();
    mmHost.setup = [method] {
      Choose("y", {"x"}, true, method);
      MinMaxSettings.MaxCalls = 400;
      MinMaxSettings.RelTolerance = 1E-4L;
      Bounds("x", 0, 10, 5);
    };
    MinMaxSolve(Parabola);
    ASSERT_EQ(ErrorNo, 0) << method;
    // y may be held far tighter than x because the curve is flat at its top: an x that is off by
    // 1e-4 lowers y by its square, 1e-8.
    EXPECT_NEAR(double(Value("y")), 5.0, 1e-8) << method;
    EXPECT_NEAR(double(Value("x")), 2.0, 1e-4) << method;
    EXPECT_TRUE(ModelSolved) << method;
    EXPECT_TRUE(MinMaxDone) << method;
    EXPECT_GT(MinMaxSettings.CallCount, 3) << method;
    // x is an unknown again for the windows.
    EXPECT_GT(MainVariable("x")->InUse, 0) << method;
    const std::string summary = MinMaxSummaryText();
    EXPECT_EQ(summary, "Maximization of y(x)  " + std::to_string(MinMaxSettings.CallCount) + " iterations:" +
                           (method == 1 ? "  Golden Section method" : " Quadratic Approximations method"));
  }
}

TEST_F(MinMaxRoadTest, TwoVariablesByTheDirectSearch) {
  // With two independent variables the same method number 1 means the direct search. The minimum
  // is 3 at x = 1, y = -0.5, well inside the bounds and away from the guesses.
  mmHost.setup = [] {
    Choose("f", {"x", "y"}, false, 1);
    MinMaxSettings.MaxCalls = 5000;
    MinMaxSettings.RelTolerance = 1E-6L;
    Bounds("x", -2, 2, 0.3L);
    Bounds("y", -2, 2, 0.7L);
  };
  MinMaxSolve("f = (x-1)^2 + 2*(y+0.5)^2 + 3");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_NEAR(double(Value("f")), 3.0, 1e-6);
  EXPECT_NEAR(double(Value("x")), 1.0, 1e-3);
  EXPECT_NEAR(double(Value("y")), -0.5, 1e-3);
}

TEST_F(MinMaxRoadTest, AFailingSolveIsAPenaltyOrEndsTheRun) {
  // The search's first point, 3.82, lies outside the logarithm's domain.
  const char* model = "y = ln(x-4) - (x-5)^2";
  // Without StopIfError a point that can't be solved is merely a bad one and the search moves on;
  // with it, the first such point ends the run.
  for (bool stop : {false, true}) {
    mmHost.setup = [stop] {
      Choose("y", {"x"}, true, 1);
      MinMaxSettings.MaxCalls = 400;
      MinMaxSettings.StopIfError = stop;
      Bounds("x", 0, 10, 5);
    };
    MinMaxSolve(model);
    if (!stop) {
      EXPECT_EQ(ErrorNo, 0);
      // The slope 1/(x-4) - 2(x-5) is zero where 2x^2 - 18x + 39 = 0. The roots are (18 +-
      // sqrt(12))/4, about 5.366 and 3.634, and the second lies below 4, where the logarithm has
      // no value.
      EXPECT_NEAR(double(Value("x")), (18 + std::sqrt(12.0)) / 4, 1e-3);
    } else {
      EXPECT_EQ(ErrorNo, 100);
      // The text puts the number of the failed call in front of the solver's own message.
      EXPECT_EQ(ErrorText.str(), "Call 2: " + MessageTextWith(6, {}));
      EXPECT_FALSE(ModelSolved);
    }
  }
}

TEST_F(MinMaxRoadTest, EscapeWithStopIfErrorEndsTheRunAtTheBestPointSoFar) {
  // Every reading of the clock is 300 ms later: each poll takes input.
  Cardinal now = 0;
  SetTickSource([&now] { return now += 300; });
  mmHost.setup = [] {
    Choose("y", {"x"}, true, 1);
    MinMaxSettings.MaxCalls = 400;
    MinMaxSettings.StopIfError = true;
    Bounds("x", 0, 10, 5);
  };
  // A whole run first, to press Esc halfway through the next one.
  ui.polls = 0;
  MinMaxSolve(Parabola);
  ASSERT_EQ(ErrorNo, 0);
  // The first run gives the measure for the second: how many calls and how many polls the search
  // takes when left alone.
  const Integer fullCalls = MinMaxSettings.CallCount;
  const int polls = ui.polls;
  // With at least 5 polls, half of them is 2 or more, so some polls pass without a key before Esc
  // is read.
  ASSERT_GT(polls, 4);
  // One entry stands for one poll. If the full run polled 20 times, ten polls find nothing and the
  // eleventh finds Esc.
  for (int k = 0; k < polls / 2; ++k) ui.inputs.push_back(PolledInput::None);
  ui.inputs.push_back(PolledInput::Escape);
  MinMaxSolve(Parabola);
  // The tick source refers to the local variable now, so it is taken out before that variable goes
  // away.
  SetTickSource(nullptr);
  EXPECT_LT(MinMaxSettings.CallCount, fullCalls);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_TRUE(AbortFlag);
  // A value below the not-set marker shows that at least one point had been computed before the
  // key.
  EXPECT_LT(MinMaxBest, MinMaxNotSet);
  // A maximum is searched as the minimum of the negated objective, hence the sign: for y = 5 the
  // stored best is -5.
  EXPECT_EQ(Value("y"), -MinMaxBest) << "the best value found before the key";
  // The abort flag outlives the run and would otherwise carry over into later solves.
  AbortFlag = false;
}

// Without bounds a search for an optimum at infinity runs on until its call
// limit. Where nobody can be asked for more calls, the point it stopped at
// is kept but is no optimum: the run ends with an error.
TEST_F(MinMaxRoadTest, AnOptimumAtInfinityIsAnError) {
  // Both one-variable methods are tried. Bounds is not called, so nothing keeps x from growing
  // while y = 3 - x keeps falling.
  for (Integer method : {1, 2}) {
    SCOPED_TRACE(method);
    mmHost.setup = [method] {
      Choose("y", {"x"}, false, method);
      MinMaxSettings.MaxCalls = 400;
    };
    // Without windows the question about more calls can't be put, and reaching the limit becomes
    // an error. DecliningALargerCallLimitEndsTheTableAfterThatRun covers the case where it is
    // asked.
    ui.showsWindows = false;
    MinMaxSolve("y = 3 - x");
    ui.showsWindows = true;
    EXPECT_EQ(ErrorNo, 100);
    EXPECT_EQ(ErrorText.str(),
              "An optimum with the specified tolerance was not found within the specified maximum number of "
              "iterations.");
    EXPECT_FALSE(ModelSolved);
    // MinMaxBestPoint counts from 1 like IndepVars, so x, the one independent variable, is element
    // 1.
    EXPECT_EQ(Value("x"), MinMaxBestPoint[1]) << "the best point so far is kept";
    // Error and abort flag are cleared so that the second method starts afresh.
    ClearErrorState();
    AbortFlag = false;
  }
}

// The model does have one degree of freedom. RunMinMax is called directly, without the dialog, and
// refuses because the list of chosen variables is empty, using the message for zero degrees of
// freedom.
TEST_F(MinMaxRoadTest, ARunWithoutIndependentVariablesIsRefused) {
  CompileText(Parabola);
  Choose("y", {}, true, 1);
  RunMinMax();
  EXPECT_EQ(ErrorNo, 385);
  EXPECT_EQ(GetMessageText(ErrorNo), "The number of degrees of freedom is 0.  Optimization is not possible.");
  EXPECT_FALSE(MinMaxRunning);
}

TEST_F(MinMaxRoadTest, EveryTableRunIsOptimisedAndLogged) {
  CompileText("y = a - (x-2)^2");
  // Three runs and three columns, linked below to a, x and y in that order.
  MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", 3, 3);
  ASSERT_NE(t, nullptr);
  TTableStore* s = TableStores[TableKindParametric];
  TDataLink* link = s->FirstDataLink;
  for (const char* n : {"a", "x", "y"}) {
    link->VarNo = VarNo(n);
    link->Title = n;
    link = link->Next;
  }
  // Column 1 gets a = 10, 20 and 30. The x and y columns stay empty, which leaves them as results
  // of the runs.
  for (Integer r = 1; r <= 3; ++r) s->SetmyCell(s->MultipleTableID, 0, 10 * r, r, 1, 1);
  RunRangeFirst = 1;
  RunRangeLast = 3;
  // The filled cell of a counts as an input. Three variables less one equation and one input gives
  // the single degree of freedom checked below.
  EXPECT_EQ(CountTableInputs(1), 1);

  MinMaxMode = true;
  ASSERT_TRUE(CheckDegreesOfFreedom(true));
  EXPECT_EQ(MinMaxSettings.DegreesOfFreedom, 1);
  std::vector<std::string> names;
  // With the table taken into account a is no candidate, because its column already fixes it.
  for (Integer n : MinMaxCandidates(true)) names.push_back(MainBlock->Variable[n]->Name.str());
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));

  Choose("y", {"x"}, true, 1);
  MinMaxSettings.MaxCalls = 400;
  Bounds("x", 0, 10, 5);
  MinMaxSettings.LogMode = 1;
  const std::string log = JoinFileName(folder.Root(), "run.log");
  // The log is opened before the table is solved; the solve writes to it and closes it, as checked
  // afterwards.
  ASSERT_EQ(OpenMinMaxLog(log, MinMaxLogHeader("y", {"x"}, false)), 0);
  MinMaxMode = true;
  SolveParametricTable();
  ASSERT_EQ(ErrorNo, 0);
  for (Integer r = 1; r <= 3; ++r) {
    // Columns are counted from 1 but the cells in Data from 0, so run r is element r - 1. The best
    // y equals a, that is 10 times the run number, at x = 2.
    EXPECT_NEAR(double(s->theDataLink(2)->Data[r - 1]), 2.0, 1e-4) << r;
    EXPECT_NEAR(double(s->theDataLink(3)->Data[r - 1]), 10.0 * r, 1e-8) << r;
  }
  EXPECT_FALSE(MinMaxLogIsOpen());
  std::vector<std::string> lines;
  Integer code = 0;
  ASSERT_TRUE(ReadNativeTextLines(log, 1 << 20, lines, code));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "y\tx\tFunction Calls");
  std::vector<std::string> runs;
  // The lines between the run headings depend on the path of the search, so the headings alone are
  // compared.
  for (const std::string& l : lines)
    if (l.rfind("Run ", 0) == 0) runs.push_back(l);
  EXPECT_EQ(runs, (std::vector<std::string>{"Run 1", "Run 2", "Run 3"}));
}

TEST_F(MinMaxRoadTest, DecliningALargerCallLimitEndsTheTableAfterThatRun) {
  CompileText("y = a - (x-2)^2");
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 5, 3), nullptr);
  TTableStore* s = TableStores[TableKindParametric];
  TDataLink* link = s->FirstDataLink;
  for (const char* n : {"a", "x", "y"}) {
    link->VarNo = VarNo(n);
    link = link->Next;
  }
  for (Integer r = 1; r <= 5; ++r) s->SetmyCell(s->MultipleTableID, 0, 10 * r, r, 1, 1);
  // The range starts at run 2, so the run that hits the limit is not the first row of the table.
  RunRangeFirst = 2;
  RunRangeLast = 5;
  Choose("y", {"x"}, true, 1);
  // Ten calls are too few for the search to reach its tolerance, which brings up the question that
  // is answered with No.
  MinMaxSettings.MaxCalls = 10;
  Bounds("x", 0, 10, 5);
  ui.answers = {mrNo};
  ui.dialogs.clear();
  MinMaxMode = true;
  SolveParametricTable();
  // Declining is the user's choice and no error, unlike the same limit reached with nobody to ask.
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].text.rfind("An optimum with the specified tolerance was not found", 0), 0u);
  EXPECT_EQ(MinMaxSettings.CallCount, 10);
  // Run 2 holds the best point found; the table stopped there.
  EXPECT_NEAR(double(s->theDataLink(2)->Data[1]), 2.0, 0.2);
  EXPECT_NEAR(double(s->theDataLink(3)->Data[1]), 20.0, 0.05);
  // A cell at or above NotSetValue is empty, so the runs after the declined one were never stored.
  for (Integer r = 3; r <= 5; ++r) EXPECT_GE(s->theDataLink(3)->Data[r - 1], NotSetValue) << r;
}

// Every run of a Min/Max table ends at its optimum or as a failed run with
// its cells empty, never at another point as if solved, whatever the width
// of the bounds; where nobody can be asked for more calls, a run stopped at
// the limit fails (and the table stops there).
TEST_F(MinMaxRoadTest, EveryTableRunEndsAtItsOptimumOrFails) {
  CompileText("f = (x-a)^2 + (y+1)^2 + 1");
  ui.showsWindows = false;
  // The numbers 1, 3 and 4 stand for the direct, genetic and Nelder-Mead searches. Bounds of 1E100
  // are expected to defeat Nelder-Mead but not the direct search; the failing case is there to
  // show that it leaves empty cells.
  struct Case { Integer method; Extended width; bool solves; } cases[] = {
      {4, 10, true}, {4, 1E6L, true}, {1, 1E100L, true}, {4, 1E100L, false}, {3, 10, true}, {3, 1E6L, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + ", bounds +-" + std::to_string(double(c.width)));
    // A new table for each case keeps results of the previous one from being counted as solved.
    CloseAllTableStores();
    ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 4), nullptr);
    TTableStore* s = TableStores[TableKindParametric];
    TDataLink* link = s->FirstDataLink;
    for (const char* n : {"a", "x", "y", "f"}) {
      link->VarNo = VarNo(n);
      link = link->Next;
    }
    for (Integer r = 1; r <= 3; ++r) s->SetmyCell(s->MultipleTableID, 0, r, r, 1, 1);
    RunRangeFirst = 1;
    RunRangeLast = 3;
    ResetMinMaxSettings();
    Choose("f", {"x", "y"}, false, c.method);
    // Population size and number of generations matter to the genetic search, and the fixed seed
    // makes its random choices repeatable.
    MinMaxSettings.Individuals = 32;
    MinMaxSettings.Generations = 64;
    RandomSeed = 2024;
    Bounds("x", -c.width, c.width, 1);
    Bounds("y", -c.width, c.width, 1);
    ClearErrorState();
    AbortFlag = false;
    MinMaxMode = true;
    SolveParametricTable();
    Integer solved = 0;
    for (Integer r = 1; r <= 3; ++r) {
      const Extended x = s->theDataLink(2)->Data[r - 1], y = s->theDataLink(3)->Data[r - 1];
      const Extended f = s->theDataLink(4)->Data[r - 1];
      // A run counts as failed when all three result cells are empty. If just one is filled, the
      // run goes on to the checks below and fails them, since a half-stored run is neither
      // outcome.
      if (x >= NotSetValue && y >= NotSetValue && f >= NotSetValue) continue;
      ++solved;
      EXPECT_NEAR(double(x), double(r), 1e-2) << r;
      EXPECT_NEAR(double(y), -1.0, 1e-2) << r;
      // One-sided, since f can't fall below 1. An x that is off by 1e-2 alone raises f by 1e-4.
      EXPECT_LE(double(f - 1), 1e-4) << r;
    }
    // A case is all or nothing: where the first run fails, the table stops and no later run is
    // solved.
    EXPECT_EQ(solved, c.solves ? 3 : 0);
  }
  AbortFlag = false;
}

// ---- the recorded command ----------------------------------------------------------------

TEST_F(MinMaxRoadTest, CommandLines) {
  CompileText("z = x^2 + y^2 + w");
  struct Case {
    bool table, maximize;
    std::vector<std::string> indep;
    Integer method;
    const char* line;
  };
  // The word for a method depends on the number of independent variables. Method 1 is written
  // Golden for one and Direct for two, method 2 Quadratic for one and VariableMetric for two.
  // Method 5 has a switch of its own, /DIRECT.
  const Case cases[] = {
      {true, false, {"x"}, 1, "MINIMIZETABLE  /Method=Golden /Table='Table 1'  /Rows=2..5  z x"},
      {false, false, {"x", "y"}, 5, "MINIMIZE  /DIRECT z x y"},
      {false, true, {"x"}, 2, "MAXIMIZE  /Method=Quadratic z x"},
      {false, true, {"x", "y", "w"}, 3, "MAXIMIZE  /Method=Genetic z x y w"},
      {true, true, {"x", "y"}, 4, "MAXIMIZETABLE  /Method=NelderMead /Table='Table 1'  /Rows=2..5  z x y"},
      {false, false, {"x", "y"}, 2, "MINIMIZE  /Method=VariableMetric z x y"},
      {false, false, {"x", "y"}, 1, "MINIMIZE  /Method=Direct z x y"},
  };
  // The rows of a table command come from the global run range; commands without a table leave
  // them out.
  RunRangeFirst = 2;
  RunRangeLast = 5;
  for (const Case& c : cases) {
    Choose("z", c.indep, c.maximize, c.method);
    EXPECT_EQ(MinMaxCommandLine(c.table, "Table 1"), c.line);
    // A recorded line reads back as the settings it came from.
    MinMaxCommandWords w;
    ASSERT_TRUE(ParseMinMaxCommand(c.line, w)) << c.line;
    EXPECT_EQ(w.Maximize, c.maximize) << c.line;
    EXPECT_EQ(w.Table, c.table) << c.line;
    EXPECT_EQ(w.Method, c.method) << c.line;
    EXPECT_EQ(w.Objective, "z");
    EXPECT_EQ(w.Independents, c.indep) << c.line;
    EXPECT_EQ(w.HasTableName, c.table);
    if (c.table) {
      EXPECT_EQ(w.TableName, "Table 1");
      EXPECT_EQ(w.FirstRun, 2);
      EXPECT_EQ(w.LastRun, 5);
    }
  }
}

TEST_F(MinMaxRoadTest, TypedCommandWords) {
  // One record serves for all lines, so each successful parse must replace what the line before
  // left in it. The last check, an empty list of independents, depends on that.
  MinMaxCommandWords w;
  // The command word must match as a whole, so one extra letter is enough to refuse the line.
  EXPECT_FALSE(ParseMinMaxCommand("MINIMIZEX z x", w));
  EXPECT_FALSE(ParseMinMaxCommand("   ", w));

  // Case and spaces around the equals sign don't matter, options may stand between the variables,
  // and an unknown option is passed over. The first plain word is the objective, the later ones
  // are the independent variables, in their own spelling.
  ASSERT_TRUE(ParseMinMaxCommand("maximizetable Z /Table = 'Table 1' X /rows= 5..2 Y /Color=red", w));
  EXPECT_TRUE(w.Maximize);
  EXPECT_TRUE(w.Table);
  EXPECT_EQ(w.Method, 0) << "the stored method stays";
  EXPECT_EQ(w.TableName, "Table 1");
  EXPECT_EQ(w.Objective, "Z");
  EXPECT_EQ(w.Independents, (std::vector<std::string>{"X", "Y"}));
  Integer first = w.FirstRun, last = w.LastRun;
  // The reversed range 5..2 on a table of 4 runs comes out as run 2 alone.
  ClampCommandRows(4, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);

  // Without ".." the range is the first run alone; ends beyond the table are cut.
  ASSERT_TRUE(ParseMinMaxCommand("MINIMIZETABLE /Rows=3 Z X", w));
  EXPECT_EQ(w.FirstRun, 1);
  EXPECT_EQ(w.LastRun, 1);
  // Runs is accepted for Rows, also without an equals sign, and 9.6 is rounded to 10. On 6 runs
  // the range 0..10 is then cut to 1..6.
  ASSERT_TRUE(ParseMinMaxCommand("MINIMIZETABLE /Runs 0..9.6 Z X", w));
  first = w.FirstRun, last = w.LastRun;
  EXPECT_EQ(last, 10);
  ClampCommandRows(6, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 6);

  // Method words by their beginnings; "/Method=Direct" is the direct search.
  const std::pair<const char*, Integer> methods[] = {
      {"MINIMIZE /Method=goldenSection Z X", 1}, {"MINIMIZE /Method=Direct Z X Y", 1},
      {"MINIMIZE /Method=Quadratic Z X", 2},    {"MINIMIZE /Method VariableMetric Z X Y", 2},
      {"MINIMIZE /Method=Genetic Z X Y", 3},    {"MINIMIZE Z X Y /Method=NelderMead", 4},
      {"MINIMIZE /direct Z X Y", 5},            {"MINIMIZE /Method=Simplex Z X Y", 0},
  };
  for (const auto& [line, method] : methods) {
    ASSERT_TRUE(ParseMinMaxCommand(line, w)) << line;
    EXPECT_EQ(w.Method, method) << line;
    // Method 0 alone is ambiguous: it also results when no method was given, as in the line with
    // /Color. UnknownMethod tells the two apart.
    EXPECT_EQ(w.UnknownMethod.has_value(), method == 0) << line;
  }
  // A word that names no method is kept as written, for the command to refuse.
  for (const auto& [line, word] : {std::pair{"MINIMIZE /Method=Bogus Z X", "Bogus"}, {"MINIMIZE Z X /Method=", ""}}) {
    // An equals sign with nothing after it still counts as naming a method, so the unknown word is
    // present but empty.
    ASSERT_TRUE(ParseMinMaxCommand(line, w)) << line;
    ASSERT_TRUE(w.UnknownMethod.has_value()) << line;
    EXPECT_EQ(*w.UnknownMethod, word) << line;
  }

  // No independent variable: the run itself refuses it.
  ASSERT_TRUE(ParseMinMaxCommand("MINIMIZE Z", w));
  EXPECT_EQ(w.Objective, "Z");
  EXPECT_TRUE(w.Independents.empty());
}

TEST_F(MinMaxRoadTest, AModuleVariableIsListedWithItsBlockName) {
  CompileText("MODULE Pump(x : y)\ry = 2*x\rEND\rCALL Pump(3 : z)");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_GE(BlockList.size(), 2u);
  // The number after @ is an index into BlockList, so the expected text is built from the name
  // found there.
  const std::string block = BlockList[1]->Name.str();
  EXPECT_EQ(DisplayVarName("@1\\y"), block + "\\y");
  // Each @number followed by a backslash is replaced, wherever it stands in the name. A number
  // beyond the list, or one without the backslash, leaves the text as it was.
  EXPECT_EQ(DisplayVarName("a@1\\b@1\\c"), "a" + block + "\\b" + block + "\\c");
  EXPECT_EQ(DisplayVarName("@99\\y"), "@99\\y");
  EXPECT_EQ(DisplayVarName("@1y"), "@1y");
}

TEST_F(MinMaxRoadTest, BoundsMustBeSetAndAGuessOutsideThemBecomesTheirMiddle) {
  CompileText("z = x^2 + y^2");
  const std::vector<Integer> both = {VarNo("x"), VarNo("y")};
  // The guess 20 lies above the upper bound, so the check moves it to the middle of 0 and 10,
  // which is 5. The guess 0.5 for y lies within its bounds and is kept.
  Bounds("x", 0, 10, 20);
  EXPECT_FALSE(CheckBoundsSet(both)) << "y has no bounds";
  Bounds("y", -1, 1, 0.5L);
  EXPECT_TRUE(CheckBoundsSet(both));
  EXPECT_EQ(MainVariable("x")->Guess, 5);
  EXPECT_EQ(MainVariable("y")->Guess, 0.5L);
  Bounds("y", 1, -1, 0);
  EXPECT_FALSE(CheckBoundsSet(both)) << "lower above upper";
  EXPECT_EQ(SelectIndependentText(1), "Select 1 independent variable");
  EXPECT_EQ(SelectIndependentText(3), "Select 3 independent variables");
}

// A search that ends at no finite point is refused; an objective it never
// computed is said to have no value, not shown as the not-set marker.
TEST_F(MinMaxRoadTest, AnOptimumWithoutAValueIsRefusedSayingSo) {
  // No search is run here. The end values are written straight into the variables and
  // FinishMinMaxRun is called on a fresh run, which makes results possible that a real search
  // would seldom give.
  CompileText(Parabola);
  ASSERT_EQ(ErrorNo, 0);
  Choose("y", {"x"}, false, 1);
  const std::string y = MainVariable("y")->Name.str(), x = MainVariable("x")->Name.str();
  const std::string advice = ".  Set finite bounds for the independent variables.";
  struct Case {
    Extended objective, independent;
    std::string said;
  } cases[] = {{NotSetValue, 2, y + " has no value"},
               {5, std::numeric_limits<Extended>::infinity(), x + " = "},
               {5, 2, ""}};
  for (const Case& c : cases) {
    MainVariable("y")->Value = c.objective;
    MainVariable("x")->Value = c.independent;
    TMainBlockMinMaxModel model;
    TMinMaxRun run(model);
    // The refused cases leave an error behind, which would make the accepted case look refused.
    ClearErrorState();
    FinishMinMaxRun(run, {});
    // An empty text marks the case with finite values, which must pass without an error.
    if (c.said.empty()) {
      EXPECT_EQ(ErrorNo, 0) << ErrorText.str();
      continue;
    }
    ASSERT_EQ(ErrorNo, ExplainedError);
    const std::string text = ErrorText.str();
    // Searching backwards from position 0 finds the text only at the very start, so this tests the
    // beginning of the message without fixing how an infinite value is printed.
    EXPECT_EQ(text.rfind("The min/max search found no finite optimum: " + c.said, 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(advice)) << text;
    EXPECT_EQ(text.find("E+3998"), std::string::npos) << text;
  }
}

}  // namespace
