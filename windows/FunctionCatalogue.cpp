/*
 * Supplies the lists, input choices, example calls and reference sheets for picking a math,
 * property, library, external or solid/liquid routine. Row builders pair a display text with an
 * index into a global table, and that index is what the example builders and FluidTypeOf take
 * back. For fluids, BuildIPBoxes proposes the input codes, the two change handlers keep the
 * selections apart, and ThermoExample turns the chosen codes into a call. Solid data comes from
 * .lkt tables read through TableFile. Unit texts follow the global ActiveUnitInfo at the time of
 * the call, so rows built earlier do not follow a later unit change.
 */
#include "windows/FunctionCatalogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "core/BuiltInFunctions.h"
#include "core/ErrorState.h"
#include "core/ExternalRoutines.h"
#include "core/Folders.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UnitConversion.h"
#include "frontend/libraries/LibraryFiles.h"
#include "frontend/libraries/LibraryScan.h"
#include "platform/FileNames.h"
#include "tables/LookupFiles.h"

namespace funcinfo {

namespace {

bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }
bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }
bool InKJ() { return ActiveUnitInfo.EUnits == EnergyType::kJoule; }

// Limits a text to n bytes; shorter texts pass unchanged. The row builders nest it to give each
// part of a row its own maximum end position.
std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

bool HasAny(const std::string& s, const char* chars) { return s.find_first_of(chars) != std::string::npos; }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Replaces each occurrence of one character by a string, which may be empty. With '@' as the
// character, "T=T@" becomes "T=T1" for index "1" and "T=T" for an empty index.
std::string ReplaceAll(std::string s, char from, const std::string& to) {
  std::string out;
  for (char c : s) {
    if (c == from) out += to;
    else out += c;
  }
  return out;
}

// Gives the position in a property function's Flags array that tells whether the function applies
// to the group; PropertyRows filters with it.
Integer FlagOf(Group g) {
  switch (g) {
    case Group::RealFluids: return PFFlagRealFluid;
    case Group::IdealGases: return PFFlagIdealGas;
    case Group::Brines: return PFFlagBrine;
    case Group::AirH2O: return PFFlagMoistAir;
    case Group::NASA: return PFFlagNASAGas;
  }
  return 0;
}

// Returns an empty name for a number out of range or an empty table slot, so callers can compare
// the result with function names without checking first.
std::string UCNameOf(Integer fn) {
  if (fn < 1 || fn > NPropertyFunctions || !PropertyFunctions[fn]) return {};
  return std::string(PropertyFunctions[fn]->UCName.view());
}

}  // namespace

// Sorts without regard to ASCII letter case. The sort is stable, so rows whose texts differ only
// in case keep the order in which they were added. Each Number travels with its text, so the row
// still points at the right table entry.
void SortRows(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return AsciiUpperText(a.Text) < AsciiUpperText(b.Text);
  });
}

// Category 0 is included, so there are NBuiltInCategories + 1 rows. They stay in table order, and
// the row number is the value MathFunctionRows expects.
std::vector<Row> CategoryRows() {
  std::vector<Row> rows;
  for (Integer c = 0; c <= NBuiltInCategories; ++c) rows.push_back({BuiltInCategoryNames[c], c});
  return rows;
}

// The row number is the index in BuiltInFunctions, which MathExample takes. Empty table slots are
// skipped.
std::vector<Row> MathFunctionRows(Integer category) {
  std::vector<Row> rows;
  for (Integer i = 1; i <= NBuiltInFunctions; ++i) {
    const BuiltInFunctionRec* f = BuiltInFunctions[i];
    if (f && BuiltInFunctionInCategory(*f, category)) rows.push_back({std::string(f->UCName.view()), i});
  }
  SortRows(rows);
  return rows;
}

// k is an index into PropertyFunctions, not an input code; IPEntryText translates its codes to
// these numbers before calling. Numbers without a case give an empty text. The kJ or J choice
// matters only for SI units, since English energies are in Btu here.
std::string PropFuncUnits(Integer k) {
  const bool eng = English();
  const bool molar = Molar();
  const bool kj = InKJ();
  const bool absolute = ActiveUnitInfo.TUnits == TUnitType::KR;
  switch (k) {
    case 1: return eng ? "[lbm/lbmol]" : "[kg/kmol]";
    case 2: case 13: case 14: case 17: case 29: case 31: case 37: case 48:
      if (eng) return absolute ? "[R]" : "[F]";
      return absolute ? "[K]" : "[C]";
    case 3: case 18: case 28: case 32:
      // In English units the pressure setting has two outcomes: kP selects psia and every other
      // setting selects atm. In SI each setting has its own unit.
      if (eng) return ActiveUnitInfo.PUnits == PUnitType::kP ? "[psia]" : "[atm]";
      switch (ActiveUnitInfo.PUnits) {
        case PUnitType::kP: return "[kPa]";
        case PUnitType::baratm: return "[bar]";
        case PUnitType::Pa: return "[Pa]";
        case PUnitType::MPa: return "[MPa]";
      }
      return {};
    case 4:
      if (eng) return molar ? "[lbmol/ft3]" : "[lbm/ft3]";
      return molar ? "[kmol/m3]" : "[kg/m3]";
    case 5: case 19:
      if (eng) return molar ? "[ft3/lbmol]" : "[ft3/lbm]";
      return molar ? "[m3/kmol]" : "[m3/kg]";
    case 6: case 7: case 33: case 49:
      if (eng) return molar ? "[Btu/lbmol]" : "[Btu/lbm]";
      if (molar) return kj ? "[kJ/kmol]" : " [J/kmol]";
      return kj ? "[kJ/kg]" : " [J/kg]";
    case 8: case 11: case 25: case 26:
      if (eng) return molar ? "[Btu/lbmol-R]" : "[Btu/lbm-R]";
      if (molar) return kj ? "[kJ/kmol-K]" : " [J/kgmol-K]";
      return kj ? "[kJ/kg-K]" : " [J/kg-K]";
    case 9: case 16: case 20: case 21: return "[-]";
    case 10: return eng ? "[Btu/hr-ft-R]" : "[W/m-K]";
    case 12: return eng ? "[lbm/ft-hr]" : "[kg/m-s]";
    case 15: return eng ? "[lbm/lbm]" : "[kg/kg]";
    case 22: return eng ? "[ft/s]" : "[m/s]";
    case 23: return eng ? "[lbf/ft]" : "[N/m]";
    case 24: return eng ? "[1/R]" : "[1/K]";
    case 30: return "[debye]";
    case 34: return eng ? "[R]" : "[K]";
    case 35: return eng ? "[ft]" : "[m]";
    default: return {};
  }
}

