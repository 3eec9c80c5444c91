#include "analysis/TableSolve.h"

#include "analysis/MinMaxDriver.h"
#include "analysis/MinMaxRun.h"
#include "analysis/UncertaintyStudy.h"
#include "core/AnalysisSettings.h"
#include "core/IntegralRecords.h"
#include "solver/Progress.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/DiagramInputs.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/Directives.h"
#include "frontend/FrontEndHost.h"
#include "frontend/SolveStep.h"
#include "frontend/TableDirectives.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/EvalFunctions.h"
#include "solver/Evaluator.h"
#include "solver/IntegralRecords.h"
#include "solver/IntegralTable.h"
#include "solver/ResidualCheck.h"
#include "solver/SolveDriver.h"
#include "solver/SolvePasses.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"
#include "units/ModelUnitChecks.h"
#include "units/UnitCheck.h"

Boolean UpdateRunGuesses = true;
Boolean TableStopOnError = false;
Boolean SolveTableDialogOpen = false;
Integer SelectedTableCount = 0;
Boolean ShowUnitWarnings = true;
Boolean AnimationLoop = false;
Integer AnimationPass = 0;

namespace {

constexpr Integer MismatchError = 1000;
constexpr Integer NoColumnHelp = 107;
constexpr int OkCancelWarning = 2;
constexpr int OkWarning = 4;
constexpr int YesNoWarning = 6;
constexpr std::size_t RunListLimit = 255;

TableRunLists lastLists;

// The main block as the compile left it; put back before every run so that
// each run starts from the same unknowns and the same constants.
struct SavedModelState {
  SmallInt NEqns = 0, NVarRefNo = 0;
  VarRefNoArray VarRefNo;
  std::vector<SmallInt> InUse;   // by variable number
  std::vector<Byte> Skip;        // by chain position
};

// The guesses of every block, by block and variable number.
using SavedGuesses = std::vector<std::vector<Extended>>;

TTableStore* Parametric() { return TableStores[TableKindParametric]; }

void SaveModelState(SavedModelState& s) {
  BlockRec* main = MainBlock;
  s.NEqns = main->NEqns;
  s.NVarRefNo = main->NVarRefNo;
  s.VarRefNo = main->VarRefNo;
  s.InUse.assign(main->NVars + 1, 0);
  for (Integer k = 1; k <= main->NVars; ++k) {
    VariableHndl v = BlockVariableAt(main, k);
    if (!v) continue;
    s.InUse[k] = v->InUse;
    v->HoldValue = v->Value;
    v->SetExtra(&VariableExtrasRec::showedWarning, false);
  }
  s.Skip.clear();
  for (EquationRecHndl e = main->FirstEqnHndl; e; e = e->NextEqn) s.Skip.push_back(e->Skip ? 1 : 0);
}

void RestoreModelForRun(const SavedModelState& s) {
  if (ErrorNo > 0) return;
  ErrorStatementFlag = 0;
  BlockRec* main = MainBlock;
  main->NEqns = s.NEqns;
  main->NVarRefNo = s.NVarRefNo;
  main->VarRefNo = s.VarRefNo;
  for (Integer k = 1; k <= main->NVars && k < static_cast<Integer>(s.InUse.size()); ++k) {
    VariableHndl v = BlockVariableAt(main, k);
    if (!v) continue;
    v->InUse = s.InUse[k];
    if (v->InUse == InUseKnown) v->Value = v->HoldValue;
  }
  std::size_t n = 0;
  for (EquationRecHndl e = main->FirstEqnHndl; e && n < s.Skip.size(); e = e->NextEqn, ++n) {
    e->IterationNo = 0;
    e->Skip = s.Skip[n] != 0;
    if (!e->Skip) e->CountUse = 0;
  }
  // Integrals over a variable start afresh in every run; those over the
  // table's runs go on from the run before.
  for (EquationRecHndl e = main->FirstEqnHndl; e; e = e->NextEqn)
    for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next)
      if (!r->TableIntegral) {
        r->Integral = 0;
        r->Step = 1;
        r->PrevIntegrand = 0;
        r->Difference = 0;
        r->Steps = 0;
      }
  if (MaxCallsUsed)
    for (Integer slot = 1; slot <= MaxFunctions; ++slot)
      if (FunctionRecHndl f = FunctionTable[slot]) f->CallCount = 0;
}

void SaveGuesses(SavedGuesses& g) {
  g.assign(BlockList.size(), {});
  for (std::size_t b = 0; b < BlockList.size(); ++b) {
    BlockRec* block = BlockList[b];
    if (!block) continue;
    g[b].assign(block->NVars + 1, 1);
    for (Integer k = 1; k <= block->NVars; ++k)
      if (VariableHndl v = BlockVariableAt(block, k)) g[b][k] = v->Guess;
  }
}

void RestoreGuesses(const SavedGuesses& g) {
  for (std::size_t b = 0; b < BlockList.size() && b < g.size(); ++b) {
    BlockRec* block = BlockList[b];
    if (!block) continue;
    for (Integer k = 1; k <= block->NVars && k < static_cast<Integer>(g[b].size()); ++k)
      if (VariableHndl v = BlockVariableAt(block, k)) v->Guess = g[b][k];
  }
}

void UpdateGuessesFromSolution() {
  for (BlockRec* block : BlockList) {
    if (!block) continue;
    for (Integer k = 1; k <= block->NVars; ++k) {
      VariableHndl v = BlockVariableAt(block, k);
      if (!v || v->isStringVar || v->Value >= NotSetValue) continue;
      v->Guess = v->Value;
      if (v->Guess < v->Lower) v->Guess = v->Lower;
      if (v->Guess > v->Upper) v->Guess = v->Upper;
    }
  }
}

void AddToList(std::string& list, Integer run) {
  const std::string item = std::to_string(run) + " ";
  if (list.size() + item.size() <= RunListLimit) list += item;
}

