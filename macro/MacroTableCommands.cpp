/*
 * Carries out the macro statements that create a parametric table, fill one of its columns, solve
 * it, write one table cell or insert rows. A handler first tests whether the statement is its own
 * and returns with Handled unset if not; after that, problems go to the error state or the macro
 * log. Words are taken from left to right, and names are looked up among the model's variables.
 * TableRows, TableCols and the column lookup are shared globals that follow the selected table, so
 * a handler selects its table before it reads them. The cell and row-insertion handlers select the
 * earlier table again when done.
 */
#include "macro/MacroTableCommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/TableSolve.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/ServiceState.h"
#include "core/StringPool.h"
#include "core/StoredText.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "frontend/FrontEndHost.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "tables/ColumnFill.h"
#include "tables/ParametricTables.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"

using namespace macro_words;

// The static object is built on the first call and handed out by reference, so a hook assigned
// through one call is the one SolveTableMacroCommand finds later.
TMacroCommandHooks& MacroCommandHooks() {
  static TMacroCommandHooks hooks;
  return hooks;
}

namespace {

// The New Table dialog's limit.
constexpr Integer MaxMacroTableRows = 999999;

// "ROWS=" or "RUNS=" (the recorded form) at the start of text.
bool RowsAssignmentAhead(const std::string& upperRest) {
  // Expects text already in capitals. Blanks before the equals sign are allowed, so "ROWS = 5"
  // passes while "ROWS 5" does not.
  if (!(upperRest.starts_with("ROWS") || upperRest.starts_with("RUNS"))) return false;
  const std::string after = TrimLeftText(std::string_view(upperRest).substr(4));
  return !after.empty() && after[0] == '=';
}

// The Solve Table dialog's choices as SOLVETABLE writes them.
struct SolveTableChoiceWord {
  const char* Name;
  // A pointer to member lets the parser set the right flag through the table below, with no branch
  // per word.
  Boolean TableSolveChoices::*Field;
};
// The position here is the index that SolveTableChoiceIndex returns and that the parser's seen
// array uses. Names must be in capitals, because they are compared with a capitalized token.
constexpr SolveTableChoiceWord SolveTableChoiceWords[] = {{"UPDATEGUESSES", &TableSolveChoices::UpdateGuesses},
                                                         {"STOPONERROR", &TableSolveChoices::StopOnError},
                                                         {"DIAGRAMINPUT", &TableSolveChoices::DiagramInput},
                                                         {"REVERSE", &TableSolveChoices::Reverse}};

// The index of the choice word, -1 for any other token.
int SolveTableChoiceIndex(const std::string& token) {
  const std::string upper = AsciiUpperText(token);
  for (std::size_t k = 0; k < std::size(SolveTableChoiceWords); ++k)
    if (upper == SolveTableChoiceWords[k].Name) return static_cast<int>(k);
  return -1;
}

// "ROWS", "RUNS", "ROW", "RUN": the word before the run range.
bool RunRangeWord(const std::string& token) {
  // A prefix test, so one check covers the singular and plural forms; a longer word that begins
  // the same way is also taken as the word before the range.
  const std::string upper = AsciiUpperText(token);
  return upper.starts_with("ROW") || upper.starts_with("RUN");
}

// Returns nothing, so a handler that also returns nothing can refuse the word and leave in one
// return statement.
void RefuseSolveTableWord(const std::string& word, const std::string& why) {
  RaiseMacroError("Unrecognized word in SOLVETABLE command: " + word + why + ".");
}

}  // namespace

// ---- NEWTABLE ------------------------------------------------------------------------------------

