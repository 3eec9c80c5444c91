/*
 * Feeds framed equation text to TranslateToPostfix and compares the postfix code it leaves in
 * CurrentEqnHndl, along with errors and marks on the record. Operands go out as they are read,
 * while operators wait on a stack until one of no higher rank, a closing parenthesis or the end
 * releases them. Flags, pass number, saved text chunks and pending function references are globals
 * that a test sets before translating. The record collects code across calls, so it is emptied or
 * replaced before another translation is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/ConstantTableEnvironment.h"
#include "compiler/ExpressionTranslator.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"
#include "support/TranslatorText.h"

namespace {

// User constants A# .. E# (indexes 0 .. 4) serve as operands that need no
// variable; a document and a fixed clock for the system names.
class TranslatorEnvironment : public ConstantTableEnvironment {
 public:
  // The order fixes the indexes the expected codes rely on: A# is -7 0 and S#$ is -7 5. A name put
  // in between would shift the ones behind it.
  TranslatorEnvironment()
      : ConstantTableEnvironment(
            {{"A#", 1, ""}, {"B#", 2, ""}, {"C#", 3, ""}, {"D#", 4, ""}, {"E#", 5, ""}, {"S#$", 0, ""}}) {}
  std::string Document;
  bool Distributable = false;

  std::string DocumentFileName() override { return Document; }
  Boolean DistributableProgram() override { return Distributable; }
  std::string DateText() override { return "12/31/24"; }
  std::string TimeText() override { return "23:59:58"; }
};

class ExpressionTranslatorTest : public ::testing::Test {
 protected:
  // Pass 2 is the default because the pass decides how an unknown function is reported. PEqn gets
  // a text so that a "~" put in front of it can be seen.
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    CompilePassNo = 2;
    CurrentEqnHndl = new EquationRec;
    CurrentEqnHndl->PEqn = "x";
  }
  void TearDown() override {
    DisposeEquation(CurrentEqnHndl);
    SetCompileEnvironment(nullptr);
    EndCompilerModel();
  }

  // The translator uses up its text, so what is left must be empty, after an error as well.
  // Returned is the code of the whole record, including what an earlier call left there.
  std::vector<Integer> Translate(std::string text) {
    TranslateToPostfix(text);
    EXPECT_TRUE(text.empty());
    return CodeOf(CurrentEqnHndl);
  }

  // Asked after Translate, so that the names of the equation have been entered and their indexes
  // can be compared.
  Integer Var(const std::string& name) { return FindVariable(name); }

  TranslatorEnvironment env_;
};

using Code = std::vector<Integer>;

// A#..E# push as -7 0 .. -7 4.
TEST_F(ExpressionTranslatorTest, OperatorsWaitByPrecedence) {
  // In "B#+C#*D#^E#" the "+" waits for "*" and that for "^", so they come out as 11, 8, 5. Minus
  // (6) ranks above plus (5) and "/" (9) above "*" (8): "B#+C#-D#" is grouped as B#+(C#-D#), but
  // "B#-C#+D#" as (B#-C#)+D#. A comma is an operator too, code 4.
  struct Case {
    std::string right;
    Code code;  // of the right side; the left side A# and "=" are added
  } cases[] = {
      {"B#+C#*D#^E#", {-7, 1, -7, 2, -7, 3, -7, 4, 11, 8, 5}},
      // Equal precedence groups from the left, the power included.
      {"B#^C#^D#", {-7, 1, -7, 2, 11, -7, 3, 11}},
      {"B#-C#+D#", {-7, 1, -7, 2, 6, -7, 3, 5}},
      {"B#+C#-D#", {-7, 1, -7, 2, -7, 3, 6, 5}},
      {"B#*C#/D#", {-7, 1, -7, 2, -7, 3, 9, 8}},
      {"B#/C#*D#", {-7, 1, -7, 2, 9, -7, 3, 8}},
      // A unary minus binds looser than "^" and tighter than "*".
      {Neg + "B#^C#", {-7, 1, -7, 2, 11, 10}},
      {Neg + "B#*C#", {-7, 1, 10, -7, 2, 8}},
      {"B#*(" + Neg + "C#)", {-7, 1, -7, 2, 10, 8}},
      {"(B#+C#)*D#", {-7, 1, -7, 2, 5, -7, 3, 8}},
      // A function byte ranks above every operator and follows its arguments.
      {"\xE4(B#)+C#", {-7, 1, 228, -7, 2, 5}},
      {"\xE4(B#)^C#", {-7, 1, 228, -7, 2, 11}},
      {"\xF9(B#,C#,D#)", {-7, 1, -7, 2, 4, -7, 3, 4, 249}},
      {"LOOP#+TABLERUN#*PIXELSPERINCH#", {-9, -6, -31, 8, 5}},
      {"tablename$", {-8}},
      {"S#$", {-7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    ResetCompilerState();
    // All cases share one record, so the code of the previous one is removed together with its
    // count.
    CurrentEqnHndl->PolArray.clear();
    CurrentEqnHndl->NPols = 0;
    Code expected{-7, 0};
    expected.insert(expected.end(), c.code.begin(), c.code.end());
    expected.push_back(7);
    EXPECT_EQ(Translate(Form("A#", c.right)), expected);
    EXPECT_EQ(ErrorNo, 0);
  }
}

// A unary minus right after "*", "/" or "^" is error 3, and a character or mark the translator
// cannot use there is 16 with that character as argument. \xD0 gives 229 because it needs a
// waiting function reference and none was made.
TEST_F(ExpressionTranslatorTest, MalformedSequencesEndInTheirErrors) {
  struct Case {
    std::string text;
    Integer error;
    std::string arg;
  } cases[] = {
      {Form("A#", "B#*" + Neg + "C#"), 3, ""},
      {Form("A#", "B#^" + Neg + "C#"), 3, ""},
      {Form("A#", "B#/" + Neg + "C#"), 3, ""},
      {Form("A#", "B#+" + End), 3, ""},
      {Form("A#", "B#:C#"), 85, ""},
      {Form("A#", "!B#"), 16, "!"},
      {"(A#))=(B#)" + End, 1, ""},
      // Text that runs out while operators wait.
      {"(A#)=(B#+C#", 3, ""},
      // Marks and function bytes that no compiler step wrote.
      {Form("A#", "\xE9"), 16, "\xE9"},
      {Form("A#", "B#+\xE9*C#"), 16, "\xE9"},
      {Form("A#", "\xC2"), 16, "\xC2"},
      {Form("A#", "\xC3"), 16, "\xC3"},
      {Form("A#", "\xC5"), 16, "\xC5"},
      {Form("A#", "B#+\xD0"), 229, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearErrorState();
    Translate(c.text);
    EXPECT_EQ(ErrorNo, c.error);
    if (!c.arg.empty()) { EXPECT_EQ(ErrorArgs[1], c.arg); }
  }
}

// Each "+" has to wait under its own open parenthesis, so 3000 operators are on the stack before
// the first is released.
TEST_F(ExpressionTranslatorTest, DeepNestingGrowsTheOperatorStack) {
  std::string right;
  for (int i = 0; i < 3000; ++i) right += "B#+(";
  right += "C#";
  right += std::string(3000, ')');
  Code code = Translate(Form("A#", right));
  ASSERT_EQ(ErrorNo, 0);
  // -7 0, 3001 constants, 3000 additions, "=".
  ASSERT_EQ(code.size(), 2u + 2u * 3001 + 3000 + 1);
  EXPECT_EQ(code[code.size() - 2], 5);
  EXPECT_EQ(code.back(), 7);
}

// \xC2 ends a piece of text and sends the reader to the next saved chunk; what follows it in the
// same piece is ignored. Put together, the three pieces read (A#)=(B#+C#*D#), and the list is used
// up afterwards.
TEST_F(ExpressionTranslatorTest, ContinuesWithTheSavedChunks) {
  FirstSavedChunk = new TextChunkRec{"C#*\xC2", nullptr};
  FirstSavedChunk->next = new TextChunkRec{"D#)" + End, nullptr};
  EXPECT_EQ(Translate("(A#)=(B#+\xC2 never read"), (Code{-7, 0, -7, 1, -7, 2, -7, 3, 8, 5, 7}));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(FirstSavedChunk, nullptr);
}

// 195 stands before the argument B#, unlike a function byte, which waits until its arguments are
// out.
TEST_F(ExpressionTranslatorTest, SumMarksAreEmittedAtOnce) {
  EXPECT_EQ(Translate(Form("A#", "\xC3(B#,\xC5\xC5)")), (Code{-7, 0, 195, -7, 1, 197, 197, 4, 7}));
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(ExpressionTranslatorTest, ClaimsFunctionReferencesInnermostFirst) {
  // F(G(B#,C#),D#) as the user-function compiler leaves it: F's record was
  // made first, G's in front of it.
  NewFunctionRef(1, "F", PendingFuncRefs);
  NewFunctionRef(2, "G", PendingFuncRefs);
  EXPECT_EQ(Translate(Form("A#", "((B#,C#)\xD0,D#)\xD0")),
            (Code{-7, 0, -7, 1, -7, 2, 4, 208, -7, 3, 4, 208, 7}));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(PendingFuncRefs, nullptr);
  // The inner \xD0 comes first in the text and takes G from the front of the pending list; the
  // outer one then takes F. The equation's own list keeps that order.
  FunctionRefHndl first = CurrentEqnHndl->FirstFuncRefHndl;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->FuncName, "G");
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->FuncName, "F");
  EXPECT_EQ(first->next->next, nullptr);
  EXPECT_TRUE(CurrentEqnHndl->CallsFunction);
}

// In pass 2 the unknown name is final: 378, with the record's text unchanged. In pass 1 it is
// error 15 and the record gets its "~", the mark of an equation to be compiled afresh.
TEST_F(ExpressionTranslatorTest, UnknownFunctionName) {
  Translate(Form("A#", "Foo(B#)"));
  EXPECT_EQ(ErrorNo, 378);
  EXPECT_EQ(ErrorArgs[1], "Function Foo");
  EXPECT_EQ(ErrorHelpContext, 84);
  EXPECT_EQ(CurrentEqnHndl->PEqn, "x");

  ClearErrorState();
  CompilePassNo = 1;
  Translate(Form("A#", "Foo(B#)"));
  EXPECT_EQ(ErrorNo, 15);
  EXPECT_EQ(ErrorArgs[1], "Foo");
  EXPECT_EQ(CurrentEqnHndl->PEqn, "~x");
}

TEST_F(ExpressionTranslatorTest, TableNameCannotBeAssigned) {
  Translate(Form("TableName$", "S#$"));
  EXPECT_EQ(ErrorNo, 387);
  EXPECT_EQ(ErrorArgs[1], "TABLENAME$");
  EXPECT_EQ(ErrorArgs[2], "string function");
}

TEST_F(ExpressionTranslatorTest, TableRunInAFunctionMarksTheFunction) {
  FunctionTable[1] = new FunctionRec;
  CurrentFunctionNo = 1;
  EXPECT_EQ(Translate(Form("A#", "TABLERUN#")), (Code{-7, 0, -6, 7}));
  EXPECT_TRUE(FunctionTable[1]->UsesTableRun);
}

// The code holds just -5; the text is in StrArray. A folder name ends with its separator, "/" or
// "\", and is empty without a document. In a distributable program the folder is the program's and
// the file name is empty.
TEST_F(ExpressionTranslatorTest, SystemStringsAreConstantsOfEveryCompile) {
  struct Case {
    std::string document;
    bool distributable;
    std::string name, expected;
  } cases[] = {
      {"/home/u/models/pump.zov", false, "ZOVFILEDIR$", "/home/u/models/"},
      {"C:\\models\\pump.zov", false, "ZovFileDir$", "C:\\models\\"},
      {"", false, "ZOVFILEDIR$", ""},
      {"/home/u/models/pump.zov", true, "ZOVFILEDIR$", "/opt/zov/"},
      {"/home/u/models/pump.zov", false, "ZOVFILENAME$", "/home/u/models/pump.zov"},
      {"/home/u/models/pump.zov", true, "ZOVFILENAME$", ""},
      {"", false, "ZOVPROGRAMDIR$", "/opt/zov/"},
      {"", false, "date$", "12/31/24"},
      {"", false, "TIME$", "23:59:58"},
  };
  const std::string keptFolder = ProgramFolder;
  ProgramFolder = "/opt/zov";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.document);
    env_.Document = c.document;
    env_.Distributable = c.distributable;
    DisposeEquation(CurrentEqnHndl);
    CurrentEqnHndl = new EquationRec;
    CurrentEqnHndl->PEqn = "x";
    EXPECT_EQ(Translate(Form("S#$", c.name)), (Code{-7, 5, -5, 7}));
    ASSERT_EQ(CurrentEqnHndl->NStrs, 1);
    EXPECT_EQ(PooledString(CurrentEqnHndl->StrArray[0]), c.expected);
    // Compiled afresh every time: the record is never reused.
    EXPECT_EQ(CurrentEqnHndl->PEqn, "~x");
  }
  ProgramFolder = keptFolder;
}

// In complex mode a plain name pushes two variables, the real part under -2 and the imaginary part
// under -12, and j is -10. RealonLeft and ImagonLeft are set when the left side names a single
// part, so "Z" leaves RealonLeft false.
TEST_F(ExpressionTranslatorTest, ComplexNamesStandForTheirParts) {
  CurrentBlock->doComplex = true;
  Code code = Translate(Form("Z", "X+j"));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(code, (Code{-2, Var("Z_r"), -12, Var("Z_i"), -2, Var("X_r"), -12, Var("X_i"), -10, 5, 7}));
  EXPECT_FALSE(CurrentEqnHndl->RealonLeft);

  // A part, or a string, is one variable; the name of the unit ignores case.
  DisposeEquation(CurrentEqnHndl);
  CurrentEqnHndl = new EquationRec;
  code = Translate(Form("Y_I", "J*S$"));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(code, (Code{-12, Var("Y_I"), -10, -2, Var("S$"), 8, 7}));
  EXPECT_TRUE(CurrentEqnHndl->ImagonLeft);
  EXPECT_TRUE(CurrentBlock->Variable[Var("S$")]->isStringVar);

  DisposeEquation(CurrentEqnHndl);
  CurrentEqnHndl = new EquationRec;
  code = Translate(Form("W_r", "V[2]_i"));
  EXPECT_EQ(code, (Code{-2, Var("W_r"), -12, Var("V[2]_i"), 7}));
  EXPECT_TRUE(CurrentEqnHndl->RealonLeft);

  // Inside a call's arguments a plain name gives its real part alone.
  DisposeEquation(CurrentEqnHndl);
  CurrentEqnHndl = new EquationRec;
  CallRangeFlag = true;
  code = Translate(Form("A#", "X"));
  EXPECT_EQ(code, (Code{-7, 0, -2, Var("X_r"), 7}));
}

// The last subscript runs fastest: "Y[1..2,4..5]" gives [1,4], [1,5], [2,4], [2,5]. A range that
// runs backwards, "X[3..1]", adds no element and is no error.
TEST_F(ExpressionTranslatorTest, RangesExpandIntoTheirElementsWhenAllowed) {
  RefRangeFlag = true;
  Code code = Translate(Form("A#", "X[1..3]"));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(code, (Code{-7, 0, -2, Var("X[1]"), -2, Var("X[2]"), -2, Var("X[3]"), 7}));

  DisposeEquation(CurrentEqnHndl);
  CurrentEqnHndl = new EquationRec;
  code = Translate(Form("A#", "Y[1..2,4..5]"));
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(code, (Code{-7, 0, -2, Var("Y[1,4]"), -2, Var("Y[1,5]"), -2, Var("Y[2,4]"), -2,
                        Var("Y[2,5]"), 7}));

  DisposeEquation(CurrentEqnHndl);
  CurrentEqnHndl = new EquationRec;
  EXPECT_EQ(Translate(Form("A#", "X[3..1]")), (Code{-7, 0, 7}));
  EXPECT_EQ(ErrorNo, 0);
}

// Subscripts of digits are read as written, by the quick road (nine digits
// at most, then "]") or the subscript reader; digits that run to the end of
// the text, or a subscript that is no number, are error 14.
TEST_F(ExpressionTranslatorTest, DigitSubscriptsReadAsWritten) {
  // Nine and ten digits lie on either side of the quick road's limit and must give the same kind
  // of name, leading zeros kept. "X[1+2]" is worked out and names X[3]. "X[3]_R" fails as complex
  // mode is off.
  const struct {
    std::string text;
    const char* name;  // the variable read; nullptr: none
    Integer error;
  } cases[] = {
      {Form("A#", "X[7]"), "X[7]", 0},
      {Form("A#", "X[000000012]"), "X[000000012]", 0},
      {Form("A#", "X[0000000012]"), "X[0000000012]", 0},
      {Form("A#", "X[123456789]"), "X[123456789]", 0},
      {Form("A#", "X[1234567890]"), "X[1234567890]", 0},
      {Form("A#", "X[12]+Y[3]"), "X[12]", 0},
      {Form("A#", "X[1+2]"), "X[3]", 0},
      {Form("A#", "X[12a]"), nullptr, 14},
      // After the "]" only a part suffix of complex notation may stand.
      {Form("A#", "X[3]q"), nullptr, 14},
      {Form("A#", "X[1+2]q"), nullptr, 14},
      {Form("A#", "X[3]_R"), nullptr, 14},
      {"(A#)=(X[12", nullptr, 14},
      {"(A#)=(X[123456789", nullptr, 14},
      {"(A#)=(X[1234567890", nullptr, 14},
      {"(A#)=(X[", nullptr, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ResetCompilerState();
    ClearErrorState();
    CurrentEqnHndl->PolArray.clear();
    CurrentEqnHndl->NPols = 0;
    const Code code = Translate(c.text);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.name == nullptr) continue;
    ASSERT_GE(code.size(), 4u);
    EXPECT_EQ(code[2], -2);
    const VariableRec* v = CurrentBlockVariable(code[3]);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Name.view(), c.name);
  }
}

// The name has 31 characters, one more than allowed, and the error names its first 30.
TEST_F(ExpressionTranslatorTest, NameErrors) {
  Translate(Form("A#", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"));
  EXPECT_EQ(ErrorNo, 18);
  EXPECT_EQ(ErrorArgs[1], "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");

  ClearErrorState();
  Translate(Form("A#", "X[2]b"));
  EXPECT_EQ(ErrorNo, 14);
}

}  // namespace
