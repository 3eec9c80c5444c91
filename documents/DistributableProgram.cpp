/*
 * Joins a program, the units list, the constants, a start-up figure and the chosen documents into
 * one executable, and finds the documents in it again. BuildDistributableProgram appends each part
 * to a writer and notes its start in DistributableSettings, whose encoded record goes near the
 * end, followed by a marker. On the reading side the settings come from the global
 * DistributableSettingsImage, and the noted positions give the byte range of a document. The same
 * settings record is also kept in MDI files: ComposeMdiFile writes the current layout, while
 * ParseMdiFile also converts the older ones. Encode and decode must stay mirror images, because
 * both the executable and the MDI file depend on the same fixed offsets.
 */
#include "documents/DistributableProgram.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "documents/VarInfoFile.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "units/UnitsList.h"
#include "units/UserConstants.h"

namespace O = DistributableOffset;

namespace {

// Numbers are stored low byte first whatever the machine's own order: 258 becomes the bytes 2, 1.
void Put16(Byte* p, SmallInt v) {
  p[0] = static_cast<Byte>(v & 0xFF);
  p[1] = static_cast<Byte>((v >> 8) & 0xFF);
}
void Put32(Byte* p, Integer v) {
  // The cast to Cardinal makes the shifts work on the plain bit pattern, so negative values
  // survive the trip through Get32.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>((static_cast<Cardinal>(v) >> (8 * i)) & 0xFF);
}
// The cast back to SmallInt restores the sign: the bytes 255, 255 give -1.
SmallInt Get16(const Byte* p) { return static_cast<SmallInt>(p[0] | (p[1] << 8)); }
Integer Get32(const Byte* p) {
  return static_cast<Integer>(static_cast<Cardinal>(p[0]) | (static_cast<Cardinal>(p[1]) << 8) |
                              (static_cast<Cardinal>(p[2]) << 16) | (static_cast<Cardinal>(p[3]) << 24));
}

constexpr std::size_t TextBytes = DistributableTextUnits * 2;
// Entries count from 1, so entry 1 lies at base itself and, with a width of 4, entry 3 lies at
// base + 8.
std::size_t EntryAt(std::size_t base, Integer i, std::size_t width) { return base + (i - 1) * width; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Largest file read as a document or figure to be appended.
constexpr std::size_t MaxAppendedFile = MaxDocumentFileSize;

}  // namespace

// Joins byte pairs, low byte first, into UTF-16 units: 0x41 0x00 gives "A". Reading ends at the
// first zero unit or at the field's full width, so a field without a terminator does not run into
// its neighbour.
std::u16string ReadDistributableText(const Byte* field) {
  std::u16string text;
  for (std::size_t i = 0; i < DistributableTextUnits; ++i) {
    const char16_t u = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
    if (u == 0) break;
    text += u;
  }
  return text;
}

void WriteDistributableText(Byte* field, std::u16string_view text) {
  // The whole field is cleared first, so a shorter text leaves no tail of the former one behind,
  // and the unused units read back as the terminator. Text beyond DistributableTextMax units is
  // cut off.
  std::memset(field, 0, TextBytes);
  const std::size_t n = std::min(text.size(), DistributableTextMax);
  for (std::size_t i = 0; i < n; ++i) {
    field[2 * i] = static_cast<Byte>(text[i] & 0xFF);
    field[2 * i + 1] = static_cast<Byte>(text[i] >> 8);
  }
}

std::vector<Byte> EncodeDistributableSettings(const DistributableSettings& s) {
  // A full-size Image serves as the base, so that bytes without a field of their own come through
  // a decode and encode unchanged. With an Image of another size the record starts from zeros. The
  // fields are then laid over it and win over what Image held.
  std::vector<Byte> r = s.Image.size() == DistributableSettingsSize ? s.Image
                                                                     : std::vector<Byte>(DistributableSettingsSize, 0);
  Byte* p = r.data();
  Put16(p + O::Version, s.Version);
  p[O::StartupMode] = static_cast<Byte>(s.StartupMode);
  // The base may hold a longer start-up text from before, so the area is cleared ahead of the
  // copy. The copy stops at DistributableStartupTextMax bytes, which leaves zeros after it for the
  // strnlen in the decoder.
  std::memset(p + O::StartupText, 0, DistributableStartupTextMax + 2);
  const std::size_t n = std::min(s.StartupText.size(), DistributableStartupTextMax);
  std::memcpy(p + O::StartupText, s.StartupText.data(), n);
  Put32(p + O::ProgramSize, s.ProgramSize);
  Put32(p + O::UnitsPos, s.UnitsPos);
  Put32(p + O::DefaultsPos, s.DefaultsPos);
  Put16(p + O::FileCount, s.FileCount);
  std::memset(p + O::FileCount + 2, 0, 17);
  for (Integer i = 1; i <= DistributableEntryCount; ++i) {
    const DistributableEntry& e = s.Entries[i];
    WriteDistributableText(p + EntryAt(O::FileName, i, TextBytes), e.FileName);
    WriteDistributableText(p + EntryAt(O::MenuText, i, TextBytes), e.MenuText);
    WriteDistributableText(p + EntryAt(O::HelpFile, i, TextBytes), e.HelpFile);
    Put32(p + EntryAt(O::DocPos, i, 4), e.DocPos);
    // Flags are stored flag by flag, not entry by entry: flag 0 of each entry comes first, then
    // flag 1 of each. Flag k of entry i is therefore k whole rows plus i - 1 bytes in. The decoder
    // uses the same formula.
    for (std::size_t k = 0; k < e.Flags.size(); ++k) p[O::Flags + k * DistributableEntryCount + (i - 1)] = e.Flags[k];
    std::memcpy(p + EntryAt(O::EntryReserved, i, 9), e.Reserved.data(), 9);
    for (std::size_t k = 0; k < 4; ++k) Put16(p + EntryAt(O::EntryReserved2, i, 8) + 2 * k, e.Reserved2[k]);
  }
  for (Integer k = 1; k <= 3; ++k) WriteDistributableText(p + EntryAt(O::SplashLine, k, TextBytes), s.SplashLine[k]);
  Put32(p + O::ConstantsPos, s.ConstantsPos);
  WriteDistributableText(p + O::FilesMenuName, s.FilesMenuName);
  Put32(p + O::FigurePos, s.FigurePos);
  p[O::USFormat - 1] = 0;
  p[O::USFormat] = s.USFormat;
  p[O::ZipOption] = s.ZipOption;
  p[O::ReservedTail] = 0;
  return r;
}

// The size is tested before anything is touched, so on false s keeps its former contents. After
// that s is reset before image is copied into it, so image must not be the Image member of the
// same s.
Boolean DecodeDistributableSettings(const std::vector<Byte>& image, DistributableSettings& s) {
  if (image.size() != DistributableSettingsSize) return false;
  const Byte* p = image.data();
  s = DistributableSettings{};
  s.Image = image;
  s.Version = Get16(p + O::Version);
  s.StartupMode = static_cast<StartupKind>(p[O::StartupMode]);
  const Byte* text = p + O::StartupText;
  s.StartupText.assign(reinterpret_cast<const char*>(text),
                       strnlen(reinterpret_cast<const char*>(text), DistributableStartupTextMax + 1));
  s.ProgramSize = Get32(p + O::ProgramSize);
  s.UnitsPos = Get32(p + O::UnitsPos);
  s.DefaultsPos = Get32(p + O::DefaultsPos);
  s.FileCount = Get16(p + O::FileCount);
  for (Integer i = 1; i <= DistributableEntryCount; ++i) {
    DistributableEntry& e = s.Entries[i];
    e.FileName = ReadDistributableText(p + EntryAt(O::FileName, i, TextBytes));
    e.MenuText = ReadDistributableText(p + EntryAt(O::MenuText, i, TextBytes));
    e.HelpFile = ReadDistributableText(p + EntryAt(O::HelpFile, i, TextBytes));
    e.DocPos = Get32(p + EntryAt(O::DocPos, i, 4));
    for (std::size_t k = 0; k < e.Flags.size(); ++k) e.Flags[k] = p[O::Flags + k * DistributableEntryCount + (i - 1)];
    std::memcpy(e.Reserved.data(), p + EntryAt(O::EntryReserved, i, 9), 9);
    for (std::size_t k = 0; k < 4; ++k) e.Reserved2[k] = Get16(p + EntryAt(O::EntryReserved2, i, 8) + 2 * k);
  }
  for (Integer k = 1; k <= 3; ++k) s.SplashLine[k] = ReadDistributableText(p + EntryAt(O::SplashLine, k, TextBytes));
  s.ConstantsPos = Get32(p + O::ConstantsPos);
  s.FilesMenuName = ReadDistributableText(p + O::FilesMenuName);
  s.FigurePos = Get32(p + O::FigurePos);
  s.USFormat = p[O::USFormat];
  s.ZipOption = p[O::ZipOption];
  return true;
}

DistributableSettings CurrentDistributableSettings() {
  DistributableSettings s;
  // An image of the wrong size, such as an empty one, gives default settings instead of an error,
  // so callers need no check of their own.
  if (!DecodeDistributableSettings(DistributableSettingsImage, s)) s = DistributableSettings{};
  return s;
}

Integer CheckDistributableName(std::string& name) {
  // A Linux program needs no extension: a name without one stays as it is.
  // Any other extension is refused, so that a document (".ZOV") or another
  // file of the user is never taken for the output.
  const std::string ext = Cp1252UpperCase(ExtractFileExt(name));
  return ext.empty() || ext == ".EXE" ? 0 : 420;
}

Boolean DistributableNameHasNoFile(std::string_view name) {
  // A bare extension counts as no name: both "" and ".exe" give true, while "a.exe" gives false.
  const std::string file = Cp1252UpperCase(ExtractFileName(name));
  return file.empty() || file == ".EXE";
}

// Drops the drive and replaces the first folder by "..", the form that ResolveHelpPath expands.
// "C:\Docs\Help\a.htm" loses "C:" and the leading separator, then "Docs" gives way to "..",
// leaving "..\Help\a.htm". A file straight under the root keeps just its name. A relative path
// gets "..\" in front unless it already contains such a step.
std::string RelativeHelpPath(std::string_view path) {
  std::string p(path);
  if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
  if (!p.empty() && IsSeparator(p[0])) {
    p.erase(0, 1);
    const std::size_t next = p.find_first_of("\\/");
    if (next != std::string::npos) p = ".." + p.substr(next);
  } else if (p.find("..\\") == std::string::npos && p.find("../") == std::string::npos) {
    p = "..\\" + p;
  }
  return p;
}

std::string ResolveHelpPath(std::string_view stored, std::string_view workingFolder) {
  // Paths that do not start with ".." and a separator are returned as stored. This also makes the
  // later substr(2) valid, which drops the two dots and keeps the separator.
  if (!(stored.size() >= 3 && stored[0] == '.' && stored[1] == '.' && IsSeparator(stored[2])))
    return std::string(stored);
  std::string folder(workingFolder);
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  // The drive: "C:\" or the root "/".
  const std::size_t drive = folder.size() >= 3 && folder[1] == ':' ? 3 : (!folder.empty() && IsSeparator(folder[0]) ? 1 : 0);
  // Cuts the working folder after its first folder below the drive, not at its direct parent. With
  // "D:\Work\Sub" the search starts at index 3 and finds the separator at 7, so "..\Help\a.htm"
  // becomes "D:\Work\Help\a.htm".
  const std::size_t next = folder.find_first_of("\\/", drive);
  if (drive > 0 && next != std::string::npos) folder.resize(next);
  return folder + std::string(stored.substr(2));
}

// Replaces each text byte b by 255 - b. Doing it twice restores the text (65 becomes 190, then 65
// again), so the build and DistributableDocumentBytes call the same function. The text length is
// the 32-bit number at offset 16 and the text starts at 20; other bytes stay as they are.
Boolean InvertStoredDocumentText(std::vector<Byte>& document) {
  constexpr std::size_t textStart = 20;
  if (document.size() < textStart) return false;
  const Integer length = Get32(document.data() + 16);
  // Comparing with the size left after the header, instead of adding length to textStart, keeps
  // the test free of overflow. A false return leaves the document unchanged.
  if (length < 0 || static_cast<std::size_t>(length) > document.size() - textStart) return false;
  for (std::size_t i = textStart; i < textStart + static_cast<std::size_t>(length); ++i)
    document[i] = static_cast<Byte>(255 - document[i]);
  return true;
}

namespace {

// Reads a regular file named by the user (engine name); false after the messages.
bool ReadNamedFile(const std::string& name, std::vector<Byte>& bytes) {
  std::string native;
  Integer code = IoFileNotFound;
  if (!FindFile(name, native, {}, FileKind::File)) {
    SetError(256, {name});
    ShowAlert(GetMessageText(256), 0, true);
    return false;
  }
  if (!ReadRegularFile(native, bytes, code, MaxAppendedFile)) {
    ShowIOError(code, name);
    return false;
  }
  return true;
}

// Goes by the extension alone, without regard to case. None stands for an unsupported figure,
// which the build refuses with FigureExtension.
StartupKind FigureKind(std::string_view figure) {
  const std::string ext = Cp1252UpperCase(ExtractFileExt(figure));
  if (ext == ".BMP") return StartupKind::Bitmap;
  if (ext == ".WMF") return StartupKind::Metafile;
  if (ext == ".JPG") return StartupKind::Jpeg;
  return StartupKind::None;
}

}  // namespace

// The name, figure kind and document count are checked before any file is read. Each position is
// then taken from w.Size() just before its part is written, so moving a part means moving its
// position line too. The output file is not touched until the whole image stands in memory.
// OutputName and Settings.Image are set only after success, while other Settings fields are filled
// along the way.
DistributableFailure BuildDistributableProgram(DistributableBuild& build) {
  ClearErrorState();
  std::string output = build.OutputName;
  if (CheckDistributableName(output) != 0) {
    SetError(420);
    ShowAlert(GetMessageText(420), 0, true);
    return DistributableFailure::NameExtension;
  }
  if (DistributableNameHasNoFile(output)) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return DistributableFailure::EmptyName;
  }
  DistributableSettings& s = build.Settings;
  s.Version = DistributableVersion;
  s.StartupMode = StartupKind::None;
  if (build.ShowFigure) {
    // A figure takes precedence over a message: with ShowFigure set, ShowMessage is not looked at,
    // and StartupText carries the figure's name instead of the message.
    s.StartupMode = FigureKind(build.FigureFile);
    if (s.StartupMode == StartupKind::None) {
      PlaySoundNo(ActiveFormatInfo.Sounds[0]);
      return DistributableFailure::FigureExtension;
    }
    s.StartupText = build.FigureFile;
  } else {
    if (build.ShowMessage) s.StartupMode = StartupKind::Message;
    s.StartupText = build.StartupMessage.substr(0, DistributableStartupTextMax);
  }
  Integer documents = 0;
  for (Integer i = 1; i <= DistributableEntryCount; ++i)
    if (s.Entries[i].HoldsDocument()) ++documents;
  if (documents == 0) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return DistributableFailure::NoDocument;
  }

  // The program is copied whole: readers find every part by its position.
  std::vector<Byte> program;
  Integer code = 0;
  if (!ReadRegularFile(build.ProgramFile, program, code, static_cast<std::size_t>(1) << 31)) {
    ShowIOError(code, NameFromNative(build.ProgramFile));
    return DistributableFailure::Io;
  }
  BinaryWriter w;
  w.WriteBytes(program.data(), program.size());
  s.ProgramSize = static_cast<Integer>(program.size());
  // The writer already has these bytes. Swapping with an empty vector gives the memory back at
  // once, where clear() would keep the capacity, so two copies of the program are not held while
  // the documents are added.
  std::vector<Byte>().swap(program);

  s.UnitsPos = static_cast<Integer>(w.Size());
  WriteUnitsListImage(w);
  s.ConstantsPos = static_cast<Integer>(w.Size());
  // The count is a 16-bit number, so it is capped at 32767. The loop below has the same cap, so
  // the number of records written agrees with the count.
  w.WriteSmallInt(static_cast<SmallInt>(std::min<std::size_t>(ConstantsList.size(), 32767)));
  for (std::size_t i = 0; i < ConstantsList.size() && i < 32767; ++i) WriteConstantRec(w, *ConstantsList[i]);
  s.FigurePos = static_cast<Integer>(w.Size());
  std::vector<Byte> figure;
  if (build.ShowFigure) {
    if (!ReadNamedFile(build.FigureFile, figure)) return DistributableFailure::Io;
    w.WriteBytes(figure.data(), figure.size());
  } else {
    // Without a figure a 32-bit zero takes its place, so FigurePos still points at written data in
    // front of the first document.
    w.WriteInteger(0);
  }

  s.FileCount = DistributableEntryCount;
  for (Integer i = 1; i <= DistributableEntryCount; ++i) {
    DistributableEntry& e = s.Entries[i];
    // Old positions are cleared first, because DocumentEntry takes a DocPos of 0 to mean that the
    // entry has no document. FileCount still covers the full table, empty entries included.
    e.DocPos = 0;
    if (!e.HoldsDocument()) continue;
    const std::string name = NameFromUtf16(e.FileName);
    std::vector<Byte> document;
    if (!ReadNamedFile(name, document)) return DistributableFailure::Io;
    if (!InvertStoredDocumentText(document)) {
      SetError(801);
      ErrorText = name;
      ShowAlert(GetMessageText(801), 0, true);
      return DistributableFailure::Io;
    }
    e.DocPos = static_cast<Integer>(w.Size());
    // The file was found under its full name; from here on the record keeps just the file name,
    // without the folder of the machine that built it.
    e.FileName = Cp1252ToUtf16(ExtractFileName(name));
    w.WriteBytes(document.data(), document.size());
  }
  s.DefaultsPos = static_cast<Integer>(w.Size());
  WriteDefaultsBlock(w);
  // Encoding has to wait until the last position is known, since the record is a snapshot of s.
  // Record and marker close the file, so a reader can find them by counting back from its end.
  const std::vector<Byte> record = EncodeDistributableSettings(s);
  w.WriteBytes(record.data(), record.size());
  w.WriteInteger(DistributableMarker);
  // Positions are kept as signed 32-bit numbers. A larger file could not be addressed by them, so
  // it is refused here, before anything is written to disk.
  if (w.Size() > 0x7FFFFFFF) {
    ShowIOError(IoWriteError, output);
    return DistributableFailure::Io;
  }

  std::string native;
  if (!FindNewFile(output, native)) {
    ShowIOError(IoPathNotFound, output);
    return DistributableFailure::Io;
  }
  if (Integer failed = WriteNativeFileReplacing(native, w.Bytes())) {
    ShowIOError(failed, output);
    return DistributableFailure::Io;
  }
  // Gives the owner full rights and others the right to read and run it; without the execute bit
  // Linux would not start the program. If this step fails, the written file stays on disk although
  // Io is returned.
  if (chmod(native.c_str(), 0755) != 0) {
    ShowIOError(IOResultOfErrno(errno, IoAccessDenied), output);
    return DistributableFailure::Io;
  }
  s.Image = record;
  build.OutputName = output;
  return DistributableFailure::None;
}

