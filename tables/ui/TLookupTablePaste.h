// "Paste Special into Lookup Table": the column the clipboard text starts in
// and whether its first lines hold column names (and units).
#pragma once

#include "uikit/TGForm.h"

class QRadioButton;
class QSpinBox;

class TLookupTablePaste : public TDlgForm {
  Q_OBJECT
 public:
  explicit TLookupTablePaste(QWidget* parent);

  QSpinBox* RowEdit() const { return rowEdit_; }
  // 0 data from row 1; 1 names and data; 2 names, units and data.
  Integer Option() const;
  void SetOption(Integer option);
  Integer Column() const;

 private:
  QSpinBox* rowEdit_;
  QRadioButton* options_[3];
};
