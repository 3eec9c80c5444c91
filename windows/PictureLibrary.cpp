/*
 * Reads the catalogue files behind the picture and value-table windows and prepares what those
 * windows show. ReadPictureCatalogue turns a catalogue into sections and entries, and the Pic
 * functions derive from an entry its place in the list, its picture size, routine name and help
 * file. ScanCatalogues walks the library folders and sorts the catalogues it finds into three
 * groups. ReadValueTable follows a catalogue to its lookup file and fills three text columns, from
 * which ValueTableExample builds a call. The readers return false only when the catalogue itself
 * cannot be read; later trouble leaves a partly filled result and true.
 */
#include "windows/PictureLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/Separators.h"
#include "core/UnitConversion.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "tables/LookupFiles.h"
#include "windows/FunctionCatalogue.h"
#include "core/TextUtils.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr std::size_t MaxCatalogueBytes = 4 << 20;

std::string Cut255(std::string s) {
  if (s.size() > 255) s.resize(255);
  return s;
}

// Upper case with one kind of separator: list lines are written either way.
std::string SeparatorsUnified(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return AsciiUpperText(text);
}

}  // namespace

Boolean ReadPictureCatalogue(const std::string& nativePath, PictureCatalogue& catalogue) {
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadNativeTextLines(nativePath, MaxCatalogueBytes, lines, code)) return false;
  // Reset only after the read has succeeded, so a failure leaves the caller's catalogue as it was.
  catalogue = PictureCatalogue();
  // Lines past the end read as empty, so a short file gives empty fields and code 0.
  const auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  catalogue.Title = Cut255(line(0));
  catalogue.Code = std::atoi(TrimText(line(1)).c_str());
  for (std::size_t i = 0; i < 4; ++i) catalogue.ID[i] = Cut255(line(2 + i));
  // The fourth ID line counts only with a colon in it; otherwise it is emptied.
  if (catalogue.ID[3].find(':') == std::string::npos) catalogue.ID[3].clear();
  // Keeps the final slash, so a file name can be added directly. A path without a slash gives an
  // empty directory.
  std::string directory = nativePath.substr(0, nativePath.find_last_of('/') + 1);
  Integer section = -1;
  for (std::size_t i = 6; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    if (text.empty() || text[0] == '/') continue;
    if (text[0] == '>') {
      const std::string name = text.substr(1);
      // An empty section name becomes one blank, so the section still has a visible row and keeps
      // its number.
      catalogue.Sections.push_back(name.empty() ? " " : name);
      ++section;
      continue;
    }
    // The first line with no bar ends the entries; what follows it is not read.
    if (text.find('|') == std::string::npos) break;
    // Name | LIB | HLP | BMP | Example (the rest of the line).
    std::string rest = text;
    std::array<std::string, 4> fields;
    std::size_t taken = 0;
    // Cuts four fields off the front and leaves the example, which may itself contain bars.
    // "Fan|f.lib|f.chm|f.bmp|y=fan(x)" leaves "y=fan(x)".
    for (; taken < 4; ++taken) {
      const auto bar = rest.find('|');
      if (bar == std::string::npos) break;
      fields[taken] = rest.substr(0, bar);
      rest.erase(0, bar + 1);
    }
    if (taken < 4) {
      // The entries read so far stay, and the caller learns of the bad line through Error, as the
      // result is still true.
      catalogue.Error = "Bad PicLib file: " + rest;
      break;
    }
    if (section < 0) section = 0;
    TPicInfo entry;
    entry.SubMenu = section;
    entry.Name = Cut255(fields[0]);
    entry.LIB = Cut255(fields[1]);
    entry.HLP = Cut255(fields[2]);
    entry.BMP = Cut255(fields[3]);
    entry.Example = Cut255(rest);
    entry.Directory = directory;
    catalogue.Entries.push_back(std::move(entry));
  }
  return true;
}

Integer PicLibListCount(const std::vector<TPicInfo>& entries, Integer section) {
  Integer n = 0;
  for (const TPicInfo& e : entries) n += e.SubMenu == section ? 1 : 0;
  return n;
}

