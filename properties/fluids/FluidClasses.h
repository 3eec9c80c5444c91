// The Helmholtz fluid classes of this unit; the catalogue creates them.
#pragma once

#include "properties/fluids/HelmholtzFluid.h"

class ammonia : public HelmholtzFluid<GenEOST1> {
 public:
  ammonia();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  // The correlations in SI: Pa-s from T (K) and the molar density (mol/L);
  // W/m-K from T and the mass density (kg/m3).
  Extended ViscositySI(Extended T, Extended rhoMolar) const;
  static Extended ConductivitySI(Extended T, Extended rho);
};

// Saves the object's inputs and the warning switch while a transport routine
// resolves auxiliary states of its own; restores both on every exit.
class AuxiliaryStates {
 public:
  explicit AuxiliaryStates(PropertyObject& o);
  ~AuxiliaryStates();
  AuxiliaryStates(const AuxiliaryStates&) = delete;
  AuxiliaryStates& operator=(const AuxiliaryStates&) = delete;

 private:
  PropertyObject& o_;
  Integer nIndVar_;
  Integer varType1_, varType2_;
  Boolean warningsOff_;
};

class Nitrogen : public HelmholtzFluid<GenEOST1> {
 public:
  Nitrogen();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;

  // Transport tables, indexed 1..6 and 1..10.
  Extended Nmu[7] = {}, ptmu[7] = {};
  Integer pdmu[7] = {}, plmu[7] = {}, Gammamu[7] = {};
  Extended Nk[11] = {}, ptk[11] = {};
  Integer pdk[11] = {}, plk[11] = {}, gammak[11] = {};

 protected:
  Nitrogen(const HelmholtzResidualModel& res, const HelmholtzIdealModel& id) : HelmholtzFluid(res, id) {}
  struct TransportTables {
    Extended Nmu[6], ptmu[6];
    Integer pdmu[6], plmu[6];
    Extended Nk[10], ptk[10];
    Integer pdk[10], plk[10];
  };
  void FillTransportTables(const TransportTables& t);

 private:
  // Dilute and residual viscosity, micropascal-seconds.
  void ViscosityParts(Extended T, Extended rhoMolar, Extended& eta0, Extended& etar) const;
  // W/m-K at T (K) and the molar density (mol/L); cp and cv of the
  // enhancement are those of the inputs. After an error the result is not used.
  Extended ConductivitySI(const PropInfoItems& Value, Extended T, Extended rhoMolar);
  // chi of the critical enhancement at T' for the molar density; false after an error.
  bool Susceptibility(Extended T, Extended rhoMolar, Extended& chi);
};

class Argon : public Nitrogen {
 public:
  Argon();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class Oxygen : public Nitrogen {
 public:
  Oxygen();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class Air_ha : public Nitrogen {
 public:
  Air_ha();
  Extended Tcrit() override;
  Extended Pcrit() override;
  Extended vcrit() override;
  Extended Ttriple() override;
  Extended T_sat(const PropInfoItems& Value) override;
  Extended P_sat(const PropInfoItems& Value) override;
  Extended Phi_id(Extended tau, Extended delta) override;
  Extended dPhi_id_tau(Extended tau, Extended delta) override;
  Extended dPhi_id_tau_tau(Extended tau, Extended delta) override;
  Extended PSat(Extended T, Extended Q) override;
  Extended PBub(Extended T) override;
  Extended PDew(Extended T) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class Methane : public HelmholtzFluid<GenEOST2> {
 public:
  Methane();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class Ethane : public HelmholtzFluid<GenEOST2> {
 public:
  Ethane();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class CarbonDioxide : public HelmholtzFluid<GenEOST3> {
 public:
  CarbonDioxide();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  // Viscosity, Pa-s, at T (K) and rho (kg/m3); warns outside 200-1500 K.
  Extended mu(Extended T, Extended rho);

 private:
  // (d rho/d P)_T in kg/m3 per MPa at T' from two states at P (kPa) +-0.01 %;
  // false after an error.
  bool DensitySlope(Extended T, Extended P, Extended& X);
};

class R134a : public HelmholtzFluid<GenEOST4> {
 public:
  R134a();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  bool SaturatedDensityEstimates(Extended T, Extended& rhoL, Extended& rhoV) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  // Pa-s at T (K) and rho (kg/m3); error 100 beyond the density limit.
  Extended ViscositySI(Extended T, Extended rho);

 private:
  // The last saturation pressure and estimated saturated densities, each
  // with its T: one resolution asks for them at a temperature several times.
  Extended psatT_ = -1, psat_ = 0, liquidT_ = -1, liquid_ = 0, vapourT_ = -1, vapour_ = 0;
  Extended LiquidEstimate(Extended T);
  Extended VapourEstimate(Extended T);
};

class R22_ha : public HelmholtzFluid<GenEOST4> {
 public:
  R22_ha();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class R32 : public HelmholtzFluid<GenEOST4> {
 public:
  R32();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class R152a : public HelmholtzFluid<GenEOST4> {
 public:
  R152a();
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};

class Helium : public HelmholtzFluid<GenEOST1> {
 public:
  Helium();
  Extended Ttriple() override;
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  // The correlations in SI at T (K) and rho (kg/m3).
  static Extended ViscositySI(Extended T, Extended rho);
  static Extended ConductivitySI(Extended T, Extended rho);
};

class NEON : public HelmholtzFluid<GenEOST1> {
 public:
  NEON();
  Extended Phi_id(Extended tau, Extended delta) override;
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
};
