// The shared state of compiling one line: which block, function and equation
// are being compiled, the flags the compile driver sets for a pass, and the
// scratch state the compiler steps hand each other while one line is
// translated. The model records and CurrentBlock, MainBlock, CurrentEqnHndl
// live in core/Globals.h; CurrentFunctionNo in core/EvalContext.h; TableRunNo,
// LibraryLoading, MacroSubscriptMode, MinMaxRunning, UncertaintyRunning and
// NewTableCompile in core/ServiceState.h;
// the saved local-variable settings (FunctionUnitsList) in core/ModelLifecycle.h.
//
// Text conventions of the compiler: working texts are cp1252 std::string, one
// character per position, positions 1-based (text[pos - 1]); marks inside a
// working text: 0xC0 unary minus, 0xC1 end of a rewritten equation, 0xC2 go on
// with the next saved chunk, 0xC3..0xC5 SUM/PRODUCT marks, 0xC6..0xFF function
// bytes (the byte is the function code), 0xB7 a blank kept inside a subscript
// or CONVERT units, 0xFF also ".." of an array range while call arguments are
// cut, 0xA0 a blank inside quotes while a line is cleaned.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/EvalContext.h"
#include "core/Globals.h"
#include "core/TextLineList.h"
#include "core/Types.h"

class PropertyObject;

// ---- set by the compile driver for a pass (read here) -------------------------------

extern Integer CompilePassNo;        // 1 in the first pass, 2 in the second
extern Boolean SecondPassRequested;  // a statement can only be settled by a second pass
extern Boolean CompileOnly;          // the command compiles without solving
extern Boolean ReuseOff;             // no compiled equation is reused in this compile
extern Boolean TableRunDependent;    // the compile used the table run or a table value
extern Boolean CheckNewEquationUnits;  // new equations take part in the unit check
// Set while the table solver solves the Parametric table run by run.
extern Boolean TableRunInProgress;
// Variable numbers of the block variables that are Parametric-table columns,
// set by the table solver before it compiles a run.
extern std::vector<Integer> TableRunColumnVars;
// Equations left from the previous compile of the block or function about to
// be compiled, chained by NextEqn; records are taken out one by one for reuse.
extern EquationRecHndl ReuseList;
// Exact equation texts excluded from the unit check.
extern std::vector<std::string> UnitCheckExcludedTexts;
// One comment entry per variable of the main block (kept as long as NVars).
extern TextLineList VariableComments;
// Set while text that the Equations window does not show is compiled
// (included files and the like): new records get EHide.
extern Boolean CompilingHiddenText;
// Set when the main program (function 0, module 0) got an equation.
extern Boolean MainHasEquations;
// The running block number handed to SolveOneEquation for equations solved
// while compiling (0 at the start of a pass; it only decreases).
extern Integer SingleSolveCounter;

// ---- what is being compiled -------------------------------------------------------------

extern Integer CurrentModuleNo;    // Tag of the subprogram or module compiled, 0 = none
// Set by callers that compile one expression outside any block's equation
// chain (macro assignments, curve-fit and table-column equations, loop
// bookkeeping): no chaining, no counting, no first-use registration.
extern Boolean DetachedExpression;
// Set, with DetachedExpression, while a statement is compiled apart for its
// written form alone (CompileWrittenForm): names keep the spelling of the
// statement, the Equations text is left as it is and no macro takes the record.
extern Boolean CompilingWrittenForm;
// Position of the current statement in the Equations text (1-based, first and
// last character) and its last line; new records take SelBeg/SelEnd from them.
extern Integer StatementStart;
extern Integer StatementStop;
extern Integer CurrentLineNo;
// The arguments of the line CompileLine is working on, for the statement steps
// that compile parts of it (textPos, spare, lineNo).
extern Integer LineTextPos;
extern Integer LineSpare;
extern Integer LineNumber;

// Detached expressions: while a macro runs they are chained into the macro's
// list; otherwise the last one is kept here.
extern EquationRecHndl MacroExprHead;
extern EquationRecHndl MacroExprTail;
extern EquationRecHndl LastDetachedEqn;

// ---- statements of functions ------------------------------------------------------------

