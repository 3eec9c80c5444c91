/*
 * Supplies the base answers for a substance whose class does not override an operation. Apart from
 * a few neutral results, a default returns PropertyFailValue through one of three helpers, which
 * differ in how they treat Checking and an error already pending. The error number goes to ErrorNo
 * and the argument text to ErrorArgs[1], both of them state outside the object. CallWithInputs
 * lets a class evaluate one operation inside another by lending the object different inputs for
 * that call.
 */
#include "core/PropertyObject.h"

#include "core/ErrorState.h"

Boolean NewPropertyCall = false;

PropertyObject::PropertyObject() { SetPropInfo(); }

PropertyObject::~PropertyObject() = default;

// Assigns the same values as the member initialisers, so a field added to the class needs a line
// here too. NextObject is only cleared; the object it pointed to is not deleted.
void PropertyObject::SetPropInfo() {
  CodeCharNo = 0;
  SubstanceNo = 0;
  HelpContext = 0;
  ExternalStrNo = 0;
  Checking = false;
  NIndVar = 0;
  VarType = VarTypeArray{};
  NextObject = nullptr;
  DELTAH_Fusion = 0;
}

Extended PropertyObject::Unavailable(const char* argText, Integer errorNo) {
  if (argText) ErrorArgs[1] = argText;
  // A negative ErrorNo does not count as pending and is replaced like 0. With Checking set, Tcrit
  // leaves ErrorNo alone, yet ErrorArgs[1] becomes "Critical temperature" and the result is -999.
  if (!Checking && ErrorNo <= 0) ErrorNo = errorNo;
  return PropertyFailValue;
}

Extended PropertyObject::UnavailableQuiet(const char* argText) {
  // Returns before touching ErrorArgs[1], so the text belonging to an error already pending is
  // kept; Unavailable would replace it.
  if (Checking || ErrorNo > 0) return PropertyFailValue;
  ErrorArgs[1] = argText;
  ErrorNo = 215;
  return PropertyFailValue;
}

Extended PropertyObject::NotApplicable(const char* argText) {
  ErrorArgs[1] = argText;
  ErrorNo = 118;
  return PropertyFailValue;
}

// The object must have come from new and must not be touched after this call. The virtual
// destructor releases the subclass part as well.
void PropertyObject::Done() { delete this; }

// This and the next two answer without an error: the base counts as an ideal gas, and a
// compressibility factor of 1 is that of pv = RT.
Extended PropertyObject::isIdealGas() { return 1; }
Extended PropertyObject::Phase(const PropInfoItems&) { return 0; }
Extended PropertyObject::Compressibility(const PropInfoItems&) { return 1; }

void PropertyObject::Plots(Integer, Integer&, InfoArray& Info, Integer&, PlotValues&, PlotValues&) {
  Info = InfoArray{};
}

