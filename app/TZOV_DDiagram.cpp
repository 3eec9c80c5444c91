// The main window's side of the Diagram window: opening it and its child
// windows, the tool bar commands, the inputs taken before a calculation and
// the quiet update of the outputs.
#include <QAction>

#include "app/TZOV_D.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ErrorState.h"
#include "core/ServiceState.h"
#include "diagram/DiagramRun.h"
#include "diagram/ui/TDiagramForm.h"
#include "frontend/CompileDriver.h"
#include "shell/ShellState.h"
#include "solver/SolvePasses.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// The diagram window in front, the main one or a child; nullptr when another
// window is active.
TDiagramForm* ActiveDiagram() {
  for (TDiagramForm* f : DiagramForms())
    if (f == ActiveChildWindow) return f;
  return nullptr;
}

}  // namespace

void TZOV_D::DiagramWindow1Click() { ShowDiagramWindow(0); }

void TZOV_D::ShowDiagramWindow(Integer tag) {
  TDiagramForm* main = MainDiagramForm();
  if (main == nullptr) return;
  TDiagramForm* form = tag <= 0 ? main : DiagramChildForm(HotAreaWindowNo(tag));
  if (form == nullptr) return;
  main->UnloadHide();
  ShowChildOnTop(form);
  RecordMacroLine("Show Diagram");
}

void TZOV_D::DiagramWindowButton1Click() { ShowDiagramWindow(0); }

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
  if (DiagramCalcButtonRun) return;
  TEquationForm* equations = EquationForm();
  ErrorNo = 0;
  const Boolean holdQuiet = QuietMode;
  QuietMode = true;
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
  // A control's recalculation that succeeded shows current outputs.
  const Boolean solved = ErrorNo <= 0 && !AbortFlag;
  if (equations != nullptr) equations->RestartUndo();
  if (ErrorNo > 0) CompiledModelCurrent = false;
  ErrorNo = 0;
  QuietMode = holdQuiet;
  if (equations != nullptr && equations->Editor != nullptr) {
    equations->Editor->SetSelection(0, 0);
    equations->Editor->ScrollLines(firstLine);
    equations->Editor->SetSelection(selStart, selLength);
  }
  if (solved) {
    ModelSolved = true;
    NoteDiagramSolved();
  }
  TDiagramForm::InvalidateAllWindows();
}
