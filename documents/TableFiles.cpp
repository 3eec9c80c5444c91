/*
 * Moves tables of numbers and strings between the engine's table stores and files: count-line,
 * delimited and fixed-column text, binary .LKT files, and the stored Parametric table. Opening
 * picks the layout from the extension, the first line and the format options, creates a current
 * Lookup table of the size the file shows, fills it, and last names it after the file. Saving
 * builds the whole content in memory and checks that the layout can hold the table before the
 * target file is touched. Failure travels through the global ErrorNo, which must be 0 when a read
 * starts, since the row loops stop as soon as it is set.
 */
#include "documents/TableFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/EquationRecords.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/ResultFiles.h"
#include "core/RunOutcome.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "documents/LookupFileReader.h"
#include "documents/TableSection.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

// Indexed by table kind. Opening a .LKT file fills the Lookup entry from the four int16 after the
// table section, and saving a .LKT writes the entry of the saved kind back in the same order.
TTableWindowRect TableWindowRects[5];

namespace {

// Upper bound for rows times columns of a Lookup table. CellsFit applies it before a table is
// created, and the loading watch applies it while the file is still being read.
constexpr long long MaxTableCells = 20000000;
// A format file that defines a 101st column gets the syntax error 669.
constexpr Integer MaxColumnDefs = 100;
// A value strictly between these two, such as 9.99E+98, stands for an empty cell in the
// one-cell-per-line layout and becomes NotSetValue there.
constexpr Extended OldEmptyLow = 9.98E+98L, OldEmptyHigh = 1E+99L;
// Lookup files are always read with their cells as stored.
constexpr Extended LookupFileVersion = 129;
// The position of a letter is the DecForm style it stands for: E is 0, F is 1, S is 4, G is 5, T
// is 6. WriteLookupText picks letters by that index, so the order must agree with the switch in
// ApplyFormatLine, which takes a letter it has no case for as style 3.
constexpr const char* StyleLetters = "EFNASGT";

std::string Upper(std::string_view s) { return Cp1252UpperCase(s); }

// Four characters count, the dot among them, so a longer extension matches by its beginning:
// ".csvx" is handled as ".CSV".
std::string UpperExt(std::string_view name) {
  std::string e = Upper(ExtractFileExt(name));
  if (e.size() > 4) e.resize(4);
  return e;
}

// Strips one pair of single quotes. A lone quote stays, because the size test demands two
// characters before both ends are compared.
std::string Unquoted(std::string_view name) {
  std::string s(name);
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
  return s;
}

// The whole file as bytes, read while the watch (may be null) lets it; false
// with error 374 (missing), the watch's error, or the I/O code's message
// shown and returned in code.
bool LoadTableFile(std::string_view name, std::string& content, std::string& native, Integer& code,
                   LookupReadWatch* watch = nullptr) {
  code = 0;
  if (!FileExistsOnPath(name, &native)) {
    SetError(374, {name});
    return false;
  }
  // A negative result means the error is already set, by the watch for instance; a positive one is
  // an I/O code that still has to be reported.
  const Integer read = ReadLookupBytes(native, content, watch);
  if (read < 0) return false;
  if (read > 0) {
    code = read;
    ShowIOError(code);
    // Callers may judge the outcome by ErrorNo alone, so 355 is set where showing the I/O message
    // left it at 0.
    if (ErrorNo == 0) SetError(355, {std::to_string(code), name});
    return false;
  }
  return true;
}

// Lines ended by CR LF, CR or LF.
std::vector<std::string> Lines(const std::string& text) { return SplitTextLines(text); }

std::string TrimRightControls(std::string s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) < 14 || s.back() == ' ')) s.pop_back();
  return s;
}

// A table without columns still keeps a record per row: its rows count as one
// column's.
bool CellsFit(long long rows, long long cols) {
  // Dividing the limit instead of multiplying rows by columns keeps huge counts from a file from
  // overflowing. With 20 columns up to 1000000 rows fit; with 0 columns the divisor is 1, so up to
  // 20000000 do.
  return rows >= 0 && cols >= 0 && cols <= MaxFileColumns && rows <= MaxTableCells / std::max(cols, 1LL);
}

TTableStore* LookupStore() { return TableStores[TableKindLookup]; }

// A new current Lookup table of rows x cols; nil with the error set.
MultipleTableRec* NewLookupTable(std::string_view name, long long rows, long long cols) {
  // Checked before the casts below: once CellsFit has passed, both counts are small enough for
  // Integer.
  if (!CellsFit(rows, cols)) {
    SetError(153);
    return nullptr;
  }
  if (TTableStore* s = LookupStore()) s->MultipleTableRefresh();
  return MultipleTableSetup(TableKindLookup, name, static_cast<Integer>(rows), static_cast<Integer>(cols));
}

// The store itself is closed when its last table goes, so callers return straight after this call
// and do not go on with a store, table or column pointer they took earlier.
void DeleteCurrentLookupTable() {
  if (TTableStore* s = LookupStore()) {
    s->DeleteSingleTable(s->MultipleTableID);
    if (s->Tables.empty()) CloseTableStore(TableKindLookup);
  }
}

// A column's title of the text "name [units]" the files hold: the name, and
// the units in their brackets after a carriage return.
std::string TitleOfNamedUnits(const std::string& text) {
  // Splits at the first blank followed by a bracket: "Temp [C]" becomes "Temp", a carriage return
  // and "[C]". The brackets stay, and text without such a pair is returned unchanged as a bare
  // name.
  const std::size_t open = text.find(" [");
  if (open == std::string::npos) return text;
  return TrimText(text.substr(0, open)) + "\r" + text.substr(open + 1);
}

// A column-format line of the text lookup format; false at an empty line.
bool ApplyFormatLine(std::string line, TDataLink* l) {
  // The line is a style letter, an optional digit, a blank and the title. "F2 P [kPa]" gives style
  // 1, 2 digits and the title "P", carriage return, "[kPa]". Without a digit, T takes 1, S takes 0
  // and the others take 3; without a blank the column keeps the title it had.
  line = TrimRightControls(line);
  std::size_t b = line.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  line.erase(0, b);
  const char letter = Cp1252UpperCase(line[0]);
  Byte style = 3;
  SmallInt digits = 3;
  switch (letter) {
    case 'F': style = 1; break;
    case 'E': style = 0; break;
    case 'G': style = 5; break;
    case 'T': style = 6; digits = 1; break;
    case 'S': style = 4; digits = 0; break;
    default: break;
  }
  if (line.size() >= 2 && line[1] >= '0' && line[1] <= '9') digits = line[1] - '0';
  l->LForm = DecForm{style, digits};
  l->isStrVar = style == 4;
  const std::size_t blank = line.find(' ');
  if (blank != std::string::npos) {
    l->Title = TitleOfNamedUnits(line.substr(blank + 1));
  }
  l->Equation.clear();
  return true;
}

// ---- the text table reader --------------------------------------------------------------

class TableTextReader {
 public:
  TableTextReader(TTableStore& store, const std::string& text, TReadTableOptions& o)
      : store_(store), t_(text), o_(o) {}

  // A pass fills the table from the top. CorrectionDialog alone asks for a restart, after it has
  // changed the options and reshaped the table, and DialogShown keeps it from being reached twice,
  // so there are at most two passes.
  void Run(Boolean cellPerLine) {
    o_.DialogShown = false;
    for (;;) {
      restart_ = false;
      Pass(cellPerLine);
      if (!restart_) return;
    }
  }

 private:
  bool AtEnd() const { return pos_ >= t_.size(); }
  // A line ends at CR LF, CR or LF alike.
  bool AtEoln() const { return AtEnd() || t_[pos_] == '\r' || t_[pos_] == '\n'; }
  // CR and LF are tested one after the other, so CR LF is taken as one line end while two LF in a
  // row are two lines, the second one empty.
  void Readln() {
    while (!AtEnd() && t_[pos_] != '\r' && t_[pos_] != '\n') ++pos_;
    if (!AtEnd() && t_[pos_] == '\r') ++pos_;
    if (!AtEnd() && t_[pos_] == '\n') ++pos_;
  }
  std::string ReadWholeLine() {
    const std::size_t from = pos_;
    while (!AtEnd() && t_[pos_] != '\r' && t_[pos_] != '\n') ++pos_;
    std::string line = t_.substr(from, pos_ - from);
    Readln();
    return line;
  }
  // Rewinds to the start of the text, so it can run again whenever the options change. The order
  // is fixed: skipped lines, then the names line, then the units line. The last two are kept in
  // the options, where OpenDelimited makes column titles of them after the read.
  void SkipPreamble() {
    pos_ = 0;
    for (Integer k = 0; k < o_.SkipLines && !AtEnd(); ++k) Readln();
    if (o_.ReadHeader) o_.NamesLine = ReadWholeLine();
    if (o_.ReadUnits) o_.UnitsLine = ReadWholeLine();
  }

  void Pass(Boolean cellPerLine) {
    firstTaken_ = false;
    SkipPreamble();
    // Taken anew in each pass, because the correction may have inserted or deleted rows since the
    // last one.
    const Integer rows = std::max<Integer>(TableRows[store_.TN], 0);
    for (Integer r = 1; r <= rows && ErrorNo == 0; ++r) {
      Integer c = 0;
      for (TDataLink* l = store_.FirstDataLink; l && ErrorNo == 0; l = l->Next) {
        ++c;
        if (cellPerLine) {
          if (!ReadCellLine(r, l)) return;
        } else {
          if (!ReadCell(r, c, l)) return;
          if (restart_) return;
        }
      }
      // Drops what is left of the line, so fields beyond the last column are ignored. A row that
      // is too short needs no special care: ReadCell does not cross a line end, and the columns
      // left over get empty text.
      if (!cellPerLine && ErrorNo == 0) Readln();
    }
  }

