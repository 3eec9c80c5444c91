/*
 * Carries out what a macro asks of the windows and the printer. InstallMacroCommandHooks puts the
 * functions and lambdas below into the shared record that MacroCommandHooks() returns, and the
 * macro commands call them from there. Those that work on the main window fetch it through
 * MainForm() at the time of the call, and do nothing or return a failure or an empty text when
 * there is none. Print setup changes the program's shared printer, so it has to come before the
 * job it is meant for.
 */
#include "app/MacroCommandHooks.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinterInfo>

#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/DiagramClipboardQt.h"
#include "diagram/ui/DiagramPainter.h"
#include "diagram/ui/TDiagramForm.h"
#include "documents/ModelDocument.h"
#include "macro/MacroTableCommands.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/PlotPrintQt.h"
#include "plots/ui/TPlotForm.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "reports/ui/TFormattedForm.h"
#include "uikit/TPrintDlg.h"
#include "tables/TableEditing.h"
#include "tables/TablePrinting.h"
#include "tables/ui/TTableForm.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TResidualForm.h"
#include "windows/ui/TSolutionForm.h"

namespace {

// Prints one item inside the job that RunMacroPrintJob has opened. An item whose window, store or
// plot is not there is passed over without a message, so the rest of the job still prints.
void PrintItem(TZOV_D& main, TQtPrintTarget& target, const MacroPrintItem& item) {
  switch (item.Kind) {
    case MacroPrintKind::Diagram: {
      PrintSection diagram;
      if (DiagramPrintSectionHook && DiagramPrintSectionHook(diagram) && diagram.Print) diagram.Print(-1);
      break;
    }
    case MacroPrintKind::Equations:
      if (TEquationForm* f = main.EquationForm()) f->Print(PrintWithLineNumbers);
      break;
    case MacroPrintKind::Formatted:
      if (TFormattedForm* f = FormattedForm()) f->Print();
      break;
    case MacroPrintKind::Solution:
      if (TSolutionForm* f = main.SolutionForm()) f->Print(0);
      break;
    case MacroPrintKind::Residuals:
      if (TResidualForm* f = main.ResidualForm()) f->Print();
      break;
    case MacroPrintKind::Table:
      // The printed table is the current one of its window afterwards.
      if (TTableStore* store = TableStores[item.TableKind]) {
        if (store->Table(item.Number) && store->MultipleTableID != item.Number) store->SelectTable(item.Number);
        PrintTable(item.TableKind, item.Number, nullptr);
      }
      break;
    case MacroPrintKind::Plot:
      // Plot numbers count from 1 and tabs from 0: plot 3 is tab 2 and needs at least three tabs.
      // PrintCurrentPlot is given no number, so the tab must be selected first; it stays selected
      // afterwards.
      if (TPlotForm* plots = PlotForm(); plots && item.Number <= plots->TabCount()) {
        plots->SelectTab(item.Number - 1);
        plots->CheckHotWire();
        PrintCurrentPlot(target);
      }
      break;
  }
}

// Prints all items as one job. An empty result means it was printed; any other text is the reason
// it was not.
std::string RunMacroPrintJob(const std::string& title, const std::string& pdf,
                             const std::vector<MacroPrintItem>& items) {
  TZOV_D* main = MainForm();
  if (main == nullptr) return "PRINT needs the main window.";
  if (IsPrinting) return "PRINT cannot start while another print job runs.";
  // These settings are globals that can still hold an earlier job's choices; without the reset a
  // macro's job could print only a page range or go to the preview.
  PrintCopies = 1;
  PrintAllPages = true;
  PageRangeText.clear();
  PreviewMode = false;
  PreviewTargetPage = 0;
  // The file name counts only while the PDF printer is chosen; for another printer the target gets
  // an empty name.
  TQtPrintTarget target(ProgramPrinter(), ProgramPrinterIsPdf() ? pdf : std::string());
  const PrintOutcome outcome = RunPrintJob(target, title, [&](TQtPrintTarget& t) {
    const MacroPrintItem* previous = nullptr;
    for (const MacroPrintItem& item : items) {
      // Only equations directly after a diagram take the special road: in Diagram, Equations,
      // Table the second item does, in Diagram, Table, Equations none does.
      if (item.Kind == MacroPrintKind::Equations && previous && previous->Kind == MacroPrintKind::Diagram)
        PrintEquationsAfterDiagram([&] { PrintItem(*main, t, item); });
      else
        PrintItem(*main, t, item);
      AdvancePrintLines(1);
      previous = &item;
    }
  });
  // PrintItem may have made another table the current one of its store, so the windows are brought
  // in step whatever the outcome of the job.
  for (Integer kind = 1; kind <= NTableKinds; ++kind)
    if (TableStores[kind]) main->SyncTableWindows(kind, false);
  return outcome == PrintOutcome::Printed ? std::string() : PrintOutcomeText(outcome, target);
}

// Each Has flag guards its own setting, so what the macro did not name stays as it was. Nothing
// here puts the earlier printer settings back.
void ApplyPrintSetup(const MacroPrintSetup& setup) {
  if (setup.HasPrinter) {
    // A name no printer has chooses the default printer.
    bool chosen = !setup.Printer.empty() && SelectProgramPrinter(setup.Printer);
    if (!chosen) {
      const QString system = QPrinterInfo::defaultPrinterName();
      chosen = !system.isEmpty() && SelectProgramPrinter(Cp1252FromQString(system));
    }
    // Reached when neither the named printer nor the system's default one could be selected, or
    // when the system has no default.
    if (!chosen) SelectProgramPrinter(PdfPrinterName);
  }
  if (setup.HasOrientation)
    ProgramPrinter().setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (setup.HasCopies) ProgramPrinter().setCopyCount(setup.Copies);
}

// The whole main diagram as pictures, as Edit > Copy gives it with nothing
// selected; the selection is set aside meanwhile and kept.
bool CopyDiagramPicture() {
  TDiagramForm* form = MainDiagramForm();
  if (form == nullptr) return false;
  const DiagramPaintContext ctx = form->PaintContext();
  // Addresses of the flags cleared below, so that exactly these are set again. They point into the
  // items themselves: no item may be removed before the flags are restored.
  std::vector<Boolean*> held;
  auto setAside = [&](auto& list) {
    for (auto& item : list)
      if (item && item->WindowNo == ctx.WindowNo && item->Selected) {
        held.push_back(&item->Selected);
        item->Selected = false;
      }
  };
  setAside(DiagramLists.ObjectList);
  setAside(DiagramLists.TextList);
  setAside(DiagramLists.ButtonList);
  setAside(DiagramLists.CheckButtonList);
  setAside(DiagramLists.RadioGroupList);
  std::unique_ptr<QMimeData> mime = MakeDiagramMimeData(DiagramLists, ctx);
  for (Boolean* selected : held) *selected = true;
  // The clipboard takes ownership of the data, so the pointer must be released; otherwise it would
  // be deleted twice.
  QGuiApplication::clipboard()->setMimeData(mime.release());
  return true;
}

// False means that there was nothing to copy from: no window or editor, no such plot, or no solved
// model for the solution.
bool CopyToClipboard(const MacroCopyRequest& r) {
  TZOV_D* main = MainForm();
  if (main == nullptr) return false;
  switch (r.Kind) {
    case MacroCopyKind::Table: {
      main->SyncTableWindows(r.TableKind, false);
      TTableForm* form = TableFormOf(main, r.TableKind);
      if (form == nullptr) return false;
      TableSelection cells;
      cells.Top = r.Top;
      cells.Left = r.Left;
      cells.Bottom = r.Bottom;
      cells.Right = r.Right;
      // CopyTtoClip is given no range, so the requested cells have to become the window's
      // selection first. The earlier selection is not put back.
      form->SetSelection(cells);
      form->CopyTtoClip(r.Headers, false);
      return true;
    }
    case MacroCopyKind::Equations: {
      TEquationForm* equations = main->EquationForm();
      if (equations == nullptr || equations->Editor == nullptr) return false;
      TOwnerDrawMemo* editor = equations->Editor;
      // The second argument is a length: SelStart 10 and SelEnd 25 select 15 characters, and the
      // caret ends at 25.
      editor->SetSelection(r.SelStart, r.SelEnd - r.SelStart);
      editor->copy();
      // The selection collapses once copied.
      editor->SetSelection(r.SelEnd, 0);
      return true;
    }
    case MacroCopyKind::Solution:
      if (TSolutionForm* solution = main->SolutionForm(); solution && ModelSolved) {
        solution->CopytoClip();
        return true;
      }
      return false;
    case MacroCopyKind::Plot: {
      TPlotForm* plots = PlotForm();
      if (plots == nullptr || r.Plot > plots->TabCount()) return false;
      // Copying needs the plot's tab in front, so the tab shown before is remembered and selected
      // again. The number counts from 1: a held 2 returns to tab 1, while a number outside the
      // tabs leaves the copied plot in front.
      const Integer held = CurrentPlotNo;
      plots->SelectTab(r.Plot - 1);
      plots->CopyToClip();
      if (held >= 1 && held <= plots->TabCount()) plots->SelectTab(held - 1);
      return true;
    }
    case MacroCopyKind::Diagram:
      return CopyDiagramPicture();
  }
  return false;
}

}  // namespace

