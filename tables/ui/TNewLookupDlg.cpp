/*
 * Creates an empty lookup table from a title, a row count and a column count. The OK button runs
 * Ok, and the dialog closes only when that returns true, so a refused title or size can be
 * corrected in place. Failures come back through the shared error state, which Ok clears before
 * the attempt and again after showing the message.
 */
#include "tables/ui/TNewLookupDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "documents/TableFiles.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"

TNewLookupDlg::TNewLookupDlg(QWidget* parent) : TDlgForm(parent) {
  HelpContext = 57;
  setObjectName("NewLookupDlg");
  setWindowTitle("New Lookup Table");
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  titleEdit_ = new QLineEdit(QStringFromCp1252(ProposedLookupTitle()));
  titleEdit_->setMaxLength(255);
  rowsEdit_ = new QSpinBox;
  rowsEdit_->setRange(1, 9000);
  rowsEdit_->setValue(20);
  columnsEdit_ = new QSpinBox;
  columnsEdit_->setRange(1, 1000);
  columnsEdit_->setValue(2);
  form->addRow("Title", titleEdit_);
  form->addRow("No. of Rows", rowsEdit_);
  form->addRow("No. of Columns", columnsEdit_);
  top->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  top->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Ok()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  titleEdit_->selectAll();
}

bool TNewLookupDlg::Ok() {
  std::string title;
  if (!StorableFieldText(titleEdit_, "The table name", title)) return false;
  // Cleared first so that an ErrorNo read after a failure belongs to this attempt.
  ClearErrorState();
  if (!NewNamedLookupTable(title, rowsEdit_->value(), columnsEdit_->value())) {
    // Copied because ClearErrorState runs before the number is tested below.
    const Integer error = ErrorNo;
    ShowAlert(GetMessageText(error), 0, true);
    ClearErrorState();
    if (error == 641) {
      titleEdit_->setFocus();
      titleEdit_->selectAll();
    }
    return false;
  }
  // The macro line takes the name from the store and not from the edit box, so it carries the name
  // the table really has.
  if (MacroRecording)
    RecordMacroLine(NewLookupMacroLine(TableStores[TableKindLookup]->TableName.str(), rowsEdit_->value(),
                                       columnsEdit_->value()));
  return true;
}

void TNewLookupDlg::done(int result) {
  // Neither a new table nor a cancelled dialog leaves an undo step behind.
  TableUndoOf(TableKindLookup).DisposeUndo();
  QDialog::done(result);
}
