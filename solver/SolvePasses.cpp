#include "solver/SolvePasses.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/PostfixCode.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/EvalFunctions.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"

namespace {

constexpr Integer NoVariableError = 21;
constexpr Integer AllKnownError = 22;
constexpr Integer NotConvergedError = 23;
constexpr Integer NotConvergedHelp = 389;
constexpr Integer DivergedError = 51;
constexpr Integer CancelledError = 58;
constexpr Integer PreviouslySetError = 310;
constexpr Integer FixedBoundsError = 585;
constexpr Integer SmallChangeWarning = 679;
constexpr Integer OutOfMemoryError = 75;
constexpr Integer RandomRetries = 8;
constexpr Integer FlatWidenings = 50;

Boolean IsIntegrationBlockVariable(const BlockRec& block, Integer varNo) {
  const Integer groups = std::min(block.NEqnIntegralVars, MaxIntegralGroups);
  for (Integer g = 1; g <= groups; ++g)
    if (block.IntegralInfo[g].VarNo == varNo) return true;
  return false;
}

// A call of a routine that shares variables through COMMON reaches unknowns
// the equation's code does not show.
Boolean CallsCommonRoutine(const EquationRec& e) {
  for (FunctionRefHndl r = e.FirstFuncRefHndl; r; r = r->next) {
    if (r->theFuncNo < 1 || r->theFuncNo > MaxFunctions) continue;
    if (FunctionRecHndl f = FunctionTable[r->theFuncNo]; f && f->HasCommon) return true;
  }
  return false;
}

// Code ending in a LOOKUP call as its last (length 14) or second-to-last
// (length 15) element.
Boolean EndsInLookup(const EquationRec& e, Integer length) {
  return e.NPols == length && static_cast<Integer>(e.PolArray.size()) >= length &&
         e.PolArray[static_cast<std::size_t>(length - 1)] == CodeLookup;
}

std::string EquationText(const EquationRec& e) {
  if (!e.PEqn.empty() && e.PEqn[0] == '~') return e.PEqn.substr(1);
  return e.PEqn;
}

// Error 23 naming the variable.
void NotConverged(const VariableRec& v) {
  SetError(NotConvergedError, {v.Name.view()});
  ErrorHelpContext = NotConvergedHelp;
}

// The lowest Block an equation solved by itself has, 0 when none.
Integer LowestSingleBlock(const BlockRec& block) {
  Integer lowest = 0;
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn)
    if (e->Skip && e->Block != NeverSolveSinglyBlock && e->Block < lowest) lowest = e->Block;
  return lowest;
}

}  // namespace

