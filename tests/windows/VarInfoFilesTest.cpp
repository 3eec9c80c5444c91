// The .VAR files, the constants file and the default variable information.
#include <gtest/gtest.h>

#include "compiler/CompileEnvironment.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "documents/DefaultsFile.h"
#include "documents/ModelDocument.h"
#include "documents/VarInfoFile.h"
#include "platform/CodePage1252.h"
#include "tests/frontend/CompileDriverFixture.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WrittenTexts.h"
#include "units/UnitConversionFactor.h"
#include "units/UserConstants.h"
#include "windows/DefaultVarInfo.h"

namespace {

// Reading these files writes into global state: the document name, the default variable
// information, the unit settings and the constants list. The fixture copies the first three before
// each test and puts them back; the constants list is simply emptied.
class VarInfoFilesTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    heldDocument = DocumentFileName;
    heldDefaults = ActiveDefaultVarInfo;
    heldUnits = ActiveUnitInfo;
  }
  // The macro hook has to go here because a test may set one that captures its own local variables
  // by reference, and these are gone by now. The sort direction returns to 1, ascending, for the
  // tests that expect a sorted list.
  void TearDown() override {
    DocumentFileName = heldDocument;
    ActiveDefaultVarInfo = heldDefaults;
    ActiveUnitInfo = heldUnits;
    ConstantsList.clear();
    ConstantsSortDirection = 1;
    MacroRecording = false;
    MacroMemoAddHook = nullptr;
    ModelFixture::TearDown();
  }
  std::string heldDocument;
  DefaultVarArray heldDefaults;
  UnitInfoRec heldUnits;
  TempFolder temp;
  RecordingUi ui;
  ScopedUiHost scope{ui};
};

TEST_F(VarInfoFilesTest, VarFileRoundTripsBoundsKeysCommentsAndTheModelLine) {
  Check({"X = 1", "Y = X + 2"});
  // Comments are indexed by variable number, which runs from 1 to NVars, so the list needs one
  // entry more than there are variables.
  VariableComments.assign(static_cast<std::size_t>(MainBlock->NVars) + 1, "");
  Var("X")->Guess = 3;
  Var("X")->Upper = 10;
  Var("Y")->Units = "kPa";
  // Without a document name the file has no model line, so the two lines are exactly those of X
  // and Y.
  DocumentFileName.clear();
  const std::vector<std::string> plain = VarInfoFileLines({{MainBlock, 0}});
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_FALSE(plain[0].starts_with("//"));
  // The search for a tab starts at 2, past the one after the name, so the cut falls at the second
  // tab and keeps name and guess only.
  EXPECT_EQ(plain[0].substr(0, plain[0].find("\t", 2)), "X\t3.000000E+00");
  EXPECT_NE(plain[0].find("\t-infinity\t1.000000E+01\t"), std::string::npos) << plain[0];
  EXPECT_NE(plain[1].find("\tinfinity\t"), std::string::npos) << plain[1];
  // A .zov document puts its path after "//" on the first line, which makes three slashes for a
  // path that begins with one. The .txt name below adds no such line.
  DocumentFileName = "/some/where/model.zov";
  const std::vector<std::string> lines = VarInfoFileLines({{MainBlock, 0}});
  EXPECT_EQ(lines.front(), "///some/where/model.zov");
  DocumentFileName = "/some/where/model.txt";
  EXPECT_FALSE(VarInfoFileLines({{MainBlock, 0}}).front().starts_with("//"));

  const std::string file = temp.Path("m.var");
  ASSERT_TRUE(SaveVarInfoFile(file, {{MainBlock, 0}}));
  // Every value checked below is first changed from what was saved, so a match can only come from
  // the file. The lower bound of Y was saved as -infinity and has to return as DefaultLowerBound,
  // not stay 0.
  Var("X")->Guess = 1;
  Var("X")->Upper = 5;
  Var("Y")->Units = "";
  Var("Y")->Lower = 0;
  ReadVarInfoFile(file, true, false);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(Var("X")->Guess, 3);
  EXPECT_EQ(Var("X")->Upper, 10);
  EXPECT_EQ(Var("Y")->Lower, DefaultLowerBound);
  EXPECT_EQ(Var("Y")->Units.str(), "kPa");

  // A key field "1" followed by a comment.
  temp.Write("k.var", "X\t1\t-infinity\tinfinity\tA3\t1\tC\t1Inlet temperature\r\n");
  ReadVarInfoFile(temp.Path("k.var"), true, false);
  // The leading 1 of the last field marks a key variable: KeyVarNo becomes the variable's own
  // number, and the rest of the field becomes the comment.
  EXPECT_EQ(Var("X")->Extras().KeyVarNo, FindVariable("X"));
  EXPECT_EQ(VariableComments[static_cast<std::size_t>(FindVariable("X"))], "Inlet temperature");
  EXPECT_EQ(Var("X")->Units.str(), "C");

  // Missing file: message 374.
  ReadVarInfoFile(temp.Path("none.var"), true, false);
  EXPECT_EQ(ErrorNo, 374);
}

