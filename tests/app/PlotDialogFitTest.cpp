// The plot dialogs as a person sees them: every caption and value fits its
// control and every control lies inside the box that holds it.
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
#include <QSpinBox>
#include <QStringList>
#include <functional>

#include "PlotWindowProgram.h"
#include "plots/ui/TErrorBarDlg.h"
#include "plots/ui/TModAxisDlg.h"
#include "plots/ui/TPlotTextDlg.h"
#include "tables/ui/TTabInfoDlg.h"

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

class PlotDialogFit : public PlotWindowProgram {
 protected:
  void SetUp() override {
    PlotWindowProgram::SetUp();
    if (HasFatalFailure()) return;
    plot_ = &AddLinePlot(10);
    ShowPlots();
  }
  // Shows the dialog named name as open does and reports what is cut.
  void Check(const char* name, const std::function<void()>& open) {
    dialogs.Expect(name, [name](QDialog& d) {
      const QStringList cut = CutControls(d);
      EXPECT_TRUE(cut.isEmpty()) << name << ": " << cut.join("; ").toStdString();
      return int(QDialog::Rejected);
    });
    open();
    EXPECT_TRUE(dialogs.Failures.isEmpty()) << dialogs.Failures.join("; ").toStdString();
    dialogs.Failures.clear();
  }
  MultiplePlotRec* plot_ = nullptr;
};

TEST_F(PlotDialogFit, NothingIsCutOff) {
  Check("PlotTextDlg", [&] { EditPlotText(form_, -1); });
  Check("ModAxisDlg", [&] { ShowModifyAxisDialog(main.get(), 1); });
  Check("ModAxisDlg", [&] { ShowModifyAxisDialog(main.get(), 2); });
  Check("TabInfoDlg", [&] { form_->ShowTabInfo(0); });
  PlotInfoRec& curve = *plot_->PlotWInfo.FirstPlotInfo;
  curve.IdenticalUpperandLowerUncertainty = false;  // both sides shown
  Check("ErrorBarDlg", [&] { EditErrorBars(main.get(), curve, 2); });
  // An animated plot's text dialog shows its frame as well.
  PlotWork.PlotWInfo.Animate = 1;
  Check("PlotTextDlg", [&] { EditPlotText(form_, -1); });
}

}  // namespace
