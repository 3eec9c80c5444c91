/*
 * Turns the argument text of macro commands into names, file names, strings, numbers and plot tab
 * numbers, and writes values back into variables of the main block. A text argument first gives
 * way to the string variable it names, if there is one, and only then loses its quotes, so quotes
 * held in the variable's text go too. StringVariableText reads whatever block is current;
 * MacroStringVariable therefore makes the main block current before calling it.
 * SetMacroStringVariable goes through SetMacroVariable, which stops before writing when the name
 * is refused.
 */
#include "macro/MacroArguments.h"

#include <cmath>

#include "compiler/BlockVariables.h"
#include "compiler/MainBlockVariable.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "macro/MacroHost.h"
#include "macro/MacroInterpreter.h"

namespace {

bool IsNumericChar(char c) { return (c >= '0' && c <= '9') || c == DecimalSeparator; }

// The text of the string variable a name argument stands for, in the current block.
bool StringVariableText(const std::string& name, std::string& text) {
  // The error number is put back after the search, so a name that turns out to be no variable
  // stays plain text and does not stop the macro.
  if (name.empty() || CurrentBlock == nullptr) return false;
  const Integer hold = ErrorNo;
  const Integer n = FindVariable(name);
  ErrorNo = hold;
  const VariableRec* v = BlockVariableAt(CurrentBlock, n);
  if (v == nullptr) return false;
  // A string variable's Value is the number of its text in the string pool, kept as a floating
  // value; rounding recovers the whole number.
  text = PooledString(static_cast<Integer>(std::llround(static_cast<double>(v->Value))));
  return true;
}

// Accepts both "S$" and an element such as "S$[2]". A quoted 'S$' ends in a quote and so stays a
// literal name.
bool NamesStringVariable(const std::string& name) {
  return (!name.empty() && name.back() == '$') || name.find("$[") != std::string::npos;
}

// The match is exact, case included, and the first tab with the caption wins. Tabs count from 1,
// which leaves 0 free for no match.
Integer TabOfCaption(const std::string& caption) {
  const std::vector<std::string> tabs = MacroHost().PlotTabCaptions();
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i] == caption) return static_cast<Integer>(i) + 1;
  return 0;
}

// A name the compiler would read as one variable: a letter first, then no
// blank, operator or quote (subscripts and "$" allowed).
bool IsVariableName(const std::string& name) {
  if (name.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  // Bytes from 0xC0 up pass as letters, so an accented first letter of a single-byte code page is
  // accepted. Without the unsigned cast such bytes could be negative and fail the test.
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0xC0)) return false;
  return name.find_first_of(" \t=+-*/^()'\"{};:") == std::string::npos;
}

}  // namespace

// The caller must already know that text starts with the keyword; only what follows is looked at.
// A single slash does not end a keyword, two do.
bool AtMacroKeywordEnd(std::string_view text, std::size_t length) {
  if (length >= text.size()) return true;
  const char c = text[length];
  if (c == ' ' || c == '{') return true;
  return c == '/' && length + 1 < text.size() && text[length + 1] == '/';
}

std::string FirstMacroWord(std::string_view text) {
  const std::string trimmed = TrimLeftText(text);
  return AsciiUpperText(trimmed.substr(0, trimmed.find(' ')));
}

std::string ResolveNameArgument(const std::string& name, std::size_t maxLength) {
  std::string result = name;
  if (NamesStringVariable(name)) {
    std::string text;
    if (StringVariableText(name, text)) result = text;
  }
  // Doubled quotes inside stay doubled here: 'it''s' becomes it''s, whereas UnquoteFileArgument is
  // the routine that joins them.
  if (result.size() >= 2 && result.front() == '\'' && result.back() == '\'')
    result = result.substr(1, result.size() - 2);
  if (result.size() > maxLength) result.resize(maxLength);
  return result;
}

