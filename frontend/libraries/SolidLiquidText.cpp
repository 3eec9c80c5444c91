/*
 * Turns a tab-separated text table into a checked in-memory table and saves it as a lookup-table
 * file. Parsing collects sources and notes from the "#" lines, takes the column names and units
 * from the header, then adds one value per column for each row; the reference cells are laid out
 * last, when the final set of columns is known. Writing has no file format of its own: it fills a
 * temporary table in the shared Lookup store, has SaveLookupFile write it, and then removes it
 * again. The folder conversion runs both steps for each substance of a list and stops at the first
 * failure, with the reason in the error text.
 */
#include "frontend/libraries/SolidLiquidText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "documents/LookupFileReader.h"
#include "documents/TableFiles.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "tables/TableStore.h"

namespace {

constexpr std::size_t MaxTitleLength = 30;  // a column title of the table section
// Longest text, in characters, that is stored as the description or in a reference cell.
constexpr std::size_t MaxCellText = 255;

// Splits at every tab, so n tabs give n + 1 fields and two tabs in a row give an empty field,
// which is how an empty cell keeps its place. An empty line gives one empty field. The views point
// into line, whose text must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string LineText(std::size_t lineNo) { return "line " + std::to_string(lineNo) + ": "; }

// A text from the file in a message: quoted, and no longer than a message line needs.
std::string Quote(std::string_view s) { return "\"" + std::string(s.substr(0, 40)) + "\""; }

// "name [unit]": the name before " [", the unit between the brackets.
bool SplitHeaderField(std::string_view field, SolidLiquidTextColumn& column, std::string& why) {
  // Example: "cp [J/kg-K]" has " [" at 2 and 11 characters, so the unit is the 11 - 2 - 3 = 6
  // characters from position 4, "J/kg-K".
  field = Trimmed(field);
  if (field.empty() || field.front() == '[') {
    why = "a column has no name";
    return false;
  }
  // A bracket without a blank before it does not start a unit; "cp[J]" is a name as a whole.
  const std::size_t open = field.find(" [");
  if (open == std::string_view::npos) {
    column.Name = std::string(field);
  } else {
    // Besides refusing an open bracket, this test guarantees a "]" behind the " [", so the length
    // field.size() - open - 3 used below cannot fall under zero.
    if (field.back() != ']') {
      why = "the unit of " + Quote(field) + " has no closing \"]\"";
      return false;
    }
    column.Name = std::string(Trimmed(field.substr(0, open)));
    column.Units = std::string(Trimmed(field.substr(open + 2, field.size() - open - 3)));
  }
  if (column.Name.empty()) {
    why = "a column has no name";
    return false;
  }
  // The table title joins name and unit with a carriage return, so a control character inside
  // either one would blur that border.
  for (const char c : column.Name + column.Units)
    if (static_cast<unsigned char>(c) < ' ') {
      why = "the column " + Quote(column.Name) + " holds a control character";
      return false;
    }
  // The extra 1 counts the carriage return that the written title puts between name and unit; a
  // column without a unit has none.
  if (column.Name.size() + (column.Units.empty() ? 0 : column.Units.size() + 1) > MaxTitleLength) {
    why = "the name and unit of column " + Quote(column.Name) + " are longer than 30 characters";
    return false;
  }
  return true;
}

// An empty field is a valid cell and yields the empty marker; false means text that is not a
// usable number. The caller therefore has to test for NotSetValue where a value is required, as it
// does for the temperature.
bool ParseCell(std::string_view field, Extended& value) {
  field = Trimmed(field);
  if (field.empty()) {
    value = NotSetValue;
    return true;
  }
  // A leading "-" is the only sign; "inf", "nan" and the empty marker's range are no values.
  const char* end = field.data() + field.size();
  long double v = 0;
  const auto [at, ec] = std::from_chars(field.data(), end, v, std::chars_format::general);
  // The number must reach the end of the field: "1.5x" and "1,5" both stop early and are refused
  // instead of being read as 1.5 and 1.
  if (ec != std::errc() || at != end || !UsableCellValue(v)) return false;
  value = v;
  return true;
}

// Underscore and backslash count as parts of a word so that a column name holding them stays in
// one piece; any other character that is not an ASCII letter or digit ends the word.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    const bool part = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '\\';
    if (part) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The property columns (1-based positions among the columns after T, CONSTANTS
// left out as the written table leaves it to the end) a source is about: those its label
// (the text before an early ": ") names, else those its first words name
// ("u and s integrated from ...").
std::vector<std::size_t> NamedColumns(std::string_view text, const std::vector<SolidLiquidTextColumn>& columns) {
  // Gives the 1-based property position of a name, or 0 when no column has it. T is passed over
  // and CONSTANTS is not counted: with T, cp, CONSTANTS, k the name k gets position 2. The name
  // must match in case.
  const auto column = [&](const std::string& w) {
    std::size_t position = 0;
    for (std::size_t c = 1; c < columns.size(); ++c) {
      if (AsciiUpperText(columns[c].Name) == "CONSTANTS") continue;
      ++position;
      if (columns[c].Name == w) return position;
    }
    return std::size_t{0};
  };
  std::vector<std::size_t> named;
  const std::size_t colon = text.find(": ");
  // A colon within the first 40 characters marks a label. Words in it that are no column are
  // skipped, and if none is a column the result is empty; the leading words are not tried as well.
  if (colon != std::string_view::npos && colon <= 40) {
    for (const std::string& w : Words(text.substr(0, colon)))
      if (const std::size_t c = column(w)) named.push_back(c);
    return named;
  }
  // Without a label only the unbroken run of names at the start counts: "u and s integrated from
  // cp" gives u and s, and "integrated" ends the search before cp is reached.
  for (const std::string& w : Words(text)) {
    if (const std::size_t c = column(w))
      named.push_back(c);
    else if (w != "and")
      break;
  }
  return named;
}

// A text cut to what a string cell holds: after its last whole clause ("; ")
// where one ends in the second half, else at a blank.
std::string CellText(std::string text) {
  if (text.size() <= MaxCellText) return text;
  // The search starts at 254, so a cut at "; " keeps at most 254 characters. A cut below 127 would
  // lose more than half of the cell, so the next choice is tried: a 300-character text with its
  // last such "; " at 200 keeps 200 characters, but with it at 50 the text is cut at a blank, or
  // at 255 if no late blank exists.
  std::size_t cut = text.rfind("; ", MaxCellText - 1);
  if (cut == std::string::npos || cut < MaxCellText / 2) cut = text.rfind(' ', MaxCellText);
  if (cut == std::string::npos || cut < MaxCellText / 2) cut = MaxCellText;
  text.resize(cut);
  while (!text.empty() && (text.back() == ' ' || text.back() == ';' || text.back() == ',')) text.pop_back();
  return text;
}

// Row 1: the first source that names no column (else the first source); row
// i + 1: the sources naming column i; then the other sources and the notes.
std::vector<std::string> ReferenceRows(const std::vector<std::string>& sources, const std::vector<std::string>& notes,
                                       const std::vector<SolidLiquidTextColumn>& columns, std::size_t rows) {
  // Must count the same columns as NamedColumns does, since the positions it returns index refs:
  // slot 0 is the general source and slot i belongs to property i. The list needs its first
  // column, T, to be there.
  const std::size_t properties = static_cast<std::size_t>(std::count_if(
      columns.begin() + 1, columns.end(),
      [](const SolidLiquidTextColumn& c) { return AsciiUpperText(c.Name) != "CONSTANTS"; }));
  std::vector<std::string> refs(1 + properties);
  std::vector<bool> used(sources.size(), false);
  for (std::size_t s = 0; s < sources.size(); ++s) {
    for (const std::size_t c : NamedColumns(sources[s], columns)) {
      std::string& cell = refs[c];
      // Beyond what a cell holds further sources are dropped.
      if (cell.size() <= MaxCellText) {
        if (!cell.empty()) cell += " / ";
        cell += sources[s];
        // Adds 3 for the separator even for the first source of a cell, so the count is an upper
        // bound of the characters joined.
        SolidLiquidReferenceCharsJoined += static_cast<long long>(sources[s].size()) + 3;
      }
      // Set even when the full cell took no more text, so a dropped source does not turn up again
      // among the further rows.
      used[s] = true;
    }
  }
  std::size_t general = sources.size();
  // Stops at the first unused source, because general then no longer equals sources.size().
  for (std::size_t s = 0; s < sources.size() && general == sources.size(); ++s)
    if (!used[s]) general = s;
  // When each source names a column the first one is used twice: in row 1 and in the row of its
  // column.
  if (general == sources.size() && !sources.empty()) general = 0;
  if (general < sources.size()) {
    refs[0] = sources[general];
    used[general] = true;
  }
  for (std::size_t s = 0; s < sources.size(); ++s)
    if (!used[s]) refs.push_back(sources[s]);
  for (const std::string& n : notes) refs.push_back(n);
  for (std::string& r : refs) r = CellText(std::move(r));
  // The references share the rows of the table, so a table of 5 rows keeps at most 5 of them and
  // the notes at the end are lost first. Afterwards only trailing empty cells are removed; an
  // empty one in the middle has to stay, or later sources would move to the wrong property.
  const std::size_t keep = std::min({refs.size(), MaxSolidLiquidReferences, rows});
  refs.resize(keep);
  while (!refs.empty() && refs.back().empty()) refs.pop_back();
  return refs;
}

// Returns the trimmed value, or an empty text for another key or a missing value. The line must
// begin with "#". The key comparison comes first because it proves rest is at least as long as the
// key, without which the second substr could throw.
std::string CommentValue(std::string_view line, std::string_view key) {
  // "# key: value"
  std::string_view rest = Trimmed(line.substr(1));
  if (rest.substr(0, key.size()) != key || rest.substr(key.size(), 1) != ":") return {};
  return std::string(Trimmed(rest.substr(key.size() + 1)));
}

}  // namespace

bool ParseSolidLiquidText(std::string_view text, SolidLiquidText& table, std::string& error) {
  error.clear();
  if (text.size() > MaxSolidLiquidTextBytes) {
    error = "the text is larger than " + std::to_string(MaxSolidLiquidTextBytes) + " bytes";
    return false;
  }
  // Everything is built in this local table and moved out at the very end, so the caller's table
  // stays unchanged on each refusal.
  SolidLiquidText t;
  std::vector<std::string> sources, notes;
  const std::vector<std::string> lines = SplitTextLines(text);
  bool header = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::size_t lineNo = i + 1;
    // A comment may stand anywhere, also between rows, but "#" must be the very first character.
    // The first substance line with a value wins; sources and notes add up in file order.
    if (!line.empty() && line[0] == '#') {
      if (std::string v = CommentValue(line, "substance"); !v.empty() && t.Description.empty())
        t.Description = v.substr(0, MaxCellText);
      if (std::string v = CommentValue(line, "source"); !v.empty()) sources.push_back(std::move(v));
      if (std::string v = CommentValue(line, "note"); !v.empty()) notes.push_back(std::move(v));
      continue;
    }
    // Tabs are trimmed too, so a row made of tabs alone is skipped as blank and not read as a row
    // of empty cells. Skipped lines still count in the line numbers of messages.
    if (Trimmed(line).empty()) continue;
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (!header) {
      if (fields.size() > MaxSolidLiquidColumns) {
        error = LineText(lineNo) + "more than " + std::to_string(MaxSolidLiquidColumns) + " columns";
        return false;
      }
      for (const std::string_view f : fields) {
        SolidLiquidTextColumn column;
        std::string why;
        if (!SplitHeaderField(f, column, why)) {
          error = LineText(lineNo) + why;
          return false;
        }
        // Names are compared without regard to case, so "cp" and "CP" cannot both be columns.
        for (const SolidLiquidTextColumn& c : t.Columns)
          if (AsciiUpperText(c.Name) == AsciiUpperText(column.Name)) {
            error = LineText(lineNo) + "the column \"" + column.Name + "\" is named twice";
            return false;
          }
        // WriteSolidLiquidTable adds a column of this name itself.
        if (AsciiUpperText(column.Name) == AsciiUpperText(SolidLiquidReferenceColumn)) {
          error = LineText(lineNo) + "the column name \"" + column.Name + "\" is kept for the sources";
          return false;
        }
        t.Columns.push_back(std::move(column));
      }
      // The match is exact: a lower-case "t" is refused as the first column.
      if (t.Columns.size() < 2 || t.Columns[0].Name != "T") {
        error = LineText(lineNo) + "the header must begin with the column T and name at least one property";
        return false;
      }
      header = true;
      continue;
    }
    // Empty cells at the end of a row still need their tabs, since a short row is refused and not
    // filled up.
    if (fields.size() != t.Columns.size()) {
      error = LineText(lineNo) + std::to_string(fields.size()) + " fields for " + std::to_string(t.Columns.size()) +
              " columns";
      return false;
    }
    // Tested before the row is added, so row 10000 is accepted and the next one refused.
    if (t.Columns[0].Values.size() >= MaxSolidLiquidRows) {
      error = LineText(lineNo) + "more than " + std::to_string(MaxSolidLiquidRows) + " rows";
      return false;
    }
    for (std::size_t c = 0; c < fields.size(); ++c) {
      Extended v = 0;
      if (!ParseCell(fields[c], v)) {
        error = LineText(lineNo) + Quote(Trimmed(fields[c])) + " in column " + t.Columns[c].Name + " is no number";
        return false;
      }
      // Each accepted row adds one value to every column, which keeps all Values the same length.
      t.Columns[c].Values.push_back(v);
    }
    const std::vector<Extended>& temps = t.Columns[0].Values;
    if (temps.back() == NotSetValue || temps.back() <= 0) {
      error = LineText(lineNo) + "the temperature must be given and above 0 K";
      return false;
    }
    // Equal temperatures are refused as well: 300 after 300 does not rise.
    if (temps.size() > 1 && !(temps.back() > temps[temps.size() - 2])) {
      error = LineText(lineNo) + "the temperatures must rise from row to row";
      return false;
    }
  }
  if (!header) {
    error = "no header line";
    return false;
  }
  if (t.Columns[0].Values.empty()) {
    error = "no rows";
    return false;
  }
  // A property without a single value is no data: the table leaves it out, so
  // that nothing offers it for the substance.
  std::erase_if(t.Columns, [](const SolidLiquidTextColumn& c) {
    // T and CONSTANTS stay in any case; CONSTANTS may be entirely empty.
    return c.Name != "T" && AsciiUpperText(c.Name) != "CONSTANTS" &&
           std::all_of(c.Values.begin(), c.Values.end(), [](Extended v) { return v == NotSetValue; });
  });
  if (t.Columns.size() < 2) {
    error = "no column holds a value";
    return false;
  }
  // Has to follow the removal of empty columns, because sources are placed by property position.
  // With T, k, cp and no value for k, cp becomes property 1 and its source belongs in row 2.
  t.References = ReferenceRows(sources, notes, t.Columns, t.Columns[0].Values.size());
  table = std::move(t);
  return true;
}

