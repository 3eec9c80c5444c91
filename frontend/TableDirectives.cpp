/*
 * Carries out the directives that move data between the model and the outside: tables saved to
 * files, values imported into variables, values copied into a Lookup table and values exported to
 * a file or the clipboard. An entry is a text cut up from the left with NextItem, and the copy and
 * export entries carry a block number in front that decides where FindEntryVariable looks. Helpers
 * report failure through the shared error state (ErrorNo, ErrorArgs), so callers test ErrorNo
 * after a call before using its result. The save loop reports a failed entry and goes on, the
 * import tries each item and keeps the last error, and copy and export stop at the first failed
 * entry and leave its line in DirectiveErrorLine. Saving may switch the selected table of a store
 * and switches it back after the last entry.
 */
#include "frontend/TableDirectives.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ResultFiles.h"
#include "core/RunOutcome.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "core/Warnings.h"
#include "documents/ModelDocument.h"
#include "documents/TableFiles.h"
#include "frontend/CompilePass.h"
#include "frontend/DirectiveRanges.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

// While true, an empty clipboard or an unreadable number in an import is passed over without an
// error, a clipboard that runs out gives error 58 instead of 654, and a save entry with "?" opens
// no file dialog.
Boolean CompilingForTable = false;
// ExportEntry compares its run with these two: the first run starts the file and other runs add to
// it, and an entry with /F is written in a table run only when that run is the last one.
Integer ExportFirstRun = 1, ExportLastRun = 0;
// Set by the copy and export loops from the entry that failed and reset to 0 when they start; it
// stays 0 when the items passed are not the directive list itself.
Integer DirectiveErrorLine = 0;

namespace {

constexpr Integer QuoteMissingError = 182;  // a quote character is missing
constexpr Integer EndOfDataError = 654;     // end of data encountered while reading %1
constexpr Integer SaveFormatError = 647;    // error encountered while trying to compile %1
// WriteExportText drops whatever would make the clipboard buffer longer than this.
constexpr std::size_t ClipboardLimit = 64998;
// An import uses only this much of the clipboard, and an export that would add to a longer
// clipboard text is given up with an alert.
constexpr std::size_t ClipboardReadLimit = 65000;
constexpr std::size_t MaxImportBytes = 64u * 1024 * 1024;
// A copy directive does not grow a Lookup table beyond this many cells.
constexpr long long MaxCopiedCells = 20000000;

std::string Upper(std::string_view s) { return Cp1252UpperCase(s); }

// Turns a variable's value into a string pool number or a row number. The range test is written
// with a negation so that a NaN fails it too; a NaN or a value out of range gives 0.
Integer Nearest(Extended v) {
  const Extended r = RoundValue(v);
  if (!(r >= -2147483647.0L) || r > 2147483647.0L) return 0;
  return static_cast<Integer>(r);
}

// The item up to the next separator (blank or list separator outside
// brackets and quotes); text keeps the rest without leading blanks.
std::string NextItem(std::string& text) {
  text = TrimLeftText(text);
  // The position counts from 1. For "X Y" it is 2, so the item is the one character before it and
  // the rest starts right behind the separator.
  const Integer at = FindNextSeparator(text);
  std::string item;
  if (at <= 0 || at > static_cast<Integer>(text.size())) {
    item = text;
    text.clear();
  } else {
    item = text.substr(0, static_cast<std::size_t>(at - 1));
    text = TrimLeftText(text.substr(static_cast<std::size_t>(at)));
  }
  return TrimText(item);
}

// The line of entry i of items when items is the directive list whose lines
// are given; 0 otherwise.
Integer EntryLine(const std::vector<std::string>& items, const std::vector<std::string>& list,
                  const std::vector<Integer>& lines, std::size_t i) {
  return &items == &list && i < lines.size() ? lines[i] : 0;
}

// Splits "block\x01text" (no code 1: block 0).
Integer SplitBlock(const std::string& entry, std::string& text) {
  // "3", code 1, "X Y" gives block 3 and the text "X Y"; a number below 0, such as -2, makes
  // FindEntryVariable look among the parameters of function 2.
  const std::size_t mark = entry.find('\x01');
  if (mark == std::string::npos) {
    text = entry;
    return 0;
  }
  text = entry.substr(mark + 1);
  return std::atoi(entry.substr(0, mark).c_str());
}

// A variable of an entry's block (or of a function, negative block numbers).
struct VariableRef {
  // Found without HasValue is a variable that exists but whose InUse is 0. With InFunction set,
  // Var stays null, so code that reads Var must rule that case out first.
  Boolean Found = false, HasValue = false, IsString = false, InFunction = false;
  Extended Value = 0;
  VariableRec* Var = nullptr;
};

// Block 0, a number beyond BlockList and an empty slot all fall back to the main block, so the
// result is null only if MainBlock is.
BlockRec* BlockOfEntry(Integer block) {
  if (block > 0 && static_cast<std::size_t>(block) < BlockList.size() && BlockList[block]) return BlockList[block];
  return MainBlock;
}

// Looks a name up where the entry was written. A block below 0 means the parameter list of a
// function, which is searched by upper-case name and whose parameters count as having a value;
// other numbers go through FindVariable in that block.
VariableRef FindEntryVariable(std::string_view name, Integer block) {
  VariableRef ref;
  if (block < 0) {
    const Integer fn = -block;
    FunctionRecHndl f = fn <= MaxFunctions ? FunctionTable[fn] : nullptr;
    const std::string up = Upper(name);
    for (ParRecHndl p = f ? f->FirstParHndl : nullptr; p; p = p->next) {
      if (p->UCName.view() != up) continue;
      ref.Found = ref.HasValue = ref.InFunction = true;
      ref.Value = p->Value;
      ref.IsString = p->IsStringVar;
      return ref;
    }
    return ref;
  }
  VariableRec* v = nullptr;
  {
    // FindVariable takes no block and searches the current one, so the entry's block is made
    // current for the lookup; the inner braces end the scope before the result is read.
    CurrentBlockScope scope(BlockOfEntry(block));
    const Integer n = FindVariable(name);
    v = n > 0 ? BlockVariableAt(CurrentBlock, n) : nullptr;
  }
  // An error that is already pending makes the variable count as not found, so callers must come
  // here with ErrorNo 0.
  if (ErrorNo == 0 && v) {
    ref.Found = true;
    ref.Var = v;
    ref.HasValue = v->InUse != 0;
    ref.Value = v->Value;
    ref.IsString = v->isStringVar;
  }
  return ref;
}

// Element names of an array range "X[1..3]" or "Y[1..2,1..2]", the first
// index slowest; errors 266 and 3.
std::vector<std::string> RangeElements(const std::string& item) {
  std::vector<std::string> names;
  const std::size_t open = item.find('[');
  if (open == std::string::npos) {
    SetError(3);
    return names;
  }
  std::string base = item.substr(0, open);
  if (base.size() > 30) base.resize(30);
  Integer dims = 0;
  std::vector<Integer> low, high;
  ParseIndexRange(std::string_view(item).substr(open + 1), dims, low, high);
  if (ErrorNo != 0) return names;
  if (dims < 1 || dims > 3) {
    SetError(266);
    return names;
  }
  std::vector<Integer> index(low.begin(), low.begin() + dims);
  // Guards a range that would name more elements than any model holds.
  long long total = 1;
  // A range whose upper bound lies below its lower one counts 0 elements, so X[3..1] makes the
  // total 0 and yields no names and no error.
  for (Integer d = 0; d < dims; ++d) total *= std::max<long long>(0, static_cast<long long>(high[d]) - low[d] + 1);
  if (total > 12000) {
    SetError(266);
    return names;
  }
  if (total == 0) return names;
  for (;;) {
    std::string n = base + "[";
    for (Integer d = 0; d < dims; ++d) {
      if (d > 0) n += ListSeparator;
      n += std::to_string(index[d]);
    }
    n += "]";
    if (n.size() > 30) n.resize(30);
    names.push_back(n);
    // Counts up like an odometer: the last index is raised, and one that passes its upper bound
    // returns to the lower bound and carries to its left. Y[1..2,1..2] gives [1,1], [1,2], [2,1],
    // [2,2]; the carry out of the first index makes d -1 and ends the loop.
    Integer d = dims - 1;
    while (d >= 0 && ++index[d] > high[d]) {
      index[d] = low[d];
      --d;
    }
    if (d < 0) break;
  }
  return names;
}

// ---- save directives ----------------------------------------------------------------------

struct SaveOptions {
  // Lookup is set by $SAVELOOKUP itself or by /E. Final limits the entry to calls with run 0,
  // except for the Integral table, and a Parametric table sets it by itself.
  Boolean Lookup = false, Names = false, Append = false, NoQuotes = false, Final = false, Transpose = false;
};

// The first place of an option in the entry, quoted text passed over: a
// quoted file name holds "/" folders ("/home/u/Cases") that are no options.
std::size_t FindOptionOutsideQuotes(const std::string& text, std::string_view option) {
  // The search runs on an upper-case copy, and the position found is then used on the text as
  // typed. A doubled quote inside a quoted name flips the state twice and so does no harm.
  const std::string upper = AsciiUpperText(text);
  Boolean quoted = false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (upper[i] == '\'') quoted = !quoted;
    else if (!quoted && upper.compare(i, option.size(), option) == 0) return i;
  }
  return std::string::npos;
}

