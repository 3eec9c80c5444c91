/*
 * Checks the binary sections of a model document byte by byte: units, stop criteria, defaults,
 * variables, blocks, function variable settings, comments and variable-information equations. A
 * typical test fills the global model state, writes a section to a BinaryWriter, and reads the
 * bytes back through a BinaryReader under a chosen DocumentVersion. It then checks the globals,
 * the reader's position and ErrorNo. Sizes and offsets are written out as numbers because they are
 * the file format itself. The sections work on shared globals, so a fixture saves and resets them
 * around every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "documents/ModelSections.h"
#include "documents/SettingsIO.h"
#include "documents/VariableRecIO.h"

namespace {

// SetUp puts this version into DocumentVersion. It lies above the other versions the tests set, so
// a test that sets none reads the newest layout.
constexpr Extended Current = 9.3411L;

// The sections take no model argument but work on globals, so whatever a test changes would leak
// into the next one. SetUp starts from a new main block with no error pending, and TearDown puts
// back the saved settings and empties the lists.
class ModelSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    CreateMainBlock();
    ClearErrorState();
    savedDecimal_ = DecimalSeparator;
    savedDocumentDecimal_ = DocumentDecimalSeparator;
    savedUnits_ = ActiveUnitInfo;
    savedStop_ = ActiveStopCriteria;
    savedFormat_ = ActiveFormatInfo;
    savedDefaults_ = ActiveDefaultVarInfo;
    savedUnitListDefault_ = UnitStringListIsDefault;
    UnitStringListIsDefault = false;
    DocumentVersion = Current;
    DocumentDecimalSeparator = '.';
  }
  void TearDown() override {
    SetDecimalSeparator(savedDecimal_);
    DocumentDecimalSeparator = savedDocumentDecimal_;
    ActiveUnitInfo = savedUnits_;
    ActiveStopCriteria = savedStop_;
    ActiveFormatInfo = savedFormat_;
    ActiveDefaultVarInfo = savedDefaults_;
    UnitStringListIsDefault = savedUnitListDefault_;
    DocumentVersion = 0;
    FunctionUnitsList.clear();
    VariableComments.clear();
    // The tests never delete the records they hang into blocks and FunctionTable, so their
    // disposal is left to this call. A new main block follows, since code run later expects
    // MainBlock to exist.
    DisposeAllModelRecords();
    CreateMainBlock();
    ClearErrorState();
  }

  // Appends a variable to a block as number NVars + 1, since variables are numbered from 1. The
  // record is in its slot, counted and keyed by its upper-case name before InsertVariableName
  // makes it findable through FindVariable. There is no check for a full block.
  static VariableRec& AddVar(BlockRec& block, const std::string& name) {
    Integer n = block.NVars + 1;
    block.Variable[static_cast<std::size_t>(n)] = new VariableRec;
    block.NVars = static_cast<SmallInt>(n);
    VariableRec& v = *block.Variable[static_cast<std::size_t>(n)];
    v.Name = name;
    v.SetKey(UpperCaseName(name));
    InsertVariableName(block, n);
    return v;
  }

  // Copies n bytes starting at offset from. The caller must make sure that from + n does not pass
  // the end of the written bytes.
  static std::vector<Byte> Slice(const BinaryWriter& w, std::size_t from, std::size_t n) {
    return std::vector<Byte>(w.Bytes().begin() + static_cast<long>(from),
                             w.Bytes().begin() + static_cast<long>(from + n));
  }

  char savedDecimal_ = '.';
  char savedDocumentDecimal_ = '.';
  UnitInfoRec savedUnits_;
  StopCriteriaRec savedStop_;
  FormatInfoRec savedFormat_;
  DefaultVarArray savedDefaults_;
  Boolean savedUnitListDefault_ = false;
};

// ---- unit system, stop criteria, defaults -----------------------------------------------------

TEST_F(ModelSectionsTest, UnitRecordIsFifteenBytesBefore6418AndThirtyTwoFrom) {
  UnitInfoRec stored;
  stored.Units = UnitType::Eng;
  stored.TUnits = TUnitType::KR;
  stored.PUnits = PUnitType::MPa;
  stored.Trig = TrigType::Degrees;
  stored.EUnits = EnergyType::Joule;
  // A value that fits neither trigonometric mode, so the checks below can tell whether RDConv is
  // read from the file or worked out from Trig.
  stored.RDConv = 5;
  stored.ExtraU.fill(7);

  BinaryWriter old;
  WriteUnitInfoPrefix(old, stored, 15);
  old.WriteSmallInt(0x1234);  // the next section
  // Versions in these tests sit 0.0001 beside a round number, so a comparison with the limit does
  // not hang on rounding: 6.4171 is clearly before 6.418 and 6.4181 clearly after it.
  DocumentVersion = 6.4171L;
  // The short record does not carry these extras. Filling them with 9 first shows that the reader
  // sets them to zero instead of leaving what the previous document had.
  ActiveUnitInfo.ExtraU.fill(9);
  BinaryReader r(old.Bytes());
  ASSERT_TRUE(ReadUnitSystemSection(r));
  // Stopping at 15 matters as much as the values: a reader that took 32 bytes here would swallow
  // the following section, which the marker 0x1234 stands for.
  EXPECT_EQ(r.Position(), 15u);
  EXPECT_EQ(r.ReadSmallInt(), 0x1234);
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::MPa);
  // Joule was stored, but a document of the old layout comes back with kJoule.
  EXPECT_EQ(ActiveUnitInfo.EUnits, EnergyType::kJoule);
  for (SmallInt x : ActiveUnitInfo.ExtraU) EXPECT_EQ(x, 0);
  EXPECT_EQ(ActiveUnitInfo.RDConv, DegreesRDConv);

  BinaryWriter now;
  stored.Trig = TrigType::Radians;
  WriteUnitInfo(now, stored);
  DocumentVersion = 6.4181L;
  BinaryReader r2(now.Bytes());
  ASSERT_TRUE(ReadUnitSystemSection(r2));
  EXPECT_EQ(r2.Position(), 32u);
  EXPECT_EQ(ActiveUnitInfo.EUnits, EnergyType::Joule);
  // The stored 5 is ignored in the new layout too: radians give a factor of 1, as degrees gave
  // DegreesRDConv above.
  EXPECT_EQ(ActiveUnitInfo.RDConv, 1.0L);
  EXPECT_EQ(ActiveUnitInfo.ExtraU[0], 7);

  BinaryWriter writer;
  WriteUnitSystemSection(writer);
  EXPECT_EQ(writer.Size(), 32u);

  UnitInfoRec before = ActiveUnitInfo;
  // Only 20 of the 32 bytes are there. The read has to fail with 801 and leave ActiveUnitInfo as
  // it was, not half overwritten.
  BinaryReader cut(now.Bytes().data(), 20);
  EXPECT_FALSE(ReadUnitSystemSection(cut));
  EXPECT_EQ(ErrorNo, 801);
  EXPECT_EQ(ActiveUnitInfo, before);
}

TEST_F(ModelSectionsTest, StopCriteriaCarryTheConditionNumberLimitFrom7474) {
  // The limit lives in ActiveFormatInfo, not in ActiveStopCriteria, yet it is saved with the stop
  // criteria. The writer has to fetch it from there, and its low byte lands at offset 22.
  ActiveFormatInfo.ConditionNumberMaxExp = 11;
  BinaryWriter w;
  WriteStopCriteriaSection(w);
  ASSERT_EQ(w.Size(), 28u);
  EXPECT_EQ(w.Bytes()[22], 11);

  StopCriteriaRec s;
  // A negative iteration count is not usable and reads as 1000, in both versions tried below.
  s.Iterations = -5;
  s.logMaxConditionNumber = 9;
  BinaryWriter f;
  WriteStopCriteria(f, s);
  for (Extended version : {7.4731L, 7.4741L}) {
    // Set again on every pass so the outcome is clear: 7.4731 ignores the stored 9 and keeps 12,
    // while 7.4741 takes the 9.
    ActiveFormatInfo.ConditionNumberMaxExp = 12;
    DocumentVersion = version;
    BinaryReader r(f.Bytes());
    ASSERT_TRUE(ReadStopCriteriaSection(r));
    EXPECT_EQ(ActiveStopCriteria.Iterations, 1000);
    EXPECT_EQ(ActiveFormatInfo.ConditionNumberMaxExp, version > 7.474L ? 9 : 12);
  }
}

// The limit is read as the windows section reads it (4 to 35, else 7), so
// that what a document was read with is saved and read back the same.
TEST_F(ModelSectionsTest, AConditionNumberLimitOutsideFourToThirtyFiveReadsAsSeven) {
  // Positive values outside the range become 7, and the ends 4 and 35 still count as inside. Zero
  // and negative values mean no stored limit, so the 12 in force before the read stays.
  const struct {
    SmallInt stored;
    SmallInt read;
  } cases[] = {{4096, 7}, {36, 7}, {3, 7}, {4, 4}, {35, 35}, {0, 12}, {-20, 12}};
  DocumentVersion = 9.3411L;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    StopCriteriaRec s;
    s.logMaxConditionNumber = c.stored;
    BinaryWriter f;
    WriteStopCriteria(f, s);
    ActiveFormatInfo.ConditionNumberMaxExp = 12;
    BinaryReader r(f.Bytes());
    ASSERT_TRUE(ReadStopCriteriaSection(r));
    EXPECT_EQ(ActiveFormatInfo.ConditionNumberMaxExp, c.read);
    // Saving, reading and saving again must give identical bytes, otherwise a document would
    // change each time it is opened and stored.
    BinaryWriter first;
    WriteStopCriteriaSection(first);
    BinaryReader again(first.Bytes());
    ASSERT_TRUE(ReadStopCriteriaSection(again));
    BinaryWriter second;
    WriteStopCriteriaSection(second);
    EXPECT_TRUE(second.Bytes() == first.Bytes());
  }
}

TEST_F(ModelSectionsTest, DefaultsOfOldDocumentsGetInfiniteBoundsAndAutomaticStyle) {
  DefaultVarArray a{};
  for (DefaultVarInfoRec& d : a) {
    // 1E+99 is what old documents hold for an unlimited bound. It has to become the present
    // default bound, but only in versions where it had that meaning.
    d.Upper = 1E+99L;
    d.Lower = -1E+99L;
    d.DisplayF.Style = 1;
  }
  BinaryWriter w;
  WriteDefaultVarInfoBlock(w, a);
  // The two conversions end at different versions. 4.3221 gets both the new bounds and style 3,
  // 4.7101 only the new bounds, and 4.7201 keeps 1E+99 and style 1 as stored.
  struct Case { Extended version; Extended upper; Byte style; } cases[] = {
      {4.3221L, DefaultUpperBound, 3}, {4.7101L, DefaultUpperBound, 1}, {4.7201L, 1E+99L, 1}};
  for (const Case& c : cases) {
    DocumentVersion = c.version;
    BinaryReader r(w.Bytes());
    ASSERT_TRUE(ReadDefaultVarInfoSection(r));
    EXPECT_EQ(ActiveDefaultVarInfo[25].Upper, c.upper);
    EXPECT_EQ(ActiveDefaultVarInfo[0].Lower, -c.upper);
    EXPECT_EQ(ActiveDefaultVarInfo[3].DisplayF.Style, c.style);
  }
}

// ---- variables ------------------------------------------------------------------------------

TEST_F(ModelSectionsTest, NoVariablesWriteOnlyTheCount) {
  BinaryWriter w;
  WriteBlockVariables(w);
  EXPECT_EQ(w.Bytes(), (std::vector<Byte>{0, 0}));
}

TEST_F(ModelSectionsTest, UnknownValueIsStoredAsItsHeldValueAndAutomaticUnitsEmpty) {
  VariableRec& a = AddVar(*MainBlock, "A");
  // With no computed value, the writer stores HoldValue instead, so 42 ends up in the file.
  a.Value = NotComputedValue;
  a.HoldValue = 42;
  a.Units = "kPa";
  // Units that were set automatically are not the user's own, so they are stored as an empty
  // string, while the "m" of B is kept.
  a.AutoSetUnits = true;
  VariableRec& b = AddVar(*MainBlock, "B");
  b.Value = 3;
  b.Units = "m";
  b.Extra = 77;

  BinaryWriter w;
  WriteBlockVariables(w);
  // A two-byte count and two records of 122 bytes make 246 bytes.
  ASSERT_EQ(w.Size(), 2 + 2 * VariableRecStoredSize);
  BinaryReader r(w.Bytes());
  EXPECT_EQ(r.ReadSmallInt(), 2);
  VariableRec first, second;
  ASSERT_TRUE(ReadVariableRecStored(r, first));
  ASSERT_TRUE(ReadVariableRecStored(r, second));
  EXPECT_EQ(first.Value, 42);
  EXPECT_EQ(first.Units, "");
  EXPECT_EQ(second.Value, 3);
  EXPECT_EQ(second.Units, "m");
  // Memory keeps its own values; DebugUse numbers the variables.
  EXPECT_EQ(a.Value, NotComputedValue);
  EXPECT_EQ(a.Units, "kPa");
  EXPECT_EQ(a.DebugUse, 1);
  EXPECT_EQ(b.DebugUse, 2);
  // Unlike Value and Units, Extra is changed in memory by the write: the 77 set above is gone.
  EXPECT_EQ(b.Extra, 0);
}

TEST_F(ModelSectionsTest, ReadingAppliesNameSeparatorsStringRulesAndResets) {
  // The document was written with a decimal point and the program now uses a decimal comma. The
  // comma can then no longer separate indices, so X[1,2] must become X[1;2] in the name, the key
  // and the lookup.
  SetDecimalSeparator(',');
  DocumentDecimalSeparator = '.';
  BinaryWriter w;
  w.WriteSmallInt(3);
  VariableRec x;
  x.Name = "X[1,2]";
  // References to other variables are checked against the count of 3: 7 is dropped to 0, while the
  // 2 in LowerVarNo stays.
  x.GuessVarNo = 7;  // beyond the count
  x.LowerVarNo = 2;
  // Style 4 belongs to string variables. X is numeric, so it reads back as 3, while name$ below
  // receives 4 without having it stored.
  x.DisplayF.Style = 4;
  x.SetExtra(&VariableExtrasRec::KeyVarNo, 3);
  WriteVariableRecStored(w, x);
  VariableRec s;
  // The trailing $ alone makes this a string variable. Its stored value 12 is replaced by 1.
  s.Name = "name$";
  s.Value = 12;
  WriteVariableRecStored(w, s);
  VariableRec y;
  y.Name = "Y";
  y.Value = 5;
  WriteVariableRecStored(w, y);

  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadBlockVariables(r));
  EXPECT_TRUE(r.AtEnd());
  ASSERT_EQ(MainBlock->NVars, 3);
  const VariableRec& v1 = *MainBlock->Variable[1];
  EXPECT_EQ(v1.Name, "X[1;2]");
  EXPECT_EQ(v1.Key(), "X[1;2]");
  EXPECT_EQ(FindVariable("x[1;2]"), 1);
  EXPECT_EQ(v1.GuessVarNo, 0);
  EXPECT_EQ(v1.LowerVarNo, 2);
  EXPECT_EQ(v1.DisplayF.Style, 3);
  EXPECT_EQ(v1.Extras().KeyVarNo, 3);
  EXPECT_FALSE(v1.isStringVar);
  EXPECT_EQ(v1.Extras().Uncertainty, NotSetValue);
  EXPECT_EQ(v1.ArrayNo, NoArrayNo);
  const VariableRec& v2 = *MainBlock->Variable[2];
  EXPECT_TRUE(v2.isStringVar);
  EXPECT_EQ(v2.Value, 1);
  EXPECT_EQ(v2.DisplayF.Style, 4);
  // The value read is also placed in HoldValue, the field the writer falls back on while a value
  // is not computed.
  EXPECT_EQ(MainBlock->Variable[3]->HoldValue, 5);
  EXPECT_EQ(FindVariable("Y"), 3);
}

TEST_F(ModelSectionsTest, SameCountKeepsEachVariablesInUse) {
  // InUse is not taken from the file. When the number of variables stays the same, each position
  // keeps the InUse it had, even though the names there change from A and B to P and Q.
  AddVar(*MainBlock, "A").InUse = 4;
  AddVar(*MainBlock, "B").InUse = -1;
  BinaryWriter w;
  w.WriteSmallInt(2);
  VariableRec p, q;
  p.Name = "P";
  q.Name = "Q";
  WriteVariableRecStored(w, p);
  WriteVariableRecStored(w, q);
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadBlockVariables(r));
  EXPECT_EQ(MainBlock->Variable[1]->Name, "P");
  EXPECT_EQ(MainBlock->Variable[1]->InUse, 4);
  EXPECT_EQ(MainBlock->Variable[2]->InUse, -1);
  // The name index must be rebuilt as well; a leftover entry would still lead from A to the record
  // now named P.
  EXPECT_EQ(FindVariable("A"), 0);
  EXPECT_EQ(FindVariable("Q"), 2);
}

TEST_F(ModelSectionsTest, OldDocumentsUse124ByteRecordsAndOldInfiniteBounds) {
  BinaryWriter w;
  w.WriteSmallInt(2);
  for (const char* name : {"A", "B"}) {
    VariableRec v;
    v.Name = name;
    v.Upper = 1E+99L;
    v.Lower = -1E+99L;
    v.ColNo = 9;
    v.ArrayNo = 4;
    v.SetExtra(&VariableExtrasRec::Show, 0);
    v.SetExtra(&VariableExtrasRec::KeyVarNo, 2);
    WriteVariableRecStored(w, v);
    w.WriteSmallInt(-1);  // the two further bytes of the old layout
  }
  // Reading this marker afterwards proves that each record took 122 + 2 bytes. With the wrong
  // record size, the second variable and everything after it would be shifted.
  w.WriteSmallInt(0x4321);
  DocumentVersion = 3.1L + 0.0001L;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadBlockVariables(r));
  EXPECT_EQ(r.ReadSmallInt(), 0x4321);
  const VariableRec& b = *MainBlock->Variable[2];
  EXPECT_EQ(b.Name, "B");
  // Some fields are not trusted from so old a document: the stored ColNo 9, ArrayNo 4, Show 0 and
  // KeyVarNo 2 all give way to their defaults.
  EXPECT_EQ(b.ColNo, 0);
  EXPECT_EQ(b.ArrayNo, NoArrayNo);
  EXPECT_EQ(b.Extras().Show, 1);
  EXPECT_EQ(b.Extras().KeyVarNo, 0);
  EXPECT_EQ(b.Upper, DefaultUpperBound);
  EXPECT_EQ(b.Lower, DefaultLowerBound);

  // A 4.71 document with 122-byte records.
  BinaryWriter w2;
  w2.WriteSmallInt(1);
  VariableRec v;
  v.Name = "U";
  v.Upper = 1E+99L;
  WriteVariableRecStored(w2, v);
  DocumentVersion = 4.7101L;
  BinaryReader r2(w2.Bytes());
  ASSERT_TRUE(ReadBlockVariables(r2));
  // This literal needs a long double with the wide exponent range of the 80-bit format; a plain
  // double ends near 1.8E+308.
  EXPECT_EQ(MainBlock->Variable[1]->Upper, 1E+3999L);
}

TEST_F(ModelSectionsTest, TooManyOrDamagedVariablesRefuseWithoutTouchingTheBlock) {
  AddVar(*MainBlock, "KEEP").Value = 8;
  // 12001 variables exceed the limit and give their own error 397. A negative count, or 3
  // announced with only 2 records present, counts as damage and gives 801.
  struct Case { SmallInt count; std::size_t records; Integer error; } cases[] = {
      {12001, 0, 397}, {-3, 0, 801}, {3, 2, 801}};
  for (const Case& c : cases) {
    BinaryWriter w;
    w.WriteSmallInt(c.count);
    for (std::size_t i = 0; i < c.records; ++i) WriteVariableRecStored(w, VariableRec{});
    BinaryReader r(w.Bytes());
    EXPECT_FALSE(ReadBlockVariables(r)) << c.count;
    EXPECT_EQ(ErrorNo, c.error);
    // The old variables may be replaced only after the whole section has been read, since the
    // third case fails after two good records.
    ASSERT_EQ(MainBlock->NVars, 1);
    EXPECT_EQ(MainBlock->Variable[1]->Name, "KEEP");
    EXPECT_EQ(FindVariable("KEEP"), 1);
  }
  SetError(397, {"12001"});
  EXPECT_NE(GetMessageText(397).find("12001 variables"), std::string::npos);
}

// ---- blocks ---------------------------------------------------------------------------------

TEST_F(ModelSectionsTest, BlockImageHas133BytesAtItsOffsets) {
  BlockRec b;
  b.Name = "Pump";
  b.isExternal = true;
  b.HasColon = false;
  b.AppendtoMain = true;
  b.isSubProgram = true;
  // The numbers have a different value in each byte so that the byte order shows: 0x0102 must put
  // 0x02 first, at offset 38.
  b.Tag = 0x0102;
  b.NVars = 0x0304;
  b.StartPos = 0x05060708;
  b.EndPos = 0x090A0B0C;
  b.ExtraB[0] = true;
  b.ExtraI[0] = 0x1122;
  b.ExtraE[0] = 1;
  BinaryWriter w;
  WriteBlockRecStored(w, b);
  ASSERT_EQ(w.Size(), BlockRecStoredSize);
  const auto& x = w.Bytes();
  EXPECT_EQ(x[0], 4);
  EXPECT_EQ(x[1], 'P');
  EXPECT_EQ(x[31], 1);   // isExternal
  EXPECT_EQ(x[33], 0);   // HasColon
  EXPECT_EQ(x[34], 1);   // AppendtoMain
  EXPECT_EQ(x[38], 0x02);
  EXPECT_EQ(x[48], 0x04);
  EXPECT_EQ(x[50], 0x08);
  EXPECT_EQ(x[54], 0x0C);
  EXPECT_EQ(x[58], 1);   // ExtraB
  EXPECT_EQ(x[64], 0x22);  // ExtraI
  // The 80-bit extended form of 1.0, lowest byte first: the mantissa has only its top bit set
  // (0x80) and the exponent word is 0x3FFF.
  EXPECT_EQ(Slice(w, 76, 10), (std::vector<Byte>{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));

  BlockRec back;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadBlockRecStored(r, back));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(back.Name, "Pump");
  EXPECT_FALSE(back.HasColon);
  EXPECT_TRUE(back.AppendtoMain);
  EXPECT_TRUE(back.isSubProgram);
  EXPECT_FALSE(back.isExternal);  // left to the next compile
  // The Tag is written to the file but not taken over when reading.
  EXPECT_EQ(back.Tag, 0);
  EXPECT_TRUE(back.ExtraB[0]);
  EXPECT_EQ(back.ExtraI[0], 0x1122);
  EXPECT_EQ(back.ExtraE[0], 1);
  EXPECT_EQ(back.ExtraE[5], NotSetValue);
}

TEST_F(ModelSectionsTest, BlocksSectionWritesOnlyEditableBlocksAndReadsThemBack) {
  AddVar(*MainBlock, "M");
  // Hidden is not in the equations window and LibBlock is external, so neither is saved. Only Pump
  // and Fan remain, and the main block is not counted among them.
  BlockRec* hidden = FindOrAddBlock("Hidden");
  hidden->inEqnWindow = false;
  BlockRec* library = FindOrAddBlock("LibBlock");
  library->inEqnWindow = true;
  library->isExternal = true;
  BlockRec* pump = FindOrAddBlock("Pump");
  pump->inEqnWindow = true;
  pump->HasColon = false;
  AddVar(*pump, "W").Value = 2.5;
  AddVar(*pump, "eta").Units = "-";
  BlockRec* fan = FindOrAddBlock("Fan");
  fan->inEqnWindow = true;
  CurrentBlock = MainBlock;

  BinaryWriter w;
  WriteBlocksSection(w);
  EXPECT_EQ(CurrentBlock, MainBlock);
  // The count, two block images of 133 bytes, Pump's variable count with two records, and Fan's
  // count of zero: 2 + 266 + 2 + 244 + 2 = 516 bytes.
  ASSERT_EQ(w.Size(), 2 + 2 * BlockRecStoredSize + 2 + 2 * VariableRecStoredSize + 2);
  EXPECT_EQ(w.Bytes()[0], 2);
  EXPECT_EQ(w.Bytes()[3], 'P');

  CreateMainBlock();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadBlocksSection(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(CurrentBlock, MainBlock);
  // The main block keeps place 0, and the blocks read follow in the order they were saved.
  ASSERT_EQ(BlockList.size(), 3u);
  BlockRec* back = BlockList[1];
  EXPECT_EQ(back->Name, "Pump");
  EXPECT_EQ(back->UCName, "PUMP");
  EXPECT_FALSE(back->HasColon);
  // Only blocks with this flag set are saved, yet it reads back as false and the line number as
  // -1, so neither may be relied on directly after a read.
  EXPECT_FALSE(back->inEqnWindow);
  EXPECT_EQ(back->theLineNo, -1);
  ASSERT_EQ(back->NVars, 2);
  EXPECT_EQ(back->Variable[1]->Value, 2.5);
  EXPECT_EQ(back->Variable[2]->Units, "-");
  EXPECT_EQ(BlockList[2]->Name, "Fan");

  BinaryWriter bad;
  bad.WriteSmallInt(300);
  BinaryReader rb(bad.Bytes());
  EXPECT_FALSE(ReadBlocksSection(rb));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- function variable settings --------------------------------------------------------------

TEST_F(ModelSectionsTest, ParRecImageHas170BytesAtItsOffsets) {
  ParRec p;
  p.Name = "q";
  p.UCName = "Heat";
  p.Units = "kJ";
  p.DisplayF = DecForm{1, 2};
  p.Show = 0x0305;
  // Offset 128 has to hold 0x0D, the lowest byte of this four-byte number.
  p.ParVarNo = 0x0A0B0C0D;
  p.ArrayNo = 0x0102;
  p.IsStringVar = true;
  p.ExtraB2 = true;
  p.SolnRect = TRect{1, 2, 3, 4};
  BinaryWriter w;
  WriteParRecStored(w, p);
  ASSERT_EQ(w.Size(), ParRecStoredSize);
  const auto& x = w.Bytes();
  EXPECT_EQ(x[31], 4);
  EXPECT_EQ(x[32], 'H');
  EXPECT_EQ(x[92], 2);
  EXPECT_EQ(x[93], 'k');
  EXPECT_EQ(x[123], 1);
  EXPECT_EQ(x[124], 2);
  EXPECT_EQ(x[126], 0x05);
  EXPECT_EQ(x[128], 0x0D);
  EXPECT_EQ(x[140], 0x02);
  EXPECT_EQ(x[144], 1);
  EXPECT_EQ(x[149], 1);
  EXPECT_EQ(x[150], 1);
  // The rectangle holds four-byte numbers from offset 150, so its fourth member starts at 150 + 3
  // * 4 = 162.
  EXPECT_EQ(x[162], 4);
  ParRec back;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadParRecStored(r, back));
  EXPECT_EQ(back.UCName, "Heat");
  EXPECT_EQ(back.SolnRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(back.Show, 0x0305);
}

// Follows a user's units from the function's parameter list to the file, into FunctionUnitsList,
// and back into a newly compiled parameter. Of the three parameters only q is saved: the units of
// r were set automatically and s has none.
TEST_F(ModelSectionsTest, UserUnitsOfFunctionVariablesSurviveSaveReadAndCompile) {
  auto* f = new FunctionRec;
  f->Name = "Heat";
  f->UCName = "HEAT";
  auto* q = new ParRec;
  q->Name = "q";
  q->UCName = "Q";
  q->Units = "kJ";
  q->DisplayF = DecForm{1, 2};
  q->Show = 0;
  auto* automatic = new ParRec;
  automatic->Name = "r";
  automatic->Units = "m";
  automatic->AutoSetUnits = true;
  auto* none = new ParRec;
  none->Name = "s";
  q->next = automatic;
  automatic->next = none;
  f->FirstParHndl = q;
  FunctionTable[1] = f;
  NFunctions = 1;

  BinaryWriter w;
  WriteFunctionUnitsSection(w);
  ASSERT_EQ(w.Size(), 4 + ParRecStoredSize);
  EXPECT_EQ(w.Bytes()[0], 1);
  // In the file, the UCName field of a parameter carries the name of the function it belongs to.
  // The writer must do this on a copy, so q itself still has "Q" afterwards, and the reader turns
  // "Heat" into "HEAT".
  EXPECT_EQ(w.Bytes()[4 + 32], 'H');
  EXPECT_EQ(w.Bytes()[4 + 33], 'e');  // the owner's name as written
  EXPECT_EQ(q->UCName, "Q");

  FunctionUnitsList.push_back(ParRec{});  // replaced by the section
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadFunctionUnitsSection(r));
  ASSERT_EQ(FunctionUnitsList.size(), 1u);
  EXPECT_EQ(FunctionUnitsList[0].UCName, "HEAT");

  // Saved again before the function is compiled: nothing is lost.
  FunctionTable[1] = nullptr;
  NFunctions = 0;
  BinaryWriter again;
  WriteFunctionUnitsSection(again);
  EXPECT_EQ(again.Size(), 4 + ParRecStoredSize);
  FunctionTable[1] = f;
  NFunctions = 1;

  ParRec compiled;
  // Compiling q again picks up the settings that were read, so its units, format and Show match
  // what the user had set.
  InitParRec(compiled, 1, 1, "q");
  EXPECT_EQ(compiled.Units, "kJ");
  EXPECT_EQ(compiled.DisplayF, (DecForm{1, 2}));
  EXPECT_EQ(compiled.Show, 0);

  BinaryWriter bad;
  // Five records are announced and one follows, which must be refused as damage.
  bad.WriteInteger(5);
  WriteParRecStored(bad, ParRec{});
  BinaryReader rb(bad.Bytes());
  EXPECT_FALSE(ReadFunctionUnitsSection(rb));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- comments and variable-information equations ---------------------------------------------

TEST_F(ModelSectionsTest, VariableCommentsRoundTripAndAMismatchLeavesEmptyLines) {
  AddVar(*MainBlock, "A");
  AddVar(*MainBlock, "B");
  // Comments are indexed by variable number, so entry 0 stays empty and two variables need three
  // entries.
  VariableComments = {"", "first", "second"};
  BinaryWriter w;
  WriteVariableCommentsSection(w);
  const std::string text = "\r\nfirst\r\nsecond\r\n";
  ASSERT_EQ(w.Size(), 4 + 4 + text.size() + 1 + 4);
  // The stored length counts one byte more than the text: 2 + 7 + 8 = 17 characters give 18.
  EXPECT_EQ(w.Bytes()[4], text.size() + 1);

  VariableComments.clear();
  Integer marker = 0;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadVariableCommentsSection(r, marker));
  EXPECT_EQ(marker, 1);
  EXPECT_EQ(VariableComments, (std::vector<std::string>{"", "first", "second"}));

  // With a third variable, four lines are expected but three are stored. The comments can no
  // longer be matched to variables, so all are emptied and marker becomes 0, yet the read still
  // succeeds.
  AddVar(*MainBlock, "C");
  BinaryReader r2(w.Bytes());
  ASSERT_TRUE(ReadVariableCommentsSection(r2, marker));
  EXPECT_EQ(marker, 0);
  EXPECT_EQ(VariableComments, std::vector<std::string>(4));

  // A document that ends before this section is not an error; it gives empty lines, one per
  // variable plus entry 0.
  BinaryReader empty(nullptr, 0);
  ASSERT_TRUE(ReadVariableCommentsSection(empty, marker));
  EXPECT_EQ(marker, 0);
  EXPECT_EQ(VariableComments.size(), 4u);

  // Comments never read (a read stopped earlier) are written as the empty
  // lines a reader makes of them, so the section saves what it reads.
  VariableComments.clear();
  BinaryWriter none;
  WriteVariableCommentsSection(none);
  BinaryReader rn(none.Bytes());
  ASSERT_TRUE(ReadVariableCommentsSection(rn, marker));
  BinaryWriter again;
  WriteVariableCommentsSection(again);
  EXPECT_EQ(none.Bytes(), again.Bytes());
  EXPECT_EQ(VariableComments, std::vector<std::string>(4));

  BinaryWriter huge;
  huge.WriteInteger(3);
  // A length of 1073741824 with no text behind it must end in error 801.
  huge.WriteInteger(1 << 30);
  BinaryReader rh(huge.Bytes());
  EXPECT_FALSE(ReadVariableCommentsSection(rh, marker));
  EXPECT_EQ(ErrorNo, 801);
}

TEST_F(ModelSectionsTest, VarInfoEquationsRoundTripAndAnUnknownBlocksListIsPassedOver) {
  MainBlock->VarInfoEqnList = {"x = 1", "y = 2"};
  BlockRec* pump = FindOrAddBlock("Pump");
  pump->VarInfoEqnList = {"w = 3"};
  FindOrAddBlock("Empty");
  CurrentBlock = MainBlock;
  BinaryWriter w;
  WriteVarInfoEqnSection(w);
  // An entry is a four-byte 1, a 256-byte name field, a four-byte length and the text, where every
  // line ends in CR LF and one byte closes the list: 7 + 7 + 1 = 15. The block without equations
  // gets no entry, and a four-byte 0 ends the section.
  ASSERT_EQ(w.Size(), (4 + 256 + 4 + 15) + (4 + 256 + 4 + 8) + 4u);
  EXPECT_EQ(w.Bytes()[4], 4);
  EXPECT_EQ(std::string(w.Bytes().begin() + 5, w.Bytes().begin() + 9), "MAIN");

  MainBlock->VarInfoEqnList.clear();
  pump->VarInfoEqnList.clear();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadVarInfoEqnSection(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(MainBlock->VarInfoEqnList, (std::vector<std::string>{"x = 1", "y = 2"}));
  EXPECT_EQ(pump->VarInfoEqnList, std::vector<std::string>{"w = 3"});

  // Without the block "PUMP" (a library not found) its list is passed over
  // and the blocks after it keep theirs.
  MainBlock->VarInfoEqnList.clear();
  // Changing Name is enough for the search for PUMP to miss this block.
  pump->Name = "Other";
  pump->VarInfoEqnList.clear();
  BinaryWriter reordered;
  reordered.WriteInteger(1);
  reordered.WriteShortString("PUMP", 255);
  reordered.WriteInteger(4);
  // The four bytes are the three characters and the literal's closing zero. The line has no CR LF,
  // as a check that the last line is read without one.
  reordered.WriteBytes("a=1", 4);
  reordered.WriteInteger(1);
  reordered.WriteShortString("MAIN", 255);
  reordered.WriteInteger(4);
  reordered.WriteBytes("b=2", 4);
  reordered.WriteInteger(0);
  BinaryReader r2(reordered.Bytes());
  EXPECT_TRUE(ReadVarInfoEqnSection(r2));
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(r2.AtEnd());
  EXPECT_EQ(MainBlock->VarInfoEqnList, std::vector<std::string>{"b=2"});
  EXPECT_TRUE(pump->VarInfoEqnList.empty());

  // An unknown block's list running past the end is a damaged document.
  const std::vector<Byte> cut(reordered.Bytes().begin(), reordered.Bytes().begin() + 4 + 256 + 4 + 2);
  // The bytes end after 266, two bytes into PUMP's four-byte list, so even a list that is only
  // skipped must be checked against the end.
  BinaryReader r3(cut);
  EXPECT_FALSE(ReadVarInfoEqnSection(r3));
  EXPECT_EQ(ErrorNo, 801);
  ClearErrorState();

  MainBlock->VarInfoEqnList.clear();
  BinaryWriter none;
  WriteVarInfoEqnSection(none);
  // With no equations in any block, only the closing zero is left.
  EXPECT_EQ(none.Bytes(), (std::vector<Byte>{0, 0, 0, 0}));
}

}  // namespace
