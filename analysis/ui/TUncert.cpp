/*
 * Lets the user choose calculated and measured variables, give the measured ones uncertainties,
 * and run the uncertainty propagation study for the model or for a range of table runs. TUncert
 * fills its two lists from candidate functions and hands the selection to StoreChoiceAndRunStudy,
 * whose result decides whether it closes, stays or opens the grid. TMeasuredUncertainties edits
 * one row for each measured variable in UncertaintySettings, so that choice must be stored before
 * the grid is built. Its entries go straight into the shared variables and settings, and
 * cancelling puts back a copy taken at the start.
 */
#include "analysis/ui/TUncert.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/UncertaintyChoice.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"
#include "uikit/ValueGridDelegate.h"
#include "uikit/ModalDialogs.h"

// Kept in 96-dpi units between openings: done() writes it, and the next constructor clamps and
// scales it.
int UncertaintyDialogHeight = 205;

namespace {

constexpr int InformationOK = 1;
// The dialog keeps its width; its height stays between these (96-dpi units).
constexpr int DialogWidth = 620, MinDialogHeight = 205, MaxDialogHeight = 505;
constexpr int ConfirmYesNo = 9;
constexpr Integer ModelModeHelp = 203;
constexpr Integer TableModeHelp = 204;
constexpr int MaxRunSpin = 99999;
constexpr int ColumnWidth = 100;
constexpr int RowHeight = 20;
// Above this many measured variables the grid scrolls.
constexpr int ShownRows = 8;

// Reads the variable numbers that Fill stores under Qt::UserRole. Walking the rows gives them in
// list order, which selectedItems() does not promise.
std::vector<Integer> SelectedVarNos(QListWidget* list) {
  std::vector<Integer> varNos;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) varNos.push_back(list->item(i)->data(Qt::UserRole).toInt());
  return varNos;
}

// The selected measured items with their places among all items.
std::vector<MeasuredChoice> SelectedMeasured(QListWidget* list) {
  std::vector<MeasuredChoice> chosen;
  for (int j = 0; j < list->count(); ++j)
    if (list->item(j)->isSelected()) chosen.push_back({list->item(j)->data(Qt::UserRole).toInt(), j});
  return chosen;
}

bool AnySelected(QListWidget* list) { return !list->selectedItems().isEmpty(); }

// Names the measured variables still without an uncertainty.
std::string UnspecifiedUncertaintiesText(const std::vector<std::string>& names) {
  // Expects at least one name; OKClick calls it only when a variable was found lacking.
  const std::string list = ListedText(names);
  return (names.size() == 1 ? "The uncertainty of " + list + " is"
                            : "The uncertainties of " + list + " are") +
         " unspecified.  Enter a number or the name of a variable in the Absolute or Relative column.";
}

// The mark is set by Fill. An item moved by IncludeBtnClick carries no such data and therefore
// counts as not red.
bool IsRed(QListWidgetItem* item) { return item->data(Qt::UserRole + 1).toBool(); }

// The table's kept run range; an unset end means its last run.
void ShowRunRange(const MultipleTableRec& t, QSpinBox* first, QSpinBox* last) {
  first->setValue(t.FirstR < 1 ? 1 : t.FirstR);
  last->setValue(t.LastR < 1 ? std::max<Integer>(1, t.NR) : t.LastR);
}

}  // namespace

