// "Solve Table": which Parametric tables to solve, the first and last run
// and the options of the table solve; OK solves them and records the
// equivalent macro line.
#pragma once

#include "app/TGForm.h"

class QCheckBox;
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
  QCheckBox* UpdateGuessBox() const { return updateGuess_; }
  QCheckBox* StoponErrorBox() const { return stopOnError_; }
  QCheckBox* BackwardsCB() const { return backwards_; }
  // Solves the chosen tables; the dialog then closes.
  void OKBtnClick();

  // The dialog open now, nil when none (the run loop reads its options).
  static TSolveTableDlg* Open;

 private:
  void TableIDBoxChange();
  TTableChoiceBox* tableBox_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QCheckBox* updateGuess_;
  QCheckBox* stopOnError_;
  QCheckBox* useDiagram_;
  QCheckBox* backwards_;
};

// All tables were chosen last time (and there were several).
extern bool AllTablesSelected;