  // Takes one line of the form WriteTable gives a cell: a flag, a blank and the value. "1 25.5"
  // stores 25.5 and marks the cell constant. A line without a leading whole number, or without a
  // readable value after it, is error 153.
  bool ReadCellLine(Integer r, TDataLink* l) {
    std::string line = ReadWholeLine();
    const char* p = line.c_str();
    char* end = nullptr;
    const long flag = std::strtol(p, &end, 10);
    if (end == p) {
      SetError(153);
      return false;
    }
    Extended v = NotSetValue;
    if (!TryParseExportNumber(end, v)) {
      SetError(153);
      return false;
    }
    if (v > OldEmptyLow && v < OldEmptyHigh) v = NotSetValue;
    if (static_cast<std::size_t>(r) <= l->Data.size()) {
      l->Data[r - 1] = v;
      l->TableConst[r - 1] = flag != 0 ? 1 : 0;
    }
    return true;
  }

  // 1 and 2 mean that the separator is not settled yet, so a blank, a tab and the list separator
  // all end a cell. The other values are the character codes of tab, blank, comma and semicolon.
  bool EndsToken(char ch) const {
    switch (o_.Separator) {
      case 1:
      case 2: return ch == ' ' || ch == '\t' || ch == ListSeparator;
      case 9: return ch == '\t';
      case 32: return ch == ' ';
      case 44: return ch == ',';
      case 59: return ch == ';';
      default: return false;
    }
  }

  // Reads one cell; false ends the reading.
  bool ReadCell(Integer r, Integer c, TDataLink* l) {
    // Collects characters up to a separator or the line end, then converts them by the column's
    // type. An unsettled separator is settled on the way: with 2 and the list separator ';', the
    // text "1;2" gives "1", leaves 59 in o_.Separator, and the next call returns "2".
    std::string token;
    bool singleQuoted = false;
    // The quote that opened the quoted text the reading is in, 0 outside.
    char quote = 0;
    while (!AtEoln()) {
      char ch = t_[pos_++];
      if (ch == '"' || ch == '\'') {
        // A quote counts as text taken even when nothing stands inside it, so a quoted empty first
        // cell remains a cell.
        firstTaken_ = true;
        if (quote == 0) {
          quote = ch;
          singleQuoted = singleQuoted || ch == '\'';
          continue;
        }
        if (ch == quote) {
          // Doubled inside quoted text it is the quote itself, as the
          // system writes a quote in a quoted text.
          if (!AtEoln() && t_[pos_] == ch) {
            token += ch;
            ++pos_;
          } else {
            quote = 0;
          }
          continue;
        }
      }
      // Quoted text is kept as it stands: its tabs, commas and the other quote.
      if (quote != 0) {
        token += ch;
        continue;
      }
      if (ch == '\t') {
        // Once a tab has been met, blanks belong to the cell text. The choice is kept in the
        // options, so it holds for the following cells and rows, and OpenDelimited later splits
        // the names line by it.
        if (o_.Separator == 1 || o_.Separator == 2) o_.Separator = 9;
      } else if (ch == ',' && DecimalSeparator == ',') {
        // Turned into a point before the separator tests below, so a decimal comma does not end a
        // cell even when the separator is a comma. ToLocalDecimal takes the number from there.
        ch = '.';
      }
      if ((o_.Separator == 1 || o_.Separator == 2) && ch == ListSeparator)
        o_.Separator = static_cast<Byte>(ListSeparator);
      if (EndsToken(ch)) {
        // Blanks before the first text of a pass are indentation, not empty cells. A leading tab
        // or list separator has settled o_.Separator just above, so it does not get here as
        // unsettled and ends an empty first cell instead.
        if (!firstTaken_ && (o_.Separator == 1 || o_.Separator == 2 || ch == ' ')) continue;
        break;
      }
      token += ch;
      firstTaken_ = true;
    }
    // The text has run out before the table was full. That ends the reading without setting an
    // error, and the cells not reached keep the values they had.
    if (token.empty() && AtEnd()) {
      BeepThrottled();
      return false;
    }
    Extended value = NotSetValue;
    const std::string trimmed = TrimText(token);
    // The system writes a string in single quotes: a first row so written
    // makes a string column, whatever the reading options.
    if (r == 1 && singleQuoted && !l->isStrVar) MakeStringColumn(l);
    if (l->isStrVar) {
      // A string cell stores the number InternString gives for the text, in the same Data as
      // numeric cells. The token goes in untrimmed, so blanks inside quotes survive.
      value = InternString(token);
    } else if (!trimmed.empty()) {
      bool ok = false;
      value = TextToValue(ToLocalDecimal(trimmed), ok);
      // A number that converts but is no usable cell value is refused, naming its row and column,
      // instead of being taken for text.
      if (ok && !UsableCellValue(value)) {
        SetError(LookupFileIOError, {"in row " + std::to_string(r) + " column " + std::to_string(c), o_.FileName});
        return false;
      }
      if (!ok) {
        if (!NonNumeric(r, c, l, token)) return false;
        // The correction may have removed this very column or its row, so nothing is stored
        // through l; Run starts the next pass.
        if (restart_) return false;
        value = InternString(token);
      }
    }
    // Columns can hold fewer values than the row count says, so a cell past the end of Data is
    // dropped.
    if (static_cast<std::size_t>(r) <= l->Data.size()) l->Data[r - 1] = value;
    return true;
  }

  void MakeStringColumn(TDataLink* l) {
    // Both marks are needed: ReadCell converts by isStrVar, while DescribeColumn tells a Lookup
    // column of strings by its style.
    l->LForm.Style = 4;
    l->isStrVar = true;
  }

  // Text in a numeric column; true when it becomes a string value.
  bool NonNumeric(Integer r, Integer c, TDataLink* l, const std::string& token) {
    // Row 1 can still change the layout, so text there makes the column a string column if strings
    // are allowed, leads to the correction dialog the first time, and is refused after that. In
    // later rows the layout is settled, and the person is asked about the single cell; an answer
    // other than Yes is error 58.
    ErrorHelpContext = 0;
    const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
    if (r == 1 && (o_.AllowStrings || stringsChosen_)) {
      MakeStringColumn(l);
      return true;
    }
    if (r == 1 && !o_.DialogShown) return CorrectionDialog(l);
    if (r == 1) {
      Declined();
      return false;
    }
    ErrorArgs[1] = "'" + token + "'";
    ErrorArgs[2] = where;
    if (ShowAlert(GetMessageText(748), 6, false) == mrYes) {
      MakeStringColumn(l);
      return true;
    }
    SetError(58);
    return false;
  }

  // The separator the file's first lines show (the most frequent of tab,
  // semicolon and comma), else the one a .csv name stands for, else a tab.
  char OfferedSeparator() const {
    // Counts within the first 4096 bytes. A candidate replaces the best one only with a strictly
    // higher count, so with 3 tabs and 3 semicolons the tab wins. A file showing none of the three
    // falls back on its name or the present separator.
    std::size_t counts[3] = {0, 0, 0};
    const char candidates[3] = {'\t', ';', ','};
    const std::size_t end = std::min<std::size_t>(t_.size(), 4096);
    for (std::size_t i = 0; i < end; ++i)
      for (int k = 0; k < 3; ++k)
        if (t_[i] == candidates[k]) ++counts[k];
    // A decimal comma is no separator.
    if (DecimalSeparator == ',') counts[2] = 0;
    int best = -1;
    for (int k = 0; k < 3; ++k)
      if (counts[k] > 0 && (best < 0 || counts[k] > counts[best])) best = k;
    if (best >= 0) return candidates[best];
    if (HasFileExt(o_.FileName, ".csv")) return ListSeparator;
    return o_.Separator == ' ' ? ' ' : '\t';
  }

