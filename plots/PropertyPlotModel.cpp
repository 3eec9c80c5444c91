/*
 * Keeps the rows, captions and visible controls of the property plot dialog consistent with the
 * chosen substance, diagram type and units. Activate fills the substance list and restores the
 * last choices. Changes of substance, type, h choice or reference state go through Refresh, which
 * asks the property object for default line values and writes them over typed ones. ReadFields
 * turns the rows into numbers, MacroLine writes them as a command line, and Remember copies the
 * choices into the shared PropPlotMemory for the next Activate. Value slots count from 1, the row
 * arrays from 0.
 */
#include "plots/PropertyPlotModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/MessageTable.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Numeric.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"

PropertyPlotMemory PropPlotMemory;

// With -1, Activate leaves the defaults from Refresh in the rows instead of restoring the
// remembered ones; the remembered diagram type still applies.
void ForgetPropertyPlotFluid() { PropPlotMemory.LastFluid = -1; }

namespace {

bool SIUnits() { return ActiveUnitInfo.Units == UnitType::SI; }
bool MassBasis() { return ActiveUnitInfo.Specific == SpecificType::Mass; }

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return std::string(s.substr(i));
}

// A field's text as one word of the macro line: the number reader skips
// blanks inside a number, the macro line's words are split at them.
std::string MacroWord(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t') t += c;
  return t;
}

std::string AutoText(Extended v) { return FormatNumber(DecForm{3, 4}, v); }

std::string FixedOne(Extended v) { return FormatValue(DecForm{1, 1}, v); }

// A number a line can be drawn for: "INF" and the markers are refused.
bool Usable(bool ok, Extended value) { return ok && std::isfinite(value) && std::fabs(value) < 1E300L; }

// The refused text becomes part of the message, so an empty one is replaced by words that still
// read as a sentence.
PropertyPlotRejection Refuse(Integer field, std::string_view text) {
  return {field, MessageTextWith(NotANumberError, {text.empty() ? std::string_view("An empty field") : text})};
}

}  // namespace

// The text starts with a blank so it can follow a name directly; an unknown code gives an empty
// string. Codes 6 and -6 are the same unit, with and without the plot text's superscript and
// subscript marks.
std::string SUnits(Integer code) {
  const bool si = SIUnits(), mass = MassBasis();
  const std::string energy = ActiveUnitInfo.EUnits == EnergyType::Joule ? "J" : "kJ";
  switch (code) {
    case 1:
      // The literal is split because C and F are hex digits: written in one piece, the escape \xB0
      // would take them in.
      if (si) return ActiveUnitInfo.TUnits == TUnitType::KR ? " [K]" : " [\xB0" "C]";
      return ActiveUnitInfo.TUnits == TUnitType::KR ? " [R]" : " [\xB0" "F]";
    case 2:
      if (!si) return ActiveUnitInfo.PUnits == PUnitType::kP ? " [psia]" : " [atm]";
      switch (ActiveUnitInfo.PUnits) {
        case PUnitType::kP: return " [kPa]";
        case PUnitType::baratm: return " [bar]";
        case PUnitType::Pa: return " [Pa]";
        case PUnitType::MPa: return " [MPa]";
      }
      return " [kPa]";
    case 3:
    case -3:
      if (si) return " [" + energy + (mass ? "/kg]" : "/kmol]");
      return mass ? " [Btu/lbm]" : " [Btu/lbmol]";
    case 5:
      if (si) return " [" + energy + (mass ? "/kg-K]" : "/kmol-K]");
      return mass ? " [Btu/lbm-R]" : " [Btu/lbmol-R]";
    case 6:
      if (si) return mass ? " [m\\u3\\/kg]" : " [m\\u3\\/kmol]";
      return mass ? " [ft\\u3\\/lb\\dm\\]" : " [ft\\u3\\/lbmol]";
    case -6:
      if (si) return mass ? " [m3/kg]" : " [m3/kmol]";
      return mass ? " [ft3/lbm]" : " [ft3/lbmol]";
    default:
      return {};
  }
}

