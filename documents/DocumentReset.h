// The reset for a new document: every per-document piece of state back to
// its start-up value, before a document is read, for File > New, at start
// and (with FullClear set) at exit. Library functions, library blocks and
// library lookup files survive unless FullClear is set; while LibraryLoading is
// set (a library loading) the tables and plots survive too.
//
// The engine's own steps run here in their order; what windows and
// subsystems built later must reset (the Diagram window, the Report, the
// Equations editor, the window table, the print engine, the property
// library's remembered inputs...) registers a hook for its step.
#pragma once

#include "core/Types.h"

struct BlockRec;

// The steps at which registered hooks run, in the reset's order.
enum class DocumentResetStep {
  HelpMenu = 2,         // Help menu back to its standard items
  Diagram = 4,          // Diagram window, its controls, media player
  Report = 5,           // Report window cleared
  EquationsEditor = 6,  // editor cleared, unprotected, split closed, re-laid out
  Captions = 7,         // Save item and main window caption
  TableWindows = 8,     // the four table windows (not while LibraryLoading)
  PlotWindow = 10,      // the plot window (not while LibraryLoading)
  Windows = 16,         // result windows hidden, Debug window released
  PropertyInputs = 20,  // remembered inputs of the steam routines
  PrintEngine = 21,     // print counters, X-Y-Z plot dialog selections
  EditorLayout = 23,    // focus to the Equations window, tab widths
  UndoRing = 24,        // the editor's undo ring restarted
  RunState = 25         // other per-document run-time state of a subsystem
};
using DocumentResetHook = void (*)();
void RegisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook);
void UnregisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook);

// Set while ResetForNewDocument runs.
extern Boolean ResettingDocument;

// The full reset, in order: comment offsets saved; hooks; tables and plots
// (plot records, table stores) unless LibraryLoading; main block variables; lookup
// files; sparse matrices; equation chains; function table; blocks; error
// and warnings; min/max and uncertainty settings; active settings from the
// preferences (ConditionNumberMaxExp outside 4..14 becomes 7); current
// block; default variable information; custom colours; document state
// (DocumentWindows, comments, exclusion list, DocumentVersion).
void ResetForNewDocument();
// Blocks 1..last that are not from a library (all with FullClear) are
// disposed, the kept ones get inUse false; the list is packed; the main
// block stays with StartPos 0 and an empty VarInfoEqnList.
void DisposeBlocks();
// Every table of the four kinds (stores and carried bytes).
void DisposeAllTables();
// Every plot (carried bytes).
void DisposeAllPlots();
