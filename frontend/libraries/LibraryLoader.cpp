// Loading of library files: compiled routines (.DLF, .DLP, .FDL, .DLL) into
// the external routine lists, and the function-table sort shared with the
// equation libraries.
#include <algorithm>
#include <memory>
#include <set>

#include "core/CompiledCodeTrust.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "frontend/libraries/LibraryFiles.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileNames.h"

namespace {

// Each byte becomes one wide character without any decoding. BuildLibraryHelpFiles narrows them
// the same way, which gives back the original bytes.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The first existing file among the folder's name with each extension.
std::string FirstHelpFile(const std::string& nativeFolder, const std::string& baseName,
                          std::initializer_list<const char*> extensions) {
  // The order of the extensions is the order of preference, and callers pass different orders; an
  // empty result means no help file.
  for (const char* ext : extensions) {
    std::string found;
    if (FindFileIn(nativeFolder, baseName + ext, found, FileKind::File)) return found;
  }
  return std::string();
}

void ShowLoadMessage(Integer id, std::initializer_list<std::string_view> args) {
  ShowAlert(MessageTextWith(id, args), 0, true);
}

// The extension is cut with its dot and any folder stays in front, so callers with a full path
// take ExtractFileName of the result.
std::string StemOf(const std::string& fileName) {
  const std::string ext = ExtractFileExt(fileName);
  return fileName.substr(0, fileName.size() - ext.size());
}

// The name must come in upper case: only the listed names are converted before the comparison.
bool ProcedureLoaded(const std::string& ucName) {
  for (ExternalProcedureRec* r = ExternalProcedureList; r != nullptr; r = r->Next)
    if (AsciiUpperText(r->Name.view()) == ucName) return true;
  return false;
}

template <class Rec>
void Append(Rec*& list, Rec* rec) {
  // A pointer to the link, rather than to the record, lets an empty list and the end of a filled
  // one take the same path. Adding at the end keeps the load order, on which a CALL compiled to a
  // list position depends. The list owns the record from here on.
  Rec** tail = &list;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = rec;
}

// The head both kinds of record share: the folder current at loading (kept
// among the library folders) and, for a library's routine, its listed name
// and the library's handle. Gives that folder.
template <class Rec>
std::string StartRecord(Rec& rec, Boolean ownsLibrary, void* dllHandle, const std::string& routineName) {
  const std::string current = CurrentFolderNative();
  AddLibraryFolder(current);
  rec.LoadFolder = current;
  rec.OwnsLibrary = ownsLibrary;
  if (dllHandle != nullptr) {
    // The cut name is also the one looked up among the library's exports. For a file of its own
    // the caller fills in name and handle after opening it.
    rec.Name = routineName.substr(0, 30);
    rec.LibHandle = dllHandle;
  }
  return current;
}

}  // namespace