// A comment, a unit or a constant's description the code page lacks is
// saved in UTF-8, code page 1252 text alone in code page 1252; either reads
// back as it was.
TEST_F(VarInfoFilesTest, TextsOfVarAndConstantsFilesReadBackAsWritten) {
  Check({"X = 1"});
  const std::string folder = temp.MakeFolder("prog");
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    // s is the text as the program holds it, while t.Bytes is what has to stand in the file. The
    // test compares the raw bytes as well as the text read back, so an encoding that is wrong both
    // ways does not pass.
    const std::string s = NameFromUtf8(t.Utf8);
    VariableComments.assign(static_cast<std::size_t>(MainBlock->NVars) + 1, "");
    const std::size_t x = static_cast<std::size_t>(FindVariable("X"));
    VariableComments[x] = "Inlet " + s;
    // The comment shares its field with the key mark, so X is given a key number before the file
    // is written.
    Var("X")->SetExtra(&VariableExtrasRec::KeyVarNo, FindVariable("X"));
    const std::string file = temp.Path("m.var");
    ASSERT_TRUE(SaveVarInfoFile(file, {{MainBlock, 0}}));
    const std::string bytes = temp.Read("m.var");
    EXPECT_NE(bytes.find("Inlet " + std::string(t.Bytes) + "\r\n"), std::string::npos) << bytes;
    // Emptied before reading, or the old comment would satisfy the check even if the file gave
    // nothing.
    VariableComments[x] = "";
    ReadVarInfoFile(file, true, false);
    ASSERT_EQ(ErrorNo, 0);
    EXPECT_EQ(VariableComments[x], "Inlet " + s);

    ConstantsList.clear();
    ASSERT_TRUE(ReadConstantsLines({"a#\t" + s + "\t1\tm\t1\tm"}));
    ASSERT_TRUE(StoreConstantsTable(folder));
    EXPECT_NE(temp.Read("prog/Constants.txt").find("a#\t" + std::string(t.Bytes) + "\t"), std::string::npos);
    ConstantsList.clear();
    LoadConstantsTable(folder);
    ASSERT_EQ(ConstantsList.size(), 1u);
    EXPECT_EQ(ConstantsList[0]->Description.str(), s);
  }
}

