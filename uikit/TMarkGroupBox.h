// A group box whose caption carries a check box that only the program sets:
// the dialogs decide what a click on the caption means (switch a group of
// rows, open a choice list), and show the outcome as the box's mark.
#pragma once

#include <QGroupBox>
#include <functional>

class TMarkGroupBox : public QGroupBox {
 public:
  // markedTitle: "[X] text" (checked), "[ ] text" (clear) or "[n] text"
  // (n of several chosen: checked when n > 0, shown as "n text"); any other
  // text is a clear box with that caption.
  // Takes no focus, so no key turns the mark over behind the program.
  explicit TMarkGroupBox(const QString& markedTitle, QWidget* parent = nullptr);
  void SetMarkedTitle(const QString& markedTitle);
  // The caption with its mark, as last set.
  const QString& MarkedTitle() const { return marked_; }
  // Called for a left click released inside the box.
  std::function<void()> Clicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The rows of an unchecked box stay usable.
  void childEvent(QChildEvent* event) override;

 private:
  QString marked_;
};
