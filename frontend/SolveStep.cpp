#include "frontend/SolveStep.h"

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompileEnvironment.h"
#include "compiler/CompilerState.h"
#include "core/AnalysisSettings.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/IntegralRecords.h"
#include "core/LinkedList.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/RunOutcome.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "frontend/CompilePass.h"
#include "frontend/Definitions.h"
#include "frontend/DirectiveRanges.h"
#include "frontend/FrontEndHost.h"
#include "frontend/MinMaxServices.h"
#include "frontend/TableDirectives.h"
#include "solver/BlockCalls.h"
#include "solver/Blocking.h"
#include "solver/Bounds.h"
#include "solver/EvalFunctions.h"
#include "solver/ResidualCheck.h"
#include "solver/SolveDriver.h"
#include "solver/SolvePasses.h"
#include "solver/SolverServices.h"
#include "solver/SolverState.h"
#include "tables/TableStore.h"
#include "units/ModelUnitChecks.h"

Cardinal SolveStartTick = 0;

// ---- reuse list and saved chunks ---------------------------------------------------------

namespace {

// After each subprogram call of a table run, the table directives of that run.
void RunBlockCallTableDirectives() {
  if (TableRunNo <= 0) return;
  TFrontEndHost& host = FrontEndHost();
  if (!ExportList.empty()) host.DoExportDirectives(ExportList);
  if (ErrorNo <= 0 && !CopyToLookupList.empty()) host.DoCopyToLookupDirectives(CopyToLookupList);
}
[[maybe_unused]] const bool BlockCallHookInstalled =
    (BlockCallTableHook = RunBlockCallTableDirectives, BlockIntegralTableHook = SetupIntegralTable, true);


// The block whose chain PrepareReuseList took, so that DisposeReuseList can
// tell whether that block still points at the list's head.
BlockRec* ReuseListOwner = nullptr;

void ForgetReuseListOwner(const BlockRec* block) {
  if (ReuseListOwner == block) ReuseListOwner = nullptr;
}
[[maybe_unused]] const bool ReuseListOwnerRegistered = (RegisterFreedBlockHook(ForgetReuseListOwner), true);

}  // namespace

void PrepareReuseList() {
  BlockRec* block = CurrentBlock;
  // What a pass that ended in an error left over belongs to nobody else.
  if (ReuseList && !(block && ReuseList == block->FirstEqnHndl)) DisposeEquationChain(ReuseList);
  // So is the main program's list that a definition ended by an error held back.
  DisposeEquationChain(SavedReuseList);
  ReuseListOwner = block;
  ReuseList = block ? block->FirstEqnHndl : nullptr;
  // A "~" record is never reused: drop it now. The walk is bounded so that a
  // damaged (cyclic) chain cannot hang the compile.
  EquationRecHndl previous = nullptr;
  EquationRecHndl record = ReuseList;
  Integer walked = 0;
  while (record && walked < MaxVars) {
    ++walked;
    if (!record->PEqn.empty() && record->PEqn[0] == '~') {
      EquationRecHndl next = record->NextEqn;
      if (previous)
        previous->NextEqn = next;
      else
        ReuseList = next;
      if (block && block->LastEqnHndl == record) block->LastEqnHndl = previous;
      record->NextEqn = nullptr;
      EquationRecHndl doomed = record;
      DisposeEquation(doomed);
      record = next;
      continue;
    }
    previous = record;
    record = record->NextEqn;
  }
  // The list owns the old records from now on; the block's chain is built
  // afresh. Sharing them would leave the records of a pass that ends in an
  // error before its first equation with two owners.
  if (block) block->FirstEqnHndl = block->LastEqnHndl = nullptr;
}

void DisposeReuseList() {
  EquationRecHndl head = ReuseList;
  for (BlockRec* block : {ReuseListOwner, CurrentBlock, MainBlock}) {
    if (!block || !head) continue;
    if (block->FirstEqnHndl == head) block->FirstEqnHndl = nullptr;
    if (block->LastEqnHndl) {
      // The block's last record may not be one of the records freed here.
      for (EquationRecHndl e = head; e; e = e->NextEqn)
        if (e == block->LastEqnHndl) {
          block->LastEqnHndl = nullptr;
          break;
        }
    }
  }
  DisposeEquationChain(ReuseList);
  DisposeEquationChain(SavedReuseList);
  ReuseList = nullptr;
  ReuseListOwner = nullptr;
}

