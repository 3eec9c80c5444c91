// "Sort": orders a row range of a table by one column.
#pragma once

#include <string>

#include "uikit/TGForm.h"

class QRadioButton;
class QSpinBox;

class TSortForm : public TDlgForm {
  Q_OBJECT
 public:
  // The key column col (1-based) of the current table of kind.
  TSortForm(QWidget* parent, Integer kind, Integer col);

  std::string ColumnName;
  QRadioButton* Ascending() const { return ascending_; }
  QRadioButton* Descending() const { return descending_; }
  QRadioButton* ThisColumn() const { return thisColumn_; }
  QRadioButton* AllColumns() const { return allColumns_; }
  QSpinBox* TopSpin() const { return topSpin_; }
  QSpinBox* BotSpin() const { return botSpin_; }
  // OK: sorts the range.
  void OKClick();

 private:
  Integer theTN_, col_;
  QRadioButton* ascending_;
  QRadioButton* descending_;
  QRadioButton* thisColumn_;
  QRadioButton* allColumns_;
  QSpinBox* topSpin_;
  QSpinBox* botSpin_;
};
