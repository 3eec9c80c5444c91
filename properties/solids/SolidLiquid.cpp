/*
 * Evaluates properties of solids and incompressible liquids from one table per substance, either
 * by interpolating over temperature or by reading a fixed row of a CONSTANTS column. A
 * temperature-dependent call loads the table, checks the inputs, finds the rows where the property
 * is filled and interpolates in the table's own units. User units come next, then the molar basis,
 * then a test for a finite result. GetTRange leaves pointers to the chosen columns that
 * InterpolateV reads, so it must run first for each property. Failures travel in the global error
 * state, and the active unit settings are global too.
 */
#include "properties/solids/SolidLiquid.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/Warnings.h"
#include "platform/FileNames.h"
#include "properties/framework/PropertyFactory.h"

namespace {

constexpr Integer cT = 1, cP = 2;
constexpr Integer InputHelpContext = 397;
constexpr std::size_t MaxNameLength = 30;
constexpr std::size_t MaxMessageLength = 255;

// Null until an opener is installed; GetLookupTable treats null like a table that was not found.
SolidLiquidTableOpener TableOpener = nullptr;

// The first text of each record is the column searched for in the table. The others name the
// property in messages, and the last two entries give the unit kind and whether the value must
// follow the molar basis. Here the unit kind is volume because Volume returns 1/rho.
const SolidLiquidColumn DensityColumn{"rho", "Density", "density", "Density or Volume", pkVolume, true};
const SolidLiquidColumn SpecHeatColumn{"c", "Specific heat", "specific heat", "Cp, Cv, or SpecHeat", pkSpecHeat, true};
const SolidLiquidColumn ConductivityColumn{"k", "Thermal conductivity", "thermal conductivity", "Conductivity",
                                           pkConductivity, false};
const SolidLiquidColumn ViscosityColumn{"mu", "Viscosity", "viscosity", "Viscosity", pkViscosity, false};
const SolidLiquidColumn EnergyColumn{"u", "Specific internal energy", "specific internal energy", "IntEnergy",
                                     pkIntEnergy, true};
const SolidLiquidColumn EntropyColumn{"s", "Specific entropy", "specific entropy", "Entropy", pkEntropy, true};
const SolidLiquidColumn PsatColumn{"Pv", "Saturation pressure", "saturation pressure", "P_sat", pkPressure, false};
const SolidLiquidColumn SigmaColumn{"sigma", "Surface tension", "surface tension", "SurfaceTension",
                                    pkSurfaceTension, false};
const SolidLiquidColumn ResistivityColumn{"rho_e", "Electrical resistivity", "electrical resistivity",
                                          "ElectricalResistivity", pkResistivity, false};
const SolidLiquidColumn BetaColumn{"beta", "Volumetric expansion coefficient", "volumetric expansion coefficient",
                                   "VolExpCoef", pkExpansion, false};
const SolidLiquidColumn AlphaColumn{"alpha", "Linear expansion coefficient", "linear expansion coefficient",
                                    "LinearExpCoef", pkExpansion, false};
// Kind 0 marks a value without unit conversion; ToUser returns at once for it.
const SolidLiquidColumn TotalExpColumn{"DELTAL\\L_293", "Total thermal expansion", "TotalThermalExp",
                                       "TotalThermalExp", 0, false};
const SolidLiquidColumn ModulusColumn{"E", "Youngs Modulus", "Youngs Modulus", "YoungsModulus", pkModulus, false};
const SolidLiquidColumn PoissonColumn{"nu", "PoissonsRatio", "PoissonsRatio", "PoissonsRatio", 0, false};
const SolidLiquidColumn UltimateColumn{"Su", "UltimateStress", "UltimateStress", "UltimateStress", pkStress, false};
const SolidLiquidColumn YieldColumn{"Sy", "YieldStress", "YieldStress", "YieldStress", pkStress, false};
const SolidLiquidColumn EmissivityColumn{"epsilon", "Emissivity", "Emissivity", "Emissivity", 0, false};
const SolidLiquidColumn VaporizationColumn{"DELTAH_vap", "Enthalpy_vaporization", "Enthalpy_vaporization",
                                           "Enthalpy_vaporization", pkIntEnergy, true};

bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }
bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }
// NotSetValue marks an empty cell, so this exact comparison is the test for missing data
// throughout the table code.
bool Filled(Extended v) { return v != NotSetValue; }

