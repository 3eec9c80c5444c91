#include "documents/LookupFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/Ticks.h"
#include "documents/SettingsIO.h"
#include "documents/TableSection.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"

namespace {

// A file that would need more cells than this is taken as damaged rather than
// allocated.
constexpr long long MaxLookupCells = 20000000;
// Nor is a file larger than this read.
constexpr std::size_t MaxLookupFileBytes = 256u * 1024 * 1024;

// The native path of the file the last LoadFile read.
std::string LastLoadedNative;

std::string UpperExtension(std::string_view fileName) {
  std::string ext = Cp1252UpperCase(ExtractFileExt(fileName));
  if (ext.size() > 4) ext.resize(4);
  return ext;
}

// Reads the file found as named (also through the library folders) while
// the watch lets it; false with the error set (354 missing, 355 not
// readable, or the watch's).
bool LoadFile(std::string_view fileName, std::string& content, std::string& native, LookupReadWatch* watch) {
  if (!FileExistsOnPath(fileName, &native)) {
    SetError(354, {fileName});
    return false;
  }
  const Integer code = ReadLookupBytes(native, content, watch);
  if (code < 0) return false;
  if (code > 0) {
    SetError(355, {std::to_string(code), fileName});
    return false;
  }
  LastLoadedNative = native;
  return true;
}

bool CellCountFits(long long rows, long long columns) {
  return rows >= 0 && columns >= 0 && columns <= MaxFileColumns &&
         (columns == 0 || rows <= MaxLookupCells / columns);
}

// NColumns new columns of NRows cells (not set), chained in order; without
// cells when the caller hands each column its own.
bool CreateColumns(LookupFileRec* h, bool cells = true) {
  FreeLookupColumns(h);
  if (!CellCountFits(h->NRows, h->NColumns)) {
    SetError(153);
    return false;
  }
  ColumnDataRec* last = nullptr;
  for (Integer c = 1; c <= h->NColumns; ++c) {
    ColumnDataRec* col = new (std::nothrow) ColumnDataRec;
    if (col == nullptr) {
      SetError(75);
      return false;
    }
    col->ColumnNo = c;
    col->theColumnName = "Column" + std::to_string(c);
    col->theDisplay = DecForm{};
    try {
      if (cells) col->theData.assign(static_cast<std::size_t>(h->NRows), NotSetValue);
    } catch (const std::bad_alloc&) {
      delete col;
      SetError(75);
      return false;
    }
    if (last == nullptr)
      h->FirstColumnData = col;
    else
      last->next = col;
    last = col;
  }
  return true;
}

// A column's title "name [units]": the units are what the brackets hold.
void NameColumn(const std::string& title, ColumnDataRec* col) {
  const std::size_t open = title.find('[');
  if (open != std::string::npos) {
    col->theColumnName = TrimText(title.substr(0, open));
    const std::size_t close = title.find(']', open + 1);
    col->theColumnUnits =
        TrimText(title.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
  } else {
    col->theColumnName = title;
  }
}

// One column-format line of the text format; false at an empty line.
bool ApplyColumnFormat(std::string line, ColumnDataRec* col) {
  std::size_t b = 0;
  while (b < line.size() && line[b] == ' ') ++b;
  line.erase(0, b);
  while (!line.empty() && (static_cast<unsigned char>(line.back()) < 14 || line.back() == ' '))
    line.pop_back();
  if (line.empty()) return false;
  switch (Cp1252UpperCase(line[0])) {
    case 'F': col->theDisplay.Style = 1; break;
    case 'E': col->theDisplay.Style = 0; break;
    case 'S':
      col->theDisplay.Style = 4;
      col->isStrVar = true;
      break;
    default: col->theDisplay.Style = 3; break;
  }
  if (line.size() >= 2 && line[1] >= '0' && line[1] <= '9') col->theDisplay.Digits = line[1] - '0';
  NameColumn(line.size() >= 4 ? line.substr(3) : std::string(), col);
  return true;
}

// Reads the values of the text format (and of quoted CSV) character by
// character across line ends.
class RowReader {
 public:
  // csv: the list separator ends a value as a tab does, so that two in a
  // row give an empty value.
  RowReader(const std::string& content, std::size_t start, std::string_view fileName, bool csv = false)
      : t_(content), pos_(start), fileName_(fileName), csv_(csv) {}

  // Reads row r; an error ends the row and stays set until a later row
  // fails in its turn.
  void ReadRow(Integer r, LookupFileRec* h) {
    // An empty line is a row of empty cells, as the system writes a row of
    // a single column; the row's cells are so already.
    std::size_t p = pos_;
    while (p < t_.size() && t_[p] == ' ') ++p;
    if (p < t_.size() && (t_[p] == '\r' || t_[p] == '\n')) {
      pos_ = p;
      SkipRestOfLine();
      return;
    }
    bool endedAtLineEnd = false;
    afterTab_ = false;
    Integer failure = 0;
    for (ColumnDataRec* col = h->FirstColumnData; col != nullptr; col = col->next) {
      std::string value;
      endedAtLineEnd = ReadValue(value);
      failure = Store(r, col, value);
      if (failure != 0) break;
    }
    if (!endedAtLineEnd) SkipRestOfLine();
  }

 private:
  bool AtEnd() const { return pos_ >= t_.size(); }
  bool Ends(char c) const { return c == '\t' || (csv_ && c == ListSeparator); }

  // The next value; true when the character that ended it was a line end.
  bool ReadValue(std::string& value) {
    while (!AtEnd()) {
      const char c = t_[pos_];
      if (c == '\r' || c == '\n') {
        ++pos_;
        // A line that ends after a tab ends with an empty value, as the
        // system writes an empty last cell.
        if (afterTab_) {
          if (c == '\r' && !AtEnd() && t_[pos_] == '\n') ++pos_;
          afterTab_ = false;
          return true;
        }
      } else if (c == ' ' || (c == ListSeparator && !csv_)) {
        ++pos_;
      } else {
        break;
      }
    }
    bool quoted = false;
    afterTab_ = false;
    while (!AtEnd()) {
      const char c = t_[pos_++];
      if (c == '\'') {
        quoted = !quoted;
        value.push_back(c);
        continue;
      }
      if (Ends(c) && !quoted) {
        afterTab_ = true;
        return false;
      }
      if (!quoted && (c == ' ' || c == ListSeparator)) return false;
      if (!quoted && (c == '\r' || c == '\n')) {
        if (c == '\r' && !AtEnd() && t_[pos_] == '\n') ++pos_;
        return true;
      }
      value.push_back(c);
    }
    return true;
  }

  void SkipRestOfLine() {
    while (!AtEnd()) {
      const char c = t_[pos_++];
      if (c == '\n') return;
      if (c == '\r') {
        if (!AtEnd() && t_[pos_] == '\n') ++pos_;
        return;
      }
    }
  }

  Integer Store(Integer r, ColumnDataRec* col, const std::string& value) {
    Extended& cell = col->theData[static_cast<std::size_t>(r - 1)];
    if (value.empty()) {
      cell = NotSetValue;
      return 0;
    }
    if (value[0] == '\'') {
      if (value.size() < 2 || value.back() != '\'') {
        SetError(162);
        return 162;
      }
      // A quote doubled inside is the quote itself, as the system writes it.
      std::string text;
      if (!UnquoteMacroName(value, text)) text = value.substr(1, value.size() - 2);
      cell = InternString(text);
      col->theDisplay.Style = 4;
      col->isStrVar = true;
      return 0;
    }
    bool ok = false;
    const Extended v = TextToValue(value, ok);
    if (!ok || !UsableCellValue(v)) {
      SetError(355, {"in row " + std::to_string(r), fileName_});
      return 355;
    }
    cell = v;
    return 0;
  }

  const std::string& t_;
  std::size_t pos_;
  std::string fileName_;
  bool csv_ = false;
  // The last value ended at a tab (or a CSV delimiter).
  bool afterTab_ = false;
};

// A number of a CSV value, always with "." as the decimal mark; position is
// the 1-based place of the first character that does not fit.
bool CsvNumber(const std::string& text, Extended& value, Integer& position) {
  if (text.empty()) {
    position = 1;
    return false;
  }
  const char* p = text.c_str();
  char* end = nullptr;
  const long double v = std::strtold(p, &end);
  std::size_t used = static_cast<std::size_t>(end - p);
  // Only plain decimal numbers: no hexadecimal, infinity or nan spellings.
  for (std::size_t i = 0; i < used; ++i) {
    const char c = text[i];
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) {
      used = i;
      break;
    }
  }
  if (used != text.size()) {
    position = static_cast<Integer>(used) + 1;
    return false;
  }
  value = v;
  return true;
}

// The CSV column count of the first line; false (error 343) at an open quote.
bool CsvColumnCount(const std::string& line, char delimiter, Integer& columns) {
  columns = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (c == delimiter && !quoted && i + 1 < line.size()) {
      ++columns;
    }
  }
  if (quoted) {
    SetError(343, {" in " + line});
    return false;
  }
  return true;
}

