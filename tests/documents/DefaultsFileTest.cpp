/*
 * Checks reading and writing of the defaults, preferences and default variable information files
 * through the global settings records. Most tests fill the preference globals with sample values,
 * write a file, reset the globals and read the file back, then compare records, whole snapshots or
 * raw bytes. Expected bytes come from the same record writers the program uses, so comparisons of
 * slices test where a record lies and which record it is. The fixture points the program, working
 * and configuration folders into a temporary tree and records messages and sounds, so a test can
 * tell a silent fallback from a reported one. Resetting between write and read matters, since the
 * globals would otherwise still hold the expected values.
 */
#include "documents/DefaultsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/UiHost.h"
#include "documents/SettingsIO.h"
#include "support/RecordingUi.h"
#include "support/SampleSettings.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<Byte>;

// Goes through text and copies char by char into Byte, so the content is taken as raw bytes with
// no decoding.
Bytes ReadBytes(const std::string& path) {
  const std::string text = ReadFileText(path);
  return Bytes(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const Bytes& b) {
  WriteFileText(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// Runs the given callable on a fresh writer and returns what it wrote. With the record writers
// this gives the expected image of one record, to be compared with a slice of a file.
template <class F>
Bytes Image(F write) {
  BinaryWriter w;
  write(w);
  return w.Bytes();
}

// The range at to at + n must lie inside b, as nothing is checked here. Callers assert the file
// size first or take the cut from the size of the same buffer.
Bytes Slice(const Bytes& b, std::size_t at, std::size_t n) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Everything the readers may change.
struct SettingsState {
  // The letter p marks the preference copy and a the active copy of the same record. The order of
  // these members is also the order of the initialisers in Now, so the two must change together.
  FormatInfoRec pf, af;
  UnitInfoRec pu, au;
  StopCriteriaRec ps, as;
  DefaultVarArray pd, ad;
  IntegralStepInfoRec integral;
  std::vector<std::string> folders, recent;
  std::string working;
  Integer highlight;
  // Compares member by member, so one comparison covers all thirteen members. A global that the
  // readers change but that has no member here would go unnoticed by the tests that expect nothing
  // to change.
  bool operator==(const SettingsState&) const = default;

  // Fills the aggregate by position. Two neighbours of the same type, such as the preference and
  // active copies, could be swapped without a compile error.
  static SettingsState Now() {
    return {PrefFormatInfo,     ActiveFormatInfo,  PrefUnitInfo,      ActiveUnitInfo,
            PrefStopCriteria,   ActiveStopCriteria, PrefDefaultVarInfo, ActiveDefaultVarInfo,
            IntegralStepInfo,   PreferenceFolders, RecentFiles,       WorkingFolder,
            HighlightColor};
  }
  void Restore() const {
    PrefFormatInfo = pf, ActiveFormatInfo = af, PrefUnitInfo = pu, ActiveUnitInfo = au;
    PrefStopCriteria = ps, ActiveStopCriteria = as, PrefDefaultVarInfo = pd, ActiveDefaultVarInfo = ad;
    IntegralStepInfo = integral, PreferenceFolders = folders, RecentFiles = recent;
    WorkingFolder = working, HighlightColor = highlight;
  }
};

// Changes the four preference records and nothing else. The active copies, the folders and
// IntegralStepInfo keep their values, so a test that later finds sample values there knows that a
// reader or writer put them there.
void UseSamplePreferences() {
  PrefUnitInfo = SampleUnitInfo();
  PrefStopCriteria = SampleStopCriteria();
  PrefDefaultVarInfo = SampleDefaultVarArray();
  PrefFormatInfo = SampleFormatInfo();
  PrefFormatInfo.ShowLocal = true;  // the readers always turn it on
}

// Adds 26 bytes: 4 zeros, four texts of 3 bytes each (a 16-bit length of 1 and one zero
// character), and 10 zeros.
void AppendReservedTail(BinaryWriter& w) {
  w.WriteZeros(4);
  for (int i = 0; i < 4; ++i) {
    w.WriteSmallInt(1);
    w.WriteByte(0);
  }
  w.WriteZeros(10);
}

// A defaults file of version v as that version laid it out.
Bytes DefaultsFileOfVersion(Byte v, const UnitInfoRec& u, const StopCriteriaRec& s,
                            const DefaultVarArray& d, const FormatInfoRec& f) {
  BinaryWriter w;
  // These three parts take 15 + 28 + 1664 = 1707 bytes in each version, so the version byte sits
  // at offset 1707 whatever follows it. A reader can therefore find the version before it knows
  // the layout.
  WriteUnitInfoPrefix(w, u, 15);
  WriteStopCriteria(w, s);
  WriteDefaultVarInfoBlock(w, d);
  if (v <= 2) {
    // The version byte is the first byte of the old 18-byte settings record.
    Bytes fmt = Image([&](BinaryWriter& fw) { WriteFormatInfo(fw, f); });
    // The version stands in for byte 0 of the format image, and bytes 1 to 17 follow unchanged,
    // which makes up the 18 bytes. What the sample had in byte 0 is lost.
    w.WriteByte(v);
    w.WriteBytes(fmt.data() + 1, 17);
    w.WriteByte(0);  // reserved
    w.WriteByte(1);  // writable
  } else {
    w.WriteByte(v);
    // From version 13 the whole 32-byte unit record follows the version byte. Earlier files have
    // just the 15-byte prefix at the start, so the reader must supply the remaining fields itself.
    if (v >= 13) WriteUnitInfo(w, u);
    // Versions 3 and 4 stop after 33 bytes of the format record. Fields beyond that have no bytes
    // in the file and come back as the reader's own values.
    if (v <= 4)
      WriteFormatInfoPrefix(w, f, 33);
    else
      WriteFormatInfo(w, f);
    // Thirty zero bytes. With the full records of version 13 and later they begin at 1994, since
    // 1708 + 32 + 254 = 1994, and the tail then starts at 2024.
    w.WriteZeros(1 + 1 + 24 + 2 + 1 + 1);
  }
  AppendReservedTail(w);
  return w.Bytes();
}

class DefaultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The snapshot has to be taken before any folder or record below is changed, because TearDown
    // writes it back into the globals for the tests that follow.
    saved_ = SettingsState::Now();
    savedProgram_ = ProgramFolder;
    savedUser_ = UserName;
    savedServices_ = SettingsServices;
    ProgramFolder = Path("program");
    WorkingFolder = Path("work");
    fs::create_directories(ProgramFolder);
    fs::create_directories(WorkingFolder);
    // Drops all installed service hooks, so that a test sees calls just to the hooks it sets
    // itself.
    SettingsServices = {};
    QuietMode = false;
    ClearErrorState();
    ResetToBuiltIn();
  }
  void TearDown() override {
    saved_.Restore();
    ProgramFolder = savedProgram_;
    UserName = savedUser_;
    SettingsServices = savedServices_;
    // These globals are not part of SettingsState, so they go back to fixed values instead of
    // saved ones. The distributable test leaves both flags set, and WritePreferences refuses to
    // write while the program counts as distributable.
    RunningDistributable = DistributableReadFailed = false;
    DistributableSettingsImage.clear();
    ProgramFolderWritable = true;
    UnitStringList.clear();
    UnitStringListFile.clear();
    ClearErrorState();
  }

  // The start-up state: built-in records everywhere.
  static void ResetToBuiltIn() {
    PrefFormatInfo = FormatInfoRec{};
    PrefUnitInfo = UnitInfoRec{};
    SetDefaultPreferences();
    SetFallbackDefaultVarInfo();
    IntegralStepInfo = IntegralStepInfoRec{};
    // Three empty entries are also what the preferences reader gives for a file with too few
    // folders, so this start-up state and a read one can be compared directly.
    PreferenceFolders.assign(3, std::string());
    RecentFiles.clear();
    HighlightColor = DefaultHighlightColor;
    ProgramFolderWritable = true;
  }

  std::string Path(const std::string& relative) const { return temp_.Path(relative); }

  // Declaration order matters: config_ is built from temp_ and installUi_ from ui_, so each must
  // come after the object it refers to. Destruction runs in reverse and undoes the redirections
  // before the folder object goes.
  TempFolder temp_{"zov-dft-"};
  ScopedConfigHome config_{temp_};
  std::string savedProgram_, savedUser_;
  SettingsState saved_;
  SettingsFileServices savedServices_;
  RecordingUi ui_;
  ScopedUiHost installUi_{ui_};
};

// ---- defaults file ------------------------------------------------------------------

TEST_F(DefaultsFileTest, Version17RoundTripKeepsThePreferenceCopiesExactly) {
  UseSamplePreferences();
  const SettingsState written = SettingsState::Now();
  int fontsMade = 0;
  // The hook captures nothing and reaches the local count through this static pointer, which is
  // set again on each run. TearDown puts the previous services back, so the hook does not stay
  // installed after the count is gone.
  static int* counter = nullptr;
  counter = &fontsMade;
  SettingsServices.CreateScreenFonts = [] { ++*counter; };

  ASSERT_TRUE(WriteDefaultsFile(Path("work/ZOV.DFT")));
  const Bytes first = ReadBytes(Path("work/ZOV.DFT"));
  // Without this reset the comparisons below would pass even if the reader did nothing.
  ResetToBuiltIn();
  ASSERT_TRUE(ReadDefaultsFile(Path("work/ZOV.DFT")));
  EXPECT_TRUE(ui_.texts.empty());
  // One write and one read have happened by now, so a count of 1 means that the fonts are made
  // once for a whole read and not at all by the write.
  EXPECT_EQ(fontsMade, 1);

  EXPECT_EQ(PrefUnitInfo, written.pu);
  EXPECT_EQ(PrefStopCriteria, written.ps);
  EXPECT_EQ(PrefDefaultVarInfo, written.pd);
  EXPECT_EQ(PrefFormatInfo, written.pf);
  // The active copies follow, with the fixed comment colours and the print rule.
  FormatInfoRec active = written.pf;
  active.CommentColorNo = {1, 2};
  active.PrintExactly = 4;
  EXPECT_EQ(ActiveFormatInfo, active);
  EXPECT_EQ(ActiveUnitInfo, written.pu);
  EXPECT_EQ(ActiveStopCriteria, written.ps);
  EXPECT_EQ(ActiveDefaultVarInfo, written.pd);
  // UseSamplePreferences does not set IntegralStepInfo and the reset cleared it, so these steps
  // can come only from reading the file.
  EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, 12);
  EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, 0.125L);
  EXPECT_EQ(IntegralStepInfo.IntegralMaxStep, 0.5L);
  EXPECT_EQ(ImaginaryUnitChar, 'i');
  EXPECT_EQ(PolarMarkChar, '<');
  EXPECT_EQ(MaxVars, 12000);
  // The name comes from the network user and is cut to 128 characters. It is not taken from the
  // defaults file.
  EXPECT_EQ(UserName, GetNetworkUserName().substr(0, 128));
  EXPECT_TRUE(ProgramFolderWritable);

  // This second file is made from what was just read. Equal bytes show that reading neither loses
  // nor alters a stored field; the directory scan after it shows that the writer leaves no
  // temporary file behind.
  ASSERT_TRUE(WriteDefaultsFile(Path("work/ZOV.DFT")));
  EXPECT_EQ(ReadBytes(Path("work/ZOV.DFT")), first);
  for (const auto& entry : fs::directory_iterator(Path("work")))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

  // The angle factor is not taken from the file: it follows Trig.
  Bytes skewed = first;
  // In the unit record byte 4 holds Trig and bytes 6 to 15 hold the ten-byte angle factor. With
  // the factor zeroed and Trig set to degrees, a reader that copied the stored factor would give 0
  // and not DegreesRDConv.
  for (std::size_t i = 0; i < 10; ++i) skewed[DefaultsUnitInfoOffset + 6 + i] = 0;
  skewed[DefaultsUnitInfoOffset + 4] = static_cast<Byte>(TrigType::Degrees);
  WriteBytes(Path("work/skewed.dft"), skewed);
  ASSERT_TRUE(ReadDefaultsFile(Path("work/skewed.dft")));
  EXPECT_EQ(PrefUnitInfo.Trig, TrigType::Degrees);
  EXPECT_EQ(PrefUnitInfo.RDConv, DegreesRDConv);
  EXPECT_EQ(ActiveUnitInfo.RDConv, DegreesRDConv);
}

