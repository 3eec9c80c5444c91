// The argument routines the macro commands share: the keyword-end test,
// name, text and number arguments (string variables and quotes), the plot a
// macro argument names, and the macro variables a command sets.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

// The mark for a missing value of ReadMacroValue.
constexpr Extended NoMacroValue = -9.99999E-997L;

// The keyword of that length at the start of text ends there: nothing
// follows, or a blank, "{" or a "//" comment.
bool AtMacroKeywordEnd(std::string_view text, std::size_t length);
// The first word of text (up to a blank), upper-cased.
std::string FirstMacroWord(std::string_view text);

// A name ending in "$" or holding "$[" that is a variable of the current
// block becomes that string variable's text; then one pair of enclosing
// single quotes goes. The result is cut to maxLength; a file name passes
// std::string::npos, since a cut name is another file.
std::string ResolveNameArgument(const std::string& name, std::size_t maxLength = 255);
// The quotes of a file name, table name or plot, tab or window caption
// argument: a name begun by a quote is one quoted name, a doubled quote
// inside standing for one ('it''s.ZOV' is it's.ZOV); anything else begun by
// a quote is error 343 and false. A name not begun by a quote stays as it is.
bool UnquoteFileArgument(std::string& name);
// ResolveNameArgument's variable rule, then UnquoteFileArgument; not cut, as
// a cut path names another file. Table names are read so too.
bool ResolveFileNameArgument(const std::string& text, std::string& name);
// The same variable rule; then every single quote goes (error 343 unless
// there were none or two). Empty gives empty.
std::string ResolveStringArgument(const std::string& text);
// A number when text starts with a digit or the decimal separator, else the
// value of that variable of the main block rounded to an integer;
// NoMacroValue when neither can be read.
Extended ReadMacroValue(std::string_view text);
// The plot tab (from 1) a macro argument names: a quoted caption (0 when no
// tab has it), a number 1..9..., "0" for the current plot, -1 otherwise; a
// string variable is looked up by its text.
Integer PlotTabIndexOfArgument(const std::string& text);

// The text of string variable name ("S$") of the main block; false when
// there is no such variable.
bool MacroStringVariable(const std::string& name, std::string& text);
// The number of variable name of the main block, made when missing; 0 when
// the name is no variable name (the error state is left as it was).
Integer FindOrAddMacroVariable(const std::string& name);
// Gives variable name of the main block (made when missing) value and makes
// it a macro variable: Value and HoldValue, InUse -4, no references left.
// addToRun adds it to MacroRun.Variables once. False when the name is no
// variable name (nothing changes then).
bool SetMacroVariable(const std::string& name, Extended value, bool addToRun = true);
// The same for a string variable: the value is the pool number of text.
bool SetMacroStringVariable(const std::string& name, const std::string& text, bool addToRun = true);
