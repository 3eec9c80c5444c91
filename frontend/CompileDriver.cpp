/*
 * Decides how many passes a command needs and carries state from one to the next. CompileModel
 * resets the shared compile state, then either solves the records kept from the last compile or
 * runs CompilePass once or twice, and after a solution may hand over to RecompileMainBlock. The
 * passes answer through globals: SecondPassRequested, DoLastPresent, ErrorNo and ModelSolved steer
 * the next step, so they are reset before the first pass. An abort travels the same way, through
 * AbortFlag, which TCompiling::Update turns into an error.
 */
#include "frontend/CompileDriver.h"
#include "frontend/MinMaxServices.h"

#include <algorithm>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PrintFiles.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "core/ServiceState.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "frontend/CompilePass.h"
#include "frontend/CompiledModelMemory.h"
#include "frontend/FrontEndHost.h"
#include "platform/Process.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/EvalFunctions.h"
#include "solver/Evaluator.h"
#include "solver/SolveDriver.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"

Boolean DoLastPresent = false;
Boolean InDoLastSection = false;
std::optional<std::vector<std::string>> DoLastStatements;
Boolean RecompilingDoLast = false;
Boolean ConditionalActive = true;
std::vector<ConditionalEntry> ConditionalStack;
Integer InactiveIfDepth = 0;
std::vector<std::string> SkippedStatements;
Integer ArrayRowCount = 0;
Integer ArrayColumnCount = 0;
Boolean ReuseOffNextCompile = false;
Boolean IntegralTableMade = false;
DuplicateNestRec* OpenDuplicate = nullptr;
DuplicateNestRec* CurrentDuplicate = nullptr;
Boolean InnerLoopClosed = false;
Integer DegreesOfFreedom = 0;
Boolean RecompileTiming = false;

TCompiling Compiling;

namespace {


}  // namespace

// ---- TCompiling ----------------------------------------------------------------------------

void TCompiling::Show() {
  // Without a usable window there is nothing to show and nothing to poll.
  if (HideWindows || !FrontEndHost().CompileWindowUsable()) return;
  ShowIt = true;
  FrontEndHost().ShowCompileWindow();
  Update(0);
}

void TCompiling::Hide() {
  // CompilePass also calls Hide when it never showed the window (quiet mode, library loading), so
  // the host is only told to hide what Show opened.
  if (ShowIt) FrontEndHost().HideCompileWindow();
  ShowIt = false;
}

void TCompiling::Update(Integer L) {
  if (HideWindows) return;
  TFrontEndHost& host = FrontEndHost();
  if (!host.CompileWindowUsable()) return;
  LastAbortPollTick = GetTickCount();
  host.SetCompileWindowLine(L);
  CompileWindowInput input = host.TakeCompileWindowInput();
  // Input counts only while no error is pending, so a key pressed after a failure does not set
  // AbortFlag.
  if (ErrorNo == 0 &&
      (input == CompileWindowInput::ClickOnAbort || input == CompileWindowInput::OtherKey))
    AbortFlag = true;
  // Tested apart from the input above, because OKBtnClick may have set the flag since the last
  // call.
  if (AbortFlag) {
    SetError(58);
    if (CurrentBlock) CurrentBlock->LastEqnHndl = nullptr;
  }
}

void TCompiling::OKBtnClick() { AbortFlag = true; }

// ---- the driver ------------------------------------------------------------------------------

