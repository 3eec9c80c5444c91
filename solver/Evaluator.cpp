/*
 * Runs the postfix code of one equation or routine statement on a real and an imaginary stack and
 * returns the value left over, which after an equals sign is the residual. EvaluateEquation does
 * the bookkeeping, takes a stack pair for its nesting level and hands a frame to RunFrame. That
 * loop works common real-mode codes inline and sends the rest to PositiveCode or NegativeCode,
 * which may call handlers that evaluate further equations one level deeper. The state shared
 * between levels is global: ErrorNo, where a positive number stops the loop and a negative one
 * does not, the nesting depth, the current equation and the traceback list.
 */
#include "solver/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/EvalContext.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "solver/BlockCalls.h"
#include "solver/ComplexArithmetic.h"
#include "solver/EvalFunctions.h"
#include "solver/EvalTables.h"
#include "solver/ExternalCalls.h"
#include "solver/IntegralFunctions.h"
#include "solver/UserRoutineCalls.h"
#include "tables/ParametricTables.h"

Integer EvaluatedBlockNo = NoEvaluatedBlock;
Integer EvaluationDepth = 0;
// Counts the levels that already have stacks. ContinuePostfixEvaluation allocates none, so a depth
// below this count is what it needs.
Integer EvaluationLevelsReady = 0;
// The first equation that ended with a negative ErrorNo. Evaluating that equation again clears the
// number, so a condition that has gone away does not linger.
EquationRecHndl NegativeErrorEquation = nullptr;

namespace {
// The pointer is compared by address, so it must not outlive its record: a new equation allocated
// at the same address would otherwise clear an error that is not its own.
void ForgetErrorEquation(const EquationRec* eqn) {
  if (NegativeErrorEquation == eqn) NegativeErrorEquation = nullptr;
}
[[maybe_unused]] const bool ErrorEquationRegistered = (RegisterFreedEquationHook(ForgetErrorEquation), true);
}  // namespace
Integer LoopIndex = 0;
Boolean CalculatorExpression = false;
Integer ErrorStatementFlag = 0;
Integer PendingColumnNameTarget = 0;
Boolean LookupAskBeforeGrowing = true;
Boolean LookupGrowthDeclined = false;

