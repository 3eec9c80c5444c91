#include "solver/CompactCode.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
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
#include "platform/Process.h"
#include "solver/Bounds.h"
#include "solver/Evaluator.h"
#include "solver/Newton.h"
#include "solver/SafeEvaluate.h"
#include "solver/SolverState.h"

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

// Forms of the same code but for the numbers of their variables (the rows
// of a discretised field) share a shape: its steps, and one frame of slots
// that every run of them works in. The frame holds the copies of the
// variables (16 bytes each), the results kept for the steps of single
// variables, the changed variable's value, the constants and the powers
// made of them, and the temporaries. Offsets count bytes, and a slot takes
// the value's 10; in a wide form, whose bytes would not fit the operands,
// they count 8-byte units and a slot takes 16 bytes.
//
// A form has only what a run leaves for the steps of single variables: its
// own copies (the variable's value, number and where its own steps start)
// and kept results, laid out as the frame's first bytes are, after a small
// header. A full run writes the copies into both and its kept results back
// into the form; the steps of single variables first take the form's into
// the frame, unless the frame already holds them (its owner).
struct Shape {
  char* frame = nullptr;
  std::uint32_t steps = 0;     // first step in FormPools::steps
  std::uint32_t owner = 0;     // the form whose copies and kept results the frame holds; 0: none
  std::uint32_t formBytes = 0; // the bytes of a form's copies and kept results
  std::uint16_t nNumbers = 0;  // variables named
  std::uint8_t handlers = 0;   // where its handlers start: 0, or a wide form's
};

struct FormHeader {
  std::uint32_t shape;
  // The form's slots hold what its last full run computed, a run that
  // raised no flag and ended at its "=": the steps that depend on one
  // variable alone can take the rest from there.
  bool baseHeld;
};
constexpr std::size_t HeaderBytes = 8;
static_assert(sizeof(FormHeader) <= HeaderBytes);

inline FormHeader& HeaderOf(char* form) { return *reinterpret_cast<FormHeader*>(form); }
inline Extended* CopiesOf(char* form) { return reinterpret_cast<Extended*>(form + HeaderBytes); }

// Moves bytes, a whole number of 16-byte units, inline: a few units cost
// less than a call.
[[gnu::always_inline]] inline void CopyWords(char* to, const char* from, std::size_t bytes) {
  for (std::size_t k = 0; k < bytes; k += 16) {
    __m128i unit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    __asm__("" : "+x"(unit));  // a loop, not a call to memcpy
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), unit);
  }
}

// Memory of forms and frames in blocks that never move, so that a form's
// address holds for its life and the pools never copy what they hold; room
// is taken as forms are made, so none is reserved that lies unused beyond
// the last block's rest.
class SlotBlocks {
 public:
  // bytes at an 8-byte boundary; throws bad_alloc.
  char* Take(std::size_t bytes) {
    bytes = (bytes + 7) & ~std::size_t{7};
    while (current_ < blocks_.size() && blocks_[current_].bytes - used_ < bytes) {
      ++current_;
      used_ = 0;
    }
    if (current_ == blocks_.size()) {
      const std::size_t size = std::max(BlockBytes, bytes);
      blocks_.push_back({std::unique_ptr<char[]>(new char[size]), size});
      used_ = 0;
    }
    char* const at = blocks_[current_].data.get() + used_;
    used_ += bytes;
    return at;
  }
  struct Mark {
    std::size_t current, used;
  };
  Mark Now() const { return {current_, used_}; }
  void Back(Mark m) {
    current_ = m.current;
    used_ = m.used;
  }
  // Everything taken is free again; the blocks stay as room.
  void Empty() { Back({0, 0}); }
  std::size_t HeldBytes() const {
    std::size_t n = blocks_.capacity() * sizeof(Block);
    for (const Block& b : blocks_) n += b.bytes;
    return n;
  }

 private:
  static constexpr std::size_t BlockBytes = 64 * 1024;
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t bytes;
  };
  std::vector<Block> blocks_;
  std::size_t current_ = 0, used_ = 0;
};

// The bytes of a variable's copy past its 10-byte value.
constexpr std::uint8_t WideHandlers = static_cast<std::uint8_t>(CompactOp::Equals) + 1;
constexpr std::size_t PartialAt = 10;  // uint16: first step of its own steps, from the form's first; 0: none
constexpr std::size_t NumberAt = 12;   // uint32: the variable's number

// The steps a variable's change reaches are recorded for forms of at most
// this many variables (one bit each).
constexpr std::size_t MaxPartialVariables = 32;

// A step before its slots are known: its operands name a value of the
// pools, a variable of the form or an earlier step's result.
constexpr std::uint32_t RefKind = 3u << 30, RefValue = 0, RefVariable = 1u << 30, RefStep = 2u << 30;
struct Node {
  std::uint32_t a = 0, b = 0;
  std::uint32_t mask = 0;  // the variables the result depends on
  std::uint16_t level = 0; // the postfix stack level it is left at
  CompactOp op = CompactOp::Add;
  std::int8_t n = 0;
  bool kept = false;       // read by the steps of a variable it does not depend on
};

// The forms of all living equations. Emptied (capacity kept) when the last
// form is given back. The vectors may move as they grow, so a run finds its
// form and shape by number, never by a pointer into them kept from before;
// forms and frames stay where they are made.
struct FormPools {
  std::vector<char*> heads = std::vector<char*>(1);  // form 0 is none
  std::vector<Shape> shapes;
  std::vector<CompactStep> steps;
  // The forms and the frames of the shapes. A frame's constants (each value
  // once) and the powers made of them stay where a run reads them.
  SlotBlocks slots;
  std::size_t live = 0;
  // The last form made anew, to be matched by the next code: its code with
  // the variables numbered in order of appearance from 0 and its
  // constants. shapeForm 0: none.
  CompactFormNo shapeForm = 0;
  std::vector<Integer> shapeCode;
  // Where its variables' numbers are in the code, and a mask of the bits
  // the next code must share with it: none of those numbers, all of the rest.
  std::vector<std::uint32_t> shapeOperands, shapeKeep;
  std::vector<Extended> shapeConstants;
  // What a make works with, kept from one make to the next: the postfix
  // stack (a value and, for a constant of the code, its number), the steps
  // and the variables named.
  struct Held {
    std::uint32_t ref;
    std::int32_t constant;  // -1: no constant of the code
  };
  std::vector<Held> stack;
  std::vector<Node> nodes;
  std::vector<std::uint32_t> variables;
  std::vector<std::uint32_t> slotOf;
  std::vector<Extended> constants;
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
  p.shapes.clear();
  p.steps.clear();
  p.slots.Empty();
  p.shapeForm = 0;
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

// The 10 bytes of two values are the same.
[[gnu::always_inline]] inline Boolean SameValueBits(const Extended* a, const Extended* b) {
  std::uint64_t la, lb;
  std::uint16_t ha, hb;
  std::memcpy(&la, a, 8);
  std::memcpy(&lb, b, 8);
  std::memcpy(&ha, reinterpret_cast<const char*>(a) + 8, 2);
  std::memcpy(&hb, reinterpret_cast<const char*>(b) + 8, 2);
  return ((la ^ lb) | static_cast<std::uint64_t>(ha ^ hb)) == 0;
}

// Room for one more element, as push_back would make it, before anything
// is taken that its throwing would leave behind.
template <class T>
inline void RoomForOneMore(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(8, 2 * v.size()));
}


