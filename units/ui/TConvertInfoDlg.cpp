/*
 * Shows the units of a chosen quantity group and the conversion factors, both ways, between two of
 * them. Opening fills the group list from UnitsList, a click on a group refills the unit list, and
 * a click on a unit updates the selection and the two result labels. FormActivate has to succeed
 * before the dialog is executed, because it fills the lists and resets the click history. The
 * group row is remembered between openings.
 */
#include "units/ui/TConvertInfoDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/UiHost.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "units/UnitConversionFactor.h"

namespace {

// The group chosen last, kept between openings.
int RememberedGroup = 0;

// Qt holds the text as Unicode, while UnitsList and the conversion work with code page 1252.
std::string ItemText(const QListWidgetItem* item) { return Cp1252FromQString(item->text()); }

}  // namespace

TConvertInfoDlg::TConvertInfoDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ConvertInfoDlg");
  setWindowTitle("Unit Conversion Information");
  setProperty("HelpContext", 182);
  // The widgets are children of the dialog, which deletes them.
  DimensionBox = new QListWidget(this);
  DimensionBox->setObjectName("DimensionBox");
  DimensionBox->setSortingEnabled(true);
  UnitsBox = new QListWidget(this);
  UnitsBox->setObjectName("UnitsBox");
  // In this mode a click toggles one row and leaves the others selected; UnitsBoxClick does the
  // trimming to two.
  UnitsBox->setSelectionMode(QAbstractItemView::MultiSelection);
  Label1 = new QLabel("Dimension:", this);
  Label2 = new QLabel("Defined Units:", this);
  DLabel = new QLabel(this);
  DLabel->setObjectName("DLabel");
  ConvValue = new QLabel(this);
  ConvValue->setObjectName("ConvValue");
  ConInvValue = new QLabel(this);
  ConInvValue->setObjectName("ConInvValue");
  for (QLabel* l : {ConvValue, ConInvValue}) {
    l->setStyleSheet("color: red; font-weight: bold;");
    l->setWordWrap(true);
  }
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  CopyBtn = new QPushButton("Copy", this);
  CopyBtn->setObjectName("CopyBtn");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(DLabel, 0, 2);
  grid->addWidget(DimensionBox, 1, 0);
  grid->addWidget(UnitsBox, 1, 1, 1, 2);
  grid->addWidget(ConvValue, 2, 0, 1, 3);
  grid->addWidget(ConInvValue, 3, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CopyBtn);
  buttons->addWidget(OKBtn);
  grid->addLayout(buttons, 4, 0, 1, 3);
  resize(520, 380);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
  connect(DimensionBox, &QListWidget::itemClicked, this, [this] { DimensionBoxClick(); });
  connect(UnitsBox, &QListWidget::itemClicked, this, [this] { UnitsBoxClick(); });
}

bool TConvertInfoDlg::FormActivate() {
  if (UnitsList.empty()) {
    ShowAlert(GetMessageText(NoUnitsFileMessage), 0, true);
    return false;
  }
  ListGroupNames();
  // The list may have become shorter since the last opening, so a row past its end falls back to
  // 0.
  const int row = RememberedGroup < DimensionBox->count() ? RememberedGroup : 0;
  DimensionBox->setCurrentRow(row);
  Dimension = ItemText(DimensionBox->item(row));
  // Setting the row in code does not emit itemClicked, so the units must be listed here.
  ListGroupUnits(Dimension);
  Sel1 = Sel2 = Sel3 = -1;
  ConvValue->setText("Select 2 items from the list on the right to obtain conversion factor");
  ConInvValue->clear();
  CopyBtn->setEnabled(false);
  return true;
}

void TConvertInfoDlg::ListGroupNames() {
  DimensionBox->clear();
  // Compares each unit with the one before it, so a group counts as one entry only while its units
  // stand together in the list.
  for (std::size_t k = 0; k < UnitsList.size(); ++k)
    if (k == 0 || UnitsList[k].Group.view() != UnitsList[k - 1].Group.view())
      DimensionBox->addItem(QStringFromCp1252(UnitsList[k].Group.str()));
}

