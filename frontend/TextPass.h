// The two stages every statement of a pass goes through. TextPass applies
// the conditional text ($IF/$ELSE branches that are not active are skipped
// and greyed) and expands a Diagram input's "$INCLUDE" of a text file.
// DispatchStatement handles "//" comments and the $DOLAST section, splits the
// statement at the statement separator, removes comments and offers the
// statement to the directive processor, the definition handlers and finally
// the line compiler; it solves single-unknown equations at once, compiles
// complex equations twice, and decides whether an error is reported now or
// waits for the second pass. ReportCompileError is the error exit of a pass.
#pragma once

#include <string>

#include "core/Types.h"

struct BlockRec;
struct EquationRec;

// The block whose numbers of equations and variables differ (error 251), set
// by whoever raises 251; its compile summary is shown with the offer of the
// Debug window. Nil: the current block.
extern BlockRec* CountMismatchBlock;

// A statement of the pass (trailing blanks are trimmed here).
void TextPass(std::string statement);
// One statement after the conditional text. A statement separator splits it:
// the rest goes to StatementRemainder with its positions (RemainderStart,
// RemainderStop) for the pass to hand back as the next statement (with
// StatementStart/Stop set to those positions). A pending remainder, or a
// StatementStart equal to RemainderStart that is not the start of a line,
// marks the statement as a later piece of its line, which does not count the
// line again; the dispatcher consumes a pending remainder whatever path the
// statement takes.
void DispatchStatement(std::string statement);
// Position (1-based) of the statement separator that ends the first
// statement of the text, 0 when none. Single quotes are respected under
// either decimal mark; under "," an assignment ":=" and the ":" of CALL,
// PROCEDURE, MODULE and SUBPROGRAM lines do not separate.
Integer FindStatementSeparator(const std::string& statement);
// The first LF, the first end-of-file character (26), every tab and every
// NUL become blanks.
void CleanStatement(std::string& statement);
// Solves the equation a statement of the main program produced at once when
// it has one unknown. Failing is no error of the compile: the solver sees the
// equation later, and the block being compiled stays current.
void SolveProducedEquation(EquationRec* produced);
// Reports ErrorNo at the current statement: 251 offers the Debug window,
// any other goes to the Equations window's error report; the values from
// before the pass come back and the current equation's text is freed.
void ReportCompileError();
