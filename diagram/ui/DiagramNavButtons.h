// The Home and Up a Level buttons of a child diagram window: Home shows the
// main Diagram window, Up a Level the window holding this window's hot area;
// either then closes this window. In development mode a drag moves them and
// a right click asks for their caption. Never moved, they stand in the
// bottom-right corner of the client area, Up a Level left of Home.
#pragma once

#include <QObject>
#include <QPoint>

class QPushButton;
class TDiagramForm;
struct HotAreaRec;

class TDiagramNavButtons : public QObject {
 public:
  explicit TDiagramNavButtons(TDiagramForm& form);

  // Shown or hidden, captioned and placed as the window's hot area says.
  void Sync();
  QPushButton* Home() const { return home_; }
  QPushButton* UpaLevel() const { return up_; }
  void GotoDBtnClick();
  void UpaLevelBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The hot area that made this window (its settings live there).
  HotAreaRec* Area() const;
  void AskCaption(QPushButton* button);

  TDiagramForm& form_;
  QPushButton* home_;
  QPushButton* up_;
  QPushButton* dragged_ = nullptr;
  QPoint pressAt_;
  QPoint startPos_;
  bool moved_ = false;
};