void CompileModel(Boolean CompileSummaryRequested, Boolean PrepareIntegralTable) {
  // What the functions print in the compile and its solve is written whole
  // at its end.
  const TPrintFilesHold printed;
  FrontEndHost().CloseFormattedEquations();
  PrepareHeapForWork();

  ArrayDimensionsUsed = false;
  ClearWarnings();
  TraceHistoryLimit = 1000;
  if (CompilePassNo != 2) TracedCount = 0;
  ClearRandomValueList();
  LookupAskBeforeGrowing = true;
  LookupGrowthDeclined = false;

  RecompilingDoLast = false;
  DoLastPresent = false;
  InDoLastSection = false;
  DoLastStatements.reset();
  MinMaxRefused = false;
  IntegralTableMade = false;
  TableRunDependent = false;
  SecondPassRequested = false;
  // A solution of an earlier compile must not stop this one from taking its
  // second pass.
  ModelSolved = false;
  // Which Lookup tables the new solution reads is learnt as it is solved.
  ForgetLookupTableReads();
  ConditionalActive = true;
  ConditionalStack.clear();
  SkippedStatements.clear();
  InactiveIfDepth = 0;
  OpenDuplicate = nullptr;
  InnerLoopClosed = false;

  // Text, settings and variable information as the last compile found
  // them: its records serve again.
  if (RestoreCompiledModel(CompileSummaryRequested, PrepareIntegralTable)) {
    SolveKeptModel(PrepareIntegralTable);
    // A request made by a directive takes effect one compile later and lasts for one compile; this
    // early return has to hand it over just as the normal end does.
    ReuseOff = ReuseOffNextCompile;
    ReuseOffNextCompile = false;
    return;
  }

  CompilePassNo = 1;
  CompilePass(CompileSummaryRequested, PrepareIntegralTable);

  // Must come before the test for a second pass, since the census is itself one of the things that
  // set SecondPassRequested.
  if (ArrayDimensionsUsed) ArrayDimensionCensus();

  // A reported error (an abort, a declined include, an unclosed $IF ...) ends
  // the compile: a second pass would only show it again. Errors that pass 1
  // deferred left ErrorNo at 0.
  if (SecondPassRequested && !ModelSolved && ErrorNo <= 0) {
    ErrorNo = 0;
    if (MainBlock) {
      for (Integer k = 1; k <= MainBlock->NVars; ++k) {
        VariableHndl v = BlockVariableAt(MainBlock, k);
        if (!v) continue;
        // The reset at the start of the next pass zeroes InUse, so what pass 1 found is saved in
        // Extra first.
        v->Extra = v->InUse;
        if (v->InUse < 0) v->HoldValue = v->Value;
      }
    }
    // SecondPassRequested stays set during this pass. The pass number 2 is what lets CompilePass
    // go on to the solve, and it also keeps the block and function marks that a first pass would
    // clear.
    CompilePassNo = 2;
    ClearCompiledModel(2);
    CompilePass(CompileSummaryRequested, PrepareIntegralTable);
  }

  if (DoLastPresent && ModelSolved && ErrorNo == 0 && !CompileOnly && TableRunNo == 0)
    RecompileMainBlock();

  // Done after the last pass, so a request raised during this compile does not change ReuseOff
  // halfway through it.
  ReuseOff = ReuseOffNextCompile;
  ReuseOffNextCompile = false;
}

Boolean RefuseModelWithoutEquations() {
  if (ErrorNo > 0 || AbortFlag) return false;
  // A missing main block falls through and is refused like an empty one.
  if (MainBlock && CountModelEquations(*MainBlock) > 0) return false;
  ModelSolved = false;
  ErrorText = "The model has no equations: there is nothing to solve.  Type its equations in the Equations window, "
              "or open its document, first.";
  SetError(ExplainedError);
  return true;
}

// Each element name is split at its first index: the index gives the row, and the name with that
// index replaced by "i" gives the column. With a comma as ListSeparator, A[1,1], A[1,2] and A[3,2]
// give the patterns A[i,1] and A[i,2], so 2 columns, and 3 - 1 + 1 = 3 rows. Rows are a span, so
// the unused row 2 is counted too.
void ArrayDimensionCensus() {
  if (!MainBlock) return;
  std::vector<std::string> patterns;
  Integer highest = -32766, lowest = 32766;
  // AlphaVar is read from index 1, so its last usable index is size() - 1; an empty vector gives
  // -1 and the loop does not run.
  const Integer alphaCount =
      std::min<Integer>(MainBlock->NAlphaVar, static_cast<Integer>(MainBlock->AlphaVar.size()) - 1);
  for (Integer k = 1; k <= alphaCount; ++k) {
    VariableHndl v = BlockVariableAt(MainBlock, MainBlock->AlphaVar[k]);
    if (!v) continue;
    std::string name(v->Name.view());
    if (name.empty() || name[0] == '@' || v->Extras().Show <= 0) continue;
    std::size_t open = name.find('[');
    if (open == std::string::npos) continue;
    std::size_t close = name.find(']');
    std::size_t separator = name.find(ListSeparator);
    const bool separatorFirst =
        separator != std::string::npos && (close == std::string::npos || separator < close);
    std::size_t end = separatorFirst ? separator : close;
    // With no closing mark after the bracket, the index runs to the end of the name: "A[3" gives
    // row 3 and the pattern "A[i".
    if (end == std::string::npos || end < open) end = name.size();
    Integer row = v->ArrayNo;
    // The index text is parsed only when the variable carries no stored array number.
    if (row == NoArrayNo) row = ShortStrToInt(TrimText(name.substr(open + 1, end - open - 1)));
    MainBlock->N = row;
    highest = std::max(highest, row);
    lowest = std::min(lowest, row);
    std::string pattern = name.substr(0, open + 1) + "i" + name.substr(end);
    if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
      patterns.push_back(pattern);
  }
  // Without any element the table has no rows (not a negative count).
  ArrayRowCount = patterns.empty() ? 0 : highest - lowest + 1;
  ArrayColumnCount = static_cast<Integer>(patterns.size());
  FrontEndHost().SetArraysTableSize(ArrayRowCount, ArrayColumnCount);
  SecondPassRequested = true;
}

