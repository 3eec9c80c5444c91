// The plot window's part of the 3-D view: the viewer and its panel shown
// for a 3-D plot in place of the scroll area, the view put back from and
// kept in the plot's record, the window's resize rule and the view's keys.
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabBar>
#include <algorithm>
#include <vector>

#include "core/ModelLifecycle.h"
#include "plots/PlotWindowState.h"
#include "plots/records/PlotRecords.h"
#include "plots/ui/TModPlot3DDlg.h"
#include "plots/ui/TPanel3D.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TView3D.h"
#include "plots/view3d/Scene3D.h"
#include "plots/view3d/View3DState.h"
#include "uikit/QtConversions.h"

struct Plot3DParts {
  view3d::Scene3D Scene;
  view3d::View3DControls Controls;
  // The working copy's curves as the scene reads them.
  std::vector<PlotInfoRec> Curves;
  TView3D* Viewer = nullptr;
  TPanel3D* Panel = nullptr;
  Boolean Shown = false;
  Boolean DoingCoordinates = false;
  QString SaveCaption;
};

void TPlotForm::Plot3DDeleter::operator()(Plot3DParts* p) const { delete p; }

void TPlotForm::Setup3DUi() {
  parts3d_.reset(new Plot3DParts);
  parts3d_->Viewer = new TView3D(this);
  parts3d_->Panel = new TPanel3D(this, this);
  parts3d_->Viewer->hide();
  parts3d_->Panel->hide();
}

void TPlotForm::Teardown3DUi() {
  // The panel's handlers reach the scene: they go before it does.
  if (!parts3d_) return;
  delete parts3d_->Panel;
  delete parts3d_->Viewer;
  parts3d_.reset();
}

view3d::Scene3D& TPlotForm::Scene() { return parts3d_->Scene; }
view3d::View3DControls& TPlotForm::Controls3D() { return parts3d_->Controls; }
Boolean TPlotForm::Showing3D() const { return parts3d_ && parts3d_->Shown; }
TView3D* TPlotForm::Viewer3D() const { return parts3d_ ? parts3d_->Viewer : nullptr; }
TPanel3D* TPlotForm::Panel3D() const { return parts3d_ ? parts3d_->Panel : nullptr; }

void TPlotForm::ModPlot3DBtnClick() {
  ShowModifyPlot3DDialog(window());
  SInvalidate();
}

void TPlotForm::Feed3DScene() {
  Plot3DParts& p = *parts3d_;
  p.Curves.clear();
  if (PlotWork.Lists)
    for (const PlotInfoRec* c = PlotWork.PlotWInfo.FirstPlotInfo; c; c = c->next) p.Curves.push_back(*c);
  p.Scene.Load(&p.Curves);
}

void TPlotForm::Sync3DView() {
  Plot3DParts& p = *parts3d_;
  const PlotInfoRec* first = PlotWork.Lists ? PlotWork.PlotWInfo.FirstPlotInfo : nullptr;
  const Boolean show = tabs_->count() > 0 && first && first->PlotType == Plot3D;
  p.Shown = show;
  scroll_->setVisible(!show);
  p.Viewer->setVisible(show);
  p.Panel->setVisible(show);
  // The tool bar stays over whichever area shows the plot.
  QWidget* host = show ? static_cast<QWidget*>(p.Viewer) : scroll_->widget();
  if (toolBar_->parentWidget() != host) {
    const Boolean visible = !toolBar_->isHidden();
    toolBar_->setParent(host);
    toolBar_->setVisible(visible);
    PlaceToolBar();
  }
  setMinimumWidth(show ? view3d::kMinViewerWidth : 0);
  // Inside the main window the frame around the form keeps the width too.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
    frame->setMinimumWidth(show ? view3d::kMinViewerWidth + std::max(0, frame->width() - width()) : 0);
  if (!show) return;
  Feed3DScene();
  view3d::Restore3DView(*PlotWork.Lists, p.Controls, p.Scene);
  p.Panel->Show(p.Controls, p.Scene.IsPointPlot());
  Layout3D();
  tabs_->raise();
  p.Viewer->update();
}

