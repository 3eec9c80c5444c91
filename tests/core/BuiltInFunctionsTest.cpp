/*
 * Checks the global table of built-in functions against expected values: its entries, the
 * first-letter index, lookup by name, help files, categories and unit system keys. The fixture
 * builds the table before a test body runs, and the tests then read the shared global arrays
 * directly or through a small accessor. Some tests compare sample rows exactly, while others walk
 * the whole table and check rules that hold across entries. Entry numbers are written out as
 * literals, so inserting or removing an entry shifts the later numbers and the index starts
 * expected here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "core/BuiltInFunctions.h"

namespace {

// The table is global and there is no tear-down, so it stays filled from one test to the next in
// the same process. Building must therefore also work on a table that is already built.
class BuiltInFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildBuiltInFunctionTable(); }
};

// Dereferences the slot without a check, so the table must be built and the number must lie
// between 1 and NBuiltInFunctions; slot 0 holds null.
const BuiltInFunctionRec& Entry(int no) { return *BuiltInFunctions[no]; }

TEST_F(BuiltInFunctionsTest, HoldsTheEntriesOneToLast) {
  EXPECT_EQ(BuiltInFunctions[0], nullptr);
  for (int i = 1; i <= NBuiltInFunctions; ++i) {
    // The assertion ends the test at an empty slot, before Entry would dereference the null
    // pointer.
    ASSERT_NE(BuiltInFunctions[i], nullptr) << i;
    EXPECT_FALSE(Entry(i).Name.empty()) << i;
  }
  EXPECT_EQ(NBuiltInFunctions, 139);
  EXPECT_EQ(Entry(1).Name, "ABS");
  EXPECT_EQ(Entry(139).Name, "ZOVProgramDir$");
}

// The rows below are filled by position, so the order of these fields must match the order of the
// columns there.
struct Row {
  int no;
  const char* name;
  int code, sub, args, help, cat, cat2, style;
  const char* example;
};

TEST_F(BuiltInFunctionsTest, SampleEntriesColumnByColumn) {
  const Row rows[] = {
      {1, "ABS", 232, 0, 1, 85, 1, 3, 3, "x=abs(Value)"},
      {11, "ARRAYELMT", 234, 1, 2, 0, 12, 0, -1, ""},
      {17, "BESSELI", 249, 13, 2, 511, 2, 0, 4, "x=BesselI(Order,Argument)"},
      {22, "BESSEL_J1", 200, 4, 1, 94, 2, 0, -4, "x=Bessel_J1(Value)"},
      {30, "CIS", 202, 8, 1, 218, 3, 0, 2, "x=cis(Angle) {cos(angle)+i*sin(angle}"},
      {39, "DIAGRAMWIDTH#", 247, 18, 0, 472, 5, 0, 2, "W=DIAGRAMWIDTH#('Main')"},
      {44, "Duplicate", 0, 0, 0, 102, 1, 0, 2, "Duplicate j=1,5"},
      {54, "IF$", 204, 0, 5, 106, 4, 11, 2, "X$=if$(A,B,'less','equal','greater')"},
      {61, "INTERPOLATE2D", 242, 1, 6, 399, 12, 0, 2,
       "z=Interpolate2D('myFile.lkt','x','y','z',x=2.34, y=4.5 [,N])"},
      {62, "INTERPOLATE2DM", 1, 1, 0, 519, 12, 0, 2, "z=Interpolate2DM('myFile.lkt','x','y')"},
      {74, "LOOKUPROW1", 246, 3, 2, 0, 12, 0, 2, "x=LookupRow1('Lookup 1',Column,Value)"},
      {91, "PI", 0, 0, 0, 115, 1, 0, 0, "p=pi"},
      {93, "PROBABILITY", 243, 101, 4, 521, 10, 0, 2, "p=probability(x_1, x_2, x_avg, sigma_x)"},
      {96, "PRODUCT", 196, 0, -2, 116, 10, 1, 2, "p=product(X[I],I=1,5)"},
      {98, "P_2f", 1, 0, 5, -3, 6, 0, 2, "P2=P_2f(c, d, DD, i, m, M_s, N, N_L, N_D,  p, R_v, t_bar,V)"},
      {99, "PWF", 1, 0, 3, -1, 6, 0, 2, "P=PWF(Periods,Interest,Discount)"},
      {111, "STDDEVPARAMETRIC", 243, 5, 2, 507, 12, 10, 2,
       "sd=StdDevParametric('Table 1','Column Name',[StartRow,StopRow])"},
      {117, "SUM", 195, 0, -2, 122, 10, 1, 2, "s=sum(X[I],I=1,5) {or s=SUM(X[1..5])}"},
      {121, "TABLERUN#", 32, 0, 0, 123, 12, 0, 2, "r=TableRUN#"},
      {136, "WARNING", 198, 20, 1, 358, 15, 0, 2, "CALL WARNING('My warning message XXXF1',X)"},
      {137, "ZOVFileDir$", 0, 1, 0, 485, 11, 7, 2, "F$=ZOVFileDir$"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.no);
    const BuiltInFunctionRec& e = Entry(r.no);
    EXPECT_EQ(e.Name, r.name);
    EXPECT_EQ(e.FuncCode, r.code);
    EXPECT_EQ(e.SubCode, r.sub);
    EXPECT_EQ(e.NArgs, r.args);
    EXPECT_EQ(e.HelpContext, r.help);
    EXPECT_EQ(e.Category, r.cat);
    EXPECT_EQ(e.Category2, r.cat2);
    EXPECT_EQ(e.Style, r.style);
    EXPECT_EQ(e.Example, r.example);
  }
}

// A sub-code names one member of its family; only INTERPOLATE and
// INTERPOLATE3 share one. Catches rows copied with a wrong code or sub-code.
TEST_F(BuiltInFunctionsTest, FamilyMembersHaveDistinctSubCodes) {
  // Only these function codes tell their members apart by sub-code. Others are left out because
  // entries may share a pair: P_2f and PWF both have code 1 and sub-code 0.
  const std::set<int> families = {200, 202, 233, 241, 243, 244, 245, 246, 247, 249, 250};
  std::map<std::pair<int, int>, std::string> seen;
  for (int i = 1; i <= NBuiltInFunctions; ++i) {
    const BuiltInFunctionRec& e = Entry(i);
    if (!families.count(e.FuncCode)) continue;
    auto key = std::make_pair(int(e.FuncCode), int(e.SubCode));
    // emplace keeps the entry already stored under a key, so on a clash it->second is the name
    // with the lower number. The joined text thus accepts one pair in one order, and another clash
    // in the listed families fails.
    auto [it, fresh] = seen.emplace(key, e.Name.str());
    if (!fresh) {
      EXPECT_EQ(it->second + "/" + e.Name.str(), "INTERPOLATE/INTERPOLATE3");
    }
  }
  std::set<int> used247, used249;
  for (auto& [key, name] : seen) {
    if (key.first == 247) used247.insert(key.second);
    if (key.first == 249) used249.insert(key.second);
  }
  // Taken together, 34 distinct values, a highest of 35 and no 7 mean that sub-codes counted from
  // 1 run to 35 with 7 as the single gap.
  EXPECT_EQ(used247.size(), 34u);
  EXPECT_EQ(*used247.rbegin(), 35);
  EXPECT_FALSE(used247.count(7));
  EXPECT_EQ(used249, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}));
}

// A letter's entries are the half-open range from its own start to the next letter's start. This
// needs a 27th slot as the end for Z: 140, one past the last entry, so Z covers 137 to 139.
TEST_F(BuiltInFunctionsTest, FirstLetterIndexCoversEachLetterExactly) {
  for (int letter = 0; letter < 26; ++letter) {
    SCOPED_TRACE(char('A' + letter));
    EXPECT_LE(BuiltInFirstEntry[letter], BuiltInFirstEntry[letter + 1]);
    for (int i = BuiltInFirstEntry[letter]; i < BuiltInFirstEntry[letter + 1]; ++i)
      EXPECT_EQ(Entry(i).UCName[0], 'A' + letter) << i;
  }
  EXPECT_EQ(BuiltInFirstEntry[0], 1);
  EXPECT_EQ(BuiltInFirstEntry[26], 140);
  EXPECT_EQ(BuiltInFirstEntry['Z' - 'A'], 137);

  for (char empty : std::string("HJKOQVXY")) {
    int letter = empty - 'A';
    EXPECT_EQ(BuiltInFirstEntry[letter], BuiltInFirstEntry[letter + 1]) << empty;
  }
  EXPECT_EQ(BuiltInFirstEntry['H' - 'A'], 53);  // the I entries start there
  EXPECT_EQ(BuiltInFirstEntry['X' - 'A'], 137);
  EXPECT_EQ(BuiltInFirstEntry['Y' - 'A'], 137);
}

TEST_F(BuiltInFunctionsTest, LookUpByUpperCaseName) {
  // A result of 0 means not found. "Duplicate" misses although entry 44 is spelled that way,
  // because the search expects upper case. The other misses cover letters with an empty range, a
  // first character that is no letter, a mere prefix and the empty name.
  const std::pair<const char*, int> cases[] = {
      {"ABS", 1},         {"DUPLICATE", 44},     {"P_1F", 97},     {"INTERPOLATE3", 63},
      {"ZOVFILEDIR$", 137}, {"ZOVPROGRAMDIR$", 139}, {"GAMMA_", 52},  {"WARNING", 136},
      {"Duplicate", 0},   {"HELLO", 0},          {"XYZ", 0},       {"", 0},
      {"_ABS", 0},        {"ZOV", 0},
  };
  for (auto& [name, no] : cases) EXPECT_EQ(FindBuiltInFunction(name), no) << name;
}

TEST_F(BuiltInFunctionsTest, UpperCaseNames) {
  EXPECT_EQ(Entry(44).UCName, "DUPLICATE");
  EXPECT_EQ(Entry(97).UCName, "P_1F");
  EXPECT_EQ(Entry(138).UCName, "ZOVFILENAME$");
  EXPECT_EQ(Entry(44).Name, "Duplicate");
  for (int i = 1; i <= NBuiltInFunctions; ++i)
    for (char c : Entry(i).UCName.view()) EXPECT_FALSE(c >= 'a' && c <= 'z') << i;
}

TEST_F(BuiltInFunctionsTest, PIIsTwelveDigitValueNotFullPrecision) {
  const BuiltInFunctionRec& pi = Entry(91);
  ASSERT_EQ(pi.Name, "PI");
  EXPECT_EQ(pi.Value, 3.14159265359L);
  EXPECT_NE(pi.Value, std::numbers::pi_v<long double>);
  uint64_t mantissa;
  uint16_t signExp;
  // Reads the x87 80-bit format: eight bytes of mantissa with an explicit leading one, then two
  // bytes of sign and exponent. The exponent is biased by 16383, so 0x4000 stands for 2 to the
  // power 1, as fits a value between 2 and 4. Bytes beyond these ten are padding and are not
  // compared.
  std::memcpy(&mantissa, &pi.Value, 8);
  std::memcpy(&signExp, reinterpret_cast<const char*>(&pi.Value) + 8, 2);
  EXPECT_EQ(mantissa, 0xC90FDAA221774EE4ull);
  EXPECT_EQ(signExp, 0x4000);
  EXPECT_EQ(Entry(1).Value, 0);
}

TEST_F(BuiltInFunctionsTest, HelpFilesOfNegativeHelpContexts) {
  ASSERT_EQ(BuiltInHelpFiles.size(), 3u);
  // The length is compared first because the unsigned subtraction would wrap around for a string
  // shorter than the tail. Only the tail is checked, so the folder in front may differ between
  // installations.
  auto endsWith = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(endsWith(BuiltInHelpFiles[0], "\\Userlib\\ZOV_SYSTEM\\PWF.htm")) << BuiltInHelpFiles[0];
  EXPECT_TRUE(endsWith(BuiltInHelpFiles[1], "\\Userlib\\ZOV_SYSTEM\\P1P2.CHM")) << BuiltInHelpFiles[1];
  EXPECT_TRUE(endsWith(BuiltInHelpFiles[2], "\\Userlib\\ZOV_SYSTEM\\P1P2.CHM@20")) << BuiltInHelpFiles[2];
  // P_1f, P_2f, PWF name the second, third and first file.
  EXPECT_EQ(Entry(97).HelpContext, -2);
  // A negative help context -n selects BuiltInHelpFiles[n - 1]: -3 gives index 2, the name ending
  // in "@20".
  EXPECT_EQ(Entry(98).HelpContext, -3);
  EXPECT_EQ(Entry(99).HelpContext, -1);
}

TEST_F(BuiltInFunctionsTest, CategoriesAndUnitSystemKeys) {
  EXPECT_STREQ(BuiltInCategoryNames[0], "All Functions");
  EXPECT_STREQ(BuiltInCategoryNames[13], "Trignometric Functions");
  EXPECT_STREQ(BuiltInCategoryNames[15], "User Function Support");

  int all = 0, trig = 0, complexMath = 0;
  for (int i = 1; i <= NBuiltInFunctions; ++i) {
    // Category 0 takes in the whole table. For the others an entry counts through its first or its
    // second category: ABS, with 1 and 3, is counted under 3 as well.
    all += BuiltInFunctionInCategory(Entry(i), 0);
    trig += BuiltInFunctionInCategory(Entry(i), 13);
    complexMath += BuiltInFunctionInCategory(Entry(i), 3);
  }
  EXPECT_EQ(all, 139);
  EXPECT_EQ(trig, 6);  // ARCCOS ARCSIN ARCTAN COS SIN TAN
  // Nine complex functions, and eleven real ones listed there a second time.
  EXPECT_EQ(complexMath, 9 + 11);

  const char* keys[] = {"SI", "EN", "MA", "MO", "DE", "RA", "KP", "BA", "PS",
                        "AT", "C",  "K",  "F",  "R",  "PA", "MP", "KJ", "J"};
  // The key table counts from 1 and the expected list from 0, hence i - 1. The list must hold at
  // least NUnitSystemKeys strings, or the loop reads past its end.
  for (int i = 1; i <= NUnitSystemKeys; ++i) EXPECT_EQ(UnitSystemKeys[i], keys[i - 1]) << i;
}

// SetUp has already built the table, so the first call here builds over a live one; the help file
// list must stay at three names instead of growing. After the release a lookup returns 0 rather
// than following null entries, and a new build restores the same numbers.
TEST_F(BuiltInFunctionsTest, RebuildAndRelease) {
  BuildBuiltInFunctionTable();
  EXPECT_EQ(BuiltInHelpFiles.size(), 3u);
  EXPECT_EQ(FindBuiltInFunction("TANH"), 125);
  ReleaseBuiltInFunctionTable();
  EXPECT_EQ(BuiltInFunctions[1], nullptr);
  EXPECT_EQ(FindBuiltInFunction("TANH"), 0);
  BuildBuiltInFunctionTable();
  EXPECT_EQ(FindBuiltInFunction("TANH"), 125);
}

}  // namespace
