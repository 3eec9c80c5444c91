// States of the Martin-Hou fluids through their substance objects.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>
#include <memory>
#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "properties/refrigerants/MartinHouEOS.h"
#include "properties/refrigerants/MartinHouFluids.h"
#include "properties/refrigerants/MartinHouSolver.h"

namespace {

// Substance numbers of the classes.
constexpr Integer kR11 = 15, kR134aMH = 19, kR14 = 20, kR22 = 21, kR114 = 22, kR500 = 23, kR502 = 24, kR407C = 44,
                  kR410A = 45, kR404A = 46, kR423A = 95, kHFE7500 = 111;

// Units, warnings, the error number and the last solved state are globals shared by all the fluid
// objects. The fixture puts them in a known condition before each test and restores the units
// afterwards, so a test may change them freely.
class MartinHouStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keptUnits_ = ActiveUnitInfo;
    ActiveUnitInfo = UnitInfoRec{};
    BuildPropertyTables();
    WarningsList().SetupForWarnings();
    ClearErrorState();
    // No fluid has number 0, so the first call of a test cannot pick up the state left by the test
    // before it.
    MHResultsFluidNo = 0;
  }
  void TearDown() override {
    ActiveUnitInfo = keptUnits_;
    PropertyUnitConversionOn = true;
    ClearErrorState();
  }
  // Acts on the global units, which are read when a property is called, so it also affects objects
  // made earlier. TearDown undoes it.
  static void English() {
    ActiveUnitInfo.Units = UnitType::Eng;
    ActiveUnitInfo.TUnits = TUnitType::KR;
  }
  // The unique_ptr takes ownership of what Create returns. The tests drive all fluids through the
  // R11 type, and the substance number is set here, after creation.
  std::unique_ptr<R11> Make(Integer n) {
    std::unique_ptr<R11> obj(R11::Create(n));
    EXPECT_NE(obj, nullptr) << n;
    obj->SubstanceNo = n;
    return obj;
  }
  // Prop: 'T','P','h','u','s','v','x'; codes are letters of "TPhusvx".
  static Extended Call(R11& o, char prop, char c1, Extended v1, char c2, Extended v2) {
    // The leading blank makes find return codes that start at 1: T is 1, P is 2, and so on up to
    // x, which is 7. The values likewise go into slots 1 and 2, leaving slot 0 unused.
    static const std::string letters = " TPhusvx";
    o.NIndVar = 2;
    o.VarType[1] = static_cast<Integer>(letters.find(c1));
    o.VarType[2] = static_cast<Integer>(letters.find(c2));
    PropInfoItems v;
    v[1] = v1;
    v[2] = v2;
    switch (prop) {
      case 'T': return o.Temperature(v);
      case 'P': return o.Pressure(v);
      case 'h': return o.Enthalpy(v);
      case 'u': return o.IntEnergy(v);
      case 's': return o.Entropy(v);
      case 'v': return o.Volume(v);
      case 'x': return o.Quality(v);
      case 'm': return o.Viscosity(v);
      case 'k': return o.Conductivity(v);
      case 'r': return o.Prandtl(v);
      default: return o.Phase(v);
    }
  }
  UnitInfoRec keptUnits_;
};

// A simple refrigeration cycle: saturated vapour at -10, compression at constant entropy to the
// condensing pressure at 40, then saturated liquid at 40. The test asserts that no step raises an
// error; the numbers themselves are printed, not compared.
TEST_F(MartinHouStateTest, R22CycleInSI) {
  auto r22 = Make(kR22);
  const Extended h1 = Call(*r22, 'h', 'T', -10, 'x', 1);
  const Extended s1 = Call(*r22, 's', 'T', -10, 'x', 1);
  const Extended Pc = Call(*r22, 'P', 'T', 40, 'x', 0);
  const Extended h2 = Call(*r22, 'h', 'P', Pc, 's', s1);
  const Extended T2 = Call(*r22, 'T', 'P', Pc, 's', s1);
  const Extended h3 = Call(*r22, 'h', 'T', 40, 'x', 0);
  const Extended P5 = Call(*r22, 'P', 'T', 80, 'h', 300);
  const Extended mu2 = Call(*r22, 'm', 'P', Pc, 's', s1);
  const Extended k3 = Call(*r22, 'k', 'T', 40, 'x', 0);
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // The seventh number is the cooling effect over the compression work, (h1 - h3) / (h2 - h1). It
  // takes h3 as the evaporator inlet enthalpy, because throttling keeps h.
  printf("%.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg %.10Lg\n", h1, s1, Pc, h2, T2, h3, (h1 - h3) / (h2 - h1), P5, mu2, k3);
}