bool ReadSolidLiquidTextFile(const std::string& native, SolidLiquidText& table, std::string& error) {
  std::vector<std::uint8_t> data;
  std::int32_t code = 0;
  // The size limit is passed on so that an oversized file is refused while reading; codes 100 and
  // 5 get their own wording below.
  if (!ReadRegularFile(native, data, code, MaxSolidLiquidTextBytes)) {
    error = native + ": cannot be read (" +
            (code == 100 ? "larger than " + std::to_string(MaxSolidLiquidTextBytes) + " bytes"
                         : code == 5 ? std::string("not a regular file") : "I/O error " + std::to_string(code)) +
            ")";
    return false;
  }
  if (!ParseSolidLiquidText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), table, error)) {
    error = native + ": " + error;
    return false;
  }
  return true;
}

// Builds a temporary table in the Lookup store, saves it and takes it out again. The store, its
// current table and the window rectangle are shared with the rest of the program, so each is
// remembered before the change and put back after the save, whether or not the save succeeded.
bool WriteSolidLiquidTable(const SolidLiquidText& table, const std::string& native, std::string& error) {
  if (table.Columns.size() < 2 || table.Columns[0].Values.empty()) {
    error = native + ": no table to write";
    return false;
  }
  const Integer rows = static_cast<Integer>(table.Columns[0].Values.size());
  // The reference column goes before CONSTANTS: the columns before it are the properties.
  std::vector<const SolidLiquidTextColumn*> order;
  // CONSTANTS is held apart wherever it stands in the text, so that it can be filled last, behind
  // the reference column.
  const SolidLiquidTextColumn* constants = nullptr;
  for (const SolidLiquidTextColumn& c : table.Columns) {
    if (AsciiUpperText(c.Name) == "CONSTANTS")
      constants = &c;
    else
      order.push_back(&c);
  }
  const bool references = !table.References.empty();
  const Integer cols = static_cast<Integer>(table.Columns.size()) + (references ? 1 : 0);

  TTableStore* store = TableStores[TableKindLookup];
  // Remembers who opened the store: one opened here is closed again, one that was already open
  // must survive.
  const bool newStore = store == nullptr;
  if (newStore) store = OpenTableStore(TableKindLookup);
  const Integer heldCurrent = store->MultipleTableID;
  MultipleTableRec* t = store->AddTable("Solid liquid table", rows, cols);
  if (!t) {
    if (newStore) CloseTableStore(TableKindLookup);
    error = native + ": no memory for the table";
    return false;
  }
  t->Description = table.Description.substr(0, MaxCellText);
  TDataLink* link = t->FirstLink;
  // Fills the column at link and moves on to the next, so the order of the calls is the column
  // order in the file. The calls, with the reference block, must add up to cols.
  const auto fill = [&](const SolidLiquidTextColumn& c) {
    link->Title = c.Units.empty() ? c.Name : c.Name + "\r" + c.Units;
    for (Integer r = 1; r <= rows; ++r) {
      const Extended v = static_cast<std::size_t>(r) <= c.Values.size() ? c.Values[r - 1] : NotSetValue;
      link->Data[r - 1] = v;
      // Marks a cell as given (1) or empty (0) in step with its data.
      link->TableConst[r - 1] = v == NotSetValue ? 0 : 1;
    }
    link = link->Next;
  };
  for (const SolidLiquidTextColumn* c : order) fill(*c);
  if (references) {
    link->Title = SolidLiquidReferenceColumn;
    link->LForm.Style = 4;
    link->isStrVar = true;
    for (Integer r = 1; r <= rows; ++r) {
      const std::size_t i = static_cast<std::size_t>(r - 1);
      const bool given = i < table.References.size() && !table.References[i].empty();
      // A text cell holds the value InternString returns for the text in the numeric data array;
      // isStrVar marks the column as one of strings.
      link->Data[r - 1] = given ? InternString(table.References[i]) : NotSetValue;
      link->TableConst[r - 1] = given ? 1 : 0;
    }
    link = link->Next;
  }
  if (constants) fill(*constants);

  // The window rectangle is the table window's; a converted table keeps none.
  const TTableWindowRect heldRect = TableWindowRects[TableKindLookup];
  TableWindowRects[TableKindLookup] = TTableWindowRect{};
  const bool saved = SaveLookupFile(NameFromNative(native), TableKindLookup, false, false, false, false, false);
  TableWindowRects[TableKindLookup] = heldRect;
  // Comes after the save, which needs the table, and before the selection is restored. The old
  // current table is selected again only if the store still has it.
  store->DeleteSingleTable(t->ID);
  if (newStore) {
    CloseTableStore(TableKindLookup);
  } else if (store->Table(heldCurrent)) {
    store->SelectTable(heldCurrent);
  }
  if (!saved) {
    error = native + ": cannot be written";
    // The failure is reported through error and the return value, so the program-wide error state
    // is not left set as well.
    ClearErrorState();
  }
  return saved;
}

