// New Parametric tables, their names and macro line, Insert/Delete Variables
// with its undo of every table, column formats and column moves.
#include "tables/ParametricTables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/VariableLookup.h"
#include "tables/ColumnFormat.h"
#include "tables/TableStore.h"
#include "tests/support/MainVariables.h"
#include "tests/support/RecordingUi.h"

namespace {

// Runs the Parametric table code against a small model and reads the results back from the global
// table store. The fixture creates a main block with two variables and keeps their numbers in t
// and p; Make hands such numbers to the table constructor through globals. Column formatting,
// moving and sorting work on a store and are tried on Lookup and Arrays tables as well. TearDown
// closes the stores before the model records are disposed.
class ParametricTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    ClearErrorState();
    t = AddMainVariable("T", "C");
    p = AddMainVariable("P", "kPa");
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeAllModelRecords();
    ClearErrorState();
  }
  // NewParametricTable takes no column list: it is passed through TableVarNo and NTableVarNo,
  // which must agree, so each call overwrites the list of the table before.
  MultipleTableRec* Make(const std::string& name, Integer runs, std::vector<SmallInt> vars) {
    TableVarNo = vars;
    NTableVarNo = static_cast<Integer>(vars.size());
    return NewParametricTable(runs, name);
  }
  static TTableStore* Store() { return TableStores[TableKindParametric]; }
  Integer t = 0, p = 0;
  RecordingUi ui;
  ScopedUiHost scoped{ui};
};

TEST_F(ParametricTablesTest, NamesAndMacroLine) {
  EXPECT_EQ(ProposedParametricName(), "Table 1");
  ASSERT_NE(Make("Table 1", 5, {static_cast<SmallInt>(t), static_cast<SmallInt>(p)}), nullptr);
  Make("Table 2", 5, {static_cast<SmallInt>(t)});
  EXPECT_EQ(ProposedParametricName(), "Table 3");
  // Names are compared without regard to case, so "table 1" clashes with "Table 1"; the spelling
  // asked for is kept in the copy's name.
  EXPECT_EQ(UniqueParametricName("table 1"), "table 1(copy)");
  EXPECT_EQ(UniqueParametricName("Table 9"), "Table 9");
  EXPECT_EQ(NewTableMacroLine("Table 2", 5, {t, p}), "NewTable 'Table 2'  Runs=5 T P ");
  MultipleTableRec* first = Store()->Table(1);
  EXPECT_EQ(first->NR, 5);
  EXPECT_EQ(first->NC, 2);
  EXPECT_EQ(ColumnTitleName(first->FirstLink->Next), "P");
  // The table made last is the current one.
  EXPECT_EQ(Store()->MultipleTableID, 2);
}

TEST_F(ParametricTablesTest, CancelAfterApplyRestoresEveryTable) {
  const Integer q = AddMainVariable("Q");
  // More than a hundred tables: every one is restored.
  for (int k = 1; k <= 102; ++k) Make("Table " + std::to_string(k), 3, {static_cast<SmallInt>(t), static_cast<SmallInt>(p)});
  Store()->SelectTable(102);
  // The arguments after the 0 are value, row, column and entered flag: 7 goes into run 2 of the
  // second column, P.
  Store()->SetmyCell(102, 0, 7, 2, 2, 1);
  // The format is set on the variable and on its column, because the variable lies outside the
  // table store and the undo has to cover it too.
  MainBlock->Variable[p]->DisplayF = DecForm{1, 4};
  Store()->theDataLink(2)->LForm = DecForm{1, 4};
  TTableCopies undo(TableKindParametric);
  // The copies must exist before the new variable list is applied, which replaces the columns.
  ASSERT_TRUE(undo.Make());
  // P is dropped and Q comes first, so T moves from column 1 to column 2, where P stood.
  ASSERT_TRUE(ApplyTableVariables(102, {q, t}));
  EXPECT_EQ(TableCols[TableKindParametric], 2);
  EXPECT_EQ(ColumnTitleName(Store()->FirstDataLink), "Q");
  EXPECT_EQ(Store()->theDataLink(2)->VarNo, t);
  // Changed after the copy was made, so only Restore can bring {1, 4} back.
  MainBlock->Variable[p]->DisplayF = DecForm{0, 1};
  undo.Restore();
  Store()->SelectTable(102);
  EXPECT_EQ(Store()->theDataLink(2)->VarNo, p);
  EXPECT_EQ(Store()->GetMyCellValue(0, 2, 2, 2), 7);
  EXPECT_EQ(MainBlock->Variable[p]->DisplayF, (DecForm{1, 4}));
  EXPECT_EQ(TableVarNo.size(), 2u);
}

