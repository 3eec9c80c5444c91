/*
 * Lets the user choose a table of any kind and writes it to a file. TSaveTableDlg holds the kind
 * in TN and the last entry used for each kind in remembered_; choosing a table there also makes it
 * current in the store or its window. OKBtnClick then runs TSaveTableFileDialog, whose path,
 * filter number and check boxes go through ResolveSaveTableFlags to become the arguments of
 * SaveLookupFile.
 */
#include "tables/ui/TSaveTableDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/SystemFiles.h"
#include "documents/TableFiles.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

// FilterIndex numbers these from 1, and FilterChanged and PrepareFileDialog test those numbers, so
// the order cannot change on its own.
const char* const SaveFilters[5] = {"Data only (*.txt)", "Data only (*.csv)", "ZOV Lookup table (*.lkt)",
                                    "Column names+data (*.txt)", "ZOV Lookup table (*.txt)"};

// Whether the kind's window offers a choice of tables: an Integral table
// window shows tabs only with several tables.
bool ShowsTabs(Integer kind) {
  TTableStore* s = TableStores[kind];
  if (!s) return false;
  return kind != TableKindIntegral || s->Tables.size() > 1;
}

}  // namespace

// ---- the file dialog ----

TSaveTableFileDialog::TSaveTableFileDialog(QWidget* parent) : QFileDialog(parent) {
  setObjectName("SaveTableFileDialog");
  // The check boxes below are placed in Qt's own dialog layout; a native file dialog would not
  // show them.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setOption(QFileDialog::DontConfirmOverwrite, false);
  QStringList filters;
  for (const char* f : SaveFilters) filters << f;
  setNameFilters(filters);
  setDefaultSuffix("txt");
  ColumnNamesBox = new QCheckBox("Include column header information", this);
  LookupFormatBox = new QCheckBox("Use ZOV Lookup file text format", this);
  TransposeBox = new QCheckBox("Transpose rows and columns", this);
  // Adds three rows below those the dialog already has, each reaching to the right edge.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    const int row = grid->rowCount();
    grid->addWidget(ColumnNamesBox, row, 0, 1, -1);
    grid->addWidget(LookupFormatBox, row + 1, 0, 1, -1);
    grid->addWidget(TransposeBox, row + 2, 0, 1, -1);
  }
  connect(LookupFormatBox, &QCheckBox::toggled, this, [this](bool on) { TransposeBox->setVisible(!on); });
  // filterSelected reports the user's choice, not a call of selectNameFilter, so SelectFilterIndex
  // and this constructor call FilterChanged themselves.
  connect(this, &QFileDialog::filterSelected, this, [this] { FilterChanged(); });
  FilterChanged();
}

// Position 2 in the list gives 3; a filter that is not in the list counts as 1.
Integer TSaveTableFileDialog::FilterIndex() const {
  const int i = nameFilters().indexOf(selectedNameFilter());
  return i < 0 ? 1 : i + 1;
}

void TSaveTableFileDialog::SelectFilterIndex(Integer index) {
  if (index < 1 || index > 5) return;
  selectNameFilter(SaveFilters[index - 1]);
  FilterChanged();
}

void TSaveTableFileDialog::FilterChanged() {
  const Integer f = FilterIndex();
  if (f == 1) setDefaultSuffix("txt");
  if (f == 2) setDefaultSuffix("csv");
  if (f == 3) setDefaultSuffix("lkt");
  ColumnNamesBox->setVisible(f == 1);
  LookupFormatBox->setVisible(f == 1);
  // Transposing is offered for filter 2, and for filter 1 as long as the Lookup text format is
  // off.
  TransposeBox->setVisible((f == 1 && !LookupFormatBox->isChecked()) || f == 2);
}

// Returns an empty string when no file was chosen. A name without extension gets the default
// suffix, so run1 becomes run1.csv under filter 2, while run1.dat stays as it is.
std::string TSaveTableFileDialog::ChosenFile() const {
  const QStringList files = selectedFiles();
  if (files.isEmpty() || files.first().isEmpty()) return std::string();
  std::string name = NameFromQString(files.first());
  if (ExtractFileExt(name).empty() && !defaultSuffix().isEmpty())
    name += "." + Cp1252FromQString(defaultSuffix());
  return name;
}

// ---- the Save Table dialog ----