// A tab inside quoted text is part of a value.
char CsvDelimiter(std::string_view first) {
  std::size_t tab = FindUnquoted(first, '\t');
  if (tab == 0) tab = FindUnquoted(first, '\t', 1);
  return tab != std::string_view::npos ? '\t' : ListSeparator;
}

void ReadCsvRows(std::string_view content, std::size_t at, char delimiter, LookupFileRec* h,
                 std::string_view fileName) {
  std::string_view line;
  for (Integer r = 1; r <= h->NRows && NextTextLine(content, at, line); ++r) {
    std::size_t from = 0;
    for (ColumnDataRec* col = h->FirstColumnData; col != nullptr; col = col->next) {
      std::string value;
      if (from <= line.size()) {
        const std::size_t d = line.find(delimiter, from);
        value = line.substr(from, d == std::string_view::npos ? std::string_view::npos : d - from);
        from = d == std::string_view::npos ? line.size() + 1 : d + 1;
      }
      value = TrimText(value);
      Extended& cell = col->theData[static_cast<std::size_t>(r - 1)];
      if (value.empty()) {
        cell = NotSetValue;
        continue;
      }
      if (ListSeparator != ',') {
        const std::size_t comma = value.find(',');
        if (comma != std::string::npos) value[comma] = '.';
      }
      Extended v = 0;
      Integer position = 0;
      // A time the system writes of a time column ("2:30:00") is a number too.
      bool time = false;
      if (!CsvNumber(value, v, position) &&
          !(value.find(':') != std::string::npos && (v = TextToValue(value, time), time))) {
        SetError(370, {std::to_string(position), value, fileName});
        return;
      }
      if (!UsableCellValue(v)) {
        SetError(LookupFileIOError, {"in row " + std::to_string(r), fileName});
        return;
      }
      cell = v;
    }
  }
}