// Cuts x to a round number whose step is set by n, keeping the sign. With n = 2, 0.1429 has step
// 0.01 and gives 0.14, while 347 has step 1 and then goes to 350, because results above 20 become
// multiples of 5. Zero and non-finite values come back unchanged.
Extended NiceValue(Integer n, Extended x) {
  if (x == 0 || !std::isfinite(x)) return x;
  const Extended s = x < 0 ? -1 : 1;
  const Extended b = std::fabs(x);
  // trunc goes toward zero, so values just below 1 share the exponent 0 with those from 1 to 10.
  const Extended d = std::pow(10.0L, std::trunc(Log10Ext(b)) - n);
  // The small addend keeps a quotient such as 13.9999999 from dropping to 13 through rounding
  // error.
  Extended h = std::trunc(b / d + 1E-6L) * d;
  if (h > 20) h = std::trunc((h + 4.9L) / 5) * 5;
  // If the cut leaves nothing, the unrounded magnitude is used, so a non-zero value never turns
  // into zero.
  if (h <= 0) h = b;
  return s * h;
}

std::string_view PropertyPlotKeyword(PropertyPlotType type) {
  switch (type) {
    case PropertyPlotType::TS: return "TS";
    case PropertyPlotType::TV: return "TV";
    case PropertyPlotType::PV: return "PV";
    case PropertyPlotType::PH: return "PH";
    case PropertyPlotType::Psy: return "PSY";
    case PropertyPlotType::HS: return "HS";
    case PropertyPlotType::TH: return "TH";
  }
  return "TS";
}

PropertyPlotModel::PropertyPlotModel(PropertyObject* lent) : lent_(lent) {}

// Null when nothing valid is selected. The pointer leads into Substances and must not be kept
// across FillSubstanceList, which rebuilds that list.
const PropertyPlotListItem* PropertyPlotModel::Selected() const {
  if (SubstanceIndex < 0 || SubstanceIndex >= static_cast<Integer>(Substances.size())) return nullptr;
  return &Substances[static_cast<std::size_t>(SubstanceIndex)];
}

// The table is read from entry 1. After sorting, a list position no longer matches the table
// number, so SubstanceNo carries the latter along.
void PropertyPlotModel::FillSubstanceList() {
  Substances.clear();
  for (Integer n = 1; n <= NSubstances && n < static_cast<Integer>(SubstanceTable.size()); ++n) {
    const SubstanceRec& s = SubstanceTable[static_cast<std::size_t>(n)];
    if (s.Kind == SubstanceBrine || s.Name.empty()) continue;
    Substances.push_back({s.Name.str(), n, s.Kind});
  }
  // Sorting on the upper-case names ignores letter case; equal names keep their table order.
  std::stable_sort(Substances.begin(), Substances.end(), [](const auto& a, const auto& b) {
    return SubstanceTable[static_cast<std::size_t>(a.SubstanceNo)].UCName.str() <
           SubstanceTable[static_cast<std::size_t>(b.SubstanceNo)].UCName.str();
  });
}

// A fluid asked for by name wins over the remembered list position, and the first entry serves
// when neither applies.
void PropertyPlotModel::Activate() {
  FillSubstanceList();
  Integer index = 0;
  const PropertyPlotMemory& m = PropPlotMemory;
  bool found = false;
  if (m.FluidByName) {
    std::string want = m.FluidName;
    // The cast matters: toupper is undefined for a negative char, which letters beyond ASCII can
    // be.
    for (char& c : want) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < Substances.size(); ++i) {
      std::string have = Substances[i].Name;
      for (char& c : have) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (have == want) {
        index = static_cast<Integer>(i);
        found = true;
        break;
      }
    }
  }
  if (!found && m.LastFluid >= 0 && m.LastFluid < static_cast<Integer>(Substances.size())) index = m.LastFluid;
  if (Substances.empty()) return;
  SubstanceIndex = index;
  // The chart has no button of its own: moist air chooses it.
  if (m.LastType != PropertyPlotType::Psy) PlotType = m.LastType;
  if (PlotType == PropertyPlotType::TV) VCaption = "s";
  // Must precede Refresh, which picks the v, s or h defaults of group 2 by this choice.
  if (m.LastFluid >= 0) HChoice = m.Checks[20];
  Refresh();
  if (m.LastFluid < 0) return;
  // Refresh has just filled the rows with defaults, so the remembered rows can be put back only
  // now. An unticked row comes back empty, without its old text.
  for (int i = 0; i < 6; ++i) {
    Group1[i].Checked = m.Checks[i];
    Group1[i].Text = m.Checks[i] ? m.Texts1[i] : std::string();
    Group2[i].Checked = m.Checks[10 + i];
    Group2[i].Text = m.Checks[10 + i] ? m.Texts2[i] : std::string();
  }
  FixReference();
}