namespace {

// The entry whose document is read: the chosen one, or the nearest lower one
// that has a document.
Integer DocumentEntry(const DistributableSettings& s, Integer entry) {
  // With documents in entries 1 and 3, a request for 5 gives 3 and a request for 2 gives 1. The
  // search stops at entry 1 even if that has no document, so callers still have to test DocPos.
  entry = std::clamp<Integer>(entry, 1, DistributableEntryCount);
  while (entry > 1 && s.Entries[entry].DocPos == 0) --entry;
  return entry;
}

}  // namespace

// Looks for a variable information file named after the current document: "motor.zov" leads to
// "MOTOR.VAR". If the name has no ".ZOV" or no such file is found, nothing changes. MainBlock is
// made current before the file is read, and the folder where it was found then joins the library
// folders.
void ApplyDistributableVarInfo() {
  const DistributableSettings s = CurrentDistributableSettings();
  const std::string name = Cp1252UpperCase(NameFromUtf16(s.Entries[DocumentEntry(s, DistributableFileIndex)].FileName));
  const std::size_t zov = name.find(".ZOV");
  if (zov == std::string::npos) return;
  const std::string varInfo = name.substr(0, zov) + ".VAR";
  std::string native;
  if (!FileExistsOnPath(varInfo, &native)) return;
  CurrentBlock = MainBlock;
  ReadVarInfoFile(varInfo, true, false);
  AddLibraryFolder(ExtractFileDir(NameFromNative(native)));
}

