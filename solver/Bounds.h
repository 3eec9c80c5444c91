// Guesses and bounds of the unknowns: links to other variables resolved,
// crossed bounds reported, guesses outside the bounds moved onto them, and
// every trial value of the solver kept inside the bounds.
//
// A linked variable whose value is -9999 (NotComputedValue) has no value yet;
// a bound of DefaultLowerBound / DefaultUpperBound counts as no bound.
// Variables are numbers of CurrentBlock.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "core/VariableLookup.h"

// Resolves the guess and bound links of variable varNo, checks the bounds
// (error 225 when crossed, in the main block or without links) and moves a
// guess outside them onto the nearer bound with warning 52. Value := Guess
// when takeGuess (or the guess is linked). Nothing for a string variable or a
// block not in use.
void ApplyVariableBounds(Integer varNo, Boolean takeGuess);
// The operands of one equation where they are kept.
struct TOperandView {
  const Integer* vars = nullptr;
  const unsigned char* imaginary = nullptr;
  Integer count = 0;
  // Operands before the first CodeTableRun; -1: the code has none.
  Integer tableRunAt = -1;
};
// The variable operands of an equation's code (those of CodeVariable and
// CodeImagVariable up to the bindings), in code order: a visit of the
// sweeps reads the code once for its bounds and for its unknowns.
struct TEquationOperands {
  std::vector<Integer> vars;
  std::vector<unsigned char> imaginary;
  // Operands before the first CodeTableRun; -1: the code has none.
  Integer tableRunAt = -1;

  void Read(const EquationRec& e);
  TOperandView View() const {
    return {vars.data(), imaginary.data(), static_cast<Integer>(vars.size()), tableRunAt};
  }
};
// The operands of the equations of a chain read in one walk (the partition's),
// for the visits after it: an equation at the chain position and with the
// code it had then takes them from here rather than reading its code again.
class TChainOperands {
 public:
  // Room for about this many equations.
  void Clear(Integer equations);
  // Operands of e at chain position pos (ascending from call to call) follow.
  void Start(const EquationRec& e, Integer pos) {
    entries_.push_back({&e, e.PolArray.data(), pos, CodeLength(e), static_cast<Integer>(vars_.size()), -1});
  }
  void Add(Integer varNo, Boolean imaginary) {
    vars_.push_back(varNo);
    imaginary_.push_back(imaginary);
  }
  // A CodeTableRun after the operands added so far.
  void TableRun();
  // The operands TEquationOperands::Read(e) gives, valid while this table is
  // left as it is; false, view untouched, when e at pos was not kept or its
  // code has changed since.
  Boolean Find(const EquationRec& e, Integer pos, TOperandView& view) {
    // Visits mostly come in chain order: a step or two from the last one.
    if (cursor_ >= entries_.size() || entries_[cursor_].pos > pos) Seek(pos);
    while (cursor_ < entries_.size() && entries_[cursor_].pos < pos) ++cursor_;
    if (cursor_ >= entries_.size()) return false;
    const Entry& k = entries_[cursor_];
    if (k.pos != pos || k.eqn != &e || k.code != e.PolArray.data() || k.nCode != CodeLength(e)) return false;
    const Integer end =
        cursor_ + 1 < entries_.size() ? entries_[cursor_ + 1].first : static_cast<Integer>(vars_.size());
    view.vars = vars_.data() + k.first;
    view.imaginary = imaginary_.data() + k.first;
    view.count = end - k.first;
    view.tableRunAt = k.tableRunAt;
    return true;
  }

 private:
  struct Entry {
    const EquationRec* eqn;
    const Integer* code;
    Integer pos, nCode, first, tableRunAt;
  };
  static Integer CodeLength(const EquationRec& e) {
    return e.NPols < static_cast<Integer>(e.PolArray.size()) ? e.NPols : static_cast<Integer>(e.PolArray.size());
  }
  void Seek(Integer pos);

  std::vector<Entry> entries_;
  std::vector<Integer> vars_;
  std::vector<unsigned char> imaginary_;
  std::size_t cursor_ = 0;
};
// ApplyVariableBounds(v, true) for each real variable operand that is an unknown.
void ApplyBoundsOfOperands(const TOperandView& ops);
inline void ApplyBoundsOfOperands(const TEquationOperands& ops) { ApplyBoundsOfOperands(ops.View()); }
// The same for the operands of eqn.
void ApplyBoundsOfEquation(EquationRecHndl eqn);
// ApplyVariableBounds(v, true) for every VarRefNo entry of every block in
// use, in list order, while no error is set; CurrentBlock is restored.
void ApplyAllVariableBounds();
// Moves value strictly inside the bounds of varNo (to the bound ± 1e-100);
// clamped tells whether it moved. Error 225 when the bounds are equal and the
// value was not moved. Records the value of a traced variable.
inline void ClampToBounds(Integer varNo, Extended& value, Boolean& clamped);
// ClampToBounds without its shortcut for a value inside fixed bounds.
void ClampToBoundsFully(Integer varNo, Extended& value, Boolean& clamped);
// Calls of ClampToBoundsFully so far: a Jacobian row sees whether one came
// between its columns (it may run code of any kind).
extern Cardinal FullClamps;
// False when varNo's value is -9999; else moves that value inside varNo's own
// bounds and gives true.
Boolean LinkedValueWithinBounds(Integer varNo);
// The name used in messages: "@<block>\<rest>" of a module variable becomes
// "<rest after its first '.'> in module <block name>"; other names unchanged.
std::string VariableDisplayName(const VariableRec& var);

// The solver clamps every trial value; nearly all of them lie inside fixed
// bounds of their own (most often the default ones) with nothing traced,
// which leaves nothing to do. A NaN fails the comparisons and takes the full
// road. v is varNo's record in CurrentBlock (nullptr for none), for a caller
// that has it at hand.
// Whether ClampToBounds leaves value as it is without a full clamp.
[[gnu::always_inline]] inline Boolean InsideFixedBounds(const VariableRec* v, Extended value) {
  return v && v->LowerVarNo <= 0 && v->UpperVarNo <= 0 && TracedCount <= 0 && value >= v->Lower &&
         value <= v->Upper && v->Lower < v->Upper;
}
inline void ClampToBounds(Integer varNo, const VariableRec* v, Extended& value, Boolean& clamped) {
  if (InsideFixedBounds(v, value)) {
    clamped = false;
    return;
  }
  ClampToBoundsFully(varNo, value, clamped);
}

inline void ClampToBounds(Integer varNo, Extended& value, Boolean& clamped) {
  ClampToBounds(varNo, BlockVariableAt(CurrentBlock, varNo), value, clamped);
}