Boolean CellIsInput(const TDataLink* link, Integer run) {
  const std::size_t r = static_cast<std::size_t>(run - 1);
  return r < link->Data.size() && r < link->TableConst.size() && link->TableConst[r] != 0 &&
         link->Data[r] < NotSetValue;
}

// The run's cell of varNo's column when it is entered.
Boolean EnteredRunCell(Integer varNo, Integer run, Extended& value) {
  TTableStore* s = Parametric();
  for (TDataLink* link = s ? s->FirstDataLink : nullptr; link; link = link->Next)
    if (link->VarNo == varNo && CellIsInput(link, run)) {
      value = link->Data[run - 1];
      return true;
    }
  return false;
}

// The imaginary part of the complex variable whose real part v is, nil when
// v is no such real part.
VariableHndl ImaginaryPartOf(VariableHndl v) {
  if (!MainBlock->doComplex || v->EType != realPart) return nullptr;
  VariableHndl partner = BlockVariableAt(MainBlock, v->Extras().PVarNo);
  return partner && partner->EType == imagPart ? partner : nullptr;
}

// A macro's number that a column of the table gives in some run of the
// range: the runs that enter no cell for it take the number.
struct MacroNumber {
  Integer VarNo;
  Extended Value;
};

// The run's entered cells become the values of their variables; a variable
// the model solves for is no unknown in this run, and a macro's number the
// run enters no cell for is the macro's. The count of inputs is given back
// for the summary of a mismatch.
Integer LoadRunInputs(Integer run, const std::vector<MacroNumber>& macroNumbers) {
  CurrentBlock = MainBlock;
  ClearErrorState();
  Integer inputs = 0;
  TTableStore* s = Parametric();
  // Imaginary parts given with their real part in this run.
  std::vector<Integer> imaginaryGiven;
  for (TDataLink* link = s ? s->FirstDataLink : nullptr; link && ErrorNo <= 0; link = link->Next) {
    if (!CellIsInput(link, run)) continue;
    VariableHndl v = BlockVariableAt(MainBlock, link->VarNo);
    if (!v) continue;
    if (std::find(imaginaryGiven.begin(), imaginaryGiven.end(), link->VarNo) != imaginaryGiven.end()) continue;
    // A complex input entered by its real part is real unless the run also
    // enters its imaginary part.
    if (VariableHndl imaginary = ImaginaryPartOf(v); imaginary && imaginary->InUse != InUseTableRow) {
      Extended im = 0;
      EnteredRunCell(v->Extras().PVarNo, run, im);
      if (imaginary->InUse > 0) RemoveVarRef(v->Extras().PVarNo);
      imaginary->InUse = InUseKnown;
      imaginary->Value = im;
      imaginaryGiven.push_back(v->Extras().PVarNo);
    }
    if (v->InUse == InUseKnown) {
      SetError(SetByModelError, {v->Name.str(), std::to_string(run)});
      MainBlock->LastEqnHndl = nullptr;
      break;
    }
    if (v->InUse == InUseIntegration) {
      SetError(IntegrationVariableError, {v->Name.str()});
      break;
    }
    v->Value = link->Data[run - 1];
    if (v->InUse == 0) continue;
    if (v->InUse > 0) RemoveVarRef(link->VarNo);
    v->InUse = InUseTableRow;
    ++inputs;
  }
  for (const MacroNumber& n : macroNumbers) {
    VariableHndl v = ErrorNo <= 0 ? BlockVariableAt(MainBlock, n.VarNo) : nullptr;
    // Given by the run, or set by the model itself.
    if (!v || v->InUse == InUseTableRow || v->InUse == InUseKnown || v->InUse == InUseIntegration) continue;
    v->Value = n.Value;
    if (v->InUse == 0) continue;
    if (v->InUse > 0) RemoveVarRef(n.VarNo);
    v->InUse = InUseSetOutside;
  }
  // A measured variable of an uncertainty table whose uncertainty another
  // variable holds takes that variable's value of this run.
  if (ErrorNo <= 0 && UncertaintyTableActive) {
    const UncertaintySettingsRec& u = UncertaintySettings;
    for (Integer k = 1; k <= u.NMeasured && k <= MaxUncertaintyMeasured; ++k) {
      VariableHndl measured = BlockVariableAt(MainBlock, u.MeasuredVarNos[k]);
      VariableHndl holder = u.UncertaintyFromVar[k] >= 1 ? BlockVariableAt(MainBlock, u.UncertaintyFromVar[k]) : nullptr;
      if (measured && holder && holder->Value < NotSetValue) measured->SetExtra(&VariableExtrasRec::Uncertainty, holder->Value);
    }
  }
  return inputs;
}

void StoreRunResults(Integer run) {
  TTableStore* s = Parametric();
  if (!s) return;
  for (TDataLink* link = s->FirstDataLink; link; link = link->Next) {
    VariableHndl v = BlockVariableAt(MainBlock, link->VarNo);
    if (!v || v->InUse == 0 || v->Value >= NotSetValue) continue;
    s->SetmyCell(s->MultipleTableID, 0, v->Value, run, link->Column, 0);
  }
}

// Runs that all enter the same cells as the first solved one reuse its
// partition of the equations.
Boolean InputPatternChanges(Integer first, Integer last) {
  TTableStore* s = Parametric();
  for (TDataLink* link = s ? s->FirstDataLink : nullptr; link; link = link->Next)
    for (Integer run = first; run <= last; ++run)
      if (CellIsInput(link, run) != CellIsInput(link, first)) return true;
  return false;
}

void CompileForTable() {
  const Boolean heldCompileOnly = CompileOnly;
  CompilingForTable = true;
  CompileOnly = true;
  TableRunColumnVars.clear();
  if (TTableStore* s = Parametric())
    for (TDataLink* link = s->FirstDataLink; link; link = link->Next)
      if (link->VarNo > 0) TableRunColumnVars.push_back(link->VarNo);
  CompiledModelCurrent = false;
  CompileModel(false, false);
  CompileOnly = heldCompileOnly;
  CompilingForTable = false;
}