void CompileIfChanged(Boolean SolveAfter) {
  // Drops any error still pending from an earlier command; CompileOnly below is left set on
  // return.
  ErrorNo = 0;
  CompileOnly = true;
  if (!CompiledModelCurrent || DoLastPresent) {
    Boolean heldDoLast = DoLastPresent;
    DoLastPresent = false;
    CompileModel(false, false);
    DoLastPresent = heldDoLast;
  } else {
    // The records already match the text, so both the marking of the Parametric columns and the
    // single-equation pass are skipped.
    SolveAfter = false;
  }
  ModelSolved = false;
  CurrentBlock = MainBlock;

  if (SolveAfter)
    for (Integer varNo : FrontEndHost().ParametricColumnVarNos()) MarkVariableInUse(varNo, "");

  if (ErrorNo <= 0 && SolveAfter) {
    Ui().SetScreenCursor(ScreenCursor::Hourglass);
    if (!CompiledModelCurrent) SolveEquationsPass(true);
    // Has to read ErrorNo before the next line clears it.
    CompiledModelCurrent = ErrorNo <= 0;
    ErrorNo = 0;
  }
  Ui().SetScreenCursor(ScreenCursor::Default);
}

void SolveRemainingUnknowns() {
  BlockRec* main = MainBlock;
  if (!main || main->NVarRefNo < 1 || ErrorNo > 0 || AbortFlag) return;
  CurrentBlockScope scope(main);
  TableRunNo = 0;
  ApplyAllVariableBounds();
  if (ErrorNo <= 0) BlockEquations(nullptr);
  if (ErrorNo <= 0) SolveWithIntegrals();
}

// RecompilingDoLast makes the pass skip its usual reset of the main block, which would wipe the
// solved values. The parts that do have to go, the references to held variables and the equation
// count, are therefore cleared here by hand. The pass then compiles DoLastStatements if they
// exist, otherwise the Equations text.
void RecompileMainBlock() {
  RecompilingDoLast = true;
  if (MainBlock) {
    CurrentBlockScope scope(MainBlock);
    const SmallInt known = TableRunNo > 0 ? InUseTableRow : InUseKnown;
    // Indexed by variable number, which starts at 1, so 5 variables need 6 slots and slot 0 stays
    // unused.
    std::vector<Boolean> listed(static_cast<std::size_t>(MainBlock->NVars) + 1, false);
    const Integer alphaCount = std::min<Integer>(
        MainBlock->NAlphaVar, static_cast<Integer>(MainBlock->AlphaVar.size()) - 1);
    for (Integer k = 1; k <= alphaCount; ++k) {
      Integer varNo = MainBlock->AlphaVar[k];
      VariableHndl v = BlockVariableAt(MainBlock, varNo);
      if (!v) continue;
      v->InUse = known;
      listed[static_cast<std::size_t>(varNo)] = true;
    }
    // Taken from the end of the referenced list, every removal is a plain pop.
    for (Integer p = MainBlock->NVarRefNo; p >= 1; --p) {
      if (p >= static_cast<Integer>(MainBlock->VarRefNo.size())) continue;
      Integer varNo = MainBlock->VarRefNo[p];
      // Only variables held above lose their reference; one missing from AlphaVar stays an unknown
      // to be solved.
      if (varNo >= 1 && varNo <= MainBlock->NVars && listed[static_cast<std::size_t>(varNo)])
        RemoveVarRef(varNo);
    }
    MainBlock->NEqns = 0;
  }
  CompilePassNo = 1;
  // This pass runs as number 1, and a first pass with the request still set would end without
  // solving.
  SecondPassRequested = false;

  RecompileTiming = true;
  // Although the Integral table is asked for, the pass leaves an existing Integral table window as
  // it is while RecompilingDoLast is set.
  CompilePass(false, true);
  RecompileTiming = false;

  DoLastStatements.reset();
  // The next pass, whoever starts it, compiles the model from its text again.
  RecompilingDoLast = false;
}
