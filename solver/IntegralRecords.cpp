/*
 * Accumulates integrals by the trapezoid rule and judges how fine the steps must be. A solve first
 * gathers the records that share an integration variable into a group. At each point
 * IntegralRecordValue then measures the step and returns a provisional value, and StepIntegral
 * adds that trapezoid to the record. The step is measured in the first call and used in the
 * second, so a point has to be evaluated before it is committed. StepIntegral answers the stepping
 * loop through the group's Fraction, Halving and ReStep.
 */
#include "solver/IntegralRecords.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/PostfixCode.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

// ---- stepping ---------------------------------------------------------------------------

namespace {

// Too small for a double, which would round it to 0; the L suffix asks for a long double.
constexpr Extended ZeroIntegralReading = 1E-999L;

VariableHndl IntegrationVariable(Integer varNo) { return BlockVariableAt(CurrentBlock, varNo); }

Extended VariableValue(Integer varNo) {
  VariableHndl v = IntegrationVariable(varNo);
  return v ? v->Value : 0;
}

// The group of a record (a scratch one for a record that has none, so the
// arithmetic stays the same).
IntegralGroupRec& GroupOf(const IntegralRec& r) {
  static IntegralGroupRec scratch;
  if (CurrentBlock && r.Group >= 1 && r.Group <= MaxIntegralGroups) return CurrentBlock->IntegralInfo[r.Group];
  // Cleared on each use, so what StepIntegral sets for one record without a group does not reach
  // the next.
  scratch = IntegralGroupRec();
  return scratch;
}

// Visits the records in the order GroupIntegralsForSolve numbers them, so the one whose
// IndexInGroup equals Count comes last; StepIntegral relies on that.
template <typename Visit>
void ForEachVariableIntegral(Integer varNo, Visit visit) {
  if (!CurrentBlock) return;
  for (EquationRecHndl e = CurrentBlock->FirstEqnHndl; e; e = e->NextEqn)
    for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next)
      if (!r->TableIntegral && r->VarNo == varNo) visit(*r);
}

// The committed point is taken back: the interval is redone in smaller steps.
void UndoPoint(IntegralRec& r, Extended a) {
  r.LastPoint -= r.Step;
  // StepIntegral ends by copying CurIntegrand to PrevIntegrand; with the old value put here, the
  // redone interval starts from the same left-hand integrand.
  r.CurIntegrand = r.PrevIntegrand;
  r.Steps -= 1;
  r.Integral -= a;
}

// The cell of run n of the record's Parametric column.
Extended RunCell(const IntegralRec& r, Integer run) {
  TTableStore* store = TableStores[TableKindParametric];
  if (!store) return NotSetValue;
  String255 text;
  Boolean entered = false;
  return store->GetMyCell(0, run, r.TableColumn, text, 0, entered, 0);
}

Boolean RunEntered(const IntegralRec& r, Integer run) {
  const TDataLink* link = r.TableLink;
  if (!link) {
    const TTableStore* store = TableStores[TableKindParametric];
    link = store ? store->theDataLink(r.TableColumn) : nullptr;
  }
  // Run 1 is element 0; a run past the end of the column counts as not entered.
  if (!link || run < 1 || static_cast<std::size_t>(run) > link->TableConst.size()) return false;
  return link->TableConst[static_cast<std::size_t>(run - 1)] != 0;
}

// The table-column value of a variable stands for the cell of the current
// run during an uncertainty table.
Extended CurrentRunCell(const IntegralRec& r, Integer run) {
  if (UncertaintyTableActive) {
    const TTableStore* store = TableStores[TableKindParametric];
    const TDataLink* link = store ? store->theDataLink(r.TableColumn) : nullptr;
    if (VariableHndl v = link ? BlockVariableAt(MainBlock, link->VarNo) : nullptr) return v->Value;
  }
  return RunCell(r, run);
}

// The step is the difference between the cells of this run and the run before; run 1 has no step
// and gives the accumulated integral alone. With cells 2 and 5 and integrands 10 and 14 the
// increment is (10 + 14) * 3 / 2 = 36, but in an uncertainty table 3 * 14 = 42.
Extended TableIntegralValue(IntegralRec& r) {
  const Integer run = TableRunNo;
  if (run <= 0) {
    SetError(TableIntegralOutsideRunError);
    return -999;
  }
  Extended increment = 0;
  if (run > 1) {
    if (!RunEntered(r, run)) {
      SetError(NoParametricValuesError, {"Run " + std::to_string(run)});
      return -999;
    }
    const Extended x = CurrentRunCell(r, run);
    const Extended before = RunCell(r, run - 1);
    r.Step = x - before;
    increment = UncertaintyTableActive ? r.Step * r.CurIntegrand : (r.PrevIntegrand + r.CurIntegrand) * r.Step / 2;
  }
  return increment + r.Integral;
}

}  // namespace

