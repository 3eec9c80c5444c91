/*
 * Carries the uncertainties of measured variables into the calculated ones by solving the model
 * again with each measured variable moved half its uncertainty up, then down. RunUncertaintyStudy
 * does this for the model and compiles it first; UncertaintyForRun does it for one table run, and
 * needs the nominal solution in the variables and the columns laid out by PrepareUncertaintyTable.
 * Both park the base solution in HoldValue and put it back once the perturbed solves are done.
 * ErrorNo is the common stop signal: a pending error keeps further solves and the storing of
 * results from happening.
 */
#include "analysis/UncertaintyStudy.h"

#include <cmath>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "analysis/TableSolve.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "frontend/CompileDriver.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/EvalFunctions.h"
#include "solver/Progress.h"
#include "solver/SolveDriver.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

constexpr int OkWarning = 4;

// Variable numbers count from 1. The result can be null, so callers that loop over stored lists
// test it before use.
VariableHndl MainVar(Integer varNo) { return BlockVariableAt(MainBlock, varNo); }

// Places the pending error at the last equation the current block worked on. Without a block or
// such an equation the position is given as zeros.
void ReportSolveError() {
  EquationRecHndl last = CurrentBlock ? CurrentBlock->LastEqnHndl : nullptr;
  CompileEnv().ReportError(ErrorNo, last ? last->SelBeg : 0, last ? last->SelEnd : 0, last ? last->LineNo : 0);
}

// One complete model-mode solve. An error still pending from an earlier solve makes it return at
// once and leave the values as they are, so a sequence of calls reports only the first failure.
void SolveForUncertainty() {
  if (ErrorNo > 0) return;
  // Run 0 marks a solve that belongs to no table row.
  TableRunNo = 0;
  CurrentBlock = MainBlock;
  SolveWithIntegrals();
  if (ErrorNo > 0) ReportSolveError();
}

// Moves the guesses of the study's variables to their present values, so the next perturbed solve
// starts close to a known solution instead of at the guesses given for the base case.
void SetGuessesToValues() {
  const UncertaintySettingsRec& s = UncertaintySettings;
  for (Integer i = 1; i <= s.NCalculated; ++i)
    if (VariableHndl v = MainVar(s.CalculatedVarNos[i])) v->Guess = v->Value;
  for (Integer k = 1; k <= s.NMeasured; ++k)
    if (VariableHndl v = MainVar(s.MeasuredVarNos[k])) v->Guess = v->Value;
}

// The uncertainty column of a variable in the current Parametric table.
TDataLink* UncertaintyColumn(Integer varNo) {
  TTableStore* s = TableStores[TableKindParametric];
  // Columns outside the study have an empty UncertData, because PrepareUncertaintyTable clears
  // every column before it fills the chosen ones. The empty test therefore also tells whether a
  // variable takes part.
  for (TDataLink* link = s ? s->FirstDataLink : nullptr; link; link = link->Next)
    if (link->VarNo == varNo && !link->UncertData.empty()) return link;
  return nullptr;
}

// Runs count from 1 and the vector from 0, so run 3 goes to element 2. A variable without an
// uncertainty column, or a run outside it, is passed over silently.
void StoreRunUncertainty(Integer varNo, Integer run, Extended u) {
  TDataLink* link = UncertaintyColumn(varNo);
  if (link && run >= 1 && std::size_t(run) <= link->UncertData.size()) link->UncertData[run - 1] = u;
}

// x0 moved by delta and put inside the bounds; false with 579 when it had to move.
Boolean PerturbWithinBounds(Integer varNo, VariableRec& x, Extended x0, Extended delta) {
  // Table mode is stricter than the model study: a step cut short by a bound ends the run with an
  // error, while RunUncertaintyStudy goes on with the shortened step.
  Boolean clamped = false;
  x.Value = x0 + delta;
  ClampToBounds(varNo, x.Value, clamped);
  if (!clamped) return true;
  SetError(BandCrossesBound, {x.Name.str()});
  return false;
}

