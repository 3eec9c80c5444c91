// Development mode of a diagram window by mouse: selecting, moving and
// sizing by grab points, the rubber band, drawing a new hot area, dragging
// the background picture, double clicks opening the item dialogs, the
// object pop-up (flips, points), zoom, Find, the grid and saving the window
// as a picture. The geometry lives in diagram/DiagramEditing.
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramArrange.h"
#include "diagram/DiagramEditing.h"
#include "diagram/records/DiagramFind.h"
#include "diagram/DiagramQueries.h"
#include "diagram/records/DiagramState.h"
#include "diagram/DiagramStatusText.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramAnimationBar.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "plots/PlotExport.h"
#include "plots/records/PlotRecords.h"
#include "uikit/PrintEngine.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"


namespace {

// Turns mouse events on the viewport into selecting, dragging and drawing, and carries the
// commands of the pop-ups and editing tools. FormMouseDown picks what a press starts and sets one
// of moveText_, moveObject_, moveit_, makeHotArea_ or banding_; FormMouseMove acts on that flag
// and FormMouseUp completes and clears it. Viewport points become diagram points by adding
// ScrollPos, and painting subtracts it again. Changes to existing items are preceded by an undo
// copy, whereas adding a hot area or control drops the copy. Find walks its list of hits from
// window to window.
TPoint FloorPoint(const QPointF& p) {
  return {static_cast<Integer>(std::floor(p.x())), static_cast<Integer>(std::floor(p.y()))};
}

// Opposite grab boxes share a cursor, such as Box1 and Box5 on one diagonal. A polyline shows the
// sizing cursor if one of its points is picked, otherwise the hand that moves the whole figure.
Qt::CursorShape GrabCursor(TDiagramGrab g, const PlotObjectRec* o) {
  switch (g) {
    case TDiagramGrab::Corner1:
    case TDiagramGrab::Corner2: return Qt::SizeAllCursor;
    case TDiagramGrab::Box1:
    case TDiagramGrab::Box5: return Qt::SizeFDiagCursor;
    case TDiagramGrab::Box2:
    case TDiagramGrab::Box6: return Qt::SizeVerCursor;
    case TDiagramGrab::Box3:
    case TDiagramGrab::Box7: return Qt::SizeBDiagCursor;
    case TDiagramGrab::Box4:
    case TDiagramGrab::Box8: return Qt::SizeHorCursor;
    case TDiagramGrab::PolyLinePt: return o && o->SelectedPt > 0 ? Qt::SizeAllCursor : Qt::ClosedHandCursor;
    default: return Qt::ClosedHandCursor;
  }
}

// Sorts two corners given in either order. The corner form of QRect includes both points: (10,20)
// and (4,25) give left 4, top 20, right 10, bottom 25, so the width is 7.
QRect Normal(TPoint a, TPoint b) {
  return QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X), std::max(a.Y, b.Y)));
}

// Gives the zero-based place in TextList, or -1 for an item that is not in it.
Integer IndexOfText(const DiagramTextRec* t) {
  for (std::size_t i = 0; i < DiagramLists.TextList.size(); ++i)
    if (DiagramLists.TextList[i].get() == t) return static_cast<Integer>(i);
  return -1;
}

// The part of a formatted text its editor covers: 5 pixels inside it.
Boolean InsideFormattedText(const PlotObjectRec& o, TPoint p) {
  // A grouped formatted text is left out, so a click inside it is treated as a click on the group.
  if (o.ObjectType != PRTF || o.InGroup != nullptr) return false;
  // The corners may be stored in either order, hence min and max. With left 0 and right 100 the
  // inside runs from 5 to 94; a text 10 or less wide or high has no inside and offers just its
  // edge.
  const SmallRect& r = o.theRect;
  return p.X >= std::min(r.Left, r.Right) + 5 && p.X < std::max(r.Left, r.Right) - 5 &&
         p.Y >= std::min(r.Top, r.Bottom) + 5 && p.Y < std::max(r.Top, r.Bottom) - 5;
}

// The normalised rectangle of an object, one pixel taller when flat.
Boolean ObjectRectHolds(const PlotObjectRec& o, TPoint p) {
  const Integer l = std::min(o.theRect.Left, o.theRect.Right), r = std::max(o.theRect.Left, o.theRect.Right);
  const Integer t = std::min(o.theRect.Top, o.theRect.Bottom);
  Integer b = std::max(o.theRect.Top, o.theRect.Bottom);
  // A horizontal line with top and bottom both 40 is hit at 40 and 41. The width gets no such
  // extension.
  if (b == t) ++b;
  return p.X >= l && p.X <= r && p.Y >= t && p.Y <= b;
}

}  // namespace

// bandRect_ keeps its last value after the drag, so the flags decide whether it still means
// something.
QRect TDiagramForm::BandRect() const { return (banding_ || makeHotArea_) ? bandRect_ : QRect(); }

// ---- pressing ----------------------------------------------------------------------

void TDiagramForm::HitTextItem(DiagramTextRec* t, Qt::KeyboardModifiers mods) {
  // A negative FirstSelected means that no item has been noted as first selected yet.
  if (state_->FirstSelected < 0) {
    state_->FirstSelected = IndexOfText(t);
    state_->FirstSelectedType = PText;
  }
  moveText_ = true;
  state_->SelectedText = t;
  // Ctrl toggles the item. Without it, a press on an item that is already selected leaves the
  // selection alone, so that several items can be dragged together.
  if (mods & Qt::ControlModifier) {
    t->Selected = !t->Selected;
  } else {
    // A plain press on an unselected item replaces the selection; with Shift it is added.
    // UnselectAll is handed the state, so the first-selected fields are filled in again after it.
    if (!t->Selected && !(mods & Qt::ShiftModifier)) {
      UnselectAll(DiagramLists, *state_);
      state_->FirstSelected = IndexOfText(t);
      state_->FirstSelectedType = PText;
      state_->SelectedText = t;
    }
    t->Selected = true;
  }
  SetFirstSelectedText(DiagramLists, *state_);
}

