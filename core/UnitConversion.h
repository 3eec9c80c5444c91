// Conversion of one property value between the user's unit system
// (ActiveUnitInfo) and the units the property models compute in: SI (K, kPa,
// kJ/kg, kJ/kg-K, m^3/kg ...) for most models, English units (R or F, psia,
// Btu/lb_m, ft^3/lb_m) for the older refrigerant and steam models. Also the
// unit text of a kind and the short description of the whole unit system.
//
// The routines are small and stateless apart from the switch below; they are
// called from every property operation.
#pragma once

#include <string>

#include "core/Types.h"

// The kind of a property value: the independent-variable codes of the property
// functions and the kinds of their results.
using PropertyKind = Integer;

constexpr PropertyKind pkTemperature = 1;
constexpr PropertyKind pkPressure = 2;
constexpr PropertyKind pkEnthalpy = 3;
constexpr PropertyKind pkIntEnergy = 4;
constexpr PropertyKind pkEntropy = 5;
constexpr PropertyKind pkVolume = 6;
constexpr PropertyKind pkQuality = 7;
constexpr PropertyKind pkSpecHeat = 8;
constexpr PropertyKind pkViscosity = 9;
constexpr PropertyKind pkConductivity = 10;
constexpr PropertyKind pkWetBulb = 11;        // a temperature
constexpr PropertyKind pkDewPoint = 12;       // a temperature
constexpr PropertyKind pkHumidityRatio = 13;
constexpr PropertyKind pkRelHumidity = 14;
constexpr PropertyKind pkDensity = 15;
constexpr PropertyKind pkSurfaceTension = 16;
constexpr PropertyKind pkMolarMass = 17;
constexpr PropertyKind pkVelocity = 18;
constexpr PropertyKind pkAngle = 19;
constexpr PropertyKind pkResistivity = 21;    // electrical resistivity
constexpr PropertyKind pkExpansion = 22;      // expansion coefficient
constexpr PropertyKind pkModulus = 23;
constexpr PropertyKind pkStress = 24;
constexpr PropertyKind pkPercent = 102;       // also the concentration of a brine

// While false, FromUserUnits and ToUserUnits leave every value unchanged.
// Property models clear it around calls that pass SI values between
// themselves and restore it afterwards. On at start.
extern Boolean PropertyUnitConversionOn;

// Clears PropertyUnitConversionOn for its lifetime and restores the value it
// found.
class PropertyUnitConversionOff {
 public:
  PropertyUnitConversionOff() : saved_(PropertyUnitConversionOn) { PropertyUnitConversionOn = false; }
  ~PropertyUnitConversionOff() { PropertyUnitConversionOn = saved_; }
  PropertyUnitConversionOff(const PropertyUnitConversionOff&) = delete;
  PropertyUnitConversionOff& operator=(const PropertyUnitConversionOff&) = delete;

 private:
  Boolean saved_;
};

// User's units -> internal SI units, in place. Kinds without a conversion
// (quality, molar mass, angle, negative kinds ...) are left as they are.
// Specific heat, viscosity and conductivity are converted as the exact
// inverse of ToUserUnits. The molar basis is the caller's affair.
void FromUserUnits(PropertyKind kind, Extended& value);
// Internal SI units -> user's units, in place. Specific heat is not scaled
// for J: the callers apply that factor themselves.
void ToUserUnits(PropertyKind kind, Extended& value);

// User's units -> the English units of the older models, in place, whatever
// PropertyUnitConversionOn says. Kind -1 asks for degrees F instead of R.
// A molar-basis energy, entropy or volume is divided by molarMass first.
// Sets error 143 for a negative absolute temperature and 144 for a negative
// pressure (the converted value is kept).
//
// The pressure factors (0.145084 per kPa, 14.697 per atm) deliberately
// differ by about 0.03 % from the reciprocals of the SI factors of
// FromUserUnits; FromEnglishUnits uses the same factors, so a round trip
// through this pair is exact.
void ToEnglishUnits(PropertyKind kind, Extended& value, Extended molarMass);
// English model units -> user's units, in place; the inverse of
// ToEnglishUnits. Kinds 9 and 10 take an SI viscosity or conductivity and
// give English users their units; kinds -9 and -10 take English values and
// give SI users theirs.
void FromEnglishUnits(PropertyKind kind, Extended& value, Extended molarMass);

// The unit text of a kind in the current unit system ("kPa", "kJ/kg-K", ...);
// empty for a kind without units.
std::string PropertyUnitsText(PropertyKind kind);

// The unit system in short for the status bar, e.g. "SI C kPa kJ mass Deg".
std::string UnitSystemText();
