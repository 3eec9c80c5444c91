/*
 * Asks a yes/no question with a check box and reports both answers. The caller fills the three
 * text numbers and Chked and calls Ask, which loads the controls, runs the dialog modally and
 * reads the box back. DialogActive is set for the whole life of the object, not just while the
 * dialog is on screen.
 */
#include "plots/ui/TYesNoChkDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/Messages.h"
#include "core/UiHost.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

TYesNoChkDlg::TYesNoChkDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("YesNoChkDlg");
  DialogActive = true;
  setFixedSize(340, 140);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setGeometry(10, 10, 320, 40);
  YesBtn = new QPushButton("Yes", this);
  YesBtn->setObjectName("YesBtn");
  YesBtn->setDefault(true);
  YesBtn->setGeometry(70, 60, 90, 28);
  NoBtn = new QPushButton("No", this);
  NoBtn->setObjectName("NoBtn");
  NoBtn->setGeometry(180, 60, 90, 28);
  theCB = new QCheckBox(this);
  theCB->setObjectName("theCB");
  theCB->setGeometry(10, 104, 320, 20);
  connect(YesBtn, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(NoBtn, &QPushButton::clicked, this, [this] { done(mrNo); });
}

TYesNoChkDlg::~TYesNoChkDlg() { DialogActive = false; }

void TYesNoChkDlg::FormActivate() {
  Label1->setText(QStringFromCp1252(GetMessageText(MessageNo)));
  setWindowTitle(QStringFromCp1252(GetMessageText(CaptionNo)));
  theCB->setText(QStringFromCp1252(GetMessageText(CBNo)));
  theCB->setChecked(Chked);
}

void TYesNoChkDlg::FormDeactivate() { Chked = theCB->isChecked(); }

int TYesNoChkDlg::Ask() {
  FormActivate();
  const int result = ModalDialogs().Execute(*this);
  FormDeactivate();
  // Leaving the dialog by any way other than Yes counts as No, so callers have two results to
  // handle.
  return result == mrYes ? mrYes : mrNo;
}
