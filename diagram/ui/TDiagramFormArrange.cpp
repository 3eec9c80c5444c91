// Development mode of a diagram window: selection by click, Select All,
// Delete, Undo, the Group, Ungroup and Align buttons, the drawing order and
// the pop-up menu.
#include <algorithm>

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "diagram/DiagramArrange.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/DiagramUndo.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/DiagramMovies.h"
#include "diagram/ui/DiagramPainter.h"
#include "uikit/ObjectDialogs.h"
#include "diagram/ui/TDiagramForm.h"
#include "diagram/ui/TDiagramFormTools.h"
#include "uikit/TAllignDlg.h"
#include "uikit/ModalDialogs.h"

// Handles development-mode arrangement in one diagram window: selecting, deleting, undoing,
// rotating, grouping, aligning and reordering. Items of all windows share DiagramLists, so the
// code here matches on WindowNo or passes DiagramWindowNo or state_, which also remembers the item
// selected first. A command that changes items takes the undo copy through MakeBackupHere before
// the change, clears DocumentUnchanged where something changed, then refreshes the tool buttons
// and the viewport. Undo swaps the lists themselves, so pointers into them have to be dropped
// beforehand.
Boolean TDiagramForm::AnySelected() const {
  const Integer w = DiagramWindowNo;
  for (const auto& o : DiagramLists.ObjectList)
    if (o && o->Selected && o->WindowNo == w) return true;
  for (const auto& t : DiagramLists.TextList)
    if (t && t->Selected && t->WindowNo == w) return true;
  return NButtonsSelected(DiagramLists, w) + NCheckBoxesSelected(DiagramLists, w) +
             NRadioGroupsSelected(DiagramLists, w) > 0;
}

// Without extend the old selection is cleared first, so the item hit ends up selected. With extend
// it toggles: an item already selected gives !true || !true, which is false, and drops out. Text
// is tried before objects, and a miss without extend leaves nothing selected.
void TDiagramForm::SelectAt(TPoint at, Boolean extend) {
  if (!extend) UnselectAll(DiagramLists, *state_);
  if (DiagramTextRec* t = TextItemAt(at)) {
    t->Selected = !extend || !t->Selected;
    if (t->Selected) {
      state_->FirstSelectedType = PText;
      state_->FirstSelectedText = t;
    }
  } else if (PlotObjectRec* o = ObjectAt(DiagramLists, DiagramWindowNo, at)) {
    // A member is picked with its outermost group.
    PlotObjectRec* pick = o->InGroup ? OutermostGroup(o->InGroup) : o;
    pick->Selected = !extend || !pick->Selected;
    if (pick->Selected) {
      state_->FirstSelectedType = PObject;
      state_->SelectedObjectPtr = pick;
      // FirstSelected is an index into ObjectList, and the hit test returned a pointer, possibly
      // replaced by its group, so the position has to be searched for.
      for (std::size_t i = 0; i < DiagramLists.ObjectList.size(); ++i)
        if (DiagramLists.ObjectList[i].get() == pick) state_->FirstSelected = static_cast<Integer>(i);
    }
  }
  NTextSelected(DiagramLists, *state_);
  NObjectItemsSelected(DiagramLists, *state_);
  UpdateToolbarButtons();
  view_->viewport()->update();
}

void TDiagramForm::doSelectAll() {
  if (runMode_) return;
  SelectAll(DiagramLists, DiagramWindowNo);
  SetFirstSelectedText(DiagramLists, *state_);
  NObjectItemsSelected(DiagramLists, *state_);
  UpdateToolbarButtons();
  view_->viewport()->update();
}

void TDiagramForm::DeleteSelection() {
  if (runMode_ || !AnySelected()) return;
  // The editor writes into a formatted-text object that may be about to go, so it closes first.
  // The backup follows, while the items still exist, or Undo would have nothing to bring back.
  CloseRichEdit();
  MakeBackupHere();
  ::DeleteSelection(DiagramLists, *state_);
  DocumentUnchanged = false;
  UpdateToolbarButtons();
  MinMax();
  view_->viewport()->update();
}

void TDiagramForm::MakeBackupHere() {
  // The client size is stored with the items so that doUndo can give the window back the size it
  // had.
  const QSize c = ClientSize();
  MakeBackup(DiagramLists, DiagramBackup, DiagramWindowNo, c.width(), c.height());
}