void TPlotForm::Layout3D() {
  if (!Showing3D()) return;
  Plot3DParts& p = *parts3d_;
  const int w = std::max(width(), view3d::kMinViewerWidth);
  const int panel = p.Panel->isHidden() ? 0 : TPanel3D::PanelHeight;
  const int h = std::max(height() - panel, 1);
  p.Viewer->setGeometry(0, 0, w, h);
  p.Panel->setGeometry(0, h, width(), TPanel3D::PanelHeight);
  PlaceToolBar();
}

void TPlotForm::Resized3D(QSize before, QSize after) {
  if (!isVisible() || before == after || before.isEmpty()) return;
  DocumentUnchanged = false;
  // The picture follows the viewer's size by itself (view3d::Project): the
  // focal length stays.
  if (Showing3D()) parts3d_->Viewer->update();
}

QRect TPlotForm::Legend3DRect() const {
  if (!Showing3D() || !parts3d_->Controls.Legend || parts3d_->Scene.IsPointPlot()) return {};
  const PlotRect r = view3d::LegendRect3D(1);
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
}

void TPlotForm::Store3DView(Integer n) {
  if (!Showing3D() || !PlotWork.Lists || n < 1 || n > static_cast<Integer>(PlotList.size()) ||
      PlotList[static_cast<std::size_t>(n - 1)].get() != PlotWork.Lists)
    return;
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  if (!first || first->PlotType != Plot3D) return;
  Plot3DParts& p = *parts3d_;
  // A hidden window's viewer is not laid out to the plot (before the window
  // first shows, not at all): the plot keeps the viewer's place it holds.
  if (isVisible()) {
    p.Controls.ViewerLeft = p.Viewer->x();
    p.Controls.ViewerTop = p.Viewer->y();
    p.Controls.ViewerWidth = p.Viewer->width();
    p.Controls.ViewerHeight = p.Viewer->height();
  }
  MultiplePlotRec& rec = *PlotWork.Lists;
  view3d::Store3DView(p.Controls, p.Scene, rec);
  // The working copy holds what the record now holds.
  PlotWork.PlotWInfo = rec.PlotWInfo;
  PlotWork.H0 = rec.H0;
  PlotWork.HMax = rec.HMax;
  PlotWork.V0 = rec.V0;
  PlotWork.VMax = rec.VMax;
}

std::string TPlotForm::do3DCoordinates() {
  if (!Showing3D()) return "";
  Feed3DScene();
  const PlotInfoRec* first = parts3d_->Scene.FirstCurve();
  const view3d::View3DControls& c = parts3d_->Controls;
  return first ? view3d::Do3DCoordinates(*first, c.GridPosition[0], c.GridPosition[1], c.PlaneRange[0],
                                         c.PlaneRange[1])
               : std::string();
}

Boolean TPlotForm::Key3DEvent(QEvent* event) {
  if (!Showing3D()) return false;
  Plot3DParts& p = *parts3d_;
  if (event->type() == QEvent::KeyRelease) {
    auto* e = static_cast<QKeyEvent*>(event);
    if (p.DoingCoordinates && !e->isAutoRepeat() && (e->key() == Qt::Key_Control || e->key() == Qt::Key_Shift)) {
      p.DoingCoordinates = false;
      setWindowTitle(p.SaveCaption);
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* e = static_cast<QKeyEvent*>(event);
  const int key = e->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    p.Panel->StepFocalLength(key == Qt::Key_Up);
    return true;
  }
  if (key == Qt::Key_Left || key == Qt::Key_Right) return true;
  Qt::KeyboardModifiers mods =
      e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  if (key == Qt::Key_Shift) mods |= Qt::ShiftModifier;
  if (key == Qt::Key_Control) mods |= Qt::ControlModifier;
  if (mods != (Qt::ControlModifier | Qt::ShiftModifier) || CrossHairsShown()) return false;
  if (p.Panel->GridCB[0]->isChecked() && p.Panel->GridCB[1]->isChecked()) {
    if (!p.DoingCoordinates) p.SaveCaption = windowTitle();
    p.DoingCoordinates = true;
    setWindowTitle(QStringFromCp1252(do3DCoordinates()));
  }
  return true;
}
