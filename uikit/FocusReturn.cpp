#include "uikit/FocusReturn.h"

#include <QApplication>

FocusReturn::FocusReturn() : widget_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
  // A widget closed meanwhile keeps nothing; a command that moved the focus
  // on purpose does so after the box.
  if (!widget_ || !widget_->isVisible()) return;
  QWidget* window = widget_->window();
  if (!window->isActiveWindow()) window->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}
