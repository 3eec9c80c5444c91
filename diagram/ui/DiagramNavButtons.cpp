/*
 * Gives a child diagram window its two navigation buttons and keeps their captions, visibility and
 * rectangles in the window's hot area record. Sync carries the record onto the widgets; in
 * development mode a drag or the caption dialog writes the record, clears DocumentUnchanged and
 * calls Sync again. The event filter sees the mouse before the buttons do and so tells a drag from
 * a click.
 */
#include "diagram/ui/DiagramNavButtons.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"
#include "diagram/ui/TDiagramForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

namespace {

constexpr int kButtonHeight = 25, kButtonWidth = 75;
// Pixels a press may wander before it counts as a drag.
constexpr int kDragSlop = 3;

const char* DefaultCaption(bool home) { return home ? "Home" : "Up a Level"; }

// Left 0 stands for never moved, whatever the other sides hold; an empty or inverted rectangle
// counts as not placed too.
bool Placed(const SmallRect& r) { return r.Left != 0 && r.Right > r.Left && r.Bottom > r.Top; }

void ShowOnTop(TDiagramForm* form) {
  if (!form) return;
  if (TWindowHost* host = WindowHost()) host->ShowChildOnTop(form);
  else form->Show();
}

}  // namespace

TDiagramNavButtons::TDiagramNavButtons(TDiagramForm& form) : QObject(&form), form_(form) {
  QWidget* client = form.View()->viewport();
  home_ = new QPushButton(DefaultCaption(true), client);
  home_->setObjectName("GotoDBtn");
  up_ = new QPushButton(DefaultCaption(false), client);
  up_->setObjectName("UpaLevelBtn");
  for (QPushButton* b : {home_, up_}) {
    b->hide();
    // A click must not take the keyboard focus from the diagram.
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
  }
  connect(home_, &QPushButton::clicked, this, [this] { GotoDBtnClick(); });
  connect(up_, &QPushButton::clicked, this, [this] { UpaLevelBtnClick(); });
}

// Window numbers count from 1, so window 1 uses list entry 0; a number outside the list gives
// nullptr. The record is looked up anew on each call, so no pointer to it outlives a change of the
// list.
HotAreaRec* TDiagramNavButtons::Area() const {
  const Integer n = form_.DiagramWindowNo;
  if (n < 1 || n > static_cast<Integer>(DiagramLists.HotAreaList.size())) return nullptr;
  return DiagramLists.HotAreaList[static_cast<std::size_t>(n - 1)].get();
}

void TDiagramNavButtons::Sync() {
  HotAreaRec* a = Area();
  if (!a) {
    home_->hide();
    up_->hide();
  }
  // During a drag the stored rectangle is still the old one; placing the button now would snap it
  // back under the mouse.
  if (!a || dragged_) return;
  const QSize client = form_.View()->viewport()->size();
  int defaultLeft = client.width();
  for (QPushButton* b : {home_, up_}) {
    const bool isHome = b == home_;
    const std::string& stored = isHome ? a->GotoCaption : a->UpaLevelCaption;
    const QString caption = stored.empty() ? QString(DefaultCaption(isHome)) : QStringFromCp1252(stored);
    b->setText(caption);
    // Up a Level only in a window opened from another child window.
    const bool shown = a->GotoVisible && (isHome || a->inWindowNo != 0);
    b->setVisible(shown);
    const SmallRect& r = isHome ? a->GotoDRect : a->UpaLevelRect;
    // The caption's width plus 16, at least 75: a caption of 40 pixels gives 75, one of 80 gives
    // 96.
    const int width = std::max(kButtonWidth, QFontMetrics(b->font()).horizontalAdvance(caption) + 16);
    // Never moved: bottom right, Up a Level just left of Home.
    defaultLeft -= width;
    if (Placed(r))
      b->setGeometry(r.Left, r.Top, std::max<int>(r.Right - r.Left, width), r.Bottom - r.Top);
    else
      b->setGeometry(defaultLeft, client.height() - kButtonHeight, width, kButtonHeight);
    b->raise();
  }
}

void TDiagramNavButtons::GotoDBtnClick() {
  ShowOnTop(MainDiagramForm());
  form_.Hide();
}

// With no hot area, parent number 0 or no form for that number, the main window is shown instead.
void TDiagramNavButtons::UpaLevelBtnClick() {
  const HotAreaRec* a = Area();
  const Integer parent = a ? a->inWindowNo : 0;
  TDiagramForm* target = parent > 0 ? DiagramChildForm(parent) : nullptr;
  ShowOnTop(target ? target : MainDiagramForm());
  form_.Hide();
}

void TDiagramNavButtons::AskCaption(QPushButton* button) {
  HotAreaRec* a = Area();
  if (!a) return;
  const bool isHome = button == home_;
  QString caption = button->text();
  if (!ModalDialogs().InputText(&form_, QStringFromCp1252(GetMessageText(isHome ? 637 : 638)),
                                QStringFromCp1252(GetMessageText(631)), caption))
    return;
  (isHome ? a->GotoCaption : a->UpaLevelCaption) = TextFromQString(caption);
  // A placed button grows to its caption.
  SmallRect& r = isHome ? a->GotoDRect : a->UpaLevelRect;
  const int width = QFontMetrics(button->font()).horizontalAdvance(caption) + 16;
  // Right is a SmallInt, hence the cap at 32767. A shorter caption leaves the width alone.
  if (Placed(r) && r.Right - r.Left < width) r.Right = static_cast<SmallInt>(std::min(32767, r.Left + width));
  DocumentUnchanged = false;
  Sync();
}

bool TDiagramNavButtons::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QPushButton*>(watched);
  if (!button || (button != home_ && button != up_) || form_.RunMode()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::RightButton && !RunningDistributable) {
        AskCaption(button);
        return true;
      }
      dragged_ = button;
      moved_ = false;
      pressAt_ = e->globalPosition().toPoint();
      startPos_ = button->pos();
      // The press still reaches the button, so it goes down and can end as an ordinary click.
      return QObject::eventFilter(watched, event);
    }
    case QEvent::MouseMove: {
      if (dragged_ != button) break;
      const QPoint d = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressAt_;
      // A wander of (1, 1) adds up to 2 and is ignored; (2, 1) makes 3 and starts the drag. Once
      // started, the button follows even back to its starting point.
      if (!moved_ && d.manhattanLength() < kDragSlop) break;
      moved_ = true;
      button->move(startPos_ + d);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (dragged_ != button) break;
      // Cleared before the Sync below, which does nothing to a window with a hot area while a
      // button is being dragged.
      dragged_ = nullptr;
      if (!moved_) break;  // a click after all
      moved_ = false;
      // The release is swallowed here, so the button never sees it: it has to be raised by hand,
      // and no click follows to leave the window.
      button->setDown(false);
      if (HotAreaRec* a = Area()) {
        const QRect g = button->geometry();
        // Left 0 means never moved: the leftmost place is 1.
        const int left = std::clamp(g.left(), 1, 32000), top = std::clamp(g.top(), 0, 32000);
        (button == home_ ? a->GotoDRect : a->UpaLevelRect) =
            SmallRect{static_cast<SmallInt>(left), static_cast<SmallInt>(top), static_cast<SmallInt>(left + g.width()),
                      static_cast<SmallInt>(top + g.height())};
        DocumentUnchanged = false;
      }
      Sync();
      form_.View()->viewport()->update();
      return true;
    }
    default: break;
  }
  return QObject::eventFilter(watched, event);
}
