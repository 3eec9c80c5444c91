/*
 * Inserts or deletes rows in one or several tables of a single kind, with the wording chosen by
 * that kind. The constructor makes the undo step, builds the controls and ends in FormActivate;
 * from then on clicks keep doInsert and Where up to date, while Row and NRows are read from the
 * boxes in Ok. Ok passes the request to InsertDeleteTableRows and records macro lines. After that
 * done() decides whether the undo step stays, and the destructor selects the table that was
 * current at the start.
 */
#include "tables/ui/TInsertRunsDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "tables/TableStore.h"
#include "uikit/DialogButtons.h"
#include "uikit/TTableChoiceBox.h"
#include "uikit/QtConversions.h"

TInsertRunsDlg::TInsertRunsDlg(QWidget* parent, Integer kind) : TDlgForm(parent) {
  // TN indexes TableStores and picks the undo slot for the dialog's whole life, so it is narrowed
  // to one of two kinds before either is used.
  TN = kind == TableKindLookup ? TableKindLookup : TableKindParametric;
  const Boolean lookup = TN == TableKindLookup;
  setObjectName("InsertRunsDlg");
  setWindowTitle(lookup ? "Insert or Delete Lookup Table Rows" : "Insert or Delete Parametric Table Runs");
  HelpContext = lookup ? 60 : 54;
  // Wide enough for the whole title in the title bar.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 110);
  TTableStore* store = TableStores[TN];
  // -1 means there is no table to go back to; the destructor acts on ids from 1 up.
  holdTableID_ = store ? store->MultipleTableID : -1;
  // Made before the user can choose another table or change rows.
  if (store) TableUndoOf(TN).MakeUndo(*store);

  auto* top = new QVBoxLayout(this);
  auto* action = new QHBoxLayout;
  insertButton_ = new QRadioButton(lookup ? "Insert Rows" : "Insert Runs");
  deleteButton_ = new QRadioButton(lookup ? "Delete Rows" : "Delete Runs");
  auto* actions = new QButtonGroup(this);
  actions->addButton(insertButton_);
  actions->addButton(deleteButton_);
  action->addWidget(insertButton_);
  action->addWidget(deleteButton_);
  top->addLayout(action);

  auto* place = new QGroupBox;
  auto* grid = new QGridLayout(place);
  attop_ = new QRadioButton("At top");
  atbottom_ = new QRadioButton("At bottom");
  afterRow_ = new QRadioButton(lookup ? "After row" : "After run");
  afterRowEdit_ = new QSpinBox;
  afterRowEdit_->setRange(1, 999999);
  grid->addWidget(attop_, 0, 0);
  grid->addWidget(atbottom_, 1, 0);
  grid->addWidget(afterRow_, 2, 0);
  grid->addWidget(afterRowEdit_, 2, 1);
  top->addWidget(place);

  auto* count = new QHBoxLayout;
  number_ = new QLabel(lookup ? "No. of rows" : "No. of runs");
  rowsEdit_ = new QSpinBox;
  rowsEdit_->setRange(1, 999999);
  count->addWidget(number_);
  count->addWidget(rowsEdit_);
  top->addLayout(count);

  tableBox_ = new TTableChoiceBox;
  tableBox_->setMinimumWidth(200);
  std::vector<std::string> names;
  if (store)
    for (MultipleTableRec* t : store->Tables)
      names.push_back(t->ID == store->MultipleTableID ? store->TableName.str() : t->Name.str());
  // Ids count from 1 and box entries from 0, so current id 3 selects entry 2.
  tableBox_->SetTables(lookup ? "All Lookup Tables" : "All Parametric Tables", names,
                       store ? store->MultipleTableID - 1 : -1);
  tableBox_->setEnabled(names.size() > 1);
  tableBox_->OnTableChosen = [this](int index) {
    if (TTableStore* s = TableStores[TN]) s->SelectTable(index + 1);
  };
  top->addWidget(tableBox_);

  const auto [ok, cancel, noApply] = AddOkCancelRow(top);
  okBtn_ = ok;
  // With nothing picked Ok would pass an empty id list, so the button follows the picks.
  tableBox_->OnPickedChanged = [this] {
    bool any = false;
    for (bool b : tableBox_->Picked()) any = any || b;
    okBtn_->setEnabled(any);
  };

  connect(insertButton_, &QRadioButton::clicked, this, [this] { SetInsert(true); });
  connect(deleteButton_, &QRadioButton::clicked, this, [this] { SetInsert(false); });
  connect(attop_, &QRadioButton::clicked, this, [this] { SetWhere(RowPlaceTop); });
  connect(atbottom_, &QRadioButton::clicked, this, [this] { SetWhere(RowPlaceBottom); });
  connect(afterRow_, &QRadioButton::clicked, this, [this] { SetWhere(RowPlaceAfter); });
  // accept() leads to done() with Accepted, which is why Ok must do its work first and why the
  // undo step survives.
  connect(okBtn_, &QPushButton::clicked, this, [this] {
    Ok();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormActivate();
}

// Choosing a table in the box changes the store's current table, so the first one is selected
// again here, after OK as well as Cancel. Nothing happens when the id is -1 or the store finds no
// table for it.
TInsertRunsDlg::~TInsertRunsDlg() {
  TTableStore* store = TableStores[TN];
  if (store && holdTableID_ >= 1 && store->Table(holdTableID_)) store->SelectTable(holdTableID_);
}

// setChecked does not emit clicked, so SetInsert and SetWhere are called directly to bring the
// captions and the row box into line.
void TInsertRunsDlg::FormActivate() {
  (doInsert ? insertButton_ : deleteButton_)->setChecked(true);
  SetInsert(doInsert);
  afterRowEdit_->setValue(Row);
  rowsEdit_->setValue(NRows);
  (Where == RowPlaceTop ? attop_ : Where == RowPlaceBottom ? atbottom_ : afterRow_)->setChecked(true);
  SetWhere(Where);
  if (!deleteButton_->isEnabled()) rowsEdit_->setFocus();
}

void TInsertRunsDlg::SetInsert(Boolean insert) {
  doInsert = insert;
  attop_->setText(insert ? "At top" : "From the top");
  atbottom_->setText(insert ? "At bottom" : "From the bottom");
}

void TInsertRunsDlg::SetWhere(Integer where) {
  Where = where;
  afterRowEdit_->setEnabled(where == RowPlaceAfter);
}

void TInsertRunsDlg::Ok() {
  std::vector<Integer> ids;
  const std::vector<bool>& picked = tableBox_->Picked();
  // Entry i stands for table id i + 1: picks of true, false, true give ids 1 and 3.
  for (std::size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) ids.push_back(static_cast<Integer>(i) + 1);
  Row = afterRowEdit_->value();
  NRows = rowsEdit_->value();
  const std::vector<TRowChangeDone> done = InsertDeleteTableRows(TN, ids, doInsert, Where, Row, NRows);
  for (const TRowChangeDone& d : done) {
    // Once a table has been deleted the id noted at the start is no longer relied on, and the
    // destructor leaves the selection alone.
    if (d.TableDeleted) holdTableID_ = -1;
    if (MacroRecording && d.Change.Count > 0)
      RecordMacroLine(TN == TableKindLookup ? InsertLookupRowsMacroLine(d.TableName, d.Change)
                                            : InsertParametricRowsMacroLine(d.TableName, d.Change));
  }
}

void TInsertRunsDlg::done(int result) {
  if (result != QDialog::Accepted) TableUndoOf(TN).DisposeUndo();
  QDialog::done(result);
}