// Takes option text off the entry when it stands after a blank (or the list
// separator, where allowed) or as its last two characters, and ends there:
// at the entry's end, a blank, the list separator or the next option. An
// unquoted file name from the root ("/nonexistent_dir/t.csv") holds no
// option.
Boolean TakeOption(std::string& text, std::string_view option, Boolean listSeparatorToo) {
  const std::size_t at = FindOptionOutsideQuotes(text, option);
  if (at == std::string::npos) return false;
  const std::size_t end = at + option.size();
  const Boolean last = end == text.size();
  const Boolean afterBlank = at > 0 && (text[at - 1] == ' ' || (listSeparatorToo && text[at - 1] == ListSeparator));
  // In "Parametric t.csv /A/N" the /N is no option after a blank but stands last, so it is taken;
  // /A is then both after a blank and last. In "/nonexistent_dir/t.csv" the "/n" at the start is
  // neither, so the name stays whole.
  const Boolean whole = last || text[end] == ' ' || text[end] == ListSeparator || text[end] == '/';
  if ((!afterBlank && !last) || !whole) return false;
  text.erase(at, option.size());
  return true;
}

// Parses one entry; kind and the file part out; false with the error set
// (also for a table that is not there).
Boolean ParseSaveDirective(std::string& text, Boolean lookupDirective, SaveOptions& o, Integer& kind,
                           std::vector<std::pair<Integer, Integer>>& restore) {
  // Only the file part keeps the case as typed; messages show the entry upper-cased.
  const std::string entry = AsciiUpperText(text);
  // The options come off before the table name and file are read, so that what is left of the text
  // is just those two parts.
  o.Names = TakeOption(text, "/N", true) || o.Names;
  if (TakeOption(text, "/E", true)) o.Lookup = true;
  o.Append = TakeOption(text, "/A", false);
  o.NoQuotes = TakeOption(text, "/Q", false);
  o.Final = TakeOption(text, "/F", false);
  o.Transpose = TakeOption(text, "/T", false);
  text = TrimText(text);
  const char* directive = lookupDirective ? "$SAVELOOKUP" : "$SAVETABLE";
  std::string designation;
  // The table's name as typed, for messages.
  std::string typed;
  Boolean quoted = false;
  if (!text.empty() && text[0] == '\'') {
    // The length covers both quotes, so the file part begins right behind it; a missing closing
    // quote is reported as npos.
    const std::size_t length = QuotedNameLength(text);
    if (length == std::string::npos) {
      SetError(QuoteMissingError);
      return false;
    }
    UnquoteMacroName(std::string_view(text).substr(0, length), designation);
    typed = designation;
    text = TrimLeftText(text.substr(length));
    // A quoted name is taken literally: a "$" in it does not make it a string variable.
    quoted = true;
  } else {
    const std::size_t blank = text.find(' ');
    // Without a blank there is a table name but no file part, which is an error.
    if (blank == std::string::npos) {
      SetError(EndOfDataError, {AsciiUpperText(text)});
      return false;
    }
    typed = text.substr(0, blank);
    designation = AsciiUpperText(typed);
    text = TrimLeftText(text.substr(blank + 1));
  }
  if (!quoted && designation.find('$') != std::string::npos) {
    VariableRec* v = nullptr;
    {
      CurrentBlockScope scope(MainBlock);
      const Integer n = FindVariable(designation);
      v = n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
    }
    if (!v || !v->isStringVar) {
      SetError(648, {"table name", designation, directive});
      return false;
    }
    // The value of a string variable is a number into the string pool, here replaced by the text
    // it stands for.
    designation = PooledString(Nearest(v->Value));
    typed = designation;
  }
  designation = TrimText(Upper(designation));
  // $SAVELOOKUP names only the table, so the kind is put in front and both directives share the
  // code below: "t1" becomes "LOOKUP:T1", with head "LOOKUP" and table "T1".
  if (lookupDirective) designation = "LOOKUP:" + designation;
  std::string tab;
  Boolean hasTab = false;
  const std::size_t colon = designation.find(':');
  // Without a colon the position is npos and head is the whole designation.
  const std::string head = designation.substr(0, colon);
  if (colon != std::string::npos) {
    tab = TrimText(designation.substr(colon + 1));
    hasTab = true;
  }
  // The Integral table may be shortened to four letters or more: "INTE" is accepted, while "INT"
  // ends in the format error. It takes no table name behind a colon.
  if (colon == std::string::npos && head.size() >= 4 && std::string("INTEGRALTABLE").starts_with(head)) {
    kind = TableKindIntegral;
  } else if (head.starts_with("ARRAY")) {
    kind = TableKindArrays;
  } else if (head.starts_with("PARAMETRIC")) {
    kind = TableKindParametric;
    o.Final = true;
  } else if (head.starts_with("LOOKUP")) {
    kind = TableKindLookup;
  } else {
    SetError(SaveFormatError, {std::string(directive) + " " + entry});
    return false;
  }
  TTableStore* s = TableStores[kind];
  static const char* const kindWords[] = {"", "Parametric", "Lookup", "Arrays", "Integral"};
  // "Lookup:" with nothing behind the colon means the Lookup table now selected; for the other
  // kinds an empty name is looked up like any other and has to exist.
  const Boolean named = hasTab && !(kind == TableKindLookup && tab.empty());
  Integer n = 0;
  if (named && s) s->MultipleTableRefresh();
  if (named && !(s && s->ExistingName(tab, n))) {
    // The table as typed, and the directive that names it.
    ErrorArgs[1] = lookupDirective ? TrimText(typed) : TrimText(typed.substr(typed.find(':') + 1));
    ErrorArgs[2] = kindWords[kind];
    std::string lead = GetMessageText(643);
    // The message text speaks of $SaveTable; for $SAVELOOKUP that word is exchanged, if it occurs
    // in the text at all.
    if (lookupDirective)
      if (const std::size_t at = lead.find("$SaveTable"); at != std::string::npos)
        lead.replace(at, std::string_view("$SaveTable").size(), directive);
    ErrorText = lead + GetMessageText(646);
    SetError(ExplainedError);
    return false;
  }
  if (!s) {
    // "A Parametric table ...", "An Arrays table ...".
    if (kind == TableKindArrays || kind == TableKindIntegral) {
      ErrorText = std::string("An ") + kindWords[kind] + " table must exist to use this command.";
      SetError(ExplainedError);
    } else {
      SetError(NoTableError, {kindWords[kind]});
    }
    return false;
  }
  // The table selected before is noted ahead of the switch. The new one stays selected while the
  // file is written, and DoSaveLookupDirectives goes back after its last entry.
  if (named && n != s->MultipleTableID) {
    restore.emplace_back(kind, s->MultipleTableID);
    s->SelectTable(n);
  }
  return true;
}