TEST_F(MartinHouStateTest, NearCriticalStatesOfR134aMHInEnglishUnits) {
  English();
  auto r = Make(kR134aMH);
  struct Case {
    char c1;
    Extended v1;
    char c2;
    Extended v2;
    char out;
    Extended want, tol, x;
  } cases[] = {
      {'T', 707.3325L, 's', 0.18678614L, 'P', 884.70L, 0.005L, 100},
      {'P', 707.76L, 'v', 0.028146L, 'T', 688.854L, 0.0005L, 100},
      // A compressed liquid: the T whose (T, P) state has this h (the
      // saturated liquid of that h alone, 673.612, would not come back).
      {'P', 707.76L, 'h', 100.866L, 'T', 673.5473L, 0.0005L, -100},
      {'P', 707.76L, 's', 0.29082726L, 'T', 875.745L, 0.0005L, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.c1) + "-" + c.c2);
    ClearErrorState();
    EXPECT_NEAR(static_cast<double>(Call(*r, c.out, c.c1, c.v1, c.c2, c.v2)), static_cast<double>(c.want),
                static_cast<double>(c.tol));
    EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
    // Slot 7 holds the quality. Outside the two-phase region it carries a marker instead: 100 for
    // vapour or supercritical states, -100 for compressed liquid.
    EXPECT_EQ(MHResults[7], c.x);
  }
  // In the loop of the equation near Tc no vapour root exists: the volume
  // search's estimate is no answer.
  ClearErrorState();
  Call(*r, 'h', 'T', 677.0L, 'P', 650.0L);
  EXPECT_EQ(ErrorNo, 217);
  EXPECT_EQ(std::string(ErrorArgs[1]), "T");
  EXPECT_EQ(std::string(ErrorArgs[3]), "P");
  auto r14 = Make(kR14);
  ClearErrorState();
  Call(*r14, 'h', 'T', 414.61875L, 'P', 599.6486L);
  EXPECT_EQ(ErrorNo, 217);
}

TEST_F(MartinHouStateTest, HFE7500HasOnlyItsConstantsAndSaturationCurve) {
  English();
  auto f = Make(kHFE7500);
  PropInfoItems v;
  f->NIndVar = 1;
  f->VarType[1] = 1;
  v[1] = 560;
  EXPECT_NEAR(static_cast<double>(f->P_sat(v)), 0.3467935, 5e-8);
  v[1] = 700;
  EXPECT_NEAR(static_cast<double>(f->P_sat(v)), 9.932518, 5e-7);
  EXPECT_NEAR(static_cast<double>(f->NormalBoilingPt()), 722.727, 5e-4);
  EXPECT_NEAR(static_cast<double>(f->aCentricFactor()), 0.57775, 5e-6);
  EXPECT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Saturation states still work for this fluid, because T and P follow from the curve alone. The
  // next check gives the inputs in the reverse order, x before T.
  EXPECT_NEAR(static_cast<double>(Call(*f, 'T', 'P', 9.932518L, 'x', 0.3L)), 700, 1e-3);
  EXPECT_NEAR(static_cast<double>(Call(*f, 'P', 'x', 1, 'T', 700)), 9.932518, 5e-7);
  ClearErrorState();
  // 1000 is above the critical temperature, where a quality has no meaning; 1.5 below is a quality
  // out of range at a valid temperature. The two have separate error numbers.
  Call(*f, 'P', 'T', 1000, 'x', 0.5L);
  EXPECT_EQ(ErrorNo, 209);
  ClearErrorState();
  Call(*f, 'P', 'T', 700, 'x', 1.5L);
  EXPECT_EQ(ErrorNo, 211);

  ActiveUnitInfo = UnitInfoRec{};
  f->NIndVar = 1;
  f->VarType[1] = 1;
  v[1] = 300 - 273.15L;
  ClearErrorState();
  EXPECT_NEAR(static_cast<double>(f->SurfaceTension(v)), 0.0071014, 5e-8);
  for (char out : {'h', 'm', 's', 'v'}) {
    ClearErrorState();
    // h, s and v need the equation of state and m needs transport data, so each gives -999 and
    // error 215. The error is cleared on each pass so that one property's error cannot stand in
    // for the next one's.
    EXPECT_EQ(Call(*f, out, 'T', 20, 'x', 0.5L), -999);
    EXPECT_EQ(ErrorNo, 215) << out;
  }
  // Silent while the compiler checks the call.
  ClearErrorState();
  f->Checking = true;
  Call(*f, 'h', 'T', 20, 'x', 0.5L);
  EXPECT_EQ(ErrorNo, 0);
}