// The steps that run whatever the variable: they carry the state of the
// "=" (the first addend, the scaling divisor) or end the code.
inline Boolean RunsForEveryVariable(CompactOp op) {
  return op == CompactOp::AddFirst || op == CompactOp::SubFirst || op == CompactOp::DivLast ||
         op == CompactOp::Equals;
}

// Appends the form of eqn's code (its variables checked against block) to
// the pools; NoCompactForm, with the pools as they were, when it has none.
CompactFormNo Decode(const EquationRec& eqn, const BlockRec* block, FormPools& p) {
  const CodeArray& code = eqn.PolArray;
  const std::size_t nConstants = eqn.ConArray.size();
  const Integer n = eqn.NPols;
  if (!block || n < 1 || static_cast<std::size_t>(n) != code.size()) return NoCompactForm;
  if (p.heads.size() >= NoCompactForm) return NoCompactForm;

  const Needs needs = NeedsOf(code.data(), code.size());
  const std::size_t depth = needs.depth;
  // The steps of the variables are at most 65535 beyond the form's.
  if (p.steps.size() > std::numeric_limits<std::uint32_t>::max() - 65536 - code.size() ||
      p.shapes.size() >= std::numeric_limits<std::uint32_t>::max())
    return NoCompactForm;

  // A form that does not come off leaves no trace in the pools.
  struct Undo {
    FormPools& p;
    std::size_t steps;
    SlotBlocks::Mark slots;
    bool armed = true;
    ~Undo() {
      if (!armed) return;
      p.steps.resize(steps);
      p.slots.Back(slots);
    }
  } undo{p, p.steps.size(), p.slots.Now()};
  p.constants.clear();

  // The number of a constant's value among the form's: the one with the
  // same bits, or a new one (a long list is not searched).
  std::vector<Extended>& own = p.constants;
  auto valueSlot = [&](Extended value) -> std::uint32_t {
    const std::size_t now = own.size();
    for (std::size_t k = 0; k < now && k < 16; ++k)
      if (SameValueBits(&own[k], &value)) return static_cast<std::uint32_t>(k);
    own.push_back(value);
    return static_cast<std::uint32_t>(now);
  };
  const Extended* const constants = eqn.ConArray.data();
  auto resolve = [&](const FormPools::Held& h) {
    return h.constant >= 0 ? valueSlot(constants[h.constant]) : h.ref;
  };

  p.stack.resize(depth);
  p.nodes.clear();
  p.variables.clear();
  FormPools::Held* const stack = p.stack.data();
  std::vector<Node>& nodes = p.nodes;
  std::vector<std::uint32_t>& variables = p.variables;
  auto maskOf = [&](std::uint32_t ref) -> std::uint32_t {
    const std::uint32_t index = ref & ~RefKind;
    switch (ref & RefKind) {
      case RefVariable:
        return index < MaxPartialVariables ? 1u << index : 0;
      case RefStep:
        return nodes[index].mask;
      default:
        return 0;
    }
  };
  auto push = [&](Node node) {
    node.mask = maskOf(node.a) | (node.op >= CompactOp::PowerInt && node.op <= CompactOp::PowerFour ? 0 : maskOf(node.b));
    nodes.push_back(node);
  };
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
        stack[depthNow++] = {0, static_cast<std::int32_t>(nextConstant++)};
        break;
      case CodeVariable: {
        if (pc + 1 > n || depthNow >= depth) return NoCompactForm;
        const Integer v = code[static_cast<std::size_t>(pc)];
        ++pc;
        if (v < 1 || static_cast<std::size_t>(v) >= block->Variable.size() ||
            !block->Variable[static_cast<std::size_t>(v)])
          return NoCompactForm;
        // A variable named again reads the same copy (a long list is not searched).
        const std::size_t named = variables.size();
        std::size_t k = 0;
        if (named <= MaxPartialVariables)
          while (k < named && variables[k] != static_cast<std::uint32_t>(v)) ++k;
        else
          k = named;
        if (k == named) variables.push_back(static_cast<std::uint32_t>(v));
        stack[depthNow++] = {RefVariable | static_cast<std::uint32_t>(k), -1};
        break;
      }
      case OpAdd:
      case OpSubtract:
      case OpMultiply:
      case OpDivide:
      case OpPower: {
        if (depthNow < 2) return NoCompactForm;
        const FormPools::Held a = stack[depthNow - 2], b = stack[depthNow - 1];
        Node node;
        node.level = static_cast<std::uint16_t>(depthNow - 2);
        // A sum or difference that leaves one value may name the first addend.
        if (c == OpAdd)
          node.op = depthNow == 2 ? CompactOp::AddFirst : CompactOp::Add;
        else if (c == OpSubtract)
          node.op = depthNow == 2 ? CompactOp::SubFirst : CompactOp::Sub;
        else if (c == OpMultiply)
          node.op = CompactOp::Mul;
        else if (c == OpDivide)
          node.op = pc == n - 1 ? CompactOp::DivLast : CompactOp::Div;
        else if (const Integer whole = b.constant >= 0 ? WholeExponent(constants[b.constant]) : 0; whole != 0) {
          if (a.constant >= 0 && InWholePowerRange(constants[a.constant])) {
            // A power of two constants (300^4) is the same product at every
            // run and raises no flag: made once here. Its value counts as a
            // step's result further on, as before.
            stack[--depthNow - 1] = {valueSlot(WholePowerInRange(constants[a.constant], whole)), -1};
            break;
          }
          // The exponent is the step's own: it takes no slot.
          node.n = static_cast<std::int8_t>(whole);
          node.op = whole == 2   ? CompactOp::PowerTwo
                    : whole == 3 ? CompactOp::PowerThree
                    : whole == 4 ? CompactOp::PowerFour
                                 : CompactOp::PowerInt;
          node.a = resolve(a);
          push(node);
          stack[--depthNow - 1] = {RefStep | static_cast<std::uint32_t>(nodes.size() - 1), -1};
          break;
        } else {
          node.op = CompactOp::Power;
        }
        node.a = resolve(a);
        node.b = resolve(b);
        push(node);
        stack[--depthNow - 1] = {RefStep | static_cast<std::uint32_t>(nodes.size() - 1), -1};
        break;
      }
      case OpNegate: {
        if (depthNow < 1) return NoCompactForm;
        Node node;
        node.a = resolve(stack[depthNow - 1]);
        node.level = static_cast<std::uint16_t>(depthNow - 1);
        node.op = CompactOp::Negate;
        push(node);
        stack[depthNow - 1] = {RefStep | static_cast<std::uint32_t>(nodes.size() - 1), -1};
        break;
      }
      case OpEquals: {
        if (pc != n || depthNow != 2) return NoCompactForm;
        Node node;
        node.a = resolve(stack[0]);
        node.b = resolve(stack[1]);
        node.op = CompactOp::Equals;
        push(node);
        ended = true;
        break;
      }
      default:
        return NoCompactForm;  // anything else is the postfix evaluator's
    }
  }
  if (!ended) return NoCompactForm;

  // The steps of one variable: those whose result depends on it, and those
  // that run for every variable. They read the rest from the slots of the
  // last full run: the results they read there are kept in slots of their
  // own; every other result goes to the temporary of its stack level.
  const std::size_t nSteps = nodes.size(), nNumbers = variables.size();
  const Boolean partial = nNumbers >= 1 && nNumbers <= MaxPartialVariables;
  const std::uint32_t every = partial ? static_cast<std::uint32_t>((std::uint64_t{1} << nNumbers) - 1) : 0;
  std::size_t nKept = 0;
  std::uint32_t counts[MaxPartialVariables] = {};
  if (partial) {
    for (Node& node : nodes) {
      const std::uint32_t runs = RunsForEveryVariable(node.op) ? every : node.mask;
      for (const std::uint32_t ref : {node.a, node.b})
        if ((ref & RefKind) == RefStep) {
          Node& from = nodes[ref & ~RefKind];
          if (!from.kept && (runs & ~from.mask) != 0) {
            from.kept = true;
            ++nKept;
          }
        }
      for (std::uint32_t m = runs; m != 0; m &= m - 1) ++counts[std::countr_zero(m)];
    }
  }
  // A variable that reaches every step has steps of its own too: they keep
  // the slots of the full run for the other variables.
  std::size_t nPartialSteps = 0;
  for (std::size_t k = 0; k < nNumbers && partial; ++k)
    if (nSteps + nPartialSteps <= 65535)
      nPartialSteps += counts[k];
    else
      counts[k] = 0;  // runs the whole form

  // The slots by number: the copies, the kept results (these two are the
  // form's own), the changed variable's value, the constants and powers,
  // the temporaries.
  const std::size_t firstKept = nNumbers, changed = firstKept + nKept,
                    firstConstant = changed + (nPartialSteps != 0 ? 1 : 0), firstTemp = firstConstant + own.size(),
                    end = firstTemp + depth;
  // A copy of a value may move all 16 bytes of its type: the bytes end
  // with room for the last slot's 6 more. The form's own bytes fill whole
  // 16-byte units, which the runs move.
  const std::size_t ownNarrow = 16 * nNumbers + 10 * nKept, pad = (16 - ownNarrow % 16) % 16;
  const std::size_t narrowBytes = 16 * nNumbers + 10 * (end - nNumbers) + pad + 6;
  const Boolean wide = narrowBytes - 16 > 65535;
  if (wide && end > 32768) return NoCompactForm;
  const std::size_t bytes = wide ? 16 * end : narrowBytes;
  auto byteAt = [wide, nNumbers, changed, pad](std::size_t k) {
    return wide || k < nNumbers ? 16 * k : 16 * nNumbers + 10 * (k - nNumbers) + (k >= changed ? pad : 0);
  };
  auto slot = [wide, &byteAt](std::size_t k) { return static_cast<std::uint16_t>(wide ? 2 * k : byteAt(k)); };
  const std::size_t formBytes = byteAt(changed);
  RoomForOneMore(p.shapes);
  RoomForOneMore(p.heads);
  char* const values = p.slots.Take(bytes);
  char* const mine = p.slots.Take(HeaderBytes + formBytes);
  std::memset(values, 0, bytes);
  std::memset(mine, 0, HeaderBytes + formBytes);
  for (std::size_t k = 0; k < own.size(); ++k) std::memcpy(values + byteAt(firstConstant + k), &own[k], 10);
  p.slotOf.resize(nSteps);
  {
    std::size_t kept = firstKept;
    for (std::size_t j = 0; j < nSteps; ++j)
      p.slotOf[j] = static_cast<std::uint32_t>(nodes[j].kept ? kept++ : firstTemp + nodes[j].level);
  }
  // The slot an operand reads; with a variable k (of partial), k's own
  // results are read from the temporaries and its value from changed.
  auto operand = [&](std::uint32_t ref, std::size_t k) -> std::uint16_t {
    const std::uint32_t index = ref & ~RefKind;
    switch (ref & RefKind) {
      case RefVariable:
        return slot(index == k ? changed : index);
      case RefStep:
        return slot(k < nNumbers && (nodes[index].mask >> k & 1) ? firstTemp + nodes[index].level : p.slotOf[index]);
      default:
        return slot(firstConstant + index);
    }
  };
  const std::size_t firstStep = p.steps.size();
  p.steps.resize(firstStep + nSteps + nPartialSteps);
  CompactStep* out = p.steps.data() + firstStep;
  auto emit = [&](const Node& node, std::size_t j, std::size_t k) {
    CompactStep step;
    step.op = node.op;
    step.n = node.n;
    step.a = operand(node.a, k);
    if (node.op < CompactOp::PowerInt || node.op > CompactOp::PowerFour) step.b = operand(node.b, k);
    if (node.op != CompactOp::Equals)
      step.to = slot(k < nNumbers ? firstTemp + node.level : p.slotOf[j]);
    *out++ = step;
  };
  for (std::size_t j = 0; j < nSteps; ++j) emit(nodes[j], j, nNumbers);
  char* const copies = reinterpret_cast<char*>(CopiesOf(mine));
  for (std::size_t k = 0; k < nNumbers; ++k) {
    char* const copy = copies + 16 * k;
    const std::uint32_t number = variables[k];
    std::memcpy(copy + NumberAt, &number, 4);
    std::uint16_t at = 0;
    if (counts[k] != 0) {
      at = static_cast<std::uint16_t>(out - (p.steps.data() + firstStep));
      for (std::size_t j = 0; j < nSteps; ++j)
        if (((RunsForEveryVariable(nodes[j].op) ? every : nodes[j].mask) >> k) & 1) emit(nodes[j], j, k);
    }
    std::memcpy(copy + PartialAt, &at, 2);
  }
  Shape shape;
  shape.frame = values;
  shape.steps = static_cast<std::uint32_t>(firstStep);
  shape.formBytes = static_cast<std::uint32_t>(formBytes);
  shape.nNumbers = static_cast<std::uint16_t>(nNumbers);
  shape.handlers = wide ? WideHandlers : 0;
  HeaderOf(mine) = {static_cast<std::uint32_t>(p.shapes.size()), false};
  p.shapes.push_back(shape);
  p.heads.push_back(mine);
  undo.armed = false;
  ++p.live;
  const CompactFormNo form = static_cast<CompactFormNo>(p.heads.size() - 1);
  // The next code may be this one for other variables.
  p.shapeForm = 0;
  if (nNumbers <= MaxPartialVariables) {
    p.shapeCode.assign(code.begin(), code.end());
    p.shapeKeep.assign(code.size(), ~std::uint32_t{0});
    p.shapeOperands.clear();
    for (std::size_t k = 0; k + 1 < code.size(); ++k)
      if (code[k] == CodeVariable) {
        const std::uint32_t v = static_cast<std::uint32_t>(code[++k]);
        p.shapeCode[k] = static_cast<Integer>(std::find(variables.begin(), variables.end(), v) - variables.begin());
        p.shapeKeep[k] = 0;
        p.shapeOperands.push_back(static_cast<std::uint32_t>(k));
      }
    p.shapeConstants.assign(eqn.ConArray.begin(), eqn.ConArray.end());
    p.shapeForm = form;
  }
  return form;
}

