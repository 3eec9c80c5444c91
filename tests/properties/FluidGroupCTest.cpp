/*
 * Runs the fluids of CreateHelmholtzFluidGroupC through a shared comparison with tabulated states
 * and then tests what is particular to single fluids. SetUp registers the chained factory, and
 * Fluid(n) of the fixture supplies the objects. The special cases are the ends of the saturation
 * fits, the refinement of saturated densities, the joined heat capacity ranges of deuterium, and
 * the transport models of dodecane and parahydrogen. ErrorNo and the unit basis set by SI are
 * shared state, so tests that change them put them back before going on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Numeric.h"
#include "properties/HelmholtzFixture.h"
#include "properties/HelmholtzFluidCheck.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroupC.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/fluids/HexaneDodecane.h"

namespace {

// Ratio of the molar mass the class uses to the one behind the tabulated values, 1.000325.
// Multiplying a mass density by it keeps the molar density: 783.42 becomes 783.6746 kg/m3.
// Pressures at equal molar density and temperature need no change.
constexpr Extended kCOMass = 28.0101L / 28.001L;

// The last two numbers of each state are viscosity in Pa s and conductivity in W/(m K); dodecane
// has them and the other rows hold 0. The two rows at the end are saturation states at 0.8 and
// 0.95 of the critical temperature, as T, p, rho' and rho''.
const FluidCheck GroupCChecks[] = {
    // clang-format off
    {107, "Acetone", 4692.4159L, {304.9L, 780.93L, 3733.0928L, 1.5611018L, 2.1509135L, 1158.7596L, 0, 0}, {550L, 54.594L, 3311.2357L, 1.9933420L, 2.4497133L, 236.72688L, 0, 0}, 869.96984L, 1.9912611L,
     {{406.48L, 812.15140L, 646.09307L, 17.117692L}, {482.695L, 3203.8445L, 487.81640L, 87.015704L}}},
    {128, "NitrousOxide", 7244.7082L, {214.1L, 1145.4L, 3165.0005L, 0.92877137L, 1.7541900L, 963.40935L, 0, 0}, {402.4L, 90.402L, 6030.9582L, 0.82133229L, 1.1749100L, 289.19255L, 0, 0}, 479.01058L, 1.6170119L,
     {{247.616L, 1518.1442L, 1020.3991L, 39.301591L}, {294.044L, 5155.8135L, 778.14746L, 162.87174L}}},
    {110, "SulfurDioxide", 7875.3051L, {258.4L, 1480.5L, 5380.4631L, 0.82706645L, 1.3544454L, 1098.4101L, 0, 0}, {525L, 105L, 6156.3259L, 0.65644349L, 0.93237668L, 266.84278L, 0, 0}, 537.20558L, 1.3963568L,
     {{344.512L, 1466.8787L, 1224.5037L, 39.402866L}, {409.108L, 5470.7719L, 925.10891L, 180.73267L}}},
    {88, "H2S", 8962.9489L, {234.1L, 915.43L, 4362.0807L, 1.1561321L, 1.9983119L, 1261.1641L, 0, 0}, {485.4L, 69.527L, 7236.3046L, 0.89066677L, 1.3369349L, 369.60682L, 0, 0}, 732.60757L, 2.1177955L,
     {{298.696L, 2043.1628L, 776.92192L, 34.316418L}, {354.7015L, 6499.3436L, 594.36855L, 130.77612L}}},
    {89, "n_dodecane", 1817.5689L, {394.9L, 676.62L, 2561.1441L, 2.1890252L, 2.5680201L, 955.41998L, 4.2830249e-04L, 0.11524660L}, {700L, 45.309L, 1195.0016L, 3.1272941L, 3.2970865L, 145.00636L, 1.1305965e-05L, 0.052246168L}, 1083.6216L, 1.9755452L,
     {{526.48L, 227.07237L, 557.38395L, 10.137110L}, {625.195L, 1162.3324L, 415.46407L, 66.186476L}}},
    {68, "Hexane", 3027.9698L, {304.7L, 655.37L, 3756.4650L, 1.4899090L, 2.3444445L, 1360.6164L, 0, 0}, {644L, 46.807L, 2565.1863L, 2.9689904L, 3.1697663L, 227.01725L, 0, 0}, 1136.3186L, 2.4343650L,
     {{406.28L, 520.27804L, 543.32275L, 15.703118L}, {482.4575L, 2072.0574L, 406.52227L, 76.714814L}}},
    {78, "Cyclohexane", 4075.0126L, {348L, 729.07L, 2932.5804L, 1.6109927L, 2.1110628L, 1025.4529L, 0, 0}, {700L, 54.6L, 3315.0583L, 2.9538006L, 3.1518655L, 237.66222L, 0, 0}, 1149.3908L, 2.2184773L,
     {{442.912L, 804.72909L, 619.33754L, 22.346493L}, {525.958L, 2867.3324L, 472.49614L, 102.88610L}}},
    {65, "Hydrogen", 1296.4640L, {19.89L, 71.746L, 363.55283L, 5.6320110L, 9.3910221L, 1145.9461L, 0, 0}, {43.09L, 6.2526L, 970.23596L, 6.4271313L, 13.141025L, 524.27412L, 0, 0}, 638.69775L, 20.286715L,
     {{26.516L, 435.85358L, 62.186662L, 5.2804419L}, {31.4878L, 1014.5497L, 49.496000L, 14.454782L}}},
    {104, "ParaHydrogen", 1285.8036L, {19.76L, 71.762L, 361.00879L, 5.6150460L, 9.3099001L, 1139.1654L, 0, 0}, {42.82L, 6.2647L, 964.10697L, 6.4046416L, 13.104561L, 522.29230L, 0, 0}, 634.10495L, 20.272868L,
     {{26.3504L, 432.59281L, 62.210987L, 5.2802860L}, {31.2911L, 1007.1515L, 49.453942L, 14.470503L}}},
    {79, "Deuterium", 1647.5352L, {23.62L, 163.81L, 480.37866L, 4.6088991L, 7.6109862L, 871.15410L, 0, 0}, {49.84L, 13.959L, 1279.6505L, 3.7792786L, 6.8491813L, 383.22300L, 0, 0}, 430.94559L, 12.059083L,
     {{30.672L, 539.56471L, 141.97064L, 10.133852L}, {36.423L, 1335.7426L, 109.91695L, 28.277967L}}},
    // clang-format on
    // The independent evaluation used the molar mass 28.001 and the older cp0
    // polynomial: the same molar states, with cv, cp, w, h and s moved by the
    // difference of the two ideal-gas parts (exact, as the residual is alike).
    // clang-format off
    {67, "CarbonMonoxide", 3485.4099L, {84.3L, 783.42L * kCOMass, 1645.8787L, 1.2440763L, 2.2597422L, 846.62210L, 0, 0}, {172.6L, 60.762L * kCOMass, 2745.1910L, 0.80351180L, 1.3310637L, 256.65438L, 0, 0}, 283.34616L, 2.2977872L,
     {{106.24L, 840.16073L, 670.26001L * kCOMass, 33.119147L * kCOMass}, {126.16L, 2557.2771L, 513.37003L * kCOMass, 121.97892L * kCOMass}}},
    {83, "SF6", 3754.3209L, {246.5L, 1732.5L, 1642.1550L, 0.57090933L, 0.89129482L, 450.65733L, 0, 0}, {414.3L, 148.43L, 3110.0782L, 0.76689002L, 0.87426829L, 145.63839L, 0, 0}, 213.53355L, 0.66794722L,
     {{254.97856L, 730.89462L, 1675.6946L, 59.775736L}, {302.78704L, 2630.7949L, 1285.9959L, 262.28585L}}},
    {80, "Ethanol", 6148.0000L, {308.3L, 780.6L, 4144.7096L, 2.2299361L, 2.6222854L, 1131.4882L, 0, 0}, {650.1L, 55.2L, 5932.7961L, 2.5086303L, 2.9180429L, 335.91497L, 0, 0}, 1551.4461L, 3.2855100L,
     {{411.12L, 716.42163L, 665.67825L, 10.902387L}, {488.205L, 3964.7086L, 512.98456L, 71.157481L}}},
    // clang-format on
};

// The same 13 numbers as in GroupCChecks; a new fluid has to be added to both.
const Integer GroupCSubstances[] = {107, 128, 110, 88, 89, 68, 78, 65, 104, 79, 67, 83, 80};

class FluidGroupCTest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    // The override replaces the base method, so the base set-up has to be called explicitly. The
    // factory is registered before a test body runs, and with it before the first Fluid(n).
    HelmholtzFixture::SetUp();
    RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
  }
};

TEST_F(FluidGroupCTest, EachFluidMatchesItsIndependentEvaluation) {
  // Unrefined vapour fits miss most near TCC: Ethanol +22.5 %, Deuterium
  // +7.6 %, Cyclohexane +4.2 % (refined from a poor start) in rho'' at 0.95 TCC.
  CheckTolerances tol;
  // One set of limits serves all the fluids, so it is sized by the worst of them: 0.25 leaves room
  // for ethanol's 22.5 %.
  tol.saturation = 1e-4L;
  tol.PSat = 0.01L;
  tol.rhoV = 0.25L;
  for (const FluidCheck& c : GroupCChecks) ExpectMatchesIndependentEvaluation(Fluid(c.No), c, tol);
}

TEST_F(FluidGroupCTest, OnlyItsOwnNumbersMakeObjectsAndTheChainAsksEachGroup) {
  // The number 35 is a valid fluid, pentane, but belongs to another group, so this factory must
  // still return null for it.
  for (Integer n : {0, -1, 56, 28, 35, 52}) EXPECT_EQ(CreateHelmholtzFluidGroupC(n), nullptr) << n;
  for (Integer n : GroupCSubstances) {
    PropertyObject* o = CreateHelmholtzFluidGroupC(n);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(dynamic_cast<GenEOS*>(o)->ID, n);
    // Objects taken straight from a factory are not in the fixture's list, so the test deletes
    // them itself.
    delete o;
    o = CreateHelmholtzFluidOtherGroups(n);
    EXPECT_NE(o, nullptr);
    delete o;
  }
  // Pentane is null in this group's own factory, so getting it here shows that the chain goes on
  // to another group.
  PropertyObject* pentane = CreateHelmholtzFluidOtherGroups(35);
  EXPECT_NE(pentane, nullptr);
  delete pentane;
  EXPECT_EQ(CreateHelmholtzFluidOtherGroups(1), nullptr);
}

// Above the critical temperature every fit stays at its value at TCC
// without leaving its real domain; at T <= 0 PSat reports error 4.
TEST_F(FluidGroupCTest, AncillariesAtAndAboveTheCriticalPointAndAtZero) {
  for (Integer n : GroupCSubstances) {
    GenEOS* f = Fluid(n);
    SCOPED_TRACE(n);
    for (Extended r : {1.0L, 1.0000001L, 1.2L, 3.0L}) {
      const Extended T = r * f->TCC;
      const Extended p = f->PSat(T, 0), rl = f->rho_f(T), rv = f->rho_g(T);
      EXPECT_TRUE(std::isfinite(p) && p > 0) << double(p);
      EXPECT_TRUE(std::isfinite(rl) && rl > 0) << double(rl);
      EXPECT_TRUE(std::isfinite(rv) && rv > 0) << double(rv);
      // Exact equality shows that the temperature is limited to TCC before the fit is evaluated.
      EXPECT_EQ(f->PSat(T, 0), f->PSat(f->TCC, 0));
    }
    EXPECT_EQ(ErrorNo, 0);
    for (Extended T : {0.0L, -5.0L}) {
      EXPECT_EQ(f->PSat(T, 0), -999);
      EXPECT_EQ(ErrorNo, 4);
      // Cleared inside the loop so that each temperature has to raise the error itself.
      ClearErrorState();
    }
    EXPECT_EQ(Call(f, &PropertyObject::P_sat, {{cT, 0}}), -999);
    EXPECT_EQ(ErrorNo, 4);
    ClearErrorState();
    // phi_res vanishes at zero density, also where delta^0 terms cancel.
    EXPECT_NEAR(f->phi_res(1.3L, 0), 0, 1e-12);
  }
  // Fits without a constant give the critical pressure at TCC.
  for (Integer n : {107, 128, 110, 88, 68, 78, 65, 104, 79, 67, 83, 80}) {
    GenEOS* f = Fluid(n);
    EXPECT_NEAR(f->PSat(f->TCC, 0), f->PCC, 1e-9) << n;
  }
  GenEOS* dodecane = Fluid(89);
  // Dodecane is left out of the list above because its fit keeps a constant: exp(0.08482288) =
  // 1.088524, and times 1817 that is 1977.85 kPa at TCC.
  EXPECT_NEAR(dodecane->PSat(dodecane->TCC, 0), 1817 * std::exp(0.08482288L), 1e-9);
  // 700 K is above dodecane's critical temperature of 658.1 K, so the value at TCC is expected
  // again.
  EXPECT_NEAR(dodecane->PSat(700, 0), 1977.85L, 0.005);
  GenEOS* hydrogen = Fluid(65);
  // Hydrogen's two density fits do not meet at the critical density: at TCC they end at 0.973 and
  // 1.025 times it.
  EXPECT_NEAR(hydrogen->rho_f(hydrogen->TCC), 0.973225562L / hydrogen->VCC, 1e-9);
  EXPECT_NEAR(hydrogen->rho_g(hydrogen->TCC), 1.02510517L / hydrogen->VCC, 1e-9);
  GenEOS* ethanol = Fluid(80);
  EXPECT_NEAR(ethanol->rho_g(ethanol->TCC), 1 / ethanol->VCC, 1e-9);
}

TEST_F(FluidGroupCTest, SaturatedDensitiesKeepTheirEstimateWhereTheRefinementFails) {
  // Hexane's vapour fit: refined where the refinement stays within 5 %.
  GenEOS* hexane = Fluid(68);
  // The fit is in powers of the cube root of theta, so s * s is theta^(2/3) and the 24th power is
  // theta^8. At theta = 0.05 the whole exponent is about -1.119, which puts the estimate near
  // 0.327 of the critical density.
  const Extended T = 0.95L * hexane->TCC, theta = 0.05L, s = std::cbrt(theta);
  const Extended estimate = std::exp(-13.9741253403L * s * s - 32.5619125064L * RealPower(s, 5) -
                                     39.5259820129L * RealPower(s, 13) - 114.576263027L * RealPower(s, 24) -
                                     19.4685887152L * std::log(0.95L)) /
                            hexane->VCC;
  const Extended refined = hexane->Improve_rho(T, estimate, 1);
  // The comparison below holds only on the refined branch, so the test stops if the refinement
  // strays beyond 5 %.
  ASSERT_LT(std::fabs(refined / estimate - 1), 0.05L);
  EXPECT_NEAR(hexane->rho_g(T), refined, 1e-9 * refined);
  // Dodecane's liquid estimate is in kg/m3: 217.9131 at TCC.
  struct Dodecane : n_dodecane {
    using n_dodecane::LiquidEstimate;
  };
  // The local class makes LiquidEstimate callable from the test, so the object is created here and
  // not by the factory; objects_ takes it over.
  auto* dodecane = new Dodecane();
  objects_.push_back(dodecane);
  EXPECT_NEAR(dodecane->LiquidEstimate(dodecane->TCC), 217.9131L, 1e-9);
  const Extended rho = dodecane->rho_f(dodecane->TCC);
  // The outcome has to be read before the state is cleared, and it decides which of the two values
  // below is expected.
  const bool failed = ErrorNo != 0;
  ClearErrorState();
  // Both outcomes are accepted at TCC: the untouched estimate after a failure, or else the same
  // number that a direct refinement as liquid gives.
  EXPECT_EQ(rho, failed ? 217.9131L : dodecane->Improve_rho(dodecane->TCC, 217.9131L, 0));
  ClearErrorState();
}

TEST_F(FluidGroupCTest, DeuteriumHeatCapacityRangesJoinContinuously) {
  GenEOS* d2 = Fluid(79);
  for (Extended Tb : {40.0L, 140.0L}) {
    SCOPED_TRACE(double(Tb));
    // With TCC = 38.34 K the bounds lie at tau = 0.9585 and 0.27386. The step is relative, so that
    // it stays small against either.
    const Extended tau = d2->TCC / Tb, h = 1e-7L * tau;
    // The enthalpy and entropy integrals join: across the bound phi changes
    // at the rate of its analytic tau derivative, and that derivative changes
    // by no more than its own rate allows.
    const Extended dq = (d2->Phi_id(tau + h, 0.5L) - d2->Phi_id(tau - h, 0.5L)) / (2 * h);
    // The two points of the difference quotient lie in different ranges. A jump in phi would be
    // divided by 2 * h, which at 40 K magnifies it about five million times, so even a tiny
    // mismatch of the integration constants fails.
    EXPECT_NEAR(d2->dPhi_id_tau(tau, 0.5L), dq, 1e-6 * std::fabs(dq) + 1e-9);
    // Over a distance of 2 * h a continuous derivative changes by about 2 * h times the second
    // derivative; the limit allows twice that.
    EXPECT_LT(std::fabs(d2->dPhi_id_tau(tau + h, 0.5L) - d2->dPhi_id_tau(tau - h, 0.5L)),
              4 * h * std::fabs(d2->dPhi_id_tau_tau(tau, 0.5L)));
    // The bound belongs to the lower range, whose temperatures lie at larger tau.
    EXPECT_NEAR(d2->dPhi_id_tau_tau(tau, 0.5L), d2->dPhi_id_tau_tau(tau * (1 + 1e-12L), 0.5L),
                1e-8 * std::fabs(d2->dPhi_id_tau_tau(tau, 0.5L)));
  }
}

TEST_F(FluidGroupCTest, OwnTransportOfDodecaneAndParahydrogen) {
  GenEOS* dodecane = Fluid(89);
  // The same state as dodecane's liquid row in GroupCChecks, whose last two numbers are the
  // expected values here.
  const Inputs liquid{{cT, 394.9L}, {cV, 1 / 676.62L}};
  const Extended mass = Call(dodecane, &PropertyObject::Viscosity, liquid);
  EXPECT_NEAR(mass / 4.2830249e-04L, 1, 2e-6);
  EXPECT_NEAR(Call(dodecane, &PropertyObject::Conductivity, liquid) / 0.11524660L, 1, 1e-7);
  SI(SpecificType::Molar);
  // On the molar basis the volume is per kmol, so the mass density is divided by MW first.
  // Viscosity is not a specific quantity and must come out the same.
  const Extended molar =
      Call(dodecane, &PropertyObject::Viscosity, {{cT, 394.9L}, {cV, 1 / (676.62L / dodecane->MW)}});
  EXPECT_NEAR(molar / mass, 1, 1e-12);
  // Returns to the mass basis for the calls that follow.
  SI();
  Call(dodecane, &PropertyObject::Viscosity, {{cT, 500}, {cX, 0.5L}});
  EXPECT_EQ(ErrorNo, 214);
  EXPECT_EQ(std::string(ErrorArgs[1].view()), "Viscosity");
  ClearErrorState();
  Call(dodecane, &PropertyObject::Conductivity, {{cT, 500}, {cX, 0.5L}});
  EXPECT_EQ(ErrorNo, 214);
  EXPECT_EQ(std::string(ErrorArgs[1].view()), "Conductivity");
  ClearErrorState();

  GenEOS* para = Fluid(104);
  // Qualities within 0.001 of either end must be accepted as a single phase; 0.5 further down must
  // not.
  for (Extended x : {0.0L, 0.001L, 0.999L, 1.0L}) {
    const Extended mu = Call(para, &PropertyObject::Viscosity, {{cT, 20}, {cX, x}});
    EXPECT_EQ(ErrorNo, 0) << double(x);
    // The range spans two powers of ten because it has to hold both the liquid and the vapour.
    EXPECT_GT(mu, 5e-7);
    EXPECT_LT(mu, 5e-5);
  }
  // The dilute gas: rho -> 0 leaves eta0.
  const Extended T = 300;
  const Extended mu = Call(para, &PropertyObject::Viscosity, {{cT, T}, {cP, 0.001L}});
  // At 300 K the formula gives about 8.96e-6 Pa s. A pressure of 0.001 kPa makes the density so
  // low that its contribution stays within the relative limit of 1e-5.
  EXPECT_NEAR(mu / (8.5558L * std::pow(T, 1.5L) / (T + 19.55L) * (T + 650.39L) / (T + 1175.9L) * 1e-7L), 1, 1e-5);
  Call(para, &PropertyObject::Viscosity, {{cT, 20}, {cX, 0.5L}});
  EXPECT_EQ(ErrorNo, 214);
  ClearErrorState();
  // No conductivity data for parahydrogen, no viscosity data for deuterium,
  // no surface tension for hydrogen sulfide.
  Call(para, &PropertyObject::Conductivity, {{cT, 20}, {cX, 0}});
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  GenEOS* d2 = Fluid(79);
  Call(d2, &PropertyObject::Viscosity, {{cT, 100}, {cP, 100}});
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
}

}  // namespace


// cp0 = R (1 - tau^2 phi0_tautau) per unit mass, against the NASA Glenn
// nine-coefficient polynomial of CO (200 to 1000 K).
TEST_F(FluidGroupCTest, CarbonMonoxideIdealGasFollowsThePublishedPolynomial) {
  GenEOS* co = Fluid(67);
  // The class's molar mass must be the one in kCOMass, or the scaled densities in the table no
  // longer describe the same states.
  EXPECT_NEAR(co->MW, 28.0101L, 1e-9);
  const Extended a[7] = {1.489045326e+04L, -2.922285939e+02L, 5.724527170e+00L, -8.176235030e-03L,
                         1.456903469e-05L, -1.087746302e-08L, 3.027941827e-12L};
  // Steps of 25 are exact in binary, so the loop reaches 1000 K itself.
  for (Extended T = 200; T <= 1000; T += 25) {
    // This is cp0 / R, starting with the powers -2 and -1 of T. At 300 K it is 0.1655 - 0.9741 +
    // 5.7245 - 1.4108 = 3.505, close to the 3.5 of a rigid diatomic gas.
    const Extended nasa = a[0] / (T * T) + a[1] / T + a[2] + T * (a[3] + T * (a[4] + T * (a[5] + T * a[6])));
    const Extended tau = co->TCC / T;
    // The density argument 0.01 is arbitrary, as the ideal-gas heat capacity depends on
    // temperature alone.
    const Extended cp0 = co->R / co->MW * (1 - tau * tau * co->dPhi_id_tau_tau(tau, 0.01L));
    EXPECT_NEAR(cp0 * co->MW / co->R / nasa, 1, 2e-3L) << double(T);
  }
}
