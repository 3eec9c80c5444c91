// The Calculate commands of the main window: Solve, Check/Format and the
// guess and limit commands. Each holds a CommandGuard while it compiles or
// solves, so that a command arriving from a nested loop (an alert, the
// warnings window) is refused with error 58 and the idle handler leaves the
// busy flag alone until the command that set it is done.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <map>
#include <vector>
#include <QTextDocument>

#include "core/UiHost.h"
#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxRoad.h"
#include "frontend/MinMaxServices.h"
#include "analysis/TableSolve.h"
#include "analysis/UncertaintyChoice.h"
#include "analysis/UncertaintyStudy.h"
#include "analysis/ui/TMinMaxDlg.h"
#include "analysis/ui/TSolveTableDlg.h"
#include "core/ScopedValue.h"
#include "analysis/ui/TUncert.h"
#include "app/HeldValues.h"
#include "app/TZOV_D.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/CompileSummary.h"
#include "core/DestructiveQuestions.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "diagram/DiagramButtons.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/ui/TDiagramForm.h"
#include "documents/DefaultsFile.h"
#include "frontend/Comments.h"
#include "compiler/CompileEnvironment.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/FrontEndHost.h"
#include "shell/ShellState.h"
#include "solver/SolverState.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "units/ui/TConvertInfoDlg.h"
#include "windows/DebugReport.h"
#include "windows/SolutionLayout.h"
#include "tables/ParametricTables.h"
#include "windows/VarInfoModel.h"
#include "windows/ui/TConstantDlg.h"
#include "windows/ui/TDVarInfoDlg.h"
#include "windows/ui/TDebugForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TFuncInfoDlg.h"
#include "windows/ui/TOwnerDrawMemo.h"
#include "windows/ui/TSolutionForm.h"
#include "windows/ui/TVarInfoDlg.h"

namespace {

constexpr int YesNoInformation = 5;

// The state a previous run left for the compile driver and the solver: this
// command is no table run.
void ResetRunState() {
  SolvedTableName.clear();
  TableRunNo = 0;
  MinMaxMode = false;
  MinMaxDone = false;
}

// What the model shows before a command that compiles it for a dialog: a
// cancelled dialog gives it all back, the values of every block, the solved
// state and the result windows that were on view.
class HeldSolution {
 public:
  HeldSolution() : solved_(ModelSolved), doing_(DoingUncertainty), stale_(LookupChangedSinceSolve) {
    for (Integer windowNo : {2, 3, 14})
      if (TGForm* form = WindowTable[windowNo]; form != nullptr && form->IsVisible) shown_.push_back(form);
  }
  void Restore() const {
    values_.Restore();
    ModelSolved = solved_;
    DoingUncertainty = doing_;
    LookupChangedSinceSolve = stale_;
    for (const QPointer<TGForm>& form : shown_)
      if (form) form->Show();
  }

 private:
  HeldValues values_;
  Boolean solved_, doing_, stale_;
  std::vector<QPointer<TGForm>> shown_;
};

// A calculation starts an empty warnings list unless a table run owns it.
void StartWarnings() {
  if (SolvedTableName.empty()) WarningsList().SetupForWarnings();
}

// The compile colours the text (normal font, comments, the error's place);
// that is no edit, so an unedited document stays unedited and is neither
// saved automatically nor asked about.
class KeepUnedited {
 public:
  explicit KeepUnedited(TEquationForm* equations)
      : editor_(equations != nullptr ? equations->Editor : nullptr),
        unedited_(editor_ != nullptr && !editor_->IsModified()) {}
  ~KeepUnedited() {
    if (unedited_ && !editor_.isNull()) editor_->SetModified(false);
  }
  KeepUnedited(const KeepUnedited&) = delete;
  KeepUnedited& operator=(const KeepUnedited&) = delete;

 private:
  QPointer<TOwnerDrawMemo> editor_;
  bool unedited_;
};

}  // namespace