// The absolute uncertainty of measured position k in the run: its own, a
// table cell entered in the run, or the value of the variable named for it.
Boolean RunMeasuredUncertainty(Integer k, Integer run, Extended x0, Extended& u) {
  const UncertaintySettingsRec& s = UncertaintySettings;
  VariableHndl x = MainVar(s.MeasuredVarNos[k]);
  const Integer from = s.UncertaintyFromVar[k];
  // A number outside 1..NVars means that no variable is named, so the variable's own uncertainty
  // is used.
  if (from < 1 || from > MainBlock->NVars) {
    u = x->Extras().Uncertainty;
  } else {
    VariableHndl v = MainVar(from);
    const Integer column = ColumnOfVariable(from);
    // A cell entered in this run goes before the variable's value, so each row can bring its own
    // uncertainty.
    if (column > 0 && RunCellEntered(run, column)) {
      u = TableStores[TableKindParametric]->GetMyCellValue(0, run, column, 0);
    } else if (v && v->InUse != 0) {
      u = v->Value;
    } else {
      SetError(UncertaintyValueMissing, {v ? v->Name.str() : std::string()});
      return false;
    }
  }
  // A relative uncertainty is a fraction of the value: 0.02 at x0 = 50 becomes 1. With a negative
  // x0 the result is negative too, which the squaring in the sum removes.
  if (x->Extras().RelativeUC) u *= x0;
  return true;
}

// A measured variable without an uncertainty of its own or a variable
// holding it: shown, its error left pending, and true.
Boolean RefusedUnspecifiedUncertainty() {
  const UncertaintySettingsRec& s = UncertaintySettings;
  for (Integer k = 1; k <= s.NMeasured; ++k) {
    VariableHndl x = MainVar(s.MeasuredVarNos[k]);
    Extended u = 0;
    // Only positions without a named variable are tested here. The value passed for x does not
    // matter, because u is thrown away and only the success of the call counts.
    if (x && s.UncertaintyFromVar[k] < 1 && !MeasuredUncertainty(k, x->Value, u)) {
      ShowAlert(ErrorText.str(), 0, true);
      return true;
    }
  }
  return false;
}

}  // namespace

Boolean MeasuredUncertainty(Integer k, Extended x0, Extended& u) {
  const UncertaintySettingsRec& s = UncertaintySettings;
  VariableHndl x = MainVar(s.MeasuredVarNos[k]);
  if (!x) return false;
  const Integer from = s.UncertaintyFromVar[k];
  if (from >= 1 && from <= MainBlock->NVars) {
    VariableHndl v = MainVar(from);
    if (!v || v->InUse == 0) {
      SetError(UncertaintyVariableUnset, {v ? v->Name.str() : std::string()});
      return false;
    }
    u = v->Value;
  } else {
    u = x->Extras().Uncertainty;
  }
  // An unspecified uncertainty would perturb by half the not-set value.
  if (u >= NotSetValue || !std::isfinite(static_cast<double>(u))) {
    SetError(UncertaintyUnspecified, {x->Name.str()});
    // Written after SetError so that the text starts with the variable's name;
    // RefusedUnspecifiedUncertainty shows exactly this text.
    ErrorText = x->Name.str() + ": " + GetMessageText(UncertaintyUnspecified);
    return false;
  }
  if (x->Extras().RelativeUC) u *= x0;
  return true;
}

