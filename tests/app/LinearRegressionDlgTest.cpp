// Tables > Linear Regression in the running program: the dialog scripted on
// a Lookup table, the fit and its equation, picking and excluding a term,
// the coefficients window, the plot and its replacement, and the entries it
// refuses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "analysis/ui/TLinearRegressionDlg.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/VariableLookup.h"
#include "diagram/records/PlotObjects.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"

namespace {

// X, Z, Y of eight rows.
const Extended XZY[8][3] = {{0, 0, 1.01},  {1, 0, 3.48},  {2, 1, 6.865},  {0, 2, 0},
                            {1, 1, 3.04}, {2, 2, 7.22}, {3, 1, 11.635}, {1, 3, 3.66}};

// Every test drives the dialog through Run, against a table that SetUp builds from XZY in the
// global TableStores. Because the stores and ArrayIndexBase are globals, whatever a test changes
// in them has to be undone in TearDown, or the next test would start from it.
class LinearRegressionDlgTest : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // code below would go on with a program window that may not exist.
    if (HasFatalFailure()) return;
    ASSERT_NE(MultipleTableSetup(TableKindLookup, "Lookup 1", 8, 3), nullptr);
    TTableStore* store = TableStores[TableKindLookup];
    // The carriage return parts the column's name from its unit: the dialog lists this column as
    // plain "Y", while the plot's axis title still carries the "m]".
    const char* titles[] = {"X", "Z", "Y\r[m]"};
    Integer c = 0;
    // The walk has no bound of its own, so titles needs an entry for each column asked for above,
    // here three.
    for (TDataLink* l = store->FirstDataLink; l; l = l->Next) l->Title = titles[c++];
    // The store counts rows and columns from 1 and the array from 0: r = 2, k = 3 stores XZY[1][2]
    // = 3.48, the Y of the second row.
    for (Integer r = 1; r <= 8; ++r)
      for (Integer k = 1; k <= 3; ++k) store->SetmyCell(0, 0, XZY[r - 1][k - 1], r, k, 1);
    main->SyncTableWindows(TableKindLookup, false);
    // The tests count the messages in ui.dialogs, so they must begin with none left over from the
    // set-up.
    ui.dialogs.clear();
  }
  // AnArraysTableAtIndexZeroOffersRowsFromZero sets the index base to 0; it goes back to 1 here
  // even when that test stops early.
  void TearDown() override {
    CloseAllTableStores();
    ArrayIndexBase = 1;
    ForgetTableWindows();
    PlotWindowProgram::TearDown();
  }
  // Runs the menu command with the dialog answered by act.
  void Run(const std::function<void(TLinearRegressionDlg&)>& act) {
    // The answer must be registered before the menu command, which brings the dialog up. A failing
    // ASSERT inside act leaves only act, so the handler still returns a result. The cast is
    // unchecked and relies on the dialog's name matching its class.
    dialogs.Expect("LinearRegressionDlg", [act](QDialog& d) {
      act(static_cast<TLinearRegressionDlg&>(d));
      return int(QDialog::Rejected);
    });
    main->RunMenuCommand("LinearRegression1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
  }
  // Y on X and Z, order 2, with cross terms.
  static void Choose(TLinearRegressionDlg& d) {
    // Row 2 is Y, items 0 and 1 are X and Z. The order is not set here: 2 is the value the dialog
    // opens with, so a new default would change the form in every test that calls this.
    d.ListBox1->setCurrentRow(2);
    d.ListBox2->item(0)->setSelected(true);
    d.ListBox2->item(1)->setSelected(true);
    d.CrossTermsBox->setChecked(true);
  }
  static std::string Text(const QString& s) { return Cp1252FromQString(s); }
};

