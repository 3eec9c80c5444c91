// "New Parametric Table" (pick variables, runs and a name) and "Insert/Delete
// Variables" (change the columns of one or several Parametric tables, with
// Apply and a Cancel that puts every table back).
#pragma once

#include <memory>

#include "tables/ParametricTables.h"
#include "tables/TableStore.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TTableChoiceBox;

class TNewTableDlg : public TDlgForm {
  Q_OBJECT
 public:
  // insertVars: the Insert/Delete mode; addAfterColumn: where added variables
  // go (-1 at the end).
  TNewTableDlg(QWidget* parent, Boolean insertVars, Integer addAfterColumn = -1);
  ~TNewTableDlg() override;

  // The lists, for callers and tests.
  QListWidget* VarList() const { return varList_; }
  QListWidget* TableList() const { return tableList_; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  QSpinBox* Runs() const { return spinRuns_; }
  // Moves the selected variables into the table (Add) or back (Remove).
  void Include();
  void Exclude();
  // OK; false when the dialog stays open.
  bool Ok();
  // Insert/Delete mode: applies the table list to every picked table.
  void Apply();
  void done(int result) override;

 private:
  void FillVarList();
  void FillTableList();
  void UpdateButtons();
  void Move(QListWidget* from, QListWidget* to, bool insert);
  std::vector<Integer> TableVars() const;

  Boolean insertVars_;
  Integer addAfterColumn_;
  Integer holdTableID_ = -1;
  QListWidget* varList_;
  QListWidget* tableList_;
  QLineEdit* nameEdit_;
  QSpinBox* spinRuns_;
  QCheckBox* showArrayVars_;
  TTableChoiceBox* tableBox_;
  QPushButton* okBtn_;
  QPushButton* applyBtn_;
  QPushButton* includeBtn_;
  QPushButton* excludeBtn_;
  TTableCopies undo_{TableKindParametric};
  Boolean applied_ = false;
};
