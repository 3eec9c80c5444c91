/*
 * Asks for a number of columns to insert into or delete from a Lookup table and carries the change
 * out. FormActivate loads the controls from doInsert, Where, Col and NCols; SetInsert and SetWhere
 * keep the first two current as the user clicks, while Ok reads the numbers back. Ok then selects
 * the chosen table and calls InsertDeleteLookupColumns.
 */
#include "tables/ui/TInsertColsDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "tables/TableStore.h"
#include "uikit/DialogButtons.h"
#include "uikit/QtConversions.h"

TInsertColsDlg::TInsertColsDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("InsertColsDlg");
  setWindowTitle("Insert or Delete Lookup Table Columns");
  HelpContext = 61;
  // Wide enough for the whole title in the title bar.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110);
  auto* top = new QVBoxLayout(this);
  auto* action = new QHBoxLayout;
  insertButton_ = new QRadioButton("Insert Columns");
  deleteButton_ = new QRadioButton("Delete Columns");
  auto* actions = new QButtonGroup(this);
  actions->addButton(insertButton_);
  actions->addButton(deleteButton_);
  action->addWidget(insertButton_);
  action->addWidget(deleteButton_);
  top->addLayout(action);

  auto* place = new QGroupBox;
  auto* grid = new QGridLayout(place);
  attop_ = new QRadioButton("At left");
  atbottom_ = new QRadioButton("At right");
  afterCol_ = new QRadioButton("After column");
  afterColEdit_ = new QSpinBox;
  afterColEdit_->setRange(1, 999);
  grid->addWidget(attop_, 0, 0);
  grid->addWidget(atbottom_, 1, 0);
  grid->addWidget(afterCol_, 2, 0);
  grid->addWidget(afterColEdit_, 2, 1);
  top->addWidget(place);

  auto* form = new QFormLayout;
  colsEdit_ = new QSpinBox;
  colsEdit_->setRange(1, 999);
  form->addRow("No. of Columns", colsEdit_);
  tableBox_ = new QComboBox;
  form->addRow("Table Name", tableBox_);
  top->addLayout(form);

  const auto [ok, cancel, noApply] = AddOkCancelRow(top);

  // clicked is emitted for the user's clicks but not for setChecked, so code that checks a button
  // must also call SetInsert or SetWhere itself.
  connect(insertButton_, &QRadioButton::clicked, this, [this] { SetInsert(true); });
  connect(deleteButton_, &QRadioButton::clicked, this, [this] { SetInsert(false); });
  connect(attop_, &QRadioButton::clicked, this, [this] { SetWhere(RowPlaceTop); });
  connect(atbottom_, &QRadioButton::clicked, this, [this] { SetWhere(RowPlaceBottom); });
  connect(afterCol_, &QRadioButton::clicked, this, [this] { SetWhere(RowPlaceAfter); });
  // The dialog closes in both cases; the result tells the caller whether the table was changed.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (Ok()) accept();
    else reject();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormActivate();
}

void TInsertColsDlg::FormActivate() {
  tableBox_->clear();
  if (TTableStore* s = TableStores[TableKindLookup]) {
    for (MultipleTableRec* t : s->Tables)
      tableBox_->addItem(
          QStringFromCp1252(t->ID == s->MultipleTableID ? s->TableName.str() : t->Name.str()));
    // Table numbers start at 1 and box rows at 0.
    tableBox_->setCurrentIndex(s->MultipleTableID - 1);
  }
  ClearErrorState();
  (doInsert ? insertButton_ : deleteButton_)->setChecked(true);
  // Sets the labels for the mode, and may move Where from right to left, so it has to come before
  // Where is used to check a button below.
  SetInsert(doInsert);
  afterColEdit_->setValue(Col);
  colsEdit_->setValue(NCols);
  (Where == RowPlaceTop ? attop_ : Where == RowPlaceBottom ? atbottom_ : afterCol_)->setChecked(true);
  SetWhere(Where);
}

// Switches the mode and the wording of the two side buttons. A choice of "After column" survives
// the switch; only the right side is replaced.
void TInsertColsDlg::SetInsert(Boolean insert) {
  doInsert = insert;
  attop_->setText(insert ? "At left" : "From left");
  atbottom_->setText(insert ? "At right" : "From right");
  // Deleting starts from the left.
  if (!insert && Where == RowPlaceBottom) {
    attop_->setChecked(true);
    SetWhere(RowPlaceTop);
  }
}

void TInsertColsDlg::SetWhere(Integer where) {
  // The column number matters only for "After column", so its box is disabled for the two sides.
  Where = where;
  afterColEdit_->setEnabled(where == RowPlaceAfter);
}

bool TInsertColsDlg::Ok() {
  TTableStore* s = TableStores[TableKindLookup];
  if (!s) return false;
  // The change applies to the store's current table, so the chosen one is selected first. It stays
  // current after the dialog closes.
  if (tableBox_->currentIndex() >= 0) s->SelectTable(tableBox_->currentIndex() + 1);
  // The entries are stored back in the fields before the call, so they hold the user's last
  // numbers whatever the result.
  Col = afterColEdit_->value();
  NCols = colsEdit_->value();
  std::string macroLine;
  const ColumnChangeResult r = InsertDeleteLookupColumns(doInsert, Where, Col, NCols, macroLine);
  if (!macroLine.empty() && MacroRecording) RecordMacroLine(macroLine);
  // Removing the whole table counts as success too, so the dialog is accepted in that case.
  return r == ColumnChangeResult::Done || r == ColumnChangeResult::TableDeleted;
}
