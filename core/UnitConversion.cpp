/*
 * Scales one property value in place between the units the user works in and those a property
 * model computes in, choosing the factor from the kind of value and the active unit settings. Two
 * pairs of routines do this: one goes to and from SI and obeys PropertyUnitConversionOn, the other
 * goes to and from English units with fitted factors of its own and ignores that switch. Within a
 * pair both directions must use the same factors, or a value passed there and back would drift.
 * The two text routines read the same settings, so labels follow the same choice as the numbers.
 */
#include "core/UnitConversion.h"

#include "core/ErrorState.h"
#include "core/Settings.h"

Boolean PropertyUnitConversionOn = true;

namespace {

constexpr Extended RankineOffset = 459.67L;
constexpr Extended KelvinOffset = 273.15L;
constexpr Extended psiaPerkPa = 6.89475729316836133672L;  // kPa per psia: lbf/in²
constexpr Extended kPaPerAtm = 101.325L;
constexpr Extended kJkgPerBtulb = 2.326L;
constexpr Extended kJkgKPerBtulbR = 4.1868L;  // 1.8 × 2.326: the IT Btu per pound and rankine
constexpr Extended m3kgPerFt3lb = 0.0624279605761446119563L;  // 0.3048³ / 0.45359237
constexpr Extended NmPerLbfFt = 0.068521765856791755191L;
constexpr Extended MetresPerFoot = 0.3048L;
constexpr Extended PsiaPerGPa = 145037.737730209215154L;
constexpr Extended KsiPerMPa = 0.145037737730209215154L;
constexpr Extended ViscosityFactor = 2419.08831050222471776L;  // kg/m-s -> lb_m/ft-hr
constexpr Extended ConductivityFactor = 0.577789316542998165128L;  // W/m-K -> Btu/hr-ft-R
// The English models convert with factors of their own, as they were fitted
// (like the pressure pair of PsiaFactor), not with the units' definitions.
constexpr Extended EnglishConductivityFactor = 0.5778L;
constexpr Extended EnglishViscosityFactor = 2419.1L;
constexpr Extended BtulbPerkJkg = 0.42992L;
constexpr Extended BtulbRPerkJkgK = 0.238846L;
constexpr Extended Ft3lbPerM3kg = 16.01846L;

bool English() { return ActiveUnitInfo.Units == UnitType::Eng; }
bool Molar() { return ActiveUnitInfo.Specific == SpecificType::Molar; }
bool Celsius() { return ActiveUnitInfo.TUnits == TUnitType::CF; }
bool InJoule() { return ActiveUnitInfo.EUnits == EnergyType::Joule; }

// Only the positive codes count, so kind -1 is not a temperature here and FromUserUnits and
// ToUserUnits pass it through unchanged.
bool IsTemperature(PropertyKind kind) {
  return kind == pkTemperature || kind == pkWetBulb || kind == pkDewPoint;
}

// psia per user pressure unit, the factor of the English-model pair.
Extended PsiaFactor() {
  // In an English system PUnits is read differently: baratm stands for atm rather than bar, and
  // any other setting counts as psia with factor 1.
  if (English()) return ActiveUnitInfo.PUnits == PUnitType::baratm ? 14.697L : 1.0L;
  switch (ActiveUnitInfo.PUnits) {
    case PUnitType::kP: return 0.145084L;
    case PUnitType::baratm: return 14.5084L;
    case PUnitType::Pa: return 0.000145084L;
    case PUnitType::MPa: return 145.084L;
  }
  return 1.0L;
}

}  // namespace

