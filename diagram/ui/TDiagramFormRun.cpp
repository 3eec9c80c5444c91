// Run mode of a diagram window: the edit box on the inputs, Tab, and the
// hit tests of clicks.
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "diagram/DiagramQueries.h"
#include "diagram/DiagramRun.h"
#include "diagram/DiagramValues.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "uikit/QtConversions.h"

// Built anew from the present scroll position and mode at each call. The hit test in TextItemAt
// and the placing of the edit box in PlaceEdit measure with it too, so they agree with what is
// drawn from the same context.
DiagramPaintContext TDiagramForm::PaintContext() const {
  DiagramPaintContext ctx;
  ctx.Scale = 1;
  const TPoint s = ScrollPos();
  ctx.DiagramOrigin = QPointF(s.X, s.Y);
  ctx.RunMode = runMode_;
  ctx.SelectionMarks = !runMode_;
  ctx.OutputsStale = !DiagramSolutionValid();
  ctx.WindowNo = DiagramWindowNo;
  return ctx;
}

// Searches from the end of the list, so where two items overlap the later one is found. The bounds
// are widened by 2 pixels on each side.
DiagramTextRec* TDiagramForm::TextItemAt(TPoint at) const {
  DiagramPaintContext ctx = PaintContext();
  for (auto it = DiagramLists.TextList.rbegin(); it != DiagramLists.TextList.rend(); ++it) {
    DiagramTextRec* t = it->get();
    if (t == nullptr || t->WindowNo != DiagramWindowNo || !TextItemShown(*t, runMode_)) continue;
    if (TextItemBounds(*t, ctx).adjusted(-2, -2, 2, 2).contains(at.X, at.Y)) return t;
  }
  return nullptr;
}

// Returns the number of the window the area leads to, which is WindowNo, while inWindowNo is the
// window the area lies in. The first match in list order wins, the edges count as inside, and 0
// means none.
Integer TDiagramForm::HotAreaWindowAt(TPoint at) const {
  for (const auto& h : DiagramLists.HotAreaList) {
    if (!h || h->inWindowNo != DiagramWindowNo || !h->Enabled || h->WindowNo <= 0) continue;
    const TRect r = HotAreaRect(h.get(), TRect{h->theRect.Left, h->theRect.Top, h->theRect.Right, h->theRect.Bottom});
    if (at.X >= std::min(r.Left, r.Right) && at.X <= std::max(r.Left, r.Right) && at.Y >= std::min(r.Top, r.Bottom) &&
        at.Y <= std::max(r.Top, r.Bottom))
      return h->WindowNo;
  }
  return 0;
}

void TDiagramForm::HideEdit() {
  // Focus is moved before the box is hidden; otherwise Qt would choose the next widget for it.
  if (edit_->hasFocus()) view_->viewport()->setFocus(Qt::OtherFocusReason);
  edit_->hide();
}

Boolean TDiagramForm::UnloadHide() {
  // A call that arrives while a commit is still running answers true and commits nothing, so the
  // same text is not handed over twice.
  if (committing_) return true;
  committing_ = true;
  // The function of the same name outside the class judges the text; what follows only carries out
  // its answer on the screen. A false result tells LoadShow and RespondtoTabKey to stay on the
  // present input.
  const TUnloadResult r = ::UnloadHide(*state_, TextFromQString(edit_->text()), !edit_->isHidden());
  if (r.Refocus) {
    // The refused value stays for the user to correct.
    Show();
    raise();
    if (state_->ETextPtr == nullptr) state_->ETextPtr = state_->LastETextPtr;
    PlaceEdit();
    edit_->show();
    edit_->selectAll();
    edit_->setFocus(Qt::OtherFocusReason);
  }
  if (r.ErrorSound) QApplication::beep();
  if (r.HideEdit) HideEdit();
  if (r.Committed || r.HideEdit) InvalidateAllWindows();
  committing_ = false;
  return r.Result;
}

// The width follows the text. With text 40 pixels wide and a space of 4, width is 50, and the box
// runs from 3 pixels left of the field to 60 pixels right of it.
void TDiagramForm::PlaceEdit() {
  const DiagramTextRec* item = state_->ETextPtr;
  if (item == nullptr) return;
  const SmallPoint place = TextItemPlace(*item, runMode_);
  const QFontMetrics fm(edit_->font());
  const int width = std::max(fm.horizontalAdvance(edit_->text()), 5) + 10;
  const TPoint s = ScrollPos();
  // Over the value field as the window draws it, right of the name.
  const int field = static_cast<int>(std::lround(InputValueFieldRect(*item, PaintContext()).left()));
  const int left = field - s.X, top = place.Y - s.Y;
  QRect r(QPoint(left, top), QPoint(left + width + 5, top + fm.height()));
  r.adjust(-3, -3, 3 + fm.horizontalAdvance(' ') / 2, 3);
  edit_->setGeometry(r);
}

void TDiagramForm::LoadShow(DiagramTextRec* item) {
  // The input being typed is committed before another is opened.
  if (state_->ETextPtr != nullptr && state_->ETextPtr != item && !UnloadHide()) return;
  // Reached only when no other input was open or its value was accepted, so a refused value keeps
  // its place as the selected text.
  state_->SelectedText = item;
  const TLoadShowResult r = ::LoadShow(*state_, runMode_);
  if (r.Item == nullptr) return;
  // Drop-down inputs are controls of their own.
  if (r.Item->DropDown) return;
  // The flag marks this change of text as made by the program, so that a handler can tell it from
  // typing. The box is placed afterwards because its width depends on the new text.
  changingEdit_ = true;
  edit_->setText(QStringFromCp1252(r.Text));
  changingEdit_ = false;
  PlaceEdit();
  edit_->setEnabled(r.Enabled);
  if (!r.Enabled) return;
  edit_->show();
  edit_->raise();
  edit_->selectAll();
  edit_->setFocus(Qt::TabFocusReason);
  state_->SelectedText = r.Item;
}

// True means the key has been dealt with, and that includes a refused value, where the focus must
// stay in the box. False leaves the key to the caller.
Boolean TDiagramForm::RespondtoTabKey() {
  if (!runMode_) return false;
  DiagramTextRec* current = state_->ETextPtr;
  if (current != nullptr && !UnloadHide()) return true;
  DiagramTextRec* next = NextTabInput(DiagramLists, DiagramWindowNo, current);
  // The wider search is made only when Tab started from an open input and found no further one in
  // tab order.
  if (next == nullptr && current != nullptr) next = NextAnyInput(DiagramLists, DiagramWindowNo, current);
  // Without buttons to go to, Tab comes round to the first input again.
  if (next == nullptr) next = NextTabInput(DiagramLists, DiagramWindowNo, nullptr);
  if (next == nullptr) return false;
  LoadShow(next);
  return true;
}