void PropertyPlotModel::SelectSubstance(Integer index) {
  if (index < 0 || index >= static_cast<Integer>(Substances.size())) return;
  SubstanceIndex = index;
  Refresh();
}

// A lent object is handed out with owned false; one from the factory is owned when it exists. Pair
// each call with Release, passing the same flag, so that Done is never called on a lent object.
PropertyObject* PropertyPlotModel::Acquire(Integer substanceNo, Boolean& owned) {
  owned = false;
  if (lent_) return lent_;
  PropertyObject* o = nullptr;
  CreatePropertyObject(substanceNo, o);
  owned = o != nullptr;
  return o;
}

void PropertyPlotModel::Release(PropertyObject* o, Boolean owned) {
  if (o && owned) o->Done();
}

// Reference keeps its former value while the control is hidden.
void PropertyPlotModel::FixReference() {
  const PropertyPlotListItem* item = Selected();
  ReferenceVisible = item && item->Kind == SubstanceHelmholtz;
  if (ReferenceVisible) Reference = SubstanceTable[static_cast<std::size_t>(item->SubstanceNo)].ReferenceState;
}

// Works in a fixed order: the substance kind limits the diagram type, the type selects the request
// codes and captions, and the returned values are rounded into the rows. Nothing happens without a
// selection.
void PropertyPlotModel::Refresh() {
  LastSubstanceIndex = SubstanceIndex;
  const PropertyPlotListItem* item = Selected();
  if (!item) return;
  const Integer kind = item->Kind;
  switch (kind) {
    case SubstanceIdealGas:
      SubTypeID = 1;
      if (PlotType == PropertyPlotType::Psy || PlotType == PropertyPlotType::TH) PlotType = PropertyPlotType::TS;
      THEnabled = false;
      QualityVisible = false;
      VHVisible = false;
      Group2Visible = true;
      break;
    case SubstanceRealFluid:
    case SubstanceHelmholtz:
    case -3:
      SubTypeID = 2;
      THEnabled = kind < 0;
      if (!THEnabled && PlotType == PropertyPlotType::TH) PlotType = PropertyPlotType::TS;
      if (PlotType == PropertyPlotType::Psy) PlotType = PropertyPlotType::TS;
      QualityVisible = true;
      QualityChecked = PropPlotMemory.QualityLines;
      QualityCaption = "Show lines of constant quality";
      Group2Visible = true;
      // Tested after the type has been corrected above, since a rejected type may just have become
      // TS.
      VHVisible = kind == SubstanceHelmholtz && (PlotType == PropertyPlotType::TS || PlotType == PropertyPlotType::TV);
      break;
    case SubstanceMoistAir:
      PlotType = PropertyPlotType::Psy;
      SubTypeID = 3;
      VHVisible = false;
      QualityVisible = true;
      QualityChecked = true;
      QualityCaption = "Show lines of constant rel. humidity";
      Group2Visible = false;
      break;
    default:
      break;
  }
  // An error left from earlier work would otherwise make the ErrorNo test below report this
  // substance as failed.
  ClearErrorState();
  FixReference();
  Boolean owned = false;
  PropertyObject* o = Acquire(item->SubstanceNo, owned);
  // An object that exists but raised an error also counts as failed. The rows then keep their old
  // contents, though type and visibility have already changed.
  SubstanceFailed = o == nullptr || ErrorNo != 0;
  if (SubstanceFailed) {
    Release(o, owned);
    return;
  }
  // The request code is ten times F, so it depends on the order of the PropertyPlotType
  // enumerators; 10 * F + 5 is not used for group 2, whose codes are written out below.
  const Integer F = static_cast<Integer>(PlotType) + 1;
  Integer N = 0;
  PlotValues x, y;
  InfoArray info;
  // The request starts from evenly spaced fractions, 1/7 to 6/7, and the array is read back
  // afterwards as the line values.
  for (int i = 1; i <= 6; ++i) info[i] = i / 7.0L;
  Integer ntp = 0;
  o->Plots(10 * F, ntp, info, N, x, y);
  Info = info;
  // There are six rows, so a count outside 0 to 6 would index past them.
  NTP = std::clamp<Integer>(ntp, 0, 6);

  InfoArray infoS;
  Integer ns = 0;
  // Fetches the group 2 values for one request code; unlike group 1, the count goes in as 6.
  auto groupTwoDefaults = [&](Integer code) {
    for (int i = 1; i <= 6; ++i) infoS[i] = i / 7.0L;
    ns = 6;
    o->Plots(code, ns, infoS, N, x, y);
    ns = std::clamp<Integer>(ns, 0, 6);
  };
  switch (PlotType) {
    case PropertyPlotType::TS:
      TypeButtonsVisible = true;
      ChartControlsVisible = false;
      Caption1 = "P =";
      UnitsCode1 = 2;
      if (!HChoice || !VHVisible) {
        VCaption = "v";
        groupTwoDefaults(15);
        Caption2 = "v =";
        UnitsCode2 = 6;
      } else {
        groupTwoDefaults(88);
        Caption2 = "h =";
        UnitsCode2 = 3;
      }
      break;
    case PropertyPlotType::TV:
    case PropertyPlotType::HS:
    case PropertyPlotType::TH:
      if (PlotType == PropertyPlotType::TV && VHVisible) VCaption = "s";
      TypeButtonsVisible = true;
      ChartControlsVisible = false;
      Caption1 = "P =";
      UnitsCode1 = 2;
      if (PlotType == PropertyPlotType::HS) {
        // A count of zero makes the loop below clear and untick the hidden rows.
        ns = 0;
        Group2Visible = false;
      } else {
        Group2Visible = true;
        if (PlotType == PropertyPlotType::TV && VHVisible && HChoice) {
          groupTwoDefaults(88);
          Caption2 = "h =";
          UnitsCode2 = 3;
        } else {
          groupTwoDefaults(25);
          Caption2 = "s =";
          UnitsCode2 = 5;
        }
      }
      break;
    case PropertyPlotType::PV:
    case PropertyPlotType::PH:
      VHVisible = false;
      TypeButtonsVisible = true;
      ChartControlsVisible = false;
      Caption1 = "T =";
      UnitsCode1 = 1;
      groupTwoDefaults(PlotType == PropertyPlotType::PV ? 35 : 45);
      Caption2 = "s=";
      UnitsCode2 = 5;
      break;
    case PropertyPlotType::Psy: {
      VHVisible = false;
      TypeButtonsVisible = false;
      ChartControlsVisible = true;
      PressureUnits = SUnits(2);
      TempUnits = SUnits(1).substr(1);
      // Slots 8, 9 and 10 hold the low temperature, high temperature and pressure of the chart;
      // ReadFields writes them back to the same places.
      TLowText = FixedOne(Info[8]);
      THighText = FixedOne(Info[9]);
      PressureText = FixedOne(Info[10]);
      Caption1 = "wb=";
      UnitsCode1 = 1;
      Caption2 = "v=";
      UnitsCode2 = -6;
      Group2Visible = true;
      ns = 6;
      // The chart's volumes are computed here: 0.8, 0.825 up to 0.925 in SI, or 13 to 15.5
      // otherwise. On a molar basis they are multiplied by 29, so 0.8 becomes 23.2.
      const Extended first = SIUnits() ? 0.8L : 13.0L, step = SIUnits() ? 0.025L : 0.5L;
      for (int i = 1; i <= 6; ++i) infoS[i] = (first + step * (i - 1)) * (MassBasis() ? 1 : 29);
      break;
    }
  }
  NS = ns;
  InfoS = infoS;
  Units2 = SUnits(UnitsCode2);
  for (int i = 1; i <= 6; ++i) {
    PropertyPlotRow& row = Group2[i - 1];
    if (i <= NS) {
      // Chart values are already even steps, and rounding would spoil them: 0.825 would become
      // 0.82.
      if (PlotType != PropertyPlotType::Psy) InfoS[i] = NiceValue(2, InfoS[i]);
      row.Text = AutoText(InfoS[i]);
      row.Checked = true;
    } else {
      row.Text.clear();
      row.Checked = false;
    }
  }
  Release(o, owned);
  Units1 = SUnits(UnitsCode1);
  const bool absolute = ActiveUnitInfo.TUnits == TUnitType::KR;
  for (int i = 1; i <= 6; ++i) {
    PropertyPlotRow& row = Group1[i - 1];
    if (i <= NTP) {
      // A larger n keeps finer steps. With 347, n = 1 gives 340 and n = 2 gives 350.
      const Integer n = absolute ? 2 : Info[i] >= 100 ? 1 : Info[i] >= -100 ? 2 : 3;
      Info[i] = NiceValue(n, Info[i]);
      row.Text = AutoText(Info[i]);
      row.Checked = true;
    } else {
      row.Text.clear();
      row.Checked = false;
    }
  }
}