// The first load of a name wins: a later one returns without a message. The record stays in a
// unique_ptr until the routine is found, so a failed load adds nothing to the list.
void LoadExternalFunction(const std::string& folder, const std::string& fileName, const std::string& dllPath,
                          Boolean ownsLibrary, void* dllHandle, std::string routineName) {
  if (routineName.empty()) routineName = fileName;
  // A file is compared without its extension, so pump.dlf is looked for as PUMP; a name listed by
  // a library is compared whole.
  const std::string ucRoutine = AsciiUpperText(dllHandle != nullptr ? routineName : StemOf(routineName));
  for (ExternalFunctionRec* r = ExternalFunctionList; r != nullptr; r = r->Next)
    if (AsciiUpperText(r->Name.view()) == ucRoutine) return;

  // The number is taken before anything can fail and is not given back: if load 2 fails, the next
  // routine gets 3.
  ++ExternalFunctionCount;
  auto rec = std::make_unique<ExternalFunctionRec>();
  const std::string current = StartRecord(*rec, ownsLibrary, dllHandle, routineName);
  std::string help;
  if (dllHandle != nullptr) {
    const std::string stem = StemOf(dllPath);
    help = FirstHelpFile(ExtractFileDir(dllPath), ExtractFileName(stem), {".CHM", ".HLP", ".PDF", ".HTM"});
  } else {
    std::string reason;
    rec->LibHandle = OpenSharedObject(JoinFileName(current, fileName), reason);
    if (rec->LibHandle == nullptr) {
      ShowLoadMessage(368, {reason, fileName});
      return;
    }
    // The name in equations and the export looked up are both this upper-case text: pump.dlf must
    // export PUMP.
    std::string name = AsciiUpperText(fileName).substr(0, 30);
    const std::size_t dot = name.find(".DLF");
    if (dot != std::string::npos) name.resize(dot);
    rec->Name = name;
    help = FirstHelpFile(current, StemOf(fileName), {".CHM", ".HTM", ".PDF", ".HLP"});
  }
  const std::string entryName(rec->Name.view());
  rec->Entry = FindSharedFunction(rec->LibHandle, entryName.c_str());
  if (rec->Entry == nullptr) {
    ShowLoadMessage(407, {entryName});
    // Only a handle opened by this call is closed here. A library's handle is shared with its
    // other routines and is left to LoadRoutineLibrary and the owning record.
    if (dllHandle == nullptr) CloseSharedObject(rec->LibHandle);
    return;
  }
  rec->FilePath = JoinFileName(folder.empty() ? current : folder, fileName);
  rec->HelpFile = Wide(help.substr(0, 100));
  rec->RoutineNo = ExternalFunctionCount;
  Append(ExternalFunctionList, rec.release());
}

// Works like LoadExternalFunction but with its own list and counter, and it must also settle the
// calling style before the entry is stored, since each style keeps its entry in a different field.
void LoadExternalProcedure(const std::string& folder, const std::string& fileName, const std::string& dllPath,
                           Boolean ownsLibrary, Boolean listStyle, void* dllHandle, std::string routineName) {
  if (routineName.empty()) routineName = fileName;
  std::string ucRoutine = AsciiUpperText(routineName);
  // Everything from the first dot on is dropped for a file; a name without a dot stays whole,
  // because substr accepts npos as the length.
  if (dllHandle == nullptr) ucRoutine = ucRoutine.substr(0, ucRoutine.find('.'));
  if (ProcedureLoaded(ucRoutine)) return;

  ++ExternalProcedureCount;
  auto rec = std::make_unique<ExternalProcedureRec>();
  const std::string current = StartRecord(*rec, ownsLibrary, dllHandle, routineName);
  std::string help;
  if (dllHandle != nullptr) {
    rec->IsFortran = !listStyle;
    help = FirstHelpFile(ExtractFileDir(dllPath), ExtractFileName(StemOf(dllPath)), {".CHM", ".HTM", ".HLP"});
  } else {
    // The name is cut to 30 characters before the extension is looked for: a
    // longer name would lose it and must say so instead of vanishing.
    std::string name = AsciiUpperText(fileName).substr(0, 30);
    std::size_t dot = name.find(".DLP");
    if (dot != std::string::npos) {
      rec->IsFortran = false;
    } else if ((dot = name.find(".FDL")) != std::string::npos) {
      rec->IsFortran = true;
    } else {
      ShowLoadMessage(408, {name});
      return;
    }
    // The position found by whichever of the two searches succeeded: PUMP.FDL has its dot at 4 and
    // becomes PUMP.
    name.resize(dot);
    rec->Name = name;
    std::string reason;
    rec->LibHandle = OpenSharedObject(JoinFileName(current, fileName), reason);
    if (rec->LibHandle == nullptr) {
      ShowLoadMessage(368, {reason, fileName});
      return;
    }
    help = FirstHelpFile(current, StemOf(fileName), {".CHM", ".HTM", ".HLP"});
  }
  const std::string entryName(rec->Name.view());
  void* entry = FindSharedFunction(rec->LibHandle, entryName.c_str());
  if (rec->IsFortran) {
    rec->ArrayEntry = entry;
  } else if ((rec->ListEntry = entry) == nullptr) {
    ShowLoadMessage(408, {entryName});
    if (dllHandle == nullptr) CloseSharedObject(rec->LibHandle);
    return;
  }
  rec->FilePath = JoinFileName(folder.empty() ? current : folder, fileName);
  rec->HelpFile = Wide(help.substr(0, 100));
  rec->RoutineNo = ExternalProcedureCount;
  rec->LastStringNo = -1;
  Append(ExternalProcedureList, rec.release());
}