void InstallMacroCommandHooks() {
  TMacroCommandHooks& h = MacroCommandHooks();
  h.TablesChanged = [](Integer kind, bool show) {
    if (TZOV_D* main = MainForm()) main->SyncTableWindows(kind, show);
  };
  h.BeforeSolve = [] {
    if (TZOV_D* main = MainForm()) main->StartAnalysisCommand();
  };
  h.PrintJob = RunMacroPrintJob;
  h.PrintSetup = ApplyPrintSetup;
  h.LoadLibrary = [](const std::string& path) {
    // A played macro asks no one whether to load a library again: one loaded
    // already is kept, as an $INCLUDE keeps it.
    if (TZOV_D* main = MainForm()) main->LoadOneLibraryFile(path, true);
  };
  h.Copy = CopyToClipboard;
  h.EquationsText = [] {
    TZOV_D* main = MainForm();
    TEquationForm* equations = main ? main->EquationForm() : nullptr;
    return equations && equations->Editor ? equations->Editor->PlainText() : std::string();
  };
  h.OpenFileDialog = [](const std::string& title, const std::string& ext, const std::string& filter,
                        Integer filterIndex) {
    // A local copy for the dialog to point at; whatever is written back to it does not reach the
    // macro.
    int index = static_cast<int>(filterIndex);
    const QStringList chosen =
        ModalDialogs().OpenFileNames(MainForm(), QStringFromCp1252(title), QString(), QStringFromCp1252(filter),
                                     QStringFromCp1252(ext), &index);
    return chosen.isEmpty() ? std::string() : NameFromNative(chosen.front().toStdString());
  };
  h.Merge = [](const std::string& path, Integer caret) {
    TZOV_D* main = MainForm();
    TEquationForm* equations = main ? main->EquationForm() : nullptr;
    if (equations == nullptr || equations->Editor == nullptr) return false;
    // A negative caret leaves the editor's own position. Others are capped at the text's length:
    // 500 in a text of 120 characters becomes 120.
    if (caret >= 0) equations->Editor->SetSelection(std::min<Integer>(caret, Integer(equations->Editor->PlainText().size())), 0);
    ModelSolved = false;
    const Boolean read = ReadModelDocument(true, path);
    // Set after the read and whatever its result, so a merge that failed partway still leaves the
    // document marked as changed.
    DocumentUnchanged = false;
    return read != 0;
  };
}

// A fresh record replaces the whole one, so a hook added to the installer needs no line here.
void RemoveMacroCommandHooks() { MacroCommandHooks() = TMacroCommandHooks(); }
