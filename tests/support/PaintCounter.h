// Counts the paint events a widget receives while it watches it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Filters the widget's events from construction to destruction, adding one to paints per paint
// event; the widget must outlive it.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
  ~PaintCounter() override { widget_->removeEventFilter(this); }
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;
  int paints = 0;

 protected:
  // Returning false lets the event go on, so the widget still paints.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget* widget_;
};
