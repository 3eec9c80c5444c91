/*
 * Keeps the table of named constants, numeric or string, in ConstantsList, and fills it from
 * directives, from a tab-separated text file or from the binary part of a distributable program.
 * Names meet through one normalized key, so adding, finding and checking agree on what counts as
 * the same constant. Reading a value picks the column of the current unit system and rescales
 * pressure or leading energy units to the user's settings. The check of dialog values reports
 * through the shared error state, so its caller looks at ErrorNo afterwards.
 */
#include "units/UserConstants.h"

#include <cmath>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/Warnings.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "units/UnitConversionFactor.h"

#include <algorithm>

std::vector<std::unique_ptr<ConstantRec>> ConstantsList;
Boolean ConstantsChanged = false;
Integer ConstantsSortDirection = 1;
Boolean ConstantsFileFound = false;

namespace {

// Two names that agree in their first 30 characters, case aside, are the same constant. The cut
// comes before the ending is tested: a 31-character name whose only "#" is the last character
// loses it and is refused with error 492.
std::string ConstantKey(std::string_view name) {
  std::string key = AsciiUpperText(name);
  if (key.size() > 30) key.resize(30);
  return key;
}

bool IsStringConstantName(std::string_view key) { return key.size() >= 2 && key.ends_with("#$"); }

// Index into the two-element arrays of a record: 0 for SI, 1 for any other unit type.
Integer CurrentSystem() { return ActiveUnitInfo.Units == UnitType::SI ? 0 : 1; }

// Fills an entry from the directive's or the file's fields; false with error
// 326 shown when a value text is no number.
bool FillConstant(ConstantRec& c, std::string_view description, std::string_view siValue,
                  std::string_view englishUnits, std::string_view englishValue,
                  std::string_view siUnits) {
  // Mind the parameter order: the English units come before the English value and the SI units
  // come last, while the arrays hold SI at 0 and English at 1.
  c.Description = description;
  c.TextV[0] = siValue;
  c.TextV[1] = englishValue;
  c.Units[0] = StripBrackets(siUnits);
  c.Units[1] = StripBrackets(englishUnits);
  if (IsStringConstantName(ConstantKey(c.Name.view()))) {
    // Both texts go to the string pool without their quotes, and Value keeps the pool index as a
    // number.
    for (int k = 0; k < 2; ++k) {
      std::string text = c.TextV[k].str();
      RemoveQuotesAnsi(text);
      c.Value[k] = InternString(text);
    }
    return true;
  }
  // The SI text is tried first, so its error is the one shown when both are unreadable.
  for (int k = 0; k < 2; ++k) {
    const std::string text = TrimText(c.TextV[k].view());
    if (!TryParseMarkedNumber(text, c.Value[k])) {
      SetError(326, {text});
      ShowAlert(GetMessageText(326), 0, true);
      return false;
    }
  }
  return true;
}

}  // namespace

Integer FindConstantIndex(std::string_view name) {
  const std::string key = ConstantKey(name);
  for (std::size_t k = 0; k < ConstantsList.size(); ++k)
    if (ConstantKey(ConstantsList[k]->Name.view()) == key) return static_cast<Integer>(k);
  return -1;
}

Extended ConstantValue(const ConstantRec& entry, std::string& units) {
  // A string constant's value is a pool index, so it must leave before any unit scaling could
  // change it.
  if (entry.Name.view().ends_with("$")) {
    units.clear();
    return entry.Value[0];
  }
  const Integer system = CurrentSystem();
  units = entry.Units[system].str();
  if (units == "-") units.clear();
  Extended factor = 1;
  if (system == 1) {
    // 14.696 psia times 0.068046 gives 1.0000 atm; the value and the units text must change
    // together.
    if (units == "psia" && ActiveUnitInfo.PUnits == PUnitType::baratm) {
      factor = 0.068046L;
      units = "atm";
    }
  } else {
    // 101.325 kPa becomes 101325 Pa, 1.01325 bar or 0.101325 MPa; any other pressure setting keeps
    // kPa.
    if (units == "kPa") {
      switch (ActiveUnitInfo.PUnits) {
        case PUnitType::Pa: factor = 1000; units = "Pa"; break;
        case PUnitType::baratm: factor = 0.01L; units = "bar"; break;
        case PUnitType::MPa: factor = 0.001L; units = "MPa"; break;
        default: break;
      }
    }
    // Only an energy unit that opens the text and is followed by "-" or "/" is rescaled: 8.314
    // kJ/kg-K becomes 8314 J/kg-K when the setting is not kJoule, while a plain "kJ" stays as it
    // is.
    if (ActiveUnitInfo.EUnits == EnergyType::kJoule) {
      if (units.starts_with("J-") || units.starts_with("J/")) {
        factor *= 0.001L;
        units.insert(0, 1, 'k');
      }
    } else if (units.starts_with("kJ-") || units.starts_with("kJ/")) {
      factor *= 1000;
      units.erase(0, 1);
    }
  }
  return entry.Value[system] * factor;
}

