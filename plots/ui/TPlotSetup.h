// "Plot Setup": the dialog of a new X-Y, bar or polar plot and of an overlay
// on the plot shown. It moves control contents in and out of the engine's
// PlotSetupState (plots/PlotSetup.h), which lists the columns, proposes
// limits and makes the curves.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "plots/PlotSetup.h"
#include "uikit/TGForm.h"
#include "uikit/TOwnerDrawComboBox.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

// A one-letter panel that pops up its menu when pressed.
class TCaptionPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TCaptionPanel(QWidget* parent);
  std::function<void()> OnPress;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The owner-drawn lists: the closed box shows the chosen item's sample too.
class TSampleBox : public TOwnerDrawComboBox {
  Q_OBJECT
 public:
  enum Kind { LineKind, SymbolKind, BarKind, ColorKind };
  TSampleBox(QWidget* parent, Kind kind);
  Kind SampleKind;
  void PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const override;
  std::function<void()> OnDropDown;
  // A colour list's "Auto" entry shows the colour it stands for (an index
  // of the colour table; -1 only the word).
  Integer AutoColorNo = -1;
  void showPopup() override;
};

class TPlotSetup : public TDlgForm {
  Q_OBJECT
 public:
  // Makes the new plot (not an overlay) and fills the form; show it modally
  // afterwards.
  TPlotSetup(QWidget* parent, Boolean isBarPlot, Boolean isOverlay, Boolean isPolarPlot);
  ~TPlotSetup() override;

  PlotSetupState State;

  // Handlers (also driven by the tests).
  void WhichTableBoxChange();
  void TableIDBoxChange();
  void ListBoxXClick();
  void ListBoxYClick();
  void LinearXClick();
  void LogXClick();
  void LinearYClick();
  void LogYClick();
  void XScaleBoxChange();
  void YScaleBoxChange();
  // Label style ('A', 'F', 'E') and digits of an axis (0 X, 1 Y).
  void SetStyle(int axis, char style);
  void SetDigits(int axis, int digits);
  void SymbolBoxChange();
  void SymbolBoxDropDown();
  // OK: the curves; the dialog closes when they were made.
  void OKBtnClick();
  // Cancel and the close button: a new plot goes again.
  void reject() override;
  // The axis's limits proposed again (1 X, 2 Y), or the existing scale shown.
  void MinMax(int axis);
  void ReformatXMinMax();
  void ReformatYMinMax();

  // The controls, for the tests and screenshots.
  QLineEdit* TitleEdit;
  QLineEdit* DescriptionEdit;
  QCheckBox* doPrintCB;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QListWidget* ListBoxX;
  QListWidget* ListBoxY;
  QComboBox* XScaleBox;
  QComboBox* YScaleBox;
  TCaptionPanel* XStylebox;
  TCaptionPanel* XDigitBox;
  TCaptionPanel* YStyleBox;
  TCaptionPanel* YDigitBox;
  QLabel* XFormatLabel;
  QLabel* YFormatLabel;
  QLineEdit* MinXV;
  QLineEdit* MaxXV;
  QLineEdit* IntervalVX;
  QLineEdit* MinYV;
  QLineEdit* MaxYV;
  QLineEdit* IntervalVY;
  QLabel* MinXLabel;
  QLabel* MaxXLabel;
  QLabel* IntervalXLabel;
  QLabel* MinYLabel;
  QLabel* MaxYLabel;
  QLabel* IntervalYLabel;
  QRadioButton* LinearX;
  QRadioButton* LogX;
  QRadioButton* LinearY;
  QRadioButton* LogY;
  QCheckBox* GridX;
  QCheckBox* GridY;
  QSpinBox* SpinSegments;
  QGroupBox* AxisLabelsBoxX;
  QComboBox* SFontBoxX;
  QSpinBox* SizeVX;
  QComboBox* StyleBoxX;
  QComboBox* OrientationBoxX;
  QGroupBox* TableBox;
  QComboBox* WhichTableBox;
  QComboBox* TableIDBox;
  QSpinBox* SpinFirst;
  QSpinBox* SpinLast;
  QCheckBox* SmoothingBox;
  QCheckBox* AutoUpdate;
  QCheckBox* LegendBox;
  QCheckBox* LabelPointCB;
  QCheckBox* ErrorBarsCB;
  QLabel* LineLabel;
  QLabel* SymbolLabel;
  TSampleBox* LineBox;
  TSampleBox* SymbolBox;
  TSampleBox* BarBox;
  TSampleBox* ColorBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The "Auto" entry of the symbol or colour list.
  static Boolean IsAutoItem(const QComboBox* box, int index);
  Boolean HasAutoItem(const QComboBox* box) const;

 private:
  void BuildForm();
  void FormActivate();
  void SetXList();
  void SetYList();
  void SetRowsControls();
  void TableIDFill();
  void SetErrorBarCB();
  void UpdateSmoothing();
  void UpdateOkEnabled();
  std::vector<Integer> SelectedYItems() const;
  Integer XItem() const;
  // Shows scale s (1 or 2) of axis (1 X, 2 Y) as it exists, locked.
  void ShowExistingScale(int axis, int s);
  void FixFormatFields(int axis, Boolean enabled);
  void Reformat(int axis);
  DecForm CaptionForm(int axis) const;
  void ShowPlotAfterOk();
  PlotSetupControls Controls() const;
  PlotSetupHost Host();

  Integer holdSymbolNo_ = 0;
  Boolean cancelled_ = false;
  Boolean filling_ = false;
};

// Opens the dialog modally (through ModalDialogs()); true when curves were made.
Boolean RunPlotSetup(QWidget* parent, Boolean isBarPlot, Boolean isOverlay, Boolean isPolarPlot);
