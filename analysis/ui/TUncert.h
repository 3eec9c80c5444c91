// "Determine Propagation of Uncertainty": the calculated variables whose
// uncertainty is wanted and the measured variables it comes from. OK stores
// the choice and runs the study; "Set uncertainties" opens the grid of the
// measured variables' uncertainties.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
struct UncertaintyCandidate;

class TUncert : public TDlgForm {
  Q_OBJECT
 public:
  // In table mode the lists come from the current Parametric table and OK
  // prepares its uncertainty columns for the runs chosen.
  explicit TUncert(QWidget* parent, bool tableMode = false);

  QListWidget* ListBox1() const { return calculated_; }
  QListWidget* ListBox2() const { return measured_; }
  QPushButton* IncludeBtn() const { return include_; }
  QPushButton* SetUncertB() const { return setUncert_; }
  QPushButton* OKButton() const { return ok_; }
  QSpinBox* SpinFirst() const { return spinFirst_; }
  QSpinBox* SpinLast() const { return spinLast_; }
  // Table mode: the Parametric table to use (its tabs, the current one chosen).
  QComboBox* TableIDBox() const { return tableBox_; }

  // Rebuilds both lists from the stored study.
  void FormActivate();
  // Stores the choice and runs the study; the dialog stays open after a refusal.
  void OKClick();
  void SetUncertBClick();
  void IncludeBtnClick();
  // Closing forgets the marks the lists were built with and keeps the height.
  void done(int result) override;

 private:
  void SetOKEnabled();
  // The table chosen becomes the current one; the run fields show its runs.
  void TableIDBoxChange();
  void Fill(QListWidget* list, const std::vector<UncertaintyCandidate>& items);
  // The measured list's selection becomes the stored measured variables.
  bool StoreMeasured();
  // The grid of the stored measured variables; the lists are rebuilt after it.
  void EditUncertainties();
  QListWidget* calculated_;
  QListWidget* measured_;
  QPushButton* include_;
  QPushButton* setUncert_;
  QPushButton* ok_;
  QSpinBox* spinFirst_;
  QSpinBox* spinLast_;
  QComboBox* tableBox_;
  bool tableMode_;
};

// The height the dialog had when it was last closed (96-dpi units).
extern int UncertaintyDialogHeight;

// The uncertainty of each measured variable: a number, absolute or relative,
// or the name of a variable holding it.
class TMeasuredUncertainties : public TDlgForm {
  Q_OBJECT
 public:
  // For a table, firstRun is the first run of the study (an uncertainty
  // named by a variable must be entered there); 0 for the model.
  explicit TMeasuredUncertainties(QWidget* parent, Integer firstRun = 0);

  QTableWidget* Grid() const { return grid_; }
  // Checks the last typed entry; false (with its message shown) when it is wrong.
  bool CheckEntry();
  void OKClick();
  void reject() override;

 private:
  void Redraw();
  void CellTyped(int row, int column);
  void CellClicked(int row, int column);
  QTableWidget* grid_;
  std::vector<Extended> savedUncertainty_;
  std::vector<bool> savedRelative_;
  std::vector<SmallInt> savedFrom_;
  int editRow_ = -1, editCol_ = -1;
  std::string editS_;
  bool editErr_ = false;
  Integer firstRun_ = 0;
  bool redrawing_ = false;
};
