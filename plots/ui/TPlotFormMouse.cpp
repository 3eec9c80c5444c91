/*
 * Turns mouse and key events on the plot's drawing area into selections, drags, zooms and nudges.
 * Event is the entry: Press picks one drag state by what lies under the point, Move updates the
 * data of that state, and Release clears the state and applies the result, while Paint draws the
 * band, outline or edge line in between. Texts and objects move live in PlotWork, so a backup is
 * held for Cancel; edge, resize and plot moves work on an outline or position until release. The
 * tool bar shares the same drag state but gets its events through the event filter.
 */
#include "plots/ui/TPlotFormMouse.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/UiHost.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "diagram/records/PlotObjects.h"
#include "plots/PlotHitTests.h"
#include "plots/PlotUndo.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "plots/ui/TYesNoChkDlg.h"
#include "reports/records/PrintEngine.h"
#include "uikit/ModalDialogs.h"

// Goes false once the zoom question is answered with yes and its box ticked; a ticked box with
// another answer changes nothing.
Boolean ConfirmZoomPlot = true;

namespace {

TPoint At(const QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  return {p.x(), p.y()};
}

// Milliseconds, never 0 (0 means no arrow move since the last release).
Cardinal TickCount() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return static_cast<Cardinal>(timer.elapsed()) + 1;
}

Boolean Polar() {
  const PlotInfoRec* first = PlotWork.PlotWInfo.FirstPlotInfo;
  return first && first->PlotType == PolarPlot;
}

// A square of ten pixels around the lower right corner: with Right = 400 it spans x from 395 to
// 404.
Boolean InResizeGrip(TPoint p) {
  const SmallRect& c = PlotWork.PlotWInfo.PlotClipRect;
  return p.X >= c.Right - 5 && p.X < c.Right + 5 && p.Y >= c.Bottom - 5 && p.Y < c.Bottom + 5;
}

// For a polar plot the radius is half the width and the circle starts at the top edge, so the
// corners of the clip rectangle count as outside.
Boolean InsidePlot(TPoint p) {
  const SmallRect& c = PlotWork.PlotWInfo.PlotClipRect;
  if (Polar()) {
    const double r = (c.Right - c.Left) / 2.0;
    const double dx = p.X - (c.Left + r), dy = p.Y - (c.Top + r);
    return dx * dx + dy * dy <= r * r;
  }
  return p.X >= c.Left && p.X < c.Right && p.Y >= c.Top && p.Y < c.Bottom;
}

void TakeFullUndo() {
  ClearUndo();
  MakeUndo(UPlotText | UPlotObjects | UPlotPlots);
}

// KeyPress compares UndoType with this same pair of flags to tell whether a run of nudges already
// has its undo; change both together.
void TakeItemsUndo() {
  ClearUndo();
  MakeUndo(UPlotText | UPlotObjects);
}

}  // namespace

TPlotMouse::TPlotMouse(TPlotForm* form, QWidget* view) : QObject(form), form_(form), view_(view) {
  view_->setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is held, and Hover would not get to set
  // the cursor.
  view_->setMouseTracking(true);
  // Keys pressed while the window (not its drawing area) has the focus.
  form_->installEventFilter(this);
  form_->toolBar_->installEventFilter(this);
  for (const char* name : {"ZoomBtn", "MovePlotButton"}) {
    auto* b = form_->toolBar_->findChild<QToolButton*>(name);
    if (!b) continue;
    // Drops the clicked handlers connected so far, so this must run after the form has made its
    // own connections. Being checkable, the buttons then just hold a state, which ZoomDown and
    // MovePlotDown read.
    b->disconnect(SIGNAL(clicked(bool)));
    b->setCheckable(true);
  }
}

TPlotMouse::~TPlotMouse() = default;