// Searched column names pass through this cut as well, while the names in the table do not, so a
// column name longer than 30 characters would not match its own full text.
std::string Cut(std::string_view s) { return std::string(s.substr(0, MaxNameLength)); }

std::string Formatted(Extended v) { return FormatNumber(MessageNumberFormat, v); }

void Warn(const std::string& text) { AddWarning(text.substr(0, MaxMessageLength)); }

// SI value -> user units; the J factor of specific heat is the caller's affair
// for every model, so it is applied here.
void ToUser(PropertyKind kind, Extended& v) {
  if (kind == 0) return;
  // Set before each conversion made here, so that the result does not depend on how an earlier
  // call left the global switch.
  PropertyUnitConversionOn = true;
  ToUserUnits(kind, v);
  // Only specific heat gets this factor here: a converted 0.9 per kJ becomes 900 in joules.
  // Prandtl relies on it when it leaves k unscaled for joules.
  if (kind == pkSpecHeat && !English() && ActiveUnitInfo.EUnits == EnergyType::Joule) v *= 1000;
}

// Holds the mass basis for its lifetime: cp of the Prandtl number is per unit mass.
class MassBasis {
 public:
  // Changes the global unit settings, so everything called during the object's lifetime sees the
  // mass basis. The destructor puts the saved basis back on every way out of the scope; a copy
  // would restore it a second time, hence the deleted copy operations.
  MassBasis() : saved_(ActiveUnitInfo.Specific) { ActiveUnitInfo.Specific = SpecificType::Mass; }
  ~MassBasis() { ActiveUnitInfo.Specific = saved_; }
  MassBasis(const MassBasis&) = delete;
  MassBasis& operator=(const MassBasis&) = delete;

 private:
  SpecificType saved_;
};

void SetErrorText(const std::string& text) {
  ErrorText = text;
  SetError(100);
}

// A damaged table's cells may be finite and still overflow on the way (a
// difference of two huge cells, a unit factor): reported as a model's guard
// reports it, so that no caller takes an infinite property.
Extended Answer(Extended v) {
  // An error already pending wins over the value, so callers may pass on the result of CheckMolar
  // without testing it themselves.
  if (ErrorNo > 0) return PropertyFailValue;
  if (!std::isfinite(static_cast<long double>(v))) {
    SetError(319);
    return PropertyFailValue;
  }
  return v;
}

}  // namespace

// Returns the opener that was installed before, so that a caller can put it back afterwards.
SolidLiquidTableOpener SetSolidLiquidTableOpener(SolidLiquidTableOpener opener) {
  SolidLiquidTableOpener previous = TableOpener;
  TableOpener = opener;
  return previous;
}

SolidLiquidObject::SolidLiquidObject() { NRows = 0; }

// ---- table access ----------------------------------------------------------------------------

bool SolidLiquidObject::GetLookupTable() {
  // Both column pointers point into Columns, so they are reset together with it; a pointer kept
  // across a reload would dangle.
  Columns.clear();
  TColumnDataHndl = nullptr;
  aColumnDataHndl = nullptr;
  NRows = 0;
  // ExternalStrNo counts from 1: number 3 reads entry 2 of the name list, and 0 or a number past
  // the end is reported as not found.
  if (ExternalStrNo < 1 || ExternalStrNo > static_cast<Integer>(IncompressibleFluidNames.size())) {
    SetError(LookupNotFoundError, {"#" + std::to_string(ExternalStrNo)});
    return false;
  }
  SubstanceName = Cut(IncompressibleFluidNames[static_cast<std::size_t>(ExternalStrNo - 1)]);
  TableName = SubstanceName + ".LKT";
  Integer rows = 0;
  if (TableOpener == nullptr || !TableOpener(TableName, rows, Columns)) {
    Columns.clear();
    // The opener may have set an error of its own, which is kept; the not-found error is added
    // only when there is none. A read error is then replaced by a text that names the file, raised
    // as error 100.
    if (ErrorNo <= 0) SetError(LookupNotFoundError, {TableName});
    // The reader's own message names no file.
    if (ErrorNo == LookupFileReadError)
      SetErrorText("The table file " + TableName + " of " + SubstanceName +
                   " could not be read: it is damaged or is no table file.");
    return false;
  }
  NRows = rows < 0 ? 0 : rows;
  return true;
}

