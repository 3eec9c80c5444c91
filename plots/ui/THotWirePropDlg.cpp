/*
 * Repoints a table-linked curve to other data. Each time the dialog is shown, FormActivate fills
 * the controls from Fields; choosing a kind or a tab then switches the table itself before the row
 * ranges and column lists are read from it, so they describe the table just chosen. filling_ mutes
 * the combo box handlers while code rather than the user changes the boxes. OK gathers the
 * controls into a HotWireOkInput and lets HotWirePropOk decide, with Fields, whether the dialog
 * may close.
 */
#include "plots/ui/THotWirePropDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Globals.h"
#include "core/Messages.h"
#include "tables/TableStore.h"
#include "uikit/DialogButtons.h"

THotWirePropDlg::THotWirePropDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("HotWirePropDlg");
  setWindowTitle("Modify Automatic Plot Data");
  auto* top = new QVBoxLayout(this);

  TableGroup = new QGroupBox("Table");
  auto* tableGrid = new QGridLayout(TableGroup);
  WhichTableBox = new QComboBox;
  TableIDBox = new QComboBox;
  AllRowsCB = new QCheckBox("All rows in table");
  SpinFirst = new QSpinBox;
  SpinLast = new QSpinBox;
  SpinFirst->setRange(-99999, 99999);
  SpinLast->setRange(-99999, 99999);
  tableGrid->addWidget(WhichTableBox, 0, 0, 1, 2);
  tableGrid->addWidget(TableIDBox, 0, 2, 1, 2);
  tableGrid->addWidget(AllRowsCB, 1, 0, 1, 4);
  tableGrid->addWidget(new QLabel("First Row"), 2, 0);
  tableGrid->addWidget(SpinFirst, 2, 1);
  tableGrid->addWidget(new QLabel("Last Row"), 2, 2);
  tableGrid->addWidget(SpinLast, 2, 3);
  top->addWidget(TableGroup);

  auto* axes = new QHBoxLayout;
  XGroup = new QGroupBox("X-Axis");
  YGroup = new QGroupBox("Y-Axis");
  ListBoxX = new QListWidget;
  ListBoxY = new QListWidget;
  (new QVBoxLayout(XGroup))->addWidget(ListBoxX);
  (new QVBoxLayout(YGroup))->addWidget(ListBoxY);
  axes->addWidget(XGroup);
  axes->addWidget(YGroup);
  top->addLayout(axes);

  const auto [ok, cancel, noApply] = AddOkCancelRow(top);
  OKBtn = ok;
  CancelBtn = cancel;
  connect(OKBtn, &QPushButton::clicked, this, &THotWirePropDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(WhichTableBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) WhichTableBoxChange();
  });
  connect(TableIDBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) TableIDBoxChange();
  });
  // clicked, unlike toggled, stays silent when code sets the box, so FormActivate calls
  // AllRowsCBClick itself.
  connect(AllRowsCB, &QCheckBox::clicked, this, &THotWirePropDlg::AllRowsCBClick);
  resize(420, 360);
}

void THotWirePropDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  FormActivate();
}

Integer THotWirePropDlg::CurrentKind() const {
  // An empty box has no current data; the stored kind stands in for it.
  const QVariant kind = WhichTableBox->currentData();
  return kind.isValid() ? kind.toInt() : Fields.TN;
}

void THotWirePropDlg::SetRowRanges(Integer kind, Boolean initial) {
  const Integer rows = HotWireRowCount(kind);
  const Integer offset = HotWireOffsetRow(kind);
  Fields.OffsetRow = offset;
  // Rows are shown from offset on: 10 rows with offset 0 end at 9, with offset 1 at 10.
  const Integer lastShown = rows + offset - 1;
  if (kind == TableKindArrays) {
    SpinFirst->setRange(offset, lastShown);
    SpinLast->setRange(offset + 1, lastShown);
    if (initial) SpinLast->setValue(lastShown);
  } else {
    // An empty table still gets the valid range 1 to 1.
    SpinFirst->setRange(1, std::max<Integer>(rows, 1));
    SpinLast->setRange(1, std::max<Integer>(rows, 1));
  }
  // The initial call leaves this out because FormActivate sets the rows from Fields right after
  // it.
  if (!initial && AllRowsCB->isChecked()) {
    SpinFirst->setValue(offset);
    SpinLast->setValue(lastShown);
  }
}

