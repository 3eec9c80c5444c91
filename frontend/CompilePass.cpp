#include "frontend/CompilePass.h"

#include <algorithm>
#include <cstring>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompileHooks.h"
#include "compiler/CompilerState.h"
#include "compiler/FunctionStatements.h"
#include "core/CompileSummary.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/IntegralRecords.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/CompiledModelSerial.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/Comments.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompiledModelMemory.h"
#include "frontend/Definitions.h"
#include "frontend/DiagramInputs.h"
#include "frontend/Directives.h"
#include "frontend/FrontEndHost.h"
#include "frontend/IncludedFiles.h"
#include "frontend/SolveStep.h"
#include "frontend/TableDirectives.h"
#include "frontend/TextPass.h"
#include "solver/EvalFunctions.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"

std::string EquationsText;
Integer EquationsTextLen = 0;
Integer StreamPosition = 1;
std::string StatementRemainder;
Integer RemainderStart = 0;
Integer RemainderStop = 0;
Integer ContinuationCount = 0;
Boolean FromPendingQueue = false;
Boolean FromVarInfoList = false;
Boolean PendingReleased = false;
Boolean ReadingIncludedFile = false;
std::vector<IncludeEntry> IncludeList;
char SourceDecimalSeparator = '.';
Boolean KeepValuesOnCompile = false;
std::vector<MacroSetVariable> MacroSetVariables;
std::vector<Integer> TableGivenMacroVariables;

Boolean MacroSetVariablesApply() { return QuietMode || MacroOrRequestRunning(); }
std::vector<Integer> LineStarts;
Integer LastGoodStatementStart = 0;
Boolean ValuesComputed = false;
Boolean DebugMismatchShown = false;
Boolean CompileSummarySuppressed = false;

std::vector<std::string> SaveLookupList;
std::vector<Integer> SaveLookupObjects;
std::vector<Integer> SaveLookupLines;
std::vector<std::string> CopyToLookupList;
std::vector<Integer> CopyToLookupLines;
std::vector<std::string> ExportList;
std::vector<Integer> ExportLines;
std::vector<std::string> DefinitionOrder;
std::vector<BookMarkRec> BookMarkList;
Boolean ShowWindowFlags[MaxWindowNo] = {};
Boolean HideWindowFlags[MaxWindowNo] = {};
std::string ShowWindowNames[MaxWindowNo];
std::string HideWindowNames[MaxWindowNo];