void NewTableMacroCommand(MacroStatement& s) {
  // The 8 is the length of the keyword; a longer word that begins with NEWTABLE is left unhandled.
  if (!s.Upper.starts_with("NEWTABLE") || !AtMacroKeywordEnd(s.Upper, 8)) return;
  s.Handled = true;
  // With no blank there is no name to read, and AfterFirstBlank below would have nothing to start
  // from.
  if (s.Text.find(' ') == std::string::npos) {
    SetError(NewTableFormatError);
    return;
  }
  // The table's name keeps its letter case; the rest is read in capitals.
  TokenReader named(AfterFirstBlank(s.Text));
  std::string name = named.Next();
  if (name.empty() || !UnquoteFileArgument(name)) return;
  name = MacroStringOr(name);
  // The document stores the name: refused now rather than at the save.
  if (UnstorableText unheld; !StorableText(name, unheld)) {
    RaiseMacroError(UnstorableTextMessage("The table name", unheld));
    return;
  }
  const std::string upperRest = AsciiUpperText(named.Rest());
  TokenReader r(upperRest);
  // "ROW 5", "RUN 5" and the recorded "Runs=5" carry the count; "ROWS 5"
  // takes ROWS as the count's variable.
  const bool noise = RowsAssignmentAhead(r.Rest());
  std::string countToken = r.Next();
  if (noise || countToken == "ROW" || countToken == "RUN") countToken = r.Next();
  Integer count = 0;
  // A written count has to be whole, so 4.5 is refused, whereas a variable's value is rounded.
  if (NumberToken(countToken)) {
    if (!WholeNumber(countToken, count)) {
      Unrecognized(s);
      return;
    }
  } else if (const VariableRec* v = MacroVariable(countToken)) {
    count = RoundedValue(*v);
  } else {
    SetError(NotDefinedError, {countToken});
    return;
  }
  // Zero runs ends the statement quietly, with no table and no message; the range check below
  // reports negative and too large counts.
  if (count == 0) return;
  if (count < 0 || count > MaxMacroTableRows) {
    RaiseMacroError("NEWTABLE: the number of runs must lie between 1 and " + std::to_string(MaxMacroTableRows) + ".");
    return;
  }
  // Logged before the names are read, while r.Rest() still holds the whole list; after the loop
  // the reader would have moved past them.
  MacroLog("Creating Parametric Table '" + name + "' with " + std::to_string(count) + " rows and variables " +
               TrimRightText(r.Rest()),
           s);
  std::vector<SmallInt> varNos;
  // A name that gives no variable number ends the list, and the names gathered before it still
  // become columns. A repeated name adds nothing: "X Y X" gives the two columns X and Y.
  while (!r.Done()) {
    const std::string token = r.Next();
    if (token.empty()) break;
    const Integer n = FindOrAddMacroVariable(token);
    if (n <= 0) break;
    if (std::find(varNos.begin(), varNos.end(), n) == varNos.end()) varNos.push_back(static_cast<SmallInt>(n));
  }
  if (varNos.empty()) return;
  // NewParametricTable gets just the count and the name as arguments; the columns reach it through
  // these two globals, which must be set before the call. The old values are kept so that they can
  // be put back if no table is made.
  const std::vector<SmallInt> heldVarNos = TableVarNo;
  const Integer heldCount = NTableVarNo;
  TableVarNo = varNos;
  NTableVarNo = static_cast<Integer>(varNos.size());
  MultipleTableRec* table = NewParametricTable(count, name);
  if (table == nullptr) {
    TableVarNo = heldVarNos;
    NTableVarNo = heldCount;
    return;
  }
  RunRangeFirst = 1;
  RunRangeLast = count;
  NotifyTablesChanged(TableKindParametric, true);
}

// ---- ALTERVAL --------------------------------------------------------------------------------