// CSV: a row a line, as many columns as the first line has.
class CsvWatch : public LookupReadWatch {
 public:
  bool Fits(std::string_view content, std::uint64_t, bool ended) override {
    lines_.Update(content, ended);
    if (columns_ == 0) {
      if (lines_.Ends() == 0 && !ended) return true;
      const std::string first(FirstTextLine(content));
      if (!CsvColumnCount(first, CsvDelimiter(first), columns_)) return false;
    }
    if (CellCountFits(static_cast<long long>(lines_.Ends()), columns_)) return true;
    SetError(LookupFileReadError);
    return false;
  }

 private:
  LineEndCount lines_;
  Integer columns_ = 0;
};

// The text and CSV reading behind ReadTextLookupFile, on the file's contents.
void ReadTextContent(const std::string& content, std::string_view fileName, LookupFileRec* h) {
  const std::size_t lineCount = CountTextLines(content);
  const std::string ext = UpperExtension(fileName);
  std::size_t at = 0;
  std::string_view line;
  const std::string first = NextTextLine(content, at, line) ? std::string(line) : std::string();

  if (ext != ".CSV") {
    long long rows = 0, columns = 0;
    bool nothingElse = false;
    if (lineCount == 0 || !ReadCountLine(first, rows, columns, nothingElse)) {
      SetError(153);
      return;
    }
    if (rows < 0) {
      rows = std::max<long long>(static_cast<long long>(lineCount) - 1, 1);
      if (columns < 0) rows -= -columns;
      if (rows < 0) rows = 0;
    }
    if (!CountLineFitsFile(rows, columns, lineCount, content.size())) {
      SetError(LookupFileReadError);
      return;
    }
    h->NRows = static_cast<Integer>(rows);
    h->NColumns = static_cast<Integer>(std::llabs(columns));
    if (!CreateColumns(h)) return;

    // The values start after the count line and the format lines.
    std::size_t start = at;
    if (columns < 0) {
      for (ColumnDataRec* col = h->FirstColumnData; col != nullptr; col = col->next) {
        const std::string format = NextTextLine(content, at, line) ? std::string(line) : std::string();
        start = at;
        if (!ApplyColumnFormat(format, col)) return;
      }
    }
    RowReader reader(content, start, fileName);
    for (Integer r = 1; r <= h->NRows; ++r) reader.ReadRow(r, h);
    return;
  }

  // A line of names the system wrote above the rows names the columns.
  char dataSeparator = 1;
  const char namesSeparator = WrittenNamesAt(content, 0, lineCount, dataSeparator);
  const std::size_t start = namesSeparator != 0 ? at : 0;
  const std::string row = namesSeparator != 0 ? TextLineAt(content, 1) : first;
  const char delimiter = CsvDelimiter(row);
  Integer columns = 0;
  if (!CsvColumnCount(row, delimiter, columns)) return;
  h->NRows = static_cast<Integer>(lineCount - (namesSeparator != 0 ? 1 : 0));
  h->NColumns = columns;
  h->LastReloadCheck = GetTickCount();
  if (!CreateColumns(h)) return;
  if (namesSeparator != 0) {
    const std::vector<std::string> names = LineCells(first, namesSeparator);
    std::size_t i = 0;
    for (ColumnDataRec* col = h->FirstColumnData; col != nullptr && i < names.size(); col = col->next, ++i) {
      std::string name;
      UnquoteMacroName(names[i], name);
      NameColumn(name, col);
    }
  }
  if (row.find('\'') != std::string::npos) {
    RowReader reader(content, start, fileName, delimiter == ListSeparator);
    for (Integer r = 1; r <= h->NRows; ++r) reader.ReadRow(r, h);
  } else {
    ReadCsvRows(content, start, delimiter, h, fileName);
  }
}

