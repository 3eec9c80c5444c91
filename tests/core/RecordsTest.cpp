/*
 * Checks the records of the model and their lifecycle: starting values, size, the extras that are
 * made on demand, and the functions that create, clear and dispose blocks, equations, functions
 * and variables. The helpers build records by hand and hook them into the global tables, after
 * which the disposers own them. RecordsTest starts each test with a fresh main block and disposes
 * everything at the end. Substance objects count themselves, so an equation that is lost or not
 * freed leaves the count above zero and fails the test in TearDown.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/AddressSanitizer.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "core/ServiceState.h"
#include "core/VariableLookup.h"
#include "platform/Process.h"

namespace {

// The two parts of an 80-bit extended value: 64 bits of mantissa, then sign and exponent in 16
// bits.
struct Bits {
  uint64_t mantissa;
  uint16_t signExponent;
};

// Copies the bytes out rather than casting the pointer. Only the first ten are compared, since the
// rest of a long double is padding with no defined content.
Bits BitsOf(Extended v) {
  unsigned char raw[sizeof(Extended)] = {};
  std::memcpy(raw, &v, sizeof(Extended));
  Bits b{};
  std::memcpy(&b.mantissa, raw, 8);
  std::memcpy(&b.signExponent, raw + 8, 2);
  return b;
}

// Counts live substance objects, to see that equations free theirs.
int gLiveObjects = 0;
// The destructor overrides a virtual one, so deleting through a PropertyObject pointer lowers the
// count too.
struct CountedObject : PropertyObject {
  CountedObject() { ++gLiveObjects; }
  ~CountedObject() override { --gLiveObjects; }
};

// What RecordHook saw last. These are globals, so a test resets the count itself before it relies
// on it.
int gHookCalls = 0;
Integer gHookMode = 0;
void RecordHook(Integer mode) {
  ++gHookCalls;
  gHookMode = mode;
}

// Variables are numbered from 1, so the count is raised before the entry is stored. The name goes
// into the hash last, when the entry it refers to is in place.
VariableHndl AddTestVariable(BlockRec& block, const std::string& name) {
  auto* v = new VariableRec;
  v->Name = name;
  v->SetKey(UpperCaseName(name));
  ++block.NVars;
  block.Variable[block.NVars] = v;
  InsertVariableName(block, block.NVars);
  return v;
}

// An equation with one of every side record it owns.
EquationRecHndl MakeFullEquation() {
  auto* e = new EquationRec;
  e->PEqn = "x = f(y)";
  e->ConArray = {1, 2};
  e->NCons = 2;
  // NPols must agree with the number of codes here.
  e->PolArray = {-2, 1, -1, 7};
  e->NPols = 4;
  e->FirstFuncRefHndl = new FunctionRefRec;
  e->FirstFuncRefHndl->next = new FunctionRefRec;
  // EditExtras makes the extras record on first use. The later calls to Extras only read it to
  // reach the objects it points to.
  e->EditExtras().FirstNArgFuncRefHndl = new FunctionRefRec;
  // Two objects in a chain, so each full equation adds 2 to gLiveObjects, and freeing only the
  // first would show.
  e->FirstPropFunc = new CountedObject;
  e->FirstPropFunc->NextObject = new CountedObject;
  e->FirstIntegral = new IntegralRec;
  e->FirstIntegral->next = new IntegralRec;
  e->EditExtras().TestHndl = new TestInfoRec;
  e->EditExtras().FirstSumProdInfo = new SumProdInfoRec;
  e->Extras().FirstSumProdInfo->next = new SumProdInfoRec;
  e->EditExtras().LoopEqnInfo = new LoopEqnRec;
  // The loop information owns an equation of its own, so disposing has to go one level deeper.
  e->Extras().LoopEqnInfo->LoopEqnHndl = new EquationRec;
  e->Extras().LoopEqnInfo->LoopIndexInfo = new LoopIndexRec;
  e->Extras().LoopEqnInfo->LoopIndexInfo->next = new LoopIndexRec;
  return e;
}

// Relies on LastEqnHndl: when it is null the block counts as empty and FirstEqnHndl is
// overwritten.
void AppendEquation(BlockRec& block, EquationRecHndl e) {
  if (block.LastEqnHndl)
    block.LastEqnHndl->NextEqn = e;
  else
    block.FirstEqnHndl = e;
  block.LastEqnHndl = e;
  ++block.NEqns;
}

ParRecHndl MakePar(const std::string& name, Integer parVarNo, Integer funcNo) {
  auto* p = new ParRec;
  p->Name = name;
  p->UCName = UpperCaseName(name);
  p->ParVarNo = parVarNo;
  p->inFuncNo = funcNo;
  return p;
}

// Fills a slot of the function table directly. The first parameter has ParVarNo 0 and carries the
// function's own name; the argument "a" follows with 1.
FunctionRecHndl MakeFunction(Integer slot, const std::string& name, bool library) {
  auto* f = new FunctionRec;
  f->Name = name;
  f->UCName = UpperCaseName(name);
  f->isExternal = library;
  f->FirstParHndl = MakePar(name, 0, slot);
  f->FirstParHndl->next = MakePar("a", 1, slot);
  f->FirstEqnHndl = MakeFullEquation();
  f->ParLists[1] = MakePar("cached", 1, slot);
  f->CallRefHndl = new FunctionRefRec;
  FunctionTable[slot] = f;
  // NFunctions is the highest slot in use, not a count: a function in slot 3 alone makes it 3.
  if (slot > NFunctions) NFunctions = slot;
  return f;
}

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorState();
    ResetServiceState();
    CreateMainBlock();
  }
  void TearDown() override {
    // Done for every test, although only one registers the hook, so that a test that stops early
    // does not leave it behind.
    UnregisterClearCompiledModelHook(RecordHook);
    DisposeAllModelRecords();
    ResetServiceState();
    ClearErrorState();
    // Checked after the disposal, when every equation and its substance objects must be gone.
    EXPECT_EQ(gLiveObjects, 0);
  }
};

TEST(RecordsMarkers, BitPatternsAreTheStoredOnes) {
  struct Case {
    Extended value;
    uint64_t mantissa;
    uint16_t signExponent;
  } cases[] = {
      {NotSetValue, 0xA79D751877175072ull, 0x73E3},
      {DefaultLowerBound, 0xA7C868E99844704Eull, 0xF3E3},
      {ParNotSetValue, 0xA43C1BE3EA0779C7ull, 0xB312},
  };
  // The top bit of signExponent is the sign: 0xF3E3 is 0x73E3 with that bit set, so
  // DefaultLowerBound is negative and has the same binary exponent as NotSetValue.
  for (const Case& c : cases) {
    Bits b = BitsOf(c.value);
    EXPECT_EQ(b.mantissa, c.mantissa);
    EXPECT_EQ(b.signExponent, c.signExponent);
  }
  EXPECT_EQ(DefaultUpperBound, -DefaultLowerBound);
  EXPECT_EQ(NotComputedValue, -9999);
  EXPECT_EQ(NoArrayNo, -32766);
}

TEST(RecordsMarkers, SourceWordsOfTheComputationalFlowWindow) {
  const char* words[] = {"Single", "Const", "Diagram", "MinMax",   "Macro", "VarInfo",
                         "Table",  "Input", "Common",  "Integral", "Import"};
  // The codes run downward: -101 is the first word and -111 the last. The codes just outside, -100
  // and -112, give null.
  for (int i = 0; i < 11; ++i) EXPECT_STREQ(IFBlockWord(static_cast<SmallInt>(-101 - i)), words[i]);
  EXPECT_EQ(IFBlockWord(-100), nullptr);
  EXPECT_EQ(IFBlockWord(-112), nullptr);
  EXPECT_EQ(IFBlockWord(IFBlockNotPlaced), nullptr);
  EXPECT_EQ(IFBlockWord(3), nullptr);
}

TEST(RecordsInitialValues, NewRecordsStartAsTheModelExpects) {
  EquationRec e;
  EXPECT_EQ(e.Res, NotSetValue);
  EXPECT_EQ(e.RelRes, NotSetValue);
  EXPECT_EQ(e.LHS, 0);
  EXPECT_TRUE(e.OneUnknown);
  EXPECT_EQ(e.NextEqn, nullptr);
  EXPECT_EQ(e.NPols, 0);

  VariableRec v;
  EXPECT_EQ(v.Value, NotSetValue);
  EXPECT_EQ(v.HoldValue, NotSetValue);
  // Read through the shared defaults, since this variable has no extras record of its own.
  EXPECT_EQ(v.Extras().Uncertainty, NotSetValue);
  EXPECT_EQ(v.ArrayNo, -32766);
  EXPECT_EQ(v.Extras().UncertaintyPos, -32760);
  EXPECT_EQ(v.Extras().Show, 1);

  ParRec p;
  EXPECT_EQ(p.Value, ParNotSetValue);
  EXPECT_EQ(p.DisplayF.Style, 3);
  EXPECT_EQ(p.DisplayF.Digits, 4);
  EXPECT_EQ(p.Show, 1);
  EXPECT_EQ(p.ArrayNo, -32766);

  FunctionRec f;
  EXPECT_EQ(f.MaxCalls, INT32_MAX);
  EXPECT_EQ(f.ColonPos, -1);
  EXPECT_EQ(f.NextCacheSlot, -1);
  // The lists are numbered from 1, so the loop starts there and includes MaxParLists.
  for (int i = 1; i <= MaxParLists; ++i) EXPECT_EQ(f.ParLists[i], nullptr);

  FunctionRefRec r;
  EXPECT_EQ(r.theFuncNo, -1);
  EXPECT_EQ(r.ArgCount[1], 0);
}

// A large model holds one variable and one equation record per line: no
// field may pad the next. Six and three long doubles take 16 bytes each; the
// rest packs into the bytes after them.
TEST(RecordsSize, VariablesAndEquationsCarryNoPadding) {
  EXPECT_LE(sizeof(VariableRec), 208u);
  // The tighter of the two bounds. Six long doubles take 96 bytes, which leaves 80 for all the
  // other fields.
  EXPECT_LE(sizeof(VariableRec), 176u);
  // Three long doubles take 48 bytes, which leaves 208 for the rest.
  EXPECT_LE(sizeof(EquationRec), 256u);
  EXPECT_LE(sizeof(SparseMatrixRecordType), 48u);
}

// Most lines never use the extras: reading them makes no record and neither
// does writing a default; any other value makes one, which the equation owns.
TEST(RecordsExtras, MissingExtrasReadAsDefaultsAndOnlyOtherValuesMakeThem) {
  EquationRec e;
  EXPECT_EQ(e.ExtrasIfAny(), nullptr);
  // Without a record of its own the equation returns a reference to defaults, which must therefore
  // stay unchanged.
  const EquationExtrasRec& none = e.Extras();
  EXPECT_EQ(none.TestHndl, nullptr);
  EXPECT_EQ(none.GoToHndl, nullptr);
  EXPECT_EQ(none.FirstSumProdInfo, nullptr);
  EXPECT_EQ(none.LoopEqnInfo, nullptr);
  EXPECT_EQ(none.FirstNArgFuncRefHndl, nullptr);
  EXPECT_EQ(none.FormatEqnRect, TRect{});
  EXPECT_EQ(none.EqnLabel, 0);
  EXPECT_EQ(none.CountUseWarning, 0);
  EXPECT_EQ(none.OffsetX, 0);
  EXPECT_EQ(none.OffsetY, 0);
  EXPECT_EQ(none.ExtraER, 0);
  EXPECT_FALSE(none.FormatEqnSelected);

  e.SetExtra(&EquationExtrasRec::EqnLabel, 0);
  e.SetExtra(&EquationExtrasRec::GoToHndl, nullptr);
  e.SetExtra(&EquationExtrasRec::FormatEqnRect, TRect{});
  e.SetExtra(&EquationExtrasRec::FormatEqnSelected, false);
  EXPECT_EQ(e.ExtrasIfAny(), nullptr);

  e.SetExtra(&EquationExtrasRec::ExtraER, -1);
  ASSERT_NE(e.ExtrasIfAny(), nullptr);
  EXPECT_EQ(&e.Extras(), e.ExtrasIfAny());
  EXPECT_EQ(e.Extras().ExtraER, -1);
  // Once made, the record takes defaults too; the fields beside keep theirs.
  e.SetExtra(&EquationExtrasRec::EqnLabel, 20);
  e.SetExtra(&EquationExtrasRec::ExtraER, 0);
  EXPECT_EQ(e.Extras().ExtraER, 0);
  EXPECT_EQ(e.Extras().EqnLabel, 20);
  // EditExtras returns the record that is already there and does not make a second one.
  EXPECT_EQ(&e.EditExtras(), e.ExtrasIfAny());

  // The defaults other records read were not written.
  EquationRec other;
  EXPECT_EQ(other.Extras().EqnLabel, 0);
  EXPECT_EQ(other.Extras().ExtraER, 0);
  // Writes through EditExtras, which makes a record for this equation alone. Neither e nor a new
  // equation may see the 7.
  other.EditExtras().OffsetX = 7;
  EXPECT_EQ(e.Extras().OffsetX, 0);
  EXPECT_EQ(EquationRec().Extras().OffsetX, 0);
}

// A plain variable carries no extras: reading gives the defaults, writing a
// default makes none, any other value makes them. A copy of a variable owns
// its own extras, whichever way it is made.
// Freed variable extras are kept for the next ones made, each made anew with
// its defaults, until the idle trim gives them back.
TEST(RecordsExtras, FreedVariableExtrasServeTheNextAndTheTrimGivesThemBack) {
  // Empties the store of kept records first, so that the counts below come from this test.
  ReturnFreedMemory();
  const std::size_t kept = KeptVariableExtras();
  std::vector<VariableRec> vars(100);
  // All hundred records are given a value other than the default, so whichever one is reused below
  // must have been reset.
  for (VariableRec& v : vars) v.SetExtra(&VariableExtrasRec::SolnRect, TRect{1, 2, 3, 4});
  vars.front().SetExtra(&VariableExtrasRec::KeyVarNo, 7);
  vars.clear();
  // Destroying the variables frees their extras into the store, 100 in all. With AddressSanitizer
  // nothing is kept.
  EXPECT_EQ(KeptVariableExtras(), AddressSanitizerBuild ? kept : kept + 100);
  VariableRec again;
  again.SetExtra(&VariableExtrasRec::Show, 0);
  const VariableExtrasRec fresh;
  // Comparing the whole record shows any value left from its former owner, not just the two fields
  // set above.
  VariableExtrasRec expected = fresh;
  expected.Show = 0;
  EXPECT_EQ(again.Extras(), expected);
  if (!AddressSanitizerBuild) EXPECT_EQ(KeptVariableExtras(), kept + 99);
  ReturnFreedMemory();
  EXPECT_EQ(KeptVariableExtras(), 0u);
}

TEST(RecordsExtras, VariableExtrasReadAsDefaultsAndCopyDeeply) {
  VariableRec v;
  EXPECT_EQ(v.ExtrasIfAny(), nullptr);
  const VariableExtrasRec& none = v.Extras();
  EXPECT_EQ(none.Uncertainty, NotSetValue);
  EXPECT_EQ(none.SolnRect, TRect{});
  EXPECT_EQ(none.Show, 1);
  EXPECT_EQ(none.UncertaintyPos, NewUncertaintyPos);
  EXPECT_EQ(none.KeyVarNo, 0);
  EXPECT_EQ(none.IFBlock, 0);
  EXPECT_FALSE(none.RelativeUC);
  // The defaults are not all zero: Show is 1 and UncertaintyPos has its own marker. Writing these
  // very values must not make a record.
  v.SetExtra(&VariableExtrasRec::Show, 1);
  v.SetExtra(&VariableExtrasRec::SolnRect, TRect{});
  v.SetExtra(&VariableExtrasRec::UncertaintyPos, NewUncertaintyPos);
  v.SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
  EXPECT_EQ(v.ExtrasIfAny(), nullptr);

  v.SetExtra(&VariableExtrasRec::Show, 0);
  ASSERT_NE(v.ExtrasIfAny(), nullptr);
  EXPECT_EQ(&v.Extras(), v.ExtrasIfAny());
  EXPECT_EQ(v.Extras().Show, 0);
  v.SetExtra(&VariableExtrasRec::KeyVarNo, 4);
  // Show returns to its default, but the record has to stay because KeyVarNo still holds 4.
  v.SetExtra(&VariableExtrasRec::Show, 1);
  EXPECT_EQ(v.Extras().Show, 1);
  EXPECT_EQ(v.Extras().KeyVarNo, 4);
  EXPECT_EQ(VariableRec().Extras().KeyVarNo, 0);

  VariableRec copy = v;
  ASSERT_NE(copy.ExtrasIfAny(), nullptr);
  // A shared record would let an edit of the copy change the original, and both would free it.
  EXPECT_NE(copy.ExtrasIfAny(), v.ExtrasIfAny());
  copy.SetExtra(&VariableExtrasRec::KeyVarNo, 9);
  EXPECT_EQ(v.Extras().KeyVarNo, 4);

  VariableRec plain;
  plain.Name = "P";
  VariableRec assigned;
  assigned.SetExtra(&VariableExtrasRec::IFBlock, 3);
  assigned = v;  // onto extras of its own
  EXPECT_EQ(assigned.Extras().KeyVarNo, 4);
  // The assignment replaces the extras as a whole: the 3 set before is gone and not merged in.
  EXPECT_EQ(assigned.Extras().IFBlock, 0);
  assigned.EditExtras().SolnRect.Left = 5;
  EXPECT_EQ(v.Extras().SolnRect.Left, 0);
  assigned = plain;  // a record without extras leaves none behind
  EXPECT_EQ(assigned.ExtrasIfAny(), nullptr);
  EXPECT_EQ(assigned.Name, "P");
  plain = v;  // onto none
  ASSERT_NE(plain.ExtrasIfAny(), nullptr);
  EXPECT_NE(plain.ExtrasIfAny(), v.ExtrasIfAny());
  EXPECT_EQ(plain.Extras().KeyVarNo, 4);
  const VariableRec& self = plain;
  // An assignment to itself. It must not free the extras before it has read them.
  plain = self;
  EXPECT_EQ(plain.Extras().KeyVarNo, 4);

  const VariableExtrasRec* owned = copy.ExtrasIfAny();
  VariableRec moved = std::move(copy);
  // A move hands over the record itself, so the pointer stays the same and nothing is copied.
  EXPECT_EQ(moved.ExtrasIfAny(), owned);
  std::vector<VariableRec> list(3, v);
  // Growing the vector relocates all three elements. Afterwards each must still have its values
  // and a record that no other element holds.
  list.reserve(64);  // moved over, each with its own
  EXPECT_EQ(list[2].Extras().KeyVarNo, 4);
  EXPECT_NE(list[1].ExtrasIfAny(), list[2].ExtrasIfAny());
}

// The hash key is the name's key and costs no room; only a key set apart from
// the name (a rename pending, a key kept through a rename) makes extras, which
// go again when the key is the name's own once more. The key and inStatus
// survive copies as the Variable Information dialog's backup makes them.
TEST(RecordsExtras, KeyFollowsTheNameUnlessSetApart) {
  // Each row gives a name, the key set for it, the key expected and whether extras are made. A key
  // "x" for the name "x" counts as set apart, since the name's own key is "X". Only ASCII letters
  // are raised, so the byte e9 stays, and the key is cut to 30 characters, which drops "tail".
  const struct {
    const char* name;
    const char* setKey;     // nullptr: none set
    const char* key;
    bool extras;
  } cases[] = {
      {"t_in[3]", nullptr, "T_IN[3]", false},
      {"t_in[3]", "T_IN[3]", "T_IN[3]", false},
      {"Ab\xe9z", nullptr, "AB\xe9Z", false},
      {"x", "x", "x", true},
      {"x", "Y", "Y", true},
      {"a23456789012345678901234567890tail", nullptr, "A23456789012345678901234567890", false},
  };
  for (const auto& c : cases) {
    VariableRec v;
    v.Name = c.name;
    if (c.setKey != nullptr) v.SetKey(c.setKey);
    EXPECT_EQ(v.Key(), c.key) << c.name;
    EXPECT_TRUE(v.HasKey(c.key)) << c.name;
    EXPECT_FALSE(v.HasKey(std::string(c.key) + "X")) << c.name;
    // HasKey compares exactly and does not raise its argument: "t_in[3]" is not a match for
    // "T_IN[3]". The second half excuses rows where name and key are spelled alike.
    EXPECT_FALSE(v.HasKey(c.name) && std::string(c.name) != c.key) << c.name;
    EXPECT_EQ(v.ExtrasIfAny() != nullptr, c.extras) << c.name;
    const VariableRec backup = v;
    EXPECT_EQ(backup.Key(), c.key) << c.name;
  }

  VariableRec v;
  v.Name = "Speed";
  v.RenameKeepingKey("speed");  // the same key: nothing set apart
  EXPECT_EQ(v.ExtrasIfAny(), nullptr);
  // From here the key no longer follows from the name, so the old key SPEED has to be stored in
  // the extras.
  v.RenameKeepingKey("Velocity");
  EXPECT_EQ(v.Name, "Velocity");
  EXPECT_EQ(v.Key(), "SPEED");
  VariableRec backup = v;
  // A second rename keeps the stored key. It does not take VELOCITY, the key of the name in
  // between.
  v.RenameKeepingKey("Rate");
  EXPECT_EQ(v.Key(), "SPEED");
  v.SetKey(UpperCaseName(v.Name));
  EXPECT_EQ(v.Key(), "RATE");
  EXPECT_EQ(v.ExtrasIfAny(), nullptr);  // held for the key only
  EXPECT_EQ(backup.Key(), "SPEED");
  v = backup;
  EXPECT_EQ(v.Name, "Velocity");
  EXPECT_EQ(v.Key(), "SPEED");

  v.SetExtra(&VariableExtrasRec::Show, 0);
  // VELOCITY is the key of the present name, so the stored key is dropped, but Show is still 0 and
  // the record must stay.
  v.SetKey("VELOCITY");
  ASSERT_NE(v.ExtrasIfAny(), nullptr);  // still holds Show
  EXPECT_EQ(v.Extras().Show, 0);
  EXPECT_FALSE(v.Extras().HasOwnKey);

  VariableRec status;
  EXPECT_FALSE(status.Extras().inStatus);
  status.SetExtra(&VariableExtrasRec::inStatus, false);
  EXPECT_EQ(status.ExtrasIfAny(), nullptr);
  status.SetExtra(&VariableExtrasRec::inStatus, true);
  const VariableRec copied = status;
  EXPECT_TRUE(copied.Extras().inStatus);
}

TEST_F(RecordsTest, NewBlockIsWholeButHasNoSolverArrays) {
  BlockRec* b = NewBlockRec();
  EXPECT_EQ(b->Tag, 1);
  // The arrays have one entry more than their limit, because numbering starts at 1 and entry 0 is
  // not used for a variable.
  EXPECT_EQ(b->Variable.size(), 12001u);
  EXPECT_EQ(b->VarNameHashHndl.size(), 16001u);
  EXPECT_EQ(b->VarRefNo.size(), 12001u);
  EXPECT_EQ(b->AlphaVar.size(), 12001u);
  // A new block starts without the solver's arrays. AllocateSolverArrays adds them, and
  // CreateMainBlock provides them for the main block.
  EXPECT_TRUE(b->RowHead.empty());
  EXPECT_TRUE(b->ColHead.empty());
  EXPECT_TRUE(b->LSWR.empty());
  EXPECT_TRUE(b->StartElem.empty());
  EXPECT_TRUE(b->HasColon);
  EXPECT_EQ(b->inFileName, "Main");
  for (int i = 1; i <= 300; ++i) {
    ASSERT_EQ(b->CopyBInsOuts[i], NotSetValue);
    ASSERT_EQ(b->VarNoIns[i], 0);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(b->ExtraE[i], NotSetValue);
    EXPECT_EQ(b->ExtraI[i], 0);
    EXPECT_FALSE(b->ExtraB[i]);
  }
}

TEST_F(RecordsTest, CreateMainBlockMakesTheOnlyBlockMainAndCurrent) {
  AddTestVariable(*MainBlock, "x");
  NewBlockRec();
  CreateMainBlock();  // again: the old blocks go
  // Calling it again leaves one block, not three: the old main block and the extra one are both
  // replaced, along with the variable x.
  ASSERT_EQ(BlockList.size(), 1u);
  EXPECT_EQ(MainBlock, BlockList[0]);
  EXPECT_EQ(CurrentBlock, MainBlock);
  EXPECT_EQ(MainBlock->Name, "Main");
  EXPECT_EQ(MainBlock->UCName, "MAIN");
  EXPECT_EQ(MainBlock->Tag, 0);
  EXPECT_EQ(MainBlock->NVars, 0);
  EXPECT_EQ(MainBlock->NEqns, 0);
  EXPECT_EQ(MainBlock->EndPos, 999999);
  EXPECT_EQ(MainBlock->RowHead.size(), 12001u);
  EXPECT_EQ(MainBlock->StartElem.size(), 12001u);
  // A result of 0 means not found, as variables start at 1.
  EXPECT_EQ(FindVariable("x"), 0);
}

TEST_F(RecordsTest, FindOrAddBlockFindsByUpperCaseNameAndNeverTheMainBlock) {
  const std::string longName = "ModuleWithAVeryLongNameOfMoreThan30";
  BlockRec* b = FindOrAddBlock(longName);
  ASSERT_NE(b, MainBlock);
  EXPECT_EQ(b->Tag, 1);
  EXPECT_EQ(b->EndPos, 32766);
  EXPECT_FALSE(b->inEqnWindow);
  EXPECT_FALSE(b->isExternal);
  ASSERT_NE(b->ModuleFuncStack, nullptr);
  EXPECT_EQ(b->ModuleFuncStack->theFuncNo, -20);
  // The name has 35 characters and FuncName keeps 30. The block is still found by the full name in
  // capitals below.
  EXPECT_EQ(b->ModuleFuncStack->FuncName, longName.substr(0, 30));

  std::string otherCase = longName;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(FindOrAddBlock(otherCase), b);

  // A module may be called Main. It gets a block of its own, so the list then holds the main
  // block, the long name and this one.
  BlockRec* named = FindOrAddBlock("Main");
  EXPECT_NE(named, MainBlock);
  EXPECT_EQ(BlockList.size(), 3u);
  EXPECT_EQ(named->Tag, 2);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(RecordsTest, FindOrAddBlockClearsInUseExceptOfLibraryBlocksOutsideLoading) {
  // The flag is read when the block is made: it is what marks the block as external.
  LibraryLoading = true;
  BlockRec* lib = FindOrAddBlock("LibMod");
  LibraryLoading = false;
  EXPECT_TRUE(lib->isExternal);
  BlockRec* own = FindOrAddBlock("Own");
  AddTestVariable(*lib, "a")->InUse = 3;
  AddTestVariable(*own, "b")->InUse = 4;
  lib->ModuleFuncStack->NArgs = 5;

  // The block is found, not made. Its variables keep InUse because it is external and no library
  // is loading, while the argument count of its stack record is reset anyway.
  FindOrAddBlock("libmod");
  EXPECT_EQ(lib->Variable[1]->InUse, 3);
  EXPECT_EQ(lib->ModuleFuncStack->NArgs, 0);
  FindOrAddBlock("OWN");
  EXPECT_EQ(own->Variable[1]->InUse, 0);

  // While a library is loading, the same call does clear InUse, even for an external block.
  LibraryLoading = true;
  FindOrAddBlock("LIBMOD");
  EXPECT_EQ(lib->Variable[1]->InUse, 0);
}

TEST_F(RecordsTest, ClearCompiledModelDiscardsWhatCompilingProduced) {
  RegisterClearCompiledModelHook(RecordHook);
  gHookCalls = 0;
  CompiledModelCurrent = true;
  VariableHndl x = AddTestVariable(*MainBlock, "x");
  x->InUse = 2;
  x->ArrayNo = 4;
  x->SetExtra(&VariableExtrasRec::CommonVarNo, 7);
  // These units were set automatically, so clearing drops them. Those of y lack the flag and must
  // survive.
  x->AutoSetUnits = true;
  x->Units = "kJ";
  VariableHndl y = AddTestVariable(*MainBlock, "y");
  y->Units = "m";
  AppendEquation(*MainBlock, MakeFullEquation());
  AppendEquation(*MainBlock, MakeFullEquation());
  MainBlock->CopyBInsOuts[5] = 1;
  CurrentEqnHndl = MainBlock->LastEqnHndl;

  LibraryLoading = true;
  BlockRec* lib = FindOrAddBlock("Lib");
  LibraryLoading = false;
  AppendEquation(*lib, MakeFullEquation());
  AddTestVariable(*lib, "z")->InUse = 1;

  MakeFunction(1, "F", false);
  MakeFunction(2, "LibF", true);
  JacobianEvalDepth = 1;

  ClearCompiledModel(2);
  EXPECT_FALSE(CompiledModelCurrent);
  EXPECT_EQ(JacobianEvalDepth, 0);
  EXPECT_EQ(MainBlock->FirstEqnHndl, nullptr);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  EXPECT_EQ(MainBlock->NEqns, 0);
  EXPECT_EQ(CurrentEqnHndl, nullptr);
  EXPECT_EQ(x->InUse, 0);
  EXPECT_EQ(x->ArrayNo, -32766);
  EXPECT_EQ(x->Extras().CommonVarNo, 0);
  EXPECT_TRUE(x->Units.empty());
  EXPECT_FALSE(x->AutoSetUnits);
  EXPECT_EQ(y->Units, "m");
  EXPECT_EQ(MainBlock->CopyBInsOuts[5], NotSetValue);
  EXPECT_EQ(FindVariable("x"), 1);  // variables themselves stay
  // The library block keeps its equations and usage, because FullClear is not set.
  EXPECT_NE(lib->FirstEqnHndl, nullptr);
  EXPECT_EQ(lib->Variable[1]->InUse, 1);
  EXPECT_EQ(NFunctions, 2);  // mode 2 keeps the function table
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(gHookMode, 2);

  // Mode 1 also clears the function table. F goes, and LibF moves from slot 2 to slot 1, which
  // means the inFuncNo of its parameters has to be renumbered with it.
  ClearCompiledModel(1);
  EXPECT_EQ(NFunctions, 1);
  ASSERT_NE(FunctionTable[1], nullptr);
  EXPECT_EQ(FunctionTable[1]->Name, "LibF");
  EXPECT_EQ(FunctionTable[1]->FirstParHndl->inFuncNo, 1);
  EXPECT_EQ(FunctionTable[2], nullptr);
  EXPECT_EQ(gHookMode, 1);

  // With FullClear set, library functions and the contents of library blocks go as well.
  FullClear = true;
  ClearCompiledModel(1);
  EXPECT_EQ(NFunctions, 0);
  EXPECT_EQ(FunctionTable[1], nullptr);
  EXPECT_EQ(lib->FirstEqnHndl, nullptr);
  EXPECT_EQ(lib->Variable[1]->InUse, 0);
}

TEST_F(RecordsTest, DisposedFunctionKeepsUserSetUnitsOncePerVariable) {
  FunctionRecHndl f = MakeFunction(3, "Work", false);
  // Units are remembered only for this parameter. The one with the function's own name has no
  // SetUnits, so the list gets a single entry.
  f->FirstParHndl->next->SetUnits = true;
  f->FirstParHndl->next->Units = "kW";
  DisposeFunctionEntry(3);
  EXPECT_EQ(FunctionTable[3], nullptr);
  ASSERT_EQ(FunctionUnitsList.size(), 1u);
  EXPECT_EQ(FunctionUnitsList[0].UCName, "WORK");
  EXPECT_EQ(FunctionUnitsList[0].Name, "a");
  EXPECT_EQ(FunctionUnitsList[0].Units, "kW");
  EXPECT_EQ(FunctionUnitsList[0].next, nullptr);

  // The same function and variable again: the entry is updated from kW to W, and no second one is
  // added.
  f = MakeFunction(3, "Work", false);
  f->FirstParHndl->next->SetUnits = true;
  f->FirstParHndl->next->Units = "W";
  DisposeFunctionEntry(3);
  ASSERT_EQ(FunctionUnitsList.size(), 1u);
  EXPECT_EQ(FunctionUnitsList[0].Units, "W");

  DisposeFunctionEntry(3);    // empty slot
  DisposeFunctionEntry(0);    // out of range
  DisposeFunctionEntry(751);
  EXPECT_EQ(FunctionUnitsList.size(), 1u);
}

TEST_F(RecordsTest, DisposersFollowTheirChains) {
  EquationRecHndl chain = MakeFullEquation();
  chain->NextEqn = MakeFullEquation();
  EquationRecHndl second = chain->NextEqn;
  EquationRecHndl h = chain;
  // The handle is passed by reference and moves on to the next equation, so a caller can walk a
  // chain by disposing its head.
  DisposeEquation(h);
  EXPECT_EQ(h, second);
  EquationRecHndl none = nullptr;
  DisposeEquation(none);
  EXPECT_EQ(none, nullptr);

  // Frees only the loop information. The equation itself stays valid and can be disposed later
  // without freeing that part twice.
  DisposeLoopEquationInfo(h);
  EXPECT_EQ(h->Extras().LoopEqnInfo, nullptr);
  DisposeLoopEquationInfo(h);  // nothing left to free
  DisposeEquationChain(h);
  EXPECT_EQ(h, nullptr);

  ParRecHndl list = MakePar("a", 1, 0);
  list->next = MakePar("b", 2, 0);
  DisposeParList(list);
  EXPECT_EQ(list, nullptr);
}

// No pointer the engine keeps outside a record's owner outlives the record,
// whichever disposer frees it: a later model would read the freed memory (a
// fluid made at compile time asks the current equation about its warnings).
TEST_F(RecordsTest, FreedRecordsLeaveNoPointerBehind) {
  BlockRec* lib = FindOrAddBlock("Lib");
  // Marks the block as a library block, so that the recompile below keeps it and its equation.
  lib->isExternal = true;
  AppendEquation(*MainBlock, MakeFullEquation());
  AppendEquation(*lib, MakeFullEquation());
  FunctionRecHndl f = MakeFunction(1, "F", false);

  // A recompile: main and function equations go, the library block stays.
  CurrentEquation = f->FirstEqnHndl;
  CurrentEqnHndl = MainBlock->FirstEqnHndl;
  lib->LastEqnHndl = MainBlock->FirstEqnHndl;  // a library block names its caller there
  ClearCompiledModel(1);
  EXPECT_EQ(CurrentEquation, nullptr);
  EXPECT_EQ(CurrentEqnHndl, nullptr);
  EXPECT_EQ(lib->LastEqnHndl, nullptr);
  // Must be restored before the next append. With a null LastEqnHndl, AppendEquation would
  // overwrite FirstEqnHndl, and the first equation of the block would be lost and never freed.
  lib->LastEqnHndl = lib->FirstEqnHndl;

  // A record freed on its own.
  EquationRecHndl loose = MakeFullEquation();
  CurrentEquation = loose;
  DisposeEquation(loose);
  EXPECT_EQ(CurrentEquation, nullptr);

  // A block freed with its equations, by a caller holding a copy of its slot.
  AppendEquation(*lib, MakeFullEquation());
  CurrentBlock = lib;
  CurrentEquation = lib->LastEqnHndl;
  MainBlock->LastEqnHndl = lib->LastEqnHndl;
  // Disposing through a copy clears only the copy, so DisposeBlock has to find and empty the slot
  // in BlockList itself.
  BlockRec* copy = lib;
  DisposeBlock(copy);
  EXPECT_EQ(CurrentBlock, nullptr);
  EXPECT_EQ(CurrentEquation, nullptr);
  EXPECT_EQ(MainBlock->LastEqnHndl, nullptr);
  // The list keeps its length and the slot becomes null, so blocks after it would not change their
  // index.
  ASSERT_EQ(BlockList.size(), 2u);
  EXPECT_EQ(BlockList[1], nullptr);

  // Everything at once.
  AppendEquation(*MainBlock, MakeFullEquation());
  CurrentEquation = MainBlock->FirstEqnHndl;
  CurrentEqnHndl = MainBlock->FirstEqnHndl;
  DisposeAllModelRecords();
  EXPECT_EQ(CurrentEquation, nullptr);
  EXPECT_EQ(CurrentEqnHndl, nullptr);
  CreateMainBlock();
}

TEST_F(RecordsTest, ClearBlockVariablesEmptiesVariablesAndHash) {
  BlockRec* b = FindOrAddBlock("Sub");
  AddTestVariable(*b, "p");
  AddTestVariable(*b, "q");
  // Only the counters are set, without entries behind them, to see that each one returns to zero.
  b->NAlphaVar = 2;
  b->NVarRefNo = 1;
  ClearBlockVariables(*b);
  EXPECT_EQ(b->NVars, 0);
  EXPECT_EQ(b->NAlphaVar, 0);
  EXPECT_EQ(b->NVarRefNo, 0);
  EXPECT_EQ(b->Variable[1], nullptr);
  // Checks the whole hash, since an entry left for p or q would lead to a variable that no longer
  // exists.
  for (SmallInt e : b->VarNameHashHndl) ASSERT_EQ(e, 0);
}

TEST_F(RecordsTest, CreateAndClearCycleFreesEverything) {
  // Run under valgrind or a sanitizer to see that nothing leaks.
  for (int round = 0; round < 3; ++round) {
    CreateMainBlock();
    AddTestVariable(*MainBlock, "x");
    AppendEquation(*MainBlock, MakeFullEquation());
    BlockRec* sub = FindOrAddBlock("Sub");
    // The block starts with empty solver arrays, so without this call RowHead[1] would be out of
    // range.
    AllocateSolverArrays(*sub);
    auto* node = new SparseMatrixRecordType;
    node->RowNext = new SparseMatrixRecordType;
    // One node heads both row 1 and column 1. It must be freed along one of the two chains only,
    // or it would be freed twice.
    sub->RowHead[1] = node;
    sub->ColHead[1] = node;
    AppendEquation(*sub, MakeFullEquation());
    MakeFunction(1, "F", false);
    WarningList = std::make_unique<std::deque<TracebackRec>>();
    // The warning holds a pointer to an equation that ClearCompiledModel frees next, while the
    // list itself stays until ClearWarnings.
    WarningList->push_front(TracebackRec{MainBlock, 0, 1, MainBlock->FirstEqnHndl, 0, 0});
    ClearCompiledModel(1);
    EXPECT_EQ(gLiveObjects, 0);
    EXPECT_EQ(FunctionTable[1], nullptr);
    ClearWarnings();
    // ClearWarnings empties the list but keeps it. DisposeAllModelRecords below drops the list as
    // well.
    EXPECT_TRUE(WarningList->empty());
  }
  DisposeAllModelRecords();
  EXPECT_EQ(gLiveObjects, 0);
  EXPECT_TRUE(BlockList.empty());
  EXPECT_EQ(MainBlock, nullptr);
  EXPECT_EQ(WarningList, nullptr);
  ClearWarnings();  // no list: nothing happens
  CreateMainBlock();
}

}  // namespace
