// "Solve Table": which Parametric tables to solve, the first and last run
// (a number, or a variable whose value gives it) and the options of the
// table solve; OK solves them and records the equivalent macro line.
#pragma once

#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class TTableChoiceBox;

class TSolveTableDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TSolveTableDlg(QWidget* parent);
  ~TSolveTableDlg() override;

  TTableChoiceBox* TableIDBox() const { return tableBox_; }
  QSpinBox* SpinFirst() const { return spinFirst_; }
  QSpinBox* SpinLast() const { return spinLast_; }
  // "First Run Number"/"First Run Variable" and the variable list (the same
  // for the last run).
  QComboBox* FirstRunVar() const { return firstRunVar_; }
  QComboBox* LastRunVar() const { return lastRunVar_; }
  QComboBox* FirstVarList() const { return firstVarList_; }
  QComboBox* LastVarList() const { return lastVarList_; }
  QCheckBox* UpdateGuessBox() const { return updateGuess_; }
  QCheckBox* StoponErrorBox() const { return stopOnError_; }
  QCheckBox* BackwardsCB() const { return backwards_; }
  QCheckBox* ShowUnitWarningsCB() const { return showUnits_; }
  QCheckBox* UseDiagramW() const { return useDiagram_; }
  // Solves the chosen tables; the dialog then closes, unless a run variable
  // out of range was not to be replaced.
  void OKBtnClick();

  // The dialog open now, nil when none (the run loop reads its options).
  static TSolveTableDlg* Open;

 private:
  void TableIDBoxChange();
  // Number or variable: shows the spin edit or the variable list.
  void RunVarClick(QComboBox* choice, QSpinBox* spin, QComboBox* list);
  // The variable chosen for a run, 0 when the run is given by number.
  Integer RunVariable(QComboBox* choice, QComboBox* list) const;
  void ShowRunVariable(QComboBox* choice, QSpinBox* spin, QComboBox* list, Integer varNo);
  TTableChoiceBox* tableBox_;
  QComboBox* firstRunVar_;
  QComboBox* lastRunVar_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QComboBox* firstVarList_;
  QComboBox* lastVarList_;
  QCheckBox* updateGuess_;
  QCheckBox* stopOnError_;
  QCheckBox* useDiagram_;
  QCheckBox* showUnits_;
  QCheckBox* backwards_;
};

// All tables were chosen last time (and there were several).
extern bool AllTablesSelected;
