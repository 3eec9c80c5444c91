/*
 * Drives the hot-wire property dialog by its widgets, with no call to show it. The fixture opens
 * table stores of three kinds with known gaps; a test puts the curve's settings into Fields, runs
 * FormActivate, changes widgets and clicks OK. The outcome is read from result(), from Fields and
 * from the texts collected by the recording UI, whose queued answers stand for the user's replies.
 * The last test leaves the widgets out and calls HotWirePropOk directly with absent columns and
 * bad row limits. Table stores are global, so they are closed both before and after each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "plots/HotWireProp.h"
#include "plots/ui/THotWirePropDlg.h"
#include "support/MainVariables.h"
#include "support/RecordingUi.h"
#include "tables/TableStore.h"

namespace {

// A Parametric table x, y (y of row 3 empty), two Lookup tables a, b (b of
// row 2 empty) and an Arrays table from index 0 whose column Y[1] misses
// index 1.
class HotWirePropDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateMainBlock();
    CloseAllTableStores();
    AddMainVariable("x");
    AddMainVariable("y");
    TTableStore* p = OpenTableStore(TableKindParametric);
    parametric = p->AddTable("Table 1", 5, 0);
    Fill(p, parametric, {"x", "y"}, {1, 2}, 1, 3);

    TTableStore* l = OpenTableStore(TableKindLookup);
    lookup = l->AddTable("Lookup 1", 5, 0);
    Fill(l, lookup, {"a", "b"}, {0, 0}, 1, 2);
    lookup2 = l->AddTable("Lookup 2", 2, 0);
    // Gap row 0 leaves no cell empty, because Fill counts rows from 1.
    Fill(l, lookup2, {"c", "d", "e"}, {0, 0, 0}, 0, 0);
    // The kind-switching test expects the first Lookup table, with its two columns, to be the
    // current one when it changes to this kind.
    l->SelectTable(1);

    TTableStore* a = OpenTableStore(TableKindArrays);
    arrays = a->AddTable("Arrays", 3, 0);
    // Shifts the numbers shown for rows: table row 1 is index 0, so the gap in table row 2 is
    // reported as row 1.
    arrays->MinArrayNumber = 0;
    Fill(a, arrays, {"X[1]", "Y[1]"}, {0, 0}, 1, 2);
  }
  void TearDown() override {
    CloseAllTableStores();
    DisposeAllModelRecords();
  }
  // Row r of column k holds r * (k + 1); column `gapColumn` (0-based) misses row gapRow.
  static void Fill(TTableStore* store, MultipleTableRec* t, const std::vector<std::string>& titles,
                   const std::vector<Integer>& vars, std::size_t gapColumn, Integer gapRow) {
    // Rows count from 1 but Data from 0. Column 1 of a table would hold 2, 4, 6 in rows 1 to 3;
    // with a gap at row 3 the 6 is replaced by NotSetValue. The list vars must be at least as long
    // as titles.
    for (std::size_t k = 0; k < titles.size(); ++k) {
      TDataLink* c = store->AppendColumn(t, titles[k], vars[k]);
      for (Integer r = 1; r <= t->NR; ++r)
        c->Data[static_cast<std::size_t>(r - 1)] = k == gapColumn && r == gapRow ? NotSetValue : r * (k + 1.0L);
    }
  }
  // Fields must be complete before FormActivate, which loads the widgets from them. Fields that
  // are not parameters here, such as AxisName, DoAllRows or NSelected, have to be set by the test
  // before it calls Open.
  void Open(THotWirePropDlg& dlg, Integer kind, Integer tableId, Integer from, Integer to, SmallInt x, SmallInt y) {
    dlg.Fields.TN = kind;
    dlg.Fields.TableID = tableId;
    dlg.Fields.FromRowI = from;
    dlg.Fields.ToRowI = to;
    dlg.Fields.AxisVar[0] = x;
    dlg.Fields.AxisVar[1] = y;
    dlg.FormActivate();
  }
  RecordingUi ui;
  // Must stay declared after ui: members are built in order of declaration and destroyed in
  // reverse, so the host refers to a living ui throughout.
  ScopedUiHost host{ui};
  MultipleTableRec *parametric = nullptr, *lookup = nullptr, *lookup2 = nullptr, *arrays = nullptr;
};

TEST_F(HotWirePropDlgTest, AParametricCurveAsksOncePerActivationAndNoKeepsTheDialogOpen) {
  THotWirePropDlg dlg;
  Open(dlg, TableKindParametric, 1, 1, 5, 1, 2);
  EXPECT_EQ(dlg.ListBoxX->currentItem()->text(), "x");
  EXPECT_EQ(dlg.ListBoxY->currentItem()->text(), "y");

  ui.answers = {mrNo};
  dlg.OKBtn->click();
  ASSERT_EQ(ui.texts.size(), 1u);
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test and
  // any text after the question is left open.
  EXPECT_EQ(ui.texts[0].rfind("Missing data in row 3 for y.  Continue plotting all remaining data?", 0), 0u);
  EXPECT_NE(dlg.result(), QDialog::Accepted);

  ui.answers = {mrYes};
  dlg.OKBtn->click();
  EXPECT_EQ(ui.texts.size(), 2u);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Fields.MTRDataPtr, parametric);
  EXPECT_EQ(dlg.Fields.AxisName[0].view(), "x");
  EXPECT_EQ(dlg.Fields.AxisName[1].view(), "y");
  EXPECT_EQ(dlg.Fields.ToRowI, 5);
  dlg.OKBtn->click();  // agreed already
  EXPECT_EQ(ui.texts.size(), 2u);

  // Shown again: the question comes once more.
  dlg.setResult(0);
  // Activation takes back the earlier agreement. The result is set to 0 first, so that the
  // Accepted checked below can only come from the new click.
  dlg.FormActivate();
  ui.answers = {mrYes};
  dlg.OKBtn->click();
  EXPECT_EQ(ui.texts.size(), 3u);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(HotWirePropDlgTest, ALookupCurveOverEmptyCellsClosesWithoutAQuestion) {
  THotWirePropDlg dlg;
  // x = 2 and y = 1 are column positions here, giving b and a. In the Parametric test the same two
  // arguments are the variable numbers.
  Open(dlg, TableKindLookup, 1, 1, 5, 2, 1);
  EXPECT_EQ(dlg.ListBoxX->currentItem()->text(), "b");  // by position
  EXPECT_EQ(dlg.ListBoxY->currentItem()->text(), "a");
  dlg.ListBoxX->setCurrentRow(0);
  dlg.ListBoxY->setCurrentRow(1);
  dlg.OKBtn->click();
  EXPECT_TRUE(ui.texts.empty());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // List rows count from 0 and AxisVar from 1, so rows 0 and 1 are stored as 1 and 2. Column b is
  // empty in row 2, inside rows 1 to 5, and still raises no question.
  EXPECT_EQ(dlg.Fields.AxisVar[0], 1);
  EXPECT_EQ(dlg.Fields.AxisVar[1], 2);
  EXPECT_EQ(dlg.Fields.MTRDataPtr, lookup);
}

TEST_F(HotWirePropDlgTest, ArraysRowsCountInArrayIndices) {
  THotWirePropDlg dlg;
  dlg.Fields.AxisName[0] = "X[1]";
  dlg.Fields.AxisName[1] = "gone";  // not there: the last column
  dlg.Fields.DoAllRows = true;
  // With both axis numbers 0, the columns are found by the names set above. Three table rows
  // starting at index 0 give the limits 0 and 2 for the spin boxes.
  Open(dlg, TableKindArrays, 1, 0, 2, 0, 0);
  EXPECT_EQ(dlg.Fields.OffsetRow, 0);
  EXPECT_EQ(dlg.SpinFirst->minimum(), 0);
  EXPECT_EQ(dlg.SpinLast->maximum(), 2);
  EXPECT_EQ(dlg.SpinFirst->value(), 0);
  EXPECT_EQ(dlg.SpinLast->value(), 2);
  EXPECT_FALSE(dlg.SpinFirst->isEnabled());
  EXPECT_EQ(dlg.ListBoxY->currentItem()->text(), "Y[1]");

  ui.answers = {mrNo};
  dlg.OKBtn->click();
  ASSERT_EQ(ui.texts.size(), 1u);
  EXPECT_EQ(ui.texts[0].rfind("Missing data in row 1 for Y[1]", 0), 0u);  // table row 2
  EXPECT_NE(dlg.result(), QDialog::Accepted);

  // Rows 1..2 of the table are indices 0..1: table row 2 is still in them.
  dlg.AllRowsCB->click();
  EXPECT_TRUE(dlg.SpinFirst->isEnabled());
  // If indices 0 to 1 were taken for table rows, the gap in table row 2 would be missed and the
  // question would not come a second time.
  dlg.SpinLast->setValue(1);
  ui.answers = {mrYes};
  dlg.OKBtn->click();
  EXPECT_EQ(ui.texts.size(), 2u);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Fields.FromRowI, 0);
  EXPECT_EQ(dlg.Fields.ToRowI, 1);
  EXPECT_EQ(dlg.Fields.AxisVar[1], 2);
  EXPECT_EQ(dlg.Fields.AxisName[1].view(), "Y[1]");
}

TEST_F(HotWirePropDlgTest, KindAndTabChoicesSwitchTheTableAndAreRemembered) {
  THotWirePropDlg dlg;
  Open(dlg, TableKindParametric, 1, 1, 5, 1, 2);
  ASSERT_EQ(dlg.WhichTableBox->count(), 3);
  // Setting the index in code emits the same change signal as a user's choice, so the dialog
  // reloads its table tabs and column lists here.
  dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(TableKindLookup));
  ASSERT_EQ(dlg.TableIDBox->count(), 2);
  EXPECT_EQ(dlg.ListBoxX->count(), 2);
  dlg.ListBoxY->setCurrentRow(1);
  // Tab index 1 is table 2: the box counts from 0, MultipleTableID from 1.
  dlg.TableIDBox->setCurrentIndex(1);
  EXPECT_EQ(TableStores[TableKindLookup]->MultipleTableID, 2);
  EXPECT_EQ(dlg.ListBoxX->count(), 3);
  EXPECT_EQ(dlg.ListBoxY->currentRow(), 1);  // kept: it still fits
  EXPECT_EQ(dlg.SpinLast->maximum(), 2);

  dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(TableKindParametric));
  EXPECT_EQ(dlg.ListBoxX->item(0)->text(), "x");
  dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(TableKindLookup));
  EXPECT_EQ(dlg.TableIDBox->currentIndex(), 1);

  dlg.ListBoxX->setCurrentRow(2);
  dlg.OKBtn->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Fields.TN, TableKindLookup);
  EXPECT_EQ(dlg.Fields.TableID, 2);
  EXPECT_EQ(dlg.Fields.MTRDataPtr, lookup2);
  EXPECT_EQ(dlg.Fields.AxisName[0].view(), "e");
}

TEST_F(HotWirePropDlgTest, SeveralCurvesChangeOnlyTheColumnNames) {
  THotWirePropDlg dlg;
  // Must be set before activation, which disables the table and column groups for more than one
  // curve. The gap in y at row 3 lies inside rows 1 to 5, yet OK asks nothing.
  dlg.Fields.NSelected = 2;
  dlg.Fields.MTRDataPtr = parametric;
  Open(dlg, TableKindParametric, 1, 1, 5, 1, 2);
  EXPECT_FALSE(dlg.WhichTableBox->isEnabled());
  for (QGroupBox* group : {dlg.TableGroup, dlg.XGroup, dlg.YGroup}) EXPECT_FALSE(group->isEnabled());
  dlg.OKBtn->click();
  EXPECT_TRUE(ui.texts.empty());  // no row test
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Fields.AxisName[1].view(), "y");
}

TEST_F(HotWirePropDlgTest, AbsentColumnsAndBadRowsKeepTheDialogOpenAndChangeNothing) {
  struct Case {
    Integer kind;
    HotWireColumn x, y;
    Integer first, last;
    std::string message;
    HotWireFocus focus;
  };
  // Long enough to be cut: "Missing data for " has 17 characters, so a message of 47 keeps 30 of
  // the 40 letters.
  const std::string longName(40, 'v');
  // Variable 9 belongs to no column of the Parametric table, and Arrays columns are told apart by
  // name. An absent x gives the bare message, an absent y adds its name. Row limits fail without a
  // text and only name the field to focus: first row 6 exceeds 5 rows, index -1 lies below 0, and
  // last row 2 comes before first row 4.
  const Case cases[] = {
      {TableKindParametric, {"w", 9, 1}, {"y", 2, 2}, 1, 5, "Missing data", HotWireFocus::None},
      {TableKindParametric, {"x", 1, 1}, {longName, 9, 2}, 1, 5, ("Missing data for " + longName).substr(0, 47),
       HotWireFocus::None},
      {TableKindArrays, {"Z[1]", 0, 1}, {"Y[1]", 0, 2}, 0, 2, "Missing data", HotWireFocus::None},
      {TableKindArrays, {"X[1]", 0, 1}, {"W[1]", 0, 2}, 0, 2, "Missing data for W[1]", HotWireFocus::None},
      {TableKindParametric, {"x", 1, 1}, {"y", 2, 2}, 6, 7, "", HotWireFocus::FirstRow},
      {TableKindArrays, {"X[1]", 0, 1}, {"Y[1]", 0, 2}, -1, 2, "", HotWireFocus::FirstRow},
      {TableKindParametric, {"x", 1, 1}, {"y", 2, 2}, 4, 2, "", HotWireFocus::LastRow},
  };
  for (const Case& c : cases) {
    ui.texts.clear();
    HotWirePropFields f;
    // No dialog is activated here, so the number of the first table row is set by hand: 0 for
    // Arrays, 1 otherwise.
    f.OffsetRow = c.kind == TableKindArrays ? 0 : 1;
    f.doContinue = true;
    HotWireOkInput in;
    in.Kind = c.kind;
    in.TableIndex = 0;
    in.FirstRow = c.first;
    in.LastRow = c.last;
    in.X = c.x;
    in.Y = c.y;
    const HotWireOkResult r = HotWirePropOk(f, in);
    SCOPED_TRACE(c.x.Name + " " + c.y.Name);
    EXPECT_FALSE(r.Close);
    EXPECT_EQ(r.Focus, c.focus);
    if (c.message.empty()) {
      EXPECT_TRUE(ui.texts.empty());
      // The defaults must survive. For a Parametric case the kind would look the same either way,
      // so the first row, 6 or 4 in the input against 1 here, is what shows a change.
      EXPECT_EQ(f.TN, TableKindParametric);  // untouched
      EXPECT_EQ(f.FromRowI, 1);
    } else {
      ASSERT_EQ(ui.texts.size(), 1u);
      EXPECT_EQ(ui.texts[0], c.message);
    }
  }
}

}  // namespace
