// The classic water substance class (Steam, Water, Steam_NBS, R718 and Ice):
// vapour, liquid, two-phase mixture and ice from any two of T, P, h, u, s, v
// and x, with transport and derived properties. Every state goes through
// SolveSteamState and is read from SteamStateCache.
#pragma once

#include <string>

#include "core/PropertyObject.h"

class SteamNBS : public PropertyObject {
 public:
  SteamNBS();

  // Ice objects take a state exactly at 273.15 K on the solid side.
  Boolean isIce = false;

  Extended isIdealGas() override;
  Extended MolarMass() override;
  Extended Tcrit() override;
  Extended Pcrit() override;
  Extended vcrit() override;
  Extended diPoleF() override;
  Extended Temperature(const PropInfoItems& Value) override;
  Extended Pressure(const PropInfoItems& Value) override;
  Extended Enthalpy(const PropInfoItems& Value) override;
  Extended IntEnergy(const PropInfoItems& Value) override;
  Extended Entropy(const PropInfoItems& Value) override;
  Extended Volume(const PropInfoItems& Value) override;
  Extended Quality(const PropInfoItems& Value) override;
  Extended SpecHeat(const PropInfoItems& Value) override;
  Extended CVF(const PropInfoItems& Value) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  Extended Prandtl(const PropInfoItems& Value) override;
  Extended SoundSpeed(const PropInfoItems& Value) override;
  Extended SurfaceTension(const PropInfoItems& Value) override;
  Extended VolExpCoef(const PropInfoItems& Value) override;
  Extended aCentricFactor() override;
  Extended Fugacity(const PropInfoItems& Value) override;
  Extended Ttriple() override;
  Extended T_sat(const PropInfoItems& Value) override;
  Extended P_sat(const PropInfoItems& Value) override;
  Extended enthalpyoffusion() override;
  Extended LJ_ek() override;
  Extended LJ_sigma() override;
  Extended Phase(const PropInfoItems& Value) override;
  Extended Compressibility(const PropInfoItems& Value) override;
  Extended NormalBoilingPt() override;
  Extended Enthalpy_vaporization(const PropInfoItems& Value) override;
  Extended IsentropicExponent(const PropInfoItems& Value) override;
  void Plots(Integer Code, Integer& NCode, InfoArray& Info, Integer& N, PlotValues& theXData,
             PlotValues& theYData) override;
  // cv from the state a preceding resolution left in the cache.
  virtual Extended SpecHeat_v(const PropInfoItems& Value);

 private:
  // Resolves the object's own inputs for the property outCode.
  void Resolve(const PropInfoItems& Value, Integer outCode);
  // Resolve, then the cached property code.
  Extended StateProperty(const PropInfoItems& Value, Integer code);
  // The name the substance was called by, for messages.
  std::string SubstanceName() const;
  // value, or error 100 naming the substance and property when it is not finite.
  Extended Finite(Extended value, const char* property) const;
  // The output code of an operation that only needs the state: u, or h when
  // an input is u.
  Integer StateOutCode() const;
  // Resolves and rejects a two-phase state with error 214 naming what; false
  // when nothing is to be computed.
  bool SinglePhaseState(const PropInfoItems& Value, const char* what, Integer help);
  Extended SaturationFunction(const PropInfoItems& Value, Integer inCode, Integer outCode, const char* name,
                              const char* inputName);
};