namespace {
// The records a pass that ended in an error left on the list belong to the old model.
[[maybe_unused]] const bool ReuseListResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::FrontEnd, DisposeReuseList), true);
}  // namespace

void DisposeInlineChunks() {
  FreeLinkedList(FirstSavedChunk);
}

// ---- solving and post-processing ---------------------------------------------------------

namespace {

// Alert kinds.
constexpr int OkCancelWarning = 2;
constexpr int YesNoError = 3;
constexpr int OkWarning = 4;
constexpr int YesNoInformation = 5;

// Text of message id with its arguments, for an alert that sets no error.
std::string MessageWith(Integer id, std::initializer_list<std::string_view> args) {
  int k = 1;
  for (std::string_view a : args) {
    if (k > MaxErrorArgs) break;
    ErrorArgs[k++] = a;
  }
  return GetMessageText(id);
}

}  // namespace

void TellUnitFindings() {
  // The check also suggests units, which every window shows from now on
  // (found once for the compiled model: the Solution window takes them).
  const std::vector<TUnitFinding> findings = ModelUnitFindings();
  // A person reads them in the Solution window and the Check Units window.
  if (Ui().PersonCanAnswer(Asking::Program)) return;
  for (const TUnitFinding& finding : findings)
    RunOutcome().TellAt(OutcomeKind::UnitFinding, DocumentFileName, finding.Line, finding.Message, Asking::Program);
}