// Row numbers mean different things by group: for NASA they are record numbers passed by
// ForEachNASARecordName, for the other groups indexes into SubstanceTable. FluidTypeOf therefore
// needs the group as well as the number.
std::vector<Row> SubstanceRows(Group g) {
  std::vector<Row> rows;
  if (g == Group::NASA) {
    ForEachNASARecordName(NASAMaxRecordNo + 1, [&](Integer n, std::string_view name) {
      rows.push_back({std::string(name), n});
      return false;
    });
  } else {
    // Entry 0 is not listed, and the second bound keeps the index inside the table if NSubstances
    // is larger than what is loaded.
    for (Integer n = 1; n <= NSubstances && n < static_cast<Integer>(SubstanceTable.size()); ++n) {
      const SubstanceRec& s = SubstanceTable[n];
      const Integer kind = s.Kind;
      bool take = false;
      switch (g) {
        case Group::Brines: take = kind == SubstanceBrine; break;
        case Group::RealFluids: take = kind == SubstanceRealFluid || kind == SubstanceHelmholtz; break;
        case Group::IdealGases: take = kind == SubstanceIdealGas; break;
        case Group::AirH2O: take = kind == SubstanceMoistAir; break;
        case Group::NASA: break;
      }
      if (!take) continue;
      std::string text(s.Name.view());
      // Brine rows read "name (description)". The nested cuts end the name part at 32 characters,
      // the description at 62 and the closing parenthesis at 63. ThermoExample looks for the same
      // " (" to recover the bare name, so the two must change together.
      if (g == Group::Brines)
        text = Cut(Cut(Cut(text + " (", 32) + std::string(s.Description.view()), 62) + ")", 63);
      rows.push_back({text, n});
    }
  }
  SortRows(rows);
  return rows;
}

std::vector<Row> PropertyRows(Group g) {
  std::vector<Row> rows;
  const Integer flag = FlagOf(g);
  for (Integer k = 1; k <= NPropertyFunctions; ++k) {
    const PropertyFunctionRec* f = PropertyFunctions[k];
    if (!f || !f->Flags[flag]) continue;
    // The blank after the name, followed by the unit's bracket, is the mark at which CutUnits
    // separates the two again. The row number is the index in PropertyFunctions.
    rows.push_back({Cut(std::string(f->Name.view()) + " ", 22) + PropFuncUnits(k), k});
  }
  SortRows(rows);
  return rows;
}

// NASA row numbers must not reach SubstanceTable, because they count records in another list;
// hence the early return. Otherwise the type is the absolute value of Kind, and 0 for a number
// outside the table.
Integer FluidTypeOf(Group g, Integer rowNumber) {
  if (g == Group::NASA) return 1;
  if (rowNumber < 0 || rowNumber >= static_cast<Integer>(SubstanceTable.size())) return 0;
  return std::abs(SubstanceTable[rowNumber].Kind);
}

// The codes 1 to 11 are the input codes stored in IPBoxes. The units come from a property function
// with the same dimension, so codes 4 and 5 share number 6 and the three temperatures share number
// 2.
std::string IPEntryText(Integer code) {
  switch (code) {
    case 1: return "Temperature " + PropFuncUnits(2);
    case 2: return "Pressure " + PropFuncUnits(3);
    case 3: return "Spec. volume " + PropFuncUnits(5);
    case 4: return "Spec. int. energy " + PropFuncUnits(6);
    case 5: return "Spec. enthalpy " + PropFuncUnits(6);
    case 6: return "Spec. entropy " + PropFuncUnits(8);
    case 7: return "Quality [-]";
    case 8: return "Wetbulb " + PropFuncUnits(2);
    case 9: return "Dewpoint " + PropFuncUnits(2);
    case 10: return "Humidity ratio [-]";
    case 11: return "Rel. humidity [-]";
    default: return {};
  }
}

// Indexed by the same codes as IPEntryText, with an empty entry 0 so that code 1 lands on
// temperature. The '@' marks the place for the variable index, which ThermoExample fills in.
std::string IPArgText(Integer code) {
  static const char* const args[] = {"",      "T=T@",  "P=P@",  "v=v@",      "u=u@",  "h=h@",
                                     "s=s@",  "x=x@",  "B=wb@", "D=DP@",     "w=omega@", "r=rh@"};
  return code >= 1 && code <= 11 ? args[code] : std::string();
}

// Cuts at the first " [", so "Quality [-]" gives "Quality"; a text without that mark is returned
// whole.
std::string CutUnits(const std::string& s) {
  const auto p = s.find(" [");
  return p == std::string::npos ? s : s.substr(0, p);
}

