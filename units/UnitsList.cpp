#include "units/UnitsList.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "platform/FileNames.h"
#include "platform/FileIO.h"

std::vector<UnitDefRec> UnitsList;
Boolean SearchFromTail = false;

namespace {

constexpr Integer UnknownUnitHelpContext = 182;
// A units file is a few kilobytes; anything this large is not one.
constexpr std::uintmax_t MaxUnitsFileSize = 4u << 20;

void ShowLoadError(Integer id, std::initializer_list<std::string_view> args) {
  SetError(id, args);
  ShowAlert(GetMessageText(id), 0, true);
  ClearErrorState();
}

// The dimension letters of a group line after "(": a letter adds its exponent
// (1, or the digit after "^"), "/" flips the sign of the later letters.
UnitDims GroupDimensions(std::string_view text) {
  UnitDims d;
  std::string s = TrimLeftText(AsciiUpperText(text));
  Extended sign = 1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '/') {
      sign = -sign;
      continue;
    }
    const char* at = std::char_traits<char>::find(UnitDimLetters, 9, c);
    if (at == nullptr) continue;
    Extended e = 1;
    if (i + 1 < s.size() && s[i + 1] == '^') {
      e = (i + 2 < s.size() && s[i + 2] >= '0' && s[i + 2] <= '9') ? s[i + 2] - '0' : 0;
      i += 2;
    }
    d[static_cast<int>(at - UnitDimLetters) + 1] += sign * e;
  }
  return d;
}

// The factor text of a unit line as a number. The other decimal mark than
// the current one makes it no number (a decimal comma is not read as a
// thousands separator).
bool FactorValue(std::string text, Extended& value) {
  if (DecimalSeparator == ',') {
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) text[dot] = ',';
  }
  const char other = DecimalSeparator == ',' ? '.' : ',';
  if (text.find(other) != std::string::npos) return false;
  return TryParseNumber(TrimText(text), value);
}

Boolean MatchFrom(const std::string& key, Boolean fromTail, Extended& factor, UnitDims& dims) {
  const std::size_t n = UnitsList.size();
  for (std::size_t k = 0; k < n; ++k) {
    const UnitDefRec& u = UnitsList[fromTail ? n - 1 - k : k];
    if (SameTextNoCase(u.Name.view(), key)) {
      factor = u.Factor;
      dims = u.Dims;
      return true;
    }
  }
  return false;
}

}  // namespace

void ReadBinaryUnitsList(const std::string& program) {
  if (DistributableSettingsImage.size() < DistributableUnitsPosOffset + 4) return;
  BinaryReader settings(DistributableSettingsImage);
  settings.Seek(DistributableUnitsPosOffset);
  const Integer pos = settings.ReadInteger();
  std::ifstream in(program, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = program.empty() ? 0 : std::filesystem::file_size(program, ec);
  if (!in || ec || pos < 0 || static_cast<std::uintmax_t>(pos) + 2 > size) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return;
  }
  // Only as much as the count can ask for is read.
  const std::size_t room = static_cast<std::size_t>(
      std::min<std::uintmax_t>(size - pos, 2 + UnitRecordSize * 32767));
  std::vector<Byte> data(room);
  in.seekg(pos);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(room));
  if (!in) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return;
  }
  ReadUnitsListImage(data, 0);
}

void FreeUnitsList() {
  UnitsList.clear();
  ++UnitsListRevision;
}

void ReadUnitsText(std::string_view text) {
  // Read into a list of its own: a file that fails leaves the units already
  // loaded as they were.
  std::vector<UnitDefRec> list;
  std::string group;
  Boolean haveGroup = false;
  UnitDims dims;
  std::string firstLine;
  for (std::string line : SplitTextLines(text)) {
    if (line.size() > 255) line.resize(255);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line.erase(0, first);
    if (firstLine.empty()) firstLine = line;
    // Control characters are in no units text: the file is something else.
    const bool control = std::any_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) < 32 && c != '\t';
    });
    if (control) {
      ShowLoadError(ImproperUnitsLineError, {std::string_view(line).substr(0, 120)});
      return;
    }
    if (line[0] == '$') {
      const std::size_t open = line.find('(');
      group = line.substr(1, open == std::string::npos ? std::string::npos : open - 1);
      if (group.size() > 40) group.resize(40);
      dims = open == std::string::npos ? UnitDims() : GroupDimensions(std::string_view(line).substr(open + 1));
      haveGroup = true;
      continue;
    }
    line = ReplaceAllNoCase("#$", "$", line);
    if (!haveGroup || line[0] == '}') continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      ShowLoadError(ImproperUnitsLineError, {std::string_view(line).substr(0, 120)});
      return;
    }
    const std::string factorText = TrimLeftText(std::string_view(line).substr(blank + 1));
    Extended factor = 0;
    // A factor scales every conversion: zero, a negative or an endless one is none.
    if (!FactorValue(factorText, factor) || !std::isfinite(factor) || !(factor > 0)) {
      ShowLoadError(NotANumberError,
                    {std::string_view(factorText).substr(0, 120), std::string_view(line).substr(0, 120)});
      return;
    }
    UnitDefRec u;
    u.Name = std::string_view(line).substr(0, blank);
    u.Factor = factor;
    u.Dims = dims;
    u.Group = group;
    list.push_back(u);
  }
  // Text without a single unit is not a units file.
  if (list.empty() && !firstLine.empty()) {
    ShowLoadError(ImproperUnitsLineError, {std::string_view(firstLine).substr(0, 120)});
    return;
  }
  UnitsList = std::move(list);
  ++UnitsListRevision;
}