// The file the table goes to: back to the file it came from when only its
// bare name is given.
std::string SaveTarget(const std::string& file, const MultipleTableRec* t) {
  if (!t || t->CopyLookupName.empty()) return file;
  const std::string from = t->CopyLookupName.str();
  const std::string fromExt = Upper(ExtractFileExt(from));
  std::string fromName = Upper(ExtractFileName(from));
  fromName.resize(fromName.size() - fromExt.size());
  const std::string ext = Upper(ExtractFileExt(file));
  // The folder is left on the given name but not on the table's own, so only a bare name can
  // match. With a table that came from "C:\Data\T1.LKT", "t1.lkt" goes back to that file and
  // "D:\t1.lkt" stays as given.
  std::string name = Upper(file);
  name.resize(name.size() - ext.size());
  return name == fromName && ext == fromExt ? from : file;
}

// ---- import -------------------------------------------------------------------------------

struct ImportInput {
  // Next is the index of the next unread line and Current is what is left of the line in use;
  // Started is false until a first line has been loaded. One value is taken per call, so a line
  // may serve several variables and a variable list may span lines.
  Boolean Clipboard = false;
  std::string SourceName;
  std::vector<std::string> Lines;
  std::size_t Next = 0;
  std::string Current;
  Boolean Started = false;
};

// The next value text of the input; false with the error set.
Boolean NextImportValue(ImportInput& in, std::string& value) {
  for (;;) {
    if (in.Started && !TrimText(in.Current).empty()) break;
    if (in.Next >= in.Lines.size()) {
      // Within a table run a clipboard that has run out gives error 58, otherwise 654 names the
      // source.
      if (in.Clipboard)
        SetError(CompilingForTable ? 58 : 654, {"Clipboard"});
      else
        SetError(654, {in.SourceName});
      return false;
    }
    in.Current = in.Lines[in.Next++];
    // The first line is taken over without the blank test below, so one blank line at the start of
    // a file is passed over.
    if (!in.Started) {
      in.Started = true;
      continue;
    }
    // In a file a blank line after the first ends the data; in clipboard text blank lines are
    // skipped.
    if (!in.Clipboard && TrimText(in.Current).empty()) {
      SetError(654, {in.SourceName});
      return false;
    }
  }
  SplitNextToken(in.Current, value);
  return true;
}

