// The running program for tests of the Plot window: its own preferences, and
// no plot left for the next test (the plots outlive the window).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "support/RunningProgramFixture.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"
#include "plots/ui/TPlotForm.h"

// A new plot of the window with one straight curve from (0, 0) to (size, size).
inline MultiplePlotRec& AddLinePlot(TPlotForm& form, Extended size) {
  MultiplePlotRec& plot = *form.CreateMPRPtr();
  auto* c = new PlotInfoRec;
  c->PlotNo = 1;
  c->XScale = c->YScale = 1;
  c->NPts = 2;
  c->XYData[0] = {0, size};
  c->XYData[1] = {0, size};
  c->MaxV[0] = c->MaxV[1] = size;
  c->LineNo = 1;
  c->AxisName[0] = "x";
  c->AxisName[1] = "y";
  plot.AppendCurve(c);
  return plot;
}

class PlotWindowProgram : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    if (HasFatalFailure()) return;
    PreferencesFileName = temp.Path("ZOV.PRF");
    PrefFormatInfo.AutoSaveMinutes = 0;
    form_ = PlotForm();
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override {
    ClosePlotWindow();
    DisposeAllPlotRecords();
    RunningProgramTest::TearDown();
  }
  MultiplePlotRec& AddLinePlot(Extended size) { return ::AddLinePlot(*form_, size); }
  // Shows plot 1 and finds its drawing area.
  void ShowPlots() {
    form_->RebuildTabs(1);
    form_->Show();
    view_ = form_->findChild<QWidget*>("PlotView");
    ASSERT_NE(view_, nullptr);
  }
  void Mouse(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p), view_->mapToGlobal(QPointF(p)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(view_, &e);
  }

  TPlotForm* form_ = nullptr;
  QWidget* view_ = nullptr;
};
