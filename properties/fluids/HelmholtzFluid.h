// A Helmholtz fluid given as data: its reduced Helmholtz energy is a term
// table for the shared evaluators, and every derivative the framework asks for
// is the exact one of that table. A class adds its constants, ancillaries and,
// where it has them, its own transport.
#pragma once

#include "core/ErrorState.h"
#include "core/UnitConversion.h"
#include "properties/helmholtz/GenEOSTransport.h"
#include "properties/helmholtz/HelmholtzTerms.h"

template <class Parent>
class HelmholtzFluid : public Parent {
 public:
  Extended Phi_id(Extended tau, Extended delta) override { return eval_.Ideal(tau, delta, false).phi; }
  Extended dPhi_id_tau(Extended tau, Extended delta) override { return eval_.Ideal(tau, delta, false).t; }
  Extended dPhi_id_tau_tau(Extended tau, Extended delta) override { return eval_.Ideal(tau, delta).tt; }
  Extended phi_res(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedPhi).phi; }
  // Final: ResidualDelta takes the same value from eval_ directly.
  Extended dPhi_res_delta(Extended tau, Extended delta) final { return eval_.Residual(tau, delta, NeedD).d; }
  Extended dPhi_res_delta_delta(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedDD).dd; }
  Extended dPhi_res_delta_tau(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedDT).dt; }
  Extended dPhi_res_tau(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedT).t; }
  Extended dPhi_res_tau_tau(Extended tau, Extended delta) override { return eval_.Residual(tau, delta, NeedTT).tt; }

 protected:
  // An own transport property: the state of the inputs (none while checking,
  // after an error or for a two-phase state), then model(T, rho) with T in K
  // and rho in kg/m3 giving Pa-s or W/m-K, in the user's units; -999 when not
  // computed. A conductivity leaves NIndVar 2.
  template <class Model>
  Extended OwnTransport(const PropInfoItems& Value, bool viscosity, Model model) {
    Extended T, v, x;
    if (!this->TransportFrame(Value, viscosity, T, v, x)) return -999;
    Extended result = model(T, 1 / v);
    if (ErrorNo > 0) return -999;
    ToUserUnits(viscosity ? pkViscosity : pkConductivity, result);
    if (!viscosity) this->NIndVar = 2;
    return this->Delivered(result, viscosity ? "Viscosity" : "Conductivity");
  }

  // Zero-filled: the constructor of the fluid writes every constant itself.
  HelmholtzFluid(const HelmholtzResidualModel& res, const HelmholtzIdealModel& id)
      : Parent(false), eval_(&res, &id) {
    this->residualEval_ = &eval_;
  }

 private:
  HelmholtzEvaluator eval_;
};

// The common constants of a fluid class, written in this order by its constructor.
struct FluidConstants {
  Integer ID;
  Extended MW, R, TCC, PCC, VCC, Tf, TCorrMin, TCorrMax, PCorrMax, TPlotLow, TPlotHigh, TSurTenMin, TSurTenMax;
  Extended SurTenC[3], SurTenX[3];
  Extended DipoleV, sigmaLJ, ek, DELTAH_Fusion;
};

// Writes the constants before the reference shift (all but ek and sigmaLJ).
void WriteFluidConstants(GenEOS& fluid, const FluidConstants& c);
// The last step of a fluid constructor: the reference shift, then ek and sigmaLJ.
void FinishFluid(GenEOS& fluid, const FluidConstants& c);

// A saturation pressure asked at T <= 0: error 4, true when set.
bool SaturationTemperatureInvalid(Extended T);

// PCC exp((TCC/T) sum of c[i] theta^e[i]), theta = 1 - T/TCC; error 4 and
// -999 at T <= 0.
Extended ReducedSaturationPressure(const GenEOS& fluid, const Extended* c, const Extended* e, int n, Extended T);

// sum of c[i] theta^e[i] with RealPower (0 for a fractional power of theta <= 0).
Extended AncillarySum(const Extended* c, const Extended* e, int n, Extended theta);