TEST_F(VarInfoFilesTest, CommaFileUnderPointAndUnusedVariables) {
  Check({"X[1,2] = 1", "Y = 2"});
  temp.Write("c.var",
             "Y\t2,5\t-infinity\tinfinity\tA3\t1\t\t0\r\n"
             "X[1;2]\t4,5\t-infinity\tinfinity\tA3\t1\t\t0\r\n");
  // The file uses a decimal comma, and with it a semicolon between subscripts, while the program
  // runs with a point. X[1;2] therefore has to be matched to the variable X[1,2], and 4,5 read as
  // 4.5.
  ReadVarInfoFile(temp.Path("c.var"), true, false);
  EXPECT_EQ(Var("Y")->Guess, 2.5L);
  EXPECT_EQ(Var("X[1,2]")->Guess, 4.5L) << "the subscript follows the learned decimal mark";

  // A variable that is not in use: $INCLUDE sets it, the Open button not.
  Var("Y")->InUse = 0;
  temp.Write("u.var", "Y\t7\t-infinity\tinfinity\tA3\t1\t\t0\r\n");
  // The second argument decides whether variables out of use are set too: with false Y keeps 2.5,
  // with true the same file gives it 7.
  ReadVarInfoFile(temp.Path("u.var"), false, false);
  EXPECT_EQ(Var("Y")->Guess, 2.5L);
  ReadVarInfoFile(temp.Path("u.var"), true, false);
  EXPECT_EQ(Var("Y")->Guess, 7);

  // A bad number is shown with the file and its line; no line is applied.
  temp.Write("b.var",
             "Y\t8\t-infinity\tinfinity\tA3\t1\t\t0\r\n"
             "X[1,2]\tabc\t-infinity\tinfinity\tA3\t1\t\t0\r\n");
  ui.texts.clear();
  ReadVarInfoFile(temp.Path("b.var"), true, false);
  EXPECT_EQ(Var("Y")->Guess, 7);
  EXPECT_EQ(Var("X[1,2]")->Guess, 4.5L);
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_NE(ui.texts[0].find(temp.Path("b.var") + " cannot be read: line 2"), std::string::npos) << ui.texts[0];
}

TEST_F(VarInfoFilesTest, IncludedVarFileGivesTheGuessBeforeTheSolve) {
  temp.Write("g.var", "X\t-3\t-infinity\tinfinity\tA3\t1\t\t0\r\n");
  // With y equal to 4 the equation x^2 = y has the roots 2 and -2. Starting from -3 the solver
  // reaches -2, so the result shows that the guess was in place before the solve began.
  Solve({"x^2 = y", "y = 4 + 0*x", "$INCLUDE " + temp.Path("g.var")});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo) << (ui.texts.empty() ? "" : ui.texts[0]);
  EXPECT_EQ(Var("X")->Guess, -3);
  EXPECT_NEAR(static_cast<double>(Var("X")->Value), -2, 1e-9);
}

// ---- constants ----------------------------------------------------------------------

TEST_F(VarInfoFilesTest, ConstantsFileEntriesFollowTheUnitSettings) {
  UnitsList.clear();
  UnitDefRec m;
  m.Name = "m";
  m.Factor = 1;
  UnitDefRec ft;
  ft.Name = "ft";
  ft.Factor = 0.3048L;
  // Only m and ft are needed here: the "?" in the l_test# line asks for its English value to be
  // worked out from the SI value with these factors.
  UnitsList = {m, ft};
  ASSERT_TRUE(ReadConstantsLines({
      "//Name [tab] Description",
      "  p_test#\tA pressure\t2.5\tkPa\t0.3626\tpsia",
      "c_test#\tA heat capacity\t4184\tJ/kg-K\t1\tBtu/lbm-R",
      "n_test#\tA number\t3\t-\t3\t-",
      "l_test#\tA length\t2\tm\t?\tft",
      "s_test#$\tA string\t  hello  ",
  }));
  // Six lines give five constants, since the "//" line is a comment. The spaces before p_test# do
  // not count as part of its name.
  ASSERT_EQ(ConstantsList.size(), 5u);
  std::string units;
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveUnitInfo.PUnits = PUnitType::MPa;
  // FindConstant converts to the unit set at the time of the call and names it in units: 2.5 kPa
  // is 0.0025 MPa. The name is matched without regard to case.
  EXPECT_NEAR(static_cast<double>(FindConstant("P_TEST#", units)), 0.0025, 1e-12);
  EXPECT_EQ(units, "MPa");
  ActiveUnitInfo.EUnits = EnergyType::kJoule;
  EXPECT_NEAR(static_cast<double>(FindConstant("c_test#", units)), 4.184, 1e-12);
  EXPECT_EQ(units, "kJ/kg-K");
  // A dash in the file means no unit and comes back as an empty string.
  FindConstant("n_test#", units);
  EXPECT_EQ(units, "");
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.PUnits = PUnitType::baratm;
  // With English units the second value is the source: 0.3626 psia times 0.068046 atm per psia.
  // Converting the SI value of 2.5 kPa is not what is tested here.
  EXPECT_NEAR(static_cast<double>(FindConstant("p_test#", units)), 0.3626 * 0.068046, 1e-9);
  EXPECT_EQ(units, "atm");
  const ConstantRec& l = *ConstantsList[3];
  // 2 m divided by 0.3048 m per ft is 6.56168 ft, stored as text with six decimals.
  EXPECT_EQ(l.TextV[1].str(), "6.561680E+00");
  EXPECT_EQ(ConstantsList[4]->TextV[0].str(), "hello");

  // A line without a tab stops with 491; the constants loaded before stay
  // as they were.
  ui.texts.clear();
  // The first line is good, but the list still has its five entries afterwards: new constants are
  // taken over only when each line has been read.
  EXPECT_FALSE(ReadConstantsLines({"a#\tfirst\t1\tm\t1\tm", "broken line"}));
  EXPECT_EQ(ErrorNo, 491);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_NE(ui.texts.back().find("broken line"), std::string::npos);
  EXPECT_EQ(ConstantsList.size(), 5u);
  // The name lacks its closing #, which has its own number, 492. The next call has to set 491
  // again, so a stale error number cannot pass for it.
  EXPECT_FALSE(ReadConstantsLines({"a\tfirst\t1\tm\t1\tm"}));
  EXPECT_EQ(ErrorNo, 492);
  EXPECT_FALSE(ReadConstantsLines({"a#\tfirst\t1e99999\tm\t1\tm"}));
  EXPECT_EQ(ErrorNo, 491) << "a value that is no finite number";
  EXPECT_EQ(ConstantsList.size(), 5u);
}

