// The saturation state of a Helmholtz equation itself: equal pressure and
// equal Gibbs energy of liquid and vapour at T, solved by Newton's method on
// the two reduced densities from starting values near the solution.
#pragma once

#include <cmath>

#include "properties/helmholtz/GenEOS.h"

struct PhaseEquilibrium {
  Extended P = 0, rhoL = 0, rhoV = 0;
  bool Converged = false;
};

inline PhaseEquilibrium SolvePhaseEquilibrium(GenEOS& f, Extended T, Extended rhoL, Extended rhoV) {
  const Extended tau = f.TCC / T;
  Extended dL = rhoL * f.VCC, dV = rhoV * f.VCC;
  // Reduced pressure p/(rho_c R T) and Gibbs energy g/(R T) less the ideal part common to both phases.
  auto pressure = [&](Extended d) { return d * (1 + d * f.dPhi_res_delta(tau, d)); };
  auto gibbs = [&](Extended d) { return f.phi_res(tau, d) + d * f.dPhi_res_delta(tau, d) + std::log(d); };
  auto dPressure = [&](Extended d) {
    return 1 + 2 * d * f.dPhi_res_delta(tau, d) + d * d * f.dPhi_res_delta_delta(tau, d);
  };
  PhaseEquilibrium result;
  for (int it = 0; it < 100; ++it) {
    const Extended F1 = pressure(dL) - pressure(dV);
    const Extended F2 = gibbs(dL) - gibbs(dV);
    // d(g)/d(delta) = (dp/d delta) / delta in these reduced units.
    const Extended a = dPressure(dL), b = -dPressure(dV), c = a / dL, e = b / dV;
    const Extended det = a * e - b * c;
    if (det == 0) break;
    const Extended stepL = (F1 * e - b * F2) / det, stepV = (a * F2 - c * F1) / det;
    dL -= stepL;
    dV -= stepV;
    if (dV <= 0) dV = 1e-12L;
    if (std::fabs(stepL / dL) < 1e-14L && std::fabs(stepV / dV) < 1e-14L) {
      result.Converged = true;
      break;
    }
  }
  result.rhoL = dL / f.VCC;
  result.rhoV = dV / f.VCC;
  result.P = pressure(dV) / f.VCC * (f.R / f.MW) * T;
  return result;
}
