/*
 * Asks in which column pasted text starts and how its first lines are to be read. It does no
 * pasting itself: the choices stay in the controls, and the caller reads them through Column and
 * Option once the dialog is accepted.
 */
#include "tables/ui/TLookupTablePaste.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "uikit/DialogButtons.h"

TLookupTablePaste::TLookupTablePaste(QWidget* parent) : TDlgForm(parent) {
  setObjectName("LookupTablePaste");
  setWindowTitle("Paste Special into Lookup Table");
  HelpContext = 451;
  auto* top = new QVBoxLayout(this);
  auto* start = new QHBoxLayout;
  start->addWidget(new QLabel("Start paste in column "));
  rowEdit_ = new QSpinBox;
  rowEdit_->setRange(1, 99999999);
  rowEdit_->setValue(1);
  start->addWidget(rowEdit_);
  start->addStretch();
  top->addLayout(start);
  auto* group = new QGroupBox("Options");
  auto* list = new QVBoxLayout(group);
  const char* const texts[3] = {"Paste data starting in row 1", "Paste column names and data",
                                "Paste column names, units, and data"};
  // The array position is the number Option() returns, so the texts cannot be reordered on their
  // own. The buttons share the group box as parent, which makes them exclude one another.
  for (int i = 0; i < 3; ++i) {
    options_[i] = new QRadioButton(texts[i]);
    list->addWidget(options_[i]);
  }
  options_[0]->setChecked(true);
  top->addWidget(group);
  const auto [ok, cancel, noApply] = AddOkCancelRow(top);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

Integer TLookupTablePaste::Option() const {
  for (Integer i = 0; i < 3; ++i)
    if (options_[i]->isChecked()) return i;
  return 0;
}

// A number outside 0 to 2 is ignored and the earlier choice stays.
void TLookupTablePaste::SetOption(Integer option) {
  if (option >= 0 && option < 3) options_[option]->setChecked(true);
}

Integer TLookupTablePaste::Column() const { return rowEdit_->value(); }