void ImportVariable(ImportInput& in, const std::string& name, Boolean fromMacro, ImportedNames* imported) {
  // The value is taken before the name is looked up, so a name that then fails still uses up its
  // value and the names behind it keep theirs.
  std::string value;
  if (!NextImportValue(in, value)) return;
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  Integer n = FindVariable(name);
  if (ErrorNo != 0) return;
  // An unknown name is added to the block as a new variable and then looked up again to get its
  // number.
  if (n <= 0) {
    AddVariable(name);
    if (ErrorNo != 0) return;
    n = FindVariable(name);
  }
  VariableRec* v = BlockVariableAt(block, n);
  if (!v) {
    SetError(3);
    return;
  }
  // InUse is cleared first for a macro and set last in both cases, so whatever MarkVariableInUse
  // stores there does not stay: it ends as -4 from a macro and -5 otherwise.
  if (fromMacro) v->InUse = 0;
  MarkVariableInUse(n, name);
  v->InUse = fromMacro ? -4 : -5;
  RemoveVarRef(n);
  // The number is compared, so a variable that is imported twice is listed once.
  if (fromMacro && imported != nullptr &&
      std::none_of(imported->begin(), imported->end(), [&](const auto& e) { return e.second == n; }))
    imported->emplace_back(v->Name.str(), n);
  // A string loses one pair of surrounding quotes and is stored as its number in the string pool,
  // which PooledString turns back into text.
  if (v->isStringVar) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    v->Value = InternString(value);
  } else {
    Extended x = 0;
    Integer errorPos = 0;
    ParseNumberText(value, x, errorPos);
    // A text that is no number leaves the old value in place. During a table run that passes
    // without an error; otherwise the position reported is at least 1, also for an empty text.
    if (errorPos != 0 || value.empty()) {
      if (!CompilingForTable)
        SetError(370, {std::to_string(errorPos < 1 ? 1 : errorPos), value, in.SourceName});
      return;
    }
    v->Value = x;
  }
  if (fromMacro) v->HoldValue = v->Value;
}

// ---- copy and export ------------------------------------------------------------------------

struct CopyState {
  // Rows allows the table to grow, Column allows a missing column to be added, and Table allows a
  // missing table to be created and brings the other two with it. Created records that this entry
  // made the table, so that its first column is renamed instead of a new one added.
  Boolean Rows = false, Column = false, Table = false, Created = false;
  Integer Block = 0;
  // The target cell. Row moves down by one after each value, so the variables of an entry fill one
  // column downwards.
  Integer TableNo = 0, ColumnNo = 0, Row = 0;
};

void ReportCopyNameError(const std::string& item) { SetError(648, {"string variable", item, "$CopyToLookup"}); }

// A name that ends in "$" or contains "$[" is read as a string variable whose text is the name;
// anything else is the name itself without its quotes. False means the error is set.
Boolean ResolveNameText(const std::string& item, Integer block, std::string& out) {
  if (!(item.ends_with("$") || item.find("$[") != std::string::npos)) {
    out = item;
    RemoveQuotesAnsi(out);
    return ErrorNo == 0;
  }
  const VariableRef ref = FindEntryVariable(item, block);
  if (!ref.Found || !ref.HasValue || !ref.IsString) {
    ReportCopyNameError(item);
    return false;
  }
  out = PooledString(Nearest(ref.Value));
  return true;
}

// An item that starts with a digit is the row itself; anything else is a variable whose value is
// rounded. A missing item gives 0, and 0 is also returned with an error set, so the caller must
// test ErrorNo.
Integer RowNumberFromText(const std::string& item, Integer block) {
  if (item.empty()) return 0;
  if (item[0] >= '0' && item[0] <= '9') return std::atoi(item.c_str());
  const VariableRef ref = FindEntryVariable(item, block);
  if (!ref.Found) {
    SetError(652, {item});
    return 0;
  }
  if (!ref.HasValue) {
    SetError(321, {item});
    return 0;
  }
  return Nearest(ref.Value);
}

void CopyValueToLookup(const std::string& rawName, CopyState& c) {
  const std::string name = TrimText(rawName);
  if (name.empty()) return;
  const VariableRef ref = FindEntryVariable(name, c.Block);
  if (!ref.Found || !ref.HasValue) {
    SetError(564, {name, "$CopyToLookup"});
    return;
  }
  TTableStore* s = TableStores[TableKindLookup];
  // The row and column counts are kept per kind of table, not per table, so the target has to be
  // selected before they are read.
  if (s->MultipleTableID != c.TableNo) s->SelectTable(c.TableNo);
  const Integer rows = TableRows[TableKindLookup];
  if (c.Row > rows) {
    if (!c.Rows) return;  // beyond the table without /R: dropped
    // Rows come 20 at a time, all of them in one step.
    const long long added = (static_cast<long long>(c.Row) - rows + 19) / 20 * 20;
    if ((rows + added) * std::max<Integer>(TableCols[TableKindLookup], 1) > MaxCopiedCells) {
      SetError(75);
      return;
    }
    if (!s->InsertDeleteRows(rows, static_cast<Integer>(added))) return;
  }
  // A row below 1 stores nothing, but the row still moves on for the next value.
  if (c.Row >= 1) s->SetmyCell(c.TableNo, 0, ref.Value, c.Row, c.ColumnNo, 0);
  ++c.Row;
}

struct ExportState {
  Boolean NoQuotes = false, Clear = false, Line = false, Append = false;
  Boolean Clipboard = false;
  char Separator = ' ';
  Integer Block = 0;
  std::string Buffer;  // clipboard text or file bytes
  // True until a value is written; it keeps the separator from standing in front of the first one.
  Boolean FirstValue = true;
};

void WriteExportText(ExportState& e, const std::string& text) {
  if (e.Clipboard) {
    // Earlier clipboard text of up to 65000 characters plus a line end can already exceed the
    // limit, and without the test the unsigned subtraction would wrap to a huge room.
    const std::size_t room = e.Buffer.size() < ClipboardLimit ? ClipboardLimit - e.Buffer.size() : 0;
    e.Buffer += text.substr(0, room);
  } else {
    e.Buffer += text;
  }
}

