#include "solver/CompactCode.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/MessageTable.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/Settings.h"
#include "solver/Evaluator.h"
#include "solver/SafeEvaluate.h"

namespace {

const VariableRec* BlockVariable(const BlockRec* block, Integer n) {
  if (!block || n < 1 || static_cast<std::size_t>(n) >= block->Variable.size()) return nullptr;
  return block->Variable[static_cast<std::size_t>(n)];
}

// The whole exponent of a constant that the evaluator raises by repeated
// multiplication (0 when it does not): the same test as its power operator.
Integer WholeExponent(Extended exponent) {
  const Integer n = std::fabs(exponent) <= 64 ? static_cast<Integer>(static_cast<double>(exponent)) : 0;
  return n != 0 && static_cast<Extended>(n) == exponent ? n : 0;
}

// IntegerPower(n, y) for a y within [1E-70, 1E70], where no product
// overflows: its first product 1 * y is y itself.
[[gnu::always_inline]] inline Extended WholePowerInRange(Extended y, Integer n) {
  switch (n) {
    case 2:
      return y * y;
    case 3:
      return y * y * y;
    case 4:
      return y * y * y * y;
    default:
      if (n > 0) {
        Extended v = y;
        for (Integer k = 1; k < n; ++k) v *= y;
        return v;
      }
      return IntegerPower(n, y);
  }
}

inline Boolean InWholePowerRange(Extended y) { return y >= 1E-70L && y <= 1E70L; }

}  // namespace

Boolean CompactPowerValue(Extended base, Extended exponent, Extended& out) {
  if (base > 0) {
    const Integer n = std::fabs(exponent) <= 64 ? static_cast<Integer>(static_cast<double>(exponent)) : 0;
    if (n != 0 && static_cast<Extended>(n) == exponent && base >= 1E-70L && base <= 1E70L) {
      out = IntegerPower(n, base);
      return true;
    }
    const Extended a = exponent * std::log(base);
    const Extended r = std::exp(a);
    if (std::isinf(r) || (std::isnan(r) && !std::isnan(a))) return false;
    out = r;
    return true;
  }
  if (base == 0) {
    if (exponent == 0) {
      out = 1;
    } else {
      if (exponent < 0) return false;
      out = 0;
    }
    return true;
  }
  const Extended t = std::trunc(exponent);
  if (!(t >= -2147483648.0L && t <= 2147483647.0L)) return false;
  const Integer n = static_cast<Integer>(t);
  if (exponent - n != 0) return false;
  out = IntegerPower(n, base);
  return true;
}