// Both modes create all the controls and differ in what is hidden, so the handlers can read the
// run spins in either. FormActivate comes last because it needs the finished lists, buttons and
// run range.
TUncert::TUncert(QWidget* parent, bool tableMode) : TDlgForm(parent), tableMode_(tableMode) {
  setObjectName("Uncert");
  setWindowTitle("Determine Propagation of Uncertainty");
  HelpContext = tableMode ? TableModeHelp : ModelModeHelp;
  calculated_ = new QListWidget;
  measured_ = new QListWidget;
  for (QListWidget* l : {calculated_, measured_}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  include_ = new QPushButton(QString::fromUtf8("\u2192"));
  include_->setObjectName("IncludeBtn");
  setUncert_ = new QPushButton("Set uncertainties");
  setUncert_->setObjectName("SetUncertB");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ok_ = buttons->button(QDialogButtonBox::Ok);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Calculated variables"), 0, 0);
  grid->addWidget(new QLabel("Measured variable(s)"), 0, 2);
  grid->addWidget(calculated_, 1, 0);
  grid->addWidget(include_, 1, 1, Qt::AlignCenter);
  grid->addWidget(measured_, 1, 2);
  auto* move1 = new QLabel("Red variables may be moved");
  auto* move2 = new QLabel("to the Measured variables list.");
  grid->addWidget(move1, 2, 0);
  grid->addWidget(setUncert_, 2, 2);
  grid->addWidget(move2, 3, 0);
  spinFirst_ = new QSpinBox;
  spinLast_ = new QSpinBox;
  tableBox_ = new QComboBox;
  tableBox_->setObjectName("TableIDBox");
  // The run row lives in a widget of its own, so the dialog owns it also
  // when it is not shown.
  auto* runsRow = new QWidget;
  auto* runs = new QHBoxLayout(runsRow);
  runs->setContentsMargins(0, 0, 0, 0);
  runs->addWidget(tableBox_);
  // Set before ShowRunRange, since values outside a spin box's range are clamped.
  for (QSpinBox* box : {spinFirst_, spinLast_}) box->setRange(1, MaxRunSpin);
  runs->addWidget(new QLabel("First run"));
  runs->addWidget(spinFirst_);
  runs->addWidget(new QLabel("Last run"));
  runs->addWidget(spinLast_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(runsRow);
  runsRow->setVisible(tableMode);
  if (tableMode) {
    for (QWidget* w : std::initializer_list<QWidget*>{include_, move1, move2}) w->hide();
    TTableStore* store = TableStores[TableKindParametric];
    if (store)
      for (MultipleTableRec* t : store->Tables) tableBox_->addItem(QString::fromStdString(t->Name.str()));
    tableBox_->setCurrentIndex(store ? store->MultipleTableID - 1 : -1);
    tableBox_->setEnabled(tableBox_->count() > 1);
    if (MultipleTableRec* t = store ? store->Table(store->MultipleTableID) : nullptr) {
      // Must precede FormActivate: in table mode the candidates are looked up for the run in the
      // first spin.
      ShowRunRange(*t, spinFirst_, spinLast_);
    }
    connect(tableBox_, qOverload<int>(&QComboBox::activated), this, [this] { TableIDBoxChange(); });
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{spinFirst_, spinLast_, tableBox_}) w->hide();
  }
  layout->addWidget(buttons);

  // Sizes are defined at 96 dpi and scaled to the screen: at 144 dpi the factor is 1.5 and the
  // width of 620 becomes 930 pixels.
  const double scale = logicalDpiY() / 96.0;
  setFixedWidth(int(std::lround(DialogWidth * scale)));
  setMinimumHeight(int(std::lround(MinDialogHeight * scale)));
  setMaximumHeight(int(std::lround(MaxDialogHeight * scale)));
  // The kept height is clamped before scaling, so both limits hold at any resolution: a kept 600
  // becomes 505, which is 758 pixels at 144 dpi.
  resize(width(), int(std::lround(std::clamp(UncertaintyDialogHeight, MinDialogHeight, MaxDialogHeight) * scale)));

  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(include_, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
  connect(setUncert_, &QPushButton::clicked, this, [this] { SetUncertBClick(); });
  // The include button needs at least one red variable in the selection; others selected with it
  // do not matter, since IncludeBtnClick leaves them in place.
  connect(calculated_, &QListWidget::itemSelectionChanged, this, [this] {
    bool red = false;
    for (QListWidgetItem* item : calculated_->selectedItems()) red = red || IsRed(item);
    include_->setEnabled(red);
    SetOKEnabled();
  });
  connect(measured_, &QListWidget::itemSelectionChanged, this, [this] {
    setUncert_->setEnabled(AnySelected(measured_));
    SetOKEnabled();
  });
  FormActivate();
}

// QDialog sends both accept and reject through done, so the height is kept whichever button closes
// the dialog. It is converted back to 96-dpi units: 450 pixels at 144 dpi are stored as 300.
void TUncert::done(int result) {
  UncertaintyDialogHeight = int(std::lround(height() * 96.0 / logicalDpiY()));
  ClearUncertaintyMarks();
  TDlgForm::done(result);
}

void TUncert::Fill(QListWidget* list, const std::vector<UncertaintyCandidate>& items) {
  // Clearing and selecting would otherwise fire the selection handlers on a half-filled list. With
  // signals blocked, the caller has to refresh the buttons itself, as FormActivate does.
  const QSignalBlocker quiet(list);
  list->clear();
  for (const UncertaintyCandidate& c : items) {
    // Passing the list adds the item at once; setSelected below has an effect only on an item that
    // is already in a list.
    auto* item = new QListWidgetItem(QString::fromStdString(c.Name), list);
    item->setData(Qt::UserRole, int(c.VarNo));
    item->setData(Qt::UserRole + 1, bool(c.Red));
    if (c.Red) item->setForeground(Qt::red);
    item->setSelected(c.Selected);
  }
}

// Rebuilds both lists from the candidate functions, so a selection that has not been stored is
// lost unless the caller saves and restores it, as EditUncertainties does.
void TUncert::FormActivate() {
  if (tableMode_) {
    Fill(calculated_, TableCalculatedCandidates(spinFirst_->value()));
    Fill(measured_, TableMeasuredCandidates(spinFirst_->value()));
  } else {
    Fill(calculated_, CalculatedCandidates());
    Fill(measured_, MeasuredCandidates());
  }
  bool red = false;
  for (QListWidgetItem* item : calculated_->selectedItems()) red = red || IsRed(item);
  include_->setEnabled(red);
  setUncert_->setEnabled(AnySelected(measured_));
  SetOKEnabled();
}

void TUncert::TableIDBoxChange() {
  TTableStore* store = TableStores[TableKindParametric];
  const Integer id = tableBox_->currentIndex() + 1;
  MultipleTableRec* t = store ? store->Table(id) : nullptr;
  spinFirst_->setEnabled(t != nullptr);
  spinLast_->setEnabled(t != nullptr);
  if (t) {
    // Makes the chosen table current in the store, but only if it is not so already.
    if (store->MultipleTableID != id) store->SelectTable(id);
    ShowRunRange(*t, spinFirst_, spinLast_);
  }
  SetOKEnabled();
}

void TUncert::SetOKEnabled() { ok_->setEnabled(AnySelected(calculated_) && AnySelected(measured_)); }

// Moves the selected red variables to the measured list, where they arrive selected. Other
// selected variables stay where they are and lose their selection.
void TUncert::IncludeBtnClick() {
  const QSignalBlocker quietCalculated(calculated_);
  const QSignalBlocker quietMeasured(measured_);
  // Runs from the bottom up because taking an item out shifts the rows below it: with rows 2 and 5
  // selected, removing 5 first leaves row 2 in its place.
  for (int i = calculated_->count() - 1; i >= 0; --i) {
    QListWidgetItem* item = calculated_->item(i);
    if (!item->isSelected()) continue;
    if (!IsRed(item)) {
      item->setSelected(false);
      continue;
    }
    // The variable is now measured: it takes an uncertainty of its own.
    if (VariableHndl v = BlockVariableAt(MainBlock, item->data(Qt::UserRole).toInt())) v->SetExtra(&VariableExtrasRec::UCXTra, -1);
    auto* moved = new QListWidgetItem(item->text());
    moved->setData(Qt::UserRole, item->data(Qt::UserRole));
    measured_->addItem(moved);
    // Has to follow addItem, since an item outside a list cannot be selected.
    moved->setSelected(true);
    // takeItem hands the item over to the caller, who must delete it. Its text and variable number
    // have been copied by now, and the pointer is not usable afterwards.
    delete calculated_->takeItem(i);
  }
  measured_->sortItems();
  // The blocked signals did not update these buttons: the moved variables are selected in the
  // measured list, and no red one is still selected in the calculated list.
  setUncert_->setEnabled(true);
  include_->setEnabled(false);
  ok_->setEnabled(true);
}

// Returns false after a refusal, with the message already shown. The message is read from ErrorNo
// before the error state is cleared, and clearing it keeps the error from being taken for one of a
// later step.
bool TUncert::StoreMeasured() {
  if (StoreMeasuredChoice(SelectedMeasured(measured_))) return true;
  ShowAlert(GetMessageText(ErrorNo), InformationOK, false);
  ClearErrorState();
  return false;
}

void TUncert::SetUncertBClick() {
  ClearUncertaintyPos(tableMode_);
  // The grid takes its rows from the stored choice, so it opens only if storing succeeded.
  if (StoreMeasured()) EditUncertainties();
}

void TUncert::EditUncertainties() {
  // The results chosen are no part of the stored study yet: the rebuilt list
  // keeps them chosen.
  const std::vector<Integer> chosen = SelectedVarNos(calculated_);
  // A first run of 0 tells the grid that it works for the model; run spins start at 1, so a real
  // run cannot be mistaken for it.
  TMeasuredUncertainties grid(this, tableMode_ ? spinFirst_->value() : 0);
  ModalDialogs().Execute(grid);
  FormActivate();
  // Compares variable numbers, not rows, because the rebuilt list may be ordered or filled
  // differently. Signals are not blocked here, so each selection also refreshes the buttons.
  for (int i = 0; i < calculated_->count(); ++i) {
    QListWidgetItem* item = calculated_->item(i);
    if (std::find(chosen.begin(), chosen.end(), item->data(Qt::UserRole).toInt()) != chosen.end())
      item->setSelected(true);
  }
}

// Passes the current selection on without closing first. A refusal keeps the dialog open for
// correction, and after the grid has been shown the user has to press OK again; only a study that
// ran closes it.
void TUncert::OKClick() {
  UncertaintyChoiceRec choice;
  choice.Calculated = SelectedVarNos(calculated_);
  choice.Measured = SelectedMeasured(measured_);
  choice.TableMode = tableMode_;
  choice.FirstRun = spinFirst_->value();
  choice.LastRun = spinLast_->value();
  UncertaintyOkHooks hooks;
  hooks.SpecifyNow = [] { return ShowAlert(GetMessageText(UncertaintyUnspecified), ConfirmYesNo, false) == mrYes; };
  // The progress of the study shows alone.
  hooks.BeforeStudy = [this] { hide(); };
  // Each result returns from the method, and only Ran reaches accept().
  switch (StoreChoiceAndRunStudy(choice, hooks)) {
    case UncertaintyOkResult::Refused:
      ShowAlert(GetMessageText(ErrorNo), InformationOK, false);
      ClearErrorState();
      return;
    case UncertaintyOkResult::SpecifyFirst:
      EditUncertainties();
      return;
    case UncertaintyOkResult::Ran:
      accept();
      return;
  }
}

// ---- the measured-uncertainty grid ---------------------------------------------------------

TMeasuredUncertainties::TMeasuredUncertainties(QWidget* parent, Integer firstRun)
    : TDlgForm(parent), firstRun_(firstRun) {
  setObjectName("MeasuredUncertainties");
  setWindowTitle("Uncertainties of Measured Variables");
  HelpContext = firstRun > 0 ? TableModeHelp : ModelModeHelp;
  // Grid rows count from 0 and the stored measured variables from 1, so row r stands for entry r +
  // 1 throughout this class.
  const Integer rows = UncertaintySettings.NMeasured;
  grid_ = new QTableWidget(rows, 5);
  grid_->setHorizontalHeaderLabels(
      {"Variable", "Value", "Units", "Absolute\nUncertainty", "Relative\nUncertainty"});
  QFont bold = grid_->horizontalHeader()->font();
  bold.setBold(true);
  grid_->horizontalHeader()->setFont(bold);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(RowHeight);
  grid_->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
  grid_->horizontalHeader()->setFixedHeight(RowHeight + 14);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A column of uncertainties is typed as a column of numbers.
  grid_->setItemDelegate(new TValueGridDelegate(grid_));
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int shown = std::min<int>(rows, ShownRows);
  const bool scrolls = rows > ShownRows - 1;
  grid_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int scrollWidth = scrolls ? grid_->verticalScrollBar()->sizeHint().width() : 0;
  // Sized to show whole rows without a horizontal scroll bar: 3 rows give 505 by 20 + 14 + 60 + 9
  // = 103. With 12 rows the height stops at 8 rows, 203, and the width grows by the vertical bar.
  grid_->setFixedSize(5 * (ColumnWidth + 1) + scrollWidth, RowHeight + 14 + shown * RowHeight + 9);

  // Keeps what reject() restores, since edits change the variables at once. An entry is added even
  // where no variable is found, so index i always belongs to measured variable i + 1.
  for (Integer k = 1; k <= rows; ++k) {
    const Integer varNo = UncertaintySettings.MeasuredVarNos[k];
    VariableHndl v = BlockVariableAt(MainBlock, varNo);
    savedUncertainty_.push_back(v ? v->Extras().Uncertainty : NotSetValue);
    savedRelative_.push_back(v && v->Extras().RelativeUC);
    savedFrom_.push_back(UncertaintySettings.UncertaintyFromVar[k]);
  }
  auto* label = new QLabel("Enter a numerical value or variable name");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label, 0, Qt::AlignRight);
  layout->addWidget(grid_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &TMeasuredUncertainties::reject);
  connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) { CellTyped(row, column); });
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) { CellClicked(row, column); });
  // Leaving a cell checks the last typed entry. A negative previous row means there was no cell to
  // leave, and moves made by the code itself are skipped through redrawing_.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
    if (redrawing_ || previousRow < 0 || CheckEntry()) return;
    // Back to the refused cell: that move leaves the other cell, whose
    // check would send it back again, without end.
    redrawing_ = true;
    grid_->setCurrentCell(previousRow, previousColumn);
    redrawing_ = false;
  });
  Redraw();
  // Starts in the column that can be edited for the first variable. The flag keeps this move from
  // being treated as the user leaving a cell.
  VariableHndl first = rows > 0 ? BlockVariableAt(MainBlock, UncertaintySettings.MeasuredVarNos[1]) : nullptr;
  if (first) {
    redrawing_ = true;
    grid_->setCurrentCell(0, first->Extras().RelativeUC ? UncertaintyRelativeColumn : UncertaintyAbsoluteColumn);
    redrawing_ = false;
  }
}