void FromUserUnits(PropertyKind kind, Extended& value) {
  if (!PropertyUnitConversionOn) return;
  if (IsTemperature(kind)) {
    // English input goes through rankine to kelvin: 32 F gives (32 + 459.67) / 1.8 = 273.15 K. The
    // offset must be added before the division.
    if (English())
      value = Celsius() ? (value + RankineOffset) / 1.8L : value / 1.8L;
    else if (Celsius())
      value = value + KelvinOffset;
    return;
  }
  if (English()) {
    switch (kind) {
      case pkPressure:
        value = ActiveUnitInfo.PUnits == PUnitType::baratm ? value * kPaPerAtm : value * psiaPerkPa;
        break;
      case pkEnthalpy:
      case pkIntEnergy: value = value * kJkgPerBtulb; break;
      case pkEntropy:
      case pkSpecHeat: value = value * kJkgKPerBtulbR; break;
      case pkVolume: value = value * m3kgPerFt3lb; break;
      case pkViscosity: value = value / ViscosityFactor; break;
      case pkConductivity: value = value / ConductivityFactor; break;
      // Density is the reciprocal of volume, so it divides by the factor that volume multiplies
      // by.
      case pkDensity: value = value / m3kgPerFt3lb; break;
      case pkSurfaceTension: value = value / NmPerLbfFt; break;
      // Both contain one length that goes from feet to metres: 10 ft/s gives 3.048 m/s and 10
      // ohm-ft gives 3.048 ohm-m.
      case pkVelocity:
      case pkResistivity: value = value * MetresPerFoot; break;
      // A rankine degree is 1/1.8 of a kelvin, so a per-degree value grows: 0.001 1/R is 0.0018
      // 1/K.
      case pkExpansion: value = value * 1.8L; break;
      case pkModulus: value = value / PsiaPerGPa; break;
      case pkStress: value = value / KsiPerMPa; break;
      default: break;
    }
    return;
  }
  switch (kind) {
    case pkPressure:
      switch (ActiveUnitInfo.PUnits) {
        // 2 bar becomes 200 kPa here, as do 200000 Pa and 0.2 MPa in the cases below.
        case PUnitType::baratm: value = value * 100; break;
        case PUnitType::Pa: value = value / 1000; break;
        case PUnitType::MPa: value = value * 1000; break;
        case PUnitType::kP: break;
      }
      break;
    case pkEnthalpy:
    case pkIntEnergy:
    case pkEntropy:
      if (InJoule()) value = value / 1000;
      break;
    default: break;
  }
}

void ToUserUnits(PropertyKind kind, Extended& value) {
  if (!PropertyUnitConversionOn) return;
  if (IsTemperature(kind)) {
    // Undoes FromUserUnits in reverse order: scale first, then take the offset off, so 273.15 K
    // gives 491.67 - 459.67 = 32 F.
    if (English())
      value = Celsius() ? value * 1.8L - RankineOffset : value * 1.8L;
    else if (Celsius())
      value = value - KelvinOffset;
    return;
  }
  // The cases here and in the SI switch below mirror those of FromUserUnits; a factor changed in
  // one routine has to change in the other, or a round trip no longer returns its value.
  if (English()) {
    switch (kind) {
      case pkPressure:
        value = ActiveUnitInfo.PUnits == PUnitType::baratm ? value / kPaPerAtm : value / psiaPerkPa;
        break;
      case pkEnthalpy:
      case pkIntEnergy: value = value / kJkgPerBtulb; break;
      case pkEntropy:
      case pkSpecHeat: value = value / kJkgKPerBtulbR; break;
      case pkVolume: value = value / m3kgPerFt3lb; break;
      case pkViscosity: value = value * ViscosityFactor; break;
      case pkConductivity: value = value * ConductivityFactor; break;
      case pkDensity: value = value * m3kgPerFt3lb; break;
      case pkSurfaceTension: value = value * NmPerLbfFt; break;
      case pkVelocity:
      case pkResistivity: value = value / MetresPerFoot; break;
      case pkExpansion: value = value / 1.8L; break;
      case pkModulus: value = value * PsiaPerGPa; break;
      case pkStress: value = value * KsiPerMPa; break;
      default: break;
    }
    return;
  }
  switch (kind) {
    case pkPressure:
      switch (ActiveUnitInfo.PUnits) {
        case PUnitType::baratm: value = value / 100; break;
        case PUnitType::Pa: value = value * 1000; break;
        case PUnitType::MPa: value = value / 1000; break;
        case PUnitType::kP: break;
      }
      break;
    case pkEnthalpy:
    case pkIntEnergy:
    case pkEntropy:
      if (InJoule()) value = value * 1000;
      break;
    default: break;
  }
}