  bool CorrectionDialog(TDataLink* l) {
    // Set before the question is put, so a later text cell in row 1 ends in Declined instead of
    // asking again.
    o_.DialogShown = true;
    int skip = o_.SkipLines;
    char sep = OfferedSeparator();
    bool headers = o_.ReadHeader, units = o_.ReadUnits, strings = false;
    if (!Ui().PersonCanAnswer(Asking::Person)) {
      // Nobody can answer in an unattended run: the dialog's default, the
      // first line read as the column names, and the run says so.
      headers = true;
      RunOutcome().Tell(OutcomeKind::Information,
                        "The first line of " + o_.FileName + " holds text: it was read as the column names.");
    } else if (!Ui().CorrectTableReading(o_.FileName, skip, sep, headers, units, strings)) {
      SetError(749, {o_.FileName});
      return false;
    }
    // Compared before the options are overwritten below. The separator is compared with what
    // ReadCell has settled so far; one still unsettled differs from the character chosen and so
    // also causes a restart.
    const bool layoutChanged = skip != o_.SkipLines || headers != o_.ReadHeader || units != o_.ReadUnits;
    const bool separatorChanged = static_cast<Byte>(sep) != o_.Separator;
    o_.SkipLines = std::max(skip, 0);
    o_.ReadHeader = headers;
    o_.ReadUnits = units;
    o_.Separator = static_cast<Byte>(sep);
    stringsChosen_ = strings;
    if (layoutChanged || separatorChanged) {
      // Measures the text again under the new options: the first row gives the column count, and
      // the lines from it to the end give the row count. The next pass rewinds once more.
      SkipPreamble();
      const std::string first = ReadWholeLine();
      Integer lines = 1;
      while (!AtEnd()) {
        ReadWholeLine();
        ++lines;
      }
      // CountFields returns one more than the number of fields: "a;b;c" has two separators, which
      // gives 4, and so 3 columns here.
      const Integer cols = CountFields(first, sep) - 1;
      // Columns and rows both follow the corrected counts.
      const Integer haveCols = TableCols[store_.TN];
      std::string added;
      // Missing columns are added after the last one. A negative count removes: with 5 columns and
      // 3 needed the second call is made with 3 and -2. Columns are taken away only when the
      // layout changed, not for a new separator alone.
      if (cols > haveCols && !store_.InsertLookupColumn(haveCols, cols - haveCols, added)) return false;
      if (layoutChanged && cols >= 1 && cols < haveCols && !store_.InsertLookupColumn(cols, cols - haveCols, added))
        return false;
      // Columns just added carry nothing from the file yet, so they get a numbered title and a
      // plain numeric format.
      Integer c = 0;
      for (TDataLink* k = store_.FirstDataLink; k; k = k->Next)
        if (++c > haveCols) {
          k->Title = "Column" + std::to_string(c);
          k->LForm = DecForm{3, 3};
          k->isStrVar = false;
        }
      if (layoutChanged) {
        const Integer haveRows = TableRows[store_.TN];
        // The first argument is the row after which the change happens, the second how many rows
        // it adds: 10 lines for 12 rows gives 10 and -2, 10 lines for 8 rows gives 8 and 2.
        if (lines != haveRows && !store_.InsertDeleteRows(std::min(lines, haveRows), lines - haveRows)) return false;
      }
      restart_ = true;
      return true;
    }
    if (strings) {
      MakeStringColumn(l);
      return true;
    }
    Declined();
    return false;
  }

  // Text where the reading options allow none: a person declined to make it
  // strings (58); unattended, the default options could not read the file.
  void Declined() {
    if (!Ui().PersonCanAnswer(Asking::Person))
      SetError(749, {o_.FileName});
    else
      SetError(58);
  }

  TTableStore& store_;
  const std::string& t_;
  TReadTableOptions& o_;
  // An offset into the text, not into a line. The two references above it mean that the text and
  // the options must outlive the reader.
  std::size_t pos_ = 0;
  // firstTaken_ tells that a pass has met its first text, and is cleared as a pass begins.
  // stringsChosen_ must outlast a restart: the second pass does not ask again and needs the answer
  // for text in row 1.
  bool firstTaken_ = false, restart_ = false, stringsChosen_ = false;
};

// ---- format options -----------------------------------------------------------------------

bool ParseInteger(const std::string& text, Integer& v) {
  // The whole text must be a number: "12x" and empty text are refused. Oversized digits make
  // strtoll return its limit, which the range test then rejects. On failure v keeps its value, so
  // a default set beforehand stays.
  const std::string t = TrimText(text);
  if (t.empty()) return false;
  char* end = nullptr;
  const long long n = std::strtoll(t.c_str(), &end, 10);
  if (*end != '\0' || n < -2147483647LL || n > 2147483647LL) return false;
  v = static_cast<Integer>(n);
  return true;
}

// ---- writing ------------------------------------------------------------------------------

struct ColumnText {
  // Name and AfterCR are the title before and after its first carriage return. UnitsPart is the
  // units ready for output with their brackets, or empty.
  DecForm Form;
  std::string Name, UnitsPart, AfterCR;
  Boolean Strings = false;
};

// A Lookup column is described by its own format. Other kinds use the display format of their
// variable, and the column's own when no such variable is found. A Lookup title "Temp", carriage
// return, "C" gives the name "Temp" and the units "[C]".
ColumnText DescribeColumn(Integer kind, const TDataLink* l) {
  ColumnText c;
  const std::string title = l->Title.str();
  const std::size_t cr = title.find('\r');
  c.Name = cr == std::string::npos ? title : title.substr(0, cr);
  c.AfterCR = cr == std::string::npos ? std::string() : title.substr(cr + 1);
  const VariableRec* v = kind == TableKindLookup ? nullptr : BlockVariableAt(MainBlock, l->VarNo);
  c.Form = v ? v->DisplayF : l->LForm;
  if (kind == TableKindParametric) {
    // The leading blank is harmless in a header cell, which adds another one: "P  [kPa]" is still
    // split at the bracket by TitleOfNamedUnits, and the name is trimmed to "P".
    if (v && !v->Units.empty()) c.UnitsPart = " [" + v->Units.str() + "]";
  } else {
    // Units in brackets, as the readers take them ("name [units]").
    c.UnitsPart = c.AfterCR.empty() || c.AfterCR.front() == '[' ? c.AfterCR : "[" + c.AfterCR + "]";
  }
  // A Lookup column shows strings by its style alone, as the grid does.
  c.Strings = c.Form.Style == 4 || (kind != TableKindLookup && l->isStrVar);
  return c;
}

// A quote in a name is doubled, so that the name reads back whole.
std::string HeaderCell(const ColumnText& c) {
  // Name and units go into one pair of quotes, so a separator inside either of them does not split
  // the cell.
  if (!c.UnitsPart.empty()) return MacroQuotedText(c.Name + " " + c.UnitsPart);
  std::string n = c.Name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return MacroQuotedText(n);
}

}  // namespace

// Brings the flags into agreement with the extension, on a copy. For .TXT the dialog's filter
// decides: 5 is the count line with names, 4 names alone, other values neither. Extensions not
// tested here keep the flags they came with, except that the count-line layout is not combined
// with transposing.
TSaveTableFlags ResolveSaveTableFlags(std::string_view fileName, Integer filterIndex, TSaveTableFlags f) {
  std::string ext = ExtractFileExt(fileName).substr(0, 4);
  for (char& c : ext) c = Cp1252UpperCase(c);
  if (ext == ".CSV") {
    f.ColumnNames = false;
    f.LookupFormat = false;
  } else if (ext == ".LKT") {
    f.Transpose = f.ColumnNames = f.LookupFormat = f.Append = false;
  }
  if (f.LookupFormat) f.Transpose = false;
  if (ext == ".TXT") {
    if (filterIndex == 5) {
      f.ColumnNames = f.LookupFormat = true;
      f.Transpose = false;
    } else if (filterIndex == 4) {
      f.ColumnNames = true;
      f.LookupFormat = false;
    } else {
      f.ColumnNames = f.LookupFormat = false;
    }
  }
  return f;
}

std::string ProposedLookupTitle() {
  TTableStore* s = LookupStore();
  if (!s) return "Lookup 1";
  const Integer n = static_cast<Integer>(s->Tables.size());
  std::string title = "Lookup " + std::to_string(n + 1);
  Integer at = 0;
  // With n tables, at least one of the n + 1 names is free. With "Lookup 1" and "Lookup 3", n is
  // 2: "Lookup 3" is taken, "Lookup 1" is taken, and "Lookup 2" is returned. The last candidate
  // needs no test, since by then the others account for all n tables.
  for (Integer k = 1; k <= n && s->ExistingName(title, at); ++k) title = "Lookup " + std::to_string(k);
  return title;
}

// An empty title and one already in use give the same error 641, before anything is created. The
// tables are marked as changed only after the new one exists.
Boolean NewNamedLookupTable(std::string_view title, Integer rows, Integer cols) {
  const std::string name = TrimText(title);
  Integer at = 0;
  if (name.empty() || (LookupStore() && LookupStore()->ExistingName(name, at))) {
    SetError(641, {"Lookup Table"});
    return false;
  }
  if (!NewLookupTable(name, rows, cols)) return false;
  MarkTablesChanged();
  return true;
}

std::string NewLookupMacroLine(std::string_view title, Integer rows, Integer cols) {
  std::string line = "NewLookup " + MacroQuotedText(title) + "  Rows=" + std::to_string(rows) +
                     "  Cols=" + std::to_string(cols);
  if (line.size() > 255) line.resize(255);
  return line;
}

// ---- format-options file ------------------------------------------------------------------

