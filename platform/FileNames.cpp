/*
 * Cuts file names in code page 1252 apart as plain text and resolves them to UTF-8 paths of
 * entries on disk. Lookups pass through FindFrom, which splits the name, picks a start folder and
 * lets Walk descend one component at a time, testing candidates with Probe. Names for new files go
 * through NewFileFrom, which resolves the folder the same way but leaves the file part as given.
 * Relative names without a base start from one stored folder shared by the whole process, which
 * the two SetCurrentFolder functions replace after their checks. Results reach the caller's string
 * only on success.
 */
#include "platform/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/CodePage1252.h"

namespace {

// Looks at the first two characters only, so "C:file" counts as well as "C:\file".
bool IsDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// Position of the last separator or drive colon, npos when none.
std::size_t LastDelimiter(std::string_view name) {
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and an
  // empty name skips the loop.
  for (std::size_t i = name.size(); i-- > 0;) {
    if (IsPathSeparator(name[i]) || name[i] == ':') return i;
  }
  return std::string_view::npos;
}

// The initializer runs once, at the first call. A later chdir of the process is therefore not seen
// here. The reference lets the setters assign straight into the store.
std::string& CurrentFolderStore() {
  static std::string folder = [] {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) return std::string(buf);
    return std::string("/");
  }();
  return folder;
}

enum class Found { No, File, Folder };

// stat follows links: a link to a folder is a Folder and a dangling link is No. File means
// anything that is not a folder, devices and sockets included.
Found Probe(const std::string& native) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return Found::No;
  return S_ISDIR(st.st_mode) ? Found::Folder : Found::File;
}

bool KindFits(Found f, FileKind kind) {
  switch (kind) {
    case FileKind::Any: return f != Found::No;
    case FileKind::File: return f == Found::File;
    case FileKind::Folder: return f == Found::Folder;
  }
  return false;
}

std::string Join(const std::string& folder, const std::string& entry) {
  if (folder.empty()) return entry;
  // The root already ends in "/", so "/" and "a" give "/a" instead of "//a".
  if (folder.back() == '/') return folder + entry;
  return folder + "/" + entry;
}

// Works on the text alone: "/a/b" gives "/a", and both "/a" and "/" give "/", so ".." cannot climb
// above the root. Below a linked folder it leads back to the folder holding the link, not to the
// parent of the link's target.
std::string Parent(const std::string& native) {
  std::size_t p = native.find_last_of('/');
  if (p == std::string::npos || p == 0) return "/";
  return native.substr(0, p);
}

// Entries of a folder other than exact, whose names equal part without regard to case.
std::vector<std::string> CaseVariants(const std::string& folder, const std::string& part,
                                      const std::string& exact) {
  std::vector<std::string> found;
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return found;
  // Both sides are compared as upper-cased cp1252, so each UTF-8 entry has to be converted before
  // its case is folded.
  std::string key = Cp1252UpperCase(part);
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == ".." || entry == exact) continue;
    // Keeps the entry's own bytes, not the converted name, because the caller builds a path from
    // them that must match the disk.
    if (Cp1252UpperCase(NameFromUtf8(entry)) == key) found.push_back(entry);
  }
  closedir(dir);
  // readdir promises no order. Sorting makes the choice among several variants repeatable: "DATA"
  // is tried before "Data".
  std::sort(found.begin(), found.end());
  return found;
}

struct SplitName {
  bool absolute = false;
  std::vector<std::string> parts;  // cp1252 components
};

