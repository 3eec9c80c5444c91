/*
 * Reads and writes the program's binary settings: the defaults block, the preferences and the
 * default variable information. The readers parse into local records and assign the globals only
 * once the data proves whole, so a damaged file is never half applied. FinishDefaults and
 * ReadPreferences then refresh the Active copies and the state that hangs on them.
 * ReadDefaultsFile looks first at the end of the program file, which may carry its own defaults
 * block, and only then for a defaults file. The parsers and writers walk the same fields in the
 * same order, so a layout change must be made in both.
 */
#include "documents/DefaultsFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <ostream>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Separators.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "documents/DistributableProgram.h"
#include "documents/SettingsIO.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"


namespace {


// Strips repeated separators but keeps a root usable: "C:\work\\" becomes "C:\work", while "C:\"
// and a lone "\" stay as they are.
std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 1 && IsPathSeparator(folder.back()) &&
         !(folder.size() == 3 && folder[1] == ':'))
    folder.pop_back();
  return folder;
}

std::string CutTo(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// ---- defaults block -----------------------------------------------------------------

// The settings a defaults block gives, before they are put in force.
struct DefaultsContent {
  Byte version = DefaultsFileVersion;
  UnitInfoRec unit;
  StopCriteriaRec stop;
  DefaultVarArray dvi;
  FormatInfoRec fmt;
  IntegralStepInfoRec integral;
  // Noted while parsing and acted on by ApplyDefaultsBlock only after the settings are in force.
  bool longReservedText = false;
};

// Values that files before version 5 did not carry.
void SetOlderVersionDefaults(FormatInfoRec& f) {
  // Called for versions up to 4, after their shorter record is read. The record started from the
  // settings in force, so without these assignments an old file would show whatever was set before
  // it.
  f.ShowLocal = true;
  f.PlotWidth = 300;
  f.PlotHeight = 200;
  f.PlotLeft = 120;
  f.PlotTop = 50;
  f.AxisColorNo = {0, 0, 0, 0};
  f.AxisStyleNo = {0, 0, 0, 0};
  f.AxisFontNo = {0, 0, 0, 0};
  f.AxisSizeNo = {15, 15, 15, 15};
  f.BorderPenThick = false;
  f.BorderColorNo = 0;
  f.GridLineNo = -1;
  f.GridLineColorNo = 9;
  f.MajorTickSize = 5;
  f.MinorTickSize = 3;
  f.AutoCheckUnits = true;
  f.DontEnhanceConvergence = false;
  f.PrintColor = false;
  f.HideSpeedbar = false;
  f.doComplex = false;
  f.Usingj = false;
  f.CopyPlotInColor = false;
  f.PlotCopyRes = 0;
  f.doPlotCopyPrompt = false;
  f.doBitmapPlotCopy = 2;
  f.AutoSaveMinutes = 0;
  f.ExtraIF = 0;
  f.ConditionNumberMaxExp = 7;
  f.TabWidth = {0, 0, 0, 0, 0};
  f.IntegralFixedStep = 0;
  f.ExtraE = {0, 0, 0, 0};
  f.Sounds = {1, 1, 1, 1, 1};
}

// Files of versions 1 and 2 hold an 18-byte settings record that begins with
// the version byte and has the layout of the start of FormatInfoRec.
bool ReadOldestFormatRecord(BinaryReader& r, Byte versionByte, FormatInfoRec& f) {
  constexpr std::size_t rest = 17;
  if (r.Remaining() < rest) return false;
  // The caller has already consumed the version byte, which is also the first byte of this record,
  // so the 18 bytes are put together again before they are parsed.
  std::vector<Byte> image(1 + rest);
  image[0] = versionByte;
  r.ReadBytes(image.data() + 1, rest);
  BinaryReader ir(image);
  if (!ReadFormatInfoPrefix(ir, f, image.size())) return false;
  if (f.PFontSizeNo > 999)
    while (f.PFontSizeNo > 1000) f.PFontSizeNo = static_cast<SmallInt>(f.PFontSizeNo - 1000);
  // These fields get fixed values too, so the result does not depend on the settings that were in
  // force.
  f.ShowLocal = true;
  f.ShowSubscripts = true;
  f.RichardsonExtrap = false;
  f.ShowWarnings = true;
  f.WordWrap = false;
  f.ShowLineBreaks = true;
  f.DoAutoSetUnits = true;
  f.DoThousandsSeparator = false;
  f.TabWidthUnit = 0;
  f.PlotWidthUnit = 0;
  f.PrintIndentEquations = true;
  f.SFontNo = 0;
  f.SFontSizeNo = 0;
  f.PrintHiliteTable = {0, 0};
  f.NFileList = 0;
  return true;
}

// Parses a defaults block of any version into c (which starts from the
// settings in force, so that fields an old version lacks keep their values).
// False when the block is short or not a defaults block.
bool ParseDefaultsBlock(BinaryReader& r, DefaultsContent& c) {
  // The unit prefix, stop criteria and variable defaults come ahead of the version byte, so they
  // are read the same way for every version. All that follows depends on v.
  if (!ReadUnitInfoPrefix(r, c.unit, DefaultsOldUnitInfoSize)) return false;
  // The energy unit is given a fixed value here; the full unit record of version 13 and later is
  // read after it and may replace it.
  c.unit.EUnits = EnergyType::kJoule;
  if (!ReadStopCriteria(r, c.stop) || !ReadDefaultVarInfoBlock(r, c.dvi)) return false;
  if (r.Remaining() < 1) return false;
  const Byte v = r.ReadByte();
  // A later version's layout is unknown; a byte above it is a damaged file.
  if (v > DefaultsFileVersion) return false;
  c.version = v;

  if (v >= 13 && !ReadUnitInfo(r, c.unit)) return false;
  // Placed after both unit reads, so the factor matches whichever record gave the angle unit last.
  SetRDConvFromTrig(c.unit);

  FormatInfoRec& f = c.fmt;
  if (v <= 2) {
    // Passes v on because in these versions the byte just read is part of the format record.
    if (!ReadOldestFormatRecord(r, v, f)) return false;
    SetOlderVersionDefaults(f);
  } else if (v <= 4) {
    if (!ReadFormatInfoPrefix(r, f, 33)) return false;
    SetOlderVersionDefaults(f);
  } else if (!ReadFormatInfo(r, f)) {
    return false;
  }
  f.ShowLocal = true;

  // The reserved byte and the byte of the writable program folder (the
  // writability is tested again once the file is read).
  if (v <= 2) {
    if (r.Remaining() < 2) return false;
    r.Skip(2);
  } else {
    // These 30 bytes are what WriteDefaultsBlockOf writes as a zero byte, the writable flag and
    // the first 28 of its 32 zeros; the last four zeros are the int32 skipped further down.
    if (r.Remaining() < 1 + 1 + 24 + 2 + 1 + 1) return false;
    r.Skip(1 + 1 + 24 + 2 + 1 + 1);
  }

  IntegralStepInfoRec& s = c.integral;
  // From version 9 the step settings stand in the format record and are copied out of it; an older
  // file gets the fixed values below.
  if (v >= 9) {
    s.IntegralHalve = f.IntegralHalve;
    s.IntegralDouble = f.IntegralDouble;
    s.IntegralMinStep = f.IntegralMinStep;
    s.IntegralMaxStep = f.IntegralMaxStep;
    s.IntegralFixedStep = f.IntegralFixedStep;
    s.IntegralCutEveryNSteps = f.IntegralCutEveryNSteps;
  } else {
    s.IntegralHalve = 0.001L;
    s.IntegralDouble = 1E-5L;
    s.IntegralMinStep = 0.0005L;
    s.IntegralMaxStep = 0.02L;
    s.IntegralFixedStep = -0.004L;
    s.IntegralCutEveryNSteps = 5;
    // The tolerance is only ever tightened: 1E-6 becomes 1E-9 and 1E-12 stays. The negated test
    // also replaces a NaN.
    if (!(c.stop.VarChangeTol <= 1E-9L)) c.stop.VarChangeTol = 1E-9L;
  }

  if (v < 4)
    for (DefaultVarInfoRec& d : c.dvi) d.DisplayF.Style = 3;
  if (v < 14) f.TabWidth = {0, 0, 0, 0, 0};
  if (v < 15) {
    f.KeyVarColorNo = 5;
    f.KeyVarStyleNo = 1;
  }

  // The reserved tail: an int32, four counted texts and 10 bytes.
  if (r.Remaining() < 4) return false;
  r.Skip(4);
  for (int i = 0; i < 4; ++i) {
    if (r.Remaining() < 2) return false;
    const SmallInt n = r.ReadSmallInt();
    // The count is a signed 16-bit value, so it must be rejected when negative, before the cast to
    // size_t makes it huge.
    if (n < 0) return false;
    // A longer text keeps only its first 255 bytes; all of its bytes are
    // passed over so that the fields after it stay in place.
    if (static_cast<std::size_t>(n) > DefaultsReservedTextMax) c.longReservedText = true;
    if (r.Remaining() < static_cast<std::size_t>(n)) return false;
    r.Skip(static_cast<std::size_t>(n));
  }
  if (r.Remaining() < 10) return false;
  r.Skip(10);
  return !r.Failed();
}

bool TestProgramFolderWritable() {
  std::string native = ProgramFileForWrite(DefaultsFileName);
  if (native.empty()) return false;
  std::string folder = native.substr(0, native.find_last_of('/'));
  // A path such as "/name" leaves an empty folder part, which stands for the root.
  if (folder.empty()) folder = "/";
  if (access(folder.c_str(), W_OK) != 0) return false;
  // A writable folder is not enough: an existing defaults file must be writable as well, while a
  // missing one is fine.
  return access(native.c_str(), F_OK) != 0 || access(native.c_str(), W_OK) == 0;
}

// What follows the preference copies once they hold a defaults block of
// version v: the active copies and the state that depends on them.
void FinishDefaults(Byte v) {
  // The user name is cut to UserNameMax characters, the limit of its field in the preferences
  // image.
  UserName = CutTo(GetNetworkUserName(), UserNameMax);

  ActiveUnitInfo = PrefUnitInfo;
  ActiveStopCriteria = PrefStopCriteria;
  ActiveDefaultVarInfo = PrefDefaultVarInfo;
  ActiveFormatInfo = PrefFormatInfo;
  // The service may be unset. It runs after the Active copies are filled, but before the
  // adjustments below.
  if (SettingsServices.CreateScreenFonts) SettingsServices.CreateScreenFonts();

  ProgramFolderWritable = TestProgramFolderWritable();

  // From here on the adjustments go to the active copy. PrefFormatInfo keeps what the file gave,
  // except for the two width units, which are reset in both.
  FormatInfoRec& a = ActiveFormatInfo;
  if (MainBlock) MainBlock->doComplex = a.doComplex;
  ImaginaryUnitChar = a.Usingj ? 'j' : 'i';
  PolarMarkChar = '<';
  a.CommentColorNo = {1, 2};

  if (v < 6) {
    // Turns the single highlight code of older files into colour and style pairs. Code 3, for
    // example, gives colours {1, 2} and styles {2, 2}. A code outside 0 to 3 keeps the colours set
    // above and the styles as read.
    switch (a.HiliteComments) {
      case 0: a.CommentColorNo = {0, 0}; a.CommentStyleNo = {0, 0}; break;
      case 1: a.CommentColorNo = {1, 2}; a.CommentStyleNo = {0, 0}; break;
      case 2: a.CommentColorNo = {1, 2}; a.CommentStyleNo = {1, 1}; break;
      case 3: a.CommentColorNo = {1, 2}; a.CommentStyleNo = {2, 2}; break;
      default: break;
    }
    a.PrintHiliteTable = {0, 2};
    a.HiliteTableColorNo[0] = 0;
    a.HiliteTableStyleNo[0] = 0;
    // Only element 1 depends on the code; element 0 was set to zero above. Code 2 gives element 1
    // colour 1 and style 1.
    switch (a.HiliteTable) {
      case 0: a.HiliteTableColorNo[1] = 0; a.HiliteTableStyleNo[1] = 0; break;
      case 1: a.HiliteTableColorNo[1] = 0; a.HiliteTableStyleNo[1] = 1; break;
      case 2: a.HiliteTableColorNo[1] = 1; a.HiliteTableStyleNo[1] = 1; break;
      case 3: a.HiliteTableColorNo[1] = 0; a.HiliteTableStyleNo[1] = 2; break;
      default: break;
    }
  }

  MaxVars = MaxVarsLimit;

  // This overrides the 0 that SetOlderVersionDefaults stored: a version 4 file ends with 0 in the
  // preference copy and 10 in the active one.
  if (v < 10) a.AutoSaveMinutes = 10;
  if (v < 11) a.AutoCheckUnits = true;
  if (v < 16) {
    a.TabWidthUnit = a.PlotWidthUnit = 0;
    PrefFormatInfo.TabWidthUnit = PrefFormatInfo.PlotWidthUnit = 0;
  }
  if (v < 17) a.Sounds = {1, 1, 1, 1, 1};
  // Values below 3 are replaced by 4; ReadPreferences applies the same rule.
  if (a.PrintExactly < 3) a.PrintExactly = 4;
  a.ShowLocal = true;
}

// The fallback when no usable defaults block is found. FinishDefaults gets the current version
// because these values come from no older file, and it runs last since it copies the Pref records
// filled here.
void UseBuiltInDefaults() {
  SetDefaultPreferences();
  SetFallbackDefaultVarInfo();
  CopyPreferencesToIntegralSettings();
  FinishDefaults(DefaultsFileVersion);
}

// Parses and, when the block is whole, puts it in force; false (nothing
// changed) otherwise.
bool ApplyDefaultsBlock(const Byte* data, std::size_t size) {
  // Seeded from the settings in force, so fields that an old version lacks keep their present
  // values.
  DefaultsContent c;
  c.unit = PrefUnitInfo;
  c.stop = PrefStopCriteria;
  c.dvi = PrefDefaultVarInfo;
  c.fmt = PrefFormatInfo;
  c.integral = IntegralStepInfo;
  BinaryReader r(data, size);
  if (!ParseDefaultsBlock(r, c)) return false;
  PrefUnitInfo = c.unit;
  PrefStopCriteria = c.stop;
  PrefDefaultVarInfo = c.dvi;
  PrefFormatInfo = c.fmt;
  IntegralStepInfo = c.integral;
  FinishDefaults(c.version);
  // Comes after FinishDefaults, so the sound is the one the new settings name.
  if (c.longReservedText) PlaySoundNo(ActiveFormatInfo.Sounds[4]);
  return true;
}

void ShowReadError355(Integer code, const std::string& file) {
  ErrorArgs[1] = std::to_string(code);
  ErrorArgs[2] = file;
  ShowAlert(GetMessageText(355), 0, true);
}

enum class ProgramFileKind { Ordinary, Distributable, Unreadable };

// Looks at the last four bytes of the program file; for a distributable
// program reads its settings record and its defaults block.
ProgramFileKind ReadFromProgramFile(const std::string& native, std::vector<Byte>& block,
                                    bool& blockFound, Integer& code) {
  blockFound = false;
  // Cleared first so that a failed open is not reported with the error of an earlier call.
  errno = 0;
  // Opened at the end, so tellg gives the file size.
  std::ifstream in(native, std::ios::binary | std::ios::ate);
  if (!in) {
    code = IOResultOfErrno(errno, IoFileNotFound);
    return ProgramFileKind::Unreadable;
  }
  // From here on a failure means a short or unreadable file, so the code is set once for the exits
  // below.
  code = IoReadError;
  const std::streamoff size = in.tellg();
  if (size < 4) return ProgramFileKind::Unreadable;
  Byte tail[4];
  in.seekg(size - 4);
  if (!in.read(reinterpret_cast<char*>(tail), 4)) return ProgramFileKind::Unreadable;
  if (BinaryReader(tail, 4).ReadInteger() != DistributableMarker) return ProgramFileKind::Ordinary;

  RunningDistributable = true;
  // The file ends with the defaults block, the settings record and the 4-byte marker, in that
  // order. If the record took 500 bytes, a file of 10000 bytes would have it at 9496.
  const std::streamoff recordPos = size - static_cast<std::streamoff>(DistributableSettingsSize) - 4;
  std::vector<Byte> record(DistributableSettingsSize);
  if (recordPos < 0) {
    // A file too short for the record is sent down the same error path as a failed read.
    in.setstate(std::ios::failbit);
  } else {
    in.seekg(recordPos);
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
  if (!in) {
    // The result is still Distributable, with DistributableReadFailed set, so the caller uses the
    // built-in defaults and looks for no defaults file.
    ShowReadError355(IoReadError, NameFromNative(native));
    DistributableReadFailed = true;
    return ProgramFileKind::Distributable;
  }
  DistributableSettingsImage = record;
  DistributableProgramFile = NameFromNative(native);
  // The program's maker may fix the notation whatever this machine uses.
  if (record[DistributableOffset::USFormat] == 1) {
    SetDecimalSeparator('.');
    StartDecimalSeparator = '.';
    DocumentDecimalSeparator = '.';
  }
  BinaryReader rr(record);
  rr.Seek(DistributableDefaultsPosOffset);
  const Integer pos = rr.ReadInteger();
  // The block runs from pos up to the record: pos 9000 with the record at 9496 gives 496 bytes. A
  // position outside that range leaves blockFound false, which the caller reports as a read error.
  if (pos >= 0 && pos <= recordPos) {
    block.resize(static_cast<std::size_t>(recordPos - pos));
    in.seekg(pos);
    if (in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size())))
      blockFound = true;
  }
  return ProgramFileKind::Distributable;
}