// With the Solve Table dialog the report is shown at once when the table
// stops at an error or is the only one; a report of one of several tables
// solved on goes to the warnings window.
Boolean ReportAtOnce() { return !SolveTableDialogOpen || TableStopOnError || SelectedTableCount <= 1; }

void ReportRunLists() {
  TableRunNo = 0;
  // A run short of inputs ended the table: its own summary and the offer of
  // the Debug window say more than the list of failed runs.
  if (ErrorNo == MismatchError) return;
  const std::string table = SolvedTableName;
  TCompileEnvironment& env = CompileEnv();
  if (!lastLists.Failed.empty()) {
    const Integer pending = ErrorNo;
    ClearErrorState();
    if (pending != CancelledError) {
      SetError(RunsFailedMessage, {TrimRightText(lastLists.Failed), "One or more errors", table});
      const std::string failure = lastLists.FirstFailure + "\n\n" + GetMessageText(RunsFailedMessage);
      if (ReportAtOnce()) {
        ReportAlertPrefix = lastLists.FirstFailure + "\n\n";
        env.ReportError(RunsFailedMessage, 0, 0, 0);
      } else {
        AddWarning(lastLists.FirstFailure);
        AddWarning(GetMessageText(RunsFailedMessage));
      }
      // The table did not do all it was asked: on every road its run fails,
      // also where it goes on.
      RunOutcome().FailAndGoOn(failure);
    }
    ClearErrorState();
  } else if (!lastLists.Warned.empty() && ActiveFormatInfo.ShowWarnings) {
    SetError(RunsFailedMessage, {lastLists.Warned, "One or more warnings", table});
    if (SolveTableDialogOpen && ReportAtOnce())
      env.ReportError(RunsFailedMessage, 0, 0, 0);
    else
      AddWarning(GetMessageText(RunsFailedMessage));
    ClearErrorState();
  } else if (ErrorNo <= 0 && !lastLists.Constrained.empty()) {
    SetError(ConstrainedRunsMessage, {lastLists.Constrained, table});
    const std::string failure = GetMessageText(ConstrainedRunsMessage);
    if (SolveTableDialogOpen && !TableStopOnError) {
      AddWarning(failure);
    } else {
      EquationRecHndl last = MainBlock ? MainBlock->LastEqnHndl : nullptr;
      env.ReportError(ConstrainedRunsMessage, last ? last->SelBeg : 0, last ? last->SelEnd : 0,
                      last ? last->LineNo : -4);
    }
    RunOutcome().FailAndGoOn(failure);
    ClearErrorState();
  }
}

// The compile for the table dropped the units the unit check had suggested
// (a Solve gets them back from its Solution window); checked again, the
// column heads and the variable information show them after the runs. A
// pending error of the runs is kept.
void SuggestUnitsAgain() {
  if (!ActiveFormatInfo.AutoCheckUnits || !UnitCheckAvailable() || !MainBlock) return;
  const TErrorStateHold held;
  CurrentBlockScope scope;
  const auto checkChain = [](EquationRecHndl first, Integer funcNo) {
    for (EquationRecHndl e = first; e; e = e->NextEqn) {
      ClearErrorState();
      CheckUnits(*e, 0, funcNo, false);
    }
  };
  for (Integer j = 1; j <= MaxFunctions; ++j) {
    FunctionRec* f = FunctionTable[j];
    if (f && f->Called && !f->isExternal && f->DoCheckUnits) checkChain(f->FirstEqnHndl, j);
  }
  for (BlockRec* b : BlockList) {
    const Boolean taken = b && (b == MainBlock || (b->NCalls > 0 && !b->isExternal && !b->HasError && b->inUse &&
                                                   !b->AppendtoMain));
    if (!taken) continue;
    CurrentBlock = b;
    checkChain(b->FirstEqnHndl, 0);
  }
  held.Restore();
}

// Time and frame of the animation: the frame at its pace, then the wait
// that paces the next one.
void AnimateTableRun(TFrontEndHost& host, Boolean& firstFrame) {
  if (!DiagramAnimating || MinMaxMode || UncertaintyTableActive || AbortFlag) return;
  const Cardinal entry = GetTickCount();
  const Boolean recording = host.MovieRecording();
  if (host.AnimationStopDown() && !recording) AbortFlag = true;
  if (DiagramAnimationInterval < 1 || DiagramAnimationInterval > 12) DiagramAnimationInterval = 8;
  Integer delayMs = 0, stride = 1;
  TableAnimationPace(DiagramAnimationInterval, TableRows[TableKindParametric], delayMs, stride);
  const Integer run = TableRunNo;
  host.ShowAnimatedRun(run);
  host.RefreshAnimatedViews(run);
  if (stride >= 2 && run % stride != 0 && !recording) return;
  host.ProcessAnimationMessages();
  if (ErrorNo > 0) return;
  host.DrawAnimationFrame(run);
  if (!Parametric()) return;
  if (firstFrame && ErrorNo <= 0) {
    host.UpdateArraysTables(false);
    firstFrame = false;
  }
  host.RefillArraysTable();
  while (TicksApart(entry, GetTickCount()) < static_cast<Cardinal>(delayMs) && ErrorNo <= 0 && !host.AnimationStepDown())
    host.ProcessAnimationMessages();
}

// The value a variable set from outside the equations (a Diagram input, a
// macro's number) has: compiled but not yet calculated (a document just
// opened), the one held across the compile. False when it has none.
Boolean SetValue(const VariableRec& v, Extended& value) {
  value = v.Value == NotComputedValue ? v.HoldValue : v.Value;
  return value != NotComputedValue && value < NotSetValue && !std::isnan(value);
}

