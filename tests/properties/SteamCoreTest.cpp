/*
 * Checks the steam property functions against fixed reference numbers, working up from the state
 * equation through the density iteration and the saturation solver to the temperature-pressure
 * call. Results come back through reference parameters and failures through the shared ErrorNo and
 * ErrorArgs, so the tests read those after their calls. Units change with the level: the density
 * iteration works in MPa and g/cm3, while the property calls take kPa and give m3/kg and kJ/kg.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "properties/classic/SteamCore.h"
#include "tests/support/ExpectRel.h"

namespace {

// Error state and equation caches outlive a test, so both are reset before each one; the teardown
// also keeps an error provoked on purpose from reaching tests of another fixture.
class SteamCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSteamConstants();
    InvalidateSteamEquationCaches();
    ClearErrorState();
  }
  void TearDown() override { ClearErrorState(); }
};

TEST_F(SteamCoreTest, StateFunctionsOfLiquidAndVapourAt100C) {
  const Extended T = 373.15L;
  struct Case {
    Extended rho, u, h, s;
  };
  // A u of 0 marks a value that is not compared, as in the vapour row.
  for (const Case& c : {Case{0.95839L, 418.95944L, 419.05944L, 1.3068871L},
                        Case{0.0005975L, 0, 2675.7256L, 7.3544843L}}) {
    Extended U, H, S;
    SteamStateFunctions(T, c.rho, U, H, S);
    const Extended R = SteamGasConstant;
    // U and H come back divided by R T and S divided by R, so they are scaled up before the
    // comparison.
    if (c.u != 0) ExpectRel(R * T * U, c.u, 1e-6L, "u");
    ExpectRel(R * T * H, c.h, 1e-6L, "h");
    ExpectRel(R * S, c.s, 1e-6L, "s");
  }
  // The vapour's pressure from the equation itself: rho R T Z + P_res.
  const SteamResidualResult res = SteamResidualFunction(0.0005975L, T);
  // The argument order is reversed here: the residual function takes density first, the base
  // function temperature first. Both are plain numbers, so a swap would compile.
  const SteamBaseResult b = SteamBaseFunction(T, 0.0005975L);
  // With R near 0.4615, rho R T is about 0.1029 MPa; Z and the residual pressure together bring it
  // down to 0.1013.
  ExpectRel(0.0005975L * SteamGasConstant * T * b.Z + res.P, 0.10132171L, 1e-6L, "P");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SteamCoreTest, DensityIterationFindsTheRootFromAnyGuess) {
  Extended rho, dP;
  // Guesses at and below zero and above 1.9 are moved into range first.
  for (Extended guess : {-1.0L, 0.0L, 2.5L, 0.7L, 0.0005L}) {
    // Two densities satisfy the same T and P, and the guess picks the side: 2.5 and 0.7 must end
    // at the liquid root, -1, 0 and 0.0005 at the vapour root.
    const bool liquid = guess > 0.2967L || guess == 2.5L;
    SteamDensityFromTP(373.15L, guess, 0.10132171L, rho, dP);
    if (liquid)
      EXPECT_NEAR(static_cast<double>(rho), 0.95839, 2e-5) << static_cast<double>(guess);
    else
      EXPECT_NEAR(static_cast<double>(rho), 0.0005975, 1e-7) << static_cast<double>(guess);
    // A stable root has pressure rising with density; a negative slope would mean the iteration
    // stopped on the unstable stretch between the two phases.
    EXPECT_GT(dP, 0);
  }
}

TEST_F(SteamCoreTest, VapourPressureBranches) {
  struct Case {
    Extended T, P;
  };
  // The pairs 1e-9 K apart pin which branch owns each boundary. The formulas do not meet exactly:
  // the value jumps by about 1e-4 of itself at 273.15 K, which belongs to the upper branch, and by
  // 1.5e-3 at 314 K, which belongs to the lower. Both jumps far exceed the 1e-6 tolerance.
  for (const Case& c : {Case{273.15L - 1e-9L, 0.00061115358L}, Case{273.15L, 0.00061121174L},
                        Case{314, 0.0077223392L}, Case{314 + 1e-9L, 0.0077336083L},
                        Case{373.15L, 0.10141695L}})
    ExpectRel(SteamSaturationPressure(c.T), c.P, 1e-6L, "Psat");
}

TEST_F(SteamCoreTest, SaturationPropertiesAt100C) {
  Extended P, vf, vg, sg, sf, hg, hf, ug, uf;
  // The volumes are passed liquid first, but entropy, enthalpy and internal energy vapour first.
  // All nine have one type, so the compiler cannot catch a mix-up.
  SteamSaturationProperties(373.15L, P, vf, vg, sg, sf, hg, hf, ug, uf);
  ASSERT_EQ(ErrorNo, 0);
  ExpectRel(P, 101.322L, 1e-5L, "P");
  ExpectRel(vf, 0.0010434138L, 1e-5L, "vf");
  ExpectRel(vg, 1.6736354L, 1e-5L, "vg");
  ExpectRel(hf, 419.06356L, 1e-5L, "hf");
  ExpectRel(hg, 2675.7256L, 1e-5L, "hg");
  ExpectRel(sf, 1.3068828L, 1e-5L, "sf");
  ExpectRel(sg, 7.354483L, 1e-5L, "sg");
  // Since kPa times m3/kg is kJ/kg, u = h - P v needs no factor: 101.322 * 0.00104341 is about
  // 0.106 kJ/kg for the liquid. This ties outputs of one call together, hence the tighter
  // tolerance.
  ExpectRel(uf, hf - P * vf, 1e-9L, "uf");
  ExpectRel(ug, hg - P * vg, 1e-9L, "ug");
}

TEST_F(SteamCoreTest, SaturationTablePoints) {
  struct Case {
    Extended T, P, vf, vg, hf, hg;
  };
  // A zero marks a property that is not compared in that row.
  for (const Case& c : {Case{300, 3.5357343L, 0, 39.096829L, 112.49236L, 2549.6294L},
                        Case{450, 931.37514L, 0, 0, 749.36026L, 2774.9767L},
                        Case{600, 12339.447L, 0.001539278L, 0.013734283L, 0, 0}}) {
    Extended P, vf, vg, sg, sf, hg, hf, ug, uf;
    SteamSaturationProperties(c.T, P, vf, vg, sg, sf, hg, hf, ug, uf);
    ASSERT_EQ(ErrorNo, 0);
    ExpectRel(P, c.P, 1e-5L, "P");
    if (c.vf != 0) ExpectRel(vf, c.vf, 1e-5L, "vf");
    if (c.vg != 0) ExpectRel(vg, c.vg, 1e-5L, "vg");
    if (c.hf != 0) ExpectRel(hf, c.hf, 1e-5L, "hf");
    if (c.hg != 0) ExpectRel(hg, c.hg, 1e-5L, "hg");
  }
  // This agrees with the 101.322 kPa found at 373.15 K: 0.003 kPa more at roughly 3.6 kPa per
  // kelvin adds about 0.0008 K.
  ExpectRel(SteamSaturationTemperature(101.325L), 373.15083L, 1e-5L, "Tsat 1 atm");
  ExpectRel(SteamSaturationTemperature(1000), 453.06631L, 1e-5L, "Tsat 1 MPa");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SteamCoreTest, SaturationFailuresGive999) {
  Extended r[9];
  SteamSaturationProperties(99, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  EXPECT_EQ(ErrorNo, 137);
  EXPECT_EQ(ErrorArgs[1].str(), ">173 K");
  EXPECT_EQ(ErrorArgs[3].str(), ". Try setting guess values or limits");
  for (Extended x : r) EXPECT_EQ(x, 999);
  ClearErrorState();
  // 648 K is just above water's critical temperature of about 647.1 K, so no saturation state
  // exists; 22100 kPa below fails with the same 209 for the same reason.
  SteamSaturationProperties(648, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  EXPECT_EQ(ErrorNo, 209);
  for (Extended x : r) EXPECT_EQ(x, 999);
  ClearErrorState();
  // A temperature that is not a number never comes back as a saturation state.
  SteamSaturationProperties(std::nanl(""), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  EXPECT_GT(ErrorNo, 0);
  for (Extended x : r) EXPECT_EQ(x, 999);
  ClearErrorState();

  EXPECT_EQ(SteamSaturationTemperature(-1), 999);
  EXPECT_EQ(ErrorNo, 208);
  ClearErrorState();
  EXPECT_EQ(SteamSaturationTemperature(22100), 999);
  EXPECT_EQ(ErrorNo, 209);
  ClearErrorState();
  // Zero goes to the sublimation branch without an error.
  SteamSaturationTemperature(0);
  EXPECT_NE(ErrorNo, 208);
}

TEST_F(SteamCoreTest, SublimationLineAndIce) {
  // The sublimation temperature of a low pressure reproduces it.
  const Extended T = SteamSaturationTemperature(0.3L);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_LT(T, 273.15L);
  // The temperature function takes kPa and the pressure function returns MPa, so 0.3 comes back as
  // 0.0003.
  ExpectRel(SteamSaturationPressure(T), 0.0003L, 1e-3L, "Psubl");
  Extended P, vf, vg, sg, sf, hg, hf, ug, uf;
  SteamSaturationProperties(260, P, vf, vg, sg, sf, hg, hf, ug, uf);
  ASSERT_EQ(ErrorNo, 0);
  EXPECT_LT(hf, -300);  // ice
  EXPECT_GT(hg, 2400);
  // At this temperature the saturation pressure is only about 0.2 kPa, so R T / P is near 600
  // m3/kg.
  EXPECT_GT(vg, 500);
}

TEST_F(SteamCoreTest, SinglePhaseStates) {
  struct Case {
    Extended T, P, v, h, s, phase;
  };
  // A phase of -100 stands for liquid and also for ice, as the 260 K row shows; 100 covers
  // superheated steam and the 700 K, 30 MPa state above the critical point.
  for (const Case& c : {Case{300, 101.325L, 0.00100344439L, 112.582345L, 0.392802355L, -100},
                        Case{500, 1000, 0.220518804L, 2889.98735L, 6.82196833L, 100},
                        Case{700, 30000, 0.00543016042L, 2632.78366L, 5.17688879L, 100},
                        Case{260, 101.325L, 0.00108861107L, -360.48097L, -1.3218842L, -100}}) {
    Extended u, h, s, phase, v;
    SteamPropertiesTP(c.T, c.P, u, h, s, phase, v);
    ASSERT_EQ(ErrorNo, 0);
    ExpectRel(v, c.v, 1e-6L, "v");
    ExpectRel(h, c.h, 1e-6L, "h");
    ExpectRel(s, c.s, 1e-6L, "s");
    EXPECT_EQ(phase, c.phase);
    ExpectRel(u, h - c.P * v, 1e-6L, "u");
  }
}

}  // namespace

namespace {

// The single-phase states of the 1995 formulation's check table, given as
// (T, P): the two formulations agree to within their stated uncertainties.
TEST_F(SteamCoreTest, AgreesWithTheNewerFormulationInOnePhase) {
  struct Case {
    Extended T, PkPa, rho, h, s;
  };
  for (const Case& c : {Case{300, 99.2418352L, 996.556L, 112.652982L, 0.393062643L},
                        Case{300, 20002.2515L, 1005.308L, 130.839813L, 0.387405401L},
                        Case{500, 99.9679423L, 0.435L, 2928.55966L, 7.94488271L},
                        Case{500, 999.938125L, 4.532L, 2891.22108L, 6.82502725L},
                        Case{500, 10000.3858L, 838.025L, 977.181624L, 2.56690919L},
                        Case{900, 100.062559L, 0.241L, 3764.97576L, 9.16653194L},
                        Case{900, 20000.0690L, 52.615L, 3612.78555L, 6.59070225L}}) {
    Extended u, h, s, phase, v;
    SteamPropertiesTP(c.T, c.PkPa, u, h, s, phase, v);
    ASSERT_EQ(ErrorNo, 0);
    // The table lists density and the call returns volume, so v is inverted first.
    EXPECT_NEAR(static_cast<double>(1 / v / c.rho), 1.0, 1e-3) << static_cast<double>(c.T);
    EXPECT_NEAR(static_cast<double>(h), static_cast<double>(c.h), 3.0) << static_cast<double>(c.T);
    EXPECT_NEAR(static_cast<double>(s), static_cast<double>(c.s), 0.005) << static_cast<double>(c.T);
  }
}

}  // namespace
