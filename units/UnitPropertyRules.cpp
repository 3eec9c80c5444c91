/*
 * Works out the units of a property function's result during the unit check of an equation, and
 * puts that result in one of the call's own entries on the check's stack. ApplyPropertyRule finds
 * the call's PropertyObject by its code, marks it used and picks the rule; some codes also read a
 * member number from an entry below the top. Where inputs are checked, that comes before the
 * result is written, and the member number is read before both because the result may overwrite
 * it. Unit texts follow ActiveUnitInfo, and failures travel in the shared ErrorNo.
 */
#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Numeric.h"
#include "core/PropertyObject.h"
#include "core/Settings.h"
#include "core/UnitConversion.h"
#include "units/UnitCheckState.h"
#include "units/UnitConversionFactor.h"

namespace {

bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }
bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }

// ParseUnitString returns the factor and fills e.Dims from the same text, so units, factor and
// dimensions agree. Value becomes 1, which wipes a member code held in the entry.
void SetResult(UnitCheckEntry& e, const std::string& units, const std::string& name, Boolean constant) {
  e.Value = 1;
  e.Units = units;
  e.Factor = ParseUnitString(units, e.Dims);
  e.OperandText = name;
  e.IsConstant = constant;
}

// Keeps the two kinds of temperature scale apart: "C" or "F" goes to RelativeScaleLetter, while
// another text gives its first letter to AbsoluteScaleLetter, so "K" sets only the latter. An
// empty text changes neither.
void RecordScale(TUnitCheck& c, const std::string& units) {
  if (units == "C" || units == "F")
    c.RelativeScaleLetter = units;
  else if (!units.empty())
    c.AbsoluteScaleLetter = units.substr(0, 1);
}

// English units do not look at EUnits; otherwise Joule picks J and the other settings kJ, so molar
// with Joule gives "J/kmol-K".
std::string SpecHeatUnits() {
  if (English()) return Molar() ? "Btu/lbmol-R" : "Btu/lbm-R";
  const std::string e = ActiveUnitInfo.EUnits == EnergyType::Joule ? "J" : "kJ";
  return e + (Molar() ? "/kmol-K" : "/kg-K");
}

// The setting baratm means atm in English units and bar otherwise, so English() has to be tested
// before the switch.
std::string FugacityUnits() {
  if (English()) return ActiveUnitInfo.PUnits == PUnitType::baratm ? "atm" : "psia";
  switch (ActiveUnitInfo.PUnits) {
    case PUnitType::Pa: return "Pa";
    case PUnitType::MPa: return "MPa";
    case PUnitType::baratm: return "bar";
    default: return "kPa";
  }
}

// The inputs checked, then the result in the entry of the lowest input (or
// of the member code, one below).
void InputsAndResult(TUnitCheck& c, PropertyObject& o, const std::string& checkedAs, const std::string& name,
                     const std::string& units, Boolean constant, Boolean hasMember) {
  CheckPropertyCallUnits(c, checkedAs, o);
  // Steps from the lowest input to the member entry, which then takes the result; the guard keeps
  // this step from taking Top below 1.
  if (hasMember && c.Top > 1) --c.Top;
  // Should SetResult change ErrorNo, an error from the input check is put back so that the earlier
  // one is reported. With no earlier error, the one from parsing the units stays.
  const Integer hold = ErrorNo;
  SetResult(c.A(), units, name, constant);
  if (hold != 0) ErrorNo = hold;
}