// The values the Diagram's inputs and a macro's numbers give their variables:
// the runs change them (as a column's, or as the model's when the inputs are
// not taken), and the next solve would take the last run's value for the
// user's input or the macro's number.
class SetValuesKept {
 public:
  SetValuesKept() {
    const auto keep = [this](Integer varNo) {
      VariableHndl v = BlockVariableAt(MainBlock, varNo);
      Extended value = 0;
      if (v && SetValue(*v, value)) kept_.push_back({varNo, v->Name.str(), value});
    };
    for (const auto& item : DiagramLists.TextList)
      if (item && item->TextType == inputvar) keep(item->VarNo);
    if (MacroSetVariablesApply())
      for (const MacroSetVariable& set : MacroSetVariables) keep(set.VarNo);
  }
  // A value given back other than the one the last run left beside the
  // run's results makes a mixed set: those results are marked out of date
  // (grey in the Diagram, the Solution window's caption) until the next
  // calculation.
  ~SetValuesKept() {
    Boolean mixed = false;
    for (const Kept& k : kept_)
      if (VariableHndl v = BlockVariableAt(MainBlock, k.VarNo); v && v->Name.str() == k.Name) {
        if (v->Value != k.Value) mixed = true;
        v->Value = k.Value;
        v->HoldValue = k.Value;
      }
    if (!mixed) return;
    SolutionOutOfDate = true;
    FrontEndHost().RefreshSolutionCaption();
  }
  SetValuesKept(const SetValuesKept&) = delete;
  SetValuesKept& operator=(const SetValuesKept&) = delete;

 private:
  struct Kept {
    Integer VarNo;
    std::string Name;
    Extended Value;
  };
  std::vector<Kept> kept_;
};

std::vector<MacroNumber> MacroNumbersTheTableGives() {
  std::vector<MacroNumber> given;
  TTableStore* s = Parametric();
  if (!s || !MacroSetVariablesApply()) return given;
  for (const MacroSetVariable& set : MacroSetVariables) {
    VariableHndl v = BlockVariableAt(MainBlock, set.VarNo);
    Extended value = 0;
    if (!v || !SetValue(*v, value)) continue;
    Boolean entered = false;
    for (TDataLink* link = s->FirstDataLink; link && !entered; link = link->Next)
      for (Integer run = RunRangeFirst; link->VarNo == set.VarNo && run <= RunRangeLast && !entered; ++run)
        entered = CellIsInput(link, run);
    if (entered) given.push_back({set.VarNo, value});
  }
  return given;
}

// For the length of a table solve the compile leaves the macro's numbers the
// table gives to the runs.
class TableGivesMacroNumbers {
 public:
  explicit TableGivesMacroNumbers(const std::vector<MacroNumber>& given) : held_(std::move(TableGivenMacroVariables)) {
    TableGivenMacroVariables.clear();
    for (const MacroNumber& n : given) TableGivenMacroVariables.push_back(n.VarNo);
  }
  ~TableGivesMacroNumbers() { TableGivenMacroVariables = std::move(held_); }
  TableGivesMacroNumbers(const TableGivesMacroNumbers&) = delete;
  TableGivesMacroNumbers& operator=(const TableGivesMacroNumbers&) = delete;

 private:
  std::vector<Integer> held_;
};

// The Diagram's inputs whose variables a column of the table gives in the
// run range, while the Diagram's inputs are taken: the runs take the table's
// values for them, which is said once before the first run.
std::vector<Integer> DiagramInputsTheTableGives() {
  std::vector<Integer> given;
  TTableStore* s = Parametric();
  if (!s || !DiagramVisible || !DiagramInputsRequested || !DiagramInputsInUse()) return given;
  for (const auto& item : DiagramLists.TextList) {
    if (!item || item->TextType != inputvar || item->Hidden || item->VarNo <= 0) continue;
    const Integer varNo = item->VarNo;
    if (std::find(given.begin(), given.end(), varNo) != given.end()) continue;
    for (TDataLink* link = s->FirstDataLink; link; link = link->Next) {
      if (link->VarNo != varNo) continue;
      Boolean entered = false;
      for (Integer run = RunRangeFirst; run <= RunRangeLast && !entered; ++run) entered = CellIsInput(link, run);
      if (entered) given.push_back(varNo);
      break;
    }
  }
  return given;
}

void SayTableGivesDiagramInputs(const std::vector<Integer>& given) {
  std::string names;
  for (Integer varNo : given) {
    VariableHndl v = BlockVariableAt(MainBlock, varNo);
    if (!v) continue;
    if (!names.empty()) names += ", ";
    names += v->Name.str();
  }
  if (names.empty()) return;
  TTableStore* s = Parametric();
  const std::string table = s ? s->TableName.str() : std::string();
  ShowAlert(names + (given.size() == 1 ? " is" : " are") + " set both by a column of Parametric table '" + table +
                "' and by the Diagram's input: the runs take the table's values. Untick \"Use input from "
                "Diagram\" in the Solve Table dialog to leave the Diagram's inputs out of table runs.",
            OkWarning, false);
}

// For the length of a table solve the Diagram leaves the variables the table
// gives to the table.
class TableGivesDiagramInputs {
 public:
  explicit TableGivesDiagramInputs(std::vector<Integer> given) : held_(std::move(TableGivenDiagramInputs)) {
    TableGivenDiagramInputs = std::move(given);
  }
  ~TableGivesDiagramInputs() { TableGivenDiagramInputs = std::move(held_); }
  TableGivesDiagramInputs(const TableGivesDiagramInputs&) = delete;
  TableGivesDiagramInputs& operator=(const TableGivesDiagramInputs&) = delete;

 private:
  std::vector<Integer> held_;
};

// What the run loop keeps from run to run.
struct RunLoopState {
  SavedModelState state;
  SavedGuesses guesses;
  Boolean reblock = true;
  Integer firstSolved = 0;   // the run that starts a pass
  Boolean firstFrame = true;
  Boolean exported = false;  // a run has carried out the $EXPORT directives
  std::vector<MacroNumber> macroNumbers;  // the macro's numbers the table gives
};

