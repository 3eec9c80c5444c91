// Plots > Modify Plot over a 3-D point plot: the point sets' look, deleting
// them with their texts, Show every, Cancel and Undo, OK without curves.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <string>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "core/ModelLifecycle.h"
#include "plots/XYZCurves.h"
#include "plots/ui/TModPlot3DDlg.h"
#include "uikit/TOwnerDrawComboBox.h"

namespace {

class ModifyPlot3DTest : public PlotWindowProgram {
 protected:
  // A 3-D plot of n point sets, set i named z<i> vs x and y, of i + 3 points.
  MultiplePlotRec& AddPointPlot(int n) {
    MultiplePlotRec& plot = *form_->CreateMPRPtr();
    const AxisRange ranges[3] = {{0, 10}, {0, 10}, {0, 10}};
    for (int i = 1; i <= n; ++i) {
      std::vector<XYZPoint> points;
      for (int k = 0; k < i + 3; ++k) points.push_back({1.0L * k, 2.0L * k, 1.0L * i});
      auto* c = new PlotInfoRec;
      Curve3DChoices choices;
      choices.Levels = {0, 10, 1};
      EXPECT_EQ(Make3DPointCurve(points, ranges, choices, *c), i + 3);
      c->PlotType = Plot3D;
      c->YScale = 2;
      c->PlotNo = static_cast<SmallInt>(i);
      c->TableNo = 1;
      c->LineNo = 1;
      c->ColorNo = static_cast<SmallInt>(i);
      c->SymbolNo = 1;
      c->SymbolSize = static_cast<SmallInt>(4 + i);
      c->SymbolShowEvery = 1;
      c->AxisName[0] = "x";
      c->AxisName[1] = "y";
      c->ContourVarAxisName = "z" + std::to_string(i);
      plot.AppendCurve(c);
    }
    return plot;
  }
  void AddText(MultiplePlotRec& plot, const char* text, SmallInt legend, SmallInt varNo) {
    auto t = std::make_unique<PlotTextRec>();
    t->theText = text;
    t->LegendPlotNo = legend;
    t->VarNo = varNo;
    t->theRect = {100, 100, 150, 120};
    plot.PlotTextList.push_back(std::move(t));
  }

  // Plots > Modify Plot with the dialog answered by act (which ends it).
  void Modify(const std::function<void(TModPlot3DDlg&)>& act) {
    dialogs.Expect("ModPlot3DDlg", [act](QDialog& d) {
      auto& dlg = static_cast<TModPlot3DDlg&>(d);
      act(dlg);
      return dlg.result();
    });
    main->RunMenuCommand("ModifyPlot1");
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }
  static void Select(TModPlot3DDlg& dlg, std::initializer_list<int> rows) {
    dlg.PlotListBox->clearSelection();
    for (int row : rows) {
      dlg.PlotListBox->setCurrentRow(row, QItemSelectionModel::Select);
    }
  }
  // Each curve as "<PlotNo> <z name> <YScale>".
  static std::vector<std::string> Curves() {
    std::vector<std::string> out;
    for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next)
      out.push_back(std::to_string(c->PlotNo) + " " + c->ContourVarAxisName.str() + " " + std::to_string(c->YScale));
    return out;
  }
  // Each text as "<text> <LegendPlotNo> <VarNo>".
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& t : PlotWork.Lists->PlotTextList)
      out.push_back(t->theText.str() + " " + std::to_string(t->LegendPlotNo) + " " + std::to_string(t->VarNo));
    return out;
  }
};