// The rows follow the member numbers 1 to 13, so a new member needs both a row and a case. The
// inputs are checked under the first name and the result carries the second; they differ for
// member 9, checked as Cvf and named Cv.
void FluidProperty(TUnitCheck& c, PropertyObject& o, Integer member) {
  struct Row {
    const char* checked;
    const char* name;
  };
  static const Row rows[] = {{"SpecHeat", "SpecHeat"},
                             {"Viscosity", "Viscosity"},
                             {"Conductivity", "Conductivity"},
                             {"Prandtl", "Prandtl"},
                             {"SoundSpeed", "SoundSpeed"},
                             {"SurfaceTension", "SurfaceTension"},
                             {"VolExpCoef", "VolExpCoef"},
                             {"SpecHeat", "SpecHeat"},
                             {"Cvf", "Cv"},
                             {"Fugacity", "Fugacity"},
                             {"Phase$", "Phase$"},
                             {"CompressibilityFactor", "CompressibilityFactor"},
                             {"IsentropicExponent", "IsentropicExponent"}};
  std::string units;
  switch (member) {
    case 1: case 8: case 9: units = SpecHeatUnits(); break;
    case 2: units = English() ? "lb_m/ft-hr" : "kg/m-s"; break;
    case 3: units = English() ? "Btu/hr-ft-R" : "W/m-K"; break;
    case 4: units = English() ? "-" : ""; break;
    case 5: units = English() ? "ft/s" : "m/s"; break;
    case 6: units = English() ? "lbf/ft" : "N/m"; break;
    case 7: units = English() ? "1/R" : "1/K"; break;
    case 10: units = FugacityUnits(); break;
    case 11: case 12: case 13: break;
    // Other numbers, including the 0 that memberValue gives for a missing entry, return here and
    // so never index the rows. The entry keeps its Units text, from which factor and dimensions
    // are parsed.
    default: {
      UnitCheckEntry& t = c.A();
      t.IsConstant = false;
      t.Value = 1;
      t.Factor = ParseUnitString(t.Units, t.Dims);
      return;
    }
  }
  InputsAndResult(c, o, rows[member - 1].checked, rows[member - 1].name, units, false, true);
}

// Checks no inputs: Top moves down one, and the member entry found there becomes the result. An
// error already set, or fewer than two entries, leaves the stack alone.
void FluidConstant(TUnitCheck& c, Integer member) {
  if (ErrorNo != 0 || c.Top < 2) return;
  --c.Top;
  UnitCheckEntry& m = c.A();
  std::string units, name;
  switch (member) {
    case 1: name = "MolarMass"; units = English() ? "lbm/lbmol" : "kg/kmol"; break;
    case 2: name = "T_Crit"; units = PropertyUnitsText(pkTemperature); break;
    case 7: case 13: name = "T_triple"; units = PropertyUnitsText(pkTemperature); break;
    case 3: name = "P_Crit"; units = PropertyUnitsText(pkPressure); break;
    case 4: name = "V_Crit"; units = PropertyUnitsText(pkVolume); break;
    case 5: name = "isIdeal"; break;
    case 6: name = "acentricfactor"; units = "-"; break;
    case 8: name = "dipole"; units = "Debye"; break;
    case 9: name = "enthalpy_fusion"; units = PropertyUnitsText(pkEnthalpy); break;
    case 10: name = "ek_LJ"; units = English() ? "R" : "K"; break;
    case 11: name = "sigma_LJ"; units = English() ? "ft" : "m"; break;
    case 12: name = "FluidType$"; units = "-"; break;
    default:
      m.Factor = ParseUnitString(m.Units, m.Dims);
      return;
  }
  // SetResult writes 1 into Value, so the member code is saved first and put back afterwards.
  const Extended code = m.Value;
  SetResult(m, units, name, false);
  m.Value = code;
}

// Runs the steps of InputsAndResult itself, because the member entry's dimensions must be picked
// up between the input check and SetResult.
void SolidProperty(TUnitCheck& c, PropertyObject& o, Integer member) {
  if (ErrorNo != 0) return;
  struct Row {
    const char* name;
    PropertyKind kind;  // 0: no units
    Boolean keepDims;
  };
  static const Row rows[] = {{"FreezingPt", pkTemperature, false},  {"ElectricalResistivity", pkResistivity, false},
                             {"LinearExpCoef", pkExpansion, false},  {"TotalThermalExp", 0, true},
                             {"YoungsModulus", pkModulus, false},    {"PoissonsRatio", 0, true},
                             {"UltimateStress", pkStress, false},    {"YieldStress", pkStress, false},
                             {"Emissivity", 0, true},                {"Enthalpy_vaporization", pkEnthalpy, false},
                             {"MolarMass_soln", 0, false}};
  if (member < 1 || member > 11) return;
  const Row& r = rows[member - 1];
  std::string units = r.kind != 0 ? PropertyUnitsText(r.kind) : std::string();
  // MolarMass_soln has kind 0 in the table although it has units: they are chosen here, not by
  // PropertyUnitsText.
  if (member == 11) units = English() ? "lbm/lbmol" : "kg/kmol";
  CheckPropertyCallUnits(c, r.name, o);
  if (c.Top > 1) --c.Top;
  UnitCheckEntry& m = c.A();
  // A copy, since SetResult parses into m.Dims. Members 4, 6 and 9 then get these dimensions back,
  // with a factor of 1.
  const UnitDims memberDims = m.Dims;
  const Integer hold = ErrorNo;
  SetResult(m, units, r.name, false);
  if (r.keepDims) {
    m.Factor = 1;
    m.Dims = memberDims;
  }
  if (hold != 0) ErrorNo = hold;
  if (member == 1) RecordScale(c, units);
}

}  // namespace