TEST_F(VarInfoFilesTest, ConstantsStoreReadsBackAndSortsByColumn) {
  ASSERT_TRUE(ReadConstantsLines({"b#\tzeta\t2\tm\t2\tm", "a#\talpha\t1\tm\t1\tm", "c#\tmid\t3\tm\t3\tm"}));
  const std::string folder = temp.MakeFolder("prog");
  ASSERT_TRUE(StoreConstantsTable(folder));
  const std::string text = temp.Read("prog/Constants.txt");
  EXPECT_TRUE(text.starts_with("//Name [tab] Description [tab] SIValue [tab] SIUnits [tab] EngValue [tab], EngUnits\r\n"));
  EXPECT_NE(text.find("b#\tzeta\t2\tm\t2\tm\r\n"), std::string::npos);
  ConstantsList.clear();
  LoadConstantsTable(folder);
  EXPECT_TRUE(ConstantsFileFound);
  ASSERT_EQ(ConstantsList.size(), 3u);
  // By description the order is alpha, mid, zeta, which puts a# first although b# was the first
  // line written.
  EXPECT_EQ(ConstantsList[0]->Name.str(), "a#") << "sorted by description after reading";
  ConstantsSortDirection = -1;
  // Columns count from 0 in the order of the file, so 2 is the SI value. Descending, the values
  // are 3, 2, 1 and c# leads; by description it would be b#.
  SortConstants(2);
  EXPECT_EQ(ConstantsList[0]->Name.str(), "c#");
  ConstantsSortDirection = 1;
  SortConstants(0);
  EXPECT_EQ(ConstantsList[2]->Name.str(), "c#");
  LoadConstantsTable(temp.MakeFolder("empty"));
  EXPECT_FALSE(ConstantsFileFound);
  EXPECT_EQ(ConstantsList.size(), 3u) << "a missing file keeps the list";

  // The 432-byte record.
  BinaryWriter w;
  WriteConstantRec(w, *ConstantsList[0]);
  ASSERT_EQ(w.Bytes().size(), ConstantRecSize);
  BinaryReader r(w.Bytes());
  ConstantRec back;
  ASSERT_TRUE(ReadConstantRec(r, back));
  EXPECT_EQ(back.Name.str(), ConstantsList[0]->Name.str());
  EXPECT_EQ(back.Value[1], ConstantsList[0]->Value[1]);

  // A distributable program's part: count and records; a cut-off part keeps
  // the records read whole.
  BinaryWriter part;
  // The ten zero bytes stand for whatever comes before the part in a program file; they make sure
  // that the offset of 10 passed to the reader is obeyed.
  part.WriteZeros(10);
  part.WriteSmallInt(3);
  for (const auto& c : ConstantsList) WriteConstantRec(part, *c);
  std::vector<Byte> file = part.Bytes();
  ConstantsList.clear();
  ASSERT_TRUE(ReadConstantsPart(file, 10));
  ASSERT_EQ(ConstantsList.size(), 3u);
  // Cutting 100 bytes takes away less than one record, so two records are whole and the third is
  // broken off. The call reports failure but leaves those two in the list.
  file.resize(file.size() - 100);
  EXPECT_FALSE(ReadConstantsPart(file, 10));
  EXPECT_EQ(ConstantsList.size(), 2u);
}

