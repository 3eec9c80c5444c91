// The solid and liquid tables: the text tables, their conversion into table
// files through the table-file writer, and the shipped incompressible folder.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "frontend/libraries/SolidLiquidText.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Both folders are fixed by macros when the test is built: the text tables come from the source
// tree, the converted ones from the data tree.
const std::string SourceFolder = std::string(ZOV_SOURCE_DIR) + "/scripts/data/solids-liquids";
const std::string ShippedFolder = std::string(ZOV_DATA_DIR) + "/USERLIB/ZOV_System/Incompressible";

// A table file read by the lookup-file reader.
class ReadTable {
 public:
  // The error state is cleared before the read, so that error holds the outcome of this read
  // alone, and again after it, so that a failed read does not leak into the test's own checks of
  // ErrorNo.
  explicit ReadTable(const std::string& native) {
    ClearErrorState();
    h_ = new LookupFileRec;
    ReadLookupFile(h_, nullptr, NameFromNative(native), 0);
    error = ErrorNo;
    ClearErrorState();
  }
  // The columns hang off the record, so they are freed while the record still exists and the
  // record goes last.
  ~ReadTable() {
    if (!h_) return;
    FreeLookupColumns(h_);
    delete h_;
  }
  // The destructor frees the record, so a copy would free it a second time; copying is therefore
  // ruled out.
  ReadTable(const ReadTable&) = delete;
  ReadTable& operator=(const ReadTable&) = delete;

  // Walks the linked columns and returns null when the name is absent. The pointer belongs to the
  // record and is good only as long as this ReadTable lives.
  const ColumnDataRec* Column(const std::string& name) const {
    for (const ColumnDataRec* c = h_ ? h_->FirstColumnData : nullptr; c; c = c->next)
      if (c->theColumnName.str() == name) return c;
    return nullptr;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ColumnDataRec* c = h_ ? h_->FirstColumnData : nullptr; c; c = c->next)
      names.push_back(c->theColumnName.str());
    return names;
  }
  // A string cell stores the number of its text in the string pool, so the number is looked up
  // there. Rows count from 1, and the caller must keep to that, since only the upper end is
  // checked. A missing column, a column of numbers, a row past the end and an unset cell give an
  // empty string.
  std::string Text(const std::string& column, std::size_t row) const {
    const ColumnDataRec* c = Column(column);
    if (!c || !c->isStrVar || row > c->theData.size() || c->theData[row - 1] == NotSetValue) return {};
    return PooledString(static_cast<Integer>(c->theData[row - 1]));
  }
  Integer Rows() const { return h_ ? h_->NRows : 0; }
  std::string Description() const { return h_ ? h_->Description.str() : std::string(); }
  Integer error = 0;

 private:
  LookupFileRec* h_ = nullptr;
};

// Paths are kept relative to the root and sorted by the set, so two trees in different places
// compare with a plain ==. Folders are left out, which means that an empty folder makes no
// difference.
std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

class SolidLiquidTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    // ProgramVersion is global; its value is held here and put back in TearDown, so that tests of
    // other fixtures see what they saw before.
    heldVersion_ = ProgramVersion.str();
    ProgramVersion = "9.341";  // as the start-up sets it
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeAllModelRecords();
    ProgramVersion = heldVersion_;
    ClearErrorState();
  }

  TempFolder temp{"zov-solids-"};
  std::string heldVersion_;
};

