// Drawing a polyline or polygon on the plot, and its popup's vertex items.
// The gesture runs on the view's events; its outline is painted over the
// kept picture of the plot.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>

#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "plots/PlotAddObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"
#include "plots/ui/TPlotForm.h"
#include "reports/records/PrintEngine.h"
#include "shell/ShellState.h"

namespace {

TPoint At(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

// Compares the hit pointer by address with the plot's own objects before reading through it, so a
// pointer left over from a removed object or another plot gives null instead of being followed.
PlotObjectRec* TPlotForm::GrabbedPolyLine() const {
  if (!PlotWork.Lists) return nullptr;
  PlotObjectRec* hit = PlotHit.SelectedObjectPtr;
  const auto& objects = PlotWork.Lists->PlotObjectList;
  const bool listed =
      hit && std::any_of(objects.begin(), objects.end(), [hit](const auto& o) { return o.get() == hit; });
  return listed && hit->ObjectType == PPolyLine ? hit : nullptr;
}

// Both buttons are unchecked whichever of them started the drawing, so callers need not know the
// kind.
void TPlotForm::ReleasePolyButtons() {
  for (const char* name : {"PolylineButton", "polygonButton"})
    if (auto* b = toolBar_->findChild<QToolButton*>(name)) b->setChecked(false);
}

void TPlotForm::PolylineButtonClick(Boolean isPolyLine) {
  if (!PlotWork.Lists) {
    ReleasePolyButtons();
    return;
  }
  // Undo takes the new object away again.
  ClearUndo();
  // The undo has to be made before the object is added, because the new object only joins the list
  // later, in FinishPolyLine.
  MakeUndo(UPlotObjects);
  // With a polyline already selected and grabbed, the button opens its properties instead of
  // starting a drawing. ObjectDialog then replaces the undo made here with its own.
  if (NObjectItemsSelected() > 0 && PlotWork.FirstSelectedType == PObject && GrabbedPolyLine()) {
    ObjectDialog(PPolyLine);
    ReleasePolyButtons();
    UnselectAll();
    return;
  }
  UnselectAll();
  AddPolyLine(isPolyLine);
}

void TPlotForm::AddPolyLine(Boolean isPolyLine) {
  EndAdding();  // also ends an earlier polyline
  // Nothing is drawn on the plot while it is being printed.
  if (!PlotWork.Lists || PrintJobActive) {
    ReleasePolyButtons();
    return;
  }
  poly_.Start(isPolyLine, static_cast<SmallInt>(PlotWork.PlotWindowNo));
  polyDoubleClick_ = false;
  if (auto* b = toolBar_->findChild<QToolButton*>(isPolyLine ? "PolylineButton" : "polygonButton"))
    b->setChecked(true);
  // The view's own tracking setting is kept here and put back by CancelPolyLine and
  // FinishPolyLine, so other mouse handling finds it as it was.
  heldMouseTracking_ = scroll_->widget()->hasMouseTracking();
  scroll_->widget()->setMouseTracking(true);  // the band follows the pointer between clicks
  scroll_->widget()->setCursor(Qt::CrossCursor);
  scroll_->widget()->setFocus(Qt::OtherFocusReason);  // Esc and Enter reach the view
}

// Does nothing unless a gesture is active, so the tool buttons can call it on each press without
// disturbing anything else.
void TPlotForm::CancelPolyLine() {
  if (!poly_.Active()) return;
  poly_.Cancel();
  scroll_->widget()->setMouseTracking(heldMouseTracking_);
  ReleasePolyButtons();
  scroll_->widget()->unsetCursor();
  RepaintOverlay();
}

// Ends the gesture first and restores tracking, buttons and cursor even when no object comes out
// of it. A null result adds nothing and leaves DocumentUnchanged as it was.
void TPlotForm::FinishPolyLine() {
  // The view's points are the plot's own: no scroll to add.
  std::unique_ptr<PlotObjectRec> o = poly_.Finish({0, 0});
  scroll_->widget()->setMouseTracking(heldMouseTracking_);
  ReleasePolyButtons();
  scroll_->widget()->unsetCursor();
  if (o && PlotWork.Lists) {
    AppendPlotObject(*PlotWork.Lists, std::move(o));
    DocumentUnchanged = false;
  }
  SInvalidate();
}

// Runs the gesture while poly_ is active. True means the event is taken; kinds not listed, such as
// the wheel, return false and go on to ToolEvent's other handling.
Boolean TPlotForm::PolyLineEvent(QEvent* event) {
  const auto shift = [](const QInputEvent* e) { return e->modifiers().testFlag(Qt::ShiftModifier); };
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        CancelPolyLine();
        return true;
      }
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && poly_.Drawing()) {
        FinishPolyLine();
      }
      // No other key command runs while a polyline is drawn.
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::RightButton) {
        CancelPolyLine();
        return true;
      }
      if (e->button() != Qt::LeftButton) return true;
      if (poly_.Drawing()) {
        // The press only notes whether it was a double click. The point itself is handled at the
        // release, which passes the flag on and then clears it.
        polyDoubleClick_ = event->type() == QEvent::MouseButtonDblClick;
        poly_.Move(At(e), shift(e));
        RepaintOverlay();
        return true;
      }
      // The first press starts the drawing where the plot is in sight and
      // not under the tool bar.
      const QPoint p = e->position().toPoint();
      // The viewport's corner in the view's coordinates is the scroll offset. With the view
      // scrolled down by 200 and a viewport of 400 by 300, the visible part runs from (0, 200)
      // with that same size.
      const QRect visible(scroll_->widget()->mapFrom(scroll_->viewport(), QPoint(0, 0)), scroll_->viewport()->size());
      if (!visible.contains(p) || (!toolBar_->isHidden() && toolBar_->geometry().contains(p))) {
        CancelPolyLine();
        return true;
      }
      poly_.Press(At(e));
      RepaintOverlay();
      return true;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (poly_.Drawing()) {
        poly_.Move(At(e), shift(e));
        RepaintOverlay();
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      // A release before the first accepted press has no drawing to act on and is only swallowed.
      if (e->button() != Qt::LeftButton || !poly_.Drawing()) return true;
      const PolyLineGesture::Step step =
          poly_.Release(At(e), shift(e), static_cast<Cardinal>(e->timestamp()), polyDoubleClick_);
      polyDoubleClick_ = false;
      // Reaching the point limit shows the warning and then ends the drawing with the points it
      // has, since any step other than Continue goes to FinishPolyLine.
      if (step == PolyLineGesture::Step::Full) ShowAlert(GetMessageText(PolyLinePointLimitWarning), 4, true);
      if (step == PolyLineGesture::Step::Continue)
        RepaintOverlay();
      else
        FinishPolyLine();
      return true;
    }
    default: return false;
  }
}