// Numbers the groups in the order their variables first appear in the equations. Count is cleared
// here, but FirstBlock and LastBlock are just widened, so PrepareGroups has to set them
// beforehand.
void GroupIntegralsForSolve() {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  Integer& nGroups = block->NEqnIntegralVars;
  nGroups = 0;
  for (Integer g = 1; g <= MaxIntegralGroups; ++g) block->IntegralInfo[g].Count = 0;
  for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn) {
    for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next) {
      if (r->TableIntegral) continue;
      Integer group = 0;
      for (Integer g = 1; g <= nGroups; ++g)
        if (block->IntegralInfo[g].VarNo == r->VarNo) {
          group = g;
          break;
        }
      if (group == 0) {
        if (++nGroups > MaxIntegralGroups) {
          // With the count back at 0, loops over the block's groups find none.
          nGroups = 0;
          SetError(TooManyGroupsError, {std::to_string(MaxIntegralGroups)});
          return;
        }
        group = nGroups;
        block->IntegralInfo[group].VarNo = r->VarNo;
      }
      IntegralGroupRec& info = block->IntegralInfo[group];
      r->IndexInGroup = ++info.Count;
      r->Group = static_cast<SmallInt>(group);
      info.FirstBlock = std::min<Integer>(info.FirstBlock, e->Block);
      info.LastBlock = std::max<Integer>(info.LastBlock, e->Block);
    }
  }
  // Two ranges overlap when the first block of one lies in the other, hence the test both ways:
  // for 3..6 and 5..8, block 5 lies in 3..6.
  auto within = [](Integer b, const IntegralGroupRec& g) { return b >= g.FirstBlock && b <= g.LastBlock; };
  for (Integer i = 1; i <= nGroups; ++i) {
    const IntegralGroupRec& gi = block->IntegralInfo[i];
    // Two groups of one integral each may overlap, as an inner integral within an outer one does.
    if (gi.Count <= 1) continue;
    for (Integer j = 1; j <= nGroups; ++j) {
      if (j == i) continue;
      const IntegralGroupRec& gj = block->IntegralInfo[j];
      if (within(gi.FirstBlock, gj) || within(gj.FirstBlock, gi)) {
        SetError(OverlappingGroupsError);
        return;
      }
    }
  }
}

// LastPoint needs no reset: while Steps is 0, IntegralRecordValue sets it and Step to 0, so the
// first commit adds nothing and just marks the starting point.
void ResetIntegralsOf(Integer varNo) {
  ForEachVariableIntegral(varNo, [](IntegralRec& r) {
    r.Integral = 0;
    r.Step = 1.0L;
    r.PrevIntegrand = 0;
    r.Difference = 0;
    r.Steps = 0;
  });
}

Extended IntegralRecordValue(IntegralRec& r) {
  r.Calls += 1;
  if (r.TableIntegral) return TableIntegralValue(r);
  Extended increment = 0;
  if (r.Steps > 0) {
    // Measured from the last commit, so repeated calls at one point do not add up. With Integral
    // 3, integrands 2 and 4 and a step of 0.5 the value is 3 + 1.5 = 4.5.
    r.Step = VariableValue(r.VarNo) - r.LastPoint;
    increment = (r.PrevIntegrand + r.CurIntegrand) * r.Step / 2;
  } else {
    r.Step = 0;
    r.LastPoint = 0;
  }
  const Extended value = increment + r.Integral;
  // A value of exactly 0 would be taken for an unset one by the display.
  if (value == 0 && InJacobian <= 0) return ZeroIntegralReading;
  return value;
}

Integer GroupOfVariable(const IntegralRec&, Integer varNo, Boolean& found) {
  found = false;
  const BlockRec* block = CurrentBlock;
  if (!block) return 0;
  for (Integer g = 1; g <= block->NEqnIntegralVars && g <= MaxIntegralGroups; ++g)
    if (block->IntegralInfo[g].VarNo == varNo) {
      found = true;
      return g;
    }
  return 0;
}

