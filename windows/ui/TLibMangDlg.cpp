/*
 * Lets the user tick which libraries load at start. The list widget holds the working copy: Show
 * turns records into rows and Items reads the rows back into records. All and None run that round
 * trip with a change of ticks in between. Only OK hands the records on to be saved; Cancel drops
 * them with the dialog.
 */
#include "windows/ui/TLibMangDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/FileNames.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TFuncInfoDlg.h"

TLibMangDlg::TLibMangDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("LibMangDlg");
  setWindowTitle("Select Library Files that Load when ZOV Starts");
  setProperty("HelpContext", 378);
  ListBox = new QListWidget(this);
  OKBtn = new QPushButton("OK", this);
  CancelBtn = new QPushButton("Cancel", this);
  AllButton = new QPushButton("All", this);
  NoneButton = new QPushButton("None", this);
  HelpBtn = new QPushButton("&Help", this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(AllButton);
  buttons->addWidget(NoneButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBox, 1);
  layout->addLayout(buttons);
  setMinimumSize(740, 174);
  resize(740, 590);
  connect(AllButton, &QPushButton::clicked, this, &TLibMangDlg::AllButtonClick);
  connect(NoneButton, &QPushButton::clicked, this, &TLibMangDlg::NoneButtonClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TLibMangDlg::HelpBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TLibMangDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListBox, &QListWidget::currentRowChanged, this, &TLibMangDlg::ListBoxClick);
  // Comes last because it fills ListBox and sets the state of HelpBtn, so both must exist by now.
  LoadLibraryListItems();
}

void TLibMangDlg::Show(const std::vector<LibraryListItem>& items) {
  ListBox->clear();
  for (const LibraryListItem& item : items) {
    // Passing ListBox as parent appends the row and gives the list ownership, so clear() deletes
    // it.
    auto* row = new QListWidgetItem(QStringFromCp1252(item.Path), ListBox);
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    // A fixed library's row stays disabled, so the user cannot change its tick. Items reads this
    // same flag back as Fixed.
    if (!item.Fixed) flags |= Qt::ItemIsEnabled;
    row->setFlags(flags);
    row->setCheckState(item.Ticked ? Qt::Checked : Qt::Unchecked);
  }
}

// Records come out in row order. A ticked, disabled row gives {path, true, true}.
std::vector<LibraryListItem> TLibMangDlg::Items() const {
  std::vector<LibraryListItem> items;
  for (int i = 0; i < ListBox->count(); ++i) {
    const QListWidgetItem* row = ListBox->item(i);
    items.push_back({Cp1252FromQString(row->text()), row->checkState() == Qt::Checked,
                     !(row->flags() & Qt::ItemIsEnabled)});
  }
  return items;
}

void TLibMangDlg::LoadLibraryListItems() {
  Show(LoadLibraryList());
  if (ListBox->count() > 0) ListBox->setCurrentRow(0);
  // An empty list gets no current row, so this call is what disables Help then.
  ListBoxClick();
}

void TLibMangDlg::AllButtonClick() {
  auto items = Items();
  TickAllLibraries(items);
  // The chosen library stays chosen, its help at hand.
  const int row = ListBox->currentRow();
  // Show clears the list and the current row with it, so the row number is read before.
  Show(items);
  ListBox->setCurrentRow(row);
}

void TLibMangDlg::NoneButtonClick() {
  auto items = Items();
  ClearLibraries(items);
  // The chosen library stays chosen, its help at hand.
  const int row = ListBox->currentRow();
  Show(items);
  ListBox->setCurrentRow(row);
}

void TLibMangDlg::ListBoxClick() {
  const QListWidgetItem* row = ListBox->currentItem();
  // The null test comes first because no row may be current.
  HelpBtn->setEnabled(row && !LibraryHelpFile(Cp1252FromQString(row->text())).empty());
}

void TLibMangDlg::HelpBtnClick() {
  const QListWidgetItem* row = ListBox->currentItem();
  if (!row) return;
  const std::string help = LibraryHelpFile(Cp1252FromQString(row->text()));
  if (help.empty()) return;
  ShowRoutineHelp(this, NameFromNative(help), {}, false, false, {});
}

void TLibMangDlg::OKBtnClick() {
  SaveLibraryList(Items());
  accept();
}
