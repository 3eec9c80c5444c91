#include "solver/CompactCode.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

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
inline Extended WholePowerInRange(Extended y, Integer n) {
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

void CompactCode::Build(const EquationRec& eqn, BlockRec* block) {
  steps_.clear();
  named_.clear();
  code_ = eqn.PolArray;
  block_ = block;
  usable_ = false;
  nConstants_ = eqn.ConArray.size();
  const Integer n = eqn.NPols;
  if (!block || n < 1 || static_cast<std::size_t>(n) != code_.size()) {
    values_.assign(eqn.ConArray.begin(), eqn.ConArray.end());
    return;
  }

  // The depth of the postfix stack never exceeds the number of pushes, so a
  // temporary per element is room enough; the result left at depth d goes to
  // temps[d - 1]. Never resized afterwards: steps point into it.
  // After them, the powers of constants made here: a slot per element that
  // may be a power (a variable number may look like one too; that only
  // costs a slot). Rows stay small, as a block's rows are swept together.
  const std::size_t powers = static_cast<std::size_t>(std::count(code_.begin(), code_.end(), OpPower));
  values_.resize(nConstants_ + code_.size() + powers);
  std::copy(eqn.ConArray.begin(), eqn.ConArray.end(), values_.begin());
  std::fill(values_.begin() + static_cast<std::ptrdiff_t>(nConstants_), values_.end(), Extended(0));
  Extended* const constants = values_.data();
  Extended* const temps = values_.data() + nConstants_;
  Extended* const folded = temps + code_.size();
  std::size_t nFolded = 0;
  steps_.reserve(code_.size());
  named_.reserve(code_.size() / 2);
  // The operands the postfix stack would hold, and which of them are
  // constants; kept from one build to the next, as a block has many rows.
  static std::vector<const Extended*> stack;
  static std::vector<char> constant;
  stack.clear();
  constant.clear();
  std::size_t nextConstant = 0;
  Boolean ended = false;
  for (Integer pc = 1; pc <= n; ++pc) {  // the element's number from 1, as the evaluator counts
    if (ended) return;
    const Integer c = code_[static_cast<std::size_t>(pc - 1)];
    const std::size_t depth = stack.size();
    // A push beyond the evaluator's stack is its error 267.
    if ((c == CodeConstant || c == CodeVariable) && depth >= static_cast<std::size_t>(EvalStackTop)) return;
    switch (c) {
      case CodeConstant:
        if (nextConstant >= nConstants_) return;
        stack.push_back(&constants[nextConstant++]);
        constant.push_back(true);
        break;
      case CodeVariable: {
        if (pc + 1 > n) return;
        const Integer v = code_[static_cast<std::size_t>(pc)];
        ++pc;
        const VariableRec* rec = BlockVariable(block, v);
        if (!rec) return;
        named_.push_back({v, rec});
        stack.push_back(&rec->Value);
        constant.push_back(false);
        break;
      }
      case OpAdd:
      case OpSubtract:
      case OpMultiply:
      case OpDivide:
      case OpPower: {
        if (depth < 2) return;
        CompactStep step;
        step.a = stack[depth - 2];
        step.b = stack[depth - 1];
        step.to = &temps[depth - 2];
        // A sum or difference that leaves one value may name the first addend.
        if (c == OpAdd)
          step.op = depth == 2 ? CompactOp::AddFirst : CompactOp::Add;
        else if (c == OpSubtract)
          step.op = depth == 2 ? CompactOp::SubFirst : CompactOp::Sub;
        else if (c == OpMultiply)
          step.op = CompactOp::Mul;
        else if (c == OpDivide)
          step.op = pc == n - 1 ? CompactOp::DivLast : CompactOp::Div;
        else if (constant[depth - 1] && WholeExponent(*step.b) != 0 && constant[depth - 2] &&
                 InWholePowerRange(*step.a)) {
          // A power of two constants (300^4) is the same product at every
          // run and raises no flag: made once here. Its value counts as a
          // step's result further on, as before.
          Extended* const slot = &folded[nFolded++];
          *slot = WholePowerInRange(*step.a, WholeExponent(*step.b));
          stack.pop_back();
          stack.back() = slot;
          constant.pop_back();
          constant.back() = false;
          break;
        } else if (constant[depth - 1] && WholeExponent(*step.b) != 0) {
          step.op = CompactOp::PowerInt;
          step.n = WholeExponent(*step.b);
        } else {
          step.op = CompactOp::Power;
        }
        steps_.push_back(step);
        stack.pop_back();
        stack.back() = step.to;
        constant.pop_back();
        constant.back() = false;
        break;
      }
      case OpNegate: {
        if (depth < 1) return;
        CompactStep step;
        step.a = stack[depth - 1];
        step.to = &temps[depth - 1];
        step.op = CompactOp::Negate;
        steps_.push_back(step);
        stack.back() = step.to;
        constant.back() = false;
        break;
      }
      case OpEquals: {
        if (pc != n || depth != 2) return;
        CompactStep step;
        step.a = stack[0];
        step.b = stack[1];
        step.op = CompactOp::Equals;
        steps_.push_back(step);
        ended = true;
        break;
      }
      default:
        return;  // anything else is the postfix evaluator's
    }
  }
  usable_ = ended;
}

Boolean CompactCode::Describes(const EquationRec& eqn, const BlockRec* block) const {
  if (!block || block != block_ || static_cast<std::size_t>(eqn.NPols) != code_.size() ||
      eqn.PolArray.size() != code_.size() || eqn.ConArray.size() != nConstants_)
    return false;
  if (!code_.empty() && std::memcmp(eqn.PolArray.data(), code_.data(), code_.size() * sizeof(Integer)) != 0)
    return false;
  // Copied constants match bytes and all; only a rewritten one needs the
  // closer look at its 10 value bytes (the padding after them means nothing).
  const Extended* const constants = values_.data();
  if (nConstants_ != 0 && std::memcmp(eqn.ConArray.data(), constants, nConstants_ * sizeof(Extended)) != 0) {
    for (std::size_t k = 0; k < nConstants_; ++k)
      if (std::memcmp(&eqn.ConArray[k], &constants[k], 10) != 0) return false;
  }
  const VariableHndl* const vars = block->Variable.data();
  const std::size_t nVars = block->Variable.size();
  for (const Named& named : named_) {
    const Integer n = named.no;
    if (n < 1 || static_cast<std::size_t>(n) >= nVars || vars[n] != named.rec) return false;
  }
  return true;
}

void CompactRows::Prepare(BlockRec* block, Integer firstRow, const std::vector<EquationRecHndl>& eqns) {
  block_ = block;
  first_ = firstRow;
  rows_.clear();
  rows_.resize(eqns.size());
  for (std::size_t k = 0; k < eqns.size(); ++k) {
    rows_[k].eqn = eqns[k];
    if (eqns[k]) rows_[k].code.Build(*eqns[k], block);
  }
}

void CompactRows::Refresh() {
  for (Row& row : rows_)
    if (row.eqn && !row.code.Describes(*row.eqn, block_)) row.code.Build(*row.eqn, block_);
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
                                        &&divLast, &&negate, &&power, &&powerInt, &&equals};
  static_assert(sizeof(Handler) / sizeof(Handler[0]) == static_cast<std::size_t>(CompactOp::Equals) + 1);
  const CompactStep* p = code.Steps().data();
  Extended firstAddend = 0, scaleDivisor = 0, v, x, y;
  Boolean scaling = false;
#define ZOV_NEXT_STEP goto* Handler[static_cast<int>((++p)->op)]
  goto* Handler[static_cast<int>(p->op)];
add:
  *p->to = *p->a + *p->b;
  ZOV_NEXT_STEP;
sub:
  *p->to = *p->a - *p->b;
  ZOV_NEXT_STEP;
mul:
  *p->to = *p->a * *p->b;
  ZOV_NEXT_STEP;
div:
  x = *p->b;
  if (x == 0) goto postfix;
  *p->to = *p->a / x;
  ZOV_NEXT_STEP;
addFirst:
  y = *p->a;
  if (firstAddend == 0) firstAddend = y;
  *p->to = y + *p->b;
  ZOV_NEXT_STEP;
subFirst:
  y = *p->a;
  if (firstAddend == 0) firstAddend = y;
  *p->to = y - *p->b;
  ZOV_NEXT_STEP;
divLast:
  x = *p->b;
  if (x == 0) goto postfix;
  if (!ActiveFormatInfo.DontEnhanceConvergence) {
    scaleDivisor = x;
    scaling = true;
  }
  *p->to = *p->a / x;
  ZOV_NEXT_STEP;
negate:
  *p->to = -*p->a;
  ZOV_NEXT_STEP;
power:
  if (!CompactPowerValue(*p->a, *p->b, v)) goto postfix;
  *p->to = v;
  ZOV_NEXT_STEP;
powerInt:
  y = *p->a;
  if (InWholePowerRange(y)) {
    v = WholePowerInRange(y, p->n);
  } else if (!CompactPowerValue(y, *p->b, v)) {
    goto postfix;
  }
  *p->to = v;
  ZOV_NEXT_STEP;
#undef ZOV_NEXT_STEP
equals: {
  // The left side and residual as the evaluator's "=" makes them, then its
  // epilogue.
  y = *p->a;
  x = *p->b;
  Extended lhs;
  if (x != 0)
    lhs = x;
  else if (firstAddend != 0 && !CalculatorExpression)
    lhs = std::fabs(firstAddend);
  else
    lhs = ZeroRightSideMarker;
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
