// Small readers the table, settings, print and lookup commands share: the
// token splitter over a statement, the number test, macro variables and the
// table a name or number refers to.
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"
#include "macro/MacroInterpreter.h"

struct VariableRec;

namespace macro_words {

// The statement split into tokens by the shared splitter (quotes and square
// brackets keep a token whole).
class TokenReader {
 public:
  explicit TokenReader(std::string text) : rest_(std::move(text)) {}
  // The next token, empty when the statement is exhausted.
  std::string Next();
  // What is left, leading blanks gone.
  const std::string& Rest() const { return rest_; }
  bool Done() const;

 private:
  std::string rest_;
};

// The text after the first blank, leading blanks gone (empty without a blank).
std::string AfterFirstBlank(std::string_view text);
// The first token of the statement, upper-cased.
std::string FirstTokenUpper(const std::string& text);

// The token begins with a digit or the decimal separator.
bool NumberToken(std::string_view token);
// A whole number, thousands separators allowed; false for anything else.
bool WholeNumber(std::string_view token, Integer& value);
// A token between single quotes loses them.
std::string Unquoted(const std::string& token);

// The variable of the main block of that name; nullptr when none.
VariableRec* MainVariable(const std::string& name);
// The main-block variable a macro assignment set (InUse below 0); nullptr when none.
VariableRec* MacroVariable(const std::string& name);
// The value of a variable rounded to an integer.
Integer RoundedValue(const VariableRec& v);
// The string a "$" name holds when it is a macro variable; else the name.
std::string MacroStringOr(const std::string& name);

// The table of the kind whose name equals name (case-blind; the last when
// several), -1 when none or the kind has no tables.
Integer TableNumberByName(Integer kind, const std::string& name);
// The table reference of the lookup and insert-row commands: a quoted name,
// a string variable's text, the token as written, then a whole number.
// 0 when it names no table of the kind.
Integer TableReference(Integer kind, const std::string& token);
// The table of the kind named name made current in its store, the window
// following: its position. 0, with error 646 naming it, when the kind has no
// table of that name: never the current table in its place.
Integer SelectNamedTable(Integer kind, const std::string& name);
// Error 646 "<Kind> table '<name>' does not exist."
void SetNoSuchTableError(Integer kind, const std::string& name);
// "Parametric", "Lookup", "Arrays", "Integral".
std::string KindWord(Integer kind);

// Error 359 "Unrecognized command: <statement>." (first 120 characters).
void Unrecognized(const MacroStatement& s);
// The hooks call for a changed kind of tables, when installed.
void NotifyTablesChanged(Integer kind, bool show);

}  // namespace macro_words
