// The Arrays tables rebuilt from solved models: columns per array, rows per
// first index, module instances, widths kept across rebuilds and the store
// freed when the arrays are gone.
#include <string>

#include "TableModelFixture.h"
#include "core/Globals.h"
#include "core/ScopedValue.h"
#include "documents/DocumentReset.h"
#include "support/ScopedSettings.h"
#include "tables/ArraysTables.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"

namespace {

// Solves whole models and looks at the Arrays store that results. Tables and columns are reached
// by position, counted from 1, while the Data of a column counts rows from 0.
class ArraysTablesTest : public TableModelFixture {
 protected:
  // A failed ASSERT leaves only this helper: the tables are then not updated, but the calling test
  // carries on, which is why the tests check Store() before using it.
  void SolveAndUpdate(const std::string& text) {
    Solve(text);
    ASSERT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
    UpdateArraysTables();
  }
  static TTableStore* Store() { return TableStores[TableKindArrays]; }
  // Counts columns from 1 along the linked list: for c = 3 it takes two steps. Gives null when the
  // table has fewer columns.
  static TDataLink* Column(MultipleTableRec* t, Integer c) {
    TDataLink* l = t->FirstLink;
    while (l && --c > 0) l = l->Next;
    return l;
  }
};

TEST_F(ArraysTablesTest, MainTableSpansTheIndicesOfEveryArray) {
  // X covers 1 to 3 and Y covers 0 to 2, so the shared rows run from 0 to 3, four in all. An
  // element stands at its index less MinArrayNumber, and rows an array lacks hold NotSetValue. The
  // plain z gets no column.
  SolveAndUpdate("$ARRAYS ON\rX[1]=1\rX[2]=2\rX[3]=3\rY[0]=10\rY[1]=11\rY[2]=12\rz=5");
  ASSERT_NE(Store(), nullptr);
  ASSERT_EQ(Store()->Tables.size(), 1u);
  MultipleTableRec* t = Store()->Table(1);
  EXPECT_EQ(t->Name.str(), "Main");
  EXPECT_EQ(t->NR, 4);
  EXPECT_EQ(t->NC, 2);
  EXPECT_EQ(t->MinArrayNumber, 0);
  EXPECT_EQ(Column(t, 1)->Title.str(), "X[i]");
  EXPECT_EQ(Column(t, 2)->Title.str(), "Y[i]");
  EXPECT_EQ(Column(t, 1)->Data[0], NotSetValue);  // X[0]
  EXPECT_EQ(Column(t, 1)->Data[3], 3);
  EXPECT_EQ(Column(t, 2)->Data[0], 10);
  EXPECT_EQ(Column(t, 2)->Data[3], NotSetValue);  // Y[3]
  // The flag chooses between rows (false) and columns (true); a name without a table gives 0.
  EXPECT_EQ(ArraysTableSize("Main", false), 4);
  EXPECT_EQ(ArraysTableSize("0", true), 2);
  EXPECT_EQ(ArraysTableSize("Other", true), 0);
}

// Without a directive the preference decides, from the first solve of a new
// document on: the solve's end puts the main program's arrays in the table,
// or leaves them in the Solution.
TEST_F(ArraysTablesTest, ANewDocumentsSolvePutsTheArraysWhereThePreferenceSays) {
  ScopedActiveSettings settings;
  for (const bool inTable : {true, false}) {
    SCOPED_TRACE(inTable ? "arrays in the table" : "arrays in the Solution");
    ScopedValue preference(PrefFormatInfo.UseArrayWindow, inTable);
    ResetForNewDocument();
    // The model has no $ARRAYS directive, and Solve is called without UpdateArraysTables, because
    // the end of the solve itself has to fill the table.
    Solve("DUPLICATE i=1,6\ra[i] = i^2\rEND\ry = 3");
    ASSERT_LE(ErrorNo, 0) << GetMessageText(ErrorNo);
    EXPECT_EQ(MainBlock->UseArrayTable, inTable);
    if (!inTable) {
      EXPECT_EQ(Store(), nullptr);
      continue;
    }
    ASSERT_NE(Store(), nullptr);
    MultipleTableRec* t = Store()->Table(ArrayTablePosition("Main", nullptr));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->NR, 6);
    EXPECT_EQ(Column(t, 1)->Title.str(), "a[i]");
    EXPECT_EQ(Column(t, 1)->Data[5], 36);
  }
  ResetForNewDocument();
}

