// A Helmholtz fluid given as data: constants, term tables for the shared
// evaluators (every first and second derivative analytic), ancillary fits,
// and the generic transport arrays of its parent.
#pragma once

#include <initializer_list>
#include <vector>

#include "properties/helmholtz/GenEOSTransport.h"
#include "properties/helmholtz/HelmholtzTerms.h"

// The constants a fluid constructor writes (unwritten fields stay 0).
struct TableFluidConstants {
  Integer ID = 0;
  Extended MW = 0, R = 0, TCC = 0, PCC = 0, VCC = 0, Tf = 0;
  Extended TCorrMin = 0, TCorrMax = 0, PCorrMax = 0, TPlotLow = 0, TPlotHigh = 0;
  Extended TSurTenMin = 0, TSurTenMax = 0;
  Extended SurTenC[3] = {0, 0, 0};
  Extended SurTenX[3] = {1, 1, 1};
  Extended DipoleV = 0, sigmaLJ = 0, ek = 0, DELTAH_Fusion = 0;
  // Elements 0..12 of the generic transport forms.
  std::vector<Extended> ConCoef, VisCoef;
};

// A saturation fit in theta = 1 - Tr (Tr at most 1, so theta >= 0 and no
// fit leaves its real domain above the critical temperature):
//   S = lnTr ln Tr + sum c_i theta^(k_i * step)   (+ extra / theta)
// PSat = PCC exp(S / Tr or S), rho_f = (1 + S) / VCC, rho_g = exp(S) / VCC.
struct AncillaryFit {
  Extended step = 1;  // 1/2 for powers of sqrt(theta), 1/3 for cube roots
  std::vector<Extended> c, k;
  Extended lnTr = 0;
  // A term extra / theta; the fit then gives PCC (S = 0) for theta < 1e-6.
  Extended inverseTheta = 0;
  bool divideByTr = false;
  // Saturation densities handed to Improve_rho.
  bool refine = true;
  // Within 1e-5 K of TCC the critical density; a liquid estimate not above
  // it gives it too.
  bool criticalFloor = false;
};

// The sum S of a fit at T for a fluid with critical temperature Tc.
Extended AncillarySum(const AncillaryFit& fit, Extended T, Extended Tc);

// n delta^d tau^t exp(-g delta^l); g = 0 gives a power term.
HelmholtzTerm DeltaExponentialTerm(Extended n, Extended d, Extended t, Extended g, Extended l);

// One row of a residual table: l > 0 an exponential term exp(-delta^l),
// eta > 0 a Gaussian term exp(-eta (delta - eps)^2 - beta (tau - gamma)^2).
struct ResidualTermRow {
  Extended n, t, d, l = 0, eta = 0, beta = 0, gamma = 0, eps = 0;
};
HelmholtzResidualModel ResidualFromRows(std::initializer_list<ResidualTermRow> rows);

// The twelve-term short forms: their shared exponents with a fluid's N_i.
HelmholtzResidualModel NonPolarShortForm(const Extended (&N)[12]);
HelmholtzResidualModel PolarShortForm(const Extended (&N)[12]);
// The forty-term form shared by a few light fluids: 22 power terms, then 18
// with exp(-g delta^2), the first three of which cancel the delta^0 terms.
HelmholtzResidualModel FortyTermResidual(const Extended (&N)[40], Extended g);
// The Planck-Einstein ideal part: ln delta + a1 tau + a2 + c ln tau
//   + sum v_k ln(1 - exp(-u_k tau / Tc)).
// The ideal part of cp0 = sum c_k T^k (kJ/kg-K), with the molar enthalpy h0
// and entropy s0 at T0 (K) and P0 (kPa).
HelmholtzIdealModel Cp0PolynomialIdeal(const std::vector<Extended>& c, Extended MW, Extended R, Extended Tc,
                                       Extended VCC, Extended T0, Extended P0, Extended h0, Extended s0);