TEST_F(DefaultsFileTest, Version17LayoutHasItsFieldsAtTheirOffsets) {
  UseSamplePreferences();
  // Differs from the start-up value true, so that byte 1995 checked below shows this setting and
  // not a constant.
  ProgramFolderWritable = false;
  ASSERT_TRUE(WriteDefaultsFile(Path("work/ZOV.DFT")));
  const Bytes b = ReadBytes(Path("work/ZOV.DFT"));
  // The first 2028 bytes are 15 + 28 + 1664 + 1 + 32 + 254 and 34 more. Four texts of 3 bytes and
  // 10 closing bytes follow, 2050 in all.
  ASSERT_EQ(b.size(), 2028u + 4 * 3 + 10);

  const Bytes unit = Image([](BinaryWriter& w) { WriteUnitInfo(w, PrefUnitInfo); });
  const Bytes fmt = Image([](BinaryWriter& w) { WriteFormatInfo(w, PrefFormatInfo); });
  // The unit record is stored twice: its first 15 bytes open the file and the whole record follows
  // the version byte. Both must come from the same PrefUnitInfo.
  EXPECT_EQ(Slice(b, 0, 15), Slice(unit, 0, 15));
  EXPECT_EQ(Slice(b, 15, 28), Image([](BinaryWriter& w) { WriteStopCriteria(w, PrefStopCriteria); }));
  EXPECT_EQ(Slice(b, 43, 1664),
            Image([](BinaryWriter& w) { WriteDefaultVarInfoBlock(w, PrefDefaultVarInfo); }));
  EXPECT_EQ(b[DefaultsVersionOffset], 17);
  EXPECT_EQ(Slice(b, DefaultsUnitInfoOffset, 32), unit);
  EXPECT_EQ(Slice(b, DefaultsFormatInfoOffset, 254), fmt);
  EXPECT_EQ(b[1995], 0);  // the program folder as last saved: not writable
  BinaryReader texts(b);
  texts.Seek(DefaultsReservedTextsOffset);
  for (int i = 0; i < 4; ++i) {
    // A reserved text has a 16-bit length first and then that many bytes. Here the length is 1 and
    // the one byte is zero, so each text takes 3 bytes.
    EXPECT_EQ(texts.ReadSmallInt(), 1);
    EXPECT_EQ(texts.ReadByte(), 0);
  }
}

