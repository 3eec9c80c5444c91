// File names as the engine stores them (code page 1252, "\" or "/" between
// folders, often upper-cased, sometimes with a drive letter such as "C:")
// against the real files of a case-sensitive Linux file system.
//
// A stored name is never opened as it is: it is resolved component by
// component, the exact spelling first and otherwise a directory entry that
// differs only in letter case. That holds for a file read and for the folders
// on the way to any file; a file written takes exactly the name given. A
// drive letter is dropped and the rest taken as an absolute path. Resolved
// ("native") paths are UTF-8 with "/" and are what the engine hands to the C
// and C++ file routines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// ---- names in the engine's style ------------------------------------------

bool IsPathSeparator(char c);  // "\" or "/"
// True when the name starts at the root (a drive letter or a separator
// first): it names the same entry whatever folder is current.
bool IsRootedName(std::string_view name);
// The part after the last separator (or after a drive letter's ":").
std::string ExtractFileName(std::string_view name);
// The part up to and including the last separator ("" when there is none).
std::string ExtractFilePath(std::string_view name);
// As ExtractFilePath without the trailing separator, except for a root ("\", "C:\").
std::string ExtractFileDir(std::string_view name);
// The extension of the file part with its "." ("" when there is none).
std::string ExtractFileExt(std::string_view name);
// Replaces (or adds, or with an empty ext removes) the extension of the file part.
std::string ChangeFileExt(std::string_view name, std::string_view ext);
// True when the extension equals ext (given with its ".") without regard to case.
bool HasFileExt(std::string_view name, std::string_view ext);
// Compares two cp1252 names without regard to case.
bool SameTextNoCase(std::string_view a, std::string_view b);
// Joins a folder and a name with one "/" between them.
std::string JoinFileName(std::string_view folder, std::string_view name);
// True for "*" and "?" patterns matching a cp1252 name without regard to case.
bool MatchesFilePattern(std::string_view name, std::string_view pattern);

// ---- conversions ----------------------------------------------------------

// The engine's text of a native path, every byte kept (NameFromUtf8).
std::string NameFromNative(std::string_view nativePath);
// A native spelling of a name without looking at the disk: cp1252 to UTF-8
// (a name's escapes to the bytes they stand for), "\" to "/", a drive letter
// dropped.
std::string NativeSpelling(std::string_view name);

// ---- the engine's current folder ------------------------------------------

// The folder relative names are resolved against when no base is given. It
// starts as the process's current folder; changing it does not change the
// process's folder (see ScopedProcessFolder).
std::string CurrentFolderNative();
std::string GetCurrentFolder();  // as a cp1252 name
// Makes the folder current; false (nothing changed) when it cannot be found.
bool SetCurrentFolder(std::string_view folder);
// Makes a native folder current as it is; false when it is no folder.
bool SetCurrentFolderNative(const std::string& nativeFolder);

// Makes the engine's current folder (or the given native folder) the process's
// current folder while it lives, for calls into code that opens relative names.
class ScopedProcessFolder {
 public:
  ScopedProcessFolder();
  explicit ScopedProcessFolder(const std::string& nativeFolder);
  ~ScopedProcessFolder();
  ScopedProcessFolder(const ScopedProcessFolder&) = delete;
  ScopedProcessFolder& operator=(const ScopedProcessFolder&) = delete;
  bool Entered() const { return entered_; }

 private:
  std::string saved_;
  bool entered_ = false;
};

// ---- resolution -----------------------------------------------------------

enum class FileKind { Any, File, Folder };

// Finds an existing entry of the kind; a relative name is taken from
// baseFolder (itself resolved) or, when that is empty, the current folder.
// Sets no error.
bool FindFile(std::string_view name, std::string& nativePath, std::string_view baseFolder = {},
              FileKind kind = FileKind::Any);
// As FindFile, relative names starting from the native folder nativeBase.
bool FindFileIn(const std::string& nativeBase, std::string_view name, std::string& nativePath,
                FileKind kind = FileKind::Any);
// For a file about to be written: its folder must exist (found as FindFile
// finds a folder); the file part is taken exactly as given, whatever entry
// differs from it only in case. Sets no error (ResolveNewFileName in
// core/SystemFiles.h does).
bool FindNewFile(std::string_view name, std::string& nativePath, std::string_view baseFolder = {});
bool FindNewFileIn(const std::string& nativeBase, std::string_view name, std::string& nativePath);
// As FindNewFile, and whether a regular file stands under exactly that name.
bool FindFileToWrite(std::string_view name, std::string& nativePath, bool& exists);
bool FileExistsNoCase(std::string_view name, std::string_view baseFolder = {});
bool FolderExistsNoCase(std::string_view name, std::string_view baseFolder = {});

// The entries of a folder whose names match the pattern without regard to
// case, as cp1252 names in character-code order; kind File lists files,
// Folder lists folders (without "." and ".."). Empty when the folder is missing.
std::vector<std::string> ListFolder(std::string_view folder, std::string_view pattern,
                                    FileKind kind = FileKind::File);
