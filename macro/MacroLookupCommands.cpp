// NEWLOOKUP, DELETELOOKUP, INSERTLOOKUPCOL, CLEARLOOKUPCOL, LOOKUPCOLINFO and OPENLOOKUP.
#include <algorithm>
#include <string>

#include "core/UiHost.h"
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
#include "macro/MacroHost.h"
#include "macro/MacroTableCommands.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

using namespace macro_words;

namespace {

// Serves both as the index into TableStores, TableRows and TableCols and as the kind passed to the
// table calls.
constexpr Integer Lookup = TableKindLookup;

// Makes table n of the kind current; the table current before, to restore.
Integer SwitchTo(Integer kind, Integer n) {
  // The store is used without a null check, so callers first obtain n from LookupReference and
  // stop when it is below 1.
  TTableStore* store = TableStores[kind];
  const Integer held = store->MultipleTableID;
  if (held != n) store->SelectTable(n);
  return held;
}

void SwitchBack(Integer kind, Integer held) {
  // The table to restore may be gone by now, so it is looked up again before it is selected. A
  // table that is already current is not selected a second time.
  TTableStore* store = TableStores[kind];
  if (store != nullptr && store->Table(held) && store->MultipleTableID != held) store->SelectTable(held);
}

// The table reference of the lookup commands; error 646 when it names none.
Integer LookupReference(const std::string& token) {
  // Callers need only return on a result below 1, because the error is already set here.
  const Integer n = TableReference(Lookup, token);
  if (n < 1) SetError(NoSuchTableError, {token, "Lookup"});
  return n;
}

// A count or position: a number, or a variable's value rounded (fallback
// when there is no such variable). False for an empty token or a number
// that does not convert.
bool ReadCount(const std::string& token, Integer fallback, Integer& out) {
  // An empty token leaves out untouched, so a caller can preset its default there. An unknown
  // variable name is different: it returns true and stores the fallback.
  if (token.empty()) return false;
  if (NumberToken(token)) return WholeNumber(token, out);
  const VariableRec* v = MainVariable(token);
  out = v != nullptr ? RoundedValue(*v) : fallback;
  return true;
}

// The column of the current Lookup table titled name (upper-cased compare), 0 when none.
Integer ColumnTitled(const std::string& name) {
  const std::string upper = AsciiUpperText(name);
  // The result is the link's own Column, not its place in the list. When titles repeat, the first
  // link in list order wins.
  for (TDataLink* l = TableStores[Lookup]->FirstDataLink; l; l = l->Next)
    if (AsciiUpperText(ColumnTitleName(l).view()) == upper) return l->Column;
  return 0;
}

std::string TitleOf(std::string name) {
  // Only the first backslash becomes a line break: "Flow\kg" turns into "Flow", a carriage return
  // and "kg". Any later backslash stays in the title.
  if (const std::size_t b = name.find('\\'); b != std::string::npos) name[b] = '\r';
  return name;
}

}  // namespace

// Creates a named Lookup table from a name and optional ROWS and COLS counts, which may come in
// either order and are 0 when left out. Handled is set as soon as the keyword matches, so a later
// failure is reported as this command's own and no other handler is offered the statement.
void NewLookupMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "NEWLOOKUP") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  std::string name = r.Next();
  if (!UnquoteFileArgument(name)) return;
  name = MacroStringOr(name);
  if (name.empty()) return;
  if (TableNumberByName(Lookup, name) >= 1) {
    // Only the text is set and ErrorNo is left alone, so a name already in use is logged and does
    // not by itself end the run.
    ErrorText = "A Lookup table with name " + name + " already exists.  This macro command was skipped.";
    MacroLog(ErrorText.str(), s);
    return;
  }
  Integer rows = 0, cols = 0;
  // The recorded line writes "Rows=10  Cols=3": "=" separates like a blank.
  while (!r.Done()) {
    // Words other than ROWS and COLS are passed over, and the token after either word is taken as
    // its count.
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
      // The loop goes on after this error with a count of 0. The table is still created and the
      // error is raised again afterwards.
      SetError(NotDefinedError, {token});
    }
    (word == "ROWS" ? rows : cols) = count;
  }
  // An undefined count name must not disturb the creation, so its error is put aside here,
  // cleared, and set again once the table exists. With "Rows=n Cols=3" and no variable n, a table
  // of 0 rows and 3 columns is requested and the run then gets the error naming n.
  const Integer pending = ErrorNo;
  const std::string pendingArg = ErrorArgs[1].str();
  // Tested after the loop so that values taken from variables are covered as well as typed
  // numbers.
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
  // Deleting may have removed the current table. With none left the whole store is closed, and the
  // local pointer is not used after that; otherwise table 1 becomes current.
  if (store->Tables.empty())
    CloseTableStore(Lookup);
  else
    store->SelectTable(1);
  MarkTablesChanged();
  NotifyTablesChanged(Lookup, false);
}