void TZOV_D::Solve1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  // A Solve asked in the Diagram window solves with the Diagram's inputs,
  // whatever the last table run chose, and leaves that choice as it was.
  const ScopedValue<Boolean> fromDiagram(
      DiagramCalculation, DiagramCalculation || qobject_cast<TDiagramForm*>(ActiveChildWindow) != nullptr);
  ResetRunState();
  // A solve runs also without an active child window (an unattended start
  // with the Equations window hidden): the caller must see its outcome.
  TEquationForm* equations = EquationForm();
  TGForm* frontWindow = ActiveChildWindow;
  TSolutionForm* solution = SolutionForm();
  KeepUnedited unedited(equations);
  {
    CommandGuard command;
    ReleaseDebugWindow();
    for (Integer windowNo : {2, 3, 14})
      if (WindowTable[windowNo] != nullptr) WindowTable[windowNo]->Hide();
    // Hidden first: the Solution window gives the mode back as it goes.
    DoingUncertainty = false;
    // Solve in the Diagram takes the Diagram's inputs: the recording says
    // which window was in front, so that its replay solves the same way.
    if (auto* diagram = qobject_cast<TDiagramForm*>(frontWindow); diagram != nullptr && MacroRecording)
      RecordMacroLine(ShowDiagramMacroLine(diagram));
    RecordMacroLine("Solve");
    StartWarnings();
    CompileOnly = false;
    // Set again only when this command's solve fails to converge.
    SolutionFailed = false;
    TraceTableMade = false;
    CompileModel(false, true);
    if (RefuseModelWithoutEquations()) CompileEnv().ReportError(ErrorNo, 0, 0, -4);
    DiagramAnimating = false;
    if (ModelSolved) {
      if (equations) equations->RestartUndo();
      FrontEndHost().SetSolutionCaption("Solution");
      if (ErrorNo == 0) AutoUpdateGuesses();
      TDiagramForm::NoteSolved();
      // A diagram in front shows the outputs itself.
      if (qobject_cast<TDiagramForm*>(frontWindow) != nullptr) ShowChildOnTop(frontWindow);
      else if (solution != nullptr && VarinSolution()) ShowChildOnTop(solution);
      CheckShowWindow(frontWindow);
    } else {
      FrontEndHost().SetSolutionCaption(GetMessageText(LastIterationValuesMessage));
      // A solve that ran and did not converge leaves its last iteration on view.
      if (solution != nullptr && SolutionFailed && VarinSolution()) ShowChildOnTop(solution);
    }
    // The iteration history is what the user asked to see: in front of the solution.
    if (TraceTableMade) ShowChildOnTop(TableFormOf(this, TableKindLookup));
    TraceTableMade = false;
  }
  CalculationInProgress = false;
  CheckHideWindow();
}

void TZOV_D::StartAnalysisCommand() {
  ReleaseDebugWindow();
  MinMaxMode = false;
  MinMaxDone = false;
  for (Integer windowNo : {2, 3, 14})
    if (WindowTable[windowNo] != nullptr) WindowTable[windowNo]->Hide();
  // Hidden first: the Solution window gives the mode back as it goes.
  DoingUncertainty = false;
  WarningsList().SetupForWarnings();
}

