/*
 * Builds distributable programs in the fixture's folder and checks the resulting bytes, the
 * refusals, the help and output name rules, and the settings file in its current and an older
 * form. A built file is read back in two ways: as raw bytes compared with the parts that went in,
 * and through ReadDefaultsFile and ReadModelDocument, as the started program would do it. Both
 * ways depend on one record near the end of the file, whose positions lead to the units,
 * constants, figure, documents and defaults. The fixture puts back the globals such a run leaves
 * set, while the path and settings file tests work on values alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/VarInfoFile.h"
#include "platform/CodePage1252.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "units/UnitsList.h"
#include "units/UserConstants.h"

namespace {

using Bytes = std::vector<Byte>;

// Reads four bytes, lowest first, so 03 00 00 00 gives 3. Each char goes through Byte because a
// negative one would spread its sign over the higher bytes, and the top byte is widened to
// Cardinal so that the shift by 24 cannot reach the sign bit of an int. The caller must make sure
// that at + 3 lies inside the string.
Integer Int32At(const std::string& b, std::size_t at) {
  return static_cast<Integer>(static_cast<Byte>(b[at]) | (static_cast<Byte>(b[at + 1]) << 8) |
                              (static_cast<Byte>(b[at + 2]) << 16) | (static_cast<Cardinal>(static_cast<Byte>(b[at + 3])) << 24));
}

class DistributableProgramTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Copied after the base set-up, so what TearDown puts back is the state the base prepared.
    prefs_ = {PrefFormatInfo, PrefUnitInfo, PrefStopCriteria, PrefDefaultVarInfo};
    active_ = {ActiveFormatInfo, ActiveUnitInfo, ActiveStopCriteria, ActiveDefaultVarInfo};
  }
  void TearDown() override {
    // ReadDefaultsFile turns RunningDistributable on; left on, it would carry over into tests that
    // read plain documents.
    RunningDistributable = DistributableReadFailed = false;
    DistributableSettingsImage.clear();
    DistributableFileIndex = 1;
    PrefFormatInfo = std::get<0>(prefs_);
    PrefUnitInfo = std::get<1>(prefs_);
    PrefStopCriteria = std::get<2>(prefs_);
    PrefDefaultVarInfo = std::get<3>(prefs_);
    ActiveFormatInfo = std::get<0>(active_);
    ActiveUnitInfo = std::get<1>(active_);
    ActiveStopCriteria = std::get<2>(active_);
    ActiveDefaultVarInfo = std::get<3>(active_);
    DocumentTest::TearDown();
  }
  std::string Name(const std::string& file) { return folder.Path(file); }
  // A document of one equation.
  std::string Document(const std::string& file, const std::string& text) {
    // Returns the saved file's bytes, which the layout test later compares with the copy inside
    // the program. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    SetEditorText(text);
    EXPECT_TRUE(SaveModelDocument(Name(file), false));
    return folder.Read(file);
  }
  // The request has no documents yet: the caller adds entries, and must have written prog.bin
  // before building.
  DistributableBuild Request(const std::string& output) {
    DistributableBuild b;
    b.ProgramFile = Name("prog.bin");
    b.OutputName = Name(output);
    return b;
  }
  std::tuple<FormatInfoRec, UnitInfoRec, StopCriteriaRec, DefaultVarArray> prefs_, active_;
  RecordingUi ui_;
  // Must stay below ui_: members are built in this order and destroyed in reverse, so the host
  // never outlives the object it refers to.
  ScopedUiHost host_{ui_};
};

// Fills a request with values that are too long, absent or outside ASCII, then walks the built
// file from front to back. Most expected positions are worked out from the one before, so when
// several checks fail, look at the first.
TEST_F(DistributableProgramTest, LayoutOfTheBuiltFile) {
  // A program whose size is no multiple of 128: its tail must come along.
  std::string program(1000, '\0');
  // 1000 is 7 * 128 + 104. Because 7 * 128 is 128 modulo 256, bytes 128 apart differ, and a lost
  // or doubled block of that size shows up in the comparison.
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7);
  folder.Write("prog.bin", program);
  const std::string doc1 = Document("One.zov", "A = 1");
  // The guess of 1 is saved in Three.zov, while the 7 set further down reaches just Three.VAR.
  // Reading back 7 at the end therefore proves that the .VAR file was applied over the document.
  AddFixtureVariable(*MainBlock, "B", 2, "").Guess = 1;
  const std::string doc3 = Document("Three.zov", "B = 2 + A_long_name");
  // Its variable information beside the program: applied after the read.
  MainBlock->Variable[1]->Guess = 7;
  MainBlock->AlphaVar = {0, 1};  // as a compile lists it
  MainBlock->NAlphaVar = 1;
  std::string varInfo;
  for (const std::string& line : VarInfoFileLines({VarInfoFileEntry{MainBlock, 0}})) varInfo += line + "\r\n";
  folder.Write("Three.VAR", varInfo);
  // Blank records give the units part a known size: a 2-byte count and 3 * 190 bytes, 572 in all,
  // which puts the constants at 1572.
  UnitsList.assign(3, UnitDefRec{});

  DistributableBuild b = Request("Out");
  b.Settings.Entries[1].FileName = Cp1252ToUtf16(Name("One.zov"));
  // An entry without a document: its name is stored, but its position stays 0 and it adds no
  // bytes, so entry 3's document directly follows entry 1's.
  b.Settings.Entries[2].FileName = u"-";
  b.Settings.Entries[3].FileName = Cp1252ToUtf16(Name("Three.zov"));
  b.Settings.Entries[3].MaximizeWindows() = 1;
  b.Settings.Entries[1].HelpFile = Cp1252ToUtf16(RelativeHelpPath("C:\\Tools\\help\\model.chm"));
  // Longer than the field holds; the record keeps the first 254 units.
  b.Settings.SplashLine[1] = std::u16string(300, u'\u03A9');
  b.Settings.FilesMenuName = u"Models \u20AC";
  b.ShowMessage = true;
  // Cut to 1022 characters with a zero byte after them. The text starts at offset 3 of the record,
  // hence the check at recordAt + 3 + 1022.
  b.StartupMessage = std::string(1500, 'm');
  b.Settings.USFormat = 1;
  ASSERT_EQ(BuildDistributableProgram(b), DistributableFailure::None) << ErrorNo;
  EXPECT_EQ(b.OutputName, Name("Out"));
  const std::string file = folder.Read("Out");
  struct stat st {};
  ASSERT_EQ(stat(Name("Out").c_str(), &st), 0);
  // The execute bits matter: without them the system would refuse to start the file.
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  EXPECT_EQ(file.substr(0, 1000), program);
  EXPECT_EQ(file.substr(file.size() - 4), "\x15\xCD\x5B\x07");
  // Counted from the end, as the parts before it vary in length: 163790 bytes of record, then the
  // 4-byte mark, which is not passed to the decoder.
  const std::size_t recordAt = file.size() - 163794;
  DistributableSettings s;
  ASSERT_TRUE(DecodeDistributableSettings(Bytes(file.begin() + recordAt, file.end() - 4), s));
  EXPECT_EQ(s.Version, 10);
  EXPECT_EQ(s.ProgramSize, 1000);
  EXPECT_EQ(s.FileCount, 100);
  EXPECT_EQ(s.StartupMode, StartupKind::Message);
  EXPECT_EQ(s.StartupText, std::string(1022, 'm'));
  EXPECT_EQ(file[recordAt + 3 + 1022], '\0');
  EXPECT_EQ(s.USFormat, 1);
  EXPECT_EQ(s.SplashLine[1], std::u16string(254, u'\u03A9'));
  EXPECT_EQ(s.FilesMenuName, u"Models \u20AC");

  // Each position points at its part.
  EXPECT_EQ(s.UnitsPos, 1000);
  // The explicit length keeps the zero high byte of the 16-bit count, which would otherwise end
  // the literal.
  EXPECT_EQ(file.substr(1000, 2), std::string("\x03\0", 2));
  EXPECT_EQ(s.ConstantsPos, 1000 + 2 + 3 * 190);
  EXPECT_EQ(s.FigurePos, s.ConstantsPos + 2 + 432 * static_cast<Integer>(ConstantsList.size()));
  // Without a figure this part is a lone 4-byte zero, so the first document starts 4 bytes further
  // on.
  EXPECT_EQ(Int32At(file, s.FigurePos), 0);
  EXPECT_EQ(s.Entries[1].DocPos, s.FigurePos + 4);
  EXPECT_EQ(s.Entries[2].DocPos, 0);
  EXPECT_EQ(s.Entries[3].DocPos, s.Entries[1].DocPos + static_cast<Integer>(doc1.size()));
  EXPECT_EQ(s.DefaultsPos, s.Entries[3].DocPos + static_cast<Integer>(doc3.size()));
  BinaryWriter defaults;
  WriteDefaultsBlock(defaults);
  EXPECT_EQ(file.substr(s.DefaultsPos, defaults.Size()), defaults.AsString());
  // The record must begin right where the defaults end; stray bytes between them would break this
  // sum.
  EXPECT_EQ(static_cast<std::size_t>(s.DefaultsPos) + defaults.Size(), recordAt);
  EXPECT_EQ(s.Entries[1].FileName, u"One.zov");
  EXPECT_EQ(s.Entries[2].FileName, u"-");
  EXPECT_EQ(s.Entries[1].HelpFile, u"..\\help\\model.chm");
  // MaximizeWindows() in the request and Flags[4] in the record are the same flag.
  EXPECT_EQ(s.Entries[3].Flags[4], 1);
  EXPECT_EQ(s.Entries[1].Flags[4], 0);

  // The stored documents: text bytes 21..20+L complemented, the rest as it was.
  const std::string stored1 = file.substr(s.Entries[1].DocPos, doc1.size());
  const Integer length = Int32At(doc1, 16);
  // With an empty text the loop below would pass without comparing anything.
  ASSERT_GT(length, 0);
  EXPECT_EQ(stored1.substr(0, 20), doc1.substr(0, 20));
  // Complementing turns 'A' (65) into 190, and doing it again gives 65 back. The 20 bytes in front
  // stay as they are, among them the text length at offset 16.
  for (Integer i = 0; i < length; ++i)
    ASSERT_EQ(static_cast<Byte>(stored1[20 + i]), 255 - static_cast<Byte>(doc1[20 + i])) << i;
  EXPECT_EQ(stored1.substr(20 + length), doc1.substr(20 + length));

  // Started from it, the program takes its record and reads its documents.
  ASSERT_TRUE(ReadDefaultsFile("", Name("Out")));
  EXPECT_TRUE(RunningDistributable);
  DistributableSettings running = CurrentDistributableSettings();
  EXPECT_EQ(running.Entries[3].DocPos, s.Entries[3].DocPos);
  EXPECT_EQ(running.USFormat, 1);
  // Entry 2 has no document of its own and yields the text of entry 1.
  for (const auto& [entry, text] : std::vector<std::pair<SmallInt, std::string>>{
           {1, "A = 1"}, {2, "A = 1"}, {3, "B = 2 + A_long_name"}}) {
    DistributableFileIndex = entry;
    // Emptied because entries 1 and 2 expect the same text, so a read that did nothing would
    // otherwise pass.
    SetEditorText("");
    ASSERT_TRUE(ReadModelDocument(false, Name("Out"))) << entry << " " << ErrorNo;
    EXPECT_EQ(EditorText(), text) << entry;
    if (entry == 3) {
      ASSERT_EQ(MainBlock->NVars, 1);
      EXPECT_EQ(MainBlock->Variable[1]->Guess, 7) << varInfo;
    }
  }
  EXPECT_EQ(ApplicationTitle.str(), "Out");
}

// Each refused request breaks one rule, so the failure kind tells which check stopped it.
TEST_F(DistributableProgramTest, NamesAndFailuresWriteNothing) {
  folder.Write("prog.bin", std::string(300, 'p'));
  Document("D.zov", "X = 1");
  auto request = [&](const std::string& output) {
    DistributableBuild b = Request(output);
    b.Settings.Entries[1].FileName = Cp1252ToUtf16(Name("D.zov"));
    return b;
  };
  DistributableBuild lower = request("a.exe");
  EXPECT_EQ(BuildDistributableProgram(lower), DistributableFailure::None) << ErrorNo;
  EXPECT_TRUE(std::filesystem::exists(Name("a.exe")));

  DistributableBuild ex = request("b.ex");
  EXPECT_EQ(BuildDistributableProgram(ex), DistributableFailure::NameExtension);
  EXPECT_EQ(ErrorNo, 420);
  EXPECT_EQ(GetMessageText(420), "Distributable file name must have a .EXE extension.");
  // The extension is acceptable, but no name is left in front of it.
  DistributableBuild bare = request(".EXE");
  EXPECT_EQ(BuildDistributableProgram(bare), DistributableFailure::EmptyName);
  DistributableBuild figure = request("c");
  figure.ShowFigure = true;
  // pic.png does not exist, yet the result is FigureExtension and not Io, so the extension is
  // judged before the file is needed.
  figure.FigureFile = Name("pic.png");
  EXPECT_EQ(BuildDistributableProgram(figure), DistributableFailure::FigureExtension);
  DistributableBuild none = Request("d");
  EXPECT_EQ(BuildDistributableProgram(none), DistributableFailure::NoDocument);
  // A document that cannot be read fails the build (it used to pass unnoticed).
  DistributableBuild missing = request("e");
  // Entry 1 is good, which shows that one unreadable document among several is enough to stop the
  // build.
  missing.Settings.Entries[2].FileName = Cp1252ToUtf16(Name("Gone.zov"));
  EXPECT_EQ(BuildDistributableProgram(missing), DistributableFailure::Io);
  EXPECT_EQ(ErrorNo, 256);
  for (const char* out : {"b.ex", "c", "d", "e"}) EXPECT_FALSE(std::filesystem::exists(Name(out))) << out;

  // A trailer that points outside the file is refused with a message.
  DistributableSettings s;
  s.Entries[1].DocPos = 5000;
  Bytes tooShort(2000, 0);
  Bytes doc;
  // ErrorNo still holds 256 from the build above; it is cleared so that the 801 must come from
  // this call. Position 5000 lies beyond the 2000 bytes given.
  ClearErrorState();
  EXPECT_FALSE(DistributableDocumentBytes(tooShort, s, 1, doc));
  EXPECT_EQ(ErrorNo, 801);
}

TEST(DistributablePathsTest, HelpPathsAndTextFields) {
  // In a rooted path the first folder, with any drive, becomes "..": /home goes and user/help
  // stays. A relative path gets ".." put in front unless it already starts with it, and a file in
  // the root keeps just its name. The kind of slash is preserved.
  struct Case {
    const char* path;
    const char* stored;
  } cases[] = {
      {"C:\\Tools\\help\\model.chm", "..\\help\\model.chm"},
      {"help\\model.chm", "..\\help\\model.chm"},
      {"..\\help\\m.chm", "..\\help\\m.chm"},
      {"/home/user/help/model.chm", "../user/help/model.chm"},
      {"\\model.chm", "model.chm"},
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeHelpPath(c.path), c.stored) << c.path;
  // Here ".." means the first folder of the program's path, however deep the program lies:
  // /opt/app/bin leads to /opt/help, not /opt/app/help. A rooted help path is returned unchanged.
  EXPECT_EQ(ResolveHelpPath("..\\help\\model.chm", "C:\\TOOLS\\SUB"), "C:\\TOOLS\\help\\model.chm");
  EXPECT_EQ(ResolveHelpPath("..\\help\\model.chm", "C:\\TOOLS"), "C:\\TOOLS\\help\\model.chm");
  EXPECT_EQ(ResolveHelpPath("../help/model.chm", "/opt/app/bin"), "/opt/help/model.chm");
  EXPECT_EQ(ResolveHelpPath("/abs/model.chm", "/opt"), "/abs/model.chm");

  // Output names: a Linux program has no extension; ".EXE" is still taken;
  // another extension (a document's, say) is refused.
  struct NameCase {
    const char* name;
    Integer code;
    bool noFile;
  } names[] = {
      {"/w/prog", 0, false},     {"/w/prog.exe", 0, false}, {"/w/prog.EXE", 0, false},
      {"/w/prog.ZOV", 420, false}, {"/w/prog.ex", 420, false}, {"/w/.EXE", 0, true},
      {"/w/", 0, true},
  };
  for (const NameCase& c : names) {
    std::string name = c.name;
    EXPECT_EQ(CheckDistributableName(name), c.code) << c.name;
    // The check must leave the name as given, without adding or changing an extension.
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(DistributableNameHasNoFile(name), c.noFile) << c.name;
  }

  // The array starts uninitialised, so the zeros at its end must come from the write. Unit n
  // begins at byte 2n - 2, which puts unit 254 at 506 and leaves 508 to 511 for two zero units.
  Byte field[512];
  WriteDistributableText(field, std::u16string(254, u'x'));
  EXPECT_EQ(field[506], 'x');  // unit 254
  EXPECT_EQ(field[508] | field[509] | field[510] | field[511], 0);
  EXPECT_EQ(ReadDistributableText(field).size(), 254u);
}

// Settings files: the current form round-trips; older forms load with
// the entries they lack at their defaults; a short file changes nothing.
TEST(DistributableSettingsFileTest, CurrentAndOlderVersions) {
  DistributableSettings s;
  s.Entries[1].FileName = u"/models/Pump.zov";
  s.Entries[1].MenuText = u"Pump \u00E9";
  s.Entries[2].FileName = u"-";
  s.Entries[1].Flags[4] = 1;
  s.SplashLine[2] = u"line two";
  s.FilesMenuName = u"Models";
  s.StartupMode = StartupKind::Message;
  s.StartupText = "Hello";
  const std::vector<Byte> file = ComposeMdiFile(u"/out/Pump\u00E9.EXE", s);
  ASSERT_EQ(file.size(), MdiFileSize);
  EXPECT_EQ(file[0], 11);
  // The leading 11 is the length of this text, stored as a short string; the program name follows
  // at byte 256 in UTF-16, low byte first.
  EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 12), "//UNICODE10");
  EXPECT_EQ(file[256], '/');
  EXPECT_EQ(file[257], 0);
  EXPECT_EQ(ReadDistributableText(file.data() + 256), u"/out/Pump\u00E9.EXE");
  std::u16string exe;
  DistributableSettings back;
  ASSERT_TRUE(ParseMdiFile(file, exe, back));
  EXPECT_EQ(exe, u"/out/Pump\u00E9.EXE");
  EXPECT_EQ(back.Entries[1], s.Entries[1]);
  EXPECT_EQ(back.Entries[2].FileName, u"-");
  EXPECT_EQ(back.SplashLine[2], u"line two");
  EXPECT_EQ(back.FilesMenuName, u"Models");
  EXPECT_EQ(back.StartupText, "Hello");
  // Comparing the encoded records also covers the fields not checked one by one above.
  EXPECT_EQ(EncodeDistributableSettings(back), EncodeDistributableSettings(s));

  // Version 4: an 8-bit name, the record's front, then ten entries.
  BinaryWriter w;
  w.WriteShortString("C:\\OUT\\OLD.EXE", 255);
  // The front holds the version at byte 0, the start-up mode at byte 2 and the message from byte
  // 3; the zeros around it end the text.
  std::vector<Byte> front(1041, 0);
  front[0] = 4;
  front[2] = 1;
  std::memcpy(front.data() + 3, "Old message", 11);
  w.WriteBytes(front.data(), front.size());
  auto text256 = [&](const std::string& t) { w.WriteShortString(t, 255); };
  // The old form stores field by field, not entry by entry: ten file names, then ten menu texts,
  // and so on. The order of these writes is the format, so moving one shifts all that follows.
  for (int i = 1; i <= 10; ++i) text256(i == 3 ? "THIRD.ZOV" : "");
  for (int i = 1; i <= 10; ++i) text256(i == 3 ? "Third model" : "");
  for (int i = 1; i <= 10; ++i) w.WriteInteger(0);
  for (int i = 1; i <= 10; ++i) text256("");
  // Flags also go by column: k is the flag and i the entry, so the single 1 ends up in Flags[4] of
  // entry 3.
  for (int k = 0; k < 13; ++k)
    for (int i = 1; i <= 10; ++i) w.WriteByte(k == 4 && i == 3 ? 1 : 0);
  w.WriteZeros(10 * 9);
  for (int k = 1; k <= 3; ++k) text256("Splash " + std::to_string(k));
  w.WriteZeros(10 * 8);
  w.WriteInteger(0);
  text256("");
  w.WriteInteger(0);
  w.WriteZeros(76 + 4 + 8);
  std::vector<Byte> old = w.Bytes();
  // back still holds the values of the first parse, such as the menu name "Models", so the
  // defaults expected below must have been set by this call.
  ASSERT_TRUE(ParseMdiFile(old, exe, back));
  EXPECT_EQ(exe, u"C:\\OUT\\OLD.EXE");
  EXPECT_EQ(back.Version, 6);
  EXPECT_EQ(back.FilesMenuName, u"Distributable Files");
  EXPECT_EQ(back.StartupMode, StartupKind::Message);
  EXPECT_EQ(back.StartupText, "Old message");
  EXPECT_EQ(back.Entries[3].FileName, u"THIRD.ZOV");
  EXPECT_EQ(back.Entries[3].MenuText, u"Third model");
  EXPECT_EQ(back.Entries[3].Flags[4], 1);
  EXPECT_EQ(back.SplashLine[3], u"Splash 3");
  for (int i = 11; i <= 100; ++i) ASSERT_EQ(back.Entries[i], DistributableEntry{}) << i;

  // Cut anywhere, either form is refused and the settings stay.
  for (const std::vector<Byte>* f : std::initializer_list<const std::vector<Byte>*>{&file, &old})
    for (std::size_t cut : {std::size_t(0), std::size_t(200), std::size_t(300), f->size() - 1}) {
      DistributableSettings kept;
      kept.FilesMenuName = u"kept";
      EXPECT_FALSE(ParseMdiFile(std::vector<Byte>(f->begin(), f->begin() + cut), exe, kept)) << cut;
      EXPECT_EQ(kept.FilesMenuName, u"kept");
    }
}

}  // namespace
