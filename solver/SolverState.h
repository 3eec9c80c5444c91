// The solver's own global state: outcome flags of a solve, the values the
// Newton iteration and the linear solve hand each other, the switches other
// subsystems set for a solve, and the throttled message pump of long
// calculations.
//
// Names that exist elsewhere are not repeated here: the Jacobian nesting count
// is InJacobian (solver/SafeEvaluate.h); the Min/Max and uncertainty run flags
// are MinMaxRunning and UncertaintyRunning, the table run is TableRunNo
// (core/ServiceState.h); the traced variables are TracedCount and
// RecordTrackedValue (core/VariableLookup.h); the equation under evaluation is
// CurrentEquation and the routine under evaluation EvalFunctionNo
// (core/EvalContext.h); the random generator is RandomUniform
// (solver/EvalFunctions.h); the abort flag and poll are in core/Messages.h.
#pragma once

#include <cstdint>

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/Ticks.h"
#include "core/Types.h"

// ---- limits and markers ------------------------------------------------------------

// Unknowns one program block may have; one more is error 26.
constexpr Integer MaxSolvableUnknowns = 12000;
// Block of an equation that must never be solved by itself.
constexpr Integer NeverSolveSinglyBlock = -32766;
// Derivative threshold at the start of every solve.
constexpr Extended DefaultDerivativeThreshold = 1E-100L;
// A pivot of this magnitude or less is too small.
constexpr Extended PivotTolerance = 1E-20L;
// Milliseconds between two runs of the message pump, and between two drawings
// of the progress window.
constexpr Cardinal CalculationPumpInterval = 250;


// ---- outcome of a solve ---------------------------------------------------------------

// Set when a block converged; cleared (with SolutionFailed set) when one did
// not; cleared again by a failed residual check. Read by the result windows.
extern Boolean SolutionConverged;
extern Boolean SolutionFailed;
// The last residual check found an equation it could not pass (message 54),
// whether or not its error was left set; cleared when a check starts and by
// ResetSolverState. An unattended caller reads it after the message is gone.
extern Boolean ResidualCheckFailed;
// Equation block of the main program's last solve that did not converge, 0
// when every block did; negative when an equation solved by itself before
// the blocks failed (its own negative Block). The result windows draw the
// variables it and later blocks determine in gray.
extern Integer FirstNotConvergedBlock;
// True when the last solve may not have evaluated a variable of DebugBlock
// debugBlock correctly: it belongs to the first block that did not converge
// or to one solved after it (after an equation solved by itself failed, no
// block of the simultaneous solution ran).
Boolean MayNotBeEvaluated(Integer debugBlock);
// The stop criteria were met in the last block iteration.
extern Boolean BlockConverged;

// ---- shared by the Newton iteration and the linear solve ----------------------------------

// Magnitude under which a variable is perturbed by an absolute step instead
// of a relative one; raised by the retries after a singular matrix.
extern Extended DerivativeThreshold;
// Number of the block being iterated.
extern Integer SolvingBlockNo;
// Magnitude of the last pivot the last factorisation examined, and the block
// it was solving.
extern Extended LastPivotMagnitude;
extern Integer LastPivotBlockNo;
// The step vector of the solve in progress, positions 1..NVarRefNo of the
// current block (slot 0 unused): residuals before a linear solve, corrections
// after it, the changes made after the update. Owned by the solve driver,
// which saves and restores the caller's pointer around a nested solve;
// nullptr outside a solve.
extern Extended* StepVector;

// ---- nested solves ----------------------------------------------------------------------

// Solve drivers running now: above 1 while a subprogram is solved from inside
// the evaluation of a caller's equations.
extern Integer SolveNestingDepth;
// A nested solve wanted every block's Jacobian entries freed; the outermost
// driver does it when it ends, so a caller never walks freed entries.
extern Boolean SparseFreePending;

// Rows the Newton sweeps evaluated (residuals and derivative quotients), a
// count only the speed measurements read; never reset by the solver.
extern std::uint64_t RowEvaluations;

// ---- switches set by other subsystems for a solve ----------------------------------------

// Uncertainty propagation over a table is running (analysis tools).
extern Boolean UncertaintyTableActive;
// The single-equation pass leaves equations that call functions to the
// simultaneous solution.
extern Boolean DeferFunctionCalls;
// A single-equation solve that cannot place a second point reports error 585.
extern Boolean ReportFixedBounds;
// The Integral table is completed even after an error during integration.
extern Boolean IntegralTableKeepFlag;
// Tick counts (ms) of the start and end of a calculation: the callers of the
// solver set the start, the progress window sets it when its clock has not started.
extern Cardinal CalcStartTick;
extern Cardinal CalcEndTick;
// Number format the solve driver resets to style 0 with 5 digits.
extern DecForm WorkNumberFormat;
// Started with "/SOLVE" or "/HIDE": the progress window is not shown
// (application shell).
extern Boolean HideWindows;
// A running macro suppresses the progress display (macro language).
extern Boolean MacroDisplayOff;
// The Diagram window's animation mode and interval (1..12).
extern Boolean DiagramAnimation;
extern Integer DiagramAnimationInterval;
// The equation the warnings window attributes a new warning to; cleared while
// a warning without an equation is added.
extern EquationRecHndl WarningEquation;

// ---- message pump -------------------------------------------------------------------------

// Tick of the last run of PumpCalculationMessages.
extern Cardinal LastMessagePumpTick;
// The clock of the pump, on LastMessagePumpTick.
using TMessagePumpClock = TIntervalClock;
extern TMessagePumpClock MessagePumpClock;
// The pump proper, once the clock says it is due at now.
void PumpDueMessages(Cardinal now);
// Lets the user interface process pending messages, at most once every
// CalculationPumpInterval ms; the floating-point flags are kept across it.
// Inline up to the clock: every Jacobian entry asks.
inline void PumpCalculationMessages() {
  Cardinal now = 0;
  if (MessagePumpClock.Due(LastMessagePumpTick, CalculationPumpInterval, now)) PumpDueMessages(now);
}

// The event loop has just run (a request starts from it): the pump is next
// due an interval from now, so that a calculation shorter than that leaves
// its drawing until after it, instead of drawing the windows it changed
// half-way.
void NoteMessagesPumped();

// Every variable above back to its start-up value (tests, new model).
void ResetSolverState();
