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

// The run lists of the last table solve: each run number followed by a blank.
struct TableRunLists {
  std::string Failed, Warned, Constrained;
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

// "SolveTable 'name' Rows=first..last", the recorded line of a table solve.
std::string SolveTableMacroLine(const std::string& name, Integer first, Integer last);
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
