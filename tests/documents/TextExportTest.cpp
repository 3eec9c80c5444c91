/*
 * Saves a model document as a text export in the test's own folder, checks the bytes written, and
 * reads them back into the program's global settings, variables and table stores. Other cases hand
 * the reader text built in the test: an older layout, cut files and damaged numbers. Since the
 * model lives in globals, a test that saves and then reads must clear them in between, or
 * leftovers of the save could pass for values that were read. A refused file has to leave those
 * globals as they stood.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "documents/DocumentReset.h"
#include "documents/ModelDocument.h"
#include "documents/TextExport.h"
#include "shell/ShellState.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"

using namespace std::string_literals;

namespace {

// Splits at CR LF pairs only, so a lone CR or LF stays inside its line. The terminators are
// dropped, and a last piece without one is kept if it is not empty: "a\r\nb\r\n" and "a\r\nb" both
// give two lines. Text rebuilt from these lines therefore needs "\r\n" added after each.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t p; (p = text.find("\r\n", from)) != std::string::npos; from = p + 2)
    lines.push_back(text.substr(from, p - from));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// Adds to the document fixture the clearing of table stores, which these tests fill through
// globals.
class TextExportTest : public DocumentTest {
 protected:
  std::string Name(const std::string& file) { return folder.Path(file); }
  // Brings the globals to an empty document between a save and a read, so that values found
  // afterwards can only come from the file. The stores are closed before the model records are
  // disposed of, and a main block exists again before the reset runs.
  void Forget() {
    CloseAllTableStores();
    DisposeAllModelRecords();
    CreateMainBlock();
    ResetForNewDocument();
    SetEditorText("");
  }
  // The stores are closed while the base fixture's state still stands, hence before its own
  // TearDown.
  void TearDown() override {
    CloseAllTableStores();
    DocumentTest::TearDown();
  }
};

// The width is fixed: a sign or blank, one digit, the point, eleven digits, "E", the exponent's
// sign and four exponent digits make 1+1+1+11+1+1+4 = 20. NaN and the infinities are padded on the
// left to the same width.
TEST(ExportNumberTextTest, TwentyCharacterFields) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended inf = std::numeric_limits<Extended>::infinity();
  struct Case {
    Extended value;
    const char* text;
  } cases[] = {
      {101.325L, " 1.01325000000E+0002"},
      {-0.000123456789012345L, "-1.23456789012E-0004"},
      {0, " 0.00000000000E+0000"},
      {NotSetValue, " 9.99000000000E+3998"},
      {DefaultLowerBound, "-1.00000000000E+3999"},
      {nan, "                 Nan"},
      {inf, "                +Inf"},
      {-inf, "                -Inf"},
      // Twelve digits of the largest values would round past the largest.
      {std::numeric_limits<Extended>::max(), " 1.18973149535E+4932"},
      {-1.189731495355E4932L, "-1.18973149535E+4932"},
      {1.18973149534E4932L, " 1.18973149534E+4932"},
  };
  for (const Case& c : cases) {
    const std::string text = ExportNumberText(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), 20u);
    // The start value 7 is none of the cases, so a parse that reports success without storing
    // anything would show.
    Extended back = 7;
    ASSERT_TRUE(TryParseExportNumber(text, back)) << c.text;
    // NaN is unequal even to itself, so it needs its own check. The other values are compared as
    // text, because twelve digits do not hold all of an Extended: -0.000123456789012345 comes back
    // as -0.000123456789012.
    if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(back));
    else EXPECT_EQ(ExportNumberText(back), text);
  }
  // Earlier versions wrote the largest so: it reads back as the largest.
  Extended largest = 0;
  ASSERT_TRUE(TryParseExportNumber(" 1.18973149536E+4932", largest));
  EXPECT_EQ(largest, std::numeric_limits<Extended>::max());
  Extended v = 7;
  // One unit further in the last digit than the accepted 1.18973149536E+4932 is out of range and
  // refused.
  EXPECT_FALSE(TryParseExportNumber("1.18973149537E+4932", v));
  EXPECT_FALSE(TryParseExportNumber("1.5x", v));
  EXPECT_FALSE(TryParseExportNumber("", v));
  // Three refused parses have left the variable at 7: a failure does not touch the output.
  EXPECT_EQ(v, 7);
}

// Each setting gets a value that is easy to tell from a fresh document's, then the file is checked
// line by line, read into a cleared model and written once more.
TEST_F(TextExportTest, RoundTripOfSettingsTextVariablesAndBothTables) {
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.PUnits = PUnitType::MPa;
  ActiveUnitInfo.Trig = TrigType::Radians;
  // The conversion factor follows from Trig, so it is set after Trig has changed. With radians the
  // seventh line of the file holds 1.
  SetRDConvFromTrig(ActiveUnitInfo);
  ActiveStopCriteria.ResidTol = 1E-8L;
  ActiveStopCriteria.Iterations = 77;
  ActiveStopCriteria.Time = 123;
  MinMaxSettings.Maximize = 1;
  MinMaxSettings.ObjectiveVar = 2;
  // 65000 lies above 32767, the largest signed 16-bit value, so a signed conversion on the way out
  // or in would bring back a negative number.
  MinMaxSettings.MaxCallsWord = 65000;
  MinMaxSettings.IndepCount = 3;
  // Entry i holds 3*i, which ties each value to its place: the first entry is 3 and the twentieth
  // 60.
  for (Integer i = 1; i <= 20; ++i) MinMaxSettings.IndepVars[i] = static_cast<SmallInt>(i * 3);
  MinMaxSettings.Method = 4;
  // The editor text parts its lines with a lone CR, while the file uses CR LF. These three lines
  // give the count "3" that stands before the text.
  SetEditorText("\"Title\"\rA = 2 * B\rB = 1.5");
  VariableRec& a = AddFixtureVariable(*MainBlock, "A", 3, "m");
  a.Lower = 0;
  a.Upper = 1E+5L;
  a.DisplayF.Style = 1;
  a.DisplayF.Digits = 5;
  VariableRec& b = AddFixtureVariable(*MainBlock, "B", 1.5L, "kPa");
  b.Lower = DefaultLowerBound;
  b.Upper = DefaultUpperBound;
  b.Guess = 0.25L;

  MultipleTableRec* par = MultipleTableSetup(TableKindParametric, "Table 1", 2, 2);
  ASSERT_NE(par, nullptr);
  TTableStore& ps = *TableStores[TableKindParametric];
  // The columns are linked to the variables in the reverse of their order, so a reader that
  // numbered the columns itself would be caught.
  ps.FirstDataLink->VarNo = 2;  // B first
  ps.FirstDataLink->Next->VarNo = 1;
  // The arguments after the zero are value, row, column and the constant flag: 10 and 20 go to
  // rows 1 and 2 of the first column as constants, 5 to row 1 of the second without the flag.
  ps.SetmyCell(ps.MultipleTableID, 0, 10, 1, 1, 1);
  ps.SetmyCell(ps.MultipleTableID, 0, 20, 2, 1, 1);
  ps.SetmyCell(ps.MultipleTableID, 0, 5, 1, 2, 0);
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 1), nullptr);
  TTableStore& ls = *TableStores[TableKindLookup];
  // The CR before the unit bracket is left out of the file, which holds "Flow[kg/s]", and is put
  // back when the title is read.
  ls.FirstDataLink->Title = "Flow\r[kg/s]";
  ls.FirstDataLink->LForm = DecForm{2, 4};
  for (Integer r = 1; r <= 3; ++r) ls.SetmyCell(ls.MultipleTableID, 0, r * 0.5L, r, 1, 1);

  ASSERT_TRUE(SaveModelDocument(Name("M.xpt"), false)) << ErrorText.str();
  const std::string file = folder.Read("M.xpt");
  const std::vector<std::string> lines = LinesOf(file);
  ASSERT_GT(lines.size(), 40u);
  const std::vector<std::string> front = {"-854", "1", "0", "0", "3", "1", " 1.00000000000E+0000",
                                          " 1.00000000000E-0008"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), front);
  // 20 independent-variable entries, then the method, then the text.
  EXPECT_EQ(lines[15], "3");
  // Line index 16 is the first entry, 1*3, and index 35 the twentieth, 20*3. Index 36 is the
  // method and 37 the number of text lines.
  EXPECT_EQ(lines[16], "3");
  EXPECT_EQ(lines[35], "60");
  EXPECT_EQ(lines[36], "4");
  EXPECT_EQ(lines[37], "3");
  // The s suffix keeps the whole literal, zero character included; as a plain C string the search
  // would end at "B = 1.5". The zero closes the text, and the variable count and first name
  // follow.
  EXPECT_NE(file.find("B = 1.5\0\r\n2\r\nA\r\n"s), std::string::npos);
  // Rows and columns come first, then the variable number of each column, then the cells row by
  // row: flag 1 with 10, then flag 0 with 5 from the second column.
  EXPECT_NE(file.find("2 2\r\n2\r\n1\r\n1  1.00000000000E+0001\r\n0  5.00000000000E+0000\r\n"), std::string::npos);
  EXPECT_NE(file.find("3 1\r\nFlow[kg/s]\r\n2\r\n4\r\n0  5.00000000000E-0001\r\n"), std::string::npos);

  Forget();
  ASSERT_TRUE(ReadModelDocument(false, Name("M.xpt"))) << ErrorText.str();
  EXPECT_EQ(folder.Read("M.xpt"), file);  // the user's file is not rewritten
  EXPECT_EQ(ActiveUnitInfo.Units, UnitType::Eng);
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::MPa);
  EXPECT_EQ(ActiveUnitInfo.Trig, TrigType::Radians);
  EXPECT_EQ(ActiveStopCriteria.Iterations, 77);
  EXPECT_EQ(ActiveStopCriteria.Time, 123);
  // Compared at the precision of the file, since the value has been through twelve decimal digits.
  EXPECT_EQ(ExportNumberText(ActiveStopCriteria.ResidTol), ExportNumberText(1E-8L));
  EXPECT_EQ(MinMaxSettings.Maximize, 1);
  EXPECT_EQ(MinMaxSettings.MaxCallsWord, 65000);
  EXPECT_EQ(MinMaxSettings.IndepVars[20], 60);
  // The read fills this second array too, and it counts from zero: index 9 is the tenth entry,
  // 10*3 = 30.
  EXPECT_EQ(MinMaxSettings.IndepVarsOld[9], 30);
  EXPECT_EQ(MinMaxSettings.Method, 4);
  EXPECT_EQ(EditorText(), "\"Title\"\rA = 2 * B\rB = 1.5");
  ASSERT_EQ(MainBlock->NVars, 2);
  const VariableRec& ra = *MainBlock->Variable[1];
  const VariableRec& rb = *MainBlock->Variable[2];
  EXPECT_EQ(ra.Name.str(), "A");
  EXPECT_EQ(ra.Units.str(), "m");
  EXPECT_EQ(ra.Lower, 0);
  EXPECT_EQ(ExportNumberText(ra.Upper), ExportNumberText(1E+5L));
  EXPECT_EQ(ra.DisplayF, (DecForm{1, 5}));
  EXPECT_EQ(rb.Lower, DefaultLowerBound);
  EXPECT_EQ(rb.Upper, DefaultUpperBound);
  EXPECT_EQ(ExportNumberText(rb.Guess), ExportNumberText(0.25L));
  ASSERT_NE(TableStores[TableKindParametric], nullptr);
  TTableStore& rp = *TableStores[TableKindParametric];
  EXPECT_EQ(TableRows[TableKindParametric], 2);
  EXPECT_EQ(rp.FirstDataLink->VarNo, 2);
  EXPECT_EQ(rp.FirstDataLink->Title.str(), "B");
  // Data and TableConst count rows from zero, so index 1 is row 2, where 20 was set as a constant.
  EXPECT_EQ(rp.FirstDataLink->Data[1], 20);
  EXPECT_EQ(rp.FirstDataLink->TableConst[1], 1);
  EXPECT_EQ(rp.FirstDataLink->Next->TableConst[0], 0);
  ASSERT_NE(TableStores[TableKindLookup], nullptr);
  TDataLink* rl = TableStores[TableKindLookup]->FirstDataLink;
  EXPECT_EQ(rl->Title.str(), "Flow\r[kg/s]");
  EXPECT_EQ(rl->LForm, (DecForm{2, 4}));
  EXPECT_EQ(rl->Data[2], 1.5L);

  // Written again, the same bytes.
  ASSERT_TRUE(SaveModelDocument(Name("M2.xpt"), false));
  EXPECT_EQ(folder.Read("M2.xpt"), file);
}

// An older file (N -700: ten entries), LF-only
// lines, a 300-character line, a Trig of 5 and an empty table.
TEST_F(TextExportTest, OlderFilesAndLongLines) {
  std::string f = "-700\n0\n0\n0\n2\n5\n 1.74532925199E-0002\n";
  f += " 1.00000000000E-0006\n 1.00000000000E-0009\n-5\n60\n";
  // The last 1 is the count of independent variables in use; ten entries follow whatever that
  // count is.
  f += "0\n1\n400\n 1.00000000000E-0004\n1\n";
  for (int i = 1; i <= 10; ++i) f += std::to_string(i) + "\n";
  f += "2\n2\n";
  f += std::string(300, 'x') + "\nY = 1" + std::string(1, '\0') + "\n";
  // One variable: name, value, guess, lower and upper bound, an empty units line, then two format
  // numbers. Bounds of -1E+99 and 1E+99 are read as the default bounds.
  f += "1\nY\n 1.00000000000E+0000\n 1.00000000000E+0000\n-1.00000000000E+0099\n 1.00000000000E+0099\n\n3\n3\n";
  f += "0 0\n";
  f += "1 1\nFlow [m]\n3\n4\n0  4.00000000000E+0000\n";
  folder.Write("Old.xpt", f);
  ASSERT_TRUE(ReadModelDocument(false, Name("Old.xpt"))) << ErrorText.str();
  EXPECT_EQ(ActiveUnitInfo.Trig, TrigType::Radians);
  EXPECT_EQ(ActiveUnitInfo.PUnits, PUnitType::Pa);
  // The file says -5, which is no usable iteration count, and the read gives 1000 in its place.
  EXPECT_EQ(ActiveStopCriteria.Iterations, 1000);
  EXPECT_EQ(MinMaxSettings.Method, 2);
  EXPECT_EQ(MinMaxSettings.IndepVars[10], 10);
  // The line of 300 characters is cut to 255, and the zero character after "Y = 1" ends the text
  // without becoming part of it.
  EXPECT_EQ(EditorText(), std::string(255, 'x') + "\rY = 1");
  ASSERT_EQ(MainBlock->NVars, 1);
  EXPECT_EQ(MainBlock->Variable[1]->Lower, DefaultLowerBound);
  EXPECT_EQ(MainBlock->Variable[1]->Upper, DefaultUpperBound);
  EXPECT_EQ(TableStores[TableKindParametric], nullptr);
  ASSERT_NE(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(TableStores[TableKindLookup]->FirstDataLink->Title.str(), "Flow \r[m]");
  EXPECT_EQ(TableStores[TableKindLookup]->FirstDataLink->Data[0], 4);
  EXPECT_EQ(folder.Read("Old.xpt"), f);

  // An empty text exports one line holding the zero character.
  Forget();
  ASSERT_TRUE(SaveModelDocument(Name("Empty.xpt"), false));
  const std::string empty = folder.Read("Empty.xpt");
  EXPECT_NE(empty.find("\r\n1\r\n"s + '\0' + "\r\n0\r\n0 0\r\n0 0\r\n"), std::string::npos);
  // Text is put in the editor first, so that an empty result shows the read replaced it.
  SetEditorText("Z = 1");
  ASSERT_TRUE(ReadModelDocument(false, Name("Empty.xpt")));
  EXPECT_EQ(EditorText(), "");
}

// Every cut of a good file, and damaged numbers, are refused before the
// model changes.
TEST_F(TextExportTest, DamagedFilesLeaveTheModelAlone) {
  SetEditorText("A = 1");
  AddFixtureVariable(*MainBlock, "A", 1, "");
  ASSERT_TRUE(SaveModelDocument(Name("Good.xpt"), false));
  const std::string good = folder.Read("Good.xpt");
  std::vector<std::string> bad;
  // Cuts fall on every seventh byte from 0, so the empty file is among them. The bound makes each
  // cut lose at least three bytes, more than the final CR LF alone.
  for (std::size_t cut = 0; cut + 2 < good.size(); cut += 7) bad.push_back(good.substr(0, cut));
  std::vector<std::string> lines = LinesOf(good);
  lines[4] = "9";  // no such pressure unit
  std::string pressure;
  for (const std::string& l : lines) pressure += l + "\r\n";
  bad.push_back(pressure);
  bad.push_back("-854\r\n" + std::string("1\r\n") + "999999999999\r\n");
  for (const std::string& bytes : bad) {
    folder.Write("Bad.xpt", bytes);
    // Every round starts from a fresh model with its own text and variable, so damage done by one
    // bad file cannot hide in the next round.
    Forget();
    SetEditorText("KEEP = 4");
    AddFixtureVariable(*MainBlock, "KEEP", 4, "");
    ClearErrorState();
    EXPECT_FALSE(ReadModelDocument(false, Name("Bad.xpt"))) << bytes.size();
    EXPECT_TRUE(LastReadKeptModel);
    EXPECT_EQ(ErrorText.str(), "Error in reading " + Name("Bad.xpt"));
    EXPECT_EQ(EditorText(), "KEEP = 4");
    EXPECT_EQ(MainBlock->NVars, 1);
  }
}

// A variable whose value, guess or bound is no number, or whose guess is
// infinite, is damage: the file is refused and the model kept.
TEST_F(TextExportTest, VariablesWithNumbersThatAreNoNumberAreRefused) {
  SetEditorText("A = 1");
  AddFixtureVariable(*MainBlock, "A", 1, "");
  ASSERT_TRUE(SaveModelDocument(Name("Good.xpt"), false));
  const std::vector<std::string> lines = LinesOf(folder.Read("Good.xpt"));
  std::size_t name = 0;
  // Runs from the end without stopping, so the lowest matching index wins. The text line "A = 1"
  // does not match, as whole lines are compared. Index 0 would mean not found, which the next
  // check rules out.
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i] == "A") name = i;
  ASSERT_GT(name, 0u);
  struct Case {
    std::size_t field;  // 1 value, 2 guess, 3 lower, 4 upper
    const char* text;
  };
  for (const Case& c : {Case{1, "nan"}, Case{2, "nan"}, Case{2, "inf"}, Case{3, "nan"}, Case{4, "-nan"}}) {
    std::vector<std::string> damaged = lines;
    // The value, guess and two bounds stand on the lines right after the name, so the field number
    // is also the offset.
    damaged[name + c.field] = c.text;
    std::string bytes;
    for (const std::string& l : damaged) bytes += l + "\r\n";
    TextExportContent content;
    EXPECT_FALSE(ParseTextExport(std::vector<Byte>(bytes.begin(), bytes.end()), "Bad.xpt", content))
        << c.field << " " << c.text;
  }
  // The stop criteria's tolerances (lines 8 and 9 of the image) likewise.
  for (const auto& [line, text] : {std::pair<std::size_t, const char*>{7, "nan"}, {8, "nan"}, {8, "inf"}}) {
    std::vector<std::string> damaged = lines;
    damaged[line] = text;
    std::string bytes;
    for (const std::string& l : damaged) bytes += l + "\r\n";
    TextExportContent content;
    EXPECT_FALSE(ParseTextExport(std::vector<Byte>(bytes.begin(), bytes.end()), "Bad.xpt", content))
        << line << " " << text;
  }
}

}  // namespace
