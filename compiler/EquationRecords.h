// Creating the record of the equation being compiled (or taking over the one
// compiled from the same text at the previous compile), cleaning a line before
// it is checked, the compile-time integer limits of DUPLICATE, SUM and PRODUCT,
// and the "~" mark of records that must be compiled afresh every time.
#pragma once

#include <string>
#include <string_view>

#include "core/Globals.h"
#include "core/Types.h"

// Makes a new record current (CurrentEqnHndl) and chains it into the current
// block, the function being compiled or the detached list. True when a record
// compiled from the same text was taken over whole: the caller then skips the
// translation. False with the error set when it cannot be made.
Boolean NewEquationRecord(const std::string& text, Integer lineNo);
// The variables named by the code (operands of -2 and -12) registered in use
// again in the order the code names them; stops at a binding section.
void RegisterCodeVariables(const EquationRec& eqn);
// The search of ReuseList: the first record whose PEqn equals text is
// unlinked from the list and takes the place of the fresh current record
// (which is freed); its variables are registered again in first-use order and
// its links into the previous compile (GoToHndl, TestHndl) dropped. True when
// one was found; a text beginning with "~" never matches.
Boolean ReuseCompiledEquation(const std::string& text);

// Cleans a line in place: drops characters 1 and CR, marks blanks inside
// subscripts and CONVERT units as 0xB7, removes every other removable blank;
// a blank between two names is error 9 (244 in a line beginning with IF).
void PrepareEquationText(std::string& line);
// Inside each "[...]" every blank becomes one 0xB7 (runs collapse to one).
void MarkSubscriptBlanks(std::string& line);
// Inside the parentheses after a whole-word CONVERT, a blank between two
// characters outside the delimiter set becomes 0xB7.
void MarkConvertBlanks(std::string& line, std::string_view delimiters);

// The integer limit of a DUPLICATE, SUM or PRODUCT; -1 with error 227 (the
// upper-cased limit name as %%1) when it cannot be determined now.
Integer EvaluateLoopLimit(std::string_view limitText, std::string_view limitName);
// Integer value of a limit expression (numbers, constants "#", fixed
// variables, + - * / with integer division, parentheses, subscripts);
// -999 on every error. Chains of "-" and "/" group from the left.
Integer EvaluateLimitExpression(std::string_view s);
