// The column format dialog of the table windows: style and digits, colour,
// width, title and units, position, and the column's statistics.
#pragma once

#include "tables/ColumnFormat.h"
#include "uikit/TGForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TFormatTableDlg : public TDlgForm {
  Q_OBJECT
 public:
  enum : int { DeleteResult = 6 };
  // For column col of the current table of kind; sel: the grid selection
  // (several columns are formatted together).
  TFormatTableDlg(QWidget* parent, Integer kind, Integer col, const TableSelection& sel);
  // The answer, valid after OK.
  ColumnFormatRequest Request() const { return request_; }
  QComboBox* StyleBox() const { return style_; }

 private:
  void UpdateExample();
  void Accept();

  Integer kind_, col_;
  ColumnFormatRequest request_;
  Extended v_ = 0;
  QGroupBox* formatGroup_;
  QComboBox* style_;
  QComboBox* digits_;
  QComboBox* colour_;
  QSpinBox* width_;
  QLineEdit* title_;
  QLineEdit* units_;
  QSpinBox* position_;
  QLabel* stats_[5];
  QGroupBox* headerGroup_;
  QGroupBox* positionGroup_;
};