// Whether code and shape, n elements each, have the same bits where keep
// has them: four elements a step, as every code of a field's rows is
// compared so.
Boolean SameButOperands(const Integer* code, const Integer* shape, const std::uint32_t* keep, std::size_t n) {
  static_assert(sizeof(Integer) == 4);
  __m128i differ = _mm_setzero_si128();
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + k));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape + k));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + k));
    differ = _mm_or_si128(differ, _mm_and_si128(_mm_xor_si128(c, s), m));
  }
  std::uint32_t rest = 0;
  for (; k < n; ++k)
    rest |= (static_cast<std::uint32_t>(code[k]) ^ static_cast<std::uint32_t>(shape[k])) & keep[k];
  return rest == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xffff;
}

// The form of eqn when its code is that of the last form made anew but for
// the numbers of its variables (named in the same order, as often): the
// same shape, with copies of its own, made from that form's (where the
// variables' own steps start). NoCompactForm when it is not.
CompactFormNo DecodeLikeLast(const EquationRec& eqn, const BlockRec* block, FormPools& p) {
  const CompactFormNo like = p.shapeForm;
  const CodeArray& code = eqn.PolArray;
  const std::size_t n = code.size();
  if (like == 0 || like >= p.heads.size() || !block || n != p.shapeCode.size() ||
      static_cast<std::size_t>(eqn.NPols) != n || eqn.ConArray.size() != p.shapeConstants.size() ||
      p.heads.size() >= NoCompactForm)
    return NoCompactForm;
  // A row's constants are compared so with those of the form before.
  if (!SameValuesBits(eqn.ConArray.data(), p.shapeConstants.data(), eqn.ConArray.size())) return NoCompactForm;
  char* const model = p.heads[like];
  const Shape& likeShape = p.shapes[HeaderOf(model).shape];
  std::uint32_t numbers[MaxPartialVariables];
  std::size_t named = 0;
  const Integer* const shape = p.shapeCode.data();
  const std::size_t nVars = block->Variable.size();
  if (!SameButOperands(code.data(), shape, p.shapeKeep.data(), n)) return NoCompactForm;
  for (const std::uint32_t k : p.shapeOperands) {
    const Integer v = code[k];
    if (v < 1 || static_cast<std::size_t>(v) >= nVars || !block->Variable[static_cast<std::size_t>(v)])
      return NoCompactForm;
    const std::size_t index = static_cast<std::size_t>(shape[k]);
    if (index < named) {
      if (numbers[index] != static_cast<std::uint32_t>(v)) return NoCompactForm;
    } else {
      if (index != named || named >= MaxPartialVariables) return NoCompactForm;
      for (std::size_t j = 0; j < named; ++j)
        if (numbers[j] == static_cast<std::uint32_t>(v)) return NoCompactForm;
      numbers[named++] = static_cast<std::uint32_t>(v);
    }
  }
  if (named != likeShape.nNumbers) return NoCompactForm;
  RoomForOneMore(p.heads);
  const std::size_t bytes = HeaderBytes + likeShape.formBytes;
  char* const mine = p.slots.Take(bytes);
  std::memcpy(mine, model, HeaderBytes);
  CopyWords(mine + HeaderBytes, model + HeaderBytes, likeShape.formBytes);
  HeaderOf(mine).baseHeld = false;
  char* const copies = reinterpret_cast<char*>(CopiesOf(mine));
  for (std::size_t k = 0; k < named; ++k) std::memcpy(copies + 16 * k + NumberAt, &numbers[k], 4);
  p.heads.push_back(mine);
  ++p.live;
  return static_cast<CompactFormNo>(p.heads.size() - 1);
}

