// The label-format panels of the plot set-up dialogs: a one-letter style
// panel (A, F or E) and a digit panel per axis, each opening its menu with
// the panel's current choice checked.
#pragma once

#include <functional>

class QLabel;
class QMenu;
class QWidget;

// "Automatic", "Fixed decimal", "Exponential"; onPick gets 'A', 'F' or 'E'.
QMenu* MakeLabelStyleMenu(QWidget* owner, std::function<void(char)> onPick);
// "0" to "9"; onPick gets the digit count.
QMenu* MakeLabelDigitMenu(QWidget* owner, std::function<void(int)> onPick);

// Opens the menu at the panel. Any caption other than "A" or "F" counts as
// exponential, as the style panel shows nothing else.
void PopUpLabelStyleMenu(QMenu* menu, QLabel* styleBox);
void PopUpLabelDigitMenu(QMenu* menu, QLabel* digitBox);
