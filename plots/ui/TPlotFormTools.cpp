// The tool bar's Align and polyline buttons, the mouse wheel and the resize
// of the plot window.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "plots/PlotAlign.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"
#include "uikit/TAllignDlg.h"
#include "plots/ui/TPlotForm.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"

// True means the button has been connected here; false is returned for the other names. The
// pressed signal comes before clicked, so clicking a polyline button first cancels a running
// drawing and then starts a new one.
Boolean TPlotForm::ConnectToolButton(QToolButton* button, const std::string& name) {
  // The free area of the tool bar drags it.
  toolBar_->installEventFilter(this);
  // Any tool button pressed while a polyline is drawn ends that drawing.
  connect(button, &QToolButton::pressed, this, [this] { CancelPolyLine(); });
  if (name == "AlignButton") {
    button->setCheckable(true);
    connect(button, &QToolButton::clicked, this, [this] { AlignButtonClick(); });
    return true;
  }
  if (name == "PolylineButton" || name == "polygonButton") {
    button->setCheckable(true);
    const Boolean isPolyLine = name == "PolylineButton";
    connect(button, &QToolButton::clicked, this, [this, isPolyLine] { PolylineButtonClick(isPolyLine); });
    return true;
  }
  return false;
}

void TPlotForm::AlignButtonClick() {
  auto* button = toolBar_->findChild<QToolButton*>("AlignButton");
  if (!PlotWork.Lists || PlotWork.FirstSelectedType == pNone) {
    if (button) button->setChecked(false);
    return;
  }
  const PlotAlignChoices choices = AlignChoicesFor(*PlotWork.Lists);
  // A first selection may be set while nothing is counted for alignment, so the count is tested as
  // well before the undo is replaced.
  if (choices.NSelected == 0) {
    if (button) button->setChecked(false);
    return;
  }
  ClearUndo();
  MakeUndo(UPlotText);
  // Texts and objects are aligned together, so both lists are kept for the undo.
  MakeUndo(UPlotObjects);
  if (button) button->setChecked(true);
  TAllignDlg dlg(this);
  dlg.NSelected = choices.NSelected;
  dlg.isDiagramWindow = false;
  dlg.CenterX = choices.CenterX;
  dlg.CenterY = choices.CenterY;
  dlg.Prepare();
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) DoAlign(dlg.AlignHorizontal, dlg.AlignVertical);
  if (button) button->setChecked(false);
  UnselectAll();
}

void TPlotForm::DoAlign(Integer allignH, Integer allignV) {
  if (!PlotWork.Lists) return;
  // The plot area as drawn (a polar plot's is a square).
  SmallRect area = PlotWork.PlotWInfo.PlotClipRect;
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  // The square takes its height from the width. With Left 100, Right 400 and Top 50, Bottom
  // becomes 350 whatever the stored rectangle says.
  if (first && first->PlotType == PolarPlot)
    area.Bottom = static_cast<SmallInt>(area.Top + (area.Right - area.Left));
  AlignPlotItems(*PlotWork.Lists, allignH, allignV, {PlotWork.FirstSelected, PlotWork.FirstSelectedType}, area);
  if (allignH != AlignNoChange || allignV != AlignNoChange) DocumentUnchanged = false;
  SInvalidate();
}

Boolean TPlotForm::ToolEvent(QObject* watched, QEvent* event) {
  // The tool bar's own presses drag it (the mouse's).
  if (watched != scroll_->widget()) return false;
  // The polyline gesture gets the event first. It passes the wheel back, so the plot can still be
  // scrolled while a line is being drawn.
  if (poly_.Active() && PolyLineEvent(event)) return true;
  if (event->type() == QEvent::Wheel) {
    // One notch (120) scrolls 120 pixels; forward moves toward the top.
    QScrollBar* bar = scroll_->verticalScrollBar();
    // A forward turn gives a positive delta and lowers the value: 300 becomes 180 after one notch.
    // The scroll bar itself holds the value within its range.
    bar->setValue(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y());
    event->accept();
    return true;
  }
  return false;
}

void TPlotForm::SetCallingDiagram(TGForm* diagram) {
  CallingDiagramForm = diagram;
  // The button is made once, at the first call, and afterwards only shown or hidden; a null
  // diagram hides it.
  if (!returnButton_) {
    auto* b = new QPushButton("Return to Diagram", this);
    b->setObjectName("ReturntoDiagramBtn");
    b->adjustSize();
    connect(b, &QPushButton::clicked, this, [this] { ReturntoDiagramBtnClick(); });
    returnButton_ = b;
  }
  returnButton_->setVisible(diagram != nullptr);
  ToolResize();
}

void TPlotForm::ReturntoDiagramBtnClick() {
  if (!CallingDiagramForm) return;
  if (returnButton_) returnButton_->hide();
  // The pointer is copied before Hide, so the two calls after it do not depend on the member.
  TGForm* diagram = CallingDiagramForm;
  Hide();
  diagram->Show();
  diagram->raise();
}

// Keeps the return button in the bottom right corner and above its siblings. The sizes are copied
// to the plots only while Ctrl is held.
void TPlotForm::ToolResize() {
  if (returnButton_) {
    const QSize s = returnButton_->size();
    returnButton_->move(width() - s.width(), height() - s.height());
    returnButton_->raise();
  }
  if (!IsCtrlKeyDown()) return;
  // Every plot takes over the window's size and the tool bar's place.
  PlotWindowCapture c = Capture();
  // The stored sizes are SmallInt, so the value is limited before the cast: 40000 is stored as
  // 32767 instead of wrapping to a negative number.
  c.WindowHeight = static_cast<SmallInt>(std::clamp(height(), 0, 32767));
  c.WindowWidth = static_cast<SmallInt>(std::clamp(width(), 0, 32767));
  auto take = [&c](PlotWInfoRec& w) {
    // The comparison must come before the assignments, so that a resize that changes nothing does
    // not mark the document as changed.
    if (w.PlotWindowHeight != c.WindowHeight || w.PlotWindowWidth != c.WindowWidth ||
        w.ShowToolBar != c.ToolBarVisible || w.ToolBar_Left != c.ToolBarLeft || w.ToolBar_Top != c.ToolBarTop)
      DocumentUnchanged = false;
    w.PlotWindowHeight = c.WindowHeight;
    w.PlotWindowWidth = c.WindowWidth;
    w.ShowToolBar = c.ToolBarVisible;
    w.ToolBar_Left = c.ToolBarLeft;
    w.ToolBar_Top = c.ToolBarTop;
  };
  for (const auto& plot : PlotList)
    if (plot) take(plot->PlotWInfo);
  // The shown plot has a working copy of its window data beside the one in PlotList, and it needs
  // the same values.
  if (PlotWork.Lists) take(PlotWork.PlotWInfo);
}