extern Integer RepeatCount;          // REPEATs of the current function so far
extern std::vector<Integer> RepeatStack;  // numbers of the open REPEATs
// Labels above 30000 are accepted (set by REPEAT and the block-IF expansion,
// cleared at the start of each pass).
extern Boolean GeneratedLabelFlag;
// Set when the user constants changed ($CONSTANT): the next compile rebuilds
// every function entry instead of keeping an unchanged one. Defined beside the
// user constants, which raise it.
extern Boolean ConstantsChanged;
// The bracketed units comment after a statement ("[kJ]", at most 30
// characters) and its line; a function's constant statement on that line takes
// them.
extern UnitString PendingCommentUnits;
extern Integer PendingCommentUnitsLine;

// ---- one line while it is translated ---------------------------------------------------

// Function references created by the call readers and not yet claimed by the
// translator (code 208); newest first. Emptied at the start of every equation.
extern FunctionRefHndl PendingFuncRefs;
// The two flags that allow array ranges such as X[1..3] as names: the first
// for CALL arguments of procedures, modules and subprograms, the second for
// calls whose arguments are recorded in a function reference. Cleared by
// CompileLine.
extern Boolean CallRangeFlag;
extern Boolean RefRangeFlag;
// Set by the name reader when a subscript names a value known only at run
// time; the local-operand reader then rewrites the name as ARRAYELMT.
extern Boolean UnresolvedSubscript;
// Set while the equation that passes a string argument of a CALL is compiled:
// the right-side string check is off.
extern Boolean StringArgumentFlag;
// Maps positions of the rewritten text back to the Equations text: one less
// for each unary plus removed.
extern Integer PositionCorrection;
// Entry 0 the line as it was when the check began, then the contents of its
// quoted strings in order (an empty string stored as the character 1).
extern std::vector<std::string> QuotedStrings;
// Characters by which call rewriting has shortened the statement so far; a
// name of length L replaced by one byte adds L - 1.
extern Integer TextShift;
// Position (1-based) of the first character of the name being compiled; the
// call compilers move it to where the translator reads on.
extern Integer NamePos;
// Names handed out one by one by NextArgument after a range argument was
// expanded.
extern std::deque<std::string> PendingArgumentNames;

// A piece of a long SUM/PRODUCT expansion; the translator continues with the
// first chunk at the byte 0xC2. The last piece carries the whole rest of the
// equation, so its text is not cut at 255 characters.
struct TextChunkRec {
  std::string Text;
  TextChunkRec* next = nullptr;
};
extern TextChunkRec* FirstSavedChunk;

// Set when a call of NARRAYROWS or NARRAYCOLUMNS was compiled; the compile
// driver clears it at the start of a compile and then takes the census of the
// Arrays table.
extern Boolean ArrayDimensionsUsed;
// Index names of the DUPLICATE loops being expanded, outermost first; kept by
// the DUPLICATE expansion. A SUM or PRODUCT may not use one as its index.
extern std::vector<std::string> DuplicateIndexNames;

// The substance object of the latest property call of the current equation;
// nil at the start of each equation.
extern PropertyObject* LastPropertyObject;

// ---- the context of one name operand ------------------------------------------------------

// What the name reader hands to the resolvers: the working text they may
// rewrite, the name, and the results of the call-argument scanner.
struct TNameContext {
  std::string* Text = nullptr;  // the working text of the equation
  std::string Name;             // the name as written (subscripts included)
  std::string UCName;           // upper case, at most 30 characters
  Integer NameLen = 0;          // length L of the name in the text
  char NextChar = 0;            // the character after the name, 0 at the end
  Integer DelimiterIndex = 0;   // position in DelimiterChars of NextChar, 0 = none
  // The call being compiled: position of its "(" (set by the call compiler
  // before it scans; NamePos + NameLen while the name is still in the text).
  Integer OpenParenPos = 0;
  // ScanCallArguments results for the call just scanned. The family routines
  // keep the positions up to date when they insert or delete text.
  Integer ArgCount = 0;
  Integer CloseParenPos = 0;     // position of the call's ")"
  Integer LastSeparatorPos = 0;  // position of the last ListSeparator at depth 1, 0 = one argument
  Integer LastCloseParenPos = 0; // the last ")" the scanner met
  Integer FirstBracketPos = 0;   // the first "[" inside the arguments, 0 = none
  std::string LastArgument;      // text of the last argument
  // 0; the pool index of the last quoted string taken out in string mode; -1
  // when the first argument is a string variable or the call holds a
  // string-array element.
  Integer FirstString = 0;
};

// Every global above back to its start value; the pending function
// references, the saved chunks and what is left of ReuseList are freed. For
// the compile driver's reset and for tests.
void ResetCompilerState();
