// Code 253: a call of a SUBPROGRAM (or of a module reached like one). The
// inputs go into the block's input variables, the block is solved by itself
// inside the caller's evaluation, and output k replaces the arguments. A
// call whose inputs and $COMMON values equal those of the last solved call
// takes the stored outputs without solving.
#include "solver/BlockCalls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/PostfixCode.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "solver/Blocking.h"
#include "solver/Evaluator.h"
#include "solver/SolveDriver.h"
#include "solver/SolverState.h"

void (*BlockCallTableHook)() = nullptr;
void (*BlockIntegralTableHook)() = nullptr;
Boolean KeepFailingBlockCurrent = true;

namespace {

constexpr Integer BlockHelpContext = 361;

VariableHndl Var(BlockRec& block, Integer n) { return BlockVariableAt(block, n); }

Boolean HasJacobianStructure(const BlockRec& block) {
  const Integer rows = std::min<Integer>(std::max<Integer>(block.NEqns, block.NVarRefNo),
                                         static_cast<Integer>(block.RowHead.size()) - 1);
  for (Integer r = 1; r <= rows; ++r)
    if (block.RowHead[static_cast<std::size_t>(r)]) return true;
  return false;
}

// The caller's state that a nested solve changes, put back on every way out.
class CallerState {
 public:
  CallerState()
      : block_(CurrentBlock),
        function_(EvalFunctionNo),
        equation_(CurrentEquation),
        evaluatedBlock_(EvaluatedBlockNo),
        solvingBlock_(SolvingBlockNo),
        converged_(BlockConverged),
        threshold_(DerivativeThreshold) {}
  ~CallerState() {
    CurrentBlock = restoreBlock ? restoreBlock : block_;
    EvalFunctionNo = function_;
    // After an error the equation that failed inside the block is the one
    // reported.
    if (ErrorNo <= 0) {
      CurrentEquation = equation_;
      EvaluatedBlockNo = evaluatedBlock_;
    }
    SolvingBlockNo = solvingBlock_;
    BlockConverged = converged_;
    DerivativeThreshold = threshold_;
  }
  CallerState(const CallerState&) = delete;
  CallerState& operator=(const CallerState&) = delete;
  // After a failure the failing subprogram stays current for the report.
  BlockRec* restoreBlock = nullptr;

 private:
  BlockRec* block_;
  Integer function_;
  EquationRecHndl equation_;
  Integer evaluatedBlock_;
  Integer solvingBlock_;
  Boolean converged_;
  Extended threshold_;
};

}  // namespace