namespace {

constexpr Integer PowerHelpContext = 388;
constexpr Integer StackHelpContext = 231;
constexpr Integer FunctionHelpContext = 147;
constexpr Integer ProcedureHelpContext = 148;
// PushTraceback tests the size before it adds, so the list can reach 201 entries; the next push
// then empties it and starts again with one.
constexpr Integer TracebackLimit = 200;

// ---- the stack arena: one pair of stacks per nesting level, made once -------------------

struct StackPair {
  // Slot 0 lies below the stack and holds no operand; values occupy slots 1 to EvalStackTop, hence
  // the extra element.
  Extended S[EvalStackTop + 1];
  Extended I[EvalImagStackTop + 1];
};

// Each pair is held by pointer because frames keep raw pointers into it. When a nested call makes
// the vector grow, only the pointers move and the stacks of the outer levels stay where they are.
std::vector<std::unique_ptr<StackPair>> StackArena;

// Leaves the nesting level on every path out of an evaluation.
struct NestingLevel {
  // Create this object only after EvaluationDepth has been raised, or the count drops by one too
  // many.
  ~NestingLevel() { --EvaluationDepth; }
};

// ---- handlers of other subsystems ---------------------------------------------------------

EvalCodeHandler InstalledHandlers[256] = {};
// User functions and procedures, INTEGRAL and TABLEVALUE are part of the
// evaluator from the start.
[[maybe_unused]] const bool UserRoutinesInstalled =
    (SetEvalCodeHandler(CodeUserFunction, EvalUserRoutineCall), SetEvalCodeHandler(CodeIntegral, EvalIntegral),
     SetEvalCodeHandler(CodeTableValue, EvalTableValue), true);
// Subprogram and module calls likewise.
[[maybe_unused]] const bool BlockCallsInstalled = (SetEvalCodeHandler(CodeBlockCall, EvalBlockCall), true);
// These installers run during dynamic initialization. InstalledHandlers is zeroed before that, so
// its own initializer cannot wipe the entries.
[[maybe_unused]] const bool ExternalCallsInstalled =
    (SetEvalCodeHandler(CodeExternalFunction, EvalExternalFunction),
     SetEvalCodeHandler(CodeExternalProcedure, EvalExternalProcedure), true);

// A null result also tells PositiveCode that the code has no known subsystem and is to be passed
// over without an error.
const char* UnavailableFunctionName(Integer code) {
  if (code >= CodePropertyFirst && code <= CodePropertyLast) return "Property functions";
  switch (code) {
    case CodeUserFunction: return "Functions and procedures";
    case CodeIntegral: return "INTEGRAL";
    case CodeTableValue: return "TABLEVALUE";
    case CodeBlockCall: return "Subprogram and module calls";
    default: return nullptr;
  }
}

// A code whose subsystem has not installed its handler: a numbered error, never
// a silent value.
void UnavailableFunction(EvalFrame& f, Integer code) {
  if (code == CodeUserFunction && f.FuncRefCursor && !f.FuncRefCursor->FuncName.empty())
    FunctionNotAvailable(f, f.FuncRefCursor->FuncName.view());
  else
    FunctionNotAvailable(f, UnavailableFunctionName(code));
}

// ---- traceback -----------------------------------------------------------------------------

std::deque<TracebackRec>& TracebackList() {
  if (!WarningList) WarningList = std::make_unique<std::deque<TracebackRec>>();
  return *WarningList;
}

// ---- small helpers of the loop ----------------------------------------------------------------

inline Integer Element(const EquationRec& e, Integer n) { return e.PolArray[static_cast<std::size_t>(n - 1)]; }

// The operand element after the code at pc; false (error 9) when the code is cut.
inline Boolean ReadOperand(EvalFrame& f, Integer& operand) {
  // Here pc is the 1-based position of the code being run, so its operand is element pc + 1.
  // Advancing pc also keeps the loop from running the operand as a code.
  if (f.pc + 1 > f.Eqn->NPols) {
    SetError(SyntaxError9);
    return false;
  }
  ++f.pc;
  operand = Element(*f.Eqn, f.pc);
  return true;
}

// Variables are numbered from 1, so element 0 is refused and the size must exceed n.
inline VariableRec* BlockVariable(BlockRec* block, Integer n) {
  if (!block || n < 1 || static_cast<std::size_t>(n) >= block->Variable.size()) return nullptr;
  return block->Variable[static_cast<std::size_t>(n)];
}

// Push of a code that returns at once on overflow.
inline Boolean PushOrReturn(EvalFrame& f, Extended v, Integer helpContext) {
  // An immediate return leaves RunFrame before its epilogue: the failing equation is not recorded
  // there and no relative residual is stored.
  if (f.Push(v)) return true;
  ErrorHelpContext = helpContext;
  f.ReturnAtOnce(-999);
  return false;
}

// In complex mode a real push also pushes imaginary 0.
inline void PushImagZeroOrReturn(EvalFrame& f) {
  if (!f.PushImag(0)) f.ReturnAtOnce(-999);
}

// During a table run the columns supply values for variables that no equation uses, so PushLocal
// must not report those as undefined.
Boolean IsTableRunInputColumn(Integer varNo) {
  if (TableRunNo <= 0 || !CompileEnv().ParametricTableExists()) return false;
  return std::find(TableRunColumnVars.begin(), TableRunColumnVars.end(), varNo) !=
         TableRunColumnVars.end();
}

// Code -3: a local variable of the executing routine, or a $COMMON variable.
void PushLocal(EvalFrame& f, Integer n, Boolean firstElement) {
  // The sign of n selects the source: 0 and up indexes the routine's own variables from 0, while a
  // negative n is a variable of the main block, so -7 means its variable 7.
  Extended value;
  std::string name;
  if (n >= 0) {
    ParRecHndl p = nullptr;
    if (f.Func && static_cast<std::size_t>(n) < f.Func->ParVarArrayHndl.size())
      p = f.Func->ParVarArrayHndl[static_cast<std::size_t>(n)];
    if (!p) {
      SetError(SyntaxError9);
      return;
    }
    value = p->IsStringVar ? RoundValue(p->Value) : p->Value;
    name = p->Name.str();
  } else {
    VariableRec* v = BlockVariable(MainBlock, -n);
    if (!v) {
      SetError(SyntaxError9);
      return;
    }
    name = v->Name.str();
    if (v->InUse == 0 && !IsTableRunInputColumn(-n)) {
      value = -999;
      SetError(CommonNotDefinedError, {std::string_view(name).substr(0, 120)});
    } else {
      value = v->Value;
    }
  }
  if (!PushOrReturn(f, value, StackHelpContext)) return;
  // The value is pushed even when it is the not-set marker, so the stack stays balanced. The first
  // element of a statement is exempt from the error, and an error already present is not
  // overwritten.
  if (!firstElement && value == ParNotSetValue && ErrorNo <= 0) {
    SetError(UndefinedLocalError, {std::string_view(name).substr(0, 120)});
    ErrorHelpContext = (f.Func && f.Func->NOuts > 0) ? ProcedureHelpContext : FunctionHelpContext;
  }
}

// ---- operators ---------------------------------------------------------------------------------

// y ^ x in real mode.
void RealPowerOperator(EvalFrame& f) {
  // The caller has already lowered sp, so the slot written here is the one that held the base;
  // both operands were saved in the frame beforehand.
  Extended base = f.y, exponent = f.x;
  Extended& slot = f.S[f.sp];
  if (base > 0) {
    // A small integer power of a moderate base cannot overflow or underflow:
    // multiplying is exact to the last bits and far cheaper than exp(n ln y).
    // (The integer test goes through double: truncating a long double
    // switches the rounding mode twice, which costs more than the power.)
    const Integer n = std::fabs(exponent) <= 64 ? static_cast<Integer>(static_cast<double>(exponent)) : 0;
    // With exponent 10, n is 10 and the product is used; with 2.5, n is 2, the comparison fails
    // and exp(2.5 ln y) is used. The largest case, 1E70 to the 64th, is 1E4480 and fits an 80-bit
    // long double.
    if (n != 0 && static_cast<Extended>(n) == exponent && base >= 1E-70L && base <= 1E70L)
      slot = IntegerPower(n, base);
    else
      slot = SafeExp(exponent * std::log(base));
  } else if (base == 0) {
    // Zero to a positive power stays 0, 0^0 is 1, and a negative exponent is a division by zero.
    slot = 0;
    if (exponent == 0) {
      slot = 1;
    } else if (exponent < 0) {
      SetError(DivisionByZeroError);
      ErrorHelpContext = PowerHelpContext;
    }
  } else {
    Integer n;
    // A negative base needs a whole exponent: (-8)^3 gives -512, while (-8)^0.5 has a remainder of
    // 0.5 and is an error. An exponent outside the 32-bit range fails in the conversion.
    if (!TruncToInt32(exponent, n)) return;
    if (exponent - n != 0) {
      SetError(NegativeBaseError);
      ErrorHelpContext = PowerHelpContext;
      f.ReturnAtOnce(-999);
      return;
    }
    slot = IntegerPower(n, base);
  }
}

// The residual y - x of the "=", scaled with the LHS when the equation is.
inline Extended ScaledResidual(EvalFrame& f, Extended x, Extended y) {
  // For 3 = 10/4 the operands are y = 3 and x = 2.5 with divisor 4, so the residual 0.5 becomes 2,
  // the same as 3*4 - 10. LHS takes the same factor, which keeps the ratio of the two unchanged.
  Extended r = y - x;
  if (f.Scaling) {
    r *= f.ScaleDivisor;
    f.Eqn->LHS *= f.ScaleDivisor;
  }
  return r;
}

void RealEquals(EvalFrame& f) {
  if (f.EqualSign) {
    SetError(TwoEqualSignsError);
    return;
  }
  // LHS must be set before ScaledResidual runs, because that function multiplies it in place.
  f.Eqn->LHS = EquationLHS(f.x, f.FirstAddend);
  --f.sp;
  if (f.sp < 1) {
    f.sp = 0;
    SetError(SyntaxError9);
  } else {
    f.S[f.sp] = ScaledResidual(f, f.x, f.y);
  }
  f.EqualSign = true;
}

// The binary operators of complex mode need two complex values.
inline Boolean ComplexOperands(EvalFrame& f) {
  // Both depths are checked after aligning, since the operators read two slots of each stack.
  AlignComplexStacks(f);
  if (f.sp < 2 || f.isp < 2) {
    if (ErrorNo <= 0) SetError(SyntaxError9);
    return false;
  }
  return true;
}

// The two parts of a number lie at the tops of separate stacks, so each binary operator lowers
// both pointers. The imaginary operands are copied first because the result overwrites the slot of
// the left one.
void ComplexOperator(EvalFrame& f, Integer code) {
  switch (code) {
    case OpAdd:
    case OpSubtract: {
      if (!ComplexOperands(f)) return;
      Extended xi = f.I[f.isp], yi = f.I[f.isp - 1];
      --f.sp;
      --f.isp;
      if (code == OpAdd) {
        f.S[f.sp] = f.y + f.x;
        f.I[f.isp] = yi + xi;
      } else {
        f.S[f.sp] = f.y - f.x;
        f.I[f.isp] = yi - xi;
      }
      return;
    }
    case OpMultiply:
    case OpDivide: {
      if (!ComplexOperands(f)) return;
      Extended xi = f.I[f.isp], yi = f.I[f.isp - 1];
      --f.sp;
      --f.isp;
      if (code == OpMultiply)
        ComplexMultiply(f.S[f.sp], f.I[f.isp], f.y, yi, f.x, xi);
      else
        ComplexDivide(f.S[f.sp], f.I[f.isp], f.y, yi, f.x, xi);
      return;
    }
    case OpNegate:
      f.S[f.sp] = -f.x;
      AlignComplexStacks(f);
      f.I[f.isp] = -f.I[f.isp];
      return;
    case OpPower: {
      if (!ComplexOperands(f)) return;
      Extended xi = f.I[f.isp], yi = f.I[f.isp - 1];
      --f.sp;
      --f.isp;
      // A failing logarithm is taken to mean a zero base. The earlier ErrorNo is kept so that this
      // failure can be withdrawn, leaving any previous warning in place.
      Integer before = ErrorNo;
      Extended lr, li;
      ComplexLn(lr, li, f.y, yi);
      if (ErrorNo != before) {
        // 0 to any complex power is 0.
        f.S[f.sp] = 0;
        f.I[f.isp] = 0;
        ErrorNo = before;
        return;
      }
      // Uses y^x = exp(x ln y). For i^2, ln i is i*pi/2, doubling it gives i*pi, and the
      // exponential is -1. The product is written over its own operands, so ComplexMultiply must
      // read them before it writes.
      ComplexMultiply(lr, li, lr, li, f.x, xi);
      ComplexExp(f.S[f.sp], f.I[f.isp], lr, li);
      return;
    }
    case OpEquals: {
      EquationRec& e = *f.Eqn;
      // The right side is on top of the stack; an equation of imaginary parts takes it from the
      // imaginary stack. An exact zero is replaced by the marker.
      Extended lhs = e.EType == imagPart ? f.I[f.isp] : f.x;
      e.LHS = lhs != 0 ? lhs : ZeroRightSideMarker;
      if (!ComplexOperands(f)) return;
      Extended xi = f.I[f.isp], yi = f.I[f.isp - 1];
      --f.sp;
      --f.isp;
      f.S[f.sp] = f.y - f.x;
      f.I[f.isp] = yi - xi;
      return;
    }
    default:
      return;
  }
}

// The positive codes.
void PositiveCode(EvalFrame& f, Integer code) {
  if (f.Complex && code >= OpAdd && code <= OpPower) {
    ComplexOperator(f, code);
    return;
  }
  switch (code) {
    case OpAdd:
    case OpSubtract:
      --f.sp;
      // With a single value on the stack sp has now dropped to 0, which means the left operand is
      // missing.
      if (f.sp < 1) {
        f.sp = 0;
        SetError(SyntaxError9);
        return;
      }
      f.S[f.sp] = code == OpAdd ? f.y + f.x : f.y - f.x;
      // Remembers the left operand of the first sum or difference that leaves one value, for
      // EquationLHS. Zero doubles as not set: in 0 + 5 + 7 the first addition leaves it 0 and the
      // second stores 5.
      if (f.sp == 1 && f.FirstAddend == 0) f.FirstAddend = f.y;
      return;
    case OpMultiply:
      --f.sp;
      if (f.sp < 1) {
        f.sp = 0;
        SetError(SyntaxError9);
        return;
      }
      f.S[f.sp] = f.y * f.x;
      return;
    case OpDivide:
      --f.sp;
      if (f.sp < 1) {
        f.sp = 0;
        SetError(SyntaxError9);
        return;
      }
      if (f.x == 0) {
        SetError(DivisionByZeroError);
        ErrorHelpContext = PowerHelpContext;
        return;
      }
      // Scaling applies when the division is the code just before the last one, as in c a b / =,
      // where it sits at position 4 of 5. Statements of routines are excluded.
      if (EvalFunctionNo == 0 && !ActiveFormatInfo.DontEnhanceConvergence &&
          f.pc == f.Eqn->NPols - 1) {
        f.ScaleDivisor = f.x;
        f.Scaling = true;
      }
      f.S[f.sp] = f.y / f.x;
      return;
    case OpNegate:
      f.S[f.sp] = -f.x;
      return;
    case OpPower:
      --f.sp;
      if (f.sp < 1) {
        f.sp = 0;
        SetError(SyntaxError9);
        return;
      }
      RealPowerOperator(f);
      return;
    case OpEquals:
      RealEquals(f);
      return;
    case CodeErrorWarning: EvalErrorWarning(f); return;
    case CodeRelation: EvalRelation(f); return;
    case CodeBessel: EvalBessel(f); return;
    case CodeConvert: EvalConvert(f); return;
    case CodeComplexFamily: EvalComplexFunction(f); return;
    case CodePolarToRect: EvalPolarToRect(f); return;
    case CodeIf: EvalIf(f); return;
    case CodeInterpolate: EvalInterpolate(f); return;
    case CodeInterpolate2D: EvalInterpolate2D(f); return;
    case CodeTableStatistic: EvalTableStatistic(f); return;
    case CodeLookup: EvalLookup(f); return;
    case CodeLookupCol: EvalLookupCol(f); return;
    case CodeLookupRow: EvalLookupRow(f); return;
    default:
      break;
  }
  // A false result means the code was not handled there, so the installed handlers get their turn.
  if (code >= CodeExp && code <= CodeStringFamily && EvalFunctionCode(f, code)) return;
  if (code < 256) {
    if (EvalCodeHandler h = InstalledHandlers[code]) {
      h(f);
      return;
    }
    if (UnavailableFunctionName(code)) UnavailableFunction(f, code);
  }
  // Any other code does nothing.
}

// The push and control codes.
void NegativeCode(EvalFrame& f, Integer code) {
  EquationRec& e = *f.Eqn;
  switch (code) {
    case CodeConstant: {
      // Constants are stored in the order in which the code uses them, so the cursor advances by
      // one for each constant code and must never skip or repeat one.
      if (static_cast<std::size_t>(f.ConCursor) >= e.ConArray.size()) {
        SetError(SyntaxError9);
        return;
      }
      Extended v = e.ConArray[static_cast<std::size_t>(f.ConCursor++)];
      if (!PushOrReturn(f, v, 0)) return;
      if (f.Complex) PushImagZeroOrReturn(f);
      return;
    }
    case CodeVariable: {
      Integer n;
      if (!ReadOperand(f, n)) return;
      VariableRec* v = BlockVariable(f.Block, n);
      if (!v) {
        SetError(SyntaxError9);
        return;
      }
      // No imaginary zero is pushed here, unlike for a constant: in complex mode the imaginary
      // part comes from its own code, CodeImagVariable.
      if (!f.Push(v->Value)) {
        ErrorHelpContext = StackHelpContext;
        return;
      }
      return;
    }
    case CodeLocal: {
      Integer n;
      // This must be tested before ReadOperand, which advances pc.
      Boolean first = f.pc == 1;
      if (!ReadOperand(f, n)) return;
      PushLocal(f, n, first);
      return;
    }
    case CodeGoto: {
      Integer label;
      // No jump happens here. The label is read only so that the loop does not take it for the
      // next code.
      ReadOperand(f, label);
      return;
    }
    case CodeString: {
      if (static_cast<std::size_t>(f.StrCursor) >= e.StrArray.size()) {
        SetError(SyntaxError9);
        return;
      }
      Integer index = e.StrArray[static_cast<std::size_t>(f.StrCursor++)];
      PushOrReturn(f, index, StackHelpContext);
      return;
    }
    case CodeTableRun:
      PushOrReturn(f, TableRunNo, 0);
      return;
    case CodeNamedConstant: {
      Integer k;
      if (!ReadOperand(f, k)) return;
      std::string unitText;
      Extended v = CompileEnv().ConstantValue(k, unitText);
      f.Push(v);
      return;
    }
    case CodeTableName: {
      std::string name;
      // Index 0 stands for no table name.
      Integer index = 0;
      if (ParametricTableName(name)) index = InternString(name);
      PushOrReturn(f, index, 0);
      return;
    }
    case CodeLoopCount:
      PushOrReturn(f, LoopIndex, 0);
      return;
    case CodeImaginaryUnit:
      if (!PushOrReturn(f, 0, 0)) return;
      if (!f.PushImag(1)) f.ReturnAtOnce(-999);
      return;
    case CodeImagVariable: {
      Integer n;
      Boolean first = f.pc == 1;
      if (!ReadOperand(f, n)) return;
      VariableRec* v = BlockVariable(f.Block, n);
      if (!v) {
        SetError(SyntaxError9);
        return;
      }
      if (!f.PushImag(v->Value)) {
        f.ReturnAtOnce(-999);
        return;
      }
      if (first && e.EType == imagPart && e.ImagonLeft) {
        // The equation of imaginary parts carries its left side on both stacks.
        f.sp = f.isp;
        f.S[f.sp] = v->Value;
      }
      return;
    }
    case CodeDegrees:
      // Changes the top value in place without a push. The limits 0.9 here and 0.2 in the radians
      // case exclude each other, so under one setting at most one of the two codes has an effect.
      if (ActiveUnitInfo.RDConv > 0.9L) f.S[f.sp] = f.S[f.sp] * DegreesRDConv;
      return;
    case CodeRadians:
      if (ActiveUnitInfo.RDConv < 0.2L) f.S[f.sp] = f.S[f.sp] / DegreesRDConv;
      return;
    case CodeBindingStart:
      // Moves pc beyond the end, which stops the loop but still lets the epilogue check and return
      // the result.
      f.pc = e.NPols + 1;
      return;
    case CodePixelsPerInch:
      PushOrReturn(f, PixelsPerInch, 0);
      return;
    default:
      return;  // 0, -11, -15..-20, -22..-30 and below -31: nothing
  }
}

// Whether a failing equation is recorded as the block's equation to report.
void RecordFailingEquation(EvalFrame& f) {
  // Nested evaluations end from the inside out, so when several frames of one block reach this
  // point, the outermost one writes last and its equation is the one kept.
  BlockRec* block = CurrentBlock;
  if (!block) return;
  Boolean record;
  if (f.FuncNo == 0)
    record = !block->isSubProgram || block->isExternal || block == MainBlock;
  else
    record = !(f.Func && f.Func->isExternal) && (block == MainBlock || block->isExternal);
  if (record) block->LastEqnHndl = f.Eqn;
}

}  // namespace