namespace {

// The error a directive that writes left ($EXPORT, $SAVETABLE), shown; the
// place of a failure of a run nobody watches is the directive's line.
void ShowDirectiveError() {
  const Integer error = ErrorNo;
  ShowAlert(GetMessageText(error), ErrorAlert, true);
  RunOutcome().NoteErrorPlace(error, DocumentFileName, DirectiveErrorLine);
}

// A Diagram animation is asked for or running.
Boolean AnimationRuns() { return DiagramAnimation || DiagramAnimating; }

Boolean Distributable() { return CompileEnv().DistributableProgram(); }

// A macro or a request runs, or nobody can answer: no offer of a window, no
// alert that only a person reads, is made; the failure is the outcome.
bool NobodyTakesAnOffer() { return !Ui().PersonCanAnswer(Asking::Program); }

// The message of a failed solve up to the sentence that offers a window.
std::string WithoutWindowOffer(std::string text) {
  std::size_t cut = text.find("The Residuals");
  if (cut == std::string::npos) {
    const std::size_t offer = text.rfind(" Window may provide useful information");
    if (offer != std::string::npos) cut = text.rfind("The ", offer);
  }
  if (cut != std::string::npos) text.erase(cut);
  return text;
}

// No convergence or an inconsistency: the message with the offer of the
// Residuals window; the solve then counts as cancelled, as the person has
// seen why. A macro or a request instead ends with the failure itself.
void OfferResidualsWindow(TFrontEndHost& host) {
  SecondPassRequested = false;
  if (FailureWithoutOffer("")) return;
  const std::string text = GetMessageText(ErrorNo);
  if (Distributable()) {
    // A distributable program has no window to offer: the text ends before
    // the sentence that names it (whichever window the solver named).
    ErrorHelpContext = 0;
    ShowAlert(WithoutWindowOffer(text), ErrorAlert, true);
  } else {
    const int answer = ShowAlert(text, YesNoError, true);
    ErrorNo = 0;
    if (answer == mrYes) host.ShowResidualsWindow();
  }
  SetError(CancelledError);
}

// The simultaneous solution of the main program; partitioned: the pass just
// before left its partition as it holds.
void SolveMainProgram(TFrontEndHost& host, Boolean partitioned) {
  BlockRec* main = MainBlock;
  main->TickStart = GetTickCount();
  if (main->NVarRefNo < 1) {
    // Every value was settled while compiling.
    ModelSolved = true;
    return;
  }
  ApplyAllVariableBounds();
  if (ErrorNo > 0) return;
  if (!partitioned) BlockEquations(nullptr);
  if (ErrorNo > 0) return;
  TableRunNo = 0;
  SolveWithIntegrals();
  if (ErrorNo == NotConvergedError || ErrorNo == InconsistencyError) {
    OfferResidualsWindow(host);
    return;
  }
  if (ErrorNo <= 0 && !AbortFlag) ModelSolved = true;
}

// The min/max problem. False when the solve step ends here (nothing to check
// or post-process).
Boolean SolveMinMax(TFrontEndHost& host) {
  ModelSolved = true;
  ValuesComputed = true;
  TableRunNo = 0;
  if (!CheckMinMaxDegreesOfFreedom()) {
    // Nothing was optimised.
    ModelSolved = false;
    MinMaxRefused = true;
    return false;
  }
  if (Distributable() || AnimationRuns()) {
    // No dialog: the stored setup decides.
    if (DegreesOfFreedom == MinMaxSettings.IndepCount) {
      RunInstalledMinMax();
      return true;
    }
    ShowAlert("Select " + std::to_string(DegreesOfFreedom) + " independent variable" +
                  (DegreesOfFreedom > 1 ? "s" : ""),
              ErrorAlert, true);
    // Nothing was optimised: the values are not a solution.
    ModelSolved = false;
    ValuesComputed = false;
    MinMaxRefused = true;
    return false;
  }
  if (host.ShowMinMaxDialog() != mrOK) {
    ModelSolved = false;
    ValuesComputed = false;
    MinMaxRefused = true;
    return false;
  }
  ApplyAllVariableBounds();
  if (ErrorNo <= 0) RunInstalledMinMax();
  return true;
}

// Referenced variables and equations do not match: the summary, and the
// Debug window when the user wants it.
void ReportDegreesOfFreedom(TFrontEndHost& host) {
  BlockRec* main = MainBlock;
  CurrentBlock = main;
  TableRunNo = 0;
  // The pass starts by clearing the error state: an error of the grouping
  // must not get lost in it.
  if (ErrorNo <= 0) SolveEquationsPass(true);
  if (ErrorNo > 0) {
    ReportPassError();
    return;
  }
  std::string summary;
  CompileSummaryText(*main, SummaryTableColumns(host), summary);
  if (!Ui().PersonCanAnswer(Asking::Person)) {
    // Nobody can answer: the summary is the outcome.
    if (DiagramAnimation) host.ReleaseAnimationLoop();
    ErrorText = summary;
    SetError(ExplainedError);
    return;
  }
  const int answer = ShowAlert(summary + GetMessageText(DebugOfferMessage), YesNoInformation, true);
  if (DiagramAnimation) host.ReleaseAnimationLoop();
  host.CloseFormattedEquations();
  if (answer == mrYes) {
    ErrorNo = 0;
    BlockEquations(nullptr);
    DebugMismatchShown = true;
    host.ShowDebugWindow(main, 0);
  } else {
    ClearCompiledModel(1);
    SetError(CancelledError);
  }
}

}  // namespace

bool FailureWithoutOffer(const std::string& prefix) {
  if (!NobodyTakesAnOffer()) return false;
  // A stop that came as the iterations ran out is still the user's.
  if (AbortFlag) {
    SetError(CancelledError);
    return true;
  }
  std::string text = prefix + WithoutWindowOffer(GetMessageText(ErrorNo));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  ErrorText = text;
  ErrorHelpContext = 0;
  SetError(ExplainedError);
  return true;
}

void ReportPassError() {
  Integer start = 0, stop = 0, line = 0;
  BlockRec* block = CurrentBlock;
  EquationRecHndl last = block ? block->LastEqnHndl : nullptr;
  if (block && !last) {
    // The chain was cut (an abort): its tail is the last equation.
    for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn) last = e;
  }
  if (last) {
    start = last->SelBeg;
    stop = last->SelEnd;
    line = last->LineNo;
  }
  CompileEnv().ReportError(ErrorNo, start, stop, line);
}