// Decides which input codes the two boxes offer, which entries start selected and what is visible.
// Sel1 and Sel2 are positions in Box1 and Box2, not codes, and -1 stands for no selection. A
// function number that is out of range or has no table entry gives the default boxes.
IPBoxes BuildIPBoxes(Integer fn, Integer fluidType, Group g) {
  IPBoxes b;
  if (fn < 1 || fn > NPropertyFunctions || !PropertyFunctions[fn]) return b;
  const Integer nArgs = PropertyFunctions[fn]->InputCode;
  b.GroupVisible = !(nArgs == 0 || g == Group::IdealGases || g == Group::NASA);
  if (fluidType == SubstanceBrine) {
    b.GroupVisible = false;
    return b;
  }
  const std::string u = UCNameOf(fn);
  // These functions are handled before the nArgs test below, which could otherwise return with
  // empty boxes. T_SAT offers pressure (2) and the others temperature (1), as a fixed choice with
  // the box disabled. ENTHALPY_VAPORIZATION accepts either, so its box gets both codes and is
  // enabled.
  if (u == "T_SAT" || u == "P_SAT" || u == "SURFACETENSION" || u == "ENTHALPY_VAPORIZATION") {
    b.Box1 = {u == "T_SAT" ? 2 : 1};
    b.Box1Enabled = false;
    if (u == "ENTHALPY_VAPORIZATION") {
      b.Box1.push_back(2);
      b.Box1Enabled = true;
    }
    b.Box1Visible = true;
    b.Sel1 = 0;
    return b;
  }
  if (nArgs < 2) return b;
  const bool air = fluidType == SubstanceMoistAir;
  auto& l = b.Box1;
  // A function is not offered its own result as an input. Moist air loses pressure, volume,
  // internal energy and entropy here; ThermoExample adds a pressure argument for it.
  if (u != "TEMPERATURE") l.push_back(1);
  if (u != "PRESSURE" && !air) l.push_back(2);
  if (!air && u != "VOLUME" && u != "DENSITY") l.push_back(3);
  if (!air && u != "INTENERGY") l.push_back(4);
  if (u != "ENTHALPY") l.push_back(5);
  if (!air && u != "ENTROPY") l.push_back(6);
  if (fluidType == SubstanceRealFluid && u != "QUALITY") l.push_back(7);
  if (air) {
    if (u != "WETBULB") l.push_back(8);
    if (u != "DEWPOINT") l.push_back(9);
    if (u != "HUMRAT") l.push_back(10);
    if (u != "RELHUM") l.push_back(11);
  }
  b.Sel1 = l.empty() ? -1 : 0;
  b.Box1Visible = b.Box2Visible = true;
  b.Box2 = l;
  // Dropping leading entries keeps the second box to what remains after the first choice. For the
  // volume of moist air, Box1 is {1,5,8,9,10,11}; both erasures apply and Box2 becomes
  // {8,9,10,11}. For ENTHALPY and TEMPERATURE, Box1 already lacks one of codes 1 and 5, so one
  // erasure has the same result.
  if (air) {
    if (!b.Box2.empty()) b.Box2.erase(b.Box2.begin());
    if (u != "ENTHALPY" && u != "TEMPERATURE" && !b.Box2.empty()) b.Box2.erase(b.Box2.begin());
  }
  // Prefers the second entry, so that equal lists start with different choices. With one entry the
  // result is 0 and with none it is -1.
  b.Sel2 = b.Box2.size() > 1 ? 1 : static_cast<int>(b.Box2.size()) - 1;
  if (u == "QUALITY") {
    // Pressure leaves the second box for QUALITY, which shifts later positions, so the selection
    // has to be looked up after the erase. For a real fluid Box2 goes from {1,2,3,4,5,6} to
    // {1,3,4,5,6}, and enthalpy (5) is found at position 3.
    std::erase(b.Box2, 2);
    const auto it = std::find(b.Box2.begin(), b.Box2.end(), 5);
    if (it != b.Box2.end()) b.Sel2 = static_cast<int>(it - b.Box2.begin());
  }
  return b;
}

namespace {

// Compares the two selected properties by name without units. A selection outside its list counts
// as different, so a true result also proves that both lists are non-empty; the change handlers
// depend on that for their modulo.
bool SameChoice(const IPBoxes& b) {
  if (b.Sel1 < 0 || b.Sel2 < 0 || b.Sel1 >= static_cast<int>(b.Box1.size()) ||
      b.Sel2 >= static_cast<int>(b.Box2.size()))
    return false;
  return CutUnits(IPEntryText(b.Box1[b.Sel1])) == CutUnits(IPEntryText(b.Box2[b.Sel2]));
}

}  // namespace

// Run after the first box's selection changes. For ENTHALPY_VAPORIZATION one input is enough, so
// the second box is hidden and its list left alone.
void IPBox1Changed(IPBoxes& b, Integer fn) {
  if (UCNameOf(fn) == "ENTHALPY_VAPORIZATION" && b.Box1.size() == 2) {
    b.Box2Visible = false;
    return;
  }
  // Moves the other box on by one when both name the same property, wrapping at the end. For the
  // entropy of a real fluid both boxes hold {1,2,3,4,5,7}; choosing pressure at position 1 while
  // Sel2 is also 1 moves Sel2 to 2, specific volume.
  if (SameChoice(b)) b.Sel2 = (b.Sel2 + 1) % static_cast<int>(b.Box2.size());
  b.Box2Visible = true;
}

// The mirror of IPBox1Changed: the box just changed keeps its selection and the first box gives
// way.
void IPBox2Changed(IPBoxes& b) {
  if (SameChoice(b)) b.Sel1 = (b.Sel1 + 1) % static_cast<int>(b.Box1.size());
  b.Box1Visible = true;
}

// Example texts are largely composed with commas and converted here at the end. It replaces every
// comma in the text, so whatever must keep a comma has to be added afterwards or bypass this step.
std::string SeparatorPass(std::string text, char sep) {
  if (sep != ',') std::replace(text.begin(), text.end(), ',', sep);
  return text;
}