TEST_F(ParametricTablesTest, TableChoiceFaces) {
  const std::vector<std::string> names{"Table 1", "Table 2", "Table 3"};
  EXPECT_EQ(TableChoiceFace(names, {false, false, false}), "none of the tables is selected");
  EXPECT_EQ(TableChoiceFace(names, {false, true, false}), "Table 2");
  EXPECT_EQ(TableChoiceFace(names, {true, false, true}), "2 (of 3) tables selected");
  EXPECT_EQ(TableChoiceFace(names, {true, true, true}), "All (3) tables selected");
}

TEST_F(ParametricTablesTest, StringColumnsAndBack) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 3, 2);
  TTableStore* l = TableStores[TableKindLookup];
  TDataLink* c = l->theDataLink(1);
  c->LForm = DecForm{1, 1};
  // Data counts from 0; Data[1], the second row, is left unset to follow an empty cell through
  // both conversions.
  c->Data[0] = 3.5;
  c->Data[2] = 12;
  ColumnFormatRequest r;
  r.ColNo = 1;
  r.TitleStr = "m";
  r.UnitStr = "kg";
  r.Form = DecForm{4, 0};
  ApplyColumnFormat(*l, 1, r);
  EXPECT_TRUE(c->isStrVar);
  // A string column's cell holds the index of a pooled string, so the number is replaced by the
  // index of its text.
  EXPECT_EQ(PooledString(static_cast<Integer>(c->Data[0])), "3.5");
  EXPECT_EQ(PooledString(static_cast<Integer>(c->Data[1])), "");
  EXPECT_EQ(c->Title.str(), "m\r[kg]");
  c->Data[2] = InternString("abc");
  r.Form = DecForm{1, 2};
  // The unit is accepted with or without brackets; both spellings give the title "m\r[kg]".
  r.UnitStr = "[kg]";
  ApplyColumnFormat(*l, 1, r);
  EXPECT_FALSE(c->isStrVar);
  EXPECT_EQ(c->Data[0], 3.5L);
  EXPECT_EQ(c->Data[1], NotSetValue);
  // "abc" does not read as a number, so the cell becomes unset, as the empty text does.
  EXPECT_EQ(c->Data[2], NotSetValue);
  EXPECT_EQ(c->Title.str(), "m\r[kg]");
}

TEST_F(ParametricTablesTest, MovesAndSortsColumns) {
  MultipleTableSetup(TableKindLookup, "Lookup 1", 1, 5);
  TTableStore* l = TableStores[TableKindLookup];
  ColumnFormatRequest r;
  // ColNo is the position wanted: column 2 goes to 4, and columns 3 and 4 close up to the left.
  r.ColNo = 4;
  r.TitleStr = "Column2";
  r.Form = DecForm{3, 3};
  ApplyColumnFormat(*l, 2, r);
  std::string order;
  // Cuts the six letters of "Column", leaving the number each column had before the move.
  for (TDataLink* c = l->FirstDataLink; c; c = c->Next) order += ColumnTitleName(c).str().substr(6) + ",";
  EXPECT_EQ(order, "1,3,4,2,5,");
  EXPECT_EQ(l->theDataLink(4)->VarNo, 4);

  MultipleTableSetup(TableKindArrays, "Main", 1, 3);
  TTableStore* a = TableStores[TableKindArrays];
  a->theDataLink(1)->Title = "T[i]";
  a->theDataLink(2)->Title = "P[i]\r[kPa]";
  a->theDataLink(3)->Title = "A[i]";
  SortArraysColumns(*a);
  EXPECT_EQ(ColumnTitleName(a->theDataLink(1)), "A[i]");
  EXPECT_EQ(ColumnTitleName(a->theDataLink(2)), "P[i]");
  EXPECT_EQ(ColumnTitleName(a->theDataLink(3)), "T[i]");
  // Indices compare as numbers; as plain text "10" would come before "2".
  EXPECT_LT(CompareArrayNames("X[2]", "X[10]"), 0);
  // Names that differ just in the second index count as equal.
  EXPECT_EQ(CompareArrayNames("X[1,2]", "X[1,1]"), 0);
}

}  // namespace

