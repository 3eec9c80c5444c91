/*
 * Walks the system, user and extra library folders, in that order, and loads what it finds there.
 * ReadExternals drives the scan; each folder visited goes through ScanTextBooks and then ScanKind
 * once per file pattern. One ScanState travels along, holding the folders already visited and the
 * lines that switch files on or off. Files met on the way mark their lines, and only marked lines
 * are written back, so those of vanished files drop out. The incompressible-fluid tables are read
 * separately, after the libraries.
 */
#include "frontend/libraries/LibraryScan.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/CompiledCodeTrust.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "documents/DefaultsFile.h"
#include "frontend/libraries/LibraryFiles.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "properties/framework/PropertyFactory.h"

Boolean LibraryListInUse = false;
std::vector<std::string> TextBookFiles;
std::string TextBookFileName;
std::vector<std::string> IncompressibleCategories{"All Data"};

// A folder is visited before its subfolders. The caller keeps the visited set across several
// walks, so a folder reachable from two roots is handled once. A folder that cannot be resolved is
// skipped without an error.
void WalkLibraryTree(const std::string& folder, std::set<std::filesystem::path>& visited,
                     const std::function<void(const std::string&)>& visit) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(folder, ec);
  // A linked folder can lead back up the tree: every real folder once.
  if (ec || !visited.insert(real).second) return;
  if (!std::filesystem::is_directory(real, ec)) return;
  // The library folders and the visitor take the system's names.
  const std::string name = NameFromNative(folder);
  AddLibraryFolder(name);
  visit(name);
  std::vector<std::string> subfolders;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] != '.' && entry.is_directory(ec)) subfolders.push_back(entry.path().string());
  }
  // The file system gives entries in no fixed order. Sorting keeps the load order the same from
  // run to run, which matters because the first routine of a name wins.
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& sub : subfolders) WalkLibraryTree(sub, visited, visit);
}

namespace {

constexpr const char* ListFileName = "USERLIB\\LibraryManager.txt";
// 4 << 20 is 4,194,304 bytes, the size limit given to the reading of the list.
constexpr std::size_t MaxListBytes = 4 << 20;

struct ListLine {
  std::string text;
  Boolean seen = false;
};

struct ScanState {
  std::vector<ListLine> list;
  Boolean useList = false;
  Boolean systemFolderScanned = false;
  std::set<std::filesystem::path> visited;
};

// The pointer goes into the vector and is invalid once a line is added, so it must be used at
// once.
ListLine* FindLine(ScanState& s, const std::string& text) {
  for (ListLine& l : s.list)
    if (SameTextNoCase(l.text, text)) return &l;
  return nullptr;
}

// With a list: marks the file's line, and says whether the file is to load
// (a new file gains its " Y" line).
bool ShouldLoad(ScanState& s, const std::string& path) {
  // Without a list every file loads. With one, a line such as C:\LIB\PUMP.LIB N keeps that file
  // out, and N wins if a Y line exists too. Both answers mark the line, so a switched-off file
  // stays in the list.
  if (!s.useList) return true;
  if (ListLine* off = FindLine(s, path + " N")) {
    off->seen = true;
    return false;
  }
  if (ListLine* on = FindLine(s, path + " Y"))
    on->seen = true;
  else
    s.list.push_back({AsciiUpperText(path) + " Y", true});
  return true;
}

void ScanKind(ScanState& s, const std::string& folder, const char* pattern) {
  const bool lib = std::string_view(pattern) == "*.LIB";
  // Once the system folder is done, equation libraries in any folder with this name in its path
  // are passed over in the later walks.
  if (lib && s.systemFolderScanned && AsciiUpperText(folder).find("ZOV_SYSTEM") != std::string::npos) return;
  for (const std::string& name : ListFolder(folder, pattern)) {
    if (name.empty() || name[0] == '.') continue;
    const std::string path = JoinFileName(folder, name);
    if (!ShouldLoad(s, path)) continue;
    LoadLibraryFile(path, false);
    // A library's compile error is shown here: there is no model line to point at.
    if (ErrorNo > 0 && ErrorNo != 58) ShowAlert(GetMessageText(ErrorNo), 0, true);
    // Cleared even when not shown, as with 58, so that one file's error is not taken for the next
    // one's.
    if (ErrorNo != 0) ClearErrorState();
    // A library's text went through the editor.
    if (lib && EquationEditor() != nullptr) EquationEditor()->SetText(std::string());
  }
  // *.LIB is the last pattern of a folder, so this closes the folder's whole scan: the flag that
  // LoadLibraryFile set for any kind is cleared here.
  if (lib) {
    SortFunctionTable(1, NFunctions);
    DocumentUnchanged = true;
    LibraryLoading = false;
  }
}

// Only the first file listed in a folder counts. TextBookFileName is overwritten each time, so the
// last folder with an accepted file decides it.
void ScanTextBooks(ScanState& s, const std::string& folder) {
  if (RunningDistributable) return;
  const std::vector<std::string> found = ListFolder(folder, "*.TXB");
  if (found.empty()) return;
  const std::string path = JoinFileName(folder, found.front());
  if (!s.useList) {
    TextBookFiles.push_back(path);
    TextBookFileName = path;
  } else if (ShouldLoad(s, path)) {
    TextBookFileName = path;
  }
}

void ScanLibraryFolder(ScanState& s, const std::string& folder) {
  WalkLibraryTree(folder, s.visited, [&](const std::string& f) {
    ScanTextBooks(s, f);
    for (const char* pattern : {"*.DLL", "*.DLP", "*.DLF", "*.FDL", "*.LIB"}) ScanKind(s, f, pattern);
  });
}

// Lowers all letters, then raises the first one and the one after the first blank: HEAT TRANSFER
// OILS becomes Heat Transfer oils. Letters outside A to Z are not touched.
std::string CategoryName(const std::string& folderName) {
  std::string c = folderName;
  for (char& ch : c)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (!c.empty() && c[0] >= 'a' && c[0] <= 'z') c[0] = static_cast<char>(c[0] - 'a' + 'A');
  const std::size_t blank = c.find(' ');
  if (blank != std::string::npos && blank + 1 < c.size() && c[blank + 1] >= 'a' && c[blank + 1] <= 'z')
    c[blank + 1] = static_cast<char>(c[blank + 1] - 'a' + 'A');
  return c;
}

void ScanIncompressibleFolder(const std::string& folder) {
  bool first = true;
  for (const std::string& name : ListFolder(folder, "*.LKT")) {
    // The category is added with the first table found, so a folder without tables adds none.
    if (first) IncompressibleCategories.push_back(CategoryName(ExtractFileName(folder)));
    first = false;
    const std::string upper = AsciiUpperText(name);
    const std::size_t at = upper.find(".LKT");
    IncompressibleFluidNames.push_back(name.substr(0, at) + name.substr(at + 4));
  }
}

}  // namespace