void ParseLookupFormatLines(const std::vector<std::string>& lines, std::string_view fileName,
                            LookupFormatOptions& o) {
  // Options start from their defaults, so nothing carries over from an earlier file. The first
  // faulty line ends the parsing with error 669 and its number; what was read before it stays in
  // o, so the caller has to look at ErrorNo.
  o = LookupFormatOptions{};
  Integer lineNo = 0;
  auto syntax = [&](const std::string& line) { SetError(669, {std::to_string(lineNo), fileName, line}); };
  for (const std::string& raw : lines) {
    ++lineNo;
    if (!raw.empty() && raw[0] == '/') continue;
    const std::string line = TrimText(raw);
    if (line.empty()) continue;
    const std::string up = Upper(line);
    // Keywords are recognised only ahead of the first column definition. After that, each line
    // that is neither empty nor a comment must be a definition itself.
    if (o.ColumnDefs.empty()) {
      // The equals sign is optional: "Skip=2", "Skip 2" and "Skip2" all give the value 2.
      auto valueAfter = [&](std::size_t n) {
        std::string v = TrimLeftText(line.substr(n));
        if (!v.empty() && v[0] == '=') v = TrimLeftText(v.substr(1));
        return v;
      };
      if (up.starts_with("SKIP")) {
        if (!ParseInteger(valueAfter(4), o.SkipLines)) return syntax(raw);
        continue;
      }
      if (up.starts_with("FIXLFCR")) {
        o.FixLineEnds = true;
        continue;
      }
      if (up.starts_with("ALLOWSTRINGS")) {
        o.AllowStrings = true;
        continue;
      }
      if (up.starts_with("SEPARATOR")) {
        const std::string v = Upper(valueAfter(9));
        // The line was trimmed before, so a blank typed after the equals sign is gone; an empty
        // value therefore means the blank.
        if (v.empty() || v.find("SPACE") != std::string::npos)
          o.Separator = ' ';
        else if (v.find("TAB") != std::string::npos)
          o.Separator = '\t';
        else if (v.find("COMMA") != std::string::npos || v[0] == ',')
          o.Separator = ',';
        else
          o.Separator = v[0];
        continue;
      }
      if (up.starts_with("READHEADER")) {
        o.ReadHeader = true;
        continue;
      }
      if (up.starts_with("READUNIT")) {
        o.ReadUnits = true;
        continue;
      }
    }
    // A column definition: first-last TAB format [TAB name [TAB units]].
    const std::size_t dash = line.find('-');
    const std::size_t tab = line.find('\t');
    // A dash after the tab belongs to the name or units, not to the range, hence the comparison.
    // "1-10", tab, "F2", tab, "P", tab, "kPa" defines characters 1 to 10, style 1, 2 digits, name
    // "P" and units "kPa".
    if (dash == std::string::npos || tab == std::string::npos || dash > tab) return syntax(raw);
    FixedColumnDef d;
    if (!ParseInteger(line.substr(0, dash), d.FirstChar) ||
        !ParseInteger(line.substr(dash + 1, tab - dash - 1), d.LastChar) || d.FirstChar < 1 ||
        d.LastChar < d.FirstChar || static_cast<Integer>(o.ColumnDefs.size()) >= MaxColumnDefs)
      return syntax(raw);
    const std::string rest = line.substr(tab + 1);
    const std::size_t tab2 = rest.find('\t');
    const std::string format = TrimText(rest.substr(0, tab2));
    if (format.empty()) return syntax(raw);
    switch (Cp1252UpperCase(format[0])) {
      case 'F': d.Style = 1; break;
      case 'E': d.Style = 0; break;
      case 'S': d.Style = 4; break;
      default: d.Style = 3; break;
    }
    // A second character that is no digit gives -1; a format of one letter leaves the digits at
    // their default.
    if (format.size() >= 2) d.Digits = (format[1] >= '0' && format[1] <= '9') ? format[1] - '0' : -1;
    d.Name = "Col " + std::to_string(o.ColumnDefs.size() + 1);
    if (tab2 != std::string::npos) {
      const std::string after = rest.substr(tab2 + 1);
      const std::size_t tab3 = after.find('\t');
      const std::string name = TrimText(after.substr(0, tab3));
      if (!name.empty()) d.Name = name.substr(0, 30);
      if (tab3 != std::string::npos) d.Units = TrimLeftText(after.substr(tab3 + 1)).substr(0, 30);
    }
    o.ColumnDefs.push_back(d);
  }
}

// The argument is a file name if such a file is found, and otherwise options written in its place,
// one after another with semicolons between them, as in "Skip=1;ReadHeader". Text that is neither
// is error 256. The result is reported through ErrorNo.
void ReadLookupFormatFile(std::string_view formatFileName, LookupFormatOptions& options) {
  const std::string name = Unquoted(formatFileName);
  std::string native;
  if (FileExistsOnPath(name, &native)) {
    std::string content;
    Integer code = 0;
    if (!LoadTableFile(name, content, native, code)) return;
    ParseLookupFormatLines(Lines(content), name, options);
    return;
  }
  // Options written in place of a file name.
  const std::string up = Upper(TrimText(name));
  Boolean keyword = false;
  for (const char* k : {"SKIP", "FIXLFCR", "ALLOWSTRINGS", "SEPARATOR", "READHEADER", "READUNIT"})
    keyword = keyword || up.starts_with(k);
  if (keyword || name.find('=') != std::string::npos || name.find(';') != std::string::npos) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
      const std::size_t semi = name.find(';', from);
      lines.push_back(name.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    ParseLookupFormatLines(lines, name, options);
    return;
  }
  SetError(256, {"File " + name});
}

// ---- the text table reader ----------------------------------------------------------------

Integer CountFields(std::string_view line, char separator) {
  // Deliberately one more than the fields in the line, so that callers wanting columns subtract 1.
  // Separators inside quotes are counted too.
  return 2 + static_cast<Integer>(std::count(line.begin(), line.end(), separator));
}

// The current table must already have its rows and columns. The options are changed by the
// reading: the separator comes back settled, the names and units lines filled in, and the dialog's
// corrections applied.
void ReadTable(TTableStore& store, const std::string& text, Boolean cellPerLine, TReadTableOptions& options) {
  TableTextReader reader(store, text, options);
  reader.Run(cellPerLine);
}

// Appends to out. First comes the count line, then the column lines, one per column for a
// Parametric and three for a Lookup table, then one line per cell, row by row. A Lookup table of 2
// rows and 3 columns takes 1 + 9 + 6 = 16 lines.
Boolean WriteTable(TTableStore& store, std::string& out) {
  store.MultipleTableRefresh();
  if (!store.Table(store.MultipleTableID)) {
    SetError(105, {TableKindName(store.TN).view()});
    return false;
  }
  const Integer kind = store.TN;
  const Integer rows = std::max<Integer>(TableRows[kind], 0);
  const Integer cols = TableCols[kind];
  out += std::to_string(rows) + " " + std::to_string(cols) + "\r\n";
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next) {
    if (kind == TableKindParametric) {
      out += std::to_string(static_cast<SmallInt>(l->VarNo)) + "\r\n";
    } else if (kind == TableKindLookup) {
      std::string title = l->Title.str();
      // The carriage return between name and units would break the title into two lines and shift
      // all that follows, so it is taken out.
      if (std::size_t cr = title.find('\r'); cr != std::string::npos) title.erase(cr, 1);
      out += title + "\r\n" + std::to_string(l->LForm.Style) + "\r\n" + std::to_string(l->LForm.Digits) + "\r\n";
    }
  }
  for (Integer r = 1; r <= rows; ++r)
    for (TDataLink* l = store.FirstDataLink; l; l = l->Next) {
      // A column may be shorter than the table; its missing cells are written as not set, so the
      // number of lines still matches the counts.
      const Extended v = static_cast<std::size_t>(r) <= l->Data.size() ? l->Data[r - 1] : NotSetValue;
      const Byte flag = kind == TableKindLookup || static_cast<std::size_t>(r) > l->TableConst.size()
                            ? 0
                            : l->TableConst[r - 1];
      out += std::to_string(flag) + " " + ExportNumberText(v) + "\r\n";
    }
  return true;
}

// ---- opening lookup files -----------------------------------------------------------------