// No shared object is opened and no entry is looked up; the record only makes the name known.
// Registering a name that is already listed does nothing, so repeated calls are harmless.
void RegisterInternalProcedure(const std::string& name, Boolean arrayStyle, const std::string& folder) {
  if (ProcedureLoaded(AsciiUpperText(name))) return;
  ++ExternalProcedureCount;
  auto* rec = new ExternalProcedureRec;
  rec->Name = name;
  rec->IsFortran = arrayStyle;
  rec->LoadFolder = folder;
  rec->FilePath = folder.empty() ? name : JoinFileName(folder, name);
  rec->RoutineNo = ExternalProcedureCount;
  Append(ExternalProcedureList, rec);
}

// Opens the library once and asks up to three exports for comma-separated routine names, then
// loads each name through the same handle. A library may lack any of the exports.
void LoadRoutineLibrary(const std::string& folder, const std::string& fileName) {
  const std::string current = CurrentFolderNative();
  const std::string path = JoinFileName(current, fileName);
  std::string reason;
  void* handle = OpenSharedObject(path, reason);
  if (handle == nullptr) {
    // Said, not skipped in silence.
    ShowLoadMessage(368, {reason, fileName});
    return;
  }
  AddLibraryFolder(current);
  Boolean first = true;
  for (const char* exportName : {"DLFNames", "DLPNames", "FDLNames"}) {
    void* lister = FindSharedFunction(handle, exportName);
    if (lister == nullptr) continue;
    // Room for 5000 characters and a terminator. The last byte is set to zero again after the
    // call, so that splitting the text stops inside the buffer even when the routine filled it.
    std::vector<char> buffer(5001, '\0');
    auto list = reinterpret_cast<void (*)(char*)>(lister);
    // A call that does not return normally costs only this one list; the remaining exports are
    // still asked.
    if (CallGuardedFn([&] { list(buffer.data()); }) != GuardedCallOutcome::Returned) continue;
    buffer.back() = '\0';
    for (const std::string& name : SplitAtSeparator(buffer.data(), ',')) {
      if (name.empty()) continue;
      // The letters of the export name choose the kind. Only DLFNames has F in third place, so it
      // lists functions; of the other two, DLPNames starts with D and gives list style, FDLNames
      // gives array style.
      if (exportName[2] == 'F')
        LoadExternalFunction(folder, fileName, path, first, handle, name);
      else
        LoadExternalProcedure(folder, fileName, path, first, exportName[0] == 'D', handle, name);
      // Only the first name is passed as owner of the handle. A second owner would make
      // DiscardExternalRoutines close the same handle twice.
      first = false;
    }
  }
  // Still true when no export gave a name: no record was offered the handle, so it is closed here.
  if (first) CloseSharedObject(handle);
  else {
    bool listed = false;
    for (const std::string& p : LibraryDLLsLoaded) listed = listed || p == path;
    if (!listed) LibraryDLLsLoaded.push_back(path);
  }
}

