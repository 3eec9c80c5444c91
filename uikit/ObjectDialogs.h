// The property dialogs of graphic objects: lines and arrows (TPlotLineDlg),
// rectangles, ellipses and pictures (TPlotBoxDlg), polylines and polygons
// (TPolyLineDlg). Each edits one object list: the current plot's
// (isDiagramW false) or a diagram window's. The caller sets the fields,
// calls FormActivate, runs the dialog modally through ModalDialogs() and,
// after OK, deselects the window's items and repaints.
#pragma once

#include <memory>
#include <vector>

#include "core/Types.h"
#include "diagram/DiagramValues.h"
#include "diagram/records/PlotObjects.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

using GraphicObjectList = std::vector<std::unique_ptr<PlotObjectRec>>;

// An item dialog (line, box or polyline) exists.
extern Boolean ItemDialogOpen;

class TObjectDlg : public TDlgForm {
  Q_OBJECT
 public:
  TObjectDlg(QWidget* parent, GraphicObjectList& objects);
  ~TObjectDlg() override;

  Boolean isDiagramW = false;
  QWidget* theDiagramForm = nullptr;  // the diagram window edited (isDiagramW)
  // The object edited: the first selected one of the dialog's kinds, else
  // the last of the list (FormActivate finds it).
  PlotObjectRec* aPlotObjectPtr = nullptr;
  // Selected objects of the window (FormActivate counts them).
  Integer NSelected = 0;
  // "Time Sequence Display": plot objects of an animated plot.
  Boolean TimeSequence = false;
  // Typed coordinates are limited by the screen's size.
  Integer ScreenWidth = 0, ScreenHeight = 0;

  // Fills the controls from the object; false when there is none to edit.
  virtual Boolean FormActivate() = 0;
  // Writes the controls into the object (and the other selected ones) and
  // closes with OK; a refused field keeps the dialog open.
  virtual void OKBtnClick() = 0;
  // Removes every selected object of the dialog's kinds and closes with OK.
  void DeleteClick();
  // In a diagram window Cancel also throws the undo copy away that opening
  // took: nothing is left to undo.
  void reject() override;

  QCheckBox *LockedB, *HideB;
  QGroupBox* NameGB;
  QLineEdit* NameEdit;
  QGroupBox* TimeGB;
  QSpinBox* SpinFrame;
  QComboBox* EqualGreaterCB;
  QPushButton* LineColorBox;
  QComboBox* LineBox;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;
  // Fill controls (box and polyline dialogs).
  QGroupBox* FillGB = nullptr;
  QPushButton* FillColorBox = nullptr;
  QComboBox* FillStyleBox = nullptr;
  QCheckBox* TransparentCB = nullptr;
  TColor LineColor = 0, FillColor = 0xFFFFFF;

  // Swatch clicks: the shared colour dialog.
  void LineColorBoxClick();
  void FillColorBoxClick();
  void FillStyleBoxChange();

 protected:
  virtual Boolean Edits(PlotObjecttype type) const = 0;
  PlotObjectRec* FindObject();
  // Beep, focus: the dialog stays open.
  void Refuse(QLineEdit* field);
  // Digits only, above limit becomes limit; false refused.
  Boolean ReadLimited(QLineEdit* field, Integer limit, Integer& value);
  // Any whole number, held to the 16-bit range of the stored rectangle.
  Boolean ReadWhole(QLineEdit* field, Integer& value);
  void ShowTimeSequence();
  void StoreTimeSequence(PlotObjectRec& o) const;
  // The line type, colours, lock, arrow and size of the edited object on
  // every other selected object (keepLines: lines keep head and size).
  void CopyToSelected(Boolean fill, Boolean hide, Boolean keepLines);
  // The document changed; closes with OK.
  void Finish();
  // A diagram window's single object: the name from its first property
  // variable.
  void FillName();
  // The typed name at OK: its property variables (new ones start at the
  // object's properties); false after refusing it.
  Boolean TakeName();
  virtual NamedItemKind NameKind() const = 0;
  QGroupBox* MakeFillGroup();
  void ShowColors();
  QWidget* MakeCommonRow();
  GraphicObjectList& objects_;
};

class TPlotLineDlg : public TObjectDlg {
  Q_OBJECT
 public:
  TPlotLineDlg(QWidget* parent, GraphicObjectList& objects);
  Boolean FormActivate() override;
  void OKBtnClick() override;
  // The "Arrow type" picture with heads of size arrowSize.
  void DrawArrowHeads(Integer arrowSize);
  // A click at height y of the picture picks that row's arrow type.
  void ArrowPictureClick(int y);

  QRadioButton* ArrowRB[5];
  QLabel* ArrowPicture;
  QSlider* SizeBar;
  QCheckBox* DoubleArrowB;
  QLineEdit *StartXE, *StartYE, *EndXE, *EndYE;

 protected:
  Boolean Edits(PlotObjecttype type) const override { return type == PLine; }
  NamedItemKind NameKind() const override { return NamedItemKind::Line; }
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TPlotBoxDlg : public TObjectDlg {
  Q_OBJECT
 public:
  TPlotBoxDlg(QWidget* parent, GraphicObjectList& objects);
  Boolean FormActivate() override;
  void OKBtnClick() override;
  // Fixed aspect ratio: entering either size field remembers both; a change
  // of one sets the other.
  void SizeEnter();
  void WidthEChange();
  void HeightEChange();
  void DrawFacsimile();

  Boolean noChange = false;
  QString HoldWidth, HoldHeight;

  QGroupBox *TypeGB, *LineGB, *LocationGB, *SizeGB, *AngleGB;
  QSlider* CurveBar;
  QLineEdit *LeftE, *TopE, *WidthE, *HeightE, *AngleEdit;
  QCheckBox *AspectCB, *PMetaTransparent, *FlipHorizontal1, *FlipVertical1, *FillWindowCB;
  QLabel* Image2;

 protected:
  Boolean Edits(PlotObjecttype type) const override {
    return type == PBox || type == PCircle || type == PMeta || (isDiagramW && type == PRTF);
  }
  NamedItemKind NameKind() const override { return NamedItemKind::Box; }
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class TPolyLineDlg : public TObjectDlg {
  Q_OBJECT
 public:
  TPolyLineDlg(QWidget* parent, GraphicObjectList& objects);
  Boolean FormActivate() override;
  void OKBtnClick() override;

  Integer HoldLeft = 0, HoldTop = 0;
  QGroupBox* LocationGB;
  QLineEdit *LeftE, *TopE;
  QCheckBox* SmoothBox;

 protected:
  Boolean Edits(PlotObjecttype type) const override { return type == PPolyLine; }
  NamedItemKind NameKind() const override { return NamedItemKind::PolyLine; }
};

// The group dialog: a group's name, Hide and Locked; OK passes them to its
// members.
class TDiagGroupDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TDiagGroupDlg(QWidget* parent);
  PlotObjectRec* GroupPtr = nullptr;
  void FormActivate();
  void OKBtnClick();
  QCheckBox *LockedB, *HideB;
  QLineEdit* NameEdit;
  QPushButton *OKBtn, *CancelBtn;
};

// Every member of the group takes its Hide and Locked, remembering its own.
void ApplyGroupState(PlotObjectRec& group);
