// A drop-down list whose items the program draws (line, symbol, colour and
// legend samples): the closed box shows the chosen item's drawing too.
#pragma once

#include <QComboBox>

class TOwnerDrawComboBox : public QComboBox {
  Q_OBJECT
 public:
  // Items of the list are at least minItemHeight pixels high and drawn
  // inset pixels inside their row.
  explicit TOwnerDrawComboBox(QWidget* parent, int minItemHeight = 18, int inset = 0);
  // Paints item index into r; the closed box and the list share it.
  virtual void PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