// Rows that may be read from a column: the smaller of its own count and the table's, so 12 cells
// in a table of 10 rows give 10. A missing column gives 0, which lets callers skip a separate null
// test.
Integer SolidLiquidObject::UsableRows(const SolidLiquidTableColumn* c) const {
  if (c == nullptr || c->Data == nullptr) return 0;
  return c->Count < NRows ? c->Count : NRows;
}

// Selects the temperature column and the property's column for InterpolateV and returns the
// temperatures of the property's first and last filled rows. The range therefore belongs to the
// property and not to the whole table. Note the argument order: the last temperature comes before
// the first. On failure aColumnDataHndl is null and an error is set.
bool SolidLiquidObject::GetTRange(const std::string& column, const std::string& longName, Extended& Tlast,
                                  Extended& Tfirst) {
  const std::string wanted = Cut(column);
  const std::string name = Cut(longName);
  Tlast = 0;
  Tfirst = 0;
  TColumnDataHndl = nullptr;
  aColumnDataHndl = nullptr;
  for (const SolidLiquidTableColumn& c : Columns)
    if (!c.isText && c.Name == "T") {
      TColumnDataHndl = &c;
      break;
    }
  if (TColumnDataHndl == nullptr) {
    SetError(833, {"Temperature", SubstanceName});
    return false;
  }
  for (const SolidLiquidTableColumn& c : Columns)
    if (!c.isText && SameTextNoCase(c.Name, wanted)) {
      aColumnDataHndl = &c;
      break;
    }
  // A property column that was not found counts as 0 rows here, so it ends in the same error as a
  // column whose cells are all empty.
  const Integer n = std::min(UsableRows(TColumnDataHndl), UsableRows(aColumnDataHndl));
  Integer first = -1, last = -1;
  for (Integer r = 0; aColumnDataHndl != nullptr && r < n; ++r)
    if (Filled(aColumnDataHndl->Data[r])) {
      if (first < 0) first = r;
      last = r;
    }
  if (first < 0) {
    aColumnDataHndl = nullptr;
    SetError(833, {name, SubstanceName});
    return false;
  }
  // Interpolation needs temperatures that rise from row to row.
  const Extended* T = TColumnDataHndl->Data;
  // Only rows between the first and last filled cell are tested, including those where the
  // property itself is empty, since their temperatures steer the search. Temperatures 100, 200,
  // 200 fail at row 3. The strict rise also keeps the divisor in InterpolateV from being zero.
  for (Integer r = first; r <= last; ++r)
    if (!Filled(T[r]) || !std::isfinite(static_cast<long double>(T[r])) || (r > first && !(T[r] > T[r - 1]))) {
      aColumnDataHndl = nullptr;
      SetErrorText("The temperatures in " + TableName + " do not rise from row to row (row " +
                   std::to_string(r + 1) + ").");
      return false;
    }
  Tfirst = T[first];
  Tlast = T[last];
  return true;
}

// Converts T from user units into TK and moves it to the nearer end of the range with a warning.
// With a range of 300 to 600, a TK of 650 becomes 600. During checking TK is converted but neither
// limited nor warned about; InterpolateV holds the end values by itself.
void SolidLiquidObject::CheckT(const std::string& name, Extended& TK, Extended T, Extended Tmin, Extended Tmax) {
  PropertyUnitConversionOn = true;
  TK = T;
  FromUserUnits(pkTemperature, TK);
  if (Checking) return;
  // When only one row is filled the range is a single point, and a difference of up to 0.1 is
  // accepted without a warning.
  const bool outside = Tmin != Tmax ? (TK < Tmin || TK > Tmax) : std::fabs(TK - Tmin) > 0.1L;
  if (!outside) return;
  TU = " " + PropertyUnitsText(pkTemperature);
  // Copies are converted for the message, because Tmin and Tmax are still needed unconverted to
  // set TK at the end.
  Extended lo = Tmin, hi = Tmax;
  ToUserUnits(pkTemperature, lo);
  ToUserUnits(pkTemperature, hi);
  const bool below = TK < Tmin;
  std::string text = "The temperature supplied to determine the " + name + " of " + SubstanceName + " is " +
                     Formatted(T) + TU + ".  ";
  if (Tmin != Tmax)
    text += "The allowable range is " + Formatted(lo) + TU + " to " + Formatted(hi) + TU + ".  ";
  else
    text += "Data are only available at " + Formatted(lo) + TU + ".  ";
  text += "The temperature has been set to " + Formatted(below ? lo : hi) + TU + ".";
  Warn(text);
  TK = below ? Tmin : Tmax;
}

