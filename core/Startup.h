// The start-up state of the engine, which StartupInitialization
// (shell/Startup.h) fills: everything the other subsystems take for granted
// before the main window shows anything: separators, the built-in,
// property-function and substance tables, the main block's solver arrays, the
// function table, the string pool, the settings from the defaults file (whose
// reader also takes the user name), the units list, the default unit list, the
// version texts and the random seed.
//
// The program's start runs, in this order: InitFolders and
// SetStartupFolders, CreateMainBlock, StartupInitialization(""), then the
// preferences and the screen fonts (the user-interface side).
#pragma once

#include <string>
#include <string_view>

#include "core/Types.h"

// The program's version, written into document headers, and its build date.
extern ShortString<5> ProgramVersion;       // "9.341"
extern std::string ProgramBuildDate;         // " (02/26/13)"
// The bound of the online version check in milliseconds; 0 or less turns it off.
extern Integer NetworkTimeout;               // 5000

// The platform's decimal mark as its locale gives it (cp1252 text). The user
// interface sets it before StartupInitialization; only "." and "," are
// supported.
extern std::string PlatformDecimalMark;

// The state of the one uniform random generator of the evaluator (RANDOM,
// RANDG and the solver's random restarts), seeded at start.
extern Cardinal RandomSeed;

// The units list is loaded through SettingsServices.LoadUnitsFile
// (documents/DefaultsFile.h), which the units subsystem installs; while it is
// not installed no units list is loaded and this stays false. True when the
// last StartupInitialization handed the program folder to it.
extern Boolean UnitsListLoadedAtStart;

// Frees the six screen fonts and their print partners. Installed by the user
// interface; unset in a headless engine, which has no fonts.
using ScreenFontsReleaser = void (*)();
extern ScreenFontsReleaser ReleaseScreenFontsHook;

// ProgramFolder and WorkingFolder after InitFolders: both name the program's
// folder at start; the preferences may move WorkingFolder later.
void SetStartupFolders();

// The decimal-mark part of the start: the start decimal mark and every
// separator global from PlatformDecimalMark. A mark other than "." and ","
// becomes "," after message 396.
void InitStartupSeparators();