void LoadUnitsFile(const std::string& folder) {
  if (RunningDistributable) {
    ReadBinaryUnitsList(RunningProgramFile());
    return;
  }
  std::string native;
  if (!FileExistsWithSearch(folder + "\\UNITS.TXT", &native)) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec)) return;
  const std::uintmax_t size = std::filesystem::file_size(native, ec);
  if (ec || size > MaxUnitsFileSize) {
    ShowIOError(IoReadError);
    return;
  }
  std::vector<Byte> data;
  Integer code = 0;
  if (!ReadNativeFile(native, data, code)) {
    ShowIOError(code);
    return;
  }
  ReadUnitsText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

void WriteUnitsListImage(BinaryWriter& w) {
  w.WriteSmallInt(static_cast<SmallInt>(std::min<std::size_t>(UnitsList.size(), 32767)));
  const std::size_t n = std::min<std::size_t>(UnitsList.size(), 32767);
  for (std::size_t k = 0; k < n; ++k) {
    const UnitDefRec& u = UnitsList[k];
    w.WriteShortString(u.Name);
    w.WriteExtended(u.Factor);
    for (int i = 1; i <= 9; ++i) w.WriteExtended(u.Dims[i]);
    w.WriteShortString(u.Group);
    // The links of the writer's memory mean nothing in the file: the next
    // record's number, 0 at the ends.
    w.WriteInteger(k + 1 < n ? static_cast<Integer>(k + 2) : 0);
    w.WriteInteger(k > 0 ? static_cast<Integer>(k) : 0);
  }
}

bool ReadUnitsListImage(const std::vector<Byte>& data, std::size_t offset) {
  FreeUnitsList();
  if (offset > data.size() || data.size() - offset < 2) return false;
  BinaryReader r(data);
  r.Seek(offset);
  const SmallInt count = r.ReadSmallInt();
  if (count < 0 || data.size() - offset - 2 < static_cast<std::size_t>(count) * UnitRecordSize) return false;
  UnitsList.reserve(count);
  for (SmallInt k = 0; k < count; ++k) {
    UnitDefRec u;
    r.ReadShortString(u.Name);
    u.Factor = r.ReadExtended();
    for (int i = 1; i <= 9; ++i) u.Dims[i] = r.ReadExtended();
    r.ReadShortString(u.Group);
    r.Skip(8);
    UnitsList.push_back(u);
  }
  ++UnitsListRevision;
  if (r.Failed()) {
    FreeUnitsList();
    return false;
  }
  return true;
}

Extended FindUnit(std::string_view name, UnitDims& dims) {
  Extended factor = 1;
  dims = UnitDims();
  std::size_t a = 0, b = name.size();
  while (a < b && static_cast<unsigned char>(name[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(name[b - 1]) <= ' ') --b;
  std::string key;
  for (char c : name.substr(a, b - a))
    if (c != '(' && c != ')') key += c;
  if (key.empty() || key == "DIM") return factor;
  if (MatchFrom(key, SearchFromTail, factor, dims)) return factor;
  // A plural: KGS is kg.
  if (key.back() == 'S' && MatchFrom(key.substr(0, key.size() - 1), false, factor, dims)) return factor;
  factor = 1;
  dims = UnitDims();
  SetError(key.find('*') != std::string::npos ? UnknownStarUnitError : UnknownUnitError,
           {key.substr(0, 120)});
  ErrorHelpContext = UnknownUnitHelpContext;
  return factor;
}
