/*
 * Runs two modal dialogs over the program-wide ConstantsList. The list dialog copies the records
 * when it opens and then works on the live list, so sorting and adding take effect at once and
 * leaving without a paste or store rebuilds the list from the copy. The dialog for a new constant
 * checks the input and hands over a finished record in ConstantV, which the list dialog moves into
 * ConstantsList. Grid rows follow the list index for index, so a change of the list must be
 * followed by ShowRows before a row number is used again.
 */
#include "windows/ui/TConstantDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/StringPool.h"
#include "core/UiHost.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

// ---- new constant ------------------------------------------------------------------

TNewConstDlg::TNewConstDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("NewConstDlg");
  setWindowTitle("Add New Constant");
  auto* layout = new QVBoxLayout(this);
  auto* names = new QGridLayout;
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("NameEdit");
  DescriptionEdit = new QLineEdit(this);
  DescriptionEdit->setObjectName("DescriptionEdit");
  names->addWidget(new QLabel("Name", this), 0, 0);
  names->addWidget(NameEdit, 0, 1);
  names->addWidget(new QLabel("Description", this), 1, 0);
  names->addWidget(DescriptionEdit, 1, 1);
  layout->addLayout(names);
  auto* kind = new QHBoxLayout;
  ValueRB = new QRadioButton("Value", this);
  StringRB = new QRadioButton("String", this);
  ValueRB->setChecked(true);
  kind->addWidget(ValueRB);
  kind->addWidget(StringRB);
  layout->addLayout(kind);
  ValueGroup = new QGroupBox(this);
  auto* values = new QGridLayout(ValueGroup);
  SIValueEdit = new QLineEdit(ValueGroup);
  SIValueEdit->setObjectName("SIValueEdit");
  SIUnitsEdit = new QLineEdit(ValueGroup);
  SIUnitsEdit->setObjectName("SIUnitsEdit");
  EngValueEdit = new QLineEdit(ValueGroup);
  EngValueEdit->setObjectName("EngValueEdit");
  EngUnitsEdit = new QLineEdit(ValueGroup);
  EngUnitsEdit->setObjectName("EngUnitsEdit");
  values->addWidget(new QLabel("SI", ValueGroup), 0, 0);
  values->addWidget(SIValueEdit, 0, 1);
  values->addWidget(SIUnitsEdit, 0, 2);
  values->addWidget(new QLabel("Eng", ValueGroup), 1, 0);
  values->addWidget(EngValueEdit, 1, 1);
  values->addWidget(EngUnitsEdit, 1, 2);
  layout->addWidget(ValueGroup);
  StringGroup = new QGroupBox("Enter a string constant", this);
  auto* strings = new QVBoxLayout(StringGroup);
  StringEdit = new QLineEdit(StringGroup);
  StringEdit->setObjectName("StringEdit");
  strings->addWidget(StringEdit);
  // The toggled handler is connected further down and does not run for the initial choice, so the
  // starting state (Value chosen, string group out of sight) is set by hand.
  StringGroup->hide();
  layout->addWidget(StringGroup);
  auto* buttons = new QHBoxLayout;
  ConvertBtn = new QPushButton("Convert", this);
  ConvertBtn->setObjectName("ConvertBtn");
  ConvertBtn->setEnabled(false);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  buttons->addWidget(ConvertBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  // One connection is enough: the two radio buttons share a parent and exclude each other, so
  // choosing Value unchecks String and arrives here with on = false.
  connect(StringRB, &QRadioButton::toggled, this, [this](bool on) {
    ValueGroup->setVisible(!on);
    ConvertBtn->setVisible(!on);
    StringGroup->setVisible(on);
  });
  connect(SIValueEdit, &QLineEdit::textChanged, this, &TNewConstDlg::ValueTextChanged);
  connect(EngValueEdit, &QLineEdit::textChanged, this, &TNewConstDlg::ValueTextChanged);
  connect(ConvertBtn, &QPushButton::clicked, this, &TNewConstDlg::ConvertBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TNewConstDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Convert needs exactly one side to start from. With "5" under SI and nothing under Eng, true !=
// false enables it; with both filled or both blank it is disabled. A field holding just spaces
// counts as blank.
void TNewConstDlg::ValueTextChanged() {
  const bool si = !SIValueEdit->text().trimmed().isEmpty();
  const bool eng = !EngValueEdit->text().trimmed().isEmpty();
  ConvertBtn->setEnabled(si != eng);
}

// Copies the four edits into v and lets CheckNewConstantValues work on it. The verdict comes from
// the global ErrorNo, while v.BadEdit merely tells which edit gets the focus: 0 is the SI value, a
// higher number the Eng value, and a negative one moves nothing. Callers use v only after a true
// result.
bool TNewConstDlg::CheckValues(NewConstantValues& v) {
  v.TextVSI = Cp1252FromQString(SIValueEdit->text());
  v.TextVEng = Cp1252FromQString(EngValueEdit->text());
  v.UnitsSI = Cp1252FromQString(SIUnitsEdit->text());
  v.UnitsEng = Cp1252FromQString(EngUnitsEdit->text());
  CheckNewConstantValues(v);
  if (v.BadEdit >= 0) {
    QLineEdit* edit = v.BadEdit == 0 ? SIValueEdit : EngValueEdit;
    edit->selectAll();
    edit->setFocus();
  }
  return ErrorNo == 0;
}

// Writes back the two value texts as the check left them in v. Each setText that changes a text
// also runs ValueTextChanged, so once both fields are filled the button goes disabled by itself.
void TNewConstDlg::ConvertBtnClick() {
  NewConstantValues v;
  if (!CheckValues(v)) return;
  SIValueEdit->setText(QStringFromCp1252(v.TextVSI));
  EngValueEdit->setText(QStringFromCp1252(v.TextVEng));
}

// Checks the name first and then the values, and builds the record in a local pointer. ConstantV
// is set only after everything has passed; each early return keeps the dialog open with the user's
// input in place.
void TNewConstDlg::OKBtnClick() {
  std::string name = Cp1252FromQString(NameEdit->text());
  // Strips leading blanks, not trailing ones: "  g" has its first other character at 2 and becomes
  // "g". For a name of blanks alone the search gives npos, so the whole length is erased and the
  // empty test below catches it.
  name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
  if (name.empty()) {
    NameEdit->setFocus();
    return;
  }
  if (CheckNewConstantName(name, StringRB->isChecked()) != 0) {
    NameEdit->selectAll();
    NameEdit->setFocus();
    return;
  }
  auto c = std::make_unique<ConstantRec>();
  c->Name = name;
  c->Description = Cp1252FromQString(DescriptionEdit->text());
  if (StringRB->isChecked()) {
    c->TextV[0] = Cp1252FromQString(StringEdit->text());
    // A string constant has no unit systems, so both value slots get the same pool handle.
    // ShowRows turns slot 0 back into text with PooledString.
    c->Value[0] = c->Value[1] = InternString(c->TextV[0].view());
  } else {
    NewConstantValues v;
    if (!CheckValues(v)) return;
    // Index 0 is SI and index 1 is Eng in all three arrays.
    c->TextV[0] = v.TextVSI;
    c->TextV[1] = v.TextVEng;
    c->Value[0] = v.VSI;
    c->Value[1] = v.VEng;
    c->Units[0] = v.UnitsSI;
    c->Units[1] = v.UnitsEng;
  }
  ConstantV = std::move(c);
  accept();
}

// ---- constants list ----------------------------------------------------------------------

TConstantDlg::TConstantDlg(QWidget* parent, Boolean editable) : QDialog(parent) {
  setObjectName("ConstantDlg");
  setWindowTitle("Constants");
  resize(620, 360);
  // The flags are cleared before the copy is taken, so records restored from backup_ come back
  // with Changed off as well.
  for (auto& c : ConstantsList) c->Changed = false;
  // Copies the records themselves, not pointers, because the list owns its records and
  // DoneBtnClick destroys them before restoring.
  for (const auto& c : ConstantsList) backup_.push_back(*c);
  ConstantsSortDirection = 1;
  auto* layout = new QVBoxLayout(this);
  Grid = new QTableWidget(this);
  Grid->setObjectName("Grid");
  Grid->setColumnCount(4);
  Grid->setHorizontalHeaderLabels({"Name", "Description", "Value", "Units"});
  QFont bold = Grid->horizontalHeader()->font();
  bold.setBold(true);
  Grid->horizontalHeader()->setFont(bold);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->verticalHeader()->hide();
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setColumnWidth(0, 100);
  Grid->setColumnWidth(1, 280);
  Grid->setColumnWidth(2, 95);
  layout->addWidget(Grid, 1);
  auto* buttons = new QHBoxLayout;
  PasteBtn = new QPushButton("Paste", this);
  PasteBtn->setObjectName("PasteBtn");
  PasteBtn->setDefault(true);
  StoreBtn = new QPushButton("Store", this);
  StoreBtn->setObjectName("StoreBtn");
  // Store stays hidden until AddBtnClick has put something in the list that could be stored.
  StoreBtn->hide();
  AddBtn = new QPushButton("Add", this);
  AddBtn->setObjectName("AddBtn");
  DoneBtn = new QPushButton("Done", this);
  DoneBtn->setObjectName("DoneBtn");
  buttons->addWidget(PasteBtn);
  buttons->addWidget(StoreBtn);
  buttons->addStretch();
  buttons->addWidget(AddBtn);
  buttons->addStretch();
  buttons->addWidget(DoneBtn);
  layout->addLayout(buttons);
  AddBtn->setEnabled(editable);
  StoreBtn->setEnabled(editable);

  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TConstantDlg::HeaderClick);
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { PasteBtnClick(); });
  connect(PasteBtn, &QPushButton::clicked, this, &TConstantDlg::PasteBtnClick);
  connect(AddBtn, &QPushButton::clicked, this, &TConstantDlg::AddBtnClick);
  connect(DoneBtn, &QPushButton::clicked, this, &TConstantDlg::DoneBtnClick);
  connect(StoreBtn, &QPushButton::clicked, this, &TConstantDlg::StoreBtnClick);
  ShowRows();
  if (Grid->rowCount() > 0) Grid->selectRow(0);
}