// One run. False when the table must end at once (the partition failed).
Boolean SolveOneRun(Integer run, RunLoopState& loop, TFrontEndHost& host) {
  ClearRandomValueList();
  TableRunNo = run;
  if (DiagramAnimating && run == loop.firstSolved) {
    PrepareTableIntegrals();
    ++AnimationPass;
    host.ShowAnimationCounter(AnimationPass);
    host.ReloadTableLinkedCurves();
  }
  CheckUserAbort();
  RestoreModelForRun(loop.state);
  if (TableRunDependent) {
    RestoreGuesses(loop.guesses);
    CompileForTable();
    if (ErrorNo > 0 || !MainBlock) return false;
    SaveModelState(loop.state);
    loop.reblock = true;
    SaveGuesses(loop.guesses);
  } else {
    ClearWarnings();
  }
  BlockRec* main = MainBlock;
  const Integer inputs = LoadRunInputs(run, loop.macroNumbers);
  if (ErrorNo <= 0)
    for (Integer k = 1; k <= main->NVarRefNo; ++k) ApplyVariableBounds(main->VarRefNo[k], true);

  if (ErrorNo <= 0) {
    GroupIntegrals(main->NEqnIntegralVars);
    for (Integer g = 1; g <= main->NEqnIntegralVars && g <= MaxIntegralGroups; ++g)
      if (main->IntegralInfo[g].VarNo > 0) RemoveVarRef(main->IntegralInfo[g].VarNo);
    if (!MinMaxMode && main->NEqns != main->NVarRefNo) {
      std::string summary;
      CompileSummaryText(*main, inputs, summary);
      ErrorText = "Error in Run " + std::to_string(run) + ": " + summary;
      SetError(MismatchError);
      main->LastEqnHndl = nullptr;
    } else if (ErrorNo <= 0 && CurrentBlock == main) {
      SolveEquationsPass(false);
    }
  }

  if (ErrorNo <= 0 && main->NVarRefNo > 0 && MinMaxMode) {
    // Each run optimised: the run partitions the equations itself.
    ApplyAllVariableBounds();
    if (ErrorNo <= 0) {
      main->FirstBlock = 0;
      RunMinMax();
    }
  } else if (ErrorNo <= 0 && main->NVarRefNo > 0) {
    ApplyAllVariableBounds();
    if (ErrorNo <= 0 && loop.reblock) {
      main->Blocks = 0;
      main->FirstBlock = 0;
      BlockEquations(nullptr);
      if (ErrorNo > 0) return false;
      ++lastLists.Blocked;
    }
    if (ErrorNo <= 0) SolveWithIntegrals();
    if ((ErrorNo == NotConvergedError || ErrorNo == InconsistencyError) && TableStopOnError &&
        !FailureWithoutOffer("Run " + std::to_string(run) + ": ")) {
      const std::string text = "Run " + std::to_string(run) + ": " + GetMessageText(ErrorNo);
      if (ShowAlert(text, OkCancelWarning, true) == mrOK) host.ShowResidualsWindow();
      ClearErrorState();
      SetError(CancelledError);
    }
  }
  if (ErrorNo <= 0 && UncertaintyTableActive) UncertaintyForRun();
  ++lastLists.Solved;

  TTableStore* s = Parametric();
  // A stop (Esc, a client's ABORT, a signal) ends the table at this run: the
  // run was cut short, it did not fail.
  if (ErrorNo == CancelledError || (ErrorNo > 0 && TableStopOnError)) {
    // The error that ends the table says which run it ended.
    if (ErrorNo != CancelledError) {
      const std::string prefix = "Run " + std::to_string(run) + ": ";
      const std::string text = PendingErrorText();
      ErrorText = text.starts_with(prefix) ? text : prefix + text;
      ErrorNo = ExplainedError;
    }
    AbortFlag = true;
    if (s) s->ClearTableRun(run);
    StepTableIntegrals();
    return true;
  }
  const Boolean failed = ErrorNo > 0;
  if (ErrorNo < 0) {
    AddToList(lastLists.Warned, run);
  } else if (ErrorNo > 0) {
    AddToList(lastLists.Failed, run);
    if (lastLists.FirstFailure.empty())
      lastLists.FirstFailure = "Run " + std::to_string(run) + ": " +
                               (ErrorNo == 100 || ErrorNo == 900 ? ErrorText.str() : GetMessageText(ErrorNo));
    // A failed run's computed cells stay empty, also when the model's own
    // ERROR statement failed it: what it computed up to there is no result.
    if (s) s->ClearTableRun(run);
    StepTableIntegrals();
    // The end report names the failed runs; a mismatch of equations and
    // unknowns ends the table, and an animation stops at its first failure.
    if (ErrorNo != MismatchError && !DiagramAnimating) {
      ClearErrorState();
      CurrentBlock = main;
    }
  } else {
    CheckResiduals(true);
    if (ErrorNo == ConstrainedEquationError) {
      AddToList(lastLists.Constrained, run);
      ClearErrorState();
    }
    StoreRunResults(run);
    StepTableIntegrals();
  }
  if (!failed && ErrorNo <= 0 && UpdateRunGuesses) UpdateGuessesFromSolution();

  if (ErrorNo > 0) {
    AbortFlag = true;
    return true;
  }
  if (run == RunRangeFirst) loop.reblock = InputPatternChanges(RunRangeFirst, RunRangeLast);
  // The directives write the results of solved runs only. An export file
  // starts anew at the first run it writes; a failed run before it must not
  // leave the lines of an earlier table solve in it.
  if (failed) {
    if (!loop.exported) ExportFirstRun = RunRangeBackwards ? run - 1 : run + 1;
    AnimateTableRun(host, loop.firstFrame);
    return true;
  }
  if (!ExportList.empty()) host.DoExportDirectives(ExportList);
  loop.exported = true;
  if (ErrorNo <= 0 && !CopyToLookupList.empty()) host.DoCopyToLookupDirectives(CopyToLookupList);
  if (ErrorNo <= 0 && !SaveLookupList.empty()) {
    // A save of the Arrays table writes this run's arrays, not those of the
    // solve before the table.
    const Boolean arrays = std::any_of(SaveLookupList.begin(), SaveLookupList.end(),
                                       [](const std::string& item) { return AsciiUpperText(item).find("ARRAY") != std::string::npos; });
    if (arrays) host.UpdateArraysTables(false);
    if (ErrorNo <= 0) host.DoSaveLookupDirectives(SaveLookupList);
  }
  AnimateTableRun(host, loop.firstFrame);
  return true;
}

