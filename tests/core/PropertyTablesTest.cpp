/*
 * Checks the tables of property functions and substances that BuildPropertyTables fills, and the
 * calls that extend or search them. The tables, their counts and the error state are globals, so
 * the fixture points the folder globals at a temporary tree and clears the error state around each
 * test. A test of the scan writes its files first, since the build reads the user folders; a test
 * of AddSubstanceFile builds first and then hands over a file by path. Shown messages land in the
 * recording host, cache clearing in a list. The NASA tests need no build, because the search reads
 * NASA.DAT under the program folder itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/PropertyTables.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Substance numbers passed to the cache hook, in call order. The list outlives the fixture, so
// SetUp empties it.
std::vector<Integer> gClearedCaches;
void RecordCacheClear(Integer n) { gClearedCaches.push_back(n); }

// What the preference hook answers. A test must set it before BuildPropertyTables, as the scan
// asks for the folder during the build.
std::string gPreferred;
std::string PreferredFolder() { return gPreferred; }

// A program folder and a working folder of their own, with an empty user library.
class PropertyTablesTest : public ::testing::Test {
 protected:
  // Saves the folder globals before replacing them, so that TearDown can put them back for tests
  // that use the real ones.
  void SetUp() override {
    savedProgram_ = ProgramFolder;
    savedWorking_ = WorkingFolder;
    ProgramFolder = root_ + "/program";
    WorkingFolder = root_ + "/work";
    fs::create_directories(ProgramFolder);
    fs::create_directories(WorkingFolder + "/USERLIB");
    gClearedCaches.clear();
    gPreferred.clear();
    ClearSubstanceCaches = RecordCacheClear;
    UserLibraryPreferenceFolder = PreferredFolder;
    ClearErrorState();
  }
  // Runs before the members are destroyed, so no hook or folder global still refers to this test
  // once the temporary tree goes.
  void TearDown() override {
    ClearSubstanceCaches = nullptr;
    UserLibraryPreferenceFolder = nullptr;
    ProgramFolder = savedProgram_;
    WorkingFolder = savedWorking_;
    ClearErrorState();
  }

  std::string UserLib() const { return WorkingFolder + "/USERLIB"; }

  // The order of these members matters: root_ is initialised from temp_, and installHost_ refers
  // to host_, so it must be declared after it and destroyed before it.
  TempFolder temp_{"zov-proptables-"};
  const std::string root_ = temp_.Root();
  std::string savedProgram_, savedWorking_;
  RecordingUi host_;
  ScopedUiHost installHost_{host_};
};

// One expected row of PropertyFunctions. The string flags holds six digits, the first for
// Flags[1].
struct FunctionRow {
  int no;
  const char* name;
  int input, help, code, sub;
  const char* result;
  const char* flags;
};

TEST_F(PropertyTablesTest, PropertyFunctionsColumnByColumn) {
  BuildPropertyTables();
  // Functions are numbered from 1 and slot 0 stays null. The loop below asserts instead of
  // expecting, because the later steps dereference every entry.
  EXPECT_EQ(PropertyFunctions[0], nullptr);
  for (int i = 1; i <= NPropertyFunctions; ++i) ASSERT_NE(PropertyFunctions[i], nullptr) << i;

  const FunctionRow rows[] = {
      {1, "MolarMass", 0, 180, 217, 1, "MW@", "110011"},
      {2, "Temperature", 2, 140, 209, 0, "T@", "110110"},
      {4, "Density", 2, 142, 214, 2, "rho@", "111111"},
      {9, "Quality", 2, 137, 215, 0, "x@", "100000"},
      {15, "HumRat", 3, 134, 221, 0, "omega@", "000100"},
      {20, "isIdealGas", 0, 327, 217, 5, "IDEAL@", "000000"},
      {23, "SurfaceTension", -1, 333, 216, 6, "sigma@", "100001"},
      {31, "T_sat", -2, 458, 218, 1, "T_sat@", "100000"},
      {36, "Phase$", -2, 158, 216, 11, "P$@", "100001"},
      {38, "CompressibilityFactor", 2, 158, 216, 12, "Z@", "110110"},
      {42, "TotalThermalExp", 1, 644, 223, 4, "", "000001"},
      {49, "Enthalpy_vaporization", 1, 640, 223, 10, "DELTAh_vap@", "100001"},
      {50, "MolarMass_soln", 1, 653, 223, 11, "MW@", "001000"},
      {51, "IsentropicExponent", 1, 654, 216, 13, "K_s@", "110010"},
  };
  for (const FunctionRow& r : rows) {
    SCOPED_TRACE(r.no);
    const PropertyFunctionRec& f = *PropertyFunctions[r.no];
    EXPECT_EQ(f.Name, r.name);
    EXPECT_EQ(f.InputCode, r.input);
    EXPECT_EQ(f.HelpID, r.help);
    EXPECT_EQ(f.Code, r.code);
    EXPECT_EQ(f.SubCode, r.sub);
    EXPECT_EQ(f.ResultTemplate, r.result);
    std::string flags;
    // Digit k-1 of the string stands for Flags[k], so "110011" means that flags 1, 2, 5 and 6 are
    // set and 3 and 4 are not.
    for (int k = 1; k <= 6; ++k) flags += f.Flags[k] ? '1' : '0';
    EXPECT_EQ(flags, r.flags);
  }
  EXPECT_EQ(PropertyFunctions[51]->UCName, "ISENTROPICEXPONENT");
  EXPECT_EQ(PropertyFunctions[34]->UCName, "EK_LJ");

  // Every code is a property-function code, and no two functions share a slot.
  std::vector<std::pair<int, int>> slots;
  for (int i = 1; i <= NPropertyFunctions; ++i) {
    const PropertyFunctionRec& f = *PropertyFunctions[i];
    EXPECT_GE(f.Code, 209) << i;
    EXPECT_LE(f.Code, 223) << i;
    slots.emplace_back(f.Code, f.SubCode);
  }
  // Sorting puts equal pairs next to each other, so one pass of adjacent_find detects any repeat.
  // Phase$ (216, 11) and CompressibilityFactor (216, 12) share a code but not a slot.
  std::sort(slots.begin(), slots.end());
  EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end());
}

struct SubstanceRow {
  int no;
  const char* name;
  int kind, help;
  const char* description;
};

TEST_F(PropertyTablesTest, BuiltInSubstances) {
  BuildPropertyTables();
  // The count leaves out entry 0, DEFER: the built-in substances are 1 to 141, and the first one
  // added becomes 142.
  EXPECT_EQ(NSubstances, 141);
  // The table has its full size from the start, with valid indexes 0 to MaxSubstances - 1.
  EXPECT_EQ(SubstanceTable.size(), std::size_t(MaxSubstances));
  const SubstanceRow rows[] = {
      {0, "DEFER", 0, 0, ""},
      {1, "Air", 1, 261, ""},
      {2, "AirH2O", 3, 262, ""},
      {17, "R123", -2, 279, ""},
      {26, "Steam", 2, 295, ""},
      {56, "Steam_IAPWS", -2, 331, ""},
      {103, "CH3OH", 1, 0, ""},
      {112, "EG", 102, 612, "Ethylene Glycol-Water"},
      {118, "K2CO3", 102, 612, "Potassium Carbonate-Water"},
      {120, "MgCl2", 102, 0, "Magnesium Chloride-Water"},
      {124, "LiCl", 102, 612, "Lithium Chloride-Water"},
      {125, "Benzene", -2, 613, ""},
      {135, "dimethylcarbonate", -2, 636, ""},
      {141, "isobutene", -2, 661, ""},
  };
  for (const SubstanceRow& r : rows) {
    SCOPED_TRACE(r.no);
    const SubstanceRec& s = SubstanceTable[r.no];
    EXPECT_EQ(s.Name, r.name);
    EXPECT_EQ(s.Kind, r.kind);
    EXPECT_EQ(s.HelpID, r.help);
    EXPECT_EQ(s.Description, r.description);
    EXPECT_TRUE(s.FileName.empty());
    EXPECT_EQ(s.ReferenceState, 0);
    EXPECT_FALSE(s.InUse);
  }
  EXPECT_EQ(SubstanceTable[141].UCName, "ISOBUTENE");
  EXPECT_EQ(SubstanceTable[35].UCName, "N-PENTANE");
  // Lookup ignores case. A name not found gives -1 rather than 0, which is the index of DEFER.
  EXPECT_EQ(FindSubstance("r134A"), 47);
  EXPECT_EQ(FindSubstance("Unobtainium"), -1);
  // Brines are exactly 112..124.
  for (int i = 1; i <= 141; ++i) EXPECT_EQ(SubstanceTable[i].Kind == 102, i >= 112 && i <= 124) << i;
}

TEST_F(PropertyTablesTest, SortPositionsFollowUpperCaseNames) {
  WriteFileText(UserLib() + "/zz.qxv", "AAAFluid\n");
  BuildPropertyTables();
  ASSERT_EQ(NSubstances, 142);
  // The inverse of SortPos: byPos[p] is the substance at position p. A 0 means that nobody has
  // claimed the position yet, which works because substances start at 1.
  std::vector<Integer> byPos(NSubstances + 1, 0);
  for (int i = 1; i <= NSubstances; ++i) {
    Integer p = SubstanceTable[i].SortPos;
    // These two assert because p is used as an index right after.
    ASSERT_GE(p, 1);
    ASSERT_LE(p, NSubstances);
    EXPECT_EQ(byPos[p], 0) << "position " << p << " given twice";
    byPos[p] = i;
  }
  // The comparison is strict, so it also shows that no two upper-case names are equal in this
  // table.
  for (int p = 2; p <= NSubstances; ++p)
    EXPECT_LT(SubstanceTable[byPos[p - 1]].UCName.view(), SubstanceTable[byPos[p]].UCName.view());
  EXPECT_EQ(SubstanceTable[142].SortPos, 1);  // "AAAFLUID" sorts first
  EXPECT_EQ(SubstanceTable[1].SortPos, 3);    // after "AAAFLUID" and "ACETONE"
}

TEST_F(PropertyTablesTest, UserLibraryFilesAreAddedAtBuild) {
  // Leading comment lines are skipped and the name is the first line after them, without its
  // carriage return. The upper-case extension must match too.
  WriteFileText(UserLib() + "/b.QXV", "// my fluid\r\n// second comment\r\nMyFluid\r\n1.0\r\n");
  // The text after the bar goes to SubstanceDescriptions and does not become part of the name.
  WriteFileText(UserLib() + "/a.idg", "MyGas|An ideal gas of my own\n3 4 5\n");
  // Has neither of the two extensions, so it must not be counted among the additions.
  WriteFileText(UserLib() + "/notes.txt", "NotASubstance\n");
  WriteFileText(UserLib() + "/qxv Property Files/c.qxv", "SubFluid\n");
  gPreferred = root_ + "/pref";
  WriteFileText(gPreferred + "/p.qxv", "PrefFluid\n");

  BuildPropertyTables();

  // 141 built-in substances and four files: p.qxv, b.QXV, a.idg and c.qxv.
  ASSERT_EQ(NSubstances, 145);
  EXPECT_TRUE(host_.texts.empty());
  // The preference folder first, then USERLIB (*.QXV before *.IDG), then its subfolder.
  const char* names[] = {"PrefFluid", "MyFluid", "MyGas", "SubFluid"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(SubstanceTable[142 + k].Name, names[k]);

  const SubstanceRec& fluid = SubstanceTable[143];
  EXPECT_EQ(fluid.UCName, "MYFLUID");
  // The extension decides the kind: 2 for a .qxv file, 1 for an .idg file.
  EXPECT_EQ(fluid.Kind, 2);
  EXPECT_EQ(fluid.HelpID, 0);
  EXPECT_EQ(fluid.FileName, UserLib() + "/b.QXV");

  const SubstanceRec& gas = SubstanceTable[144];
  EXPECT_EQ(gas.Kind, 1);
  // A substance with a description has a negative HelpID, where MyFluid, without one, has 0.
  EXPECT_EQ(gas.HelpID, -1);
  ASSERT_EQ(SubstanceDescriptions.size(), 1u);
  EXPECT_EQ(SubstanceDescriptions[0], "An ideal gas of my own");
  EXPECT_EQ(FindSubstance("mygas"), 144);

  // The hook is called once for each added substance with its new number, and not for the built-in
  // ones.
  EXPECT_EQ(gClearedCaches, (std::vector<Integer>{142, 143, 144, 145}));
}

TEST_F(PropertyTablesTest, MissingPreferenceFolderDoesNotHideTheUserLibrary) {
  // This folder is never created. The scan must pass over it and still reach USERLIB.
  gPreferred = root_ + "/gone";
  WriteFileText(UserLib() + "/a.qxv", "Fluid1\n");
  BuildPropertyTables();
  EXPECT_EQ(NSubstances, 142);
}

TEST_F(PropertyTablesTest, CtrlHeldSkipsUserFilesButKeepsRoom) {
  WriteFileText(UserLib() + "/a.qxv", "Fluid1\n");
  host_.ctrl = true;
  BuildPropertyTables();
  EXPECT_EQ(NSubstances, 141);
  EXPECT_EQ(ScanUserPropertyFiles(false), 1);  // counting ignores Ctrl
  host_.ctrl = false;
  // With Ctrl released the same file can still be added by hand and takes the next number, 142.
  EXPECT_EQ(AddSubstanceFile(UserLib() + "/a.qxv"), 142);
}

TEST_F(PropertyTablesTest, DuplicateFileIsRejectedWith651) {
  BuildPropertyTables();
  // Lies outside USERLIB and is written after the build, so only the direct call below reads it.
  WriteFileText(root_ + "/dup.qxv", "// header\nr134A\n");
  EXPECT_EQ(AddSubstanceFile(root_ + "/dup.qxv"), 0);
  EXPECT_EQ(ErrorNo, 651);
  // The message argument carries the name as the file spells it.
  EXPECT_EQ(ErrorArgs[1], "r134A");
  EXPECT_EQ(NSubstances, 141);
  EXPECT_TRUE(SubstanceTable[142].FileName.empty());
  // A rejected file leaves the table as it was, so there is no cache to clear.
  EXPECT_TRUE(gClearedCaches.empty());

  // The whole first line is compared: a name with a description is not a duplicate.
  ClearErrorState();
  WriteFileText(root_ + "/described.qxv", "R134a|Another R134a\n");
  EXPECT_EQ(AddSubstanceFile(root_ + "/described.qxv"), 142);
  EXPECT_EQ(ErrorNo, 0);
  // The part before the bar still becomes the name, so this entry has the upper-case name of a
  // built-in one.
  EXPECT_EQ(SubstanceTable[142].UCName, "R134A");
  EXPECT_EQ(SubstanceTable[142].HelpID, -1);

  // A second file of an added name is a duplicate too.
  WriteFileText(root_ + "/again.idg", "MYGAS\n");
  // Differs from the file before only in the case of its name and extension, and is still a
  // duplicate.
  WriteFileText(root_ + "/again2.IDG", "mygas\n");
  EXPECT_EQ(AddSubstanceFile(root_ + "/again.idg"), 143);
  EXPECT_EQ(AddSubstanceFile(root_ + "/again2.IDG"), 0);
  EXPECT_EQ(ErrorNo, 651);
  EXPECT_EQ(NSubstances, 143);
}

TEST_F(PropertyTablesTest, ScanShowsAnErrorOnceAndGoesOnWithTheNextPattern) {
  // b.qxv duplicates Air and stops the *.QXV pattern before c.qxv; the *.IDG
  // pattern is read afresh.
  WriteFileText(UserLib() + "/a.qxv", "FluidA\n");
  WriteFileText(UserLib() + "/b.qxv", "AIR\n");
  WriteFileText(UserLib() + "/c.qxv", "FluidC\n");
  WriteFileText(UserLib() + "/d.idg", "GasD\n");
  BuildPropertyTables();
  // 141 built-in substances, then FluidA and GasD. FluidC is missing because the error ended its
  // pattern.
  EXPECT_EQ(NSubstances, 143);
  EXPECT_EQ(SubstanceTable[142].Name, "FluidA");
  EXPECT_EQ(SubstanceTable[143].Name, "GasD");
  ASSERT_EQ(host_.texts.size(), 1u);
  EXPECT_NE(host_.texts[0].find("AIR"), std::string::npos) << host_.texts[0];
  // The scan clears the error once it has been shown, so the caller does not meet it again.
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(PropertyTablesTest, UnreadableFileGives355) {
  BuildPropertyTables();
  const std::string missing = root_ + "/missing.qxv";
  EXPECT_EQ(AddSubstanceFile(missing), 0);
  EXPECT_EQ(ErrorNo, 355);
  EXPECT_EQ(ErrorArgs[1], "2");
  EXPECT_EQ(ErrorArgs[2], missing);
  EXPECT_EQ(NSubstances, 141);
}

TEST_F(PropertyTablesTest, TableFullGives375WithoutWritingPastIt) {
  BuildPropertyTables();
  WriteFileText(root_ + "/extra.qxv", "Extra\n");
  // Fills the free entries 142 to 999. Each call must return the very index the loop expects.
  for (Integer n = 142; n < MaxSubstances; ++n) {
    ASSERT_EQ(AddNASASubstance("GAS" + std::to_string(n), n), n);
  }
  EXPECT_EQ(NSubstances, MaxSubstances - 1);
  EXPECT_EQ(SubstanceTable[999].Kind, SubstanceNASAGas);
  // The second argument of AddNASASubstance ends up in HelpID.
  EXPECT_EQ(SubstanceTable[999].HelpID, 999);

  EXPECT_EQ(AddSubstanceFile(root_ + "/extra.qxv"), 0);
  EXPECT_EQ(ErrorNo, 375);
  EXPECT_EQ(ErrorArgs[1], "1000");
  // Cleared so that the 375 below can only come from AddNASASubstance.
  ClearErrorState();
  EXPECT_EQ(AddNASASubstance("ONEMORE", 5), 0);
  EXPECT_EQ(ErrorNo, 375);
  EXPECT_EQ(NSubstances, MaxSubstances - 1);
  EXPECT_EQ(SubstanceTable.size(), std::size_t(MaxSubstances));
}

// NASA.DAT: records of 497 bytes, each beginning with a name of at most 30
// characters (length byte first).
class PropertyTablesNASATest : public PropertyTablesTest {
 protected:
  void WriteNASA(const std::vector<std::string>& names, std::size_t extraBytes = 0) {
    std::string data;
    for (const std::string& n : names) {
      // The record is filled with a nonzero byte, so a reader that goes past the length byte picks
      // up garbage after the name.
      std::string rec(NASARecordSize, '\x55');
      rec[0] = char(n.size());
      // Replaces as many bytes as it inserts, which keeps the record at its full size.
      rec.replace(1, n.size(), n);
      data += rec;
    }
    data += std::string(extraBytes, 'Z');
    WriteFileText(ProgramFolder + "/USERLIB/ZOV_SYSTEM/NASA.DAT", data);
  }
};

TEST_F(PropertyTablesNASATest, FindsNamesWithoutRegardToCase) {
  EXPECT_EQ(FindNASASubstance("CO2"), 0);  // no file: nothing found, no error
  EXPECT_EQ(ErrorNo, 0);

  WriteNASA({"Ar", "CO2", "C2H5OH(L)", "H2O"}, 100);  // a trailing partial record
  // The result is the record's position counted from 1. "CO" must give 0 although "CO2" begins
  // with it: the whole name has to match.
  const std::pair<const char*, Integer> cases[] = {
      {"co2", 2}, {"AR", 1}, {"c2h5oh(l)", 3}, {"H2O", 4}, {"CO", 0}, {"", 0}, {"XE", 0}};
  for (auto& [name, no] : cases) EXPECT_EQ(FindNASASubstance(name), no) << name;
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(ErrorText.empty());
}

TEST_F(PropertyTablesNASATest, MatchBeyondRecord1262GivesZero) {
  std::vector<std::string> names;
  for (int i = 1; i <= 1263; ++i) names.push_back("G" + std::to_string(i));
  WriteNASA(names);
  EXPECT_EQ(FindNASASubstance("G1"), 1);
  EXPECT_EQ(FindNASASubstance("g1262"), 1262);
  // The record is in the file, but its number is above the limit, so it counts as not found and
  // sets no error.
  EXPECT_EQ(FindNASASubstance("G1263"), 0);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
