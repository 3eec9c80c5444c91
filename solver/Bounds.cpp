#include "solver/Bounds.h"

#include <algorithm>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "solver/SolverState.h"

namespace {

// The smallest move that puts a trial value strictly inside a bound (lost in
// rounding for bounds of ordinary magnitude).
constexpr Extended InsideBoundMargin = 1E-100L;

}  // namespace

Boolean LinkedValueWithinBounds(Integer varNo) {
  VariableRec* w = BlockVariableAt(CurrentBlock, varNo);
  if (!w || w->Value == NotComputedValue) return false;
  if (w->Value < w->Lower)
    w->Value = w->Lower;
  else if (w->Value > w->Upper)
    w->Value = w->Upper;
  return true;
}

void ApplyVariableBounds(Integer varNo, Boolean takeGuess) {
  BlockRec* block = CurrentBlock;
  if (!block || !block->inUse) return;
  VariableRec* v = BlockVariableAt(block, varNo);
  if (!v || v->isStringVar) return;
  const Integer nVars = block->NVars;

  if (v->LowerVarNo >= 1 && v->LowerVarNo <= nVars)
    v->Lower = LinkedValueWithinBounds(v->LowerVarNo) ? BlockVariableAt(block, v->LowerVarNo)->Value : DefaultLowerBound;
  if (v->UpperVarNo >= 1 && v->UpperVarNo <= nVars)
    v->Upper = LinkedValueWithinBounds(v->UpperVarNo) ? BlockVariableAt(block, v->UpperVarNo)->Value : DefaultUpperBound;

  if (v->GuessVarNo >= 1 && v->GuessVarNo <= nVars && LinkedValueWithinBounds(v->GuessVarNo)) {
    v->Guess = BlockVariableAt(block, v->GuessVarNo)->Value;
    takeGuess = true;
  }
  if (takeGuess && v->Guess != NotComputedValue) v->Value = v->Guess;

  if (v->Lower > v->Upper) {
    // Bounds taken from other variables of a subprogram may cross for a while
    // as its inputs change; elsewhere crossed bounds are the user's mistake.
    if (v->LowerVarNo + v->UpperVarNo == 0 || block == MainBlock) {
      SetError(CrossedBoundsError, {VariableDisplayName(*v)});
      return;
    }
  }

  if (v->Guess < v->Lower || v->Guess > v->Upper) {
    // A warning must not leave an error number behind: the arguments are
    // filled in directly.
    ErrorArgs[1] = VariableDisplayName(*v);
    ErrorArgs[2] = FormatNumber(v->DisplayF, v->Value);
    ErrorArgs[3] = FormatNumber(v->DisplayF, v->Lower);
    ErrorArgs[4] = FormatNumber(v->DisplayF, v->Upper);
    EquationRecHndl savedWarningEquation = WarningEquation;
    WarningEquation = nullptr;
    AddWarning(GetMessageText(GuessOutsideBoundsWarning));
    WarningEquation = savedWarningEquation;
    if (v->Guess < v->Lower) v->Guess = v->Lower;
    if (v->Guess > v->Upper) v->Guess = v->Upper;
  }
}

void TEquationOperands::Read(const EquationRec& e) {
  vars.clear();
  imaginary.clear();
  tableRunAt = -1;
  const Integer* code = e.PolArray.data();
  const Integer n = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  for (Integer i = 0; i < n; ++i) {
    const Integer c = code[i];
    if (c > CodeVariable) continue;  // a constant or an operator
    if (c == CodeBindingStart) break;  // the rest is data
    if (c == CodeTableRun) {
      if (tableRunAt < 0) tableRunAt = static_cast<Integer>(vars.size());
      continue;
    }
    if (c == CodeLocal || c == CodeGoto || c == CodeNamedConstant) {
      ++i;  // the operand is data
      continue;
    }
    if (c != CodeVariable && c != CodeImagVariable) continue;
    if (++i >= n) break;
    vars.push_back(code[i]);
    imaginary.push_back(c == CodeImagVariable);
  }
}

void TChainOperands::Clear(Integer equations) {
  entries_.clear();
  vars_.clear();
  imaginary_.clear();
  cursor_ = 0;
  // Growing as they fill would copy them over and over.
  const std::size_t room = static_cast<std::size_t>(std::max<Integer>(equations, 0)) + 1;
  entries_.reserve(room);
  vars_.reserve(4 * room);
  imaginary_.reserve(4 * room);
}

void TChainOperands::TableRun() {
  if (entries_.empty()) return;
  Entry& last = entries_.back();
  if (last.tableRunAt < 0) last.tableRunAt = static_cast<Integer>(vars_.size()) - last.first;
}

void TChainOperands::Seek(Integer pos) {
  cursor_ = static_cast<std::size_t>(
      std::lower_bound(entries_.begin(), entries_.end(), pos, [](const Entry& k, Integer p) { return k.pos < p; }) -
      entries_.begin());
}