TEST_F(DefaultsFileTest, ShippedDefaultsFileIsWhatTheWriterMakesOfTheBuiltInSettings) {
  const Bytes shipped = ReadBytes(std::string(ZOV_DATA_DIR) + "/ZOV.DFT");
  // The shipped file, the helper's image and the file writer are tied together in this test. A
  // change to the layout or to a built-in value fails here until the shipped file is written
  // afresh.
  EXPECT_EQ(shipped, BuiltInDefaultsFileImage());

  // The same bytes come from the file writer under the built-in settings.
  ResetToBuiltIn();
  ASSERT_TRUE(WriteDefaultsFile(Path("work/ZOV.DFT")));
  EXPECT_EQ(ReadBytes(Path("work/ZOV.DFT")), shipped);

  // And reading it gives the built-in records.
  UseSamplePreferences();
  WriteBytes(Path("program/ZOV.DFT"), shipped);
  // An empty name selects the defaults file of the program folder. The configuration folder has no
  // copy in this test, so the one just written there is read. The sample values set before it make
  // sure that the built-in records below come from the file.
  ASSERT_TRUE(ReadDefaultsFile(""));
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_EQ(PrefFormatInfo, FormatInfoRec{});
  EXPECT_EQ(PrefStopCriteria, StopCriteriaRec{});
  EXPECT_EQ(PrefUnitInfo, UnitInfoRec{});
  DefaultVarArray fallback;
  fallback.fill(DefaultVarInfoRec{});
  EXPECT_EQ(PrefDefaultVarInfo, fallback);
}

// Run with --gtest_also_run_disabled_tests to write data/ZOV.DFT afresh.
TEST(DefaultsFileData, DISABLED_RegenerateShippedDefaultsFile) {
  // Writes straight into the data directory, with no fixture to redirect the path, so running it
  // replaces the file that the shipped-file test compares against.
  WriteBytes(std::string(ZOV_DATA_DIR) + "/ZOV.DFT", BuiltInDefaultsFileImage());
}

