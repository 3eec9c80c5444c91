#include "solver/IntegralStepping.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "solver/IntegralRecords.h"
#include "solver/IntegralTable.h"
#include "solver/Newton.h"
#include "solver/Progress.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

namespace {

// The first block the next solve starts from (-1: from the first).
Integer NextBlock = -1;

Integer Sign(Extended x) { return x < 0 ? -1 : 1; }

void WidenBlocks(IntegralGroupRec& g, Integer blockNo) {
  if (blockNo < g.FirstBlock) g.FirstBlock = blockNo;
  if (blockNo > g.LastBlock) g.LastBlock = blockNo;
}

// Solves blocks NextBlock..last of the program block that is being stepped;
// the program block stays current whatever the blocks call.
void SolveBlocksOf(BlockRec* block, Integer last) {
  SolveBlocks(NextBlock, last);
  CurrentBlock = block;
}

// Before the stepping: every group from the start of its variable, each
// integral empty, the block range of each group from the equations that use
// its variable.
void PrepareGroups(BlockRec& block) {
  const IntegralStepInfoRec& s = IntegralStepInfo;
  for (Integer g = 1; g <= block.NEqnIntegralVars && g <= MaxIntegralGroups; ++g) {
    IntegralGroupRec& info = block.IntegralInfo[g];
    info.FirstBlock = 32766;
    info.LastBlock = 0;
    if (VariableHndl v = BlockVariableAt(block, info.VarNo)) v->Value = info.Start;
    info.RowsWritten = 0;
    info.TablePrepared = false;
    info.ReStep = false;
  }
  for (EquationRecHndl e = block.FirstEqnHndl; e; e = e->NextEqn) {
    const Integer n = static_cast<Integer>(e->PolArray.size());
    for (Integer k = 1; k < n; ++k) {
      const Integer code = e->PolArray[static_cast<std::size_t>(k - 1)];
      if (code != CodeVariable && code != CodeImagVariable) continue;
      const Integer v = e->PolArray[static_cast<std::size_t>(k)];
      ++k;
      for (Integer g = 1; g <= block.NEqnIntegralVars && g <= MaxIntegralGroups; ++g)
        if (block.IntegralInfo[g].VarNo == v) WidenBlocks(block.IntegralInfo[g], e->Block);
    }
    for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next) {
      if (r->TableIntegral) continue;
      r->Integral = 0;
      r->PrevIntegrand = 0;
      r->Step = 0;
      r->Steps = 0;
      if (r->Group < 1 || r->Group > MaxIntegralGroups) continue;
      IntegralGroupRec& info = block.IntegralInfo[r->Group];
      VariableHndl v = BlockVariableAt(block, r->VarNo);
      info.Start = v ? v->Guess : 0;
      info.CurrentValue = info.Start;
      info.Fraction = s.IntegralFixedStep > 0 ? s.IntegralFixedStep : s.IntegralMinStep;
      if (ProgressDlg) {
        ProgressDlg->ForceDraw();
        PumpCalculationMessages();
        CurrentBlock = &block;
      }
      if (v) v->Value = info.Start;
      // Until the integral function registers the limits and the step.
      info.Stop = 2.0;
      info.Step = 3.0;
      info.RecordedStart = NotSetValue;
      info.RecordedStop = NotSetValue;
      WidenBlocks(info, e->Block);
    }
  }
}

// The rows of output points the step to the group's current point passed:
// each solved at its own point, from the last committed one, as the end of
// a step there, then the current point solved again. Nothing is committed.
void WriteSteppedOverRows(BlockRec* block, IntegralGroupRec& g, Integer d) {
  VariableHndl var = BlockVariableAt(block, g.VarNo);
  Extended rowT = 0;
  Boolean moved = false;
  Extended lastRowT = g.CurrentValue;
  while (var && ErrorNo <= 0 && IntegralRowPointBefore(d, g.CurrentValue, rowT) && rowT != lastRowT) {
    lastRowT = rowT;
    var->Value = rowT;
    moved = true;
    SolveBlocksOf(block, g.LastBlock);
    if (ErrorNo <= 0) WriteIntegralTableRow(d, rowT);
  }
  if (!moved || ErrorNo > 0) return;
  var->Value = g.CurrentValue;
  SolveBlocksOf(block, g.LastBlock);
}

}  // namespace

void OrderGroups() {
  BlockRec* block = CurrentBlock;
  if (!block || block->NEqnIntegralVars < 2) return;
  const Integer n = std::min<Integer>(block->NEqnIntegralVars, MaxIntegralGroups);
  for (Integer i = 1; i < n; ++i)
    for (Integer j = i + 1; j <= n; ++j) {
      IntegralGroupRec& a = block->IntegralInfo[i];
      IntegralGroupRec& b = block->IntegralInfo[j];
      if (a.FirstBlock == b.FirstBlock && a.LastBlock - a.FirstBlock < b.LastBlock - b.FirstBlock) {
        std::swap(a, b);
        std::swap(block->IntegralOrder[i], block->IntegralOrder[j]);
      }
    }
}

