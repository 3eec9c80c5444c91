/*
 * Tears down and rebuilds the records of a compiled model without leaving engine globals pointing
 * at freed memory. The disposers delete equations, function entries and blocks, and the records'
 * destructors call back into ForgetFreedEquation and ForgetFreedBlock, which clear the shared
 * pointers and then run the registered hooks. ClearCompiledModel drops the results of a compile
 * but leaves blocks and variables standing, while CreateMainBlock and DisposeAllModelRecords
 * replace or remove the blocks themselves. Block 0 of BlockList is the main block, an order that
 * FindOrAddBlock relies on. Separate hook lists let other subsystems follow a freed record, a
 * cleared model or a step of the document reset.
 */
#include "core/ModelLifecycle.h"

#include <algorithm>
#include <utility>

#include "core/CompiledModelSerial.h"
#include "core/EvalContext.h"
#include "core/Folders.h"
#include "core/LinkedList.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/VariableLookup.h"

std::vector<ParRec> FunctionUnitsList;
FolderListSource RememberedDocumentFolders = nullptr;

namespace {

// The list is built on first use, so a static initializer in another source file can register a
// hook before this file's own statics exist.
std::vector<ClearCompiledModelHook>& ClearHooks() {
  static std::vector<ClearCompiledModelHook> hooks;
  return hooks;
}

bool SameKey(std::string_view a, std::string_view b) {
  return UpperCaseName(a) == UpperCaseName(b);
}

// Keeps one saved copy per function and variable name, the newest.
void SaveParameterUnits(const ParRec& p) {
  if (!p.SetUnits) return;
  ParRec copy = p;
  // The copy outlives the list it came from; its next would otherwise point to a record about to
  // be deleted.
  copy.next = nullptr;
  // The owner's name replaces the slot number as the key, because slots change when the table is
  // packed. Two functions that both have a parameter X thus keep separate copies.
  if (p.inFuncNo >= 1 && p.inFuncNo <= MaxFunctions && FunctionTable[p.inFuncNo])
    copy.UCName = FunctionTable[p.inFuncNo]->UCName;
  for (ParRec& saved : FunctionUnitsList) {
    if (saved.UCName == copy.UCName && SameKey(saved.Name, copy.Name)) {
      saved = copy;
      return;
    }
  }
  FunctionUnitsList.push_back(copy);
}

}  // namespace

// ---- records going away --------------------------------------------------------------------

namespace {

// Plain arrays: records may still be freed while statics are destroyed.
constexpr int MaxFreedHooks = 16;
FreedEquationHook EquationHooks[MaxFreedHooks] = {};
FreedBlockHook BlockHooks[MaxFreedHooks] = {};

// Slots fill from the front and are never emptied, so the first nil marks the end of the list. A
// new hook that finds the array full is not stored.
template <class Hook>
void AddHook(Hook (&hooks)[MaxFreedHooks], Hook hook) {
  for (Hook& slot : hooks) {
    if (slot == hook) return;
    if (!slot) {
      slot = hook;
      return;
    }
  }
}

}  // namespace

void RegisterFreedEquationHook(FreedEquationHook hook) {
  if (hook) AddHook(EquationHooks, hook);
}

void RegisterFreedBlockHook(FreedBlockHook hook) {
  if (hook) AddHook(BlockHooks, hook);
}

// Only addresses are compared here. Entries of WarningList stay in the trace and lose just their
// pointer.
void ForgetFreedEquation(const EquationRec* eqn) {
  if (!eqn) return;
  if (CurrentEquation == eqn) CurrentEquation = nullptr;
  if (CurrentEqnHndl == eqn) CurrentEqnHndl = nullptr;
  // A library block's LastEqnHndl names the calling equation of another block.
  for (BlockRec* block : BlockList)
    if (block && block->LastEqnHndl == eqn) block->LastEqnHndl = nullptr;
  if (WarningList)
    for (TracebackRec& entry : *WarningList)
      if (entry.Eqn == eqn) entry.Eqn = nullptr;
  for (FreedEquationHook hook : EquationHooks) {
    if (!hook) break;
    hook(eqn);
  }
}

