// The addresses the Help menu reaches on the network, from the settings file
// "ZOV_Online.txt" beside the program (read as ProgramFileForRead says):
// lines "Name=value", ";" starts a comment. An empty address turns its item
// off; the file as shipped has none.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

constexpr const char* OnlineSettingsFileName = "ZOV_Online.txt";
constexpr const char* LocalVersionFileName = "zov_version.txt";

struct OnlineSettings {
  std::string VersionFile;   // the address of the one-line version file
  std::string WebSite;       // Help > ZOV Web Site
  std::string DownloadPage;  // opened before the program ends for an update
};

// The settings of the file's lines; "NetworkTimeout=n" sets NetworkTimeout.
OnlineSettings ParseOnlineSettings(const std::vector<std::string>& lines);
// Reads the file (all empty when it is missing or unreadable).
OnlineSettings ReadOnlineSettings();

// The version text of the version file's first line: a leading "V" or "v"
// dropped, nothing else (a blank stays and makes the text differ).
std::string VersionFileText(const std::string& firstLine);
