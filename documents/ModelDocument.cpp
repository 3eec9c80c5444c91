#include "documents/ModelDocument.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StoredText.h"
#include "core/Startup.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "documents/CompressedDocument.h"
#include "documents/DefaultsFile.h"
#include "documents/DiagramSection.h"
#include "documents/DistributableProgram.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentReset.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelSections.h"
#include "documents/ObjectSection.h"
#include "documents/PlotSection.h"
#include "documents/StateSections.h"
#include "documents/TableSection.h"
#include "documents/TextDocuments.h"
#include "documents/TextExport.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"

Extended DocumentVersion = 0;
Boolean DocumentHeaderValid = true;
Boolean ReadingDocument = false;
Boolean SaveFailed = false;
ShortString<30> DocumentName;
std::string DocumentFileName;
Boolean LastReadKeptModel = true;
Boolean DocumentTextUtf8 = false;
std::string DocumentTextCutFile;
Boolean ZipAvailable = ZipLinked;
Boolean UnzipAvailable = ZipLinked;

namespace {

// A model text ends at its first NUL (ZOV writes one after the text). What
// follows it besides line ends is the person's and was not read: the words
// that say so, or nothing.
std::string TextAfterNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return {};
  const std::string_view rest = text.substr(nul + 1);
  const std::size_t first = rest.find_first_not_of(std::string_view("\r\n\t \0", 5));
  if (first == std::string_view::npos) return {};
  std::size_t line = 1;  // CR, LF and CR LF each end one
  for (std::size_t i = 0; i < nul; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++line;
  std::size_t restLines = 0;
  for (const std::string& line : SplitTextLines(rest.substr(first)))
    if (line.find_first_not_of(std::string_view(" \t\0", 3)) != std::string::npos) ++restLines;
  std::string shown(rest.substr(first, rest.find_first_of("\r\n", first) - first));
  if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
  for (char& c : shown)
    if (c == '\0') c = ' ';
  return " holds a NUL character in line " + std::to_string(line) +
         " before the end of its text: what follows it (" + std::to_string(restLines) +
         (restLines == 1 ? " line" : " lines") + ", beginning \"" + shown +
         "\") was not read. The model is not saved over this file, which still holds that text.";
}

// How the last ReadDocumentBytes ended.
enum class ReadEnd {
  Complete,  // every section of the document was read
  Stopped,   // stopped at a stop point (damage, Ctrl+Shift): keeps what was read
  Refused    // ended before the model took anything but the text (newer version, text)
};
ReadEnd LastReadEnd = ReadEnd::Complete;

char ModeLetter() {
  if (MainBlock && MainBlock->doComplex) return ActiveFormatInfo.Usingj ? 'c' : 'C';
  return 'X';
}

std::string ModeAndVersion() {
  std::string text(1, ModeLetter());
  text += ProgramVersion.str();
  if (text.size() > DocumentHeaderCapacity) text.resize(DocumentHeaderCapacity);
  return text;
}

std::string UpperExtension(std::string_view name) {
  std::string ext = Cp1252UpperCase(ExtractFileExt(name));
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext;
}

Boolean CtrlShiftHeld() { return Ui().CtrlKeyDown() && Ui().ShiftKeyDown(); }

void ShowErrorText(const std::string& text) {
  SetError(100);
  ErrorText = text;
  // Shown whole: a long path must not cut off where the whole copy is.
  ShowAlert(text, 0, true);
}

// The mode letters of a header: "X" (and its older "W") real, "C" and "c" complex.
bool IsModeLetter(char c) { return c == 'W' || c == 'X' || c == 'C' || c == 'c'; }

// A copy of a document's save is a document of its kind: a file of the
// person's that merely has a copy's name is not.
bool CopyCanBeDocument(const std::string& target, std::string_view head) {
  switch (DocumentKindOfName(NameFromNative(target), true)) {
    case DocumentKind::Binary:
      return head.size() >= 2 && static_cast<Byte>(head[0]) >= 1 &&
             static_cast<Byte>(head[0]) <= DocumentHeaderCapacity && IsModeLetter(head[1]);
    case DocumentKind::Compressed:
      return head.starts_with(std::string_view("PK\x03\x04", 4));
    case DocumentKind::Library:
      return head.size() >= 5 && head.substr(1, 4) == "$SB1";
    default:
      return true;
  }
}

[[maybe_unused]] const bool copyCheckSet = (SetWholeCopyCheck(&CopyCanBeDocument), true);

// The version text of a header text: the mode letter, the landscape "L" and
// the decimal comma taken off; a header without mode letter is all version.
std::string HeaderVersionText(std::string text, Boolean& landscape, Boolean& comma) {
  landscape = false;
  comma = false;
  if (text.empty() || !IsModeLetter(text[0])) return text;
  text.erase(0, 1);
  landscape = !text.empty() && text.back() == 'L';
  if (landscape) text.pop_back();
  comma = !text.empty() && text.back() == ',';
  if (comma) text.pop_back();
  return text;
}

// Bytes a text document may hold: the characters of code page 1252, tab and
// the line ends.
constexpr bool TextByte(Byte b) {
  if (b == '\t' || b == '\r' || b == '\n') return true;
  if (b < 0x20 || b == 0x7F) return false;
  return b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

// Every byte is one a text document may hold; a table, for the megabytes of
// a large model read as text.
bool AllTextBytes(const std::vector<Byte>& bytes) {
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = TextByte(static_cast<Byte>(b));
    return t;
  }();
  bool all = true;
  for (const Byte b : bytes) all &= table[b];
  return all;
}

// The front of a binary document: a header of 1 to 15 characters whose
// version reads as a number, then a text length that fits in the file.
bool HasBinaryDocumentFront(const std::vector<Byte>& bytes) {
  constexpr std::size_t front = DocumentHeaderCapacity + 1 + 4;
  if (bytes.size() < front || bytes[0] < 1 || bytes[0] > DocumentHeaderCapacity) return false;
  Boolean landscape = false, comma = false;
  const std::string header(reinterpret_cast<const char*>(bytes.data()) + 1, bytes[0]);
  if (VersionNumberOfText(HeaderVersionText(header, landscape, comma)) <= 0) return false;
  BinaryReader r(bytes);
  r.Seek(DocumentHeaderCapacity + 1);
  const Integer length = r.ReadInteger();
  return !r.Failed() && length >= 0 && static_cast<std::size_t>(length) <= r.Remaining();
}

Boolean IsLibraryImage(const std::vector<Byte>& bytes) {
  return bytes.size() >= 5 && bytes[1] == '$' && bytes[2] == 'S' && bytes[3] == 'B' && bytes[4] == '1';
}

// The blocks a document brought belong to its Equations text until the next
// compile says otherwise (its first pass clears the mark): a document saved
// again before a compile keeps its blocks and their variables.
void MarkDocumentBlocks() {
  if (LibraryLoading) return;
  for (std::size_t i = 1; i < BlockList.size(); ++i)
    if (BlockList[i] && !BlockList[i]->isExternal) BlockList[i]->inEqnWindow = true;
}

// From the version of the text section on: the sections of a binary document
// after its text. False at a stop point.
Boolean ReadBinarySections(BinaryReader& r) {
  if (!ReadUnitSystemSection(r) || !ReadStopCriteriaSection(r) || !ReadDefaultVarInfoSection(r))
    return false;
  CurrentBlock = MainBlock;
  if (!ReadBlockVariables(r)) return false;

  if (!ReadDocumentTables(r)) return false;
  if (DocumentFrom(5.5L)) {
    r.ReadInteger();
    if (r.Failed()) return DocumentDamaged();
  }
  if (CtrlShiftHeld() || ErrorNo > 0) return false;

  if (!ReadPlotsSection(r) || ErrorNo != 0) return false;
  if (!ReadMinMaxSection(r)) return false;
  if (!ReadWindowsSection(r, static_cast<Integer>(PlotList.size()))) return false;
  if (DocumentFrom(3.51L) && (!ReadDiagramSection(r) || ErrorNo > 0)) return false;
  if (DocumentFrom(4.42L) && !ReadStringTableSection(r)) return false;
  SettleLookupTextColumns(DocumentFrom(4.42L) && !StringTableIndexes.empty());
  if (DocumentFrom(4.43L) && !ReadObjectSection(r)) return false;
  if (ErrorNo > 0) return false;

  if (DocumentFrom(4.6L)) {
    if (!ReadBlocksSection(r)) return false;
    MarkDocumentBlocks();
  }
  if (DocumentFrom(4.617L) && !ReadUncertaintySection(r)) return false;
  if (ErrorNo != 0) return false;

  if (DocumentFrom(5.042L) && !ReadCustomColorsSection(r)) return false;
  if (!DocumentFrom(6.151L) && ActiveFormatInfo.doBitmapPlotCopy >= 1) ActiveFormatInfo.doBitmapPlotCopy = 2;
  return true;
}

// The function units, the comments and the var-info equations: the end of
// binary and library documents; a plain text document only resets the comments.
Boolean ReadClosingSections(BinaryReader& r) {
  if (DocumentFrom(6.38L) && !r.AtEnd() && !ReadFunctionUnitsSection(r)) return false;
  Integer marker = 0;
  if (DocumentFrom(6.89L) && !r.AtEnd()) {
    if (!ReadVariableCommentsSection(r, marker)) return false;
  } else {
    BinaryReader none(static_cast<const void*>(nullptr), 0);
    if (!ReadVariableCommentsSection(none, marker)) return false;
  }
  if (marker == 1 && !ReadVarInfoEqnSection(r)) return false;
  return true;
}

// Written after the last section while the solution on view is out of date
// (a table run's results beside the Diagram's inputs). A reader stops at the
// last section, so older readers pass it by; a document without it holds a
// current solution.
constexpr Cardinal OutOfDateMark = 0x444F4F5Au;  // "ZOOD"

void WriteOutOfDateMark(BinaryWriter& w) {
  w.WriteCardinal(OutOfDateMark);
  w.WriteByte(1);
}

Boolean ReadOutOfDateMark(BinaryReader& r) {
  if (r.Remaining() < 5) return false;
  const std::size_t at = r.Position();
  if (r.ReadCardinal() == OutOfDateMark && r.ReadByte() == 1) return true;
  r.Seek(at);
  return false;
}

}  // namespace

