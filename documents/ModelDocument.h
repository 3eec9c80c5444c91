// The model document: a whole model in one binary file (".ZOV"), its library
// variant (any extension, first line "$SB1-..."), and the plain-text
// variant. This unit fixes the order of the sections, the header and the
// version every reader gates on, and holds the two entry points through which
// a model becomes a file and a file becomes the model.
//
// A document is built in memory and written in one go through a temporary
// file beside the old one that is renamed over it, so a failed save never
// leaves a damaged document behind. A document is read from a copy of the
// whole file in memory; every count taken from the file is bounded by the
// bytes that remain.
//
// File order of a binary document (each section's bytes are in the unit named):
//   1 header, 16 bytes                         here
//   2 equations text                            EquationsTextSection.h
//   3 unit system, 32 bytes (15 below 6.418)    ModelSections.h
//   4 stop criteria, 28 bytes                   ModelSections.h
//   5 variable defaults, 26 x 64 bytes          ModelSections.h
//   6 main program variables                    ModelSections.h
//   7 tables (four tables-of-kind), int32 0     TableSection.h
//   8 plots                                     PlotSection.h
//   9 min/max, 43 bytes                         StateSections.h
//  10 windows                                   StateSections.h
//  11 diagram (from 3.51)                       DiagramSection.h
//  12 string table (from 4.42)                  StateSections.h
//  13 objects (from 4.43)                       ObjectSection.h
//  14 blocks (from 4.6)                         ModelSections.h
//  15 uncertainty (from 4.617)                  StateSections.h
//  16 custom colours (from 5.042)               StateSections.h
//  17 function variable settings (from 6.38)    ModelSections.h
//  18 variable comments (from 6.89)             ModelSections.h
//  19 variable-information equations            ModelSections.h
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

class BinaryWriter;
class BinaryReader;

inline constexpr std::size_t DocumentHeaderCapacity = 15;   // shortstring[15], 16 bytes
inline constexpr std::size_t LibraryLineCapacity = 30;      // shortstring[30], 31 bytes
inline constexpr const char* LibraryMark = "$SB1";          // bytes 1..4 of a library
// Added to the number of a version text: "6.418" gives 6.4181, so that a
// section read "from 6.418" is read when DocumentVersion >= 6.418.
inline constexpr Extended DocumentVersionOffset = 0.0001L;

// How a file name is treated (extension compared without regard to case).
enum class DocumentKind {
  Binary,       // ".ZOV" (and every document of a distributable program)
  Library,      // ".LIB" when writing; any other file beginning with "$SB1" when reading
  PlainText,    // any other extension (".TXT" among them)
  TextExport,   // ".XPT"
  Compressed,   // ".ZVZ"
  NotDocument   // ".DLF", ".DLP", ".FDL" on reading: nothing is read
};

// ---- state -----------------------------------------------------------------------------------

// Version number of the document being read (header number + 0.0001); 0 for
// a plain text document.
extern Extended DocumentVersion;
// The header had a mode letter ("W", "X", "C", "c"); every library and plain
// text document counts as valid too. Without it the text is an old plain text.
extern Boolean DocumentHeaderValid;
// Set while ReadModelDocument has a document open: table, plot and diagram
// code skip their reactions to changes meanwhile.
extern Boolean ReadingDocument;
// The last save failed; cleared only at the start of a save.
extern Boolean SaveFailed;
// The document's name: file name without folder and without a final ".ZOV",
// at most 30 characters; also the application's title.
extern ShortString<30> DocumentName;
// Full name of the file being read or written, for messages.
extern std::string DocumentFileName;
// The last ReadModelDocument refused the file before the model was reset
// (missing, no regular file, too large, not a document): nothing changed.
extern Boolean LastReadKeptModel;
// The model text was read from UTF-8: a plain save writes it so again.
extern Boolean DocumentTextUtf8;
// The file whose text after a NUL character was not read; the model is
// never saved over it, which would lose that text.
extern std::string DocumentTextCutFile;
// The largest file read as a document.
inline constexpr unsigned long long MaxDocumentFileSize = 256ULL << 20;
// Compressed documents (".ZVZ") can be written and read: the zip library
// is linked; false in a build without it (message 620 then).
extern Boolean ZipAvailable;
extern Boolean UnzipAvailable;

