// The main window's side of the Diagram window: opening it and its child
// windows, the tool bar commands, the inputs taken before a calculation and
// the quiet update of the outputs.
#include <QAction>
#include <QPointer>
#include <algorithm>

#include "app/TZOV_D.h"
#include "core/ScopedValue.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "documents/DistributableProgram.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/TextUtils.h"
#include "core/ErrorState.h"
#include "core/ServiceState.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramRun.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramItemDialogs.h"
#include "diagram/ui/DiagramPainter.h"
#include "reports/records/PrintEngine.h"
#include "uikit/PrintEngine.h"
#include "documents/TableFiles.h"
#include "macro/MacroInterpreter.h"
#include "plots/ui/TPlotForm.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TAddHelpDlg.h"
#include "diagram/ui/TDiagramForm.h"
#include "frontend/CompileDriver.h"
#include "shell/ShellState.h"
#include "solver/SolvePasses.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TSolutionForm.h"

namespace {

// The diagram window in front, the main one or a child; nullptr when another
// window is active.
TDiagramForm* ActiveDiagram() {
  for (TDiagramForm* f : DiagramForms())
    if (f == ActiveChildWindow) return f;
  return nullptr;
}

// The program busy and quiet while a Diagram control's recalculation runs.
class QuietRecalculation {
 public:
  QuietRecalculation() : heldQuiet_(QuietMode) { QuietMode = true; }
  ~QuietRecalculation() {
    QuietMode = heldQuiet_;
    CalculationInProgress = false;
  }
  QuietRecalculation(const QuietRecalculation&) = delete;
  QuietRecalculation& operator=(const QuietRecalculation&) = delete;

 private:
  CommandGuard command_;
  Boolean heldQuiet_;
};

}  // namespace

// With child windows the item carries the list of windows (see
// BuildDiagramWindowsMenu) and is never triggered itself; its shortcut,
// until that list is made, shows the main window.
void TZOV_D::DiagramWindow1Click() { ShowDiagramWindow(0); }

void TZOV_D::ShowDiagramWindow(Integer tag) {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return;
  TDiagramForm* form = tag <= 0 ? main : DiagramChildForm(HotAreaWindowNo(tag));
  if (form == nullptr) return;
  // A second press on the window in front hides or shows its tool bar.
  if (form == ActiveDiagram() && form->IsVisible) {
    if (!RunningDistributable) form->HideorShowToolBar();
    return;
  }
  RecordMacroLine(ShowDiagramMacroLine(form));
  if (TDiagramForm* active = ActiveDiagram(); active != nullptr && !active->UnloadHide()) return;
  // Inputs and outputs name the model's variables: a model not solved is
  // compiled first, and what was solved stays available.
  const Boolean solved = ModelSolved;
  if (!solved) {
    ClearErrorState();
    CompileIfChanged(false);
    ClearErrorState();
  }
  if (TEquationForm* equations = EquationForm()) equations->RestartUndo();
  ModelSolved = solved;
  ShowChildOnTop(form);
}

void TZOV_D::DiagramWindowButton1Click() {
  if (CalculationInProgress) return;
  ShowDiagramWindow(0);
}

void TZOV_D::ShowDiagramToolBarClick() {
  TDiagramForm* form = ActiveDiagram();
  if (form == nullptr || RunningDistributable) return;
  form->HideorShowToolBar();
}

void TZOV_D::ShowHideToolbars1Click() {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr || ActiveChildWindow == nullptr) return;
  // Every window follows the main one's switch.
  const Boolean toRun = !main->RunMode();
  for (TDiagramForm* f : DiagramForms()) f->SetRunMode(toRun || RunningDistributable);
}

Boolean TZOV_D::TakeDiagramInputs() {
  if (!CommitDiagramInput()) return false;
  SetDiagramInputsRequested(true);
  return true;
}

void TZOV_D::DoDiagramUpdate() {
  if (DiagramCalcButtonRun || DiagramInputsLoading) return;
  // A recalculation is a calculation: it starts inside none, and no command
  // starts inside it (input waits), or a Solve Table would meet its quiet
  // mode and open no dialog. Both are given back on every way out.
  if (ShellBusy()) return;
  QuietRecalculation recalculation;
  TEquationForm* equations = EquationForm();
  ErrorNo = 0;
  // A control of the Diagram recalculates with the Diagram's inputs.
  const ScopedValue<Boolean> fromDiagram(DiagramCalculation, true);
  SetDiagramInputsRequested(true);
  CompiledModelCurrent = false;
  int selStart = 0, selLength = 0, firstLine = 0;
  if (equations != nullptr && equations->Editor != nullptr) {
    selStart = equations->Editor->SelStart();
    selLength = equations->Editor->SelLength();
    firstLine = equations->Editor->FirstVisibleLine();
  }
  CompileIfChanged(true);
  if (ErrorNo <= 0) {
    CurrentBlock = MainBlock;
    SolveEquationsPass(false);
  }
  // Integrals and equations solved together are no single equation: left to
  // the pass they would show -9999 as if solved.
  SolveRemainingUnknowns();
  // A control's recalculation that succeeded shows current outputs.
  const Boolean solved = ErrorNo <= 0 && !AbortFlag;
  if (equations != nullptr) equations->RestartUndo();
  if (ErrorNo > 0) CompiledModelCurrent = false;
  ErrorNo = 0;
  if (equations != nullptr && equations->Editor != nullptr) {
    equations->Editor->SetSelection(0, 0);
    equations->Editor->ScrollLines(firstLine);
    equations->Editor->SetSelection(selStart, selLength);
  }
  if (solved) {
    ModelSolved = true;
    NoteDiagramSolved();
  }
  // The Solution window on view shows this calculation's values; after a
  // failed one it goes, as for a Solve, rather than show the old ones.
  if (TSolutionForm* solution = SolutionForm(); solution != nullptr && solution->IsVisible) {
    if (solved) solution->ShowNewValues();
    else solution->Hide();
  }
  ShowValuesOfLastCalculation();
}