std::string MathExample(Integer fn, char sep) {
  if (fn < 1 || fn > NBuiltInFunctions || !BuiltInFunctions[fn]) return {};
  return SeparatorPass(std::string(BuiltInFunctions[fn]->Example.view()), sep);
}

// Composes result, "=" and call from the user's choices. Gives an empty text without a substance
// or a valid function. The ideal-gas and NASA groups have fixed argument forms; brines and other
// fluids are treated in the second branch.
std::string ThermoExample(const ThermoChoice& c, char sep) {
  if (c.Substance.empty() || c.Function < 1 || c.Function > NPropertyFunctions || !PropertyFunctions[c.Function])
    return {};
  const PropertyFunctionRec& f = *PropertyFunctions[c.Function];
  const std::string name(f.Name.view());
  const std::string u(f.UCName.view());
  const std::string& i = c.Index;
  const bool idealForm = c.G == Group::IdealGases || c.G == Group::NASA;
  std::string s = c.Substance;
  std::string call;
  if (idealForm) {
    // Names with blanks, commas or operator characters need quotes to be read as one argument; a
    // name that already starts with a quote is left as it is.
    if (HasAny(s, " ,-+(") && s.front() != '\'') s = Quoted(s);
    const std::string sp(1, sep);
    if (u == "ENTROPY" || u == "VOLUME" || u == "DENSITY")
      call = name + "(" + s + sp + "T=T" + i + sp + "P=P" + i + ")";
    else if (u == "TEMPERATURE")
      call = name + "(" + s + sp + "s=s" + i + sp + "P=P" + i + ")";
    else if (f.InputCode != 0)
      call = name + "(" + s + sp + "T=T" + i + ")";
    else
      call = name + "(" + s + ")";
  } else {
    if (HasAny(s, " ,")) s = Quoted(s);
    // Undoes the row text of SubstanceRows. A row such as "X (abc)" contains a blank and was
    // quoted above to "'X (abc)'"; cutting at " (" leaves "'X", and removing the opening quote
    // leaves X.
    if (c.G == Group::Brines) {
      const auto p = s.find(" (");
      if (p != std::string::npos) s.resize(p);
      if (!s.empty() && s.front() == '\'') s.erase(0, 1);
    }
    if (c.FluidType == SubstanceBrine) {
      if (f.InputCode == 0)
        call = name + "(" + s + ")";
      else if (u == "FREEZINGPT" || u == "MOLARMASS_SOLN")
        call = name + "(" + s + ",C=C" + i + ")";
      else
        call = name + "(" + s + ",T=T" + i + ",C=C" + i + (u == "ENTHALPY" ? ",P=P" + i : "") + ")";
    } else {
      std::string a;
      // A code of 0 or less means that box supplies no argument, so neither the separator nor a
      // placeholder is written.
      if (c.Code1 > 0) a += sep + IPArgText(c.Code1);
      if (c.Code2 > 0) a += sep + IPArgText(c.Code2);
      call = name + "(" + s + a + (c.FluidType == SubstanceMoistAir ? std::string(1, sep) + "P=P1)" : ")");
    }
  }
  std::string text = Cut(std::string(f.ResultTemplate.view()) + "=", 66) + call;
  // The replacement runs on the whole text because '@' can occur both in the result template and
  // in the arguments from IPArgText. The ideal-gas form already used sep between its arguments, so
  // it skips SeparatorPass and a comma inside a quoted name survives.
  text = ReplaceAll(text, '@', i);
  return idealForm ? text : SeparatorPass(text, sep);
}

std::string SolidExample(const std::string& propertyRow, const std::string& symbol, Integer nArgs,
                         std::string substance, const std::string& index, char sep) {
  // Reduces the row to the function name: first the units go, then anything from a parenthesis on.
  // The search starts at position 1, so a parenthesis as the very first character does not empty
  // the name.
  std::string p = CutUnits(propertyRow);
  const auto paren = p.find('(', 1);
  if (paren != std::string::npos) p.resize(paren);
  if (substance.empty()) return "no example available";
  // A row starting with "***" is not treated as a substance and gives no example.
  if (substance.rfind("***", 0) == 0) return {};
  if (HasAny(substance, " -+(")) substance = Quoted(substance);
  std::string text = symbol + "=" + p + "(" + substance;
  const std::string sp(1, sep);
  if (nArgs == 1) text += sp + " T=T" + index;
  else if (nArgs == 2) text += sp + " T=T" + index + sp + " P=P" + index;
  text += ")";
  if (!index.empty()) {
    // The first '=' is the one after the symbol, so the index lands on the result variable and not
    // on an argument. With symbol k, index 1, one argument and a comma separator,
    // "k=Conductivity(Copper, T=T1)" becomes "k1=Conductivity(Copper, T=T1)".
    const auto eq = text.find('=');
    text.insert(eq, index);
  }
  return SeparatorPass(text, sep);
}

}  // namespace funcinfo

// ---- library and external routines ------------------------------------------------


namespace funcinfo {

namespace {

// Puts item under the file item named fileText (compared upper-case), or at
// the top when there is none.
void PlaceUnder(std::vector<OutlineItem>& top, const std::string& fileText, OutlineItem item) {
  const std::string key = AsciiUpperText(fileText);
  // File items have numbers of 0 or below and routines positive ones. The test keeps a routine
  // that was placed at the top from being taken for a file and receiving children.
  for (OutlineItem& f : top)
    if (f.Number <= 0 && AsciiUpperText(f.Text) == key) {
      f.Children.push_back(std::move(item));
      return;
    }
  top.push_back(std::move(item));
}

void SortItems(std::vector<OutlineItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const OutlineItem& a, const OutlineItem& b) {
    return AsciiUpperText(a.Text) < AsciiUpperText(b.Text);
  });
}

}  // namespace

