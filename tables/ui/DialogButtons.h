#pragma once
// The OK and Cancel row at the foot of the small table dialogs.
class QBoxLayout;
class QPushButton;

struct OkCancelButtons {
  QPushButton* Ok;
  QPushButton* Cancel;
};

// Adds the row, right-aligned with OK the default button; the caller
// connects the buttons.
OkCancelButtons AddOkCancelRow(QBoxLayout* layout);