// The windows share one undo copy. It counts here if this window took it last; a backup taken in
// another window ends this window's undo.
Boolean TDiagramForm::CanUndo() const {
  return HasBackup(DiagramBackup) && DiagramBackup.LastWindowNo == DiagramWindowNo;
}

void TDiagramForm::doUndo() {
  // An unfinished figure is abandoned first, since newObject_ points into the list that is about
  // to be swapped.
  if (tool_ != DiagramTool::None) EndTool(false);
  // The items go away under the pointers the window holds.
  ForgetViewItems(*state_);
  HideEdit();
  CloseRichEdit();
  const QSize c = ClientSize();
  const TRestoreResult r = RestoreBackup(DiagramLists, DiagramBackup, DiagramWindowNo, c.width(), c.height());
  if (!r.Restored) return;
  // The player lets go of a movie button that went with the swap.
  if (TPlotButton* movie = CurrentMovieButton();
      movie && std::none_of(DiagramLists.ButtonList.begin(), DiagramLists.ButtonList.end(),
                            [movie](const auto& b) { return b.get() == movie; }))
    ForgetMovieButton(movie);
  // The swap concerns the lists shared by the windows, so the controls of the other windows are
  // matched to them as well.
  for (TDiagramForm* f : DiagramForms())
    if (f->Controls()) f->Controls()->Sync();
  // The difference in client size is added to the present window size. With a stored width of 640
  // and a client width of 600 now, the window grows by 40.
  if (r.Resize) resize(size() + QSize(r.ClientWidth - c.width(), r.ClientHeight - c.height()));
  DocumentUnchanged = false;
  UpdateToolbarButtons();
  MinMax();
  InvalidateAllWindows();
}

Boolean TDiagramForm::RotateSelectedObjects() {
  Boolean turned = false;
  for (const auto& o : DiagramLists.ObjectList) {
    // Objects of other kinds are passed over even when selected; the result is false if nothing
    // was turned.
    if (!o || !o->Selected || o->WindowNo != DiagramWindowNo || o->ObjectType != PMeta) continue;
    // Keeps the angle below 360: 180 becomes 270, 270 becomes 0, and 300 becomes 30.
    o->Angle = static_cast<SmallInt>(o->Angle + 90 >= 360 ? o->Angle + 90 - 360 : o->Angle + 90);
    turned = true;
  }
  return turned;
}

Boolean TDiagramForm::EditSelectedObject(PlotObjecttype kind) {
  // The count is taken before SelectedObjectPtr is read, so the pointer is read after that call
  // has had the state in hand.
  const Integer n = NObjectItemsSelected(DiagramLists, *state_);
  PlotObjectRec* o = state_->SelectedObjectPtr;
  if (n < 1 || state_->FirstSelectedType != PObject || o == nullptr) return false;
  // The box tool also serves pictures and formatted texts, which share the box dialog; other kinds
  // must match exactly.
  const Boolean same = o->ObjectType == kind || (kind == PBox && (o->ObjectType == PMeta || o->ObjectType == PRTF));
  if (!same) return false;
  std::unique_ptr<TObjectDlg> dlg;
  if (kind == PLine) dlg = std::make_unique<TPlotLineDlg>(this, DiagramLists.ObjectList);
  else if (kind == PPolyLine) dlg = std::make_unique<TPolyLineDlg>(this, DiagramLists.ObjectList);
  else dlg = std::make_unique<TPlotBoxDlg>(this, DiagramLists.ObjectList);
  dlg->isDiagramW = true;
  dlg->theDiagramForm = this;
  dlg->aPlotObjectPtr = o;
  // When the dialog declines to open, no undo copy is taken, but the selection is still cleared
  // and the click counts as handled.
  if (dlg->FormActivate()) {
    MakeBackupHere();
    ModalDialogs().Execute(*dlg);
  }
  dlg.reset();
  // A Delete in the dialog took objects out from under the view.
  ForgetViewItems(*state_);
  UnselectAll(DiagramLists, *state_);
  UpdateToolbarButtons();
  MinMax();
  view_->viewport()->update();
  return true;
}