// The version a lookup file's table section is read with: the cells of every
// lookup file are stored as they are.
constexpr Extended LookupSectionVersion = 129;

// The table section of a binary lookup file read into the record.
void ReadBinaryLookup(BinaryReader& in, LookupFileRec* h) {
  in.Skip(16);  // version header
  h->NRows = 0;
  h->NColumns = 0;
  if (in.Failed()) {
    SetError(153);
    return;
  }
  TableRecPtr table;
  if (!ReadTableSectionRecord(in, TableKindLookup, LookupSectionVersion, table, 153) || !table) return;
  h->NRows = table->NR;
  h->NColumns = table->NC;
  h->LastReloadCheck = GetTickCount();
  // The table's cells become the columns': the file's cells are held once.
  if (!CreateColumns(h, false)) return;
  ColumnDataRec* col = h->FirstColumnData;
  for (TDataLink* l = table->FirstLink; l && col; l = l->Next, col = col->next) {
    const std::string title = l->Title.str();
    const std::size_t cr = title.find('\r');
    col->theColumnName = title.substr(0, cr);
    col->theColumnUnits = cr == std::string::npos ? std::string() : title.substr(cr + 1);
    col->theData = std::move(l->Data);
    col->theData.resize(static_cast<std::size_t>(h->NRows), NotSetValue);
    // Values are kept as stored, but NaN and infinity are no values.
    if (!std::all_of(col->theData.begin(), col->theData.end(), [](Extended v) { return std::isfinite(v); })) {
      SetError(LookupFileReadError);
      return;
    }
    col->theDisplay = l->LForm;
    col->isStrVar = l->isStrVar;
  }
  // A column the table gave no cells keeps empty ones.
  for (; col != nullptr; col = col->next) col->theData.assign(static_cast<std::size_t>(h->NRows), NotSetValue);
  // After the table: the window rectangle and the description.
  if (in.Remaining() >= 8 + 4) {
    in.Skip(8);
    const Integer length = in.ReadInteger();
    if (length > 0 && length <= 255 && in.Remaining() >= 258) {
      in.Skip(2);
      std::string d = in.ReadShortStringBytes(255);
      if (d.size() > static_cast<std::size_t>(length)) d.resize(static_cast<std::size_t>(length));
      h->Description = Cp1252BytesToText(d);
    }
  }
}