// Gives the format in the form the header lines of a .TXT export carry: style 1 with 3 digits
// becomes "F3", style 0 with 8 becomes "E8".
std::string ExportFormatLetters(const DecForm& f) {
  const char letter = f.Style == 0 ? 'E' : f.Style == 1 ? 'F' : f.Style == 4 ? 'S' : 'A';
  return std::string(1, letter) + std::to_string(f.Digits).substr(0, 1);
}

void WriteExportValue(ExportState& e, const std::string& rawItem) {
  std::string item = TrimText(rawItem);
  if (item.empty()) return;
  std::string suffix;
  // "X:F3" is split into the name "X" and the suffix "F3"; no more than two characters of the
  // suffix are looked at.
  if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
    suffix = Upper(item.substr(colon + 1, 2));
    item = TrimText(item.substr(0, colon));
  }
  const VariableRef ref = FindEntryVariable(item, e.Block);
  if (!ref.Found) {
    SetError(564, {item, "$EXPORT"});
    return;
  }
  std::string text;
  // A string variable without a value does not come in here; it falls through to the number branch
  // and is written as -999.
  if (ref.IsString && ref.HasValue) {
    text = PooledString(Nearest(ref.Value));
    if (!e.NoQuotes) text = "'" + text + "'";
  } else if (ref.InFunction) {
    // This case has to come before the next one, which may read ref.Var, null for a function
    // parameter.
    text = FormatNumberPlain(DecForm{3, 4}, ref.Value);
  } else {
    // Without a suffix, or with one that is not understood, the format is style 0 with 8 digits.
    // "A" takes the variable's own display format, "F3" gives style 1 and "E3" style 0, both with
    // 3 digits.
    DecForm f{0, 8};
    if (suffix == "A" || (suffix.size() >= 1 && suffix[0] == 'A')) {
      f = ref.Var->DisplayF;
    } else if (suffix.size() == 2 && (suffix[0] == 'F' || suffix[0] == 'E') && suffix[1] >= '0' && suffix[1] <= '9') {
      f = DecForm{static_cast<Byte>(suffix[0] == 'F' ? 1 : 0), static_cast<SmallInt>(suffix[1] - '0')};
    }
    text = FormatNumberPlain(f, ref.HasValue ? ref.Value : -999);
  }
  if (!e.FirstValue) WriteExportText(e, std::string(1, e.Separator));
  e.FirstValue = false;
  WriteExportText(e, text);
}

// Each item of the list, array ranges expanded; f is called per name.
template <typename F>
void ForEachExportItem(std::string list, F f) {
  // The loop ends as soon as f sets an error, and with an error already pending it does nothing.
  while (ErrorNo == 0 && !TrimText(list).empty()) {
    const std::string item = NextItem(list);
    if (item.empty()) continue;
    if (item.find("..") != std::string::npos) {
      std::string suffix;
      std::string range = item;
      // Text behind the closing bracket belongs to each element: "X[1..3]:F2" becomes X[1]:F2,
      // X[2]:F2 and X[3]:F2.
      if (const std::size_t close = item.rfind(']'); close != std::string::npos && close + 1 < item.size()) {
        suffix = item.substr(close + 1);
        range = item.substr(0, close + 1);
      }
      for (const std::string& n : RangeElements(range)) {
        if (ErrorNo != 0) break;
        f(n + suffix);
      }
    } else {
      f(item);
    }
  }
}

}  // namespace

// ---- $SAVELOOKUP, $SAVETABLE ------------------------------------------------------------------

