/*
 * Saves and reloads the tables of a model document and compares the result, either as byte images
 * or field by field. Tables are built in memory, written to a BinaryWriter, closed and read again,
 * or the bytes of older and damaged layouts are put together by hand. Stores, row counts, array
 * base, error number and document version are globals, so the fixture resets them around each
 * test. A test closes the stores between writing and reading, or its checks could be met by tables
 * still in memory. The reader takes no version argument: DocumentVersion must be set before a
 * read, because it selects the layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ScopedValue.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "documents/ModelDocument.h"
#include "documents/TableFiles.h"
#include "documents/TableSection.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"
#include "support/RecordingUi.h"
#include "support/TempFolder.h"

namespace {

// Four different non-zero bytes, so a reader that stops a byte early or late among zero-filled
// fields yields another number.
constexpr Cardinal Sentinel = 0xA5C3E1F0u;

// The main block is created anew for each test because variables are numbered in it: the first one
// a test adds is variable 1, the number that Parametric columns refer to.
class TableSection : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quiet mode also keeps a save from asking whether Integral tables are wanted; the test of
    // that question switches it off itself.
    QuietMode = true;
    CreateMainBlock();
    CurrentBlock = MainBlock;
    CloseAllTableStores();
    ClearErrorState();
    ResetTableSectionState();
    // Reading an Arrays section overwrites this global, so a value left by one test would leak
    // into the next.
    ArrayIndexBase = 1;
    DocumentVersion = 9.341L + DocumentVersionOffset;
  }
  void TearDown() override {
    CloseAllTableStores();
    ClearErrorState();
    ResetTableSectionState();
    DocumentVersion = 0;
  }

  // Returns column c, counted from 1, of the table currently selected in the store. The store is
  // not checked for null, so a test asserts first that it exists.
  static TDataLink* Col(Integer kind, Integer c) { return TableStores[kind]->theDataLink(c); }

  // Reads bytes + sentinel as the document's tables; the reader must stop at the sentinel.
  static void ReadAll(const std::vector<Byte>& bytes) {
    BinaryWriter all;
    all.WriteBytes(bytes.data(), bytes.size());
    all.WriteCardinal(Sentinel);
    BinaryReader r(all.Bytes());
    // A fatal assertion in a helper leaves only the helper, and the calling test goes on. That is
    // why callers assert again that a store is there before they use it.
    ASSERT_TRUE(ReadDocumentTables(r)) << "error " << ErrorNo;
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_EQ(r.ReadCardinal(), Sentinel);
  }

  // A model with tables of every kind: two Parametric tabs (a string
  // variable, row info, widths and a colour), a Lookup table, the Arrays
  // "Main" table with a string column and an Integral table.
  void BuildTables() {
    AddVariable("NAME$");
    AddVariable("X");
    // The cells of a string column hold string pool numbers in Data, not numeric values, which is
    // why they are filled through InternString and read back through PooledString.
    MainBlock->Variable[1]->isStringVar = true;
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t1 = p->AddTable("Runs", 3, 0);
    p->AppendColumn(t1, "NAME$", 1);
    TDataLink* x = p->AppendColumn(t1, "X", 2);
    TDataLink* s = p->theDataLink(1);
    s->Data[0] = InternString("ab");
    s->Data[1] = InternString("");
    s->Data[2] = InternString(std::string(200, 'z'));
    // Gives the cells 0.5, 1.5, 2.5 and the flags 0, 1, 0. The middle row is the one checked after
    // reading, as both of its values differ from zero.
    for (int i = 0; i < 3; ++i) {
      x->Data[i] = i + 0.5L;
      x->TableConst[i] = static_cast<Byte>(i % 2);
    }
    x->ColWidth = 120;
    x->BackColorIndex = 3;
    // One item per row, so its length must match the 3 rows of the table. The last number is the
    // colour; 32 still survives a read, while 33 is reset to 0.
    t1->RowInfo = {{1, 0, 4}, {0, 0, -1}, {0, 0, 32}};
    t1->Description = "first";
    t1->PrintDescription = true;
    t1->TabColor = 0x00FF00;
    t1->FirstRunVarNo = 2;
    t1->LeftCol = 1;
    MultipleTableRec* t2 = p->AddTable("More", 1, 0);
    p->AppendColumn(t2, "X", 2);
    // AddTable leaves the new table selected, so the first tab is selected again here. The saved
    // current tab, and the columns that Col returns after reading, depend on it.
    p->SelectTable(1);

    TTableStore* l = OpenTableStore(TableKindLookup);
    MultipleTableRec* steel = l->AddTable("Steel", 2, 2);
    l->theDataLink(1)->Title = "T\r[C]";
    l->theDataLink(2)->Title = std::string(30, 'c');  // no room for a width or a colour
    l->theDataLink(2)->BackColorIndex = 5;
    l->theDataLink(1)->Data[0] = 20;
    l->theDataLink(1)->Data[1] = 100;
    l->theDataLink(2)->Data[0] = 0.46L;
    l->theDataLink(2)->Data[1] = 0.48L;
    // A quarter has an exact binary form, so the time can be compared for equality after reading.
    steel->DateTime = 45000.25;

    TTableStore* a = OpenTableStore(TableKindArrays);
    a->AddTable("Main", 2, 1);
    a->theDataLink(1)->Title = "A$";
    // Style 4 formats the column as text, so its two cells are pool numbers as in a string
    // variable's column.
    a->theDataLink(1)->LForm.Style = 4;
    a->theDataLink(1)->Data[0] = InternString("q");
    a->theDataLink(1)->Data[1] = InternString("");
    // The reader hands this first index on to ArrayIndexBase, which must then be 3.
    a->Table(1)->MinArrayNumber = 3;

    TTableStore* g = OpenTableStore(TableKindIntegral);
    g->AddTable("MAIN", 2, 1);
    g->theDataLink(1)->Title = "Y";
    // Marks the question about Integral tables as already answered with yes, so the fourth kind is
    // part of the image.
    IntegralTablesAsked = true;
    SaveIntegralTables = true;
  }
};

// Builds one image, reads it and writes it again. Equal bytes show that nothing stored was lost or
// altered on the way, and the field checks between show that the values also landed in the right
// places.
TEST_F(TableSection, EmptyFormIsFourCountsAndEveryKindRoundTripsByteForByte) {
  BinaryWriter empty;
  WriteDocumentTables(empty);
  // One 4-byte Integer count of zero for each of the four kinds: 4 * 4 = 16 bytes.
  EXPECT_EQ(empty.Bytes(), std::vector<Byte>(16, 0));

  BuildTables();
  BinaryWriter first;
  WriteDocumentTables(first);
  CloseAllTableStores();
  // Put back to 1 so that the 3 expected below can come only from the document.
  ArrayIndexBase = 1;
  ReadAll(first.Bytes());

  TTableStore* p = TableStores[TableKindParametric];
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Tables.size(), 2u);
  EXPECT_EQ(p->MultipleTableID, 1);
  EXPECT_EQ(p->TableName.str(), "Runs");
  // These globals describe the selected table of a kind: "Runs" has 3 rows and 2 columns, whereas
  // "More" would give 1 and 1.
  EXPECT_EQ(TableRows[1], 3);
  EXPECT_EQ(TableCols[1], 2);
  EXPECT_EQ(TableVarNo, (std::vector<SmallInt>{1, 2}));
  EXPECT_EQ(PooledString(static_cast<Integer>(Col(1, 1)->Data[2])), std::string(200, 'z'));
  EXPECT_EQ(Col(1, 1)->Title.str(), "NAME$");
  EXPECT_EQ(Col(1, 2)->Data[1], 1.5L);
  EXPECT_EQ(Col(1, 2)->TableConst[1], 1);
  EXPECT_EQ(Col(1, 2)->ColWidth, 120);
  EXPECT_EQ(Col(1, 2)->BackColorIndex, 3);
  const MultipleTableRec* t1 = p->Table(1);
  EXPECT_EQ(t1->Description.str(), "first");
  EXPECT_TRUE(t1->PrintDescription);
  EXPECT_EQ(t1->TabColor, 0x00FF00);
  EXPECT_EQ(t1->FirstRunVarNo, 2);
  ASSERT_EQ(t1->RowInfo.size(), 3u);
  EXPECT_EQ(t1->RowInfo[0].ColorNo, 4);
  EXPECT_EQ(t1->RowInfo[2].ColorNo, 32);

  ASSERT_NE(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(Col(2, 1)->Title.str(), "T\r[C]");
  EXPECT_EQ(Col(2, 2)->Title.str(), std::string(30, 'c'));
  EXPECT_EQ(Col(2, 2)->BackColorIndex, 0);  // lost: the title filled the header
  EXPECT_EQ(TableStores[TableKindLookup]->Table(1)->DateTime, 45000.25);
  EXPECT_EQ(ArrayIndexBase, 3);
  EXPECT_EQ(TableStores[TableKindArrays]->TableName.str(), "Main");
  EXPECT_EQ(PooledString(static_cast<Integer>(Col(3, 1)->Data[0])), "q");
  ASSERT_NE(TableStores[TableKindIntegral], nullptr);
  EXPECT_EQ(Col(4, 1)->VarNo, 32766);

  BinaryWriter second;
  WriteDocumentTables(second);
  // The colour dropped from the 30-character title was already absent from the first image, so the
  // two images still agree.
  EXPECT_EQ(second.Bytes(), first.Bytes());

  // Saving keeps the current tab of a store whose current table is not the first.
  p->SelectTable(2);
  BinaryWriter third;
  WriteDocumentTables(third);
  CloseAllTableStores();
  ReadAll(third.Bytes());
  EXPECT_EQ(TableStores[TableKindParametric]->MultipleTableID, 2);
}

// Checks that tables read from a document are found by name and column as the equations look them
// up, not merely that their data is present.
TEST_F(TableSection, ReadLookupAndParametricTablesServeTheEquations) {
  BuildTables();
  BinaryWriter w;
  WriteDocumentTables(w);
  CloseAllTableStores();
  ReadAll(w.Bytes());

  LookupFileRec* handle = nullptr;
  // The name is matched without regard to case. A table held in the store is reported by a
  // negative number, here -1 for the first one, and the file handle stays null.
  const Integer id = OpenLookupTable("steel", handle);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(handle, nullptr);
  // The stored title is "T\r[C]"; the search needs only the part before the carriage return.
  EXPECT_EQ(FindTableColumn("T", nullptr, id), 1);
  String255 text;
  Boolean entered = false;
  // Both indexes count from 1, so this is Data[1] of the second column. The exact comparison
  // requires the full extended value to survive.
  EXPECT_EQ(TableStores[TableKindLookup]->GetMyCell(id, 2, 2, text, 255, entered, 0), 0.48L);
  EXPECT_EQ(OpenLookupTable("PARAMETRIC", handle), ParametricTableID);
  EXPECT_EQ(FindTableColumn("X", nullptr, ParametricTableID), 2);
  EXPECT_EQ(ErrorNo, 0);
}

// Reads the written section field by field instead of through the reader, so that the layout
// itself is pinned down and a matching mistake in writer and reader cannot hide.
TEST_F(TableSection, HeaderWidthsRowCountsAndRowInfoFollowTheLayout) {
  TTableStore* l = OpenTableStore(TableKindLookup);
  // The highest of the two row counts tried here that still fits the plain SmallInt field; one row
  // more switches to the long form checked below.
  l->AddTable("L", 32759, 3);
  l->theDataLink(1)->Title = std::string(28, 'a');
  l->theDataLink(1)->ColWidth = 150;
  l->theDataLink(2)->ColWidth = 10;
  l->theDataLink(3)->ColWidth = 300;
  BinaryWriter w;
  // The 6 is a section code, not a table kind: it selects the Lookup table, whose kind is 2.
  // ReadParametricTable takes the same code to fill the Lookup store.
  WriteTableSection(w, 6, false);
  BinaryReader r(w.Bytes());
  EXPECT_EQ(r.ReadSmallInt(), 3);
  EXPECT_EQ(r.ReadSmallInt(), 32759);
  EXPECT_EQ(r.ReadShortString(30), std::string(28, 'a'));  // no room for the width marker
  // A row takes 11 bytes, a 10-byte number and a flag byte, and the column ends with 3 more: a
  // format byte and a SmallInt.
  r.Skip(32759 * 11 + 3);
  // A header is the title, a line feed and the width as one character. The widths 10 and 300 are
  // both replaced by 90, which is 0x5A, while 120 in BuildTables is kept.
  EXPECT_EQ(r.ReadShortString(30), std::string("Column2\n\x5A", 9));  // 10 -> 90
  r.Skip(32759 * 11 + 3);
  EXPECT_EQ(r.ReadShortString(30), std::string("Column3\n\x5A", 9));  // 300 -> 90

  CloseAllTableStores();
  l = OpenTableStore(TableKindLookup);
  MultipleTableRec* t = l->AddTable("L", 32760, 1);
  t->RowInfo.assign(32760, TRowInfoItem{});
  // A single item with a border is enough for all 32760 to be written. Using the last one shows
  // that the list is read to its end.
  t->RowInfo[32759].Border = 1;
  BinaryWriter w2;
  WriteTableSection(w2, 6, false);
  BinaryReader r2(w2.Bytes());
  EXPECT_EQ(r2.ReadSmallInt(), 1);
  // This value in the row field is a marker, not a count: the real number of rows follows as an
  // Integer.
  EXPECT_EQ(r2.ReadSmallInt(), -32765);
  EXPECT_EQ(r2.ReadInteger(), -32760);  // negated: row info follows
  CloseAllTableStores();
  BinaryReader back(w2.Bytes());
  Boolean created = false;
  ASSERT_TRUE(ReadParametricTable(back, 6, DocumentVersion, created));
  EXPECT_TRUE(created);
  EXPECT_EQ(back.Remaining(), 0u);
  EXPECT_EQ(TableRows[TableKindLookup], 32760);
  EXPECT_EQ(TableStores[TableKindLookup]->Table(1)->RowInfo[32759].Border, 1);
  EXPECT_EQ(Col(2, 1)->ColWidth, 90);

  // Row info without a border or colour is not written.
  CloseAllTableStores();
  OpenTableStore(TableKindLookup)->AddTable("L", 2, 1)->RowInfo.assign(2, TRowInfoItem{});
  BinaryWriter w3;
  WriteTableSection(w3, 6, false);
  BinaryReader r3(w3.Bytes());
  // Skips the column count. The row count is then a positive 2, whereas -2 would announce row
  // info.
  r3.Skip(2);
  EXPECT_EQ(r3.ReadSmallInt(), 2);
  // Invalid row info is repaired on reading.
  BinaryWriter bad;
  bad.WriteSmallInt(1);
  // Minus two means two rows with row info, so two items of a byte, a byte and a SmallInt must
  // come before the column header.
  bad.WriteSmallInt(-2);
  // A Border of 2 is out of range. The item comes back with Border 0, and its colour 1 is read as
  // 0 too.
  bad.WriteByte(2);
  bad.WriteByte(0);
  bad.WriteSmallInt(1);
  bad.WriteByte(0);
  bad.WriteByte(0);
  // Here only the colour is wrong, one above the 32 that BuildTables round-trips.
  bad.WriteSmallInt(33);
  bad.WriteShortString("c", 30);
  bad.WriteZeros(2 * 11 + 3);
  CloseAllTableStores();
  BinaryReader rb(bad.Bytes());
  ASSERT_TRUE(ReadParametricTable(rb, 6, DocumentVersion, created));
  const auto& info = TableStores[TableKindLookup]->Table(1)->RowInfo;
  EXPECT_EQ(info[0].Border, 0);
  EXPECT_EQ(info[0].ColorNo, 0);
  EXPECT_EQ(info[1].ColorNo, 0);
}

// Feeds hand-written bytes of three older versions to the reader. The 8.0 document is also saved
// again under the current version, to show that converted tables can be stored and reread.
TEST_F(TableSection, OlderLayoutsAreConvertedAndSavedInTheCurrentLayout) {
  // 8.0: the Integral kind in its old layout, two tabs.
  DocumentVersion = 8.0L + DocumentVersionOffset;
  BinaryWriter w;
  for (int kind = 1; kind <= 3; ++kind) w.WriteInteger(0);
  // Two tables, a byte and then the current tab. Tab 2 is chosen so that a reader that just
  // selects the first one fails the check below.
  w.WriteInteger(2);
  w.WriteByte(0);
  w.WriteInteger(2);
  w.WriteInteger(1);  // NC
  w.WriteInteger(2);  // rows
  w.WriteZeros(16);
  // In this layout the names of the tabs stand together ahead of the table sections, so each must
  // be matched to its section by position.
  w.WriteShortString("MAIN", 255);
  w.WriteShortString("SUB", 255);
  w.WriteZeros(172);
  // Each section has one column of two rows holding t and 7, then two flag bytes and the 3 bytes
  // that end a column.
  for (int t = 0; t < 2; ++t) {
    w.WriteSmallInt(1);
    w.WriteSmallInt(2);
    w.WriteShortString("Y", 30);
    w.WriteExtended(t);
    w.WriteExtended(7);
    w.WriteZeros(2 + 3);
  }
  ReadAll(w.Bytes());
  TTableStore* g = TableStores[TableKindIntegral];
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Tables.size(), 2u);
  EXPECT_EQ(g->Table(1)->Name.str(), "MAIN");
  EXPECT_EQ(g->Table(2)->Name.str(), "SUB");
  EXPECT_EQ(g->MultipleTableID, 2);
  EXPECT_EQ(g->Table(1)->FirstLink->Data[1], 7);
  IntegralTablesAsked = true;
  // The version must be raised before the tables are read again, since the new image is no longer
  // in the 8.0 layout.
  DocumentVersion = 9.341L + DocumentVersionOffset;
  BinaryWriter now;
  WriteDocumentTables(now);
  CloseAllTableStores();
  ReadAll(now.Bytes());
  ASSERT_NE(TableStores[TableKindIntegral], nullptr);
  EXPECT_EQ(TableStores[TableKindIntegral]->Tables.size(), 2u);

  // 7.0: the Integral kind is its Count alone, whatever the value.
  CloseAllTableStores();
  DocumentVersion = 7.0L + DocumentVersionOffset;
  BinaryWriter w7;
  for (int kind = 1; kind <= 3; ++kind) w7.WriteInteger(0);
  // No table data follows the 5. A reader that took it for five tables would run into the
  // sentinel.
  w7.WriteInteger(5);
  ReadAll(w7.Bytes());
  EXPECT_EQ(TableStores[TableKindIntegral], nullptr);

  // 4.5: bare Parametric, Lookup and Arrays sections; 9.99E+98 was an empty cell.
  AddVariable("P");
  DocumentVersion = 4.5L + DocumentVersionOffset;
  BinaryWriter w4;
  // There is no table count and no current tab here: the section begins at once with its columns,
  // its rows and a variable number per column.
  w4.WriteSmallInt(1);
  w4.WriteSmallInt(2);
  w4.WriteSmallInt(1);  // VarNos
  w4.WriteShortString("P", 30);
  w4.WriteExtended(9.99E+98L);
  w4.WriteExtended(2);
  // The Parametric column ends with its two flag bytes; the 3-byte ending appears only on the
  // Arrays column further down.
  w4.WriteZeros(2);
  w4.WriteSmallInt(0);  // no Lookup table
  w4.WriteSmallInt(1);
  w4.WriteSmallInt(1);
  w4.WriteSmallInt(0);  // FirstArrayIndex
  w4.WriteShortString("A", 30);
  w4.WriteZeros(11 + 3);
  ReadAll(w4.Bytes());
  // The layout stores no table names, so the reader supplies "Table 1" here and "Main" for the
  // Arrays table.
  EXPECT_EQ(TableStores[TableKindParametric]->TableName.str(), "Table 1");
  EXPECT_EQ(Col(1, 1)->Data[0], NotSetValue);
  EXPECT_EQ(Col(1, 1)->Data[1], 2);
  EXPECT_EQ(Col(1, 1)->Title.str(), "P");
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
  EXPECT_EQ(TableStores[TableKindArrays]->TableName.str(), "Main");
  EXPECT_EQ(ArrayIndexBase, 0);
  // From 4.72 the value is kept.
  CloseAllTableStores();
  DocumentVersion = 5.0L + DocumentVersionOffset;
  // The same bytes are read again with only the version changed, so the different result for the
  // first cell is due to the version alone.
  ReadAll(w4.Bytes());
  EXPECT_EQ(Col(1, 1)->Data[0], 9.99E+98L);
}

// The question is put only to a person; every kind of run saves the tables
// and leaves no answer behind for a later save. A person's No is kept.
TEST_F(TableSection, IntegralTablesAreSavedOnlyWhenTheAnswerIsYes) {
  OpenTableStore(TableKindIntegral)->AddTable("MAIN", 1, 1);
  // A temporary save never asks and saves them.
  TablesSaveTemporary = true;
  BinaryWriter temp;
  WriteTablesOfKind(temp, TableKindIntegral);
  TablesSaveTemporary = false;
  // The flag must stay false: a temporary save that set it would suppress the question at the next
  // real save.
  EXPECT_FALSE(IntegralTablesAsked);
  // An omitted kind is just its 4-byte zero count, so more than 4 bytes means that the table was
  // written.
  EXPECT_GT(temp.Size(), 4u);
  RecordingUi ui;
  ScopedUiHost host(ui);
  // With No as the answer, a run that asked by mistake would write the bare zero count and fail
  // the comparison with the temporary save.
  ui.answer = mrNo;
  // Lets the missing display be switched by pointer like the four global flags; the loop turns it
  // into showsWindows.
  Boolean offscreen = false;
  struct Run {
    const char* what;
    Boolean* flag;
  } runs[] = {{"quiet mode", &QuietMode},      {"the Macro window", &MacroRunning},
              {"a macro file", &MacroStart},   {"a socket request", &DDERunning},
              {"no display", &offscreen}};
  // Switched off first so that each run below has exactly one reason not to ask. ScopedValue puts
  // the flag back at the end of each pass.
  QuietMode = false;
  for (const Run& run : runs) {
    ScopedValue<Boolean> set(*run.flag, true);
    ui.showsWindows = !offscreen;
    BinaryWriter w;
    WriteTablesOfKind(w, TableKindIntegral);
    EXPECT_EQ(w.Bytes(), temp.Bytes()) << run.what;
    EXPECT_FALSE(IntegralTablesAsked) << run.what;
  }
  EXPECT_TRUE(ui.texts.empty());
  ui.showsWindows = true;
  // A person is asked once, and the No holds for the session's saves.
  for (int save = 0; save < 2; ++save) {
    BinaryWriter w;
    WriteTablesOfKind(w, TableKindIntegral);
    EXPECT_EQ(w.Bytes(), std::vector<Byte>(4, 0));
  }
  // One question for two saves: the second used the stored No.
  EXPECT_EQ(ui.texts.size(), 1u);
  EXPECT_TRUE(IntegralTablesAsked);
  EXPECT_FALSE(SaveIntegralTables);
  // A run after the No keeps to it.
  ScopedValue<Boolean> set(MacroStart, true);
  BinaryWriter w;
  WriteTablesOfKind(w, TableKindIntegral);
  EXPECT_EQ(w.Bytes(), std::vector<Byte>(4, 0));
}

// A Lookup file whose count line says 0 rows makes a table with columns and
// no row; the tables after it, and the rest of the document, must survive it.
TEST_F(TableSection, ALookupTableWithoutRowsIsWrittenAndReadBack) {
  TempFolder folder("zov-tables-");
  // The count line gives rows and then columns, so "0 2" is a table of two columns without cells.
  // The table is named after the file, without its extension.
  ASSERT_EQ(OpenLookupFile(folder.Write("Empty.txt", "0 2\n"), "", false), 0) << ErrorNo;
  ASSERT_EQ(OpenLookupFile(folder.Write("Steam.txt", "2 2\n1\t2\n3\t4\n"), "", false), 0) << ErrorNo;
  TTableStore* l = TableStores[TableKindLookup];
  ASSERT_EQ(l->Tables.size(), 2u);
  ASSERT_EQ(l->Table(1)->NR, 0);
  ASSERT_EQ(l->Table(1)->NC, 2);
  // With no cells to compare, the title shows that the column header itself is stored and read.
  l->Table(1)->FirstLink->Title = "T";

  BinaryWriter first;
  WriteDocumentTables(first);
  CloseAllTableStores();
  ReadAll(first.Bytes());
  l = TableStores[TableKindLookup];
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->Tables.size(), 2u);
  EXPECT_EQ(l->Table(1)->Name.str(), "Empty");
  EXPECT_EQ(l->Table(1)->NR, 0);
  EXPECT_EQ(l->Table(1)->NC, 2);
  EXPECT_EQ(l->Table(1)->FirstLink->Title.str(), "T");
  EXPECT_EQ(l->Table(2)->Name.str(), "Steam");
  EXPECT_EQ(l->Table(2)->NR, 2);
  // Second row of the second column. A reader that mistook the length of the empty table before it
  // would not find the 4 here.
  EXPECT_EQ(l->Table(2)->FirstLink->Next->Data[1], 4);

  BinaryWriter second;
  WriteDocumentTables(second);
  EXPECT_EQ(second.Bytes(), first.Bytes());
}

// The line feed of a column header marks its width: a title read with a
// second one keeps none, so that it saves and reads back as it was read.
TEST_F(TableSection, AColumnTitleHoldsNoLineFeed) {
  // Pairs the stored header with the expected title and width. In "TC]\n[\nZ" the character after
  // the first line feed is the width, '[' being 91; the second line feed is dropped and Z joins
  // the title. In the next case 'd' gives 100. A line feed with nothing after it leaves the width
  // at 90.
  struct Case {
    const char* what;
    std::string header;
    std::string title;
    Integer width;
  } cases[] = {
      {"a second marker after the first", std::string("TC]\n[\nZ"), "TC]Z", 91},
      {"a line feed before the colour", std::string("A\nd\n\x03", 5), "A", 100},
      {"a line feed and no width", std::string("B\n", 2), "B", 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BinaryWriter w;
    w.WriteInteger(1);
    w.WriteByte(0);
    w.WriteInteger(1);
    w.WriteSmallInt(1);  // one column
    w.WriteSmallInt(1);  // one row
    w.WriteShortString(c.header, TableHeaderSize - 1);
    w.WriteExtended(5);
    w.WriteByte(1);
    w.WriteByte(3);      // the format
    w.WriteSmallInt(2);
    // Wraps the Lookup section in the zero counts of the other kinds, which have to stand in fixed
    // order: Parametric before it, Arrays and Integral after.
    BinaryWriter all;
    all.WriteInteger(0);
    all.WriteBytes(w.Bytes().data(), w.Size());
    all.WriteInteger(0);
    all.WriteInteger(0);
    CloseAllTableStores();
    ReadAll(all.Bytes());
    TTableStore* l = TableStores[TableKindLookup];
    ASSERT_NE(l, nullptr);
    const TDataLink* column = l->Table(1)->FirstLink;
    EXPECT_EQ(column->Title.str(), c.title);
    EXPECT_EQ(column->ColWidth, c.width);
    // The comparison starts with the first image the writer makes, not with the bytes put together
    // above, because reading has already cleaned the title.
    BinaryWriter first;
    WriteDocumentTables(first);
    CloseAllTableStores();
    ReadAll(first.Bytes());
    BinaryWriter second;
    WriteDocumentTables(second);
    EXPECT_TRUE(second.Bytes() == first.Bytes());
  }
  // A title given a line feed in memory is stored without it.
  CloseAllTableStores();
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "L", 1, 1);
  ASSERT_NE(t, nullptr);
  t->FirstLink->Title = "x\ny";
  BinaryWriter first;
  WriteDocumentTables(first);
  CloseAllTableStores();
  ReadAll(first.Bytes());
  EXPECT_EQ(TableStores[TableKindLookup]->Table(1)->FirstLink->Title.str(), "xy");
}

// A title read ends without NUL characters, whatever stood after them (a
// colour, a line feed): the next save would store them and the next read
// drop them.
TEST_F(TableSection, AColumnTitleEndsWithoutNulCharacters) {
  // The lengths are given explicitly because a NUL would otherwise end the literal. The first
  // header is 7 + 3 + 1 = 11 characters with the colour 3 as the last; the second is 7 + 20 + 3 =
  // 30.
  const struct {
    const char* what;
    std::string header;
    Integer colour;
  } cases[] = {
      {"a colour after them", std::string("lculate\0\0\0\x03", 11), 3},
      {"a line feed after them", "lculate" + std::string(20, '\0') + std::string("\n\0\n", 3), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BinaryWriter w;
    w.WriteInteger(0);
    w.WriteInteger(1);
    w.WriteByte(0);
    w.WriteInteger(1);
    w.WriteSmallInt(1);  // one column
    w.WriteSmallInt(1);  // one row
    w.WriteShortString(c.header, TableHeaderSize - 1);
    w.WriteExtended(5);
    w.WriteByte(1);
    w.WriteByte(3);
    w.WriteSmallInt(2);
    w.WriteInteger(0);
    w.WriteInteger(0);
    CloseAllTableStores();
    ReadAll(w.Bytes());
    const TDataLink* column = TableStores[TableKindLookup]->Table(1)->FirstLink;
    EXPECT_EQ(column->Title.str(), "lculate");
    EXPECT_EQ(column->BackColorIndex, c.colour);
    BinaryWriter first;
    WriteDocumentTables(first);
    CloseAllTableStores();
    ReadAll(first.Bytes());
    BinaryWriter second;
    WriteDocumentTables(second);
    EXPECT_TRUE(second.Bytes() == first.Bytes());
  }
}

// String columns read back as they were saved: an empty cell stays empty,
// and an Arrays column formatted as text in a section without texts keeps
// its numbers as a number column.
TEST_F(TableSection, StringColumnsReadBackAsSaved) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "Names", 3, 1);
  ASSERT_NE(t, nullptr);
  TDataLink* names = t->FirstLink;
  names->LForm = DecForm{4, 0};
  names->Data[0] = InternString("water");
  // An unset cell and an empty string are different things: the first holds NotSetValue, the
  // second the pool number of "". The file must keep them apart.
  names->Data[1] = NotSetValue;
  names->Data[2] = InternString("");
  BinaryWriter first;
  WriteDocumentTables(first);
  CloseAllTableStores();
  ReadAll(first.Bytes());
  const TDataLink* back = TableStores[TableKindLookup]->Table(1)->FirstLink;
  // Compares the text instead of the pool number, which is only a reference into the pool.
  EXPECT_EQ(PooledString(static_cast<Integer>(back->Data[0])), "water");
  EXPECT_EQ(back->Data[1], NotSetValue);
  EXPECT_EQ(PooledString(static_cast<Integer>(back->Data[2])), "");
  BinaryWriter second;
  WriteDocumentTables(second);
  EXPECT_TRUE(second.Bytes() == first.Bytes());

  BinaryWriter w;
  w.WriteInteger(0);
  w.WriteInteger(0);
  w.WriteInteger(1);
  w.WriteByte(0);
  w.WriteInteger(1);
  // A positive column count means that the section carries no texts; a negative one, as in the
  // long string case of the next test, announces them.
  w.WriteSmallInt(1);  // one column, no texts
  w.WriteSmallInt(2);  // two rows
  w.WriteSmallInt(1);  // the first array index
  w.WriteShortString("K[i]\nZ", TableHeaderSize - 1);
  w.WriteExtended(2.5L);
  w.WriteExtended(-7);
  w.WriteByte(1);
  w.WriteByte(1);
  w.WriteByte(4);      // formatted as text
  w.WriteSmallInt(2);
  w.WriteInteger(0);
  CloseAllTableStores();
  ReadAll(w.Bytes());
  const TDataLink* numbers = TableStores[TableKindArrays]->Table(1)->FirstLink;
  EXPECT_EQ(numbers->Data[0], 2.5L);
  EXPECT_EQ(numbers->Data[1], -7);
  // If the column were still treated as text, 2.5 and -7 would be taken for pool numbers.
  EXPECT_FALSE(numbers->isStrVar);
  // The first save may differ from the hand-written bytes, since the column is now numeric. Only
  // saves after that one have to agree.
  BinaryWriter once;
  WriteDocumentTables(once);
  CloseAllTableStores();
  ReadAll(once.Bytes());
  EXPECT_EQ(TableStores[TableKindArrays]->Table(1)->FirstLink->Data[0], 2.5L);
  BinaryWriter twice;
  WriteDocumentTables(twice);
  EXPECT_TRUE(twice.Bytes() == once.Bytes());
}

TEST_F(TableSection, DamagedSectionsGive801AndLeaveNoHalfReadTable) {
  // Puts a valid start before the damaged part: one Parametric table, a byte and current tab 1.
  // The failure thus arises in the table section and not in the count.
  auto kindSection = [](auto body) {
    BinaryWriter w;
    w.WriteInteger(1);
    w.WriteByte(0);
    w.WriteInteger(1);
    body(w);
    return w.Bytes();
  };
  struct Case {
    const char* what;
    std::vector<Byte> bytes;
  };
  const std::vector<Case> cases = {
      {"zero rows and no column", kindSection([](BinaryWriter& w) { w.WriteSmallInt(1); w.WriteSmallInt(0); })},
      {"huge row count", kindSection([](BinaryWriter& w) {
         // At 11 bytes a row this count would need more than 20 GB, and no data follows it.
         w.WriteSmallInt(1); w.WriteSmallInt(-32765); w.WriteInteger(0x7FFFFFFF); })},
      {"lowest row count", kindSection([](BinaryWriter& w) {
         // A negative count is negated to get the rows, but -2147483648 has no positive 32-bit
         // counterpart.
         w.WriteSmallInt(1); w.WriteSmallInt(-32765); w.WriteInteger(static_cast<Integer>(0x80000000u)); })},
      {"huge column count", kindSection([](BinaryWriter& w) {
         w.WriteSmallInt(32000); w.WriteSmallInt(3); w.WriteZeros(64); })},
      {"huge table count", [] { BinaryWriter w; w.WriteInteger(0x7FFFFFFF); w.WriteByte(1); return w.Bytes(); }()},
      {"negative table count", [] { BinaryWriter w; w.WriteInteger(-3); w.WriteByte(1); w.WriteInteger(0); return w.Bytes(); }()},
      {"long string cell", [] {  // in the Lookup kind, whose string columns go by their format
         BinaryWriter w;
         w.WriteInteger(0);
         w.WriteInteger(1); w.WriteByte(0); w.WriteInteger(1);
         w.WriteSmallInt(-1); w.WriteZeros(16); w.WriteSmallInt(1);
         w.WriteShortString("S", 30); w.WriteZeros(11); w.WriteByte(4); w.WriteSmallInt(0);
         // The length is above 255, yet 300 bytes follow, so the reader must object to the length
         // itself and not to a lack of data.
         w.WriteInteger(257); w.WriteZeros(300);
         return w.Bytes(); }()},
  };
  for (const Case& c : cases) {
    CloseAllTableStores();
    ClearErrorState();
    BinaryReader r(c.bytes);
    EXPECT_FALSE(ReadDocumentTables(r)) << c.what;
    EXPECT_EQ(ErrorNo, 801) << c.what;
    for (Integer k = 1; k <= NTableKinds; ++k) EXPECT_EQ(TableStores[k], nullptr) << c.what;
  }

  // Every cut of a valid section fails cleanly and keeps only whole tables.
  BuildTables();
  // "Steel" is the only Lookup table, so the store is closed as well once it is gone.
  TableStores[TableKindLookup]->DeleteSingleTable(1);  // keep the loop short
  CloseTableStore(TableKindLookup);
  BinaryWriter whole;
  WriteDocumentTables(whole);
  // The step of 7 puts the cuts at varying places within fields, and n = 0 checks that even an
  // empty input is refused. The whole size is not reached, as that read would succeed.
  for (std::size_t n = 0; n < whole.Size(); n += 7) {
    CloseAllTableStores();
    ClearErrorState();
    BinaryReader r(whole.Bytes().data(), n);
    EXPECT_FALSE(ReadDocumentTables(r)) << "cut at " << n;
    EXPECT_NE(ErrorNo, 0);
    for (Integer k = 1; k <= NTableKinds; ++k) {
      const TTableStore* s = TableStores[k];
      // Kinds read before the cut may remain, but a store that exists must hold at least one
      // table.
      if (!s) continue;
      EXPECT_FALSE(s->Tables.empty()) << "cut at " << n;
      // Each column must have a cell for every row its table claims, since code that counts up to
      // NR would otherwise read past the end of Data.
      for (const MultipleTableRec* t : s->Tables)
        for (const TDataLink* l = t->FirstLink; l; l = l->Next)
          EXPECT_GE(l->Data.size(), static_cast<std::size_t>(t->NR)) << "cut at " << n;
    }
  }
  ClearErrorState();
}

}  // namespace