namespace {

// ---- where the stream is -------------------------------------------------------------------

// The 0-based line of a position of EquationsText, counted from the position
// asked last: a pass asks in text order, so the whole text is walked once.
Integer CountedPosition = 1;
Integer CountedLine = 0;

void ResetLineCounter() {
  CountedPosition = 1;
  CountedLine = 0;
}

// The line ends in [from, to), found by the library's search: the text is
// long and its lines are not.
Integer CountLineEnds(const char* from, const char* to) {
  Integer n = 0;
  while (from < to) {
    const void* found = std::memchr(from, '\r', static_cast<std::size_t>(to - from));
    if (found == nullptr) break;
    ++n;
    from = static_cast<const char*>(found) + 1;
  }
  return n;
}

Integer LineOfPosition(Integer position) {
  const Integer size = static_cast<Integer>(EquationsText.size());
  if (position < 1) position = 1;
  if (position > size + 1) position = size + 1;
  const char* text = EquationsText.data();
  if (position >= CountedPosition)
    CountedLine += CountLineEnds(text + CountedPosition - 1, text + position - 1);
  else
    CountedLine -= CountLineEnds(text + position - 1, text + CountedPosition - 1);
  CountedPosition = position;
  return CountedLine;
}

// The position after a statement's line; the lines before it without an
// entry (blank lines, lines inside a comment) take the same value. Entries
// once filled are above 0, so each one is walked over at most once.
void SetLineStart(Integer line, Integer value, bool fillEarlier) {
  if (line < 0 || line >= static_cast<Integer>(LineStarts.size())) return;
  LineStarts[line] = value;
  if (!fillEarlier) return;
  for (Integer k = line - 1; k >= 0 && LineStarts[k] <= 0; --k) LineStarts[k] = value;
}

// Variable-information equations delivered so far, per block: every block's
// list joins the stream once per pass.
std::vector<std::pair<const BlockRec*, Integer>> VarInfoDelivered;

Integer& DeliveredCount(const BlockRec* block) {
  for (auto& entry : VarInfoDelivered)
    if (entry.first == block) return entry.second;
  VarInfoDelivered.emplace_back(block, 0);
  return VarInfoDelivered.back().second;
}

// The main block still has variable-information equations to deliver.
bool MainVarInfoPending() {
  if (!MainBlock) return false;
  return DeliveredCount(MainBlock) < static_cast<Integer>(MainBlock->VarInfoEqnList.size());
}

// A pass run inside another one (an equation library named by $INCLUDE is
// compiled by a pass of its own) leaves the outer stream's bookkeeping as it
// found it.
Integer PassDepth = 0;
struct StreamBookkeeping {
  std::vector<std::pair<const BlockRec*, Integer>> Delivered;
  Integer Position = 1, Line = 0;
};

StreamBookkeeping TakeBookkeeping() { return {VarInfoDelivered, CountedPosition, CountedLine}; }

void PutBookkeeping(const StreamBookkeeping& held) {
  VarInfoDelivered = held.Delivered;
  CountedPosition = held.Position;
  CountedLine = held.Line;
}

// Tested in place: every statement of the text passes here.
bool IsIncludeStatement(const std::string& statement) {
  constexpr std::string_view word = "$INCLUDE";
  std::size_t i = 0;
  while (i < statement.size() && static_cast<unsigned char>(statement[i]) <= ' ') ++i;
  if (statement.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (AsciiUpperChar(statement[i + k]) != word[k]) return false;
  return true;
}

// The next line of the text itself (continuation lines): "" at the end.
std::string NextTextLine() {
  if (StreamPosition >= EquationsTextLen) return std::string();
  Integer end = FindLineEnd(EquationsText, StreamPosition);
  return EquationsText.substr(static_cast<std::size_t>(StreamPosition - 1),
                              static_cast<std::size_t>(end - StreamPosition));
}

// The rest of a line after a statement separator goes round again with the
// positions the dispatcher kept for it; the dispatcher consumes it.
void TakeRemainder(std::string& statement) {
  statement = StatementRemainder;
  StatementStart = RemainderStart;
  StatementStop = RemainderStop;
}


// The per-pass reset of one block (the start of a pass).
void ResetBlockForPass(BlockRec& block) {
  block.CallNo = 0;
  block.Occurence = 0;
  block.NCalls = 0;
  block.AccumulatedTime = 0;
  block.AutoUpdateGuesses = false;
  block.CallStatementList.clear();
  block.CommonVarList.clear();
  if (LibraryLoading || block.isExternal || RecompilingDoLast) return;

  if (CompilePassNo == 1) {
    block.inEqnWindow = false;
    block.inUse = false;
  }
  block.NVarRefNo = 0;
  block.NAlphaVar = 0;
  block.NEqns = 0;
  for (Integer k = 1; k <= block.NVars; ++k) {
    VariableHndl v = BlockVariableAt(block, k);
    if (!v) continue;
    v->InUse = 0;
    if (v->AutoSetUnits) {
      v->Units = "";
      v->AutoSetUnits = false;
    }
  }
  if (&block == BlockList.front() && !KeepValuesOnCompile) {
    for (Integer k = 1; k <= block.NVars; ++k) {
      VariableHndl v = BlockVariableAt(block, k);
      if (!v || v->Value == NotComputedValue) continue;
      v->HoldValue = IsValidExtended(v->Value) ? v->Value : v->Guess;
      v->Value = NotComputedValue;
    }
  }
  if (&block == MainBlock && MacroSetVariablesApply()) {
    for (const MacroSetVariable& set : MacroSetVariables) {
      VariableHndl v = BlockVariableAt(block, set.VarNo);
      if (!v) continue;
      // The table's runs give it: known now, it would be folded into the
      // equations as though every run had the macro's number.
      if (CompilingForTable && std::find(TableGivenMacroVariables.begin(), TableGivenMacroVariables.end(),
                                         set.VarNo) != TableGivenMacroVariables.end())
        continue;
      v->InUse = 0;
      v->Value = v->HoldValue;
      MarkVariableInUse(set.VarNo, "");
      RemoveVarRef(set.VarNo);
      v->InUse = InUseSetOutside;
    }
  }
}

void ResetFunctionsForPass() {
  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    FunctionRecHndl f = FunctionTable[slot];
    if (!f) continue;
    if (CompilePassNo == 1 && !RecompilingDoLast) f->NameAssigned = false;
    f->Called = false;
    f->CallCount = 0;
    f->CallCounter = 0;
    f->MaxCalls = INT32_MAX;
    f->HeaderPos = -1;
    f->CallTexts.clear();
  }
}

// Statements of the $DOLAST section (collected by the first passes), each
// with the pieces after its statement separators.
void CompileDoLastStatements() {
  CurrentBlock = MainBlock;
  const std::vector<std::string> items = *DoLastStatements;
  for (const std::string& item : items) {
    if (ErrorNo > 0 || AbortFlag) break;
    TextPass(item);
    while (!StatementRemainder.empty() && ErrorNo <= 0 && !AbortFlag) {
      std::string piece;
      TakeRemainder(piece);
      TextPass(piece);
    }
  }
  StatementRemainder.clear();
}

// Reads the Equations text into EquationsText and prepares the editor.
void ReadEquationsText(TEquationEditorText* editor, bool& locked) {
  LoadEquationsText();
  if (editor && !LibraryLoading) {
    editor->LockRedraw();
    locked = true;
  }
  StatementRemainder.clear();
  RemainderStart = RemainderStop = 0;
  if (editor) {
    editor->SetHiddenForCompile(true);
    editor->SetNormalFont();
  }
  VarInfoDelivered.clear();
  ResetLineCounter();
  const Integer lines = CountLineEnds(EquationsText.data(), EquationsText.data() + EquationsText.size());
  LineStarts.assign(static_cast<std::size_t>(lines) + 1, 0);
}

// The statement loop over the text, then the flush of what is still queued.
// lastTextStop receives the end of the last statement read from the text.
void RunStatementStream(Integer& lastTextStop) {
  while (ErrorNo <= 0) {
    if (StreamPosition >= EquationsTextLen && StatementRemainder.empty()) break;
    if (AbortFlag) return;

    std::string statement;
    if (!StatementRemainder.empty()) {
      TakeRemainder(statement);
    } else {
      statement = NextStatement(FromPendingQueue);
      if (ErrorNo > 0) {
        CompileEnv().ReportError(ErrorNo, StatementStart, StatementStop, CurrentLineNo);
        return;
      }
      if (FromVarInfoList) {
        // Not a piece of the text: no place to select in the editor.
        if (statement.empty()) continue;
        StatementStart = StatementStop = 0;
      }
      if (statement.empty() && !FromPendingQueue) {
        ++StreamPosition;
        continue;
      }
      if (!FromPendingQueue && !FromVarInfoList) {
        StatementStart = StreamPosition;
        CurrentLineNo = LineOfPosition(StreamPosition);
        StreamPosition += static_cast<Integer>(statement.size()) + 1;
        SetLineStart(CurrentLineNo, StreamPosition, true);

        // Continuation lines join the statement; only lines of the text are
        // taken, so queued inputs are never swallowed by a join.
        ContinuationCount = 0;
        while (!statement.empty() && statement.back() == '&') {
          ++ContinuationCount;
          statement.pop_back();
          ++CurrentLineNo;
          if (StreamPosition >= EquationsTextLen) break;
          std::string next = NextTextLine();
          StreamPosition += static_cast<Integer>(next.size()) + 1;
          SetLineStart(CurrentLineNo, StreamPosition, false);
          statement += next;
        }
        StatementStop = StatementStart + static_cast<Integer>(statement.size());
        lastTextStop = StatementStop;
      }
    }

    if (CommentDepth > 0) {
      TextPass(statement);
    } else if (!FromPendingQueue && IsIncludeStatement(statement)) {
      StatementRemainder.clear();
      IncludeStep(statement);
    } else {
      TextPass(statement);
    }
  }
  if (AbortFlag) return;

  // Queued Diagram inputs not released by a $IF, the main block's
  // variable-information equations and a last remainder.
  while (ErrorNo <= 0 && !AbortFlag &&
         (!PendingStatements.empty() || !StatementRemainder.empty() || MainVarInfoPending())) {
    std::string statement;
    if (!StatementRemainder.empty()) {
      TakeRemainder(statement);
    } else {
      if (CurrentFunctionNo == 0 && CurrentModuleNo == 0) PendingReleased = true;
      statement = NextStatement(FromPendingQueue);
      // Nothing can be delivered (an open definition holds the queue back).
      if (!FromPendingQueue && !FromVarInfoList) break;
      if (statement.empty() && !FromPendingQueue) continue;
      if (FromVarInfoList) StatementStart = StatementStop = 0;
    }
    TextPass(statement);
  }
}


// After a pass without error over a block with variables: the display order
// of its variables, the Integral table, then the compile summary of a
// compile-only command or the solve step.
void SolveCompiledBlock();

void FinishCompiledBlock(Boolean summaryRequested, Boolean prepareIntegralTable) {
  TFrontEndHost& host = FrontEndHost();
  SortBlockVariables(1, CurrentBlock->NAlphaVar);
  if (prepareIntegralTable && !(RecompilingDoLast && host.IntegralTableWindowExists())) {
    SetupIntegralTable();
    if (ErrorNo > 0) {
      StatementStart = StatementStop = 0;
      ReportCompileError();
      ModelSolved = false;
      return;
    }
  }
  if (CompileOnly) {
    if (!summaryRequested) return;
    GroupIntegrals(CurrentBlock->NEqnIntegralVars);
    if (ErrorNo > 0) {
      // Too many integration variables: say so rather than show a summary.
      StatementStart = StatementStop = 0;
      ReportCompileError();
      return;
    }
    std::string summary;
    CompileSummaryText(*CurrentBlock, static_cast<Integer>(host.ParametricColumnVarNos().size()),
                       summary);
    if (QuietMode) {
      ErrorText = summary;
      SetError(100);
    } else if (!CompileSummarySuppressed) {
      ShowAlert(summary, 1, true);
    }
    return;
  }
  if (LibraryLoading || ErrorNo > 0 || (CompilePassNo <= 1 && SecondPassRequested)) return;
  KeepCompiledModel(summaryRequested, prepareIntegralTable);
  SolveCompiledBlock();
}

// The solve that ends a pass, of the records it compiled or of those a
// compile of the same text left.
void SolveCompiledBlock() {
  TFrontEndHost& host = FrontEndHost();
  if (DiagramAnimation) {
    Integer counter = 0;
    do {
      ++counter;
      host.ShowAnimationCounter(counter);
      ClearRandomValueList();
      SolveAndPostProcess();
    } while (ErrorNo <= 0 && host.AnimationLoopDown());
    DiagramAnimation = false;
    CalculationInProgress = false;
    DiagramAnimating = false;
    host.StopAnimation();
  } else {
    SolveAndPostProcess();
    CalculationInProgress = false;
  }
}

}  // namespace