Boolean DocumentDamaged() {
  SetError(801);
  return false;
}

// ---- header and library line -------------------------------------------------------------------

Extended VersionNumberOfText(std::string_view text) {
  std::string t(text);
  for (std::size_t p; (p = t.find("(X)")) != std::string::npos;) t.erase(p, 3);
  bool ok = false;
  Extended v = TextToValue(ToLocalDecimal(t), ok);
  if (!ok) return 0;
  return v + DocumentVersionOffset;
}

Extended ProgramVersionNumber() { return VersionNumberOfText(ProgramVersion.view()); }

std::string ComposeHeaderText(Boolean landscape) {
  std::string text = ModeAndVersion();
  if (DecimalSeparator != '.') text += DecimalSeparator;
  if (landscape) text += 'L';
  if (text.size() > DocumentHeaderCapacity) text.resize(DocumentHeaderCapacity);
  return text;
}

std::string ComposeLibraryLine() {
  std::string line = "$SB1-";
  if (DecimalSeparator != '.') line += DecimalSeparator;
  line += ModeAndVersion();
  line += '\r';
  if (line.size() > LibraryLineCapacity) line.resize(LibraryLineCapacity);
  return line;
}

void WriteDocumentHeader(BinaryWriter& w) {
  TDocumentHost& host = DocumentHost();
  Boolean landscape = host.PrinterInstalled() && host.PrinterLandscape();
  w.WriteShortString(ComposeHeaderText(landscape), DocumentHeaderCapacity);
}