// ---- preferences ------------------------------------------------------------------------

struct PreferencesContent {
  Integer version = PreferencesFileVersion;
  UnitInfoRec unit;
  StopCriteriaRec stop;
  FormatInfoRec fmt;
  DefaultVarArray dvi;
  std::vector<std::string> folders;
  std::vector<std::string> recent;
};

bool ParsePreferences(BinaryReader& r, PreferencesContent& c) {
  if (r.Remaining() < 4) return false;
  c.version = r.ReadInteger();
  // A version outside the known range is refused, since the layout after it cannot be relied on.
  if (c.version < 1 || c.version > PreferencesFileVersion) return false;
  if (!ReadUnitInfo(r, c.unit) || !ReadStopCriteria(r, c.stop) || !ReadFormatInfo(r, c.fmt))
    return false;
  // An older file stored a rounded factor: the factor follows from the angle unit.
  SetRDConvFromTrig(c.unit);
  c.fmt.ShowLocal = true;
  if (c.version < 2) {
    c.fmt.KeyVarColorNo = 5;
    c.fmt.KeyVarStyleNo = 1;
  }
  if (!ReadDefaultVarInfoBlock(r, c.dvi)) return false;

  if (r.Remaining() < 4) return false;
  const Integer n = r.ReadInteger();
  // Each folder is a length byte and 255 characters, hence 256 bytes. The count is bounded before
  // it is multiplied.
  if (n < 0 || n > MaxPreferenceFolders || r.Remaining() < static_cast<std::size_t>(n) * 256)
    return false;
  c.folders.clear();
  for (Integer i = 0; i < n; ++i) c.folders.push_back(r.ReadShortStringBytes(255));
  // Fewer than two folders are dropped altogether in favour of three empty ones; two keep their
  // values and gain an empty third.
  if (c.folders.size() < 2) c.folders.assign(3, std::string());
  // Element 2 (the macro folder) is always there for its readers.
  if (c.folders.size() < 3) c.folders.resize(3);

  if (r.Remaining() < 4) return false;
  c.recent.clear();
  // From version 5 the recent files are one counted text with a name on each line; older files
  // hold a count and fixed 256-byte strings.
  if (c.version > 4) {
    const Integer s = r.ReadInteger();
    if (s < 0 || r.Remaining() < static_cast<std::size_t>(s)) return false;
    std::string text(static_cast<std::size_t>(s), '\0');
    r.ReadBytes(text.data(), text.size());
    c.recent = SplitTextLines(text);
  } else {
    const Integer count = r.ReadInteger();
    // Dividing the remaining bytes, rather than multiplying the count, keeps a huge count from
    // overflowing the test.
    if (count < 0 || r.Remaining() / 256 < static_cast<std::size_t>(count)) return false;
    for (Integer i = 0; i < count; ++i) c.recent.push_back(r.ReadShortStringBytes(255));
  }

  if (!r.AtEnd()) {
    if (r.Remaining() < 4) return false;
    const Integer length = r.ReadInteger();
    // The stamp of the user who wrote the file; the user stamp in force stays
    // the network user's.
    if (length > 0 && length < 255) {
      // The stamp fills its whole field, a length byte and UserNameMax characters, however short
      // the name. With a length of 0 the writer leaves the field out, so nothing is skipped.
      if (r.Remaining() < UserNameMax + 1) return false;
      r.Skip(UserNameMax + 1);
    }
    if (r.Remaining() < 4 + 16) return false;
    r.Skip(4 + 16);  // highlight colour, four reserved int32
  }
  return !r.Failed();
}