TEST_F(DefaultsFileTest, OlderVersionsAreConverted) {
  const UnitInfoRec u = SampleUnitInfo();
  const StopCriteriaRec s = SampleStopCriteria();
  const DefaultVarArray d = SampleDefaultVarArray();
  const FormatInfoRec f = SampleFormatInfo();
  const std::array<SmallInt, 5> ones{1, 1, 1, 1, 1};
  const std::array<Integer, 5> noTabs{0, 0, 0, 0, 0};

  // The list has both sides of the changes at 3, 4, 5, 9, 13, 14, 15 and 16. The changes at 6, 10
  // and 11 fall between listed versions, 5 and 8 or 9 and 12.
  for (Byte v : {1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15, 16}) {
    SCOPED_TRACE("version " + std::to_string(v));
    // Each pass starts from the built-in state, so a field that one version fails to set cannot
    // keep the value read for the version before.
    ResetToBuiltIn();
    WriteBytes(Path("work/old.dft"), DefaultsFileOfVersion(v, u, s, d, f));
    ASSERT_TRUE(ReadDefaultsFile(Path("work/old.dft")));
    EXPECT_TRUE(ui_.texts.empty());
    const FormatInfoRec& p = PrefFormatInfo;
    const FormatInfoRec& a = ActiveFormatInfo;

    // Unit system: the older files hold the first 15 bytes; energy in kJ.
    EXPECT_EQ(PrefUnitInfo.Units, UnitType::Eng);
    EXPECT_EQ(PrefUnitInfo.Trig, TrigType::Radians);
    EXPECT_EQ(PrefUnitInfo.RDConv, 1.0L);
    // Joule is the sample's unit, and it comes back just where the file has the whole unit record.
    // Files with the 15-byte prefix give kJoule.
    EXPECT_EQ(PrefUnitInfo.EUnits, v >= 13 ? EnergyType::Joule : EnergyType::kJoule);
    EXPECT_EQ(PrefUnitInfo.ExtraU, v >= 13 ? u.ExtraU : UnitInfoRec{}.ExtraU);

    // Format settings by version.
    const bool older = v <= 4;
    // Versions up to 4 hold 18 or 33 bytes of the format record. Axis sizes, plot width, sounds
    // and the fixed step are not read from them but filled in, here with 15, 300, 1 and 0.
    EXPECT_EQ(p.AxisSizeNo, older ? (std::array<SmallInt, 4>{15, 15, 15, 15}) : f.AxisSizeNo);
    EXPECT_EQ(p.ConditionNumberMaxExp, older ? 7 : 10);
    EXPECT_EQ(p.PlotWidth, older ? 300 : 640);
    EXPECT_EQ(p.Sounds, older ? ones : f.Sounds);
    EXPECT_EQ(p.IntegralFixedStep, older ? 0 : f.IntegralFixedStep);
    EXPECT_EQ(p.ShowLocal, true);
    if (v <= 2) {
      EXPECT_EQ(p.HiliteTable, v);  // the version byte opened the old record
      EXPECT_EQ(p.PFontSizeNo, 502);
      EXPECT_EQ(p.LineSpaceInd, 2);
      EXPECT_EQ(p.ShowSum, true);
      EXPECT_EQ(p.WordWrap, false);
      EXPECT_EQ(p.PrintIndentEquations, true);
      EXPECT_EQ(p.NFileList, 0);
      EXPECT_EQ(p.PrintHiliteTable, (std::array<SmallInt, 2>{0, 0}));
    } else {
      EXPECT_EQ(p.HiliteTable, 3);
      EXPECT_EQ(p.PFontSizeNo, 2502);
      EXPECT_EQ(p.NFileList, 4);
    }
    // Version 13 still gives no tabs and version 14 gives the stored ones, although the test file
    // holds the full format record for both. The version number decides, not the bytes present.
    EXPECT_EQ(p.TabWidth, v < 14 ? noTabs : f.TabWidth);
    EXPECT_EQ(p.KeyVarColorNo, v < 15 ? 5 : 7);
    EXPECT_EQ(p.KeyVarStyleNo, v < 15 ? 1 : 2);
    EXPECT_EQ(p.TabWidthUnit, v < 16 ? 0 : 2);
    EXPECT_EQ(a.PlotWidthUnit, v < 16 ? 0 : 1);

    // Integration steps and the change tolerance.
    if (v >= 9) {
      EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, 12);
      EXPECT_EQ(IntegralStepInfo.IntegralHalve, 0.01L);
      EXPECT_EQ(PrefStopCriteria.VarChangeTol, 1E-6L);
    } else {
      // Files of versions 5 and 8 do contain the sample's 12 steps and its tolerance of 1E-6, yet
      // 5 and 1E-9 come back: below version 9 the reader replaces these fields whatever the file
      // says.
      EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, 5);
      EXPECT_EQ(IntegralStepInfo.IntegralHalve, 0.001L);
      EXPECT_EQ(IntegralStepInfo.IntegralFixedStep, -0.004L);
      EXPECT_EQ(PrefStopCriteria.VarChangeTol, 1E-9L);
    }
    for (int i = 0; i < DefaultVarInfoCount; ++i)
      EXPECT_EQ(PrefDefaultVarInfo[i].DisplayF.Style, v < 4 ? 3 : d[i].DisplayF.Style) << i;

    // The active copy.
    EXPECT_EQ(a.AutoSaveMinutes, v < 10 ? 10 : 33);
    EXPECT_EQ(a.AutoCheckUnits, v < 11);
    // Preference and active copies part here. For version 8 the preference copy keeps the sounds
    // of the file, while the active copy gets 1 for each sound until version 17.
    EXPECT_EQ(a.Sounds, v < 17 ? ones : f.Sounds);
    EXPECT_EQ(a.PrintExactly, 4);
    EXPECT_EQ(a.CommentColorNo, (std::array<SmallInt, 2>{1, 2}));
    if (v < 6) {
      // Comments highlighted 2: coloured and italic. Table values highlighted
      // 3 (or, in the oldest files, the version byte 1 or 2).
      EXPECT_EQ(a.CommentStyleNo, (std::array<SmallInt, 2>{1, 1}));
      EXPECT_EQ(a.PrintHiliteTable, (std::array<SmallInt, 2>{0, 2}));
      // One old highlight number becomes a colour and a style in the second entry: 1 gives style
      // 1, 2 gives colour 1 with style 1, and 3, found in versions 3 to 5, gives style 2 without a
      // colour.
      std::array<SmallInt, 2> color{0, 0}, style{0, 2};
      if (v == 1) style = {0, 1};
      if (v == 2) color = {0, 1}, style = {0, 1};
      EXPECT_EQ(a.HiliteTableColorNo, color);
      EXPECT_EQ(a.HiliteTableStyleNo, style);
    } else {
      EXPECT_EQ(a.CommentStyleNo, f.CommentStyleNo);
      EXPECT_EQ(a.HiliteTableStyleNo, f.HiliteTableStyleNo);
      EXPECT_EQ(a.PrintHiliteTable, f.PrintHiliteTable);
    }
  }
}

TEST_F(DefaultsFileTest, MissingDefaultsFileFallsBackSilently) {
  UseSamplePreferences();
  // The result is true although nothing was read, since the fallback settings count as a usable
  // outcome. The sample values set before it would show through if the fallback left a record
  // alone.
  ASSERT_TRUE(ReadDefaultsFile(Path("work/none.dft")));
  EXPECT_TRUE(ui_.texts.empty());
  DefaultVarArray fallback;
  fallback.fill(DefaultVarInfoRec{});
  EXPECT_EQ(PrefDefaultVarInfo, fallback);
  EXPECT_EQ(ActiveDefaultVarInfo, fallback);
  EXPECT_EQ(PrefStopCriteria, StopCriteriaRec{});
  EXPECT_EQ(ActiveFormatInfo.ConditionNumberMaxExp, 12);
  EXPECT_EQ(ActiveFormatInfo.Sounds, FormatInfoRec{}.Sounds);
  EXPECT_EQ(PrefUnitInfo.Units, UnitType::SI);
  EXPECT_EQ(IntegralStepInfo.IntegralCutEveryNSteps, -1);
}

