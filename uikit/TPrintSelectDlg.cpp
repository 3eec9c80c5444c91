/*
 * Lets the user tick which items of one kind are printed, editing print flags that belong to the
 * caller through the pointers in the items. The check marks are a working copy: the constructor
 * fills them from the flags, and only OK writes them back. All and None set the check marks and
 * then finish through OK. Cancel, Escape and closing the window share one handler, and each way
 * out leaves cbState for the caller to read.
 */
#include "uikit/TPrintSelectDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSizeGrip>

#include "uikit/QtConversions.h"

namespace {
constexpr Integer PrintSelectHelpContext = 154;
}  // namespace

std::string PlotItemName(const std::string& userCaption, Integer n) {
  return userCaption.empty() ? "Plot " + std::to_string(n) : userCaption;
}

QString PrintSelectCaption(Integer windowId) {
  switch (windowId) {
    case 2: return "Select Solution Windows to print";
    case 4: return "Select Parametric Tables to print";
    case 6: return "Select Lookup Tables to print";
    case 7: return "Select Diagram Windows to print";
    case 8: return "Select Arrays Tables to print";
    case 9: return "Select Plots to print";
    case 10: return "Select Integral Tables to print";
    default: return "Select Lookup files to print";
  }
}

// A null flag counts as not set, so a list holding one cannot reach state 1. An empty list gives
// 0, because the zero test comes before the comparison with the size. With three items, two set
// flags give 2.
Integer PrintSelectionState(const std::vector<PrintSectionItem>& items) {
  std::size_t on = 0;
  for (const PrintSectionItem& item : items)
    if (item.Selected && *item.Selected) ++on;
  return on == 0 ? 0 : on == items.size() ? 1 : 2;
}

TPrintSelectDlg::TPrintSelectDlg(Integer windowId, std::vector<PrintSectionItem> items, QWidget* parent)
    : QDialog(parent), WindowID(windowId), items_(std::move(items)) {
  setObjectName("PrintSelectDlg");
  setProperty("HelpContext", PrintSelectHelpContext);
  setWindowTitle(PrintSelectCaption(windowId));
  setSizeGripEnabled(true);
  // The sizes are for 96 dpi and scale with the screen: at 120 dpi the factor is 1.25 and the list
  // opens at 635 by 217.
  const double s = logicalDpiX() > 0 ? logicalDpiX() / 96.0 : 1.0;
  resize(int(508 * s), int(174 * s));
  setMinimumSize(int(508 * s), int(174 * s));
  ListBox = new QListWidget(this);
  ListBox->setObjectName("ListBox");
  for (const PrintSectionItem& item : items_) {
    const Boolean on = item.Selected && *item.Selected;
    // Kept in the order of items_, since CancelBtnClick pairs the two by index.
    held_.push_back(on);
    if (on) ++HoldNSelected;
    auto* line = new QListWidgetItem(QStringFromCp1252(item.Name), ListBox);
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    line->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  // A click on a line's text toggles it too (the check mark toggles itself).
  connect(ListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* line) {
    const QPoint at = ListBox->viewport()->mapFromGlobal(QCursor::pos());
    // A click in the first 17 pixels is taken as one on the check box, which Qt has toggled
    // already; a second toggle would undo it.
    if (at.x() < 17) return;
    line->setCheckState(line->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  AllButton = new QPushButton("All", this);
  AllButton->setObjectName("AllButton");
  NoneButton = new QPushButton("None", this);
  NoneButton->setObjectName("NoneButton");
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(AllButton, &QPushButton::clicked, this, [this] { AllButtonClick(); });
  connect(NoneButton, &QPushButton::clicked, this, [this] { NoneButtonClick(); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {OKBtn, CancelBtn}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {AllButton, NoneButton}) buttons->addWidget(b);
  auto* layout = new QGridLayout(this);
  layout->addWidget(ListBox, 0, 0);
  layout->addLayout(buttons, 1, 0);
}

void TPrintSelectDlg::OKBtnClick() {
  // Row i is item i, as the rows were added in order and the list is not sorted.
  for (int i = 0; i < ListBox->count() && i < int(items_.size()); ++i)
    if (items_[std::size_t(i)].Selected) *items_[std::size_t(i)].Selected = ListBox->item(i)->checkState() == Qt::Checked;
  cbState = PrintSelectionState(items_);
  accept();
}

void TPrintSelectDlg::CancelBtnClick() {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Selected) *items_[i].Selected = held_[i];
  cbState = PrintSelectionState(items_);
  // The base class is named because the override of reject calls this method, and a plain call
  // would recurse without end.
  QDialog::reject();
}

void TPrintSelectDlg::reject() { CancelBtnClick(); }

void TPrintSelectDlg::AllButtonClick() {
  for (int i = 0; i < ListBox->count(); ++i) ListBox->item(i)->setCheckState(Qt::Checked);
  OKBtnClick();
}

void TPrintSelectDlg::NoneButtonClick() {
  for (int i = 0; i < ListBox->count(); ++i) ListBox->item(i)->setCheckState(Qt::Unchecked);
  OKBtnClick();
}