// The constants a fresh install ships: each English value is its SI value
// converted through the units list, and a model can use them at once.
TEST_F(VarInfoFilesTest, ShippedConstantsAgreeInBothUnitSystemsAndSolve) {
  // The units have to be loaded first, because the loop below converts between the two unit
  // columns of each constant.
  LoadUnitsFile(ZOV_DATA_DIR);
  LoadConstantsTable(ZOV_DATA_DIR);
  ASSERT_TRUE(ConstantsFileFound);
  ASSERT_EQ(ErrorNo, 0);
  for (const char* name : {"g#", "R#", "k#", "sigma#", "N_A#", "h#", "c#", "e#", "F#", "G_grav#", "m_e#", "P_atm#"})
    EXPECT_GE(FindConstantIndex(name), 0) << name;
  for (const auto& c : ConstantsList) {
    Extended factor = 0;
    String255 text;
    // The factor leads from the SI unit to the English one. The check uses the ratio of the two
    // values and not their difference, so one tolerance serves both very small constants and very
    // large ones.
    GetConversionFactor(c->Units[0].view(), c->Units[1].view(), factor, text);
    ASSERT_EQ(ErrorNo, 0) << c->Name.str() << ": " << c->Units[0].str() << " to " << c->Units[1].str();
    // Both values of the same constant to the last of their fifteen digits.
    EXPECT_NEAR(static_cast<double>(c->Value[0] * factor / c->Value[1]), 1.0, 1e-13) << c->Name.str();
  }
  ActiveUnitInfo.Units = UnitType::SI;
  // The pressure unit matters for the solve below: P_atm# enters as 101.325 only when pressures
  // are in kPa.
  ActiveUnitInfo.PUnits = PUnitType::kP;
  std::string units;
  EXPECT_EQ(static_cast<double>(FindConstant("G#", units)), 9.80665) << "names differ only in case";
  EXPECT_EQ(units, "m/s^2");
  TCompileEnvironment withUserConstants;
  // Set before Solve, so that names ending in # are looked up in the constants list while the
  // equations compile.
  SetCompileEnvironment(&withUserConstants);
  Solve({"x = g#", "y = P_atm#*R#"});
  ASSERT_EQ(ErrorNo, 0) << Message() << (ui.texts.empty() ? "" : ui.texts[0]);
  EXPECT_DOUBLE_EQ(Value("x"), 9.80665);
  EXPECT_NEAR(Value("y"), 101.325 * 8.31446261815324, 1e-9);
}