void FunctionNotAvailable(EvalFrame& f, std::string_view name) {
  SetError(ExplainedError);
  ErrorText = std::string(name) + " cannot be evaluated: this part of ZOV is not available.";
  f.ReturnAtOnce(-999);
}

// ---- checked conversions of the handlers ---------------------------------------------------

Boolean TruncToInt64(Extended v, int64_t& n) {
  // 2^63 is exactly representable; the valid truncations lie in [-2^63, 2^63).
  constexpr Extended Limit = 9223372036854775808.0L;
  Extended t = std::trunc(v);
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused as well.
  if (!(t >= -Limit && t < Limit)) {
    n = 0;
    SetError(InvalidOperationError);
    return false;
  }
  n = static_cast<int64_t>(t);
  return true;
}

// Truncates toward zero before the range test, so 2147483647.9 is accepted as 2147483647 while
// 2147483648 fails. On failure n is 0 and the error is set.
Boolean TruncToInt32(Extended v, Integer& n) {
  Extended t = std::trunc(v);
  if (!(t >= -2147483648.0L && t <= 2147483647.0L)) {
    n = 0;
    SetError(InvalidOperationError);
    return false;
  }
  n = static_cast<Integer>(t);
  return true;
}

// ---- traceback ---------------------------------------------------------------------------------