Boolean TDiagramForm::FormMouseDown(QMouseEvent* e) {
  // The next drag has to take its own undo copy.
  madeBackup_ = false;
  if (IsPrinting) return true;
  // A press beside the open editor ends its editing.
  CloseRichEdit();
  if (e->button() == Qt::RightButton) return RightMouseDown(e);
  if (e->button() != Qt::LeftButton) return false;
  // A refused value keeps the input open. The press ends here with the move flags cleared, so the
  // moves that follow drag nothing.
  if (!UnloadHide()) {
    moveText_ = moveObject_ = moveit_ = false;
    return true;
  }
  const Qt::KeyboardModifiers mods = e->modifiers();
  const Boolean ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  const TPoint s = ScrollPos();
  // Fractions are floored before scrolling is added: x 30.6 on the viewport with a scroll of 200
  // is 230 in the diagram.
  const TPoint at{FloorPoint(e->position()).X + s.X, FloorPoint(e->position()).Y + s.Y};
  pressAt_ = down_ = at;
  // The events' own times, so that a queued press and move are measured apart
  // as the user made them.
  pressTick_ = static_cast<Cardinal>(e->timestamp());
  // The flags start cleared, and each branch below sets at most one of them, which the move and
  // release handlers rely on.
  moveText_ = moveObject_ = moveit_ = makeHotArea_ = banding_ = false;
  grab_ = TDiagramGrab::None;
  const Integer hot = InHotArea(DiagramLists, DiagramWindowNo, at, ctrl && shift);

  // The order of the branches is the priority: a text item wins even over Ctrl+Shift, which
  // otherwise starts a new hot area. Existing hot areas come next, then transparent buttons,
  // objects, and last the background picture or a rubber band. A press taken by a transparent
  // button needs nothing more here.
  if (DiagramTextRec* t = TextItemAt(at)) {
    HitTextItem(t, mods);
    // A grouped item takes its group along.
    if (t->inGroup != nullptr) SelectGroup(OutermostGroup(t->inGroup));
    view_->viewport()->setCursor(Qt::ClosedHandCursor);
  } else if (ctrl && shift) {
    makeHotArea_ = true;
    bandRect_ = QRect(QPoint(at.X, at.Y), QSize(0, 0));
  } else if (hot > 0) {
    // InHotArea counts entries from 1, so entry 1 is element 0 of the list; zero or less means no
    // hot area.
    const HotAreaRec* h = DiagramLists.HotAreaList[static_cast<std::size_t>(hot - 1)].get();
    if (TDiagramForm* child = h ? DiagramChildForm(h->WindowNo) : nullptr) {
      if (TWindowHost* host = WindowHost()) host->ShowChildOnTop(child);
      else child->Show();
    }
  } else if (controls_->PressTransparentButtonsAt(at)) {
  } else if (const TObjectHit hit = DiagramOnObject(DiagramLists, *state_, at, true, shift, false); hit.Index >= 0) {
    if (state_->FirstSelected < 0) {
      state_->FirstSelected = hit.Index;
      state_->FirstSelectedType = PObject;
    }
    // Selecting the group's members along with it lets the whole group move as one.
    if (hit.Object->ObjectType == PGroup) SelectGroup(hit.Object);
    if (ctrl) hit.Object->Selected = !hit.Object->Selected;
    else hit.Object->Selected = true;
    // Ctrl may just have deselected the last object. The first-selected marks are then reset and
    // no drag begins.
    if (NObjectItemsSelected(DiagramLists, *state_) == 0) {
      state_->FirstSelected = -1;
      state_->FirstSelectedType = pNone;
    } else {
      state_->SelectedObjectPtr = hit.Object;
      moveObject_ = true;
      grab_ = hit.Grab;
      view_->viewport()->setCursor(GrabCursor(hit.Grab, hit.Member));
    }
  } else {
    UnselectAll(DiagramLists, *state_);
    // A press on empty space drags the background picture if it lies there. Shift skips that, so a
    // rubber band can also be started over the picture.
    const QRect picture = BackgroundPictureRect(DiagramLists, DiagramWindowNo);
    if (!shift && !picture.isEmpty() && picture.contains(at.X, at.Y)) {
      moveit_ = true;
      diagRect_ = picture;
    } else {
      banding_ = true;
      bandRect_ = QRect(QPoint(at.X, at.Y), QSize(0, 0));
    }
  }
  // With the mouse grabbed, moves and the release still arrive when the pointer leaves the
  // viewport. FormMouseUp gives the grab back.
  if (moveText_ || moveObject_ || moveit_ || makeHotArea_ || banding_) view_->viewport()->grabMouse();
  UpdateToolbarButtons();
  view_->viewport()->update();
  return true;
}

// ---- moving --------------------------------------------------------------------------

Boolean TDiagramForm::FormMouseMove(QMouseEvent* e) {
  if (IsPrinting) return false;
  const TPoint s = ScrollPos();
  const TPoint at{FloorPoint(e->position()).X + s.X, FloorPoint(e->position()).Y + s.Y};
  const Boolean shift = e->modifiers() & Qt::ShiftModifier;
  SetStatusPanel(0, CursorStatusText(at.X, at.Y));
  if (makeHotArea_ || banding_) {
    if (makeHotArea_) SetStatusPanel(2, CreatingChildWindowText);
    // The band is rebuilt from the press point each time, so it may be drawn towards any side.
    bandRect_ = Normal(pressAt_, at);
    view_->viewport()->update();
    return true;
  }
  if (moveText_ || moveObject_) {
    // A press may wobble for a quarter second without moving anything.
    if (!DragMayMove(pressTick_, static_cast<Cardinal>(e->timestamp()))) return true;
    SetStatusPanel(2, MovingSelectedItemsText);
    // Nothing has moved since the last step, so neither an undo copy nor a repaint is needed.
    if (at == down_) return true;
    // The copy is taken once, at the first real step. A plain click thus leaves the earlier undo
    // copy alone, and one Undo takes back the whole drag.
    if (!madeBackup_) {
      MakeBackupHere();
      madeBackup_ = true;
    }
    // The offset is the step since the last event, not since the press. After a press at 100,
    // moves to 104 and 109 pass 4 and then 5. Setting down_ afterwards is what keeps the steps
    // from adding up twice.
    DragSelection(DiagramLists, *state_, grab_, at, at.X - down_.X, at.Y - down_.Y, shift);
    down_ = at;
    DocumentUnchanged = false;
    MinMax();
    view_->viewport()->update();
    return true;
  }
  if (moveit_) {
    SetStatusPanel(2, MovingPictureText);
    // Just the outline follows the pointer here. The picture itself moves once, on release, by the
    // whole distance from pressAt_.
    diagRect_.translate(at.X - down_.X, at.Y - down_.Y);
    down_ = at;
    HideEdit();
    view_->viewport()->setCursor((e->modifiers() & Qt::ControlModifier) ? Qt::ClosedHandCursor : Qt::SizeAllCursor);
    view_->viewport()->update();
    return true;
  }
  // What lies under the pointer is described while neither the left nor the right button is held.
  if (!(e->buttons() & (Qt::LeftButton | Qt::RightButton))) DescribePointer(at);
  return false;
}

