/*
 * Reads a textbook file as lines and takes from them the book's menu, the problems of one chapter
 * and the paths those problems name. ParseTextbookMenu numbers the items, and that Tag goes to
 * ParseTextbookChapter, which counts the ">" lines again to find the same item. The path functions
 * join names to the textbook's folder or the working folder as text, without checking that a file
 * exists.
 */
#include "shell/Textbook.h"

#include <cstdint>
#include <string_view>

#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr std::size_t MenuTitleMax = 255;
constexpr std::size_t ProblemFieldMax = 255;

bool StartsItem(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == '>'; }

bool IsAbsoluteName(const std::string& name) {
  return (!name.empty() && IsPathSeparator(name[0])) || (name.size() > 1 && name[1] == ':');
}

// The folder of a file with its separator.
std::string FolderOf(const std::string& file) {
  std::string folder = ExtractFilePath(file);
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += '\\';
  return folder;
}

std::string Field(const std::string& text) {
  std::string f = TrimText(text);
  if (f.size() > ProblemFieldMax) f.resize(ProblemFieldMax);
  return f;
}

}  // namespace

TextbookMenu ParseTextbookMenu(const std::vector<std::string>& lines) {
  TextbookMenu menu;
  if (!lines.empty()) {
    menu.Title = lines[0];
    if (menu.Title.size() > MenuTitleMax) menu.Title.resize(MenuTitleMax);
  }
  Integer format = 0;
  // A missing or non-numeric second line gives format 0; the menu then keeps its title but gets no
  // items.
  if (lines.size() < 2 || !TryShortStrToInt(TrimText(lines[1]), format)) format = 0;
  menu.Format = format;
  if (format != 1) return menu;
  Integer tag = 0;
  for (std::size_t i = 6; i < lines.size(); ++i) {
    const std::string t = TrimText(lines[i]);
    if (!StartsItem(t)) continue;
    TextbookMenuItem item;
    // Both levels share one count: ">Heat", ">>Fins", ">Flow" get tags 1, 2 and 3 with levels 1, 2
    // and 1.
    item.Tag = ++tag;
    const bool sub = t.size() > 1 && t[1] == '>';
    item.Level = sub ? 2 : 1;
    item.Caption = t.substr(sub ? 2 : 1);
    menu.Items.push_back(item);
  }
  return menu;
}

TextbookChapter ParseTextbookChapter(const std::vector<std::string>& lines, Integer chapterNo) {
  TextbookChapter chapter;
  for (int k = 0; k < 3; ++k)
    if (lines.size() > std::size_t(k + 2)) chapter.Header[k] = lines[std::size_t(k + 2)];
  std::size_t i = 5;
  Integer count = 0;
  // Up to the wanted item; header blocks met on the way replace the headers.
  while (i < lines.size() && count < chapterNo) {
    const std::string t = TrimText(lines[i]);
    if (StartsItem(t)) {
      ++count;
    } else if (lines[i].find("@@@@@") != std::string::npos) {
      // With the marker at index 5, the headers come from 6, 7 and 8, index 9 is passed over and
      // the scan goes on at 10. A block cut off by the end of the file replaces just the headers
      // it has.
      for (int k = 0; k < 3 && i + 1 < lines.size(); ++k) chapter.Header[k] = lines[++i];
      if (i + 1 < lines.size()) ++i;  // the line after the headers is not used
    }
    ++i;
  }
  if (count < chapterNo) return chapter;
  for (; i < lines.size(); ++i) {
    const std::string t = TrimText(lines[i]);
    if (StartsItem(t)) break;
    if (t.empty() || t[0] == ';') continue;
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Text becomes a field when a "|" closes it: "Fin|fin.doc|" gives two, while "Fin|fin.doc"
    // gives one and sets BadLine. Problems read before such a line are kept.
    for (std::size_t bar = t.find('|'); bar != std::string::npos; bar = t.find('|', from)) {
      fields.push_back(Field(t.substr(from, bar - from)));
      from = bar + 1;
    }
    if (fields.size() < 2) {
      chapter.BadLine = true;
      break;
    }
    TextbookProblem p;
    p.Title = fields[0];
    p.FileName = fields[1];
    if (fields.size() > 2) p.HlpName = fields[2];
    if (fields.size() > 3) p.FigName = fields[3];
    chapter.Problems.push_back(p);
  }
  return chapter;
}

std::string TextbookDocumentPath(const std::string& name, const std::string& textbookFile,
                                 const std::string& workingFolder) {
  std::string path = name;
  // The separator after the dots is kept, so workingFolder is expected without a trailing one:
  // "..\a\b" below "C:\Work" becomes "C:\Work\a\b".
  if (path.size() >= 3 && path.compare(0, 2, "..") == 0 && IsPathSeparator(path[2]))
    path = workingFolder + path.substr(2);
  if (!IsAbsoluteName(path)) path = FolderOf(textbookFile) + path;
  return path;
}

std::string TextbookHelpPath(const std::string& name, const std::string& textbookFile) {
  if (name.empty()) return {};
  if (IsAbsoluteName(name)) return name;
  return FolderOf(textbookFile) + name;
}

std::string TextbookIndexHelpPath(const std::string& name, const std::string& textbookFile,
                                  const std::string& workingFolder) {
  if (name.empty()) return {};
  if (name.size() >= 3 && name.compare(0, 2, "..") == 0 && IsPathSeparator(name[2]))
    return workingFolder + name.substr(2);
  // A relative name with a folder in it, such as "help\a", is returned unchanged, unlike in
  // TextbookHelpPath.
  if (name.find('\\') == std::string::npos && name.find('/') == std::string::npos) return FolderOf(textbookFile) + name;
  return name;
}

bool ReadTextbookLines(const std::string& fileName, std::vector<std::string>& lines, Integer& code) {
  std::string native;
  if (!FindFile(fileName, native, {}, FileKind::File)) {
    code = IoFileNotFound;
    return false;
  }
  std::vector<std::uint8_t> data;
  // The caller's lines are assigned after a successful read, so a failure leaves them as they
  // were.
  if (!ReadRegularFile(native, data, code, TextbookFileLimit)) return false;
  // Books written on any system: CR LF, LF or CR ends a line.
  lines = SplitTextLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  return true;
}
