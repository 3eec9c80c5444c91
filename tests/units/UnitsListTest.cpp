/*
 * Checks how the units list is filled and read: from the text file, from a binary image, and from
 * an image embedded in a program file. The text reader replaces the shared UnitsList only when the
 * whole text is good, and otherwise shows one message and keeps the old list. The image reader
 * also replaces the list, but leaves it empty when the count does not fit the data. Lookups by
 * name then walk the list from the end that SearchFromTail selects. Since all of this is global
 * state, the fixtures reset it around each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "documents/DefaultsFile.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"
#include "units/UnitsFileSource.h"
#include "units/UnitsFixture.h"
#include "units/UnitsList.h"

namespace {

std::string TableText() { return ReadFileText(std::string(ZOV_SOURCE_DIR) + "/units/unit-factors.md"); }

// Returns the first unit of that name in list order, or null; an empty group matches every group.
// A name such as ton occurs in several groups and needs the group to be told apart. The pointer
// goes into UnitsList, so it must not be kept across a reload.
const UnitDefRec* Unit(std::string_view name, std::string_view group = {}) {
  for (const UnitDefRec& u : UnitsList)
    if (u.Name.view() == name && (group.empty() || u.Group.view() == group)) return &u;
  return nullptr;
}

TEST(UnitsFileData, ShippedFileIsWhatTheConverterMakesOfTheFactorTable) {
  const std::string built = UnitsFileTextFromTable(TableText());
  // Without this check an empty conversion result would match an empty shipped file.
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(ReadFileText(std::string(ZOV_DATA_DIR) + "/UNITS.TXT"), built);
}

// Run with --gtest_also_run_disabled_tests to write data/UNITS.TXT afresh.
TEST(UnitsFileData, DISABLED_RegenerateShippedUnitsFile) {
  WriteFileText(std::string(ZOV_DATA_DIR) + "/UNITS.TXT", UnitsFileTextFromTable(TableText()));
}

TEST_F(ShippedUnits, ShippedFileHoldsEveryUnitOfEveryGroup) {
  ASSERT_EQ(UnitsList.size(), 230u);
  std::set<std::string> groups;
  for (const UnitDefRec& u : UnitsList) {
    groups.insert(u.Group.str());
    // A group name keeps the blank that stands before its bracket in the file, so comparisons have
    // to use "Mass " and not "Mass".
    EXPECT_EQ(u.Group.view().back(), ' ') << u.Group.str();
  }
  EXPECT_EQ(groups.size(), 31u);
  struct Case {
    const char* name;
    const char* group;
    Extended factor;
  };
  // Exact definitions carry every digit an Extended holds.
  constexpr Extended pi = 3.14159265358979323846264338327950288L;
  // The pound-force is 0.45359237 * 9.80665 = 4.4482 N; over a square inch of 0.0254 * 0.0254 m^2
  // that makes a psi of about 6894.757 Pa.
  constexpr Extended lbf = 0.45359237L * 9.80665L, psi = lbf / (0.0254L * 0.0254L);
  const Case cases[] = {{"ton", "Mass ", 907.18474L},
                        {"ton", "Power ", 12000 * 1055.05585262L / 3600},
                        {"oz", "Volume ", 0.003785411784L / 128},
                        {"oz", "Mass ", 0.45359237L / 16},
                        {"Bu", "Volume ", 2150.42L * 0.0254L * 0.0254L * 0.0254L},
                        {"Reyn", "Viscosity-dynamic ", psi},
                        {"psi", "Pressure ", psi},
                        {"F", "Temp. Difference ", 5.0L / 9},
                        {"cpm", "Frequency ", 1.0L / 60},
                        {"Oe", "Magnetic Field Strength ", 1000 / (4 * pi)},
                        {"ftcndl", "Illuminance flux ", 1 / (0.3048L * 0.3048L)},
                        {"minute", "Angles ", pi / 10800},
                        {"quadrant", "Angles ", pi / 2},
                        {"rev", "Angles ", 2 * pi},
                        {"\xB0", "Angles ", pi / 180},
                        {"\xB5m", "Length ", 1E-6L},
                        {"$", "Cost ", 1},
                        {"%", "Non Dimensional ", 0.01L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UnitDefRec* u = Unit(c.name, c.group);
    ASSERT_NE(u, nullptr);
    // The ratio is taken and reduced by 1 in Extended, and only the small remainder is cast.
    // Casting the factors first would round them at about 1E-16 and hide errors of the size looked
    // for here.
    EXPECT_NEAR(static_cast<double>(u->Factor / c.factor - 1), 0, 2E-18);
  }
  // Dimensions of the group lines: Pressure is M L^-1 T^-2; Non Dimensional none.
  const UnitDefRec* pa = Unit("Pa");
  EXPECT_EQ(pa->Dims[1], -1);
  EXPECT_EQ(pa->Dims[2], 1);
  EXPECT_EQ(pa->Dims[3], -2);
  EXPECT_EQ(Unit("any")->Dims, UnitDims());
  EXPECT_EQ(Unit("Hz")->Dims[3], -1);
}

// Starts from an empty list, so that each test supplies its own text, and records the messages the
// reader shows.
class UnitsTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    ClearErrorState();
    FreeUnitsList();
  }
  void TearDown() override {
    SetDecimalSeparator('.');
    FreeUnitsList();
    SearchFromTail = false;
    ClearErrorState();
  }
  RecordingUi ui_;
  // Declared after ui_, which it refers to, so it is built later and destroyed earlier.
  ScopedUiHost host_{ui_};
};

// Of the ten lines that follow, five give units. The group L^12 ends up with exponent 1, not 12. A
// leading # lets a unit name begin with $, which would otherwise open a group: "#$ 7" is the unit
// $ with factor 7. A group without brackets has no dimensions and, with no blank after it, none in
// its name.
TEST_F(UnitsTextTest, GroupLinesGiveTheDimensionsOfTheirUnits) {
  ReadUnitsText(
      "x 5\r\n"            // before any group: skipped
      "$Odd (L^2/T^2-M)\n"
      "a 1\n"
      "  $Twelve (L^12)\n"
      "b 2\n"
      "$Plain\n"
      "}c 3\n"             // skipped
      "c 3\n"
      "#$ 7\n"
      "#$x 8\n");
  ASSERT_EQ(UnitsList.size(), 5u);
  EXPECT_EQ(UnitsList[0].Group.str(), "Odd ");
  EXPECT_EQ(UnitsList[0].Dims[1], 2);
  EXPECT_EQ(UnitsList[0].Dims[3], -2);
  EXPECT_EQ(UnitsList[0].Dims[2], -1);
  EXPECT_EQ(UnitsList[1].Dims[1], 1);
  EXPECT_EQ(UnitsList[2].Group.str(), "Plain");
  EXPECT_EQ(UnitsList[2].Dims, UnitDims());
  EXPECT_EQ(UnitsList[3].Name.str(), "$");
  EXPECT_EQ(UnitsList[3].Factor, 7);
  EXPECT_EQ(UnitsList[4].Name.str(), "$x");
  EXPECT_TRUE(ui_.texts.empty());
}

TEST_F(UnitsTextTest, ABadLineIsShownAndEndsTheLoad) {
  // The units loaded before stay as they were.
  ReadUnitsText("$Old (L)\nold 2\n");
  ReadUnitsText("$Length (L)\nm 1\nft\t0.3048\nin 0.0254\n");
  // The good line "m 1" ahead of the bad one is dropped as well: a text is taken whole or not at
  // all. The tab after ft is what makes its line bad, as only a blank parts name and factor.
  ASSERT_EQ(UnitsList.size(), 1u);
  EXPECT_EQ(UnitsList[0].Name.str(), "old");
  ASSERT_EQ(ui_.texts.size(), 1u);
  EXPECT_EQ(ui_.texts[0], "Improper format in Conversions files for ft\t0.3048.");
  // The failure is reported through the user interface alone and leaves no pending error that
  // would block later calls.
  EXPECT_EQ(ErrorNo, 0);

  ui_.texts.clear();
  ReadUnitsText("$Length (L)\nm 1\nft 0,3048\nin 0.0254\n");
  ASSERT_EQ(UnitsList.size(), 1u);
  EXPECT_EQ(UnitsList[0].Name.str(), "old");
  ASSERT_EQ(ui_.texts.size(), 1u);
  EXPECT_NE(ui_.texts[0].find("0,3048 can not be converted into a number"), std::string::npos);
  EXPECT_NE(ui_.texts[0].find("ft 0,3048"), std::string::npos);

  // With the decimal comma both marks load.
  ui_.texts.clear();
  SetDecimalSeparator(',');
  ReadUnitsText("$Length (L)\nm 1\nft 0,3048\nin 0.0254\n");
  ASSERT_EQ(UnitsList.size(), 3u);
  EXPECT_EQ(UnitsList[1].Factor, 0.3048L);
  EXPECT_EQ(UnitsList[2].Factor, 0.0254L);
  EXPECT_TRUE(ui_.texts.empty());
}

TEST_F(UnitsTextTest, LoadingFromAFolderWithoutTheFileKeepsTheList) {
  TempFolder dir;
  dir.Write("with/UNITS.TXT", "$Length (L)\nm 1\nft 0.3048\n");
  dir.MakeFolder("without");
  LoadUnitsFile(dir.Path("with"));
  ASSERT_EQ(UnitsList.size(), 2u);
  LoadUnitsFile(dir.Path("without"));
  EXPECT_EQ(UnitsList.size(), 2u);
  // A second load replaces the list.
  LoadUnitsFile(dir.Path("with"));
  EXPECT_EQ(UnitsList.size(), 2u);
}

// KGS finds kg, while INCHES finds nothing. Names with two meanings depend on the direction: G is
// 0.001 from the head and 1E-4 from the tail.
TEST_F(ShippedUnits, FindUnitLooksNamesUpFromEitherEnd) {
  struct Case {
    const char* name;
    Boolean fromTail;
    Extended factor;
    Integer error;
  };
  const Case cases[] = {
      {"KGS", false, 1, 0},         {"INCHES", false, 1, 346},   {"(M)", false, 1, 0},
      {"DIM", false, 1, 0},         {"", false, 1, 0},           {"G", false, 0.001L, 0},
      {"G", true, 1E-4L, 0},        {"TON", false, 907.18474L, 0}, {"TON", true, 3516.85284206666666667L, 0},
      {"A*B", false, 1, 347},       {" FT ", false, 0.3048L, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearErrorState();
    SearchFromTail = c.fromTail;
    UnitDims d;
    // A stale exponent, so that the check below can see a failed lookup clear the dimensions.
    d[1] = 9;
    EXPECT_EQ(FindUnit(c.name, d), c.factor);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.error != 0) {
      EXPECT_EQ(ErrorHelpContext, 182);
      EXPECT_EQ(d, UnitDims());
    }
  }
  ClearErrorState();
  SearchFromTail = false;
  // The temporary lives until the end of this statement, long enough for the reference passed to
  // the call.
  FindUnit("INCHES", *std::make_unique<UnitDims>());
  EXPECT_EQ(GetMessageText(ErrorNo),
            "INCHES is not a recognized unit.  If you wish, you can add this unit definition to the Units file.");
}

// With one entry the first and the last unit are the same, the edge case for a search that may
// begin at either end.
TEST_F(UnitsTextTest, ASingleUnitIsFoundFromBothEnds) {
  ReadUnitsText("$Length (L)\nm 1\n");
  for (Boolean tail : {false, true}) {
    SearchFromTail = tail;
    UnitDims d;
    FindUnit("M", d);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(d[1], 1);
  }
}

TEST_F(ShippedUnits, BinaryListReadsBackByteForByte) {
  BinaryWriter w;
  WriteUnitsListImage(w);
  const std::string image = w.AsString();
  // The image is a two-byte count followed by records of one fixed size, so its length follows
  // from the number of units alone.
  ASSERT_EQ(image.size(), 2 + 230 * UnitRecordSize);
  // The first record: "m", factor 1, L 1, group "Length ", links 2 and 0.
  BinaryReader r(image);
  EXPECT_EQ(r.ReadSmallInt(), 230);
  EXPECT_EQ(r.ReadShortString(40), "m");
  EXPECT_EQ(r.ReadExtended(), 1);
  EXPECT_EQ(r.ReadExtended(), 1);
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(r.ReadExtended(), 0);
  EXPECT_EQ(r.ReadShortString(40), "Length ");
  EXPECT_EQ(r.ReadInteger(), 2);
  EXPECT_EQ(r.ReadInteger(), 0);

  const std::vector<UnitDefRec> before = UnitsList;
  std::vector<Byte> bytes(image.begin(), image.end());
  // Seven foreign bytes in front prove that the reader starts at the offset it is given and not at
  // the beginning of the data.
  bytes.insert(bytes.begin(), 7, 0xEE);
  ASSERT_TRUE(ReadUnitsListImage(bytes, 7));  // the list is replaced, not appended to
  ASSERT_EQ(UnitsList.size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(UnitsList[k].Name.str(), before[k].Name.str());
    EXPECT_EQ(UnitsList[k].Factor, before[k].Factor);
    EXPECT_EQ(UnitsList[k].Dims, before[k].Dims);
    EXPECT_EQ(UnitsList[k].Group.str(), before[k].Group.str());
  }
  BinaryWriter again;
  WriteUnitsListImage(again);
  EXPECT_EQ(again.AsString(), image);
}

TEST_F(ShippedUnits, ABinaryCountTheDataCannotHoldAddsNoUnit) {
  BinaryWriter w;
  WriteUnitsListImage(w);
  std::string image = w.AsString();
  // The image holds 230 records, so 231 is one too many, -1 is no count, and 32767 is the largest
  // a SmallInt can state. The count is stored low byte first: 231 becomes E7 00.
  for (SmallInt count : {SmallInt(231), SmallInt(-1), SmallInt(32767)}) {
    SCOPED_TRACE(count);
    std::vector<Byte> bytes(image.begin(), image.end());
    bytes[0] = static_cast<Byte>(count & 0xFF);
    bytes[1] = static_cast<Byte>((count >> 8) & 0xFF);
    // Reloads the list so that it is full before the read; the emptiness checked below is then the
    // work of the failed read.
    LoadShippedUnits();
    EXPECT_FALSE(ReadUnitsListImage(bytes, 0));
    EXPECT_TRUE(UnitsList.empty());
  }
  // One byte is too short even for the count.
  EXPECT_FALSE(ReadUnitsListImage(std::vector<Byte>{1}, 0));
}

}  // namespace

namespace {

TEST_F(ShippedUnits, ADistributableProgramReadsItsOwnCopyOfTheList) {
  BinaryWriter w;
  WriteUnitsListImage(w);
  const std::string image = w.AsString();
  TempFolder dir;
  // The image sits between 5000 filler bytes and a tail, so the reader must go by the stored
  // position and must stop after the last record.
  const std::string program = dir.Write("program", std::string(5000, 'x') + image + "tail");
  // The settings image is global, so it is kept here and put back at the end of the test.
  const std::vector<Byte> heldSettings = DistributableSettingsImage;
  DistributableSettingsImage.assign(DistributableSettingsSize, 0);
  BinaryWriter pos;
  pos.WriteInteger(5000);
  const std::string p = pos.AsString();
  // The position is stored as an Integer at a fixed offset within the settings; the remaining
  // settings stay zero.
  std::copy(p.begin(), p.end(), DistributableSettingsImage.begin() + DistributableUnitsPosOffset);

  FreeUnitsList();
  ReadBinaryUnitsList(program);
  EXPECT_EQ(UnitsList.size(), 230u);
  ReadBinaryUnitsList(program);  // a second load replaces the list
  EXPECT_EQ(UnitsList.size(), 230u);

  // A position past the end: the alert sound, the list as it was.
  RecordingUi ui;
  ScopedUiHost host{ui};
  BinaryWriter far;
  far.WriteInteger(1 << 30);
  const std::string f = far.AsString();
  std::copy(f.begin(), f.end(), DistributableSettingsImage.begin() + DistributableUnitsPosOffset);
  ReadBinaryUnitsList(program);
  EXPECT_EQ(UnitsList.size(), 230u);
  // The alert may arrive as a beep or as a played sound; exactly one of the two is accepted.
  EXPECT_EQ(ui.beeps + Integer(ui.played.size()), 1);
  DistributableSettingsImage = heldSettings;
}

// Bytes that are no units text, and factors that are no factors, are refused
// with the reader's messages; the list stays as it was.
TEST_F(UnitsTextTest, FilesThatAreNoUnitsTextAreRefused) {
  ReadUnitsText("$Old (L)\nold 2\n");
  // The random bytes contain a zero byte, so their length of 14 is given explicitly; a plain
  // literal would end at that byte.
  const struct {
    const char* what;
    std::string text;
    const char* shown;
  } cases[] = {
      {"random bytes", std::string("\x8f\x03Zq\x00\xff$k\x01 9\n\x7f\x10", 14), "Improper format in Conversions files for "},
      {"a control character in a unit line", "$Length (L)\nm 1\nft\x02 0.3048\n", "Improper format in Conversions files for ft"},
      {"text without a unit", "just some words\nand more\n", "Improper format in Conversions files for just some words."},
      {"a zero factor", "$Length (L)\nm 0\n", "0 can not be converted into a number"},
      {"an endless factor", "$Length (L)\nm 1e99999\n", "1e99999 can not be converted into a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.texts.clear();
    ReadUnitsText(c.text);
    ASSERT_EQ(ui_.texts.size(), 1u);
    EXPECT_NE(ui_.texts[0].find(c.shown), std::string::npos) << ui_.texts[0];
    ASSERT_EQ(UnitsList.size(), 1u);
    EXPECT_EQ(UnitsList[0].Name.str(), "old");
  }
}

TEST_F(UnitsTextTest, LfCrLfAndCrLineEndsReadAlike) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    ui_.texts.clear();
    const std::string e = end;
    // The doubled line end makes an empty line, which has to be skipped without a message. Each
    // pass expects three units because a load replaces those of the pass before.
    ReadUnitsText("$Length (L)" + e + "m 1" + e + e + "ft 0.3048" + e + "$Mass (M)" + e + "kg 1" + e);
    EXPECT_TRUE(ui_.texts.empty());
    ASSERT_EQ(UnitsList.size(), 3u);
    EXPECT_EQ(UnitsList[1].Factor, 0.3048L);
    EXPECT_EQ(UnitsList[2].Group.str(), "Mass ");
    EXPECT_EQ(UnitsList[2].Dims[2], 1);
  }
}

}  // namespace