void TDiagramForm::DescribePointer(TPoint at) {
  QWidget* canvas = view_->viewport();
  // A hot area takes precedence over the items in it. Its hand cursor appears in run mode too, but
  // its status text is limited to development mode.
  const Integer hot = InHotArea(DiagramLists, DiagramWindowNo, at, false);
  if (hot > 0) {
    canvas->setCursor(Qt::PointingHandCursor);
    if (const HotAreaRec* h = DiagramLists.HotAreaList[static_cast<std::size_t>(hot - 1)].get(); h && !runMode_)
      SetStatusPanel(2, HotAreaStatusText(*h));
    return;
  }
  canvas->unsetCursor();
  if (runMode_) return;
  const DiagramPaintContext ctx = PaintContext();
  for (const auto& t : DiagramLists.TextList) {
    if (!t || t->WindowNo != DiagramWindowNo || !TextItemBounds(*t, ctx).contains(at.X, at.Y)) continue;
    SetStatusPanel(2, TextItemStatusText(*t));
    return;
  }
  const TObjectHit hit = DiagramOnObject(DiagramLists, *state_, at, false, false, false, true);
  // An empty text clears the panel when the pointer is over nothing.
  SetStatusPanel(2, hit.Index >= 0 ? ObjectStatusText(*hit.Object) : std::string());
}

// ---- releasing --------------------------------------------------------------------------

Boolean TDiagramForm::FormMouseUp(QMouseEvent* e) {
  QWidget* canvas = view_->viewport();
  // While a drawing tool is active the grab is left in place, since the tool has its own gesture
  // running.
  if (QWidget::mouseGrabber() == canvas && tool_ == DiagramTool::None) canvas->releaseMouse();
  canvas->unsetCursor();
  // Noted before the flags are cleared; the result tells the caller whether this release ended a
  // drag or band.
  const Boolean any = moveText_ || moveObject_ || moveit_ || makeHotArea_ || banding_;
  if (makeHotArea_) {
    EndHotArea();
  } else if (moveit_) {
    moveit_ = false;
    const TPoint s = ScrollPos();
    const TPoint at{FloorPoint(e->position()).X + s.X, FloorPoint(e->position()).Y + s.Y};
    // Releasing at the press point moves nothing and leaves the earlier undo copy in place.
    if (!(at == pressAt_)) {
      MakeBackupHere();
      // Passes the full distance of the drag. From a press at 100 to a release at 130 that is 30,
      // however many moves lay between.
      MoveBackground(DiagramLists, *state_, at.X - pressAt_.X, at.Y - pressAt_.Y, e->modifiers() & Qt::ControlModifier);
      MinMax();
    }
  } else if (banding_) {
    banding_ = false;
    const DiagramPaintContext ctx = PaintContext();
    // Text items are measured as drawn.
    SelectInBand(DiagramLists, *state_, TRect{bandRect_.left(), bandRect_.top(), bandRect_.right(), bandRect_.bottom()},
                 [&](const DiagramTextRec& t) {
                   const QRect r = TextItemBounds(t, ctx);
                   return TRect{r.left(), r.top(), r.right(), r.bottom()};
                 });
    // The selection was changed directly in the lists, so the state is brought along with a new
    // count.
    NObjectItemsSelected(DiagramLists, *state_);
  }
  moveText_ = moveObject_ = makeHotArea_ = false;
  grab_ = TDiagramGrab::None;
  UpdateToolbarButtons();
  canvas->update();
  return any;
}

void TDiagramForm::EndHotArea() {
  // Cleared before the questions below, so the red outline disappears from the diagram while they
  // are open. Nothing is added until the size, the overlaps and the name have passed.
  makeHotArea_ = false;
  // QRect's right and bottom are the last pixels covered, which here are the pointer's own
  // position. After a press at 50 without a move the width is 0, giving left 50 and right 49.
  const TRect drawn{bandRect_.left(), bandRect_.top(), bandRect_.right(), bandRect_.bottom()};
  view_->viewport()->update();
  if (!HotAreaBigEnough(drawn)) return;
  // Asks once for each overlapped area, and an answer other than Yes gives up the new one. Entries
  // count from 1.
  for (Integer entry : OverlappedHotAreas(DiagramLists, DiagramWindowNo, drawn)) {
    const HotAreaRec* h = DiagramLists.HotAreaList[static_cast<std::size_t>(entry - 1)].get();
    if (ShowAlert(MessageTextWith(HotAreaOverlapQuestion, {h->Name.str()}), 9, true) != mrYes) return;
  }
  // The document stores the name: one it cannot hold is refused by its
  // character and asked for again, what was typed kept.
  QString typed;
  std::string name;
  do {
    if (!ModalDialogs().InputText(this, QStringFromCp1252(GetMessageText(HotAreaNamePrompt)), "Name: ", typed)) return;
  } while (!StorableTypedText(typed, "The name", name));
  // The undo copy dates from before the new hot area, so it is dropped rather than restored over
  // it later.
  DisposeBackup(DiagramBackup);
  HotAreaRec* h = AddHotArea(DiagramLists, DiagramWindowNo, name, drawn);
  if (h == nullptr) return;
  DocumentUnchanged = false;
  // The window is made at once and titled with the stored name, so the user can start filling it.
  if (TDiagramForm* child = DiagramChildForm(h->WindowNo)) {
    child->setWindowTitle(QStringFromCp1252(h->Name.str()));
    child->Show();
  }
  view_->viewport()->update();
}