void SolveTableRuns(TFrontEndHost& host) {
  TTableStore* s = Parametric();
  const Integer rows = TableRows[TableKindParametric];
  if (rows < 1) return;
  if (RunRangeFirst < 1 || RunRangeFirst > rows) RunRangeFirst = 1;
  if (RunRangeLast < RunRangeFirst) RunRangeLast = RunRangeFirst;
  if (RunRangeLast > rows) RunRangeLast = rows;
  SolvedTableName = s->TableName.str();
  DirectiveErrorLine = 0;
  ExportFirstRun = RunRangeBackwards ? RunRangeLast : RunRangeFirst;
  ExportLastRun = RunRangeLast;

  const std::vector<Integer> given = DiagramInputsTheTableGives();
  SayTableGivesDiagramInputs(given);
  const TableGivesDiagramInputs tableGives(given);
  RunLoopState loop;
  loop.macroNumbers = MacroNumbersTheTableGives();
  const TableGivesMacroNumbers macroGives(loop.macroNumbers);

  Integer run = RunRangeBackwards ? RunRangeLast + 1 : RunRangeFirst - 1;
  TableRunNo = RunRangeBackwards ? RunRangeLast : RunRangeFirst;
  CompileForTable();
  if (ErrorNo > 0 || !MainBlock || !CompiledModelCurrent) {
    // The compile pass has shown its error.
    if (MainBlock) MainBlock->LastEqnHndl = nullptr;
    return;
  }
  // The runs would fill no cell and pass for a solved table.
  if (RefuseModelWithoutEquations()) {
    MainBlock->LastEqnHndl = nullptr;
    return;
  }
  BlockRec* main = MainBlock;
  CurrentBlock = main;
  PrepareTableIntegrals();
  if (ErrorNo > 0) return;
  SaveGuesses(loop.guesses);
  SolveEquationsPass(false);
  if (ErrorNo > 0) return;
  SaveModelState(loop.state);

  AbortFlag = false;
  for (Integer r = RunRangeFirst; r <= RunRangeLast; ++r) s->ClearTableRun(r);
  MarkTablesChanged();
  main->Blocks = 0;
  main->FirstBlock = 0;
  if (MinMaxMode) {
    // One log for all the runs.
    MinMaxSettings.CallCount = 0;
    MinMaxBest = MinMaxNotSet;
    MinMaxSign = MinMaxSettings.Maximize ? -1 : 1;
  }
  // One progress window, with its Abort button, for all the runs; an
  // animation shows its frames instead.
  CalcStartTick = GetTickCount();
  OpenProgressWindow(false);
  if (ProgressDlg) {
    ProgressDlg->Caption = MinMaxMode ? "Table Optimization Progress" : "Table Solution Progress";
    ProgressDlg->ShowIt = false;
    if (!(MacroDisplayOff || HideWindows || DiagramAnimation || DiagramAnimating)) ProgressDlg->Show();
  }
  // The Integral table follows the integration of the last run solved (the
  // runs before it do not write it); an uncertainty table has none.
  if (!UncertaintyTableActive && CurrentBlock == main) {
    SetupIntegralTable();
    if (ErrorNo > 0) return;
  }
  if (DiagramAnimating) host.SetAnimationControls(DiagramAnimationInterval, AnimationLoop);
  loop.firstSolved = RunRangeBackwards ? RunRangeLast : RunRangeFirst;
  AnimationPass = 0;

  Boolean blockingFailed = false;
  while (NextTableRun(run) && !AbortFlag && ErrorNo <= 0) {
    if (!SolveOneRun(run, loop, host)) {
      blockingFailed = true;
      break;
    }
  }

  if (ErrorNo > 0) {
    const TErrorStateHold held;
    host.UpdateArraysTables(false);
    held.Restore();
  } else {
    host.UpdateArraysTables(false);
  }
  AnimationPass = 0;
  if (DiagramAnimating) host.StopAnimation();
  SuggestUnitsAgain();
  if (blockingFailed) return;
  RestoreGuesses(loop.guesses);
  for (TDataLink* link = s->FirstDataLink; link; link = link->Next) s->FillSumAvg(link->Column);
  ReportRunLists();
  // The tables are saved once more with what the runs left in them (a failed
  // run's cells empty), unless the first run solved ended the table; the
  // runs' own error stays the table's.
  if (!SaveLookupList.empty() && !(ErrorNo > 0 && lastLists.Solved <= 1)) {
    const TErrorStateHold held;
    ClearErrorState();
    TableRunNo = 0;
    host.DoSaveLookupDirectives(SaveLookupList);
    held.Restore();
  }
}

}  // namespace

const TableRunLists& LastTableRunLists() { return lastLists; }

Boolean NextTableRun(Integer& run) {
  if (!Parametric()) return false;
  // A looping animation begins the next pass where the first one began.
  const Boolean looping = DiagramAnimating && AnimationLoop;
  if (!RunRangeBackwards) {
    if (run >= RunRangeLast) {
      if (!looping) return false;
      run = RunRangeFirst;
      return true;
    }
    ++run;
    return true;
  }
  if (run <= RunRangeFirst) {
    if (!looping) return false;
    run = RunRangeLast;
    return true;
  }
  --run;
  return true;
}

Boolean RunCellEntered(Integer run, Integer column) {
  TTableStore* s = Parametric();
  TDataLink* link = s ? s->theDataLink(column) : nullptr;
  const std::size_t r = static_cast<std::size_t>(run - 1);
  return link && run >= 1 && r < link->TableConst.size() && link->TableConst[r] != 0;
}

Integer ColumnOfVariable(Integer varNo) {
  TTableStore* s = Parametric();
  for (TDataLink* link = s ? s->FirstDataLink : nullptr; link; link = link->Next)
    if (link->VarNo == varNo) return link->Column;
  return 0;
}