namespace {

// The deepest the postfix stack of code gets, counting as Build does; code
// Build would not take may give any figure.
std::size_t StackDepthOf(const std::vector<Integer>& code) {
  std::size_t depth = 0, deepest = 0;
  for (std::size_t k = 0; k < code.size(); ++k) {
    const Integer c = code[k];
    if (c == CodeConstant) {
      ++depth;
    } else if (c == CodeVariable) {
      ++depth;
      ++k;
    } else if (c == OpAdd || c == OpSubtract || c == OpMultiply || c == OpDivide || c == OpPower) {
      if (depth < 2) break;
      --depth;
    } else if (c != OpNegate) {
      break;
    }
    deepest = std::max(deepest, depth);
  }
  return deepest;
}

// What a build decodes, kept from one build to the next, as a block has many
// rows.
struct Decoded {
  std::vector<Extended> values;
  std::vector<CompactStep> steps;
  std::vector<const VariableRec*> records;
  std::vector<Integer> numbers;
  // The slots the postfix stack would hold, and which of them are constants.
  std::vector<std::uint16_t> stack;
  std::vector<char> constant;
  std::size_t firstRecord = 0;
};

// Decodes the code of eqn for block into d; false when it has no compact
// form.
Boolean Decode(const EquationRec& eqn, const BlockRec* block, Decoded& d) {
  const std::vector<Integer>& code = eqn.PolArray;
  const std::size_t nConstants = eqn.ConArray.size();
  const Integer n = eqn.NPols;
  std::vector<Integer>& numbers = d.numbers;
  numbers.clear();
  if (!block || n < 1 || static_cast<std::size_t>(n) != code.size()) return false;

  // Slots: the constants, a temporary per level of the postfix stack (the
  // result left at depth d goes to level d - 1), the powers of constants
  // made here (a slot per element that may be a power: a variable number
  // may look like one too), then a copy of each variable named.
  const std::size_t depth = StackDepthOf(code);
  const std::size_t powers = static_cast<std::size_t>(std::count(code.begin(), code.end(), OpPower));
  const std::size_t variables = static_cast<std::size_t>(std::count(code.begin(), code.end(), CodeVariable));
  const std::size_t firstTemp = nConstants, firstFolded = firstTemp + depth, firstRecord = firstFolded + powers;
  if (2 * (firstRecord + variables) > std::numeric_limits<std::uint16_t>::max()) return false;
  d.firstRecord = firstRecord;
  std::vector<Extended>& values = d.values;
  std::vector<CompactStep>& steps = d.steps;
  std::vector<const VariableRec*>& records = d.records;
  std::vector<std::uint16_t>& stack = d.stack;
  std::vector<char>& constant = d.constant;
  values.assign(firstRecord, Extended(0));
  std::copy(eqn.ConArray.begin(), eqn.ConArray.end(), values.begin());
  steps.clear();
  records.clear();
  stack.clear();
  constant.clear();
  auto slot = [](std::size_t k) { return static_cast<std::uint16_t>(2 * k); };
  std::size_t nFolded = 0;
  std::size_t nextConstant = 0;
  Boolean ended = false;
  for (Integer pc = 1; pc <= n; ++pc) {  // the element's number from 1, as the evaluator counts
    if (ended) return false;
    const Integer c = code[static_cast<std::size_t>(pc - 1)];
    const std::size_t depthNow = stack.size();
    // A push beyond the evaluator's stack is its error 267.
    if ((c == CodeConstant || c == CodeVariable) && depthNow >= static_cast<std::size_t>(EvalStackTop)) return false;
    switch (c) {
      case CodeConstant:
        if (nextConstant >= nConstants || depthNow >= depth) return false;
        stack.push_back(slot(nextConstant++));
        constant.push_back(true);
        break;
      case CodeVariable: {
        if (pc + 1 > n || depthNow >= depth) return false;
        const Integer v = code[static_cast<std::size_t>(pc)];
        ++pc;
        const VariableRec* rec = BlockVariable(block, v);
        if (!rec) return false;
        // A variable named again reads the same copy (a long list is not searched).
        std::size_t k = 0;
        if (numbers.size() <= 32)
          while (k < numbers.size() && numbers[k] != v) ++k;
        else
          k = numbers.size();
        if (k == numbers.size()) {
          numbers.push_back(v);
          records.push_back(rec);
        }
        stack.push_back(slot(firstRecord + k));
        constant.push_back(false);
        break;
      }
      case OpAdd:
      case OpSubtract:
      case OpMultiply:
      case OpDivide:
      case OpPower: {
        if (depthNow < 2) return false;
        CompactStep step;
        step.a = stack[depthNow - 2];
        step.b = stack[depthNow - 1];
        step.to = slot(firstTemp + depthNow - 2);
        // A sum or difference that leaves one value may name the first addend.
        if (c == OpAdd)
          step.op = depthNow == 2 ? CompactOp::AddFirst : CompactOp::Add;
        else if (c == OpSubtract)
          step.op = depthNow == 2 ? CompactOp::SubFirst : CompactOp::Sub;
        else if (c == OpMultiply)
          step.op = CompactOp::Mul;
        else if (c == OpDivide)
          step.op = pc == n - 1 ? CompactOp::DivLast : CompactOp::Div;
        else if (constant[depthNow - 1] && WholeExponent(values[step.b / 2]) != 0 && constant[depthNow - 2] &&
                 InWholePowerRange(values[step.a / 2])) {
          // A power of two constants (300^4) is the same product at every
          // run and raises no flag: made once here. Its value counts as a
          // step's result further on, as before.
          const std::size_t made = firstFolded + nFolded++;
          values[made] = WholePowerInRange(values[step.a / 2], WholeExponent(values[step.b / 2]));
          stack.pop_back();
          stack.back() = slot(made);
          constant.pop_back();
          constant.back() = false;
          break;
        } else if (constant[depthNow - 1] && WholeExponent(values[step.b / 2]) != 0) {
          step.n = static_cast<std::int8_t>(WholeExponent(values[step.b / 2]));
          step.op = step.n == 2   ? CompactOp::PowerTwo
                    : step.n == 3 ? CompactOp::PowerThree
                    : step.n == 4 ? CompactOp::PowerFour
                                  : CompactOp::PowerInt;
        } else {
          step.op = CompactOp::Power;
        }
        steps.push_back(step);
        stack.pop_back();
        stack.back() = step.to;
        constant.pop_back();
        constant.back() = false;
        break;
      }
      case OpNegate: {
        if (depthNow < 1) return false;
        CompactStep step;
        step.a = stack[depthNow - 1];
        step.to = slot(firstTemp + depthNow - 1);
        step.op = CompactOp::Negate;
        steps.push_back(step);
        stack.back() = step.to;
        constant.back() = false;
        break;
      }
      case OpEquals: {
        if (pc != n || depthNow != 2) return false;
        CompactStep step;
        step.a = stack[0];
        step.b = stack[1];
        step.op = CompactOp::Equals;
        steps.push_back(step);
        ended = true;
        break;
      }
      default:
        return false;  // anything else is the postfix evaluator's
    }
  }
  return ended;
}

// a rounded up to a multiple of b.
constexpr std::size_t RoundUp(std::size_t a, std::size_t b) { return (a + b - 1) / b * b; }

}  // namespace

