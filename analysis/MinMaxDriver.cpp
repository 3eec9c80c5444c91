/*
 * Runs one optimisation on the main block. RunMinMax solves the model once, turns the independent
 * variables into known inputs, partitions the remaining equations again and lets TMinMaxRun
 * search. The run reaches variables, solver and progress window through TMainBlockMinMaxModel,
 * which looks each variable up by its number in MinMaxSettings on every call and falls back to a
 * default when it is missing. FinishMinMaxRun then puts the in-use codes back and decides whether
 * the model counts as solved. The codes must be saved before the conversion, and the globals for
 * the busy state are restored last.
 */
#include "analysis/MinMaxDriver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "analysis/MinMaxRun.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "frontend/CompilePass.h"
#include "solver/Blocking.h"
#include "solver/Progress.h"
#include "solver/ResidualCheck.h"
#include "solver/SolveDriver.h"
#include "solver/SolvePasses.h"
#include "solver/SolverState.h"

namespace {

VariableHndl MainVar(Integer varNo) { return BlockVariableAt(MainBlock, varNo); }

// Positions count from 1. A position outside the list gives nullptr, and so the callers test the
// result before using it.
VariableHndl Indep(Integer i) {
  if (i < 1 || i > MinMaxIndependentListSize) return nullptr;
  return MainVar(MinMaxSettings.IndepVars[i]);
}

// The linked variable's value, when the link names an existing variable.
void Refresh(Extended& target, SmallInt link) {
  // A link of zero or less means that the bound or guess is a plain number and stays as it is.
  if (link <= 0) return;
  if (VariableHndl source = MainVar(link)) target = source->Value;
}

// How the independent variables stood before the run made them inputs.
std::vector<SmallInt> SaveIndependentsInUse() {
  std::vector<SmallInt> saved;
  const Integer n = std::min<Integer>(MinMaxSettings.IndepCount, MinMaxIndependentListSize);
  for (Integer i = 1; i <= n; ++i) {
    VariableHndl v = Indep(i);
    // A missing variable still gets an entry, because FinishMinMaxRun matches the codes to the
    // variables by position.
    saved.push_back(v ? v->InUse : 0);
  }
  return saved;
}

// A point at infinity (a search without bounds runs off) is no optimum,
// whatever the method reports.
bool FiniteValue(Extended v) { return std::isfinite(v) && std::fabs(v) < NotSetValue; }

// Looks at the objective first, then at the independent variables, and reports just the first
// value that is not finite.
void RefuseNonFiniteOptimum() {
  std::vector<Integer> varNos{MinMaxSettings.ObjectiveVar};
  const Integer n = std::min<Integer>(MinMaxSettings.IndepCount, MinMaxIndependentListSize);
  for (Integer i = 1; i <= n; ++i) varNos.push_back(MinMaxSettings.IndepVars[i]);
  for (Integer varNo : varNos) {
    VariableHndl v = MainVar(varNo);
    if (!v || FiniteValue(v->Value)) continue;
    // A value the search never computed is no number to show ("9.99E+3998").
    const std::string at = std::isfinite(v->Value) && std::fabs(v->Value) >= NotSetValue * 0.5L
                               ? " has no value"
                               : " = " + TrimText(FormatMinMaxLogNumber(v->Value));
    ErrorText = "The min/max search found no finite optimum: " + v->Name.str() + at +
                ".  Set finite bounds for the independent variables.";
    SetError(ExplainedError);
    return;
  }
}

}  // namespace

// ---- the model of a run ----------------------------------------------------------

Integer TMainBlockMinMaxModel::IndepCount() const {
  // Clamped so that a loop up to this count stays within the list of independent variables.
  return std::clamp<Integer>(MinMaxSettings.IndepCount, 0, MinMaxIndependentListSize);
}
Extended TMainBlockMinMaxModel::IndepValue(Integer i) const {
  VariableHndl v = Indep(i);
  return v ? v->Value : NotSetValue;
}
void TMainBlockMinMaxModel::SetIndepValue(Integer i, Extended value) {
  if (VariableHndl v = Indep(i)) v->Value = value;
}
Extended TMainBlockMinMaxModel::IndepLower(Integer i) const {
  VariableHndl v = Indep(i);
  return v ? v->Lower : DefaultLowerBound;
}
Extended TMainBlockMinMaxModel::IndepUpper(Integer i) const {
  VariableHndl v = Indep(i);
  return v ? v->Upper : DefaultUpperBound;
}
Extended TMainBlockMinMaxModel::IndepGuess(Integer i) const {
  VariableHndl v = Indep(i);
  return v ? v->Guess : 1;
}
void TMainBlockMinMaxModel::RefreshIndepGuess(Integer i) {
  // A guess or bound may be linked to another variable whose value has changed since; the three
  // refresh methods copy it over anew.
  if (VariableHndl v = Indep(i)) Refresh(v->Guess, v->GuessVarNo);
}
void TMainBlockMinMaxModel::RefreshIndepUpper(Integer i) {
  if (VariableHndl v = Indep(i)) Refresh(v->Upper, v->UpperVarNo);
}
void TMainBlockMinMaxModel::RefreshIndepLower(Integer i) {
  if (VariableHndl v = Indep(i)) Refresh(v->Lower, v->LowerVarNo);
}
std::string TMainBlockMinMaxModel::IndepName(Integer i) const {
  VariableHndl v = Indep(i);
  return v ? v->Name.str() : std::string();
}