TEST_F(LinearRegressionDlgTest, FitsTheColumnsAndShowsEquationAndCoefficients) {
  // Worked for the third row, X = 2 and Z = 1: 1.0062 + 3.9566 + 1.9986 - 0.9943 + 0.2452 + 0.6343
  // = 6.8466, against the 6.865 in the table.
  const std::string fitted =
      "Y=1.00616259E+00+1.97829108E+00*X+4.99654720E-01*X^2-9.94274476E-01*Z+2.45218531E-01*Z^2+3.17159091E-01*X*Z";
  Run([&](TLinearRegressionDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Linear Regression");
    EXPECT_EQ(d.WhichTableBox->currentText(), "Lookup Table");
    ASSERT_EQ(d.ListBox1->count(), 3);
    EXPECT_EQ(d.ListBox1->item(2)->text(), "Y");
    EXPECT_EQ(d.SpinFirst->text(), "1");
    EXPECT_EQ(d.SpinLast->text(), "8");
    EXPECT_EQ(d.PaintDIG->text(), "2");
    Choose(d);
    // Until the fit the buffer shows the form with named coefficients; afterwards the same buffer
    // holds the numbers. The numbering is the constant, then each column's powers, then the cross
    // term, so a3 belongs to Z and a5 to X*Z.
    EXPECT_EQ(d.Model().Buffer, "Y=a0+a1*X+a2*X^2+a3*Z+a4*Z^2+a5*X*Z");
    ASSERT_TRUE(d.OKBtn->isEnabled());
    EXPECT_FALSE(d.StatsBtn->isEnabled());
    d.OKBtn->click();
    ASSERT_TRUE(d.DidFit()) << (ui.texts.empty() ? "" : ui.texts.back());
    EXPECT_EQ(d.Model().Buffer, fitted);
    EXPECT_NEAR(static_cast<double>(d.Model().A[3]), -0.994274476, 1e-8);
    // A fit gives the same buttons other jobs: OKBtn now copies the equation instead of fitting,
    // and ExcludeBtn plots. The order of clicks therefore decides what each one does.
    EXPECT_EQ(Text(d.OKBtn->text()), "Copy");
    EXPECT_EQ(Text(d.Cancel->text()), "Done");
    EXPECT_EQ(Text(d.ExcludeBtn->text()), "Plot");
    EXPECT_TRUE(d.StatsBtn->isEnabled());
    d.OKBtn->click();  // Copy
    ASSERT_FALSE(ui.clipboard.empty());
    EXPECT_EQ(ui.clipboard.back(), fitted);
    // This window opens on top of the regression dialog, whose own handler is still running, so
    // its answer has to be waiting before StatsBtn is clicked.
    dialogs.Expect("LinRegressStatsDlg", [](QDialog& d) {
      auto& s = static_cast<TLinRegressStatsDlg&>(d);
      EXPECT_EQ(s.windowTitle(), "Linear Regression Coefficients");
      EXPECT_EQ(s.PointsLabel->text(), "No. points = 8");
      EXPECT_EQ(s.RmsLabel->text(), "rms = 8.3271E-03");
      // The fit is not exact, as the rms shows; R^2 reaches 100.00% only by rounding to two
      // decimals.
      EXPECT_EQ(s.R2Label->text(), "R^2 = 100.00%");
      EXPECT_EQ(s.Grid->rowCount(), 6);
      // Grid rows follow the coefficient numbers from 0, so row 3 is a3, the same value as A[3]
      // above.
      EXPECT_EQ(s.Grid->item(3, 0)->text(), "  -9.942745E-01");
      s.CopyBox->setChecked(true);
      s.OKBtn->click();
      // The click on OKBtn has already set the dialog's result, so that is handed back rather than
      // a fixed code.
      return s.result();
    });
    d.StatsBtn->click();
    // The window copied its selected cells; the fit is still there.
    EXPECT_NE(ui.clipboard.back().find("  1.006163E+00\t"), std::string::npos) << ui.clipboard.back();
    EXPECT_TRUE(d.DidFit());
  });
  EXPECT_TRUE(ui.dialogs.empty()) << (ui.dialogs.empty() ? "" : ui.dialogs[0].text);
}