// "C:\Data\\x.txt" becomes absolute with the parts "Data" and "x.txt". "C:" or "\" alone becomes
// absolute with no parts, which Walk takes as the start folder itself.
SplitName Split(std::string_view name) {
  SplitName s;
  if (IsDriveLetter(name)) {
    name.remove_prefix(2);
    s.absolute = true;  // "C:" stands for the root of the only file system
  }
  if (!name.empty() && IsPathSeparator(name[0])) s.absolute = true;
  std::size_t i = 0;
  while (i < name.size()) {
    std::size_t j = i;
    while (j < name.size() && !IsPathSeparator(name[j])) ++j;
    // An empty stretch between two separators, or before a leading one, adds no part.
    if (j > i) s.parts.emplace_back(name.substr(i, j - i));
    i = j + 1;
  }
  return s;
}

// Walks the components from start; exact spellings first, then case variants
// in order, backing up when a branch leads nowhere.
bool Walk(const std::string& at, const std::vector<std::string>& parts, std::size_t index,
          FileKind kind, std::string& out) {
  // All parts are used up, so the path reached must itself be of the wanted kind. out is written
  // only here, so branches that fail leave it alone.
  if (index == parts.size()) {
    if (!KindFits(Probe(at), kind)) return false;
    out = at;
    return true;
  }
  const std::string& part = parts[index];
  // Only the last component may be of the caller's kind; those before it must be folders to be
  // descended into.
  FileKind need = index + 1 == parts.size() ? kind : FileKind::Folder;
  if (part == ".") return Walk(at, parts, index + 1, kind, out);
  if (part == "..") return Walk(Parent(at), parts, index + 1, kind, out);
  std::string exact = Cp1252ToUtf8(part);
  std::string path = Join(at, exact);
  Found f = Probe(path);
  // A fitting entry is not enough, the rest must resolve below it too. For "Data\x.txt" with a
  // "Data" that lacks the file, the loop below goes on to "DATA" and looks there.
  if (KindFits(f, need) && Walk(path, parts, index + 1, kind, out)) return true;
  for (const std::string& entry : CaseVariants(at, part, exact)) {
    std::string candidate = Join(at, entry);
    if (KindFits(Probe(candidate), need) && Walk(candidate, parts, index + 1, kind, out))
      return true;
  }
  return false;
}

// A NUL inside the name would end the path early once it is passed on as a C string.
bool ValidName(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// The folder a relative name starts from.
bool StartFolder(std::string_view baseFolder, std::string& start) {
  if (baseFolder.empty()) {
    start = CurrentFolderStore();
    return true;
  }
  // The base is looked up with an empty base of its own, so a relative base starts from the
  // current folder and the recursion ends after one step.
  return FindFile(baseFolder, start, {}, FileKind::Folder);
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool IsRootedName(std::string_view name) {
  return IsDriveLetter(name) || (!name.empty() && IsPathSeparator(name[0]));
}

std::string ExtractFileName(std::string_view name) {
  std::size_t p = LastDelimiter(name);
  return std::string(p == std::string_view::npos ? name : name.substr(p + 1));
}

std::string ExtractFilePath(std::string_view name) {
  std::size_t p = LastDelimiter(name);
  return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p + 1));
}

// "C:\a\b" gives "C:\a", "C:\a" gives "C:\" and "C:a" gives "C:".
std::string ExtractFileDir(std::string_view name) {
  std::size_t p = LastDelimiter(name);
  if (p == std::string_view::npos) return std::string();
  // Keep the separator of a root folder: "\", "/", "C:\".
  if (p > 0 && IsPathSeparator(name[p]) && !IsPathSeparator(name[p - 1]) && name[p - 1] != ':')
    return std::string(name.substr(0, p));
  return std::string(name.substr(0, p + 1));
}

std::string ExtractFileExt(std::string_view name) {
  std::size_t start = LastDelimiter(name);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t dot = name.rfind('.');
  // A dot before the file part belongs to a folder: "a.b\c" has no extension.
  if (dot == std::string_view::npos || dot < start) return std::string();
  return std::string(name.substr(dot));
}

