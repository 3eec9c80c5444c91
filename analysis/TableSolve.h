// Solve Table: the model solved once per run of the current Parametric table
// with the run's entered cells as its inputs. The model is compiled once
// (again for every run only when the compile said it depends on the run),
// its state saved after the compile and put back before each run; the
// results go into the run's computed cells, the table directives are carried
// out per run and the failed, warned and constrained runs are reported once
// after the table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"

// Options of the table solve; the run range is RunRangeFirst/RunRangeLast/
// RunRangeBackwards, the run being solved TableRunNo (core/ServiceState.h).
// After each good run every guess takes the run's value (the guesses after
// the table are those from before it all the same).
extern Boolean UpdateRunGuesses;
// The table stops at the first run that fails.
extern Boolean TableStopOnError;
// The Solve Table dialog is open, and the number of tables chosen in it (0
// when another caller solves a table): the end report of the runs is shown
// at once with one table or with "Stop if error occurs", and goes to the
// warnings window when several tables are solved on.
extern Boolean SolveTableDialogOpen;
extern Integer SelectedTableCount;
// The dialog's remembered "Show unit checking warnings".
extern Boolean ShowUnitWarnings;

// ---- the table played as an animation ----
// DiagramAnimating (diagram/records/DiagramItems.h) marks a table solve whose runs
// are the frames of the Diagram window's animation, at the speed
// DiagramAnimationInterval (solver/SolverState.h). With AnimationLoop the
// run range is played again and again until stopped; AnimationPass counts
// the passes.
extern Boolean AnimationLoop;
extern Integer AnimationPass;
// The wait after a frame (ms) and the stride of fully shown frames at speed
// 1..12 (others count as 8) on a table of rows runs: below 8 every run with
// a delay, from 8 on no wait and every 2^(speed-8)-th run, every rows-th
// once that exceeds a quarter of the rows.
void TableAnimationPace(Integer speed, Integer rows, Integer& delayMs, Integer& stride);
// Plays Parametric table id (1-based) as the Diagram window's animation:
// solved from the Diagram's inputs, one frame per run, until the run range
// is done or (looping) the stop button or Esc ends it. The caller refuses
// it while another command runs.
void AnimateParametricTable(Integer id);

// A new or opened document: guesses updated per run, unit warnings shown,
// forwards, no animation.
void ResetTableSolveState();

// The run lists of the last table solve: each run number followed by a blank.
struct TableRunLists {
  std::string Failed, Warned, Constrained;
  // The message of the first run that failed ("Run 3: ..."): the end report
  // shows it with the list, which alone would not say what went wrong.
  std::string FirstFailure;
  // Runs solved from the saved state (each one blocked or reusing the
  // partition of the first run).
  Integer Solved = 0, Blocked = 0;
};
const TableRunLists& LastTableRunLists();

// Solves runs RunRangeFirst..RunRangeLast of the current Parametric table.
// Errors already shown leave ErrorNo 0; a pending error is for the caller.
void SolveParametricTable();
// The next run in the solving direction; false when the range is done.
Boolean NextTableRun(Integer& run);
// The entered flag of the cell (run, column) of the current Parametric table.
Boolean RunCellEntered(Integer run, Integer column);
// The column of the current Parametric table showing variable varNo, 0 when none.
Integer ColumnOfVariable(Integer varNo);
// The 1-based position of varNo's column among the current Parametric
// table's columns; 0 with error 71 when the table has none.
Integer FindIntegralColumn(Integer varNo);
// Integrals over a Parametric column: before the runs (and every animation
// pass) each one finds its column and starts from nothing; a model compiled
// anew for each run cannot have them (228). After each run every one takes
// one step from the previous run's cell to this run's.
void PrepareTableIntegrals();
void StepTableIntegrals();

// Compiles the model as a table solve does (its run variables then have
// their values).
void CompileModelForTable();
// The run that run variable varNo gives: its value rounded, kept when within
// low..rows. Out of range (or without a value) it is fallback, after message
// 479 asked, with the warnings setting on, whether to go on with it: false
// when the answer is No.
Boolean RunOfVariable(Integer varNo, Integer low, Integer rows, Integer fallback, Integer& run);
// The variables that can give a run: those of the main program the model
// does not solve for, strings left out, by name.
std::vector<Integer> RunVariableCandidates();
// The unit check asked for after a table solve: 463 when an equation has a
// unit problem, else 456 (with the variables whose units were set
// automatically) when there are such; shown as warnings. The message shown,
// 0 when none.
Integer ReportTableUnitCheck();

// The choices of the Solve Table dialog that change the runs' numbers.
struct TableSolveChoices {
  Boolean UpdateGuesses = true;  // UpdateRunGuesses
  Boolean StopOnError = false;   // TableStopOnError
  Boolean DiagramInput = true;   // the Diagram's inputs are taken
  Boolean Reverse = false;       // RunRangeBackwards
};
// The choices the next table solve runs with (a calculation from the
// Diagram takes its inputs whatever the option says).
TableSolveChoices CurrentTableSolveChoices();
// Sets the options as the dialog does ("Use input from Diagram" included).
void ApplyTableSolveChoices(const TableSolveChoices& choices);

// "SolveTable 'name' Rows=first..last", the recorded line of a table solve;
// with the choices, followed by "UpdateGuesses=Yes StopOnError=No
// DiagramInput=Yes Reverse=No" (each Yes or No), which a replay sets again.
std::string SolveTableMacroLine(const std::string& name, Integer first, Integer last);
std::string SolveTableMacroLine(const std::string& name, Integer first, Integer last,
                                const TableSolveChoices& choices);
// The run range of a table solve from the dialog's entries: the first run
// within 1..rows (else 1), the last not below the first and not above rows.
void ChooseRunRange(Integer rows, Integer firstEntered, Integer lastEntered, Integer& first, Integer& last);
// Solves the Parametric tables at the given positions (1-based, tab order)
// one after another, each over the run range it keeps, while no error is
// pending and no abort was asked for; every table keeps the range solved.
// The current table is the same one afterwards. record receives the macro
// line of each table solved (may be empty).
void SolveChosenTables(const std::vector<Integer>& ids,
                       const std::function<void(const std::string&)>& record);
