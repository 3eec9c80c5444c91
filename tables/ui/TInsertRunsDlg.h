// "Insert or Delete Parametric Table Runs" / "... Lookup Table Rows": rows
// at the top, at the bottom or after a row of one or several tables.
#pragma once

#include "tables/TableEditing.h"
#include "uikit/TGForm.h"

class QLabel;
class QRadioButton;
class QSpinBox;
class TTableChoiceBox;

class TInsertRunsDlg : public TDlgForm {
  Q_OBJECT
 public:
  // kind: 1 Parametric or 2 Lookup (anything else is taken as 1).
  TInsertRunsDlg(QWidget* parent, Integer kind);
  ~TInsertRunsDlg() override;

  Boolean doInsert = true;
  Integer Where = RowPlaceTop;
  Integer Row = 1;
  Integer NRows = 1;
  Integer TN = 1;  // table kind

  // Brings the fields onto the controls (call after changing them).
  void FormActivate();
  QRadioButton* InsertButton() const { return insertButton_; }
  QRadioButton* DeleteButton() const { return deleteButton_; }
  QRadioButton* Attop() const { return attop_; }
  QRadioButton* Atbottom() const { return atbottom_; }
  QRadioButton* AfterRow() const { return afterRow_; }
  QSpinBox* AfterRowEdit() const { return afterRowEdit_; }
  QSpinBox* RowsEdit() const { return rowsEdit_; }
  TTableChoiceBox* TableIDBox() const { return tableBox_; }
  QPushButton* OkButton() const { return okBtn_; }
  // OK: changes every picked table.
  void Ok();
  void done(int result) override;

 private:
  void SetInsert(Boolean insert);
  void SetWhere(Integer where);

  Integer holdTableID_ = -1;
  QRadioButton* insertButton_;
  QRadioButton* deleteButton_;
  QRadioButton* attop_;
  QRadioButton* atbottom_;
  QRadioButton* afterRow_;
  QSpinBox* afterRowEdit_;
  QSpinBox* rowsEdit_;
  QLabel* number_;
  TTableChoiceBox* tableBox_;
  QPushButton* okBtn_;
};
