/*
 * Turns the "Name=value" lines of the settings file into the Help menu's addresses and, as a side
 * effect, sets the global NetworkTimeout, which is not part of the returned struct.
 * ReadOnlineSettings locates and loads the file, then leaves the lines to ParseOnlineSettings.
 */
#include "shell/OnlineSettings.h"

#include "core/Folders.h"
#include "core/NumberFormat.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "platform/FileIO.h"

namespace {

constexpr std::size_t SettingsFileLimit = 64 * 1024;
constexpr std::size_t AddressMax = 1024;

}  // namespace

OnlineSettings ParseOnlineSettings(const std::vector<std::string>& lines) {
  OnlineSettings s;
  for (const std::string& raw : lines) {
    const std::string line = TrimText(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The first "=" splits the line, so an address may itself contain "=". When a name occurs
    // twice, the later line wins, even if its value is empty.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = AsciiUpperText(TrimText(line.substr(0, eq)));
    std::string value = TrimText(line.substr(eq + 1));
    if (value.size() > AddressMax) value.clear();  // no address is that long
    if (key == "VERSIONFILE") s.VersionFile = value;
    else if (key == "WEBSITE") s.WebSite = value;
    else if (key == "DOWNLOADPAGE") s.DownloadPage = value;
    else if (key == "NETWORKTIMEOUT") {
      Integer ms = 0;
      if (TryShortStrToInt(value, ms)) NetworkTimeout = ms;
    }
  }
  return s;
}

OnlineSettings ReadOnlineSettings() {
  const std::string native = ProgramFileForRead(OnlineSettingsFileName);
  std::vector<std::string> lines;
  Integer code = 0;
  if (native.empty() || !ReadNativeTextLines(native, SettingsFileLimit, lines, code)) return {};
  return ParseOnlineSettings(lines);
}

std::string VersionFileText(const std::string& firstLine) {
  std::string text = firstLine;
  // The cut comes before the prefix is dropped: a 300-character line starting with "v" gives 254
  // characters.
  if (text.size() > 255) text.resize(255);
  if (!text.empty() && (text[0] == 'V' || text[0] == 'v')) text.erase(0, 1);
  return text;
}
