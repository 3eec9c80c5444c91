// The error-bar dialog: constant and relative sides, what it shows again,
// entries it refuses, and bars from table columns.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <vector>

#include "support/RunningProgramFixture.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "plots/ui/TErrorBarDlg.h"
#include "tables/TableStore.h"

namespace {

// Opens the error-bar dialog on curves built by hand and looks at what it writes back into them.
// Edit queues the answer and then calls EditErrorBars, so a test's lambda runs while the dialog is
// open, and its return tells whether it was accepted. Tests with table columns fill the shared
// TableStores through MakeTable first and pick a column with ChooseColumn. Axis 1 or 2 of the call
// becomes index 0 or 1 in the curve's arrays.
class ErrorBarDlgTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    // The stores go first and the windows are then brought in line with them, before the base
    // TearDown, because main is still needed here.
    CloseAllTableStores();
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
    RunningProgramTest::TearDown();
  }

  // A new table of the kind; cell (r, c) = 100 c + r.
  TTableStore* MakeTable(Integer kind, const char* name, Integer rows, Integer cols) {
    // A second call for the same kind adds another tab to that kind's store, so ids count up from
    // 1 until the stores are closed.
    EXPECT_NE(MultipleTableSetup(kind, name, rows, cols), nullptr);
    TTableStore* store = TableStores[kind];
    // The cells go to the store's current table, which after the setup is the new one.
    for (Integer c = 1; c <= cols; ++c)
      for (Integer r = 1; r <= rows; ++r) store->SetmyCell(store->MultipleTableID, 0, 100.0 * c + r, r, c, 1);
    main->SyncTableWindows(kind, false);
    return store;
  }

  // n points, Y values 1..n (or the given ones).
  static PlotInfoRec Curve(Integer n, SmallInt firstRun = 1, std::vector<Extended> y = {}) {
    PlotInfoRec c;
    c.NPts = static_cast<SmallInt>(n);
    for (Integer i = 1; i <= n; ++i) c.XYData[0].push_back(i);
    c.XYData[1] = y.empty() ? c.XYData[0] : std::move(y);
    c.FirstRun = firstRun;
    c.AxisName[0] = "x";
    c.AxisName[1] = "T";
    c.IdenticalUpperandLowerUncertainty = true;  // as curves are made
    return c;
  }

  // EditErrorBars with the dialog answered by act.
  bool Edit(PlotInfoRec& curve, Integer axis, const std::function<void(TErrorBarDlg&)>& act) {
    // Queued before the call that opens the dialog. Holding act by reference is enough, since the
    // step runs before Edit returns.
    dialogs.Expect("ErrorBarDlg", [&act](QDialog& d) {
      auto& dlg = static_cast<TErrorBarDlg&>(d);
      act(dlg);
      return dlg.result();
    });
    const bool ok = EditErrorBars(main.get(), curve, axis);
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
    return ok;
  }

  // The upper side set to column (1-based) of the chooser's entry for kind, tab id.
  static void ChooseColumn(TErrorBarDlg& dlg, Integer kind, Integer id, Integer column) {
    dlg.PTableRB->setChecked(true);
    // The order matters: the kind decides which tabs are offered and the tab decides which columns
    // are listed, so the column is chosen last. The kind is found by its stored data, not by its
    // place in the box.
    dlg.WhichTableBox->setCurrentIndex(dlg.WhichTableBox->findData(static_cast<int>(kind)));
    if (id > 0) dlg.TableIDBox->setCurrentIndex(static_cast<int>(id - 1));
    dlg.ListBox1->setCurrentRow(static_cast<int>(column - 1));
  }
};

