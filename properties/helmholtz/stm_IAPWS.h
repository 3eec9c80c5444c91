// Water and steam on the Helmholtz framework: the 1995 formulation with its
// saturation equations as ancillaries, analytic heat capacities, surface
// tension, and viscosity and conductivity of the 1985 formulations.
#pragma once

#include "properties/helmholtz/GenEOSTransport.h"
#include "properties/helmholtz/HelmholtzTerms.h"

class stm_IAPWS : public GenEOST1 {
 public:
  stm_IAPWS();

  Extended SpecHeat(const PropInfoItems& Value) override;
  Extended CVF(const PropInfoItems& Value) override;
  Extended Viscosity(const PropInfoItems& Value) override;
  Extended Conductivity(const PropInfoItems& Value) override;
  Extended SurfaceTension(const PropInfoItems& Value) override;

  Extended Phi_id(Extended tau, Extended delta) override;
  Extended phi_res(Extended tau, Extended delta) override;
  // Final: ResidualDelta takes the same value from eval_ directly.
  Extended dPhi_res_delta(Extended tau, Extended delta) final;
  Extended dPhi_res_delta_delta(Extended tau, Extended delta) override;
  Extended dPhi_res_delta_tau(Extended tau, Extended delta) override;
  Extended dPhi_id_tau(Extended tau, Extended delta) override;
  Extended dPhi_id_tau_tau(Extended tau, Extended delta) override;
  Extended dPhi_res_tau(Extended tau, Extended delta) override;
  Extended dPhi_res_tau_tau(Extended tau, Extended delta) override;
  Extended PSat(Extended T, Extended Q) override;
  Extended TSat(Extended P, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;

  // The ideal and residual parts with the derivatives asked for (the others 0).
  void AIDEAL(bool LPHI, bool LPHID, bool LPHIDD, bool LPHIT, bool LPHITT, bool LPHIDT, Extended& PHI, Extended& PHID,
              Extended& PHIDD, Extended& PHIT, Extended& PHITT, Extended& PHIDT, Extended TAU, Extended DEL);
  void ARESID(bool LPHI, bool LPHID, bool LPHIDD, bool LPHIT, bool LPHITT, bool LPHIDT, Extended& PHI, Extended& PHID,
              Extended& PHIDD, Extended& PHIT, Extended& PHITT, Extended& PHIDT, Extended TAU, Extended DEL);
  // Viscosity (Pa-s) and conductivity (W/m-K) of the object's inputs; -999 when not computed.
  void Transport(const PropInfoItems& Value, Extended& Vis, Extended& THCond, const char* asked);

 private:
  // Viscosity or conductivity in the user's units, -999 when not computed.
  Extended TransportResult(const PropInfoItems& Value, bool viscosity);
  Extended CV = 0;
  HelmholtzEvaluator eval_;
};

// Viscosity (Pa-s) and thermal conductivity (W/m-K) of water at T (K) and rho
// (kg/m3), with the isothermal compressibility kappa (1/MPa) and (dP/dT)_rho
// (MPa/K) for the critical enhancements. Kind 1 or 3 also gives the conductivity.
void WaterTransportCore(Integer kind, Extended kappa, Extended dPdT, Extended rho, Extended T, Extended& Vis,
                        Extended& THCond);
// The water formulation's reduced Helmholtz energy as data.
const HelmholtzResidualModel& IAPWS95Residual();
const HelmholtzIdealModel& IAPWS95Ideal();