void TConvertInfoDlg::ListGroupUnits(const std::string& group) {
  UnitsBox->clear();
  bool first = true;
  for (const UnitDefRec& u : UnitsList) {
    if (u.Group.view() != group) continue;
    UnitsBox->addItem(QStringFromCp1252(u.Name.str()));
    if (first) DLabel->setText(QStringFromCp1252(FormatDimensions(u.Dims)));
    first = false;
  }
  if (UnitsBox->count() >= 2) {
    const std::string head = ItemText(UnitsBox->item(0));
    // Puts "%" or "$" second: "%", "a", "b" becomes "a", "%", "b". The item is taken out first, so
    // position 1 is valid even with two units.
    if (head == "%" || head == "$") UnitsBox->insertItem(1, UnitsBox->takeItem(0));
  }
}

void TConvertInfoDlg::AddDerivedUnits(const std::string& group, const std::string& suffix) {
  for (const UnitDefRec& u : UnitsList)
    if (u.Group.view() == group) UnitsBox->addItem(QStringFromCp1252(u.Name.str() + suffix));
}

void TConvertInfoDlg::DimensionBoxClick() {
  ConvValue->clear();
  ConInvValue->clear();
  const int row = DimensionBox->currentRow();
  // The units of this group are already listed.
  if (row < 0 || row == RememberedGroup) return;
  RememberedGroup = row;
  Dimension = ItemText(DimensionBox->item(row));
  ListGroupUnits(Dimension);
  // The group names carry a trailing blank, and the comparison fails without it. A length unit "m"
  // is added to the areas as "m^2".
  if (Dimension == "Area ") AddDerivedUnits("Length ", "^2");
  if (Dimension == "Volume ") AddDerivedUnits("Length ", "^3");
  if (Dimension == "Velocity ") AddDerivedUnits("Length ", "/s");
  if (Dimension == "Power ") AddDerivedUnits("Energy ", "/s");
  Sel1 = Sel2 = Sel3 = -1;
}

void TConvertInfoDlg::UnitsBoxClick() {
  ConvValue->clear();
  ConInvValue->clear();
  const int clicked = UnitsBox->currentRow();
  if (clicked >= 0) {
    // Sel1 to Sel3 hold the rows of the last three clicks, newest first. After clicks on rows 0, 4
    // and 7, Sel3 is 0, and that row is deselected so the newest pair remains.
    Sel3 = Sel2;
    Sel2 = Sel1;
    Sel1 = clicked;
    if (UnitsBox->selectedItems().size() > 2 && Sel3 != -1) UnitsBox->item(Sel3)->setSelected(false);
  }
  QList<QListWidgetItem*> selected = UnitsBox->selectedItems();
  if (selected.size() > 2) return;
  // Copy takes the unit clicked last, also with a pair chosen.
  CopyBtn->setEnabled(selected.size() == 1 || selected.size() == 2);
  if (selected.size() != 2) return;
  // Sorted by row, so the first label converts from the upper unit to the lower one, whatever the
  // order of the clicks.
  std::sort(selected.begin(), selected.end(),
            [this](QListWidgetItem* a, QListWidgetItem* b) { return UnitsBox->row(a) < UnitsBox->row(b); });
  const std::string u1 = ItemText(selected[0]), u2 = ItemText(selected[1]);
  ClearErrorState();
  Extended f = 1;
  String255 t1 = "1", t2 = "1";
  GetConversionFactor(u1, u2, f, t1);
  ConvValue->setText(QStringFromCp1252("1 " + u1 + " = " + t1.str() + " " + u2));
  // The inverse is asked for separately, so its text is formatted by the same routine as the
  // first.
  GetConversionFactor(u2, u1, f, t2);
  ConInvValue->setText(QStringFromCp1252("1 " + u2 + " = " + t2.str() + " " + u1));
}

void TConvertInfoDlg::CopyBtnClick() {
  // The current item is the one clicked last; the dialog closes even when there is none.
  if (QListWidgetItem* item = UnitsBox->currentItem()) Ui().CopyTextToClipboard(ItemText(item));
  accept();
}

void ShowUnitConversionInfo(QWidget* parent) {
  TConvertInfoDlg dlg(parent);
  if (dlg.FormActivate()) ModalDialogs().Execute(dlg);
  // A failed pair leaves its error for the labels only.
  ClearErrorState();
}