HelmholtzIdealModel PlanckEinsteinIdeal(Extended a1, Extended a2, Extended c, const std::vector<Extended>& v,
                                        const std::vector<Extended>& u, Extended Tc);

class HelmholtzTableFluid : public GenEOST1 {
 public:
  Extended Phi_id(Extended tau, Extended delta) override { return Ideal(tau, delta).phi; }
  Extended dPhi_id_tau(Extended tau, Extended delta) override { return Ideal(tau, delta).t; }
  Extended dPhi_id_tau_tau(Extended tau, Extended delta) override { return Ideal(tau, delta).tt; }
  Extended phi_res(Extended tau, Extended delta) override { return Residual(tau, delta, NeedPhi).phi; }
  Extended dPhi_res_delta(Extended tau, Extended delta) override { return Residual(tau, delta, NeedD).d; }
  Extended dPhi_res_delta_delta(Extended tau, Extended delta) override { return Residual(tau, delta, NeedDD).dd; }
  Extended dPhi_res_delta_tau(Extended tau, Extended delta) override { return Residual(tau, delta, NeedDT).dt; }
  Extended dPhi_res_tau(Extended tau, Extended delta) override { return Residual(tau, delta, NeedT).t; }
  Extended dPhi_res_tau_tau(Extended tau, Extended delta) override { return Residual(tau, delta, NeedTT).tt; }

  // Error 4 and -999 at T <= 0; PCC at and above TCC.
  Extended PSat(Extended T, Extended Q) override;
  Extended rho_f(Extended T) override;
  Extended rho_g(Extended T) override;
  bool SaturatedDensityEstimates(Extended T, Extended& rhoL, Extended& rhoV) override {
    rhoL = LiquidEstimate(T);
    rhoV = VapourEstimate(T);
    return true;
  }

 protected:
  // The models must outlive the object (static data of the fluid).
  HelmholtzTableFluid(const HelmholtzResidualModel& res, const HelmholtzIdealModel* ideal, const AncillaryFit& psat,
                      const AncillaryFit& liquid, const AncillaryFit& vapour);
  // Writes the constants and transport arrays, shifts the reference state and
  // then writes the Lennard-Jones values; the last step of every constructor.
  void Setup(const TableFluidConstants& c);
  // The ideal part with its tau derivatives; fluids with a form of their own
  // override it.
  virtual HelmholtzDerivs Ideal(Extended tau, Extended delta) { return eval_.Ideal(tau, delta); }
  const HelmholtzDerivs& Residual(Extended tau, Extended delta, unsigned need = NeedAll) {
    return eval_.Residual(tau, delta, need);
  }
  // The saturation pressure for T > 0 and the unrefined density estimates;
  // fluids with fits of other shapes override them.
  virtual Extended PSatFit(Extended T);
  virtual Extended LiquidEstimate(Extended T);
  virtual Extended VapourEstimate(Extended T);

  const AncillaryFit& psat_;
  const AncillaryFit& liquid_;
  const AncillaryFit& vapour_;

 private:
  HelmholtzEvaluator eval_;
};

// The two-branch conductivity of a few liquids: 10^(A + B (1 - T/Tstar)^(2/7))
// up to quality 0.999, C0 + C1 T + C2 T^2 above (W/m-K).
struct TwoBranchConductivity {
  Extended A = 0, B = 0, Tstar = 0, C0 = 0, C1 = 0, C2 = 0;
};

class TwoBranchConductivityFluid : public HelmholtzTableFluid {
 public:
  Extended Conductivity(const PropInfoItems& Value) override;

 protected:
  TwoBranchConductivityFluid(const HelmholtzResidualModel& res, const HelmholtzIdealModel* ideal,
                             const AncillaryFit& psat, const AncillaryFit& liquid, const AncillaryFit& vapour,
                             const TwoBranchConductivity& k)
      : HelmholtzTableFluid(res, ideal, psat, liquid, vapour), k_(k) {}

 private:
  const TwoBranchConductivity& k_;
};