TEST_F(LinearRegressionDlgTest, ClickingATermPicksItAndExcludeLeavesItOut) {
  Run([&](TLinearRegressionDlg& d) {
    Choose(d);
    // The rectangle is taken once and used for every later click on the term, which holds only
    // while picking or excluding a term does not move it in the drawn equation.
    const QRect cross = d.TermRect(5);
    ASSERT_FALSE(cross.isEmpty());
    d.ImageMouseDown(cross.center());
    EXPECT_EQ(d.SelectedTerm(), 5);
    EXPECT_TRUE(d.ExcludeBtn->isEnabled());
    EXPECT_EQ(Text(d.ExcludeBtn->text()), "Exclude");
    d.ImageMouseDown(cross.center());  // a second click lets go
    EXPECT_EQ(d.SelectedTerm(), -1);
    EXPECT_FALSE(d.ExcludeBtn->isEnabled());
    // Picking another term moves the selection instead of adding to it: after term 2 and then term
    // 5, only 5 is selected.
    d.ImageMouseDown(d.TermRect(2).center());
    EXPECT_EQ(d.SelectedTerm(), 2);
    d.ImageMouseDown(cross.center());
    EXPECT_EQ(d.SelectedTerm(), 5);
    d.ExcludeBtn->click();
    EXPECT_TRUE(d.Model().Exclude[5]);
    d.ImageMouseDown(cross.center());
    EXPECT_EQ(Text(d.ExcludeBtn->text()), "Include");
    // This click only lets go of the term. It was never included again, so the fit below still
    // runs without it.
    d.ImageMouseDown(cross.center());
    d.OKBtn->click();
    ASSERT_TRUE(d.DidFit());
    // An excluded term keeps its place with a coefficient of exactly 0, so the other coefficients
    // keep their numbers; only the equation text drops it.
    EXPECT_EQ(d.Model().A[5], 0);
    EXPECT_EQ(d.Model().Buffer.find("*X*Z"), std::string::npos) << d.Model().Buffer;
    EXPECT_TRUE(d.TermRect(1).isEmpty());  // nothing to pick after a fit
    dialogs.Expect("LinRegressStatsDlg", [](QDialog& d) {
      auto& s = static_cast<TLinRegressStatsDlg&>(d);
      EXPECT_EQ(s.Grid->item(5, 0)->text(), "  0.000000E+00");
      EXPECT_EQ(s.Grid->item(5, 1)->text(), "  *****");
      return int(QDialog::Accepted);
    });
    d.StatsBtn->click();
    // A change of form includes the term again.
    d.SpinDIGUp->click();
    EXPECT_FALSE(d.DidFit());
    EXPECT_FALSE(d.Model().Exclude[5]);
    EXPECT_EQ(Text(d.OKBtn->text()), "Fit");
  });
}

TEST_F(LinearRegressionDlgTest, PlotTwiceReplacesTheRegressionPlot) {
  Run([&](TLinearRegressionDlg& d) {
    Choose(d);
    d.OKBtn->click();
    ASSERT_TRUE(d.DidFit());
    d.ExcludeBtn->click();
    ASSERT_EQ(PlotList.size(), 1u);
    // The records form a linked list: first the eight table rows, then a line of two points whose
    // first coordinates are the ends of the axis range. Both axes share that range, so a row
    // predicted exactly would lie on the diagonal.
    const PlotInfoRec* data = PlotList[0]->PlotWInfo.FirstPlotInfo;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TableNo, -477);
    EXPECT_EQ(data->NPts, 8);
    EXPECT_EQ(data->AxisName[0].str(), "Y");
    ASSERT_NE(data->next, nullptr);
    EXPECT_EQ(data->next->TableNo, -478);
    EXPECT_EQ(data->MinV[0], data->MinV[1]);
    EXPECT_EQ(data->MaxV[0], data->MaxV[1]);
    EXPECT_EQ(data->next->XYData[0], (std::vector<Extended>{data->MinV[0], data->MaxV[0]}));
    EXPECT_EQ(CurrentPlotNo, 1);
    EXPECT_TRUE(form_->IsVisible);
    const std::string xTitle = PlotList[0]->PlotTextList[0]->theText.str();
    EXPECT_EQ(xTitle.substr(0, 1), "Y");
    EXPECT_NE(xTitle.find("m]"), std::string::npos) << xTitle;

    // The regression plot is still the last one, so it is replaced and the count stays at 1.
    d.ExcludeBtn->click();
    EXPECT_EQ(PlotList.size(), 1u);
    EXPECT_EQ(d.LastPlot(), 1);
    // Another plot after it: the next regression plot is added.
    AddLinePlot(10);
    form_->RebuildTabs(2);
    d.ExcludeBtn->click();
    EXPECT_EQ(PlotList.size(), 3u);
    EXPECT_EQ(d.LastPlot(), 3);
    // LastPlot counts from 1 and PlotList from 0, so plot 3 is entry 2.
    EXPECT_EQ(PlotList[2]->PlotWInfo.FirstPlotInfo->TableNo, -477);
  });
}

