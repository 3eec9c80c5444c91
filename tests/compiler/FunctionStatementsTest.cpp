// Statements of user functions (IF, REPEAT/UNTIL, PRINT, labels), the CALL
// of procedures and the calls of user functions and blocks inside equations.
#include <string>
#include <vector>

#include "compiler/ExpressionTranslator.h"
#include "compiler/FunctionStatements.h"
#include "core/ExternalRoutines.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "core/StringPool.h"
#include "frontend/Definitions.h"
#include "support/CompilerFixture.h"

namespace {

// The open routine is global state: CurrentFunctionNo stays set after Define, so the lines that
// follow are compiled as the body of that routine until Close is called.
class FunctionStatementsTest : public CompilerFixture {
 protected:
  void TearDown() override {
    // Several tests end with a routine still open, so the number is cleared before the base class
    // takes the model down.
    CurrentFunctionNo = 0;
    CompilerFixture::TearDown();
  }
  // Defines a routine from its header (left open unless closed).
  FunctionRec* Define(std::string header) {
    Boolean handled = false;
    if (header.rfind("PROCEDURE", 0) == 0)
      HandleProcedureStatement(header, handled, 1, 20);
    else
      HandleFunctionStatement(header, handled, 1, 20);
    EXPECT_TRUE(handled);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    return CurrentFunctionNo > 0 ? FunctionTable[CurrentFunctionNo] : nullptr;
  }
  // END goes through the function handler for procedures as well.
  void Close() {
    std::string end = "END";
    Boolean handled = false;
    HandleFunctionStatement(end, handled, 30, 33);
    EXPECT_TRUE(handled);
  }
  // Returns whichever record is current after the line. For IF and UNTIL the tests take the record
  // of the condition from LastTestEquation instead.
  static EquationRecHndl Line(std::string text) {
    CompileLine(text, 1, 0, 1);
    return CurrentEqnHndl;
  }
  // Runs the two text steps in order, wrapping before rewriting; negate asks for the opposite
  // relation. Both steps change the text in place.
  static std::string Condition(std::string text, Boolean negate) {
    WrapCondition(text);
    RewriteCondition(text, negate);
    std::string shown;
    // The code is cast to char before the comparison: where char is signed, the byte 199 reads as
    // -57 and would never equal the plain number.
    for (char c : text)
      if (c != ' ') shown += c == static_cast<char>(CodeRelation) ? '#' : c;
    return shown;
  }
};

// ---- conditions ---------------------------------------------------------------------------------

TEST_F(FunctionStatementsTest, ConditionsBecomeRelationTests) {
  struct Case {
    const char* condition;
    Boolean negate;
    const char* rewritten;  // "#" stands for the byte of code 199
  };
  // The first argument of # is the relation number: 1 for <, 3 for =<, 4 for >=, 5 for = and 7 for
  // AND. Negating x>=2 turns 4 into 1, and a negated OR becomes an AND of the negated parts. A
  // bare name is compared with 1, and the = signs inside the argument list of Enthalpy are not
  // taken for the relation.
  const Case cases[] = {
      {"x>=2", false, "#(4,x,2)=0"},
      {"x>=2", true, "#(1,x,2)=0"},
      {"x<1", false, "#(1,x,1)=0"},
      {"x=<1", false, "#(3,x,1)=0"},
      {"x<>1", true, "#(5,x,1)=0"},
      {"flag", false, "#(5,flag,1)=0"},
      {"(x<1) AND (y>=2)", false, "(#(7,#(1,x,1),#(4,y,2)))=0"},
      {"(x<1) OR (y>=2)", true, "(#(7,#(4,x,1),#(1,y,2)))=0"},
      {"Enthalpy(Water,T=100,P=1) = 5", false, "#(5,Enthalpy(Water,T=100,P=1),5)=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    ClearErrorState();
    EXPECT_EQ(Condition(c.condition, c.negate), c.rewritten);
    EXPECT_EQ(ErrorNo, 0);
  }
  ClearErrorState();
  // Comparisons joined by AND need their own parentheses. Without them error 100 names the second
  // relation sign as the illegal character.
  Condition("a<b AND c>d", false);
  EXPECT_EQ(ErrorNo, 100);
  EXPECT_EQ(ErrorText.str().rfind(GetMessageText(314), 0), 0u) << ErrorText.str();
  EXPECT_NE(ErrorText.str().find("Illegal character >"), std::string::npos) << ErrorText.str();
}

TEST_F(FunctionStatementsTest, ConditionCompilesToRelationCode) {
  std::string text = "IF x<1 THEN y=1";
  CompileIfStatement(text);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(LastTestEquation, nullptr);
  // This is the postfix form of #(1,x,1)=0. Its constants are stored in the order of use: the
  // relation number 1 for <, the right side 1, and the 0 that the result is compared with.
  EXPECT_EQ(CodeOf(LastTestEquation),
            ExpectedCode({CodeConstant, CodeVariable, "x", OpSeparator, CodeConstant, OpSeparator, CodeRelation,
                          CodeConstant, OpEquals}));
  EXPECT_EQ(LastTestEquation->ConArray, (Dataarray{1, 1, 0}));
}

// ---- statements in a function ----------------------------------------------------------------

TEST_F(FunctionStatementsTest, IfWithElseLinksThreeRecords) {
  Define("FUNCTION f(x)");
  EquationRecHndl test = Line("IF x<1 THEN y:=1 ELSE y:=2");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(test, nullptr);
  test = LastTestEquation;
  ASSERT_NE(test->Extras().TestHndl, nullptr);
  EquationRecHndl thenEqn = test->Extras().TestHndl->ThenEqnHndl;
  EquationRecHndl elseEqn = test->Extras().TestHndl->ElseEqnHndl;
  ASSERT_TRUE(thenEqn && elseEqn);
  EXPECT_EQ(thenEqn->PEqn, "y:=1");
  EXPECT_EQ(elseEqn->PEqn, "y:=2");
  // The next line is where the branches meet: both NextEqn links must lead to it, otherwise THEN
  // could run on into ELSE. The link from the test to the ELSE record has to survive this.
  EquationRecHndl next = Line("f:=y");
  EXPECT_EQ(thenEqn->NextEqn, next);
  EXPECT_EQ(elseEqn->NextEqn, next);
  EXPECT_EQ(test->Extras().TestHndl->ElseEqnHndl, elseEqn);
  Close();
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
}

TEST_F(FunctionStatementsTest, RepeatUntilBecomesLabelAndNegatedJump) {
  Define("FUNCTION f(x)");
  EquationRecHndl label = Line("REPEAT");
  EXPECT_EQ(label->Extras().EqnLabel, 32001);
  Line("x := x + 1");
  Line("UNTIL x>5");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // UNTIL is compiled as a test whose THEN record jumps back to the label, so the loop repeats as
  // long as the condition is still false.
  EquationRecHndl test = LastTestEquation;
  ASSERT_NE(test, nullptr);
  ASSERT_NE(test->Extras().TestHndl, nullptr);
  EXPECT_EQ(test->ConArray[0], RelLessEqual);  // IFNOT x>5 tests x<=5
  EquationRecHndl jump = test->Extras().TestHndl->ThenEqnHndl;
  EXPECT_EQ(CodeOf(jump), (PostfixElements{CodeGoto, 32001}));
  EXPECT_EQ(Line("REPEAT")->Extras().EqnLabel, 32002);
  // Here the text step is called alone. It pairs with the REPEAT opened just above, label 32002,
  // and closes it, which leaves none open for the last case below.
  std::string until = "UNTIL x>6";
  CompileRepeatUntil(until);
  EXPECT_EQ(until, "IFNOT x>6 THEN GOTO 32002");
  // Only a REPEAT that stands alone counts: this is an assignment.
  EquationRecHndl repeats = Line("REPEATS := 3");
  EXPECT_EQ(repeats->PEqn, "REPEATS:=3");
  std::string untilx = "UNTILX := 1";
  CompileRepeatUntil(untilx);
  EXPECT_EQ(untilx, "UNTILX := 1");
  std::string alone = "UNTIL x>1";  // every REPEAT is closed
  CompileRepeatUntil(alone);
  EXPECT_EQ(ErrorNo, 80);
}

TEST_F(FunctionStatementsTest, PrintBecomesAnAssignmentOfThePrintFunction) {
  struct Case {
    const char* statement;
    const char* text;
    Integer error;
  };
  // With /A the first argument of print is 1, without it 0, and the comma after the file name may
  // be missing. An unclosed quote gives 162 and a missing file name 9, while PRINTER is a longer
  // word and stays as it is.
  const Case cases[] = {
      {"PRINT /A 'out.txt', x, y", "print@=print(1,'out.txt',x,y)", 0},
      {"PRINT 'out.txt' x", "print@=print(0,'out.txt',x)", 0},
      {"PRINT 'out.txt", "", 162},
      {"PRINT x", "", 9},
      {"PRINTER := 1", "PRINTER := 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ClearErrorState();
    std::string text = c.statement;
    CompilePrintStatement(text);
    EXPECT_EQ(ErrorNo, c.error);
    std::erase(text, ' ');
    std::string expected = c.text;
    std::erase(expected, ' ');
    if (c.error == 0) EXPECT_EQ(text, expected);
  }
}

// ---- CALL ----------------------------------------------------------------------------------

TEST_F(FunctionStatementsTest, CallOfAProcedureMakesOneEquationPerOutput) {
  Define("PROCEDURE P(a, b : u, v)");
  Line("u := a");
  Line("v := b");
  Close();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  Line("CALL P(a, b : x, y)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  std::vector<EquationRecHndl> eqns = MainEquations();
  ASSERT_EQ(eqns.size(), 2u);
  EXPECT_EQ(eqns[0]->PEqn, "~x=P(a,b,1)");
  EXPECT_EQ(eqns[1]->PEqn, "~y=P(a,b,2)");
  for (EquationRecHndl e : eqns) {
    EXPECT_FALSE(e->OneUnknown);
    ASSERT_NE(e->FirstFuncRefHndl, nullptr);
    EXPECT_EQ(e->FirstFuncRefHndl->NOuts, 2);
    // The output number counts as an input, so a and b plus that number make 3.
    EXPECT_EQ(e->FirstFuncRefHndl->NIns, 3);
  }
  EXPECT_EQ(eqns[0]->FirstFuncRefHndl->NArgs, 5);  // a, b, the output number, x, y

  // These lines fail in turn: no colon and so no outputs, CALL ERROR with no routine open, and a
  // procedure Q that was not defined. Each reports its own code although the test does not clear
  // the error in between.
  Line("CALL P(a, b, c)");
  EXPECT_EQ(ErrorNo, 84);
  Line("CALL ERROR('no')");
  EXPECT_EQ(ErrorNo, 171);
  Line("CALL Q(a : x)");
  EXPECT_EQ(ErrorNo, 15);
  EXPECT_EQ(ErrorArgs[1].str(), "Q");
}

TEST_F(FunctionStatementsTest, RangeArgumentOfACallIsDescribedByItsKey) {
  Define("PROCEDURE P(X[1..3] : s)");
  Line("s := X[1] + X[2] + X[3]");
  Close();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  Line("CALL P(X[1..3] : y)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  FunctionRefHndl ref = MainEquations().at(0)->FirstFuncRefHndl;
  ASSERT_NE(ref, nullptr);
  ASSERT_GE(ref->NArgs, 3);
  // The three elements fill three places: the first holds the pool index of the key for the whole
  // range, the others hold -1. ArgCount is read from 1, so its first entry gives the 3 elements of
  // that argument.
  EXPECT_EQ(PooledString(ref->ArgArray[0]), "X_1..3\x0B");
  EXPECT_EQ(ref->ArgArray[1], -1);
  EXPECT_EQ(ref->ArgArray[2], -1);
  EXPECT_EQ(ref->ArgCount[1], 3);
  // Inside a routine the outputs are assigned.
  MainHasEquations = false;
  Define("FUNCTION G(z)");
  Line("CALL P(X[1..3] : w)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(CurrentEqnHndl->PEqn, "~w:=P(X[1..3],1)");
}

TEST_F(FunctionStatementsTest, CallOfAnExternalProcedureGetsTheTextBufferFirst) {
  ExternalProcedureRec routine;
  routine.Name = "ExtP";
  // The list head points at a local record, so it is unhooked right after the compilation, before
  // an assertion can leave the test early. The name is found without regard to case: extp matches
  // ExtP.
  ExternalProcedureList = &routine;
  Line("CALL extp(2, a : y)");
  ExternalProcedureList = nullptr;
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(routine.NIns, 3);  // the blank text, 2 and a
  EXPECT_EQ(routine.NOuts, 1);
  EquationRecHndl e = CurrentEqnHndl;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->PolArray[e->NPols - 2], CodeExternalProcedure);
  ASSERT_NE(e->FirstFuncRefHndl, nullptr);
  // -2 marks the text buffer that is put in front of the written arguments.
  EXPECT_EQ(e->FirstFuncRefHndl->ArgArray.front(), -2);
  EXPECT_FALSE(e->OneUnknown);
  EXPECT_TRUE(e->CallsFunction);
}

// ---- calls inside equations ------------------------------------------------------------------

TEST_F(FunctionStatementsTest, UserFunctionCallIsRewrittenForCode208) {
  Define("FUNCTION F(a, b)");
  Line("F := a + b");
  Close();
  Define("FUNCTION S(X[1..3])");
  Line("S := X[1]");
  Close();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EquationRecHndl e = Line("y = F(a, b)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The slot of the function follows the arguments as a constant; F was defined first, so it is 1.
  EXPECT_EQ(CodeOf(e), ExpectedCode({CodeVariable, "y", CodeVariable, "a", CodeVariable, "b", OpSeparator,
                                     CodeConstant, OpSeparator, CodeUserFunction, OpEquals}));
  EXPECT_EQ(e->ConArray.back(), 1);  // the slot of F
  ASSERT_NE(e->FirstFuncRefHndl, nullptr);
  EXPECT_EQ(e->FirstFuncRefHndl->theFuncNo, 1);
  EXPECT_TRUE(e->CallsFunction);

  // Fewer values than the header's range: the argument counts agree.
  Line("z = S(Y[1..2])");
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  Line("z = F(a)");
  EXPECT_EQ(ErrorNo, 7);
}

TEST_F(FunctionStatementsTest, FunctionsAreRefusedInComplexModeAndProceduresPass) {
  Define("FUNCTION F(a)");
  Line("F := a");
  Close();
  Define("PROCEDURE P(a : u)");
  Line("u := a");
  Close();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  MainBlock->doComplex = true;
  Line("y = F(2)");
  EXPECT_EQ(ErrorNo, 313);
  Line("CALL P(2 : w)");
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  MainBlock->doComplex = false;
}

TEST_F(FunctionStatementsTest, MaterialFunctionGetsItsNameQuoted) {
  Define("FUNCTION RHO_(m$, T)");
  Line("RHO_ := T");
  Close();
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  struct Case {
    const char* line;
    const char* firstString;  // the material passed, "" when it is a string variable
  };
  // Quoted or not, the material ends up as one string of the equation. A name ending in $ is a
  // string variable and adds no string. The tag in T=T1 is accepted, and T1 is entered as a
  // variable.
  const Case cases[] = {{"y = RHO_(Aluminum,T=T1)", "Aluminum"},
                        {"y = RHO_('Aluminum',T=T1)", "Aluminum"},
                        {"y = RHO_(Aluminum$,T1)", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EquationRecHndl e = Line(c.line);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    if (*c.firstString) {
      ASSERT_EQ(e->NStrs, 1);
      EXPECT_EQ(PooledString(e->StrArray[0]), c.firstString);
      EXPECT_NE(FindVariable("T1"), 0);
    } else {
      EXPECT_EQ(e->NStrs, 0);
    }
  }
}

TEST_F(FunctionStatementsTest, BlockCalledLikeAFunctionBecomesCode253) {
  BlockRec* sub = FindOrAddBlock("SUB");
  ASSERT_NE(sub, nullptr);
  sub->inUse = true;
  sub->UCName = "SUB";
  CurrentBlock = MainBlock;
  TNameContext ctx;
  std::string text = "(y)=(SUB(a,b)";
  ctx.Text = &text;
  ctx.Name = "SUB";
  ctx.UCName = "SUB";
  ctx.NameLen = 3;
  ctx.NextChar = '(';
  // The call writes the block's number into the current record, so a bare one is enough. The test
  // owns it and sets the handle to null after deleting it, so that the teardown does not meet a
  // dangling pointer.
  CurrentEqnHndl = new EquationRec;
  // Positions count from 1, so SUB starts at 6. Its three letters give way to one code byte, and
  // namePos ends at 5, the place just before that byte.
  Integer namePos = 6;
  EXPECT_TRUE(CompileBlockCall(namePos, ctx));
  EXPECT_EQ(text, std::string("(y)=(") + static_cast<char>(CodeBlockCall) + "(a,b)");
  EXPECT_EQ(namePos, 5);
  EXPECT_EQ(CurrentEqnHndl->CallBlockNo, sub->Tag);
  delete CurrentEqnHndl;
  CurrentEqnHndl = nullptr;
}

}  // namespace