void RunUncertaintyStudy() {
  const UncertaintySettingsRec& s = UncertaintySettings;
  // A solved model has its one-unknown equations settled and skipped: a
  // perturbed solution would leave their variables at the base values. The
  // study starts from a compile that leaves every equation to the solver,
  // with the study on: a variable that one equation computes from given
  // values (Y = 2*X after X = 3) would else be settled as given too.
  ClearErrorState();
  // UncertaintyRunning is put back on every way out of this function, so a new early return has to
  // restore it as well.
  const Boolean heldActive = UncertaintyRunning;
  const Boolean heldCompileOnly = CompileOnly;
  UncertaintyRunning = true;
  CompileOnly = true;
  // Cleared so that the test after the compile sees whether this compile, and not an earlier one,
  // produced a usable model.
  CompiledModelCurrent = false;
  CompileModel(false, false);
  CompileOnly = heldCompileOnly;
  BlockRec* main = MainBlock;
  if (!main || ErrorNo > 0 || !CompiledModelCurrent) {
    UncertaintyRunning = heldActive;
    return;
  }
  const Integer m = s.NMeasured, n = s.NCalculated;
  UncertaintyResultsRec& r = UncertaintyResults;
  // The results keep their own copy of both lists, so Partial[i][k] can be matched to its
  // variables without the settings.
  r.NCalculated = n;
  r.NMeasured = m;
  for (Integer i = 1; i <= n; ++i) r.CalculatedVarNos[i] = s.CalculatedVarNos[i];
  for (Integer k = 1; k <= m; ++k) {
    r.MeasuredVarNos[k] = s.MeasuredVarNos[k];
    r.UncertaintyFromVar[k] = s.UncertaintyFromVar[k];
  }
  // Reset before the solves because its state at the end decides whether one more solve is made.
  UncertaintyOfUsed = false;
  ClearErrorState();
  CurrentBlock = main;

  // The unspecified uncertainties are refused before anything is solved.
  if (RefusedUnspecifiedUncertainty()) {
    UncertaintyRunning = heldActive;
    return;
  }
  ApplyAllVariableBounds();
  if (ErrorNo <= 0) BlockEquations(main);
  CurrentBlock = main;
  if (ErrorNo > 0) {
    ReportSolveError();
    UncertaintyRunning = heldActive;
    return;
  }
  SolveForUncertainty();
  if (ErrorNo > 0) {
    UncertaintyRunning = heldActive;
    return;
  }
  // The base solution is set aside here; the perturbed solves below overwrite the values.
  for (Integer k = 1; k <= main->NVars; ++k)
    if (VariableHndl v = MainVar(k)) v->HoldValue = v->Value;

  // Sized one larger because the lists count from 1. A skipped measured variable keeps used[k] = 0
  // and adds nothing to the sum.
  std::vector<Extended> used(m + 1, 0), yp(n + 1, 0);
  for (Integer k = 1; k <= m; ++k) {
    VariableHndl x = MainVar(s.MeasuredVarNos[k]);
    if (!x) continue;
    SetGuessesToValues();
    const Extended x0 = x->Value;
    Extended u = 0;
    if (!MeasuredUncertainty(k, x0, u)) {
      ShowAlert(GetMessageText(ErrorNo), OkWarning, true);
      continue;
    }
    Boolean clamped = false;
    // Half up and half down puts the two solutions one uncertainty apart. For y = x*x at x0 = 10
    // with u = 0.4, x takes 10.2 and 9.8, y gives 104.04 and 96.04, and the derivative is 8 / 0.4
    // = 20.
    x->Value = x0 + u / 2;
    ClampToBounds(s.MeasuredVarNos[k], x->Value, clamped);
    // The value after clamping is kept, since the quotient must divide by the distance really
    // moved. With an upper bound of 10.1 in the example above, the divisor is 10.1 - 9.8 = 0.3.
    const Extended xp = x->Value;
    SolveForUncertainty();
    for (Integer i = 1; i <= n; ++i)
      if (VariableHndl y = MainVar(s.CalculatedVarNos[i])) yp[i] = y->Value;
    x->Value = x0 - u / 2;
    ClampToBounds(s.MeasuredVarNos[k], x->Value, clamped);
    const Extended xm = x->Value;
    SolveForUncertainty();
    // Back to the base value before the next measured variable is moved, so that one variable at a
    // time is perturbed.
    x->Value = x0;
    for (Integer i = 1; i <= n; ++i) {
      VariableHndl y = MainVar(s.CalculatedVarNos[i]);
      const Extended ym = y ? y->Value : 0;
      // The bounds left no room to move, so there is no slope to compute and the division would be
      // by zero. The derivative counts as 0, and the test on i shows the warning once per measured
      // variable.
      if (xp == xm) {
        r.Partial[i][k] = 0;
        if (i == 1) {
          ErrorArgs[1] = x->Name.str();
          ErrorArgs[2] = FormatNumber(x->DisplayF, x0);
          ShowAlert(GetMessageText(BoundConstrainedWarning), OkWarning, true);
        }
      } else {
        r.Partial[i][k] = (yp[i] - ym) / (xp - xm);
      }
    }
    used[k] = u;
  }
  if (ErrorNo <= 0) {
    for (Integer i = 1; i <= n; ++i) {
      VariableHndl y = MainVar(s.CalculatedVarNos[i]);
      if (!y) continue;
      Extended sum = 0;
      // Root of the sum of squares: contributions of 3 and 4 give an uncertainty of 5, not 7.
      for (Integer k = 1; k <= m; ++k) sum += (r.Partial[i][k] * used[k]) * (r.Partial[i][k] * used[k]);
      y->SetExtra(&VariableExtrasRec::Uncertainty, std::sqrt(sum));
      // The root is an absolute amount, so a relative mark left on the variable would make readers
      // scale it by the value.
      y->SetExtra(&VariableExtrasRec::RelativeUC, false);
    }
    DoingUncertainty = true;
  }
  // Runs after a failed study too, so the variables return to the base solution either way.
  for (Integer k = 1; k <= main->NVars; ++k)
    if (VariableHndl v = MainVar(k)) v->Value = v->HoldValue;
  // Equations that read an uncertainty need the values stored just above, so this solve has to
  // follow both the storing and the restoring.
  if (UncertaintyOfUsed) SolveForUncertainty();
  for (BlockRec* block : BlockList)
    if (block) FreeSparseMatrix(block);
  UncertaintyRunning = heldActive;
  // The study's compile restarted the clock; the time shown is the study's.
  CalcEndTick = GetTickCount();
}

