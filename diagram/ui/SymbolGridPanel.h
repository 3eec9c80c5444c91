// The grid of Greek letters and symbols the text dialog's symbol buttons
// show while pressed: 6 x 4 cells; the cell under the pointer is outlined
// and the release over a cell chooses it.
#pragma once

#include <QWidget>

#include "core/Types.h"

class QAbstractButton;

class TSymbolGridPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TSymbolGridPanel(QWidget* parent);
  // Pressing button shows row (1 lower-case Greek, 2 upper-case, 3 symbols).
  void Attach(QAbstractButton* button, Integer row);
  Integer Row() const { return row_; }
  // The cell size in pixels (18 at 96 dots per inch).
  Integer CellSize() const;
 signals:
  // A release: the cell (1..24, 0 outside the grid) of row.
  void Chosen(Integer row, Integer cell);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Integer CellAt(const QPoint& global) const;
  Integer row_ = 1;
  Integer hot_ = 0;
};