Boolean DistributableDocumentRange(std::uint64_t fileSize, const DistributableSettings& s, Integer entry,
                                   std::uint64_t& begin, std::uint64_t& end) {
  const Integer pos = s.Entries[DocumentEntry(s, entry)].DocPos;
  // Must come before the subtraction, which is unsigned and would wrap to a huge limit for a file
  // shorter than the trailer. Up to the last refusal begin and end are not written.
  if (fileSize < DistributableTrailerSize) return false;
  const std::uint64_t limit = fileSize - DistributableTrailerSize;
  if (pos <= 0 || static_cast<std::uint64_t>(pos) >= limit) return false;
  // The document ends where the next part begins.
  end = limit;
  // No document length is stored, so the end is the nearest later position. With documents at 5000
  // and 7000 and the defaults at 9000, the first spans 5000 to 7000 and the second 7000 to 9000,
  // end excluded. Empty entries have position 0 and never count, and the order of the entries does
  // not matter.
  auto bound = [&](Integer p) {
    if (p > pos && static_cast<std::uint64_t>(p) < end) end = static_cast<std::uint64_t>(p);
  };
  bound(s.DefaultsPos);
  for (Integer i = 1; i <= DistributableEntryCount; ++i) bound(s.Entries[i].DocPos);
  begin = static_cast<std::uint64_t>(pos);
  return true;
}