namespace {

// Gives a failed step a code other than 0 even when it set no error, because callers take 0 for
// success.
Integer Failed() { return ErrorNo != 0 ? ErrorNo : 153; }

// Reports a reader error. The half-read table goes, so that bad input
// changes nothing; only the user's No to a text column (58) leaves it to be
// looked at.
Integer ReaderFailed() {
  const Integer e = Failed();
  if (e != 58) DeleteCurrentLookupTable();
  return e;
}

Integer OpenBinaryLookup(const std::string& name, Boolean fromDirective) {
  std::string content, native;
  Integer code = 0;
  if (!FileExistsOnPath(name, &native)) {
    SetError(374, {name});
    return 374;
  }
  BinaryLookupWatch watch;
  if (!LoadTableFile(name, content, native, code, &watch)) return code != 0 ? code : Failed();
  BinaryReader r(content);
  const std::string header = r.ReadShortString(15);
  bool ok = false;
  // The header is one letter followed by the version, such as the "W" that WriteTableFile puts in
  // front, so the first character is left out. An unreadable version leaves ok false, and the
  // description at the end is then not looked for.
  const Extended version = header.size() > 1 ? TextToValue(header.substr(1), ok) : 0;
  Boolean created = false;
  // Tested before the store is touched, so a file too short for its header leaves the tables as
  // they were.
  if (r.Failed()) {
    SetError(153);
    return 153;
  }
  if (TTableStore* s = LookupStore()) s->MultipleTableRefresh();
  if (!ReadParametricTable(r, 6, LookupFileVersion, created)) {
    if (ErrorNo == 801) ErrorNo = 153;
    return Failed();
  }
  if (!created) {
    SetError(153);
    return 153;
  }
  TTableStore* s = LookupStore();
  MultipleTableRec* t = s->Table(s->MultipleTableID);
  // NaN and infinity are no values of a table.
  for (TDataLink* l = t->FirstLink; l; l = l->Next) {
    // Only the first NR values belong to the table. Data may be longer, and what lies beyond is
    // not judged.
    const std::size_t n = std::min<std::size_t>(l->Data.size(), static_cast<std::size_t>(std::max(t->NR, 0)));
    if (!std::all_of(l->Data.begin(), l->Data.begin() + n, [](Extended v) { return std::isfinite(v); })) {
      DeleteCurrentLookupTable();
      SetError(LookupFileReadError);
      return LookupFileReadError;
    }
  }
  TTableWindowRect& rect = TableWindowRects[TableKindLookup];
  rect.Left = r.ReadSmallInt();
  rect.Top = r.ReadSmallInt();
  rect.Right = r.ReadSmallInt();
  rect.Bottom = r.ReadSmallInt();
  if (r.Failed()) {
    DeleteCurrentLookupTable();
    SetError(153);
    return 153;
  }
  // The description follows the window placement in files of later versions, and a file may end
  // before it. A length of 0 means no description, whatever follows.
  if (ok && version > 4.717L && r.Remaining() >= 4) {
    const Integer L = r.ReadInteger();
    if (L > 0) {
      // After the length come two flag bytes and a short string field of 1 + 255 bytes, 258 in
      // all. A length over 255 could not have come from such a field, so it is treated as damage.
      if (L > 255 || r.Remaining() < 258) {
        DeleteCurrentLookupTable();
        SetError(153);
        return 153;
      }
      t->ShowDescriptionHint = r.ReadBoolean();
      t->PrintDescription = r.ReadBoolean();
      std::string d = r.ReadShortStringBytes(255);
      if (d.size() > static_cast<std::size_t>(L)) d.resize(static_cast<std::size_t>(L));
      t->Description = Cp1252BytesToText(d);
    }
  }
  // Naming comes last, because it may replace a table of the same name; a file found damaged above
  // has not cost the user that table.
  LookupNameFromFile(name, fromDirective);
  return ErrorNo;
}

// The lines before the first row: skipped, names and units.
std::size_t PreambleLines(const LookupFormatOptions& o) {
  // Gives the index of the first row's line: Skip=2 with names and units gives 4. It must count as
  // SkipPreamble does, or the table is sized for other lines than those read.
  return static_cast<std::size_t>(std::max(o.SkipLines, 0)) + (o.ReadHeader ? 1 : 0) + (o.ReadUnits ? 1 : 0);
}

// The text formats of the Lookup window: a .TXT file that begins with a count
// line alone by its counts; any other by the rows its lines give and the
// columns of its first row (after the format's preamble), the format file
// read once that shows.
class TableTextWatch : public LookupReadWatch {
 public:
  TableTextWatch(bool countLine, std::string_view formatFileName)
      : countLine_(countLine), formatFileName_(formatFileName) {}

  // Sees the content read so far and returns false to stop the loading. The layout is decided once
  // and kept in mode_; after that, either the count line's own watch judges the size, or the line
  // ends found so far, multiplied by the columns of the first row.
  bool Fits(std::string_view content, std::uint64_t size, bool ended) override {
    if (mode_ == Mode::Undecided) {
      if (countLine_) {
        lines_.Update(content, ended);
        // The first line is not complete yet, so a count line cannot be told from a row of values;
        // the loading goes on undecided.
        if (lines_.Ends() == 0 && !ended) return true;
        bool alone = false;
        counted_ = ReadCountLine(FirstTextLine(content), rows_, columns_, alone) && alone;
      }
      mode_ = counted_ ? Mode::Counted : Mode::Delimited;
      // The options are read here, in the middle of loading, because the preamble and the column
      // definitions are needed to judge the size. OpenLookupFile takes them from here afterwards
      // instead of reading them again.
      if (!counted_ && !formatFileName_.empty()) {
        ReadLookupFormatFile(formatFileName_, options_);
        if (ErrorNo != 0) return false;
      }
    }
    if (mode_ == Mode::Counted) return count_.Fits(content, size, ended);
    lines_.Update(content, ended);
    const std::size_t at = PreambleLines(options_);
    // The columns are counted once the line of the first row is complete, or the file has ended.
    // Column definitions replace the counting.
    if (firstColumns_ == 0 && (lines_.Ends() > at || ended)) {
      char sep = options_.Separator;
      firstColumns_ = options_.ColumnDefs.empty()
                          ? DelimitedColumns(WithoutLeadingBlanks(TextLineAt(content, at)), sep)
                          : static_cast<long long>(options_.ColumnDefs.size());
    }
    // Before its first row a file has at least one column.
    const long long rows = lines_.Ends() > at ? static_cast<long long>(lines_.Ends() - at) : 0;
    if (CellsFit(rows, std::max<long long>(firstColumns_, 1))) return true;
    SetError(LookupFileReadError);
    return false;
  }

  bool Counted() const { return counted_; }
  long long Rows() const { return rows_; }
  long long Columns() const { return columns_; }
  const LookupFormatOptions& Options() const { return options_; }

 private:
  enum class Mode { Undecided, Counted, Delimited };
  bool countLine_;
  std::string formatFileName_;
  Mode mode_ = Mode::Undecided;
  bool counted_ = false;
  // As the count line gives them, signs included: a negative column count announces format lines.
  long long rows_ = 0, columns_ = 0;
  CountLineWatch count_{true};
  LineEndCount lines_;
  LookupFormatOptions options_;
  long long firstColumns_ = 0;
};

Integer OpenFixedColumns(const std::string& content, const std::string& name, const LookupFormatOptions& o,
                         Boolean fromDirective) {
  long long count = static_cast<long long>(CountTextLines(content));
  if (count <= 1) count = std::max<long long>(std::count(content.begin(), content.end(), '\n'), 1);
  // The preamble lines are no rows: 12 lines with Skip=1 and a names line leave 10. The names line
  // itself goes unused in this layout, as the names come from the column definitions.
  const long long rows = count - o.SkipLines - (o.ReadHeader ? 1 : 0) - (o.ReadUnits ? 1 : 0);
  if (rows < 1) {
    SetError(153);
    return 153;
  }
  if (!NewLookupTable("", rows, static_cast<long long>(o.ColumnDefs.size()))) return Failed();
  TTableStore* s = LookupStore();
  std::size_t i = 0;
  for (TDataLink* l = s->FirstDataLink; l; l = l->Next, ++i) {
    const FixedColumnDef& d = o.ColumnDefs[i];
    l->LForm = DecForm{d.Style, d.Digits};
    l->Title = d.Name + "\r" + d.Units;
    l->isStrVar = d.Style == 4;
  }
  std::size_t at = 0;
  std::string_view text;
  // Passes over the preamble, count - rows lines of it, so that the loop below starts on the first
  // row.
  for (long long k = 0; k < count - rows; ++k) NextTextLine(content, at, text);
  for (long long r = 1; r <= rows; ++r) {
    const std::string line = NextTextLine(content, at, text) ? std::string(text) : std::string();
    i = 0;
    for (TDataLink* l = s->FirstDataLink; l; l = l->Next, ++i) {
      const FixedColumnDef& d = o.ColumnDefs[i];
      std::string field;
      // Positions are 1-based and include both ends: 5 to 8 takes four characters from offset 4. A
      // line that ends before the first position gives an empty field, one that ends inside the
      // field a shorter one.
      if (static_cast<std::size_t>(d.FirstChar) <= line.size())
        field = line.substr(static_cast<std::size_t>(d.FirstChar - 1),
                            static_cast<std::size_t>(d.LastChar - d.FirstChar + 1));
      Extended& cell = l->Data[static_cast<std::size_t>(r - 1)];
      if (l->isStrVar) {
        cell = InternString(field);
        continue;
      }
      const std::string t = TrimLeftText(field);
      char* end = nullptr;
      const long double v = std::strtold(t.c_str(), &end);
      const bool number = !t.empty() && end && *end == '\0';
      if (number && !UsableCellValue(v)) {
        DeleteCurrentLookupTable();
        SetError(LookupFileIOError, {"in row " + std::to_string(r) + " column " + std::to_string(i + 1), name});
        return LookupFileIOError;
      }
      cell = number ? static_cast<Extended>(v) : NotSetValue;
    }
  }
  LookupNameFromFile(name, fromDirective);
  return ErrorNo;
}

// The file that stands under exactly the name given (not another letter
// case, not a library folder's); empty when there is none.
std::string FileUnderExactName(const std::string& name) {
  std::string exact;
  bool exists = false;
  return FindFileToWrite(name, exact, exists) && exists ? exact : std::string();
}

// Compares the files themselves, so two spellings of one path count as the same. An empty name or
// a failed comparison counts as different, which keeps the disk file from being rewritten.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code failed;
  return !a.empty() && std::filesystem::equivalent(a, b, failed) && !failed;
}

// Whether the reader takes the names line that a text layout begins with
// for one (true for the layouts without one).
bool NamesReadBack(std::string_view text, Boolean csv, Boolean transpose, Boolean columnNames, Boolean lookupFormat) {
  // Layouts that write no names line have nothing to misread. Otherwise the check runs the same
  // WrittenNamesAt that OpenDelimited uses, so saving and opening agree on what a names line is.
  if (!columnNames || transpose || (!csv && lookupFormat)) return true;
  char dataSeparator = 1;
  return WrittenNamesAt(text, 0, CountTextLines(text), dataSeparator) != 0;
}

