/*
 * Exercises the routines that write postfix code for an equation and describe the function calls
 * in it. Emitters append to the arrays of CurrentEqnHndl, with codes, constants, units and strings
 * kept apart and counted separately. Function references are built on a local list, filled
 * argument by argument, and then moved to the equation's own chain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"

namespace {

// The fixture owns the equation and CurrentEqnHndl only points at it, so TearDown clears the
// pointer before the equation is destroyed.
class PostfixCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorState();
    SetDecimalSeparator('.');
    CreateStringPool();
    eqn = std::make_unique<EquationRec>();
    CurrentEqnHndl = eqn.get();
  }
  void TearDown() override {
    CurrentEqnHndl = nullptr;
    ClearErrorState();
  }
  std::unique_ptr<EquationRec> eqn;
};

// The code holds just -1 for a constant, and the value and unit sit at the same index in two other
// arrays. The first -1 belongs to 5 with "m", the second to 2.5, whose empty unit is stored as 0.
TEST_F(PostfixCodeTest, ConstantWithUnitsKeepsItsUnitIndexBesideTheCode) {
  // X = 5 [m] as the translator lays it out.
  EmitCode(CodeVariable);
  EmitCode(1);
  EmitConstant("m", 5);
  EmitCode(OpEquals);
  EmitConstant("", 2.5L);

  EXPECT_EQ(eqn->PolArray, (BigInt{-2, 1, -1, 7, -1}));
  EXPECT_EQ(eqn->NPols, 5);
  ASSERT_EQ(eqn->NCons, 2);
  EXPECT_EQ(eqn->ConArray, (Dataarray{5, 2.5L}));
  EXPECT_EQ(eqn->ConUnitsArray, (BigInt{InternString("m"), 0}));
  EXPECT_EQ(PooledString(eqn->ConUnitsArray[0]), "m");
  EXPECT_EQ(ErrorNo, 0);
}

// The two "Only" routines store a value without a code, so StrArray and ConArray may hold more
// entries than the code refers to.
TEST_F(PostfixCodeTest, StringsAndBindingValuesAppendInOrder) {
  Integer hello = InternString("hello");
  EmitStringConstant(hello);
  AddStringOnly(7);
  AddConstantOnly("kJ", 3);
  EXPECT_EQ(eqn->PolArray, (BigInt{CodeString}));
  EXPECT_EQ(eqn->StrArray, (BigInt{hello, 7}));
  EXPECT_EQ(eqn->NStrs, 2);
  EXPECT_EQ(eqn->ConArray, (Dataarray{3}));
  EXPECT_EQ(eqn->ConUnitsArray, (BigInt{InternString("kJ")}));
  EXPECT_EQ(eqn->NCons, 1);
}

// New code goes in at NPols, not at the end of the array: with the count cut to 2, the 7 lands at
// index 2 and the stale entries behind it vanish.
TEST_F(PostfixCodeTest, CountStaysTheTruthWhenACallerCutsTheCodeBack) {
  for (Integer e : {-2, 1, -2, 2, 5}) EmitCode(e);
  eqn->NPols = 2;  // drop the last operand and operator
  EmitCode(7);
  EXPECT_EQ(eqn->PolArray, (BigInt{-2, 1, 7}));
  EXPECT_EQ(eqn->NPols, 3);
}

TEST_F(PostfixCodeTest, EmittersWithoutCurrentEquationDoNothing) {
  CurrentEqnHndl = nullptr;
  EmitCode(5);
  EmitConstant("m", 1);
  EmitStringConstant(1);
  EXPECT_EQ(eqn->NPols, 0);
  EXPECT_EQ(eqn->NCons, 0);
}

TEST_F(PostfixCodeTest, UserFunctionCallLayoutAndItsReference) {
  // Y = F(a, b), F in slot 7: -2 Y, -2 a, -2 b, 4, -1 (7), 4, 208, 7.
  FunctionRefHndl pending = nullptr;
  // The new reference is put at the head of the pending list; each argument added with 0 then
  // opens one of a single value.
  FunctionRefHndl ref = NewFunctionRef(7, "F", pending);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(pending, ref);
  AddFunctionRefArg(ref, 0);
  AddFunctionRefArg(ref, 0);
  for (Integer e : {-2, 1, -2, 2, -2, 3, 4}) EmitCode(e);
  EmitConstant("", 7);
  for (Integer e : {4, CodeUserFunction, 7}) EmitCode(e);
  pending = nullptr;
  AppendFunctionRef(ref);

  EXPECT_EQ(eqn->PolArray, (BigInt{-2, 1, -2, 2, -2, 3, 4, -1, 4, 208, 7}));
  EXPECT_EQ(eqn->ConArray, (Dataarray{7}));
  ASSERT_EQ(eqn->FirstFuncRefHndl, ref);
  EXPECT_EQ(ref->theFuncNo, 7);
  EXPECT_EQ(ref->NArgs, 2);
  EXPECT_EQ(ref->NActualArgs, 2);
  EXPECT_EQ(ref->ArgCount[1], 1);
  EXPECT_EQ(ref->ArgCount[2], 1);
  EXPECT_EQ(ref->ArgCount[3], ArgCountEnd);
  EXPECT_EQ(ref->next, nullptr);
}

// The inner call ends up before the outer one, so the head is the call opened last. Names are cut
// to 30 characters.
TEST_F(PostfixCodeTest, NewReferencesGoInFrontAndNamesAreCut) {
  FunctionRefHndl head = nullptr;
  FunctionRefHndl outer = NewFunctionRef(1, "OUTER", head);
  FunctionRefHndl inner = NewFunctionRef(2, std::string(40, 'N'), head);
  EXPECT_EQ(head, inner);
  EXPECT_EQ(inner->next, outer);
  EXPECT_EQ(inner->FuncName.size(), 30u);
  EXPECT_EQ(inner->NArgs, 0);
  EXPECT_EQ(inner->NActualArgs, 0);
  EXPECT_EQ(inner->ArgCount[1], ArgCountEnd);
  delete inner;
  delete outer;
}

TEST_F(PostfixCodeTest, RangeArgumentCountsItsValuesAndKeepsTheTerminator) {
  FunctionRefHndl head = nullptr;
  FunctionRefHndl ref = NewFunctionRef(-1, "P", head);
  // A 0 or a string number opens a new argument, and -1 adds a value to the open one. X[1..3]
  // therefore counts 3 values as one argument, and the end mark moves on only when the second
  // argument opens.
  struct Step { Integer element, actual, count1, count2, count3; } steps[] = {
      {InternString("X[1..3]"), 1, 1, ArgCountEnd, 0},
      {-1, 1, 2, ArgCountEnd, 0},
      {-1, 1, 3, ArgCountEnd, 0},
      {0, 2, 3, 1, ArgCountEnd},
  };
  Integer n = 0;
  for (const Step& s : steps) {
    AddFunctionRefArg(ref, s.element);
    ++n;
    EXPECT_EQ(ref->NArgs, n);
    EXPECT_EQ(ref->NActualArgs, s.actual) << n;
    EXPECT_EQ(ref->ArgCount[1], s.count1) << n;
    EXPECT_EQ(ref->ArgCount[2], s.count2) << n;
    // The third slot is checked only once a second argument has moved the end mark there.
    if (s.actual == 2) {
      EXPECT_EQ(ref->ArgCount[3], s.count3) << n;
    }
  }
  EXPECT_EQ(ref->ArgArray.back(), 0);
  EXPECT_EQ(ref->ArgArray[1], -1);
  delete ref;
}

TEST_F(PostfixCodeTest, ArgumentDescriptionRefusesWhatDoesNotFit) {
  FunctionRefHndl head = nullptr;
  FunctionRefHndl ref = NewFunctionRef(3, "F", head);
  // A further value with no argument open.
  AddFunctionRefArg(ref, -1);
  EXPECT_EQ(ErrorNo, 229);
  EXPECT_EQ(ref->NArgs, 0);
  ClearErrorState();

  // One slot of ArgCount is kept for the end mark, so 299 arguments fit. The next one is refused
  // with error 267 and must not overwrite the mark in slot 300.
  for (int i = 0; i < MaxFunctionRefArgs - 1; ++i) AddFunctionRefArg(ref, 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(ref->NActualArgs, 299);
  EXPECT_EQ(ref->ArgCount[300], ArgCountEnd);
  AddFunctionRefArg(ref, 0);
  EXPECT_EQ(ErrorNo, 267);
  EXPECT_EQ(ref->NArgs, 299);
  EXPECT_EQ(ref->ArgCount[300], ArgCountEnd);
  ClearErrorState();
  AddFunctionRefArg(nullptr, 0);
  EXPECT_EQ(ErrorNo, 229);
  delete ref;
}

TEST_F(PostfixCodeTest, AppendLinksLastAndNeverTwice) {
  FunctionRefHndl scratch = nullptr;
  FunctionRefHndl a = NewFunctionRef(1, "A", scratch);
  FunctionRefHndl b = NewFunctionRef(2, "B", scratch);
  AppendFunctionRef(a);
  // On the scratch list b still points at a. Appending has to cut that link, or the equation's
  // chain would run from a to b and back to a.
  AppendFunctionRef(b);
  AppendFunctionRef(a);  // already there: no loop
  EXPECT_EQ(eqn->FirstFuncRefHndl, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, nullptr);

  FunctionRefHndl c = NewFunctionRef(-3, "MAX", scratch);
  // References of this kind hang on a separate chain in the extras, so a and b are not affected.
  AppendNArgFunctionRef(c);
  EXPECT_EQ(eqn->Extras().FirstNArgFuncRefHndl, c);
  EXPECT_EQ(c->next, nullptr);

  AppendFunctionRef(nullptr);
  EXPECT_EQ(ErrorNo, 229);
  ClearErrorState();
  AppendNArgFunctionRef(nullptr);
  EXPECT_EQ(ErrorNo, 229);
}

// The first $ must end the name or be followed by "[" or ",". That is why A$[2] passes and A$B$
// fails in spite of its last character.
TEST_F(PostfixCodeTest, StringNameText) {
  struct Case { const char* text; bool expected; } cases[] = {
      {"A$", true}, {"A$[2]", true}, {"A$,3", true}, {"A$B", false},
      {"AB", false}, {"", false}, {"A$B$", false}, {"$", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsStringNameText(c.text), c.expected) << c.text;
}

// The result is the 1-based position of the delimiter in front of the name, found by walking back
// from the character before pos. In X=ABC(1) with pos 6 that is the "=" at 2.
TEST_F(PostfixCodeTest, NameStartWalksBackToTheDelimiter) {
  struct Case { const char* text; Integer pos, expected; } cases[] = {
      {"X=ABC(1)", 6, 2},   // before "(": back to "="
      {"ABC(1)", 4, 0},     // the start of the text
      {"A+B", 3, 2},        // the character before pos is itself a delimiter
      {"Q=AB", 99, 2},      // pos past the end reads from the last character
  };
  for (const Case& c : cases) {
    ClearErrorState();
    EXPECT_EQ(FindNameStart(c.text, c.pos), c.expected) << c.text;
    EXPECT_EQ(ErrorNo, 0);
  }
  // Nothing lies before position 1. The result 0 also means a name at the start of the text, so
  // only the error number tells the two apart.
  EXPECT_EQ(FindNameStart("ABC", 1), 0);
  EXPECT_EQ(ErrorNo, 3);
}

}  // namespace
