/*
 * Decides what a help request shows and returns it as a HelpOutcome; no window or viewer is opened
 * here. SetupHelp is the way in: a request to view a library file goes straight to Listing, and
 * the others are sorted first by extension, then by content. Compiled help gets just a name and a
 * topic number there, and HtmlHelpPage turns such a pair into a page on disk. Text goes into
 * Lines, either whole or cut down by LibraryHelpBlock to one routine. A file that cannot be read
 * as text becomes a line in the outcome, not an error state.
 */
#include "windows/HelpTopics.h"

#include <algorithm>
#include <cstring>

#include "core/NumberFormat.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr std::size_t HelpFileLimit = 64u << 20;
constexpr std::size_t MaxFuncName = 30;
constexpr std::size_t MaxSearchLine = 255;
constexpr Integer NoMoreFilesCode = 267;
constexpr Integer WebPageProbeLines = 5;

bool ReadLines(const std::string& native, std::vector<std::string>& lines, Integer& code) {
  std::vector<Byte> data;
  if (!ReadRegularFile(native, data, code, HelpFileLimit)) return false;
  lines = SplitTextLines(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  return true;
}

std::string Upper(std::string_view s) { return AsciiUpperText(s); }

// Splits "NAME.CHM@120" (kind ".CHM"): the name before the "@" and the topic.
bool SplitTopic(std::string& fileName, const std::string& kind, Integer& topic) {
  // The search runs on an upper-case copy, whose positions also fit the original, so the name
  // keeps its spelling. For "Name.chm@120" the mark is at 4, the number starts at 9 and the name
  // is cut to 8 characters. An unreadable number gives topic 0 but still counts as a split.
  const std::string upper = Upper(fileName);
  const std::size_t at = upper.find(kind + "@");
  if (at == std::string::npos) return false;
  if (!TryShortStrToInt(fileName.substr(at + kind.size() + 1), topic)) topic = 0;
  fileName.erase(at + kind.size());
  return true;
}

// Gives at most four characters in upper case, so ".html" compares as ".HTM" and ".chm@120" as
// ".CHM".
std::string Extension(const std::string& fileName) {
  std::string ext = Upper(ExtractFileExt(fileName));
  const std::size_t at = ext.find('@');
  if (at != std::string::npos) ext.erase(at);
  return ext.substr(0, std::min<std::size_t>(4, ext.size()));
}

std::string NotAvailableLine(const HelpRequest& r, Integer code) {
  return "Help information is not available for " + r.FuncName + " in file " + r.FileName + ".  (Error " +
         std::to_string(code) + ")";
}

HelpOutcome Listing(const HelpRequest& r) {
  HelpOutcome out;
  out.Caption = "Listing of " + r.FuncName;
  std::string native;
  std::vector<Byte> data;
  Integer code = 0;
  if (!FileExistsWithSearch(r.FileName, &native) || !ReadRegularFile(native, data, code, HelpFileLimit)) {
    out.Lines.push_back("Error in reading " + r.FileName);
    return out;
  }
  std::string text(reinterpret_cast<const char*>(data.data()), data.size());
  // A file with "$SB1" at offset 1 has a 35-byte header, with the text length in the four bytes at
  // offset 31. The size test must hold before those bytes are read; other files are shown from
  // their first byte.
  if (text.size() >= 5 && static_cast<unsigned char>(text[0]) <= 30 && text.compare(1, 4, "$SB1") == 0 &&
      text.size() >= 35) {
    int32_t length = 0;
    std::memcpy(&length, text.data() + 31, 4);
    // The stored length is held to what is there: a negative one gives no text, and 80 in a file
    // of 100 bytes gives the 65 bytes after the header.
    const std::size_t n = length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), text.size() - 35);
    text = text.substr(35, n);
  }
  if (text.find("{$DS") != std::string::npos) text.erase(0, std::min<std::size_t>(6, text.size()));
  out.Lines = SplitTextLines(text);
  if (!r.CSearchFor.empty()) {
    const std::string wanted = Upper(r.CSearchFor.substr(0, std::min(r.CSearchFor.size(), MaxSearchLine)));
    for (std::size_t i = 0; i < out.Lines.size(); ++i)
      if (Upper(out.Lines[i].substr(0, std::min(out.Lines[i].size(), MaxSearchLine))).find(wanted) != std::string::npos) {
        // A match in the first line gives 1, so 0 is left to mean that nothing was found.
        out.ScrollLines = static_cast<Integer>(i) + 1;
        break;
      }
  }
  return out;
}

}  // namespace

Integer ContextTopicNumber(const std::string& helpFile, const std::string& funcName) {
  if (funcName.empty()) return 0;
  std::string native;
  if (!FileExistsWithSearch(ChangeFileExt(helpFile, ".CTX"), &native)) return 0;
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadLines(native, lines, code)) return 0;
  const std::string wanted = Upper(funcName.substr(0, std::min(funcName.size(), MaxFuncName)));
  for (const std::string& line : lines) {
    const std::string trimmed = TrimLeftText(line);
    std::size_t end = 0;
    while (end < trimmed.size() && (std::isdigit(static_cast<unsigned char>(trimmed[end])) || (end == 0 && trimmed[0] == '-'))) ++end;
    Integer number = 0;
    // The digits, with a minus sign allowed only in front, must form a number. Headings, blank
    // lines and a lone "-" are passed over.
    if (end == 0 || !TryShortStrToInt(trimmed.substr(0, end), number)) continue;
    // The name may stand anywhere after the number, so the first line that contains it decides and
    // the order of the file matters.
    if (Upper(trimmed.substr(end)).find(wanted) != std::string::npos) return number;
  }
  return 0;
}

