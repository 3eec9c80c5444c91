// Grids that are tables of values: Enter takes the entry and goes on to the
// cell below (Shift+Enter above), as a spreadsheet does, so that a column of
// numbers is typed row by row; Tab goes right as everywhere.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

class TValueGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // rows: how many rows from the top Enter moves over (a sum row below them
  // is not entered); empty for all of the model's rows. The view owns the
  // delegate.
  explicit TValueGridDelegate(QAbstractItemView* view, std::function<int()> rows = {});

  // Enter on the view itself, no cell being edited, moves as well.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QAbstractItemView* view_;
  std::function<int()> rows_;
};

// Makes the cell below the current one (above with up) current, within the
// first rows rows; false when there is none.
bool MoveAfterEnter(QAbstractItemView* view, int rows, bool up);