// Returning true keeps the event from the watched widget. Events of the drawing area itself do not
// come this way, since no filter is installed on it here.
bool TPlotMouse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return Event(event);
  if (watched == form_->toolBar_ && PlotWork.Lists) return ToolBarEvent(event);
  return QObject::eventFilter(watched, event);
}

void TPlotMouse::SetButton(const char* name, Boolean down) const {
  if (auto* b = form_->toolBar_->findChild<QToolButton*>(name)) b->setChecked(down);
}

Boolean TPlotMouse::ZoomDown() const {
  auto* b = form_->toolBar_->findChild<QToolButton*>("ZoomBtn");
  return b && b->isChecked();
}

Boolean TPlotMouse::MovePlotDown() const {
  auto* b = form_->toolBar_->findChild<QToolButton*>("MovePlotButton");
  return b && b->isChecked();
}

void TPlotMouse::ZoomBtnClick() { SetButton("ZoomBtn", true); }

// The result tells the caller whether the event was used up. Without a loaded plot list nothing is
// handled, so the handlers below may rely on PlotWork.Lists.
Boolean TPlotMouse::Event(QEvent* event) {
  if (!PlotWork.Lists) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: return Press(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return Move(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return Release(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
      // A double click is the double-click handler's; a band gives way to it.
      if (drag_ == Drag::Band) Cancel();
      return false;
    case QEvent::KeyPress: return KeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      // A held key repeats as release and press pairs: only a real release
      // makes the next arrow step small again.
      if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) lastKeyDown_ = 0;
      return false;
    default: return false;
  }
}

// The tool bar is dragged by its frame (its buttons take their own presses);
// it stays within the drawing area's top-left.
Boolean TPlotMouse::ToolBarEvent(QEvent* event) {
  QWidget* bar = form_->toolBar_;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton || drag_ != Drag::None || IsPrinting) return false;
      // A polyline being drawn ends without its last point.
      if (form_->poly_.Active()) form_->CancelPolyLine();
      form_->UnselectAll();
      drag_ = Drag::ToolBar;
      form_->MoveToolBar = true;
      // Screen coordinates are used because the bar moves under the pointer, which would shift
      // positions measured within the bar.
      toolBarDown_ = e->globalPosition().toPoint();
      bar->setCursor(Qt::DragMoveCursor);
      return true;
    }
    case QEvent::MouseMove: {
      if (drag_ != Drag::ToolBar) return false;
      const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // Each move adds the step since the previous one: a bar at x = 10 with the pointer going
      // from 200 to 215 lands at 25.
      const QPoint to = bar->pos() + at - toolBarDown_;
      bar->move(std::max(0, to.x()), std::max(0, to.y()));
      toolBarDown_ = at;
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (drag_ != Drag::ToolBar) return false;
      drag_ = Drag::None;
      form_->MoveToolBar = false;
      bar->unsetCursor();
      // Compared before the new position is stored, so a click that leaves the bar in place does
      // not mark the document as changed.
      if (PlotWork.PlotWInfo.ToolBar_Left != bar->x() || PlotWork.PlotWInfo.ToolBar_Top != bar->y())
        DocumentUnchanged = false;
      PlotWork.PlotWInfo.ToolBar_Left = static_cast<SmallInt>(bar->x());
      PlotWork.PlotWInfo.ToolBar_Top = static_cast<SmallInt>(bar->y());
      form_->MPRFreshen(CurrentPlotNo);
      return true;
    default: return false;
  }
}

// Called before the first move, as the backup must hold the positions that Cancel puts back.
void TPlotMouse::StartItemDrag(Drag d) {
  drag_ = d;
  backup_ = std::make_unique<PlotItemsBackup>(PlotWork);
  savedUnchanged_ = DocumentUnchanged;
}