// Makes the file items first and sorts them, then hangs the functions and blocks below. Routines
// keep table order within their file, functions before blocks, and a routine without a matching
// file is appended after the sorted files.
std::vector<OutlineItem> LibraryRoutineOutline() {
  std::vector<OutlineItem> top;
  for (const std::string& entry : LibraryFilesLoaded) {
    if (entry.empty()) continue;
    const auto tilde = entry.find('~');
    if (tilde != std::string::npos && tilde + 1 == entry.size()) continue;  // unloaded by Auto Load
    // An entry is a file name, optionally followed by the character 1 and a help file name. Number
    // -1 marks a file item that has help.
    const auto sep = entry.find('\x01');
    OutlineItem f;
    f.Text = ExtractFileName(entry.substr(0, sep));
    if (sep != std::string::npos && sep + 1 < entry.size()) {
      f.HelpFile = entry.substr(sep + 1);
      f.Number = -1;
    }
    // A library loaded twice is listed once.
    if (std::none_of(top.begin(), top.end(),
                     [&](const OutlineItem& o) { return AsciiUpperText(o.Text) == AsciiUpperText(f.Text); }))
      top.push_back(std::move(f));
  }
  SortItems(top);
  for (Integer n = 1; n <= NFunctions && n <= MaxFunctions; ++n) {
    const FunctionRec* f = FunctionTable[n];
    if (!f || !f->isExternal || f->isPrivate) continue;
    PlaceUnder(top, ExtractFileName(f->LibraryFile), {std::string(f->Name.view()), n, {}, {}});
  }
  // Block b is numbered LibraryBlockBase + b, which LibraryRoutineExample reverses. Starting at b
  // = 1 keeps the first block number above LibraryBlockBase, where the function numbers end.
  for (std::size_t b = 1; b < BlockList.size(); ++b) {
    const BlockRec* block = BlockList[b];
    if (!block || block == MainBlock || !block->isExternal || block->isPrivate || block->NAlphaVar < 1) continue;
    PlaceUnder(top, ExtractFileName(block->inFileName.view()),
               {std::string(block->Name.view()), LibraryBlockBase + static_cast<Integer>(b), {}, {}});
  }
  return top;
}

// ExternalRoutineOutline numbers the functions first and the procedures after them, so a routine
// number up to this count is a function and a larger one a procedure.
Integer ExternalFunctionCountLoaded() {
  Integer n = 0;
  for (const ExternalFunctionRec* f = ExternalFunctionList; f; f = f->Next) ++n;
  return n;
}

std::vector<OutlineItem> ExternalRoutineOutline() {
  std::vector<OutlineItem> top;
  // A file's help is the help file found beside it for its routines.
  auto fileItem = [&](const std::string& path, const std::wstring& help) {
    const std::string name = AsciiUpperText(ExtractFileName(path));
    std::string helpFile;
    for (const wchar_t c : help) helpFile += static_cast<char>(c);  // stored one unit per byte
    // The first routine of a file creates its item. Later routines can only add a help file that
    // was still unknown; they do not replace one already recorded.
    for (OutlineItem& o : top)
      if (o.Text == name) {
        if (o.HelpFile.empty() && !helpFile.empty()) {
          o.HelpFile = helpFile;
          o.Number = -1;
        }
        return;
      }
    OutlineItem f;
    f.Text = name;
    f.HelpFile = helpFile;
    f.Number = helpFile.empty() ? 0 : -1;
    top.push_back(std::move(f));
  };
  struct Routine {
    std::string Key;
    OutlineItem Item;
    std::string File;
  };
  std::vector<Routine> routines;
  Integer n = 0;
  for (const ExternalFunctionRec* f = ExternalFunctionList; f; f = f->Next) {
    // The number is the position in list order, running on from the functions into the procedures.
    // It is assigned before sorting, so it keeps pointing at the list entry and not at the display
    // position.
    ++n;
    fileItem(std::string(f->FilePath.view()), f->HelpFile);
    routines.push_back({std::string(f->Name.view()) + "F", {std::string(f->Name.view()), n, {}, {}},
                        std::string(f->FilePath.view())});
  }
  for (const ExternalProcedureRec* p = ExternalProcedureList; p; p = p->Next) {
    ++n;
    if (!p->FilePath.view().empty()) fileItem(std::string(p->FilePath.view()), p->HelpFile);
    routines.push_back({std::string(p->Name.view()) + "P", {std::string(p->Name.view()), n, {}, {}},
                        std::string(p->FilePath.view())});
  }
  // The added F or P puts a function ahead of a procedure of the same name. Sorting before
  // placement leaves the children of each file in this order, while the files themselves stay in
  // the order first met.
  std::stable_sort(routines.begin(), routines.end(), [](const Routine& a, const Routine& b) {
    return AsciiUpperText(a.Key) < AsciiUpperText(b.Key);
  });
  for (Routine& r : routines) PlaceUnder(top, AsciiUpperText(ExtractFileName(r.File)), std::move(r.Item));
  return top;
}