Extended FindConstant(std::string_view name, std::string& units) {
  const Integer k = FindConstantIndex(name);
  if (k < 0) {
    units.clear();
    return NotSetValue;
  }
  return ConstantValue(*ConstantsList[static_cast<std::size_t>(k)], units);
}

Extended ConstantValueAt(Integer k, std::string& units) {
  // The sign is tested first, since the cast would turn -1 into a huge index.
  if (k < 0 || static_cast<std::size_t>(k) >= ConstantsList.size()) {
    units.clear();
    return NotSetValue;
  }
  return ConstantValue(*ConstantsList[static_cast<std::size_t>(k)], units);
}

Extended (*ConstantValueSource)(Integer k, std::string& units) = ConstantValueAt;

void AddConstant(std::string_view name, std::string_view description, std::string_view siValue,
                 std::string_view englishUnits, std::string_view englishValue,
                 std::string_view siUnits) {
  const std::string key = ConstantKey(name);
  if (!key.ends_with("#") && !IsStringConstantName(key)) {
    SetError(492);
    return;
  }
  // A known key refills its record in place, so its index stays the same; a new record is appended
  // only once its values have parsed.
  const Integer k = FindConstantIndex(key);
  if (k < 0) {
    auto entry = std::make_unique<ConstantRec>();
    entry->Name = name;
    if (FillConstant(*entry, description, siValue, englishUnits, englishValue, siUnits))
      ConstantsList.push_back(std::move(entry));
    return;
  }
  ConstantRec& entry = *ConstantsList[static_cast<std::size_t>(k)];
  // Taken before FillConstant overwrites it. Only the current system's value is compared, so a
  // change in the other column alone raises neither the flag nor the warning.
  const Extended old = entry.Value[CurrentSystem()];
  if (!FillConstant(entry, description, siValue, englishUnits, englishValue, siUnits)) return;
  if (entry.Value[CurrentSystem()] != old) {
    ConstantsChanged = true;
    ErrorArgs[1] = name;
    AddWarning(GetMessageText(489));
  }
}

// ---- the constants file ----------------------------------------------------------------