// ---- the diagram's buttons ----

void TZOV_D::InstallDiagramButtons() {
  DiagramButtonServices s;
  s.CalcButtonSolve = [this](Integer tag, Integer tableID, Boolean skip) { DoCalcButtonSolve(tag, tableID, skip); };
  s.ShowPlot = [this](Integer plotNo, TDiagramForm& form) {
    TPlotForm* plot = PlotForm();
    if (plot == nullptr || plotNo < 1 || plotNo > plot->TabCount()) return;
    ShowPlotWindow(plotNo);
    plot->SetCallingDiagram(&form);
  };
  s.CanClear = [this] { return CanClear(); };
  s.OpenDocument = [this](const std::string& name) { OpenFileName(name); };
  s.OpenDistributableDocument = [this](Integer n) { return OpenDistributableDocument(n); };
  s.PrintDialog = [this] { Print1Click(); };
  // The button's window alone, on the program's printer, without the dialog.
  s.PrintDiagram = [](TDiagramForm& form) {
    QPointer<TDiagramForm> window(&form);
    PrintWindowJob(&form, [window](TQtPrintTarget&) {
      if (window.isNull()) return;
      AdvancePrintLines(1);
      ::PrintDiagram(DiagramLists, window->PaintContext(), true);
    });
    if (!window.isNull()) window->update();
  };
  s.OpenLookupFile = [](const std::string& file, const std::string& table) {
    TTableStore* store = TableStores[TableKindLookup];
    Integer existing = 0;
    if (store != nullptr && store->ExistingName(table, existing)) return;
    ::OpenLookupFile(file, "", false);
  };
  s.ShowHelpFile = [this](const std::string& file, const std::string& caption) {
    TAddHelpDlg help(this);
    help.FileName = file;
    help.LibFile = false;
    help.doWrap = true;
    help.doViewLibFile = false;
    help.FuncName = caption;
    help.SetupWindow();
    if (!help.isWindowsHLP) ModalDialogs().Execute(help);
  };
  s.TableNames = [](std::vector<std::string>& names, Integer& current) {
    TTableStore* store = TableStores[TableKindParametric];
    if (store == nullptr) return Boolean(false);
    for (MultipleTableRec* t : store->Tables) names.push_back(t ? t->Name.str() : std::string());
    current = std::max<Integer>(0, store->MultipleTableID - 1);
    return Boolean(true);
  };
  s.RunMacro = [](const std::string& file, const std::vector<std::string>& args) { ::RunMacro(file, args); };
  InstallDiagramButtonActions(std::move(s));
  // The text tool: the model is compiled first (quietly) so that the dialog
  // knows its variables; a model that does not compile opens no dialog.
  AddDiagramTextCommand = [this](TDiagramForm& form, DiagramTextRec* item) {
    ErrorNo = 0;
    const Boolean holdValid = SolutionValid;
    const Boolean holdQuiet = QuietMode;
    QuietMode = true;
    CompileIfChanged(true);
    QuietMode = holdQuiet;
    Boolean changed = false;
    if (ErrorNo <= 0) {
      changed = EditDiagramTextItem(form, item);
      if (changed) ShowChildOnTop(&form);
    }
    ErrorNo = 0;
    if (TEquationForm* equations = EquationForm()) equations->RestartUndo();
    SolutionValid = holdValid;
    return changed;
  };
}

void TZOV_D::DoCalcButtonSolve(Integer tag, Integer tableID, Boolean skip) {
  TGForm* front = ActiveChildWindow;
  // The Diagram's own Calculate uses the Diagram's inputs, whatever the last
  // table run chose, and leaves that choice as the person made it.
  const ScopedValue<Boolean> fromDiagram(DiagramCalculation, true);
  CalcButtonCommands c;
  c.Solve = [this] { Solve1Click(); };
  c.SolveTable = [this] { SolveTable1Click(); };
  c.MinMax = [this] { MinMax1Click(); };
  c.MinMaxTable = [this] { MinMaxTable1Click(); };
  c.Uncertainty = [this] { UncertaintyPropagation1Click(); };
  c.UncertaintyTable = [this] { UncertaintyPropagationTable1Click(); };
  c.SelectTable = [this](Integer n) {
    if (TTableForm* form = TableFormOf(this, TableKindParametric)) form->SelectTab(n - 1);
    else if (TTableStore* store = TableStores[TableKindParametric]) store->SelectTable(n);
  };
  c.SolveTableFromButton = [this](CalcTableMode mode) { return SolveTableFromButton(static_cast<Integer>(mode)); };
  c.AfterRun = [this, front] {
    if (ActiveChildWindow == WindowTable[3] && WindowTable[3] != nullptr) return;
    TGForm* back = front != nullptr ? front : MainDiagramForm();
    if (back != nullptr && back->IsVisible) ShowChildOnTop(back);
    CheckShowWindow(back);
    CheckHideWindow();
  };
  ::DoCalcButtonSolve(c, tag, tableID, skip);
}
