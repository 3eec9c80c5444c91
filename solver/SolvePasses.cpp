#include "solver/SolvePasses.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/EvalFunctions.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"

namespace {

constexpr Integer NotConvergedHelp = 389;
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

// A residual that is zero only because the terms are so large that the rest
// is lost in their rounding (x = x + 1 at x = 5E20) is no solution. The test:
// move the variable by a relative 1E-6; when a side of the equation changes
// and the residual stays at the rounding level of the sides, the equation
// cannot see its variable at this magnitude (a true root moves the residual
// far above that level). Only residuals at that level are tested, so most
// solutions cost no extra evaluation. The variable and the equation's
// residual fields are left as at x.
Boolean ResidualAbsorbed(EquationRecHndl eqn, VariableRec& v, Extended x, Extended f) {
  EquationRec& e = *eqn;
  auto rounding = [](Extended side) { return 64 * std::numeric_limits<Extended>::epsilon() * std::fabs(side); };
  const Extended side = e.LHS;
  if (x == 0 || !std::isfinite(x) || std::fabs(f) > rounding(side)) return false;
  const Integer heldError = ErrorNo, heldHelp = ErrorHelpContext;
  v.Value = x + std::fabs(x) * 1E-6L;
  const Extended moved = SafeEvaluate(eqn);
  const Boolean absorbed = ErrorNo <= 0 && e.LHS != side && std::fabs(moved) <= rounding(e.LHS);
  v.Value = x;
  SafeEvaluate(eqn);
  ErrorNo = heldError;
  ErrorHelpContext = heldHelp;
  return absorbed;
}

// A small step ends the iteration unless a root lies bracketed while the
// equation's sides are still apart: at x^3 = 1e45 near x = 0 the residual is
// the whole right side and halving a step that cannot lower it makes it as
// small as one likes, but the bracket up to x = 5e44 holds the root. Without
// a bracket (exp(x) = -1, a variable held by its bound) the residual check
// says what is wrong.
Boolean StalledBesideRoot(const EquationRec& e, const SecantStateRec& bracket, Extended f, Extended tolerance) {
  return bracket.FPos > 0 && bracket.FNeg < 0 && std::fabs(e.RelRes) >= 0.5L && std::fabs(f) > tolerance / 1000;
}

std::string EquationText(const EquationRec& e) {
  if (!e.PEqn.empty() && e.PEqn[0] == '~') return e.PEqn.substr(1);
  return e.PEqn;
}

// Error 23 naming the variable.
void NotConverged(const VariableRec& v) {
  SetError(NotConvergedSinglyError, {v.Name.view()});
  ErrorHelpContext = NotConvergedHelp;
}

void SolveOneEquationOf(EquationRecHndl eqn, const TOperandView& ops, Integer& counter, Boolean& solved,
                        Boolean randomStart);

// What the last SolveOneEquation did beyond looking at the equation's
// unknowns: tried (it went on to solve for one) and the variable it solved.
Boolean oneEquationTried = false;
Integer oneEquationSolved = 0;
// The last pass partitioned and then changed nothing the partition reads.
Boolean passKeptPartition = false;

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
  if (!eqn || !CurrentBlock) return;
  TEquationOperands ops;
  ops.Read(*eqn);
  SolveOneEquationOf(eqn, ops.View(), counter, solved, randomStart);
} catch (const std::bad_alloc&) {
  SetError(OutOfMemoryError);
}

