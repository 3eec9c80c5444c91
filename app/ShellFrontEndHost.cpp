/*
 * Carries requests of the front end to the program's windows. The methods look a window up when
 * they need it, mostly through the main window pointer, and a window that is missing turns the
 * request into a no-op or a plain "no" answer. Only the warnings dialog is kept here, made on
 * first use. Table requests end in SyncTableWindows, which gets the table kind and whether the
 * window is wanted, and animation requests go to the animation bar and the table and plot forms.
 * Where the base class version is called, it runs first and the windows are brought into line
 * afterwards.
 */
#include "app/ShellFrontEndHost.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QToolButton>

#include "analysis/ui/TMinMaxDlg.h"
#include "diagram/DiagramAnimation.h"
#include "diagram/DiagramButtons.h"
#include "diagram/ui/DiagramAnimationBar.h"
#include "app/TZOV_D.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/UiHost.h"
#include "tables/ArraysTables.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/ScreenFonts.h"
#include "windows/ui/TAddHelpDlg.h"
#include "windows/ui/TCompFlowForm.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TResidualForm.h"
#include "reports/ui/TFormattedForm.h"
#include "windows/ui/TSolutionForm.h"
#include "windows/SolutionLayout.h"
#include "plots/ui/TPlotForm.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "macro/MacroInterpreter.h"
#include "macro/ui/TMacroWindow.h"
#include "platform/FileNames.h"
#include <QPlainTextEdit>
#include "diagram/ui/TDiagramForm.h"

namespace {

// Shows the form first, then makes its MDI frame the active one. A form without a frame, or a call
// without a main window, still gets shown and raised.
void ShowAndRaise(TZOV_D* main, TEquationForm* form) {
  form->Show();
  if (QMdiSubWindow* sub = form->SubWindow()) {
    if (main && main->MdiArea()) main->MdiArea()->setActiveSubWindow(sub);
  }
  form->raise();
}

}  // namespace

// The main window is borrowed, not owned, and may be null, so the methods test it before use.
TShellFrontEndHost::TShellFrontEndHost(TZOV_D* mainWindow) : main_(mainWindow) {}

// Defined here because the header only forward declares TAddHelpDlg, and unique_ptr needs the
// complete type to delete it.
TShellFrontEndHost::~TShellFrontEndHost() = default;

void TShellFrontEndHost::ShowWarningsModal() {
  // Built once and reused by later calls. The callback captures this host, so the dialog must not
  // be used after the host is gone.
  if (!addHelpDlg_) {
    addHelpDlg_ = std::make_unique<TAddHelpDlg>(main_);
    addHelpDlg_->ScrollToEquation = [this](Integer start, Integer stop) {
      TEquationForm* form = main_ ? main_->EquationForm() : nullptr;
      // False tells the dialog that nothing could be scrolled, either because there is no
      // Equations window or because it has no editor.
      if (!form || !form->Editor) return false;
      form->Editor->myScrollTo(start, stop, 0);
      return true;
    };
  }
  addHelpDlg_->ShowWarnings();
}

void TShellFrontEndHost::SetSolutionCaption(const std::string& caption) {
  if (TSolutionForm* form = main_ ? main_->SolutionForm() : nullptr) form->SetCaptionText(caption);
}

void TShellFrontEndHost::RefreshSolutionCaption() { SetSolutionCaption(SolutionCaptionText()); }

void TShellFrontEndHost::CloseFormattedEquations() {
  TFormattedForm* formatted = FormattedForm();
  // The undo is limited to a window on view; a hidden one is left as it is.
  if (formatted == nullptr || !formatted->IsVisible) return;
  formatted->UndoUnitCheckEqns();
  formatted->Hide();
}

// The solver's offer after messages 19 and 57 names the Computational Flow window.
void TShellFrontEndHost::ShowResidualsWindow() {
  if (main_) main_->ShowFlowWindow();
}

// Either window counts, because ShowResidualsWindow opens the flow window rather than the
// residuals form.
bool TShellFrontEndHost::ResidualsWindowVisible() {
  TResidualForm* residuals = main_ ? main_->ResidualForm() : nullptr;
  TCompFlowForm* flow = main_ ? main_->FlowForm() : nullptr;
  return (residuals != nullptr && residuals->IsVisible) || (flow != nullptr && flow->IsVisible);
}

void TShellFrontEndHost::ShowDebugWindow(BlockRec* block, Integer mode) {
  if (main_) main_->OpenDebugWindow(block, mode);
}

bool TShellFrontEndHost::DebugWindowVisible() {
  TDebugForm* form = main_ ? main_->DebugForm() : nullptr;
  return form != nullptr && form->IsVisible;
}

// Asks only whether the form exists. A hidden debug window gives true here and false from
// DebugWindowVisible.
bool TShellFrontEndHost::DebugWindowInTable() { return main_ && main_->DebugForm() != nullptr; }