void TZOV_D::SolveTable1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || store->Tables.empty()) {
    // A caller nobody watches (a /SOLVETABLE start) sees the failure too.
    SetError(304, {"Parametric"});
    ShowAlert(GetMessageText(304), 0, false);
    return;
  }
  ResetRunState();
  // A value still being typed into the table is one of the inputs.
  if (auto* form = ExistingTableForm(TableKindParametric))
    if (!RegisterEdit(*store, form->Model()->Edit)) return;
  TEquationForm* equations = EquationForm();
  TGForm* frontWindow = ActiveChildWindow;
  KeepUnedited unedited(equations);
  // The Solution and Check Units windows are put away while the table is
  // solved (they show the model the runs recompile) and come back after it,
  // failed or cancelled alike, each built anew from the model as it is.
  TSolutionForm* solution = SolutionForm();
  const bool solutionShown = solution != nullptr && solution->IsVisible;
  const bool unitsShown = DebugForm() != nullptr && DebugForm()->IsVisible &&
                          DebugForm()->State().Mode == ChkUnitsMode;
  {
    CommandGuard command;
    // The dialog's "Use input from Diagram" decides, also for a table run
    // asked by a Calculate button.
    const ScopedValue<Boolean> dialogDecides(DiagramCalculation, false);
    StartAnalysisCommand();
    int result = mrCancel;
    {
      TSolveTableDlg dlg(this);
      // A /SOLVETABLE start has nobody to choose: the dialog's choices as it
      // opens are its answer. Any other run nobody attends cancels it.
      if (StartSolveMode == 2 && !Ui().PersonCanAnswer()) {
        dlg.OKBtnClick();
        result = dlg.result() == QDialog::Accepted ? mrOK : mrCancel;
      } else {
        result = ModalDialogs().Execute(dlg);
      }
    }
    // Cancelled, nothing was solved: the table stays where it was, and so
    // does the document's changed mark.
    SyncTableWindows(TableKindParametric, result == mrOK && ErrorNo <= 0);
    if (result == mrOK) MarkTablesChanged();
    FrontEndHost().ReloadTableLinkedCurves();
    if (result == mrOK && ShowUnitWarnings && ErrorNo <= 0) ReportTableUnitCheck();
  }
  CalculationInProgress = false;
  // Shown once the calculation is over (a busy Solution window draws
  // nothing), behind the window in front.
  TGForm* front = ActiveChildWindow;
  QMdiSubWindow* frontSub = mdiArea_->activeSubWindow();
  if (solutionShown && SolutionForm() == solution) solution->Show();
  if (unitsShown && MainBlock != nullptr && CompiledModelCurrent) OpenDebugWindow(MainBlock, ChkUnitsMode);
  if (solutionShown || unitsShown) {
    if (frontSub != nullptr && frontSub->isVisible()) {
      mdiArea_->setActiveSubWindow(frontSub);
      frontSub->raise();
    }
    if (front != nullptr && front->IsVisible) ActiveChildWindow = front;
  }
  CheckHideWindow();
  CheckShowWindow(frontWindow);
  if (equations) equations->RestartUndo();
}

void TZOV_D::MinMax1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  TGForm* frontWindow = ActiveChildWindow;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  ResetRunState();
  TEquationForm* equations = EquationForm();
  TSolutionForm* solution = SolutionForm();
  KeepUnedited unedited(equations);
  {
    // Held through the dialog and the run: a command arriving meanwhile is refused.
    CommandGuard command;
    StartAnalysisCommand();
    SolutionFailed = false;
    CompileOnly = false;
    // A refused Min/Max leaves the solution on view and its Integral tables,
    // which its compile builds anew, as they were.
    const HeldSolution held;
    TTableCopies integralTables(TableKindIntegral);
    integralTables.Make();
    MinMaxMode = true;
    const Boolean heldRunning = MinMaxRunning;
    MinMaxRunning = true;
    // The solve road sees the request: the degrees-of-freedom check, the
    // dialog and the run.
    CompileModel(false, true);
    MinMaxRunning = heldRunning;
    DiagramAnimating = false;
    if (MinMaxRefused) {
      held.Restore();
      integralTables.Restore();
      SyncTableWindows(TableKindIntegral, false);
    } else if (ModelSolved) {
      FrontEndHost().SetSolutionCaption("Solution");
      if (equations) equations->RestartUndo();
      if (ErrorNo == 0) AutoUpdateGuesses();
      TDiagramForm::NoteSolved();
      // A calculate button's Min/Max shows its outputs in the diagram.
      if (qobject_cast<TDiagramForm*>(frontWindow) != nullptr) ShowChildOnTop(frontWindow);
      else if (solution != nullptr && VarinSolution() && !FromDiagram) ShowChildOnTop(solution);
      CheckShowWindow(nullptr);
      CheckHideWindow();
    } else {
      FrontEndHost().SetSolutionCaption(GetMessageText(LastIterationValuesMessage));
    }
  }
  CalculationInProgress = false;
}