// Takes a routine number from LibraryRoutineOutline and returns a sample call, with the library
// file in libFile. File items, whose numbers are not positive, give empty texts.
std::string LibraryRoutineExample(Integer d, std::string& libFile, char sep) {
  libFile.clear();
  if (d <= 0) return {};
  if (d <= LibraryBlockBase) {
    const FunctionRec* f = d <= NFunctions ? FunctionTable[d] : nullptr;
    if (!f || f->LibraryFile.empty()) return "not available";
    libFile = f->LibraryFile;
    std::string text(f->HeaderText.view());
    // The first nine characters of the header are dropped, and ColonPos counts from 1 in what
    // remains. The position therefore has to be applied after the cut, and a position outside the
    // text is ignored.
    text = text.size() > 9 ? text.substr(9) : std::string();
    if (f->NOuts > 0) {
      if (f->ColonPos >= 1 && f->ColonPos <= static_cast<Integer>(text.size())) text[f->ColonPos - 1] = ':';
      text = "CALL " + text;
    }
    return SeparatorPass(text, sep);
  }
  const std::size_t b = static_cast<std::size_t>(d - LibraryBlockBase);
  if (b >= BlockList.size() || !BlockList[b]) return {};
  const BlockRec& block = *BlockList[b];
  libFile = std::string(block.inFileName.view());
  std::string header(block.HeaderLine.view());
  // What follows the header's sixth character is joined directly to CALL; no blank is added here.
  return SeparatorPass("CALL" + (header.size() > 6 ? header.substr(6) : std::string()), sep);
}

}  // namespace funcinfo

// ---- solids and liquids -----------------------------------------------------------

