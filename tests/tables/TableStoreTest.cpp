#include "tables/TableStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "core/AddressSanitizer.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"

namespace {

class TableStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    ActiveFormatInfo.ShowSum = false;
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeAllModelRecords();
    ActiveFormatInfo.ShowSum = false;
    ClearErrorState();
  }

  // A Parametric table of rows runs over the variables X, Y, Z.
  TTableStore* Parametric(Integer rows) {
    TTableStore* p = OpenTableStore(TableKindParametric);
    MultipleTableRec* t = p->AddTable("Table 1", rows, 0);
    p->AppendColumn(t, "X", AddMainVariable("X", "m"));
    p->AppendColumn(t, "Y", AddMainVariable("Y"));
    p->AppendColumn(t, "Z", AddMainVariable("Z"));
    return p;
  }

  Extended Cell(TTableStore* s, Integer row, Integer col, Integer id = 0) {
    String255 text;
    Boolean entered = false;
    return s->GetMyCell(id, row, col, text, 255, entered, 2);
  }
};

TEST_F(TableStoreTest, KindsWindowsAndTitles) {
  EXPECT_EQ(TableKindName(1), "Parametric Table");
  EXPECT_EQ(TableKindName(4), "Integral Table");
  EXPECT_EQ(TableKindName(7), "?");
  for (Integer k = 1; k <= 4; ++k) EXPECT_EQ(WindowTypeToTableKind(TableKindToWindowType(k)), k);
  EXPECT_EQ(TableKindToWindowType(0), 0);
  EXPECT_EQ(WindowTypeToTableKind(5), 0);
  TDataLink link;
  link.Title = "Temp\r[C]";
  EXPECT_EQ(ColumnTitleName(&link), "Temp");
  EXPECT_EQ(ColumnTitleName(nullptr), "");
  String255 s(std::string("a\0b\0", 4));
  StripNulChars(s);
  EXPECT_EQ(s, "ab");
}

TEST_F(TableStoreTest, NewColumnsHaveSparesAndEnteredFlagsByWindow) {
  TDataLink* link = nullptr;
  NewDataLink(link, 5, 4);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Data.size(), 6u);
  EXPECT_EQ(link->Data[5], NotSetValue);
  EXPECT_EQ(link->TableConst[0], 0);
  EXPECT_EQ(link->UncertaintyPos, -32760);
  DisposeDataLinks(link);
  NewDataLink(link, 2, 6);
  EXPECT_EQ(link->TableConst[2], 1);
  DisposeDataLinks(link);
  EXPECT_EQ(link, nullptr);
}

TEST_F(TableStoreTest, LookupTablesByNameAndColumnsByTitle) {
  TTableStore* s = OpenTableStore(TableKindLookup);
  EXPECT_EQ(OpenTableStore(TableKindLookup), s);
  ASSERT_NE(s->AddTable("First", 3, 2), nullptr);
  MultipleTableRec* steel = s->AddTable("Steel", 4, 1);
  EXPECT_EQ(steel->ID, 2);
  EXPECT_EQ(s->MultipleTableID, 2);
  EXPECT_EQ(TableRows[2], 4);
  EXPECT_EQ(TableCols[2], 1);
  TDataLink* temp = s->AppendColumn(steel, "Temp\r[C]", 0);
  EXPECT_EQ(temp->Column, 2);
  EXPECT_EQ(temp->VarNo, 2);
  EXPECT_EQ(TableCols[2], 2);
  EXPECT_EQ(ColumnTitleName(s->theDataLink(1)), "Column1");

  Integer n = 0;
  EXPECT_TRUE(s->ExistingName("STEEL", n));
  EXPECT_EQ(n, 2);
  n = 77;
  EXPECT_FALSE(s->ExistingName("Iron", n));
  EXPECT_EQ(n, 77);

  String255 text("temp");
  Boolean entered = false;
  EXPECT_EQ(s->GetMyCell(0, CellRowFindColumn, 0, text, 255, entered, 2), 2);
  EXPECT_EQ(text, "TEMP");
  text = "pressure";
  EXPECT_EQ(s->GetMyCell(0, CellRowFindColumn, 0, text, 255, entered, 2), -1);
  EXPECT_EQ(s->GetMyCell(0, CellRowUnits, 2, text, 255, entered, 2), 2);
  EXPECT_EQ(text, "[C]");
  EXPECT_EQ(s->GetMyCell(0, CellRowColumnName, 2, text, 255, entered, 2), -1);
  EXPECT_EQ(text, "Temp");
  EXPECT_EQ(s->GetMyCell(0, CellRowTableName, 1, text, 255, entered, 2), -2);
  EXPECT_EQ(text, "Steel");
  // Another table by its position, the current one unchanged.
  EXPECT_EQ(s->GetMyCell(1, CellRowTableName, 1, text, 3, entered, 2), -2);
  EXPECT_EQ(text, "Fir");
  EXPECT_EQ(s->MultipleTableID, 2);
  // A missing column leaves Text alone.
  text = "keep";
  EXPECT_EQ(s->GetMyCell(0, CellRowColumnName, 9, text, 255, entered, 2), NotSetValue);
  EXPECT_EQ(text, "keep");
}

