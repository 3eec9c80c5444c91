/*
 * Makes the short texts of the start and about boxes and probes the program folder.
 * ReadNewerVersionNotice gets the version file's text and age and leaves every decision about them
 * to NewerVersionNotice. TestProgramFolderWritable can only clear the shared
 * ProgramFolderWritable, which AboutPreferencesButtonHidden reads, so the test must run first to
 * count.
 */
#include "shell/AboutBoxText.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Startup.h"
#include "documents/DefaultsFile.h"
#include "platform/FileIO.h"

namespace {

constexpr const char* VersionFileName = "zov_version.txt";
constexpr const char* WriteTestFileName = "ZOV.tmp";
// Used when the message table has no text for the notice.
constexpr const char* NewerVersionFallback = "ZOV version %%1 is available.";

std::string FirstLine(const std::string& text) {
  // Stopping at either character leaves no stray "\r" from a "\r\n" line end.
  size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string AboutVersionText() { return ProgramVersion.str() + "-3D"; }

std::string AboutUserText(const std::string& userName) {
  std::string text = "User: " + userName;
  // "User: " alone is 6 characters, so that length means an empty name.
  return text.size() <= 6 ? std::string() : text;
}

std::string AboutSystemText(const std::string& systemName) {
  std::string name = Trimmed(systemName);
  if (name.empty() || name == "unknown" || name == "Unknown") return std::string();
  return name;
}

std::string NewerVersionNotice(const std::string& fileText, double ageDays) {
  // Written negated so that a NaN age gives no notice either; a file dated in the future has a
  // negative age and passes.
  if (!(ageDays < 7.0)) return std::string();
  std::string version = Trimmed(FirstLine(fileText));
  if (!version.empty() && (version[0] == 'V' || version[0] == 'v')) version.erase(0, 1);
  if (version.size() > 10) version.resize(10);
  // Trimmed again because dropping the "V" or cutting to 10 can expose a blank: "V 10.2" becomes "
  // 10.2", then "10.2".
  version = Trimmed(version);
  if (version.empty() || version == ProgramVersion.str()) return std::string();
  std::string text = MessageTextWith(806, {version});
  if (!text.empty()) return text;
  text = NewerVersionFallback;
  // The fallback must keep its "%%1": without it find gives npos and replace throws.
  text.replace(text.find("%%1"), 3, version);
  return text;
}

std::string ReadNewerVersionNotice() {
  const std::string native = ProgramFileForRead(VersionFileName);
  if (native.empty()) return std::string();
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) return std::string();
  const double ageDays = std::difftime(std::time(nullptr), st.st_mtime) / 86400.0;
  std::vector<Byte> data;
  Integer code = 0;
  if (!ReadNativeFile(native, data, code)) return std::string();
  return NewerVersionNotice(std::string(data.begin(), data.end()), ageDays);
}

void TestProgramFolderWritable() {
  const std::string native = ProgramFileForWrite(WriteTestFileName);
  bool written = false;
  if (!native.empty()) {
    if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
      written = std::fputs("test\r\n", f) >= 0;
      // fclose stands first in the condition so the file is closed even after a failed fputs;
      // buffered write errors may show only here.
      written = std::fclose(f) == 0 && written;
    }
    std::remove(native.c_str());
  }
  if (!written) ProgramFolderWritable = false;
}

Boolean AboutPreferencesButtonHidden(Boolean preferencesFileExists) {
  if (RunningDistributable) return true;
  return ProgramFolderWritable && preferencesFileExists;
}