// Reads a table reference, a position, a title and then a format that takes the rest of the line.
// All arguments are resolved before the current table is switched, so an argument error leaves the
// selection as it was.
void InsertLookupColMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("INSERTLOOKUPCOL")) return;
  s.Handled = true;
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  const Integer n = LookupReference(r.Next());
  if (n < 1) return;
  Integer after = 0;
  // A missing position ends the command before any table is touched, while an unknown variable
  // name counts as position 0.
  if (!ReadCount(r.Next(), 0, after)) return;
  after = std::max<Integer>(after, 0);
  std::string name = ResolveNameArgument(r.Next());
  const std::string format = ResolveStringArgument(TrimText(r.Rest()));
  if (ErrorNo > 0) return;
  const Integer held = SwitchTo(Lookup, n);
  TTableStore* store = TableStores[Lookup];
  // The upper limit can be applied only after the switch, because TableCols describes the current
  // table. In a table of 4 columns a position of 9 becomes 4; a position of -2 was already raised
  // to 0.
  after = std::min<Integer>(after, TableCols[Lookup]);
  store->InsertLookupColumn(after, 1, name, true, format);
  SwitchBack(Lookup, held);
  NotifyTablesChanged(Lookup, false);
}

void ClearLookupColMacroCommand(MacroStatement& s) {
  TokenReader r(s.Text);
  std::string first = AsciiUpperText(r.Next());
  // The keyword may be written as one word or two: "CLEAR" and "LOOKUPCOL" are joined before the
  // test. Any other CLEAR statement leaves Handled clear, so the dispatcher can offer it to
  // further handlers.
  if (first == "CLEAR") first += AsciiUpperText(r.Next());
  if (!first.starts_with("CLEARLOOKUPCOL")) return;
  MacroLog(s.Text, s);
  s.Handled = true;
  std::string rest = r.Rest();
  // Turns a row range into two tokens: "2..5" becomes "2  5". The replacement has the same length,
  // so the search can continue from the same position.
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
  // Stays 0 until the token names an existing column, and with 0 the clearing below is skipped. A
  // plain number must match a link's Column, a quoted text or string variable is compared with the
  // titles, and a numeric variable must round to a value from 1 to TableCols.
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
    // Without row tokens the whole column is cleared. With one, clearing runs from that row to the
    // end.
    Integer top = 1, bottom = rows;
    ReadCount(args.Next(), 1, top);
    const std::string last = args.Next();
    // bottom can be both fallback and result, because the fallback is passed by value before the
    // result is written.
    if (!last.empty()) ReadCount(last, bottom, bottom);
    // Rows outside the table are not there to clear.
    top = std::max<Integer>(top, 1);
    // Limiting bottom by the data size as well as the row count keeps Data[row - 1] inside the
    // vector. In a table of 10 rows "3..20" clears rows 3 to 10; if top ends up above bottom, the
    // loop does nothing.
    bottom = std::min<Integer>(bottom, std::min<Integer>(rows, static_cast<Integer>(link->Data.size())));
    for (Integer row = top; row <= bottom; ++row) link->Data[row - 1] = NotSetValue;
    store->MultipleTableRefresh();
    MarkTablesChanged();
    SwitchBack(Lookup, held);
  }
  NotifyTablesChanged(Lookup, false);
}

