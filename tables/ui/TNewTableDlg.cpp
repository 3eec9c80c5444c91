/*
 * Edits an ordered list of variables that become the columns of a new parametric table or, with
 * insertVars_, of existing ones. Items move between the two lists through Move and carry their
 * variable number, which TableVars reads back in list order. For a new table Ok puts those numbers
 * into the shared TableVarNo before calling NewParametricTable; otherwise Apply sends them to each
 * picked table. undo_ holds copies from before the first change, and done() restores them when the
 * dialog is cancelled after an Apply.
 */
#include "tables/ui/TNewTableDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "tables/ParametricTables.h"
#include "tables/TableStore.h"
#include "uikit/TTableChoiceBox.h"
#include "uikit/QtConversions.h"

namespace {

// Falls back to ParametricColumnName when the variable list has no name for the number, so a table
// column still gets a readable entry. The number under Qt::UserRole is what TableVars collects;
// the text is for display and for the duplicate test in FillVarList. The item has no owner until a
// list takes it.
QListWidgetItem* VarItem(Integer varNo) {
  std::string shown = TableVarListName(varNo);
  if (shown.empty()) shown = ParametricColumnName(varNo);
  auto* item = new QListWidgetItem(QStringFromCp1252(shown));
  item->setData(Qt::UserRole, varNo);
  return item;
}

}  // namespace