// The slot in BlockList is set to nil, not erased: the other blocks keep the position stored in
// their Tag, and loops that dispose blocks while walking the list stay valid. Code that walks
// BlockList must therefore expect nil entries.
void ForgetFreedBlock(const BlockRec* block) {
  if (!block) return;
  // Its slot first, so that its equations, freed next, never look at it.
  for (BlockRec*& slot : BlockList)
    if (slot == block) slot = nullptr;
  if (MainBlock == block) MainBlock = nullptr;
  if (CurrentBlock == block) CurrentBlock = nullptr;
  if (WarningList)
    for (TracebackRec& entry : *WarningList)
      if (entry.Block == block) entry.Block = nullptr;
  for (FreedBlockHook hook : BlockHooks) {
    if (!hook) break;
    hook(block);
  }
}

// ---- disposers ----------------------------------------------------------------------------

void DisposeEquation(EquationRecHndl& h) {
  if (!h) return;
  // The link is read first, since the record that holds it is gone after the delete.
  EquationRecHndl next = h->NextEqn;
  delete h;
  h = next;
}

void DisposeEquationChain(EquationRecHndl& h) {
  while (h) DisposeEquation(h);
}

void DisposeLoopEquationInfo(EquationRecHndl h) {
  // ExtrasIfAny may give nil, which here means there is no loop information to free.
  EquationExtrasRec* x = h ? h->ExtrasIfAny() : nullptr;
  if (!x || !x->LoopEqnInfo) return;
  delete x->LoopEqnInfo;
  x->LoopEqnInfo = nullptr;
}

void DisposeParList(ParRecHndl& first) { FreeLinkedList(first); }

void DisposeFunctionEntry(Integer slot) {
  if (slot < 1 || slot > MaxFunctions) return;
  FunctionRecHndl entry = FunctionTable[slot];
  if (!entry) return;
  // This must come before the slot is emptied, because SaveParameterUnits finds the function's
  // name through FunctionTable[inFuncNo].
  for (ParRecHndl p = entry->FirstParHndl; p; p = p->next) SaveParameterUnits(*p);
  delete entry;
  FunctionTable[slot] = nullptr;
}

// Works in two passes. Disposing comes first, while inFuncNo still matches the slots; then the
// survivors move forward. Entries kept in slots 3 and 7 end up in 1 and 2, and NFunctions becomes
// 2.
void DisposeFunctionTable() {
  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    FunctionRecHndl entry = FunctionTable[slot];
    if (entry && (!entry->isExternal || FullClear)) DisposeFunctionEntry(slot);
  }
  Integer kept = 0;
  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    FunctionRecHndl entry = FunctionTable[slot];
    if (!entry) continue;
    // Emptied before the entry is stored again, so an entry that stays where it is (kept + 1 equal
    // to slot) is not lost.
    FunctionTable[slot] = nullptr;
    FunctionTable[++kept] = entry;
    // The variables name their owner by slot; follow the move.
    for (ParRecHndl p = entry->FirstParHndl; p; p = p->next) p->inFuncNo = kept;
    for (Integer i = 1; i <= MaxParLists; ++i)
      for (ParRecHndl p = entry->ParLists[i]; p; p = p->next) p->inFuncNo = kept;
  }
  NFunctions = kept;
  CompiledModelCurrent = false;
}

void ClearBlockVariables(BlockRec& block) {
  // Variables are numbered from 1. The second bound protects against an array shorter than NVars.
  for (Integer i = 1; i <= block.NVars && i < static_cast<Integer>(block.Variable.size()); ++i) {
    delete block.Variable[i];
    block.Variable[i] = nullptr;
  }
  block.NVars = 0;
  block.NAlphaVar = 0;
  block.NVarRefNo = 0;
  // The hash and the name index lead from names to variable slots, so both must be emptied with
  // the variables or a look-up could reach a slot that is now nil.
  std::fill(block.VarNameHashHndl.begin(), block.VarNameHashHndl.end(), SmallInt{0});
  ResetVariableNameIndex(block);
}

