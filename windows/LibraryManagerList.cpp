/*
 * Keeps the list of user libraries on disk and makes the loaded libraries agree with it.
 * LoadLibraryList and SaveLibraryList move the items between the file and memory, and the tick
 * functions change only the items in memory. ApplyLibraryList reads the file again, so changed
 * ticks have an effect only after they are saved. It compares each line with the global function
 * table, block list and external-routine lists, then unloads or loads what differs. Because
 * loading works through the same globals as the user's document, the Equations text and the
 * current folder are held and put back.
 */
#include "windows/LibraryManagerList.h"

#include <algorithm>

#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "documents/DocumentReset.h"
#include "frontend/CompilePass.h"
#include "frontend/libraries/LibraryFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr const char* ListFileName = "USERLIB\\LibraryManager.txt";
constexpr std::size_t MaxListBytes = 4 << 20;

// An empty working folder counts as the program folder, so reading, writing and the name in the
// alert agree on one list file.
bool WorkingIsProgramFolder() { return WorkingFolder.empty() || SameTextNoCase(WorkingFolder, ProgramFolder); }

std::string ListFileDisplayName() { return (WorkingIsProgramFolder() ? ProgramFolder : WorkingFolder) + "\\" + ListFileName; }

// Library paths are stored with either separator and in any case.
std::string PathKey(std::string path) {
  // Makes a key for comparison only: "userlib/a.lib" and "USERLIB\A.LIB" give the same one. Paths
  // handed to the loader keep their own spelling.
  for (char& c : path)
    if (c == '/') c = '\\';
  return AsciiUpperText(path);
}

bool SamePath(std::string_view a, std::string_view b) { return PathKey(std::string(a)) == PathKey(std::string(b)); }

// Takes the library mark from every entry and block the library defined and
// marks its loaded-list line as unloaded. False when it was not loaded.
bool UnloadEquationLibrary(const std::string& path) {
  bool loaded = false;
  // The table is used from index 1, and the count is also held to MaxFunctions. Entries stay in
  // their places here; ApplyLibraryList clears the compiled model and sorts the table once all
  // items are done.
  for (Integer n = 1; n <= NFunctions && n <= MaxFunctions; ++n) {
    FunctionRec* f = FunctionTable[n];
    if (!f || !f->isExternal || !SamePath(f->LibraryFile, path)) continue;
    f->isExternal = false;
    f->LibraryFile.clear();
    loaded = true;
  }
  for (BlockRec* b : BlockList) {
    if (!b || b == MainBlock || !b->isExternal || !SamePath(b->inFileName.view(), path)) continue;
    b->isExternal = false;
    loaded = true;
  }
  if (!loaded) return false;
  for (std::string& entry : LibraryFilesLoaded) {
    const std::string name = entry.substr(0, entry.find('\x01'));
    // The path ends at the \x01 character, or fills the entry when there is none. The "~" is added
    // once, so unloading again does not lengthen the mark.
    if (SamePath(name, path) && (entry.empty() || entry.back() != '~')) entry += '~';
  }
  return true;
}