// One curve goes through three edits, each starting from what the one before stored: equal sides,
// different sides, then a cancelled change.
TEST_F(ErrorBarDlgTest, ConstantAndRelativeSidesAreStoredAndShownAgain) {
  PlotInfoRec c = Curve(10);
  EXPECT_TRUE(Edit(c, 2, [](TErrorBarDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Specify Error Bar Information for T");
    EXPECT_TRUE(d.PAbsoluteRB->isChecked());
    EXPECT_TRUE(d.IdenticalCB->isChecked());
    // isHidden tells whether the group itself was hidden, whether or not the dialog is on screen.
    EXPECT_TRUE(d.LowerGB->isHidden());
    EXPECT_EQ(d.PAbsEdit->text(), "0.0000");
    d.PAbsEdit->setText("0.5");
    d.OKBtn->click();
  }));
  EXPECT_EQ(c.Uncertainty[1], std::vector<Extended>(10, 0.5));
  // The button number records the choice for a side: 1 constant, 2 relative, 3 table column.
  EXPECT_EQ(c.ErrorBarButtonNo[1], 1);
  EXPECT_EQ(c.UncertValueConst[1], 0.5);
  EXPECT_TRUE(c.Uncertainty[0].empty());

  // Different sides: the lower group shows and the form doubles.
  EXPECT_TRUE(Edit(c, 2, [](TErrorBarDlg& d) {
    EXPECT_EQ(d.PAbsEdit->text(), "0.5000");
    const int narrow = d.width();
    d.IdenticalCB->click();
    EXPECT_FALSE(d.LowerGB->isHidden());
    EXPECT_EQ(d.UpperGB->title(), "Upper Uncertainty Value");
    EXPECT_EQ(d.width(), 2 * narrow);
    EXPECT_EQ(d.CancelBtn->x(), d.width() - d.CancelBtn->width() - 30);
    d.PAbsEdit->setText("1");
    d.MRelativeRB->setChecked(true);
    EXPECT_TRUE(d.MRelEdit->isEnabled());
    EXPECT_FALSE(d.MAbsEdit->isEnabled());
    d.MRelEdit->setText("0.05");
    d.OKBtn->click();
  }));
  EXPECT_FALSE(c.IdenticalUpperandLowerUncertainty);
  EXPECT_EQ(c.Uncertainty[1], std::vector<Extended>(10, 1));
  ASSERT_EQ(c.MUncertainty[1].size(), 10u);
  // The last point has y = 10, so 5% of it is 0.5.
  EXPECT_NEAR(c.MUncertainty[1][9], 0.5, 1e-15);
  // Lower sides are stored two places after the upper ones, so index 3 is the lower side of axis
  // 2.
  EXPECT_EQ(c.ErrorBarButtonNo[3], 2);

  // Shown again; Cancel keeps everything.
  const PlotInfoRec before = c;
  EXPECT_FALSE(Edit(c, 2, [](TErrorBarDlg& d) {
    EXPECT_FALSE(d.IdenticalCB->isChecked());
    EXPECT_FALSE(d.LowerGB->isHidden());
    EXPECT_EQ(d.PAbsEdit->text(), "1.0000");
    EXPECT_TRUE(d.MRelativeRB->isChecked());
    EXPECT_EQ(d.MRelEdit->text(), "0.0500");
    d.PAbsEdit->setText("7");
    d.CancelBtn->click();
  }));
  EXPECT_EQ(c.Uncertainty[1], before.Uncertainty[1]);
  EXPECT_EQ(c.MUncertainty[1], before.MUncertainty[1]);

  // Relative on negative values: the size of the bar.
  PlotInfoRec r = Curve(2, 1, {-2, 3});
  EXPECT_TRUE(Edit(r, 2, [](TErrorBarDlg& d) {
    d.PRelativeRB->setChecked(true);
    d.PRelEdit->setText("0.1");
    d.OKBtn->click();
  }));
  ASSERT_EQ(r.Uncertainty[1].size(), 2u);
  EXPECT_NEAR(r.Uncertainty[1][0], 0.2, 1e-15);
  EXPECT_NEAR(r.Uncertainty[1][1], 0.3, 1e-15);
}