void DoSaveLookupDirectives(Integer run, const std::vector<std::string>& items, const std::vector<Integer>& kinds) {
  // An error left by an earlier step means that nothing is saved; the loop below clears the error
  // state and would otherwise lose that error.
  if (items.empty() || ErrorNo != 0) return;
  std::vector<std::pair<Integer, Integer>> restore;
  // An entry that saves nothing is said and the next entry is processed: the
  // solve stands. alertKind: a box shows why (else the warnings window does).
  std::size_t i = 0;
  const auto notSaved = [&](const std::string& file, int alertKind) {
    // The message text is built from the error state, so it must be fetched before the state is
    // cleared.
    const std::string why = TrimText(PendingErrorText());
    ClearErrorState();
    if (alertKind >= 0)
      ShowAlert(why, alertKind, true);
    else
      AddWarning(why);
    // Nobody attends: the run goes on and ends failed, naming the file.
    std::string named = file;
    if (!named.empty() && named[0] == '\'' && !UnquoteMacroName(file, named)) named.clear();
    // The file name is added to the outcome only if the message does not contain it already.
    const Boolean says = named.empty() || why.find(named) != std::string::npos;
    RunOutcome().FailGoingOn(DocumentFileName, EntryLine(items, SaveLookupList, SaveLookupLines, i),
                             says ? why : why + " " + named + " was not written.");
  };
  for (; i < items.size(); ++i) {
    ClearErrorState();
    SaveOptions o;
    const Boolean lookupDirective = i < kinds.size() && kinds[i] == 1;
    o.Lookup = lookupDirective;
    std::string text = items[i];
    Integer kind = 0;
    if (!ParseSaveDirective(text, lookupDirective, o, kind, restore)) {
      // Past a designation that was read what is left is the file part.
      const Boolean filePart = ErrorNo != QuoteMissingError && ErrorNo != EndOfDataError && ErrorNo != SaveFormatError;
      notSaved(filePart ? TrimText(text) : std::string(), -1);
      continue;
    }
    // The test comes after parsing because only then is the kind known and Final set for a
    // Parametric table. Such entries are written in the call with run 0.
    if (o.Final && run > 0 && kind != TableKindIntegral) continue;
    std::string file = text;
    const char* const directive = lookupDirective ? "$SAVELOOKUP" : "$SAVETABLE";
    if (!file.empty() && file[0] == '?') {
      if (CompilingForTable) break;
      // Nobody can answer the file dialog: nothing is saved, and the run
      // does not pass for one that saved.
      if (!Ui().PersonCanAnswer(Asking::Person)) {
        SetError(UnattendedFileDialogError, {directive});
        notSaved({}, -1);
        continue;
      }
      file = Ui().FileDialog(true, "Save " + TableKindName(kind).str(), "",
                             "ZOV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files "
                             "(*.CSV)|*.CSV|All types (*.*)|*.*",
                             1, "LKT");
      // An empty name from the dialog skips the entry without a report.
      if (file.empty()) continue;
      AddLibraryFolder(ExtractFileDir(file));
      // The choice goes into the directive's line (lines count from 1 here).
      if (TEquationEditorText* editor = EquationEditor(); editor && CurrentLineNo >= 1) {
        std::string line = editor->GetLine(CurrentLineNo - 1);
        const std::size_t q = line.find(" ?");
        if (q != std::string::npos && line.find("??") == std::string::npos) {
          line.replace(q + 1, 1, MacroQuotedText(file));
          editor->PutLine(CurrentLineNo - 1, line);
        }
      }
    } else if (file.ends_with("$") || file.find("$[") != std::string::npos) {
      file = AsciiUpperText(file);
      VariableRec* v = nullptr;
      {
        CurrentBlockScope scope(MainBlock);
        const Integer n = FindVariable(file);
        v = n > 0 ? BlockVariableAt(MainBlock, n) : nullptr;
      }
      if (!v) {
        SetError(321, {file});
        notSaved({}, 0);
        continue;
      }
      file = PooledString(Nearest(v->Value));
    }
    // The name as given, never cut and never with quotes of its own taken
    // out: either would name another file.
    if (!file.empty() && file[0] == '\'' && !UnquoteMacroName(file, file)) {
      SetError(UnmatchedQuotesError, {""});
      notSaved({}, -1);
      continue;
    }
    ClearErrorState();
    // The extension has to be there before SaveTarget compares names, so that a bare "t1" can
    // match a table that came from T1.LKT.
    if (kind == TableKindLookup && ExtractFileExt(file).empty()) file += ".lkt";
    TTableStore* s = TableStores[kind];
    if (kind == TableKindParametric || kind == TableKindLookup) {
      s->MultipleTableRefresh();
      file = SaveTarget(file, s->Table(s->MultipleTableID));
    }
    // A file that cannot be written is shown with the system's reason.
    if (!WriteLookupFile(file, kind, o.NoQuotes, o.Append, o.Transpose, o.Names, o.Lookup)) notSaved(file, ErrorAlert);
  }
  ClearErrorState();
  // Undone backwards: if a kind went from table 1 to 2 and then from 2 to 3, the list holds 1 and
  // 2, and going back over 2 ends at 1. In forward order table 2 would stay selected.
  for (auto it = restore.rbegin(); it != restore.rend(); ++it)
    if (TTableStore* s = TableStores[it->first]) s->SelectTable(it->second);
}

// ---- $IMPORT ----------------------------------------------------------------------------------

void DoImportDirective(const std::string& text, Boolean fromMacro, ImportedNames* imported) {
  std::string rest = TrimLeftText(text);
  std::string source = NextItem(rest);
  if (source.size() >= 2 && source.front() == '\'' && source.back() == '\'') {
    source = source.substr(1, source.size() - 2);
  } else if (source.ends_with("$")) {
    // Only an unquoted source ending in "$" is looked up as a string variable; any other text is
    // the file name or the word CLIPBOARD.
    const Integer n = FindVariable(source);
    VariableRec* v = n > 0 ? BlockVariableAt(CurrentBlock ? CurrentBlock : MainBlock, n) : nullptr;
    if (!v) {
      SetError(566, {source, "$Import"});
      return;
    }
    source = PooledString(Nearest(v->Value));
  }
  ImportInput in;
  in.SourceName = source;
  if (Upper(source) == "CLIPBOARD") {
    in.Clipboard = true;
    const std::string clip = Ui().ClipboardText();
    if (clip.empty()) {
      if (!CompilingForTable) SetError(653);
      return;
    }
    in.Lines = SplitTextLines(clip.substr(0, ClipboardReadLimit));
  } else {
    std::string native;
    if (!FileExistsOnPath(source, &native)) {
      SetError(374, {source});
      return;
    }
    std::vector<Byte> data;
    Integer code = 0;
    if (!ReadRegularFile(native, data, code, MaxImportBytes)) {
      SetError(368, {std::to_string(code), source});
      return;
    }
    in.Lines = SplitTextLines(std::string(data.begin(), data.end()));
    // Only a file can have lines skipped, and the option must come right after the file name, or
    // it is taken for a variable.
    if (Upper(rest).starts_with("/SKIPLINE")) {
      const std::string item = NextItem(rest);
      const std::size_t eq = item.find('=');
      std::string number = eq == std::string::npos ? std::string() : item.substr(eq + 1);
      number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
      char* end = nullptr;
      const long skip = number.empty() ? -1 : std::strtol(number.c_str(), &end, 10);
      // With an empty number strtol is not called and end stays null, so the test for empty has to
      // come before *end is read.
      if (eq == std::string::npos || number.empty() || *end != '\0' || skip < 0) {
        SetError(607, {"$IMPORT"});
        return;
      }
      // /SKIPLINE=2 makes the third line the first one read. A number beyond the file is cut to
      // its line count, and the next test then reports the end of the file.
      in.Next = std::min<std::size_t>(static_cast<std::size_t>(skip), in.Lines.size());
    }
    if (in.Next >= in.Lines.size()) {
      SetError(368, {"100", source});
      return;
    }
  }
  // Every item is tried; the error of the last failure stays.
  Integer lastError = 0;
  MessageString lastArgs[MaxErrorArgs + 1];
  while (!TrimText(rest).empty()) {
    const std::string item = NextItem(rest);
    if (item.empty()) continue;
    // FindVariable and the steps after it are followed by tests of ErrorNo, so an error left by
    // the item before would make this one fail too.
    ClearErrorState();
    if (item.find("..") != std::string::npos) {
      const std::vector<std::string> names = RangeElements(item);
      for (const std::string& n : names) {
        // Saves the error of the element before, since the next one needs a clear state; the error
        // of the last element is picked up after the loop over the range.
        if (ErrorNo != 0) {
          lastError = ErrorNo;
          for (int k = 0; k <= MaxErrorArgs; ++k) lastArgs[k] = ErrorArgs[k];
          ClearErrorState();
        }
        ImportVariable(in, n, fromMacro, imported);
      }
    } else {
      ImportVariable(in, item, fromMacro, imported);
    }
    if (ErrorNo != 0) {
      lastError = ErrorNo;
      for (int k = 0; k <= MaxErrorArgs; ++k) lastArgs[k] = ErrorArgs[k];
    }
  }
  ClearErrorState();
  if (lastError != 0) {
    // The error is put back with its arguments as they were saved, so the caller sees it as if it
    // had just been set.
    ErrorNo = lastError;
    for (int k = 0; k <= MaxErrorArgs; ++k) ErrorArgs[k] = lastArgs[k];
  }
}

