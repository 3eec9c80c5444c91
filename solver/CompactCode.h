// A pre-decoded form of a block equation's postfix code. Operands are slots
// of the form's small array of values: constants, temporaries and copies of
// the variables taken as a run starts. The postfix code stays the stored
// form: this is a cache of it, made again when the code changes.
//
// Only the real arithmetic of variables and constants has a compact form
// (+ - * / ^, unary minus, one "=" at the end). Code with anything else is
// evaluated by EvaluateEquation as before. A run that meets a case the
// steps do not decide (a zero divisor, a power with an error) gives up, and
// the equation is evaluated from its postfix code: both perform the same
// operations in the same order, so every value is the same.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Types.h"
#include "solver/Bounds.h"
#include "solver/SolverState.h"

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
  PowerInt,    // v[a] ^ n for a constant whole n, 0 < |n| <= 64
  PowerTwo,    // PowerInt for n = 2, 3 and 4, the commonest
  PowerThree,
  PowerFour,
  Equals,      // the residual v[a] - v[b], ending the code
};

// Small, as a Newton sweep runs the steps of thousands of rows. A slot is
// given by its offset from the form's first: in bytes, or in 8-byte units
// in a form too large for that, which the run scales in its address. n is
// the exponent of a whole power.
struct CompactStep {
  std::uint16_t a = 0, b = 0, to = 0;
  CompactOp op = CompactOp::Add;
  std::int8_t n = 0;
};

// The power operator of the evaluator on base and exponent; false where it
// would set an error.
Boolean CompactPowerValue(Extended base, Extended exponent, Extended& out);

// The compact forms live in shared pools, named by number from the
// CompactForm field of their equation: made once the first block solve
// after a compile meets the equation, kept for every solve after it, made
// again when CodeChanged marked the code, and given back when the record is
// freed (the pools empty when the last form goes). Forms of one code but
// for the numbers of their variables share its steps (those of each
// variable that a change of it alone reaches too) and a frame of slots (the
// code's constants, the powers made of them and the temporaries); a form
// holds only the copies of its variables, which name their variables, and
// the results that the steps of single variables read. A run copies the
// values of the current block's variables into their slots, as the postfix
// evaluator reads the current block's variables.
using CompactFormNo = std::uint32_t;  // 0: none
// In CompactForm: made, and the code has no compact form.
constexpr CompactFormNo NoCompactForm = 0x7fffffffu;

// MakeCompactForm when the equation has no current form.
CompactFormNo MakeCompactFormAnew(EquationRec& eqn, const BlockRec* block);
// The equation's current form, made (for the variables of block) when it
// has none or its code changed; 0 when the code has no compact form or
// memory ran out.
inline CompactFormNo MakeCompactForm(EquationRec& eqn, const BlockRec* block) {
  const CompactFormNo form = eqn.CompactForm;
  if (form != 0 && form < NoCompactForm) return form;
  return form == NoCompactForm ? 0 : MakeCompactFormAnew(eqn, block);
}
// The equation's form when it is current; 0 otherwise (nothing is made).
inline CompactFormNo CompactFormOf(const EquationRec& eqn) {
  return eqn.CompactForm < NoCompactForm ? eqn.CompactForm : 0;
}
// Room in the pools for forms more forms, so that making them moves no
// heads (a pool that grew by copying would touch its memory twice).
void ReserveCompactForms(std::size_t forms);
// Forms made so far (tests count the work with it).
extern Cardinal CompactFormsMade;
// Runs of the steps of one variable alone (tests count them).
extern Cardinal CompactOneVariableRuns;
// Forms kept for living equations.
std::size_t LiveCompactForms();
// Bytes the pools hold, in use or kept as room for the next model's forms:
// the room goes with the program's idle trim once no form lives.
std::size_t CompactPoolBytes();

// EvaluateEquation(eqn, 0) for an equation of the current block, run from
// code, the compact form of its postfix code: the same effects, result and
// errors. Cases the steps leave open continue in the postfix evaluator.
Extended EvaluateEquationCompact(EquationRecHndl eqn, CompactFormNo form);

// ---- the guarded runs: the guard is inline at the sweeps' calls ----------------------------

// The watched flags (overflow, division by zero, invalid) of the x87 alone:
// what a run that did nothing but x87 arithmetic can have raised (reading
// the SSE register costs as much again).
inline int CompactX87FlagsRaised() {
  unsigned short status;
  __asm__ volatile("fnstsw %0" : "=am"(status));
  return static_cast<int>(status & (FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID));
}
// The watched flags raised now, as fetestexcept gives them, without the
// library call: the x87 status word and the SSE control register hold the
// same flag bits.
inline int CompactWatchedFlagsRaised() {
  unsigned int control;
  __asm__ volatile("stmxcsr %0" : "=m"(control));
  return CompactX87FlagsRaised() | static_cast<int>(control & (FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID));
}
// EvaluateEquationCompact, and with varNo the steps of that variable alone
// when the slots allow (see SafeEvaluateCompactChanged); keepBase lets a full
// run's slots serve those steps (the guard takes it back when a flag was raised).
// x87Only is set when the run ended at its "=" having done nothing but x87
// arithmetic: no SSE flag can have been raised since it started.
Extended RunCompactForm(EquationRecHndl eqn, CompactFormNo form, Boolean keepBase, Boolean& x87Only);
Extended RunCompactFormChanged(EquationRecHndl eqn, CompactFormNo form, Integer varNo, Boolean keepBase,
                               Boolean& x87Only);