namespace {

constexpr int WarningYesNo = 6;
// 4 shifted left by 20 bits is 4,194,304 bytes, the limit handed to ReadPersonTextLines.
constexpr std::size_t MaxConstantsFileBytes = 4u << 20;
constexpr const char* ConstantsCommentLine =
    "//Name [tab] Description [tab] SIValue [tab] SIUnits [tab] EngValue [tab], EngUnits";

std::string ConstantsFileName(const std::string& folder) {
  return JoinFileName(folder, ConstantsFileTitle);
}

// Removes blanks but not tabs, so an empty field between two tabs keeps its place and the fields
// after it do not shift.
std::string LeftTrimmed(std::string_view s) {
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  return std::string(s.substr(k));
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// The result is false every time, so a caller can return it directly.
Boolean FormatError(const std::string& line) {
  SetError(491, {line});
  ShowAlert(GetMessageText(491), WarningAlert, true);
  return false;
}

// The next tab-ended field (leading blanks skipped, cut at its right end);
// false when no tab follows it.
bool TakeField(std::string& rest, std::string& field) {
  // Without a tab, rest and field stay untouched; the reading of the English value relies on this,
  // as its closing tab may be missing.
  const auto tab = rest.find('\t');
  if (tab == std::string::npos) return false;
  field = RightTrimmed(LeftTrimmed(rest.substr(0, tab)));
  rest = LeftTrimmed(rest.substr(tab + 1));
  return true;
}

// Changes the text as well: with a comma as decimal separator "1.5" becomes "1,5", and the caller
// stores that form. Infinity and NaN are refused even when they parse.
bool ReadValueText(std::string& text, Extended& value) {
  if (DecimalSeparator == ',') {
    const auto p = text.find('.');
    if (p != std::string::npos) text[p] = ',';
  }
  return TryParseMarkedNumber(TrimText(text), value) && std::isfinite(value);
}

// A conversion error stays in the shared error state, so the caller has to clear it.
Extended Factor(const std::string& from, const std::string& to) {
  Extended factor = 1;
  String255 text;
  GetConversionFactor(from, to, factor, text);
  return factor;
}

std::string ExponentialText(Extended value) { return FormatValue(DecForm{0, 6}, value); }

void ReadDistributableConstants() {
  // The position needs four bytes. A settings record too short for it, or a position of 0 or less,
  // ends quietly; the failures further down play the sound.
  if (DistributableSettingsImage.size() < DistributableConstantsPosOffset + 4) return;
  BinaryReader settings(DistributableSettingsImage);
  settings.Seek(DistributableConstantsPosOffset);
  const Integer pos = settings.ReadInteger();
  if (pos <= 0) return;
  std::vector<Byte> data;
  Integer code = 0;
  const std::string program = RunningProgramFile();
  if (program.empty() || !ReadNativeFile(program, data, code) || !ReadConstantsPart(data, pos))
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
}

}  // namespace

Boolean ReadConstantsPart(const std::vector<Byte>& programFile, Integer pos) {
  // Makes sure the two bytes of the count exist before the old list is cleared. Later, a record
  // cut short returns false with the records before it kept, and a count of 0 or less gives an
  // empty list and true.
  if (pos <= 0 || static_cast<std::size_t>(pos) + 2 > programFile.size()) return false;
  BinaryReader r(programFile);
  r.Seek(static_cast<std::size_t>(pos));
  const SmallInt count = r.ReadSmallInt();
  ConstantsList.clear();
  for (SmallInt k = 0; k < count; ++k) {
    auto c = std::make_unique<ConstantRec>();
    if (!ReadConstantRec(r, *c)) return false;
    ConstantsList.push_back(std::move(c));
  }
  return true;
}

Boolean ReadConstantsLines(const std::vector<std::string>& lines) {
  // Read into a list of its own: a file that fails leaves the constants
  // already loaded as they were.
  std::vector<std::unique_ptr<ConstantRec>> list;
  for (const std::string& raw : lines) {
    const std::string line = raw.substr(0, 255);
    // Tested before leading blanks are skipped, so only slashes in the first column mark a
    // comment.
    if (line.starts_with("//")) continue;
    std::string rest = LeftTrimmed(line);
    if (rest.empty()) continue;
    auto c = std::make_unique<ConstantRec>();
    std::string name, description, text;
    // Each TakeField call consumes the front of rest, so the order of these calls is the column
    // order of the file.
    if (!TakeField(rest, name)) return FormatError(line);
    c->Name = name;
    const std::string key = ConstantKey(c->Name.view());
    if (!key.ends_with("#") && !IsStringConstantName(key)) {
      SetError(492, {name});
      ShowAlert(GetMessageText(492), WarningAlert, true);
      return false;
    }
    if (!TakeField(rest, description)) return FormatError(line);
    c->Description = description;
    if (IsStringConstantName(key)) {
      const std::string value = TrimText(rest);
      c->TextV[0] = value;
      c->Value[0] = c->Value[1] = InternString(c->TextV[0].view());
      list.push_back(std::move(c));
      continue;
    }
    if (!TakeField(rest, text)) return FormatError(line);
    if (!ReadValueText(text, c->Value[0])) return FormatError(line);
    c->TextV[0] = text;
    std::string siUnits;
    if (!TakeField(rest, siUnits)) return FormatError(line);
    c->Units[0] = siUnits;
    std::string english;
    // The last tab is optional: a line ending in "14.7" without one gives that English value and
    // no English units.
    if (!TakeField(rest, english)) {
      english = RightTrimmed(rest);
      rest.clear();
    }
    c->Units[1] = RightTrimmed(rest);
    // A "?" has the English value computed from the SI one: 100 with a factor of 0.145038 gives
    // 14.5038. Clearing the error state on both sides lets the load go on after a failed
    // conversion and leaves no error behind.
    if (english.starts_with("?")) {
      ClearErrorState();
      const Extended factor = Factor(siUnits, c->Units[1].str());
      ClearErrorState();
      c->Value[1] = c->Value[0] * factor;
      c->TextV[1] = ExponentialText(c->Value[1]);
    } else {
      if (!ReadValueText(english, c->Value[1])) return FormatError(line);
      c->TextV[1] = english;
    }
    list.push_back(std::move(c));
  }
  // The old records are freed here, so no pointer or reference to one may be kept across a load.
  ConstantsList = std::move(list);
  return true;
}

void LoadConstantsTable(const std::string& folder) {
  if (RunningDistributable) {
    ReadDistributableConstants();
    return;
  }
  const std::string name = ConstantsFileName(folder);
  const std::string native = ProgramFileForRead(name);
  ConstantsFileFound = !native.empty();
  if (!ConstantsFileFound) return;
  std::vector<std::string> lines;
  Integer code = 0;
  UnheldCharacter unheld;
  if (!ReadPersonTextLines(native, MaxConstantsFileBytes, lines, code, unheld, true)) {
    ShowIOError(code, name);
    return;
  }
  if (!ReadConstantsLines(lines)) return;
  // Orders by description, in whatever direction ConstantsSortDirection holds.
  if (ConstantsList.size() > 1) SortConstants(1);
}

std::string ConstantsFileText() {
  std::string text = std::string(ConstantsCommentLine) + "\r\n";
  for (const auto& c : ConstantsList)
    text += c->Name.str() + "\t" + c->Description.str() + "\t" + c->TextV[0].str() + "\t" + c->Units[0].str() +
            "\t" + c->TextV[1].str() + "\t" + c->Units[1].str() + "\r\n";
  return text;
}

Boolean StoreConstantsTable(const std::string& folder) {
  const std::string name = ConstantsFileName(folder);
  const std::string native = ProgramFileForWrite(name);
  if (native.empty()) {
    ShowIOError(IoPathNotFound, name);
    return false;
  }
  if (Integer code = WriteNativeFileReplacing(native, TextFileBytes(ConstantsFileText()))) {
    ShowIOError(code, name);
    return false;
  }
  // The file exists now, so the flag is right without another load.
  ConstantsFileFound = true;
  return true;
}

void SortConstants(Integer column) {
  const Integer system = CurrentSystem();
  // Text columns compare upper-cased and cut to 30 characters. Column 2 bypasses this key and
  // compares numbers, since as text "10" would come before "9".
  auto key = [&](const ConstantRec& c) {
    switch (column) {
      case 0: return ConstantKey(c.Name.view());
      case 1: return AsciiUpperText(c.Description.view().substr(0, 30));
      default: return AsciiUpperText(c.Units[system].view().substr(0, 30));
    }
  };
  const Integer direction = ConstantsSortDirection;
  // Equal entries keep their order. Descending uses ">" and not a negated "<", because the sort
  // needs a strict comparison. Records stay where they are in memory, but an index found before
  // the sort may name another constant after it.
  std::stable_sort(ConstantsList.begin(), ConstantsList.end(), [&](const auto& a, const auto& b) {
    if (column == 2) return direction > 0 ? a->Value[system] < b->Value[system] : a->Value[system] > b->Value[system];
    const std::string ka = key(*a), kb = key(*b);
    return direction > 0 ? ka < kb : ka > kb;
  });
}

// The order of the writes is the binary layout, and ReadConstantRec has to follow it field by
// field.
void WriteConstantRec(BinaryWriter& w, const ConstantRec& c) {
  w.WriteShortString(c.Name);
  w.WriteShortString(c.Description);
  for (const auto& t : c.TextV) w.WriteShortString(t);
  for (Extended v : c.Value) w.WriteExtended(v);
  for (const auto& u : c.Units) w.WriteShortString(u);
  w.WriteBoolean(c.Changed);
}

Boolean ReadConstantRec(BinaryReader& r, ConstantRec& c) {
  r.ReadShortString(c.Name);
  r.ReadShortString(c.Description);
  for (auto& t : c.TextV) r.ReadShortString(t);
  for (Extended& v : c.Value) v = r.ReadExtended();
  for (auto& u : c.Units) r.ReadShortString(u);
  c.Changed = r.ReadByte() != 0;
  // Failure is asked for once, at the end, so a record that returns false may be partly filled;
  // ReadConstantsPart drops it.
  return !r.Failed();
}

// Parses both texts, checks that units come in pairs, then converts the missing value or compares
// the two. An early return leaves VSI and VEng as they were.
void CheckNewConstantValues(NewConstantValues& v) {
  ClearErrorState();
  v.BadEdit = -1;
  Extended values[2] = {NotSetValue, NotSetValue};
  std::string* texts[2] = {&v.TextVSI, &v.TextVEng};
  for (int k = 0; k < 2; ++k) {
    *texts[k] = TrimText(*texts[k]);
    if (texts[k]->empty()) continue;
    if (!TryParseMarkedNumber(*texts[k], values[k])) {
      SetError(2, {*texts[k]});
      ShowAlert(GetMessageText(2), WarningAlert, true);
      // Error 2 serves the alert; 100 then replaces it as the result the caller sees.
      SetError(100);
      v.BadEdit = k;
      return;
    }
  }
  v.UnitsSI = TrimText(v.UnitsSI);
  v.UnitsEng = TrimText(v.UnitsEng);
  if (!v.UnitsEng.empty() && v.UnitsSI.empty()) {
    SetError(495, {"SI"});
    ShowAlert(GetMessageText(495), WarningAlert, true);
    return;
  }
  if (!v.UnitsSI.empty() && v.UnitsEng.empty()) {
    SetError(495, {"English"});
    ShowAlert(GetMessageText(495), WarningAlert, true);
    return;
  }
  const bool hasSI = !v.TextVSI.empty(), hasEng = !v.TextVEng.empty();
  auto factor = [&](const std::string& from, const std::string& to) -> Extended {
    // With no units on either side the factor is 1, so the missing value becomes a copy of the
    // given one.
    if (from.empty() && to.empty()) return 1;
    Extended f = 1;
    String255 text;
    GetConversionFactor(from, to, f, text);
    return f;
  };
  if (hasSI && !hasEng) {
    const Extended f = factor(v.UnitsSI, v.UnitsEng);
    if (ErrorNo != 0) {
      ShowAlert(GetMessageText(ErrorNo), WarningAlert, true);
      return;
    }
    values[1] = values[0] * f;
    v.TextVEng = ExponentialText(values[1]);
  } else if (hasEng && !hasSI) {
    const Extended f = factor(v.UnitsEng, v.UnitsSI);
    if (ErrorNo != 0) {
      ShowAlert(GetMessageText(ErrorNo), WarningAlert, true);
      return;
    }
    values[0] = values[1] * f;
    v.TextVSI = ExponentialText(values[0]);
  } else if (hasSI && hasEng) {
    const Extended f = factor(v.UnitsEng, v.UnitsSI);
    if (ErrorNo != 0) {
      ShowAlert(GetMessageText(ErrorNo), WarningAlert, true);
      return;
    }
    // Allows a difference of 0.1 % of the SI value. For SI 100 and English 14.5 with factor
    // 6.89476 the difference is about 0.026, below 0.1, and passes; 14.4 gives about 0.72 and
    // asks. An SI value of 0 allows no difference.
    const Extended diff = values[0] - values[1] * f;
    if ((diff < 0 ? -diff : diff) > (values[0] < 0 ? -values[0] : values[0]) * 0.001L &&
        ShowAlert(GetMessageText(494), WarningYesNo, true) != mrYes)
      SetError(100);
  }
  // Also reached with error 100 after the user declines, so filled values alone do not mean
  // acceptance. Two empty texts give NotSetValue twice and no error.
  v.VSI = values[0];
  v.VEng = values[1];
}

Integer CheckNewConstantName(const std::string& name, Boolean stringConstant) {
  const std::string trimmed = LeftTrimmed(name);
  const char first = trimmed.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(trimmed[0])));
  const std::string key = ConstantKey(trimmed);
  // A numeric name may not end in "#$", and a trailing blank fails either kind, as only leading
  // blanks were removed.
  const bool kindFits = stringConstant ? key.ends_with("#$") : key.ends_with("#");
  if (!kindFits || first < 'A' || first > 'Z') {
    SetError(492);
    ShowAlert(GetMessageText(492), WarningAlert, true);
    return 492;
  }
  if (FindConstantIndex(trimmed) >= 0) {
    SetError(493);
    ShowAlert(GetMessageText(493), WarningAlert, true);
    return 493;
  }
  return 0;
}