// ---- $COPYTOLOOKUP ------------------------------------------------------------------------------

namespace {

// One $COPYTOLOOKUP entry; the error state says whether it failed.
void CopyToLookupEntry(const std::string& entry) {
  CopyState c;
  std::string text;
  c.Block = SplitBlock(entry, text);
  // A function's entry has a block number below 0 and skips this check. Otherwise the block must
  // be the main program or a subprogram.
  if (c.Block >= 0) {
    BlockRec* b = BlockOfEntry(c.Block);
    if (b != MainBlock && !b->isSubProgram) {
      SetError(757);
      return;
    }
  }
  text = TrimLeftText(text);
  while (text.size() >= 2 && text[0] == '/') {
    // Options stand in front of the table name, two characters each, with or without blanks
    // between them. An unknown letter is dropped without an error.
    switch (Cp1252UpperCase(text[1])) {
      case 'R': c.Rows = true; break;
      case 'C': c.Column = true; break;
      case 'T': c.Table = c.Rows = c.Column = true; break;
      default: break;
    }
    text = TrimLeftText(text.substr(2));
  }
  std::string tableName;
  if (!ResolveNameText(NextItem(text), c.Block, tableName)) return;
  if (tableName.empty()) {
    SetError(354, {tableName});
    return;
  }
  TTableStore* s = TableStores[TableKindLookup];
  Integer n = 0;
  if (!s || !s->ExistingName(tableName, n)) {
    if (!c.Table) {
      if (!s) {
        SetError(66);
      } else {
        SetError(354, {tableName});
      }
      return;
    }
    if (!MultipleTableSetup(TableKindLookup, tableName, 50, 1)) return;
    // Read again, because the store may not have existed before the table was set up.
    s = TableStores[TableKindLookup];
    n = s->MultipleTableID;
    c.Created = true;
  }
  if (s->MultipleTableID != n) s->SelectTable(n);
  c.TableNo = n;
  std::string columnName;
  if (!ResolveNameText(NextItem(text), c.Block, columnName)) return;
  const std::string wanted = Upper(columnName).substr(0, 30);
  // Column titles are compared in upper case, up to a closing bracket and at most 30 characters,
  // so a title "X[1] [kJ]" matches the name X[1].
  for (TDataLink* l = s->FirstDataLink; l && !c.ColumnNo; l = l->Next) {
    std::string title = l->Title.str();
    if (const std::size_t b = title.find(']'); b != std::string::npos) title.resize(b + 1);
    if (title.size() > 30) title.resize(30);
    if (Upper(title) == wanted) c.ColumnNo = l->Column;
  }
  if (!c.ColumnNo) {
    if (c.Created) {
      // A table made by this entry gives its first column to the name, without needing one to be
      // inserted.
      s->FirstDataLink->Title = columnName;
      c.ColumnNo = 1;
    } else if (!c.Column) {
      SetError(94);
      return;
    } else {
      std::string title = columnName;
      // The column goes behind the last one, so the column count read after the insertion is its
      // number.
      if (!s->InsertLookupColumn(TableCols[TableKindLookup], 1, title)) return;
      c.ColumnNo = TableCols[TableKindLookup];
    }
  }
  // The items come in a fixed order: table, column, row and then the variables. NextItem takes
  // each off the text, so these calls cannot change places.
  c.Row = RowNumberFromText(NextItem(text), c.Block);
  if (ErrorNo != 0) return;
  while (ErrorNo == 0 && !TrimText(text).empty()) {
    const std::string item = NextItem(text);
    if (item.find("..") != std::string::npos) {
      for (const std::string& name : RangeElements(item)) {
        if (ErrorNo != 0) break;
        CopyValueToLookup(name, c);
      }
    } else {
      CopyValueToLookup(item, c);
    }
  }
  s->MultipleTableRefresh();
}

}  // namespace

void DoCopyToLookupDirectives(Integer, const std::vector<std::string>& items) {
  DirectiveErrorLine = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (ErrorNo != 0) return;
    CopyToLookupEntry(items[i]);
    // The first failing entry is also the last one processed, because the test at the top of the
    // loop returns; what the entries before it copied stays in the table.
    if (ErrorNo > 0) DirectiveErrorLine = EntryLine(items, CopyToLookupList, CopyToLookupLines, i);
  }
}

// ---- $EXPORT ------------------------------------------------------------------------------------

