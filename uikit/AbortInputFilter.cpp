/*
 * Swallows the user's input while a calculation runs and keeps a one-value summary for the
 * calculation to poll. eventFilter sorts key and mouse presses and hands them to Note, which
 * raises AbortFlag for an abort and remembers the input until Take collects it.
 */
#include "uikit/AbortInputFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "core/Messages.h"

void AbortInputFilter::SetAbortArea(QWidget* widget, const QRect& area) {
  abortWidget_ = widget;
  abortArea_ = area;
}

// Reading clears the summary, so an input is reported once; AbortFlag stays as it is.
PolledInput AbortInputFilter::Take() {
  PolledInput result = seen_;
  seen_ = PolledInput::None;
  return result;
}

void AbortInputFilter::Note(PolledInput input) {
  if (input == PolledInput::Escape || input == PolledInput::ClickOnAbort) {
    AbortFlag = true;
    // An abort replaces a plain input but not an earlier abort: Other, Escape, ClickOnAbort in
    // turn leave Escape.
    if (seen_ == PolledInput::None || seen_ == PolledInput::Other) seen_ = input;
  } else if (seen_ == PolledInput::None) {
    seen_ = input;
  }
}

bool AbortInputFilter::PressOnAbortArea(const QPointF& globalPos) const {
  // The QPointer turns null when the button is destroyed, and presses then no longer abort.
  QWidget* w = abortWidget_.data();
  if (!w || !w->isVisible() || !w->window()->isVisible()) return false;
  QRect area = abortArea_.isNull() ? w->rect() : abortArea_;
  return area.contains(w->mapFromGlobal(globalPos.toPoint()));
}

bool AbortInputFilter::eventFilter(QObject* watched, QEvent* event) {
  // A counter, so nested dialogs keep the filter off until the last one resumes it.
  if (suspended_ > 0) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      Note(key->key() == Qt::Key_Escape ? PolledInput::Escape : PolledInput::Other);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      bool abort = mouse->button() == Qt::LeftButton && PressOnAbortArea(mouse->globalPosition());
      Note(abort ? PolledInput::ClickOnAbort : PolledInput::Other);
      return true;
    }
    // Dropped without a Note, so the calculation does not see these as input.
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}
