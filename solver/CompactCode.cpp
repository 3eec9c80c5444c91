#include "solver/CompactCode.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/ErrorState.h"
#include "core/ModelLifecycle.h"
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

// One form in the pools: where its parts start and how many slots it uses.
struct FormHead {
  std::uint32_t steps = 0;        // first step in FormPools::steps
  std::uint32_t values = 0;       // first value in FormPools::values: the form's slot 0
  std::uint32_t numbers = 0;      // first variable number in FormPools::numbers
  std::uint16_t firstRecord = 0;  // slot of the first variable's copy
  std::uint16_t nNumbers = 0;     // variables named
};

// The forms of all living equations. Emptied (capacity kept) when the last
// form is given back. A form keeps its indexes while it lives; the vectors
// may move as they grow, so a run finds its form by index, never by a
// pointer kept from before.
struct FormPools {
  std::vector<FormHead> heads = std::vector<FormHead>(1);  // form 0 is none
  std::vector<CompactStep> steps;
  // The slots of each form: its constants, the powers made of them, its
  // temporaries and the copies of its variables. The constants stay where
  // a run reads them; the rest is written by every run.
  std::vector<Extended> values;
  std::vector<std::uint32_t> numbers;
  std::size_t live = 0;
  // What a make works with, kept from one make to the next: the slots the
  // postfix stack would hold and which of them are constants.
  struct Held {
    std::uint16_t slot;
    bool constant;
  };
  std::vector<Held> stack;
};

// Made with the first form and never destroyed: records are freed while
// statics are destroyed too.
FormPools* Pools = nullptr;

Boolean IsForm(CompactFormNo form) { return form != 0 && form < NoCompactForm; }

void Release(CompactFormNo form) {
  FormPools& p = *Pools;
  if (form >= p.heads.size() || p.live == 0) return;
  if (--p.live != 0) return;
  p.heads.resize(1);
  p.steps.clear();
  p.values.clear();
  p.numbers.clear();
}

void ForgetFormOfFreedEquation(const EquationRec* eqn) {
  const CompactFormNo form = eqn->CompactForm & ~CompactFormOutOfDate;
  if (Pools && IsForm(form)) Release(form);
}

// What the code needs, counted as Decode counts: the deepest the postfix
// stack gets, the power operators and the variable elements. Code Decode
// would not take may give any figures.
struct Needs {
  std::size_t depth = 0, powers = 0, variables = 0;
};

Needs NeedsOf(const Integer* code, std::size_t n) {
  Needs needs;
  std::size_t depth = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const Integer c = code[k];
    if (c == CodeConstant) {
      ++depth;
    } else if (c == CodeVariable) {
      ++depth;
      ++k;
      ++needs.variables;
    } else if (c == OpAdd || c == OpSubtract || c == OpMultiply || c == OpDivide || c == OpPower) {
      if (depth < 2) break;
      --depth;
      if (c == OpPower) ++needs.powers;
    } else if (c != OpNegate) {
      break;
    }
    needs.depth = std::max(needs.depth, depth);
  }
  return needs;
}