// Data may be missing for one phase alone: R500 has a conductivity at 30 and 2000 but none at 60
// and 100. A Prandtl number fails with 215 when a transport property it needs is missing. The R11
// case is different: its data exist, but 412 K is outside the fit, hence 137.
TEST_F(MartinHouStateTest, TransportWithoutData) {
  struct Case {
    Integer n;
    char out;
    Extended T, P;
    Integer error;
  } cases[] = {
      {kR114, 'm', 20, 100, 215}, {kR114, 'k', 80, 100, 215}, {kR114, 'r', 80, 100, 215}, {kR502, 'm', 20, 2000, 215},
      {kR502, 'r', 20, 100, 215}, {kR22, 'r', 20, 100, 0},
      {kR502, 'k', 20, 100, 215}, {kR500, 'k', 60, 100, 215}, {kR500, 'k', 30, 2000, 0},
      {kR11, 'm', 412 - 273.15L, 3000, 137},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + c.out + std::to_string(static_cast<double>(c.T)));
    auto o = Make(c.n);
    ClearErrorState();
    const Extended value = Call(*o, c.out, 'T', c.T, 'P', c.P);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
    if (c.error == 0) EXPECT_GT(value, 0);
  }
}

// Every pair of inputs taken from one state gives that state back.
struct RoundTripTally {
  // Each attempt lands in exactly one count: back within tolerance, stopped by a solver error (217
  // or 210), or missed through a wrong value or some other error. The text keeps the first miss
  // for the failure message.
  int back = 0, unconverged = 0, missed = 0;
  std::string firstMiss;
};