// Cuts the range out of the program file and turns its text back to readable form. On either
// failure document is left empty, so no half-converted bytes reach the caller.
Boolean DistributableDocumentBytes(const std::vector<Byte>& programFile, const DistributableSettings& s,
                                   Integer entry, std::vector<Byte>& document) {
  document.clear();
  std::uint64_t begin = 0, end = 0;
  if (!DistributableDocumentRange(programFile.size(), s, entry, begin, end)) return DocumentDamaged();
  document.assign(programFile.begin() + static_cast<std::ptrdiff_t>(begin),
                  programFile.begin() + static_cast<std::ptrdiff_t>(end));
  if (!InvertStoredDocumentText(document)) {
    document.clear();
    return DocumentDamaged();
  }
  return true;
}

// ---- settings files -------------------------------------------------------------------------------

std::vector<Byte> ComposeMdiFile(std::u16string_view exeName, const DistributableSettings& s) {
  BinaryWriter w;
  w.WriteShortString(MdiUnicodeMark, 255);
  std::vector<Byte> name(TextBytes, 0);
  WriteDistributableText(name.data(), exeName);
  w.WriteBytes(name.data(), name.size());
  const std::vector<Byte> record = EncodeDistributableSettings(s);
  w.WriteBytes(record.data(), record.size());
  return w.Bytes();
}

