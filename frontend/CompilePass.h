// One compile pass over the whole model: resets the per-pass state of every
// block and of the function table, reads the Equations text into one buffer,
// cuts it into statements (continuation lines joined, the position and line
// of each statement kept for error reports), lets the Diagram inputs and the
// variable-information equations join the stream, hands $INCLUDE statements
// to the include step and every other statement to the text pass, checks
// what must be closed at the end and, unless the command only compiles, runs
// the solve step.
//
// Positions are 1-based indexes of EquationsText (which equal Equations-text
// positions: the editor's vertical tabs become CR one for one).
// StatementStart/Stop, CurrentLineNo and ReuseList are in
// compiler/CompilerState.h; CompileStartTick/CompileEndTick and
// DiagramInputCount in core/CompileSummary.h.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// ---- the statement stream --------------------------------------------------------------

// The whole Equations text with every vertical tab turned into CR and one CR
// appended; EquationsTextLen = the editor text's length + 1.
extern std::string EquationsText;
extern Integer EquationsTextLen;
// Position of the next unread character of EquationsText.
extern Integer StreamPosition;
// The rest of a line after a statement separator, processed as the next
// statement, with the positions it has in the text.
extern std::string StatementRemainder;
extern Integer RemainderStart;
extern Integer RemainderStop;
// Continuation lines ("&") joined into the current statement.
extern Integer ContinuationCount;
// Where the current statement came from: the Diagram-input queue, the
// block's variable-information equations.
extern Boolean FromPendingQueue;
extern Boolean FromVarInfoList;
// Queued Diagram statements may be compiled now (set once per pass).
extern Boolean PendingReleased;
// Statements come from an included text file or a library: no line counting,
// no comment records.
extern Boolean ReadingIncludedFile;
// One entry per $INCLUDE met: "$Include " and the file name, with the line.
struct IncludeEntry {
  std::string Text;
  Integer LineNo = 0;
};
extern std::vector<IncludeEntry> IncludeList;
// Decimal mark declared by a "{$DS" first line of an included file.
extern char SourceDecimalSeparator;
// Set by Print and Check Units: main-program values are not touched.
extern Boolean KeepValuesOnCompile;
// Main-program variables given values by macro or automation commands.
struct MacroSetVariable {
  std::string Name;
  Integer VarNo = 0;
};
extern std::vector<MacroSetVariable> MacroSetVariables;
// Whether the compile gives MacroSetVariables their numbers: a macro or a
// request runs, or nobody attends the program.
Boolean MacroSetVariablesApply();
// Of MacroSetVariables, the variables a column of the table being solved
// gives in its runs: the table's compile leaves them to the runs, each run
// giving its own cell (the macro's number where it enters none).
extern std::vector<Integer> TableGivenMacroVariables;
// Statement positions by editor line (index = line from 0; LineCount + 1
// entries): for each line that starts a statement the position after it,
// earlier lines without an entry take the same value; the last entry is
// StatementStop + 1 of the last statement. The editor draws continuation
// marks from it.
extern std::vector<Integer> LineStarts;
// Start of the last statement compiled without error.
extern Integer LastGoodStatementStart;
// Equations with a value computed by the last solve exist.
extern Boolean ValuesComputed;
// The Debug window was opened for a block whose equations and variables do
// not match.
extern Boolean DebugMismatchShown;
// The command asked not to show the compile summary.
extern Boolean CompileSummarySuppressed;

// ---- lists the directives fill during a pass (emptied at its start) ----------------------

extern std::vector<std::string> SaveLookupList;    // $SAVELOOKUP, $SAVETABLE
extern std::vector<Integer> SaveLookupObjects;     // beside each item: 1 $SAVELOOKUP, 2 $SAVETABLE
extern std::vector<Integer> SaveLookupLines;       // beside each item: its line (from 1)
extern std::vector<std::string> CopyToLookupList;  // $COPYTOLOOKUP
extern std::vector<Integer> CopyToLookupLines;     // beside each item: its line (from 1)
extern std::vector<std::string> ExportList;        // $EXPORT
extern std::vector<Integer> ExportLines;           // beside each item: its line (from 1)
extern std::vector<std::string> DefinitionOrder;   // functions and procedures in text order
extern std::vector<BookMarkRec> BookMarkList;      // $BOOKMARK
// $SHOWWINDOW / $HIDEWINDOW requests by window number (0..13) and their texts.
extern Boolean ShowWindowFlags[MaxWindowNo];
extern Boolean HideWindowFlags[MaxWindowNo];
extern std::string ShowWindowNames[MaxWindowNo];
extern std::string HideWindowNames[MaxWindowNo];

// ---- routines --------------------------------------------------------------------------

// One pass over the model (arguments as for CompileModel). The outcome is
// ErrorNo, ModelSolved and CompiledModelCurrent.
void CompilePass(Boolean CompileSummaryRequested, Boolean PrepareIntegralTable);
// The solve that ends a pass, of the records a compile of the same text left
// (RestoreCompiledModel put them back), as the pass ends.
void SolveKeptModel(Boolean PrepareIntegralTable);
// The next statement: a released Diagram input (fromQueue set), a
// variable-information equation of the block, or the next line of the text;
// "" at the end of the text.
std::string NextStatement(Boolean& fromQueue);
// EquationsText and EquationsTextLen from the Equations editor's text.
void LoadEquationsText();
// Position of the next CR at or after start, EquationsTextLen + 1 when none.
Integer FindLineEnd(const std::string& text, Integer start);
// Keeps only the variable-information equations of the block that still
// link a guess or bound to the variable on their left side.
void PruneVarInfoEquations(BlockRec& block);