std::string TMainBlockMinMaxModel::ObjectiveName() const {
  VariableHndl v = MainVar(MinMaxSettings.ObjectiveVar);
  return v ? v->Name.str() : std::string();
}
Extended TMainBlockMinMaxModel::ObjectiveValue() const {
  VariableHndl v = MainVar(MinMaxSettings.ObjectiveVar);
  return v ? v->Value : NotSetValue;
}
void TMainBlockMinMaxModel::SetObjectiveValue(Extended value) {
  if (VariableHndl v = MainVar(MinMaxSettings.ObjectiveVar)) v->Value = value;
}
bool TMainBlockMinMaxModel::HasUnknowns() const { return MainBlock && MainBlock->NVarRefNo > 0; }

// The residuals are checked only after a solve without error, so the solver's own error remains
// the one reported.
void TMainBlockMinMaxModel::Solve() {
  CurrentBlock = MainBlock;
  SolveWithIntegrals();
  if (ErrorNo <= 0) CheckResiduals(true);
}

bool TMainBlockMinMaxModel::ResidualExceeded() const {
  if (!MainBlock) return true;
  // The negated comparison makes a residual that is not a number count as exceeded.
  return !(std::fabs(MainBlock->MaxRes) <= ActiveStopCriteria.ResidTol);
}

void TMainBlockMinMaxModel::ResetIterationCounter() {
  if (MainBlock) MainBlock->Iteration = 1;
}

void TMainBlockMinMaxModel::ClearWarningsAfter(Integer mark) { WarningsList().ClearWarningsAfter(mark); }

// There may be no progress window at all, for instance when a run was started without one; the
// calls below then do nothing.
bool TMainBlockMinMaxModel::ProgressExists() const { return ProgressDlg != nullptr; }
void TMainBlockMinMaxModel::ProgressForceDraw() {
  if (ProgressDlg) ProgressDlg->ForceDraw();
}
void TMainBlockMinMaxModel::ProgressDraw() {
  if (ProgressDlg) ProgressDlg->Draw();
}
void TMainBlockMinMaxModel::ProgressSetShow(bool show) {
  if (ProgressDlg) ProgressDlg->ShowIt = show;
}
void TMainBlockMinMaxModel::ProgressHide() {
  if (ProgressDlg) ProgressDlg->Hide();
}
void TMainBlockMinMaxModel::ProgressFocus() {
  if (ProgressDlg && ProgressDlg->IsVisible()) ProgressDlg->View().Show();
}
void TMainBlockMinMaxModel::ProgressSetBarMaximum(Integer maximum) {
  if (ProgressDlg) ProgressDlg->BarMaximum = maximum;
}
void TMainBlockMinMaxModel::ProgressSetBarPosition(Integer position) {
  if (ProgressDlg) ProgressDlg->BarPosition = position;
}
Integer TMainBlockMinMaxModel::ProgressBarPosition() const { return ProgressDlg ? ProgressDlg->BarPosition : 0; }

void TMainBlockMinMaxModel::SetCursor(MinMaxCursor cursor) {
  switch (cursor) {
    case MinMaxCursor::Arrow: Ui().SetScreenCursor(ScreenCursor::Default); break;
    case MinMaxCursor::Hourglass: Ui().SetScreenCursor(ScreenCursor::Hourglass); break;
    case MinMaxCursor::ArrowHourglass: Ui().SetScreenCursor(ScreenCursor::ProgramHourglass); break;
  }
}

// ---- the driver ------------------------------------------------------------------------

