#include "documents/TableFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"
#include "tests/support/OversizedLookupFiles.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WrittenTexts.h"

namespace {

class TableFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests answer the readers' questions: nobody may have left the
    // program quiet.
    savedQuiet_ = QuietMode;
    QuietMode = false;
    CreateMainBlock();
    ClearErrorState();
    SetDecimalSeparator('.');
    ActiveFormatInfo.ShowSum = false;
    ProgramVersion = "9.341";  // as the start-up sets it
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeLookupFiles(false);
    DisposeAllModelRecords();
    SetDecimalSeparator('.');
    ActiveFormatInfo.ShowSum = false;
    ClearErrorState();
    QuietMode = savedQuiet_;
  }


  TTableStore* Lookup() { return TableStores[TableKindLookup]; }

  // A Lookup table "Steel" of 3 rows: a numeric column with units and a string column.
  void SteelTable() {
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Metals", 3, 2);
    ASSERT_NE(t, nullptr);
    TDataLink* a = t->FirstLink;
    TDataLink* b = a->Next;
    a->Title = "T\r[C]";
    a->LForm = DecForm{1, 2};
    b->Title = "Grade";
    b->LForm = DecForm{4, 0};
    b->isStrVar = true;
    const Extended values[] = {20, 100.5, NotSetValue};
    const char* grades[] = {"A", "B", "C"};
    for (int r = 0; r < 3; ++r) {
      a->Data[r] = values[r];
      b->Data[r] = InternString(grades[r]);
    }
  }

  Extended Cell(Integer row, Integer col) {
    String255 text;
    Boolean entered = false;
    return Lookup()->GetMyCell(0, row, col, text, 255, entered, 2);
  }
  std::string Title(Integer col) { return Lookup()->theDataLink(col)->Title.str(); }

  Boolean savedQuiet_ = false;
  TempFolder folder;
  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

// ---- .LKT ---------------------------------------------------------------------------------------