void ToEnglishUnits(PropertyKind kind, Extended& value, Extended molarMass) {
  // -pkTemperature is a request for degrees F and is handled before the sign is dropped below;
  // without this early branch it would come out in rankine.
  if (kind == -pkTemperature) {  // to degrees F
    if (English()) {
      if (!Celsius()) value = value - RankineOffset;
    } else {
      // 25 C becomes 1.8 * 25 + 32 = 77 F, and 298.15 K becomes 536.67 - 459.67 = 77 F.
      value = Celsius() ? 1.8L * value + 32 : 1.8L * value - RankineOffset;
    }
    if (value < -RankineOffset) SetError(143);
    return;
  }
  // Other negative kinds convert like their positive twins, so -2 is treated as a pressure.
  switch (kind < 0 ? -kind : kind) {
    case pkTemperature:  // to Rankine
      if (English()) {
        if (Celsius()) value = value + RankineOffset;
      } else {
        value = Celsius() ? 1.8L * value + 32 + RankineOffset : 1.8L * value;
      }
      if (value < 0) SetError(143);
      break;
    case pkPressure:
      value = value * PsiaFactor();
      if (value < 0) SetError(144);
      break;
    case pkEnthalpy:
    case pkIntEnergy:
      // Dividing a value per kmol by kg/kmol gives one per kg, and the English units work the same
      // way, so the factors below need only the mass basis. molarMass must be nonzero on this
      // path.
      if (Molar()) value = value / molarMass;
      if (!English()) {
        value = value * BtulbPerkJkg;
        // 100000 J/kg is 42992 after the factor and 42.992 Btu/lb_m after this division, the same
        // as for 100 kJ/kg.
        if (InJoule()) value = value / 1000;
      }
      break;
    case pkEntropy:
      if (Molar()) value = value / molarMass;
      if (!English()) {
        value = value * BtulbRPerkJkgK;
        if (InJoule()) value = value / 1000;
      }
      break;
    case pkVolume:
      if (Molar()) value = value / molarMass;
      if (!English()) value = value * Ft3lbPerM3kg;
      break;
    case pkVelocity:
      if (!English()) value = value / MetresPerFoot;
      break;
    default: break;
  }
}

void FromEnglishUnits(PropertyKind kind, Extended& value, Extended molarMass) {
  if (kind == -pkTemperature) {  // from degrees F
    if (English()) {
      if (!Celsius()) value = value + RankineOffset;
    } else {
      // 77 F gives 45 / 1.8 = 25 C; with the kelvin setting 273.15 is added, which makes 298.15 K.
      value = Celsius() ? (value - 32) / 1.8L : (value - 32) / 1.8L + KelvinOffset;
    }
    return;
  }
  // These two kinds must be caught with their sign intact, because here the sign says which units
  // the value arrives in: positive for SI, negative for English. The absolute kind used further
  // down would lose that.
  if (kind == pkViscosity || kind == pkConductivity) {  // an SI value
    if (English()) value = value * (kind == pkViscosity ? EnglishViscosityFactor : EnglishConductivityFactor);
    return;
  }
  if (kind == -pkViscosity || kind == -pkConductivity) {  // an English value
    if (!English()) value = value / (kind == -pkViscosity ? EnglishViscosityFactor : EnglishConductivityFactor);
    return;
  }
  switch (kind < 0 ? -kind : kind) {
    case pkTemperature:  // from Rankine
      if (English()) {
        if (Celsius()) value = value - RankineOffset;
      } else {
        value = Celsius() ? value / 1.8L - KelvinOffset : value / 1.8L;
      }
      break;
    case pkPressure: value = value / PsiaFactor(); break;
    case pkEnthalpy:
    case pkIntEnergy:
      // The mass basis is turned back into the molar one with the molarMass that ToEnglishUnits
      // divided by; another value would not return the original.
      if (Molar()) value = molarMass * value;
      if (!English()) {
        value = value / BtulbPerkJkg;
        if (InJoule()) value = value * 1000;
      }
      break;
    case pkEntropy:
      if (Molar()) value = molarMass * value;
      if (!English()) {
        value = value / BtulbRPerkJkgK;
        if (InJoule()) value = value * 1000;
      }
      break;
    case pkVolume:
      if (Molar()) value = molarMass * value;
      if (!English()) value = value / Ft3lbPerM3kg;
      break;
    case pkVelocity:
      if (!English()) value = value * MetresPerFoot;
      break;
    default: break;
  }
}

