// The statements of the macro language that belong to no window:
// assignments (also as ASSIGN and CALL), IF ... THEN ... ELSE, GOTO, BEEP,
// PAUSE, CHECK, LOG and MESSAGEDIALOG. Handlers of the dispatcher.
#pragma once

#include <string>

#include "macro/MacroInterpreter.h"

void AssignMacroStatement(MacroStatement& s);      // row 3: "ASSIGN " then the assignment
void AssignmentMacroStatement(MacroStatement& s);  // rows 58 and 60; declines what does not compile
void IfMacroStatement(MacroStatement& s);
void GotoMacroStatement(MacroStatement& s);
void BeepMacroStatement(MacroStatement& s);
void PauseMacroStatement(MacroStatement& s);
void CheckMacroStatement(MacroStatement& s);
void LogMacroStatement(MacroStatement& s);
void MessageDialogMacroStatement(MacroStatement& s);

// The condition of an IF: comparisons joined by AND and OR, which group from
// the left with equal precedence; parentheses group. Error 822 for unbalanced
// parentheses, 3 for a comparison without an operator (false then).
bool EvaluateMacroCondition(const std::string& text);
// "(" count minus ")" count.
Integer ParenDepth(std::string_view text);