// Refresh may replace a type the substance does not offer.
void PropertyPlotModel::SetPlotType(PropertyPlotType type) {
  PlotType = type;
  if (type == PropertyPlotType::PH) Group2Visible = true;
  Refresh();
  // Set here as well because Refresh leaves this caption alone in some cases, such as TS with h
  // chosen.
  if (type == PropertyPlotType::TS) VCaption = "v";
  if (type == PropertyPlotType::TV) VCaption = "s";
}

void PropertyPlotModel::SetHChoice(Boolean h) {
  HChoice = h;
  Refresh();
}

// Stored at once because Refresh reloads the tick from the memory for real fluids.
void PropertyPlotModel::SetQualityLines(Boolean on) {
  QualityChecked = on;
  PropPlotMemory.QualityLines = on;
}

// States outside 0 to 3 are ignored. Refresh comes last so the new defaults are computed with the
// new state.
void PropertyPlotModel::SetReference(Integer state) {
  const PropertyPlotListItem* item = Selected();
  if (!item || state < 0 || state > 3) return;
  // A new reference state changes every value the model computed.
  ClearCompiledModel(1);
  SetFluidReferenceState(item->SubstanceNo, state);
  ForgetEOSLastState();
  Refresh();
}

namespace {

// Fields 1 to 6 are group 1 and 11 to 16 group 2; other numbers give null, which the callers skip.
PropertyPlotRow* RowOf(std::array<PropertyPlotRow, 6>& g1, std::array<PropertyPlotRow, 6>& g2, Integer field) {
  if (field >= 1 && field <= 6) return &g1[static_cast<std::size_t>(field - 1)];
  if (field >= 11 && field <= 16) return &g2[static_cast<std::size_t>(field - 11)];
  return nullptr;
}

}  // namespace

