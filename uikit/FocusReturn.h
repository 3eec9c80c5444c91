// Gives the keyboard back to the widget that had it before a modal box or
// dialog: the box's parent, or a window manager that activates nothing after
// a closed dialog, would otherwise keep it, and the next key goes astray.
#pragma once

#include <QPointer>
#include <QWidget>

class FocusReturn {
 public:
  FocusReturn();
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

 private:
  QPointer<QWidget> widget_;
};
