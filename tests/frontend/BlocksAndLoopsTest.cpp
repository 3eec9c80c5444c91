// SUBPROGRAM and MODULE definitions and calls, DUPLICATE loops and $COMMON,
// compiled (and where it matters solved) as whole models.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CompileDriverFixture.h"
#include "compiler/CompilerState.h"
#include "compiler/FunctionStatements.h"
#include "core/CompileSummary.h"
#include "core/EvalContext.h"
#include "core/PostfixCode.h"
#include "core/ScopedValue.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/Ticks.h"
#include "frontend/Definitions.h"
#include "frontend/SolveStep.h"
#include "frontend/TextPass.h"
#include "solver/BlockCalls.h"
#include "support/LineEnds.h"
#include "support/RecordingUi.h"

namespace {

class BlocksAndLoopsTest : public ModelFixture {
 protected:
  void TearDown() override {
    CalculationInProgress = false;
    LibraryLoading = false;
    MaxVars = MaxVarsLimit;
    SetTickSource(nullptr);
    ModelFixture::TearDown();
  }
  static BlockRec* Block(const std::string& ucName) {
    for (BlockRec* b : BlockList)
      if (b && b->UCName.view() == ucName) return b;
    return nullptr;
  }
  static std::string VarName(const BlockRec& b, Integer n) {
    VariableHndl v = BlockVariableAt(b, n);
    return v ? v->Key().str() : std::string("?");
  }
  static Integer MainEquations() {
    Integer n = 0;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) ++n;
    return n;
  }
};

// ---- definitions ------------------------------------------------------------------------

TEST_F(BlocksAndLoopsTest, HeadersMakeBlocksWithInputsAndOutputs) {
  Check({"SUBPROGRAM S(a : b)", "b = 2*a", "END", "MODULE M(a : b)", "b = 3*a", "END",
         "MODULE P(x, y)", "x + y = 3", "END", "c = 1"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  BlockRec* s = Block("S");
  BlockRec* m = Block("M");
  BlockRec* p = Block("P");
  ASSERT_TRUE(s && m && p);
  EXPECT_TRUE(s->isSubProgram);
  EXPECT_FALSE(m->isSubProgram);
  EXPECT_EQ(s->NIns, 1);
  EXPECT_EQ(s->NOuts, 1);
  // Without a colon the equations decide: one equation, two names, one input.
  EXPECT_FALSE(p->HasColon);
  EXPECT_EQ(p->NIns, 1);
  EXPECT_EQ(p->NOuts, 1);
  EXPECT_EQ(VarName(*p, p->VarNoIns[1]), "X");
  EXPECT_EQ(VarName(*p, p->VarNoOuts[1]), "Y");
  EXPECT_EQ(BlockVariableAt(*p, p->VarNoIns[1])->InUse, InUseKnown);
  EXPECT_EQ(CurrentBlock, MainBlock);
}

TEST_F(BlocksAndLoopsTest, DefinitionErrors) {
  std::string many = "MODULE Big(";
  for (int k = 1; k <= 301; ++k) many += "a" + std::to_string(k) + (k < 301 ? "," : " : z)");
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Integer error;
    const char* argument;
  };
  const Case cases[] = {
      {"named like a function", {"FUNCTION f(x)", "f := x", "END", "MODULE f(a : b)", "b = a", "END"}, 387, "f"},
      {"defined twice", {"MODULE M(a : b)", "b = a", "END", "MODULE M(a : b)", "b = 2*a", "END"}, 755, "M"},
      {"301 inputs", {many, "z = a1", "END"}, 622, "300"},
      {"after a main equation", {"x = 1", "MODULE M(a : b)", "b = a", "END"}, 250, nullptr},
      {"nested", {"MODULE M(a : b)", "SUBPROGRAM S(c : d)", "END"}, 31, nullptr},
      // The first pass waits for g and goes on behind the nested header: the
      // open module's call must not copy the equations it appends to.
      {"nested, then a call of the open module",
       {"MODULE M(a : b)", "b = g(a)", "MODULE N(c : d)", "CALL M(3 : w)", "END"},
       31,
       nullptr},
      {"no parenthesis", {"MODULE M a b", "END"}, 32, nullptr},
      {"colon list not closed", {"MODULE M(a : b", "END"}, 32, nullptr},
  };
  for (const Case& c : cases) {
    ModuleEquationsCopied = 0;
    Check(c.lines);
    EXPECT_EQ(ErrorNo, c.error) << c.what << ": " << Message();
    if (c.argument) EXPECT_EQ(ErrorArgs[1].str(), c.argument) << c.what;
    EXPECT_EQ(CurrentBlock, MainBlock) << c.what;
    // A call copies its module's equations once: fewer than the lines.
    EXPECT_LE(ModuleEquationsCopied, std::ssize(c.lines)) << c.what;
    ClearErrorState();
  }
}

// Each definition error comes on a recompile, when the main program's old
// records wait on the reuse list; discarding the model must free them all.
TEST_F(BlocksAndLoopsTest, DefinitionErrorsOnARecompileLeaveNoRecordsBehind) {
  const std::vector<std::string> good = {"FUNCTION f(x)", "f := x", "END", "MODULE M(a : b)", "b = a", "END",
                                         "x = 1", "y = f(x)"};
  const std::vector<std::vector<std::string>> broken = {
      {"MODULE M(a : b)", "SUBPROGRAM S(c : d)", "END", "x = 1"},
      {"MODULE M(a : b)", "b = g(a)", "MODULE N(c : d)", "CALL M(3 : w)", "END", "x = 1"},
      {"MODULE M(a : b)", "b = a", "$COMMON q", "END", "x = 1"},
      {"MODULE M(a : b", "END", "x = 1"},
      {"FUNCTION f(x)", "GOTO 10", "f := x", "END", "x = 1"},
      {"FUNCTION f(x)", "IF (x > 1) THEN", "f := 1", "END", "x = 1"},
      {"FUNCTION g(x)", "FUNCTION h(x)", "END", "x = 1"},
      // The statement after an IF calls an unknown function: the first pass
      // goes on past it, the second stops there.
      {"FUNCTION G(x)", "IF (x > 1) THEN", "G := ssqrt(x)", "ENDIF", "END", "x = 1"},
  };
  for (const auto& lines : broken) {
    SCOPED_TRACE(lines[0] + " / " + lines[1]);
    EndCompilerModel();
    DisposeReuseList();
    const long equations = LiveEquationRecords, blocks = LiveBlockRecords;
    StartCompilerModel();
    Check(good);
    ASSERT_EQ(ErrorNo, 0) << Message();
    Check(lines);
    EXPECT_GT(ErrorNo, 0);
    ClearErrorState();
    EndCompilerModel();
    DisposeReuseList();
    EXPECT_EQ(LiveEquationRecords, equations);
    EXPECT_EQ(LiveBlockRecords, blocks);
    StartCompilerModel();
  }
}

// A session that solves one model over and over holds what one solve needs.
TEST_F(BlocksAndLoopsTest, SolvingAModelAgainAndAgainKeepsTheRecordsFlat) {
  const std::vector<std::string> model = {"MODULE sq(y : z)", "z = y^2", "END", "MODULE half(p : q)", "q = p/2",
                                          "END", "SUBPROGRAM root(c : x)", "x^2 = c", "END",
                                          "CALL sq(3 : b)", "CALL half(b : h)", "CALL root(h : r)"};
  long equations = 0, blocks = 0;
  for (int run = 1; run <= 1000; ++run) {
    Solve(model);
    ASSERT_LE(ErrorNo, 0) << run << ": " << Message();
    if (run == 10) {
      equations = LiveEquationRecords;
      blocks = LiveBlockRecords;
    }
  }
  EXPECT_NEAR(Value("r"), std::sqrt(4.5), 1e-6);
  EXPECT_EQ(LiveEquationRecords, equations);
  EXPECT_EQ(LiveBlockRecords, blocks);
}

TEST_F(BlocksAndLoopsTest, CountMismatchDuringACalculationIsTheBlockSummary) {
  CalculationInProgress = true;
  QuietMode = true;
  Check({"MODULE M(a : b)", "b = a + c", "END", "x = 1"});
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_NE(ErrorText.str().find("M"), std::string::npos) << ErrorText.str();
  BlockRec* m = Block("M");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->HasError);
  QuietMode = false;
}