// Bad entries end in a message, and nothing of the form or the fit changes.
TEST_F(LinearRegressionDlgTest, RefusesBadRowsAndOrdersWithAMessage) {
  Run([&](TLinearRegressionDlg& d) {
    Choose(d);
    const std::string form = d.Model().Buffer;
    struct Case {
      const char* first;
      const char* last;
      const char* message;
    };
    // A fit needs at least three rows. With eight rows the first may be at most 8 - 2 = 6, and
    // with first row 1 the last must be at least 1 + 2 = 3.
    const Case cases[] = {{"7", "8", "The value of First Row must be between 1 and 6."},
                          {"0", "8", "The value of First Row must be between 1 and 6."},
                          {"1", "x", "Illegal input for Last Row."},
                          {"1", "12", "The value of Last Row must be between 3 and 8."}};
    // The "Unexpected" sound with each; a beep standing in for a missing
    // sound file comes at most once a second.
    const std::size_t sounds = ui.played.size() + static_cast<std::size_t>(ui.beeps);
    for (const Case& c : cases) {
      ui.dialogs.clear();
      d.SpinFirst->setText(c.first);
      d.SpinLast->setText(c.last);
      d.OKBtn->click();
      EXPECT_FALSE(d.DidFit()) << c.first << " " << c.last;
      ASSERT_EQ(ui.dialogs.size(), 1u) << c.first << " " << c.last;
      EXPECT_EQ(ui.dialogs[0].text, c.message);
      EXPECT_EQ(d.Model().Buffer, form);
    }
    // Only one sound over all four cases is asked for, since the beeps are limited in time and the
    // loop runs quickly.
    EXPECT_GT(ui.played.size() + static_cast<std::size_t>(ui.beeps), sounds);
    // Too high, negative, not a number and empty: each gives one message and puts the old order 2
    // back. Setting the text from code does not emit editingFinished, so the test emits it itself.
    for (const char* order : {"9", "-1", "two", ""}) {
      ui.dialogs.clear();
      d.PaintDIG->setText(order);
      emit d.PaintDIG->editingFinished();
      ASSERT_EQ(ui.dialogs.size(), 1u) << order;
      EXPECT_EQ(d.PaintDIG->text(), "2");
      EXPECT_EQ(d.Model().PolyOrder, 2);
      EXPECT_EQ(d.Model().Buffer, form);
    }
    // Three rows fit, and a typed order is taken.
    ui.dialogs.clear();
    // Rows 4 to 6 are the fewest allowed. At order 1 the form has no X*Z although the cross-terms
    // box was checked, which leaves three coefficients for three points.
    d.SpinFirst->setText("4");
    d.SpinLast->setText("6");
    d.PaintDIG->setText("1");
    emit d.PaintDIG->editingFinished();
    EXPECT_EQ(d.Model().Buffer, "Y=a0+a1*X+a2*Z");
    d.OKBtn->click();
    EXPECT_TRUE(d.DidFit()) << (ui.dialogs.empty() ? "" : ui.dialogs[0].text);
    EXPECT_EQ(d.Model().Points(), 3);
  });
}