// Rebuilds every cell, because one entry or a change between absolute and relative can alter other
// cells of the row. The flag and the signal blocker keep the new items from being taken for typed
// input.
void TMeasuredUncertainties::Redraw() {
  redrawing_ = true;
  const QSignalBlocker quiet(grid_);
  for (int row = 0; row < grid_->rowCount(); ++row)
    for (int column = 0; column < 5; ++column) {
      // A refused entry is shown as the user typed it, so it can be corrected; the other cells
      // show the stored state.
      const bool typedInError = editErr_ && row == editRow_ && column == editCol_;
      const std::string text = typedInError ? editS_ : MeasuredCellText(row + 1, column);
      auto* item = new QTableWidgetItem(QString::fromStdString(text));
      VariableHndl v = BlockVariableAt(MainBlock, UncertaintySettings.MeasuredVarNos[row + 1]);
      const bool relative = v && v->Extras().RelativeUC;
      // Exactly one of the two uncertainty columns can be edited in each row, following the
      // variable's RelativeUC; a row without a variable gets the absolute one.
      const bool editable = column == (relative ? UncertaintyRelativeColumn : UncertaintyAbsoluteColumn);
      item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(row, column, item);
    }
  redrawing_ = false;
}

// Passes the text on at once but leaves the check to CheckEntry, which runs when the cursor leaves
// the cell or OK is pressed. Columns before the absolute one are ignored.
void TMeasuredUncertainties::CellTyped(int row, int column) {
  if (redrawing_ || column < UncertaintyAbsoluteColumn) return;
  editRow_ = row;
  editCol_ = column;
  // Copied before Redraw, which replaces the item and with it the text.
  editS_ = grid_->item(row, column)->text().toStdString();
  editErr_ = false;
  TypeMeasuredUncertainty(row + 1, editS_);
  Redraw();
}