void AlterValMacroCommand(MacroStatement& s) {
  const std::string first = FirstTokenUpper(s.Text);
  // "AlterValues" is the word the table window records.
  if (first != "ALTERVAL" && first != "ALTERVALUES") return;
  s.Handled = true;
  TTableStore* store = TableStores[TableKindParametric];
  if (store == nullptr || store->Tables.empty()) {
    SetError(AlterValNoTableError);
    return;
  }
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  std::string table;
  if (!ResolveFileNameArgument(r.Next(), table)) return;
  // Must come before the column lookup and the reading of TableRows below, since both speak of the
  // selected table.
  if (SelectNamedTable(TableKindParametric, table) < 1) return;
  const std::string columnName = r.Next();
  // The variable may be created here if the model lacks it. Being known is not enough: it also
  // needs a column in this table, or the next check fails.
  const Integer varNo = columnName.empty() ? 0 : FindOrAddMacroVariable(columnName);
  const Integer column = varNo > 0 ? ColumnOfVariable(varNo) : 0;
  if (column < 1) {
    // Clears what the lookup may have left, so that the message is built from NotInTableError
    // alone. The error state is cleared again once the text is made; ErrorText and the log keep
    // the message, but the error number does not stay set.
    ClearErrorState();
    SetError(NotInTableError, {"Variable " + columnName, "Parametric"});
    const std::string text = GetMessageText(NotInTableError) + " " + s.Text;
    ClearErrorState();
    ErrorText = text;
    MacroLog(text, s);
    NotifyTablesChanged(TableKindParametric, false);
    return;
  }
  // None means that no filling word was read, and then the column is left alone: "FIRST 3" by
  // itself sets the starting value but writes nothing.
  enum class Mode { None, Linear, Add, Multiply, Clear, Log };
  Mode mode = Mode::None;
  Extended value = 1, step = 0, lastValue = 0;
  Integer firstRow = 1, lastRow = TableRows[TableKindParametric];
  // Changes out only on success. If ReadMacroValue has no value for "-5", the test looks at "5"
  // without its sign, and then the whole token is parsed to give -5.
  auto read = [&](const std::string& token, Extended& out) {
    Extended v = ReadMacroValue(token);
    // A signed number, as the Alter Values dialogs record a negative entry.
    if (v == NoMacroValue && token.size() > 1 && (token[0] == '-' || token[0] == '+') &&
        NumberToken(token.substr(1))) {
      Integer errorPos = 0;
      ParseNumberText(token, v, errorPos);
      if (errorPos != 0) return false;
    }
    if (v == NoMacroValue) return false;
    out = v;
    return true;
  };
  auto rounded = [](Extended v) {
    // Clamped before the cast, because converting a floating value that does not fit the integer
    // type is undefined behaviour.
    const Extended r = RoundValue(v);
    return static_cast<Integer>(std::clamp<Extended>(r, -2000000000.0L, 2000000000.0L));
  };
  // Words take effect as they are read, so their order matters: the row range and FIRST must
  // precede LAST, which works out its step from them at once. A word that matches no branch is
  // passed over without an error.
  while (!r.Done()) {
    const std::string token = AsciiUpperText(r.Next());
    const std::size_t dots = token.find("..");
    bool ok = true;
    if (token == "ROWS" || token.empty()) {
    } else if (dots != std::string::npos) {
      Extended a = 0, b = 0;
      ok = read(token.substr(0, dots), a) && read(token.substr(dots + 2), b);
      if (ok) {
        firstRow = std::max<Integer>(rounded(a), 1);
        lastRow = rounded(b);
      }
    } else if (token == "FIRST") {
      ok = read(r.Next(), value);
    } else if (token == "CLEAR") {
      mode = Mode::Clear;
      value = NotSetValue;
      step = 0;
    } else if (token == "LAST") {
      // With rows 1..5, FIRST 10 and LAST 30 the step is (30 - 10) / (5 - 1) = 5, which gives 10,
      // 15, 20, 25, 30.
      mode = Mode::Linear;
      Extended v = 0;
      ok = read(r.Next(), v);
      // One row takes the first value: there is no step to divide out.
      if (ok) step = lastRow == firstRow ? 0 : (v - value) / (lastRow - firstRow);
    } else if (token.starts_with("LAST(LOG)")) {
      // The table window's logarithmic fill, recorded without a blank.
      mode = Mode::Log;
      // The prefix is 9 characters long. In "LAST(LOG)100" the value is the rest of the same
      // token; otherwise it is the next token.
      ok = read(token.size() > 9 ? token.substr(9) : r.Next(), lastValue);
    } else if (token.starts_with("INC")) {
      mode = Mode::Add;
      ok = read(r.Next(), step);
    } else if (token.starts_with("MULT")) {
      mode = Mode::Multiply;
      ok = read(r.Next(), step);
    }
    // Nothing has been written to the column yet, so a statement refused here leaves its values as
    // they were.
    if (!ok) {
      Unrecognized(s);
      NotifyTablesChanged(TableKindParametric, false);
      return;
    }
  }
  // Rows beyond the table are not there to fill.
  firstRow = std::max<Integer>(firstRow, 1);
  // The cut comes after LAST has set its step from the range as written. Rows 1..20 from 0 to 19
  // give a step of 1, and a table of 10 rows then takes the values 0 to 9.
  lastRow = std::min<Integer>(lastRow, TableRows[TableKindParametric]);
  if (mode != Mode::None && lastRow >= firstRow) {
    if (mode == Mode::Clear) {
      ClearColumnRows(TableKindParametric, column, firstRow, lastRow);
    } else {
      std::vector<Extended> values;
      values.reserve(static_cast<std::size_t>(lastRow - firstRow + 1));
      if (mode == Mode::Log) {
        TFillRule rule;
        rule.Inc = LastValuelog;
        rule.First = value;
        rule.Second = lastValue;
        rule.FirstRow = firstRow;
        rule.LastRow = lastRow;
        Extended logStep = 0;
        // One row is refused here, unlike the linear LAST, which accepts it with a step of 0.
        // FillStep stores the step in logStep and reports whether the series is possible.
        if (firstRow == lastRow || FillStep(rule, logStep) != FillReject::None) {
          RaiseMacroError("ALTERVAL: a logarithmic series needs positive values and more than one row.");
          NotifyTablesChanged(TableKindParametric, false);
          return;
        }
        values = FillValues(rule, logStep);
      } else {
        // The value is stored before it is advanced, so the first row gets the starting value
        // itself: 2 with MULT 3 gives 2, 6, 18. Linear and Add share the addition and differ just
        // in where the step came from.
        for (Integer row = firstRow; row <= lastRow; ++row) {
          values.push_back(value);
          value = mode == Mode::Multiply ? value * step : value + step;
        }
      }
      WriteColumnValues(TableKindParametric, column, firstRow, values);
    }
  }
  NotifyTablesChanged(TableKindParametric, false);
}

