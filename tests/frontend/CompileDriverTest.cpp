/*
 * Compiles small models through the driver and checks how many passes ran, what the driver state
 * became and which values were computed. CompileText puts the text in the counting editor, sets
 * CompileOnly and calls CompileModel. A pass locks the editor once, so editor.locks serves as the
 * pass counter. Driver flags are globals that the fixture resets around a test, which is why tests
 * set a flag just before the compile meant to read it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "compiler/BlockVariables.h"
#include "compiler/CompileHooks.h"
#include "compiler/Names.h"

namespace {

using CompileDriverTest = CompileDriverFixture;

TEST_F(CompileDriverTest, ModelWithoutSecondPassRequestCompilesOnce) {
  CompileText("x=2\ry=x*3");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(editor.locks, 1);
  EXPECT_EQ(editor.unlocks, 1);
  EXPECT_EQ(CompilePassNo, 1);
  EXPECT_EQ(Var("y")->Value, 6);
  EXPECT_TRUE(CompiledModelCurrent);
}

TEST_F(CompileDriverTest, ModuleEquationOfOneUnknownIsSolvedWhileTheModelCompiles) {
  // The compiler reaches the solver only through the solve the compile pass
  // installs, whoever compiled before.
  SetSingleEquationSolver(nullptr);
  // With a = 1, the module gives c = 2, d = 2*3 = 6 and b = 7; the test reads d, an inner variable
  // that the main block never sees.
  CompileText("MODULE M(a : b)\rc = 2\rd = c*3\rb = a + d\rEND\rCALL M(1 : y)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_GE(BlockList.size(), 2u);
  // FindVariable takes no block argument, so CurrentBlock selects where it looks. It goes back to
  // MainBlock at once, before anything else depends on it.
  CurrentBlock = BlockList[1];
  const Integer d = FindVariable("d");
  CurrentBlock = MainBlock;
  ASSERT_GT(d, 0);
  EXPECT_EQ(static_cast<double>(BlockVariableAt(BlockList[1], d)->Value), 6.0);
}

TEST_F(CompileDriverTest, ArrayDimensionFunctionTakesACensusAndASecondPass) {
  // The row count is the highest subscript, 5, not the three elements present. NARRAYROWS needs
  // that census of the whole model, hence the second pass and two locks.
  CompileText("X[1]=1\rX[2]=2\rX[5]=5\rn=NARRAYROWS(1)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(editor.locks, 2);
  EXPECT_EQ(CompilePassNo, 2);
  EXPECT_EQ(ArrayRowCount, 5);
  EXPECT_EQ(ArrayColumnCount, 1);
  EXPECT_EQ(host.arraysRows, 5);
  EXPECT_EQ(host.arraysColumns, 1);
}

TEST_F(CompileDriverTest, SolutionOfAnEarlierCompileDoesNotSkipTheSecondPass) {
  // A stale ModelSolved must not pass for a solution of the text about to be compiled; two locks
  // show that the second pass still ran.
  ModelSolved = true;
  CompileText("X[1]=1\rn=NARRAYROWS(1)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(editor.locks, 2);
}

TEST_F(CompileDriverTest, ReportedErrorOfPassOneIsNotCompiledAgain) {
  // NARRAYROWS asks for a second pass, but the open parenthesis fails in the first. Stopping there
  // keeps the error from being reported twice.
  CompileText("X[1]=1\rn=NARRAYROWS(1)\rq=(");
  EXPECT_GT(ErrorNo, 0);
  EXPECT_EQ(editor.locks, 1);
  EXPECT_EQ(env.ReportedErrors.size(), 1u);
}

// Variable names put into a fresh main block, with the census expected from them.
struct CensusCase {
  std::vector<const char*> names;
  Integer rows, columns;
};

TEST_F(CompileDriverTest, ArrayDimensionCensusCountsRowsAndDistinctColumns) {
  // In the second case X[1,1] and X[1,2] belong to different columns, giving 2 by 2. In the third,
  // X and Y make two columns and Y[4] sets four rows; @X[3] adds no column, and HIDDEN[9], whose
  // Show is 0, adds neither its row nor its column.
  const CensusCase cases[] = {
      {{"X[1]", "X[2]", "X[5]"}, 5, 1},
      {{"X[1,1]", "X[1,2]", "X[2,1]", "X[2,2]"}, 2, 2},
      {{"X[1]", "X[2]", "@X[3]", "Y[4]", "HIDDEN[9]", "plain"}, 4, 2},
      {{"plain"}, 0, 0},
  };
  for (const CensusCase& c : cases) {
    CreateMainBlock();
    for (const char* name : c.names) {
      AddVariable(name);
      MarkVariableInUse(MainBlock->NVars, "");
      if (std::string(name) == "HIDDEN[9]") MainBlock->Variable[MainBlock->NVars]->SetExtra(&VariableExtrasRec::Show, 0);
    }
    // Cleared for each case, so the final check proves that this census set it, even for a model
    // without arrays.
    SecondPassRequested = false;
    ArrayDimensionCensus();
    EXPECT_EQ(ArrayRowCount, c.rows) << c.names[0];
    EXPECT_EQ(ArrayColumnCount, c.columns) << c.names[0];
    EXPECT_TRUE(SecondPassRequested);
  }
}

TEST_F(CompileDriverTest, CensusTakesTheRowFromTheArrayTableColumn) {
  AddVariable("X[1]");
  AddVariable("X[2]");
  MarkVariableInUse(1, "");
  MarkVariableInUse(2, "");
  // The names alone would give two rows. ArrayNo takes precedence over the subscript, and 3 and 9
  // span 9-3+1 = 7 rows.
  MainBlock->Variable[1]->ArrayNo = 3;
  MainBlock->Variable[2]->ArrayNo = 9;
  ArrayDimensionCensus();
  EXPECT_EQ(ArrayRowCount, 7);
  EXPECT_EQ(ArrayColumnCount, 1);
}

TEST_F(CompileDriverTest, CompileIfChangedCompilesOnlyAChangedModel) {
  CompileText("x=2\ry=x+1");
  ASSERT_EQ(editor.locks, 1);
  ASSERT_TRUE(CompiledModelCurrent);
  // The false value is a probe: 41 survives while nothing is compiled, and a real compile replaces
  // it with 2+1 = 3.
  Var("y")->Value = 41;  // a solve pass would put 3 back

  CompileIfChanged(true);
  EXPECT_EQ(editor.locks, 1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var("y")->Value, 41);
  EXPECT_FALSE(ModelSolved);
  EXPECT_TRUE(CompileOnly);

  CompiledModelCurrent = false;  // the text was edited
  CompileIfChanged(false);
  EXPECT_EQ(editor.locks, 2);
  EXPECT_EQ(Var("y")->Value, 3);
  EXPECT_TRUE(CompiledModelCurrent);
}

TEST_F(CompileDriverTest, CompileIfChangedAlwaysCompilesAModelWithDoLast) {
  CompileText("x=2");
  ASSERT_EQ(editor.locks, 1);
  // CompiledModelCurrent is still true from the first compile, so DoLastPresent alone forces the
  // second one.
  DoLastPresent = true;
  CompileIfChanged(false);
  EXPECT_EQ(editor.locks, 2);
  EXPECT_TRUE(DoLastPresent);
}

TEST_F(CompileDriverTest, QuietCheckReturnsTheSummaryAsError100) {
  // In quiet mode the summary comes back through ErrorNo and its message text; x, y and z are
  // three unknowns for two equations.
  QuietMode = true;
  CompileOnly = true;
  editor.SetText("x+y=z\rx-y=2*z");
  CompileModel(true, false);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100),
            "There are 2 equations and 3 variables.  The problem is underspecified and cannot be "
            "solved.");
}

TEST_F(CompileDriverTest, CheckShowsTheSummary) {
  RecordingUi ui;
  ScopedUiHost scoped(ui);
  CompileOnly = true;
  editor.SetText("x+y=3\rx-y=1");
  CompileModel(true, false);
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(ui.texts.size(), 1u);
  const std::string expected =
      "There are 2 equations and 2 variables.  No syntax errors were detected.";
  EXPECT_NE(ui.texts[0].find(expected), std::string::npos)
      << ui.texts[0];

  ui.texts.clear();
  // The same model is compiled again with the summary still requested by the first argument; the
  // flag overrides that request.
  CompileSummarySuppressed = true;
  CompileModel(true, false);
  EXPECT_TRUE(ui.texts.empty());
}

TEST_F(CompileDriverTest, GeneratedModelOfFiveThousandLinesCompiles) {
  std::string text;
  const int n = 5000;
  for (int k = 1; k <= n; ++k) {
    // Every line adds 1 to the one before, so xk equals k. The longer form at multiples of 100
    // reduces to the same: (x+3)*2-x-6+1 = x+1.
    if (k == 1)
      text += "x1=1";
    else if (k % 100 == 0)
      text += "x" + std::to_string(k) + "=(x" + std::to_string(k - 1) + "+3)*2-x" +
              std::to_string(k - 1) + "-6+1";
    else
      text += "x" + std::to_string(k) + "=x" + std::to_string(k - 1) + "+1";
    text += "\r";
  }
  CompileText(text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainEquations().size(), static_cast<std::size_t>(n));
  EXPECT_EQ(MainBlock->NAlphaVar, n);
  EXPECT_EQ(Var("x5000")->Value, 5000);
  EXPECT_EQ(MainEquations().back()->LineNo, n);
  // Beyond the n lines there is an entry for the empty line after the last return and one closing
  // entry.
  EXPECT_EQ(static_cast<Integer>(LineStarts.size()), n + 2);
}

TEST_F(CompileDriverTest, ReuseOffTakesTheRequestOfTheLastCompile) {
  // The request holds for one compile: it moves into ReuseOff and is cleared, so the second
  // compile turns ReuseOff off again.
  ReuseOffNextCompile = true;
  CompileText("x=1");
  EXPECT_TRUE(ReuseOff);
  EXPECT_FALSE(ReuseOffNextCompile);
  CompileText("x=1");
  EXPECT_FALSE(ReuseOff);
}

TEST_F(CompileDriverTest, RecompileMainBlockCompilesTheDoLastStatementsWithSolvedValues) {
  editor.SetText("x=2\ry=x+1");
  CompileModel(false, false);
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_TRUE(ModelSolved);
  ASSERT_EQ(Var("y")->Value, 3);

  // One stored string may hold several statements. They use the solved x = 2 and y = 3, giving z =
  // 6 and w = 6+2 = 8, and x and y count as known meanwhile.
  DoLastStatements = std::vector<std::string>{"z=y*2; w=z+x"};
  RecompileMainBlock();
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var("z")->Value, 6);
  EXPECT_EQ(Var("w")->Value, 8);
  EXPECT_EQ(Var("x")->InUse, InUseKnown);
  EXPECT_EQ(Var("y")->InUse, InUseKnown);
  EXPECT_FALSE(DoLastStatements.has_value());
  EXPECT_FALSE(RecompilingDoLast);
}

}  // namespace

namespace {

// Each element of an expanded range used to be taken off the front of its
// list, moving all the others behind it: the work grew with the square of
// the range.
TEST_F(CompileDriverTest, LongRangeExpansionsTakeLinearWork) {
  // Returns the name moves of one compile. The counter is global and restarts here; NVars is n
  // elements plus s.
  auto namesMoved = [&](int n) {
    ClearErrorState();
    RangeNameMoves = 0;
    CompileText("s = SUM(X[1.." + std::to_string(n) + "])");
    EXPECT_EQ(ErrorNo, 0) << n;
    EXPECT_EQ(MainBlock->NVars, n + 1);
    return RangeNameMoves;
  };
  const long long half = namesMoved(5000), whole = namesMoved(10000);
  // Each name goes into the list: the count does see the expansion.
  EXPECT_GE(half, 5000 - 1);
  // Doubling the range may double the moves, with 100 to spare; quadratic work would make them
  // about four times as many.
  EXPECT_LE(whole, 2 * half + 100);

  // An unknown lower bound still ends in the subscript error, at once.
  ClearErrorState();
  RangeNameMoves = 0;
  CompileText("s = SUM(X[q..1000])");
  EXPECT_EQ(ErrorNo, 14);
  EXPECT_EQ(RangeNameMoves, 0);
}

}  // namespace