void TZOV_D::MinMaxTable1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  TGForm* frontWindow = ActiveChildWindow;
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || store->Tables.empty()) {
    // A caller nobody watches sees the failure too.
    SetError(304, {"Parametric"});
    ShowAlert(GetMessageText(304), 0, false);
    return;
  }
  ResetRunState();
  TEquationForm* equations = EquationForm();
  KeepUnedited unedited(equations);
  {
    CommandGuard command;
    StartAnalysisCommand();
    MinMaxMode = true;
    const Boolean heldRunning = MinMaxRunning;
    MinMaxRunning = true;
    CompileOnly = true;
    CompileModel(false, false);
    CompileOnly = false;
    // The run range the current table keeps; its first run decides which
    // columns are inputs.
    if (MultipleTableRec* t = store->Table(store->MultipleTableID))
      ChooseRunRange(t->NR, t->FirstR, t->LastR < 1 ? t->NR : t->LastR, RunRangeFirst, RunRangeLast);
    if (ErrorNo == 0 && MainBlock && CheckDegreesOfFreedom(true)) {
      TMinMaxDlg dlg(this, true);
      if (ModalDialogs().Execute(dlg) == QDialog::Accepted) {
        ClearUncertaintyPos(true);
        TableStopOnError = MinMaxSettings.StopIfError;
        MinMaxMode = true;
        SolveParametricTable();
        SyncTableWindows(TableKindParametric, ErrorNo <= 0);
        MarkTablesChanged();
        FrontEndHost().ReloadTableLinkedCurves();
        // Unlike Solve Table there is no box to ask for it: always checked.
        if (ErrorNo <= 0) ReportTableUnitCheck();
      }
    }
    MinMaxRunning = heldRunning;
    MinMaxMode = false;
    CheckHideWindow();
    CheckShowWindow(frontWindow);
    if (equations) equations->RestartUndo();
  }
  CalculationInProgress = false;
}

void TZOV_D::UncertaintyPropagation1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  ResetRunState();
  TEquationForm* equations = EquationForm();
  KeepUnedited unedited(equations);
  int result = mrCancel;
  {
    // Held through the dialog: a request arriving while it is open is refused.
    CommandGuard command;
    const HeldSolution held;
    StartAnalysisCommand();
    if (!CompileForUncertaintyChoice()) {
      CalculationInProgress = false;
      return;
    }
    if (equations) equations->RestartUndo();
    TUncert dlg(this);
    result = ModalDialogs().Execute(dlg);
    if (result != mrOK && ErrorNo <= 0) {
      // Cancel (or Escape) closes the dialog and changes nothing.
      held.Restore();
      CalculationInProgress = false;
      return;
    }
    if (result == mrOK) RecordMacroLine(UncertaintyMacroLine());
    if (ErrorNo == 0) {
      if (!ExportList.empty()) FrontEndHost().DoExportDirectives(ExportList);
      if (!CopyToLookupList.empty()) FrontEndHost().DoCopyToLookupDirectives(CopyToLookupList);
      FrontEndHost().UpdateArraysTables(!FrontEndHost().DiagramHasInputOrOutput());
    } else {
      FrontEndHost().HideArraysTable();
    }
    // The study leaves the model at its solution.
    if (result == mrOK && ErrorNo <= 0 && DoingUncertainty) {
      ModelSolved = true;
      FrontEndHost().SetSolutionCaption("Solution");
      if (TSolutionForm* solution = SolutionForm()) ShowChildOnTop(solution);
    }
  }
  CalculationInProgress = false;
  CheckShowWindow(nullptr);
  CheckHideWindow();
  AutoUpdateGuesses();
}

