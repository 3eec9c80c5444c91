#include "solver/Newton.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "solver/Bounds.h"
#include "solver/CompactCode.h"
#include "solver/EvalFunctions.h"
#include "solver/Progress.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "solver/SparseLU.h"
#include "solver/SparseWork.h"

namespace {

constexpr Integer NotConvergedHelp = 418;
constexpr Integer InconsistencyHelp = 362;

// The variable-change criterion needs a few iterations before it means anything.
constexpr Integer MinIterationsForChangeCriterion = 8;
constexpr Integer MaxStepPasses = 8;          // the full step and up to 7 halvings
constexpr Integer MaxSingularRetries = 2;
constexpr Integer MaxRandomRestarts = 11;
constexpr Integer RestartSuccessesWanted = 2;
constexpr Integer MaxStepEnlargements = 6;
constexpr Extended NoBoundMagnitude = 1E+3999L;
// A change of a residual below this share of it may be lost to rounding.
constexpr Extended ResidualResolution = 1E-16L;
// The step that lets a derivative of 1 show against a residual this large
// as the usual step shows it against the variable.
constexpr Extended ResidualPerturbation = 1E-5L;

// A value was moved onto a bound during the current step.
Boolean StepClamped = false;

// The block being iterated, whose rows are evaluated from their compact
// forms; nullptr outside IterateBlock.
const BlockRec* FormsBlock = nullptr;

// Makes value the active one of the block being iterated (FormsBlock,
// ActiveTable) for its lifetime: a nested solve of another block has its own.
template <class T>
class ActiveScope {
 public:
  ActiveScope(T*& active, T* value) : active_(active), saved_(active) { active = value; }
  ~ActiveScope() { active_ = saved_; }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;

 private:
  T*& active_;
  T* saved_;
};

// Whether the rows of block are evaluated from their compact forms.
inline Boolean FormsFor(const BlockRec* block) { return block && block == FormsBlock; }

// One guarded evaluation of eqn, from its compact form when compact is set
// (the form is made at the equation's first use after a compile). sseClear
// goes from run to run of a sweep (see SafeRunCompact): whatever else runs
// here takes it back.
inline Extended EvaluateRow(EquationRecHndl eqn, Boolean compact, Boolean& sseClear) {
  ++RowEvaluations;
  if (compact) {
    CompactFormNo form = CompactFormOf(*eqn);
    if (form == 0) {
      sseClear = false;
      form = MakeCompactForm(*eqn, CurrentBlock);
    }
    if (form) return SafeEvaluateCompact(eqn, form, sseClear);
  }
  sseClear = false;
  return SafeEvaluate(eqn);
}

// EvaluateRow where the variables differ from the row's last evaluation in
// varNo at most: the compact form then runs only what varNo reaches.
inline Extended EvaluateRowChanged(EquationRecHndl eqn, Boolean compact, Integer varNo) {
  ++RowEvaluations;
  if (compact)
    if (const CompactFormNo form = MakeCompactForm(*eqn, CurrentBlock))
      return SafeEvaluateCompactChanged(eqn, form, varNo);
  return SafeEvaluate(eqn);
}

inline Boolean ErrorSet() { return ErrorNo > 0; }

SparseMatrixPointerType RowHeadOf(BlockRec* block, Integer row) {
  if (row < 0 || static_cast<std::size_t>(row) >= block->RowHead.size()) return nullptr;
  return block->RowHead[static_cast<std::size_t>(row)];
}

SparseMatrixPointerType ColHeadOf(BlockRec* block, Integer col) {
  if (col < 0 || static_cast<std::size_t>(col) >= block->ColHead.size()) return nullptr;
  return block->ColHead[static_cast<std::size_t>(col)];
}

// The equation of a row: the first of its entries that names one.
EquationRecHndl ListedRowEquation(BlockRec* block, Integer row) {
  for (SparseMatrixPointerType p = RowHeadOf(block, row); p; p = p->RowNext)
    if (p->VarNo != 0) return SparseRowEquation(*block, row);
  return nullptr;
}

// The variable of a column: the first of its entries that names one; 0 when none.
Integer ListedColumnVariable(BlockRec* block, Integer col) {
  for (SparseMatrixPointerType p = ColHeadOf(block, col); p; p = p->ColNext)
    if (p->VarNo != 0) return p->VarNo;
  return 0;
}

// The equation of every row and the variable of every column of the block
// being iterated, read from its entry lists once: every entry of a row names
// the row's equation and every entry of a column the column's variable, or
// nothing (fill-in), so only new lists can change them. Each sweep would
// otherwise visit an entry of every row again.
class RowsAndColumns {
 public:
  explicit RowsAndColumns(BlockRec* block) : block_(block), first_(block->RowStart), version_(SparseListsVersion) {
    rows_.reserve(static_cast<std::size_t>(std::max<Integer>(block->RowStop - block->RowStart + 1, 0)));
    for (Integer i = block->RowStart; i <= block->RowStop; ++i)
      rows_.push_back({ListedRowEquation(block, i), ListedColumnVariable(block, i)});
  }
  Boolean IsOf(const BlockRec* block) const { return block == block_; }
  // False when row i is out of range or the lists changed.
  Boolean Holds(Integer i, std::size_t& k) const {
    k = static_cast<std::size_t>(i - first_);  // a row before the first wraps round
    return k < rows_.size() && version_ == SparseListsVersion;
  }
  EquationRecHndl Equation(std::size_t k) const { return rows_[k].eqn; }
  Integer Variable(std::size_t k) const { return rows_[k].var; }