namespace {

TEST_F(ParametricTablesTest, FormatDialogTextsAndStatistics) {
  // The selection is left, top, right, bottom, so the caption takes the first and third numbers.
  EXPECT_EQ(FormatDialogCaption(TableKindLookup, {2, 1, 5, 3}, 2), "Format Columns 2 to 5");
  EXPECT_EQ(FormatDialogCaption(TableKindArrays, {2, 1, 2, 3}, 2), "Format Arrays Table Column 2");
  // Name and unit count together: 20 + 10 characters are too many, 20 + 9 still fit.
  EXPECT_TRUE(LookupHeaderTooLong(std::string(20, 'n'), std::string(10, 'u')));
  EXPECT_FALSE(LookupHeaderTooLong(std::string(20, 'n'), std::string(9, 'u')));
  MultipleTableSetup(TableKindLookup, "Lookup 1", 4, 1);
  TTableStore* l = TableStores[TableKindLookup];
  l->theDataLink(1)->Data[0] = 1;
  l->theDataLink(1)->Data[2] = 3;
  ColumnStatistics st = ColumnStats(*l, 1);
  EXPECT_EQ(st.Count, 2);
  EXPECT_EQ(st.Sum, 4);
  EXPECT_EQ(st.Average, 2);
  // The divisor is the count less one: (1 + 1) / (2 - 1) = 2, hence the root of 2; dividing by the
  // count would give 1.
  EXPECT_NEAR(static_cast<double>(st.StdDev), std::sqrt(2.0), 1e-12);
  EXPECT_EQ(st.Minimum, 1);
  EXPECT_EQ(st.Maximum, 3);
}

TEST_F(ParametricTablesTest, MovingAColumnReleasesTheTextsOfTableValueEquations) {
  Make("Table 1", 2, {static_cast<SmallInt>(t), static_cast<SmallInt>(p), static_cast<SmallInt>(t)});
  auto* reads = new EquationRec;
  reads->PolArray = {CodeTableValue};
  reads->PEqn = "y = TableValue(1, 2)";
  auto* other = new EquationRec;
  other->PolArray = {CodeLookup};
  other->PEqn = "z = Lookup(1, 2)";
  reads->NextEqn = other;
  MainBlock->FirstEqnHndl = reads;
  CurrentBlock = MainBlock;
  Reorder(*Store(), 1, 3);
  // The equation whose code contains CodeTableValue loses its text, since its column number may
  // now mean another column; the Lookup equation does not depend on a Parametric column's place.
  EXPECT_TRUE(reads->PEqn.empty());
  EXPECT_FALSE(other->PEqn.empty());
  EXPECT_EQ(TableVarNo, (std::vector<SmallInt>{static_cast<SmallInt>(p), static_cast<SmallInt>(t), static_cast<SmallInt>(t)}));
}

}  // namespace

namespace {

// The pair the compiler makes of a complex variable.
void PairParts(Integer re, Integer im) {
  BlockVariableAt(MainBlock, re)->EType = realPart;
  // Each part stores the variable number of the other, so the link can be followed from either
  // side.
  BlockVariableAt(MainBlock, re)->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(im));
  BlockVariableAt(MainBlock, im)->EType = imagPart;
  BlockVariableAt(MainBlock, im)->SetExtra(&VariableExtrasRec::PVarNo, static_cast<SmallInt>(re));
}

}  // namespace

TEST_F(ParametricTablesTest, ComplexPartsAreNamedByTheirBase) {
  const Integer zr = AddMainVariable("Z_r"), zi = AddMainVariable("Z_i");
  const Integer qr = AddMainVariable("Q_r");  // no imaginary partner: a name of its own
  const Integer ar = AddMainVariable("A_r"), ai = AddMainVariable("A_i");
  PairParts(zr, zi);
  PairParts(ar, ai);
  // Only while the main program computes with complex numbers.
  EXPECT_EQ(ParametricColumnName(zr), "Z_r");
  EXPECT_EQ(TableVarListName(ai), "A_i");
  MainBlock->doComplex = true;
  EXPECT_EQ(ParametricColumnName(zr), "Z");
  EXPECT_EQ(ParametricColumnName(zi), "Z_i");
  EXPECT_EQ(ParametricColumnName(qr), "Q_r");
  EXPECT_EQ(ParametricColumnName(t), "T");
  // A number that belongs to no variable gives an empty name.
  EXPECT_EQ(ParametricColumnName(999), "");

  // The New Table list shows a name declared real by its base, without the
  // imaginary part; other complex parts stay as they are.
  RealVariableList = {"a"};
  // The entry "a" matches A_r by its base name, whatever the case.
  EXPECT_EQ(TableVarListName(ar), "A");
  EXPECT_EQ(TableVarListName(ai), "");
  EXPECT_EQ(TableVarListName(zr), "Z_r");
  EXPECT_EQ(TableVarListName(zi), "Z_i");
  EXPECT_EQ(TableVarListName(t), "T");
  // The list is global and the fixture does not reset it; once it is empty, the imaginary part is
  // listed again.
  RealVariableList.clear();
  EXPECT_EQ(TableVarListName(ai), "A_i");
}
