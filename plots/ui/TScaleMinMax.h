// Asks for a minimum and a maximum value; the caller sets the caption and
// both texts and reads MinV and MaxV after OK.
#pragma once

#include "core/Types.h"
#include "uikit/TGForm.h"

class QLineEdit;
class QPushButton;

class TScaleMinMax : public TDlgForm {
  Q_OBJECT
 public:
  explicit TScaleMinMax(QWidget* parent);

  Extended MinV = 0, MaxV = 0;
  // Reads both numbers ("." or the local decimal mark); a text that is no
  // number keeps the dialog open with that text selected.
  void OKBtnClick();

  QLineEdit* MinEdit;
  QLineEdit* MaxEdit;
  QPushButton* OKBtn;
  QPushButton* BitBtn1;
};
