// Column widths that hold their heads: the designed width is a floor, the
// head's text in the header's font (plus the header's margins) decides above.
#pragma once

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

inline int HeaderFitWidth(const QTableView& grid, int column, int designed) {
  const QHeaderView* header = grid.horizontalHeader();
  const QString text =
      grid.model() != nullptr ? grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
  if (text.isEmpty() || header == nullptr) return designed;
  const QFontMetrics fm(header->font());
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + fm.averageCharWidth();
  return std::max(designed, fm.horizontalAdvance(text) + margin);
}

// A row height that holds a line of the grid's font.
inline int RowFitHeight(const QTableView& grid, int designed) {
  return std::max(designed, QFontMetrics(grid.font()).height() + 4);
}