TEST_F(TableFilesTest, LookupFileLayoutAndRoundTrip) {
  SteelTable();
  const std::string file = folder.Path("steel.lkt");
  ASSERT_TRUE(SaveLookupFile(file, TableKindLookup, false, false, false, false, false));
  const std::string bytes = ReadFileText(file);
  ASSERT_GT(bytes.size(), 16u + 8 + 4 + 258);
  EXPECT_EQ(bytes.substr(0, 16), std::string("\x06W9.341") + std::string(9, '\0'));
  // No description: L = 0, the two flags and 256 bytes close the file.
  const std::string tail = bytes.substr(bytes.size() - 262);
  EXPECT_EQ(tail.substr(0, 4), std::string(4, '\0'));

  // Opened again it is a new tab named after the file; saved again, byte for byte.
  ASSERT_EQ(OpenLookupFile(file, "", false), 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(Lookup()->Tables.size(), 2u);
  EXPECT_EQ(Lookup()->TableName, "steel");
  EXPECT_EQ(Title(1), "T\r[C]");
  EXPECT_EQ(Cell(2, 1), 100.5);
  EXPECT_EQ(Cell(3, 1), NotSetValue);
  EXPECT_EQ(PooledString(static_cast<Integer>(Cell(2, 2))), "B");
  const std::string again = folder.Path("again.lkt");
  ASSERT_TRUE(SaveLookupFile(again, TableKindLookup, false, false, false, false, false));
  EXPECT_EQ(ReadFileText(again), bytes);

  // A file of the same name replaces its tab at its place.
  Lookup()->SelectTable(1);
  ASSERT_EQ(OpenLookupFile(file, "", false), 0);
  ASSERT_EQ(Lookup()->Tables.size(), 2u);
  EXPECT_EQ(Lookup()->MultipleTableID, 2);
  EXPECT_EQ(Lookup()->Table(2)->Name, "steel");
  EXPECT_EQ(Lookup()->Table(1)->Name, "Metals");

  // A description is kept with the table.
  Lookup()->Table(2)->Description = "Carbon steels";
  ASSERT_TRUE(SaveLookupFile(again, TableKindLookup, false, false, false, false, false));
  ASSERT_EQ(OpenLookupFile(again, "", false), 0);
  EXPECT_EQ(Lookup()->Table(Lookup()->MultipleTableID)->Description, "Carbon steels");
}

TEST_F(TableFilesTest, ParametricLookupFileEndsAtItsEmptyDescriptionAndOldFilesAtTheRectangle) {
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 2, 0);
  p->AppendColumn(t, "X", AddMainVariable("X", "m"));
  p->FirstDataLink->Data[0] = 1;
  p->FirstDataLink->Data[1] = 2;
  const std::string file = folder.Path("par.lkt");
  ASSERT_TRUE(SaveLookupFile(file, TableKindParametric, false, false, false, false, false));
  std::string bytes = ReadFileText(file);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
  ASSERT_EQ(OpenLookupFile(file, "", false), 0);
  EXPECT_EQ(Title(1), "X\r[m]");

  // Version 4.7: the file ends after the rectangle.
  bytes.resize(bytes.size() - 4);
  bytes.replace(0, 16, std::string("\x04W4.7") + std::string(11, '\0'));
  const std::string old = folder.Path("old.lkt");
  WriteFileText(old, bytes);
  ASSERT_EQ(OpenLookupFile(old, "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Lookup()->TableName, "old");
  EXPECT_EQ(Cell(2, 1), 2);
  EXPECT_EQ(OpenLookupFile(folder.Path("missing.lkt"), "", false), 374);
}

// ---- text forms ---------------------------------------------------------------------------------

TEST_F(TableFilesTest, TextLookupFormat) {
  struct Case {
    const char* text;
    Integer rows, cols;
  } cases[] = {
      {"10 3\r\n1 2 3\r\n", 10, 3},                                                  // the lookup format
      {"10 3 5\r\n1 2 3\r\n", 2, 3},                                                 // a third item: delimited
      {"-1 -2\r\nF12 Inlet temperature [C]\r\nS Name\r\n1 'a'\r\n2 'b'\r\n3 'c'\r\n4 'd'\r\n5 'e'\r\n6 'f'\r\n7 'g'\r\n",
       7, 2},
      {"-1 2\r\n1 2\r\n3 4\r\n5 6\r\n", 3, 2},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string file = folder.Write("t" + std::to_string(k++) + ".txt", c.text);
    ASSERT_EQ(OpenLookupFile(file, "", false), 0) << c.text << GetMessageText(ErrorNo);
    EXPECT_EQ(TableRows[TableKindLookup], c.rows) << c.text;
    EXPECT_EQ(TableCols[TableKindLookup], c.cols) << c.text;
  }
  // The format lines of the third file: F12 gives one digit; S a string column.
  TDataLink* first = Lookup()->Table(3)->FirstLink;
  EXPECT_EQ(first->LForm, (DecForm{1, 1}));
  EXPECT_EQ(first->Title, "Inlet temperature\r[C]");
  EXPECT_TRUE(first->Next->isStrVar);
  EXPECT_EQ(PooledString(static_cast<Integer>(first->Next->Data[6])), "g");
  EXPECT_EQ(first->Data[6], 7);

  // An empty format line leaves no unfilled table behind.
  const size_t tables = Lookup()->Tables.size();
  const std::string bad = folder.Write("bad.txt", "2 -2\r\nF2 A\r\n\r\n1 2\r\n3 4\r\n");
  EXPECT_EQ(OpenLookupFile(bad, "", false), 153);
  EXPECT_EQ(Lookup()->Tables.size(), tables);
}

TEST_F(TableFilesTest, DelimitedTextWithOptions) {
  // A names and a units line, LF-only line ends.
  const std::string file = folder.Write("data.dat", "skip me\n'P' 'T'\nkPa C\n100 20\n200 30\n");
  ASSERT_EQ(OpenLookupFile(file, "SKIP=1;READHEADER;READUNITS", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Lookup()->TableName, "data");
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(Title(1), "P\rkPa");
  EXPECT_EQ(Title(2), "T\rC");
  EXPECT_EQ(Cell(1, 1), 100);
  EXPECT_EQ(Cell(2, 2), 30);

  // Semicolons under the decimal comma, and a comma as the decimal mark.
  SetDecimalSeparator(',');
  const std::string semi = folder.Write("semi.csv", "1,5;2\r\n3;4,25\r\n");
  ASSERT_EQ(OpenLookupFile(semi, "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Cell(1, 1), 1.5L);
  EXPECT_EQ(Cell(2, 2), 4.25L);
  SetDecimalSeparator('.');

  // An options file with a syntax error: 669 naming the line.
  const std::string options = folder.Write("opt.txt", "SKIP=1\r\n1-5\tF2\tA\r\nREADHEADER\r\n");
  EXPECT_EQ(OpenLookupFile(file, options, false), 669);
  EXPECT_EQ(ErrorArgs[1].str(), "3");
  ClearErrorState();

  // Option lines in place of a file; a missing options file is error 256.
  ASSERT_EQ(OpenLookupFile(file, "READHEADER;READUNITS;SKIP 1", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Title(1), "P\rkPa");
  EXPECT_EQ(OpenLookupFile(file, "missing.fmt", false), 256);
  ClearErrorState();

  // At most 100 column definitions.
  std::string many;
  for (int i = 1; i <= 101; ++i) many += std::to_string(i) + "-" + std::to_string(i) + "\tF1\r\n";
  EXPECT_EQ(OpenLookupFile(file, folder.Write("many.txt", many), false), 669);
  EXPECT_EQ(ErrorArgs[1].str(), "101");
  ClearErrorState();

  // Fixed-width columns.
  const std::string fixed = folder.Write("fixed.dat", "AB  12.5\r\nCD  -3\r\n");
  const std::string defs = folder.Write("defs.txt", "/ columns\r\n1-2\tS\tCode\r\n3-8\tF1\tValue\tm\r\n");
  ASSERT_EQ(OpenLookupFile(fixed, defs, false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(PooledString(static_cast<Integer>(Cell(2, 1))), "CD");
  EXPECT_EQ(Cell(1, 2), 12.5);
  EXPECT_EQ(Title(2), "Value\rm");
}

TEST_F(TableFilesTest, TextInNumericColumns) {
  // Row 5 asks whether the column holds strings; yes makes it one.
  const std::string later = folder.Write("later.csv", "1\r\n2\r\n3\r\n4\r\nfive\r\n");
  ui.answers = {mrYes};
  ASSERT_EQ(OpenLookupFile(later, "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_TRUE(Lookup()->theDataLink(1)->isStrVar);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_NE(ui.texts.back().find("'five' in row 5 column 1"), std::string::npos);
  // No: error 58, the table stays for the user to see.
  ui.answers = {mrNo};
  EXPECT_EQ(OpenLookupFile(later, "", false), 58);

  // Text in the first row asks for the reading options; Cancel drops the table.
  const std::string named = folder.Write("named.csv", "a,b\r\n1,2\r\n3,4\r\n");
  const size_t tables = Lookup()->Tables.size();
  EXPECT_EQ(OpenLookupFile(named, "", false), 749);
  EXPECT_EQ(Lookup()->Tables.size(), tables);
  EXPECT_EQ(ui.presetSeparator, ',');  // what the file uses, not a tab
  // Skipping the first line succeeds, with rows and columns to the new counts.
  ui.correction.ok = true;
  ui.correction.skip = 1;
  ui.correction.separator = ',';
  ASSERT_EQ(OpenLookupFile(named, "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(TableRows[TableKindLookup], 2);
  EXPECT_EQ(Cell(2, 2), 4);
  // The corrected options may also ask for fewer columns.
  const std::string wide = folder.Write("wide.csv", "a,b,c\r\n1,2\r\n");
  ASSERT_EQ(OpenLookupFile(wide, "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(TableRows[TableKindLookup], 1);
  EXPECT_EQ(Cell(1, 2), 2);
}

// Unattended, nobody is asked: the reading options take their default, the
// first line read as the column names. Text the default cannot read (a units
// line after the names) refuses the file as Cancel does, not as a person's
// No.
TEST_F(TableFilesTest, UnattendedReadingTakesTheFirstLineAsNames) {
  // A quiet run, and a host nobody sees.
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet);
    QuietMode = quiet;
    ui.showsWindows = quiet;
    const std::string named = folder.Write("named.csv", "p,T\r\n1,2\r\n3,4\r\n");
    ASSERT_EQ(OpenLookupFile(named, "", false), 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(ui.corrections, 0);
    EXPECT_EQ(Title(1), "p");
    EXPECT_EQ(Title(2), "T");
    EXPECT_EQ(TableRows[TableKindLookup], 2);
    EXPECT_EQ(Cell(2, 2), 4);
    const size_t tables = Lookup()->Tables.size();
    const std::string units = folder.Write("units.csv", "p,T\r\nkPa,C\r\n1,2\r\n");
    EXPECT_EQ(OpenLookupFile(units, "", false), 749);
    EXPECT_EQ(GetMessageText(749), "The attempt to read Lookup file " + units + " has been aborted.");
    EXPECT_EQ(Lookup()->Tables.size(), tables);
    EXPECT_EQ(ui.corrections, 0);
  }
  ui.showsWindows = true;
}

// ---- writing text -------------------------------------------------------------------------------

// A kind without a table writes nothing and says so; a file that cannot be
// written still says that.
TEST_F(TableFilesTest, SavingAKindWithoutATableGivesThatReason) {
  const std::string file = folder.Path("arr.csv");
  EXPECT_FALSE(SaveLookupFile(file, TableKindArrays, false, false, false, false, false));
  EXPECT_EQ(ErrorNo, ExplainedError);
  const std::string said = "There is no Arrays Table to save to " + file + ".";
  EXPECT_EQ(GetMessageText(ExplainedError), said);
  ASSERT_FALSE(ui.texts.empty());
  EXPECT_EQ(ui.texts.back(), said);
  EXPECT_FALSE(FileExistsNoCase(file));

  ClearErrorState();
  SteelTable();
  EXPECT_FALSE(SaveLookupFile(folder.Path("missing/steel.csv"), TableKindLookup, false, false, false, false, false));
  EXPECT_EQ(ErrorNo, 105);
}

TEST_F(TableFilesTest, TextLayoutsOfSavedTables) {
  SteelTable();
  const std::string txt = folder.Path("steel.txt");
  ASSERT_TRUE(SaveLookupFile(txt, TableKindLookup, false, false, false, true, true));
  EXPECT_EQ(ReadFileText(txt), "3 -2\r\nF2 T [C]\r\nS0 Grade \r\n20.00\t'A'\r\n100.50\t'B'\r\n\t'C'\r\n");
  // It opens as the table it was.
  ASSERT_EQ(OpenLookupFile(txt, "", false), 0) << GetMessageText(ErrorNo);
  EXPECT_EQ(Cell(2, 1), 100.5);
  EXPECT_EQ(Title(1), "T\r[C]");

  // Transposed: one line per column.
  Lookup()->SelectTable(1);
  const std::string rows = folder.Path("rows.dat");
  ASSERT_TRUE(SaveLookupFile(rows, TableKindLookup, true, false, true, true, false));
  EXPECT_EQ(ReadFileText(rows), "'T [C]'\t20.00\t100.50\t\r\n'Grade'\tA\tB\tC\r\n");

  SetDecimalSeparator(',');
  const std::string csv = folder.Path("steel.csv");
  ASSERT_TRUE(SaveLookupFile(csv, TableKindLookup, true, false, false, true, false));
  EXPECT_EQ(ReadFileText(csv), "'T [C]';'Grade'\r\n20,00;A\r\n100,50;B\r\n;C\r\n");
  SetDecimalSeparator('.');

  // The Parametric sum row is left out.
  ActiveFormatInfo.ShowSum = true;
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 2, 0);
  p->AppendColumn(t, "X", AddMainVariable("X"));
  p->FirstDataLink->Data[0] = 1;
  p->FirstDataLink->Data[1] = 2;
  p->FillSumAvg(1);
  const std::string par = folder.Path("par.dat");
  ASSERT_TRUE(SaveLookupFile(par, TableKindParametric, false, false, false, false, false));
  EXPECT_EQ(ReadFileText(par), "1.00\r\n2.00\r\n");
  // Appending adds the rows again.
  ASSERT_TRUE(SaveLookupFile(par, TableKindParametric, false, true, false, false, false));
  EXPECT_EQ(ReadFileText(par), "1.00\r\n2.00\r\n1.00\r\n2.00\r\n");
}

// A table's text files hold a character the code page lacks in UTF-8 and
// code page 1252 characters alone in code page 1252; opened again, the table
// has its text back. An append keeps the file in one encoding.
TEST_F(TableFilesTest, TextFilesOfTablesReadBackAsWritten) {
  for (const auto& t : WrittenTexts) {
    SCOPED_TRACE(t.Utf8);
    const std::string s = NameFromUtf8(t.Utf8);
    CloseAllTableStores();
    SteelTable();
    Lookup()->theDataLink(2)->Title = "Grade " + s;
    Lookup()->theDataLink(2)->Data[1] = InternString(s);
    const std::string txt = folder.Path("steel.txt"), csv = folder.Path("steel.csv");
    ASSERT_TRUE(SaveLookupFile(txt, TableKindLookup, false, false, false, true, true));
    ASSERT_TRUE(SaveLookupFile(csv, TableKindLookup, false, false, false, true, false));
    EXPECT_EQ(ReadFileText(txt), "3 -2\r\nF2 T [C]\r\nS0 Grade " + std::string(t.Bytes) + " \r\n20.00\t'A'\r\n100.50\t'" +
                                     t.Bytes + "'\r\n\t'C'\r\n");
    EXPECT_EQ(ReadFileText(csv), "'T [C]','Grade " + std::string(t.Bytes) + "'\r\n20.00,'A'\r\n100.50,'" + t.Bytes +
                                     "'\r\n,'C'\r\n");
    ASSERT_EQ(OpenLookupFile(txt, "", false), 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(PooledString(static_cast<Integer>(Cell(2, 2))), s);
    EXPECT_EQ(Title(2), "Grade " + s);
  }
  // Appended to a code page 1252 file, a character it lacks makes the whole
  // file UTF-8; code page 1252 text appended to a UTF-8 file is UTF-8.
  CloseAllTableStores();
  SteelTable();
  const std::string rows = folder.Path("rows.dat");
  WriteFileText(rows, "\xE9\r\n");
  Lookup()->theDataLink(2)->Data[0] = InternString(NameFromUtf8("\xD0\x96"));
  ASSERT_TRUE(SaveLookupFile(rows, TableKindLookup, true, true, true, false, false));
  EXPECT_EQ(ReadFileText(rows), "\xC3\xA9\r\n20.00\t100.50\t\r\n\xD0\x96\tB\tC\r\n");
  Lookup()->theDataLink(2)->Data[0] = InternString("\xE9");
  ASSERT_TRUE(SaveLookupFile(rows, TableKindLookup, true, true, true, false, false));
  EXPECT_EQ(ReadFileText(rows), "\xC3\xA9\r\n20.00\t100.50\t\r\n\xD0\x96\tB\tC\r\n20.00\t100.50\t\r\n\xC3\xA9\tB\tC\r\n");
}

// Saving grows with the cells, not with the square of the columns: twice
// the columns take about twice the work (the processor time of the fastest
// of five saves, so that the machine's load counts little; the square of
// the columns made it six times).
// What tells the layouts the system writes apart leaves files from elsewhere
// read as they were: a first row of two whole numbers a blank
// apart in a .dat file is values, a separator ending the first row adds no
// column, and a names line in quotes over values names the columns. A count
// line's counts stand a blank apart (a tab between them makes a row, as the
// system writes one), and the count layout the system writes into a file of
// another extension is read by its counts.
TEST_F(TableFilesTest, FilesFromElsewhereReadAsBefore) {
  const struct Case {
    const char* name;
    const char* text;
    Integer rows, cols;
    Extended first, last;  // cells (1, 1) and (rows, cols)
    const char* title;     // of column 1
  } cases[] = {
      {"pairs.dat", "3 5\r\n1 2\r\n3 4\r\n5 6\r\n", 4, 2, 3, 6, "Column1"},
      {"ended.txt", "1,2,3,\r\n4,5,6,\r\n", 2, 3, 1, 6, "Column1"},
      {"named.csv", "'T [C]','p'\r\n20,1\r\n30,2\r\n", 2, 2, 20, 2, "T\r[C]"},
      {"tabbed.txt", "2\t3\r\n4\t5\r\n", 2, 2, 2, 5, "Column1"},
      {"counted.dat", "2 2\r\n1\t2\r\n3\t4\r\n", 2, 2, 1, 4, "Column1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(OpenLookupFile(folder.Write(c.name, c.text), "", false), 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(TableRows[TableKindLookup], c.rows);
    ASSERT_EQ(TableCols[TableKindLookup], c.cols);
    EXPECT_EQ(Cell(1, 1), c.first);
    EXPECT_EQ(Cell(c.rows, c.cols), c.last);
    EXPECT_EQ(Title(1), c.title);
  }
}

// A count line of no rows over rows that follow reads the rows, whatever
// ends the lines; with nothing after it the table stays empty.
TEST_F(TableFilesTest, ACountOfNoRowsReadsTheRowsThatFollow) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    std::string text = "0 2" + end;
    for (int r = 1; r <= 11; ++r) text += std::to_string(r) + "\t" + std::to_string(r * r) + end;
    const std::string file = folder.Path("squares.txt");
    WriteFileText(file, text);
    ASSERT_EQ(OpenLookupFile(file, "", false), 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(TableRows[TableKindLookup], 11) << static_cast<int>(end[0]);
    EXPECT_EQ(Cell(11, 2), 121);
    WriteFileText(file, "0 2" + end);
    ASSERT_EQ(OpenLookupFile(file, "", false), 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(TableRows[TableKindLookup], 0);
  }
}

// A file of more cells than a table holds is refused from its count of
// lines, before its lines are made: the process grows by about the file's
// bytes, not by tens of bytes a line.
TEST_F(TableFilesTest, AFileOfTooManyRowsIsRefusedBeforeItsLinesTakeTheMemory) {
  const std::string file = folder.Path("tall.dat");
  {
    std::string text;
    text.reserve(40000004);
    for (int r = 0; r <= 20000000; ++r) text += "1\n";
    WriteFileText(file, text);
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(OpenLookupFile(file, "", false), 153);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // Split into lines it took over 700 MB; read and counted, a few times the
  // file's 40 MB (more under a sanitizer, which keeps what is freed a while).
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 400 * 1024) << "kB more at the peak";
  EXPECT_EQ(Lookup(), nullptr) << "no table is left";
}

// The Lookup window refuses a file that holds more than a table may as soon
// as that shows, in every format it reads, without reading the file whole.
TEST_F(TableFilesTest, AnOversizedLookupFileIsRefusedWithoutReadingItWhole) {
  for (const OversizedLookupFile& f : OversizedLookupFiles(true)) {
    SCOPED_TRACE(f.name);
    const std::string path = WriteOversizedLookupFile(folder.Path(""), f);
    ClearErrorState();
    const long long before = BytesReadSoFar();
    ASSERT_GE(before, 0);
    EXPECT_EQ(OpenLookupFile(path, "", false), 153);
    EXPECT_EQ(ErrorNo, 153);
    EXPECT_LE(BytesReadSoFar() - before, 2 << 20);
    EXPECT_EQ(Lookup(), nullptr);
  }
}

TEST_F(TableFilesTest, SavingAWideTableGrowsWithItsCells) {
  const auto seconds = [&](Integer cols) {
    CloseAllTableStores();
    MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Wide", 2, cols);
    EXPECT_NE(t, nullptr);
    Integer c = 0;
    for (TDataLink* l = t ? t->FirstLink : nullptr; l; l = l->Next, ++c) l->Data[0] = l->Data[1] = c;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      timespec from{}, to{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
      const std::string text = WriteLookupText(TableKindLookup, true, false, false, true, false);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &to);
      EXPECT_GT(text.size(), static_cast<std::size_t>(cols) * 2);
      best = std::min(best, (to.tv_sec - from.tv_sec) + 1e-9 * (to.tv_nsec - from.tv_nsec));
    }
    return best;
  };
  // Four times the cells: about four times the work when linear, sixteen when
  // quadratic. The wide gap keeps the noise of a busy machine's caches out.
  const double small = seconds(4000), large = seconds(16000);
  EXPECT_LT(large / small, 8.0) << small << " s for 4000 columns, " << large << " s for 16000";
}

TEST_F(TableFilesTest, StoredParametricTableAndTextBlock) {
  TTableStore* p = OpenTableStore(TableKindParametric);
  MultipleTableRec* t = p->AddTable("Table 1", 2, 0);
  p->AppendColumn(t, "X", AddMainVariable("X"));
  p->FirstDataLink->Data[0] = 1.5;
  p->FirstDataLink->TableConst[0] = 1;
  const std::string file = folder.Path("t.par");
  const Integer geometry[4] = {10, 20, 300, 200};
  ASSERT_TRUE(StoreTable(file, "/models/pump.zov", geometry));
  const std::string bytes = ReadFileText(file);
  EXPECT_EQ(bytes.substr(0, 16), std::string("\x05" "9.341") + std::string(10, '\0'));
  EXPECT_EQ(bytes.substr(16, 9), "\x08PUMP.ZOV");
  const std::string geometryBytes = bytes.substr(272, 16);
  BinaryReader r(geometryBytes);
  EXPECT_EQ(r.ReadInteger(), 10);
  EXPECT_EQ(r.ReadInteger(), 20);
  EXPECT_EQ(bytes.substr(bytes.size() - 40), std::string(40, '\0'));
  const std::string sectionBytes = bytes.substr(288, 8);
  BinaryReader section(sectionBytes);
  EXPECT_EQ(section.ReadSmallInt(), 1);   // one column
  EXPECT_EQ(section.ReadSmallInt(), 2);   // two rows
  EXPECT_EQ(section.ReadSmallInt(), 1);   // the column's variable

  // A file that cannot be written is error 105; so is a store without a table.
  EXPECT_FALSE(StoreTable(folder.Path("none/t.par"), "pump.zov", geometry));
  EXPECT_EQ(ErrorNo, 105);
  ClearErrorState();
  std::string none;
  TTableStore empty(TableKindLookup);
  EXPECT_FALSE(WriteTable(empty, none));
  EXPECT_EQ(ErrorNo, 105);
  ClearErrorState();

  // Read back in place of the current table, named after the file; from a
  // document of another name only when the user agrees.
  p->FirstDataLink->Data[0] = 9;
  Integer read[4] = {};
  ui.answers = {mrNo};
  EXPECT_FALSE(RetrieveTable(file, "/other/pump.zov2", read));
  EXPECT_EQ(p->FirstDataLink->Data[0], 9);
  ASSERT_TRUE(RetrieveTable(file, "/elsewhere/Pump.zov", read)) << GetMessageText(ErrorNo);
  EXPECT_EQ(read[2], 300);
  EXPECT_EQ(p->Tables.size(), 1u);
  EXPECT_EQ(p->TableName, "t");
  EXPECT_EQ(p->FirstDataLink->Data[0], 1.5);
  EXPECT_EQ(p->FirstDataLink->VarNo, 1);

  // The text block: counts, the variable, then flag and value per cell;
  // read back cell per line, 9.99E+98 of old files is empty.
  std::string block;
  ASSERT_TRUE(WriteTable(*p, block));
  EXPECT_EQ(block, "2 1\r\n1\r\n1  1.50000000000E+0000\r\n0  9.99000000000E+3998\r\n");
  TReadTableOptions o;
  ReadTable(*p, "2 1\r\n1\r\n0 2.5\r\n1 9.99E+98\r\n", true, o);
  EXPECT_EQ(ErrorNo, 153);  // the count lines are the caller's
  ClearErrorState();
  ReadTable(*p, "0 2.5\r\n1 9.99E+98\r\n", true, o);
  EXPECT_EQ(p->FirstDataLink->Data[0], 2.5);
  EXPECT_EQ(p->FirstDataLink->Data[1], NotSetValue);
  EXPECT_EQ(p->FirstDataLink->TableConst[1], 1);
}

// ---- damaged files ----------------------------------------------------------------------------

TEST_F(TableFilesTest, TextFilesReadAlikeWithAnyLineEnds) {
  // Values with a tab between them; as delimited text, with a count line, and
  // with format lines. "|" stands for the line end.
  const char* texts[] = {
      "300\t1.005|400\t1.013|500\t1.029|",
      "3 2|300\t1.005|400\t1.013|500\t1.029|",
      "-1 -2|F1 T [K]|F3 Cp|300\t1.005|400\t1.013|500\t1.029|",
      "300 1.005|400 1.013|500 1.029",
  };
  int k = 0;
  for (const char* lines : texts) {
    for (const std::string end : {"\r\n", "\n", "\r"}) {
      std::string text = lines;
      for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + end.size()))
        text.replace(at, 1, end);
      SCOPED_TRACE(text);
      const std::string file = folder.Write("a" + std::to_string(k++) + ".txt", text);
      ASSERT_EQ(OpenLookupFile(file, "", false), 0) << GetMessageText(ErrorNo);
      ASSERT_EQ(TableRows[TableKindLookup], 3);
      ASSERT_EQ(TableCols[TableKindLookup], 2);
      const Extended expected[3][2] = {{300, 1.005L}, {400, 1.013L}, {500, 1.029L}};
      for (Integer r = 1; r <= 3; ++r)
        for (Integer c = 1; c <= 2; ++c) EXPECT_EQ(Cell(r, c), expected[r - 1][c - 1]) << r << "," << c;
    }
  }
}

TEST_F(TableFilesTest, BadCountsAndNumbersAreRefusedAndTheOpenTableStays) {
  const std::string file = folder.Write("data.txt", "2 1\r\n1\r\n2\r\n");
  ASSERT_EQ(OpenLookupFile(file, "", false), 0) << GetMessageText(ErrorNo);
  ASSERT_EQ(Lookup()->Tables.size(), 1u);
  struct Case {
    std::string content;
    Integer error;
  } cases[] = {
      {"0 -3000000\r", 153},            // format lines the file does not have
      {"0 100000\n", 153},              // more columns than the file could name
      {"2 1\r\n1\r\ninf\r\n", 355},       // infinity, in the lookup format
      {"2 1\r\n1\r\n9.99E+3998\r\n", 355},  // the empty marker's range
      {"1\t2\r\n3\tINF\r\n", 355},          // and as delimited text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    WriteFileText(file, c.content);
    ClearErrorState();
    EXPECT_EQ(OpenLookupFile(file, "", false), c.error);
    // Nothing changed: the table read before is still there, whole.
    ASSERT_EQ(Lookup()->Tables.size(), 1u);
    EXPECT_EQ(Lookup()->Table(1)->Name, "data");
    EXPECT_EQ(TableRows[TableKindLookup], 2);
    EXPECT_EQ(Cell(2, 1), 2);
  }

  // A binary table holding NaN.
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Odd", 2, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Data[0] = 1;
  t->FirstLink->Data[1] = std::numeric_limits<Extended>::quiet_NaN();
  const std::string nan = folder.Path("nan.lkt");
  ASSERT_TRUE(SaveLookupFile(nan, TableKindLookup, false, false, false, false, false));
  Lookup()->DeleteSingleTable(Lookup()->MultipleTableID);
  ASSERT_EQ(Lookup()->Tables.size(), 1u);
  ClearErrorState();
  EXPECT_EQ(OpenLookupFile(nan, "", false), 153);
  EXPECT_EQ(Lookup()->Tables.size(), 1u);

  // Fixed-width columns refuse an overflowing number as well.
  ClearErrorState();
  const std::string fixed = folder.Write("fixed.dat", "1E99999\r\n");
  EXPECT_EQ(OpenLookupFile(fixed, folder.Write("defs.txt", "1-8\tF1\tX\r\n"), false), 355);
  EXPECT_EQ(Lookup()->Tables.size(), 1u);
}

TEST_F(TableFilesTest, DamagedFilesEndInNumberedErrors) {
  SteelTable();
  const std::string good = folder.Path("good.lkt");
  ASSERT_TRUE(SaveLookupFile(good, TableKindLookup, false, false, false, false, false));
  const std::string lkt = ReadFileText(good);
  const std::string text = "-1 -2\r\nF2 A [m]\r\nS B\r\n1 'x'\r\n2 'y'\r\n";
  std::mt19937 random(12345);
  int errors = 0;
  for (int i = 0; i < 3000; ++i) {
    const bool binary = i % 2 == 0;
    std::string bytes = binary ? lkt : text;
    switch (random() % 3) {
      case 0: bytes.resize(random() % (bytes.size() + 1)); break;
      case 1:
        for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      default: bytes.insert(random() % bytes.size(), 1, static_cast<char>(random())); break;
    }
    // A new file each time: rewriting one file would wait for the disk.
    const std::string file = folder.Path("d" + std::to_string(i) + (binary ? ".lkt" : ".txt"));
    WriteFileText(file, bytes);
    ClearErrorState();
    const Integer result = OpenLookupFile(file, "", false);
    EXPECT_EQ(result, ErrorNo) << i;
    if (result != 0) {
      ++errors;
      EXPECT_FALSE(GetMessageText(result).empty()) << i << " " << result;
    }
    // The equations' reader of the same bytes.
    LookupFileRec* h = nullptr;
    ClearErrorState();
    OpenLookupTable(file, h);
    if (ErrorNo != 0) EXPECT_FALSE(GetMessageText(ErrorNo).empty()) << i;
    DisposeLookupFiles(false);
    std::filesystem::remove(file);
    // Keep the store small.
    if (Lookup() && Lookup()->Tables.size() > 20) CloseTableStore(TableKindLookup);
  }
  EXPECT_GT(errors, 100);

  // A pipe is no file to read: refused at once, by both readers.
  const std::string pipe = folder.Path("pipe.csv");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ClearErrorState();
  EXPECT_NE(OpenLookupFile(pipe, "", false), 0);
  ClearErrorState();
  LookupFileRec* h = nullptr;
  EXPECT_EQ(OpenLookupTable(pipe, h), 0);
  EXPECT_NE(ErrorNo, 0);
}

}  // namespace

// ---- new Lookup tables --------------------------------------------------------------------------

TEST_F(TableFilesTest, NewLookupTableTitles) {
  EXPECT_EQ(ProposedLookupTitle(), "Lookup 1");
  ASSERT_TRUE(NewNamedLookupTable("  Lookup 1 ", 20, 2));
  EXPECT_EQ(Lookup()->TableName.str(), "Lookup 1");
  EXPECT_EQ(TableRows[TableKindLookup], 20);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(ProposedLookupTitle(), "Lookup 2");
  ASSERT_TRUE(NewNamedLookupTable("Lookup 3", 5, 1));
  // "Lookup 3" is taken, so the first free number below it.
  EXPECT_EQ(ProposedLookupTitle(), "Lookup 2");
  EXPECT_EQ(Lookup()->Tables.size(), 2u);

  for (const char* bad : {"", "   ", "lookup 3"}) {
    ClearErrorState();
    EXPECT_FALSE(NewNamedLookupTable(bad, 5, 1)) << bad;
    EXPECT_EQ(ErrorNo, 641) << bad;
    EXPECT_EQ(GetMessageText(641),
              "The table name provided is either illegal or it duplicates an existing Lookup Table name.");
  }
  EXPECT_EQ(Lookup()->Tables.size(), 2u);
  // More cells than a table holds, also as rows without columns: refused at
  // once, nothing allocated.
  for (const auto& [rows, cols] : {std::pair{20000001, 0}, std::pair{10000001, 2}, std::pair{2147483647, 0}}) {
    ClearErrorState();
    ASSERT_FALSE(NewNamedLookupTable("Huge", rows, cols)) << rows << " x " << cols;
    EXPECT_EQ(ErrorNo, 153) << rows << " x " << cols;
  }
  ClearErrorState();
  EXPECT_EQ(Lookup()->Tables.size(), 2u);
  EXPECT_EQ(NewLookupMacroLine("Lookup 2", 20, 3), "NewLookup 'Lookup 2'  Rows=20  Cols=3");
  EXPECT_EQ(NewLookupMacroLine(std::string(300, 'x'), 1, 1).size(), 255u);
}

TEST_F(TableFilesTest, SaveTableFlagsFromNameAndFilter) {
  const TSaveTableFlags all{true, true, true, true};
  struct Case {
    const char* name;
    Integer filter;
    TSaveTableFlags in, want;
  } cases[] = {
      {"a.lkt", 1, all, {false, false, false, false}},
      {"a.csv", 2, all, {false, false, true, true}},
      {"a.txt", 1, all, {false, false, false, true}},
      {"a.txt", 4, {false, false, true, false}, {true, false, true, false}},
      {"a.txt", 5, {false, false, true, false}, {true, true, false, false}},
      {"a.dat", 1, {true, true, true, false}, {true, true, false, false}},
      {"a.dat", 1, {true, false, true, false}, {true, false, true, false}},
  };
  for (const Case& c : cases) {
    const TSaveTableFlags f = ResolveSaveTableFlags(c.name, c.filter, c.in);
    EXPECT_EQ(f.ColumnNames, c.want.ColumnNames) << c.name << " " << c.filter;
    EXPECT_EQ(f.LookupFormat, c.want.LookupFormat) << c.name << " " << c.filter;
    EXPECT_EQ(f.Transpose, c.want.Transpose) << c.name << " " << c.filter;
    EXPECT_EQ(f.Append, c.want.Append) << c.name << " " << c.filter;
  }
}