void TZOV_D::UncertaintyPropagationTable1Click() {
  ClearErrorState();
  if (RefuseWhenBusy()) return;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  // Reached by its key while no Parametric table exists: nothing to do.
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || store->Tables.empty()) return;
  ResetRunState();
  if (auto* form = ExistingTableForm(TableKindParametric))
    if (!RegisterEdit(*store, form->Model()->Edit)) return;
  TEquationForm* equations = EquationForm();
  TGForm* frontWindow = ActiveChildWindow;
  KeepUnedited unedited(equations);
  int result = mrCancel;
  {
    CommandGuard command;
    StartAnalysisCommand();
    UncertaintyTableActive = true;
    CompileOnly = true;
    CompileModel(false, false);
    CompileOnly = false;
    if (ErrorNo == 0) {
      ClearUncertaintyPos(true);
      TUncert dlg(this, true);
      result = ModalDialogs().Execute(dlg);
    }
    if (ErrorNo <= 0 && result == mrOK) SolveParametricTable();
    UncertaintyTableActive = false;
    WidenUncertaintyColumns();
    SyncTableWindows(TableKindParametric, ErrorNo <= 0 && result == mrOK);
    // Only a study that ran changed the table; Cancel leaves the document unchanged.
    if (result == mrOK) MarkTablesChanged();
    FrontEndHost().ReloadTableLinkedCurves();
  }
  CalculationInProgress = false;
  CheckHideWindow();
  CheckShowWindow(frontWindow);
  if (equations) equations->RestartUndo();
}

Boolean TZOV_D::SolveTableFromButton(Integer mode) {
  ClearErrorState();
  if (RefuseWhenBusy()) return false;
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || store->Tables.empty()) return false;
  if (auto* form = ExistingTableForm(TableKindParametric))
    if (!RegisterEdit(*store, form->Model()->Edit)) return false;
  if (!TakeDiagramInputs()) return false;
  ResetRunState();
  FrontEndHost().CloseFormattedEquations();
  TEquationForm* equations = EquationForm();
  KeepUnedited unedited(equations);
  MultipleTableRec* t = store->Table(store->MultipleTableID);
  if (!t) return false;
  {
    CommandGuard command;
    StartAnalysisCommand();
    // The table's run range, its run variables overriding it; their values
    // come from the model as it stands.
    Integer first = 1, last = t->NR;
    ChooseRunRange(t->NR, t->FirstR, t->LastR < 1 ? t->NR : t->LastR, first, last);
    if (t->FirstRunVarNo > 0 || t->LastRunVarNo > 0) {
      CompileModelForTable();
      Boolean go = ErrorNo <= 0;
      go = go && (t->FirstRunVarNo <= 0 || RunOfVariable(t->FirstRunVarNo, 1, t->NR, 1, first));
      if (last < first) last = first;
      go = go && (t->LastRunVarNo <= 0 || RunOfVariable(t->LastRunVarNo, first, t->NR, t->NR, last));
      // No to the question, or a model that does not compile, stops the button.
      if (!go) {
        CalculationInProgress = false;
        if (equations) equations->RestartUndo();
        return false;
      }
      t->FirstR = first;
      t->LastR = last;
    }
    RunRangeFirst = first;
    RunRangeLast = last;
    // A button's table run takes the Diagram's inputs; the dialog's option stays the person's.
    const ScopedValue<Boolean> fromDiagram(DiagramCalculation, true);
    SelectedTableCount = 0;
    if (mode == static_cast<Integer>(CalcTableMode::Plain)) {
      SolveChosenTables({store->MultipleTableID}, [](const std::string& line) { RecordMacroLine(line); });
    } else if (mode == static_cast<Integer>(CalcTableMode::MinMax)) {
      MinMaxMode = true;
      const Boolean heldRunning = MinMaxRunning;
      MinMaxRunning = true;
      CompileOnly = true;
      CompileModel(false, false);
      CompileOnly = false;
      if (ErrorNo == 0 && MainBlock && CheckDegreesOfFreedom(true)) {
        ClearUncertaintyPos(true);
        TableStopOnError = MinMaxSettings.StopIfError;
        MinMaxMode = true;
        SolveParametricTable();
      }
      MinMaxRunning = heldRunning;
      MinMaxMode = false;
    } else {
      UncertaintyTableActive = true;
      CompileOnly = true;
      CompileModel(false, false);
      CompileOnly = false;
      if (ErrorNo == 0) {
        ClearUncertaintyPos(true);
        SolveParametricTable();
      }
      UncertaintyTableActive = false;
      WidenUncertaintyColumns();
    }
    SyncTableWindows(TableKindParametric, ErrorNo <= 0);
    MarkTablesChanged();
    FrontEndHost().ReloadTableLinkedCurves();
  }
  CalculationInProgress = false;
  if (equations) equations->RestartUndo();
  return WindowTable[TableKindToWindowType(TableKindParametric)] != nullptr || TableStores[TableKindParametric];
}