// Linear interpolation in the columns selected by the last GetTRange call, whose check of rising
// temperatures it relies on. Outside the filled rows it returns the first or last filled value and
// does not extrapolate.
Extended SolidLiquidObject::InterpolateV(Extended TK) const {
  if (aColumnDataHndl == nullptr || TColumnDataHndl == nullptr) return PropertyFailValue;
  const Extended* T = TColumnDataHndl->Data;
  const Extended* p = aColumnDataHndl->Data;
  const Integer n = std::min(UsableRows(TColumnDataHndl), UsableRows(aColumnDataHndl));
  Integer first = -1, last = -1;
  for (Integer r = 0; r < n; ++r)
    if (Filled(p[r])) {
      if (first < 0) first = r;
      last = r;
    }
  if (first < 0) return PropertyFailValue;
  if (!(TK > T[first])) return p[first];
  if (!(TK < T[last])) return p[last];
  // A single filled row has already returned above, so last is greater than first here and row i -
  // 1 is never before first.
  Integer i = first + 1;
  while (i < last && T[i] < TK) ++i;
  // Empty cells inside the column are passed over: the nearest filled rows
  // on either side bracket the temperature.
  Integer hi = i, lo = i - 1;
  while (hi < last && !Filled(p[hi])) ++hi;
  while (lo > first && !Filled(p[lo])) --lo;
  // With T = 300, 400, 500 and values 10, empty, 30, a TK of 350 stops at row 400, moves hi on to
  // 500 and gives 10 + 20 * 50 / 200 = 15.
  return p[lo] + (p[hi] - p[lo]) * (TK - T[lo]) / (T[hi] - T[lo]);
}

// Reads the cell in the first numeric column named CONSTANTS, with row counted from 1. Empty,
// infinite and negative cells count as missing. Zero is accepted, because a phase flag of 0 is
// meaningful. The value may have been written even when the result is false.
bool SolidLiquidObject::ConstantCell(Integer row, Extended& value) const {
  for (const SolidLiquidTableColumn& c : Columns) {
    if (c.isText || !SameTextNoCase(c.Name, "CONSTANTS")) continue;
    if (row < 1 || row > UsableRows(&c)) return false;
    value = c.Data[row - 1];
    return Filled(value) && std::isfinite(static_cast<long double>(value)) && value >= 0;
  }
  return false;
}

// Loads the table itself, so constants need no earlier call; this also sets SubstanceName for the
// messages that follow.
Extended SolidLiquidObject::GetConstant(Integer row, const std::string& name) {
  if (!GetLookupTable()) return PropertyFailValue;
  Extended value = 0;
  if (ConstantCell(row, value)) return value;
  SetError(833, {Cut(name), SubstanceName});
  return PropertyFailValue;
}

// Table values are per unit mass, so the molar basis multiplies by the molar mass in row 1 of the
// constants: 2 per unit mass at a molar mass of 18 gives 36. A missing or zero molar mass is an
// error, but only when the molar basis is active. The table must already be loaded.
Extended SolidLiquidObject::CheckMolar(const std::string& name, Extended value) {
  if (!Molar()) return value;
  Extended mw = 0;
  if (ConstantCell(1, mw) && mw > 0) return value * mw;
  SetError(834, {SubstanceName, name});
  return PropertyFailValue;
}

bool SolidLiquidObject::Check0Input(const std::string& name) {
  if (NIndVar < 1) return true;
  SetError(835, {name, SubstanceName});
  ErrorHelpContext = InputHelpContext;
  return false;
}

