// The main window's table commands: the new-table and Insert/Delete
// Variables dialogs and the table windows of the Windows menu and tool bar.
#include <QAction>
#include <QMdiSubWindow>
#include <QKeySequence>
#include <QMenu>

#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "documents/DefaultsFile.h"
#include "documents/ModelDocument.h"
#include "documents/TableFiles.h"
#include "frontend/CompileDriver.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "analysis/ui/TLinearRegressionDlg.h"
#include "diagram/ui/TDiagramForm.h"
#include "tables/ui/TAlterValuesDlg.h"
#include "tables/ui/TDeleteTableDlg.h"
#include "tables/ui/TInsertColsDlg.h"
#include "tables/ui/TInsertRunsDlg.h"
#include "tables/ui/TNewLookupDlg.h"
#include "tables/ui/TNewTableDlg.h"
#include "tables/ui/TSaveTableDlg.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

namespace {

// The Open Lookup Table filter, kept from one use to the next.
int LookupOpenFilterIndex = 1;

// The widget whose geometry a stored table keeps: the sub-window while
// docked, else the window itself.
QWidget* OuterFrame(TTableForm* form) {
  if (form->SubWindow() && !form->Floating()) return form->SubWindow();
  return form;
}

// Takes in a cell still being typed in the kind's window; false when the
// text was refused (true without a window or table).
Boolean RegisterTypedCell(Integer kind) {
  TTableForm* form = ExistingTableForm(kind);
  TTableStore* store = TableStores[kind];
  return !form || !store || RegisterEdit(*store, form->Model()->Edit);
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
    if (TTableForm* form = ExistingTableForm(kind)) ShowChildOnTop(form);
}

void ForgetTableWindows() {
  if (TZOV_D* main = MainForm())
    for (Integer kind = 1; kind <= NTableKinds; ++kind) main->SyncTableWindows(kind, false);
}

void TZOV_D::LinearRegression1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  // A value still being typed into a table is part of the data.
  for (Integer kind = 1; kind <= NTableKinds; ++kind)
    if (!RegisterTypedCell(kind)) return;
  TLinearRegressionDlg dlg(this);
  ModalDialogs().Execute(dlg);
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

void TZOV_D::InsertDeleteVarsAfter(Integer after) {
  if (RefuseWhenBusy()) return;
  if (!TableStores[TableKindParametric] || !ModelHasVariables()) return;
  TNewTableDlg dlg(this, true, std::max<Integer>(after, 0));
  ModalDialogs().Execute(dlg);
  SyncTableWindows(TableKindParametric, true);
}

void TZOV_D::AlterValues1Click() {
  if (RefuseWhenBusy()) return;
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || store->Tables.empty()) return;
  if (!RegisterTypedCell(TableKindParametric)) return;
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
  // A cell still being typed goes in before the rows move.
  if (!RegisterTypedCell(kind)) return;
  TInsertRunsDlg dlg(this, kind);
  ModalDialogs().Execute(dlg);
  SyncTableWindows(kind, TableStores[kind] != nullptr);
  MarkTablesChanged();
}