Integer OpenDelimited(std::string content, const std::string& name, const std::string& native,
                      const LookupFormatOptions& o, Boolean fromDirective, Boolean fixOnDisk, bool utf8) {
  // The content gets uniform CR LF ends in memory in either case; the file on disk is rewritten
  // only when fixOnDisk is set, in the encoding it was read in. If that rewriting fails, the open
  // stops before a table is created.
  if (o.FixLineEnds) {
    std::string fixed;
    std::size_t at = 0;
    std::string_view line;
    while (NextTextLine(content, at, line)) fixed.append(line).append("\r\n");
    if (fixOnDisk && WriteNativeFileReplacing(native, TextFileBytes(fixed, utf8)) != 0) {
      SetError(105, {name});
      return 105;
    }
    content = fixed;
  }
  if (!o.ColumnDefs.empty()) return OpenFixedColumns(content, name, o, fromDirective);
  // Counted, not split: a file too large for a table is refused before its
  // lines take the memory.
  const std::size_t lineCount = CountTextLines(content);
  const std::size_t at = PreambleLines(o);
  const std::string first = at < lineCount ? WithoutLeadingBlanks(TextLineAt(content, at)) : std::string();
  char sep = o.Separator;
  // A names line the system wrote: the rows and their separator follow it.
  char namesSeparator = 0;
  // Looked for only when the options name no header or units line of their own, since stated
  // options take precedence.
  if (!o.ReadHeader && !o.ReadUnits) {
    char dataSeparator = o.Separator;
    namesSeparator = WrittenNamesAt(content, at, lineCount, dataSeparator);
    if (namesSeparator != 0) sep = dataSeparator;
  }
  const bool writtenNames = namesSeparator != 0;
  // With written names, the columns are counted on the line below them: names are separated by the
  // list separator, while the rows of a file other than .CSV are separated by tabs.
  const long long cols =
      DelimitedColumns(writtenNames ? WithoutLeadingBlanks(TextLineAt(content, at + 1)) : first, sep);
  long long rows = lineCount > at ? static_cast<long long>(lineCount - at) : 1;
  if (rows == 1) rows = std::max<long long>(std::count(first.begin(), first.end(), '\n'), 1);
  // The names line was counted among the lines: 11 lines without a preamble give 10 rows.
  if (writtenNames) --rows;
  if (!NewLookupTable("", rows, cols)) return Failed();
  TReadTableOptions ro;
  ro.Separator = static_cast<Byte>(sep);
  ro.SkipLines = o.SkipLines;
  // Makes the reader step over a names line that was recognised, not announced, and keep it in
  // NamesLine for the titles below.
  ro.ReadHeader = o.ReadHeader || writtenNames;
  ro.ReadUnits = o.ReadUnits;
  ro.AllowStrings = o.AllowStrings;
  ro.FileName = name;
  ReadTable(*LookupStore(), content, false, ro);
  if (ErrorNo != 0) return ReaderFailed();
  TTableStore* s = LookupStore();
  // Reading may have settled the separator or changed it through the correction dialog, so the
  // names and units lines are split by what it ended with, not by what was asked for.
  const char used = static_cast<char>(ro.Separator);
  // Cuts the first item off rest, leaving separators inside quotes alone. After the last item rest
  // becomes empty, which ends the loops below; columns without an item keep their title.
  auto nextItem = [&](std::string& rest, std::string& item, char separator) {
    rest = WithoutLeadingBlanks(rest);
    const std::size_t p = FindUnquoted(rest, separator);
    item = rest.substr(0, p);
    rest = p == std::string::npos ? std::string() : rest.substr(p + 1);
  };
  if (ro.ReadHeader) {
    std::string rest = ro.NamesLine, item;
    for (TDataLink* l = s->FirstDataLink; l && !TrimText(rest).empty(); l = l->Next) {
      nextItem(rest, item, writtenNames ? namesSeparator : used);
      std::string n;
      if (writtenNames) {
        // Names the system wrote are quoted with their units inside, "T [C]" for instance, and are
        // unquoted first and split into the two title parts afterwards.
        UnquoteMacroName(TrimText(item), n);
        l->Title = TitleOfNamedUnits(n);
        continue;
      }
      String255 quoted(item);
      RemoveQuotesShort(quoted);
      if (ErrorNo != 0) return ReaderFailed();
      l->Title = quoted.str();
    }
  }
  if (ro.ReadUnits) {
    std::string rest = ro.UnitsLine, item;
    for (TDataLink* l = s->FirstDataLink; l && !TrimText(rest).empty(); l = l->Next) {
      nextItem(rest, item, used);
      // Units follow the name after a carriage return, so this has to run after the names have
      // been set.
      l->Title = l->Title.str() + "\r" + item;
    }
  }
  LookupNameFromFile(name, fromDirective);
  return ErrorNo;
}

Integer OpenTextLookup(const std::string& content, const std::string& name, long long rows, long long cols,
                       Boolean fromDirective) {
  // A count line "10 -3" means 10 rows and 3 columns, with three format lines before the values.
  // The following rows are what is left after the count line and those format lines.
  const long long lineCount = static_cast<long long>(CountTextLines(content));
  const long long following = lineCount - 1 - (cols < 0 ? -cols : 0);
  // A count of no rows over rows that follow is read as the negative count:
  // the rows are read, not dropped without a word.
  if (rows < 0 || (rows == 0 && following > 0)) {
    // The rows are worked out from the lines: 14 lines with -3 columns give 13, less 3 format
    // lines, so 10 rows.
    rows = std::max<long long>(lineCount - 1, 1);
    if (cols < 0) rows -= -cols;
    if (rows < 0) rows = 0;
  }
  // The counts are the file's own claim. Checking them against its lines and bytes keeps a short
  // file with huge counts from creating a huge table.
  if (!CountLineFitsFile(rows, cols, static_cast<std::size_t>(lineCount), content.size())) {
    SetError(LookupFileReadError);
    return LookupFileReadError;
  }
  if (!NewLookupTable("", rows, std::llabs(cols))) return Failed();
  TTableStore* s = LookupStore();
  // Starts at 1 for the count line and grows by one per format line. ReadTable begins at the start
  // of the content again, so it has to be told how many lines to pass over.
  std::size_t skip = 1;
  std::size_t at = 0;
  std::string_view line;
  NextTextLine(content, at, line);
  if (cols < 0) {
    for (TDataLink* l = s->FirstDataLink; l; l = l->Next, ++skip) {
      if (!NextTextLine(content, at, line) || !ApplyFormatLine(std::string(line), l)) {
        // An unfilled table would pass for a read one.
        DeleteCurrentLookupTable();
        SetError(153);
        return 153;
      }
    }
  }
  TReadTableOptions ro;
  // 2 leaves the separator open, so ReadCell settles it on the first tab or list separator it
  // meets.
  ro.Separator = 2;
  ro.SkipLines = static_cast<Integer>(skip);
  ro.FileName = name;
  ReadTable(*s, content, false, ro);
  if (ErrorNo != 0) return ReaderFailed();
  LookupNameFromFile(name, fromDirective);
  return ErrorNo;
}

// A file of another extension than .TXT in the text lookup format as the
// system writes it there too (rows and columns from its count line): the
// count line, the format lines it announces and as many lines of values as
// it counts, a tab between every two of their columns. A file of values from
// elsewhere whose first row is two whole numbers is not so laid out.
bool WrittenCountLayout(std::string_view content, long long& rows, long long& cols) {
  bool alone = false;
  if (!ReadCountLine(FirstTextLine(content), rows, cols, alone) || !alone || rows < 0 || cols == 0) return false;
  const long long width = std::llabs(cols);
  // The line count must match exactly: "2 -3" needs 1 + 3 + 2 = 6 lines, each format line
  // beginning with a style letter and each row holding two tabs outside quotes.
  if (static_cast<long long>(CountTextLines(content)) != 1 + (cols < 0 ? width : 0) + rows) return false;
  std::size_t at = 0;
  std::string_view line;
  NextTextLine(content, at, line);
  for (long long k = 0; k < (cols < 0 ? width : 0); ++k) {
    NextTextLine(content, at, line);
    if (line.empty() || std::string_view(StyleLetters).find(line[0]) == std::string_view::npos) return false;
  }
  while (NextTextLine(content, at, line)) {
    long long tabs = 0;
    for (std::size_t i = FindUnquoted(line, '\t'); i != std::string_view::npos; i = FindUnquoted(line, '\t', i + 1))
      ++tabs;
    if (tabs != width - 1) return false;
  }
  return true;
}

}  // namespace

Integer OpenLookupFile(std::string_view fileName, std::string_view formatFileName, Boolean fromDirective) {
  const std::string name = Unquoted(fileName);
  const std::string ext = UpperExt(name);
  if (ext == ".LKT") return OpenBinaryLookup(name, fromDirective);
  std::string content, native;
  Integer code = 0;
  TableTextWatch watch(ext == ".TXT", formatFileName);
  // Found before the search, which moves the current folder to where it finds a file.
  const std::string exact = FileUnderExactName(name);
  if (!LoadTableFile(name, content, native, code, &watch)) return code != 0 ? code : Failed();
  const bool utf8 = TableTextFromBytes(content);
  if (watch.Counted()) return OpenTextLookup(content, name, watch.Rows(), watch.Columns(), fromDirective);
  long long rows = 0, cols = 0;
  // A .TXT file has been judged by the watch already, a .CSV file is taken as delimited, and a
  // format file states the layout itself, so the count layout is tried for none of them.
  if (ext != ".TXT" && ext != ".CSV" && formatFileName.empty() && WrittenCountLayout(content, rows, cols))
    return OpenTextLookup(content, name, rows, cols, fromDirective);
  // Only the user's file of exactly that name has its line ends fixed on disk.
  return OpenDelimited(std::move(content), name, native, watch.Options(), fromDirective, SameFile(exact, native),
                       utf8);
}

