// The Lookup table commands, the cell assignments and the row insertions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>

#include "MacroCommandsFixture.h"
#include "macro/MacroArguments.h"
#include "core/ScopedValue.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/NumberFormat.h"
#include "core/StringPool.h"
#include "tables/LookupFiles.h"
#include "platform/CodePage1252.h"
#include "units/UnitCheck.h"
#include "units/UnitConversionFactor.h"
#include "units/UnitsFixture.h"

namespace {

class MacroLookupCommandsTest : public MacroCommandsTest {
 protected:
  void SetUp() override {
    MacroCommandsTest::SetUp();
    SolveText("X = 3");
    ClearErrorState();
  }
  std::string Names(Integer kind) {
    std::string out;
    if (TTableStore* s = Store(kind))
      for (MultipleTableRec* t : s->Tables) out += (out.empty() ? "" : " ") + std::string(t->Name.view());
    return out;
  }
  std::string Title(Integer col) {
    TDataLink* l = Store(TableKindLookup)->theDataLink(col);
    std::string t = l ? std::string(l->Title.view()) : "?";
    for (char& c : t)
      if (c == '\r') c = '|';
    return t;
  }
  // Steel: 10 rows, columns 1..3 filled with row * 10 + column.
  void MakeSteel() {
    Line("NEWLOOKUP 'Steel' ROWS 10 COLS 3");
    ASSERT_EQ(ErrorNo, 0) << Message();
    for (Integer r = 1; r <= 10; ++r)
      for (Integer c = 1; c <= 3; ++c) Store(TableKindLookup)->SetmyCell(0, 0, r * 10 + c, r, c, 1);
  }
};

TEST_F(MacroLookupCommandsTest, NewAndDeleteLookup) {
  Run({"NEWLOOKUP 'Steel' ROWS 10 COLS 3", "NEWLOOKUP 'steel' ROWS 2 COLS 2", "NewLookup 'T2'  Rows=4  Cols=2"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Names(TableKindLookup), "Steel T2");
  EXPECT_EQ(TableRows[TableKindLookup], 4);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  const std::vector<std::string> log = LogBody();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "New Lookup Table 'Steel' with 10 rows and 3 columns.");
  EXPECT_EQ(log[1], "A Lookup table with name steel already exists.  This macro command was skipped.");
  Line("NEWLOOKUP 'T3' ROWS N COLS 2");
  EXPECT_EQ(Message(), "N has not been defined.");
  EXPECT_EQ(Names(TableKindLookup), "Steel T2 T3");
  EXPECT_EQ(TableRows[TableKindLookup], 0);
  Line("NEWLOOKUP 'T4' ROWS 2.5 COLS 2");
  EXPECT_EQ(Message(), "Unrecognized command: NEWLOOKUP 'T4' ROWS 2.5 COLS 2.");

  Line("DELETELOOKUP 5");
  EXPECT_EQ(Message(), "Lookup table 5 does not exist.");
  Line("DELETELOOKUP 'T2'");
  EXPECT_EQ(ErrorNo, 0) << Message();
  Line("DELETELOOKUP 2");
  EXPECT_EQ(Names(TableKindLookup), "Steel");
  Line("DELETELOOKUP Steel");
  EXPECT_EQ(Store(TableKindLookup), nullptr);
  EXPECT_EQ(TableRows[TableKindLookup], -10);
}

TEST_F(MacroLookupCommandsTest, ColumnsOfALookupTable) {
  MakeSteel();
  Line("INSERTLOOKUPCOL 'Steel' 1 'k\\W/m-K' F2");
  ASSERT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(TableCols[TableKindLookup], 4);
  EXPECT_EQ(Title(2), "k|W/m-K");
  EXPECT_EQ(Store(TableKindLookup)->theDataLink(2)->LForm.Style, 1);
  EXPECT_EQ(Store(TableKindLookup)->theDataLink(2)->LForm.Digits, 2);
  Line("INSERTLOOKUPCOL 'Steel' 99 'Last'");
  EXPECT_EQ(Title(5), "Last");

  Line("LOOKUPCOLINFO 'Steel' 6 'X' A3");
  EXPECT_EQ(Message(), "Column 6 does not exist");
  Line("LOOKUPCOLINFO 'Nope' 1 'X' A3");
  EXPECT_EQ(Message(), "A Lookup table named Nope was not found.");
  Line("LOOKUPCOLINFO 'Steel' 1 'rho\\kg/m3' E4");
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Title(1), "rho|kg/m3");
  EXPECT_EQ(Store(TableKindLookup)->theDataLink(1)->LForm.Style, 0);
  EXPECT_EQ(Store(TableKindLookup)->theDataLink(1)->LForm.Digits, 4);
}