// Appends the form of eqn's code (its variables checked against block) to
// the pools; NoCompactForm, with the pools as they were, when it has none.
CompactFormNo Decode(const EquationRec& eqn, const BlockRec* block, FormPools& p) {
  const std::vector<Integer>& code = eqn.PolArray;
  const std::size_t nConstants = eqn.ConArray.size();
  const Integer n = eqn.NPols;
  if (!block || n < 1 || static_cast<std::size_t>(n) != code.size()) return NoCompactForm;
  if (p.heads.size() >= NoCompactForm) return NoCompactForm;

  // Slots: the constants, the powers of constants made here (a slot per
  // element that may be a power: a variable number may look like one too),
  // a temporary per level of the postfix stack (the result left at depth d
  // goes to level d - 1), then a copy of each variable named.
  const Needs needs = NeedsOf(code.data(), code.size());
  const std::size_t depth = needs.depth;
  const std::size_t firstFolded = nConstants, firstTemp = firstFolded + needs.powers,
                    firstRecord = firstTemp + depth;
  if (2 * (firstRecord + needs.variables) > std::numeric_limits<std::uint16_t>::max()) return NoCompactForm;

  FormHead head;
  head.steps = static_cast<std::uint32_t>(p.steps.size());
  head.values = static_cast<std::uint32_t>(p.values.size());
  head.numbers = static_cast<std::uint32_t>(p.numbers.size());
  if (p.steps.size() > std::numeric_limits<std::uint32_t>::max() - code.size() ||
      p.values.size() > std::numeric_limits<std::uint32_t>::max() - (firstRecord + needs.variables) ||
      p.numbers.size() > std::numeric_limits<std::uint32_t>::max() - needs.variables)
    return NoCompactForm;
  // A form that does not come off leaves no trace in the pools.
  struct Undo {
    FormPools& p;
    FormHead head;
    bool armed = true;
    ~Undo() {
      if (!armed) return;
      p.steps.resize(head.steps);
      p.values.resize(head.values);
      p.numbers.resize(head.numbers);
    }
  } undo{p, head};

  // Room for as much as the code could need, written in place and trimmed
  // at the end.
  p.values.insert(p.values.end(), eqn.ConArray.begin(), eqn.ConArray.end());
  p.values.resize(p.values.size() + (firstRecord - nConstants) + needs.variables);
  p.steps.resize(head.steps + code.size());
  p.numbers.resize(head.numbers + needs.variables);
  p.stack.resize(depth);
  const Extended* const constants = eqn.ConArray.data();
  Extended* const values = p.values.data() + head.values;
  CompactStep* const steps = p.steps.data() + head.steps;
  std::uint32_t* const numbers = p.numbers.data() + head.numbers;
  FormPools::Held* const stack = p.stack.data();
  auto slot = [](std::size_t k) { return static_cast<std::uint16_t>(2 * k); };
  std::size_t nFolded = 0, nNumbers = 0, nSteps = 0;
  std::size_t nextConstant = 0;
  std::size_t depthNow = 0;
  Boolean ended = false;
  for (Integer pc = 1; pc <= n; ++pc) {  // the element's number from 1, as the evaluator counts
    if (ended) return NoCompactForm;
    const Integer c = code[static_cast<std::size_t>(pc - 1)];
    // A push beyond the evaluator's stack is its error 267.
    if ((c == CodeConstant || c == CodeVariable) && depthNow >= static_cast<std::size_t>(EvalStackTop))
      return NoCompactForm;
    switch (c) {
      case CodeConstant:
        if (nextConstant >= nConstants || depthNow >= depth) return NoCompactForm;
        stack[depthNow++] = {slot(nextConstant++), true};
        break;
      case CodeVariable: {
        if (pc + 1 > n || depthNow >= depth) return NoCompactForm;
        const Integer v = code[static_cast<std::size_t>(pc)];
        ++pc;
        if (v < 1 || static_cast<std::size_t>(v) >= block->Variable.size() ||
            !block->Variable[static_cast<std::size_t>(v)])
          return NoCompactForm;
        // A variable named again reads the same copy (a long list is not searched).
        std::size_t k = 0;
        if (nNumbers <= 32)
          while (k < nNumbers && numbers[k] != static_cast<std::uint32_t>(v)) ++k;
        else
          k = nNumbers;
        if (k == nNumbers) numbers[nNumbers++] = static_cast<std::uint32_t>(v);
        stack[depthNow++] = {slot(firstRecord + k), false};
        break;
      }
      case OpAdd:
      case OpSubtract:
      case OpMultiply:
      case OpDivide:
      case OpPower: {
        if (depthNow < 2) return NoCompactForm;
        CompactStep step;
        const FormPools::Held a = stack[depthNow - 2], b = stack[depthNow - 1];
        step.a = a.slot;
        step.b = b.slot;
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
        else if (b.constant && WholeExponent(constants[step.b / 2]) != 0 && a.constant &&
                 InWholePowerRange(constants[step.a / 2])) {
          // A power of two constants (300^4) is the same product at every
          // run and raises no flag: made once here. Its value counts as a
          // step's result further on, as before.
          const std::size_t made = firstFolded + nFolded++;
          values[made] = WholePowerInRange(constants[step.a / 2], WholeExponent(constants[step.b / 2]));
          stack[--depthNow - 1] = {slot(made), false};
          break;
        } else if (b.constant && WholeExponent(constants[step.b / 2]) != 0) {
          step.n = static_cast<std::int8_t>(WholeExponent(constants[step.b / 2]));
          step.op = step.n == 2   ? CompactOp::PowerTwo
                    : step.n == 3 ? CompactOp::PowerThree
                    : step.n == 4 ? CompactOp::PowerFour
                                  : CompactOp::PowerInt;
        } else {
          step.op = CompactOp::Power;
        }
        steps[nSteps++] = step;
        stack[--depthNow - 1] = {step.to, false};
        break;
      }
      case OpNegate: {
        if (depthNow < 1) return NoCompactForm;
        CompactStep step;
        step.a = stack[depthNow - 1].slot;
        step.to = slot(firstTemp + depthNow - 1);
        step.op = CompactOp::Negate;
        steps[nSteps++] = step;
        stack[depthNow - 1] = {step.to, false};
        break;
      }
      case OpEquals: {
        if (pc != n || depthNow != 2) return NoCompactForm;
        CompactStep step;
        step.a = stack[0].slot;
        step.b = stack[1].slot;
        step.op = CompactOp::Equals;
        steps[nSteps++] = step;
        ended = true;
        break;
      }
      default:
        return NoCompactForm;  // anything else is the postfix evaluator's
    }
  }
  if (!ended) return NoCompactForm;
  head.firstRecord = static_cast<std::uint16_t>(firstRecord);
  head.nNumbers = static_cast<std::uint16_t>(nNumbers);
  p.values.resize(head.values + firstRecord + nNumbers);
  p.steps.resize(head.steps + nSteps);
  p.numbers.resize(head.numbers + nNumbers);
  p.heads.push_back(head);
  undo.armed = false;
  ++p.live;
  return static_cast<CompactFormNo>(p.heads.size() - 1);
}

