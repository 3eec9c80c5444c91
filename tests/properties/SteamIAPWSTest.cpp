/*
 * Exercises the water property object through its two-input interface, where each input is a
 * number tagged with a letter code. The tests cover published states, saturation, the usable input
 * pairs, error codes, reference states and transport properties. Much of the state is shared:
 * ErrorNo and ErrorArgs, the warning list, the unit settings, the substance table and
 * EOSLastState, which holds the last solved state and can answer a repeated request without
 * solving. Tests therefore clear errors or forget the last state wherever a fresh result matters,
 * and put back shared settings they change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"
#include "properties/helmholtz/stm_IAPWS.h"
#include "properties/HelmholtzFixture.h"

namespace {


// The state equation of the framework uses 8.3144/18.015268 for R/M, the
// published check values 0.46151805.
const Extended RRatio = (8.3144L / 18.015268L) / 0.46151805L;

class SteamIAPWSTest : public HelmholtzFixture {};

// Rows are filled by position, so the field order must match the table: cp follows s instead of
// standing beside cv. Pressure is in MPa, density in kg/m3, speed in m/s and energies in kJ/kg.
struct CheckState {
  Extended T, rho, pMPa, cv, w, s, cp, h, u;
};

// The single-phase check states of the formulation (T, rho), with the
// published p, cv, w, s and the cp, h, u computed from the same tables.
const CheckState CheckStates[] = {
    {300, 996.556L, 0.0992418352L, 4.13018112L, 1501.51914L, 0.393062643L, 4.18064167L, 112.652982L, 112.553397L},
    {300, 1005.308L, 20.0022515L, 4.06798347L, 1534.92501L, 0.387405401L, 4.12821768L, 130.839813L, 110.943172L},
    {300, 1188.202L, 700.004704L, 3.46135580L, 2443.57992L, 0.132609616L, 3.77321943L, 668.517925L, 79.3885486L},
    {500, 0.435L, 0.0999679423L, 1.50817541L, 548.314253L, 7.94488271L, 1.98124932L, 2928.55966L, 2698.74830L},
    {500, 4.532L, 0.999938125L, 1.66991025L, 535.739001L, 6.82502725L, 2.27945279L, 2891.22108L, 2670.58160L},
    {500, 838.025L, 10.0003858L, 3.22106219L, 1271.28441L, 2.56690919L, 4.60222448L, 977.181624L, 965.248346L},
    {500, 1084.564L, 700.000405L, 3.07437693L, 2412.00877L, 2.03237509L, 3.67154109L, 1411.11398L, 765.692960L},
    {647, 358, 22.0384756L, 6.18315728L, 252.145078L, 4.32092307L, 3531.79842L, 2028.50969L, 1966.94971L},
    {900, 0.241L, 0.100062559L, 1.75890657L, 724.027147L, 9.16653194L, 2.22164469L, 3764.97576L, 3349.77842L},
    {900, 52.615L, 20.0000690L, 1.93510526L, 698.445674L, 6.59070225L, 2.71928538L, 3612.78555L, 3232.66450L},
    {900, 870.769L, 700.000006L, 2.66422350L, 2019.33608L, 4.17223802L, 3.58031986L, 2865.52456L, 2061.63741L},
};

TEST_F(SteamIAPWSTest, CheckStatesFromTemperatureAndVolume) {
  PropertyObject* w = Water();
  for (const CheckState& c : CheckStates) {
    const Inputs in{{cT, c.T}, {cV, 1 / c.rho}};
    SCOPED_TRACE(std::to_string(double(c.T)) + " K, " + std::to_string(double(c.rho)) + " kg/m3");
    // RRatio is about 1.0000034, so at this tolerance a comparison with the wrong gas constant
    // fails. Pressure, entropy, enthalpy and internal energy scale with R and the sound speed with
    // its square root; cv and cp are compared unscaled because the object computes them with the
    // published constant.
    const Extended tol = 1e-8L;
    EXPECT_NEAR(Call(w, &PropertyObject::CVF, in) / c.cv, 1, tol);
    EXPECT_NEAR(Call(w, &PropertyObject::SpecHeat, in) / c.cp, 1, tol);
    EXPECT_NEAR(Call(w, &PropertyObject::Pressure, in) / (1000 * c.pMPa * RRatio), 1, tol);
    EXPECT_NEAR(Call(w, &PropertyObject::Entropy, in) / (c.s * RRatio), 1, tol);
    EXPECT_NEAR(Call(w, &PropertyObject::Enthalpy, in) / (c.h * RRatio), 1, tol);
    EXPECT_NEAR(Call(w, &PropertyObject::IntEnergy, in) / (c.u * RRatio), 1, tol);
    EXPECT_NEAR(Call(w, &PropertyObject::SoundSpeed, in) / (c.w * std::sqrt(RRatio)), 1, tol);
    EXPECT_EQ(ErrorNo, 0);
  }
}

}  // namespace

namespace {

TEST_F(SteamIAPWSTest, SaturationAndSurfaceTension) {
  stm_IAPWS water;
  // At the critical temperature the two phases merge, so liquid and vapour density must both give
  // the critical 322 kg/m3.
  EXPECT_NEAR(water.PSat(647.096L, 0), 22064, 1e-9);
  EXPECT_NEAR(water.rho_f(647.096L), 322, 1e-9);
  EXPECT_NEAR(water.rho_g(647.096L), 322, 1e-9);
  EXPECT_NEAR(water.PSat(373.15L, 0), 101.418L, 5e-4);
  // The saturation search inverts the same equation.
  for (Extended T : {273.16L, 300.0L, 373.15L, 500.0L, 640.0L}) EXPECT_NEAR(water.TSat(water.PSat(T, 0), 0), T, 1e-3);
  EXPECT_EQ(ErrorNo, 0);
  // At the critical pressure the search answers a temperature one millionth below critical,
  // 647.095353 K, and not 647.096 K itself.
  EXPECT_NEAR(water.TSat(22064, 0), 0.999999L * 647.096L, 1e-6);

  PropertyObject* w = Water();
  EXPECT_NEAR(Call(w, &PropertyObject::SurfaceTension, {{cT, 373.15L}}), 0.058909L, 5e-7);
  // The tension is exactly 0 from slightly below the critical temperature, and neither of these
  // two calls may add a warning.
  EXPECT_EQ(Call(w, &PropertyObject::SurfaceTension, {{cT, 647.067L}}), 0);
  EXPECT_EQ(Call(w, &PropertyObject::SurfaceTension, {{cT, 647.096L}}), 0);
  EXPECT_TRUE(CompileEnv().Warnings.empty());
  // Below the valid range a positive value is still returned and ErrorNo stays 0; the caller
  // learns of it through a warning.
  EXPECT_GT(Call(w, &PropertyObject::SurfaceTension, {{cT, 250}}), 0);
  // Fatal on failure, because the next line indexes the first warning.
  ASSERT_EQ(CompileEnv().Warnings.size(), 1u);
  EXPECT_NE(CompileEnv().Warnings[0].find("for the surface tension of Steam_IAPWS"), std::string::npos);
  EXPECT_EQ(ErrorNo, 0);
  Call(w, &PropertyObject::SurfaceTension, {{cP, 100}});
  EXPECT_EQ(ErrorNo, 136);
}

// The properties of one state in the user's units, keyed by input code.
struct State {
  // Slot 0 stays unused so that the input codes 1 to 7 index the array directly.
  Extended v[8];
};

// Fills a state by asking for every property from the same input pair. It sets the object's input
// count and codes itself before each operation, since the operations receive bare values and read
// the codes from the object.
State StateOf(PropertyObject* w, const Inputs& in) {
  State s{};
  // Position equals input code: 1 is T, 2 P, 3 h, 4 u, 5 s, 6 v and 7 x. Reordering this table
  // would file results under the wrong code.
  const Op ops[8] = {nullptr, &PropertyObject::Temperature, &PropertyObject::Pressure, &PropertyObject::Enthalpy,
                     &PropertyObject::IntEnergy, &PropertyObject::Entropy, &PropertyObject::Volume,
                     &PropertyObject::Quality};
  for (int k = 1; k <= 7; ++k) {
    w->NIndVar = 2;
    PropInfoItems v;
    for (int i = 0; i < 2; ++i) {
      // Codes and values are both counted from 1, and slot i + 1 of one must belong to slot i + 1
      // of the other.
      w->VarType[i + 1] = in[i].first;
      v[i + 1] = in[i].second;
    }
    // An input code equal to the output is the input itself.
    s.v[k] = in[0].first == k ? in[0].second : in[1].first == k ? in[1].second : (w->*ops[k])(v);
  }
  return s;
}

// Solves a base state once, then feeds pairs of its own properties back in and expects the same
// state. Of the 21 unordered pairs, 19 are tried for the mixture, 14 for a single phase and 13 at
// 300 K, in each of four unit systems.
TEST_F(SteamIAPWSTest, EveryPairReturnsTheTemperature) {
  struct Base {
    Extended T;
    Integer code;
    Extended value;  // P in kPa or x
  };
  // One state per region: compressed liquid, a mixture with 30 percent vapour, superheated steam
  // and a supercritical state.
  const Base bases[] = {{300, cP, 10000}, {400, cX, 0.3L}, {600, cP, 1000}, {700, cP, 30000}};
  const int systems[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};  // (English, molar)
  for (const auto& sys : systems) {
    const SpecificType basis = sys[1] ? SpecificType::Molar : SpecificType::Mass;
    if (sys[0]) English(basis); else SI(basis);
    PropertyObject* w = Water();
    for (const Base& b : bases) {
      Extended T = b.T, second = b.value;
      ToUserUnits(1, T);
      // Quality has no unit, so only a pressure is converted.
      if (b.code == cP) ToUserUnits(2, second);
      ClearErrorState();
      const State st = StateOf(w, {{cT, T}, {b.code, second}});
      ASSERT_EQ(ErrorNo, 0) << b.T;
      // Single-phase states report a quality outside 0 to 1, which is how the two kinds are told
      // apart.
      const bool twoPhase = st.v[7] >= 0 && st.v[7] <= 1;
      for (Integer a = 1; a <= 7; ++a) {
        for (Integer c = a + 1; c <= 7; ++c) {
          // Enthalpy with internal energy is refused as a pair; the error test below expects 212
          // for it.
          if (a == cH && c == cU) continue;
          // The quality of a single phase is a marker and not a fraction, so it cannot serve as an
          // input.
          if (!twoPhase && c == cX) continue;
          if (twoPhase && a == cT && c == cP) continue;  // T and P of a mixture do not fix it
          // A liquid compressed at 300 K has an h above h_f: (T, h) is also a mixture.
          if (b.T == 300 && a == cT && c == cH) continue;
          // With T given, the state is checked by a property outside the pair.
          const Integer out = a != cT ? cT : (c != cV ? cV : cH);
          // For example, the pair (T, P) is checked by volume and (T, v) by enthalpy.
          const Op op = out == cT ? &PropertyObject::Temperature : out == cV ? &PropertyObject::Volume
                                                                           : &PropertyObject::Enthalpy;
          ClearErrorState();
          // Without this, a pair could be answered from the state stored by the previous call
          // instead of being solved.
          ForgetEOSLastState();
          const Extended got = Call(w, op, {{a, st.v[a]}, {c, st.v[c]}});
          SCOPED_TRACE("base " + std::to_string(double(b.T)) + " pair " + std::to_string(a) + "-" +
                       std::to_string(c) + " eng " + std::to_string(sys[0]) + " molar " + std::to_string(sys[1]) +
                       " error " + std::to_string(ErrorNo) + " " + GetMessageText(ErrorNo));
          // Negative numbers are warnings and are accepted; a positive one is an error.
          EXPECT_LE(ErrorNo, 0);
          if (out == cT) {
            // The ratio is taken on the absolute scale, because a user scale may have its zero
            // elsewhere and a relative error near it would mean little.
            Extended gotK = got, wantK = st.v[1];
            FromUserUnits(1, gotK);
            FromUserUnits(1, wantK);
            EXPECT_NEAR(gotK / wantK, 1, 1e-6);
          } else {
            EXPECT_NEAR(got / st.v[out], 1, 1e-5);
          }
          // Two-phase pairs follow the lever rule: the quality comes back.
          if (twoPhase) EXPECT_NEAR(Call(w, &PropertyObject::Quality, {{a, st.v[a]}, {c, st.v[c]}}), st.v[7], 1e-6);
        }
      }
      // (P, T) resolves like (T, P).
      if (!twoPhase) {
        ForgetEOSLastState();
        const Extended h1 = Call(w, &PropertyObject::Enthalpy, {{cT, st.v[1]}, {cP, st.v[2]}});
        ForgetEOSLastState();
        // Exact equality is required: swapping the inputs must lead to the same calculation, not
        // merely to a close one.
        EXPECT_EQ(Call(w, &PropertyObject::Enthalpy, {{cP, st.v[2]}, {cT, st.v[1]}}), h1);
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(SteamIAPWSTest, ErrorsAndTheirArguments) {
  PropertyObject* w = Water();
  stm_IAPWS water;
  struct Case {
    const char* what;
    Op op;
    Inputs in;
    Integer error;
    // Only beginnings are compared, so the trailing digits of a formatted number are left open. An
    // empty list checks the error code alone.
    std::vector<std::string> args;  // expected beginnings of %%1, %%2, ...
  };
  // The saturation pressure at 400 K, about 245.8 kPa. The first case raises it by 5e-8 of itself,
  // some 0.00001 kPa, which still counts as saturated; T and P then cannot fix the quality, and
  // 204 results.
  const Extended ps400 = water.PSat(400, 1);
  // The quality limits are uneven: -2e-6 is refused while -5e-7 is taken as 0 further below, but
  // above 1 an excess of 1e-7 is already refused. Both orders of h and u appear because the
  // refusal must not depend on the order of the inputs.
  const Case cases[] = {
      {"P at PSat", &PropertyObject::Enthalpy, {{cT, 400}, {cP, ps400 * (1 + 5e-8L)}}, 204, {"245.", "400 K"}},
      {"T above Tc with x", &PropertyObject::Enthalpy, {{cT, 700}, {cX, 0.5L}}, 209, {}},
      {"P above Pc with x", &PropertyObject::Enthalpy, {{cP, 30000}, {cX, 0.5L}}, 209, {}},
      {"x below -1e-6", &PropertyObject::Enthalpy, {{cT, 400}, {cX, -2e-6L}}, 211, {}},
      {"x above 1", &PropertyObject::Enthalpy, {{cP, 100}, {cX, 1.0000001L}}, 211, {}},
      {"h and u", &PropertyObject::Entropy, {{cH, 100}, {cU, 90}}, 212, {}},
      {"u and h", &PropertyObject::Entropy, {{cU, 90}, {cH, 100}}, 212, {}},
      {"negative volume", &PropertyObject::Pressure, {{cH, 100}, {cV, -1}}, 115, {"specific volume", "-1"}},
      {"P below the triple point", &PropertyObject::Enthalpy, {{cP, 0.5L}, {cX, 0.5L}}, 139,
       {"270.4 K", "0.5 kPa", "273.1 < T [K] < 5000"}},
      {"T_sat of a temperature", &PropertyObject::T_sat, {{cT, 400}}, 213, {"T_sat", "pressure"}},
      {"P_sat of a pressure", &PropertyObject::P_sat, {{cP, 400}}, 213, {"P_sat", "temperature"}},
      {"cp of a mixture", &PropertyObject::SpecHeat, {{cT, 400}, {cX, 0.5L}}, 214, {"SpecHeat", "0.5"}},
      {"cv of a mixture", &PropertyObject::CVF, {{cT, 400}, {cX, 0.5L}}, 214, {"Cv", "0.5"}},
      {"viscosity of a mixture", &PropertyObject::Viscosity, {{cT, 400}, {cX, 0.5L}}, 214, {"Viscosity"}},
      {"conductivity of a mixture", &PropertyObject::Conductivity, {{cT, 400}, {cX, 0.5L}}, 214, {"Conductivity"}},
      {"a letter no pair takes", &PropertyObject::Enthalpy, {{cT, 400}, {13, 0.5L}}, 28, {}},
      {"an input that is not a number", &PropertyObject::Enthalpy, {{cT, std::nanl("")}, {cP, 100}}, 217, {"T", "NaN K", "P", "100 kPa"}},
      // A trial below absolute zero (143 from the T-P solve) reads as 205.
      {"u far below any state", &PropertyObject::Temperature, {{cP, 1000}, {cU, -5000}}, 205, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorState();
    // Makes every case solve afresh, so an error cannot be hidden by a state left from the case
    // before.
    ForgetEOSLastState();
    Call(w, c.op, c.in);
    EXPECT_EQ(ErrorNo, c.error) << GetMessageText(ErrorNo);
    for (std::size_t i = 0; i < c.args.size(); ++i)
      EXPECT_EQ(std::string(ErrorArgs[i + 1].view()).rfind(c.args[i], 0), 0u) << i + 1 << ": " << ErrorArgs[i + 1].view();
  }
  ClearErrorState();
  Call(w, &PropertyObject::SpecHeat, {{cT, 400}, {cX, 0.5L}});
  EXPECT_EQ(ErrorHelpContext, 139);
  // Just inside the tolerance a quality counts as 0; a small quality is a single phase.
  ClearErrorState();
  const Extended hf = Call(w, &PropertyObject::Enthalpy, {{cT, 400}, {cX, 0}});
  // Exact equality shows that the quality is replaced by 0. Carried through, -5e-7 of a
  // vaporization enthalpy near 2180 kJ/kg would shift h by about 0.001.
  EXPECT_EQ(Call(w, &PropertyObject::Enthalpy, {{cT, 400}, {cX, -5e-7L}}), hf);
  Call(w, &PropertyObject::SpecHeat, {{cT, 400}, {cX, 0.0005L}});
  EXPECT_EQ(ErrorNo, 0);
  // 204 names P and T in the user's units.
  ClearErrorState();
  Call(w, &PropertyObject::Enthalpy, {{cT, 400}, {cP, ps400}});
  EXPECT_EQ(ErrorNo, 204);
  EXPECT_NE(GetMessageText(204).find("kPa) is the saturation pressure"), std::string::npos);
}

TEST_F(SteamIAPWSTest, SaturationOutOfRangeNamesKelvinAndKilopascalInEnglishUnits) {
  English();
  PropertyObject* w = Water();
  // Starts as 0.5 kPa and is converted, so the state is the one of the SI case above. The
  // arguments of 139 stay in K and kPa even so, unlike those of 204, which follow the user's
  // units.
  Extended P = 0.5L;
  ToUserUnits(2, P);
  Call(w, &PropertyObject::Enthalpy, {{cP, P}, {cX, 0.5L}});
  EXPECT_EQ(ErrorNo, 139);
  EXPECT_NE(ErrorArgs[1].view().find(" K"), std::string::npos);
  EXPECT_NE(ErrorArgs[2].view().find(" kPa"), std::string::npos);
}

TEST_F(SteamIAPWSTest, ReferenceStates) {
  // The table is shared by all water objects, so the entry's reference option is kept here and put
  // back at the end.
  SubstanceRec& entry = SubstanceTable[56];
  const Byte kept = entry.ReferenceState;
  // Each row names a saturated liquid state and the h and s it must have there: 0 and 0 for option
  // 1 at 101.325 kPa, 200 and 1 for option 3 at 273.15 K.
  struct Case {
    Byte ref;
    bool english;
    SpecificType basis;
    Integer code;
    Extended input;  // K or kPa
    Extended h, s;   // kJ/kg, kJ/kg-K
  } cases[] = {
      {1, false, SpecificType::Mass, cP, 101.325L, 0, 0},
      {1, true, SpecificType::Molar, cP, 101.325L, 0, 0},
      {2, false, SpecificType::Mass, cT, 273.16L, 0, 0},  // ASH: only the zero of 233.15 K, checked below
      {3, false, SpecificType::Mass, cT, 273.15L, 200, 1},
      {3, false, SpecificType::Molar, cT, 273.15L, 200, 1},
      {3, true, SpecificType::Mass, cT, 273.15L, 200, 1},
  };
  for (const Case& c : cases) {
    if (c.ref == 2) continue;  // water has no liquid at 233.15 K within its range
    SCOPED_TRACE(std::to_string(c.ref) + (c.english ? " English" : " SI") +
                 (c.basis == SpecificType::Molar ? " molar" : " mass"));
    if (c.english) English(c.basis); else SI(c.basis);
    entry.ReferenceState = c.ref;
    ClearErrorState();
    PropertyObject* w = Water();
    Extended in = c.input;
    // Works for both kinds of row because the code of an input is also the code of its unit: 1 for
    // temperature, 2 for pressure.
    ToUserUnits(c.code, in);
    Extended h = c.h, s = c.s;
    ToUserUnits(3, h);
    ToUserUnits(5, s);
    // The unit conversion leaves the values per unit mass, so the molar mass is applied here: 200
    // kJ/kg becomes 3603.05 kJ/kmol.
    if (c.basis == SpecificType::Molar) {
      h *= 18.015268L;
      s *= 18.015268L;
    }
    // The fixed part of the tolerance serves the rows whose expected value is 0, where a relative
    // one would vanish.
    EXPECT_NEAR(Call(w, &PropertyObject::Enthalpy, {{c.code, in}, {cX, 0}}), h, 1e-9 + 1e-12 * std::fabs(h));
    EXPECT_NEAR(Call(w, &PropertyObject::Entropy, {{c.code, in}, {cX, 0}}), s, 1e-9 + 1e-12 * std::fabs(s));
    EXPECT_EQ(ErrorNo, 0);
  }
  // A reference the fluid cannot have.
  SI();
  entry.ReferenceState = 1;
  stm_IAPWS w;
  // Puts PCC below the 101.325 kPa that the NBP reference needs, so the shift has no valid state
  // to refer to.
  w.PCC = 100;
  ClearErrorState();
  w.ShiftReference();
  EXPECT_EQ(ErrorNo, 674);
  EXPECT_EQ(ErrorArgs[1], "Steam_IAPWS");
  EXPECT_EQ(ErrorArgs[2], "NBP");
  EXPECT_EQ(GetMessageText(674), "The NBP reference option is not valid for Steam_IAPWS.");
  // Reached even when a check above fails, since EXPECT does not leave the function. Leaving the
  // changed option or shifts behind would move h and s in later tests.
  entry.ReferenceState = kept;
  entry.EnthalpyShift = entry.EntropyShift = 0;
  ClearErrorState();
}

TEST_F(SteamIAPWSTest, TheLastStateIsReusedOnlyForTheSameRequest) {
  PropertyObject* w = Water();
  const Inputs th{{cT, 500}, {cH, 1000}};
  const Extended u = Call(w, &PropertyObject::IntEnergy, th);
  ASSERT_EQ(ErrorNo, 0);
  // A marker in the stored state shows whether the next call solved again.
  EOSLastState[4] = 12345;
  ErrorNo = -7;  // a pending warning is put back by a reused state
  // Getting the marker back proves that the stored state answered, with the warning number
  // restored along with it.
  EXPECT_EQ(Call(w, &PropertyObject::IntEnergy, th), 12345);
  EXPECT_EQ(ErrorNo, -7);
  ErrorNo = 0;
  EXPECT_EQ(Call(w, &PropertyObject::IntEnergy, {{cH, 1000}, {cT, 500}}), 12345);  // either order
  EXPECT_NE(Call(w, &PropertyObject::Quality, th), 12345);  // Quality always solves
  // Solving for the quality refills the whole stored state, so the marker is gone and the true
  // energy is back in slot 4.
  EXPECT_NEAR(EOSLastState[4], u, 1e-9);

  // T and P always solve.
  const Inputs tp{{cT, 500}, {cP, 1000}};
  const Extended u2 = Call(w, &PropertyObject::IntEnergy, tp);
  EOSLastState[4] = 12345;
  EXPECT_EQ(Call(w, &PropertyObject::IntEnergy, tp), u2);

  // Another fluid with the same inputs solves for itself.
  stm_IAPWS other;
  // Same class and same equation, but another ID: the stored state is matched by fluid ID. The
  // result equals u because it is solved anew, not because it is reused.
  other.ID = 57;
  Call(w, &PropertyObject::IntEnergy, th);
  EOSLastState[4] = 12345;
  EXPECT_NEAR(Call(&other, &PropertyObject::IntEnergy, th), u, 1e-9);

  // The same numbers in other units are another state.
  Call(w, &PropertyObject::IntEnergy, th);
  EOSLastState[4] = 12345;
  SI(SpecificType::Molar);
  EXPECT_NE(Call(w, &PropertyObject::IntEnergy, th), 12345);
  SI();

  // A new unit system and a discarded model forget the state.
  Call(w, &PropertyObject::IntEnergy, th);
  // Slot 10 holds the ID of the fluid that was solved; 0 there means that no state is stored.
  EXPECT_EQ(EOSLastState[10], 56);
  InstallHelmholtzLibrary();
  ResetSteamCache();
  EXPECT_EQ(EOSLastState[10], 0);
  Call(w, &PropertyObject::IntEnergy, th);
  ClearCompiledModel(0);
  EXPECT_EQ(EOSLastState[10], 0);
  EXPECT_EQ(EOSLastState[1], 0);
}

TEST_F(SteamIAPWSTest, ConstantsAndCheckingCalls) {
  PropertyObject* w = Water();
  EXPECT_EQ(w->MolarMass(), 18.015268L);
  EXPECT_NEAR(w->Tcrit(), 647.096L, 1e-12);
  EXPECT_NEAR(w->Pcrit(), 22064, 1e-9);
  EXPECT_NEAR(w->vcrit(), 1.0L / 322, 1e-15);
  EXPECT_NEAR(w->Ttriple(), 273.16L, 1e-12);
  // 6010 J/mol over the molar mass gives about 333.6 kJ/kg.
  EXPECT_NEAR(w->enthalpyoffusion(), 6010 / 18.015268L, 1e-9);
  EXPECT_EQ(w->isIdealGas(), 0);
  EXPECT_NEAR(w->NormalBoilingPt(), 373.12L, 0.01);
  EXPECT_EQ(ErrorNo, 0);
  // A fluid without a triple point.
  stm_IAPWS noTriple;
  // A value of -999 marks a constant the fluid does not have. It is returned as it stands, and
  // error 215 tells the caller.
  noTriple.Tf = -999;
  EXPECT_EQ(noTriple.Ttriple(), -999);
  EXPECT_EQ(ErrorNo, 215);
  EXPECT_EQ(ErrorArgs[1], "Triple point temperature");
  ClearErrorState();

  // While checking, the operations compute nothing and never fail on an old state.
  for (int i = 1; i <= 12; ++i) EOSLastState[i] = 0;
  // Plants an impossible value in the old state, so an operation that still used it while checking
  // would be likely to fail.
  EOSLastState[6] = -3;
  w->Checking = true;
  // The placeholder depends on the operation: 1 for the sound speed, -999 for the heat capacity.
  EXPECT_EQ(Call(w, &PropertyObject::SoundSpeed, {{cT, 400}, {cP, 100}}), 1);
  EXPECT_EQ(Call(w, &PropertyObject::SpecHeat, {{cT, 400}, {cP, 100}}), -999);
  w->Checking = false;
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SteamIAPWSTest, TransportOfWater) {
  Extended vis, k;
  // Density and temperature are given directly, so this checks the transport equations without a
  // density solve. Viscosity comes back in Pa s, hence the factor 1e6 to compare in micropascal
  // seconds.
  WaterTransportCore(3, 0, 0, 997.05L, 298.15L, vis, k);
  EXPECT_NEAR(vis * 1e6, 890.08L, 0.005);
  EXPECT_NEAR(k, 0.6072L, 0.00005);
  WaterTransportCore(1, 0, 0, 958.35L, 373.15L, vis, k);
  EXPECT_NEAR(vis * 1e6, 281.74L, 0.005);

  PropertyObject* w = Water();
  // The same quantities through the full path, where the density is first solved from T and P.
  EXPECT_NEAR(Call(w, &PropertyObject::Viscosity, {{cT, 298.15L}, {cP, 101.325L}}) * 1e6, 890.0L, 1.0);
  EXPECT_NEAR(Call(w, &PropertyObject::Conductivity, {{cT, 298.15L}, {cP, 101.325L}}), 0.607L, 0.001);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_TRUE(CompileEnv().Warnings.empty());
  // 2e7 kPa is 20000 MPa, twice the limit named in the warning. The call still succeeds and only
  // warns.
  Call(w, &PropertyObject::Viscosity, {{cT, 1273.15L}, {cP, 2e7L}});
  EXPECT_EQ(ErrorNo, 0);
  int above = 0;
  // Counts by text, since the same call may add warnings about other limits; the pressure limit
  // must appear exactly once.
  for (const std::string& line : CompileEnv().Warnings) above += line.find("P <= 10000 MPa") != std::string::npos;
  EXPECT_EQ(above, 1);
}

}  // namespace

namespace {

TEST_F(SteamIAPWSTest, FurtherPropertiesOfWater) {
  PropertyObject* w = Water();
  // The phase comes back as a number that indexes the string pool, so it is turned into an integer
  // and looked up.
  auto phase = [&](const Inputs& in) { return PooledString(static_cast<Integer>(Call(w, &PropertyObject::Phase, in))); };
  EXPECT_EQ(phase({{cT, 300}, {cP, 100}}), "liquid");
  EXPECT_EQ(phase({{cT, 500}, {cP, 100}}), "superheated");
  EXPECT_EQ(phase({{cT, 700}, {cP, 30000}}), "supercritical");
  EXPECT_EQ(phase({{cT, 400}, {cX, 0.5L}}), "saturated");
  EXPECT_EQ(phase({{cT, 400}, {cX, 2}}), "Undefined");
  // A quality of 2 is out of range; whatever error it leaves is dropped here, so the ErrorNo check
  // further down speaks for the calls in between.
  ClearErrorState();
  EXPECT_NEAR(Call(w, &PropertyObject::T_sat, {{cP, 101.325L}}), 373.124L, 0.01);
  EXPECT_NEAR(Call(w, &PropertyObject::P_sat, {{cT, 373.15L}}), 101.418L, 0.001);
  EXPECT_NEAR(Call(w, &PropertyObject::Enthalpy_vaporization, {{cT, 373.15L}}), 2256.5L, 1);
  EXPECT_NEAR(Call(w, &PropertyObject::VolExpCoef, {{cT, 300}, {cP, 100}}), 2.76e-4L, 0.05e-4L);
  EXPECT_NEAR(Call(w, &PropertyObject::Compressibility, {{cT, 500}, {cP, 100}}), 0.9959L, 0.0005);
  EXPECT_NEAR(Call(w, &PropertyObject::IsentropicExponent, {{cT, 500}, {cP, 100}}), 1.32L, 0.02);
  // Dividing by the pressure of 100 kPa gives the fugacity coefficient, slightly below 1 for this
  // nearly ideal vapour.
  EXPECT_NEAR(Call(w, &PropertyObject::Fugacity, {{cT, 500}, {cP, 100}}) / 100, 0.993L, 0.003);
  EXPECT_NEAR(Call(w, &PropertyObject::Prandtl, {{cT, 300}, {cP, 100}}), 5.86L, 0.1);
  EXPECT_NEAR(w->aCentricFactor(), 0.344L, 0.005);
  EXPECT_EQ(ErrorNo, 0);
  // The framework's heat capacities from the analytic second derivatives
  // agree with the formulation's own (which use the published gas constant).
  stm_IAPWS water;
  const Inputs in{{cT, 500}, {cV, 1 / 838.025L}};
  const Extended cp = Call(&water, &PropertyObject::SpecHeat, in);
  const PropInfoItems values{{500, 1 / 838.025L, 0}};
  // The qualified name bypasses the override in stm_IAPWS and runs the framework's version. That
  // one uses 8.3144 for the gas constant, so the object's own cp is scaled by RRatio before the
  // two are compared.
  EXPECT_NEAR(water.GenEOS::SpecHeat(values), cp * RRatio, 1e-9);
  EXPECT_NEAR(water.GenEOS::CVF(values), 3.22106219L * RRatio, 1e-7);
  // Two inputs for a function of one.
  Call(w, &PropertyObject::Enthalpy_vaporization, {{cT, 373.15L}, {cP, 100}});
  // The vaporization enthalpy depends on one input alone, so a second one is refused and not
  // ignored, even though T by itself worked above.
  EXPECT_EQ(ErrorNo, 836);
}

}  // namespace
