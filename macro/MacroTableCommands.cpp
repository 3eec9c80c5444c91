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
#include "core/TextUtils.h"
#include "frontend/FrontEndHost.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "tables/ColumnFill.h"
#include "tables/ParametricTables.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"

using namespace macro_words;

TMacroCommandHooks& MacroCommandHooks() {
  static TMacroCommandHooks hooks;
  return hooks;
}

namespace {

// The New Table dialog's limit.
constexpr Integer MaxMacroTableRows = 999999;

bool KeywordToken(const std::string& upperToken, std::string_view keyword) { return upperToken == keyword; }

// Makes Parametric table n current.
void SelectParametric(Integer n) {
  TTableStore* store = TableStores[TableKindParametric];
  if (store != nullptr && store->MultipleTableID != n) store->SelectTable(n);
}

// "ROWS=" or "RUNS=" (the recorded form) at the start of text.
bool RowsAssignmentAhead(const std::string& upperRest) {
  if (!(upperRest.starts_with("ROWS") || upperRest.starts_with("RUNS"))) return false;
  const std::string after = TrimLeftText(std::string_view(upperRest).substr(4));
  return !after.empty() && after[0] == '=';
}

}  // namespace

// ---- NEWTABLE ------------------------------------------------------------------------------------

void NewTableMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("NEWTABLE") || !AtMacroKeywordEnd(s.Upper, 8)) return;
  s.Handled = true;
  const std::string upper = AsciiUpperText(s.Text);
  if (upper.find(' ') == std::string::npos) {
    SetError(358);
    return;
  }
  TokenReader r(AfterFirstBlank(upper));
  std::string name = r.Next();
  if (name.empty()) return;
  name = Unquoted(name);
  name = MacroStringOr(name);
  // "ROW 5", "RUN 5" and the recorded "Runs=5" carry the count; "ROWS 5"
  // takes ROWS as the count's variable.
  const bool noise = RowsAssignmentAhead(r.Rest());
  std::string countToken = r.Next();
  if (noise || countToken == "ROW" || countToken == "RUN") countToken = r.Next();
  Integer count = 0;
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
  if (count == 0) return;
  if (count < 0 || count > MaxMacroTableRows) {
    RaiseMacroError("NEWTABLE: the number of runs must lie between 1 and " + std::to_string(MaxMacroTableRows) + ".");
    return;
  }
  MacroLog("Creating Parametric Table '" + name + "' with " + std::to_string(count) + " rows and variables " +
               TrimRightText(r.Rest()),
           s);
  std::vector<SmallInt> varNos;
  while (!r.Done()) {
    const std::string token = r.Next();
    if (token.empty()) break;
    const Integer n = FindOrAddMacroVariable(token);
    if (n <= 0) break;
    if (std::find(varNos.begin(), varNos.end(), n) == varNos.end()) varNos.push_back(static_cast<SmallInt>(n));
  }
  if (varNos.empty()) return;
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
    SetError(360);
    return;
  }
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  std::string table = ResolveNameArgument(r.Next());
  RemoveQuotesAnsi(table);
  if (ErrorNo > 0) return;
  const Integer n = TableNumberByName(TableKindParametric, table);
  if (n < 1) {
    SetError(360);
    return;
  }
  SelectParametric(n);
  const std::string columnName = r.Next();
  const Integer varNo = columnName.empty() ? 0 : FindOrAddMacroVariable(columnName);
  const Integer column = varNo > 0 ? ColumnOfVariable(varNo) : 0;
  if (column < 1) {
    ClearErrorState();
    SetError(372, {"Variable " + columnName, "Parametric"});
    const std::string text = GetMessageText(372) + " " + s.Text;
    ClearErrorState();
    ErrorText = text;
    MacroLog(text, s);
    NotifyTablesChanged(TableKindParametric, false);
    return;
  }
  enum class Mode { None, Linear, Add, Multiply, Clear, Log };
  Mode mode = Mode::None;
  Extended value = 1, step = 0, lastValue = 0;
  Integer firstRow = 1, lastRow = TableRows[TableKindParametric];
  auto read = [&](const std::string& token, Extended& out) {
    const Extended v = ReadMacroValue(token);
    if (v == NoMacroValue) return false;
    out = v;
    return true;
  };
  auto rounded = [](Extended v) {
    const Extended r = RoundValue(v);
    return static_cast<Integer>(std::clamp<Extended>(r, -2000000000.0L, 2000000000.0L));
  };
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
      mode = Mode::Linear;
      Extended v = 0;
      ok = read(r.Next(), v);
      // One row takes the first value: there is no step to divide out.
      if (ok) step = lastRow == firstRow ? 0 : (v - value) / (lastRow - firstRow);
    } else if (token.starts_with("LAST(LOG)")) {
      // The table window's logarithmic fill, recorded without a blank.
      mode = Mode::Log;
      ok = read(token.size() > 9 ? token.substr(9) : r.Next(), lastValue);
    } else if (token.starts_with("INC")) {
      mode = Mode::Add;
      ok = read(r.Next(), step);
    } else if (token.starts_with("MULT")) {
      mode = Mode::Multiply;
      ok = read(r.Next(), step);
    }
    if (!ok) {
      Unrecognized(s);
      NotifyTablesChanged(TableKindParametric, false);
      return;
    }
  }
  // Rows beyond the table are not there to fill.
  firstRow = std::max<Integer>(firstRow, 1);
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
        if (firstRow == lastRow || FillStep(rule, logStep) != FillReject::None) {
          RaiseMacroError("ALTERVAL: a logarithmic series needs positive values and more than one row.");
          NotifyTablesChanged(TableKindParametric, false);
          return;
        }
        values = FillValues(rule, logStep);
      } else {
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
    SetError(360);
    return;
  }
  TokenReader r(s.Text);
  r.Next();
  std::string name = Unquoted(r.Next());
  if (!name.empty() && (name.back() == '$' || name.find("$[") != std::string::npos)) {
    std::string text;
    if (MacroStringVariable(name, text)) name = text;
  }
  const Integer n = TableNumberByName(TableKindParametric, name);
  if (n < 1) return;
  SelectParametric(n);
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
  std::string token = AsciiUpperText(r.Next());
  if (token.starts_with("ROW") || token.starts_with("RUN")) token = AsciiUpperText(r.Next());
  if (!token.empty()) {
    const std::size_t dots = token.find("..");
    if (dots != std::string::npos) {
      part(token.substr(0, dots), first);
      part(token.substr(dots + 2), last);
    } else {
      part(token, first);
      part(r.Next(), last);
    }
  }
  first = std::clamp<Integer>(first, 1, std::max<Integer>(rows, 1));
  last = std::clamp<Integer>(last, 1, std::max<Integer>(rows, 1));
  if (first > last) first = last;
  MacroLog("Solving Table '" + name + "'  Runs " + std::to_string(first) + ".." + std::to_string(last), s);
  if (MultipleTableRec* t = store->Table(n)) {
    t->FirstR = first;
    t->LastR = last;
  }
  if (MacroCommandHooks().BeforeSolve) MacroCommandHooks().BeforeSolve();
  SelectedTableCount = 0;
  SolveChosenTables({n}, nullptr);
  const bool ok = ErrorNo <= 0;
  MarkTablesChanged();
  FrontEndHost().ReloadTableLinkedCurves();
  NotifyTablesChanged(TableKindParametric, ok && MacroRunning);
}