// Demands exactly one input, and that it is the temperature; callers read Value[1] as T on the
// strength of this.
bool SolidLiquidObject::Check1Input(const std::string& name) {
  if (NIndVar == 1 && VarType[1] == cT) return true;
  SetError(831, {name, SubstanceName});
  ErrorHelpContext = InputHelpContext;
  return false;
}

// ---- temperature-dependent properties ----------------------------------------------------------

bool SolidLiquidObject::ColumnValueSI(const SolidLiquidColumn& c, const PropInfoItems& Value, Integer tPos,
                                      Extended& si) {
  // Repoints the shared column pointers to this column, so anything still wanted from the previous
  // column must be read before the call.
  Extended Tlast = 0, Tfirst = 0;
  if (!GetTRange(c.Column, c.LongName, Tlast, Tfirst)) return false;
  Extended TK = 0;
  CheckT(c.WarnName, TK, Value[tPos], Tfirst, Tlast);
  si = InterpolateV(TK);
  return true;
}

Extended SolidLiquidObject::TableProperty(const SolidLiquidColumn& c, const PropInfoItems& Value) {
  if (!GetLookupTable() || !Check1Input(c.CheckName)) return PropertyFailValue;
  Extended v = 0;
  if (!ColumnValueSI(c, Value, 1, v)) return PropertyFailValue;
  ToUser(c.Kind, v);
  if (c.Molar) v = CheckMolar(c.CheckName, v);
  return Answer(v);
}

// Gives u or s in table units. Inside the column's range it interpolates; outside, it continues
// from the nearest end using the specific heat, instead of holding the end value as other
// properties do.
bool SolidLiquidObject::EnergySI(bool entropy, const PropInfoItems& Value, Extended& si) {
  const SolidLiquidColumn& c = entropy ? EntropyColumn : EnergyColumn;
  Extended Tlast = 0, Tfirst = 0;
  if (!GetTRange(c.Column, c.LongName, Tlast, Tfirst)) return false;
  PropertyUnitConversionOn = true;
  Extended TK = Value[1];
  FromUserUnits(pkTemperature, TK);
  if (!(TK < Tfirst || TK > Tlast)) {
    CheckT(c.WarnName, TK, Value[1], Tfirst, Tlast);
    si = InterpolateV(TK);
    return true;
  }
  const Extended Tb = TK < Tfirst ? Tfirst : Tlast;
  // The end value has to be read now: the specific heat lookup below switches the column pointers
  // to c, and InterpolateV would then return a specific heat.
  const Extended yb = InterpolateV(Tb);
  // The entropy formula takes a logarithm of TK / Tb, which needs a temperature above zero.
  // Internal energy has no such limit.
  if (entropy && !(TK > 0)) {
    SetErrorText("The temperature supplied to determine the specific entropy of " + SubstanceName + " is " +
                 Formatted(Value[1]) + " " + PropertyUnitsText(pkTemperature) + ", which is not above absolute zero.");
    return false;
  }
  Extended cp = 0;
  // The specific heat is taken at the requested temperature, limited to its own column's range,
  // which may differ from that of u or s and may add its own warning.
  if (!ColumnValueSI(SpecHeatColumn, Value, 1, cp)) return false;
  // Treats cp as constant from the table's end to TK. With yb = 100 at Tb = 600 and cp = 0.9, a TK
  // of 650 gives u = 100 + 0.9 * 50 = 145.
  si = entropy ? yb + cp * std::log(TK / Tb) : yb + cp * (TK - Tb);
  if (!Checking) {
    TU = " " + PropertyUnitsText(pkTemperature);
    Extended lo = Tfirst, hi = Tlast;
    ToUserUnits(pkTemperature, lo);
    ToUserUnits(pkTemperature, hi);
    Warn("The temperature supplied to determine the " + std::string(c.WarnName) + " of " + SubstanceName + " is " +
         Formatted(Value[1]) + TU + ".  The allowable range is " + Formatted(lo) + TU + " to " + Formatted(hi) + TU +
         ".  The value has been extrapolated.");
  }
  return true;
}