void TPlotForm::PaintPolyLine(QPainter& p) {
  if (!poly_.Drawing()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (!poly_.IsPolyLine()) {
    // The start a polygon closes on.
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    const TPoint s = poly_.Start();
    // Both corners belong to the QRect, so a start at X = 50 gives a dot from 47 to 53, 7 pixels
    // wide.
    p.drawEllipse(QRect(QPoint(s.X - 3, s.Y - 3), QPoint(s.X + 3, s.Y + 3)));
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  const std::vector<TPoint>& v = poly_.Vertices();
  // Joins neighbouring vertices from index 1 on, so a single vertex draws nothing here; the line
  // from the anchor to the pointer is drawn separately below.
  for (std::size_t i = 1; i < v.size(); ++i) p.drawLine(v[i - 1].X, v[i - 1].Y, v[i].X, v[i].Y);
  p.drawLine(poly_.Anchor().X, poly_.Anchor().Y, poly_.BandEnd().X, poly_.BandEnd().Y);
  p.restore();
}

void TPlotForm::AddPointItems() {
  QAction* add = popup_->addAction("Add Point");
  add->setObjectName("AddPoint1");
  QAction* del = popup_->addAction("Delete Point");
  del->setObjectName("DeletePoint1");
  connect(add, &QAction::triggered, this, [this] { AddPoint1Click(); });
  connect(del, &QAction::triggered, this, [this] { Deletepoint1Click(); });
  // The items are enabled afresh each time the popup opens, because the selection and the grabbed
  // point change between openings.
  connect(popup_, &QMenu::aboutToShow, this, [this, add, del] {
    const PlotObjectRec* o = NObjectItemsSelected() == 1 ? GrabbedPolyLine() : nullptr;
    add->setEnabled(o && CanAddPolyLinePoint(*o));
    // A polyline of 3 points may lose one and keep 2; one of 2 points may not, as it would no
    // longer be a line.
    del->setEnabled(o && CanDeletePolyLinePoint(*o) && o->NPts > 2);
  });
}

void TPlotForm::AddPoint1Click() {
  PlotObjectRec* o = GrabbedPolyLine();
  if (!o) return;
  // Only Done changes the document and repaints. Full shows the warning and leaves the flag as it
  // was.
  const PolyPointEdit result = AddPolyLinePoint(*o);
  if (result == PolyPointEdit::Full) ShowAlert(GetMessageText(PolyLinePointLimitWarning), 4, true);
  if (result == PolyPointEdit::Done) {
    DocumentUnchanged = false;
    SInvalidate();
  }
}

void TPlotForm::Deletepoint1Click() {
  PlotObjectRec* o = GrabbedPolyLine();
  if (!o || DeletePolyLinePoint(*o) != PolyPointEdit::Done) return;
  DocumentUnchanged = false;
  SInvalidate();
}