void SolveParametricTable() {
  TFrontEndHost& host = FrontEndHost();
  lastLists = TableRunLists{};
  ClearErrorState();
  if (!Parametric() || Parametric()->MultipleTableID == 0) return;
  // The solve builds the Integral table anew from the model's directive; a
  // table left from an earlier solve would show another model's steps.
  if (TableStores[TableKindIntegral]) {
    CloseTableStore(TableKindIntegral);
    host.IntegralTableFreed();
  }
  SolutionOutOfDate = false;
  const SetValuesKept inputs;
  const Boolean heldBusy = CalculationInProgress;
  CalculationInProgress = true;
  // An uncertainty table leaves every equation of a measured variable to the
  // simultaneous solve, so that each perturbation reaches the results.
  const Boolean heldStudy = UncertaintyRunning;
  if (UncertaintyTableActive) UncertaintyRunning = true;
  const Boolean heldMinMax = MinMaxRunning;
  if (MinMaxMode) MinMaxRunning = true;
  // A window open before the table (a caller's own) stays to its caller.
  const Boolean callersProgress = ProgressDlg != nullptr;
  SolveTableRuns(host);
  if (!callersProgress || MinMaxMode) ReleaseProgressWindow();
  // A table that stopped early leaves the log open.
  if (MinMaxMode && MinMaxLogIsOpen()) CloseMinMaxLog();
  MinMaxRunning = heldMinMax;
  UncertaintyRunning = heldStudy;
  if (DoLastPresent && ErrorNo <= 0 && MainBlock) {
    CompilingForTable = false;
    TableRunNo = 0;
    RecompileMainBlock();
  }
  if (ErrorNo <= 0 && MainBlock) {
    TableRunNo = 0;
    ModelSolved = true;
    TellUnitFindings();
  }
  CalculationInProgress = heldBusy;
  for (BlockRec* block : BlockList)
    if (block) FreeSparseMatrix(block);
  TableRunNo = 0;
  ModelSolved = ErrorNo <= 0;
  if (ErrorNo == MismatchError) {
    ModelSolved = false;
    if (!Ui().PersonCanAnswer(Asking::Person)) {
      SetError(100);
      return;
    }
    const std::string text = ErrorText.str() + GetMessageText(47);
    ClearErrorState();
    if (ShowAlert(text, 5, true) == mrYes && MainBlock) {
      AbortFlag = false;
      CurrentBlock = MainBlock;
      BlockEquations(nullptr);
      if (ErrorNo <= 0) host.ShowDebugWindow(MainBlock, 0);
    }
    return;
  }
  if (ErrorNo > 0 && DirectiveErrorLine > 0) {
    // A directive that could not write: its line, not the last equation's.
    const Integer error = ErrorNo;
    CompileEnv().ReportError(error, 0, 0, 0);
    RunOutcome().NoteErrorPlace(error, DocumentFileName, DirectiveErrorLine);
  } else if (ErrorNo > 0) {
    EquationRecHndl last = MainBlock ? MainBlock->LastEqnHndl : nullptr;
    // A compile that failed pointed at its line as it showed its error.
    const Integer error = ErrorNo, line = RunOutcome().ErrorLine(error);
    CompileEnv().ReportError(error, last ? last->SelBeg : 0, last ? last->SelEnd : 0, last ? last->LineNo : -4);
    if (last == nullptr && line > 0) RunOutcome().NoteErrorPlace(error, DocumentFileName, line);
  }
}

std::string SolveTableMacroLine(const std::string& name, Integer first, Integer last) {
  return "SolveTable " + MacroQuotedText(name) + " Rows=" + std::to_string(first) + ".." + std::to_string(last);
}

std::string SolveTableMacroLine(const std::string& name, Integer first, Integer last,
                                const TableSolveChoices& choices) {
  const auto yes = [](Boolean b) { return std::string(b ? "Yes" : "No"); };
  return SolveTableMacroLine(name, first, last) + " UpdateGuesses=" + yes(choices.UpdateGuesses) +
         " StopOnError=" + yes(choices.StopOnError) + " DiagramInput=" + yes(choices.DiagramInput) +
         " Reverse=" + yes(choices.Reverse);
}

TableSolveChoices CurrentTableSolveChoices() {
  TableSolveChoices c;
  c.UpdateGuesses = UpdateRunGuesses;
  c.StopOnError = TableStopOnError;
  c.DiagramInput = DiagramInputsInUse();
  c.Reverse = RunRangeBackwards;
  return c;
}

void ApplyTableSolveChoices(const TableSolveChoices& choices) {
  UpdateRunGuesses = choices.UpdateGuesses;
  TableStopOnError = choices.StopOnError;
  UseDiagramInput = choices.DiagramInput;
  RunRangeBackwards = choices.Reverse;
}

void ChooseRunRange(Integer rows, Integer firstEntered, Integer lastEntered, Integer& first, Integer& last) {
  first = (firstEntered < 1 || firstEntered > rows) ? 1 : firstEntered;
  last = lastEntered < first ? first : std::min(lastEntered, rows);
}

void SolveChosenTables(const std::vector<Integer>& ids,
                       const std::function<void(const std::string&)>& record) {
  TTableStore* s = Parametric();
  if (!s) return;
  const Integer held = s->MultipleTableID;
  ClearErrorState();
  for (Integer id : ids) {
    if (ErrorNo > 0 || AbortFlag) break;
    MultipleTableRec* t = s->Table(id);
    if (!t) continue;
    s->SelectTable(id);
    ChooseRunRange(t->NR, t->FirstR, t->LastR < 1 ? t->NR : t->LastR, RunRangeFirst, RunRangeLast);
    if (record) record(SolveTableMacroLine(t->Name.str(), RunRangeFirst, RunRangeLast, CurrentTableSolveChoices()));
    // The ± of an earlier uncertainty study do not belong to the new runs.
    for (TDataLink* link = s->FirstDataLink; link; link = link->Next) link->UncertData.clear();
    s->ShowUncertainty = false;
    t->ShowMTRUncertainty = false;
    SolveParametricTable();
    t->FirstR = RunRangeFirst;
    t->LastR = RunRangeLast;
    SolvedTableName = t->Name.str();
  }
  if (s->Table(held) && s->MultipleTableID != held) s->SelectTable(held);
}