TSaveTableDlg::TSaveTableDlg(QWidget* parent, Integer frontKind) : TDlgForm(parent) {
  setObjectName("SaveTableDlg");
  setWindowTitle("Save Table");
  HelpContext = 59;
  auto* top = new QVBoxLayout(this);
  auto* group = new QGroupBox("Table");
  auto* inGroup = new QVBoxLayout(group);
  WhichTableBox = new QComboBox;
  TableIDBox = new QComboBox;
  inGroup->addWidget(WhichTableBox);
  inGroup->addWidget(TableIDBox);
  top->addWidget(group);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton("Save");
  auto* cancel = new QPushButton("Cancel");
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(cancel);
  top->addLayout(buttons);

  // Kinds without tables are skipped, so a position in the box says nothing about the kind; the
  // kind is stored as item data.
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    if (!TableStores[kind] || TableStores[kind]->Tables.empty()) continue;
    QWidget* window = WindowTable[TableKindToWindowType(kind)];
    const QString caption = window && !window->windowTitle().isEmpty() ? window->windowTitle()
                                                                       : QStringFromCp1252(TableKindName(kind).str());
    WhichTableBox->addItem(caption, kind);
  }
  // When the front kind has no entry the first one is taken, and TN becomes 0 if the box is empty.
  int at = WhichTableBox->findData(frontKind);
  if (at < 0) at = 0;
  TN = WhichTableBox->count() > 0 ? WhichTableBox->itemData(at).toInt() : 0;
  WhichTableBox->setCurrentIndex(at);
  // Starts with the store's current table: id 3 gives entry 2, and an id below 1 gives entry 0.
  if (TTableStore* s = TN ? TableStores[TN] : nullptr) remembered_[TN] = std::max<Integer>(s->MultipleTableID - 1, 0);
  TableIDFill();
  OKBtn->setEnabled(TN != 0);

  // Connected after the boxes are filled, so the setup above does not run the handlers.
  connect(WhichTableBox, &QComboBox::currentIndexChanged, this, [this] { WhichTableBoxChange(); });
  connect(TableIDBox, &QComboBox::activated, this, [this] { TableIDBoxChange(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSaveTableDlg::TableIDFill() {
  TableIDBox->clear();
  TTableStore* s = TN ? TableStores[TN] : nullptr;
  const bool tabs = s && ShowsTabs(TN);
  TableIDBox->setVisible(tabs);
  if (!tabs) return;
  for (MultipleTableRec* t : s->Tables)
    TableIDBox->addItem(QStringFromCp1252(t->ID == s->MultipleTableID ? s->TableName.str() : t->Name.str()));
  // The remembered entry may lie beyond the list: 4 with three tables becomes 2. The clamp needs
  // at least one entry, which the constructor ensures by listing only kinds that have tables.
  TableIDBox->setCurrentIndex(std::clamp<int>(remembered_[TN], 0, TableIDBox->count() - 1));
  // activated fires on user choices alone, so the handler is called here to make the preset entry
  // current.
  TableIDBoxChange();
}

void TSaveTableDlg::WhichTableBoxChange() {
  // TN still names the kind being left, so its entry is kept before TN changes. isVisibleTo looks
  // at the box's own state and also works while the dialog is not yet shown.
  if (TN > 0 && TableIDBox->isVisibleTo(this)) remembered_[TN] = TableIDBox->currentIndex();
  TN = WhichTableBox->currentData().toInt();
  TableIDFill();
  OKBtn->setEnabled(TN != 0);
}

void TSaveTableDlg::TableIDBoxChange() {
  TTableStore* s = TN ? TableStores[TN] : nullptr;
  const int index = TableIDBox->currentIndex();
  if (!s || index < 0) return;
  remembered_[TN] = index;
  // An open table window does the switch itself through SelectTab, so its tab follows the choice;
  // without a window the store is switched directly.
  if (index + 1 != s->MultipleTableID) {
    if (TTableForm* form = ExistingTableForm(TN)) form->SelectTab(index);
    else s->SelectTable(index + 1);
  }
  OKBtn->setEnabled(true);
}

void TSaveTableDlg::PrepareFileDialog(TSaveTableFileDialog& dialog) const {
  TTableStore* s = TN ? TableStores[TN] : nullptr;
  const bool tabs = s && ShowsTabs(TN);
  std::string title = "Save " + TableKindName(TN).str();
  if (tabs) title += ":" + Cp1252FromQString(TableIDBox->currentText());
  dialog.setWindowTitle(QStringFromCp1252(title));
  std::string name = s ? s->TableName.str() : std::string();
  // Without tabs these kinds have no table name to choose by, so the file is proposed under the
  // kind's name.
  if ((TN == TableKindArrays || TN == TableKindIntegral) && !tabs) name = TableKindName(TN).str();
  // Lookup tables start with the *.lkt filter, other kinds with plain *.txt data.
  dialog.SelectFilterIndex(TN == TableKindLookup ? 3 : 1);
  dialog.setDirectory(ModalDialogs().FileDialogFolder(QString()));
  dialog.selectFile(QStringFromCp1252(name));
}

void TSaveTableDlg::OKBtnClick() {
  TTableStore* s = TN ? TableStores[TN] : nullptr;
  if (!s) return;
  TSaveTableFileDialog dialog(this);
  PrepareFileDialog(dialog);
  // Cancelling the file dialog closes this dialog too, as does an empty file name below.
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted) {
    reject();
    return;
  }
  const std::string file = dialog.ChosenFile();
  if (file.empty()) {
    reject();
    return;
  }
  ModalDialogs().NoteChosenFile(QStringFromCp1252(file));
  // A box hidden by the filter still reports its checked state, so the raw values go with the file
  // name and filter number to ResolveSaveTableFlags, and only its result reaches SaveLookupFile.
  TSaveTableFlags checked;
  checked.ColumnNames = dialog.ColumnNamesBox->isChecked();
  checked.LookupFormat = dialog.LookupFormatBox->isChecked();
  checked.Transpose = dialog.TransposeBox->isChecked();
  const TSaveTableFlags f = ResolveSaveTableFlags(file, dialog.FilterIndex(), checked);
  if (SaveLookupFile(file, TN, false, f.Append, f.Transpose, f.ColumnNames, f.LookupFormat))
    AddLibraryFolder(ExtractFilePath(file));
  accept();
}