void THotWirePropDlg::FillLists(Boolean keep) {
  // Read before clear(), which drops the current row.
  const int previous[2] = {ListBoxX->currentRow(), ListBoxY->currentRow()};
  columns_ = HotWireColumns(CurrentKind());
  QListWidget* lists[2] = {ListBoxX, ListBoxY};
  for (int i = 0; i < 2; ++i) {
    lists[i]->clear();
    for (const HotWireColumn& c : columns_) lists[i]->addItem(QString::fromStdString(c.Name));
    const int count = lists[i]->count();
    // With keep, row 4 survives in a list of 6 but falls back to row 0 in a list of 3. An empty
    // list has no current row, which OKBtnClick allows for.
    if (count > 0) lists[i]->setCurrentRow(keep && previous[i] >= 0 && previous[i] < count ? previous[i] : 0);
  }
}

// Runs after FillLists: it needs columns_, and a negative item leaves the row FillLists chose.
void THotWirePropDlg::SelectListItems() {
  QListWidget* lists[2] = {ListBoxX, ListBoxY};
  for (int i = 0; i < 2; ++i) {
    const Integer item = HotWireColumnItem(Fields, columns_, i);
    if (item >= 0) lists[i]->setCurrentRow(static_cast<int>(item));
  }
}

void THotWirePropDlg::TableIDFill() {
  const Integer kind = CurrentKind();
  shownKind_ = kind;
  {
    const QSignalBlocker block(TableIDBox);
    TableIDBox->clear();
    for (const std::string& tab : HotWireTabs(kind)) TableIDBox->addItem(QString::fromStdString(tab));
    // The tab last used for this kind in this showing, saved by WhichTableBoxChange; one that no
    // longer exists gives way to the first.
    const int remembered = static_cast<int>(Fields.TableIDBoxIndex[kind]);
    TableIDBox->setCurrentIndex(remembered >= 0 && remembered < TableIDBox->count() ? remembered : 0);
  }
  TableIDBox->show();
  // The blocked signal did not report the new tab, so the table is switched by hand.
  TableIDBoxChange();
}

void THotWirePropDlg::FormActivate() {
  filling_ = true;
  Fields.doContinue = false;
  WhichTableBox->setEnabled(Fields.NSelected <= 1);
  for (Integer& index : Fields.TableIDBoxIndex) index = 0;
  WhichTableBox->clear();
  for (Integer kind : HotWireKinds()) WhichTableBox->addItem(QString::fromStdString(TableKindName(kind).str()), kind);
  // A stored kind that is not offered is replaced by the first one offered, in Fields too; with
  // none offered, Fields.TN stays.
  int item = WhichTableBox->findData(Fields.TN);
  if (item < 0 && WhichTableBox->count() > 0) item = 0;
  WhichTableBox->setCurrentIndex(item);
  if (item >= 0) Fields.TN = WhichTableBox->itemData(item).toInt();
  const Integer kind = Fields.TN;
  shownKind_ = kind;
  {
    const QSignalBlocker block(TableIDBox);
    TableIDBox->clear();
    for (const std::string& tab : HotWireTabs(kind)) TableIDBox->addItem(QString::fromStdString(tab));
    // TableID counts from 1, the box from 0: table 3 is item 2.
    const int tab = static_cast<int>(Fields.TableID) - 1;
    TableIDBox->setCurrentIndex(tab >= 0 && tab < TableIDBox->count() ? tab : 0);
  }
  TableIDBox->show();
  TableIDBoxChange();

  // Ranges come before values, since a spin box clamps a value to the range it has at that moment.
  SetRowRanges(kind, true);
  AllRowsCB->setChecked(Fields.DoAllRows);
  SpinFirst->setValue(static_cast<int>(Fields.FromRowI));
  SpinLast->setValue(static_cast<int>(Fields.ToRowI));
  AllRowsCBClick();
  FillLists(false);
  SelectListItems();

  const Boolean several = Fields.NSelected > 1;
  for (QGroupBox* group : {TableGroup, XGroup, YGroup}) {
    group->setEnabled(!several);
    group->setStyleSheet(several ? "QGroupBox::title { color: #808080; }" : QString());
  }
  filling_ = false;
}

