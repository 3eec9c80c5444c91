// Distributable programs: a copy of the running program with model documents
// and settings appended. File order: the program, the units list, the
// constants, the start-up figure (or an int32 0), the documents (their text
// bytes complemented), the defaults block, the settings record and the int32
// marker. Every part is found through positions the record holds; the record
// is found from the end of the file.
//
// The builder composes the whole file in memory and writes it through the
// replacing write, so nothing half-built is left behind and every failure is
// reported. The result still needs the program's shared libraries (Qt) and
// data files where it runs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "documents/DefaultsFile.h"

inline constexpr Integer DistributableEntryCount = 100;
inline constexpr SmallInt DistributableVersion = 10;
// A UTF-16 field: 256 units holding at most 254 characters and two zeros.
inline constexpr std::size_t DistributableTextUnits = 256;
inline constexpr std::size_t DistributableTextMax = 254;
inline constexpr std::size_t DistributableStartupTextMax = 1022;
// The settings record and the marker at the end of the file.
inline constexpr std::size_t DistributableTrailerSize = DistributableSettingsSize + 4;

// Field offsets of the settings record.
namespace DistributableOffset {
inline constexpr std::size_t Version = 0, StartupMode = 2, StartupText = 3, ProgramSize = 1027, UnitsPos = 1031,
                             DefaultsPos = 1035, FileCount = 1039, FileName = 1058, MenuText = 52258,
                             DocPos = 103458, HelpFile = 103858, Flags = 155058, EntryReserved = 156358,
                             SplashLine = 157258, EntryReserved2 = 158794, ConstantsPos = 159594,
                             FilesMenuName = 159598, FigurePos = 160110, SetupReserved = 160114,
                             USFormat = 160191, ZipOption = 160192, ReservedTail = 160193;
}

enum class StartupKind : Byte { None = 0, Message = 1, Bitmap = 2, Metafile = 3, Jpeg = 4 };

struct DistributableEntry {
  std::u16string FileName;  // in the builder's input the document's full name
  std::u16string MenuText, HelpFile;
  Integer DocPos = 0;
  // EqnVisible, EqnReadOnly, FmtEqnVisible, DiagramFirst, MaximizeWindows,
  // AllowCalculate, AllowTables, AllowPlots, AllowLookup, FitDiagram,
  // AllowReport, AllowSolution, AllowArrays (1 = on), in record order.
  std::array<Byte, 13> Flags{1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1};
  std::array<Byte, 9> Reserved{};
  std::array<SmallInt, 4> Reserved2{};

  Byte& EqnVisible() { return Flags[0]; }
  Byte& EqnReadOnly() { return Flags[1]; }
  Byte& FmtEqnVisible() { return Flags[2]; }
  Byte& DiagramFirst() { return Flags[3]; }
  Byte& MaximizeWindows() { return Flags[4]; }
  Byte& AllowCalculate() { return Flags[5]; }
  // No document: an empty name or one beginning with "-" ("-" alone: a separator).
  Boolean HoldsDocument() const { return !FileName.empty() && FileName[0] != u'-'; }
  friend bool operator==(const DistributableEntry&, const DistributableEntry&) = default;
};

// The settings record, typed. Reserved bytes ride along in Image (what the
// record was decoded from) and are written back unchanged.
struct DistributableSettings {
  SmallInt Version = DistributableVersion;
  StartupKind StartupMode = StartupKind::None;
  std::string StartupText;  // code page 1252
  Integer ProgramSize = 0, UnitsPos = 0, DefaultsPos = 0, ConstantsPos = 0, FigurePos = 0;
  SmallInt FileCount = DistributableEntryCount;
  std::array<DistributableEntry, DistributableEntryCount + 1> Entries;  // 1..100
  std::array<std::u16string, 4> SplashLine;                             // 1..3
  std::u16string FilesMenuName;
  Byte USFormat = 0, ZipOption = 0;
  std::vector<Byte> Image;
};