TEST_F(DefaultsFileTest, DamagedDefaultsFileFallsBackAndSaysSo) {
  UseSamplePreferences();
  // Reading a file that does not exist gives the reference state. Each damaged file below has to
  // end in exactly this state, however far the reader got.
  ASSERT_TRUE(ReadDefaultsFile(Path("work/none.dft")));
  const SettingsState fallback = SettingsState::Now();

  UseSamplePreferences();
  const Bytes good = Image([](BinaryWriter& w) { WriteDefaultsBlock(w); });
  std::vector<std::pair<std::string, Bytes>> cases;
  // The cuts fall in different parts: nothing at all, inside the first unit prefix, just before
  // the version byte, inside the unit and format records, inside the last text, and one byte short
  // of the end. The last one shows that even the closing zeros have to be present.
  for (std::size_t cut : {std::size_t(0), std::size_t(10), DefaultsVersionOffset, DefaultsUnitInfoOffset + 5,
                          DefaultsFormatInfoOffset + 100, DefaultsReservedTextsOffset + 3, good.size() - 1})
    cases.emplace_back("cut at " + std::to_string(cut), Slice(good, 0, cut));
  Bytes badVersion = good;
  // One above 17, the version the writer produces, in a file that is otherwise whole.
  badVersion[DefaultsVersionOffset] = 18;
  cases.emplace_back("version 18", badVersion);
  Bytes negativeText = good;
  // Sets the high byte of the first length, whose low byte is 1. The result 0x8001 is -32767 as a
  // signed 16-bit number.
  negativeText[DefaultsReservedTextsOffset + 1] = 0x80;
  cases.emplace_back("negative text length", negativeText);
  Bytes longText = good;
  // Makes the length 0x7FFF, or 32767, far more than the bytes left in the file.
  longText[DefaultsReservedTextsOffset] = 0xFF;
  longText[DefaultsReservedTextsOffset + 1] = 0x7F;
  cases.emplace_back("text beyond the end", longText);
  // The same for an old layout.
  Bytes old = DefaultsFileOfVersion(3, SampleUnitInfo(), SampleStopCriteria(), SampleDefaultVarArray(),
                                    SampleFormatInfo());
  // Eleven bytes less removes the 10 closing zeros and the single character of the fourth text.
  cases.emplace_back("version 3 cut", Slice(old, 0, old.size() - 11));

  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // The sample values go in again for each case. If a failed read kept what it had already
    // taken, or left the old values standing, the snapshot would differ from the fallback.
    UseSamplePreferences();
    ui_.texts.clear();
    WriteBytes(Path("work/bad.dft"), bytes);
    ASSERT_TRUE(ReadDefaultsFile(Path("work/bad.dft")));
    ASSERT_EQ(ui_.texts.size(), 1u);
    // Number 100 is reported for a bad version or text length as well as for a file that ends too
    // soon.
    EXPECT_EQ(ui_.texts[0], "Unexpected I/O error: number 100");
    EXPECT_TRUE(SettingsState::Now() == fallback);
  }
}

TEST_F(DefaultsFileTest, LongReservedTextIsCutWithTheFailureSound) {
  // The fifth entry chooses the failure sound, and the number 7 leads to 7.wav in the program's
  // Sounds folder. The file is created so that there is something to play.
  PrefFormatInfo.Sounds = {0, 0, 0, 0, 7};
  temp_.Write("program/Sounds/7.wav");
  BinaryWriter w;
  WriteDefaultsBlock(w);
  Bytes b = w.Bytes();
  // The first reserved text made 300 bytes long.
  Bytes longer = Slice(b, 0, DefaultsReservedTextsOffset);
  // The length is stored low byte first: 300 is 0x012C, so the bytes are 0x2C and 0x01.
  longer.push_back(300 & 0xFF);
  longer.push_back(300 >> 8);
  longer.insert(longer.end(), 300, 'a');
  // Skips 3 bytes of the old block, the length and the one character of the first text, so that
  // the other three texts follow the long one unchanged.
  longer.insert(longer.end(), b.begin() + DefaultsReservedTextsOffset + 3, b.end());
  WriteBytes(Path("work/long.dft"), longer);
  ASSERT_TRUE(ReadDefaultsFile(Path("work/long.dft")));
  EXPECT_TRUE(ui_.texts.empty());
  ASSERT_EQ(ui_.played.size(), 1u);
  EXPECT_EQ(ui_.played[0], Path("program/Sounds/7.wav"));
}

TEST_F(DefaultsFileTest, DefaultsFileOfTheProgramFolderIsReadFromTheConfigurationFirst) {
  WriteBytes(Path("program/ZOV.DFT"), BuiltInDefaultsFileImage());
  UseSamplePreferences();
  const FormatInfoRec sample = PrefFormatInfo;
  // The name is in lower case here and in upper case in the program folder, so the look-up has to
  // ignore case. The two files differ in content, which shows below which of them was read.
  WriteBytes(Path("config/zov/zov.dft"), Image([](BinaryWriter& w) { WriteDefaultsBlock(w); }));
  ResetToBuiltIn();
  ASSERT_TRUE(ReadDefaultsFile(""));
  EXPECT_EQ(PrefFormatInfo, sample);
}

TEST_F(DefaultsFileTest, WriterTargetsAndFailures) {
  UseSamplePreferences();
  const Bytes image = Image([](BinaryWriter& w) { WriteDefaultsBlock(w); });

  // Appending into a file the caller holds open.
  std::ostringstream out;
  // Text already in the stream must stay in front of the block, which shows that the writer adds
  // at the current end and does not start over.
  out << "program";
  ASSERT_TRUE(WriteDefaultsFile("", true, &out));
  EXPECT_EQ(out.str(), "program" + std::string(image.begin(), image.end()));

  // The default name is in the working folder; the program folder's file goes
  // to the configuration folder.
  ASSERT_TRUE(WriteDefaultsFile(""));
  EXPECT_EQ(ReadBytes(Path("work/ZOV.DFT")), image);
  // With both folders the same, the default name would point into the program folder. The writer
  // then uses the configuration folder and leaves the program folder without a file.
  WorkingFolder = ProgramFolder;
  ASSERT_TRUE(WriteDefaultsFile(""));
  EXPECT_EQ(ReadBytes(Path("config/zov/ZOV.DFT")), image);
  EXPECT_FALSE(fs::exists(Path("program/ZOV.DFT")));

  // A name in a missing folder is reported.
  EXPECT_FALSE(WriteDefaultsFile(Path("nowhere/ZOV.DFT")));
  EXPECT_EQ(ui_.texts.size(), 1u);
}