// Changes the title and number format of one column, given the table's name, the column, the new
// title and a format code. Unlike INSERTLOOKUPCOL it does not switch back: the named table remains
// current.
void LookupColInfoMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("LOOKUPCOLINFO")) return;
  s.Handled = true;
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  std::string table;
  if (!ResolveFileNameArgument(r.Next(), table)) return;
  TTableStore* store = TableStores[Lookup];
  if (store == nullptr || store->Tables.empty()) {
    SetError(NoTableError, {"Lookup"});
    // RaiseMacroError comes last and sets ErrorNo to ExplainedError, so the run sees the message
    // text under that number instead of NoTableError.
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
  // The value is clamped before the cast because a large Extended may not fit an Integer. Both
  // limits and the 0 used for an unreadable value lead to the missing column error, unless the
  // table really has that many columns.
  const Integer column = c == NoMacroValue ? 0 : static_cast<Integer>(std::clamp<Extended>(RoundValue(c), -1, 1E9L));
  TDataLink* link = column >= 1 && column <= TableCols[Lookup] ? store->theDataLink(column) : nullptr;
  if (link == nullptr) {
    RaiseMacroError("Column " + columnToken + " does not exist");
    return;
  }
  const std::string name = ResolveNameArgument(r.Next());
  const std::string format = AsciiUpperText(r.Next());
  // Only codes of exactly two characters change the format. "F3" sets Style 1 with 3 digits, "E4"
  // sets Style 0 with 4. A first letter S gives Style 4 and marks the column as text, and other
  // letters give Style 3; both of these fix the digits at 3.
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
  // An empty title argument keeps the present title, so a format can be changed alone.
  if (!name.empty()) link->Title = TitleOf(name);
  store->MultipleTableRefresh();
  MarkTablesChanged();
  NotifyTablesChanged(Lookup, false);
}

// Finds the file in one of three ways: a person picks it after "?", it is written without quotes,
// or it comes from a quoted text or string variable. The paths meet at the /FORMAT options and the
// existence test, and only then is the file read.
void OpenLookupMacroCommand(MacroStatement& s) {
  if (FirstTokenUpper(s.Text) != "OPENLOOKUP") return;
  s.Handled = true;
  TokenReader r(s.Text);
  r.Next();
  std::string file = r.Next();
  // The string variable that receives the chosen file's name, and that name.
  std::string nameVariable, baseName;
  if (!file.empty() && file[0] == '?') {
    // The number counts the entries of the dialog's filter list from 1, so the two must stay in
    // the same order. "?.CSV" selects 3, an unlisted extension selects 5, and a plain "?" keeps 1.
    Integer filter = 1;
    if (file.size() > 2 && file[1] == '.') {
      const std::string ext = AsciiUpperText(file.substr(2));
      filter = ext == "CSV" ? 3 : ext == "LKT" ? 1 : ext == "TXT" ? 2 : ext == "DAT" ? 4 : 5;
    }
    // Stays empty when nobody can answer, no dialog is installed or nothing is picked. The file
    // name then still begins with "?", and the test before opening turns that into
    // LookupNotFoundError.
    std::string chosen;
    if (Ui().PersonCanAnswer(Asking::Person) && MacroCommandHooks().OpenFileDialog)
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
      // Only a string variable can take the name, written like X$ or as an array element like
      // X$[1].
      if (!name.empty() && (name.back() == '$' || name.find("$[") != std::string::npos)) {
        baseName = ExtractFileName(file);
        for (const char* ext : {".CSV", ".LKT", ".DAT", ".TXT"}) {
          // The position found in the upper-cased copy is used on the original text, which works
          // because the two have equal length. Each listed extension is 4 characters long, so
          // "Steam.lkt" becomes "Steam".
          const std::size_t at = AsciiUpperText(baseName).find(ext);
          if (at != std::string::npos) {
            baseName.erase(at, 4);
            break;
          }
        }
        nameVariable = name;
      }
    }
  } else if (!file.empty() && file[0] != '\'' && file.back() != '$') {
    // The File menu records "OpenLookup " and the file unquoted: the name
    // runs to /FORMAT, blanks included.
    std::string whole = TrimText(AfterFirstBlank(s.Text));
    // The name is taken from the statement itself, since the reader has already cut it at the
    // first blank. "OpenLookup My data.csv /Format=x" gives "My data.csv".
    const std::size_t format = AsciiUpperText(whole).find("/FORMAT");
    file = TrimText(format == std::string::npos ? whole : whole.substr(0, format));
  } else {
    file = MacroStringOr(file);
    if (!UnquoteFileArgument(file)) return;
  }
  std::string options;
  const std::string rest = r.Rest();
  // The rest may begin with the remaining words of an unquoted file name. Searching for /FORMAT
  // skips them, and the 7 below is the length of that word.
  const std::size_t format = AsciiUpperText(rest).find("/FORMAT");
  if (format != std::string::npos) {
    options = TrimLeftText(std::string_view(rest).substr(format + 7));
    if (!options.empty() && options[0] == '=') options = TrimLeftText(std::string_view(options).substr(1));
    if (!options.empty() && options.back() == '$') {
      std::string text;
      // If the variable cannot be read, the token itself is passed on as the options.
      if (MacroStringVariable(options, text)) options = text;
    } else {
      options = Unquoted(options);
    }
  }
  std::string native;
  // The reader searches again from where the statement stands.
  if (file.empty() || file[0] == '?' || !FileExistsWithSearch(file, &native)) {
    SetError(LookupNotFoundError, {file});
    return;
  }
  MacroLog("Opening Lookup File " + file, s);
  OpenLookupFile(file, options, false);
  // Set once the file is read: reading it resets the model's variables.
  if (!nameVariable.empty() && SetMacroStringVariable(nameVariable, baseName))
    if (VariableRec* v = MainVariable(nameVariable)) v->isStringVar = true;
  NotifyTablesChanged(Lookup, true);
}