// The file name without folder and extension becomes the table's name. A different table that
// already has that name, compared without regard to letter case, is replaced, so opening a file
// again does not add a second copy.
void LookupNameFromFile(std::string_view fileName, Boolean fromDirective) {
  TTableStore* s = LookupStore();
  if (!s || !s->Table(s->MultipleTableID)) return;
  std::string name = ExtractFileName(fileName);
  const std::string ext = ExtractFileExt(name);
  name.resize(name.size() - ext.size());
  const Integer current = s->MultipleTableID;
  for (Integer i = 1; i <= static_cast<Integer>(s->Tables.size()); ++i) {
    if (i == current || !SameTextNoCase(s->Table(i)->Name.view(), name)) continue;
    // The new table takes the replaced table's place.
    s->DeleteSingleTable(i);
    // MultipleTableID is read again instead of using current, because deleting a table can change
    // the number of the one just read.
    s->MoveTable(s->MultipleTableID, i);
    s->SelectTable(i);
    if (!fromDirective) ClearCompiledModel(1);
    break;
  }
  if (name.empty()) {
    DeleteCurrentLookupTable();
    return;
  }
  s->MultipleTableRefresh();
  s->TableName = name;
  MultipleTableRec* t = s->Table(s->MultipleTableID);
  t->Name = name;
  // The record keeps which file it came from and that file's time, and counts as unmodified
  // because it now holds what the file holds.
  t->CopyLookupName = fileName;
  t->DateTime = FileDateTime(fileName);
  t->Modified = false;
}

// ---- saving ---------------------------------------------------------------------------------

std::string WriteLookupText(Integer kind, Boolean csv, Boolean noQuotes, Boolean transpose, Boolean columnNames,
                            Boolean lookupFormat, std::string* refusal) {
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!s || !s->FirstDataLink) return std::string();
  const Boolean holdThousands = ActiveFormatInfo.DoThousandsSeparator;
  // Thousands separators would break numbers apart in a delimited file. The setting is global and
  // is put back near the end, so no return may be added between here and there.
  ActiveFormatInfo.DoThousandsSeparator = false;
  s->MultipleTableRefresh();
  const Integer R = std::max<Integer>(TableRows[kind], 0);
  const char S = csv ? ListSeparator : '\t';
  std::vector<ColumnText> cols;
  std::vector<TDataLink*> links;
  for (TDataLink* l = s->FirstDataLink; l; l = l->Next) {
    cols.push_back(DescribeColumn(kind, l));
    links.push_back(l);
  }
  const Integer C = static_cast<Integer>(cols.size());
  std::string out, why;
  const Boolean lookupLayout = !csv && lookupFormat;
  // What a file of this layout cannot hold is said, and nothing is written:
  // a file that does not read back as the table was is no copy of it.
  const std::string table = TableKindName(kind).str() + " " + s->TableName.str();
  auto refuse = [&](std::string reason) {
    // The first reason found is kept. The text is still built to the end, so that the global
    // settings are restored on the single way out, and is then thrown away.
    if (why.empty()) why = std::move(reason) + ", which a text file cannot hold (a .lkt file can)";
  };
  auto lineEnd = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
  auto cellText = [&](Integer r, std::size_t c) {
    std::string t;
    if (cols[c].Strings) {
      // A string whole, not cut to what a grid cell shows.
      const Extended v = static_cast<std::size_t>(r) <= links[c]->Data.size() ? links[c]->Data[r - 1] : NotSetValue;
      if (!IsEmptyCellValue(v)) t = FormatNumber(DecForm{4, 0}, v);
      if (noQuotes) return t;
      if (lineEnd(t))
        refuse("row " + std::to_string(r) + ", column " + std::to_string(c + 1) + " of the " + table +
               " holds a line end");
      return MacroQuotedText(t);
    }
    String255 text;
    Boolean entered = false;
    DecForm hold = links[c]->LForm;
    // GetLinkCell formats by the column's own LForm, so that is exchanged for the one call and put
    // back at once. The table keeps its format.
    if (lookupLayout && transpose && cols[c].Form.Style == 6) links[c]->LForm = DecForm{3, 3};
    s->GetLinkCell(0, links[c], r, text, 255, entered, 2);
    links[c]->LForm = hold;
    ErrorNo = 0;
    t = text.str();
    // The number before a Parametric cell's uncertainty must read back as one.
    const std::string number = TrimText(t.substr(0, t.find('\xB1')));
    bool ok = number.empty();
    if (!ok) {
      const Extended v = TextToValue(ToLocalDecimal(number), ok);
      ok = ok && UsableCellValue(v);
    }
    if (!ok)
      refuse("row " + std::to_string(r) + ", column " + std::to_string(c + 1) + " of the " + table + " holds " +
             number);
    return t;
  };
  auto checkTitle = [&](std::size_t c) {
    if (lineEnd(cols[c].Name) || lineEnd(cols[c].AfterCR))
      refuse("the title of column " + std::to_string(c + 1) + " of the " + table + " holds a line end");
  };
  if (lookupLayout) {
    // The sign of the column count tells the reader whether format lines follow: 10 rows of 3
    // columns give "10 -3" with names and "10 3" without.
    out += std::to_string(R) + " " + std::to_string(columnNames ? -C : C) + "\r\n";
    if (columnNames && !transpose)
      for (std::size_t c = 0; c < cols.size(); ++c) {
        checkTitle(c);
        // StyleLetters has entries for styles 0 to 6; a higher one would index past them, so it is
        // written as style 3.
        const Byte st = cols[c].Form.Style <= 6 ? cols[c].Form.Style : 3;
        out += std::string(1, StyleLetters[st]) + std::to_string(cols[c].Form.Digits) + " " + cols[c].Name + " " +
               (kind == TableKindParametric ? cols[c].AfterCR : cols[c].UnitsPart) + "\r\n";
      }
  } else if (columnNames && !transpose) {
    for (std::size_t c = 0; c < cols.size(); ++c) {
      checkTitle(c);
      // Names are separated by the list separator even where the rows use tabs. OpenDelimited
      // allows for this by keeping the separators of names and rows apart.
      if (c > 0) out += ListSeparator;
      out += HeaderCell(cols[c]);
    }
    out += "\r\n";
  }
  if (!transpose) {
    for (Integer r = 1; r <= R; ++r) {
      std::string last;
      for (std::size_t c = 0; c < cols.size(); ++c) {
        if (c > 0) out += S;
        last = cellText(r, c);
        out += last;
      }
      // The reader counts the columns on the first row and takes a separator
      // at its end for none: an empty last cell there is followed by one.
      if (r == 1 && !lookupLayout && C > 1 && last.empty()) out += S;
      out += "\r\n";
    }
  } else {
    for (std::size_t c = 0; c < cols.size(); ++c) {
      if (columnNames) {
        checkTitle(c);
        out += HeaderCell(cols[c]) + S;
      }
      for (Integer r = 1; r <= R; ++r) {
        // Transposed, a line holds one column: its name first if names are wanted, then its values
        // from row 1 on.
        if (r > 1) out += S;
        out += cellText(r, c);
      }
      out += "\r\n";
    }
  }
  ActiveFormatInfo.DoThousandsSeparator = holdThousands;
  if (!why.empty()) {
    if (refusal) *refusal = why;
    return std::string();
  }
  return out;
}