// The dialog opens on the plot shown with its caption, help topic and size,
// the last set current and named by its axes and its table.
TEST_F(ModifyPlot3DTest, OpensOnThePointSetsOfThePlotShown) {
  AddPointPlot(2);
  ShowPlots();
  Modify([&](TModPlot3DDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Modify Plot 1: Plot 1");
    EXPECT_EQ(dlg.HelpContext, 66);
    EXPECT_EQ(dlg.size(), QSize(353, 389));
    ASSERT_EQ(dlg.PlotListBox->count(), 2);
    EXPECT_EQ(dlg.PlotListBox->item(1)->text().toStdString(), "z2 vs x and y (Parametric table)");
    EXPECT_EQ(dlg.CurrentCurve(), PlotWork.PlotWInfo.FirstPlotInfo->next);
    EXPECT_EQ(dlg.ColorBox->currentIndex(), 2);
    EXPECT_EQ(dlg.SizeTrack->value(), 6);
    dlg.reject();
  });
}

// Deleting set 2 of 3 takes its legend, point labels and integral texts;
// those of set 3 then name set 2. Deleting set 1 hands its grid lines on.
TEST_F(ModifyPlot3DTest, DeletingASetTakesItsTextsAndRenumbersTheRest) {
  MultiplePlotRec& plot = AddPointPlot(3);
  plot.PlotWInfo.FirstPlotInfo->GridLines[0] = true;
  plot.PlotWInfo.FirstPlotInfo->GridLines[1] = true;
  AddText(plot, "legend2", 2, 0);
  AddText(plot, "label2", -2, 0);
  AddText(plot, "integral2", 0, -2);
  AddText(plot, "legend3", 3, 0);
  AddText(plot, "label3", -3, 0);
  AddText(plot, "integral3", 0, -3);
  AddText(plot, "title", 0, 0);
  ShowPlots();
  Modify([&](TModPlot3DDlg& dlg) {
    Select(dlg, {1});
    dlg.Delete->click();
    EXPECT_EQ(Curves(), (std::vector<std::string>{"1 z1 2", "2 z3 2"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"legend3 2 0", "label3 -2 0", "integral3 0 -2", "title 0 0"}));
    ASSERT_EQ(dlg.PlotListBox->count(), 2);
    EXPECT_EQ(dlg.PlotListBox->item(1)->text().toStdString(), "z3 vs x and y (Parametric table)");

    Select(dlg, {0});
    dlg.Delete->click();
    EXPECT_EQ(Curves(), (std::vector<std::string>{"1 z3 2"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"legend3 1 0", "label3 -1 0", "integral3 0 -1", "title 0 0"}));
    EXPECT_TRUE(PlotWork.PlotWInfo.FirstPlotInfo->GridLines[0]);
    EXPECT_TRUE(PlotWork.PlotWInfo.FirstPlotInfo->GridLines[1]);
    dlg.OKBtn->click();
  });
  EXPECT_EQ(Curves(), (std::vector<std::string>{"1 z3 2"}));
  EXPECT_TRUE(form_->Has3DPoints());
}

// Every set deleted and OK: the plot goes; the last plot gone, the window
// closes.
TEST_F(ModifyPlot3DTest, OkWithoutSetsDeletesThePlot) {
  for (const int plots : {2, 1}) {
    SCOPED_TRACE(plots);
    DisposeAllPlotRecords();
    ClosePlotWindow();
    for (int p = 0; p < plots; ++p) AddPointPlot(2);
    ShowPlots();
    Modify([&](TModPlot3DDlg& dlg) {
      dlg.PlotListBox->selectAll();
      dlg.Delete->click();
      EXPECT_EQ(dlg.PlotListBox->count(), 0);
      EXPECT_EQ(dlg.CurrentCurve(), nullptr);
      dlg.OKBtn->click();
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
    });
    EXPECT_EQ(PlotList.size(), static_cast<std::size_t>(plots - 1));
    EXPECT_EQ(form_->TabCount(), plots - 1);
    EXPECT_EQ(form_->isVisible(), plots > 1);
    if (plots > 1) EXPECT_EQ(Curves(), (std::vector<std::string>{"1 z1 2", "2 z2 2"}));
  }
}

