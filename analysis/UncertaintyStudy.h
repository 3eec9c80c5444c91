// Uncertainty propagation around the current solution of the model: each
// partial derivative of a calculated variable with respect to a measured one
// is the central difference of two complete solutions one uncertainty apart,
// and the uncertainty of a calculated variable is the root-sum-square of
// derivative times measured uncertainty. The lists come from
// UncertaintySettings; the derivatives go to UncertaintyResults.
#pragma once

#include "core/Types.h"

// The model-mode study on the compiled model (2M + 1 solutions, one more when
// the equations read an uncertainty); UncertaintyRunning is set meanwhile. Errors are
// shown through the compile environment's ReportError; 596 and 597 as
// warnings. Every variable holds its base-solution value afterwards.
void RunUncertaintyStudy();
// The absolute uncertainty of measured position k (1-based) at value x0;
// false with error 597 (a named variable in no equation) or 712 (no
// uncertainty given), naming the variable.
Boolean MeasuredUncertainty(Integer k, Extended x0, Extended& u);

// Table mode, after the run's nominal solve: the uncertainty of the run (its
// TableRunNo) into each calculated variable's Uncertainty and the run's row
// of the uncertainty columns; the variables hold the nominal solution again.
// Leaves 579 (a band crossing a bound), 599 (an uncertainty variable without
// a value) or a solver error pending.
void UncertaintyForRun();
// Prepares the current Parametric table for an uncertainty table: fresh
// uncertainty columns for the calculated and measured variables of the
// stored study, their ± shown, and the run range first..last within the table.
// A measured variable without an uncertainty of its own or a variable holding
// it is refused (shown; error 712 left pending) and nothing is prepared.
void PrepareUncertaintyTable(Integer first, Integer last);