void RegisterCurveFitProcedure() { RegisterInternalProcedure("CURVEFIT1D", true, std::string()); }

void RegisterRefpropProcedure() { RegisterInternalProcedure("ZOVREFP6", true, std::string()); }

// Both lists are rebuilt from the start, so a repeated call adds no duplicates. Subfolders are
// read one level deep only.
void LoadIncompressibleTables() {
  IncompressibleFluidNames.clear();
  IncompressibleCategories = {"All Data"};
  std::string folder;
  if (!FindFile(SystemLibFolder() + "\\INCOMPRESSIBLE", folder, {}, FileKind::Folder)) return;
  ScanIncompressibleFolder(folder);
  for (const std::string& sub : ListFolder(folder, "*", FileKind::Folder)) {
    if (sub.empty() || sub[0] == '.') continue;
    const std::string path = JoinFileName(folder, sub);
    AddLibraryFolder(path);
    ScanIncompressibleFolder(path);
  }
}

// Restarts the numbering but does not empty the routine lists. Records still in them keep their
// old numbers and make loads of the same name return early.
void ReadExternals(const std::string& extraFolder, Boolean mayStoreFiles) {
  ExternalProcedureCount = 0;
  ExternalFunctionCount = 0;
  TextBookFiles.clear();
  TextBookFileName.clear();
  RegisterRefpropProcedure();
  // Ctrl held: nothing loads, and the list keeps the lines this scan did not see.
  if (Ui().CtrlKeyDown()) {
    RegisterCurveFitProcedure();
    LoadIncompressibleTables();
    return;
  }

  ScanState s;
  s.useList = mayStoreFiles;
  LibraryListInUse = mayStoreFiles;
  if (s.useList) {
    const std::string listPath = ProgramFileForRead(ListFileName);
    std::vector<std::string> lines;
    Integer code = 0;
    UnheldCharacter unheld;
    // If the list is absent or cannot be read it stays empty, and every file found counts as new
    // and is loaded.
    if (!listPath.empty() && ReadPersonTextLines(listPath, MaxListBytes, lines, code, unheld, true))
      for (const std::string& l : lines)
        if (!l.empty()) s.list.push_back({l, false});
  }
  // LoadLibraryFile leaves each file's folder current, so the caller's is kept here and put back
  // after the walks.
  const std::string heldFolder = CurrentFolderNative();
  std::string folder;
  const LibraryFolderScan trusted;
  if (FindFile(SystemLibFolder(), folder, {}, FileKind::Folder)) {
    ScanLibraryFolder(s, folder);
    s.systemFolderScanned = true;
  }
  if (FindFile(UserLibFolder(), folder, {}, FileKind::Folder)) ScanLibraryFolder(s, folder);
  if (!extraFolder.empty() && FindFile(extraFolder, folder, {}, FileKind::Folder)) ScanLibraryFolder(s, folder);
  SetCurrentFolderNative(heldFolder);
  LibraryLoading = false;
  // Registered after the walks, so a library procedure of this name loaded earlier takes
  // precedence; ZOVREFP6 is registered before them and keeps its name.
  RegisterCurveFitProcedure();
  LoadIncompressibleTables();

  if (!s.useList) return;
  std::string text;
  for (const ListLine& l : s.list)
    if (l.seen) text += l.text + "\r\n";
  const std::string target = ProgramFileForWrite(ListFileName);
  // No place to write it (a folder in its way, say) counts as a failed write.
  if (target.empty()) {
    ShowAlert(MessageTextWith(616, {ProgramFolder + "\\" + ListFileName}), 0, true);
  } else if (WriteNativeFileReplacing(target, TextFileBytes(text)) != 0 &&
             std::filesystem::is_directory(std::filesystem::path(target).parent_path())) {
    ShowAlert(MessageTextWith(616, {NameFromNative(target)}), 0, true);
  }
}