// ---- COPY -----------------------------------------------------------------------------------

namespace {

// A position of the equations text: "L<line>[C<column>]" or a plain number
// (1-based); -1 when it does not read.
Integer EquationPosition(const std::string& text, const std::string& position) {
  const std::string p = AsciiUpperText(TrimText(position));
  if (p.empty()) return -1;
  Integer n = 0;
  // Results are 0-based, so the plain position "5" gives 4.
  if (p[0] != 'L') return WholeNumber(p, n) && n >= 1 ? n - 1 : -1;
  const std::size_t c = p.find('C');
  Integer line = 0, column = 1;
  if (!WholeNumber(p.substr(1, c == std::string::npos ? std::string::npos : c - 1), line) || line < 1) return -1;
  if (c != std::string::npos && (!WholeNumber(p.substr(c + 1), column) || column < 1)) return -1;
  // The start of the line and its length (lines end at CR, LF or CR LF).
  std::size_t start = 0;
  // Steps over line - 1 line ends, counting CR LF as one end of two characters. If the text has
  // fewer lines, its size is returned, which the caller treats as the end of the text.
  for (Integer l = 1; l < line; ++l) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) return static_cast<Integer>(text.size());
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  std::size_t end = text.find_first_of("\r\n", start);
  if (end == std::string::npos) end = text.size();
  const Integer length = static_cast<Integer>(end - start);
  return static_cast<Integer>(start) + std::min(column, length) - 1;
}

// The name a table object's argument gives: a string variable's text,
// unquoted, a file path reduced to the file's name without its table
// extension. False (error 343) for a quoted name that is not one.
bool CopyTableName(const std::string& token, std::string& name) {
  // The order matters: a variable is replaced by its text first, because that text may itself be
  // quoted or hold a path. '/data/Steam.LKT' in quotes ends as "Steam".
  name = token;
  if (!name.empty() && name.back() == '$') {
    std::string text;
    if (MacroStringVariable(name, text)) name = text;
  }
  if (!UnquoteFileArgument(name)) return false;
  if (name.find('/') != std::string::npos) name = ExtractFileName(name);
  for (const char* ext : {".CSV", ".LKT", ".DAT", ".TXT"}) {
    const std::size_t at = AsciiUpperText(name).find(ext);
    if (at != std::string::npos) {
      name.erase(at, 4);
      break;
    }
  }
  return true;
}

