// Tables > Linear Regression: the table, its dependent and up to nine
// independent columns, the order and cross terms, the rows; the equation
// form typeset with terms that can be picked and excluded; Fit, then Copy,
// Plot (predicted against measured) and the coefficients window.
#pragma once

#include <string>
#include <vector>

#include <QRect>

#include "analysis/LinearRegression.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QToolButton;
class TRegressionEqnImage;

class TLinearRegressionDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TLinearRegressionDlg(QWidget* parent);
  ~TLinearRegressionDlg() override;

  // The model with the dialog's choices and, after a fit, its results.
  TLinearRegression& Model() { return model_; }
  Boolean DidFit() const { return didFit_; }
  Integer TN() const { return tn_; }
  Integer SelectedTerm() const { return selectedTerm_; }
  Integer LastPlot() const { return lastPlot_; }
  // Screen area of term t in the equation image, empty when it cannot be picked.
  QRect TermRect(Integer t) const;

  QListWidget* ListBox1;   // dependent column
  QListWidget* ListBox2;   // independent columns
  QComboBox* WhichTableBox;
  QComboBox* TableIDBox;
  QLineEdit* SpinFirst;
  QLineEdit* SpinLast;
  QLineEdit* PaintDIG;     // the order, typed or stepped
  QToolButton* SpinDIGUp;
  QToolButton* SpinDIGDown;
  QCheckBox* CrossTermsBox;
  QPushButton* OKBtn;      // Fit, then Copy
  QPushButton* StatsBtn;
  QPushButton* ExcludeBtn; // Exclude / Include, then Plot
  QPushButton* Cancel;     // Cancel, then Done
  QScrollArea* ScrollBox;
  TRegressionEqnImage* Image;

  // The handlers, public so that tests press the buttons as a person does.
  void OKBtnClick();
  void StatsBtnClick();
  void ExcludeBtnClick();
  void SpinDIGUpClick();
  void SpinDIGDownClick();
  // A press on the equation image at pt (image coordinates).
  void ImageMouseDown(QPoint pt);

 private:
  friend class TRegressionEqnImage;
  void Activate();
  void WhichTableBoxChange();
  void TableIDBoxChange();
  void TableIDFill();
  void SetLists();
  void SetRows();
  void ListBox1Click();
  void ListBox2Click();
  void PaintDIGEdited();
  void CrossTermsBoxClick();
  void OrderChanged(Integer order);
  void CrossTermRule();
  // The choices into the model; false when they do not make an equation.
  Boolean TakeChoices();
  // Back to the state before a fit, with the equation form of the choices.
  void FormChanged();
  void ToUnfitted();
  void DrawEqn();
  void DoPlot();

  TLinearRegression model_;
  std::vector<std::string> units_;   // units of each listed column
  Integer tn_ = 0;
  Integer tableIDBoxIndex_[5] = {};
  Integer lastPlot_ = -1;
  Integer selectedTerm_ = -1;
  Integer lowestRow_ = 1, highestRow_ = 0;
  Boolean didFit_ = false;
  Boolean filling_ = false;          // lists and boxes being filled: no handlers
};

// The coefficients window of the last fit: points, rms, bias, R^2 and each
// coefficient with its standard error; OK copies the selected cells when
// asked to.
class TLinRegressStatsDlg : public TDlgForm {
  Q_OBJECT
 public:
  TLinRegressStatsDlg(QWidget* parent, const TLinearRegression& model);
  QTableWidget* Grid;
  QCheckBox* CopyBox;
  QLabel* PointsLabel;
  QLabel* RmsLabel;
  QLabel* BiasLabel;
  QLabel* R2Label;
  QPushButton* OKBtn;
  void OKBtnClick();
  // The selected cells (every cell when none is) as text: rows by CR LF,
  // cells by tab.
  std::string CopytoClip() const;
};