namespace {

// Nearly every unknown has bounds and a guess of its own, the guess inside
// bounds that do not cross: all ApplyVariableBounds(v, true) does then is
// take the guess. False, having done nothing, for any other variable (a NaN
// fails the comparisons).
inline Boolean TookGuessInsideOwnBounds(VariableRec& v) {
  if (v.LowerVarNo > 0 || v.UpperVarNo > 0 || v.GuessVarNo > 0 || v.isStringVar) return false;
  if (!(v.Lower <= v.Upper && v.Guess >= v.Lower && v.Guess <= v.Upper)) return false;
  if (v.Guess != NotComputedValue) v.Value = v.Guess;
  return true;
}

// The operands looked back over for one met again: an equation of many
// operands (a long sum) would pay for the look-back at each of them, and
// applying a repeated one again gives the same.
constexpr Integer LookBack = 16;

// w is a real operand before position k (among the first LookBack).
inline bool SeenAmongRealOperands(const TOperandView& ops, Integer k, Integer w) {
  for (Integer j = 0; j < k && j < LookBack; ++j)
    if (ops.vars[j] == w && !ops.imaginary[j]) return true;
  return false;
}

}  // namespace

void ApplyBoundsOfOperands(const TOperandView& ops) {
  BlockRec* block = CurrentBlock;
  if (!block || !block->inUse) return;
  const Integer n = ops.count;
  // While only guesses have been taken, a variable met again is left alone:
  // taking its guess again changes nothing. The full road may move the
  // values of linked variables, and then every later operand is applied.
  bool onlyGuesses = true;
  for (Integer k = 0; k < n; ++k) {
    if (ops.imaginary[k]) continue;
    const Integer w = ops.vars[k];
    if (onlyGuesses && SeenAmongRealOperands(ops, k, w)) continue;
    VariableRec* v = BlockVariableAt(*block, w);
    if (!v || v->InUse <= 0 || TookGuessInsideOwnBounds(*v)) continue;
    onlyGuesses = false;
    ApplyVariableBounds(w, true);
  }
}

void ApplyBoundsOfEquation(EquationRecHndl eqn) {
  if (!eqn) return;
  TEquationOperands ops;
  ops.Read(*eqn);
  ApplyBoundsOfOperands(ops);
}

void ApplyAllVariableBounds() {
  CurrentBlockScope scope;
  for (BlockRec* block : BlockList) {
    if (ErrorNo > 0) break;
    if (!block || !block->inUse) continue;
    CurrentBlock = block;
    for (Integer k = 1; k <= block->NVarRefNo && ErrorNo <= 0; ++k) {
      if (static_cast<std::size_t>(k) >= block->VarRefNo.size()) break;
      ApplyVariableBounds(block->VarRefNo[static_cast<std::size_t>(k)], true);
    }
  }
}

Cardinal FullClamps = 0;

void ClampToBoundsFully(Integer varNo, Extended& value, Boolean& clamped) {
  ++FullClamps;
  clamped = false;
  BlockRec* block = CurrentBlock;
  VariableRec* v = BlockVariableAt(block, varNo);
  if (!v) {
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    return;
  }
  if (v->isStringVar) return;

  // A link to a variable number that does not exist leaves the bound as it is.
  if (v->LowerVarNo > 0)
    if (VariableRec* w = BlockVariableAt(block, v->LowerVarNo))
      v->Lower = w->Value == NotComputedValue ? DefaultLowerBound : w->Value;
  if (v->UpperVarNo > 0)
    if (VariableRec* w = BlockVariableAt(block, v->UpperVarNo))
      v->Upper = w->Value == NotComputedValue ? DefaultUpperBound : w->Value;

  if (value < v->Lower) {
    value = v->Lower + InsideBoundMargin;
    clamped = true;
  } else if (value > v->Upper) {
    value = v->Upper - InsideBoundMargin;
    clamped = true;
  } else if (v->Lower == v->Upper) {
    SetError(CrossedBoundsError, {v->Name.view()});
  }
  RecordTrackedValue(varNo);
}

std::string VariableDisplayName(const VariableRec& var) {
  std::string name = var.Name.str();
  if (name.empty() || name[0] != '@') return name;
  const std::size_t slash = name.find('\\');
  if (slash == std::string::npos) return name;
  // A name whose block index is not a number of an existing block is shown as it is.
  if (slash == 1) return name;
  std::size_t index = 0;
  for (std::size_t i = 1; i < slash; ++i) {
    if (name[i] < '0' || name[i] > '9') return name;
    index = index * 10 + static_cast<std::size_t>(name[i] - '0');
    if (index >= BlockList.size()) return name;
  }
  if (index >= BlockList.size() || !BlockList[index]) return name;
  std::string rest = name.substr(slash + 1);
  if (std::size_t dot = rest.find('.'); dot != std::string::npos) rest.erase(0, dot + 1);
  return rest + " in module " + BlockList[index]->Name.str();
}