TEST_F(VarInfoFilesTest, NewConstantChecks) {
  ASSERT_TRUE(ReadConstantsLines({"k#\tk\t1\tm\t1\tm"}));
  // 492 stands for a badly formed name: one that starts with a digit, lacks the #, or, for a
  // string constant, lacks the #$ ending. 493 means the name is taken, and K# clashes with k#
  // because case is ignored.
  EXPECT_EQ(CheckNewConstantName("1abc#", false), 492);
  EXPECT_EQ(CheckNewConstantName("abc", false), 492);
  EXPECT_EQ(CheckNewConstantName("abc#", true), 492);
  EXPECT_EQ(CheckNewConstantName("K#", false), 493);
  EXPECT_EQ(CheckNewConstantName("s#$", true), 0);
  NewConstantValues v;
  v.TextVSI = "1";
  // An English unit without an SI unit gives 495. Once UnitsSI is filled in below, the check gets
  // as far as the number, and "x1" fails with 100 and BadEdit 0, the SI value field.
  v.UnitsEng = "ft";
  CheckNewConstantValues(v);
  EXPECT_EQ(ErrorNo, 495);
  v.TextVSI = "x1";
  v.UnitsSI = "m";
  CheckNewConstantValues(v);
  EXPECT_EQ(v.BadEdit, 0);
  EXPECT_EQ(ErrorNo, 100);
}

TEST_F(VarInfoFilesTest, IncludedConstantInAnEquation) {
  ASSERT_TRUE(ReadConstantsLines({"k_test#\ttest\t2.5\tkPa\t0.3626\tpsia"}));
  ActiveUnitInfo.Units = UnitType::SI;
  ActiveUnitInfo.PUnits = PUnitType::kP;
  TCompileEnvironment withUserConstants;
  SetCompileEnvironment(&withUserConstants);
  // In SI with kPa the constant enters as 2.5, so y is 5; the English value would give 0.7252.
  Solve({"y = 2*k_test#"});
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo) << (ui.texts.empty() ? "" : ui.texts[0]);
  EXPECT_NEAR(static_cast<double>(Var("Y")->Value), 5, 1e-12);
}

// ---- default variable information -------------------------------------------------------

TEST_F(VarInfoFilesTest, DefaultInfoLinesApplyAndErrors) {
  Check({"tIn = 1", "T = 2", "_q = 3"});
  std::vector<std::string> macro;
  MacroRecording = true;
  MacroMemoAddHook = [&](const std::string& line) { macro.push_back(line); };
  TDefaultVarInfoModel m;
  m.Activate();
  // A row holds the defaults for names with one first letter, so the T row serves both tIn and T.
  // Of the columns used here, 1 is the guess, 2 the lower bound and 6 the units.
  m.SetEditText('T' - 'A', 6, "K");
  m.SetStyle('X' - 'A', 2);
  m.SetEditText('T' - 'A', 1, "5");
  m.SetEditText('B' - 'A', 2, "abc");
  EXPECT_EQ(m.ErrCol, 2);
  // A pending entry error makes the first Apply fail. ErrorShown clears it, and the second Apply
  // goes through without the bad entry, leaving the bound of B (row 1) as it was.
  EXPECT_FALSE(m.Apply()) << "refused once";
  m.ErrorShown();
  ASSERT_TRUE(m.Apply());
  EXPECT_EQ(ActiveDefaultVarInfo[1].Lower, heldDefaults[1].Lower) << "the old bound is kept";
  EXPECT_EQ(Var("TIN")->Guess, 5);
  EXPECT_EQ(Var("TIN")->Units.str(), "K");
  EXPECT_EQ(Var("T")->Units.str(), "K");
  // Only rows that really changed are recorded, T and X; the refused entry in B leaves no line.
  // Within a line the guess comes before the units, although the units were typed first.
  ASSERT_EQ(macro.size(), 2u);
  EXPECT_EQ(macro[0], "DEFVARINFO T  GUESS=5  UNITS='K'");
  EXPECT_EQ(macro[1], "DEFVARINFO X   DISPLAY=H0");
  // Cancel brings back the defaults from before the dialog was activated, even after a successful
  // Apply.
  m.Cancel();
  EXPECT_EQ(ActiveDefaultVarInfo, heldDefaults);
}