void TZOV_D::CheckFormat1Click() {
  if (RefuseWhenBusy()) return;
  // A refused diagram input stops the command; the user corrects it first.
  if (!TakeDiagramInputs()) return;
  DiagramAnimating = false;
  {
    CommandGuard command;
    ReleaseDebugWindow();
    ResetRunState();
    SaveCommentOffsets();
    TEquationForm* equations = EquationForm();
    if (equations) equations->HideSolution();
    FrontEndHost().CloseFormattedEquations();
    ActiveChildWindow = nullptr;
    ClearCompiledModel(1);
    if (equations && equations->Editor) {
      TOwnerDrawMemo* editor = equations->Editor;
      editor->SuspendUpdates(true);
      const Integer start = editor->SelStart();
      const Integer length = editor->SelLength();
      editor->SetSelection(0, Integer(editor->PlainText().size()));
      editor->SetLineSpacing(0);
      editor->SetSelection(start, length);
      editor->SuspendUpdates(false);
    }
    StartWarnings();
    CompileOnly = true;
    CompileModel(true, false);
    CompileOnly = false;
  }
  CalculationInProgress = false;
}

void TZOV_D::UpdateGuesses1Click() {
  if (RefuseWhenBusy()) return;
  if (Ui().PersonCanAnswer() && AskBeforeDestroying(GetMessageText(241), YesNoInformation, false) != mrYes)
    return;
  UpdateGuesses(-1);
  // The guesses are saved with the document: Exit asks about them.
  MarkChanged();
  RecordMacroLine("UpdateGuesses");
}

void TZOV_D::ResetGuesses1Click() {
  if (RefuseWhenBusy()) return;
  if (!Ui().PersonCanAnswer()) {
    if (ResetGuesses(0)) MarkChanged();
    return;
  }
  ErrorArgs[1] = "guess values";
  if (AskBeforeDestroying(GetMessageText(242), YesNoInformation, false) != mrYes) return;
  // Like Update Guesses: the guesses are saved with the document.
  if (ResetGuesses(0)) MarkChanged();
  RecordMacroLine("ResetGuesses");
}

void TZOV_D::ResetLimits1Click() {
  if (RefuseWhenBusy()) return;
  if (Ui().PersonCanAnswer()) {
    ErrorArgs[1] = "limits";
    if (AskBeforeDestroying(GetMessageText(242), YesNoInformation, false) != mrYes) return;
  }
  if (ResetLimits(0)) MarkChanged();
}

void TZOV_D::CheckUnitsClick() {
  if (RefuseWhenBusy()) return;
  ClearErrorState();
  const Boolean solved = ModelSolved;
  const Boolean compiled = CompiledModelCurrent;
  CompiledModelCurrent = false;
  CompileOnly = true;
  // The check keeps the call counts of the last solve.
  for (BlockRec* b : BlockList)
    if (b) b->HoldNCalls = b->NCalls;
  if (!solved) CompileIfChanged(true);
  for (BlockRec* b : BlockList)
    if (b) b->NCalls = b->HoldNCalls;
  if (TEquationForm* equations = EquationForm(); equations != nullptr) equations->RestartUndo();
  CompileOnly = false;
  CalculationInProgress = false;
  ModelSolved = solved;
  CompiledModelCurrent = compiled;
  if (ErrorNo != 0) return;
  OpenDebugWindow(MainBlock, ChkUnitsMode);
}