// Takes the first preference folder, else the folder of the preferences file, else the present
// working folder. Call it after PreferenceFolders and ActiveUnitInfo are set, as it reads both.
void MoveWorkingFolderTo(std::string_view prefsPath) {
  std::string folder = PreferenceFolders.empty() ? std::string() : PreferenceFolders[0];
  if (folder.empty()) folder = ExtractFileDir(prefsPath);
  if (folder.empty()) folder = WorkingFolder;
  folder = WithoutTrailingSeparator(folder);
  WorkingFolder = folder;
  // When the working folder is the program folder, the tables are not loaded again.
  if (SameTextNoCase(WithoutTrailingSeparator(ProgramFolder), folder)) return;
  if (SettingsServices.LoadConstantsTable) SettingsServices.LoadConstantsTable(WorkingFolder);
  if (SettingsServices.LoadUnitsFile) SettingsServices.LoadUnitsFile(WorkingFolder);
  LoadUnitStringList(DefaultUnitListFileName(ActiveUnitInfo.Units == UnitType::Eng));
}

void WritePreferencesImage(BinaryWriter& w) {
  w.WriteInteger(PreferencesFileVersion);
  WriteUnitInfo(w, PrefUnitInfo);
  WriteStopCriteria(w, PrefStopCriteria);
  WriteFormatInfo(w, PrefFormatInfo);
  // The active variable defaults are written, not the Pref ones, because ReadPreferences restores
  // this block into ActiveDefaultVarInfo.
  WriteDefaultVarInfoBlock(w, ActiveDefaultVarInfo);
  const std::size_t n = std::min<std::size_t>(PreferenceFolders.size(), MaxPreferenceFolders);
  w.WriteInteger(static_cast<Integer>(n));
  for (std::size_t i = 0; i < n; ++i) w.WriteShortString(PreferenceFolders[i], 255);
  std::string text;
  for (const std::string& f : RecentFiles) text += f + "\r\n";
  // The byte count covers the line ends too: two names of 10 characters give 24.
  w.WriteInteger(static_cast<Integer>(text.size()));
  w.WriteBytes(text.data(), text.size());
  const std::string user = CutTo(UserName, UserNameMax);
  // The length is written even when it is 0, as it tells the parser whether the name field
  // follows.
  w.WriteInteger(static_cast<Integer>(user.size()));
  if (!user.empty()) w.WriteShortString(user, UserNameMax);
  w.WriteInteger(HighlightColor);
  w.WriteZeros(16);
}

