/*
 * Ties a style panel and a digit panel to pop-up menus and reads the two panels back as a number
 * format. The panels' texts are the sole state: a press checks the menu entry that matches the
 * text, and a pick goes to the caller's callback, which has to update the panel itself.
 * LabelFormOfPanels then decodes the same texts.
 */
#include "plots/ui/AxisFormatPanels.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <utility>

#include "plots/ui/TPlotSetup.h"

namespace {

QMenu* MakeLabelStyleMenu(QWidget* owner, std::function<void(char)> onPick) {
  auto* menu = new QMenu(owner);
  const std::pair<const char*, char> items[] = {{"Automatic", 'A'}, {"Fixed decimal", 'F'}, {"Exponential", 'E'}};
  for (const auto& [caption, c] : items) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setData(QChar(c));
    // Each action keeps its own copy of onPick, because the parameter is gone when the menu is
    // used. Naming owner as context ends the connection when owner is destroyed.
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
  // Set afresh at every opening, since triggering a checkable action toggles its mark.
  for (QAction* a : menu->actions()) a->setChecked(a->data().toChar() == c);
  menu->popup(styleBox->mapToGlobal(QPoint(0, 0)));
}

void PopUpLabelDigitMenu(QMenu* menu, QLabel* digitBox) {
  const int digits = digitBox->text().toInt();
  for (QAction* a : menu->actions()) a->setChecked(a->data().toInt() == digits);
  menu->popup(digitBox->mapToGlobal(QPoint(0, 0)));
}

}  // namespace

void SetUpLabelFormatPanels(QWidget* owner, TCaptionPanel* styleBox, TCaptionPanel* digitBox,
                            std::function<void(char)> onStyle, std::function<void(int)> onDigits) {
  QMenu* styleMenu = MakeLabelStyleMenu(owner, std::move(onStyle));
  QMenu* digitMenu = MakeLabelDigitMenu(owner, std::move(onDigits));
  // The handlers hold bare pointers, so owner, which owns the menus, must live as long as the
  // panels can be pressed.
  styleBox->OnPress = [styleMenu, styleBox] { PopUpLabelStyleMenu(styleMenu, styleBox); };
  digitBox->OnPress = [digitMenu, digitBox] { PopUpLabelDigitMenu(digitMenu, digitBox); };
}

DecForm LabelFormOfPanels(const QLabel* styleBox, const QLabel* digitBox) {
  const QString style = styleBox->text();
  const char c = style.isEmpty() ? 'E' : style[0].toLatin1();
  DecForm form;
  // The style codes are 3 for A, 1 for F and 0 for anything else, an empty panel included.
  form.Style = static_cast<Byte>(c == 'A' ? 3 : c == 'F' ? 1 : 0);
  bool ok = false;
  const int digits = digitBox->text().toInt(&ok);
  // "12" gives 9, "-1" gives 0, and a text that is no number gives 3.
  form.Digits = static_cast<SmallInt>(ok ? std::clamp(digits, 0, 9) : 3);
  return form;
}
