// The second-copy warning: message 391, Yes and No, and "Do not show this
// dialog next time".
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

class TWarnMultCopy : public QDialog {
  Q_OBJECT
 public:
  explicit TWarnMultCopy(QWidget* parent = nullptr);  // object name "WarnMultCopy"

  QLabel* Label1;
  QPushButton* YesBtn;
  QPushButton* NoBtn;
  QCheckBox* nomoreWarnCB;

  // Sets DialogActive and shows message 391.
  void FormActivate();
  // Clears DialogActive.
  void FormDeactivate();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

// The instance check of the program: lock-file slots, the warning through
// ModalDialogs(). arguments as QCoreApplication::arguments() gives them (the
// program's name first). The slots stay held until the process ends. False
// when the program must end now.
bool CheckOtherInstances(const QStringList& arguments);
// The same with the parameters after the program's name as engine names.
bool CheckOtherInstances(const std::vector<std::string>& params);
