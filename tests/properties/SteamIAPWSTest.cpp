#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "properties/framework/PropertyFactory.h"
#include "properties/helmholtz/GenEOS.h"
#include "properties/helmholtz/stm_IAPWS.h"

namespace {

enum : Integer { cT = 1, cP = 2, cH = 3, cU = 4, cS = 5, cV = 6, cX = 7 };
using Op = Extended (PropertyObject::*)(const PropInfoItems&);
using Inputs = std::vector<std::pair<Integer, Extended>>;

// The state equation of the framework uses 8.3144/18.015268 for R/M, the
// published check values 0.46151805.
const Extended RRatio = (8.3144L / 18.015268L) / 0.46151805L;

class SteamIAPWSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildPropertyTables();
    CreateStringPool();
    ClearErrorState();
    kept_ = ActiveUnitInfo;
    SI();
    ForgetEOSLastState();
    CompileEnv().Warnings.clear();
  }
  void TearDown() override {
    for (PropertyObject* o : objects_) o->Done();
    ActiveUnitInfo = kept_;
    PropertyUnitConversionOn = true;
    ClearErrorState();
    ForgetEOSLastState();
    CompileEnv().Warnings.clear();
  }
  // SI with K, kPa and kJ.
  static void SI(SpecificType basis = SpecificType::Mass) {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.TUnits = TUnitType::KR;
    ActiveUnitInfo.Specific = basis;
  }
  static void English(SpecificType basis = SpecificType::Mass) {
    ActiveUnitInfo = UnitInfoRec{};
    ActiveUnitInfo.Units = UnitType::Eng;
    ActiveUnitInfo.TUnits = TUnitType::CF;
    ActiveUnitInfo.Specific = basis;
  }
  PropertyObject* Water() {
    PropertyObject* o = nullptr;
    CreatePropertyObject(56, o);
    EXPECT_NE(o, nullptr);
    objects_.push_back(o);
    return o;
  }
  static Extended Call(PropertyObject* o, Op op, const Inputs& inputs) {
    o->NIndVar = static_cast<Integer>(inputs.size());
    PropInfoItems v;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      o->VarType[int(i) + 1] = inputs[i].first;
      v[int(i) + 1] = inputs[i].second;
    }
    PropertyUnitConversionOn = true;
    return (o->*op)(v);
  }
  UnitInfoRec kept_;
  std::vector<PropertyObject*> objects_;
};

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
  EXPECT_NEAR(water.PSat(647.096L, 0), 22064, 1e-9);
  EXPECT_NEAR(water.rho_f(647.096L), 322, 1e-9);
  EXPECT_NEAR(water.rho_g(647.096L), 322, 1e-9);
  EXPECT_NEAR(water.PSat(373.15L, 0), 101.418L, 5e-4);
  // The saturation search inverts the same equation.
  for (Extended T : {273.16L, 300.0L, 373.15L, 500.0L, 640.0L}) EXPECT_NEAR(water.TSat(water.PSat(T, 0), 0), T, 1e-3);
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_NEAR(water.TSat(22064, 0), 0.999999L * 647.096L, 1e-6);

  PropertyObject* w = Water();
  EXPECT_NEAR(Call(w, &PropertyObject::SurfaceTension, {{cT, 373.15L}}), 0.058909L, 5e-7);
  EXPECT_EQ(Call(w, &PropertyObject::SurfaceTension, {{cT, 647.067L}}), 0);
  EXPECT_EQ(Call(w, &PropertyObject::SurfaceTension, {{cT, 647.096L}}), 0);
  EXPECT_TRUE(CompileEnv().Warnings.empty());
  EXPECT_GT(Call(w, &PropertyObject::SurfaceTension, {{cT, 250}}), 0);
  ASSERT_EQ(CompileEnv().Warnings.size(), 1u);
  EXPECT_NE(CompileEnv().Warnings[0].find("for the surface tension of Steam_IAPWS"), std::string::npos);
  EXPECT_EQ(ErrorNo, 0);
  Call(w, &PropertyObject::SurfaceTension, {{cP, 100}});
  EXPECT_EQ(ErrorNo, 136);
}

// The properties of one state in the user's units, keyed by input code.
struct State {
  Extended v[8];
};

State StateOf(PropertyObject* w, const Inputs& in) {
  State s{};
  const Op ops[8] = {nullptr, &PropertyObject::Temperature, &PropertyObject::Pressure, &PropertyObject::Enthalpy,
                     &PropertyObject::IntEnergy, &PropertyObject::Entropy, &PropertyObject::Volume,
                     &PropertyObject::Quality};
  for (int k = 1; k <= 7; ++k) {
    w->NIndVar = 2;
    PropInfoItems v;
    for (int i = 0; i < 2; ++i) {
      w->VarType[i + 1] = in[i].first;
      v[i + 1] = in[i].second;
    }
    // An input code equal to the output is the input itself.
    s.v[k] = in[0].first == k ? in[0].second : in[1].first == k ? in[1].second : (w->*ops[k])(v);
  }
  return s;
}

TEST_F(SteamIAPWSTest, EveryPairReturnsTheTemperature) {
  struct Base {
    Extended T;
    Integer code;
    Extended value;  // P in kPa or x
  };
  const Base bases[] = {{300, cP, 10000}, {400, cX, 0.3L}, {600, cP, 1000}, {700, cP, 30000}};
  const int systems[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};  // (English, molar)
  for (const auto& sys : systems) {
    const SpecificType basis = sys[1] ? SpecificType::Molar : SpecificType::Mass;
    if (sys[0]) English(basis); else SI(basis);
    PropertyObject* w = Water();
    for (const Base& b : bases) {
      Extended T = b.T, second = b.value;
      ToUserUnits(1, T);
      if (b.code == cP) ToUserUnits(2, second);
      ClearErrorState();
      const State st = StateOf(w, {{cT, T}, {b.code, second}});
      ASSERT_EQ(ErrorNo, 0) << b.T;
      const bool twoPhase = st.v[7] >= 0 && st.v[7] <= 1;
      for (Integer a = 1; a <= 7; ++a) {
        for (Integer c = a + 1; c <= 7; ++c) {
          if (a == cH && c == cU) continue;
          if (!twoPhase && c == cX) continue;
          if (twoPhase && a == cT && c == cP) continue;  // T and P of a mixture do not fix it
          // A liquid compressed at 300 K has an h above h_f: (T, h) is also a mixture.
          if (b.T == 300 && a == cT && c == cH) continue;
          // With T given, the state is checked by a property outside the pair.
          const Integer out = a != cT ? cT : (c != cV ? cV : cH);
          const Op op = out == cT ? &PropertyObject::Temperature : out == cV ? &PropertyObject::Volume
                                                                           : &PropertyObject::Enthalpy;
          ClearErrorState();
          ForgetEOSLastState();
          const Extended got = Call(w, op, {{a, st.v[a]}, {c, st.v[c]}});
          SCOPED_TRACE("base " + std::to_string(double(b.T)) + " pair " + std::to_string(a) + "-" +
                       std::to_string(c) + " eng " + std::to_string(sys[0]) + " molar " + std::to_string(sys[1]) +
                       " error " + std::to_string(ErrorNo) + " " + GetMessageText(ErrorNo));
          EXPECT_LE(ErrorNo, 0);
          if (out == cT) {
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
        EXPECT_EQ(Call(w, &PropertyObject::Enthalpy, {{cP, st.v[2]}, {cT, st.v[1]}}), h1);
      }
    }
  }
}

}  // namespace
