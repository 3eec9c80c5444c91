/*
 * Splits macro statements into tokens and settles what a token stands for: a number, a quoted
 * name, a variable's text or a table. TokenReader uses up its own copy of the statement, one token
 * per call. Tables are named by their position in the store of their kind, counted from 1. A
 * failed search gives -1 from TableNumberByName but 0 from TableReference and SelectNamedTable, so
 * a test for below 1 covers them all.
 */
#include "macro/MacroCommandWords.h"

#include <cmath>
#include <limits>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "macro/MacroArguments.h"
#include "macro/MacroPlotShared.h"
#include "macro/MacroTableCommands.h"
#include "tables/TableStore.h"

namespace macro_words {

// The splitter takes the token off the front of rest_, so each call moves on. To look ahead, copy
// the reader and call Next on the copy, as the UNCERTAINTY command does.
std::string TokenReader::Next() {
  std::string token;
  SplitNextToken(rest_, token);
  return token;
}

bool TokenReader::Done() const { return TrimText(rest_).empty(); }

std::string AfterFirstBlank(std::string_view text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string_view::npos ? std::string() : TrimLeftText(text.substr(blank + 1));
}

std::string FirstTokenUpper(const std::string& text) {
  TokenReader r(text);
  return AsciiUpperText(r.Next());
}

// Only the first character is tested: "3abc" passes and "-5" does not. The caller still has to
// parse the token.
bool NumberToken(std::string_view token) {
  return !token.empty() && ((token[0] >= '0' && token[0] <= '9') || token[0] == DecimalSeparator);
}

bool WholeNumber(std::string_view token, Integer& value) {
  return TryShortStrToInt(RemoveThousandsSeparators(TrimText(token)), value);
}

std::string Unquoted(const std::string& token) {
  if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') return token.substr(1, token.size() - 2);
  return token;
}

VariableRec* MainVariable(const std::string& name) {
  if (name.empty()) return nullptr;
  return BlockVariableAt(MainBlock, FindMainVariable(name));
}

VariableRec* MacroVariable(const std::string& name) {
  VariableRec* v = MainVariable(name);
  return v != nullptr && v->InUse < 0 ? v : nullptr;
}

Integer RoundedValue(const VariableRec& v) {
  const Extended r = RoundValue(v.Value);
  // The negated range test also catches NaN, for which both comparisons are false. Converting such
  // a value, or one beyond the Integer range, would be undefined, so 0 is returned.
  if (!(r >= std::numeric_limits<Integer>::min() && r <= std::numeric_limits<Integer>::max())) return 0;
  return static_cast<Integer>(r);
}

std::string MacroStringOr(const std::string& name) {
  if (name.empty() || name.back() != '$') return name;
  const VariableRec* v = MacroVariable(name);
  return v != nullptr ? PooledString(RoundedValue(*v)) : name;
}

Integer TableNumberByName(Integer kind, const std::string& name) {
  const TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (store == nullptr) return -1;
  const std::string upper = AsciiUpperText(name);
  Integer found = -1;
  // The loop does not stop at a match, so the last table of a name wins: with tables A, B and a,
  // the name "a" gives 3. Empty slots are skipped.
  for (std::size_t i = 0; i < store->Tables.size(); ++i)
    if (store->Tables[i] != nullptr && AsciiUpperText(store->Tables[i]->Name.view()) == upper)
      found = static_cast<Integer>(i) + 1;
  return found;
}

// Each reading is tried only while the ones before it found nothing. Names come before numbers, so
// a table named "2" in position 5 is found as 5, and "2" means position 2 only when no table has
// that name.
Integer TableReference(Integer kind, const std::string& token) {
  const TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (store == nullptr || token.empty()) return 0;
  Integer n = -1;
  if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
    std::string name = token;
    // Unmatched quotes end the search with the error already set; the token is not tried as a
    // plain name.
    if (!UnquoteFileArgument(name)) return 0;
    n = TableNumberByName(kind, name);
  }
  if (n < 1 && (token.back() == '$' || token.find("$[") != std::string::npos)) {
    std::string text;
    if (MacroStringVariable(token, text)) n = TableNumberByName(kind, text);
  }
  if (n < 1) n = TableNumberByName(kind, token);
  if (n < 1 && !WholeNumber(token, n)) n = 0;
  // The upper bound matters for a typed number, which may lie beyond the last table.
  return n >= 1 && n <= static_cast<Integer>(store->Tables.size()) ? n : 0;
}

Integer SelectNamedTable(Integer kind, const std::string& name) {
  const Integer n = TableNumberByName(kind, name);
  if (n < 1) {
    SetNoSuchTableError(kind, name);
    return 0;
  }
  SelectMacroTable(kind, n);
  return n;
}

void SetNoSuchTableError(Integer kind, const std::string& name) {
  SetError(NoSuchTableError, {"'" + name + "'", KindWord(kind)});
}

std::string KindWord(Integer kind) {
  switch (kind) {
    case TableKindParametric: return "Parametric";
    case TableKindLookup: return "Lookup";
    case TableKindArrays: return "Arrays";
    case TableKindIntegral: return "Integral";
    default: return "?";
  }
}

void Unrecognized(const MacroStatement& s) {
  SetError(UnrecognizedMacroCommandError, {s.Text});
}

void NotifyTablesChanged(Integer kind, bool show) {
  if (MacroCommandHooks().TablesChanged) MacroCommandHooks().TablesChanged(kind, show);
}

}  // namespace macro_words
