// The label-format panels of the plot set-up dialogs: a one-letter style
// panel (A, F or E) and a digit panel per axis, each opening its menu with
// the panel's current choice checked.
#pragma once

#include <functional>

#include "core/Settings.h"

class QLabel;
class QWidget;
class TCaptionPanel;

// Gives an axis's style panel its menu ("Automatic", "Fixed decimal",
// "Exponential": onStyle gets 'A', 'F' or 'E') and its digit panel one
// ("0" to "9"), each opened by a press
// on its panel with the panel's choice checked (a style other than "A" or
// "F" counts as exponential). The owner owns the menus.
void SetUpLabelFormatPanels(QWidget* owner, TCaptionPanel* styleBox, TCaptionPanel* digitBox,
                            std::function<void(char)> onStyle, std::function<void(int)> onDigits);

// The number format the panels show; an unreadable digit count is 3.
DecForm LabelFormOfPanels(const QLabel* styleBox, const QLabel* digitBox);