// Returns true if the name is one of the three handled here, so the caller can tell a claimed
// button from an unknown one. They start disabled until UpdateToolbarButtons finds a fitting
// selection.
Boolean TDiagramForm::ConnectArrangeButton(QToolButton* button, const std::string& name) {
  if (name == "GroupBtn") {
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, [this] { GroupBtnClick(); });
    return true;
  }
  if (name == "UnGroupBtn") {
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, [this] { UnGroupBtnClick(); });
    return true;
  }
  if (name == "AlignButton") {
    button->setEnabled(false);
    button->setCheckable(true);
    connect(button, &QToolButton::clicked, this, [this] { AlignButtonClick(); });
    return true;
  }
  return false;
}

void TDiagramForm::UpdateToolbarButtons() {
  const TToolbarEnables e = ToolbarButtonStates(DiagramLists, DiagramWindowNo);
  if (QToolButton* b = ToolButton("AlignButton")) b->setEnabled(e.Align);
  if (QToolButton* b = ToolButton("GroupBtn")) b->setEnabled(e.Group);
  if (QToolButton* b = ToolButton("UnGroupBtn")) b->setEnabled(e.Ungroup);
}

void TDiagramForm::GroupBtnClick() {
  if (!AnySelected()) return;
  MakeBackupHere();
  // A null result means no group was made, and the document keeps its unchanged mark.
  if (GroupSelection(DiagramLists, *state_) != nullptr) DocumentUnchanged = false;
  UpdateToolbarButtons();
  view_->viewport()->update();
}

void TDiagramForm::UnGroupBtnClick() {
  MakeBackupHere();
  if (UngroupSelection(DiagramLists, *state_)) DocumentUnchanged = false;
  UpdateToolbarButtons();
  view_->viewport()->update();
}

void TDiagramForm::AlignButtonClick() {
  QToolButton* button = ToolButton("AlignButton");
  const Integer selected = NTextSelected(DiagramLists, *state_) + NObjectItemsSelected(DiagramLists, *state_);
  if (selected < 2) {
    // The click has already toggled this checkable button, so it is put back up when fewer than
    // two items are selected.
    if (button) button->setChecked(false);
    return;
  }
  MakeBackupHere();
  // Keeps the button down while the modal dialog is open; it is released below whether the dialog
  // is accepted or cancelled.
  if (button) button->setChecked(true);
  TAllignDlg dlg(this);
  dlg.NSelected = selected;
  dlg.isDiagramWindow = true;
  dlg.Prepare();
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted &&
      AlignSelection(DiagramLists, *state_, dlg.AlignHorizontal, dlg.AlignVertical))
    DocumentUnchanged = false;
  if (button) button->setChecked(false);
  UnselectAll(DiagramLists, *state_);
  UpdateToolbarButtons();
  view_->viewport()->update();
}

void TDiagramForm::ShowPopUp(const QPoint& globalPos) {
  if (runMode_) return;
  QMenu menu(this);
  menu.setObjectName("DiagramPopUp");
  // The actions copy this lambda, and it holds nothing but the form pointer. The menu lives on the
  // stack, which works because exec returns after the menu has closed.
  auto order = [this](ZOrderMove move) {
    MakeBackupHere();
    if (MoveInDrawingOrder(DiagramLists, DiagramWindowNo, move)) DocumentUnchanged = false;
    view_->viewport()->update();
  };
  menu.addAction("Move Forward", this, [order] { order(ZOrderMove::Forward); });
  menu.addAction("Move to Front", this, [order] { order(ZOrderMove::ToFront); });
  menu.addAction("Move Backward", this, [order] { order(ZOrderMove::Backward); });
  menu.addAction("Move to Back", this, [order] { order(ZOrderMove::ToBack); });
  menu.addSeparator();
  const TToolbarEnables e = ToolbarButtonStates(DiagramLists, DiagramWindowNo);
  menu.addAction("Group", this, [this] { GroupBtnClick(); })->setEnabled(e.Group);
  menu.addAction("Ungroup", this, [this] { UnGroupBtnClick(); })->setEnabled(e.Ungroup);
  menu.addAction("Rotate", this, [this] { Rotate1Click(); });
  menu.addSeparator();
  menu.addAction("Delete", this, [this] { DeleteSelection(); })->setEnabled(AnySelected());
  menu.exec(globalPos);
}
