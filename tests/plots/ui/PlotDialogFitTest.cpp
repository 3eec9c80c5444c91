// The plot dialogs as a person sees them: every caption and value fits its
// control, every control lies inside the box that holds it, and Tab walks
// each row of controls from left to right.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "support/PlotWindowProgram.h"
#include "plots/ui/TCurveFitDlg.h"
#include "analysis/ui/TLinearRegressionDlg.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TErrorBarDlg.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TModPlot.h"
#include "plots/ui/TModPlot3DDlg.h"
#include "plots/ui/TPlotTextDlg.h"
#include "tables/TableStore.h"
#include "uikit/TTabInfoDlg.h"

namespace {

QString Name(const QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
  return QString("%1 '%2' (%3)").arg(w->metaObject()->className(), text, w->objectName());
}

// The controls a person would find cut: a text wider than its control, a
// number range wider than its spin box, a control reaching out of its box.
QStringList CutControls(QDialog& dlg) {
  dlg.ensurePolished();
  // Laid out as showing would lay it out.
  if (dlg.layout()) dlg.layout()->activate();
  for (QWidget* w : dlg.findChildren<QWidget*>())
    if (w->layout()) {
      w->layout()->invalidate();
      w->layout()->activate();
    }
  QStringList cut;
  for (QWidget* w : dlg.findChildren<QWidget*>()) {
    QWidget* p = w->parentWidget();
    if (!w->isVisibleTo(&dlg) || w->isWindow() || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
        qobject_cast<QAbstractScrollArea*>(p))
      continue;
    w->ensurePolished();
    int needed = 0;
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (!l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty()) needed = l->sizeHint().width();
    } else if (auto* push = qobject_cast<QPushButton*>(w)) {
      // A push button's hint has a floor of its own: measure the caption.
      needed = push->fontMetrics().horizontalAdvance(QString(push->text()).remove('&')) + 12;
    } else if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractButton*>(w)->text().isEmpty()) {
      needed = w->sizeHint().width();
    } else if (qobject_cast<QSpinBox*>(w)) {
      needed = w->minimumSizeHint().width();
    }
    if (w->width() < needed) cut << QString("%1 %2 < %3").arg(Name(w)).arg(w->width()).arg(needed);
    if (p && !p->rect().contains(w->geometry()))
      cut << QString("%1 outside %2").arg(Name(w), Name(p));
  }
  return cut;
}

// Tab pairs that run against the reading order: of two controls side by
// side in one row of one box, the right one comes first.
QStringList BackwardTabs(QDialog& dlg) {
  std::vector<QWidget*> chain;
  QWidget* w = dlg.nextInFocusChain();
  while (w != &dlg && chain.size() < 1000) {
    if (w->isVisibleTo(&dlg) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
      chain.push_back(w);
    w = w->nextInFocusChain();
  }
  QStringList backward;
  for (std::size_t i = 0; i < chain.size(); ++i)
    for (std::size_t j = i + 1; j < chain.size(); ++j) {
      const QRect a = chain[i]->geometry(), b = chain[j]->geometry();
      if (chain[i]->parentWidget() == chain[j]->parentWidget() && std::abs(a.center().y() - b.center().y()) < 6 &&
          a.x() > b.x())
        backward << QString("%1 before %2").arg(Name(chain[i]), Name(chain[j]));
    }
  return backward;
}

class PlotDialogFit : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    plot_ = &AddLinePlot(10);
    ShowPlots();
  }
  // Shows the dialog named name as open does (set up by prepare) and
  // reports what is cut or tabbed out of order.
  void Check(const char* name, const std::function<void()>& open,
             const std::function<void(QDialog&)>& prepare = nullptr) {
    dialogs.Expect(name, [name, prepare](QDialog& d) {
      if (prepare) prepare(d);
      const QStringList cut = CutControls(d);
      EXPECT_TRUE(cut.isEmpty()) << name << ": " << cut.join("; ").toStdString();
      const QStringList backward = BackwardTabs(d);
      EXPECT_TRUE(backward.isEmpty()) << name << ": " << backward.join("; ").toStdString();
      return int(QDialog::Rejected);
    });
    open();
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }
  MultiplePlotRec* plot_ = nullptr;
};