TEST_F(DefaultsFileTest, DistributableProgramReadsItsOwnFile) {
  UseSamplePreferences();
  const FormatInfoRec sample = PrefFormatInfo;
  const Bytes block = Image([](BinaryWriter& w) { WriteDefaultsBlock(w); });
  Bytes program(500, 0x90);  // the program part
  // The block starts right after the 500 program bytes. In the record 500 is 0x01F4, stored as
  // 0xF4 and 0x01, and the two higher bytes stay zero, which is enough for positions below 65536.
  const Integer defaultsPos = static_cast<Integer>(program.size());
  program.insert(program.end(), block.begin(), block.end());
  Bytes record(DistributableSettingsSize, 0);
  record[DistributableDefaultsPosOffset] = static_cast<Byte>(defaultsPos & 0xFF);
  record[DistributableDefaultsPosOffset + 1] = static_cast<Byte>(defaultsPos >> 8);
  program.insert(program.end(), record.begin(), record.end());
  // The marker closes the file and the record stands directly before it, so a reader can find both
  // from the end without knowing how long the program part is.
  const Bytes marker = Image([](BinaryWriter& w) { w.WriteInteger(DistributableMarker); });
  program.insert(program.end(), marker.begin(), marker.end());
  WriteBytes(Path("dist/app"), program);

  ResetToBuiltIn();
  ASSERT_TRUE(ReadDefaultsFile("", Path("dist/app")));
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_TRUE(RunningDistributable);
  EXPECT_FALSE(DistributableReadFailed);
  EXPECT_EQ(DistributableSettingsImage.size(), DistributableSettingsSize);
  EXPECT_EQ(PrefFormatInfo, sample);

  // A distributable program writes no preferences.
  EXPECT_FALSE(WritePreferences(Path("work/ZOV.PRF")));
  EXPECT_FALSE(fs::exists(Path("work/ZOV.PRF")));

  // A marker without the record: message 355, the flag, the built-in settings.
  WriteBytes(Path("dist/short"), Bytes(marker));
  UseSamplePreferences();
  // Still returns true: the marker was found, so the program can go on with the built-in settings,
  // and DistributableReadFailed tells that its own were not loaded.
  ASSERT_TRUE(ReadDefaultsFile("", Path("dist/short")));
  ASSERT_EQ(ui_.texts.size(), 1u);
  EXPECT_EQ(ui_.texts[0], "IO error 100 encountered while trying to read file " + Path("dist/short") + ".");
  EXPECT_TRUE(DistributableReadFailed);
  EXPECT_EQ(PrefFormatInfo.AxisSizeNo, FormatInfoRec{}.AxisSizeNo);

  // A program file that cannot be read ends the program.
  WriteBytes(Path("dist/tiny"), Bytes{1, 2});
  // Two bytes are fewer than the four of the marker, so the reader cannot even tell whether the
  // program is distributable, and this gives false.
  EXPECT_FALSE(ReadDefaultsFile("", Path("dist/tiny")));
  ASSERT_EQ(ui_.texts.size(), 2u);
  EXPECT_EQ(ui_.texts[1], "Error 100 while reading " + Path("dist/tiny"));
}

// ---- preferences files ---------------------------------------------------------------

TEST_F(DefaultsFileTest, PreferencesVersion5RoundTripAndLayout) {
  UseSamplePreferences();
  // The preference and active copies are made different on purpose. The slice check below then
  // proves that the file takes its variable information from the active copy.
  PrefDefaultVarInfo.fill(DefaultVarInfoRec{});  // not in preferences files
  // The active copy gets 4 here whatever the preference says, so the two copies can compare equal
  // afterwards only if the preference holds 4 as well.
  PrefFormatInfo.PrintExactly = 4;
  ActiveDefaultVarInfo = SampleDefaultVarArray();
  PreferenceFolders = {Path("docs"), Path("lib"), Path("macros"), "fourth"};
  RecentFiles = {"C:\\models\\a.zov", Path("b.zov")};
  UserName = "tester";
  IntegralStepInfo.IntegralCutEveryNSteps = 9;  // copied back into the preferences
  IntegralStepInfo.IntegralMinStep = 0.003L;
  // The list lies in folder 0 and its name begins with the unit system, so PrefUnitInfo.Units has
  // to be SI for its two lines to end up in UnitStringList.
  temp_.Write("docs/SI_DefaultUnits.unt", "kJ\nbar\n");
  PrefUnitInfo.Units = UnitType::SI;
  static std::string constantsFolder;
  SettingsServices.LoadConstantsTable = [](const std::string& folder) { constantsFolder = folder; };

  ASSERT_TRUE(WritePreferences(Path("work/ZOV.PRF")));
  const Bytes b = ReadBytes(Path("work/ZOV.PRF"));
  // Taken after the write, because the writer reads its file back and so changes the active copies
  // and the working folder.
  const SettingsState written = SettingsState::Now();

  BinaryReader r(b);
  EXPECT_EQ(r.ReadInteger(), 5);
  EXPECT_EQ(Slice(b, PreferencesUnitInfoOffset, 32), Image([](BinaryWriter& w) { WriteUnitInfo(w, PrefUnitInfo); }));
  EXPECT_EQ(Slice(b, PreferencesStopCriteriaOffset, 28),
            Image([](BinaryWriter& w) { WriteStopCriteria(w, PrefStopCriteria); }));
  EXPECT_EQ(Slice(b, PreferencesFormatInfoOffset, 254),
            Image([](BinaryWriter& w) { WriteFormatInfo(w, PrefFormatInfo); }));
  EXPECT_EQ(Slice(b, PreferencesDefaultVarInfoOffset, 1664),
            Image([](BinaryWriter& w) { WriteDefaultVarInfoBlock(w, ActiveDefaultVarInfo); }));
  r.Seek(PreferencesFolderCountOffset);
  EXPECT_EQ(r.ReadInteger(), 4);
  EXPECT_EQ(r.ReadShortString(255), Path("docs"));
  // Each folder takes a fixed 256 bytes, a length byte and 255 characters, so the other three are
  // passed over together.
  r.Skip(3 * 256);
  const std::string recent = "C:\\models\\a.zov\r\n" + Path("b.zov") + "\r\n";
  // The recent files form one text with a line end after each name, and its size in bytes comes
  // first.
  EXPECT_EQ(r.ReadInteger(), static_cast<Integer>(recent.size()));
  std::string text(recent.size(), '\0');
  r.ReadBytes(text.data(), text.size());
  EXPECT_EQ(text, recent);
  EXPECT_EQ(r.ReadInteger(), 6);
  EXPECT_EQ(r.ReadShortString(128), "tester");
  // The colour and four zero integers are the last 20 bytes of the file.
  EXPECT_EQ(r.ReadInteger(), DefaultHighlightColor);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.ReadInteger(), 0);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Failed());

  // Read back at once: the working folder moved to the default file folder.
  EXPECT_EQ(PrefFormatInfo.IntegralCutEveryNSteps, 9);
  EXPECT_EQ(IntegralStepInfo.IntegralMinStep, 0.003L);
  EXPECT_EQ(ActiveFormatInfo, PrefFormatInfo);
  EXPECT_EQ(ActiveUnitInfo, PrefUnitInfo);
  EXPECT_EQ(WorkingFolder, Path("docs"));
  EXPECT_EQ(constantsFolder, Path("docs"));
  EXPECT_EQ(UnitStringList, (std::vector<std::string>{"kJ", "bar"}));

  ResetToBuiltIn();
  // Moved away from the documents folder first, so that the equal snapshots below show that
  // reading moves it back.
  WorkingFolder = Path("work");
  ASSERT_TRUE(ReadPreferences(Path("work/ZOV.PRF")));
  EXPECT_TRUE(ui_.texts.empty());
  EXPECT_TRUE(SettingsState::Now() == written);
  ASSERT_TRUE(WritePreferences(Path("work/ZOV.PRF")));
  EXPECT_EQ(ReadBytes(Path("work/ZOV.PRF")), b);
}

