/*
 * Lists the tables of one kind, lets the user select several, and deletes them when Delete is
 * clicked. Each change of the selection passes through TableListBoxClick, which keeps the caption
 * and the Delete button in step with the count. DeleteClick turns the selected rows into table
 * numbers for DeleteTables and records the macro lines it returns.
 */
#include "tables/ui/TDeleteTableDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"

TDeleteTableDlg::TDeleteTableDlg(QWidget* parent, Integer kind) : TDlgForm(parent), TN(kind) {
  setObjectName("DeleteTableDlg");
  HelpContext = kind == TableKindLookup ? 62 : 56;
  auto* top = new QVBoxLayout(this);
  list_ = new QListWidget;
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  top->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  delete_ = new QPushButton("Delete");
  auto* cancel = new QPushButton("Cancel");
  // A typed Return keeps the tables: Delete needs a click or the focus.
  cancel->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(delete_);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  if (TTableStore* s = TableStores[kind]) {
    for (MultipleTableRec* t : s->Tables)
      list_->addItem(QString::number(t->ID) + ". " +
                     QStringFromCp1252(t->ID == s->MultipleTableID ? s->TableName.str() : t->Name.str()));
    // Rows follow the order of the tables, so table ID n sits in row n - 1; item() gives null for
    // a row that does not exist.
    if (QListWidgetItem* current = list_->item(s->MultipleTableID - 1)) {
      current->setSelected(true);
      list_->scrollToItem(current);
    }
  }
  connect(list_, &QListWidget::itemSelectionChanged, this, &TDeleteTableDlg::TableListBoxClick);
  connect(delete_, &QPushButton::clicked, this, [this] {
    DeleteClick();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The preselection was made before the signal was connected, so the caption and button are set
  // by hand once.
  TableListBoxClick();
}

void TDeleteTableDlg::TableListBoxClick() {
  const Integer n = static_cast<Integer>(list_->selectedItems().size());
  setWindowTitle(QStringFromCp1252(DeleteTablesCaption(TN, n)));
  delete_->setEnabled(n > 0);
}

void TDeleteTableDlg::DeleteClick() {
  // All numbers are collected first and passed in one call, so the rows still match the tables
  // while they are read.
  std::vector<Integer> ids;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) ids.push_back(i + 1);
  const std::vector<std::string> lines = DeleteTables(TN, ids);
  if (MacroRecording)
    for (const std::string& line : lines) RecordMacroLine(line);
}