// Mirror image of ParseDefaultsBlock for the current version. The units go out twice: a prefix of
// the old size ahead of the version byte, where every version has it, and the full record after
// it.
void WriteDefaultsBlockOf(BinaryWriter& w, const UnitInfoRec& unit, const StopCriteriaRec& stop,
                          const DefaultVarArray& dvi, const FormatInfoRec& fmt, Boolean writable) {
  WriteUnitInfoPrefix(w, unit, DefaultsOldUnitInfoSize);
  WriteStopCriteria(w, stop);
  WriteDefaultVarInfoBlock(w, dvi);
  w.WriteByte(DefaultsFileVersion);
  WriteUnitInfo(w, unit);
  WriteFormatInfo(w, fmt);
  w.WriteByte(0);  // reserved
  w.WriteBoolean(writable);
  // The first 28 bytes finish the reserved area that the parser skips as one piece; the last 4 are
  // the int32 at the head of the reserved tail.
  w.WriteZeros(24 + 2 + 1 + 1 + 4);
  for (int i = 0; i < 4; ++i) {
    w.WriteSmallInt(1);  // an empty text and its terminating zero
    w.WriteByte(0);
  }
  w.WriteZeros(10);
}

}  // namespace

// ---- defaults file ---------------------------------------------------------------------