unsigned char* CompactStore::Take(std::size_t bytes) {
  constexpr std::size_t Align = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  constexpr std::size_t ChunkBytes = std::size_t(1) << 18;
  bytes = RoundUp(std::max<std::size_t>(bytes, 1), Align);
  if (bytes > left_) {
    const std::size_t size = std::max(bytes, ChunkBytes);
    chunks_.emplace_back(new unsigned char[size]);
    next_ = chunks_.back().get();
    left_ = size;
  }
  unsigned char* const block = next_;
  next_ += bytes;
  left_ -= bytes;
  return block;
}

void CompactCode::Build(const EquationRec& eqn, BlockRec* block, CompactStore* store) {
  own_.reset();
  values_ = nullptr;
  steps_ = nullptr;
  records_ = nullptr;
  numbers_ = nullptr;
  code_ = nullptr;
  nRecords_ = 0;
  firstRecordSlot_ = 0;
  block_ = block;
  nConstants_ = static_cast<std::uint32_t>(eqn.ConArray.size());
  codeSize_ = static_cast<std::uint32_t>(eqn.PolArray.size());
  static Decoded d;
  usable_ = Decode(eqn, block, d);

  // One block: the values (the variables' copies zero until a run loads
  // them), the steps, the records, the variables' numbers, the code. A form
  // that is not usable keeps only the code, which is all Describes needs.
  const std::size_t nValues = usable_ ? d.firstRecord + d.records.size() : 0;
  const std::size_t nSteps = usable_ ? d.steps.size() : 0;
  const std::size_t nRecords = usable_ ? d.records.size() : 0;
  static_assert(alignof(Extended) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && sizeof(Extended) % alignof(CompactStep) == 0 &&
                alignof(const VariableRec*) % alignof(Integer) == 0);
  const std::size_t stepsAt = nValues * sizeof(Extended);
  const std::size_t recordsAt = RoundUp(stepsAt + nSteps * sizeof(CompactStep), alignof(const VariableRec*));
  const std::size_t numbersAt = recordsAt + nRecords * sizeof(const VariableRec*);
  const std::size_t codeAt = numbersAt + nRecords * sizeof(Integer);
  const std::size_t bytes = codeAt + codeSize_ * sizeof(Integer);
  unsigned char* base;
  if (store) {
    base = store->Take(bytes);
  } else {
    own_.reset(new unsigned char[std::max<std::size_t>(bytes, 1)]);
    base = own_.get();
  }
  code_ = std::uninitialized_copy(eqn.PolArray.begin(), eqn.PolArray.end(), reinterpret_cast<Integer*>(base + codeAt)) -
          codeSize_;
  if (!usable_) return;
  values_ = std::uninitialized_copy(d.values.begin(), d.values.end(), reinterpret_cast<Extended*>(base)) - d.firstRecord;
  std::uninitialized_value_construct_n(values_ + d.firstRecord, nRecords);
  steps_ = std::uninitialized_copy(d.steps.begin(), d.steps.end(), reinterpret_cast<CompactStep*>(base + stepsAt)) -
           nSteps;
  records_ = std::uninitialized_copy(d.records.begin(), d.records.end(),
                                     reinterpret_cast<const VariableRec**>(base + recordsAt)) -
             nRecords;
  numbers_ = std::uninitialized_copy(d.numbers.begin(), d.numbers.end(), reinterpret_cast<Integer*>(base + numbersAt)) -
             nRecords;
  nRecords_ = static_cast<std::uint32_t>(nRecords);
  firstRecordSlot_ = static_cast<std::uint16_t>(d.firstRecord);
}