// Files written before a failure stay in the target folder, but "fluids.txt" is written only after
// each listed substance has been converted, so a failed run does not renew it.
bool ConvertSolidLiquidFolder(const std::string& sourceFolder, const std::string& targetFolder, std::string& error) {
  std::vector<std::string> lines;
  std::int32_t code = 0;
  const std::string listPath = JoinFileName(sourceFolder, "subfolders.txt");
  if (!ReadNativeTextLines(listPath, MaxSolidLiquidTextBytes, lines, code)) {
    error = listPath + ": cannot be read";
    return false;
  }
  std::string names;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Trimmed(lines[i]).empty()) continue;
    const std::vector<std::string_view> fields = SplitTabs(lines[i]);
    const std::string name(fields.empty() ? std::string_view() : Trimmed(fields[0]));
    const std::string folder(fields.size() == 2 ? Trimmed(fields[1]) : std::string_view());
    // Both names become parts of paths, so each must be a single path component: separators, "."
    // and ".." are refused, which keeps the output below targetFolder.
    const auto plain = [](const std::string& s) {
      return !s.empty() && s.find_first_of("/\\") == std::string::npos && s != "." && s != "..";
    };
    if (fields.size() != 2 || !plain(name) || !plain(folder)) {
      error = listPath + ": " + LineText(i + 1) + "a substance name, a tab and a folder name are expected";
      return false;
    }
    SolidLiquidText table;
    if (!ReadSolidLiquidTextFile(JoinFileName(sourceFolder, name + ".txt"), table, error)) return false;
    const std::string folderPath = JoinFileName(targetFolder, folder);
    std::error_code ec;
    // A folder that already exists is no error here, so several substances can share one category.
    std::filesystem::create_directories(folderPath, ec);
    if (ec) {
      error = folderPath + ": cannot be made (" + ec.message() + ")";
      return false;
    }
    if (!WriteSolidLiquidTable(table, JoinFileName(folderPath, name + ".LKT"), error)) return false;
    names += name + "\n";
  }
  const std::string listOut = JoinFileName(targetFolder, "fluids.txt");
  if (WriteNativeFileReplacing(listOut, names) != 0) {
    error = listOut + ": cannot be written";
    return false;
  }
  return true;
}
