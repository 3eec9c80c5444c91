/*
 * Checks the fluid objects made by CreateHelmholtzFluidGroupB against tabulated numbers and
 * against formulas written out in the tests. States are worked out twice, once straight from the
 * derivatives of the reduced Helmholtz energy and once through Call and the property methods,
 * which tells a wrong coefficient from a wrong property method. The phase equilibrium of the
 * equation is then solved and the class's saturation fits are held to it with wider limits. Later
 * tests cover the ends of those fits and the transport models with their error numbers. The tests
 * share ErrorNo and ErrorArgs, so an expected error is cleared before a later check for 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/Numeric.h"
#include "properties/HelmholtzFixture.h"
#include "properties/fluids/FluidGroupB.h"
#include "properties/helmholtz/GenEOS.h"

namespace {

// Values of an independent evaluation of each fluid's equation: a dense
// liquid and a gas state (T, rho, p, cv, cp, w), the h and s differences gas
// minus liquid, and the equal-area saturation (T, p, rho', rho'') at 0.8 and
// 0.95 of the critical temperature.
struct GroupBCheck {
  const char* name;
  Integer substance;
  // Pressure in kPa that the equation itself gives at tau = delta = 1; it need not equal the
  // class's constant PCC.
  Extended pc;
  // The test reads these arrays by position, so the order must stay: index 1 is the density, index
  // 5 the speed of sound. Units are K, kg/m3, kPa, kJ/(kg K) and m/s.
  Extended liquid[6], gas[6];
  Extended dh, ds;
  // For pentane, with a critical temperature of 469.69 K, the two temperatures are 0.8 * 469.69 =
  // 375.752 and 0.95 * 469.69 = 446.2055.
  Extended sat80[4], sat95[4];
};

const GroupBCheck GroupBChecks[] = {
    // clang-format off
    {"Pentane", 35, 3371.5943L, {281.8L, 639.84L, 2928.5364L, 1.6807122L, 2.2360292L, 1113.3199L}, {600L, 46.4L, 2807.1538L, 2.8133204L, 3.0409402L, 239.27140L}, 1068.0580L, 2.4672623L, {375.752L, 628.26390L, 534.02886L, 17.229691L}, {446.2055L, 2338.8071L, 407.07001L, 79.488818L}},
    {"neopentane", 137, 3196.3188L, {300.9L, 584.26L, 1745.1010L, 1.7325683L, 2.3143700L, 856.57564L}, {550L, 47.186L, 2604.0561L, 2.6976280L, 2.9211679L, 227.79136L}, 841.61138L, 2.0131546L, {346.992L, 641.53355L, 524.34923L, 19.149979L}, {412.053L, 2254.3520L, 400.22760L, 82.499726L}},
    {"isohexane", 138, 3042.6186L, {298.6L, 651.34L, 2819.5220L, 1.7329255L, 2.2299394L, 1066.0188L}, {550L, 46.793L, 2029.7987L, 2.6961758L, 2.9453252L, 194.53961L}, 869.60891L, 2.0378712L, {398.16L, 547.38063L, 543.92541L, 16.886139L}, {472.815L, 2095.4254L, 414.30641L, 81.023994L}},
    {"IsoPentane", 60, 3369.6694L, {276.2L, 639.28L, 2920.0421L, 1.5824056L, 2.1430682L, 1127.4932L}, {598.5L, 47.2L, 2801.6504L, 2.8128760L, 3.0067729L, 234.24128L}, 1062.3666L, 2.4801817L, {368.312L, 648.90969L, 535.05816L, 18.305028L}, {437.3705L, 2357.2351L, 412.45454L, 82.388764L}},
    {"Benzene", 125, 4906.3079L, {349.5L, 821.67L, 3489.3370L, 1.3595623L, 1.8844632L, 1086.7847L}, {725L, 60.958L, 4142.2662L, 2.2268332L, 2.4340613L, 255.73344L}, 1057.4193L, 2.0082312L, {449.616L, 964.81483L, 693.26107L, 24.128922L}, {533.919L, 3441.0891L, 529.14367L, 106.15721L}},
    {"Toluene", 91, 4126.4786L, {355.1L, 811.93L, 3640.5856L, 1.4403986L, 1.8897328L, 1094.3273L}, {700L, 58.398L, 3089.6254L, 2.3086940L, 2.5131168L, 219.18659L}, 998.90466L, 1.9045162L, {473.4L, 753.47916L, 675.95790L, 21.093988L}, {562.1625L, 2847.7467L, 512.89275L, 101.26337L}},
    {"R227ea", 93, 2963.9422L, {225.6L, 1633L, 2914.2930L, 0.73714427L, 1.0178775L, 710.16113L}, {475L, 114.6L, 2350.4655L, 0.98365710L, 1.0824246L, 141.12052L}, 348.15889L, 1.0232551L, {300.76L, 486.79451L, 1360.3785L, 38.789298L}, {357.1525L, 2004.4881L, 1031.6273L, 198.25030L}},
    {"RC318", 62, 2778.0318L, {272.1L, 1605.6L, 1824.3130L, 0.76026621L, 1.0464448L, 547.51894L}, {504.9L, 124L, 2329.2073L, 1.0080603L, 1.0877943L, 134.77395L}, 317.28412L, 0.84228811L, {310.704L, 458.26471L, 1445.8724L, 40.942907L}, {368.961L, 1883.2473L, 1101.8330L, 205.13463L}},
    {"Ethylene", 34, 5040.1705L, {169.4L, 570.76L, 2910.1077L, 1.3470526L, 2.3761295L, 1336.5421L}, {367L, 42.833L, 4090.2574L, 1.5188175L, 2.0561976L, 336.42573L}, 723.79544L, 2.7849007L, {225.87616L, 1160.6224L, 475.78486L, 21.196761L}, {268.22794L, 3659.1266L, 364.18008L, 81.338843L}},
    {"Propylene", 61, 4664.5985L, {219.3L, 619.74L, 2981.7400L, 1.3582425L, 2.1438840L, 1233.4792L}, {475.2L, 44.678L, 3700.1598L, 2.0417029L, 2.3905212L, 292.26135L}, 847.18718L, 2.5074105L, {292.45592L, 1001.7776L, 514.19025L, 21.052013L}, {347.291405L, 3337.7352L, 390.44559L, 86.329050L}},
    {"Butene1", 140, 4005.7116L, {251.6L, 646.05L, 2957.5912L, 1.4452162L, 2.0995762L, 1159.2653L}, {525L, 47.579L, 3196.4760L, 2.2778014L, 2.5727962L, 255.52186L}, 879.94984L, 2.3018782L, {335.432L, 804.11209L, 537.55550L, 19.495511L}, {398.3255L, 2816.6837L, 411.44655L, 84.155321L}},
    {"Isobutene", 141, 4015.7196L, {250.9L, 646.74L, 3017.3529L, 1.5044703L, 2.1529032L, 1161.6020L}, {543.5L, 46.793L, 3313.8108L, 2.3513775L, 2.6295278L, 263.84730L}, 942.96193L, 2.4343422L, {334.472L, 805.89576L, 539.06363L, 19.631318L}, {397.1855L, 2829.4209L, 411.22719L, 85.190250L}},
    {"Fluorine", 90, 5239.4156L, {86.6L, 1498.2L, 2800.1265L, 0.82041912L, 1.5032623L, 821.96590L}, {187.7L, 118.57L, 4270.6554L, 0.60533888L, 0.99841609L, 227.97399L}, 234.61817L, 1.7720117L, {115.5312L, 1261.0647L, 1253.2062L, 61.349459L}, {137.1933L, 3833.9635L, 959.89464L, 225.73602L}},
    {"Methanol", 64, 8215.9307L, {308L, 780.86L, 3810.3023L, 2.1624085L, 2.5927596L, 1093.5139L}, {620L, 56.299L, 7588.2072L, 2.4801311L, 3.0193181L, 371.47832L}, 1649.7544L, 3.4930956L, {410.704L, 1024.6470L, 664.24732L, 11.613569L}, {487.711L, 5254.1564L, 505.74960L, 75.187414L}},
    {"carbonylSulfide", 139, 6368.7697L, {227.3L, 1170.8L, 3747.9529L, 0.70610735L, 1.1783846L, 1032.8084L}, {492.4L, 89.031L, 5308.4386L, 0.69809016L, 0.95332611L, 266.48139L}, 470.98320L, 1.3523512L, {303.016L, 1442.9364L, 975.87333L, 41.931278L}, {359.8315L, 4597.2108L, 743.08640L, 163.11466L}},
    {"XENON", 75, 5841.9652L, {193.5L, 2756.3L, 2318.4081L, 0.15401558L, 0.34968489L, 569.61788L}, {376.7L, 220.57L, 4612.4923L, 0.10374183L, 0.21456139L, 194.22748L}, 110.14816L, 0.40128337L, {231.7864L, 1490.3907L, 2424.6912L, 126.52142L}, {275.2464L, 4325.8613L, 1866.5625L, 445.16256L}},
    {"KRYPTON", 87, 5525.5020L, {139.2L, 2272L, 2164.1651L, 0.23448653L, 0.53835251L, 609.02806L}, {272.3L, 181.84L, 4309.9134L, 0.16189244L, 0.33485901L, 206.95890L}, 124.33111L, 0.62772917L, {167.584L, 1416.4653L, 1991.9847L, 106.39362L}, {199.006L, 4095.2112L, 1531.3239L, 373.59407L}},
    {"n_heptane", 84, 2731.0767L, {324.1L, 660.54L, 2822.6120L, 1.8708591L, 2.3371433L, 1044.9092L}, {600L, 46.4L, 1888.1061L, 2.8426996L, 3.0698925L, 187.40242L}, 960.33266L, 2.0727693L, {432.104L, 451.83704L, 550.75884L, 14.814770L}, {513.1235L, 1854.3980L, 416.70895L, 77.004857L}},
    {"n_octane", 81, 2495.3357L, {341.6L, 665.22L, 2688.1359L, 1.9651636L, 2.3893382L, 1002.7992L}, {600L, 46.934L, 1613.5976L, 2.8551367L, 3.0984344L, 167.77756L}, 915.67704L, 1.9241281L, {455.456L, 390.20218L, 553.76033L, 13.710860L}, {540.854L, 1672.2099L, 416.91024L, 73.949051L}},
    {"n_nonane", 100, 2281.9632L, {356.7L, 670.4L, 2749.6188L, 2.0073282L, 2.4332122L, 1008.9923L}, {600L, 46.428L, 1362.5508L, 2.8628963L, 3.1223840L, 150.49302L}, 876.19736L, 1.8014769L, {475.64L, 334.77474L, 557.50243L, 12.545109L}, {564.8225L, 1503.4940L, 424.34627L, 70.897382L}},
    {"n_decane", 102, 2101.3524L, {370.6L, 672.75L, 2657.7877L, 2.0666000L, 2.4764667L, 986.70089L}, {675L, 46.668L, 1480.0105L, 3.0712655L, 3.2603183L, 162.66954L}, 1067.9812L, 2.0399817L, {494.16L, 292.07844L, 557.56743L, 11.671474L}, {586.815L, 1372.1791L, 418.81693L, 69.777588L}},
    // clang-format on
};

class FluidGroupBTest : public HelmholtzFixture {
 protected:
  // Makes an object and hands it to the fixture's objects_ list, so callers do not delete it. A
  // null result is recorded as a failure but does not stop the test: the cast of a null pointer is
  // null again, and the caller has to check before using it.
  GenEOS* Fluid(Integer substance) {
    PropertyObject* o = CreateHelmholtzFluidGroupB(substance);
    EXPECT_NE(o, nullptr) << substance;
    objects_.push_back(o);
    return dynamic_cast<GenEOS*>(o);
  }
};

// p, cv, cp, w, h and s (h and s up to the reference offsets) of the
// fluid's equation at (T, rho), SI.
struct EquationState {
  // Pressure is in kPa, the heat capacities and s in kJ/(kg K), h in kJ/kg and w in m/s.
  Extended p, cv, cp, w, h, s;
};

// Uses nothing but the reduced Helmholtz energy and its derivatives, so it does not pass through
// the property methods that the test compares with the same table.
EquationState Evaluate(GenEOS& f, Extended T, Extended rho) {
  // VCC is the critical specific volume, so multiplying by it is dividing by the critical density.
  // For pentane at 281.8 K, tau = 469.69 / 281.8 = 1.667. Rs is the gas constant per unit mass,
  // which makes rho * Rs * T a pressure in kPa.
  const Extended tau = f.TCC / T, delta = rho * f.VCC, Rs = f.R / f.MW;
  const Extended rd = f.dPhi_res_delta(tau, delta), rdd = f.dPhi_res_delta_delta(tau, delta);
  const Extended rdt = f.dPhi_res_delta_tau(tau, delta), rt = f.dPhi_res_tau(tau, delta);
  const Extended it = f.dPhi_id_tau(tau, delta);
  // The ideal and residual parts are summed because cv and w need the total. The sum is negative
  // in a stable state, which makes cv positive below.
  const Extended tt = f.dPhi_id_tau_tau(tau, delta) + f.dPhi_res_tau_tau(tau, delta);
  // a is the temperature derivative of p at constant density over rho * Rs, and b is the density
  // derivative of p at constant temperature over Rs * T. Both are 1 for an ideal gas, where cp -
  // cv becomes Rs. b goes to 0 at the critical point, so cp cannot be evaluated there.
  const Extended a = 1 + delta * rd - delta * tau * rdt, b = 1 + 2 * delta * rd + delta * delta * rdd;
  EquationState e;
  e.p = rho * Rs * T * (1 + delta * rd);
  e.cv = -tau * tau * tt * Rs;
  e.cp = e.cv + Rs * a * a / b;
  // The factor 1000 turns kJ/kg into J/kg, which is m2/s2. The last term equals Rs * a * a / cv,
  // so an ideal gas gives the familiar w^2 = 1000 * Rs * T * cp / cv.
  e.w = std::sqrt(1000 * Rs * T * (b - a * a / (tau * tau * tt)));
  e.h = Rs * T * (1 + tau * (it + rt) + delta * rd);
  e.s = Rs * (tau * (it + rt) - f.Phi_id(tau, delta) - f.phi_res(tau, delta));
  return e;
}

// The equal-area saturation of a fluid's own equation at T: Newton on equal
// pressure and Gibbs energy in the two reduced densities, started from the
// class's saturated densities.
struct Saturation {
  // converged stays false when the iteration runs out of steps, and the densities then hold the
  // last iterate; callers must look at the flag before using them.
  Extended p = 0, rhoL = 0, rhoV = 0;
  bool converged = false;
};

Saturation EqualArea(GenEOS& f, Extended T) {
  const Extended tau = f.TCC / T;
  // The starting values must lie on different sides of the critical density. Equal densities
  // satisfy both equations trivially and make the determinant below 0.
  Extended dL = f.rho_f(T) * f.VCC, dV = f.rho_g(T) * f.VCC;
  Saturation s;
  for (int it = 0; it < 100 && !s.converged; ++it) {
    const Extended aL = f.dPhi_res_delta(tau, dL), aV = f.dPhi_res_delta(tau, dV);
    // KL and KV are the derivatives of delta * (1 + delta * phi_delta), the reduced pressure, with
    // respect to the density of each phase.
    const Extended KL = 1 + 2 * dL * aL + dL * dL * f.dPhi_res_delta_delta(tau, dL);
    const Extended KV = 1 + 2 * dV * aV + dV * dV * f.dPhi_res_delta_delta(tau, dV);
    // F1 is the pressure difference of the phases divided by Rs * T / VCC.
    const Extended F1 = dL * (1 + dL * aL) - dV * (1 + dV * aV);
    // F2 is the difference in Gibbs energy over Rs * T. The ideal-gas terms that depend on tau
    // alone are equal in both phases and drop out, which leaves the logarithms of the densities.
    const Extended F2 = f.phi_res(tau, dL) + dL * aL + std::log(dL) - f.phi_res(tau, dV) - dV * aV - std::log(dV);
    // Determinant of the Jacobian with rows (KL, -KV) and (KL / dL, -KV / dV). The second row
    // follows from the first because the derivative of the Gibbs term is the derivative of the
    // pressure term divided by the density.
    const Extended det = -KL * KV / dV + KV * KL / dL;
    // Cramer's rule for both steps. They are computed before either density changes, so both
    // belong to the same iterate.
    const Extended stepL = (F1 * (-KV / dV) - (-KV) * F2) / det;
    const Extended stepV = (KL * F2 - KL / dL * F1) / det;
    dL -= stepL;
    dV -= stepV;
    // The steps are taken relative to the new densities, because the vapour density can be a small
    // fraction of the liquid one and an absolute limit would be too loose for it.
    s.converged = std::fabs(stepL / dL) < 1e-14L && std::fabs(stepV / dV) < 1e-14L;
  }
  s.rhoL = dL / f.VCC;
  s.rhoV = dV / f.VCC;
  // The liquid side is enough here, since at the solution the vapour gives the same pressure.
  s.p = s.rhoL * f.R / f.MW * T * (1 + dL * f.dPhi_res_delta(tau, dL));
  return s;
}

TEST_F(FluidGroupBTest, StatesAgreeWithAnIndependentEvaluation) {
  for (const GroupBCheck& c : GroupBChecks) {
    SCOPED_TRACE(c.name);
    GenEOS* f = Fluid(c.substance);
    // Leaves the test at once, since the lines below dereference the pointer.
    ASSERT_NE(f, nullptr);
    // The equation at the reducing point.
    const Extended pc = f->R / f->MW * f->TCC / f->VCC * (1 + f->dPhi_res_delta(1, 1));
    // The file prints eight digits.
    EXPECT_NEAR(pc / c.pc, 1, 5e-8);
    // The distance between the equation's critical pressure and the class's PCC is printed for
    // information and not asserted.
    std::printf("%-12s p(TCC, 1/VCC) %.4f kPa, PCC %.4f (%+.2e)\n", c.name, double(pc), double(f->PCC),
                double(pc / f->PCC - 1));
    for (int k = 0; k < 2; ++k) {
      // The index k picks the state and, with it, the kind of pressure tolerance.
      const Extended* st = k == 0 ? c.liquid : c.gas;
      // Z to 1e-7 in the liquid, whose pressure is a small difference of large terms.
      const Extended pTol = k == 0 ? 1e-7L * st[1] * f->R / f->MW * st[0] : 5e-8L * st[2];
      const EquationState e = Evaluate(*f, st[0], st[1]);
      // For pentane's liquid state rho * Rs * T is about 20800 kPa, so the limit is about 0.0021
      // kPa on 2928.5 kPa. The gas state gets 5e-8 * 2807 kPa, about 0.00014 kPa.
      EXPECT_NEAR(e.p, st[2], pTol);
      EXPECT_NEAR(e.cv / st[3], 1, 1e-6);
      EXPECT_NEAR(e.cp / st[4], 1, 1e-6);
      EXPECT_NEAR(e.w / st[5], 1, 1e-6);
      // The property methods take specific volume where the table has density, hence the
      // reciprocal.
      const Inputs in{{cT, st[0]}, {cV, 1 / st[1]}};
      EXPECT_NEAR(Call(f, &PropertyObject::Pressure, in), st[2], pTol);
      EXPECT_NEAR(Call(f, &PropertyObject::CVF, in) / st[3], 1, 1e-6);
      EXPECT_NEAR(Call(f, &PropertyObject::SpecHeat, in) / st[4], 1, 1e-6);
      EXPECT_NEAR(Call(f, &PropertyObject::SoundSpeed, in) / st[5], 1, 1e-6);
      // Enthalpy and entropy contain a reference offset that the table does not give, so their
      // absolute values are checked for being finite and no more.
      EXPECT_TRUE(std::isfinite(Call(f, &PropertyObject::Enthalpy, in)));
      EXPECT_TRUE(std::isfinite(Call(f, &PropertyObject::Entropy, in)));
      EXPECT_EQ(ErrorNo, 0);
    }
    for (const Extended* sat : {c.sat80, c.sat95}) {
      // The solver gets just the temperature from the table, so pressure and both densities are
      // independent results to compare.
      const Saturation e = EqualArea(*f, sat[0]);
      EXPECT_TRUE(e.converged);
      EXPECT_NEAR(e.p / sat[1], 1, 1e-7);
      EXPECT_NEAR(e.rhoL / sat[2], 1, 1e-7);
      EXPECT_NEAR(e.rhoV / sat[3], 1, 1e-7);
      // The program's own saturated states come from the ancillaries.
      const Extended ps = f->PSat(sat[0], 0), rv = f->rho_g(sat[0]);
      std::printf("%-12s T %9.4f  PSat %+.2e  rho'' %+.2e\n", c.name, double(sat[0]), double(ps / sat[1] - 1),
                  double(rv / sat[3] - 1));
      // The fits are separate from the equation of state and reproduce its saturation line
      // approximately, hence 2 % and 4 % here against 1e-7 for the solver.
      EXPECT_NEAR(ps / sat[1], 1, 0.02);
      EXPECT_NEAR(rv / sat[3], 1, 0.04);
    }
  }
}

}  // namespace

namespace {

// The same 21 numbers as in GroupBChecks, in another order. A fluid added to the group belongs in
// both lists.
const Integer GroupBSubstances[] = {75, 87, 125, 91, 93, 62, 60, 35, 137, 138, 84, 81, 100, 102, 34, 61, 140, 141, 90, 64, 139};

TEST_F(FluidGroupBTest, OnlyItsOwnSubstanceNumbersMakeObjects) {
  // The factory is called directly because Fluid would record a failure for a null result.
  EXPECT_EQ(CreateHelmholtzFluidGroupB(56), nullptr);
  EXPECT_EQ(CreateHelmholtzFluidGroupB(0), nullptr);
  EXPECT_EQ(CreateHelmholtzFluidGroupB(-1), nullptr);
  // Comparing ID catches a number that makes an object of the wrong fluid.
  for (Integer n : GroupBSubstances) EXPECT_EQ(Fluid(n)->ID, n);
}

// At and above the critical temperature the saturation fits give the
// critical pressure region and density without leaving their real domain;
// at T <= 0 PSat reports a division by zero.
TEST_F(FluidGroupBTest, AncillariesStayFiniteAtAndAboveTheCriticalPoint) {
  for (Integer n : GroupBSubstances) {
    GenEOS* f = Fluid(n);
    SCOPED_TRACE(n);
    // In terms of theta = 1 - T / TCC these are 0, -1e-7, -0.2 and -2. A fractional power of a
    // negative theta would be NaN, which the checks for finite values would catch.
    for (Extended r : {1.0L, 1.0000001L, 1.2L, 3.0L}) {
      const Extended T = r * f->TCC;
      const Extended p = f->PSat(T, 0), rl = f->rho_f(T), rv = f->rho_g(T);
      EXPECT_TRUE(std::isfinite(p) && p > 0) << double(p);
      EXPECT_TRUE(std::isfinite(rl) && rl > 0) << double(rl);
      EXPECT_TRUE(std::isfinite(rv) && rv > 0) << double(rv);
      EXPECT_EQ(ErrorNo, 0);
    }
    // Above TCC the fits stay at their critical value.
    EXPECT_EQ(f->PSat(1.2L * f->TCC, 0), f->PSat(f->TCC, 0));
    for (Extended T : {0.0L, -5.0L}) {
      // Cleared in each pass, so that the error left by T = 0 cannot satisfy the check for T = -5.
      ClearErrorState();
      EXPECT_EQ(f->PSat(T, 0), -999);
      EXPECT_EQ(ErrorNo, 4);
    }
    // The next fluid's first checks expect ErrorNo to be 0.
    ClearErrorState();
  }
  // Through the property call as well.
  PropertyObject* pentane = Fluid(35);
  // The value -999 marks the failure and has to come back through Call unchanged.
  EXPECT_EQ(Call(pentane, &PropertyObject::P_sat, {{cT, 0}}), -999);
  EXPECT_EQ(ErrorNo, 4);
  ClearErrorState();
  // Fits that take a square root of theta give PCC at TCC.
  for (Integer n : {62, 35, 60, 84, 64}) {
    // A temperature 1 % above TCC tests the limit on theta together with the value at theta = 0.
    GenEOS* f = Fluid(n);
    EXPECT_NEAR(f->PSat(f->TCC * 1.01L, 0), f->PCC, 1e-9) << n;
  }
  // Ethylene's liquid fit divides by (tau - 1)^(1/3): the critical density at TCC.
  GenEOS* ethylene = Fluid(34);
  EXPECT_NEAR(ethylene->rho_f(ethylene->TCC), 1 / ethylene->VCC, 1e-9);
}

TEST_F(FluidGroupBTest, SaturationValuesOfTheFits) {
  GenEOS* benzene = Fluid(125);
  EXPECT_NEAR(benzene->PSat(benzene->TCC, 0), 4906.35L, 0.01);
  // At TCC the expected exponent is the plain sum of the coefficients, 3.89311622. Its exponential
  // is 49.0635, and times 100 that gives the 4906.35 kPa of the line above.
  EXPECT_NEAR(benzene->PSat(benzene->TCC, 0),
              100 * std::exp(25.5317789L - 23.9127765L + 20.35674L - 6.94750698L - 11.1351192L), 1e-9);
  GenEOS* r227 = Fluid(93);
  // This fit keeps a constant at TCC: exp(-0.00352) = 0.99649, so the pressure there is about 0.35
  // % below PCC.
  EXPECT_NEAR(r227->PSat(r227->TCC, 0) / (r227->PCC * std::exp(-0.00352L)), 1, 1e-12);
  EXPECT_NEAR(r227->rho_g(r227->TCC), std::exp(6.178812L), 1e-9);
  EXPECT_NEAR(r227->rho_g(r227->TCC), 482.42L, 0.01);
  GenEOS* toluene = Fluid(91);
  // Exact equality is meant: at TCC the critical density itself is expected, not a fit value close
  // to it.
  EXPECT_EQ(toluene->rho_f(toluene->TCC), 1 / toluene->VCC);
  GenEOS* fluorine = Fluid(90);
  EXPECT_NEAR(fluorine->rho_g(fluorine->TCC), std::exp(6.390446L), 1e-9);
  GenEOS* xenon = Fluid(75);
  // Xenon gives the critical density in a narrow band on both sides of TCC. The vapour check lies
  // 0.000005 K below TCC, where limiting T to TCC would not be enough.
  EXPECT_EQ(xenon->rho_f(xenon->TCC + 0.000005L), 1 / xenon->VCC);
  EXPECT_EQ(xenon->rho_g(xenon->TCC - 0.000005L), 1 / xenon->VCC);
  // The two butenes share every method and differ by their fields only.
  GenEOS* butene = Fluid(140);
  GenEOS* isobutene = Fluid(141);
  // Both fluids get the same tau and delta, so a difference can come only from their coefficients.
  EXPECT_NE(butene->phi_res(1.1L, 1.2L), isobutene->phi_res(1.1L, 1.2L));
  EXPECT_NE(butene->PSat(350, 0), isobutene->PSat(350, 0));
  EXPECT_EQ(butene->PSat(butene->TCC, 0), butene->PCC);
  // phi_res vanishes at zero density, also where d = 0 terms cancel.
  for (Integer n : GroupBSubstances) EXPECT_NEAR(Fluid(n)->phi_res(1.3L, 0), 0, 1e-15) << n;
}

TEST_F(FluidGroupBTest, TwoBranchConductivity) {
  PropertyObject* iso = Fluid(60);
  const Extended T = 350;
  // A quality of 0.5 is neither liquid nor vapour, and the correlations cover single phases; error
  // 214 names the property in ErrorArgs[1].
  Call(iso, &PropertyObject::Conductivity, {{cT, T}, {cX, 0.5L}});
  EXPECT_EQ(ErrorNo, 214);
  EXPECT_EQ(std::string(ErrorArgs[1].view()), "Conductivity");
  ClearErrorState();
  // The fit has its own critical temperature, 460.43 K, and not the class's TCC of 460.39 K, so
  // the two must not be exchanged. At 350 K the exponent is -1.0204 and the conductivity about
  // 0.0954 W/(m K).
  const Extended liquid = std::pow(10.0L, -1.6824L + 0.9955L * RealPower(1 - T / 460.43L, 2.0L / 7));
  // The liquid form is expected at 0.999 as well as near 0; the vapour form is checked at a
  // quality of exactly 1.
  for (Extended x : {0.0L, 0.001L, 0.999L}) {
    EXPECT_NEAR(Call(iso, &PropertyObject::Conductivity, {{cT, T}, {cX, x}}), liquid, 1e-12) << double(x);
    EXPECT_EQ(ErrorNo, 0);
    // Catches a branch that changes the number of independent variables and does not put it back.
    EXPECT_EQ(iso->NIndVar, 2);
  }
  // The vapour polynomial at 350 K gives -0.00389 + 0.01114 + 0.01274 = about 0.0200 W/(m K).
  EXPECT_NEAR(Call(iso, &PropertyObject::Conductivity, {{cT, T}, {cX, 1}}), -0.00389L + 0.000031816L * T + 1.0396e-7L * T * T,
              1e-12);
}

TEST_F(FluidGroupBTest, OwnTransportOfFluorineAndMethanol) {
  PropertyObject* f2 = Fluid(90);
  const Extended T = 120;
  const Extended vapour = Call(f2, &PropertyObject::Viscosity, {{cT, T}, {cX, 1}});
  EXPECT_EQ(ErrorNo, 0);
  // These bounds check the order of magnitude of a gas viscosity in Pa s, not a reference value.
  EXPECT_GT(vapour, 5e-6);
  EXPECT_LT(vapour, 5e-5);
  // Just below a quality of 1 the call is treated as liquid, for which fluorine has no viscosity
  // data.
  Call(f2, &PropertyObject::Viscosity, {{cT, T}, {cX, 0.9995L}});
  EXPECT_EQ(ErrorNo, 215);
  EXPECT_EQ(std::string(ErrorArgs[1].view()), "Liquid viscosity");
  ClearErrorState();
  Call(f2, &PropertyObject::Viscosity, {{cT, T}, {cX, 0.5L}});
  EXPECT_EQ(ErrorNo, 214);
  ClearErrorState();
  Call(f2, &PropertyObject::Conductivity, {{cT, T}, {cX, 1}});
  EXPECT_EQ(ErrorNo, 142);
  ClearErrorState();
  const Extended k = Call(f2, &PropertyObject::Conductivity, {{cT, 200}, {cP, 100}});
  // At 200 K the terms are -0.00032 + 0.01944 - 0.00100, which give about 0.01812 W/(m K).
  EXPECT_NEAR(k, -0.0003162393L + 0.0000971888L * 200 - 2.502347e-8L * 200 * 200, 1e-12);

  PropertyObject* methanol = Fluid(64);
  const Extended mu = Call(methanol, &PropertyObject::Viscosity, {{cT, 298.15L}, {cP, 101.3L}});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_NEAR(mu, 8.203e-6L * std::exp(1251.4L / 298.15L), 1e-12);
  // The rounded number guards the formula above: 1251.4 / 298.15 = 4.1972, whose exponential is
  // 66.50.
  EXPECT_NEAR(mu, 5.4551e-4L, 1e-8);
  // Methanol's own viscosity model covers the liquid only, so a two-phase state reports 142 here
  // and not the 214 seen for fluorine.
  for (Extended x : {0.5L, 1.0L}) {
    Call(methanol, &PropertyObject::Viscosity, {{cT, 400}, {cX, x}});
    EXPECT_EQ(ErrorNo, 142) << double(x);
    ClearErrorState();
  }
  // R227ea has no transport temperature range.
  PropertyObject* r227 = Fluid(93);
  Call(r227, &PropertyObject::Viscosity, {{cT, 400}, {cP, 100}});
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  Call(r227, &PropertyObject::Conductivity, {{cT, 250}, {cX, 0}});
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  // The framework's vapour branch names the conditions.
  Call(r227, &PropertyObject::Conductivity, {{cT, 400}, {cP, 100}});
  EXPECT_EQ(ErrorNo, 142);
}

}  // namespace

namespace {

// The generic transport forms read the arrays each fluid writes: liquid and
// gas values of the check states lie in the range of real fluids.
TEST_F(FluidGroupBTest, GenericTransportReadsTheFluidsArrays) {
  for (const GroupBCheck& c : GroupBChecks) {
    if (c.substance == 93 || c.substance == 90) continue;  // no data; own vapour model
    SCOPED_TRACE(c.name);
    PropertyObject* f = Fluid(c.substance);
    // Saturated liquid at 0.8 of the critical temperature; the bounds are in Pa s and wide enough
    // for the whole group.
    const Extended muL = Call(f, &PropertyObject::Viscosity, {{cT, c.sat80[0]}, {cX, 0}});
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_GT(muL, 3e-5);
    EXPECT_LT(muL, 1e-3);
    const Inputs gas{{cT, c.gas[0]}, {cV, 1 / c.gas[1]}};
    // Conductivity comes first because it must succeed for methanol too, whose gas viscosity then
    // sets an error.
    const Extended kG = Call(f, &PropertyObject::Conductivity, gas);
    EXPECT_EQ(ErrorNo, 0);
    EXPECT_GT(kG, 5e-3);
    EXPECT_LT(kG, 0.1);
    const Extended muG = Call(f, &PropertyObject::Viscosity, gas);
    if (c.substance == 64) {  // its own model is for the liquid only
      EXPECT_EQ(ErrorNo, 142);
    } else {
      EXPECT_EQ(ErrorNo, 0);
      EXPECT_GT(muG, 5e-6);
      EXPECT_LT(muG, 5e-5);
    }
    // Methanol leaves error 142 behind, which would fail the first check of the next fluid.
    ClearErrorState();
  }
}

}  // namespace