Integer FindIntegralColumn(Integer varNo) {
  TTableStore* s = Parametric();
  Integer position = 1;
  for (TDataLink* link = s ? s->FirstDataLink : nullptr; link; link = link->Next, ++position)
    if (link->VarNo == varNo) return position;
  VariableHndl v = BlockVariableAt(MainBlock, varNo);
  SetError(NoParametricValuesError, {v ? v->Name.str() : std::string()});
  ErrorHelpContext = NoColumnHelp;
  return 0;
}

void PrepareTableIntegrals() {
  BlockRec* main = MainBlock;
  if (!main) return;
  for (EquationRecHndl e = main->FirstEqnHndl; e && ErrorNo <= 0; e = e->NextEqn)
    for (IntegralRecPtr r = e->FirstIntegral; r && ErrorNo <= 0; r = r->next) {
      if (!r->TableIntegral) continue;
      if (TableRunDependent) {
        SetError(RecompiledRunsError);
        main->LastEqnHndl = e;
        return;
      }
      const Integer position = FindIntegralColumn(r->VarNo);
      if (position == 0) {
        main->LastEqnHndl = e;
        return;
      }
      r->TableColumn = position;
      r->TableLink = Parametric()->theDataLink(position);
      r->Integral = 0;
      r->Step = 0;
      r->PrevIntegrand = 0;
      r->CurIntegrand = 0;
      r->Steps = 0;
    }
}

void StepTableIntegrals() {
  BlockRec* main = MainBlock;
  if (!main) return;
  CurrentBlockScope scope(main);
  for (EquationRecHndl e = main->FirstEqnHndl; e; e = e->NextEqn)
    for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next)
      if (r->TableIntegral) StepIntegral(*r);
}

void TableAnimationPace(Integer speed, Integer rows, Integer& delayMs, Integer& stride) {
  AnimationPace(speed, delayMs, stride);
  // A stride that would pass over most of the table shows its last run only.
  if (stride >= 2 && stride > rows / 4) stride = std::max<Integer>(1, rows);
}

void AnimateParametricTable(Integer id) {
  TTableStore* s = Parametric();
  MultipleTableRec* t = s ? s->Table(id) : nullptr;
  // The caller refuses it while another calculation runs; an animation
  // never starts inside one.
  if (!t || DiagramAnimating) return;
  if (s->MultipleTableID != id) s->SelectTable(id);
  ChooseRunRange(t->NR, t->FirstR, t->LastR < 1 ? t->NR : t->LastR, RunRangeFirst, RunRangeLast);
  const Boolean heldInput = UseDiagramInput;
  UseDiagramInput = true;
  DiagramAnimating = true;
  SelectedTableCount = 0;
  SolveParametricTable();
  DiagramAnimating = false;
  UseDiagramInput = heldInput;
}

void CompileModelForTable() { CompileForTable(); }

Boolean RunOfVariable(Integer varNo, Integer low, Integer rows, Integer fallback, Integer& run) {
  VariableHndl v = BlockVariableAt(MainBlock, varNo);
  const Extended value = v ? v->Value : NotSetValue;
  const Boolean hasValue = v && std::fabs(value) < 1E9L;
  const Integer r = hasValue ? static_cast<Integer>(std::llround(value)) : 0;
  if (hasValue && r >= low && r <= rows) {
    run = r;
    return true;
  }
  if (ActiveFormatInfo.ShowWarnings) {
    const std::string text =
        MessageTextWith(479, {v ? v->Name.str() : std::string(), std::to_string(low), std::to_string(rows),
                              std::to_string(r)});
    if (ShowAlert(text, YesNoWarning, false) != mrYes) return false;
  }
  run = fallback;
  return true;
}

std::vector<Integer> RunVariableCandidates() {
  std::vector<std::pair<std::string, Integer>> named;
  BlockRec* main = MainBlock;
  for (Integer k = 1; main && k <= main->NVars; ++k) {
    VariableHndl v = BlockVariableAt(main, k);
    if (v && v->InUse <= 0 && !v->isStringVar) named.emplace_back(v->Key().str(), k);
  }
  std::sort(named.begin(), named.end());
  std::vector<Integer> varNos;
  for (const auto& n : named) varNos.push_back(n.second);
  return varNos;
}

Integer ReportTableUnitCheck() {
  if (HasUnitErrors()) {
    // Where nobody reads the box, the findings themselves were told.
    if (Ui().PersonCanAnswer(Asking::Person)) ShowAlert(GetMessageText(463), OkWarning, false);
    return 463;
  }
  std::string names;
  if (HasAutoSetUnits(names, 120)) {
    ShowAlert(MessageTextWith(456, {names}), OkWarning, false);
    return 456;
  }
  return 0;
}

void ResetTableSolveState() {
  UpdateRunGuesses = true;
  UseDiagramInput = true;
  ShowUnitWarnings = true;
  RunRangeBackwards = false;
  SolutionOutOfDate = false;
  DiagramAnimating = false;
  AnimationPass = 0;
  TableRunNo = 0;
}

namespace {
[[maybe_unused]] const bool TableSolveResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::AnalysisResults, ResetTableSolveState), true);
[[maybe_unused]] const bool SessionOptionsRegistered = (SessionSolveTableOptions() = [] {
  return Integer((UpdateRunGuesses ? 1 : 0) | (TableStopOnError ? 2 : 0) | (UseDiagramInput ? 4 : 0));
}, true);
[[maybe_unused]] const bool StoredOptionsRegistered = (TakeSolveTableOptions() = [](Integer options) {
  UpdateRunGuesses = (options & 1) != 0;
  TableStopOnError = (options & 2) != 0;
  UseDiagramInput = (options & 4) != 0;
}, true);
}  // namespace