// Rebuilds all cells from ConstantsList in list order. setItem hands the new item to the table,
// which deletes the one it replaces, so item pointers must not be kept across a call.
void TConstantDlg::ShowRows() {
  Grid->setRowCount(static_cast<int>(ConstantsList.size()));
  for (int r = 0; r < Grid->rowCount(); ++r) {
    const ConstantRec& c = *ConstantsList[static_cast<std::size_t>(r)];
    std::string name = c.Name.str();
    // The mark is added to the local copy for display and the record keeps its name: "g" is shown
    // as "g#", while "g#" and "s#$" stay as they are.
    if (!name.ends_with("#") && !name.ends_with("#$")) name += "#";
    std::string value, units;
    // A name ending in "$" marks a string constant, whose Value[0] is a pool handle and not a
    // number. Its units cell stays blank, since units is filled by ConstantValue in the other
    // branch.
    if (c.Name.view().ends_with("$")) {
      value = PooledString(static_cast<Integer>(c.Value[0]));
    } else {
      const Extended v = ConstantValue(c, units);
      value = FormatNumberAuto(v, AutoDigits);
    }
    const std::string cells[4] = {name, c.Description.str(), value, units};
    for (int col = 0; col < 4; ++col) Grid->setItem(r, col, new QTableWidgetItem(QStringFromCp1252(cells[col])));
  }
}