TEST_F(TableStoreTest, LookupCellsModesAndStringColumns) {
  TTableStore* s = OpenTableStore(TableKindLookup);
  MultipleTableRec* t = s->AddTable("Lookup 1", 3, 2);
  s->SetmyCell(1, 2, 12.5, 1, 1, 0);
  EXPECT_TRUE(t->Modified);
  TDataLink* names = s->theDataLink(2);
  names->LForm.Style = 4;
  EXPECT_TRUE(s->StrVarType(2));
  Integer steel = InternString("steel");
  s->SetmyCell(0, 2, steel, 1, 2, 0);

  String255 text;
  Boolean entered = false;
  EXPECT_EQ(s->GetMyCell(0, 1, 1, text, 255, entered, 0), 12.5L);
  EXPECT_TRUE(entered);
  EXPECT_EQ(s->GetMyCell(0, 1, 2, text, 255, entered, 1), steel);
  EXPECT_EQ(text, "steel");
  // A string column read as a number, a number column read as a string.
  text = "old";
  EXPECT_EQ(s->GetMyCell(0, 1, 2, text, 255, entered, 0), -999);
  EXPECT_EQ(ErrorNo, 247);
  EXPECT_EQ(text, "old");
  ClearErrorState();
  EXPECT_EQ(s->GetMyCell(0, 1, 1, text, 255, entered, 1), -999);
  EXPECT_EQ(ErrorNo, 247);
  ClearErrorState();
  // An empty cell reads as the not-set value with an empty text.
  EXPECT_EQ(s->GetMyCell(0, 2, 1, text, 255, entered, 0), NotSetValue);
  EXPECT_EQ(text, "");
  // Rows outside the column never reach memory.
  EXPECT_EQ(s->GetMyCell(0, 99, 1, text, 255, entered, 0), NotSetValue);
  s->SetmyCell(0, 2, 1, 99, 1, 0);
  s->SetmyCell(0, 2, 1, 0, 1, 0);
}

TEST_F(TableStoreTest, EnteringAValueEmptiesTheComputedCellsOfItsRun) {
  ActiveFormatInfo.ShowSum = true;
  TTableStore* p = Parametric(3);
  EXPECT_EQ(p->NExtraRows, 1);
  ASSERT_EQ(NTableVarNo, 3);
  EXPECT_EQ(TableVarNo[1], 2);
  for (Integer c = 1; c <= 3; ++c)
    for (Integer r = 1; r <= 3; ++r) p->SetmyCell(0, 1, 10 * r + c, r, c, 0);
  p->SetmyCell(0, 1, 100, 2, 1, 1);  // X of run 2 entered
  p->SetmyCell(0, 1, 7, 3, 3, 1);    // Z of run 3 entered
  for (Integer c = 1; c <= 3; ++c) p->FillSumAvg(c);
  EXPECT_EQ(Cell(p, 4, 2), 12);  // runs 2 and 3 lost their computed Y

  // Entering Z of run 2 empties Y of run 2 and its sum, keeps X (entered).
  p->SetmyCell(0, 1, 5, 2, 3, 1);
  EXPECT_EQ(Cell(p, 2, 1), 100);
  EXPECT_EQ(Cell(p, 2, 2), NotSetValue);
  EXPECT_EQ(Cell(p, 4, 2), NotSetValue);
  EXPECT_EQ(Cell(p, 2, 3), 5);
  String255 text;
  Boolean entered = false;
  p->GetMyCell(0, 2, 3, text, 255, entered, 0);
  EXPECT_TRUE(entered);
  EXPECT_EQ(text, "5.00");  // the variable's display format

  // Entering a value equal to the cell's touches nothing: the run keeps its
  // computed cells and the cell stays computed.
  p->FillSumAvg(2);
  p->SetmyCell(0, 1, 11, 1, 1, 1);
  EXPECT_EQ(Cell(p, 1, 2), 12);
  EXPECT_EQ(Cell(p, 4, 2), 12);
  p->GetMyCell(0, 1, 1, text, 255, entered, 0);
  EXPECT_FALSE(entered);

  // The not-set value stored as a computed value empties the run too.
  p->SetmyCell(0, 1, 3, 1, 3, 1);
  p->SetmyCell(0, 1, NotSetValue, 1, 1, 0);
  EXPECT_EQ(Cell(p, 1, 2), NotSetValue);
  EXPECT_EQ(Cell(p, 1, 3), 3);  // entered
}

