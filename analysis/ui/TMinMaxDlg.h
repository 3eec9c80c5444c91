// "Find Minimum or Maximum": the objective, minimise or maximise, the
// independent variables, the method and its controls, the bounds, the log
// file and, for a Min/Max table, the run range. OK writes MinMaxSettings,
// creates the log with its header and records the command line.
#pragma once

#include <vector>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

// Set while the dialog exists.
extern Boolean MinMaxDialogOpen;

class TMinMaxDlg : public TDlgForm {
  Q_OBJECT
 public:
  // tableMode: Min/Max Table (the run range and table options are shown).
  TMinMaxDlg(QWidget* parent, Boolean tableMode);
  ~TMinMaxDlg() override;

  Boolean theMinMaxTable = false;
  Integer NN = 0;                // candidates
  std::vector<Integer> Alpha;    // their variable numbers, sorted by name

  QRadioButton *MinimizeB, *MaximizeB;
  QListWidget *ListBox1, *ListBox2;
  QCheckBox *ShowArrays1CB, *ShowArrays2CB;
  QLabel *Select, *Label2;
  QGroupBox* Method;
  QRadioButton *Algorithm1, *Algorithm2, *Algorithm3, *Algorithm4, *Algorithm5;
  QPushButton* BoundsB;
  QGroupBox* TableGroupBox;
  QLabel* TableIDBox;
  QSpinBox *SpinFirst, *SpinLast;
  QCheckBox *Update, *BackwardsCB;
  QLabel *MaxItLabel, *RelConvLabel;
  QLineEdit *MaxItV, *TolV;
  QCheckBox* StoponErrorCB;
  QPushButton *IndPanel, *GenPanel, *MutPanel;
  QSlider *IndividualsTB, *GenerationsTB, *MaxMutationRateTB;
  QLineEdit *IndEdit, *GenEdit, *MutEdit;
  QCheckBox* LogFileCB;
  QLineEdit* LogFileNameEdit;
  QPushButton *OKBtn, *CancelBtn;

  void FillList1();
  void FillList2();
  void ListBox1Click();
  // item: the row just clicked.
  void ListBox2Click(int item);
  void ShowArrays1CBClick();
  void ShowArrays2CBClick();
  void Algorithm1Click();
  void Algorithm3Click();
  void IndPanelClick();
  void GenPanelClick();
  void MutPanelClick();
  void LogFileCBClick();
  void BoundsBClick();
  void OKBtnClick();
  void CancelBtnClick();

 protected:
  // Cancel and the title bar's close button.
  void reject() override;

 private:
  void FormActivate();
  void ShowGeneticControls(bool genetic);
  void RejectField(QLineEdit* edit);
  // The variables selected in ListBox2, in list order (at most 20).
  std::vector<Integer> SelectedIndependents() const;
  void ReadIndependents();
  Integer ChosenObjective() const;
  bool updating_ = false;
  // The genetic controls showing their edit in place of the slider.
  bool indTyped_ = false, genTyped_ = false, mutTyped_ = false;
};