// ---- DUPLICATE ----------------------------------------------------------------------------

TEST_F(BlocksAndLoopsTest, DuplicateInTheMainProgramWritesOneEquationPerIndex) {
  Solve({"ix = 5", "DUPLICATE i=1,3", "X[i] = i", "z[i] = ix + i + pi - pi", "END"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(Value("X[" + std::to_string(i) + "]"), i, 1e-12);
    EXPECT_NEAR(Value("z[" + std::to_string(i) + "]"), 5 + i, 1e-9);
  }
  EXPECT_EQ(Var("X[4]"), nullptr);
}

TEST_F(BlocksAndLoopsTest, NestedDuplicateIsTriangular) {
  Check({"DUPLICATE i=1,3", "DUPLICATE j=i,3", "Y[i,j] = i + j", "END", "END"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MainEquations(), 6);
  EXPECT_NE(Var("Y[1,3]"), nullptr);
  EXPECT_EQ(Var("Y[2,1]"), nullptr);
}

TEST_F(BlocksAndLoopsTest, DuplicateErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Integer error;
  };
  const Case cases[] = {
      {"second inner loop", {"DUPLICATE i=1,2", "DUPLICATE j=1,2", "a[i,j]=1", "END", "DUPLICATE k=1,2", "b[i,k]=1", "END", "END"}, 219},
      {"reused index", {"DUPLICATE i=1,2", "DUPLICATE i=1,2", "a[i]=1", "END", "END"}, 224},
      {"no limits", {"DUPLICATE i=1", "a[i]=1", "END"}, 221},
      {"unknown limit", {"DUPLICATE i=1,nn", "a[i]=1", "END"}, 227},
      {"no END", {"DUPLICATE i=1,2", "a[i]=1"}, 222},
  };
  for (const Case& c : cases) {
    Check(c.lines);
    EXPECT_EQ(ErrorNo, c.error) << c.what << ": " << Message();
    if (c.error == 221) EXPECT_NE(Message().find("Duplicate K=1,3"), std::string::npos) << Message();
    ClearErrorState();
  }
}

TEST_F(BlocksAndLoopsTest, RunawayDuplicateStopsAtTheEquationLimit) {
  MaxVars = 40;
  Check({"DUPLICATE i=1,10000000", "a + b = i", "END"});
  EXPECT_EQ(ErrorNo, 26) << Message();
  EXPECT_LE(MainEquations(), 41);
}

// A loop with nothing to repeat (no lines, comments only, an empty inner
// loop) is not walked through its limits: two billion empty passes were a
// hang. An inner loop that is empty for some outer indexes still counts.
TEST_F(BlocksAndLoopsTest, EmptyDuplicateIsNotWalkedThroughItsLimits) {
  const std::vector<std::vector<std::string>> models = {
      {"DUPLICATE i=1,2147483647", "END", "x = 1"},
      {"DUPLICATE i=1,2147483647", "{ a comment }", "\"a text line\"", "END", "x = 1"},
      {"DUPLICATE i=-2147483647,2147483647", "DUPLICATE j=1,2", "END", "END", "x = 1"},
  };
  for (const auto& lines : models) {
    DuplicatePassesExpanded = 0;
    Solve(lines);
    EXPECT_EQ(ErrorNo, 0) << lines[1] << ": " << Message();
    EXPECT_EQ(DuplicatePassesExpanded, 0) << lines[1];
    EXPECT_NEAR(Value("x"), 1, 0);
    ClearErrorState();
  }
  DuplicatePassesExpanded = 0;
  Check({"DUPLICATE i=1,3", "DUPLICATE j=1,i-1", "Y[i,j] = i + j", "END", "END"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(MainEquations(), 3);
  // Three outer passes, then none, one and two inner ones.
  EXPECT_EQ(DuplicatePassesExpanded, 6);
}

// A loop's statements are also kept as written for display. That changes
// nothing of the model: it compiles and solves as its copies written out by
// hand, with the same variables in the same order and spelling, the same
// counts and summary, and the Equations text keeps what the user typed.
TEST_F(BlocksAndLoopsTest, ALoopCompilesAndSolvesAsItsCopiesWrittenOut) {
  ScopedValue<Boolean> sameCase(ActiveFormatInfo.SameCase, true);
  struct Outcome {
    std::vector<std::string> names;
    std::vector<Extended> values;
    std::vector<Integer> blocks;
    Integer nEqns = 0, nVarRefNo = 0, nAlphaVar = 0;
    std::string summary;
  };
  auto solve = [&](const std::vector<std::string>& lines) {
    Solve(lines);
    EXPECT_EQ(ErrorNo, 0) << Message();
    Outcome o;
    for (Integer k = 1; k <= MainBlock->NVars; ++k) {
      VariableHndl v = BlockVariableAt(*MainBlock, k);
      o.names.push_back(v ? v->Name.str() : "?");
      o.values.push_back(v ? v->Value : 0);
    }
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn) o.blocks.push_back(e->Block);
    o.nEqns = MainBlock->NEqns;
    o.nVarRefNo = MainBlock->NVarRefNo;
    o.nAlphaVar = MainBlock->NAlphaVar;
    CompileSummaryText(*MainBlock, 0, o.summary);
    return o;
  };
  const Outcome loop = solve({"Y = 2", "N = 3", "DUPLICATE i=1,N", "X[i] = y*i + x[I]/2", "z[i] = X[i]^2 - i",
                              "END", "s = sum(z[k], k=1,N)"});
  EXPECT_NE(editor.Text().find("x[I]/2"), std::string::npos) << editor.Text();
  EXPECT_EQ(Var("i"), nullptr);
  EXPECT_EQ(Var("X[i]"), nullptr);
  const Outcome copies = solve({"Y = 2", "N = 3", "X[1] = y*1 + x[1]/2", "z[1] = X[1]^2 - 1", "X[2] = y*2 + x[2]/2",
                                "z[2] = X[2]^2 - 2", "X[3] = y*3 + x[3]/2", "z[3] = X[3]^2 - 3",
                                "s = sum(z[k], k=1,N)"});
  EXPECT_EQ(loop.names, copies.names);
  EXPECT_EQ(loop.values, copies.values);
  EXPECT_EQ(loop.blocks, copies.blocks);
  EXPECT_EQ(loop.nEqns, copies.nEqns);
  EXPECT_EQ(loop.nVarRefNo, copies.nVarRefNo);
  EXPECT_EQ(loop.nAlphaVar, copies.nAlphaVar);
  // The summary ends with the compile time, which a slow machine may round apart.
  const auto untimed = [](const std::string& s) { return s.substr(0, s.find("Compilation time")); };
  EXPECT_EQ(untimed(loop.summary), untimed(copies.summary));
  EXPECT_NEAR(static_cast<double>(Value("s")), (16 - 1) + (64 - 2) + (144 - 3), 1e-9);
}

TEST_F(BlocksAndLoopsTest, DuplicateInAFunctionRunsAtRunTime) {
  Solve({"FUNCTION tri(n)", "s := 0", "DUPLICATE i=1,n", "s := s + i", "END", "tri := s", "END",
         "FUNCTION none(n)", "DUPLICATE i=1,n", "END", "none := n", "END",
         "y = tri(4)", "z = tri(0)", "w = none(2)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_NEAR(Value("y"), 10, 1e-12);
  EXPECT_NEAR(Value("z"), 0, 1e-12);
  EXPECT_NEAR(Value("w"), 2, 1e-12);
  std::vector<Integer> labels;
  for (EquationRecHndl e = Function("TRI")->FirstEqnHndl; e; e = e->NextEqn)
    if (e->Extras().EqnLabel >= 28000 && e->Extras().EqnLabel < 29000) labels.push_back(e->Extras().EqnLabel);
  EXPECT_EQ(labels, (std::vector<Integer>{28001, 28002}));
}

// ---- $COMMON ------------------------------------------------------------------------------

TEST_F(BlocksAndLoopsTest, CommonInAModuleLinksMainVariables) {
  Check({"MODULE M(x : y)", "$COMMON a, b, T[1..3]", "y = x*a*b + T[1]", "END", "a = 2"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  BlockRec* m = Block("M");
  ASSERT_NE(m, nullptr);
  std::vector<std::string> linked;
  for (SmallInt l : m->CommonVarList) {
    linked.push_back(VarName(*m, l));
    VariableHndl v = BlockVariableAt(*m, l);
    EXPECT_EQ(v->InUse, InUseKnown);
    EXPECT_EQ(VarName(*MainBlock, v->Extras().CommonVarNo), VarName(*m, l));
  }
  EXPECT_EQ(linked, (std::vector<std::string>{"A", "B", "T[1]", "T[2]", "T[3]"}));
  EXPECT_EQ(CompilePassNo, 2);  // the links asked for a second pass

  Check({"MODULE M(x : y)", "y = x", "$COMMON a", "END"});
  EXPECT_EQ(ErrorNo, 252);
  EXPECT_EQ(ErrorArgs[1].str(), "Module M");
  ClearErrorState();
  Check({"MODULE M(x : y)", "$COMMON T[1..2,1..2,1..2,1..2]", "y = x", "END"});
  EXPECT_EQ(ErrorNo, 266);
}

TEST_F(BlocksAndLoopsTest, CommonInComplexModeLinksBothParts) {
  Check({"$COMPLEX ON", "MODULE M(x : y)", "$COMMON a, b_r", "y = x", "END", "c = 1"});
  ActiveFormatInfo.doComplex = false;
  ASSERT_EQ(ErrorNo, 0) << Message();
  BlockRec* m = Block("M");
  std::vector<std::string> linked;
  for (SmallInt l : m->CommonVarList) linked.push_back(VarName(*m, l));
  EXPECT_EQ(linked, (std::vector<std::string>{"A_R", "A_I", "B_R"}));
}

TEST_F(BlocksAndLoopsTest, CommonInAFunctionAddsMainVariableEntriesOnce) {
  const std::vector<std::string> model = {"FUNCTION f(x)", "$COMMON T[1..3]", "f := x*T[1]", "END",
                                          "T[1] = 2", "T[2] = 3", "T[3] = 4", "y = f(3)"};
  for (int compile = 0; compile < 2; ++compile) {
    Solve(model);
    ASSERT_EQ(ErrorNo, 0) << Message();
    FunctionRec* f = Function("F");
    ASSERT_NE(f, nullptr);
    Integer common = 0;
    for (ParRecHndl p = f->FirstParHndl; p; p = p->next) common += p->ParVarNo < 0 ? 1 : 0;
    EXPECT_EQ(common, 3) << "compile " << compile;
    EXPECT_TRUE(f->HasNegativeParVarNo);
    EXPECT_NEAR(Value("y"), 6, 1e-12);
  }
}

TEST_F(BlocksAndLoopsTest, CommonErrorsAtRunTimeAndInLibraries) {
  Solve({"FUNCTION w(m)", "$COMMON g", "g := 5", "w := m", "END", "g = 1", "y = w(2)"});
  EXPECT_EQ(ErrorNo, 340) << Message();
  ClearErrorState();
  Solve({"SUBPROGRAM S(x : y)", "$COMMON q", "y = x*q", "END", "CALL S(2 : z)"});
  EXPECT_EQ(ErrorNo, 333) << Message();
  ClearErrorState();
  LibraryLoading = true;
  CurrentModuleNo = 1;
  std::string statement = "$COMMON a";
  Boolean handled = false;
  CommonStatement(statement, handled);
  EXPECT_EQ(ErrorNo, 342);
  CurrentModuleNo = 0;
}

// ---- calls -------------------------------------------------------------------------------

TEST_F(BlocksAndLoopsTest, ModuleCallsCopyVariablesAndEquations) {
  Solve({"MODULE A1(p : q)", "q = p", "END", "MODULE A2(p : q)", "q = p", "END",
         "MODULE sq(y : z)", "z = y^2", "END", "CALL sq(a : b)", "a + b = 6", "CALL sq(c : d)", "c = 3"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  BlockRec* sq = Block("SQ");
  ASSERT_EQ(sq->Tag, 3);
  EXPECT_EQ(sq->CallNo, 2);
  EXPECT_NEAR(Value("a"), 2, 1e-7);
  EXPECT_NEAR(Value("b"), 4, 1e-7);
  EXPECT_NEAR(Value("d"), 9, 1e-9);
  ASSERT_NE(Var("@3\\2.Z"), nullptr);
  EXPECT_NEAR(Value("@3\\2.Z"), 9, 1e-9);
  Integer instances = 0;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
    if (e->PEqn.rfind("@3\\2: ", 0) == 0) ++instances;
  EXPECT_EQ(instances, 1);
  // The binding section closes the last binding equation of a call.
  Integer sections = 0;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
    if (e->CallBlockNo == -3) {
      ++sections;
      EXPECT_NE(std::find(e->PolArray.begin(), e->PolArray.end(), CodeBindingStart), e->PolArray.end());
    }
  EXPECT_EQ(sections, 2);
}

TEST_F(BlocksAndLoopsTest, CallErrors) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Integer error;
  };
  const Case cases[] = {
      {"subprogram calls itself", {"SUBPROGRAM S(a : b)", "CALL S(a : b)", "END", "CALL S(1 : x)"}, 38},
      {"subprogram with a wrong count", {"SUBPROGRAM S(a : b)", "b = a", "END", "CALL S(1, 2 : x)"}, 184},
      {"module with a wrong count", {"MODULE M(a : b)", "b = a", "END", "CALL M(1 : x, y)"}, 184},
      {"call without the header's colon", {"SUBPROGRAM S(a : b)", "b = a", "END", "CALL S(1, x)"}, 183},
      {"module from a function", {"FUNCTION f(u)", "CALL M(u : v)", "f := v", "END", "MODULE M(a : b)", "b = 2*a", "END", "y = f(2)"}, 249},
  };
  for (const Case& c : cases) {
    Solve(c.lines);
    EXPECT_EQ(ErrorNo, c.error) << c.what << ": " << Message();
    ClearErrorState();
  }
  Check({"$COMPLEX ON", "MODULE M(a : b)", "b = a", "END", "CALL M(1 : x)"});
  EXPECT_EQ(ErrorNo, 313) << Message();
  ActiveFormatInfo.doComplex = false;
}

TEST_F(BlocksAndLoopsTest, SubprogramsAreSolvedOnTheirOwn) {
  Solve({"FUNCTION h(u)", "CALL root(u : v)", "h := v", "END", "SUBPROGRAM root(c : x)", "x^2 = c", "END",
         "CALL root(2 : r)", "CALL root(2 : r2)", "y = h(9)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_NEAR(Value("r"), std::sqrt(2.0), 1e-8);
  EXPECT_NEAR(Value("r2"), std::sqrt(2.0), 1e-8);
  EXPECT_NEAR(Value("y"), 3, 1e-8);
  BlockRec* root = Block("ROOT");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(CurrentBlock, MainBlock);
}

TEST_F(BlocksAndLoopsTest, EqualInputsSolveASubprogramOnce) {
  Solve({"SUBPROGRAM root(c : x)", "x^2 = c", "END", "CALL root(2 : r)", "CALL root(2 : r2)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Block("ROOT")->NCalls, 1);
}

TEST_F(BlocksAndLoopsTest, WholeModelsOfTheLanguage) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* name;
    double value;
  };
  const Case cases[] = {
      {"DUPLICATE and SUM", {"N = 5", "DUPLICATE i=1,N", "x[i] = i^2", "END", "s = SUM(x[i], i=1,N)"}, "s", 55},
      {"COMMON in a function", {"FUNCTION w(m)", "$COMMON g", "w := m*g", "END", "g = 9.81", "Wt = w(2)"}, "Wt", 19.62},
      {"COMMON in a subprogram", {"SUBPROGRAM S(x : y)", "$COMMON g", "y = x*g", "END", "g = 2", "CALL S(3 : z)"}, "z", 6},
      {"module with COMMON", {"MODULE M(x : y)", "$COMMON g", "y = x*g", "END", "g = 2", "CALL M(4 : z)"}, "z", 8},
      {"DUPLICATE in a module", {"MODULE M(x : s)", "DUPLICATE i=1,3", "y[i] = i*x", "END", "s = y[1] + y[2] + y[3]", "END", "CALL M(2 : t)"}, "t", 12},
      {"module constant beyond any integer", {"MODULE M(a : b)", "b = a * 1e10", "END", "CALL M(2 : x)"}, "x", 2e10},
      {"subprogram inside the caller's Newton iteration", {"SUBPROGRAM root(c : x)", "x^2 = c", "END", "CALL root(c : r)", "c + r = 6"}, "r", 2},
  };
  for (const Case& c : cases) {
    Solve(c.lines);
    ASSERT_EQ(ErrorNo, 0) << c.what << ": " << Message();
    EXPECT_NEAR(Value(c.name), c.value, 1e-6) << c.what;
  }
}

// A module's string output is assigned, as a string equation of the main
// program is, whether or not its binding ends the call; Newton's steps would
// move the string's pool index and never settle.
TEST_F(BlocksAndLoopsTest, ModuleStringOutputsAreAssigned) {
  // The simultaneous case starts on a singular matrix: its random restarts
  // find the same root whichever tests ran before.
  const ScopedValue<Cardinal> seed(RandomSeed, 0);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"a constant", {"MODULE M(n : r$)", "r$ = 'abc'", "END", "CALL M(3 : s$)"}, "s$", "abc"},
      {"set from the input", {"MODULE M(n : r$)", "r$ = chr$(64 + n)", "END", "CALL M(3 : s$)"}, "s$", "C"},
      {"chosen by the input", {"MODULE M(n : r$)", "r$ = IF$(n, 2, 'low', 'equal', 'high')", "END", "CALL M(1 : s$)"}, "s$", "low"},
      {"a string input passed on", {"MODULE M(a$ : b$)", "b$ = a$", "END", "t$ = 'hi'", "CALL M(t$ : y$)"}, "y$", "hi"},
      {"before a number", {"MODULE M(n : r$, q)", "r$ = chr$(64 + n)", "q = n^2", "END", "CALL M(3 : s$, w)"}, "s$", "C"},
      {"after a number", {"MODULE M(n : q, r$)", "q = n^2", "r$ = chr$(64 + n)", "END", "CALL M(4 : w, s$)", "z = w + 1"}, "s$", "D"},
      {"from a simultaneous solution", {"MODULE M(x : r$)", "r$ = IF$(x, 1.5, 'low', 'equal', 'high')", "END", "x + y = 3", "x * y = 2", "CALL M(x : s$)"}, "s$", "low"},
  };
  for (const Case& c : cases) {
    Solve(c.lines);
    ASSERT_EQ(ErrorNo, 0) << c.what << ": " << Message();
    VariableHndl v = Var(c.name);
    ASSERT_NE(v, nullptr) << c.what;
    EXPECT_EQ(PooledString(static_cast<Integer>(v->Value)), c.value) << c.what;
  }
}

// Each term of a SUM or PRODUCT is one whole summand or factor, whatever
// operators it holds itself.
TEST_F(BlocksAndLoopsTest, SumAndProductTermsAreWholeSummandsAndFactors) {
  const struct {
    const char* line;
    double value;
  } cases[] = {
      {"p = PRODUCT(1 - 1/m^2, m=2,10)", 0.55},
      {"p = PRODUCT(1 + 1/k, k=1,9)", 10},
      {"p = PRODUCT(-k, k=1,3)", -6},
      {"p = 2^PRODUCT(k - 1/2, k=1,2)", std::pow(2.0, 0.75)},
      {"p = SUM(-k, k=1,4)", -10},
      {"p = SUM(k - 1, k=1,3)*SUM(1 + k, k=1,2)", 15},
      {"p = PRODUCT(k, k=1,4)", 24},
  };
  for (const auto& c : cases) {
    Solve({c.line});
    ASSERT_EQ(ErrorNo, 0) << c.line << ": " << Message();
    EXPECT_NEAR(Value("p"), c.value, 1e-12) << c.line;
  }
  // The same inside a function.
  Solve({"FUNCTION f(a)", "f := a*PRODUCT(1 - 1/m^2, m=2,10)", "END", "p = f(2)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_NEAR(Value("p"), 1.1, 1e-12);
}

// Limits below zero, however they are written, and the negative index value
// taken as one operand where the term uses it.
TEST_F(BlocksAndLoopsTest, LoopLimitsMayBeNegative) {
  const struct {
    std::vector<std::string> lines;
    const char* name;
    double value;
  } cases[] = {
      {{"p = SUM(k^2, k=-3,3)"}, "p", 28},
      {{"p = SUM(2^k, k=-2,2)"}, "p", 7.75},
      {{"p = PRODUCT(k+4, k=-3,-1)"}, "p", 6},
      {{"p = SUM(k^2, k=(-3),3)"}, "p", 28},
      {{"p = SUM(k^2, k=0-3,3)"}, "p", 28},
      {{"p = SUM(k^2, k = -3 , 3)"}, "p", 28},
      {{"N = -3", "p = SUM(k^2, k=N,3)"}, "p", 28},
      {{"N = 3", "p = SUM(k^3, k=-N,-1)"}, "p", -36},
      {{"p = SUM(k, k=-5,-5)*SUM(-k, k=-2,-1)"}, "p", -15},
      {{"FUNCTION f(a)", "f := a*SUM(k^2, k=-2,1)", "END", "p = f(2)"}, "p", 12},
      {{"DUPLICATE i=-2,2", "x[i+3] = i^2", "END", "p = SUM(x[j], j=1,5)"}, "p", 10},
      {{"N = -1", "DUPLICATE i=N-1,1", "y[i+3] = 2^i", "END", "p = y[1] + y[2] + y[3] + y[4]"}, "p", 3.75},
      {{"DUPLICATE i=-2,-1", "z[3-i] = i", "END", "p = z[4] + 10*z[5]"}, "p", -21},
      {{"x[1..3] = [1, 2, 4]", "p = SUM(x[k+4]*k, k=-3,-1)"}, "p", -11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    Solve(c.lines);
    ASSERT_EQ(ErrorNo, 0) << Message();
    EXPECT_NEAR(Value(c.name), c.value, 1e-12);
  }
  // An index below an array's range is still an error.
  Solve({"x[1..3] = [1, 2, 3]", "p = SUM(x[k], k=-1,3)"});
  EXPECT_NE(ErrorNo, 0);
}

}  // namespace

namespace {

TEST_F(BlocksAndLoopsTest, RecompiledModuleCallKeepsOneBindingSection) {
  const std::vector<std::string> model = {"MODULE sq(y : z)", "z = y^2", "END", "CALL sq(a : b)", "a + b = 6"};
  for (int compile = 0; compile < 2; ++compile) {
    Solve(model);
    ASSERT_EQ(ErrorNo, 0) << Message();
    EXPECT_NEAR(Value("b"), 4, 1e-7);
    Integer sections = 0;
    for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
      sections += static_cast<Integer>(std::count(e->PolArray.begin(), e->PolArray.end(), CodeBindingStart));
    EXPECT_EQ(sections, 1) << "compile " << compile;
  }
}

TEST_F(BlocksAndLoopsTest, InstanceNamesCutToOneCopyAreAnError) {
  Check({"MODULE M(abcdefghijklmnopqrstuvwxyz12 : abcdefghijklmnopqrstuvwxyz34)",
         "abcdefghijklmnopqrstuvwxyz34 = 2*abcdefghijklmnopqrstuvwxyz12", "END", "CALL M(1 : q)"});
  EXPECT_EQ(ErrorNo, 18) << Message();
  EXPECT_NE(Message().find("@1\\1.abcdefghijklmnopqrstuvwxy"), std::string::npos) << Message();
}

TEST_F(BlocksAndLoopsTest, CallsWithoutColonFollowTheHeader) {
  Solve({"SUBPROGRAM S(a, b)", "b = 3*a", "END", "MODULE M(a, b)", "b = 5*a", "END", "CALL S(2, x)", "CALL M(2, y)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_NEAR(Value("x"), 6, 1e-9);
  EXPECT_NEAR(Value("y"), 10, 1e-9);
}

}  // namespace


namespace {

// A fin written with DUPLICATE: the expanded equations form one system that
// the solver satisfies, each equation in its place.
TEST_F(BlocksAndLoopsTest, DuplicateFinIsOneSolvedSystem) {
  Solve({"N = 10", "m2 = 0.04", "Tinf = 20", "T[0] = 100", "DUPLICATE i=1,N",
         "T[i-1] - 2*T[i] + T[i+1] = m2*(T[i] - Tinf)", "END", "T[N+1] = T[N]"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  auto t = [](int i) { return Value("T[" + std::to_string(i) + "]"); };
  for (int i = 1; i <= 10; ++i)
    EXPECT_NEAR(t(i - 1) - 2 * t(i) + t(i + 1), 0.04 * (t(i) - 20), 1e-9) << i;
  EXPECT_LT(t(10), t(1));
  EXPECT_GT(t(10), 20);
  EXPECT_EQ(MainEquations(), 15);
}

}  // namespace

namespace {

// A subprogram that fails is the block of the report; the caller's routine
// number and step vector come back all the same.
TEST_F(BlocksAndLoopsTest, FailingSubprogramStaysCurrentForTheReport) {
  Solve({"SUBPROGRAM S(c : x)", "x = ln(c)", "END", "CALL S(q : y)", "q = -1 + 0*y"});
  EXPECT_GT(ErrorNo, 0);
  EXPECT_EQ(CurrentBlock, Block("S"));
  EXPECT_EQ(EvalFunctionNo, 0);
  EXPECT_EQ(StepVector, nullptr);
}

// A subprogram of two rows that does not converge: its caller's block is
// tried again without convergence enhancement, and that retry is of the
// caller's block with the caller's step vector, not of the subprogram left
// current by its failure.
TEST_F(BlocksAndLoopsTest, RetryAfterAFailingSubprogramIteratesTheCallersBlock) {
  Solve({"SUBPROGRAM S(a : b)", "b = c^2 + 1", "c^2 = -a - b", "END", "CALL S(2 : y)"});
  // The question of the report (show the Computational Flow window?) is
  // answered with cancel here.
  EXPECT_EQ(ErrorNo, 58) << Message();
  EXPECT_EQ(CurrentBlock, Block("S"));
  EXPECT_EQ(StepVector, nullptr);
  EXPECT_EQ(MainBlock->RowStop, 1);
  // Called by the first try and again by the retry of the caller's block.
  EXPECT_EQ(Block("S")->NCalls, 2);
}

}  // namespace

namespace {

// The error number after every subprogram call, ahead of the hook installed.
std::vector<Integer> CallErrors;
void (*HeldCallHook)() = nullptr;
void RecordCallError() {
  CallErrors.push_back(ErrorNo);
  if (HeldCallHook) HeldCallHook();
}

// A function that calls a subprogram, in an equation solved while the model
// compiles: the subprogram is solved there too, timed from the compile (the
// clock has run for long before it), and the main program stays the block
// the later statements go to.
TEST_F(BlocksAndLoopsTest, SubprogramSolvedWhileCompilingKeepsTheMainProgram) {
  SetTickSource([] { return Cardinal{900000000}; });
  CalcStartTick = 0;
  CallErrors.clear();
  HeldCallHook = BlockCallTableHook;
  BlockCallTableHook = RecordCallError;
  Solve({"FUNCTION h(u)", "CALL root(u : v)", "h := v", "END", "MODULE sq(y : z)", "z = y^2", "END",
         "SUBPROGRAM root(c : x)", "x^2 = c", "END", "CALL sq(a : b)", "a + b = 6", "CALL root(2 : r)",
         "hh = h(9)", "N = 5", "DUPLICATE i=1,N", "xx[i] = i^2", "END", "s = SUM(xx[i], i=1,N)"});
  BlockCallTableHook = HeldCallHook;
  ASSERT_EQ(ErrorNo, 0) << Message();
  ASSERT_FALSE(CallErrors.empty());
  EXPECT_EQ(std::count_if(CallErrors.begin(), CallErrors.end(), [](Integer n) { return n > 0; }), 0);
  EXPECT_NEAR(Value("a"), 2, 1e-5);
  EXPECT_NEAR(Value("b"), 4, 1e-5);
  EXPECT_NEAR(Value("r"), 1.41421356, 1e-7);
  EXPECT_NEAR(Value("hh"), 3, 1e-5);
  EXPECT_NEAR(Value("s"), 55, 1e-5);
  EXPECT_EQ(Block("ROOT")->NEqns, 1);
  // hh and every expanded equation were solved by themselves while compiling.
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e; e = e->NextEqn)
    if (e->PEqn.find("hh=") != std::string::npos || e->PEqn.rfind("xx[", 0) == 0)
      EXPECT_LT(e->Block, 0) << e->PEqn;
}

// A subprogram that fails in an equation solved while the model compiles:
// the error is the solver's to report later, and the block being compiled
// stays current for the statements that follow.
TEST_F(BlocksAndLoopsTest, SubprogramFailingWhileCompilingKeepsTheMainProgram) {
  Check({"SUBPROGRAM S(c : x)", "x = ln(c)", "END", "FUNCTION h(u)", "CALL S(u : v)", "h := v", "END",
         "y = h(-1)"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EquationRecHndl call = MainBlock->FirstEqnHndl;
  ASSERT_TRUE(call && call->OneUnknown && call->CallsFunction);
  CompileOnly = false;
  SolveProducedEquation(call);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_FALSE(call->Skip);
  EXPECT_GE(Block("S")->NCalls, 1);
}

}  // namespace

// A CALL whose parentheses never close is refused as unmatched, whatever ends
// its lines (the last line with or without an end), and the compile frees
// what the call made before it stopped.
TEST_F(BlocksAndLoopsTest, ACallLeftOpenIsUnmatchedUnderEveryLineEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no argument", {"MODULE M(a)", "END", "CALL M("}},
      {"a line after it", {"MODULE M(a)", "END", "CALL M(", "x = 1"}},
      {"arguments", {"MODULE M(a, b)", "a = b", "END", "CALL M(3, w"}},
      {"inputs and outputs", {"MODULE M(a : b)", "b = a", "END", "CALL M(3 : w"}},
  };
  for (const LineEnd& end : LineEnds) {
    for (const Case& c : cases) {
      for (bool lastEnded : {false, true}) {
        SCOPED_TRACE(std::string(end.What) + ", " + c.what + (lastEnded ? ", last line ended" : ""));
        std::string text;
        for (std::size_t k = 0; k < c.lines.size(); ++k)
          text += c.lines[k] + (k + 1 < c.lines.size() || lastEnded ? end.End : "");
        CompileText(text);
        EXPECT_EQ(ErrorNo, UnmatchedParenthesesError) << Message();
        ClearErrorState();
      }
    }
  }
}
