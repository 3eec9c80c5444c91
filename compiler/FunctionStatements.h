// Statements of user functions and procedures and the calls of routines:
// IF conditions become tests of code 199 with THEN/ELSE links, REPEAT/UNTIL a
// label and a negated IF with a GOTO, PRINT an assignment of the built-in
// PRINT, and a CALL one equation per output of the form
// output = routine(inputs, output number). The statement steps themselves
// (CompileStatement, CompileRepeatUntil, ...) are declared in
// compiler/LineCompiler.h.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// ---- IF statements ------------------------------------------------------------------

// The TestInfoRec of the last IF whose successor is not compiled yet (owned
// by its test equation), whether that IF had an ELSE, and the equation of the
// latest IF condition.
extern TestInfoRecHndl PendingTest;
extern Boolean PendingTestHasElse;
extern EquationRecHndl LastTestEquation;

// Links a pending test to the equation just compiled (CurrentEqnHndl): its
// ELSE target (unless it has an ELSE) and the NextEqn of its THEN statement.
void LinkPendingTest(TestInfoRecHndl& pendingTest);
// "(" text ")", with "=1" added when the text holds no relation.
void WrapCondition(std::string& text);
// Turns every relation and AND/OR of a wrapped condition into calls of code
// 199 (the byte 0xC7) and appends "=0"; negate swaps each relation for its
// opposite. Errors 89 and 100.
void RewriteCondition(std::string& text, Boolean negate);
// position is 1-based; codeText is the relation code and the ListSeparator.
void InsertRelationTest(std::string& text, Integer position, const std::string& codeText);
void CloseLogicalGroup(std::string& text, Integer position);
// True for an "=" at position (1-based) that names an input of a property
// function (",T=" and the like).
Boolean IsPropertyArgumentEquals(const std::string& text, Integer position);

// ---- call arguments -----------------------------------------------------------------

// What CountCallArguments found.
struct CallArgumentCounts {
  Integer InputValues = 0, InputArgs = 0;
  Integer OutputValues = 0, OutputArgs = 0;
  Integer EndPos = 0;           // position after the call's ")"
  Integer DeclaredInsPos = 0;   // the separator after the declaredIns-th input value, 0 = none
};

// Counts the inputs and outputs of the call whose "(" is at startPos
// (1-based) of text; with ref, fills its argument description (and NIns,
// NOuts when the call has a ":"). Errors 1, 3, 75, 162.
CallArgumentCounts CountCallArguments(std::string text, Integer startPos, Integer declaredIns,
                                      FunctionRefHndl ref);
// ".." of array ranges as the byte 0xFF that NextArgument reads, and back.
void MarkRanges(std::string& text);
void UnmarkRanges(std::string& text);
// Position (1-based) of the first ":" outside quotes and square brackets, 0 = none.
Integer FindTopLevelColon(const std::string& text);

// CALL of a user procedure (or ERROR/WARNING inside a routine); true when the
// name was one.
Boolean CompileProcedureCall(std::string& text, const std::string& name);
// CALL of an external procedure of the loaded libraries; true when found.
Boolean CompileExternalProcedureCall(std::string& text, const std::string& name);
// CALL of a SUBPROGRAM (or, from a function or another block, of any block):
// one equation per output evaluating the block through code 253; true when
// the name is a block. Errors 38, 183, 184.
Boolean CompileSubprogramCall(std::string& text, const std::string& name);
// CALL of a MODULE from the main program: the module's variables and
// equations are copied into the calling block under "@tag\call." names and
// bound to the arguments; subprograms and modules with integrals go to
// CompileSubprogramCall. Errors 183, 184, 313 and those of the copies.
Boolean CompileModuleCall(std::string& text, const std::string& name);
// Equations module calls have copied into their callers: tests bound a
// call's work by it.
inline long long ModuleEquationsCopied = 0;
