// The program's folders and where the files it keeps for itself live.
//
// Folder names are the engine's cp1252 text without a trailing separator, as
// in ProgramFolder + "\ZOV.DFT"; the file layer (platform/FileNames.h)
// accepts "\" and "/" and any letter case when it opens them.
#pragma once

#include <string>
#include <string_view>

// The folder of the program file (the installation: units table, defaults
// file, USERLIB, sounds, property data). Set once at start.
extern std::string ProgramFolder;
// The folder of documents, preferences and default unit lists; the
// preferences may change it. Start-up sets it to the program folder.
extern std::string WorkingFolder;

// Sets ProgramFolder from the running executable and WorkingFolder from the
// process's current folder.
void InitFolders();

// The user library below the program folder and its system folder.
constexpr const char* UserLibFolderName = "USERLIB";
constexpr const char* SystemLibFolderName = "USERLIB\\ZOV_System";
std::string UserLibFolder();     // ProgramFolder + "\USERLIB"
std::string SystemLibFolder();   // ProgramFolder + "\USERLIB\ZOV_System"

// The program folder may be read-only (an installation). Files the program
// writes "into its program folder" are written to the user's configuration
// folder ($XDG_CONFIG_HOME/zov, by default ~/.config/zov) under the same
// relative names and formats, and read from there first.
//
// name is relative to the program folder ("ZOV.DFT", "USERLIB\x.txt") or a
// full name inside it (ProgramFolder + "\ZOV.DFT", also when WorkingFolder is
// the program folder). Any other full name is not redirected: the routines
// then resolve that name itself.
//
// The native path to read: the configuration copy when it exists, else the
// program folder's file; empty when neither exists.
std::string ProgramFileForRead(std::string_view name);
// The native path to write, with its folders created; empty when the
// configuration folder cannot be created.
std::string ProgramFileForWrite(std::string_view name);
// The native configuration folder ($XDG_CONFIG_HOME/zov or ~/.config/zov),
// not created here.
std::string UserConfigFolder();
