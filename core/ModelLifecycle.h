// Creating and disposing the records of a compiled model: the main block and
// the other program blocks, the equation chains and their side records, the
// parameter lists and the function table, and ClearCompiledModel, which throws
// away what compiling produced so that the next command compiles again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"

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