// For each fluid and basis, states are built from T-P or T-x, their remaining properties computed,
// and then each pair of those properties is fed back to recover T or P. Results are tallied by
// pair over all fluids and judged at the end, so a few unconverged solves are tolerated but a
// wrong answer is not.
TEST_F(MartinHouStateTest, RoundTripsOfAllPairs) {
  const Integer numbers[] = {15, 16, 18, 20, 21, 22, 23, 24, 19, 3, 32, 38, 44, 45, 46, 63, 76, 95, 108};
  // Seven properties make 21 pairs. T-P is left out because it generates the states, and h-u
  // because the dispatcher refuses it with error 212.
  const char* pairs[] = {"Th", "Tu", "Ts", "Tv", "Tx", "Ph", "Pu", "Ps", "Pv", "Px",
                         "hs", "hv", "hx", "us", "uv", "ux", "sv", "sx", "vx"};
  std::map<std::string, RoundTripTally> tally;
  int skipped = 0;
  for (SpecificType basis : {SpecificType::Mass, SpecificType::Molar}) {
    ActiveUnitInfo.Specific = basis;
    for (Integer n : numbers) {
      auto o = Make(n);
      o->NIndVar = 2;
      const Extended TcK = o->Tcrit(), PcK = o->Pcrit();
      // The second number is a pressure when positive and otherwise stands for -1 - x. The offset
      // of one keeps x = 0 negative: 0.4 is stored as -1.4 and read back as -(-1.4) - 1 = 0.4.
      std::vector<std::pair<Extended, Extended>> tp;  // (T, P) or (T, -x)
      // r is the temperature over Tc, so the product is taken in kelvin. With Tc = 100 °C and r =
      // 0.9, T is 373.15 * 0.9 - 273.15 = 62.685 °C.
      for (Extended r : {0.6L, 0.75L, 0.9L, 0.95L, 1.1L, 1.3L, 1.5L}) {
        const Extended T = (TcK + 273.15L) * r - 273.15L;
        Extended Ps = PcK;
        if (r < 1) {
          ClearErrorState();
          Ps = Call(*o, 'P', 'T', T, 'x', 0);
        }
        // Below Tc these are fractions of the saturation pressure, hence vapour. Above Tc there is
        // no curve and Ps still holds the critical pressure.
        for (Extended f : {0.02L, 0.3L, 0.9L}) tp.push_back({T, f * Ps});
        if (r < 1) {
          for (Extended x : {0.0L, 0.4L, 1.0L}) tp.push_back({T, -1 - x});
          // Two compressed liquids, one on each side of the critical pressure. If Ps is 0.4 Pc,
          // they lie at 0.7 Pc and 1.2 Pc.
          tp.push_back({T, (Ps + PcK) / 2});
          tp.push_back({T, (Ps + 2 * PcK) / 2});
        } else {
          for (Extended f : {1.2L, 2.0L}) tp.push_back({T, f * PcK});
        }
      }
      for (const auto& [T, P] : tp) {
        ClearErrorState();
        const bool twoPhase = P < 0;
        const char c2 = twoPhase ? 'x' : 'P';
        const Extended v2 = twoPhase ? -P - 1 : P;
        // Indexed by position in "TPhusvx": 0 is T, 1 is P and 6 is x. The loop leaves out the two
        // inputs, which are filled in afterwards.
        Extended st[8];
        const char* props = "TPhusvx";
        for (int k = 0; k < 7; ++k)
          if (props[k] != 'T' && props[k] != c2) st[k] = Call(*o, props[k], 'T', T, c2, v2);
        // The blend's pressure in its glide is the solver's, not the one asked for.
        st[0] = T;
        // Has to follow the loop, since it reads the pressure that the last call left in the
        // shared results.
        st[1] = MHResults[2];
        if (twoPhase) st[6] = v2;
        // Checked once for all the property calls of this state. A state that cannot be built is
        // no test of the inversions, but fewer than 10 may drop out this way.
        if (ErrorNo != 0) {
          ++skipped;
          continue;
        }
        for (const char* pair : pairs) {
          const int a = static_cast<int>(std::string(props).find(pair[0]));
          const int b = static_cast<int>(std::string(props).find(pair[1]));
          // Outside the two-phase region the quality is just the marker 100 or -100 and cannot
          // serve as an input.
          if (!twoPhase && (pair[1] == 'x')) continue;
          ClearErrorState();
          // Pairs containing T are checked through P, the others through T, so the recovered value
          // is never one of the inputs, except that a pair with P is not checked on P either.
          const char out = pair[0] == 'T' ? 'P' : 'T';
          const Extended got = Call(*o, out, pair[0], st[a], pair[1], st[b]);
          // An incompressible liquid has no pressure of its own: only pairs
          // with P, and h-s and u-v, can find it again; P-v only below Pc.
          const std::string kind = st[6] != -100 ? "" : std::string(pair) == "Pv" && st[1] > PcK ? " dense" : " liquid";
          RoundTripTally& t = tally[std::string(pair) + kind];
          const Extended want = out == 'T' ? st[0] : st[1];
          // Absolute for a temperature, which can be near 0 °C, and relative for a pressure: 300
          // kPa may be off by 3e-4.
          const Extended tol = out == 'T' ? 1e-6L : 1e-6L * std::fabs(want);
          if (ErrorNo == 217 || ErrorNo == 210)
            ++t.unconverged;
          else if (ErrorNo == 0 && std::fabs(got - want) <= tol)
            ++t.back;
          else {
            ++t.missed;
            if (t.firstMiss.empty())
              t.firstMiss = std::to_string(n) + " T=" + std::to_string(static_cast<double>(T)) + " " + c2 + "=" +
                            std::to_string(static_cast<double>(v2)) + " got " + std::to_string(static_cast<double>(got)) +
                            " err " + std::to_string(ErrorNo);
          }
        }
      }
    }
  }
  // Liquid pairs that still determine the state. The other keys with a suffix, "Pv dense" among
  // them, are tallied but not judged.
  const std::set<std::string> liquidBack = {"Ps liquid", "Pu liquid", "Pv liquid", "hs liquid", "uv liquid"};
  EXPECT_LT(skipped, 10);
  EXPECT_GE(tally.size(), 19u);
  for (const auto& [pair, t] : tally) {
    SCOPED_TRACE(pair);
    const bool mustComeBack = pair.find(' ') == std::string::npos || liquidBack.count(pair) > 0;
    if (mustComeBack) {
      EXPECT_EQ(t.missed, 0) << t.firstMiss;
      EXPECT_GT(t.back, 100);
      // Integer division allows one unconverged solve plus one for each full hundred that came
      // back, less one by the strict comparison: with 250 back the limit is 3, so 2 pass.
      EXPECT_LT(t.unconverged, t.back / 100 + 1);
    }
  }
}