void PushTraceback(BlockRec* block, Integer funcNo, Integer callNo, EquationRecHndl eqn) {
  std::deque<TracebackRec>& list = TracebackList();
  if (static_cast<Integer>(list.size()) > TracebackLimit) list.clear();
  TracebackRec r;
  r.Block = block;
  r.FuncNo = funcNo;
  r.CallCount = callNo;
  r.Eqn = eqn;
  FunctionRecHndl fn = (funcNo > 0 && funcNo <= MaxFunctions) ? FunctionTable[funcNo] : nullptr;
  // The flags describe the moment of the call: for a routine the external flag comes from its
  // record, otherwise from CurrentBlock, not from the block passed in.
  if (funcNo > 0)
    r.IsExternal = fn && fn->isExternal ? 1 : 0;
  else
    r.IsExternal = CurrentBlock && CurrentBlock->isExternal ? 1 : 0;
  r.IsPrivate = CurrentBlock && CurrentBlock->isPrivate ? 1 : 0;
  list.push_front(r);
}

// Keeps the list as a call chain with the newest entry in front. A routine already at the head
// only gets its equation updated, so direct recursion adds no entries.
void NoteTraceback(BlockRec* block, Integer funcNo, Integer callNo, EquationRecHndl eqn) {
  std::deque<TracebackRec>& list = TracebackList();
  if (list.empty()) {
    PushTraceback(block, funcNo, callNo, eqn);
    return;
  }
  TracebackRec& head = list.front();
  if (funcNo > 0 ? head.FuncNo == funcNo : (head.Block == block && head.FuncNo == 0)) {
    head.Eqn = eqn;
    return;
  }
  // With entries C, B, A and a note for A, the match is at k = 2; C and B are erased and A becomes
  // the head again.
  for (std::size_t k = 1; k < list.size(); ++k) {
    const TracebackRec& r = list[k];
    if (funcNo > 0 ? r.FuncNo == funcNo : r.Block == block) {
      // A return from deeper calls: their entries go.
      list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k));
      list.front().Eqn = eqn;
      return;
    }
  }
  PushTraceback(block, funcNo, callNo, eqn);
}

