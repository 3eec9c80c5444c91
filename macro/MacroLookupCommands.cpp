// NEWLOOKUP, DELETELOOKUP, INSERTLOOKUPCOL, CLEARLOOKUPCOL, LOOKUPCOLINFO and OPENLOOKUP.
#include <algorithm>
#include <string>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/Numeric.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "documents/TableFiles.h"
#include "macro/MacroArguments.h"
#include "macro/MacroCommandWords.h"
#include "macro/MacroTableCommands.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

using namespace macro_words;

namespace {

constexpr Integer Lookup = TableKindLookup;

// Makes table n of the kind current; the table current before, to restore.
Integer SwitchTo(Integer kind, Integer n) {
  TTableStore* store = TableStores[kind];
  const Integer held = store->MultipleTableID;
  if (held != n) store->SelectTable(n);
  return held;
}

void SwitchBack(Integer kind, Integer held) {
  TTableStore* store = TableStores[kind];
  if (store != nullptr && store->Table(held) && store->MultipleTableID != held) store->SelectTable(held);
}

// The table reference of the lookup commands; error 646 when it names none.
Integer LookupReference(const std::string& token) {
  const Integer n = TableReference(Lookup, token);
  if (n < 1) SetError(NoSuchTableError, {token, "Lookup"});
  return n;
}

// A count or position: a number, or a variable's value rounded (fallback
// when there is no such variable). False for an empty token or a number
// that does not convert.
bool ReadCount(const std::string& token, Integer fallback, Integer& out) {
  if (token.empty()) return false;
  if (NumberToken(token)) return WholeNumber(token, out);
  const VariableRec* v = MainVariable(token);
  out = v != nullptr ? RoundedValue(*v) : fallback;
  return true;
}

// The column of the current Lookup table titled name (upper-cased compare), 0 when none.
Integer ColumnTitled(const std::string& name) {
  const std::string upper = AsciiUpperText(name);
  for (TDataLink* l = TableStores[Lookup]->FirstDataLink; l; l = l->Next)
    if (AsciiUpperText(ColumnTitleName(l).view()) == upper) return l->Column;
  return 0;
}

std::string TitleOf(std::string name) {
  if (const std::size_t b = name.find('\\'); b != std::string::npos) name[b] = '\r';
  return name;
}

}  // namespace

void NewLookupMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "NEWLOOKUP") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  std::string name = MacroStringOr(Unquoted(r.Next()));
  if (name.empty()) return;
  if (TableNumberByName(Lookup, name) >= 1) {
    ErrorText = "A Lookup table with name " + name + " already exists.  This macro command was skipped.";
    MacroLog(ErrorText.str(), s);
    return;
  }
  Integer rows = 0, cols = 0;
  // The recorded line writes "Rows=10  Cols=3": "=" separates like a blank.
  while (!r.Done()) {
    const std::string word = AsciiUpperText(r.Next());
    if (word != "ROWS" && word != "COLS") continue;
    const std::string token = r.Next();
    Integer count = 0;
    if (NumberToken(token)) {
      if (!WholeNumber(token, count)) {
        Unrecognized(s);
        return;
      }
    } else if (const VariableRec* v = MacroVariable(token)) {
      count = RoundedValue(*v);
    } else {
      SetError(NotDefinedError, {token});
    }
    (word == "ROWS" ? rows : cols) = count;
  }
  const Integer pending = ErrorNo;
  const std::string pendingArg = ErrorArgs[1].str();
  if (rows < 0 || cols < 0) {
    RaiseMacroError("NEWLOOKUP: the rows and columns cannot be negative.");
    return;
  }
  ClearErrorState();
  if (!NewNamedLookupTable(name, rows, cols)) return;
  NotifyTablesChanged(Lookup, true);
  MacroLog("New Lookup Table '" + name + "' with " + std::to_string(rows) + " rows and " + std::to_string(cols) +
               " columns.",
           s);
  if (pending > 0) SetError(pending, {pendingArg});
}

void DeleteLookupMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "DELETELOOKUP") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  const std::string token = r.Next();
  const Integer n = LookupReference(token);
  if (n < 1) return;
  TTableStore* store = TableStores[Lookup];
  store->DeleteSingleTable(n);
  MacroLog("DELETELOOKUP " + Unquoted(token), s);
  if (store->Tables.empty())
    CloseTableStore(Lookup);
  else
    store->SelectTable(1);
  MarkTablesChanged();
  NotifyTablesChanged(Lookup, false);
}

void InsertLookupColMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("INSERTLOOKUPCOL")) return;
  s.Handled = true;
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  const Integer n = LookupReference(r.Next());
  if (n < 1) return;
  Integer after = 0;
  if (!ReadCount(r.Next(), 0, after)) return;
  after = std::max<Integer>(after, 0);
  std::string name = ResolveNameArgument(r.Next());
  const std::string format = ResolveStringArgument(TrimText(r.Rest()));
  if (ErrorNo > 0) return;
  const Integer held = SwitchTo(Lookup, n);
  TTableStore* store = TableStores[Lookup];
  after = std::min<Integer>(after, TableCols[Lookup]);
  store->InsertLookupColumn(after, 1, name, true, format);
  SwitchBack(Lookup, held);
  NotifyTablesChanged(Lookup, false);
}

void ClearLookupColMacroCommand(MacroStatement& s) {
  TokenReader r(s.Text);
  std::string first = AsciiUpperText(r.Next());
  if (first == "CLEAR") first += AsciiUpperText(r.Next());
  if (!first.starts_with("CLEARLOOKUPCOL")) return;
  MacroLog(s.Text, s);
  s.Handled = true;
  std::string rest = r.Rest();
  for (std::size_t p = rest.find(".."); p != std::string::npos; p = rest.find("..", p)) rest.replace(p, 2, "  ");
  TokenReader args(rest);
  const Integer n = LookupReference(args.Next());
  if (n < 1) {
    NotifyTablesChanged(Lookup, false);
    return;
  }
  const Integer held = SwitchTo(Lookup, n);
  TTableStore* store = TableStores[Lookup];
  const std::string token = args.Next();
  Integer column = 0;
  if (NumberToken(token)) {
    Integer c = 0;
    if (WholeNumber(token, c))
      for (TDataLink* l = store->FirstDataLink; l; l = l->Next)
        if (l->Column == c) column = c;
  } else if (token.size() >= 2 && token.front() == '\'') {
    column = ColumnTitled(Unquoted(token));
  } else if (token.find('$') != std::string::npos) {
    std::string text;
    if (MacroStringVariable(token, text)) column = ColumnTitled(text);
  } else if (const VariableRec* v = MainVariable(token)) {
    const Integer c = RoundedValue(*v);
    column = c >= 1 && c <= TableCols[Lookup] ? c : 0;
  }
  TDataLink* link = column > 0 ? store->theDataLink(column) : nullptr;
  if (link != nullptr) {
    const Integer rows = TableRows[Lookup];
    Integer top = 1, bottom = rows;
    ReadCount(args.Next(), 1, top);
    const std::string last = args.Next();
    if (!last.empty()) ReadCount(last, bottom, bottom);
    // Rows outside the table are not there to clear.
    top = std::max<Integer>(top, 1);
    bottom = std::min<Integer>(bottom, std::min<Integer>(rows, static_cast<Integer>(link->Data.size())));
    for (Integer row = top; row <= bottom; ++row) link->Data[row - 1] = NotSetValue;
    store->MultipleTableRefresh();
    MarkTablesChanged();
    SwitchBack(Lookup, held);
  }
  NotifyTablesChanged(Lookup, false);
}

void LookupColInfoMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("LOOKUPCOLINFO")) return;
  s.Handled = true;
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  const std::string table = ResolveNameArgument(r.Next());
  TTableStore* store = TableStores[Lookup];
  if (store == nullptr || store->Tables.empty()) {
    SetError(NoTableError, {"Lookup"});
    RaiseMacroError(GetMessageText(NoTableError));
    return;
  }
  const Integer n = TableNumberByName(Lookup, table);
  if (n < 1) {
    RaiseMacroError("A Lookup table named " + table + " was not found.");
    return;
  }
  // The named table is the one changed.
  if (store->MultipleTableID != n) store->SelectTable(n);
  const std::string columnToken = r.Next();
  const Extended c = ReadMacroValue(columnToken);
  const Integer column = c == NoMacroValue ? 0 : static_cast<Integer>(std::clamp<Extended>(RoundValue(c), -1, 1E9L));
  TDataLink* link = column >= 1 && column <= TableCols[Lookup] ? store->theDataLink(column) : nullptr;
  if (link == nullptr) {
    RaiseMacroError("Column " + columnToken + " does not exist");
    return;
  }
  const std::string name = ResolveNameArgument(r.Next());
  const std::string format = AsciiUpperText(r.Next());
  if (format.size() == 2) {
    const char letter = format[0];
    const Integer digit = format[1] >= '0' && format[1] <= '9' ? format[1] - '0' : -1;
    link->isStrVar = false;
    if (letter == 'E' || letter == 'F' || letter == 'T') {
      link->LForm.Style = letter == 'E' ? 0 : letter == 'F' ? 1 : 6;
      // A character that is no digit leaves the digits as they were.
      if (digit >= 0) link->LForm.Digits = static_cast<SmallInt>(digit);
    } else {
      link->LForm.Style = letter == 'S' ? 4 : 3;
      link->LForm.Digits = 3;
      link->isStrVar = letter == 'S';
    }
  }
  if (!name.empty()) link->Title = TitleOf(name);
  store->MultipleTableRefresh();
  MarkTablesChanged();
  NotifyTablesChanged(Lookup, false);
}

void OpenLookupMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "OPENLOOKUP") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  std::string file = r.Next();
  if (!file.empty() && file[0] == '?') {
    Integer filter = 1;
    if (file.size() > 2 && file[1] == '.') {
      const std::string ext = AsciiUpperText(file.substr(2));
      filter = ext == "CSV" ? 3 : ext == "LKT" ? 1 : ext == "TXT" ? 2 : ext == "DAT" ? 4 : 5;
    }
    std::string chosen;
    if (!MacroRunUnattended() && MacroCommandHooks().OpenFileDialog)
      chosen = MacroCommandHooks().OpenFileDialog(
          "Open Lookup File", "LKT",
          "ZOV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|DAT data "
          "files (*.DAT)|*.DAT|All types (*.*)|*.*",
          filter);
    const std::string variable = TrimText(r.Rest()).substr(0, 30);
    if (!chosen.empty()) {
      AddLibraryFolder(ExtractFileDir(chosen));
      file = chosen;
      TokenReader names(variable);
      const std::string name = names.Next();
      if (!name.empty() && (name.back() == '$' || name.find("$[") != std::string::npos)) {
        std::string base = ExtractFileName(file);
        for (const char* ext : {".CSV", ".LKT", ".DAT", ".TXT"}) {
          const std::size_t at = AsciiUpperText(base).find(ext);
          if (at != std::string::npos) {
            base.erase(at, 4);
            break;
          }
        }
        SetMacroStringVariable(name, base);
      }
    }
  } else {
    file = Unquoted(MacroStringOr(file));
  }
  std::string options;
  const std::string rest = r.Rest();
  const std::size_t format = AsciiUpperText(rest).find("/FORMAT");
  if (format != std::string::npos) {
    options = TrimLeftText(std::string_view(rest).substr(format + 7));
    if (!options.empty() && options[0] == '=') options = TrimLeftText(std::string_view(options).substr(1));
    if (!options.empty() && options.back() == '$') {
      std::string text;
      if (MacroStringVariable(options, text)) options = text;
    } else {
      options = Unquoted(options);
    }
  }
  std::string native;
  if (file.empty() || file[0] == '?' || !FileExistsOnPath(file, &native)) {
    SetError(LookupNotFoundError, {file});
    return;
  }
  MacroLog("Opening Lookup File " + file, s);
  OpenLookupFile(file, options, false);
  NotifyTablesChanged(Lookup, true);
}