// A copy that takes nothing is no error (a recorded macro replays on a
// document without that plot or table): the log says why, and the
// clipboard keeps what it held.
void CopiedNothing(const MacroStatement& s, const std::string& reason) {
  MacroLog("Nothing was copied: " + reason + ".", s);
}

void CallCopy(const MacroStatement& s, const MacroCopyRequest& request, const std::string& what) {
  // A hook that is not installed and a hook that returns false are treated alike: the reason is
  // logged and no error is set.
  if (!(MacroCommandHooks().Copy && MacroCommandHooks().Copy(request)))
    CopiedNothing(s, "there is no " + what + " to copy");
}

}  // namespace

// Turns the statement into a MacroCopyRequest and passes it to the Copy hook through CallCopy.
// What can be missing in the document, such as a table or plot, is mostly logged as nothing
// copied, while text that cannot be read as a range is an error.
void CopyMacroCommand(MacroStatement& s) {
  if (!s.Upper.starts_with("COPY ")) return;
  s.Handled = true;
  MacroLog(s.Text, s);
  TokenReader r(s.Text);
  r.Next();
  MacroCopyRequest request;
  std::string object = AsciiUpperText(r.Next());
  // The headers option is recognized only between COPY and the object word.
  if (object == "/H") {
    request.Headers = true;
    object = AsciiUpperText(r.Next());
  }
  Integer kind = 0;
  // "ArrayTable" is the word the Arrays window records.
  if (object == "PARAMETRICTABLE") kind = TableKindParametric;
  else if (object == "LOOKUPTABLE") kind = TableKindLookup;
  else if (object == "ARRAYSTABLE" || object == "ARRAYTABLE") kind = TableKindArrays;
  else if (object == "INTEGRALTABLE") kind = TableKindIntegral;
  if (kind != 0) {
    const std::string what = KindWord(kind) + " table";
    TTableStore* store = TableStores[kind];
    if (store == nullptr || store->Tables.empty()) {
      CopiedNothing(s, "there is no " + what + " to copy");
      return;
    }
    std::string pending;
    if (kind == TableKindParametric || kind == TableKindLookup) {
      std::string name;
      if (!CopyTableName(r.Next(), name)) return;
      // The argument is a copy because name is also where the result is written.
      if (kind == TableKindLookup && !ResolveFileNameArgument(std::string(name), name)) return;
      // Never the current table in its place: a name no tab has fails, naming it.
      if (SelectNamedTable(kind, name) < 1) return;
    } else {
      const std::string token = r.Next();
      std::string name;
      if (!ResolveFileNameArgument(token, name)) return;
      // The table name is optional for these kinds, so the first token may already be part of the
      // range.
      const Integer n = TableNumberByName(kind, name);
      // No such table: the token belongs to the range, table 1 is copied.
      if (n < 1) pending = token;
      const Integer chosen = n >= 1 ? n : 1;
      if (store->MultipleTableID != chosen) store->SelectTable(chosen);
    }
    // Read after the table has been selected, since the sizes are those of the current table.
    // These defaults copy the whole table.
    Integer top = 1, left = 1, bottom = TableRows[kind], right = TableCols[kind];
    Integer rowsSeen = 0, colsSeen = 0;
    std::vector<std::string> tokens;
    if (!pending.empty()) tokens.push_back(pending);
    while (!r.Done()) tokens.push_back(r.Next());
    for (std::string token : tokens) {
      if (!token.empty() && token.back() == '$') {
        const VariableRec* v = MacroVariable(token);
        if (v != nullptr) token = PooledString(RoundedValue(*v));
      }
      for (std::string part : SplitAtSeparator(token, ':')) {
        part = AsciiUpperText(TrimText(part));
        if (part.size() < 2 || (part[0] != 'R' && part[0] != 'C')) continue;
        Integer n = 0;
        if (!WholeNumber(part.substr(1), n)) {
          Unrecognized(s);
          return;
        }
        // The first R sets the top row and later ones the bottom; C does the same for left and
        // right. "R2 C1:R5 C3" gives rows 2 to 5 and columns 1 to 3, while "R3" alone runs from
        // row 3 to the last row.
        Integer& seen = part[0] == 'R' ? rowsSeen : colsSeen;
        if (part[0] == 'R') (seen == 0 ? top : bottom) = n;
        else (seen == 0 ? left : right) = n;
        ++seen;
      }
    }
    request.Kind = MacroCopyKind::Table;
    request.TableKind = kind;
    // Limits the range to the table. Corners given in reverse are not swapped: R5 before R2 leaves
    // an empty range, which is logged and not copied.
    request.Top = std::max<Integer>(top, 1);
    request.Left = std::max<Integer>(left, 1);
    request.Bottom = std::min<Integer>(bottom, TableRows[kind]);
    request.Right = std::min<Integer>(right, TableCols[kind]);
    if (request.Bottom < request.Top || request.Right < request.Left) {
      CopiedNothing(s, "the range given holds no cell of " + what + " " + MacroQuotedText(store->TableName.str()));
      return;
    }
    CallCopy(s, request, what);
    NotifyTablesChanged(kind, false);
    return;
  }
  if (object.starts_with("EQUATION")) {
    if (!MacroCommandHooks().EquationsText) {
      CopiedNothing(s, "there is no equation text to copy");
      return;
    }
    const std::string text = MacroCommandHooks().EquationsText();
    std::string range;
    // Tokens are joined without blanks, and a colon is put after the first one that starts with C.
    // "L1 C2 L3 C4" becomes "L1C2:L3C4"; with only "L1 C2" the trailing colon is removed again
    // below.
    bool colon = false;
    while (!r.Done()) {
      const std::string token = AsciiUpperText(r.Next());
      range += token;
      if (!colon && !token.empty() && token[0] == 'C') {
        range += ":";
        colon = true;
      }
    }
    if (!range.empty() && range.back() == ':') range.pop_back();
    const Integer size = static_cast<Integer>(text.size());
    request.Kind = MacroCopyKind::Equations;
    request.SelStart = 0;
    request.SelEnd = size;
    if (!range.empty()) {
      const std::size_t colonAt = range.find(':');
      const Integer a = EquationPosition(text, range.substr(0, colonAt));
      // Without a second position the selection runs to the last character of the text.
      const Integer b = colonAt == std::string::npos ? size - 1 : EquationPosition(text, range.substr(colonAt + 1));
      if (a < 0 || b < 0) {
        Unrecognized(s);
        return;
      }
      request.SelStart = std::min(a, size);
      // SelEnd lies one past the last selected character, hence b + 1. "L1C1:L1C2" gives positions
      // 0 and 1 and so selects from 0 up to 2. The limit is needed because a position past the
      // last line already equals size.
      request.SelEnd = std::min(b + 1, size);
      if (request.SelEnd <= request.SelStart) {
        CopiedNothing(s, "the range given holds no equation text");
        return;
      }
    }
    CallCopy(s, request, "equation text");
    return;
  }
  if (object.starts_with("SOLUTION")) {
    request.Kind = MacroCopyKind::Solution;
    CallCopy(s, request, "solution");
  } else if (object.starts_with("DIAG")) {
    request.Kind = MacroCopyKind::Diagram;
    CallCopy(s, request, "diagram");
  } else if (object.starts_with("PLOT")) {
    std::string token;
    if (!ResolveFileNameArgument(r.Next(), token)) return;
    const std::vector<std::string> captions = MacroHost().PlotTabCaptions();
    Integer n = 0;
    // A number within the tab count wins over a caption: with three plots "2" is the second tab,
    // even if another is titled "2". Anything else is compared with the captions exactly, letter
    // case included, and of equal captions the last one is taken.
    if (!WholeNumber(token, n) || n < 1 || n > static_cast<Integer>(captions.size())) {
      n = 0;
      for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i] == token) n = static_cast<Integer>(i) + 1;
    }
    if (n < 1) {
      CopiedNothing(s, "there is no plot " + token);
      return;
    }
    request.Kind = MacroCopyKind::Plot;
    request.Plot = n;
    CallCopy(s, request, "plot " + token);
  } else {
    // The statement is already marked as handled, so an unknown object is logged here and does not
    // become an unrecognized command.
    CopiedNothing(s, "COPY takes no object " + object);
  }
}