Boolean CompactCode::Describes(const EquationRec& eqn, const BlockRec* block) const {
  if (!block || block != block_ || static_cast<std::size_t>(eqn.NPols) != codeSize_ ||
      eqn.PolArray.size() != codeSize_ || eqn.ConArray.size() != nConstants_)
    return false;
  if (codeSize_ != 0 && std::memcmp(eqn.PolArray.data(), code_, codeSize_ * sizeof(Integer)) != 0) return false;
  // A form that is not usable has no values; its code and constant count
  // are all that tell it.
  if (!usable_) return true;
  // Copied constants match bytes and all; only a rewritten one needs the
  // closer look at its 10 value bytes (the padding after them means nothing).
  const Extended* const constants = values_;
  if (nConstants_ != 0 && std::memcmp(eqn.ConArray.data(), constants, nConstants_ * sizeof(Extended)) != 0) {
    for (std::size_t k = 0; k < nConstants_; ++k)
      if (std::memcmp(&eqn.ConArray[k], &constants[k], 10) != 0) return false;
  }
  const VariableHndl* const vars = block->Variable.data();
  const std::size_t nVars = block->Variable.size();
  for (std::size_t k = 0; k < nRecords_; ++k) {
    const Integer n = numbers_[k];
    if (n < 1 || static_cast<std::size_t>(n) >= nVars || vars[n] != records_[k]) return false;
  }
  return true;
}

void CompactRows::Prepare(BlockRec* block, Integer firstRow, const std::vector<EquationRecHndl>& eqns) {
  rows_.clear();
  store_ = CompactStore();
  block_ = block;
  first_ = firstRow;
  rows_.clear();
  rows_.resize(eqns.size());
  found_.assign(eqns.size(), Found());
  for (std::size_t k = 0; k < eqns.size(); ++k) {
    rows_[k].eqn = eqns[k];
    if (eqns[k]) rows_[k].code.Build(*eqns[k], block, &store_);
    Note(k);
  }
}