namespace {

// SolveOneEquation with the equation's operands read.
void SolveOneEquationOf(EquationRecHndl eqn, const TOperandView& ops, Integer& counter, Boolean& solved,
                        Boolean randomStart) try {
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
  const Integer nOps = ops.tableRunAt >= 0 ? ops.tableRunAt : ops.count;
  for (Integer k = 0; k < nOps; ++k) {
    const Integer w = ops.vars[k];
    VariableRec* var = BlockVariableAt(block, w);
    if (!var) return;
    ++operands;
    if (uncertainty) collected.push_back(w);
    if (var->InUse == InUseIntegration || IsIntegrationBlockVariable(*block, w)) return;
    if (w != candidate && (var->InUse > 0 || uncertainty)) {
      ++counted;
      candidate = w;
      // Two unknowns and nothing to collect: every road below only returns.
      if (counted > 1 && !uncertainty) return;
    }
  }
  if (ops.tableRunAt >= 0) {
    if (UncertaintyTableActive && counted == 1) {
      VariableRec* c = BlockVariableAt(block, candidate);
      if (c && c->InUse > 0)
        if (VariableRec* m = BlockVariableAt(MainBlock, candidate)) m->SetExtra(&VariableExtrasRec::UCXTra, -2);
    }
    return;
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
    if (m->Extras().UCXTra <= 0) {
      m->SetExtra(&VariableExtrasRec::UCXTra, e.NPols == 15 && e.PolArray.size() >= 14 && e.PolArray[13] == CodeLookup ? -2 : -1);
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
  oneEquationTried = true;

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
    converged = iteration > 1 && ((std::fabs(x - state.XPrev) < stop.VarChangeTol && halvings > 3 &&
                                   !StalledBesideRoot(e, state, f, stop.ResidTol)) ||
                                  std::fabs(e.RelRes) < stop.ResidTol);
  } while (!converged && iteration <= stop.Iterations && ErrorNo <= 0 && !AbortFlag);
  if (converged && ResidualAbsorbed(eqn, v, x, f)) converged = false;

  if (!converged) {
    if (ErrorNo <= 0) {
      NotConverged(v);
      SolutionFailed = true;
      ++counter;
    }
    return;
  }

  v.Value = x;
  solved = true;
  e.Res = f;
  block->NEqns = static_cast<SmallInt>(block->NEqns - 1);
  // Removed while its InUse still names its place in the list.
  RemoveVarRef(w);
  v.InUse = InUseKnown;
  oneEquationSolved = w;
  e.Skip = true;
  // The warning is about the last step, which its text quotes; a variable
  // that did not move at all (held at a bound, no root) has no step to blame,
  // as for a block.
  const Extended step = std::fabs(x - state.XPrev);
  if (e.DoWarning && step > 0 && step < 0.01L * stop.VarChangeTol && std::fabs(e.RelRes) > stop.ResidTol) {
    // A warning leaves no error number behind.
    ErrorArgs[1] = v.Name.str() + " (" + FormatNumber(MessageNumberFormat, step) + ")";
    ErrorArgs[2] = FormatNumber(MessageNumberFormat, stop.VarChangeTol);
    AddWarning(GetMessageText(SmallChangeWarning));
  }
} catch (const std::bad_alloc&) {
  SetError(OutOfMemoryError);
}

// The order in which the sweeps visit equations. A sweep visits the
// equations in chain order; one whose last visit only looked at its
// unknowns (more than one, or none it may solve for) would look the same
// again until one of its variables becomes known, so it is visited again
// only then: in the same sweep when it comes after the equation that solved
// the variable, else in the next. Equations tried without success, and all
// equations while uncertainty, traces or linked guesses and bounds make a
// visit do more than look, are visited in every sweep.
class TSweepOrder {
 public:
  explicit TSweepOrder(const BlockRec& block) {
    const Boolean visitAll = UncertaintyRunning || UncertaintyTableActive || TracedCount > 0;
    std::vector<Integer> count(static_cast<std::size_t>(block.NVars) + 2, 0);
    std::vector<std::pair<Integer, Integer>> uses;  // (variable, position)
    EquationLookahead ahead(block.FirstEqnHndl);
    for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
      ahead.Step();
      const Integer pos = static_cast<Integer>(eqns_.size());
      eqns_.push_back(e);
      Boolean always = visitAll;
      const Integer n = std::min<Integer>(e->NPols, static_cast<Integer>(e->PolArray.size()));
      for (Integer i = 0; i < n; ++i) {
        const Integer code = e->PolArray[static_cast<std::size_t>(i)];
        if (code > CodeVariable) continue;  // a constant or an operator
        if (code == CodeBindingStart) break;
        if (code == CodeLocal || code == CodeGoto || code == CodeNamedConstant) {
          ++i;
          continue;
        }
        if (code != CodeVariable && code != CodeImagVariable) continue;
        if (++i >= n) break;
        const Integer w = e->PolArray[static_cast<std::size_t>(i)];
        if (w < 1 || w > block.NVars) continue;
        if (!uses.empty() && uses.back() == std::make_pair(w, pos)) continue;
        uses.emplace_back(w, pos);
        ++count[static_cast<std::size_t>(w)];
        if (const VariableRec* v = BlockVariableAt(block, w))
          if (v->GuessVarNo > 0 || v->LowerVarNo > 0 || v->UpperVarNo > 0) always = true;
      }
      if (always) always_.push_back(pos);
    }
    // The equations of each variable, in chain order.
    first_.assign(count.size() + 1, 0);
    for (std::size_t v = 0; v < count.size(); ++v) first_[v + 1] = first_[v] + count[v];
    users_.resize(uses.size());
    std::vector<Integer> fill(first_.begin(), first_.end() - 1);
    for (const auto& [w, pos] : uses) users_[static_cast<std::size_t>(fill[static_cast<std::size_t>(w)]++)] = pos;
    inSweep_.assign(eqns_.size(), false);
    inNext_.assign(eqns_.size(), false);
  }

  EquationRecHndl Equation(Integer pos) const { return eqns_[static_cast<std::size_t>(pos)]; }

  // Starts a sweep with the equations kept for it; false when there are none.
  Boolean StartSweep() {
    for (Integer pos : always_) Again(pos);
    sweep_.clear();
    for (Integer pos : next_) {
      inNext_[static_cast<std::size_t>(pos)] = false;
      inSweep_[static_cast<std::size_t>(pos)] = true;
      sweep_.push_back(pos);
    }
    next_.clear();
    std::make_heap(sweep_.begin(), sweep_.end(), std::greater<>());
    return !sweep_.empty();
  }
  // The next equation of this sweep (-1: the sweep is done).
  Integer Next() {
    if (sweep_.empty()) return -1;
    std::pop_heap(sweep_.begin(), sweep_.end(), std::greater<>());
    const Integer pos = sweep_.back();
    sweep_.pop_back();
    inSweep_[static_cast<std::size_t>(pos)] = false;
    return pos;
  }
  // The equation at pos comes again in the next sweep.
  void Again(Integer pos) {
    if (inNext_[static_cast<std::size_t>(pos)]) return;
    inNext_[static_cast<std::size_t>(pos)] = true;
    next_.push_back(pos);
  }
  // Variable varNo became known while the equation at pos was visited; the
  // equations after it come in this sweep (when thisSweep), those up to it in
  // the next.
  void Known(Integer varNo, Integer pos, Boolean thisSweep) {
    if (varNo < 1 || varNo + 1 >= static_cast<Integer>(first_.size())) return;
    for (Integer k = first_[static_cast<std::size_t>(varNo)]; k < first_[static_cast<std::size_t>(varNo) + 1]; ++k) {
      const Integer user = users_[static_cast<std::size_t>(k)];
      if (user <= pos) {
        Again(user);
      } else if (thisSweep && !inSweep_[static_cast<std::size_t>(user)]) {
        inSweep_[static_cast<std::size_t>(user)] = true;
        sweep_.push_back(user);
        std::push_heap(sweep_.begin(), sweep_.end(), std::greater<>());
      }
    }
  }

 private:
  std::vector<EquationRecHndl> eqns_;
  std::vector<Integer> always_, first_, users_, sweep_, next_;
  std::vector<bool> inSweep_, inNext_;
};

// The equation of a module call that binds a string parameter to the
// caller's string variable: an assignment, solved by itself as every string
// equation is. Newton's steps have no meaning for string values.
Boolean BindsStrings(const EquationRec& e, const BlockRec& block) {
  if (e.CallBlockNo >= 0 || e.NPols < 6 || e.PolArray.size() < 6) return false;
  const CodeArray& c = e.PolArray;
  if (c[0] != CodeVariable || c[2] != CodeVariable || c[4] != OpEquals || c[5] != CodeBindingStart) return false;
  const VariableRec* left = BlockVariableAt(block, c[1]);
  const VariableRec* right = BlockVariableAt(block, c[3]);
  return left && right && left->isStringVar && right->isStringVar;
}

Boolean SweepSkips(const EquationRec& e, const BlockRec& block) {
  return e.Skip || e.Block == NeverSolveSinglyBlock || (e.CallBlockNo != 0 && !BindsStrings(e, block)) ||
         (DeferFunctionCalls && e.CallsFunction);
}

}  // namespace

