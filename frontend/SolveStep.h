// The end of a pass that compiled without error and is meant to solve: the
// degrees of freedom of the main program decide between solving, the min/max
// road and a report of the mismatch with the offer of the Debug window; then
// the table-data directives collected by the pass are carried out and the
// windows updated. Also the $INTEGRALTABLE set-up before solving, the reuse
// list of the pass and the compiler's saved-text chunks.
#pragma once

#include <string>

#include "core/Types.h"

// Solves the main program and post-processes; outcome in ErrorNo,
// ModelSolved and the windows.
void SolveAndPostProcess();
// Reports ErrorNo at the last equation of the current block (0, 0, 0 when it
// has none).
void ReportPassError();
// A solve that failed to converge or met an inconsistency (ErrorNo) where
// nobody takes the offer of a window: a macro or a request runs, or nobody
// can answer. Its message after prefix, without the offer, becomes the
// outcome (error 100; a stop that came meanwhile stays the cancel): true.
// False, and nothing changed, where a person is to be offered the window.
bool FailureWithoutOffer(const std::string& prefix);

// Checks the units of the model just solved (with the automatic unit check
// on), which suggests units to the windows, and tells each problem to the
// run's outcome as a finding at its line where no person reads the Solution
// window: a macro, a request, a run nobody attends.
void TellUnitFindings();

// ---- $INTEGRALTABLE -------------------------------------------------------------------

// Applies IntegralTableS of the current block (the main block or a
// subprogram): finds the integration variable's group, fills its columns and
// has the Integral table made. May set ErrorNo (58 after a declined dialog).
void SetupIntegralTable();
// Adds one variable column to the group being set up (at most 1000).
void AddIntegralTableColumn(std::string name);
// Adds the elements of an array range item such as X[1..3] (three dimensions
// at most: 266; no "[": 3).
void AddIntegralTableRange(const std::string& item);
// Message 604 naming the output step stepText; unless answered with OK,
// ErrorNo 58 and the directive is dropped.
void RejectIntegralStep(const std::string& stepText);

// ---- reuse list and saved chunks ---------------------------------------------------------

// The current block's equation chain becomes ReuseList, without the records
// whose text begins with "~" (disposed); the block starts a new chain. A list
// left over by a pass that ended in an error is disposed first.
void PrepareReuseList();
// Disposes what is left of ReuseList; a block whose head (or last record) is
// on the list loses it.
void DisposeReuseList();
// Frees the compiler's saved text chunks (FirstSavedChunk).
void DisposeInlineChunks();

// Tick count the solve is timed from: the compile's duration before the
// start of the solve step, so that the time shown includes the compile
// (CalcStartTick takes the same value; a progress window that is shown starts
// its own clock).
extern Cardinal SolveStartTick;
