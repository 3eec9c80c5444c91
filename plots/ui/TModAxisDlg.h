// "Modify Axis": edits one axis of the plot shown at a time, on the plot
// window's working copy. Switching axes applies what the controls hold, so
// the dialog keeps a backup of everything it may change for Cancel.
#pragma once

#include "core/Types.h"
#include "plots/AxisChanges.h"
#include "plots/records/PlotRecords.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TCaptionPanel;
class TSampleBox;

class TModAxisDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TModAxisDlg(QWidget* parent);
  ~TModAxisDlg() override;

  // The plot axis shown: 0 upper X, 1 lower X, 2 left Y, 3 right Y. Set
  // before FormActivate.
  Integer AxisNo = 1;
  // The axis limits before the change, by plot axis.
  Extended HoldMinV[4] = {}, HoldMaxV[4] = {};

  Boolean isPolarPlot = false, HasY2Scale = false, SameScale = false;
  Integer CAxis = 1;                     // 1 X, 2 Y of the curve edited
  PlotInfoRec* PlotInfoPtr = nullptr;    // the curve edited; none when the axis has no curve
  Boolean GridsorTicks = true;           // false: minor grid lines

  // Opens the dialog on the current plot (also for an unshown dialog).
  void FormActivate();
  // Every control from the plot for AxisNo.
  void SetDefaults();
  // The controls into the plot; failed when an entry was refused.
  void Apply(Boolean& failed);
  void OKBtnClick();
  void CancelBtnClick();
  // Texts and objects from HoldMinV/HoldMaxV to the first curve's limits.
  void MapPlotText();
  void MapPlotObjects();

  void XaxisClick();
  void YAxis1Click();
  void XAxis2Click();
  void YAxis2Click();
  void LogBoxClick();
  void LinearBoxClick();
  void ShowScaleBoxClick();
  void AutoRescaleCBClick();
  void GridBoxClick();
  void GridsorTicksCClick();
  void StyleboxMouseDown();
  void DigitBoxMouseDown();
  void StylePopUpPopup();
  void DigitPopUpPopup();
  void A1Click();
  void F1Click();
  void E1Click();
  void N01Click(int digit);

  // The controls, for the tests, the macro command and screenshots.
  QGroupBox* ScaleGroup;
  QRadioButton* Xaxis;
  QRadioButton* YAxis1;
  QRadioButton* XAxis2;
  QRadioButton* YAxis2;
  QCheckBox* ReverseCB;
  QCheckBox* AutoRescaleCB;
  QLabel* ScaleLabel;
  QSpinBox* SpinScale;
  QCheckBox* ClockwiseCB;
  QLabel* MinX;
  QLabel* MaxX;
  QLabel* IntervalL;
  QLineEdit* MinVE;
  QLineEdit* MaxVE;
  QLineEdit* IntervalV;
  QCheckBox* LogTicks;
  QSpinBox* SpinSegments;
  QRadioButton* LinearBox;
  QRadioButton* LogBox;
  QCheckBox* GridBox;
  QCheckBox* ZeroBox;
  TCaptionPanel* GridsorTicksC;
  QLineEdit* MinorTicksV;
  QCheckBox* ShowScaleBox;
  QGroupBox* DisplayBox;
  QLabel* FormatX;
  TCaptionPanel* Stylebox;
  TCaptionPanel* DigitBox;
  QLabel* FontL;
  QComboBox* SFontBox;
  QLabel* SizeL;
  QLineEdit* SizeV;
  QLabel* ColorL;
  TSampleBox* ColorBox;
  QCheckBox* BoldBox;
  QCheckBox* ItalicBox;
  QCheckBox* SameFontCB;
  QLabel* AngleL;
  QSpinBox* OrientationEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QMenu* StylePopUp;
  QMenu* DigitPopUp;
  QAction* A1;
  QAction* F1;
  QAction* E1;
  QAction* DigitItems[10];

 public slots:
  void reject() override;

 private:
  void BuildForm();
  void MakeBackup();
  void DeleteBackup();
  void SwitchCartesian(Integer n);
  void SetReverseCaption(bool horizontal);
  void EnableDigitBox(bool on);
  AxisDialogState Controls() const;
  // A live variable link of MinMaxVarNo entry (1-based): its name.
  bool LiveLink(Integer entry, std::string& name) const;

  // Backup taken at opening.
  struct Backup {
    Boolean Taken = false;
    PlotInfoRec* FirstPlotInfo = nullptr;  // owned copies of every curve
    SmallInt AxisColorNo[4] = {}, AxisStyleNo[4] = {}, AxisFontNo[4] = {}, AxisSizeNo[4] = {};
    Boolean AutoAxisScaling[4] = {};
    SmallInt Angle[4] = {};
    Boolean ReverseScale[4] = {};
    SmallInt ScaleAxisBy[4] = {};
    SmallInt MinMaxVarNo[12] = {};
    Boolean DocumentUnchanged = true;
  } backup_;
  Boolean active_ = false;  // FormActivate found a plot
};

// The dialog on the current plot; axis 1..4 = lower X, left Y, upper X,
// right Y, 0 the dialog's own choice (lower X). OK refreshes the
// table-linked curves.
void ShowModifyAxisDialog(QWidget* parent, Integer axis);