void THotWirePropDlg::WhichTableBoxChange() {
  // The box already shows the new kind, so shownKind_ tells whose tab is being left.
  if (!TableIDBox->isHidden() && shownKind_ >= 1 && shownKind_ <= NTableKinds)
    Fields.TableIDBoxIndex[shownKind_] = TableIDBox->currentIndex();
  filling_ = true;
  TableIDFill();
  filling_ = false;
  const Integer kind = CurrentKind();
  SetRowRanges(kind, false);
  FillLists(false);
}

void THotWirePropDlg::TableIDBoxChange() {
  const Integer kind = CurrentKind();
  const int index = TableIDBox->currentIndex();
  TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!store || index < 0) return;
  // The table window shows the chosen table; without one the store switches alone.
  const Integer window = TableKindToWindowType(kind);
  if (TGForm* form = window >= 1 && window <= MaxWindowNo ? WindowTable[window] : nullptr)
    form->SelectTab(index);
  else
    HotWireSelectTable(kind, index);
  // If tab index 2 was asked for and the store still reports table 1, the box goes back to index
  // 0.
  if (store->MultipleTableID != index + 1 && store->MultipleTableID >= 1) {
    // The window kept its table (an entry still open there).
    const QSignalBlocker block(TableIDBox);
    TableIDBox->setCurrentIndex(static_cast<int>(store->MultipleTableID) - 1);
  }
  // While filling, the caller sets ranges and lists itself, after this switch.
  if (filling_) return;
  SetRowRanges(kind, false);
  FillLists(true);
}

void THotWirePropDlg::AllRowsCBClick() {
  // Unticking leaves the row numbers as they are and merely unlocks them.
  const Boolean all = AllRowsCB->isChecked();
  if (all) {
    const Integer kind = CurrentKind();
    const Integer offset = HotWireOffsetRow(kind);
    SpinFirst->setValue(static_cast<int>(offset));
    SpinLast->setValue(static_cast<int>(HotWireRowCount(kind) + offset - 1));
  }
  SpinFirst->setEnabled(!all);
  SpinLast->setEnabled(!all);
}

void THotWirePropDlg::OKBtnClick() {
  HotWireOkInput in;
  in.Kind = CurrentKind();
  in.TableIndex = TableIDBox->isHidden() ? -1 : TableIDBox->currentIndex();
  in.FirstRow = SpinFirst->value();
  in.LastRow = SpinLast->value();
  in.AllRows = AllRowsCB->isChecked();
  // columns_ has the order of the lists, so a row is its index; without a current row the field
  // keeps its default.
  const int x = ListBoxX->currentRow(), y = ListBoxY->currentRow();
  if (x >= 0 && static_cast<std::size_t>(x) < columns_.size()) in.X = columns_[static_cast<std::size_t>(x)];
  if (y >= 0 && static_cast<std::size_t>(y) < columns_.size()) in.Y = columns_[static_cast<std::size_t>(y)];
  const HotWireOkResult r =
      HotWirePropOk(Fields, in, [](const std::string& text) { return ShowAlert(text, 6, true) == mrYes; });
  if (r.Close) {
    accept();
    return;
  }
  // A refusal that names neither row leaves the focus alone; the dialog stays open either way.
  QSpinBox* focus = r.Focus == HotWireFocus::FirstRow ? SpinFirst : r.Focus == HotWireFocus::LastRow ? SpinLast : nullptr;
  if (focus) {
    focus->setFocus();
    focus->selectAll();
  }
}