// ext is appended as it is, so it must bring its own ".". With ".txt", "a.b\c" becomes "a.b\c.txt"
// because the folder's dot is not taken for an extension.
std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  std::size_t start = LastDelimiter(name);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t dot = name.rfind('.');
  std::string out(dot == std::string_view::npos || dot < start ? name : name.substr(0, dot));
  out += ext;
  return out;
}

bool HasFileExt(std::string_view name, std::string_view ext) {
  return SameTextNoCase(ExtractFileExt(name), ext);
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  // In cp1252 each character is one byte, so names of different length cannot be equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Cp1252UpperCase(a[i]) != Cp1252UpperCase(b[i])) return false;
  return true;
}

// Leading separators of name are dropped only when there is a folder: "a" and "\b" give "a/b",
// while an empty folder leaves "\b" rooted.
std::string JoinFileName(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !IsPathSeparator(out.back())) out += '/';
  std::size_t skip = 0;
  while (skip < name.size() && IsPathSeparator(name[skip]) && !out.empty()) ++skip;
  out += name.substr(skip);
  return out;
}

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") pattern = "*";  // also names without an extension
  // Iterative glob with one level of back-tracking to the last "*".
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Lets the star match nothing at first and remembers where to resume if that fails.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Cp1252UpperCase(pattern[p]) == Cp1252UpperCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Mismatch: the last star takes one more character and matching restarts behind it. For
      // "abcbd" against "a*bd", "b" fits at once but "c" fails against "d"; the star then grows to
      // "bc" and "bd" fits. Earlier stars need no second try, since the last one can absorb
      // whatever they could.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so what remains of the pattern must have been stars, which match nothing.
  return p == pattern.size();
}

std::string NameFromNative(std::string_view nativePath) { return NameFromUtf8(nativePath); }

