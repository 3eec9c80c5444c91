// "Curve Fit Plotted Data": fits one curve of the current plot with a
// polynomial of order 0..6, an exponential, power or logarithmic function or
// an own equation Y = f(X) in a0..a9, shows the equation and its statistics,
// and on "Plot" adds the fitted function (31 points) as a new curve, with the
// equation as a text item when asked. Its two small dialogs: the start values
// and bounds of an own equation's coefficients ("Guess values") and the
// statistics ("Curve Fit Statistics").
#pragma once

#include <array>
#include <string>

#include <QDialog>
#include <QWidget>

#include "core/Types.h"
#include "plots/records/CurveFitEngine.h"
#include "plots/records/PlotRecords.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

// Start value and bounds of a0 .. a9 of an own equation, kept from one fit to
// the next while the program runs (the other choices are in CurveFitInfo).
using FitCoefficientTable = std::array<UserFitCoefficient, MaxUserCoefficients>;
extern FitCoefficientTable CurveFitCoefficients;

// The equation text with its markup ("\u" raised, "\d" lowered, "\" ends
// either), drawn as the dialog shows it.
class TFitEquationView : public QWidget {
  Q_OBJECT
 public:
  explicit TFitEquationView(QWidget* parent);
  void SetEquation(const std::string& text, QColor colour);
  const std::string& Equation() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string text_;
  QColor colour_;
};

class TCurveFitDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TCurveFitDlg(QWidget* parent);

  // ---- state the tests read ----
  Boolean DidFit = false;
  // "Plot" added the fitted curve.
  Boolean Plotted = false;
  FitState Fit;
  Integer FirstPt = 1, LastPt = 1;
  std::string Eqn;  // the equation text last built
  std::string XAxisName = "?9", YAxisName = "Y";

  // Set-up when the dialog opens.
  void FormActivate();
  void ListBoxClick();
  void KindClick(Integer kind);
  void SpinDIGUpClick();
  void SpinDIGDownClick();
  void NameChange();
  void UserEqnChange();
  void PointRangeChange();
  // Fit or Plot.
  void OKBtnClick();
  void StatsBtnClick();
  void CancelBtnClick();
  void RetryBtnClick();
  // Coefficient k's value (after a fit) or name.
  std::string CoefficientText(Integer k, Boolean useA, Boolean toClip) const;
  // Builds Eqn; shows it, or with toClip puts it on the clipboard.
  void MakeEqn(Boolean useA, Boolean toClip = false);
  // The equation's text; forPlot: its names as plot-text markup.
  std::string EquationText(Boolean useA, Boolean toClip, Boolean forPlot);
  // The fitted function at x.
  Extended YPredicted(Extended x);
  PlotInfoRec* SelectedCurve() const { return selected_; }

  QListWidget* ListBox;
  QRadioButton *PolyB, *ExpoB, *PowerB, *LogB, *UserB;
  QLabel* PaintDIG;
  QToolButton *SpinUp, *SpinDown;
  QLineEdit *XName, *YName;
  QSpinBox *SpinFirst, *SpinLast;
  QCheckBox *LegendBox, *CopyBox;
  TFitEquationView* PaintEqn;
  QPlainTextEdit* UserEqn;
  QPushButton *OKBtn, *StatsBtn, *CancelBtn, *RetryBtn;

 protected:
  // Enter in the own equation does not break its line.
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  void reject() override;

 private:
  void SetFit();
  void SetPlot();
  void CheckMyButton(Integer kind);
  void GetSelectedPlotPtr();
  void GetAxisNames();
  // The selected curve's range kept inside its points.
  void ClampPointRange();
  // The own equation checked and compiled; false with its message shown.
  Boolean CheckUserEqn();
  void DoCurveFit();
  void MakePlot();
  void PlaceFitLegend(Integer plotNo);
  void CopytoClip();
  MultiplePlotRec* CurrentPlot() const;

  PlotInfoRec* selected_ = nullptr;
  Boolean lastUseA_ = false;  // the equation last built shows the fitted values
  Integer order_ = 1;  // the order the spin buttons show
  Boolean filling_ = false;
  Boolean userFitted_ = false;
};

// The start values and bounds of the coefficients of an own equation and the
// iteration settings. Rows follow the fit's coefficients, each labelled with
// its own name.
class TcfGuessDlg : public TDlgForm {
  Q_OBJECT
 public:
  TcfGuessDlg(QWidget* parent, Integer nPars, const std::array<Integer, MaxUserCoefficients>& rOrder);
  void OKBtnClick();
  QTableWidget* Grid;
  QLineEdit *MaxIt, *Tol;
  QPushButton *OKBtn, *CancelBtn;

 private:
  Boolean MarkBad(int row, int column);
  std::array<Integer, MaxUserCoefficients> rOrder_{};
  Integer nPars_ = 0;
};

class TCFStatsDlg : public TDlgForm {
  Q_OBJECT
 public:
  TCFStatsDlg(QWidget* parent, const FitState& fit);
  void OKBtnClick();
  QTableWidget* Grid;
  QLabel *NoPts, *Rms, *Bias, *R2;
  QCheckBox* Clipbox;
  QPushButton* OKBtn;
};

// Plots > Curve Fit on the current plot; true when a fitted curve was added.
Boolean RunCurveFitDialog(QWidget* parent);