// ---- the right button --------------------------------------------------------------------

PlotObjectRec* TDiagramForm::SelectedPolyLine() const {
  // With several selected polylines in this window, the first in list order is taken.
  for (const auto& o : DiagramLists.ObjectList)
    if (o && o->WindowNo == DiagramWindowNo && o->Selected && o->ObjectType == PPolyLine) return o.get();
  return nullptr;
}

Boolean TDiagramForm::RightMouseDown(QMouseEvent* e) {
  const TPoint s = ScrollPos();
  const TPoint at{FloorPoint(e->position()).X + s.X, FloorPoint(e->position()).Y + s.Y};
  const Boolean shift = e->modifiers() & Qt::ShiftModifier;
  TObjectHit hit;
  DiagramTextRec* text = TextItemAt(at);
  if (text != nullptr && text->inGroup != nullptr) {
    // The group of a text item is selected before the count below, so its members take part in it.
    SelectGroup(OutermostGroup(text->inGroup));
  } else if (text == nullptr) {
    hit = DiagramOnObject(DiagramLists, *state_, at, true, shift, false);
  }
  moveText_ = moveObject_ = false;
  // In run mode a right press is swallowed without a pop-up.
  if (runMode_) return true;
  const Integer nSelected = NObjectItemsSelected(DiagramLists, *state_) + NTextSelected(DiagramLists, *state_);
  const QPoint global = e->globalPosition().toPoint();
  // With at most one item selected, the item under the pointer decides the menu. With two or more,
  // the group menu below appears wherever the press fell.
  if (nSelected <= 1 && (text != nullptr || hit.Index >= 0)) {
    // Inside a formatted text its own pop-up formats the text there.
    if (text == nullptr && InsideFormattedText(*hit.Object, at)) {
      // The editor takes its caret position in viewport coordinates, so the scroll position is not
      // added here.
      EditRichText(*hit.Object, e->position().toPoint());
      ShowRichEdPopup(global);
      return true;
    }
    if (text != nullptr) {
      // An unselected text item replaces the selection, so that the menu's commands act on the
      // item that was pressed.
      if (!text->Selected) {
        UnselectAll(DiagramLists, *state_);
        text->Selected = true;
      }
      view_->viewport()->update();
      ShowObjectPopUp(global, false, hit);
      return true;
    }
    // A group gets the shorter group menu, and its members are selected with it.
    Boolean group = hit.Object->ObjectType == PGroup;
    if (group) SelectGroup(hit.Object);
    hit.Object->Selected = true;
    state_->SelectedObjectPtr = hit.Object;
    if (state_->FirstSelected < 0) {
      state_->FirstSelected = hit.Index;
      state_->FirstSelectedType = PObject;
    }
    view_->viewport()->update();
    ShowObjectPopUp(global, group, hit);
    return true;
  }
  // Buttons, check boxes and radio groups are counted apart from the drawn items, so a selection
  // made up of them alone reaches the group menu through this test.
  if (nSelected > 0 || NButtonsSelected(DiagramLists, DiagramWindowNo) + NCheckBoxesSelected(DiagramLists, DiagramWindowNo) +
                               NRadioGroupsSelected(DiagramLists, DiagramWindowNo) >
                           0) {
    ShowObjectPopUp(global, true, hit);
    return true;
  }
  // Nothing selected: as a double click on empty space.
  FormDblClick(at, e->modifiers(), true);
  return true;
}

// Builds one of two menus: the group menu with Group, Ungroup and Delete, or the item menu with
// drawing order, flips, rotation and points. Commands that do not fit the item stay listed but
// disabled. For a text item the hit is empty, which leaves the picture and point commands
// disabled.
void TDiagramForm::ShowObjectPopUp(const QPoint& globalPos, Boolean groupPopup, const TObjectHit& hit) {
  QMenu menu(this);
  menu.setObjectName(groupPopup ? "aPopup2" : "aPopUp1");
  auto order = [this](ZOrderMove move) {
    MakeBackupHere();
    if (MoveInDrawingOrder(DiagramLists, DiagramWindowNo, move)) DocumentUnchanged = false;
    view_->viewport()->update();
  };
  const TToolbarEnables e = ToolbarButtonStates(DiagramLists, DiagramWindowNo);
  if (groupPopup) {
    menu.addAction("Group", this, [this] { GroupBtnClick(); })->setEnabled(e.Group && !IsInGroup(DiagramLists, DiagramWindowNo));
    menu.addAction("Ungroup", this, [this] { UnGroupBtnClick(); })->setEnabled(e.Ungroup);
    menu.addSeparator();
    menu.addAction("Delete", this, [this] { DeleteSelection(); })->setEnabled(AnySelected());
    menu.exec(globalPos);
    return;
  }
  // Inside a group the member under the pointer, not the group, decides which commands are
  // enabled.
  const PlotObjectRec* o = hit.Member ? hit.Member : hit.Object;
  // Flipping and rotating need a picture stored in the object itself; a PMeta tied to a plot
  // window through DiagPlotWindowNo does not qualify.
  const Boolean picture = o && o->ObjectType == PMeta && o->DiagPlotWindowNo == 0 && !o->Picture.empty();
  // SelectedPt counts from 1, and 0 means that no point is picked. Points of a grouped polyline
  // cannot be edited.
  const Boolean point = o && o->ObjectType == PPolyLine && o->SelectedPt > 0 && o->InGroup == nullptr;
  menu.addAction("Move Forward", this, [order] { order(ZOrderMove::Forward); });
  menu.addAction("Move to Front", this, [order] { order(ZOrderMove::ToFront); });
  menu.addAction("Move Backward", this, [order] { order(ZOrderMove::Backward); });
  menu.addAction("Move to Back", this, [order] { order(ZOrderMove::ToBack); });
  menu.addSeparator();
  QAction* flipH = menu.addAction("Flip Horizontal", this, [this] { FlipHorizontal1Click(); });
  flipH->setObjectName("FlipHorizontal1");
  flipH->setCheckable(true);
  flipH->setEnabled(picture);
  // The test of picture comes first, so a null object is not read. The check mark shows the
  // current state of the flip.
  flipH->setChecked(picture && o->FlipHoriz);
  QAction* flipV = menu.addAction("Flip Vertical", this, [this] { FlipVertical1Click(); });
  flipV->setObjectName("FlipVertical1");
  flipV->setCheckable(true);
  flipV->setEnabled(picture);
  flipV->setChecked(picture && o->FlipVert);
  menu.addAction("Rotate", this, [this] { Rotate1Click(); })->setEnabled(picture);
  menu.addAction("Ungroup", this, [this] { UnGroupBtnClick(); })->setEnabled(o && o->ObjectType == PMeta && o->HasGroupList);
  menu.addSeparator();
  QAction* add = menu.addAction("Add Point", this, [this] { AddPoint1Click(); });
  add->setObjectName("AddPoint1");
  add->setEnabled(point);
  QAction* del = menu.addAction("Delete Point", this, [this] { Deletepoint1Click(); });
  del->setObjectName("Deletepoint1");
  // At least two points must remain: a polyline of three may lose one, a polyline of two may not.
  del->setEnabled(point && o->NPts > 2);
  menu.addSeparator();
  menu.addAction("Delete", this, [this] { DeleteSelection(); })->setEnabled(AnySelected());
  menu.exec(globalPos);
}