bool ReadDefaultsFile(std::string_view fileName, std::string_view programFile) {
  // Cleared on each call, so a second read does not inherit the distributable state of an earlier
  // program file.
  RunningDistributable = false;
  DistributableReadFailed = false;
  DistributableSettingsImage.clear();
  DistributableProgramFile.clear();

  std::string program;
  if (programFile.empty()) {
    program = RunningProgramFile();
  } else if (!FindFile(programFile, program, {}, FileKind::File)) {
    program = NativeSpelling(programFile);
  }
  std::vector<Byte> block;
  bool blockFound = false;
  Integer code = 0;
  switch (ReadFromProgramFile(program, block, blockFound, code)) {
    // The only case that returns false. No settings have been touched at this point, not even with
    // the built-in ones.
    case ProgramFileKind::Unreadable:
      ShowAlert("Error " + std::to_string(code) + " while reading " + NameFromNative(program), 0, true);
      return false;
    case ProgramFileKind::Distributable:
      if (DistributableReadFailed) {
        UseBuiltInDefaults();
      } else if (!blockFound || !ApplyDefaultsBlock(block.data(), block.size())) {
        // A missing block and a damaged one are treated alike: one message, then the built-in
        // defaults. A failed record read, handled above, has already shown its own message.
        ShowIOError(IoReadError);
        UseBuiltInDefaults();
      }
      return true;
    case ProgramFileKind::Ordinary:
      break;
  }

  std::string name = fileName.empty() ? ProgramFolder + "\\" + DefaultsFileName : std::string(fileName);
  std::string native = ProgramFileForRead(name);
  // A missing defaults file is a normal start, so no message is shown.
  if (native.empty()) {
    UseBuiltInDefaults();
    return true;
  }
  std::vector<Byte> data;
  if (!ReadNativeFile(native, data, code)) {
    ShowIOError(code);
    UseBuiltInDefaults();
    return true;
  }
  if (!ApplyDefaultsBlock(data.data(), data.size())) {
    ShowIOError(IoReadError);
    UseBuiltInDefaults();
  }
  return true;
}