// A guarded run entered with flags raised: the full guard keeps them apart.
Extended RunCompactUnderFullGuard(EquationRecHndl eqn, CompactFormNo form, Integer varNo, Boolean oneVariable);
// The end of a guarded run entered with none that raised flags: they become
// the error, as FloatingPointGuard::MapToError makes them (1.0 then), and the
// slots no longer serve the steps of single variables.
Extended CompactRunRaisedFlags(CompactFormNo form, int raised, Extended r);
// Clears the flags a guarded run left behind when it ends by an exception, as
// FloatingPointGuard does.
struct TCompactRunUnwind {
  bool armed = true;
  ~TCompactRunUnwind() {
    if (!armed) return;
    if (const int now = CompactWatchedFlagsRaised()) feclearexcept(now);
  }
};
// sseClear, when given: in, the caller knows the SSE flags clear (the last run
// that it gave sseClear left it set, and it did nothing but x87 arithmetic
// since), so that the x87 flags alone are read on entry; out, whether this
// run ended with every watched flag clear.
template <bool OneVariable>
inline Extended SafeRunCompact(EquationRecHndl eqn, CompactFormNo form, Integer varNo, Boolean* sseClear) {
  const Boolean known = sseClear && *sseClear;
  if (sseClear) *sseClear = false;
  if (known ? CompactX87FlagsRaised() : CompactWatchedFlagsRaised())
    return RunCompactUnderFullGuard(eqn, form, varNo, OneVariable);
  TCompactRunUnwind unwind;
  Boolean x87Only = false;
  const Extended r = OneVariable ? RunCompactFormChanged(eqn, form, varNo, true, x87Only)
                                 : RunCompactForm(eqn, form, true, x87Only);
  unwind.armed = false;
  // The SSE flags were clear on entry: only a run that did more than x87
  // arithmetic can have raised one.
  if (const int raised = x87Only ? CompactX87FlagsRaised() : CompactWatchedFlagsRaised())
    return CompactRunRaisedFlags(form, raised, r);
  if (sseClear) *sseClear = true;
  return r;
}

// EvaluateEquationCompact with the floating-point faults of SafeEvaluate as
// errors 317, 318 and 319.
inline Extended SafeEvaluateCompact(EquationRecHndl eqn, CompactFormNo form) {
  return SafeRunCompact<false>(eqn, form, 0, nullptr);
}
// The same for a sweep that keeps sseClear from run to run (see SafeRunCompact).
inline Extended SafeEvaluateCompact(EquationRecHndl eqn, CompactFormNo form, Boolean& sseClear) {
  return SafeRunCompact<false>(eqn, form, 0, &sseClear);
}
// SafeEvaluateCompact where the variables may differ from the last
// evaluation of eqn in varNo alone: when they do, and that run raised no
// flag, only the steps that depend on varNo run, and the rest is taken as
// that run left it (the same operations on the same values, so the same
// bits). Otherwise the whole form runs.
inline Extended SafeEvaluateCompactChanged(EquationRecHndl eqn, CompactFormNo form, Integer varNo) {
  return SafeRunCompact<true>(eqn, form, varNo, nullptr);
}

// ---- the columns of a Jacobian row ---------------------------------------------------------

// The first value a difference quotient takes the variable to from x0.
constexpr Extended RelativePerturbation = 1.00001L;
constexpr Extended AbsolutePerturbation = 1E-5L;
[[gnu::always_inline]] inline Extended PerturbedValue(Extended x0) {
  return std::fabs(x0) > DerivativeThreshold ? x0 * RelativePerturbation : x0 + AbsolutePerturbation;
}

// The start of a difference quotient of eqn's residual by variable varNo of
// the current block where nothing turns: a variable that is no string, a
// step inside fixed bounds, a step that shows. f0 and x0 are the residual
// and the value before, h = trial - x0.
struct TColumnStep {
  VariableRec* var;
  Extended f0, x0, trial, h;
};
[[gnu::always_inline]] inline Boolean PlainColumnStep(Integer varNo, const EquationRec& eqn, TColumnStep& s) {
  s.var = BlockVariableAt(CurrentBlock, varNo);
  if (!s.var || s.var->isStringVar) return false;
  s.f0 = eqn.Res;
  s.x0 = s.var->Value;
  s.trial = PerturbedValue(s.x0);
  if (!InsideFixedBounds(s.var, s.trial)) return false;
  s.h = s.trial - s.x0;
  return s.h != 0;
}