void TZOV_D::UnitConversionInfo1Click() { ShowUnitConversionInfo(this); }

// ---- Options: variable information, defaults, constants --------------------------------

void TZOV_D::VariableInformation1Click() { OpenVariableInformation(false); }

void TZOV_D::OpenVariableInformation(Boolean fromEquations) {
  if (RefuseWhenBusy()) return;
  VarInfoFromEquations = fromEquations;
  VarInfoUnitsMode = false;
  const Boolean solutionAvailable = ModelSolved;
  ClearErrorState();
  TEquationForm* equations = EquationForm();
  KeepUnedited unedited(equations);
  {
    CommandGuard command;
    if (!ModelSolved) {
      // A compile for the dialog keeps the values on view.
      const HeldValues held;
      CompileIfChanged(true);
      held.Restore();
    }
  }
  CalculationInProgress = false;
  if (!(ErrorNo == 0 && ((MainBlock && MainBlock->NVars > 0) || BlockList.size() > 1))) return;
  ModelSolved = solutionAvailable;
  Integer caret = -1;
  std::string selected;
  if (equations && equations->Editor) {
    caret = equations->Editor->SelStart();
    if (fromEquations) {
      const Integer length = equations->Editor->SelLength();
      if (length > 0 && length < 100)
        selected = TrimText(equations->Editor->PlainText().substr(static_cast<std::size_t>(caret),
                                                                    static_cast<std::size_t>(length)));
    }
  }
  TVarInfoDlg dialog(this, caret, selected);
  if (ModalDialogs().Execute(dialog) == QDialog::Accepted) {
    for (Integer windowNo : {2, 3, 14})
      if (WindowTable[windowNo] != nullptr) WindowTable[windowNo]->Hide();
    if (equations && equations->Editor) equations->Editor->viewport()->update();
    MarkChanged();
  }
  if (WindowTable[11] != nullptr) WindowTable[11]->Hide();
  if (equations) equations->RestartUndo();
}

void TZOV_D::DefaultInfo1Click() {
  if (RefuseWhenBusy()) return;
  TDVarInfoDlg dialog(this);
  if (ModalDialogs().Execute(dialog) == QDialog::Accepted) {
    if (TSolutionForm* solution = SolutionForm(); solution && solution->isVisible()) solution->update();
    MarkChanged();
  }
}

void TZOV_D::FunctionInfo1Click() {
  if (RefuseWhenBusy()) return;
  TFuncInfoDlg& dialog = FuncInfoDlg(this);
  dialog.FormActivate();
  const int result = ModalDialogs().Execute(dialog);
  dialog.FormDeactivate();
  if (result != QDialog::Accepted) return;
  // The example went to the clipboard: pasting it keeps the editor's undo.
  if (TEquationForm* equations = EquationForm();
      !dialog.Example->text().isEmpty() && equations && equations->Editor && !equations->Editor->isReadOnly()) {
    equations->Editor->setFocus();
    equations->Paste2Click();
  }
}

void TZOV_D::Constants1Click() {
  if (RefuseWhenBusy()) return;
  const Boolean editable = !RunningDistributable && !UserConfigFolder().empty();
  TConstantDlg dialog(this, editable);
  if (ModalDialogs().Execute(dialog) != QDialog::Accepted || dialog.PastedName.empty()) return;
  if (TEquationForm* equations = EquationForm(); equations && equations->Editor && !equations->Editor->isReadOnly())
    equations->Editor->ReplaceSelection(dialog.PastedName);
}