TEST_F(DefaultsFileTest, PreferencesWriterAndReaderRules) {
  // Fewer than two folders read back as three empty ones; a condition-number
  // exponent out of 4..14 is written as 7; the highlight colour always reads
  // back yellow.
  PreferenceFolders = {Path("docs")};
  PrefFormatInfo.ConditionNumberMaxExp = 3;
  HighlightColor = 0x123456;
  ASSERT_TRUE(WritePreferences(Path("work/a.prf")));
  const Bytes b = ReadBytes(Path("work/a.prf"));
  // The exponent lies 166 bytes into the format record. The file itself holds 7, so the writer
  // corrects the value and does not leave that to the reader.
  EXPECT_EQ(BinaryReader(b.data() + PreferencesFormatInfoOffset + 166, 2).ReadSmallInt(), 7);
  // Twenty bytes from the end: the colour and the four integers after it. The file keeps the
  // chosen colour even though reading does not bring it back.
  EXPECT_EQ(BinaryReader(b.data() + b.size() - 20, 4).ReadInteger(), 0x123456);
  EXPECT_EQ(PreferenceFolders, std::vector<std::string>(3));
  EXPECT_EQ(HighlightColor, DefaultHighlightColor);
  EXPECT_EQ(PrefFormatInfo.ConditionNumberMaxExp, 7);
  // With folder 0 empty, the working folder is that of the preferences file.
  EXPECT_EQ(WorkingFolder, Path("work"));

  // The value 15 is just above the range and becomes 7, while 14 is the upper bound and is kept.
  PrefFormatInfo.ConditionNumberMaxExp = 15;
  ASSERT_TRUE(WritePreferences(Path("work/a.prf")));
  EXPECT_EQ(PrefFormatInfo.ConditionNumberMaxExp, 7);
  PrefFormatInfo.ConditionNumberMaxExp = 14;
  ASSERT_TRUE(WritePreferences(Path("work/a.prf")));
  EXPECT_EQ(PrefFormatInfo.ConditionNumberMaxExp, 14);
}

TEST_F(DefaultsFileTest, OlderPreferencesFiles) {
  const FormatInfoRec f = SampleFormatInfo();
  for (Integer v : {1, 3, 4}) {
    SCOPED_TRACE("version " + std::to_string(v));
    ResetToBuiltIn();
    BinaryWriter w;
    w.WriteInteger(v);
    WriteUnitInfo(w, SampleUnitInfo());
    WriteStopCriteria(w, SampleStopCriteria());
    WriteFormatInfo(w, f);
    WriteDefaultVarInfoBlock(w, SampleDefaultVarArray());
    // Two folders are enough to be kept, and the reader adds an empty third one, as the expected
    // list shows.
    w.WriteInteger(2);
    w.WriteShortString(Path("docs"), 255);
    w.WriteShortString("lib", 255);
    w.WriteInteger(2);  // recent files as 256-byte strings
    w.WriteShortString("one.zov", 255);
    w.WriteShortString("two.zov", 255);
    // The file ends here: the user stamp and colour came later.
    WriteBytes(Path("work/old.prf"), w.Bytes());

    ASSERT_TRUE(ReadPreferences(Path("work/old.prf")));
    EXPECT_EQ(RecentFiles, (std::vector<std::string>{"one.zov", "two.zov"}));
    EXPECT_EQ(PreferenceFolders, (std::vector<std::string>{Path("docs"), "lib", ""}));
    // Version 1 gets the replacement colour and versions 3 and 4 the stored one. Sounds change
    // later: version 3 still reads as 1 throughout, and version 4 takes them from the file.
    EXPECT_EQ(PrefFormatInfo.KeyVarColorNo, v < 2 ? 5 : 7);
    EXPECT_EQ(PrefFormatInfo.Sounds, v < 4 ? (std::array<SmallInt, 5>{1, 1, 1, 1, 1}) : f.Sounds);
    EXPECT_EQ(PrefFormatInfo.PrintExactly, 4);
    EXPECT_EQ(ActiveDefaultVarInfo, SampleDefaultVarArray());
    EXPECT_EQ(WorkingFolder, Path("docs"));
  }
  EXPECT_TRUE(ui_.texts.empty());
}