Extended SolidLiquidObject::IntEnergy(const PropInfoItems& Value) {
  if (Checking) return PropertyFailValue;
  if (!GetLookupTable() || !Check1Input(EnergyColumn.CheckName)) return PropertyFailValue;
  Extended u = 0;
  if (!EnergySI(false, Value, u)) return PropertyFailValue;
  ToUser(pkIntEnergy, u);
  u = CheckMolar("IntEnergy", u);
  return Answer(u);
}

Extended SolidLiquidObject::Entropy(const PropInfoItems& Value) {
  if (!GetLookupTable() || !Check1Input(EntropyColumn.CheckName)) return PropertyFailValue;
  Extended s = 0;
  if (!EnergySI(true, Value, s)) return PropertyFailValue;
  ToUser(pkEntropy, s);
  s = CheckMolar("Entropy", s);
  return Answer(s);
}

Extended SolidLiquidObject::Volume(const PropInfoItems& Value) {
  if (!GetLookupTable() || !Check1Input(DensityColumn.CheckName)) return PropertyFailValue;
  Extended rho = 0;
  if (!ColumnValueSI(DensityColumn, Value, 1, rho)) return PropertyFailValue;
  // Keeps the reciprocal below defined and positive; a table density of 2000 gives a volume of
  // 0.0005 before unit conversion.
  if (rho <= 0) {
    TU = " " + PropertyUnitsText(pkTemperature);
    SetErrorText("The density determined for " + SubstanceName + " at " + Formatted(Value[1]) + TU +
                 " was less than zero (" + Formatted(rho) + " kg/m^3).");
    return PropertyFailValue;
  }
  Extended v = 1 / rho;
  ToUser(pkVolume, v);
  v = CheckMolar("Volume", v);
  return Answer(v);
}

// Computes h = u + P / rho from temperature and pressure given in either order. Two temperatures
// or two pressures leave one position at 0 and are refused.
Extended SolidLiquidObject::Enthalpy(const PropInfoItems& Value) {
  if (!GetLookupTable()) return PropertyFailValue;
  Integer tPos = 0, pPos = 0;
  if (NIndVar == 2) {
    for (int i = 1; i <= 2; ++i) {
      if (VarType[i] == cT && tPos == 0) tPos = i;
      else if (VarType[i] == cP && pPos == 0) pPos = i;
    }
  }
  if (tPos == 0 || pPos == 0) {
    SetError(832, {SubstanceName, "Enthalpy"});
    return PropertyFailValue;
  }
  Extended Tlast = 0, Tfirst = 0;
  // Done before the checking exit, so that a missing or unusable u column is reported even while
  // the call is only being checked.
  if (!GetTRange("u", "Specific enthalpy", Tlast, Tfirst)) return PropertyFailValue;
  // u is not computed while the call is being checked.
  if (Checking) return PropertyFailValue;

  const Integer savedN = NIndVar;
  const VarTypeArray savedTypes = VarType;
  NIndVar = 1;
  VarType[1] = cT;
  // EnergySI reads the temperature at index 1, so it is moved there from whichever position the
  // caller used.
  PropInfoItems atT;
  atT[1] = Value[tPos];
  Extended u = 0, rho = 0;
  bool ok = EnergySI(false, atT, u) && ColumnValueSI(DensityColumn, atT, 1, rho);
  // Restored before the failure test, so that every exit leaves the caller's input description as
  // it was.
  NIndVar = savedN;
  VarType = savedTypes;
  if (!ok || ErrorNo > 0) return PropertyFailValue;
  if (rho <= 0) {
    TU = " " + PropertyUnitsText(pkTemperature);
    SetErrorText("The density determined for " + SubstanceName + " at " + Formatted(Value[tPos]) + TU +
                 " was less than zero (" + Formatted(rho) + " kg/m^3).");
    return PropertyFailValue;
  }
  Extended P = Value[pPos];
  PropertyUnitConversionOn = true;
  FromUserUnits(pkPressure, P);
  // The pressure was converted out of user units first, so the sum is formed in table units and
  // converted once as a whole. A P of 1000 and a rho of 800 add 1.25 to u.
  Extended h = u + P / rho;
  ToUser(pkEnthalpy, h);
  h = CheckMolar("Enthalpy", h);
  return Answer(h);
}