// Finds the file, makes its folder current, checks compiled kinds and then hands over by
// extension. LibraryLoading stays set on every way out, the early returns included.
void LoadLibraryFile(const std::string& path, Boolean dontAsk) {
  LibraryLoading = true;
  std::string native;
  if (!FindFile(path, native, {}, FileKind::File)) {
    ShowLoadMessage(368, {"(file not found)", ExtractFileName(path)});
    return;
  }
  AddLibraryFolder(CurrentFolderNative());
  const std::string folder = ExtractFileDir(native);
  const std::string fileName = ExtractFileName(native);
  AddLibraryFolder(folder);
  // This must come before the loaders: they build the path they open from the current folder, not
  // from an argument.
  if (!folder.empty()) SetCurrentFolderNative(folder);
  const std::string ext = AsciiUpperText(ExtractFileExt(fileName));
  // JANAF is the program's own procedure: its file holds data, not code.
  const bool janaf = AsciiUpperText(fileName) == "JANAF.DLP";
  if ((ext == ".DLL" || ext == ".DLP" || ext == ".FDL" || ext == ".DLF") && !janaf) {
    // Loading runs the library's code: nothing of a folder not trusted is opened.
    std::string refusal;
    if (!MayLoadCompiledCode(native, refusal)) {
      // Nobody was asked: an error, so that a served or quiet run says why.
      if (!refusal.empty()) {
        ErrorText = refusal;
        SetError(ExplainedError);
      }
      // Nothing has been opened at this point. With an empty refusal no error is set here either,
      // and the load just ends.
      return;
    }
  }
  if (ext == ".DLL") {
    LoadRoutineLibrary(folder, fileName);
  } else if (ext == ".DLP" || ext == ".FDL") {
    if (janaf)
      RegisterInternalProcedure("JANAF", false, folder);
    else
      LoadExternalProcedure(folder, fileName, std::string(), true, false, nullptr, std::string());
  } else if (ext == ".DLF") {
    LoadExternalFunction(folder, fileName, std::string(), true, nullptr, std::string());
  } else {
    // Any extension not handled above ends here, not only .LIB.
    LoadEquationLibrary(native, dontAsk);
  }
}

// Both ends are included, so 1 and 3 sort slots 1, 2 and 3; std::sort needs the position after the
// last, hence the added 1. A range outside the table or with fewer than two entries is left alone.
void SortFunctionTable(Integer first, Integer last) {
  if (first < 1 || last > MaxFunctions || first >= last) return;
  std::sort(FunctionTable + first, FunctionTable + last + 1,
            [](const FunctionRec* a, const FunctionRec* b) {
              // Two empty slots must compare as equal, giving false both ways, or the ordering
              // std::sort requires would be broken.
              if (!a || !b) return a != nullptr && b == nullptr;  // empty slots last
              return a->UCName.view() < b->UCName.view();
            });
}

std::vector<std::string> LibraryDLLsLoaded;

std::vector<std::string> LibraryHelpFiles;

// The set does both the sorting and the removal of duplicates.
void BuildLibraryHelpFiles() {
  std::set<std::string> files;
  auto add = [&files](const std::string& help) {
    // The length test drops empty names and the "$" that LoadEquationLibrary stores for a library
    // without help.
    if (help.size() > 3) files.insert(help);
  };
  for (Integer k = 1; k <= NFunctions; ++k)
    if (FunctionTable[k] != nullptr && FunctionTable[k]->isExternal) add(FunctionTable[k]->HelpFile);
  for (ExternalFunctionRec* r = ExternalFunctionList; r != nullptr; r = r->Next)
    add(std::string(r->HelpFile.begin(), r->HelpFile.end()));
  for (ExternalProcedureRec* r = ExternalProcedureList; r != nullptr; r = r->Next)
    if (AsciiUpperText(r->Name.view()) != "CURVEFIT1D") add(std::string(r->HelpFile.begin(), r->HelpFile.end()));
  LibraryHelpFiles.assign(files.begin(), files.end());
}

// The extension is searched for in an upper-case copy but erased from the original at the same
// position, so Pumps.chm gives Pumps with its case kept.
std::string LibraryHelpCaption(const std::string& helpFile) {
  std::string name = ExtractFileName(helpFile);
  const std::string upper = AsciiUpperText(name);
  for (const char* ext : {".CHM", ".HTM", ".HLP", ".PDF"}) {
    const std::size_t at = upper.find(ext);
    if (at != std::string::npos) return name.erase(at, 4);
  }
  return name;
}