void RunMinMax() {
  BlockRec* main = MainBlock;
  if (!main) return;
  // A command without independent variables (a macro line names none) has
  // nothing to vary.
  if (MinMaxSettings.IndepCount < 1) {
    SetError(DegreesTooFewMessage, {std::to_string(MinMaxSettings.IndepCount)});
    return;
  }
  // The previous states are kept and put back at the end instead of being cleared, since the
  // caller may already be calculating. The returns above come before any flag is changed and need
  // no clean-up.
  const Boolean heldBusy = CalculationInProgress;
  const Boolean heldRunning = MinMaxRunning;
  CalculationInProgress = true;
  MinMaxRunning = true;
  CurrentBlock = main;
  if (MinMaxSettings.LogMode != 0 && TableRunNo > 0) WriteMinMaxLogRunLine(TableRunNo);

  TMainBlockMinMaxModel model;
  TMinMaxRun run(model);
  run.N = model.IndepCount();
  run.Prepare();

  // Within a table run the progress window is left to the caller: it is neither opened nor
  // released here.
  const Boolean tableRun = TableRunNo > 0;
  if (!tableRun) {
    CalcStartTick = GetTickCount();
    ReleaseProgressWindow();
    OpenProgressWindow(!(MacroDisplayOff || HideWindows || DiagramAnimation));
    if (ProgressDlg) ProgressDlg->ShowIt = false;
  }

  // One pass first; then the independent variables are inputs and the rest
  // is partitioned once for the whole run.
  const std::vector<SmallInt> savedInUse = SaveIndependentsInUse();
  // This pass needs the independent variables as they stood, so it comes before their codes are
  // changed.
  SolveEquationsPass(true);
  if (ErrorNo <= 0) {
    for (Integer i = 1; i <= run.N; ++i) {
      VariableHndl v = Indep(i);
      if (!v) continue;
      // The reference is taken back while the old code still stands; after the next line it could
      // no longer be told that the variable was in use.
      if (v->InUse > 0) RemoveVarRef(MinMaxSettings.IndepVars[i]);
      v->InUse = InUseKnown;
    }
    CurrentBlock = main;
    // The old partition counted the independent variables as unknowns, so it is discarded before
    // the equations are blocked again.
    main->Blocks = 0;
    main->FirstBlock = 0;
    BlockEquations(nullptr);
  }
  // The number of warnings present before the search, so that later ones can be told apart from
  // them.
  MinMaxWarningMark = static_cast<Integer>(WarningsList().Lines.size());

  // After an error the search is skipped, but the run still goes through the common end below,
  // which restores the codes and flags.
  if (ErrorNo <= 0) run.RunAttempts();

  // A stopped run counts as aborted and does not wait at the finished progress window.
  if (run.StopFlag) AbortFlag = true;
  if (!AbortFlag && ErrorNo <= 0 && !tableRun && ProgressDlg) {
    // The sound is a hint that the residuals at the end are above the tolerance or not a number.
    if (!(std::fabs(main->MaxRes) <= ActiveStopCriteria.ResidTol)) PlaySoundNo(ActiveFormatInfo.Sounds[2]);
    ProgressDlg->ShowIt = true;
    ProgressDlg->AllDone = true;
    ProgressDlg->Draw();
    ProgressDlg->WaitEvent();
  }
  if (!tableRun) ReleaseProgressWindow();
  FinishMinMaxRun(run, savedInUse);
  MinMaxRunning = heldRunning;
  CalculationInProgress = heldBusy;
}

void FinishMinMaxRun(TMinMaxRun& run, const std::vector<SmallInt>& savedInUse) {
  if (MinMaxSettings.LogMode != 0 && MinMaxLogIsOpen()) {
    // In a table run the log stays open until the final row: for runs 1 to 10 done backwards that
    // is run 1. A single run closes it at once.
    const Integer lastRun = RunRangeBackwards ? RunRangeFirst : RunRangeLast;
    if (TableRunNo < 1 || TableRunNo == lastRun) CloseMinMaxLog();
  }
  for (BlockRec* block : BlockList)
    if (block) FreeSparseMatrix(block);
  CurrentBlock = MainBlock;
  // Entry k belongs to independent variable k + 1, so the list in MinMaxSettings must be the same
  // as when the codes were saved.
  for (std::size_t k = 0; k < savedInUse.size(); ++k)
    if (VariableHndl v = Indep(static_cast<Integer>(k) + 1)) v->InUse = savedInUse[k];
  ModelSolved = false;
  // May set an error itself and therefore has to come before the test that follows.
  if (ErrorNo <= 0) RefuseNonFiniteOptimum();
  if (ErrorNo > 0) {
    ValuesComputed = true;
  } else if (MinMaxSettings.Method == 3 && run.N > 1) {
    // This method reports through its own end code. Elsewhere the run counts as solved when it
    // kept within the permitted number of calls, so one that ran over leaves ModelSolved false
    // without an error.
    ModelSolved = run.GeneticEndCode == 0;
  } else {
    ModelSolved = MinMaxSettings.CallCount <= MinMaxSettings.MaxCalls;
  }
  // Set after a failed run too: it says that the run is over, not that it succeeded.
  MinMaxDone = true;
}
