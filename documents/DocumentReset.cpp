#include "documents/DocumentReset.h"
#include "units/UnitsList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "analysis/AnalysisResults.h"
#include "analysis/TableSolve.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/EditorText.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/VariableLookup.h"
#include "windows/SolutionState.h"
#include "diagram/DiagramItems.h"
#include "documents/DefaultsFile.h"
#include "documents/DocumentHost.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "documents/StateSections.h"
#include "frontend/Comments.h"
#include "plots/PlotRecords.h"
#include "solver/Blocking.h"
#include "solver/EvalFunctions.h"
#include "tables/LookupFiles.h"
#include "tables/TableStore.h"

Boolean ResettingDocument = false;

namespace {

std::vector<std::pair<DocumentResetStep, DocumentResetHook>>& Hooks() {
  static std::vector<std::pair<DocumentResetStep, DocumentResetHook>> hooks;
  return hooks;
}

void RunHooks(DocumentResetStep step) {
  // A copy: a hook may register or unregister others.
  const auto hooks = Hooks();
  for (const auto& [s, hook] : hooks)
    if (s == step && hook) hook();
}

}  // namespace

void RegisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook) {
  if (!hook) return;
  auto& hooks = Hooks();
  const auto entry = std::make_pair(step, hook);
  if (std::find(hooks.begin(), hooks.end(), entry) == hooks.end()) hooks.push_back(entry);
}

void UnregisterDocumentResetHook(DocumentResetStep step, DocumentResetHook hook) {
  auto& hooks = Hooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), std::make_pair(step, hook)), hooks.end());
}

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
  for (std::size_t i = 0; i < BlockList.size(); ++i)
    if (BlockList[i]) BlockList[i]->Tag = static_cast<SmallInt>(i);
  if (BlockRec* main = BlockList[0]) {
    main->StartPos = 0;
    main->VarInfoEqnList.clear();
  }
}

void ResetForNewDocument() {
  ResettingDocument = true;
  SearchFromTail = false;
  if (!MainBlock) CreateMainBlock();

  RunHooks(DocumentResetStep::HelpMenu);
  SaveCommentOffsets();

  // The diagram's texts, objects, buttons, pictures and the report text go
  // with the diagram whatever is loading.
  RunHooks(DocumentResetStep::Diagram);
  DiagramLists.Clear();
  RunHooks(DocumentResetStep::Report);

  if (TEquationEditorText* editor = EquationEditor()) editor->SetText("");
  // A new document starts unprotected; a password left here would be saved into it.
  if (!LibraryLoading) DocumentHost().UnprotectEquations();
  ActiveFormatInfo.TabWidth = PrefFormatInfo.TabWidth;
  RunHooks(DocumentResetStep::EquationsEditor);
  RunHooks(DocumentResetStep::Captions);

  if (!LibraryLoading) {
    DisposeAllTables();
    RunHooks(DocumentResetStep::TableWindows);
  }
  ClearBlockVariables(*MainBlock);
  if (!LibraryLoading) {
    DisposeAllPlots();
    RunHooks(DocumentResetStep::PlotWindow);
  }

  DisposeLookupFiles(!FullClear);
  FreeSparseMatrix(nullptr);
  for (BlockRec* block : BlockList) {
    if (!block || (block->isExternal && !FullClear)) continue;
    DisposeEquationChain(block->FirstEqnHndl);
    block->LastEqnHndl = nullptr;
    block->NEqns = 0;
  }
  CurrentEqnHndl = nullptr;
  DisposeFunctionTable();
  DisposeBlocks();
  RunHooks(DocumentResetStep::Windows);

  ClearErrorState();
  ClearWarnings();
  ResetMinMaxSettings();
  ResetUncertaintySettings();
  ResetTableSolveState();
  // A new document has no min/max summary, uncertainty results or key order.
  ResetAnalysisResults();
  KeyVariableList.Count = 0;
  KeyVariableCounter = 0;
  RunHooks(DocumentResetStep::PropertyInputs);
  RunHooks(DocumentResetStep::PrintEngine);

  ActiveUnitInfo = PrefUnitInfo;
  ActiveStopCriteria = PrefStopCriteria;
  {
    const SmallInt fontNo = ActiveFormatInfo.SFontNo;
    const SmallInt fontSizeNo = ActiveFormatInfo.SFontSizeNo;
    ActiveFormatInfo = PrefFormatInfo;
    ActiveFormatInfo.SFontNo = fontNo;
    ActiveFormatInfo.SFontSizeNo = fontSizeNo;
  }
  if (ActiveFormatInfo.ConditionNumberMaxExp < 4 || ActiveFormatInfo.ConditionNumberMaxExp > 14)
    ActiveFormatInfo.ConditionNumberMaxExp = 7;

  CurrentBlock = MainBlock;
  RunHooks(DocumentResetStep::EditorLayout);
  ReadDefaultVarInfoFile();
  RunHooks(DocumentResetStep::UndoRing);

  if (RunningDistributable) ActiveFormatInfo.AutoCheckUnits = false;
  SetCustomColors();
  DocumentWindows = DocumentWindowState();
  VariableComments.clear();
  UnitCheckExcludedTexts.clear();
  DocumentVersion = 0;
  DocumentHeaderValid = true;
  DocumentDecimalSeparator = '.';
  ClearRandomValueList();
  RunHooks(DocumentResetStep::RunState);
  ResettingDocument = false;
}