void CompactRows::Refresh() {
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    Row& row = rows_[k];
    if (row.eqn && !row.code.Describes(*row.eqn, block_)) {
      row.code.Build(*row.eqn, block_, &store_);
      Note(k);
    }
  }
}

namespace {

constexpr int WatchedFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// fetestexcept(WatchedFlags) without the library call: the x87 status word
// and the SSE control register hold the same flag bits.
inline int WatchedFlagsRaised() {
  unsigned short status;
  unsigned int control;
  __asm__ volatile("fnstsw %0" : "=am"(status));
  __asm__ volatile("stmxcsr %0" : "=m"(control));
  return static_cast<int>((status | control) & WatchedFlags);
}

// Clears the flags an evaluation left behind when it ends by an exception,
// as FloatingPointGuard does.
struct FlagsOfAnUnwind {
  bool armed = true;
  ~FlagsOfAnUnwind() {
    if (!armed) return;
    if (const int now = WatchedFlagsRaised()) feclearexcept(now);
  }
};

// The flags raised by an evaluation that started with none as errors, as
// FloatingPointGuard::MapToError does; true when it set one.
Boolean MapRaisedFlags(int raised) {
  feclearexcept(raised);
  if (ErrorNo > 0) return false;
  SetRaisedFlagsError(raised);
  return true;
}

// The evaluation itself. One function from prologue to epilogue: the steps
// are threaded code (every step jumps straight to the next one's handler),
// which the compiler does not inline.
Extended RunCompact(EquationRecHndl eqn, const CompactCode& code) {
  BlockRec* const block = CurrentBlock;
  // Only the plain case is taken here: a block equation of a real block with
  // no error pending and a stack level ready for a hand-over.
  if (!eqn || ErrorNo > 0 || !block || block != code.Block() || !code.Usable() || block->doComplex ||
      block->isExternal || !PostfixStackReady())
    return EvaluateEquation(eqn, 0);

  // The prologue of EvaluateEquation for funcNo 0, in its order.
  EquationRec& e = *eqn;
  PendingColumnNameTarget = 0;
  ErrorHelpContext = 0;
  ++e.CountUse;
  EvalFunctionNo = 0;
  CurrentEquation = eqn;
  e.IterationNo = e.CountUse;
  if (ErrorNo != 0 && NegativeErrorEquation == eqn) ErrorNo = 0;  // a soft error of its own goes
  if (ErrorNo == 0) NegativeErrorEquation = nullptr;
  for (PropertyObject* p = e.FirstPropFunc; p; p = p->NextObject) p->CodeCharNo = std::abs(p->CodeCharNo);
  e.FirstDParHndl = nullptr;
  block->LastEqnHndl = eqn;
  EvaluatedBlockNo = e.Block;
  NoteBlockTraceback(block, eqn);
  CheckUserAbort();
  const Integer softError = ErrorNo;
  if (softError > 0) return ContinuePostfixEvaluation(eqn);

  static const void* const Handler[] = {&&add, &&sub, &&mul, &&div, &&addFirst, &&subFirst,
                                        &&divLast, &&negate, &&power, &&powerInt, &&powerTwo,
                                        &&powerThree, &&powerFour, &&equals};
  static_assert(sizeof(Handler) / sizeof(Handler[0]) == static_cast<std::size_t>(CompactOp::Equals) + 1);
  code.Load();
  char* const values = reinterpret_cast<char*>(code.Values());
  // A slot's number counts 8-byte units: one scaled address, no shift.
  auto S = [values](std::uint16_t slot) -> Extended& {
    return *reinterpret_cast<Extended*>(values + 8 * static_cast<std::size_t>(slot));
  };
  const CompactStep* p = code.Steps();
  Extended firstAddend = 0, scaleDivisor, v, x, y;  // scaleDivisor is read only once set
  Boolean scaling = false;
#define ZOV_NEXT_STEP goto* Handler[static_cast<int>((++p)->op)]
  goto* Handler[static_cast<int>(p->op)];
add:
  S(p->to) = S(p->a) + S(p->b);
  ZOV_NEXT_STEP;
sub:
  S(p->to) = S(p->a) - S(p->b);
  ZOV_NEXT_STEP;
mul:
  S(p->to) = S(p->a) * S(p->b);
  ZOV_NEXT_STEP;
div:
  x = S(p->b);
  if (x == 0) goto postfix;
  S(p->to) = S(p->a) / x;
  ZOV_NEXT_STEP;
addFirst:
  y = S(p->a);
  if (firstAddend == 0) firstAddend = y;
  S(p->to) = y + S(p->b);
  ZOV_NEXT_STEP;
subFirst:
  y = S(p->a);
  if (firstAddend == 0) firstAddend = y;
  S(p->to) = y - S(p->b);
  ZOV_NEXT_STEP;
divLast:
  x = S(p->b);
  if (x == 0) goto postfix;
  if (!ActiveFormatInfo.DontEnhanceConvergence) {
    scaleDivisor = x;
    scaling = true;
  }
  S(p->to) = S(p->a) / x;
  ZOV_NEXT_STEP;
negate:
  S(p->to) = -S(p->a);
  ZOV_NEXT_STEP;
power:
  if (!CompactPowerValue(S(p->a), S(p->b), v)) goto postfix;
  S(p->to) = v;
  ZOV_NEXT_STEP;
// A whole power n of v[a] as a product, when v[a] lies in the range of plain products.
#define ZOV_WHOLE_POWER(n)                         \
  y = S(p->a);                                     \
  if (!InWholePowerRange(y)) goto powerOutOfRange; \
  S(p->to) = WholePowerInRange(y, n);              \
  ZOV_NEXT_STEP
powerInt:
  ZOV_WHOLE_POWER(p->n);
powerTwo:
  ZOV_WHOLE_POWER(2);
powerThree:
  ZOV_WHOLE_POWER(3);
powerFour:
  ZOV_WHOLE_POWER(4);
#undef ZOV_WHOLE_POWER
powerOutOfRange:
  // y, the base of a whole power, lies outside the range of plain products.
  if (!CompactPowerValue(y, S(p->b), v)) goto postfix;
  S(p->to) = v;
  ZOV_NEXT_STEP;
#undef ZOV_NEXT_STEP
equals: {
  // The left side and residual as the evaluator's "=" makes them, then its
  // epilogue.
  y = S(p->a);
  x = S(p->b);
  Extended lhs = EquationLHS(x, firstAddend);
  Extended r = y - x;
  if (scaling) {
    r *= scaleDivisor;
    lhs *= scaleDivisor;
  }
  e.LHS = lhs;
  EvaluatedBlockNo = NoEvaluatedBlock;
  if (softError < 0 && !NegativeErrorEquation) NegativeErrorEquation = eqn;
  StoreEquationRelRes(e, r);
  return r;
}
postfix:
  // A case the steps leave open: the postfix loop repeats the same
  // operations from the start and decides it.
  return ContinuePostfixEvaluation(eqn);
}

}  // namespace

Extended EvaluateEquationCompact(EquationRecHndl eqn, const CompactCode& code) { return RunCompact(eqn, code); }

Extended SafeEvaluateCompact(EquationRecHndl eqn, const CompactCode& code) {
  if (WatchedFlagsRaised()) {
    // Flags raised before: the full guard keeps them apart.
    FloatingPointGuard guard;
    Extended r = RunCompact(eqn, code);
    if (guard.MapToError()) return 1.0;
    return r;
  }
  // FloatingPointGuard with nothing raised before: one test afterwards.
  FlagsOfAnUnwind unwind;
  Extended r = RunCompact(eqn, code);
  unwind.armed = false;
  if (const int raised = WatchedFlagsRaised())
    if (MapRaisedFlags(raised)) return 1.0;
  return r;
}