// ---- double click ----------------------------------------------------------------------------

void TDiagramForm::FormDblClick(TPoint at, Qt::KeyboardModifiers mods, Boolean rightClick) {
  // The numbered steps below are tried in order, and the first that applies opens its dialog and
  // returns.
  if (runMode_ || IsPrinting) return;
  // The press that led here may have started a drag; it is cancelled so that moves during or after
  // the dialog do not pull items along.
  moveText_ = moveObject_ = moveit_ = banding_ = makeHotArea_ = false;
  const Boolean hotAreaMode = (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier);
  const Integer w = DiagramWindowNo;
  // Common ending of the dialog branches. A dialog may have deleted items, so the view's pointers
  // are dropped before anything else touches the selection. IsDblClick is set for real double
  // clicks, not for a right press passed on as one.
  auto finish = [&] {
    if (!rightClick) state_->IsDblClick = true;
    ForgetViewItems(*state_);
    UnselectAll(DiagramLists, *state_);
    UpdateToolbarButtons();
    MinMax();
    InvalidateAllWindows();
  };
  // 1. A group under the point.
  const TObjectHit found = DiagramOnObject(DiagramLists, *state_, at, false, false, true);
  PlotObjectRec* group = nullptr;
  // Rectangles of members can overlap. A rectangle that holds the point therefore counts only if
  // its object is selected or is the member the hit test found.
  for (const auto& o : DiagramLists.ObjectList)
    if (o && o->WindowNo == w && o->InGroup && ObjectRectHolds(*o, at) && (o->Selected || o.get() == found.Member)) {
      group = OutermostGroup(o->InGroup);
      break;
    }
  if (group == nullptr) {
    const DiagramPaintContext ctx = PaintContext();
    for (const auto& t : DiagramLists.TextList)
      if (t && t->WindowNo == w && t->inGroup && TextItemBounds(*t, ctx).contains(at.X, at.Y)) {
        group = OutermostGroup(t->inGroup);
        break;
      }
  }
  if (group != nullptr) {
    // A group comes before the hot-area test, so it opens its dialog even with Ctrl+Shift held.
    EditDiagramGroup(*this, *group);
    return finish();
  }
  // 2. A text item, else an object with its dialog.
  if (!hotAreaMode) {
    if (DiagramTextRec* t = TextItemAt(at)) {
      state_->SelectedText = t;
      t->Selected = true;
      EditDiagramTextItem(*this, t);
      return finish();
    }
    for (const auto& o : DiagramLists.ObjectList) {
      if (!o || o->WindowNo != w || !ObjectRectHolds(*o, at) || !(o->Selected || o.get() == found.Member)) continue;
      // Other kinds, groups among them, have no dialog in this step and are passed over.
      if (o->ObjectType != PLine && o->ObjectType != PBox && o->ObjectType != PCircle && o->ObjectType != PMeta &&
          o->ObjectType != PRTF && o->ObjectType != PPolyLine)
        continue;
      // Inside a formatted text: its text is edited there; its edge opens its dialog.
      if (InsideFormattedText(*o, at)) {
        if (!rightClick) state_->IsDblClick = true;
        const TPoint s = ScrollPos();
        EditRichText(*o, QPoint(at.X - s.X, at.Y - s.Y));
        // Leaves without finish, which would clear the selection and the view's pointers while the
        // editor has just been opened on this object.
        return;
      }
      // The dialog should work on this one object, so a wider selection is reduced to it first.
      UnselectAll(DiagramLists, *state_);
      o->Selected = true;
      state_->SelectedObjectPtr = o.get();
      state_->FirstSelectedType = PObject;
      EditDiagramObject(*this, *o);
      return finish();
    }
  }
  // 3. A hot area in hot-area mode.
  if (hotAreaMode) {
    if (const Integer entry = InHotArea(DiagramLists, w, at, true); entry > 0) {
      EditHotArea(*this, entry);
      return finish();
    }
  }
  // 4. Empty space.
  if (NTextSelected(DiagramLists, *state_) > 0) {
    SetFirstSelectedText(DiagramLists, *state_);
    EditDiagramTextItem(*this, state_->FirstSelectedText);
    return finish();
  }
  // A child window offers its hot area's properties as well as the zoom. The main window has no
  // hot area of its own and goes straight to the zoom dialog.
  if (w > 0) {
    QMenu menu(this);
    menu.setObjectName("aPopup3");
    menu.addAction("Properties", this, [this] {
      // The owner of this window is the hot area that carries its number. Entries count from 1, so
      // the element at index 2 is passed as entry 3.
      for (std::size_t i = 0; i < DiagramLists.HotAreaList.size(); ++i)
        if (DiagramLists.HotAreaList[i] && DiagramLists.HotAreaList[i]->WindowNo == DiagramWindowNo) {
          EditHotArea(*this, static_cast<Integer>(i) + 1);
          break;
        }
      state_->IsDblClick = true;
    });
    menu.addAction("Resize window", this, [this] { Resizewindow1Click(); });
    const TPoint s = ScrollPos();
    menu.exec(view_->viewport()->mapToGlobal(QPoint(at.X - s.X, at.Y - s.Y)));
    return;
  }
  Resizewindow1Click();
}

