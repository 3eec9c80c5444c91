/*
 * Defines the state that the compiler steps share while a line is translated, and restores it to
 * its start values. ResetCompilerState frees the lists this state owns and merely clears pointers
 * to records owned elsewhere. Two hooks registered during static initialization keep the state
 * valid between resets: one drops pointers to an equation being freed, the other empties the lists
 * tied to a document.
 */
#include "compiler/CompilerState.h"

#include "compiler/FunctionStatements.h"
#include "core/LinkedList.h"
#include "core/ModelLifecycle.h"

// The start values given here are repeated in ResetCompilerState, so a changed default or an added
// variable has to be entered in both places.
Integer CompilePassNo = 1;
Boolean SecondPassRequested = false;
Boolean CompileOnly = false;
Boolean ReuseOff = false;
Boolean TableRunDependent = false;
Boolean CheckNewEquationUnits = true;
Boolean TableRunInProgress = false;
std::vector<Integer> TableRunColumnVars;
EquationRecHndl ReuseList = nullptr;
std::vector<std::string> UnitCheckExcludedTexts;
TextLineList VariableComments;
Boolean CompilingHiddenText = false;
Boolean MainHasEquations = false;
Integer SingleSolveCounter = 0;

Integer CurrentModuleNo = 0;
Boolean DetachedExpression = false;
Boolean CompilingWrittenForm = false;
Integer StatementStart = 0;
Integer StatementStop = 0;
Integer CurrentLineNo = 0;
Integer LineTextPos = 0;
Integer LineSpare = 0;
Integer LineNumber = 0;

EquationRecHndl MacroExprHead = nullptr;
EquationRecHndl MacroExprTail = nullptr;
EquationRecHndl LastDetachedEqn = nullptr;

namespace {
// Clears whichever of the four pointers refer to the equation being freed, so none is left
// dangling. All four are compared without stopping at a match, because several can hold the same
// record: in a macro list of one equation, head and tail are equal. Only these pointers are
// compared; the chains behind them are not walked.
void ForgetCompilerEquation(const EquationRec* eqn) {
  for (EquationRecHndl* held : {&ReuseList, &MacroExprHead, &MacroExprTail, &LastDetachedEqn})
    if (*held == eqn) *held = nullptr;
}
// The comma expression performs the registration and then yields true, which gives the call a
// variable whose initialization runs it.
[[maybe_unused]] const bool CompilerEquationsRegistered =
    (RegisterFreedEquationHook(ForgetCompilerEquation), true);
}  // namespace

Integer RepeatCount = 0;
std::vector<Integer> RepeatStack;
Boolean GeneratedLabelFlag = false;
UnitString PendingCommentUnits;
Integer PendingCommentUnitsLine = 0;

FunctionRefHndl PendingFuncRefs = nullptr;
Boolean CallRangeFlag = false;
Boolean RefRangeFlag = false;
Boolean UnresolvedSubscript = false;
Boolean StringArgumentFlag = false;
Integer PositionCorrection = 0;
std::vector<std::string> QuotedStrings;
Integer TextShift = 0;
Integer NamePos = 0;
std::deque<std::string> PendingArgumentNames;
TextChunkRec* FirstSavedChunk = nullptr;
Boolean ArrayDimensionsUsed = false;
std::vector<std::string> DuplicateIndexNames;
PropertyObject* LastPropertyObject = nullptr;

void ResetCompilerState() {
  CompilePassNo = 1;
  SecondPassRequested = false;
  CompileOnly = false;
  ReuseOff = false;
  TableRunDependent = false;
  CheckNewEquationUnits = true;
  TableRunInProgress = false;
  TableRunColumnVars.clear();
  DisposeEquationChain(ReuseList);
  UnitCheckExcludedTexts.clear();
  VariableComments.clear();
  CompilingHiddenText = false;
  MainHasEquations = false;
  SingleSolveCounter = 0;

  // Declared in core/EvalContext.h rather than defined above, but reset here because it belongs to
  // the same compile context.
  CurrentFunctionNo = 0;
  CurrentModuleNo = 0;
  DetachedExpression = false;
  CompilingWrittenForm = false;
  StatementStart = 0;
  StatementStop = 0;
  CurrentLineNo = 0;
  LineTextPos = 0;
  LineSpare = 0;
  LineNumber = 0;

  // Detached records belong to the macro or to their caller.
  MacroExprHead = nullptr;
  MacroExprTail = nullptr;
  LastDetachedEqn = nullptr;

  RepeatCount = 0;
  RepeatStack.clear();
  GeneratedLabelFlag = false;
  ConstantsChanged = false;
  PendingTest = nullptr;
  PendingTestHasElse = false;
  LastTestEquation = nullptr;
  PendingCommentUnits = "";
  PendingCommentUnitsLine = 0;

  // The references still waiting to be claimed are owned by this list, so they are freed; setting
  // the pointer to null alone would leak them.
  FreeLinkedList(PendingFuncRefs);
  CallRangeFlag = false;
  RefRangeFlag = false;
  UnresolvedSubscript = false;
  StringArgumentFlag = false;
  PositionCorrection = 0;
  QuotedStrings.clear();
  TextShift = 0;
  NamePos = 0;
  PendingArgumentNames.clear();
  // Chunks left over from an unfinished expansion are freed here for the same reason.
  FreeLinkedList(FirstSavedChunk);
  ArrayDimensionsUsed = false;
  DuplicateIndexNames.clear();
  // The object belongs to its equation's FirstPropFunc chain.
  LastPropertyObject = nullptr;
}

namespace {
// Empties just the two lists whose entries describe the document's own variables and equation
// texts; pass flags and line state are left to ResetCompilerState.
void ForgetDocumentLists() {
  VariableComments.clear();
  UnitCheckExcludedTexts.clear();
}
// Registered under its own step, so the document reset runs it at the place that step has in the
// reset order.
[[maybe_unused]] const bool CompilerListsResetRegistered =
    (RegisterDocumentResetHook(DocumentResetStep::CompilerLists, ForgetDocumentLists), true);
}  // namespace