// Reads the file into h by its extension; errors are left set. RefNo, the
// full path and the date are set only after a read without error.
void ReadInto(LookupFileRec* h, std::string_view fileName, Integer refNo) {
  std::string name(fileName);
  std::string ext = UpperExtension(name);
  if (ext.empty()) {
    name += ".LKT";
    ext = ".LKT";
  }

  std::string native;
  if (ext != ".LKT") {
    LastLoadedNative.clear();
    ReadTextLookupFile(name, h);
    native = LastLoadedNative;
    if (ErrorNo == 100) {
      ErrorText = "Error reading Lookup file " + name;
    }
  } else {
    std::string content;
    BinaryLookupWatch watch;
    if (!LoadFile(name, content, native, &watch)) return;
    BinaryReader in(content);
    ReadBinaryLookup(in, h);
  }
  if (ErrorNo != 0) {
    FreeLookupColumns(h);
    h->NRows = 0;
    h->NColumns = 0;
    return;
  }
  h->RefNo = refNo;
  if (!native.empty()) h->theFileName = NameFromNative(native);
  h->DateTime = FileDateTime(h->theFileName.view());
}

const bool LookupFileReaderInstalled = [] {
  SetLookupFileReader(ReadInto);
  return true;
}();

}  // namespace

std::string_view FirstTextLine(std::string_view content) {
  std::size_t at = 0;
  std::string_view line;
  return NextTextLine(content, at, line) ? line : std::string_view();
}

void LineEndCount::Update(std::string_view content, bool ended) {
  std::size_t i = scanned_;
  const std::size_t n = content.size();
  while (i < n) {
    const char c = content[i];
    if (c == '\n') {
      ++ends_;
      ++i;
    } else if (c == '\r') {
      if (i + 1 < n) {
        ++ends_;
        i += content[i + 1] == '\n' ? 2 : 1;
      } else if (ended) {
        ++ends_;
        ++i;
      } else {
        break;
      }
    } else {
      ++i;
    }
  }
  scanned_ = i;
}

bool CountLineWatch::Fits(std::string_view content, std::uint64_t size, bool ended) {
  lines_.Update(content, ended);
  if (!counted_) {
    if (lines_.Ends() == 0 && !ended) return true;
    bool nothingElse = false;
    if (!ReadCountLine(FirstTextLine(content), rows_, columns_, nothingElse)) {
      SetError(LookupFileReadError);
      return false;
    }
    counted_ = true;
  }
  // Rows taken from the lines are fewer than the whole file will give: over
  // the limit already means over it at the end.
  long long following = static_cast<long long>(lines_.Ends()) - 1;
  if (columns_ < 0) following += columns_;
  long long rows = rows_;
  if (rows < 0 || (rows == 0 && zeroCountsLines_ && following > 0)) {
    rows = std::max<long long>(static_cast<long long>(lines_.Ends()) - 1, 1);
    if (columns_ < 0) rows = std::max<long long>(rows + columns_, 0);
  }
  // The format lines are counted once the file is read.
  if (CountLineFitsFile(rows, columns_, std::numeric_limits<std::size_t>::max(), static_cast<std::size_t>(size)))
    return true;
  SetError(LookupFileReadError);
  return false;
}

