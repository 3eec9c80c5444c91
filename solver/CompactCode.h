// A pre-decoded form of a block equation's postfix code, made when a block
// solve starts. Operands are slots of the form's own small array of values:
// constants, temporaries and copies of the variables taken as a run starts.
// The postfix code stays the stored form: this is a cache of it, compared
// with the code at every Jacobian (the start of each Newton iteration) and
// rebuilt when the code changed.
//
// Only the real arithmetic of variables and constants has a compact form
// (+ - * / ^, unary minus, one "=" at the end). Code with anything else is
// evaluated by EvaluateEquation as before. A run that meets a case the
// steps do not decide (a zero divisor, a power with an error) gives up, and
// the equation is evaluated from its postfix code: both perform the same
// operations in the same order, so every value is the same.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// Each step works on slots of the form's values: one of its constants, a
// copy of a variable's value taken when the steps start (no step writes a
// variable, so every step reads what it would read from the record), or a
// temporary that an earlier step wrote (postfix code becomes three-address
// code; the operations keep their order).
enum class CompactOp : std::uint8_t {
  Add,         // v[to] = v[a] + v[b]
  Sub,
  Mul,
  Div,
  AddFirst,    // a sum or difference leaving one value: v[a] may become the first addend
  SubFirst,
  DivLast,     // the division just before "=": its divisor may scale the equation
  Negate,      // v[to] = -v[a]
  Power,       // v[to] = v[a] ^ v[b]
  PowerInt,    // v[a] ^ n for a constant whole n = v[b], 0 < |n| <= 64
  PowerTwo,    // PowerInt for n = 2, 3 and 4, the commonest
  PowerThree,
  PowerFour,
  Equals,      // the residual v[a] - v[b], ending the code
};

// Small, as a Newton sweep runs the steps of thousands of rows. A slot is
// given by its offset in 8-byte units (twice its index), which the run
// scales in its address.
struct CompactStep {
  std::uint16_t a = 0, b = 0, to = 0;
  CompactOp op = CompactOp::Add;
  std::int8_t n = 0;
};

// The power operator of the evaluator on base and exponent; false where it
// would set an error.
Boolean CompactPowerValue(Extended base, Extended exponent, Extended& out);

// Memory for the forms of many rows: blocks handed out in order from large
// chunks and given back all at once, so that a block's forms lie together
// and cost no allocation each.
class CompactStore {
 public:
  // bytes, aligned for any value a form holds.
  unsigned char* Take(std::size_t bytes);

 private:
  std::vector<std::unique_ptr<unsigned char[]>> chunks_;
  unsigned char* next_ = nullptr;
  std::size_t left_ = 0;
};

class CompactCode {
 public:
  CompactCode() = default;
  CompactCode(CompactCode&&) noexcept = default;
  CompactCode& operator=(CompactCode&&) noexcept = default;
  CompactCode(const CompactCode&) = delete;
  CompactCode& operator=(const CompactCode&) = delete;

  // Decodes eqn's code for block; Usable() tells whether it has a compact
  // form. Its memory comes from store when given (and lives as long as it),
  // else it is the form's own.
  void Build(const EquationRec& eqn, BlockRec* block, CompactStore* store = nullptr);
  Boolean Usable() const { return usable_; }
  const BlockRec* Block() const { return block_; }
  // Whether the form still describes eqn's code (elements, constants and the
  // variable records they name) in block.
  Boolean Describes(const EquationRec& eqn, const BlockRec* block) const;
  // The steps, ending in Equals (only when Usable()).
  const CompactStep* Steps() const { return steps_; }
  // The values the steps work on: constants, temporaries, made powers, then
  // the copies of the variables, which Load() refreshes.
  Extended* Values() const { return values_; }
  // Copies the value of every variable the code names into its slot.
  void Load() const;

 private:
  // What a run reads comes first and lies together: the values, the steps
  // and the records of the variables share one block, followed by what
  // Describes compares: the numbers of the variables (as records_) and the
  // postfix code the form was made from.
  Extended* values_ = nullptr;
  CompactStep* steps_ = nullptr;
  const VariableRec* const* records_ = nullptr;
  const Integer* numbers_ = nullptr;
  const Integer* code_ = nullptr;
  std::uint32_t nRecords_ = 0;
  std::uint32_t codeSize_ = 0;
  std::uint32_t nConstants_ = 0;  // the first values
  std::uint16_t firstRecordSlot_ = 0;
  Boolean usable_ = false;
  BlockRec* block_ = nullptr;
  std::unique_ptr<unsigned char[]> own_;  // the block when no store was given
};

inline void CompactCode::Load() const {
  Extended* const to = values_ + firstRecordSlot_;
  const VariableRec* const* const from = records_;
  auto copy = [to, from](std::uint32_t k) { std::memcpy(&to[k], &from[k]->Value, sizeof(Extended)); };
  // Most equations name a few variables: those take no loop.
  switch (nRecords_) {
    case 4:
      copy(3);
      [[fallthrough]];
    case 3:
      copy(2);
      [[fallthrough]];
    case 2:
      copy(1);
      [[fallthrough]];
    case 1:
      copy(0);
      [[fallthrough]];
    case 0:
      return;
    default:
      for (std::uint32_t k = 0; k < nRecords_; ++k) copy(k);
  }
}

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
    if (row < first_ || k >= found_.size() || found_[k].eqn != eqn) return nullptr;
    return found_[k].code;
  }

 private:
  struct Row {
    const EquationRec* eqn = nullptr;
    CompactCode code;
  };
  // What Find reads, by row: small, as every sweep reads it.
  struct Found {
    const EquationRec* eqn = nullptr;
    const CompactCode* code = nullptr;  // nullptr: no usable form
  };
  void Note(std::size_t k) { found_[k] = {rows_[k].eqn, rows_[k].code.Usable() ? &rows_[k].code : nullptr}; }
  std::vector<Row> rows_;
  std::vector<Found> found_;
  CompactStore store_;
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