std::string PropertyUnitsText(PropertyKind kind) {
  const bool eng = English();
  const bool molar = Molar();
  std::string energy = InJoule() ? "J" : "kJ";
  if (IsTemperature(kind)) {
    if (eng) return Celsius() ? "F" : "R";
    return Celsius() ? "C" : "K";
  }
  switch (kind) {
    case pkPressure:
      if (eng) return ActiveUnitInfo.PUnits == PUnitType::kP ? "psia" : "atm";
      switch (ActiveUnitInfo.PUnits) {
        case PUnitType::kP: return "kPa";
        case PUnitType::baratm: return "bar";
        case PUnitType::Pa: return "Pa";
        case PUnitType::MPa: return "MPa";
      }
      return "";
    case pkEnthalpy:
    case pkIntEnergy:
      if (eng) return molar ? "Btu/lbmol" : "Btu/lb_m";
      return energy + (molar ? "/kmol" : "/kg");
    case pkEntropy:
      if (eng) return molar ? "Btu/lbmol-R" : "Btu/lb_m-R";
      return energy + (molar ? "/kmol-K" : "/kg-K");
    case pkVolume:
      if (eng) return molar ? "ft^3/lbmol" : "ft^3/lb_m";
      return molar ? "m^3/kmol" : "m^3/kg";
    case pkQuality:
    case pkHumidityRatio:
    case pkRelHumidity: return "-";
    case pkViscosity: return eng ? "lb_m/ft-hr" : "kg/m-s";
    case pkConductivity: return eng ? "Btu/hr-ft-R" : "W/m-K";
    case pkDensity:
      if (eng) return molar ? "lbmol/ft^3" : "lb_m/ft^3";
      return molar ? "kmol/m^3" : "kg/m^3";
    case pkSurfaceTension: return eng ? "lb_f/ft" : "N/m";
    case pkMolarMass: return eng ? "lb_m/lbmol" : "kg/kmol";
    case pkVelocity: return eng ? "ft/s" : "m/s";
    // The angle text follows Trig, not the choice between English and SI.
    case pkAngle: return ActiveUnitInfo.Trig == TrigType::Degrees ? "degrees" : "radians";
    case pkResistivity: return eng ? "ohm-ft" : "ohm-m";
    case pkExpansion: return eng ? "1/R" : "1/K";
    case pkModulus: return eng ? "psia" : "GPa";
    case pkStress: return eng ? "ksi" : "MPa";
    case pkPercent: return "%";
    default: return "";  // specific heat and unknown kinds
  }
}

// Builds the line piece by piece, each piece but the last ending in its own space, so no
// separators are needed. An English system gets no J or kJ entry; an example is "Eng F psia mass
// Deg".
std::string UnitSystemText() {
  const bool eng = English();
  std::string s = eng ? "Eng " : "SI ";
  if (eng)
    s += Celsius() ? "F " : "R ";
  else
    s += Celsius() ? "C " : "K ";
  switch (ActiveUnitInfo.PUnits) {
    case PUnitType::kP: s += eng ? "psia " : "kPa "; break;
    case PUnitType::baratm: s += eng ? "atm " : "bar "; break;
    case PUnitType::Pa: s += "Pa "; break;
    case PUnitType::MPa: s += "MPa "; break;
  }
  if (!eng) s += InJoule() ? "J " : "kJ ";
  s += Molar() ? "molar " : "mass ";
  s += ActiveUnitInfo.Trig == TrigType::Degrees ? "Deg" : "Rad";
  return s;
}