TEST_F(MacroLookupCommandsTest, ClearLookupColStaysInsideTheTable) {
  struct Case {
    const char* statement;
    const char* column3;  // rows 1..10 after it
  } cases[] = {
      {"CLEARLOOKUPCOL 'Steel' 2 3..5", "13 23 33 43 53 63 73 83 93 103"},
      {"CLEARLOOKUPCOL 'Steel' 3 3..5", "13 23 - - - 63 73 83 93 103"},
      {"CLEAR LOOKUPCOL 'Steel' 3", "- - - - - - - - - -"},
      {"CLEARLOOKUPCOL 'Steel' 'Column3' 8 400", "13 23 33 43 53 63 73 - - -"},
      {"CLEARLOOKUPCOL 'Steel' 3 -4..2", "- - 33 43 53 63 73 83 93 103"},
      {"CLEARLOOKUPCOL 'Steel' 9 1..10", "13 23 33 43 53 63 73 83 93 103"},
  };
  for (const Case& c : cases) {
    CloseAllTableStores();
    MakeSteel();
    Line(c.statement);
    EXPECT_EQ(ErrorNo, 0) << c.statement << ": " << Message();
    EXPECT_EQ(Column(TableKindLookup, 3), c.column3) << c.statement;
  }
  Line("CLEARLOOKUPCOL 'Iron' 1");
  EXPECT_EQ(Message(), "Lookup table 'Iron' does not exist.");
}

TEST_F(MacroLookupCommandsTest, CellAssignments) {
  MakeSteel();
  Run({"NEWTABLE 'Table 1' ROW 4 X Y"});
  struct Case {
    const char* statement;
    Integer kind, row, col;
    const char* cell;
    const char* message;
  } cases[] = {
      {"PARAMETRIC['Table 1',3,X]=7.5", TableKindParametric, 3, 1, "7.5", ""},
      {"Parametric['Table 1', 2, 2] = X", TableKindParametric, 2, 2, "3", ""},
      {"LOOKUP['Steel',2,'COLUMN2']=", TableKindLookup, 2, 2, "-", ""},
      {"LOOKUP['Steel',11,1]=5", TableKindLookup, 1, 1, "11",
       "The row number (11) is outside the range of the Lookup table."},
      {"LOOKUP['Steel',1,4]=5", TableKindLookup, 1, 1, "11", "Column 4 is outside the range of the Lookup table."},
      {"LOOKUP['Steel',1,1]=5x", TableKindLookup, 1, 1, "11",
       "A non-numeric value was encountered in row 1, column 1 of the Lookup table."},
      {"LOOKUP['Steel',1x,1]=5", TableKindLookup, 1, 1, "11", "Unrecognized command: LOOKUP['Steel',1x,1]=5."},
      {"PARAMETRIC['Table 1',1,NOPE]=5", TableKindParametric, 1, 1, "-", "Column NOPE was not found"},
      // A name no table has: never the current table's cell.
      {"PARAMETRIC['Table 9',1,1]=5", TableKindParametric, 1, 1, "-", "Parametric table 'Table 9' does not exist."},
      {"LOOKUP['Iron',1,1]=5", TableKindLookup, 1, 1, "11", "Lookup table 'Iron' does not exist."},
      // Unquoted, a bare name names a table too, whatever its letters and
      // whether a variable has that name (the model has no array PARAMETRIC).
      {"PARAMETRIC[NoSuch,1,X]=5", TableKindParametric, 1, 1, "-", "Parametric table 'NoSuch' does not exist."},
      {"LOOKUP[Iron,1,1]=5", TableKindLookup, 1, 1, "11", "Lookup table 'Iron' does not exist."},
      {"PARAMETRIC[X,1,1]=5", TableKindParametric, 1, 1, "-", "Parametric table 'X' does not exist."},
      {"PARAMETRIC[D\xE9" "bit,1,X]=5", TableKindParametric, 1, 1, "-",
       "Parametric table 'D\xE9" "bit' does not exist."},
      {"LOOKUP[Steel,1,1]=12", TableKindLookup, 1, 1, "12", ""},
  };
  for (const Case& c : cases) {
    Run({c.statement});
    std::string message = ErrorNo > 0 ? Message() : std::string();
    EXPECT_EQ(message, c.message) << c.statement;
    // Logged once, before its error if any, as a person reads it.
    EXPECT_EQ(LogBody().front(), PersonText(c.statement));
    EXPECT_NE(LogBody().size() > 1 ? LogBody()[1] : std::string(), PersonText(c.statement));
    TTableStore* s = Store(c.kind);
    s->SelectTable(1);
    EXPECT_EQ(Cell(c.kind, c.row, c.col), c.cell) << c.statement;
  }
}

