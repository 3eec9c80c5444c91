// A Helmholtz fluid against an independent evaluation of its equation: the
// equation's pressure at (TCC, 1/VCC), a dense liquid (state 1) and a gas
// (state 2) with T, rho, p, cv, cp, w, viscosity and conductivity (0: not
// given), the h and s differences, and the equal-area saturation at 0.8 and
// 0.95 TCC. Prints the equation's critical pressure against PCC and the
// ancillaries' deviations from the equal-area saturation.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/ErrorState.h"
#include "properties/HelmholtzFixture.h"
#include "support/PhaseEquilibrium.h"

struct FluidState {
  Extended T, rho, p, cv, cp, w, eta, lambda;
};
struct SaturationState {
  Extended T, p, rhoL, rhoV;
};
struct FluidCheck {
  Integer No;
  const char* Name;
  Extended pc;
  FluidState s1, s2;
  Extended dh, ds;
  SaturationState sat[2];
};

// The file prints eight significant digits.
constexpr Extended PrintedDigits = 6e-8L;

inline Extended RelativeDeviation(Extended a, Extended b) { return std::fabs(a / b - 1); }

// satTolerance: of the equal-area saturation against the file; the
// ancillaries' PSat and rho'' may miss it by psatTolerance and rhoVTolerance.
inline void CheckFluid(GenEOS& f, const FluidCheck& c, Extended satTolerance, Extended psatTolerance = 0.01L,
                       Extended rhoVTolerance = 0.035L) {
  const auto call = [&f](Op op, const Inputs& in) { return CallPropertyList(&f, op, in); };
  const Inputs crit{{cT, f.TCC}, {cV, f.VCC}};
  const Extended pc = call(&PropertyObject::Pressure, crit);
  EXPECT_LT(RelativeDeviation(pc, c.pc), PrintedDigits);
  std::printf("%-14s P(TCC, 1/VCC) %.2f kPa, PCC %.2f kPa (%+.3f %%)\n", c.Name, double(pc), double(f.PCC),
              double(100 * (pc / f.PCC - 1)));
  Extended h[2], s[2];
  int k = 0;
  for (const FluidState& st : {c.s1, c.s2}) {
    SCOPED_TRACE(k == 0 ? "liquid" : "gas");
    const Inputs in{{cT, st.T}, {cV, 1 / st.rho}};
    const Extended p = call(&PropertyObject::Pressure, in);
    // A liquid's pressure is compared as its compressibility factor.
    EXPECT_LT(std::fabs(p - st.p) * f.MW / (st.rho * f.R * st.T), PrintedDigits) << double(p);
    EXPECT_LT(RelativeDeviation(call(&PropertyObject::CVF, in), st.cv), 1e-6L);
    EXPECT_LT(RelativeDeviation(call(&PropertyObject::SpecHeat, in), st.cp), 1e-6L);
    EXPECT_LT(RelativeDeviation(call(&PropertyObject::SoundSpeed, in), st.w), 1e-6L);
    if (st.eta != 0) EXPECT_LT(RelativeDeviation(call(&PropertyObject::Viscosity, in), st.eta), 2e-6L);
    if (st.lambda != 0) EXPECT_LT(RelativeDeviation(call(&PropertyObject::Conductivity, in), st.lambda), 1e-5L);
    h[k] = call(&PropertyObject::Enthalpy, in);
    s[k] = call(&PropertyObject::Entropy, in);
    EXPECT_EQ(ErrorNo, 0);
    ++k;
  }
  EXPECT_LT(RelativeDeviation(h[1] - h[0], c.dh), 1e-6L);
  EXPECT_LT(RelativeDeviation(s[1] - s[0], c.ds), 1e-6L);
  for (const SaturationState& sat : c.sat) {
    if (sat.T == 0) continue;  // a pseudo-pure fluid has no equal-area saturation
    SCOPED_TRACE(std::to_string(double(sat.T)) + " K");
    const PhaseEquilibrium eq = SolvePhaseEquilibrium(f, sat.T, f.rho_f(sat.T), f.rho_g(sat.T));
    EXPECT_TRUE(eq.Converged);
    EXPECT_LT(RelativeDeviation(eq.P, sat.p), satTolerance);
    EXPECT_LT(RelativeDeviation(eq.rhoL, sat.rhoL), satTolerance);
    EXPECT_LT(RelativeDeviation(eq.rhoV, sat.rhoV), satTolerance);
    // The program's own saturation comes from the ancillaries.
    const Extended dp = f.PSat(sat.T, 0) / sat.p - 1, dv = f.rho_g(sat.T) / sat.rhoV - 1;
    std::printf("%-14s %9.4f K  PSat %+.4f %%  rho'' %+.4f %%\n", c.Name, double(sat.T), double(100 * dp),
                double(100 * dv));
    EXPECT_LT(std::fabs(dp), psatTolerance);
    EXPECT_LT(std::fabs(dv), rhoVTolerance);
  }
  EXPECT_EQ(ErrorNo, 0);
  ClearErrorState();
}