TEST_F(TableStoreTest, SumRowFollowsSingleChangesAndIsRebuiltFromTheColumn) {
  ActiveFormatInfo.ShowSum = true;
  TTableStore* p = Parametric(3);
  for (Integer r = 1; r <= 3; ++r) p->SetmyCell(0, 1, r, r, 1, 0);
  p->FillSumAvg(1);
  EXPECT_EQ(Cell(p, 4, 1), 6);
  p->SetmyCell(0, 1, 10, 2, 1, 0);
  EXPECT_EQ(Cell(p, 4, 1), 14);
  p->SetmyCell(0, 0, 20, 2, 1, 0);  // no update asked for
  EXPECT_EQ(Cell(p, 4, 1), 14);
  p->SetmyCell(0, 1, NotSetValue, 3, 1, 0);
  EXPECT_EQ(Cell(p, 4, 1), NotSetValue);
  p->SetmyCell(0, 1, 4, 3, 1, 0);
  EXPECT_EQ(Cell(p, 4, 1), NotSetValue);  // stays empty until rebuilt
  p->FillSumAvg(1);
  EXPECT_EQ(Cell(p, 4, 1), 1 + 20 + 4);
  // A column without values sums to the not-set value.
  p->FillSumAvg(2);
  EXPECT_EQ(Cell(p, 4, 2), NotSetValue);
}

TEST_F(TableStoreTest, UncertaintyOfAParametricCell) {
  TTableStore* p = Parametric(2);
  p->SetmyCell(0, 1, 2, 1, 1, 1);
  p->SetmyCell(0, 1, 3, 2, 1, 1);
  TDataLink* x = p->theDataLink(1);
  x->UncertaintyPos = 1;
  x->UncertData = {0.5, NotSetValue, NotSetValue, NotSetValue};
  String255 text;
  Boolean entered = false;
  EXPECT_EQ(p->GetMyCell(0, 1, -1, text, 255, entered, 0), 0.5L);
  EXPECT_EQ(text, "2.00\xB1" "0.50");
  EXPECT_EQ(p->GetMyCell(0, 2, -1, text, 255, entered, 0), NotSetValue);
  EXPECT_EQ(text, "3.00");
  EXPECT_EQ(p->GetMyCell(0, 1, 1, text, 255, entered, 0), 2);
  EXPECT_EQ(p->GetMyCell(0, CellRowUnits, 1, text, 255, entered, 0), 1);
  EXPECT_EQ(text, "m");
}

