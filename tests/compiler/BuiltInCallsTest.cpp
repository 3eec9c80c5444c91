/*
 * Checks how calls of built-in and external functions are rewritten in the working text of an
 * equation before it becomes postfix code. The resolver replaces the name by one code byte, puts
 * sub codes, string pool numbers or unit codes among the arguments and moves the reading position
 * so that the translator continues at that byte. Some tests call the resolver directly through
 * Resolve, others compile a whole line and compare its code and constants. Equation records,
 * units, tables and external functions are global lists, so the fixture empties them after each
 * test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "compiler/BuiltInCalls.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "compiler/ExpressionTranslator.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/BuiltInFunctions.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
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
#include "tables/TableStore.h"
#include "units/UnitConversionFactor.h"
#include "support/TranslatorText.h"

namespace {

// Codes above 127 don't fit a signed char as numbers, so they are compared as raw characters of
// the rewritten text.
std::string Byte(Integer code) { return std::string(1, static_cast<char>(code)); }
std::string Num(Integer n) { return std::to_string(n); }

using Code = PostfixElements;

class BuiltInCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel();
    SetCompileEnvironment(&env_);
    CompilePassNo = 2;
    TableRunDependent = false;
  }
  void TearDown() override {
    // With the records a compiled line chained after it.
    if (own_ != nullptr) {
      // The global may point into the chain that is about to be freed, so it is cleared first.
      CurrentEqnHndl = nullptr;
      DisposeEquationChain(own_);
    }
    for (ExternalFunctionRec* r = ExternalFunctionList; r != nullptr;) {
      // The link is read before the record that holds it is deleted.
      ExternalFunctionRec* next = r->Next;
      delete r;
      r = next;
    }
    ExternalFunctionList = nullptr;
    UnitsList.clear();
    SearchFromTail = false;
    CloseAllTableStores();
    SetCompileEnvironment(nullptr);
    EndCompilerModel();
  }

  // An equation record of its own for the calls compiled outside CompileLine.
  void OwnEquation() {
    // TearDown frees this record. Its text starts with "y", so a test can see whether a call put
    // the ~ mark in front.
    own_ = new EquationRec;
    own_->PEqn = "y=call";
    CurrentEqnHndl = own_;
  }

  // The call as the translator meets it in "(y)=(call)": the resolver's answer
  // and the rewritten working text.
  struct Outcome {
    Boolean taken = false;
    std::string text;
    Integer namePos = 0;
    TNameContext ctx;
  };
  Outcome Resolve(const std::string& call, Boolean external = false) {
    // The record is made once and reused, so constants and references of several calls in one test
    // add up in it.
    if (own_ == nullptr) OwnEquation();
    Outcome o;
    o.text = "(y)=(" + call + ")" + End;
    // Positions count from 1, and "(y)=(" takes the first five, so the name starts at 6.
    const Integer start = 6;
    Integer p = start;
    const Integer n = static_cast<Integer>(o.text.size());
    while (p <= n && DelimiterChars.find(o.text[p - 1]) == std::string::npos) ++p;
    o.ctx.Text = &o.text;
    o.ctx.Name = o.text.substr(start - 1, p - start);
    o.ctx.UCName = UpperCaseName(o.ctx.Name).str();
    o.ctx.NameLen = p - start;
    // The character after the name decides whether it is a call at all; a name without "(" is left
    // for other readers.
    o.ctx.NextChar = p <= n ? o.text[p - 1] : '\0';
    o.namePos = start;
    NamePos = start;
    // The position and the context's text are changed in place, so the outcome shows what the
    // translator would go on with.
    o.taken = external ? CompileExternalFunctionCall(o.namePos, o.ctx) : CompileBuiltInCall(o.namePos, o.ctx);
    return o;
  }
  // The rewritten call alone (without "(y)=(" and ")" End).
  static std::string CallOf(const Outcome& o) {
    const std::string head = "(y)=(";
    const std::string tail = ")" + End;
    // A text too short to hold the frame is returned whole, so that a failed comparison shows it
    // instead of cutting out of range.
    if (o.text.size() < head.size() + tail.size()) return o.text;
    return o.text.substr(head.size(), o.text.size() - head.size() - tail.size());
  }

  static Integer Var(const std::string& name) { return FindVariable(name); }

  static void AddUnit(const char* name, Extended factor, std::initializer_list<std::pair<int, Extended>> dims,
                      const char* group = "") {
    UnitDefRec u;
    u.Name = name;
    u.Factor = factor;
    // Each pair is a dimension's index and its exponent. Index 1 is length, 2 mass and 3 time, so
    // {1,2}, {2,1}, {3,-2} is an energy.
    for (auto [i, e] : dims) u.Dims[i] = e;
    u.Group = group;
    UnitsList.push_back(u);
  }
  static void AddExternal(const char* name, Integer routineNo) {
    ExternalFunctionRec* r = new ExternalFunctionRec;
    r->Name = name;
    r->RoutineNo = routineNo;
    // New entries go to the front of the list.
    r->Next = ExternalFunctionList;
    ExternalFunctionList = r;
  }

  TCompileEnvironment env_;
  EquationRecHndl own_ = nullptr;
};

// ---- the resolver's answer and the plain rewrites ----------------------------------------

TEST_F(BuiltInCallsTest, NamesThatAreNoCallOfABuiltInAreLeftAlone) {
  // No entry, a library function, names read elsewhere, no "(".
  for (const char* call : {"ABSX(x)", "PWF(1,2,3)", "DATE$(1)", "TABLERUN#(2)", "SIN", "SINX", "x1(2)",
                           "Sin_1(x)"}) {
    SCOPED_TRACE(call);
    ClearErrorState();
    Outcome o = Resolve(call);
    EXPECT_FALSE(o.taken);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(CallOf(o), call);
    EXPECT_EQ(o.namePos, 6);
  }
  // Names that are turned down must not leave a constant in the equation either.
  EXPECT_EQ(own_->NCons, 0);
}

TEST_F(BuiltInCallsTest, CallsBecomeTheirCodeByteWithTheConstantArguments) {
  struct Case {
    std::string call, rewritten;
  };
  // Functions that share a code byte are told apart by a sub code in first place: 1 for MIN and 2
  // for MAX under byte 233. Those with a free number of arguments also get the count at the end.
  // An inner call such as SIN(a) stays as text here.
  const Case cases[] = {
      {"ROUND(x)", Byte(247) + "(1,x)"},
      {"round(x)", Byte(247) + "(1,x)"},
      {"SIN(x)", Byte(228) + "(x)"},
      {"SIN((a+b)*(c))", Byte(228) + "((a+b)*(c))"},
      {"MOD(a,b)", Byte(249) + "(4,a,b)"},
      {"IF(a,b,c,d,e)", Byte(204) + "(a,b,c,d,e)"},
      {"MAX(a,b,c)", Byte(233) + "(2,a,b,c,3)"},
      {"MIN(SIN(a),b)", Byte(233) + "(1,SIN(a),b,2)"},
      {"STRING$(31)", Byte(249) + "(8,31,'A4')"},
      {"STRING$(x,'F3')", Byte(249) + "(8,x,'F3')"},
      {"ARRAYELMT('X',2,3)", Byte(234) + "(1,'X',2,3,3)"},
      {"NARRAYROWS('Main')", Byte(247) + "(28,'Main')"},
      {"COPY$(R$,1,2)", Byte(250) + "(1,R$,1,2)"},
      {"RANDOM(0,1,7)", Byte(250) + "(3,0,1,7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    TextShift = 0;
    Outcome o = Resolve(c.call);
    EXPECT_TRUE(o.taken);
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(CallOf(o), c.rewritten);
    // The translator reads on at the code byte.
    EXPECT_EQ(o.namePos, 5);
    const std::string name = c.call.substr(0, c.call.find('('));
    // TextShift counts the shortening of the name alone, not the arguments put in. ROUND becomes
    // one byte, which gives 5 - 1 = 4, although "1," was added behind it.
    EXPECT_EQ(TextShift, static_cast<Integer>(name.size()) - 1);
  }
  EXPECT_TRUE(ArrayDimensionsUsed);
}

TEST_F(BuiltInCallsTest, PiIsOneConstantAndTheTextStays) {
  Outcome o = Resolve("PI");
  EXPECT_TRUE(o.taken);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), "PI");
  // The name starts at 6 and has two characters, so its last one is at 7. The position moves
  // forward because the text stays as it is, unlike a call, which steps back to 5.
  EXPECT_EQ(o.namePos, 7);  // on the name's last character
  ASSERT_EQ(own_->NCons, 1);
  EXPECT_EQ(own_->ConArray[0], 3.14159265359L);
  EXPECT_EQ(UnitsOfConstant(*own_, 0), 0);
  // The constant's code is already written by the resolver; the translator has nothing more to
  // read for this name.
  EXPECT_EQ(CodeOf(own_), (Code{CodeConstant}));
}

TEST_F(BuiltInCallsTest, MinMaxFamilyDescribesItsArgumentsInOneReference) {
  Outcome o = Resolve("MAX(a,b,c)");
  ASSERT_EQ(ErrorNo, 0);
  FunctionRefHndl ref = own_->Extras().FirstNArgFuncRefHndl;
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->next, nullptr);
  EXPECT_EQ(ref->theFuncNo, -3);
  EXPECT_EQ(ref->NActualArgs, 3);
  EXPECT_EQ(ref->NArgs, 3);
  // A plain argument is described by 0; elements of an array range have other entries.
  EXPECT_EQ(std::vector<Integer>(ref->ArgArray.begin(), ref->ArgArray.begin() + ref->NArgs),
            (std::vector<Integer>{0, 0, 0}));
  // The counts start at index 1, so with three arguments the end mark stands at index 4.
  EXPECT_EQ(ref->ArgCount[4], ArgCountEnd);
  EXPECT_TRUE(RefRangeFlag);
  // These references hang in a list of their own, apart from the one for functions that are
  // called.
  EXPECT_EQ(own_->FirstFuncRefHndl, nullptr);
}

TEST_F(BuiltInCallsTest, ErrorAndWarningTakeTheirTextOutIntoThePool) {
  struct Case {
    std::string call;
    std::string text;  // pooled message, empty: none
    std::string rest;  // what follows the pool index
    Integer code;
  };
  const Case cases[] = {
      {"ERROR('text',T)", "text", ",T)", 1},
      {"WARNING('careful XXXF1',x)", "careful XXXF1", ",x)", 20},
      {"ERROR('only')", "only", ")", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    Outcome o = Resolve(c.call);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    // Interning the same text again returns the number it already has, so this finds what the call
    // stored.
    const Integer n = InternString(c.text);
    EXPECT_EQ(CallOf(o), Byte(198) + "(" + Num(c.code) + "," + Num(n) + c.rest);
  }
  // A string variable as the only argument: its value names the text at run time.
  ClearErrorState();
  Outcome o = Resolve("ERROR(M$)");
  ASSERT_EQ(ErrorNo, 0);
  // The byte \xC0 is the unary minus, so the pool number reads as -1. The literal is split because
  // the hex escape would otherwise take in the digit 1.
  EXPECT_EQ(CallOf(o), Byte(198) + "(1,\xC0" "1,M$)");
  // A quoted text of a nested call is that call's own.
  ClearErrorState();
  o = Resolve("ERROR(STRINGLEN('abc'))");
  ASSERT_EQ(ErrorNo, 0);
  // The pool number 0 means that the call has no message text of its own.
  EXPECT_EQ(CallOf(o), Byte(198) + "(1,0,STRINGLEN('abc'))");
}

TEST_F(BuiltInCallsTest, ArgumentCountErrors) {
  struct Case {
    std::string call;
    Integer error;
    std::string arg1, arg2;
    Integer help;
  };
  // Most wrong counts give 312 with the name in lower case and the expected count as arguments.
  // The lookups, INTEGRAL and the conversions have numbers of their own, with no arguments checked
  // here.
  const Case cases[] = {
      {"STRING$(1,2,3)", 312, "string$", "2", 254},
      {"SIN(x,y)", 312, "sin", "1", 118},
      {"SIN()", 312, "sin", "1", 118},
      {"IF(a,b)", 312, "if", "5", 106},
      {"RANDOM(1)", 312, "random", "3", 329},
      {"Lookup(1,2,3,4)", 164, "", "", 110},
      {"LookupCol(1)", 165, "", "", 111},
      {"LOOKUPROW(1,2,3,4)", 166, "", "", 112},
      {"INTEGRAL(f,t,1)", 311, "", "", 0},
      {"CONVERT(kJ)", 303, "", "", 181},
      {"CONVERT(kJ,J,1)", 303, "", "", 181},
      {"CONVERTTEMP(C,F)", 497, "", "", 323},
      {"UNCERTAINTYOF(X+1)", 3, "", "", 0},
      {"UNITSOF$(2*T)", 3, "", "", 0},
      {"ERROR('text", 162, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    std::string call = c.call;
    Outcome o = Resolve(call);
    EXPECT_TRUE(o.taken);
    EXPECT_EQ(ErrorNo, c.error);
    if (!c.arg1.empty()) {
      EXPECT_EQ(ErrorArgs[1].str(), c.arg1);
      EXPECT_EQ(ErrorArgs[2].str(), c.arg2);
    }
    EXPECT_EQ(ErrorHelpContext, c.help);
    // With an error the name stays where it was written.
    EXPECT_EQ(o.text.substr(5, 3), call.substr(0, 3));
  }
}

TEST_F(BuiltInCallsTest, UnclosedCallIsUnmatchedParentheses) {
  OwnEquation();
  for (const std::string call : {"SIN(x", "MAX(a,(b,c)", "ERROR(f(1)"}) {
    SCOPED_TRACE(call);
    ClearErrorState();
    // Built by hand, because Resolve would add a closing parenthesis and so complete the first
    // call. The text starts with the name, hence position 1.
    std::string text = call + End;
    TNameContext ctx;
    ctx.Text = &text;
    ctx.NameLen = static_cast<Integer>(call.find('('));
    ctx.Name = call.substr(0, ctx.NameLen);
    // The names in this list are already in capitals, so they can serve as their own upper-case
    // form.
    ctx.UCName = ctx.Name;
    ctx.NextChar = '(';
    Integer pos = 1;
    EXPECT_TRUE(CompileBuiltInCall(pos, ctx));
    EXPECT_EQ(ErrorNo, 1);
    EXPECT_EQ(text, call + End);
  }
}

TEST_F(BuiltInCallsTest, LookupWithTwoOrThreeArgumentsPassesTheCountCheck) {
  for (const char* call : {"Lookup(2,3)", "Lookup('L',2,3)", "LOOKUPROW(2,3)"}) {
    SCOPED_TRACE(call);
    ClearErrorState();
    Outcome o = Resolve(call);
    EXPECT_TRUE(o.taken);
    // No table exists in this test, so another error may well come up; what matters is that it
    // isn't one about the number of arguments.
    EXPECT_NE(ErrorNo, 164);
    EXPECT_NE(ErrorNo, 166);
  }
}

// ---- units, variables and random numbers ------------------------------------------------------

TEST_F(BuiltInCallsTest, ConvertGetsItsFactorAndUnitCodesAtCompileTime) {
  AddUnit("Btu", 1055.05585262L, {{1, 2}, {2, 1}, {3, -2}});
  AddUnit("lbm", 0.45359237L, {{2, 1}});
  AddUnit("kJ", 1000, {{1, 2}, {2, 1}, {3, -2}});
  AddUnit("J", 1, {{1, 2}, {2, 1}, {3, -2}});
  AddUnit("m", 1, {{1, 1}});
  AddUnit("kg", 1, {{2, 1}});

  Outcome o = Resolve("CONVERT('kJ/kg','Btu/lbm')");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // A unit travels through the code as a number: UnitCodeBase plus the pool number of its text.
  const Integer c1 = UnitCodeBase + InternString("kJ/kg"), c2 = UnitCodeBase + InternString("Btu/lbm");
  // The factor comes from the two definitions: 1 Btu/lbm is 1055.05585262 / 0.45359237 = 2326
  // J/kg, and 1000 / 2326 = 0.429922613929493.
  EXPECT_EQ(CallOf(o), Byte(201) + "(0.429922613929493," + Num(c1) + "," + Num(c2) + ")");

  ClearErrorState();
  o = Resolve("CONVERT(kJ,J)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), Byte(201) + "(1000," + Num(UnitCodeBase + InternString("kJ")) + "," +
                           Num(UnitCodeBase + InternString("J")) + ")");

  ClearErrorState();
  o = Resolve("CONVERT(m,kg)");
  EXPECT_EQ(ErrorNo, 352);
  // Arguments 2 and 4 name the dimensions that don't match, length for m and mass for kg.
  EXPECT_EQ(ErrorArgs[2].str(), "(L)");
  EXPECT_EQ(ErrorArgs[4].str(), "(M)");
  EXPECT_EQ(ErrorHelpContext, 181);
  EXPECT_EQ(CallOf(o).substr(0, 7), "CONVERT");

  ClearErrorState();
  o = Resolve("CONVERT(kJ,furlong)");
  EXPECT_EQ(ErrorNo, 346);
  EXPECT_EQ(ErrorArgs[1].str(), "FURLONG");
  EXPECT_EQ(ErrorHelpContext, 182);
}

TEST_F(BuiltInCallsTest, ConvertWithAUnitKnownOnlyAtRunTime) {
  AddUnit("J", 1, {{1, 2}, {2, 1}, {3, -2}});
  Outcome o = Resolve("CONVERT(U$,'J')");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // While U$ has no fixed value, 9999 stands where the factor would be and the variable itself is
  // passed on for the run time.
  EXPECT_EQ(CallOf(o), Byte(201) + "(9999,U$," + Num(UnitCodeBase + InternString("J")) + ")");
  EXPECT_EQ(own_->PEqn.substr(0, 1), "~");

  // Once U$ is fixed the unit is known and the factor computed.
  AddUnit("kJ", 1000, {{1, 2}, {2, 1}, {3, -2}});
  // The first call has already created U$ in the current block, so it can be looked up here.
  VariableRec* u = CurrentBlock->Variable[Var("U$")];
  u->InUse = -1;
  u->Value = InternString("kJ");
  ClearErrorState();
  o = Resolve("CONVERT(U$,'J')");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), Byte(201) + "(1000," + Num(UnitCodeBase + InternString("kJ")) + "," +
                           Num(UnitCodeBase + InternString("J")) + ")");
}

TEST_F(BuiltInCallsTest, ConvertTempCodesBothScalesInUpperCase) {
  Outcome o = Resolve("CONVERTTEMP(c,f,100)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), Byte(250) + "(2," + Num(UnitCodeBase + InternString("C")) + "," +
                           Num(UnitCodeBase + InternString("F")) + ",100)");
  // Both scales were written out, so the text depends on no string variable and gets no ~ mark.
  EXPECT_EQ(own_->PEqn.substr(0, 1), "y");
  ClearErrorState();
  o = Resolve("CONVERTTEMP('k',S$,T)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), Byte(250) + "(2," + Num(UnitCodeBase + InternString("K")) + ",S$,T)");
}

TEST_F(BuiltInCallsTest, UncertaintyOfAndUnitsOfNameTheirVariable) {
  Outcome o = Resolve("UNCERTAINTYOF(X)");
  ASSERT_EQ(ErrorNo, 0);
  const Integer x = Var("X");
  ASSERT_GT(x, 0);
  // The variable is passed by name and by number, whereas UNITSOF$ below passes the number alone.
  EXPECT_EQ(CallOf(o), Byte(249) + "(5,X," + Num(x) + ")");
  ClearErrorState();
  o = Resolve("UNITSOF$(T)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), Byte(247) + "(23," + Num(Var("T")) + ")");
}

TEST_F(BuiltInCallsTest, RandomDrawsAnewAtEveryCompile) {
  Outcome o = Resolve("RANDOM(0,1)");
  ASSERT_EQ(ErrorNo, 0);
  // The missing third argument is filled in with 99999. A seed that is written out, such as the 7
  // in RANDOM(0,1,7), is kept.
  EXPECT_EQ(CallOf(o), Byte(250) + "(3,0,1,99999)");
  EXPECT_EQ(own_->PEqn.substr(0, 1), "~");
  EXPECT_TRUE(TableRunDependent);

  // Inside a function the function gives up its result cache instead.
  TableRunDependent = false;
  FunctionRec* f = new FunctionRec;
  f->Name = "F";
  f->UCName = "F";
  FunctionTable[1] = f;
  NFunctions = 1;
  // With a function current, the random call marks the function record and leaves
  // TableRunDependent as it is.
  CurrentFunctionNo = 1;
  ClearErrorState();
  o = Resolve("RANDG(m,s)");
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_EQ(CallOf(o), Byte(250) + "(5,m,s,99999)");
  EXPECT_TRUE(f->NoCache);
  EXPECT_FALSE(TableRunDependent);
  CurrentFunctionNo = 0;
}

TEST_F(BuiltInCallsTest, TableValueWithoutATableNameReadsTheFirstParametricTab) {
  Outcome o = Resolve("TableValue(3,2)");
  // With no parametric table to fall back on, the two arguments are one too few, and the message
  // asks for 3.
  EXPECT_EQ(ErrorNo, 312);
  EXPECT_EQ(ErrorArgs[1].str(), "tablevalue");
  EXPECT_EQ(ErrorArgs[2].str(), "3");
  EXPECT_EQ(ErrorHelpContext, 124);

  // Two tables, so that the result shows it is the first one that fills in the missing name.
  OpenTableStore(TableKindParametric)->AddTable("Table 1", 5, 2);
  OpenTableStore(TableKindParametric)->AddTable("Table 2", 5, 2);
  ClearErrorState();
  o = Resolve("TableValue(3,2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(ErrorHelpContext, 0);
  EXPECT_EQ(CallOf(o), Byte(252) + "('Table 1',3,2)");
  ClearErrorState();
  o = Resolve("TABLEVALUE('Table 2',3,2)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(CallOf(o), Byte(252) + "('Table 2',3,2)");
}

TEST_F(BuiltInCallsTest, IntegralGoesToItsCompilerWithTheSubCode) {
  Outcome o = Resolve("INTEGRAL(f,t,0,10)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The integration variable is passed by its number, not its name, and the two values the call
  // leaves out are filled in, one before the limits and one after them.
  EXPECT_EQ(CallOf(o), Byte(251) + "(1,f," + Num(Var("t")) + ",88881,0,10,999)");
}

// ---- array ranges -------------------------------------------------------------------------------

TEST_F(BuiltInCallsTest, RangeArgumentsAreDescribedElementByElement) {
  Outcome o = Resolve("MAX(X[1..3],y)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Four values reach the evaluator: X[1], X[2], X[3] and y.
  EXPECT_EQ(CallOf(o), Byte(233) + "(2,X[1..3],y,4)");
  FunctionRefHndl ref = own_->Extras().FirstNArgFuncRefHndl;
  ASSERT_NE(ref, nullptr);
  const Integer key = InternString("X_1..3\x0B");
  // The first element of a range carries the pool number of its key, the others -1, and the plain
  // y has 0.
  EXPECT_EQ(std::vector<Integer>(ref->ArgArray.begin(), ref->ArgArray.begin() + ref->NArgs),
            (std::vector<Integer>{key, -1, -1, 0}));
  // NActualArgs counts the arguments as written, and ArgCount how many values each one gives: 3
  // for the range and 1 for y.
  EXPECT_EQ(ref->NActualArgs, 2);
  EXPECT_EQ(ref->ArgCount[1], 3);
  EXPECT_EQ(ref->ArgCount[2], 1);

  ClearErrorState();
  o = Resolve("MIN(X[3..1])");
  // The bounds must not run downwards; 3..1 is an error, not an empty range.
  EXPECT_EQ(ErrorNo, 14);
}

TEST_F(BuiltInCallsTest, RangeInsideAFunctionIsLeftToTheRunTime) {
  FunctionRec* f = new FunctionRec;
  f->Name = "F";
  f->UCName = "F";
  FunctionTable[1] = f;
  NFunctions = 1;
  CurrentFunctionNo = 1;
  Outcome o = Resolve("MAX(x[1..n])");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The value of n isn't known while compiling, so the range becomes an element name with \x02
  // where the subscript goes, followed by the two bounds.
  const Integer k = InternString("x[\x02]");
  // The sub code is 40 higher than for listed arguments, 42 instead of 2 for MAX. The closing 3
  // counts the template and the two bounds.
  EXPECT_EQ(CallOf(o), Byte(233) + "(42," + Num(k) + ",1,n,3)");

  ClearErrorState();
  o = Resolve("MAX(x[1..n],y)");
  // A range left to the run time has to be the call's single argument; a second one is refused.
  EXPECT_EQ(ErrorNo, 3);
  ClearErrorState();

  // Only the call's own range is taken.
  std::string text = "(y)=(MAX(a,b)+SUM(z[1..n]))" + End;
  // The number is the position of the call's opening parenthesis: 9 for MAX, which has no range,
  // and 18 for SUM.
  EXPECT_FALSE(RewriteArrayRangeInFunction(9, text));
  EXPECT_TRUE(RewriteArrayRangeInFunction(18, text));
  EXPECT_EQ(text, "(y)=(MAX(a,b)+SUM(" + Num(InternString("z[\x02]")) + ",1,n))" + End);
  // A two-dimensional element keeps its fixed subscript in the template.
  text = "(y)=(AVERAGE(T[2,i..j]))" + End;
  EXPECT_TRUE(RewriteArrayRangeInFunction(13, text));
  EXPECT_EQ(text, "(y)=(AVERAGE(" + Num(InternString("T[2,\x02]")) + ",i,j))" + End);
  CurrentFunctionNo = 0;
  text = "(y)=(MAX(x[1..3]))" + End;
  // Outside a function this rewrite doesn't apply, even though the text holds a range.
  EXPECT_FALSE(RewriteArrayRangeInFunction(9, text));

  // Compiled in the function: the sum of the locals x[1]..x[n] at run time.
  CurrentFunctionNo = 1;
  ClearErrorState();
  EquationRecHndl e = CompileOneLine("s := SUM(x[1..n])");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(e, nullptr);
  const Code code = CodeOf(e);
  ASSERT_GE(code.size(), 3u);
  // The last element is the operator that ends the statement, so the call's byte is the one before
  // it.
  EXPECT_EQ(code[code.size() - 2], 233);
  ASSERT_EQ(e->NCons, 4);
  // SUM has sub code 4, so its run-time form is 44. The other constants are the template, the
  // lower bound 1 and the argument count 3; n is a variable and adds none.
  EXPECT_EQ(e->ConArray[0], 44);
  EXPECT_EQ(e->ConArray[1], InternString("x[\x02]"));
  EXPECT_EQ(e->ConArray[2], 1);
  EXPECT_EQ(e->ConArray[3], 3);
  CurrentFunctionNo = 0;
}

TEST_F(BuiltInCallsTest, SumOverAnArrayRange) {
  EquationRecHndl e = CompileOneLine("s = SUM(X[1..5])");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->Extras().FirstNArgFuncRefHndl, nullptr);
  EXPECT_EQ(e->Extras().FirstNArgFuncRefHndl->NArgs, 5);
  // The elements of a range follow each other without separators.
  Code expected = ExpectedCode({CodeVariable, "s", CodeConstant, CodeVariable, "X[1]", CodeVariable, "X[2]",
                            CodeVariable, "X[3]", CodeVariable, "X[4]", CodeVariable, "X[5]", OpSeparator,
                            CodeConstant, OpSeparator, 233, OpEquals});
  EXPECT_EQ(CodeOf(e), expected);
  ASSERT_EQ(e->NCons, 2);
  // The first constant is the sub code of SUM, the second the number of elements.
  EXPECT_EQ(e->ConArray[0], 4);
  EXPECT_EQ(e->ConArray[1], 5);

  ClearErrorState();
  CompileOneLine("p = PRODUCT(X[1..3]+1)");
  // A range can't be part of an expression inside the call; the message names the function that
  // holds it.
  EXPECT_EQ(ErrorNo, 232);
  EXPECT_EQ(ErrorArgs[1].str(), "PRODUCT");
  EXPECT_EQ(ErrorHelpContext, 116);
  ClearErrorState();
  CompileOneLine("s = SUM(X[1..3]*2)");
  EXPECT_EQ(ErrorNo, 232);
  EXPECT_EQ(ErrorArgs[1].str(), "SUM");
  EXPECT_EQ(ErrorHelpContext, 122);
}

// ---- external functions -------------------------------------------------------------------------

TEST_F(BuiltInCallsTest, ExternalFunctionsGetRoutineNumberStringSlotAndCount) {
  AddExternal("MyFunc", 4);
  AddExternal("Other", 9);
  struct Case {
    std::string call, rewritten;
  };
  const Integer n = InternString("text");
  // After the routine number comes a place for a string: a pool number, a string variable, or 0 if
  // there is none. The closing count includes that place, so myfunc(1,2) ends in 3 and
  // OTHER('text') in 1.
  const Case cases[] = {
      {"MYFUNC('text',1,2)", Byte(255) + "(4," + Num(n) + ",1,2,3)"},
      {"myfunc(1,2)", Byte(255) + "(4,0,1,2,3)"},
      {"MyFunc(S$,2)", Byte(255) + "(4,S$,2,2)"},
      {"MyFunc(a)", Byte(255) + "(4,0,a,2)"},
      {"OTHER('text')", Byte(255) + "(9," + Num(n) + ",1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ClearErrorState();
    TextShift = 0;
    Outcome o = Resolve(c.call, true);
    EXPECT_TRUE(o.taken);
    ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(CallOf(o), c.rewritten);
    EXPECT_EQ(o.namePos, 5);
    // The name starts the call, so the position of "(" equals its length, and one byte of it
    // remains.
    EXPECT_EQ(TextShift, static_cast<Integer>(c.call.find('(')) - 1);
  }
  EXPECT_TRUE(own_->CallsFunction);
  Integer refs = 0;
  for (FunctionRefHndl r = own_->FirstFuncRefHndl; r != nullptr; r = r->next) {
    EXPECT_EQ(r->theFuncNo, -3);
    ++refs;
  }
  // One reference for each of the five calls, all collected in the equation record they share.
  EXPECT_EQ(refs, 5);

  ClearErrorState();
  for (const char* call : {"MYFUNCX(1)", "MYFUNC", "SIN(1)"}) {
    Outcome o = Resolve(call, true);
    EXPECT_FALSE(o.taken) << call;
    EXPECT_EQ(CallOf(o), call);
  }
}

// ---- end to end ---------------------------------------------------------------------------------

TEST_F(BuiltInCallsTest, CompiledCallsReachTheCodeWithTheirConstantsFirst) {
  EquationRecHndl e = CompileOneLine("a = ROUND(x)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The sub code was put in front of x, so its constant comes before the variable, and one
  // separator joins the two arguments.
  EXPECT_EQ(CodeOf(e), ExpectedCode({CodeVariable, "a", CodeConstant, CodeVariable, "x", OpSeparator, 247, OpEquals}));
  ASSERT_EQ(e->NCons, 1);
  EXPECT_EQ(e->ConArray[0], 1);

  e = CompileOneLine("y = 2*PI + SIN(x)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // SIN has a byte to itself and needs no sub code, so the two constants are the 2 and PI, in that
  // order.
  EXPECT_EQ(CodeOf(e), ExpectedCode({CodeVariable, "y", CodeConstant, CodeConstant, OpMultiply, CodeVariable, "x",
                                 228, OpAdd, OpEquals}));
  EXPECT_EQ(e->ConArray[1], 3.14159265359L);

  e = CompileOneLine("m = max(a, b, c)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(CodeOf(e), ExpectedCode({CodeVariable, "m", CodeConstant, CodeVariable, "a", OpSeparator, CodeVariable,
                                 "b", OpSeparator, CodeVariable, "c", OpSeparator, CodeConstant, OpSeparator, 233,
                                 OpEquals}));
  EXPECT_EQ(e->ConArray[0], 2);
  EXPECT_EQ(e->ConArray[1], 3);

  // A negative constant argument is written with the unary-minus byte.
  e = CompileOneLine("w = ERROR(M$)");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(CodeOf(e), ExpectedCode({CodeVariable, "w", CodeConstant, CodeConstant, OpNegate, OpSeparator,
                                 CodeVariable, "M$", OpSeparator, 198, OpEquals}));

  // A name that is no built-in still reads as a variable.
  e = CompileOneLine("r = SINX + PIE");
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // A name is compared as a whole, so SINX and PIE aren't taken for SIN and PI with something left
  // over.
  EXPECT_EQ(CodeOf(e), ExpectedCode({CodeVariable, "r", CodeVariable, "SINX", CodeVariable, "PIE", OpAdd, OpEquals}));
}

TEST_F(BuiltInCallsTest, CallNamesTakeTheirCanonicalSpellingInTheEditor) {
  // The format settings are global; they are saved here and put back at the end of the test.
  const FormatInfoRec kept = ActiveFormatInfo;
  ActiveFormatInfo.BoldFunctions = 2;
  AddExternal("MyFunc", 1);
  // The editor holds the same text as the line compiled below, so positions in the line are
  // positions in the editor.
  TMemoryEditorText editor("y = round(x) + myfunc(2)");
  SetEquationEditor(&editor);
  CompileOneLine("y = round(x) + myfunc(2)");
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // A built-in function takes capitals, an external one the spelling under which it was entered in
  // the list.
  EXPECT_EQ(editor.Text(), "y = ROUND(x) + MyFunc(2)");
  SetEquationEditor(nullptr);
  ActiveFormatInfo = kept;
}

TEST_F(BuiltInCallsTest, LongAndMalformedArgumentListsEndInAMessage) {
  std::string many = "m = MAX(a1";
  for (int i = 2; i <= 400; ++i) many += ",a" + std::to_string(i);
  many += ")";
  // These lines may compile or fail; what is asked is that the compiler comes back and that an
  // error number has a message to show.
  for (const std::string& line : {many, std::string("x = SIN(y))"), std::string("x = MAX(,)"),
                                  std::string("x = ROUND(,1)"), std::string("x = STRING$()"),
                                  std::string("x = CONVERT(,)"), std::string("x = UNITSOF$()"),
                                  std::string("x = SUM()"), std::string("x = ERROR()"), std::string("x = MAX()")}) {
    SCOPED_TRACE(line.substr(0, 40));
    ClearErrorState();
    CompileOneLine(line);
    if (ErrorNo != 0) {
      EXPECT_FALSE(GetMessageText(ErrorNo).empty()) << ErrorNo;
    }
  }
  ClearErrorState();
  CompileOneLine(many);
  // The call with 400 arguments is the one line that must be refused.
  EXPECT_NE(ErrorNo, 0);
}

// ---- argument cutting -----------------------------------------------------------------------------

TEST(NextArgumentTest, CutsOneArgumentAtATime) {
  // The point as decimal separator leaves the comma free to separate arguments.
  SetDecimalSeparator('.');
  PendingNames pending;
  std::string name;
  // Starts at 99 so that the 0 below proves the key is written for a plain argument too.
  Integer key = 99;
  std::string text = "a,f(b,c),X[1,2]:z)";
  NextArgument(pending, name, 30, key, text);
  // The argument is taken off the front of the text together with the separator behind it, which
  // may be a comma, a colon or the closing parenthesis. Commas inside parentheses, brackets or
  // quotes don't separate.
  EXPECT_EQ(name, "a");
  EXPECT_EQ(key, 0);
  NextArgument(pending, name, 30, key, text);
  EXPECT_EQ(name, "f(b,c)");
  NextArgument(pending, name, 30, key, text);
  EXPECT_EQ(name, "X[1,2]");
  EXPECT_EQ(text, "z)");
  NextArgument(pending, name, 30, key, text);
  EXPECT_EQ(name, "z");
  EXPECT_EQ(text, "");
  text = "'x,y',b";
  NextArgument(pending, name, 30, key, text);
  EXPECT_EQ(name, "'x,y'");
  EXPECT_EQ(ErrorNo, 0);
}

TEST(NextArgumentTest, RangeArgumentsComeOutElementByElement) {
  // This suite has no fixture, so the main block and compiler state are set up by hand, and the
  // records are released at the end of the test.
  CreateMainBlock();
  ResetCompilerState();
  ClearErrorState();
  SetDecimalSeparator('.');
  PendingNames pending;
  std::string name;
  Integer key = 0;
  // The byte \xFF stands between the bounds of a range. The literals are split so that the digit
  // after it isn't read as part of the hex escape.
  std::string text = "Y[1\xFF" "2,4\xFF" "5],b";
  std::vector<std::string> names;
  std::vector<Integer> keys;
  do {
    // The first call cuts the whole range and leaves its other elements in pending; the following
    // calls hand those out one by one before any more text is cut.
    NextArgument(pending, name, 30, key, text);
    ASSERT_EQ(ErrorNo, 0);
    names.push_back(name);
    keys.push_back(key);
  } while (!pending.empty());
  // The last subscript runs fastest. The ranges 1..2 and 4..5 give 2 * 2 = 4 names, the first with
  // the key of the whole range and the others with -1.
  EXPECT_EQ(names, (std::vector<std::string>{"Y[1,4]", "Y[1,5]", "Y[2,4]", "Y[2,5]"}));
  EXPECT_EQ(keys, (std::vector<Integer>{InternString("Y_1..2,4..5\x0B"), -1, -1, -1}));
  EXPECT_EQ(text, "b");

  // A name of 31 characters, one over the limit of 30. The error quotes the first 30, and the text
  // is left uncut.
  text = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE,b";
  NextArgument(pending, name, 30, key, text);
  EXPECT_EQ(ErrorNo, 18);
  EXPECT_EQ(ErrorArgs[1].str(), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
  EXPECT_EQ(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE,b");
  ClearErrorState();
  // With "+1" behind it the argument is an expression and not a single name, so being too long is
  // no error and it is just cut to 30.
  text = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE+1";
  NextArgument(pending, name, 30, key, text);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(name.size(), 30u);
  DisposeAllModelRecords();
}

}  // namespace
