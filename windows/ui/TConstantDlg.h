// The constants dialog (list, sort, paste, add, store) and the dialog that
// makes a new constant. Changes are made on the live list and undone from a
// copy unless stored.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "units/UserConstants.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTableWidget;

class TNewConstDlg : public QDialog {
  Q_OBJECT
 public:
  // Object name "NewConstDlg"; caption "Add New Constant"; help 307.
  explicit TNewConstDlg(QWidget* parent = nullptr);
  QLineEdit* NameEdit;
  QLineEdit* DescriptionEdit;
  QRadioButton* ValueRB;
  QRadioButton* StringRB;
  QGroupBox* ValueGroup;
  QLineEdit* SIValueEdit;
  QLineEdit* SIUnitsEdit;
  QLineEdit* EngValueEdit;
  QLineEdit* EngUnitsEdit;
  QGroupBox* StringGroup;
  QLineEdit* StringEdit;
  QPushButton* ConvertBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  // The new record after OK.
  std::unique_ptr<ConstantRec> ConstantV;

  void ConvertBtnClick();
  void OKBtnClick();

 private:
  void ValueTextChanged();
  bool CheckValues(NewConstantValues& v);
};

class TConstantDlg : public QDialog {
  Q_OBJECT
 public:
  // Object name "ConstantDlg"; caption "Constants"; help 306.
  // editable: Add and Store are offered (not in a distributable program and
  // not when nothing can be written).
  explicit TConstantDlg(QWidget* parent = nullptr, Boolean editable = true);
  QTableWidget* Grid;
  QPushButton* PasteBtn;
  QPushButton* AddBtn;
  QPushButton* DoneBtn;   // "Done", "Cancel" after an addition
  QPushButton* StoreBtn;
  // The name Paste chose (empty until then).
  std::string PastedName;

  void HeaderClick(int column);
  void PasteBtnClick();
  void AddBtnClick();
  void DoneBtnClick();
  void StoreBtnClick();
  void ShowRows();
  Integer LastHeaderClick = 1;

 protected:
  void reject() override;

 private:
  std::vector<ConstantRec> backup_;
};
