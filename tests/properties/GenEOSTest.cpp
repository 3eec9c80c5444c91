/*
 * Exercises the numerical defaults, saturation searches, range checks and transport correlations
 * shared by Helmholtz-energy fluids, using small synthetic fluids whose answers can be worked out
 * by hand. Tests either call a model's methods directly or go through Call2, which drives a
 * property call from two state inputs. Outcomes are read from the return value and from global
 * state: ErrorNo, ErrorArgs, ErrorHelpContext and the warning list. That state builds up within a
 * test, so ClearErrorState separates the expected failures, while warnings stay until cleared on
 * their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyTables.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/Ticks.h"
#include "core/UnitConversion.h"
#include "properties/helmholtz/GenEOSTransport.h"
#include "properties/helmholtz/stm_IAPWS.h"
#include "properties/HelmholtzFixture.h"

namespace {


// Each input is a code with its value, such as cT with 300. The object is passed by address and
// stays owned by the caller.
Extended Call2(PropertyObject& o, Op op, Integer c1, Extended v1, Integer c2, Extended v2) {
  return CallPropertyList(&o, op, Inputs{{c1, v1}, {c2, v2}});
}

// A fluid that gives only the residual energy: a single power term with a
// known derivative, no ideal part.
class ResidualOnly : public GenEOS {
 public:
  // With 0.3 δ² τ^1.5 the exact derivatives are 0.6 δ τ^1.5 in δ, 0.6 τ^1.5 in δδ, 0.9 δ τ^0.5 in
  // δτ and 0.225 δ² τ^-0.5 in ττ.
  Extended phi_res(Extended tau, Extended delta) override { return 0.3L * delta * delta * std::pow(tau, 1.5L); }
};

// A fluid with an ancillary saturation pressure of simple form.
class SimpleSaturation : public GenEOS {
 public:
  SimpleSaturation() {
    TCC = 400;
    PCC = 5000;
  }
  // Rises steadily with T and equals PCC at TCC, so each pressure up to PCC has one temperature.
  // At 350 the exponent is 6 (1 - 400/350) = -0.857, giving about 2122. The second argument has no
  // effect.
  Extended PSat(Extended T, Extended) override { return PCC * std::exp(6 * (1 - TCC / T)); }
};

// Water's thermodynamics under another transport model: a synthetic fluid
// for the generic transport correlations.
template <class Base>
class WaterLike : public Base {
 public:
  // The constants are copied in the body because water_ is constructed after Base, so Base's own
  // constructor cannot see them. The transport coefficients are left as Base sets them, for each
  // test to fill in.
  WaterLike() {
    this->ID = 56;
    this->R = water_.R;
    this->TCC = water_.TCC;
    this->PCC = water_.PCC;
    this->VCC = water_.VCC;
    this->MW = water_.MW;
    this->TCorrMin = water_.TCorrMin;
    this->TCorrMax = water_.TCorrMax;
    this->PCorrMax = water_.PCorrMax;
  }
  // These forwarders are overrides, so calculations inherited from Base evaluate water's equation
  // and saturation curve rather than Base's own.
  Extended Phi_id(Extended t, Extended d) override { return water_.Phi_id(t, d); }
  Extended phi_res(Extended t, Extended d) override { return water_.phi_res(t, d); }
  Extended dPhi_res_delta(Extended t, Extended d) override { return water_.dPhi_res_delta(t, d); }
  Extended dPhi_res_delta_delta(Extended t, Extended d) override { return water_.dPhi_res_delta_delta(t, d); }
  Extended dPhi_res_delta_tau(Extended t, Extended d) override { return water_.dPhi_res_delta_tau(t, d); }
  Extended dPhi_id_tau(Extended t, Extended d) override { return water_.dPhi_id_tau(t, d); }
  Extended dPhi_id_tau_tau(Extended t, Extended d) override { return water_.dPhi_id_tau_tau(t, d); }
  Extended dPhi_res_tau(Extended t, Extended d) override { return water_.dPhi_res_tau(t, d); }
  Extended dPhi_res_tau_tau(Extended t, Extended d) override { return water_.dPhi_res_tau_tau(t, d); }
  Extended PSat(Extended T, Extended Q) override { return water_.PSat(T, Q); }
  Extended TSat(Extended P, Extended Q) override { return water_.TSat(P, Q); }
  Extended rho_f(Extended T) override { return water_.rho_f(T); }
  Extended rho_g(Extended T) override { return water_.rho_g(T); }

 private:
  stm_IAPWS water_;
};

// The fluids made in these tests are locals and are not put in the fixture's objects_, so TearDown
// does not call Done on them.
class GenEOSTest : public HelmholtzFixture {};

TEST_F(GenEOSTest, DefaultDerivativesAreCentralDifferences) {
  GenEOS bare;
  // The base residual is the constant 999, so differences of it cancel to exactly 0.
  EXPECT_EQ(bare.phi_res(1.2L, 0.8L), 999);
  EXPECT_EQ(bare.dPhi_res_delta(1.2L, 0.8L), 0);
  EXPECT_EQ(bare.dPhi_id_tau_tau(1.2L, 0.8L), 0);

  ResidualOnly f;
  const Extended tau = 1.2L, delta = 0.8L;
  EXPECT_NEAR(f.dPhi_res_delta(tau, delta), 0.6L * delta * std::pow(tau, 1.5L), 1e-9);
  EXPECT_NEAR(f.dPhi_res_delta_delta(tau, delta), 0.6L * std::pow(tau, 1.5L), 1e-6);
  EXPECT_NEAR(f.dPhi_res_delta_tau(tau, delta), 0.9L * delta * std::sqrt(tau), 1e-6);
  // The tau derivative takes the wider step 1.001/0.999.
  const Extended wide = (f.phi_res(1.001L * tau, delta) - f.phi_res(0.999L * tau, delta)) / (0.002L * tau);
  // Compared with the same quotient rather than the exact derivative: the 0.1 % step leaves a
  // truncation error near 1e-8 here, far above the 1e-15 allowed, so a change of step size fails
  // the test.
  EXPECT_NEAR(f.dPhi_res_tau(tau, delta), wide, 1e-15);
  EXPECT_NEAR(f.dPhi_res_tau_tau(tau, delta), 0.3L * delta * delta * 0.75L / std::sqrt(tau), 1e-5);
}

TEST_F(GenEOSTest, SaturationTemperatureSearch) {
  SimpleSaturation f;
  const Extended T = 350;
  EXPECT_NEAR(f.TSat(f.PSat(T, 0), 0), T, 1e-3);
  EXPECT_EQ(ErrorNo, 0);
  // A pressure above every saturation pressure: never a step above TCC.
  EXPECT_LE(f.TSat(2 * f.PCC, 0), f.TCC);
}

TEST_F(GenEOSTest, ImprovedDensitiesStayOnTheirSide) {
  WaterLike<GenEOST1> f;
  const Extended rhoc = 322;
  stm_IAPWS water;
  for (Extended T : {300.0L, 450.0L, 600.0L}) {
    // The last argument picks the side: 0 for liquid, 1 for vapour. The starting values are
    // water's own saturated densities, so the result may move by 1 % at most for liquid and 5 %
    // for vapour.
    const Extended rl = f.Improve_rho(T, water.rho_f(T), 0);
    const Extended rv = f.Improve_rho(T, water.rho_g(T), 1);
    EXPECT_GE(rl, rhoc);
    EXPECT_LE(rv, rhoc);
    EXPECT_NEAR(rl / water.rho_f(T), 1, 0.01);
    EXPECT_NEAR(rv / water.rho_g(T), 1, 0.05);
  }
}

TEST_F(GenEOSTest, RangeChecks) {
  WaterLike<GenEOST1> f;
  f.CheckRange(2, 0);
  EXPECT_EQ(ErrorNo, 140);
  ClearErrorState();
  // Too high a pressure is only a warning, whereas the zero pressure above is an error.
  f.CheckRange(2, 2 * f.PCorrMax);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CompileEnv().Warnings.size(), 1u);
  f.CheckRange(1, 6000);
  f.CheckRange(1, 7000);
  // One warning from the pressure plus one from each of the two calls above makes 3; repeats are
  // not merged.
  EXPECT_EQ(CompileEnv().Warnings.size(), 3u);
  // While JacobianEvalDepth is above zero, out-of-range values leave no trace: the count stays at
  // 3, and the zero pressure that gave error 140 gives none.
  JacobianEvalDepth = 1;
  f.CheckRange(1, 8000);
  f.CheckRange(2, 0);
  EXPECT_EQ(CompileEnv().Warnings.size(), 3u);
  EXPECT_EQ(ErrorNo, 0);
  JacobianEvalDepth = 0;
  // Code 7 tolerates slightly negative values: -5e-7 passes and -2e-6 is error 211, so the limit
  // lies between them.
  f.CheckRange(7, -5e-7L);
  EXPECT_EQ(ErrorNo, 0);
  f.CheckRange(7, -2e-6L);
  EXPECT_EQ(ErrorNo, 211);
}

TEST_F(GenEOSTest, AUserAbortInsideAnInversionIsNotANonConvergence) {
  stm_IAPWS water;
  AbortFlag = true;
  // Backdated by ten seconds so that a poll is due and the flag is noticed during the inversion.
  LastAbortPollTick = GetTickCount() - 10000;
  Call2(water, &PropertyObject::Temperature, cP, 1000, cH, 3000);
  EXPECT_EQ(ErrorNo, 58);
  AbortFlag = false;
  ClearErrorState();
  // The same inputs now succeed, which shows that the failure came from the abort and not from the
  // state.
  Call2(water, &PropertyObject::Temperature, cP, 1000, cH, 3000);
  EXPECT_EQ(ErrorNo, 0);
}

// ---- transport of the generic models ----

TEST_F(GenEOSTest, SelectorsChooseTheFits) {
  WaterLike<GenEOST1> f;
  Extended* c = f.VisCoef;
  // Entries 2 and 3 bound the gas fit and 4 to 7 are its cubic coefficients; 8 and 9 bound the
  // liquid fit and 10 to 13 are its coefficients.
  c[2] = 200, c[3] = 1000, c[4] = 10, c[5] = 0.5L, c[6] = 1e-3L, c[7] = 1e-7L;
  c[8] = 270, c[9] = 400, c[10] = -1.5L, c[11] = 200, c[12] = -0.001L, c[13] = 1e-6L;
  const Extended T = 300;
  // The selector combines both models as ten times the gas number plus the signed liquid number:
  // 10 * 2 + 5 = 25, and 10 * 2 - 5 = 15 below. Water at 300 K and 1000 kPa is liquid, so the
  // liquid fit answers.
  c[1] = 25;  // gas model 2, liquid model 5
  EXPECT_NEAR(Call2(f, &PropertyObject::Viscosity, cT, T, cP, 1000),
              std::pow(10.0L, -1.5L + 200 / T - 0.001L * T + 1e-6L * T * T), 1e-15);
  c[1] = 15;  // gas model 2, liquid model -5: the cubic
  EXPECT_NEAR(Call2(f, &PropertyObject::Viscosity, cT, T, cP, 1000),
              1e-6L * (-1.5L + 200 * T - 0.001L * T * T + 1e-6L * T * T * T), 1e-15);
  // The gas cubic gives 10 + 250 + 250 + 12.5 = 522.5, scaled to 5.225e-10.
  EXPECT_NEAR(f.DiluteViscosity(500), 1e-12L * (10 + 0.5L * 500 + 1e-3L * 500 * 500 + 1e-7L * 500 * 500 * 500), 1e-20);
  EXPECT_EQ(ErrorNo, 0);
  // A liquid below the fit: 1 with a warning.
  EXPECT_EQ(f.LiquidViscosity(250), 1);
  EXPECT_EQ(CompileEnv().Warnings.size(), 1u);
  // With both bounds at -999 the return value is still 1, but error 215 is raised instead of a
  // warning.
  c[8] = c[9] = -999;  // no liquid fit
  EXPECT_EQ(f.LiquidViscosity(250), 1);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  // The conductivity selector holds the gas model before the decimal point and the liquid model
  // after it.
  f.ConCoef[1] = 1.1L;  // gas model 1, liquid model 1
  f.ConCoef[8] = 270, f.ConCoef[9] = 400, f.ConCoef[10] = -0.3L, f.ConCoef[11] = 0.2L, f.ConCoef[12] = 640;
  EXPECT_NEAR(f.LiquidConductivity(T), std::pow(10.0L, -0.3L + 0.2L * std::pow(1 - T / 640, 2.0L / 7)), 1e-15);
}

TEST_F(GenEOSTest, HeliumLiquidConductivityTable) {
  GenEOST1 helium;
  helium.ID = 33;
  // Only the temperature range is set, since the values come from the table chosen by the ID. The
  // lower bound 2.2 itself counts as inside.
  helium.ConCoef[8] = 2.2L;
  helium.ConCoef[9] = 5.2L;
  EXPECT_NEAR(helium.LiquidConductivity(2.25L), 0.01515L, 1e-12);
  EXPECT_NEAR(helium.LiquidConductivity(5.15L), 0.0263L, 1e-12);
  EXPECT_NEAR(helium.LiquidConductivity(2.2L), 0.0148L, 1e-12);
}

TEST_F(GenEOSTest, DenseGasLimits) {
  // Specific volumes for reduced densities of 2.7 and 3, with 322 as the critical density; 2.7
  // lies just past the viscosity limit of 2.6.
  const Extended v27 = 1 / (2.7L * 322), v3 = 1 / (3 * 322.0L);
  WaterLike<GenEOST1> t1;
  t1.VisCoef[1] = 20, t1.VisCoef[2] = 200, t1.VisCoef[3] = 2000, t1.VisCoef[4] = 10;
  t1.ConCoef[1] = 2, t1.ConCoef[2] = 200, t1.ConCoef[3] = 2000, t1.ConCoef[4] = 0.02L;
  Call2(t1, &PropertyObject::Viscosity, cT, 900, cV, v27);
  EXPECT_EQ(ErrorNo, 140);
  EXPECT_EQ(std::string(ErrorArgs[1].view()), "reduced density < 2.6");
  ClearErrorState();
  EXPECT_EQ(Call2(t1, &PropertyObject::Conductivity, cT, 900, cV, v3), -1);
  EXPECT_EQ(ErrorNo, 141);
  ClearErrorState();
  // Emptied so that the count below holds only what the next model adds.
  CompileEnv().Warnings.clear();

  WaterLike<GenEOST4> t4;
  t4.VisCoef[1] = 20, t4.VisCoef[2] = 200, t4.VisCoef[3] = 2000, t4.VisCoef[4] = 10;
  // At the state the first model refuses, this one returns a value and adds a single warning.
  EXPECT_GT(Call2(t4, &PropertyObject::Viscosity, cT, 900, cV, v27), 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(CompileEnv().Warnings.size(), 1u);

  // The dense-gas viscosity is continuous at its branch limits.
  for (Extended r : {0.1L, 0.9L, 2.2L}) {
    // A step of 1e-9 is too small for the slope to matter, so a visible difference is a jump
    // between branches; up to 0.5 % is accepted.
    const Extended below = t1.DenseViscosityTerm(r - 1e-9L, false, true);
    const Extended above = t1.DenseViscosityTerm(r + 1e-9L, false, true);
    EXPECT_NEAR(above / below, 1, 5e-3) << r;
  }
  for (Extended r : {0.5L, 2.0L}) {
    const Extended below = t1.DenseConductivityTerm(r - 1e-9L), above = t1.DenseConductivityTerm(r + 1e-9L);
    EXPECT_NEAR(above / below, 1, 5e-3) << r;
  }
}

TEST_F(GenEOSTest, TransportFramesAndModelsWithoutData) {
  WaterLike<GenEOST1> t1;
  Call2(t1, &PropertyObject::Viscosity, cT, 400, cX, 0.5L);
  EXPECT_EQ(ErrorNo, 214);
  // The help context tells the two properties apart for a two-phase state: 144 for viscosity, 130
  // for conductivity.
  EXPECT_EQ(ErrorHelpContext, 144);
  ClearErrorState();
  Call2(t1, &PropertyObject::Conductivity, cT, 400, cX, 0.5L);
  EXPECT_EQ(ErrorHelpContext, 130);
  ClearErrorState();
  // A lower bound of -1 marks the gas fit as absent. At 500 K and 100 kPa water is vapour, so that
  // fit is the one needed.
  t1.VisCoef[2] = -1;
  Call2(t1, &PropertyObject::Viscosity, cT, 500, cP, 100);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  t1.ConCoef[2] = -1;
  Call2(t1, &PropertyObject::Conductivity, cT, 500, cP, 100);
  EXPECT_EQ(ErrorNo, 142);
  ClearErrorState();
  GenEOST3 none;
  EXPECT_EQ(Call2(none, &PropertyObject::Viscosity, cT, 500, cP, 100), -1);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  WaterLike<GenEOST4> t4;
  t4.co[1] = -999;
  Call2(t4, &PropertyObject::Conductivity, cT, 300, cP, 1000);
  EXPECT_EQ(ErrorNo, 142);
}

TEST_F(GenEOSTest, ExtendedCorrespondingStatesAtLowDensity) {
  WaterLike<GenEOST2> f;
  f.sigma = 0.3L;
  f.eps_k = 500;
  f.C0 = 0.0266L;
  f.Fv[1] = 1, f.Fv[2] = 0.1L, f.Fv[3] = 1, f.Fv[4] = 300;
  // At a very low density only the dilute-gas term remains.
  const Extended mu = Call2(f, &PropertyObject::Viscosity, cT, 800, cP, 0.001L);
  // The factor 1e6 brings the viscosity to the unit DiluteViscosity uses in this model.
  EXPECT_NEAR(mu * 1e6 / f.DiluteViscosity(800), 1, 1e-6);
  EXPECT_EQ(ErrorNo, 0);
}

}  // namespace