void TShellFrontEndHost::BringDebugWindowToFront() {
  if (main_) main_->ShowDebugWindow();
}

void TShellFrontEndHost::ShowEquationsWindow() {
  if (TEquationForm* form = main_ ? main_->EquationForm() : nullptr) ShowAndRaise(main_, form);
}

bool TShellFrontEndHost::EquationsWindowActive() {
  TEquationForm* form = main_ ? main_->EquationForm() : nullptr;
  if (!form) return false;
  // Inside the MDI area the active frame decides. A form without a frame is compared with
  // ActiveChildWindow instead. main_ cannot be null here, since the form was obtained through it.
  if (QMdiSubWindow* sub = form->SubWindow())
    return main_->MdiArea() && main_->MdiArea()->activeSubWindow() == sub;
  return ActiveChildWindow == form;
}

void TShellFrontEndHost::ShowAndFocusEquations() {
  TEquationForm* form = main_ ? main_->EquationForm() : nullptr;
  if (!form) return;
  ShowAndRaise(main_, form);
  // Focus comes last, because activating a window can itself move the keyboard focus.
  form->Editor->setFocus();
}

void TShellFrontEndHost::PreferencesFileIncluded() {
  // The fonts are remade before the form sets its font information, so it picks up the new ones.
  CreateScreenFonts();
  if (TEquationForm* form = main_ ? main_->EquationForm() : nullptr) form->SetFontInfo();
}

void TShellFrontEndHost::UpdateArraysTables(bool show) {
  TFrontEndHost::UpdateArraysTables(show);
  if (!main_) return;
  // The Arrays window is asked for only when the caller wants it and the settings put arrays in
  // that window; otherwise false is passed, as it is for the other kinds below.
  main_->SyncTableWindows(TableKindArrays, show && ActiveFormatInfo.UseArrayWindow);
  // The solution changed the other kinds' cells too, and directives may have
  // made or dropped tables.
  for (Integer kind : {TableKindParametric, TableKindLookup, TableKindIntegral}) main_->SyncTableWindows(kind, false);
}

void TShellFrontEndHost::RefillArraysTable() {
  if (!main_ || !MainBlock || !TableStores[TableKindArrays]) return;
  // The cells are refilled even when no window shows them. The model reset and the repaint below
  // are needed only when there is a form.
  FillArraysTable(MainBlock, false, 0);
  if (TTableForm* form = TableFormOf(main_, TableKindArrays)) {
    form->Model()->CellsChanged();
    form->Grid()->viewport()->update();
  }
}

void TShellFrontEndHost::HideArraysTable() {
  // Only the window is hidden; the table store stays. It is found through WindowTable, so this
  // works without a main window too.
  if (TGForm* form = WindowTable[TableKindToWindowType(TableKindArrays)]) form->Hide();
}

void TShellFrontEndHost::MakeTraceTable() {
  TFrontEndHost::MakeTraceTable();
  if (main_) {
    // The window is asked for only if a Lookup store exists after the base class has run.
    main_->SyncTableWindows(TableKindLookup, TableStores[TableKindLookup] != nullptr);
    main_->TraceTableMade = true;
  }
}

void TShellFrontEndHost::MakeIntegralTable(const IntegralTableRequest& request) {
  if (main_) main_->SyncTableWindows(TableKindIntegral, false);
}

void TShellFrontEndHost::IntegralTableFreed() {
  if (main_) main_->SyncTableWindows(TableKindIntegral, false);
}

void TShellFrontEndHost::IntegralTableFilled() {
  if (main_) main_->SyncTableWindows(TableKindIntegral, false);
}

bool TShellFrontEndHost::AnimationLoopDown() {
  // There may be no animation bar, and that reads as a button that is up. The other button queries
  // below follow the same rule.
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  return bar && bar->AnimationLoopB->isChecked();
}

void TShellFrontEndHost::ShowAnimationCounter(Integer n) {
  // The count is kept in the shared state even when there is no bar to show it.
  DiagramAnimationState.LoopCount = n;
  if (TDiagramAnimationBar* bar = DiagramAnimationBar(false)) bar->LoopEdit->setText("#" + QString::number(n));
}

void TShellFrontEndHost::ReleaseAnimationLoop() {
  if (TDiagramAnimationBar* bar = DiagramAnimationBar(false)) {
    // setChecked does not emit clicked, so the click handler is called by hand to do what a press
    // by the user would.
    bar->AnimationLoopB->setChecked(false);
    bar->AnimationLoopBClick();
  }
}

bool TShellFrontEndHost::AnimationStopDown() {
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  return bar && bar->StopAnimationB->isChecked();
}

bool TShellFrontEndHost::AnimationStepDown() {
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  return bar && bar->AnimationStepB->isChecked();
}

