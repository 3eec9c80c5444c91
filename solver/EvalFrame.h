// The state of one running evaluation of postfix code, shared by the
// evaluator's main loop and the handlers of the function codes.
//
// Stack conventions: slot 0 of both stacks holds 0; a push first increments
// the index, so the first value is in slot 1 and the top is slot sp (isp).
// Before a positive code's handler runs, x holds slot sp and y slot sp - 1
// (y only means something when sp >= 2: test Depth() first).
//
// A handler takes its arguments from the stack (the family sub-code deepest,
// then the arguments in order, the last one on top) and leaves its result in
// the sub-code's slot (or, without a sub-code, in the first argument's slot),
// lowering sp (and isp in complex mode) accordingly. On a failure it sets the
// error state; either it lets the main loop end (the evaluation then returns
// 1.0), or it calls ReturnAtOnce(value) when the evaluation must return that
// value at once (usually -999).
#pragma once

#include <string_view>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Types.h"

class PropertyObject;

// Highest slot of the value stack (slots 0..2010) and of the imaginary-part
// stack (slots 0..120).
constexpr Integer EvalStackTop = 2010;
constexpr Integer EvalImagStackTop = 120;

struct EvalFrame {
  // ---- what is evaluated ----
  EquationRecHndl Eqn = nullptr;   // the equation being interpreted
  Integer FuncNo = 0;              // 0 for a block's equation, else the routine's slot in FunctionTable
  FunctionRecHndl Func = nullptr;  // FunctionTable[FuncNo] when FuncNo > 0
  BlockRec* Block = nullptr;       // the current block at entry

  // ---- the two stacks (storage owned by the evaluator's arena) ----
  Extended* S = nullptr;           // value stack, slots 0..EvalStackTop
  Extended* I = nullptr;           // imaginary parts, slots 0..EvalImagStackTop
  Integer sp = 0;
  Integer isp = 0;
  Integer pc = 0;                  // number (from 1) of the element being executed: PolArray[pc - 1]

  // ---- cursors into the side tables, advancing in code order ----
  Integer ConCursor = 0;           // constants consumed; the next one is ConArray[ConCursor]
  Integer StrCursor = 0;           // strings consumed; the next one is StrArray[StrCursor]
  PropertyObject* PropCursor = nullptr;       // next substance object
  FunctionRefHndl FuncRefCursor = nullptr;    // next user/external call (FirstFuncRefHndl chain)
  FunctionRefHndl NArgFuncRefCursor = nullptr;  // next variable-argument built-in call
  IntegralRecPtr IntegralCursor = nullptr;    // next integral term

  // ---- saved operands of the positive code being executed ----
  Extended x = 0;                  // slot sp
  Extended y = 0;                  // slot sp - 1 (only when sp >= 2)

  // ---- modes and results ----
  Boolean Complex = false;         // complex mode: imaginary parts on I
  Extended FirstAddend = 0;
  Extended ScaleDivisor = 0;
  Boolean Scaling = false;
  Boolean EqualSign = false;       // a "=" was met (real mode)
  Extended Result = 0;
  Boolean ReturnNow = false;       // set by ReturnAtOnce: end now, returning Result

  // ---- helpers for handlers ----
  Integer Depth() const { return sp; }

  // Ends the evaluation at once; it returns value (the epilogue is skipped).
  void ReturnAtOnce(Extended value) {
    Result = value;
    ReturnNow = true;
  }

  // Pushes onto the value stack; false after error 267 (sp stays in range).
  Boolean Push(Extended v) {
    if (sp >= EvalStackTop) {
      SetError(StackOverflowError);
      sp = EvalStackTop;
      return false;
    }
    S[++sp] = v;
    return true;
  }
  // Pushes onto the imaginary stack; false after error 267.
  Boolean PushImag(Extended v) {
    if (isp >= EvalImagStackTop) {
      SetError(StackOverflowError);
      isp = EvalImagStackTop;
      return false;
    }
    I[++isp] = v;
    return true;
  }

  // Slot sp - k of the value stack (k = 0 the top); 0 when out of range.
  Extended At(Integer k) const {
    Integer i = sp - k;
    return (i >= 0 && i <= EvalStackTop) ? S[i] : 0;
  }
  // Imaginary slot isp - k; 0 when out of range.
  Extended ImagAt(Integer k) const {
    Integer i = isp - k;
    return (i >= 0 && i <= EvalImagStackTop) ? I[i] : 0;
  }

  // Drops n values (and, in complex mode, n imaginary parts), never below
  // slot 0.
  void Pop(Integer n) {
    sp = sp > n ? sp - n : 0;
    if (Complex) isp = isp > n ? isp - n : 0;
  }
};

// The handler of one function code.
using EvalCodeHandler = void (*)(EvalFrame& f);

// A function whose subsystem or window is not part of the program yet: error
// 100 with ErrorText naming it, and the evaluation returns -999 at once.
void FunctionNotAvailable(EvalFrame& f, std::string_view name);

// The shorter stack is filled with zeros up to the depth of the other.
void AlignComplexStacks(EvalFrame& f);

// Checked float-to-integer conversions for the handlers: a value that is not
// a number or whose truncation lies outside the target range sets error 317
// (the invalid-operation error) and gives false with n = 0.
Boolean TruncToInt64(Extended v, int64_t& n);
Boolean TruncToInt32(Extended v, Integer& n);