void DisposeBlock(BlockRec*& block) {
  // For a block in BlockList the destructor has already emptied its slot; the assignment below
  // also covers a pointer held elsewhere.
  delete block;
  block = nullptr;
}

// ---- ClearCompiledModel ------------------------------------------------------------------

void RegisterClearCompiledModelHook(ClearCompiledModelHook hook) {
  auto& hooks = ClearHooks();
  if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void UnregisterClearCompiledModelHook(ClearCompiledModelHook hook) {
  auto& hooks = ClearHooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

// A value remembered before ClearCompiledModel, CreateMainBlock or DisposeAllModelRecords differs
// afterwards, which tells its holder that the records may be gone.
Cardinal CompiledModelSerial = 0;

void ClearCompiledModel(Integer mode) {
  CompiledModelCurrent = false;
  ++CompiledModelSerial;
  // In other modes the function table, with its entries' own equations, is left alone.
  if (mode == 1) DisposeFunctionTable();
  for (BlockRec* block : BlockList) {
    if (!block || (block->isExternal && !FullClear)) continue;
    DisposeEquationChain(block->FirstEqnHndl);
    block->LastEqnHndl = nullptr;
    block->NEqns = 0;
    // The variables themselves survive, so what the user set for them is still there at the next
    // compile; only the marks of the last compile are reset.
    for (Integer i = 1; i <= block->NVars; ++i) {
      VariableHndl v = block->Variable[i];
      if (!v) continue;
      v->InUse = 0;
      v->ArrayNo = NoArrayNo;
      v->SetExtra(&VariableExtrasRec::CommonVarNo, 0);
      // Units the user entered have AutoSetUnits false and are kept.
      if (v->AutoSetUnits) {
        v->AutoSetUnits = false;
        v->Units.clear();
      }
    }
    for (Integer i = 1; i <= MaxBlockInsOuts; ++i) block->CopyBInsOuts[i] = NotSetValue;
  }
  // The equation being compiled may have gone with its chain.
  CurrentEqnHndl = nullptr;
  // No Jacobian of the discarded model is being evaluated any more.
  JacobianEvalDepth = 0;
  // A copy: a hook may register or unregister others.
  std::vector<ClearCompiledModelHook> hooks = ClearHooks();
  // Hooks run in the order of registration. One that is unregistered by an earlier hook during
  // this loop is still called, since the copy holds it.
  for (ClearCompiledModelHook hook : hooks) hook(mode);
}

// ---- creating blocks -----------------------------------------------------------------------

BlockRec* NewBlockRec() {
  BlockRec* block = new BlockRec;
  // Taken before the append, so the size equals the index the block is about to get: 0 for the
  // first block, 1 for the next.
  block->Tag = static_cast<SmallInt>(BlockList.size());
  BlockList.push_back(block);
  return block;
}

void CreateMainBlock() {
  ++CompiledModelSerial;
  for (BlockRec*& block : BlockList) DisposeBlock(block);
  // The nil slots must go too, so that the new main block lands at index 0 with Tag 0.
  BlockList.clear();
  BlockRec* block = NewBlockRec();
  block->Name = "Main";
  block->UCName = "MAIN";
  block->inUse = true;
  block->inEqnWindow = true;
  block->StartPos = 0;
  block->EndPos = 999999;
  AllocateSolverArrays(*block);
  MainBlock = block;
  CurrentBlock = block;
  CurrentEqnHndl = nullptr;
}

BlockRec* FindOrAddBlock(std::string_view name) {
  // The key is cut to the capacity of a VariableString, so two longer names that agree in their
  // first 30 characters find the same block.
  VariableString key = UpperCaseName(name);
  BlockRec* found = nullptr;
  // Starting at 1 passes over the main block, even for the name "MAIN".
  for (std::size_t i = 1; i < BlockList.size(); ++i) {
    BlockRec* block = BlockList[i];
    if (block && block->UCName == key) {
      found = block;
      break;
    }
  }
  if (found) {
    // Outside library loading, a library block keeps its InUse marks, as it also does in
    // ClearCompiledModel unless FullClear is set.
    if (!found->isExternal || LibraryLoading) {
      for (Integer i = 1; i <= found->NVars; ++i)
        if (found->Variable[i]) found->Variable[i]->InUse = 0;
    }
    if (found->ModuleFuncStack) found->ModuleFuncStack->NArgs = 0;
  } else {
    found = NewBlockRec();
    found->Name = name.substr(0, VariableString::Capacity);
    found->UCName = key;
    found->StartPos = 0;
    found->EndPos = 32766;
    found->inEqnWindow = false;
    found->NEqnIntegralVars = 0;
    // This flag later decides whether ClearCompiledModel spares the block.
    found->isExternal = LibraryLoading;
    found->NVarRefNo = 0;
    FunctionRefHndl stack = new FunctionRefRec;
    stack->FuncName = name.substr(0, VariableString::Capacity);
    stack->theFuncNo = -20;
    found->ModuleFuncStack = stack;
  }
  AddLibraryFolder(WorkingFolder);
  if (RememberedDocumentFolders)
    for (const std::string& folder : RememberedDocumentFolders()) AddLibraryFolder(folder);
  return found;
}

void DisposeAllModelRecords() {
  ++CompiledModelSerial;
  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    // Deleted directly, not through DisposeFunctionEntry: no parameter units are saved, and
    // library entries go whatever FullClear says.
    delete FunctionTable[slot];
    FunctionTable[slot] = nullptr;
  }
  NFunctions = 0;
  for (BlockRec*& block : BlockList) DisposeBlock(block);
  BlockList.clear();
  MainBlock = nullptr;
  CurrentBlock = nullptr;
  CurrentEqnHndl = nullptr;
  // Released after the blocks and function entries, whose destructors still look through it for
  // pointers to themselves.
  WarningList.reset();
  FunctionUnitsList.clear();
}

// ---- the document's life cycle ------------------------------------------------------------

Boolean DocumentUnchanged = true;
ShortString<30> ApplicationTitle = "ZOV";
Boolean MacroRecording = false;
std::function<void(const std::string&)> MacroMemoAddHook;
Boolean ResettingDocument = false;

void RecordMacroLine(const std::string& line) {
  // What a played macro or a client of the automation socket does is not the
  // person's own action: it stays out of their recording (and a macro
  // nobody edited is not offered for saving as the program ends).
  if (MacroRecording && !MacroOrRequestRunning() && MacroMemoAddHook) MacroMemoAddHook(line);
}

namespace {

// One list serves all steps. The step is part of an entry's identity, so the same hook may stand
// under two steps and is removed from one without touching the other.
std::vector<std::pair<DocumentResetStep, DocumentResetHook>>& ResetHooks() {
  static std::vector<std::pair<DocumentResetStep, DocumentResetHook>> hooks;
  return hooks;
}

}  // namespace

void RegisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook) {
  if (!hook) return;
  auto& hooks = ResetHooks();
  const auto entry = std::make_pair(step, hook);
  if (std::find(hooks.begin(), hooks.end(), entry) == hooks.end()) hooks.push_back(entry);
}

void UnregisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook) {
  auto& hooks = ResetHooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), std::make_pair(step, hook)), hooks.end());
}

// Runs a single step; the order of the steps is up to the caller. With A and C registered for
// Report and B between them for Diagram, running Report calls A, then C.
void RunDocumentResetHooks(DocumentResetStep step) {
  // A copy: a hook may register or unregister others.
  const auto hooks = ResetHooks();
  for (const auto& [s, hook] : hooks)
    if (s == step && hook) hook();
}