// ---- SOLVETABLE ------------------------------------------------------------------------------

void SolveTableMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("SOLVETABLE") || !AtMacroKeywordEnd(s.Upper, 10)) return;
  MinMaxMode = false;
  s.Handled = true;
  TTableStore* store = TableStores[TableKindParametric];
  if (store == nullptr || store->Tables.empty()) {
    SetError(AlterValNoTableError);
    return;
  }
  TokenReader r(s.Text);
  r.Next();
  std::string name = r.Next();
  if (!UnquoteFileArgument(name)) return;
  // A name in the form of a string variable is replaced by that variable's text. If there is no
  // such variable, the name is looked up as written.
  if (!name.empty() && (name.back() == '$' || name.find("$[") != std::string::npos)) {
    std::string text;
    if (MacroStringVariable(name, text)) name = text;
  }
  // Selected before TableRows is read, because the default range and the clamping below depend on
  // this table's row count.
  const Integer n = SelectNamedTable(TableKindParametric, name);
  if (n < 1) return;
  const Integer rows = TableRows[TableKindParametric];
  Integer first = 1, last = rows;
  // A run number: written, or a variable's value; anything else keeps the default.
  auto part = [](std::string text, Integer& out) {
    text = TrimText(text).substr(0, 30);
    if (text.empty()) return;
    Integer v = 0;
    if (NumberToken(text)) {
      if (WholeNumber(text, v)) out = v;
    } else if (const VariableRec* var = MainVariable(text)) {
      out = RoundedValue(*var);
    }
  };
  // The next token, left where it is when it is a choice.
  auto take = [&r]() {
    // Looks ahead on a copy of the reader and moves the real one just when the token is accepted.
    // In "ROWS 3 REVERSE YES" the first run becomes 3, the call for the last run meets REVERSE and
    // returns empty, so the last run keeps its default and the loop still finds REVERSE.
    TokenReader ahead = r;
    std::string token = ahead.Next();
    if (SolveTableChoiceIndex(token) >= 0) return std::string();
    r = ahead;
    return token;
  };
  // The runs ("ROWS a..b", "a b", "Rows=a..b") and the dialog's choices, each
  // Yes or No, come in any order and letter case, each at most once. Without
  // the choices the options stay as they are.
  TableSolveChoices choices = CurrentTableSolveChoices();
  bool seen[std::size(SolveTableChoiceWords)] = {};
  bool runsRead = false;
  for (std::string word = r.Next(); !word.empty(); word = r.Next()) {
    const int choice = SolveTableChoiceIndex(word);
    if (choice >= 0) {
      if (seen[choice]) return RefuseSolveTableWord(word, " (given twice)");
      seen[choice] = true;
      const std::string value = r.Next();
      const std::string upper = AsciiUpperText(value);
      if (upper != "YES" && upper != "NO")
        return RefuseSolveTableWord(value.empty() ? word : value, " (" + word + " takes Yes or No)");
      // Written to the local copy; the options in force change after the whole statement has been
      // read.
      choices.*(SolveTableChoiceWords[choice].Field) = upper == "YES";
      continue;
    }
    // Both ends of the range are consumed in one pass, so in "2 5 9" the runs are 2 to 5 and the 9
    // is refused here.
    if (runsRead) return RefuseSolveTableWord(word, "");
    runsRead = true;
    std::string range = word;
    if (RunRangeWord(range)) {
      range = take();
      // The word without a range after it keeps the default of all runs, and still counts as the
      // one range allowed.
      if (range.empty()) continue;
    }
    // "3..7" sets both ends. An end left blank keeps its default, since part ignores empty text.
    const std::size_t dots = range.find("..");
    if (dots != std::string::npos) {
      part(range.substr(0, dots), first);
      part(range.substr(dots + 2), last);
    } else {
      part(range, first);
      part(take(), last);
    }
  }
  // The upper bound is held at 1 or more because std::clamp requires that it not lie below the
  // lower bound.
  first = std::clamp<Integer>(first, 1, std::max<Integer>(rows, 1));
  last = std::clamp<Integer>(last, 1, std::max<Integer>(rows, 1));
  // A reversed range is not swapped but shrinks to its last run: 8..3 solves run 3.
  if (first > last) first = last;
  // A refused word returns before this point, so it leaves the options untouched.
  ApplyTableSolveChoices(choices);
  MacroLog("Solving Table '" + name + "'  Runs " + std::to_string(first) + ".." + std::to_string(last), s);
  // SolveChosenTables is given the table's number and no runs, so the range has to be in the
  // table's record before the call.
  if (MultipleTableRec* t = store->Table(n)) {
    t->FirstR = first;
    t->LastR = last;
  }
  // The hook is optional. It runs once the options and the range are in place, just ahead of the
  // solving.
  if (MacroCommandHooks().BeforeSolve) MacroCommandHooks().BeforeSolve();
  SelectedTableCount = 0;
  SolveChosenTables({n}, nullptr);
  // Taken directly after the solving, before the later calls could change ErrorNo.
  const bool ok = ErrorNo <= 0;
  MarkTablesChanged();
  FrontEndHost().ReloadTableLinkedCurves();
  NotifyTablesChanged(TableKindParametric, ok && MacroRunning);
}