void PropertyPlotModel::FieldEntered(Integer field) {
  if (PropertyPlotRow* row = RowOf(Group1, Group2, field)) row->Checked = true;
}

// Undoes the tick FieldEntered set if the field was left blank.
void PropertyPlotModel::FieldLeft(Integer field) {
  if (PropertyPlotRow* row = RowOf(Group1, Group2, field))
    if (TrimLeft(row->Text).empty()) row->Checked = false;
}

// The first row with text decides for the whole group: if it is ticked, every row is unticked,
// otherwise the rows with text are ticked. Blank rows end up unticked, and a group without text
// stays as it is.
void PropertyPlotModel::GroupCaptionClicked(Integer group) {
  if (group != 1 && group != 2) return;
  auto& rows = group == 1 ? Group1 : Group2;
  std::string& title = group == 1 ? Title1 : Title2;
  const PropertyPlotRow* first = nullptr;
  for (const auto& r : rows)
    if (!TrimLeft(r.Text).empty()) {
      first = &r;
      break;
    }
  if (!first) return;
  const bool s = first->Checked;
  for (auto& r : rows) r.Checked = TrimLeft(r.Text).empty() ? false : !s;
  if (title.size() > 1) title[1] = s ? ' ' : 'X';
}

// Works on a local copy, so out is untouched when a field is refused. A ticked blank row is
// refused in group 1 but skipped in group 2.
PropertyPlotRejection PropertyPlotModel::ReadFields(PropertyPlotValues& out) const {
  PropertyPlotValues v;
  // Starting from Info keeps the slots that no row overwrites.
  v.Info = Info;
  for (int i = 1; i <= 6; ++i) {
    const PropertyPlotRow& row = Group1[static_cast<std::size_t>(i - 1)];
    if (!row.Checked) continue;
    bool ok = false;
    const Extended value = TextToValue(TrimLeft(row.Text), ok);
    if (!Usable(ok, value)) return Refuse(i, row.Text);
    v.Info[i] = value;
    v.Ticked1[static_cast<std::size_t>(i - 1)] = true;
  }
  const bool chart = PlotType == PropertyPlotType::Psy;
  if (Group2Visible) {
    const Integer d = chart && SIUnits() ? 3 : 2;
    for (int i = 1; i <= 6; ++i) {
      const PropertyPlotRow& row = Group2[static_cast<std::size_t>(i - 1)];
      const std::string text = TrimLeft(row.Text);
      if (!row.Checked || text.empty()) continue;
      bool ok = false;
      Extended value = TextToValue(text, ok);
      if (!Usable(ok, value)) return Refuse(10 + i, row.Text);
      // Three places in SI keep 0.825 intact. Molar values are left alone, since 23.2 would be
      // rounded to 25.
      if (chart && MassBasis()) value = NiceValue(d, value);
      ++v.NS;
      // SIndex is packed while InfoS stays at the row's own slot: with rows 2 and 5 read, NS is 2,
      // SIndex holds 2 and 5, and the values are in InfoS[2] and InfoS[5].
      v.SIndex[static_cast<std::size_t>(v.NS)] = i;
      v.InfoS[i] = value;
    }
  }
  if (chart) {
    const std::pair<Integer, const std::string*> fields[3] = {
        {PropPlotPressureField, &PressureText}, {PropPlotTLowField, &TLowText}, {PropPlotTHighField, &THighText}};
    const int slot[3] = {10, 8, 9};
    for (int k = 0; k < 3; ++k) {
      bool ok = false;
      const Extended value = TextToValue(TrimLeft(*fields[k].second), ok);
      if (!Usable(ok, value)) return Refuse(fields[k].first, *fields[k].second);
      v.Info[slot[k]] = value;
    }
    // Equal temperatures are refused too, as they would leave no range.
    if (v.Info[9] <= v.Info[8])
      return {PropPlotTHighField, "The highest temperature must be above the lowest temperature."};
  }
  out = v;
  return {};
}