TEST_F(MacroLookupCommandsTest, InsertRows) {
  MakeSteel();
  Line("NEWLOOKUP 'Other' ROWS 2 COLS 1");
  Line("INSERTLOOKUPROW 'Steel' 2 3");
  EXPECT_EQ(ErrorNo, 0) << Message();
  // The table current before stays current.
  EXPECT_EQ(std::string(Store(TableKindLookup)->TableName.view()), "Other");
  Store(TableKindLookup)->SelectTable(1);
  EXPECT_EQ(TableRows[TableKindLookup], 13);
  EXPECT_EQ(Column(TableKindLookup, 1), "11 21 - - - 31 41 51 61 71 81 91 101");
  // The recorded line; rows after the end go to the end.
  Line("InsertLookupRows 'Steel' 40 1");
  Store(TableKindLookup)->SelectTable(1);
  EXPECT_EQ(Cell(TableKindLookup, 14, 1), "-");
  EXPECT_EQ(TableRows[TableKindLookup], 14);
  Line("INSERTPARAMETRICROW 'Nope' 1");
  EXPECT_EQ(Message(), "Parametric table 'Nope' does not exist.");
}

TEST_F(MacroLookupCommandsTest, CopyTakesTheRangeOfItsObject) {
  std::vector<std::string> copies;
  // The hooks below outlive nothing of this test.
  const ScopedValue<TMacroCommandHooks> heldHooks(MacroCommandHooks(), MacroCommandHooks());
  MacroCommandHooks().Copy = [&](const MacroCopyRequest& r) {
    std::string text;
    switch (r.Kind) {
      case MacroCopyKind::Table:
        text = "T" + std::to_string(r.TableKind) + " " + std::string(Store(r.TableKind)->TableName.view()) + " R" +
               std::to_string(r.Top) + " C" + std::to_string(r.Left) + " R" + std::to_string(r.Bottom) + " C" +
               std::to_string(r.Right) + (r.Headers ? " /H" : "");
        break;
      case MacroCopyKind::Equations: text = "E " + std::to_string(r.SelStart) + ".." + std::to_string(r.SelEnd); break;
      case MacroCopyKind::Solution: text = "S"; break;
      case MacroCopyKind::Plot: text = "P" + std::to_string(r.Plot); break;
      case MacroCopyKind::Diagram: text = "D"; break;
    }
    copies.push_back(text);
    return true;
  };
  MacroCommandHooks().EquationsText = [] { return std::string("a = 1\r\nbcdefg = 2\r\nx = a + bcdefg\r\n"); };
  MakeSteel();
  Line("NEWLOOKUP 'Other' ROWS 2 COLS 1");
  Run({"NEWTABLE 'Table 1' ROW 5 X Y", "NEWTABLE 'Table 2' ROW 3 X"});
  MultipleTableSetup(TableKindArrays, "Arrays", 4, 2);
  struct Case {
    const char* statement;
    const char* copied;  // empty: nothing copied
  } cases[] = {
      {"COPY PARAMETRICTABLE 'Table 1' R2 C1 R4 C2", "T1 Table 1 R2 C1 R4 C2"},
      {"COPY /H LOOKUPTABLE 'Steel'", "T2 Steel R1 C1 R10 C3 /H"},
      {"Copy LookupTable '/data/Steel.csv' R1 C2:R3 C3", "T2 Steel R1 C2 R3 C3"},
      // The Arrays window records "ArrayTable".
      {"Copy ArrayTable 'Arrays' R1 C1 R2 C2", "T3 Arrays R1 C1 R2 C2"},
      {"COPY ARRAYSTABLE R2 C2", "T3 Arrays R2 C2 R4 C2"},
      {"COPY EQUATIONS L2 C1:L3 C5", "E 7..24"},
      {"COPY Equations L1 C1:L1 C5", "E 0..5"},
      {"COPY EQUATIONS", "E 0..35"},
      {"COPY EQUATIONS 8", "E 7..35"},
      {"COPY SolutionWindow", "S"},
      {"COPY DIAGRAM", "D"},
  };
  for (const Case& c : cases) {
    copies.clear();
    Line(c.statement);
    EXPECT_EQ(ErrorNo, 0) << c.statement << ": " << Message();
    if (*c.copied == 0) {
      EXPECT_TRUE(copies.empty()) << c.statement;
    } else {
      ASSERT_EQ(copies.size(), 1u) << c.statement;
      EXPECT_EQ(copies[0], c.copied) << c.statement;
    }
  }
  Line("COPY PARAMETRICTABLE 'Table 1' Rx C1");
  EXPECT_EQ(Message(), "Unrecognized command: COPY PARAMETRICTABLE 'Table 1' Rx C1.");
  MacroCommandHooks().Copy = [](const MacroCopyRequest&) { return false; };
  Run({"COPY SolutionWindow"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(LogBody().back(), "Nothing was copied: there is no solution to copy.");
}

// A COPY that copies nothing leaves the clipboard as it was, so that a
// PASTE after it takes an earlier copy; a COPY naming a table tab that does
// not exist fails naming it.
TEST_F(MacroLookupCommandsTest, ACopyOfNothingKeepsTheClipboardAndAMissingTabFails) {
  std::vector<std::string> copies;
  const ScopedValue<TMacroCommandHooks> heldHooks(MacroCommandHooks(), MacroCommandHooks());
  MacroCommandHooks().Copy = [&](const MacroCopyRequest&) {
    copies.push_back("copied");
    return true;
  };
  MacroCommandHooks().EquationsText = [] { return std::string("a = 1\r\n"); };
  MakeSteel();
  Run({"NEWTABLE 'Table 1' ROW 5 X Y"});
  // A copy that takes nothing is no error: the log says why, and the
  // clipboard keeps what it held.
  const std::pair<const char*, const char*> nothing[] = {
      {"COPY INTEGRALTABLE 'x' R1 C1", "Nothing was copied: there is no Integral table to copy."},
      {"COPY PARAMETRICTABLE 'Table 1' R9 C1", "Nothing was copied: the range given holds no cell of Parametric table 'Table 1'."},
      {"COPY EQUATIONS 99:3", "Nothing was copied: the range given holds no equation text."},
      {"COPY PLOTWINDOW 3", "Nothing was copied: there is no plot 3."},
      {"COPY NOTHING", "Nothing was copied: COPY takes no object NOTHING."},
  };
  for (const auto& [statement, logged] : nothing) {
    copies.clear();
    ui.clipboard = {"older text"};
    Run({statement});
    EXPECT_EQ(ErrorNo, 0) << statement << ": " << Message();
    EXPECT_TRUE(copies.empty()) << statement;
    EXPECT_EQ(LogBody(), (std::vector<std::string>{statement, logged})) << statement;
    EXPECT_EQ(ui.ClipboardText(), "older text") << statement;
  }
  // A name no tab has: the statement fails naming it, and never copies the
  // current table in its place.
  const std::pair<const char*, const char*> missing[] = {
      {"COPY PARAMETRICTABLE 'No such' R1 C1 R99 C9", "Parametric table 'No such' does not exist."},
      {"COPY LOOKUPTABLE 'Iron'", "Lookup table 'Iron' does not exist."},
  };
  for (const auto& [statement, message] : missing) {
    copies.clear();
    ui.clipboard = {"older text"};
    Run({statement, "Q = 1"});
    EXPECT_EQ(Message(), message) << statement;
    EXPECT_TRUE(copies.empty()) << statement;
    EXPECT_EQ(ui.ClipboardText(), "older text") << statement;
    EXPECT_EQ(MainVariable("Q"), nullptr) << statement;
  }
}

TEST_F(MacroLookupCommandsTest, OpenLookupReadsAFileIntoANewTable) {
  folder.Write("Data.csv", "1,2\r\n3,4\r\n5,6\r\n");
  Line("OPENLOOKUP 'Data.csv'");
  ASSERT_EQ(ErrorNo, 0) << Message();
  ASSERT_NE(Store(TableKindLookup), nullptr);
  EXPECT_EQ(TableCols[TableKindLookup], 2);
  EXPECT_EQ(Column(TableKindLookup, 2), "2 4 6");
  struct Case {
    const char* statement;
    const char* message;
  } cases[] = {
      {"OPENLOOKUP 'Missing.csv'", "A Lookup table or file with name Missing.csv was not found."},
      // Nobody answers the file dialog of an unattended run.
      {"OPENLOOKUP ?.CSV F$", "A Lookup table or file with name ?.CSV was not found."},
  };
  for (const Case& c : cases) {
    Line(c.statement);
    EXPECT_EQ(Message(), c.message) << c.statement;
  }
  // A file named outside the code page opens: only a document save, which
  // could not store the table's name, refuses it.
  const std::string lodz = "\xC5\x82\xC3\xB3" "d\xC5\xBA";  // "łódź" in UTF-8
  folder.Write(lodz + ".csv", "1,2\r\n");
  const std::size_t tables = Store(TableKindLookup)->Tables.size();
  Line(NameFromUtf8("OPENLOOKUP '" + lodz + ".csv'"));
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(Store(TableKindLookup)->Tables.size(), tables + 1);
  EXPECT_EQ(PersonText(std::string(Store(TableKindLookup)->TableName.view())), lodz);
  // Answered: the file's base name goes to the string variable.
  ui.showsWindows = true;
  folder.Write("Other.CSV", "7,8\r\n");
  Integer filter = 0;
  MacroCommandHooks().OpenFileDialog = [&](const std::string&, const std::string&, const std::string&, Integer f) {
    filter = f;
    return folder.Path("Other.CSV");
  };
  Run({"OPENLOOKUP ?.CSV F$", "G$ = F$"});
  EXPECT_EQ(ErrorNo, 0) << Message();
  EXPECT_EQ(filter, 3);
  std::string name;
  EXPECT_TRUE(MacroStringVariable("F$", name));
  EXPECT_EQ(name, "Other");
  EXPECT_EQ(Store(TableKindLookup)->Tables.size(), tables + 2);
}

// FIXLFCR mends the line ends on disk only in the file of exactly the name
// given; a file of another letter case or in a library folder is read
// mended and left as it is.
TEST_F(MacroLookupCommandsTest, FixedLineEndsRewriteOnlyTheFileNamed) {
  ScopedValue<std::vector<std::string>> libraries(LibraryFolders, {});
  AddLibraryFolder(folder.MakeFolder("lib"));
  const std::string lf = "1,2\n3,4\n", crlf = "1,2\r\n3,4\r\n";
  const struct {
    const char* statement;
    const char* file;
    const std::string& after;
  } cases[] = {
      {"OPENLOOKUP 'DATA.CSV' /FORMAT='FIXLFCR'", "data.csv", lf},
      {"OPENLOOKUP 'shared.csv' /FORMAT='FIXLFCR'", "lib/shared.csv", lf},
      {"OPENLOOKUP 'data.csv' /FORMAT='FIXLFCR'", "data.csv", crlf},
  };
  for (const auto& c : cases) {
    folder.Write("data.csv", lf);
    folder.Write("lib/shared.csv", lf);
    SetCurrentFolder(folder.Root());
    Line(c.statement);
    ASSERT_EQ(ErrorNo, 0) << c.statement << ": " << Message();
    EXPECT_EQ(Column(TableKindLookup, 2), "2 4") << c.statement;
    EXPECT_EQ(folder.Read(c.file), c.after) << c.statement;
  }
}

// The unit check finds the tables of the Lookup window as the solver does,
// the one a macro made and the one it read from a file alike, also through a
// string variable; the result has the units of its column.
TEST_F(MacroLookupCommandsTest, TheUnitCheckReadsTheLookupWindowsTables) {
  struct UnitServices {
    UnitServices() {
      InstallUnitServices();
      LoadShippedUnits();
    }
    ~UnitServices() {
      ConversionFactorSource = nullptr;
      InstallUnitChecker(nullptr);
      SettingsServices.LoadUnitsFile = nullptr;
      FreeUnitsList();
    }
  } services;
  folder.Write("Data.csv", "1,2\r\n3,4\r\n");
  Run({"NEWLOOKUP 'T' ROWS 2 COLS 2", "LOOKUP['T',2,1] = 7.5", "LOOKUPCOLINFO 'T' 1 'p\\kPa' A3",
       "OPENLOOKUP 'Data.csv'", "LOOKUPCOLINFO 'Data' 2 'h\\kJ/kg' A3"});
  ASSERT_EQ(ErrorNo, 0) << Message();
  struct Case {
    const char* equation;
    const char* units;
    double value;
    const char* finding;
  } cases[] = {
      {"v = LOOKUP('T', 2, 1)", "kPa", 7.5, ""},
      {"v = LOOKUP('T', 2, 'p')", "kPa", 7.5, ""},
      {"v = LOOKUP('T', 2, 1)", "m", 7.5, "The dimensions of v [m] and Lookup() [kPa] are inconsistent."},
      {"v = LOOKUP('Data', 2, 2)", "kJ/kg", 4, ""},
      {"v = LOOKUP('Data', 2, 2)", "kPa", 4, "The dimensions of v [kPa] and Lookup() [kJ/kg] are inconsistent."},
      {"T$ = 'T'\rv = LOOKUP(T$, 2, 1)", "kPa", 7.5, ""},
  };
  for (const Case& c : cases) {
    SolveText(c.equation);
    ASSERT_EQ(ErrorNo, 0) << c.equation << ": " << Message();
    EXPECT_EQ(Value("v"), c.value) << c.equation;
    MainVariable("v")->Units = c.units;
    EquationRecHndl e = MainBlock->FirstEqnHndl;
    while (e && e->PEqn.find("LOOKUP") == std::string::npos) e = e->NextEqn;
    ASSERT_NE(e, nullptr) << c.equation;
    ClearErrorState();
    CheckUnits(*e, 0, 0, false);
    EXPECT_EQ(ErrorNo == 0 ? std::string() : Message(), c.finding) << c.equation << " [" << c.units << "]";
    ClearErrorState();
  }
}

}  // namespace

namespace {

// Every text file the system writes of a Lookup table (with and without
// format lines and column names, .txt and .csv, numbers and strings) opens
// back in an unattended run, by the macro and by the directive: the same
// names, units, values and strings.
// Every form the macro and the directives write a Lookup table in reads
// back cell for cell, by OPENLOOKUP and by $OPENLOOKUP, and by an equation's
// lookup of the file where it reads the form; a cell a text file cannot hold
// fails the save, naming the cell, and no file is written.
TEST_F(MacroLookupCommandsTest, EveryWrittenLookupFileOpensBackCellForCell) {
  constexpr Extended E = NotSetValue;
  struct Column {
    std::string title;
    DecForm form;
    std::vector<Extended> numbers;     // a numeric column
    std::vector<std::string> strings;  // or a string column
  };
  struct Table {
    const char* what;
    std::vector<Column> columns;
    // What a form says it cannot hold: a text file, one without a count
    // line, one with a names line; or nothing.
    const char* notHeld;
    const char* valuesNotHeld = nullptr;
    const char* namesNotHeld = nullptr;  // of a CSV file: a .txt has tabs between the values
  };
  const Table tables[] = {
      {"mixed",
       {{"p\r[kPa]", {3, 3}, {7.5, -8}, {}}, {"name", {4, 0}, {}, {"abc", "de f"}}, {"tag", {4, 0}, {}, {"12", ""}}},
       nullptr},
      {"empty first-row cells",
       {{"a", {3, 3}, {E, 7, 1.5}, {}},
        {"b", {3, 3}, {5, E, -2}, {}},
        {"c", {1, 2}, {E, 9, 3}, {}},
        {"d", {3, 3}, {E, E, E}, {}}},
       nullptr},
      {"empty first-row cells of strings",
       {{"s", {4, 0}, {}, {"", "x", ""}}, {"n", {3, 3}, {E, 2, E}, {}}, {"t", {4, 0}, {}, {"", "", "y"}}},
       nullptr},
      {"quotes in strings",
       {{"text", {4, 0}, {}, {"it's", "'", "a''b", "say \"hi\"", "tab\there, and a comma", " both ends "}},
        {"n", {3, 3}, {1, 2, 3, 4, 5, 6}, {}}},
       nullptr},
      {"commas in titles",
       {{"p, q\r[kPa]", {3, 3}, {1, 2}, {}},
        {"a;b,c", {4, 0}, {}, {"x, y", "z"}},
        {"it's \"it\"", {3, 3}, {3, 4}, {}},
        {"tab\there", {3, 3}, {5, 6}, {}}},
       nullptr},
      {"extreme values a text file holds",
       {{"big", {3, 3}, {9.99E3997L, -9.99E3997L, 1E-990L, -1E-990L, E, 0}, {}},
        {"past empty", {3, 3}, {1E4500L, 1E3999L, E, 2, 1E4000L, NotSetValue * 2}, {}}},
       nullptr},
      {"strings only",
       {{"a", {4, 0}, {}, {"x", "y"}}, {"b", {4, 0}, {}, {"", "z"}}},
       nullptr,
       nullptr,
       "the column names of the Lookup Table T would read back as a row, its first row holding only quoted strings "
       "(a .lkt file can hold it)"},
      {"no rows",
       {{"a", {3, 3}, {}, {}}, {"b", {4, 0}, {}, {}}},
       nullptr,
       "the Lookup Table T has no rows, which a text file without a count line cannot show (a .lkt file can hold it)"},
      {"extreme values only a .lkt file holds",
       {{"n", {3, 3}, {1, 2, 3, 4, 5, 6}, {}},
        {"x",
         {3, 3},
         {1E3998L, -1E3998L, -1E3999L, -1E4500L, std::numeric_limits<Extended>::denorm_min(),
          -std::numeric_limits<Extended>::min()},
         {}}},
       "row 1, column 2 of the Lookup Table T holds 1.000E+3998, which a text file cannot hold (a .lkt file can)"},
  };
  // How a form lays the table out: values under no names line, under one,
  // under a count line, or binary.
  enum Layout { Values, NamesLine, Counted, Binary };
  const struct Form {
    const char* save;  // %s: the file's name without extension
    const char* extension;
    Layout layout;
    bool names;  // the file holds the column names
  } forms[] = {
      {"SAVELOOKUP 'T' '%s.txt'", ".txt", Values, false},
      {"SAVELOOKUP 'T' '%s.txt' /N", ".txt", NamesLine, true},
      {"SAVELOOKUP 'T' '%s.txt' /E", ".txt", Counted, false},
      {"SAVELOOKUP 'T' '%s.txt' /E /N", ".txt", Counted, true},
      {"SAVELOOKUP 'T' '%s.dat'", ".dat", Values, false},
      {"SAVELOOKUP 'T' '%s.dat' /N", ".dat", NamesLine, true},
      {"SAVELOOKUP 'T' '%s.dat' /E /N", ".dat", Counted, true},
      {"SAVELOOKUP 'T' '%s.csv'", ".csv", Values, false},
      {"SAVELOOKUP 'T' '%s.csv' /N", ".csv", Values, false},  // /N is no option of a .csv
      {"SAVELOOKUP 'T' '%s.lkt'", ".lkt", Binary, true},
      {"$SAVELOOKUP T '%s.txt'", ".txt", Counted, false},
      {"$SAVELOOKUP T '%s.txt' /N", ".txt", Counted, true},
      {"$SAVELOOKUP T '%s.dat'", ".dat", Counted, false},
      {"$SAVELOOKUP T '%s.csv'", ".csv", Values, false},
      {"$SAVELOOKUP T '%s.csv' /N", ".csv", NamesLine, true},
      {"$SAVELOOKUP T '%s'", ".lkt", Binary, true},
      {"$SAVETABLE LOOKUP:T '%s.txt'", ".txt", Values, false},
      {"$SAVETABLE LOOKUP:T '%s.txt' /N", ".txt", NamesLine, true},
  };
  const auto shown = [](const TDataLink* l, Integer r, const DecForm& form) {
    const Extended v = l->Data[r - 1];
    if (IsEmptyCellValue(v)) return std::string();
    return l->isStrVar ? PooledString(static_cast<Integer>(v)) : FormatNumber(form, v);
  };
  const auto units = [](std::string t) {
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    return t;
  };
  int k = 0;
  for (const Table& t : tables) {
    SCOPED_TRACE(t.what);
    CloseAllTableStores();
    const Integer rows = static_cast<Integer>(std::max(t.columns[0].numbers.size(), t.columns[0].strings.size()));
    Line("NEWLOOKUP 'T' ROWS " + std::to_string(rows) + " COLS " + std::to_string(t.columns.size()));
    ASSERT_EQ(ErrorNo, 0) << Message();
    TDataLink* l = Store(TableKindLookup)->FirstDataLink;
    for (const Column& c : t.columns) {
      l->Title = c.title;
      l->LForm = c.form;
      l->isStrVar = c.form.Style == 4;
      for (Integer r = 1; r <= rows; ++r)
        l->Data[r - 1] = !l->isStrVar ? c.numbers[r - 1]
                         : c.strings[r - 1].empty() && r % 2 == 1 ? NotSetValue
                                                                  : InternString(c.strings[r - 1]);
      l = l->Next;
    }
    for (const Form& f : forms) {
      SCOPED_TRACE(f.save);
      char name[16];
      std::snprintf(name, sizeof name, "f%d", ++k);
      std::string save(f.save);
      save.replace(save.find("%s"), 2, name);
      const std::string file = std::string(name) + f.extension;
      std::string heard;
      if (save[0] == '$') {
        testing::internal::CaptureStderr();
        SolveText("X = 3\r" + save);
        heard = testing::internal::GetCapturedStderr();
      } else {
        Line(save);
      }
      const char* refused = f.layout == Binary                                           ? nullptr
                            : t.notHeld                                                  ? t.notHeld
                            : t.valuesNotHeld && (f.layout == Values || f.layout == NamesLine) ? t.valuesNotHeld
                            : f.layout == NamesLine && std::string(f.extension) == ".csv" ? t.namesNotHeld
                                                                                         : nullptr;
      if (refused) {
        const std::string said = file + " was not saved: " + refused + ".";
        if (save[0] == '$') {
          // A directive that saves nothing leaves the solve standing and says why.
          EXPECT_EQ(ErrorNo, 0) << Message();
          EXPECT_NE(heard.find(said), std::string::npos) << heard;
        } else {
          EXPECT_EQ(Message(), said);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.Path(file)));
        continue;
      }
      ASSERT_EQ(ErrorNo, 0) << Message();
      for (int reader = 0; reader < 3; ++reader) {
        SCOPED_TRACE(reader == 0 ? "OPENLOOKUP" : reader == 1 ? "$OPENLOOKUP" : "LOOKUP(file)");
        TTableStore* s = Store(TableKindLookup);
        s->MultipleTableRefresh();
        const MultipleTableRec* a = s->Table(1);
        if (reader == 2) {
          // An equation's lookup reads the forms with a count line, CSV and
          // .lkt; the others it refuses, never misreads.
          DisposeLookupFiles(false);
          LookupFileRec* h = nullptr;
          ClearErrorState();
          OpenLookupTable(folder.Path(file), h);
          // (A .dat file without a count line it takes for one and refuses;
          // a binary file's table without rows it refuses as a document's.)
          if (!(f.layout == Counted || f.layout == Binary || std::string(f.extension) == ".csv") ||
              (f.layout == Binary && rows == 0)) {
            EXPECT_NE(ErrorNo, 0);
            continue;
          }
          ASSERT_EQ(ErrorNo, 0) << Message();
          ASSERT_NE(h, nullptr);
          EXPECT_EQ(h->NRows, a->NR);
          ASSERT_EQ(h->NColumns, a->NC);
          const ColumnDataRec* c = h->FirstColumnData;
          for (const TDataLink* x = a->FirstLink; x; x = x->Next, c = c->next) {
            const std::string title = x->Title.str();
            if (f.names) {
              EXPECT_EQ(c->theColumnName.str(), title.substr(0, title.find('\r')));
              if (title.find('\r') != std::string::npos)
                EXPECT_EQ(units(c->theColumnUnits.str()), units(title.substr(title.find('\r') + 1)));
            }
            if (a->NR > 0) EXPECT_EQ(c->isStrVar, x->isStrVar) << title;
            for (Integer r = 1; r <= a->NR; ++r) {
              const Extended v = c->theData[r - 1];
              EXPECT_EQ(IsEmptyCellValue(v) ? std::string() : c->isStrVar ? PooledString(static_cast<Integer>(v))
                                                                           : FormatNumber(x->LForm, v),
                        shown(x, r, x->LForm))
                  << "row " << r << " of " << x->Title.str();
            }
          }
          continue;
        }
        if (reader == 0)
          Line("OPENLOOKUP '" + file + "'");
        else
          SolveText("$OPENLOOKUP '" + file + "' L$\rX = 3");
        ASSERT_EQ(ErrorNo, 0) << Message();
        s->MultipleTableRefresh();
        ASSERT_EQ(s->Tables.size(), 2u);
        a = s->Table(1);
        const MultipleTableRec* b = s->Table(2);
        EXPECT_TRUE(SameTextNoCase(b->Name.view(), name)) << b->Name.str();
        EXPECT_EQ(b->NR, a->NR);
        ASSERT_EQ(b->NC, a->NC);
        const TDataLink* y = b->FirstLink;
        for (const TDataLink* x = a->FirstLink; x; x = x->Next, y = y->Next) {
          const std::string title = x->Title.str(), read = y->Title.str();
          if (f.names) {
            EXPECT_EQ(TrimText(read.substr(0, read.find('\r'))), title.substr(0, title.find('\r')));
            if (title.find('\r') != std::string::npos)
              EXPECT_EQ(units(read.substr(read.find('\r') + 1)), units(title.substr(title.find('\r') + 1)));
          }
          // A column without cells may read back of either kind.
          if (a->NR > 0) EXPECT_EQ(y->isStrVar, x->isStrVar) << title;
          for (Integer r = 1; r <= a->NR; ++r) {
            EXPECT_EQ(shown(y, r, x->LForm), shown(x, r, x->LForm)) << "row " << r << " of " << title;
            // A binary file keeps each value, a text file the value the table shows.
            if (!x->isStrVar && std::string(f.extension) == ".lkt") EXPECT_EQ(y->Data[r - 1], x->Data[r - 1]);
          }
        }
        Line(std::string("DELETELOOKUP '") + name + "'");
        ASSERT_EQ(ErrorNo, 0) << Message();
      }
    }
  }
  DisposeLookupFiles(false);
}

}  // namespace