TEST_F(TableStoreTest, TablesSwitchAndDeleteByPosition) {
  TTableStore* p = Parametric(2);
  p->SetmyCell(0, 1, 42, 1, 1, 1);
  MultipleTableRec* second = p->AddTable("Table 2", 5, 0);
  p->AppendColumn(second, "Y", 2);
  EXPECT_EQ(NTableVarNo, 1);
  EXPECT_EQ(TableRows[1], 5);
  // The first table by position, written and read without becoming current.
  EXPECT_EQ(Cell(p, 1, 1, 1), 42);
  p->SetmyCell(1, 1, 43, 2, 1, 1);
  EXPECT_EQ(p->MultipleTableID, 2);
  Integer rows = 0, cols = 0;
  p->MultipleTableRowsCols(1, rows, cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);

  p->SelectTable(1);
  EXPECT_EQ(TableRows[1], 2);
  EXPECT_EQ(TableCols[1], 3);
  EXPECT_EQ(Cell(p, 2, 1), 43);
  EXPECT_EQ(NTableVarNo, 3);

  p->DeleteSingleTable(1);  // the current one: the other becomes current
  EXPECT_EQ(p->Tables.size(), 1u);
  EXPECT_EQ(p->MultipleTableID, 1);
  EXPECT_EQ(p->Tables[0]->ID, 1);
  EXPECT_EQ(p->TableName, "Table 2");
  EXPECT_EQ(TableRows[1], 5);
  p->DeleteSingleTable(1);
  EXPECT_TRUE(p->Tables.empty());
  EXPECT_EQ(TableRows[1], -10);
  EXPECT_EQ(TableCols[1], 0);
  EXPECT_EQ(Cell(p, 1, 1), NotSetValue);
  CloseTableStore(TableKindParametric);
  EXPECT_EQ(TableStores[1], nullptr);
}

// A Lookup table "T" of rows x cols whose cell (r, c) holds 10 r + c.
TTableStore* NumberedLookup(Integer rows, Integer cols) {
  MultipleTableRec* t = MultipleTableSetup(TableKindLookup, "T", rows, cols);
  if (!t) return nullptr;
  for (TDataLink* l = t->FirstLink; l; l = l->Next)
    for (Integer r = 1; r <= rows; ++r) l->Data[r - 1] = 10 * r + l->Column;
  return TableStores[TableKindLookup];
}

TEST_F(TableStoreTest, RowsBeyondTheSumRowAreNoCells) {
  TTableStore* s = NumberedLookup(3, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Cell(s, 4, 1), NotSetValue);  // row N + 1 exists (empty)
  EXPECT_EQ(Cell(s, 5, 1), NotSetValue);
  s->SetmyCell(0, 0, 7, 5, 1, 0);
  s->SetmyCell(0, 0, 7, 0, 1, 0);
  EXPECT_EQ(s->FirstDataLink->Data[4], NotSetValue);  // the spare cell stays untouched
  s->SetmyCell(0, 0, 8, 4, 1, 0);
  EXPECT_EQ(Cell(s, 4, 1), 8);
}

TEST_F(TableStoreTest, CellWritesRecordMacroLinesAndMarkTheModelChanged) {
  TTableStore* s = NumberedLookup(3, 2);
  std::vector<std::string> lines;
  MacroRecording = true;
  MacroMemoAddHook = [&lines](const std::string& line) { lines.push_back(line); };
  DocumentUnchanged = true;
  s->SetmyCell(1, 0, 5, 2, 1, 0);
  MacroRecording = false;
  MacroMemoAddHook = nullptr;
  EXPECT_FALSE(DocumentUnchanged);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Lookup['T',2,1]=5");
  EXPECT_TRUE(s->Table(1)->Modified);
}

TEST_F(TableStoreTest, RowsAreInsertedAndDeletedInEveryColumn) {
  TTableStore* s = NumberedLookup(3, 2);
  ASSERT_TRUE(s->InsertDeleteRows(1, 2));
  EXPECT_EQ(TableRows[TableKindLookup], 5);
  EXPECT_EQ(Cell(s, 1, 2), 12);
  EXPECT_EQ(Cell(s, 2, 2), NotSetValue);
  EXPECT_EQ(s->FirstDataLink->TableConst[1], 1);  // new Lookup cells count as entered
  EXPECT_EQ(Cell(s, 4, 2), 22);
  EXPECT_EQ(Cell(s, 5, 1), 31);
  ASSERT_TRUE(s->InsertDeleteRows(1, -2));
  EXPECT_EQ(TableRows[TableKindLookup], 3);
  EXPECT_EQ(Cell(s, 2, 1), 21);
  // Deleting past the end deletes to the end.
  ASSERT_TRUE(s->InsertDeleteRows(2, -5));
  EXPECT_EQ(TableRows[TableKindLookup], 2);
  EXPECT_EQ(s->Table(1)->RowInfo.size(), 2u);

  // A Parametric table keeps its sum and run range.
  ActiveFormatInfo.ShowSum = true;
  TTableStore* p = Parametric(2);
  p->FirstDataLink->Data[0] = 1;
  p->FirstDataLink->Data[1] = 2;
  ASSERT_TRUE(p->InsertDeleteRows(2, 1));
  EXPECT_EQ(p->FirstDataLink->Data[3], 3);  // the sum row, now row 4
  EXPECT_EQ(p->Table(1)->LastR, 3);
}