// The order of tests decides who gets the press: resize grip, text or object, edge, plot move, and
// last the band. While printing, or with a drag under way, a left press is swallowed.
Boolean TPlotMouse::Press(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  if (IsPrinting) return true;
  if (drag_ != Drag::None) return true;
  const TPoint p = At(e);
  const Qt::KeyboardModifiers mods = e->modifiers();
  view_->setFocus(Qt::MouseFocusReason);
  down_ = p;
  SetPlotMirror(PlotWork);
  const SmallRect& clip = PlotWork.PlotWInfo.PlotClipRect;
  outline_ = {clip.Left, clip.Top, clip.Right, clip.Bottom};
  savedUnchanged_ = DocumentUnchanged;

  if (InResizeGrip(p) && !Polar()) {
    form_->lastClickPt_ = QPoint(p.X, p.Y);
    PlotWork.oldRight = clip.Right;
    PlotWork.oldBottom = clip.Bottom;
    form_->UnselectAll();
    // The rectangle from before the drag is kept, because ReleaseResize passes old and new size to
    // ResizePlotRect together.
    oldClip_ = clip;
    TakeFullUndo();
    drag_ = Drag::Resize;
    view_->setCursor(Qt::SizeFDiagCursor);
    return true;
  }

  // Read before PressSelect, which may change the selection. The undo is taken when a selection
  // starts, and later presses that find one keep the earlier undo.
  const Boolean hadFirst = PlotWork.FirstSelected >= 0;
  const Boolean hit = form_->PressSelect(QPoint(p.X, p.Y), mods);
  if (hit && PlotWork.SelectedTextNo >= 0) {
    if (!hadFirst) TakeItemsUndo();
    // If the press leaves no text selected, no drag begins, but the press still counts as used.
    if (NTextItemsSelected() > 0) StartItemDrag(Drag::Texts);
    return true;
  }
  if (hit && PlotHit.SelectedObjectPtr) {
    if (!hadFirst) TakeItemsUndo();
    // A locked object alone does not move: the press draws a band instead.
    if (!(PlotHit.SelectedObjectPtr->Locked && NObjectItemsSelected() == 1)) {
      StartItemDrag(Drag::Objects);
      return true;
    }
  }
  if (!hit) {
    edge_ = EdgeAt(clip, p);
    if (edge_ != NoEdge) {
      // Edges up to RightEdge are dragged sideways and tracked by x, the others by y. Start and
      // current position begin equal, which Release and Paint read as not dragged.
      edgeStart_ = edgeAt_ = edge_ <= RightEdge ? p.X : p.Y;
      drag_ = Drag::Edge;
      view_->setCursor(edge_ <= RightEdge ? Qt::SizeHorCursor : Qt::SizeVerCursor);
      return true;
    }
    if (InsidePlot(p) && (mods.testFlag(Qt::ControlModifier) || MovePlotDown())) {
      form_->UnselectAll();
      TakeFullUndo();
      drag_ = Drag::MovePlot;
      view_->setCursor(Qt::SizeAllCursor);
      return true;
    }
  }
  // A plain click ends up here too, as a band of no size that Release finds too small to use.
  drag_ = Drag::Band;
  bandStart_ = bandEnd_ = p;
  return true;
}

