/*
 * Shows a 6 x 4 pop-up of symbols while a button is held down and reports the cell where the
 * pointer is let go. Attach marks a button with its row and filters its events: the press shows
 * the panel, moves update the outlined cell, and the release hides the panel and emits Chosen.
 * Cells count from 1, left to right and then down; 0 means none.
 */
#include "diagram/ui/SymbolGridPanel.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>

#include "core/DisplayNames.h"
#include "diagram/DiagramDialogRules.h"
#include "plots/PlotTextMarkup.h"

TSymbolGridPanel::TSymbolGridPanel(QWidget* parent) : QWidget(parent) {
  // The extra pixel leaves room for the closing edge: cells of 18 give 109 x 73.
  setFixedSize(6 * CellSize() + 1, 4 * CellSize() + 1);
  setAutoFillBackground(true);
}

Integer TSymbolGridPanel::CellSize() const {
  // Adding 0.5 rounds to the nearest pixel: 120 dots per inch gives 22.5, so 23.
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  return static_cast<Integer>(18 * dpi / 96.0 + 0.5);
}

void TSymbolGridPanel::Attach(QAbstractButton* button, Integer row) {
  button->setProperty("symbolRow", static_cast<int>(row));
  button->installEventFilter(this);
}

Integer TSymbolGridPanel::CellAt(const QPoint& global) const {
  // The events carry positions relative to the button, so they are brought here through screen
  // coordinates.
  const QPoint p = mapFromGlobal(global);
  return SymbolGridCellAt(p.x(), p.y(), CellSize());
}

bool TSymbolGridPanel::eventFilter(QObject* watched, QEvent* event) {
  const QVariant row = watched->property("symbolRow");
  if (!row.isValid()) return QWidget::eventFilter(watched, event);
  // Only mouse events are looked at as such.
  const auto global = [event] { return static_cast<QMouseEvent*>(event)->globalPosition().toPoint(); };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      row_ = row.toInt();
      hot_ = 0;
      show();
      raise();
      update();
      return false;
    case QEvent::MouseMove:
      if (!isHidden()) {
        const Integer cell = CellAt(global());
        if (cell != hot_) {
          hot_ = cell;
          update();
        }
      }
      return false;
    case QEvent::MouseButtonRelease:
      if (!isHidden()) {
        const Integer cell = CellAt(global());
        hide();
        emit Chosen(row_, cell);
        return true;
      }
      return false;
    default: return QWidget::eventFilter(watched, event);
  }
}

void TSymbolGridPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  const Integer cs = CellSize();
  QFont f = font();
  f.setPointSize(10);
  p.setFont(f);
  p.setPen(Qt::black);
  for (Integer k = 1; k <= 24; ++k) {
    const Integer col = (k - 1) % 6, line = (k - 1) / 6;
    const QRect cell(col * cs, line * cs, cs, cs);
    // The last three cells of row 3 are drawn by hand as a dot, a bar and a caret.
    if (row_ == 3 && k >= 22) {
      const int x = cell.left() + 2 * cs / 18, y = cell.top() + 3;
      if (k == 22) p.fillRect(QRect(cell.center().x() - 1, cell.center().y() - 1, 3, 3), Qt::black);
      else if (k == 23) p.drawLine(x, y, cell.left() + 10 * cs / 18, y);
      else p.drawPolyline(QPolygon({QPoint(x, y + 4), QPoint(x + 4, y), QPoint(x + 8, y + 4)}));
      continue;
    }
    const char c = static_cast<char>(SymbolGridCode(row_, k));
    p.drawText(cell.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString(QChar(char16_t(SymbolCharToUnicode(c)))));
  }
  if (hot_ > 0) {
    const Integer col = (hot_ - 1) % 6, line = (hot_ - 1) / 6;
    p.setPen(Qt::black);
    p.drawRect(QRect(col * cs - 1, line * cs, cs - 1, cs - 1).adjusted(1, 0, 0, 0));
  }
}
