// "X-Y-Z Plot Setup": the dialog of a new X-Y-Z plot (isometric lines,
// colour bands, gradient, 3-D surface or 3-D points), of an overlay on the
// plot shown and of an update of a banded plot. It moves control contents
// in and out of the engine's ContourSetupState (plots/XYZPlotSetup.h),
// which lists the columns, proposes scales and makes the plot.
#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>

#include "plots/XYZPlotSetup.h"
#include "plots/ui/TPlotSetup.h"
#include "uikit/TGForm.h"
#include "uikit/TOwnerDrawComboBox.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

// A group box that reports a press on its own area (the caption and the
// frame, not its controls).
class TPressGroupBox : public QGroupBox {
  Q_OBJECT
 public:
  TPressGroupBox(const QString& title, QWidget* parent);
  std::function<void()> OnPress;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The owner-drawn lists of the 3-D point style.
class TPointStyleBox : public TOwnerDrawComboBox {
  Q_OBJECT
 public:
  enum Kind { ColorKind, LineKind, SymbolKind };
  TPointStyleBox(QWidget* parent, Kind kind);
  Kind StyleKind;
  // The symbol list draws its sphere in the colour and size chosen.
  std::function<int()> ColorIndex, SymbolSize;
  void PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const override;
};

class TContourSetup : public TDlgForm {
  Q_OBJECT
 public:
  enum Mode { NewPlot, Overlay, Update };
  // Fills the form for mode; show it modally afterwards. An update works on
  // the curve updated (a copy of the plot's first curve), legend its box.
  TContourSetup(QWidget* parent, Mode mode, const PlotInfoRec* updated = nullptr, Boolean legend = false);
  ~TContourSetup() override;

  ContourSetupState State;

  // Handlers (also driven by the tests).
  void WhichTableBoxChange();
  void TableIDBoxChange();
  void ListBoxXClick();
  void ListBoxYClick();
  void ListBoxZClick();
  void LinesBClick();
  void BandsBClick();
  void GradientRBClick();
  void Plot3DRBClick();
  void Plot3DPtsRBClick();
  void GroupBox3Click();
  void ColumnsRBClick();
  void TableRBClick();
  void MethodBoxChange();
  void LinearXClick();
  void LogXClick();
  void LinearYClick();
  void LogYClick();
  void AbortBtnClick();
  // Label style ('A', 'F', 'E') and digits of an axis (0 X, 1 Y).
  void SetStyle(int axis, char style);
  void SetDigits(int axis, int digits);
  // The axis's automatic scale shown (1 x, 2 y, 3 z, 4 colour).
  void MinMax(int axis);
  // OK: the plot; the dialog closes when it was made.
  void OKBtnClick();
  void reject() override;

  // True while the z list shows the colour variable of a 3-D surface.
  Boolean ChoosingColor() const { return choosingColor_; }
  // Whether OK made (or updated) a plot.
  Boolean PlotMade() const { return made_; }

  // The controls, for the tests and screenshots.
  QLineEdit* TitleEdit;
  QLineEdit* DescriptionEdit;
  QCheckBox* doPrintCB;
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  TPressGroupBox* GroupBox3;
  QListWidget* ListBoxX;
  QListWidget* ListBoxY;
  QListWidget* ListBoxZ;
  QLabel* XFormatLabel;
  QLabel* YFormatLabel;
  TCaptionPanel* XStylebox;
  TCaptionPanel* XDigitBox;
  TCaptionPanel* YStyleBox;
  TCaptionPanel* YDigitBox;
  QLineEdit* MinXV;
  QLineEdit* MaxXV;
  QLineEdit* IntervalVX;
  QLineEdit* MinYV;
  QLineEdit* MaxYV;
  QLineEdit* IntervalVY;
  QLineEdit* MinZV;
  QLineEdit* MaxZV;
  QLineEdit* IntervalVZ;
  QLabel* IntervalXLabel;
  QLabel* IntervalYLabel;
  QLabel* IntervalZLabel;
  QRadioButton* LinearX;
  QRadioButton* LogX;
  QRadioButton* LinearY;
  QRadioButton* LogY;
  QCheckBox* GridX;
  QCheckBox* GridY;
  QGroupBox* TableBox;
  QComboBox* WhichTableBox;
  QComboBox* TableIDBox;
  QGroupBox* TypeBox;
  QRadioButton* ColumnsRB;
  QRadioButton* TableRB;
  QGroupBox* RowsBox;
  QSpinBox* SpinFirst;
  QSpinBox* SpinLast;
  QGroupBox* Rows2DBox;
  QGroupBox* Cols2DBox;
  QLineEdit* FirstRow2D;
  QLineEdit* LastRow2D;
  QLineEdit* FirstCol2D;
  QLineEdit* LastCol2D;
  QGroupBox* KindBox;
  QRadioButton* LinesB;
  QRadioButton* BandsB;
  QRadioButton* GradientRB;
  QRadioButton* Plot3DRB;
  QRadioButton* Plot3DPtsRB;
  QCheckBox* LegendBox;
  QGroupBox* ResolutionBox;
  QComboBox* MethodBox;
  QSlider* ResolutionInd;
  QLabel* SmoothLabel;
  QSlider* SmoothIndic;
  QGroupBox* PointsBox;
  TPointStyleBox* ColorBox;
  TPointStyleBox* LineBox;
  TPointStyleBox* SymbolBox;
  QSlider* SizeTrack;
  QCheckBox* SplineBox;
  QWidget* ProgressPanel;
  QProgressBar* ProgressBar1;
  QPushButton* AbortBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

 private:
  void BuildForm();
  void FormActivate(const PlotInfoRec* updated, Boolean legend);
  void FillLists();
  void SetRowsControls();
  void TableIDFill();
  void UpdateOkEnabled();
  void KindControls(int kind);
  void ToZMode();
  void ListClick(int axis);
  void Reformat(int axis);
  DecForm CaptionForm(int axis) const;
  void FixFormatFields(int axis, Boolean enabled);
  QWidget* FieldWidget(ContourSetupField field) const;
  void RejectEntry(QWidget* field);
  ContourSetupControls Controls() const;
  ContourSetupHost Host();

  Mode mode_;
  Boolean filling_ = false;
  Boolean abort_ = false;
  Boolean running_ = false;  // OK is at work
  Boolean made_ = false;
  Boolean choosingColor_ = false;
  int zItem_ = -1, colorItem_ = -1;
  QString minZText_, maxZText_;
};

// Opens the dialog modally (through ModalDialogs()); true when a plot was
// made or updated.
Boolean RunContourSetup(QWidget* parent, TContourSetup::Mode mode, PlotInfoRec* updated = nullptr,
                        Boolean legend = false);
