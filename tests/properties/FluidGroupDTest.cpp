/*
 * Checks a group of Helmholtz-energy fluids against stored reference numbers and against their own
 * equations. The fixture registers a factory that tries group B before group D, and puts another
 * factory back when a test ends. One table-driven test compares pressures, heat capacities, sound
 * speeds, enthalpy and entropy differences and saturation states; the others cover object
 * creation, saturation fits at and beyond their limits, transport properties and derivatives.
 * ErrorNo outlives the call that sets it, so a test that provokes an error reads it and then calls
 * ClearErrorState before going on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include "core/Numeric.h"
#include "properties/HelmholtzFixture.h"
#include "properties/fluids/FluidCatalogue.h"
#include "properties/fluids/FluidGroups.h"
#include "properties/fluids/FluidGroupB.h"
#include "properties/fluids/FluidGroupD.h"
#include "support/PhaseEquilibrium.h"

namespace {

// Independent evaluations of each fluid's equation: the pressure at
// (TCC, 1/VCC), a dense liquid and a gas state (T, rho, p, cv, cp, w), the
// h and s differences, and the equal-area saturation at 0.8 and 0.95 TCC.
struct FluidState {
  // Temperatures are in K, densities in kg/m3, pressures in kPa, heat capacities in kJ/kg-K and
  // sound speeds in m/s.
  Extended T, rho, p, cv, cp, w;
};
struct SaturationState {
  Extended T, p, rhoL, rhoV;
};
// s1 is the liquid and s2 the gas, and dh and ds are gas minus liquid. The saturation temperatures
// follow from TCC: for R142b, 328.208 / 0.8 and 389.747 / 0.95 both give 410.26 K, so a change of
// TCC needs new saturation rows.
struct GroupDCheck {
  Integer No;
  const char* Name;
  Extended pc;
  FluidState s1, s2;
  Extended dh, ds;
  SaturationState sat[2];
};

const GroupDCheck GroupDChecks[] = {
    // clang-format off
    {101, "R142b", 4054.7837L, {246.2L, 1238.4L, 3243.0357L, 0.80412721L, 1.1922920L, 890.92479L}, {470L, 89.2L, 2883.9368L, 1.0346905L, 1.2269721L, 177.08041L}, 416.15973L, 1.1619075L, {{328.208L, 775.85314L, 1029.6112L, 34.194872L}, {389.747L, 2826.7812L, 786.59236L, 153.16227L}}},
    {82, "R143a", 3761.8182L, {207.5L, 1221.5L, 2913.2177L, 0.84095762L, 1.2732302L, 854.78104L}, {449.6L, 86.2L, 3338.6657L, 1.1345213L, 1.3354578L, 199.28458L}, 454.52764L, 1.4210977L, {{276.6856L, 690.74041L, 1012.1310L, 30.481164L}, {328.5641L, 2602.0675L, 765.84961L, 143.26864L}}},
    {85, "R116", 3043.3414L, {205.3L, 1566.4L, 1537.8522L, 0.66057048L, 0.95207787L, 507.98357L}, {380.9L, 124.4L, 2522.0565L, 0.83896825L, 0.95397726L, 142.19419L}, 237.46378L, 0.83543613L, {{234.424L, 566.23768L, 1414.9715L, 47.547400L}, {278.3785L, 2101.2701L, 1079.2279L, 218.55763L}}},
    {97, "R218", 2640.1792L, {207L, 1730L, 2741.2887L, 0.63382232L, 0.91037841L, 684.04261L}, {440L, 125.6L, 2165.1127L, 0.93972366L, 1.0273578L, 128.98114L}, 296.06197L, 0.94157836L, {{276.016L, 454.42939L, 1440.9595L, 43.656804L}, {327.769L, 1799.1293L, 1099.4870L, 212.82320L}}},
    {98, "R245fa", 3651.0304L, {256.3L, 1453.1L, 3745.6512L, 0.87815821L, 1.2414542L, 864.44163L}, {440L, 103.22L, 2218.6852L, 1.1102580L, 1.3171589L, 138.36984L}, 364.68148L, 1.0227933L, {{341.728L, 586.78880L, 1209.1414L, 32.546470L}, {405.802L, 2465.6494L, 922.56492L, 167.09163L}}},
    {99, "R41", 5906.3126L, {190.4L, 894.73L, 3558.0682L, 1.2867013L, 2.0529758L, 1129.1383L}, {412.5L, 63.302L, 5428.0515L, 1.1618641L, 1.6661996L, 323.97250L}, 693.23411L, 2.3548856L, {{253.824L, 1162.3481L, 739.27830L, 23.287948L}, {301.416L, 4127.9521L, 555.51620L, 105.65456L}}},
    {52, "Propane", 4247.0854L, {221.9L, 594.87L, 2937.0270L, 1.4379479L, 2.1924789L, 1231.4042L}, {480.8L, 43.7L, 3493.0823L, 2.3314680L, 2.6805127L, 284.54276L}, 891.28840L, 2.5962435L, {{295.86L, 898.04006L, 495.66845L, 19.447989L}, {351.33375L, 3026.3529L, 379.74065L, 80.039745L}}},
    {54, "n_butane", 3790.7408L, {255.1L, 622.82L, 2920.8267L, 1.5862995L, 2.2101154L, 1149.7966L}, {552.7L, 45.568L, 3187.1571L, 2.6474301L, 2.9190154L, 261.12181L}, 1004.9418L, 2.5412133L, {{340.1L, 754.32252L, 519.22786L, 18.582294L}, {403.86875L, 2665.9827L, 397.07386L, 80.317862L}}},
    {53, "Isobutane", 3639.9080L, {244.7L, 615.42L, 2668.4763L, 1.5190322L, 2.1419344L, 1110.7944L}, {530.2L, 44.872L, 3005.7796L, 2.5759122L, 2.8438112L, 255.52077L}, 938.76786L, 2.4759003L, {{326.2536L, 738.29465L, 511.48567L, 18.990759L}, {387.42615L, 2570.9081L, 392.52762L, 81.280105L}}},
    {49, "R23", 4810.3217L, {179.6L, 1485.8L, 3521.8360L, 0.71928698L, 1.2068323L, 899.09264L}, {389.1L, 105.18L, 4247.6764L, 0.78293749L, 1.0183055L, 214.19303L}, 375.19382L, 1.3600174L, {{239.42344L, 889.05757L, 1232.6904L, 38.112784L}, {284.315335L, 3341.0629L, 930.84736L, 177.96058L}}},
    {17, "R123", 3668.0545L, {274.1L, 1531.5L, 3512.4055L, 0.68417572L, 0.98639337L, 817.94425L}, {525L, 110L, 2614.5948L, 0.87542479L, 0.99409613L, 149.30584L}, 359.92817L, 0.90643721L, {{365.4648L, 661.45518L, 1272.4189L, 39.492800L}, {433.98945L, 2530.8476L, 970.28207L, 185.26009L}}},
    {86, "R124", 3624.3117L, {237.3L, 1550.4L, 3257.5394L, 0.70297270L, 1.0210402L, 790.32223L}, {470L, 112L, 2728.3986L, 0.91760945L, 1.0512239L, 153.55498L}, 346.16664L, 0.99064220L, {{316.34L, 647.68185L, 1289.6270L, 39.808569L}, {375.6538L, 2497.8533L, 982.06785L, 188.85221L}}},
    {73, "R125", 3617.3627L, {214.2L, 1559.6L, 2834.1453L, 0.71363372L, 1.0816847L, 745.20333L}, {440.9L, 113.6L, 3079.2332L, 0.93835847L, 1.0720047L, 165.87120L}, 343.26114L, 1.0826108L, {{271.332L, 633.00244L, 1328.3750L, 39.783523L}, {322.20675L, 2482.6038L, 1010.7331L, 191.77268L}}},
    // clang-format on
};

// Group B is asked first, so a number that both groups knew would come from B. A null from both is
// passed on to the caller.
PropertyObject* BothGroups(Integer n) {
  PropertyObject* o = CreateHelmholtzFluidGroupB(n);
  return o != nullptr ? o : CreateHelmholtzFluidGroupD(n);
}

// The registered factory outlives the fixture object, so TearDown has to put
// CreateHelmholtzFluidOtherGroups back; otherwise later tests in the same process would still get
// their fluids from BothGroups.
class FluidGroupDTest : public HelmholtzFixture {
 protected:
  void SetUp() override {
    HelmholtzFixture::SetUp();
    RegisterHelmholtzFluidFactory(BothGroups);
  }
  void TearDown() override {
    HelmholtzFixture::TearDown();
    RegisterHelmholtzFluidFactory(CreateHelmholtzFluidOtherGroups);
  }
  // The reference goes second and must not be zero. A NaN in either argument gives NaN, which
  // fails EXPECT_LT, so a broken result cannot pass as a small deviation.
  static Extended Rel(Extended a, Extended b) { return std::fabs(a / b - 1); }
};

// The file prints eight significant digits.
constexpr Extended PrintedDigits = 6e-8L;

TEST_F(FluidGroupDTest, EachFluidMatchesItsIndependentEvaluation) {
  for (const GroupDCheck& c : GroupDChecks) {
    SCOPED_TRACE(c.Name);
    GenEOS* f = Fluid(c.No);
    // An ASSERT here ends the whole test, so the fluids after a missing one are not checked; going
    // on would dereference a null pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ID, c.No);
    EXPECT_EQ(HelmholtzClassName(c.No), c.Name);
    // At (TCC, 1/VCC) the framework answers from the saturation line: the equation itself.
    const Extended pc = f->R / f->MW * f->TCC / f->VCC * (1 + f->dPhi_res_delta(1, 1));
    // Rounding to eight significant digits moves a number by at most 5e-8 of itself, which leaves
    // 1e-8 of the tolerance for the calculation.
    EXPECT_LT(Rel(pc, c.pc), PrintedDigits);
    std::printf("%-10s P(TCC, 1/VCC) %.4f kPa, PCC %.4f kPa (%+.3f %%)\n", c.Name, double(pc), double(f->PCC),
                double(100 * (pc / f->PCC - 1)));
    Extended h[2], s[2];
    int k = 0;
    // The order of this list matters: k becomes 0 for the liquid and 1 for the gas, and the
    // differences after the loop rely on it.
    for (const FluidState& st : {c.s1, c.s2}) {
      SCOPED_TRACE(k == 0 ? "liquid" : "gas");
      const Inputs in{{cT, st.T}, {cV, 1 / st.rho}};
      // A dense liquid's pressure is a small remainder of large terms. R142b's liquid has rho R T
      // / MW of about 25200 kPa but a pressure of 3243 kPa, so dividing by the former allows about
      // 0.0015 kPa, or 5e-7 of the pressure itself.
      const Extended p = Call(f, &PropertyObject::Pressure, in);
      // A liquid's pressure is compared as its compressibility factor.
      EXPECT_LT(std::fabs(p - st.p) * f->MW / (st.rho * f->R * st.T), PrintedDigits) << double(p);
      EXPECT_LT(Rel(Call(f, &PropertyObject::CVF, in), st.cv), 1e-6L);
      EXPECT_LT(Rel(Call(f, &PropertyObject::SpecHeat, in), st.cp), 1e-6L);
      EXPECT_LT(Rel(Call(f, &PropertyObject::SoundSpeed, in), st.w), 1e-6L);
      h[k] = Call(f, &PropertyObject::Enthalpy, in);
      s[k] = Call(f, &PropertyObject::Entropy, in);
      EXPECT_EQ(ErrorNo, 0);
      ++k;
    }
    // Enthalpy and entropy carry an arbitrary constant from the reference state. It cancels in the
    // difference of two states, so the reference numbers hold whatever zero point the fluid uses.
    EXPECT_LT(Rel(h[1] - h[0], c.dh), 1e-6L);
    EXPECT_LT(Rel(s[1] - s[0], c.ds), 1e-6L);
    for (const SaturationState& sat : c.sat) {
      SCOPED_TRACE(std::to_string(double(sat.T)) + " K");
      // The fits only supply the starting densities here. The converged result belongs to the
      // equation of state, so it is held to 1e-4.
      const PhaseEquilibrium eq = SolvePhaseEquilibrium(*f, sat.T, f->rho_f(sat.T), f->rho_g(sat.T));
      EXPECT_TRUE(eq.Converged);
      EXPECT_LT(Rel(eq.P, sat.p), 1e-4L);
      EXPECT_LT(Rel(eq.rhoL, sat.rhoL), 1e-4L);
      EXPECT_LT(Rel(eq.rhoV, sat.rhoV), 1e-4L);
      // Now the fits themselves are compared with the same saturation state. They are
      // approximations, hence the wider limits of 1 % in pressure and 3.5 % in vapour density.
      const Extended dp = f->PSat(sat.T, 0) / sat.p - 1, dv = f->rho_g(sat.T) / sat.rhoV - 1;
      std::printf("%-10s %9.4f K  PSat %+.4f %%  rho'' %+.4f %%\n", c.Name, double(sat.T), double(100 * dp),
                  double(100 * dv));
      EXPECT_LT(std::fabs(dp), 0.01L);
      EXPECT_LT(std::fabs(dv), 0.035L);
    }
    EXPECT_EQ(ErrorNo, 0);
    // Without this, an error left by one fluid would also fail the ErrorNo checks of the fluids
    // after it.
    ClearErrorState();
  }
}

}  // namespace

namespace {

TEST_F(FluidGroupDTest, OnlyItsOwnNumbersAndTheAliasesMakeObjects) {
  // The group's factory is called directly, not through BothGroups, which would also answer for
  // group B. Number 129 belongs to group E.
  for (Integer n : {0, -1, 56, 35, 129}) EXPECT_EQ(CreateHelmholtzFluidGroupD(n), nullptr) << n;
  // R290 and Propane, R600 and n-Butane: one class, the fluid's own ID.
  for (auto [alias, id] : {std::pair<Integer, Integer>{39, 52}, {40, 54}}) {
    GenEOS* a = Fluid(alias);
    GenEOS* b = Fluid(id);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // typeid of the dereferenced pointers compares the classes of the objects themselves, not the
    // static type GenEOS.
    EXPECT_EQ(typeid(*a), typeid(*b));
    EXPECT_EQ(a->ID, id);
    EXPECT_EQ(b->ID, id);
    // Exact equality is intended: the same class with the same coefficients does the same
    // arithmetic, so even the last bit has to agree.
    EXPECT_EQ(a->phi_res(1.2L, 0.8L), b->phi_res(1.2L, 0.8L));
    EXPECT_EQ(a->PSat(300, 0), b->PSat(300, 0));
  }
  EXPECT_EQ(Fluid(82)->TCC, 345.857L);
}

// At and above TCC the fits give PCC or the value just below it, never a
// root of a negative theta; at T <= 0 PSat reports a division by zero.
TEST_F(FluidGroupDTest, SaturationFitsAtTheEndsOfTheirRange) {
  for (const GroupDCheck& c : GroupDChecks) {
    SCOPED_TRACE(c.Name);
    GenEOS* f = Fluid(c.No);
    // With theta = 1 - T/TCC, a ratio of 1.2 gives theta = -0.2, and a fractional power of that is
    // NaN. The ratio 1.0000001 catches a guard that only works well away from TCC.
    for (Extended r : {1.0L, 1.0000001L, 1.2L, 3.0L}) {
      const Extended T = r * f->TCC;
      const Extended p = f->PSat(T, 0), rl = f->rho_f(T), rv = f->rho_g(T);
      EXPECT_TRUE(std::isfinite(p) && p > 0.9999L * f->PCC && p <= f->PCC) << double(p);
      EXPECT_TRUE(std::isfinite(rl) && rl > 0) << double(rl);
      EXPECT_TRUE(std::isfinite(rv) && rv > 0) << double(rv);
      EXPECT_EQ(ErrorNo, 0);
    }
    for (Extended T : {0.0L, -5.0L}) {
      // Clearing before the call makes sure that the 4 checked below comes from this temperature
      // and not from the one before.
      ClearErrorState();
      EXPECT_EQ(f->PSat(T, 0), -999);
      EXPECT_EQ(ErrorNo, 4);
    }
    ClearErrorState();
  }
  GenEOS* propane = Fluid(52);
  // The same error has to come through the general property call, not only from the fluid's own
  // method.
  EXPECT_EQ(Call(propane, &PropertyObject::P_sat, {{cT, 0}}), -999);
  EXPECT_EQ(ErrorNo, 4);
  ClearErrorState();
  EXPECT_EQ(propane->PSat(propane->TCC, 0), propane->PCC);

  // The refrigerant fits give PCC at TCC and their value at Tr = 0.999999 above.
  for (Integer n : {101, 82, 97, 98, 99}) {
    GenEOS* f = Fluid(n);
    EXPECT_EQ(f->PSat(f->TCC, 0), f->PCC) << n;
    // The pressure steps down just past TCC: exactly at TCC it is PCC, above it the slightly lower
    // value at Tr = 0.999999. Code that uses PSat must not expect it to rise steadily through the
    // critical point.
    EXPECT_EQ(f->PSat(1.5L * f->TCC, 0), f->PSat(0.999999L * f->TCC, 0)) << n;
    EXPECT_LT(f->PSat(1.5L * f->TCC, 0), f->PCC) << n;
  }
  // R23 takes theta = 1e-6 from TCC on: just below PCC.
  GenEOS* r23 = Fluid(49);
  // With theta = 1e-6 the factors 1e-6, 1e-9 and 1e-12 are theta to the powers 1, 1.5 and 2, and
  // 0.999999 is Tr. The exponent is about -7.59e-6, so the result lies that fraction below PCC.
  const Extended atCritical =
      r23->PCC * std::exp((-7.59491161941L * 1e-6L + 3.45842471619L * 1e-9L - 3.60176406935L * 1e-12L) / 0.999999L);
  for (Extended r : {1.0L, 1.1L}) EXPECT_NEAR(r23->PSat(r * r23->TCC, 0), atCritical, 1e-9);
  EXPECT_LT(r23->PSat(r23->TCC, 0), r23->PCC);

  // R116's fit overflows far below its triple point: error 317 and PCC.
  GenEOS* r116 = Fluid(85);
  // The direct call returns a usable-looking number together with an error, so a caller has to
  // read ErrorNo as well. Through Call the same state gives -999.
  EXPECT_EQ(r116->PSat(1, 0), r116->PCC);
  EXPECT_EQ(ErrorNo, 317);
  ClearErrorState();
  EXPECT_EQ(Call(r116, &PropertyObject::P_sat, {{cT, 1}}), -999);
  EXPECT_NE(ErrorNo, 0);
  ClearErrorState();
}

TEST_F(FluidGroupDTest, PropaneFamilySharesItsFormNotItsCoefficients) {
  GenEOS* propane = Fluid(52);
  GenEOS* butane = Fluid(54);
  GenEOS* isobutane = Fluid(53);
  // Both arguments are equal in the two calls, so a difference can only come from the
  // coefficients. A copied coefficient table would make the values equal.
  EXPECT_NE(propane->phi_res(1.1L, 1.2L), butane->phi_res(1.1L, 1.2L));
  EXPECT_NE(butane->phi_res(1.1L, 1.2L), isobutane->phi_res(1.1L, 1.2L));
  // n-butane's liquid density is its fit itself; the others are refined.
  const Extended T = 350, theta = 1 - T / butane->TCC;
  // The fit gives the logarithm of density over critical density. With TCC = 425.125 K, theta at
  // 350 K is 0.1767, the sum is about 0.796, and exp(0.796) makes the liquid about 2.22 times as
  // dense as at the critical point.
  const Extended fit = std::exp(1.378063L * RealPower(theta, 0.3L) - 0.4003577L * RealPower(theta, 1.3L) +
                                0.3561708L * RealPower(theta, 1.7L)) /
                       butane->VCC;
  EXPECT_NEAR(butane->rho_f(T), fit, 1e-9);
  const Extended Tp = 300, thetaP = 1 - Tp / propane->TCC;
  const Extended propaneFit =
      std::exp(0.2758388L * RealPower(thetaP, 0.2L) + 1.810924L * RealPower(thetaP, 0.4L) -
               0.8907309L * RealPower(thetaP, 0.6L) + 0.1273854L * RealPower(thetaP, 1.8L)) /
      propane->VCC;
  // The comparison is exact, so rho_f has to return what Improve_rho makes of this estimate. The
  // next check limits the refinement to a change of 1 %.
  EXPECT_EQ(propane->rho_f(Tp), propane->Improve_rho(Tp, propaneFit, 0));
  EXPECT_NEAR(propane->rho_f(Tp) / propaneFit, 1, 0.01);
}

// Propane's conductivity: background below the critical density; above it a
// critical term whose denominator |Tr - 1| + d2 turns negative near TCC, where
// no value is given.
TEST_F(FluidGroupDTest, PropaneConductivityCriticalTerm) {
  GenEOS* propane = Fluid(52);
  // Repeats the conductivity polynomial without the critical term, as a reference for both density
  // ranges.
  auto background = [&](Extended T, Extended rhoR) {
    const Extended Tr = T / propane->TCC;
    const Extended B1[5] = {-0.0351152L, 0.17089L, -0.147688L, 0.0519283L, -0.00618662L};
    const Extended B2[5] = {0.0469195L, -0.148616L, 0.132457L, -0.0485636L, 0.00660414L};
    Extended k = -0.00124778L + 0.00816371L * Tr + 0.0199374L * Tr * Tr, p = 1;
    // p is multiplied before it is used, so the powers of rhoR run from 1 to 5. At zero density
    // the sum vanishes and only the temperature polynomial remains.
    for (int i = 0; i < 5; ++i) k += (B1[i] + B2[i] * Tr) * (p *= rhoR);
    return k;
  };
  const Extended T = 400;
  // The value 0.9999 lies just under the critical density, where the critical term must still be
  // absent.
  for (Extended rhoR : {0.2L, 0.9999L}) {
    EXPECT_NEAR(Call(propane, &PropertyObject::Conductivity, {{cT, T}, {cV, propane->VCC / rhoR}}),
                background(T, rhoR), 1e-12);
    EXPECT_EQ(ErrorNo, 0);
  }
  // At 400 K, Tr is 1.0816, so the denominator is 0.0816 - 0.0022 = 0.0794. With e = 0.528 the
  // critical term adds about 0.0035 to the background, far more than the tolerance.
  const Extended rhoR = 1.2L, Tr = T / propane->TCC, e = 2.64213L * (rhoR - 1);
  EXPECT_NEAR(Call(propane, &PropertyObject::Conductivity, {{cT, T}, {cV, propane->VCC / rhoR}}),
              background(T, rhoR) + 0.000366486L / (std::fabs(Tr - 1) - 0.00221696L) * std::exp(-e * e), 1e-12);
  EXPECT_EQ(ErrorNo, 0);
  // All three ratios make the denominator negative: |Tr - 1| is 0, 0.001 and 0.0022, each below
  // 0.00221696. The last one sits close to the sign change.
  for (Extended r : {1.0L, 1.001L, 1.0022L}) {
    const Extended k = Call(propane, &PropertyObject::Conductivity, {{cT, r * propane->TCC}, {cV, propane->VCC / rhoR}});
    EXPECT_EQ(k, -999) << double(r);
    EXPECT_EQ(ErrorNo, 142);
    EXPECT_EQ(std::string(ErrorArgs[1].view()), "Conductivity");
    ClearErrorState();
  }
  // The butanes' positive d2 keeps the term finite at TCC.
  GenEOS* butane = Fluid(54);
  const Extended kc = Call(butane, &PropertyObject::Conductivity, {{cT, butane->TCC * 1.0001L}, {cV, butane->VCC}});
  EXPECT_TRUE(std::isfinite(kc) && kc > 0);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(FluidGroupDTest, R123TransportWarnsOutsideItsRange) {
  GenEOS* r123 = Fluid(17);
  struct Case {
    Extended T;
    size_t warnings;
  };
  for (Case c : {Case{240, 1}, Case{253, 0}, Case{300, 0}, Case{425, 0}, Case{430, 1}}) {
    SCOPED_TRACE(double(c.T));
    // The density is 2.5 times critical below 400 K and a tenth of critical above, so both dense
    // and thin states are covered.
    const Extended rho = 1 / r123->VCC * (c.T < 400 ? 2.5L : 0.1L);
    const Inputs in{{cT, c.T}, {cV, 1 / rho}};
    // Warnings pile up over calls. The list is emptied before each property so that the count
    // belongs to that one call.
    CompileEnv().Warnings.clear();
    const Extended mu = Call(r123, &PropertyObject::Viscosity, in);
    EXPECT_TRUE(std::isfinite(mu) && mu > 0) << double(mu);
    EXPECT_EQ(ErrorNo, 0);
    // This must be an ASSERT, because the next line reads Warnings[0], which does not exist in an
    // empty list.
    ASSERT_EQ(CompileEnv().Warnings.size(), c.warnings);
    if (c.warnings > 0) EXPECT_NE(CompileEnv().Warnings[0].find(" for the viscosity of R123"), std::string::npos);
    CompileEnv().Warnings.clear();
    const Extended k = Call(r123, &PropertyObject::Conductivity, in);
    EXPECT_TRUE(std::isfinite(k) && k > 0) << double(k);
    ASSERT_EQ(CompileEnv().Warnings.size(), c.warnings);
    if (c.warnings > 0)
      EXPECT_NE(CompileEnv().Warnings[0].find(" for the thermal conductivity of R123"), std::string::npos);
  }
  // The viscosity form at 300 K and 1400 kg/m3.
  const Extended rho = 1400, T = 300;
  // The term 322295.1 / 1828.263 cancels the last fraction at rho = 0, so the density part
  // vanishes there. The fraction has a pole at 1828.263 kg/m3. At 1400 kg/m3 the sum is about
  // 316.1, in micropascal seconds.
  const Extended eta = -2.273638L + 0.05099859L * T - 0.00002402786L * T * T + (-0.02226486L + 0.00005550623L * T) * rho +
                       (-322295.1L / 1828.263L - 0.1009812L * rho + 0.00006161902L * rho * rho -
                        8.84048E-8L * rho * rho * rho - 322295.1L / (rho - 1828.263L));
  EXPECT_NEAR(Call(r123, &PropertyObject::Viscosity, {{cT, T}, {cV, 1 / rho}}), eta * 1e-6L, 1e-15);
}

// Own transport of R23 and R125 and the hard-sphere scheme of R124 answer
// in the range of real refrigerants; a two-phase state has none.
TEST_F(FluidGroupDTest, OwnTransportOfTheRefrigerants) {
  for (Integer n : {49, 73, 86}) {
    SCOPED_TRACE(n);
    GenEOS* f = Fluid(n);
    const Extended Tl = 0.7L * f->TCC, Tg = 1.3L * f->TCC;
    // The liquid is saturated, at quality 0 and 0.7 TCC. The gas is above TCC at 100 kPa, so it
    // cannot condense.
    const Inputs liquid{{cT, Tl}, {cX, 0}}, gas{{cT, Tg}, {cP, 100}};
    const Extended muL = Call(f, &PropertyObject::Viscosity, liquid), muG = Call(f, &PropertyObject::Viscosity, gas);
    const Extended kL = Call(f, &PropertyObject::Conductivity, liquid), kG = Call(f, &PropertyObject::Conductivity, gas);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_GT(muL, 5e-5);
    EXPECT_LT(muL, 1e-3);
    EXPECT_GT(muG, 5e-6);
    EXPECT_LT(muG, 5e-5);
    EXPECT_GT(kL, 0.03);
    EXPECT_LT(kL, 0.2);
    EXPECT_GT(kG, 5e-3);
    EXPECT_LT(kG, 0.05);
    ClearErrorState();
    // Quality 0.5 at the same temperature lies inside the dome, where a single viscosity has no
    // meaning.
    EXPECT_EQ(Call(f, &PropertyObject::Viscosity, {{cT, Tl}, {cX, 0.5L}}), -999);
    EXPECT_EQ(ErrorNo, 214);
    ClearErrorState();
  }
}

// After the correction R125's pressure and its Helmholtz energy come from one
// equation: the delta-derivative is that of phi_res.
TEST_F(FluidGroupDTest, R125DerivativesBelongToItsHelmholtzEnergy) {
  GenEOS* r125 = Fluid(73);
  // The points cover a thin vapour, the critical point and a dense liquid-like state, so that
  // different terms of the equation dominate.
  for (auto [tau, delta] : {std::pair{1.4L, 0.05L}, {1.0L, 1.0L}, {1.6L, 2.7L}}) {
    // A central difference has an error of the order of h squared, about 1e-12, which is far below
    // the 1e-8 allowed. A much smaller h would lose digits in the subtraction.
    const Extended h = 1e-6L;
    const Extended dd = (r125->phi_res(tau, delta + h) - r125->phi_res(tau, delta - h)) / (2 * h);
    const Extended dt = (r125->phi_res(tau + h, delta) - r125->phi_res(tau - h, delta)) / (2 * h);
    EXPECT_NEAR(r125->dPhi_res_delta(tau, delta), dd, 1e-8);
    EXPECT_NEAR(r125->dPhi_res_tau(tau, delta), dt, 1e-8);
  }
  // R123's and R23's ideal parts agree with their own derivatives.
  for (Integer n : {17, 49, 85}) {
    // Number 85 is R116, which gets the same check as the other two.
    GenEOS* f = Fluid(n);
    const Extended tau = 1.3L, delta = 0.4L, h = 1e-6L;
    EXPECT_NEAR(f->dPhi_id_tau(tau, delta), (f->Phi_id(tau + h, delta) - f->Phi_id(tau - h, delta)) / (2 * h), 1e-7)
        << n;
    // The second derivative is compared with differences of the first, which was just checked
    // against Phi_id. Differencing Phi_id twice would divide by h squared and magnify the rounding
    // error.
    EXPECT_NEAR(f->dPhi_id_tau_tau(tau, delta),
                (f->dPhi_id_tau(tau + h, delta) - f->dPhi_id_tau(tau - h, delta)) / (2 * h), 1e-6)
        << n;
  }
}

}  // namespace
