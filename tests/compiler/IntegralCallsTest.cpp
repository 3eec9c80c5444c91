/*
 * Checks how INTEGRAL, SUM and PRODUCT calls are turned into the text and records that the rest of
 * the compiler works on. Most tests build a call state by hand from a prepared equation text, run
 * one compile step and look at the changed text, the equation's records and the block's integral
 * groups. The last ones send whole lines through the line compiler and compare the postfix code.
 * Blocks, errors and the list of waiting chunks are global, so tests with several cases reset what
 * they use between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/IntegralCalls.h"
#include "compiler/LineCompiler.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"
#include "tables/TableStore.h"
#include "support/TranslatorText.h"

namespace {

// Starts a model for each test and supplies what a call needs: a current equation, numbered
// variables and the call state. Settings and mode flags are global and are put back afterwards.
class IntegralCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    CompilePassNo = 2;
    // A copy is kept because one test changes the fixed step, which would otherwise carry over
    // into the next test.
    keptSteps_ = IntegralStepInfo;
  }
  void TearDown() override {
    IntegralStepInfo = keptSteps_;
    // Some tests set these flags and leave them set; clearing them here also covers a test that
    // stops at a failed assertion.
    TableRunInProgress = false;
    MacroRunning = false;
    FillingTableColumn = false;
    CloseAllTableStores();
    EndCompilerModel();
  }

  // A record of the current block made current, as the line compiler leaves it.
  EquationRecHndl NewEquation(const std::string& peqn) {
    auto* e = new EquationRec;
    e->PEqn = peqn;
    if (CurrentBlock->FirstEqnHndl == nullptr) CurrentBlock->FirstEqnHndl = e;
    else CurrentBlock->LastEqnHndl->NextEqn = e;
    CurrentBlock->LastEqnHndl = e;
    CurrentEqnHndl = e;
    return e;
  }

  // The call state the built-in call compiler hands over for the call of name
  // (the occurrence number occurrence) in text.
  TNameContext CallOf(std::string& text, const std::string& name, int occurrence = 1) {
    // Each further search starts one character after the last hit. Positions count from 1: in
    // "(y)=(INTEGRAL(" the name is found at index 5, NamePos becomes 6 and the parenthesis 6 + 8 =
    // 14. The state keeps a pointer to the text, which has to outlive it.
    std::size_t at = std::string::npos;
    for (int k = 0; k < occurrence; ++k) at = text.find(name + "(", at == std::string::npos ? 0 : at + 1);
    TNameContext ctx;
    ctx.Text = &text;
    ctx.Name = name;
    ctx.UCName = name;
    ctx.NameLen = static_cast<Integer>(name.size());
    ctx.NextChar = '(';
    NamePos = static_cast<Integer>(at) + 1;
    ctx.OpenParenPos = NamePos + ctx.NameLen;
    return ctx;
  }

  // Variables 1..n-1 so that the next new one gets number n.
  static void FillVariables(int n) {
    for (int k = 1; k < n; ++k) FindOrAddVariable("v" + std::to_string(k), 1, 1);
  }

  static VariableRec* Var(const char* name) {
    const Integer v = FindVariable(name);
    return v > 0 ? CurrentBlock->Variable[v] : nullptr;
  }

  static bool Referenced(Integer varNo) {
    for (Integer p = 1; p <= CurrentBlock->NVarRefNo; ++p)
      if (CurrentBlock->VarRefNo[p] == varNo) return true;
    return false;
  }

  // Copies the texts without taking the chunks out of the list, so they still wait for a later
  // step.
  static std::vector<std::string> Chunks() {
    std::vector<std::string> out;
    for (TextChunkRec* c = FirstSavedChunk; c != nullptr; c = c->next) out.push_back(c->Text);
    return out;
  }

  // Rewrites text in place and keeps the updated call state. The name is searched afresh on every
  // call, so an earlier rewrite that moved the later calls does no harm.
  void Integral(std::string& text, int occurrence = 1) {
    TNameContext ctx = CallOf(text, "INTEGRAL", occurrence);
    Integer subCode = 1;
    CompileIntegral(ctx, subCode);
    lastCtx_ = ctx;
  }

  IntegralStepInfoRec keptSteps_;
  TNameContext lastCtx_;
};

// ---- INTEGRAL ---------------------------------------------------------------------------------

TEST_F(IntegralCallsTest, IntegralWithAutomaticStepIsRegisteredAndRewritten) {
  FillVariables(17);
  EquationRecHndl e = NewEquation("y=INTEGRAL(f,t,0,10)");
  std::string text = "(y)=(INTEGRAL(f,t,0,10))" + End;
  Integral(text);
  ASSERT_EQ(ErrorNo, 0);
  // The name t gives way to its variable number 17, the integral's own number 88881 is put in
  // after it, and 999 is added for the step that was not given.
  EXPECT_EQ(text, "(y)=(INTEGRAL(f,17,88881,0,10,999))" + End);
  // the call state follows the rewritten text
  EXPECT_EQ(lastCtx_.ArgCount, 6);
  // rfind counts from 0 and finds the first 9; three digits on, plus one for counting from 1,
  // gives the closing parenthesis.
  EXPECT_EQ(lastCtx_.CloseParenPos, static_cast<Integer>(text.rfind("999")) + 4);
  EXPECT_EQ(lastCtx_.LastSeparatorPos, static_cast<Integer>(text.rfind(",999")) + 1);
  EXPECT_EQ(lastCtx_.LastArgument, "999");

  IntegralRec* r = e->FirstIntegral;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Number, 88881);
  EXPECT_EQ(r->VarNo, 17);
  EXPECT_FALSE(r->TableIntegral);
  EXPECT_TRUE(r->StepControl);
  EXPECT_EQ(r->Group, 1);
  EXPECT_EQ(r->CutCounter, 100);
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 1);
  const IntegralGroupRec& g = MainBlock->IntegralInfo[1];
  EXPECT_EQ(g.VarNo, 17);
  EXPECT_TRUE(g.Automatic);
  EXPECT_EQ(g.Fraction, IntegralStepInfo.IntegralMinStep);
  EXPECT_FALSE(g.OtherBlock);
  EXPECT_TRUE(e->CallsFunction);
  EXPECT_EQ(e->PEqn, "~y=INTEGRAL(f,t,0,10)");
  VariableRec* t = Var("t");
  ASSERT_NE(t, nullptr);
  // -3 marks a variable of integration. Its guess is the lower limit, and it is not entered among
  // the variables the equation refers to.
  EXPECT_EQ(t->InUse, -3);
  EXPECT_EQ(t->Guess, 0);
  EXPECT_FALSE(Referenced(17));
}

TEST_F(IntegralCallsTest, LaterIntegralsOfAnEquationCountOnAndGroupByVariable) {
  FindOrAddVariable("v1", 1, 1);
  EquationRecHndl e = NewEquation("y=...");
  std::string text = "(y)=(INTEGRAL(f,t,0,10)+INTEGRAL(g,s,1.5,2,0.1)+INTEGRAL(h,t,0,10))" + End;
  // The numbers run on within the equation from 88881 to 88883. A group belongs to a variable: t
  // opens group 1, s opens group 2, and the third call joins group 1 as its second member.
  Integral(text, 1);
  Integral(text, 2);
  Integral(text, 3);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(text, "(y)=(INTEGRAL(f,2,88881,0,10,999)+INTEGRAL(g,3,88882,1.5,2,0.1)+INTEGRAL(h,2,88883,0,10,999))" + End);
  IntegralRec* r1 = e->FirstIntegral;
  ASSERT_TRUE(r1 && r1->next && r1->next->next);
  IntegralRec* r2 = r1->next;
  IntegralRec* r3 = r2->next;
  EXPECT_EQ(r3->Number, 88883);
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 2);
  // the third record goes with the first: same variable, same group
  EXPECT_EQ(r1->Group, 1);
  EXPECT_EQ(r2->Group, 2);
  EXPECT_EQ(r3->Group, 1);
  EXPECT_EQ(r3->IndexInGroup, 2);
  EXPECT_EQ(MainBlock->IntegralInfo[1].Count, 2);
  // a given step: no step control, the step marked -999
  EXPECT_FALSE(r2->StepControl);
  EXPECT_FALSE(MainBlock->IntegralInfo[2].Automatic);
  EXPECT_EQ(MainBlock->IntegralInfo[2].Fraction, -999);
  EXPECT_EQ(MainBlock->IntegralInfo[2].Step, 0);
  EXPECT_EQ(Var("s")->Guess, 1.5L);
  EXPECT_TRUE(MainBlock->IntegralInfo[1].Automatic);
}

TEST_F(IntegralCallsTest, FixedStepSettingTurnsOffTheRecordsStepControl) {
  // With a fixed step the group still counts as automatic because the call names no step, but its
  // fraction is the fixed 0.01 and the record loses its step control.
  IntegralStepInfo.IntegralFixedStep = 0.01L;
  NewEquation("y=INTEGRAL(f,t,0,1)");
  std::string text = "(y)=(INTEGRAL(f,t,0,1))" + End;
  Integral(text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_FALSE(CurrentEqnHndl->FirstIntegral->StepControl);
  EXPECT_TRUE(MainBlock->IntegralInfo[1].Automatic);
  EXPECT_EQ(MainBlock->IntegralInfo[1].Fraction, 0.01L);
}

TEST_F(IntegralCallsTest, StartValueBecomesTheGuessOfTheIntegrationVariable) {
  FindOrAddVariable("t0", 1, 1);
  Var("t0")->InUse = -1;
  Var("t0")->Value = 3.5L;
  FindOrAddVariable("tu", 1, 1);  // not fixed
  struct Case {
    const char* start;
    Extended guess;
  };
  // A number is taken as it stands, with the byte C0 as its minus sign, and a name gives its value
  // only when the variable is fixed. An expression such as 2*a or the unfinished 1e leaves the
  // guess at 1. The literal is split after \xC0 because the hex escape would take in the following
  // 2 as well.
  const Case cases[] = {{"2.5", 2.5L}, {"\xC0" "2", -2}, {".5", 0.5L}, {"t0", 3.5L}, {"tu", 1}, {"2*a", 1}, {"1e", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // A new block makes t a new variable in each case, so no guess is left over; the variables
    // used as limits must then be entered again.
    CreateMainBlock();
    FindOrAddVariable("t0", 1, 1);
    Var("t0")->InUse = -1;
    Var("t0")->Value = 3.5L;
    FindOrAddVariable("tu", 1, 1);
    NewEquation("y");
    std::string text = "(y)=(INTEGRAL(f,t," + std::string(c.start) + ",10))" + End;
    Integral(text);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_EQ(Var("t")->Guess, c.guess);
  }
}

TEST_F(IntegralCallsTest, QuotedSeparatorsInTheIntegrandAreNotArguments) {
  NewEquation("y");
  // The comma and parenthesis between the quotes, like the commas inside LOOKUP, must not split
  // the call, or t would no longer be its second argument. The t inside the integrand keeps its
  // name.
  std::string text = "(y)=(INTEGRAL(LOOKUP('a,b)',t,1),t,0,1))" + End;
  Integral(text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(text, "(y)=(INTEGRAL(LOOKUP('a,b)',t,1),1,88881,0,1,999))" + End);
}

TEST_F(IntegralCallsTest, TableIntegralLinksTheParametricColumnOfItsVariable) {
  FillVariables(4);  // t gets number 4
  TTableStore* store = OpenTableStore(TableKindParametric);
  MultipleTableRec* table = store->AddTable("Table 1", 5, 0);
  ASSERT_NE(table, nullptr);
  store->AppendColumn(table, "x", 2);
  // The column is found through the variable number, so this 4 has to agree with the number t gets
  // after FillVariables.
  TDataLink* tColumn = store->AppendColumn(table, "t", 4);
  ASSERT_NE(tColumn, nullptr);

  EquationRecHndl e = NewEquation("y=INTEGRAL(f,t)");
  std::string text = "(y)=(INTEGRAL(f,t))" + End;
  Integral(text);
  ASSERT_EQ(ErrorNo, 0);
  // With two arguments there are no limits and no step: only the integral's number is added, and
  // the record stays in group 0.
  EXPECT_EQ(text, "(y)=(INTEGRAL(f,4,88881))" + End);
  EXPECT_EQ(lastCtx_.ArgCount, 3);
  IntegralRec* r = e->FirstIntegral;
  EXPECT_TRUE(r->TableIntegral);
  EXPECT_EQ(r->TableLink, tColumn);
  EXPECT_EQ(r->TableColumn, tColumn->Column);
  EXPECT_EQ(r->Group, 0);
  EXPECT_FALSE(e->CallsFunction);
  EXPECT_EQ(e->PEqn, "~y=INTEGRAL(f,t)");
  // the variable stays an ordinary referenced one; no group is opened
  EXPECT_GT(Var("t")->InUse, 0);
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 0);

  // A variable that no column holds gives no link.
  NewEquation("z");
  std::string other = "(z)=(INTEGRAL(f,w))" + End;
  Integral(other);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CurrentEqnHndl->FirstIntegral->TableLink, nullptr);
  EXPECT_EQ(CurrentEqnHndl->FirstIntegral->TableColumn, 0);
}

TEST_F(IntegralCallsTest, TableIntegralDuringATableRunNeedsNoWindow) {
  // No parametric table is open here; outside a table run this same call ends in error 71.
  TableRunInProgress = true;
  EquationRecHndl e = NewEquation("y");
  std::string text = "(y)=(INTEGRAL(f,t))" + End;
  Integral(text);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(e->FirstIntegral->TableIntegral);
  EXPECT_EQ(e->PEqn, "~y");  // the table form is always compiled afresh
}

TEST_F(IntegralCallsTest, RefusedIntegralsEndInTheirErrors) {
  struct Case {
    const char* call;
    Integer error;
    Integer help;
    const char* arg1;
    bool inFunction;
    bool inModule;
  };
  // The allowed forms have two, four or five arguments; three and six give 311. A second argument
  // that is not a plain name gives 25, and a fixed variable gives 612 in either form.
  // INTEGRAL(f,t) ends in 71 because no table is open, and in 254 inside a module. In the first
  // case the function number alone refuses a correct call.
  const Case cases[] = {
      {"INTEGRAL(f,t,0,1)", 255, 107, "", true, false},
      {"INTEGRAL(f)", 24, 107, "Integral", false, false},
      {"INTEGRAL(f,2x,0,1)", 25, 107, "", false, false},
      {"INTEGRAL(f,,0,1)", 25, 107, "", false, false},
      {"INTEGRAL(f,a+b)", 25, 107, "", false, false},
      {"INTEGRAL(f,t)", 71, 107, "t", false, false},
      {"INTEGRAL(f,t)", 254, 107, "", false, true},
      {"INTEGRAL(f,t,0)", 311, 0, "", false, false},
      {"INTEGRAL(f,t,0,1,2,3)", 311, 0, "", false, false},
      {"INTEGRAL(f,fixed,0,1)", 612, 0, "fixed", false, false},
      {"INTEGRAL(f,fixed)", 612, 0, "fixed", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    CreateMainBlock();
    ClearErrorState();
    FindOrAddVariable("fixed", 1, 1);
    Var("fixed")->InUse = -1;
    CurrentFunctionNo = c.inFunction ? 1 : 0;
    CurrentModuleNo = c.inModule ? 1 : 0;
    NewEquation("y");
    std::string text = "(y)=(" + std::string(c.call) + ")" + End;
    Integral(text);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ErrorHelpContext, c.help);
    EXPECT_EQ(ErrorArgs[1].str(), c.arg1);
    // only the table form, refused for its setting, has its record already
    EXPECT_EQ(CurrentEqnHndl->FirstIntegral != nullptr, c.error == 71 || c.error == 254);
    CurrentFunctionNo = 0;
    CurrentModuleNo = 0;
  }
}

TEST_F(IntegralCallsTest, SixteenthIntegrationVariableIsRefused) {
  // Every equation brings one new variable, so the groups count over the whole block. The
  // sixteenth is refused with the limit 15 as message argument, and the count stays at 15.
  for (int k = 1; k <= 16; ++k) {
    NewEquation("y" + std::to_string(k));
    std::string text = "(y)=(INTEGRAL(f,t" + std::to_string(k) + ",0,1))" + End;
    Integral(text);
    if (k <= 15) {
      ASSERT_EQ(ErrorNo, 0) << k;
      EXPECT_EQ(CurrentEqnHndl->FirstIntegral->Group, k);
    }
  }
  EXPECT_EQ(ErrorNo, 315);
  EXPECT_EQ(ErrorArgs[1].str(), "15");
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 15);
}

TEST_F(IntegralCallsTest, IntegralOfASubprogramMarksItsGroup) {
  BlockRec* sub = FindOrAddBlock("SUB1");
  ASSERT_NE(sub, nullptr);
  // Block and module number are switched together. The group is then entered in the subprogram,
  // not in the main block, and OtherBlock is set.
  CurrentBlock = sub;
  CurrentModuleNo = sub->Tag;
  NewEquation("y");
  std::string text = "(y)=(INTEGRAL(f,t,0,1,0.1))" + End;
  Integral(text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_TRUE(sub->IntegralInfo[1].OtherBlock);
  EXPECT_EQ(sub->NEqnIntegralVars, 1);
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 0);
  CurrentModuleNo = 0;
  CurrentBlock = MainBlock;
}

// ---- SUM and PRODUCT -----------------------------------------------------------------------------

class SumProductTest : public IntegralCallsTest {
 protected:
  // Afterwards text holds only the part up to the first cut; the terms and the rest of the line
  // wait in the chunk list.
  void Expand(std::string& text, const std::string& name = "SUM") {
    TNameContext ctx = CallOf(text, name);
    ExpandSumProduct(name == "PRODUCT" ? '*' : '+', ctx);
  }
};

TEST_F(SumProductTest, IndexFormIsExpandedIntoPiecesForTheTranslator) {
  EquationRecHndl e = NewEquation("y=SUM(x[i],i=1,3)");
  std::string text = "(y)=(SUM(x[i],i=1,3)+1)" + End;
  Expand(text);
  ASSERT_EQ(ErrorNo, 0);
  // The text is cut after a C2 byte, and each term waits as its own chunk. C2 at the end says that
  // another chunk follows; the last one closes the expansion with two C5 bytes and carries the
  // rest of the line.
  EXPECT_EQ(text, "(y)=(SUM(\xC2");
  EXPECT_EQ(Chunks(), (std::vector<std::string>{"(x[1])+\xC2", "(x[2])+\xC2", "(x[3]),\xC5\xC5)+1)" + End}));
  SumProdInfoRec* info = e->Extras().FirstSumProdInfo;
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Term.str(), "x[i]");
  EXPECT_EQ(info->FirstS.str(), "1");
  EXPECT_EQ(info->LastS.str(), "3");
  EXPECT_EQ(info->Index.str(), "i");
  EXPECT_EQ(info->next, nullptr);
  EXPECT_EQ(e->PEqn, "y=SUM(x[i],i=1,3)");  // literal limits leave the text alone
}

TEST_F(SumProductTest, EveryWholeWordOccurrenceOfTheIndexIsReplaced) {
  struct Case {
    const char* call;
    const char* name;
    std::vector<std::string> chunks;
  };
  const std::string rest = "))" + End;
  // The index is matched without regard to case, but not inside a longer word such as ix nor
  // between quotes. The value goes in as text: with k=2, k+1 becomes 2+1. Limits may be
  // expressions, so (1+2)*2-1 = 5 gives five terms, and equal limits give a single one.
  const Case cases[] = {
      {"PRODUCT(i,i=1,4)", "PRODUCT", {"(1)*\xC2", "(2)*\xC2", "(3)*\xC2", "(4),\xC5\xC5" + rest}},
      {"SUM(I*x[i]+ix,i=1,2)", "SUM", {"(1*x[1]+ix)+\xC2", "(2*x[2]+ix),\xC5\xC5" + rest}},
      {"SUM(a[k,k+1],K=2,2)", "SUM", {"(a[2,2+1]),\xC5\xC5" + rest}},
      {"SUM(x[\xB7j\xB7],j=1,1)", "SUM", {"(x[\xB7" "1\xB7]),\xC5\xC5" + rest}},
      {"SUM(LOOKUP('i,j',i,1),i=1,1)", "SUM", {"(LOOKUP('i,j',1,1)),\xC5\xC5" + rest}},
      {"SUM(x[i],i=1,(1+2)*2-1)", "SUM",
       {"(x[1])+\xC2", "(x[2])+\xC2", "(x[3])+\xC2", "(x[4])+\xC2", "(x[5]),\xC5\xC5" + rest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Without this the chunks of the case before would still wait, and the new SUM would be
    // refused as nested.
    ResetCompilerState();
    NewEquation("y");
    std::string text = "(y)=(" + std::string(c.call) + ")" + End;
    Expand(text, c.name);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_EQ(Chunks(), c.chunks);
  }
}

TEST_F(SumProductTest, LimitNamesAreReplacedByTheirValuesInTheStoredText) {
  FindOrAddVariable("N", 1, 1);
  Var("N")->InUse = -1;
  Var("N")->Value = 5;
  // The stored text is fuller than the compiled one: N is replaced wherever it stands as a whole
  // name, while NN and the array element N[2] stay. The info record keeps the name N, not the 5.
  EquationRecHndl e = NewEquation("y=N+SUM(a[j],j=1,N)+NN+N[2]");
  std::string text = "(y)=(SUM(a[j],j=1,N))" + End;
  Expand(text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Chunks().size(), 5u);
  EXPECT_EQ(Chunks().back(), "(a[5]),\xC5\xC5))" + End);
  EXPECT_EQ(e->PEqn, "~y=5+SUM(a[j],j=1,5)+NN+N[2]");
  EXPECT_EQ(e->Extras().FirstSumProdInfo->LastS.str(), "N");
}

TEST_F(SumProductTest, ReplaceLimitLeavesDigitsAndValuesAlone) {
  EquationRecHndl e = NewEquation("y=SUM(x[i],i=1,n)");
  ReplaceLimitInEquationText("1", 1);
  ReplaceLimitInEquationText("7", 8);  // a single digit is never a name
  EXPECT_EQ(e->PEqn, "y=SUM(x[i],i=1,n)");
  ReplaceLimitInEquationText("12", 12);
  EXPECT_EQ(e->PEqn, "y=SUM(x[i],i=1,n)");
  // N matches n without regard to case, and only a real replacement puts the ~ in front.
  ReplaceLimitInEquationText("N", 4);
  EXPECT_EQ(e->PEqn, "~y=SUM(x[i],i=1,4)");
}

TEST_F(SumProductTest, RefusedFormsEndInTheirErrors) {
  struct Case {
    const char* call;
    const char* name;
    Integer error;
    Integer help;
    const char* arg1;
  };
  // 233 stands for a wrong form, 235 for an upper limit below the lower one, 227 for a limit
  // without a value, 75 for too many terms and 24 for an empty term. The help number is 122 for
  // SUM and 116 for PRODUCT, except with 227 and 75.
  const Case cases[] = {
      {"SUM(x[1..5])", "SUM", 233, 122, "SUM"},
      {"PRODUCT(x[1..5])", "PRODUCT", 233, 116, "PRODUCT"},
      {"SUM(x[i],i)", "SUM", 233, 122, "SUM"},
      {"SUM(x[i],=1,2)", "SUM", 233, 122, "SUM"},
      {"SUM(x[i],i=1)", "SUM", 233, 122, "SUM"},
      {"SUM(x[i],i=3,2)", "SUM", 235, 122, ""},
      {"PRODUCT(x[i],i=3,2)", "PRODUCT", 235, 116, ""},
      {"SUM(x[i],i=1,unknown)", "SUM", 227, 102, "SUM"},
      {"SUM(x[i],i=1,2000000)", "SUM", 75, 0, ""},
      {"SUM(,i=1,2)", "SUM", 24, 122, "SUM"},
      {"PRODUCT(,i=1,2)", "PRODUCT", 24, 116, "PRODUCT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ResetCompilerState();
    ClearErrorState();
    NewEquation("y");
    std::string text = "(y)=(" + std::string(c.call) + ")" + End;
    Expand(text, c.name);
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(ErrorHelpContext, c.help);
    EXPECT_EQ(ErrorArgs[1].str(), c.arg1);
    EXPECT_EQ(FirstSavedChunk, nullptr);
  }
}

TEST_F(SumProductTest, SumInsideAnExpansionIsNested) {
  NewEquation("y");
  std::string text = "(y)=(SUM(SUM(x[i,j],j=1,2),i=1,3))" + End;
  Expand(text);
  ASSERT_EQ(ErrorNo, 0);
  // The translator reads the first piece and meets the inner SUM while the
  // other pieces still wait.
  std::vector<std::string> chunks = Chunks();
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0], "(SUM(x[1,j],j=1,2))+\xC2");
  std::string piece = chunks[0];
  // The chunks of the outer expansion are still in the list, so the inner SUM counts as nested and
  // ends in 231.
  Expand(piece);
  EXPECT_EQ(ErrorNo, 231);
  EXPECT_EQ(ErrorArgs[1].str(), "SUM");
}

TEST_F(SumProductTest, SumsSideBySideBothExpand) {
  NewEquation("y");
  std::string text = "(y)=(SUM(a[i],i=1,2)*SUM(b[i],i=1,2))" + End;
  Expand(text);
  ASSERT_EQ(ErrorNo, 0);
  // The translator consumes the pieces; the last carries the second SUM.
  std::string last;
  // Emptying the list ends the first expansion, so the second SUM is not taken for a nested one.
  while (FirstSavedChunk != nullptr) {
    TextChunkRec* c = FirstSavedChunk;
    FirstSavedChunk = c->next;
    last = c->Text;
    delete c;
  }
  EXPECT_EQ(last, "(a[2]),\xC5\xC5)*SUM(b[i],i=1,2))" + End);
  Expand(last);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(last, "(a[2]),\xC5\xC5)*SUM(\xC2");
  EXPECT_EQ(Chunks(), (std::vector<std::string>{"(b[1])+\xC2", "(b[2]),\xC5\xC5))" + End}));
  // one info record per SUM, in order
  ASSERT_NE(CurrentEqnHndl->Extras().FirstSumProdInfo, nullptr);
  ASSERT_NE(CurrentEqnHndl->Extras().FirstSumProdInfo->next, nullptr);
  EXPECT_EQ(CurrentEqnHndl->Extras().FirstSumProdInfo->next->Term.str(), "b[i]");
}

TEST_F(SumProductTest, DuplicateIndexCannotBeTheSumIndex) {
  DuplicateIndexNames = {"k", "j"};
  NewEquation("y");
  // J is matched against the list without regard to case and reported as the j of the list.
  std::string text = "(y)=(SUM(x[J],J=1,2))" + End;
  Expand(text);
  EXPECT_EQ(ErrorNo, 224);
  EXPECT_EQ(ErrorHelpContext, 102);
  EXPECT_EQ(ErrorArgs[1].str(), "j");
  EXPECT_EQ(ErrorArgs[2].str(), "j");
  EXPECT_EQ(ErrorArgs[3].str(), "SUM function");
  EXPECT_EQ(FirstSavedChunk, nullptr);

  ClearErrorState();
  std::string other = "(y)=(SUM(x[i],i=1,2))" + End;
  Expand(other);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SumProductTest, DetachedExpressionsUseStandInLimitsUnlessValuesAreNeeded) {
  DetachedExpression = true;
  NewEquation("y");
  // Neither m nor n has a value here. The limits 1 and 2 are used instead of reporting an error,
  // and the stored text is not touched.
  std::string text = "(y)=(SUM(x[i],i=m,n))" + End;
  Expand(text);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(Chunks().size(), 2u);  // 1 .. 2
  EXPECT_EQ(CurrentEqnHndl->PEqn, "y");

  ResetCompilerState();
  DetachedExpression = true;
  MacroRunning = true;
  FindOrAddVariable("n", 1, 1);
  Var("n")->InUse = -1;
  Var("n")->Value = 4;
  std::string again = "(y)=(SUM(x[i],i=m,n))" + End;
  Expand(again);
  ASSERT_EQ(ErrorNo, 0);
  // A running macro needs real values: n is fixed at 4, and m, which is not fixed, counts as 1, so
  // there are four terms.
  EXPECT_EQ(Chunks().size(), 4u);
  DetachedExpression = false;
}

TEST_F(SumProductTest, SumProdErrorKeepsAnEarlierError) {
  SetError(227, {"first"});
  // The first error wins: 231 must not overwrite 227 or its argument.
  SumProdError(231, "SUM");
  EXPECT_EQ(ErrorNo, 227);
  EXPECT_EQ(ErrorArgs[1].str(), "first");
  ClearErrorState();
  SumProdError(231, "PRODUCT");
  EXPECT_EQ(ErrorNo, 231);
  EXPECT_EQ(ErrorHelpContext, 116);
}

// ---- whole lines ------------------------------------------------------------------------------

class CompiledIntegralCallsTest : public IntegralCallsTest {
 protected:
  // Compiles one line into a fresh main program; the code with every variable
  // number after -2 replaced by 0.
  BigInt Compile(const std::string& line) {
    CreateMainBlock();
    ResetCompilerState();
    CompilePassNo = 2;
    CurrentEqnHndl = nullptr;
    ClearErrorState();
    CompileOneLine(line);
    if (CurrentEqnHndl == nullptr) return {};
    BigInt code = CurrentEqnHndl->PolArray.ToVector();
    // Variable numbers depend on the order of entry, so the one after each -2 is set to 0. Moving
    // k onto it also keeps the number from being read as a code, and the loop bound leaves room
    // for that step: -2, 17, 5 becomes -2, 0, 5.
    for (std::size_t k = 0; k + 1 < code.size(); ++k)
      if (code[k] == -2) code[++k] = 0;
    return code;
  }
};

TEST_F(CompiledIntegralCallsTest, IntegralCallReachesTheEvaluatorWithItsNumbers) {
  const BigInt code = Compile("y = INTEGRAL(f, t, 0, 10) + INTEGRAL(g, t, 1, 2, 0.5)");
  ASSERT_EQ(ErrorNo, 0);
  // y, then 251(1, f, t's number, 88881, 0, 10, 999) + 251(1, g, ..., 88882, 1, 2, 0.5)
  EXPECT_EQ(code, (BigInt{-2, 0, -1, -2, 0, 4, -1, 4, -1, 4, -1, 4, -1, 4, -1, 4, 251,
                          -1, -2, 0, 4, -1, 4, -1, 4, -1, 4, -1, 4, -1, 4, 251, 5, 7}));
  const Integer t = FindVariable("t");
  EXPECT_EQ(CurrentEqnHndl->ConArray,
            (Dataarray{1, static_cast<Extended>(t), 88881, 0, 10, 999, 1, static_cast<Extended>(t), 88882, 1, 2, 0.5L}));
  EXPECT_EQ(CurrentEqnHndl->PEqn[0], '~');
  EXPECT_EQ(MainBlock->Variable[t]->InUse, -3);
  // Both integrals run over t, so they share one group with two members although their numbers
  // differ.
  EXPECT_EQ(MainBlock->NEqnIntegralVars, 1);
  EXPECT_EQ(MainBlock->IntegralInfo[1].Count, 2);

  Compile("y = INTEGRAL(f, t, 0)");
  EXPECT_EQ(ErrorNo, 311);
  Compile("y = INTEGRAL(f, t)");
  EXPECT_EQ(ErrorNo, 71);
}

TEST_F(CompiledIntegralCallsTest, SumAndProductCompileTheirExpansion) {
  BigInt code = Compile("y = SUM(x[i], i=1,3)");
  ASSERT_EQ(ErrorNo, 0);
  // 195 opens the sum and the two 197 are the C5 bytes of the last chunk. The three terms are
  // joined by two additions, code 5, and no element beyond x[3] is entered.
  EXPECT_EQ(code, (BigInt{-2, 0, 195, -2, 0, -2, 0, 5, -2, 0, 5, 197, 197, 4, 7}));
  EXPECT_GT(FindVariable("x[3]"), 0);
  EXPECT_EQ(FindVariable("x[4]"), 0);

  code = Compile("y = 2^PRODUCT(i, i=1,4)");
  ASSERT_EQ(ErrorNo, 0);
  // The power, 11, comes after the product is closed, so this is 2^(1*2*3*4) = 2^24 and not a
  // power of the first factor alone.
  EXPECT_EQ(code, (BigInt{-2, 0, -1, 196, -1, -1, 8, -1, 8, -1, 8, 197, 197, 4, 11, 7}));
  EXPECT_EQ(CurrentEqnHndl->ConArray, (Dataarray{2, 1, 2, 3, 4}));

  code = Compile("y = SUM(a[i],i=1,2)*SUM(b[j],j=1,2)");
  ASSERT_EQ(ErrorNo, 0);
  // Each sum is closed before the 8 multiplies the two.
  EXPECT_EQ(code, (BigInt{-2, 0, 195, -2, 0, -2, 0, 5, 197, 197, 4, 195, -2, 0, -2, 0, 5, 197, 197, 4, 8, 7}));

  Compile("y = SUM(SUM(x[i,j], j=1,2), i=1,2)");
  EXPECT_EQ(ErrorNo, 231);
  Compile("y = SUM(x[i], i=3,2)");
  EXPECT_EQ(ErrorNo, 235);
  // The refused limits leave no chunk behind for the next line.
  EXPECT_EQ(FirstSavedChunk, nullptr);
}

}  // namespace
