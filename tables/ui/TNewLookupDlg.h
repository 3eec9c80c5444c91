// "New Lookup Table": an empty Lookup table of a chosen title and size.
#pragma once

#include "uikit/TGForm.h"

class QLineEdit;
class QSpinBox;

class TNewLookupDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TNewLookupDlg(QWidget* parent);

  QLineEdit* TitleEdit() const { return titleEdit_; }
  QSpinBox* RowsEdit() const { return rowsEdit_; }
  QSpinBox* ColumnsEdit() const { return columnsEdit_; }
  // OK: makes the table; false (after message 641) when the dialog stays open.
  bool Ok();
  void done(int result) override;

 private:
  QLineEdit* titleEdit_;
  QSpinBox* rowsEdit_;
  QSpinBox* columnsEdit_;
};