template <class T>
std::size_t HeldBytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

// The room of empty pools, kept from a New to the next model so that its
// forms move nothing, goes when the program has been idle a while.
void GiveUpRoomOfEmptyPools() {
  if (Pools == nullptr || Pools->live != 0) return;
  FormPools empty;
  std::swap(*Pools, empty);
}

[[gnu::noinline, gnu::cold]] FormPools& FirstPools() {
  RegisterFreedEquationHook(&ForgetFormOfFreedEquation);
  AddTrimTask(&GiveUpRoomOfEmptyPools);
  Pools = new FormPools;
  return *Pools;
}

inline FormPools& ThePools() { return Pools ? *Pools : FirstPools(); }

}  // namespace

Cardinal CompactFormsMade = 0;
Cardinal CompactOneVariableRuns = 0;

std::size_t LiveCompactForms() { return Pools ? Pools->live : 0; }

std::size_t CompactPoolBytes() {
  if (Pools == nullptr) return 0;
  const FormPools& p = *Pools;
  return HeldBytes(p.heads) + HeldBytes(p.shapes) + HeldBytes(p.steps) + p.slots.HeldBytes() + HeldBytes(p.shapeCode) +
         HeldBytes(p.shapeOperands) + HeldBytes(p.shapeKeep) +
         HeldBytes(p.shapeConstants) + HeldBytes(p.stack) + HeldBytes(p.nodes) + HeldBytes(p.variables) +
         HeldBytes(p.slotOf) + HeldBytes(p.constants);
}

