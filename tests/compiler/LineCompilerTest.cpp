/*
 * Checks what one line of text turns into: the postfix code, constants and units of its record,
 * the variables it settles, the error it ends in and the counts it leaves in the block. The
 * fixture starts a model for each test and gives the compiler an environment that collects
 * warnings. Tests feed lines through CompileOneLine, or through CompileLine and CompileEquation
 * where positions or labels matter, then read the record and globals such as ErrorNo and
 * MainBlock. Lines compiled in one model see each other's variables, so independent cases begin
 * with NewModel. After EnterFunction, names are locals of F.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/ConstantTableEnvironment.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"

namespace {

using Code = PostfixElements;

class LineEnvironment : public ConstantTableEnvironment {
 public:
  // A single entry, so G# has index 0: the number that follows -7 in the expected code. Its value
  // and units are what a variable set to G# must take over.
  LineEnvironment() : ConstantTableEnvironment({{"G#", 9.81L, "m/s^2"}}) {}
};

class LineCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    // Tests change SameCase, BoldKeywords and AllowEqual in this global. The whole record is kept
    // here and put back in TearDown, or the settings would leak into the next test.
    keptFormat_ = ActiveFormatInfo;
    CompilePassNo = 2;
    TableRunNo = 0;
  }
  void TearDown() override {
    ActiveFormatInfo = keptFormat_;
    // An editor installed by a test is a local of that test and already destroyed here, and env_
    // goes with the fixture, so both pointers are dropped before the model ends.
    SetEquationEditor(nullptr);
    SetCompileEnvironment(nullptr);
    TableRunNo = 0;
    EndCompilerModel();
  }

  // A new empty model.
  void NewModel() {
    CreateMainBlock();
    // The current record belongs to the model being replaced; the first line of the new one must
    // not be chained to it.
    CurrentEqnHndl = nullptr;
    env_.Warnings.clear();
    ClearErrorState();
  }

  // text compiled alone in a new model; nil, with the failure reported, when
  // it does not compile.
  EquationRecHndl CompileAlone(const std::string& text) {
    NewModel();
    EquationRecHndl e = CompileOneLine(text);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    return ErrorNo == 0 ? e : nullptr;
  }

  Integer Var(const std::string& name) { return FindVariable(name); }
  // The reference is to the live record in the current block, so a test can hold it and watch what
  // a later line does to it, as with v2 and its bounds.
  VariableRec& Variable(const std::string& name) {
    Integer v = FindVariable(name);
    EXPECT_GT(v, 0) << name;
    return *CurrentBlock->Variable[v];
  }

  // A user function F whose own result is its first local.
  void EnterFunction() {
    EnterUserFunctionF();
    CurrentEqnHndl = nullptr;
  }
  // Compares upper-case names, so the case used by a test does not matter. Entry 1 of the table is
  // F; the result is nil when the line made no such local.
  ParRec* Local(const std::string& name) {
    for (ParRec* p = FunctionTable[1]->FirstParHndl; p != nullptr; p = p->next)
      if (p->UCName == UpperCaseName(name)) return p;
    return nullptr;
  }

  LineEnvironment env_;
  FormatInfoRec keptFormat_;
};

// In the expected code -2 announces a variable, -1 the next constant and -7 an entry of the
// constant table. Operators follow their operands: 5 adds, 6 subtracts, 8 multiplies, 9 divides,
// 10 changes the sign, 11 raises to a power and 7 closes the equation. So "a = b+c*d^2" takes d^2
// first, then multiplies by c, then adds b. No index follows -1, so constants must be stored in
// the order in which the code uses them.
TEST_F(LineCompilerTest, TextBecomesPostfixCode) {
  // In "-b^2" the power comes before the sign, giving -(b^2). A computed subscript is rounded, 7/2
  // = 3.5 to X[4], whereas the literal X[1.5] is refused with error 14 further down.
  struct Case {
    std::string text;
    std::initializer_list<CodeItem> code;
    std::vector<Extended> constants;
  } cases[] = {
      {"a = b+c*d^2", {-2, "a", -2, "b", -2, "c", -2, "d", -1, 11, 8, 5, 7}, {2}},
      // (2^3)^2: the second power waits until the first is done.
      {"a = 2^3^2", {-2, "a", -1, -1, 11, -1, 11, 7}, {2, 3, 2}},
      {"a = -b^2", {-2, "a", -2, "b", -1, 11, 10, 7}, {2}},
      {"a = 2*(-b)", {-2, "a", -1, -2, "b", 10, 8, 7}, {2}},
      {"a-b = c/d*e", {-2, "a", -2, "b", 6, -2, "c", -2, "d", 9, -2, "e", 8, 7}, {}},
      {"x = (2+3)[m]", {-2, "x", -1, -1, 5, -1, 8, 7}, {2, 3, 1}},
      {"x = (y)*z", {-2, "x", -2, "y", -2, "z", 8, 7}, {}},
      {"q = LOOP# + TABLERUN#", {-2, "q", -9, -6, 5, 7}, {}},
      {"r = g#*t", {-2, "r", -7, 0, -2, "t", 8, 7}, {}},
      // The subscript is reduced to its value: the variable is X[6].
      {"y = X[2*3] + X[7/2]", {-2, "y", -2, "X[6]", -2, "X[4]", 5, 7}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EquationRecHndl e = CompileAlone(c.text);
    ASSERT_NE(e, nullptr);
    // The names in c.code are looked up only now, after the compile has created the variables they
    // stand for.
    EXPECT_EQ(CodeOf(e), ExpectedCode(c.code));
    EXPECT_EQ(std::vector<Extended>(e->ConArray.begin(), e->ConArray.end()), c.constants);
    // No line in the table is a plain constant assignment, so each one counts as an equation and
    // is left to the solver.
    EXPECT_EQ(MainBlock->NEqns, 1);
    EXPECT_FALSE(e->Skip);
  }
  // The units of a parenthesised group go to its factor 1.
  NewModel();
  EquationRecHndl e = CompileOneLine("x = (2+3)[m]");
  // The array covers all three constants although only the added 1 has units; 2 and 3 hold 0,
  // which stands for none.
  ASSERT_EQ(e->ConUnitsArray.size(), 3u);
  EXPECT_EQ(e->ConUnitsArray[0], 0);
  EXPECT_EQ(PooledString(e->ConUnitsArray[2]), "m");
}

// A model of twelve thousand short lines would otherwise hold more room than
// code: a compiled line keeps what its code and constants take, give or take
// less than 64 bytes, and the counts still match the arrays.
TEST_F(LineCompilerTest, CompiledLineKeepsNoMoreRoomThanItsCodeTakes) {
  const std::string lines[] = {
      "X[12] = X[11]*1.001 + 0.5/12",
      "y = 1",
      "a = b + c*(2 + 3*d) - 4/e + 5^f",
      "(T[1] - 2*T[2] + T[3])*1.437601E+10 = 4*(25*(T[2] - 300) + 4.5362992E-8*(T[2]^4 - 8.1E9))",
      "(400 - 2*T[1] + T[2])*1.437601E+10 = 4*(25*(T[1] - 300) + 4.5362992E-8*(T[1]^4 - 8.1E9))",
      "z = 1 [m] + 2 [m] + 3 [m] + 4 [m] + 5 [m] + 6 [m] + 7 [m] + 8 [m] + 9 [m]",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EquationRecHndl e = CompileAlone(line);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->PolArray.size(), static_cast<std::size_t>(e->NPols));
    EXPECT_EQ(e->ConArray.size(), static_cast<std::size_t>(e->NCons));
    EXPECT_TRUE(e->ConUnitsArray.empty() || e->ConUnitsArray.size() == e->ConArray.size());
    // The spare room is measured in bytes, not entries: with a four-byte Integer, up to 15 unused
    // codes pass and 16 do not.
    EXPECT_LT((e->PolArray.capacity() - e->PolArray.size()) * sizeof(Integer), 64u);
    EXPECT_LT((e->ConArray.capacity() - e->ConArray.size()) * sizeof(Extended), 64u);
    EXPECT_LE(e->ConUnitsArray.capacity(), e->ConArray.capacity());
  }
}

// A line keeps units only from its first constant with units on; before it
// and in a line without any, every constant reads as having none.
TEST_F(LineCompilerTest, UnitsAreKeptOnlyForLinesThatHaveThem) {
  struct Case {
    std::string text;
    std::vector<std::string> units;  // per constant, "" for none
    std::size_t kept;                // entries held
  };
  // The number kept is either 0 or the full count of constants. In "1 + 2 + 3 [kg] + 4" the units
  // first appear at the third constant, so two empty entries go in before it and one follows for
  // the 4, which makes four.
  const std::vector<Case> cases = {
      {"y = 2*x + 3", {"", ""}, 0},
      {"y = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10", std::vector<std::string>(10, ""), 0},
      {"y = 2 [m] + 3", {"m", ""}, 2},
      {"y = 1 + 2 + 3 [kg] + 4", {"", "", "kg", ""}, 4},
      {"y = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 [m]", {"", "", "", "", "", "", "", "", "m"}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EquationRecHndl e = CompileAlone(c.text);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->ConArray.size(), c.units.size());
    EXPECT_EQ(e->ConUnitsArray.size(), c.kept);
    // An empty array could still hold memory; a capacity of 0 shows that the line pays nothing for
    // units it does not have.
    if (c.kept == 0) EXPECT_EQ(e->ConUnitsArray.capacity(), 0u);
    for (std::size_t k = 0; k < c.units.size(); ++k)
      EXPECT_EQ(UnitsOfConstant(*e, k), c.units[k].empty() ? 0 : InternString(c.units[k])) << k;
  }
}

// A sign directly after an operator is refused, so "a = b*-c" gives error 3, while "a = 2*(-b)" in
// the first test compiles. Each line gets a new model, which keeps variables left by one failure
// from changing the outcome of the next.
TEST_F(LineCompilerTest, BadLinesEndInTheirErrors) {
  struct Case {
    std::string text;
    Integer error;
  } cases[] = {
      {"a = b*-c", 3},
      {"a = x^-2", 3},
      {"a = 2/-3", 3},
      {"x = y -", 3},
      {"x = (a+b)(c)", 3},
      {"x = (a+b", 1},
      {"x = y = z", 13},
      {"x+y", 12},
      {"x y = 2", 9},
      {"IF x THEN y", 244},
      {"x = a:b", 85},
      {"x = 'abc", 343},
      {"X[1.5] = 1", 14},
      {"X[2-] = 1", 3},
      {"X[2]b = 1", 14},
      {"x = Foo(2)", 378},
      {"x = $y", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NewModel();
    CompileOneLine(c.text);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
  }
}

// The two signs cancel, so the code holds no operator besides the closing 7. The "~" put before
// the stored text keeps the record from being reused, and that is what makes the warning return on
// a recompile.
TEST_F(LineCompilerTest, DoubleMinusIsCompiledAsPlusWithAWarningEveryTime) {
  EquationRecHndl e = CompileOneLine("x = --y");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CodeOf(e), ExpectedCode({-2, "x", -2, "y", 7}));
  ASSERT_EQ(env_.Warnings.size(), 1u);
  EXPECT_EQ(env_.Warnings[0].rfind("The two sequential negative signs have been replaced with a plus sign in", 0), 0u)
      << env_.Warnings[0];
  // The warning quotes the line with its blanks removed.
  EXPECT_NE(env_.Warnings[0].find("x=--y"), std::string::npos) << env_.Warnings[0];
  EXPECT_EQ(e->PEqn.substr(0, 1), "~");
}

// Both words write the same variable, 1 for HIDE and 0 for SHOW. A subscript moves behind the
// suffix, so "g[2].show" sets G.HIDE[2].
TEST_F(LineCompilerTest, HideAndShowShorthand) {
  CompileOneLine("G1.HIDE");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("G1.HIDE").Value, 1);
  CompileOneLine("g[2].show");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("G.HIDE[2]").Value, 0);
}

// A variable set to a plain constant needs no solver. The compiler stores value and units at once,
// marks the variable InUseKnown and the record Skip, and counts neither an equation nor a variable
// reference.
TEST_F(LineCompilerTest, ConstantEquationSettlesItsVariable) {
  EquationRecHndl e = CompileOneLine("X = 5 [m]");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CodeOf(e), ExpectedCode({-2, "X", -1, 7}));
  ASSERT_EQ(e->NCons, 1);
  EXPECT_EQ(e->ConUnitsArray[0], InternString("m"));
  VariableRec& x = Variable("X");
  EXPECT_EQ(x.Value, 5);
  EXPECT_EQ(x.InUse, InUseKnown);
  EXPECT_EQ(x.Units, "m");
  EXPECT_FALSE(x.AutoSetUnits);
  EXPECT_TRUE(e->Skip);
  EXPECT_EQ(e->Block, -32766);
  EXPECT_EQ(e->Res, 0);
  EXPECT_EQ(e->RelRes, 0);
  EXPECT_EQ(MainBlock->NEqns, 0);
  EXPECT_EQ(MainBlock->NVarRefNo, 0);

  // X is already known, so a second setting is an error. The record is still made and counted, but
  // the first value must survive.
  EquationRecHndl second = CompileOneLine("X = 6");
  EXPECT_EQ(ErrorNo, 310);
  EXPECT_EQ(ErrorArgs[1], "X");
  EXPECT_FALSE(second->Skip);
  EXPECT_EQ(x.Value, 5);
  EXPECT_EQ(MainBlock->NEqns, 1);
}

// A leading sign is folded into the value, and an entry of the constant table or TABLERUN# settles
// its variable just as a number does. The value of TABLERUN# holds for the current run only, which
// TableRunDependent records.
TEST_F(LineCompilerTest, ConstantFormsThatSettleAndThoseThatDoNot) {
  CompileOneLine("Y = -2.5 [kPa]");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("Y").Value, -2.5L);
  EXPECT_EQ(Variable("Y").Units, "kPa");

  EquationRecHndl e = CompileOneLine("Z = g#");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CodeOf(e), ExpectedCode({-2, "Z", -7, 0, 7}));
  EXPECT_EQ(Variable("Z").Value, 9.81L);
  EXPECT_EQ(Variable("Z").Units, "m/s^2");
  EXPECT_TRUE(e->Skip);

  TableRunNo = 3;
  CompileOneLine("T = TABLERUN#");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("T").Value, 3);
  EXPECT_TRUE(TableRunDependent);

  // A string set to a string constant, and anything with an operator, waits
  // for the solver.
  for (const char* text : {"S$ = 'abc'", "W = 2*3", "V = U"}) {
    SCOPED_TRACE(text);
    e = CompileOneLine(text);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_FALSE(e->Skip);
  }
  // Y, Z and T were settled and add nothing; the count comes from the three lines of the loop.
  EXPECT_EQ(MainBlock->NEqns, 3);
}

TEST_F(LineCompilerTest, IntegrationVariableCannotBeSetAndBoundsFollowTheirVariables) {
  // This line exists to create t, so that there is a variable number to enter as the integration
  // variable.
  CompileOneLine("q = t + 1");
  MainBlock->NEqnIntegralVars = 1;
  MainBlock->IntegralInfo[1].VarNo = Var("t");
  CompileOneLine("t = 0");
  EXPECT_EQ(ErrorNo, 309);
  EXPECT_EQ(ErrorArgs[1], "t");

  CompileOneLine("Lo = 2");
  CompileOneLine("Hi = 7");
  // Mentions v2 without setting it, so that its record exists before the bounds are linked to Lo
  // and Hi.
  CompileOneLine("p = v2 + 1");
  ClearErrorState();
  VariableRec& v = Variable("v2");
  v.LowerVarNo = static_cast<SmallInt>(Var("Lo"));
  v.UpperVarNo = static_cast<SmallInt>(Var("Hi"));
  // Lo and Hi are already settled at 2 and 7, so compiling this line also copies these values into
  // the Lower and Upper of v2.
  CompileOneLine("v2 = 5");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(v.Lower, 2);
  EXPECT_EQ(v.Upper, 7);
  EXPECT_EQ(v.Value, 5);
}

// The range is expanded into one assignment per element, each with its own record and text. All
// three are constant assignments and are settled at once, which is why three records leave NEqns
// at 0.
TEST_F(LineCompilerTest, ArrayRangeAssignmentCompilesOneEquationPerElement) {
  CompileOneLine("X[1..3] = [1, 2, 3]");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("X[1]").Value, 1);
  EXPECT_EQ(Variable("X[2]").Value, 2);
  EXPECT_EQ(Variable("X[3]").Value, 3);
  Integer records = 0;
  for (EquationRecHndl e = MainBlock->FirstEqnHndl; e != nullptr; e = e->NextEqn) {
    ++records;
    EXPECT_EQ(e->PEqn.find(".."), std::string::npos) << e->PEqn;
  }
  EXPECT_EQ(records, 3);
  EXPECT_EQ(MainBlock->NEqns, 0);

  NewModel();
  CompileOneLine("X[1..3] = [1, 2]");
  EXPECT_EQ(ErrorNo, 751);
  // The first argument is the number of elements in the range, the third the number of values
  // given.
  EXPECT_EQ(ErrorArgs[1], "3");
  EXPECT_EQ(ErrorArgs[3], "2");
  // The shortfall is found before any element is compiled: none is left
  // settled for a later pass to find set twice.
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);

  NewModel();
  // A surplus is milder than a shortfall: the first three values are used, the fourth is dropped
  // and a single warning is given.
  CompileOneLine("X[1..3] = [1, 2, 3, 4]");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("X[3]").Value, 3);
  EXPECT_EQ(env_.Warnings.size(), 1u);
}

TEST_F(LineCompilerTest, VariableBeyondTheBlockLimitIs70) {
  for (Integer i = 1; i <= MaxVarsLimit; ++i) AddVariable("V" + std::to_string(i));
  ASSERT_EQ(MainBlock->NVars, MaxVarsLimit);
  ClearErrorState();
  // V1 exists already, so NewOne is the only name asking for a new entry. It must be refused
  // without raising the count.
  CompileOneLine("V1 = NewOne + 1");
  EXPECT_EQ(ErrorNo, 70);
  EXPECT_EQ(ErrorArgs[1], "12000");
  EXPECT_EQ(MainBlock->NVars, MaxVarsLimit);
}

// Only the pointers can tell whether a record was made, because "a = 1" is settled and NEqns would
// be 0 either way.
TEST_F(LineCompilerTest, EmptyLineMakesNoRecord) {
  CompileOneLine("a = 1");
  EquationRecHndl before = CurrentEqnHndl;
  CompileOneLine("    ");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentEqnHndl, before);
  EXPECT_EQ(before->NextEqn, nullptr);
  EXPECT_EQ(MainBlock->NEqns, 0);
}

// The line fails with error 15, so this covers the way out through an error. If the flag were lost
// there, the lines after it would no longer be split into real and imaginary parts.
TEST_F(LineCompilerTest, CallLineKeepsTheComplexMode) {
  MainBlock->doComplex = true;
  CompileOneLine("  CALL nowhere(1: x)");
  EXPECT_EQ(ErrorNo, 15);
  EXPECT_TRUE(MainBlock->doComplex);
}

// The stored constant is changed by hand to 42, a value the text cannot yield, so finding it again
// proves that the record was taken over and not translated anew.
TEST_F(LineCompilerTest, UnchangedTextReusesItsRecord) {
  CompileOneLine("a = b + 1");
  CompileOneLine("X = 5");
  CompileOneLine("y = --z");
  // What a recompile starts from: the chain becomes the reuse list and the
  // variables are no longer in use.
  MainBlock->FirstEqnHndl->ConArray.Edit()[0] = 42;  // shows that it was not translated again
  ReuseList = MainBlock->FirstEqnHndl;
  MainBlock->FirstEqnHndl = MainBlock->LastEqnHndl = nullptr;
  CurrentEqnHndl = nullptr;
  MainBlock->NEqns = 0;
  MainBlock->NVarRefNo = 0;
  MainBlock->NAlphaVar = 0;
  for (Integer v = 1; v <= MainBlock->NVars; ++v) MainBlock->Variable[v]->InUse = 0;

  EquationRecHndl e = CompileOneLine("a = b + 1");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(e->ConArray[0], 42);
  EXPECT_EQ(CodeOf(e), ExpectedCode({-2, "a", -2, "b", -1, 5, 7}));
  // The code is reused but the reference numbers are handed out again in order of appearance: a
  // gets 1 and b gets 2.
  EXPECT_EQ(Variable("a").InUse, 1);
  EXPECT_EQ(Variable("b").InUse, 2);

  // The constant pass still runs on a reused record.
  e = CompileOneLine("X = 5");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Variable("X").InUse, InUseKnown);
  EXPECT_TRUE(e->Skip);
  // Only "a = b + 1" counts, since X was settled again.
  EXPECT_EQ(MainBlock->NEqns, 1);

  // A record marked "~" is compiled afresh and stays in the list.
  env_.Warnings.clear();
  CompileOneLine("y = --z");
  EXPECT_EQ(env_.Warnings.size(), 1u);
  ASSERT_NE(ReuseList, nullptr);
  EXPECT_EQ(ReuseList->PEqn.substr(0, 1), "~");
}

// IsSingleUnknownEquation takes no argument and judges the line compiled last, so each check has
// to follow its line directly. With a settled at 1, "b = a + 2" leaves b alone.
TEST_F(LineCompilerTest, SingleUnknown) {
  CompileOneLine("a = 1");
  CompileOneLine("b = a + 2");
  EXPECT_TRUE(IsSingleUnknownEquation());
  CompileOneLine("c = b + d");
  EXPECT_FALSE(IsSingleUnknownEquation());
  CompileOneLine("q = a*q^2");
  EXPECT_FALSE(IsSingleUnknownEquation());  // one unknown, twice
  Variable("b").SetExtra(&VariableExtrasRec::CommonVarNo, 1);
  CompileOneLine("e = b + a");
  EXPECT_FALSE(IsSingleUnknownEquation());
}

// "a = 1" settles a, so b is the only unknown of the next line and is solved during the compile: 1
// + 2 = 3. The tolerance allows for a value that comes from the solver.
TEST_F(LineCompilerTest, SubprogramEquationWithOneUnknownGoesToTheSolver) {
  BlockRec* sub = FindOrAddBlock("Sub1");
  sub->isSubProgram = true;
  // Block and module number are switched together, so that the lines put their variables into the
  // subprogram.
  CurrentBlock = sub;
  CurrentModuleNo = sub->Tag;
  CompileOneLine("a = 1");
  EquationRecHndl e = CompileOneLine("b = a + 2");
  ASSERT_EQ(ErrorNo, 0);
  // Solved at once: its one unknown is known from here on.
  EXPECT_TRUE(e->OneUnknown);
  Integer b = FindVariable("B");
  ASSERT_GT(b, 0);
  EXPECT_NEAR(static_cast<double>(sub->Variable[b]->Value), 3.0, 1e-9);
  EXPECT_FALSE(SecondPassRequested);
  CurrentBlock = MainBlock;
}

// The second argument of CompileLine is the line's position in the whole text, counted from 1.
// "Abc = 1" takes 7 characters and the return is the 8th, so the second line starts at 9. GetLine
// counts from 0.
TEST_F(LineCompilerTest, NamesTakeTheSpellingOfTheirVariable) {
  ActiveFormatInfo.SameCase = true;
  TMemoryEditorText editor("Abc = 1\rq = abc + x*abc");
  SetEquationEditor(&editor);
  std::string first = "Abc = 1";
  CompileLine(first, 1, 0, 1);
  std::string second = "q = abc + x*abc";
  CompileLine(second, 9, 0, 2);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(editor.GetLine(1), "q = Abc + x*Abc");
}

// ---- statements of functions and procedures ----------------------------------------------

TEST_F(LineCompilerTest, ReturnAndGoto) {
  EnterFunction();
  EXPECT_EQ(CodeOf(CompileOneLine("RETURN")), (Code{-4, 32766}));
  EXPECT_EQ(CodeOf(CompileOneLine("return")), (Code{-4, 32766}));
  EXPECT_EQ(CodeOf(CompileOneLine("GOTO 10")), (Code{-4, 10}));
  EXPECT_EQ(MainBlock->NEqns, 0);

  ActiveFormatInfo.BoldKeywords = 2;
  TMemoryEditorText editor("y := 1\rgoto 32766");
  SetEquationEditor(&editor);
  std::string text = "goto 32766";
  CompileLine(text, 8, 0, 2);
  EXPECT_EQ(CodeOf(CurrentEqnHndl), (Code{-4, 32766}));
  EXPECT_EQ(editor.GetLine(1), "GOTO 32766");
  SetEquationEditor(nullptr);

  struct Case {
    std::string text;
    Integer help;
  } bad[] = {{"GOTO 0", 324}, {"GOTO 32767", 324}, {"GOTO 10x", 0}, {"GOTO 123456", 0}, {"GOTO 10 20", 0}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.text);
    // A value no case expects, so that a help context of 0 must have been written by the compiler.
    ErrorHelpContext = 999;
    EquationRecHndl e = CompileOneLine(c.text);
    EXPECT_EQ(ErrorNo, 87);
    EXPECT_EQ(ErrorHelpContext, c.help);
    EXPECT_EQ(e->NPols, 0);
  }
}

// Inside a function "=" is accepted as an assignment only when AllowEqual is on or a library is
// loading; otherwise it ends in error 88. Locals appear in the code as -3 and their ParVarNo, so
// the expected code is built from the records found by Local.
TEST_F(LineCompilerTest, AssignmentsInFunctions) {
  EnterFunction();
  ActiveFormatInfo.AllowEqual = false;
  CompileOneLine("x = a + b");
  EXPECT_EQ(ErrorNo, 88);
  EXPECT_EQ(ErrorHelpContext, 210);

  EquationRecHndl e = CompileOneLine("x := a + b");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(Local("x"), nullptr);
  EXPECT_EQ(CodeOf(e), (Code{-3, Local("x")->ParVarNo, -3, Local("a")->ParVarNo, -3, Local("b")->ParVarNo, 5, 7}));
  // A quoted ":=" is text, not the assignment.
  e = CompileOneLine("s$ := 'a:=b'");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(e->NStrs, 1);
  EXPECT_EQ(PooledString(e->StrArray[0]), "a:=b");

  LibraryLoading = true;
  CompileOneLine("x = a - b");
  LibraryLoading = false;
  EXPECT_EQ(ErrorNo, 0);
  ActiveFormatInfo.AllowEqual = true;
  CompileOneLine("x = a * b");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(MainBlock->NEqns, 0);

  // The left side must be a variable.
  CompileOneLine("2x := 1");
  EXPECT_EQ(ErrorNo, 33);
  EXPECT_EQ(ErrorHelpContext, 147);
}

// A local set to a constant takes value and units while it is compiled, and InUse -1 marks it as
// such.
TEST_F(LineCompilerTest, LocalConstantsTakeValueAndUnits) {
  EnterFunction();
  CompileOneLine("y := 5 [m]");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Local("y")->Value, 5);
  EXPECT_EQ(Local("y")->InUse, -1);
  EXPECT_EQ(Local("y")->Units, "m");
  CompileOneLine("z := -2");
  EXPECT_EQ(Local("z")->Value, -2);
  CompileOneLine("w := g#");
  EXPECT_EQ(Local("w")->Units, "m/s^2");

  PendingCommentUnits = "kJ";
  PendingCommentUnitsLine = 7;
  CompileOneLine("u := y*2", 7);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Local("u")->Units, "kJ");
  EXPECT_EQ(PendingCommentUnitsLine, 0);
  EXPECT_NE(Local("u")->InUse, -1);

  CompileOnly = true;
  CompileOneLine("F := u");
  EXPECT_TRUE(FunctionTable[1]->NameAssigned);
}

TEST_F(LineCompilerTest, StatementLabels) {
  EnterFunction();
  std::string text = "20: x := 1";
  CompileEquation(text, 1, 0, false, 1);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentEqnHndl->Extras().EqnLabel, 20);
  EXPECT_EQ(Local("x")->Value, 1);

  text = "30:";
  CompileEquation(text, 1, 0, false, 2);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentEqnHndl->Extras().EqnLabel, 30);
  EXPECT_EQ(CurrentEqnHndl->NPols, 0);

  // The highest label allowed before a statement depends on the state: 31000 is refused when typed
  // but accepted when generated, and with RepeatCount at 2, 30002 passes and 30003 does not. A
  // label standing alone may be larger, as 99999 shows. Zero and a number too long for an Integer
  // are refused, the latter even when generated.
  struct Case {
    std::string text;
    bool generated;
    Integer repeats;
    Integer label;  // 0: error 86
  } cases[] = {
      {"31000:x:=1", false, 0, 0},        {"31000:x:=1", true, 0, 31000},
      {"30002:x:=1", false, 2, 30002},    {"30003:x:=1", false, 2, 0},
      {"99999:", false, 0, 99999},        {"0:x:=1", false, 0, 0},
      {"99999999999999:x:=1", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GeneratedLabelFlag = c.generated;
    RepeatCount = c.repeats;
    ErrorHelpContext = 0;
    text = c.text;
    CompileEquation(text, 1, 0, false, 3);
    if (c.label == 0) {
      EXPECT_EQ(ErrorNo, 86);
      EXPECT_EQ(ErrorHelpContext, 324);
    } else {
      EXPECT_EQ(ErrorNo, 0);
      EXPECT_EQ(CurrentEqnHndl->Extras().EqnLabel, c.label);
    }
  }

  // The statement after a label is kept whole, however long.
  GeneratedLabelFlag = false;
  // Each step appends the length reached so far, giving 1+1+3+5+7+9+11+14 and so on, up to 401
  // characters with 111 numbers.
  std::string longRight = "1";
  while (longRight.size() < 400) longRight += "+" + std::to_string(longRight.size());
  text = "40:x:=" + longRight;
  CompileEquation(text, 1, 0, false, 4);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentEqnHndl->Extras().EqnLabel, 40);
  EXPECT_EQ(CurrentEqnHndl->PolArray[CurrentEqnHndl->NPols - 1], 7);
  EXPECT_GT(CurrentEqnHndl->NCons, 60);
}

// In complex mode X becomes the pair X_r and X_i, and the constant is not settled but left as an
// equation for the solver.
TEST_F(LineCompilerTest, ComplexConstantGivesBothPartsItsUnits) {
  MainBlock->doComplex = true;
  EquationRecHndl e = CompileOneLine("X = 5 [V]");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CodeOf(e), ExpectedCode({-2, "X_r", -12, "X_i", -1, 7}));
  EXPECT_EQ(Variable("X_r").Units, "V");
  EXPECT_EQ(Variable("X_i").Units, "V");
  EXPECT_FALSE(e->Skip);
}

TEST_F(LineCompilerTest, DetachedExpressionIsNeitherCountedNorSettled) {
  DetachedExpression = true;
  EquationRecHndl e = CompileOneLine("X = 5");
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(MainBlock->NEqns, 0);
  EXPECT_FALSE(e->Skip);
  EXPECT_NE(Variable("X").Value, 5);
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  DetachedExpression = false;
  // A detached record belongs to its caller.
  CurrentEqnHndl = LastDetachedEqn = nullptr;
  // The globals were cleared first so that neither is left pointing at the freed record.
  DisposeEquation(e);
}

// Of the calls tried on the left, only the Lookup forms pass. The long name has 31 characters and
// is refused. Brackets and a function on the right side must not disturb the check.
TEST_F(LineCompilerTest, LeftSideOfStatements) {
  EnterFunction();
  struct Case {
    std::string text;
    Integer error;
  } cases[] = {
      {"y=1", 0},
      {"Lookup(1,2)=3", 0},
      {"LOOKUP$(1,2)=3", 0},
      {"Foo(1,2)=3", 33},
      {"2y=1", 33},
      {"y+z=1", 33},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345=1", 33},
      {"X[1..3]=[1,2,3]", 0},
      {"y=LookupColName$('t',1)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorState();
    std::string text = c.text;
    CheckLabelAndLeftSide(text, false);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.error == 33) { EXPECT_EQ(ErrorHelpContext, 147); }
    // A condition has no left side to check.
    ClearErrorState();
    CheckLabelAndLeftSide(text, true);
    EXPECT_EQ(ErrorNo, 0);
  }
}

}  // namespace
