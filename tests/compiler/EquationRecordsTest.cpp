/*
 * Exercises the step that gives every statement its equation record, the blank clean-up of the
 * line before it, and the integer evaluation of loop limits. A record is either new or taken from
 * ReuseList when the text is unchanged, and it then joins the chain of the current block, function
 * or macro. The code under test reads its context from globals such as CurrentBlock,
 * CurrentFunctionNo, StatementStart and the table-run flags, so the tests set these first and the
 * fixture rebuilds the model around each one. Errors are reported through ErrorNo and its
 * arguments, which loops over cases clear before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/EquationRecords.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"

namespace {

// Constants and Parametric-table cells the tests decide.
class TestEnvironment : public TCompileEnvironment {
 public:
  // Knows one constant, in either letter case; other names go to the base class, which reports
  // NotSetValue for a name it cannot find.
  Extended FindConstant(std::string_view name, std::string& unitText) override {
    unitText.clear();
    if (UpperCaseName(name) == "K#") return 6.2L;
    return TCompileEnvironment::FindConstant(name, unitText);
  }
  // Records which cell was asked for, so a test can check variable and row, and answers with
  // cellValue. NotSetValue plays the empty cell and makes the result false.
  Boolean ParametricCell(Integer varNo, Integer row, Extended& value) override {
    cellVar = varNo;
    cellRow = row;
    value = cellValue;
    return value != NotSetValue;
  }
  Extended cellValue = NotSetValue;
  Integer cellVar = 0, cellRow = 0;
};

class EquationRecordsTest : public ::testing::Test {
 protected:
  // The environment goes in last, once the model and the service state are fresh.
  void SetUp() override {
    StartCompilerModel(false);
    ResetServiceState();
    ActiveFormatInfo = FormatInfoRec{};
    CreateStringPool();
    SetCompileEnvironment(&env);
  }
  // The environment is a member of the fixture, so the global pointer to it is dropped first.
  // Macro and detached records hang from no block and are therefore freed here by hand.
  void TearDown() override {
    SetCompileEnvironment(nullptr);
    DisposeEquationChain(MacroExprHead);
    delete LastDetachedEqn;
    EndCompilerModel();
    ResetServiceState();
  }
  static VariableRec& Var(Integer n) { return *CurrentBlock->Variable[static_cast<std::size_t>(n)]; }
  // The number of a newly added variable equals the block's count after the addition, so the name
  // must not exist yet. Being marked known and having a value is what lets a loop limit read it.
  static Integer FixedVariable(const char* name, Extended value) {
    AddVariable(name);
    Integer n = CurrentBlock->NVars;
    Var(n).InUse = InUseKnown;
    Var(n).Value = value;
    return n;
  }
  // A record as the previous compile left it, put at the end of ReuseList.
  static EquationRecHndl Previous(const std::string& text, std::vector<Integer> code) {
    // NPols has to match the length of the code. Skip starts as true so that a test can see reuse
    // clear it.
    auto* e = new EquationRec;
    e->PEqn = text;
    e->PolArray = code;
    e->NPols = static_cast<Integer>(code.size());
    e->Skip = true;
    // Walks the links themselves rather than the records, so an empty list and a filled one are
    // extended by the same assignment.
    EquationRecHndl* slot = &ReuseList;
    while (*slot) slot = &(*slot)->NextEqn;
    *slot = e;
    return e;
  }
  TestEnvironment env;
};

// ---- records -----------------------------------------------------------------------

TEST_F(EquationRecordsTest, NewRecordsChainIntoTheBlockWithTheirPlace) {
  // These globals feed the fields checked below: the statement limits become SelBeg and SelEnd, a
  // text on the exclusion list turns DoCheckUnits off for that record, and ShowWarnings decides
  // DoWarning.
  StatementStart = 11;
  StatementStop = 19;
  UnitCheckExcludedTexts = {"y=2"};
  ActiveFormatInfo.ShowWarnings = false;
  // False means that a new record was made; true would mean one was reused.
  EXPECT_FALSE(NewEquationRecord("x=1", 3));
  EquationRecHndl first = CurrentEqnHndl;
  EXPECT_FALSE(NewEquationRecord("y=2", 4));
  EquationRecHndl second = CurrentEqnHndl;

  EXPECT_EQ(MainBlock->FirstEqnHndl, first);
  EXPECT_EQ(first->NextEqn, second);
  EXPECT_EQ(MainBlock->LastEqnHndl, second);
  EXPECT_EQ(first->LineNo, 3);
  EXPECT_EQ(first->SelBeg, 11);
  EXPECT_EQ(first->SelEnd, 19);
  EXPECT_TRUE(first->DoCheckUnits);
  EXPECT_FALSE(second->DoCheckUnits);
  EXPECT_FALSE(first->DoWarning);
  EXPECT_TRUE(first->OneUnknown);
  EXPECT_EQ(first->Res, NotSetValue);
  // The text passed in is not stored in a new record; here it served the comparison with the
  // exclusion list.
  EXPECT_EQ(first->PEqn, "");
  EXPECT_TRUE(MainHasEquations);
}

TEST_F(EquationRecordsTest, SubprogramRecordsAreNotSingleUnknownAndMarkTheBlock) {
  BlockRec* sub = FindOrAddBlock("SUB");
  sub->isSubProgram = true;
  CurrentBlock = sub;
  CurrentModuleNo = sub->Tag;
  // Passes into the EHide flag of records made while it is set.
  CompilingHiddenText = true;
  NewEquationRecord("a=b", 1);
  EXPECT_FALSE(CurrentEqnHndl->OneUnknown);
  EXPECT_TRUE(CurrentEqnHndl->EHide);
  EXPECT_TRUE(sub->ProcessedFirstEqn);
  EXPECT_EQ(sub->FirstEqnHndl, CurrentEqnHndl);
  EXPECT_FALSE(MainHasEquations);
}

TEST_F(EquationRecordsTest, FunctionStatementsChainIntoTheFunction) {
  auto* f = new FunctionRec;
  f->Name = "F";
  FunctionTable[1] = f;
  // A function number other than 0 sends the records into the function's chain, and the block's
  // FirstEqnHndl stays null.
  CurrentFunctionNo = 1;
  NewEquationRecord("F=1", 2);
  EquationRecHndl first = CurrentEqnHndl;
  NewEquationRecord("F=2", 3);
  EXPECT_EQ(f->FirstEqnHndl, first);
  EXPECT_EQ(first->NextEqn, CurrentEqnHndl);
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  MainBlock->LastEqnHndl = nullptr;  // the function owns its chain
}

TEST_F(EquationRecordsTest, DetachedRecordsStayOutOfTheBlock) {
  DetachedExpression = true;
  // Text and code would qualify for reuse, so the false result below comes from DetachedExpression
  // alone.
  Previous("x=1", {-2, 1, -1, 7});
  EXPECT_FALSE(NewEquationRecord("x=1", 1));  // never reused either
  EXPECT_EQ(LastDetachedEqn, CurrentEqnHndl);
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);

  // With a macro running, detached records form a chain of their own: the head stays on the first
  // one while the tail moves to the newest.
  MacroRunning = true;
  NewEquationRecord("a=1", 1);
  EquationRecHndl a = CurrentEqnHndl;
  NewEquationRecord("b=1", 1);
  EXPECT_EQ(MacroExprHead, a);
  EXPECT_EQ(a->NextEqn, CurrentEqnHndl);
  EXPECT_EQ(MacroExprTail, CurrentEqnHndl);
}

TEST_F(EquationRecordsTest, UnchangedTextReusesItsRecordAndRegistersItsVariables) {
  for (const char* name : {"X", "Y", "Z"}) AddVariable(name);
  // z = x + y: the variables in the order of the code.
  Previous("q=1", {-2, 1, -1, 7});
  // In the code, -2 is followed by a variable number. Reading 3, 1, 2 from it gives the reference
  // order z, x, y that is expected below, without compiling the text again.
  EquationRecHndl old = Previous("(z)=(x+y)", {-2, 3, -2, 1, -2, 2, 5, 7});
  old->NCons = 0;
  auto* integral = new IntegralRec;
  integral->VarNo = 2;
  old->FirstIntegral = integral;
  old->EditExtras().GoToHndl = old;
  StatementStart = 40;
  MainBlock->NEqns = 0;

  EXPECT_TRUE(NewEquationRecord("(z)=(x+y)", 8));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentEqnHndl, old);
  EXPECT_FALSE(old->Skip);
  EXPECT_EQ(old->LineNo, 8);
  EXPECT_EQ(old->SelBeg, 40);
  // A jump target points into the previous compile's records, so it must not survive reuse.
  EXPECT_EQ(old->Extras().GoToHndl, nullptr);
  EXPECT_EQ(old->NextEqn, nullptr);
  EXPECT_EQ(VarRefOrder(), (std::vector<Integer>{3, 1, 2}));
  EXPECT_EQ(Var(3).InUse, 1);
  EXPECT_EQ(MainBlock->FirstEqnHndl, old);
  // The match was second in the list. It is unlinked and its predecessor stays behind, properly
  // terminated, for later statements.
  ASSERT_NE(ReuseList, nullptr);
  EXPECT_EQ(ReuseList->PEqn, "q=1");
  EXPECT_EQ(ReuseList->NextEqn, nullptr);
}

// What the user did to a line in the Formatted window and its label stay
// with its record from compile to compile; the links into the previous
// compile and the warning count do not. A line compiled afresh has none.
TEST_F(EquationRecordsTest, ReuseKeepsTheExtrasOfTheLineButNotItsLinks) {
  AddVariable("X");
  EquationRecHndl old = Previous("x=1", {-2, 1, -1, 7});
  EquationExtrasRec& x = old->EditExtras();
  x.OffsetX = 12;
  x.OffsetY = -3;
  x.FormatEqnSelected = true;
  x.FormatEqnRect = TRect{1, 2, 30, 40};
  x.EqnLabel = 20;
  x.CountUseWarning = 5;
  x.GoToHndl = old;
  x.TestHndl = new TestInfoRec;
  MainBlock->NEqns = 0;

  EXPECT_TRUE(NewEquationRecord("x=1", 2));
  ASSERT_EQ(CurrentEqnHndl, old);
  // The same extras object stays attached, so the reference x remains valid for the checks that
  // follow.
  ASSERT_EQ(old->ExtrasIfAny(), &x);
  EXPECT_EQ(x.OffsetX, 12);
  EXPECT_EQ(x.OffsetY, -3);
  EXPECT_TRUE(x.FormatEqnSelected);
  EXPECT_EQ(x.FormatEqnRect, (TRect{1, 2, 30, 40}));
  EXPECT_EQ(x.EqnLabel, 20);
  EXPECT_EQ(x.CountUseWarning, 0);
  EXPECT_EQ(x.GoToHndl, nullptr);
  EXPECT_EQ(x.TestHndl, nullptr);

  EXPECT_FALSE(NewEquationRecord("y=2", 3));
  ASSERT_NE(CurrentEqnHndl, old);
  // Extras are optional: a fresh record has none until EditExtras is called.
  EXPECT_EQ(CurrentEqnHndl->ExtrasIfAny(), nullptr);
}

TEST_F(EquationRecordsTest, ReuseStopsAtTheBindingSectionAndSkipsOperands) {
  for (const char* name : {"A", "B", "C"}) AddVariable(name);
  // a named constant, then b, then a binding section naming c.
  Previous("a=b", {-2, 1, -7, 0, -2, 2, 7, -21, -2, 3});
  // The walk registers variable 1, steps over -7 together with its operand, registers variable 2
  // and stops at -21. The -2, 3 behind it is never reached, so C keeps InUse 0.
  EXPECT_TRUE(NewEquationRecord("a=b", 1));
  EXPECT_EQ(VarRefOrder(), (std::vector<Integer>{1, 2}));
  EXPECT_EQ(Var(3).InUse, 0);
}

TEST_F(EquationRecordsTest, RecordsThatMustBeCompiledAfreshAreNeverReused) {
  Previous("~x=1", {-2, 1, -1, 7});
  Previous("y=1", {-2, 1, -1, 7});
  // A stored text that starts with a tilde matches neither itself nor the same text without the
  // tilde.
  EXPECT_FALSE(NewEquationRecord("~x=1", 1));
  EXPECT_FALSE(NewEquationRecord("x=1", 1));
  ReuseOff = true;
  EXPECT_FALSE(NewEquationRecord("y=1", 1));
  // A refused reuse leaves the list as it was, with y=1 still in second place.
  EXPECT_EQ(ReuseList->NextEqn->PEqn, "y=1");
}

TEST_F(EquationRecordsTest, ReusedStatementThatAssignsTheResultMarksTheFunction) {
  auto* f = new FunctionRec;
  f->Name = "F";
  FunctionTable[1] = f;
  CurrentFunctionNo = 1;
  // Code -3 is followed by a parameter number, and number 0 is the function's own result. Finding
  // -3, 0 on reuse sets NameAssigned, and as parameters are no block variables, NVarRefNo stays 0.
  Previous("F=2*x", {-3, 0, -1, -3, 1, 8, 7});
  EXPECT_TRUE(NewEquationRecord("F=2*x", 1));
  EXPECT_TRUE(f->NameAssigned);
  EXPECT_EQ(f->FirstEqnHndl, CurrentEqnHndl);
  EXPECT_EQ(MainBlock->NVarRefNo, 0);
  MainBlock->LastEqnHndl = nullptr;
}

TEST_F(EquationRecordsTest, TildeIsPrefixedOnce) {
  EquationRec e;
  e.PEqn = "x=1";
  PrefixEquationTilde(&e);
  PrefixEquationTilde(&e);
  EXPECT_EQ(e.PEqn, "~x=1");
  std::string longText(300, 'a');
  e.PEqn = longText;
  PrefixEquationTilde(&e);
  EXPECT_EQ(e.PEqn, "~" + longText);  // the text is never cut
  EquationRec empty;
  PrefixEquationTilde(&empty);
  // An empty text stays empty instead of becoming a lone tilde, and a null record is accepted.
  EXPECT_EQ(empty.PEqn, "");
  PrefixEquationTilde(nullptr);
}

// ---- line clean-up --------------------------------------------------------------------

TEST_F(EquationRecordsTest, CleaningRemovesBlanksAndMarksSubscripts) {
  const std::string B = "\xB7";
  // Outside brackets blanks and control characters vanish; inside them a run of blanks shrinks to
  // one mark, and quoted text is left alone. Character A0 is no blank and stays. startShift is the
  // number of leading blanks removed: two of them move StatementStart from 10 to 12, so it still
  // points at the first character of the statement.
  struct Case { const char* line; std::string expected; Integer startShift; } cases[] = {
      {"  x = a + b ", "x=a+b", 2},
      {"x\r = 1\x01", "x=1", 0},
      {"s$ = 'a  b' ", "s$='a  b'", 0},
      {"s$ = 'see [a b]'", "s$='see [a b]'", 0},
      {"x = y[ i  + 1 ]", "x=y[" + B + "i" + B + "+" + B + "1" + B + "]", 0},
      {"x = y[1, 2] + z[ k ]", "x=y[1," + B + "2]+z[" + B + "k" + B + "]", 0},
      {"x = a\xA0" "b", "x=a\xA0" "b", 0},
      // Long runs without blanks and blanks at every place in eight.
      {"alpha_beta_gamma  =  delta_epsilon +   zeta_eta_theta_iota*(kappa)  ", "alpha_beta_gamma=delta_epsilon+zeta_eta_theta_iota*(kappa)", 0},
      {" a = b +c -  d* e/ f ^g  *( h ) ", "a=b+c-d*e/f^g*(h)", 1},
      {"(T[11988] - 2*T[11989] + T[11990])*1.437601E+10 = 4*(25*(T[11989] - 300))", "(T[11988]-2*T[11989]+T[11990])*1.437601E+10=4*(25*(T[11989]-300))", 0},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    // The call advances this global, so it is set back for each case.
    StatementStart = 10;
    std::string line = c.line;
    PrepareEquationText(line);
    EXPECT_EQ(ErrorNo, 0) << c.line;
    EXPECT_EQ(line, c.expected) << c.line;
    EXPECT_EQ(StatementStart, 10 + c.startShift) << c.line;
  }
}

TEST_F(EquationRecordsTest, BlankBetweenNamesIsASyntaxError) {
  // The line keeps the blanks from the offending one on.
  struct Case { const char* line; Integer error, help; const char* left; Integer startShift; } cases[] = {
      {"x = a b", 9, 0, "x=a b", 0},
      {"x = 2 3", 9, 0, "x=2 3", 0},
      {"  x = a b  + 1", 9, 0, "x=a b  + 1", 2},
      {"IF a b", 244, 150, "IF a b", 0},
      {"if x = a b", 244, 150, "if x = a b", 0},
      {" if(x) = a b", 244, 150, "if(x)=a b", 1},
      {"GOTO 10", 9, 0, "GOTO 10", 0},  // a label jump only exists in functions
      {"a_long_name_one = another_long_name two + 1", 9, 0, "a_long_name_one=another_long_name two + 1", 0},
  };
  // A blank is an error when it separates two operands, as in "a b". Text before it is already
  // compacted, while the rest, including later blanks, stays as typed. A line that begins with IF
  // reports 244 with help 150 instead of 9, even if the offending blank comes much later, as in
  // "if(x)=a b".
  for (const Case& c : cases) {
    ClearErrorState();
    // An arbitrary start value, so that an expected 0 proves the help context was written and not
    // just left alone.
    ErrorHelpContext = 77;
    StatementStart = 10;
    std::string line = c.line;
    PrepareEquationText(line);
    EXPECT_EQ(ErrorNo, c.error) << c.line;
    EXPECT_EQ(ErrorHelpContext, c.help) << c.line;
    EXPECT_EQ(line, c.left) << c.line;
    EXPECT_EQ(StatementStart, 10 + c.startShift) << c.line;
  }
}

TEST_F(EquationRecordsTest, FunctionGotoKeepsTheBlankBeforeItsLabel) {
  // The same text gives error 9 when no function is being compiled.
  CurrentFunctionNo = 1;
  std::string line = "goto 10";
  PrepareEquationText(line);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(line, "goto 10");
}

// In "3 <30" the blank stands before "<". As long as "<" is no delimiter, the blank separates two
// operands and fails with 9; in complex mode it is simply dropped.
TEST_F(EquationRecordsTest, ComplexModeMakesTheAngleMarkADelimiter) {
  std::string line = "z = 3 <30";
  PrepareEquationText(line);
  EXPECT_EQ(ErrorNo, 9);
  ClearErrorState();
  MainBlock->doComplex = true;
  line = "z = 3 <30";
  PrepareEquationText(line);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(line, "z=3<30");
}

// Within a convert call, a blank between two unit words becomes the mark, while blanks next to a
// comma or slash are dropped. The name has to match as a whole word in either case, so MYCONVERT
// gets the ordinary error.
TEST_F(EquationRecordsTest, ConvertUnitsOfTwoWordsKeepOneMark) {
  std::string line = "x = convert(kJ, kg m) * CONVERT(W, J / s)";
  PrepareEquationText(line);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(line, "x=convert(kJ,kg\xB7m)*CONVERT(W,J/s)");
  line = "y = MYCONVERT(a b)";
  PrepareEquationText(line);
  EXPECT_EQ(ErrorNo, 9);
}

// ---- loop limits ----------------------------------------------------------------------------

TEST_F(EquationRecordsTest, LimitArithmeticGroupsFromTheLeft) {
  // Equal operators group from the left, so 10-2-3 is 5 and not 11, and 100/10/2 is 5 and not 20.
  // Quotients are cut towards zero: 7/2 gives 3 and -7/2 gives -3. A sign may follow an operator,
  // as in 2*-3.
  struct Case { const char* text; Integer expected; } cases[] = {
      {"12", 12},         {"10-2-3", 5},     {"100/10/2", 5},  {"2+3*4", 14},
      {"(2+3)*4", 20},    {"-3+5", 2},       {"7/2", 3},       {"-7/2", -3},
      {"2*-3", -6},       {"10-2*2*2", 2},   {"(8-2)-(3-1)", 4}, {" 4 ", 4},
      {"20/(5-3)/2", 5},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    EXPECT_EQ(EvaluateLimitExpression(c.text), c.expected) << c.text;
    EXPECT_EQ(ErrorNo, 0) << c.text;
  }
}

TEST_F(EquationRecordsTest, LimitErrors) {
  // Failures here return -999 along with the error number. Division by zero reports 4 normally but
  // 58 during a table run, and 99999*99999 = 9999800001 is refused because it does not fit a
  // 32-bit integer.
  struct Case { const char* text; bool tableRun; Integer error, help; } cases[] = {
      {"5/0", false, 4, 0},
      {"5/(2-2)", true, 58, 0},
      {"1x", false, 2, 0},
      {"2.5", false, 2, 0},
      {"A$", false, 245, 190},
      {"", false, 2, 0},
      {"N[2", false, 227, 0},
      {"99999*99999", false, 2, 0},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    TableRunInProgress = c.tableRun;
    EXPECT_EQ(EvaluateLimitExpression(c.text), -999) << c.text;
    EXPECT_EQ(ErrorNo, c.error) << c.text;
    EXPECT_EQ(ErrorHelpContext, c.help) << c.text;
  }
}

TEST_F(EquationRecordsTest, LimitNamingAFixedVariableOrConstant) {
  FixedVariable("N", 4);
  AddVariable("Free");
  EXPECT_EQ(EvaluateLoopLimit("N", "N"), 4);
  EXPECT_EQ(EvaluateLoopLimit("n*2-1", "n*2-1"), 7);
  // The environment gives 6.2 for this constant, and the limit becomes the whole number 6.
  EXPECT_EQ(EvaluateLoopLimit("k#", "k#"), 6);
  EXPECT_EQ(ErrorNo, 0);

  // An unknown name and a variable without a fixed value both return -1 with error 227. Argument 1
  // is the name in upper case; argument 2 is the stored spelling if the variable exists, otherwise
  // a general phrase.
  EXPECT_EQ(EvaluateLoopLimit("m", "m"), -1);
  EXPECT_EQ(ErrorNo, 227);
  EXPECT_EQ(ErrorArgs[1], "M");
  EXPECT_EQ(ErrorArgs[2], "the variable");
  EXPECT_EQ(ErrorHelpContext, 102);

  ClearErrorState();
  EXPECT_EQ(EvaluateLoopLimit("free", "free"), -1);
  EXPECT_EQ(ErrorNo, 227);
  EXPECT_EQ(ErrorArgs[1], "FREE");
  EXPECT_EQ(ErrorArgs[2], "Free");

  ClearErrorState();
  EXPECT_EQ(EvaluateLoopLimit("Q#", "Q#"), -1);
  EXPECT_EQ(ErrorNo, 227);
}

TEST_F(EquationRecordsTest, LimitWithArithmeticSubscriptReadsThatElement) {
  FixedVariable("N[3]", 12);
  EXPECT_EQ(EvaluateLoopLimit("N[2+1]", "N[2+1]"), 12);
  EXPECT_EQ(ErrorNo, 0);
  FixedVariable("M[2,3]", 5);
  // Subscripts are evaluated before the lookup: 1+1 is 2, and N[1+2]/4 reads N[3] = 12 and gives
  // 3, so the element is M[2,3].
  EXPECT_EQ(EvaluateLoopLimit("M[1+1,N[1+2]/4]", "M"), 5);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(EquationRecordsTest, LimitNotKnownBeforeTheTableRun) {
  AddVariable("N");
  TableRunInProgress = true;
  // N exists but has neither a fixed value nor a table column. During a table run this gives the
  // separate error 900 and -999.
  EXPECT_EQ(EvaluateLoopLimit("N", "N"), -999);
  EXPECT_EQ(ErrorNo, 900);
  EXPECT_EQ(ErrorArgs[1], "Loop limit");
  EXPECT_EQ(ErrorText.str().rfind("Loop limit N cannot be determined at this time.", 0), 0u)
      << ErrorText.str();

  ClearErrorState();
  // The flags of this test add up. With MinMaxRunning also set, the same limit falls back to the
  // ordinary error 227.
  MinMaxRunning = true;
  EvaluateLoopLimit("N", "N");
  EXPECT_EQ(ErrorNo, 227);

  ClearErrorState();
  NewTableCompile = true;
  // While a new table is being compiled an undetermined limit yields 2 without an error, even
  // though the two earlier flags are still set.
  EXPECT_EQ(EvaluateLoopLimit("N", "N"), 2);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(EquationRecordsTest, LimitReadFromTheTableRow) {
  // X takes the first number, so N gets a different one and the check of cellVar can tell them
  // apart.
  AddVariable("X");
  Integer n = CurrentBlock->NVars + 1;
  AddVariable("N");
  TableRunInProgress = true;
  TableRunNo = 3;
  TableRunColumnVars = {n};
  env.cellValue = 6.6L;
  // N is a column of the running table, so its value comes from row TableRunNo, and 6.6 is rounded
  // to 7. TableRunDependent records that the result is tied to this row.
  EXPECT_EQ(EvaluateLoopLimit("N", "N"), 7);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(TableRunDependent);
  EXPECT_EQ(env.cellVar, n);
  EXPECT_EQ(env.cellRow, 3);

  // TABLERUN# stands for the current run: 3+1 is 4.
  EXPECT_EQ(EvaluateLoopLimit("TABLERUN#+1", "TABLERUN#+1"), 4);

  ClearErrorState();
  env.cellValue = NotSetValue;
  // An empty cell counts as no value and ends in the ordinary error.
  EXPECT_EQ(EvaluateLoopLimit("N", "N"), -1);
  EXPECT_EQ(ErrorNo, 227);
}

TEST_F(EquationRecordsTest, LimitInAModuleNamesTheModule) {
  BlockRec* module = FindOrAddBlock("Pump");
  CurrentBlock = module;
  AddVariable("N");
  // In a module the failure has its own number, 230, and argument 3 says which module the variable
  // belongs to.
  EXPECT_EQ(EvaluateLoopLimit("N", "N"), -999);
  EXPECT_EQ(ErrorNo, 230);
  EXPECT_EQ(ErrorArgs[2], "N");
  EXPECT_EQ(ErrorArgs[3], "Module Pump");
}

TEST_F(EquationRecordsTest, LimitInAFunctionReadsItsLocal) {
  auto* f = new FunctionRec;
  f->Name = "F";
  FunctionTable[1] = f;
  CurrentFunctionNo = 1;
  // The function's own name is entered first, so the head of the parameter list is F and the next
  // entry is n, which gets the value 5.
  FindOrAddParameter("F", 0);
  FindOrAddParameter("n", 0);
  FindOrAddParameter("u", 0);
  f->FirstParHndl->next->Value = 5;
  EXPECT_EQ(EvaluateLoopLimit("N+1", "N+1"), 6);
  EXPECT_EQ(ErrorNo, 0);

  // A local that exists without a value reports 667 and returns -999; a name that is no local at
  // all, like w below, reports 227 and returns -1.
  EXPECT_EQ(EvaluateLoopLimit("u", "u"), -999);
  EXPECT_EQ(ErrorNo, 667);
  EXPECT_EQ(ErrorHelpContext, 122);

  ClearErrorState();
  EXPECT_EQ(EvaluateLoopLimit("w", "w"), -1);
  EXPECT_EQ(ErrorNo, 227);
  EXPECT_EQ(ErrorArgs[1], "W");
}

}  // namespace

namespace {

// Blanks inside subscripts become one mark a run; quoted text, unclosed
// brackets and blanks outside keep theirs.
TEST(SubscriptBlanks, AreMarkedInsideBracketsOnly) {
  // Blanks and marks already present merge into one mark, so "1", two marks and "2" end with a
  // single mark between them. Nested brackets are handled in the same pass, and a bracket that
  // never closes leaves its blanks as they are.
  const std::string m = "\xB7";
  const struct {
    std::string in, out;
  } cases[] = {
      {"T[i-1] - 2*T[i] + T[i+1] = 0", "T[i-1] - 2*T[i] + T[i+1] = 0"},
      {"X[i + 1,  j] = Y[ 2 ]", "X[i" + m + "+" + m + "1," + m + "j] = Y[" + m + "2" + m + "]"},
      {"A[B[ 1 ] ] = 2", "A[B[" + m + "1" + m + "]" + m + "] = 2"},
      {"A['x y' 1] = 'a [ b ]'", "A['x y'" + m + "1] = 'a [ b ]'"},
      {"s$ = 'p [q r]' + T[ 1]", "s$ = 'p [q r]' + T[" + m + "1]"},
      {"A[1 = 2", "A[1 = 2"},
      {"A[1] = B[2 ", "A[1] = B[2 "},
      {"A[ " + m + " 1] = 0", "A[" + m + "1] = 0"},
      {"A[1" + m + m + "2] = B[3 " + m + "4]", "A[1" + m + "2] = B[3" + m + "4]"},
      {"no subscript = 1", "no subscript = 1"},
  };
  for (const auto& c : cases) {
    std::string line = c.in;
    // Blanks outside brackets survive this call, unlike in PrepareEquationText, which removes
    // them.
    MarkSubscriptBlanks(line);
    EXPECT_EQ(line, c.out) << c.in;
  }
}

}  // namespace
