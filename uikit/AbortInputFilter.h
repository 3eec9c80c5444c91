// The input filter of a running calculation, and the host that owns it as the
// progress window sees it: the window names its Abort button through the
// host, whatever window stands above.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include "core/UiHost.h"

class QWidget;

// Application-wide event filter of a running calculation: paint, timer and
// other non-input events pass; Esc and a left press on the abort area set
// AbortFlag; every other key, mouse, wheel, touch or drop input
// is dropped.
class AbortInputFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The progress window's Abort/Continue button: a press inside area (in
  // widget coordinates; a null area means the whole widget) while the widget
  // is visible aborts. A null widget: presses never abort.
  void SetAbortArea(QWidget* widget, const QRect& area = QRect());
  // While suspended (a modal dialog is up) every event passes.
  void Suspend(bool on) { suspended_ += on ? 1 : -1; }

  // The most important input seen since the last call (abort first).
  PolledInput Take();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Note(PolledInput input);
  bool PressOnAbortArea(const QPointF& globalPos) const;

  QPointer<QWidget> abortWidget_;
  QRect abortArea_;
  PolledInput seen_ = PolledInput::None;
  int suspended_ = 0;
};

// What the progress window asks of the user-interface host: the area whose
// press aborts while the calculation filters input. Ui() is one when the
// program runs with its Qt host.
class TAbortAreaHost {
 public:
  virtual ~TAbortAreaHost() = default;
  virtual void SetAbortArea(QWidget* widget, const QRect& area = QRect()) = 0;
};