void ApplyPropertyRule(TUnitCheck& c, Integer code) {
  if (!c.CurrentProp) return;  // no object left for this call: nothing to check
  PropertyObject* next = c.CurrentProp->NextObject;
  PropertyObject* o = c.CurrentProp;
  // When the current object belongs to another code, the equation's list is searched from its
  // start for the first object with this one.
  if (o->CodeCharNo != code) {
    o = nullptr;
    for (PropertyObject* p = c.Eqn->FirstPropFunc; p && !o; p = p->NextObject)
      if (p->CodeCharNo == code) o = p;
  }
  // Advances from the old CurrentProp even when the search picked a different object or none.
  c.CurrentProp = next;
  if (!o) return;
  // The negative code marks the object as used: after a call with 211 it holds -211, so a later
  // search for 211 passes over it.
  o->CodeCharNo = -o->CodeCharNo;
  // The rounded value of the entry that far below Top, or 0 when that falls under entry 1. With
  // Top 5 and two inputs, memberValue(inputs + 1) reads S[2].
  auto memberValue = [&](Integer below) {
    const Integer at = c.Top - below;
    return at >= 1 ? RoundIndex(c.S[at].Value) : 0;
  };
  const Integer inputs = o->NIndVar;
  switch (code) {
    case 209: {
      InputsAndResult(c, *o, "Temperature", "Temperature", PropertyUnitsText(pkTemperature), false, false);
      RecordScale(c, c.A().Units);
      return;
    }
    case 210: InputsAndResult(c, *o, "Pressure", "Pressure", PropertyUnitsText(pkPressure), false, false); return;
    case 211: InputsAndResult(c, *o, "Enthalpy", "Enthalpy", PropertyUnitsText(pkEnthalpy), false, false); return;
    case 212: InputsAndResult(c, *o, "IntEnergy", "IntEnergy", PropertyUnitsText(pkIntEnergy), false, false); return;
    case 213: InputsAndResult(c, *o, "Entropy", "Entropy", PropertyUnitsText(pkEntropy), false, false); return;
    case 215: InputsAndResult(c, *o, "Quality", "Quality", "", true, false); return;
    case 219: InputsAndResult(c, *o, "WetBulb", "WetBulb", PropertyUnitsText(pkTemperature), false, false); return;
    case 220: InputsAndResult(c, *o, "DewPt", "DewPt", PropertyUnitsText(pkTemperature), false, false); return;
    case 221: InputsAndResult(c, *o, "HumRat", "HumRat", "-", true, false); return;
    case 222: InputsAndResult(c, *o, "RelHum", "RelHum", "-", true, false); return;
    case 214: {
      const Integer m = memberValue(inputs + 1);
      if (m == 1) InputsAndResult(c, *o, "Volume", "Volume", PropertyUnitsText(pkVolume), false, true);
      if (m == 2) InputsAndResult(c, *o, "Density", "Density", PropertyUnitsText(pkDensity), false, true);
      return;
    }
    case 218: {
      const Integer m = memberValue(inputs + 1);
      if (m == 1) InputsAndResult(c, *o, "T_sat", "T_sat", PropertyUnitsText(pkTemperature), false, true);
      if (m == 2) InputsAndResult(c, *o, "P_sat", "P_sat", PropertyUnitsText(pkPressure), false, true);
      return;
    }
    case 216: FluidProperty(c, *o, memberValue(inputs + 1)); return;
    // The member code lies directly below the top here, whatever NIndVar says.
    case 217: FluidConstant(c, memberValue(1)); return;
    case 223: SolidProperty(c, *o, memberValue(inputs + 1)); return;
    default: return;
  }
}