 private:
  // Row k's equation and the variable of column k, side by side: the
  // sweeps that want one mostly want the other too.
  struct Row {
    EquationRecHndl eqn;
    Integer var;
  };
  const BlockRec* block_;
  Integer first_;
  Cardinal version_;
  std::vector<Row> rows_;
};

// The table of the block being iterated; nullptr outside IterateBlock.
const RowsAndColumns* ActiveTable = nullptr;

// The equation of a row and the variable of a column of block, for the rows
// of one sweep: whether the active table is the block's is settled once; the
// version of the lists is read for every row, as an evaluation may have made
// new ones.
class RowLookup {
 public:
  explicit RowLookup(BlockRec* block)
      : block_(block), table_(ActiveTable && ActiveTable->IsOf(block) ? ActiveTable : nullptr) {}
  EquationRecHndl Equation(Integer row) const {
    std::size_t k;
    return table_ && table_->Holds(row, k) ? table_->Equation(k) : ListedRowEquation(block_, row);
  }
  Integer Variable(Integer col) const {
    std::size_t k;
    return table_ && table_->Holds(col, k) ? table_->Variable(k) : ListedColumnVariable(block_, col);
  }

 private:
  BlockRec* block_;
  const RowsAndColumns* table_;
};

// "<block>" or "<block> in <program block>".
std::string BlockNumberText(Integer blockNo) {
  std::string text = std::to_string(blockNo);
  if (CurrentBlock && CurrentBlock != MainBlock) text += " in " + CurrentBlock->Name.str();
  return text;
}

void RaiseInconsistency() {
  BlockRec* block = CurrentBlock;
  if (block) block->LastEqnHndl = nullptr;
  SetError(InconsistentSetError, {std::to_string(block ? block->Block : 0)});
  ErrorHelpContext = InconsistencyHelp;
}

Boolean TimeLimitExceeded() {
  const Cardinal elapsedSeconds = TicksSince(CalcStartTick) / 1000;
  return static_cast<Extended>(elapsedSeconds) > static_cast<Extended>(ActiveStopCriteria.Time);
}

// ApplyStep for var, the record of varNo in block, the current block, as the
// caller looked it up. Inline in the sweeps: a call would pass its two long
// doubles through memory.
[[gnu::always_inline]] inline void StepVariable(BlockRec* block, Integer col, Integer varNo, VariableRec* var,
                                               Extended oldValue, Extended value) {
  Boolean clamped = false;
  if (!var) {
    ClampToBounds(varNo, nullptr, value, clamped);  // reports the bad number
    StepVector[col] = 0;
    return;
  }
  var->Value = value;
  ClampToBounds(varNo, var, var->Value, clamped);
  if (clamped) StepClamped = true;
  const Extended step = var->Value - oldValue;
  StepVector[col] = step;
  if (std::fabs(step) > block->MaxChange) {
    block->MaxChange = std::fabs(step);
    block->MaxChangeVarNo = varNo;
  }
}

// The Newton update of every column: variable := variable - correction,
// kept inside its bounds. False after error 322.
Boolean UpdateVariables(BlockRec* block) {
  block->MaxChange = 0;
  const RowLookup lookup(block);
  for (Integer i = block->RowStart; i <= block->RowStop; ++i) {
    const Integer v = lookup.Variable(i);
    if (v == 0) {
      RaiseInconsistency();
      return false;
    }
    if (block->Iteration == 1 && v >= 1 && v <= block->NVars) ApplyVariableBounds(v, false);
    VariableRec* var = BlockVariableAt(block, v);
    const Extended old = var ? var->Value : 0;
    StepVariable(block, i, v, var, old, old - StepVector[i]);
  }
  return true;
}

void AddSmallChangeWarnings(BlockRec* block) {
  const StopCriteriaRec& stop = ActiveStopCriteria;
  if (!ActiveFormatInfo.ShowWarnings) return;
  if (!(block->MaxChange > 0 && block->MaxChange < 0.01L * stop.VarChangeTol &&
        std::fabs(block->MaxRes) > stop.ResidTol))
    return;
  // Warnings leave no error number behind: the arguments are set directly.
  if (block->MaxChangeVarNo != 0) {
    VariableRec* var = BlockVariableAt(block, block->MaxChangeVarNo);
    ErrorArgs[1] = (var ? var->Name.str() : std::string()) + " (" +
                   FormatNumber(MessageNumberFormat, block->MaxChange) + ")";
    ErrorArgs[2] = FormatNumber(MessageNumberFormat, stop.VarChangeTol);
    AddWarning(GetMessageText(SmallChangeWarning));
  } else {
    ErrorArgs[1] = std::to_string(block->Block);
    AddWarning(GetMessageText(NoEffectWarning));
  }
}

// Gives the solve a step vector of its own when nobody else did.
class StepVectorScope {
 public:
  explicit StepVectorScope(Integer size) : saved_(StepVector) {
    if (StepVector) return;
    try {
      own_.assign(static_cast<std::size_t>(size) + 1, 0);
      StepVector = own_.data();
    } catch (const std::bad_alloc&) {
      SetError(OutOfMemoryError);
      failed_ = true;
    }
  }
  Boolean Failed() const { return failed_; }
  ~StepVectorScope() { StepVector = saved_; }
  StepVectorScope(const StepVectorScope&) = delete;
  StepVectorScope& operator=(const StepVectorScope&) = delete;