// The 163,790 bytes of the record.
std::vector<Byte> EncodeDistributableSettings(const DistributableSettings& s);
// The record of an image (false when it is not 163,790 bytes long).
Boolean DecodeDistributableSettings(const std::vector<Byte>& image, DistributableSettings& s);
// The record the running distributable program holds (defaults when none).
DistributableSettings CurrentDistributableSettings();

// A UTF-16 field's text up to its first zero unit, and a text cut to 254 units.
std::u16string ReadDistributableText(const Byte* field);
void WriteDistributableText(Byte* field, std::u16string_view text);

// The output name's rule: no extension (the Linux way) or ".EXE" (any case)
// is used as it stands; another extension gives 420. 0 when the name can be used.
Integer CheckDistributableName(std::string& name);
// True when the output name names no file: an empty file part or only ".EXE".
Boolean DistributableNameHasNoFile(std::string_view name);
// Help paths kept relative to the top folder of the drive ("/" plays the
// drive; "\" and "/" both separate), and resolved against the working folder.
std::string RelativeHelpPath(std::string_view path);
std::string ResolveHelpPath(std::string_view stored, std::string_view workingFolder);

// Complements the equations text of a document (the int32 at offset 16 gives
// its length; bytes 21 to 20 + L); false when the length does not fit.
Boolean InvertStoredDocumentText(std::vector<Byte>& document);

struct DistributableBuild {
  std::string ProgramFile;  // native path of the program to copy
  std::string OutputName;   // engine name; ".EXE" rules above
  DistributableSettings Settings;  // Entries[i].FileName: full document names
  std::string StartupMessage;      // StartupKind::Message
  std::string FigureFile;          // StartupKind::Bitmap..Jpeg (name as entered)
  Boolean ShowMessage = false, ShowFigure = false;
};

enum class DistributableFailure {
  None,
  NameExtension,    // message 420 shown
  EmptyName,        // the file-name part is only ".EXE": sound only
  FigureExtension,  // not .BMP, .WMF or .JPG: sound only
  NoDocument,       // no entry holds a document: sound only
  Io                // a file could not be read or written: its message shown
};

// Builds the program (see the file comment); on success the output is mode
// 0755 and settings holds what was written. Nothing is written on failure.
DistributableFailure BuildDistributableProgram(DistributableBuild& build);

// Where the document of entry lies in a program file of fileSize bytes:
// [begin, end), stepping down to the nearest lower entry that has one; false
// when there is none or the positions lie outside the file.
Boolean DistributableDocumentRange(std::uint64_t fileSize, const DistributableSettings& s, Integer entry,
                                   std::uint64_t& begin, std::uint64_t& end);
// The same region of a program file held whole, its text complemented back;
// false (error 801) as above.
Boolean DistributableDocumentBytes(const std::vector<Byte>& programFile, const DistributableSettings& s,
                                   Integer entry, std::vector<Byte>& document);

// After the document of the current entry was read: a variable-information
// file of the entry's document name with ".VAR" (found on the search path)
// is applied to the variables of the main program.
void ApplyDistributableVarInfo();

// ---- settings files (".MDI") ---------------------------------------------------------------------

// "//UNICODE10" in 256 bytes, the EXE name in 256 UTF-16 units, the record.
inline constexpr const char* MdiUnicodeMark = "//UNICODE10";
inline constexpr std::size_t MdiFileSize = 256 + 512 + DistributableSettingsSize;
std::vector<Byte> ComposeMdiFile(std::u16string_view exeName, const DistributableSettings& s);
// Reads a settings file of any version (older ones have an 8-bit name and
// shorter records; their missing entries keep the defaults). False, with
// nothing changed, for a file cut short or not a settings file.
Boolean ParseMdiFile(const std::vector<Byte>& bytes, std::u16string& exeName, DistributableSettings& s);