std::vector<std::string> LibraryHelpBlock(const std::vector<std::string>& lines, const std::string& funcName,
                                          Boolean& found) {
  found = false;
  std::vector<std::string> out;
  const std::string wanted = Upper(funcName);
  std::size_t i = 0;
  std::string first;
  for (; i < lines.size(); ++i) {
    const std::string t = TrimLeftText(lines[i]);
    if (t.size() >= 2 && t.compare(0, 2, "{$") == 0 && Upper(t.substr(2)).compare(0, wanted.size(), wanted) == 0) {
      first = t.substr(2 + wanted.size());
      found = true;
      break;
    }
  }
  if (!found) return out;
  const std::size_t close = first.find('}');
  if (close != std::string::npos) {
    // The block closes on its opening line, so only the text between the name and the brace is
    // help.
    first.erase(close);
    if (!first.empty()) out.push_back(first);
    return out;
  }
  if (!first.empty()) out.push_back(first);
  for (++i; i < lines.size(); ++i) {
    std::string line = lines[i];
    const std::size_t end = line.find('}');
    if (end != std::string::npos) line.erase(end);
    // Each line leaves with a blank at its end, two after a period, so words stay apart if the
    // lines are joined. An empty line becomes one blank.
    if (!line.empty() && line.back() == ' ') out.push_back(line);
    else if (!line.empty() && line.back() == '.') out.push_back(line + "  ");
    else out.push_back(line + " ");
    // Tested after the line is stored, so text before the closing brace is kept. Without a brace
    // the block runs to the end of the file.
    if (end != std::string::npos) break;
  }
  return out;
}

std::string HtmlHelpPage(const std::string& chmFile, Integer topic) {
  const std::string folder = ChangeFileExt(chmFile, "");
  std::string index;
  if (!FileExistsWithSearch(JoinFileName(folder, "index.html"), &index)) return {};
  // Taken from the path that was found, so the folder has its spelling on disk and keeps its final
  // separator.
  const std::string nativeFolder = index.substr(0, index.size() - std::strlen("index.html"));
  if (topic <= 0) return index;
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadLines(nativeFolder + "contexts.txt", lines, code)) return index;
  for (const std::string& line : lines) {
    const std::size_t tab = line.find('\t');
    Integer number = 0;
    if (tab == std::string::npos || !TryShortStrToInt(TrimText(line.substr(0, tab)), number) || number != topic) continue;
    const std::string page = TrimText(line.substr(tab + 1));
    // Pages stay inside the help folder.
    if (page.empty() || page[0] == '/' || page.find("..") != std::string::npos) return index;
    return nativeFolder + NativeSpelling(page);
  }
  return index;
}

HelpOutcome SetupHelp(const HelpRequest& request) {
  if (request.doViewLibFile) return Listing(request);
  // A copy, because SplitTopic cuts the topic off FileName.
  HelpRequest r = request;
  HelpOutcome out;
  const std::string ext = Extension(r.FileName);
  Integer topic = 0;
  if (ext == ".CHM") {
    const bool numbered = SplitTopic(r.FileName, ".CHM", topic);
    out.What = HelpOutcome::HtmlHelp;
    out.isWindowsHLP = true;
    // A number in the name wins; the context file is asked only when there is no "@" part at all.
    if (!numbered) topic = ContextTopicNumber(r.FileName, r.FuncName);
    out.File = r.FileName;
    out.Topic = topic;
    return out;
  }
  if (ext == ".PDF") {
    out.What = HelpOutcome::OpenDocument;
    out.isWindowsHLP = true;
    if (!FileExistsWithSearch(r.FileName, &out.File)) out.File = NativeSpelling(r.FileName);
    return out;
  }
  out.Caption = r.FuncName == "NEWFEATURES" ? "ZOV New Features List" : "Help for " + r.FuncName;
  SplitTopic(r.FileName, ".HLP", topic);
  std::string native;
  std::vector<std::string> lines;
  Integer code = 0;
  const bool opened = FileExistsWithSearch(r.FileName, &native) && ReadLines(native, lines, code);
  if (!opened) {
    // Still 0 when the search found no file, since no read was tried. A read that failed keeps its
    // own code, and code 267 leaves the window without any line.
    if (code == 0) code = IoFileNotFound;
    if (code != NoMoreFilesCode) out.Lines.push_back(NotAvailableLine(r, code));
    return out;
  }
  if (!lines.empty() && lines[0].size() >= 2 && lines[0][0] == '?' && lines[0][1] == '_') {
    // A WinHelp file: no viewer on this system.
    out.Lines.push_back(NotAvailableLine(r, IoFileNotFound));
    return out;
  }
  // A web page is known by its content, whatever its extension, if one of the first five lines
  // starts with "<HTM" after its blanks.
  for (Integer k = 0; k < std::min<Integer>(WebPageProbeLines, static_cast<Integer>(lines.size())); ++k)
    if (Upper(TrimLeftText(lines[static_cast<std::size_t>(k)])).compare(0, 4, "<HTM") == 0) {
      out.What = HelpOutcome::OpenDocument;
      out.Browser = true;
      out.isWindowsHLP = true;
      out.File = native;
      if (ExtractFilePath(r.FileName).empty()) AddLibraryFolder(GetCurrentFolder());
      return out;
    }
  out.Lines.push_back(" ");
  if (!r.LibFile) {
    out.Lines.insert(out.Lines.end(), lines.begin(), lines.end());
    out.Lines.push_back(" ");
    out.Lines.push_back(" ");
    return out;
  }
  Boolean found = false;
  std::vector<std::string> block = LibraryHelpBlock(lines, r.FuncName, found);
  if (!found) out.Lines.push_back("Help has not been provided for " + r.FuncName + ".");
  out.Lines.insert(out.Lines.end(), block.begin(), block.end());
  return out;
}
