/*
 * Returns the model's global state to start-up values between documents. ResetForNewDocument
 * drives the work, interleaving its own disposals with hooks registered for each step. Order
 * matters: equation chains are released while the block list still reaches them, DisposeBlocks
 * then packs that list, and the preferences are copied into the active records before
 * ResetDirectiveSettings reads them. FullClear widens the disposal to external blocks, while
 * LibraryLoading narrows it by sparing tables, plots and the document's name.
 */
#include "documents/DocumentReset.h"

#include "platform/Process.h"
#include "units/UnitsList.h"

#include <vector>

#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/DisplayNames.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "documents/DefaultsFile.h"
#include "documents/DocumentHost.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "plots/records/PlotRecords.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

void DisposeAllTables() {
  CloseAllTableStores();
}

void DisposeAllPlots() {
  DisposeAllPlotRecords();
}

void DisposeBlocks() {
  if (BlockList.empty()) return;
  std::vector<BlockRec*> kept;
  kept.reserve(BlockList.size());
  // Entry 0 is carried over without any test, so even FullClear leaves the main block in place.
  kept.push_back(BlockList[0]);
  for (std::size_t i = 1; i < BlockList.size(); ++i) {
    BlockRec* block = BlockList[i];
    if (!block) continue;
    if (!block->isExternal || FullClear) {
      DisposeBlock(block);
    } else {
      block->inUse = false;
      kept.push_back(block);
    }
  }
  BlockList = std::move(kept);
  // Packing shifts positions, so each Tag is set to its block's new index: if block 1 is disposed
  // and block 2 is external and kept, block 2 moves to index 1 and gets Tag 1.
  for (std::size_t i = 0; i < BlockList.size(); ++i)
    if (BlockList[i]) BlockList[i]->Tag = static_cast<SmallInt>(i);
  if (BlockRec* main = BlockList[0]) {
    main->StartPos = 0;
    main->VarInfoEqnList.clear();
  }
}

// Reads ActiveFormatInfo, so it must run after the preferences were copied there; earlier, it
// would take over the previous document's values.
void ResetDirectiveSettings() {
  // The main block outlives the document: what the last model's directives
  // set in it goes, and complex mode follows the preferences again.
  if (BlockRec* main = MainBlock) {
    main->doComplex = ActiveFormatInfo.doComplex;
    main->holdDoComplex = false;
    main->AutoUpdateGuesses = false;
    // As at start-up: the main program's arrays go where the preference puts them.
    main->UseArrayTable = ActiveFormatInfo.UseArrayWindow;
    main->IntegralTableS.clear();
  }
  ImaginaryUnitChar = ActiveFormatInfo.Usingj ? 'j' : 'i';
  RealVariableList.clear();
  CheckNewEquationUnits = true;
  TraceHistoryLimit = 1000;
  CopyPreferencesToIntegralSettings();
  IntegralStepInfo.RichardsonExtrap = false;
  SetDecimalSeparator(StartDecimalSeparator);
}

void ResetForNewDocument() {
  using Step = DocumentResetStep;
  ResettingDocument = true;
  SearchFromTail = false;
  // The main block is dereferenced further down without a null check, so it has to exist from here
  // on.
  if (!MainBlock) CreateMainBlock();

  RunDocumentResetHooks(Step::HelpMenu);
  RunDocumentResetHooks(Step::FrontEnd);

  // The diagram's texts, objects, buttons, pictures and the report text go
  // with the diagram whatever is loading.
  RunDocumentResetHooks(Step::Diagram);
  DiagramLists.Clear();
  RunDocumentResetHooks(Step::Report);

  if (TEquationEditorText* editor = EquationEditor()) editor->SetText("");
  if (!LibraryLoading) {
    // A new document starts unprotected; a password left here would be saved into it.
    DocumentHost().UnprotectEquations();
    // Printing, stored tables and the macro log would otherwise still name the
    // document that went.
    DocumentFileName.clear();
  }
  ActiveFormatInfo.TabWidth = PrefFormatInfo.TabWidth;
  RunDocumentResetHooks(Step::EquationsEditor);
  RunDocumentResetHooks(Step::Captions);

  if (!LibraryLoading) {
    DisposeAllTables();
    RunDocumentResetHooks(Step::TableWindows);
  }
  ClearBlockVariables(*MainBlock);
  if (!LibraryLoading) {
    DisposeAllPlots();
    RunDocumentResetHooks(Step::PlotWindow);
  }

  DisposeLookupFiles(!FullClear);
  RunDocumentResetHooks(Step::SparseMatrices);
  for (BlockRec* block : BlockList) {
    // The same test as in DisposeBlocks: an external block that stays in the list also keeps its
    // equations.
    if (!block || (block->isExternal && !FullClear)) continue;
    DisposeEquationChain(block->FirstEqnHndl);
    block->LastEqnHndl = nullptr;
    block->NEqns = 0;
  }
  // Cleared because it may still refer to an equation in one of the chains just disposed.
  CurrentEqnHndl = nullptr;
  DisposeFunctionTable();
  DisposeBlocks();
  RunDocumentResetHooks(Step::Windows);

  ClearErrorState();
  ClearWarnings();
  ResetMinMaxSettings();
  ResetUncertaintySettings();
  RunDocumentResetHooks(Step::AnalysisResults);
  RunDocumentResetHooks(Step::KeyVariables);
  RunDocumentResetHooks(Step::PropertyInputs);
  RunDocumentResetHooks(Step::PrintEngine);

  ActiveUnitInfo = PrefUnitInfo;
  ActiveStopCriteria = PrefStopCriteria;
  {
    // The whole-record copy would overwrite these two font fields, so their current values are
    // carried across it.
    const SmallInt fontNo = ActiveFormatInfo.SFontNo;
    const SmallInt fontSizeNo = ActiveFormatInfo.SFontSizeNo;
    ActiveFormatInfo = PrefFormatInfo;
    ActiveFormatInfo.SFontNo = fontNo;
    ActiveFormatInfo.SFontSizeNo = fontSizeNo;
  }
  // 4 and 14 are still accepted; 3 or 15 becomes 7.
  if (ActiveFormatInfo.ConditionNumberMaxExp < 4 || ActiveFormatInfo.ConditionNumberMaxExp > 14)
    ActiveFormatInfo.ConditionNumberMaxExp = 7;
  ResetDirectiveSettings();

  // The previous current block may have been disposed above; the main block is certain to remain.
  CurrentBlock = MainBlock;
  RunDocumentResetHooks(Step::EditorLayout);
  ReadDefaultVarInfoFile();
  RunDocumentResetHooks(Step::UndoRing);

  // Has to follow the preference copy, which would otherwise put the preferred value back.
  if (RunningDistributable) ActiveFormatInfo.AutoCheckUnits = false;
  SetCustomColors();
  DocumentWindows = DocumentWindowState();
  RunDocumentResetHooks(Step::CompilerLists);
  DocumentVersion = 0;
  DocumentHeaderValid = true;
  DocumentDecimalSeparator = '.';
  DocumentTextUtf8 = false;
  DocumentTextCutFile.clear();
  RunDocumentResetHooks(Step::RandomValues);
  // Set this late so that a change mark left by emptying the editor or by the hooks above does not
  // survive.
  DocumentUnchanged = true;
  RunDocumentResetHooks(Step::RunState);
  ResettingDocument = false;
  ReturnFreedMemory();
}
