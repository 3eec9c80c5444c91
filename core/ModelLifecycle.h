// Creating and disposing the records of a compiled model: the main block and
// the other program blocks, the equation chains and their side records, the
// parameter lists and the function table, ClearCompiledModel, which throws
// away what compiling produced so that the next command compiles again, and
// the document's life cycle: its unsaved state, the recording of commands as
// macro lines and the steps of the reset for a new document.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"

// ---- records going away --------------------------------------------------------------------

// Every equation record and every block passes through these as it is freed
// (their destructors call them), whoever frees it. They drop the pointers the
// engine keeps to it outside its owner: CurrentEquation, CurrentEqnHndl, the
// LastEqnHndl of every block, MainBlock, CurrentBlock, the block's slot in
// BlockList and the call trace's entries; then the registered hooks run, for such pointers of higher
// floors. A hook may read the record's own fields (the destructor calls
// these first) but follows nothing the record points to.
void ForgetFreedEquation(const EquationRec* eqn);
void ForgetFreedBlock(const BlockRec* block);
using FreedEquationHook = void (*)(const EquationRec* eqn);
using FreedBlockHook = void (*)(const BlockRec* block);
// Registering a hook again changes nothing; there is room for 16 of each.
void RegisterFreedEquationHook(FreedEquationHook hook);
void RegisterFreedBlockHook(FreedBlockHook hook);

// ---- disposers ----------------------------------------------------------------------------

// Frees the equation h and everything it owns; h then holds the record's
// NextEqn. A nil h is ignored. The caller unlinks the record from its chain
// and mends the block's LastEqnHndl and NEqns.
void DisposeEquation(EquationRecHndl& h);
// Frees a whole chain linked by NextEqn and sets h to nil.
void DisposeEquationChain(EquationRecHndl& h);
// Frees the loop information of an equation (its loop equation, cut from its
// chain, the LoopIndexRec chain and the LoopEqnRec) and clears LoopEqnInfo.
void DisposeLoopEquationInfo(EquationRecHndl h);
// Frees a ParRec list linked by next and sets the head to nil.
void DisposeParList(ParRecHndl& first);

// Parameter settings kept across a recompile: a copy of every ParRec of a
// disposed function entry whose units the user set (SetUnits), with UCName
// holding the upper-case name of the owning function. The compiler takes an
// entry back (and removes it) when it makes the function's variable again.
extern std::vector<ParRec> FunctionUnitsList;

// Disposes entry slot (1..750) of FunctionTable: its user-set parameter units
// go to FunctionUnitsList, then the entry with its equations, ParRec lists,
// index arrays and call reference is freed and the slot emptied. An empty or
// out-of-range slot is ignored.
void DisposeFunctionEntry(Integer slot);
// Disposes every entry that is not from a library (every entry while
// FullClear is set), packs the kept entries to the front of the table,
// NFunctions := their number, and clears CompiledModelCurrent.
void DisposeFunctionTable();

// Frees the variables 1..NVars of a block; NVars, NAlphaVar and NVarRefNo :=
// 0; every hash slot := 0.
void ClearBlockVariables(BlockRec& block);
// Frees a block with everything it owns and sets the pointer to nil. The
// caller removes it from BlockList.
void DisposeBlock(BlockRec*& block);

// ---- ClearCompiledModel ------------------------------------------------------------------

// Called by ClearCompiledModel with its mode, after the model's own records
// are cleared. Subsystems that keep state derived from the compiled model
// register here: the property library resets its remembered states, and in
// mode 1 the Equations window hides its solution.
using ClearCompiledModelHook = void (*)(Integer mode);
void RegisterClearCompiledModelHook(ClearCompiledModelHook hook);
void UnregisterClearCompiledModelHook(ClearCompiledModelHook hook);

// Discards what compiling produced: CompiledModelCurrent := false; mode 1
// also disposes the function table (DisposeFunctionTable); for every block
// not from a library (every block while FullClear is set) the equation chain
// is disposed, and every variable gets InUse 0, ArrayNo -32766, CommonVarNo 0
// and, when its units were set automatically, empty Units; CopyBInsOuts of
// the block := not set. Then the registered hooks run with the mode.
void ClearCompiledModel(Integer mode);