 private:
  Extended* saved_;
  std::vector<Extended> own_;
  Boolean failed_ = false;
};

// A string variable's value is a pool index: no step of it says how the
// residual moves. The equation assigns it: the residual is its left side
// less the right, or, where the string stands alone on the right (a module's
// string output bound to the caller's variable), the other way round.
Extended StringDerivative(Integer varNo, const EquationRec& e) {
  const Integer n = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  Integer end = 0;
  while (end < n && e.PolArray[static_cast<std::size_t>(end)] != CodeBindingStart) ++end;
  const auto at = [&](Integer i) { return e.PolArray[static_cast<std::size_t>(i)]; };
  if (end >= 5 && at(end - 1) == OpEquals && at(end - 3) == CodeVariable && at(end - 2) == varNo &&
      !(at(0) == CodeVariable && at(1) == varNo))
    return -1.0;
  return 1.0;
}

// The rest of DerivativeBy once its first evaluation gave f1, with var at x0
// + h.
template <class Evaluate>
[[gnu::always_inline]] inline Extended DerivativeFrom(Integer varNo, VariableRec* var, const EquationRec& eqn,
                                                      Extended f0, Extended x0, Extended h, Extended f1,
                                                      Evaluate&& evaluate) {
  Boolean clamped = false;
  if (ErrorSet()) {
    var->Value = x0;
    return -999;
  }
  Extended d = (f1 - f0) / h;

  if (d == 0 && std::fabs(f0) > DerivativeThreshold && eqn.FirstIntegral == nullptr) {
    // The residual did not notice the step: try larger ones.
    for (Integer k = 0; k < MaxStepEnlargements && d == 0; ++k) {
      h = 10 * (var->Value - x0);
      var->Value = x0 + h;
      ClampToBounds(varNo, var->Value, clamped);
      f1 = evaluate();
      if (ErrorSet()) break;
      if (h == 0) {
        var->Value = x0;
        return 1.0;
      }
      d = (f1 - f0) / h;
    }
    // Every step was below what a residual this large can show (x beside
    // 1e300*y): one step that a derivative of 1 would show.
    if (d == 0 && !ErrorSet() && std::fabs(h) < ResidualResolution * std::fabs(f0)) {
      const Extended visible = ResidualPerturbation * std::fabs(f0);
      h = h < 0 ? -visible : visible;
      var->Value = x0 + h;
      ClampToBounds(varNo, var->Value, clamped);
      f1 = evaluate();
      if (!ErrorSet()) d = (f1 - f0) / h;
    }
  }
  var->Value = x0;
  return d;
}

// PartialDerivative of var, varNo's record, with evaluate() evaluating eqn
// as EvaluateRowChanged does. Inline in the Jacobian's sweep: a call would
// pass its long doubles through memory once more for every entry.
template <class Evaluate>
[[gnu::always_inline]] inline Extended DerivativeBy(Integer varNo, VariableRec* var, EquationRecHndl eqn,
                                                    Evaluate&& evaluate) {
  if (!var || !eqn) return 1.0;
  if (var->isStringVar) return StringDerivative(varNo, *eqn);

  const Extended f0 = eqn->Res;
  const Extended x0 = var->Value;
  Boolean clamped = false;

  const Extended trial = PerturbedValue(x0);
  const Extended h0 = trial - x0;
  var->Value = trial;
  ClampToBounds(varNo, var, var->Value, clamped);
  Extended h = var->Value - x0;
  if (h == 0) {
    // At a bound: perturb toward the inside.
    var->Value = x0 - h0;
    ClampToBounds(varNo, var, var->Value, clamped);
    h = var->Value - x0;
    if (h == 0) {
      var->Value = x0;
      return 1.0;
    }
  }

  return DerivativeFrom(varNo, var, *eqn, f0, x0, h, evaluate(), evaluate);
}

// A column of row's equation eqn in the Jacobian's sweep: from the open row,
// else as EvaluateRowChanged.
[[gnu::always_inline]] inline Extended EvaluateColumn(TCompactRow& row, EquationRecHndl eqn, Boolean compact,
                                                     Integer varNo) {
  if (!row.IsOpen()) return EvaluateRowChanged(eqn, compact, varNo);
  ++RowEvaluations;
  return row.Evaluate(varNo);
}

// PumpCalculationMessages after an entry of row i in PlainColumns: true when
// the pump ran, with gone set when it freed the entry lists. Nothing else
// there can end a row's steadiness.
[[gnu::always_inline]] inline Boolean PumpedAfterEntry(BlockRec* block, Integer i, Boolean& gone) {
  Cardinal now = 0;
  if (!MessagePumpClock.Due(LastMessagePumpTick, CalculationPumpInterval, now)) return false;
  PumpDueMessages(now);
  gone = RowHeadOf(block, i) == nullptr;
  return true;
}

// The entries of row i from p on whose columns the open row of eqn serves
// without a turn (the row's first, TCompactRow::FirstPending; those after
// it, TCompactRow::Steady; the step inside the bounds), each as DerivativeBy
// and the sweep's loop would make it: the same operations in the same order,
// with nothing in between that either does not do. The rest starts at the
// entry returned, which the loop takes as before; gone is set when the pump
// freed the entry lists.
SparseMatrixPointerType PlainColumns(TCompactRow& row, BlockRec* block, Integer i, EquationRec& e,
                                     Boolean compact, SparseMatrixPointerType p, Boolean& gone) {
  // Up to and with the first column, which begins with the evaluation's
  // prologue: once begun, it ends as DerivativeBy's.
  for (; p && row.FirstPending(); p = p->RowNext) {
    const Integer varNo = p->VarNo;
    const Boolean column = varNo >= 1 && varNo <= block->NVars;
    if (column) {
      TColumnStep s;
      if (!PlainColumnStep(varNo, e, s) || CompactWatchedFlagsRaised()) return p;
      s.var->Value = s.trial;
      ++RowEvaluations;
      Extended f1;
      if (!row.RunFirst(varNo, f1)) {
        --RowEvaluations;
        s.var->Value = s.x0;
        return p;
      }
      p->Value = DerivativeFrom(varNo, s.var, e, s.f0, s.x0, s.h, f1,
                                [&]() __attribute__((always_inline)) { return EvaluateColumn(row, &e, compact, varNo); });
      ++OnePassColumns;
    } else {
      p->Value = 0;
    }
    if (PumpedAfterEntry(block, i, gone)) return gone ? nullptr : p->RowNext;
    if (column) {
      p = p->RowNext;
      break;
    }
  }
  if (!row.Steady()) return p;
  return row.SteadyColumns(block, i, p, gone);
}

// PartialDerivative, evaluating eqn from its compact form when compact is set.
inline Extended Derivative(Integer varNo, EquationRecHndl eqn, Boolean compact) {
  return DerivativeBy(varNo, BlockVariableAt(CurrentBlock, varNo), eqn,
                      [&] { return EvaluateRowChanged(eqn, compact, varNo); });
}

}  // namespace

