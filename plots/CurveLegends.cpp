/*
 * Builds the one-line description of a curve from the number in TableNo, which says how the curve
 * was made. CurveLegendText first strips any fit offset from it, then picks a wording for table
 * curves, contours, two special codes or property-plot lines. The property-plot branch splits the
 * code into its decimal digits and formats ConstValue with a unit label. UnitLabelText serves two
 * purposes there, since it returns the label and also sets the number format, so it has to run
 * before a value is formatted with that form.
 */
#include "plots/CurveLegends.h"

#include <string_view>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/VariableLookup.h"

namespace {

std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

std::string EnergyUnit(const UnitInfoRec& u) { return u.EUnits == EnergyType::Joule ? "J" : "kJ"; }

// The value in the fixed format a unit label has just set, with the label.
std::string ValueWithLabel(Extended v, Integer code, const UnitInfoRec& units, Boolean cutTogether) {
  // The label is fetched first because UnitLabelText fills in form, which FormatValue then reads.
  // With cutTogether the 30-character limit covers value and label, so a long value can shorten
  // the label; without it the label is added after the cut and stays whole.
  DecForm form;
  const std::string label = Cut(UnitLabelText(code, units, form), 30);
  if (cutTogether) return Cut(FormatValue(form, v) + label, 30);
  return Cut(FormatValue(form, v), 30) + label;
}

std::string FixedTwoDigits(Extended v) { return Cut(FormatValue(DecForm{1, 2}, v), 30); }

// The text a property-plot line adds after the curve number; nothing for
// codes that are not property-plot lines.
bool PropertyLineText(Integer t, Extended v, const UnitInfoRec& units, std::string& out) {
  // These two codes are tested before the range check below, which would reject them as being
  // under -80. The value uses its own format; labelForm only receives the digits UnitLabelText
  // sets and is not used.
  if (t == -89 || t == -90) {
    DecForm form{3, 3};
    DecForm labelForm;
    out = "h=" + Cut(FormatNumber(form, v), 30) + Cut(UnitLabelText(3, units, labelForm), 30);
    return true;
  }
  if (t >= -10 || t <= -80) return false;
  // The tens digit gives the diagram and the units digit the kind of line: -34 is diagram 3, kind
  // 4, and reads "x=" with two digits. Codes with a meaning of their own are caught by the switch
  // on t before this general scheme applies, so -16 gives "v=" and not the kind 6 text.
  const Integer kind = -t % 10, diagram = -t / 10;
  switch (t) {
    case -51: out = GetMessageText(SaturationLineMessage); return true;
    case -52: out = "Rel. Humidity=" + FixedTwoDigits(v); return true;
    case -53: out = "Wetbulb=" + ValueWithLabel(v, 1, units, true); return true;
    case -56: out = "Volume=" + ValueWithLabel(v, -6, units, true); return true;
    case -16: out = "v=" + FixedTwoDigits(v); return true;
    default: break;
  }
  // The diagram 5 lines that have a text were handled above. Without this return a code such as
  // -54 would fall through to kind 4 and be listed as an "x=" line.
  if (diagram == 5) return false;
  switch (kind) {
    case 1:
      if (diagram == 1 || diagram == 2 || diagram == 3 || diagram == 4 || diagram == 6 || diagram == 7) {
        out = GetMessageText(SaturatedLiquidLineMessage);
        return true;
      }
      return false;
    case 2: out = GetMessageText(SaturatedVaporLineMessage); return true;
    case 3:
      // Kind 3 depends on the diagram: 3 and 4 show a temperature, the others a pressure. The
      // pressure goes through FormatNumberAuto, so the digits set with its label have no effect.
      if (diagram == 3 || diagram == 4) {
        out = "T=" + ValueWithLabel(v, 1, units, false);
      } else {
        DecForm label;
        out = "P=" + Cut(FormatNumberAuto(v, 2), 30) + Cut(UnitLabelText(2, units, label), 30);
      }
      return true;
    case 4: out = "x=" + FixedTwoDigits(v); return true;
    case 6:
      if (diagram == 2 || diagram == 3 || diagram == 4 || diagram == 7) {
        out = "s=" + ValueWithLabel(v, 5, units, false);
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace

std::string UnitLabelText(Integer code, const UnitInfoRec& units, DecForm& form) {
  const bool eng = units.Units == UnitType::Eng;
  const bool mole = units.Specific == SpecificType::Molar;
  // The style is set for any code, but Digits is left as the caller had it when the code or the
  // pressure unit is not known.
  form.Style = 1;
  switch (code) {
    case 1:
      form.Digits = 0;
      if (eng) return units.TUnits == TUnitType::CF ? " [F]" : " [R]";
      return units.TUnits == TUnitType::CF ? " [C]" : " [K]";
    case 2:
      if (eng) {
        // In the Eng system the kP setting stands for psia, and any other pressure setting is
        // labelled atm.
        form.Digits = units.PUnits == PUnitType::kP ? 1 : 2;
        return units.PUnits == PUnitType::kP ? " [psia]" : " [atm]";
      }
      switch (units.PUnits) {
        case PUnitType::kP: form.Digits = 0; return " [kPa]";
        case PUnitType::baratm: form.Digits = 2; return " [bar]";
        case PUnitType::Pa: form.Digits = 0; return " [Pa]";
        case PUnitType::MPa: form.Digits = 3; return " [MPa]";
      }
      return "";
    case 3:
      form.Digits = 0;
      if (eng) return mole ? " [Btu/lbmol]" : " [Btu/lb\\dm\\]";
      return " [" + EnergyUnit(units) + (mole ? "/kmol]" : "/kg]");
    case 5:
      form.Digits = 3;
      if (eng) return mole ? " [Btu/lbmol-R]" : " [Btu/lb\\dm\\-R]";
      return " [" + EnergyUnit(units) + (mole ? "/kmol-K]" : "/kg-K]");
    case -6:
      form.Digits = 3;
      if (eng) return mole ? " [ft3/lbmol]" : " [ft3/lbm]";
      return mole ? " [m3/kmol]" : " [m3/kg]";
    case 6:
      form.Digits = 3;
      if (eng) return mole ? " [ft\\u3\\/lbmol]" : " [ft\\u3\\/lb\\dm\\]";
      return mole ? " [m\\u3\\/kmol]" : " [m\\u3\\/kg]";
    case 13: form.Digits = 4; return "";
    case 14: form.Digits = 2; return "";
    default: return "";
  }
}

std::string CurveLegendText(const PlotInfoRec* curve, const UnitInfoRec& units) {
  if (!curve) return "";
  Integer fit = 0, t = curve->TableNo;
  // Each fit type shifts the source's table number down by another 1000. TableNo -1999 passes
  // through -999 to 1, so fit is 2 and the text says "Exp fit of" for table kind 1; -1034 becomes
  // property line -34 with fit 1.
  while (t < -500) {
    t += 1000;
    ++fit;
  }
  static constexpr const char* kFits[] = {"Poly fit of ", "Exp fit of ", "Power fit of ", "Log fit of ", "User fit of "};
  std::string text = std::to_string(curve->PlotNo) + ".  ";
  if (fit >= 1 && fit <= 5) text += kFits[fit - 1];
  if (t >= 1 && t <= 4) {
    if (curve->PlotType == 5) {
      text = "Contour plot of ";
      // The variable is looked up only when the unshifted TableNo is 1 and a contour variable is
      // set. If the lookup gives nothing, the kind of table is named instead, with t - 1 as the
      // index, which the enclosing test keeps within 0 to 3.
      const VariableHndl var = curve->TableNo == 1 && curve->ContourVarNo > 0
                                   ? BlockVariableAt(MainBlock, curve->ContourVarNo)
                                   : nullptr;
      if (var) {
        text += Cut(var->Name.str(), 46);
      } else {
        static constexpr const char* kTables[] = {"Parametric ", "Lookup ", "Arrays ", "Integral "};
        text += std::string(kTables[t - 1]) + "table";
      }
    } else {
      text += curve->AxisName[1].str();
      if (curve->YScale == 2) text += " (Y2)";
      text += " vs " + curve->AxisName[0].str();
      if (curve->XScale == 2) text += " (X2)";
    }
  } else if (t == -477) {
    // Assignment, not appending: the curve number and any fit prefix are dropped for this code and
    // the next one.
    text = curve->AxisName[1].str() + " vs " + curve->AxisName[0].str();
  } else if (t == -478) {
    text = curve->AxisName[0].str();
  } else {
    std::string line;
    // A code without a property-line text, 0 for example, leaves just the number and any fit
    // prefix.
    if (PropertyLineText(t, curve->ConstValue, units, line)) text += line;
  }
  return Cut(std::move(text), 255);
}

std::string CurveLegendText(const PlotInfoRec* curve) { return CurveLegendText(curve, ActiveUnitInfo); }