TEST_F(SolidLiquidTablesTest, ShippedFolderIsTheConversionOfTheTextTables) {
  // Run as the shipped files were made, in a process of its own: a string
  // cell's stored number is its text's place in the process's string pool,
  // which earlier tests of this process have filled.
  const char* tool = ZOV_SOLIDLIQUID_TOOL;
  const std::string target = temp.Root();
  // posix_spawn wants an array of non-const pointers ended by a null, hence the casts. The array
  // only points into SourceFolder and target, so both strings must outlive the call.
  char* const args[] = {const_cast<char*>(tool), const_cast<char*>(SourceFolder.c_str()),
                        const_cast<char*>(target.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno, so 0 is success.
  ASSERT_EQ(posix_spawn(&child, tool, nullptr, nullptr, args, environ), 0) << tool;
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit, so WIFEXITED is asked first; a tool
  // ended by a signal fails here too.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::set<std::string> built = FilesBelow(temp.Root()), shipped = FilesBelow(ShippedFolder);
  EXPECT_EQ(built, shipped);
  // Twenty table files and fluids.txt.
  EXPECT_EQ(built.size(), 21u);
  // The comparison sits inside EXPECT_TRUE so that a mismatch prints the file's name and not the
  // bytes of two whole files.
  for (const std::string& f : built)
    EXPECT_TRUE(ReadFileText(temp.Path(f)) == ReadFileText(fs::path(ShippedFolder) / f)) << f << " differs";
  // fluids.txt names every table file, in the list's order.
  std::string expected;
  // The size check keeps f.size() - 4 from wrapping below zero. A path such as METALS/Iron.LKT
  // contributes the line Iron.
  for (const std::string& f : built)
    if (f.size() > 4 && f.substr(f.size() - 4) == ".LKT") expected += fs::path(f).stem().string() + "\n";
  std::string listed = temp.Read("fluids.txt");
  std::vector<std::string> a, b;
  // Collects the text before each newline, so a last line without a newline would not be counted.
  for (std::size_t at = 0, nl; (nl = listed.find('\n', at)) != std::string::npos; at = nl + 1)
    a.push_back(listed.substr(at, nl - at));
  for (std::size_t at = 0, nl; (nl = expected.find('\n', at)) != std::string::npos; at = nl + 1)
    b.push_back(expected.substr(at, nl - at));
  // The count stands beside the set comparison because sets hide a name that is listed twice.
  EXPECT_EQ(a.size(), 20u);
  // The built files come sorted by path while the list has an order of its own, so the names are
  // compared as sets and the order is checked at its two ends only.
  EXPECT_EQ(std::set<std::string>(a.begin(), a.end()), std::set<std::string>(b.begin(), b.end()));
  EXPECT_EQ(a.front(), "Aluminum_6061_T6");
  EXPECT_EQ(a.back(), "Dodecane_Liquid");
}

TEST_F(SolidLiquidTablesTest, ShippedTablesHoldTheTextValues) {
  // Row counts from 1 and is the middle of the table, Rows / 2 + 1: 69 rows give 35 and 112 rows
  // give 57. Phase is the number expected in the third CONSTANTS row, 0 for the metals and 1 for
  // the liquids.
  struct Case {
    const char *Folder, *Name;
    Integer Rows;
    Extended FirstT, LastT;
    const char* Column;
    std::size_t Row;
    Extended Value, Phase;
  };
  // The values are compared exactly, so fractions carry the L suffix; a double literal such as
  // 0.1070885 would be rounded differently from the Extended read from the file.
  const Case cases[] = {
      {"METALS", "Aluminum_6061_T6", 69, 4, 300, "c", 35, 0.1070885L, 0},
      {"METALS", "Stainless_Steel_304", 69, 4, 300, "c", 35, 0.07265974L, 0},
      {"METALS", "Stainless_Steel_316", 69, 4, 300, "c", 35, 0.07327763L, 0},
      {"METALS", "Inconel_718", 69, 4, 300, "k", 35, 4.989022L, 0},
      {"METALS", "Copper_OFHC", 112, 4, 1358, "c", 57, 0.3470727L, 0},
      {"METALS", "Aluminum", 32, 200, 933.61L, "c", 17, 1.028589L, 0},
      {"METALS", "Iron", 67, 200, 1184, "c", 34, 0.7997705L, 0},
      {"METALS", "Nickel", 80, 200, 1728, "c", 41, 0.5181555L, 0},
      {"METALS", "Titanium", 41, 200, 1156, "c", 21, 0.610779L, 0},
      {"LIQUID METALS AND SALTS", "Sodium_Liquid", 22, 400, 2500, "rho", 12, 653, 1},
      {"LIQUID METALS AND SALTS", "Lead_Bismuth_Eutectic", 29, 400, 1100, "rho", 15, 10095.2L, 1},
      {"LIQUID METALS AND SALTS", "Solar_Salt", 62, 573.15L, 873.15L, "rho", 32, 1802.623L, 1},
      {"AQUEOUS SOLUTIONS", "Seawater_35", 49, 273.15L, 393.15L, "rho", 25, 1015.46L, 1},
      {"HEAT TRANSFER FLUIDS", "Therminol_66", 101, 273.15L, 653.15L, "rho", 51, 933.2306L, 1},
      {"HEAT TRANSFER FLUIDS", "Syltherm_800", 125, 233.15L, 671.15L, "rho", 63, 872.2052L, 1},
      {"HEAT TRANSFER FLUIDS", "Paratherm_NF", 93, 263.15L, 588.15L, "rho", 47, 839.8328L, 1},
      {"AQUEOUS SOLUTIONS", "EG_Water_50", 62, 238, 373.15L, "rho", 32, 1061.179L, 1},
      {"AQUEOUS SOLUTIONS", "PG_Water_50", 61, 241, 373.15L, "rho", 31, 1034.546L, 1},
      {"AQUEOUS SOLUTIONS", "Glycerol_Water_60", 39, 239, 313.15L, "rho", 20, 1162.526L, 1},
      {"ORGANIC LIQUIDS", "Dodecane_Liquid", 71, 263.6L, 485, "rho", 36, 719.2354L, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ReadTable t((fs::path(ShippedFolder) / c.Folder / (std::string(c.Name) + ".LKT")).string());
    ASSERT_EQ(t.error, 0);
    // Asserted, not just expected, because the row index used below relies on this count.
    ASSERT_EQ(t.Rows(), c.Rows);
    const ColumnDataRec* T = t.Column("T");
    const ColumnDataRec* p = t.Column(c.Column);
    const ColumnDataRec* k = t.Column("CONSTANTS");
    ASSERT_TRUE(T && p && k);
    EXPECT_EQ(T->theColumnUnits, "K");
    EXPECT_EQ(T->theData.front(), c.FirstT);
    EXPECT_EQ(T->theData.back(), c.LastT);
    EXPECT_EQ(p->theData[c.Row - 1], c.Value);
    EXPECT_EQ(k->theData[2], c.Phase);
    // The reference column stands between the properties and CONSTANTS.
    const std::vector<std::string> names = t.Names();
    // Guards names.size() - 2, which is unsigned and would wrap for a shorter list.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[names.size() - 2], "Reference");
    EXPECT_EQ(names.back(), "CONSTANTS");
    EXPECT_FALSE(t.Text("Reference", 1).empty());
    EXPECT_FALSE(t.Description().empty());
  }
  // Units, empty end cells and constants as the texts give them.
  const ReadTable cu(ShippedFolder + "/METALS/Copper_OFHC.LKT");
  EXPECT_EQ(cu.Description(), "Copper, oxygen-free (OFHC)");
  EXPECT_EQ(cu.Column("c")->theColumnUnits, "kJ/kg-K");
  EXPECT_EQ(cu.Column("CONSTANTS")->theColumnUnits, "rows 1-8");
  EXPECT_EQ(cu.Column("CONSTANTS")->theData[0], 63.546L);
  // A constant that the text leaves empty comes back as NotSetValue, not as 0.
  EXPECT_EQ(cu.Column("CONSTANTS")->theData[5], NotSetValue);
  // The table runs on to 1358 K for c, but k has no value there, so its last cell is unset.
  EXPECT_EQ(cu.Column("k")->theData.back(), NotSetValue);
  // The source of k, its second property, cut after its last whole clause.
  const std::string k = cu.Text("Reference", 3);
  EXPECT_EQ(k.substr(0, 3), "k: ");
  // Besides showing that the text nearly fills its cell, this keeps k.size() - 10 in range for the
  // check that follows.
  ASSERT_GT(k.size(), 200u);
  EXPECT_EQ(k.substr(k.size() - 10), ", 0.003207");
  // The notes follow the four property rows at once.
  EXPECT_EQ(cu.Text("Reference", 6).rfind("c of the NIST fit at 300 K", 0), 0u) << cu.Text("Reference", 6);
  const ReadTable sea(ShippedFolder + "/AQUEOUS SOLUTIONS/Seawater_35.LKT");
  EXPECT_EQ(sea.Column("Pv")->theData.front(), NotSetValue);
  // A property that the text does not give has no column at all, in contrast to Pv, which has a
  // column with an empty first cell.
  EXPECT_EQ(sea.Column("DELTAL\\L_293"), nullptr);
  const ReadTable al(ShippedFolder + "/METALS/Aluminum_6061_T6.LKT");
  EXPECT_EQ(al.Column("DELTAL\\L_293")->theColumnUnits, "-");
  EXPECT_EQ(al.Column("E")->theData.back(), NotSetValue);  // E ends at 290 K
}

TEST_F(SolidLiquidTablesTest, TextBecomesColumnsEmptyCellsAndReferences) {
  const std::string text =
      "# substance: Test metal\n"
      "# source: the general handbook\n"
      "# source: k: a conductivity paper\n"
      "# source: u and s integrated from 300 K\n"
      "# note: one note\n"
      "T [K]\tk [W/m-K]\tCONSTANTS [rows 1-8]\tu [kJ/kg]\ts\tE [GPa]\n"
      "300\t10\t50.5\t0\t0\t\n"
      "310\t\t\t1.5e1\t0.05\t\n"
      "320\t12\t0\t30\t\t\n";
  SolidLiquidText t;
  std::string error;
  ASSERT_TRUE(ParseSolidLiquidText(text, t, error)) << error;
  EXPECT_EQ(t.Description, "Test metal");
  // The columns keep the order of the header: T is 0, k is 1, CONSTANTS is 2, u is 3 and s is 4.
  ASSERT_EQ(t.Columns.size(), 5u);  // E has no value: no column
  EXPECT_EQ(t.Columns[1].Name, "k");
  EXPECT_EQ(t.Columns[1].Units, "W/m-K");
  // s has no bracket in the header, so its unit is empty and not an error.
  EXPECT_EQ(t.Columns[4].Units, "");
  EXPECT_EQ(t.Columns[1].Values[1], NotSetValue);
  // Written as 1.5e1 in the text.
  EXPECT_EQ(t.Columns[3].Values[1], 15);
  EXPECT_EQ(t.Columns[4].Values[2], NotSetValue);
  // Row 1 general; rows 2-4 the properties k, u, s in the written order; then the note.
  const std::vector<std::string> refs{"the general handbook", "k: a conductivity paper",
                                      "u and s integrated from 300 K", "u and s integrated from 300 K"};
  ASSERT_GE(t.References.size(), 3u);  // cut to the three rows of the table
  // The table has three rows, so the fourth reference, the one for s, and the note after it do not
  // fit.
  EXPECT_EQ(t.References, std::vector<std::string>(refs.begin(), refs.begin() + 3));

  const std::string file = temp.Path("Test.LKT");
  ASSERT_TRUE(WriteSolidLiquidTable(t, file, error)) << error;
  const ReadTable back(file);
  ASSERT_EQ(back.error, 0);
  // The writer moves CONSTANTS from its place in the text to the end and puts Reference just
  // before it.
  EXPECT_EQ(back.Names(), (std::vector<std::string>{"T", "k", "u", "s", "Reference", "CONSTANTS"}));
  EXPECT_EQ(back.Column("CONSTANTS")->theData[0], 50.5L);
  EXPECT_EQ(back.Column("k")->theData[1], NotSetValue);
  EXPECT_EQ(back.Text("Reference", 2), "k: a conductivity paper");
  EXPECT_EQ(back.Description(), "Test metal");
  // The writer borrows the Lookup store and leaves it as it found it.
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(ErrorNo, 0);
}

// Many sources of one property: each joins the property's row until the row
// is full, without copying the row for every source.
TEST_F(SolidLiquidTablesTest, ManySourcesOfOnePropertyFillOneRow) {
  // Each line adds the same short source for k, so the length of the joined cell can be worked out
  // by hand.
  std::string text;
  for (int i = 0; i < 60000; ++i) text += "# source: k: a\n";
  text += "T [K]\tk\n300\t1\n310\t2\n";
  SolidLiquidText t;
  std::string error;
  // The counter is global and may hold the work of earlier parses, so it starts from 0 here.
  SolidLiquidReferenceCharsJoined = 0;
  ASSERT_TRUE(ParseSolidLiquidText(text, t, error)) << error;
  // A cell's worth of sources (255 characters and the one that passes it),
  // not the 60000.
  EXPECT_LE(SolidLiquidReferenceCharsJoined, 255 + 2 * 7);
  ASSERT_EQ(t.References.size(), 2u);
  // There is no general source, and either of the two rows may hold the joined text.
  EXPECT_TRUE(t.References[0].rfind("k: a / k: a", 0) == 0 || t.References[1].rfind("k: a / k: a", 0) == 0);
  EXPECT_LE(t.References[1].size(), 255u);
}

TEST_F(SolidLiquidTablesTest, BadTextIsRefusedWithItsLine) {
  const std::string head = "# substance: x\nT [K]\tc [kJ/kg-K]\n";
  struct Case {
    std::string Text, Expected;
  };
  // Expected is a fragment of the message, with the line number where the fault has one. Names
  // that differ only in case, c and C, count as the same column. The number 1e5000 is refused
  // because even an 80-bit value ends near 1.2e4932.
  const Case cases[] = {
      {"", "no header"},
      {"# only comments\n", "no header"},
      {head, "no rows"},
      {"c [kJ/kg-K]\tT [K]\n1\t2\n", "line 1: the header must begin with the column T"},
      {"T [K]\n1\n", "line 1: the header must begin with the column T"},
      {"T [K]\tc [kJ\n1\t2\n", "line 1: the unit of \"c [kJ\" has no closing"},
      {"T [K]\tc\tC\n1\t2\t3\n", "line 1: the column \"C\" is named twice"},
      {"T [K]\t [x]\n1\t2\n", "line 1: a column has no name"},
      {"T [K]\tReference\n1\t2\n", "kept for the sources"},
      {"T [K]\tabcdefghijklmnopqrstuvwxyz1234 [K]\n1\t2\n", "longer than 30 characters"},
      {head + "300\t1\t2\n", "line 3: 3 fields for 2 columns"},
      {head + "300\n", "line 3: 1 fields for 2 columns"},
      {head + "300\t1,5\n", "line 3: \"1,5\" in column c is no number"},
      {head + "300\tnan\n", "is no number"},
      {head + "300\tinf\n", "is no number"},
      {head + "300\t1e5000\n", "is no number"},
      {head + "300\t+1\n", "is no number"},
      {head + "300\t1 2\n", "is no number"},
      {head + "\t1\n", "line 3: the temperature must be given"},
      {head + "-5\t1\n", "line 3: the temperature must be given and above 0 K"},
      {head + "300\t1\n300\t2\n", "line 4: the temperatures must rise"},
      {head + "300\t1\n290\t2\n", "line 4: the temperatures must rise"},
      {head + "300\t\n310\t\n", "no column holds a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SolidLiquidText t;
    // The marker shows that a refused text leaves the caller's table as it was.
    t.Description = "kept";
    std::string error;
    EXPECT_FALSE(ParseSolidLiquidText(c.Text, t, error));
    EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
    EXPECT_EQ(t.Description, "kept");
  }
  // Too many columns and rows.
  std::string wide = "T";
  // T comes on top of MaxSolidLiquidColumns others, one column more than the constant. The
  // numbered names keep the check for duplicate names from refusing the header first.
  for (std::size_t i = 0; i < MaxSolidLiquidColumns; ++i) wide += "\tp" + std::to_string(i);
  SolidLiquidText t;
  std::string error;
  EXPECT_FALSE(ParseSolidLiquidText(wide + "\n", t, error));
  EXPECT_NE(error.find("more than"), std::string::npos);
  std::string tall = "T\tc\n";
  // The temperatures start at 1 and rise by 1, so nothing but the number of rows can be refused.
  for (std::size_t i = 1; i <= MaxSolidLiquidRows + 1; ++i) tall += std::to_string(i) + "\t1\n";
  EXPECT_FALSE(ParseSolidLiquidText(tall, t, error));
  EXPECT_NE(error.find("more than 10000 rows"), std::string::npos);
}

TEST_F(SolidLiquidTablesTest, FilesFromOutsideAreReadWithinBounds) {
  SolidLiquidText t;
  std::string error;
  EXPECT_FALSE(ReadSolidLiquidTextFile(temp.MakeFolder("Folder.txt"), t, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(ReadSolidLiquidTextFile(temp.Path("missing.txt"), t, error));
  // One byte over the limit.
  const std::string big = temp.Write("big.txt", std::string(MaxSolidLiquidTextBytes + 1, '#'));
  EXPECT_FALSE(ReadSolidLiquidTextFile(big, t, error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_TRUE(ReadSolidLiquidTextFile(SourceFolder + "/Copper_OFHC.txt", t, error)) << error;

  // A damaged list or a missing table stops the conversion with the reason.
  const std::string src = temp.MakeFolder("src"), out = temp.MakeFolder("out");
  // A line of the list is a table's name, a tab and the subfolder for it. Here the list is sound
  // and the text table it names is absent.
  temp.Write("src/subfolders.txt", "Missing\tMETALS\n");
  EXPECT_FALSE(ConvertSolidLiquidFolder(src, out, error));
  EXPECT_NE(error.find("Missing.txt"), std::string::npos) << error;
  // No tab, a name that climbs out of the source folder, a subfolder that climbs out of the
  // target, and one field too many. Each is refused with the line of the list.
  for (const char* list : {"NoTab\n", "../x\tMETALS\n", "x\t..\n", "a\tb\tc\n"}) {
    temp.Write("src/subfolders.txt", list);
    EXPECT_FALSE(ConvertSolidLiquidFolder(src, out, error)) << list;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
  // None of the failed conversions may leave a list behind that names tables which were not made.
  EXPECT_FALSE(fs::exists(out + "/fluids.txt"));
}

// Mutated copies of a real text table: the reader refuses or keeps a sound
// table, and never reads past what it was given.
TEST_F(SolidLiquidTablesTest, FuzzedTextsAreRefusedOrSound) {
  const std::string seed = ReadFileText(SourceFolder + "/Seawater_35.txt");
  ASSERT_FALSE(seed.empty());
  const std::string alphabet = "0123456789.-+eE\t\n\r #[]TcK";
  // The seed is fixed and the draws are plain remainders, since the engine's numbers are laid down
  // by the standard while the results of the library's distributions are not. A failing round
  // therefore comes back at the next run.
  std::mt19937 rng(0x5011D);
  Integer accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(rng() % 8);
    // A cut can leave the text empty, and the remainder by text.size() needs a size above 0.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = rng() % text.size();
      // Overwrite one character, erase up to 40, insert one, or cut the text off at this place. An
      // erase that reaches past the end stops at the end.
      switch (rng() % 4) {
        case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: text.erase(at, 1 + rng() % 40); break;
        case 2: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
        default: text.resize(at); break;
      }
    }
    SolidLiquidText t;
    std::string error;
    if (!ParseSolidLiquidText(text, t, error)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++accepted;
    // A table without a property besides T is refused, so an accepted one has at least two
    // columns.
    ASSERT_GE(t.Columns.size(), 2u);
    const std::size_t rows = t.Columns[0].Values.size();
    ASSERT_GE(rows, 1u);
    for (const SolidLiquidTextColumn& c : t.Columns) {
      ASSERT_EQ(c.Values.size(), rows);
      for (const Extended v : c.Values) ASSERT_TRUE(v == NotSetValue || std::isfinite(v));
    }
    // Strictly rising temperatures also rule out an unset cell between two rows that repeat a
    // temperature.
    for (std::size_t r = 1; r < rows; ++r) ASSERT_GT(t.Columns[0].Values[r], t.Columns[0].Values[r - 1]);
    ASSERT_LE(t.References.size(), std::min(rows, MaxSolidLiquidReferences));
    for (const std::string& r : t.References) ASSERT_LE(r.size(), 255u);
  }
  // If no mutated text were accepted, the checks above would have tested nothing.
  EXPECT_GT(accepted, 0);
}

}  // namespace