void SolveAndPostProcess() {
  TFrontEndHost& host = FrontEndHost();
  BlockRec* main = MainBlock;
  if (!main) return;

  ClearRandomValueList();
  ErrorHelpContext = 0;
  Ui().SetScreenCursor(ScreenCursor::Hourglass);

  if (!RecompileTiming) {
    // The elapsed time shown includes the compile.
    SolveStartTick = GetTickCount() - TicksBetween(CompileStartTick, CompileEndTick);
    CalcStartTick = SolveStartTick;
    LastAbortPollTick = SolveStartTick;
    LastCursorChangeTick = SolveStartTick;
    BusyCursorHourglass = false;
  }

  // Integration variables are stepped, not solved for.
  CurrentBlock = main;
  GroupIntegrals(main->NEqnIntegralVars);
  for (Integer g = 1; g <= main->NEqnIntegralVars && g <= MaxIntegralGroups; ++g)
    if (main->IntegralInfo[g].VarNo > 0) RemoveVarRef(main->IntegralInfo[g].VarNo);

  DegreesOfFreedom = main->NVarRefNo - main->NEqns;
  ModelSolved = false;
  ResidualCheckFailed = false;
  FirstNotConvergedBlock = 0;  // this solve's own outcome, not the last one's
  const Boolean minMax = MinMaxMode;
  // The optimiser's own ending decides whether its values are a result.
  Boolean optimised = false;

  if ((minMax && !DiagramCalcButtonRun) || DegreesOfFreedom == 0) {
    AbortFlag = false;
    main->Blocks = 0;
    Boolean partitioned = false;
    if (ErrorNo == 0) {
      TableRunNo = 0;
      const Boolean doLastWaiting = DoLastPresent && !RecompilingDoLast;
      // The calculate button and the uncertainty table solve by themselves.
      if (!doLastWaiting && (DiagramCalcButtonRun || UncertaintyTableActive)) return;
      SolveEquationsPass(true);
      partitioned = LastPassKeptPartition();
      ValuesComputed = true;
      // An equation the pass could not solve by itself: its value and all the
      // blocks never reached are the last iteration's guesses.
      const EquationRecHndl failed = main->LastEqnHndl;
      if ((ErrorNo == NotConvergedSinglyError || ErrorNo == DivergedError) && failed && failed->Block < 0)
        FirstNotConvergedBlock = failed->Block;
    }
    if (ErrorNo <= 0 && !AbortFlag) {
      if (minMax && (!DoLastPresent || RecompilingDoLast)) {
        optimised = true;
        if (!SolveMinMax(host)) return;
      } else {
        SolveMainProgram(host, partitioned);
      }
    }
    // The progress window stops the clock when it shows the result; without
    // one the calculation ends here.
    if (TickBefore(CalcEndTick, CalcStartTick)) CalcEndTick = GetTickCount();
    if (ErrorNo <= 0) CheckResiduals(false);
    if (ErrorNo > 0) {
      ModelSolved = false;
      ReportPassError();
    }
  } else {
    ReportDegreesOfFreedom(host);
  }

  // Post-processing, also after a failed solve. The directives that write
  // results write only those of a solve that succeeded: after a failure (the
  // residual check's too, which leaves no error behind) they would put
  // guesses or a failed iteration's values over the files and tables of
  // earlier good results.
  const TErrorStateHold solveError;
  const Boolean solved = !SolveFailedWith(solveError.No) && (ModelSolved || optimised);
  ErrorNo = 0;
  DirectiveErrorLine = 0;
  if (solved && !ExportList.empty()) host.DoExportDirectives(ExportList);
  if (solved && ErrorNo <= 0 && !CopyToLookupList.empty()) host.DoCopyToLookupDirectives(CopyToLookupList);
  // The history helps most when the solve failed, so it is shown then too.
  if (ErrorNo <= 0 && TracedCount > 0 && TableRunNo == 0) host.MakeTraceTable();

  Boolean showSolution = !(host.DiagramWindowActive() || ErrorNo != 0);
  if (Distributable()) host.HideDisallowedTableWindows();

  Boolean windowsArranged = false;
  if (!AnimationRuns()) {
    if ((DegreesOfFreedom == 0 && !minMax) || (DegreesOfFreedom > 0 && minMax))
      showSolution = !host.DiagramHasInputOrOutput();
    const TErrorStateHold held;
    host.UpdateArraysTables(showSolution);
    if (held.No != 0) host.HideArraysTable();
    held.Restore();
    if (host.DebugWindowVisible()) host.HideArraysTable();
    if (host.DebugWindowInTable())
      host.BringDebugWindowToFront();
    else if (!host.ResidualsWindowVisible())
      host.ShowAndFocusEquations();
    windowsArranged = true;
  } else if (IntegralTableMade) {
    // An animation leaves the windows as they are, but the compile remade the
    // Integral table with rows not yet set: its window would keep showing
    // those (headers over blank rows) until it was opened again.
    host.IntegralTableFilled();
  }

  // The tables written once their windows hold this solve's values; an entry
  // that saves nothing is said, and the solve stands.
  if (ErrorNo <= 0 && solved && !AnimationRuns()) host.DoSaveLookupDirectives(SaveLookupList);
  if (ErrorNo <= 0 && solved && TableRunNo == 0) TellUnitFindings();
  if (ErrorNo > 0) {
    ShowDirectiveError();
  } else if (Ui().WarningsWindowHasLines() && Ui().AlwaysDisplayWarnings()) {
    host.ShowWarningsModal();
  }

  // A failed solve stays the outcome even though the windows were arranged:
  // quiet callers and the animation loop must see it.
  if (solveError.No > 0)
    solveError.Restore();
  else if (ErrorNo <= 0 && !windowsArranged)
    solveError.Restore();
}