// A second click on the same header flips the direction and a click on another one starts again at
// 1: Name, Name, Name gives 1, -1, 1. The sort reorders the live list, so the rows are refilled
// afterwards.
void TConstantDlg::HeaderClick(int column) {
  ConstantsSortDirection = column == LastHeaderClick ? -ConstantsSortDirection : 1;
  LastHeaderClick = column;
  SortConstants(column);
  ShowRows();
}

// Accepts even when no row is current, as in an empty list (currentRow is -1). PastedName then
// stays empty, which is how a caller tells that nothing was chosen.
void TConstantDlg::PasteBtnClick() {
  const int row = Grid->currentRow();
  backup_.clear();
  if (row >= 0 && row < static_cast<int>(ConstantsList.size())) {
    PastedName = ConstantsList[static_cast<std::size_t>(row)]->Name.str();
    Ui().CopyTextToClipboard(PastedName);
  }
  accept();
}

void TConstantDlg::AddBtnClick() {
  TNewConstDlg dlg(this);
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted || !dlg.ConstantV) return;
  // The record has to be moved out before dlg goes out of scope and takes its members with it. It
  // lands at the end of the list, which is why the last row is selected below.
  ConstantsList.push_back(std::move(dlg.ConstantV));
  ShowRows();
  Grid->selectRow(Grid->rowCount() - 1);
  // The list now differs from backup_, so the buttons offer the choice between keeping the
  // addition (Store) and dropping it (Cancel, still handled by DoneBtnClick).
  PasteBtn->hide();
  StoreBtn->show();
  DoneBtn->setText("Cancel");
}

// Serves both captions, Done and Cancel. The live list is emptied and rebuilt from the copy, which
// also undoes any sorting; pointers to the former records are invalid afterwards. The base class
// is named explicitly because the override of reject calls this method, and a plain reject() would
// recurse without end.
void TConstantDlg::DoneBtnClick() {
  ConstantsList.clear();
  for (const ConstantRec& c : backup_) ConstantsList.push_back(std::make_unique<ConstantRec>(c));
  QDialog::reject();
}

// Esc and the window's close box reach a QDialog through reject, so they restore the list just as
// the button does.
void TConstantDlg::reject() { DoneBtnClick(); }

// Takes a fresh copy of the list, additions included, and writes the table to the program folder.
// accept does not pass through DoneBtnClick, so the live list stays as it is.
void TConstantDlg::StoreBtnClick() {
  backup_.clear();
  for (const auto& c : ConstantsList) backup_.push_back(*c);
  StoreConstantsTable(ProgramFolder);
  accept();
}
