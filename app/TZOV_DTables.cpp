// The main window's table commands: the new-table and Insert/Delete
// Variables dialogs and the table windows of the Windows menu and tool bar.
#include <QAction>
#include <QMenu>

#include "app/ModalDialogs.h"
#include "app/QtUiHost.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ServiceState.h"
#include "frontend/CompileDriver.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "tables/TableEditing.h"
#include "tables/ui/TAlterValuesDlg.h"
#include "tables/ui/TDeleteTableDlg.h"
#include "tables/ui/TInsertColsDlg.h"
#include "tables/ui/TInsertRunsDlg.h"
#include "tables/ui/TNewLookupDlg.h"
#include "tables/ui/TNewTableDlg.h"
#include "tables/ui/TTableForm.h"

namespace {

TTableForm* TableWindow(Integer kind) {
  return qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(kind)]);
}

// The model is compiled (when needed) and has variables to choose from.
Boolean ModelHasVariables() {
  ErrorNo = 0;
  CompileIfChanged(false);
  return ErrorNo <= 0 && MainBlock != nullptr && MainBlock->NAlphaVar > 0;
}

}  // namespace

void TZOV_D::SyncTableWindows(Integer kind, Boolean show) {
  SyncTableWindow(this, kind);
  if (show)
    if (TTableForm* form = TableWindow(kind)) ShowChildOnTop(form);
}

void TZOV_D::NewParametricTable1Click() {
  if (RefuseWhenBusy()) return;
  if (!ModelHasVariables()) return;
  TNewTableDlg dlg(this, false);
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) SyncTableWindows(TableKindParametric, true);
  MarkTablesChanged();
}

void TZOV_D::InsertDeleteVars1Click() {
  if (RefuseWhenBusy()) return;
  if (!TableStores[TableKindParametric] || !ModelHasVariables()) return;
  TNewTableDlg dlg(this, true);
  ModalDialogs().Execute(dlg);
  SyncTableWindows(TableKindParametric, true);
}

void TZOV_D::AlterValues1Click() {
  if (RefuseWhenBusy()) return;
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || store->Tables.empty()) return;
  if (TTableForm* form = TableWindow(TableKindParametric))
    if (!RegisterEdit(*store, form->Model()->Edit)) return;
  Integer result = QDialog::Rejected;
  {
    TAlterValuesDlg dlg(this);
    result = ModalDialogs().Execute(dlg);
  }
  SyncTableWindows(TableKindParametric, false);
  if (result == QDialog::Accepted) MarkTablesChanged();
}

void TZOV_D::InsertDeleteRuns1Click() { InsertDeleteRows(TableKindParametric); }

void TZOV_D::InsertDeleteLookupRows1Click() { InsertDeleteRows(TableKindLookup); }

void TZOV_D::InsertDeleteRows(Integer kind) {
  if (RefuseWhenBusy() || !TableStores[kind]) return;
  TInsertRunsDlg dlg(this, kind);
  ModalDialogs().Execute(dlg);
  SyncTableWindows(kind, TableStores[kind] != nullptr);
  MarkTablesChanged();
}

void TZOV_D::InsertDeleteLookupCols1Click() {
  if (RefuseWhenBusy() || !TableStores[TableKindLookup]) return;
  TInsertColsDlg dlg(this);
  ModalDialogs().Execute(dlg);
  SyncTableWindows(TableKindLookup, TableStores[TableKindLookup] != nullptr);
  MarkTablesChanged();
}

void TZOV_D::DeleteParametricTable1Click() { DeleteTablesOf(TableKindParametric); }

void TZOV_D::DeleteLookupTable1Click() { DeleteTablesOf(TableKindLookup); }

void TZOV_D::DeleteTablesOf(Integer kind) {
  if (RefuseWhenBusy() || !TableStores[kind] || TableStores[kind]->Tables.empty()) return;
  TDeleteTableDlg dlg(this, kind);
  if (ModalDialogs().Execute(dlg) != QDialog::Accepted) return;
  SyncTableWindows(kind, false);
  MarkTablesChanged();
}

