// Plain flags and counters that other subsystems set and the core reads:
// command state of the application shell, the table and min/max run state of
// the analysis tools, the macro state, and the few compile and solver flags the
// model-lifecycle and lookup routines consult. Each keeps its owner's name and
// meaning; the owner sets it, the core only reads it (or clears it where said).
#pragma once

#include <functional>
#include <string>

#include "core/Types.h"

// ---- application shell ---------------------------------------------------------

// Set while a command from the command line or the automation server is
// served: alerts are not shown and the compile window is not repainted.
extern Boolean QuietMode;
// Set by Solve, Check, Solve Table and Min/Max before they compile and run the
// model; cleared at the end of the compile pass and when the program is idle.
extern Boolean CalculationInProgress;
// Set while New Parametric Table compiles the model to list its variables.
extern Boolean NewTableCompile;
// The full-clear switch: set by the program's exit before its last reset, so
// that library blocks and functions are disposed too.
extern Boolean FullClear;

// ---- compile state read by the lifecycle routines -------------------------------------

// The compiled records match the Equations text. Cleared by every edit of the
// text and by ClearCompiledModel; set after a compile pass without error.
extern Boolean CompiledModelCurrent;
// A solution of the current compile exists: set by the compile pass and the
// solver, cleared when a compile starts over or a solve fails.
extern Boolean ModelSolved;
// Set while an equation library (.LIB) is read and compiled; blocks and
// functions made meanwhile are library entries.
extern Boolean LibraryLoading;

// ---- solver -------------------------------------------------------------------

// Raised by one on entry to, lowered on exit from the evaluation of the
// Jacobian entries of the current block; 0 outside it.
extern Integer JacobianEvalDepth;

// ---- tables and analysis tools ------------------------------------------------------

// Number of the Parametric-table run being solved; 0 outside table runs.
extern Integer TableRunNo;
// First and last run of the range being solved, and whether the runs go from
// the last to the first.
extern Integer RunRangeFirst;
extern Integer RunRangeLast;
extern Boolean RunRangeBackwards;
// Set while a min/max calculation is prepared and run.
extern Boolean MinMaxMode;
// Set while the min/max optimisation runs (its compiles included).
extern Boolean MinMaxRunning;
// Set while the uncertainty propagation runs (its compiles included).
extern Boolean UncertaintyRunning;
// The option "Use input from Diagram" of the table-solve dialog; on by default.
extern Boolean UseDiagramInput;
// Set while a calculation asked in the Diagram window runs (its Calculate,
// Solve with the Diagram in front, a control's recalculation): it takes the
// Diagram's inputs whatever the option says, and leaves the option as the
// person set it.
extern Boolean DiagramCalculation;
// The compile takes the Diagram's inputs (while the window is shown).
inline Boolean DiagramInputsInUse() { return UseDiagramInput || DiagramCalculation; }
// A table run left its last run's results on view beside Diagram inputs
// that have the person's values again: they are out of date until the next
// calculation (the Solution window's caption says so).
extern Boolean SolutionOutOfDate;
// A Lookup table the solution on view read was changed since the solve: that
// solution is out of date, as after a table run, until the next compile.
extern Boolean LookupChangedSinceSolve;
// The solution on view is out of date, for either reason.
inline Boolean SolutionShownOutOfDate() { return SolutionOutOfDate || LookupChangedSinceSolve; }
// The windows that show the solution follow when it turns out of date
// outside a calculation; the program sets the hook, nothing follows without.
void SetSolutionOutOfDateHook(std::function<void()> hook);
void NotifySolutionOutOfDate();

// ---- macro language ------------------------------------------------------------------

// Set while the Macro window's text plays (and while macro text compiles).
extern Boolean MacroRunning;
// Set while a macro started from the command line, the automation server or a
// Diagram window button runs.
extern Boolean MacroStart;
// Set while the automation server serves a request (and only then): the
// compile and progress windows, solver prompts and automatic saving stay quiet.
extern Boolean DDERunning;
// Set while the macro command ASSIGN compiles its assignment.
extern Boolean MacroSubscriptMode;
// The macro log: its file and whether it is open (LOG ON ... LOG OFF).
extern std::string MacroLogFile;
extern Boolean MacroLogOpen;

// A macro plays (the Macro window's, a macro file's, the command line's, a
// Diagram button's) or a socket request is served: what the run does goes
// to its log, and the model's MACRO condition holds. Whether anybody may be
// asked is UiHost::PersonCanAnswer's to say, never this.
bool MacroOrRequestRunning();

// Every flag and counter above back to its start-up value.
void ResetServiceState();