Boolean ReadDocumentHeader(BinaryReader& r) {
  std::string text = r.ReadShortString(DocumentHeaderCapacity);
  if (r.Failed()) {
    SetError(368, {std::to_string(IoReadError), DocumentFileName});
    ShowAlert(GetMessageText(368), 0, true);
    return false;
  }
  DocumentDecimalSeparator = '.';
  char mode = text.empty() ? '\0' : text[0];
  DocumentHeaderValid = IsModeLetter(mode);
  Boolean landscape = false, comma = false;
  text = HeaderVersionText(text, landscape, comma);
  if (DocumentHeaderValid) {
    if (mode == 'C' || mode == 'c') {
      ActiveFormatInfo.doComplex = true;
      if (MainBlock) MainBlock->doComplex = true;
      if (mode == 'c') ActiveFormatInfo.Usingj = true;
      if (ActiveFormatInfo.Usingj) ImaginaryUnitChar = 'j';
    } else {
      ActiveFormatInfo.doComplex = false;
      if (MainBlock) MainBlock->doComplex = false;
    }
    TDocumentHost& host = DocumentHost();
    if (host.PrinterInstalled()) host.SetPrinterLandscape(landscape);
    if (comma) DocumentDecimalSeparator = ',';
  }
  DocumentVersion = VersionNumberOfText(text);
  if (DocumentVersion > ProgramVersionNumber() && !LibraryLoading) {
    ErrorArgs[1] = text;
    ErrorArgs[2] = ProgramVersion.str();
    if (ShowAlert(GetMessageText(561), 2, false) != mrOK) {
      SetError(561, {text, ProgramVersion.view()});
      return false;
    }
  }
  return true;
}