void LoadEquationsText() {
  TEquationEditorText* editor = EquationEditor();
  EquationsText = editor ? editor->Text() : std::string();
  std::replace(EquationsText.begin(), EquationsText.end(), '\x0B', '\r');
  EquationsText += '\r';
  EquationsTextLen = static_cast<Integer>(EquationsText.size());
}

Integer FindLineEnd(const std::string& text, Integer start) {
  if (start < 1) start = 1;
  if (static_cast<std::size_t>(start) > text.size()) return static_cast<Integer>(text.size()) + 1;
  std::size_t cr = text.find('\r', static_cast<std::size_t>(start - 1));
  if (cr == std::string::npos) return static_cast<Integer>(text.size()) + 1;
  return static_cast<Integer>(cr) + 1;
}

std::string NextStatement(Boolean& fromQueue) {
  for (;;) {
    fromQueue = false;
    FromVarInfoList = false;
    BlockRec* block = CurrentBlock;
    const bool listOpen = block && (block != MainBlock || PendingReleased);

    if (!PendingStatements.empty() && PendingReleased && CurrentModuleNo == 0) {
      PendingStatementRec item = std::move(PendingStatements.front());
      PendingStatements.pop_front();
      fromQueue = true;
      if (MainBlock && item.ControlVarNo >= 1 && item.ControlVarNo <= MainBlock->NVars) {
        VariableHndl control = BlockVariableAt(*MainBlock, item.ControlVarNo);
        if (control && control->Value > 0.9L) continue;
      }
      return item.Text;
    }

    if (listOpen) {
      Integer& delivered = DeliveredCount(block);
      if (delivered < static_cast<Integer>(block->VarInfoEqnList.size())) {
        FromVarInfoList = true;
        return block->VarInfoEqnList[static_cast<std::size_t>(delivered++)];
      }
    }

    if (StreamPosition >= EquationsTextLen) return std::string();

    if (!PendingReleased && CurrentFunctionNo == 0 && CurrentModuleNo == 0 &&
        !PendingStatements.empty()) {
      std::string ahead = AsciiUpperText(
          std::string_view(EquationsText).substr(static_cast<std::size_t>(StreamPosition - 1), 20));
      if (ahead.find("$IF") != std::string::npos) {
        PendingReleased = true;
        continue;
      }
    }
    return NextTextLine();
  }
}