TEST_F(ArraysTablesTest, TwoDimensionalArrayGivesAColumnPerSecondIndex) {
  SolveAndUpdate(
      "$ARRAYS ON\rDUPLICATE i=1,2\rDUPLICATE j=1,3\rT[i,j]=10*i+j\rEND\rEND");
  ASSERT_NE(Store(), nullptr);
  MultipleTableRec* t = Store()->Table(1);
  ASSERT_EQ(t->NC, 3);
  EXPECT_EQ(t->NR, 2);
  EXPECT_EQ(Column(t, 1)->Title.str(), "T[i,1]");
  EXPECT_EQ(Column(t, 3)->Title.str(), "T[i,3]");
  // T[2,3] = 10*2+3 = 23 lies in the third column at row index 1.
  EXPECT_EQ(Column(t, 3)->Data[1], 23);
}

// Elements of one column met apart (a two-dimensional array's go column by
// column in turn), a name's case changed between elements, and indices that
// are not plain digits.
TEST_F(ArraysTablesTest, EachElementFindsItsColumnAndRow) {
  // The titles take the spelling met first: t[2,1] joins the column of T[1,1], and W[0] that of
  // w[-1]. The lowest index of all is -1, so T[1,1] lands in row 1-(-1) = 2.
  SolveAndUpdate("$ARRAYS ON\rT[1,1]=11\rT[1,2]=12\rt[2,1]=21\rT[2,2]=22\rw[-1]=-1\rW[0]=0\rw[2]=2");
  ASSERT_NE(Store(), nullptr);
  MultipleTableRec* t = Store()->Table(1);
  ASSERT_EQ(t->NC, 3);
  EXPECT_EQ(t->MinArrayNumber, -1);
  EXPECT_EQ(t->NR, 4);
  EXPECT_EQ(Column(t, 1)->Title.str(), "T[i,1]");
  EXPECT_EQ(Column(t, 2)->Title.str(), "T[i,2]");
  EXPECT_EQ(Column(t, 3)->Title.str(), "w[i]");
  // Rows from index -1.
  EXPECT_EQ(Column(t, 1)->Data[2], 11);
  EXPECT_EQ(Column(t, 1)->Data[3], 21);
  EXPECT_EQ(Column(t, 2)->Data[2], 12);
  EXPECT_EQ(Column(t, 2)->Data[3], 22);
  EXPECT_EQ(Column(t, 3)->Data[0], -1);
  EXPECT_EQ(Column(t, 3)->Data[1], 0);
  EXPECT_EQ(Column(t, 3)->Data[2], NotSetValue);  // w[1]
  EXPECT_EQ(Column(t, 3)->Data[3], 2);
}

TEST_F(ArraysTablesTest, ModuleInstancesGetATableEachDescribedByTheirCall) {
  SolveAndUpdate(
      "MODULE M(a : b)\r$ARRAYS ON\rv[1]=a\rv[2]=2*a\rb=v[1]+v[2]\rEND\r"
      "CALL M(1 : x)\rCALL M(2 : y)");
  ASSERT_NE(Store(), nullptr);
  ASSERT_EQ(Store()->Tables.size(), 2u);
  MultipleTableRec* first = Store()->Table(1);
  MultipleTableRec* second = Store()->Table(2);
  EXPECT_EQ(first->Name.str(), "M\\1");
  EXPECT_EQ(second->Name.str(), "M\\2");
  EXPECT_NE(first->Description.str().find("CALL M(1"), std::string::npos) << first->Description.str();
  EXPECT_NE(second->Description.str().find("CALL M(2"), std::string::npos) << second->Description.str();
  EXPECT_EQ(Column(second, 1)->Title.str(), "v[i]");
  // The second call passes a = 2, so v[2] = 2*2 = 4; the first instance would give 2.
  EXPECT_EQ(Column(second, 1)->Data[1], 4);
  // An instance is found by the module's name together with its block. The bare name "M" without a
  // block matches no table and gives 0.
  EXPECT_EQ(ArrayTablePosition("M", BlockList[1]), 1);
  EXPECT_EQ(ArrayTablePosition("M", nullptr), 0);
}