TEST_F(DefaultsFileTest, DamagedPreferencesFileChangesNothing) {
  UseSamplePreferences();
  PreferenceFolders = {Path("docs"), "", ""};
  RecentFiles = {"a.zov"};
  UserName = "someone";
  ASSERT_TRUE(WritePreferences(Path("work/good.prf")));
  const Bytes good = ReadBytes(Path("work/good.prf"));
  ResetToBuiltIn();
  // Writing the good file moved the working folder to the documents folder, so it is set back
  // before the snapshot. The recent file put in next differs from the one in the file, so a list
  // that was read too early would show.
  WorkingFolder = Path("work");
  RecentFiles = {"kept.zov"};
  const SettingsState before = SettingsState::Now();

  auto withInt = [&](std::size_t at, Integer v) {
    Bytes b = good;
    // Stores the number low byte first. The cast to Cardinal makes the shifts work on the plain
    // bit pattern, so -5 becomes FB FF FF FF.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<Byte>(static_cast<Cardinal>(v) >> (8 * i));
    return b;
  };
  // After the folder count come 4 bytes and three folders of 256 each, so the size of the recent
  // list stands 772 bytes further on.
  const std::size_t recentSize = PreferencesFolderCountOffset + 4 + 3 * 256;
  std::vector<std::pair<std::string, Bytes>> cases;
  // The last cut removes just 3 bytes, when nearly everything has been read. The unchanged
  // snapshot shows that nothing is put into the globals until the whole file has been accepted.
  for (std::size_t cut : {std::size_t(2), std::size_t(100), PreferencesDefaultVarInfoOffset + 10,
                          PreferencesFolderCountOffset + 2, recentSize + 2, good.size() - 3})
    cases.emplace_back("cut at " + std::to_string(cut), Slice(good, 0, cut));
  cases.emplace_back("version 6", withInt(0, 6));
  cases.emplace_back("version 0", withInt(0, 0));
  cases.emplace_back("16 folders", withInt(PreferencesFolderCountOffset, 16));
  cases.emplace_back("negative folder count", withInt(PreferencesFolderCountOffset, -1));
  // Claims 1073741824 bytes, far beyond the end of the file, and has to be refused like any other
  // damage.
  cases.emplace_back("recent list beyond the end", withInt(recentSize, 1 << 30));
  cases.emplace_back("negative recent list", withInt(recentSize, -5));

  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ui_.texts.clear();
    WriteBytes(Path("work/bad.prf"), bytes);
    EXPECT_FALSE(ReadPreferences(Path("work/bad.prf")));
    ASSERT_EQ(ui_.texts.size(), 1u);
    EXPECT_TRUE(SettingsState::Now() == before);
  }

  // A missing file is reported with its I/O code.
  ui_.texts.clear();
  EXPECT_FALSE(ReadPreferences(Path("work/none.prf")));
  ASSERT_EQ(ui_.texts.size(), 1u);
  // Unlike a defaults file that does not exist, which is passed over in silence, this is an error
  // with code 2, file not found.
  EXPECT_EQ(ui_.texts[0], "Unexpected I/O error: number 2");
  EXPECT_TRUE(SettingsState::Now() == before);
}

// ---- default variable information ---------------------------------------------------------

TEST_F(DefaultsFileTest, DefaultVarInfoFileOfTheWorkingFolder) {
  const DefaultVarArray sample = SampleDefaultVarArray();
  BinaryWriter w;
  w.WriteShortString("DVI_1", 5);
  w.WriteZeros(5);
  WriteDefaultVarInfoBlock(w, sample);
  // A header of 11 bytes, the 6 of the short string and 5 zeros, and then the 1664 bytes of the
  // variable block.
  ASSERT_EQ(w.Size(), 1675u);

  // Missing: nothing changes.
  const DefaultVarArray before = ActiveDefaultVarInfo;
  ReadDefaultVarInfoFile();
  EXPECT_EQ(ActiveDefaultVarInfo, before);
  EXPECT_EQ(DefaultVarInfoFileName, WorkingFolder + "\\ZOV_DFLT.DVI");
  EXPECT_TRUE(ui_.texts.empty());

  // Truncated: reported, nothing changes.
  WriteBytes(Path("work/zov_dflt.dvi"), Slice(w.Bytes(), 0, 1000));
  // The first 1000 bytes contain the whole header and 989 bytes of the block, so the failure comes
  // while the records are being read.
  ReadDefaultVarInfoFile();
  EXPECT_EQ(ActiveDefaultVarInfo, before);
  EXPECT_EQ(ui_.texts.size(), 1u);

  WriteBytes(Path("work/zov_dflt.dvi"), w.Bytes());
  ReadDefaultVarInfoFile();
  EXPECT_EQ(ActiveDefaultVarInfo, sample);
  // This file feeds the active copy alone, so the preferences stay as they were.
  EXPECT_EQ(PrefDefaultVarInfo, before);

  // In the program folder it is the configuration folder's copy.
  ActiveDefaultVarInfo = before;
  WorkingFolder = ProgramFolder;
  WriteBytes(Path("config/zov/ZOV_DFLT.DVI"), w.Bytes());
  ReadDefaultVarInfoFile();
  EXPECT_EQ(ActiveDefaultVarInfo, sample);

  // A deep working folder: the name stays whole, whatever the length of the temporary folder.
  ActiveDefaultVarInfo = before;
  // Three such parts make the path longer than 300 characters, more than a short string of 255
  // could hold.
  const std::string part(100, 'd');
  WorkingFolder = Path("work/" + part + "/" + part + "/" + part);
  fs::create_directories(WorkingFolder);
  WriteBytes(WorkingFolder + "/zov_dflt.dvi", w.Bytes());
  ReadDefaultVarInfoFile();
  EXPECT_EQ(DefaultVarInfoFileName, WorkingFolder + "\\ZOV_DFLT.DVI");
  EXPECT_EQ(ActiveDefaultVarInfo, sample);
}

}  // namespace