namespace {

// One $EXPORT entry; the error state says whether it failed.
void ExportEntry(Integer run, const std::string& entry) {
  ExportState e;
  std::string text;
  e.Block = SplitBlock(entry, text);
  Integer startRun = ExportFirstRun;
  auto take = [&text](std::string_view option) {
    const std::size_t at = FindOptionOutsideQuotes(text, option);
    if (at == std::string::npos) return false;
    text.erase(at, option.size());
    return true;
  };
  // Under /F a table run that is not the last writes nothing. The last one becomes its own
  // starting run, so it begins a new file instead of adding to an old one, unless /A is given.
  if (take("/F")) {
    if (run > 0 && run != ExportLastRun) return;
    if (run > 0) startRun = run;
  }
  e.Clear = take("/C");
  e.NoQuotes = take("/Q");
  e.Line = take("/L");
  text = TrimLeftText(text);
  // /A counts only at the front, once the other options have been removed from the text.
  if (Upper(text).starts_with("/A")) {
    text = TrimLeftText(text.substr(2));
    e.Append = true;
  }
  std::string target;
  if (!text.empty() && text[0] == '\'') {
    // A doubled quote inside is one quote of the name ('it''s.csv').
    const std::size_t length = QuotedNameLength(text);
    if (length == std::string::npos) {
      SetError(162);
      return;
    }
    UnquoteMacroName(std::string_view(text).substr(0, length), target);
    text = text.substr(length);
  } else {
    const std::string item = AsciiUpperText(NextItem(text));
    // An unquoted target must be a string variable; any other word leaves ref empty and ends in
    // error 566.
    const VariableRef ref = item.ends_with("$") ? FindEntryVariable(item, e.Block) : VariableRef{};
    if (!ref.Found || !ref.IsString) {
      SetError(566, {item, "$Export"});
      return;
    }
    target = PooledString(Nearest(ref.Value));
  }
  // Only the file name keeps the case as typed; names and formats are read upper-cased.
  text = AsciiUpperText(text);
  std::string native;
  bool fileExists = false;
  e.Clipboard = Upper(target) == "CLIPBOARD";
  if (!e.Clipboard) {
    const std::string ext = Upper(ExtractFileExt(target));
    if (ext != ".CSV" && ext != ".TXT" && ext != ".DAT" && ext != ".TAB") {
      SetError(565);
      return;
    }
    if (!FindFileToWrite(target, native, fileExists)) {
      SetNotSavedError(target, IoFailureReason(NewFileFailureCode(target)));
      return;
    }
    // The extension decides what stands between values: the list separator for .CSV, a tab for
    // .TAB and a blank for .TXT and .DAT. The clipboard keeps the tab or blank set in ExportState,
    // here the blank.
    e.Separator = ext == ".CSV" ? ListSeparator : ext == ".TAB" ? '\t' : ' ';
  }
  const Boolean exists = e.Clipboard || fileExists;
  // A table run after the one the file started with adds its line, in
  // either solving direction.
  const Boolean appending = ((run > 0 && run != startRun) || e.Append) && exists;
  std::string previous;
  // The clipboard is replaced as a whole, so adding to it means putting its present text in front
  // of the new line.
  if (appending && e.Clipboard && !e.Clear) {
    previous = Ui().ClipboardText();
    if (previous.size() > ClipboardReadLimit) {
      ShowAlert(GetMessageText(75), 0, true);
      return;
    }
    if (!previous.empty()) e.Buffer = previous + "\r\n";
  }
  // With ExportFirstRun 1, run 1 starts the file and runs 2 and 3 add to it; a file that has gone
  // missing is started again. /C makes a new one each time.
  const Boolean createNew = !appending || e.Clear;
  if (!e.Clipboard && createNew && Upper(ExtractFileExt(target)) == ".TXT") {
    std::vector<std::string> header;
    // The list is gone through once for the header and again below for the values. An unknown name
    // stops the entry here, before anything is written.
    ForEachExportItem(text, [&](const std::string& raw) {
      std::string name = raw.substr(0, raw.find(':'));
      name = TrimText(name);
      const VariableRef ref = FindEntryVariable(name, e.Block);
      if (!ref.Found) {
        SetError(564, {name, "$EXPORT"});
        return;
      }
      const DecForm f = ref.Var ? ref.Var->DisplayF : DecForm{3, 4};
      std::string line = ExportFormatLetters(f) + " " + name;
      if (ref.Var && !ref.Var->Units.empty()) line += " [" + ref.Var->Units.str() + "]";
      if (line.size() > 30) line.resize(30);
      header.push_back(line);
    });
    if (ErrorNo != 0) return;
    if (!header.empty()) {
      // Two variables give the line "-1 -2", followed by one line for each with format, name and
      // units, cut to 30 characters.
      e.Buffer += "-1 " + std::to_string(-static_cast<Integer>(header.size())) + "\r\n";
      for (const std::string& h : header) e.Buffer += h + "\r\n";
    }
  }
  // With a decimal comma, a comma right after something other than a digit or a blank is taken for
  // a wrong list separator: "X,Y" gives error 414, while "1,5" passes.
  if (DecimalSeparator == ',') {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == ',' && i > 0 && !(text[i - 1] >= '0' && text[i - 1] <= '9') && text[i - 1] != ' ') {
        SetError(414, {std::string(1, ListSeparator)});
        return;
      }
  }
  // A blank separates items, so "X : F3" is drawn together to "X:F3" to keep the format with its
  // name.
  for (std::size_t p; (p = text.find(" : ")) != std::string::npos;) text.replace(p, 3, ":");
  for (std::size_t p; (p = text.find(": ")) != std::string::npos;) text.replace(p, 2, ":");
  ForEachExportItem(text, [&](const std::string& item) { WriteExportValue(e, item); });
  // Text is collected in the buffer until here, so an entry with a bad item leaves the file or
  // clipboard as it was.
  if (ErrorNo != 0) return;
  if (e.Clipboard) {
    Ui().CopyTextToClipboard(e.Buffer);
    return;
  }
  // With /L the line is left open: a separator stands in place of the line end, and the next
  // export added to the file continues on the same line.
  e.Buffer += e.Line ? std::string(1, e.Separator) : std::string("\r\n");
  std::string reason;
  const Integer code = WriteResultFile(target, native, e.Buffer, !createNew, true, reason);
  if (code != 0) {
    SetNotSavedError(target, reason.empty() ? IoFailureReason(code) : reason);
    return;
  }
}

}  // namespace

void DoExportDirectives(Integer run, const std::vector<std::string>& items) {
  DirectiveErrorLine = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (ErrorNo != 0) return;
    ExportEntry(run, items[i]);
    // The line is looked up in the export list's own line numbers; files written by the entries
    // before the failing one remain.
    if (ErrorNo > 0) DirectiveErrorLine = EntryLine(items, ExportList, ExportLines, i);
  }
}
