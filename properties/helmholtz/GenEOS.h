// The base class of every fluid given by a Helmholtz-energy equation of
// state: its constants, the numerical defaults of the reduced-energy
// derivatives, saturation helpers, range checks, state resolution from any
// two properties (doCalc with the shared last-state array EOSLastState), the
// reference-state shift and every thermodynamic property operation.
#pragma once

#include <cstdint>
#include <string>

#include "core/PropertyObject.h"
#include "core/Types.h"
#include "properties/helmholtz/HelmholtzTerms.h"

// The last resolved state of any Helmholtz fluid, indexed 1..12: T, P, h, u,
// s, v, x in the user's units and basis, [10] the fluid's ID, [11] its
// reference choice, [12] the pool index of the phase text.
extern Extended EOSLastState[13];
// No cached state matches afterwards (entries 1..10 := 0).
void ForgetEOSLastState();
// Registers the resets of EOSLastState with the compiled-model lifecycle and
// the unit-system change; idempotent.
void InstallHelmholtzLibrary();

class GenEOS;

// The working record of one resolution (SI: K, kPa, m3/kg, kJ/kg, kJ/kg-K).
struct EOSStateRec {
  Extended Value1 = 0, Value2 = 0;
  Extended T = 0, P = 0, v = 0, u = 0, h = 0, s = 0;
  GenEOS* Self = nullptr;
  Extended x = 0;
  Integer Iter = 0;
};

class GenEOS : public PropertyObject {
 public:
  GenEOS();

  Integer ID = 0;
  Extended TPlotLow = 0, TPlotHigh = 0;
  Boolean doingPropertyPlot = false;
  Extended TSurTenMin = 0, TSurTenMax = 0;
  Extended SurTenC[3] = {0, 0, 0};
  Extended SurTenX[3] = {0, 0, 0};
  Boolean isBlend = false;
  Extended R = 0, TCC = 0, PCC = 0, VCC = 0, MW = 0;
  Extended TCorrMin = 0, TCorrMax = 0, PCorrMax = 0;
  Extended Tf = 0, DipoleV = 0, sigmaLJ = 0, ek = 0;

  // ---- operations of PropertyObject ----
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

  // ---- the fluid's reduced Helmholtz energy and ancillaries (SI) ----
  virtual Extended Phi_id(Extended tau, Extended delta);
  virtual Extended phi_res(Extended tau, Extended delta);
  virtual Extended dPhi_res_delta(Extended tau, Extended delta);
  virtual Extended dPhi_res_delta_delta(Extended tau, Extended delta);
  virtual Extended dPhi_res_delta_tau(Extended tau, Extended delta);
  virtual Extended dPhi_id_tau(Extended tau, Extended delta);
  virtual Extended dPhi_id_tau_tau(Extended tau, Extended delta);
  virtual Extended dPhi_res_tau(Extended tau, Extended delta);
  virtual Extended dPhi_res_tau_tau(Extended tau, Extended delta);
  virtual Extended PSat(Extended T, Extended Q);
  virtual Extended PBub(Extended T);
  virtual Extended PDew(Extended T);
  virtual Extended TSat(Extended P, Extended Q);
  virtual Extended rho_f(Extended T);
  virtual Extended rho_g(Extended T);
  virtual Extended SpecHeat_v(const PropInfoItems& Value);
  // The unrefined saturated densities at T (kg/m3) from which rho_f and rho_g
  // refine with Improve_rho; false for a fluid whose densities come otherwise.
  // The state solvers skip the refinements for states plainly off the dome.
  virtual bool SaturatedDensityEstimates(Extended T, Extended& rhoL, Extended& rhoV);

  // dPhi_res_delta, from the fluid's evaluator without the virtual call when
  // that is where dPhi_res_delta takes it: the density searches ask for it
  // on every trial.
  Extended ResidualDelta(Extended tau, Extended delta) {
    return residualEval_ != nullptr ? residualEval_->Residual(tau, delta, NeedD).d : dPhi_res_delta(tau, delta);
  }
  Extended Improve_rho(Extended T, Extended rho, Extended Q);
  // A result as the caller receives it: one that is not a finite number is
  // error 326 naming the property and the fluid, and the marker -999.
  Extended Delivered(Extended value, const char* what);
  // Equation evaluations made by Improve_rho so far (wrapping around): the
  // state solvers bound their work with it.
  std::uint64_t RefinementSteps = 0;
  void CheckRange(Integer IType, Extended Value);
  void doCalc(Integer NIndVars, Integer DepVar, Integer In1, Integer In2, Extended Value1, Extended Value2);
  void ShiftReference();
  void GetTrhoP(const std::string& SF, const PropInfoItems& Value, Extended& T, Extended& rho, Extended& P);

 protected:
  // For a fluid constructor that sets every field itself: no defaults.
  explicit GenEOS(bool withDefaults);
  void SetDefaults();
  bool Molar() const;
  // The dependent code for a state operation: 4 (u), or 3 when an input is u.
  Integer EnergyDepVar() const;
  // doCalc with the object's inputs.
  void CalcFrom(const PropInfoItems& Value, Integer DepVar);
  // The state operations: doCalc for output code, then that entry of EOSLastState.
  Extended StateOperation(const PropInfoItems& Value, Integer code);
  Extended SaturationOperation(const PropInfoItems& Value, Integer inputCode, Integer output, const char* name,
                               const char* inputWord);
  // SI temperature (K) and density (kg/m3) of the stored state.
  void StoredTRho(Extended& T, Extended& rho) const;
  // The state of the inputs (resolved even while checking) when it is a
  // single phase, with its T (K) and density (kg/m3); false after an error or
  // for a mixture (error 214 naming what).
  bool SinglePhaseState(const PropInfoItems& Value, const char* what, Integer help, Extended& T, Extended& rho);
  // Error 214 for a stored two-phase state (0.001 < x < 0.999); true when set.
  bool TwoPhaseGuard(const char* what, Integer help);
  void Warn(const std::string& text);
  // An SI value as a message argument: user's units and basis, a blank and
  // the units text (a quality without units).
  std::string PropertyArg(Integer kind, Extended value) const;
  // The common frame of the transport models: the state with dependent code
  // 4 (3), the two-phase guard naming "Viscosity" or "Conductivity", then T
  // (K), v (m3/kg) and x of the stored state. False when the operation must
  // return its preset (while checking or after an error).
  bool TransportFrame(const PropInfoItems& Value, bool viscosity, Extended& T, Extended& v, Extended& x);

  // Reference offsets of the fluid's table entry (user's units and basis).
  Extended& HOffset();
  Extended& SOffset();
  Integer RefStateOf() const;

  // Set by a class whose dPhi_res_delta is this evaluator's phi_delta and nothing else.
  HelmholtzEvaluator* residualEval_ = nullptr;

 private:
  friend struct EOSSolver;
  Extended CentralDiff(Extended (GenEOS::*f)(Extended, Extended), Extended tau, Extended delta, bool inTau,
                       Extended c1, Extended c2);
};
