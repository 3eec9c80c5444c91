// The directive processor: statements that begin with "$" and steer the
// compile, the solve, the windows and the exchange of table data. Each
// directive acts at its statement; the table-data directives only fill lists
// that the solve step carries out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// Carries out the directive of one statement; handled is set when the
// statement was a directive it consumed. Errors through ErrorNo.
void ProcessDirective(std::string& line, Boolean& handled);
// $OPENLOOKUP (text without "$"): the file read into a new Lookup table;
// error 650 inside a function.
void OpenLookupDirective(const std::string& text, Boolean& handled);

// ---- state the directives keep ---------------------------------------------------------

// The model has a $MAXCALLS directive (cleared by every compile pass).
extern Boolean MaxCallsUsed;
// Fluids given a reference state by $REFERENCE in this pass (upper-cased
// names) with the state chosen (0 DFT, 1 NBP, 2 ASH, 3 IIR); emptied at the
// start of every pass.
struct ReferenceStateItem {
  std::string Name;
  Integer State = 0;
};
extern std::vector<ReferenceStateItem> ReferenceStateList;

// ---- the directives with steps of their own ---------------------------------------------

// The condition of $IF (negate false) or $IFNOT (negate true): condition is
// upper case and begins with "IF " or "IFNOT ". result starts true; errors
// leave it as computed so far.
void EvaluateIfCondition(const std::string& condition, Boolean negate, Boolean& result);
// $UNITSYSTEM (text = the upper-cased directive without "$"). Not consumed,
// with error 815, inside a function or procedure.
void UnitSystemDirective(const std::string& text, Boolean& handled);
// $TABSTOPS / $TABWIDTH (text = the upper-cased directive without "$").
void TabStopsDirective(const std::string& text);
// $CONSTANT (text = what follows the keyword in its own case, leading
// blanks removed, blanks around "=" removed).
void ConstantDirective(const std::string& text);
// A $CONSTANT value: numbers and constants joined by * / + - ("*" and "/"
// first, each level from left to right). Errors through ErrorNo.
Extended EvaluateConstantExpression(const std::string& text);
// $REFERENCE (text = the upper-cased directive without "$").
void ReferenceDirective(const std::string& text);
// $SHOWWINDOW and $HIDEWINDOW (text = the upper-cased directive from "WINDOW").
void ShowWindowDirective(const std::string& text);
void HideWindowDirective(const std::string& text);
// $INTEGRALAUTOSTEP (text = the upper-cased directive without "$").
void IntegralAutoStepDirective(const std::string& text);
// $INTEGRALTABLE (text = what follows its first blank, upper case).
void IntegralTableDirective(const std::string& text);

// ---- steps the directives share ----------------------------------------------------------

// "= " and " =" become "=" until none is left.
std::string JoinAssignments(std::string text);
// The words of a text split at blanks (no empty words).
std::vector<std::string> SplitAtBlanks(const std::string& text);
// The form of the directive a text names: the word after its first "$", or
// its first word ("TABSTOPS"); "" for no directive. The syntax messages of
// the directives (607, 673, 681) show it on a second line.
std::string DirectiveForm(std::string_view text);
// Message 607 "Syntax error in the <directive> directive." shown at once as
// an error alert with its sound; the compile goes on, and a run nobody
// attends ends failed for it at the directive's line.
void ShowDirectiveSyntaxAlert(std::string_view directive);