// ---- creating blocks -----------------------------------------------------------------------

// Creates BlockList with the main block ("Main", upper case "MAIN", counts 0,
// its hash, variable and reference arrays, the solver arrays, StartPos 0,
// EndPos 999999, inUse and inEqnWindow set) and makes it MainBlock and
// CurrentBlock. Blocks left from an earlier call are disposed first.
void CreateMainBlock();

// A new block appended to BlockList with Tag = its position.
BlockRec* NewBlockRec();

// The folders of the remembered document-folder list (the folders the Open
// and Save dialogs start in), supplied by their owner; nil or empty = none.
using FolderListSource = std::vector<std::string> (*)();
extern FolderListSource RememberedDocumentFolders;

// The block after the main block whose UCName equals the upper-cased name
// (cut to 30 characters). A found block gets InUse 0 for every variable
// (unless it is a library block and no library is loading) and NArgs 0 in its
// module stack entry. When there is none a new block is appended: Name and
// UCName from the name, StartPos 0, EndPos 32766, inEqnWindow false,
// NEqnIntegralVars 0, isExternal := LibraryLoading, NVarRefNo 0, and a module
// stack entry named like the block with theFuncNo -20. Either way the working
// folder and the remembered document folders join the library folders.
// Never returns the main block.
BlockRec* FindOrAddBlock(std::string_view name);

// Frees every block (the main block too), the function table, the call trace
// and FunctionUnitsList: the state before CreateMainBlock. Used at exit and by
// tests.
void DisposeAllModelRecords();

// ---- the document's life cycle ------------------------------------------------------------

// The document has no unsaved changes. Edits, Options-menu openings and
// protection changes clear it; opening, saving and the reset for a new
// document set it.
extern Boolean DocumentUnchanged;
// Task-bar title: "ZOV", "ZOV(n)" for the n-th copy, later the document's name.
extern ShortString<30> ApplicationTitle;

// User actions are appended as macro lines to the Macro window.
extern Boolean MacroRecording;
// The Macro window's MacroMemoAdd; unset while there is no Macro window.
extern std::function<void(const std::string&)> MacroMemoAddHook;
// Appends line through MacroMemoAddHook when MacroRecording is set, the hook
// is installed and no automation request is being served; otherwise nothing.
void RecordMacroLine(const std::string& line);

// The steps of the reset for a new document (ResetForNewDocument), declared in
// the order the reset runs them. The owner of each piece of per-document state
// registers the hook of its step; the reset itself knows none of them.
enum class DocumentResetStep {
  HelpMenu,          // Help menu back to its standard items
  FrontEnd,          // the front end's records: comments (dragged offsets kept),
                     // reuse list, directive lists, integration groups
  Diagram,           // Diagram window, its controls, media player
  Report,            // Report window cleared
  EquationsEditor,   // editor cleared, unprotected, split closed, re-laid out
  Captions,          // file name, automatic-save copy, Save item, main window caption
  TableWindows,      // the four table windows (not while LibraryLoading)
  PlotWindow,        // the plot window (not while LibraryLoading)
  SparseMatrices,    // the solver's sparse matrices
  Windows,           // result windows emptied and hidden, Debug window released
  AnalysisResults,   // table-solve options, min/max summary, uncertainty results
  KeyVariables,      // the Key Variables order of the Solution window
  PropertyInputs,    // remembered inputs of the steam routines
  PrintEngine,       // print counters, X-Y-Z plot dialog selections
  EditorLayout,      // focus to the Equations window, tab widths
  UndoRing,          // the editor's undo ring restarted
  CompilerLists,     // variable comments, texts excluded from the unit check
  RandomValues,      // the solver's remembered random values
  RunState           // other per-document run-time state of a subsystem; stays last
};
using DocumentResetHook = void (*)();
// A hook is registered once per step; registering it again changes nothing.
// Hooks of one step run in the order they were registered.
void RegisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook);
void UnregisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook);
// Runs the hooks registered for step (the reset's driver calls it).
void RunDocumentResetHooks(DocumentResetStep step);

// Set while ResetForNewDocument runs.
extern Boolean ResettingDocument;