Boolean JacobianColumnsInOnePass = true;
Cardinal OnePassColumns = 0;

Extended PartialDerivative(Integer varNo, EquationRecHndl eqn) { return Derivative(varNo, eqn, false); }

void ComputeJacobian() {
  JacobianEvaluationScope inJacobian;
  BlockRec* block = CurrentBlock;
  if (!block) return;
  const Boolean compact = FormsFor(block);
  const RowLookup lookup(block);
  // The columns of a row whose form's slots hold its point run as columns
  // of the row, set up once (see TCompactRow): between them this loop does
  // x87 arithmetic alone.
  TCompactRow row;
  for (Integer i = block->RowStart; i <= block->RowStop && !ErrorSet(); ++i) {
    const EquationRecHndl rowEqn = compact ? lookup.Equation(i) : nullptr;
    if (rowEqn)
      if (const CompactFormNo form = CompactFormOf(*rowEqn)) row.Open(rowEqn, form);
    // Every entry of row i that is no fill-in has the row's equation.
    const EquationRecHndl eqn = SparseRowEquation(*block, i);
    for (SparseMatrixPointerType p = RowHeadOf(block, i); p && !ErrorSet(); p = p->RowNext) {
      if (eqn == rowEqn && row.IsOpen() && JacobianColumnsInOnePass) {
        Boolean gone = false;
        p = PlainColumns(row, block, i, *eqn, compact, p, gone);
        if (gone) return;
        if (!p || ErrorSet()) break;
      }
      if (p->VarNo >= 1 && p->VarNo <= block->NVars) {
        const Integer varNo = p->VarNo;
        if (eqn != rowEqn) row.Close();  // anything else evaluates only once it is closed
        p->Value = DerivativeBy(varNo, BlockVariableAt(CurrentBlock, varNo), eqn,
                                [&]() __attribute__((always_inline)) { return EvaluateColumn(row, eqn, compact, varNo); });
      } else {
        p->Value = 0;
      }
      PumpCalculationMessages();
      // An evaluation may have solved a subprogram whose failure freed the
      // entry lists; p is then no longer ours to follow.
      if (RowHeadOf(block, i) == nullptr) return;
    }
    row.Close();
  }
}

