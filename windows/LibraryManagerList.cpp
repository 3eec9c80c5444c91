#include "windows/LibraryManagerList.h"

#include <algorithm>

#include "core/Folders.h"
#include "core/Messages.h"
#include "core/TextUtils.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr const char* ListFileName = "USERLIB\\LibraryManager.txt";
constexpr std::size_t MaxListBytes = 4 << 20;

bool WorkingIsProgramFolder() { return WorkingFolder.empty() || SameTextNoCase(WorkingFolder, ProgramFolder); }

std::string ListFileDisplayName() { return (WorkingIsProgramFolder() ? ProgramFolder : WorkingFolder) + "\\" + ListFileName; }

}  // namespace

std::string LibraryListFileForRead() {
  if (WorkingIsProgramFolder()) return ProgramFileForRead(ListFileName);
  std::string native;
  if (!FindFile(JoinFileName(WorkingFolder, "USERLIB/LibraryManager.txt"), native, {}, FileKind::File)) return {};
  return native;
}

std::vector<LibraryListItem> LoadLibraryList() {
  std::vector<LibraryListItem> items;
  const std::string file = LibraryListFileForRead();
  std::vector<std::string> lines;
  Integer code = 0;
  if (file.empty() || !ReadNativeTextLines(file, MaxListBytes, lines, code)) return items;
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
  for (std::string line : lines) {
    line = TrimLeftText(line);
    if (line.size() <= 2) continue;
    if (line.size() > 255) line.resize(255);
    LibraryListItem item;
    item.Path = line.substr(0, line.size() - 2);
    item.Ticked = AsciiUpperChar(line.back()) == 'Y';
    if (AsciiUpperText(item.Path).find("ZOV_SYSTEM") != std::string::npos) item.Ticked = item.Fixed = true;
    items.push_back(std::move(item));
  }
  return items;
}

Boolean SaveLibraryList(const std::vector<LibraryListItem>& items) {
  std::string text;
  for (const LibraryListItem& item : items) text += item.Path + (item.Ticked ? " Y" : " N") + "\r\n";
  std::string target;
  if (WorkingIsProgramFolder()) {
    target = ProgramFileForWrite(ListFileName);
  } else {
    std::string folder;
    if (FindFile(JoinFileName(WorkingFolder, "USERLIB"), folder, {}, FileKind::Folder))
      target = JoinFileName(folder, "LibraryManager.txt");
  }
  if (target.empty() || WriteNativeFileReplacing(target, text) != 0) {
    ShowAlert(MessageTextWith(616, {target.empty() ? ListFileDisplayName() : NameFromNative(target)}), 0, true);
    return false;
  }
  return true;
}

void TickAllLibraries(std::vector<LibraryListItem>& items) {
  for (LibraryListItem& item : items) item.Ticked = true;
}

void ClearLibraries(std::vector<LibraryListItem>& items) {
  for (LibraryListItem& item : items)
    if (!item.Fixed) item.Ticked = false;
}

std::string LibraryHelpFile(const std::string& path) {
  for (const char* ext : {".CHM", ".HLP", ".PDF", ".HTM", ".TXT"}) {
    std::string native;
    if (FindFile(ChangeFileExt(path, ext), native, {}, FileKind::File)) return native;
  }
  return {};
}