void UncertaintyForRun() {
  BlockRec* main = MainBlock;
  if (!main) return;
  const UncertaintySettingsRec& s = UncertaintySettings;
  UncertaintyResultsRec& r = UncertaintyResults;
  const Integer run = TableRunNo, n = s.NCalculated, m = s.NMeasured;
  // The caller has just solved the run; these nominal values are what the end of the function
  // restores.
  for (Integer k = 1; k <= main->NVars; ++k)
    if (VariableHndl v = MainVar(k)) v->HoldValue = v->Value;
  std::vector<Extended> sum(n + 1, 0), yp(n + 1, 0);
  // The progress window names the perturbation solves while they run.
  const std::string heldCaption = ProgressDlg ? ProgressDlg->Caption : std::string();
  // Puts the caption back on every return, including the early ones after an error. It refers to
  // heldCaption, which is declared before it and so outlives it.
  struct CaptionBack {
    const std::string& text;
    ~CaptionBack() {
      if (ProgressDlg && !text.empty()) ProgressDlg->Caption = text;
    }
  } captionBack{heldCaption};
  if (ProgressDlg) ProgressDlg->Caption = "Calculating Partial Derivatives";
  for (Integer k = 1; k <= m && ErrorNo <= 0; ++k) {
    const Integer varNo = s.MeasuredVarNos[k];
    VariableHndl x = MainVar(varNo);
    if (!x) continue;
    const Extended x0 = x->Value;
    Extended h = x->Extras().Uncertainty / 2;
    if (x->Extras().RelativeUC) h *= x0;
    if (!PerturbWithinBounds(varNo, *x, x0, h)) return;
    const Extended xp = x->Value;
    CurrentBlock = main;
    SolveWithIntegrals();
    if (ErrorNo > 0) return;
    for (Integer i = 1; i <= n; ++i)
      if (VariableHndl y = MainVar(s.CalculatedVarNos[i])) yp[i] = y->Value;
    if (!PerturbWithinBounds(varNo, *x, x0, -h)) return;
    const Extended xm = x->Value;
    CurrentBlock = main;
    SolveWithIntegrals();
    if (ErrorNo > 0) return;
    for (Integer i = 1; i <= n; ++i) {
      VariableHndl y = MainVar(s.CalculatedVarNos[i]);
      // A step of zero width or a missing variable gives a zero derivative instead of a division
      // by zero.
      r.Partial[i][k] = xp == xm || !y ? 0 : (yp[i] - y->Value) / (xp - xm);
    }
    if (xp == xm) {
      ErrorArgs[1] = x->Name.str();
      ErrorArgs[2] = FormatNumber(x->DisplayF, x0);
      ShowAlert(GetMessageText(BoundConstrainedWarning), OkWarning, true);
    }
    x->Value = x0;
    Extended u = 0;
    if (!RunMeasuredUncertainty(k, run, x0, u)) return;
    for (Integer i = 1; i <= n; ++i)
      if (r.Partial[i][k] != 0) sum[i] += (r.Partial[i][k] * u) * (r.Partial[i][k] * u);
    // The column of a measured variable gets the absolute uncertainty, even where it was entered
    // as a relative one.
    StoreRunUncertainty(varNo, run, u);
  }
  if (ErrorNo > 0) return;
  for (Integer i = 1; i <= n; ++i)
    if (VariableHndl y = MainVar(s.CalculatedVarNos[i])) {
      y->SetExtra(&VariableExtrasRec::Uncertainty, std::sqrt(sum[i]));
      y->SetExtra(&VariableExtrasRec::RelativeUC, false);
      StoreRunUncertainty(s.CalculatedVarNos[i], run, y->Extras().Uncertainty);
    }
  for (Integer k = 1; k <= main->NVars; ++k)
    if (VariableHndl v = MainVar(k)) v->Value = v->HoldValue;
  if (ProgressDlg && !heldCaption.empty()) ProgressDlg->Caption = heldCaption;
  // A last solve from the restored values ends the run on the nominal solution rather than on the
  // last downward step.
  CurrentBlock = main;
  SolveWithIntegrals();
}