Boolean ReadLibraryLine(BinaryReader& r) {
  std::string line = r.ReadShortString(LibraryLineCapacity);
  if (r.Failed() || line.compare(0, 4, LibraryMark) != 0) return false;
  DocumentDecimalSeparator = '.';
  std::size_t dash = line.find('-');
  std::string text = dash == std::string::npos ? std::string() : line.substr(dash + 1);
  if (!text.empty() && text[0] == ',') {
    DocumentDecimalSeparator = ',';
    text.erase(0, 1);
  }
  if (!text.empty()) text.pop_back();
  if (!text.empty() && text[0] == 'X') text.erase(0, 1);
  if (!text.empty() && (text[0] == 'C' || text[0] == 'c')) text.erase(0, 1);
  DocumentVersion = VersionNumberOfText(text);
  DocumentHeaderValid = true;
  return true;
}

// ---- whole documents in memory -------------------------------------------------------------

Boolean ComposeModelDocument(BinaryWriter& w, DocumentKind kind) {
  if (kind == DocumentKind::Library) {
    w.WriteShortString(ComposeLibraryLine(), LibraryLineCapacity);
    WriteEquationsTextSection(w, false);
    WriteBlocksSection(w);
    WriteFunctionUnitsSection(w);
    return true;
  }
  WriteDocumentHeader(w);
  WriteEquationsTextSection(w, true);
  WriteUnitSystemSection(w);
  WriteStopCriteriaSection(w);
  WriteDefaultVarInfoSection(w);
  {
    CurrentBlockScope scope(MainBlock);
    WriteBlockVariables(w);
  }
  WriteDocumentTables(w);
  w.WriteInteger(0);
  WritePlotsSection(w);
  WriteMinMaxSection(w);
  WriteWindowsSection(w);
  WriteDiagramSection(w);
  WriteStringTableSection(w);
  WriteObjectSection(w);
  WriteBlocksSection(w);
  WriteUncertaintySection(w);
  WriteCustomColorsSection(w);
  WriteFunctionUnitsSection(w);
  WriteVariableCommentsSection(w);
  WriteVarInfoEqnSection(w);
  if (SolutionOutOfDate) WriteOutOfDateMark(w);
  return true;
}

Boolean ReadDocumentBytes(const std::vector<Byte>& bytes, DocumentKind kind, Boolean merge) {
  LastReadEnd = ReadEnd::Refused;
  BinaryReader r(bytes);
  DocumentVersion = 0;
  DocumentDecimalSeparator = '.';
  EquationsTextReadOptions options;
  options.Merge = merge;

  if (kind != DocumentKind::Binary) kind = IsLibraryImage(bytes) ? DocumentKind::Library : DocumentKind::PlainText;
  if (kind == DocumentKind::Binary) {
    if (!ReadDocumentHeader(r)) return false;
    options.HeaderValid = DocumentHeaderValid;
  } else if (kind == DocumentKind::Library) {
    if (!ReadLibraryLine(r)) return false;
  } else {
    DocumentHeaderValid = true;
    options.PlainDocument = true;
  }
  if (!ReadEquationsTextSection(r, options)) return false;
  LastReadEnd = ReadEnd::Stopped;
  if (merge) {
    LastReadEnd = ReadEnd::Complete;
    return true;
  }

  if (kind == DocumentKind::Binary) {
    ApplyPasswordComment();
    ApplyWorkingFolderComment();
    if (!ReadBinarySections(r)) return false;
  } else if (kind == DocumentKind::Library) {
    if (DocumentFrom(4.6L) && !ReadBlocksSection(r)) return false;
  } else {
    r.Seek(r.Size());
  }
  if (!ReadClosingSections(r)) return false;
  // The values a document brings are as current as they were when it was saved.
  if (kind == DocumentKind::Binary) SolutionOutOfDate = ReadOutOfDateMark(r);
  else if (kind == DocumentKind::PlainText) SolutionOutOfDate = false;
  if (kind == DocumentKind::Binary) {
    ResolveGroups();
    ConvertBackgroundPictures();
  }
  LastReadEnd = ReadEnd::Complete;
  return true;
}

// ---- files ---------------------------------------------------------------------------------