const TPicInfo* GetPicInfo(const std::vector<TPicInfo>& entries, Integer position, Integer section) {
  if (entries.empty()) return nullptr;
  std::size_t i = 0;
  while (i < entries.size() && entries[i].SubMenu != section) ++i;
  // An unknown section gives the last entry, so the result is null only for an empty list.
  if (i == entries.size()) return &entries.back();
  // Counts on from the section's first entry, which relies on the entries of a section standing
  // together. With sections 0, 0, 1, 1, 1, position 2 of section 1 is index 4. A negative position
  // counts as 0, and one too large ends at the last entry of the whole list.
  const std::size_t at = i + static_cast<std::size_t>(std::max<Integer>(position, 0));
  return &entries[std::min(at, entries.size() - 1)];
}

PicPlacement FitPicture(int w, int h) {
  PicPlacement p;
  if (w <= 0 || h <= 0) return p;
  // The picture is fitted into 213 by 160 and centred in the direction with room to spare. At 400
  // by 200 the ratio is 2: the width is 213, the height 106.5 rounds to 106 and Top is 19 + 27 =
  // 46. At the limit of 1.33 the full height gives 212.8, rounded to 213, so the width still fits.
  const double a = static_cast<double>(w) / h;
  // Halves go to the even neighbour (the default rounding mode).
  if (a <= 1.33) {
    p.Height = 160;
    p.Width = static_cast<int>(std::nearbyint(160 * a));
    p.Left = 8 + (213 - p.Width) / 2;
  } else {
    p.Width = 213;
    p.Height = static_cast<int>(std::nearbyint(213 / a));
    p.Top = 19 + (160 - p.Height) / 2;
  }
  return p;
}

std::string PicRoutineName(const std::string& example) {
  // Cuts the result variable, then the arguments, then "CALL ", and trims last. "y = Fan(x)" gives
  // "FAN" and "CALL Pump(a:b)" gives "PUMP".
  std::string name = AsciiUpperText(example);
  if (const auto eq = name.find('='); eq != std::string::npos) name = name.substr(eq + 1);
  if (const auto open = name.find('('); open != std::string::npos) name.resize(open);
  if (name.rfind("CALL ", 0) == 0) name = name.substr(5);
  return TrimText(name);
}

Boolean PicRoutineLoaded(const std::string& example) {
  const std::string name = PicRoutineName(example);
  if (name.empty()) return false;
  // A routine may be a function table entry or a block, so both are searched; the main block does
  // not count.
  for (Integer n = 1; n <= NFunctions && n <= MaxFunctions; ++n)
    if (FunctionTable[n] && AsciiUpperText(FunctionTable[n]->Name.view()) == name) return true;
  for (const BlockRec* b : BlockList)
    if (b && b != MainBlock && AsciiUpperText(b->Name.view()) == name) return true;
  return false;
}

std::string PicHelpFileName(const TPicInfo& entry, Boolean atTopicOne) {
  std::string name = entry.Directory + entry.HLP;
  const std::size_t at = name.find('@');
  if (atTopicOne && at != std::string::npos) {
    // Replaces up to ten characters after the "@", so "x.chm@120" becomes "x.chm@1". A name
    // without "@" stays as it is.
    name.erase(at + 1, 10);
    name.insert(at + 1, "1");
  }
  return name;
}

std::string PicViewSearchText(const std::string& example) {
  std::string text = example;
  if (const auto eq = text.find('='); eq != std::string::npos) text = text.substr(eq + 1);
  // The opening parenthesis is kept, so a search for "Fan(" does not stop at a longer name such as
  // "Fan2(". "y=Fan(x)" gives "Function Fan(", and "CALL Pump(a:b)" gives " Pump(" with its
  // leading blank.
  if (const auto open = text.find('('); open != std::string::npos) text.resize(open + 1);
  if (AsciiUpperText(text).find("CALL ") != std::string::npos) return text.size() > 4 ? text.substr(4) : std::string();
  return "Function " + text;
}