TEST_F(TableStoreTest, LookupColumnsAreCheckedBeforeAnythingChanges) {
  TTableStore* s = NumberedLookup(2, 2);
  struct Case {
    Integer after, count, error;
  } refused[] = {{3, 1, 68}, {-1, 1, 68}, {1, -2, 68}, {0, 999, 417}};
  for (const Case& c : refused) {
    ClearErrorState();
    std::string name;
    EXPECT_FALSE(s->InsertLookupColumn(c.after, c.count, name));
    EXPECT_EQ(ErrorNo, c.error);
    EXPECT_EQ(TableCols[TableKindLookup], 2);
    EXPECT_EQ(Cell(s, 1, 2), 12);
  }
  ClearErrorState();
  std::string name = "T\\[C]";
  ASSERT_TRUE(s->InsertLookupColumn(1, 1, name, false, "F2"));
  EXPECT_EQ(TableCols[TableKindLookup], 3);
  EXPECT_EQ(s->theDataLink(2)->Title, "T\r[C]");
  EXPECT_EQ(s->theDataLink(2)->LForm, (DecForm{1, 2}));
  EXPECT_EQ(s->theDataLink(3)->VarNo, 3);
  EXPECT_EQ(Cell(s, 1, 3), 12);
  name.clear();
  ASSERT_TRUE(s->InsertLookupColumn(3, 2, name));
  EXPECT_EQ(name, "'New 5'");
  EXPECT_EQ(TableCols[TableKindLookup], 5);
  ASSERT_TRUE(s->InsertLookupColumn(3, -2, name));
  ASSERT_TRUE(s->InsertLookupColumn(0, -1, name));
  EXPECT_EQ(Cell(s, 2, 2), 22);
  ASSERT_TRUE(s->DeleteColumn(1));
  EXPECT_EQ(TableCols[TableKindLookup], 1);
  EXPECT_EQ(s->FirstDataLink->Column, 1);
  // The last column gone, the table goes.
  ASSERT_TRUE(s->DeleteColumn(1));
  EXPECT_TRUE(s->Tables.empty());
}