Boolean TPlotMouse::Move(QMouseEvent* e) {
  const TPoint p = At(e);
  if (drag_ == Drag::None) {
    if (!e->buttons()) Hover(p);
    return false;
  }
  // These are steps since the last move event, not since the press, because down_ advances below:
  // x going 100, 103, 107 gives 3 and then 4.
  const Integer dx = p.X - down_.X, dy = p.Y - down_.Y;
  const Boolean shift = e->modifiers().testFlag(Qt::ShiftModifier);
  switch (drag_) {
    case Drag::Texts:
    case Drag::Objects:
      if (dx || dy) {
        DocumentUnchanged = false;
        DragSelection(PlotWork, dx, dy, p, shift);
      }
      break;
    case Drag::Edge: edgeAt_ = edge_ <= RightEdge ? p.X : p.Y; break;
    case Drag::MovePlot:
      outline_ = MovedPlotOutline(outline_, dx, dy, PlotTabControlHeight);
      DocumentUnchanged = false;
      break;
    case Drag::Resize: {
      const PlotRect old = outline_;
      outline_.Right = p.X;
      outline_.Bottom = p.Y;
      // Shift keeps the proportions of the previous outline. Left 100, Right 300, Top 50 and
      // Bottom 150 with the pointer at x = 400 give 100 / 200 * 300 + 50 = 200 for the bottom. An
      // outline of no width is excluded, as it would divide by zero.
      if (shift && old.Right != old.Left)
        outline_.Bottom = static_cast<Integer>(std::lround(static_cast<double>(old.Bottom - old.Top) /
                                                               (old.Right - old.Left) * (p.X - old.Left) +
                                                           old.Top));
      DocumentUnchanged = false;
      break;
    }
    case Drag::Band: bandEnd_ = shift ? ShapedBandPoint(PlotWork, bandStart_, p) : p; break;
    case Drag::None:
    case Drag::ToolBar: break;
  }
  down_ = p;
  form_->RepaintOverlay();
  return true;
}

void TPlotMouse::Hover(TPoint p) {
  if (form_->AddingObject()) return;
  const SmallRect& c = PlotWork.PlotWInfo.PlotClipRect;
  // The grip is tested first because the corner also lies on both edges, whose cursors would
  // otherwise win.
  if (InResizeGrip(p))
    view_->setCursor(Qt::SizeFDiagCursor);
  else if (std::abs(p.X - c.Left) <= 1 || std::abs(p.X - c.Right) <= 1)
    view_->setCursor(Qt::SizeHorCursor);
  else if (std::abs(p.Y - c.Top) <= 1 || std::abs(p.Y - c.Bottom) <= 1)
    view_->setCursor(Qt::SizeVerCursor);
  else if (CalculationInProgress)
    view_->setCursor(Qt::BusyCursor);
  else
    view_->setCursor(Qt::ArrowCursor);
}

Boolean TPlotMouse::Release(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  const Drag drag = drag_;
  // Cleared before the work below, since Zoom can open a dialog and events handled meanwhile must
  // not find a drag still running.
  drag_ = Drag::None;
  // Dropping the backup makes the moved positions final; Cancel can no longer restore them.
  backup_.reset();
  view_->setCursor(Qt::ArrowCursor);
  switch (drag) {
    case Drag::Edge:
      // A click on an edge without a drag keeps the scale. Undo takes the
      // scale back together with the texts and objects that followed it.
      if (edgeAt_ != edgeStart_ && !Polar()) {
        // Taken here and not at the press, so a mere click on an edge leaves the existing undo
        // alone.
        TakeFullUndo();
        if (ApplyEdgeDrag(PlotWork, edge_, edgeAt_)) DocumentUnchanged = false;
      }
      form_->SInvalidate();
      break;
    case Drag::MovePlot: {
      Integer dx = 0, dy = 0;
      if (PlotMoveOffsets(outline_, PlotWork.PlotWInfo.PlotClipRect, dx, dy)) MovePlot(dx, dy);
      form_->SInvalidate();
      break;
    }
    case Drag::Resize: ReleaseResize(e->modifiers().testFlag(Qt::ControlModifier)); break;
    case Drag::Texts:
    case Drag::Objects:
      form_->ReleaseSelect();
      form_->SInvalidate();
      break;
    case Drag::Band: {
      const PlotRect band = BandRect(bandStart_, bandEnd_);
      form_->ReleaseSelect();
      if (BandLargeEnough(band)) {
        // With the tool bar shown a band selects, unless the zoom button is down; with it hidden a
        // band zooms.
        if (form_->ToolBarShown() && !ZoomDown())
          SelectInBand(PlotWork, band);
        else
          Zoom(band);
      }
      form_->SInvalidate();
      break;
    }
    case Drag::None:
    case Drag::ToolBar: break;
  }
  // A release with no drag to finish, such as after Escape, is passed on without a refresh.
  if (drag == Drag::None) return false;
  form_->MPRFreshen(CurrentPlotNo);
  // The move button serves for one drag and then comes up again.
  SetButton("MovePlotButton", false);
  form_->SetCaption(PlotWork.UserCaption.str());
  return true;
}