bool BinaryLookupWatch::Fits(std::string_view content, std::uint64_t, bool) {
  if (done_) return true;
  BinaryReader in(content);
  in.Skip(16);  // version header
  const SmallInt columnCount = in.ReadSmallInt();
  if (columnCount < 0) in.Skip(TableStringMarkSize);
  Integer rows = in.ReadSmallInt();
  // The mark before a row count too large for 16 bits.
  if (rows == -32765) rows = in.ReadInteger();
  // A header not yet whole waits; one cut short is the section's to refuse.
  if (in.Failed()) return true;
  done_ = true;
  if (CellCountFits(std::llabs(static_cast<long long>(rows)), std::llabs(static_cast<long long>(columnCount))))
    return true;
  SetError(LookupFileReadError);
  return false;
}

Integer ReadLookupBytes(const std::string& native, std::string& content, LookupReadWatch* watch) {
  content.clear();
  Integer code = 0;
  bool refused = false;
  const bool read = ReadRegularFilePieces(
      native, MaxLookupFileBytes,
      [&](std::string_view piece, std::uint64_t size) {
        // Held once: reserved at the size as opened (a file that grows
        // meanwhile grows the buffer as usual).
        if (content.empty()) content.reserve(static_cast<std::size_t>(size));
        content.append(piece);
        refused = watch != nullptr && !watch->Fits(content, size, false);
        return !refused;
      },
      code);
  if (read && !refused && watch != nullptr && !watch->Fits(content, content.size(), true)) refused = true;
  if (!read || refused) {
    content.clear();
    content.shrink_to_fit();
    return read ? -1 : code;
  }
  return 0;
}

bool TableTextFromBytes(std::string& content) {
  std::string text;
  UnheldCharacter unheld;
  bool utf8 = false;
  TextFileToCp1252(content, text, unheld, true, &utf8);
  content = std::move(text);
  return utf8;
}

bool ReadCountLine(std::string_view line, long long& rows, long long& columns, bool& nothingElse) {
  const std::string text(line);
  // An integer ends at a blank, a control character, a separator or the end.
  auto wholeWord = [](const char* end) {
    return *end == '\0' || static_cast<unsigned char>(*end) <= ' ' || *end == ListSeparator;
  };
  // Blanks, not tabs, stand before and between the counts: a row of two
  // whole numbers the system wrote holds a tab between them.
  auto afterBlanks = [](const char* p) {
    while (*p == ' ') ++p;
    return p;
  };
  const char* p = afterBlanks(text.c_str());
  char* end = nullptr;
  if (static_cast<unsigned char>(*p) <= ' ') return false;
  rows = std::strtoll(p, &end, 10);
  if (end == p || *end != ' ') return false;
  const char* q = afterBlanks(end);
  if (static_cast<unsigned char>(*q) <= ' ') return false;
  columns = std::strtoll(q, &end, 10);
  if (end == q || !wholeWord(end)) return false;
  nothingElse = TrimText(end).empty();
  return rows > -2147483648LL && rows < 2147483648LL && columns > -2147483648LL && columns < 2147483648LL;
}

bool CountLineFitsFile(long long rows, long long columns, std::size_t lines, std::size_t bytes) {
  const long long width = std::llabs(columns);
  if (rows < 0 || width == 0 || width > MaxFileColumns) return false;
  // Every format line is a line of the file after the count line.
  if (columns < 0 && static_cast<unsigned long long>(width) >= lines) return false;
  // Cells past the values read empty, so a file may name more rows than it
  // writes, but not without bound: a column costs a cell even with no rows.
  const long long cells = std::max<long long>(rows, 1) * width;
  return cells <= MaxLookupCells && cells <= 16 * static_cast<long long>(bytes) + 4096;
}

bool UsableCellValue(Extended v) {
  // 1E+3998 lies below the empty marker (9.99E+3998) and "INF" (1E+3999).
  return std::isfinite(v) && std::fabs(v) < 1E+3998L;
}