void EvalBlockCall(EvalFrame& fr) {
  const Integer n = fr.Eqn ? fr.Eqn->CallBlockNo : 0;
  if (n < 1 || static_cast<std::size_t>(n) >= BlockList.size() || !BlockList[static_cast<std::size_t>(n)]) {
    SetError(SyntaxError9);
    fr.ReturnAtOnce(-999);
    return;
  }
  BlockRec& block = *BlockList[static_cast<std::size_t>(n)];
  const Integer callerFunction = fr.FuncNo > 0 ? fr.FuncNo : EvalFunctionNo;
  CallerState caller;
  CurrentBlock = &block;
  block.TickStart = GetTickCount();

  Integer k = 0;
  if (fr.Depth() < block.NIns + 1 || !TruncToInt32(fr.At(0), k) || k < 1 || k > block.NOuts) {
    if (ErrorNo <= 0) SetError(SyntaxError9);
    fr.ReturnAtOnce(-999);
    return;
  }
  fr.Pop(1);

  Boolean unchanged = block.NCalls > 0;
  block.inUse = true;
  for (Integer i = block.NIns; i >= 1; --i) {
    const Extended value = fr.At(block.NIns - i);
    if (VariableHndl v = Var(block, block.VarNoIns[i])) v->Value = value;
    if (value != block.CopyBInsOuts[i]) unchanged = false;
  }
  fr.Pop(block.NIns);

  for (SmallInt l : block.CommonVarList) {
    VariableHndl local = Var(block, l);
    VariableHndl main = local ? BlockVariableAt(MainBlock, local->Extras().CommonVarNo) : nullptr;
    if (!main) continue;
    if (main->Value == NotComputedValue) {
      SetError(CommonNotDefinedError, {main->Name.view()});
      fr.ReturnAtOnce(fr.Result);
      return;
    }
    if (main->Value != local->Value) unchanged = false;
    // The main-program variable's value and settings; the local keeps its
    // place among the block's variables.
    local->Value = main->Value;
    local->Guess = main->Guess;
    local->Lower = main->Lower;
    local->Upper = main->Upper;
    local->Units = main->Units.view();
    local->DisplayF = main->DisplayF;
    local->isStringVar = main->isStringVar;
  }

  for (Integer r = 1; r <= block.NVarRefNo && ErrorNo <= 0; ++r) {
    VariableHndl v = Var(block, block.VarRefNo[static_cast<std::size_t>(r)]);
    if (!v || v->isStringVar) continue;
    // An unknown that has never been solved (a call while the model is still
    // compiled) starts from its guess.
    if (!IsValidExtended(v->Value) || std::fabs(v->Value) >= NotSetValue / 2 || v->Value == NotComputedValue)
      v->Value = v->Guess;
    if (v->LowerVarNo > 0)
      if (VariableHndl b = Var(block, v->LowerVarNo)) v->Lower = b->Value;
    if (v->UpperVarNo > 0)
      if (VariableHndl b = Var(block, v->UpperVarNo)) v->Upper = b->Value;
    if (v->GuessVarNo > 0)
      if (VariableHndl b = Var(block, v->GuessVarNo)) {
        v->Guess = b->Value;
        if (block.CallNo == 0) v->Value = b->Value;
      }
  }

  Boolean failed = false;
  if (!block.isSubProgram && callerFunction > 0) {
    SetError(ModuleInRoutineError);
    ErrorHelpContext = BlockHelpContext;
    if (!block.isExternal) {
      if (block.LastEqnHndl) CurrentEquation = block.LastEqnHndl;
    } else {
      block.LastEqnHndl = fr.Eqn;
    }
    fr.Push(NotSetValue);
    failed = true;
  } else if (!unchanged && ErrorNo <= 0) {
    // The block's own Integral table is set up by its first call.
    if (block.NEqnIntegralVars > 0 && block.CallNo <= 1 && !block.IntegralTableS.empty() && BlockIntegralTableHook) {
      CurrentBlock = &block;
      BlockIntegralTableHook();
    }
    block.NCalls += 1;
    block.MaxRes = 0;
    block.MaxChange = 0;
    block.CallNo += 1;
    // The structure is made when the block is first solved, and again after
    // a solve freed every block's entries.
    if (block.isSubProgram && !HasJacobianStructure(block)) {
      if (block.RowHead.empty()) AllocateSolverArrays(block);
      BlockEquations(&block);
    }
    if (ErrorNo <= 0) {
      CurrentBlock = &block;
      SolveWithIntegrals();
    }
    CurrentBlock = &block;
    if (ErrorNo <= 0) {
      for (Integer j = 1; j <= block.NOuts; ++j)
        if (VariableHndl v = Var(block, block.VarNoOuts[j])) block.CopyBInsOuts[block.NIns + j] = v->Value;
      for (Integer i = 1; i <= block.NIns; ++i)
        if (VariableHndl v = Var(block, block.VarNoIns[i])) block.CopyBInsOuts[i] = v->Value;
    }
  } else if (unchanged) {
    if (VariableHndl v = Var(block, block.VarNoOuts[k])) v->Value = block.CopyBInsOuts[block.NIns + k];
  }

  if (!failed) {
    VariableHndl out = Var(block, block.VarNoOuts[k]);
    fr.Push(out ? out->Value : NotSetValue);
    if (fr.Complex && fr.Eqn->EType == realOnly) {
      fr.isp = std::min(fr.sp, EvalImagStackTop);
      fr.I[fr.isp] = 0;
    }
  }

  if (ErrorNo > 0 && block.isSubProgram && !block.isExternal && KeepFailingBlockCurrent)
    caller.restoreBlock = &block;
  block.AccumulatedTime += static_cast<Integer>(TicksSince(block.TickStart));
  if (BlockCallTableHook) BlockCallTableHook();
}
