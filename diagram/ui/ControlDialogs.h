// The dialogs of check boxes, radio groups and hot areas. The check box and
// radio group dialogs edit only their own fields (the caller builds or
// updates the control from them after OK); the hot area dialog reads into
// the hot area it is given.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDiagramRadioGroup;

// Delete ends the check box and radio group dialogs with this result.
inline constexpr int ControlDeleteResult = 3;

class TCheckBoxDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TCheckBoxDlg(QWidget* parent);
  ~TCheckBoxDlg() override;

  Boolean isNew = true;
  Integer theLeft = 10, theTop = 10, theWidth = 0, FontSize = 12;
  std::string theCaption;
  TColor theFontColor = 0;
  Boolean Hide = false, Bold = true, Italic = false, ExecuteonChange = false;
  std::string Name;
  Integer VarNo[4] = {0, 0, 0, 0};
  Integer HideVarNo = 0;

  void FormActivate();
  void OKBtnClick();

  QLineEdit *myCaption, *LeftE, *TopE, *NameEdit;
  QSpinBox* SpinSize;
  QPushButton *TextColorBox, *OKBtn, *CancelBtn, *DeleteBtn;
  QCheckBox *BoldB, *ItalicB, *HideB, *ExecuteB;
  QPlainTextEdit *Memo1, *Memo2;  // statements when unchecked, when checked
  QLabel *LeftL, *TopL;
};

class TRadioDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TRadioDlg(QWidget* parent);
  ~TRadioDlg() override;

  Boolean isNew = true;
  Integer theLeft = 10, theTop = 10, theWidth = 457, theHeight = 100;
  TColor theFontColor = 0, BackColor = 0xFFFFFF;
  Boolean Hide = false, Bold = true, Italic = false, ExecuteonChange = false;
  std::string Name;
  Integer VarNo[4] = {0, 0, 0, 0};
  Integer HideVarNo = 0, FillColorVarNo = 0;
  // Per button (up to 8): the statements it adds.
  std::vector<std::vector<std::string>> doWhenChecked;
  // The caller's caption, buttons and columns of an existing group.
  std::string theCaption;
  std::vector<std::string> Items;
  Integer Columns = 1, FontSize = 10;

  void FormActivate();
  void OKBtnClick();
  // Button n (1-based) shown in the lower group; the memo's text goes back
  // to the button shown before.
  void SelectButton(Integer n);
  // Buttons added or removed to SpinButtons, the preview height recomputed.
  void ButtonCountChange();

  QLineEdit *GroupCaption, *LeftE, *TopE, *WidthE, *HeightE, *NameEdit, *ButtonCaption;
  QSpinBox *SpinButtons, *SpinColumns, *SpinSize;
  QPushButton *TextColorBox, *BackColorBox, *OKBtn, *CancelBtn, *DeleteBtn;
  QCheckBox *BoldB, *ItalicB, *HideB, *ExecuteB;
  QGroupBox* ButtonGroup;  // "Radio Button n"
  QPlainTextEdit* Memo1;
  // The preview (white): a radio group drawn from the fields.
  TDiagramRadioGroup* RadioGroup1;
  TmyRadioGroup Preview;
  QLabel *LeftL, *TopL;

 private:
  void ShowPreview();
  Integer LastButtonNo = 0;
  Boolean filling_ = false;
};

class TModifyHotAreaDlg : public TDlgForm {
  Q_OBJECT
 public:
  TModifyHotAreaDlg(QWidget* parent, HotAreaRec& area, Integer entry);

  HotAreaRec& aHotArea;
  Integer Entry;             // its 1-based place in HotAreaList
  Boolean Deleted = false;   // Delete was pressed

  void FormActivate();
  void OKBtnClick();

  QLineEdit *NameBox, *LeftBox, *TopBox, *WidthBox, *HeightBox;
  QCheckBox *EnabledRB, *HomeButtonCB;
  QComboBox* AccessedFromBox;
  QPushButton *OKBtn, *CancelBtn, *Delete;
  // The window numbers of AccessedFromBox's entries.
  std::vector<Integer> AccessWindows;
};