void ReserveCompactForms(std::size_t forms) {
  try {
    // Only the heads, whose number is known: rows of one shape share their
    // steps and frame, so room for every row's would lie unused, and under
    // 2 MiB pages a hole in the heap spreads what a solve touches over more
    // pages. The forms themselves take their blocks as they are made.
    FormPools& p = ThePools();
    p.heads.reserve(p.heads.size() + forms);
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
    CompactFormNo form = DecodeLikeLast(eqn, block, pools);
    if (form == NoCompactForm) form = Decode(eqn, block, pools);
    ++CompactFormsMade;
    eqn.CompactForm = form;
    return form == NoCompactForm ? 0 : form;
  } catch (const std::bad_alloc&) {
    return 0;  // evaluated from the postfix code; tried again at the next use
  }
}

namespace {

// The flags raised by an evaluation that started with none as errors, as
// FloatingPointGuard::MapToError does; true when it set one.
Boolean MapRaisedFlags(int raised) {
  feclearexcept(raised);
  if (ErrorNo > 0) return false;
  SetRaisedFlagsError(raised);
  return true;
}

// The number of the variable whose copy is at slot, and where its own steps
// start (0: it has none).
// A value in a slot: slots of 10 bytes lie at any byte, which the x87's
// loads and stores take as they are.
typedef Extended SlotValue __attribute__((aligned(1)));

[[gnu::always_inline]] inline std::uint32_t NumberOfCopy(const Extended* slot) {
  std::uint32_t n;
  std::memcpy(&n, reinterpret_cast<const char*>(slot) + NumberAt, 4);
  return n;
}
[[gnu::always_inline]] inline std::uint16_t PartialOfCopy(const Extended* slot) {
  std::uint16_t at;
  std::memcpy(&at, reinterpret_cast<const char*>(slot) + PartialAt, 2);
  return at;
}

// *to = *from, the 10 bytes of the value without the x87 (a copy that only
// moves); the rest of the slot stays as it is.
[[gnu::always_inline]] inline void CopyValue(Extended* to, const Extended* from) {
  static_assert(sizeof(Extended) == 16);
  std::uint64_t low;
  std::uint16_t high;
  std::memcpy(&low, from, 8);
  std::memcpy(&high, reinterpret_cast<const char*>(from) + 8, 2);
  std::memcpy(to, &low, 8);
  std::memcpy(reinterpret_cast<char*>(to) + 8, &high, 2);
}

// Copies the values of the variables the form names (its copies), those of
// block, into its copies and the frame's; false when block lacks one of
// them (the postfix code then says so as it always does).
[[gnu::always_inline]] inline Boolean LoadFrame(Extended* frame, Extended* copies, std::uint32_t nNumbers,
                                                const BlockRec& block) {
  const VariableHndl* const vars = block.Variable.data();
  const std::size_t nVars = block.Variable.size();
  auto copy = [vars, nVars, frame, copies](std::uint32_t k) __attribute__((always_inline)) {
    const std::uint32_t n = NumberOfCopy(&copies[k]);
    if (n >= nVars || !vars[n]) return false;
    // Read once: the stores could be to anything, as far as the compiler knows.
    std::uint64_t low;
    std::uint16_t high;
    std::memcpy(&low, &vars[n]->Value, 8);
    std::memcpy(&high, reinterpret_cast<const char*>(&vars[n]->Value) + 8, 2);
    for (Extended* to : {&frame[k], &copies[k]}) {
      std::memcpy(to, &low, 8);
      std::memcpy(reinterpret_cast<char*>(to) + 8, &high, 2);
    }
    return true;
  };
  // Most equations name a few variables: those take no loop.
  switch (nNumbers) {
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
      for (std::uint32_t k = 0; k < nNumbers; ++k)
        if (!copy(k)) return false;
      return true;
  }
}

// The frame of shape takes the copies and kept results of form, unless it
// holds them already.
[[gnu::always_inline]] inline void TakeIntoFrame(Shape& shape, CompactFormNo form, char* mine) {
  if (shape.owner == form) return;
  CopyWords(shape.frame, reinterpret_cast<const char*>(CopiesOf(mine)), shape.formBytes);
  shape.owner = form;
}

// The steps of variable varNo alone, when the form's slots hold a full run
// at a point that differs from block's values in varNo only: the frame takes
// them, and its value is put in its slot for the steps. nullptr otherwise.
[[gnu::always_inline]] inline const CompactStep* StepsOfOneVariable(FormPools& p, CompactFormNo form, char* mine,
                                                                   Shape& shape, const BlockRec& block,
                                                                   Integer varNo) {
  if (!HeaderOf(mine).baseHeld) return nullptr;
  const VariableHndl* const vars = block.Variable.data();
  const std::size_t nVars = block.Variable.size();
  const Extended* const copies = CopiesOf(mine);
  std::uint16_t at = 0;
  const Extended* changed = nullptr;
  // Copy k is varNo's (variable numbers start at 1), or holds its
  // variable's value.
  auto holds = [&](std::uint32_t k) __attribute__((always_inline)) {
    const std::uint32_t n = NumberOfCopy(&copies[k]);
    if (n >= nVars || !vars[n]) return false;
    if (n != static_cast<std::uint32_t>(varNo)) return SameValueBits(&copies[k], &vars[n]->Value);
    at = PartialOfCopy(&copies[k]);
    changed = &vars[n]->Value;
    return true;
  };
  Boolean held;
  // Most equations name a few variables: those take no loop.
  switch (shape.nNumbers) {
    case 1:
      held = holds(0);
      break;
    case 2:
      held = holds(0) && holds(1);
      break;
    case 3:
      held = holds(0) && holds(1) && holds(2);
      break;
    case 4:
      held = holds(0) && holds(1) && holds(2) && holds(3);
      break;
    default:
      held = true;
      for (std::uint32_t k = 0; k < shape.nNumbers && held; ++k) held = holds(k);
  }
  if (!held || at == 0) return nullptr;
  TakeIntoFrame(shape, form, mine);
  CopyValue(reinterpret_cast<Extended*>(shape.frame + shape.formBytes), changed);
  return p.steps.data() + shape.steps + at;
}

// The prologue of EvaluateEquation for funcNo 0, in its order, down to its
// abort poll. True when it ran code beyond its own (the traceback list's
// road, the poll), which may have done floating point of any kind; reading
// the tick count does none.
[[gnu::always_inline]] inline Boolean BeginEvaluation(EquationRec& e, BlockRec* block) {
  PendingColumnNameTarget = 0;
  ErrorHelpContext = 0;
  ++e.CountUse;
  EvalFunctionNo = 0;
  CurrentEquation = &e;
  e.IterationNo = e.CountUse;
  if (ErrorNo != 0 && NegativeErrorEquation == &e) ErrorNo = 0;  // a soft error of its own goes
  if (ErrorNo == 0) NegativeErrorEquation = nullptr;
  for (PropertyObject* p = e.FirstPropFunc; p; p = p->NextObject) p->CodeCharNo = std::abs(p->CodeCharNo);
  e.FirstDParHndl = nullptr;
  block->LastEqnHndl = &e;
  EvaluatedBlockNo = e.Block;
  Boolean outside = NoteBlockTraceback(block, &e);
  // CheckUserAbort, seeing whether it polled.
  Cardinal tick = 0;
  if (AbortPollClock.Due(LastAbortPollTick, 250, tick)) {
    PollUserAbort();
    outside = true;
  }
  return outside;
}

// The "=" that ends a run of the steps (y = x) and the epilogue of its
// evaluation, as the evaluator's: e's left side and relative residual, and
// the residual.
[[gnu::always_inline]] inline Extended EndOfRun(EquationRec& e, Extended y, Extended x, Extended firstAddend,
                                                  Boolean scaling, const Extended& scaleDivisor) {
  Extended lhs = EquationLHS(x, firstAddend);
  Extended r = y - x;
  if (scaling) {
    r *= scaleDivisor;
    lhs *= scaleDivisor;
  }
  e.LHS = lhs;
  EvaluatedBlockNo = NoEvaluatedBlock;
  StoreEquationRelRes(e, r);
  return r;
}

// What a function that runs the steps (ZOV_STEPS) declares: the handlers
// of both slot scales (see Shape) by op; the slots of the frame at values,
// whose offsets count bytes, or 8-byte units in a wide form (one scaled
// address, no shift); the values the steps carry (scaleDivisor is read
// only once set).
#define ZOV_STEP_TABLE(values)                                                                                 \
  static const void* const Handler[2 * WideHandlers] = {                                                       \
      &&add1,      &&sub1,        &&mul1,       &&div1,      &&addFirst1, &&subFirst1,  &&divLast1,            \
      &&negate1,   &&power1,      &&powerInt1,  &&powerTwo1, &&powerThree1, &&powerFour1, &&equals1,           \
      &&add8,      &&sub8,        &&mul8,       &&div8,      &&addFirst8, &&subFirst8,  &&divLast8,            \
      &&negate8,   &&power8,      &&powerInt8,  &&powerTwo8, &&powerThree8, &&powerFour8, &&equals8};         \
  auto S1 = [values](std::uint16_t slot) -> SlotValue& { return *reinterpret_cast<SlotValue*>(values + slot); }; \
  auto S8 = [values](std::uint16_t slot) -> SlotValue& {                                                      \
    return *reinterpret_cast<SlotValue*>(values + 8 * static_cast<std::size_t>(slot));                         \
  };                                                                                                           \
  Extended firstAddend = 0, scaleDivisor, v, x, y;                                                             \
  Boolean scaling = false

// The evaluation itself. One function from prologue to epilogue: the steps
// are threaded code (every step jumps straight to the next one's handler),
// which the compiler does not inline. OneVariable: only the steps that
// depend on varNo run when the slots allow. keepBase lets a full run's slots
// serve those (the caller takes it back when a flag was raised). x87Only, when
// given, is set when the run ends at its "=" having done x87 arithmetic alone.
template <bool OneVariable>
Extended RunCompact(EquationRecHndl eqn, CompactFormNo form, Integer varNo, Boolean keepBase,
                    Boolean* x87Only = nullptr) {
  BlockRec* const block = CurrentBlock;
  // Only the plain case is taken here: the current form of an equation of a
  // real block with no error pending and a stack level ready for a hand-over.
  // A number that is the equation's current form names a form in the pools.
  if (!eqn || !IsForm(form) || eqn->CompactForm != form || ErrorNo > 0 || !block || block->doComplex ||
      block->isExternal || !PostfixStackReady())
    return EvaluateEquation(eqn, 0);

  EquationRec& e = *eqn;
  // Set false by whatever may do floating point beyond the x87's.
  Boolean x87Alone = !BeginEvaluation(e, block);
  const Integer softError = ErrorNo;
  if (softError > 0) return ContinuePostfixEvaluation(eqn);

  FormPools& pools = *Pools;
  char* const mine = pools.heads[form];
  FormHeader& head = HeaderOf(mine);
  Shape& shape = pools.shapes[head.shape];
  char* const values = shape.frame;
  ZOV_STEP_TABLE(values);
  const CompactStep* p = OneVariable ? StepsOfOneVariable(pools, form, mine, shape, *block, varNo) : nullptr;
  const Boolean full = !OneVariable || p == nullptr;
  if (OneVariable && !full) ++CompactOneVariableRuns;
  if (full) {
    // The frame's copies and kept results are this form's from here on,
    // whatever the run's end.
    shape.owner = form;
    if (!LoadFrame(reinterpret_cast<Extended*>(values), CopiesOf(mine), shape.nNumbers, *block)) {
      head.baseHeld = false;
      return ContinuePostfixEvaluation(eqn);
    }
    p = pools.steps.data() + shape.steps;
  }
  const void* const* const H = Handler + shape.handlers;
#define ZOV_NEXT_STEP goto* H[static_cast<int>((++p)->op)]
  goto* H[static_cast<int>(p->op)];
// The steps on slots S, labels ending in X. A whole power n of v[a] is a
// product when v[a] lies in the range of plain products.
#define ZOV_STEPS(S, X)                                             \
  add##X : S(p->to) = S(p->a) + S(p->b);                            \
  ZOV_NEXT_STEP;                                                    \
  sub##X : S(p->to) = S(p->a) - S(p->b);                            \
  ZOV_NEXT_STEP;                                                    \
  mul##X : S(p->to) = S(p->a) * S(p->b);                            \
  ZOV_NEXT_STEP;                                                    \
  div##X : x = S(p->b);                                             \
  if (x == 0) goto postfix;                                         \
  S(p->to) = S(p->a) / x;                                           \
  ZOV_NEXT_STEP;                                                    \
  addFirst##X : y = S(p->a);                                        \
  if (firstAddend == 0) firstAddend = y;                            \
  S(p->to) = y + S(p->b);                                           \
  ZOV_NEXT_STEP;                                                    \
  subFirst##X : y = S(p->a);                                        \
  if (firstAddend == 0) firstAddend = y;                            \
  S(p->to) = y - S(p->b);                                           \
  ZOV_NEXT_STEP;                                                    \
  divLast##X : x = S(p->b);                                         \
  if (x == 0) goto postfix;                                         \
  if (!ActiveFormatInfo.DontEnhanceConvergence) {                   \
    scaleDivisor = x;                                               \
    scaling = true;                                                 \
  }                                                                 \
  S(p->to) = S(p->a) / x;                                           \
  ZOV_NEXT_STEP;                                                    \
  negate##X : S(p->to) = -S(p->a);                                  \
  ZOV_NEXT_STEP;                                                    \
  power##X : x87Alone = false;                                      \
  if (!CompactPowerValue(S(p->a), S(p->b), v)) goto postfix;        \
  S(p->to) = v;                                                     \
  ZOV_NEXT_STEP;                                                    \
  powerInt##X : x87Alone = false;                                   \
  y = S(p->a);                                                      \
  if (!InWholePowerRange(y)) goto powerOutOfRange##X;               \
  S(p->to) = WholePowerInRange(y, p->n);                            \
  ZOV_NEXT_STEP;                                                    \
  powerTwo##X : y = S(p->a);                                        \
  if (!InWholePowerRange(y)) goto powerOutOfRange##X;               \
  S(p->to) = WholePowerInRange(y, 2);                               \
  ZOV_NEXT_STEP;                                                    \
  powerThree##X : y = S(p->a);                                      \
  if (!InWholePowerRange(y)) goto powerOutOfRange##X;               \
  S(p->to) = WholePowerInRange(y, 3);                               \
  ZOV_NEXT_STEP;                                                    \
  powerFour##X : y = S(p->a);                                       \
  if (!InWholePowerRange(y)) goto powerOutOfRange##X;               \
  S(p->to) = WholePowerInRange(y, 4);                               \
  ZOV_NEXT_STEP;                                                    \
  powerOutOfRange##X : x87Alone = false;                            \
  if (!CompactPowerValue(y, static_cast<Extended>(p->n), v)) goto postfix; \
  S(p->to) = v;                                                     \
  ZOV_NEXT_STEP;                                                    \
  equals##X : y = S(p->a);                                          \
  x = S(p->b);                                                      \
  goto equals;
  ZOV_STEPS(S1, 1)
  ZOV_STEPS(S8, 8)
equals: {
  if (full) {
    // The form keeps the results the steps of single variables read.
    if (keepBase) {
      const std::size_t keptAt = 16 * static_cast<std::size_t>(shape.nNumbers);
      CopyWords(reinterpret_cast<char*>(CopiesOf(mine)) + keptAt, values + keptAt, shape.formBytes - keptAt);
    }
    head.baseHeld = keepBase;
  }
  if (softError < 0 && !NegativeErrorEquation) NegativeErrorEquation = eqn;
  const Extended r = EndOfRun(e, y, x, firstAddend, scaling, scaleDivisor);
  if (x87Only) *x87Only = x87Alone;
  return r;
}
postfix:
  // A case the steps leave open: the postfix loop repeats the same
  // operations from the start and decides it.
  if (full) head.baseHeld = false;
  return ContinuePostfixEvaluation(eqn);
}


}  // namespace