void WriteDefaultsBlock(BinaryWriter& w) {
  WriteDefaultsBlockOf(w, PrefUnitInfo, PrefStopCriteria, PrefDefaultVarInfo, PrefFormatInfo,
                       ProgramFolderWritable);
}

// With append the block goes to the caller's open stream at its present position, and fileName is
// ignored. Otherwise a file is replaced as a whole; an empty name means the working folder.
bool WriteDefaultsFile(std::string_view fileName, bool append, std::ostream* file) {
  BinaryWriter w;
  WriteDefaultsBlock(w);
  if (append) {
    if (!file) {
      ShowIOError(103);
      return false;
    }
    file->write(reinterpret_cast<const char*>(w.Bytes().data()), static_cast<std::streamsize>(w.Size()));
    // Flushed before the test, so that an error held back by buffering shows up here.
    file->flush();
    if (!*file) {
      ShowIOError(IoWriteError);
      return false;
    }
    return true;
  }
  std::string name = fileName.empty() ? WorkingFolder + "\\" + DefaultsFileName : std::string(fileName);
  std::string native = ProgramFileForWrite(name);
  if (native.empty()) {
    ShowIOError(IoPathNotFound);
    return false;
  }
  if (Integer code = WriteNativeFileReplacing(native, w.Bytes())) {
    ShowIOError(code, name);
    return false;
  }
  return true;
}