TEST_F(MartinHouStateTest, InputsTheDispatcherRefuses) {
  auto r = Make(kR134aMH);
  // Codes are given raw here, because Call cannot produce bad ones. 0, 8 and 9 lie outside 1 to 7
  // and give 28; the same input twice gives 202; asking for a property that is itself an input
  // gives 203; h with u gives 212.
  struct Case {
    int n;
    Integer c1, c2, out;
    Extended v1, v2;
    Integer error;
  } cases[] = {
      {3, 1, 2, 3, 20, 300, 201}, {3, 0, 2, 3, 20, 300, 28},  {2, 1, 1, 3, 20, 30, 202},
      {2, 1, 3, 3, 20, 300, 203}, {2, 3, 4, 1, 200, 150, 212}, {2, 1, 8, 3, 20, 0.5L, 28},
      {2, 6, 9, 1, 0.1L, 1, 28},  {2, 1, 2, 3, -300, 300, 143}, {2, 1, 2, 3, 20, -5, 144},
      {2, 1, 7, 3, 120, 0.5L, 209}, {2, 2, 7, 1, 5000, 0.5L, 209}, {2, 5, 7, 1, 1.9L, 0.5L, 209},
      {2, 1, 7, 3, 20, -0.0002L, 211}, {2, 1, 7, 3, 20, 1.0002L, 211},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.c1) + "," + std::to_string(c.c2) + " -> " + std::to_string(c.error));
    ClearErrorState();
    r->NIndVar = c.n;
    r->VarType[1] = c.c1;
    r->VarType[2] = c.c2;
    PropInfoItems v;
    v[1] = c.v1;
    v[2] = c.v2;
    switch (c.out) {
      case 1: r->Temperature(v); break;
      case 3: r->Enthalpy(v); break;
    }
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
    // Slot 12 holds the phase name as an index into the string pool. In this table the errors
    // above 203 concern the state itself, and they must leave the name "undefined" and not that of
    // an earlier state.
    if (c.error > 203) EXPECT_EQ(PooledString(static_cast<Integer>(MHResults[12])), "undefined");
  }
  // A quality within 1e-4 of its range is taken as its end.
  ClearErrorState();
  // -0.00005 is pulled to 0 and 1.00005 to 1, whereas the table above has -0.0002 and 1.0002
  // refused with 211. The results must be exactly equal, as the solver sees the same quality.
  EXPECT_EQ(Call(*r, 'h', 'T', 20, 'x', -0.00005L), Call(*r, 'h', 'T', 20, 'x', 0));
  EXPECT_EQ(Call(*r, 'h', 'x', 1.00005L, 'T', 20), Call(*r, 'h', 'T', 20, 'x', 1));
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(MartinHouStateTest, LastStateIsReusedOnlyForTheSameInputs) {
  auto r = Make(kR22);
  const Extended s = Call(*r, 's', 'T', 80, 'h', 300);
  ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
  // Plants a false entropy in slot 5. Getting it back proves that the stored state was reused;
  // getting the real value proves a new solve.
  MHResults[5] = 12345;
  EXPECT_EQ(Call(*r, 's', 'h', 300, 'T', 80), 12345);           // the same state, inputs swapped
  EXPECT_EQ(Call(*r, 's', 'T', 80 + 1e-10L, 'h', 300), 12345);  // within 1e-9
  EXPECT_NEAR(static_cast<double>(Call(*r, 's', 'T', 80 + 1e-8L, 'h', 300)), static_cast<double>(s), 1e-8);
  // The solve just above overwrote the planted value, so it has to be set again.
  MHResults[5] = 12345;
  EXPECT_NE(Call(*r, 's', 'T', 50, 'P', 100), 12345);  // T-P is always solved
  // A compressed liquid is solved again, and warned about each time.
  WarningsList().SetupForWarnings();
  Call(*r, 's', 'T', 0, 'P', 3000);
  EXPECT_EQ(MHResults[7], -100);
  EXPECT_EQ(PooledString(static_cast<Integer>(MHResults[12])), "liquid");
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_NE(WarningsList().Lines[0].find("R22_MH in the subcooled region"), std::string::npos);
  // The transport path leaves nothing to reuse.
  Call(*r, 'm', 'T', 50, 'P', 100);
  // -99 matches no fluid, so the next call has to solve whatever its inputs are.
  EXPECT_EQ(MHResultsFluidNo, -99);
  // A unit-system change forgets the inputs.
  InstallMartinHouResets();
  Call(*r, 's', 'T', 80, 'h', 300);
  ResetSteamCache();
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(MHResults[i], -999);
  // So does discarding the compiled model.
  ClearCompiledModel(0);
  // The fill value needs a long double with a wider exponent than double, whose largest value is
  // about 1.8e308.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(MHResults[i], 9.99E+3998L);
}