DocumentKind DocumentKindOfName(std::string_view name, Boolean forWriting) {
  std::string ext = UpperExtension(name);
  if (ext == ".ZVZ") return DocumentKind::Compressed;
  if (ext == ".XPT") return DocumentKind::TextExport;
  if (ext == ".ZOV") return DocumentKind::Binary;
  if (forWriting) return ext == ".LIB" ? DocumentKind::Library : DocumentKind::PlainText;
  if (RunningDistributable) return DocumentKind::Binary;
  if (ext == ".DLF" || ext == ".DLP" || ext == ".FDL") return DocumentKind::NotDocument;
  return DocumentKind::PlainText;
}

std::string BackupNameOf(std::string_view name) {
  return ExtractFilePath(name) + "~" + ExtractFileName(name);
}

Boolean WriteModelDocument(const std::string& name, Boolean temporary) {
  SaveFailed = false;
  DocumentFileName = name;
  DocumentKind kind = DocumentKindOfName(name, true);
  if (kind == DocumentKind::Compressed && !ZipAvailable) {
    SetError(620);
    ShowAlert(GetMessageText(620), 4, false);
    SaveFailed = true;
    return false;
  }

  // The backup holds the document as it was before this save; copied (not
  // moved) so that the document stays whole until the new one replaces it.
  std::string backupName = BackupNameOf(name);
  std::string documentNative, backupNative;
  Boolean hasBackup = false;
  bool documentExists = false, backupExists = false;
  if (!temporary && FindFileToWrite(name, documentNative, documentExists) && documentExists &&
      FindFileToWrite(backupName, backupNative, backupExists) && backupExists) {
    hasBackup = true;
    std::error_code e1, e2;
    auto documentTime = std::filesystem::last_write_time(documentNative, e1);
    auto backupTime = std::filesystem::last_write_time(backupNative, e2);
    if (!e1 && !e2 && backupTime < documentTime) {
      std::vector<Byte> old;
      Integer code = 0;
      if (!ReadNativeFile(documentNative, old, code) || WriteNativeFileReplacing(backupNative, old) != 0) {
        ShowErrorText("Unable to create backup file " + backupName + ".  " + name + " was not saved.");
        SaveFailed = true;
        return false;
      }
    }
  }

  RecordMacroLine("SAVE " + MacroQuotedName(name));

  if (name == DocumentTextCutFile) {
    ShowErrorText(name + " was not saved: it holds text after a NUL character that was not read, and saving over it "
                         "would lose that text. Save the model under another name.");
    SaveFailed = true;
    return false;
  }
  if (kind == DocumentKind::PlainText) {
    if (!WritePlainTextDocument(name, DocumentTextUtf8)) {
      SaveFailed = true;
      return false;
    }
    if (!temporary) DocumentUnchanged = true;
    return true;
  }
  UnstorableText unheld;
  TakeUnstorableText(unheld);  // one left by another format's writer
  // Never a '?' or an escape in place of what the person wrote.
  const auto refusedUnstorable = [&] {
    if (!TakeUnstorableText(unheld)) return false;
    ShowErrorText(name + " was not saved: " + UnstorableTextMessage("the text", unheld));
    SaveFailed = true;
    return true;
  };
  // An export holds only part of the model: it does not count as a save.
  if (kind == DocumentKind::TextExport) {
    const std::string image = TextExportImage();
    if (refusedUnstorable()) return false;
    SaveFailed = !WriteDocumentFile(name, image);
    return !SaveFailed;
  }

  BinaryWriter w;
  TablesSaveTemporary = temporary;
  const Boolean compressed = kind == DocumentKind::Compressed;
  const Boolean composed = ComposeModelDocument(w, compressed ? DocumentKind::Binary : kind);
  TablesSaveTemporary = false;
  if (!composed) {
    SaveFailed = true;
    return false;
  }
  if (refusedUnstorable()) return false;
  // An archive is composed whole before it replaces the old one; a document
  // of the entry's name beside it is never touched.
  std::vector<Byte> archive;
  if (compressed) {
    std::string failure;
    if (!CompressDocument(w.Bytes(), CompressedEntryName(name), archive, failure)) {
      ShowErrorText(name + " was not saved: " + failure + ".");
      SaveFailed = true;
      return false;
    }
  }
  const std::vector<Byte>& bytes = compressed ? archive : w.Bytes();
  if (!WriteDocumentFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    SaveFailed = true;
    return false;
  }
  if (!temporary) {
    DocumentUnchanged = true;
    if (hasBackup) {
      std::error_code ec;
      std::filesystem::remove(backupNative, ec);
    }
  }
  return true;
}