// ---- zoom ---------------------------------------------------------------------------------------

void TDiagramForm::ZoomWindow(Extended scaleFactor, Boolean ctrl) {
  MakeBackupHere();
  // Scrolled back to the start, so that the extent is measured and the items are scaled from the
  // diagram's origin.
  view_->horizontalScrollBar()->setValue(0);
  view_->verticalScrollBar()->setValue(0);
  DiagramPaintContext ctx = PaintContext();
  ctx.DiagramOrigin = {0, 0};
  const QRect extent = DiagramExtent(DiagramLists, ctx);
  // QRect's right edge is the last pixel inside, while the state keeps the first one outside. An
  // extent from 0 with width 400 has right() 399 and is stored as 400.
  state_->MinMax = extent.isValid() ? TRect{extent.left(), extent.top(), extent.right() + 1, extent.bottom() + 1} : TRect{};
  Extended f = scaleFactor;
  // A negative factor asks for the one that fits the measured extent into the client area. If none
  // above zero comes out, nothing is scaled.
  if (f < 0) {
    f = FitZoomFactor(state_->MinMax, ClientSize().width(), ClientSize().height());
    if (f <= 0) return;
  }
  if (!ZoomWindowItems(DiagramLists, *state_, f, ctrl)) return;
  MinMax();
  InvalidateAllWindows();
}

void TDiagramForm::Resizewindow1Click() {
  Integer factor = 100;
  if (!ChooseDiagramZoom(this, factor)) return;
  // The dialog works in percent: 150 becomes a factor of 1.5, and 100 leaves the size as it is.
  ZoomWindow(static_cast<Extended>(factor) / 100);
}

// ---- pop-up commands -------------------------------------------------------------------------------

void TDiagramForm::FlipHorizontal1Click() {
  MakeBackupHere();
  // The flip acts on the selected items of this window; the viewport is repainted if something was
  // flipped.
  if (FlipSelected(DiagramLists, DiagramWindowNo, true)) view_->viewport()->update();
}

void TDiagramForm::FlipVertical1Click() {
  MakeBackupHere();
  if (FlipSelected(DiagramLists, DiagramWindowNo, false)) view_->viewport()->update();
}

void TDiagramForm::AddPoint1Click() {
  PlotObjectRec* o = SelectedPolyLine();
  if (o == nullptr || o->SelectedPt < 1) return;
  MakeBackupHere();
  // Looked up afresh after the backup, so the edit does not rely on a pointer obtained before it.
  o = SelectedPolyLine();
  // A result other than Done needs no new scroll ranges and no repaint.
  if (o != nullptr && AddPointAtSelected(*o) == TPointEdit::Done) {
    MinMax();
    view_->viewport()->update();
  }
}

void TDiagramForm::Deletepoint1Click() {
  PlotObjectRec* o = SelectedPolyLine();
  if (o == nullptr || o->SelectedPt < 1) return;
  MakeBackupHere();
  o = SelectedPolyLine();
  // The menu already guards the last two points; the result is tested here as well, so a refused
  // deletion changes nothing on screen.
  if (o != nullptr && DeleteSelectedPoint(*o) == TPointEdit::Done) {
    MinMax();
    view_->viewport()->update();
  }
}

// ---- saving the window as a picture ---------------------------------------------------------------