void TPlotMouse::ReleaseResize(Boolean keepFonts) {
  const SmallRect& c = PlotWork.PlotWInfo.PlotClipRect;
  // A plot keeps some area: a corner dragged past the opposite edges stops.
  const Integer right = std::max<Integer>(outline_.Right, c.Left + 10);
  // With c.Top = 50 and the corner dragged up to 30, the bottom becomes 60.
  const Integer bottom = std::max<Integer>(outline_.Bottom, c.Top + 10);
  ResizePlotRect(PlotWork, oldClip_, right, bottom, keepFonts);
  // Checked after the resize, which can change how far left things reach. A minimum of -12 shifts
  // the plot right by 12.
  if (const Integer left = PlotMinLeft(PlotWork); left < 0) MovePlot(-left, 0);
  form_->SInvalidate();
}

// Resizes without the mouse by filling the fields a drag would have left. The old rectangle must
// be saved before r overwrites it.
void TPlotMouse::doaResize(const SmallRect& r) {
  oldClip_ = PlotWork.PlotWInfo.PlotClipRect;
  PlotWork.PlotWInfo.PlotClipRect = r;
  outline_ = {r.Left, r.Top, r.Right, r.Bottom};
  ReleaseResize(false);
  form_->MPRFreshen(CurrentPlotNo);
}

// The zoom is applied to a duplicate on a new tab, so the source plot keeps its scales. Refusing
// the question or failing to get a copy ends the call with no tab added.
void TPlotMouse::Zoom(const PlotRect& band) {
  // Released before the question, so the button comes up even when the answer is no.
  SetButton("ZoomBtn", false);
  if (!form_->ToolBarShown() && ConfirmZoomPlot && !Polar()) {
    TYesNoChkDlg ask(form_);
    ask.CaptionNo = ZoomDuplicateCaption;
    ask.MessageNo = ZoomDuplicateQuestion;
    ask.CBNo = DoNotAskAgainCaption;
    const Boolean yes = ask.Ask() == mrYes;
    if (!yes) return;
    ConfirmZoomPlot = !ask.Chked;
  }
  const Integer source = CurrentPlotNo;
  MultiplePlotRec* copy = MakeDuplicate(source, true);
  if (!copy) return;
  form_->changing_ = true;
  form_->tabs_->addTab(QString::fromLatin1(copy->UserCaption.str().c_str()));
  form_->changing_ = false;
  form_->SelectTab(form_->TabCount() - 1);
  // ZoomToBand works on whatever PlotWork holds, so the zoom is given up unless selecting the tab
  // really loaded the copy.
  if (PlotWork.Lists != copy) return;
  SetPlotMirror(PlotWork);
  ZoomToBand(PlotWork, band);
  DocumentUnchanged = false;
  form_->MPRFreshen(CurrentPlotNo);
  form_->SInvalidate();
}

void TPlotMouse::Cancel() {
  if (drag_ == Drag::None) return;
  // Only text and object drags have a backup. An edge, resize or plot move has not touched the
  // rectangle yet, so forgetting the drag is enough.
  if (backup_) backup_->Restore(PlotWork);
  backup_.reset();
  // Moves mark the document as changed while dragging, so the flag goes back to its value from the
  // press.
  DocumentUnchanged = savedUnchanged_;
  drag_ = Drag::None;
  view_->setCursor(Qt::ArrowCursor);
  form_->ReleaseSelect();
  form_->RepaintOverlay();
}

