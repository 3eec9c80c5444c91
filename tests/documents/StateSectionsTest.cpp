/*
 * Checks the document sections that save session state: min/max settings, windows, uncertainty,
 * custom colours and the string table. The usual path is to fill globals, write the section, reset
 * or alter the globals and read the bytes back, so that the values found come from the file. The
 * readers choose their layout by the global DocumentVersion, which several tests lower to feed
 * older layouts to the same reader. Damage is reported as false with a code in ErrorNo. Since
 * nearly all this state is global, the fixture has to save, reset and restore it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/TableSolve.h"
#include "compiler/CompileEnvironment.h"
#include "core/AnalysisSettings.h"
#include "core/BinaryStream.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "documents/DocumentHost.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "support/KeptWarnings.h"
#include "tables/TableStore.h"

namespace {

constexpr Extended Current = 9.3411L;

// Gives each test an empty main block and known settings. The format, integral step and colour
// globals are copied and put back, others are reset to start values; a test that changes yet
// another global has to restore it itself.
class StateSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QuietMode = true;
    CreateMainBlock();
    ClearErrorState();
    ResetMinMaxSettings();
    ResetUncertaintySettings();
    DocumentWindows = DocumentWindowState{};
    savedFormat_ = ActiveFormatInfo;
    savedIntegral_ = IntegralStepInfo;
    savedColors_ = CustomColors;
    DocumentVersion = Current;
    DocumentHeaderValid = true;
    CompileEnv().Warnings.clear();
  }
  void TearDown() override {
    ActiveFormatInfo = savedFormat_;
    IntegralStepInfo = savedIntegral_;
    CustomColors = savedColors_;
    DocumentVersion = 0;
    DocumentWindows = DocumentWindowState{};
    ResetMinMaxSettings();
    ResetUncertaintySettings();
    CloseAllTableStores();
    CompileEnv().Warnings.clear();
    // A new empty block replaces the disposed one, so variables added through AddVar do not reach
    // the next test.
    DisposeAllModelRecords();
    CreateMainBlock();
    ClearErrorState();
  }

  static VariableRec& AddVar(const std::string& name) {
    // Variables are numbered from 1, so the new one takes slot NVars + 1. Its key is set before
    // the name is entered in the block's lookup. The reference returned is good until the model
    // records are disposed.
    Integer n = MainBlock->NVars + 1;
    MainBlock->Variable[static_cast<std::size_t>(n)] = new VariableRec;
    MainBlock->NVars = static_cast<SmallInt>(n);
    VariableRec& v = *MainBlock->Variable[static_cast<std::size_t>(n)];
    v.Name = name;
    v.SetKey(UpperCaseName(name));
    InsertVariableName(*MainBlock, n);
    return v;
  }

  FormatInfoRec savedFormat_;
  IntegralStepInfoRec savedIntegral_;
  std::vector<std::string> savedColors_;
  ScopedKeptWarnings keptWarnings_;
};

// ---- min/max --------------------------------------------------------------------------------

TEST_F(StateSectionsTest, MinMaxStoresFortyThreeBytesAndRoundsGeneticSizes) {
  MinMaxSettingsRec& m = MinMaxSettings;
  m.Maximize = 1;
  m.ObjectiveVar = 3;
  // 65534 is above the signed 16-bit maximum of 32767; read as signed it would become -2.
  m.MaxCallsWord = 65534;
  m.IndepCount = 12;
  // Twelve are set, but the section keeps ten 2-byte slots from offset 17: the first holds 101 and
  // the tenth, at 17 + 9 * 2 = 35, holds 110. Entry 11 therefore reads back as 0.
  for (Integer i = 1; i <= 12; ++i) m.IndepVars[i] = static_cast<SmallInt>(100 + i);
  m.Method = 3;
  m.MutationSlider = 5;
  m.Individuals = 100;
  m.Generations = 50;
  BinaryWriter w;
  WriteMinMaxSection(w);
  ASSERT_EQ(w.Size(), MinMaxSectionSize);
  EXPECT_EQ(w.Bytes()[3], 0xFE);  // MaxCalls, unsigned
  EXPECT_EQ(w.Bytes()[17], 101);
  EXPECT_EQ(w.Bytes()[35], 110);
  // 307 is 3 * 100 + 7. The 7 gives 2^7 = 128 individuals for the 100 that were set, and the 50
  // generations come back as 64, so neither number survives exactly.
  EXPECT_EQ(w.Bytes()[41] | (w.Bytes()[42] << 8), 307);  // k 7, g 3

  ResetMinMaxSettings();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadMinMaxSection(r));
  EXPECT_EQ(MinMaxSettings.MaxCallsWord, 65534);
  EXPECT_EQ(MinMaxSettings.Individuals, 128);
  EXPECT_EQ(MinMaxSettings.Generations, 64);
  EXPECT_EQ(MinMaxSettings.IndepVars[10], 110);
  EXPECT_EQ(MinMaxSettings.IndepVars[11], 0);
  EXPECT_EQ(MinMaxSettings.MutationSlider, 5);
  EXPECT_FALSE(MinMaxSettings.StopIfError);

  // The same bytes are read as older versions, which must yield fixed values in place of some
  // stored ones: mutation 3 instead of 5 and, in the two oldest cases, 32 individuals instead of
  // 128. Nothing is reset between cases, so the reader itself has to put these values in.
  struct Case { Extended version; Byte mutation; Boolean stop; Integer individuals; } cases[] = {
      {7.0901L, 3, false, 128}, {6.7791L, 3, false, 32}, {6.7411L, 3, true, 32}};
  for (const Case& c : cases) {
    DocumentVersion = c.version;
    BinaryReader old(w.Bytes());
    ASSERT_TRUE(ReadMinMaxSection(old));
    EXPECT_EQ(MinMaxSettings.MutationSlider, c.mutation);
    EXPECT_EQ(MinMaxSettings.StopIfError, c.stop);
    EXPECT_EQ(MinMaxSettings.Individuals, c.individuals);
  }
  BinaryReader cut(w.Bytes().data(), 42);
  EXPECT_FALSE(ReadMinMaxSection(cut));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- windows --------------------------------------------------------------------------------

std::vector<Byte> WindowsFixture(const std::vector<DocumentWindowRec>& recs, SmallInt active) {
  // Lays out the section by hand, independently of the writer under test. A record is 4 * 2 + 1 +
  // 4 + 3 * 2 = 19 bytes, with Extra1 at 9, Order at 13 and Extra3 at 17. A 2-byte count precedes
  // the records and the active window number follows them.
  BinaryWriter w;
  w.WriteSmallInt(static_cast<SmallInt>(recs.size()));
  for (const DocumentWindowRec& rec : recs) {
    w.WriteSmallInt(rec.Left);
    w.WriteSmallInt(rec.Top);
    w.WriteSmallInt(rec.Right);
    w.WriteSmallInt(rec.Bottom);
    w.WriteBoolean(rec.Shown);
    w.WriteInteger(rec.Extra1);
    w.WriteSmallInt(rec.Order);
    w.WriteSmallInt(rec.Extra2);
    w.WriteSmallInt(rec.Extra3);
  }
  w.WriteSmallInt(active);
  return w.Bytes();
}

TEST_F(StateSectionsTest, WindowsSectionLayoutAndConditionNumberLimit) {
  ActiveFormatInfo.ConditionNumberMaxExp = 13;
  BinaryWriter w;
  WriteWindowsSection(w);
  // 2 + 12 * 19 + 2 = 232 bytes. Window n starts at 2 + (n - 1) * 19, which puts Active at 230.
  ASSERT_EQ(w.Size(), 2 + 12 * DocumentWindowRecSize + 2);
  EXPECT_EQ(w.Bytes()[0], 12);
  EXPECT_EQ(w.Bytes()[2], 20);             // missing window: (20, 20, 40, 40)
  EXPECT_EQ(w.Bytes()[2 + 6], 40);
  EXPECT_EQ(w.Bytes()[2 + 17], 13);        // window 1, offset 17
  EXPECT_EQ(w.Bytes()[2 + 19 + 17], 0);
  EXPECT_EQ(w.Bytes()[2 + 12 * 19], 1);    // Active

  // The limit travels in Extra3 of window 1. Stored values 3 and 36 are out of range and give 7,
  // while 35 is accepted. The first case also shows that the 13 set above is not kept.
  for (SmallInt stored : {SmallInt{3}, SmallInt{36}, SmallInt{35}}) {
    std::vector<DocumentWindowRec> recs(12);
    recs[0].Extra3 = stored;
    const std::vector<Byte> bytes = WindowsFixture(recs, 1);
    BinaryReader r(bytes);
    ASSERT_TRUE(ReadWindowsSection(r, 0));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(ActiveFormatInfo.ConditionNumberMaxExp, stored == 35 ? 35 : 7);
  }
}

TEST_F(StateSectionsTest, WindowsReadOrderValuesActiveRulesAndPerWindowFields) {
  std::vector<DocumentWindowRec> recs(12);
  for (Integer i = 0; i < 12; ++i) {
    recs[static_cast<std::size_t>(i)].Order = static_cast<SmallInt>(i + 1);
    recs[static_cast<std::size_t>(i)].Left = 100;
    recs[static_cast<std::size_t>(i)].Top = 100;
    recs[static_cast<std::size_t>(i)].Right = 400;
    recs[static_cast<std::size_t>(i)].Bottom = 300;
  }
  // Two 16-bit values share Extra1, X in the low half and Y in the high half.
  recs[6].Extra1 = (7 << 16) | 5;  // diagram offset (5, 7)
  recs[8].Extra3 = 2;              // plot tab 2 of 3
  recs[9].Right = 130;             // 30 wide: default placement
  const std::vector<Byte> bytes = WindowsFixture(recs, -4);
  BinaryReader r(bytes);
  ASSERT_TRUE(ReadWindowsSection(r, 3));
  EXPECT_TRUE(DocumentWindows.Read);
  EXPECT_TRUE(DocumentWindows.Maximize);
  // A negative number means maximised, and its magnitude names the window. Window 4, the active
  // one, gets order 1 although 4 is stored; windows 2, 3 and 5 drop to 0 although the file gives
  // them 2, 3 and 5.
  EXPECT_EQ(DocumentWindows.Active, -4);
  EXPECT_EQ(DocumentWindows.OrderValue[4], 1);
  EXPECT_EQ(DocumentWindows.OrderValue[2], 0);
  EXPECT_EQ(DocumentWindows.OrderValue[3], 0);
  EXPECT_EQ(DocumentWindows.OrderValue[5], 0);
  EXPECT_EQ(DocumentWindows.OrderValue[12], 12);
  EXPECT_EQ(DocumentWindows.DiagramOffsetX, 5);
  EXPECT_EQ(DocumentWindows.DiagramOffsetY, 7);
  EXPECT_EQ(DocumentWindows.CurrentPlot, 2);
  // The stored rectangle is (100, 100, 400, 300). The width stays 400 - 100 = 300, while the
  // origin moves 4 left and 42 up.
  EXPECT_EQ(DocumentWindows.Placements[1].Left, 96);
  EXPECT_EQ(DocumentWindows.Placements[1].Top, 58);
  EXPECT_EQ(DocumentWindows.Placements[1].Width, 300);
  EXPECT_EQ(DocumentWindows.Placements[10].Left, 20);
  EXPECT_EQ(DocumentWindows.Placements[10].Width, 350);
  // What was read is saved again when no window exists.
  DocumentWindowRec rec;
  ASSERT_TRUE(DocumentHost().GetWindowRecord(7, rec));
  EXPECT_EQ(rec.Extra1, (7 << 16) | 5);

  // The Report window (12 or -12) counts as 1: nothing maximised, no order raised.
  for (SmallInt active : {SmallInt{12}, SmallInt{-12}}) {
    std::vector<DocumentWindowRec> none(12);
    const std::vector<Byte> noneBytes = WindowsFixture(none, active);
    BinaryReader r2(noneBytes);
    ASSERT_TRUE(ReadWindowsSection(r2, 0));
    EXPECT_EQ(DocumentWindows.Active, active);
    EXPECT_FALSE(DocumentWindows.Maximize);
    for (Integer i = 1; i <= 12; ++i) EXPECT_EQ(DocumentWindows.OrderValue[i], 0);
  }
}

// The Solve Table options of a Parametric record go to the session, off
// choices among them, so that the next save writes them again; without a
// Parametric table they are not read.
TEST_F(StateSectionsTest, TheParametricRecordsSolveTableOptionsGoToTheSession) {
  std::vector<Integer> taken;
  const ScopedValue<std::function<void(Integer)>> take(TakeSolveTableOptions(),
                                                       [&taken](Integer options) { taken.push_back(options); });
  std::vector<DocumentWindowRec> recs(12);
  recs[3].Extra1 = (3 << 16) | 1;
  recs[3].Extra3 = 2;  // stop on error alone
  const std::vector<Byte> bytes = WindowsFixture(recs, 1);
  BinaryReader none(bytes);
  ASSERT_TRUE(ReadWindowsSection(none, 0));
  EXPECT_FALSE(DocumentWindows.SolveTableOptionsRead);
  EXPECT_TRUE(taken.empty());

  // The table has to exist before the read. The same bytes then lead to exactly one call, with
  // options 2.
  ASSERT_NE(MultipleTableSetup(TableKindParametric, "Table 1", 3, 1), nullptr);
  BinaryReader r(bytes);
  ASSERT_TRUE(ReadWindowsSection(r, 0));
  EXPECT_EQ(taken, (std::vector<Integer>{2}));
}

// The Parametric window's record carries the session's table solve: the
// current table's run range and the Solve Table options chosen now, whatever
// an earlier read left.
TEST_F(StateSectionsTest, TheParametricRecordCarriesTheSessionsTableSolve) {
  // The fixture does not cover these three globals, so the test saves them here and puts them back
  // at its end.
  const Boolean guesses = UpdateRunGuesses, stop = TableStopOnError, diagram = UseDiagramInput;
  MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", 5, 1);
  ASSERT_NE(t, nullptr);
  // options is a bit sum: 1 for guesses, 2 for stopping on an error, 4 for diagram input. Guesses
  // and diagram together give 1 + 4 = 5, and all three give 7.
  const struct {
    Boolean guesses, stop, diagram;
    Integer first, last, options;
  } cases[] = {{false, true, false, 2, 4, 2}, {true, false, true, 1, 5, 5}, {true, true, true, 3, 3, 7}};
  for (const auto& c : cases) {
    UpdateRunGuesses = c.guesses;
    TableStopOnError = c.stop;
    UseDiagramInput = c.diagram;
    t->FirstR = c.first;
    t->LastR = c.last;
    BinaryWriter w;
    WriteWindowsSection(w);
    const std::vector<Byte> bytes = w.Bytes();
    // A reopen starts from a new document's options and ends with these.
    ApplyTableSolveChoices(TableSolveChoices{});
    BinaryReader r(bytes);
    ASSERT_TRUE(ReadWindowsSection(r, 0));
    EXPECT_EQ(DocumentWindows.FirstRun, c.first);
    EXPECT_EQ(DocumentWindows.LastRun, c.last);
    EXPECT_TRUE(DocumentWindows.SolveTableOptionsRead);
    EXPECT_EQ(DocumentWindows.SolveTableOptions, c.options);
    EXPECT_EQ(UpdateRunGuesses, c.guesses);
    EXPECT_EQ(TableStopOnError, c.stop);
    EXPECT_EQ(UseDiagramInput, c.diagram);
  }
  UpdateRunGuesses = guesses;
  TableStopOnError = stop;
  UseDiagramInput = diagram;
}

TEST_F(StateSectionsTest, EveryRecordedWindowComesBackFrontMostLast) {
  for (Integer i = 1; i <= 12; ++i) DocumentWindows.OrderValue[i] = 13 - i;
  DocumentWindows.OrderValue[12] = 12;  // ties with window 1: the lower number first
  std::vector<Integer> order;
  // Each call returns the window with the highest order left and uses it up, or the loop would not
  // end. Windows 1 and 12 share order 12 and come first; window 11, with order 2, comes last and
  // ends in front.
  for (Integer w; (w = NextWindowToShow()) != 0;) order.push_back(w);
  EXPECT_EQ(order, (std::vector<Integer>{1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(NextWindowToShow(), 0);
}

TEST_F(StateSectionsTest, OldWindowSectionsHaveFixedCountsAndSkipPlotRecords) {
  // Before 3.9 the count is not stored: 9 records from 3.2, 18 before.
  struct Case { Extended version; std::size_t records; } cases[] = {{3.5001L, 9}, {3.1001L, 18}};
  for (const Case& c : cases) {
    std::vector<DocumentWindowRec> recs(c.records);
    for (DocumentWindowRec& rec : recs) {
      // The checks below expect orders 1 and 2, so for these versions the reader must work them
      // out itself and ignore the stored 3.
      rec.Order = 3;
      rec.Shown = true;
    }
    std::vector<Byte> bytes = WindowsFixture(recs, 1);
    // The fixture writes a 2-byte count that these versions do not store, so it is cut off. The
    // reader then has to supply 9 or 18 itself to finish at the end.
    bytes.erase(bytes.begin(), bytes.begin() + 2);
    DocumentVersion = c.version;
    BinaryReader r(bytes);
    ASSERT_TRUE(ReadWindowsSection(r, 0));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(DocumentWindows.OrderValue[1], 1);   // before 6.086
    EXPECT_EQ(DocumentWindows.OrderValue[4], 2);   // shown, before 6.086
    EXPECT_EQ(DocumentWindows.OrderValue[9], 0);   // no plot: skipped
  }
  BinaryWriter bad;
  bad.WriteSmallInt(500);
  // Back to a version that stores the count; an older one would take the 500 as the start of a
  // record.
  DocumentVersion = Current;
  BinaryReader rb(bad.Bytes());
  EXPECT_FALSE(ReadWindowsSection(rb, 0));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- uncertainty ----------------------------------------------------------------------------

TEST_F(StateSectionsTest, UncertaintySectionSizeFollowsTheMeasuredCount) {
  for (Integer i = 0; i < 3; ++i) AddVar("V" + std::to_string(i));
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::Uncertainty, 0.5L);
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::UCXTra, 9);
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::RelativeUC, true);
  // Up to 30 measured variables the arrays are laid out for 30. One more switches to 200 entries
  // and leaves a warning.
  struct Case { Integer measured; Integer n; bool warned; } cases[] = {{30, 30, false}, {31, 200, true}};
  for (const Case& c : cases) {
    CompileEnv().Warnings.clear();
    UncertaintySettings.NMeasured = c.measured;
    BinaryWriter w;
    WriteUncertaintySection(w);
    // Index 0 is stored too, hence n + 1. For n = 30, e is 31 and the bracket below gives 2 + 16 +
    // 124 + 310 + 124 + 31 = 607 bytes; for n = 200 it gives 2137.
    const std::size_t e = static_cast<std::size_t>(c.n) + 1;
    EXPECT_EQ(w.Size(), 4 + (2 + 16 + e * 4 + 310 + 4 * e + e) + 4 + VariableUncertaintyRecSize + 4);
    EXPECT_EQ(w.Bytes()[0], c.n);
    ASSERT_EQ(CompileEnv().Warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) EXPECT_NE(CompileEnv().Warnings[0].find("more than 30 measured"), std::string::npos);
  }
}

TEST_F(StateSectionsTest, UncertaintyRoundTripCarriesTheIntegrationSettings) {
  AddVar("A");
  AddVar("B");
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::Uncertainty, 0.25L);
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::UncertaintyPos, 4);
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::RelativeUC, true);
  UncertaintySettings.NMeasured = 2;
  UncertaintySettings.MeasuredVarNos[1] = 2;
  UncertaintySettings.UncertaintyFromVar[27] = 1;
  IntegralStepInfo.IntegralFixedStep = 0.125L;
  IntegralStepInfo.IntegralHalve = 0;  // too small: 0.001 on reading
  // This does not survive either: it comes back as 0.001 / 100, a hundredth of the corrected
  // IntegralHalve.
  IntegralStepInfo.IntegralDouble = 0.5L;
  IntegralStepInfo.IntegralCutEveryNSteps = 9;
  IntegralStepInfo.RichardsonExtrap = true;
  BinaryWriter w;
  WriteUncertaintySection(w);

  // The settings and the uncertainty of variable 2 are wiped, so their later values can only come
  // from the file.
  ResetUncertaintySettings();
  IntegralStepInfo = IntegralStepInfoRec{};
  MainBlock->Variable[2]->SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadUncertaintySection(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(UncertaintySettings.NMeasured, 2);
  EXPECT_EQ(UncertaintySettings.MeasuredVarNos[1], 2);
  EXPECT_EQ(UncertaintySettings.UncertaintyFromVar[27], 1);  // a selection, not a carrier slot
  EXPECT_EQ(UncertaintySettings.Values[26], 0);
  EXPECT_EQ(UncertaintySettings.CalculatedVarNos[30], 0);
  EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, 0.125L);
  EXPECT_EQ(IntegralStepInfo.IntegralHalve, 0.001L);
  EXPECT_EQ(IntegralStepInfo.IntegralDouble, 0.001L / 100);
  EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, 9);
  EXPECT_TRUE(IntegralStepInfo.RichardsonExtrap);
  const VariableRec& b = *MainBlock->Variable[2];
  EXPECT_EQ(b.Extras().Uncertainty, 0.25L);
  EXPECT_EQ(b.Extras().UncertaintyPos, 4);
  EXPECT_TRUE(b.Extras().RelativeUC);
}

TEST_F(StateSectionsTest, OldUncertaintySectionsAreReadWithThirtyEntries) {
  AddVar("A");
  BinaryWriter w;
  w.WriteInteger(200);  // what an 8.7 file may say; it is laid out for 30
  w.WriteZeros(2 + 16);
  // 31 entries, index 0 included; entry 1 names variable 1 and the others hold -1. A reader that
  // went by the 200 would look for 201 entries and run out of bytes.
  for (Integer i = 0; i <= 30; ++i) w.WriteInteger(i == 1 ? 1 : -1);
  w.WriteZeros(310 + 4 * 31 + 31);
  w.WriteInteger(1);
  w.WriteInteger(1);
  w.WriteExtended(2);
  w.WriteZeros(6);
  w.WriteInteger(0);
  DocumentVersion = 8.7001L;
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadUncertaintySection(r));
  EXPECT_TRUE(r.AtEnd());
  EXPECT_EQ(UncertaintySettings.MeasuredVarNos[1], 1);
  EXPECT_EQ(MainBlock->Variable[1]->Extras().Uncertainty, 2);

  // Variable 5 does not exist: 636.
  std::vector<Byte> bytes = w.Bytes();
  // The variable number starts 24 bytes from the end: its record is 4 + 10 + 6 = 20 bytes and a
  // 4-byte integer follows. Changing the low byte turns 1 into 5.
  bytes[bytes.size() - 24] = 5;
  BinaryReader bad(bytes);
  EXPECT_FALSE(ReadUncertaintySection(bad));
  EXPECT_EQ(ErrorNo, 636);

  // The 31 integers start at 4 + 18 = 22 and end at 146, so this cut falls inside the array.
  BinaryReader cut(w.Bytes().data(), 100);
  EXPECT_FALSE(ReadUncertaintySection(cut));
  EXPECT_EQ(ErrorNo, 801);
}

// ---- custom colours and string table ----------------------------------------------------------

TEST_F(StateSectionsTest, CustomColoursRoundTripAndTwoWhitesRestoreTheDefaults) {
  CustomColors = {"ColorA=123456", "ColorB=FFFFFF"};
  BinaryWriter w;
  WriteCustomColorsSection(w);
  // Two entries of 18 bytes follow the 4-byte count, 40 in all. The entry size 14 covers a length
  // byte and the 13 characters of ColorA=123456, hence 14 at offset 4 and 13 at offset 8.
  ASSERT_EQ(w.Size(), 4 + 2 * (4 + 14));
  EXPECT_EQ(w.Bytes()[4], 14);
  EXPECT_EQ(w.Bytes()[8], 13);
  CustomColors.clear();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadCustomColorsSection(r));
  EXPECT_EQ(CustomColors, (std::vector<std::string>{"ColorA=123456", "ColorB=FFFFFF"}));

  // Two whites make the reader install 16 default colours. One is not enough, as the round trip
  // above keeps ColorB=FFFFFF.
  CustomColors = {"ColorA=FFFFFF", "ColorB=FFFFFF"};
  BinaryWriter whites;
  WriteCustomColorsSection(whites);
  CustomColors.clear();
  BinaryReader rw(whites.Bytes());
  ASSERT_TRUE(ReadCustomColorsSection(rw));
  ASSERT_EQ(CustomColors.size(), 16u);
  EXPECT_EQ(CustomColors[15], "ColorP=4080FF");

  BinaryWriter zero;
  zero.WriteInteger(0);
  BinaryReader rz(zero.Bytes());
  ASSERT_TRUE(ReadCustomColorsSection(rz));
  EXPECT_EQ(CustomColors.size(), 16u);

  BinaryWriter big;
  big.WriteInteger(1);
  // All 300 bytes are present, so the entry is refused for its size: a length byte can describe at
  // most 255 characters. The list must keep its 16 colours.
  big.WriteInteger(300);
  big.WriteZeros(300);
  BinaryReader rb(big.Bytes());
  EXPECT_FALSE(ReadCustomColorsSection(rb));
  EXPECT_EQ(ErrorNo, 801);
  EXPECT_EQ(CustomColors.size(), 16u);
}

TEST_F(StateSectionsTest, StringTableIsWrittenEmptyAndOldListsRemapStringCells) {
  BinaryWriter w;
  WriteStringTableSection(w);
  EXPECT_EQ(w.Bytes(), (std::vector<Byte>{1, 0, 0, 0, 0}));
  const Integer poolBefore = StringPoolCount();
  BinaryReader r(w.Bytes());
  ASSERT_TRUE(ReadStringTableSection(r));
  EXPECT_EQ(StringPoolCount(), poolBefore);

  TTableStore* lookup = OpenTableStore(TableKindLookup);
  MultipleTableRec* t = lookup->AddTable("L", 4, 2);
  ASSERT_NE(t, nullptr);
  TDataLink* strings = lookup->FirstDataLink;
  strings->LForm.Style = 4;
  // Cells count from 1 into the old list: 2 is beta and 3 is gamma-stringtable, and both are
  // rewritten to pool numbers. 0 and 7 name none of the three entries and stay as they are, as
  // does the 2 in the numeric column.
  strings->Data[0] = 2;
  strings->Data[1] = 0;
  strings->Data[2] = 3;
  strings->Data[3] = 7;
  TDataLink* numbers = strings->Next;
  numbers->Data[0] = 2;

  const std::string text = "alpha\r\nbeta\r\ngamma-stringtable\r\n";
  BinaryWriter old;
  old.WriteInteger(static_cast<Integer>(text.size() + 1));
  old.WriteBytes(text.data(), text.size());
  old.WriteByte(0);
  BinaryReader ro(old.Bytes());
  ASSERT_TRUE(ReadStringTableSection(ro));
  EXPECT_TRUE(ro.AtEnd());
  EXPECT_TRUE(strings->isStrVar);
  EXPECT_EQ(PooledString(static_cast<Integer>(strings->Data[0])), "beta");
  EXPECT_EQ(strings->Data[1], 0);
  EXPECT_EQ(PooledString(static_cast<Integer>(strings->Data[2])), "gamma-stringtable");
  EXPECT_EQ(strings->Data[3], 7);
  EXPECT_EQ(numbers->Data[0], 2);

  BinaryWriter bad;
  bad.WriteInteger(1000);
  BinaryReader rb(bad.Bytes());
  EXPECT_FALSE(ReadStringTableSection(rb));
  EXPECT_EQ(ErrorNo, 801);
}

TEST_F(StateSectionsTest, ResetsRestoreTheStartValues) {
  MinMaxSettings.Individuals = 64;
  // Higher array elements are set as well, so a reset that cleared just the first ones would be
  // noticed.
  MinMaxSettings.IndepVars[20] = 3;
  UncertaintySettings.MeasuredVarNos[200] = 4;
  UncertaintyStoredValues[50][200] = 1;
  ResetMinMaxSettings();
  ResetUncertaintySettings();
  EXPECT_EQ(MinMaxSettings.Individuals, 32);
  EXPECT_EQ(MinMaxSettings.Generations, 128);
  EXPECT_EQ(MinMaxSettings.MaxCallsWord, 400);
  EXPECT_EQ(MinMaxSettings.IndepVars[20], 0);
  EXPECT_EQ(UncertaintySettings.MeasuredVarNos[200], -1);
  EXPECT_EQ(UncertaintyStoredValues[50][200], 0);
}

}  // namespace
