/*
 * Paints the form's 3-D scene with its overlays and turns mouse input into camera turns, item
 * drags or the form's double-click action. The press decides which of these follows and records it
 * in rotating_ or itemDrag_, and the move and release handlers act on those flags alone. The
 * scene, the controls and the item mouse handler belong to the form, so a turn changes the form's
 * camera and update() then repaints from it.
 */
#include "plots/ui/TView3D.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <cstdlib>

#include "core/ModelLifecycle.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotWindowState.h"
#include "plots/drawing/PlotObjects.h"
#include "plots/drawing/PlotTexts.h"
#include "uikit/QtPlotCanvas.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TPlotFormMouse.h"
#include "plots/view3d/View3DState.h"

namespace {

// The surface's step while the camera turns, fine again on release.
constexpr double kDragStep = 0.025;

}  // namespace

TView3D::TView3D(TPlotForm* form) : QWidget(form), form_(form) {
  setObjectName("GLSceneViewer1");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

void TView3D::Render(QPainter& painter, Integer width, Integer height, Boolean overlays) const {
  painter.fillRect(QRect(0, 0, width, height), palette().color(QPalette::Window));
  form_->Feed3DScene();
  view3d::Scene3D& scene = form_->Scene();
  TQtPlotCanvas canvas(painter, true);
  const double step = scene.Step;
  // The coarse step is lent to the scene for this one rendering and put back right after it.
  // Without that the drag would overwrite the resolution set for the plot, although this method is
  // const.
  if (rotating_) scene.Step = kDragStep;
  view3d::RenderScene(scene, canvas, width, height);
  scene.Step = step;
  if (!overlays || !PlotWork.Lists) return;
  const PlotInfoRec* first = scene.FirstCurve();
  if (!first || first->XYData[0].empty()) return;
  PlotDrawContext context;
  PlotPass pass(canvas, context);
  const PlotWorkingCopy& w = PlotWork;
  pass.H0 = w.H0;
  pass.HMax = w.HMax;
  pass.V0 = w.V0;
  pass.VMax = w.VMax;
  pass.ToolBarShown = form_->ToolBarShown();
  pass.WInfo = &PlotWork.PlotWInfo;
  pass.Plot = PlotWork.Lists;
  DrawPlotObjects(pass, *PlotWork.Lists, {0, 0, width, height});
  DrawPlotTexts(pass, *PlotWork.Lists);
  if (form_->Controls3D().Legend) view3d::DrawSceneLegend(scene, canvas, 1);
}

void TView3D::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Render(p, width(), height(), true);
  form_->PaintSelection(p);
  if (form_->Mouse()) form_->Mouse()->Paint(p);
}

Boolean TView3D::PassesToForm(QMouseEvent* event) const {
  const QPoint p = event->position().toPoint();
  const TPoint at{p.x(), p.y()};
  // Without the tool bar nothing is selectable, and a press elsewhere would
  // start the window's own band or edge drags.
  return form_->ToolBarShown() && (DoubleClickText(at) >= 0 || DoubleClickObject(at) >= 0);
}

void TView3D::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint p = event->position().toPoint();
  const Boolean quick =
      lastPress_.isValid() && lastPress_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // Two presses within the system's double-click interval count as a double click, and a right
  // press counts as one at once. Invalidating the timer makes a third quick press start a new pair
  // instead of a second double click.
  if (quick || event->button() == Qt::RightButton) {
    lastPress_.invalidate();
    rotating_ = startMove_ = false;
    form_->lastClickPt_ = p;
    form_->FormDblClick();
    update();
    return;
  }
  lastPress_.start();
  if (event->button() != Qt::LeftButton) return;
  if (PassesToForm(event) && form_->Mouse()) {
    itemDrag_ = true;
    form_->Mouse()->Event(event);
    return;
  }
  rotating_ = startMove_ = true;
  // Stays false until a move really turns the camera, so a plain click does not mark the document
  // as changed on release.
  turned_ = false;
  view3d::View3DControls& c = form_->Controls3D();
  c.MouseX = p.x();
  c.MouseY = p.y();
}

void TView3D::mouseDoubleClickEvent(QMouseEvent* event) {
  // The press already counted by its time.
  mousePressEvent(event);
}

void TView3D::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::RightButton) return;
  if (itemDrag_) {
    if (form_->Mouse()) form_->Mouse()->Event(event);
    return;
  }
  const QPoint p = event->position().toPoint();
  const QSize screen = this->screen() ? this->screen()->size() : QSize(32767, 32767);
  // Positions farther from the view's corner than the screen is large are dropped before they can
  // become a huge turn.
  if (std::abs(p.x()) > screen.width() || std::abs(p.y()) > screen.height()) return;
  if (event->buttons() == Qt::NoButton || !rotating_) return;
  if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return;
  view3d::View3DControls& c = form_->Controls3D();
  // The first move after a press only stores its position. From then on one pixel is one degree:
  // going from y 100 to y 90 passes a pitch of +10 and raises the camera.
  if (!startMove_) {
    form_->Scene().Rotate(c.MouseY - p.y(), c.MouseX - p.x());
    if (p != QPoint(c.MouseX, c.MouseY)) turned_ = true;
  }
  c.MouseX = p.x();
  c.MouseY = p.y();
  startMove_ = false;
  update();
}

void TView3D::mouseReleaseEvent(QMouseEvent* event) {
  if (itemDrag_) {
    // The flag is cleared first, then the handler gets the release to finish its drag, and only
    // after that is the selection dropped.
    itemDrag_ = false;
    if (form_->Mouse()) form_->Mouse()->Event(event);
    form_->UnselectAll();
    setCursor(Qt::ArrowCursor);
    update();
    return;
  }
  if (!rotating_) return;
  rotating_ = startMove_ = false;
  // The camera is kept with the plot.
  if (turned_) DocumentUnchanged = false;
  turned_ = false;
  // Pictures and prints of the plot show the camera where it now is.
  form_->MPRFreshen(CurrentPlotNo);
  update();  // the surface at its set resolution again
}
