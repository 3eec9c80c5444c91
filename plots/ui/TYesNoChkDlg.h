// A yes/no question with a check box that can switch the question off; the
// caption, question and box texts come from the message table by number.
#pragma once

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TYesNoChkDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TYesNoChkDlg(QWidget* parent);
  ~TYesNoChkDlg() override;

  Integer CaptionNo = 0, MessageNo = 0, CBNo = 0;
  Boolean Chked = false;  // the box state, in and out

  // The texts and the box from the fields, and back.
  void FormActivate();
  void FormDeactivate();
  // Shows the dialog modally: 6 (Yes) or 7 (No); Chked holds the box state
  // either way.
  int Ask();

  QLabel* Label1;
  QPushButton* YesBtn;
  QPushButton* NoBtn;
  QCheckBox* theCB;
};