void PruneVarInfoEquations(BlockRec& block) {
  CurrentBlockScope scope(&block);
  // Found or added without a case rewrite in the editor and without renaming
  // the variable to the list's upper-case spelling.
  auto findOrAdd = [](const std::string& name) -> Integer {
    if (name.empty()) return 0;
    Integer varNo = FindVariable(name);
    if (varNo <= 0) {
      Integer before = CurrentBlock->NVars;
      AddVariable(name);
      if (CurrentBlock->NVars <= before) return 0;
      varNo = CurrentBlock->NVars;
    }
    MarkVariableInUse(varNo, "");
    return varNo;
  };
  for (std::string& item : block.VarInfoEqnList) {
    std::size_t equal = item.find('=');
    if (equal == std::string::npos || equal == 0) continue;
    std::string name = TrimText(item.substr(0, equal));
    if (name.size() > 30) name.resize(30);
    bool keep = false;
    Integer leftNo = findOrAdd(name);
    std::size_t underscore = name.find('_');
    if (leftNo > 0 && name.size() >= 2 && name[1] >= '1' && name[1] <= '3' &&
        underscore != std::string::npos) {
      Integer targetNo = findOrAdd(name.substr(underscore + 1));
      if (VariableHndl target = BlockVariableAt(block, targetNo)) {
        SmallInt link = name[1] == '1' ? target->GuessVarNo
                        : name[1] == '2' ? target->LowerVarNo
                                         : target->UpperVarNo;
        keep = link == leftNo;
      }
    }
    if (!keep) item.clear();
  }
  std::erase_if(block.VarInfoEqnList, [](const std::string& item) { return item.empty(); });
}

