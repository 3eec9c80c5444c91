// The files that keep the preference copies of the settings records: the
// defaults file "ZOV.DFT" (read at every start; a distributable program reads
// the same block from its own program file), the preferences files (".PRF",
// the default one "ZOV.PRF") and the default variable-information file
// "ZOV_DFLT.DVI".
//
// Readers parse into temporaries and change the settings only when the whole
// file was read: a damaged file never leaves half-read settings in use.
// Writers build the whole image first and replace an existing file through a
// temporary file, so a failed write keeps the old file.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"

class BinaryWriter;

// ---- formats -------------------------------------------------------------------

inline constexpr Byte DefaultsFileVersion = 17;
inline constexpr Integer PreferencesFileVersion = 5;
inline constexpr const char* DefaultsFileName = "ZOV.DFT";
inline constexpr const char* DefaultVarInfoFileTitle = "ZOV_DFLT.DVI";

// Offsets of the defaults file (version 17).
inline constexpr std::size_t DefaultsVersionOffset = 1707;
inline constexpr std::size_t DefaultsUnitInfoOffset = 1708;
inline constexpr std::size_t DefaultsFormatInfoOffset = 1740;
inline constexpr std::size_t DefaultsReservedTextsOffset = 2028;
// Bytes of PrefUnitInfo at the start of the file (the older unit record).
inline constexpr std::size_t DefaultsOldUnitInfoSize = 15;
// The four reserved texts hold at most this many bytes each (text and zero).
inline constexpr std::size_t DefaultsReservedTextMax = 255;

// Offsets of the preferences file (version 5).
inline constexpr std::size_t PreferencesUnitInfoOffset = 4;
inline constexpr std::size_t PreferencesStopCriteriaOffset = 36;
inline constexpr std::size_t PreferencesFormatInfoOffset = 64;
inline constexpr std::size_t PreferencesDefaultVarInfoOffset = 318;
inline constexpr std::size_t PreferencesFolderCountOffset = 1982;
inline constexpr Integer MaxPreferenceFolders = 15;
inline constexpr std::size_t UserNameMax = 128;

// Header of the default variable-information file, skipped by the reader.
inline constexpr std::size_t DefaultVarInfoHeaderSize = 11;
inline constexpr std::size_t DefaultVarInfoFileSize = 1675;

// A distributable program ends with this int32; its settings record lies
// before it, and holds at DistributableDefaultsPosOffset the int32 position
// of the defaults block in the program file.
inline constexpr Integer DistributableMarker = 123456789;
inline constexpr std::size_t DistributableSettingsSize = 163790;
inline constexpr std::size_t DistributableDefaultsPosOffset = 1035;


// ---- defaults file -----------------------------------------------------------------

// Reads the defaults at start: from the program file itself when it ends with
// the distributable marker, else from fileName (empty: ProgramFolder +
// "\ZOV.DFT"), then makes them the active settings and sets the dependent
// state (user name, writability, imaginary unit, MaxVars).
// A missing defaults file leaves the built-in preferences and the compiled-in
// default variable information in force, silently; a damaged one does the
// same after an alert. programFile is the running program when empty.
// Returns false only when the program file cannot be read: the text has been
// shown and the program must end.
bool ReadDefaultsFile(std::string_view fileName, std::string_view programFile = {});

// The version-17 block of the preference copies (ProgramFolderWritable as
// the "last saved" byte; reserved fields zero, reserved texts empty).
void WriteDefaultsBlock(BinaryWriter& w);

// Writes the version-17 block as a new file (fileName, or WorkingFolder +
// "\ZOV.DFT" when empty) or, with append set, to the end of the open file the
// caller holds (the distributable-program builder). The first failure is
// shown with ShowIOError and the result is false.
bool WriteDefaultsFile(std::string_view fileName, bool append = false, std::ostream* file = nullptr);

// The defaults file the program ships (data/ZOV.DFT): the block of the
// built-in preferences and the compiled-in default variable information.
// Leaves the settings in force as they were.
std::vector<Byte> BuiltInDefaultsFileImage();

// ---- preferences files ------------------------------------------------------------

// Reads a preferences file into the preference copies, the active default
// variable information, the preference folders and the recent files, makes it
// the active settings and moves WorkingFolder to its default file folder. On a
// failure the alert has been shown, nothing has changed and the result is false.
bool ReadPreferences(std::string_view path);

// Writes the preferences (version 5) and reads the file back with
// ReadPreferences. Nothing is written in a distributable program. False when
// nothing was written or the file could not be read back.
bool WritePreferences(std::string_view path);

// ---- default variable information -----------------------------------------------------

// Reads WorkingFolder + "\ZOV_DFLT.DVI" into ActiveDefaultVarInfo when the file
// exists (a damaged file is reported and changes nothing).
void ReadDefaultVarInfoFile();

// Reads a .DVI file into ActiveDefaultVarInfo; a file shorter than 1675 bytes
// or unreadable changes nothing and is reported with the I/O alert (false).
bool LoadDefaultVarInfoFile(std::string_view fileName);
// The 1675 bytes of a .DVI file of ActiveDefaultVarInfo.
std::vector<Byte> DefaultVarInfoFileImage();
// Writes it through the replacing write; false after the I/O alert.
bool StoreDefaultVarInfoFile(std::string_view fileName);