bool TShellFrontEndHost::MovieRecording() { return DiagramAnimationState.Movie.Recording(); }

void TShellFrontEndHost::SetAnimationControls(Integer speed, bool loop) {
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  if (!bar) return;
  // Speeds 1 to 12 are taken as they are; anything else, such as 0 or 20, sets the slider to 8.
  bar->AnimationIntervalBar->setValue(speed >= 1 && speed <= 12 ? speed : 8);
  bar->AnimationLoopB->setChecked(loop);
}

void TShellFrontEndHost::DrawAnimationFrame(Integer run) {
  TDiagramAnimationBar* bar = DiagramAnimationBar(false);
  if (!bar) return;
  bar->RunEdit->setText("Run " + QString::number(run));
  bar->AnimateInvalidate();
}

void TShellFrontEndHost::StopAnimation() {
  // With the button down, AnimationStopDown answers true until it is released.
  if (TDiagramAnimationBar* bar = DiagramAnimationBar(false)) bar->StopAnimationB->setChecked(true);
  // The run label marked during the animation goes back to normal.
  if (!main_ || !TableStores[TableKindParametric]) return;
  // Unlike ShowAnimatedRun, this also reaches a table window that is hidden, so no marked run is
  // left when it is shown again.
  if (TTableForm* form = TableFormOf(main_, TableKindParametric)) form->ShowAnimatedRun(0);
}

void TShellFrontEndHost::RefreshAnimatedViews(Integer run) {
  // The linked curves follow the table, and the run's point is marked on each.
  if (TPlotForm* plot = PlotForm(); plot && plot->IsVisible) plot->UpdateAnimate(run);
}

void TShellFrontEndHost::ReloadTableLinkedCurves() {
  if (TPlotForm* plot = PlotForm(); plot && plot->IsVisible) plot->CheckHotWire();
}

void TShellFrontEndHost::ShowAnimatedRun(Integer run) {
  if (!main_ || !TableStores[TableKindParametric]) return;
  if (TTableForm* form = TableFormOf(main_, TableKindParametric); form && form->isVisible()) form->ShowAnimatedRun(run);
}

void TShellFrontEndHost::ProcessAnimationMessages() {
  // Handles waiting events for at most 5 ms, so a press on Stop or Step can take effect between
  // frames. The sleep then gives up the processor briefly.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QThread::msleep(1);
}

int TShellFrontEndHost::ShowMinMaxDialog() {
  // A calculate button told to skip confirmations runs the stored set-up.
  if (SkipConfirmations) return mrOK;
  TMinMaxDlg dialog(main_, false);
  // Qt's result is translated into the mrOK and mrCancel codes that the shortcut above also uses.
  return ModalDialogs().Execute(dialog) == QDialog::Accepted ? mrOK : mrCancel;
}

void TShellFrontEndHost::IncludeMacroFile(const std::string& path) {
  if (main_ == nullptr) return;
  if (MacroWindow != nullptr) {
    // Only the file names are compared, without folder or case, so "x/Run" and "y/run" count as
    // the same file and the window stays.
    if (SameTextNoCase(ExtractFileName(MacroRun.WindowFileName), ExtractFileName(path))) return;
    // The old text is marked as unmodified, so a look at the document finds no unsaved edits when
    // the window goes.
    MacroWindow->MacroMemo->document()->setModified(false);
    if (MacroRunning) return;
    TMacroWindow* old = MacroWindow;
    // FormDestroy has to run while the form still exists. Deleting the MDI frame deletes the form
    // inside it, so exactly one of the two is deleted.
    old->FormDestroy();
    if (old->SubWindow() != nullptr) delete old->SubWindow();
    else delete old;
  }
  std::string name = path;
  const std::string folder = ExtractFileDir(name);
  // A bare name is completed with the current folder. A name with a folder makes that folder the
  // current one and adds it to the library folders.
  if (folder.empty()) {
    name = JoinFileName(GetCurrentFolder(), name);
  } else {
    SetCurrentFolder(folder);
    AddLibraryFolder(folder);
  }
  MacroRun.WindowFileName = name;
  main_->CreateMacroWindow();
  if (MacroWindow != nullptr) MacroWindow->LoadMacroFile(MacroRun.WindowFileName);
  // The window is tested again, as it may not have been made; recording is then switched on
  // through the global flag alone.
  if (MacroWindow != nullptr) MacroWindow->StartRecording();
  else MacroRecording = true;
}

bool TShellFrontEndHost::DiagramHasInputOrOutput() { return TDiagramForm::HasInputOrOutput(); }

bool TShellFrontEndHost::DiagramWindowActive() {
  return ActiveChildWindow != nullptr && qobject_cast<TDiagramForm*>(ActiveChildWindow) != nullptr;
}
