// The reset for a new document: every per-document piece of state back to
// its start-up value, before a document is read, for File > New, at start
// and (with FullClear set) at exit. Library functions, library blocks and
// library lookup files survive unless FullClear is set; while LibraryLoading is
// set (a library loading) the tables and plots survive too.
//
// The reset's driver: the pieces of the model's own records run here in
// their order; every piece owned by a folder above this one or by the front
// end, the compiler, the solver, the analysis tools or the property library
// is a step (DocumentResetStep, core/ModelLifecycle.h) whose owner registers
// its hook.
#pragma once

#include "core/Types.h"

struct BlockRec;

// The full reset, in this order (a name in brackets is a step whose
// registered hooks run there, in the order DocumentResetStep declares them):
// [HelpMenu]; [FrontEnd]; [Diagram] and the diagram's records;
// [Report]; the editor's text emptied, the equations unprotected (not while
// LibraryLoading), the tab width from the preferences; [EquationsEditor];
// [Captions]; unless LibraryLoading the table stores and [TableWindows]; the
// main block's variables; unless LibraryLoading the plot records and
// [PlotWindow]; lookup files; [SparseMatrices]; equation chains, function
// table, blocks; [Windows]; error and warnings; min/max and uncertainty
// settings; [AnalysisResults]; [KeyVariables]; [PropertyInputs];
// [PrintEngine]; active settings from the preferences (ConditionNumberMaxExp
// outside 4..14 becomes 7); the directive settings (ResetDirectiveSettings);
// current block; [EditorLayout]; default variable
// information; [UndoRing]; custom colours; document window records;
// [CompilerLists]; DocumentVersion, header and decimal separator;
// [RandomValues]; DocumentUnchanged set; [RunState].
void ResetForNewDocument();
// What a model's directives set beyond the active settings records (complex
// mode and its imaginary unit, $REAL names, the main block's switches and
// Integral table, unit checking, trace length, integration steps, decimal
// mark) back to a fresh start's values; the preferences decide where they
// hold one. Part of ResetForNewDocument, after the active settings.
void ResetDirectiveSettings();
// Blocks 1..last that are not from a library (all with FullClear) are
// disposed, the kept ones get inUse false; the list is packed; the main
// block stays with StartPos 0 and an empty VarInfoEqnList.
void DisposeBlocks();
// Every table of the four kinds (stores and carried bytes).
void DisposeAllTables();
// Every plot (carried bytes).
void DisposeAllPlots();
