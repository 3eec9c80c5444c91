/*
 * Connects the engine with the system's files, programs and macro log, and keeps the default unit
 * list. File names are resolved to a native path first, and the work is then done on that path.
 * Failures are told in different ways: the resolving functions set the engine's error,
 * ExecuteAndWait shows an alert, and the log falls back to standard error. The log's repeat
 * counter, byte count and flags are shared state that StartMacroLogLines resets for a new log. The
 * unit list travels with its file name and modified flag, which decide whether and where
 * SaveDefaultUnitsList writes.
 */
#include "core/SystemFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/RepeatedLines.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "platform/Process.h"

std::vector<std::string> LibraryFolders;

std::vector<std::string> UnitStringList;
std::string UnitStringListFile;
Boolean UnitStringListIsDefault = false;
Boolean UnitStringListModified = false;
Boolean UnitStringListSaveAllowed = false;

namespace {

constexpr int FileNotFoundCode = 2;  // the system's "no such file"

std::string WithoutEnclosingQuotes(std::string_view name) {
  // Takes off one pair of apostrophes only; the size test keeps a lone apostrophe from counting as
  // both ends.
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
    return std::string(name.substr(1, name.size() - 2));
  return std::string(name);
}

bool FindExistingFile(std::string_view name, std::string* nativePath, std::string_view folder) {
  std::string native;
  if (!FindFile(name, native, folder, FileKind::File)) return false;
  if (nativePath) *nativePath = native;
  return true;
}

bool LooksLikeWebAddress(std::string_view text, std::string& target) {
  if (text.size() > 4 && SameTextNoCase(text.substr(0, 4), "www.")) {
    target = "http://" + Cp1252ToUtf8(text);
    return true;
  }
  // scheme ":" with a scheme of two or more characters ("C:" is a drive).
  std::size_t colon = text.find(':');
  // "C:\a" has its colon at index 1 and stays a file name, while "mailto:x" has it at 6 and goes
  // on to the check of the scheme's characters.
  if (colon == std::string_view::npos || colon < 2) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(text[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  target = Cp1252ToUtf8(text);
  return true;
}

// What the desktop should open for a command (native): a web address, or an
// existing document or folder that is not a program.
bool ShellTarget(const std::string& command, std::string& target) {
  std::string t = WithoutEnclosingQuotes(command);
  if (LooksLikeWebAddress(t, target)) return true;
  std::string native;
  if (!FindFile(t, native, {}, FileKind::Any)) return false;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return false;
  // An executable regular file is refused here so that ExecuteAndWait starts it and waits. Folders
  // usually carry the execute bit too, hence the test for a regular file first.
  if (S_ISREG(st.st_mode) && access(native.c_str(), X_OK) == 0) return false;
  target = native;
  return true;
}

// Shows why command could not start; the text shown.
std::string ShowStartFailure(int code, const std::string& command) {
  const std::string text = code == FileNotFoundCode ? MessageTextWith(374, {command})
                                                    : MessageTextWith(635, {std::to_string(code), command});
  ShowAlert(text, 0, true);
  return text;
}

}  // namespace

void AddLibraryFolder(std::string_view folder) {
  std::string name = TrimLeftText(folder);
  if (name.empty()) return;
  std::string native;
  if (!FindFile(name, native, {}, FileKind::Folder)) return;
  // The comparison uses the folder's real name, so two spellings that lead to the same name add
  // one entry.
  std::string real = NameFromNative(native);
  for (const std::string& f : LibraryFolders)
    if (SameTextNoCase(f, real)) return;
  LibraryFolders.push_back(real);
}

bool FileExistsOnPath(std::string_view fileName, std::string* nativePath) {
  if (fileName.empty()) return false;
  std::string name = WithoutEnclosingQuotes(fileName);
  if (name.empty()) return false;
  // The clipboard has no path: nativePath stays untouched although the result is true.
  if (SameTextNoCase(name, "CLIPBOARD")) return true;
  std::string filePart = ExtractFileName(name);
  if (filePart.empty() || filePart[0] == '*') return false;
  // The current folder stays where it is: a relative name must mean the same
  // file at its next use.
  if (FindExistingFile(name, nativePath, {})) return true;
  // A rooted name already says where the file is, so only relative names are tried in the library
  // folders, in list order, and the first hit wins.
  if (IsRootedName(name)) return false;
  for (const std::string& folder : LibraryFolders)
    if (FindExistingFile(name, nativePath, folder)) return true;
  return false;
}

std::string NameOfFoundFile(std::string_view fileName, const std::string& nativePath) {
  std::string name = WithoutEnclosingQuotes(fileName);
  std::string here;
  // The given name is kept only when it leads to the same file from the current folder; a file
  // found through a library folder needs its full name to be found again.
  if (FindFile(name, here, {}, FileKind::File) && here == nativePath) return name;
  return NameFromNative(nativePath);
}

Double FileDateTime(std::string_view fileName) {
  std::string native;
  if (!FindFile(fileName, native, {}, FileKind::File)) return 0;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return 0;
  time_t seconds = st.st_mtim.tv_sec;
  // 0 means no date to the callers, so a time at or before the start of 1970 gives the same answer
  // as a missing file.
  if (seconds <= 0) return 0;
  struct tm local;
  if (!localtime_r(&seconds, &local)) return 0;
  // 25569 days lie between 30 December 1899 and 1 January 1970.
  Double days = (static_cast<Double>(seconds) + static_cast<Double>(local.tm_gmtoff) +
                 st.st_mtim.tv_nsec / 1e9) /
                86400.0;
  // With no offset from UTC, 129600 seconds are 1.5 days, which gives 25570.5: noon on 2 January
  // 1970.
  Double result = days + 25569.0;
  return result > 0 ? result : 0;
}

bool ExecuteAndWait(std::string_view command, bool (*stopWhen)(), std::string* failure) {
  // The whole command: a program in a deep folder runs.
  std::string cmd = TrimText(command);

  // A command ending in .EXE goes straight to the program start. Any other is offered to the
  // desktop first, and if that declines or fails it is still tried as a command line.
  if (!HasFileExt(cmd, ".EXE")) {
    std::string target;
    if (ShellTarget(cmd, target) && ShellOpenNative(target) == 0) return true;
  }

  int pid = -1;
  int code = StartCommandLine(cmd, pid);
  // A second try without any apostrophes, for a command whose quoting kept it from starting. The
  // alert below still shows the command as it was given.
  if (code != 0 && cmd.find('\'') != std::string::npos) {
    std::string unquoted = cmd;
    unquoted.erase(std::remove(unquoted.begin(), unquoted.end(), '\''), unquoted.end());
    code = StartCommandLine(unquoted, pid);
  }
  if (code != 0) {
    const std::string said = ShowStartFailure(code, cmd);
    if (failure != nullptr) *failure = said;
    return false;
  }
  int exitCode = 0;
  const WaitOutcome outcome = WaitForProcess(
      pid,
      [stopWhen] {
        Ui().ProcessPendingMessages();
        CheckUserAbort();
        // An abort is noted but the program is waited for, unless the caller
        // is to stop.
        return stopWhen != nullptr && stopWhen();
      },
      exitCode, 10);
  // Stopping ends the whole group, so programs started by this one go too. The result stays true,
  // as it says that the program started, not how it ended; the exit code is not passed on.
  if (outcome == WaitOutcome::Stopped) EndProcessGroup(pid);
  return true;
}

namespace {

// The log of the run: its loops folded, its size held.
TRepeatedLines logRepeats;
// Compared with MacroLogFile before each line, so that a changed log name starts fresh counters.
std::string logOfRepeats;  // the file logRepeats has seen
std::uint64_t logBytes = 0;
std::uint64_t logLimit = DefaultMacroLogLimit;
bool logFull = false;
bool logFailed = false;  // refused a line: said once, written to no more

bool AppendLogLines(const std::vector<std::string>& lines, std::string_view said, bool closing) {
  // After a refusal the log stays shut even if MacroLogOpen was set again; only StartMacroLogLines
  // lifts this.
  if (logFailed) {
    MacroLogOpen = false;
    return false;
  }
  // No lines means that the repeat counter held the text back, which counts as logged.
  if (lines.empty()) return true;
  std::string block;
  for (const std::string& line : lines) block += PersonText(line) + '\n';
  // The whole block must fit. With a limit of 100 and 90 bytes written, a block of 20 is replaced
  // by the notice, and later blocks are dropped but still reported as taken. Closing lines skip
  // this test, so the file can end up larger than the limit.
  if (!closing && (logFull || logBytes + block.size() > logLimit)) {
    if (logFull) return true;
    logFull = true;
    block = "(the log reached its limit of " + std::to_string(logLimit) + " bytes: later lines are left out)\n";
  }
  std::string native;
  const std::int32_t code = FindNewFile(MacroLogFile, native) ? AppendNativeFile(native, block) : IoAccessDenied;
  if (code == 0) {
    // Only bytes that reached the file count, the notice included.
    logBytes += block.size();
    return true;
  }
  // The log is closed so that later messages take the window's way; this
  // line goes to standard error rather than nowhere.
  MacroLogOpen = false;
  logFailed = true;
  const std::string why = code == IoForeignLink
                              ? ForeignLinkMessage(MacroLogFile)
                              : "The log file " + MacroLogFile + " cannot be written: " + IoFailureReason(code) + ".";
  TRunOutcome::SayOnStandardError(why);
  // The caller's own line is repeated here, not the block, which may hold repeat counts or the
  // limit notice instead.
  TRunOutcome::SayOnStandardError(said);
  return false;
}

}  // namespace

// Must run when a log begins, even under the same name as the last one: LogLine notices a new log
// by a changed name only. The limit itself is kept.
void StartMacroLogLines(std::uint64_t bytesWritten) {
  logRepeats = TRepeatedLines();
  logOfRepeats = MacroLogFile;
  logBytes = bytesWritten;
  logFull = false;
  logFailed = false;
}

void SetMacroLogLimit(std::uint64_t bytes) { logLimit = bytes; }

bool LogLine(std::string_view text) {
  if (!MacroLogOpen || MacroLogFile.empty()) return false;
  // Lines of another file never count as repeats of this one's.
  if (logOfRepeats != MacroLogFile) StartMacroLogLines(0);
  // Take gives the lines that are due now, which may be none while a repetition is being counted.
  return AppendLogLines(logRepeats.Take(text), text, false);
}

bool LogClosingLine(std::string_view text) {
  if (!MacroLogOpen || MacroLogFile.empty()) return false;
  if (logOfRepeats != MacroLogFile) StartMacroLogLines(0);
  // The open repetition is flushed first so that its count stands before the closing line. That
  // line does not pass through Take, so the counter is told of it separately.
  std::vector<std::string> lines = logRepeats.Flush();
  lines.emplace_back(text);
  logRepeats.Written(text);
  return AppendLogLines(lines, text, true);
}

std::string DefaultUnitListFileName(Boolean english) {
  return WorkingFolder + (english ? "\\Eng_DefaultUnits.unt" : "\\SI_DefaultUnits.unt");
}

bool LoadUnitStringList(std::string_view fileName) {
  std::string native = ProgramFileForRead(fileName);
  if (native.empty()) return false;
  constexpr std::size_t MaxUnitListBytes = 16u << 20;
  std::vector<std::string> lines;
  std::int32_t code = 0;
  UnheldCharacter unheld;
  // Reading goes into a local list, so a failure, such as a file over 16 MiB, leaves the current
  // list and its file name as they were.
  if (!ReadPersonTextLines(native, MaxUnitListBytes, lines, code, unheld, true)) return false;
  UnitStringList = std::move(lines);
  // The name is kept as given, not as the path read, because SaveDefaultUnitsList resolves it anew
  // for writing, which may lead to another place.
  UnitStringListFile = std::string(fileName);
  UnitStringListModified = false;
  return true;
}

std::string UnitListFileBytes(const std::vector<std::string>& units) {
  std::string text;
  // The last unit gets its line end too, and an empty list gives no lines at all.
  for (const std::string& unit : units) text += unit + '\n';
  return TextFileBytes(text);
}

void SaveDefaultUnitsList() {
  if (!UnitStringListSaveAllowed || !UnitStringListModified || UnitStringListFile.empty()) return;
  std::string native = ProgramFileForWrite(UnitStringListFile);
  if (native.empty()) return;
  // The modified flag survives a failed write, so the next call tries again.
  if (WriteNativeFileReplacing(native, UnitListFileBytes(UnitStringList)) != 0) return;
  UnitStringListModified = false;
}

void CopyIntegralSettingsToPreferences() {
  PrefFormatInfo.IntegralCutEveryNSteps = static_cast<SmallInt>(IntegralStepInfo.IntegralCutEveryNSteps);
  PrefFormatInfo.IntegralMinStep = IntegralStepInfo.IntegralMinStep;
  PrefFormatInfo.IntegralMaxStep = IntegralStepInfo.IntegralMaxStep;
  PrefFormatInfo.IntegralHalve = IntegralStepInfo.IntegralHalve;
  PrefFormatInfo.IntegralDouble = IntegralStepInfo.IntegralDouble;
  PrefFormatInfo.IntegralFixedStep = IntegralStepInfo.IntegralFixedStep;
}

std::string GetNetworkUserName() {
  std::string name;
  struct passwd pw;
  struct passwd* result = nullptr;
  char buf[4096];
  // getpwuid_r also returns 0 when the user has no entry and then leaves result null, so both are
  // tested. The name points into buf and is copied before buf goes away.
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_name)
    name = result->pw_name;
  if (name.empty()) {
    if (const char* user = std::getenv("USER")) name = user;
  }
  name = Utf8ToCp1252(name);
  // The cut comes after the conversion to one byte per character, so it cannot split a character.
  if (name.size() > 260) name.resize(260);
  return name;
}

bool ResolveFileName(std::string_view name, std::string& nativePath, std::string_view baseFolder) {
  if (FindFile(name, nativePath, baseFolder, FileKind::File)) return true;
  SetError(374, {name});
  return false;
}

bool ResolveNewFileName(std::string_view name, std::string& nativePath,
                        std::string_view baseFolder) {
  if (FindNewFile(name, nativePath, baseFolder)) return true;
  SetError(374, {name});
  return false;
}

// Meant for a name that FindNewFile has already refused; it does not test for that itself.
std::int32_t NewFileFailureCode(std::string_view name) {
  return FolderExistsNoCase(name) ? IoAccessDenied : IoPathNotFound;
}

namespace {

void TellAfterWrite(const std::string& text) { ShowAlert(text, WarningAlert, false); }

// The bytes are in the file under every name of it: it is saved, and the
// person hears what the system still reported.
void TellCloseFailure(const std::string& name) {
  // The query names no file, so this has to follow the write it asks about before another one
  // begins.
  if (const std::int32_t closing = ReplacingWriteCloseFailure())
    TellAfterWrite(name + " was saved, but closing it reported an error: " + IoFailureReason(closing) + ".");
}

}  // namespace

std::int32_t ReplaceNamedFile(const std::string& name, const std::string& native, std::string_view bytes,
                              std::string& reason) {
  // Cleared first, so that on success no earlier reason is left for the caller to show.
  reason.clear();
  const std::int32_t code = WriteNativeFileReplacing(native, bytes);
  if (code == 0) {
    TellCloseFailure(name);
    // Each may be the one whole version of newer work: the person must know
    // it is still there, and that no save will take it away.
    const std::vector<std::string> copies = ReplacingWriteEarlierCopies();
    if (!copies.empty()) {
      std::string where;
      // A copy in the same folder is named with the folder part the person used; one elsewhere
      // gets its full name. Several are joined by "and".
      for (const std::string& copy : copies) {
        if (!where.empty()) where += " and ";
        where += ExtractFileDir(copy) == ExtractFileDir(native) ? ExtractFilePath(name) + ExtractFileName(copy)
                                                                : NameFromNative(copy);
      }
      TellAfterWrite(name + " was saved; the whole version that an earlier save of it left when it was cut short is "
                            "kept in " + where + ", and no save removes it.");
    }
    return 0;
  }
  // The kept copy is added to the reason because, after a write in place was cut short, it is the
  // only whole version of the new content.
  reason = IoFailureReason(code);
  // The file's other names show it unfinished: the one whole version is the copy.
  if (const std::string copy = ReplacingWriteKeptCopy(); !copy.empty())
    reason += "; it is left unfinished, its whole new version kept beside it as " +
              ExtractFileName(NameFromNative(copy));
  return code;
}

std::int32_t AppendNamedFile(const std::string& name, const std::string& native, std::string_view bytes, bool text) {
  const std::int32_t code = text ? AppendNativeTextFile(native, bytes) : AppendNativeFile(native, bytes);
  // The close is asked about only after success; on failure the code itself goes back and nothing
  // is shown here.
  if (code == 0) TellCloseFailure(name);
  return code;
}

bool SaveFileReplacing(const std::string& name, std::string_view bytes) {
  std::string native, reason;
  const std::int32_t code = FindNewFile(name, native) ? ReplaceNamedFile(name, native, bytes, reason)
                                                      : NewFileFailureCode(name);
  if (code == 0) return true;
  // An empty reason here means that FindNewFile refused the name and ReplaceNamedFile never ran,
  // so the words come from the code.
  if (reason.empty()) reason = IoFailureReason(code);
  // A running macro reports its statement's error once, as the run ends.
  if (MacroOrRequestRunning()) SetNotSavedError(name, reason);
  else ShowNotSavedError(name, reason);
  return false;
}

namespace {

bool NamesAFolder(std::string_view fileName) {
  std::string native;
  return FindFile(WithoutEnclosingQuotes(fileName), native, {}, FileKind::Folder);
}

}  // namespace

std::string FileNotFoundText(std::string_view fileName) {
  // A folder of that name gets its own text, since "not found" would puzzle a person who can see
  // it there.
  if (NamesAFolder(fileName)) return std::string(fileName) + " is a folder, not a file.";
  return MessageTextWith(FileNotFoundMessage, {std::string(fileName)});
}

void SetFileNotFoundError(std::string_view fileName) {
  if (!NamesAFolder(fileName)) {
    SetError(FileNotFoundMessage, {std::string(fileName)});
    return;
  }
  // ExplainedError takes its words from ErrorText, so the text is put there before the error is
  // set.
  ErrorText = FileNotFoundText(fileName);
  SetError(ExplainedError);
}