// Memory running out while the second column is rebuilt leaves the table
// exactly as it was: the first column keeps its old cells and the row count
// stays. Run in a child process whose address space is capped a little above
// what one new column needs.
TEST_F(TableStoreTest, RowsThatDoNotFitLeaveEveryColumnAsItWas) {
  if (AddressSanitizerBuild)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under an address-space cap";
  TTableStore* s = NumberedLookup(3, 2);
  ASSERT_NE(s, nullptr);
  auto partWayFailure = [&]() -> int {
    RecordingUi ui;
    ScopedUiHost scoped{ui};
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    if (pages <= 0) return 2;
    // One new column (2.5 million cells) takes about 42 MB; two do not fit.
    const rlim_t cap = static_cast<rlim_t>(pages) * 4096u + (64u << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    if (s->InsertDeleteRows(3, 2500000)) return 4;
    if (TableRows[TableKindLookup] != 3 || ErrorNo != 75) return 5;
    for (TDataLink* l = s->FirstDataLink; l; l = l->Next) {
      if (l->Data.size() > 10 || l->TableConst.size() > 10) return 6;
      for (Integer r = 1; r <= 3; ++r)
        if (l->Data[r - 1] != 10 * r + l->Column) return 7;
    }
    // One column alone fits: the failure above came part way through.
    if (!s->DeleteColumn(2)) return 8;
    ClearErrorState();
    if (!s->InsertDeleteRows(3, 2500000) || TableRows[TableKindLookup] != 2500003) return 9;
    return 0;
  };
  // Re-run in a fresh process: what earlier tests left free in this one would
  // let both columns fit under the cap.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(partWayFailure()), ::testing::ExitedWithCode(0), "");
}

TEST_F(TableStoreTest, GrowingRowsKeepsEveryTableWhole) {
  TTableStore* s = NumberedLookup(2, 2);
  MultipleTableSetup(TableKindLookup, "U", 1, 1);
  ASSERT_TRUE(GrowTableRows(TableKindLookup, 2, 6));
  EXPECT_EQ(s->Table(1)->NR, 6);
  EXPECT_EQ(s->Table(2)->NR, 6);
  EXPECT_EQ(TableRows[TableKindLookup], 6);
  s->SelectTable(1);
  EXPECT_EQ(Cell(s, 2, 2), 22);
  EXPECT_EQ(Cell(s, 6, 2), NotSetValue);
  EXPECT_EQ(s->FirstDataLink->TableConst[5], 1);
}

TEST_F(TableStoreTest, RoutinesAssignLookupCellsAndGrowTheTables) {
  TTableStore* s = NumberedLookup(2, 2);
  s->theDataLink(2)->Title = "Q\r[kg]";
  RecordingUi ui;
  ScopedUiHost scoped{ui};
  Boolean ask = true, declined = false, again = false;
  // The residual is the old value minus the new one.
  ASSERT_TRUE(AssignLookupCell("t", 0, 1, "q", 0, 12 - 5, "~Lookup('T',1,'Q') = 5", ask, declined, again));
  EXPECT_FALSE(again);
  EXPECT_EQ(Cell(s, 1, 2), 5);
  EXPECT_EQ(s->FirstDataLink->Next->TableConst[0], 1);
  // Beyond the last row: asked first; No is error 58, Yes grows and asks again.
  ui.answers = {mrNo};
  EXPECT_FALSE(AssignLookupCell("", 1, 4, "", 1, 0, "x", ask, declined, again));
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_NE(ui.texts.back().find("The row number (4) is outside the range of the Lookup table in equation x."),
            std::string::npos);
  // Declined: not asked again until the flag is cleared.
  EXPECT_TRUE(declined);
  EXPECT_FALSE(AssignLookupCell("", 1, 4, "", 1, 0, "x", ask, declined, again));
  EXPECT_EQ(ErrorNo, 58);
  EXPECT_EQ(ui.texts.size(), 1u);
  declined = false;
  ui.answers = {mrYes};
  ASSERT_TRUE(AssignLookupCell("", 1, 4, "#1", 0, 0, "x", ask, declined, again));
  EXPECT_TRUE(again);
  EXPECT_FALSE(ask);
  EXPECT_EQ(TableRows[TableKindLookup], 4);
  ASSERT_TRUE(AssignLookupCell("", 1, 4, "#1", 0, -999 - 8, "x", ask, declined, again));
  EXPECT_EQ(Cell(s, 4, 1), 8);
  struct Case {
    const char* table;
    const char* column;
    Integer row, error;
  } errors[] = {{"none", "#1", 1, 153}, {"T", "nope", 1, 356}, {"T", "#3", 1, 169}, {"T", "#1", 0, 168}};
  for (const Case& c : errors) {
    ClearErrorState();
    EXPECT_FALSE(AssignLookupCell(c.table, 0, c.row, c.column, 0, 0, "x", ask, declined, again));
    EXPECT_EQ(ErrorNo, c.error) << c.table << c.column;
  }
}

TEST_F(TableStoreTest, TablesAreMovedAndDuplicated) {
  TTableStore* s = NumberedLookup(2, 1);
  MultipleTableSetup(TableKindLookup, "U", 1, 1);
  ASSERT_NE(s->DuplicateCurrentTable("V"), nullptr);
  EXPECT_EQ(s->Tables.size(), 3u);
  s->SelectTable(1);
  s->MoveTable(1, 3);
  EXPECT_EQ(s->Table(3)->Name, "T");
  EXPECT_EQ(s->MultipleTableID, 3);
  EXPECT_EQ(s->Table(1)->Name, "U");
  EXPECT_EQ(s->Table(2)->Name, "V");
  EXPECT_EQ(s->Table(2)->ID, 2);
  DisposeAll(TableKindLookup);
  EXPECT_EQ(TableStores[TableKindLookup], nullptr);
}

}  // namespace
