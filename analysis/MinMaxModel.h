// What a min/max run needs of the model. The run varies the independent
// variables between their bounds and reads the objective after each solve;
// the program implements this over the compiled main block, the tests over
// plain functions.
#pragma once

#include <string>

#include "core/Types.h"

// Cursors the run shows while it asks or ends.
enum class MinMaxCursor { Arrow, Hourglass, ArrowHourglass };

class TMinMaxModel {
 public:
  virtual ~TMinMaxModel() = default;

  // ---- the independent variables, i = 1..IndepCount in the order of IndepVars ----
  virtual Integer IndepCount() const = 0;
  virtual Extended IndepValue(Integer i) const = 0;
  virtual void SetIndepValue(Integer i, Extended value) = 0;
  virtual Extended IndepLower(Integer i) const = 0;
  virtual Extended IndepUpper(Integer i) const = 0;
  virtual Extended IndepGuess(Integer i) const = 0;
  // Guess, Upper or Lower := the Value of the variable its link names, when
  // the link is set and the variable exists; otherwise nothing changes.
  virtual void RefreshIndepGuess(Integer i) = 0;
  virtual void RefreshIndepUpper(Integer i) = 0;
  virtual void RefreshIndepLower(Integer i) = 0;
  virtual std::string IndepName(Integer i) const = 0;

  // ---- the objective and the solve ----
  virtual std::string ObjectiveName() const = 0;
  virtual Extended ObjectiveValue() const = 0;
  virtual void SetObjectiveValue(Extended value) = 0;
  // The main block still has unknowns once the independent variables are inputs.
  virtual bool HasUnknowns() const = 0;
  // One solution of the model with the integrals, then the silent residual
  // check; a failure is left in the shared error state (ErrorNo, ErrorText).
  virtual void Solve() = 0;
  // MaxRes of the main block exceeds the residual tolerance; an undefined
  // comparison counts as exceeding.
  virtual bool ResidualExceeded() const = 0;
  // The main block's iteration counter := 1.
  virtual void ResetIterationCounter() = 0;

  // ---- the warnings list: drop the warnings listed after the first mark ones ----
  virtual void ClearWarningsAfter(Integer mark) {}

  // ---- the progress window ----
  virtual bool ProgressExists() const { return false; }
  virtual void ProgressForceDraw() {}
  virtual void ProgressDraw() {}
  virtual void ProgressSetShow(bool show) {}
  virtual void ProgressHide() {}
  virtual void ProgressFocus() {}
  virtual void ProgressSetBarMaximum(Integer maximum) {}
  virtual void ProgressSetBarPosition(Integer position) {}
  virtual Integer ProgressBarPosition() const { return 0; }
  virtual void SetCursor(MinMaxCursor cursor) {}
};
