#pragma once
// The OK and Cancel row at the foot of the small dialogs.
class QBoxLayout;
class QPushButton;

struct OkCancelButtons {
  QPushButton* Ok;
  QPushButton* Cancel;
  QPushButton* Apply;  // only when asked for
};

// Adds the row, right-aligned with OK the default button and, when asked,
// Apply after Cancel; the caller connects the buttons.
OkCancelButtons AddOkCancelRow(QBoxLayout* layout, bool withApply = false);
