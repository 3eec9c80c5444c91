// "Insert or Delete Lookup Table Columns".
#pragma once

#include "tables/TableEditing.h"
#include "uikit/TGForm.h"

class QRadioButton;
class QSpinBox;
class TTableChoiceBox;
class QComboBox;

// The request lives in the public fields, whose defaults ask for one inserted column at the top
// place. After changing them a caller must run FormActivate, or the controls go on showing the
// earlier values.
class TInsertColsDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TInsertColsDlg(QWidget* parent);

  Boolean doInsert = true;
  // Takes the same RowPlace values as the rows dialog, although here they place columns.
  Integer Where = RowPlaceTop;
  Integer Col = 2;
  Integer NCols = 1;

  // Brings the fields onto the controls.
  void FormActivate();
  QRadioButton* InsertButton() const { return insertButton_; }
  QRadioButton* DeleteButton() const { return deleteButton_; }
  QRadioButton* Attop() const { return attop_; }
  QRadioButton* Atbottom() const { return atbottom_; }
  QRadioButton* AfterCol() const { return afterCol_; }
  QSpinBox* AfterColEdit() const { return afterColEdit_; }
  QSpinBox* ColsEdit() const { return colsEdit_; }
  QComboBox* TableIDBox() const { return tableBox_; }
  // OK: false when nothing was changed.
  bool Ok();

 private:
  void SetInsert(Boolean insert);
  void SetWhere(Integer where);

  // These pointers have no initialisers, so no accessor may be used before the constructor has
  // assigned them.
  QRadioButton* insertButton_;
  QRadioButton* deleteButton_;
  QRadioButton* attop_;
  QRadioButton* atbottom_;
  QRadioButton* afterCol_;
  QSpinBox* afterColEdit_;
  QSpinBox* colsEdit_;
  QComboBox* tableBox_;
};
