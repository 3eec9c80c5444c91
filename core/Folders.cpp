/*
 * Maps names below the program folder to native paths, so that reads prefer the user's
 * configuration copy and writes of such names go to the configuration folder. BelowProgramFolder
 * decides whether a name is redirected and yields its relative part, which the read and write
 * routines then look up or build folders for. ProgramFolder must be set beforehand, as InitFolders
 * does; while it is empty, no full name counts as lying below it. Failures are reported as an
 * empty path.
 */
#include "core/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

std::string ProgramFolder;
std::string WorkingFolder;

namespace {

// A lone separator is kept, so the root folder does not turn into an empty name.
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

// The part of name below the program folder; false when name is a full name
// elsewhere.
bool BelowProgramFolder(std::string_view name, std::string& relative) {
  bool absolute = (!name.empty() && IsPathSeparator(name[0])) ||
                  (name.size() >= 2 && name[1] == ':');
  if (!absolute) {
    relative = std::string(name);
    return true;
  }
  std::string root = WithoutTrailingSeparator(ProgramFolder);
  if (root.empty() || name.size() < root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i) {
    char a = root[i], b = name[i];
    bool same = (IsPathSeparator(a) && IsPathSeparator(b)) ||
                Cp1252UpperCase(a) == Cp1252UpperCase(b);
    if (!same) return false;
  }
  // Rejects a folder that merely begins alike: with root "/opt/zov", the name "/opt/zov2/x"
  // matches all of root but continues with "2". A root that itself ends in a separator has already
  // matched the boundary.
  if (name.size() > root.size() && !IsPathSeparator(name[root.size()]) &&
      !IsPathSeparator(root.back()))
    return false;
  std::size_t i = root.size();
  while (i < name.size() && IsPathSeparator(name[i])) ++i;
  relative = std::string(name.substr(i));
  return true;
}

std::string ProgramFolderNative() {
  std::string native;
  if (!ProgramFolder.empty() && FindFile(ProgramFolder, native, {}, FileKind::Folder)) return native;
  return std::string();
}

// Finds or creates each folder of relative below base (native); the native
// folder of the last one.
bool MakeFolders(const std::string& base, std::string_view relative, std::string& folder) {
  folder = base;
  std::size_t i = 0;
  while (i < relative.size()) {
    std::size_t j = i;
    while (j < relative.size() && !IsPathSeparator(relative[j])) ++j;
    std::string part(relative.substr(i, j - i));
    // Steps over the separator at j; doubled separators then give an empty part, which is skipped.
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;  // stays inside the configuration folder
    std::string next;
    if (!FindFileIn(folder, part, next, FileKind::Folder)) {
      next = folder + "/" + Cp1252ToUtf8(part);
      // EEXIST covers a folder that was made after the lookup above.
      if (mkdir(next.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    folder = next;
  }
  return true;
}

// Tries the folder itself first and climbs to the parent only when that is missing, then tries
// again. For "/home/u/.config/zov" without ".config", the first mkdir gives ENOENT, the recursive
// call makes ".config", and the last line makes "zov". The climb ends at a path with no slash or
// only a leading one.
bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  if (!MakeFolder(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

void InitFolders() {
  std::string exe = RunningProgramFile();
  if (!exe.empty()) {
    std::size_t slash = exe.find_last_of('/');
    // For a program directly in the root folder slash is 0 and the substring would be empty, so
    // "/" is given instead.
    ProgramFolder = NameFromNative(slash == 0 ? "/" : exe.substr(0, slash));
  }
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) WorkingFolder = NameFromNative(buf);
}

std::string UserLibFolder() { return WithoutTrailingSeparator(ProgramFolder) + "\\" + UserLibFolderName; }

std::string SystemLibFolder() {
  return WithoutTrailingSeparator(ProgramFolder) + "\\" + SystemLibFolderName;
}

std::string UserConfigFolder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // Only an absolute value is accepted; an unset or relative one falls through to HOME, then the
  // password database, then "/tmp".
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zov";
  const char* home = getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  if (h.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) h = "/tmp";
  return h + "/.config/zov";
}

std::string ProgramFileForRead(std::string_view name) {
  std::string relative, native;
  if (!BelowProgramFolder(name, relative)) {
    return FindFile(name, native, {}, FileKind::File) ? native : std::string();
  }
  // The name was the program folder itself, which is no file to read.
  if (relative.empty()) return std::string();
  std::string config = UserConfigFolder();
  if (FindFileIn(config, relative, native, FileKind::File)) return native;
  std::string program = ProgramFolderNative();
  if (!program.empty() && FindFileIn(program, relative, native, FileKind::File)) return native;
  return std::string();
}

std::string ProgramFileForWrite(std::string_view name) {
  std::string relative, native;
  if (!BelowProgramFolder(name, relative)) {
    return FindNewFile(name, native) ? native : std::string();
  }
  // A trailing separator leaves no file name to write, so nothing is created for it.
  if (relative.empty() || IsPathSeparator(relative.back())) return std::string();
  std::string config = UserConfigFolder();
  if (!MakeFolder(config)) return std::string();
  std::string folder;
  // For "USERLIB\x.txt" this finds or makes USERLIB below the configuration folder, and the file
  // name is then resolved inside it.
  if (!MakeFolders(config, ExtractFilePath(relative), folder)) return std::string();
  return FindNewFileIn(folder, ExtractFileName(relative), native) ? native : std::string();
}