// A solve fills the tables from its results (a model without arrays has
// none); only an edit changes the document.
TEST_F(ArraysTablesTest, FillingTheTablesLeavesTheDocumentUnchanged) {
  for (const char* model : {"x = 3\ry = x^2 + 1", "$ARRAYS ON\rX[1]=1\rX[2]=2"}) {
    SolveAndUpdate(model);
    // The flag is set after the solve, so only the second update, which runs on results already in
    // place, could clear it.
    const ScopedValue<Boolean> unchanged(DocumentUnchanged, true);
    UpdateArraysTables();
    EXPECT_TRUE(DocumentUnchanged) << model;
  }
}

TEST_F(ArraysTablesTest, RebuildKeepsSoundWidthsAndColoursOfSameTitledColumns) {
  SolveAndUpdate("$ARRAYS ON\rX[1]=1\rY[1]=2\rZ[1]=3");
  MultipleTableRec* t = Store()->Table(1);
  // The column is changed directly in the store; the rebuild has to carry it over to the new
  // column with the same title.
  Column(t, 1)->ColWidth = 150;
  Column(t, 1)->BackColorIndex = 3;
  Column(t, 2)->ColWidth = 10;   // too narrow
  Column(t, 3)->ColWidth = 300;  // too wide
  UpdateArraysTables();
  // Fetched anew, as the rebuild may have replaced the table the old pointer led to.
  t = Store()->Table(1);
  EXPECT_EQ(Column(t, 1)->ColWidth, 150);
  EXPECT_EQ(Column(t, 1)->BackColorIndex, 3);
  // Widths of 10 and 300 are not carried over, and both columns come back at 90.
  EXPECT_EQ(Column(t, 2)->ColWidth, 90);
  EXPECT_EQ(Column(t, 3)->ColWidth, 90);
}

TEST_F(ArraysTablesTest, NoArraysLeftFreesTheStore) {
  SolveAndUpdate("$ARRAYS ON\rX[1]=1");
  ASSERT_NE(Store(), nullptr);
  // The directive stays on, so it is the lack of arrays that empties the store. The row count is
  // then -10 and not 0.
  SolveAndUpdate("$ARRAYS ON\rx=1");
  EXPECT_EQ(Store(), nullptr);
  EXPECT_EQ(TableRows[TableKindArrays], -10);
  EXPECT_EQ(TableCols[TableKindArrays], 0);
}

TEST_F(ArraysTablesTest, StringArraysShowAsStrings) {
  SolveAndUpdate("$ARRAYS ON\rA$[1]='one'\rA$[2]='two'\rL[1]=2");
  ASSERT_NE(Store(), nullptr);
  MultipleTableRec* t = Store()->Table(1);
  ASSERT_EQ(t->NC, 2);
  EXPECT_EQ(Column(t, 1)->Title.str(), "A$[i]");
  EXPECT_TRUE(Column(t, 1)->isStrVar);
  EXPECT_EQ(Column(t, 1)->LForm.Style, 4);
}

TEST_F(ArraysTablesTest, HiddenColumnLeavesTheTableAndKeepsItsStyle) {
  SolveAndUpdate("$ARRAYS ON\rX[1]=1\rX[2]=2\rY[1]=3");
  MultipleTableRec* t = Store()->Table(1);
  ASSERT_EQ(t->NC, 2);
  ColumnFormatRequest r;
  r.ColNo = 1;
  r.TitleStr = "X[i]";
  r.UnitStr = "m";
  r.Form = DecForm{2, 3};
  // The two formats differ so the test can tell which one reaches the variable: its style ends as
  // 1, from HoldForm, not 2 from Form.
  r.HoldForm = DecForm{1, 2};
  ApplyColumnFormat(*Store(), 1, r);
  t = Store()->Table(1);
  ASSERT_EQ(t->NC, 1);
  EXPECT_EQ(Column(t, 1)->Title.str(), "Y[i]");
  VariableHndl x = Var("X[1]");
  ASSERT_NE(x, nullptr);
  // The hiding is kept in the array's variable and not in the table, so a table built anew from
  // the variables still leaves the column out.
  EXPECT_EQ(x->Extras().Show, 0);
  EXPECT_EQ(x->DisplayF.Style, 1);
  EXPECT_EQ(std::string(x->Units.view()), "m");
}

