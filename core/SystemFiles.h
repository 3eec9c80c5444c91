// Services around files and other programs: whether a file exists (with the
// search through the library folders), file ages, starting programs and
// documents, the macro log line, the default unit list and the user name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/LinkedList.h"
#include "core/Types.h"

// ---- library folders ---------------------------------------------------------

// Folders searched for files not found where they are named; no two equal
// without regard to case. Entries are the folders' real names.
extern std::vector<std::string> LibraryFolders;

// Adds an existing folder (leading blanks trimmed; empty ignored) unless it
// is listed already.
void AddLibraryFolder(std::string_view folder);

// ---- existence ---------------------------------------------------------------

// True when the file exists where named or in a library folder; "CLIPBOARD"
// (any case, quotes allowed) always exists. No lookup moves the current
// folder (platform/FileNames.h): a caller that goes on to use the file takes
// nativePath, the file found, since a name found in a library folder means
// nothing where it is current. A name ending in a separator names no file.
bool FileExistsOnPath(std::string_view fileName, std::string* nativePath = nullptr);
// The name to use the file FileExistsOnPath found by: the name given when it
// names that file from the current folder, else the file's own full name.
std::string NameOfFoundFile(std::string_view fileName, const std::string& nativePath);
// The same lookup, under the name its callers know.
inline bool FileExistsWithSearch(std::string_view fileName, std::string* nativePath = nullptr) {
  return FileExistsOnPath(fileName, nativePath);
}

// Last modification as a date-time (days since 30 December 1899, local time,
// the time of day as the fraction); 0 when the file does not exist.
Double FileDateTime(std::string_view fileName);

// ---- other programs ---------------------------------------------------------------

// Opens a document or web address with the desktop's handler (not waited
// for), or starts a program and waits for it to end while the user interface
// and the abort poll keep running (an abort does not end the wait). The
// command is taken whole, however long. On failure shows message 374 (the
// program is missing) or 635 (any other system error) and returns false; the
// error number is not set, failure (when given) receives the text shown.
// The program runs in a process group of its own. stopWhen, when given, is
// asked while the program runs: once it says true, the program and whatever
// it started (the whole group) are ended within a second, and the wait ends.
bool ExecuteAndWait(std::string_view command, bool (*stopWhen)() = nullptr, std::string* failure = nullptr);

// ---- macro log -------------------------------------------------------------------

// Appends text as a line to MacroLogFile while MacroLogOpen is set (the file
// is opened for each line, so every line is on disk at once). False when the
// log is not open or refused the line; a refusal closes the log until the
// next one begins (the run's closing lines too) and says so once, with the
// reason, on standard error with the line. The lines of a loop are counted, not
// written again (TRepeatedLines), and once the log holds its limit of bytes
// one line says so and later lines are left out: an endless macro cannot fill
// the disk.
bool LogLine(std::string_view text);
// As LogLine for the lines that end a run (its error, its stop line): the
// count of a repetition still open goes first, and the limit does not hold.
bool LogClosingLine(std::string_view text);
// A new log begins, bytesWritten long: no repetition or limit carries over.
void StartMacroLogLines(std::uint64_t bytesWritten);
inline constexpr std::uint64_t DefaultMacroLogLimit = 64u << 20;
// The limit of a log's bytes (tests make it small).
void SetMacroLogLimit(std::uint64_t bytes);

// ---- default unit list ---------------------------------------------------------

// The unit strings offered wherever units are typed, and their file.
extern std::vector<std::string> UnitStringList;
extern std::string UnitStringListFile;
extern Boolean UnitStringListIsDefault;    // the default list of the unit system
extern Boolean UnitStringListModified;     // changed since loaded or saved
extern Boolean UnitStringListSaveAllowed;  // may be written back (the list is in use)

// Replaces the list by the lines of the file and makes it UnitStringListFile
// (a name in the program folder is read as ProgramFileForRead says); false,
// with the list unchanged, when it cannot be read.
bool LoadUnitStringList(std::string_view fileName);
// The default unit list of a unit system in the working folder:
// "Eng_DefaultUnits.unt" (English units) or "SI_DefaultUnits.unt".
std::string DefaultUnitListFileName(Boolean english);
// Writes the list back to UnitStringListFile (one unit per line; a file of
// the program folder goes where ProgramFileForWrite says) when saving is
// allowed and the list was modified; a failure to write is ignored.
void SaveDefaultUnitsList();
// The bytes of a units list file: one unit per line (TextFileBytes).
std::string UnitListFileBytes(const std::vector<std::string>& units);

// ---- settings -----------------------------------------------------------------------

// The integration step settings in force into the integral fields of PrefFormatInfo.
void CopyIntegralSettingsToPreferences();

// The user's login name (at most 260 characters), empty when there is none.
std::string GetNetworkUserName();

// ---- lists ----------------------------------------------------------------------------

// ---- file names that must resolve -------------------------------------------

// As FindFile for a file; when it is missing sets error 374 with the name.
bool ResolveFileName(std::string_view name, std::string& nativePath,
                     std::string_view baseFolder = {});
// For a file about to be written (FindNewFile: the file part exactly as
// given): its folder must exist. A missing folder sets error 374 with the name.
bool ResolveNewFileName(std::string_view name, std::string& nativePath,
                        std::string_view baseFolder = {});
// The I/O code of a file FindNewFile cannot give: a folder stands under its
// name (refused as the replacing write refuses it), or its folder is missing.
std::int32_t NewFileFailureCode(std::string_view name);
// The replacing write of a file a person named, found at native: 0, or the
// I/O code with reason set to what the person hears of it (IoFailureReason,
// and where the whole new version is kept when a write in place could not
// leave the file whole). A close that failed after the bytes were saved is
// told as a warning (on standard error too when nobody sees it). Every writer
// of such a file writes through it.
// The whole copies that earlier writes cut short left stay, and a save that
// ends says where they are kept.
std::int32_t ReplaceNamedFile(const std::string& name, const std::string& native, std::string_view bytes,
                              std::string& reason);
// Appends the bytes to the file a person named, found at native: 0 or the I/O
// code. A close that failed after the bytes were in the file is told as
// ReplaceNamedFile tells it. With text the bytes are engine text, added as
// AppendNativeTextFile adds it (the file stays in one encoding).
std::int32_t AppendNamedFile(const std::string& name, const std::string& native, std::string_view bytes,
                             bool text = false);
// Replaces the file of that name by the bytes (the replacing write: the old
// file stays whole when it fails). A failure sets error NotSavedError naming
// the file and the reason, shows it (unless a macro runs: the run reports it)
// and gives false. A close that failed after the bytes were saved is told as
// a warning (on standard error too when nobody sees it), and gives true.
bool SaveFileReplacing(const std::string& name, std::string_view bytes);

// Why a file looked for by that name is not there: "File <name> was not
// found.", or, where a folder has the name, that it is a folder.
std::string FileNotFoundText(std::string_view fileName);
// The error of that: 374, or the folder's text (ExplainedError).
void SetFileNotFoundError(std::string_view fileName);