Extended SolidLiquidObject::SpecHeat(const PropInfoItems& Value) {
  if (!GetLookupTable() || !Check1Input(SpecHeatColumn.CheckName)) return PropertyFailValue;
  Extended c = 0;
  if (!ColumnValueSI(SpecHeatColumn, Value, 1, c)) return PropertyFailValue;
  ToUser(pkSpecHeat, c);
  // A zero or negative specific heat skips the molar step and so does not require a molar mass.
  if (c > 0) c = CheckMolar(SpecHeatColumn.CheckName, c);
  return Answer(c);
}

// An incompressible substance has one specific heat, so cv is answered with the same value as cp.
Extended SolidLiquidObject::CVF(const PropInfoItems& Value) { return SpecHeat(Value); }

Extended SolidLiquidObject::Conductivity(const PropInfoItems& Value) {
  if (!GetLookupTable()) return PropertyFailValue;
  // The temperature may stand in either position among other inputs.
  Integer tPos = 0;
  for (Integer i = 1; i <= NIndVar && i <= 3 && tPos == 0; ++i)
    if (VarType[i] == cT) tPos = i;
  if (tPos == 0) {
    SetError(831, {ConductivityColumn.CheckName, SubstanceName});
    ErrorHelpContext = InputHelpContext;
    return PropertyFailValue;
  }
  Extended k = 0;
  if (!ColumnValueSI(ConductivityColumn, Value, tPos, k)) return PropertyFailValue;
  ToUser(pkConductivity, k);
  return Answer(k);
}

// Combines three lookups, each of which loads the table anew and returns user units. Viscosity
// demands a single temperature input, so that rule holds here too, although Conductivity alone
// would accept more inputs. The error state is tested after each step to keep a fail value out of
// the quotient.
Extended SolidLiquidObject::Prandtl(const PropInfoItems& Value) {
  if (Checking || ErrorNo > 0) return PropertyFailValue;
  const Extended mu = Viscosity(Value);
  if (ErrorNo > 0) return PropertyFailValue;
  Extended k = Conductivity(Value);
  if (ErrorNo > 0) return PropertyFailValue;
  Extended cp = 0;
  {
    MassBasis mass;
    cp = SpecHeat(Value);
  }
  if (ErrorNo > 0) return PropertyFailValue;
  // Brings k to the kJ of cp: cp = 4.18, mu = 0.001 and k = 0.6 give 4.18 * 0.001 / 0.0006, about
  // 6.97. With joules, cp already carries the factor 1000 from ToUser, so k stays as it is.
  if (!English() && ActiveUnitInfo.EUnits == EnergyType::kJoule) k /= 1000;
  if (k == 0) {
    SetErrorText("The thermal conductivity of " + SubstanceName + " is zero: its Prandtl number is not defined.");
    return PropertyFailValue;
  }
  return Answer(cp * mu / k);
}

Extended SolidLiquidObject::Viscosity(const PropInfoItems& Value) { return TableProperty(ViscosityColumn, Value); }
Extended SolidLiquidObject::SurfaceTension(const PropInfoItems& Value) { return TableProperty(SigmaColumn, Value); }
Extended SolidLiquidObject::P_sat(const PropInfoItems& Value) { return TableProperty(PsatColumn, Value); }
Extended SolidLiquidObject::ElectricalResistivity(const PropInfoItems& Value) {
  return TableProperty(ResistivityColumn, Value);
}
Extended SolidLiquidObject::TotalThermalExp(const PropInfoItems& Value) { return TableProperty(TotalExpColumn, Value); }
Extended SolidLiquidObject::YoungsModulus(const PropInfoItems& Value) { return TableProperty(ModulusColumn, Value); }
Extended SolidLiquidObject::PoissonsRatio(const PropInfoItems& Value) { return TableProperty(PoissonColumn, Value); }
Extended SolidLiquidObject::UltimateStress(const PropInfoItems& Value) { return TableProperty(UltimateColumn, Value); }
Extended SolidLiquidObject::YieldStress(const PropInfoItems& Value) { return TableProperty(YieldColumn, Value); }
Extended SolidLiquidObject::Emissivity(const PropInfoItems& Value) { return TableProperty(EmissivityColumn, Value); }
Extended SolidLiquidObject::Enthalpy_vaporization(const PropInfoItems& Value) {
  return TableProperty(VaporizationColumn, Value);
}

