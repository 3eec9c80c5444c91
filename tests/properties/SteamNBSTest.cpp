/*
 * Checks the classic water and ice model through property calls: reference values, unit
 * conversion, inversion from pairs of inputs, error reports and reuse of the last resolved state.
 * A call resolves its two inputs to a full state, which is kept in the global SteamStateCache and
 * may answer the next call. ActiveUnitInfo, the error state and the warnings are global too, so
 * the order of calls within a test matters. Several tests read or overwrite cache entries to tell
 * a fresh solution from a remembered one. Unless a test changes the units, inputs are in K, kPa
 * and kJ/kg.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/UnitConversion.h"
#include "core/Warnings.h"
#include "documents/DocumentReset.h"
#include "properties/classic/SteamNBS.h"
#include "tests/support/ExpectRel.h"
#include "properties/classic/SteamState.h"
#include "properties/framework/PropertyFactory.h"
#include "solver/PropertyCallCodes.h"
#include "support/PropertyCall.h"

namespace {

using Op = PropertyOp;
using Inputs = PropertyInputs;
// Resets nothing by itself: the error state and the remembered steam state carry over from one
// call to the next, so a test that needs a clean start must clear them explicitly.
Extended Call(PropertyObject* o, Op op, Inputs inputs) { return CallProperty(o, op, inputs); }

// Indexed by input code, so that one integer k serves as a property to compute and as an input to
// give back. The order must therefore match the codes cT to cX, 1 to 7; entry 0 is a placeholder
// and must not be called.
const Op StateOps[8] = {nullptr,
                        &PropertyObject::Temperature,
                        &PropertyObject::Pressure,
                        &PropertyObject::Enthalpy,
                        &PropertyObject::IntEnergy,
                        &PropertyObject::Entropy,
                        &PropertyObject::Volume,
                        &PropertyObject::Quality};


class SteamNBSTest : public SubstanceObjectTest {
 protected:
  // The steam cache is global and outlives the fixture, so it is emptied here; otherwise a state
  // left by an earlier test could answer the first call.
  void SetUp() override {
    SubstanceObjectTest::SetUp();
    InstallPropertyLibrary();
    ResetSteamStateCache();
  }
  // Some tests plant false values such as 12345 in the cache. Emptying it again keeps them from
  // reaching whatever runs next in the same process.
  void TearDown() override {
    SubstanceObjectTest::TearDown();
    ResetSteamStateCache();
  }
};

// The cast gives null if the factory made another class, and the ASSERT then stops before the
// pointer is used. Of the five numbers only 77 is ice.
TEST_F(SteamNBSTest, FactoryMakesTheSteamClassForItsFiveNumbers) {
  for (Integer n : {26, 30, 36, 42, 77}) {
    auto* steam = dynamic_cast<SteamNBS*>(Make(n));
    ASSERT_NE(steam, nullptr) << n;
    EXPECT_EQ(steam->isIce, n == 77);
    EXPECT_EQ(steam->SubstanceNo, n);
  }
}

// Constants must follow the active units at the moment of the call, not those in force when the
// object was made. In Celsius the critical temperature is 647.134 - 273.15 = 373.984.
TEST_F(SteamNBSTest, ConstantsInUserUnits) {
  PropertyObject* o = Make(26);
  ActiveUnitInfo.TUnits = TUnitType::CF;
  EXPECT_NEAR(static_cast<double>(o->Tcrit()), 373.984, 1e-9);
  EXPECT_NEAR(static_cast<double>(o->enthalpyoffusion()), 333.606, 5e-4);
  EXPECT_EQ(o->MolarMass(), 18.015268L);
  ActiveUnitInfo.Specific = SpecificType::Molar;
  // The molar value is the base of the mass one: 6010 kJ/kmol / 18.015268 kg/kmol = 333.606 kJ/kg,
  // as expected above.
  EXPECT_NEAR(static_cast<double>(o->enthalpyoffusion()), 6010, 1e-9);
  EXPECT_NEAR(static_cast<double>(o->vcrit()), 0.0031059 * 18.015268, 1e-12);
  // English units: R and F, psia, Btu/lbm.
  ActiveUnitInfo = UnitInfoRec{};
  ActiveUnitInfo.Units = UnitType::Eng;
  ActiveUnitInfo.TUnits = TUnitType::KR;
  EXPECT_NEAR(static_cast<double>(o->Tcrit()), 647.134 * 1.8, 1e-9);
  ActiveUnitInfo.TUnits = TUnitType::CF;
  Extended hf = 419.06356L;
  // Converts the SI reference in place by the units active now, so it has to come after they are
  // set. The 212 F passed to the calls below is 373.15 K, the temperature these references belong
  // to.
  ToUserUnits(pkEnthalpy, hf);
  ExpectRel(Call(o, &PropertyObject::Enthalpy, {{cT, 212}, {cX, 0}}), hf, 1e-5L, "hf in Btu/lbm");
  Extended P = 101.322L;
  ToUserUnits(pkPressure, P);
  ExpectRel(Call(o, &PropertyObject::P_sat, {{cT, 212}}), P, 1e-5L, "P_sat in psia");
  Units(SpecificType::Mass);
  ExpectRel(o->NormalBoilingPt(), 373.14392L, 1e-5L, "normal boiling point");
  EXPECT_EQ(ErrorNo, 0);
}

// Compares with fixed reference numbers, which catches errors that a round trip would cancel out.
TEST_F(SteamNBSTest, SinglePhaseAndTwoPhaseStates) {
  PropertyObject* o = Make(26);
  struct Case {
    Extended T, P, v, h, s;
  };
  // One state for each kind of single phase: compressed liquid at 300 K, superheated vapour at 500
  // K (saturation at 1000 kPa is 453.07 K) and supercritical fluid at 700 K, above the critical
  // 647.134 K.
  for (const Case& c : {Case{300, 101.325L, 0.00100344439L, 112.582345L, 0.392802355L},
                        Case{500, 1000, 0.220518804L, 2889.98735L, 6.82196833L},
                        Case{700, 30000, 0.00543016042L, 2632.78366L, 5.17688879L}}) {
    ExpectRel(Call(o, &PropertyObject::Volume, {{cT, c.T}, {cP, c.P}}), c.v, 1e-6L, "v");
    ExpectRel(Call(o, &PropertyObject::Enthalpy, {{cT, c.T}, {cP, c.P}}), c.h, 1e-6L, "h");
    ExpectRel(Call(o, &PropertyObject::Entropy, {{cT, c.T}, {cP, c.P}}), c.s, 1e-6L, "s");
  }
  PropertyObject* ice = Make(77);
  ExpectRel(Call(ice, &PropertyObject::Enthalpy, {{cT, 260}, {cP, 101.325L}}), -360.48097L, 1e-6L, "ice h");
  ExpectRel(Call(ice, &PropertyObject::Volume, {{cT, 260}, {cP, 101.325L}}), 0.00108861107L, 1e-6L, "ice v");
  // Phase returns a string's number in the pool as a floating value, hence the cast before the
  // lookup. Ice reports "liquid" here, so this text can't be used to tell ice from water.
  EXPECT_EQ(PooledString(static_cast<Integer>(Call(ice, &PropertyObject::Phase, {{cT, 260}, {cP, 101.325L}}))),
            "liquid");

  // At 1000 kPa an enthalpy of 2000 lies between liquid and vapour, so T is the saturation
  // temperature and the quality splits the enthalpy between the phases.
  ExpectRel(Call(o, &PropertyObject::Temperature, {{cP, 1000}, {cH, 2000}}), 453.06631L, 1e-5L, "T");
  ExpectRel(Call(o, &PropertyObject::Quality, {{cP, 1000}, {cH, 2000}}), 0.61400698L, 1e-5L, "x");
  ExpectRel(Call(o, &PropertyObject::Entropy, {{cP, 1000}, {cH, 2000}}), 4.8693933L, 1e-5L, "s");
  EXPECT_EQ(PooledString(static_cast<Integer>(Call(o, &PropertyObject::Phase, {{cP, 1000}, {cH, 2000}}))),
            "saturated");
  EXPECT_EQ(PooledString(static_cast<Integer>(Call(o, &PropertyObject::Phase, {{cT, 700}, {cP, 30000}}))),
            "supercritical");
  EXPECT_EQ(PooledString(static_cast<Integer>(Call(o, &PropertyObject::Phase, {{cT, 500}, {cP, 1000}}))),
            "superheated");
  EXPECT_EQ(ErrorNo, 0);
}

// Exactly 273.15 K belongs to both water and ice, so a (T, P) call moves it by 1e-6 K to the
// object's own side. The cache shows the temperature used: entry 1 is T, 3 is h and 7 is the
// quality, with -100 marking a liquid.
TEST_F(SteamNBSTest, FreezingPointSideDependsOnTheSubstance) {
  Call(Make(30), &PropertyObject::Enthalpy, {{cT, 273.15L}, {cP, 101.325L}});
  EXPECT_EQ(SteamStateCache[1], 273.150001L);
  EXPECT_EQ(SteamStateCache[7], -100);
  EXPECT_GT(SteamStateCache[3], 0);
  Call(Make(77), &PropertyObject::Enthalpy, {{cT, 273.15L}, {cP, 101.325L}});
  EXPECT_EQ(SteamStateCache[1], 273.149999L);
  // Ice lies below water by the heat of fusion, about 333.6 kJ/kg, so the sign and size of h show
  // which side was evaluated.
  EXPECT_LT(SteamStateCache[3], -300);
  // Along the saturation line the returned T is 273.15 again.
  Call(Make(30), &PropertyObject::Enthalpy, {{cT, 273.15L}, {cX, 0}});
  EXPECT_EQ(SteamStateCache[1], 273.15L);
  EXPECT_EQ(ErrorNo, 0);
}

// Every pair that fixes a state gives the state back, on both bases.
TEST_F(SteamNBSTest, EveryPairRoundTrips) {
  struct Start {
    Integer c2;
    Extended T, second;
  };
  for (SpecificType basis : {SpecificType::Mass, SpecificType::Molar}) {
    // The units are set before any state value is taken, because h, u, s and v depend on the
    // basis. The starting inputs T, P and x don't, so the same list serves both.
    Units(basis);
    PropertyObject* o = Make(26);
    for (const Start& st : {Start{cP, 300, 101.325L}, Start{cP, 500, 1000}, Start{cP, 700, 30000}, Start{cX, 450, 0.3L}}) {
      Extended state[8];
      for (Integer k = 1; k <= 7; ++k) {
        // The two starting inputs are not computed; they are filled in after the loop, so that
        // entries 1 to 7 are complete before any pair is tried. Entry 0 stays unset and is not
        // read.
        if (k == 1 || k == st.c2) continue;
        state[k] = Call(o, StateOps[k], {{cT, st.T}, {st.c2, st.second}});
        ASSERT_EQ(ErrorNo, 0) << GetMessageText(ErrorNo);
      }
      state[1] = st.T;
      state[st.c2] = st.second;
      const bool twoPhase = st.c2 == cX;
      const bool liquid = state[cX] == -100;
      for (Integer a = 1; a <= 7; ++a) {
        for (Integer b = a + 1; b <= 7; ++b) {
          // h and u together are refused as a pair, with error 212 in the error test below.
          if (a == cH && b == cU) continue;
          // Outside the two-phase region the quality is only a marker such as -100, which fixes
          // nothing as an input. Of the 21 pairs this leaves 14 for a single-phase state, or 13
          // for the liquid after the (T, h) case below.
          if (!twoPhase && b == cX) continue;
          // Under saturation P follows from T, so the two together leave the quality open. With
          // this pair and (h, u) left out, 19 pairs remain for the two-phase state.
          if (twoPhase && a == cT && b == cP) continue;
          // A compressed liquid's h lies inside the two-phase band of its T.
          if (liquid && a == cT && b == cH) continue;
          ResetSteamStateCache();  // the first output resolves, the others reuse its state
          for (Integer k = 1; k <= 7; ++k) {
            if (k == a || k == b) continue;
            const Extended r = Call(o, StateOps[k], {{a, state[a]}, {b, state[b]}});
            const std::string what = "basis " + std::to_string(static_cast<int>(basis)) + " T " +
                                     std::to_string(static_cast<double>(st.T)) + " pair " + std::to_string(a) +
                                     "-" + std::to_string(b) + " out " + std::to_string(k);
            ASSERT_EQ(ErrorNo, 0) << what << ": " << GetMessageText(ErrorNo);
            // The single-phase quality is a fixed marker, not a computed number, so it must come
            // back exactly. Other outputs get a relative tolerance, 0.003 K at 300 K for instance,
            // plus 1e-9 for values close to zero.
            if (k == cX && !twoPhase)
              EXPECT_EQ(r, state[k]) << what;
            else
              // A liquid's entropy and energy hardly change with P: their stop
              // rule leaves P within a few tenths of a kPa.
              EXPECT_NEAR(static_cast<double>(r), static_cast<double>(state[k]),
                          (liquid && k == cP ? 5e-4 : 1e-5) * std::fabs(static_cast<double>(state[k])) + 1e-9)
                  << what;
          }
        }
      }
    }
  }
}

TEST_F(SteamNBSTest, TransportAndSurfaceTension) {
  PropertyObject* o = Make(26);
  ExpectRel(Call(o, &PropertyObject::Viscosity, {{cT, 298.15L}, {cP, 101.325L}}), 890.511e-6L, 1e-6L, "mu liquid");
  ExpectRel(Call(o, &PropertyObject::Viscosity, {{cT, 500}, {cP, 1000}}), 17.0503e-6L, 1e-5L, "mu vapour");
  ExpectRel(Call(o, &PropertyObject::Conductivity, {{cT, 298.15L}, {cP, 101.325L}}), 0.60716L, 1e-5L, "k liquid");
  EXPECT_EQ(ErrorNo, 0);

  ExpectRel(Call(o, &PropertyObject::SurfaceTension, {{cT, 373.15L}}), 0.0589086L, 1e-6L, "sigma");
  EXPECT_TRUE(WarningsList().Lines.empty());
  // 650 K is above the critical temperature, where no surface separates the phases. The result is
  // 0 with a warning naming the temperature, and not an error; the empty list checked before shows
  // that the warning comes from this call.
  EXPECT_EQ(Call(o, &PropertyObject::SurfaceTension, {{cT, 650}}), 0);
  ASSERT_EQ(WarningsList().Lines.size(), 1u);
  EXPECT_NE(WarningsList().Lines[0].find("650 K"), std::string::npos) << WarningsList().Lines[0];
  EXPECT_EQ(ErrorNo, 0);

  PropertyObject* ice = Make(77);
  // For ice a positive value is returned and error 142 is raised as well, so a caller can't judge
  // success from the value alone.
  EXPECT_GT(Call(ice, &PropertyObject::Viscosity, {{cT, 260}, {cP, 101.325L}}), 0);
  EXPECT_EQ(ErrorNo, 142);
  ClearErrorState();
  // A two-phase mixture has no single viscosity or conductivity: the call returns -999, and the
  // first error argument names the property asked for.
  EXPECT_EQ(Call(o, &PropertyObject::Viscosity, {{cP, 1000}, {cH, 2000}}), -999);
  EXPECT_EQ(ErrorNo, 214);
  EXPECT_EQ(ErrorArgs[1].str(), "Viscosity");
  ClearErrorState();
  EXPECT_EQ(Call(o, &PropertyObject::Conductivity, {{cP, 1000}, {cH, 2000}}), -999);
  EXPECT_EQ(ErrorNo, 214);
}

TEST_F(SteamNBSTest, DerivedPropertiesOfOnePhase) {
  PropertyObject* o = Make(26);
  // Liquid at 25 C and superheated vapour: cp, cv, speed of sound, beta, Z.
  ExpectRel(Call(o, &PropertyObject::SpecHeat, {{cT, 298.15L}, {cP, 101.325L}}), 4.18L, 2e-3L, "cp liquid");
  ExpectRel(Call(o, &PropertyObject::CVF, {{cT, 298.15L}, {cP, 101.325L}}), 4.13L, 5e-3L, "cv liquid");
  ExpectRel(Call(o, &PropertyObject::SoundSpeed, {{cT, 298.15L}, {cP, 101.325L}}), 1497, 5e-3L, "c liquid");
  ExpectRel(Call(o, &PropertyObject::VolExpCoef, {{cT, 298.15L}, {cP, 101.325L}}), 2.57e-4L, 2e-2L, "beta");
  ExpectRel(Call(o, &PropertyObject::SpecHeat, {{cT, 500}, {cP, 1000}}), 2.279L, 5e-3L, "cp vapour");
  ExpectRel(Call(o, &PropertyObject::Compressibility, {{cT, 500}, {cP, 1000}}), 0.9553L, 2e-3L, "Z");
  EXPECT_EQ(ErrorNo, 0);
  // Fugacity below the ideal-gas pressure for a real vapour; k near 1.3.
  const Extended f = Call(o, &PropertyObject::Fugacity, {{cT, 500}, {cP, 1000}});
  // The bounds are loose on purpose: they hold f between 0.94 and 1 times the pressure of 1000
  // kPa, near the compressibility of 0.955, without fixing a reference value.
  EXPECT_LT(f, 1000);
  EXPECT_GT(f, 940);
  const Extended k = Call(o, &PropertyObject::IsentropicExponent, {{cT, 500}, {cP, 1000}});
  EXPECT_GT(k, 1.2);
  EXPECT_LT(k, 1.4);
  EXPECT_EQ(ErrorNo, 0);
  // At 273.15 K the difference stays on the object's side of freezing.
  ExpectRel(Call(o, &PropertyObject::SpecHeat, {{cT, 273.15L}, {cP, 101.325L}}), 4.22L, 5e-3L, "cp water at 0 C");
  // A difference taken across the freezing point would include the heat of fusion, some 333 kJ/kg
  // over a tiny step, and give an absurd cp. Values near 4.2 for water and 2.1 for ice show that
  // each stays on its side.
  ExpectRel(Call(Make(77), &PropertyObject::SpecHeat, {{cT, 273.15L}, {cP, 101.325L}}), 2.1L, 5e-2L, "cp ice");
  // A two-phase state has no cp.
  EXPECT_EQ(Call(o, &PropertyObject::SpecHeat, {{cT, 400}, {cX, 0.5L}}), -99);
  EXPECT_EQ(ErrorNo, 214);
  EXPECT_EQ(ErrorArgs[1].str(), "SpecHeat");
  EXPECT_EQ(ErrorArgs[2].str(), "0.5");
  ClearErrorState();
  // The expected value is vapour less liquid enthalpy at 373.15 K: 2675.7256 - 419.06356 =
  // 2256.662 kJ/kg.
  ExpectRel(Call(o, &PropertyObject::Enthalpy_vaporization, {{cT, 373.15L}}), 2675.7256L - 419.06356L, 1e-5L,
            "hfg");
  ExpectRel(Call(o, &PropertyObject::P_sat, {{cT, 373.15L}}), 101.322L, 1e-5L, "P_sat");
  ExpectRel(Call(o, &PropertyObject::T_sat, {{cP, 1000}}), 453.06631L, 1e-5L, "T_sat");
  EXPECT_EQ(ErrorNo, 0);
}

TEST_F(SteamNBSTest, ErrorsOfInputsAndStates) {
  PropertyObject* o = Make(26);
  // At its own saturation pressure: both values with their units.
  const Extended Psat = Call(o, &PropertyObject::P_sat, {{cT, 300}});
  ClearErrorState();
  // On the saturation line T and P don't fix the quality, so the call must refuse the pair instead
  // of choosing a phase. Feeding back the computed P_sat, about 3.53 kPa, hits the line to within
  // the model's own precision.
  EXPECT_EQ(Call(o, &PropertyObject::Enthalpy, {{cT, 300}, {cP, Psat}}), 999);
  EXPECT_EQ(ErrorNo, 204);
  EXPECT_NE(ErrorArgs[1].str().find("kPa"), std::string::npos) << ErrorArgs[1].str();
  EXPECT_NE(ErrorArgs[1].str().find("3.53"), std::string::npos) << ErrorArgs[1].str();
  EXPECT_NE(ErrorArgs[2].str().find("300"), std::string::npos) << ErrorArgs[2].str();
  EXPECT_NE(ErrorArgs[2].str().find("K"), std::string::npos) << ErrorArgs[2].str();

  struct Case {
    Op op;
    // Owned: an initializer_list member would outlive its array once the vector copies the case.
    std::vector<std::pair<Integer, Extended>> inputs;
    Integer error;
  };
  // Covers qualities above 1, temperatures too low or above the critical point (648 K against
  // 647.134 K), unknown or repeated indicators, wrong numbers of inputs and properties called with
  // the wrong kind of input.
  const std::vector<Case> cases = {
      {&PropertyObject::Volume, {{cT, 300}, {cP, -5}}, 144},
      {&PropertyObject::Volume, {{cH, 2000}, {cU, 1800}}, 212},
      {&PropertyObject::Volume, {{cT, 400}, {cX, 1.2L}}, 211},
      {&PropertyObject::Volume, {{cH, 2000}, {cX, 1.5L}}, 211},
      {&PropertyObject::Volume, {{cU, 2000}, {cX, 1.5L}}, 211},
      {&PropertyObject::Volume, {{cS, 5}, {cX, 1.5L}}, 211},
      {&PropertyObject::Enthalpy, {{cV, 0.1L}, {cX, 1.5L}}, 211},
      {&PropertyObject::Volume, {{cT, 99}, {cX, 0.5L}}, 137},
      {&PropertyObject::Volume, {{cT, 99}, {cH, 10}}, 137},
      {&PropertyObject::Volume, {{cT, 648}, {cX, 0.5L}}, 209},
      {&PropertyObject::Volume, {{cP, 22100}, {cX, 0.5L}}, 209},
      {&PropertyObject::Volume, {{cT, 300}, {cH, 50}}, 217},  // below hf
      {&PropertyObject::Volume, {{cT, 300}, {8, 1}}, 28},
      {&PropertyObject::Volume, {{cT, 300}}, 201},
      {&PropertyObject::Volume, {{cT, 300}, {cT, 400}}, 202},
      {&PropertyObject::Volume, {{cT, 300}, {cV, 1}}, 203},
      {&PropertyObject::T_sat, {{cT, 300}}, 213},
      {&PropertyObject::Enthalpy_vaporization, {{cH, 300}}, 836},
      {&PropertyObject::Prandtl, {{cT, 300}, {cP, 100}, {cH, 1}}, 201},
      {&PropertyObject::SurfaceTension, {{cP, 300}}, 136},
  };
  for (const Case& c : cases) {
    ClearErrorState();
    // A negative entry 10 marks a usable state. Planting -1 before each case shows afterwards
    // whether the call touched the record; the check after the loop sees only the last case.
    SteamStateCache[10] = -1;
    CallPropertyList(o, c.op, c.inputs);
    EXPECT_EQ(ErrorNo, c.error);
  }
  // A failed resolution leaves no state behind.
  EXPECT_EQ(SteamStateCache[10], -1);  // input check: record untouched
  ClearErrorState();
  Call(o, &PropertyObject::Volume, {{cT, 400}, {cX, 1.2L}});
  // Unlike an input rejected at once, a quality of 1.2 is found only while resolving, after the
  // record has been opened. The 999 left there keeps a half-filled state from answering later
  // calls.
  EXPECT_EQ(SteamStateCache[10], 999);
  ClearErrorState();
  Call(o, &PropertyObject::Volume, {{cT, 300}, {cH, 50}});
  EXPECT_EQ(ErrorArgs[1].str(), "T");
  EXPECT_EQ(ErrorArgs[2].str().substr(0, 3), "300");
  EXPECT_EQ(ErrorArgs[3].str(), "h");
  EXPECT_EQ(ErrorArgs[4].str(), "50 kJ/kg");
  ClearErrorState();
  Call(o, &PropertyObject::T_sat, {{cT, 300}});
  EXPECT_EQ(ErrorArgs[1].str(), "T_sat");
  EXPECT_EQ(ErrorArgs[2].str(), "pressure");
  ClearErrorState();
  Call(o, &PropertyObject::Enthalpy_vaporization, {{cH, 300}});
  EXPECT_EQ(ErrorArgs[2].str(), "Steam");
  ClearErrorState();
  // An indicator outside T..x never answers from the last good state.
  Call(o, &PropertyObject::Enthalpy, {{cT, 500}, {cP, 1000}});
  // Both numbers repeat the good call before, and only the indicator differs, so a cache match on
  // values alone would wrongly succeed.
  EXPECT_EQ(Call(o, &PropertyObject::Enthalpy, {{cT, 500}, {9, 1000}}), 999);
  EXPECT_EQ(ErrorNo, 28);
  EXPECT_EQ(ErrorHelpContext, 129);
}

// With Checking set, inputs are examined but no state is resolved. Even 1 K raises no error and
// the phase is "undefined", while a faulty pair is still reported.
TEST_F(SteamNBSTest, CheckingRunsOnlyTheInputChecks) {
  PropertyObject* o = Make(26);
  o->Checking = true;
  Call(o, &PropertyObject::Enthalpy, {{cT, 300}, {cP, 1}});
  EXPECT_EQ(ErrorNo, 0);
  Call(o, &PropertyObject::Viscosity, {{cT, 1}, {cP, 1}});
  EXPECT_EQ(ErrorNo, 0);
  EXPECT_EQ(PooledString(static_cast<Integer>(Call(o, &PropertyObject::Phase, {{cT, 1}, {cP, 1}}))), "undefined");
  Call(o, &PropertyObject::Enthalpy, {{cT, 300}, {cH, 1}});
  EXPECT_EQ(ErrorNo, 203);
}

TEST_F(SteamNBSTest, LastStateIsReusedOnlyWhereItIsSound) {
  PropertyObject* o = Make(26);
  // A single-phase state found from (P, h) answers (T, P).
  const Extended T = Call(o, &PropertyObject::Temperature, {{cP, 1000}, {cH, 2889.98735L}});
  ASSERT_EQ(ErrorNo, 0);
  // Entry 5 holds the entropy. Once it is overwritten, a result of 12345 proves reuse and any
  // other result proves a new solution.
  SteamStateCache[5] = 12345;  // only a reuse can return this
  EXPECT_EQ(Call(o, &PropertyObject::Entropy, {{cT, T}, {cP, 1000}}), 12345);
  // Not so a two-phase state: (T, P) at saturation is resolved and refused.
  const Extended Tsat = Call(o, &PropertyObject::Temperature, {{cP, 1000}, {cH, 2000}});
  ASSERT_EQ(ErrorNo, 0);
  // The remembered two-phase state has exactly this T and P, so a careless match would return its
  // entropy. Error 204 shows that the pair was resolved afresh.
  Call(o, &PropertyObject::Entropy, {{cT, Tsat}, {cP, 1000}});
  EXPECT_EQ(ErrorNo, 204);
  ClearErrorState();
  // An Ice object does not take a state of Water.
  Call(o, &PropertyObject::Temperature, {{cP, 1000}, {cH, 2889.98735L}});
  SteamStateCache[5] = 12345;
  // T and P match the record, so only the kind of substance can prevent the reuse.
  EXPECT_NE(Call(Make(77), &PropertyObject::Entropy, {{cT, T}, {cP, 1000}}), 12345);

  // Values of other units never match a cached state, whoever changed them.
  Call(o, &PropertyObject::Temperature, {{cP, 1000}, {cH, 2889.98735L}});
  SteamStateCache[5] = 12345;
  // Written directly, with no reset of the cache. The numbers for T and P are the same on both
  // bases, so the match has to take the units into account, or a mass entropy would pass for a
  // molar one.
  ActiveUnitInfo.Specific = SpecificType::Molar;
  EXPECT_NE(Call(o, &PropertyObject::Entropy, {{cT, T}, {cP, 1000}}), 12345);
  Units(SpecificType::Mass);

  // A new document, a discarded model and the unit-system directive forget it.
  for (int way = 0; way < 3; ++way) {
    Call(o, &PropertyObject::Temperature, {{cP, 1000}, {cH, 2889.98735L}});
    // Makes sure a usable state exists first; without it the check after the reset could pass with
    // nothing to forget.
    ASSERT_LT(SteamStateCache[10], 0);
    if (way == 0) {
      CreateMainBlock();
      ResetForNewDocument();
    } else if (way == 1) {
      ClearCompiledModel(0);
    } else {
      ResetSteamCache();
    }
    EXPECT_GE(SteamStateCache[10], 0) << way;
  }
}

}  // namespace