// Loads one library file while the user's Equations text stays as it is.
void LoadKeepingEquations(const std::string& path) {
  TEquationEditorText* editor = EquationEditor();
  const std::string heldText = EquationsText;
  const std::string heldEditor = editor ? editor->Text() : std::string();
  const TEquationEditorText::ViewState heldView = editor ? editor->SaveViewState() : TEquationEditorText::ViewState{};
  const Boolean heldUnchanged = DocumentUnchanged;
  LoadLibraryFile(path, true);
  // Error 58 is dropped without an alert. Every nonzero code is then cleared, so one failing
  // library does not leave its error to the next item.
  if (ErrorNo > 0 && ErrorNo != 58) ShowAlert(GetMessageText(ErrorNo), 0, true);
  if (ErrorNo != 0) ClearErrorState();
  if (editor) {
    // The text goes in first, because the view state belongs to the held text and not to what the
    // load left in the editor.
    editor->SetText(heldEditor);
    editor->RestoreViewState(heldView, false);
  }
  EquationsText = heldText;
  DocumentUnchanged = heldUnchanged;
}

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
  UnheldCharacter unheld;
  if (file.empty() || !ReadPersonTextLines(file, MaxListBytes, lines, code, unheld, true)) return items;
  // Sorted as whole lines without regard to case, before leading blanks are trimmed, so an
  // indented line sorts by its blanks.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
  for (std::string line : lines) {
    line = TrimLeftText(line);
    // The last two characters are the blank and the letter, so a line this short has no path.
    // "A.LIB y" gives the path "A.LIB", ticked; a last letter other than Y means not ticked.
    if (line.size() <= 2) continue;
    if (line.size() > 255) line.resize(255);
    LibraryListItem item;
    item.Path = line.substr(0, line.size() - 2);
    item.Ticked = AsciiUpperChar(line.back()) == 'Y';
    // A path containing this text is ticked whatever its letter says, and ClearLibraries leaves it
    // so.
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
  // A missing USERLIB folder leaves target empty and is reported like a failed write, with the
  // display name in place of the native one.
  if (target.empty() || WriteNativeFileReplacing(target, TextFileBytes(text)) != 0) {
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

Boolean ApplyLibraryList() {
  if (LibraryListFileForRead().empty()) return false;
  // Held because loading may move the current folder; it is set back after the last item.
  const std::string heldFolder = CurrentFolderNative();
  bool unloadedBlocks = false;
  for (const LibraryListItem& item : LoadLibraryList()) {
    const std::string path = AsciiUpperText(item.Path);
    const std::string ext = AsciiUpperText(ExtractFileExt(path));
    if (ext == ".LIB") {
      // The unload call stands before the "||" on purpose: the other way round, the first success
      // would keep later libraries from being unloaded. A ticked library is loaded only if neither
      // a table entry nor a block already belongs to it.
      if (!item.Ticked)
        unloadedBlocks = UnloadEquationLibrary(path) || unloadedBlocks;
      else if (std::none_of(FunctionTable + 1, FunctionTable + 1 + std::min(NFunctions, MaxFunctions),
                            [&](const FunctionRec* f) { return f && f->isExternal && SamePath(f->LibraryFile, path); }) &&
               std::none_of(BlockList.begin(), BlockList.end(), [&](const BlockRec* b) {
                 return b && b != MainBlock && b->isExternal && SamePath(b->inFileName.view(), path);
               }))
        LoadKeepingEquations(item.Path);
    } else if (ext == ".DLP" || ext == ".FDL" || ext == ".DLF") {
      // Functions (".DLF") and procedures (the other two) sit in separate lists, so the kind
      // chooses which list is searched and later discarded from.
      const Boolean procedures = ext != ".DLF";
      std::string loaded;  // the path as the loader stored it
      if (procedures) {
        for (const ExternalProcedureRec* r = ExternalProcedureList; r && loaded.empty(); r = r->Next)
          if (SamePath(r->FilePath.view(), path)) loaded = r->FilePath.view();
      } else {
        for (const ExternalFunctionRec* r = ExternalFunctionList; r && loaded.empty(); r = r->Next)
          if (SamePath(r->FilePath.view(), path)) loaded = r->FilePath.view();
      }
      // The discard gets the stored spelling, not the one in the list file, which may differ in
      // case or separators.
      if (!loaded.empty() && !item.Ticked) DiscardExternalRoutinesOf(loaded, procedures);
      if (loaded.empty() && item.Ticked) LoadKeepingEquations(item.Path);
    } else if (ext == ".TXB") {
      const bool current = SamePath(TextBookFileName, path);
      // Only the textbook that is current is cleared, so an unticked line leaves another one
      // alone. With several ticked lines the last in sorted order stays.
      if (current && !item.Ticked) TextBookFileName.clear();
      if (!current && item.Ticked) TextBookFileName = item.Path;
    }
  }
  // Entries and blocks that lost their library mark go with the compiled
  // model: routine numbers and list positions it used may have moved.
  ClearCompiledModel(1);
  if (unloadedBlocks) DisposeBlocks();
  SortFunctionTable(1, NFunctions);
  LibraryLoading = false;
  SetCurrentFolderNative(heldFolder);
  return true;
}