// Built from freshly constructed records, so the image does not depend on the settings in force.
// The conversion factor is derived explicitly, as the readers do.
std::vector<Byte> BuiltInDefaultsFileImage() {
  UnitInfoRec unit;
  SetRDConvFromTrig(unit);
  DefaultVarArray dvi;
  dvi.fill(DefaultVarInfoRec{});
  BinaryWriter w;
  WriteDefaultsBlockOf(w, unit, StopCriteriaRec{}, dvi, FormatInfoRec{}, true);
  return w.Bytes();
}

// ---- preferences files ------------------------------------------------------------------

bool ReadPreferences(std::string_view path) {
  std::string native = ProgramFileForRead(path);
  std::vector<Byte> data;
  // Preset because an empty path skips ReadNativeFile, which would otherwise supply the code.
  Integer code = IoFileNotFound;
  if (native.empty() || !ReadNativeFile(native, data, code)) {
    ShowIOError(code);
    return false;
  }
  PreferencesContent c;
  c.unit = PrefUnitInfo;
  c.stop = PrefStopCriteria;
  c.fmt = PrefFormatInfo;
  c.dvi = ActiveDefaultVarInfo;
  BinaryReader r(data);
  if (!ParsePreferences(r, c)) {
    ShowIOError(IoReadError);
    return false;
  }

  PrefUnitInfo = c.unit;
  PrefStopCriteria = c.stop;
  PrefFormatInfo = c.fmt;
  ActiveDefaultVarInfo = c.dvi;
  PreferenceFolders = std::move(c.folders);
  RecentFiles = std::move(c.recent);
  // The parser passes over the stored colour, so each successful read sets the default one.
  HighlightColor = DefaultHighlightColor;

  ActiveUnitInfo = PrefUnitInfo;
  // Both corrections are made before the copy to ActiveFormatInfo, so here the preference and
  // active records agree.
  if (c.version < 4) PrefFormatInfo.Sounds = {1, 1, 1, 1, 1};
  if (PrefFormatInfo.PrintExactly < 3) PrefFormatInfo.PrintExactly = 4;
  ActiveFormatInfo = PrefFormatInfo;
  ActiveStopCriteria = PrefStopCriteria;
  CopyPreferencesToIntegralSettings();

  // Left to the end because it relies on the folders and units assigned above.
  MoveWorkingFolderTo(path);
  return true;
}