Extended TCompactRow::Evaluate(Integer varNo) {
  // The pump may have run anything, the idle trim of the pools too: the
  // slots are read only when it did not.
  // After a clean column, with nothing but x87 arithmetic since, the SSE
  // flags are known clear.
  const Boolean sseKnownClear = sseClear_ && FullClamps == clamps_;
  sseClear_ = false;
  if (ErrorNo != 0 || LastMessagePumpTick != pumpTick_ ||
      (sseKnownClear ? CompactX87FlagsRaised() : CompactWatchedFlagsRaised()))
    return Unserved(varNo);
  Extended r;
  if (!Run(varNo, r)) return Unserved(varNo);
  return r;
}

std::uint16_t TCompactRow::StepsOf(Integer varNo) const {
  const Extended* const copies = copies_;
  const std::uint32_t nNumbers = nNumbers_;
  for (std::uint32_t k = 0; k < nNumbers; ++k)
    if (NumberOfCopy(&copies[k]) == static_cast<std::uint32_t>(varNo)) return PartialOfCopy(&copies[k]);
  return 0;
}

Boolean TCompactRow::Run(Integer varNo, Extended& r) {
  const std::uint16_t at = StepsOf(varNo);
  if (at == 0) return false;
  sseClear_ = false;
  char* const values = values_;
  // The guard of SafeRunCompact, entered with no flag raised.
  TCompactRunUnwind unwind;
  EquationRec& e = *eqn_;
  const Boolean prologue = first_;
  // Set false by whatever may do floating point beyond the x87's: the SSE
  // flags, clear on entry, are then read again at the end.
  Boolean x87Alone = true;
  if (prologue) {
    first_ = false;
    if (!Prologue(x87Alone)) {
      x87Alone = false;
      r = ContinuePostfixEvaluation(&e);
      goto end;
    }
  } else {
    // Of what the prologue writes, only these differ from what the column
    // before left: nothing else ran since (what could have is why a row
    // stops serving).
    ++e.CountUse;
    e.IterationNo = e.CountUse;
  }
  ++CompactOneVariableRuns;
  // The variable's value into the slot its steps read it from.
  CopyValue(changed_, &vars_[varNo]->Value);
  {
    ZOV_STEP_TABLE(values);
    const void* const* const H = Handler + handlers_;
    const CompactStep* p = steps_ + at;
    goto* H[static_cast<int>(p->op)];
    ZOV_STEPS(S1, 1)
    ZOV_STEPS(S8, 8)
  equals:
    r = EndOfRun(e, y, x, firstAddend, scaling, scaleDivisor);
    goto end;
  postfix:
    x87Alone = false;
    r = OpenCase(prologue);
  }
end:
  unwind.armed = false;
  if (const int raised = x87Alone ? CompactX87FlagsRaised() : CompactWatchedFlagsRaised()) {
    r = Raised(raised, r);
    return true;
  }
  sseClear_ = true;
  clamps_ = FullClamps;
  return true;
}

