/*
 * Carries out a macro's commands on the running program: documents go through the main window,
 * tables and plots through the child windows in WindowTable, lines and status through the macro
 * window. The windows are looked up at the call and not kept, so a missing one turns a command
 * into false, an empty result or no action. Table and plot commands act on what is selected, so
 * they select the cell or tab first. The methods at the end run the event loop, so window handlers
 * can run in the middle of a macro step.
 */
#include "app/QtMacroHost.h"

#include <QCoreApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "app/AutomationServer.h"
#include "app/QtUiHost.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "documents/ModelDocument.h"
#include "macro/ui/TMacroMessage.h"
#include "macro/ui/TMacroWindow.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/PlotExportQt.h"
#include "plots/ui/TPlotForm.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "platform/FileNames.h"
#include "uikit/TGForm.h"
#include "windows/SolutionActions.h"

namespace {

// Borrowed, not owned: nothing here deletes it, and it stays null until a host is set.
TQtMacroHost* programHost = nullptr;

TTableForm* TableWindow(MacroTableKind kind) {
  // The enumerator's value is used as the table kind number, so the two numberings must agree.
  const Integer type = TableKindToWindowType(static_cast<Integer>(kind));
  if (type < 1 || type > MaxWindowNo) return nullptr;
  // The cast gives null for an empty slot and for a window of another class alike.
  return qobject_cast<TTableForm*>(WindowTable[type]);
}

TPlotForm* PlotWindow() { return qobject_cast<TPlotForm*>(WindowTable[9]); }

}  // namespace

TQtMacroHost* ProgramMacroHost() { return programHost; }
void SetProgramMacroHost(TQtMacroHost* host) { programHost = host; }

bool TQtMacroHost::OpenDocument(const std::string& path) {
  TZOV_D* main = MainForm();
  return main != nullptr && main->ReadaFile(path);
}

std::string TQtMacroHost::DocumentFileName() {
  TZOV_D* main = MainForm();
  return main != nullptr ? main->FileName : std::string();
}

void TQtMacroHost::Solve() {
  if (TZOV_D* main = MainForm()) main->Solve1Click();
}

bool TQtMacroHost::SaveDocument(const std::string& name) {
  TZOV_D* main = MainForm();
  if (main == nullptr) return false;
  // Without a name the document goes back to its own file; one that has no file yet takes the
  // save-as way.
  if (name.empty()) {
    if (!main->FileName.empty()) return SaveModelDocument(main->FileName, false);
    return main->SaveDocumentAs();
  }
  return SaveModelDocument(name, false);
}

bool TQtMacroHost::NewDocument() {
  TZOV_D* main = MainForm();
  if (main == nullptr) return false;
  main->New1Click();
  // New1Click reports nothing back: true says that the command ran, not that a new document came
  // up.
  return true;
}

void TQtMacroHost::Exit() {
  // Set before the early return, so that it also holds when the automation side takes over the
  // quit.
  ExitRequested = true;
  if (RequestAutomationQuit()) return;
  if (TZOV_D* main = MainForm()) {
    // Nobody is asked about unsaved edits: they stay in the automatic-save copy.
    main->AutoSaveFileName.clear();
    // Put back to its former value, not to false: a run that began with the flag set keeps it if
    // the program is still there after the click.
    const Boolean held = MacroStart;
    MacroStart = true;
    main->Exit1Click();
    MacroStart = held;
  }
}

bool TQtMacroHost::IsDistributable() { return RunningDistributable; }

void TQtMacroHost::OpenDistributableDocument(Integer n) {
  TZOV_D* main = MainForm();
  if (main == nullptr || main->OpenDistributableDocument(n)) return;
  // A number naming no document of the program says so; the open one stays.
  SetError(FileNotFoundMessage, {std::to_string(n)});
  ShowAlert(GetMessageText(FileNotFoundMessage), InformationAlert, true);
  ClearErrorState();
}

std::vector<std::string> TQtMacroHost::MacroWindowLines() {
  return MacroWindow != nullptr ? MacroWindow->Lines() : std::vector<std::string>();
}

void TQtMacroHost::SelectMacroLine(Integer index) {
  if (MacroWindow != nullptr) MacroWindow->SelectLine(index);
}

void TQtMacroHost::ShowMacroStatus(const std::string& text) {
  if (MacroWindow != nullptr) MacroWindow->ShowStatus(text);
}