TEST_F(ErrorBarDlgTest, ANonNumberKeepsTheDialogOpenWithItsTextSelected) {
  PlotInfoRec c = Curve(3);
  // Sounds and beeps are added together, so either kind of signal counts as the warning.
  const std::size_t sounds = ui.played.size() + static_cast<std::size_t>(ui.beeps);
  EXPECT_FALSE(Edit(c, 1, [](TErrorBarDlg& d) {
    d.PAbsEdit->setText("1,5x");
    d.OKBtn->click();
    // The click must not accept the dialog; selecting the entry lets the user type over it.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.PAbsEdit->selectedText(), "1,5x");
  }));
  EXPECT_GT(ui.played.size() + static_cast<std::size_t>(ui.beeps), sounds);
  EXPECT_TRUE(c.Uncertainty[0].empty());
  EXPECT_EQ(c.ErrorBarButtonNo[0], 0);

  // A failure on the lower side leaves the upper side stored.
  EXPECT_FALSE(Edit(c, 1, [](TErrorBarDlg& d) {
    d.IdenticalCB->click();
    d.PAbsEdit->setText("2");
    d.MAbsEdit->setText("abc");
    d.OKBtn->click();
    EXPECT_EQ(d.MAbsEdit->selectedText(), "abc");
  }));
  // The upper side is written before the lower one is read, so a false return from Edit does not
  // mean that the curve is unchanged.
  EXPECT_EQ(c.Uncertainty[0], std::vector<Extended>(3, 2));
  EXPECT_TRUE(c.MUncertainty[0].empty());
}

// The dialog reads its numbers in the notation it writes them in.
TEST_F(ErrorBarDlgTest, ConstantsReadBackInTheDecimalCommaNotation) {
  ASSERT_TRUE(SetDecimalSeparator(','));
  PlotInfoRec c = Curve(2);
  // The curve is given a stored constant, so the first dialog shows 0,2500 and OK has to read back
  // that text unedited.
  c.ErrorBarButtonNo[1] = 1;
  c.UncertValueConst[1] = 0.25;
  const bool ok = Edit(c, 2, [](TErrorBarDlg& d) {
    EXPECT_EQ(d.PAbsEdit->text(), "0,2500");
    d.OKBtn->click();
  });
  const bool relativeOk = Edit(c, 1, [](TErrorBarDlg& d) {
    d.PRelativeRB->setChecked(true);
    d.PRelEdit->setText("1,5");
    d.OKBtn->click();
  });
  // No ASSERT stands between the switch and this line, so an early return cannot leave the comma
  // in force for later tests.
  SetDecimalSeparator('.');
  EXPECT_TRUE(ok);
  EXPECT_EQ(c.Uncertainty[1], (std::vector<Extended>{0.25, 0.25}));
  EXPECT_TRUE(relativeOk);
  // Relative bars on x = 1 and 2 with a factor of 1.5.
  EXPECT_EQ(c.Uncertainty[0], (std::vector<Extended>{1.5, 3}));
}

// A curve from run FirstRun on takes the column's rows from there: fewer
// rows left than points asks 713; No keeps the dialog open, Yes gives 0 to
// the points past the table.
TEST_F(ErrorBarDlgTest, AShortColumnAsksFirstCountingRowsFromTheFirstRun) {
  struct Case {
    Integer rows;
    SmallInt firstRun;
    bool asks;
  };
  // Ten points need rows firstRun to firstRun + 9. Eight rows from run 1 lack two, ten rows from
  // run 3 also lack two, and twelve rows from run 3 end exactly on the last point.
  const Case cases[] = {{8, 1, true}, {10, 3, true}, {12, 3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.rows << " rows from run " << k.firstRun);
    // Without closing the previous case's table the new one would be tab 2, and ChooseColumn would
    // pick the old one.
    CloseAllTableStores();
    main->SyncTableWindows(TableKindLookup, false);
    MakeTable(TableKindLookup, "Short", k.rows, 2);
    PlotInfoRec c = Curve(10, k.firstRun);
    ui.dialogs.clear();
    if (k.asks) {
      ui.answers.push_back(mrNo);
      EXPECT_FALSE(Edit(c, 2, [](TErrorBarDlg& d) { ChooseColumn(d, TableKindLookup, 1, 2); d.OKBtn->click(); }));
      ASSERT_EQ(ui.dialogs.size(), 1u);
      EXPECT_EQ(ui.dialogs[0].text, GetMessageText(FewerUncertaintyValuesQuestion));
      // After No the curve already holds ten values, all 0.
      EXPECT_EQ(c.Uncertainty[1], std::vector<Extended>(10, 0));
      ui.answers.push_back(mrYes);
    }
    EXPECT_TRUE(Edit(c, 2, [](TErrorBarDlg& d) { ChooseColumn(d, TableKindLookup, 1, 2); d.OKBtn->click(); }));
    // The list is not cleared between the two edits, so the question answered No and the one
    // answered Yes are both counted.
    EXPECT_EQ(ui.dialogs.size(), k.asks ? 2u : 0u);
    ASSERT_EQ(c.Uncertainty[1].size(), 10u);
    for (Integer i = 1; i <= 10; ++i) {
      // Point 1 takes row firstRun: from run 3 that is 203, and with ten rows point 8 takes the
      // last, 210, leaving 0 for points 9 and 10.
      const Integer row = k.firstRun - 1 + i;
      EXPECT_EQ(c.Uncertainty[1][i - 1], row <= k.rows ? 200.0 + row : 0.0) << "point " << i;
    }
    EXPECT_EQ(c.ErrorBarButtonNo[1], 3);
  }
}