// Two ticked pressures for Water with quality lines give "PropPlot Water TS 2 100 500 0 DoQLines".
// The texts come from the rows, so these must not change between ReadFields and this call.
std::string PropertyPlotModel::MacroLine(const PropertyPlotValues& v) const {
  const PropertyPlotListItem* item = Selected();
  // The keyword and its blank take 9 of the 39 characters, leaving 30 for the name.
  std::string line = ("PropPlot " + (item ? item->Name : std::string())).substr(0, 39) + " ";
  line += std::string(PropertyPlotKeyword(PlotType)) + " ";
  Integer n1 = 0;
  std::string texts1;
  for (int i = 0; i < 6; ++i)
    if (v.Ticked1[static_cast<std::size_t>(i)]) {
      ++n1;
      texts1 += MacroWord(Group1[static_cast<std::size_t>(i)].Text) + " ";
    }
  line += std::to_string(n1) + " " + texts1;
  // Only the lines still ticked after the build: the count matches the texts.
  Integer n2 = 0;
  std::string texts2;
  for (Integer k = 1; k <= v.NS; ++k) {
    const PropertyPlotRow& row = Group2[static_cast<std::size_t>(v.SIndex[static_cast<std::size_t>(k)] - 1)];
    if (!row.Checked) continue;
    ++n2;
    texts2 += MacroWord(row.Text) + " ";
  }
  line += std::to_string(n2) + " " + texts2;
  if (PlotType == PropertyPlotType::Psy) {
    line += " P=" + MacroWord(PressureText);
    if (Mollier) line += " Mollier";
  } else if (PropPlotMemory.QualityLines && QualityVisible) {
    line += "DoQLines";
  }
  return line;
}

// Checks holds group 1 at 0 to 5, group 2 at 10 to 15 and the h choice at 20, the layout Activate
// reads.
void PropertyPlotModel::Remember() {
  PropertyPlotMemory& m = PropPlotMemory;
  // While the control is hidden, the earlier h choice is kept.
  if (VHVisible) m.Checks[20] = HChoice;
  for (int i = 0; i < 6; ++i) {
    m.Texts1[i] = Group1[i].Text.substr(0, 30);
    m.Checks[i] = Group1[i].Checked;
    m.Texts2[i] = Group2[i].Text.substr(0, 30);
    m.Checks[10 + i] = Group2[i].Checked;
  }
  // This is a position in the sorted list, not a substance number.
  m.LastFluid = SubstanceIndex;
  m.LastType = PlotType;
}
