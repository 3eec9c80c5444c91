/*
 * Exercises how the compiler reads names: evaluating subscripts, checking and re-casing names,
 * creating array elements and emitting operands. The tests pass text with 1-based positions, then
 * look at the rewritten text, the position handed back and the global error state. Most of the
 * behaviour hangs on globals such as CompilePassNo, DetachedExpression and TableRunNo, so a test
 * sets the mode first and calls the code after it. A pending error changes what a parse does,
 * which is why ClearErrorState stands between cases. The fixture supplies a fresh model with one
 * equation as the current one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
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

// A compile environment with one user constant and a Parametric table whose
// cells the test fills.
class TableEnvironment : public TCompileEnvironment {
 public:
  // N# is matched without regard to case and has no unit. Its value of 2.5 lies exactly between
  // two integers, so a subscript using it shows how halves are rounded. Other names go on to the
  // base class.
  Extended FindConstant(std::string_view name, std::string& unitText) override {
    unitText.clear();
    if (UpperCaseName(name) == "N#") return 2.5L;
    return TCompileEnvironment::FindConstant(name, unitText);
  }
  Boolean ParametricTableExists() override { return tableExists; }
  // Answers for one cell, the one at cellVar and cellRow. Elsewhere the value is NotSetValue and
  // the result false. At the matching cell the value is handed over even when cellEntered is
  // false, so a caller has to go by the result and not by the value.
  Boolean ParametricCell(Integer varNo, Integer row, Extended& value) override {
    value = NotSetValue;
    if (varNo != cellVar || row != cellRow) return false;
    value = cellValue;
    return cellEntered;
  }
  Boolean tableExists = false;
  Integer cellVar = 0, cellRow = 0;
  Extended cellValue = NotSetValue;
  Boolean cellEntered = false;
};

// Gives each test its own environment and a model whose main block holds a single equation. The
// fixture does not delete eqn itself; a test that takes it out of the chain disposes of it there.
class NamesTest : public ::testing::Test {
 protected:
  // The order matters: MainBlock is used only after StartCompilerModel, and the environment is
  // installed before a test can compile anything. The equation is first, last and current at once,
  // so emitted code lands in eqn->PolArray, where the operand tests read it.
  void SetUp() override {
    ResetServiceState();
    StartCompilerModel(false);
    CreateStringPool();
    ActiveFormatInfo.BoldFunctions = 0;
    ActiveFormatInfo.BoldKeywords = 0;
    ActiveFormatInfo.SameCase = false;
    SetCompileEnvironment(&env);
    eqn = new EquationRec;
    eqn->PEqn = "test";
    MainBlock->FirstEqnHndl = eqn;
    MainBlock->LastEqnHndl = eqn;
    CurrentEqnHndl = eqn;
  }
  // An editor set by a test is a local of the test body and is already gone here, so its pointer
  // is dropped before the model is taken down. The environment is a member of the fixture and is
  // detached for the same reason before it dies.
  void TearDown() override {
    SetEquationEditor(nullptr);
    SetCompileEnvironment(nullptr);
    EndCompilerModel();
    ResetServiceState();
  }

  // A variable of the main block whose value is fixed (as a constant
  // equation leaves it).
  Integer FixedVariable(const std::string& name, Extended value) {
    // InUseKnown together with Value lets the subscript code use the variable as a number: with i
    // fixed at 4, X[i+1] becomes X[5].
    Integer v = FindOrAddVariable(name, 1, 1);
    MainBlock->Variable[v]->InUse = InUseKnown;
    MainBlock->Variable[v]->Value = value;
    return v;
  }

  // Runs ParseSubscripts on the working text of "(name)=(1)" from its "[".
  std::string Parse(const std::string& name, Integer* endPos = nullptr, Boolean* hasName = nullptr) {
    // The name is wrapped the way the compiler's working text looks, ending in the \xC1 mark. The
    // position is 1-based, so for "(X[7])" find gives 2 and pos starts at 3, on the bracket. The
    // name must contain a "[".
    std::string text = "(" + name + ")=(1)\xC1";
    Integer pos = static_cast<Integer>(text.find('[')) + 1;
    Boolean has = false;
    ParseSubscripts(text, pos, has);
    if (endPos) *endPos = pos;
    if (hasName) *hasName = has;
    return text;
  }

  // A user function in slot 1 with its result and the given locals.
  FunctionRec* MakeFunction(const std::vector<std::pair<std::string, Extended>>& locals) {
    // Builds the parameter list by hand: the result has number 0 and the locals count from 1 in
    // the order given, so {K, J} become locals 1 and 2. Setting CurrentFunctionNo is what makes
    // later names resolve as locals of this function.
    auto* f = new FunctionRec;
    f->Name = "F";
    f->UCName = "F";
    f->FirstParHndl = new ParRec;
    InitParRec(*f->FirstParHndl, 1, 0, "F");  // the result
    // The tail holds the address of the last next link, so each new record is appended without a
    // special case for the first one.
    ParRecHndl* tail = &f->FirstParHndl->next;
    Integer n = 1;
    for (const auto& [name, value] : locals) {
      auto* p = new ParRec;
      InitParRec(*p, 1, n++, name);
      p->Value = value;
      *tail = p;
      tail = &p->next;
    }
    FunctionTable[1] = f;
    NFunctions = 1;
    CurrentFunctionNo = 1;
    return f;
  }

  TableEnvironment env;
  EquationRecHndl eqn = nullptr;
};

// ---- subscripts --------------------------------------------------------------------------

TEST_F(NamesTest, ConstantSubscriptsBecomeTheirIntegerValue) {
  // A successful parse writes the rounded integer back between the brackets, and a failing one
  // leaves the name as it was. Products bind first: 10-2*2*2 is 10-8 = 2, where plain
  // left-to-right work would give 32.
  struct Case {
    const char* name;
    const char* expected;  // the name as left in the text
    Integer error;
  } cases[] = {
      {"X[2*3]", "X[6]", 0},
      {"X[10-2*2*2]", "X[2]", 0},      // both products before the difference
      {"X[7/2]", "X[4]", 0},           // real division, rounded at the end
      {"X[5/2]", "X[2]", 0},           // a half goes to the even neighbour
      {"X[9/2-1]", "X[4]", 0},         // 3.5 -> 4
      {"X[7]", "X[7]", 0},
      {"X[-1]", "X[-1]", 0},           // the sign belongs to the number
      {"X[\xC0" "1]", "X[-1]", 0},     // the unary-minus mark too, written back
      {"X[1+1,3*3]", "X[2,9]", 0},
      {"X[12,3]", "X[12,3]", 0},
      {"X[\xB7" "2\xB7]", "X[2]", 0},  // blank marks vanish
      {"X[1.5]", "X[1.5]", 14},
      {"X[2-]", "X[2-]", 3},
      {"X[]", "X[]", 14},
      {"X[2+,1]", "X[2+,1]", 14},
      {"X[(2)]", "X[(2)]", 14},
      {"X[_2]", "X[_2]", 14},
      {"X[2/0]", "X[2/0]", 4},
      {"X[2\xC0" "1]", "X[2\xC0" "1]", 14},
      {"X[a$]", "X[a$]", 245},
  };
  for (const Case& c : cases) {
    // An error left by the previous case would stop the next parse right after its bracket, so the
    // state is cleared for each one.
    ClearErrorState();
    std::string text = Parse(c.name);
    EXPECT_EQ(ErrorNo, c.error) << c.name;
    // The search is for ")=" and not for ")", because a name such as X[(2)] contains a closing
    // parenthesis of its own.
    EXPECT_EQ(text.substr(1, text.find(")=") - 1), c.expected) << c.name;
    if (c.error == 14) {
      EXPECT_EQ(ErrorHelpContext, 4) << c.name;
    } else if (c.error == 245) {
      EXPECT_EQ(ErrorHelpContext, 190) << c.name;
    }
  }
}

// The end position refers to the rewritten text. In "(X[i+1])" the bracket closes at 7, but after
// the subscript shrinks to 5 it closes at 5. The name flag tells a subscript with a variable in it
// from pure arithmetic.
TEST_F(NamesTest, ParseSubscriptsEndsOnTheClosingBracketAndReportsNames) {
  FixedVariable("i", 4);
  Integer end = 0;
  Boolean hasName = false;
  std::string text = Parse("X[i+1]", &end, &hasName);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(text, "(X[5])=(1)\xC1");
  EXPECT_EQ(end, 5);
  EXPECT_TRUE(hasName);

  text = Parse("X[2*3]", &end, &hasName);
  EXPECT_EQ(text.substr(0, 6), "(X[6])");
  EXPECT_EQ(end, 5);
  EXPECT_FALSE(hasName);

  // Nested elements are read as names with their own subscripts.
  Integer y = FixedVariable("Y[2]", 3);
  // Y[2] is 3, so the product is 6. The inner bracket must not be taken for the end of the outer
  // subscript.
  text = Parse("X[Y[2]*2]");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(text.substr(0, 6), "(X[6])");
  (void)y;
}

// Literal subscripts stay as written and end on their own "]", short or
// long, alone or among others, and with an error already set the parse
// stops one past the "[".
TEST_F(NamesTest, LiteralSubscriptsStayAsWritten) {
  struct Case {
    const char* name;
    Integer end;  // position of the closing "]" in "(name)=(1)"
  } cases[] = {
      {"X[7]", 5}, {"X[007]", 7}, {"X[123456789]", 13}, {"X[1234567890]", 14}, {"X[12,3]", 8}, {"XY[40]", 7},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    Integer end = 0;
    // Starts as true so that the check below proves the parse resets it. X[007] keeps its zeros
    // here, although evaluating 007 gives 7, so the text is not written back from the value.
    Boolean hasName = true;
    const std::string text = Parse(c.name, &end, &hasName);
    EXPECT_EQ(ErrorNo, 0) << c.name;
    EXPECT_EQ(text, "(" + std::string(c.name) + ")=(1)\xC1") << c.name;
    EXPECT_EQ(end, c.end) << c.name;
    EXPECT_FALSE(hasName) << c.name;
  }

  ClearErrorState();
  // A pending error is returned unchanged, and the name flag is cleared even though the subscript
  // is not evaluated.
  SetError(12);
  std::string text = "(X[7])=(1)";
  Integer pos = 3;
  Boolean hasName = true;
  EXPECT_EQ(ParseSubscripts(text, pos, hasName), 12);
  EXPECT_EQ(pos, 4);
  EXPECT_FALSE(hasName);
  ClearErrorState();
}

// Without a closing bracket the scan has only the end of the text to stop it, so the position is
// checked against the size. A detached expression may keep an unknown name in its subscript, but a
// missing bracket is still error 14.
TEST_F(NamesTest, UnclosedOrDetachedSubscriptsNeverRunPastTheText) {
  std::string text = "X[2*3";
  Integer pos = 2;
  Boolean hasName = false;
  EXPECT_EQ(ParseSubscripts(text, pos, hasName), 14);
  EXPECT_LE(pos, static_cast<Integer>(text.size()));

  ClearErrorState();
  DetachedExpression = true;
  text = "(X[k+1])=(1)";
  pos = 3;
  EXPECT_EQ(ParseSubscripts(text, pos, hasName), 0);
  EXPECT_EQ(text, "(X[k+1])=(1)");  // left for the run-time lookup
  EXPECT_EQ(pos, 7);
  text = "X[k";
  pos = 2;
  EXPECT_EQ(ParseSubscripts(text, pos, hasName), 14);
}

TEST_F(NamesTest, MalformedSubscriptsEndInNumberedErrors) {
  // In pass 2 an unknown name inside a subscript is an error. In pass 1 it would be added as a
  // variable and the final check of NVars would not hold.
  CompilePassNo = 2;
  const char* names[] = {"X[[1]", "X[1..]", "X[..3]", "X[#]", "X[1e5]", "X[1;2]", "X[\xFF]",
                         "X[a(1)]", "X[1,]", "X[-]", "X[1..3", "X[\xC1]", "X[']", "X[2**3]"};
  for (const char* name : names) {
    ClearErrorState();
    Integer end = 0;
    std::string text = Parse(name, &end);
    EXPECT_GT(ErrorNo, 0) << name;
    EXPECT_GE(end, 1) << name;
    EXPECT_LE(end, static_cast<Integer>(text.size())) << name;
    ClearErrorState();
    // The same names go through the name check, which must also refuse them without adding
    // equations or variables.
    CheckVariableName(name);
    EXPECT_GT(ErrorNo, 0) << name;
  }
  EXPECT_EQ(MainBlock->FirstEqnHndl, eqn);
  EXPECT_EQ(MainBlock->NVars, 0);
}

// The text passed in is the whole equation, so removing blank marks has to stay within the
// brackets: the one before the 1 goes, the two in the units of CONVERT remain.
TEST_F(NamesTest, BlankMarksOutsideTheNameStay) {
  // A unit written as two words keeps its mark for CONVERT.
  std::string text = "(X[\xB7" "1])=(CONVERT(kJ/kg\xB7K,J/kg\xB7K))\xC1";
  Integer pos = 3;
  Boolean hasName = false;
  ParseSubscripts(text, pos, hasName);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(text, "(X[1])=(CONVERT(kJ/kg\xB7K,J/kg\xB7K))\xC1");
}

TEST_F(NamesTest, SubscriptVariablesByCompilePass) {
  Integer k = FindOrAddVariable("k", 1, 1);  // referenced, not fixed
  MainBlock->Variable[k]->HoldValue = 6;

  // Pass 1 defers what is not known yet and asks for a second pass.
  CompilePassNo = 1;
  // HoldValue is already 6 but is not used in pass 1. The subscript becomes -9990 without an
  // error, and the request for a second pass is what gets it resolved later.
  EXPECT_EQ(Parse("X[k]").substr(0, 10), "(X[-9990])");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(SecondPassRequested);

  // An unknown name is added in pass 1 and numbered into the placeholder.
  SecondPassRequested = false;
  Integer before = MainBlock->NVars;
  std::string text = Parse("X[m]");
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(MainBlock->NVars, before + 1);
  EXPECT_EQ(FindVariable("M"), before + 1);
  // With k as the only variable so far, m gets number 2 and the text reads (X[-9902]). The number
  // inside the subscript thus leads back to the variable.
  EXPECT_EQ(text.substr(0, text.find(')') + 1), "(X[" + std::to_string(-(9900 + before + 1)) + "])");
  EXPECT_TRUE(SecondPassRequested);

  // Pass 2: a value fixed by the first pass, else error 14.
  CompilePassNo = 2;
  // An Extra of -1 marks the variable as fixed by the first pass, and then HoldValue counts: X[k]
  // becomes X[6]. With Extra back at 0 the same HoldValue is ignored and the subscript is an
  // error.
  MainBlock->Variable[k]->Extra = -1;
  EXPECT_EQ(Parse("X[k]").substr(0, 6), "(X[6])");
  EXPECT_EQ(ErrorNo, 0);
  MainBlock->Variable[k]->Extra = 0;
  Parse("X[k]");
  EXPECT_EQ(ErrorNo, 14);
  EXPECT_EQ(ErrorHelpContext, 4);

  ClearErrorState();
  // Unlike pass 1, pass 2 does not add the unknown name to the block.
  Parse("X[nothere]");
  EXPECT_EQ(ErrorNo, 14);
  EXPECT_EQ(FindVariable("NOTHERE"), 0);
}

// The constant is rounded before it is multiplied: 2.5 goes to the even 2, and 2*2 is 4, whereas
// the unrounded product would be 5. The two numbers passed are the first and last character of the
// subscript, both inclusive.
TEST_F(NamesTest, NamedConstantsAndTableRunInSubscripts) {
  std::string text = "N#*2";
  EXPECT_EQ(EvaluateSubscript(text, 1, 4), 4);  // 2.5 rounds to 2
  EXPECT_EQ(ErrorNo, 0);

  TableRunNo = 3;
  text = "TABLERUN#+1";
  // Run 3 plus 1 gives 4. The result holds for this run only, which TableRunDependent records.
  EXPECT_EQ(EvaluateSubscript(text, 1, 11), 4);
  EXPECT_TRUE(TableRunDependent);

  // An unknown constant stays unknown: error 14, and no second pass for it.
  SecondPassRequested = false;
  text = "Q#";
  EXPECT_EQ(EvaluateSubscript(text, 1, 2), 0);
  EXPECT_EQ(ErrorNo, 14);
  EXPECT_EQ(ErrorHelpContext, 4);
  EXPECT_FALSE(SecondPassRequested);
}

TEST_F(NamesTest, EvaluateSubscriptEdgeCases) {
  struct Case {
    const char* text;
    Integer value, error;
  } cases[] = {
      {"1+2*3-4/2", 5, 0}, {"-3+1", -2, 0}, {"7/2*2", 7, 0}, {"1/0", 0, 4},
      {"2*", 0, 3},        {"2X", 0, 14},   {"(1)", 0, 14},  {"99999999999", 0, 14},
      {"12", 12, 0},       {"007", 7, 0},   {"999999999", 999999999, 0}, {"1234567890", 1234567890, 0},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    std::string text = c.text;
    EXPECT_EQ(EvaluateSubscript(text, 1, static_cast<Integer>(text.size())), c.value) << c.text;
    EXPECT_EQ(ErrorNo, c.error) << c.text;
  }
  ClearErrorState();
  // The last position lies before the first, which is how an empty subscript arrives.
  EXPECT_EQ(EvaluateSubscript("X[]", 3, 2), 0);
  EXPECT_EQ(ErrorNo, 14);

  // While a detached expression is compiled an unevaluable subscript is 1.
  ClearErrorState();
  FindOrAddVariable("zz", 1, 1);
  DetachedExpression = true;
  CompilePassNo = 2;
  EXPECT_EQ(EvaluateSubscript("zz", 1, 2), 1);
  EXPECT_EQ(ErrorNo, 0);
}

// Error 481 works as a signal here, not as a refusal: a value is returned along with it, 3 for K
// and 100 for J without a value. The caller sees from it that the element can only be found at run
// time.
TEST_F(NamesTest, LocalSubscriptOfAFunctionIsResolvedAtRunTime) {
  MakeFunction({{"K", 3}, {"J", ParNotSetValue}});
  std::string text = "K";
  EXPECT_EQ(EvaluateSubscript(text, 1, 1), 3);
  EXPECT_EQ(ErrorNo, 481);

  ClearErrorState();
  text = "J";
  EXPECT_EQ(EvaluateSubscript(text, 1, 1), 100);  // no value yet
  EXPECT_EQ(ErrorNo, 481);

  // The text keeps the subscript for the ARRAYELMT rewrite.
  ClearErrorState();
  Boolean hasName = false;
  text = Parse("X[k]", nullptr, &hasName);
  EXPECT_EQ(ErrorNo, 481);
  EXPECT_TRUE(hasName);
  EXPECT_EQ(text.substr(0, 6), "(X[k])");

  // A name that is no local is an illegal subscript.
  ClearErrorState();
  Parse("X[q]");
  EXPECT_EQ(ErrorNo, 14);
}

TEST_F(NamesTest, UnknownSubscriptInTableRunsAndAnalyses) {
  CompilePassNo = 2;
  Integer k = FindOrAddVariable("k", 1, 1);
  TableRunColumnVars = {k};

  // A table run reads the entered cell of the column.
  TableRunNo = 2;
  // The cell matches both the column variable and run 2, so the entered 7 becomes the subscript.
  env.cellVar = k;
  env.cellRow = 2;
  env.cellValue = 7;
  env.cellEntered = true;
  EXPECT_EQ(Parse("X[k]").substr(0, 6), "(X[7])");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(TableRunDependent);
  // The environment still hands out 7 but reports the cell as not entered, and the subscript must
  // follow the report.
  env.cellEntered = false;
  Parse("X[k]");
  EXPECT_EQ(ErrorNo, 14);
  // Ends the table run, so that the next blocks reach the branches for the analyses and not the
  // table lookup.
  TableRunNo = 0;

  // Uncertainty propagation asks for a constant (or blames AVERAGE).
  ClearErrorState();
  UncertaintyRunning = true;
  Parse("X[k]");
  EXPECT_EQ(ErrorNo, 661);
  EXPECT_EQ(ErrorArgs[1], "k");
  ClearErrorState();
  // The error depends on the text of the current equation: with average( in it the number is 660
  // instead of 661.
  eqn->PEqn = "y=average(X[k],2)";
  Parse("X[k]");
  EXPECT_EQ(ErrorNo, 660);
  UncertaintyRunning = false;

  // A compile-only pass of min/max: error 227 with the explanation kept.
  ClearErrorState();
  // CompileOnly stays on through the remaining blocks; only the mode beside it changes from one to
  // the next.
  CompileOnly = true;
  MinMaxRunning = true;
  Parse("X[k]");
  EXPECT_EQ(ErrorNo, 227);
  EXPECT_EQ(ErrorArgs[2], "k");
  EXPECT_NE(std::string(ErrorText.view()).find("Subscript k cannot be determined"), std::string::npos);

  // ... which the new-table compile accepts with a placeholder element.
  ClearErrorState();
  // The same unknown subscript now passes without an error. The element number is -990 minus the
  // variable number, so k as variable 1 gives X[-991].
  NewTableCompile = true;
  std::string text = Parse("X[k]");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(text.substr(0, text.find(')') + 1), "(X[" + std::to_string(-990 - k) + "])");
  NewTableCompile = false;
  MinMaxRunning = false;

  // A compile-only pass over a column of the table marks the equation for
  // recompiling and goes on.
  ClearErrorState();
  env.tableExists = true;
  text = Parse("X[k]");
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(text.substr(0, 7), "(X[-1])");
  EXPECT_EQ(eqn->PEqn.substr(0, 1), "~");
}

// ---- names ---------------------------------------------------------------------------------

TEST_F(NamesTest, CheckVariableNameAcceptsAndRejects) {
  // Length counts after the subscript is evaluated, with 30 as the limit. 27 letters plus [2*3]
  // are 32 characters as typed but 30 once it reads [6], so the name passes; 28 letters plus [12]
  // make 32 and fail. An illegal character is reported through ErrorArgs[1].
  struct Case {
    std::string name;
    Integer error;
    const char* arg;
  } cases[] = {
      {"", 0, ""},          {"@TEMP", 0, ""},     {"A$", 0, ""},
      {"x_1!%&~#.", 0, ""}, {"X[2*3]", 0, ""},    {std::string(30, 'A'), 0, ""},
      {"1X", 16, "1"},      {"A+B", 16, "+"},     {"a b", 16, " "},
      {"a{c}", 16, "{"},    {"_A", 16, "_"},      {std::string(31, 'A'), 18, ""},
      {"X[1..3]", 14, ""},  {"X[1.5]", 14, ""},   {std::string(27, 'A') + "[2*3]", 0, ""},
      {std::string(28, 'A') + "[12]", 18, ""},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    CheckVariableName(c.name);
    EXPECT_EQ(ErrorNo, c.error) << c.name;
    if (c.error == 16) {
      EXPECT_EQ(ErrorArgs[1], c.arg) << c.name;
      EXPECT_EQ(ErrorHelpContext, 2) << c.name;
    }
    if (c.error == 18) {
      EXPECT_EQ(ErrorArgs[1], "") << c.name;
    }
  }
  // The check never turns a name into an array assignment of the line.
  EXPECT_EQ(MainBlock->FirstEqnHndl, eqn);
}

// A word counts only with a delimiter or the edge of the text on both sides, compared without
// regard to case. In "max+x" the x at 3 belongs to max and fails, the one at 5 passes. Positions
// beyond the text give false.
TEST_F(NamesTest, WholeWordsAndTopLevelSeparators) {
  const std::string delims = DelimiterChars;
  struct Case {
    const char* word;
    const char* text;
    Integer pos;
    bool expected;
  } cases[] = {
      {"X", "X", 1, true},           {"x", "max+x", 5, true},    {"x", "max+x", 3, false},
      {"max", "max+x", 1, true},     {"ma", "max+x", 1, false},  {"X", "a=X[2]", 3, false},
      {"CONVERT", "y=convert(a,b)", 3, true}, {"i", "1..i", 4, true}, {"x", "ax", 2, false},
      {"x", "x", 2, false},          {"abc", "ab", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsWholeWordAt(c.word, c.text, c.pos, delims), c.expected) << c.word << " in " << c.text;

  // Commas inside parentheses or brackets are skipped, so in f(a,b),c the one at 7 is found. The
  // result is the nesting depth reached; a closing parenthesis without its opening one makes it
  // -1, and then no separator is reported.
  struct Sep {
    const char* text;
    Integer from, pos, depth;
    bool found;
  } seps[] = {
      {"x^2,x,0,1)", 1, 4, 0, true}, {"f(a,b),c", 1, 7, 0, true}, {"X[1,2],c", 1, 7, 0, true},
      {"a,b", 3, 3, 0, false},       {"a)b", 1, 3, -1, false},    {"", 1, 0, 0, false},
  };
  for (const Sep& s : seps) {
    Integer pos = s.from;
    Boolean found = true;
    EXPECT_EQ(FindTopLevelSeparator(s.text, pos, found), s.depth) << s.text;
    EXPECT_EQ(pos, s.pos) << s.text;
    EXPECT_EQ(found, s.found) << s.text;
  }

  // With a decimal comma the list separator is the semicolon, so "1,5" is one number and the
  // search stops at position 4.
  SetDecimalSeparator(',');
  Integer pos = 1;
  Boolean found = false;
  FindTopLevelSeparator("1,5;2", pos, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(pos, 4);
}

TEST_F(NamesTest, NormalizeNameCaseFollowsThePreferences) {
  TMemoryEditorText editor("y = sin(x)\rz = sin(2)");
  SetEquationEditor(&editor);
  NormalizeNameCase("sin", "SIN", 5, NameKindFunction);  // BoldFunctions 0
  EXPECT_EQ(editor.Text(), "y = sin(x)\rz = sin(2)");

  ActiveFormatInfo.BoldFunctions = 2;
  // For functions the preference decides the case, not the spelling passed in: 2 gives SIN and 1
  // gives sin, though "Sin" is the name handed over.
  NormalizeNameCase("sin", "Sin", 5, NameKindFunction);
  EXPECT_EQ(editor.Text(), "y = SIN(x)\rz = sin(2)");  // only the line of the position

  ActiveFormatInfo.BoldFunctions = 1;
  NormalizeNameCase("SIN", "Sin", 5, NameKindFunction);
  EXPECT_EQ(editor.GetLine(0), "y = sin(x)");

  // Variables only under SameCase; external names always.
  editor.SetText("a = b");
  NormalizeNameCase("b", "B", 5, NameKindVariable);
  EXPECT_EQ(editor.Text(), "a = b");
  ActiveFormatInfo.SameCase = true;
  NormalizeNameCase("b", "B", 5, NameKindVariable);
  EXPECT_EQ(editor.Text(), "a = B");
  NormalizeNameCase("a", "A", 1, NameKindExternal);
  EXPECT_EQ(editor.Text(), "A = B");

  // Never while a library loads, and never a different name.
  editor.SetText("a = b");
  LibraryLoading = true;
  NormalizeNameCase("b", "B", 5, NameKindExternal);
  EXPECT_EQ(editor.Text(), "a = b");
  LibraryLoading = false;
  // BB differs from b in more than case, so the text must stay even for an external name.
  NormalizeNameCase("b", "BB", 5, NameKindExternal);
  EXPECT_EQ(editor.Text(), "a = b");
}

TEST_F(NamesTest, NormalizeNameCaseRecasesTheNearestWholeWordOnly) {
  ActiveFormatInfo.SameCase = true;
  TMemoryEditorText editor("q\rmax = x + maxx + x*2 + x");
  SetEquationEditor(&editor);
  // Position of the third standalone x (line 2 starts at offset 2).
  const Integer third = 2 + static_cast<Integer>(std::string("max = x + maxx + x*2 + ").size()) + 1;
  NormalizeNameCase("x", "X", third, NameKindVariable);
  EXPECT_EQ(editor.GetLine(1), "max = x + maxx + x*2 + X");
  // Just after the second one: that one, nothing inside "max" or "maxx".
  NormalizeNameCase("x", "X", 2 + 18 + 1, NameKindVariable);
  // The second standalone x is in column 18, that is position 20, and the call passes 21.
  EXPECT_EQ(editor.GetLine(1), "max = x + maxx + X*2 + X");
  // Before every occurrence: the first one after the position.
  NormalizeNameCase("x", "X", 3, NameKindVariable);
  EXPECT_EQ(editor.GetLine(1), "max = X + maxx + X*2 + X");
  NormalizeNameCase("x", "X", 3, NameKindVariable);  // nothing left to re-case
  EXPECT_EQ(editor.GetLine(1), "max = X + maxx + X*2 + X");
  EXPECT_EQ(editor.GetLine(0), "q");
}

// ---- arrays --------------------------------------------------------------------------------

TEST_F(NamesTest, NewElementInheritsUnitsAndTemplateReferences) {
  // References are taken over at the moment an element is added, so T[1], the template T[i] and
  // the target G[5] have to exist before t[5] does.
  Integer t1 = FindOrAddVariable("T[1]", 1, 1);
  MainBlock->Variable[t1]->Units = "K";
  MainBlock->Variable[t1]->AutoSetUnits = true;
  Integer ti = FindOrAddVariable("T[i]", 1, 1);
  Integer gi = FindOrAddVariable("G[i]", 1, 1);
  Integer low = FindOrAddVariable("Low", 1, 1);
  Integer g5 = FindOrAddVariable("G[5]", 1, 1);
  MainBlock->Variable[ti]->GuessVarNo = static_cast<SmallInt>(gi);
  MainBlock->Variable[ti]->LowerVarNo = static_cast<SmallInt>(low);

  Integer t5 = FindOrAddVariable("t[5]", 1, 1);
  VariableRec* e = MainBlock->Variable[t5];
  EXPECT_EQ(e->Units, "K");
  // The unit is inherited but the mark that it was set automatically is not.
  EXPECT_FALSE(e->AutoSetUnits);
  EXPECT_EQ(e->GuessVarNo, g5);  // G[i] -> G[5]
  EXPECT_EQ(e->LowerVarNo, low);
  EXPECT_EQ(e->UpperVarNo, 0);

  // An element whose template refers to a missing element gets no reference.
  Integer t7 = FindOrAddVariable("T[7]", 1, 1);
  // The template would lead to G[7], which does not exist, and the reference becomes 0 instead of
  // pointing at G[i].
  EXPECT_EQ(MainBlock->Variable[t7]->GuessVarNo, 0);
  // A name of another array (TT) shares nothing.
  Integer tt = FindOrAddVariable("TT[1]", 1, 1);
  EXPECT_EQ(MainBlock->Variable[tt]->Units, "");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(NamesTest, RangeAssignmentCompilesOneEquationPerElement) {
  // The fixture's equation would show up in the chain compared below. Every pointer to it is
  // cleared along with deleting it, so the compiler starts from an empty chain.
  MainBlock->FirstEqnHndl = nullptr;
  MainBlock->LastEqnHndl = nullptr;
  delete eqn;
  eqn = nullptr;
  CurrentEqnHndl = nullptr;

  std::string line = "X[1..3] = [1, 2, 3]";
  CompileLine(line, 1, 0, 1);
  EXPECT_EQ(ErrorNo, 0);
  std::vector<std::string> texts;
  for (EquationRecHndl h = MainBlock->FirstEqnHndl; h; h = h->NextEqn) texts.push_back(h->PEqn);
  EXPECT_EQ(texts, (std::vector<std::string>{"X[1]=1", "X[2]=2", "X[3]=3"}));
  // The assigned values equal the subscripts, so k serves both to find the element and to check
  // its value.
  for (int k = 1; k <= 3; ++k) {
    Integer v = FindVariable("X[" + std::to_string(k) + "]");
    ASSERT_GT(v, 0);
    EXPECT_EQ(MainBlock->Variable[v]->Value, k);
  }
  EXPECT_TRUE(env.Warnings.empty());

  // A second array with a range inside two subscripts, and extra values.
  line = "Y[2,0..1] = [5, 6, 7]";
  // Only the subscript with the range varies: 0..1 gives two elements, and the third value is
  // dropped with a warning, not an error.
  CompileLine(line, 1, 0, 2);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_GT(FindVariable("Y[2,0]"), 0);
  EXPECT_GT(FindVariable("Y[2,1]"), 0);
  ASSERT_EQ(env.Warnings.size(), 1u);
  EXPECT_EQ(env.Warnings[0], "2 values were assigned to Y[2,0..1]; it appears that extra values were provided.");
}

// Too few values are an error, while too many only warn. A right side that is no list has its own
// number, 753, and a range that is not the whole left side falls back to the ordinary subscript
// error 14.
TEST_F(NamesTest, RangeAssignmentErrors) {
  std::string line = "X[1..3] = [1, 2]";
  CompileLine(line, 1, 0, 1);
  EXPECT_EQ(ErrorNo, 751);
  EXPECT_EQ(GetMessageText(751), "3 values were expected to be assigned to X[1..3]; only 2 were provided.");

  ClearErrorState();
  line = "Z[1..2] = 4";
  CompileLine(line, 1, 0, 2);
  EXPECT_EQ(ErrorNo, 753);

  // A range inside an expression is no array assignment.
  ClearErrorState();
  line = "W[1..2] + 1 = [1, 2]";
  CompileLine(line, 1, 0, 3);
  EXPECT_EQ(ErrorNo, 14);
}

// The middle line yields two equations. The line after it must be linked behind X[2]; linked
// behind X[1] it would cut X[2] out of the chain.
TEST_F(NamesTest, RangeAssignmentInsideAFunctionKeepsItsChainWhole) {
  MainBlock->LastEqnHndl = nullptr;
  CurrentEqnHndl = nullptr;
  // From here on compiled lines belong to the function, whose chain starts at FirstEqnHndl of its
  // record and not in the main block.
  FunctionRec* f = MakeFunction({});
  ActiveFormatInfo.AllowEqual = false;

  std::string line = "y := 5";
  CompileLine(line, 1, 0, 1);
  ASSERT_EQ(ErrorNo, 0);
  line = "X[1..2] := [1, 2]";
  CompileLine(line, 10, 0, 2);
  ASSERT_EQ(ErrorNo, 0);
  line = "z := 3";
  CompileLine(line, 30, 0, 3);
  ASSERT_EQ(ErrorNo, 0);

  std::vector<std::string> texts;
  for (EquationRecHndl h = f->FirstEqnHndl; h; h = h->NextEqn) texts.push_back(h->PEqn);
  EXPECT_EQ(texts, (std::vector<std::string>{"y:=5", "X[1]:=1", "X[2]:=2", "z:=3"}));
  EXPECT_EQ(MainBlock->FirstEqnHndl, eqn);  // the main chain is untouched
  EXPECT_EQ(eqn->NextEqn, nullptr);
}

// ---- operands ------------------------------------------------------------------------------

TEST_F(NamesTest, VariableOperandsAndComplexParts) {
  // An operand adds two entries, its code and the variable number, and the number is also
  // returned. The array is not reset between calls, so the later checks see the earlier operands
  // too.
  Integer x = EmitVariableOperand("x", 1);
  EXPECT_EQ(eqn->PolArray, (BigInt{CodeVariable, x}));

  MainBlock->doComplex = true;
  // In complex mode asking for Z_i creates Z_r as well. The two point at each other through
  // PVarNo, and the imaginary part is emitted with its own code.
  Integer zi = EmitVariableOperand("Z_i", 1);
  Integer zr = FindVariable("Z_r");
  ASSERT_GT(zr, 0);
  EXPECT_EQ(eqn->PolArray, (BigInt{CodeVariable, x, CodeImagVariable, zi}));
  EXPECT_EQ(MainBlock->Variable[zi]->EType, imagPart);
  EXPECT_EQ(MainBlock->Variable[zr]->EType, realPart);
  EXPECT_EQ(MainBlock->Variable[zi]->Extras().PVarNo, zr);
  EXPECT_EQ(MainBlock->Variable[zr]->Extras().PVarNo, zi);
  EXPECT_EQ(MainBlock->Variable[zr]->Name, "Z_r");

  // The real part of a linked pair is emitted as it is.
  EXPECT_EQ(EmitVariableOperand("Z_R", 1), zr);
  EXPECT_EQ(eqn->PolArray.back(), zr);
  EXPECT_EQ(eqn->PolArray[eqn->PolArray.size() - 2], CodeVariable);
}

TEST_F(NamesTest, MacroSubscriptsTakeMainProgramValues) {
  MacroSubscriptMode = true;
  FixedVariable("k", 2.6L);
  // The value 2.6 is rounded to 3, so the operand is X[3,1].
  Integer v = EmitVariableOperand("X[k,1]", 1);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(v, FindVariable("X[3,1]"));

  // Remembered to show that an undefined index emits nothing: an operand written before the error
  // would leave half an expression in the code.
  Integer before = static_cast<Integer>(eqn->PolArray.size());
  EmitVariableOperand("X[m]", 1);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(GetMessageText(100), "Index of variable X[m] is not defined.");
  EXPECT_EQ(static_cast<Integer>(eqn->PolArray.size()), before);
}

// Searches back from the first dot to the bracket or comma that opens the subscript. In X[2,1..3]
// the dot is at 6 and the comma at 4.
TEST_F(NamesTest, RangeStartAndArrayElementRewrite) {
  EXPECT_EQ(FindRangeStart("X[2,1..3]", 6), 4);
  EXPECT_EQ(FindRangeStart("X[1..3]", 4), 2);
  EXPECT_EQ(FindRangeStart("1..3", 2), 0);
  EXPECT_EQ(ErrorNo, 14);

  struct Case {
    const char* text;
    const char* name;
    const char* expected;
  } cases[] = {
      {"(y)=(x[k]+1)\xC1", "x[k]", "(y)=(ARRAYELMT('x',k)+1)\xC1"},
      {"(y)=(A[i,j])\xC1", "A[i,j]", "(y)=(ARRAYELMT('A',i,j))\xC1"},
      {"(y)=(X[Y[k]])\xC1", "X[Y[k]]", "(y)=(ARRAYELMT('X',Y[k]))\xC1"},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    std::string text = c.text;
    TNameContext ctx;
    ctx.Text = &text;
    ctx.Name = c.name;
    ctx.NameLen = static_cast<Integer>(ctx.Name.size());
    Integer pos = 6;
    UnresolvedSubscript = true;
    // The text is changed in place through ctx.Text, and only the outer element is rewritten; Y[k]
    // stays as an argument. The position moves from 6 to 5, one before the new text, and the
    // unresolved mark is cleared.
    RewriteAsArrayElement(pos, ctx);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(pos, 5);
    EXPECT_FALSE(UnresolvedSubscript);
  }
  std::string text = "(y)=(x)\xC1";
  TNameContext ctx;
  ctx.Text = &text;
  ctx.Name = "x";
  ctx.NameLen = 1;
  Integer pos = 6;
  RewriteAsArrayElement(pos, ctx);
  EXPECT_EQ(ErrorNo, 14);
  EXPECT_EQ(text, "(y)=(x)\xC1");
}

TEST_F(NamesTest, LocalOperandsOfAFunction) {
  FunctionRec* f = MakeFunction({{"A", ParNotSetValue}});
  std::string text = "(F)=(a+b)\xC1";
  TNameContext ctx;
  ctx.Text = &text;
  ctx.Name = "b";
  ctx.NameLen = 1;
  // b is compiled first on purpose. It is unknown, so it is appended after A and gets number 2,
  // and a still finds its number 1.
  NamePos = 8;
  CompileLocalOperand(NamePos, ctx);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(NamePos, 8);
  ctx.Name = "a";
  NamePos = 6;
  CompileLocalOperand(NamePos, ctx);
  EXPECT_EQ(eqn->PolArray, (BigInt{CodeLocal, 2, CodeLocal, 1}));  // b added after A
  ASSERT_NE(f->FirstParHndl->next->next, nullptr);
  EXPECT_EQ(f->FirstParHndl->next->next->Name, "b");

  // An unresolved subscript becomes the run-time element lookup.
  text = "(F)=(x[a])\xC1";
  ctx.Name = "x[a]";
  ctx.NameLen = 4;
  NamePos = 6;
  UnresolvedSubscript = true;
  CompileLocalOperand(NamePos, ctx);
  EXPECT_EQ(text, "(F)=(ARRAYELMT('x',a))\xC1");
  // The position steps back by one as in the rewrite itself, while a plain local leaves it alone.
  // No operand is emitted for the element, so the array keeps its four entries.
  EXPECT_EQ(NamePos, 5);
  EXPECT_EQ(eqn->PolArray.size(), 4u);
}

}  // namespace