void TQtMacroHost::RepaintWindows() {
  for (Integer i = 1; i <= MaxWindowNo; ++i)
    if (WindowTable[i] != nullptr && WindowTable[i]->IsVisible) WindowTable[i]->update();
  // update() only queues the painting until events are next processed; RepaintCurrentWindow paints
  // at once.
  if (MacroWindow != nullptr) MacroWindow->update();
}

void TQtMacroHost::RepaintCurrentWindow() {
  if (ActiveChildWindow != nullptr) ActiveChildWindow->repaint();
}

int TQtMacroHost::MessageDialog(const std::string& message, const std::vector<std::string>& captions) {
  // Missing captions become empty and those after the third are ignored: {"Yes", "No"} gives
  // "Yes", "No" and "".
  const auto caption = [&captions](std::size_t i) { return i < captions.size() ? captions[i] : std::string(); };
  const int result = ShowMacroMessage(MainForm(), caption(0), caption(1), caption(2), message);
  if (result != 0) return result;
  // Closed without a button: the answer nobody chose, as unattended.
  return TMacroHost::MessageDialog(message, captions);
}

bool TQtMacroHost::TableWindowExists(MacroTableKind kind) { return TableWindow(kind) != nullptr; }

bool TQtMacroHost::SelectTableTab(MacroTableKind kind, const std::string& caption) {
  TTableForm* form = TableWindow(kind);
  if (form == nullptr) return false;
  const std::vector<std::string> tabs = form->TabCaptions();
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (SameTextNoCase(tabs[i], caption)) {
      // Of several tabs with the same caption the first is taken; the index counts from 0.
      form->SelectTab(Integer(i));
      return true;
    }
  return false;
}

bool TQtMacroHost::PasteIntoTable(MacroTableKind kind, Integer row, Integer column) {
  TTableForm* form = TableWindow(kind);
  // A clipboard without text, such as a picture alone, ends here before the selection is touched.
  if (form == nullptr || QGuiApplication::clipboard()->text().isEmpty()) return false;
  TableSelection cell;
  // Equal edges select a single cell: row 3, column 2 gives Left = Right = 2 and Top = Bottom = 3.
  cell.Left = cell.Right = column;
  cell.Top = cell.Bottom = row;
  form->SetSelection(cell);
  form->Paste();
  return true;
}

// The macro took the quotes off the name already: a quote left is part of it.
bool TQtMacroHost::SaveSolution(const std::string& path, bool append) { return WriteSolutionFile(path, append); }

std::vector<std::string> TQtMacroHost::PlotTabCaptions() {
  TPlotForm* plots = PlotWindow();
  return plots != nullptr ? plots->TabCaptions() : std::vector<std::string>();
}

Integer TQtMacroHost::CurrentPlotNumber() { return PlotWindow() != nullptr ? CurrentPlotNo : 0; }

bool TQtMacroHost::SavePlotPicture(Integer plotNumber, const std::string& path, MacroPictureFormat format,
                                   Integer quality) {
  TPlotForm* plots = PlotWindow();
  if (plots == nullptr) return false;
  // Plots count from 1 and tabs from 0, so plot 3 is tab 2. The export below is given no plot
  // number, hence the selection first; the tab stays selected afterwards.
  plots->SelectTab(plotNumber - 1);
  return CopyPlotPicture(static_cast<Integer>(format), path, quality, CurrentPlotExportOptions()).Done;
}

void TQtMacroHost::ProcessMessages() { QCoreApplication::processEvents(); }

void TQtMacroHost::Sleep(Cardinal ms) {
  // Waiting events are handled once, before the sleep; during it the thread is blocked and the
  // windows neither paint nor react.
  QCoreApplication::processEvents();
  QThread::msleep(ms);
}

void TQtMacroHost::WaitForEvents(Cardinal ms) {
  QTimer deadline;
  deadline.setSingleShot(true);
  // Capped before the conversion, as a larger value would not fit an int: 3000000000 becomes
  // 2147483647.
  deadline.start(int(std::min<Cardinal>(ms, std::numeric_limits<int>::max())));
  // Esc that comes meanwhile is kept for the next look, as the abort poll
  // keeps it.
  auto* host = dynamic_cast<QtUiHost*>(&Ui());
  // A filter the calculation has installed is left alone: removing it below would take it from the
  // calculation too.
  QObject* filter = host != nullptr && !host->CalculationFilterInstalled() ? &host->Filter() : nullptr;
  if (filter != nullptr) QCoreApplication::instance()->installEventFilter(filter);
  // Blocks until something arrives, at the latest the timer's own event, so the wait can end well
  // before ms has passed.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  if (filter != nullptr) QCoreApplication::instance()->removeEventFilter(filter);
}
