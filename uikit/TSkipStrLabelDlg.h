// "String Label Setup": how many string labels of a plot axis are skipped
// between two that are shown.
#pragma once

#include "uikit/TGForm.h"

class QLabel;
class QSpinBox;

class TSkipStrLabelDlg : public TDlgForm {
  Q_OBJECT
 public:
  // skip: the fewest labels to skip so that they do not collide.
  TSkipStrLabelDlg(QWidget* parent, Integer skip);

  Integer Skip = 0;
  QLabel* Label1() const { return label1_; }
  QSpinBox* SkipEdit() const { return skipEdit_; }
  void done(int result) override;

  // Asks with the proposal skip: the labels to skip after OK, -1 (no
  // skipping) after Cancel.
  static Integer Ask(QWidget* parent, Integer skip);

 private:
  QLabel* label1_;
  QSpinBox* skipEdit_;
};