TNewTableDlg::TNewTableDlg(QWidget* parent, Boolean insertVars, Integer addAfterColumn)
    : TDlgForm(parent), insertVars_(insertVars), addAfterColumn_(addAfterColumn) {
  HelpContext = 51;
  setObjectName("NewTableDlg");
  TTableStore* store = TableStores[TableKindParametric];
  holdTableID_ = store ? store->MultipleTableID : -1;
  auto* top = new QVBoxLayout(this);
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel("Variables in equations"), 0, 0);
  lists->addWidget(new QLabel("Variables in table"), 0, 2);
  varList_ = new QListWidget;
  tableList_ = new QListWidget;
  varList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tableList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Dragging within the list changes the column order, since TableVars reads the items from top to
  // bottom.
  tableList_->setDragDropMode(QAbstractItemView::InternalMove);
  lists->addWidget(varList_, 1, 0);
  auto* middle = new QVBoxLayout;
  includeBtn_ = new QPushButton("Add");
  includeBtn_->setToolTip("Include variable in table");
  excludeBtn_ = new QPushButton("Remove");
  excludeBtn_->setToolTip("Remove variable from table");
  middle->addStretch();
  middle->addWidget(includeBtn_);
  middle->addWidget(excludeBtn_);
  middle->addStretch();
  lists->addLayout(middle, 1, 1);
  lists->addWidget(tableList_, 1, 2);
  top->addLayout(lists);
  showArrayVars_ = new QCheckBox("Show Array Variables");
  showArrayVars_->setChecked(true);
  top->addWidget(showArrayVars_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("No. of Runs"));
  spinRuns_ = new QSpinBox;
  spinRuns_->setRange(1, 999999);
  spinRuns_->setValue(10);
  bottom->addWidget(spinRuns_);
  bottom->addWidget(new QLabel("Table:"));
  nameEdit_ = new QLineEdit;
  bottom->addWidget(nameEdit_);
  tableBox_ = new TTableChoiceBox;
  tableBox_->setMinimumWidth(200);
  bottom->addWidget(tableBox_);
  top->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  applyBtn_ = new QPushButton("Apply");
  okBtn_ = new QPushButton("OK");
  auto* cancel = new QPushButton("Cancel");
  // Return means OK, as in every other dialog, not the Add beside the lists.
  okBtn_->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(applyBtn_);
  buttons->addWidget(okBtn_);
  buttons->addWidget(cancel);
  top->addLayout(buttons);

  connect(includeBtn_, &QPushButton::clicked, this, &TNewTableDlg::Include);
  connect(excludeBtn_, &QPushButton::clicked, this, &TNewTableDlg::Exclude);
  connect(varList_, &QListWidget::itemDoubleClicked, this, &TNewTableDlg::Include);
  connect(tableList_, &QListWidget::itemDoubleClicked, this, &TNewTableDlg::Exclude);
  // Only one list keeps a selection at a time. Clearing the other list may run its handler too,
  // but that one finds its own selection empty and clears nothing, so the two do not chase each
  // other.
  connect(varList_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!varList_->selectedItems().isEmpty()) tableList_->clearSelection();
    UpdateButtons();
  });
  connect(tableList_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!tableList_->selectedItems().isEmpty()) varList_->clearSelection();
    UpdateButtons();
  });
  connect(showArrayVars_, &QCheckBox::clicked, this, &TNewTableDlg::FillVarList);
  connect(applyBtn_, &QPushButton::clicked, this, &TNewTableDlg::Apply);
  connect(okBtn_, &QPushButton::clicked, this, [this] {
    if (Ok()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Must run before FillTableList, which takes the entries it needs out of this list.
  FillVarList();
  if (insertVars_) {
    setWindowTitle("Insert/Delete Variables");
    spinRuns_->hide();
    nameEdit_->hide();
    // The copies have to exist before the first Apply, or Cancel would have nothing to return to.
    undo_.Make();
    std::vector<std::string> names;
    if (store)
      for (MultipleTableRec* t : store->Tables) names.push_back(t->Name.str());
    tableBox_->SetTables("All Parametric Tables", names, store ? store->MultipleTableID - 1 : -1);
    tableBox_->OnTableChosen = [this](int index) {
      if (TTableStore* s = TableStores[TableKindParametric]) s->SelectTable(index + 1);
      // Emptied first because FillVarList leaves out whatever this list still holds; FillTableList
      // then moves the chosen table's columns across. Changes to the list that were not applied
      // are dropped here.
      tableList_->clear();
      FillVarList();
      FillTableList();
    };
    tableBox_->OnPickedChanged = [this] { UpdateButtons(); };
    // Called from a column of the table window: that table alone.
    if (addAfterColumn_ >= 0) tableBox_->setEnabled(false);
    FillTableList();
  } else {
    setWindowTitle("New Parametric Table");
    applyBtn_->hide();
    tableBox_->hide();
    nameEdit_->setText(QStringFromCp1252(ProposedParametricName()));
  }
  UpdateButtons();
}

// The table box moves the store's current table, so the starting one is selected again. After a
// new table was made the id is -1 and the new one stays current.
TNewTableDlg::~TNewTableDlg() {
  TTableStore* store = TableStores[TableKindParametric];
  if (store && holdTableID_ >= 1 && store->Table(holdTableID_)) store->SelectTable(holdTableID_);
}

void TNewTableDlg::FillVarList() {
  varList_->clear();
  if (!MainBlock) return;
  std::vector<Integer> inTable = TableVars();
  // Entries are read from index 1, so the last usable index is size - 1. With NAlphaVar 12 and a
  // vector of 11 the loop ends at 10; an empty vector gives -1 and no pass at all.
  const Integer count = std::min<Integer>(MainBlock->NAlphaVar, static_cast<Integer>(MainBlock->AlphaVar.size()) - 1);
  for (Integer k = 1; k <= count; ++k) {
    const Integer varNo = MainBlock->AlphaVar[k];
    VariableRec* v = BlockVariableAt(MainBlock, varNo);
    if (!v) continue;
    std::string_view name = v->Name.view();
    // The empty test comes first because name[0] here and name.back() below need at least one
    // character.
    if (name.empty() || name[0] == '@' || v->InUse == -9) continue;
    // A closing bracket marks an array element, so X[3] is left out while the box is unchecked.
    if (!showArrayVars_->isChecked() && name.back() == ']') continue;
    if (std::find(inTable.begin(), inTable.end(), varNo) != inTable.end()) continue;
    const std::string shown = TableVarListName(varNo);
    if (shown.empty()) continue;
    // Tests the shown text as well as the number, so two numbers with the same text do not appear
    // on both sides.
    if (!tableList_->findItems(QStringFromCp1252(shown), Qt::MatchExactly).isEmpty()) continue;
    varList_->addItem(VarItem(varNo));
  }
}

// Moves a column's variable over from the left list where it is found there, which keeps it from
// being offered twice. One that is missing there, such as an array element hidden by the check
// box, gets a new item.
void TNewTableDlg::FillTableList() {
  for (Integer c = 0; c < static_cast<Integer>(TableVarNo.size()) && c < TableCols[TableKindParametric]; ++c) {
    const Integer varNo = TableVarNo[c];
    QListWidgetItem* found = nullptr;
    for (int i = 0; i < varList_->count(); ++i)
      if (varList_->item(i)->data(Qt::UserRole).toInt() == varNo) found = varList_->takeItem(i);
    tableList_->addItem(found ? found : VarItem(varNo));
  }
}

std::vector<Integer> TNewTableDlg::TableVars() const {
  std::vector<Integer> vars;
  for (int i = 0; i < tableList_->count(); ++i) vars.push_back(tableList_->item(i)->data(Qt::UserRole).toInt());
  return vars;
}

// OK and Apply need at least one variable, and in Insert/Delete mode a picked table too. Run it
// after each change to the lists, selections or picks.
void TNewTableDlg::UpdateButtons() {
  bool ok = tableList_->count() > 0;
  if (insertVars_) {
    bool any = false;
    for (bool b : tableBox_->Picked()) any = any || b;
    ok = ok && any;
  }
  okBtn_->setEnabled(ok);
  applyBtn_->setEnabled(ok);
  includeBtn_->setEnabled(!varList_->selectedItems().isEmpty());
  excludeBtn_->setEnabled(!tableList_->selectedItems().isEmpty());
}

void TNewTableDlg::Move(QListWidget* from, QListWidget* to, bool insert) {
  std::vector<int> rows;
  for (QListWidgetItem* item : from->selectedItems()) rows.push_back(from->row(item));
  std::sort(rows.begin(), rows.end());
  std::vector<QListWidgetItem*> moved;
  // Taking from the highest row down keeps the remaining row numbers valid, and inserting at the
  // front restores the order: rows 2, 5 and 7 leave as 7, 5, 2 and end up as 2, 5, 7.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) moved.insert(moved.begin(), from->takeItem(*it));
  Integer at = addAfterColumn_;
  for (QListWidgetItem* item : moved) {
    // A position beyond the end of the list falls through to appending; -1 does so as well.
    if (insert && at >= 0 && at <= to->count())
      to->insertItem(at++, item);
    else
      to->addItem(item);
    item->setSelected(false);
  }
  // Remembers where the next Add goes. Starting from 2, three added variables land at 2, 3 and 4,
  // and the following one goes to 5.
  if (insert && addAfterColumn_ >= 0) addAfterColumn_ = at;
  UpdateButtons();
}

void TNewTableDlg::Include() { Move(varList_, tableList_, true); }
void TNewTableDlg::Exclude() { Move(tableList_, varList_, false); }

void TNewTableDlg::Apply() {
  TTableStore* store = TableStores[TableKindParametric];
  if (!store) return;
  const std::vector<Integer> vars = TableVars();
  const std::vector<bool>& picked = tableBox_->Picked();
  // Entry k is table id k + 1. The loop stops at the first table that refuses the list, while
  // those before it keep their new columns.
  for (std::size_t k = 0; k < picked.size(); ++k)
    if (picked[k] && !ApplyTableVariables(static_cast<Integer>(k) + 1, vars)) break;
  // Set even after an early stop, so that Cancel also puts back the tables already changed.
  applied_ = true;
}

bool TNewTableDlg::Ok() {
  if (insertVars_) {
    Apply();
  } else {
    std::string typed;
    if (!StorableFieldText(nameEdit_, "The table name", typed)) return false;
    // A name of nothing but blanks counts as empty and keeps the dialog open.
    const std::string name = TrimText(typed);
    if (name.empty()) {
      PlaySoundNo(ActiveFormatInfo.Sounds[0]);
      nameEdit_->setFocus();
      return false;
    }
    const std::string unique = UniqueParametricName(name);
    const std::vector<Integer> vars = TableVars();
    // NewParametricTable is passed just the run count and the name, so the chosen variables go
    // into the shared column list beforehand.
    TableVarNo.assign(vars.begin(), vars.end());
    NTableVarNo = static_cast<Integer>(vars.size());
    if (!NewParametricTable(spinRuns_->value(), unique)) return false;
    holdTableID_ = -1;  // the new table stays current
    if (MacroRecording) RecordMacroLine(NewTableMacroLine(unique, spinRuns_->value(), vars));
  }
  // The equations' kept source texts may name columns that moved.
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  if (block)
    for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn) e->PEqn.clear();
  MarkTablesChanged();
  return true;
}

// Without an Apply there is nothing to put back. The restore happens before the destructor selects
// the starting table.
void TNewTableDlg::done(int result) {
  if (result != QDialog::Accepted && insertVars_ && applied_) undo_.Restore();
  QDialog::done(result);
}