std::string NativeSpelling(std::string_view name) {
  if (IsDriveLetter(name)) name.remove_prefix(2);
  std::string out = Cp1252ToUtf8(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string CurrentFolderNative() { return CurrentFolderStore(); }

std::string GetCurrentFolder() { return NameFromNative(CurrentFolderStore()); }

bool SetCurrentFolder(std::string_view folder) {
  std::string native;
  // Resolves into a local string, so the stored folder stays as it was when this or the next check
  // fails. An empty name fails here too.
  if (!FindFile(folder, native, {}, FileKind::Folder)) return false;
  if (access(native.c_str(), X_OK) != 0) return false;  // cannot be entered
  CurrentFolderStore() = native;
  return true;
}

bool SetCurrentFolderNative(const std::string& nativeFolder) {
  // Must be absolute: a relative path in the store would change its meaning with the process's own
  // folder.
  if (nativeFolder.empty() || nativeFolder[0] != '/' || Probe(nativeFolder) != Found::Folder)
    return false;
  CurrentFolderStore() = nativeFolder;
  return true;
}

ScopedProcessFolder::ScopedProcessFolder() : ScopedProcessFolder(CurrentFolderStore()) {}

// The process's folder is shared by its threads, so relative opens elsewhere are affected while
// this object lives. Nested objects must end in reverse order for the first folder to come back.
ScopedProcessFolder::ScopedProcessFolder(const std::string& nativeFolder) {
  char buf[PATH_MAX];
  // Without a known folder to return to, the process stays where it is and Entered() is false.
  if (!getcwd(buf, sizeof buf)) return;
  saved_ = buf;
  entered_ = chdir(nativeFolder.c_str()) == 0;
}

ScopedProcessFolder::~ScopedProcessFolder() {
  if (entered_ && chdir(saved_.c_str()) != 0) {
    // The old folder vanished meanwhile; stay where we are.
  }
}

namespace {

// A rooted name ignores both bases, and nativeBase, when given, goes before baseFolder. Nothing
// but success changes nativePath.
bool FindFrom(const std::string* nativeBase, std::string_view baseFolder, std::string_view name,
              std::string& nativePath, FileKind kind) {
  if (!ValidName(name)) return false;
  SplitName s = Split(name);
  std::string start;
  if (s.absolute) {
    start = "/";
  } else if (nativeBase) {
    start = *nativeBase;
  } else if (!StartFolder(baseFolder, start)) {
    return false;
  }
  // A name ending in a separator names a folder.
  if (IsPathSeparator(name.back())) {
    if (kind == FileKind::File) return false;
    kind = FileKind::Folder;
  }
  std::string out;
  if (!Walk(start, s.parts, 0, kind, out)) return false;
  nativePath = out;
  return true;
}

// The file itself need not exist; only its folder must.
bool NewFileFrom(const std::string* nativeBase, std::string_view baseFolder, std::string_view name,
                 std::string& nativePath) {
  if (!ValidName(name) || IsPathSeparator(name.back())) return false;
  std::string file = ExtractFileName(name);
  std::string folderName = ExtractFilePath(name);
  if (file.empty() || file == "." || file == "..") return false;
  std::string folder;
  // "C:x.txt" leaves just "C:" as its folder, which is the root, so the result is "/x.txt".
  if (folderName.size() == 2 && IsDriveLetter(folderName)) {
    folder = "/";
  } else if (folderName.empty()) {
    if (nativeBase)
      folder = *nativeBase;
    else if (!StartFolder(baseFolder, folder))
      return false;
  } else if (!FindFrom(nativeBase, baseFolder, folderName, folder, FileKind::Folder)) {
    return false;
  }
  // Names that differ in case are different files: a write never lands on
  // another file whose name differs only in case.
  std::string path = Join(folder, Cp1252ToUtf8(file));
  // A folder under that exact name cannot be written as a file. An existing file is accepted and
  // its path returned.
  if (Probe(path) == Found::Folder) return false;
  nativePath = path;
  return true;
}

}  // namespace

bool FindFile(std::string_view name, std::string& nativePath, std::string_view baseFolder,
              FileKind kind) {
  return FindFrom(nullptr, baseFolder, name, nativePath, kind);
}

bool FindFileIn(const std::string& nativeBase, std::string_view name, std::string& nativePath,
                FileKind kind) {
  return FindFrom(&nativeBase, {}, name, nativePath, kind);
}

bool FindNewFile(std::string_view name, std::string& nativePath, std::string_view baseFolder) {
  return NewFileFrom(nullptr, baseFolder, name, nativePath);
}

bool FindNewFileIn(const std::string& nativeBase, std::string_view name, std::string& nativePath) {
  return NewFileFrom(&nativeBase, {}, name, nativePath);
}

bool FindFileToWrite(std::string_view name, std::string& nativePath, bool& exists) {
  exists = false;
  if (!FindNewFile(name, nativePath)) return false;
  // Folders were already refused by FindNewFile, so what remains is whether anything stands there.
  exists = Probe(nativePath) == Found::File;
  return true;
}

bool FileExistsNoCase(std::string_view name, std::string_view baseFolder) {
  std::string native;
  return FindFile(name, native, baseFolder, FileKind::File);
}

bool FolderExistsNoCase(std::string_view name, std::string_view baseFolder) {
  std::string native;
  return FindFile(name, native, baseFolder, FileKind::Folder);
}

std::vector<std::string> ListFolder(std::string_view folder, std::string_view pattern,
                                    FileKind kind) {
  std::vector<std::string> names;
  std::string native;
  // Handled apart because FindFile refuses an empty name.
  if (folder.empty()) {
    native = CurrentFolderStore();
  } else if (!FindFile(folder, native, {}, FileKind::Folder)) {
    return names;
  }
  DIR* dir = opendir(native.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    std::string name = NameFromNative(entry);
    if (!MatchesFilePattern(name, pattern)) continue;
    // Probes with the entry's own bytes, since the converted name may differ from them. A dangling
    // link probes as No and is left out for every kind.
    if (!KindFits(Probe(Join(native, entry)), kind)) continue;
    names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