void TZOV_D::InsertDeleteLookupCols1Click() {
  if (RefuseWhenBusy() || !TableStores[TableKindLookup]) return;
  // A cell still being typed goes in before the columns move.
  if (!RegisterTypedCell(TableKindLookup)) return;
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

namespace {

// What the Windows lists of tables show: each kind's table names, the kinds
// apart.
std::vector<std::string> TableMenuNames() {
  std::vector<std::string> names;
  for (Integer kind : {TableKindParametric, TableKindLookup}) {
    if (const TTableStore* store = TableStores[kind])
      for (const auto& t : store->Tables) names.push_back(t->Name.str());
    names.emplace_back();
  }
  return names;
}

}  // namespace

void TZOV_D::TableWindowSubmenusIfChanged() {
  // Ctrl+digit and Ctrl+Shift+digit live on the lists' items: the lists
  // follow the tables without waiting for the Windows menu to open.
  if (TableMenuNames() != tableMenuNames_) TableWindowSubmenus();
}

void TZOV_D::TableWindowSubmenus() {
  tableMenuNames_ = TableMenuNames();
  // With several tables the item opens a list of them.
  for (Integer kind : {TableKindParametric, TableKindLookup}) {
    QAction* item = Action(kind == TableKindParametric ? "ParametricTable1" : "LookupTable1");
    if (!item) continue;
    if (QMenu* old = item->menu()) {
      item->setMenu(static_cast<QMenu*>(nullptr));
      old->deleteLater();
    }
    TTableStore* store = TableStores[kind];
    item->setEnabled(ExistingTableForm(kind) != nullptr && store && !store->Tables.empty());
    // The item's own key, and with one table also the first table's key.
    const QKeySequence own(kind == TableKindParametric ? "Ctrl+T" : "Ctrl+L");
    const QKeySequence first(kind == TableKindParametric ? "Ctrl+1" : "Ctrl+Shift+1");
    if (!store || store->Tables.size() < 2) {
      item->setShortcuts({own, first});
      continue;
    }
    item->setShortcuts({own});
    auto* list = new QMenu(this);
    // The first nine answer Ctrl+digit (Parametric) or Ctrl+Shift+digit (Lookup).
    const QString prefix = kind == TableKindParametric ? "Ctrl+%1" : "Ctrl+Shift+%1";
    for (std::size_t k = 0; k < store->Tables.size(); ++k) {
      QAction* entry = list->addAction(QStringFromCp1252(store->Tables[k]->Name.str()).replace("&", "&&"), this,
                                       [this, kind, k] { ShowTableOfWindow(kind, static_cast<Integer>(k)); });
      entry->setData(static_cast<int>(k) + 1);
      if (k < 9) entry->setShortcut(QKeySequence(prefix.arg(k + 1)));
    }
    item->setMenu(list);
  }
}

void TZOV_D::ShowTableOfWindow(Integer kind, Integer index) {
  TTableForm* form = ExistingTableForm(kind);
  if (!form || !TableStores[kind]) return;
  form->SelectTab(index);
  ShowChildOnTop(form);
  const std::string name = TableStores[kind]->TableName.str();
  RecordMacroLine(kind == TableKindParametric ? "ShowWindow Parametric " + MacroQuotedText(name)
                                              : "ShowWindow LookupTable " + MacroQuotedText(name));
}

// With several tables a click on the item opens their list and never comes
// here; Ctrl+T still does, and shows the window on its current table.
void TZOV_D::ParametricTable1Click() {
  TTableForm* form = ExistingTableForm(TableKindParametric);
  if (!form || !TableStores[TableKindParametric]) return;
  ShowChildOnTop(form);
  RecordMacroLine("ShowWindow Parametric " + MacroQuotedText(TableStores[TableKindParametric]->TableName.str()));
}

void TZOV_D::LookupTable1Click() {
  TTableForm* form = ExistingTableForm(TableKindLookup);
  if (!form || !TableStores[TableKindLookup]) return;
  ShowChildOnTop(form);
  RecordMacroLine("Show LookupTable " + MacroQuotedText(TableStores[TableKindLookup]->TableName.str()));
}

void TZOV_D::Arrays1Click() { ShowTableWindow(TableKindArrays, "ShowWindow Arrays"); }

void TZOV_D::IntegralTable1Click() { ShowTableWindow(TableKindIntegral, "ShowWindow IntegralTable"); }

void TZOV_D::ShowTableWindow(Integer kind, const std::string& macroLine) {
  TTableForm* form = ExistingTableForm(kind);
  if (!form) return;
  doWindowControl(TableKindToWindowType(kind));
  ShowChildOnTop(form);
  RecordMacroLine(macroLine);
}

void TZOV_D::ParametricWindowButton1Click() {
  if (TTableForm* form = ExistingTableForm(TableKindParametric)) {
    ShowChildOnTop(form);
    RecordMacroLine("ShowWindow Parametric");
    return;
  }
  NewParametricTable1Click();
}

void TZOV_D::LookupButtonClick() {
  if (TTableForm* form = ExistingTableForm(TableKindLookup)) {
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
  else if (auto* diagram = qobject_cast<TDiagramForm*>(ActiveChildWindow)) diagram->SaveasJPG();
}

void TZOV_D::SaveTableClick() {
  if (RefuseWhenBusy()) return;
  auto* front = qobject_cast<TTableForm*>(ActiveChildWindow);
  TSaveTableDlg dlg(this, front ? front->Kind : 0);
  if (dlg.TN == 0) return;
  ModalDialogs().Execute(dlg);
}

void TZOV_D::OpenLookupTable1Click() {
  if (RefuseWhenBusy()) return;
  if (TTableStore* s = TableStores[TableKindLookup]) s->MultipleTableRefresh();
  const QStringList files = ModalDialogs().OpenFileNames(
      this, "Open Lookup Table", QString(),
      "ZOV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*",
      "LKT", &LookupOpenFilterIndex);
  if (files.isEmpty()) return;
  AddLibraryFolder(ExtractFilePath(NameFromQString(files.first())));
  DocumentUnchanged = false;
  TableUndoOf(TableKindLookup).DisposeUndo();
  ClearErrorState();
  Integer code = 0;
  std::string failed;
  for (const QString& f : files) {
    const std::string file = NameFromQString(f);
    code = OpenLookupFile(file, "", false);
    if (code == 0 && ErrorNo <= 0) {
      RecordMacroLine("OpenLookup " + MacroQuotedName(file));
      continue;
    }
    failed = file;
    break;
  }
  // The tables opened before a failure stay open.
  if (code != 0 || ErrorNo > 0) {
    // An I/O code of its own was reported by the reader; an error number
    // (a missing file, an unreadable table, 749) is shown here.
    if (ErrorNo > 0 && (code == 0 || code == ErrorNo)) ShowAlert(GetMessageText(ErrorNo), 0, true);
    else if (ErrorNo <= 0 && code != 0) ShowIOError(code, failed);
    SyncTableWindows(TableKindLookup, false);
    return;
  }
  SyncTableWindows(TableKindLookup, true);
  MarkTablesChanged();
  ClearCompiledModel(true);
}

void TZOV_D::StoreParametricTable1Click() {
  if (RefuseWhenBusy()) return;
  TTableForm* form = ExistingTableForm(TableKindParametric);
  TTableStore* s = TableStores[TableKindParametric];
  if (!form || !s || s->Tables.empty()) return;
  std::string name = s->TableName.str();
  for (char& c : name)
    if (c == ':') c = ' ';
  const QString path = ModalDialogs().SaveFileName(this, "Store Parametric Table in File", QString(),
                                                   QStringFromCp1252(name + ".par"),
                                                   "Parametric table files (*.par)|*.par", ".PAR");
  if (path.isEmpty()) return;
  const std::string file = NameFromQString(path);
  if (!RegisterEdit(*s, form->Model()->Edit)) return;
  const QWidget* frame = OuterFrame(form);
  const Integer geometry[4] = {frame->y(), frame->x(), frame->width(), frame->height()};
  ClearErrorState();
  // A failed write is reported, not passed over.
  if (!StoreTable(file, DocumentFileName, geometry)) {
    ShowAlert(GetMessageText(ErrorNo > 0 ? ErrorNo : 105), 0, true);
    return;
  }
  AddLibraryFolder(ExtractFilePath(file));
}

void TZOV_D::RetrieveParametricTable1Click() {
  if (RefuseWhenBusy()) return;
  const QString path = ModalDialogs().OpenFileName(this, "Retrieve Parametric Table from File", QString(),
                                                   "Parametric table files (*.par)|*.par", ".PAR");
  if (path.isEmpty()) return;
  const std::string file = NameFromQString(path);
  AddLibraryFolder(ExtractFilePath(file));
  RegisterTypedCell(TableKindParametric);
  ClearErrorState();
  Integer geometry[4] = {0, 0, 0, 0};
  const Boolean read = RetrieveTable(file, DocumentFileName, geometry);
  // Past the version check the document counts as changed, also after No.
  if (read || ErrorNo == 0) MarkTablesChanged();
  if (!read) {
    if (ErrorNo > 0 && ErrorNo != 370) ShowAlert(GetMessageText(ErrorNo), 0, true);
    if (TableStores[TableKindParametric]) SyncTableWindows(TableKindParametric, false);
    return;
  }
  SyncTableWindows(TableKindParametric, true);
  if (TTableForm* form = ExistingTableForm(TableKindParametric)) {
    QWidget* frame = OuterFrame(form);
    if (geometry[2] > 50 && geometry[3] > 50) frame->setGeometry(geometry[1], geometry[0], geometry[2], geometry[3]);
    form->RefreshFromStore();
    ShowChildOnTop(form);
  }
}
