// The property dialogs of calculate buttons (TCalcButtonDlg) and link
// buttons (TDiagLinkButtonDlg). The caller fills the public fields, calls
// FormActivate, runs the dialog through ModalDialogs() and reads the fields
// back after OK; Delete ends the calculate dialog with DeleteResult and the
// link dialog with LinkDeleteResult. The dialogs change no button; typing an
// object name finds or adds its property variables.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The part both dialogs share: caption or picture, place and size, object
// name, Hide, OK, Cancel, Delete.
class TButtonDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TButtonDlg(QWidget* parent);
  ~TButtonDlg() override;

  // Picture choice: 0 plain, 1 standard icon, 2 picture file, 3 transparent
  // (link dialog only).
  Integer GlyphChoice = 0;
  std::string theCaption;
  std::string GlyphFileName;
  Integer VarNo[4] = {0, 0, 0, 0};
  Integer HideVarNo = 0;
  Boolean isHidden = false;

  QLineEdit* Edit1;
  QLabel* Label1;
  QComboBox* GlyphIndB;
  QLineEdit *LeftE, *TopE, *WidthE, *HeightE;
  QLabel *LeftL, *TopL;
  QLineEdit* NameEdit;
  QCheckBox* HideB;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;

  // The picture item: the caption field shows the file, or the caption.
  virtual void FixCaption();
  void GlyphIndBChange();
  // Opens the picture chooser; a picked file is measured into the size boxes.
  void ChoosePicture();
  void NameEditChange();
  virtual void OKBtnClick() = 0;

 protected:
  // Refuses OK on a box: the Error sound, the box focused with its text
  // selected, the dialog stays open.
  void Refuse(QLineEdit* box);
  // Reads the four place boxes; false after refusing one.
  Boolean ReadPlaceBoxes(Integer& l, Integer& t, Integer& w, Integer& h);
  // The name at OK: false after refusing it.
  Boolean TakeName();
  // The name field from the left property variable.
  void FillName();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QGroupBox* ActionGB = nullptr;  // the part of each dialog
  Boolean activating = true;
  Integer LastInd = 0;
};

class TCalcButtonDlg : public TButtonDlg {
  Q_OBJECT
 public:
  explicit TCalcButtonDlg(QWidget* parent);

  static constexpr int DeleteResult = 3;

  Integer theAction = 0;  // 0 Solve .. 5 Uncertainty Table
  Boolean SkipConfirms = false;
  Integer TableID = 0;
  Integer LB = 0, TB = 0, WB = 0, HB = 0;
  // The Parametric table window: whether it exists, its tab captions and
  // current tab (0-based).
  Boolean TableWindowExists = false;
  std::vector<std::string> TableNames;
  Integer CurrentTab = 0;

  QRadioButton* actionButtons[6];
  QComboBox* TableIDBox;
  QCheckBox* SkipConfirmsCB;

  void FormActivate();
  void RadioButton1Click(Integer tag);
  void OKBtnClick() override;

 private:
  void PlaceTableBox(Integer tag);
};

class TDiagLinkButtonDlg : public TButtonDlg {
  Q_OBJECT
 public:
  explicit TDiagLinkButtonDlg(QWidget* parent);

  static constexpr int DeleteResult = 6;

  Integer PlotWindowNo = 0;
  Integer ButtonNo = -1;  // link kind 1..6; below 0 or above 10: a new button
  std::string FileName;
  Integer BitMapNo = 0;
  Integer LB = 0, TB = 0, HB = 0, WB = 0;

  QRadioButton *ExternalRB, *OpenZOVRB, *DistributableRB, *ChildWindowRB, *PlayRB, *OpenLookupRB;
  QLineEdit *ExternalEdit, *OpenZOVEdit, *MacroInfoEdit;
  QSpinBox* DistribEdit;
  QComboBox *ChildNameList, *LookupFileCB, *ImageBox;
  QPushButton *BrowseExt, *BrowseZOV, *BrowseZMF;

  void FormActivate();
  // A link kind chosen: its controls enabled, the others' disabled.
  void ChooseKind(Integer kind);
  void BrowseExtClick();
  void FixCaption() override;
  void OKBtnClick() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
