// The entry of the equation compiler: one line of model text (an equation or
// assignment of a program block, or one statement of a user function or
// procedure) becomes one EquationRec of the current block with its postfix
// code. Equations that merely give a variable a known value are settled at
// once by the constant-equation pass, so the solver never sees them.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct EquationRec;

// Compiles one line (changed in place). textPos is the position of its first
// character in the Equations text, spare is passed on unread, lineNo goes into
// the record. The outcome is ErrorNo and the records created.
void CompileLine(std::string& text, Integer textPos, Integer spare, Integer lineNo);
// Compiles one equation or assignment into one new (or reused) EquationRec;
// isCondition is set only for the condition of an IF and turns the statement
// checks off. The text is consumed.
void CompileEquation(std::string& text, Integer textPos, Integer spare, Boolean isCondition,
                     Integer lineNo);
// Compiles one equation of a program block apart from every block, for its
// written form alone (the statement of a DUPLICATE loop as the user wrote it,
// which the formatted equations show): the record is not chained, counted or
// solved, the variables it names go to a scratch block and the current
// block's variables, their names included, stay as they are. textPos, spare
// and lineNo are those of CompileLine, textPos and spare also the statement's
// first and last position. names gets the name of each variable number of the
// record (entry 0 unused). Returns the
// record, owned by the caller, or nil when the text does not compile so (a
// CALL, which makes several records, never does); every compile state,
// ErrorNo included, is as it was.
EquationRec* CompileWrittenForm(const std::string& text, Integer textPos, Integer spare, Integer lineNo,
                                std::vector<VariableString>& names);
// textPos of the equation being compiled: where names found in it are looked
// for when their spelling is rewritten in the Equations text.
extern Integer EquationTextPos;
// True when the text is a GOTO statement whose code [-4, label] was emitted or
// whose label was out of range (error 87).
Boolean CompileGoto(std::string& text);
// In a function: ":=" becomes "="; a plain "=" is error 88 unless AllowEqual
// or a library is loading.
void CheckAssignment(std::string& text);
// In a function: splits off a statement label "n:" (error 86 out of range) and
// checks that the left side is a variable name (error 33).
void CheckLabelAndLeftSide(std::string& text, Boolean isCondition);

// Settles the current equation when its code only sets a variable (or a local)
// to a constant, a named constant or TABLERUN#, or solves it at once (with the
// installed solve, compiler/CompileHooks.h) when it is a single-unknown
// equation of a subprogram or module.
void ConstantEquationPass();
// Units of an assigned constant (or of the pending comment units) go to the
// variable or local it is assigned to.
void ConstantUnitsToVariable();
// The variable of code element 2 gets value v and InUse -1; the equation is
// skipped (Block -32766) and no longer counted. 309 for an integration
// variable, 310 when already set.
void SetConstantEquation(Extended v);
// The ParRec with ParVarNo parameterIndex of the current function gets value
// v and InUse -1.
void SetLocalConstant(Integer parameterIndex, Extended v);
// Lower/Upper of variable varNo from the variables its LowerVarNo/UpperVarNo name.
void ApplyLinkedBounds(Integer varNo);
// True when the code references exactly one occurrence of one unknown and no
// integration, COMMON or InUse -3 variable.
Boolean IsSingleUnknownEquation();

// ---- statements of functions and procedures (built with the statement compiler) ------
// CompileLine applies these to a line of a function or procedure in this order
// (CompileStatement also to a CALL line anywhere); each changes or consumes the
// text. They read LineTextPos, LineSpare and LineNumber for the equations they
// compile.

void CompileStatement(std::string& text);
void CompileRepeatUntil(std::string& text);
void SplitLabelPrefix(std::string& text);
void CompilePrintStatement(std::string& text);
void CompileIfStatement(std::string& text);