void ComputeResiduals(Boolean store) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  block->MaxRes = 0;
  const Boolean compact = FormsFor(block);
  const RowLookup lookup(block);
  // Between two rows' runs the sweep does x87 arithmetic alone.
  Boolean sseClear = false;
  for (Integer i = block->RowStart; i <= block->RowStop; ++i) {
    EquationRecHndl eqn = lookup.Equation(i);
    if (!eqn) {
      RaiseInconsistency();
      sseClear = false;
      continue;
    }
    if (!ErrorSet()) {
      eqn->Res = EvaluateRow(eqn, compact, sseClear);
      if (ErrorSet()) return;
    }
    if (std::fabs(eqn->RelRes) > std::fabs(block->MaxRes)) block->MaxRes = eqn->RelRes;
    if (store && StepVector) StepVector[i] = eqn->Res;
  }
}

void ApplyStep(Integer col, Integer varNo, Extended oldValue, Extended value) {
  BlockRec* block = CurrentBlock;
  StepVariable(block, col, varNo, BlockVariableAt(block, varNo), oldValue, value);
}

void StepControl() {
  BlockRec* block = CurrentBlock;
  block->LastMaxRes = std::fabs(block->MaxRes);
  ComputeResiduals(false);
  Integer count = 1;
  if (block->LastMaxRes > ActiveStopCriteria.ResidTol) {
    while ((std::fabs(block->MaxRes) > block->LastMaxRes || StepClamped) && !ErrorSet() && count < MaxStepPasses &&
           !AbortFlag) {
      AbortIfRequested();
      block->MaxChange = 0;
      block->MaxChangeVarNo = 0;
      const RowLookup lookup(block);
      for (Integer i = block->RowStart; i <= block->RowStop; ++i) {
        const Integer v = lookup.Variable(i);
        if (v == 0) {
          RaiseInconsistency();
          break;
        }
        VariableRec* var = BlockVariableAt(block, v);
        const Extended old = var ? var->Value : 0;
        StepVariable(block, i, v, var, old, old - 0.5L * StepVector[i]);
      }
      ++count;
      StepClamped = false;
      ComputeResiduals(false);
    }
  }
  if (!ErrorSet()) {
    // The residuals at the new point are the next right-hand side.
    const RowLookup lookup(block);
    for (Integer i = block->RowStart; i <= block->RowStop; ++i)
      if (EquationRecHndl eqn = lookup.Equation(i)) StepVector[i] = eqn->Res;
  }
}