// ---- $INTEGRALTABLE ----------------------------------------------------------------------

namespace {

constexpr Integer MaxIntegralTableColumns = 1000;

// A directive the table cannot be made from: a person is shown why and the
// solve counts as cancelled; a macro or a request ends with it as its error.
void RefuseDirective(const std::string& text, int kind) {
  if (NobodyTakesAnOffer()) {
    ErrorText = text;
    SetError(ExplainedError);
    return;
  }
  ShowAlert(text, kind, true);
  SetError(CancelledError);
}
constexpr Integer IntegralTableRows = 21;
constexpr Integer IntegralTableHelp = 318;

// The group whose columns are being set up (nil outside SetupIntegralTable)
// and the mark that its column limit was met.
IntegralGroupRec* TableGroup = nullptr;
Boolean ColumnLimitReached = false;

Boolean StartsWithLetter(const std::string& text) {
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// The name as the compiler makes element names: no blanks inside brackets.
std::string ElementForm(std::string name) {
  std::string out;
  Integer depth = 0;
  for (char c : name) {
    if (c == '[') ++depth;
    if (c == ']' && depth > 0) --depth;
    if (depth > 0 && c == ' ') continue;
    out += c;
  }
  MapDetachedElementName(out, 30);
  return out;
}

// The next item of a list: up to FindNextSeparator, trimmed; text goes on
// after it and after a list separator that follows.
std::string TakeListItem(std::string& text) {
  const Integer end = FindNextSeparator(text);
  std::string item = TrimText(std::string_view(text).substr(0, static_cast<std::size_t>(end - 1)));
  text = static_cast<std::size_t>(end) <= text.size() ? text.substr(static_cast<std::size_t>(end)) : "";
  text = TrimLeftText(text);
  if (!text.empty() && text[0] == ListSeparator) text = TrimLeftText(text.substr(1));
  return item;
}

// The block's table in the Integral kind's store, replacing one of the same
// name: the columns of the request, its rows not set. False (error 75) when
// memory runs out.
Boolean BuildIntegralTable(const IntegralTableRequest& request) {
  TTableStore* store = OpenTableStore(TableKindIntegral);
  Integer old = 0;
  if (store->ExistingName(request.BlockName, old)) store->DeleteSingleTable(old);
  MultipleTableRec* table =
      store->AddTable(request.BlockName, request.Rows, static_cast<Integer>(request.Columns.size()));
  if (!table) return false;
  table->IntegralInfoNo = request.GroupNo;
  TDataLink* link = table->FirstLink;
  for (const IntegralTableColumn& column : request.Columns) {
    if (!link) break;
    link->Title = column.Title;
    link->VarNo = column.VarNo;
    link->LForm = column.DisplayF;
    if (column.Width > 0) link->ColWidth = column.Width;
    link = link->Next;
  }
  return true;
}

void MakeTable(BlockRec& block, Integer groupNo) {
  IntegralGroupRec& group = block.IntegralInfo[groupNo];
  IntegralTableRequest request;
  request.BlockName = std::string(block.Name.view());
  request.GroupNo = groupNo;
  request.Rows = IntegralTableRows;
  for (Integer p = 0; p <= group.NTableColumns; ++p) {
    const Integer v = group.TableColumnVarNos[static_cast<std::size_t>(p)];
    IntegralTableColumn column;
    column.VarNo = v;
    if (v >= 1 && v <= block.NVars && block.Variable[static_cast<std::size_t>(v)]) {
      const VariableRec& var = *block.Variable[static_cast<std::size_t>(v)];
      column.Title = std::string(var.Name.view());
      if (!var.Units.empty()) column.Title += "\r" + std::string(var.Units.view());
      column.DisplayF = var.DisplayF;
      if (var.Extras().IntegralColWidth >= 21 && var.Extras().IntegralColWidth <= 240) column.Width = var.Extras().IntegralColWidth;
    }
    request.Columns.push_back(column);
  }
  if (!BuildIntegralTable(request)) return;
  IntegralTableMade = true;
  FrontEndHost().MakeIntegralTable(request);
}

}  // namespace

void RejectIntegralStep(const std::string& stepText) {
  const std::string text = MessageWith(604, {stepText});
  if (ShowAlert(text, OkWarning, true) != mrOK) {
    SetError(CancelledError);
    if (CurrentBlock) CurrentBlock->IntegralTableS.clear();
  }
}

void AddIntegralTableColumn(std::string name) {
  IntegralGroupRec* group = TableGroup;
  if (!group) return;
  if (name.size() > 30) name.resize(30);
  if (group->NTableColumns + (ColumnLimitReached ? 1 : 0) > MaxIntegralTableColumns) return;
  if (name.find_first_of("+-*/") != std::string::npos) {
    const std::string text =
        MessageWith(607, {"$IntegralTable  " + GetMessageText(617)});
    ErrorHelpContext = IntegralTableHelp;
    RefuseDirective(text, ErrorAlert);
    return;
  }
  if (name.find('[') != std::string::npos) name = ElementForm(name);
  const Integer v = FindVariable(name);
  if (ErrorNo > 0) return;
  if (v <= 0) {
    const std::string text = MessageWith(606, {name});
    if (ShowAlert(text, OkCancelWarning, true) != mrOK) SetError(CancelledError);
    return;
  }
  const Integer count = group->NTableColumns + 1;
  if (count > MaxIntegralTableColumns) {
    const std::string text =
        MessageWith(417, {"1000", "in the Integral table.  Remaining variables will not be included"});
    // The columns already taken are kept; the rest of the list is not.
    group->NTableColumns = MaxIntegralTableColumns;
    ColumnLimitReached = true;
    if (ShowAlert(text, OkCancelWarning, true) != mrOK) SetError(CancelledError);
    return;
  }
  group->NTableColumns = count;
  if (group->TableColumnVarNos.size() < static_cast<std::size_t>(count) + 1)
    group->TableColumnVarNos.resize(static_cast<std::size_t>(count) + 1, 0);
  group->TableColumnVarNos[static_cast<std::size_t>(count)] = static_cast<SmallInt>(v);
  group->RowsWritten = 0;
}

void AddIntegralTableRange(const std::string& item) {
  const std::size_t bracket = item.find('[');
  if (bracket == std::string::npos) {
    SetError(SyntaxError);
    return;
  }
  std::string base = item.substr(0, bracket);
  if (base.size() > 30) base.resize(30);
  std::string index = item.substr(bracket + 1);
  if (index.size() > 30) index.resize(30);
  Integer dims = 0;
  std::vector<Integer> low, high;
  ParseIndexRange(index, dims, low, high);
  if (ErrorNo > 0) return;
  if (dims < 1 || dims > 3) {
    SetError(ArrayDimensionLimitError);
    return;
  }
  const std::string sep(1, ListSeparator);
  // Past the column limit nothing more is taken: stop instead of walking a
  // huge range for nothing.
  auto done = [] { return ErrorNo > 0 || ColumnLimitReached; };
  for (long long i = low[0]; i <= high[0] && !done(); ++i) {
    if (dims == 1) {
      AddIntegralTableColumn(base + "[" + std::to_string(i) + "]");
      continue;
    }
    for (long long j = low[1]; j <= high[1] && !done(); ++j) {
      if (dims == 2) {
        AddIntegralTableColumn(base + "[" + std::to_string(i) + sep + std::to_string(j) + "]");
        continue;
      }
      for (long long k = low[2]; k <= high[2] && !done(); ++k)
        AddIntegralTableColumn(base + "[" + std::to_string(i) + sep + std::to_string(j) + sep +
                               std::to_string(k) + "]");
    }
  }
}

void SetupIntegralTable() {
  BlockRec* block = CurrentBlock;
  if (!block) return;
  if (!(std::string(block->Name.view()) == "Main" || block->isSubProgram)) return;
  if (block->IntegralTableS.empty()) return;

  std::string text = block->IntegralTableS;
  Extended step = 0;
  std::string variableName;
  std::string rest;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    variableName = TrimText(std::string_view(text).substr(0, colon));
    rest = TrimLeftText(std::string_view(text).substr(colon + 1));
    const Integer end = FindNextSeparator(rest);
    std::string token = rest.substr(0, static_cast<std::size_t>(end - 1));
    if (token.size() > 30) token.resize(30);
    rest = static_cast<std::size_t>(end) <= rest.size() ? rest.substr(static_cast<std::size_t>(end - 1)) : "";
    rest = TrimLeftText(rest);
    if (!rest.empty() && rest[0] == ListSeparator) rest = rest.substr(1);
    if (token.empty()) {
      RejectIntegralStep("?");
      return;
    }
    if (!StartsWithLetter(token)) {
      bool ok = false;
      const Extended value = TextToValue(token, ok);
      if (!ok) {
        RejectIntegralStep(token);
        return;
      }
      step = value;
    } else {
      const Integer v = FindVariable(token);
      if (v >= 1 && v <= block->NVars && block->Variable[static_cast<std::size_t>(v)] &&
          block->Variable[static_cast<std::size_t>(v)]->InUse < 1) {
        step = block->Variable[static_cast<std::size_t>(v)]->Value;
      } else {
        if (ErrorNo > 0) return;
        RejectIntegralStep(token);
        return;
      }
    }
  } else {
    text = TrimLeftText(text);
    const Integer end = FindNextSeparator(text);
    variableName = text.substr(0, static_cast<std::size_t>(end - 1));
    rest = static_cast<std::size_t>(end) <= text.size() ? text.substr(static_cast<std::size_t>(end - 1)) : "";
  }

