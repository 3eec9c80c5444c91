/*
 * Checks how variables and function locals are entered, found again by name and marked as used
 * while equations are compiled. Additions go into whatever CurrentBlock points to, or into the
 * function numbered by CurrentFunctionNo, and look-ups ignore case through an upper-case key kept
 * in a hash. Records are addressed by number, and a failed addition is seen through ErrorNo,
 * ErrorArgs and an unchanged count. All of this is global state, so the fixture starts a fresh
 * compiler model for each test and ends it afterwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/MainBlockVariable.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "support/CompilerFixture.h"

namespace {

class BlockVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartCompilerModel(false);
    ResetServiceState();
    // The format settings are global and SameCase changes what a look-up does to the editor text,
    // so each test begins with the defaults.
    ActiveFormatInfo = FormatInfoRec{};
    CreateStringPool();
  }
  void TearDown() override {
    // Frees the equation record that a test may have put here with new; deleting a null pointer
    // does nothing.
    delete CurrentEqnHndl;
    EndCompilerModel();
  }
  // Numbers start at 1, as FindVariable returns them, with 0 meaning not found. The block is read
  // at the time of the call, so after CurrentBlock changes the same number means another record.
  static VariableRec& Var(Integer n) { return *CurrentBlock->Variable[static_cast<std::size_t>(n)]; }
  // Function slot 1 with its result (or first) entry already made.
  static FunctionRec& MakeFunction(const char* name, Integer nOuts) {
    // Setting CurrentFunctionNo sends the following look-ups to this function's locals. With nOuts
    // 0 the record acts as a function, with 1 as a procedure, which decides whether its own name
    // may be read inside it.
    auto* f = new FunctionRec;
    f->Name = name;
    f->UCName = UpperCaseName(name);
    f->NOuts = nOuts;
    FunctionTable[1] = f;
    CurrentFunctionNo = 1;
    return *f;
  }
};

TEST_F(BlockVariablesTest, NewVariableTakesTheDefaultsOfItsLetter) {
  DefaultVarInfoRec& t = ActiveDefaultVarInfo[DefaultVarInfoIndex('T')];
  t.Guess = 300;
  t.Lower = 0;
  t.Upper = 1000;
  t.DisplayF = DecForm{1, 2};
  t.Units = "K";
  ActiveDefaultVarInfo[0].Guess = 7;                 // "A" (and "@")
  // The 2 in the first place marks the letter as hidden. The new variable "h" below doesn't keep
  // it: its format comes out as {3, 5} and the hiding moves to Show, which becomes 0.
  ActiveDefaultVarInfo[DefaultVarInfoIndex('H')].DisplayF = DecForm{2, 5};  // hidden letter

  AddVariable("t_in");
  AddVariable("@X");
  AddVariable("h");
  ASSERT_EQ(CurrentBlock->NVars, 3);

  const VariableRec& v = Var(1);
  EXPECT_EQ(v.Name, "t_in");
  EXPECT_EQ(v.Key(), "T_IN");
  EXPECT_EQ(v.Guess, 300);
  EXPECT_EQ(v.Lower, 0);
  EXPECT_EQ(v.Upper, 1000);
  EXPECT_EQ(v.DisplayF, (DecForm{1, 2}));
  EXPECT_EQ(v.Units, "K");
  EXPECT_EQ(v.Value, NotSetValue);
  EXPECT_EQ(v.HoldValue, NotSetValue);
  EXPECT_EQ(v.Extras().Uncertainty, NotSetValue);
  EXPECT_EQ(v.Extras().UncertaintyPos, NewUncertaintyPos);
  EXPECT_EQ(v.ArrayNo, NoArrayNo);
  EXPECT_EQ(v.InUse, 0);
  EXPECT_EQ(v.Extras().Show, 1);
  EXPECT_FALSE(v.isStringVar);
  EXPECT_EQ(FindVariable("T_IN"), 1);

  EXPECT_EQ(Var(2).Guess, 7);
  EXPECT_EQ(Var(3).DisplayF, (DecForm{3, 5}));
  EXPECT_EQ(Var(3).Extras().Show, 0);
  // The comments are indexed by variable number, so three variables need the places 0 to 3.
  EXPECT_GT(VariableComments.size(), 3u);
}

TEST_F(BlockVariablesTest, StringVariablesAndStringArrayElements) {
  // The $ marks a string variable also when a subscript follows it. Such variables start with the
  // value 1 instead of NotSetValue.
  for (const char* name : {"A$", "S$[2]"}) {
    AddVariable(name);
    const VariableRec& v = Var(CurrentBlock->NVars);
    EXPECT_TRUE(v.isStringVar) << name;
    EXPECT_EQ(v.DisplayF, (DecForm{4, 0})) << name;
    EXPECT_EQ(v.Value, 1) << name;
    EXPECT_EQ(v.Guess, 1) << name;
    EXPECT_EQ(v.HoldValue, 1) << name;
  }
}

TEST_F(BlockVariablesTest, TheVariableBeyondTheLimitFails) {
  // Fills the block to its last place, 12000, so that the next name is the first one too many.
  for (Integer i = 1; i <= MaxVarsLimit; ++i) AddVariable("V" + std::to_string(i));
  ASSERT_EQ(ErrorNo, 0);
  ASSERT_EQ(CurrentBlock->NVars, MaxVarsLimit);
  AddVariable("ONEMORE");
  EXPECT_EQ(ErrorNo, 70);
  EXPECT_EQ(ErrorArgs[1], "12000");
  EXPECT_EQ(ErrorHelpContext, 17);
  // The failed addition must leave neither a record nor a name behind, while the last good one,
  // V12000, can still be found.
  EXPECT_EQ(CurrentBlock->NVars, MaxVarsLimit);
  EXPECT_EQ(FindVariable("ONEMORE"), 0);
  EXPECT_EQ(FindVariable("V12000"), MaxVarsLimit);
}

// What dialogs, plot scales and macros share: the main block's variable,
// found or made, and a failure that leaves the error number as it found it.
TEST_F(BlockVariablesTest, FindOrAddMainVariableLeavesTheErrorAsItWas) {
  // Stands for an error that was there before the call; success and failure alike must leave it in
  // place.
  ErrorNo = 58;
  const Integer x = FindOrAddMainVariable("X");
  ASSERT_GT(x, 0);
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(FindOrAddMainVariable("x"), x);
  {
    // Lowers the limit to the present count, so the next new name has no room. The old limit
    // returns at the closing brace.
    ScopedValue full(MaxVars, Integer{MainBlock->NVars});
    EXPECT_EQ(FindOrAddMainVariable("Y"), 0);
    EXPECT_EQ(ErrorNo, 58);
    ErrorNo = 0;
    EXPECT_EQ(FindOrAddMainVariable("Y"), 0);
    EXPECT_EQ(ErrorNo, 0);
    // A caller that reports the failure is told the add's own error.
    Integer failure = 0;
    EXPECT_EQ(FindOrAddBlockVariable(MainBlock, "Y", &failure), 0);
    EXPECT_GT(failure, 0);
    EXPECT_EQ(ErrorNo, 0);
  }
  EXPECT_EQ(FindVariable("Y"), 0);
  // Another block's variable goes into that block, whatever block is current.
  BlockRec* module = FindOrAddBlock("MOD");
  // Starts at -1 so that the 0 expected below proves the call wrote its result.
  Integer failure = -1;
  const Integer z = FindOrAddBlockVariable(module, "Z", &failure);
  EXPECT_EQ(failure, 0);
  ASSERT_NE(BlockVariableAt(module, z), nullptr);
  EXPECT_EQ(BlockVariableAt(module, z)->Name, "Z");
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_EQ(FindVariable("Z"), 0);
}

TEST_F(BlockVariablesTest, ModuleVariableCopiesTheMainVariableOfItsName) {
  AddVariable("P");
  // This reference is taken while the main block is current and stays with the main block's record
  // after the switch to the module.
  VariableRec& main = Var(1);
  main.Guess = 5;
  main.Lower = 1;
  main.Upper = 9;
  main.Units = "kPa";
  BlockRec* module = FindOrAddBlock("MOD");
  // From here on AddVariable and Var work on the module, so Var(1) is now the module's own first
  // variable.
  CurrentBlock = module;
  CurrentModuleNo = module->Tag;

  AddVariable("p");
  AddVariable("Q");
  const VariableRec& p = Var(1);
  // The name keeps the spelling used in the module, while guess, limits and units come from the
  // main block's P. Q has no namesake there and gets the plain defaults, a guess of 1 and no
  // units.
  EXPECT_EQ(p.Name, "p");
  EXPECT_EQ(p.Guess, 5);
  EXPECT_EQ(p.Lower, 1);
  EXPECT_EQ(p.Upper, 9);
  EXPECT_EQ(p.Units, "kPa");
  EXPECT_FALSE(p.AutoSetUnits);
  EXPECT_EQ(Var(2).Guess, 1);
  EXPECT_EQ(Var(2).Units, "");
}

TEST_F(BlockVariablesTest, FindOrAddRegistersFirstUseAndItsSpelling) {
  AddVariable("ABC");  // exists, not yet used
  Integer z = FindOrAddVariable("z", 1, 10);
  Integer abc = FindOrAddVariable("abc", 3, 10);
  Integer again = FindOrAddVariable("ABc", 5, 10);
  EXPECT_EQ(z, 2);
  EXPECT_EQ(abc, 1);
  EXPECT_EQ(again, 1);
  EXPECT_EQ(CurrentBlock->NVars, 2);
  EXPECT_EQ(Var(1).Name, "abc");  // the first use's spelling wins
  // AddVariable doesn't count as a use, so the two look-ups "abc" and "ABc" make 2.
  EXPECT_EQ(Var(1).InUse, 2);
  EXPECT_EQ(Var(2).InUse, 1);
  // The order is that of first use, not of record numbers: z, record 2, was used before abc,
  // record 1. AlphaVar holds the same order at this point.
  EXPECT_EQ(VarRefOrder(), (std::vector<Integer>{2, 1}));
  EXPECT_EQ(CurrentBlock->NAlphaVar, 2);
  EXPECT_EQ(CurrentBlock->AlphaVar[1], 2);
  EXPECT_EQ(CurrentBlock->AlphaVar[2], 1);
  EXPECT_EQ(ErrorNo, 0);
}

// A look-up remembered from before holds only while the record still has the
// key as a whole: a record whose name changed behind the hash in any one
// character, at any length up to 30, is not taken for it.
TEST_F(BlockVariablesTest, RememberedLookupChecksTheWholeKey) {
  const std::string thirty = "Ab_cdEfgh[ijK]LmnoPqrsTuvWxyz9";
  // The lengths lie on both sides of 8, 16 and 24 and reach the limit of 30, so a comparison that
  // works in blocks of bytes is tested with and without a remainder.
  for (std::size_t length : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 25u, 29u, 30u}) {
    char first = 'A';
    for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::string name = thirty.substr(0, length);
      name[0] = first++;  // a record of its own for each change
      const Integer n = FindOrAddVariable(name, 0, 0);
      ASSERT_GT(n, 0) << name;
      std::string other = name;
      // Swaps the case of each letter; the look-up must still find the same record.
      for (char& c : other) c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
      EXPECT_EQ(FindOrAddVariable(other, 0, 0), n) << name;
      ASSERT_EQ(FindOrAddVariable(name, 0, 0), n) << name;  // remembered as it is now
      std::string changed = name;
      // Takes 8 where the character is already 9, as at the end of the full 30, so that the name
      // really changes.
      changed[at] = changed[at] == '9' ? '8' : '9';
      Var(n).Name = changed;  // behind the hash
      EXPECT_NE(FindOrAddVariable(name, 0, 0), n) << name << " changed at " << at;
    }
  }
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(BlockVariablesTest, SameCaseRewritesLaterSpellingsOfAKnownVariable) {
  // The numbers passed below are the first and last position of a line in this text, counted from
  // 1: the lines are 1 to 6, 8 to 13 and 15 to 22, with a \r between them.
  TMemoryEditorText editor("Flow=2\rflow=3\rnew=flow");
  SetEquationEditor(&editor);
  FindOrAddVariable("Flow", 1, 6);
  FindOrAddVariable("flow", 8, 13);  // SameCase off: left as typed
  EXPECT_EQ(editor.Text(), "Flow=2\rflow=3\rnew=flow");
  ActiveFormatInfo.SameCase = true;
  FindOrAddVariable("flow", 8, 13);
  FindOrAddVariable("new", 15, 22);  // a new variable: nothing to agree with
  EXPECT_EQ(editor.Text(), "Flow=2\rFlow=3\rnew=flow");
  // The editor is a local of this test, so the global must let go of it before it is destroyed.
  SetEquationEditor(nullptr);
}

TEST_F(BlockVariablesTest, LongNamesAreCutToThirty) {
  std::string name(35, 'L');
  Integer n = FindOrAddVariable(name, 1, 40);
  EXPECT_EQ(Var(n).Name.size(), 30u);
  // These 33 characters are cut to the same 30 and therefore find the first record instead of
  // making a second one.
  EXPECT_EQ(FindOrAddVariable(std::string(30, 'L') + "XYZ", 1, 40), n);
  EXPECT_EQ(CurrentBlock->NVars, 1);
}

TEST_F(BlockVariablesTest, MarkInUseIgnoresBadNumbersAndDetachedUseOnlyRenames) {
  AddVariable("X");
  // The block has one variable, so 0, 2 and -5 all lie outside the valid range 1 to 1.
  MarkVariableInUse(0, "x");
  MarkVariableInUse(2, "x");
  MarkVariableInUse(-5, "x");
  EXPECT_EQ(CurrentBlock->NVarRefNo, 0);

  // A detached expression may respell a variable but doesn't count as a use. An empty name leaves
  // the spelling alone in either mode, though with the flag off the use is still counted.
  DetachedExpression = true;
  MarkVariableInUse(1, "x");
  EXPECT_EQ(Var(1).Name, "x");
  EXPECT_EQ(Var(1).InUse, 0);
  EXPECT_EQ(CurrentBlock->NVarRefNo, 0);
  MarkVariableInUse(1, "");
  EXPECT_EQ(Var(1).Name, "x");

  DetachedExpression = false;
  MarkVariableInUse(1, "");
  EXPECT_EQ(Var(1).InUse, 1);
  EXPECT_EQ(Var(1).Name, "x");
}

TEST_F(BlockVariablesTest, ModuleCannotHaveAVariableNamedLikeItself) {
  BlockRec* module = FindOrAddBlock("Pump");
  CurrentBlock = module;
  // The comparison with the module's name ignores case, and the message quotes the module's own
  // spelling.
  EXPECT_EQ(FindOrAddVariable("PUMP", 1, 5), 0);
  EXPECT_EQ(ErrorNo, 253);
  EXPECT_EQ(ErrorArgs[1], "Module Pump");
  EXPECT_EQ(module->NVars, 0);
}

TEST_F(BlockVariablesTest, DetachedSymbolicElementBecomesTheTemplateElement) {
  // A subscript is replaced by [i] when the expression is detached, the subscript is a symbol and
  // the array holds no strings. A number, an empty subscript or a plain name passes through
  // unchanged.
  struct Case { bool detached; const char* name; const char* expected; } cases[] = {
      {true, "X[k]", "X[i]"},
      {true, "X[2]", "X[2]"},
      {true, "X$[k]", "X$[k]"},
      {true, "X[]", "X[]"},
      {true, "X", "X"},
      {false, "X[k]", "X[k]"},
  };
  for (const Case& c : cases) {
    DetachedExpression = c.detached;
    std::string name = c.name;
    MapDetachedElementName(name, 30);
    EXPECT_EQ(name, c.expected) << c.name << " detached " << c.detached;
  }
  DetachedExpression = true;
  AddVariable("Y[i]");
  std::string name = "Y[k]";
  MapDetachedElementName(name, 30);
  EXPECT_EQ(name, "Y[k]");  // the template exists already
}

// A name that left the hash (its record kept, as a rename does first) is
// not found again from what an earlier look-up of it remembered.
TEST_F(BlockVariablesTest, LookUpsFollowNamesThatLeaveTheHash) {
  ASSERT_EQ(FindOrAddVariable("x", 0, 0), 1);
  ASSERT_EQ(FindOrAddVariable("y", 0, 0), 2);
  EXPECT_EQ(FindOrAddVariable("X", 0, 0), 1);
  EXPECT_EQ(FindOrAddVariable("Y", 0, 0), 2);

  // Removes the name from the hash alone; record 1 stays in the block, so the next new variable
  // gets number 3.
  RemoveVariableName(*CurrentBlock, 1);
  EXPECT_EQ(FindOrAddVariable("x", 0, 0), 3);
  EXPECT_EQ(Var(3).Name, "x");

  // Renamed in place: the old name is new again, the new one finds the record.
  RemoveVariableName(*CurrentBlock, 2);
  Var(2).Name = "w";
  // Name and key are set separately, so a rename has to change both. The insertion comes last so
  // that the hash receives the new key.
  Var(2).SetKey(UpperCaseName("w"));
  InsertVariableName(*CurrentBlock, 2);
  EXPECT_EQ(FindOrAddVariable("w", 0, 0), 2);
  EXPECT_EQ(FindOrAddVariable("y", 0, 0), 4);
  EXPECT_EQ(ErrorNo, 0);
}

// A new element takes the units of its array's first variable however many
// plain variables stand before, and the links of the array's template
// ("[I]") for its own subscript; after the first element is renamed the
// next first one gives its units.
TEST_F(BlockVariablesTest, ArrayElementsTakeTheirArraysUnitsAndTemplateLinks) {
  for (int k = 1; k <= 3000; ++k) AddVariable("p" + std::to_string(k));
  AddVariable("A[1]");
  Var(CurrentBlock->NVars).Units = "m";
  // Gives the guess link of the template a target for subscript 3; there is none for 4.
  AddVariable("g[3]");
  AddVariable("a[2]");
  EXPECT_EQ(Var(CurrentBlock->NVars).Units, "m");

  AddVariable("G[i]");
  const Integer guessTemplate = CurrentBlock->NVars;
  AddVariable("a[i]");
  // The template a[i] takes its guess from G[i]. A new element puts its own subscript into that
  // link: A[3] is linked to G[3], and A[4] gets 0 because G[4] doesn't exist.
  Var(CurrentBlock->NVars).GuessVarNo = static_cast<SmallInt>(guessTemplate);
  AddVariable("A[3]");
  EXPECT_EQ(Var(CurrentBlock->NVars).GuessVarNo, FindVariable("G[3]"));
  EXPECT_EQ(Var(CurrentBlock->NVars).Units, "m");
  AddVariable("A[4]");  // no G[4]
  EXPECT_EQ(Var(CurrentBlock->NVars).GuessVarNo, 0);
  AddVariable("B[1]");
  AddVariable("b[2]");  // no template of B
  EXPECT_EQ(Var(CurrentBlock->NVars).GuessVarNo, 0);

  const Integer first = FindVariable("A[1]");
  const Integer second = FindVariable("a[2]");
  // Once A[1] has become Q[1], a[2] is the first element of the array. Its units are changed to kg
  // so that A[5] shows which element it copied from.
  RemoveVariableName(*CurrentBlock, first);
  Var(first).Name = "Q[1]";
  Var(first).SetKey(UpperCaseName("Q[1]"));
  InsertVariableName(*CurrentBlock, first);
  Var(second).Units = "kg";
  AddVariable("A[5]");
  EXPECT_EQ(Var(CurrentBlock->NVars).Units, "kg");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(BlockVariablesTest, NewLocalsGetNumbersInListOrder) {
  MakeFunction("F", 0);
  // The entry named after the function comes first in the list and has number 0; the locals follow
  // with 1, 2 and 3.
  EXPECT_EQ(FindOrAddParameter("F", 0), 0);
  EXPECT_EQ(FindOrAddParameter("a", 2), 1);
  EXPECT_EQ(FindOrAddParameter("s$", 4), 2);
  EXPECT_EQ(FindOrAddParameter("T$[2]", 6), 3);
  EXPECT_EQ(ErrorNo, 0);

  ParRecHndl p = FunctionTable[1]->FirstParHndl;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->UCName, "F");
  p = p->next;
  EXPECT_EQ(p->Name, "a");
  EXPECT_EQ(p->UCName, "A");
  EXPECT_EQ(p->Value, ParNotSetValue);
  EXPECT_EQ(p->DisplayF, (DecForm{3, 4}));
  EXPECT_EQ(p->inFuncNo, 1);
  EXPECT_EQ(p->ArrayNo, NoArrayNo);
  EXPECT_FALSE(p->IsStringVar);
  p = p->next;
  EXPECT_TRUE(p->IsStringVar);
  EXPECT_EQ(p->DisplayF.Style, 4);
  p = p->next;
  EXPECT_TRUE(p->IsStringVar);
  EXPECT_EQ(p->next, nullptr);
}

TEST_F(BlockVariablesTest, FoundLocalsKeepTheirNumber) {
  MakeFunction("F", 0);
  FindOrAddParameter("F", 0);
  FindOrAddParameter("x", 2);
  EXPECT_EQ(FindOrAddParameter("X", 5), 1);
  EXPECT_EQ(FindOrAddParameter("f", 1), 0);  // a function may read its own result
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(BlockVariablesTest, ProcedureCannotHaveALocalNamedLikeItself) {
  MakeFunction("Pro", 1);
  FindOrAddParameter("Pro", 0);
  FindOrAddParameter("x", 4);
  // The call returns 0 here as it does for a function reading its own result, so ErrorNo is what
  // tells the two apart.
  EXPECT_EQ(FindOrAddParameter("PRO", 8), 0);
  EXPECT_EQ(ErrorNo, 253);
  EXPECT_EQ(ErrorArgs[1], "Procedure Pro");
  EXPECT_EQ(ErrorArgs[2], "Pro");
  EXPECT_EQ(ErrorHelpContext, 148);
}

TEST_F(BlockVariablesTest, LocalTakesBackTheSettingsSavedForItsFunction) {
  FunctionRec& f = MakeFunction("Heat", 0);
  (void)f;
  // Has the wanted local's name but belongs to another function by both name and number, so it
  // must stay in the list.
  ParRec other;
  other.Name = "q";
  other.UCName = "OTHERFUNC";
  other.inFuncNo = 9;
  other.Units = "W";
  ParRec saved;
  saved.Name = "Q";
  // In a saved entry UCName holds the function's name, not the local's. The local is matched
  // through Name, ignoring case.
  saved.UCName = "HEAT";
  saved.Units = "kJ";
  saved.DisplayF = DecForm{1, 2};
  saved.Show = 0;
  ParRec byNumber;
  // Carries no function name and is matched by function number 1 instead.
  byNumber.Name = "r";
  byNumber.inFuncNo = 1;
  byNumber.SetUnits = true;
  FunctionUnitsList = {other, saved, byNumber};

  ParRec q;
  InitParRec(q, 1, 4, "q");
  EXPECT_EQ(q.Units, "kJ");
  EXPECT_EQ(q.DisplayF, (DecForm{1, 2}));
  EXPECT_EQ(q.Show, 0);
  // The test never set this flag on the saved entry; it comes from having taken over units.
  EXPECT_TRUE(q.SetUnits);
  EXPECT_EQ(q.ParVarNo, 4);
  ParRec r;
  InitParRec(r, 1, 5, "R");
  EXPECT_EQ(r.Units, "");
  EXPECT_TRUE(r.SetUnits);  // the saved flag when no units were taken
  ASSERT_EQ(FunctionUnitsList.size(), 1u);
  EXPECT_EQ(FunctionUnitsList[0].UCName, "OTHERFUNC");

  ParRec s;
  InitParRec(s, 1, 6, "q");
  EXPECT_EQ(s.Units, "");  // taken once only
  EXPECT_FALSE(s.SetUnits);
}

TEST_F(BlockVariablesTest, StringVariableGivesItsCurrentString) {
  Integer hello = InternString("hello");
  AddVariable("S$");
  Var(1).Value = hello;
  AddVariable("N");
  // Holds the same number as S$, but without a $ in its name it is no string variable, so the call
  // returns 0 and the text is the name itself.
  Var(2).Value = hello;
  AddVariable("U$");
  Var(3).Value = NotSetValue;
  CurrentEqnHndl = new EquationRec;
  CurrentEqnHndl->PEqn = "x$=s$";

  std::string text;
  EXPECT_EQ(SubstituteStringVariable("s$", text), hello);
  EXPECT_EQ(text, "hello");
  // The compiled text now depends on the value the string has at this moment, and the equation is
  // marked for that with a leading ~.
  EXPECT_EQ(CurrentEqnHndl->PEqn, "~x$=s$");

  EXPECT_EQ(SubstituteStringVariable("N", text), 0);
  EXPECT_EQ(text, "N");
  EXPECT_EQ(SubstituteStringVariable("U$", text), 0);
  EXPECT_EQ(text, "??");
  EXPECT_EQ(SubstituteStringVariable("Missing$", text), 0);
  EXPECT_EQ(text, "Missing$");
}

TEST_F(BlockVariablesTest, StringLocalGivesItsCurrentString) {
  Integer word = InternString("word");
  MakeFunction("F$", 0);
  FindOrAddParameter("F$", 0);
  FindOrAddParameter("w$", 2);
  // The first entry is the function's own result, so w$ is the one after it.
  FunctionTable[1]->FirstParHndl->next->Value = word;
  std::string text;
  EXPECT_EQ(SubstituteStringVariable("W$", text), word);
  EXPECT_EQ(text, "word");
  EXPECT_EQ(SubstituteStringVariable("V$", text), 0);
  EXPECT_EQ(text, "V$");
}

}  // namespace