void SolveOneEquation(EquationRecHndl eqn, Integer& counter, Boolean& solved, Boolean randomStart) try {
  solved = false;
  BlockRec* block = CurrentBlock;
  if (!eqn || !block) return;
  EquationRec& e = *eqn;
  if (e.FirstIntegral) return;
  block->LastEqnHndl = eqn;
  WarningEquation = eqn;
  if (e.CallBlockNo > 0 || CallsCommonRoutine(e) || !e.OneUnknown) return;

  // ---- the unknown ----
  Boolean uncertainty = UncertaintyRunning;
  if (EndsInLookup(e, 14) || EndsInLookup(e, 15)) uncertainty = false;
  std::vector<Integer> collected;
  Integer operands = 0, counted = 0, candidate = 0;
  const Integer n = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  for (Integer i = 0; i < n; ++i) {
    const Integer code = e.PolArray[static_cast<std::size_t>(i)];
    if (code == CodeBindingStart) break;  // the rest is data
    if (code == CodeTableRun) {
      if (UncertaintyTableActive && counted == 1) {
        VariableRec* c = BlockVariableAt(block, candidate);
        if (c && c->InUse > 0)
          if (VariableRec* m = BlockVariableAt(MainBlock, candidate)) m->UCXTra = -2;
      }
      return;
    }
    if (code == CodeLocal || code == CodeGoto || code == CodeNamedConstant) {
      ++i;  // the operand is data
      continue;
    }
    if (code != CodeVariable && code != CodeImagVariable) continue;
    if (++i >= n) break;
    const Integer w = e.PolArray[static_cast<std::size_t>(i)];
    VariableRec* var = BlockVariableAt(block, w);
    if (!var) return;
    ++operands;
    if (uncertainty) collected.push_back(w);
    if (var->InUse == InUseIntegration || IsIntegrationBlockVariable(*block, w)) return;
    if (w != candidate && (var->InUse > 0 || uncertainty)) {
      ++counted;
      candidate = w;
    }
  }

  if (operands == 0) {
    SetError(NoVariableError);
    return;
  }
  if (counted == 0) {
    SetError(AllKnownError, {EquationText(e)});
    return;
  }
  if (counted > 1) {
    if (!uncertainty || block != MainBlock || UncertaintyTableActive) return;
    std::sort(collected.begin(), collected.end());
    collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
    Integer unknowns = 0, only = 0;
    for (Integer w : collected)
      if (VariableRec* m = BlockVariableAt(MainBlock, w); m && m->InUse > 0) {
        ++unknowns;
        only = w;
      }
    if (unknowns != 1) return;
    VariableRec* m = BlockVariableAt(MainBlock, only);
    if (m->UCXTra <= 0) {
      m->UCXTra = e.NPols == 15 && e.PolArray.size() >= 14 && e.PolArray[13] == CodeLookup ? -2 : -1;
      return;
    }
    candidate = only;
  }

  const Integer w = candidate;
  VariableRec& v = *BlockVariableAt(block, w);
  if (v.InUse < 0) {
    SetError(PreviouslySetError, {v.Name.view()});
    return;
  }
  if (v.GuessVarNo >= 1 && !v.isStringVar && !randomStart) return;

  const StopCriteriaRec& stop = ActiveStopCriteria;
  Boolean clamped = false;

  // ---- first point ----
  ApplyVariableBounds(w, true);
  if (ErrorNo > 0) return;
  Extended x0 = v.Guess;
  if (randomStart) x0 = v.Guess * (RandomUniform() - 0.5L) * 10;
  ClampToBounds(w, x0, clamped);
  v.Value = x0;
  Extended f0 = 0;
  // Equal bounds make the clamp complain about a value it cannot move; the
  // second point below decides what that means for this equation.
  const Boolean startFailed = ErrorNo > 0;
  if (!startFailed) {
    --counter;
    e.Block = counter;
    v.DebugBlock = static_cast<SmallInt>(counter);
    f0 = SafeEvaluate(eqn);
  }

  // ---- second point ----
  Extended x1 = std::fabs(x0) <= 1E-16L ? stop.VarChangeTol * 1E-4L : x0 * 1.001L;
  ClampToBounds(w, x1, clamped);
  if (clamped && x1 == x0) {
    x1 = x0 == 0 ? -stop.VarChangeTol * 1E-4L : x0 * 0.999L;
    ClampToBounds(w, x1, clamped);
    if (clamped) {
      // No room for a second point: the simultaneous solution takes it.
      ClearErrorState();
      if (ReportFixedBounds) SetError(FixedBoundsError, {v.Name.view()});
      return;
    }
  }
  if (startFailed) return;
  v.Value = x1;
  Extended f1 = SafeEvaluate(eqn);
  if (std::fabs(f1 - f0) / std::fabs(x1 - x0) == 0) {
    x1 = -f1 / 2;
    ClampToBounds(w, x1, clamped);
    if (!clamped) {
      v.Value = x1;
      f1 = SafeEvaluate(eqn);
    }
  }

  // ---- a residual that does not move: look further out, then further in ----
  ClearErrorState();
  const Extended heldValue = v.Value;
  for (Integer k = 0; k < FlatWidenings && f1 == f0; ++k) {
    x1 = 1000 * x1;
    ClampToBounds(w, x1, clamped);
    v.Value = x1;
    f1 = SafeEvaluate(eqn);
  }
  v.Value = heldValue;
  for (Integer k = 0; k < FlatWidenings && f1 == f0; ++k) {
    x1 = x1 / 1000;
    ClampToBounds(w, x1, clamped);
    v.Value = x1;
    f1 = SafeEvaluate(eqn);
  }

  // ---- bracketing secant iteration ----
  SecantStateRec state = StartSecantState(x0, f0);
  state.XNeg = v.Lower;
  state.FNeg = 0;
  state.XPos = v.Upper;
  state.FPos = 0;
  Extended x = x1, f = f1;
  Boolean bisecting = false;
  Boolean converged = false;
  Integer iteration = 0;
  do {
    ++iteration;
    if (ErrorNo > 0) {
      e.Res = NotSetValue;
      e.RelRes = NotSetValue;
      return;
    }
    SecantBisectStep(iteration, x, f, bisecting, state);
    ClampToBounds(w, x, clamped);
    v.Value = x;
    f = SafeEvaluate(eqn);
    if (ErrorNo > 0) break;
    if (std::fabs(state.XPrev) > NotSetValue || std::fabs(x) > NotSetValue) {
      NotConverged(v);
      return;
    }
    Integer halvings = 1;
    while (std::fabs(f) >= std::fabs(state.FPrev) && halvings <= 19 && std::fabs(f) > stop.ResidTol && !AbortFlag) {
      x = state.XPrev + (x - state.XPrev) / 2;
      v.Value = x;
      f = SafeEvaluate(eqn);
      if (ErrorNo > 0) break;
      CheckUserAbort();
      ++halvings;
    }
    if (ErrorNo > 0) break;
    converged = iteration > 1 && ((std::fabs(x - state.XPrev) < stop.VarChangeTol && halvings > 3) ||
                                  std::fabs(e.RelRes) < stop.ResidTol);
  } while (!converged && iteration <= stop.Iterations && ErrorNo <= 0 && !AbortFlag);

  if (!converged) {
    if (ErrorNo <= 0) {
      NotConverged(v);
      SolutionFailed = true;
      ++counter;
    }
    return;
  }

  v.Value = x;
  v.InUse = InUseKnown;
  solved = true;
  e.Res = f;
  block->NEqns = static_cast<SmallInt>(block->NEqns - 1);
  RemoveVarRef(w);
  e.Skip = true;
  if (e.DoWarning && std::fabs(x) < 0.01L * stop.VarChangeTol && std::fabs(e.RelRes) > stop.ResidTol) {
    // A warning leaves no error number behind.
    ErrorArgs[1] = v.Name.str() + " (" + FormatNumber(MessageNumberFormat, x) + ")";
    ErrorArgs[2] = FormatNumber(MessageNumberFormat, stop.VarChangeTol);
    CompileEnv().AddWarning(GetMessageText(SmallChangeWarning));
  }
} catch (const std::bad_alloc&) {
  SetError(OutOfMemoryError);
}