void RandomRestarts() {
  BlockRec* block = CurrentBlock;
  Integer successes = 0;
  for (Integer repeat = 0; repeat < MaxRandomRestarts && successes < RestartSuccessesWanted; ++repeat) {
    ErrorNo = 0;
    ErrorHelpContext = 0;
    const RowLookup lookup(block);
    for (Integer i = block->RowStart; i <= block->RowStop; ++i) {
      const Integer v = lookup.Variable(i);
      VariableRec* var = BlockVariableAt(block, v);
      if (!var) continue;
      const Extended old = var->Value;
      const Extended r = RandomUniform();
      Extended value;
      if (std::fabs(var->Lower) < NoBoundMagnitude && std::fabs(var->Upper) < NoBoundMagnitude)
        value = var->Lower + r * (var->Upper - var->Lower);
      else
        value = (0.25L + 0.5L * r) * var->Guess;
      ApplyStep(i, v, old, value);
    }
    ComputeResiduals(true);
    ComputeJacobian();
    if (!ErrorSet()) SparseSolve(StepVector);
    if (ErrorSet())
      successes = 0;
    else
      ++successes;
  }
  if (!ErrorSet() && LastPivotMagnitude < PivotTolerance) {
    SetError(IllConditionedError, {std::to_string(LastPivotBlockNo), ""});
  }
}