// Units the unit check gave an array show in the column of its table, found
// in the main program, a module instance's copies or a function's variables;
// units the user gave (or none) show nothing there.
TEST_F(ArraysTablesTest, ColumnsKnowTheUnitsTheirArrayTookAutomatically) {
  SolveAndUpdate(
      "$ARRAYS ON\rFUNCTION f(a)\r$ARRAYS ON\rw[1]=a\rw[2]=2*a\rf=w[1]+w[2]\rEND\r"
      "MODULE M(a : b)\r$ARRAYS ON\rv[1]=a\rv[2]=2*a\rb=v[1]+v[2]\rEND\r"
      "CALL M(1 : x)\rCALL M(2 : y)\rX[1]=1\rX[2]=2\rY[1]=3\rz=f(3)");
  // Generic because it serves both variables and function parameters, which are different types
  // that each have Units and AutoSetUnits. The tables are not updated after these changes, so the
  // units must be looked up from the variables when asked for.
  auto give = [](auto* v, const char* units, bool automatic) {
    ASSERT_NE(v, nullptr);
    v->Units = units;
    v->AutoSetUnits = automatic;
  };
  give(Var("X[1]"), "m", true);
  give(Var("Y[1]"), "s", false);
  for (Integer k = 1; k <= MainBlock->NVars; ++k) {
    VariableHndl v = BlockVariableAt(MainBlock, k);
    // The variables of module instances stand in the main block under names starting with "@". The
    // ending picks v[1] of the second instance only, so the table of the first must still show
    // nothing.
    if (v && v->Name.view().starts_with("@") && v->Name.view().ends_with("\\2.v[1]")) give(v, "kg", true);
  }
  for (Integer k = 1; k <= MaxFunctions; ++k)
    if (FunctionTable[k] && FunctionTable[k]->Name.view() == "f")
      for (ParRecHndl p = FunctionTable[k]->FirstParHndl; p; p = p->next)
        if (p->Name.view() == "w[1]") give(p, "J", true);
  ASSERT_NE(Store(), nullptr);
  struct Case {
    const char* table;
    const char* column;
    const char* units;
  } cases[] = {{"Main", "X[i]", "m"}, {"Main", "Y[i]", ""}, {"M\\2", "v[i]", "kg"},
               {"M\\1", "v[i]", ""},   {"f", "w[i]", "J"},  {"Other", "X[i]", ""}};
  for (const Case& c : cases) {
    // "Other" has no table, so a column of Main is borrowed to ask about it; the unknown name
    // alone must give empty units.
    MultipleTableRec* t = Store()->Table(ArrayTablePosition(c.table == std::string("Other") ? "Main" : c.table, nullptr));
    ASSERT_NE(t, nullptr) << c.table;
    TDataLink* link = t->FirstLink;
    while (link && link->shortTitle.view() != c.column) link = link->Next;
    ASSERT_NE(link, nullptr) << c.table << " " << c.column;
    EXPECT_EQ(ArraysColumnAutoUnits(c.table, *link), c.units) << c.table << " " << c.column;
  }
}

// Only the first index is replaced, so the second still tells the columns of a two-dimensional
// array apart. A name without brackets stays as it is.
TEST(ArrayColumnTitle, FirstIndexBecomesI) {
  EXPECT_EQ(ArrayColumnTitle("X[3]"), "X[i]");
  EXPECT_EQ(ArrayColumnTitle("T[3,2]"), "T[i,2]");
  EXPECT_EQ(ArrayColumnTitle("x"), "x");
}

}  // namespace