// ---- installation of handlers ------------------------------------------------------------------

void SetEvalCodeHandler(Integer code, EvalCodeHandler handler) {
  // Codes outside 1 to 255 are ignored. A null handler uninstalls the code.
  if (code >= 1 && code <= 255) InstalledHandlers[code] = handler;
}

Integer EvaluationNestingDepth() { return EvaluationDepth; }

// ---- the evaluator -----------------------------------------------------------------------------

namespace {
Extended RunFrame(EvalFrame& f);
}  // namespace

// Takes funcNo 0 for an equation of a block and a positive number for a statement of a routine.
// Failures before the loop return 1.0 with the error set.
Extended EvaluateEquation(EquationRecHndl eqn, Integer funcNo) {
  if (!eqn) {
    SetError(SyntaxError9);
    return 1.0;
  }
  if (EvaluationDepth >= MaxEvaluationNesting) {
    SetError(RecursionError);
    return 1.0;
  }
  // Raised only after the checks above, whose returns do not pass through NestingLevel.
  ++EvaluationDepth;
  NestingLevel level;
  if (static_cast<std::size_t>(EvaluationDepth) > StackArena.size()) {
    try {
      StackArena.push_back(std::make_unique<StackPair>());
      EvaluationLevelsReady = std::min<Integer>(static_cast<Integer>(StackArena.size()), MaxEvaluationNesting);
    } catch (const std::bad_alloc&) {
      SetError(OutOfMemoryError);
      return 1.0;
    }
  }
  StackPair& stacks = *StackArena[static_cast<std::size_t>(EvaluationDepth - 1)];

  EquationRec& e = *eqn;
  EvalFrame f;
  f.Eqn = eqn;
  f.FuncNo = funcNo;
  f.Block = CurrentBlock;
  f.S = stacks.S;
  f.I = stacks.I;
  if (funcNo > 0 && funcNo <= MaxFunctions) f.Func = FunctionTable[funcNo];

  // Prologue.
  PendingColumnNameTarget = 0;
  ErrorHelpContext = 0;
  ++e.CountUse;
  EvalFunctionNo = funcNo;
  if (funcNo > 0) {
    if (f.Func) e.IterationNo = f.Func->CallCount;
    CurrentEquation = eqn;
  } else if (!(CurrentBlock && CurrentBlock->isExternal)) {
    // Equations of an external block leave CurrentEquation alone, so it goes on naming the
    // equation that was current before.
    CurrentEquation = eqn;
    e.IterationNo = e.CountUse;
  }
  // This has to come before RunFrame. Once ErrorNo is 0 the remembered equation is dropped, and
  // the epilogue can record a new one.
  if (NegativeErrorEquation == eqn) ErrorNo = 0;
  if (ErrorNo == 0) NegativeErrorEquation = nullptr;

  f.PropCursor = e.FirstPropFunc;
  for (PropertyObject* p = e.FirstPropFunc; p; p = p->NextObject) p->CodeCharNo = std::abs(p->CodeCharNo);
  f.FuncRefCursor = e.FirstFuncRefHndl;
  f.NArgFuncRefCursor = e.Extras().FirstNArgFuncRefHndl;
  f.IntegralCursor = e.FirstIntegral;
  e.FirstDParHndl = nullptr;
  EvaluatedBlockNo = NoEvaluatedBlock;

  if (funcNo == 0) {
    // Only block equations can run in complex mode; routine statements keep the frame's default.
    f.Complex = CurrentBlock && CurrentBlock->doComplex;
    if (CurrentBlock) {
      CurrentBlock->LastEqnHndl = eqn;
      EvaluatedBlockNo = e.Block;
      NoteBlockTraceback(CurrentBlock, eqn);
    }
  } else if (funcNo > 0) {
    if (!(f.Func && f.Func->isExternal)) {
      if (CurrentBlock) CurrentBlock->LastEqnHndl = eqn;
      EvaluatedBlockNo = e.Block;
    }
    NoteTraceback(CurrentBlock, funcNo, f.Func ? f.Func->CallCounter : 0, eqn);
  }

  f.S[0] = 0;
  f.I[0] = 0;
  CheckUserAbort();
  return RunFrame(f);
}