TEST_F(LinearRegressionDlgTest, ColumnChoiceAndCrossTermRules) {
  TTableStore* store = TableStores[TableKindLookup];
  std::string name = "W";
  // The table grows from three columns to seven, so one can be the dependent column with six
  // others left to choose.
  ASSERT_TRUE(store->InsertLookupColumn(3, 4, name));
  main->SyncTableWindows(TableKindLookup, false);
  Run([&](TLinearRegressionDlg& d) {
    ASSERT_EQ(d.ListBox2->count(), 7);
    d.ListBox1->setCurrentRow(0);
    for (int i = 1; i <= 6; ++i) d.ListBox2->item(i)->setSelected(true);
    d.CrossTermsBox->setChecked(true);
    EXPECT_TRUE(d.CrossTermsBox->isEnabled());
    d.SpinDIGUp->click();  // order 3 with six columns
    EXPECT_FALSE(d.CrossTermsBox->isEnabled());
    EXPECT_FALSE(d.CrossTermsBox->isChecked());
    EXPECT_FALSE(d.Model().doCrossTerms);
    // Going back to order 2 makes the box available again but does not check it again; the test
    // does that itself further down.
    d.SpinDIGDown->click();
    EXPECT_TRUE(d.CrossTermsBox->isEnabled());
    // Eight steps up from 2 would give 10, but the order stops at 6.
    for (int i = 0; i < 8; ++i) d.SpinDIGUp->click();
    EXPECT_EQ(d.PaintDIG->text(), "6");
    // Five columns of order 6 with cross terms make too many terms.
    d.ListBox2->item(6)->setSelected(false);
    // Without cross terms this form has 1 + 5 * 6 = 31 coefficients, so it is the cross terms that
    // take it past 100.
    d.CrossTermsBox->setChecked(true);
    ui.dialogs.clear();
    d.OKBtn->click();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].text, "This equation form has exceeded the limit of 100 coefficients.");
    EXPECT_FALSE(d.DidFit());
    // The dependent column chosen among the independent ones is dropped there.
    d.ListBox1->setCurrentRow(3);
    EXPECT_FALSE(d.ListBox2->item(3)->isSelected());
    EXPECT_TRUE(d.OKBtn->isEnabled());
    // And the other way round: no dependent column, no fit.
    d.ListBox2->item(3)->setSelected(true);
    EXPECT_EQ(d.ListBox1->selectedItems().size(), 0);
    EXPECT_FALSE(d.OKBtn->isEnabled());
  });
}

TEST_F(LinearRegressionDlgTest, AnArraysTableAtIndexZeroOffersRowsFromZero) {
  // The Lookup table from SetUp has to go first, so that the Arrays table is the one the dialog
  // opens on.
  CloseAllTableStores();
  main->SyncTableWindows(TableKindLookup, false);
  ASSERT_NE(MultipleTableSetup(TableKindArrays, "Arrays", 5, 2), nullptr);
  ArrayIndexBase = 0;
  TTableStore* store = TableStores[TableKindArrays];
  store->FirstDataLink->Title = "i";
  store->FirstDataLink->Next->Title = "v";
  // The store still counts rows from 1; only the dialog shows them from the index base. Row 5
  // holds i = 4 and v = 9 and is offered as row 4.
  for (Integer r = 1; r <= 5; ++r) {
    store->SetmyCell(0, 0, r - 1, r, 1, 1);
    store->SetmyCell(0, 0, 2 * (r - 1) + 1, r, 2, 1);
  }
  main->SyncTableWindows(TableKindArrays, false);
  Run([](TLinearRegressionDlg& d) {
    EXPECT_EQ(d.TN(), TableKindArrays);
    EXPECT_FALSE(d.TableIDBox->isVisibleTo(&d));
    EXPECT_EQ(d.SpinFirst->text(), "0");
    EXPECT_EQ(d.SpinLast->text(), "4");
    d.ListBox1->setCurrentRow(1);
    d.ListBox2->item(0)->setSelected(true);
    d.OKBtn->click();
    ASSERT_TRUE(d.DidFit());
    // The order is still 2, but the points lie exactly on v = 2*i + 1, so the linear coefficient
    // must come out as 2 beside the i^2 term.
    EXPECT_NEAR(static_cast<double>(d.Model().A[1]), 2, 1e-12);
  });
}