// A distributable program writes no preferences and gets false without a message. After a
// successful write the file is read back, so the result also depends on that read, and the working
// folder may move.
bool WritePreferences(std::string_view path) {
  if (RunningDistributable) return false;
  // Must come before the image is composed, since the image is made from the preference copies.
  CopyIntegralSettingsToPreferences();
  std::string native = ProgramFileForWrite(path);
  if (native.empty()) {
    ShowIOError(IoPathNotFound);
    return false;
  }
  // An exponent outside 4 to 14 is replaced by 7, not moved to the nearer limit: 20 becomes 7.
  if (PrefFormatInfo.ConditionNumberMaxExp < 4 || PrefFormatInfo.ConditionNumberMaxExp > 14)
    PrefFormatInfo.ConditionNumberMaxExp = 7;
  BinaryWriter w;
  WritePreferencesImage(w);
  if (Integer code = WriteNativeFileReplacing(native, w.Bytes())) {
    ShowIOError(code, std::string(path));
    return false;
  }
  return ReadPreferences(path);
}

// ---- default variable information --------------------------------------------------------

namespace {

// The defaults of a .DVI image: a whole file or nothing.
bool ParseDefaultVarInfoImage(const std::vector<Byte>& data, DefaultVarArray& dvi) {
  // The size is checked first, so a cut-off file fails before any field is read.
  if (data.size() < DefaultVarInfoFileSize) return false;
  BinaryReader r(data);
  r.Skip(DefaultVarInfoHeaderSize);
  return !r.Failed() && ReadDefaultVarInfoBlock(r, dvi);
}

}  // namespace

// Loads the variable defaults of the working folder, if there are any. DefaultVarInfoFileName is
// set even when no file exists, and a missing file leaves the active defaults alone without a
// message.
void ReadDefaultVarInfoFile() {
  DefaultVarInfoFileName = WithoutTrailingSeparator(WorkingFolder) + "\\" + DefaultVarInfoFileTitle;
  std::string native = ProgramFileForRead(DefaultVarInfoFileName);
  if (native.empty() && !FileExistsWithSearch(DefaultVarInfoFileName, &native)) return;
  std::vector<Byte> data;
  Integer code = 0;
  if (!ReadNativeFile(native, data, code)) {
    if (code != 123) ShowIOError(code);
    return;
  }
  // Parsed into a copy, so a block that breaks off halfway leaves the active defaults untouched.
  DefaultVarArray dvi = ActiveDefaultVarInfo;
  if (!ParseDefaultVarInfoImage(data, dvi)) {
    ShowIOError(IoReadError);
    return;
  }
  ActiveDefaultVarInfo = dvi;
}

// Unlike ReadDefaultVarInfoFile, this reports a missing file as an error, because the caller named
// it.
bool LoadDefaultVarInfoFile(std::string_view fileName) {
  std::string native;
  if (!ResolveFileName(fileName, native)) {
    ShowIOError(IoFileNotFound, std::string(fileName));
    return false;
  }
  std::vector<Byte> data;
  Integer code = 0;
  if (!ReadNativeFile(native, data, code)) {
    ShowIOError(code, std::string(fileName));
    return false;
  }
  DefaultVarArray dvi = ActiveDefaultVarInfo;
  if (!ParseDefaultVarInfoImage(data, dvi)) {
    ShowIOError(IoReadError, std::string(fileName));
    return false;
  }
  ActiveDefaultVarInfo = dvi;
  return true;
}

std::vector<Byte> DefaultVarInfoFileImage() {
  BinaryWriter w;
  w.WriteShortString("DVI_1", 5);
  // The tag takes 6 bytes, its length byte and 5 characters; zeros fill the rest of the header
  // that the parser skips.
  w.WriteZeros(DefaultVarInfoHeaderSize - 6);
  WriteDefaultVarInfoBlock(w, ActiveDefaultVarInfo);
  return w.Bytes();
}

bool StoreDefaultVarInfoFile(std::string_view fileName) {
  std::string native = ProgramFileForWrite(fileName);
  if (native.empty()) {
    ShowIOError(IoPathNotFound, std::string(fileName));
    return false;
  }
  // A nonzero code means the write failed; zero falls through to success.
  if (Integer code = WriteNativeFileReplacing(native, DefaultVarInfoFileImage())) {
    ShowIOError(code, std::string(fileName));
    return false;
  }
  return true;
}