namespace {

// An 8-bit length-prefixed string of width bytes, widened.
std::u16string OldText(BinaryReader& r, std::size_t width) {
  return Cp1252ToUtf16(r.ReadShortString(width - 1));
}

// A record of defaults over image (a full-size record whose front an older
// file filled): the start-up fields and positions of that front.
void TakeRecordFront(std::vector<Byte> image, DistributableSettings& s) {
  DistributableSettings head;
  DecodeDistributableSettings(image, head);
  // s is reset so that entries and later fields start from defaults, and just the front's fields
  // are carried over. Version is not among them; the callers set it. Keeping the image lets them
  // store further reserved bytes in it, which a later encode preserves.
  s = DistributableSettings{};
  s.StartupMode = head.StartupMode;
  s.StartupText = head.StartupText;
  s.ProgramSize = head.ProgramSize;
  s.UnitsPos = head.UnitsPos;
  s.DefaultsPos = head.DefaultsPos;
  s.Image = std::move(image);
}

Boolean ParseOldRecord(BinaryReader& r, SmallInt version, DistributableSettings& s) {
  std::vector<Byte> image(DistributableSettingsSize, 0);
  // Versions up to 6 have a front 17 bytes shorter than later ones, 1041 against 1058. The rest of
  // the image stays zero.
  const std::size_t front = version <= 6 ? 1041 : 1058;
  if (!r.ReadBytes(image.data(), front)) return false;
  const SmallInt fileCount = Get16(image.data() + O::FileCount);
  // Version 3 has six entries and versions 4 and 5 have ten; from version 6 on the file gives the
  // number. It is checked before use because it indexes Entries. Zero is accepted and reads no
  // entries.
  const Integer n = version == 3 ? 6 : version <= 5 ? 10 : fileCount;
  if (n < 0 || n > DistributableEntryCount) return false;
  TakeRecordFront(std::move(image), s);
  // Older files store the entries column by column: the file names together, then the menu texts,
  // and so on. The loops follow the stream, so they can be neither merged nor reordered.
  for (Integer i = 1; i <= n; ++i) s.Entries[i].FileName = OldText(r, 256);
  for (Integer i = 1; i <= n; ++i) s.Entries[i].MenuText = OldText(r, 256);
  for (Integer i = 1; i <= n; ++i) s.Entries[i].DocPos = r.ReadInteger();
  for (Integer i = 1; i <= n; ++i) s.Entries[i].HelpFile = OldText(r, 256);
  for (std::size_t k = 0; k < 13; ++k)
    for (Integer i = 1; i <= n; ++i) s.Entries[i].Flags[k] = r.ReadByte();
  for (Integer i = 1; i <= n; ++i) r.ReadBytes(s.Entries[i].Reserved.data(), 9);
  for (Integer k = 1; k <= 3; ++k) s.SplashLine[k] = OldText(r, 256);
  for (Integer i = 1; i <= n; ++i)
    for (std::size_t k = 0; k < 4; ++k) s.Entries[i].Reserved2[k] = r.ReadSmallInt();
  s.ConstantsPos = r.ReadInteger();
  s.FilesMenuName = OldText(r, 256);
  s.FigurePos = r.ReadInteger();
  // These 76 bytes have no field of their own and go straight into the image, from which
  // EncodeDistributableSettings carries them on. They correspond to the 19 four-byte numbers that
  // ParseFirstRecord copies.
  r.ReadBytes(s.Image.data() + O::SetupReserved, 76);
  r.ReadBytes(s.Image.data() + O::USFormat - 1, 4);
  s.USFormat = s.Image[O::USFormat];
  s.ZipOption = s.Image[O::ZipOption];
  r.Skip(8);
  if (version >= 8) r.Skip(1024);
  if (version >= 9) r.Skip(3 * 256 + 1024);
  // One test covers the reads since the front, whose results are not checked singly. By then s is
  // partly filled, which does no harm as ParseMdiFile passes a local object.
  if (r.Failed()) return false;
  s.Version = version;
  return true;
}

// The first settings files: one block of 3,342 bytes with six entries.
Boolean ParseFirstRecord(BinaryReader& r, DistributableSettings& s) {
  constexpr std::size_t blockSize = 3342;
  std::vector<Byte> block(blockSize);
  if (!r.ReadBytes(block.data(), blockSize)) return false;
  std::vector<Byte> image(DistributableSettingsSize, 0);
  std::memcpy(image.data(), block.data(), 1041);
  TakeRecordFront(std::move(image), s);
  auto text = [&](std::size_t at, std::size_t width) {
    BinaryReader t(block.data() + at, width);
    return Cp1252ToUtf16(t.ReadShortString(width - 1));
  };
  // Positions of the nine old flags among the thirteen of the record.
  constexpr std::size_t oldFlags[9] = {0, 1, 2, 3, 4, 6, 7, 8, 9};
  for (Integer i = 1; i <= 6; ++i) {
    DistributableEntry& e = s.Entries[i];
    // The base offsets lie one entry too low because i starts at 1. File name 1 is at 960 + 81 =
    // 1041, right behind the front, and six names of 81 bytes end at 1527, where menu text 1
    // begins (1398 + 129).
    e.FileName = text(960 + 81 * i, 81);
    e.MenuText = text(1398 + 129 * i, 129);
    e.DocPos = Get32(block.data() + 2297 + 4 * i);
    e.HelpFile = text(2244 + 81 * i, 81);
    // The old flags are also stored flag by flag, six bytes to a row. From the sixth on they move
    // up one place, so old flag 5 becomes flag 6; flags 5 and 10 to 12 have no old counterpart and
    // keep their defaults.
    for (std::size_t k = 0; k < 9; ++k) e.Flags[oldFlags[k]] = block[2810 + 6 * k + i];
    for (Integer j = 1; j <= 9; ++j) e.Reserved[j - 1] = block[2851 + 13 * i + j];
    for (Integer j = 1; j <= 4; ++j) e.Reserved2[j - 1] = Get16(block.data() + 3176 + 8 * i + 2 * j);
  }
  for (Integer k = 1; k <= 19; ++k) Put32(s.Image.data() + O::SetupReserved + 4 * (k - 1), Get32(block.data() + 3230 + 4 * k));
  for (Integer k = 1; k <= 3; ++k) s.SplashLine[k] = text(2862 + 81 * k, 81);
  std::memcpy(s.Image.data() + O::USFormat - 1, block.data() + 3330, 4);
  s.USFormat = s.Image[O::USFormat];
  s.ZipOption = s.Image[O::ZipOption];
  s.FigurePos = 0;
  s.Version = 6;
  return true;
}

}  // namespace

