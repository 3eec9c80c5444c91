/*
 * Builds the modal dialog that sorts a row range of one table by one column. The constructor makes
 * the controls and then sets the proposals: the whole table, ascending, with the other columns
 * moved along. The table is untouched until OK, which reads the controls in OKClick and passes
 * them straight to SortTableRows.
 */
#include "tables/ui/TSortForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "tables/ColumnFormat.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "uikit/DialogButtons.h"
#include "uikit/QtConversions.h"

TSortForm::TSortForm(QWidget* parent, Integer kind, Integer col) : TDlgForm(parent), theTN_(kind), col_(col) {
  setObjectName("SortForm");
  TTableStore* s = TableStores[kind];
  // Without a store or a column the title stays the plain "Sort", and the rest of the dialog is
  // built as usual.
  if (TDataLink* l = s ? s->theDataLink(col) : nullptr) {
    std::string name, units;
    DecForm form;
    HeaderInfo(*s, l, name, form, units);
    ColumnName = "Sort " + name + " in " + s->TableName.str();
  } else {
    ColumnName = "Sort";
  }
  setWindowTitle(QStringFromCp1252(ColumnName));
  // Wide enough for the column's and the table's names in the title bar.
  setMinimumWidth(std::min(fontMetrics().horizontalAdvance(windowTitle()) + 110, 600));
  auto* top = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  // Each pair of radio buttons has a group box of its own as parent, so checking one button
  // releases its partner and not the other pair.
  auto* order = new QGroupBox("Order");
  auto* orderBox = new QVBoxLayout(order);
  ascending_ = new QRadioButton("Ascending");
  descending_ = new QRadioButton("Descending");
  orderBox->addWidget(ascending_);
  orderBox->addWidget(descending_);
  auto* apply = new QGroupBox("Apply to");
  auto* applyBox = new QVBoxLayout(apply);
  thisColumn_ = new QRadioButton("This column ");
  allColumns_ = new QRadioButton("All Columns");
  applyBox->addWidget(thisColumn_);
  applyBox->addWidget(allColumns_);
  groups->addWidget(order);
  groups->addWidget(apply);
  top->addLayout(groups);
  auto* range = new QGroupBox("Row Range");
  auto* rangeBox = new QFormLayout(range);
  topSpin_ = new QSpinBox;
  botSpin_ = new QSpinBox;
  topSpin_->setRange(1, 999999);
  botSpin_->setRange(1, 999999);
  rangeBox->addRow("from:", topSpin_);
  rangeBox->addRow("to:", botSpin_);
  top->addWidget(range);
  const auto [ok, cancel, noApply] = AddOkCancelRow(top);
  // The sort runs before accept, so the rows are already in order when the modal call returns to
  // the caller.
  connect(ok, &QPushButton::clicked, this, [this] {
    OKClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  topSpin_->setValue(1);
  // The spin boxes begin at 1, so an empty table proposes 1 to 1; one of 40 rows proposes 1 to 40.
  botSpin_->setValue(std::max<Integer>(TableRows[kind], 1));
  ascending_->setChecked(true);
  allColumns_->setChecked(true);
}

void TSortForm::OKClick() {
  SortTableRows(theTN_, col_, topSpin_->value(), botSpin_->value(), descending_->isChecked(),
                allColumns_->isChecked());
}