// The difference quotients of a row take a column at a time, each changing
// one variable from the row's point and putting it back to its bits before
// the next. Open looks once at what every column would look at again: the
// form's slots hold a clean full run at that point, the other variables
// still have the values of their copies, the traceback entry and the abort
// poll (one per row). The row serves its columns until it closes: at
// anything it does not serve (an error pending, a flag raised, the pump
// ran, a variable without steps of its own), at a case the steps leave
// open, and at Close, which must come before anything else evaluates.
// Between its columns the caller does x87 arithmetic alone, but for
// ClampToBoundsFully (which counts itself) and the pump (which the row sees):
// a column after a clean one reads the x87 flags alone on entry.
class TCompactRow {
 public:
  // Opens the row of eqn, whose form is form, at the block's values now;
  // false when its slots cannot serve the columns.
  Boolean Open(EquationRecHndl eqn, CompactFormNo form);
  void Close() { eqn_ = nullptr; }
  Boolean IsOpen() const { return eqn_ != nullptr; }
  // SafeEvaluateCompactChanged(eqn, form, varNo) of the open row: the same
  // effects and bits.
  Extended Evaluate(Integer varNo);
  // Whether the next column is one Evaluate serves straight away: a column
  // after the first, nothing pending since the last (an error, the pump, a
  // full clamp, a flag outside the x87's). The x87 flags are the caller's to
  // read.
  Boolean Steady() const {
    return eqn_ != nullptr && !first_ && sseClear_ && FullClamps == clamps_ && ErrorNo == 0 &&
           LastMessagePumpTick == pumpTick_;
  }
  // The entries of row (its number in block, the current block) from entry
  // on, for a steady row: each column whose variable is no string and whose
  // difference quotient's step stays inside fixed bounds and shows in the
  // residual, as DerivativeBy and the Jacobian's sweep take it (the same
  // operations in the same order: the evaluation counted, the entry's value
  // set, the pump asked after each entry); a fill-in entry 0. The entry
  // returned is the first to take another way (nullptr: the row is done),
  // with nothing of it done but scratch slots (a flag its column raised is
  // cleared); gone is set when the pump freed the entry lists.
  SparseMatrixPointerType SteadyColumns(BlockRec* block, Integer row, SparseMatrixPointerType entry, Boolean& gone);
  // Whether the row's first column is next, with no error pending and no
  // pump run since the row opened.
  Boolean FirstPending() const {
    return eqn_ != nullptr && first_ && ErrorNo == 0 && LastMessagePumpTick == pumpTick_;
  }
  // Evaluate(varNo) of the first column when FirstPending and no flag is
  // raised, into r: false, with nothing done, where the form has no steps of
  // varNo's own (Evaluate takes the column another way then).
  Boolean RunFirst(Integer varNo, Extended& r) { return Run(varNo, r); }
  // What Evaluate counts of a column SteadyColumns ran.
  void Accept() {
    ++eqn_->CountUse;
    eqn_->IterationNo = eqn_->CountUse;
    ++CompactOneVariableRuns;
  }

 private:
  // The prologue of the row's first column; x87Alone goes false when it ran
  // code beyond its own.
  Boolean Prologue(Boolean& x87Alone);
  // Where the steps of varNo's own start; 0: it has none.
  std::uint16_t StepsOf(Integer varNo) const;
  // Evaluate from its checks on, into r; false, with nothing done, where the
  // form has no steps of varNo's own.
  Boolean Run(Integer varNo, Extended& r);
  Extended Unserved(Integer varNo);
  // The pump's turn after an entry of SteadyColumns, once its clock's quick
  // half did not rule it out: true when the pump ran (gone_ set).
  [[gnu::noinline]] Boolean PumpTurn();
  Extended OpenCase(Boolean prologueMade);
  Extended Raised(int raised, Extended r);

  EquationRecHndl eqn_ = nullptr;
  CompactFormNo form_ = 0;
  BlockRec* block_ = nullptr;
  const VariableHndl* vars_ = nullptr;
  char* values_ = nullptr;          // the frame the steps run in
  const Extended* copies_ = nullptr;  // the form's copies
  Extended* changed_ = nullptr;     // the frame's slot of the changed variable
  const CompactStep* steps_ = nullptr;
  std::uint16_t nNumbers_ = 0;
  std::uint8_t handlers_ = 0;
  Cardinal pumpTick_ = 0;
  Cardinal clamps_ = 0;     // FullClamps when the last column ended with every flag clear
  BlockRec* sweep_ = nullptr;     // SteadyColumns' block, row and gone
  Integer pumpRow_ = 0;
  Boolean* gone_ = nullptr;
  bool first_ = false;
  bool sseClear_ = false;   // the last column ended with every watched flag clear
};
