// Alter Values of one column: clear it, fill a row range with stepped values
// or one string, or (Lookup number columns) compute it from an equation over
// the other columns.
#pragma once

#include <string>
#include <vector>

#include "tables/TableEditing.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
struct TDataLink;

class TTableChgDlg : public TDlgForm {
  Q_OBJECT
 public:
  // Column col (1-based) of the current table of kind; sel the grid
  // selection when the dialog opened.
  TTableChgDlg(QWidget* parent, Integer kind, Integer col, const TableSelection& sel, const std::string& units);

  QRadioButton* ClearValues() const { return clearValues_; }
  QRadioButton* SetValues() const { return setValues_; }
  QRadioButton* SetEquation() const { return setEquation_; }
  QLineEdit* EquationEdit() const { return equationEdit_; }
  QSpinBox* FirstRunV() const { return firstRunV_; }
  QSpinBox* LastRunV() const { return lastRunV_; }
  QLineEdit* FirstValue() const { return firstValue_; }
  QLineEdit* IncorLast() const { return incorLast_; }
  QComboBox* LastIncBox() const { return lastIncBox_; }
  QCheckBox* RepeatApplyCB() const { return repeatApplyCB_; }
  QComboBox* RepeatApplyBox() const { return repeatApplyBox_; }
  QSpinBox* RepeatApplyRowsEdit() const { return repeatApplyRows_; }
  // OK and Apply: false when the dialog stays open with nothing changed.
  bool Ok();
  void done(int result) override;

 private:
  TDataLink* Column() const;
  void LastIncBoxChange();
  void Reject(QWidget* field);
  std::string CellText(Integer row) const;

  Integer TN, col_;
  Boolean isStrVar_ = false;
  std::vector<Extended> copyData_;
  std::vector<Byte> copyConst_;
  QRadioButton* clearValues_;
  QRadioButton* setValues_;
  QRadioButton* setEquation_;
  QGroupBox* equationGB_;
  QLineEdit* equationEdit_;
  QSpinBox* firstRunV_;
  QSpinBox* lastRunV_;
  QGroupBox* valuesGB_;
  QLineEdit* firstValue_;
  QLineEdit* incorLast_;
  QComboBox* lastIncBox_;
  QLabel* units2_;
  QCheckBox* repeatApplyCB_;
  QComboBox* repeatApplyBox_;
  QSpinBox* repeatApplyRows_;
};