// A step check spans three commits of the group's last record: the whole step, which is taken
// back, then its two halves. Comparing the halves with the whole sets the next Fraction. ReStep
// stays set until the check ends, which keeps IntegrateGroup looping even when the end of the
// range is reached.
void StepIntegral(IntegralRec& r) {
  const IntegralStepInfoRec& s = IntegralStepInfo;
  IntegralGroupRec& g = GroupOf(r);
  r.Steps += 1;
  r.LastPoint = VariableValue(r.VarNo);
  const Extended a = (r.PrevIntegrand + r.CurIntegrand) * r.Step / 2;
  r.Integral += a;
  g.Halving = false;

  Boolean check = true;
  // With a negative fixed step a new check begins after IntegralCutEveryNSteps commits, or at once
  // for Richardson extrapolation. Commits within a running check (Stage above 0) are not counted.
  if (r.Stage == 0 && s.IntegralFixedStep < 0) {
    r.CutCounter += 1;
    check = r.CutCounter >= s.IntegralCutEveryNSteps || s.RichardsonExtrap;
    if (check) r.CutCounter = 0;
  }
  if (!g.Automatic) check = false;
  if (s.IntegralFixedStep > 0) check = s.RichardsonExtrap;

  // Fraction, Halving and ReStep belong to the whole group, so its last record decides, after the
  // others have cleared Halving. A first commit has Step 0 and no interval to halve.
  if (check && !r.TableIntegral && (r.StepControl || s.RichardsonExtrap) && (r.Step > 0 || g.ReStep) &&
      r.IndexInGroup == g.Count) {
    const Integer e = r.Stage;
    r.Stage = e + 1;
    if (e == 0) {
      r.SavedIntegral = r.Integral - a;
      r.SingleIncrement = a;
      g.Fraction /= 2;
      g.Halving = true;
      UndoPoint(r, a);
      g.ReStep = true;
    } else if (r.Stage == 2) {
      g.Halving = false;
      r.HalvesSum = a;
    } else if (r.Stage == 3) {
      const Extended m = r.HalvesSum + a;
      r.HalvesSum = m;
      r.Stage = 4;
      // A whole step of 0.50 against halves of 0.20 + 0.28 = 0.48 gives a Difference of -0.02 and
      // a ratio of about 0.042.
      r.Difference = m - r.SingleIncrement;
      // A sum this near 0 gives no useful ratio; doubling restores the fraction that was halved
      // when the check began.
      if (std::fabs(m) <= 1e-12L) {
        g.Fraction *= 2;
      } else {
        const Extended ratio = std::fabs(r.Difference / m);
        if (ratio < s.IntegralDouble) {
          // Fraction is half the old one here, so a step of 0.02 became 0.01 and now grows to
          // 0.05, if IntegralMaxStep allows.
          g.Fraction = std::min(5 * g.Fraction, s.IntegralMaxStep);
        } else if (ratio <= s.IntegralHalve) {
          g.Fraction *= 2;
        } else {
          r.CutCounter -= 1;
          if (g.Fraction < s.IntegralMinStep) {
            g.Fraction = s.IntegralMinStep;
          } else {
            // Still too coarse: the first half stays committed, and the second becomes the whole
            // step of a new check. Stage 1 makes the next commit the first of its halves.
            r.SavedIntegral = r.Integral - a;
            r.SingleIncrement = a;
            g.Halving = true;
            UndoPoint(r, a);
            r.Stage = 1;
            g.Fraction /= 2;
          }
        }
      }
    }
  }
  // Halving the step cuts the trapezoid error to about a quarter, so (4 * halves - whole) / 3
  // cancels its leading term. With halves 0.48, whole 0.50 and 1 accumulated before, the integral
  // becomes 0.64 + 1 - 0.1667 = 1.4733.
  if (s.RichardsonExtrap && !r.StepControl && r.Stage == 4 && !r.TableIntegral)
    r.Integral = r.HalvesSum * 4 / 3 + r.SavedIntegral - r.SingleIncrement / 3;
  if (r.Stage > 3) {
    r.Stage = 0;
    g.ReStep = false;
  }
  r.PrevIntegrand = r.CurIntegrand;
  r.Calls = 0;
}

void StepIntegralsOf(Integer varNo) {
  ForEachVariableIntegral(varNo, [](IntegralRec& r) { StepIntegral(r); });
}

// Searches backward from the end of the call's code for the fourth separator, then reads the two
// limits that follow it in forward order.
void IntegralLimitCheck(Integer count, const EquationRec& eqn, const BlockRec& block) {
  if (!eqn.DoWarning) return;
  const Integer n = std::min<Integer>(count, static_cast<Integer>(eqn.PolArray.size()));
  auto element = [&](Integer k) { return eqn.PolArray[static_cast<std::size_t>(k - 1)]; };
  // An element 4 right after a variable push is that variable's number.
  auto isSeparator = [&](Integer k) {
    return element(k) == OpSeparator && !(k > 1 && (element(k - 1) == CodeVariable || element(k - 1) == CodeImagVariable));
  };
  Integer k = n, found = 0;
  for (; k >= 1; --k)
    if (isSeparator(k) && ++found == 4) break;
  if (found < 4) return;
  Integer passed = 0;
  for (++k; k <= n && passed < 2; ++k) {
    if (isSeparator(k)) {
      ++passed;
      continue;
    }
    const Integer code = element(k);
    if ((code == CodeVariable || code == CodeImagVariable) && k < n) {
      const Integer v = element(k + 1);
      // Steps over the variable's number, which could otherwise be taken for a code or a
      // separator.
      ++k;
      const VariableHndl var = BlockVariableAt(block, v);
      // With block.Block at 4, an unknown of block 3 is already solved and passes; one of block 4
      // or 6 is an error.
      if (var && var->InUse > 0 && var->DebugBlock >= block.Block) {
        SetError(UndeterminedLimitError);
        return;
      }
    }
  }
}