// No text is passed, so ErrorArgs[1] keeps whatever it held before.
Extended PropertyObject::MolarMass() { return Unavailable(nullptr, 119); }
Extended PropertyObject::Tcrit() { return Unavailable("Critical temperature", 215); }
Extended PropertyObject::Pcrit() { return Unavailable("Critical pressure", 215); }
Extended PropertyObject::vcrit() { return Unavailable("Critical volume", 215); }
Extended PropertyObject::diPoleF() { return Unavailable("Dipole", 215); }
Extended PropertyObject::Temperature(const PropInfoItems&) { return Unavailable("Temperature", 215); }
Extended PropertyObject::Pressure(const PropInfoItems&) { return Unavailable("Pressure", 215); }
Extended PropertyObject::Enthalpy(const PropInfoItems&) { return Unavailable("Enthalpy", 215); }
Extended PropertyObject::IntEnergy(const PropInfoItems&) { return Unavailable("IntEnergy", 215); }
Extended PropertyObject::Entropy(const PropInfoItems&) { return Unavailable("Entropy", 215); }
Extended PropertyObject::Volume(const PropInfoItems&) { return Unavailable("Volume", 215); }
Extended PropertyObject::Quality(const PropInfoItems&) { return Unavailable("Quality", 215); }
Extended PropertyObject::SpecHeat(const PropInfoItems&) { return Unavailable("SpecHeat", 215); }
Extended PropertyObject::CVF(const PropInfoItems&) { return Unavailable("CVF", 215); }
Extended PropertyObject::Viscosity(const PropInfoItems&) { return Unavailable("Viscosity", 215); }
Extended PropertyObject::Conductivity(const PropInfoItems&) { return Unavailable("Conductivity", 215); }
Extended PropertyObject::WetBulb(const PropInfoItems&) { return NotApplicable("Wetbulb"); }
Extended PropertyObject::DewPoint(const PropInfoItems&) { return NotApplicable("DewPoint"); }
Extended PropertyObject::AbsHum(const PropInfoItems&) { return NotApplicable("AbsSum"); }
Extended PropertyObject::RelHum(const PropInfoItems&) { return NotApplicable("RelHum"); }
Extended PropertyObject::Prandtl(const PropInfoItems&) { return Unavailable("Prandtl", 215); }
Extended PropertyObject::SoundSpeed(const PropInfoItems&) { return Unavailable("SoundSpeed", 215); }
Extended PropertyObject::SurfaceTension(const PropInfoItems&) { return Unavailable("Surface tension", 215); }
Extended PropertyObject::VolExpCoef(const PropInfoItems&) { return Unavailable("VolExpCoef", 215); }
Extended PropertyObject::aCentricFactor() { return Unavailable(nullptr, 215); }
Extended PropertyObject::Fugacity(const PropInfoItems&) { return Unavailable("Fugacity", 215); }
Extended PropertyObject::Ttriple() { return Unavailable("Triple point temperature", 215); }
// 118 is also the number NotApplicable sets, but going through Unavailable it respects Checking
// and a pending error.
Extended PropertyObject::T_sat(const PropInfoItems&) { return Unavailable("T_sat", 118); }
Extended PropertyObject::P_sat(const PropInfoItems&) { return Unavailable("P_sat", 118); }
Extended PropertyObject::enthalpyoffusion() { return Unavailable("Enthalpy_Fusion", 215); }
Extended PropertyObject::LJ_ek() { return Unavailable("Lennard Jones potentials", 215); }
Extended PropertyObject::LJ_sigma() { return Unavailable("Lennard Jones potentials", 215); }
Extended PropertyObject::FreezingPt(const PropInfoItems&) { return UnavailableQuiet("FreezingPt"); }
Extended PropertyObject::ElectricalResistivity(const PropInfoItems&) { return UnavailableQuiet("ElectcricalResistitivity"); }
Extended PropertyObject::LinearExpCoef(const PropInfoItems&) { return UnavailableQuiet("LinearExpCoef"); }
Extended PropertyObject::TotalThermalExp(const PropInfoItems&) { return UnavailableQuiet("LinearExpansionTotalThermalExp"); }
Extended PropertyObject::YoungsModulus(const PropInfoItems&) { return UnavailableQuiet("YoungsModulus"); }
Extended PropertyObject::PoissonsRatio(const PropInfoItems&) { return UnavailableQuiet("PoissonsRatio"); }
Extended PropertyObject::UltimateStress(const PropInfoItems&) { return UnavailableQuiet("UltimateStress"); }
Extended PropertyObject::YieldStress(const PropInfoItems&) { return UnavailableQuiet("YieldStress"); }
Extended PropertyObject::Emissivity(const PropInfoItems&) { return UnavailableQuiet("Emissivity"); }
Extended PropertyObject::NormalBoilingPt() { return UnavailableQuiet("NormalBoilingPt"); }
Extended PropertyObject::Enthalpy_vaporization(const PropInfoItems&) { return UnavailableQuiet("Enthalpy_vaporization"); }
Extended PropertyObject::MolarMass_soln(const PropInfoItems&) { return UnavailableQuiet("MolarMass_soln"); }
Extended PropertyObject::IsentropicExponent(const PropInfoItems&) { return UnavailableQuiet("IsentropicExponent"); }

// Runs op on this same object, so op sees the lent NIndVar and VarType while the other fields stay
// as they are. An error op raises remains in ErrorNo after the return; only the inputs are put
// back.
Extended PropertyObject::CallWithInputs(Extended (PropertyObject::*op)(const PropInfoItems&), Integer n,
                                        Integer code1, Extended v1, Integer code2, Extended v2) {
  const Integer savedN = NIndVar;
  const VarTypeArray savedTypes = VarType;
  NIndVar = n;
  VarType[1] = code1;
  VarType[2] = code2;
  // The third input stays 0 while VarType[3] keeps the code it had, so n should be at most 2.
  PropInfoItems in;
  in[1] = v1;
  in[2] = v2;
  // A call through a member pointer still dispatches virtually: with &PropertyObject::Enthalpy, a
  // subclass's own Enthalpy runs.
  const Extended r = (this->*op)(in);
  NIndVar = savedN;
  VarType = savedTypes;
  return r;
}