Boolean SaveModelDocument(const std::string& name, Boolean temporary) {
  TDocumentHost& host = DocumentHost();
  Integer warningLines = host.WarningLineCount();
  host.SetBusyCursor(true);
  host.RefreshBeforeSave();
  Boolean ok = WriteModelDocument(name, temporary);
  host.SetBusyCursor(false);
  if (host.WarningLineCount() > warningLines) host.ShowWarningsModal();
  return ok;
}

namespace {

// After a document that does not read: where the whole new version of a save
// cut on its way is kept, if it is.
// A copy as the person knows the document: beside it by the name given.
std::string ShownCopyName(const std::string& name, const std::string& native, const std::string& copy) {
  return ExtractFileDir(copy) == ExtractFileDir(native) ? ExtractFilePath(name) + ExtractFileName(copy)
                                                        : NameFromNative(copy);
}

constexpr const char* KeepCopyAdvice =
    " (copy it to a new .zov name to open it, and keep this file until the two are compared).";

std::string WholeCopyNote(const std::string& name, const std::string& native, bool justBefore = false) {
  const std::vector<std::string> copies = justBefore ? CutWriteCopiesJustBefore(native) : CutWriteCopiesOf(native);
  if (copies.empty()) return {};
  return "  Its last save was cut short; the whole document of that save is kept in " +
         ShownCopyName(name, native, copies.front()) + KeepCopyAdvice;
}

// A document damaged after its front, or a library cut in its first line:
// the person hears which file and what of it was read, and that is the
// read's error, one text on every road.
void ShowDamagedDocument(const std::string& name, const std::string& native, Boolean partlyRead) {
  if (RunningDistributable) {
    ShowAlert(GetMessageText(801), 0, true);
    return;
  }
  ShowErrorText(name + " is cut short or damaged: " +
                (partlyRead ? "the model holds what was read before the damage." : "nothing of it was read.") +
                WholeCopyNote(name, native));
}

// A document read whole may still be the front of one save and the back of
// another, when a save in place was cut before it marked the file: the whole
// copy of that save, written just before, tells. A copy of earlier work (the
// file changed long after it) says nothing of a file that reads whole. True
// when it was told.
Boolean ShowMixedDocument(const std::string& name, const std::string& native) {
  if (RunningDistributable || native.empty()) return false;
  const std::string note = WholeCopyNote(name, native, true);
  if (note.empty()) return false;
  ShowErrorText(name + " may mix its old and new versions: the model holds what the file holds now." + note);
  return true;
}

// A document read whole is older than the work of a save cut before it
// changed the file: the person hears where that work is kept.
void ShowUnlandedCopy(const std::string& name, const std::string& native) {
  if (RunningDistributable || native.empty()) return;
  const std::vector<std::string> copies = UnlandedWriteCopiesOf(native);
  if (copies.empty()) return;
  const std::string text = name + " holds what it held before its last save, which was cut short before it changed "
                                  "the file; the whole document of that save is kept in " +
                           ShownCopyName(name, native, copies.front()) + KeepCopyAdvice;
  ShowAlert(text, WarningAlert, false);
}

}  // namespace

std::string OpenedDocumentName(const std::string& name) {
  std::string native;
  if (!FindFile(name, native, {}, FileKind::File)) return name;
  const std::string found = ExtractFileName(native);
  if (found == ExtractFileName(NativeSpelling(name))) return name;
  return ExtractFilePath(name) + NameFromNative(found);
}

