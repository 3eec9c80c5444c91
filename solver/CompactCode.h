// A pre-decoded form of a block equation's postfix code, made when a block
// solve starts. Operands are addresses: variable operands point straight at
// the values, constants at the form's own copy. The postfix code stays the
// stored form: this is a cache of it, compared with the code at every
// Jacobian (the start of each Newton iteration) and rebuilt when the code
// changed.
//
// Only the real arithmetic of variables and constants has a compact form
// (+ - * / ^, unary minus, one "=" at the end). Code with anything else is
// evaluated by EvaluateEquation as before. A run that meets a case the
// steps do not decide (a zero divisor, a power with an error) gives up, and
// the equation is evaluated from its postfix code: both perform the same
// operations in the same order, so every value is the same.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// Each step works on operands given by their addresses: a variable's value,
// one of the form's constants, or a temporary that an earlier step wrote
// (postfix code becomes three-address code; the operations keep their order).
enum class CompactOp : std::uint8_t {
  Add,         // *to = *a + *b
  Sub,
  Mul,
  Div,
  AddFirst,    // a sum or difference leaving one value: *a may become the first addend
  SubFirst,
  DivLast,     // the division just before "=": its divisor may scale the equation
  Negate,      // *to = -*a
  Power,       // *to = *a ^ *b
  PowerInt,    // *a ^ n for a constant whole n = *b, 0 < |n| <= 64
  Equals,      // the residual *a - *b, ending the code
};

struct CompactStep {
  const Extended* a = nullptr;
  const Extended* b = nullptr;
  Extended* to = nullptr;
  Integer n = 0;
  CompactOp op = CompactOp::Add;
};

// The power operator of the evaluator on base and exponent; false where it
// would set an error.
Boolean CompactPowerValue(Extended base, Extended exponent, Extended& out);

class CompactCode {
 public:
  CompactCode() = default;
  CompactCode(CompactCode&&) noexcept = default;
  CompactCode& operator=(CompactCode&&) noexcept = default;
  CompactCode(const CompactCode&) = delete;
  CompactCode& operator=(const CompactCode&) = delete;

  // Decodes eqn's code for block; Usable() tells whether it has a compact form.
  void Build(const EquationRec& eqn, BlockRec* block);
  Boolean Usable() const { return usable_; }
  const BlockRec* Block() const { return block_; }
  // Whether the form still describes eqn's code (elements, constants and the
  // variable records they name) in block.
  Boolean Describes(const EquationRec& eqn, const BlockRec* block) const;
  const std::vector<CompactStep>& Steps() const { return steps_; }

 private:
  std::vector<CompactStep> steps_;
  // A variable the code names (in code order) and the record it named.
  struct Named {
    Integer no = 0;
    const VariableRec* rec = nullptr;
  };
  std::vector<Integer> code_;         // the postfix code it was made from
  // The copied constants, then the results of the steps; steps point here.
  // One vector for both: a block has many rows, each built at the solve's start.
  std::vector<Extended> values_;
  std::size_t nConstants_ = 0;
  std::vector<Named> named_;
  BlockRec* block_ = nullptr;
  Boolean usable_ = false;
};

// The compact forms of the equations of a block's rows RowStart..RowStop, for
// one block solve.
class CompactRows {
 public:
  // eqns[k] is the equation of row firstRow + k (nullptr for none).
  void Prepare(BlockRec* block, Integer firstRow, const std::vector<EquationRecHndl>& eqns);
  // Rebuilds the forms whose equation code changed since they were made.
  void Refresh();
  BlockRec* Block() const { return block_; }
  // The usable form of row's equation eqn; nullptr when it has none.
  const CompactCode* Find(Integer row, const EquationRec* eqn) const {
    const std::size_t k = static_cast<std::size_t>(row - first_);
    if (row < first_ || k >= rows_.size() || rows_[k].eqn != eqn || !rows_[k].code.Usable()) return nullptr;
    return &rows_[k].code;
  }

 private:
  struct Row {
    const EquationRec* eqn = nullptr;
    CompactCode code;
  };
  std::vector<Row> rows_;
  BlockRec* block_ = nullptr;
  Integer first_ = 0;
};

// EvaluateEquation(eqn, 0) for an equation of the current block, run from
// code, the compact form of its postfix code: the same effects, result and
// errors. Cases the steps leave open continue in the postfix evaluator.
Extended EvaluateEquationCompact(EquationRecHndl eqn, const CompactCode& code);
// The same with the floating-point faults of SafeEvaluate as errors 317, 318
// and 319.
Extended SafeEvaluateCompact(EquationRecHndl eqn, const CompactCode& code);
