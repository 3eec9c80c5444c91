// "Alter Parametric Table Values": clear or fill one column, found by its
// heading, over a run range in one or several Parametric tables; Cancel puts
// every table back as it was when the dialog opened.
#pragma once

#include "tables/ColumnFill.h"
#include "uikit/TGForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class TTableChoiceBox;

class TAlterValuesDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TAlterValuesDlg(QWidget* parent);
  ~TAlterValuesDlg() override;

  Integer TN = 1;
  Integer ID = 0;  // the table current when the dialog opened

  QListWidget* ListBox() const { return listBox_; }
  QSpinBox* SpinFirst() const { return spinFirst_; }
  QSpinBox* SpinLast() const { return spinLast_; }
  QRadioButton* ClearValues() const { return clearValues_; }
  QRadioButton* SetValues() const { return setValues_; }
  QLineEdit* FirstValue() const { return firstValue_; }
  QLineEdit* IncorLast() const { return incorLast_; }
  QComboBox* LastIncBox() const { return lastIncBox_; }
  TTableChoiceBox* TableIDBox() const { return tableBox_; }

  // The first value of the listed column; string columns can only be cleared.
  void FillFirstValue();
  // OK and Apply: 0 when done, 1 when a field was refused (the dialog stays).
  Integer FillTable();
  void done(int result) override;

 private:
  void LoadColumns();
  void ValuesEnabled();
  void Reject(QWidget* field);

  TParametricColumnCopies copies_;
  // The AlterValues lines of the fills made so far; recorded when the dialog
  // ends with OK, dropped with Cancel, which undoes the fills.
  std::vector<std::string> macroLines_;
  QListWidget* listBox_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QRadioButton* clearValues_;
  QRadioButton* setValues_;
  QLabel* firstValueL_;
  QLineEdit* firstValue_;
  QLineEdit* incorLast_;
  QComboBox* lastIncBox_;
  TTableChoiceBox* tableBox_;
};