// Covers what a column supplies as bar sizes, and then whether the choice of table, tab and column
// survives reopening the dialog.
TEST_F(ErrorBarDlgTest, ColumnBarsTakeParametricUncertaintiesAndRememberTableTabAndColumn) {
  TTableStore* par = MakeTable(TableKindParametric, "Table 1", 3, 2);
  TDataLink* second = par->FirstDataLink->Next;
  second->UncertaintyPos = 0;
  // Rows 1 and 3 have an uncertainty and row 2 has none, so the bars come out as 0.5, the cell
  // value 202, and 0.25.
  second->UncertData = {0.5, NotSetValue, 0.25, NotSetValue};
  MakeTable(TableKindLookup, "First", 3, 2);
  TTableStore* lookup = MakeTable(TableKindLookup, "Second", 3, 3);
  // Puts 7 in place of 301 in row 1, column 3 of the second tab, a value that no other table here
  // holds.
  lookup->SetmyCell(2, 0, 7, 1, 3, 1);
  // Back to the first tab, so that the later choice of tab 2 really has to switch the store.
  lookup->SelectTable(1);
  main->SyncTableWindows(TableKindLookup, false);

  // The uncertainty where the column has one, else the cell.
  PlotInfoRec c = Curve(3);
  EXPECT_TRUE(Edit(c, 2, [](TErrorBarDlg& d) { ChooseColumn(d, TableKindParametric, 1, 2); d.OKBtn->click(); }));
  EXPECT_EQ(c.Uncertainty[1], (std::vector<Extended>{0.5, 202, 0.25}));
  EXPECT_TRUE(Edit(c, 2, [](TErrorBarDlg& d) { ChooseColumn(d, TableKindParametric, 1, 1); d.OKBtn->click(); }));
  EXPECT_EQ(c.Uncertainty[1], (std::vector<Extended>{101, 102, 103}));

  // A Lookup table's second tab: the window switches to it and the dialog
  // shows the choice again.
  EXPECT_TRUE(Edit(c, 1, [](TErrorBarDlg& d) { ChooseColumn(d, TableKindLookup, 2, 3); d.OKBtn->click(); }));
  EXPECT_EQ(c.Uncertainty[0], (std::vector<Extended>{7, 302, 303}));
  EXPECT_EQ(c.ErrorBarTableNo[0], TableKindLookup);
  EXPECT_EQ(c.ErrorBarTableIDNo[0], 2);
  EXPECT_EQ(c.ErrorBarColumnNo[0], 3);
  EXPECT_EQ(lookup->MultipleTableID, 2);
  // The store is moved away again, so the reopened dialog can find the second tab only through
  // what the curve remembers.
  lookup->SelectTable(1);
  main->SyncTableWindows(TableKindLookup, false);
  EXPECT_FALSE(Edit(c, 1, [](TErrorBarDlg& d) {
    EXPECT_TRUE(d.PTableRB->isChecked());
    EXPECT_TRUE(d.ListBox1->isEnabled());
    EXPECT_FALSE(d.PAbsEdit->isEnabled());
    EXPECT_EQ(d.WhichTableBox->currentData().toInt(), TableKindLookup);
    EXPECT_EQ(d.TableIDBox->currentText(), "Second");
    // Three columns belong to the second tab; the first has two. The list counts from 0, so row 2
    // is column 3.
    EXPECT_EQ(d.ListBox1->count(), 3);
    EXPECT_EQ(d.ListBox1->currentRow(), 2);
    d.CancelBtn->click();
  }));
}

}  // namespace