// ---- PARAMETRIC[...] = and LOOKUP[...] = --------------------------------------------------------

namespace {

// Whether the model has an array of that name (an element "name[...]").
bool ModelArrayNamed(std::string_view name) {
  if (MainBlock == nullptr) return false;
  // The bracket is part of the prefix, so the array element "LOOKUP[1]" matches LOOKUP while a
  // variable named LOOKUPX does not.
  const std::string prefix = AsciiUpperText(name) + "[";
  for (Integer v = 1; v <= MainBlock->NVars; ++v)
    if (const VariableRec* var = BlockVariableAt(MainBlock, v))
      if (AsciiUpperText(var->Name.view().substr(0, prefix.size())) == prefix) return true;
  return false;
}

}  // namespace

// Splits the bracketed part into table, row and column, then resolves them in that order and
// writes or clears the one cell. The handler returns with Handled unset when the text lacks this
// shape or when a model array takes precedence, so the statement can still be treated as an
// ordinary assignment.
void TableCellMacroStatement(MacroStatement& s) {
  const std::string first = FirstTokenUpper(s.Text);
  const Integer kind = first.starts_with("PARAMETRIC[") ? TableKindParametric
                       : first.starts_with("LOOKUP[")   ? TableKindLookup
                                                        : 0;
  if (kind == 0) return;
  const std::size_t open = s.Text.find('[');
  // The separators and the closing bracket are those outside the quotes of
  // a table name (which may hold either) and outside a column's own index.
  const char separator = MacroListSeparator();
  // close is a position in s.Text, whereas sep1 and sep2 count from just after the opening
  // bracket, which makes them positions in inner.
  std::size_t close = std::string::npos, sep1 = std::string::npos, sep2 = std::string::npos;
  bool quoted = false;
  int depth = 0;
  for (std::size_t i = open + 1; i < s.Text.size() && close == std::string::npos; ++i) {
    const char c = s.Text[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || c == '\'') continue;
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      // Tests the depth before lowering it. In a column such as X[3] the inner bracket is met at
      // depth 1 and just ends the index; the one met at depth 0 closes the cell reference.
      if (depth-- == 0) close = i;
    } else if (c == separator && depth == 0 && sep2 == std::string::npos) {
      (sep1 == std::string::npos ? sep1 : sep2) = i - open - 1;
    }
  }
  // Fewer than two separators outside quotes and inner brackets cannot name a table, a row and a
  // column.
  if (close == std::string::npos || sep2 == std::string::npos) return;
  const std::string inner = s.Text.substr(open + 1, close - open - 1);
  std::string table = TrimText(inner.substr(0, sep1));
  const bool named = !table.empty() && (table.front() == '\'' || table.back() == '$');
  // Logged once, by whichever statement takes it.
  if (named) MacroLog(s.Text, s);
  if (table.size() >= 2 && table.front() == '\'' && table.back() == '\'') {
    if (!UnquoteFileArgument(table)) {
      s.Handled = true;
      return;
    }
  } else if (!table.empty() && table.back() == '$') {
    std::string text;
    if (!MacroStringVariable(table, text)) {
      s.Handled = true;
      // SetError supplies the message's arguments, GetMessageText builds the text from them, and
      // RaiseMacroError reports it. The range errors below go the same way.
      SetError(NoTableError, {KindWord(kind)});
      RaiseMacroError(GetMessageText(NoTableError));
      return;
    }
    table = text;
  }
  const Integer n = TableNumberByName(kind, table);
  // Unquoted, and no table of that name: the element of a model array named
  // as the table kind, when the model has one, takes the statement. Every
  // other cell names a table, and a missing one is an error.
  if (n < 1 && !named && ModelArrayNamed(s.Text.substr(0, open))) return;
  s.Handled = true;
  if (!named) MacroLog(s.Text, s);
  if (n < 1) {
    SetNoSuchTableError(kind, table);
    return;
  }
  TTableStore* store = TableStores[kind];
  // Remembers the selected table, because TableRows, TableCols and the column lookup below must
  // refer to table n in the meantime.
  const Integer held = store->MultipleTableID;
  if (held != n) store->SelectTable(n);
  // Each return below calls this first, and a new one must do so too, or the macro would go on
  // with another table selected. The earlier table is selected again just if it still exists.
  auto done = [&] {
    if (store->Table(held) && store->MultipleTableID != held) store->SelectTable(held);
  };
  const std::string rowPart = TrimText(inner.substr(sep1 + 1, sep2 - sep1 - 1));
  // Stays 0 when the text is neither a number nor a known variable, and the range check below then
  // rejects it.
  Integer row = 0;
  if (NumberToken(rowPart)) {
    if (!WholeNumber(rowPart, row)) {
      done();
      Unrecognized(s);
      return;
    }
  } else if (const VariableRec* v = MainVariable(rowPart)) {
    row = RoundedValue(*v);
  }
  const std::string columnPart = TrimText(inner.substr(sep2 + 1));
  Integer column = 0;
  if (!columnPart.empty() && columnPart[0] >= '0' && columnPart[0] <= '9') {
    if (!WholeNumber(columnPart, column)) {
      done();
      RaiseMacroError("Bad column number");
      return;
    }
  } else if (kind == TableKindParametric) {
    const std::string name = ResolveNameArgument(columnPart);
    const Integer varNo = FindOrAddMacroVariable(name);
    column = varNo > 0 ? ColumnOfVariable(varNo) : 0;
    // A variable that has no column of its own can supply the column's number: if N is not in the
    // table and holds 3, column 3 is meant.
    if (column == 0 && varNo > 0)
      if (const VariableRec* v = MainVariable(name)) column = RoundedValue(*v);
    // Checked here as well as below so that the message can give the name as the macro wrote it
    // instead of a number.
    if (column < 1 || column > TableCols[kind]) {
      done();
      RaiseMacroError("Column " + name + " was not found");
      return;
    }
  } else {
    // A lookup column is found by a quoted title or a string variable holding one. Other text
    // leaves the title empty and the column at 0, which the range check below rejects.
    std::string title;
    if (columnPart.size() >= 2 && columnPart.front() == '\'') title = Unquoted(columnPart);
    else if (columnPart.find('$') != std::string::npos) MacroStringVariable(columnPart, title);
    if (!title.empty()) {
      const std::string upper = AsciiUpperText(title);
      // Titles are compared without regard to letter case. The loop does not stop at a match, so
      // of two columns with the same title the later one in the list is taken.
      for (TDataLink* l = store->FirstDataLink; l; l = l->Next)
        if (AsciiUpperText(ColumnTitleName(l).view()) == upper) column = l->Column;
    }
  }
  std::string valueText = TrimLeftText(std::string_view(s.Text).substr(close + 1));
  if (!valueText.empty() && valueText[0] == '=') valueText = valueText.substr(1);
  valueText = TrimText(valueText);
  if (row < 1 || row > TableRows[kind]) {
    done();
    SetError(TableRowRangeError, {std::to_string(row), KindWord(kind)});
    // A macro statement is no equation: the message ends at the table.
    std::string text = GetMessageText(TableRowRangeError);
    if (const std::size_t at = text.find(" in equation"); at != std::string::npos) text = text.substr(0, at) + ".";
    RaiseMacroError(text);
    return;
  }
  if (column < 1 || column > TableCols[kind]) {
    done();
    SetError(TableColumnRangeError, {std::to_string(column), KindWord(kind)});
    RaiseMacroError(GetMessageText(TableColumnRangeError));
    return;
  }
  // Stays unset when nothing follows the equals sign, which is how a macro empties a cell.
  Extended value = NotSetValue;
  if (!valueText.empty()) {
    // The column's type decides first: in a string column even "12" is text and is stored as its
    // string number. Elsewhere a leading letter means a variable, with 0 for an unknown one, and
    // the rest must parse as a number.
    if (store->StrVarType(column)) {
      value = InternString(Unquoted(valueText));
    } else if (AsciiUpperChar(valueText[0]) >= 'A' && AsciiUpperChar(valueText[0]) <= 'Z') {
      const VariableRec* v = MainVariable(valueText);
      value = v != nullptr ? v->Value : 0;
    } else if (!TryParseNumber(valueText, value)) {
      done();
      SetError(LookupCellError, {std::to_string(row), std::to_string(column), KindWord(kind)});
      RaiseMacroError(GetMessageText(LookupCellError));
      return;
    }
  }
  // Also true for a variable whose own value is not set, so assigning such a variable empties the
  // cell.
  if (value == NotSetValue) {
    // An emptied cell is no input any more.
    ClearColumnRows(kind, column, row, row);
  } else {
    store->SetmyCell(0, 1, value, row, column, 1);
  }
  store->MultipleTableRefresh();
  MarkTablesChanged();
  done();
  NotifyTablesChanged(kind, false);
}

