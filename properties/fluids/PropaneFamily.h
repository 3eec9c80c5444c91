// Propane and the two butanes: one equation form whose coefficients are
// fields of the object, so the butanes are propane objects with other values.
#pragma once

#include <cstdint>

#include "properties/helmholtz/GenEOSTransport.h"
#include "properties/helmholtz/HelmholtzTerms.h"

struct PropaneFamilyData;

class Propane : public GenEOST2 {
 public:
  Propane();
  Propane(const Propane&) = delete;
  Propane& operator=(const Propane&) = delete;

  // Ideal part: a_id[1..7], n_id[4..7]; residual: aa, ta, d [1..19].
  Extended a_id[8] = {};
  Extended n_id[8] = {};
  Extended aa[20] = {};
  Extended ta[20] = {};
  int32_t d[20] = {};

  Extended Phi_id(Extended tau, Extended delta) override { return Ideal(tau, delta).phi; }
  Extended dPhi_id_tau(Extended tau, Extended delta) override { return Ideal(tau, delta).t; }
  Extended dPhi_id_tau_tau(Extended tau, Extended delta) override { return Ideal(tau, delta).tt; }
  Extended phi_res(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedPhi).phi; }
  // Final: ResidualDelta takes the same value from eval_ directly.
  Extended dPhi_res_delta(Extended tau, Extended delta) final { return eval_.Residual(tau, delta, NeedD).d; }
  Extended dPhi_res_delta_delta(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedDD).dd; }
  Extended dPhi_res_delta_tau(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedDT).dt; }
  Extended dPhi_res_tau(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedT).t; }
  Extended dPhi_res_tau_tau(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedTT).tt; }

  // Error 4 and -999 at T <= 0; PCC at and above TCC.
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  // Background plus a critical term for densities at or above the critical one.
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  explicit Propane(const PropaneFamilyData& data);

 private:
  const HelmholtzDerivs& Ideal(Extended tau, Extended delta) { return eval_.Ideal(tau, delta); }
  const PropaneFamilyData& data_;
  HelmholtzResidualModel residual_;
  HelmholtzIdealModel ideal_;
  HelmholtzEvaluator eval_;
};

class n_butane : public Propane {
 public:
  n_butane();
};

class Isobutane : public Propane {
 public:
  Isobutane();
};