Boolean TPlotMouse::KeyPress(QKeyEvent* e) {
  if (IsPrinting) return false;
  const int key = e->key();
  if (key == Qt::Key_Escape) {
    // Escape clears the error and abort state even with no drag, and is then passed on for others
    // to use.
    ErrorNo = 0;
    AbortFlag = false;
    if (drag_ == Drag::None) return false;
    Cancel();
    return true;
  }
  if (key == Qt::Key_Delete) {
    if (drag_ != Drag::None) return true;
    // The action is found by its label, so renaming the menu's "Cut" entry would leave the Delete
    // key without effect.
    for (QAction* a : form_->PopupMenu()->actions())
      if (a->text() == "Cut") a->trigger();
    return true;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return false;
  if (drag_ != Drag::None) return true;
  const Boolean ctrl = e->modifiers().testFlag(Qt::ControlModifier);
  const Integer dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
  const Integer dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
  // With nothing selected, Ctrl and an arrow shift a second axis by one pixel step if that scale
  // exists. Otherwise left and right change the tab, and up and down are used up without effect.
  if (NTextItemsSelected() == 0 && NObjectItemsSelected() == 0) {
    PlotWInfoRec& w = PlotWork.PlotWInfo;
    if (ctrl && dy != 0 && X2ScaleExists()) {
      w.ShiftAxis[0] = static_cast<SmallInt>(w.ShiftAxis[0] + dy);
    } else if (ctrl && dx != 0 && Y2ScaleExists()) {
      w.ShiftAxis[3] = static_cast<SmallInt>(w.ShiftAxis[3] + dx);
    } else {
      if (dx != 0) form_->SelectTab(form_->tabs_->currentIndex() + dx);
      return true;
    }
    DocumentUnchanged = false;
    form_->MPRFreshen(CurrentPlotNo);
    form_->SInvalidate();
    return true;
  }
  DocumentUnchanged = false;
  // Undo takes the selection back to where the first of a run of moves began.
  if (PlotWork.UndoType != (UPlotText | UPlotObjects)) TakeItemsUndo();
  const Cardinal now = TickCount();
  // Gets this press and the previous one, so lastKeyDown_ is updated after the call. The step then
  // scales the direction: Left with a step of 5 moves by -5.
  const Integer step = ArrowKeyStep(now, lastKeyDown_, ctrl);
  NudgeSelection(PlotWork, dx * step, dy * step);
  lastKeyDown_ = now;
  form_->SInvalidate();
  return true;
}

void TPlotMouse::Paint(QPainter& p) const {
  p.save();
  p.setBrush(Qt::NoBrush);
  switch (drag_) {
    case Drag::Band: {
      const PlotRect b = BandRect(bandStart_, bandEnd_);
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      p.drawRect(QRect(QPoint(b.Left, b.Top), QPoint(b.Right, b.Bottom)));
      break;
    }
    case Drag::MovePlot:
    case Drag::Resize: {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      const QRect r(QPoint(outline_.Left, outline_.Top), QPoint(outline_.Right, outline_.Bottom));
      // Width serves for both sides, giving the same circle that InsidePlot tests. The rectangle
      // below is normalized because a corner may be dragged past the opposite edges until release
      // limits it.
      if (Polar())
        p.drawEllipse(QRect(r.topLeft(), QSize(r.width(), r.width())));
      else
        p.drawRect(r.normalized());
      break;
    }
    case Drag::Edge: {
      // No line is drawn until the edge has left its starting position, matching the test in
      // Release.
      if (edgeAt_ == edgeStart_) break;
      const SmallRect& c = PlotWork.PlotWInfo.PlotClipRect;
      p.setPen(QPen(Qt::red, 1));
      if (edge_ <= RightEdge)
        p.drawLine(edgeAt_, c.Top, edgeAt_, c.Bottom);
      else
        p.drawLine(c.Left, edgeAt_, c.Right, edgeAt_);
      break;
    }
    default: break;
  }
  p.restore();
}