void SolveEquationsPass(Boolean blockFirst) {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  if (blockFirst) {
    BlockEquations(nullptr);
    CurrentBlock = block;
  }
  block->MaxRes = 0;
  if (ErrorNo > 0) ClearErrorState();
  Integer counter = LowestSingleBlock(*block);

  Boolean solvedSome = false;
  do {
    solvedSome = false;
    for (EquationRecHndl e = block->FirstEqnHndl; e && ErrorNo <= 0 && !AbortFlag; e = e->NextEqn) {
      if (e->Skip || e->Block == NeverSolveSinglyBlock || e->CallBlockNo != 0) continue;
      if (DeferFunctionCalls && e->CallsFunction) continue;
      if (blockFirst) ApplyBoundsOfEquation(e);
      e->Res = NotSetValue;
      if (TracedCount > 0) block->Block = 0;
      Boolean solved = false;
      SolveOneEquation(e, counter, solved, false);
      if (ErrorNo == DivergedError || ErrorNo == NotConvergedError) {
        for (Integer k = 0; k < RandomRetries && !solved && !AbortFlag; ++k) {
          ClearErrorState();
          if (TracedCount > 0) block->Block = 0;
          SolveOneEquation(e, counter, solved, true);
          CheckUserAbort();
        }
      }
      if (solved) {
        solvedSome = true;
        if (std::fabs(e->RelRes) > std::fabs(block->MaxRes)) block->MaxRes = e->RelRes;
      }
    }
  } while (ErrorNo <= 0 && solvedSome && !AbortFlag);

  if (AbortFlag) {
    SetError(CancelledError);
    block->LastEqnHndl = nullptr;
  }
}