// ---- INSERTPARAMETRICROW and INSERTLOOKUPROW ----------------------------------------------------

void InsertRowMacroCommand(MacroStatement& s) {
  const std::string first = FirstTokenUpper(s.Text);
  const Integer kind = first.starts_with("INSERTLOOKUPROW")       ? TableKindLookup
                       : first.starts_with("INSERTPARAMETRICROW") ? TableKindParametric
                                                                  : 0;
  if (kind == 0) return;
  s.Handled = true;
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  const std::string token = r.Next();
  const Integer n = TableReference(kind, token);
  if (n < 1) {
    SetError(NoSuchTableError, {token, KindWord(kind)});
    return;
  }
  // False just for a written number that is not whole. A variable's value is rounded, and an
  // unknown name gives the fallback.
  auto count = [](const std::string& t, Integer fallback, Integer& out) {
    if (NumberToken(t)) return WholeNumber(t, out);
    const VariableRec* v = MainVariable(t);
    out = v != nullptr ? RoundedValue(*v) : fallback;
    return true;
  };
  const std::string afterToken = r.Next();
  Integer after = 0;
  // The position is required: without it nothing is inserted. The row count after it may be left
  // out and is then 1.
  if (afterToken.empty() || !count(afterToken, 0, after)) return;
  const std::string countToken = r.Next();
  Integer rows = 1;
  if (!countToken.empty() && !count(countToken, 1, rows)) return;
  // A count of zero or less becomes 1, so InsertDeleteRows receives a positive number.
  rows = std::max<Integer>(rows, 1);
  // Limits the rows added by one statement, not the size the table reaches.
  if (rows > MaxMacroTableRows) {
    RaiseMacroError("At most " + std::to_string(MaxMacroTableRows) + " rows can be inserted at once.");
    return;
  }
  TTableStore* store = TableStores[kind];
  const Integer held = store->MultipleTableID;
  // Comes before the clamping below, which needs the row count of table n: position 50 in a table
  // of 10 rows becomes 10.
  if (held != n) store->SelectTable(n);
  // Rows after the end go to the end.
  after = std::clamp<Integer>(after, 0, std::max<Integer>(TableRows[kind], 0));
  store->InsertDeleteRows(after, rows);
  MarkTablesChanged();
  // The earlier table is selected again before the change is announced, provided it still exists.
  if (store->Table(held) && store->MultipleTableID != held) store->SelectTable(held);
  NotifyTablesChanged(kind, false);
}