  const Integer varNo = FindVariable(variableName);
  if (ErrorNo > 0) return;
  GroupIntegrals(block->NEqnIntegralVars);
  if (ErrorNo > 0) return;
  Integer groupNo = 0;
  for (Integer g = 1; g <= block->NEqnIntegralVars && g <= MaxIntegralGroups; ++g)
    if (varNo > 0 && block->IntegralInfo[g].VarNo == varNo) {
      groupNo = g;
      break;
    }
  if (groupNo == 0) {
    ShowAlert(MessageWith(605, {variableName}), OkWarning, true);
    block->IntegralTableS.clear();
    return;
  }

  IntegralGroupRec& group = block->IntegralInfo[groupNo];
  group.NTableColumns = 0;
  group.TableColumnVarNos.assign(1, static_cast<SmallInt>(varNo));
  group.OutputInterval = step;
  TableGroup = &group;
  ColumnLimitReached = false;

  rest = TrimLeftText(rest);
  for (;;) {
    const std::string item = TakeListItem(rest);
    if (item.empty()) {
      if (group.NTableColumns == 0) {
        RefuseDirective(MessageWith(607, {"$IntegralTable"}), OkWarning);
        break;
      }
    } else if (item.find("..") == std::string::npos) {
      AddIntegralTableColumn(item);
    } else {
      AddIntegralTableRange(item);
    }
    if (ErrorNo > 0) break;
    if (rest.empty()) {
      if (group.NTableColumns >= 1) MakeTable(*block, groupNo);
      break;
    }
  }
  TableGroup = nullptr;
  ColumnLimitReached = false;
}