// A click in an uncertainty column also chooses the kind of uncertainty; the redraw then makes
// that column the editable one.
void TMeasuredUncertainties::CellClicked(int row, int column) {
  if (column == UncertaintyAbsoluteColumn || column == UncertaintyRelativeColumn) {
    SetMeasuredRelative(row + 1, column == UncertaintyRelativeColumn);
    Redraw();
  }
}

// Returns true when nothing has been typed or the last entry is accepted, which CheckMeasuredEntry
// reports as 0. The row and text are remembered after a refusal, so the same entry is checked
// again next time.
bool TMeasuredUncertainties::CheckEntry() {
  editErr_ = false;
  if (editRow_ < 0) return true;
  if (CheckMeasuredEntry(editRow_ + 1, editS_, firstRun_) == 0) return true;
  // Set before Redraw, which needs it to keep the refused text in its cell.
  editErr_ = true;
  ShowAlert(GetMessageText(ErrorNo), 0, false);
  ClearErrorState();
  Redraw();
  return false;
}

void TMeasuredUncertainties::OKClick() {
  if (!CheckEntry()) {
    grid_->setCurrentCell(editRow_, editCol_);
    return;
  }
  DocumentUnchanged = false;
  // A row still without an uncertainty keeps the grid open on it, and the
  // user is told which variables lack one.
  std::vector<std::string> names;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    VariableHndl v = BlockVariableAt(MainBlock, UncertaintySettings.MeasuredVarNos[row + 1]);
    // NotSetValue marks a missing uncertainty, and anything at or above it counts as missing too.
    if (v && v->Extras().Uncertainty >= NotSetValue) {
      names.push_back(v->Name.str());
      redrawing_ = true;
      // Moves for each row found, so the cursor ends on the last one: if rows 2 and 4 lack a
      // value, it stays in row 4 while the message names both variables.
      grid_->setCurrentCell(row, v->Extras().RelativeUC ? UncertaintyRelativeColumn : UncertaintyAbsoluteColumn);
      redrawing_ = false;
    }
  }
  if (names.empty()) {
    accept();
    return;
  }
  PlaySoundNo(ActiveFormatInfo.Sounds[4]);
  ShowAlert(UnspecifiedUncertaintiesText(names), 0, false);
}

// Undoes everything typed or clicked in the grid. It relies on MeasuredVarNos having the same
// order as when the constructor took the copy.
void TMeasuredUncertainties::reject() {
  for (std::size_t i = 0; i < savedUncertainty_.size(); ++i) {
    const Integer k = Integer(i + 1);
    if (VariableHndl v = BlockVariableAt(MainBlock, UncertaintySettings.MeasuredVarNos[k])) {
      v->SetExtra(&VariableExtrasRec::Uncertainty, savedUncertainty_[i]);
      v->SetExtra(&VariableExtrasRec::RelativeUC, savedRelative_[i]);
    }
    // Restored even if the variable is not found, because this setting belongs to the entry and
    // not to the variable.
    UncertaintySettings.UncertaintyFromVar[k] = savedFrom_[i];
  }
  TDlgForm::reject();
}