TEST_F(PlotDialogFit, NothingIsCutOffAndTabFollowsEachRowFromLeftToRight) {
  Check("PlotTextDlg", [&] { EditPlotText(form_, -1); });
  Check("PlotTextDlg", [&] { EditPlotText(form_, -1); },
        [](QDialog& d) { static_cast<TPlotTextDlg&>(d).ZOVVarRB->click(); });
  Check("PlotTextDlg", [&] { EditPlotText(form_, -1); },
        [](QDialog& d) { static_cast<TPlotTextDlg&>(d).IntegralRB->click(); });
  Check("ModAxisDlg", [&] { ShowModifyAxisDialog(main.get(), 1); });
  Check("ModAxisDlg", [&] { ShowModifyAxisDialog(main.get(), 2); });
  Check("TabInfoDlg", [&] { form_->ShowTabInfo(0); });
  Check("DeletePlotDlg", [&] { main->RunMenuCommand("DeletePlotWindow1"); });
  PlotInfoRec& curve = *plot_->PlotWInfo.FirstPlotInfo;
  curve.IdenticalUpperandLowerUncertainty = false;  // both sides shown
  Check("ErrorBarDlg", [&] { EditErrorBars(main.get(), curve, 2); });
  Check("ModPlot", [&] { ShowModifyPlotDialog(main.get(), 1); });
  Check("ModPlot3DDlg", [&] { ShowModifyPlot3DDialog(main.get()); });
  Check("CurveFitDlg", [&] { main->RunMenuCommand("CurveFit1"); });
  Check("CurveFitDlg", [&] { main->RunMenuCommand("CurveFit1"); },
        [](QDialog& d) { static_cast<TCurveFitDlg&>(d).UserB->click(); });
  const std::array<Integer, MaxUserCoefficients> rOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Check("cfGuessDlg", [&] {
    TcfGuessDlg guess(main.get(), MaxUserCoefficients, rOrder);
    ModalDialogs().Execute(guess);
  });
  FitState fit;
  fit.Kind = PolynomialFit;
  fit.NPars = 3;
  fit.A = {-1.23456789e-300L, 2, 3};
  fit.StdError = {1e300L, 0, 1};
  fit.X.assign(10, 0);
  fit.Stats.RMS = -9.87654e-123L;
  fit.Stats.Bias = 1e300L;
  fit.Stats.R2 = 99.99L;
  for (Integer k = 0; k < 3; ++k) fit.ROrderA[static_cast<std::size_t>(k)] = k;
  Check("CFStatsDlg", [&] {
    TCFStatsDlg stats(main.get(), fit);
    ModalDialogs().Execute(stats);
  });
  // The X-Y-Z set-up in each of its layouts: lines, 3-D points, 2-D table
  // data, and with the gridding in progress.
  auto contour = [&] { main->RunMenuCommand("ContourPlot1"); };
  Check("ContourSetup", contour);
  Check("ContourSetup", contour, [](QDialog& d) { static_cast<TContourSetup&>(d).Plot3DPtsRB->click(); });
  Check("ContourSetup", contour, [](QDialog& d) {
    auto& dlg = static_cast<TContourSetup&>(d);
    dlg.TableRB->setChecked(true);
    dlg.TableRBClick();
  });
  Check("ContourSetup", contour, [](QDialog& d) { static_cast<TContourSetup&>(d).ProgressPanel->show(); });
  // An animated plot's text dialog shows its frame as well.
  PlotWork.PlotWInfo.Animate = 1;
  Check("PlotTextDlg", [&] { EditPlotText(form_, -1); });
}

// The regression dialog and its coefficients window on a small Lookup table.
TEST_F(PlotDialogFit, RegressionDialogsShowEveryControlWhole) {
  ASSERT_NE(MultipleTableSetup(TableKindLookup, "Lookup 1", 5, 3), nullptr);
  TTableStore* store = TableStores[TableKindLookup];
  for (Integer r = 1; r <= 5; ++r)
    for (Integer c = 1; c <= 3; ++c) store->SetmyCell(0, 0, r * c + (c == 3 ? r * r : 0), r, c, 1);
  main->SyncTableWindows(TableKindLookup, false);
  auto choose = [](TLinearRegressionDlg& d) {
    d.ListBox1->setCurrentRow(2);
    d.ListBox2->item(0)->setSelected(true);
    d.ListBox2->item(1)->setSelected(true);
  };
  Check("LinearRegressionDlg", [&] { main->RunMenuCommand("LinearRegression1"); },
        [&](QDialog& d) { choose(static_cast<TLinearRegressionDlg&>(d)); });
  Check("LinRegressStatsDlg", [&] {
    TLinearRegressionDlg dlg(main.get());
    choose(dlg);
    dlg.ListBox2->item(1)->setSelected(false);
    dlg.OKBtn->click();
    ASSERT_TRUE(dlg.DidFit());
    dlg.StatsBtn->click();
  });
  CloseAllTableStores();
  main->SyncTableWindows(TableKindLookup, false);
}

}  // namespace
