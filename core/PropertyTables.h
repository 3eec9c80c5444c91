// The property-function table and the substance table: built once at start,
// the substance table then grows only by the property files of the user
// library and by the gases of NASA.DAT met while resolving names.
#pragma once

#include <iosfwd>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Handles.h"
#include "core/Types.h"

// ---- property functions ---------------------------------------------------

constexpr int NPropertyFunctions = 51;

// Substance families of the availability flags (Flags[1..6]).
enum : int {
  PFFlagRealFluid = 1,
  PFFlagIdealGas = 2,
  PFFlagBrine = 3,
  PFFlagMoistAir = 4,   // shown as "AirH2O"
  PFFlagNASAGas = 5,
  PFFlagSolid = 6,      // the properties of solids; not a family of the dialog's choice
};

struct PropertyFunctionRec {
  ShortString<21> Name;            // as written in equations
  ShortString<21> UCName;          // upper case, set after all entries exist
  Integer InputCode = 0;           // 0..3 property inputs; -1, -2: the one input is fixed
  Integer HelpID = 0;
  Byte Code = 0;                   // 209..223
  Integer SubCode = 0;
  ShortString<65> ResultTemplate;  // result name ending in "@" (the state suffix); may be empty
  Boolean Flags[7] = {};           // [1..6], see PFFlag...; [0] unused
};

// Entries 1..51 in table order; [0] unused. Null until the tables are built.
extern PropertyFunctionRec* PropertyFunctions[NPropertyFunctions + 1];

// ---- substances -----------------------------------------------------------

// Kind of model behind a substance.
enum : Integer {
  SubstanceDeferred = 0,     // "DEFER": resolved at run time
  SubstanceIdealGas = 1,     // also ideal-gas files (.IDG)
  SubstanceRealFluid = 2,    // classic models, also real-fluid files (.QXV)
  SubstanceMoistAir = 3,
  SubstanceHelmholtz = -2,   // real fluid of the Helmholtz framework
  SubstanceNASAGas = 11,     // a gas of NASA.DAT, added when its name is first resolved
  SubstanceBrine = 102,
};

constexpr int NBuiltInSubstances = 141;  // numbers 1..141; 0 is "DEFER"
// Records 0..999 exist; number 1000 stands for a solid or liquid of a table file.
constexpr int MaxSubstances = 1000;

struct SubstanceRec {
  VariableString Name;         // as written in equations
  VariableString UCName;       // upper case: the key of every look-up
  VariableString Description;  // long name of a brine
  Integer Kind = 0;            // see Substance...
  Integer SortPos = 0;         // position in the order of UCName, 1..NSubstances
  std::string FileName;        // property file of an added substance; empty for built-in ones
  OwnedHandle Cache;           // the property library's data record, loaded on first use
  // Help topic; 0 = none; -k = the k-th of SubstanceDescriptions. For a NASA
  // gas (kind 11) the number of its record in NASA.DAT.
  Integer HelpID = 0;
  Byte ReferenceState = 0;     // Helmholtz fluids: 0 DFT, 1 NBP, 2 ASH, 3 IIR
  Extended EnthalpyShift = 0;  // reference-state offsets (Helmholtz framework)
  Extended EntropyShift = 0;
  Boolean InUse = false;
};

// Records 0..MaxSubstances-1; entries 0..NSubstances are in use.
extern std::vector<SubstanceRec> SubstanceTable;
extern Integer NSubstances;
// Descriptions of added property files ("name|description" first lines).
extern std::vector<std::string> SubstanceDescriptions;

// The property library's caches keyed by substance number (the substance
// object and the ideal-gas data); it installs this to hear of a new number.
using SubstanceCacheClearer = void (*)(Integer substanceNo);
extern SubstanceCacheClearer ClearSubstanceCaches;
// The last-state caches of the steam-like models: each owner registers its
// reset so that a change of unit system forgets every cached state.
using SteamCacheResetter = void (*)();
void AddSteamCacheResetter(SteamCacheResetter reset);
void RemoveSteamCacheResetter(SteamCacheResetter reset);
// Runs every registered reset, in the order of registration.
void ResetSteamCache();

// The user-library folder of the preferences (the second preference folder),
// supplied by the preferences' owner; unset or empty = none.
using PreferenceFolderSource = std::string (*)();
extern PreferenceFolderSource UserLibraryPreferenceFolder;

// Builds both tables: the built-in substances, the property files of the user
// library, upper-case names and sort positions, then the property functions.
void BuildPropertyTables();

// Walks the property files (*.QXV, then *.IDG) of the preferences' user
// library folder, of WorkingFolder/USERLIB and of its "qxv Property Files"
// folder. Counting: returns the number of files. Adding: adds each with
// AddSubstanceFile and returns the number added; an error stops its pattern
// and is shown once. Nothing is added while Ctrl is held.
Integer ScanUserPropertyFiles(bool adding);

// Opens a property file of the user library for reading (found without
// regard to case); false with error 355 (its I/O code and the name).
bool OpenPropertyFile(std::string_view path, std::ifstream& in);
// The lines of a property file (at most maxBytes of it read; LF, CR LF and CR
// end a line); false with error 355 as OpenPropertyFile.
bool ReadPropertyFileLines(std::string_view path, std::size_t maxBytes, std::vector<std::string>& lines);

// Adds one property file as substance NSubstances + 1: its first line that
// does not begin with "//" gives the name ("name|description" also gives a
// description). Errors: 375 when the table is full, 355 when the file cannot
// be read, 651 when the name is taken. Returns the new number or 0.
Integer AddSubstanceFile(std::string_view path);

// Appends a gas of NASA.DAT found by name (kind 11; Name and UCName the
// upper-cased name; HelpID its record number). Error 375 when the table is
// full. Returns the new number or 0.
Integer AddNASASubstance(std::string_view name, Integer recordNo);

// The 1-based number of the record of NASA.DAT (USERLIB/ZOV_SYSTEM of the
// program folder) whose name equals name without regard to case; 0 when the
// file is missing, no record matches or the match lies beyond record 1262. A
// read error sets error 100 with ErrorText and gives 0.
Integer FindNASASubstance(std::string_view name);

// Reads the names of the records of NASA.DAT in order, at most maxRecords,
// until visit returns true; returns that record's 1-based number, else 0 (also
// for a missing file; a read error sets error 100 as above).
Integer ForEachNASARecordName(Integer maxRecords,
                              const std::function<bool(Integer, std::string_view)>& visit);

// Size of one record of NASA.DAT; the name is a string of at most 30
// characters (length byte first) at its start.
constexpr int NASARecordSize = 497;
constexpr int NASAMaxRecordNo = 1262;

// The substance number whose UCName equals the upper-cased name; -1 when none.
Integer FindSubstance(std::string_view name);