namespace {

// SaveTableFile reports each of these in its own way. NoTable, NoFile and NotHeld are returned
// before anything has been written.
enum class TableSaveResult { Done, NoTable, NoFile, WriteFailed, NotHeld };

// The first string cell of the current table longer than the 255 characters
// a binary file keeps of it, said; empty when there is none.
std::string StringTheBinaryFileCannotHold(TTableStore& s, Integer kind) {
  s.MultipleTableRefresh();
  Integer c = 0;
  for (const TDataLink* l = s.FirstDataLink; l; l = l->Next) {
    ++c;
    if (!DescribeColumn(kind, l).Strings) continue;
    for (Integer r = 1; r <= TableRows[kind] && static_cast<std::size_t>(r) <= l->Data.size(); ++r) {
      const Extended v = l->Data[r - 1];
      if (IsEmptyCellValue(v)) continue;
      // Style 4 yields the string in full, so this is its true length. Cells are searched column
      // by column, and the first one too long is named.
      const std::size_t length = FormatNumber(DecForm{4, 0}, v).size();
      if (length > 255)
        return "row " + std::to_string(r) + ", column " + std::to_string(c) + " of the " + TableKindName(kind).str() +
               " " + s.TableName.str() + " holds a text of " + std::to_string(length) +
               " characters, of which a .lkt file keeps 255 (a text file can hold it)";
    }
  }
  return {};
}

// Writes the current table of kind; reports nothing but a close that failed
// after the bytes were saved. code and reason: the I/O code of a write that
// failed, and what the person hears of it (ReplaceNamedFile); or, for a table
// the layout cannot hold (NotHeld), why.
TableSaveResult WriteTableFile(const std::string& name, Integer kind, Boolean noQuotes, Boolean append,
                               Boolean transpose, Boolean columnNames, Boolean lookupFormat, Integer& code,
                               std::string& reason) {
  code = 0;
  const std::string ext = UpperExt(name);
  TTableStore* s = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!s || s->Tables.empty()) return TableSaveResult::NoTable;
  std::string native;
  bool exists = false;
  if (name.empty() || !FindFileToWrite(name, native, exists)) return TableSaveResult::NoFile;
  std::string bytes;
  Boolean appending = false;
  if (ext == ".LKT") {
    reason = StringTheBinaryFileCannotHold(*s, kind);
    if (!reason.empty()) return TableSaveResult::NotHeld;
    BinaryWriter w;
    // The letter in front is what OpenBinaryLookup strips before it reads the version. What
    // follows must keep its order: table section, four int16 of the placement, description length,
    // flags, text.
    w.WriteShortString("W" + ProgramVersion.str(), 15);
    WriteTableSection(w, TableKindToWindowType(kind), true);
    const TTableWindowRect& rect = TableWindowRects[kind];
    w.WriteSmallInt(rect.Left);
    w.WriteSmallInt(rect.Top);
    w.WriteSmallInt(rect.Right);
    w.WriteSmallInt(rect.Bottom);
    MultipleTableRec* t = s->Table(s->MultipleTableID);
    if (kind == TableKindLookup && t) {
      const std::string d = t->Description.str();
      w.WriteInteger(static_cast<Integer>(d.size()));
      w.WriteBoolean(t->ShowDescriptionHint);
      w.WriteBoolean(t->PrintDescription);
      w.WriteShortString(d, 255);
    } else {
      w.WriteInteger(0);
    }
    bytes = w.AsString();
  } else {
    // Appending to a file that does not exist yet is a plain new file, so the checks for new files
    // below apply to it.
    appending = append && exists;
    bytes = WriteLookupText(kind, ext == ".CSV", noQuotes, transpose, columnNames, lookupFormat, &reason);
    if (!reason.empty()) return TableSaveResult::NotHeld;
    // A layout without a count line shows the rows by its lines: no line is
    // no table, and names over a row of quoted strings only are a row too.
    const Boolean counted = ext != ".CSV" && lookupFormat;
    const std::string table = "the " + TableKindName(kind).str() + " " + s->TableName.str();
    // These checks are for a new file whose lines alone have to show what the table is. A count
    // line states its rows itself, and appended text is not read back as a table of its own.
    if (!appending && !counted && !transpose && TableRows[kind] <= 0)
      reason = table + " has no rows, which a text file without a count line cannot show";
    else if (!appending && !NamesReadBack(bytes, ext == ".CSV", transpose, columnNames, lookupFormat))
      reason = "the column names of " + table + " would read back as a row, its first row holding only quoted strings";
    if (!reason.empty()) {
      reason += " (a .lkt file can hold it)";
      return TableSaveResult::NotHeld;
    }
  }
  code = WriteResultFile(name, native, bytes, appending, ext != ".LKT", reason);
  if (code != 0) return TableSaveResult::WriteFailed;
  // After a Lookup table is saved, the equations of the current block, or of the main block when
  // there is none, are searched for the three lookup codes. One hit is enough to mark an equation,
  // so the inner loop stops there.
  if (kind == TableKindLookup) {
    BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
    for (EquationRecHndl e = block ? block->FirstEqnHndl : nullptr; e; e = e->NextEqn) {
      if (e->PEqn.empty()) continue;
      for (Integer code2 : e->PolArray)
        if (code2 == CodeLookup || code2 == CodeLookupCol || code2 == CodeLookupRow) {
          PrefixEquationTilde(e);
          break;
        }
    }
  }
  return TableSaveResult::Done;
}

// Saves the table; shown: the failure is also shown, as the table windows
// report it.
Boolean SaveTableFile(std::string_view fileName, Integer kind, Boolean noQuotes, Boolean append, Boolean transpose,
                      Boolean columnNames, Boolean lookupFormat, Boolean shown) {
  const std::string name = Unquoted(fileName);
  Integer code = 0;
  std::string reason;
  const TableSaveResult result =
      WriteTableFile(name, kind, noQuotes, append, transpose, columnNames, lookupFormat, code, reason);
  if (result == TableSaveResult::Done) return true;
  // The explanation goes into ErrorText first, because the message for ExplainedError is fetched
  // after that.
  if (result == TableSaveResult::NoTable) {
    // Nothing to write is no fault of the file: say so.
    ErrorText = "There is no " + TableKindName(kind).str() + " to save to " + name + ".";
    SetError(ExplainedError);
    if (shown) ShowAlert(GetMessageText(ExplainedError), 0, true);
    return false;
  }
  if (result == TableSaveResult::NotHeld) {
    if (shown)
      ShowNotSavedError(name, reason);
    else
      SetNotSavedError(name, reason);
    return false;
  }
  // The file left unfinished by its replacing write: where its whole new version is.
  const bool unfinished = !reason.empty() && !ReplacingWriteKeptCopy().empty();
  // A target that could not be located has no I/O code of its own, so the path-not-found code
  // supplies the wording.
  if (reason.empty()) reason = IoFailureReason(result == TableSaveResult::NoFile ? IoPathNotFound : code);
  if (!shown) {
    SetNotSavedError(name, reason);
    return false;
  }
  if (unfinished) ShowNotSavedError(name, reason);
  else if (code != 0 && code != 123) ShowIOError(code, name);
  // Set after the I/O message, so that 105 with the file name is what the caller finds.
  SetError(105, {name});
  ShowAlert(GetMessageText(105), 0, true);
  return false;
}

}  // namespace

Boolean SaveLookupFile(std::string_view fileName, Integer kind, Boolean noQuotes, Boolean append, Boolean transpose,
                       Boolean columnNames, Boolean lookupFormat) {
  return SaveTableFile(fileName, kind, noQuotes, append, transpose, columnNames, lookupFormat, true);
}

Boolean WriteLookupFile(std::string_view fileName, Integer kind, Boolean noQuotes, Boolean append, Boolean transpose,
                        Boolean columnNames, Boolean lookupFormat) {
  return SaveTableFile(fileName, kind, noQuotes, append, transpose, columnNames, lookupFormat, false);
}

Boolean StoreTable(std::string_view fileName, std::string_view documentName, const Integer geometry[4]) {
  std::string native;
  const std::string name = Unquoted(fileName);
  if (name.empty() || !FindNewFile(name, native)) {
    SetError(105, {name});
    return false;
  }
  // RetrieveTable reads these back in the same order: version, here without a letter in front,
  // document name in capitals, four int32 of the window geometry, table section. It does not read
  // the 40 zero bytes at the end.
  BinaryWriter w;
  w.WriteShortString(ProgramVersion.view(), 15);
  w.WriteShortString(Upper(ExtractFileName(documentName)), 255);
  for (int i = 0; i < 4; ++i) w.WriteInteger(geometry[i]);
  WriteTableSection(w, 4, false);
  w.WriteZeros(40);
  if (WriteNativeFileReplacing(native, w.AsString()) != 0) {
    SetError(105, {name});
    return false;
  }
  return true;
}

Boolean RetrieveTable(std::string_view fileName, std::string_view documentName, Integer geometry[4]) {
  const std::string name = Unquoted(fileName);
  std::string content, native;
  Integer code = 0;
  if (!LoadTableFile(name, content, native, code)) return false;
  BinaryReader r(content);
  const std::string version = r.ReadShortString(15);
  bool ok = false;
  const Extended v = TextToValue(version, ok);
  if (!ok) {
    // Finds the first character that cannot belong to a version number, counted from 1, for the
    // message: "9.1x" gives 4.
    Integer position = 1;
    while (position <= static_cast<Integer>(version.size()) &&
           ((version[position - 1] >= '0' && version[position - 1] <= '9') || version[position - 1] == '.'))
      ++position;
    SetError(370, {std::to_string(position), version, name});
    ShowAlert(GetMessageText(370), 0, true);
    return false;
  }
  // The document's file name as its save stored it.
  const std::string stored = r.ReadShortStringBytes(255);
  Integer place[4];
  // Read into a local copy first, so the caller's geometry stays as it was when the file is
  // damaged or the person declines.
  for (Integer& p : place) p = r.ReadInteger();
  // A file cut short inside its header is damaged, not from another document.
  if (r.Failed()) {
    SetError(153);
    return false;
  }
  if (!SameTextNoCase(stored, ExtractFileName(documentName)) && ShowAlert(GetMessageText(395), 6, true) != mrYes)
    return false;
  for (int i = 0; i < 4; ++i) geometry[i] = place[i];
  TTableStore* s = TableStores[TableKindParametric];
  // The number of the table to be replaced is noted before the new one becomes current. The new
  // table is read while the old one still exists, so a failed read does not cost the user the old
  // one.
  const Integer replaced = s ? s->MultipleTableID : 0;
  if (s) s->MultipleTableRefresh();
  Boolean created = false;
  if (!ReadParametricTable(r, 4, v, created)) return false;
  if (!created) {
    SetError(153);
    return false;
  }
  s = TableStores[TableKindParametric];
  if (replaced > 0) {
    // The old table goes first, then the new one moves to its number, asked for again because the
    // deletion may have changed it. The retrieved table thus takes the old one's place.
    s->DeleteSingleTable(replaced);
    s->MoveTable(s->MultipleTableID, replaced);
    s->SelectTable(replaced);
  }
  std::string tableName = ExtractFileName(name);
  if (Upper(ExtractFileExt(tableName)) == ".PAR") tableName.resize(tableName.size() - 4);
  s->TableName = tableName;
  s->MultipleTableRefresh();
  return true;
}