// The leading string decides the layout: the Unicode mark means the current one, and any other
// text is itself the program name of an older file. Parsing works on local objects that are moved
// out at the end, so a false return leaves exeName and s as they were.
Boolean ParseMdiFile(const std::vector<Byte>& bytes, std::u16string& exeName, DistributableSettings& s) {
  BinaryReader r(bytes);
  const std::string mark = r.ReadShortString(255);
  if (r.Failed()) return false;
  DistributableSettings read;
  std::u16string name;
  if (mark == MdiUnicodeMark) {
    // The fixed offsets 256 and 768 are used below without further tests, so the full size is
    // required first. Bytes beyond MdiFileSize are ignored.
    if (bytes.size() < MdiFileSize) return false;
    name = ReadDistributableText(bytes.data() + 256);
    if (!DecodeDistributableSettings(std::vector<Byte>(bytes.begin() + 768, bytes.begin() + MdiFileSize), read))
      return false;
  } else {
    name = Cp1252ToUtf16(mark);
    if (r.Remaining() < 2) return false;
    // Peeks at the version without moving the reader, since the number is also the start of the
    // record that the chosen parser reads. Versions 1 and 2 share one layout; 3 to 9 go to
    // ParseOldRecord.
    const SmallInt version = Get16(bytes.data() + 256);
    if (version < 1 || version > 9) return false;
    if (version <= 2 ? !ParseFirstRecord(r, read) : !ParseOldRecord(r, version, read)) return false;
  }
  if (read.Version < 6) {
    read.FilesMenuName = u"Distributable Files";
    read.Version = 6;
  }
  // Older files may hold fewer entries. The remaining ones are still at their defaults, so the
  // full table can be declared.
  read.FileCount = DistributableEntryCount;
  exeName = std::move(name);
  s = std::move(read);
  return true;
}
