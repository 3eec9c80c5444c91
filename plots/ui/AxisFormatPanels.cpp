#include "plots/ui/AxisFormatPanels.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <utility>

QMenu* MakeLabelStyleMenu(QWidget* owner, std::function<void(char)> onPick) {
  auto* menu = new QMenu(owner);
  const std::pair<const char*, char> items[] = {{"Automatic", 'A'}, {"Fixed decimal", 'F'}, {"Exponential", 'E'}};
  for (const auto& [caption, c] : items) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setData(QChar(c));
    QObject::connect(a, &QAction::triggered, owner, [onPick, c = c] { onPick(c); });
  }
  return menu;
}

QMenu* MakeLabelDigitMenu(QWidget* owner, std::function<void(int)> onPick) {
  auto* menu = new QMenu(owner);
  for (int d = 0; d <= 9; ++d) {
    QAction* a = menu->addAction(QString::number(d));
    a->setCheckable(true);
    a->setData(d);
    QObject::connect(a, &QAction::triggered, owner, [onPick, d] { onPick(d); });
  }
  return menu;
}

void PopUpLabelStyleMenu(QMenu* menu, QLabel* styleBox) {
  const QString caption = styleBox->text();
  const QChar c = caption == "F" || caption == "A" ? caption[0] : QChar('E');
  for (QAction* a : menu->actions()) a->setChecked(a->data().toChar() == c);
  menu->popup(styleBox->mapToGlobal(QPoint(0, 0)));
}

void PopUpLabelDigitMenu(QMenu* menu, QLabel* digitBox) {
  const int digits = digitBox->text().toInt();
  for (QAction* a : menu->actions()) a->setChecked(a->data().toInt() == digits);
  menu->popup(digitBox->mapToGlobal(QPoint(0, 0)));
}
