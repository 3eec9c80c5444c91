#include "uikit/ValueGridDelegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>

TValueGridDelegate::TValueGridDelegate(QAbstractItemView* view, std::function<int()> rows)
    : QStyledItemDelegate(view), view_(view), rows_(std::move(rows)) {
  view->installEventFilter(this);
}

bool TValueGridDelegate::eventFilter(QObject* object, QEvent* event) {
  const bool enter = event->type() == QEvent::KeyPress && [event] {
    auto* key = static_cast<QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  }();
  // The view is no editor: the rest of its events are its own (the base
  // would end an "edit" of the view itself when it loses the focus).
  if (object == view_ && !enter) return false;
  if (!enter) return QStyledItemDelegate::eventFilter(object, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int rows = rows_ ? rows_() : (view_->model() ? view_->model()->rowCount() : 0);
  const bool up = key->modifiers() & Qt::ShiftModifier;
  if (object == view_) {
    MoveAfterEnter(view_, rows, up);
    return true;
  }
  auto* editor = qobject_cast<QWidget*>(object);
  if (!editor) return QStyledItemDelegate::eventFilter(object, event);
  // The view ends the edit (commitData and closeEditor go through it), then
  // the move; a grid that refuses the entry puts its cell back itself.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  MoveAfterEnter(view_, rows, up);
  return true;
}

bool MoveAfterEnter(QAbstractItemView* view, int rows, bool up) {
  const QModelIndex at = view->currentIndex();
  if (!at.isValid() || !view->model()) return false;
  const int row = at.row() + (up ? -1 : 1);
  if (row < 0 || row >= rows) return false;
  const QModelIndex next = view->model()->index(row, at.column());
  view->setCurrentIndex(next);
  view->scrollTo(next);
  return true;
}
