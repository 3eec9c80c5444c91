#include "uikit/TSelUnitsDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Folders.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/UnitListRules.h"

namespace {

constexpr int ExitResult = 4;  // closed without pasting, the list kept
constexpr const char* UnitFileFilter =
    "ZOV units files (*.unt)|*.unt|Text files (*.txt)|*.txt|All files (*.*)|*.*";

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  if (hint) button->setToolTip(hint);
  button->setAutoDefault(false);
  return button;
}

// "" for a name without a folder: the file dialog chooses then.
QString NativeFolderOf(const std::string& name) {
  const std::string folder = ExtractFileDir(name);
  return folder.empty() ? QString() : QString::fromStdString(NativeSpelling(folder));
}

}  // namespace

TSelUnitsDlg::TSelUnitsDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("SelUnitsDlg");
  HelpContext = 429;
  setModal(true);

  ListBox = new QListWidget(this);
  ListBox->setObjectName("ListBox");
  ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  PasteBtn = MakeButton(this, "PasteBtn", "Paste", nullptr);
  PasteBtn->setDefault(true);
  CancelBtn = MakeButton(this, "CancelBtn", "Cancel", nullptr);
  LoadBtn = MakeButton(this, "LoadBtn", "Load", "Load unit file");
  SaveBtn = MakeButton(this, "SaveBtn", "Save ", "Save unit file");
  AddBtn = MakeButton(this, "AddBtn", "Add New", "Add a new unit");
  MergeBtn = MakeButton(this, "MergeBtn", "Merge", "Merge variables in current file");
  RemoveBtn = MakeButton(this, "RemoveBtn", "Remove", "Remove unit from list");
  ClearBtn = MakeButton(this, "ClearBtn", "Clear All", "Remove all units from list");
  ExitBtn = MakeButton(this, "ExitBtn", "Exit", "Save changes and exit without pasting");

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {PasteBtn, CancelBtn, LoadBtn, SaveBtn, AddBtn, MergeBtn, RemoveBtn, ClearBtn, ExitBtn})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* row = new QHBoxLayout(this);
  row->addWidget(ListBox, 1);
  row->addLayout(buttons);
  resize(320, 330);

  connect(PasteBtn, &QPushButton::clicked, this, [this] { PasteBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(MergeBtn, &QPushButton::clicked, this, [this] { MergeBtnClick(); });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
  connect(ClearBtn, &QPushButton::clicked, this, [this] { ClearBtnClick(); });
  connect(ExitBtn, &QPushButton::clicked, this, [this] { ExitBtnClick(); });
  connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { PasteBtnClick(); });

  FormActivate();
}

void TSelUnitsDlg::FormActivate() {
  Units.clear();
  entries_ = UnitStringList;
  SortUnitStrings(entries_);
  modified_ = UnitStringListModified;
  ShowEntries();
  setWindowTitle(QStringFromCp1252(UnitStringListFile));
  ExitBtn->setEnabled(false);
  ListBox->setFocus();
}

void TSelUnitsDlg::FormDeactivate() {
  if (result() == QDialog::Rejected && closing_) return;
  UnitStringList = entries_;
  UnitStringListModified = modified_;
}

void TSelUnitsDlg::ShowEntries() {
  ListBox->clear();
  for (const std::string& unit : entries_) ListBox->addItem(QStringFromCp1252(unit));
}

void TSelUnitsDlg::ListChanged() {
  modified_ = true;
  ShowEntries();
  ExitBtn->setEnabled(true);
}

void TSelUnitsDlg::PasteBtnClick() {
  if (QListWidgetItem* item = ListBox->currentItem(); item && item->isSelected())
    Units = Cp1252FromQString(item->text()).substr(0, 255);
  accept();
}

void TSelUnitsDlg::LoadBtnClick() {
  FormDeactivate();
  const QString native = ModalDialogs().OpenFileName(this, "Open Units List File", NativeFolderOf(UnitStringListFile),
                                                     UnitFileFilter, "unt");
  if (native.isEmpty()) return;
  const std::string name = NameFromNative(native.toStdString());
  if (!LoadUnitStringList(name)) {
    ShowIOError(IoReadError);
    return;
  }
  entries_ = UnitStringList;
  SortUnitStrings(entries_);
  modified_ = false;
  UnitStringListModified = false;
  UnitStringListIsDefault = false;
  ShowEntries();
  setWindowTitle(QStringFromCp1252(UnitStringListFile));
  AddLibraryFolder(ExtractFileDir(name));
  ExitBtn->setEnabled(true);
}

void TSelUnitsDlg::SaveBtnClick() {
  FormDeactivate();
  const QString native = ModalDialogs().SaveFileName(this, "Save Units List File as", NativeFolderOf(UnitStringListFile),
                                                     QStringFromCp1252(ExtractFileName(UnitStringListFile)),
                                                     UnitFileFilter, "unt");
  if (native.isEmpty()) return;
  const std::string name = NameFromNative(native.toStdString());
  // A file of the program folder goes where the program keeps its own files.
  const std::string target = ProgramFileForWrite(name);
  const Integer code = target.empty() ? IoPathNotFound : WriteNativeFileReplacing(target, UnitListFileBytes(entries_));
  if (code != 0) {
    ShowIOError(code, name);
    return;
  }
  UnitStringList = entries_;
  UnitStringListFile = name;
  modified_ = false;
  UnitStringListModified = false;
  UnitStringListIsDefault = false;
  setWindowTitle(QStringFromCp1252(name));
  AddLibraryFolder(ExtractFileDir(name));
  ExitBtn->setEnabled(true);
  done(ExitResult);
}

void TSelUnitsDlg::AddBtnClick() {
  QString answer;
  if (!ModalDialogs().InputText(this, "New Unit String", "Enter a unit designation", answer)) return;
  if (AddUnitString(entries_, Cp1252FromQString(answer))) ListChanged();
}

void TSelUnitsDlg::MergeBtnClick() {
  MergeModelUnits(entries_);
  ListChanged();
}

void TSelUnitsDlg::RemoveBtnClick() {
  const int row = ListBox->currentRow();
  QListWidgetItem* item = ListBox->currentItem();
  if (row < 0 || !item || !item->isSelected() || row >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + row);
  ListChanged();
  if (!entries_.empty()) ListBox->setCurrentRow(std::min(row, static_cast<int>(entries_.size()) - 1));
}

void TSelUnitsDlg::ClearBtnClick() {
  entries_.clear();
  ListChanged();
}

void TSelUnitsDlg::ExitBtnClick() { done(ExitResult); }

void TSelUnitsDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  FormActivate();
}

void TSelUnitsDlg::done(int result) {
  closing_ = true;
  setResult(result);
  FormDeactivate();
  closing_ = false;
  TDlgForm::done(result);
}