// The block's residuals at the current point, row by row.
void HoldResiduals(BlockRec* block, std::vector<Extended>& held) {
  held.assign(static_cast<std::size_t>(std::max<Integer>(block->RowStop - block->RowStart + 1, 0)), 0);
  const RowLookup lookup(block);
  for (Integer i = block->RowStart; i <= block->RowStop; ++i)
    if (EquationRecHndl eqn = lookup.Equation(i)) held[static_cast<std::size_t>(i - block->RowStart)] = eqn->Res;
}

// Relative residuals below the tolerance only because the variables grew so
// large that the rest of an equation no longer counts (x = y + 1, y = x) are
// no solution. The sign: a step that moved the variables left a residual
// above the tolerance as it was (not even 0.1 % smaller), so that equation
// does not see its variables; a Newton step that converges changes every
// residual it leaves above the tolerance.
Boolean ResidualIgnoredStep(BlockRec* block, const std::vector<Extended>& held) {
  if (block->MaxChange <= ActiveStopCriteria.VarChangeTol) return false;
  const RowLookup lookup(block);
  for (Integer i = block->RowStart; i <= block->RowStop; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - block->RowStart);
    EquationRecHndl eqn = lookup.Equation(i);
    if (!eqn || k >= held.size() || std::fabs(eqn->Res) <= ActiveStopCriteria.ResidTol) continue;
    if (std::fabs(eqn->Res - held[k]) <= 1E-3L * std::fabs(held[k])) return true;
  }
  return false;
}

// Room for the compact forms the rows of block still need.
void ReserveFormsOfRows(BlockRec* block) {
  std::size_t forms = 0;
  const RowLookup lookup(block);
  for (Integer i = block->RowStart; i <= block->RowStop; ++i) {
    const EquationRecHndl eqn = lookup.Equation(i);
    if (eqn && CompactFormOf(*eqn) == 0 && eqn->CompactForm != NoCompactForm) ++forms;
  }
  if (forms != 0) ReserveCompactForms(forms);
}