void PrepareUncertaintyTable(Integer first, Integer last) {
  TTableStore* store = TableStores[TableKindParametric];
  if (!store || !MainBlock) return;
  const UncertaintySettingsRec& s = UncertaintySettings;
  // As for the model: an unspecified uncertainty is refused before any run.
  if (RefusedUnspecifiedUncertainty()) return;
  // Position 0 takes the calculated variables past the test for UncertaintyPos >= 0 below, so they
  // get a column like the measured ones.
  for (Integer i = 1; i <= s.NCalculated; ++i)
    if (VariableHndl v = MainVar(s.CalculatedVarNos[i])) v->SetExtra(&VariableExtrasRec::UncertaintyPos, 0);
  const Integer rows = TableRows[TableKindParametric];
  for (TDataLink* link = store->FirstDataLink; link; link = link->Next) {
    VariableHndl v = MainVar(link->VarNo);
    link->UncertaintyPos = v ? v->Extras().UncertaintyPos : NewUncertaintyPos;
    // Drops what an earlier study left; a column that stays empty is out of this study.
    link->UncertData.clear();
    // Every run's uncertainty starts unknown, the sum row included.
    if (link->UncertaintyPos >= 0) link->UncertData.assign(link->Data.size(), NotSetValue);
  }
  store->ShowUncertainty = true;
  // Fits the range to the table: with 10 rows, a request for 0..15 becomes 1..10, and a last run
  // before the first is raised to the first.
  RunRangeFirst = std::max<Integer>(1, first);
  RunRangeLast = std::max(last, RunRangeFirst);
  if (RunRangeLast > rows) RunRangeLast = rows;
}