FormPools& ThePools() {
  if (!Pools) {
    RegisterFreedEquationHook(&ForgetFormOfFreedEquation);
    Pools = new FormPools;
  }
  return *Pools;
}

}  // namespace

Cardinal CompactFormsMade = 0;

std::size_t LiveCompactForms() { return Pools ? Pools->live : 0; }

void ReserveCompactForms(std::size_t forms, std::size_t codeElements, std::size_t constants) {
  try {
    FormPools& p = ThePools();
    // A step per operator and a variable number per two elements at most;
    // the constants, and a power and a temporary per operator.
    p.heads.reserve(p.heads.size() + forms);
    p.steps.reserve(p.steps.size() + codeElements);
    p.numbers.reserve(p.numbers.size() + codeElements / 2);
    p.values.reserve(p.values.size() + constants + codeElements);
  } catch (const std::bad_alloc&) {
    // the pools grow as forms are made
  }
}

CompactFormNo MakeCompactFormAnew(EquationRec& eqn, const BlockRec* block) {
  const CompactFormNo old = eqn.CompactForm & ~CompactFormOutOfDate;
  eqn.CompactForm = 0;
  try {
    FormPools& pools = ThePools();
    if (IsForm(old)) Release(old);
    const CompactFormNo form = Decode(eqn, block, pools);
    ++CompactFormsMade;
    eqn.CompactForm = form;
    return form == NoCompactForm ? 0 : form;
  } catch (const std::bad_alloc&) {
    return 0;  // evaluated from the postfix code; tried again at the next use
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

// *to = *from, bits and all, without the x87 (a copy that only moves).
[[gnu::always_inline]] inline void CopyValue(Extended* to, const Extended* from) {
  static_assert(sizeof(Extended) == 16);
  std::uint64_t low, high;
  std::memcpy(&low, from, 8);
  std::memcpy(&high, reinterpret_cast<const char*>(from) + 8, 8);
  std::memcpy(to, &low, 8);
  std::memcpy(reinterpret_cast<char*>(to) + 8, &high, 8);
}

// Copies the values of the variables the form names, those of block, into
// its slots; false when block lacks one of them (the postfix code then says
// so as it always does).
[[gnu::always_inline]] inline Boolean LoadFrame(FormPools& p, const FormHead& h, const BlockRec& block) {
  const std::uint32_t* const numbers = p.numbers.data() + h.numbers;
  const VariableHndl* const vars = block.Variable.data();
  const std::size_t nVars = block.Variable.size();
  Extended* const to = p.values.data() + h.values + h.firstRecord;
  auto copy = [numbers, vars, nVars, to](std::uint32_t k) __attribute__((always_inline)) {
    const std::uint32_t n = numbers[k];
    if (n >= nVars || !vars[n]) return false;
    CopyValue(&to[k], &vars[n]->Value);
    return true;
  };
  // Most equations name a few variables: those take no loop.
  switch (h.nNumbers) {
    case 0:
      return true;
    case 1:
      return copy(0);
    case 2:
      return copy(0) && copy(1);
    case 3:
      return copy(0) && copy(1) && copy(2);
    case 4:
      return copy(0) && copy(1) && copy(2) && copy(3);
    default:
      for (std::uint32_t k = 0; k < h.nNumbers; ++k)
        if (!copy(k)) return false;
      return true;
  }
}

// The evaluation itself. One function from prologue to epilogue: the steps
// are threaded code (every step jumps straight to the next one's handler),
// which the compiler does not inline.
Extended RunCompact(EquationRecHndl eqn, CompactFormNo form) {
  BlockRec* const block = CurrentBlock;
  // Only the plain case is taken here: the current form of an equation of a
  // real block with no error pending and a stack level ready for a hand-over.
  // A number that is the equation's current form names a form in the pools.
  if (!eqn || !IsForm(form) || eqn->CompactForm != form || ErrorNo > 0 || !block || block->doComplex ||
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
  FormPools& pools = *Pools;
  const FormHead& head = pools.heads[form];
  if (!LoadFrame(pools, head, *block)) return ContinuePostfixEvaluation(eqn);
  char* const values = reinterpret_cast<char*>(pools.values.data() + head.values);
  // A slot's number counts 8-byte units: one scaled address, no shift.
  auto S = [values](std::uint16_t slot) -> Extended& {
    return *reinterpret_cast<Extended*>(values + 8 * static_cast<std::size_t>(slot));
  };
  const CompactStep* p = pools.steps.data() + head.steps;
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

Extended EvaluateEquationCompact(EquationRecHndl eqn, CompactFormNo form) { return RunCompact(eqn, form); }

Extended SafeEvaluateCompact(EquationRecHndl eqn, CompactFormNo form) {
  if (WatchedFlagsRaised()) {
    // Flags raised before: the full guard keeps them apart.
    FloatingPointGuard guard;
    Extended r = RunCompact(eqn, form);
    if (guard.MapToError()) return 1.0;
    return r;
  }
  // FloatingPointGuard with nothing raised before: one test afterwards.
  FlagsOfAnUnwind unwind;
  Extended r = RunCompact(eqn, form);
  unwind.armed = false;
  if (const int raised = WatchedFlagsRaised())
    if (MapRaisedFlags(raised)) return 1.0;
  return r;
}