Boolean ReadModelDocument(Boolean merge, const std::string& givenName) {
  // A new document takes the name of the file it comes from, which a plain
  // save then replaces.
  const std::string name =
      merge || LibraryLoading || RunningDistributable ? givenName : OpenedDocumentName(givenName);
  LastReadKeptModel = true;
  DocumentKind kind = DocumentKindOfName(name, false);
  if (kind == DocumentKind::Compressed && !UnzipAvailable) {
    SetError(620);
    ShowAlert(GetMessageText(620), 0, true);
    return false;
  }
  TDocumentHost& host = DocumentHost();
  const Boolean newDocument = !merge && !LibraryLoading;

  // The file is read whole before anything of the model changes: a missing
  // or unreadable file leaves the current model as it is.
  std::vector<Byte> bytes;
  TextExportContent exported;
  std::string native;
  bool textUtf8 = false;
  std::string unreadAfterNul;
  if (kind != DocumentKind::NotDocument) {
    Integer code = IoFileNotFound;
    // One line each, naming the file and why.
    if (!FindFile(name, native, {}, FileKind::File)) {
      if (FindFile(name, native, {}, FileKind::Folder)) {
        ShowErrorText(FileNotFoundText(name));
        return false;
      }
      if (FindFile(name, native, {}, FileKind::Any)) {
        ShowErrorText(name + " is not a regular file and cannot be read as a ZOV document.");
        return false;
      }
      SetError(256, {name});
      ShowAlert(GetMessageText(256), 0, true);
      return false;
    }
    // A pipe or device would block the program or never end.
    struct stat st {};
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      ShowErrorText(name + " is not a regular file and cannot be read as a ZOV document.");
      return false;
    }
    // A distributable program reads only the chosen entry's document from
    // its own file: the limit is the document's, not the program's.
    std::uint64_t begin = 0, end = static_cast<std::uint64_t>(st.st_size);
    if (RunningDistributable &&
        !DistributableDocumentRange(end, CurrentDistributableSettings(), DistributableFileIndex, begin, end)) {
      DocumentDamaged();
      ShowAlert(GetMessageText(801), 0, true);
      return false;
    }
    if (end - begin > MaxDocumentFileSize) {
      ShowErrorText(name + " is larger than " + std::to_string(MaxDocumentFileSize >> 20) +
                    " MB and cannot be read as a ZOV document.");
      return false;
    }
    const Boolean read = RunningDistributable
                             ? ReadRegularFileRange(native, begin, static_cast<std::size_t>(end - begin), bytes, code)
                             : ReadNativeFile(native, bytes, code);
    if (!read) {
      ShowErrorText(name + " could not be read: " +
                    (code == IoAccessDenied ? std::string("permission to read it is denied")
                                            : MessageTextWith(IoNumberReason, {std::to_string(code)})) +
                    ".");
      return false;
    }
    // A save in place under way (or cut) has its first byte marked; what
    // follows mixes the two versions.
    if (!RunningDistributable && !bytes.empty() && bytes[0] == static_cast<Byte>(InPlaceWriteMark)) {
      ShowErrorText(name + " is not a ZOV document: a save of it in place did not end, or it is damaged." +
                    WholeCopyNote(name, native));
      return false;
    }
    if (RunningDistributable) {
      if (bytes.size() != end - begin || !InvertStoredDocumentText(bytes)) {
        DocumentDamaged();
        ShowAlert(GetMessageText(801), 0, true);
        return false;
      }
      kind = DocumentKind::Binary;
    }
    // An archive's document is unpacked in memory; nothing is written beside it.
    if (kind == DocumentKind::Compressed) {
      std::vector<Byte> document;
      std::string failure;
      if (!ExpandCompressedDocument(bytes, CompressedEntryName(name), MaxDocumentFileSize, document, failure)) {
        ShowErrorText(name + " cannot be read as a compressed ZOV document: " + failure + ".");
        return false;
      }
      bytes = std::move(document);
      kind = DocumentKind::Binary;
    }
    if (kind == DocumentKind::TextExport && !ParseTextExport(bytes, name, exported)) {
      ShowErrorText(ErrorText.str());
      return false;
    }
    // An empty file is no document, whatever its name: not an empty model.
    if (kind == DocumentKind::Binary && !RunningDistributable && bytes.empty()) {
      ShowErrorText(name + " is not a ZOV document: it is empty." + WholeCopyNote(name, native));
      return false;
    }
    if (kind == DocumentKind::Binary && !RunningDistributable && !HasBinaryDocumentFront(bytes)) {
      if (!AllTextBytes(bytes)) {
        ShowErrorText(name + " is not a ZOV document: it could not be read." + WholeCopyNote(name, native));
        return false;
      }
      // A text shorter than a binary document's header is taken for a model
      // only when it can hold an equation ("a=1"); a stray byte or two is none.
      if (bytes.size() < DocumentHeaderCapacity + 1 &&
          (bytes.size() < 3 || std::find(bytes.begin(), bytes.end(), Byte('=')) == bytes.end())) {
        ShowErrorText(name + " is not a ZOV document: it is shorter than a document's header and holds no equation." +
                      WholeCopyNote(name, native));
        return false;
      }
      ShowAlert(name + " is not a binary ZOV document; it was read as plain text.", 4, false);
      kind = DocumentKind::PlainText;
    }
    // A model text from an editor is UTF-8 or cp1252; the engine's text is
    // cp1252, a character the code page lacks kept as its escape.
    if (kind == DocumentKind::PlainText && !IsLibraryImage(bytes)) {
      std::string text;
      UnheldCharacter unheld;
      bool utf8 = false;
      TextFileToCp1252(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), text, unheld,
                       true, &utf8);
      textUtf8 = utf8;
      unreadAfterNul = TextAfterNul(text);
      // As bytes, at a copy's speed: assign() from chars goes a byte at a time.
      const Byte* converted = reinterpret_cast<const Byte*>(text.data());
      bytes.assign(converted, converted + text.size());
    }
    // A library cut inside its first line is damaged: refused before the
    // model is reset, as a missing file is.
    if (kind != DocumentKind::Binary && IsLibraryImage(bytes) && bytes.size() < LibraryLineCapacity + 1) {
      DocumentDamaged();
      ShowDamagedDocument(name, native, false);
      return false;
    }
    std::string folder = ExtractFileDir(name);
    if (!folder.empty()) AddLibraryFolder(folder);
  }
  LastReadKeptModel = false;

  ClearErrorState();
  DocumentDecimalSeparator = '.';
  host.SetBusyCursor(true);
  host.HideEquationsWindow();
  if (newDocument) {
    ResetForNewDocument();
    DocumentTextUtf8 = textUtf8;
    if (!unreadAfterNul.empty()) DocumentTextCutFile = name;
    host.UnprotectEquations();
    if (!RunningDistributable) {
      host.SetDocumentCaption(name);
      host.SetSaveItemCaption(GetMessageText(501) + name);
    }
  }
  if (kind == DocumentKind::NotDocument) {
    host.SetBusyCursor(false);
    return false;
  }
  if (kind == DocumentKind::TextExport) {
    DocumentFileName = name;
    const Boolean applied = ApplyTextExport(exported, merge) && !ShowMixedDocument(name, native);
    if (applied) ShowUnlandedCopy(name, native);
    if (applied && !merge) DocumentUnchanged = true;
    host.ShowEquationsWindow();
    if (newDocument) {
      DocumentName = ExtractFileName(name);
      ApplicationTitle = DocumentName.str();
    }
    host.SetBusyCursor(false);
    return applied;
  }

  ReadingDocument = true;
  DocumentFileName = name;
  Boolean complete = ReadDocumentBytes(bytes, kind, merge);
  if (!unreadAfterNul.empty()) ShowAlert(name + unreadAfterNul, WarningAlert, false);
  if (complete && ShowMixedDocument(name, native)) complete = false;
  if (complete) ShowUnlandedCopy(name, native);
  // Damage after the text stops the read with what came before it; the
  // person must hear that the rest of the document is missing.
  if (!complete && LastReadEnd == ReadEnd::Stopped && ErrorNo == 801) ShowDamagedDocument(name, native, true);
  if (complete && !merge) {
    if (RunningDistributable && newDocument) ApplyDistributableVarInfo();
    ApplyNoUnitCheckComment();
    DocumentUnchanged = true;
  }
  if (merge) host.ShowEquationsWindow();
  if (!LibraryLoading && LastReadEnd != ReadEnd::Refused) host.ShowDocumentWindows();
  ReadingDocument = false;

  if (newDocument && RunningDistributable) {
    std::string title = ExtractFileName(name);
    if (std::size_t dot = title.find('.'); dot != std::string::npos) title.resize(dot);
    ApplicationTitle = title;
  }
  if (newDocument && !RunningDistributable) {
    std::string shortName = ExtractFileName(name);
    if (shortName.size() >= 4 && Cp1252UpperCase(shortName.substr(shortName.size() - 4)) == ".ZOV")
      shortName.resize(shortName.size() - 4);
    DocumentName = shortName;
    ApplicationTitle = shortName;
  }
  host.SetBusyCursor(false);
  return complete;
}

void InvertDocumentText(std::string& buffer, std::size_t length) {
  std::size_t stop = std::min(length + 1, buffer.size());
  for (std::size_t i = 0; i < stop; ++i)
    buffer[i] = static_cast<char>(255 - static_cast<unsigned char>(buffer[i]));
}

Boolean ConfirmClearDocument(const std::string& fileName, const std::function<Boolean()>& save) {
  if (!Ui().PersonCanAnswer() || LibraryLoading) return true;
  if (DocumentUnchanged) return true;
  std::string text;
  if (fileName.empty()) {
    text = GetMessageText(509);
  } else {
    ErrorArgs[1] = fileName;
    text = "File " + fileName + " has changed.  Save?";
  }
  const int answer = ShowQuestion(text, GetMessageText(512));
  if (answer == mrYes) return save ? save() : false;
  return answer == mrNo;
}