void ReadTextLookupFile(std::string_view FileName, LookupFileRec* Handle) {
  if (Handle == nullptr) return;
  std::string content, native;
  CountLineWatch text(false);
  CsvWatch csv;
  LookupReadWatch* watch = UpperExtension(FileName) == ".CSV" ? static_cast<LookupReadWatch*>(&csv) : &text;
  if (!LoadFile(FileName, content, native, watch)) return;
  TableTextFromBytes(content);
  ReadTextContent(content, FileName, Handle);
}

// ---- Delimited text as the system writes it ----

std::size_t FindUnquoted(std::string_view line, char sep, std::size_t from) {
  char quote = 0;
  for (std::size_t i = from; i < line.size(); ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == sep) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string WithoutLeadingBlanks(std::string_view line) {
  const std::size_t b = line.find_first_not_of(' ');
  return std::string(b == std::string_view::npos ? std::string_view() : line.substr(b));
}

long long DelimitedColumns(const std::string& first, char& sep) {
  if (sep == 1) {
    const std::size_t ls = FindUnquoted(first, ListSeparator), tab = FindUnquoted(first, '\t');
    if (ls != std::string::npos && (tab == std::string::npos || ls < tab))
      sep = ListSeparator;
    else if (tab != std::string::npos)
      sep = '\t';
    else
      sep = ' ';
  }
  const std::string firstLine = first.substr(0, first.find('\n'));
  long long cols = 1;
  for (std::size_t i = FindUnquoted(firstLine, sep); i != std::string::npos; i = FindUnquoted(firstLine, sep, i + 1)) {
    if (i + 1 == firstLine.size()) continue;
    if (sep == ' ' && i > 0 && firstLine[i - 1] == ' ') continue;
    ++cols;
  }
  return cols;
}

std::vector<std::string> LineCells(std::string_view line, char sep) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = FindUnquoted(line, sep, from);
    cells.push_back(TrimText(line.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from)));
    if (at == std::string_view::npos) return cells;
    from = at + 1;
  }
}

namespace {

bool SingleQuoted(const std::string& cell) { return cell.size() >= 2 && cell.front() == '\'' && cell.back() == '\''; }

// A name as the system writes it above the rows: in single quotes, a quote
// in it doubled.
bool WrittenName(const std::string& cell) {
  std::string name;
  return UnquoteMacroName(cell, name);
}

// The separator of the column names the system writes above the rows (the
// list separator, between values separated by tabs too), or 0 when first is
// no such line: every cell a written name, and the line below shows it to be
// no row of values: a cell without quotes under a name (a row of strings has
// every cell quoted), or a tab between values under names the list
// separator divides.
char WrittenNamesSeparator(std::string_view first, std::string_view second, char dataSeparator) {
  // A single column has no separator to show.
  if (dataSeparator != '\t' && dataSeparator != ListSeparator) {
    if (FindUnquoted(second, ' ') != std::string_view::npos) return 0;
    dataSeparator = ListSeparator;
  }
  const char sep = FindUnquoted(first, dataSeparator) == std::string_view::npos ? ListSeparator : dataSeparator;
  const std::vector<std::string> names = LineCells(first, sep), cells = LineCells(second, dataSeparator);
  if (!std::all_of(names.begin(), names.end(), WrittenName)) return 0;
  bool shown = dataSeparator == '\t' && sep == ListSeparator && names.size() > 1 &&
               FindUnquoted(second, '\t') != std::string_view::npos;
  for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) shown = shown || !SingleQuoted(cells[i]);
  return shown ? sep : 0;
}

}  // namespace

char WrittenNamesAt(std::string_view content, std::size_t at, std::size_t lineCount, char& dataSeparator) {
  if (at + 1 >= lineCount) return 0;
  const std::string second = WithoutLeadingBlanks(TextLineAt(content, at + 1));
  DelimitedColumns(second, dataSeparator);
  return WrittenNamesSeparator(WithoutLeadingBlanks(TextLineAt(content, at)), second, dataSeparator);
}