SparseMatrixPointerType TCompactRow::SteadyColumns(BlockRec* block, Integer row, SparseMatrixPointerType entry,
                                                   Boolean& gone) {
  // What only a column's range check and the pump's rare turn read stays
  // out of the registers the steps want.
  sweep_ = block;
  pumpRow_ = row;
  gone_ = &gone;
  EquationRec& e = *eqn_;
  char* const values = values_;
  ZOV_STEP_TABLE(values);
  const void* const* const H = Handler + handlers_;
  const CompactStep* p;
  Boolean x87Alone;
  int raised;
  TColumnStep step;
  Integer varNo;
  std::uint16_t at;
  for (; entry; entry = entry->RowNext) {
    varNo = entry->VarNo;
    if (varNo >= 1 && varNo <= sweep_->NVars) {
      if (!PlainColumnStep(varNo, e, step) || CompactX87FlagsRaised()) return entry;
      at = StepsOf(varNo);
      if (at == 0) return entry;
      // The column's evaluation with trial as varNo's value: its steps alone.
      x87Alone = true;
      firstAddend = 0;
      scaling = false;
      CopyValue(changed_, &step.trial);
      p = steps_ + at;
      goto* H[static_cast<int>(p->op)];
    column:
      const Extended d = (y - step.f0) / step.h;
      // Larger steps to try: DerivativeBy's.
      if (d == 0 && std::fabs(step.f0) > DerivativeThreshold && e.FirstIntegral == nullptr) return entry;
      ++RowEvaluations;
      ++OnePassColumns;
      Accept();
      entry->Value = d;
    } else {
      entry->Value = 0;
    }
    if (!MessagePumpClock.Quiet(LastMessagePumpTick) && PumpTurn()) return *gone_ ? nullptr : entry->RowNext;
  }
  return nullptr;
  ZOV_STEPS(S1, 1)
  ZOV_STEPS(S8, 8)
equals:
  y = EndOfRun(e, y, x, firstAddend, scaling, scaleDivisor);
  raised = x87Alone ? CompactX87FlagsRaised() : CompactWatchedFlagsRaised();
  if (raised == 0) goto column;
  // Evaluate makes the flags this column's error: it runs it again.
  feclearexcept(raised);
  return entry;
postfix:
  // Evaluate runs the column again and leaves this case to the postfix loop.
  if ((raised = CompactWatchedFlagsRaised()) != 0) feclearexcept(raised);
  return entry;
}
#undef ZOV_STEPS
#undef ZOV_NEXT_STEP
#undef ZOV_STEP_TABLE