bool UnquoteFileArgument(std::string& name) {
  if (name.empty() || name[0] != '\'') return true;
  if (UnquoteMacroName(name, name)) return true;
  SetError(UnmatchedQuotesError, {""});
  return false;
}

// The output is written before the quotes are checked, so a caller must test the result before
// using name.
bool ResolveFileNameArgument(const std::string& text, std::string& name) {
  name = text;
  if (NamesStringVariable(text)) {
    std::string value;
    if (StringVariableText(text, value)) name = value;
  }
  return UnquoteFileArgument(name);
}

std::string ResolveStringArgument(const std::string& text) {
  if (text.empty()) return text;
  std::string result = text;
  if (NamesStringVariable(text)) {
    std::string value;
    if (StringVariableText(text, value)) result = value;
  }
  RemoveQuotesAnsi(result);
  return result;
}

Extended ReadMacroValue(std::string_view text) {
  const std::string t = TrimText(text);
  if (t.empty()) return NoMacroValue;
  // A sign is not a numeric character, so "-5" is looked up as a variable name and not parsed as a
  // number.
  if (IsNumericChar(t[0])) {
    Extended value = 0;
    Integer errorPos = 0;
    ParseNumberText(t, value, errorPos);
    return errorPos == 0 ? value : NoMacroValue;
  }
  const VariableRec* v = BlockVariableAt(MainBlock, FindMainVariable(t));
  if (v == nullptr) return NoMacroValue;
  // Only a variable is rounded: one holding 2.6 gives 3, while the literal 2.6 is returned as 2.6.
  return RoundValue(v->Value);
}

Integer PlotTabIndexOfArgument(const std::string& text) {
  Integer result = -1;
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    std::string caption = text;
    if (!UnquoteFileArgument(caption)) return -1;
    result = TabOfCaption(caption);
  } else if (!text.empty() && text[0] >= '1' && text[0] <= '9') {
    Integer n = 0;
    // The number is not compared with the count of tabs: "12" gives 12 even when fewer tabs are
    // open.
    result = TryShortStrToInt(TrimText(text), n) ? n : -1;
  } else if (TrimText(text) == "0") {
    result = MacroHost().CurrentPlotNumber();
  }
  // This runs after the cases above and overrides them when the variable exists, even with 0 for
  // an unknown caption. When there is no such variable, the earlier result stands.
  if (text.find('$') != std::string::npos) {
    std::string caption;
    if (MacroStringVariable(text, caption)) result = TabOfCaption(caption);
  }
  return result;
}

bool MacroStringVariable(const std::string& name, std::string& text) {
  if (MainBlock == nullptr) return false;
  CurrentBlockScope scope(MainBlock);
  return StringVariableText(name, text);
}

Integer FindOrAddMacroVariable(const std::string& name) {
  const std::string trimmed = TrimText(name);
  if (!IsVariableName(trimmed)) return 0;
  return FindOrAddMainVariable(trimmed);
}

bool SetMacroVariable(const std::string& name, Extended value, bool addToRun) {
  const Integer n = FindOrAddMacroVariable(name);
  if (n == 0) return false;
  CurrentBlockScope scope(MainBlock);
  VariableRec* v = BlockVariableAt(MainBlock, n);
  v->Value = value;
  v->HoldValue = value;
  // The negative mark is what macro_words::MacroVariable looks for to tell macro variables from
  // the others.
  v->InUse = InUseSetOutside;
  RemoveVarRef(n);
  if (addToRun) {
    bool listed = false;
    // The search goes by number, so a variable set again in a loop is listed once, under the name
    // stored in its record.
    for (const MacroSetVariable& set : MacroRun.Variables) listed = listed || set.VarNo == n;
    if (!listed) MacroRun.Variables.push_back({v->Name.str(), n});
  }
  return true;
}

bool SetMacroStringVariable(const std::string& name, const std::string& text, bool addToRun) {
  return SetMacroVariable(name, InternString(text), addToRun);
}
