// The Diagram window's inputs as statements of the main program: at the start
// of every pass (not while a library compiles) input fields, drop-down
// lists, check boxes, radio groups and load buttons become assignments and
// attached statements, queued in PendingStatements. The pass releases them
// before the first $IF of the main text (or after its last line); they are
// compiled as hidden equations marked isDiagramEqn. String inputs are not
// compiled: their value goes straight into the variable.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// One queued statement and its controlling (hide) variable number, -1 or 0
// for none; a statement whose controlling variable is above 0.9 is dropped.
struct PendingStatementRec {
  std::string Text;
  Integer ControlVarNo = -1;
};
extern std::deque<PendingStatementRec> PendingStatements;

// One line per string input: character 1, the name, character 2, "=", and
// the input text in single quotes; with its variable. Read by the result
// windows.
struct DiagramStringInput {
  std::string Line;
  VariableHndl Variable = nullptr;
};
extern std::vector<DiagramStringInput> DiagramStringInputs;
// String inputs of the last collection (DiagramInputCount = queued
// statements + string inputs, core/CompileSummary.h).
extern Integer DiagramStringInputCount;

// The variables whose values a table solve's columns give: their Diagram
// inputs stay out of its runs (the solve said so before its first run).
extern std::vector<Integer> TableGivenDiagramInputs;

// Fills PendingStatements, the string inputs and the counts from the Diagram
// window (diagram/records/DiagramItems.h); nothing unless the window is shown and
// the inputs were asked for, nor while DiagramInputsInUse() is false. ErrorNo 177 (with its alert text prepared) for
// an input of a variable the model sets already.
void CollectDiagramInputs();
// Queues a statement with its controlling variable; a text that is neither
// an assignment, ".HIDE"/".SHOW", a "$" line nor a CALL is ignored; a
// ".HIDE" goes first.
void QueueDiagramStatement(const std::string& text, Integer controlVarNo);
// The main-block variable's value (its HoldValue while not computed yet)
// rounded is above 0; false for a number outside 1..NVars.
Boolean IsVariableTrue(Integer varNo);