// Two sets selected, a new colour applied: both take it, and their sizes,
// which the apply did not change, stay their own. The third set is untouched.
TEST_F(ModifyPlot3DTest, ApplyGivesTheChangedSettingsToEverySelectedSet) {
  AddPointPlot(3);
  ShowPlots();
  Modify([&](TModPlot3DDlg& dlg) {
    Select(dlg, {0, 1});
    EXPECT_EQ(dlg.CurrentCurve()->PlotNo, 2);
    dlg.ColorBox->setCurrentIndex(9);
    dlg.Apply->click();
    dlg.OKBtn->click();
  });
  struct Expected {
    SmallInt color, size;
  };
  const Expected expected[] = {{9, 5}, {9, 6}, {3, 7}};
  const PlotInfoRec* c = PlotList[0]->PlotWInfo.FirstPlotInfo;
  for (const Expected& e : expected) {
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->PlotNo);
    EXPECT_EQ(c->ColorNo, e.color);
    EXPECT_EQ(c->SymbolSize, e.size);
    c = c->next;
  }
}

// Show every stays between 1 and NPts - 1, spun or typed.
TEST_F(ModifyPlot3DTest, ShowEveryStaysWithinTheSet) {
  AddPointPlot(1);  // 4 points: NPts 28
  ShowPlots();
  Modify([&](TModPlot3DDlg& dlg) {
    ASSERT_EQ(dlg.CurrentCurve()->NPts, 28);
    dlg.SpinShowDown->click();
    EXPECT_EQ(dlg.ShowEvery(), 1);
    EXPECT_EQ(dlg.ShowSymbolEdit->text().toStdString(), "1");
    struct Case {
      const char* typed;
      Integer shown;
    };
    for (const Case& c : {Case{"0", 1}, Case{"999", 27}, Case{"5", 5}, Case{"", 5}}) {
      SCOPED_TRACE(c.typed);
      dlg.ShowSymbolEdit->setText(c.typed);
      dlg.ShowSymbolEditExit();
      EXPECT_EQ(dlg.ShowEvery(), c.shown);
    }
    dlg.ShowSymbolEdit->setText("27");
    dlg.ShowSymbolEditExit();
    dlg.SpinShowUp->click();
    EXPECT_EQ(dlg.ShowEvery(), 27);
    dlg.SpinShowDown->click();
    EXPECT_EQ(dlg.ShowSymbolEdit->text().toStdString(), "26");
    dlg.OKBtn->click();
  });
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->SymbolShowEvery, 26);
}

// Cancel keeps what Apply and Delete did; the window's Undo brings back the
// plot as the dialog found it.
TEST_F(ModifyPlot3DTest, CancelKeepsTheAppliedSettingsAndUndoTakesThemBack) {
  MultiplePlotRec& plot = AddPointPlot(2);
  AddText(plot, "legend1", 1, 0);
  ShowPlots();
  Modify([&](TModPlot3DDlg& dlg) {
    dlg.LineBox->setCurrentIndex(2);
    dlg.Apply->click();
    Select(dlg, {0});
    dlg.Delete->click();
    dlg.reject();
  });
  EXPECT_EQ(Curves(), (std::vector<std::string>{"1 z2 2"}));
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->LineNo, 2);
  EXPECT_TRUE(Texts().empty());
  ASSERT_TRUE(form_->CanUndo());
  form_->doUndo();
  EXPECT_EQ(Curves(), (std::vector<std::string>{"1 z1 2", "2 z2 2"}));
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->next->LineNo, 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"legend1 1 0"});
}

// Square points (symbol 2) show as such and stay square through an apply.
TEST_F(ModifyPlot3DTest, SquarePointsShowTheirEntry) {
  MultiplePlotRec& plot = AddPointPlot(1);
  plot.PlotWInfo.FirstPlotInfo->SymbolNo = 2;
  ShowPlots();
  Modify([&](TModPlot3DDlg& dlg) {
    EXPECT_EQ(dlg.SymbolBox->currentIndex(), 2);
    dlg.Apply->click();
    dlg.OKBtn->click();
  });
  EXPECT_EQ(PlotWork.PlotWInfo.FirstPlotInfo->SymbolNo, 2);
}

}  // namespace