// True when the document being read is of version v or later.
inline Boolean DocumentFrom(Extended v) { return DocumentVersion >= v; }
// Sets error 801 (a damaged document) and gives false: a reader's way out.
Boolean DocumentDamaged();

// ---- header and library line -------------------------------------------------------------------

// The version number of a version text: local decimal notation, "(X)"
// removed, read as a number, plus DocumentVersionOffset; 0 when unreadable.
Extended VersionNumberOfText(std::string_view text);
// The program's own version number (ProgramVersion read the same way).
Extended ProgramVersionNumber();
// Mode letter ("X", "C" for a complex main block, "c" with j notation) and
// the program's version text, then "," with the decimal comma and "L" when
// landscape, cut to 15 characters.
std::string ComposeHeaderText(Boolean landscape);
// "$SB1-", "," with the decimal comma, mode letter and version, CR; cut to 30.
std::string ComposeLibraryLine();
// Writes the 16 header bytes (unused tail zero); asks the printer through the
// document host.
void WriteDocumentHeader(BinaryWriter& w);
// Reads the 16 header bytes and applies them: complex mode and j notation,
// printer orientation, DocumentDecimalSeparator, DocumentHeaderValid,
// DocumentVersion. A newer document asks message 561 (unless a library is
// loading); any answer but OK gives false with the error set.
Boolean ReadDocumentHeader(BinaryReader& r);
// Reads the 31-byte library line: DocumentDecimalSeparator and
// DocumentVersion; false when the text does not begin with "$SB1".
Boolean ReadLibraryLine(BinaryReader& r);

// ---- whole documents in memory -------------------------------------------------------------

// The bytes of the current model as a binary or library document.
// SaveFailed is set (with the error) when a section cannot be composed.
Boolean ComposeModelDocument(BinaryWriter& w, DocumentKind kind);
// Reads a binary, library or plain text document from bytes into the model
// (no reset here: the caller resets first). True when every section was
// read (a merge: when the text was inserted at the caret). Stops at the
// points of the section order keeping what was read, and gives false: with
// the error set after damage or a refusal (newer version cancelled, editor
// capacity, too many variables), without one when Ctrl and Shift were held.
Boolean ReadDocumentBytes(const std::vector<Byte>& bytes, DocumentKind kind, Boolean merge);

// ---- files ---------------------------------------------------------------------------------

// The kind of a file name; reading decides Library/PlainText by the bytes.
DocumentKind DocumentKindOfName(std::string_view name, Boolean forWriting);
// Same folder, "~" followed by the file name.
std::string BackupNameOf(std::string_view name);
// Writes the model under name: dispatch by extension, backup copy, macro
// line "SAVE " + name, the sections, the replacing write. temporary (an
// automatic save, a report's copy) makes no backup, deletes none and leaves
// DocumentUnchanged as it is. False (message shown, old file intact) on failure.
Boolean WriteModelDocument(const std::string& name, Boolean temporary);
// The save command's entry: refreshes tables and plots through the host,
// WriteModelDocument, shows new warnings. Same result.
Boolean SaveModelDocument(const std::string& name, Boolean temporary);
// Reads the document name into the model. The file is read into memory
// before the model is reset, so a missing or unreadable file (message 256 and
// the I/O message), one that is no regular file or larger than
// MaxDocumentFileSize, and a ".ZOV" that is neither a binary document nor
// text (error 100 naming the file) leave the current model alone
// (LastReadKeptModel). A ".ZOV" of text only is read as plain text after a
// warning. Not merging and no
// library loading (LibraryLoading): reset, caption, Save item caption, document
// name. False when nothing or only part was read (error set).
Boolean ReadModelDocument(Boolean merge, const std::string& name);
// The name of the file a read of `name` opens: `name`, or where only a file
// of another letter case stands, its folder part with the file's own name.
std::string OpenedDocumentName(const std::string& name);
// Complements bytes 0..length of buffer (255 - b): the text of documents
// stored inside a distributable program.
void InvertDocumentText(std::string& buffer, std::size_t length);

// The question before a command replaces the model: true when the caller may
// go on. MacroStart, MacroRunning or a library loading, or no unsaved
// changes: true. Otherwise Yes/No/Cancel (message 512 caption; "File " +
// fileName + " has changed.  Save?" or message 509 for an untitled one):
// Yes returns what save() returns (a failed or cancelled save refuses), No
// true, Cancel false.
Boolean ConfirmClearDocument(const std::string& fileName, const std::function<Boolean()>& save);