TEST_F(MartinHouStateTest, SaturationTwoPhaseAndWarnings) {
  English();
  auto r = Make(kR134aMH);
  // On the saturation curve T and P do not fix the state; a blend has no such curve.
  const Extended Ps = Call(*r, 'P', 'T', 500, 'x', 0);
  ClearErrorState();
  Call(*r, 'h', 'T', 500, 'P', Ps);
  EXPECT_EQ(ErrorNo, 204);
  EXPECT_NE(std::string(ErrorArgs[1]).find("psia"), std::string::npos);
  auto blend = Make(kR410A);
  ClearErrorState();
  // At a fixed temperature a blend starts to boil at a higher pressure than the one at which its
  // vapour starts to condense. T and P therefore do fix its state, even exactly at the bubble
  // pressure.
  const Extended Pb = Call(*blend, 'P', 'T', 500, 'x', 0), Pd = Call(*blend, 'P', 'T', 500, 'x', 1);
  EXPECT_GT(Pb, Pd);
  Call(*blend, 'h', 'T', 500, 'P', Pb);
  EXPECT_EQ(ErrorNo, 0);
  // A pressure above the fluid's range is computed with a warning.
  WarningsList().SetupForWarnings();
  Call(*blend, 'h', 'T', 700, 'P', 650);
  EXPECT_EQ(ErrorNo, 0);
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_NE(WarningsList().Lines[0].find("0 to 600 [psia]"), std::string::npos) << WarningsList().Lines[0];
  // Glide: T-P between bubble and dew gives a quality from 0 to 1.
  ClearErrorState();
  const Extended Tb = Call(*blend, 'T', 'P', 100, 'x', 0), Td = Call(*blend, 'T', 'P', 100, 'x', 1);
  EXPECT_LT(Tb, Td);
  // Between bubble and dew temperature the quality is linear in T, (T - Tb) / (Td - Tb), so the
  // midpoint gives 0.5 almost to rounding.
  EXPECT_NEAR(static_cast<double>(Call(*blend, 'x', 'T', (Tb + Td) / 2, 'P', 100)), 0.5, 1e-12);
  auto r407c = Make(kR407C);
  const Extended Tb7 = Call(*r407c, 'T', 'P', 100, 'x', 0), Td7 = Call(*r407c, 'T', 'P', 100, 'x', 1);
  EXPECT_GT(Td7 - Tb7, 5);
  const Extended h = Call(*r407c, 'h', 'P', 100, 'x', 0.3L);
  // Looser than the check above: here the quality has to be recovered from an enthalpy in a glide
  // more than 5 degrees wide.
  EXPECT_NEAR(static_cast<double>(Call(*r407c, 'x', 'P', 100, 'h', h)), 0.3, 2e-3);
  EXPECT_EQ(ErrorNo, 0);

  // Below the saturated-liquid volume: the liquid, the given v and one warning.
  WarningsList().SetupForWarnings();
  const Extended vf = Call(*r, 'v', 'T', 500, 'x', 0);
  const Extended hf = Call(*r, 'h', 'T', 500, 'x', 0);
  EXPECT_EQ(Call(*r, 'h', 'T', 500, 'v', 0.99L * vf), hf);
  EXPECT_EQ(MHResults[7], -100);
  // The stored volume is the one given, although h is that of the saturated liquid.
  EXPECT_EQ(MHResults[6], 0.99L * vf);
  ASSERT_GE(WarningsList().Lines.size(), 1u);
  EXPECT_EQ(WarningsList().Lines[0].rfind("The specific volume provided to this routine", 0), 0u);

  // Above Tc no two phases: T-s and T-u give the single phase.
  ClearErrorState();
  const Extended s = Call(*r, 's', 'T', 700, 'P', 500), u = Call(*r, 'u', 'T', 700, 'P', 500);
  EXPECT_NEAR(static_cast<double>(Call(*r, 'P', 'T', 700, 's', s)), 500, 1e-6);
  EXPECT_EQ(MHResults[7], 100);
  EXPECT_NEAR(static_cast<double>(Call(*r, 'P', 'T', 700, 'u', u)), 500, 1e-6);
  EXPECT_EQ(PooledString(static_cast<Integer>(MHResults[12])), "superheated");
  // The critical pressure of R134a is about 590 psia, so 500 above was "superheated" while 800 at
  // the same temperature is "supercritical".
  const Extended s2 = Call(*r, 's', 'T', 700, 'P', 800);
  Call(*r, 'P', 'T', 700, 's', s2);
  EXPECT_EQ(PooledString(static_cast<Integer>(MHResults[12])), "supercritical");
  EXPECT_EQ(ErrorNo, 0);
}

