// "Alignment": how the selected items line up, horizontally and vertically.
// The caller fills NSelected, CenterX and CenterY, runs it modally and reads
// AlignHorizontal and AlignVertical after OK.
#pragma once

#include "core/Types.h"
#include "uikit/TGForm.h"

class QRadioButton;

class TAllignDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TAllignDlg(QWidget* parent);

  Integer NSelected = 0;
  Boolean isDiagramWindow = false;
  Boolean CenterX = false, CenterY = false;
  // 0 no change, 1 left sides / tops, 2 right sides / bottoms, 3 centres,
  // 4 space equally, 5 centre on the X / Y axis.
  Integer AlignHorizontal = 0, AlignVertical = 0;

  // The choices as the caller's fields allow them (done when shown).
  void Prepare();
  // Horizontal (0) or vertical (1) button with tag code.
  QRadioButton* Button(int direction, int code) const;
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* buttons_[2][6] = {};
};