void TZOV_D::TableWindowSubmenus() {
  // With several tables the item opens a list of them.
  for (Integer kind : {TableKindParametric, TableKindLookup}) {
    QAction* item = Action(kind == TableKindParametric ? "ParametricTable1" : "LookupTable1");
    if (!item) continue;
    if (QMenu* old = item->menu()) {
      item->setMenu(static_cast<QMenu*>(nullptr));
      old->deleteLater();
    }
    TTableStore* store = TableStores[kind];
    if (!store || store->Tables.size() < 2) continue;
    auto* list = new QMenu(this);
    for (std::size_t k = 0; k < store->Tables.size(); ++k)
      list->addAction(QStringFromCp1252(store->Tables[k]->Name.str()), this,
                      [this, kind, k] { ShowTableOfWindow(kind, static_cast<Integer>(k)); });
    item->setMenu(list);
  }
}

void TZOV_D::ShowTableOfWindow(Integer kind, Integer index) {
  TTableForm* form = TableWindow(kind);
  if (!form || !TableStores[kind]) return;
  form->SelectTab(index);
  ShowChildOnTop(form);
  const std::string name = TableStores[kind]->TableName.str();
  RecordMacroLine(kind == TableKindParametric ? "ShowWindow Parametric '" + name + "'"
                                              : "Show LookupTable '" + name + "'");
}

void TZOV_D::ParametricTable1Click() {
  TTableForm* form = TableWindow(TableKindParametric);
  if (!form || !TableStores[TableKindParametric] || TableStores[TableKindParametric]->Tables.size() > 1) return;
  ShowChildOnTop(form);
  RecordMacroLine("ShowWindow Parametric '" + TableStores[TableKindParametric]->TableName.str() + "'");
}

void TZOV_D::LookupTable1Click() {
  TTableForm* form = TableWindow(TableKindLookup);
  if (!form || !TableStores[TableKindLookup] || TableStores[TableKindLookup]->Tables.size() > 1) return;
  ShowChildOnTop(form);
  RecordMacroLine("Show LookupTable '" + TableStores[TableKindLookup]->TableName.str() + "'");
}

void TZOV_D::Arrays1Click() { ShowTableWindow(TableKindArrays, "ShowWindow Arrays"); }

void TZOV_D::IntegralTable1Click() { ShowTableWindow(TableKindIntegral, "ShowWindow IntegralTable"); }

void TZOV_D::ShowTableWindow(Integer kind, const std::string& macroLine) {
  TTableForm* form = TableWindow(kind);
  if (!form) return;
  doWindowControl(TableKindToWindowType(kind));
  ShowChildOnTop(form);
  RecordMacroLine(macroLine);
}

void TZOV_D::ParametricWindowButton1Click() {
  if (TTableForm* form = TableWindow(TableKindParametric)) {
    ShowChildOnTop(form);
    RecordMacroLine("ShowWindow Parametric");
    return;
  }
  NewParametricTable1Click();
}

void TZOV_D::LookupButtonClick() {
  if (TTableForm* form = TableWindow(TableKindLookup)) {
    ShowChildOnTop(form);
    return;
  }
  NewLookupTable1Click();
}

void TZOV_D::NewLookupTable1Click() {
  if (RefuseWhenBusy()) return;
  TNewLookupDlg dlg(this);
  if (ModalDialogs().Execute(dlg) == QDialog::Accepted) SyncTableWindows(TableKindLookup, true);
  MarkTablesChanged();
}

void TZOV_D::CopyWHeadersClick() {
  if (RefuseWhenBusy()) return;
  if (auto* table = qobject_cast<TTableForm*>(ActiveChildWindow)) table->CopyTtoClip(true, false);
}
