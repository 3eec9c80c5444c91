/*
 * Keeps a list of named constants, each with an SI form at index 0 and an English form at index 1,
 * and converts the one for the current unit system on lookup. Names are compared through an
 * upper-case key of at most 30 characters, so names that differ only beyond that are the same
 * constant. Adding a known name refills its entry in place. The unit settings are read at each
 * lookup, so a result holds only until they change.
 */
#include "windows/UserConstants.h"

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"

std::vector<std::unique_ptr<ConstantRec>> ConstantsList;
Boolean ConstantsChanged = false;

namespace {

std::string ConstantKey(std::string_view name) {
  std::string key = AsciiUpperText(name);
  if (key.size() > 30) key.resize(30);
  return key;
}

bool IsStringConstantName(std::string_view key) { return key.size() >= 2 && key.ends_with("#$"); }

Integer CurrentSystem() { return ActiveUnitInfo.Units == UnitType::SI ? 0 : 1; }

// Fills an entry from the directive's or the file's fields; false with error
// 326 shown when a value text is no number.
bool FillConstant(ConstantRec& c, std::string_view description, std::string_view siValue,
                  std::string_view englishUnits, std::string_view englishValue,
                  std::string_view siUnits) {
  c.Description = description;
  c.TextV[0] = siValue;
  c.TextV[1] = englishValue;
  c.Units[0] = StripBrackets(siUnits);
  c.Units[1] = StripBrackets(englishUnits);
  // The kind of constant is read from c.Name, so the name must be set before this function is
  // called.
  if (IsStringConstantName(ConstantKey(c.Name.view()))) {
    for (int k = 0; k < 2; ++k) {
      std::string text = c.TextV[k].str();
      RemoveQuotesAnsi(text);
      c.Value[k] = InternString(text);
    }
    return true;
  }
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
  // A string constant gives what InternString returned for its SI text, without units, in either
  // system.
  if (entry.Name.view().ends_with("$")) {
    units.clear();
    return entry.Value[0];
  }
  const Integer system = CurrentSystem();
  units = entry.Units[system].str();
  if (units == "-") units.clear();
  Extended factor = 1;
  if (system == 1) {
    // In the English system baratm selects atm: 14.696 psia times 0.068046 is about 1 atm.
    if (units == "psia" && ActiveUnitInfo.PUnits == PUnitType::baratm) {
      factor = 0.068046L;
      units = "atm";
    }
  } else {
    // In SI the same baratm setting selects bar: 101.325 kPa times 0.01 is 1.01325 bar.
    if (units == "kPa") {
      switch (ActiveUnitInfo.PUnits) {
        case PUnitType::Pa: factor = 1000; units = "Pa"; break;
        case PUnitType::baratm: factor = 0.01L; units = "bar"; break;
        case PUnitType::MPa: factor = 0.001L; units = "MPa"; break;
        default: break;
      }
    }
    // Only units that begin with J or kJ followed by - or / are converted here: 8314 J/kmol-K
    // becomes 8.314 kJ/kmol-K, and the reverse when kJoule is not chosen.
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

// The English units come before the English value and the SI units come last; all are the same
// type, so a swapped pair still compiles.
void AddConstant(std::string_view name, std::string_view description, std::string_view siValue,
                 std::string_view englishUnits, std::string_view englishValue,
                 std::string_view siUnits) {
  const std::string key = ConstantKey(name);
  // The test sees the cut key, so a name whose # lies beyond the 30th character is refused with
  // error 492.
  if (!key.ends_with("#") && !IsStringConstantName(key)) {
    SetError(492);
    return;
  }
  const Integer k = FindConstantIndex(key);
  if (k < 0) {
    auto entry = std::make_unique<ConstantRec>();
    entry->Name = name;
    // A new entry joins the list only once it is filled; if a value is no number, it is freed
    // here. A new constant sets no flag and gives no warning.
    if (FillConstant(*entry, description, siValue, englishUnits, englishValue, siUnits))
      ConstantsList.push_back(std::move(entry));
    return;
  }
  ConstantRec& entry = *ConstantsList[static_cast<std::size_t>(k)];
  // Read before the refill overwrites it. A change to the other system's value alone raises
  // neither the flag nor the warning.
  const Extended old = entry.Value[CurrentSystem()];
  if (!FillConstant(entry, description, siValue, englishUnits, englishValue, siUnits)) return;
  if (entry.Value[CurrentSystem()] != old) {
    ConstantsChanged = true;
    ErrorArgs[1] = name;
    CompileEnv().AddWarning(GetMessageText(489));
  }
}
