/*
 * Builds the dialog that clears or fills one column in the picked Parametric tables and carries
 * out the change. The constructor has copies_ taken before any edit, then OK and Apply both run
 * FillTable, which reads the fields, passes them to AlterParametricTables and gathers macro lines.
 * When the dialog ends, done() either restores the copies or records those lines. Choosing a table
 * in the box changes the store's current table, which the rest of the program shares, so the
 * destructor selects the original one again.
 */
#include "tables/ui/TAlterValuesDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "shell/ShellState.h"
#include "tables/ColumnFormat.h"
#include "tables/ParametricTables.h"
#include "tables/TableStore.h"
#include "uikit/DialogButtons.h"
#include "uikit/TTableChoiceBox.h"
#include "uikit/QtConversions.h"

TAlterValuesDlg::TAlterValuesDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("AlterValuesDlg");
  setWindowTitle("Alter Parametric Table Values");
  HelpContext = 52;
  // TN still has its default of 1 here, so a value given to it after construction has no effect on
  // what the constructor loads.
  TTableStore* s = TableStores[TN];
  ID = s ? s->MultipleTableID : 0;

  auto* top = new QHBoxLayout(this);
  listBox_ = new QListWidget;
  listBox_->setMinimumWidth(140);
  listBox_->setMaximumWidth(200);
  top->addWidget(listBox_);
  auto* right = new QVBoxLayout;
  top->addLayout(right, 1);

  auto* runs = new QHBoxLayout;
  spinFirst_ = new QSpinBox;
  spinFirst_->setRange(1, 99999);
  spinLast_ = new QSpinBox;
  spinLast_->setRange(1, 999999);
  runs->addWidget(new QLabel("First Run"));
  runs->addWidget(spinFirst_);
  runs->addWidget(new QLabel("Last Run"));
  runs->addWidget(spinLast_);
  right->addLayout(runs);

  clearValues_ = new QRadioButton("Clear Values");
  setValues_ = new QRadioButton("Set Values");
  auto* group = new QButtonGroup(this);
  group->addButton(clearValues_);
  group->addButton(setValues_);
  right->addWidget(clearValues_);
  right->addWidget(setValues_);

  auto* values = new QGridLayout;
  firstValueL_ = new QLabel("First Value");
  firstValue_ = new QLineEdit;
  lastIncBox_ = new QComboBox;
  lastIncBox_->addItems({"Last (linear)", "Increment", "Multiplier", "Last (log)"});
  incorLast_ = new QLineEdit;
  values->addWidget(firstValueL_, 0, 0);
  values->addWidget(firstValue_, 0, 1);
  values->addWidget(lastIncBox_, 1, 0);
  values->addWidget(incorLast_, 1, 1);
  right->addLayout(values);

  tableBox_ = new TTableChoiceBox;
  tableBox_->setMinimumWidth(200);
  // The name of the current table is taken from the store itself, the others from their records.
  // The box counts from 0 and table IDs from 1, hence ID - 1 below.
  std::vector<std::string> names;
  if (s)
    for (MultipleTableRec* t : s->Tables)
      names.push_back(t->ID == s->MultipleTableID ? s->TableName.str() : t->Name.str());
  tableBox_->SetTables("All Parametric Tables", names, ID - 1);
  tableBox_->setEnabled(names.size() > 1);
  right->addWidget(tableBox_);

  const auto [ok, cancel, apply] = AddOkCancelRow(right, true);

  setValues_->setChecked(true);
  lastIncBox_->setCurrentIndex(LastValue);
  // The copies must exist before the first Apply, because Cancel undoes every fill made since this
  // point.
  copies_.Make();

  connect(listBox_, &QListWidget::currentRowChanged, this, [this] { FillFirstValue(); });
  connect(clearValues_, &QRadioButton::toggled, this, [this] { ValuesEnabled(); });
  // The box gives a zero-based index, so index 2 selects table 3. The column list is rebuilt
  // because it shows the columns of the current table.
  tableBox_->OnTableChosen = [this](int index) {
    if (TTableStore* st = TableStores[TN]) st->SelectTable(index + 1);
    LoadColumns();
  };
  // With every one of several tables picked, the list falls back to the columns of table 1. The
  // size test also keeps an empty pick list, for which all stays true, from selecting anything.
  tableBox_->OnPickedChanged = [this] {
    bool all = true;
    for (bool b : tableBox_->Picked()) all = all && b;
    TTableStore* st = TableStores[TN];
    if (all && st && st->Tables.size() > 1) {
      st->SelectTable(1);
      LoadColumns();
    }
  };
  // A refused field makes FillTable return 1, and the dialog then stays open with that field
  // focused.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (FillTable() == 0) accept();
  });
  connect(apply, &QPushButton::clicked, this, [this] { FillTable(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Activation: the table's run range and its columns.
  MultipleTableRec* t = s ? s->Table(ID) : nullptr;
  // LoadColumns resets both run boxes, so the table's own range has to be set after it. With
  // FirstR 0, LastR 0 and NR 10 the boxes show 1 and 10.
  LoadColumns();
  spinFirst_->setValue(t ? std::max<Integer>(t->FirstR, 1) : 1);
  spinLast_->setValue(t ? (t->LastR >= 1 ? t->LastR : std::max<Integer>(t->NR, 1)) : 1);
}

TAlterValuesDlg::~TAlterValuesDlg() {
  TTableStore* s = TableStores[TN];
  if (s && s->Table(ID)) s->SelectTable(ID);
}

void TAlterValuesDlg::LoadColumns() {
  // Without the blocker, clearing the list and setting its row could run FillFirstValue on a
  // half-built list. It is called once at the end instead.
  const QSignalBlocker block(listBox_);
  listBox_->clear();
  TTableStore* s = TableStores[TN];
  if (s)
    for (TDataLink* l = s->FirstDataLink; l; l = l->Next)
      listBox_->addItem(QStringFromCp1252(ParametricColumnName(l->VarNo)));
  spinFirst_->setValue(1);
  spinLast_->setValue(std::max<Integer>(TableRows[TN], 1));
  if (listBox_->count() > 0) listBox_->setCurrentRow(0);
  FillFirstValue();
}

void TAlterValuesDlg::FillFirstValue() {
  TTableStore* s = TableStores[TN];
  // Links are numbered from 1 and rows from 0. With no row chosen currentRow() is -1, so link 0 is
  // asked for.
  TDataLink* l = s ? s->theDataLink(listBox_->currentRow() + 1) : nullptr;
  firstValue_->clear();
  if (!l) return;
  // A string column forces Clear Values. Moving on to a numeric column enables Set Values again
  // but leaves Clear Values checked.
  if (l->isStrVar) {
    clearValues_->setChecked(true);
    setValues_->setEnabled(false);
  } else {
    setValues_->setEnabled(true);
    // An unset first cell leaves the edit empty, so NotSetValue is never shown as a number.
    // Thousands separators are removed because FillTable parses this text again.
    if (TableRows[TN] >= 1 && l->Data[0] != NotSetValue) {
      std::string name, units;
      DecForm form;
      HeaderInfo(*s, l, name, form, units);
      firstValue_->setText(QStringFromCp1252(RemoveThousandsSeparators(FormatValue(form, l->Data[0]))));
    }
  }
  ValuesEnabled();
}

void TAlterValuesDlg::ValuesEnabled() {
  const bool on = !clearValues_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{firstValueL_, firstValue_, incorLast_, lastIncBox_})
    w->setEnabled(on);
}

void TAlterValuesDlg::Reject(QWidget* field) {
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  if (auto* spin = qobject_cast<QSpinBox*>(field)) spin->selectAll();
  field->setFocus();
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
}

Integer TAlterValuesDlg::FillTable() {
  QListWidgetItem* item = listBox_->currentItem();
  if (!item) return 1;
  TTablesAlter alter;
  alter.Title = Cp1252FromQString(item->text());
  alter.Clear = clearValues_->isChecked();
  // The order of the box items has to match IncType and the words array below, as the index serves
  // for both. The clamp turns -1, no choice, into 0.
  alter.Inc = static_cast<IncType>(std::clamp(lastIncBox_->currentIndex(), 0, 3));
  alter.FirstRun = spinFirst_->value();
  alter.LastRun = spinLast_->value();
  if (!alter.Clear) {
    bool ok = false;
    alter.First = TextToValue(Cp1252FromQString(firstValue_->text()), ok);
    // A logarithmic fill cannot start or end at zero, so a 0 in either field is refused just like
    // text that is not a number.
    if (!ok || (alter.Inc == LastValuelog && alter.First == 0)) {
      Reject(firstValue_);
      return 1;
    }
    alter.Second = TextToValue(Cp1252FromQString(incorLast_->text()), ok);
    if (!ok || (alter.Inc == LastValuelog && alter.Second == 0)) {
      Reject(incorLast_);
      return 1;
    }
  }
  // Picked flags become table numbers counted from 1: true, false, true gives 1 and 3.
  std::vector<Integer> ids;
  const std::vector<bool>& picked = tableBox_->Picked();
  for (std::size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) ids.push_back(static_cast<Integer>(i) + 1);
  std::vector<TAlteredColumn> altered;
  const FillReject reject = AlterParametricTables(ids, alter, &altered);
  static const char* const words[] = {"Last=", "Inc=", "Mult=", "Last(log)"};
  // For First 1 and Increment 0.5 this gives "First=1 Inc=0.5", using the text as typed rather
  // than the parsed numbers.
  const std::string what = alter.Clear ? std::string("Clear ")
                                       : "First=" + Cp1252FromQString(firstValue_->text()) + " " +
                                             words[static_cast<int>(alter.Inc)] + Cp1252FromQString(incorLast_->text());
  // Lines are gathered before the refusal is looked at, so each column reported as altered has its
  // line even if the call then refuses a field.
  for (const TAlteredColumn& a : altered)
    macroLines_.push_back(
        AlterValuesMacroLine(a.TableName, ParametricColumnName(a.VarNo), a.FirstRun, a.LastRun, what));
  switch (reject) {
    case FillReject::None: break;
    case FillReject::FirstValue: Reject(firstValue_); return 1;
    case FillReject::IncOrLast: Reject(incorLast_); return 1;
    case FillReject::LastRow: Reject(spinLast_); return 1;
  }
  MarkTablesChanged();
  return 0;
}

// OK, Cancel and Escape all end here through QDialog. Macro lines wait until now because a later
// Cancel would undo the fills they describe.
void TAlterValuesDlg::done(int result) {
  if (result != QDialog::Accepted) copies_.Restore();
  else if (MacroRecording)
    for (const std::string& line : macroLines_) RecordMacroLine(line);
  macroLines_.clear();
  QDialog::done(result);
}