Boolean LastPassKeptPartition() { return passKeptPartition; }

void SolveEquationsPass(Boolean blockFirst) {
  passKeptPartition = false;
  BlockRec* block = CurrentBlock;
  if (!block) return;
  Boolean partitioned = false;
  // The partition reads every code the visits below read.
  TChainOperands kept;
  if (blockFirst) {
    TKeepPartitionOperands keep(block, &kept);
    BlockEquations(nullptr);
    CurrentBlock = block;
    partitioned = ErrorNo <= 0 && block == MainBlock;
  }
  block->MaxRes = 0;
  if (ErrorNo > 0) ClearErrorState();
  Integer counter = LowestSingleBlock(*block);

  Boolean triedSome = false;
  {
    // Flags raised before are set aside for the sweeps (see SolveWithIntegrals).
    FloatingPointGuard earlierFlags;
    VarRefRemovalBatch removals(block);
    // One visit: the equation at pos tried and perhaps solved.
    Boolean tried = false, solved = false;
    // The visit's own: an equation's evaluation may run a pass of its own.
    TEquationOperands ops;
    auto visit = [&](EquationRecHndl e, Integer pos) {
      tried = solved = false;
      if (SweepSkips(*e, *block)) return;
      TOperandView view;
      if (!kept.Find(*e, pos, view)) {
        ops.Read(*e);
        view = ops.View();
      }
      if (blockFirst) ApplyBoundsOfOperands(view);
      e->Res = NotSetValue;
      if (TracedCount > 0) block->Block = 0;
      oneEquationTried = false;
      oneEquationSolved = 0;
      SolveOneEquationOf(e, view, counter, solved, false);
      if (ErrorNo == DivergedError || ErrorNo == NotConvergedSinglyError) {
        for (Integer k = 0; k < RandomRetries && !solved && !AbortFlag; ++k) {
          ClearErrorState();
          if (TracedCount > 0) block->Block = 0;
          SolveOneEquationOf(e, view, counter, solved, true);
          CheckUserAbort();
        }
      }
      tried = oneEquationTried;
      triedSome = triedSome || tried;
      if (solved && std::fabs(e->RelRes) > std::fabs(block->MaxRes)) block->MaxRes = e->RelRes;
    };

    // The first sweep visits every equation in chain order; the order of the
    // later ones is worked out only when there are later ones.
    std::vector<Integer> triedFirst;
    std::vector<std::pair<Integer, Integer>> solvedFirst;  // (variable, position)
    Integer lastVisited = -1;
    Integer pos = 0;
    for (EquationRecHndl e = block->FirstEqnHndl; e && ErrorNo <= 0 && !AbortFlag; e = e->NextEqn, ++pos) {
      lastVisited = pos;
      visit(e, pos);
      if (tried) triedFirst.push_back(pos);
      if (solved) solvedFirst.emplace_back(oneEquationSolved, pos);
    }
    if (ErrorNo <= 0 && !solvedFirst.empty() && !AbortFlag) {
      TSweepOrder order(*block);
      for (Integer p : triedFirst) order.Again(p);
      for (const auto& [varNo, p] : solvedFirst) order.Known(varNo, p, false);
      Boolean solvedSome = false;
      do {
        solvedSome = false;
        order.StartSweep();
        lastVisited = -1;
        while (ErrorNo <= 0 && !AbortFlag && (pos = order.Next()) >= 0) {
          lastVisited = pos;
          visit(order.Equation(pos), pos);
          if (tried) order.Again(pos);
          if (solved) {
            solvedSome = true;
            order.Known(oneEquationSolved, pos, true);
          }
        }
      } while (ErrorNo <= 0 && solvedSome && !AbortFlag);
    }

    if (ErrorNo <= 0 && !AbortFlag) {
      // The last sweep looked at every equation it may solve: the last of
      // them names the equation of later warnings and reports.
      EquationRecHndl last = nullptr;
      pos = 0;
      for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn, ++pos)
        if (pos > lastVisited && !SweepSkips(*e, *block) && !e->FirstIntegral) last = e;
      if (last) {
        block->LastEqnHndl = last;
        WarningEquation = last;
      }
    }
  }

  if (AbortFlag) {
    SetError(CancelledError);
    block->LastEqnHndl = nullptr;
  }
  passKeptPartition = partitioned && !triedSome && ErrorNo <= 0 && !AbortFlag;
  ReturnPartitionOperands(kept);
}
