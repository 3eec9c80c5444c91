// The password dialog of the Equations window's protection.
#pragma once

#include <QDialog>

#include "windows/EquationWindowRules.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TPassWordDlg : public QDialog {
  Q_OBJECT
 public:
  // confirmIt: a new password, asked for twice. Object name "PassWordDlg".
  TPassWordDlg(QWidget* parent, bool confirmIt);

  QLineEdit* PasswordEdit;  // at most 30 characters, shown as bullets
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QLabel* Label1;           // "Password:"
  TPasswordEntry Entry;

  // The OK button: applies Entry.OK and closes, or shows its message and stays.
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
};