namespace funcinfo {

namespace {

// Keeps empty fields, since the caller reads fields by position: "a||b" gives three parts, the
// middle one empty. A text without a bar gives one part.
std::vector<std::string> SplitBars(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto bar = s.find('|', start);
    parts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

void ReplaceFirst(std::string& s, const std::string& from, const std::string& to) {
  const auto p = s.find(from);
  if (p != std::string::npos) s.replace(p, from.size(), to);
}

}  // namespace

// Reads one record per message from number 1101 on. The list ends at "done", at a message without
// a bar, at one with fewer than seven fields, or at 50 records. The fields are name, column,
// symbol, argument count, SI units, English units and help context.
std::vector<SolidPropertyRec> BuildSolidPropertyRecords() {
  std::vector<SolidPropertyRec> records;
  const std::string energy = InKJ() ? "k" : "";
  const std::string p = PropertyUnitsText(pkPressure), t = PropertyUnitsText(pkTemperature);
  for (Integer id = 1101; records.size() < 50; ++id) {
    const std::string text = MessageTextWith(id, {energy, p, t, "\\"});
    if (text == "done" || text.find('|') == std::string::npos) break;
    const auto f = SplitBars(text);
    if (f.size() < 7) break;
    SolidPropertyRec r;
    r.Name = Cut(f[0], 30);
    r.ColumnName = Cut(f[1], 30);
    r.Symbol = Cut(f[2], 30);
    r.NArgs = std::atoi(f[3].c_str());
    r.Units = English() ? f[5] : f[4];
    // The message holds mass-based units; a molar basis changes the first mass unit only, as in
    // kJ/kg-K to kJ/kmol-K. This is done before the cut to 30 because the text can grow.
    if (Molar()) ReplaceFirst(r.Units, English() ? "lbm" : "kg", English() ? "lbmol" : "kmol");
    r.Units = Cut(r.Units, 30);
    r.HelpContext = std::atoi(f[6].c_str());
    records.push_back(std::move(r));
  }
  return records;
}

std::string SolidPropertyRowText(const SolidPropertyRec& r) {
  // With name and units already limited to 30 characters, the limits of 32, 62 and 63 just fit "
  // [", the units and "]". SolidExample separates the name again at " [".
  return Cut(Cut(Cut(r.Name + " [", 32) + r.Units, 62) + "]", 63);
}

// Loads a lookup table without disturbing the global error state. The current error is set aside,
// cleared for the read and put back afterwards, so a failed read leaves no error behind and shows
// up only as missing columns or rows.
TableFile::TableFile(const std::string& nativePath) {
  const Integer heldNo = ErrorNo, heldHelp = ErrorHelpContext;
  const MessageString heldText = ErrorText;
  MessageString heldArgs[MaxErrorArgs + 1];
  std::copy(std::begin(ErrorArgs), std::end(ErrorArgs), heldArgs);
  ClearErrorState();
  h_ = new LookupFileRec;
  ReadLookupFile(h_, nullptr, NameFromNative(nativePath), 0);
  ErrorNo = heldNo;
  ErrorHelpContext = heldHelp;
  ErrorText = heldText;
  std::copy(std::begin(heldArgs), std::end(heldArgs), ErrorArgs);
}

// The object owns the record and its columns. The columns are freed first because they are reached
// through the record, so pointers from First or Column must not outlive the object.
TableFile::~TableFile() {
  if (!h_) return;
  FreeLookupColumns(h_);
  delete h_;
}

const ColumnDataRec* TableFile::First() const { return h_ ? h_->FirstColumnData : nullptr; }
Integer TableFile::Rows() const { return h_ ? h_->NRows : 0; }
std::string TableFile::Description() const { return h_ ? h_->Description.str() : std::string(); }

// Columns count from 1, with First as number 1. A number below 1 or past the last column gives
// null.
const ColumnDataRec* TableFile::Column(Integer number) const {
  const ColumnDataRec* c = First();
  for (Integer i = 1; c && i < number; ++i) c = c->next;
  return number >= 1 ? c : nullptr;
}

// A column title may run over several lines; only the first is the name. Without a line break the
// search gives npos and the whole title is kept.
std::string ColumnNameOf(const ColumnDataRec& c) {
  const std::string title(c.theColumnName.view());
  return title.substr(0, title.find_first_of("\r\n"));
}

// An empty result means the folder was not found, and callers test for that before building paths.
std::string IncompressibleFolder() {
  std::string folder;
  if (!FindFile(SystemLibFolder() + "\\INCOMPRESSIBLE", folder, {}, FileKind::Folder)) return {};
  return folder;
}

// Lists the tables in the given category that hold data for a column; a category of 0 or less
// searches the top folder and every category. An unknown category or a missing folder gives an
// empty list.
std::vector<std::string> SolidsHavingProperty(const std::string& columnName, Integer category) {
  std::vector<std::string> names;
  const std::string top = IncompressibleFolder();
  if (top.empty()) return names;
  std::string column = AsciiUpperText(columnName);
  Integer index = 0;
  // Splits an array-style name: "C[3]" becomes column C with index 3. Index 0 means that the mere
  // presence of the column is enough.
  if (!column.empty() && column.back() == ']') {
    const auto open = column.rfind('[');
    if (open != std::string::npos) {
      index = std::atoi(column.substr(open + 1).c_str());
      column.resize(open);
    }
  }
  // FLUIDTYPE$ is accepted for every table, so the files need not be opened at all.
  const bool anyFile = column == "FLUIDTYPE$";
  // The substance object answers either expansion coefficient from the other
  // (beta = 3 alpha), so a table with one of the two columns offers both.
  const std::string partner = column == "BETA" ? "ALPHA" : column == "ALPHA" ? "BETA" : std::string();
  std::vector<std::string> folders;
  if (category <= 0) {
    folders.push_back(top);
    for (std::size_t c = 1; c < IncompressibleCategories.size(); ++c)
      folders.push_back(JoinFileName(top, IncompressibleCategories[c]));
  } else if (static_cast<std::size_t>(category) < IncompressibleCategories.size()) {
    folders.push_back(JoinFileName(top, IncompressibleCategories[static_cast<std::size_t>(category)]));
  }
  for (const std::string& folder : folders) {
    for (const std::string& file : ListFolder(folder, "*.LKT")) {
      std::string name = file;
      const auto dot = AsciiUpperText(name).rfind(".LKT");
      if (dot != std::string::npos) name.resize(dot);
      bool qualifies = anyFile;
      if (!qualifies) {
        const TableFile h(JoinFileName(folder, file));
        for (const ColumnDataRec* c = h.First(); c && !qualifies; c = c->next) {
          const std::string name = AsciiUpperText(ColumnNameOf(*c));
          if (name != column && (partner.empty() || name != partner)) continue;
          if (index <= 0) {
            qualifies = true;
          } else if (static_cast<std::size_t>(index) <= c->theData.size()) {
            // The index counts from 1 and the data from 0. Both NotSetValue and -999 count as no
            // value, so a column that exists but is blank in that row does not qualify the
            // substance.
            const Extended v = c->theData[static_cast<std::size_t>(index - 1)];
            qualifies = v != NotSetValue && v != -999;
          }
        }
      }
      if (qualifies && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return AsciiUpperText(a) < AsciiUpperText(b); });
  return names;
}

}  // namespace funcinfo

namespace funcinfo {

// Looks up a table column, ignoring letter case, and gives its descriptive name and function. Both
// outputs are cleared first, so an unknown column leaves them empty instead of keeping the
// caller's old values.
void PropertyColumnInfo(const std::string& columnName, std::string& property, std::string& function) {
  // The degree texts are split after \xB0 because C and F are hexadecimal digits; written in one
  // literal they would be read as part of the escape.
  static const struct {
    const char *Column, *Property, *Function;
  } table[] = {
      {"K", "Thermal Conductivity", "Conductivity"},
      {"RHO", "Density", "Density"},
      {"C", "Specific Heat", "SpecificHeat or Cp or Cv"},
      {"U", "Specific Internal Energy", "IntEnergy"},
      {"H", "Specific Enthalpy", "Enthalpy"},
      {"MU", "Viscosity", "Viscosity"},
      {"BETA", "Vol. Thermal Expansion Coef.", "VolExpCoef"},
      {"E", "Young's Modulus", "YoungsModulus"},
      {"NU", "Poisson's Ratio", "PoissonsRatio"},
      {"ALPHA", "Linear Thermal Expansion Coef.", "LinearExpCoef"},
      {"PV", "Vapor Pressure", "P_sat"},
      {"DELTAL\\L_293", "Length/Length at 20\xB0" "C (68\xB0" "F)", "Total Thermal Expansion"},
      {"EPSILON", "Emissivity", "Emissivity"},
      {"SU", "Ultimate Stress", "UltimateStress"},
      {"SY", "Yield Stress", "YieldStress"},
      {"SIGMA", "Surface Tension", "SurfaceTension"},
      {"RHO_E", "Electrical Resistivity", "ElectricalResistivity"},
      {"S", "Specific Entropy", "Entropy"},
      {"DELTAH_VAP", "Enthalpy change of vaporizatio", "Enthalpy_vaporization"},
  };
  const std::string key = AsciiUpperText(columnName);
  property.clear();
  function.clear();
  for (const auto& row : table)
    if (key == row.Column) {
      property = row.Property;
      function = row.Function;
      return;
    }
}

std::string TemperatureUnitLetter() {
  const bool absolute = ActiveUnitInfo.TUnits == TUnitType::KR;
  if (ActiveUnitInfo.Units == UnitType::Eng) return absolute ? "R" : "F";
  return absolute ? "K" : "C";
}

// Table temperatures are in kelvin and are shown in the user's unit. 300 K gives 26.85 in C, 540
// in R and 80.33 in F; with K the value is unchanged.
std::string TemperatureText(Extended kelvin) {
  const std::string unit = TemperatureUnitLetter();
  Extended t = kelvin;
  if (unit == "C") t = kelvin - 273.15;
  if (unit == "R") t = kelvin * 1.8;
  if (unit == "F") t = (kelvin - 273.15) * 1.8 + 32;
  return FormatNumber(DecForm{}, t);
}

namespace {

// Returns false only when the folder has no table for the substance. A table that is found but
// yields no columns still returns true, so the caller stops searching. The first column is taken
// as the temperature for all the others.
bool ReadSolidTable(const std::string& folder, const std::string& substance, SolidInfo& info) {
  std::string native;
  if (!FindFile(JoinFileName(folder, substance + ".lkt"), native, {}, FileKind::File)) return false;
  info.Found = true;
  const TableFile table(native);
  const ColumnDataRec* temperature = table.First();
  if (!temperature) return true;
  // The reference column is the last text column named for references; the
  // columns before it, an earlier reference column too, are property rows.
  const ColumnDataRec* referenceColumn = nullptr;
  for (const ColumnDataRec* c = temperature->next; c; c = c->next)
    if (c->isStrVar && AsciiUpperText(ColumnNameOf(*c)).find("REFERENCE") != std::string::npos) referenceColumn = c;
  std::vector<const ColumnDataRec*> columns;
  // Stops at the reference column, so columns after it make no rows. Without a reference column
  // the loop runs to the end of the list.
  for (const ColumnDataRec* c = temperature->next; c && c != referenceColumn; c = c->next) columns.push_back(c);
  if (referenceColumn) {
    info.HasReferenceData = true;
    // Each table row adds an entry, empty when there is no text, because the position carries the
    // meaning: entry 0 is the general reference and entry i belongs to property row i. Skipping
    // blanks would shift the rest. The stored values are string pool numbers.
    for (const Extended v : referenceColumn->theData)
      info.References.push_back(v == NotSetValue || v < 1 ? std::string() : PooledString(static_cast<Integer>(v)));
  }
  for (const ColumnDataRec* c : columns) {
    SolidInfoRow row;
    row.ColumnName = ColumnNameOf(*c);
    PropertyColumnInfo(row.ColumnName, row.Property, row.Function);
    // Finds the first and last table rows where the column has a value; first equal to the data
    // size means none was found. With temperatures 200, 300 and 400 and values only in the last
    // two rows, the range shown is 300 to 400.
    std::size_t first = c->theData.size(), last = 0;
    for (std::size_t r = 0; r < c->theData.size() && r < temperature->theData.size(); ++r) {
      if (c->theData[r] == NotSetValue) continue;
      if (first == c->theData.size()) first = r;
      last = r;
    }
    if (first == c->theData.size()) {
      row.Lower = "No";
      row.Upper = "Data";
    } else {
      const Extended lo = temperature->theData[first], hi = temperature->theData[last];
      // Data lying wholly between 290 and 310 K is labelled as room temperature instead of a
      // narrow range.
      if (lo >= 290 && hi <= 310) {
        row.Lower = "Room";
        row.Upper = "Temperature";
      } else {
        row.Lower = TemperatureText(lo);
        row.Upper = TemperatureText(hi);
      }
    }
    info.Rows.push_back(std::move(row));
  }
  return true;
}

// A reference text: the source up to its first colon, then the note after "::".
void AddSplitReference(std::vector<SheetLine>& sheet, const std::string& text, Boolean bold) {
  const auto split = text.find("::");
  if (split == std::string::npos) {
    sheet.push_back({text, bold});
    return;
  }
  // Keeps one of the two colons with the source and drops the other: "Source:: note" gives
  // "Source:" and "note". Only the source line takes the bold setting.
  sheet.push_back({text.substr(0, split + 1), bold});
  sheet.push_back({TrimLeftText(text.substr(split + 2)), false});
}

}  // namespace

// Tries the top folder first, then its subfolders, and stops at the first table found. If there is
// none, the result is returned with nothing filled in.
SolidInfo LoadSolidLiquidInfo(const std::string& substance) {
  SolidInfo info;
  const std::string top = IncompressibleFolder();
  if (top.empty() || substance.empty()) return info;
  if (ReadSolidTable(top, substance, info)) return info;
  std::error_code ec;
  std::vector<std::string> subfolders;
  for (const auto& entry : std::filesystem::directory_iterator(top, ec))
    if (entry.is_directory(ec)) subfolders.push_back(entry.path().string());
  // Directory order is unspecified, so sorting makes the choice repeatable when several subfolders
  // hold a table of the same name.
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& folder : subfolders)
    if (ReadSolidTable(folder, substance, info)) break;
  return info;
}

// Lays out the references as lines: the general one in bold, then one headed section per property
// row, then any further entries as plain lines. The empty lines pushed between them are spacers.
std::vector<SheetLine> SolidReferenceSheet(const SolidInfo& info) {
  std::vector<SheetLine> sheet;
  // There may be fewer references than property rows; a position past the end reads as empty and
  // is skipped like a blank one.
  const auto reference = [&](std::size_t i) { return i < info.References.size() ? info.References[i] : std::string(); };
  if (!reference(0).empty()) {
    AddSplitReference(sheet, reference(0), true);
    sheet.push_back({});
  }
  for (std::size_t i = 1; i <= info.Rows.size(); ++i) {
    if (reference(i).empty()) continue;
    const SolidInfoRow& row = info.Rows[i - 1];
    // An earlier reference column can be among the property rows and has no property name to show,
    // so it gets a general heading.
    sheet.push_back({AsciiUpperText(row.ColumnName).rfind("REFERENCE", 0) == 0
                         ? std::string("Additional data:")
                         : "Reference for " + row.Property + " data:",
                     true});
    AddSplitReference(sheet, reference(i), false);
    sheet.push_back({});
  }
  // Entry 0 and one entry per row are used up by now, so the remaining texts start at the row
  // count plus 1. With 3 rows that is entry 4.
  for (std::size_t i = info.Rows.size() + 1; i < info.References.size(); ++i)
    if (!info.References[i].empty()) sheet.push_back({info.References[i], false});
  return sheet;
}

}  // namespace funcinfo