namespace {

void ScanCatalogFolder(const std::string& folder, const std::vector<std::string>& listLines,
                       std::array<std::vector<CatalogueItem>, 3>& groups) {
  Integer taken = 0;
  for (const std::string& file : ListFolder(folder, "*.TOC")) {
    if (file.empty() || file[0] == '.') continue;
    // A catalogue is left out when the list has the library of the same name in the same folder
    // marked "N". The blank and letter are part of the key, so a longer file name cannot match.
    const std::string key = SeparatorsUnified(JoinFileName(folder, ChangeFileExt(file, ".lib")) + " N");
    bool skipped = false;
    for (const std::string& line : listLines)
      skipped = skipped || (SeparatorsUnified(line).rfind(key, 0) == 0 && AsciiUpperChar(line.back()) == 'N');
    if (skipped) continue;
    // The limit holds for each folder and counts files that then prove unreadable, but not those
    // left out by the list.
    if (++taken > 2000) break;
    std::vector<std::string> lines;
    Integer code = 0;
    std::string native;
    if (!FindFile(JoinFileName(folder, file), native, {}, FileKind::File) ||
        !ReadNativeTextLines(native, MaxCatalogueBytes, lines, code) || lines.size() < 2)
      continue;
    char* end = nullptr;
    const std::string second = TrimText(lines[1]);
    const long c = std::strtol(second.c_str(), &end, 10);
    // The second line must be a whole number other than 0. Text after the digits rejects the file.
    if (second.empty() || *end != '\0' || c == 0) continue;  // names no group
    // The size of the number chooses the group and its sign sets the flag: 1 goes to index 0, and
    // -5 goes to index 2 with the flag false.
    const std::size_t g = static_cast<std::size_t>(std::min<long>(std::labs(c), 3)) - 1;
    std::string name = file;
    if (const auto dot = AsciiUpperText(name).find(".TOC"); dot != std::string::npos) name.resize(dot);
    groups[g].push_back({name, folder, c > 0});
  }
}

}  // namespace

std::array<std::vector<CatalogueItem>, 3> ScanCatalogues(const std::string& userlibFolder,
                                                         const std::vector<std::string>& libraryListLines) {
  std::array<std::vector<CatalogueItem>, 3> groups;
  // Handed to the tree walk, which notes here the folders it has been to.
  std::set<std::filesystem::path> visited;
  WalkLibraryTree(userlibFolder, visited,
                  [&](const std::string& folder) { ScanCatalogFolder(folder, libraryListLines, groups); });
  for (auto& g : groups)
    std::stable_sort(g.begin(), g.end(), [](const CatalogueItem& a, const CatalogueItem& b) {
      return AsciiUpperText(a.Name) < AsciiUpperText(b.Name);
    });
  return groups;
}

namespace {

// NotSetValue and anything above it marks a cell without a value, which is shown empty.
std::string ValueText(Extended v) { return v >= NotSetValue ? std::string() : FormatNumber(DecForm{}, v); }

}  // namespace