namespace {

// The slots of form no longer hold a run that raised no flag.
void DropBase(CompactFormNo form) {
  if (Pools && form != 0 && form < Pools->heads.size()) HeaderOf(Pools->heads[form]).baseHeld = false;
}

}  // namespace

Extended EvaluateEquationCompact(EquationRecHndl eqn, CompactFormNo form) {
  return RunCompact<false>(eqn, form, 0, false);
}

Extended RunCompactForm(EquationRecHndl eqn, CompactFormNo form, Boolean keepBase, Boolean& x87Only) {
  return RunCompact<false>(eqn, form, 0, keepBase, &x87Only);
}

Extended RunCompactFormChanged(EquationRecHndl eqn, CompactFormNo form, Integer varNo, Boolean keepBase,
                               Boolean& x87Only) {
  return RunCompact<true>(eqn, form, varNo, keepBase, &x87Only);
}

Extended RunCompactUnderFullGuard(EquationRecHndl eqn, CompactFormNo form, Integer varNo, Boolean oneVariable) {
  FloatingPointGuard guard;
  const Extended r = oneVariable ? RunCompact<true>(eqn, form, varNo, false) : RunCompact<false>(eqn, form, 0, false);
  if (guard.MapToError()) return 1.0;
  return r;
}

Extended CompactRunRaisedFlags(CompactFormNo form, int raised, Extended r) {
  DropBase(form);
  if (MapRaisedFlags(raised)) return 1.0;
  return r;
}

Boolean TCompactRow::Open(EquationRecHndl eqn, CompactFormNo form) {
  eqn_ = nullptr;
  BlockRec* const block = CurrentBlock;
  // form is eqn's current form (CompactFormOf), so the pools hold it.
  if (!eqn || eqn->CompactForm != form || !IsForm(form) || ErrorNo != 0 || !block || block->doComplex ||
      block->isExternal || !PostfixStackReady())
    return false;
  FormPools& pools = *Pools;
  char* const mine = pools.heads[form];
  Shape& shape = pools.shapes[HeaderOf(mine).shape];
  if (!HeaderOf(mine).baseHeld || shape.nNumbers == 0 || shape.nNumbers > MaxPartialVariables) return false;
  const Extended* const copies = CopiesOf(mine);
  const VariableHndl* const vars = block->Variable.data();
  const std::size_t nVars = block->Variable.size();
  for (std::uint32_t k = 0; k < shape.nNumbers; ++k) {
    const std::uint32_t n = NumberOfCopy(&copies[k]);
    if (n >= nVars || !vars[n] || !SameValueBits(&copies[k], &vars[n]->Value)) return false;
  }
  eqn_ = eqn;
  form_ = form;
  block_ = block;
  vars_ = vars;
  TakeIntoFrame(shape, form, mine);
  values_ = shape.frame;
  copies_ = copies;
  changed_ = reinterpret_cast<Extended*>(shape.frame + shape.formBytes);
  steps_ = pools.steps.data() + shape.steps;
  nNumbers_ = shape.nNumbers;
  handlers_ = shape.handlers;
  pumpTick_ = LastMessagePumpTick;
  first_ = true;
  sseClear_ = false;
  return true;
}

Boolean TCompactRow::PumpTurn() {
  Cardinal now = 0;
  if (!MessagePumpClock.DueNow(LastMessagePumpTick, CalculationPumpInterval, now)) return false;
  PumpDueMessages(now);
  const std::vector<SparseMatrixPointerType>& heads = sweep_->RowHead;
  *gone_ = pumpRow_ < 0 || static_cast<std::size_t>(pumpRow_) >= heads.size() ||
           heads[static_cast<std::size_t>(pumpRow_)] == nullptr;
  return true;
}

Extended TCompactRow::Unserved(Integer varNo) {
  const EquationRecHndl eqn = eqn_;
  eqn_ = nullptr;
  return SafeEvaluateCompactChanged(eqn, form_, varNo);
}

[[gnu::always_inline]] inline Boolean TCompactRow::Prologue(Boolean& x87Alone) {
  if (BeginEvaluation(*eqn_, block_)) x87Alone = false;
  if (ErrorNo <= 0) return true;
  eqn_ = nullptr;
  return false;
}

Extended TCompactRow::OpenCase(Boolean prologueMade) {
  // The postfix loop repeats the same operations from the start and decides
  // it, after what the prologue does that the column left out.
  EquationRecHndl eqn = eqn_;
  eqn_ = nullptr;
  if (!prologueMade) {
    PendingColumnNameTarget = 0;
    ErrorHelpContext = 0;
    EvalFunctionNo = 0;
    CurrentEquation = eqn;
    NegativeErrorEquation = nullptr;
    for (PropertyObject* p = eqn->FirstPropFunc; p; p = p->NextObject) p->CodeCharNo = std::abs(p->CodeCharNo);
    eqn->FirstDParHndl = nullptr;
    block_->LastEqnHndl = eqn;
    EvaluatedBlockNo = eqn->Block;
    NoteBlockTraceback(block_, eqn);
    CheckUserAbort();
  }
  return ContinuePostfixEvaluation(eqn);
}

Extended TCompactRow::Raised(int raised, Extended r) {
  eqn_ = nullptr;
  return CompactRunRaisedFlags(form_, raised, r);
}
