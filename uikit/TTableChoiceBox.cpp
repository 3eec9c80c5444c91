/*
 * Keeps the real selection in picked_, apart from the combo's current index: item 0 stands for all
 * tables and item i for names_[i - 1]. SetTables fills both; later the filter on the popup list
 * turns a mouse release into Pick, which rewrites the item marks and then calls the listeners.
 * paintEvent draws the closed face from picked_ through FaceText.
 */
#include "uikit/TTableChoiceBox.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStylePainter>

#include "tables/ParametricTables.h"
#include "uikit/QtConversions.h"

TTableChoiceBox::TTableChoiceBox(QWidget* parent) : QComboBox(parent) {
  view()->viewport()->installEventFilter(this);
}

void TTableChoiceBox::SetTables(const std::string& allText, const std::vector<std::string>& names, int current) {
  names_ = names;
  picked_.assign(names.size(), false);
  if (current >= 0 && current < static_cast<int>(names.size())) picked_[current] = true;
  clear();
  addItem(QStringFromCp1252(allText));
  for (const std::string& n : names) addItem(QStringFromCp1252(n));
  // UserRole marks the row: 3 for the "all" item, 2 for a picked table, 1 for an unpicked one.
  for (int i = 0; i < count(); ++i) setItemData(i, i == 0 ? 3 : (picked_[i - 1] ? 2 : 1), Qt::UserRole);
  // Tables sit one row below their index: current 2 selects item 3, and -1 selects item 0 with
  // nothing picked.
  setCurrentIndex(current + 1);
  setEnabled(names.size() > 1);
}

std::string TTableChoiceBox::FaceText() const { return TableChoiceFace(names_, picked_); }

void TTableChoiceBox::Pick(int item, bool toggle) {
  if (item == 0) {
    picked_.assign(names_.size(), true);
  } else if (item >= 1 && item <= static_cast<int>(names_.size())) {
    // A toggle may leave no table picked, and it does not call OnTableChosen.
    if (toggle) {
      picked_[item - 1] = !picked_[item - 1];
    } else {
      picked_.assign(names_.size(), false);
      picked_[item - 1] = true;
      if (OnTableChosen) OnTableChosen(item - 1);
    }
  }
  for (int i = 1; i < count(); ++i) setItemData(i, picked_[i - 1] ? 2 : 1, Qt::UserRole);
  for (int i = 1; i < count(); ++i)
    setItemData(i, picked_[i - 1] ? QColor(0, 0, 160) : QVariant(), Qt::ForegroundRole);
  update();
  if (OnPickedChanged) OnPickedChanged();
}

bool TTableChoiceBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    const QModelIndex at = view()->indexAt(me->pos());
    if (at.isValid()) {
      const bool shift = me->modifiers() & Qt::ShiftModifier;
      Pick(at.row(), shift && at.row() > 0);
      if (!shift) hidePopup();
      // Consumed, since the combo's own handling would close the list after a Shift-click too.
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

void TTableChoiceBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText = QStringFromCp1252(FaceText());
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}