TEST_F(VarInfoFilesTest, DviFilesAreWholeOrNothing) {
  ActiveDefaultVarInfo[3].Guess = 42;
  const std::string file = temp.Path("d.dvi");
  ASSERT_TRUE(StoreDefaultVarInfoFile(file));
  EXPECT_EQ(temp.Read("d.dvi").size(), 1675u);
  // The header is a length byte of 5 and then its five characters. The literal is split because D
  // is a hex digit, and "\x05DVI_1" would be read with D as part of the escape.
  EXPECT_EQ(temp.Read("d.dvi").substr(0, 6), std::string("\x05") + "DVI_1");
  ActiveDefaultVarInfo[3].Guess = 1;
  ASSERT_TRUE(LoadDefaultVarInfoFile(file));
  EXPECT_EQ(ActiveDefaultVarInfo[3].Guess, 42);
  temp.Write("short.dvi", std::string(100, '\x07'));
  // The copy is taken just before the failing load, so the comparison covers the whole array and
  // would show even a partly filled one.
  const DefaultVarArray before = ActiveDefaultVarInfo;
  ui.texts.clear();
  EXPECT_FALSE(LoadDefaultVarInfoFile(temp.Path("short.dvi")));
  EXPECT_EQ(ActiveDefaultVarInfo, before);
  EXPECT_FALSE(ui.texts.empty()) << "the I/O message is shown";
}

// .VAR files and the constants file take LF, CR LF and CR line ends alike.
TEST_F(VarInfoFilesTest, VarAndConstantsFilesOfEveryLineEnd) {
  Check({"X = 1", "Y = X + 2"});
  const std::string folder = temp.MakeFolder("prog");
  int k = 0;
  for (const char* end : {"\n", "\r\n", "\r"}) {
    // PrintToString writes the line end as a visible escape, so a failure tells which of the three
    // it was.
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string e = end, file = temp.Path("e" + std::to_string(k) + ".var");
    // The guess is 5, 6 and 7 in turn, so a value left over from an earlier pass cannot satisfy
    // the check.
    WriteFileText(file, "//" + DocumentFileName + e + "X\t" + std::to_string(5 + k) + "\t-infinity\t10\tA3\t1\tkPa\t0" +
                            e + "Y\t6\t-infinity\tinfinity\tA3\t1\tm\t0" + e);
    ReadVarInfoFile(file, true, false);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(Var("X")->Guess, 5 + k);
    EXPECT_EQ(Var("X")->Units.str(), "kPa");
    EXPECT_EQ(Var("Y")->Units.str(), "m");
    ++k;

    // The comment line and the empty line between the entries are both skipped, which leaves two
    // constants.
    WriteFileText(folder + "/Constants.txt", "//comment" + e + "a#\talpha\t1\tm\t1\tm" + e + e + "b#\tbeta\t2\tm\t2\tm" + e);
    ConstantsList.clear();
    LoadConstantsTable(folder);
    ASSERT_EQ(ConstantsList.size(), 2u);
    EXPECT_EQ(ConstantsList[1]->Units[1].str(), "m");
  }
}

// Bytes that are no .VAR file are shown as such and change no variable.
TEST_F(VarInfoFilesTest, ARandomByteFileIsRefusedAndChangesNothing) {
  Check({"X = 1", "Y = X + 2"});
  Var("X")->Guess = 3;
  // The random bytes are built with an explicit length because they contain a zero byte, at which
  // a plain C string would end.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"random bytes", std::string("\x8f\x03Zq\x00\xff\tk\x01 9\n\x7f\x10\tX\t\x05", 17)},
      {"a good line, then one without a tab", "X\t8\t-infinity\tinfinity\tA3\t1\t\t0\r\nno tab here\r\n"},
      {"a good line, then a bad format code", "X\t8\t-infinity\tinfinity\tA3\t1\t\t0\r\nY\t1\t1\t2\tAx\t1\t\t0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.texts.clear();
    // Cleared for each case so that an error left by the one before cannot influence the next
    // read.
    ClearErrorState();
    ReadVarInfoFile(temp.Write("r.var", c.text), true, false);
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_NE(ui.texts[0].find("r.var cannot be read: line"), std::string::npos) << ui.texts[0];
    // Two of the cases begin with a good line that would set the guess to 8; it has to stay 3
    // because a later line is bad.
    EXPECT_EQ(Var("X")->Guess, 3);
  }
}

}  // namespace
