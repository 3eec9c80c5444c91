// "Modify Plot": the curves and the frame of the plot shown in the Plot
// window. Control changes and Apply show at once on the working copy; Cancel
// gives back the plot of activation, OK keeps the edit as one undoable step.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/Types.h"
#include "plots/CurveOrder.h"
#include "plots/PlotDataSources.h"
#include "plots/records/PlotRecords.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QToolButton;
class TCaptionPanel;
class TSampleBox;

// The plot size unit the dialog opens with, "in" or "cm"; OK keeps the
// dialog's. Empty until first used: then by the unit system.
extern std::string PlotSizeUnit;
const std::string& CurrentPlotSizeUnit();

// The curve list: a right-button drag moves an entry (the chain follows at
// the next apply).
class TCurveListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TCurveListBox(QWidget* parent);
  std::function<void(int from, int to)> OnMoved;
  Boolean RightButtonDown = false, isDrag = false;
  Integer XDown = 0, YDown = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TModPlot : public TDlgForm {
  Q_OBJECT
 public:
  explicit TModPlot(QWidget* parent);
  ~TModPlot() override;

  // Fills the form from the plot shown (CurrentPlotNo).
  void FormActivate();
  void PlotListBoxClick();
  void ApplyClick();
  void OKBtnClick();
  void CancelBtnClick();
  void DeleteClick();
  void HotWirePropsBClick();
  void ErrorBarsXCBClick(int axis);
  void DumpDataBtnClick();
  void BandedUpdateButtonClick();
  void WidthUnitsClick();
  void SymbolBoxChange();
  void SplineBoxChange();
  void SmoothPtsChange();
  void SmoothChkBoxClick();
  void AutoUpdateClick();
  void SpinShowDownClick();
  void SpinShowUpClick();
  void ShowSymbolEditExit();
  void BandedLegendBoxClick();
  void FullSpectrumCBClick();
  void GradientCBClick();
  void DensitySBChange();
  void LengthSBChange();
  void ArrowHeadSBChange();
  void SuperimposeCBClick();
  // Makes list entry row (0-based) the only selected one and the current
  // curve, applying nothing.
  void SelectCurve(int row);
  // Moves list entry from to to (0-based), as a drop of the drag does.
  void MoveListEntry(int from, int to);

  // The curve the controls show (nullptr: none).
  PlotInfoRec* CurrentCurve() const { return aPlotLinePtr; }
  Integer CurrentPlotNoInList() const { return PlotNo; }
  // CanSmoothIt with the dialog's rules.
  static Boolean CanSmoothIt(const PlotInfoRec& curve);

  QLineEdit* TitleEdit;
  TCurveListBox* PlotListBox;
  TSampleBox* LineBox;
  TSampleBox* ColorBox;
  TSampleBox* SymbolBox;
  QSlider* SizeTrack;
  QLineEdit* ShowSymbolEdit;
  QToolButton* SpinShowUp;
  QToolButton* SpinShowDown;
  Integer ShowEveryTag = 2;
  QGroupBox* SmoothingGroup;
  QCheckBox* SmoothChkBox;
  QComboBox* SplineBox;
  QSpinBox* SmoothPts;
  QCheckBox* AutoUpdate;
  QPushButton* HotWirePropsB;
  QGroupBox* XAxisGroup;
  QRadioButton* X1RB;
  QRadioButton* X2RB;
  QGroupBox* YAxisGroup;
  QRadioButton* Y1RB;
  QRadioButton* Y2RB;
  QGroupBox* ErrorBarsGroup;
  QCheckBox* ErrorBarsXCB;
  QCheckBox* ErrorBarsYCB;
  QGroupBox* AnimationGroup;
  QComboBox* EqualGreaterCB;
  QSpinBox* SpinFrame;
  QGroupBox* PlotOptionsGroup;
  QComboBox* BorderLineBox;
  TSampleBox* BorderColorBox;
  QLabel* WidthL;
  QLineEdit* Width;
  TCaptionPanel* WidthUnits;
  QLabel* HeightL;
  QLineEdit* Height;
  QLabel* HeightLabel;
  QComboBox* GridLineBox;
  TSampleBox* GridColorBox;
  QGroupBox* TickGroup;
  QSpinBox* MajorTickSpin;
  QSpinBox* MinorTickSpin;
  QCheckBox* XChange;
  QCheckBox* WhiteBG;
  QCheckBox* BandedLegendBox;
  QCheckBox* FullSpectrumCB;
  QCheckBox* GradientCB;
  QPushButton* BandedUpdateButton;
  QGroupBox* GradientBox;
  QScrollBar* DensitySB;
  QScrollBar* LengthSB;
  QScrollBar* ArrowHeadSB;
  QCheckBox* SuperimposeCB;
  QLabel* ArrowDensityImage;
  QLabel* ArrowLengthImage;
  QPushButton* Apply;
  QPushButton* Delete;
  QPushButton* DumpDataBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QLabel* Reordered;

  PlotDataSourceChanges HotWireChangeList;

  // Cancel, also the close box and Esc.
  void reject() override;

 private:
  void BuildForm();
  void SetPlotLineInfo();
  // False: a size was refused and the apply stopped there.
  Boolean ApplyPlotChanges(Boolean fromOK);
  void FillCurveList();
  void ShowCurveList();
  Boolean LoadXAxisScales();
  Boolean LoadYAxisScales();
  void SetupErrorBarBoxes();
  void CopyToOtherSelected(const PlotInfoRec& before, SmallInt oldAnimate);
  void ReportBadPlotSize(QLineEdit* edit);
  void DrawArrowSamples();
  void FixHotWireUpdate(PlotInfoRec& curve, const PlotInfoRec& first);
  void SetSelectedFlags();
  // Runs fn on the plot record with the working copy's settings, and takes
  // the record's settings back.
  template <typename Fn>
  void OnRecord(Fn fn);
  void Repaint();
  void CheckAxisScales();

  Boolean isPolarPlot = false;
  Boolean inActivate = false;
  Boolean loading_ = false;
  Integer ArrowSize = 3;
  Boolean OKtosetupErrorBars = true;
  Boolean inOK = false;
  Boolean finished_ = false;
  QString shownWidth_, shownHeight_;  // the size edits as loaded
  Boolean stayOpen_ = false;       // a data-source change found no column
  Boolean xChangeAllowed_ = true;  // the curves share the Y scale of the first
  PlotInfoRec* aPlotLinePtr = nullptr;
  Integer NSelected = 1;
  SmallInt BackgroundColor = 0;
  Integer NApplied = 0;
  Boolean HasX2 = false, HasY2 = false;
  Boolean LastXChange = false;
  Extended MinVX[2] = {}, MaxVX[2] = {}, IntVX[2] = {};
  Extended MinVY[2] = {}, MaxVY[2] = {}, IntVY[2] = {};
  SmallInt PlotDigX[2] = {}, PlotDigY[2] = {};
  Byte PlotStyleX[2] = {}, PlotStyleY[2] = {};
  Integer PlotNo = 0;
  Integer plotIndex_ = 0;  // the plot edited (1-based)
  MultiplePlotRec* record_ = nullptr;
  std::unique_ptr<CurveEditSession> session_;
  PlotWInfoRec activationInfo_;
  SmallInt activationFrame_[4] = {};
};

// Plots > Modify Plot and the double click: the dialog over the plot shown
// with curve (1-based) current at first; 0 (or a curve the plot lacks) the
// first.
void ShowModifyPlotDialog(QWidget* parent, Integer curve);

// "Update Contours" of a banded curve: the X-Y-Z plot set-up run as an
// update of the plot shown, seeded with a copy of the curve (its legend box
// from legend); true when the plot was updated, the copy then holding the
// updated first curve. Tests replace it; without one the button says it is
// not available.
extern std::function<Boolean(QWidget* parent, PlotInfoRec& copy, Boolean legend)> UpdateContoursHook;