void SolveKeptModel(Boolean PrepareIntegralTable) {
  TFrontEndHost& host = FrontEndHost();
  // What a pass over the same text sets before its solve.
  SetSingleEquationSolver(SolveOneEquation);
  CompileStartTick = GetTickCount();
  if (!RecompileTiming) CalcStartTick = CompileStartTick;
  CompileEndTick = CompileStartTick;
  AbortFlag = false;
  ErrorNo = 0;
  ValuesComputed = false;
  SingleSolveCounter = 0;
  CurrentEqnHndl = nullptr;
  CurrentBlock = MainBlock;
  CompilePassNo = 1;
  ModelSolved = true;
  if (PrepareIntegralTable && !(RecompilingDoLast && host.IntegralTableWindowExists())) SetupIntegralTable();
  if (ErrorNo > 0) {
    StatementStart = StatementStop = 0;
    ReportCompileError();
    ModelSolved = false;
  } else {
    SolveCompiledBlock();
  }
  if (ErrorNo > 0) {
    ModelSolved = false;
    CompiledModelCurrent = false;
  } else {
    host.SetSolutionCaption("Solution");
    CompiledModelCurrent = true;
  }
  Ui().SetScreenCursor(ScreenCursor::Default);
}

void CompilePass(Boolean CompileSummaryRequested, Boolean PrepareIntegralTable) {
  TEquationEditorText* editor = EquationEditor();
  TFrontEndHost& host = FrontEndHost();
  // The records are compiled anew: none kept before is theirs.
  ForgetCompiledModel();
  ++PassDepth;
  ++CompiledModelSerial;
  const StreamBookkeeping outerStream = TakeBookkeeping();
  // Single-unknown equations of subprograms and modules are solved as they
  // compile; the compiler cannot reach the solver itself.
  SetSingleEquationSolver(SolveOneEquation);

  DetachedExpression = false;
  CheckNewEquationUnits = true;
  const Integer lookupTab = host.LookupSelectedTab();
  MacroExprTail = nullptr;
  for (Integer slot = 0; slot < MaxWindowNo; ++slot) {
    ShowWindowFlags[slot] = false;
    if (slot == 0) continue;
    HideWindowFlags[slot] = false;
    ShowWindowNames[slot].clear();
    HideWindowNames[slot].clear();
  }

  CompileStartTick = GetTickCount();
  // Blocks solved while the model is compiled (a subprogram called by an
  // equation solved at once) are timed from here, like the solve that
  // follows; a recompile after the solve keeps the solve's clock.
  if (!RecompileTiming) CalcStartTick = CompileStartTick;
  RepeatStack.clear();

  if (CompilePassNo == 1)
    for (BlockRec* block : BlockList) {
      if (!block) continue;
      block->IntegralTableS.clear();
      PruneVarInfoEquations(*block);
    }

  SaveLookupList.clear();
  SaveLookupObjects.clear();
  SaveLookupLines.clear();
  MaxCallsUsed = false;
  // A reference state lasts while its $REFERENCE stays in the model.
  ReferenceStateList.clear();
  for (SubstanceRec& substance : SubstanceTable) substance.ReferenceState = 0;
  CurrentBlock = MainBlock;
  DebugMismatchShown = false;
  if (MainBlock) {
    MainBlock->NEqnIntegralVars = 0;
    MainBlock->LastEqnHndl = nullptr;
  }

  if (!LibraryLoading) {
    ReadingIncludedFile = false;
    IncludeList.clear();
    BookMarkList.clear();
    DefinitionOrder.clear();
    ExportList.clear();
    ExportLines.clear();
    CopyToLookupList.clear();
    CopyToLookupLines.clear();
  }

  Ui().SetScreenCursor(ScreenCursor::Hourglass);
  SaveCommentOffsets();
  DisposeCommentList();
  RepeatCount = 0;
  GeneratedLabelFlag = false;
  OpenDuplicate = nullptr;
  CurrentDuplicate = nullptr;

  if (LibraryLoading || host.ProgressWindowExists() || QuietMode || DiagramUpdateRunning)
    Compiling.Hide();
  else
    Compiling.Show();

  AbortFlag = false;
  CommentDepth = 0;
  CommentState = 0;
  PrepareReuseList();
  ValuesComputed = false;
  CurrentFunctionNo = 0;
  CurrentModuleNo = 0;
  MainHasEquations = false;
  PendingTest = nullptr;
  PendingTestHasElse = false;
  IfStack.clear();
  IfCount = 0;
  PendingReleased = false;
  DisposeInlineChunks();
  if (CurrentBlock) CurrentBlock->FirstBlock = 0;

  for (BlockRec* block : BlockList) {
    if (!block) continue;
    CurrentBlock = block;
    ResetBlockForPass(*block);
  }

  SingleSolveCounter = 0;
  CurrentBlock = MainBlock;
  if (MainBlock) {
    MainBlock->inUse = true;
    MainBlock->inEqnWindow = true;
  }

  ResetFunctionsForPass();

  CurrentEqnHndl = nullptr;
  const TEquationEditorText::ViewState view =
      editor ? editor->SaveViewState() : TEquationEditorText::ViewState{};

  const Integer previousError = ErrorNo;
  ErrorNo = 0;
  StatementStart = 0;
  StatementStop = 0;
  CurrentLineNo = 0;
  StreamPosition = 1;
  StatementRemainder.clear();
  RemainderStart = RemainderStop = 0;
  ContinuationCount = 0;
  FromPendingQueue = false;
  FromVarInfoList = false;

  // ---- the statements ----
  bool locked = false;
  bool textRead = false;
  Integer lastTextStop = 0;
  if (RecompilingDoLast && DoLastStatements) {
    if (previousError > 0)
      ErrorNo = previousError;
    else
      CompileDoLastStatements();
  } else {
    if (!LibraryLoading) {
      CurrentLineNo = -99;
      CollectDiagramInputs();
      CurrentLineNo = 0;
      if (ErrorNo > 0) {
        if (CompileOnly && !CompileSummaryRequested)
          ErrorNo = 0;
        else
          ShowAlert(GetMessageText(ErrorNo), 1, true);
        ModelSolved = false;
        AbortFlag = true;
      }
    }
    ReadEquationsText(editor, locked);
    textRead = true;
    RunStatementStream(lastTextStop);
    // A queued input has shown its own error: what the pass or the solve
    // reports from now on is no Diagram input's.
    FromPendingQueue = false;
  }

  // ---- the end ----
  if (lookupTab > 0 && host.LookupSelectedTab() != lookupTab) host.SelectLookupTab(lookupTab);
  CompileEndTick = GetTickCount();

  if (!ConditionalStack.empty() && ErrorNo == 0) {
    std::string open = ConditionalStack.back().Text;
    if (open.size() > 120) open.resize(120);
    SetError(683, {open});
    ErrorHelpContext = 432;
    ReportCompileError();
  } else if (InDoLastSection && ErrorNo <= 0) {
    SetError(701);
    ErrorHelpContext = 464;
    ReportCompileError();
  }

  // The editor comes back and the pass's lists are released after an error
  // of the end checks too.
  if (textRead && !LineStarts.empty()) LineStarts.back() = lastTextStop + 1;
  if (Compiling.ShowIt) {
    CurrentBlockScope scope;
    Compiling.Hide();
  }
  if (editor && !LibraryLoading) {
    if (locked) editor->UnlockRedraw();
    editor->SetHiddenForCompile(false);
    editor->UpdateEditor2();
  }
  if (!LibraryLoading && TableRunNo == 0) Ui().SetScreenCursor(ScreenCursor::Hourglass);

  if (ErrorNo <= 0 && !AbortFlag && OpenDuplicate) {
    SetError(222);
    ErrorHelpContext = 102;
    StatementStart = LastGoodStatementStart;
    ReportCompileError();
  }
  if (ErrorNo <= 0 && !AbortFlag && !LibraryLoading && editor)
    editor->RestoreViewState(view, host.EquationsWindowActive());
  if (ErrorNo <= 0) DisposeReuseList();

  for (Integer slot = 1; slot <= MaxFunctions; ++slot) {
    FunctionRecHndl f = FunctionTable[slot];
    if (!f) continue;
    for (Integer k = 1; k <= MaxParLists; ++k) DisposeParList(f->ParLists[k]);
  }

  if (!CompileOnly && CurrentBlock)
    for (EquationRecHndl e = CurrentBlock->FirstEqnHndl; e; e = e->NextEqn)
      if (!e->Skip) e->Res = NotSetValue;

  FreeDuplicateNest();
  // Every entry has been rebuilt against the changed constants.
  if (ErrorNo <= 0 && !AbortFlag) ConstantsChanged = false;

  if (ErrorNo <= 0 && !AbortFlag) {
    if (CompilePassNo == 1 && SecondPassRequested) {
      // the driver runs the second pass
    } else if (CommentDepth > 0) {
      SetError(17);
      StatementStart = CommentStart;
      StatementStop = EquationsTextLen;
      ReportCompileError();
    } else {
      if (!CompileOnly) ModelSolved = true;
      if (CurrentBlock && CurrentBlock->NVars >= 1)
        FinishCompiledBlock(CompileSummaryRequested, PrepareIntegralTable);
    }
  }

  if (ErrorNo > 0) {
    ModelSolved = false;
    CompiledModelCurrent = false;
  } else if (AbortFlag) {
    // The stream was cut short: the records do not hold the whole text.
    CompiledModelCurrent = false;
  } else {
    host.SetSolutionCaption("Solution");
    CompiledModelCurrent = true;
  }
  Ui().SetScreenCursor(ScreenCursor::Default);
  if (--PassDepth > 0) PutBookkeeping(outerStream);
}

namespace {
// The directive lists and the integration groups of the old model, emptied as
// a compile empties them.
void ForgetDocumentDirectives() {
  SaveLookupList.clear();
  SaveLookupObjects.clear();
  SaveLookupLines.clear();
  if (MainBlock) MainBlock->NEqnIntegralVars = 0;
  if (!LibraryLoading) {
    IncludeList.clear();
    BookMarkList.clear();
    DefinitionOrder.clear();
    ExportList.clear();
    ExportLines.clear();
    CopyToLookupList.clear();
    CopyToLookupLines.clear();
  }
}
[[maybe_unused]] const bool DirectivesResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::FrontEnd, ForgetDocumentDirectives), true);
}  // namespace
