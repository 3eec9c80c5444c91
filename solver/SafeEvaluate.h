// Evaluation of a block's equation with the floating-point faults of its
// arithmetic turned into numbered errors, and the nesting count of Jacobian
// evaluations.
#pragma once

#include "core/Globals.h"
#include "core/Types.h"

// Nesting count of Jacobian evaluations in progress (the same counter as
// JacobianEvalDepth): the evaluator's handlers and the value history of
// tracked variables read it.
extern Integer& InJacobian;

// Raises InJacobian for its lifetime.
class JacobianEvaluationScope {
 public:
  JacobianEvaluationScope() { ++InJacobian; }
  ~JacobianEvaluationScope() { --InJacobian; }
  JacobianEvaluationScope(const JacobianEvaluationScope&) = delete;
  JacobianEvaluationScope& operator=(const JacobianEvaluationScope&) = delete;
};

// Watches the overflow, division-by-zero and invalid-operation flags raised
// between its construction and MapToError(); those raised before it are
// restored when it ends, so nested guards do not disturb each other.
// Sets the error of raised floating-point flags (an overflow or a division by
// zero before an invalid operation, which usually follows from them).
void SetRaisedFlagsError(int raised);

class FloatingPointGuard {
 public:
  FloatingPointGuard();
  ~FloatingPointGuard();
  FloatingPointGuard(const FloatingPointGuard&) = delete;
  FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;
  // Unless an error (positive number) is already pending, a raised overflow
  // becomes error 319, a division by zero error 318 and an invalid operation
  // error 317. True when it set one. Flags raised after it are left as they are.
  Boolean MapToError();

 private:
  int saved_;             // the watched flags raised before
  bool mapped_ = false;   // MapToError ran: no flag of ours is left raised
};

// EvaluateEquation(eqn, 0) with floating-point faults as errors 317, 318 and
// 319; the result is then 1.0.
Extended SafeEvaluate(EquationRecHndl eqn);