Boolean ReadValueTable(const std::string& tocNativePath, ValueTableView& view) {
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadNativeTextLines(tocNativePath, MaxCatalogueBytes, lines, code)) return false;
  view = ValueTableView();
  const auto line = [&](std::size_t i) { return i < lines.size() ? TrimText(lines[i]) : std::string(); };
  view.Caption = Cut255(line(0));
  const std::string lookupName = line(6);
  // Column numbers for name, value and second value. A missing or unreadable line gives 0, which
  // matches no column, and that part of the view stays empty.
  const Integer c1 = std::atoi(line(7).c_str()), c2 = std::atoi(line(8).c_str()), c3 = std::atoi(line(9).c_str());
  if (lookupName.empty()) return true;
  // Beside the catalogue first, then along the library folders.
  std::string native;
  const std::string folder = tocNativePath.substr(0, tocNativePath.find_last_of('/') + 1);
  if (!FindFile(JoinFileName(folder, lookupName), native, {}, FileKind::File) &&
      !FileExistsWithSearch(lookupName, &native))
    return true;
  if (AsciiUpperText(ExtractFileExt(native)) != ".LKT") return true;
  view.Folder = native.substr(0, native.find_last_of('/') + 1);
  std::string help;
  if (FileExistsWithSearch(ChangeFileExt(native, ".CHM"), &help)) view.HelpFile = help;
  // Only the file name is tested, so a folder with this word in its path does not change the kind
  // of table.
  const std::string tocName = AsciiUpperText(tocNativePath.substr(folder.size()));
  if (tocName.find("EMISSIVITY") != std::string::npos) {
    // Every table of the lookup file's folder: its temperature range and source.
    view.Header = {"Substance", "    Range [" + PropertyUnitsText(pkTemperature) + "]", "  Ref/Page"};
    const std::string tables = native.substr(0, native.find_last_of('/') + 1);
    for (const std::string& file : ListFolder(tables, "*.LKT")) {
      const funcinfo::TableFile t(tables + file);
      std::array<std::string, 3> row;
      row[0] = file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
      // The range is the first and last value of the first column, not its smallest and largest,
      // so it relies on the column being in order.
      if (const ColumnDataRec* temperature = t.First(); temperature && !temperature->theData.empty()) {
        std::string range = "  " + funcinfo::TemperatureText(temperature->theData.front()) + " to " +
                            funcinfo::TemperatureText(temperature->theData.back());
        std::erase(range, ThousandsSeparator);
        row[1] = range;
      }
      const std::string description = t.Description();
      // The reference is the text before the first colon: "AB/12: steel" gives "AB/12" after two
      // blanks. One longer than 8 characters is left blank, and without a colon the cell stays
      // empty.
      if (const auto colon = description.find(':'); colon != std::string::npos)
        row[2] = colon > 8 ? "  " : "  " + description.substr(0, colon);
      view.Rows.push_back(std::move(row));
    }
    return true;
  }
  const funcinfo::TableFile table(native);
  const ColumnDataRec* names = table.Column(c1);
  const ColumnDataRec* first = table.Column(c2);
  const ColumnDataRec* second = table.Column(c3);
  if (!table.First()) return true;
  const bool english = ActiveUnitInfo.Units == UnitType::Eng;
  if (names) view.Header[0] = funcinfo::ColumnNameOf(*names);
  if (second) view.Header[2] = funcinfo::ColumnNameOf(*second);
  if (first) view.Header[1] = std::string(first->theColumnUnits.view());
  // Conversion depends on both the English unit setting and this exact units text, so other
  // columns keep their numbers. Header and values must change together: 2 m^2-K/W is shown as
  // 11.356 ft^2-F-hr/Btu.
  const bool rValues = english && view.Header[1] == "[m^2-K/W]";
  if (rValues) view.Header[1] = "[ft^2-F-hr/Btu]";
  // A missing column or one shorter than the table reads as not set, so the row is still built
  // with an empty cell.
  const auto at = [](const ColumnDataRec* c, std::size_t r) {
    return c && r < c->theData.size() ? c->theData[r] : NotSetValue;
  };
  // Every row of the lookup file, the last one too.
  for (std::size_t r = 0; r < static_cast<std::size_t>(std::max<Integer>(table.Rows(), 0)); ++r) {
    std::array<std::string, 3> row;
    const Extended pooled = at(names, r);
    // Text cells hold a number in the string pool, stored as a floating value and therefore
    // rounded. Values of 1 or less, or not set, leave the name empty.
    if (pooled < NotSetValue && pooled > 1) row[0] = PooledString(static_cast<Integer>(std::lround(pooled)));
    Extended v = at(first, r);
    if (rValues && v < NotSetValue) v *= 5.678;
    row[1] = ValueText(v);
    row[2] = ValueText(at(second, r));
    view.Rows.push_back(std::move(row));
  }
  return true;
}

std::string ValueTableHelpFile(const ValueTableView& view) {
  const std::string name = view.Caption + ".chm";
  std::string native;
  // Help named after the caption, beside the lookup file, comes first, then the file found by
  // ReadValueTable. Failing both, the bare name is returned, so the result is not a sure sign that
  // the file exists.
  if (!view.Folder.empty() && FindFile(view.Folder + name, native, {}, FileKind::File)) return native;
  return view.HelpFile.empty() ? name : view.HelpFile;
}

std::string ValueTableExample(const std::string& caption, const std::string& rowName) {
  std::string name = rowName;
  name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
  // Blank rows and rows starting with "<" stand for no substance and give no example.
  if (name.empty() || name[0] == '<' || caption.empty()) return {};
  const bool emissivity = AsciiUpperText(caption).find("EMISSIVITY") != std::string::npos;
  // The caption serves as function name and its first letter as result: "Emissivity" with the row
  // "Brick" gives E=Emissivity('Brick',T). Other tables take no temperature.
  return std::string(1, caption[0]) + "=" + caption + "('" + name + "'" + (emissivity ? ",T)" : ")");
}