// Runs the code without the prologue: use counts, error state, current equation and traceback stay
// as they are. The caller must pass a valid equation and make sure that the next nesting level
// already has its stacks.
Extended ContinuePostfixEvaluation(EquationRecHndl eqn) {
  EquationRec& e = *eqn;
  ++EvaluationDepth;
  NestingLevel level;
  StackPair& stacks = *StackArena[static_cast<std::size_t>(EvaluationDepth - 1)];
  EvalFrame f;
  f.Eqn = eqn;
  f.FuncNo = 0;
  f.Block = CurrentBlock;
  f.S = stacks.S;
  f.I = stacks.I;
  f.PropCursor = e.FirstPropFunc;
  f.FuncRefCursor = e.FirstFuncRefHndl;
  f.NArgFuncRefCursor = e.Extras().FirstNArgFuncRefHndl;
  f.IntegralCursor = e.FirstIntegral;
  f.Complex = CurrentBlock && CurrentBlock->doComplex;
  f.S[0] = 0;
  f.I[0] = 0;
  return RunFrame(f);
}

namespace {

// The main loop and the epilogue of an evaluation whose prologue is done.
Extended RunFrame(EvalFrame& f) {
  const EquationRecHndl eqn = f.Eqn;
  EquationRec& e = *eqn;
  // Main loop. The common real-mode pushes and operators run inline on a
  // register copy of sp with the top value held in `top`; everything else goes
  // through the frame, with the stack written back first.
  const Integer nPols = std::min<Integer>(e.NPols, static_cast<Integer>(e.PolArray.size()));
  const Integer* code = e.PolArray.data();
  const Integer nCons = static_cast<Integer>(e.ConArray.size());
  const Extended* constants = e.ConArray.data();
  const Integer scaledDivision = nPols - 1;
  Extended* S = f.S;
  BlockRec* const block = f.Block;
  const Boolean complex = f.Complex;
  Integer sp = 0, pc = 0;
  // While codes run inline, S[sp] is out of date and this variable holds the real value.
  Extended top = 0;  // the value of slot sp
  // Only the frame's path can set an error, so the test is made after it.
  Boolean running = ErrorNo <= 0;
  while (running && pc < nPols) {
    Integer c = code[pc++];
    if (!complex) {
      switch (c) {
        case CodeConstant:
          if (sp < EvalStackTop && f.ConCursor < nCons) {
            // For 3 4 + the first push saves 0 in slot 0 and sets top to 3, the second saves 3 in
            // slot 1 and sets top to 4, and the addition reads slot 1, giving top 7 with sp 1.
            S[sp++] = top;
            top = constants[f.ConCursor++];
            continue;
          }
          break;
        case CodeVariable:
          if (pc < nPols && sp < EvalStackTop) {
            if (VariableRec* v = BlockVariable(block, code[pc])) {
              ++pc;
              S[sp++] = top;
              top = v->Value;
              continue;
            }
          }
          break;
        case OpAdd:
          if (sp >= 2) {
            Extended y = S[--sp];
            top = y + top;
            if (sp == 1 && f.FirstAddend == 0) f.FirstAddend = y;
            continue;
          }
          break;
        case OpSubtract:
          if (sp >= 2) {
            Extended y = S[--sp];
            top = y - top;
            if (sp == 1 && f.FirstAddend == 0) f.FirstAddend = y;
            continue;
          }
          break;
        case OpMultiply:
          if (sp >= 2) {
            top = S[--sp] * top;
            continue;
          }
          break;
        case OpDivide:
          // A zero divisor and the division that may set up scaling are left to PositiveCode,
          // which handles the error and the scale factor.
          if (sp >= 2 && top != 0 && pc != scaledDivision) {
            top = S[--sp] / top;
            continue;
          }
          break;
        case OpNegate:
          top = -top;
          continue;
        case OpEquals:
          // RealEquals without its error paths.
          if (sp >= 2 && !f.EqualSign) {
            const Extended x = top, y = S[--sp];
            e.LHS = EquationLHS(x, f.FirstAddend);
            top = ScaledResidual(f, x, y);
            f.EqualSign = true;
            continue;
          }
          break;
        default:
          break;
      }
    }
    // Handlers see only the frame, so the top value, sp and pc must be stored before the call and
    // read back after it; a handler may change any of them.
    S[sp] = top;
    f.sp = sp;
    f.pc = pc;
    if (c > 0) {
      f.x = top;
      f.y = sp >= 1 ? S[sp - 1] : 0;
      PositiveCode(f, c);
    } else {
      NegativeCode(f, c);
    }
    if (f.ReturnNow) return f.Result;
    sp = f.sp;
    pc = f.pc;
    if (sp < 0 || sp > EvalStackTop) {  // a handler left the stack out of range
      // Clamped so that the read of S[sp] below stays within the array.
      sp = sp < 0 ? 0 : EvalStackTop;
      if (ErrorNo <= 0) SetError(SyntaxError9);
    }
    top = S[sp];
    running = ErrorNo <= 0;
  }
  S[sp] = top;
  f.sp = sp;
  f.pc = pc;

  // Epilogue.
  if (f.Complex) {
    // In an equation of imaginary parts the imaginary depth is the one that counts, so it is
    // copied to sp for the check that exactly one value remains.
    if (e.EType == imagPart)
      f.sp = f.isp;
    else
      f.isp = std::min(f.sp, EvalImagStackTop);
  }
  if (f.sp != 1 && ErrorNo <= 0) SetError(SyntaxError9);
  if (ErrorNo > 0) {
    RecordFailingEquation(f);
    return 1.0;
  }
  // Reached only without a positive error, so a failed evaluation leaves the block number
  // standing.
  EvaluatedBlockNo = NoEvaluatedBlock;
  if (ErrorNo < 0 && !NegativeErrorEquation) NegativeErrorEquation = eqn;

  Extended r = f.S[f.sp];
  StoreEquationRelRes(e, r);
  if (f.Complex && e.EType == imagPart && !e.ImagonLeft) {
    if (f.isp != 1 && ErrorNo <= 0) {
      SetError(SyntaxError9);
      f.I[1] = -999;
      return r;
    }
    Extended top = f.I[f.isp];
    // With LHS 50 a residual of 0.1 gives 0.002. When LHS is practically zero the absolute
    // residual is stored instead, which avoids the division.
    e.RelRes = std::fabs(e.LHS) > 1E-30L ? top / e.LHS : top;
    return top;
  }
  return r;
}

}  // namespace