Boolean TDiagramForm::SaveWindowPicture(const std::string& fileName) {
  const TPictureFileKind kind = PictureFileKindOf(fileName);
  if (kind == TPictureFileKind::None) return false;
  DiagramPaintContext ctx = PaintContext();
  // The bitmap kinds, JPEG and BMP, are written by MakeJPG from the window's paint context. What
  // follows is for SVG.
  if (kind != TPictureFileKind::Svg) return MakeJPG(fileName, 90, DiagramLists, ctx, ActiveFormatInfo.CopyPlotInColor, false).Done;
  // The extent is measured with the origin at zero, so that it comes out in plain diagram
  // coordinates whatever the scroll position.
  ctx.DiagramOrigin = {0, 0};
  const QRect extent = DiagramExtent(DiagramLists, ctx);
  // A diagram without items has no valid extent, and no file is written.
  if (!extent.isValid()) return false;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  // Ten extra pixels with the origin moved by 5 leave a margin of 5 on each side. An extent from
  // 40 with width 200 gives a picture 210 wide with origin 35, so its items run from 5 to 205.
  svg.setSize(extent.size() + QSize(10, 10));
  svg.setViewBox(QRect(QPoint(0, 0), extent.size() + QSize(10, 10)));
  svg.setTitle(windowTitle());
  ctx.DiagramOrigin = QPointF(extent.left() - 5, extent.top() - 5);
  ctx.DeviceOrigin = {0, 0};
  // The file shows the diagram itself: no selection marks, and the controls drawn as pictures
  // because an SVG cannot hold widgets.
  ctx.SelectionMarks = false;
  ctx.ControlsAsPictures = true;
  ctx.RasterTarget = false;
  ctx.ToClip = true;
  {
    QPainter painter(&svg);
    ::PaintDiagram(painter, DiagramLists, ctx);
  }
  // Read after the inner block, because QSvgGenerator writes its document out when the painter
  // ends. Inside the block the buffer would still be incomplete.
  const QByteArray bytes = buffer.data();
  return WriteExportFile(fileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void TDiagramForm::SaveasJPG() {
  const QString chosen = ModalDialogs().SaveFileName(this, "Save Diagram Window", QString(), QString(),
                                                     "JPEG (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|SVG (*.svg)|*.svg", "jpg", 1);
  if (chosen.isEmpty()) return;
  SaveWindowPicture(NameFromQString(chosen));
}

// ---- tool buttons ---------------------------------------------------------------------------------

void TDiagramForm::DrawGridBClick() {
  DiagramWindowSettings* s = WindowSettings();
  QToolButton* b = ToolButton("DrawGridB");
  if (s == nullptr) return;
  // The click has already toggled the checkable button, so its state is simply copied. Without a
  // button the setting itself is turned over.
  s->DrawGrid = b ? b->isChecked() : !s->DrawGrid;
  if (s->DrawGrid) {
    // A spacing of 0 counts as not set yet and becomes 24, while a spacing already chosen is kept.
    // The grid dialog opens when the grid is switched on, not when it is switched off.
    if (s->GridSpacingX == 0) s->GridSpacingX = 24, s->DiagramGridColorNo = 9;
    if (s->GridSpacingY == 0) s->GridSpacingY = 24;
    EditDiagramGrid(*this);
  }
  DocumentUnchanged = false;
  view_->viewport()->update();
}

std::function<Boolean(TDiagramForm&, DiagramTextRec*)> AddDiagramTextCommand;

void TDiagramForm::TextButtonClick() {
  // Brings FirstSelectedText up to date before it is read below.
  SetFirstSelectedText(DiagramLists, *state_);
  QToolButton* b = ToolButton("TextButton");
  // The button is drawn pressed for as long as the modal dialog is open.
  if (b) b->setDown(true);
  // A null item asks for a new text item instead of editing an existing one.
  DiagramTextRec* item = NTextSelected(DiagramLists, *state_) > 0 ? state_->FirstSelectedText : nullptr;
  if (AddDiagramTextCommand) AddDiagramTextCommand(*this, item);
  else EditDiagramTextItem(*this, item);
  if (b) b->setDown(false);
  UpdateToolbarButtons();
  MinMax();
  InvalidateAllWindows();
}

// ---- painting the band ----------------------------------------------------------------------------

void TDiagramForm::PaintEditing(QPainter& p) {
  // Both outlines are kept in diagram coordinates, so the scroll position is taken off to place
  // them on the viewport.
  const TPoint s = ScrollPos();
  if (banding_ || makeHotArea_) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Red marks a new hot area, black a selection band.
    p.setPen(QPen(makeHotArea_ ? Qt::red : Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bandRect_.translated(-s.X, -s.Y));
    p.restore();
  }
  if (moveit_) {
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(diagRect_.translated(-s.X, -s.Y));
    p.restore();
  }
}

// ---- Find ----------------------------------------------------------------------------------------------

void DiagramFind(const std::string& presetName) {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return;
  std::string name = presetName;
  if (name.empty()) {
    QString typed;
    if (!ModalDialogs().InputText(main, "Find Variables", "Enter the name of the variable that you wish to locate", typed))
      return;
    // Surrounding blanks are removed, so an entry of blanks alone ends the search without a
    // message or sound.
    name = TrimText(Cp1252FromQString(typed));
  }
  if (name.empty()) return;
  // The old hits go before the new name is looked up. After a name that is not found, Find Next
  // then has nothing left to show.
  ClearDiagramFind();
  // Raising the name to upper case makes the search ignore the case typed, at least for ASCII
  // letters.
  const std::string upper = AsciiUpperText(name);
  const Integer varNo = FindVariable(upper);
  // An unknown variable is answered with a sound instead of a message.
  if (varNo <= 0) {
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    return;
  }
  if (FindDiagramVariable(DiagramLists, DiagramFindList, varNo, upper) > 0) DiagramFindNext();
}

void DiagramFindNext() {
  TDiagramFind& find = DiagramFindList;
  if (find.List.empty()) return;
  // The window is made ready first: a switch of its mode clears selections.
  const std::size_t next = static_cast<std::size_t>(find.Index) < find.List.size() ? std::size_t(find.Index) : 0;
  // An index past the end wraps to the start: with three hits and Index 3, the first hit comes
  // next.
  const Integer windowNo = find.List[next].WindowNo;
  TDiagramForm* form = windowNo > 0 ? DiagramChildForm(windowNo) : MainDiagramForm();
  // If the child window cannot be had, the main window is shown in its place.
  if (form == nullptr) form = MainDiagramForm();
  if (form == nullptr) return;
  if (windowNo > 0 && form->RunMode()) form->SetRunMode(false);
  if (TWindowHost* host = WindowHost()) host->ShowChildOnTop(form);
  else form->Show();
  // Selections in the other windows are cleared too, so that the item found next stands out as the
  // one selected.
  for (TDiagramForm* f : DiagramForms()) UnselectAll(DiagramLists, f->State());
  FindNextDiagramItem(DiagramLists, find);
  TDiagramForm::InvalidateAllWindows();
}

// ---- the tools that add buttons ---------------------------------------------------------------------

TPlotButton* TDiagramForm::NewButtonByDialog(TButtonType type, const std::string& caption, Integer width,
                                             Integer height) {
  if (runMode_ || IsPrinting) return nullptr;
  // The dialog is supplied from outside. Without it nothing is created, and the user is told so.
  if (!HasDiagramNewButtonSetup()) {
    ReportNotAvailableYet("The button dialog");
    return nullptr;
  }
  auto made = std::make_unique<TPlotButton>();
  made->ButtonType = type;
  made->WindowNo = DiagramWindowNo;
  made->Caption = caption;
  made->Left = made->HoldLeft = 10;
  made->Top = made->HoldTop = 10;
  made->Width = width;
  made->Height = height;
  // Hidden until its dialog has been accepted.
  made->Visible = false;
  if (type == MovieBButton) {
    made->Left = made->HoldLeft = made->Top = made->HoldTop = 25;
    made->WithSound = made->LockAspect = true;
    made->Tag = -1;
  }
  if (type == PlotBButton) made->Tag = -1;
  TPlotButton* b = made.get();
  // The list owns the button from here on. Moving the unique_ptr leaves the button where it is in
  // memory, so b remains usable while the button is in the list.
  DiagramLists.ButtonList.push_back(std::move(made));
  // The dialog can remove the button from the list, so its presence is checked by address alone,
  // without reading through b.
  auto inList = [b] {
    for (const auto& e : DiagramLists.ButtonList)
      if (e.get() == b) return true;
    return false;
  };
  // A cancelled new button leaves no trace.
  if (!RunDiagramNewButtonSetup(*this, *b) || !inList()) {
    if (inList()) RemoveButton(DiagramLists, b);
    view_->viewport()->update();
    return nullptr;
  }
  // Dropped here, not earlier, so that cancelling the dialog keeps the user's undo copy.
  DisposeBackup(DiagramBackup);
  b->Visible = true;
  // A movie takes the size of its picture.
  if (type != MovieBButton && !b->Caption.empty()) b->Width = std::max(b->Width, SizeButtonCaption(b->Caption, !b->HasGlyph));
  // Placed last, because the search for a free spot uses the final width and height.
  PlaceNewControl(*b);
  DocumentUnchanged = false;
  UnselectAll(DiagramLists, *state_);
  MinMax();
  view_->viewport()->update();
  return b;
}

void TDiagramForm::AddControlByDialog(Boolean isCheckBox) {
  if (runMode_ || IsPrinting) return;
  // A selected one of this window opens its own properties instead.
  const auto selectedHere = [this](const auto& list) -> decltype(list.front().get()) {
    // Takes the first selected control of this window. The return type is spelled out because the
    // lambda returns either a raw pointer or nullptr.
    for (const auto& c : list)
      if (c && c->Selected && c->WindowNo == DiagramWindowNo) return c.get();
    return nullptr;
  };
  if (isCheckBox) {
    if (TmyCheckBox* box = selectedHere(DiagramLists.CheckButtonList)) {
      EditCheckBox(*this, box);
      return;
    }
  } else if (TmyRadioGroup* group = selectedHere(DiagramLists.RadioGroupList)) {
    EditRadioGroup(*this, group);
    return;
  }
  // A cancelled new control leaves nothing, not even a dropped undo copy.
  if (!(isCheckBox ? EditCheckBox(*this, nullptr) : EditRadioGroup(*this, nullptr))) return;
  DisposeBackup(DiagramBackup);
  DocumentUnchanged = false;
  UnselectAll(DiagramLists, *state_);
  MinMax();
  view_->viewport()->update();
}

void TDiagramForm::MakeCalcButtonOrBar() {
  if (runMode_) return;
  // The animation bar is offered only in the main window while it is hidden.
  if (DiagramWindowNo == 0 && !DiagramLists.Main.AnimationBarVisible) {
    QDialog dlg(this);
    dlg.setObjectName("TCalcStartBtnDlg");
    dlg.setWindowTitle("Select Type");
    auto* layout = new QVBoxLayout(&dlg);
    auto* calc = new QRadioButton("Calculation Button", &dlg);
    calc->setObjectName("CalcButtonChoice");
    auto* bar = new QRadioButton("Animation Control Bar", &dlg);
    bar->setObjectName("AnimationBarChoice");
    // The calculation button is the preset choice, so pressing OK at once adds one.
    calc->setChecked(true);
    layout->addWidget(calc);
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return;
    if (bar->isChecked()) {
      DisposeBackup(DiagramBackup);
      DiagramMainSettings& m = DiagramLists.Main;
      m.AnimationBarVisible = true;
      // Keeps the bar at least 10 pixels from the left edge: a stored 0 becomes 10, a stored 250
      // stays.
      m.AnimationBarLeft = std::max(10, m.AnimationBarLeft);
      m.AnimationBarTop = std::max(10, m.AnimationBarTop);
      DocumentUnchanged = false;
      if (TDiagramAnimationBar* b = DiagramAnimationBar(true)) {
        b->ApplySettings();
        // The bar starts out in its stopped position.
        b->StopAnimationB->setChecked(true);
      }
      SyncDiagramAnimationBar(*this);
      view_->viewport()->update();
      return;
    }
  }
  // Reached from a child window, with the bar already visible, or after the calculation button was
  // chosen.
  MakeCalcButtonClick(*this);
  DocumentUnchanged = false;
}

// Wires the button that belongs to name and returns true; false leaves an unknown name to the
// caller.
Boolean TDiagramForm::ConnectEditingTool(QToolButton* button, const std::string& name) {
  if (name == "TextButton") {
    connect(button, &QToolButton::clicked, this, [this] { TextButtonClick(); });
    return true;
  }
  if (name == "DrawGridB") {
    button->setCheckable(true);
    // The button starts in step with the stored grid setting, which DrawGridBClick relies on when
    // it copies the button's state.
    if (DiagramWindowSettings* s = WindowSettings()) button->setChecked(s->DrawGrid);
    connect(button, &QToolButton::clicked, this, [this] { DrawGridBClick(); });
    return true;
  }
  if (name == "MakeCalcButton") {
    connect(button, &QToolButton::clicked, this, [this] { MakeCalcButtonOrBar(); });
    return true;
  }
  if (name == "PaletteButton") {
    connect(button, &QToolButton::clicked, this, [this] { PaletteButtonClick(*this); });
    return true;
  }
  if (name == "AddCheckBox" || name == "AddRadioGroup") {
    const Boolean isCheckBox = name == "AddCheckBox";
    connect(button, &QToolButton::clicked, this, [this, isCheckBox] { AddControlByDialog(isCheckBox); });
    return true;
  }
  struct NewButton {
    const char* tool;
    TButtonType type;
    const char* caption;
    Integer width;
  };
  // One row for each tool that makes a button through NewButtonByDialog, with its starting caption
  // and width. The movie row has width 0 because a movie takes its size from its picture.
  static const NewButton kinds[] = {{"AddHelpBtn", HelpBButton, "Help", 70},
                                    {"MakeSaveButton", SaveBButton, "Save", 70},
                                    {"MakeLoadButton", LoadBButton, "Load", 70},
                                    {"PlotButton", PlotBButton, "", 75},
                                    {"MovieButton", MovieBButton, "", 0}};
  for (const NewButton& k : kinds) {
    if (name != k.tool) continue;
    // The handler captures its own copy of the row, so it does not depend on the loop's reference
    // when the click comes later.
    const NewButton kind = k;
    connect(button, &QToolButton::clicked, this, [this, kind] {
      // The plot tool does nothing while no plot exists.
      if (kind.type == PlotBButton && PlotList.empty()) return;
      // Buttons start 25 high, except a movie, which starts at 0 by 0.
      NewButtonByDialog(kind.type, kind.caption, kind.width, kind.type == MovieBButton ? 0 : 25);
    });
    return true;
  }
  return false;
}