void IntegrateGroup(Integer d) {
  BlockRec* block = CurrentBlock;
  if (!block || d < 1 || d > MaxIntegralGroups) return;
  IntegralGroupRec& g = block->IntegralInfo[d];
  const IntegralStepInfoRec& s = IntegralStepInfo;
  VariableHndl var = BlockVariableAt(block, g.VarNo);

  ResetIntegralsOf(g.VarNo);
  g.CurrentValue = g.Start;
  g.PreviousValue = g.CurrentValue - (g.Stop - g.Step >= 0 ? 1 : -1) * g.Step / 10;
  SolveBlocksOf(block, g.LastBlock);
  if (ErrorNo > 0) return;

  Extended lastMove = 0;
  do {
    AbortIfRequested();
    if (ErrorNo > 0) break;
    if (var) var->Value = g.CurrentValue;
    const Boolean inner = d < block->NEqnIntegralVars && block->IntegralInfo[d + 1].FirstBlock <= g.LastBlock;
    if (inner) IntegrateGroup(d + 1);
    SolveBlocksOf(block, g.LastBlock);
    if (ErrorNo <= 0 && !inner) WriteSteppedOverRows(block, g, d);
    if (ErrorNo <= 0) {
      WriteIntegralTableRow(d, g.CurrentValue);
      StepIntegralsOf(g.VarNo);
    }
    g.PreviousValue = g.CurrentValue;
    if (g.Automatic) g.Step = (g.Stop - g.Start) * g.Fraction;
    // The step runs the way the integration does.
    if (Sign(g.Step) != Sign(g.Stop - g.Start) && g.Step != 0 && g.Stop != g.Start) g.Step = -g.Step;
    if ((g.Automatic || s.RichardsonExtrap) && g.Halving) {
      // The interval is redone from its beginning with the new step.
      if (std::fabs(g.CurrentValue - g.Stop) > 0.01L * std::fabs(g.Step)) g.CurrentValue = g.CurrentValue - lastMove + g.Step;
    } else {
      g.CurrentValue = g.PreviousValue + g.Step;
    }
    if ((g.Step > 0 && g.CurrentValue > g.Stop) || (g.Step < 0 && g.CurrentValue < g.Stop)) g.CurrentValue = g.Stop;
    lastMove = g.CurrentValue - g.PreviousValue;
  } while ((std::fabs(g.PreviousValue - g.Stop) >= 0.01L * std::fabs(g.Step) || g.ReStep) && g.Step != 0 &&
           ErrorNo <= 0);

  if (ErrorNo > 0 && !IntegralTableKeepFlag) return;
  WriteIntegralTableRow(d, g.CurrentValue);
  if (TableStores[TableKindIntegral]) {
    MultipleTableRec* table = CurrentBlockIntegralTable();
    if (table && table->IntegralInfoNo == d && g.RowsWritten >= 1 && g.RowsWritten < table->NR) {
      table->NR = g.RowsWritten;
      TableRows[TableKindIntegral] = g.RowsWritten;
    }
  }
}

void SolveBlocksWithIntegrals() {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  // A subprogram solved inside an integrand steps its own integrals: the
  // caller's position is put back when it returns.
  struct KeepNextBlock {
    Integer saved = NextBlock;
    ~KeepNextBlock() { NextBlock = saved; }
  } keep;
  PrepareGroups(*block);
  GroupIntegralsForSolve();
  if (ErrorNo > 0) return;
  const Integer groups = std::min<Integer>(block->NEqnIntegralVars, MaxIntegralGroups);
  for (Integer g = 1; g <= groups; ++g) {
    IntegralGroupRec& info = block->IntegralInfo[g];
    if (TableStores[TableKindIntegral]) {
      info.LastBlock = block->Blocks;
    } else if (block == MainBlock) {
      for (Integer p = 1; p <= info.NTableColumns && static_cast<std::size_t>(p) < info.TableColumnVarNos.size(); ++p)
        if (VariableHndl v = BlockVariableAt(block, info.TableColumnVarNos[static_cast<std::size_t>(p)]))
          info.LastBlock = std::max<Integer>(info.LastBlock, v->Extra);
    }
  }
  NextBlock = -1;
  OrderGroups();
  if (ProgressDlg) ProgressDlg->Integrating = true;
  for (Integer g = 1; g <= groups && ErrorNo <= 0; ++g) {
    const IntegralGroupRec& info = block->IntegralInfo[g];
    if (info.FirstBlock >= NextBlock) {
      IntegrateGroup(g);
      CurrentBlock = block;
    }
    NextBlock = info.LastBlock + 1;
  }
  if (ProgressDlg) ProgressDlg->Integrating = false;
  if (ErrorNo <= 0 && NextBlock <= block->Blocks) SolveBlocksOf(block, 32766);
}
