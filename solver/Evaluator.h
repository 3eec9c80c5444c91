// The interpreter of compiled postfix code: one call evaluates one equation,
// statement or expression and returns its residual (left side minus right
// side) or its value. The global error number is the failure channel: a
// positive number means the returned value is meaningless.
#pragma once

#include <cmath>
#include <deque>
#include <string>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/Types.h"
#include "solver/EvalFrame.h"

// ---- evaluation state shared with the rest of the program ---------------------------

// The equation and function under evaluation (CurrentEquation, EvalFunctionNo)
// and PixelsPerInch are in core/EvalContext.h.
// The solver block number of the equation under evaluation; NoEvaluatedBlock
// outside an evaluation.
extern Integer EvaluatedBlockNo;
constexpr Integer NoEvaluatedBlock = -32766;
// The first equation that left a negative (soft) error number.
extern EquationRecHndl NegativeErrorEquation;
// LOOP#: the index of the current DUPLICATE or table loop.
extern Integer LoopIndex;
// Set while the calculator evaluates an expression: a right side of 0 then
// gives the LHS marker instead of the first addend.
extern Boolean CalculatorExpression;
// Set by an ERROR or WARNING statement: 1, or 0 for a library routine's.
extern Integer ErrorStatementFlag;
// The Lookup column that a LOOKUPCOLNAME$ statement left to be named by the
// statement's assignment; 0 when none. Cleared at the start of every evaluation.
extern Integer PendingColumnNameTarget;
// While set, a routine that writes a Lookup cell beyond the last row asks
// before the Lookup tables grow; a Yes clears it for the rest of the solve.
// A No sets LookupGrowthDeclined: later rows are refused without asking.
// Every compile sets the first and clears the second.
extern Boolean LookupAskBeforeGrowing;
extern Boolean LookupGrowthDeclined;

// The LHS marker of a right side of 0 (1.0000000000011; the calculator reads it).
constexpr Extended ZeroRightSideMarker = 1.0L + 10145709.0L / 9223372036854775808.0L;

// The measure of an equation's residual that its "=" takes from the left
// side x: x, else the size of the first addend, else ZeroRightSideMarker.
inline Extended EquationLHS(Extended x, Extended firstAddend) {
  if (x != 0) return x;
  if (firstAddend != 0 && !CalculatorExpression) return std::fabs(firstAddend);
  return ZeroRightSideMarker;
}

// Evaluations nested deeper than this (recursion through functions and
// subprograms) stop with error 38 instead of exhausting the machine stack.
constexpr Integer MaxEvaluationNesting = 1000;

// ---- evaluation -------------------------------------------------------------------------

// Interprets eqn's code. funcNo is 0 for an equation of the current block,
// else the FunctionTable slot of the routine whose statement eqn is. Writes
// CountUse, IterationNo, LHS and RelRes of the equation and the block's
// LastEqnHndl. Returns 1.0 after an error that ended the loop, or the value a
// handler chose (usually -999) when it ended the evaluation at once.
Extended EvaluateEquation(EquationRecHndl eqn, Integer funcNo);

// ---- for the compact evaluation (solver/CompactCode.h) -----------------------------------

// The depth of the evaluations running now, and the depth below which an
// evaluation finds its stack level made and the nesting limit not reached.
extern Integer EvaluationDepth;
extern Integer EvaluationLevelsReady;
// Whether an evaluation may start now and find its stack level ready.
inline Boolean PostfixStackReady() { return EvaluationDepth < EvaluationLevelsReady; }
// The loop and epilogue of EvaluateEquation(eqn, 0) whose prologue the compact
// evaluation made: its code runs from the start. PostfixStackReady() first.
Extended ContinuePostfixEvaluation(EquationRecHndl eqn);
// Stores e's RelRes from its residual r and LHS, as every evaluation does.
// Inline even in a large caller: a call passes r through memory.
[[gnu::always_inline]] inline void StoreEquationRelRes(EquationRec& e, Extended r) {
  const Extended lhs = e.LHS;
  if (std::fabs(lhs) > 1E-20L) {
    const Extended q = r / lhs;
    e.RelRes = std::fabs(q) == 1 ? r : q;
  } else if (lhs > 0) {
    const Extended q = r / lhs;
    e.RelRes = std::fabs(q) > ActiveStopCriteria.ResidTol ? q : r;
  } else {
    e.RelRes = r;
  }
}

// Depth of the evaluations running now (0 outside any).
Integer EvaluationNestingDepth();

// Installs the handler of a function code (1..255) for a subsystem that
// provides it; nullptr restores the default, which stops with a numbered
// error saying that the function is not available.
void SetEvalCodeHandler(Integer code, EvalCodeHandler handler);

// ---- the call trace (WarningList, newest first) --------------------------------------

// Records that eqn of block (funcNo 0) or of routine funcNo is being
// evaluated: updates the matching entry, drops the entries of deeper calls
// that have returned, or adds an entry.
void NoteTraceback(BlockRec* block, Integer funcNo, Integer callNo, EquationRecHndl eqn);
// NoteTraceback(block, 0, block->NCalls, eqn) for an equation of block, with
// its commonest case, the same block at the head, done in place. True when
// it took the list's own road.
inline Boolean NoteBlockTraceback(BlockRec* block, EquationRecHndl eqn) {
  if (WarningList && !WarningList->empty()) {
    TracebackRec& head = WarningList->front();
    if (head.Block == block && head.FuncNo == 0) {
      head.Eqn = eqn;
      return false;
    }
  }
  NoteTraceback(block, 0, block->NCalls, eqn);
  return true;
}
// Adds an entry at the head; a list of more than 200 entries is emptied first.
void PushTraceback(BlockRec* block, Integer funcNo, Integer callNo, EquationRecHndl eqn);

// ---- handlers of the statement codes 198..204 -------------------------------------------

void EvalErrorWarning(EvalFrame& f);    // 198 ERROR, WARNING
void EvalRelation(EvalFrame& f);        // 199 relations and AND/OR of IF conditions
void EvalBessel(EvalFrame& f);          // 200 Bessel functions of order 0 and 1
void EvalConvert(EvalFrame& f);         // 201 CONVERT
void EvalComplexFunction(EvalFrame& f); // 202 REAL ... CIS
void EvalPolarToRect(EvalFrame& f);     // 203 POLARTORECT
void EvalIf(EvalFrame& f);              // 204 IF, IF$