// The operations beside the plain state properties.
TEST_F(MartinHouStateTest, DerivedPropertiesAndTheirErrors) {
  auto r = Make(kR134aMH);
  PropInfoItems v;
  // Sets the codes on r, fills the shared v and clears the error for one direct call. It is
  // repeated between operations because Call writes its own codes into the same object.
  auto inputs = [&](Integer c1, Extended v1, Integer c2, Extended v2) {
    r->NIndVar = 2;
    r->VarType[1] = c1;
    r->VarType[2] = c2;
    v[1] = v1;
    v[2] = v2;
    ClearErrorState();
  };
  // cp of the vapour against a difference of enthalpies, cv below it, w and Z plausible.
  inputs(1, 60, 2, 300);
  const Extended cp = r->SpecHeat(v);
  EXPECT_EQ(ErrorNo, 0);
  const Extended hA = Call(*r, 'h', 'T', 60.5L, 'P', 300), hB = Call(*r, 'h', 'T', 59.5L, 'P', 300);
  // The two temperatures are one degree apart, so the enthalpy difference is already the slope
  // that cp stands for.
  EXPECT_NEAR(static_cast<double>(cp), static_cast<double>(hA - hB), 1e-4);
  inputs(1, 60, 2, 300);
  const Extended cv = r->CVF(v);
  EXPECT_GT(cv, 0.6L);
  EXPECT_LT(cv, cp);
  inputs(1, 60, 2, 300);
  const Extended w = r->SoundSpeed(v);
  EXPECT_GT(w, 140);
  EXPECT_LT(w, 170);
  inputs(1, 60, 2, 300);
  const Extended Z = r->Compressibility(v);
  EXPECT_GT(Z, 0.9L);
  EXPECT_LT(Z, 1);
  inputs(1, 60, 2, 300);
  EXPECT_GT(r->VolExpCoef(v), 0);
  inputs(1, 60, 2, 300);
  const Extended f = r->Fugacity(v);
  // With Z a little below 1 the vapour's fugacity must lie slightly under its pressure of 300.
  EXPECT_GT(f, 0.9L * 300);
  EXPECT_LT(f, 300);
  EXPECT_EQ(ErrorNo, 0);
  // At the reference pressure of 1 psia the fugacity is that pressure.
  inputs(1, 60, 2, 6.894757L);
  EXPECT_NEAR(static_cast<double>(r->Fugacity(v)), 6.894757, 1e-3);
  // Saturated liquid: cp of the liquid just above the curve, warnings off.
  inputs(1, 20, 7, 0);
  EXPECT_GT(r->SpecHeat(v), 1.2L);
  EXPECT_EQ(ErrorNo, 0);

  struct Case {
    // Member pointers let one loop drive operations of the same signature. Code 7 with 0.5 is a
    // two-phase state, where these single-phase properties are undefined; the last row instead
    // asks for the speed of sound in a compressed liquid, which has its own error.
    Extended (R11::*op)(const PropInfoItems&);
    Integer c2;
    Extended v2;
    Integer error;
    const char* arg;
  } cases[] = {
      {&R11::SpecHeat, 7, 0.5L, 214, "SpecHeat"},
      {&R11::CVF, 7, 0.5L, 214, "Cv"},
      {&R11::VolExpCoef, 7, 0.5L, 214, "VolExpCoef"},
      {&R11::Compressibility, 7, 0.5L, 214, "CompressibilityFactor"},
      {&R11::Viscosity, 7, 0.5L, 214, "Viscosity"},
      {&R11::Prandtl, 7, 0.5L, 214, "Prandtl number"},
      {&R11::SoundSpeed, 2, 3000, 148, nullptr},
  };
  for (const Case& c : cases) {
    inputs(1, 20, c.c2, c.v2);
    EXPECT_EQ((r.get()->*c.op)(v), -999);
    EXPECT_EQ(ErrorNo, c.error);
    if (c.arg) EXPECT_EQ(std::string(ErrorArgs[1]), c.arg);
    if (c.error == 214) EXPECT_EQ(std::string(ErrorArgs[2]), "0.5");
  }
  inputs(1, 20, 2, 300);
  // Must come after inputs, which sets the count to 2.
  r->NIndVar = 3;
  r->Prandtl(v);
  EXPECT_EQ(ErrorNo, 201);

  // Saturation operations.
  r->NIndVar = 1;
  r->VarType[1] = 2;
  v[1] = 300;
  ClearErrorState();
  const Extended Tsat = r->T_sat(v);
  EXPECT_NEAR(static_cast<double>(Tsat), static_cast<double>(Call(*r, 'T', 'P', 300, 'x', 1)), 1e-9);
  // The comparison above went through Call and left two inputs on r, so the single input is set up
  // again. This time it is a temperature, and the error names the kind that T_sat wants.
  r->NIndVar = 1;
  r->VarType[1] = 1;
  ClearErrorState();
  r->T_sat(v);
  EXPECT_EQ(ErrorNo, 213);
  EXPECT_EQ(std::string(ErrorArgs[2]), "pressure");
  auto blend = Make(kR407C);
  ClearErrorState();
  // A blend boils over a range of temperatures, so it has no single normal boiling point and, just
  // below, no single saturation pressure.
  EXPECT_EQ(blend->NormalBoilingPt(), -999);
  EXPECT_EQ(ErrorNo, 117);
  blend->NIndVar = 1;
  blend->VarType[1] = 1;
  ClearErrorState();
  blend->P_sat(v);
  EXPECT_EQ(ErrorNo, 116);
  r->NIndVar = 1;
  r->VarType[1] = 1;
  v[1] = 20;
  ClearErrorState();
  const Extended hfg = r->Enthalpy_vaporization(v);
  EXPECT_NEAR(static_cast<double>(hfg),
              static_cast<double>(Call(*r, 'h', 'T', 20, 'x', 1) - Call(*r, 'h', 'T', 20, 'x', 0)), 1e-9);
  r->NIndVar = 1;
  r->VarType[1] = 1;
  v[1] = 120;
  ClearErrorState();
  EXPECT_EQ(r->Enthalpy_vaporization(v), -999);
  EXPECT_EQ(ErrorNo, 209);
  r->NIndVar = 2;
  ClearErrorState();
  r->Enthalpy_vaporization(v);
  EXPECT_EQ(ErrorNo, 836);

  // Constants.
  auto r11 = Make(kR11);
  ClearErrorState();
  // The molar heat 7900 is divided by the molar mass 137.38, giving about 57.5 per unit mass.
  EXPECT_NEAR(static_cast<double>(r11->enthalpyoffusion()), 7900 / 137.38, 1e-9);
  EXPECT_GT(r11->Ttriple(), -200);
  EXPECT_EQ(Make(16)->enthalpyoffusion(), -999);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  EXPECT_EQ(Make(18)->enthalpyoffusion(), -999);  // R13 writes none
  ClearErrorState();
  // -999 is returned as it stands, without passing through the temperature conversion, so callers
  // can compare with it in any unit system.
  EXPECT_EQ(Make(kR500)->Ttriple(), -999);  // no triple point: not a temperature
  EXPECT_EQ(ErrorNo, 215);
  EXPECT_EQ(std::string(ErrorArgs[1]), "Triple point temperature");
  ClearErrorState();
  EXPECT_EQ(blend->diPoleF(), -999);
  EXPECT_EQ(ErrorNo, 215);
  ClearErrorState();
  English();
  // The constant is 363.6 K and comes out in degrees Rankine as 363.6 * 1.8 = 654.48. The units go
  // back to SI below, before the surface tension checks.
  EXPECT_NEAR(static_cast<double>(r11->LJ_ek()), 363.6 * 1.8, 1e-9);
  ActiveUnitInfo = UnitInfoRec{};

  // Surface tension: 0 at Tc, each blend with its own Tc.
  auto r410a = Make(kR410A), r423a = Make(kR423A);
  // Borrowed pointers: the unique_ptrs above keep ownership and outlive the loop.
  for (R11* o : {r.get(), r410a.get(), r423a.get()}) {
    o->NIndVar = 1;
    o->VarType[1] = 1;
  }
  v[1] = 0;
  ClearErrorState();
  EXPECT_NE(r410a->SurfaceTension(v), r423a->SurfaceTension(v));
  v[1] = r->Tcrit();
  // Tcrit returns the value in the same units as the input, so the distance from the critical
  // point is exactly zero and no tolerance is needed.
  EXPECT_EQ(r->SurfaceTension(v), 0);
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(MartinHouStateTest, TransportBranches) {
  auto r = Make(kR134aMH);
  // Saturated vapour and liquid take their own sides of the curve.
  const Extended muG = Call(*r, 'm', 'T', 20, 'x', 1), muF = Call(*r, 'm', 'T', 20, 'x', 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_GT(muF, 10 * muG);
  const Extended kG = Call(*r, 'k', 'T', 20, 'x', 1), kF = Call(*r, 'k', 'T', 20, 'x', 0);
  EXPECT_GT(kF, 3 * kG);
  // A vapour temperature below its fit's range warns; the liquid's is an error.
  WarningsList().SetupForWarnings();
  ClearErrorState();
  EXPECT_GT(Call(*r, 'm', 'T', -60, 'P', 5), 0);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(WarningsList().Lines.size(), 1u);
  // At -60 the saturation pressure is roughly 16 kPa, so 5 above was vapour and 500 is liquid.
  Call(*r, 'm', 'T', -60, 'P', 500);
  EXPECT_EQ(ErrorNo, 137);
  // The blend fits in density do not depend on the basis.
  auto r404a = Make(kR404A);
  ClearErrorState();
  const Extended mass = Call(*r404a, 'm', 'T', 20, 'P', 300);
  ActiveUnitInfo.Specific = SpecificType::Molar;
  // Density changes its number with the basis, so a fit fed the molar value would be far off. The
  // tolerance is absolute but still tight for a vapour viscosity of the order of 1e-5.
  EXPECT_NEAR(static_cast<double>(Call(*r404a, 'm', 'T', 20, 'P', 300)), static_cast<double>(mass), 1e-15);
  EXPECT_EQ(ErrorNo, 0);
}
}  // namespace
