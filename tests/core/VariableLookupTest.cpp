/*
 * Tests how variable names are hashed, entered, found, removed and renumbered, for the variables
 * of a block and for those of a function. Tests built on the fixture start with a fresh main block
 * and string pool, add records through the small helpers, and then read the hash tables and
 * reference lists directly as well as asking the lookup functions. The slot numbers written out
 * here pin the hash itself, so a changed hash fails these tests even if lookups still agree with
 * each other. Much of the state is global (CurrentBlock, ErrorNo, the trace arrays), which is why
 * it is reset around each fixture test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableHashProbes.h"
#include "core/VariableLookup.h"

namespace {

// Gives the new variable the next number, counting from 1, and enters its name in the block's
// hash. The key must be set before the insertion, because the hash works on the upper-cased key
// and not on Name.
Integer AddVar(BlockRec& block, const std::string& name) {
  auto* v = new VariableRec;
  v->Name = name;
  v->SetKey(UpperCaseName(name));
  ++block.NVars;
  block.Variable[block.NVars] = v;
  EXPECT_GT(InsertVariableName(block, block.NVars), 0);
  return block.NVars;
}

// Reads through CurrentBlock, not MainBlock, so a number taken from another block means a
// different variable here, or none.
VariableRec& Var(Integer n) { return *CurrentBlock->Variable[n]; }

// Appends at the end, so the list order is the order of the calls; the index test relies on this
// when it expects the fourth parameter at ParVarArrayHndl[3].
ParRecHndl AppendPar(FunctionRec& f, const std::string& name, Integer parVarNo) {
  auto* p = new ParRec;
  p->Name = name;
  p->UCName = UpperCaseName(name);
  p->ParVarNo = parVarNo;
  // Following the address of the link instead of the record lets an empty list and a filled one
  // take the same path: the last null link is the one overwritten.
  ParRecHndl* link = &f.FirstParHndl;
  while (*link) link = &(*link)->next;
  *link = p;
  return p;
}

FunctionRec& NewFunction(Integer slot, const std::string& name) {
  auto* f = new FunctionRec;
  f->Name = name;
  f->UCName = UpperCaseName(name);
  FunctionTable[slot] = f;
  // Slots may be filled with gaps. A function put in slot 4 alone raises NFunctions to 4, and a
  // later one in a lower slot must not reduce it.
  NFunctions = std::max(NFunctions, slot);
  return *f;
}

class VariableLookupTest : public ::testing::Test {
 protected:
  // The trace arrays and ValueMissing are globals that some tests change, so they get known values
  // here and no test depends on which one ran before it.
  void SetUp() override {
    ClearErrorState();
    ResetServiceState();
    CreateMainBlock();
    CreateStringPool();
    ValueMissing = false;
    TracedCount = 0;
    TracedVarNos.clear();
    TraceHistory.clear();
    TraceHistoryLimit = 1000;
  }
  // Undoes what tests leave in globals: AutomaticUnits switches DoAutoSetUnits, and others fill
  // the trace arrays. The string pool is created again so that strings interned by one test do not
  // shift the numbers expected by the next.
  void TearDown() override {
    TracedCount = 0;
    TracedVarNos.clear();
    TraceHistory.clear();
    ActiveFormatInfo.DoAutoSetUnits = true;
    DisposeAllModelRecords();
    CreateStringPool();
    ClearErrorState();
  }
};

TEST_F(VariableLookupTest, HomeSlotsOfTheBlockHash) {
  struct {
    const char* key;
    Integer slot;
  } cases[] = {{"X", 12361}, {"T1", 1509}, {"X[12]", 2408}, {"X[1]", 13510}, {"X[2]", 13510}};
  // The last two cases are a collision: X[1] and X[2] both have home slot 13510. Several tests
  // below use that pair, with X[3], to force probing.
  for (const auto& c : cases) EXPECT_EQ(BlockHashHomeSlot(c.key), c.slot) << c.key;

  // The first of the two colliding names takes the home slot and the second moves on by one, to
  // 13511. The mixed case of the names shows that the lookup ignores it.
  Integer a = AddVar(*MainBlock, "X[1]");
  Integer b = AddVar(*MainBlock, "x[2]");
  EXPECT_EQ(MainBlock->VarNameHashHndl[13510], a);
  EXPECT_EQ(MainBlock->VarNameHashHndl[13511], b);
  EXPECT_EQ(FindVariable("x[1]"), a);
  EXPECT_EQ(FindVariable("X[2]"), b);
  EXPECT_EQ(FindVariable("X[3]"), 0);
  EXPECT_EQ(VariableHashSlot("X[3]"), 13512);  // same home, next free slot
}

TEST_F(VariableLookupTest, ProbeWrapsAfterTheLastSlot) {
  // Both names must be homed on the last slot, or the rest of the test would pass without any
  // wrap. The probe then continues at slot 1, not 0, as the table is used from 1 to 16000.
  ASSERT_EQ(BlockHashHomeSlot("PQAN"), 16000);
  ASSERT_EQ(BlockHashHomeSlot("PQBN"), 16000);
  Integer first = AddVar(*MainBlock, "PQBN");
  Integer second = AddVar(*MainBlock, "PQAN");
  EXPECT_EQ(MainBlock->VarNameHashHndl[16000], first);
  EXPECT_EQ(MainBlock->VarNameHashHndl[1], second);
  EXPECT_EQ(FindVariable("pqan"), second);
}

TEST_F(VariableLookupTest, NamesAreCutTo30AndOnlyAtoZAreUpperCased) {
  // Exactly 30 characters, so whatever is appended falls beyond the cut. Two long names that agree
  // in their first 30 characters are therefore the same variable.
  const std::string thirty = "a23456789012345678901234567890";
  Integer n = AddVar(*MainBlock, thirty + "tail");
  EXPECT_EQ(Var(n).Key().size(), 30u);
  EXPECT_EQ(FindVariable(thirty), n);
  EXPECT_EQ(FindVariable(thirty + "other ending"), n);
  EXPECT_EQ(UpperCaseName("ab\xE9z_1"), "AB\xE9Z_1");
  // Bytes outside a to z keep their value, so \xE9 and \xC9 stay different letters: the lookup
  // with \xE9 succeeds although the t changes case, while the one with \xC9 finds nothing.
  Integer e = AddVar(*MainBlock, "\xE9t\xE9");
  EXPECT_EQ(FindVariable("\xE9T\xE9"), e);
  EXPECT_EQ(FindVariable("\xC9T\xC9"), 0);
}

// Every byte value at every place of names of every length: only a to z
// change, by their own byte alone.
TEST_F(VariableLookupTest, UpperCaseNameChangesOnlyTheLettersAToZ) {
  // Lengths 31 and 32 go past the cut at 30, so the cut is checked together with the change of
  // case.
  for (std::size_t length = 1; length <= 32; ++length) {
    for (int b = 0; b < 256; ++b) {
      std::string name;
      // The step of 37 gives neighbouring places different bytes, and as b runs from 0 to 255 each
      // place sees each value once. With b = 0, place 7 holds 259 & 0xFF = 3.
      for (std::size_t k = 0; k < length; ++k) name += static_cast<char>((b + 37 * k) & 0xFF);
      std::string expected = name.substr(0, 30);
      for (char& c : expected)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      ASSERT_EQ(UpperCaseName(name).view(), expected) << "length " << length << " first byte " << b;
    }
  }
}

// A name looked up in vain is entered where the table says when it is
// entered: not in a slot another name took meanwhile, and not past a slot
// that was freed meanwhile. X[1], X[2] and X[3] share their home slot.
TEST_F(VariableLookupTest, NameLookedUpInVainGoesWhereTheTableSaysWhenEntered) {
  // X[1] occupies 13510, so the failed search for X[3] ends at 13511. X[2] then takes that slot,
  // and entering X[3] at the remembered place would overwrite it.
  Integer first = AddVar(*MainBlock, "X[1]");
  EXPECT_EQ(FindVariable("X[3]"), 0);  // would go to 13511
  Integer taker = AddVar(*MainBlock, "X[2]");
  Integer late = AddVar(*MainBlock, "X[3]");
  EXPECT_EQ(MainBlock->VarNameHashHndl[13511], taker);
  EXPECT_EQ(MainBlock->VarNameHashHndl[13512], late);
  EXPECT_EQ(FindVariable("X[1]"), first);
  EXPECT_EQ(FindVariable("X[2]"), taker);
  EXPECT_EQ(FindVariable("X[3]"), late);

  // Drops X[2] and X[3] and keeps variable 1, so the next failed search again ends at 13511,
  // behind the still occupied home slot.
  RemoveVariablesAbove(*MainBlock, 1);
  EXPECT_EQ(FindVariable("X[2]"), 0);  // would go to 13511
  RemoveVariablesAbove(*MainBlock, 0);  // 13510 is free again
  // With 13510 empty, a name put into 13511 would be out of reach: a probe starts at 13510 and
  // stops at the first empty slot.
  Integer again = AddVar(*MainBlock, "X[2]");
  EXPECT_EQ(MainBlock->VarNameHashHndl[13510], again);
  ResetVariableNameIndex(*MainBlock);  // the probe alone finds it
  EXPECT_EQ(FindVariable("X[2]"), again);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(VariableLookupTest, RemovedSlotIsPassedOverAndNotReused) {
  Integer a = AddVar(*MainBlock, "X[1]");
  Integer b = AddVar(*MainBlock, "X[2]");
  // Rename X[1] to Y: its old slot is marked removed.
  RemoveVariableName(*MainBlock, a);
  // The slot gets -1 and not 0. An empty slot would end the probe for X[2], which starts at 13510
  // although its entry is in 13511.
  EXPECT_EQ(MainBlock->VarNameHashHndl[13510], -1);
  // Name and key change only after the old entry is gone and before the new one is made, so the
  // hash does not hold a variable under a key it no longer has.
  Var(a).Name = "Y";
  Var(a).SetKey("Y");
  InsertVariableName(*MainBlock, a);

  EXPECT_EQ(FindVariable("X[2]"), b);
  EXPECT_EQ(FindVariable("X[1]"), 0);
  EXPECT_EQ(FindVariable("Y"), a);
  // An absent key homed there gets the first empty slot, past the removed one.
  EXPECT_EQ(VariableHashSlot("X[3]"), 13512);
}

TEST_F(VariableLookupTest, ClutteredTableIsRebuiltAndLookupsStayTheSame) {
  std::vector<std::pair<std::string, Integer>> vars;
  // These 200 live entries must survive the rebuild; they are looked up again by name at the end.
  for (int i = 1; i <= 200; ++i) {
    std::string name = "V" + std::to_string(i);
    vars.emplace_back(name, AddVar(*MainBlock, name));
  }
  Integer gone = AddVar(*MainBlock, "Gone");
  RemoveVariableName(*MainBlock, gone);
  // After many renames every other slot holds a removed entry.
  for (Integer s = 1; s <= 16000; ++s)
    if (MainBlock->VarNameHashHndl[s] == 0) MainBlock->VarNameHashHndl[s] = -1;

  // The counter is cleared right before the one lookup to be measured, since the insertions above
  // may have added to it.
  VariableHashSlotsProbed = 0;
  Integer slot = VariableHashSlot("ABSENT");
  // One rebuild: each entry probed past a few neighbours, not the whole table.
  EXPECT_LE(VariableHashSlotsProbed, 2 * 16000);
  ASSERT_GT(slot, 0);
  // The slot returned must be valid in the table as rebuilt: a slot number worked out before the
  // rebuild could by now belong to a live entry.
  EXPECT_EQ(MainBlock->VarNameHashHndl[slot], 0);
  EXPECT_EQ(ErrorNo, 0);
  for (const auto& [name, n] : vars) EXPECT_EQ(FindVariable(name), n) << name;
  EXPECT_EQ(FindVariable("Gone"), 0);
  Integer removed = 0;
  // Adds 1 for each negative slot, so a sum of 0 means that the rebuild left no removed marks
  // behind.
  for (Integer s = 1; s <= 16000; ++s) removed += MainBlock->VarNameHashHndl[s] < 0;
  EXPECT_EQ(removed, 0);

  // A fresh variable goes in and is found.
  Integer added = AddVar(*MainBlock, "Fresh");
  EXPECT_EQ(FindVariable("FRESH"), added);
}

TEST_F(VariableLookupTest, TableOfOnlyRemovedEntriesDoesNotHang) {
  // Without a single empty slot, a probe that stops only at an empty slot or a match would have no
  // end. Both the search and the insertion that follows have to cope with this.
  for (Integer s = 1; s <= 16000; ++s) MainBlock->VarNameHashHndl[s] = -1;
  EXPECT_EQ(FindVariable("Q"), 0);
  EXPECT_EQ(ErrorNo, 0);
  Integer q = AddVar(*MainBlock, "Q");
  EXPECT_EQ(FindVariable("q"), q);
}

TEST_F(VariableLookupTest, OwnNameInsideSubprogramOrModuleSetsError253) {
  BlockRec* sub = FindOrAddBlock("SUB1");
  sub->isSubProgram = true;
  CurrentBlock = sub;
  // Error 253 is raised by the search itself, even though no variable of that name exists and the
  // result is 0.
  EXPECT_EQ(FindVariable("sub1"), 0);
  EXPECT_EQ(ErrorNo, 253);
  EXPECT_EQ(ErrorArgs[1], "Subprogram SUB1");
  EXPECT_EQ(ErrorArgs[2], "SUB1");

  ClearErrorState();
  // An existing variable does not prevent the error: the search returns its number and sets 253 as
  // well, so callers cannot take a positive result as proof of success.
  Integer n = AddVar(*sub, "Sub1");
  EXPECT_EQ(FindVariable("SUB1"), n);
  EXPECT_EQ(ErrorNo, 253);

  ClearErrorState();
  // This block is not marked as a subprogram, so the message says Module. The name appears as the
  // block spells it, Pump, and not as it was searched for, PUMP.
  BlockRec* mod = FindOrAddBlock("Pump");
  mod->Name = "Pump";
  CurrentBlock = mod;
  FindVariable("PUMP");
  EXPECT_EQ(ErrorArgs[1], "Module Pump");
  EXPECT_EQ(ErrorArgs[2], "Pump");

  ClearErrorState();
  CurrentBlock = MainBlock;  // the main block may have a variable named Main
  FindVariable("Main");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(VariableLookupTest, FunctionIndexHashesItsVariables) {
  // A name ending in "]" takes the sum of its subscript characters.
  EXPECT_EQ(FunctionHashHomeSlot("A[12]", 1000), 585);
  // In a table of 20 slots this key is homed on the last one, the position that matters for the
  // probe that does not wrap.
  EXPECT_EQ(FunctionHashHomeSlot("KA", 20), 20);

  FunctionRec& one = NewFunction(1, "One");
  AppendPar(one, "One", 0);
  RebuildFunctionVariableIndex(1);
  EXPECT_EQ(one.NParVars, 1);
  // The table has four slots for each variable: 4 for one, 16 for four and, in the next test, 20
  // for five.
  EXPECT_EQ(one.NameHashSize, 4);
  // The only entry is the function's own name, and the lookup answers 0 for it.
  EXPECT_EQ(FunctionVariableHashSlot("ONE", 1), 0);

  FunctionRec& f = NewFunction(2, "F");
  AppendPar(f, "F", 0);
  AppendPar(f, "a", 1);
  AppendPar(f, "b[2]", 2);
  // A negative ParVarNo is what HasNegativeParVarNo reports after the rebuild. HasCommon is set by
  // hand and has to survive as long as such a parameter exists.
  ParRecHndl common = AppendPar(f, "c", -5);
  f.HasCommon = true;
  RebuildFunctionVariableIndex(2);
  EXPECT_EQ(f.NParVars, 4);
  EXPECT_EQ(f.NameHashSize, 16);
  ASSERT_EQ(f.ParVarArrayHndl.size(), 4u);
  EXPECT_EQ(f.ParVarArrayHndl[3], common);
  EXPECT_TRUE(f.HasNegativeParVarNo);
  EXPECT_TRUE(f.HasCommon);
  for (const char* key : {"F", "A", "B[2]", "C"}) {
    Integer slot = FunctionVariableHashSlot(key, 2);
    // A result of 0 is accepted here; what must hold is that a positive slot contains the very key
    // asked for.
    if (slot > 0) {
      ASSERT_NE(f.NameHashHndl[slot], nullptr) << key;
      EXPECT_EQ(f.NameHashHndl[slot]->UCName, key);
    }
  }
  // Function numbers without an entry, above the range or 0, give 0 instead of an access to the
  // table.
  EXPECT_EQ(FunctionVariableHashSlot("A", 99), 0);
  EXPECT_EQ(FunctionVariableHashSlot("A", 0), 0);

  // Once no parameter has a negative number, the next rebuild clears both flags, including the
  // HasCommon that was set by hand.
  common->ParVarNo = 3;
  RebuildFunctionVariableIndex(2);
  EXPECT_FALSE(f.HasNegativeParVarNo);
  EXPECT_FALSE(f.HasCommon);
}

TEST_F(VariableLookupTest, FunctionProbeDoesNotWrap) {
  FunctionRec& f = NewFunction(1, "G");
  for (int i = 0; i < 5; ++i) AppendPar(f, "p" + std::to_string(i), i);
  RebuildFunctionVariableIndex(1);
  const Integer n = f.NameHashSize;
  // Five variables give 5 * 4 = 20 slots. The search for a key below depends on this size, as the
  // home slot changes with it.
  ASSERT_EQ(n, 20);
  // A key homed on the last slot, with that slot taken by another name.
  std::string key;
  // The test on key.empty() ends the outer loop too, because the break leaves only the inner one.
  // KA is homed on slot 20, so the search finds a key there at the latest.
  for (char c = 'A'; c <= 'Z' && key.empty(); ++c)
    for (char d = 'A'; d <= 'Z'; ++d) {
      std::string k{c, d};
      if (FunctionHashHomeSlot(k, n) == n) {
        key = k;
        break;
      }
    }
  ASSERT_FALSE(key.empty());
  ParRec other;
  other.UCName = "SOMETHINGELSE";
  ParRecHndl saved = f.NameHashHndl[n];
  // With the last slot taken by a stranger, a wrapping probe would go on at slot 1. The expected
  // answer is 0.
  f.NameHashHndl[n] = &other;
  EXPECT_EQ(FunctionVariableHashSlot(key, 1), 0);
  // The planted record lives on the stack, so the table must get its old entry back before the
  // function returns and the fixture disposes of the model.
  f.NameHashHndl[n] = saved;
}

TEST_F(VariableLookupTest, FindFunctionVariableWalksTheList) {
  FunctionRec& f = NewFunction(4, "H");
  AppendPar(f, "H", 0);
  ParRecHndl a = AppendPar(f, "alpha", 1);
  a->Value = 2.5;
  // alpha has InUse -1 and is found without an error. x[3] keeps its initial InUse, and finding it
  // sets error 481 although its number and value are still returned.
  a->InUse = -1;
  ParRecHndl x = AppendPar(f, "x[3]", 2);
  x->Value = 7;

  // Starting from 9, a value none of the lookups should give back, shows that both outputs are
  // really written.
  Integer inUse = 9;
  Extended value = 9;
  EXPECT_EQ(FindFunctionVariable("ALPHA", 4, inUse, value), 1);
  EXPECT_EQ(inUse, -1);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(ErrorNo, 0);

  EXPECT_EQ(FindFunctionVariable("X[3]", 4, inUse, value), 2);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ErrorNo, 481);
  ClearErrorState();

  // An unknown name gives -1, since 0 is the number of the function's own name, and clears both
  // outputs so that no value of the previous search remains.
  EXPECT_EQ(FindFunctionVariable("beta", 4, inUse, value), -1);
  EXPECT_EQ(inUse, 0);
  EXPECT_EQ(value, 0);
  // Function 5 is above NFunctions, which is 4 here, and counts as not found.
  EXPECT_EQ(FindFunctionVariable("alpha", 5, inUse, value), -1);
}

TEST_F(VariableLookupTest, ResolveStringVariableByItsPooledValue) {
  // The first string interned gets number 2, so number 1 is already taken in a fresh pool. A
  // variable with value 1 therefore yields its own name below, not a text.
  EXPECT_EQ(InternString("first"), 2);
  EXPECT_EQ(InternString("Pump{the inlet}"), 3);
  Integer s = AddVar(*MainBlock, "A$");
  Var(s).Value = 1;
  EXPECT_EQ(ResolveStringVariable("A$", 0, false), "A$");
  Var(s).Value = 3;
  EXPECT_EQ(ResolveStringVariable("a$", 0, false), "Pump{the inlet}");
  // The last argument asks for comments to be stripped, and this applies to the pooled text:
  // Pump{the inlet} becomes Pump.
  EXPECT_EQ(ResolveStringVariable("a$", 0, true), "Pump");
  // The value is a floating-point number used as a pool number; 2.4 leads to entry 2.
  Var(s).Value = 2.4;
  EXPECT_EQ(ResolveStringVariable("A$", 0, false), "first");
  Var(s).Value = 4;  // beyond the pool
  EXPECT_EQ(ResolveStringVariable("A$", 0, false), "A$");
  Var(s).Value = NotSetValue;
  EXPECT_EQ(ResolveStringVariable("A$", 0, false), "A$");

  EXPECT_EQ(ResolveStringVariable("B{c}$", 0, true), "B{c}$");  // absent: unchanged, not stripped
  EXPECT_EQ(ResolveStringVariable("-", 0, true), "");
  EXPECT_EQ(ResolveStringVariable("$", 0, false), "$");
  EXPECT_EQ(ResolveStringVariable("T{c}", 0, true), "T");

  FunctionRec& f = NewFunction(2, "F");
  AppendPar(f, "F", 0);
  AppendPar(f, "s$", 1)->Value = 2;
  // With a function number the name is looked up among that function's variables: s$ has value 2
  // and so gives the second pool entry, while the unknown T$ comes back unchanged.
  EXPECT_EQ(ResolveStringVariable("S$", 2, false), "first");
  EXPECT_EQ(ResolveStringVariable("T$", 2, false), "T$");
}

TEST(VariableLookupNames, StripNameComments) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"A\\x\\B", "AB"},      {"A\\x", "A\\x"},           {"A{c}B", "AB"},
      {"A{c", "A{c"},         {"A\\x\\B{c}D", "ABD"},    {"A}{", "A}{"},
      {"N{a}{b}", "N{b}"},    {"123456789012345678901234567890XYZ", "123456789012345678901234567890"},
  };
  // A comment goes only if it is closed, so A{c stays whole. One pair of each kind is removed,
  // hence N{a}{b} becomes N{b}, and the result is cut to 30 characters.
  for (const auto& c : cases) EXPECT_EQ(StripNameComments(c.in), c.out) << c.in;
}

TEST_F(VariableLookupTest, LocalVariableDisplayNameShowsTheModule) {
  BlockRec* pump = FindOrAddBlock("Pump");
  pump->Name = "Pump";
  // The digit after @ in the names below is this tag, so the table is only right if Pump has tag
  // 1.
  ASSERT_EQ(pump->Tag, 1);
  struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"@1\\2.x", "Pump\\2: x"}, {"@9\\2.x", "9\\2: x"}, {"@1\\2x", "Pump\\2x"},
      {"@abc", "@abc"},          {"X", "X"},             {"@1\\3.a.b", "Pump\\3: a.b"},
  };
  for (const auto& c : cases) {
    VariableRec v;
    v.Name = c.name;
    // The tag is replaced by the module's name, or stays a number if no module has it, as with 9.
    // The first dot after it becomes a colon and a space; later dots stay, so 3.a.b is shown as 3:
    // a.b.
    EXPECT_EQ(LocalVariableDisplayName(v), c.shown) << c.name;
  }
}

TEST_F(VariableLookupTest, KnownValuesOfMainBlockVariables) {
  Integer a = AddVar(*MainBlock, "a");
  Integer b = AddVar(*MainBlock, "b");
  Integer c = AddVar(*MainBlock, "c");
  Var(b).Value = 5;
  Var(c).Value = -9999;

  // Three variables exist, so 0 and 4 lie just outside the valid numbers; they give false and
  // change nothing.
  EXPECT_FALSE(VariableHasValue(0));
  EXPECT_FALSE(VariableHasValue(4));
  // The question has a side effect: a variable without a value is given -9999. ValueMissing stays
  // false this time, but is set for c, which held -9999 before it was asked about.
  EXPECT_FALSE(VariableHasValue(a));
  EXPECT_EQ(Var(a).Value, -9999);
  EXPECT_FALSE(ValueMissing);
  EXPECT_TRUE(VariableHasValue(b));
  EXPECT_FALSE(VariableHasValue(c));
  EXPECT_TRUE(ValueMissing);

  ValueMissing = false;
  Var(a).Value = NotSetValue;
  EXPECT_FALSE(VariableOrHoldHasValue(a));
  EXPECT_EQ(Var(a).Value, -9999);
  // A hold value can stand in for a missing value, unless it is itself -9999. Unlike
  // VariableHasValue, this function leaves ValueMissing alone even though a now holds -9999.
  Var(a).HoldValue = 3;
  EXPECT_TRUE(VariableOrHoldHasValue(a));
  Var(a).HoldValue = -9999;
  EXPECT_FALSE(VariableOrHoldHasValue(a));
  EXPECT_TRUE(VariableOrHoldHasValue(b));
  EXPECT_FALSE(ValueMissing);
}

TEST_F(VariableLookupTest, AutomaticUnits) {
  Integer x1 = AddVar(*MainBlock, "X[1]");
  Integer x2 = AddVar(*MainBlock, "x[2]");
  Integer x3 = AddVar(*MainBlock, "X[3]");
  Integer x4 = AddVar(*MainBlock, "X[4]");
  Integer x5 = AddVar(*MainBlock, "X[5]");
  Integer xy = AddVar(*MainBlock, "XY");
  Var(x3).Units = "m";
  Var(x4).Units = "kg";
  Var(x5).Units = "s";
  Var(x5).AutoSetUnits = true;
  MainBlock->NAlphaVar = 6;
  // AddVar does not write AlphaVar itself, so the test fills it, with the variables in the order
  // of their creation.
  for (Integer i = 1; i <= 6; ++i) MainBlock->AlphaVar[i] = static_cast<SmallInt>(i);

  ActiveFormatInfo.DoAutoSetUnits = false;
  ApplyUnitsToArray("X[1]", *MainBlock, "m/s", true, "m");
  EXPECT_TRUE(Var(x2).Units.empty());

  ActiveFormatInfo.DoAutoSetUnits = true;
  ApplyUnitsToArray("X[2]", *MainBlock, "m/s", true, "m");  // not element [1]
  EXPECT_TRUE(Var(x2).Units.empty());
  // Element [1] passes its units on. x[2] has none, X[3] has the former units m, and X[5] was set
  // automatically, so all three change. X[4] has kg of its own and keeps it, and XY is not an
  // element of the array.
  ApplyUnitsToArray("x[1]", *MainBlock, "m/s", true, "m");
  for (Integer n : {x1, x2, x3, x5}) {
    EXPECT_EQ(Var(n).Units, "m/s") << n;
    EXPECT_TRUE(Var(n).AutoSetUnits) << n;
  }
  EXPECT_EQ(Var(x4).Units, "kg");
  EXPECT_TRUE(Var(xy).Units.empty());

  // The flag is on only while the block is created. The automatic units of this block's variable
  // then survive ClearAutoSetUnits, unlike those of the main block and of the function.
  LibraryLoading = true;
  BlockRec* lib = FindOrAddBlock("Lib");
  LibraryLoading = false;
  Integer l = AddVar(*lib, "L");
  lib->Variable[l]->Units = "W";
  lib->Variable[l]->AutoSetUnits = true;
  FunctionRec& f = NewFunction(1, "F");
  ParRecHndl p = AppendPar(f, "p", 1);
  p->Units = "J";
  p->AutoSetUnits = true;
  ParRecHndl q = AppendPar(f, "q", 2);
  q->Units = "K";

  ClearAutoSetUnits();
  EXPECT_TRUE(Var(x1).Units.empty());
  EXPECT_FALSE(Var(x1).AutoSetUnits);
  EXPECT_EQ(Var(x4).Units, "kg");
  EXPECT_EQ(lib->Variable[l]->Units, "W");
  EXPECT_TRUE(p->Units.empty());
  EXPECT_FALSE(p->AutoSetUnits);
  EXPECT_EQ(q->Units, "K");
}

TEST_F(VariableLookupTest, RemoveVarRefRenumbersTheFollowingVariables) {
  for (const char* n : {"a", "b", "c", "d"}) AddVar(*MainBlock, n);
  // Entry 0 is a filler, as the places count from 1. Variable 2 stands at places 1 and 3, and the
  // loop leaves its InUse at the later one, 3.
  SmallInt refs[] = {0, 2, 3, 2, 4};
  for (int i = 1; i <= 4; ++i) {
    MainBlock->VarRefNo[i] = refs[i];
    Var(refs[i]).InUse = static_cast<SmallInt>(i);
  }
  MainBlock->NVarRefNo = 4;

  // Place 3 is removed, so variable 4 moves from place 4 to place 3 and its InUse has to follow.
  // The first mention of variable 2 stays.
  RemoveVarRef(2);  // the last occurrence goes
  ASSERT_EQ(MainBlock->NVarRefNo, 3);
  EXPECT_EQ(MainBlock->VarRefNo[1], 2);
  EXPECT_EQ(MainBlock->VarRefNo[2], 3);
  EXPECT_EQ(MainBlock->VarRefNo[3], 4);
  EXPECT_EQ(Var(4).InUse, 3);

  RemoveVarRef(1);  // not listed
  EXPECT_EQ(MainBlock->NVarRefNo, 3);
  RemoveVarRef(4);
  EXPECT_EQ(MainBlock->NVarRefNo, 2);
}

// Removals inside a batch end where the same removals made one at a time
// end: the list, its length and the places (InUse) of those left. (The
// callers give a removed variable its own InUse.)
TEST_F(VariableLookupTest, RemovalsInABatchEndAsRemovalsOneAtATime) {
  const int n = 40;
  for (int i = 1; i <= n; ++i) AddVar(*MainBlock, "v" + std::to_string(i));
  // Puts back the full list with each variable at the place of its own number, so both ways of
  // removing start from the same state.
  auto fill = [&] {
    for (int i = 1; i <= n; ++i) {
      MainBlock->VarRefNo[i] = static_cast<SmallInt>(i);
      Var(i).InUse = static_cast<SmallInt>(i);
    }
    MainBlock->NVarRefNo = n;
  };
  // Chosen to cover both ends of the list, neighbours (1 and 2, 20 and 21, 39 and 40) and single
  // places, in no sorted order.
  const std::vector<Integer> removals{1, 17, 40, 2, 39, 20, 21, 5, 33};
  auto state = [&] {
    std::vector<Integer> s{MainBlock->NVarRefNo};
    // Compares the whole array and not just the part within the new length, so the entries behind
    // the shortened list must agree too.
    for (int i = 1; i <= n; ++i) s.push_back(MainBlock->VarRefNo[i]);
    for (int i = 1; i <= n; ++i)
      if (std::find(removals.begin(), removals.end(), i) == removals.end()) s.push_back(Var(i).InUse);
    return s;
  };
  fill();
  for (Integer v : removals) RemoveVarRef(v);
  const std::vector<Integer> oneAtATime = state();

  fill();
  {
    VarRefRemovalBatch batch(MainBlock);
    VarRefRemovalBatch inner(MainBlock);  // not in force: the first one is
    for (Integer v : removals) RemoveVarRef(v);
    // The length is already right while the batch is open: 40 - 9 = 31.
    EXPECT_EQ(MainBlock->NVarRefNo, n - static_cast<Integer>(removals.size()));
    RemoveVarRef(17);  // already gone
  }
  EXPECT_EQ(state(), oneAtATime);

  // A variable added to the block closes the holes first.
  fill();
  // Takes the last variable off the list by hand, leaving 39 entries, so that it can be added
  // again inside the batch.
  Var(n).InUse = 0;
  MainBlock->NVarRefNo = n - 1;
  MainBlock->VarRefNo[n] = 0;
  {
    VarRefRemovalBatch batch(MainBlock);
    RemoveVarRef(3);
    // After the removal 38 entries remain, so the added variable belongs at place 39, which is n -
    // 1. With the hole still open it would land one place too far.
    MarkVariableInUse(n, "");
    EXPECT_EQ(MainBlock->VarRefNo[n - 1], n);
    EXPECT_EQ(Var(4).InUse, 3);
  }
}

TEST_F(VariableLookupTest, TracedValuesAreRecordedWhileTheMainBlockIsSolved) {
  Integer x = AddVar(*MainBlock, "x");
  Integer y = AddVar(*MainBlock, "y");
  TracedCount = 1;
  TracedVarNos = {0, x};
  TraceHistoryLimit = 3;
  TraceHistory.assign(2, {});
  TraceHistory[1].assign(TraceHistoryLimit + 1, 0);
  // Element 0 of a row holds the position of the next write, so the first value goes to index 2.
  // Values use indexes 1 to the limit, which is why the row has one element more.
  TraceHistory[1][0] = 2;
  MainBlock->Block = 7;
  EXPECT_EQ(TracedVariableIndex(x), 1);
  EXPECT_EQ(TracedVariableIndex(y), 0);

  Var(x).Value = 10;
  RecordTrackedValue(x);
  EXPECT_EQ(TraceHistory[1][2], 10);
  // The position moves on to 3, and the block number is kept in the fraction: 3 + 7 / 10000 =
  // 3.0007.
  EXPECT_NEAR(static_cast<double>(TraceHistory[1][0]), 3.0007, 1e-12);

  // Values met while a Jacobian is evaluated, or while another block is current, are not recorded;
  // index 3 must still be 0 after both attempts.
  JacobianEvalDepth = 1;
  Var(x).Value = 11;
  RecordTrackedValue(x);
  JacobianEvalDepth = 0;
  BlockRec* sub = FindOrAddBlock("Sub");
  CurrentBlock = sub;
  RecordTrackedValue(x);
  CurrentBlock = MainBlock;
  EXPECT_EQ(TraceHistory[1][3], 0);

  // Removing a traced reference records its value first.
  MainBlock->VarRefNo[1] = static_cast<SmallInt>(x);
  MainBlock->NVarRefNo = 1;
  Var(x).Value = 12;
  RemoveVarRef(x);
  EXPECT_EQ(TraceHistory[1][3], 12);
  Var(x).Value = 13;
  // The position is now 4, above the limit of 3. Index 4 would lie outside the row, so neither the
  // values nor the position may change.
  RecordTrackedValue(x);  // the history is full
  EXPECT_EQ(TraceHistory[1][3], 12);
  EXPECT_EQ(static_cast<int>(TraceHistory[1][0]), 4);
}

TEST_F(VariableLookupTest, FreeFunctionCodeDropsTheTexts) {
  FunctionRec& f = NewFunction(1, "F");
  f.FirstEqnHndl = new EquationRec;
  f.FirstEqnHndl->PEqn = "F = a";
  f.FirstEqnHndl->NextEqn = new EquationRec;
  f.FirstEqnHndl->NextEqn->PEqn = "99999:";
  // Only the texts are emptied. The equation records stay linked, and the checks below still walk
  // from the first to the second.
  FreeFunctionCode(1);
  EXPECT_TRUE(f.FirstEqnHndl->PEqn.empty());
  EXPECT_TRUE(f.FirstEqnHndl->NextEqn->PEqn.empty());
  FreeFunctionCode(2);  // no entry
}

}  // namespace