void IterateBlock(Integer blockNo) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  StepVectorScope stepVector(block->NVarRefNo);
  if (stepVector.Failed()) return;
  const StopCriteriaRec& stop = ActiveStopCriteria;

  SolvingBlockNo = blockNo;
  BlockConverged = false;
  block->Iteration = 0;
  block->Block = blockNo;
  // Without memory for the table the lists are read every time.
  std::optional<RowsAndColumns> table;
  try {
    table.emplace(block);
  } catch (const std::bad_alloc&) {
  }
  ActiveScope<const RowsAndColumns> activeTable(ActiveTable, table ? &*table : nullptr);
  // The rows' compact forms are made as the first sweep meets them, kept
  // with the equations for every solve until the code changes.
  ActiveScope<const BlockRec> formsBlock(FormsBlock, block);
  ReserveFormsOfRows(block);
  ComputeResiduals(true);
  if (ErrorSet()) return;

  block->MaxChange = 0;
  Integer retries = 0;
  if (ProgressDlg) ProgressDlg->ShowIt = false;

  Boolean converged = false;
  Boolean timeExceeded = false;
  std::vector<Extended> heldResiduals;
  do {
    StepClamped = false;
    ++block->Iteration;
    HoldResiduals(block, heldResiduals);
    ComputeJacobian();
    if (!ErrorSet()) SparseSolve(StepVector);

    if (ErrorNo == InconsistencyError && retries < MaxSingularRetries) {
      ++retries;
      DerivativeThreshold = retries == 1 ? 1E-16L : 1E-6L;
      ++block->Iteration;
      RandomRestarts();
    }

    if (!ErrorSet() && UpdateVariables(block) && !ErrorSet()) StepControl();

    if (!ErrorSet()) {
      converged = (std::fabs(block->MaxRes) < stop.ResidTol && !ResidualIgnoredStep(block, heldResiduals)) ||
                  (block->MaxChange < stop.VarChangeTol && block->Iteration > MinIterationsForChangeCriterion);
      BlockConverged = converged;
    }
    timeExceeded = TimeLimitExceeded();
  } while (!AbortFlag && !ErrorSet() && block->Iteration <= stop.Iterations && !BlockConverged && !timeExceeded);

  if (BlockConverged) {
    SolutionConverged = true;
    AddSmallChangeWarnings(block);
    return;
  }
  SolutionConverged = false;
  SolutionFailed = true;
  if (block->Tag == 0 && block->Block > 0 && FirstNotConvergedBlock == 0) FirstNotConvergedBlock = block->Block;
  if (block->Iteration > stop.Iterations && block->Block > 0) {
    SetError(NotConvergedError, {BlockNumberText(block->Block), GetMessageText(PossibleCausesMessage),
                                 std::to_string(stop.Iterations), "Computational Flow"});
    ErrorHelpContext = NotConvergedHelp;
  } else if (timeExceeded) {
    SetError(TimeLimitError);
  } else if (!ErrorSet() && !AbortFlag) {
    SetError(DivergedError);
  }
}

void SolveBlocks(Integer first, Integer last) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  StepVectorScope stepVector(block->NVarRefNo);
  if (stepVector.Failed()) return;

  const Boolean savedDontEnhance = ActiveFormatInfo.DontEnhanceConvergence;
  if (ProgressDlg && !ProgressDlg->Integrating && !MinMaxRunning && block->Tag == 0) ProgressDlg->ForceDraw();

  const Integer blocks = std::min<Integer>(block->Blocks, static_cast<Integer>(block->StartElem.size()) - 1);
  Boolean passOver = false;  // a retry failed: the remaining blocks are not iterated
  for (Integer i = 1; i <= blocks; ++i) {
    block->RowStart = static_cast<SmallInt>(i == 1 ? 1 : block->StartElem[static_cast<std::size_t>(i - 1)] + 1);
    block->RowStop = block->StartElem[static_cast<std::size_t>(i)];
    block->N = block->RowStop - block->RowStart + 1;
    if (passOver || i < first || i > last) continue;
    if (i >= block->FirstBlock) IterateBlock(i);
    if (AbortFlag || ErrorSet()) {
      if (ActiveFormatInfo.DontEnhanceConvergence || ErrorNo != NotConvergedError) break;
      // Convergence enhancement can keep a block from converging: one more try without it.
      ActiveFormatInfo.DontEnhanceConvergence = true;
      ErrorNo = 0;
      ErrorHelpContext = 0;
      // A subprogram that failed inside stays current for the report: the
      // retry is of this block.
      CurrentBlock = block;
      IterateBlock(i);
      passOver = AbortFlag || ErrorSet();
    }
  }

  if (block->Blocks == 0) {
    block->Iteration = 1;
    block->MaxRes = 0;
    block->MaxChange = 0;
    if (block->NEqnIntegralVars == 0 && ProgressDlg) {
      ProgressDlg->ShowIt = false;
      ProgressDlg->Draw();
    }
  }
  ActiveFormatInfo.DontEnhanceConvergence = savedDontEnhance;
}
