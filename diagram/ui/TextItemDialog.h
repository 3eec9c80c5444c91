// The text item dialog of the diagram windows: static text, formatted text,
// inputs and outputs, one item or several selected ones. The item is edited
// in place while the dialog is open; a new one already sits in the list,
// hidden. Cancel puts every item back as it was when the dialog opened.
#pragma once

#include <memory>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class TDiagramForm;
class TSymbolGridPanel;

class TDiagTextDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TDiagTextDlg(TDiagramForm& form);
  ~TDiagTextDlg() override;

  // The item edited; nullptr: the dialog makes a new one.
  DiagramTextRec* DiagramTextPtr = nullptr;
  TDiagramForm& theForm;
  Boolean isNew = false;
  Boolean ShowApplyButton = false;
  Boolean Applied = false;
  Boolean MultiSelected = false;
  DiagramTextRec* FirstNewTextPtr = nullptr;
  Integer HoldTabPosition = -1;

  // Fills the dialog for the window's selection or the item.
  void FormActivate();
  void OKBtnClick();
  void ApplyClick();
  void DeleteBtnClick();
  // Everything back as it was at opening (the Cancel button, Escape).
  void CancelBtnClick();
  // The end of the dialog, whatever closed it: items kept inside the window,
  // the selection cleared, the window's controls in step.
  void FormDestroy();

  // Type buttons.
  void ChooseType(Integer type);  // 0 text, 1 formatted, 2 input, 3 output
  void FillList();
  void ListClick();
  void SetStringList();
  void EditStrings();
  void SliderBoxShow(Boolean show);
  // A release over cell of the symbol grid of row: the insertion at the caret.
  void SymbolRelease(Integer row, Integer cell);

  QRadioButton *TextRB, *FormattedTextRB, *InputRB, *OutputRB;
  QGroupBox* VariableList;
  QListWidget* ListBox1;
  QCheckBox *HideArrayVarsCB, *ShowVarNameB, *ShowUnitsB, *DrawSubsB, *BrowseCB;
  QPushButton* EditButton;
  QLabel* TextLabel;
  QLineEdit* TextEdit;
  QGroupBox* TextFormatBox;
  QPushButton *SubscriptB, *SuperscriptB, *Symbol1B, *Symbol2B, *Symbol3B;
  TSymbolGridPanel* Grid1;
  QGroupBox* FontGroup;
  QComboBox* SFontBox;
  QLineEdit* SizeV;
  QPushButton *TextColorBox, *FillColorBox;
  QCheckBox *OpaqueBox, *FrameBox, *HideB, *BoldBox, *ItalicBox, *UnderlineBox;
  QGroupBox* OrientationGroup;
  QRadioButton *HorizontalB, *VerticalB;
  QGroupBox* PositionBox;
  QLineEdit *LeftEdit, *TopEdit;
  QLabel *LeftLabel, *TopLabel;
  QGroupBox* ObjectNameGroup;
  QLineEdit* NameEdit;
  QLabel* TabLabel;
  QSpinBox* TabEdit;
  QCheckBox* SliderCB;
  QGroupBox* SliderBox;
  QLineEdit *MinEdit, *MaxEdit;
  QCheckBox *ShowValueCB, *IntegerCB;
  QSpinBox* SliderWidthSpin;
  QTextEdit* aRichEdit;
  QPushButton *OKBtn, *CancelBtn, *Apply, *DeleteBtn;

  TColor TextColor = 0, FillColor = 0xFFFFFF;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadControls(DiagramTextRec& item);
  // The OK step; false: stopped (the dialog stays open).
  Boolean DoOK();
  Boolean ReadSliderBounds();
  void CopyToSelected();
  Boolean SizeVExit();
  void NameEditChange();
  Integer TabPosition();
  Integer Kind() const;
  void RemoveItem(DiagramTextRec* item);
  void ForgetWindows();

  // The list as it was: the items in order and a copy of each.
  std::vector<DiagramTextRec*> openOrder_;
  std::vector<std::unique_ptr<DiagramTextRec>> openCopies_;
  Boolean restored_ = false;
  Boolean startUp_ = false;
  std::unique_ptr<PlotObjectRec> formatted_;
  // Multiple mode: what the edited item had when the dialog opened.
  std::unique_ptr<DiagramTextRec> backup_;
  // The location the dialog offered; a new item left there is placed by
  // its window.
  QString offeredLeft_, offeredTop_;
};