// Looks for the column of the coefficient asked for, and only when that fails with error 833
// derives it from the other one through the public methods.
Extended SolidLiquidObject::ExpansionCoefficient(bool volumetric, const PropInfoItems& Value) {
  const SolidLiquidColumn& c = volumetric ? BetaColumn : AlphaColumn;
  if (!GetLookupTable() || !Check1Input(c.CheckName)) return PropertyFailValue;
  Extended v = 0;
  if (ColumnValueSI(c, Value, 1, v)) {
    ToUser(c.Kind, v);
    return Answer(v);
  }
  // A table holds one of the two: beta = 3 alpha. The other operation is
  // asked once, never back again.
  if (ErrorNo != 833 || inExpansionFallback_) return PropertyFailValue;
  // Without this the first lookup's error would still be pending, and the derived value would be
  // discarded by the tests that follow.
  ClearErrorState();
  // The nested call enters this same method; with the flag set it returns on a second 833 instead
  // of calling back endlessly.
  inExpansionFallback_ = true;
  const Extended other = volumetric ? LinearExpCoef(Value) : VolExpCoef(Value);
  inExpansionFallback_ = false;
  if (ErrorNo > 0) {
    // The inner call reported the other coefficient as missing, so the error is raised again with
    // the name of the one asked for.
    if (ErrorNo == 833) SetError(833, {c.LongName, SubstanceName});
    return PropertyFailValue;
  }
  // The other value is already in user units and both share one unit kind, so only the factor
  // remains: a linear 12e-6 gives a volumetric 36e-6.
  return Answer(volumetric ? 3 * other : other / 3);
}

Extended SolidLiquidObject::VolExpCoef(const PropInfoItems& Value) { return ExpansionCoefficient(true, Value); }
Extended SolidLiquidObject::LinearExpCoef(const PropInfoItems& Value) { return ExpansionCoefficient(false, Value); }

// ---- constants ---------------------------------------------------------------------------------

Extended SolidLiquidObject::isIdealGas() { return -1; }

// Reads one constant by its fixed row, then refuses any inputs. The table is loaded first, so the
// input error can name the substance. A molar result also reads row 1, the molar mass.
Extended SolidLiquidObject::ConstantProperty(Integer row, const char* name, PropertyKind kind, bool molar) {
  Extended v = GetConstant(row, name);
  if (ErrorNo > 0 || !Check0Input(name)) return PropertyFailValue;
  ToUser(kind, v);
  if (molar) v = CheckMolar(name, v);
  return Answer(v);
}

Extended SolidLiquidObject::MolarMass() { return ConstantProperty(1, "MolarMass", 0, false); }
Extended SolidLiquidObject::FreezingPt(const PropInfoItems&) {
  return ConstantProperty(2, "FreezingPt", pkTemperature, false);
}
Extended SolidLiquidObject::enthalpyoffusion() { return ConstantProperty(4, "Enthalpy_fusion", pkIntEnergy, true); }
Extended SolidLiquidObject::NormalBoilingPt() { return ConstantProperty(5, "NormalBoilingPt", pkTemperature, false); }
Extended SolidLiquidObject::Tcrit() { return ConstantProperty(6, "T_crit", pkTemperature, false); }
Extended SolidLiquidObject::Pcrit() { return ConstantProperty(7, "P_crit", pkPressure, false); }
Extended SolidLiquidObject::vcrit() { return ConstantProperty(8, "v_crit", pkVolume, true); }

// Returns the string pool index of the phase text as a number. The flag is rounded before the
// comparison: 0 means solid, and any other rounded value means liquid.
Extended SolidLiquidObject::Phase(const PropInfoItems&) {
  const Extended flag = ConstantProperty(3, "Phase$", 0, false);
  if (ErrorNo > 0) return PropertyFailValue;
  return InternString(RoundHalfEven(flag) == 0 ? "incompressible solid" : "incompressible liquid");
}