// A Parametric table offers the runs of its last solution and names its
// columns by their variables; the plot holds exactly those rows.
TEST_F(LinearRegressionDlgTest, AParametricTableFitsTheRunsOfItsLastSolution) {
  CloseAllTableStores();
  main->SyncTableWindows(TableKindLookup, false);
  // The columns take their names from variables, so x and y must be known before VarNo is set; the
  // check command enters them, and FindVariable gives 0 for a name it does not find.
  equations->Editor->SetPlainText("y = 2*x + 1");
  main->RunMenuCommand("ChecKFormat1");
  ASSERT_NE(FindVariable("x"), 0);
  MultipleTableRec* t = MultipleTableSetup(TableKindParametric, "Table 1", 12, 2);
  ASSERT_NE(t, nullptr);
  TTableStore* store = TableStores[TableKindParametric];
  store->FirstDataLink->VarNo = FindVariable("x");
  store->FirstDataLink->Next->VarNo = FindVariable("y");
  for (Integer r = 1; r <= 12; ++r) {
    store->SetmyCell(store->MultipleTableID, 0, r, r, 1, 1);
    // Rows outside the solved runs would spoil the line.
    store->SetmyCell(store->MultipleTableID, 0, r >= 3 && r <= 10 ? 2 * r + 1 : -50, r, 2, 0);
  }
  t->FirstR = 3;
  t->LastR = 10;
  main->SyncTableWindows(TableKindParametric, false);
  ui.dialogs.clear();
  Run([&](TLinearRegressionDlg& d) {
    EXPECT_EQ(d.TN(), TableKindParametric);
    ASSERT_EQ(d.ListBox1->count(), 2);
    EXPECT_EQ(d.ListBox1->item(1)->text(), "y");
    EXPECT_EQ(d.SpinFirst->text(), "3");
    EXPECT_EQ(d.SpinLast->text(), "10");
    d.ListBox1->setCurrentRow(1);
    d.ListBox2->item(0)->setSelected(true);
    d.PaintDIG->setText("1");
    emit d.PaintDIG->editingFinished();
    d.OKBtn->click();
    ASSERT_TRUE(d.DidFit()) << (ui.dialogs.empty() ? "" : ui.dialogs[0].text);
    EXPECT_NEAR(static_cast<double>(d.Model().A[0]), 1, 1e-12);
    EXPECT_NEAR(static_cast<double>(d.Model().A[1]), 2, 1e-12);
    d.ExcludeBtn->click();
    ASSERT_EQ(PlotList.size(), 1u);
    const PlotInfoRec& data = *PlotList[0]->PlotWInfo.FirstPlotInfo;
    // Runs 3 to 10 make 10 - 3 + 1 = 8 points, from y = 2 * 3 + 1 = 7 to y = 2 * 10 + 1 = 21.
    EXPECT_EQ(data.NPts, 8);
    EXPECT_EQ(data.FirstRun, 3);
    EXPECT_EQ(data.LastRun, 10);
    EXPECT_EQ(data.XYData[0].front(), 7);
    EXPECT_EQ(data.XYData[0].back(), 21);
    // The second text titles the predicted values; its brackets stay empty because y has no unit.
    EXPECT_EQ(PlotList[0]->PlotTextList[1]->theText.str(), "y [] (predicted)");
  });
}

}  // namespace
